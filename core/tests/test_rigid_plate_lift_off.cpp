// A rigid plate 30 × 18 m under 5 kPa with a heavy column near a corner, or a load on the corner itself, lifts
// off the soil over part of its area. The soil takes no tension: under every scheme and at two mesh sizes (at the
// origin and turned at the site) the run converges and stores a contact pressure that carries the load and both
// its moments within what the mesh's size allows, and keeps no spring that pulls the plate down.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>

#include "RuvoltCore.Results.InnerTypes.h"
#include "StoredPressure.h"
#include "SyntheticRun.h"

namespace core::test {
namespace {

using common::TLPoint;

struct TLoadCase {
  const char* Name;
  double X, Y, F;  // in the plate's frame, its corner at (0, 0)
};

struct TPlacement {
  double Turn;
  TLPoint Origin;
};

// The plate on the emptied synthetic project, its frame turned by Placement.Turn and moved to
// Placement.Origin together with the boreholes; the column and the plate's own load, calculated.
struct TLiftOffRun : TSyntheticRun {
  TLiftOffRun(double SideSize, TCalcMethod Method, const TLoadCase& Load, const TPlacement& Placement)
      : TSyntheticRun(SideSize) {
    const auto model = Project->GetModel();
    const auto calc = Project->GetSettings()->GetCalc();
    calc->SetCalcMethod(Method);
    // Every scheme converges within 20 passes.
    calc->SetMaxIterCount(20);
    for (const auto& borehole : model->GetGeology()->GetBoreholes()->ToArray()) {
      borehole->GetPosition()->SetX(borehole->GetPosition()->GetX() + Placement.Origin.X);
      borehole->GetPosition()->SetY(borehole->GetPosition()->GetY() + Placement.Origin.Y);
    }
    const double c = std::cos(Placement.Turn), s = std::sin(Placement.Turn);
    const auto at = [&](double X, double Y) {
      return TLPoint::Make(Placement.Origin.X + 15 + (X - 15) * c - (Y - 9) * s,
                           Placement.Origin.Y + 11 + (X - 15) * s + (Y - 9) * c);
    };
    const auto plate = model->GetPlates()->AddNew();
    plate->SetZ(-3);
    plate->SetPlateType(ptRigid);
    plate->SetDefMod(3e10);
    plate->SetNu(0.2);
    plate->SetThickness(1);
    const auto outline = plate->GetPolygons()->AddNew()->GetPoints();
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, std::pair{30.0, 0.0}, std::pair{30.0, 18.0}, std::pair{0.0, 18.0}})
      outline->AddNew(at(x, y).X, at(x, y).Y);
    model->GetLoads()->GetPlateLoads()->AddNew(plate, 5e3);
    model->GetLoads()->GetPointLoads()->AddNew(at(Load.X, Load.Y).X, at(Load.X, Load.Y).Y, Load.F, 0, 0);
    Execute();
  }
};

// The resultant of the stored pressure, linear over each triangle, about the centroid (exact integrals), and
// the most a node's spring pulls (its bed coefficient times its settlement, negative where it pulls).
struct TStored {
  double F = 0, Mx = 0, My = 0, MostPull = 0;
};

TStored storedOf(TLiftOffRun& Run) {
  const std::array<double, 3> f = StoredPressureResultant(Run.Results);
  TStored r{f[0], f[1], f[2], 0};
  const auto data = Run.Results->GetArea(Run.Results->GetPlate(0)->GetPreCalc()->GetAreaID(0))->GetData();
  for (int32_t n = 0; n < data->GetNodeCount(); ++n) r.MostPull = std::fmin(r.MostPull, data->GetKg(n) * data->GetSp(n));
  return r;
}

const char* schemeName(TCalcMethod Method) {
  return Method == cmSimple ? "simple" : Method == cmUMethod ? "U" : Method == cmPMethod ? "P" : "complex";
}

struct TLiftOffCase {
  TLoadCase Load;
  double SideSize;
  TPlacement Placement;
};

const TPlacement AtTheOrigin{0, {0, 0}};
const TPlacement TurnedAtTheSite{37 * M_PI / 180, {512345.678, 6012345.912}};

struct RigidPlateLiftOff : ::testing::TestWithParam<std::tuple<TLiftOffCase, TCalcMethod>> {};

TEST_P(RigidPlateLiftOff, LiftedPlateConvergesAndItsPressureCarriesTheLoadAndMoments) {
  const auto& [c, method] = GetParam();
  SCOPED_TRACE(std::string(c.Load.Name) + ", mesh " + std::to_string(c.SideSize) + " m, scheme " +
               schemeName(method));
  TLiftOffRun run(c.SideSize, method, c.Load, c.Placement);
  ASSERT_EQ(run.Failure, "");
  const auto pre = run.Results->GetPlate(0)->GetPreCalc();
  const double f0 = pre->GetFz0(), size = std::sqrt(pre->GetArea());
  ASSERT_NEAR(f0, 2.7e6 + c.Load.F, 1e-3);
  const TStored stored = storedOf(run);
  // The linear pressure between the nodes misses the solve's springs along the edge of the lifted part, a strip
  // as wide as a triangle: 2.5 % of the load per metre of side, its moments about a third of that at the plate's
  // size. Springs left pulling at the nodes held 119 % of the load here.
  EXPECT_NEAR(stored.F / f0, 1, 0.025 * c.SideSize);
  EXPECT_NEAR(stored.Mx / (f0 * size), pre->GetMx0() / (f0 * size), 0.007 * c.SideSize);
  EXPECT_NEAR(stored.My / (f0 * size), pre->GetMy0() / (f0 * size), 0.007 * c.SideSize);
  // Converged, and no node lifted off the soil still holds the plate down (a released node keeps a unit spring).
  EXPECT_EQ(run.Results->GetCalcResult(), crValid);
  EXPECT_GE(stored.MostPull, -1e-3 * f0 / pre->GetArea());
}

const TLoadCase EccentricColumn{"5 MN column 1 m from a corner", 1, 1, 5e6};
const TLoadCase CornerLoad{"1.6 MN on a corner", 0, 0, 1.6e6};

INSTANTIATE_TEST_SUITE_P(EccentricColumnAndCornerLoad, RigidPlateLiftOff,
                         ::testing::Combine(::testing::Values(TLiftOffCase{EccentricColumn, 2.5, AtTheOrigin},
                                                              TLiftOffCase{EccentricColumn, 3.3, TurnedAtTheSite},
                                                              TLiftOffCase{CornerLoad, 2.5, AtTheOrigin},
                                                              TLiftOffCase{CornerLoad, 3.3, TurnedAtTheSite}),
                                            ::testing::Values(cmSimple, cmUMethod, cmPMethod, cmComplex)));

}  // namespace
}  // namespace core::test
