// Pile points of regular jet fields: grid layout against closed-form counts, the cache, and input that gives
// no grid.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <vector>

#include "Common.Geometry.Classes.Polygon.h"
#include "RuvoltCore.CalculatedData.PileData.h"
#include "RuvoltCore.Results.Jet.h"

using namespace common;
using namespace core;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

IPtr<IKVPolygon> rectangle(double x0, double y0, double w, double h) {
  IPtr<IKVPolygon> polygon = Make<TKVPolygon>(nullptr);
  polygon->GetPoints()->AddNew(x0, y0);
  polygon->GetPoints()->AddNew(x0 + w, y0);
  polygon->GetPoints()->AddNew(x0 + w, y0 + h);
  polygon->GetPoints()->AddNew(x0, y0 + h);
  return polygon;
}

// How many of m, m + s, m + 2s, ... stay below L - r: the grid positions along one side of a rectangle.
int64_t positions(double L, double m, double r, double s) {
  const double q = (L - m - r) / s;
  return q > 0 ? int64_t(std::ceil(q)) : 0;
}

}  // namespace

// On rectangles every grid node lies inside, so the count follows from the margins alone.
TEST(PileData, RectangleCountsInClosedForm) {
  std::mt19937 random(123);
  std::uniform_real_distribution<double> side(0.3, 40), step(0.4, 3), diameter(0.2, 1.5);
  for (int i = 0; i < 100; ++i) {
    const bool atSite = i % 2 == 1, isQuad = i % 4 < 2;
    const double x0 = atSite ? 512345.67 : 0, y0 = atSite ? 6123456.78 : 0;
    const double w = side(random), h = side(random), s = step(random);
    const double d = i % 8 == 0 ? NaN : diameter(random);
    const double dd = std::isnan(d) ? s / 2 : d, r = dd / 2;
    const double sy = isQuad ? s : s * std::sqrt(3.0) / 2, shift = isQuad ? 0 : s / 2;
    const double mx = std::max(s / 2, r), my = std::max(sy / 2, r);
    const int64_t rows = positions(h, my, r, sy);
    const int64_t even = positions(w, mx, r, s), odd = positions(w, mx + shift, r, s);
    const int64_t expected = (rows + 1) / 2 * even + rows / 2 * odd;
    const IPtr<IKVPointList> points = TPileData::CalcPilePoints(rectangle(x0, y0, w, h), s, dd, isQuad);
    ASSERT_TRUE(points);
    EXPECT_EQ(points->GetCount(), expected) << i << " w " << w << " h " << h << " s " << s;
  }
}

TEST(PileData, TriangularGridRowsAndShift) {
  const double s = 1.2;
  const IPtr<IKVPointList> points = TPileData::CalcPilePoints(rectangle(0, 0, 12, 12), s, 0.5, false);
  ASSERT_TRUE(points && points->GetCount() > 20);
  std::set<double> rows;
  for (const auto& p : points->ToArray()) rows.insert(p->GetY());
  std::vector<double> ys(rows.begin(), rows.end());
  for (size_t k = 1; k < ys.size(); ++k) EXPECT_NEAR(ys[k] - ys[k - 1], s * std::sqrt(3.0) / 2, 1e-12);
  // Row 0 starts at the margin, row 1 half a step further; points run row by row, left to right.
  EXPECT_NEAR(points->GetItem(0)->GetX(), 0.6, 1e-12);
  EXPECT_NEAR(points->GetItem(0)->GetY(), std::max(s * std::sqrt(3.0) / 4, 0.25), 1e-12);
  double firstOfRow1 = NaN;
  for (const auto& p : points->ToArray())
    if (std::fabs(p->GetY() - ys[1]) < 1e-12) {
      firstOfRow1 = p->GetX();
      break;
    }
  EXPECT_NEAR(firstOfRow1, 0.6 + s / 2, 1e-12);
}

TEST(PileData, ClippedToThePolygon) {
  // An L shape: no point in the cut-out corner, every point inside.
  IPtr<IKVPolygon> polygon = Make<TKVPolygon>(nullptr);
  for (const auto& [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}})
    polygon->GetPoints()->AddNew(x, y);
  const IPtr<IKVPointList> points = TPileData::CalcPilePoints(polygon, 1.0, 0.5, true);
  ASSERT_TRUE(points);
  for (const auto& p : points->ToArray()) EXPECT_FALSE(p->GetX() > 4 && p->GetY() > 4);
  // 10 × 10 nodes of the square grid (0.5 to 9.5), of which 6 × 6 lie in the cut-out corner.
  EXPECT_EQ(points->GetCount(), 100 - 36);
}

TEST(PileData, CacheHitsAndMisses) {
  auto data = Make<TPileData>();
  IPtr<IKVPolygon> polygon = rectangle(0, 0, 10, 10);
  const IPtr<IKVPointList> first = data->GetPilePoints(polygon, 2.0, NaN, true);
  ASSERT_TRUE(first);
  // NaN diameter is Step / 2: the explicit value is a hit.
  EXPECT_EQ(data->GetPilePoints(polygon, 2.0, 1.0, true).get(), first.get());
  EXPECT_EQ(data->GetCacheCount(), 1);
  // An equal copy of the polygon is another object: a new entry.
  EXPECT_NE(data->GetPilePoints(polygon->Clone(true), 2.0, 1.0, true).get(), first.get());
  EXPECT_EQ(data->GetCacheCount(), 2);
  // A moved vertex, another step or grid kind: the entry is replaced in place.
  polygon->GetPoints()->GetItem(2)->SetX(14);
  const IPtr<IKVPointList> moved = data->GetPilePoints(polygon, 2.0, 1.0, true);
  EXPECT_NE(moved.get(), first.get());
  EXPECT_GT(moved->GetCount(), first->GetCount());
  EXPECT_NE(data->GetPilePoints(polygon, 2.0, 1.0, false).get(), moved.get());
  EXPECT_EQ(data->GetCacheCount(), 2);
  // The process-wide object is one.
  EXPECT_EQ(PileData().get(), PileData().get());
}

