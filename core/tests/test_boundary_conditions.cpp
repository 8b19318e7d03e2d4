// Boundary-condition lines and their list, and the read-only mesh of the borehole data.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "Common.Geometry.Light.h"
#include "Common.Math.Geometry.h"
#include "RuvoltCore.CalculatedData.BoreholeData.h"
#include "RuvoltCore.SourceData.BoundaryConditions.h"
#include "TestRecorder.h"
#include "Unit_CommonExceptions.h"

using namespace common;
using namespace core;
using common::test::TNotifierFixture;

namespace {

// NaN compares unequal to everything, itself included, so the tests check for it with std::isnan
// and never with EXPECT_EQ.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Members initialise in the order they are declared: Root needs the Notifier of the first base,
// Lines come from Root, and the constructor body uses both Lines and Owner. Reordering the bases
// or the members would break that chain.
struct BoundaryConditionsTest : TNotifierFixture, ::testing::Test {
  IPtr<IBoundaryConditions> Root = Make<TBoundaryConditions>(Notifier);
  IPtr<IBoundaryConditionLineList> Lines = Root->GetLines();
  IPtr<TModelObject> Owner = Make<TModelObject>(nullptr);
  BoundaryConditionsTest() {
    Lines->SetParent(IPtr<IInterface>(static_cast<IInterface*>(Owner.get())));
    // Drops whatever the setup recorded, so a test that expects no events sees only its own.
    Recorder->Events.clear();
  }
};

// A direction is free when its value is NaN; zero is a value like any other. The streamed number
// tells which of the three types failed.
void expectFree(IBoundaryConditionLine& Line) {
  for (auto t : {bctUZ, bctFiX, bctFiY}) EXPECT_TRUE(std::isnan(Line.GetValue(t))) << int(t);
}

}  // namespace

TEST_F(BoundaryConditionsTest, NewLines) {
  // Both ways of making an empty line must give the same unset state: -1 for the ID and each
  // index, NaN for each value.
  for (const auto& line : {TBoundaryConditionLine::CreateEmpty(Notifier), Lines->CreateNewEmpty()}) {
    EXPECT_EQ(line->GetPlateIndex(), -1);
    EXPECT_EQ(line->GetPolygonIndex(), -1);
    EXPECT_EQ(line->GetPoint1Index(), -1);
    EXPECT_EQ(line->GetPoint2Index(), -1);
    EXPECT_EQ(line->GetID(), -1);
    expectFree(*line);
  }
  EXPECT_TRUE(Recorder->Events.empty());
  // CreateNew fills in the indices but does not add the line: the count stays 0 and the ID stays
  // -1, as the caption below shows.
  auto line = Lines->CreateNew(1, 2, 3, 4);
  EXPECT_EQ(line->GetPoint2Index(), 4);
  EXPECT_EQ(Lines->GetCount(), 0);
  EXPECT_EQ(line->GetTypeName(), "");
  EXPECT_EQ(line->GetShortCaption(), "TBoundaryConditionLine -1");
  EXPECT_TRUE(SameObject(Root->GetLines(), Lines));
}

TEST_F(BoundaryConditionsTest, AddedLinesGetIDParentAndAnEvent) {
  auto first = Lines->AddNewEmpty();
  auto line = Lines->AddNew(0, 0, 2, 3);
  EXPECT_EQ(first->GetID(), 1);
  EXPECT_EQ(line->GetID(), 2);
  EXPECT_TRUE(SameObject(line->GetParent(), Lines));
  // Stops the test here on an empty list, since back() on an empty vector is undefined.
  ASSERT_FALSE(Recorder->Events.empty());
  EXPECT_EQ(Recorder->Events.back().NotifyType, ntAdd);
  EXPECT_EQ(Recorder->Events.back().Sender, Identity(line));
  // Positions count from 0 while IDs count from 1, so the second line has index 1 and ID 2.
  EXPECT_EQ(Recorder->Events.back().ElemIndex, 1);
  EXPECT_EQ(line->GetPoint1Index(), 2);
  expectFree(*line);
}

