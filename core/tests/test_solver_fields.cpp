// The display fields of a calculation: layout of triangles and piles, node, element and pile fields per
// iteration with areas that stored fewer iterations, the area-weighted flat values, the pile-foundation
// settlement parts and the jet stress fields with their triangle search.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "GeologyStandIn.h"
#include "JetModelDouble.h"
#include "ResultsRootFixture.h"
#include "RuvoltCore.Results.Soil.LayerwiseSummation.h"
#include "RuvoltCore.Results.h"
#include "RuvoltCore.Settings.h"
#include "RuvoltCore.Solver.Fields.h"
#include "RuvoltCore.SourceData.Geology.h"
#include "TestRecorder.h"

using namespace common;
using namespace core;
using core::test::addArea;
using core::test::makeMesh;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

struct SolverFieldsTest : common::test::TNotifierFixture, ::testing::Test {
  IPtr<core::test::TJetModelDouble> Model =
      Make<core::test::TJetModelDouble>(Notifier, Make<core::test::TGeologyStandIn>(Notifier));
  IPtr<ISettings> Settings = Make<TSettings>(Notifier);
  IPtr<TResults> Results = Make<TResults>();
  IPtr<TSolverFields> Fields = Make<TSolverFields>(Model, Settings);
  IPtr<IResultsFieldManagerEditable> Manager =
      Supports<IResultsFieldManagerEditable>(Results->GetResultsManager()->GetFieldManager());

  // An iteration of Area whose Sp at node k is Base + k and whose QEps1 of element e is (Base + e) at all three
  // corners.
  static IPtr<IResultsAreaDataEditable> AddIteration(const IPtr<IResultsAreaEditable>& Area, double Base) {
    auto data = Area->GetSubDataList()->AddNew();
    const int32_t n = Area->GetMesh()->GetPointCount(), m = Area->GetMesh()->GetElemCount();
    data->SetNodeCount(n);
    data->SetElemCount(m);
    for (int32_t k = 0; k < n; ++k) {
      data->GetSpArray()[k] = Base + k;
      data->GetPArray()[k] = 1000 * (Base + k);
    }
    for (int32_t e = 0; e < m; ++e) data->GetQEps1Array()[e] = TElemValue::Make(Base + e, Base + e, Base + e);
    return data;
  }
  std::vector<double> Values(int32_t Iter, TResultsFieldType Type, bool IsFlat = false) {
    auto field = Manager->GetSubField2D(Iter, Type);
    std::vector<double> result;
    for (int32_t i = 0; i < 3 * field->GetElemCount(); ++i)
      result.push_back(IsFlat ? field->GetFlatValue(i) : field->GetValue(i));
    return result;
  }
};

// Two triangles: (0,0) (1,0) (0,1) and (1,0) (1,1) (0,1): nodes 1 and 2 are shared.
const std::vector<TLPoint> SquarePoints = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
const std::vector<TMeshElem> SquareElems = {{0, 1, 2}, {1, 3, 2}};

void expectSame(const std::vector<double>& Actual, const std::vector<double>& Expected) {
  ASSERT_EQ(Actual.size(), Expected.size());
  for (size_t i = 0; i < Actual.size(); ++i) {
    if (std::isnan(Expected[i])) {
      EXPECT_TRUE(std::isnan(Actual[i])) << "value " << i;
    } else {
      EXPECT_DOUBLE_EQ(Actual[i], Expected[i]) << "value " << i;
    }
  }
}

}  // namespace

TEST_F(SolverFieldsTest, WithoutIterationsTheManagerStaysAsItWas) {
  addArea(Results, makeMesh(SquarePoints, SquareElems));
  Manager->SetIterCount(2);
  Manager->SetMeshPointCount(5);
  Fields->Refresh(Manager, Results);
  EXPECT_EQ(Manager->GetIterCount(), 2);
  EXPECT_EQ(Manager->GetMeshPointCount(), 5);
}

