// The typed lists of the DXF model.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "Core.Classes.Lists.h"
#include "Core.Geometry.Classes.h"
#include "Unit_CommonExceptions.h"

namespace dxf {
namespace {

using common::Make;
using common::Supports;

TEST(DXFLists, VectorListCloneIsDeepAndIndependent) {
  auto empty = Make<TDXFVectorList>();
  const auto emptyClone = empty->Clone();
  ASSERT_TRUE(emptyClone);
  EXPECT_FALSE(common::SameObject(emptyClone, empty));
  EXPECT_EQ(emptyClone->GetCount(), 0);

  auto source = Make<TDXFVectorList>();
  source->Add(Make<TDXFVector>(1, 2, 3));
  // A null item must stay null at the same index in the clone; dropping it would shift the items
  // after it.
  source->Add(nullptr);
  source->Add(Make<TDXFVector>(4, 5, 6));
  const auto clone = source->Clone();
  ASSERT_EQ(clone->GetCount(), 3);
  EXPECT_FALSE(clone->GetItem(1));
  EXPECT_TRUE(Supports<IDXFVectorList>(clone));
  for (const int32_t i : {0, 2}) EXPECT_FALSE(common::SameObject(clone->GetItem(i), source->GetItem(i)));
  // The change is made once in the clone and once in the source, since independence has to hold in
  // both directions.
  clone->GetItem(0)->SetX(100);
  EXPECT_EQ(source->GetItem(0)->GetX(), 1);
  source->GetItem(2)->SetZ(-7);
  EXPECT_EQ(clone->GetItem(2)->GetZ(), 6);
  EXPECT_EQ(clone->GetItem(2)->GetX(), 4);
}

TEST(DXFLists, PointListCloneGivesPlainPoints) {
  auto source = Make<TDXFPointList>();
  auto extrusion = Make<TDXFVector>(0, 0, 1);
  auto layer = Make<TDXFLayer>("L", 1, 0);
  // The source mixes a circle and an extended point. Each is cloned through the point interface,
  // so the circle comes out without its radius and only position and layer data are kept.
  source->Add(Make<TDXFCircle>("C", layer, extrusion, false, 1, 2, 3, 9));
  source->Add(Make<TExtPoint>("E", nullptr, nullptr, true, 4, 5, 6));
  const auto clone = source->Clone();
  ASSERT_EQ(clone->GetCount(), 2);
  EXPECT_FALSE(Supports<IDXFCircle>(clone->GetItem(0)));
  EXPECT_EQ(clone->GetItem(0)->GetX(), 1);
  EXPECT_EQ(clone->GetItem(0)->GetLayerName(), "C");
  EXPECT_TRUE(common::SameObject(clone->GetItem(0)->GetLayer(), layer));
  EXPECT_FALSE(common::SameObject(clone->GetItem(0)->GetExtrusion(), extrusion));  // the extrusion is copied
  EXPECT_FALSE(clone->GetItem(0)->GetIsEntityVisible());
  // An item without an extrusion has none in the clone either.
  EXPECT_FALSE(clone->GetItem(1)->GetExtrusion());
  EXPECT_FALSE(common::SameObject(clone->GetItem(1), source->GetItem(1)));
}

TEST(DXFLists, IndexOfFindsObjectsNotEqualValuesAndOutOfRangeLeavesTheListAlone) {
  auto list = Make<TDXFVectorList>();
  auto item = Make<TDXFVector>(1, 2, 3);
  list->Add(item);
  // An equal vector that is a different object isn't found: the search goes by identity, and -1
  // means absent.
  EXPECT_EQ(list->IndexOf(Make<TDXFVector>(1, 2, 3)), -1);
  EXPECT_EQ(list->IndexOf(item), 0);
  // The exception is caught by hand, and not with EXPECT_THROW, because its message text is
  // checked as well.
  try {
    list->GetItem(1);
    FAIL() << "no exception";
  } catch (const common::EArgumentOutOfRangeException& e) {
    EXPECT_STREQ(e.what(), "Argument out of range");
  }
  EXPECT_EQ(list->GetCount(), 1);
  EXPECT_TRUE(common::SameObject(list->GetItem(0), item));
}

// The reader's vertex lists hold plain coordinates until a client asks for objects; from outside they must answer
// as the list of objects they then become, made at the start.
TEST(DXFLists, CompactVertexListAnswersAsTheObjectListItBecomes) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  // The values are chosen to show any loss on the way: large coordinates with fractions, a NaN, a
  // negative zero and a very large number.
  const double points[][3] = {{512345.125, 6012345.5, 0}, {-3.5, nan, 7}, {0, -0.0, 1e300}};
  auto compact = Make<TDXFVectorList>();
  auto objects = Make<TDXFVectorList>();
  for (const auto& p : points) {
    // AddCoordinates stores plain numbers and keeps the list compact, while Add with a vector
    // object gives an ordinary list of objects.
    compact->AddCoordinates(p[0], p[1], p[2]);
    objects->Add(Make<TDXFVector>(p[0], p[1], p[2]));
  }
  ASSERT_TRUE(compact->IsCompact());
  EXPECT_FALSE(objects->IsCompact());
  // Bits are compared because == would call a NaN unequal to itself and would take -0.0 for 0.0.
  auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  auto expectEqual = [&](IDXFVectorList& A, IDXFVectorList& B, const char* What) {
    ASSERT_EQ(A.GetCount(), B.GetCount()) << What;
    for (int32_t i = 0; i < A.GetCount(); ++i) {
      double a[3], b[3];
      // VertexAt reads the coordinates of either kind of list. GetItem would give the same numbers
      // but would turn the compact list into objects and end the comparison of the two forms.
      VertexAt(A, i, a[0], a[1], a[2]);
      VertexAt(B, i, b[0], b[1], b[2]);
      for (int k = 0; k < 3; ++k) EXPECT_TRUE(same(a[k], b[k])) << What << " item " << i << " coordinate " << k;
    }
  };
  expectEqual(*compact, *objects, "as made");

