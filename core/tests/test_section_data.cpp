// Section polylines: private copies, live lists, slot IDs, the unclamped active index, the change reports
// (including edits made through a live list) and the failures that change nothing.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "Common.Geometry.Classes.h"
#include "RuvoltCore.AuxData.SectionData.h"
#include "TestRecorder.h"

using namespace common;
using namespace core;
using common::test::TNotifierFixture;

namespace {

struct SectionDataTest : TNotifierFixture, ::testing::Test {
  IPtr<ISectionData> Data = Make<TSectionData>(Notifier);
  IInterface* DataId() { return Identity(Data); }

  static IPtr<IKVPointList> line(std::vector<std::pair<double, double>> Points) {
    IPtr<IKVPointList> list = Make<TKVPointList>(nullptr);
    for (auto [x, y] : Points) list->AddNew(x, y);
    return list;
  }
  static std::vector<std::pair<double, double>> coords(const IPtr<IKVPointList>& List) {
    std::vector<std::pair<double, double>> r;
    for (const auto& p : List->ToArray()) r.emplace_back(p->GetX(), p->GetY());
    return r;
  }
  // (sender is the section data, kind, field ID) of every event since the last call.
  std::vector<std::tuple<bool, TNotifyType, int32_t>> Take() {
    std::vector<std::tuple<bool, TNotifyType, int32_t>> r;
    for (const auto& e : Recorder->Events) r.emplace_back(e.Sender == DataId(), e.NotifyType, e.FieldID);
    Recorder->Events.clear();
    return r;
  }
};

TEST_F(SectionDataTest, NewDataHasNoSectionAndNoActiveIndex) {
  EXPECT_EQ(Data->GetSectionCount(), 0);
  EXPECT_EQ(Data->GetActiveIndex(), -1);
  EXPECT_FALSE(Data->GetActiveSection());
}

TEST_F(SectionDataTest, AddedSectionIsAPrivateCopyAndItsLiveListReportsEditsAsSectionDataChanges) {
  IPtr<IKVPointList> given = line({{1, 2}, {3.5, -4}});
  Data->AddNewSection(given);
  Data->SetActiveIndex(0);
  IPtr<IKVPointList> active = Data->GetActiveSection();
  ASSERT_TRUE(active);
  EXPECT_FALSE(SameObject(active, given));
  EXPECT_TRUE(SameObject(active, Data->GetSection(0)));
  EXPECT_EQ(coords(active), coords(given));
  // The copy is private: neither the caller's list nor its points reach it.
  for (int32_t i = 0; i < 2; ++i) EXPECT_FALSE(SameObject(active->GetItem(i), given->GetItem(i)));
  Take();
  given->GetItem(0)->SetX(100);
  given->AddNew(7, 7);
  EXPECT_EQ(coords(Data->GetSection(0)), (std::vector<std::pair<double, double>>{{1, 2}, {3.5, -4}}));
  EXPECT_TRUE(Take().empty());

  // Edits through the live list change the section and are reported by the section data (101), so that the
  // project marks itself modified; no stored point reports to the project on its own.
  active->GetItem(1)->SetY(9);
  EXPECT_EQ(coords(Data->GetSection(0)), (std::vector<std::pair<double, double>>{{1, 2}, {3.5, 9}}));
  using E = std::tuple<bool, TNotifyType, int32_t>;
  EXPECT_EQ(Take(), (std::vector<E>{{true, ntBeforeChange, 101}, {true, ntAfterChange, 101}}));
  active->AddNew(5, 5);
  active->Delete(0);
  for (const auto& e : Take()) EXPECT_EQ(e, E(true, std::get<1>(e), 101));
  EXPECT_EQ(coords(Data->GetSection(0)), (std::vector<std::pair<double, double>>{{3.5, 9}, {5, 5}}));
}

TEST_F(SectionDataTest, RemovedOrReplacedSectionsStopReporting) {
  Data->AddNewSection(line({{0, 0}, {1, 1}}));
  Data->AddNewSection(line({{2, 2}}));
  Data->AddNewSection(line({{3, 3}}));
  IPtr<IKVPointList> replaced = Data->GetSection(0), cut = Data->GetSection(2), cleared = Data->GetSection(1);
  Data->SetSection(0, line({{5, 5}}));
  Data->SetSectionCount(2);
  Data->Clear();
  Take();
  replaced->GetItem(0)->SetX(-1);
  cut->GetItem(0)->SetX(-1);
  cleared->AddNew(8, 8);
  EXPECT_TRUE(Take().empty());
}

TEST_F(SectionDataTest, ActiveIndexIsNotClampedAndClearKeepsIt) {
  Data->AddNewSection(line({{0, 0}}));
  Data->AddNewSection(line({{1, 1}}));
  Data->SetActiveIndex(3);
  EXPECT_FALSE(Data->GetActiveSection());
  EXPECT_EQ(Data->GetActiveIndex(), 3);
  Data->SetActiveIndex(0);
  Data->Clear();
  EXPECT_EQ(Data->GetSectionCount(), 0);
  EXPECT_EQ(Data->GetActiveIndex(), 0);
  EXPECT_FALSE(Data->GetActiveSection());
  Data->SetActiveIndex(-5);
  EXPECT_FALSE(Data->GetActiveSection());
}

TEST_F(SectionDataTest, ActiveIndexEventsOnlyOnAChange) {
  Take();
  Data->SetActiveIndex(-1);
  EXPECT_TRUE(Take().empty());
  std::vector<int32_t> params;
  Recorder->OnEvent = [&](const test::TEventRec& e) { params.push_back(*static_cast<int32_t*>(e.Param)); };
  Data->SetActiveIndex(2);
  using E = std::tuple<bool, TNotifyType, int32_t>;
  EXPECT_EQ(Take(), (std::vector<E>{{true, ntBeforeChange, 1}, {true, ntAfterChange, 1}}));
  EXPECT_EQ(params, (std::vector<int32_t>{2, 2}));
}

TEST_F(SectionDataTest, SectionCountMakesEmptySectionsWithSlotIDsAndShrinkKeepsTheFirst) {
  Take();
  Data->SetSectionCount(3);
  ASSERT_EQ(Data->GetSectionCount(), 3);
  // Each new slot: the removal of its empty content (no Sender), then the addition of the new section.
  const auto& ev = Recorder->Events;
  ASSERT_EQ(ev.size(), 6u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(ev[2 * i].Sender, nullptr);
    EXPECT_EQ(ev[2 * i].NotifyType, ntDelete);
    EXPECT_EQ(ev[2 * i + 1].NotifyType, ntAdd);
    EXPECT_EQ(ev[2 * i + 1].ElemID, int32_t(i));
  }
  IPtr<IKVPointList> first = Data->GetSection(0);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(Data->GetSection(i)->GetCount(), 0);
    EXPECT_FALSE(Data->GetSection(i)->GetNotifier() == Notifier);
  }
  // The project knows a section as a polygon whose parent list has the section data as its parent.
  IPtr<INotifiableObject> polygon = Supports<INotifiableObject>(ev[1].Sender);
  ASSERT_TRUE(polygon);
  EXPECT_EQ(polygon->GetNotifier(), nullptr);
  IPtr<INotifiableObject> list = Supports<INotifiableObject>(polygon->GetParent());
  ASSERT_TRUE(list);
  EXPECT_TRUE(SameObject(list->GetParent(), Data));
  Data->SetSectionCount(1);
  EXPECT_EQ(Data->GetSectionCount(), 1);
  EXPECT_TRUE(SameObject(Data->GetSection(0), first));
}

