/*
 * Builds a field's colour bands and gives them a text form, a validity test and a copy. AddNew
 * goes through CreateNew and appends the band before handing it back, so creation happens in one
 * place. The text of the list is put together from the texts of its bands, while IsValid looks at
 * their two limits.
 */
#include "Common.Graphics.Field2D.ColorRange.h"

#include <cmath>

#include "Common.FormatSettings.h"
#include "ResultViews.Helpers.h"

namespace resultviews {

using common::IField2DColorRange;
using common::IPtr;

std::string TField2DColorRange::AsText() {
  return common::FormatFS("(Min=%.2f; Max=%.2f; Color=%s)", FValue1, FValue2, fmt::format("{:08X}", FColor));
}

IPtr<IField2DColorRange> TField2DColorRangeList::CreateNewEmpty() { return CreateNew(0, 0, 0); }

IPtr<IField2DColorRange> TField2DColorRangeList::CreateNew(double Value1, double Value2, uint32_t Color) {
  return common::Make<TField2DColorRange>(Value1, Value2, Color);
}

IPtr<IField2DColorRange> TField2DColorRangeList::AddNew(double Value1, double Value2, uint32_t Color) {
  IPtr<IField2DColorRange> result = CreateNew(Value1, Value2, Color);
  Add(result);
  return result;
}

std::string TField2DColorRangeList::AsText() {
  std::string text = "{";
  const int32_t count = GetCount();
  for (int32_t i = 0; i < count; ++i) {
    if (i > 0) text += "| ";
    const IPtr<IField2DColorRange> range = GetItem(i);
    text += range ? range->AsText() : std::string();
  }
  return text + "}";
}

// An empty list counts as not valid, and so does one with a null entry or a NaN limit. Infinite
// limits pass.
bool TField2DColorRangeList::IsValid() {
  const int32_t count = GetCount();
  if (count == 0) return false;
  for (int32_t i = 0; i < count; ++i) {
    const IPtr<IField2DColorRange> range = GetItem(i);
    if (!range || std::isnan(range->GetValue1()) || std::isnan(range->GetValue2())) return false;
  }
  return true;
}

IPtr<common::IField2DColorRangeList> TField2DColorRangeList::Clone() {
  return detail::cloneInto<TField2DColorRangeList>(this);
}

}  // namespace resultviews
