// 3D points of the model.
#pragma once

#include <cstdint>
#include <string>

#include "Common.Notifier.h"

namespace common {

// A 3D point (m). NaN marks an unset coordinate. Events: field 1 for X, 2 for Y, 3 for Z (Param: double*).
struct IKVPoint3d : virtual IModelObject {
  static constexpr TGUID IID = guid("{ED548D53-6658-5BC6-A331-DA1589A4F1C1}");
  virtual double GetX() = 0;
  virtual void SetX(double Value) = 0;
  virtual double GetY() = 0;
  virtual void SetY(double Value) = 0;
  virtual double GetZ() = 0;
  virtual void SetZ(double Value) = 0;
  virtual bool IsValid() = 0;
  virtual void SetData(double X, double Y, double Z) = 0;
  // "(X=1.00; Y=2.00; Z=3.00)" for Precision 2, with the module's decimal separator.
  virtual std::string AsText(int32_t Precision) = 0;
  // A new point without notifier.
  virtual IPtr<IKVPoint3d> Clone() = 0;
};

}  // namespace common
