// The results root and the results manager.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "ResultsRootFixture.h"
#include "ResultsTestUtils.h"
#include "RuvoltCore.Results.Area.h"
#include "RuvoltCore.Results.h"
#include "RuvoltCore.Results.Manager.h"
#include "RuvoltCore.Results.Pile.h"
#include "RuvoltCore.Results.Plate.h"
#include "RuvoltCore.Results.Soil.LayerwiseSummation.h"
#include "RuvoltCore.Results.Soil.h"
#include "RuvoltCore.SchemeChecker.Event.h"
#include "RuvoltCore.SourceData.Pile.h"
#include "RuvoltCore.SourceData.Plate.h"

using namespace core;
using common::Make;
using common::TLPoint;
using core::test::addArea;
using core::test::makeMesh;

namespace {

const TResultsElement AllElements[] = {reRoundValues, reGeometry, reMesh,  rePlates,     reBoundaryConditions, reJet,
                                       rePiles,       reGeology,  reLoads, reSettlement, reFields};

IPtr<ISchemeCheckerEventList> eventsOf(std::initializer_list<std::pair<TSchemeCheckerEventClass, TSchemeCheckerEventType>> Items) {
  auto list = Make<TSCEventList>();
  for (auto [cls, type] : Items) list->Add(Make<TSCEvent>(cls, type, nullptr));
  return list;
}

// The node is appended, so calls must come in the order of the mesh nodes. Hc goes in as the
// second and as the last value, with NaN between them. The layerwise kind of node is needed
// because the fallback summary takes its H from there and raises on a plain one.
void addSoilNode(const IPtr<IResultsArea>& Area, double Settlement, double Hc) {
  auto node = Make<TResultsSoilNodeLayerwiseSummation>(true, Settlement);
  auto hc = Make<THcData>(lshcMain, Hc, NAN, NAN, NAN, NAN, NAN, Hc);
  node->SetHcData(hc);
  common::Supports<IResultsSoilEditable>(Area->GetSoil())->GetSoilNodeList()->Add(node);
}

// A unit square of two triangles with per-node data Sp, Sg and Hc in one stored iteration.
IPtr<IResultsAreaEditable> addDataArea(const IPtr<IResultsEditable>& Results, int32_t PlateIndex, double Dx,
                                       const std::vector<double>& Sp) {
  auto area = addArea(Results, makeMesh({{Dx, 0}, {Dx + 1, 0}, {Dx + 1, 1}, {Dx, 1}}, {{0, 1, 2}, {0, 2, 3}}),
                      PlateIndex);
  auto data = area->GetSubDataList()->AddNew();
  // The node count is set before the arrays are written, as it gives them their length.
  data->SetNodeCount(int32_t(Sp.size()));
  for (size_t i = 0; i < Sp.size(); ++i) {
    data->GetSpArray()[i] = Sp[i];
    // Sg is twice Sp, so the expected Sg results are the doubled Sp results. Hc runs 10, 11, 12,
    // 13.
    data->GetSgArray()[i] = 2 * Sp[i];
    data->GetHcArray()[i] = 10 + double(i);
  }
  return area;
}

}  // namespace

TEST(ResultsRoot, NewRoot) {
  auto results = Make<TResults>();
  EXPECT_FALSE(results->GetIsValid());
  EXPECT_FALSE(results->GetEvents());
  EXPECT_EQ(results->GetAreaCount(), 0);
  EXPECT_EQ(results->GetPlateCount(), 0);
  EXPECT_EQ(results->GetJetFieldCount(), 0);
  EXPECT_TRUE(results->GetOuterLoad());
  EXPECT_TRUE(results->GetResultsManager());
  EXPECT_EQ(results->GetCalcResult(), crNotCalculated);
  for (auto e : AllElements) EXPECT_FALSE(results->HasElement(e));
  // An index out of range raises here, while the manager's summary answers null for an unknown
  // plate.
  EXPECT_THROW(results->GetArea(0), common::EArgumentOutOfRangeException);
  EXPECT_THROW(results->GetPlate(0), common::EArgumentOutOfRangeException);
}

