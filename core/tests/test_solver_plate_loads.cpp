// Plate resultants: the force and moments of a plate's loads about its centroid.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "Common.Geometry.Classes.Polygon.h"
#include "RuvoltCore.CalculatedData.PlateData.h"
#include "ResultsRootFixture.h"
#include "RuvoltCore.Results.h"
#include "RuvoltCore.Settings.h"
#include "RuvoltCore.Solver.Geometry.h"
#include "RuvoltCore.Solver.Mesh.h"
#include "RuvoltCore.Solver.PlateLoads.h"
#include "RuvoltCore.SourceData.Model.h"

using namespace common;
using namespace core;

namespace {

// Stands for an undefined centroid or area, and fills the outputs before a call so that a value
// the solver did not write shows up in the comparison.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

using Outline = std::vector<std::pair<double, double>>;

// The points keep their given order and the first one is not repeated at the end, so an outline
// lists its corners once.
IPtr<IKVPolygon> polygonOf(const Outline& Points) {
  IPtr<IKVPolygon> polygon = Make<TKVPolygon>();
  for (auto [x, y] : Points) polygon->GetPoints()->AddNew(x, y);
  return polygon;
}

// Member order matters: Settings takes Notifier, Model takes both, and Solver is built from Model
// and Results, so it must stay last. Solver keeps working on these two objects, which is why the
// tests clear and refill them instead of making new ones.
struct PlateLoadsTest : ::testing::Test {
  IPtr<INotifier> Notifier = Make<TNotifier>();
  IPtr<ISettings> Settings = Make<TSettings>(Notifier);
  IPtr<IModel> Model = Make<TModel>(Notifier, Settings);
  IPtr<TResults> Results = Make<TResults>();
  TSolverPlateLoads Solver{Model, Results};

