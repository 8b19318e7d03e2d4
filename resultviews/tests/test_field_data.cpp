// Field data, pile data, colour data and their lists: copies of the caller's arrays, empty objects,
// clones that share items but not membership, and summaries.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Common.Graphics.Field2D.ColorData.h"
#include "Common.Graphics.Field2D.Data.h"
#include "Unit_CommonExceptions.h"

using namespace common;
using namespace resultviews;

namespace {
// NaN compares unequal to everything, itself included, so a kept NaN has to be checked with
// std::isnan; EXPECT_EQ would fail even on a correct copy.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
}

// The last constructor argument counts triangles, not corners: 2 triangles read 2 * 3 = 6 points
// and 6 values, one value per corner.
TEST(FieldData, SetDataCopiesTheCallersArrays) {
  TLPoint points[6] = {{0, 0}, {1, 0}, {0, 1}, {5e5, 6e6}, {5e5 + 1, 6e6}, {5e5, 6e6 + 1}};
  double values[6] = {1, 2, 3, NaN, 5, 6};
  auto data = Make<TField2DData>("Осадка", "мм", 1000.0, points, values, 2);
  EXPECT_TRUE(data->IsChanged());
  // Both source arrays are changed after construction. The getters below still have to answer 1
  // and 5, which holds only if the object owns its own copies.
  points[1].X = 99;
  values[4] = 99;
  EXPECT_EQ(data->GetTriangleCount(), 2);
  EXPECT_EQ(data->GetTitle(), "Осадка");
  EXPECT_EQ(data->GetMesureUnit(), "мм");
  EXPECT_EQ(data->GetMUCoef(), 1000.0);
  EXPECT_EQ(data->GetPoint(1).X, 1);
  EXPECT_EQ(data->GetValue(4), 5);
  EXPECT_TRUE(std::isnan(data->GetValue(3)));  // stored raw, NaN kept
  EXPECT_EQ(data->GetPointArray()[3].Y, 6e6);
  EXPECT_EQ(data->GetValueArray()[5], 6);
  EXPECT_NE(data->GetPointArray(), points);

  // The second call reads the arrays as they are now, so point 1 has X = 99. One triangle leaves
  // corners 0 to 2, which makes index 3 the first one out of range.
  data->SetData(points, values, 1);
  EXPECT_EQ(data->GetTriangleCount(), 1);
  EXPECT_EQ(data->GetPoint(1).X, 99);
  EXPECT_THROW(data->GetValue(3), EArgumentOutOfRangeException);
  // Both refusals come as the same exception type: a negative count, and a null point array
  // combined with a count above zero.
  EXPECT_THROW(data->SetData(points, values, -1), EArgumentOutOfRangeException);
  EXPECT_THROW(data->SetData(nullptr, values, 1), EArgumentOutOfRangeException);
  EXPECT_EQ(data->GetTriangleCount(), 1);  // a refused call changes nothing
}

// Pile data holds one point, one diameter and one value per pile, so a count of 2 reads two
// entries from each array, where field data reads three per triangle.
TEST(FieldData, PileDataCopiesItsThreeArrays) {
  TLPoint points[2] = {{1, 2}, {3, 4}};
  double diameters[2] = {0.6, 0.8};
  double values[2] = {10, NaN};
  auto data = Make<TPileField2DData>("Сваи", "кН", 0.001, points, diameters, values, 2);
  // The edits hit the caller's diameters and points; 0.6 and 4 must still come back from the
  // copies.
  diameters[0] = 9;
  points[1].Y = 9;
  EXPECT_EQ(data->GetPileCount(), 2);
  EXPECT_EQ(data->GetDiameter(0), 0.6);
  EXPECT_EQ(data->GetPoint(1).Y, 4);
  EXPECT_EQ(data->GetValue(0), 10);
  EXPECT_EQ(data->GetMUCoef(), 0.001);
  EXPECT_EQ(data->GetDiameterArray()[1], 0.8);
}