TEST(ResultsRoot, ClearKeepsAreaSlotsOutcomeAndOptionallyEvents) {
  auto results = Make<TResults>();
  addArea(results, makeMesh({{0, 0}, {1, 0}, {1, 1}}, {{0, 1, 2}}), 0);
  addArea(results, makeMesh({{0, 0}, {1, 0}, {1, 1}}, {{0, 1, 2}}), 1);
  results->GetPlateList()->AddNew();
  auto events = eventsOf({{scecWarning, scetPlatesNonLoaded}});
  results->SetEvents(events);
  results->SetCalcResult(crCycled);
  results->SetIsValid(true);
  results->AddElement(reMesh);
  results->AddElement(reMesh);
  EXPECT_TRUE(results->HasElement(reMesh));
  EXPECT_FALSE(results->HasElement(reGeometry));
  auto manager = results->GetResultsManager();
  // Holding the old load keeps its address in use, so the comparison after Clear cannot be misled
  // by a new object made at the same place.
  auto outer = results->GetOuterLoad();
  results->Clear(false);
  // The slots stay but hold null, so code that walks the areas after Clear must check each one.
  EXPECT_EQ(results->GetAreaCount(), 2);
  EXPECT_FALSE(results->GetArea(0));
  EXPECT_FALSE(results->GetArea(1));
  EXPECT_EQ(results->GetPlateCount(), 0);
  EXPECT_EQ(results->GetJetFieldCount(), 0);
  EXPECT_FALSE(results->GetIsValid());
  // With false the events outlive Clear. So does the calculation outcome, and the manager remains
  // the same object, so its holders need not fetch it again.
  EXPECT_EQ(results->GetEvents().get(), events.get());
  EXPECT_EQ(results->GetCalcResult(), crCycled);
  EXPECT_EQ(results->GetResultsManager().get(), manager.get());
  EXPECT_TRUE(results->GetOuterLoad());
  EXPECT_NE(results->GetOuterLoad().get(), outer.get());
  for (auto e : AllElements) EXPECT_FALSE(results->HasElement(e));
  // Cleared results give no summary and no point answer, never a null access.
  results->SetIsValid(true);
  EXPECT_FALSE(manager->GetPlateSummary(0));
  EXPECT_FALSE(manager->GetSoilNode(0, 0));
  int32_t a = 0, e = 0;
  EXPECT_FALSE(manager->GetElemData(0.5, 0.2, a, e));
  results->Clear(true);
  EXPECT_FALSE(results->GetEvents());
}

// The manager is declared outside the block and outlives the root. It must neither keep the root
// alive nor reach into it afterwards: queries then answer as for invalid results, and the texts
// fall back to the message for no events.
TEST(ResultsRoot, ReleasedRootLeavesAHeldManagerAnsweringAsInvalid) {
  IPtr<IResultsManager> manager;
  {
    auto results = Make<TResults>();
    addArea(results, makeMesh({{0, 0}, {1, 0}, {1, 1}}, {{0, 1, 2}}), 0);
    results->SetEvents(eventsOf({{scecError, scetGeologyEmpty}}));
    results->SetIsValid(true);
    manager = results->GetResultsManager();
    EXPECT_EQ(manager->GetErrorText(), "Расчет не выполнен.\r\nГеология не задана.");
    int32_t a = -1, e = -1;
    EXPECT_TRUE(manager->GetElemData(0.5, 0.2, a, e));
  }
  int32_t a = -1, e = -1;
  EXPECT_FALSE(manager->GetElemData(0.5, 0.2, a, e));
  EXPECT_FALSE(manager->GetSoilNode(0, 0));
  EXPECT_FALSE(manager->GetPlateSummary(0));
  EXPECT_EQ(manager->GetErrorText(), "Расчет не выполнен. Проверьте правильность модели.");
  EXPECT_EQ(manager->GetWarningText(), "Расчет не выполнен. Проверьте правильность модели.");
  EXPECT_TRUE(manager->GetFieldManager());
}

