// Jet fields prepared for the calculation: triangles, cell areas, corner parts of the column sections, virtual
// boreholes at the columns and whether a field is complex.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "PileProjectFixture.h"
#include "RuvoltCore.Solver.Fields.h"
#include "RuvoltCore.Solver.Jet.h"
#include "RuvoltCore.Solver.h"
#include "Common.Stop.h"
#include "RuvoltCore.SourceData.Jet.h"

using namespace core;
using common::Make;
using core::test::TXY;

namespace {

constexpr double cPi = 3.14159265358979323846;

struct SolverJetTest : core::test::PileProjectFixture, ::testing::Test {
  IPtr<ISoil> SoilA = AddSoil("A", 20e6, 0.3), SoilB = AddSoil("B", 10e6, 0.35);
  IPtr<TSolverJet> Solver = Make<TSolverJet>(Model, CalculatedData, Settings);

  SolverJetTest() { AddBorehole(500000, 6000000, 100, {{SoilA, 5}, {SoilB, 20}}); }
};

// A square grid of step s at site coordinates: every triangle is half a cell, its corners hold a/4, a/8 and
// a/8 of the column section a (right angle a quarter, the two others an eighth), for every jet soil.
TEST_F(SolverJetTest, SquareGridGivesHalfCellsAndCornerParts) {
  const double s = 1.2, x0 = 500000.3, y0 = 6000000.7;
  std::vector<TXY> points;
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 5; ++i) points.push_back({x0 + s * i, y0 + s * j});
  auto field = AddJetField(points, 99, 8, 0.5, 1e9);
  field->GetJetSoil(1)->SetDiameter(0.7);
  Solver->FillJet(Results);
  ASSERT_EQ(Results->GetJetFieldCount(), 1);
  auto result = Results->GetJetField(0);
  EXPECT_EQ(result->GetPointCount(), 20);
  ASSERT_EQ(result->GetTriangleCount(), 24);
  double total = 0;
  for (int32_t t = 0; t < 24; ++t) {
    EXPECT_NEAR(result->GetTriangleCellArea(t), s * s / 2, 1e-9) << t;
    total += result->GetTriangleCellArea(t);
    for (int32_t k = 0; k < 2; ++k) {
      const double a = cPi / 4 * std::pow(k == 0 ? 0.5 : 0.7, 2);
      EXPECT_NEAR(field->GetPileArea(k), a, 1e-12);
      auto v = result->GetTrianglePileArea(k, t);
      std::vector<double> parts = {v.Value1, v.Value2, v.Value3};
      std::sort(parts.begin(), parts.end());
      EXPECT_NEAR(parts[0], a / 8, 1e-9);
      EXPECT_NEAR(parts[1], a / 8, 1e-9);
      EXPECT_NEAR(parts[2], a / 4, 1e-9);
    }
  }
  EXPECT_NEAR(total, 4 * s * 3 * s, 1e-8);
  for (int32_t i = 0; i < 20; ++i) {
    auto b = result->GetPileBorehole(i);
    ASSERT_TRUE(b) << i;
    EXPECT_NEAR(b->GetPosition()->GetX(), points[size_t(i)].X, 1e-9);
    EXPECT_EQ(b->GetSoilLayers()->GetCount(), 2);
    EXPECT_FALSE(common::Supports<IBoreholeJet>(b) && common::Supports<IBoreholeJet>(b)->GetJetLayerCount() > 0);
  }
}

TEST_F(SolverJetTest, FewerThanThreeColumnsGiveBoreholesButNoTriangles) {
  AddJetField({}, 99, 8, 0.5, 1e9);
  AddJetField({{500000, 6000000}, {500001, 6000000}}, 99, 8, 0.5, 1e9);
  Solver->FillJet(Results);
  ASSERT_EQ(Results->GetJetFieldCount(), 2);
  EXPECT_EQ(Results->GetJetField(0)->GetPointCount(), 0);
  EXPECT_EQ(Results->GetJetField(0)->GetTriangleCount(), 0);
  auto two = Results->GetJetField(1);
  EXPECT_EQ(two->GetPointCount(), 2);
  EXPECT_EQ(two->GetTriangleCount(), 0);
  EXPECT_TRUE(two->GetPileBorehole(0));
  EXPECT_TRUE(two->GetPileBorehole(1));
  EXPECT_EQ(Results->GetJetField(1)->GetSourceJetField().get(), Model->GetJetFields()->GetItem(1).get());
}

