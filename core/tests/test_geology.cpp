// The geology: layers kept in step across boreholes without events, new boreholes filled by interpolation,
// deleted soils detached, and the geology leaving the notifier when it dies.
#include <gtest/gtest.h>

#include <vector>

#include "GeologyFixture.h"
#include "RuvoltCore.SourceData.InnerTypes.h"

using namespace common;
using namespace core;
using core::test::GeologyFixture;

namespace {

struct GeologyTest : GeologyFixture, ::testing::Test {
  IPtr<IBorehole> B1, B2, B3;
  // Three boreholes with layers A 2 m, B 3 m, C 4 m (thicknesses differing per borehole) and one water range.
  GeologyTest() {
    B1 = AddBorehole(0, 0, 100, {2, 3, 4}, {{98, 90, 0}});
    B2 = AddBorehole(10, 0, 101, {1, 3, 5}, {{97, 91, 0.5}});
    B3 = AddBorehole(0, 10, 99, {2, 2, 2}, {{96, 92, 1}});
    Recorder->Events.clear();
  }
};

}  // namespace

TEST_F(GeologyTest, LayerInsertedAndDeletedInEveryBoreholeSilently) {
  auto added = B2->GetSoilLayers()->CreateNew(SoilC, 1.5);
  B2->GetSoilLayers()->Insert(1, added);
  EXPECT_EQ(Ls(B2), (std::vector<double>{1, 1.5, 3, 5}));
  EXPECT_EQ(Ls(B1), (std::vector<double>{2, 0, 3, 4}));
  EXPECT_EQ(Ls(B3), (std::vector<double>{2, 0, 2, 2}));
  for (const auto& b : {B1, B3}) EXPECT_EQ(SoilsOf(b)[1], Id(SoilC));
  // Only the user's own insertion (parent, ID, addition) reaches the subscribers.
  ASSERT_FALSE(Recorder->Events.empty());
  for (const auto& e : Recorder->Events) EXPECT_EQ(e.Sender, Identity(added.get()));
  EXPECT_EQ(Recorder->Events.back().NotifyType, ntAdd);

  Recorder->Events.clear();
  auto deleted = B3->GetSoilLayers()->GetItem(1);
  B3->GetSoilLayers()->Delete(1);
  for (const auto& b : {B1, B2, B3}) EXPECT_EQ(b->GetSoilLayers()->GetCount(), 3);
  EXPECT_EQ(Ls(B2), (std::vector<double>{1, 3, 5}));
  EXPECT_EQ(Ls(B1), (std::vector<double>{2, 3, 4}));
  ASSERT_EQ(Recorder->Events.size(), 1u);
  EXPECT_EQ(Recorder->Events[0].Sender, Identity(deleted.get()));
}

TEST_F(GeologyTest, SoilChangeRepeatsThicknessChangeStaysLocal) {
  B1->GetSoilLayers()->GetItem(2)->SetSoil(SoilA);
  for (const auto& b : {B1, B2, B3}) EXPECT_EQ(SoilsOf(b)[2], Id(SoilA));
  // Before- and after-change of the user's layer only.
  EXPECT_EQ(Recorder->Events.size(), 2u);

  // A borehole that already has the soil (changed while events were dropped) is left alone; the others follow.
  Notifier->Lock();
  B2->GetSoilLayers()->GetItem(0)->SetSoil(SoilB);
  Notifier->Unlock(false);
  EXPECT_EQ(SoilsOf(B1)[0], Id(SoilA));
  Recorder->Events.clear();
  B3->GetSoilLayers()->GetItem(0)->SetSoil(SoilB);
  for (const auto& b : {B1, B2, B3}) EXPECT_EQ(SoilsOf(b)[0], Id(SoilB));
  EXPECT_EQ(Recorder->Events.size(), 2u);

  B1->GetSoilLayers()->GetItem(1)->SetL(7);
  EXPECT_EQ(Ls(B1), (std::vector<double>{2, 7, 4}));
  EXPECT_EQ(Ls(B2), (std::vector<double>{1, 3, 5}));
  EXPECT_EQ(Ls(B3), (std::vector<double>{2, 2, 2}));
}

TEST_F(GeologyTest, WaterLayersCopiedAsAbsoluteLevels) {
  B2->GetWaterLayers()->Insert(0, B2->GetWaterLayers()->CreateNew(99.5, 99, 0.25));
  for (const auto& b : {B1, B2, B3}) {
    ASSERT_EQ(b->GetWaterLayers()->GetCount(), 2);
    auto w = b->GetWaterLayers()->GetItem(0);
    EXPECT_EQ(w->GetZ1(), 99.5);
    EXPECT_EQ(w->GetZ2(), 99);
    EXPECT_EQ(w->GetHa(), 0.25);
  }
  // The same levels lie at different depths under different tops.
  EXPECT_DOUBLE_EQ(B1->GetWaterLayers()->GetItem(0)->GetH1(), 0.5);
  EXPECT_DOUBLE_EQ(B3->GetWaterLayers()->GetItem(0)->GetH1(), -0.5);
  B1->GetWaterLayers()->Delete(1);
  for (const auto& b : {B1, B2, B3}) EXPECT_EQ(b->GetWaterLayers()->GetCount(), 1);
}