TEST(ResultsManager, NearestNodeFirstAreaWinsTiesAndOutsStayOnFailure) {
  auto results = Make<TResults>();
  addArea(results, makeMesh({{0, 0}}, {}, {0.25}), 3);
  auto a1 = addArea(results, makeMesh({{2, 0}}, {}, {0.5}), -1);
  addSoilNode(a1, 0.01, 5);
  auto manager = results->GetResultsManager();
  int32_t area = 9, plate = 9, node = 9;
  // soil starts as a real node to show that it is set to null even on failure, while the other
  // outs keep their 9.
  IPtr<IResultsSoilNode> soil = Make<TResultsSoilNode>(true, 1.0);
  double x = 9, y = 9, coef = 9;
  EXPECT_FALSE(manager->GetSoilNodeData(1, 0, area, plate, node, soil, x, y, coef));  // invalid results
  EXPECT_FALSE(soil);
  EXPECT_EQ(area, 9);
  EXPECT_EQ(x, 9);
  results->SetIsValid(true);
  // Both nodes are at distance 1 from the point, so the tie goes to the first area.
  ASSERT_TRUE(manager->GetSoilNodeData(1, 0, area, plate, node, soil, x, y, coef));
  EXPECT_EQ(area, 0);
  EXPECT_EQ(plate, 3);
  EXPECT_EQ(node, 0);
  EXPECT_FALSE(soil);  // the first area has no soil node
  EXPECT_EQ(x, 0);
  EXPECT_EQ(coef, 0.25);
  // Now the distances are 1.5 and 0.5, and the second area wins. The plate index -1 it was added
  // with comes back unchanged, so a true answer does not promise a plate.
  ASSERT_TRUE(manager->GetSoilNodeData(1.5, 0, area, plate, node, soil, x, y, coef));
  EXPECT_EQ(area, 1);
  EXPECT_EQ(plate, -1);
  ASSERT_TRUE(soil);
  EXPECT_EQ(soil->GetSettlement(), 0.01);
  EXPECT_EQ(manager->GetSoilNode(1.9, 0).get(), soil.get());
  // The nearest mesh node decides first. It belongs to area 0, which has no soil node, so the
  // answer is null and the search does not go on to area 1.
  EXPECT_FALSE(manager->GetSoilNode(0.1, 0));
  EXPECT_FALSE(manager->GetSoilNodeData(NAN, 0, area, plate, node, soil, x, y, coef));
}

TEST(ResultsManager, ElemDataTakesTheLowerTriangleOnASharedEdge) {
  auto results = Make<TResults>();
  addArea(results, makeMesh({{5, 5}, {6, 5}, {6, 6}}, {{0, 1, 2}}));
  addArea(results, makeMesh({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0, 1, 2}, {0, 2, 3}}));
  addArea(results, makeMesh({{0, 0}, {1, 0}, {1, 1}}, {{0, 1, 2}}));
  results->SetIsValid(true);
  auto manager = results->GetResultsManager();
  int32_t area = -1, elem = -1;
  // The point lies on an edge of both triangles of area 1 and of the one in area 2. The lowest
  // area wins, then the lowest element.
  ASSERT_TRUE(manager->GetElemData(0.5, 0.5, area, elem));  // on the diagonal
  EXPECT_EQ(area, 1);
  EXPECT_EQ(elem, 0);
  ASSERT_TRUE(manager->GetElemData(0.2, 0.8, area, elem));
  EXPECT_EQ(elem, 1);
  ASSERT_TRUE(manager->GetElemData(6, 6, area, elem));  // a vertex counts
  EXPECT_EQ(area, 0);
  // A miss writes nothing, so the 42 must survive. The pile query differs: it sets its indices to
  // -1.
  area = elem = 42;
  EXPECT_FALSE(manager->GetElemData(3, 3, area, elem));
  EXPECT_EQ(area, 42);
  EXPECT_EQ(elem, 42);
}

TEST(ResultsManager, PileDataFromTheNearestPile) {
  auto results = Make<TResults>();
  auto a0 = addArea(results, makeMesh({{0, 0}, {1, 0}, {1, 1}}, {{0, 1, 2}}), 0);
  auto a1 = addArea(results, makeMesh({{10, 0}, {11, 0}, {11, 1}}, {{0, 1, 2}}), 4);
  results->SetIsValid(true);
  auto manager = results->GetResultsManager();
  int32_t area = 7, plate = 7, pile = 7;
  double x = 7, y = 7, k = 7, s = 7, f = 7;
  // There are no piles yet. The three indices become -1, but x keeps its 7, so a caller must go by
  // the return value before reading the coordinates.
  EXPECT_FALSE(manager->GetPileData(0, 0, area, plate, pile, x, y, k, s, f));
  EXPECT_EQ(area, -1);
  EXPECT_EQ(plate, -1);
  EXPECT_EQ(pile, -1);
  EXPECT_EQ(x, 7);
  auto pileAt = [](double X, double Y) {
    return Make<TResultsPile>(nullptr, Make<TPile>(nullptr, 1, X, Y, 100.0));
  };
  a0->GetPiles()->Add(pileAt(0.2, 0.2));
  a1->GetPiles()->Add(pileAt(10.2, 0.1));
  a1->GetPiles()->Add(pileAt(10.8, 0.3));
  // The query reads the last iteration of the area, so each area gets one. This one has no pile
  // values, so its pile is still found but k, s and f come back as NaN.
  a0->GetSubDataList()->AddNew();
  auto data1 = a1->GetSubDataList()->AddNew();
  data1->SetPileCount(2);
  // Only index 1 is filled, so the query must read the arrays by the index of the pile within its
  // own area.
  data1->GetPileKArray()[1] = 5e7;
  data1->GetPileSArray()[1] = 0.02;
  data1->GetPileFArray()[1] = 3e5;
  results->SetIsValid(true);  // a new index over the piles
  ASSERT_TRUE(manager->GetPileData(10.7, 0.3, area, plate, pile, x, y, k, s, f));
  EXPECT_EQ(area, 1);
  EXPECT_EQ(plate, 4);
  EXPECT_EQ(pile, 1);
  EXPECT_EQ(x, 10.8);
  EXPECT_EQ(y, 0.3);
  EXPECT_EQ(k, 5e7);
  EXPECT_EQ(s, 0.02);
  EXPECT_EQ(f, 3e5);
  ASSERT_TRUE(manager->GetPileData(0, 0, area, plate, pile, x, y, k, s, f));
  EXPECT_EQ(area, 0);
  EXPECT_EQ(pile, 0);
  EXPECT_TRUE(std::isnan(k) && std::isnan(s) && std::isnan(f));  // no pile results in that area
}

