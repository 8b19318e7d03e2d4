// Boundary conditions onto the mesh: the nodes of the named side get the line's values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <numbers>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Common.Geometry.Classes.Polygon.h"
#include "ResultsTestUtils.h"
#include "RuvoltCore.CalculatedData.PlateData.h"
#include "RuvoltCore.Results.h"
#include "RuvoltCore.Settings.h"
#include "RuvoltCore.Solver.BoundaryConditions.h"
#include "RuvoltCore.Solver.Geometry.h"
#include "RuvoltCore.Solver.Mesh.h"
#include "RuvoltCore.SourceData.Model.h"

using namespace common;
using namespace core;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The text a call fails with; "no exception" when it does not.
std::string messageOf(const std::function<void()>& Call) {
  try {
    Call();
  } catch (const common::Exception& e) {
    return e.what();
  }
  return "no exception";
}

struct BCTest : ::testing::Test {
  IPtr<INotifier> Notifier = Make<TNotifier>();
  IPtr<ISettings> Settings = Make<TSettings>(Notifier);
  IPtr<IModel> Model = Make<TModel>(Notifier, Settings);
  IPtr<IPlateData> PlateData = Make<TPlateData>(Model->GetPlates(), Settings->GetPlate());
  IPtr<TResults> Results = Make<TResults>();
  IPtr<ISolverBoundaryConditions> Solver = Make<TSolverBoundaryConditions>(Settings);

  BCTest() {
    Settings->GetMesh()->SetMeshMethod(mmSideSize);
    Settings->GetMesh()->SetSideSize(1.2);  // a side of 3 m in three pieces
    Settings->GetMesh()->SetIsIgnoreSmallPolygons(false);
    Settings->GetPlate()->SetIsOneTypeForAll(false);
  }
  void AddPlate(double X1, double Y1, double X2, double Y2) {
    IPtr<IPlate> plate = Model->GetPlates()->AddNew();
    plate->SetPlateType(ptFiniteElement);
    IPtr<IKVPolygon> polygon = plate->GetPolygons()->AddNew();
    for (auto [x, y] : std::vector<std::pair<double, double>>{{X1, Y1}, {X2, Y1}, {X2, Y2}, {X1, Y2}})
      polygon->GetPoints()->AddNew(x, y);
  }
  IPtr<IBoundaryConditionLine> AddLine(int32_t Plate, int32_t Polygon, int32_t P1, int32_t P2, double UZ, double FiX,
                                       double FiY) {
    IPtr<IBoundaryConditionLine> line = Model->GetBoundaryConditions()->GetLines()->AddNew(Plate, Polygon, P1, P2);
    line->SetValue(bctUZ, UZ);
    line->SetValue(bctFiX, FiX);
    line->SetValue(bctFiY, FiY);
    return line;
  }
  // The stages before: geometry, meshing and one result plate per model plate with the area the geometry gave it.
  void Prepare() {
    ASSERT_TRUE(Make<TSolverGeometry>(Model, Settings, PlateData)->FillGeometry(Results));
    ASSERT_TRUE(Make<TSolverMesh>(Model, Results, Settings, Settings->GetMesh())->FillMesh(Results));
    for (int32_t q = 0; q < Model->GetPlates()->GetCount(); ++q) {
      const IPtr<IResultsPlateEditable> plate = Supports<IResultsPlateEditable>(Results->GetPlateList()->AddNew());
      plate->GetPreCalcE()->SetAreaIDCount(0);
      for (int32_t a = 0; a < Results->GetAreaCount(); ++a)
        if (Results->GetArea(a)->GetGeometry()->GetPlateIndex() == q) {
          plate->GetPreCalcE()->SetAreaIDCount(1);
          plate->GetPreCalcE()->SetAreaID(0, a);
          break;
        }
    }
    Results->AddElement(reGeometry);
    Results->AddElement(reMesh);
  }
  IPtr<IResultsAreaBoundaryConditions> Constraints(int32_t Area) {
    return Results->GetArea(Area)->GetBoundaryConditions();
  }
  // (node, kind) -> value of every record.
  std::map<std::pair<int32_t, int32_t>, double> Records(int32_t Area) {
    std::map<std::pair<int32_t, int32_t>, double> result;
    const IPtr<IResultsAreaBoundaryConditions> bc = Constraints(Area);
    for (int32_t k = 0; k < bc->GetCount(); ++k) {
      const auto key = std::make_pair(bc->GetNodeIndex(k), int32_t(bc->GetBCType(k)));
      EXPECT_EQ(result.count(key), 0u) << "node " << key.first << " kind " << key.second << " twice";
      result[key] = bc->GetValue(k);
    }
    return result;
  }
  // The mesh nodes of the area on the segment A-B, by a predicate of the test's own.
  std::set<int32_t> NodesOnSegment(int32_t Area, double AX, double AY, double BX, double BY) {
    std::set<int32_t> result;
    const IPtr<IResultsMesh> mesh = Results->GetArea(Area)->GetMesh();
    for (int32_t i = 0; i < mesh->GetPointCount(); ++i) {
      const long double px = (long double)mesh->GetPoint(i).X - AX, py = (long double)mesh->GetPoint(i).Y - AY;
      const long double dx = (long double)BX - AX, dy = (long double)BY - AY;
      const long double t = (px * dx + py * dy) / (dx * dx + dy * dy);
      const long double cross = px * dy - py * dx;
      if (std::fabs((double)cross) < 1e-9 && t > -1e-12 && t < 1 + 1e-12) result.insert(i);
    }
    return result;
  }
};