TEST_F(GeologyTest, DeletedSoilLeavesLayersWithoutSoilSilently) {
  Soils->Remove(SoilB);
  for (const auto& b : {B1, B2, B3}) EXPECT_EQ(SoilsOf(b), (std::vector<IInterface*>{Id(SoilA), nullptr, Id(SoilC)}));
  // Only the soil list's own removal.
  ASSERT_EQ(Recorder->Events.size(), 1u);
  EXPECT_EQ(Recorder->Events[0].NotifyType, ntDelete);
}

// The other boreholes heard none of the repeated changes, yet their depths and weights follow them.
TEST_F(GeologyTest, OtherBoreholesCachesFollowSilentChanges) {
  auto calc = Supports<IBoreholeCalculator>(B3);
  // B3: A 2 m (γ 18 000), B 2 m (20 000), C 2 m (19 000), water from level 96 (depth 3) to 92 (depth 7).
  const double before = calc->GetWeightSatByH(0, 6);
  EXPECT_DOUBLE_EQ(before, 2 * 18000 + 1 * 20000 + 1 * 21000 + 2 * 20000);
  B1->GetSoilLayers()->GetItem(0)->SetSoil(SoilC);
  EXPECT_DOUBLE_EQ(calc->GetWeightSatByH(0, 6), 2 * 19000 + 1 * 20000 + 1 * 21000 + 2 * 20000);
  B1->GetSoilLayers()->Insert(0, B1->GetSoilLayers()->CreateNew(SoilB, 1));
  B3->GetSoilLayers()->GetItem(0)->SetL(1);
  EXPECT_DOUBLE_EQ(B3->GetSoilLayers()->GetItem(1)->GetH2(), 3);
  // Now B 1 m, C 2 m, B 2 m (the lower one saturated), C.
  EXPECT_DOUBLE_EQ(calc->GetWeightSatByH(0, 6), 1 * 20000 + 2 * 19000 + 2 * 21000 + 1 * 20000);
}

// A second list holding the same boreholes (a clone) fires add events for them; they are no new boreholes.
TEST_F(GeologyTest, EventsOfForeignListsAreNotRepeated) {
  auto clone = Boreholes->Clone();
  for (const auto& b : {B1, B2, B3}) EXPECT_EQ(b->GetSoilLayers()->GetCount(), 3);
  auto layersClone = B1->GetSoilLayers()->Clone();
  layersClone->Delete(0);
  for (const auto& b : {B1, B2, B3}) EXPECT_EQ(b->GetSoilLayers()->GetCount(), 3);
}

TEST(GeologyNewBoreholes, FirstStaysEmptySecondGetsInterpolatedLevelAndLayers) {
  GeologyFixture f;
  auto first = f.Boreholes->AddNew(0, 0);
  EXPECT_EQ(first->GetPosition()->GetZ(), 100);
  EXPECT_EQ(first->GetSoilLayers()->GetCount(), 0);
  // A second borehole next to an empty first one has nothing to take.
  auto second = f.Boreholes->AddNew(5, 0);
  EXPECT_EQ(second->GetSoilLayers()->GetCount(), 0);
  f.Boreholes->Delete(1);

  first->GetPosition()->SetZ(95);
  first->GetSoilLayers()->AddNew(f.SoilA, 2);
  first->GetSoilLayers()->AddNew(f.SoilB, 3);
  first->GetWaterLayers()->AddNew(93, 90, 0.5);
  second = f.Boreholes->AddNew(5, 0);
  EXPECT_EQ(second->GetPosition()->GetZ(), 95);
  EXPECT_EQ(core::test::GeologyFixture::Ls(second), (std::vector<double>{2, 3}));
  EXPECT_EQ(core::test::GeologyFixture::SoilsOf(second),
            (std::vector<IInterface*>{GeologyFixture::Id(f.SoilA), GeologyFixture::Id(f.SoilB)}));
  ASSERT_EQ(second->GetWaterLayers()->GetCount(), 1);
  EXPECT_EQ(second->GetWaterLayers()->GetItem(0)->GetZ2(), 90);

  // A third borehole between two different ones gets the linear interpolation along their segment.
  second->GetPosition()->SetZ(105);
  second->GetSoilLayers()->GetItem(1)->SetL(5);
  auto third = f.Boreholes->AddNew(1, 3);
  EXPECT_DOUBLE_EQ(third->GetPosition()->GetZ(), 0.8 * 95 + 0.2 * 105);
  EXPECT_DOUBLE_EQ(third->GetSoilLayers()->GetItem(1)->GetL(), 0.8 * 3 + 0.2 * 5);
}

TEST(GeologyLifetime, GeologyAndItsBoreholeDataLeaveTheNotifier) {
  IPtr<INotifier> notifier = Make<TNotifier>();
  const int32_t before = notifier->GetSubscribers()->GetCount();
  {
    auto geology = Make<TGeology>(notifier, IPtr<IJetFieldList>(), Make<TSettingsSoil>(notifier), IPtr<ISettings>());
    EXPECT_EQ(notifier->GetSubscribers()->GetCount(), before + 2);
  }
  EXPECT_EQ(notifier->GetSubscribers()->GetCount(), before);
}

TEST(GeologyInner, SoilFindsItsSettingsThroughTheGeology) {
  GeologyFixture f;
  auto inner = Supports<IInnerGeology>(f.Geology);
  ASSERT_TRUE(inner);
  EXPECT_TRUE(SameObject(inner->GetSettingsSoil(), f.Geology->GetSettingsSoil()));
  f.Geology->GetSettingsSoil()->SetWeightSatType(wstAuto);
  EXPECT_NE(f.SoilA->GetGSat(), 19000);
}
