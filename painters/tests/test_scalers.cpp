// Scalers: the worked examples, properties on random bounds checked against formulas of the test's own,
// and the degenerate and bad cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>

#include "Plotvane.Factory.h"
#include "Plotvane.Scaler.h"
#include "Unit_CommonExceptions.h"

using namespace common;
using namespace painters;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

IPtr<IBoundScaler> scaler(double px1, double py1, double px2, double py2, double sx1, double sy1, double sx2,
                          double sy2, bool eq = false) {
  return GlobalFactory()->CreateBoundScaler(px1, py1, px2, py2, sx1, sy1, sx2, sy2, eq);
}

struct TBounds {
  double PX1, PY1, PX2, PY2, SX1, SY1, SX2, SY2;
};

// Model bounds at the origin or at site coordinates, in either direction, extents from centimetres to
// kilometres; screen bounds of ordinary windows, Y down or up.
TBounds randomBounds(std::mt19937_64& rng) {
  std::uniform_real_distribution<double> unit(0, 1);
  const auto extent = [&] { return std::pow(10.0, -2 + 5 * unit(rng)) * (unit(rng) < 0.3 ? -1 : 1); };
  const double ox = unit(rng) < 0.5 ? 0 : 5e5, oy = unit(rng) < 0.5 ? 0 : 6e6;
  TBounds b;
  b.PX1 = ox + 100 * (unit(rng) - 0.5);
  b.PY1 = oy + 100 * (unit(rng) - 0.5);
  b.PX2 = b.PX1 + extent();
  b.PY2 = b.PY1 + extent();
  b.SX1 = std::floor(200 * unit(rng));
  b.SY1 = std::floor(200 * unit(rng));
  b.SX2 = b.SX1 + 1 + std::floor(2000 * unit(rng));
  b.SY2 = b.SY1 + (unit(rng) < 0.2 ? -1 : 1) * (1 + std::floor(2000 * unit(rng)));
  return b;
}

IPtr<IBoundScaler> scaler(const TBounds& b, bool eq) {
  return scaler(b.PX1, b.PY1, b.PX2, b.PY2, b.SX1, b.SY1, b.SX2, b.SY2, eq);
}

// The plain bound-to-bound map, written here from the bounds alone.
double mapLinear(double v, double a1, double a2, double b1, double b2) { return b1 + (v - a1) * (b2 - b1) / (a2 - a1); }

// Relative closeness with a floor: |a - b| <= rel * max(|a|, |b|, floor).
::testing::AssertionResult near(double a, double b, double rel, double floor) {
  const double scale = std::max({std::abs(a), std::abs(b), floor});
  if (std::abs(a - b) <= rel * scale) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a << " != " << b << " (difference " << std::abs(a - b) << ")";
}

std::string invalidText(const std::string& name) { return "Величина " + name + " задана некорректно"; }

}  // namespace