TEST_F(SectionDataTest, SetSectionReplacesOneSlotWithACopyAndOutOfRangeChangesNothing) {
  Data->AddNewSection(line({{0, 0}}));
  Data->AddNewSection(line({{1, 1}}));
  Data->SetActiveIndex(1);
  IPtr<IKVPointList> zero = Data->GetSection(0), one = Data->GetSection(1);
  Take();
  try {
    Data->SetSection(2, line({{9, 9}}));
    FAIL() << "no exception";
  } catch (const EArgumentOutOfRangeException& e) {
    EXPECT_STREQ(e.what(), "Argument out of range");
  }
  EXPECT_THROW(Data->SetSection(-1, line({})), EArgumentOutOfRangeException);
  EXPECT_THROW(Data->GetSection(2), EArgumentOutOfRangeException);
  EXPECT_THROW(Data->SetSectionCount(-1), EArgumentOutOfRangeException);
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(Data->GetSectionCount(), 2);
  EXPECT_TRUE(SameObject(Data->GetSection(1), one));

  IPtr<IKVPointList> given = line({{4, 5}, {6, 7}});
  Data->SetSection(1, given);
  EXPECT_TRUE(SameObject(Data->GetSection(0), zero));
  EXPECT_FALSE(SameObject(Data->GetSection(1), one));
  EXPECT_FALSE(SameObject(Data->GetSection(1), given));
  EXPECT_EQ(coords(Data->GetSection(1)), coords(given));
  EXPECT_EQ(Data->GetActiveIndex(), 1);
  // The list reports the old section leaving and the new one (ID 1) arriving.
  ASSERT_EQ(Recorder->Events.size(), 2u);
  EXPECT_EQ(Recorder->Events[0].NotifyType, ntDelete);
  EXPECT_EQ(Recorder->Events[1].NotifyType, ntAdd);
  EXPECT_EQ(Recorder->Events[1].ElemID, 1);
}

}  // namespace