TEST(ResultsManager, ErrorAndWarningTexts) {
  auto results = Make<TResults>();
  auto manager = results->GetResultsManager();
  const std::string none = "Расчет не выполнен. Проверьте правильность модели.";
  // A null list, an empty list and a root without events all give the same general message.
  EXPECT_EQ(manager->GetWarningText(nullptr), none);
  EXPECT_EQ(manager->GetWarningText(eventsOf({})), none);
  EXPECT_EQ(manager->GetWarningText(), none);
  EXPECT_EQ(manager->GetErrorText(nullptr), none);
  auto warnings = eventsOf({{scecWarning, scetJetPileNotWorkForFlexPlate}, {scecWarning, scetBoreholesEmpty}});
  const std::string w1 = "Для абсолютно гибких плит поля Jet (как свайный фундамент) не будут учитываться";
  // Warnings alone are listed one to a line in the order of the events, and the text ends with the
  // question whether to go on.
  EXPECT_EQ(manager->GetWarningText(warnings), w1 + "\r\nСкважины не заданы.\r\nВсё равно продолжить расчёт?");
  auto mixed = eventsOf({{scecWarning, scetJetPileNotWorkForFlexPlate}, {scecError, scetGeologyEmpty}});
  const std::string error = "Расчет не выполнен.\r\n" + w1 + "\r\nГеология не задана.";
  // A single error turns the warning text into the error text: the heading, then warnings and
  // errors alike in their order, and no question at the end.
  EXPECT_EQ(manager->GetWarningText(mixed), error);
  EXPECT_EQ(manager->GetErrorText(mixed), error);
  results->SetEvents(mixed);
  EXPECT_EQ(manager->GetWarningText(), error);
  EXPECT_EQ(manager->GetErrorText(), error);
}

TEST(ResultsManager, Statistics) {
  // Min and Max pass over NaN, but one NaN among the values makes Avg NaN, so a mean over part of
  // the values is not shown as the mean of all: {0.02, NaN} gives 0.02, 0.02 and NaN. No values at
  // all give three NaN.
  struct TCase {
    std::vector<double> Values;
    double Min, Max, Avg;
  };
  const TCase cases[] = {
      {{0.01, 0.03, 0.02}, 0.01, 0.03, 0.02},
      {{NAN, 0.02, NAN, 0.01}, 0.01, 0.02, NAN},
      {{0.02, NAN}, 0.02, 0.02, NAN},
      {{NAN}, NAN, NAN, NAN},
      {{}, NAN, NAN, NAN},
  };
  // NaN is not equal to itself, so a pair of them must be matched by hand. The tolerance is for
  // the rounding of the mean.
  auto same = [](double a, double b) { return (std::isnan(a) && std::isnan(b)) || std::fabs(a - b) < 1e-15; };
  for (const auto& c : cases) {
    const auto s = TResultsStatistics::Of(c.Values);
    EXPECT_TRUE(same(s.Min, c.Min) && same(s.Max, c.Max) && same(s.Avg, c.Avg)) << s.Min << " " << s.Max << " " << s.Avg;
  }
}

