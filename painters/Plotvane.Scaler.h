// Scalers: the maps between model coordinates and pixels that every drawing of the library goes through.
#pragma once

#include "Plotvane.Lib.h"

namespace painters {

// Lengths and conversions through another scaler, on top of the four position maps of a subclass.
class TScaler : public common::TInterfacedObject, public virtual IScaler {
 public:
  RV_INTERFACES(TInterfacedObject, IScaler)

  double PhysToScreenDX(double PhysDX) override;
  double PhysToScreenDY(double PhysDY) override;
  double ScreenToPhysDX(double ScreenDX) override;
  double ScreenToPhysDY(double ScreenDY) override;
  double PhysXBy(const IPtr<IScaler>& Scaler, double PhysX) override;
  double PhysYBy(const IPtr<IScaler>& Scaler, double PhysY) override;
  double PhysDXBy(const IPtr<IScaler>& Scaler, double PhysDX) override;
  double PhysDYBy(const IPtr<IScaler>& Scaler, double PhysDY) override;
};

// The affine rule per axis from two anchors and two coefficient pairs. The four points start as NaN, so a
// scaler never given a mapping converts everything to NaN.
class TCustomScaler : public TScaler, public virtual ICustomScaler {
 public:
  TCustomScaler();
  RV_INTERFACES(TScaler, ICustomScaler)

  double PhysToScreenX(double PhysX) override;
  double PhysToScreenY(double PhysY) override;
  double ScreenToPhysX(double ScreenX) override;
  double ScreenToPhysY(double ScreenY) override;
  IPtr<common::IKVPoint> GetPhysBasePoint() override { return FPhysBasePoint; }
  IPtr<common::IKVPoint> GetScreenBasePoint() override { return FScreenBasePoint; }
  IPtr<common::IKVPoint> GetPhysToScreenCoefs() override { return FPhysToScreenCoefs; }
  IPtr<common::IKVPoint> GetScreenToPhysCoefs() override { return FScreenToPhysCoefs; }

  // Recomputes anchors and coefficients from whatever the subclass keeps; nothing here.
  virtual void Refresh();

 protected:
  IPtr<common::IKVPoint> FPhysBasePoint;
  IPtr<common::IKVPoint> FScreenBasePoint;
  // Pixels per model unit and model units per pixel, per axis.
  IPtr<common::IKVPoint> FPhysToScreenCoefs;
  IPtr<common::IKVPoint> FScreenToPhysCoefs;
};

// Maps a model bound rectangle onto a screen bound rectangle, each axis with its own scale, or with equal
// axes one scale magnitude for both, anchored by the alignment.
class TBoundScaler : public TCustomScaler, public virtual IBoundScaler {
 public:
  TBoundScaler(double APhysX1, double APhysY1, double APhysX2, double APhysY2, double AScreenX1, double AScreenY1,
               double AScreenX2, double AScreenY2, bool AIsEqualAxes);
  // Keeps copies of the rectangles; an absent one leaves its bound unset (all NaN).
  TBoundScaler(const IPtr<common::IKVRectangle>& APhysBound, const IPtr<common::IKVRectangle>& AScreenBound,
               bool AIsEqualAxes);
  static IPtr<IBoundScaler> CreateEmpty();

  RV_INTERFACES(TCustomScaler, IBoundScaler)

  // (B2 - B1) / (A2 - A1), or 0 when A1, A2 or B1, B2 are the same value (within 1e-12, relative above 1).
  static double GetRatio(double A1, double A2, double B1, double B2);

  // Bounds and IsEqualAxes copied; alignment and adjust method are the defaults.
  IPtr<IBoundScaler> Clone();