// Area 0 stores two iterations, area 1 three: the third iteration of area 0 repeats its last one; node fields
// show each corner's node value, element fields the element's values; mesh points follow the triangles.
TEST_F(SolverFieldsTest, LayoutAndAreasWithFewerIterations) {
  auto a0 = addArea(Results, makeMesh(SquarePoints, SquareElems), 0);
  auto a1 = addArea(Results, makeMesh({{5, 5}, {6, 5}, {5, 6}}, {{0, 1, 2}}), 1);
  AddIteration(a0, 10);
  AddIteration(a0, 20);
  for (double base : {100, 200, 300}) AddIteration(a1, base);
  Fields->Refresh(Manager, Results);

  ASSERT_EQ(Manager->GetIterCount(), 3);
  ASSERT_EQ(Manager->GetMeshPointCount(), 9);
  const TLPoint expectedPoints[] = {{0, 0}, {1, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 1}, {5, 5}, {6, 5}, {5, 6}};
  for (int32_t i = 0; i < 9; ++i) EXPECT_TRUE(Manager->GetMeshPoint(i).IsEqual(expectedPoints[i])) << i;

  expectSame(Values(0, rftSPlate), {10, 11, 12, 11, 13, 12, 100, 101, 102});
  expectSame(Values(2, rftSPlate), {20, 21, 22, 21, 23, 22, 300, 301, 302});
  expectSame(Values(1, rftQEps1), {20, 20, 20, 21, 21, 21, 200, 200, 200});
  EXPECT_TRUE(Manager->GetSubField2D(0, rftQEps1)->GetIsFlatable());
  EXPECT_FALSE(Manager->GetSubField2D(0, rftS)->GetIsFlatable());
  // Arrays nobody wrote read as NaN; the plate load of an area without load triangles too.
  for (double v : Values(0, rftFiX)) EXPECT_TRUE(std::isnan(v));
  for (double v : Values(0, rftMx)) EXPECT_TRUE(std::isnan(v));
  for (double v : Values(0, rftPlateLoad)) EXPECT_TRUE(std::isnan(v));
  // Moduli at depth are not fields of this stage.
  EXPECT_EQ(Manager->GetSubField2D(0, rftDefMod0)->GetElemCount(), 0);
}

// The values are made at the first read and hold what they read: clearing the results does not change them.
TEST_F(SolverFieldsTest, FieldsSurviveClearingTheResults) {
  auto a0 = addArea(Results, makeMesh(SquarePoints, SquareElems), 0);
  AddIteration(a0, 10);
  Fields->Refresh(Manager, Results);
  Results->Clear(true);
  a0.reset();
  expectSame(Values(0, rftSPlate), {10, 11, 12, 11, 13, 12});
  expectSame(Values(0, rftSurfaceLoad), {10000, 11000, 12000, 11000, 13000, 12000});
}

// The soil solver writes the ground's settlement into the plate and foundation settlement arrays of an area
// outside every plate, and an area load beside the plate gives that area load triangles: every plate field
// (settlements, the pressure on the plate) leaves that area out, the ground's fields show it.
TEST_F(SolverFieldsTest, PlateFieldsLeaveOutTheAreasOutsideEveryPlate) {
  const auto onPlate = addArea(Results, makeMesh(SquarePoints, SquareElems), 0);
  const auto ground = addArea(Results, makeMesh({{5, 5}, {6, 5}, {5, 6}}, {{0, 1, 2}}));
  for (const auto& [area, base] : {std::pair{onPlate, 10.0}, {ground, 100.0}}) {
    const auto data = AddIteration(area, base);
    for (int32_t k = 0; k < area->GetMesh()->GetPointCount(); ++k) {
      data->GetSpfefArray()[k] = base + k;
      data->GetSpfpArray()[k] = base + k;
      data->GetSpfcArray()[k] = base + k;
    }
    const auto load = Supports<IResultsDistLoadEditable>(area->GetLoad());
    ASSERT_TRUE(load);
    load->SetElemCount(area->GetMesh()->GetElemCount());
    for (int32_t e = 0; e < area->GetMesh()->GetElemCount(); ++e)
      load->SetElem(e, {area == onPlate ? 0 : -1, 0, 1, 2, 0, base, base, base});
  }
  Fields->Refresh(Manager, Results);
  for (const TResultsFieldType type : {rftSPlate, rftSef, rftSp, rftSc}) {
    SCOPED_TRACE(int32_t(type));
    expectSame(Values(0, type), {10, 11, 12, 11, 13, 12, NaN, NaN, NaN});
  }
  expectSame(Values(0, rftPlateLoad), {10, 10, 10, 10, 10, 10, NaN, NaN, NaN});
  expectSame(Values(0, rftSurfaceLoad), {10000, 11000, 12000, 11000, 13000, 12000, 100000, 101000, 102000});
}

