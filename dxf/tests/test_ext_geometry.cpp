// The Ext geometry: conversion of a DXF geometry and duplicate removal on small drawings.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "Core.Classes.Lists.h"
#include "Core.ColorTable.h"
#include "Core.Geometry.Classes.h"
#include "Unit_CommonExceptions.h"

namespace dxf {
namespace {

using common::Make;
using common::SameObject;


// A drawing built entity by entity.
struct TDrawing {
  // CreateEmpty(true) gives a container whose lists are assigned, so the helpers below can call
  // Add at once. CreateEmpty(false) leaves the lists null, and the first Add would go through a
  // null pointer.
  IPtr<IInnerDXFGeometry> Geometry = TDXFGeometry::CreateEmpty(true);
  // All entities of one drawing share this extrusion and the layer below. That lets a test tell by
  // object identity whether the conversion passed on the same object or made a copy.
  IPtr<IDXFVector> Extrusion = Make<TDXFVector>(0, 0, 1);
  IPtr<IDXFLayer> Layer = Make<TDXFLayer>("Оси", 1, 0);

  // The Z values come last so that flat lines can leave them out, while the constructor takes each
  // Z right after its X and Y.
  IPtr<IDXFLine> Line(double X1, double Y1, double X2, double Y2, double Z1 = 0, double Z2 = 0) {
    auto line = Make<TDXFLine>("Оси", Layer, Extrusion, true, X1, Y1, Z1, X2, Y2, Z2);
    Geometry->GetLineList()->Add(line);
    return line;
  }
  void Point(double X, double Y, double Z) {
    Geometry->GetPointList()->Add(Make<TDXFPoint>("Оси", Layer, Extrusion, true, X, Y, Z));
  }
  // The polyline is made with its entity flag off, which lets a test see that the flag reaches the
  // segments made from it. IsLW chooses which of the two source lists receives it.
  void Polyline(const std::vector<std::pair<double, double>>& Vertices, bool IsLW = true) {
    auto list = Make<TDXFVectorList>();
    for (const auto& [x, y] : Vertices) list->Add(Make<TDXFVector>(x, y, 0));
    (IsLW ? Geometry->GetLWPolylineList() : Geometry->GetPolylineList())
        ->Add(Make<TDXFPolyline>("Оси", Layer, Extrusion, false, list));
  }
  // The entity's layer name differs from the name of the shared layer object, so an outline named
  // after the entity can't have taken its name from the layer. Corners are passed on as given and
  // may be null.
  IPtr<IDXFSolid> Solid(int32_t Color, const IPtr<IDXFVector>& P1, const IPtr<IDXFVector>& P2,
                        const IPtr<IDXFVector>& P3, const IPtr<IDXFVector>& P4) {
    auto solid = Make<TDXFSolid>("Заливка", Layer, Extrusion, true, Color, P1, P2, P3, P4);
    Geometry->GetSolidList()->Add(solid);
    return solid;
  }
  // Each call makes a new TExtGeometry, so a test has to keep the result to see what
  // DeleteDuplicates did to it.
  IPtr<TExtGeometry> Ext() { return Make<TExtGeometry>(Geometry); }
};

// The order of the list is kept because segments refer to points by position. Items are
// dereferenced unchecked, so a list with a null item can't be read this way, and a NaN coordinate
// would never compare equal in the result.
std::vector<std::vector<double>> pointsOf(const IPtr<TExtGeometry>& Ext) {
  std::vector<std::vector<double>> points;
  for (const auto& p : Ext->GetPointList()->ToArray()) points.push_back({p->GetX(), p->GetY(), p->GetZ()});
  return points;
}

// Each pair holds zero-based positions in the point list, in the direction in which the segment is
// stored.
std::vector<std::pair<int32_t, int32_t>> segmentsOf(const IPtr<TExtGeometry>& Ext) {
  std::vector<std::pair<int32_t, int32_t>> segments;
  for (const auto& s : Ext->GetLineList()->ToArray()) segments.push_back({s->GetPoint1Index(), s->GetPoint2Index()});
  return segments;
}

using TPoints = std::vector<std::vector<double>>;
using TSegments = std::vector<std::pair<int32_t, int32_t>>;

TEST(ExtGeometry, TwoLinesConvertAndMergeTheirCommonEnd) {
  TDrawing d;
  d.Line(0, 0, 1, 0);
  d.Line(1, 0, 1, 1);
  auto ext = d.Ext();
  // Conversion merges nothing: each line brings two points of its own, so the common end (1, 0, 0)
  // stands at both index 1 and index 2.
  EXPECT_EQ(pointsOf(ext), (TPoints{{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}}));
  EXPECT_EQ(segmentsOf(ext), (TSegments{{0, 1}, {2, 3}}));
  // Layer data goes with every point and segment; the extrusion vector is the line's own object.
  for (const auto& p : ext->GetPointList()->ToArray()) {
    EXPECT_TRUE(SameObject(p->GetExtrusion(), d.Extrusion));
    EXPECT_TRUE(SameObject(p->GetLayer(), d.Layer));
    EXPECT_EQ(p->GetLayerName(), "Оси");
  }
  EXPECT_TRUE(SameObject(ext->GetLineList()->GetItem(1)->GetExtrusion(), d.Extrusion));
  // The reference is taken before merging, to show later that the first of two equal points stays
  // as the same object and isn't replaced by a copy.
  const auto survivor = ext->GetPointList()->GetItem(1);
  ext->DeleteDuplicates();
  EXPECT_EQ(pointsOf(ext), (TPoints{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}));
  // Point 2 was merged into point 1 and the old point 3 moved up to index 2, so the second segment
  // goes from {2, 3} to {1, 2}.
  EXPECT_EQ(segmentsOf(ext), (TSegments{{0, 1}, {1, 2}}));
  EXPECT_TRUE(SameObject(ext->GetPointList()->GetItem(1), survivor));
  // A second call changes nothing more.
  ext->DeleteDuplicates();
  EXPECT_EQ(pointsOf(ext), (TPoints{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}));
  EXPECT_EQ(segmentsOf(ext), (TSegments{{0, 1}, {1, 2}}));
}

// The six end points shrink to three, which turns the segments into {0, 1}, {1, 0} and {2, 2}. The
// second repeats the first in reverse and the third has both ends on one point, so only the first
// is left.
TEST(ExtGeometry, ReversedDuplicateAndZeroLengthSegmentsGo) {
  TDrawing d;
  d.Line(0, 0, 5, 5);
  d.Line(5, 5, 0, 0);
  d.Line(2, 2, 2, 2);
  auto ext = d.Ext();
  const auto first = ext->GetLineList()->GetItem(0);
  // A distance of 0 still merges points with equal coordinates; it takes a negative distance to
  // switch merging off.
  ext->DeleteDuplicates(0);
  // Point (2, 2, 0) stays although its only segment is removed: points are dropped for being
  // duplicates, not for being unused.
  EXPECT_EQ(pointsOf(ext), (TPoints{{0, 0, 0}, {5, 5, 0}, {2, 2, 0}}));
  ASSERT_EQ(ext->GetLineList()->GetCount(), 1);
  EXPECT_TRUE(SameObject(ext->GetLineList()->GetItem(0), first));
  EXPECT_EQ(segmentsOf(ext), (TSegments{{0, 1}}));
}

TEST(ExtGeometry, ClosedPolylineAndSingleVertexPolyline) {
  TDrawing d;
  d.Polyline({{0, 0}, {4, 0}, {4, 3}, {0, 0}});
  d.Polyline({{9, 9}}, false);
  d.Polyline({}, false);
  auto ext = d.Ext();
  EXPECT_EQ(ext->GetPointList()->GetCount(), 5);
  // A polyline of n vertices gives n - 1 segments. The four vertices give three, the single vertex
  // gives a point without a segment, and the empty list gives nothing, so there are five points in
  // all.
  EXPECT_EQ(segmentsOf(ext), (TSegments{{0, 1}, {1, 2}, {2, 3}}));
  EXPECT_FALSE(ext->GetLineList()->GetItem(0)->GetIsEntityVisible());
  ext->DeleteDuplicates();
  EXPECT_EQ(pointsOf(ext), (TPoints{{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {9, 9, 0}}));
  // The fourth vertex repeats the first, so index 3 is replaced by 0 and the last segment closes
  // the ring as {2, 0}. The lone point (9, 9, 0) moves from index 4 to 3.
  EXPECT_EQ(segmentsOf(ext), (TSegments{{0, 1}, {1, 2}, {2, 0}}));
}

TEST(ExtGeometry, MergingDoesNotFollowMergedPointsAndZTakesPart) {
  TDrawing d;
  d.Point(0, 0, 0);
  d.Point(0.4, 0, 0);
  // This point is 0.4 from its neighbour but 0.8 from the origin. The neighbour has already been
  // merged into the origin and no longer counts, so with a distance of 0.5 this one stays.
  d.Point(0.8, 0, 0);
  d.Point(5, 5, 0);
  // X and Y equal those of the point before, and the Z gap of 0.6 alone keeps the two apart.
  d.Point(5, 5, 0.6);
  // The gap to (5, 5, 0) is exactly 0.5, and the limit itself counts as near, so this point goes.
  d.Point(5, 5, 0.5);
  auto ext = d.Ext();
  ext->DeleteDuplicates(0.5);
  EXPECT_EQ(pointsOf(ext), (TPoints{{0, 0, 0}, {0.8, 0, 0}, {5, 5, 0}, {5, 5, 0.6}}));
}

TEST(ExtGeometry, NegativeDistanceAndEmptyGeometryChangeNothing) {
  TDrawing d;
  d.Line(1, 1, 1, 1);
  d.Line(1, 1, 1, 1);
  auto ext = d.Ext();
  // A negative distance turns off the whole clean-up: the two zero-length segments, which also
  // repeat each other, are kept along with all four points.
  ext->DeleteDuplicates(-1);
  EXPECT_EQ(ext->GetPointList()->GetCount(), 4);
  EXPECT_EQ(segmentsOf(ext), (TSegments{{0, 1}, {2, 3}}));

  auto empty = Make<TExtGeometry>(TDXFGeometry::CreateEmpty(true));
  empty->DeleteDuplicates();
  EXPECT_EQ(empty->GetPointList()->GetCount(), 0);
  EXPECT_EQ(empty->GetLineList()->GetCount(), 0);
  // Unassigned lists and an unassigned geometry count as empty.
  auto none = Make<TExtGeometry>(TDXFGeometry::CreateEmpty(false));
  // The converted lists exist and are empty even when the source lists are null, so callers can
  // ask for counts without checking the lists first.
  EXPECT_EQ(none->GetPointList()->GetCount(), 0);
  EXPECT_EQ(Make<TExtGeometry>(nullptr)->GetTextList()->GetCount(), 0);
}

TEST(ExtGeometry, SolidBecomesAClosedOutlineInZigzagOrder) {
  TDrawing d;
  const auto p1 = Make<TDXFVector>(0, 0, 0);
  // The corners are given row by row: 1 and 2 at the bottom, 3 and 4 above them.
  d.Solid(5, p1, Make<TDXFVector>(1, 0, 0), Make<TDXFVector>(0, 1, 0), Make<TDXFVector>(1, 1, 0));
  auto ext = d.Ext();
  ASSERT_EQ(ext->GetPolylineList()->GetCount(), 1);
  const auto outline = ext->GetPolylineList()->GetItem(0);
  EXPECT_TRUE(outline->GetIsClosed());
  EXPECT_EQ(outline->GetFillColor(), ColorByNumber(5));
  EXPECT_EQ(outline->GetLayerName(), "Заливка");
  EXPECT_TRUE(SameObject(outline->GetExtrusion(), d.Extrusion));
  // The outline visits the corners as 1, 2, 4, 3. Taken in the order 1, 2, 3, 4, the edges (1, 0)
  // to (0, 1) and (1, 1) to (0, 0) would cross, and the square would become a bow tie.
  const std::vector<std::pair<double, double>> expected = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  ASSERT_EQ(outline->GetPointList()->GetCount(), 4);
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(outline->GetPointList()->GetItem(i)->GetX(), expected[size_t(i)].first) << i;
    EXPECT_EQ(outline->GetPointList()->GetItem(i)->GetY(), expected[size_t(i)].second) << i;
  }
  EXPECT_FALSE(SameObject(outline->GetPointList()->GetItem(0), p1));  // the corners are cloned
  // A solid yields only an outline and puts none of its corners in the point list, so merging
  // points leaves it whole.
  ext->DeleteDuplicates();
  EXPECT_EQ(ext->GetPolylineList()->GetCount(), 1);
  EXPECT_EQ(ext->GetPointList()->GetCount(), 0);
}

TEST(ExtGeometry, OddSolidColoursNeverFailTheConversion) {
  struct TCase {
    int32_t Number;
    int32_t Colour;
  };
  // The sign is dropped first, and a result outside 1 to 255 then becomes 7. So -3 gives 3 and
  // -255 gives 255, while 0, 256, -256 and 300 all give 7.
  const TCase cases[] = {{-3, 3}, {-255, 255}, {-1, 1}, {256, 7}, {0, 7}, {-256, 7}, {300, 7}, {12, 12}};
  for (const auto& c : cases) {
    TDrawing d;
    d.Solid(c.Number, Make<TDXFVector>(0, 0, 0), Make<TDXFVector>(1, 0, 0), Make<TDXFVector>(0, 1, 0), nullptr);
    const auto ext = d.Ext();
    ASSERT_EQ(ext->GetPolylineList()->GetCount(), 1) << c.Number;
    EXPECT_EQ(ext->GetPolylineList()->GetItem(0)->GetFillColor(), ColorByNumber(c.Colour)) << c.Number;
  }
}

TEST(ExtGeometry, MissingSolidCornersAndVertexListsAreNeverRead) {
  TDrawing d;
  d.Solid(1, nullptr, Make<TDXFVector>(1, 0, 0), Make<TDXFVector>(2, 3, 4), nullptr);
  // A polyline without a vertex list adds neither points nor segments; the two points counted
  // below both come from the polyline added next.
  d.Geometry->GetLWPolylineList()->Add(Make<TDXFPolyline>("0", nullptr, true, nullptr));
  auto vertices = Make<TDXFVectorList>();
  vertices->Add(Make<TDXFVector>(1, 1, 1));
  // A null vertex keeps its place as a point of NaN coordinates. Leaving it out would shift the
  // indexes after it and lose the segment {0, 1}.
  vertices->Add(nullptr);
  d.Geometry->GetPolylineList()->Add(Make<TDXFPolyline>("0", nullptr, true, vertices));
  d.Geometry->GetCircleList()->Add(nullptr);
  const auto ext = d.Ext();
  const auto outline = ext->GetPolylineList()->GetItem(0)->GetPointList();
  // The missing first corner becomes a vector of NaN, so the outline still has an object in each
  // place.
  EXPECT_TRUE(std::isnan(outline->GetItem(0)->GetX()));
  EXPECT_EQ(outline->GetItem(2)->GetY(), 3);  // the fourth corner takes the third's place
  // The fourth corner has the third's coordinates but is an object of its own, so moving one later
  // doesn't drag the other along.
  EXPECT_FALSE(SameObject(outline->GetItem(2), outline->GetItem(3)));
  EXPECT_EQ(pointsOf(ext).size(), 2u);
  EXPECT_TRUE(std::isnan(ext->GetPointList()->GetItem(1)->GetZ()));
  EXPECT_EQ(segmentsOf(ext), (TSegments{{0, 1}}));
  EXPECT_EQ(ext->GetCircleList()->GetCount(), 0);
}

TEST(ExtGeometry, CirclesAndTextsAreCopiedTextsBeforeMTexts) {
  TDrawing d;
  auto style = Make<TDXFStyle>("S", 0, 2, 1, 0, 0, 0, "", "");
  // The MTEXT is added before the plain texts on purpose: it must still come out last, which shows
  // that the order follows the source lists and not the order of adding.
  d.Geometry->GetMTextList()->Add(Make<TDXFText>("0", nullptr, d.Extrusion, true, "S", style, 0, 0, 0, 1, 0, 0, 1,
                                                 "М"));
  d.Geometry->GetTextList()->Add(Make<TDXFText>("0", nullptr, d.Extrusion, true, "S", style, 0, 0, 0, 1, 0, 0, 1,
                                                "T1"));
  d.Geometry->GetTextList()->Add(Make<TDXFText>("0", nullptr, nullptr, true, "S", nullptr, 0, 0, 0, 1, 0, 0, 1,
                                                "T2"));
  // The three circles share one centre and differ only in radius, and that centre is also where
  // the two points below lie. Merging must reduce the points to one and leave the circles alone.
  for (int32_t k = 0; k < 3; ++k) d.Geometry->GetCircleList()->Add(Make<TDXFCircle>("0", nullptr, true, 1, 1, 0, k));
  d.Point(1, 1, 0);
  d.Point(1, 1, 0);
  auto ext = d.Ext();
  std::vector<std::string> texts;
  for (const auto& t : ext->GetTextList()->ToArray()) texts.push_back(t->GetText());
  EXPECT_EQ(texts, (std::vector<std::string>{"T1", "T2", "М"}));
  EXPECT_TRUE(SameObject(ext->GetTextList()->GetItem(0)->GetStyle(), style));
  // The text gets a copy of the extrusion, unlike points and segments made from lines, which keep
  // the source's own vector. Style objects are shared.
  EXPECT_FALSE(SameObject(ext->GetTextList()->GetItem(0)->GetExtrusion(), d.Extrusion));
  EXPECT_FALSE(SameObject(ext->GetTextList()->GetItem(0), d.Geometry->GetTextList()->GetItem(0)));
  ext->DeleteDuplicates();
  EXPECT_EQ(ext->GetPointList()->GetCount(), 1);
  ASSERT_EQ(ext->GetCircleList()->GetCount(), 3);
  for (int32_t k = 0; k < 3; ++k) EXPECT_EQ(ext->GetCircleList()->GetItem(k)->GetR(), k);
  EXPECT_EQ(ext->GetTextList()->GetCount(), 3);
}

TEST(ExtGeometry, DamagedListsRaiseAndChangeNothing) {
  TDrawing d;
  d.Line(0, 0, 0, 0);
  auto ext = d.Ext();
  // The list holds two points, so index 2 is the first one out of range.
  ext->GetLineList()->Add(Make<TExtLine>("0", nullptr, true, 0, 2));
  EXPECT_THROW(ext->DeleteDuplicates(), common::ECEInvalidValue);
  // The two points are equal and would have been merged, so a count of 2 shows that the indexes
  // are checked before anything is changed.
  EXPECT_EQ(ext->GetPointList()->GetCount(), 2);
  EXPECT_EQ(segmentsOf(ext), (TSegments{{0, 1}, {0, 2}}));
  // The bad segment is taken out again so that the null point added next is the only cause of the
  // second exception.
  ext->GetLineList()->Delete(1);
  ext->GetPointList()->Add(nullptr);
  EXPECT_THROW(ext->DeleteDuplicates(), common::ECEInvalidValue);
  EXPECT_EQ(ext->GetPointList()->GetCount(), 3);
}

// The two indexes are compared as an unordered pair, and both must match: one common end, as in
// {3, 3}, isn't enough. Layer name and visibility take no part, as the comparison with a second
// line shows.
TEST(ExtGeometry, ExtLineEqualityEitherDirection) {
  auto line = Make<TExtLine>("0", nullptr, true, 3, 7);
  EXPECT_TRUE(line->IsEqual(3, 7));
  EXPECT_TRUE(line->IsEqual(7, 3));
  EXPECT_FALSE(line->IsEqual(3, 3));
  EXPECT_TRUE(line->IsEqual(Make<TExtLine>("1", nullptr, false, 7, 3)));
  EXPECT_FALSE(line->GetLayer());
}

TEST(ExtGeometry, ExtPointTakesLayerDataAndCoordinatesOfAnyPoint) {
  auto extrusion = Make<TDXFVector>(0, 0, 1);
  // The source is a circle to show that its centre and layer data are enough. The new point shares
  // the extrusion object, and the radius is lost because the result isn't a circle.
  auto circle = Make<TDXFCircle>("C", nullptr, extrusion, false, 1, 2, 3, 4);
  auto point = Make<TExtPoint>(circle);
  EXPECT_TRUE(SameObject(point->GetExtrusion(), extrusion));
  EXPECT_EQ(point->GetLayerName(), "C");
  EXPECT_FALSE(point->GetIsEntityVisible());
  EXPECT_EQ(point->GetZ(), 3);
  EXPECT_FALSE(common::Supports<IDXFCircle>(point));
}

}  // namespace
}  // namespace dxf
