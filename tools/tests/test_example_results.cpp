// The example projects calculated inside the test process, opened the way the program opens them: the results
// text of every example is the same (its SHA-256 the same) with 1, 2, 4 and 8 worker threads, and the flexible
// plate on one soil settles by the layerwise summation over the closed-form stress under a loaded rectangle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "ExampleProjects.h"
#include "RuvoltCore.Project.h"
#include "RuvoltCore.Results.Dump.h"
#include "Sha256.h"

namespace {

using common::IPtr;
using common::Supports;

const std::string ExamplesDir = RV_EXAMPLES_DIR;

// Moves every object of the model by (DX, DY): boreholes, plates, loads and jet fields.
void moveModel(const IPtr<core::IModel>& Model, double DX, double DY) {
  const auto movePoint = [&](const IPtr<common::IKVPoint>& P) { P->SetData(P->GetX() + DX, P->GetY() + DY); };
  const auto movePoints = [&](const IPtr<common::IKVPointList>& List) {
    for (int32_t i = 0; i < List->GetCount(); ++i) movePoint(List->GetItem(i));
  };
  const auto boreholes = Model->GetGeology()->GetBoreholes();
  for (int32_t i = 0; i < boreholes->GetCount(); ++i) {
    const auto position = boreholes->GetItem(i)->GetPosition();
    position->SetX(position->GetX() + DX);
    position->SetY(position->GetY() + DY);
  }
  for (int32_t i = 0; i < Model->GetPlates()->GetCount(); ++i) Model->GetPlates()->GetItem(i)->Translate(DX, DY);
  const auto loads = Model->GetLoads();
  for (int32_t i = 0; i < loads->GetPointLoads()->GetCount(); ++i) movePoint(loads->GetPointLoads()->GetItem(i)->GetPoint());
  for (int32_t i = 0; i < loads->GetLinearLoads()->GetCount(); ++i) {
    const auto load = loads->GetLinearLoads()->GetItem(i);
    movePoint(load->GetLoadNode1()->GetPoint());
    movePoint(load->GetLoadNode2()->GetPoint());
  }
  for (int32_t i = 0; i < loads->GetAreaLoads()->GetCount(); ++i)
    movePoints(loads->GetAreaLoads()->GetItem(i)->GetPolygon()->GetPoints());
  for (int32_t i = 0; i < Model->GetJetFields()->GetCount(); ++i) {
    const auto field = Model->GetJetFields()->GetItem(i);
    if (const auto irregular = Supports<core::IJetFieldIrregular>(field))
      movePoints(irregular->GetPilePointList());
    else
      movePoints(field->GetField()->GetPoints());
  }
  ASSERT_EQ(Model->GetBoundaryConditions()->GetLines()->GetCount(), 0) << "lines of boundary conditions not moved";
}

// An example opened through the project file library, moved by (DX, DY) and calculated with the given worker
// count (the program's order: the check, then the driver); fails the test unless the results are valid.
IPtr<core::IRuvoltProjectExt> calculatedExample(const std::string& FileName, int32_t Workers, double DX = 0,
                                                double DY = 0) {
  const IPtr<core::IRuvoltProjectExt> project = common::Make<core::TProject>();
  project->SetWorkerCount(Workers);
  EXPECT_TRUE(project->OpenFromFile(ExamplesDir + "/" + FileName)) << FileName;
  if (DX != 0 || DY != 0) moveModel(project->GetModel(), DX, DY);
  const IPtr<common::IExecutorController> executor = project->GetSolverExecutor();
  const IPtr<core::ISolver> solver = Supports<core::ISolver>(executor);
  solver->Check();
  executor->Execute();
  project->SetWorkerCount(0);
  EXPECT_EQ(solver->GetErrorText(), "") << FileName;
  EXPECT_TRUE(project->GetResults()->GetIsValid()) << FileName;
  EXPECT_EQ(project->GetResults()->GetCalcResult(), core::crValid) << FileName;
  return project;
}

std::vector<std::string> exampleNames() {
  std::vector<std::string> names;
  for (const auto& example : examples::ExampleFiles()) names.push_back(example.FileName);
  return names;
}

struct EveryExample : ::testing::TestWithParam<std::string> {};

TEST_P(EveryExample, HasTheSameResultsWithOneTwoFourAndEightThreads) {
  const int32_t workers[] = {1, 2, 4, 8};
  std::string first, firstSha;
  for (const int32_t count : workers) {
    const std::string dump = core::DumpResults(calculatedExample(GetParam(), count)->GetResults());
    const std::string sha = bench::Sha256Hex(dump);
    if (count == 1) {
      first = dump;
      firstSha = sha;
      continue;
    }
    EXPECT_EQ(sha, firstSha) << count << " threads: " << core::FirstDumpDifference(first, dump);
  }
}

// The example at its own place and moved by (+5·10^5, +6·10^6) and (−3·10^6, +7.5·10^6): the same meshes (node
// positions equal once moved back, within 1e-6 m) and the same settlements (within 1e-6 of the largest).
TEST_P(EveryExample, GivesTheSameMeshAndSettlementsWhenTheModelMoves) {
  const IPtr<core::IResults> home = calculatedExample(GetParam(), 2)->GetResults();
  for (const auto& [dx, dy] : {std::pair{5e5, 6e6}, std::pair{-3e6, 7.5e6}}) {
    SCOPED_TRACE("moved by " + std::to_string(dx) + ", " + std::to_string(dy));
    const IPtr<core::IResults> moved = calculatedExample(GetParam(), 2, dx, dy)->GetResults();
    ASSERT_EQ(moved->GetAreaCount(), home->GetAreaCount());
    for (int32_t a = 0; a < home->GetAreaCount(); ++a) {
      const IPtr<core::IResultsMesh> m0 = home->GetArea(a)->GetMesh(), m1 = moved->GetArea(a)->GetMesh();
      ASSERT_EQ(m1->GetPointCount(), m0->GetPointCount()) << "area " << a;
      ASSERT_EQ(m1->GetElemCount(), m0->GetElemCount()) << "area " << a;
      int32_t shifted = 0;
      for (int32_t i = 0; i < m0->GetPointCount(); ++i) {
        const common::TLPoint p0 = m0->GetPoint(i), p1 = m1->GetPoint(i);
        shifted += std::hypot(p1.X - dx - p0.X, p1.Y - dy - p0.Y) > 1e-6;
      }
      EXPECT_EQ(shifted, 0) << "area " << a << ": nodes that moved otherwise than the model";
      const IPtr<core::IResultsAreaData> d0 = home->GetArea(a)->GetData(), d1 = moved->GetArea(a)->GetData();
      if (!d0 || !d1 || d0->GetNodeCount() == 0) continue;
      ASSERT_EQ(d1->GetNodeCount(), d0->GetNodeCount()) << "area " << a;
      double largest = 0, worst = 0;
      for (int32_t i = 0; i < d0->GetNodeCount(); ++i) largest = std::max(largest, std::fabs(d0->GetSp(i)));
      for (int32_t i = 0; i < d0->GetNodeCount(); ++i) worst = std::max(worst, std::fabs(d1->GetSp(i) - d0->GetSp(i)));
      EXPECT_LE(worst, 1e-6 * largest) << "area " << a << ": settlements differ by " << worst << " of " << largest;
    }
  }
}

// Statics of every plate: the contact pressure integrated over its mesh, and the pile reactions, equal the
// resultant of its loads. The flexible plate balances to rounding; the nodal pressures of a rigid or
// finite-element plate balance only up to the mesh's discretisation (see ContactPressure below), about 0.25 % on
// these meshes. A lost load shows up in the run itself: its load vector must total the resultant within 1e-9.
TEST_P(EveryExample, ContactPressuresCarryTheLoads) {
  const IPtr<core::IResults> results = calculatedExample(GetParam(), 2)->GetResults();
  for (int32_t a = 0; a < results->GetAreaCount(); ++a) {
    const IPtr<core::IResultsArea> area = results->GetArea(a);
    if (area->GetGeometry()->GetPlateIndex() < 0) continue;
    const IPtr<core::IResultsMesh> mesh = area->GetMesh();
    const IPtr<core::IResultsAreaData> data = area->GetData();
    ASSERT_TRUE(data);
    double carried = 0;
    for (int32_t e = 0; e < mesh->GetElemCount(); ++e) {
      const core::TMeshElem m = mesh->GetElem(e);
      const common::TLPoint p1 = mesh->GetPoint(m.Point1Index), p2 = mesh->GetPoint(m.Point2Index),
                            p3 = mesh->GetPoint(m.Point3Index);
      const double area2 = std::fabs((p2.X - p1.X) * (p3.Y - p1.Y) - (p2.Y - p1.Y) * (p3.X - p1.X));
      carried += area2 / 2 * (data->GetP(m.Point1Index) + data->GetP(m.Point2Index) + data->GetP(m.Point3Index)) / 3;
    }
    const IPtr<core::IResultsPlate> plate = results->GetPlate(area->GetGeometry()->GetPlateIndex());
    double piles = 0;
    for (int32_t k = 0; plate->GetPiles() && k < plate->GetPiles()->GetCount(); ++k) {
      const IPtr<core::IResultsPile> pile = plate->GetPiles()->GetItem(k);
      if (pile->GetAreaID() != a) continue;
      for (int32_t i = 0; i < pile->GetPileCount(); ++i) piles += pile->GetK(i) * data->GetSp(pile->GetNodeID(i));
    }
    carried += piles;
    const double load = plate->GetPreCalc()->GetFz0();
    RecordProperty("area" + std::to_string(a), std::to_string(carried) + " of " + std::to_string(load));
    const bool isFlexible = plate->GetPlateType() == core::ptFlexible;
    EXPECT_NEAR(carried, load, (isFlexible ? 1e-9 : 3e-3) * std::fabs(load)) << "area " << a << ": piles carry " << piles;
  }
}

INSTANTIATE_TEST_SUITE_P(Examples, EveryExample, ::testing::ValuesIn(exampleNames()),
                         [](const auto& Info) {
                           std::string name = Info.param.substr(0, Info.param.find('.'));
                           std::replace(name.begin(), name.end(), '_', 'X');
                           return name;
                         });

// The vertical stress at depth Z under the corner of a rectangle L × B loaded by P (Holl's closed form of
// Boussinesq's solution); P/4 at the surface, 0 for a rectangle without area.
double cornerStress(double P, double L, double B, double Z) {
  if (L <= 0 || B <= 0) return 0;
  if (Z <= 0) return P / 4;
  const double r1 = L * L + Z * Z, r2 = B * B + Z * Z, r3 = std::sqrt(L * L + B * B + Z * Z);
  return P / (2 * std::numbers::pi) * (L * B * Z / r3 * (1 / r1 + 1 / r2) + std::atan(L * B / (Z * r3)));
}

// Under the point (X, Y) of the loaded rectangle [0, W] × [0, D]: the four rectangles that meet at the point.
double rectangleStress(double P, double W, double D, double X, double Y, double Z) {
  return cornerStress(P, X, Y, Z) + cornerStress(P, W - X, Y, Z) + cornerStress(P, X, D - Y, Z) +
         cornerStress(P, W - X, D - Y, Z);
}

struct TSummation {
  double Hc = 0, S = 0;
};

// The settlement by layerwise summation of a plate at the ground surface on one soil without water: the rows
// every Dh from the base; the stress linear from its surface value down to the first 2·Dh step at which it has
// stopped growing and never above the surface value; the compressible depth where Szp = 0.5·γz, not above the
// minimum b/2, with the row at the interpolated crossing; each layer settles by 0.8·p·t/E with p the mean of its
// two rows.
TSummation layerwiseSummation(const std::function<double(double)>& Stress, double Gamma, double E, double Hmin) {
  constexpr double Dh = 0.2, Beta = 0.8, K = 0.5;
  const double s1 = Stress(0);
  double h2 = 0, s2 = 0;
  for (double z = 0, s = 0, previous = 0;;) {
    z += 2 * Dh;
    previous = s;
    s = std::min(Stress(z), s1);
    if (!(s > previous)) {
      h2 = z;
      s2 = s;
      break;
    }
  }
  const auto szp = [&](double Z) { return Z < h2 ? s1 + (s2 - s1) / h2 * Z : std::min(Stress(Z), s1); };
  std::vector<double> depths{0}, pressures{szp(0)};
  for (int32_t i = 1;; ++i) {
    const double z = i * Dh;
    const double cv = szp(z) - K * Gamma * z;
    depths.push_back(z);
    pressures.push_back(szp(z));
    if (z + Dh > Hmin + 1e-9 && cv <= 0) break;
  }
  TSummation result;
  const size_t n = depths.size();
  const double c1 = pressures[n - 2] - K * Gamma * depths[n - 2], c2 = pressures[n - 1] - K * Gamma * depths[n - 1];
  result.Hc = std::max(Hmin, depths[n - 1] > Hmin + 1e-9 ? depths[n - 2] - c1 * Dh / (c2 - c1) : depths[n - 1]);
  if (result.Hc < depths[n - 1]) {
    depths[n - 1] = result.Hc;
    pressures[n - 1] = szp(result.Hc);
  }
  for (size_t i = 1; i < n; ++i)
    result.S += Beta * (pressures[i - 1] + pressures[i]) / 2 * (depths[i] - depths[i - 1]) / E;
  return result;
}

TEST(ExampleResults, FlexiblePlateSettlesByTheSummationOverTheClosedFormStress) {
  using namespace examples;
  const auto project = calculatedExample("flexible.rvpx", 2);
  const IPtr<core::IResults> results = project->GetResults();
  ASSERT_GE(results->GetAreaCount(), 1);
  IPtr<core::IResultsArea> area;
  for (int32_t a = 0; a < results->GetAreaCount(); ++a)
    if (results->GetArea(a)->GetGeometry()->GetPlateIndex() == 0) area = results->GetArea(a);
  ASSERT_TRUE(area);
  const IPtr<core::IResultsMesh> mesh = area->GetMesh();
  const IPtr<core::IResultsAreaData> data = area->GetData();
  double minX = INFINITY, minY = INFINITY;
  for (int32_t j = 0; j < mesh->GetPointCount(); ++j) {
    minX = std::min(minX, double(mesh->GetPoint(j).X));
    minY = std::min(minY, double(mesh->GetPoint(j).Y));
  }
  // The plate is 12 × 8 m (b = 8 m, so the minimum compressible thickness is 4 m) at the ground surface.
  const double hmin = std::min(FlexibleWidth, FlexibleDepth) / 2;
  struct TPoint {
    const char* Name;
    double X, Y;
  };
  const TPoint points[] = {{"centre", FlexibleWidth / 2, FlexibleDepth / 2}, {"corner", 0, 0}};
  for (const auto& point : points) {
    // The mesh node nearest to the point; the closed form is taken where that node stands.
    int32_t node = 0;
    double x = 0, y = 0, distance = INFINITY;
    for (int32_t j = 0; j < mesh->GetPointCount(); ++j) {
      const double jx = double(mesh->GetPoint(j).X) - minX, jy = double(mesh->GetPoint(j).Y) - minY;
      if (std::hypot(jx - point.X, jy - point.Y) < distance) {
        distance = std::hypot(jx - point.X, jy - point.Y);
        node = j;
        x = jx;
        y = jy;
      }
    }
    ASSERT_LT(distance, 0.5) << point.Name;
    const TSummation expected = layerwiseSummation(
        [&](double Z) { return rectangleStress(FlexiblePressure, FlexibleWidth, FlexibleDepth, x, y, Z); },
        FlexibleSoilG, FlexibleSoilE, hmin);
    const auto soilNode = Supports<core::IResultsSoilNodeLayerwiseSummation>(area->GetSoil()->GetSoilNode(node));
    ASSERT_TRUE(soilNode);
    EXPECT_NEAR(soilNode->GetHcData()->GetHc(), expected.Hc, 5e-3 * expected.Hc) << point.Name;
    EXPECT_NEAR(data->GetSp(node), expected.S, 5e-3 * expected.S) << point.Name;
    EXPECT_NEAR(data->GetSg(node), expected.S, 5e-3 * expected.S) << point.Name;
  }
}

}  // namespace