  double GetPhysX1() override;
  void SetPhysX1(double Value) override;
  double GetPhysY1() override;
  void SetPhysY1(double Value) override;
  double GetPhysX2() override;
  void SetPhysX2(double Value) override;
  double GetPhysY2() override;
  void SetPhysY2(double Value) override;
  double GetUPhysX1() override;
  double GetUPhysY1() override;
  double GetUPhysX2() override;
  double GetUPhysY2() override;
  double GetScreenX1() override;
  void SetScreenX1(double Value) override;
  double GetScreenY1() override;
  void SetScreenY1(double Value) override;
  double GetScreenX2() override;
  void SetScreenX2(double Value) override;
  double GetScreenY2() override;
  void SetScreenY2(double Value) override;
  bool GetIsEqualAxes() override { return FIsEqualAxes; }
  void SetIsEqualAxes(bool Value) override;
  common::TEqualAxesAdjustMethod GetEqualAxesAdjustMethod() override { return FEqualAxesAdjustMethod; }
  void SetEqualAxesAdjustMethod(common::TEqualAxesAdjustMethod Value) override;
  common::THAlign GetHAlign() override { return FHAlign; }
  void SetHAlign(common::THAlign Value) override;
  common::TVAlign GetVAlign() override { return FVAlign; }
  void SetVAlign(common::TVAlign Value) override;
  void SetPhysBound(double X1, double Y1, double X2, double Y2) override;
  void SetScreenBound(double X1, double Y1, double X2, double Y2) override;
  void ScaleByScreenPoint(double ScreenX, double ScreenY, double ScaleCoefX, double ScaleCoefY) override;
  void ScaleByScreenPoint(double ScreenX, double ScreenY, double ScaleCoef) override;
  void TranslateByScreen(double ScreenDX, double ScreenDY) override;

  // Nothing unless both bounds are valid; then the anchors and coefficients of the bounds. Raises
  // ECEInvalidValue for an adjust method or alignment outside its enumeration, keeping what it computed.
  void Refresh() override;

 protected:
  // Both bounds are present (as rectangles) and every corner coordinate is a number.
  bool IsBoundsValid();

  IPtr<common::IKVRectangle> FPhysBound;
  IPtr<common::IKVRectangle> FScreenBound;
  bool FIsEqualAxes = false;
  common::THAlign FHAlign = common::haCenter;
  common::TVAlign FVAlign = common::vaTop;
  common::TEqualAxesAdjustMethod FEqualAxesAdjustMethod = common::eaamMax;

 private:
  void SetDefaults();
  // Writes one coordinate of a bound's corner, then refreshes.
  void SetCorner(const IPtr<common::IKVPoint>& Corner, bool IsX, double Value);
};

// A bound scaler that also puts CenterPhys on CenterScreen: at each refresh it narrows, per axis, both
// bounds to the halves on one side of the centres (the side with the smaller scale where both run the same
// way), so both halves of the model bound stay on the screen bound. A caller sets the bounds anew before
// each use.
class TBoundScalerWithCenter : public TBoundScaler, public virtual IBoundScalerWithCenter {
 public:
  // The bound scaler first (its refresh runs without centres), then the centre points are kept as they are.
  TBoundScalerWithCenter(double APhysX1, double APhysY1, double APhysX2, double APhysY2, double AScreenX1,
                         double AScreenY1, double AScreenX2, double AScreenY2, bool AIsEqualAxes,
                         const IPtr<common::IKVPoint>& ACenterPhys, const IPtr<common::IKVPoint>& ACenterScreen);
  TBoundScalerWithCenter(const IPtr<common::IKVRectangle>& APhysBound, const IPtr<common::IKVRectangle>& AScreenBound,
                         bool AIsEqualAxes, const IPtr<common::IKVPoint>& ACenterPhys,
                         const IPtr<common::IKVPoint>& ACenterScreen);
  static IPtr<IBoundScalerWithCenter> CreateEmpty();

  RV_INTERFACES(TBoundScaler, IBoundScalerWithCenter)

  IPtr<common::IKVPoint> GetCenterPhys() override { return FCenterPhys; }
  void SetCenterPhys(const IPtr<common::IKVPoint>& Value) override;
  IPtr<common::IKVPoint> GetCenterScreen() override { return FCenterScreen; }
  void SetCenterScreen(const IPtr<common::IKVPoint>& Value) override;

  void Refresh() override;

 private:
  IPtr<common::IKVPoint> FCenterPhys;
  IPtr<common::IKVPoint> FCenterScreen;
};

}  // namespace painters
