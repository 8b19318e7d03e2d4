// The typed lists of the DXF model.
#include <gtest/gtest.h>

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
  source->Add(nullptr);
  source->Add(Make<TDXFVector>(4, 5, 6));
  const auto clone = source->Clone();
  ASSERT_EQ(clone->GetCount(), 3);
  EXPECT_FALSE(clone->GetItem(1));
  EXPECT_TRUE(Supports<IDXFVectorList>(clone));
  for (const int32_t i : {0, 2}) EXPECT_FALSE(common::SameObject(clone->GetItem(i), source->GetItem(i)));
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
  EXPECT_FALSE(clone->GetItem(1)->GetExtrusion());
  EXPECT_FALSE(common::SameObject(clone->GetItem(1), source->GetItem(1)));
}

TEST(DXFLists, IndexOfFindsObjectsNotEqualValuesAndOutOfRangeLeavesTheListAlone) {
  auto list = Make<TDXFVectorList>();
  auto item = Make<TDXFVector>(1, 2, 3);
  list->Add(item);
  EXPECT_EQ(list->IndexOf(Make<TDXFVector>(1, 2, 3)), -1);
  EXPECT_EQ(list->IndexOf(item), 0);
  try {
    list->GetItem(1);
    FAIL() << "no exception";
  } catch (const common::EArgumentOutOfRangeException& e) {
    EXPECT_STREQ(e.what(), "Argument out of range");
  }
  EXPECT_EQ(list->GetCount(), 1);
  EXPECT_TRUE(common::SameObject(list->GetItem(0), item));
}

// Each list answers its own identifier and no other list's.
template <class TList>
common::IPtr<common::IInterface> makeList() {
  return Make<TList>();
}

TEST(DXFLists, EachListAnswersItsOwnIdentifierOnly) {
  const std::vector<std::pair<common::IPtr<common::IInterface>, common::TGUID>> lists = {
      {makeList<TDXFVectorList>(), IDXFVectorList::IID},     {makeList<TDXFPointList>(), IDXFPointList::IID},
      {makeList<TDXFLineList>(), IDXFLineList::IID},         {makeList<TDXFPolylineList>(), IDXFPolylineList::IID},
      {makeList<TDXFCircleList>(), IDXFCircleList::IID},     {makeList<TDXFTextList>(), IDXFTextList::IID},
      {makeList<TDXFSolidList>(), IDXFSolidList::IID},       {makeList<TDXFInsertList>(), IDXFInsertList::IID},
      {makeList<TExtLineList>(), IExtLineList::IID},         {makeList<TExtPolylineList>(), IExtPolylineList::IID},
      {makeList<TDXFLayerList>(), IDXFLayerList::IID},       {makeList<TDXFStyleList>(), IDXFStyleList::IID},
      {makeList<TDXFBlockList>(), IDXFBlockList::IID},
  };
  for (size_t i = 0; i < lists.size(); ++i)
    for (size_t j = 0; j < lists.size(); ++j) {
      void* obj = nullptr;
      const bool answers = lists[i].first->QueryInterface(lists[j].second, &obj);
      EXPECT_EQ(answers, i == j) << "list " << i << " asked for " << common::GUIDToString(lists[j].second);
      if (answers) static_cast<common::IInterface*>(lists[i].first.get())->Release();
    }
}

}  // namespace
}  // namespace dxf