// Node 0 is shared by a triangle of area 1 carrying 0 and one of area 3 carrying 4: its flat value is
// (0·1 + 4·3) / 4 = 3; the other nodes keep the value of their only triangle.
TEST_F(SolverFieldsTest, FlatValueIsAreaWeighted) {
  auto area = addArea(Results, makeMesh({{0, 0}, {2, 0}, {0, 1}, {-3, 0}, {0, -2}}, {{0, 1, 2}, {0, 3, 4}}));
  auto data = area->GetSubDataList()->AddNew();
  data->SetNodeCount(5);
  data->SetElemCount(2);
  data->GetMxArray()[0] = TElemValue::Make(0, 0, 0);
  data->GetMxArray()[1] = TElemValue::Make(4, 4, 4);
  Fields->Refresh(Manager, Results);
  expectSame(Values(0, rftMx), {0, 0, 0, 4, 4, 4});
  expectSame(Values(0, rftMx, true), {3, 0, 0, 3, 4, 4});
}

TEST_F(SolverFieldsTest, PileFieldsAndPilePoints) {
  auto mesh = makeMesh(SquarePoints, SquareElems);
  auto area = addArea(Results, mesh);
  area->GetPiles()->AddNew(mesh, 0.5, 0.25, 10);
  area->GetPiles()->AddNew(mesh, 0.25, 0.5, 10);
  auto data = AddIteration(area, 1);
  data->SetPileCount(2);
  data->GetPileKArray()[0] = 7e6;
  data->GetPileKArray()[1] = 8e6;
  Fields->Refresh(Manager, Results);
  ASSERT_EQ(Manager->GetPilePointCount(), 2);
  EXPECT_TRUE(Manager->GetPilePoint(1).IsEqual(0.25, 0.5));
  auto k = Manager->GetPileSubField2D(0, rpftStiffness);
  ASSERT_EQ(k->GetPileCount(), 2);
  EXPECT_EQ(k->GetValue(0), 7e6);
  EXPECT_EQ(k->GetValue(1), 8e6);
  EXPECT_TRUE(std::isnan(Manager->GetPileSubField2D(0, rpftForce)->GetValue(0)));
}

// Pile-foundation nodes give their three parts, other nodes their settlement and zeros; with rigid standing
// columns the three parts are NaN everywhere.
TEST_F(SolverFieldsTest, RecalcFillsThePileFoundationParts) {
  auto area = addArea(Results, makeMesh({{0, 0}, {1, 0}, {0, 1}}, {{0, 1, 2}}));
  auto nodes = Supports<IResultsSoilEditable>(area->GetSoil())->GetSoilNodeList();
  auto pf = Make<TResultsSoilNodeLayerwiseSummationPileFoundation>(true, 0.05);
  pf->SetSp(0.01);
  pf->SetSc(0.02);
  nodes->Add(pf);
  nodes->Add(Make<TResultsSoilNode>(true, 0.07));
  nodes->Add(Make<TResultsSoilNode>(true, 0.08));
  AddIteration(area, 0);
  AddIteration(area, 1);
  Fields->Recalc(Results);
  for (int32_t i = 0; i < 2; ++i) {
    auto d = area->GetSubData(i);
    EXPECT_EQ(d->GetSpfef(0), pf->GetSef());
    EXPECT_EQ(d->GetSpfp(0), 0.01);
    EXPECT_EQ(d->GetSpfc(0), 0.02);
    EXPECT_EQ(d->GetSpfef(1), 0.07);
    EXPECT_EQ(d->GetSpfp(1), 0);
    EXPECT_EQ(d->GetSpfc(2), 0);
  }
  Settings->GetModel()->SetJetCalcMethod(jcmRigidStanding);
  Fields->Recalc(Results);
  for (int32_t k = 0; k < 3; ++k) {
    EXPECT_TRUE(std::isnan(area->GetSubData(1)->GetSpfef(k)));
    EXPECT_TRUE(std::isnan(area->GetSubData(1)->GetSpfp(k)));
    EXPECT_TRUE(std::isnan(area->GetSubData(1)->GetSpfc(k)));
  }
}

