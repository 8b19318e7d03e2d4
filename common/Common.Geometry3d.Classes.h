// The 3D point of the model.
#pragma once

#include <cstdint>
#include <string>

#include "Common.Geometry3d.h"
#include "Common.Notifier.Classes.h"

namespace common {

// Keeps the coordinates as plain doubles. Derived classes can reach FX, FY and FZ, but must write
// them through ChangeValue if listeners are to hear of the change.
class TKVPoint3d : public TModelObject, public virtual IKVPoint3d {
 public:
  TKVPoint3d(const IPtr<INotifier>& ANotifier, double AX, double AY, double AZ);
  // Delegates to the other constructor with a null notifier.
  TKVPoint3d(double AX, double AY, double AZ);
  // X = Y = Z = NaN.
  static IPtr<IKVPoint3d> CreateEmpty(const IPtr<INotifier>& ANotifier);
  static IPtr<IKVPoint3d> CreateEmpty();

  RV_INTERFACES(TModelObject, IKVPoint3d)

  double GetX() override { return FX; }
  void SetX(double Value) override { ChangeValue(FX, Value, 1); }
  double GetY() override { return FY; }
  void SetY(double Value) override { ChangeValue(FY, Value, 2); }
  double GetZ() override { return FZ; }
  void SetZ(double Value) override { ChangeValue(FZ, Value, 3); }
  bool IsValid() override;
  void SetData(double X, double Y, double Z) override;
  std::string AsText(int32_t Precision) override;
  IPtr<IKVPoint3d> Clone() override;

 protected:
  // Field and FieldID must belong together as in the setters (FX with 1, FY with 2, FZ with 3),
  // otherwise the event names the wrong coordinate.
  void ChangeValue(double& Field, double Value, int32_t FieldID);

  double FX;
  double FY;
  double FZ;
};

}  // namespace common