TEST(Scaler, WorkedExamples) {
  struct TCase {
    const char* Name;
    TBounds B;
    bool Eq;
    TEqualAxesAdjustMethod Method;
    double X, Y, ScreenX, ScreenY;
  };
  const TBounds plain{0, 0, 10, 5, 0, 0, 100, 100};
  const TCase cases[] = {
      {"no equal axes, far corner", plain, false, eaamMax, 10, 5, 100, 100},
      {"no equal axes, near corner", plain, false, eaamMax, 0, 0, 0, 0},
      {"eaamMin, haCenter, vaTop: centre of the top", plain, true, eaamMin, 5, 0, 50, 0},
      {"eaamMin, haCenter, vaTop: far corner", plain, true, eaamMin, 10, 5, 100, 50},
      {"defaults (eaamMax): far corner", plain, true, eaamMax, 10, 5, 150, 100},
      {"defaults (eaamMax): near corner", plain, true, eaamMax, 0, 0, -50, 0},
      {"reversed Y with eaamY", {0, 10, 10, 0, 0, 0, 100, 100}, true, eaamY, 10, 0, 100, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    IPtr<IBoundScaler> s = scaler(c.B, c.Eq);
    s->SetEqualAxesAdjustMethod(c.Method);
    EXPECT_DOUBLE_EQ(s->PhysToScreenX(c.X), c.ScreenX);
    EXPECT_DOUBLE_EQ(s->PhysToScreenY(c.Y), c.ScreenY);
    EXPECT_DOUBLE_EQ(s->ScreenToPhysX(c.ScreenX), c.X);
    EXPECT_DOUBLE_EQ(s->ScreenToPhysY(c.ScreenY), c.Y);
  }

  IPtr<IBoundScaler> s = scaler(plain, false);
  EXPECT_DOUBLE_EQ(s->PhysToScreenDX(1), 10);
  EXPECT_DOUBLE_EQ(s->PhysToScreenDY(1), 20);
  EXPECT_DOUBLE_EQ(s->ScreenToPhysDY(20), 1);

  IPtr<IBoundScaler> reversed = scaler(0, 10, 10, 0, 0, 0, 100, 100, true);
  reversed->SetEqualAxesAdjustMethod(eaamY);
  EXPECT_DOUBLE_EQ(reversed->GetPhysToScreenCoefs()->GetX(), 10);
  EXPECT_DOUBLE_EQ(reversed->GetPhysToScreenCoefs()->GetY(), -10);
  EXPECT_DOUBLE_EQ(reversed->GetScreenToPhysCoefs()->GetX(), 0.1);
  EXPECT_DOUBLE_EQ(reversed->GetScreenToPhysCoefs()->GetY(), -0.1);
}

TEST(Scaler, ZoomAboutAScreenPoint) {
  IPtr<IBoundScaler> s = scaler(0, 0, 10, 5, 0, 0, 100, 100);
  s->ScaleByScreenPoint(50, 50, 0.5);
  EXPECT_DOUBLE_EQ(s->GetPhysX1(), 2.5);
  EXPECT_DOUBLE_EQ(s->GetPhysY1(), 1.25);
  EXPECT_DOUBLE_EQ(s->GetPhysX2(), 7.5);
  EXPECT_DOUBLE_EQ(s->GetPhysY2(), 3.75);
  EXPECT_DOUBLE_EQ(s->PhysToScreenX(5), 50);
  EXPECT_DOUBLE_EQ(s->PhysToScreenY(2.5), 50);
  EXPECT_DOUBLE_EQ(s->PhysToScreenDX(1), 20);
}

TEST(Scaler, WithCenterPicksTheHalvesAndPutsTheCentreOnItsPixel) {
  struct TCase {
    const char* Name;
    double CenterPhys, CenterScreen;
    double PhysX1, PhysX2, ScreenX1, ScreenX2;  // the bounds after the refresh
  };
  const TCase cases[] = {
      {"upper halves (scales 25 and 6.25)", 2, 50, 2, 10, 50, 100},
      {"lower halves (scales 6.25 and 25)", 8, 50, 0, 8, 0, 50},
      {"model centre below the bound", -5, 50, 0, 10, 50, 100},
      // A centre on the second edge (the last two cases) leaves the upper halves empty: the lower ones are
      // kept, not an axis collapsed onto one pixel.
      {"model centre above the bound", 15, 50, 0, 10, 0, 50},
      {"screen centre beyond the bound", 2, 150, 0, 2, 0, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    IPtr<IBoundScalerWithCenter> s = GlobalFactory()->CreateBoundScalerWithCenter();
    s->SetCenterPhys(GlobalFactory()->CreatePoint(c.CenterPhys, NaN));
    s->SetCenterScreen(GlobalFactory()->CreatePoint(c.CenterScreen, NaN));
    s->SetPhysBound(0, 0, 10, 10);
    s->SetScreenBound(0, 0, 100, 100);
    EXPECT_DOUBLE_EQ(s->GetPhysX1(), c.PhysX1);
    EXPECT_DOUBLE_EQ(s->GetPhysX2(), c.PhysX2);
    EXPECT_DOUBLE_EQ(s->GetScreenX1(), c.ScreenX1);
    EXPECT_DOUBLE_EQ(s->GetScreenX2(), c.ScreenX2);
    // Y has no centre: its bounds and map stay whole.
    EXPECT_DOUBLE_EQ(s->GetPhysY2(), 10);
    EXPECT_DOUBLE_EQ(s->PhysToScreenY(10), 100);
  }

  IPtr<IBoundScalerWithCenter> s = GlobalFactory()->CreateBoundScalerWithCenter();
  s->SetCenterPhys(GlobalFactory()->CreatePoint(2, 1));
  s->SetCenterScreen(GlobalFactory()->CreatePoint(50, 30));
  s->SetPhysBound(0, 0, 10, 10);
  s->SetScreenBound(0, 0, 100, 100);
  EXPECT_DOUBLE_EQ(s->PhysToScreenX(2), 50);
  EXPECT_DOUBLE_EQ(s->PhysToScreenX(10), 100);
  EXPECT_DOUBLE_EQ(s->PhysToScreenX(0), 37.5);
  EXPECT_DOUBLE_EQ(s->PhysToScreenY(1), 30);
}

TEST(Scaler, WithCenterKeepsThePointObjectsAndConstructorsDoNotNarrow) {
  IPtr<IKVPoint> cp = GlobalFactory()->CreatePoint(2, NaN), cs = GlobalFactory()->CreatePoint(50, NaN);
  IPtr<IBoundScalerWithCenter> s =
      GlobalFactory()->CreateBoundScalerWithCenter(0, 0, 10, 10, 0, 0, 100, 100, false, cp, cs);
  EXPECT_TRUE(SameObject(s->GetCenterPhys(), cp));
  EXPECT_TRUE(SameObject(s->GetCenterScreen(), cs));
  EXPECT_DOUBLE_EQ(s->GetPhysX1(), 0);  // the constructor's refresh ran before the centres were kept
  EXPECT_DOUBLE_EQ(s->PhysToScreenX(10), 100);
  s->SetCenterPhys(cp);  // the same point again still refreshes
  EXPECT_DOUBLE_EQ(s->GetPhysX1(), 2);
  EXPECT_DOUBLE_EQ(s->PhysToScreenX(2), 50);
}

TEST(Scaler, PropertiesOnRandomBounds) {
  std::mt19937_64 rng(20261214);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int trial = 0; trial < 300; ++trial) {
    SCOPED_TRACE(trial);
    const TBounds b = randomBounds(rng);
    const double extX = std::abs(b.PX2 - b.PX1), extY = std::abs(b.PY2 - b.PY1);
    const double floorX = std::max(std::abs(b.PX1), extX), floorY = std::max(std::abs(b.PY1), extY);
    // Pixels after a bound change carry the rounding of the model coordinates: a few units in the last
    // place of the largest one, times the largest scale.
    const double largestModel = std::max({std::abs(b.PX1), std::abs(b.PX2), std::abs(b.PY1), std::abs(b.PY2)});
    const double largestScale = std::max(std::abs((b.SX2 - b.SX1) / extX), std::abs((b.SY2 - b.SY1) / extY));
    const double pix = 1e-6 + 1e-14 * largestModel * largestScale;
    const auto nearPixel = [pix](double a, double b) {
      if (std::abs(a - b) <= pix) return ::testing::AssertionSuccess();
      return ::testing::AssertionFailure() << a << " != " << b << " (tolerance " << pix << ")";
    };

    // Without equal axes: the corners land on the corners, and the way back is the identity.
    IPtr<IBoundScaler> s = scaler(b, false);
    EXPECT_TRUE(near(s->PhysToScreenX(b.PX1), b.SX1, 1e-9, 1));
    EXPECT_TRUE(near(s->PhysToScreenX(b.PX2), b.SX2, 1e-9, 1));
    EXPECT_TRUE(near(s->PhysToScreenY(b.PY1), b.SY1, 1e-9, 1));
    EXPECT_TRUE(near(s->PhysToScreenY(b.PY2), b.SY2, 1e-9, 1));
    const double x = b.PX1 + (b.PX2 - b.PX1) * (2 * unit(rng) - 0.5);
    const double y = b.PY1 + (b.PY2 - b.PY1) * (2 * unit(rng) - 0.5);
    EXPECT_TRUE(near(s->PhysToScreenX(x), mapLinear(x, b.PX1, b.PX2, b.SX1, b.SX2), 1e-9, 1));
    EXPECT_TRUE(near(s->ScreenToPhysX(s->PhysToScreenX(x)), x, 1e-12, floorX));
    EXPECT_TRUE(near(s->ScreenToPhysY(s->PhysToScreenY(y)), y, 1e-12, floorY));

    // Pan: every pixel moves by (-dx, -dy).
    const double dx = 300 * (unit(rng) - 0.5), dy = 300 * (unit(rng) - 0.5);
    const double beforeX = s->PhysToScreenX(x), beforeY = s->PhysToScreenY(y);
    s->TranslateByScreen(dx, dy);
    EXPECT_TRUE(nearPixel(s->PhysToScreenX(x), beforeX - dx));
    EXPECT_TRUE(nearPixel(s->PhysToScreenY(y), beforeY - dy));

    // Zoom without equal axes: two coefficients, the model point under the pixel stays.
    {
      IPtr<IBoundScaler> z = scaler(b, false);
      const double px = b.SX1 + (b.SX2 - b.SX1) * unit(rng), py = b.SY1 + (b.SY2 - b.SY1) * unit(rng);
      const double mx = z->ScreenToPhysX(px), my = z->ScreenToPhysY(py);
      z->ScaleByScreenPoint(px, py, 0.2 + 2 * unit(rng), 0.2 + 2 * unit(rng));
      EXPECT_TRUE(nearPixel(z->PhysToScreenX(mx), px));
      EXPECT_TRUE(nearPixel(z->PhysToScreenY(my), py));
    }

    // Equal axes, every method and alignment.
    for (auto method : {eaamX, eaamY, eaamMin, eaamMax})
      for (auto h : {haLeft, haCenter, haRight})
        for (auto v : {vaTop, vaCenter, vaBottom}) {
          IPtr<IBoundScaler> e = scaler(b, true);
          e->SetEqualAxesAdjustMethod(method);
          e->SetHAlign(h);
          e->SetVAlign(v);
          const double kx = e->GetPhysToScreenCoefs()->GetX(), ky = e->GetPhysToScreenCoefs()->GetY();
          EXPECT_EQ(std::abs(kx), std::abs(ky));
          EXPECT_EQ(std::signbit(kx), (b.SX2 - b.SX1) / (b.PX2 - b.PX1) < 0);
          EXPECT_EQ(std::signbit(ky), (b.SY2 - b.SY1) / (b.PY2 - b.PY1) < 0);
          const auto at = [](int which, double a1, double a2) {
            return which == 0 ? a1 : which == 1 ? (a1 + a2) / 2 : a2;
          };
          EXPECT_TRUE(nearPixel(e->PhysToScreenX(at(h, b.PX1, b.PX2)), at(h, b.SX1, b.SX2)));
          EXPECT_TRUE(nearPixel(e->PhysToScreenY(at(v, b.PY1, b.PY2)), at(v, b.SY1, b.SY2)));
          EXPECT_TRUE(near(e->ScreenToPhysX(e->PhysToScreenX(x)), x, 1e-12, floorX));

          const double tol = 1e-6;
          const auto inside = [tol](double v, double a, double b) {
            return v >= std::min(a, b) - tol * (1 + std::abs(v)) && v <= std::max(a, b) + tol * (1 + std::abs(v));
          };
          if (method == eaamMin)  // the whole model bound on the screen bound
            for (double cx : {b.PX1, b.PX2})
              for (double cy : {b.PY1, b.PY2}) {
                EXPECT_TRUE(inside(e->PhysToScreenX(cx), b.SX1, b.SX2));
                EXPECT_TRUE(inside(e->PhysToScreenY(cy), b.SY1, b.SY2));
              }
          if (method == eaamMax) {  // the screen bound shows model only
            EXPECT_TRUE(inside(e->GetUPhysX1(), b.PX1, b.PX2));
            EXPECT_TRUE(inside(e->GetUPhysX2(), b.PX1, b.PX2));
            EXPECT_TRUE(inside(e->GetUPhysY1(), b.PY1, b.PY2));
            EXPECT_TRUE(inside(e->GetUPhysY2(), b.PY1, b.PY2));
          }
          if (method == eaamMax && h == haCenter && v == vaCenter) {
            // Zoom with one coefficient keeps the model point under its pixel.
            const double px = b.SX1 + (b.SX2 - b.SX1) * unit(rng), py = b.SY1 + (b.SY2 - b.SY1) * unit(rng);
            const double mx = e->ScreenToPhysX(px), my = e->ScreenToPhysY(py);
            e->ScaleByScreenPoint(px, py, 0.2 + 2 * unit(rng));
            EXPECT_TRUE(nearPixel(e->PhysToScreenX(mx), px));
            EXPECT_TRUE(nearPixel(e->PhysToScreenY(my), py));
          }
        }

    // PhysXBy: the model coordinate of one scaler on the pixel where another puts a value.
    const TBounds o = randomBounds(rng);
    IPtr<IBoundScaler> other = scaler(o, false);
    const double ox = o.PX1 + (o.PX2 - o.PX1) * unit(rng), oy = o.PY1 + (o.PY2 - o.PY1) * unit(rng);
    IPtr<IBoundScaler> self = scaler(b, false);
    const double pixX = mapLinear(ox, o.PX1, o.PX2, o.SX1, o.SX2), pixY = mapLinear(oy, o.PY1, o.PY2, o.SY1, o.SY2);
    EXPECT_TRUE(near(self->PhysXBy(other, ox), mapLinear(pixX, b.SX1, b.SX2, b.PX1, b.PX2), 1e-9, floorX));
    EXPECT_TRUE(near(self->PhysYBy(other, oy), mapLinear(pixY, b.SY1, b.SY2, b.PY1, b.PY2), 1e-9, floorY));
    // A length is the difference of two positions, so it carries the rounding of the anchors: a few units
    // in the last place of each anchor, carried through the scales.
    const double lenX = (o.PX2 - o.PX1) * unit(rng);
    const double ko = (o.SX2 - o.SX1) / (o.PX2 - o.PX1), lb = (b.PX2 - b.PX1) / (b.SX2 - b.SX1);
    const double lenTol = 1e-9 * std::abs(lenX * ko * lb) + 1e-14 * (std::abs(o.PX1 * ko * lb) + std::abs(b.PX1));
    EXPECT_NEAR(self->PhysDXBy(other, lenX), lenX * ko * lb, lenTol);
  }
}

TEST(Scaler, ZeroExtentPutsEverythingOnTheAnchor) {
  IPtr<IBoundScaler> s = scaler(3, 0, 3, 10, 20, 0, 200, 100);
  EXPECT_EQ(s->GetPhysToScreenCoefs()->GetX(), 0);
  EXPECT_EQ(s->GetScreenToPhysCoefs()->GetX(), 0);
  EXPECT_EQ(s->PhysToScreenX(-1e6), 20);
  EXPECT_EQ(s->ScreenToPhysX(777), 3);
  EXPECT_DOUBLE_EQ(s->PhysToScreenY(10), 100);  // the other axis is untouched

  // A screen bound of zero extent does the same; equal axes take the zero scale too with eaamMin.
  IPtr<IBoundScaler> flat = scaler(0, 0, 10, 10, 5, 0, 5, 100, true);
  flat->SetEqualAxesAdjustMethod(eaamMin);
  EXPECT_EQ(flat->PhysToScreenX(7), 5);
  EXPECT_EQ(flat->GetPhysToScreenCoefs()->GetY(), 0);

  EXPECT_EQ(TBoundScaler::GetRatio(1, 1 + 1e-13, 0, 1), 0);
  EXPECT_EQ(TBoundScaler::GetRatio(1e6, 1e6 * (1 + 1e-13), 0, 1), 0);
  EXPECT_NE(TBoundScaler::GetRatio(1e6, 1e6 + 1e-3, 0, 1), 0);
}

TEST(Scaler, UnsetOrInvalidBounds) {
  IPtr<IBoundScaler> never = GlobalFactory()->CreateBoundScaler();
  EXPECT_TRUE(std::isnan(never->PhysToScreenX(1)));
  EXPECT_TRUE(std::isnan(never->ScreenToPhysY(1)));
  never->SetPhysBound(0, 0, 1, 1);  // one bound is not enough
  EXPECT_TRUE(std::isnan(never->PhysToScreenX(1)));
  never->SetScreenBound(0, 0, 10, 10);
  EXPECT_EQ(never->PhysToScreenX(1), 10);

  // A bound turned invalid keeps the previous mapping in force.
  IPtr<IBoundScaler> s = scaler(0, 0, 10, 10, 0, 0, 100, 100);
  s->SetPhysX2(20);
  s->SetScreenY1(NaN);
  s->SetPhysX2(40);
  EXPECT_DOUBLE_EQ(s->PhysToScreenX(20), 100);

  // Absent rectangles count as unset ones, and a coordinate written later has a place to go.
  IPtr<IBoundScaler> r =
      GlobalFactory()->CreateBoundScaler(nullptr, GlobalFactory()->CreateRectangle(0, 0, 8, 8), false);
  EXPECT_TRUE(std::isnan(r->GetPhysX1()));
  r->SetPhysBound(0, 0, 1, 1);
  EXPECT_EQ(r->PhysToScreenX(1), 8);

  IPtr<IBoundScalerWithCenter> c = GlobalFactory()->CreateBoundScalerWithCenter();
  c->SetCenterPhys(GlobalFactory()->CreatePoint(1, 1));
  c->SetPhysBound(0, 0, 10, 10);  // still no screen bound: nothing narrowed
  EXPECT_EQ(c->GetPhysX1(), 0);
}

TEST(Scaler, ValuesOutsideTheEnumerationsFailAtTheRefresh) {
  struct TCase {
    const char* Text;
    std::function<void(IBoundScaler*)> Set;
    double ScreenOf10;  // where model X 10 lands with what was computed before the check
  };
  const TCase cases[] = {
      {"TBoundScaler.Refresh: FEqualAxesAdjustMethod",
       [](IBoundScaler* s) { s->SetEqualAxesAdjustMethod(TEqualAxesAdjustMethod(4)); }, 100},
      {"TBoundScaler.Refresh: FHAlign", [](IBoundScaler* s) { s->SetHAlign(THAlign(-1)); }, 200},
      {"TBoundScaler.Refresh: FVAlign", [](IBoundScaler* s) { s->SetVAlign(TVAlign(3)); }, 150},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    IPtr<IBoundScaler> s = scaler(0, 0, 10, 5, 0, 0, 100, 100, true);
    try {
      c.Set(s.get());
      ADD_FAILURE() << "no exception";
    } catch (const ECEInvalidValue& e) {
      EXPECT_EQ(e.Message(), invalidText(c.Text));
    }
    // What the refresh computed before the check stays in force.
    EXPECT_DOUBLE_EQ(s->PhysToScreenX(10), c.ScreenOf10);
  }
  // Without equal axes the settings are not looked at.
  IPtr<IBoundScaler> s = scaler(0, 0, 10, 5, 0, 0, 100, 100, false);
  EXPECT_NO_THROW(s->SetHAlign(THAlign(9)));
}

TEST(Scaler, SettersRefreshOnlyOnADifferentValue) {
  IPtr<IBoundScaler> s = scaler(0, 0, 10, 5, 0, 0, 100, 100, true);
  s->GetPhysToScreenCoefs()->SetX(123);  // altered by hand: changes the map at once
  EXPECT_EQ(s->PhysToScreenX(1), s->PhysToScreenX(0) + 123);
  s->SetIsEqualAxes(true);
  s->SetEqualAxesAdjustMethod(eaamMax);
  s->SetHAlign(haCenter);
  s->SetVAlign(vaTop);
  EXPECT_EQ(s->GetPhysToScreenCoefs()->GetX(), 123);
  s->SetVAlign(vaBottom);
  EXPECT_EQ(s->GetPhysToScreenCoefs()->GetX(), 20);
  s->GetPhysToScreenCoefs()->SetX(123);
  s->SetPhysX1(0);  // a bound write always refreshes
  EXPECT_EQ(s->GetPhysToScreenCoefs()->GetX(), 20);
}

TEST(Scaler, CloneCopiesBoundsButNotAlignment) {
  auto s = Make<TBoundScaler>(0, 0, 10, 5, 0, 0, 100, 100, true);
  s->SetEqualAxesAdjustMethod(eaamMin);
  s->SetHAlign(haLeft);
  IPtr<IBoundScaler> copy = s->Clone();
  EXPECT_TRUE(copy->GetIsEqualAxes());
  EXPECT_EQ(copy->GetEqualAxesAdjustMethod(), eaamMax);
  EXPECT_EQ(copy->GetHAlign(), haCenter);
  EXPECT_EQ(copy->GetVAlign(), vaTop);
  EXPECT_DOUBLE_EQ(copy->PhysToScreenX(10), 150);
  copy->SetPhysX2(20);
  EXPECT_EQ(s->GetPhysX2(), 10);
}

TEST(Scaler, TinyCoefficientsAreStoredExactly) {
  // Model extents of 1e-10 over 100 pixels: coefficients of 1e12 and 1e-12 must not be held back by the
  // point setters' tolerance.
  IPtr<IBoundScaler> s = scaler(0, 0, 1e-10, 1e-10, 0, 0, 100, 100);
  EXPECT_TRUE(near(s->ScreenToPhysX(50), 5e-11, 1e-12, 0));
  s->SetScreenBound(0, 0, 300, 300);
  EXPECT_TRUE(near(s->ScreenToPhysX(150), 5e-11, 1e-12, 0));
  EXPECT_TRUE(near(s->GetScreenToPhysCoefs()->GetX(), 1e-10 / 300, 1e-12, 0));
}