TEST(FieldData, ListsCreateEmptyAddAndClone) {
  auto list = Make<TField2DDataList>();
  // CreateNewEmpty hands out an object without adding it, so the list still counts 0. The empty
  // object has null arrays and a coefficient of 1.0, which leaves values unscaled when multiplied.
  IPtr<IField2DData> empty = list->CreateNewEmpty();
  EXPECT_EQ(list->GetCount(), 0);
  EXPECT_EQ(empty->GetTriangleCount(), 0);
  EXPECT_EQ(empty->GetMUCoef(), 1.0);
  EXPECT_EQ(empty->GetTitle(), "");
  EXPECT_EQ(empty->GetPointArray(), nullptr);
  EXPECT_EQ(empty->GetValueArray(), nullptr);

  const TLPoint points[3] = {{0, 0}, {1, 0}, {0, 1}};
  const double values[3] = {1, 2, 3};
  // AddNew creates the item, appends it and returns it. The identity checks on the clone rely on
  // these pointers being the very objects the list holds.
  IPtr<IField2DData> first = list->AddNew("A", "м", 1, points, values, 1);
  IPtr<IField2DData> second = list->AddNew("B", "м", 1, points, values, 1);
  ASSERT_EQ(list->GetCount(), 2);

  // The clone is a new list over the same items in the same order, so it is compared by object
  // identity and not by content.
  IPtr<IField2DDataList> clone = list->Clone();
  ASSERT_EQ(clone->GetCount(), 2);
  EXPECT_TRUE(SameObject(clone->GetItem(0), first));
  EXPECT_TRUE(SameObject(clone->GetItem(1), second));
  clone->GetItem(0)->SetTitle("changed");  // the objects are shared
  EXPECT_EQ(list->GetItem(0)->GetTitle(), "changed");
  // Deleting from the clone drops only the clone's entry; the source list still counts 2.
  clone->Delete(0);  // membership is not
  EXPECT_EQ(list->GetCount(), 2);

  auto piles = Make<TPileField2DDataList>();
  IPtr<IPileField2DData> emptyPiles = piles->CreateNewEmpty();
  EXPECT_EQ(emptyPiles->GetPileCount(), 0);
  EXPECT_EQ(emptyPiles->GetMUCoef(), 1.0);
  const double diameters[1] = {0.5};
  IPtr<IPileField2DData> pile = piles->AddNew("P", "кН", 1, points, diameters, values, 1);
  IPtr<IPileField2DDataList> pileClone = piles->Clone();
  ASSERT_EQ(pileClone->GetCount(), 1);
  EXPECT_TRUE(SameObject(pileClone->GetItem(0), pile));
  // Clearing the clone is the pile list's counterpart of the Delete above: the original keeps its
  // one item.
  pileClone->Clear();
  EXPECT_EQ(piles->GetCount(), 1);
}

// The summary accepts NaN for both bounds and returns it unchanged, so a reader must be ready for
// bounds that are not numbers.
TEST(FieldData, SummaryReadsAndWritesItsBounds) {
  auto summary = Make<TField2DDataSummary>(NaN, NaN);
  IPtr<IField2DDataSummary> view = Supports<IField2DDataSummary>(summary);
  ASSERT_TRUE(view);
  EXPECT_TRUE(std::isnan(view->GetMinimum()));
  EXPECT_TRUE(std::isnan(view->GetMaximum()));
  // The setters are reached through a second interface queried from the reading one. Both lead to
  // the same object, so values written through inner are read back through view.
  IPtr<IInnerField2DDataSummary> inner = Supports<IInnerField2DDataSummary>(view);
  ASSERT_TRUE(inner);
  inner->SetMinimum(-1);
  inner->SetMaximum(2);
  EXPECT_EQ(view->GetMinimum(), -1);
  EXPECT_EQ(view->GetMaximum(), 2);
}

// A triangle takes three points and three colours, a line two of each. With 2 triangles and 1 line
// the object stores 6 points, 6 colours, 2 line points and 2 line colours.
TEST(ColorData, TwoTrianglesAndOneLineStoreSixSixTwoTwo) {
  TLPoint points[6] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 1}, {1, 2}};
  uint32_t colors[6] = {1, 2, 3, 4, 5, 6};
  TLPoint linePoints[2] = {{0, 0.5}, {0.5, 0.5}};
  uint32_t lineColors[2] = {0xD2000000u, 0xD2000000u};
  auto list = Make<TField2DColorDataList>();
  IPtr<IField2DColorData> data = list->CreateNew("T", "U", [](double, void*) { return 3; }, points, colors, 2,
                                                 linePoints, lineColors, 1);
  // One element of each of the four source arrays is overwritten, so a single array kept by
  // pointer instead of copied would fail one of the checks below.
  points[0].X = 7;
  colors[5] = 7;
  linePoints[1].Y = 7;
  lineColors[0] = 7;
  EXPECT_EQ(data->GetTriangleCount(), 2);
  EXPECT_EQ(data->GetLineCount(), 1);
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(data->GetColor(i), uint32_t(i + 1));
  // Valid colour indexes run from 0 to 5 here, and valid line points from 0 to 1; the first index
  // past either end throws.
  EXPECT_THROW(data->GetColor(6), EArgumentOutOfRangeException);
  EXPECT_EQ(data->GetPoint(0).X, 0);
  EXPECT_EQ(data->GetPointArray()[5].Y, 2);
  EXPECT_EQ(data->GetLinePoint(1).Y, 0.5);
  EXPECT_THROW(data->GetLinePoint(2), EArgumentOutOfRangeException);
  EXPECT_EQ(data->GetLineColor(0), 0xD2000000u);
  EXPECT_EQ(data->GetLineColorArray()[1], 0xD2000000u);
  EXPECT_EQ(data->GetTitle(), "T");
  EXPECT_EQ(data->GetMeasureUnit(), "U");

  // With nothing stored, all four array getters return nullptr, so callers must look at the counts
  // before they read.
  IPtr<IField2DColorData> empty = list->CreateNewEmpty();
  EXPECT_EQ(empty->GetTriangleCount(), 0);
  EXPECT_EQ(empty->GetLineCount(), 0);
  EXPECT_EQ(empty->GetPointArray(), nullptr);
  EXPECT_EQ(empty->GetColorArray(), nullptr);
  EXPECT_EQ(empty->GetLinePointArray(), nullptr);
  EXPECT_EQ(empty->GetLineColorArray(), nullptr);
}