// The contact pressure a rigid or finite-element plate stores is the nodal value of the last iteration, and a
// linear field through those values is not the field the solver integrates (k linear times the plate's own
// deflection), so it carries the load only up to the mesh's discretisation: about 0.1-0.2 % on the examples.
// A load lost on the way would not shrink with the mesh; this gap does, and with the solver's own integral of
// k·w (exact for a rigid plate: both linear) the pressure carries the load up to the run's tolerance.
namespace {

struct TCarried {
  double Linear = 0;      // a linear field through the stored nodal pressures
  double Consistent = 0;  // the integral of k·w with both linear in a triangle
  double Load = 0;
};

TCarried carriedLoad(const std::string& FileName, double SideScale) {
  const IPtr<core::IRuvoltProjectExt> project = common::Make<core::TProject>();
  project->SetWorkerCount(2);
  EXPECT_TRUE(project->OpenFromFile(ExamplesDir + "/" + FileName));
  const auto calc = project->GetSettings()->GetCalc();
  calc->SetNormEps(calc->GetNormEps() / 10);
  calc->SetMaxIterCount(std::max(calc->GetMaxIterCount(), 400));
  const auto mesh = project->GetSettings()->GetMesh();
  mesh->SetSideSize(mesh->GetSideSize() * SideScale);
  mesh->SetApproxCount(int32_t(std::lround(mesh->GetApproxCount() / (SideScale * SideScale))));
  const IPtr<common::IExecutorController> executor = project->GetSolverExecutor();
  const IPtr<core::ISolver> solver = Supports<core::ISolver>(executor);
  solver->Check();
  executor->Execute();
  project->SetWorkerCount(0);
  EXPECT_EQ(project->GetResults()->GetCalcResult(), core::crValid) << FileName;
  TCarried r;
  const IPtr<core::IResults> results = project->GetResults();
  for (int32_t a = 0; a < results->GetAreaCount(); ++a) {
    const IPtr<core::IResultsArea> area = results->GetArea(a);
    if (area->GetGeometry()->GetPlateIndex() < 0) continue;
    const IPtr<core::IResultsMesh> m = area->GetMesh();
    const IPtr<core::IResultsAreaData> data = area->GetData();
    for (int32_t e = 0; e < m->GetElemCount(); ++e) {
      const core::TMeshElem el = m->GetElem(e);
      const int32_t n[3] = {el.Point1Index, el.Point2Index, el.Point3Index};
      const common::TLPoint p1 = m->GetPoint(n[0]), p2 = m->GetPoint(n[1]), p3 = m->GetPoint(n[2]);
      const double s = std::fabs((p2.X - p1.X) * (p3.Y - p1.Y) - (p2.Y - p1.Y) * (p3.X - p1.X)) / 2;
      double p = 0, kw = 0, k = 0, w = 0;
      for (int32_t i : n) {
        p += data->GetP(i);
        kw += data->GetKg(i) * data->GetSp(i);
        k += data->GetKg(i);
        w += data->GetSp(i);
      }
      r.Linear += s * p / 3;
      r.Consistent += s / 12 * (kw + k * w);  // the integral of a product of two linear fields
    }
    r.Load += results->GetPlate(area->GetGeometry()->GetPlateIndex())->GetPreCalc()->GetFz0();
  }
  return r;
}

}  // namespace

TEST(ContactPressure, GapToTheLoadIsTheMeshsDiscretisationNotALostLoad) {
  for (const char* name : {"rigid.rvpx", "raft.rvpx"}) {
    SCOPED_TRACE(name);
    const TCarried coarse = carriedLoad(name, 1.0), fine = carriedLoad(name, 0.5);
    ASSERT_NEAR(coarse.Load, fine.Load, 1e-9 * coarse.Load);
    const double gapCoarse = std::fabs(coarse.Linear / coarse.Load - 1), gapFine = std::fabs(fine.Linear / fine.Load - 1);
    RecordProperty(name, std::to_string(gapCoarse) + " -> " + std::to_string(gapFine));
    EXPECT_GT(gapCoarse, 1e-4);  // the gap this test explains is there
    EXPECT_LT(gapFine, gapCoarse / 2);
    if (std::string(name) == "rigid.rvpx") {
      EXPECT_NEAR(coarse.Consistent, coarse.Load, 1e-4 * coarse.Load);
      EXPECT_NEAR(fine.Consistent, fine.Load, 1e-4 * fine.Load);
    }
  }
}