TEST_F(SolverJetTest, ComplexFields) {
  struct {
    bool IsRegular;
    TJetModelType ModelType;
    bool IsEqualLayers;
    bool IsComplex;
  } cases[] = {
      {true, jmtConstantTriangle, false, true},
      {true, jmtConstantTriangle, true, false},
      {true, jmtConstantTriangle_ByOneBorehole, false, false},
      {false, jmtConstantTriangle, false, true},
      {false, jmtConstantTriangle, true, false},
      {false, jmtConstantTriangle_ByOneBorehole, false, false},
  };
  for (const auto& c : cases) {
    Settings->GetModel()->SetRegularJetModelType(c.IsRegular ? c.ModelType : jmtConstantTriangle);
    Settings->GetModel()->SetIrregularJetModelType(c.IsRegular ? jmtConstantTriangle : c.ModelType);
    IPtr<IJetField> field;
    if (c.IsRegular)
      field = Model->GetJetFields()->AddNewRegular();
    else
      field = Model->GetJetFields()->AddNewIrregular();
    for (int32_t s = 0; s < field->GetJetSoilCount(); ++s) {
      field->GetJetSoil(s)->SetDiameter(c.IsEqualLayers ? 0.5 : 0.5 + 0.1 * s);
      field->GetJetSoil(s)->SetDefMod(1e9);
    }
    EXPECT_EQ(Solver->IsComplex(field), c.IsComplex) << c.IsRegular << c.ModelType << c.IsEqualLayers;
  }
  // The flag stored follows the settings in force: regular fields by the simple model, irregular by one borehole.
  Solver->FillJet(Results);
  ASSERT_EQ(Results->GetJetFieldCount(), 6);
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(Results->GetJetField(i)->GetIsComplex(), i == 0 || i == 2) << i;
}

// The displayed jet values (the field's own point query and the locator of the displayed coefficients) take
// the triangle the calculation takes: on a side two triangles share, in the band between the columns and the
// outline, inside. The field is irregular (every triangle of another area, which names it), turned and at site
// coordinates; the display ranked the triangles outside the columns by the sum of the corner distances.
TEST_F(SolverJetTest, DisplayedAndCalculatedLookupsTakeTheSameTriangle) {
  const double angle = 17 * cPi / 180, c = std::cos(angle), s = std::sin(angle), x0 = 512345.678, y0 = 6012345.678;
  const auto place = [&](double X, double Y) { return TXY{x0 + c * X - s * Y, y0 + s * X + c * Y}; };
  const double offsets[] = {0.0, 0.31, -0.17, 0.23, -0.29, 0.11, 0.37, -0.07, 0.19, -0.33, 0.05, 0.27};
  std::vector<TXY> points;
  for (int32_t j = 0; j < 3; ++j)
    for (int32_t i = 0; i < 4; ++i)
      points.push_back(place(3.0 * i + offsets[size_t(j * 4 + i)], 2.5 * j - offsets[size_t(11 - j * 4 - i)]));
  const auto field = AddJetField(points, 99, 8, 0.5, 1e9);
  field->GetJetSoil(1)->SetDiameter(0.7);  // layers of their own: the calculation looks up triangles
  Solver->FillJet(Results);
  const auto prepared = Results->GetJetField(0);
  ASSERT_TRUE(prepared->GetIsComplex());
  const int32_t count = prepared->GetTriangleCount();
  ASSERT_EQ(field->GetTriangleCount(), count);
  // The triangle of a cell area, where the areas tell the triangles apart.
  const auto triangleOfArea = [&](double Area) {
    int32_t found = -1;
    for (int32_t t = 0; t < count; ++t)
      if (std::fabs(prepared->GetTriangleCellArea(t) - Area) < 1e-6 * Area) {
        EXPECT_EQ(found, -1) << "two triangles of area " << Area;
        found = t;
      }
    return found;
  };
  for (int32_t t = 0; t < count; ++t) ASSERT_EQ(triangleOfArea(field->GetTriangleCellArea(t)), t);
  std::vector<common::TTriangle> triangles;
  auto corners = std::make_shared<std::vector<common::TPoint2D>>();
  for (const TXY& p : points) corners->push_back(common::TPoint2D::Make(p.X, p.Y));
  for (int32_t t = 0; t < count; ++t) {
    const common::TLTriangle tr = field->GetTriangle(t);
    triangles.push_back(common::TTriangle::Make(corners, tr.Point1ID, tr.Point2ID, tr.Point3ID));
  }
  const TJetTriangleLocator locator(triangles);
  ASSERT_TRUE(std::isnan(CalculatedData->GetBoreholeData()->GetCellAreaOfJetFieldAt(0, x0 - 100, y0)));
  // The middles of the triangles' sides, their centroids, and a lattice over the outline's box.
  std::vector<TXY> queries;
  for (const common::TTriangle& t : triangles) {
    const common::TPoint2D v[3] = {t.GetPoint1(), t.GetPoint2(), t.GetPoint3()};
    for (int32_t k = 0; k < 3; ++k) queries.push_back({(v[k].X + v[(k + 1) % 3].X) / 2, (v[k].Y + v[(k + 1) % 3].Y) / 2});
    queries.push_back({(v[0].X + v[1].X + v[2].X) / 3, (v[0].Y + v[1].Y + v[2].Y) / 3});
  }
  for (double u = -2; u <= 11; u += 0.25)
    for (double v = -2; v <= 7; v += 0.25) queries.push_back(place(u, v));
  int32_t inOutline = 0, outsideColumns = 0;
  for (const TXY& q : queries) {
    const double calculated = CalculatedData->GetBoreholeData()->GetCellAreaOfJetFieldAt(0, q.X, q.Y), displayed = field->GetCellAreaAt(q.X, q.Y);
    ASSERT_EQ(std::isnan(calculated), std::isnan(displayed)) << q.X << ", " << q.Y;
    if (std::isnan(calculated)) continue;
    ++inOutline;
    const int32_t t = triangleOfArea(calculated / 2);  // the calculation's cell is twice the triangle
    EXPECT_EQ(triangleOfArea(displayed), t) << q.X << ", " << q.Y;
    EXPECT_EQ(locator.Find(q.X, q.Y), t) << q.X << ", " << q.Y;
    outsideColumns += std::none_of(triangles.begin(), triangles.end(),
                                   [&](const common::TTriangle& T) { return T.Contains(q.X, q.Y, true); });
  }
  EXPECT_GT(inOutline, 100);
  EXPECT_GT(outsideColumns, 10);
}