  // A compact clone stays compact and independent of its source.
  const auto clone = compact->Clone();
  auto* compactClone = dynamic_cast<TDXFVectorList*>(clone.get());
  ASSERT_TRUE(compactClone && compactClone->IsCompact());
  // Only the clone's first vertex is moved. The source's first vertex is read again below and must
  // still give 512345.125.
  SetVertexAt(*clone, 0, 1, 2, 3);
  SetVertexAt(*objects, 2, 4, 5, 6);
  // Moving a vertex in place gives the same numbers as the same move in the list of objects.
  SetVertexAt(*compact, 2, 4, 5, 6);
  expectEqual(*compact, *objects, "moved in place");
  double x, y, z;
  VertexAt(*compact, 0, x, y, z);
  EXPECT_EQ(x, 512345.125);

  // The first item asked for makes the objects; they are then the list's own, as ever.
  const auto item = compact->GetItem(1);
  EXPECT_FALSE(compact->IsCompact());
  // Asking again must give the same object and not a fresh one from the coordinates, or changes
  // made through the first would be lost.
  EXPECT_TRUE(common::SameObject(compact->GetItem(1), item));
  EXPECT_EQ(compact->IndexOf(item), 1);
  item->SetX(-8);
  // From here on the objects hold the values: X set through the item is what VertexAt reads.
  VertexAt(*compact, 1, x, y, z);
  EXPECT_EQ(x, -8);
  objects->GetItem(1)->SetX(-8);
  expectEqual(*compact, *objects, "after the objects were made");
  // Vertex 2 was moved while the list was compact, and the object made afterwards carries the new
  // Z of 6 and not the original one.
  EXPECT_EQ(compact->GetItem(2)->GetZ(), 6);
  // An index past the end raises the same exception from GetItem on objects and from VertexAt on a
  // compact list.
  EXPECT_THROW(compact->GetItem(3), common::EArgumentOutOfRangeException);
  EXPECT_THROW(VertexAt(*clone, 3, x, y, z), common::EArgumentOutOfRangeException);
}

TEST(DXFLists, CompactVertexListHooksNameTheListItselfUntilItDies) {
  auto list = Make<TDXFVectorList>();
  list->AddCoordinates(1, 2, 3);
  list->AddCoordinates(4, 5, 6);
  // A plain pointer is kept here on purpose. A counted one would keep the list alive past the
  // reset below, and the removals would not be reported in time.
  common::IInterface* const self = static_cast<IDXFVectorList*>(list.get());
  std::vector<std::pair<int32_t, common::TCollectionNotification>> heard;
  bool isSenderSelf = true;
  list->SetOnNotify([&](common::IInterface* Sender, const IPtr<IDXFVector>&, int32_t Index,
                        common::TCollectionNotification Action) {
    // Interface pointers to one object can differ in address, so both sides go through Identity
    // before they are compared.
    isSenderSelf = isSenderSelf && common::Identity(Sender) == common::Identity(self);
    heard.emplace_back(Index, Action);
  });
  EXPECT_TRUE(list->GetOnNotify());
  list->SetCheckFunc([&](const IPtr<common::IInterface>& Sender, const IPtr<IDXFVector>& Item, int32_t,
                         common::TCollectionNotification) {
    isSenderSelf = isSenderSelf && common::Identity(Sender) == common::Identity(self);
    // The check function sees an item before it is taken in, and False refuses it. A refused Add
    // answers -1 and calls no notify hook, which is why the -1 vector is absent from the expected
    // list.
    return Item && Item->GetX() >= 0;
  });
  EXPECT_EQ(list->Add(Make<TDXFVector>(-1, 0, 0)), -1);  // refused
  // The two vertices added as coordinates already count, so the first accepted object gets index
  // 2.
  EXPECT_EQ(list->Add(Make<TDXFVector>(7, 8, 9)), 2);
  ASSERT_EQ(list->GetCount(), 3);
  EXPECT_EQ(list->GetItem(0)->GetY(), 2);
  list->SetCheckFunc(nullptr);
  list.reset();  // a dying list reports its items as removed, through the hook kept until then
  // One addition at index 2 is heard, then three removals from first to last. Each removal carries
  // the index the item had in the full list, so the numbers run 0, 1, 2 and don't stay at 0. The
  // first two items were added as coordinates before the hook was set, so they appear only as
  // removed.
  const std::vector<std::pair<int32_t, common::TCollectionNotification>> expected = {
      {2, common::cnAdded}, {0, common::cnRemoved}, {1, common::cnRemoved}, {2, common::cnRemoved}};
  EXPECT_EQ(heard, expected);
  EXPECT_TRUE(isSenderSelf);
}

// Each list answers its own identifier and no other list's.
template <class TList>
common::IPtr<common::IInterface> makeList() {
  // Returning the base interface lets lists of unrelated types stand in one table.
  return Make<TList>();
}

TEST(DXFLists, EachListAnswersItsOwnIdentifierOnly) {
  // Each list type is paired with its own identifier, so a new list type is covered by adding one
  // pair.
  const std::vector<std::pair<common::IPtr<common::IInterface>, common::TGUID>> lists = {
      {makeList<TDXFVectorList>(), IDXFVectorList::IID},     {makeList<TDXFPointList>(), IDXFPointList::IID},
      {makeList<TDXFLineList>(), IDXFLineList::IID},         {makeList<TDXFPolylineList>(), IDXFPolylineList::IID},
      {makeList<TDXFCircleList>(), IDXFCircleList::IID},     {makeList<TDXFTextList>(), IDXFTextList::IID},
      {makeList<TDXFSolidList>(), IDXFSolidList::IID},       {makeList<TDXFInsertList>(), IDXFInsertList::IID},
      {makeList<TExtLineList>(), IExtLineList::IID},         {makeList<TExtPolylineList>(), IExtPolylineList::IID},
      {makeList<TDXFLayerList>(), IDXFLayerList::IID},       {makeList<TDXFStyleList>(), IDXFStyleList::IID},
      {makeList<TDXFBlockList>(), IDXFBlockList::IID},
  };
  // Each of the 13 lists is asked for all 13 identifiers, and only the pairs on the diagonal may
  // answer. Two types with the same identifier would show up as an extra answer.
  for (size_t i = 0; i < lists.size(); ++i)
    for (size_t j = 0; j < lists.size(); ++j) {
      void* obj = nullptr;
      const bool answers = lists[i].first->QueryInterface(lists[j].second, &obj);
      EXPECT_EQ(answers, i == j) << "list " << i << " asked for " << common::GUIDToString(lists[j].second);
      // A successful QueryInterface adds a reference that no smart pointer owns. It is given back
      // here, or the list would never be freed.
      if (answers) static_cast<common::IInterface*>(lists[i].first.get())->Release();
    }
}

}  // namespace
}  // namespace dxf