TEST_F(BCTest, SideCutIntoThreePiecesConstrainsItsFourNodesInEitherVertexOrder) {
  for (double origin : {0.0, 5e5}) {
    for (bool isReversed : {false, true}) {
      SCOPED_TRACE("origin " + std::to_string(origin) + (isReversed ? " reversed" : ""));
      Model->GetPlates()->Clear();
      Model->GetBoundaryConditions()->GetLines()->Clear();
      Results->Clear(true);
      AddPlate(origin, 12 * origin, origin + 3, 12 * origin + 3);
      // The side from vertex 1 (right bottom) to vertex 2 (right top); FiX left free.
      AddLine(0, 0, isReversed ? 2 : 1, isReversed ? 1 : 2, -0.01, NaN, 0.002);
      Prepare();
      ASSERT_TRUE(Solver->FillBoundaryConditions(Model, Results));
      const std::set<int32_t> nodes = NodesOnSegment(0, origin + 3, 12 * origin, origin + 3, 12 * origin + 3);
      ASSERT_EQ(nodes.size(), 4u);
      std::map<std::pair<int32_t, int32_t>, double> expected;
      for (int32_t node : nodes) {
        expected[{node, bctUZ}] = -0.01;
        expected[{node, bctFiY}] = 0.002;
      }
      EXPECT_EQ(Records(0), expected);
    }
  }
}

TEST_F(BCTest, SharedCornerTakesTheLaterLineAndAnAllNaNLineAddsNothing) {
  AddPlate(0, 0, 3, 3);
  AddLine(0, 0, 0, 1, -0.01, 0.001, NaN);  // bottom side
  AddLine(0, 0, 1, 2, -0.02, NaN, 0.003);  // right side, sharing the corner (3, 0)
  AddLine(0, 0, 2, 3, NaN, NaN, NaN);      // top side: nothing
  AddLine(-1, 7, 40, 41, 1, 1, 1);         // unattached: skipped whatever it names
  Prepare();
  ASSERT_TRUE(Solver->FillBoundaryConditions(Model, Results));
  const auto records = Records(0);
  const std::set<int32_t> bottom = NodesOnSegment(0, 0, 0, 3, 0), right = NodesOnSegment(0, 3, 0, 3, 3);
  std::set<int32_t> corner;
  std::set_intersection(bottom.begin(), bottom.end(), right.begin(), right.end(), std::inserter(corner, corner.end()));
  ASSERT_EQ(corner.size(), 1u);
  const int32_t c = *corner.begin();
  EXPECT_EQ(Results->GetArea(0)->GetMesh()->GetPoint(c).X, 3);
  EXPECT_EQ(Results->GetArea(0)->GetMesh()->GetPoint(c).Y, 0);
  EXPECT_EQ(records.at({c, bctUZ}), -0.02);
  EXPECT_EQ(records.at({c, bctFiX}), 0.001);
  EXPECT_EQ(records.at({c, bctFiY}), 0.003);
  // Four nodes on each side, the corner once: 4 x 2 + 4 x 2 - 1 records.
  EXPECT_EQ(records.size(), 15u);
  for (const auto& [key, value] : records) {
    const bool onBottom = bottom.count(key.first) > 0, onRight = right.count(key.first) > 0;
    EXPECT_TRUE(onBottom || onRight) << "node " << key.first;
    if (key.first == c) continue;
    const double expected = onRight ? (key.second == bctUZ ? -0.02 : 0.003) : (key.second == bctUZ ? -0.01 : 0.001);
    EXPECT_EQ(value, expected) << "node " << key.first << " kind " << key.second;
  }
}