// A row of columns (straight, bent by less than its tolerance, or a lone column) has no triangles: the calculation
// reads the cell of the nearest column inside the row's outline, and the display answered 0 there. Now both give
// the same cell, the outline's area shared by the columns, and NaN outside it. Turned, at site coordinates.
TEST_F(SolverJetTest, ARowShowsTheCellsTheCalculationReads) {
  const double angle = 23 * cPi / 180, c = std::cos(angle), s = std::sin(angle), x0 = 512345.678, y0 = 6012345.678;
  const auto place = [&](double X, double Y) { return TXY{x0 + c * X - s * Y, y0 + s * X + c * Y}; };
  const std::vector<std::vector<TXY>> layouts = {{place(0, 0), place(3, 0), place(6, 0.4), place(9, 0), place(12, 0)},
                                                 {place(0, 0), place(3, 0)},
                                                 {place(0, 0)}};
  for (const auto& columns : layouts) AddJetField(columns, 99, 8, 0.5, 1e9);
  Solver->FillJet(Results);
  for (int32_t f = 0; f < int32_t(layouts.size()); ++f) {
    SCOPED_TRACE(::testing::Message() << layouts[size_t(f)].size() << " columns");
    const auto field = Model->GetJetFields()->GetItem(f);
    ASSERT_EQ(field->GetTriangleCount(), 0);
    const double cell = field->GetField()->GetArea() / double(layouts[size_t(f)].size());
    int32_t inside = 0;
    for (double u = -2; u <= 14; u += 0.25)
      for (double v = -2; v <= 2; v += 0.25) {
        const TXY q = place(u, v);
        const double calculated = CalculatedData->GetBoreholeData()->GetCellAreaOfJetFieldAt(f, q.X, q.Y);
        const double displayed = field->GetCellAreaAt(q.X, q.Y);
        ASSERT_EQ(std::isnan(calculated), std::isnan(displayed)) << u << ", " << v;
        if (std::isnan(calculated)) continue;
        ++inside;
        EXPECT_EQ(displayed, calculated) << u << ", " << v;
        EXPECT_NEAR(displayed, cell, 1e-9 * cell) << u << ", " << v;
      }
    EXPECT_GT(inside, 10);
  }
}

