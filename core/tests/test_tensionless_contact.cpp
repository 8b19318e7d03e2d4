// A plate 8 × 6 m under 50 kPa and a column near a corner or an edge, calculated in one pass (uniform springs,
// or the soil's iteration switched off). The soil takes no tension: the plate stands on the part of its area
// that it presses. A rigid plate on uniform springs is checked against the tensionless solution computed here
// apart, on a fine grid of cells by its own release-and-solve loop (itself checked against the closed forms
// of full contact and of the triangular contact of a load on one axis): contact share, largest settlement and
// both tilts, under every scheme (one pass is the same whatever the scheme), at the origin and turned at the
// site. Rigid and finite-element plates, in both single-pass modes, store a pressure that carries the load
// and its moments; a load whose resultant lies outside the plate is refused for that reason.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "RuvoltCore.Solver.Checks.h"
#include "RuvoltCore.Solver.PlateFoundation.Contact.h"
#include "StoredPressure.h"
#include "SyntheticRun.h"

namespace core::test {
namespace {

using common::TLPoint;

constexpr double L = 8, B = 6;  // the plate's sides along its own x and y, its corner at (0, 0)
constexpr double Q = 50e3;      // the plate's own load, Pa

struct TColumn {
  double X, Y, F;  // in the plate's frame
  double My = 0;   // a moment that the column brings (N·m)
};

// ---------------------------------------------------------------------------------------------------------
// The reference: a rigid rectangle L × B on springs k that take no tension, under a force F at (Ex, Ey) from
// its centre. The settlement is W + Gx·x + Gy·y (x, y from the centre); the cells whose centre it presses
// carry k times it. Starting from full contact, the cells lifted are released and the cells pressed taken
// back until the set stands.

struct TReference {
  double Share = 0, W = 0, Gx = 0, Gy = 0;
  int Steps = 0;
  double At(double X, double Y) const { return W + Gx * X + Gy * Y; }
  double Largest() const {
    return std::fmax(std::fmax(At(-L / 2, -B / 2), At(L / 2, -B / 2)), std::fmax(At(-L / 2, B / 2), At(L / 2, B / 2)));
  }
};

double det3(const std::array<std::array<double, 3>, 3>& M) {
  return M[0][0] * (M[1][1] * M[2][2] - M[1][2] * M[2][1]) - M[0][1] * (M[1][0] * M[2][2] - M[1][2] * M[2][0]) +
         M[0][2] * (M[1][0] * M[2][1] - M[1][1] * M[2][0]);
}

constexpr int Nx = 400, Ny = 300;  // cells of 2 cm
double cellX(int I) { return (I + 0.5) * L / Nx - L / 2; }
double cellY(int J) { return (J + 0.5) * B / Ny - B / 2; }

// The share of the plate's cells that the plane W + Gx·x + Gy·y presses.
double pressedShare(double W, double Gx, double Gy) {
  int pressed = 0;
  for (int i = 0; i < Nx; ++i)
    for (int j = 0; j < Ny; ++j) pressed += W + Gx * cellX(i) + Gy * cellY(j) > 0;
  return double(pressed) / (Nx * Ny);
}

TReference tensionlessRectangle(double K, double F, double Ex, double Ey) {
  std::vector<char> pressed(Nx * Ny, 1);
  const double cell = L / Nx * B / Ny;
  TReference r;
  for (r.Steps = 0; r.Steps < 200; ++r.Steps) {
    std::array<std::array<double, 3>, 3> m{};
    for (int i = 0; i < Nx; ++i)
      for (int j = 0; j < Ny; ++j) {
        if (!pressed[size_t(i * Ny + j)]) continue;
        const double v[3] = {1, cellX(i), cellY(j)};
        for (int a = 0; a < 3; ++a)
          for (int b = 0; b < 3; ++b) m[a][b] += K * cell * v[a] * v[b];
      }
    const double rhs[3] = {F, F * Ex, F * Ey};
    double u[3];
    for (int c = 0; c < 3; ++c) {
      auto mc = m;
      for (int a = 0; a < 3; ++a) mc[a][c] = rhs[a];
      u[c] = det3(mc) / det3(m);
    }
    r.W = u[0], r.Gx = u[1], r.Gy = u[2];
    bool isChanged = false;
    for (int i = 0; i < Nx; ++i)
      for (int j = 0; j < Ny; ++j) {
        const char now = r.At(cellX(i), cellY(j)) > 0;
        isChanged = isChanged || now != pressed[size_t(i * Ny + j)];
        pressed[size_t(i * Ny + j)] = now;
      }
    if (!isChanged) break;
  }
  r.Share = pressedShare(r.W, r.Gx, r.Gy);
  return r;
}

TEST(TensionlessContactReference, MeetsTheClosedFormsOfFullAndTriangularContact) {
  const double k = 4e6, f = 3e6, area = L * B;
  // Within the kern (ex / (L/6) + ey / (B/6) ≤ 1): full contact, the plane of the linear solution.
  const TReference full = tensionlessRectangle(k, f, 0.6, -0.3);
  EXPECT_DOUBLE_EQ(full.Share, 1);
  EXPECT_NEAR(full.W, f / (k * area), 1e-9 * f / (k * area));
  EXPECT_NEAR(full.Gx, f * 0.6 / (k * B * L * L * L / 12), 1e-4 * full.Gx);
  EXPECT_NEAR(full.Gy, f * -0.3 / (k * L * B * B * B / 12), 1e-4 * std::fabs(full.Gy));
  // Along x beyond the kern: a triangle of pressure over c = 3·(L/2 − e), its peak 2F/(B·c) at the edge.
  for (const double e : {2.0, 3.0, 3.6}) {
    SCOPED_TRACE(e);
    const TReference r = tensionlessRectangle(k, f, e, 0);
    const double c = 3 * (L / 2 - e);
    EXPECT_NEAR(r.Share, c / L, 1.0 / Nx);
    EXPECT_NEAR(r.Largest(), 2 * f / (B * c) / k, 0.005 * 2 * f / (B * c) / k);
    EXPECT_NEAR(r.Gy, 0, 1e-9 * r.Gx);
    EXPECT_NEAR(-r.W / r.Gx, L / 2 - c, 0.5 * L / Nx);  // the contact's edge
  }
}

// ---------------------------------------------------------------------------------------------------------
// The release loop's guards

TEST(TensionlessContactSet, SettlesRepeatsAndLimitsAreToldApart) {
  TContactSet set(3);
  EXPECT_EQ(set.Update({1, -1, 2}), TContactSet::csChanged);
  EXPECT_TRUE(set.IsReleased(1));
  // Within the band of rounding a node keeps its state: released stays released, pressed stays pressed.
  EXPECT_EQ(set.Update({1, 1e-12, -1e-12}), TContactSet::csSettled);
  EXPECT_EQ(set.Update({-1, 1, 2}), TContactSet::csChanged);
  EXPECT_EQ(set.Update({1, -1, 2}), TContactSet::csCycled);
  EXPECT_EQ(set.ReleasedCount(), 1u);
  // A set that grows at every step reaches the limit.
  const size_t n = size_t(cMaxContactSteps) + 1;
  TContactSet growing(n);
  std::vector<double> s(n, 1.0);
  TContactSet::TStep step = TContactSet::csChanged;
  for (size_t i = 0; i < n && step == TContactSet::csChanged; ++i) {
    s[i] = -1;
    step = growing.Update(s);
  }
  EXPECT_EQ(step, TContactSet::csLimit);
  EXPECT_EQ(growing.Steps(), cMaxContactSteps);
  try {
    ThrowContactNotSettled(step, growing.Steps(), "плиты 7");
    FAIL();
  } catch (const ECalcBalance& e) {
    EXPECT_NE(e.Message().find("Область контакта плиты 7 с грунтом не установилась: набор оторвавшихся узлов меняется и "
                               "после 100 шагов. Расчёт остановлен."),
              std::string::npos)
        << e.Message();
  }
}

TEST(TensionlessContactSet, LoadMustPressThePlateWithinItsOutline) {
  // The corners and the middle of a 4 × 2 m plate at the site, its centroid at (500002, 6000001).
  const double x0 = 500000, y0 = 6000000, f = 1e6;
  const std::vector<TLPoint> nodes{TLPoint::Make(x0, y0), TLPoint::Make(x0 + 4, y0), TLPoint::Make(x0 + 4, y0 + 2),
                                   TLPoint::Make(x0, y0 + 2), TLPoint::Make(x0 + 2, y0 + 1)};
  const auto check = [&](double Fz, double Ex, double Ey) {
    try {
      CheckLoadCanBeCarriedInContact({Fz, -Fz * Ey, Fz * Ex}, x0 + 2, y0 + 1, nodes, "плиты 2");
      return std::string();
    } catch (const ECalcBalance& e) {
      return e.Message();
    }
  };
  EXPECT_EQ(check(f, 1.999, 0.999), "");
  EXPECT_EQ(check(f, -1.999, -0.5), "");
  for (const auto& [ex, ey] : {std::pair{2.0, 0.0}, std::pair{2.001, 0.3}, std::pair{0.0, -1.0}}) {
    const std::string text = check(f, ex, ey);
    EXPECT_NE(text.find("Равнодействующая нагрузки плиты 2 (1000.0 кН) приложена вне плиты, в точке ("), std::string::npos)
        << text;
  }
  EXPECT_NE(check(-f, 0, 0).find("Нагрузка плиты 2 не прижимает плиту к грунту (равнодействующая -1000.0 кН)"),
            std::string::npos);
}

// ---------------------------------------------------------------------------------------------------------
// The runs

struct TPlacement {
  const char* Name;
  double Turn;
  TLPoint Origin;  // where the plate's corner stands
};

const TPlacement AtTheOrigin{"at the origin", 0, {0, 0}};
const TPlacement TurnedAtTheSite{"turned at the site", 37 * M_PI / 180, {512345.678, 6012345.912}};

enum TMode { UniformSprings, SoilOff };

struct TContactRun : TSyntheticRun {
  TPlacement Placement;
  TContactRun(TPlateType Type, TMode Mode, TCalcMethod Method, const TColumn& Column, const TPlacement& At,
              bool HasPlateLoad = true, double SideSize = 0.5)
      : TSyntheticRun(SideSize), Placement(At) {
    const auto model = Project->GetModel();
    const auto settings = Project->GetSettings();
    settings->GetCalc()->SetCalcMethod(Method);
    settings->GetSoil()->SetIsSetCoSRToMin(Mode == UniformSprings);
    settings->GetPlate()->SetIsSoilEnabled(Mode != SoilOff);
    const auto soils = model->GetGeology()->GetSoils();
    for (int32_t i = 0; i < soils->GetCount(); ++i) soils->GetItem(i)->SetDefMod(20e6);
    for (const auto& borehole : model->GetGeology()->GetBoreholes()->ToArray()) {
      borehole->GetPosition()->SetX(borehole->GetPosition()->GetX() + At.Origin.X);
      borehole->GetPosition()->SetY(borehole->GetPosition()->GetY() + At.Origin.Y);
    }
    const auto plate = model->GetPlates()->AddNew();
    plate->SetZ(-3);
    plate->SetPlateType(Type);
    plate->SetDefMod(3e10);
    plate->SetNu(0.2);
    plate->SetThickness(1);
    const auto outline = plate->GetPolygons()->AddNew()->GetPoints();
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, std::pair{L, 0.0}, std::pair{L, B}, std::pair{0.0, B}})
      outline->AddNew(Global(x, y).X, Global(x, y).Y);
    if (HasPlateLoad) model->GetLoads()->GetPlateLoads()->AddNew(plate, Q);
    const TLPoint c = Global(Column.X, Column.Y);
    model->GetLoads()->GetPointLoads()->AddNew(c.X, c.Y, Column.F, 0, Column.My);
    Execute();
  }
  TLPoint Global(double X, double Y) const {
    const double c = std::cos(Placement.Turn), s = std::sin(Placement.Turn);
    return TLPoint::Make(Placement.Origin.X + X * c - Y * s, Placement.Origin.Y + X * s + Y * c);
  }
  IPtr<IResultsPlate> Plate() { return Results->GetPlate(0); }
  // The plate's plane in its own frame: the settlement at its centre and the slopes along its sides.
  TReference Plane() {
    const auto plate = Plate();
    const double gx = plate->GetFiY(), gy = -plate->GetFiX();
    const double c = std::cos(Placement.Turn), s = std::sin(Placement.Turn);
    TReference r;
    r.W = plate->GetUz0();
    r.Gx = c * gx + s * gy;
    r.Gy = -s * gx + c * gy;
    r.Share = pressedShare(r.W, r.Gx, r.Gy);
    return r;
  }
  // The uniform bed coefficient: every pressed node has it, a released one none.
  double Spring() {
    const auto data = Results->GetArea(Plate()->GetPreCalc()->GetAreaID(0))->GetData();
    double k = 0;
    for (int32_t n = 0; n < data->GetNodeCount(); ++n) k = std::fmax(k, data->GetKg(n));
    return k;
  }
};