TEST(ResultsManager, SummaryFromNodeData) {
  auto results = Make<TResults>();
  // This area belongs to no plate and has no iteration. The summary of plate 0 must leave it out.
  addArea(results, makeMesh({{0, 0}}, {}), -1);
  addDataArea(results, 0, 0.0, {0.01, 0.03, 0.02, 0.02});
  results->GetPlateList()->AddNew();
  auto plate = common::Supports<IResultsPlateEditable>(results->GetPlate(0));
  plate->SetFz(-1e6);
  plate->SetMx(2e3);
  plate->SetMy(-3e3);
  auto manager = results->GetResultsManager();
  EXPECT_FALSE(manager->GetPlateSummary(-1));
  EXPECT_FALSE(manager->GetPlateSummary(5));
  // The summary does not need valid results: this test does not call SetIsValid, without which the
  // point queries find nothing.
  auto summary = manager->GetPlateSummary(0);
  ASSERT_TRUE(summary);
  EXPECT_EQ(summary->GetSpMin(), 0.01);
  EXPECT_EQ(summary->GetSpMax(), 0.03);
  // The mean over the unit square: the corners' mean of each half, 0.06 / 3 and 0.05 / 3, weighted by its area.
  EXPECT_NEAR(summary->GetSpAvg(), 0.11 / 6, 1e-15);
  EXPECT_NEAR(summary->GetSgAvg(), 0.22 / 6, 1e-15);
  EXPECT_EQ(summary->GetSgMax(), 0.06);
  EXPECT_EQ(summary->GetHMin(), 10);
  EXPECT_EQ(summary->GetHMax(), 13);
  // H is the plain mean of the nodes, (10 + 11 + 12 + 13) / 4. Weighted by area as Sp is, it would
  // be 34 / 3.
  EXPECT_EQ(summary->GetHAvg(), 11.5);
  // Triangle (0,0) (1,0) (1,1) with 0.01, 0.03, 0.02: gradient (0.02, -0.01); the other (0.01, 0.01).
  EXPECT_NEAR(summary->GetSpGrd(), std::sqrt(0.0005), 1e-15);
  EXPECT_NEAR(summary->GetSgGrd(), 2 * std::sqrt(0.0005), 1e-15);
  EXPECT_EQ(summary->GetFz(), -1e6);
  EXPECT_EQ(summary->GetMx(), 2e3);
  EXPECT_EQ(summary->GetMy(), -3e3);
}

// The gradient of a linear field a·x + b·y + c is √(a² + b²) on every non-degenerate triangle.
TEST(ResultsManager, GradientMaximumOfALinearField) {
  std::mt19937 random(107);
  std::uniform_real_distribution<double> coord(-50, 50), coef(-0.01, 0.01);
  for (int32_t round = 0; round < 50; ++round) {
    const double ox = round % 2 ? 5e5 : 0, oy = round % 2 ? 6e6 : 0;
    const double a = coef(random), b = coef(random), c = coef(random);
    std::vector<TLPoint> points;
    std::vector<double> values, flat;
    for (int32_t i = 0; i < 30; ++i) {
      const double x = coord(random), y = coord(random);
      points.push_back({ox + x, oy + y});
      values.push_back(a * x + b * y + c);
      flat.push_back(c);
    }
    std::vector<TMeshElem> elems;
    // Ten separate triangles, each from its own three points. The gradient is taken triangle by
    // triangle, so they may overlap and need not form a connected mesh.
    for (int32_t i = 0; i + 2 < 30; i += 3) elems.push_back({i, i + 1, i + 2});
    elems.push_back({0, 0, 1});  // degenerate: skipped
    auto mesh = makeMesh(points, elems);
    const double expected = std::sqrt(a * a + b * b);
    EXPECT_NEAR(ResultsGradientMax(mesh, values), expected, 1e-9 * (1 + expected)) << "round " << round;
    // Equal values must give exactly 0, with no residue from rounding.
    EXPECT_EQ(ResultsGradientMax(mesh, flat), 0.0);
  }
  // No triangles at all means no answer, NaN. The next check differs: its mesh has a triangle,
  // though with all corners on one line, and the result is 0.
  EXPECT_TRUE(std::isnan(ResultsGradientMax(makeMesh({{0, 0}}, {}), {})));
  EXPECT_EQ(ResultsGradientMax(makeMesh({{0, 0}, {1, 1}, {2, 2}}, {{0, 1, 2}}), {1, 2, 3}), 0.0);
}