// An area load divides a flexible plate: the area's polygons are pieces of the plate, numbered by the overlay,
// and the line's indices name the plate's own side, not a piece's.
TEST_F(BCTest, LineOnADividedPlateConstrainsThePlatesOwnSide) {
  for (double origin : {0.0, 5e5}) {
    SCOPED_TRACE(origin);
    const double x0 = origin, y0 = 12 * origin;
    Model->GetPlates()->Clear();
    Model->GetLoads()->GetAreaLoads()->Clear();
    Model->GetBoundaryConditions()->GetLines()->Clear();
    Results->Clear(true);
    AddPlate(x0, y0, x0 + 10, y0 + 10);
    Model->GetPlates()->GetItem(0)->SetPlateType(ptFlexible);
    IPtr<IKVPolygon> load = Make<TKVPolygon>();
    for (auto [x, y] : std::vector<std::pair<double, double>>{{2, 2}, {6, 2}, {6, 6}, {2, 6}})
      load->GetPoints()->AddNew(x0 + x, y0 + y);
    Model->GetLoads()->GetAreaLoads()->AddNew(load, 0, 1e3);
    AddLine(0, 0, 1, 2, -0.01, NaN, NaN);   // the right side
    AddLine(0, 0, 3, 2, NaN, 0.002, NaN);   // the top side, given backwards
    Prepare();
    ASSERT_GT(Results->GetArea(0)->GetGeometry()->GetPolygonCount(), 1);
    ASSERT_TRUE(Solver->FillBoundaryConditions(Model, Results));
    std::map<std::pair<int32_t, int32_t>, double> expected;
    for (int32_t node : NodesOnSegment(0, x0 + 10, y0, x0 + 10, y0 + 10)) expected[{node, bctUZ}] = -0.01;
    for (int32_t node : NodesOnSegment(0, x0, y0 + 10, x0 + 10, y0 + 10)) expected[{node, bctFiX}] = 0.002;
    EXPECT_EQ(expected.size(), 2 * 10u);  // ten nodes on each side, the pieces cut apart
    EXPECT_EQ(Records(0), expected);
  }
}

// A plate turned 30° at the site, divided by a load, with the overlay's tolerance 0 and 1 mm: the nodes of its
// side lie on it only up to the rounding of the site's coordinates, and every one of them gets the condition.
TEST_F(BCTest, LineOnATurnedPlateAtTheSiteConstrainsEveryNodeOfItsSide) {
  const long double c = std::cos(std::numbers::pi_v<long double> / 6), s = std::sin(std::numbers::pi_v<long double> / 6);
  const long double x0 = 512345.678, y0 = 6012345.912;
  const auto at = [&](double X, double Y) { return std::pair<double, double>{double(x0 + c * X - s * Y), double(y0 + s * X + c * Y)}; };
  for (const double eps : {0.0, 1e-3}) {
    SCOPED_TRACE(eps);
    Settings->GetCalc()->SetCrossPolygonsEps(eps);
    Model->GetPlates()->Clear();
    Model->GetLoads()->GetAreaLoads()->Clear();
    Model->GetBoundaryConditions()->GetLines()->Clear();
    Results->Clear(true);
    IPtr<IPlate> plate = Model->GetPlates()->AddNew();
    plate->SetPlateType(ptFiniteElement);
    IPtr<IKVPolygon> outline = plate->GetPolygons()->AddNew();
    for (auto [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {10, 0}, {10, 10}, {0, 10}}) {
      const auto p = at(x, y);
      outline->GetPoints()->AddNew(p.first, p.second);
    }
    IPtr<IKVPolygon> load = Make<TKVPolygon>();
    for (auto [x, y] : std::vector<std::pair<double, double>>{{2, 2}, {6, 2}, {6, 6}, {2, 6}}) {
      const auto p = at(x, y);
      load->GetPoints()->AddNew(p.first, p.second);
    }
    Model->GetLoads()->GetAreaLoads()->AddNew(load, 0, 1e3);
    AddLine(0, 0, 1, 2, -0.01, NaN, NaN);  // the right side
    Prepare();
    ASSERT_TRUE(Solver->FillBoundaryConditions(Model, Results));
    // The nodes within a micrometre of the side, by a test of our own in extended precision.
    const auto a = at(10, 0), b = at(10, 10);
    const IPtr<IResultsMesh> mesh = Results->GetArea(0)->GetMesh();
    std::map<std::pair<int32_t, int32_t>, double> expected;
    for (int32_t i = 0; i < mesh->GetPointCount(); ++i) {
      const long double px = (long double)mesh->GetPoint(i).X - a.first, py = (long double)mesh->GetPoint(i).Y - a.second;
      const long double dx = (long double)b.first - a.first, dy = (long double)b.second - a.second;
      const long double length = std::hypot(dx, dy), along = (px * dx + py * dy) / length;
      if (std::fabs(px * dy - py * dx) / length < 1e-6L && along > -1e-6L && along < length + 1e-6L)
        expected[{i, bctUZ}] = -0.01;
    }
    EXPECT_GE(expected.size(), 9u);
    EXPECT_EQ(Records(0), expected);
  }
}

