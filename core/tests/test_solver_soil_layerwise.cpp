// The layerwise summation at one node against closed forms, with a stress service whose stresses are plain
// functions of the depth below the node's borehole top.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "RuvoltCore.Project.h"
#include "RuvoltCore.Results.Mesh.h"
#include "RuvoltCore.Solver.Soil.Foundation.h"
#include "RuvoltCore.Solver.Checks.h"
#include "RuvoltCore.Solver.Soil.LayerwiseSummation.h"
#include "Common.WorkerPool.h"
#include "Unit_CommonExceptions.h"

namespace core::test {
namespace {

using common::Make;
using common::Supports;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Additional stress P(depth) as the main part, unloading Q(depth), natural stress Gamma·depth.
class TStubStress : public common::TInterfacedObject, public virtual ISolverStress {
 public:
  RV_INTERFACES(TInterfacedObject, ISolverStress)
  double Top = 100;
  double Gamma = 20000;
  std::function<double(double)> P = [](double) { return 105000.0; };
  std::function<double(double)> Q = [](double) { return 0.0; };

  TStressRec InitialLoadRec(int32_t, int32_t, double Z) override { return TStressRec::Make(Q(Top - Z), 0); }
  double InitialLoad(int32_t, int32_t, double Z) override { return Q(Top - Z); }
  double InitialLoad0(int32_t, int32_t) override { return Q(0); }
  TStressRec SigmaZRec(int32_t, int32_t, double Z) override { return TStressRec::Make(P(Top - Z), 0); }
  double SigmaZ(int32_t, int32_t, double Z) override { return P(Top - Z); }
  double SigmaZ0(int32_t, int32_t) override { return P(0); }
  double Weight(int32_t, int32_t, double Z) override { return Gamma * (Top - Z); }
};

struct TLayerSpec {
  double E, L;
};

// One borehole with its top at 100 m, a 20 × 20 m plate with its base at the borehole top (W = 0), one
// calculation area of one node at the plate's centre, and the SP 22 method on the stub stress.
struct SoilColumn : ::testing::Test {
  IPtr<TProject> Project = Make<TProject>();
  IPtr<IModel> Model = Project->GetModel();
  IPtr<ISettings> Settings = Project->GetSettings();
  IPtr<IResultsEditable> Results = Supports<IResultsEditable>(Project->GetResults());
  IPtr<TStubStress> Stress = Make<TStubStress>();
  IPtr<ISettingsSoilMethodLayerwiseSummationSP22> Method = Settings->GetSoil()->GetSP22();
  IPtr<TSolverSoilLayerwiseSummation_SP_22_13330_2011> Solver;
  // Where a point of the drawing lies: the plate, its node and the borehole may be turned and moved together.
  std::function<common::TLPoint(double, double)> Place = [](double X, double Y) { return common::TLPoint{X, Y}; };
  // The plate's outline before Place.
  std::vector<std::pair<double, double>> Outline = {{0.0, 0.0}, {20.0, 0.0}, {20.0, 20.0}, {0.0, 20.0}};

  void Build(const std::vector<TLayerSpec>& Layers, bool WithPlate = true) {
    auto soils = Model->GetGeology()->GetSoils();
    const common::TLPoint centre = Place(10, 10);
    auto borehole = Model->GetGeology()->GetBoreholes()->AddNew(centre.X, centre.Y);
    borehole->GetPosition()->SetZ(Stress->Top);
    for (size_t i = 0; i < Layers.size(); ++i) {
      auto soil = soils->AddNew("S" + std::to_string(i), "Soil", 19000, 20000, 0.7, 0.4, 0.9, 0.2, 0.5,
                                Layers[i].E, 0.3, 0, false);
      borehole->GetSoilLayers()->AddNew(soil, Layers[i].L);
    }
    if (WithPlate) {
      auto plate = Model->GetPlates()->AddNew();
      plate->SetZ(Stress->Top);
      auto outline = plate->GetPolygons()->AddNew()->GetPoints();
      for (const auto& [x, y] : Outline) {
        const common::TLPoint p = Place(x, y);
        outline->AddNew(p.X, p.Y);
      }
    }
    AddArea(WithPlate ? 0 : -1, {centre});
    Solver = Make<TSolverSoilLayerwiseSummation_SP_22_13330_2011>(Model, Results, Project->GetCalculatedData(),
                                                                  Settings, Method, Stress);
  }