struct TCase {
  const char* Name;
  TColumn Column;
  const TPlacement& At;  // where the reference test places it
};

// Contact over about 96, 82, 52, 31 and 61 % of the plate, and in full.
const TCase Cases[] = {{"2 MN at (6, 4.5)", {6, 4.5, 2e6}, AtTheOrigin},
                       {"2 MN at (7, 5)", {7, 5, 2e6}, TurnedAtTheSite},
                       {"3 MN at (7.6, 5.6)", {7.6, 5.6, 3e6}, TurnedAtTheSite},
                       {"4 MN at (7.9, 5.9)", {7.9, 5.9, 4e6}, AtTheOrigin},
                       {"4 MN at (7.8, 3)", {7.8, 3, 4e6}, AtTheOrigin},
                       {"1 MN at (5, 3.5), full contact", {5, 3.5, 1e6}, TurnedAtTheSite}};

const char* schemeName(TCalcMethod Method) {
  return Method == cmSimple ? "simple" : Method == cmUMethod ? "U" : Method == cmPMethod ? "P" : "complex";
}

TEST(TensionlessContact, RigidPlateOnUniformSpringsMeetsTheReferenceUnderEveryScheme) {
  for (const TCase& c : Cases) {
    const TPlacement& at = c.At;
    SCOPED_TRACE(std::string(c.Name) + ", " + at.Name);
    TContactRun run(ptRigid, UniformSprings, cmSimple, c.Column, at);
    ASSERT_EQ(run.Failure, "");
    ASSERT_EQ(run.Results->GetCalcResult(), crValid);
    const double f = Q * L * B + c.Column.F;
    const double ex = c.Column.F * (c.Column.X - L / 2) / f, ey = c.Column.F * (c.Column.Y - B / 2) / f;
    ASSERT_NEAR(run.Plate()->GetPreCalc()->GetFz0(), f, 1e-6 * f);
    const TReference ref = tensionlessRectangle(run.Spring(), f, ex, ey);
    const TReference got = run.Plane();
    const double slope = std::hypot(ref.Gx, ref.Gy);
    // The mesh of 0.5 m against cells of 2 cm: the contact's edge lies within a triangle of its place.
    EXPECT_NEAR(got.Share, ref.Share, 0.01);
    EXPECT_NEAR(got.Largest(), ref.Largest(), 0.01 * ref.Largest());
    EXPECT_NEAR(got.Gx, ref.Gx, 0.015 * slope);
    EXPECT_NEAR(got.Gy, ref.Gy, 0.015 * slope);
    // One pass does not depend on the scheme: shown on the plate that stands on half its area.
    if (&c != &Cases[2]) continue;
    for (const TCalcMethod method : {cmUMethod, cmPMethod, cmComplex}) {
      SCOPED_TRACE(schemeName(method));
      TContactRun other(ptRigid, UniformSprings, method, c.Column, at);
      ASSERT_EQ(other.Failure, "");
      EXPECT_EQ(other.Results->GetCalcResult(), crValid);
      EXPECT_EQ(other.Plate()->GetUz0(), run.Plate()->GetUz0());
      EXPECT_EQ(other.Plate()->GetFiX(), run.Plate()->GetFiX());
      EXPECT_EQ(other.Plate()->GetFiY(), run.Plate()->GetFiY());
    }
  }
}

