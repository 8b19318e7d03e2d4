/*
 * Converts between model coordinates and pixels, per axis, by an affine rule: subtract one anchor,
 * multiply by a coefficient, add the other anchor. The base class derives lengths and conversions
 * through another scaler from those position maps. The bound scalers derive anchors and
 * coefficients from a model and a screen rectangle in Refresh, so a change of bounds or settings
 * takes effect only through it, and the setters here call it themselves. The variant with centres
 * first narrows both rectangles and then runs the ordinary refresh on them.
 */
#include "Plotvane.Scaler.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Common.Geometry.Classes.h"
#include "Common.Helper.Float.h"
#include "Plotvane.Factory.h"
#include "Unit_CommonExceptions.h"

namespace painters {

using namespace common;

namespace {

// Marks a coordinate as unset; a bound holding it is not valid, so Refresh passes it over.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Stores both coordinates exactly: the point setters skip values within their comparison tolerance,
// which would leave a tiny coefficient or a near-zero anchor at its old value.
void setExact(const IPtr<IKVPoint>& Point, double X, double Y) { Point->Assign(Make<TKVPoint>(X, Y)); }

// Assign replaces both coordinates, so the other one is read back and written again unchanged.
void setExactX(const IPtr<IKVPoint>& Point, double X) { setExact(Point, X, Point->GetY()); }
void setExactY(const IPtr<IKVPoint>& Point, double Y) { setExact(Point, Point->GetX(), Y); }

// Writes the corners without refreshing, which lets a Refresh call it without recursion; other
// callers must refresh afterwards.
void setRectangle(const IPtr<IKVRectangle>& Rect, double X1, double Y1, double X2, double Y2) {
  setExact(Rect->GetPoint1(), X1, Y1);
  setExact(Rect->GetPoint2(), X2, Y2);
}

// Zero counts as positive, so the result is a usable direction even for an axis without a scale.
double signOf(double Value) { return Value < 0 ? -1.0 : 1.0; }

// Lets the conversions below raise a named error for a null scaler before anything is called on
// it.
const IPtr<IScaler>& checked(const IPtr<IScaler>& Scaler) {
  if (!Scaler) throw ECEUnassignedInterface("IScaler");
  return Scaler;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// TScaler

double TScaler::PhysToScreenDX(double PhysDX) { return PhysToScreenX(PhysDX) - PhysToScreenX(0); }
// Subtracting the image of 0 cancels both anchors, so a length depends on the coefficient alone
// and keeps its sign: at -20 pixels per unit, a length of 2 gives -40.
double TScaler::PhysToScreenDY(double PhysDY) { return PhysToScreenY(PhysDY) - PhysToScreenY(0); }
double TScaler::ScreenToPhysDX(double ScreenDX) { return ScreenToPhysX(ScreenDX) - ScreenToPhysX(0); }
double TScaler::ScreenToPhysDY(double ScreenDY) { return ScreenToPhysY(ScreenDY) - ScreenToPhysY(0); }

// Goes through pixels: the other scaler turns its model coordinate into a pixel, and this one
// reads that pixel back. With both anchored at 0, the other at 20 pixels per unit and this one at
// 10, 3 becomes 60 and then 6.
double TScaler::PhysXBy(const IPtr<IScaler>& Scaler, double PhysX) {
  return ScreenToPhysX(checked(Scaler)->PhysToScreenX(PhysX));
}
double TScaler::PhysYBy(const IPtr<IScaler>& Scaler, double PhysY) {
  return ScreenToPhysY(checked(Scaler)->PhysToScreenY(PhysY));
}
// The same route for a length, so the anchors of the two scalers do not matter, only their scales.
double TScaler::PhysDXBy(const IPtr<IScaler>& Scaler, double PhysDX) {
  return ScreenToPhysDX(checked(Scaler)->PhysToScreenDX(PhysDX));
}
double TScaler::PhysDYBy(const IPtr<IScaler>& Scaler, double PhysDY) {
  return ScreenToPhysDY(checked(Scaler)->PhysToScreenDY(PhysDY));
}

// ---------------------------------------------------------------------------------------------------------------
// TCustomScaler

TCustomScaler::TCustomScaler()
    : FPhysBasePoint(GlobalFactory()->CreatePoint()),
      FScreenBasePoint(GlobalFactory()->CreatePoint()),
      FPhysToScreenCoefs(GlobalFactory()->CreatePoint()),
      FScreenToPhysCoefs(GlobalFactory()->CreatePoint()) {}

// With model anchor 0, screen anchor 100 and 20 pixels per unit, 3 gives 3 * 20 + 100 = 160.
double TCustomScaler::PhysToScreenX(double PhysX) {
  return (PhysX - FPhysBasePoint->GetX()) * FPhysToScreenCoefs->GetX() + FScreenBasePoint->GetX();
}
double TCustomScaler::PhysToScreenY(double PhysY) {
  return (PhysY - FPhysBasePoint->GetY()) * FPhysToScreenCoefs->GetY() + FScreenBasePoint->GetY();
}
// Uses a stored inverse coefficient instead of dividing by the forward one, so an axis whose
// coefficients are 0 gives the model anchor and not an infinity. In the example above, 160 gives
// 60 * 0.05 = 3.
double TCustomScaler::ScreenToPhysX(double ScreenX) {
  return (ScreenX - FScreenBasePoint->GetX()) * FScreenToPhysCoefs->GetX() + FPhysBasePoint->GetX();
}
double TCustomScaler::ScreenToPhysY(double ScreenY) {
  return (ScreenY - FScreenBasePoint->GetY()) * FScreenToPhysCoefs->GetY() + FPhysBasePoint->GetY();
}

void TCustomScaler::Refresh() {}

// ---------------------------------------------------------------------------------------------------------------
// TBoundScaler

TBoundScaler::TBoundScaler(double APhysX1, double APhysY1, double APhysX2, double APhysY2, double AScreenX1,
                           double AScreenY1, double AScreenX2, double AScreenY2, bool AIsEqualAxes)
    : FPhysBound(GlobalFactory()->CreateRectangle(APhysX1, APhysY1, APhysX2, APhysY2)),
      FScreenBound(GlobalFactory()->CreateRectangle(AScreenX1, AScreenY1, AScreenX2, AScreenY2)),
      FIsEqualAxes(AIsEqualAxes) {
  SetDefaults();
  // During construction this runs the version of this class, even when a TBoundScalerWithCenter is
  // being built, whose centres do not exist yet.
  Refresh();
}

// An absent rectangle becomes an unset one (all NaN): it counts as absent in every refresh, and a later
// write of a coordinate has a place to go.
TBoundScaler::TBoundScaler(const IPtr<IKVRectangle>& APhysBound, const IPtr<IKVRectangle>& AScreenBound,
                           bool AIsEqualAxes)
    : FPhysBound(APhysBound ? APhysBound->CloneRectangle() : GlobalFactory()->CreateRectangle()),
      FScreenBound(AScreenBound ? AScreenBound->CloneRectangle() : GlobalFactory()->CreateRectangle()),
      FIsEqualAxes(AIsEqualAxes) {
  SetDefaults();
  Refresh();
}

// The result converts everything to NaN until both bounds have been set; setting just one still
// leaves Refresh with nothing to do.
IPtr<IBoundScaler> TBoundScaler::CreateEmpty() {
  return Make<TBoundScaler>(NaN, NaN, NaN, NaN, NaN, NaN, NaN, NaN, false);
}

void TBoundScaler::SetDefaults() {
  FHAlign = haCenter;
  FVAlign = vaTop;
  FEqualAxesAdjustMethod = eaamMax;
}

double TBoundScaler::GetRatio(double A1, double A2, double B1, double B2) {
  // Returning 0 for a zero extent avoids a division by zero. GetRatio(0, 10, 100, 300) is 20,
  // while GetRatio(5, 5, 100, 300) is 0.
  if (TFloatHelper::SameValue(A1, A2) || TFloatHelper::SameValue(B1, B2)) return 0;
  return (B2 - B1) / (A2 - A1);
}

// The constructor clones the rectangles, so the copy can change independently. For a scaler with
// centres the result is a plain bound scaler, with the bounds as last narrowed and no centres.
IPtr<IBoundScaler> TBoundScaler::Clone() { return Make<TBoundScaler>(FPhysBound, FScreenBound, FIsEqualAxes); }

double TBoundScaler::GetPhysX1() { return FPhysBound->GetX1(); }
double TBoundScaler::GetPhysY1() { return FPhysBound->GetY1(); }
double TBoundScaler::GetPhysX2() { return FPhysBound->GetX2(); }
double TBoundScaler::GetPhysY2() { return FPhysBound->GetY2(); }
double TBoundScaler::GetScreenX1() { return FScreenBound->GetX1(); }
double TBoundScaler::GetScreenY1() { return FScreenBound->GetY1(); }
double TBoundScaler::GetScreenX2() { return FScreenBound->GetX2(); }
double TBoundScaler::GetScreenY2() { return FScreenBound->GetY2(); }

// Writes into the corner point itself, so the rectangle must hand out its own point. Each call
// refreshes, so changing corners one at a time passes through intermediate mappings; SetPhysBound
// and SetScreenBound refresh once for all four values.
void TBoundScaler::SetCorner(const IPtr<IKVPoint>& Corner, bool IsX, double Value) {
  IsX ? setExactX(Corner, Value) : setExactY(Corner, Value);
  Refresh();
}

void TBoundScaler::SetPhysX1(double Value) { SetCorner(FPhysBound->GetPoint1(), true, Value); }
void TBoundScaler::SetPhysY1(double Value) { SetCorner(FPhysBound->GetPoint1(), false, Value); }
void TBoundScaler::SetPhysX2(double Value) { SetCorner(FPhysBound->GetPoint2(), true, Value); }
void TBoundScaler::SetPhysY2(double Value) { SetCorner(FPhysBound->GetPoint2(), false, Value); }
void TBoundScaler::SetScreenX1(double Value) { SetCorner(FScreenBound->GetPoint1(), true, Value); }
void TBoundScaler::SetScreenY1(double Value) { SetCorner(FScreenBound->GetPoint1(), false, Value); }
void TBoundScaler::SetScreenX2(double Value) { SetCorner(FScreenBound->GetPoint2(), true, Value); }
void TBoundScaler::SetScreenY2(double Value) { SetCorner(FScreenBound->GetPoint2(), false, Value); }

// The model coordinates that fall on the screen edges. With equal axes they can differ from the
// bound: model 0..10 centred on pixels 0..300 at 20 pixels per unit shows -2.5..12.5.
double TBoundScaler::GetUPhysX1() { return ScreenToPhysX(GetScreenX1()); }
double TBoundScaler::GetUPhysY1() { return ScreenToPhysY(GetScreenY1()); }
double TBoundScaler::GetUPhysX2() { return ScreenToPhysX(GetScreenX2()); }
double TBoundScaler::GetUPhysY2() { return ScreenToPhysY(GetScreenY2()); }

void TBoundScaler::SetIsEqualAxes(bool Value) {
  if (FIsEqualAxes == Value) return;
  FIsEqualAxes = Value;
  Refresh();
}

// The value is stored before the refresh that reads it. One outside the enumeration stays stored,
// and Refresh throws for it only when equal axes are on and both bounds are valid.
void TBoundScaler::SetEqualAxesAdjustMethod(TEqualAxesAdjustMethod Value) {
  if (FEqualAxesAdjustMethod == Value) return;
  FEqualAxesAdjustMethod = Value;
  Refresh();
}

void TBoundScaler::SetHAlign(THAlign Value) {
  if (FHAlign == Value) return;
  FHAlign = Value;
  Refresh();
}

void TBoundScaler::SetVAlign(TVAlign Value) {
  if (FVAlign == Value) return;
  FVAlign = Value;
  Refresh();
}

void TBoundScaler::SetPhysBound(double X1, double Y1, double X2, double Y2) {
  setRectangle(FPhysBound, X1, Y1, X2, Y2);
  Refresh();
}

void TBoundScaler::SetScreenBound(double X1, double Y1, double X2, double Y2) {
  setRectangle(FScreenBound, X1, Y1, X2, Y2);
  Refresh();
}

// Scales the model bound about the point under the given pixel, so a coefficient below 1 zooms in.
// For bound 0..10, fixed point 2 and coefficient 0.5 the bound becomes 1..6, and 2 still lies a
// fifth of the way along it.
void TBoundScaler::ScaleByScreenPoint(double ScreenX, double ScreenY, double ScaleCoefX, double ScaleCoefY) {
  // Taken from the current mapping, which the refresh inside SetPhysBound replaces.
  const double x0 = ScreenToPhysX(ScreenX), y0 = ScreenToPhysY(ScreenY);
  SetPhysBound(x0 + (GetPhysX1() - x0) * ScaleCoefX, y0 + (GetPhysY1() - y0) * ScaleCoefY,
               x0 + (GetPhysX2() - x0) * ScaleCoefX, y0 + (GetPhysY2() - y0) * ScaleCoefY);
}

void TBoundScaler::ScaleByScreenPoint(double ScreenX, double ScreenY, double ScaleCoef) {
  ScaleByScreenPoint(ScreenX, ScreenY, ScaleCoef, ScaleCoef);
}

// Moves the model bound, not the picture, so the content shifts the other way: at 20 pixels per
// unit a ScreenDX of 40 turns 0..10 into 2..12, and each model point appears 40 pixels further
// left.
void TBoundScaler::TranslateByScreen(double ScreenDX, double ScreenDY) {
  const double dx = ScreenToPhysDX(ScreenDX), dy = ScreenToPhysDY(ScreenDY);
  SetPhysBound(GetPhysX1() + dx, GetPhysY1() + dy, GetPhysX2() + dx, GetPhysY2() + dy);
}

bool TBoundScaler::IsBoundsValid() { return FPhysBound->IsValid() && FScreenBound->IsValid(); }

void TBoundScaler::Refresh() {
  // The previous anchors and coefficients stay in force while a bound is incomplete.
  if (!IsBoundsValid()) return;
  const double px1 = GetPhysX1(), py1 = GetPhysY1(), px2 = GetPhysX2(), py2 = GetPhysY2();
  const double sx1 = GetScreenX1(), sy1 = GetScreenY1(), sx2 = GetScreenX2(), sy2 = GetScreenY2();
  // The first corners are the anchors for independent axes, and also for left and top alignment,
  // which is why those cases below change nothing.
  setExact(FPhysBasePoint, px1, py1);
  setExact(FScreenBasePoint, sx1, sy1);
  const double kx = GetRatio(px1, px2, sx1, sx2), ky = GetRatio(py1, py2, sy1, sy2);
  // Computed from the bounds rather than as 1 / kx, so an axis of zero extent gets 0 in both
  // directions.
  const double lx = GetRatio(sx1, sx2, px1, px2), ly = GetRatio(sy1, sy2, py1, py2);
  setExact(FPhysToScreenCoefs, kx, ky);
  setExact(FScreenToPhysCoefs, lx, ly);
  // With independent axes both corners already land on their counterparts, so alignment plays no
  // part.
  if (!FIsEqualAxes) return;

  // One magnitude for both axes; each coefficient keeps its direction.
  double m = 0, n = 0;
  switch (FEqualAxesAdjustMethod) {
    case eaamX:
      m = std::abs(kx), n = std::abs(lx);
      break;
    case eaamY:
      m = std::abs(ky), n = std::abs(ly);
      break;
    case eaamMin:
      // The smaller scale pairs with the larger inverse: for scales 20 and 5 the inverses are 0.05
      // and 0.2, giving m = 5 and n = 0.2, which still undo each other. eaamMax takes the opposite
      // pair, 20 and 0.05.
      m = std::min(std::abs(kx), std::abs(ky)), n = std::max(std::abs(lx), std::abs(ly));
      break;
    case eaamMax:
      m = std::max(std::abs(kx), std::abs(ky)), n = std::min(std::abs(lx), std::abs(ly));
      break;
    default:
      throw ECEInvalidValue("TBoundScaler.Refresh: FEqualAxesAdjustMethod");
  }
  // The sign comes from each axis itself: ky = -5 with m = 20 becomes -20, so a flipped axis stays
  // flipped.
  setExact(FPhysToScreenCoefs, signOf(kx) * m, signOf(ky) * m);
  setExact(FScreenToPhysCoefs, signOf(lx) * n, signOf(ly) * n);

  // The aligned point of the model bound lands on the aligned point of the screen bound.
  switch (FHAlign) {
    case haLeft:
      break;
    case haCenter:
      // Both anchors move together, so middle meets middle: for model 0..10 on pixels 0..300 at
      // scale 20, 5 lands on 150 and the ends on 50 and 250.
      setExactX(FPhysBasePoint, (px1 + px2) / 2);
      setExactX(FScreenBasePoint, (sx1 + sx2) / 2);
      break;
    case haRight:
      setExactX(FPhysBasePoint, px2);
      setExactX(FScreenBasePoint, sx2);
      break;
    default:
      throw ECEInvalidValue("TBoundScaler.Refresh: FHAlign");
  }
  switch (FVAlign) {
    case vaTop:
      break;
    case vaCenter:
      setExactY(FPhysBasePoint, (py1 + py2) / 2);
      setExactY(FScreenBasePoint, (sy1 + sy2) / 2);
      break;
    case vaBottom:
      setExactY(FPhysBasePoint, py2);
      setExactY(FScreenBasePoint, sy2);
      break;
    default:
      throw ECEInvalidValue("TBoundScaler.Refresh: FVAlign");
  }
}

// ---------------------------------------------------------------------------------------------------------------
// TBoundScalerWithCenter

TBoundScalerWithCenter::TBoundScalerWithCenter(double APhysX1, double APhysY1, double APhysX2, double APhysY2,
                                               double AScreenX1, double AScreenY1, double AScreenX2, double AScreenY2,
                                               bool AIsEqualAxes, const IPtr<IKVPoint>& ACenterPhys,
                                               const IPtr<IKVPoint>& ACenterScreen)
    : TBoundScaler(APhysX1, APhysY1, APhysX2, APhysY2, AScreenX1, AScreenY1, AScreenX2, AScreenY2, AIsEqualAxes),
      FCenterPhys(ACenterPhys),
      FCenterScreen(ACenterScreen) {}

// The centres are stored after the base refresh has run, so the bounds stay whole until the next
// Refresh.
TBoundScalerWithCenter::TBoundScalerWithCenter(const IPtr<IKVRectangle>& APhysBound,
                                               const IPtr<IKVRectangle>& AScreenBound, bool AIsEqualAxes,
                                               const IPtr<IKVPoint>& ACenterPhys, const IPtr<IKVPoint>& ACenterScreen)
    : TBoundScaler(APhysBound, AScreenBound, AIsEqualAxes), FCenterPhys(ACenterPhys), FCenterScreen(ACenterScreen) {}

IPtr<IBoundScalerWithCenter> TBoundScalerWithCenter::CreateEmpty() {
  return Make<TBoundScalerWithCenter>(NaN, NaN, NaN, NaN, NaN, NaN, NaN, NaN, false, nullptr, nullptr);
}

// Keeps the caller's point, not a copy, so moving that point later has no effect until a refresh.
// If the other centre is already set, this call narrows the bounds at once.
void TBoundScalerWithCenter::SetCenterPhys(const IPtr<IKVPoint>& Value) {
  FCenterPhys = Value;
  Refresh();
}

void TBoundScalerWithCenter::SetCenterScreen(const IPtr<IKVPoint>& Value) {
  FCenterScreen = Value;
  Refresh();
}

namespace {
// Narrows one axis to the halves on one side of the centres (cp on the model extent p1..p2, cs on the
// screen extent s1..s2), each centre first limited to its extent (tested against the first edge first).
// The lower halves are taken when their scale is the smaller one; a half of zero extent is never taken
// while the other half has a scale, so a centre on the second edge does not collapse the axis.
void narrowToCenter(double& p1, double& p2, double& s1, double& s2, double cp, double cs) {
  // A centre outside its extent moves to the nearer edge on an ascending axis: cp = -3 on 0..10
  // becomes 0, the lower half then has no extent, and the upper one is taken.
  cp = cp < p1 ? p1 : cp > p2 ? p2 : cp;
  cs = cs < s1 ? s1 : cs > s2 ? s2 : cs;
  const double lower = TBoundScaler::GetRatio(p1, cp, s1, cs);
  // Measured from the second edge back to the centre; both differences change sign, so the ratio
  // keeps the sign of the axis.
  const double upper = TBoundScaler::GetRatio(p2, cp, s2, cs);
  const auto isZero = [](double v) { return std::abs(v) <= 1e-12; };
  // For model 0..10, screen 0..100 and centres 2 and 50, lower is 50 / 2 = 25 and upper is -50 /
  // -8 = 6.25, so the upper halves 2..10 and 50..100 are kept. Model 0 then lands on 37.5, still
  // on the screen.
  const bool isLower = !isZero(lower) && (lower < upper || isZero(upper));
  if (isLower) {
    p2 = cp, s2 = cs;
  } else {
    p1 = cp, s1 = cs;
  }
}
}  // namespace

void TBoundScalerWithCenter::Refresh() {
  if (!IsBoundsValid()) return;
  double px1 = GetPhysX1(), py1 = GetPhysY1(), px2 = GetPhysX2(), py2 = GetPhysY2();
  double sx1 = GetScreenX1(), sy1 = GetScreenY1(), sx2 = GetScreenX2(), sy2 = GetScreenY2();
  // Both centres are needed to form a pair; with either one absent this is an ordinary bound
  // refresh.
  if (FCenterPhys && FCenterScreen) {
    const double cpx = FCenterPhys->GetX(), cpy = FCenterPhys->GetY();
    const double csx = FCenterScreen->GetX(), csy = FCenterScreen->GetY();
    // A NaN coordinate in either centre leaves this axis at its full bounds, while the other axis
    // can still be narrowed.
    if (!std::isnan(cpx) && !std::isnan(csx)) narrowToCenter(px1, px2, sx1, sx2, cpx, csx);
    if (!std::isnan(cpy) && !std::isnan(csy)) narrowToCenter(py1, py2, sy1, sy2, cpy, csy);
  }
  // The narrowed bounds replace the stored ones, because the base refresh reads its extents from
  // there. SetPhysBound would call this method again, hence the direct write.
  setRectangle(FPhysBound, px1, py1, px2, py2);
  setRectangle(FScreenBound, sx1, sy1, sx2, sy2);
  TBoundScaler::Refresh();
}

}  // namespace painters