// The mean settlement is the settlement field's integral over the plate divided by its area, whatever the mesh:
// a plane field over an irregular polygon (a fan of triangles round an inner point, with a thin strip of many
// small triangles along one side) has the mean of its value at the polygon's centroid, at the origin and at the
// site, as the rigid plate's plane (linear shape functions) and as the finite-element plate's (cubic ones, with
// the plane's rotations). The node mean was the mean of the nodes, which the strip's crowd outvoted.
TEST(ResultsManager, MeanSettlementOfAPlaneIsItsValueAtTheCentroid) {
  std::mt19937 random(97);
  std::uniform_real_distribution<double> unit(0, 1), coef(-2e-4, 2e-4);
  for (int32_t round = 0; round < 24; ++round) {
    const double ox = round % 2 ? 512345.678 : 0, oy = round % 2 ? 6012345.912 : 0;
    // A star-shaped polygon about (ox, oy).
    std::vector<TLPoint> ring;
    const int32_t corners = 5 + round % 7;
    for (int32_t k = 0; k < corners; ++k) {
      // Corner k stays in the first 0.8 of its own sector, so the angles grow strictly. With five
      // corners the widest gap is 1.8 × 72° = 129.6°, below 180°, so the centre sees each side and
      // the fan triangles do not fold over.
      const double a = 2 * M_PI * (k + 0.8 * unit(random)) / corners, r = 6 + 14 * unit(random);
      ring.push_back({ox + r * std::cos(a), oy + r * std::sin(a)});
    }
    // Its centroid, relative to the first corner.
    double area2 = 0, cx = 0, cy = 0;
    for (size_t k = 0; k < ring.size(); ++k) {
      const TLPoint& p = ring[k];
      const TLPoint& q = ring[(k + 1) % ring.size()];
      // Measured from the first corner, since the products of full site coordinates would lose the
      // digits that matter in their difference.
      const double x1 = p.X - ring[0].X, y1 = p.Y - ring[0].Y, x2 = q.X - ring[0].X, y2 = q.Y - ring[0].Y;
      const double cross = x1 * y2 - x2 * y1;
      area2 += cross;
      cx += (x1 + x2) * cross;
      cy += (y1 + y2) * cross;
    }
    // area2 is twice the signed area, so the usual divisor of six areas becomes 3 × area2. The
    // sign cancels, and the direction of the ring does not matter.
    cx = ring[0].X + cx / (3 * area2);
    cy = ring[0].Y + cy / (3 * area2);
    // The fan, its first side cut into many slivers towards the centre.
    std::vector<TLPoint> points = {{ox, oy}};
    points.insert(points.end(), ring.begin(), ring.end());
    std::vector<TMeshElem> elems;
    // Node 0 is the centre and node k is the k-th corner. The side from the last corner back to
    // node 1 is left out here and is filled by the strip below.
    for (int32_t k = 1; k < corners; ++k) elems.push_back({0, k, k + 1});
    const int32_t strip = 40;
    const TLPoint a = ring[size_t(corners - 1)], b = ring[0];
    int32_t previous = corners;
    for (int32_t k = 1; k < strip; ++k) {
      const double t = double(k) / strip;
      // The 39 added points lie on the straight side, so they crowd the nodes there without
      // changing the polygon or its centroid.
      points.push_back({a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t});
      elems.push_back({0, previous, int32_t(points.size()) - 1});
      previous = int32_t(points.size()) - 1;
    }
    elems.push_back({0, previous, 1});
    const double c = 0.01 + 0.02 * unit(random), gx = coef(random), gy = coef(random);
    std::vector<double> w, fiX, fiY;
    for (const TLPoint& p : points) {
      w.push_back(c + gx * (p.X - ox) + gy * (p.Y - oy));
      // The rotations must fit the plane: the slope along Y is minus the rotation about X, and the
      // slope along X is the rotation about Y. With other signs the cubic field would bend between
      // the nodes and its mean would leave the expected value.
      fiX.push_back(-gy);
      fiY.push_back(gx);
    }
    const double expected = c + gx * (cx - ox) + gy * (cy - oy);
    for (const TPlateType type : {ptRigid, ptFiniteElement}) {
      auto results = Make<TResults>();
      auto area = addArea(results, makeMesh(points, elems), 0);
      auto data = area->GetSubDataList()->AddNew();
      data->SetNodeCount(int32_t(points.size()));
      for (size_t i = 0; i < points.size(); ++i) {
        data->GetSpArray()[i] = w[i];
        data->GetSgArray()[i] = w[i];
        data->GetFiXArray()[i] = fiX[i];
        data->GetFiYArray()[i] = fiY[i];
      }
      common::Supports<IResultsPlateEditable>(results->GetPlateList()->AddNew())->SetPlateType(type);
      const auto summary = results->GetResultsManager()->GetPlateSummary(0);
      ASSERT_TRUE(summary);
      EXPECT_NEAR(summary->GetSpAvg(), expected, 1e-12) << "round " << round << ", type " << type;
      EXPECT_NEAR(summary->GetSgAvg(), expected, 1e-12) << "round " << round << ", type " << type;
    }
  }
}