  // A result plate of the given type whose areas are AreaCount new areas, with its centroid and area.
  IPtr<IResultsPlateEditable> AddPlate(TPlateType Type, int32_t AreaCount, double Xc, double Yc, double Area = 1) {
    const IPtr<IResultsPlateEditable> plate = Supports<IResultsPlateEditable>(Results->GetPlateList()->AddNew());
    plate->SetPlateType(Type);
    const IPtr<IResultsPlatePreCalcEditable> preCalc = plate->GetPreCalcE();
    preCalc->SetXc(Xc);
    preCalc->SetYc(Yc);
    preCalc->SetArea(Area);
    preCalc->SetAreaIDCount(AreaCount);
    for (int32_t a = 0; a < AreaCount; ++a) {
      // The count is read before the area is added, so it equals the index the new area gets: with
      // two areas present the ID is 2. Adding first would store an ID one too high.
      preCalc->SetAreaID(a, Results->GetAreaCount());
      Results->GetAreaList()->AddNewPlateArea();
    }
    return plate;
  }
  // The argument is an index in the results' area list, not a plate index; the two differ once a
  // plate has no areas or several.
  IPtr<IResultsSimpleLoadEditable> Loads(int32_t Area) {
    return Supports<IResultsSimpleLoadEditable>(Results->GetArea(Area)->GetSimpleLoad());
  }
};

// The expected signs follow Mx = MomentX - F·(Y - Yc) and My = MomentY + F·(X - Xc). In the last
// case both arms are -2 m, so 50 kN adds +100 kN·m to Mx and -100 kN·m to My.
TEST_F(PlateLoadsTest, PointAndUniformLinearLoadsOfTheExamples) {
  struct Case {
    const char* Name;
    double X, Y, F, MomentX, MomentY;
    double ExpectF, ExpectMx, ExpectMy;
  };
  const Case cases[] = {
      {"at the centroid", 5, 3, 100e3, 0, 0, 100e3, 0, 0},
      {"1 m in +y", 5, 4, 100e3, 0, 0, 100e3, -100e3, 0},
      {"1 m in +x", 6, 3, 100e3, 0, 0, 100e3, 0, 100e3},
      {"own moments, -2 m in x and y", 3, 1, 50e3, 7e3, -4e3, 50e3, 7e3 + 100e3, -4e3 - 100e3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Both lists are emptied together: area IDs start from the area count, so the new plate is
    // again plate 0 with area 0, which the calls below rely on.
    Results->GetPlateList()->Clear();
    Results->GetAreaList()->Clear();
    AddPlate(ptRigid, 1, 5, 3);
    Loads(0)->GetPointLoadList()->AddNew(c.X, c.Y, c.F, c.MomentX, c.MomentY);
    double F, Mx, My;
    Solver.GetOnePlateForces(0, F, Mx, My);
    EXPECT_DOUBLE_EQ(F, c.ExpectF);
    EXPECT_NEAR(Mx, c.ExpectMx, 1e-9);
    EXPECT_NEAR(My, c.ExpectMy, 1e-9);
    // The vector form must hold the same three numbers in the order F, Mx, My, hence the exact
    // comparison.
    const TVector3 vector = Solver.GetOnePlateForceVector(0);
    EXPECT_EQ(vector, (TVector3{F, Mx, My}));
  }
  // A uniform load on a segment symmetric about the centroid: q·L and no moment from the force.
  Results->GetPlateList()->Clear();
  Results->GetAreaList()->Clear();
  AddPlate(ptFiniteElement, 1, 5, 3);
  // The segment from (2, 7) to (8, -1) is 10 m long, from differences of 6 and 8, and its midpoint
  // (5, 3) is the plate's centroid, so the moments of its two halves cancel.
  Loads(0)->GetLinearLoadList()->AddNew(2, 7, 40e3, 0, 0, 8, -1, 40e3, 0, 0);
  double F, Mx, My;
  Solver.GetOnePlateForces(0, F, Mx, My);
  EXPECT_NEAR(F, 40e3 * 10, 1e-6);
  EXPECT_NEAR(Mx, 0, 1e-6);
  EXPECT_NEAR(My, 0, 1e-6);
}

TEST_F(PlateLoadsTest, PlateWithoutAreasAndAveragePressure) {
  // Without areas there is nothing to sum, so the results must be plain zeros, written over the
  // NaN outputs and not spoiled by the NaN centroid.
  AddPlate(ptFlexible, 0, NaN, NaN, NaN);
  double F = NaN, Mx = NaN, My = NaN;
  Solver.GetOnePlateForces(0, F, Mx, My);
  EXPECT_EQ(F, 0);
  EXPECT_EQ(Mx, 0);
  EXPECT_EQ(My, 0);
  EXPECT_TRUE(std::isnan(Solver.GetOnePlateAvgPressure(0)));  // area NaN

  // This is plate 1, but its area has ID 0 because plate 0 added none; hence Loads(0) next to the
  // plate index 1.
  const IPtr<IResultsPlateEditable> plate = AddPlate(ptRigid, 1, 0, 0, 0);
  Loads(0)->GetPointLoadList()->AddNew(0, 0, 100e3, 0, 0);
  EXPECT_TRUE(std::isnan(Solver.GetOnePlateAvgPressure(1)));  // area zero
  // Dividing 100 kN by 1e-13 would still give a finite number, so this checks that a tiny area
  // counts as zero.
  plate->GetPreCalcE()->SetArea(1e-13);
  EXPECT_TRUE(std::isnan(Solver.GetOnePlateAvgPressure(1)));
  // 100e3 N over 40 m² gives 2.5e3 Pa.
  plate->GetPreCalcE()->SetArea(40);
  EXPECT_DOUBLE_EQ(Solver.GetOnePlateAvgPressure(1), 2.5e3);
}

// The resultants of linear loads by a five-point Gauss–Legendre rule along each load (exact for the
// quadratic integrands), in long double.
TEST_F(PlateLoadsTest, RandomLinearLoadsEqualGaussLegendreIntegration) {
  // The nodes lie on [-1, 1] and the weights add up to 2; the loop below maps them to t in [0, 1]
  // and halves the weights, so a constant intensity integrates to intensity times length.
  const long double nodes[5] = {0.0L, -0.5384693101056830910363144L, 0.5384693101056830910363144L,
                                -0.9061798459386639927976269L, 0.9061798459386639927976269L};
  const long double weights[5] = {0.5688888888888888888888889L, 0.4786286704993664680412915L,
                                  0.4786286704993664680412915L, 0.2369268850561890875142640L,
                                  0.2369268850561890875142640L};
  std::mt19937 random(23);
  std::uniform_real_distribution<double> unit(-1, 1);
  // The second origin moves everything to about x = 5e5 and y = 6e6, where moments lose digits
  // unless the arms are taken from the centroid early.
  for (double origin : {0.0, 5e5}) {
    for (int round = 0; round < 20; ++round) {
      SCOPED_TRACE("origin " + std::to_string(origin) + " round " + std::to_string(round));
      Results->GetPlateList()->Clear();
      Results->GetAreaList()->Clear();
      const double xc = origin + 10 * unit(random), yc = 12 * origin + 10 * unit(random);
      // The plate type changes from round to round while the expected sums do not depend on it.
      // The loads alternate between the plate's two areas, so both must be summed.
      AddPlate(TPlateType(round % 3), 2, xc, yc);
      long double F = 0, Mx = 0, My = 0;
      for (int k = 0; k < 6; ++k) {
        // Values 0 to 4 belong to the first end: x, y, force intensity and two moment intensities.
        // Values 5 to 9 repeat them for the second end, so i and i + 5 are interpolated together.
        double v[10];
        v[0] = origin + 20 * unit(random);
        v[1] = 12 * origin + 20 * unit(random);
        v[5] = origin + 20 * unit(random);
        v[6] = 12 * origin + 20 * unit(random);
        for (int i : {2, 7}) v[i] = 100e3 * unit(random);
        for (int i : {3, 4, 8, 9}) v[i] = 20e3 * unit(random);
        Loads(k % 2)->GetLinearLoadList()->AddNew(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]);
        // The cast comes before the subtraction, so the difference of large coordinates is taken
        // in long double.
        const long double length = std::hypot((long double)v[5] - v[0], (long double)v[6] - v[1]);
        for (int g = 0; g < 5; ++g) {
          const long double t = (nodes[g] + 1) / 2, w = weights[g] / 2 * length;
          auto at = [&](int i) { return (1 - t) * v[i] + t * v[i + 5]; };
          F += w * at(2);
          // Intensity and arm both vary linearly along the load, so their product is quadratic.
          // Using the average intensity with the midpoint arm would be wrong for a load that
          // varies along its length.
          Mx += w * (at(3) - at(2) * (at(1) - yc));
          My += w * (at(4) + at(2) * (at(0) - xc));
        }
      }
      double f, mx, my;
      Solver.GetOnePlateForces(0, f, mx, my);
      // The tolerances are 1e-9 of a nominal total: 100e3 N/m on 40 m for six loads, with a
      // further 40 m of arm for the moments. That is about 0.024 N and 0.96 N·m.
      EXPECT_NEAR(f, double(F), 1e-9 * 100e3 * 40 * 6);
      EXPECT_NEAR(mx, double(Mx), 1e-9 * 100e3 * 40 * 40 * 6);
      EXPECT_NEAR(my, double(My), 1e-9 * 100e3 * 40 * 40 * 6);
    }
  }
}

TEST_F(PlateLoadsTest, RigidPlateTakesTheLoadPolygonsOwnGeometry) {
  for (double origin : {0.0, 5e5}) {
    SCOPED_TRACE(origin);
    Results->GetPlateList()->Clear();
    Results->GetAreaList()->Clear();
    const double x0 = origin, y0 = 12 * origin;
    const IPtr<IResultsPlateEditable> plate = AddPlate(ptRigid, 1, x0 + 5, y0 + 4);
    auto areaLoads = Loads(0)->GetAreaLoadList();
    // An L of a 6 x 2 and a 2 x 4 rectangle, and a triangle, given clockwise.
    areaLoads->AddNew(polygonOf({{x0, y0}, {x0 + 6, y0}, {x0 + 6, y0 + 2}, {x0 + 2, y0 + 2}, {x0 + 2, y0 + 6}, {x0, y0 + 6}}),
                      0, 10e3);
    // In this vertex order the signed area is -9, so the solver has to use its magnitude;
    // otherwise the negative pressure would turn into a positive force.
    areaLoads->AddNew(polygonOf({{x0 + 8, y0 + 1}, {x0 + 8, y0 + 7}, {x0 + 11, y0 + 1}}), 0, -4e3);
    // A load on the mesh that a rigid plate does not read.
    Supports<IResultsAreaEditable>(Results->GetArea(0))
        ->SetMesh(core::test::makeMesh({TLPoint::Make(x0, y0), TLPoint::Make(x0 + 1, y0), TLPoint::Make(x0, y0 + 1)},
                                       {TMeshElem::Make(0, 1, 2)}));
    // Index of the mesh's single triangle. Its 1e6 Pa would add 0.5e6 N to the force, so reading
    // this load for the rigid plate could not go unnoticed.
    const int32_t used = 0;
    Loads(0)->GetElemAreaLoadList()->AddNew(&used, 1, 0, 1e6);

    // Areas and centroids relative to the plate's centroid (5, 4): the L as 6 x 2 at (3, 1) and 2 x 4 at (1, 4);
    // the triangle 9 at (9, 3).
    const double F = 10e3 * 20 - 4e3 * 9;
    // With these numbers F = 164e3 N, Mx = -(-360e3 + 36e3) = 324e3 N·m and My = -560e3 - 144e3 =
    // -704e3 N·m.
    const double Mx = -(10e3 * (12 * (1 - 4.0) + 8 * (4 - 4.0)) - 4e3 * 9 * (3 - 4.0));
    const double My = 10e3 * (12 * (3 - 5.0) + 8 * (1 - 5.0)) - 4e3 * 9 * (9 - 5.0);
    double f, mx, my;
    Solver.GetOnePlateForces(0, f, mx, my);
    // At site coordinates the static moments are about 1e8 m³: their last digits weigh about 1e-4 N·m.
    const double tolerance = origin == 0 ? 1e-6 : 2e-3;
    EXPECT_NEAR(f, F, 1e-6);
    EXPECT_NEAR(mx, Mx, tolerance);
    EXPECT_NEAR(my, My, tolerance);
    // Any other type reads the mesh load: 1e6 Pa on a right triangle of 0.5 m² at (1/3, 1/3).
    plate->SetPlateType(ptFlexible);
    Solver.GetOnePlateForces(0, f, mx, my);
    EXPECT_NEAR(f, 0.5e6, 1e-6);
    EXPECT_NEAR(mx, -0.5e6 * (1 / 3.0 - 4), 1e-6 + 50 * tolerance);
    EXPECT_NEAR(my, 0.5e6 * (1 / 3.0 - 5), 1e-6 + 50 * tolerance);
  }
}

TEST_F(PlateLoadsTest, FlexiblePlateSumsTheElementsUnderTheLoad) {
  Settings->GetPlate()->SetIsOneTypeForAll(false);
  Settings->GetMesh()->SetMeshMethod(mmSideSize);
  Settings->GetMesh()->SetSideSize(0.7);
  Settings->GetMesh()->SetIsIgnoreSmallPolygons(false);
  for (double origin : {0.0, 5e5}) {
    SCOPED_TRACE(origin);
    const double x0 = origin, y0 = 12 * origin;
    // The model is emptied as well as the results, otherwise the plate and load of the first
    // origin would be meshed again in the second pass.
    Model->GetPlates()->Clear();
    Model->GetLoads()->GetAreaLoads()->Clear();
    Results->Clear(true);
    IPtr<IPlate> modelPlate = Model->GetPlates()->AddNew();
    modelPlate->SetPlateType(ptFlexible);
    const IPtr<IKVPolygon> outline = modelPlate->GetPolygons()->AddNew();
    for (auto [x, y] : Outline{{x0, y0}, {x0 + 10, y0}, {x0 + 10, y0 + 8}, {x0, y0 + 8}}) outline->GetPoints()->AddNew(x, y);
    const Outline load = {{x0 + 2, y0 + 1}, {x0 + 6.5, y0 + 1}, {x0 + 6.5, y0 + 4.5}, {x0 + 2, y0 + 4.5}};
    Model->GetLoads()->GetAreaLoads()->AddNew(polygonOf(load), 0, 20e3);
    const IPtr<IPlateData> plateData = Make<TPlateData>(Model->GetPlates(), Settings->GetPlate());
    // Area 0 and its mesh come from these two steps, geometry first; the test adds neither by
    // hand, so a failure has to stop it here.
    ASSERT_TRUE(Make<TSolverGeometry>(Model, Settings, plateData)->FillGeometry(Results));
    ASSERT_TRUE(Make<TSolverMesh>(Model, Results, Settings, Settings->GetMesh())->FillMesh(Results));

    // AddPlate is not used because it would append a new area without a mesh; this plate must
    // refer to the meshed area 0.
    const IPtr<IResultsPlateEditable> plate = Supports<IResultsPlateEditable>(Results->GetPlateList()->AddNew());
    plate->SetPlateType(ptFlexible);
    plate->GetPreCalcE()->SetXc(x0 + 5);
    plate->GetPreCalcE()->SetYc(y0 + 4);
    plate->GetPreCalcE()->SetAreaIDCount(1);
    plate->GetPreCalcE()->SetAreaID(0, 0);
    // The elements under the load, by their centroids.
    const IPtr<IResultsMesh> mesh = Results->GetArea(0)->GetMesh();
    std::vector<int32_t> used;
    for (int32_t e = 0; e < mesh->GetElemCount(); ++e) {
      const TMeshElem t = mesh->GetElem(e);
      const double cx = (mesh->GetPoint(t.Point1Index).X + mesh->GetPoint(t.Point2Index).X + mesh->GetPoint(t.Point3Index).X) / 3 - x0;
      const double cy = (mesh->GetPoint(t.Point1Index).Y + mesh->GetPoint(t.Point2Index).Y + mesh->GetPoint(t.Point3Index).Y) / 3 - y0;
      // An element is taken or left out whole, so the selection covers exactly the load's 15.75 m²
      // only if element edges follow the load's outline. The tight force tolerance below depends
      // on that.
      if (cx > 2 && cx < 6.5 && cy > 1 && cy < 4.5) used.push_back(e);
    }
    // Guards against an empty or very small selection, with which the sum over elements would
    // prove little.
    ASSERT_GT(used.size(), 20u);
    Loads(0)->GetElemAreaLoadList()->AddNew(used.data(), int32_t(used.size()), 0, 20e3);

    // The load's centroid is (4.25, 2.75), so with F = 315e3 N the arms of -0.75 m and -1.25 m
    // give My = -236250 N·m and Mx = 393750 N·m.
    const double A = 4.5 * 3.5, F = 20e3 * A, Mx = -20e3 * A * (2.75 - 4), My = 20e3 * A * (4.25 - 5);
    double f, mx, my;
    Solver.GetOnePlateForces(0, f, mx, my);
    EXPECT_NEAR(f, F, 1e-9 * F);
    EXPECT_NEAR(mx, Mx, 1e-7 * F);
    EXPECT_NEAR(my, My, 1e-7 * F);
    // The same load as a rigid plate sees it.
    plate->SetPlateType(ptRigid);
    // The element load stays in place, so both lists now hold the same load. A rigid plate must
    // read just the polygon one; counting both would double the force.
    Loads(0)->GetAreaLoadList()->AddNew(polygonOf(load), 0, 20e3);
    double rf, rmx, rmy;
    Solver.GetOnePlateForces(0, rf, rmx, rmy);
    EXPECT_NEAR(rf, f, 1e-9 * F);
    EXPECT_NEAR(rmx, mx, 1e-7 * F);
    EXPECT_NEAR(rmy, my, 1e-7 * F);
  }
}

}  // namespace