  // An area of the plate (or of none, then a 16 × 16 m square) with the given nodes and their virtual
  // boreholes; surface coefficients as given, else 1.
  IPtr<IResultsAreaEditable> AddArea(int32_t PlateIndex, const std::vector<common::TLPoint>& Nodes,
                                     const std::vector<double>& Coefs = {}) {
    auto area = Supports<IResultsAreaEditable>(Results->GetAreaList()->AddNewArea());
    auto geometry = Supports<IResultsGeometryEditable>(area->GetGeometry());
    geometry->SetPlateIndex(PlateIndex);
    if (PlateIndex == -1) {
      auto outline = geometry->GetPolygonList()->AddNew()->GetPoints();
      outline->AddNew(0, 0);
      outline->AddNew(16, 0);
      outline->AddNew(16, 16);
      outline->AddNew(0, 16);
    }
    auto points = std::make_shared<std::vector<common::TLPoint>>(Nodes);
    auto coefs = std::make_shared<std::vector<double>>(Coefs.empty() ? std::vector<double>(Nodes.size(), 1.0) : Coefs);
    area->SetMesh(Make<TResultsMesh>(Stress->Top, points, coefs, std::make_shared<std::vector<TMeshElem>>(),
                                     std::make_shared<std::vector<int32_t>>()));
    auto boreholes = Supports<IResultsGeologyEditable>(area->GetGeology())->GetBoreholeList();
    for (const auto& p : Nodes)
      boreholes->Add(Project->GetCalculatedData()->GetBoreholeData()->CreateVirtualBorehole(p, false));
    Supports<IResultsSoilEditable>(area->GetSoil())->GetSoilNodeList()->SetCount(int32_t(Nodes.size()));
    return area;
  }