TEST(PileData, InputWithoutGrid) {
  auto data = Make<TPileData>();
  // A polygon narrower than two margins: an empty list, not none.
  const IPtr<IKVPointList> narrow = data->GetPilePoints(rectangle(0, 0, 10, 0.8), 1.0, 0.6, true);
  ASSERT_TRUE(narrow);
  EXPECT_EQ(narrow->GetCount(), 0);
  // No points, or a step that gives no grid (not a number, not positive, endless, far too fine): none.
  EXPECT_FALSE(data->GetPilePoints(Make<TKVPolygon>(nullptr), 1.0, 0.5, true));
  EXPECT_FALSE(data->GetPilePoints(nullptr, 1.0, 0.5, true));
  for (double step : {NaN, 0.0, -1.0, Inf, 1e-9, 1e-4})
    EXPECT_FALSE(data->GetPilePoints(rectangle(0, 0, 100, 100), step, 0.5, true)) << step;
  // Vertices without coordinates give no bounds.
  IPtr<IKVPolygon> broken = rectangle(0, 0, 10, 10);
  for (const auto& p : broken->GetPoints()->ToArray()) p->SetX(NaN);
  EXPECT_FALSE(data->GetPilePoints(broken, 1.0, 0.5, true));
}

// ---------------------------------------------------------------------------------------------------------
// Results jet fields

TEST(ResultsJetField, CreateNewAndSetData) {
  auto list = Make<TResultsJetFieldList>();
  IPtr<IResultsJetField> field = list->AddNew();
  EXPECT_EQ(list->GetCount(), 1);
  EXPECT_EQ(field->GetPointCount(), 0);
  EXPECT_EQ(field->GetTriangleCount(), 0);
  EXPECT_FALSE(field->GetSourceJetField());
  EXPECT_FALSE(field->GetIsComplex());
  EXPECT_EQ(field->GetMeshData()->GetPointCount(), 0);
  const std::vector<TLPoint> points = {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {1, 1}};
  const std::vector<TLTriangle> triangles = {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}};
  IPtr<IResultsJetFieldEditable> editable = Supports<IResultsJetFieldEditable>(field);
  ASSERT_TRUE(editable);
  editable->SetData(points.data(), 5, triangles.data(), 3, 2);
  EXPECT_EQ(field->GetPointCount(), 5);
  EXPECT_EQ(field->GetTriangleCount(), 3);
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(field->GetPileBorehole(i));
  for (int t = 0; t < 3; ++t) {
    EXPECT_EQ(field->GetTriangleCellArea(t), 0.0);
    for (int k = 0; k < 2; ++k) {
      const TLTriangleValue v = field->GetTrianglePileArea(k, t);
      EXPECT_TRUE(v.Value1 == 0 && v.Value2 == 0 && v.Value3 == 0);
    }
  }
  EXPECT_THROW(field->GetTrianglePileArea(2, 0), EArgumentOutOfRangeException);
  editable->SetTrianglePileArea(1, 2, TLTriangleValue::Make(0.1, 0.2, 0.3));
  editable->SetTriangleCellArea(2, 1.0);
  EXPECT_EQ(field->GetTrianglePileArea(1, 2).Value3, 0.3);
  // Sizing again keeps what exists.
  editable->SetData(points.data(), 5, triangles.data(), 3, 3);
  EXPECT_EQ(field->GetTrianglePileArea(1, 2).Value2, 0.2);
  EXPECT_EQ(field->GetTriangleCellArea(2), 1.0);
  EXPECT_EQ(field->GetTrianglePileArea(2, 0).Value1, 0.0);
  EXPECT_EQ(field->GetTriangle(1).Point2ID, 2);
}

TEST(ResultsJetField, MeshWithAndWithoutTriangles) {
  const std::vector<TLPoint> points = {{0, 0}, {2, 0}, {2, 2}};
  const std::vector<TLTriangle> triangles = {{0, 1, 2}};
  auto complexField = Make<TResultsJetField>(points, std::vector<TLTriangle>{});
  complexField->SetIsComplex(true);
  EXPECT_EQ(complexField->GetMeshData()->GetPointCount(), 3);
  EXPECT_EQ(complexField->GetMeshData()->GetTriangleCount(), 0);
  auto plain = Make<TResultsJetField>(points, triangles);
  EXPECT_EQ(plain->GetMeshData()->GetPointCount(), 3);
  EXPECT_EQ(plain->GetMeshData()->GetTriangleCount(), 1);
  auto empty = Make<TResultsJetField>(points, std::vector<TLTriangle>{});
  EXPECT_EQ(empty->GetMeshData()->GetPointCount(), 0);
}