TEST_F(BoundaryConditionsTest, ChangeEvents) {
  auto line = Lines->AddNew(0, 0, 2, 3);
  Recorder->Events.clear();
  std::vector<double> values;
  Recorder->OnEvent = [&](const common::test::TEventRec& e) {
    // Param is untyped, so the cast to double is made only for field 105; the index fields pass an
    // int32_t.
    if (e.FieldID == 105) values.push_back(*static_cast<double*>(e.Param));
  };
  line->SetValue(bctUZ, 0);
  line->SetValue(bctUZ, 0);
  line->SetValue(bctFiX, NaN);
  line->SetValue(bctFiY, 0.001);
  line->SetValue(bctFiY, NaN);
  // Five calls give six events, two for each real change. Storing 0 again, or NaN over NaN,
  // records nothing, so the setter has to treat two NaNs as equal.
  EXPECT_EQ(Recorder->FieldIDs(), (std::vector<int32_t>{105, 105, 105, 105, 105, 105}));
  // The line still held NaN before this call, so the first event of a pair already carries the new
  // value. Entries 0 and 1 belong to the change to 0, 2 and 3 to 0.001, 4 and 5 to the return to
  // NaN.
  EXPECT_EQ(values[0], 0);
  EXPECT_EQ(values[3], 0.001);
  EXPECT_TRUE(std::isnan(values[5]));
  EXPECT_EQ(line->GetValue(bctUZ), 0);
  EXPECT_TRUE(std::isnan(line->GetValue(bctFiX)));
  EXPECT_TRUE(std::isnan(line->GetValue(bctFiY)));

  struct Case {
    void (IBoundaryConditionLine::*Set)(int32_t);
    int32_t (IBoundaryConditionLine::*Get)();
    // Stored is what AddNew(0, 0, 2, 3) put in that index, so setting it again must count as no
    // change.
    int32_t Stored, FieldID;
  };
  const Case cases[] = {{&IBoundaryConditionLine::SetPlateIndex, &IBoundaryConditionLine::GetPlateIndex, 0, 101},
                        {&IBoundaryConditionLine::SetPolygonIndex, &IBoundaryConditionLine::GetPolygonIndex, 0, 102},
                        {&IBoundaryConditionLine::SetPoint1Index, &IBoundaryConditionLine::GetPoint1Index, 2, 103},
                        {&IBoundaryConditionLine::SetPoint2Index, &IBoundaryConditionLine::GetPoint2Index, 3, 104}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.FieldID);
    Recorder->Events.clear();
    ((*line).*c.Set)(c.Stored);
    EXPECT_TRUE(Recorder->Events.empty());
    int32_t seen = 0;
    Recorder->OnEvent = [&](const common::test::TEventRec& e) { seen = *static_cast<int32_t*>(e.Param); };
    ((*line).*c.Set)(-7);
    // Both events write to seen, so this checks the value carried by the last one.
    EXPECT_EQ(seen, -7);
    EXPECT_EQ(((*line).*c.Get)(), -7);
    ASSERT_EQ(Recorder->Events.size(), 2u);
    EXPECT_EQ(Recorder->Events[0].NotifyType, ntBeforeChange);
    EXPECT_EQ(Recorder->Events[1].NotifyType, ntAfterChange);
    EXPECT_EQ(Recorder->FieldIDs(), (std::vector<int32_t>{c.FieldID, c.FieldID}));
    EXPECT_EQ(Recorder->Events[0].ElemID, line->GetID());
  }
  // The cast makes a value outside the three types used here, which must throw instead of being
  // stored.
  EXPECT_THROW(line->SetValue(TBoundaryConditionType(3), 1), EArgumentOutOfRangeException);
}

TEST_F(BoundaryConditionsTest, CloneSharesTheLines) {
  auto a = Lines->AddNew(0, 0, 1, 2);
  auto b = Lines->AddNew(1, 0, 3, 4);
  Recorder->Events.clear();
  auto copy = Lines->Clone();
  ASSERT_EQ(copy->GetCount(), 2);
  // Identity is compared, not content: the clone is a new list holding the same line objects.
  EXPECT_TRUE(SameObject(copy->GetItem(0), a));
  EXPECT_TRUE(SameObject(copy->GetItem(1), b));
  EXPECT_TRUE(SameObject(copy->GetNotifier(), Notifier));
  EXPECT_EQ(Recorder->Events.size(), 2u);
  // A change made through either list is one change.
  copy->GetItem(1)->SetValue(bctFiX, 0);
  EXPECT_EQ(b->GetValue(bctFiX), 0);
  // A clone without a parent leaves the lines with their list.
  EXPECT_TRUE(SameObject(a->GetParent(), Lines));
}

// ---------------------------------------------------------------------------------------------------------
// The simple mesh

TEST(SimpleMeshData, CopiesOrSharesItsArrays) {
  // The mesh must keep full double precision: near 6000000 a float steps by 0.5 and would lose the
  // .25.
  auto points = std::make_shared<std::vector<TPoint2D>>(
      std::vector<TPoint2D>{TPoint2D::Make(500000.5, 6000000.25), TPoint2D::Make(1, 2), TPoint2D::Make(3, 4)});
  // The corners are deliberately out of order, so the ID checks below would catch a mesh that
  // sorted them.
  std::vector<TTriangle> triangles{TTriangle::Make(points, 2, 0, 1)};
  auto mesh = TSimpleMeshData::Create(*points, triangles);
  (*points)[0].X = 7;  // the mesh keeps its own copy
  ASSERT_EQ(mesh->GetPointCount(), 3);
  ASSERT_EQ(mesh->GetTriangleCount(), 1);
  EXPECT_EQ(mesh->GetPoint(0).X, 500000.5);
  EXPECT_EQ(mesh->GetPoint(0).Y, 6000000.25);
  EXPECT_EQ(mesh->GetTriangle(0).Point1ID, 2);
  EXPECT_EQ(mesh->GetTriangle(0).Point3ID, 1);
  // With three points the valid indices are 0 to 2, so 3 is the first one past the end.
  EXPECT_THROW(mesh->GetPoint(3), EArgumentOutOfRangeException);
  EXPECT_THROW(mesh->GetTriangle(-1), EArgumentOutOfRangeException);

  auto lpoints = std::make_shared<const std::vector<TLPoint>>(std::vector<TLPoint>{TLPoint::Make(1, 2)});
  auto shared = TSimpleMeshData::CreateL(lpoints, nullptr);
  // One reference is the local pointer and the other is the mesh's.
  EXPECT_EQ(lpoints.use_count(), 2);  // held, not copied
  EXPECT_EQ(shared->GetPoint(0).Y, 2);
  // A null triangle array counts as no triangles.
  EXPECT_EQ(shared->GetTriangleCount(), 0);
  auto empty = TSimpleMeshData::Create({}, {});
  EXPECT_EQ(empty->GetPointCount(), 0);
  EXPECT_EQ(empty->GetTriangleCount(), 0);
}
