/*
 * Implements a 3D point whose setters pass through one routine that wraps the write in before and
 * after notifications, while the constructors fill the fields directly and raise no events.
 */
#include "Common.Geometry3d.Classes.h"

#include <cmath>
#include <limits>

#include "Common.FormatSettings.h"
#include "Common.Geometry.Classes.h"

namespace common {

TKVPoint3d::TKVPoint3d(const IPtr<INotifier>& ANotifier, double AX, double AY, double AZ)
    : TModelObject(ANotifier), FX(AX), FY(AY), FZ(AZ) {}

TKVPoint3d::TKVPoint3d(double AX, double AY, double AZ) : TKVPoint3d(nullptr, AX, AY, AZ) {}

IPtr<IKVPoint3d> TKVPoint3d::CreateEmpty(const IPtr<INotifier>& ANotifier) {
  constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
  return Make<TKVPoint3d>(ANotifier, NaN, NaN, NaN);
}

IPtr<IKVPoint3d> TKVPoint3d::CreateEmpty() { return CreateEmpty(nullptr); }

// Maps the callback of changeDouble to this object's events: ntBeforeChange goes to
// DoBeforeChange, anything else to DoAfterChange.
void TKVPoint3d::ChangeValue(double& Field, double Value, int32_t FieldID) {
  detail::changeDouble(Field, Value, [&](TNotifyType type, double* p) {
    type == ntBeforeChange ? DoBeforeChange(FieldID, p) : DoAfterChange(FieldID, p);
  });
}

// A single NaN coordinate makes the point invalid; infinities pass.
bool TKVPoint3d::IsValid() { return !std::isnan(FX) && !std::isnan(FY) && !std::isnan(FZ); }

void TKVPoint3d::SetData(double X, double Y, double Z) {
  // The coordinates change one after another, so while X is being written Y and Z still hold their
  // old values.
  SetX(X);
  SetY(Y);
  SetZ(Z);
}

std::string TKVPoint3d::AsText(int32_t Precision) {
  return FormatFS(detail::coordinatesFormat(Precision, 3), FX, FY, FZ);
}

IPtr<IKVPoint3d> TKVPoint3d::Clone() { return Make<TKVPoint3d>(FX, FY, FZ); }

}  // namespace common