  IPtr<IResultsSoilNodeLayerwiseSummation> SolveNode() {
    Solver->Clear();
    Solver->SetAreaIndex(0);
    Solver->SetPointIndex(0);
    Solver->Solve();
    return Supports<IResultsSoilNodeLayerwiseSummation>(Results->GetArea(0)->GetSoil()->GetSoilNode(0));
  }
};

TEST(LayerwiseSummationMinHc, ByFoundationWidth) {
  const struct {
    double B, Hmin;
  } cases[] = {{8, 4}, {10, 5}, {59, 9.9}, {60, 10}, {100, 10}, {NaN, 10}};
  for (const auto& c : cases)
    EXPECT_NEAR(TSolverSoilLayerwiseSummation_SP_22_13330_2011::MinHcOfWidth(c.B), c.Hmin, 1e-12) << c.B;
}

TEST_F(SoilColumn, AreaWithoutPlateTakesTheRootOfItsArea) {
  Build({{1e7, 40}}, false);
  Solver->SetAreaIndex(0);
  Solver->SetPointIndex(0);
  EXPECT_NEAR(Solver->GetDefaultMinHc(), 0.1 * 16 + 4, 1e-12);
}

// The method keeps the plate's level per area: a level changed between two calculations is read again.
TEST_F(SoilColumn, ABaseLoweredBetweenTwoCalculationsIsReadAgain) {
  Build({{1e7, 40}});
  ASSERT_GT(SolveNode()->GetLayerCount(), 0);
  EXPECT_EQ(SolveNode()->GetLayer(0)->GetH1(), 0);
  Model->GetPlates()->GetItem(0)->SetZ(Stress->Top - 2);
  auto node = SolveNode();
  ASSERT_GT(node->GetLayerCount(), 0);
  EXPECT_EQ(node->GetLayer(0)->GetH1(), 2);
}

TEST_F(SoilColumn, UniformStressGivesTheClosedFormThicknessAndSettlement) {
  Build({{1e7, 40}});
  auto node = SolveNode();
  ASSERT_TRUE(node->GetIsValid());
  auto hc = node->GetHcData();
  EXPECT_EQ(hc->GetHcCondition(), lshcMain);
  EXPECT_NEAR(hc->GetHcMain(), 105000.0 / (0.5 * 20000), 1e-9);  // 10.5 m
  EXPECT_NEAR(hc->GetHc(), 10.5, 1e-9);
  EXPECT_NEAR(hc->GetHcMin(), 6, 1e-12);  // 20 m wide: 0.1·20 + 4
  // The zero of Szp - K·Szg is a row of its own between the grid rows 10.4 and 10.6.
  const auto& recs = Solver->GetRecs();
  const auto hcRow = size_t(Solver->GetRecHcIndex());
  EXPECT_NEAR(recs[hcRow].h, 10.5, 1e-9);
  EXPECT_NEAR(recs[hcRow - 1].h, 10.4, 1e-9);
  EXPECT_NEAR(recs[hcRow + 1].h, 10.6, 1e-9);
  EXPECT_NEAR(node->GetSettlement(), 0.8 * 105000 * 10.5 / 1e7, 1e-12);  // 0.0882 m
  // The table reaches the first grid point below 1.2·Hc; the rows below Hc do not count.
  EXPECT_NEAR(recs.back().h, 12.8, 1e-9);
  EXPECT_EQ(node->GetHcLayerIndex(), int32_t(hcRow) - 1);
  EXPECT_GT(node->GetLayer(node->GetLayerCount() - 1)->GetS(), node->GetSettlement());
}

TEST_F(SoilColumn, UnloadingAtLeastTheLoadLeavesOnlyTheReloadingTerm) {
  Stress->Q = [](double) { return 200000.0; };
  Build({{1e7, 40}});
  EXPECT_NEAR(SolveNode()->GetSettlement(), 0.8 * 105000 * 10.5 / (5 * 1e7), 1e-12);
}

TEST_F(SoilColumn, StressFallingLinearlyIntegratesExactly) {
  const double p0 = 150000, slope = 6000;  // Pa, Pa/m
  Stress->P = [=](double H) { return p0 - slope * H; };
  Build({{1.2e7, 40}});
  auto node = SolveNode();
  const double hc = p0 / (slope + 0.5 * Stress->Gamma);
  EXPECT_NEAR(node->GetHcData()->GetHc(), hc, 1e-9);
  EXPECT_NEAR(node->GetSettlement(), 0.8 / 1.2e7 * (p0 * hc - slope * hc * hc / 2), 1e-12);
}

TEST_F(SoilColumn, WeakZoneToTheBottomLetsTheWeakStressRatioDecide) {
  Build({{5e6, 40}});
  auto hc = SolveNode()->GetHcData();
  EXPECT_TRUE(std::isinf(hc->GetHcWeakFoot()));
  EXPECT_EQ(hc->GetHcCondition(), lshcWeakSoilCondition);
  EXPECT_NEAR(hc->GetHc(), 105000.0 / (0.2 * 20000), 1e-9);  // 26.25 m
}

TEST_F(SoilColumn, MinimumThicknessGovernsUnderASmallLoad) {
  Stress->P = [](double) { return 30000.0; };  // the ratio is met at 3 m, above Hmin = 6 m
  Build({{1e7, 40}});
  auto hc = SolveNode()->GetHcData();
  EXPECT_EQ(hc->GetHcCondition(), lshcHmin);
  EXPECT_LE(hc->GetHcMain(), 6);  // the walk goes down to the minimum before it looks at the ratio
  EXPECT_NEAR(hc->GetHc(), 6, 1e-9);
}

TEST_F(SoilColumn, StrongLayerCutsTheThicknessButNotAboveTheMinimum) {
  const struct {
    double TopLayer, Hc;
    TlsHcCondition Condition;
  } cases[] = {{8, 8, lshcStrongSoil}, {3, 6, lshcStrongSoil}, {12, 10.5, lshcMain}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.TopLayer);
    Project = Make<TProject>();
    Model = Project->GetModel();
    Settings = Project->GetSettings();
    Results = Supports<IResultsEditable>(Project->GetResults());
    Method = Settings->GetSoil()->GetSP22();
    Method->SetIsUseDefault(false);
    Method->SetIsHighE(true);
    Build({{1e7, c.TopLayer}, {2e8, 40}});
    auto hc = SolveNode()->GetHcData();
    EXPECT_EQ(hc->GetHcCondition(), c.Condition);
    EXPECT_NEAR(hc->GetHc(), c.Hc, 1e-9);
  }
}

// The 20 m plate's minimum depth 6 m lies on a layer boundary and 1.2·6 m on a row. Turned at site coordinates,
// its width comes out a few units of the last place off 20 m: the minimum depth then fell into the stiff layer
// above the boundary (no weak zone: Hc 6 m in place of the weak zone's 7.5 m) and the table ended a row short.
TEST(LayerwiseSummationTurned, DepthOnALayerBoundaryOrARowIsNotMovedByTheRoundingOfATurnedPlate) {
  struct TOutcome {
    double Width, Hc, S, LastRow;
    TlsHcCondition Condition;
  };
  const auto solve = [](const std::vector<TLayerSpec>& Layers, double Degrees, bool IsAtSite) {
    struct TColumn : SoilColumn {
      void TestBody() override {}
    } column;
    column.Stress->P = [](double) { return 30000.0; };  // the ratio is met at 3 m: Hmin = 6 m governs
    const double angle = Degrees * std::numbers::pi / 180, c = std::cos(angle), s = std::sin(angle);
    const double x0 = IsAtSite ? 512345.678 : 10, y0 = IsAtSite ? 6012345.678 : 10;
    column.Place = [=](double X, double Y) {
      return common::TLPoint{x0 + c * (X - 10) - s * (Y - 10), y0 + s * (X - 10) + c * (Y - 10)};
    };
    column.Build(Layers);
    const auto node = column.SolveNode();
    EXPECT_TRUE(node->GetIsValid());
    return TOutcome{column.Solver->GetFoundationWidth(), node->GetHcData()->GetHc(), node->GetSettlement(),
                    column.Solver->GetRecs().back().h, node->GetHcData()->GetHcCondition()};
  };
  // A stiff layer down to the boundary at 6 m, a weak one (below 7 MPa) to 10 m, stiff soil below; and one
  // stiff layer, where Hmin governs and the table ends at the row after 7.2 m.
  const std::vector<std::vector<TLayerSpec>> columns = {{{1e7, 6}, {5e6, 4}, {2e8, 40}}, {{1e7, 40}}};
  const TOutcome weak = solve(columns[0], 0, false), stiff = solve(columns[1], 0, false);
  EXPECT_EQ(weak.Condition, lshcWeakSoilCondition);
  EXPECT_NEAR(weak.Hc, 30000.0 / (0.2 * 20000), 1e-9);  // 7.5 m
  EXPECT_EQ(stiff.Condition, lshcHmin);
  EXPECT_NEAR(stiff.LastRow, 7.4, 1e-9);
  int32_t below = 0;  // turns whose width came out under 20 m: those moved the depth
  for (const double degrees : {17.0, 30.0, 45.0, 60.0, 73.0, 89.0}) {
    SCOPED_TRACE(degrees);
    for (size_t i = 0; i < columns.size(); ++i) {
      const TOutcome along = i == 0 ? weak : stiff, turned = solve(columns[i], degrees, true);
      below += turned.Width < 20;
      EXPECT_NEAR(turned.Width, 20, 1e-8);
      EXPECT_EQ(turned.Condition, along.Condition);
      EXPECT_NEAR(turned.Hc, along.Hc, 1e-8);
      EXPECT_NEAR(turned.LastRow, along.LastRow, 1e-8);
      EXPECT_NEAR(turned.S, along.S, 1e-9 * along.S);
    }
  }
  EXPECT_GT(below, 0);
}

// Each side of a triangle without an obtuse angle bounds an enclosing rectangle of twice its area: the one taken
// followed the rounding of the drawing, so the same triangle turned or moved to the site took another width
// and its minimum depth (which governs here) moved with it. The width is the narrowest of those rectangles at
// the triangle's area: min over the sides s of min(s, 2A/s), times sqrt(1/2).
TEST(LayerwiseSummationTurned, TriangleTakesOneWidthOfItsEqualRectanglesHoweverItIsDrawn) {
  struct TCase {
    const char* Name;
    std::vector<std::pair<double, double>> Corners;
  } const triangles[] = {
      {"equilateral 20 m", {{0, 0}, {20, 0}, {10, 10 * std::sqrt(3.0)}}},
      {"right 12 x 9 m", {{0, 0}, {12, 0}, {0, 9}}},
      {"acute 14 x 11 m", {{0, 0}, {14, 0}, {5, 11}}},
      {"right 10 x 5 m drawn slanted", {{0, 0}, {8, 6}, {-3, 4}}},
  };
  for (const TCase& triangle : triangles) {
    SCOPED_TRACE(triangle.Name);
    const auto& c = triangle.Corners;
    const auto side = [&](size_t K) {
      return std::hypot(c[(K + 1) % 3].first - c[K].first, c[(K + 1) % 3].second - c[K].second);
    };
    const double area = std::fabs((c[1].first - c[0].first) * (c[2].second - c[0].second) -
                                  (c[2].first - c[0].first) * (c[1].second - c[0].second)) / 2;
    double narrowest = std::numeric_limits<double>::infinity();
    for (size_t k = 0; k < 3; ++k) narrowest = std::min({narrowest, side(k), 2 * area / side(k)});
    const double expected = narrowest * std::sqrt(0.5);
    double reference = NaN;
    for (const double degrees : {0.0, 17.0, 30.0, 45.0, 90.0, 151.0, 233.0})
      for (const bool isAtSite : {false, true}) {
        SCOPED_TRACE(std::to_string(degrees) + (isAtSite ? "°, at the site" : "°"));
        struct TColumn : SoilColumn {
          void TestBody() override {}
        } column;
        column.Stress->P = [](double) { return 10000.0; };  // the ratio is met at 1 m: Hmin = b/2 governs
        const double angle = degrees * std::numbers::pi / 180, cs = std::cos(angle), sn = std::sin(angle);
        const double x0 = isAtSite ? 512345.678 : 0, y0 = isAtSite ? 6012345.912 : 0;
        column.Place = [=](double X, double Y) {
          return common::TLPoint{x0 + cs * X - sn * Y, y0 + sn * X + cs * Y};
        };
        column.Outline = triangle.Corners;
        column.Build({{1e7, 40}});
        const auto node = column.SolveNode();
        ASSERT_TRUE(node->GetIsValid());
        EXPECT_NEAR(column.Solver->GetFoundationWidth(), expected, 1e-9 * expected);
        EXPECT_EQ(node->GetHcData()->GetHcCondition(), lshcHmin);
        EXPECT_NEAR(node->GetHcData()->GetHc(), TSolverSoilLayerwiseSummation_SP_22_13330_2011::MinHcOfWidth(expected),
                    1e-6);
        if (std::isnan(reference)) reference = node->GetSettlement();
        EXPECT_NEAR(node->GetSettlement(), reference, 1e-4 * reference);
      }
  }
}

// Under a uniform stress the settlement down to Hc is 0.8·p·Hc/E. Where Hmin = 0.1·b + 4 governs, a whole even
// width puts Hc on a row of the 0.2 m table; the summation took the first row at or below Hc, so a width a hair
// over 20 m settled a whole row deeper (+3.3 %). The same for the top of a strong layer between two rows.
TEST(LayerwiseSummationContinuity, SettlementEndsAtTheCompressibleDepthWhereverItFallsAgainstTheRows) {
  const double p = 30000, e = 1e7;  // the ratio is met at 3 m, above every minimum depth below
  for (const double width : {20.0, 20 + 1e-5, 20 - 1e-5, 20 + 1e-4, 20 - 1e-4, 20 + 5e-4, 20.05, 18.00004,
                             17.9999, 23.456}) {
    SCOPED_TRACE(width);
    struct TColumn : SoilColumn {
      void TestBody() override {}
    } column;
    column.Stress->P = [=](double) { return p; };
    const double a = 10 - width / 2, b = 10 + width / 2;  // centred on the node
    column.Outline = {{a, a}, {b, a}, {b, b}, {a, b}};
    column.Build({{e, 40}});
    const auto node = column.SolveNode();
    ASSERT_TRUE(node->GetIsValid());
    const double hc = 0.1 * width + 4;
    EXPECT_EQ(node->GetHcData()->GetHcCondition(), lshcHmin);
    EXPECT_NEAR(node->GetHcData()->GetHc(), hc, 1e-9);
    EXPECT_NEAR(node->GetSettlement(), 0.8 * p * hc / e, 1e-9 * 0.8 * p * hc / e);
    // The table's layer of Hc ends at Hc, and the rows below it stay for the display.
    EXPECT_NEAR(node->GetLayer(node->GetHcLayerIndex())->GetH2(), hc, 1e-9);
    EXPECT_GT(node->GetLayerCount(), node->GetHcLayerIndex() + 1);
  }
  for (const double top : {8.0, 8.1, 8.0 + 1e-5, 7.9999}) {
    SCOPED_TRACE(top);
    struct TColumn : SoilColumn {
      void TestBody() override {}
    } column;
    column.Method->SetIsUseDefault(false);
    column.Method->SetIsHighE(true);
    column.Build({{e, top}, {2e8, 40}});
    const auto node = column.SolveNode();
    EXPECT_EQ(node->GetHcData()->GetHcCondition(), lshcStrongSoil);
    EXPECT_NEAR(node->GetHcData()->GetHc(), top, 1e-9);
    EXPECT_NEAR(node->GetSettlement(), 0.8 * 105000 * top / e, 1e-9 * 0.8 * 105000 * top / e);
  }
}

// Where the additional stress first grows with depth the table replaces it above its first maximum by a line
// from the contact pressure, ending at the first step of the walk (2·Dh) at which it no longer grew. A node pressed
// by p on a small circle inside a ring of fixed pressure (closed forms of the stress on a loaded circle's axis):
// as p grows, the stress of the walk's fifth step falls below that of its fourth (the growth before the stop,
// from the third to the fourth, shrinking from twice the tie share to nothing) and the line ends a step higher,
// at p ≈ 696 kPa. The settlement follows p without a step: between two pressures Dp apart it cannot grow by
// more than the column's settlement under Dp over its whole thickness, 0.8·Dp·Hc/E (the stress nowhere grows by
// more than Dp), nor fall. The end on the grid step made it drop 5 mm (3 %) there.
TEST(LayerwiseSummationContinuity, SettlementFollowsTheContactPressureWhereTheStressFirstGrowsWithDepth) {
  const double e = 1e7, q = 400000, spike = 0.2, ringIn = 0.5, ringOut = 3;
  // The share of a circle's pressure at the depth D on its axis below a circle of the radius R.
  const auto circle = [](double R, double D) { return 1 - std::pow(D / std::hypot(R, D), 3); };
  const double from = 320000, to = 705000, dp = 250;
  double previous = NaN;
  struct TColumn : SoilColumn {
    void TestBody() override {}
  } column;
  column.Build({{e, 60}});
  for (double p = from; p <= to; p += dp) {
    column.Stress->P = [=](double D) { return p * circle(spike, D) + q * (circle(ringOut, D) - circle(ringIn, D)); };
    const auto node = column.SolveNode();
    ASSERT_TRUE(node->GetIsValid());
    const double s = node->GetSettlement(), hc = node->GetHcData()->GetHc();
    if (!std::isnan(previous)) {
      SCOPED_TRACE(p);
      EXPECT_GE(s, previous);
      EXPECT_LE(s - previous, 0.8 * dp * hc / e);
    }
    previous = s;
  }
}

TEST_F(SoilColumn, ImposedThicknessOnlyWithOneThicknessPerPlate) {
  Build({{1e7, 40}});
  Solver->SetUsedHc(7.3);
  EXPECT_EQ(SolveNode()->GetHcData()->GetHcCondition(), lshcMain);  // the switch is off
  Settings->GetCalc()->SetIsOneHcForPlate(true);
  auto hc = SolveNode()->GetHcData();
  EXPECT_EQ(hc->GetHcCondition(), lshcSetting);
  EXPECT_NEAR(hc->GetHc(), 7.3, 1e-12);
  Solver->SetUsedHc(NaN);
  EXPECT_EQ(SolveNode()->GetHcData()->GetHcCondition(), lshcMain);
}

TEST_F(SoilColumn, SoilBoundariesGetRowsOfTheirOwn) {
  Settings->GetCalc()->SetIsDivideCalcLayersBySoil(true);
  Build({{1e7, 1.3}, {1e7, 2.05}, {1e7, 40}});
  SolveNode();
  int32_t found = 0;
  double previous = -1;
  for (const auto& rec : Solver->GetRecs()) {
    EXPECT_GT(rec.h, previous);
    previous = rec.h;
    found += std::fabs(rec.h - 1.3) < 1e-12 || std::fabs(rec.h - 3.35) < 1e-12;
  }
  EXPECT_EQ(found, 2);
}

TEST_F(SoilColumn, EndlessWalksRaise) {
  Build({{1e7, 40}});
  for (const double dh : {0.0, -0.1, std::numeric_limits<double>::infinity()}) {
    Method->SetIsUseDefault(false);
    Method->SetDh(dh);
    try {
      SolveNode();
      ADD_FAILURE() << dh;
    } catch (const common::ECEInvalidValue& e) {
      EXPECT_EQ(e.Message(), "Величина TSolverSoilLayerwiseSummation.CalcHc: Dh задана некорректно");
    }
  }
  Method->SetDh(NaN);  // NaN means 0.2
  EXPECT_NO_THROW(SolveNode());
  Stress->Gamma = 0;  // Szp - K·Szg never reaches 0
  try {
    SolveNode();
    ADD_FAILURE();
  } catch (const ECalcBalance& e) {
    // Said for the engineer: where, the stresses there, how little the weight grows, and what to change.
    const std::string text = e.Message();
    EXPECT_EQ(text.rfind("Нижняя граница сжимаемой толщи плиты 1 не найдена: в точке X = 10.00, Y = 10.00 и на "
                         "глубине 1000 м ниже подошвы",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find("от давления собственного веса грунта (0 кПа), а собственный вес грунта на этой глубине "
                        "прибавляет лишь 0 кПа на метр (ниже скважин — как у нижнего грунта S0)"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Расчёт остановлен.\r\nTSolverSoilLayerwiseSummation.CalcMainHc: MaxDepth"),
              std::string::npos)
        << text;
  }
}

TEST_F(SoilColumn, StopLeavesAnEmptyNode) {
  Build({{1e7, 40}});
  common::TStopFlag stop;
  stop.RequestStop();
  Solver->SetStop(&stop);
  auto node = SolveNode();
  EXPECT_TRUE(Solver->GetIsStopped());
  EXPECT_FALSE(node->GetIsValid());
  EXPECT_TRUE(std::isnan(node->GetSettlement()));
}

TEST_F(SoilColumn, ANewAreaTakesItsOwnBoreholeForTheSameNodeIndex) {
  Build({{1e7, 40}});
  AddArea(0, {{12, 12}});
  Solver->SetAreaIndex(0);
  Solver->SetPointIndex(0);
  Solver->SetAreaIndex(1);
  Solver->SetPointIndex(0);
  EXPECT_EQ(Solver->GetBorehole().get(), Results->GetArea(1)->GetGeology()->GetBorehole(0).get());
}

// The soil-foundation solver over the same column: a flexible plate's areas, its saved record and its stop.
struct SoilFoundation : SoilColumn {
  IPtr<TSolverSoilFoundation> Foundation;
  void BuildFoundation(const std::vector<double>& Coefs = {}) {
    Build({{1e7, 40}});
    Results->GetAreaList()->Delete(0);
    AddArea(0, {{10, 10}, {0, 10}, {0, 0}}, Coefs);
    AddArea(-1, {{30, 30}});
    Supports<IResultsEditable>(Results)->GetPlateList()->AddNew();
    Foundation = Make<TSolverSoilFoundation>(Model, Results, Project->GetCalculatedData(), Settings, Stress);
  }
  double Settlement(int32_t Area, int32_t Node) {
    return Results->GetArea(Area)->GetSoil()->GetSoilNode(Node)->GetSettlement();
  }
};

TEST(SoilFoundationBed, Coefficient) {
  const struct {
    double P, S, K;
  } cases[] = {{100, 0.01, 10000}, {-100, 0.01, 0}, {100, 0, NaN}, {100, 1e-13, NaN}, {NaN, 0.01, NaN}, {100, NaN, NaN}};
  for (const auto& c : cases) {
    const double k = TSolverSoilFoundation::BedCoefficient(c.P, c.S);
    if (std::isnan(c.K))
      EXPECT_TRUE(std::isnan(k)) << c.P << " " << c.S;
    else
      EXPECT_NEAR(k, c.K, 1e-9) << c.P << " " << c.S;
  }
}

TEST_F(SoilFoundation, SolvesTheAreasOfOnePlateOnly) {
  BuildFoundation();
  EXPECT_TRUE(Foundation->SolvePlate(5, false));
  EXPECT_FALSE(Results->GetArea(0)->GetSoil()->GetSoilNode(0));
  EXPECT_TRUE(Foundation->SolvePlate(0, false));
  for (int32_t j = 0; j < 3; ++j) EXPECT_NEAR(Settlement(0, j), 0.0882, 1e-12);
  EXPECT_FALSE(Results->GetArea(1)->GetSoil()->GetSoilNode(0));
  EXPECT_TRUE(Foundation->SolvePlate(-1, false));
  EXPECT_FALSE(std::isnan(Settlement(1, 0)));
}

TEST_F(SoilFoundation, SurfaceCoefficientsOnlyWithCorrectBoundsAndThePressureSavedWithoutThem) {
  for (const bool isCorrect : {false, true}) {
    SCOPED_TRACE(isCorrect);
    Project = Make<TProject>();
    Model = Project->GetModel();
    Settings = Project->GetSettings();
    Results = Supports<IResultsEditable>(Project->GetResults());
    Method = Settings->GetSoil()->GetSP22();
    Settings->GetCalc()->SetIsCorrectBounds(isCorrect);
    BuildFoundation({1.0, 0.5, 0.25});
    const int32_t plates[] = {0};
    ASSERT_TRUE(Foundation->Solve(plates, 1));
    auto data = Results->GetArea(0)->GetData();
    for (int32_t j = 0; j < 3; ++j) {
      const double coef = isCorrect ? Results->GetArea(0)->GetMesh()->GetSurfaceCoef(j) : 1.0;
      auto node = Supports<IResultsSoilNodeLayerwiseSummation>(Results->GetArea(0)->GetSoil()->GetSoilNode(j));
      EXPECT_DOUBLE_EQ(node->GetLayer(0)->GetSzp1(), coef * 105000);
      EXPECT_DOUBLE_EQ(data->GetP(j), 105000);  // the contact pressure, at edges and corners too
      EXPECT_DOUBLE_EQ(data->GetSp(j), Settlement(0, j));
      EXPECT_DOUBLE_EQ(data->GetKg(j), 105000 / Settlement(0, j));
      EXPECT_DOUBLE_EQ(data->GetHc(j), node->GetHcData()->GetHc());
    }
    EXPECT_TRUE(std::isnan(Results->GetPlate(0)->GetUz0()));
    EXPECT_EQ(Results->GetCalcResult(), crValid);
  }
}

TEST_F(SoilFoundation, StepTextsProgressAndAStopInTheFlexibleGroup) {
  // The stub's stress counts its calls and keeps the texts: the nodes go one after another on one thread.
  struct TOneWorker {
    TOneWorker() { common::SetWorkerCount(1); }
    ~TOneWorker() { common::SetWorkerCount(0); }
  } oneWorker;
  BuildFoundation();
  std::vector<std::string> texts;
  int32_t calls = 0;
  Stress->P = [&](double) {
    texts.push_back(Foundation->GetStepData());
    if (++calls == 200) Foundation->Stop();  // inside the first plate's second node
    return 105000.0;
  };
  const int32_t plates[] = {0, -1};
  ASSERT_TRUE(Foundation->Solve(plates, 2));
  EXPECT_EQ(Results->GetCalcResult(), crTerminated);
  EXPECT_DOUBLE_EQ(Foundation->GetProgress(), 1);
  EXPECT_EQ(Foundation->GetStepData(), "");
  for (int32_t j = 0; j < 3; ++j) EXPECT_FALSE(Results->GetArea(0)->GetSoil()->GetSoilNode(j)->GetIsValid()) << j;
  EXPECT_FALSE(Results->GetArea(1)->GetSoil()->GetSoilNode(0)->GetIsValid());

  // Without a stop the second plate runs under the first plate's text.
  texts.clear();
  calls = -1000000;
  ASSERT_TRUE(Foundation->Solve(plates, 2));
  EXPECT_EQ(Results->GetCalcResult(), crValid);
  EXPECT_EQ(texts.front(), "");
  EXPECT_EQ(texts.back(), "Область 1 / 2");
}

TEST_F(SoilFoundation, InfiniteSettlementRaises) {
  BuildFoundation();
  auto soil = Model->GetGeology()->GetSoils()->GetItem(0);
  soil->SetDefMod(0);
  try {
    Foundation->SolvePlate(0, false);
    ADD_FAILURE();
  } catch (const common::ECEInvalidValue& e) {
    EXPECT_EQ(e.Message(), "Величина TSolverSoilFoundation.Solve: FSolverSoil.S задана некорректно");
  }
}

}  // namespace
}  // namespace core::test

namespace core::test {
namespace {

// A stress service whose snapshot, taken between the plate's method objects and its areas, changes the
// process-wide worker count (0: the default) and is counted; it hands out no snapshot of its own.
class TCountChangingStress : public TStubStress, public virtual ISolverStressSnapshotSource {
 public:
  RV_INTERFACES(TStubStress, ISolverStressSnapshotSource)
  int32_t NextCount = 0;
  int32_t Snapshots = 0;
  IPtr<ISolverStressSnapshot> TakeSnapshot() override {
    ++Snapshots;
    common::SetWorkerCount(NextCount);
    return nullptr;
  }
};

}  // namespace

// The soil stage fetched the worker pool twice per plate: a worker count raised in between ran more bodies at
// once than there were method objects (a pop from an empty list). The plate keeps the pool it began with.
TEST_F(SoilFoundation, WorkerCountChangedBetweenTwoPlatesRunsNoMoreBodiesThanMethods) {
  Build({{1e7, 40}});
  Results->GetAreaList()->Delete(0);
  std::vector<common::TLPoint> nodes;
  for (int32_t i = 0; i < 200; ++i) nodes.push_back({1.0 + (i % 20) * 0.9, 1.0 + (i / 20) * 1.7});
  AddArea(0, nodes);
  Supports<IResultsEditable>(Results)->GetPlateList()->AddNew();
  const auto stress = Make<TCountChangingStress>();
  Foundation = Make<TSolverSoilFoundation>(Model, Results, Project->GetCalculatedData(), Settings, stress);
  struct TRestoreCount {
    ~TRestoreCount() { common::SetWorkerCount(0); }
  } restore;
  common::SetWorkerCount(2);
  stress->NextCount = 8;
  ASSERT_TRUE(Foundation->SolvePlate(0, false));
  const double first = Settlement(0, 0);
  stress->NextCount = 2;
  ASSERT_TRUE(Foundation->SolvePlate(0, false));
  for (int32_t j = 0; j < int32_t(nodes.size()); ++j) EXPECT_FALSE(std::isnan(Settlement(0, j))) << j;
  EXPECT_EQ(Settlement(0, 0), first);
}

}  // namespace core::test

namespace core::test {

// A stop asked for before a plate leaves the plate unsolved without its snapshot, which is a pass over every
// load of the model: a model of hundreds of plates then ends at once instead of after a snapshot per plate left.
// A solve that ignores the stop still takes it and solves the plate.
TEST_F(SoilFoundation, AStopAskedBeforeAPlateTakesNoSnapshotOfTheStress) {
  BuildFoundation();
  const auto stress = Make<TCountChangingStress>();
  Foundation = Make<TSolverSoilFoundation>(Model, Results, Project->GetCalculatedData(), Settings, stress);
  Foundation->Stop();
  EXPECT_FALSE(Foundation->SolvePlate(0, false));
  EXPECT_EQ(stress->Snapshots, 0);
  for (int32_t j = 0; j < 3; ++j) EXPECT_FALSE(Results->GetArea(0)->GetSoil()->GetSoilNode(j)->GetIsValid()) << j;
  EXPECT_TRUE(Foundation->SolvePlate(0, true));
  EXPECT_EQ(stress->Snapshots, 1);
  for (int32_t j = 0; j < 3; ++j) EXPECT_TRUE(Results->GetArea(0)->GetSoil()->GetSoilNode(j)->GetIsValid()) << j;
}

}  // namespace core::test