// A line that cannot be applied stops the run with a text that names the line, the plate and why.
TEST_F(BCTest, FailuresAndTheirTexts) {
  AddPlate(0, 0, 3, 3);
  AddPlate(10, 0, 13, 3);
  AddLine(0, 0, 0, 1, -0.01, NaN, NaN);
  AddLine(1, 0, 0, 2, -0.01, NaN, NaN);  // a diagonal: no such side
  Prepare();
  EXPECT_EQ(messageOf([&] { Solver->FillBoundaryConditions(Model, Results); }),
            "Граничное условие 2 задано на плите 2, а у неё нет стороны между точками 1 и 3 контура 1. Исправьте "
            "граничное условие.");
  EXPECT_EQ(Constraints(0)->GetCount(), 4);  // the line before the failing one stays applied
}

// A plate inside another, listed after it, is calculated as a part of it: the sides of its outline have no nodes
// of their own. The line names the plate that holds it, as the run's note on the covered plate does.
TEST_F(BCTest, ALineOnACoveredPlateSaysThePlateIsCovered) {
  for (double origin : {0.0, 5e5}) {
    SCOPED_TRACE(origin);
    Model->GetPlates()->Clear();
    Model->GetBoundaryConditions()->GetLines()->Clear();
    Results->Clear(true);
    AddPlate(origin, 0, origin + 3, 3);
    AddPlate(origin + 1.5, 0, origin + 13, 3);
    AddPlate(origin + 2, 1, origin + 5, 2);
    AddLine(2, 0, 1, 2, -0.01, NaN, NaN);
    Prepare();
    EXPECT_EQ(messageOf([&] { Solver->FillBoundaryConditions(Model, Results); }),
              "Граничное условие 1 задано на плите 3, а эта плита лежит внутри плиты 2 и рассчитана в её составе: "
              "своих узлов у её сторон нет. Удалите граничное условие или задайте плиту вне других плит.");
  }
}

TEST_F(BCTest, NothingIsDoneWithoutTheGeometryOrTheMesh) {
  AddPlate(0, 0, 3, 3);
  AddLine(0, 0, 0, 1, -0.01, NaN, NaN);
  Prepare();
  for (TResultsElement missing : {reGeometry, reMesh}) {
    Results->Clear(false);  // drops the stage marks and the plates; the areas become nil
    Results->AddElement(missing == reGeometry ? reMesh : reGeometry);
    EXPECT_FALSE(Solver->FillBoundaryConditions(Model, Results)) << int(missing);
  }
}

TEST_F(BCTest, BoundaryConditionsSwitchedOffApplyNothingAndSucceed) {
  Settings->GetPlate()->SetIsBCEnabled(false);
  AddPlate(0, 0, 3, 3);
  AddLine(0, 0, 0, 1, -0.01, 0, 0);
  Prepare();
  EXPECT_EQ(Results->GetArea(0)->GetMesh()->GetSideCount(), 0);
  EXPECT_TRUE(Solver->FillBoundaryConditions(Model, Results));
  EXPECT_EQ(Constraints(0)->GetCount(), 0);
}

}  // namespace
