// The DXF geometry model: visibility, text height, proximity, solids, containers and the clone rules.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Core.Classes.Lists.h"
#include "Core.Geometry.Classes.h"

namespace dxf {
namespace {

using common::Make;
using common::SameObject;

// NaN marks a number that is not given, such as a text height or a corner coordinate. It is
// unequal even to itself, so results that should be NaN are tested with isnan.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A point is visible only if its own flag is on, its layer, where it has one, is visible, and its
// extrusion, where it has one, equals (0, 0, 1) within 1e-12 in each coordinate. Each hidden case
// breaks just one of these conditions.
TEST(DXFModel, EntityVisibilityFollowsFlagLayerAndExtrusion) {
  struct TCase {
    const char* Name;
    bool IsEntityVisible;
    bool HasExtrusion;
    double EX, EY, EZ;
    int32_t LayerColor;  // 0: no layer
    int32_t LayerFlags;
    bool Expected;
  };
  const TCase cases[] = {
      {"no layer, no extrusion", true, false, 0, 0, 0, 0, 0, true},
      {"extrusion -Z", true, true, 0, 0, -1, 0, 0, false},
      {"extrusion Z within 1e-12", true, true, 0, 0, 1 + 1e-13, 0, 0, true},
      {"extrusion Z beyond 1e-12", true, true, 0, 0, 1 + 1e-11, 0, 0, false},
      {"extrusion X beyond 1e-12", true, true, 2e-12, 0, 1, 0, 0, false},
      {"extrusion Y within 1e-12", true, true, 0, -1e-12, 1, 0, 0, true},
      {"entity flag off", false, false, 0, 0, 0, 7, 0, false},
      {"visible layer", true, true, 0, 0, 1, 7, 0, true},
      {"layer switched off", true, true, 0, 0, 1, -7, 0, false},
      {"layer frozen", true, false, 0, 0, 0, 7, 1, false},
  };
  for (const auto& c : cases) {
    auto point = Make<TDXFPoint>("0", nullptr, c.HasExtrusion ? Make<TDXFVector>(c.EX, c.EY, c.EZ) : nullptr,
                                 c.IsEntityVisible, 0, 0, 0);
    // The layer is set after the point is made, so the answer can't have been settled in the
    // constructor.
    if (c.LayerColor != 0) point->SetLayer(Make<TDXFLayer>("L", c.LayerColor, c.LayerFlags));
    EXPECT_EQ(point->GetIsVisible(), c.Expected) << c.Name;
  }
  // The two-value constructor gives an extrusion (0, 0, 1) of its own.
  auto a = Make<TDXFObjectOfLayer>("0", nullptr, true);
  auto b = Make<TDXFObjectOfLayer>("0", nullptr, true);
  ASSERT_TRUE(a->GetExtrusion());
  EXPECT_EQ(a->GetExtrusion()->GetZ(), 1);
  // Each object gets its own default vector; with a shared one, changing the extrusion of one
  // entity would change others.
  EXPECT_FALSE(SameObject(a->GetExtrusion(), b->GetExtrusion()));
}

TEST(DXFModel, LayerVisibilityByColourAndFlagBitsAtEachQuery) {
  struct TCase {
    int32_t Color, Flags;
    bool Expected;
  };
  // A negative colour hides the layer, and so does bit 1 or bit 2 in the flags; bits 4, 8 and 16
  // don't. So 16 + 2 hides because of the 2. The last case is special: flags of -1 hide nothing,
  // although -1 has all bits set.
  const TCase cases[] = {{-7, 0, false}, {-7, 4, false}, {7, 4, true},  {7, 2, false},   {7, 0, true},
                         {7, 1, false},  {7, 3, false},  {7, 8, true},  {7, 16 + 2, false}, {0, -1, true}};
  for (const auto& c : cases)
    EXPECT_EQ(Make<TDXFLayer>("L", c.Color, c.Flags)->GetIsVisible(), c.Expected)
        << "colour " << c.Color << ", flags " << c.Flags;
  auto layer = Make<TDXFLayer>("L", 7, 4);
  ASSERT_TRUE(layer->GetIsVisible());
  // The same layer object changes its answer with its flags, so visibility is worked out at each
  // query and entities that share the layer follow at once.
  layer->SetFlags(1);
  EXPECT_FALSE(layer->GetIsVisible());
  layer->SetFlags(4);
  EXPECT_TRUE(layer->GetIsVisible());
}

TEST(DXFModel, TextHeightFallsBackToStyleThenZero) {
  auto style = Make<TDXFStyle>("S", 0, 2.5, 1, 0, 0, 2.5, "txt", "");
  struct TCase {
    double EntityHeight;
    bool HasStyle;
    double Expected;
  };
  // A height that is NaN or within 1e-12 of zero counts as not given and is taken from the style,
  // or is 0 without one. So -1e-12 gives 2.5 with the style, and 1e-13 without a style gives
  // exactly 0. Other heights are kept as they are, the negative -4 included.
  const TCase cases[] = {{kNaN, true, 2.5}, {0, false, 0},   {1e-13, true, 2.5}, {1e-13, false, 0},
                         {3, true, 3},      {-1e-12, true, 2.5}, {-4, false, -4}, {kNaN, false, 0}};
  for (const auto& c : cases) {
    auto text = Make<TDXFText>("0", nullptr, nullptr, true, "S", c.HasStyle ? style : nullptr, 0, 0, 0, 1, 0, 0,
                               c.EntityHeight, "T");
    EXPECT_EQ(text->GetTextHeight(), c.Expected) << c.EntityHeight << (c.HasStyle ? " with style" : "");
  }
}

TEST(DXFModel, IsNearIsABoxTestPerCoordinateWithZ) {
  struct TCase {
    double X, Y, Z, Distance;
    bool Expected;
  };
  // Against the point (1, 2, 3).
  const TCase cases[] = {
      {1.25, 2, 3, 0.5, true},     {1.25, 2, 3, 0.125, false}, {1.5, 2.5, 3.5, 0.5, true},
      {1.5, 2.5, 3.6, 0.5, false}, {1, 2, 3 + 1e-11, 0, false}, {1, 2, 3 + 2e-12, 0, true},
      {1, 2, 3, -1, false},        {1, 2, 3, kNaN, false},      {kNaN, 2, 3, 1e9, false},
  };
  auto point = Make<TDXFPoint>("0", nullptr, true, 1, 2, 3);
  for (const auto& c : cases) {
    EXPECT_EQ(point->IsNear(c.X, c.Y, c.Z, c.Distance), c.Expected) << c.X << " " << c.Y << " " << c.Z;
    // The overload that takes a point must agree with the one that takes three numbers.
    EXPECT_EQ(point->IsNear(Make<TDXFPoint>("0", nullptr, true, c.X, c.Y, c.Z), c.Distance), c.Expected);
  }
  // The default tolerance grows with the coordinates.
  EXPECT_TRUE(Make<TDXFPoint>("0", nullptr, true, 1e6, 0, 0)->IsEqual(1e6 + 9e-7, 0, 0));
  // At 1e6 a gap of 9e-7 still counts as equal and 2e-6 doesn't, while near 3 a gap of 1e-11 is
  // already too much. A fixed tolerance couldn't meet both.
  EXPECT_FALSE(Make<TDXFPoint>("0", nullptr, true, 1e6, 0, 0)->IsEqual(1e6 + 2e-6, 0, 0));
  // A circle compares its centre.
  EXPECT_TRUE(Make<TDXFCircle>("0", nullptr, true, 1, 2, 3, 50)->IsEqual(point));
}

TEST(DXFModel, SolidCornersAndClone) {
  // Only the Z of the fourth corner is NaN, yet the whole corner is replaced by the third, giving
  // (0, 1, 5). Keeping its X and Y of 1, 1 would mix two corners.
  auto solid = Make<TDXFSolid>("0", nullptr, nullptr, true, 1, 0, 0, 0, 1, 0, 0, 0, 1, 5, 1, 1, kNaN);
  EXPECT_EQ(solid->GetPoint4()->GetX(), 0);
  EXPECT_EQ(solid->GetPoint4()->GetY(), 1);
  EXPECT_EQ(solid->GetPoint4()->GetZ(), 5);
  EXPECT_FALSE(SameObject(solid->GetPoint4(), solid->GetPoint3()));

  auto extrusion = Make<TDXFVector>(0, 0, 1);
  auto layer = Make<TDXFLayer>("L", 3, 0);
  // All four corners are given here, so this part tests what the clone shares and what it copies.
  auto shared = Make<TDXFSolid>("L", layer, extrusion, false, 42, Make<TDXFVector>(0, 0, 0), Make<TDXFVector>(1, 0, 0),
                                Make<TDXFVector>(0, 1, 0), Make<TDXFVector>(1, 1, 0));
  const auto clone = shared->Clone();
  // The clone of a solid shares extrusion and layer with its source and copies only the corners. A
  // text clone differs in this: it gets its own extrusion.
  EXPECT_TRUE(SameObject(clone->GetExtrusion(), extrusion));
  EXPECT_TRUE(SameObject(clone->GetLayer(), layer));
  EXPECT_EQ(clone->GetColorNumber(), 42);
  EXPECT_FALSE(clone->GetIsEntityVisible());
  EXPECT_FALSE(SameObject(clone->GetPoint4(), shared->GetPoint4()));
  EXPECT_EQ(clone->GetPoint4()->GetX(), 1);
}

TEST(DXFModel, SolidCloneWithMissingCornersReadsNoUnassignedVector) {
  auto corner3 = Make<TDXFVector>(7, 8, 9);
  auto solid = Make<TDXFSolid>("0", nullptr, nullptr, true, 1, nullptr, Make<TDXFVector>(1, 0, 0), corner3, nullptr);
  const auto clone = solid->Clone();
  // A missing first corner becomes a vector of NaN in the clone, so code that walks the clone's
  // corners meets no null.
  EXPECT_TRUE(std::isnan(clone->GetPoint1()->GetX()) && std::isnan(clone->GetPoint1()->GetY()) &&
              std::isnan(clone->GetPoint1()->GetZ()));
  EXPECT_EQ(clone->GetPoint4()->GetX(), 7);  // the third corner's place
  EXPECT_EQ(clone->GetPoint4()->GetZ(), 9);
  // With the third corner missing too, the fourth has nothing to fall back on and is NaN as well.
  auto bare = Make<TDXFSolid>("0", nullptr, nullptr, true, 1, nullptr, nullptr, nullptr, nullptr);
  EXPECT_TRUE(std::isnan(bare->Clone()->GetPoint4()->GetY()));
}

TEST(DXFModel, GeometryCreateEmpty) {
  const auto none = TDXFGeometry::CreateEmpty(false);
  EXPECT_FALSE(none->GetPointList() || none->GetLineList() || none->GetLWPolylineList() || none->GetPolylineList() ||
               none->GetCircleList() || none->GetTextList() || none->GetMTextList() || none->GetSolidList() ||
               none->GetInsertList());
  const auto lists = TDXFGeometry::CreateEmpty(true);
  // Identity brings pointers of different interface types to one type in which objects can be
  // compared. If two getters answered the same list, entities of one kind would turn up among
  // those of another.
  const std::vector<common::IInterface*> all = {
      common::Identity(lists->GetPointList()),  common::Identity(lists->GetLineList()),
      common::Identity(lists->GetLWPolylineList()), common::Identity(lists->GetPolylineList()),
      common::Identity(lists->GetCircleList()), common::Identity(lists->GetTextList()),
      common::Identity(lists->GetMTextList()),  common::Identity(lists->GetSolidList()),
      common::Identity(lists->GetInsertList())};
  for (size_t i = 0; i < all.size(); ++i) {
    EXPECT_TRUE(all[i]) << i;
    for (size_t j = 0; j < i; ++j) EXPECT_NE(all[i], all[j]) << i << " " << j;
  }
  EXPECT_EQ(lists->GetTextList()->GetCount(), 0);
  EXPECT_TRUE(common::Supports<IDXFGeometry>(lists));

  const auto block = TDXFBlock::CreateEmpty();
  // An empty block starts with colour number 256, flags 0 and neither base point nor point list,
  // so whoever fills it must assign these before use.
  EXPECT_EQ(block->GetColorNumber(), 256);
  EXPECT_EQ(block->GetFlags(), 0u);
  EXPECT_FALSE(block->GetBasePoint() || block->GetPointList());
  EXPECT_TRUE(common::Supports<IInnerDXFGeometry>(block));
}

TEST(DXFModel, PolylineCloneIsIndependentAndTransformationCloneShared) {
  auto vertices = Make<TDXFVectorList>();
  vertices->Add(Make<TDXFVector>(0, 0, 0));
  vertices->Add(Make<TDXFVector>(1, 0, 0));
  auto polyline = Make<TDXFPolyline>("0", nullptr, true, vertices);
  EXPECT_TRUE(SameObject(polyline->GetPointList(), vertices));  // shared with the caller
  const auto clone = polyline->Clone();
  // The source vertex is moved after cloning. The clone still reads 1, so its vertices are objects
  // of its own and not just a second list of the same ones.
  vertices->GetItem(1)->SetX(5);
  EXPECT_EQ(clone->GetPointList()->GetItem(1)->GetX(), 1);
  // A missing vertex list stays missing in the clone and isn't turned into an empty list.
  EXPECT_FALSE(Make<TDXFPolyline>("0", nullptr, true, nullptr)->Clone()->GetPointList());

  auto insert = Make<TDXFVector>(10, 0, 0);
  auto link = Make<TDXFBlockTransformation>(insert, Make<TDXFVector>(0, 0, 0), Make<TDXFVector>(1, 1, 1), 30, nullptr);
  const auto linkClone = link->Clone();
  // The insert point is moved from 10 to 20 through the caller's pointer, and the clone sees it,
  // because a transformation clone keeps the same vector objects. To change only one of the two,
  // assign it a new vector instead of editing the old one.
  insert->SetX(20);
  EXPECT_EQ(linkClone->GetInsertPoint()->GetX(), 20);
  EXPECT_EQ(linkClone->GetAngle(), 30);
}

TEST(DXFModel, ClonesCopyExtrusionShareLayerAndStyle) {
  auto extrusion = Make<TDXFVector>(0, 0, 1);
  auto layer = Make<TDXFLayer>("L", 1, 0);
  auto style = Make<TDXFStyle>("S", 0, 0, 1, 0, 0, 0, "", "");
  auto text = Make<TDXFText>("L", layer, extrusion, false, "S", style, 1, 2, 3, 4, 5, 6, 0.5, "Текст");
  const auto copy = text->CloneText();
  EXPECT_TRUE(SameObject(copy->GetStyle(), style));
  EXPECT_TRUE(SameObject(copy->GetLayer(), layer));
  // The extrusion is copied while style and layer stay shared, so editing the clone's extrusion
  // leaves the source alone, but editing its style or layer affects both.
  EXPECT_FALSE(SameObject(copy->GetExtrusion(), extrusion));
  EXPECT_EQ(copy->GetText(), "Текст");
  EXPECT_EQ(copy->GetZ2(), 6);
  EXPECT_FALSE(copy->GetIsEntityVisible());
  // The line clone of a text is a plain line.
  EXPECT_FALSE(common::Supports<IDXFText>(static_cast<IDXFLine*>(text.get())->Clone()));
  auto circle = Make<TDXFCircle>("L", layer, nullptr, true, 1, 2, 3, 4);
  EXPECT_EQ(circle->CloneCircle()->GetR(), 4);
  // A missing extrusion stays null in the clone; no default vector is put in its place.
  EXPECT_FALSE(circle->CloneCircle()->GetExtrusion());
  // Called through the point interface, Clone makes a plain point and the radius is gone.
  // CloneCircle is the call that keeps it.
  EXPECT_FALSE(common::Supports<IDXFCircle>(static_cast<IDXFPoint*>(circle.get())->Clone()));
}

// An insert holds two extrusions. The getter answers the one given to the constructor, even
// through the base interface, while SetExtrusion stores the inherited one, and that is the one
// visibility looks at.
TEST(DXFModel, InsertAnswersItsOwnExtrusionButIsSeenByTheInherited) {
  auto own = Make<TDXFVector>(0, 0, -1);
  auto insert = Make<TDXFInsert>("B", own, Make<TDXFVector>(1, 2, 0), Make<TDXFVector>(1, 1, 1), 0, 0, 0, 1, 1);
  EXPECT_TRUE(SameObject(insert->GetExtrusion(), own));
  EXPECT_TRUE(SameObject(common::Supports<IDXFObjectOfLayer>(insert)->GetExtrusion(), own));
  EXPECT_EQ(insert->GetLayerName(), "");
  // The insert's own extrusion points to -Z, which would hide other entities, yet the insert is
  // visible because that vector takes no part in the test.
  EXPECT_TRUE(insert->GetIsVisible());  // no inherited extrusion yet
  insert->SetExtrusion(Make<TDXFVector>(0, 0, -1));
  EXPECT_FALSE(insert->GetIsVisible());
  // After SetExtrusion the getter still answers the constructor's vector, so the value just set
  // can't be read back this way.
  EXPECT_TRUE(SameObject(insert->GetExtrusion(), own));
}

TEST(DXFModel, AssignSharesLayerAndExtrusion) {
  auto extrusion = Make<TDXFVector>(0, 0, 1);
  auto layer = Make<TDXFLayer>("L", 1, 0);
  auto source = Make<TDXFLine>("L", layer, extrusion, false, 0, 0, 0, 1, 1, 1);
  auto target = Make<TDXFPoint>("0", nullptr, true, 0, 0, 0);
  // Assign takes layer name, layer, extrusion and visibility flag from any entity, here from a
  // line into a point. It hands over the same extrusion object, so a later change to that vector
  // shows in both entities.
  target->Assign(source);
  EXPECT_EQ(target->GetLayerName(), "L");
  EXPECT_TRUE(SameObject(target->GetLayer(), layer));
  EXPECT_TRUE(SameObject(target->GetExtrusion(), extrusion));
  EXPECT_FALSE(target->GetIsEntityVisible());
}

}  // namespace
}  // namespace dxf