// A field is triangulated once while its columns stay where they are: its own refresh (the open), the scheme
// check's questions and the calculation's preparation share one triangulation; a column moved by a micrometre
// makes a new one, and the calculation takes the field's triangles.
TEST_F(SolverJetTest, FieldIsTriangulatedOnceWhileItsColumnsStay) {
  const double a = 30 * cPi / 180, s = 1.5;
  std::vector<TXY> points;
  for (int j = 0; j < 12; ++j)
    for (int i = 0; i < 15; ++i)
      points.push_back({500000.3 + std::cos(a) * s * i - std::sin(a) * s * j, 6000000.7 + std::sin(a) * s * i + std::cos(a) * s * j});
  auto field = AddJetField(points, 99, 8, 0.5, 1e9);
  auto* jet = dynamic_cast<TJetField*>(field.get());
  ASSERT_NE(jet, nullptr);
  EXPECT_EQ(jet->GetTriangulationCount(), 0);
  const int32_t triangles = field->GetTriangleCount();
  EXPECT_EQ(triangles, 2 * 14 * 11);
  EXPECT_EQ(jet->GetTriangulationCount(), 1);
  field->GetJetRatio();
  field->GetCellAreaAt(points[20].X, points[20].Y);
  Solver->FillJet(Results);
  EXPECT_EQ(jet->GetTriangulationCount(), 1);
  ASSERT_EQ(Results->GetJetFieldCount(), 1);
  EXPECT_EQ(Results->GetJetField(0)->GetTriangleCount(), triangles);
  field->GetPilePointList()->GetItem(0)->SetX(points[0].X + 1e-6);
  field->GetTriangleCount();
  EXPECT_EQ(jet->GetTriangulationCount(), 2);
  Solver->FillJet(Results);
  EXPECT_EQ(jet->GetTriangulationCount(), 2);
}

// Says stop at its StopAt-th question and counts the questions.
struct TStopAtQuestion final : common::TStopQuery {
  explicit TStopAtQuestion(int N) : StopAt(N) {}
  bool IsStopNow() const override { return ++Asked >= StopAt; }
  int StopAt;
  mutable int Asked = 0;
};

// The jet stage triangulated a field and made a borehole at every column without asking for the stop: a field of
// many columns kept a stopped calculation running. A stop during the triangulation keeps no triangles (the next
// run makes them in full), and the driver hands its stop to the jet stage and to the overlay of the geometry.
TEST_F(SolverJetTest, JetFieldsAndOverlayWereDeafToTheStop) {
  std::vector<TXY> points;
  for (int j = 0; j < 30; ++j)
    for (int i = 0; i < 30; ++i) points.push_back({500000.3 + 1.1 * i + 0.01 * (j % 3), 6000000.7 + 1.3 * j});
  auto field = AddJetField(points, 99, 8, 0.5, 1e9);
  auto* jet = dynamic_cast<TJetField*>(field.get());
  ASSERT_NE(jet, nullptr);
  // Centres the field has not triangulated yet, more than the triangulator takes between two questions.
  std::vector<common::TPoint2D> local;
  for (int j = 0; j < 80; ++j)
    for (int i = 0; i < 80; ++i) local.push_back(common::TPoint2D::Make(1.1 * i + 0.01 * (j % 3), 1.3 * j));
  const int64_t made = jet->GetTriangulationCount();
  TStopAtQuestion atOnce(1);
  EXPECT_TRUE(jet->GetPileTriangles(local, &atOnce).empty());
  EXPECT_EQ(atOnce.Asked, 1);
  EXPECT_EQ(jet->GetTriangulationCount(), made) << "a stopped triangulation is not kept";
  EXPECT_GE(jet->GetPileTriangles(local).size(), size_t(2 * 79 * 79));
  // The first question is the field loop's, the next ones come between the columns.
  TStopAtQuestion stop(2);
  Solver->SetStop(&stop);
  Solver->FillJet(Results);
  EXPECT_TRUE(Solver->IsStopped());
  EXPECT_EQ(stop.Asked, 2);
  Results->Clear(true);
  TStopAtQuestion never(1 << 30);
  Solver->SetStop(&never);
  Solver->FillJet(Results);
  EXPECT_FALSE(Solver->IsStopped());
  ASSERT_EQ(Results->GetJetFieldCount(), 1);
  EXPECT_EQ(Results->GetJetField(0)->GetTriangleCount(), 2 * 29 * 29);
  EXPECT_TRUE(Results->GetJetField(0)->GetPileBorehole(899));
  // Between the columns' boreholes too, not only once per field.
  EXPECT_GE(never.Asked, 900 / 64);

  AddModelPlate(500000, 6000000, 500040, 6000040);
  Results->Clear(true);
  TSolverParts parts = TSolver::MakeParts(Model, Results, Settings, CalculatedData);
  common::TStopFlag flag;
  flag.RequestStop();
  parts.SetStop(&flag);
  EXPECT_FALSE(parts.Geometry->FillGeometry(Results)) << "the overlay hears the driver's stop";
  parts.Jet->FillJet(Results);
  EXPECT_EQ(Results->GetJetFieldCount(), 0) << "the jet stage hears the driver's stop";
  parts.SetStop(nullptr);
  EXPECT_TRUE(parts.Geometry->FillGeometry(Results));
}

}  // namespace