// The jet stress at a node is P times the field's coefficient at the node for the first jet layer's soil; a
// node whose borehole has no jet layer gives NaN.
TEST_F(SolverFieldsTest, JetStressFields) {
  IPtr<ISoil> soil = Model->GetGeology()->GetSoils()->CreateNewEmpty();
  soil->SetDefMod(10e6);
  Model->GetGeology()->GetSoils()->Add(soil);
  IPtr<IJetFieldIrregular> field = Model->GetJetFields()->AddNewIrregular();
  field->GetJetSoil(0)->SetDiameter(0.6);
  field->GetJetSoil(0)->SetDefMod(100e6);
  for (const TLPoint& p : std::vector<TLPoint>{{0, 0}, {2, 0}, {4, 0.5}, {0, 2}, {2.5, 2}, {4, 2}, {1, 4}, {3, 4.2}})
    field->GetPilePointList()->AddNew(p.X, p.Y);
  ASSERT_GT(field->GetTriangleCount(), 2);

  const std::vector<TLPoint> points = {{0.5, 0.5}, {3.9, 3.9}, {2, 1}, {1, 3}};
  std::vector<TMeshElem> elems = {{0, 1, 2}, {0, 2, 3}};
  auto area = addArea(Results, makeMesh(points, elems));
  auto geology = Supports<IResultsGeologyEditable>(area->GetGeology());
  auto boreholes = Model->GetGeology()->GetBoreholes();
  for (size_t c = 0; c < points.size(); ++c) {
    auto b = boreholes->CreateNewJet(points[c].X, points[c].Y);
    if (c != 3)
      Supports<IBoreholeJetEditable>(b)->GetJetLayerList()->Add(
          Make<TBoreholeJetLayer>(1, 3, 0, std::vector<int32_t>{0}, std::vector<double>{1}));
    geology->GetBoreholeList()->Add(b);
  }
  AddIteration(area, 2);
  Fields->Refresh(Manager, Results);
  const auto pile = Values(0, rftStressJetPile), soilValues = Values(0, rftStressJetSoil);
  for (size_t e = 0; e < elems.size(); ++e)
    for (int32_t k = 0; k < 3; ++k) {
      const int32_t node = k == 0 ? elems[e].Point1Index : k == 1 ? elems[e].Point2Index : elems[e].Point3Index;
      const double p = 1000 * (2 + node);
      const TLPoint& q = points[size_t(node)];
      const double expectedPile = node == 3 ? NaN : p * field->GetStressPileCoeffAt(0, q.X, q.Y);
      const double expectedSoil = node == 3 ? NaN : p * field->GetStressSoilCoeffAt(0, q.X, q.Y);
      expectSame({pile[3 * e + size_t(k)], soilValues[3 * e + size_t(k)]}, {expectedPile, expectedSoil});
      if (node != 3) {
        EXPECT_FALSE(std::isnan(expectedPile));
      }
    }
}

// The grid search agrees with the plain scan on random points inside, on vertices, on edges and far outside,
// at the origin and at site coordinates, with a degenerate triangle among the others.
TEST(JetTriangleLocatorTest, EqualsThePlainScan) {
  std::mt19937_64 random(28);
  for (const TLPoint origin : {TLPoint{0, 0}, TLPoint{512345.6, 6123456.7}}) {
    auto points = std::make_shared<std::vector<TPoint2D>>();
    std::uniform_real_distribution<double> u(0, 20);
    for (int32_t i = 0; i < 60; ++i) points->push_back(TPoint2D::Make(origin.X + u(random), origin.Y + u(random)));
    for (int32_t i = 0; i < 3; ++i) points->push_back(TPoint2D::Make(origin.X + i, origin.Y + 2 * i));  // collinear
    std::vector<TTriangle> triangles;
    std::uniform_int_distribution<int32_t> pick(0, 59);
    for (int32_t t = 0; t < 80; ++t) triangles.push_back(TTriangle::Make(points, pick(random), pick(random), pick(random)));
    triangles.push_back(TTriangle::Make(points, 60, 61, 62));
    TJetTriangleLocator locator(triangles);
    std::uniform_real_distribution<double> w(-30, 50);
    std::vector<TPoint2D> queries;
    for (int32_t i = 0; i < 3000; ++i) queries.push_back(TPoint2D::Make(origin.X + w(random), origin.Y + w(random)));
    for (const TPoint2D& p : *points) queries.push_back(p);
    for (int32_t i = 0; i < 60; ++i) {
      const TPoint2D a = (*points)[size_t(i)], b = (*points)[size_t((i + 7) % 60)];
      queries.push_back(TPoint2D::Make((a.X + b.X) / 2, (a.Y + b.Y) / 2));
    }
    queries.push_back(TPoint2D::Make(origin.X + 5, origin.Y + 10));  // on the degenerate triangle's line
    queries.push_back(TPoint2D::Make(origin.X + 1e7, origin.Y - 1e7));
    for (size_t q = 0; q < queries.size(); ++q)
      ASSERT_EQ(locator.Find(queries[q].X, queries[q].Y),
                TJetTriangleLocator::FindPlain(triangles, queries[q].X, queries[q].Y))
          << "query " << q;
  }
  EXPECT_EQ(TJetTriangleLocator({}).Find(1, 1), -1);
}