// The rigid plate on uniform springs is held to the reference above (and its run to the balance of its stored
// pressure); here the finite-element plate on uniform springs under three of the columns, and the
// finite-element and the rigid plate on the soil's own springs under one each.
TEST(TensionlessContact, EverySinglePassStoresAPressureThatCarriesTheLoad) {
  struct TRun {
    TPlateType Type;
    TMode Mode;
    size_t Case;
  };
  const TRun runs[] = {{ptFiniteElement, UniformSprings, 1}, {ptFiniteElement, UniformSprings, 3},
                       {ptFiniteElement, UniformSprings, 4}, {ptFiniteElement, SoilOff, 3},
                       {ptRigid, SoilOff, 2}};
  for (const TRun& r : runs) {
    const TCase& c = Cases[r.Case];
    SCOPED_TRACE(std::string(c.Name) + (r.Type == ptRigid ? ", rigid" : ", finite-element") +
                 (r.Mode == SoilOff ? ", soil off" : ", uniform springs"));
    TContactRun run(r.Type, r.Mode, cmSimple, c.Column, TurnedAtTheSite);
    ASSERT_EQ(run.Failure, "");
    ASSERT_EQ(run.Results->GetCalcResult(), crValid);
    const auto pre = run.Plate()->GetPreCalc();
    const double f = pre->GetFz0(), size = std::sqrt(pre->GetArea());
    const std::array<double, 3> stored = StoredPressureResultant(run.Results);
    // The pressure linear between the nodes misses the springs along the contact's edge, within a strip as
    // wide as a triangle: at most 1.4 % of the load and 0.3 % of its moment at the plate's size here. Springs
    // that pulled stored up to 22 % more than the load.
    EXPECT_NEAR(stored[0] / f, 1, 0.02);
    EXPECT_NEAR(stored[1] / (f * size), pre->GetMx0() / (f * size), 0.005);
    EXPECT_NEAR(stored[2] / (f * size), pre->GetMy0() / (f * size), 0.005);
  }
}

TEST(TensionlessContact, ResultantOutsideThePlateIsRefusedForThatReason) {
  // 2 MN with 12 MN·m: the resultant 6 m from the centre of the 8 × 6 m plate.
  const TColumn column{L / 2, B / 2, 2e6, 12e6};
  for (const TPlateType type : {ptRigid, ptFiniteElement})
    for (const TMode mode : {UniformSprings, SoilOff})
      for (const TPlacement& at : {AtTheOrigin, TurnedAtTheSite}) {
        if ((type == ptRigid) != (mode == UniformSprings) && at.Turn == 0) continue;
        SCOPED_TRACE(std::string(type == ptRigid ? "rigid, " : "finite-element, ") +
                     (mode == SoilOff ? "soil off, " : "uniform springs, ") + at.Name);
        TContactRun run(type, mode, cmSimple, column, at, false, 1.0);
        EXPECT_NE(run.Failure.find("Равнодействующая нагрузки плиты 1 (2000.0 кН) приложена вне плиты"),
                  std::string::npos)
            << run.Failure;
        EXPECT_NE(run.Failure.find("не воспринимает растяжения"), std::string::npos) << run.Failure;
      }
}

}  // namespace
}  // namespace core::test