// A null entry is a legal list member: it is counted, keeps its position and is carried over by
// Clone. Code that walks these lists must test each item before using it.
TEST(ColorData, ListsHoldNilEntriesAndCloneSharing) {
  auto list = Make<TField2DColorDataList>();
  list->Add(nullptr);
  // Null arrays are accepted here because both counts are 0.
  IPtr<IField2DColorData> added = list->AddNew("A", "", nullptr, nullptr, nullptr, 0, nullptr, nullptr, 0);
  IPtr<IField2DColorDataList> clone = list->Clone();
  ASSERT_EQ(clone->GetCount(), 2);
  EXPECT_FALSE(clone->GetItem(0));
  EXPECT_TRUE(SameObject(clone->GetItem(1), added));
  clone->Delete(1);
  EXPECT_EQ(list->GetCount(), 2);

  TLPoint points[1] = {{3, 4}};
  double diameters[1] = {0.5};
  uint32_t colors[1] = {0xFFu};
  auto piles = Make<TPileField2DColorDataList>();
  // The pile colour list follows the same rules: the null entry stays at index 0 and the added
  // pile lands at index 1.
  piles->Add(nullptr);
  IPtr<IPileField2DColorData> pile = piles->AddNew("P", "кН", nullptr, points, diameters, colors, 1);
  diameters[0] = 9;
  EXPECT_EQ(pile->GetDiameter(0), 0.5);
  EXPECT_EQ(pile->GetColor(0), 0xFFu);
  EXPECT_EQ(pile->GetPileCount(), 1);
  EXPECT_EQ(piles->CreateNewEmpty()->GetPileCount(), 0);
  IPtr<IPileField2DColorDataList> pileClone = piles->Clone();
  ASSERT_EQ(pileClone->GetCount(), 2);
  EXPECT_FALSE(pileClone->GetItem(0));
  EXPECT_TRUE(SameObject(pileClone->GetItem(1), pile));
}

// TakeData gets no counts and derives them from the vector sizes: 6 points / 3 = 2 triangles, 2
// line points / 2 = 1 line.
TEST(ColorData, TakeDataRefusesArraysOfUnequalCounts) {
  auto data = Make<TField2DColorData>("", "", nullptr, nullptr, 0, nullptr, nullptr, 0);
  data->TakeData(std::vector<TLPoint>(6), std::vector<uint32_t>(6, 5u), std::vector<TLPoint>(2),
                 std::vector<uint32_t>(2, 7u));
  EXPECT_EQ(data->GetTriangleCount(), 2);
  EXPECT_EQ(data->GetLineCount(), 1);
  // Three separate refusals follow: 6 points against 5 colours; 4 points, equal in number to their
  // colours but not a multiple of 3; and 3 line points, which is not a multiple of 2.
  EXPECT_THROW(data->TakeData(std::vector<TLPoint>(6), std::vector<uint32_t>(5), {}, {}),
               EArgumentOutOfRangeException);
  EXPECT_THROW(data->TakeData(std::vector<TLPoint>(4), std::vector<uint32_t>(4), {}, {}),
               EArgumentOutOfRangeException);
  EXPECT_THROW(data->TakeData({}, {}, std::vector<TLPoint>(3), std::vector<uint32_t>(3)),
               EArgumentOutOfRangeException);
  // Count and colour still come from the first call, so the sizes have to be checked before any
  // stored vector is replaced.
  EXPECT_EQ(data->GetTriangleCount(), 2);  // a refused call changes nothing
  EXPECT_EQ(data->GetColor(5), 5u);
}