// The finite-element plate's field between the nodes follows the rotations too: over a triangle the cubic shape
// functions integrate to A/3 for each settlement and to A/8 × (Yi - Yc) for the rotation about X, A/8 × (Xc - Xi)
// for the rotation about Y at corner i (Xc, Yc the centroid). Nodes without rotations (NaN) leave a triangle
// linear; a NaN settlement makes the mean NaN.
TEST(ResultsManager, MeanSettlementOfAFiniteElementPlateIntegratesItsCubicField) {
  std::mt19937 random(3);
  std::uniform_real_distribution<double> value(-0.01, 0.01);
  const double ox = 512345.5, oy = 6012345.25;
  const std::vector<TLPoint> points = {{ox, oy}, {ox + 3, oy + 0.5}, {ox + 1, oy + 2.5}, {ox - 2, oy + 1.5}};
  const std::vector<TMeshElem> elems = {{0, 1, 2}, {0, 3, 2}};  // the second turns clockwise
  std::vector<double> w, fiX, fiY;
  for (size_t i = 0; i < points.size(); ++i) {
    w.push_back(value(random));
    fiX.push_back(value(random));
    fiY.push_back(value(random));
  }
  double integral = 0, area = 0, linear = 0;
  for (const TMeshElem& e : elems) {
    const int32_t n[3] = {e.Point1Index, e.Point2Index, e.Point3Index};
    const TLPoint &p1 = points[size_t(n[0])], &p2 = points[size_t(n[1])], &p3 = points[size_t(n[2])];
    // The absolute value keeps the clockwise triangle from being subtracted. The two areas are 3.5
    // and 3.25.
    const double a = std::fabs((p2.X - p1.X) * (p3.Y - p1.Y) - (p3.X - p1.X) * (p2.Y - p1.Y)) / 2;
    const double xc = (p2.X + p3.X - 2 * p1.X) / 3, yc = (p2.Y + p3.Y - 2 * p1.Y) / 3;  // relative to p1
    double part = 0, flat = 0;
    for (const int32_t k : n) {
      const double x = points[size_t(k)].X - p1.X, y = points[size_t(k)].Y - p1.Y;
      part += a / 3 * w[size_t(k)] + a / 8 * ((y - yc) * fiX[size_t(k)] + (xc - x) * fiY[size_t(k)]);
      flat += a / 3 * w[size_t(k)];
    }
    integral += part;
    linear += flat;
    area += a;
  }
  // Fi takes the place of fiY alone; fiX is used as it is in each call. w is captured by
  // reference, so the NaN written to it further down reaches the last call.
  const auto mean = [&](TPlateType Type, const std::vector<double>& Fi) {
    auto results = Make<TResults>();
    auto data = addArea(results, makeMesh(points, elems), 0)->GetSubDataList()->AddNew();
    data->SetNodeCount(int32_t(points.size()));
    for (size_t i = 0; i < points.size(); ++i) {
      data->GetSpArray()[i] = w[i];
      data->GetFiXArray()[i] = fiX[i];
      data->GetFiYArray()[i] = Fi[i];
    }
    common::Supports<IResultsPlateEditable>(results->GetPlateList()->AddNew())->SetPlateType(Type);
    return results->GetResultsManager()->GetPlateSummary(0)->GetSpAvg();
  };
  EXPECT_NEAR(mean(ptFiniteElement, fiY), integral / area, 1e-15);
  EXPECT_NEAR(mean(ptRigid, fiY), linear / area, 1e-15);
  // The two means differ by more than 1e-4, far above the tolerance, so the checks above really
  // tell the cubic field from the linear one.
  EXPECT_GT(std::fabs(integral - linear) / area, 1e-4);
  // fiX stays finite in this call, so NaN in one of the two rotations is enough to make the
  // triangles linear.
  EXPECT_NEAR(mean(ptFiniteElement, std::vector<double>(points.size(), NAN)), linear / area, 1e-15);
  // Node 3 belongs to the second triangle alone, yet the mean of the whole plate is lost, not just
  // that triangle's share.
  w[3] = NAN;
  EXPECT_TRUE(std::isnan(mean(ptFiniteElement, fiY)));
}

