/*
 * Keeps the list of per-field drawing settings in step with the field count: SetFieldCount alone
 * changes its length, while GetField and SetDefault work on the entries already there.
 */
#include "RuvoltCore.Settings.Fields.h"

#include "Common.Helper.Float.h"
#include "Unit_CommonExceptions.h"

namespace core {

using namespace common;

TSettingsFields::TSettingsFields(const IPtr<INotifier>& ANotifier)
    : TCoreModelObject(ANotifier), FField2DSettings(Make<TField2DSettings>()) {}

void TSettingsFields::SetViewZ(double Value) {
  if (!TFloatHelper::SameValue(FViewZ, Value)) FViewZ = Value;
}

IPtr<IOneField2DSettings> TSettingsFields::GetField(int32_t Index) {
  if (Index < 0 || Index >= GetFieldCount()) throw EArgumentOutOfRangeException();
  return FFields[static_cast<size_t>(Index)];
}

void TSettingsFields::SetFieldCount(int32_t Value) {
  if (Value < 0) throw EArgumentOutOfRangeException();
  const size_t oldCount = FFields.size();
  FFields.resize(static_cast<size_t>(Value));
  // resize leaves default pointers in the new slots, which SetDefault would then dereference.
  // Growing from 2 to 5 fills slots 2, 3 and 4.
  for (size_t i = oldCount; i < FFields.size(); ++i) FFields[i] = Make<TOneField2DSettings>();
}

void TSettingsFields::SetDefault() {
  for (const auto& field : FFields) field->SetDefault();
}

}  // namespace core