// Data without nodes: the summary comes from the soil nodes and the rigid displacement of the plate.
TEST(ResultsManager, FallbackSummaryOfARigidPlate) {
  auto results = Make<TResults>();
  const double ox = 5e5, oy = 6e6;
  auto area0 = addArea(results, makeMesh({{ox, oy}, {ox + 2, oy}, {ox + 2, oy + 1}, {ox, oy + 1}}, {{0, 1, 2}, {0, 2, 3}}), 0);
  auto area1 = addArea(results, makeMesh({{ox + 2, oy}, {ox + 3, oy}, {ox + 3, oy + 1}}, {{0, 1, 2}}), 0);
  // The iteration exists but has no node count, which sends the summary to the soil nodes. Area 1
  // has no iteration at all, and its nodes still count.
  area0->GetSubDataList()->AddNew();
  // The first four values go to area 0 and the last three to area 1, each in the order of the mesh
  // nodes.
  const double sg[] = {0.02, 0.04, 0.03, 0.01, 0.05, 0.06, 0.025};
  for (int32_t i = 0; i < 4; ++i) addSoilNode(area0, sg[i], 10 + i);
  for (int32_t i = 4; i < 7; ++i) addSoilNode(area1, sg[i], 10 + i);
  auto plate = common::Supports<IResultsPlateEditable>(results->GetPlateList()->AddNew());
  const double uz0 = 0.03, fiX = 0.002, fiY = -0.001, xc = ox + 1.5, yc = oy + 0.5;
  plate->SetUz0(uz0);
  plate->SetFiX(fiX);
  plate->SetFiY(fiY);
  plate->SetFz(-5e5);
  // Xc and Yc are the point the plate turns about, and Uz0 is the displacement there.
  plate->GetPreCalcE()->SetXc(xc);
  plate->GetPreCalcE()->SetYc(yc);
  auto summary = results->GetResultsManager()->GetPlateSummary(0);
  ASSERT_TRUE(summary);
  std::vector<double> sp;
  for (const auto& area : {area0, area1})
    for (int32_t i = 0; i < area->GetMesh()->GetPointCount(); ++i) {
      const TLPoint p = area->GetMesh()->GetPoint(i);
      // The first corner lies 1.5 left of the centre and 0.5 below it: 0.03 + 0.001 + 0.0015 =
      // 0.0325, the maximum. The corner at (3, 1) from the origin of the mesh gives the minimum,
      // 0.0275.
      sp.push_back(uz0 - (p.Y - yc) * fiX + (p.X - xc) * fiY);
    }
  EXPECT_EQ(summary->GetSpMin(), *std::min_element(sp.begin(), sp.end()));
  EXPECT_EQ(summary->GetSpMax(), *std::max_element(sp.begin(), sp.end()));
  EXPECT_NEAR(summary->GetSpGrd(), std::sqrt(fiX * fiX + fiY * fiY), 1e-12);
  // The minimum comes from area 0 and the maximum from area 1, so the areas of one plate are taken
  // together.
  EXPECT_EQ(summary->GetSgMin(), 0.01);
  EXPECT_EQ(summary->GetSgMax(), 0.06);
  // Over the areas' triangles: 1 m² with 0.09 / 3, 1 m² with 0.06 / 3 and 0.5 m² with 0.135 / 3, over 2.5 m².
  EXPECT_NEAR(summary->GetSgAvg(), 0.0725 / 2.5, 1e-15);
  // The plane of the plate's displacement has its mean at the centroid of the two areas, (4/3, 7/15) from the
  // first corner.
  EXPECT_NEAR(summary->GetSpAvg(), uz0 - (7.0 / 15 - 0.5) * fiX + (4.0 / 3 - 1.5) * fiY, 1e-15);
  EXPECT_EQ(summary->GetHMin(), 10);
  EXPECT_EQ(summary->GetHMax(), 16);
  EXPECT_EQ(summary->GetFz(), -5e5);
  // The soil gradient by the triangle formula: area 1's triangle (2,0) (3,0) (3,1) with 0.05, 0.06, 0.025.
  EXPECT_NEAR(summary->GetSgGrd(), std::hypot(0.01, -0.035), 1e-12);

  // A plain soil node where a layerwise one is needed.
  common::Supports<IResultsSoilEditable>(area1->GetSoil())->GetSoilNodeList()->Add(Make<TResultsSoilNode>(true, 0.0));
  // The plain node cannot supply H, so the summary raises instead of skipping it and giving a
  // result from the rest.
  EXPECT_EQ(core::test::invalidText([&] { results->GetResultsManager()->GetPlateSummary(0); }),
            "Величина TResultsManager.GetPlateAreaSummary->GetH: SoilNode задана некорректно");
  // No soil node in the first area: nil.
  auto empty = Make<TResults>();
  // With neither node data in the iteration nor soil nodes in the area, the summary has no source
  // to draw on.
  addArea(empty, makeMesh({{0, 0}}, {}), 0)->GetSubDataList()->AddNew();
  EXPECT_FALSE(empty->GetResultsManager()->GetPlateSummary(0));
}
