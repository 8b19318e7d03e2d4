// Boreholes and their layers: levels and depths of layer bottoms, moving a bottom, layer lookup by depth,
// texts, copies, change tracking and caches, depth averages and overburden weights.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "Common.FormatSettings.h"
#include "Common.Lists.h"
#include "RuvoltCore.Lib.Editable.h"
#include "RuvoltCore.Settings.Soil.h"
#include "RuvoltCore.SourceData.Geology.h"
#include "TestRecorder.h"
#include "Unit_CommonExceptions.h"

using namespace common;
using namespace core;
using common::test::TNotifierFixture;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double GammaW = 9810;

// A geology stand-in with two soils, and a borehole at (10, 20) on the project's notifier with the layers of
// the examples: 2 m of soil A (γ 18 000, γsat 19 000, E 10 MPa) and 3 m of soil B (γ 20 000, γsat 21 000,
// E 20 MPa) under a top at level 100.
struct BoreholeTest : TNotifierFixture, ::testing::Test {
  IPtr<TGeology> Geology = Make<TGeology>(Notifier, IPtr<IJetFieldList>(), Make<TSettingsSoil>(Notifier), IPtr<ISettings>());
  IPtr<ISoilList> Soils = Geology->GetSoils();
  IPtr<ISoil> SoilA, SoilB;
  IPtr<IBoreholeList> Boreholes = Make<TBoreholeList>(Notifier);
  IPtr<IBorehole> Borehole;

  BoreholeTest() {
    Geology->GetSettingsSoil()->SetWeightSatType(wstManual);
    SoilA = AddSoil("A", 18000, 19000, 10e6);
    SoilB = AddSoil("B", 20000, 21000, 20e6);
    Boreholes->SetParent(IPtr<IInterface>(static_cast<IInterface*>(Geology.get())));
    Borehole = Boreholes->AddNew(10, 20);
    Borehole->GetSoilLayers()->AddNew(SoilA, 2);
    Borehole->GetSoilLayers()->AddNew(SoilB, 3);
    Recorder->Events.clear();
  }

  IPtr<ISoil> AddSoil(const std::string& IGE, double G, double GSat, double DefMod) {
    return Soils->AddNew(IGE, "Soil " + IGE, G, GSat, 0.8, 0.8 / 1.8, 0.9, 0.25, 0.3, DefMod, 0.3, 100, false);
  }
  IPtr<ISoilLayer> Layer(int32_t Index) { return Borehole->GetSoilLayers()->GetItem(Index); }
  IPtr<IBoreholeCalculator> Calc() { return Supports<IBoreholeCalculator>(Borehole); }
  IPtr<IInnerBorehole> Inner() { return Supports<IInnerBorehole>(Borehole); }
  std::vector<double> Ls() {
    std::vector<double> result;
    for (int32_t i = 0; i < Borehole->GetSoilLayers()->GetCount(); ++i) result.push_back(Layer(i)->GetL());
    return result;
  }
};

}  // namespace

TEST_F(BoreholeTest, NewBorehole) {
  auto b = Boreholes->CreateNew(1.5, -2);
  EXPECT_EQ(b->GetPosition()->GetZ(), 100);
  EXPECT_EQ(b->GetSoilLayers()->GetCount(), 0);
  EXPECT_EQ(b->GetWaterLayers()->GetCount(), 0);
  EXPECT_EQ(b->GetTypeName(), "Скв.");
  EXPECT_EQ(b->AsText(), "Borehole <> (1.500; -2.000; 100.000):");
  // Created, not added: no ID, no event.
  EXPECT_EQ(b->GetID(), -1);
  EXPECT_TRUE(Recorder->Events.empty());
  // The layer lists belong to the borehole.
  EXPECT_TRUE(SameObject(b->GetSoilLayers()->GetParent(), b));
  EXPECT_TRUE(SameObject(b->GetWaterLayers()->GetParent(), b));
}

TEST_F(BoreholeTest, LayerBottomsAndLayerAtDepth) {
  EXPECT_EQ(Layer(0)->GetZ2(), 98);
  EXPECT_EQ(Layer(1)->GetZ2(), 95);
  EXPECT_EQ(Layer(0)->GetH2(), 2);
  EXPECT_EQ(Layer(1)->GetH2(), 5);
  EXPECT_EQ(Inner()->GetSoilLayerZ2ByID(Layer(1)->GetID()), 95);
  EXPECT_EQ(Inner()->GetSoilLayerH2ByID(Layer(0)->GetID()), 2);
  EXPECT_THROW(Inner()->GetSoilLayerH2ByID(77), EArgumentOutOfRangeException);
  EXPECT_THROW(Inner()->GetSoilLayerH2(2), EArgumentOutOfRangeException);

  struct Case {
    double h;
    int32_t Index;
  };
  // A boundary belongs to the upper layer, a depth below the last layer to the last one.
  const Case cases[] = {{2, 0}, {7, 1}, {-1, -1}, {NaN, -1}, {0, 0}, {-1e-13, 0}, {1.999, 0},
                        {2.0000001, 1}, {5, 1}, {2 + 1e-17, 0}};
  for (const auto& c : cases) EXPECT_EQ(Borehole->GetSoilLayers()->GetIndexByH(c.h), c.Index) << "h = " << c.h;
  EXPECT_EQ(Boreholes->CreateNew(0, 0)->GetSoilLayers()->GetIndexByH(1), -1);
}

TEST_F(BoreholeTest, MovingALayerBottom) {
  struct Case {
    const char* Name;
    bool IsLevel;
    int32_t Index;
    double Value;
    std::vector<double> Ls;
  };
  const Case cases[] = {
      {"H2 of layer 0 to 4", false, 0, 4, {4, 1}},
      {"H2 of layer 0 to 7: limited by the next bottom", false, 0, 7, {5, 0}},
      {"H2 of layer 0 to -1: limited by the top", false, 0, -1, {0, 5}},
      {"H2 of the last layer: limited only by its top", false, 1, 40, {2, 38}},
      {"H2 of the last layer above its top", false, 1, 1, {2, 0}},
      {"Z2 of layer 0 to 97", true, 0, 97, {3, 2}},
      {"Z2 of layer 0 above the top", true, 0, 120, {0, 5}},
      {"Z2 of layer 0 below the next bottom", true, 0, 50, {5, 0}},
      {"Z2 of the last layer deep down", true, 1, 60, {2, 38}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Layer(0)->SetL(2);
    Layer(1)->SetL(3);
    if (c.IsLevel)
      Layer(c.Index)->SetZ2(c.Value);
    else
      Layer(c.Index)->SetH2(c.Value);
    EXPECT_EQ(Ls(), c.Ls);
    // The levels follow at once.
    EXPECT_EQ(Layer(1)->GetH2(), c.Ls[0] + c.Ls[1]);
    EXPECT_EQ(Layer(0)->GetZ2(), 100 - c.Ls[0]);
  }
  // The changes are the layers' own thickness events.
  Recorder->Events.clear();
  Inner()->SetSoilLayerH2ByID(Layer(0)->GetID(), 4);
  EXPECT_EQ(Recorder->FieldIDs(), (std::vector<int32_t>{102, 102, 102, 102}));
}

TEST_F(BoreholeTest, TopOfUnknownLevelGivesUnknownThickness) {
  Borehole->GetPosition()->SetZ(NaN);
  EXPECT_TRUE(std::isnan(Layer(0)->GetZ2()));
  EXPECT_EQ(Layer(0)->GetH2(), 2);
  Layer(0)->SetZ2(97);
  EXPECT_TRUE(std::isnan(Layer(0)->GetL()));
  EXPECT_TRUE(std::isnan(Layer(1)->GetH2()));
}

// Boreholes without a notifier (the virtual ones) give their layers no IDs: every layer still reports its own
// bottom, not that of the first layer with ID -1.
TEST_F(BoreholeTest, LayersOfBoreholeWithoutNotifierReportTheirOwnBottoms) {
  auto b = Make<TBorehole>(nullptr, 0, 0);
  b->GetSoilLayers()->AddNew(SoilA, 1);
  b->GetSoilLayers()->AddNew(SoilB, 2);
  b->GetSoilLayers()->AddNew(SoilA, 4);
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(b->GetSoilLayers()->GetItem(i)->GetID(), -1);
  EXPECT_EQ(b->GetSoilLayers()->GetItem(1)->GetH2(), 3);
  EXPECT_EQ(b->GetSoilLayers()->GetItem(2)->GetZ2(), 93);
  b->GetSoilLayers()->GetItem(1)->SetH2(5);
  EXPECT_EQ(b->GetSoilLayers()->GetItem(2)->GetL(), 2);
}

TEST_F(BoreholeTest, LayerOutsideABoreholeHasNoBottom) {
  auto loose = Borehole->GetSoilLayers()->CreateNew(SoilA, 2);
  EXPECT_TRUE(std::isnan(loose->GetZ2()));
  EXPECT_TRUE(std::isnan(loose->GetH2()));
  loose->SetH2(1);
  EXPECT_EQ(loose->GetL(), 2);
  // A layer taken out of its list no longer reads the borehole.
  auto removed = Layer(1);
  Borehole->GetSoilLayers()->Delete(1);
  EXPECT_TRUE(std::isnan(removed->GetH2()));
  auto empty = TSoilLayer::CreateEmpty(Notifier);
  EXPECT_FALSE(empty->GetSoil());
  EXPECT_TRUE(std::isnan(empty->GetL()));
  EXPECT_EQ(empty->GetTypeName(), "Слой грунта");
}

TEST_F(BoreholeTest, Texts) {
  const std::string soilATitle = SoilA->GetTitleText();
  EXPECT_EQ(Layer(0)->GetTitleText(), "    L, м : " + soilATitle);
  EXPECT_EQ(Layer(0)->AsText(), "    2.00 : " + SoilA->AsText());
  EXPECT_EQ(Borehole->GetSoilLayers()->AsText(), Layer(0)->GetTitleText() + "\r\n" + Layer(0)->AsText() + "\r\n" +
                                                     Layer(1)->AsText());
  Borehole->SetName("С-1");
  Borehole->GetWaterLayers()->AddNew(98, 90, 0);
  EXPECT_EQ(Borehole->AsText(), "Borehole <С-1> (10.000; 20.000; 100.000):\r\n" + Borehole->GetSoilLayers()->AsText());
  // A layer whose soil was deleted writes only its own part.
  Layer(1)->SetSoil(nullptr);
  EXPECT_EQ(Layer(1)->AsText(), "    3.00 : ");
  EXPECT_EQ(Make<TSoilLayerList>(Notifier)->AsText(), "");
  const char old = FormatSettings().DecimalSeparator;
  FormatSettings().DecimalSeparator = ',';
  EXPECT_EQ(Layer(1)->AsText(), "    3,00 : ");
  FormatSettings().DecimalSeparator = old;
}

TEST_F(BoreholeTest, SoilEventsCarryTheSoilItself) {
  Layer(0)->SetSoil(SoilA);
  EXPECT_TRUE(Recorder->Events.empty());
  std::vector<void*> params;
  Recorder->OnEvent = [&](const common::test::TEventRec& e) { params.push_back(e.Param); };
  Layer(0)->SetSoil(SoilB);
  Layer(0)->SetSoil(nullptr);
  ASSERT_EQ(Recorder->FieldIDs(), (std::vector<int32_t>{101, 101, 101, 101}));
  EXPECT_EQ(params[0], static_cast<void*>(SoilB.get()));
  EXPECT_EQ(params[1], static_cast<void*>(SoilB.get()));
  EXPECT_EQ(params[2], nullptr);
  EXPECT_EQ(params[3], nullptr);
}

TEST_F(BoreholeTest, DetachSoilReachesNoSubscriber) {
  Borehole->GetSoilLayers()->AddNew(SoilA, 1);
  Recorder->Events.clear();
  Inner()->DetachSoil(SoilA);
  EXPECT_TRUE(Recorder->Events.empty());
  EXPECT_FALSE(Layer(0)->GetSoil());
  EXPECT_TRUE(SameObject(Layer(1)->GetSoil(), SoilB));
  EXPECT_FALSE(Layer(2)->GetSoil());
  // An outer lock that replays lets them through.
  Layer(0)->SetSoil(SoilA);
  Recorder->Events.clear();
  Notifier->Lock();
  Inner()->DetachSoil(SoilA);
  Notifier->Unlock(true);
  EXPECT_EQ(Recorder->FieldIDs(), (std::vector<int32_t>{101, 101}));
  // The layers without a soil have no averages and no weights, and nothing is read through a null soil.
  EXPECT_TRUE(std::isnan(Calc()->GetAvgGNatByH(0, 5)));
  EXPECT_TRUE(std::isnan(Calc()->GetAvgEByH(0, 1)));
  EXPECT_EQ(Calc()->GetAvgGNatByH(3, 4), 20000);
  EXPECT_TRUE(std::isnan(Calc()->GetWeightSatByH(0, 1)));
  EXPECT_TRUE(std::isnan(Calc()->GetWeightByH(5)));
}

TEST_F(BoreholeTest, WaterLayers) {
  auto water = Borehole->GetWaterLayers()->AddNew(98, 90, 1.5);
  EXPECT_EQ(water->GetTypeName(), "Слой воды");
  EXPECT_EQ(water->GetH1(), 2);
  EXPECT_EQ(water->GetH2(), 10);
  Recorder->Events.clear();
  water->SetH2(12);
  water->SetH1(1);
  EXPECT_TRUE(Recorder->Events.empty());
  EXPECT_EQ(water->GetZ1(), 99);
  EXPECT_EQ(water->GetZ2(), 88);
  water->SetHa(2);
  water->SetHa(2);
  EXPECT_EQ(Recorder->FieldIDs(), (std::vector<int32_t>{103, 103}));
  // The top moves the depths.
  Borehole->GetPosition()->SetZ(101);
  EXPECT_EQ(water->GetH1(), 2);

  auto copy = water->Clone();
  Recorder->Events.clear();
  EXPECT_EQ(copy->GetH2(), 13);
  EXPECT_EQ(copy->GetHa(), 2);
  EXPECT_EQ(copy->GetID(), -1);
  EXPECT_TRUE(SameObject(copy->GetNotifier(), Notifier));
  auto loose = TWaterLayer::CreateEmpty(Notifier);
  EXPECT_EQ(loose->GetZ1(), 0);
  EXPECT_TRUE(std::isnan(loose->GetH1()));
  loose->SetH1(3);
  EXPECT_EQ(loose->GetZ1(), 0);

  auto waters = Borehole->GetWaterLayers();
  waters->AddNew(NaN, 80, 0);  // ignored: a level is not given
  waters->AddNew(90, 80, 0);
  struct Case {
    double H;
    int32_t Index;
  };
  const Case cases[] = {{0, -1}, {2, 0}, {13, 0}, {1.5, -1}, {11, 0}, {15, 2}, {21, 2}, {22, -1}, {NaN, -1}};
  for (const auto& c : cases) EXPECT_EQ(waters->GetIndexByH(c.H), c.Index) << "H = " << c.H;
}

TEST_F(BoreholeTest, PlanQueries) {
  EXPECT_TRUE(Borehole->IsContainedIn(0, 0, 10, 20, false));
  EXPECT_TRUE(Borehole->IsContainedIn(10, 30, 5, 20, true));
  EXPECT_FALSE(Borehole->IsContainedIn(0, 0, 9.99, 30, true));
  EXPECT_FALSE(Borehole->IsContainedIn(0, 21, 20, 30, false));
  EXPECT_DOUBLE_EQ(Borehole->DistanceTo(13, 24), 5);
  auto far = Boreholes->CreateNew(500000.1, 6000000.2);
  EXPECT_NEAR(far->DistanceTo(500003.1, 6000004.2), 5, 1e-9);
}

TEST_F(BoreholeTest, AssignCopiesPositionAndLayersWithoutEvents) {
  Borehole->GetPosition()->SetZ(120);
  Borehole->GetWaterLayers()->AddNew(118, 110, 0.5);
  Borehole->SetName("source");
  auto target = Boreholes->AddNew(0, 0);
  target->SetName("target");
  target->GetSoilLayers()->AddNew(SoilB, 7);
  const int32_t targetID = target->GetID();
  Recorder->Events.clear();
  target->Assign(Borehole);
  EXPECT_TRUE(Recorder->Events.empty());
  EXPECT_EQ(target->GetName(), "target");
  EXPECT_EQ(target->GetID(), targetID);
  EXPECT_EQ(target->GetPosition()->GetX(), 10);
  EXPECT_EQ(target->GetPosition()->GetZ(), 120);
  ASSERT_EQ(target->GetSoilLayers()->GetCount(), 2);
  for (int32_t i = 0; i < 2; ++i) {
    auto copy = target->GetSoilLayers()->GetItem(i);
    EXPECT_FALSE(SameObject(copy, Layer(i)));
    EXPECT_TRUE(SameObject(copy->GetSoil(), Layer(i)->GetSoil()));
    EXPECT_EQ(copy->GetL(), Layer(i)->GetL());
    EXPECT_EQ(copy->GetID(), i);
    EXPECT_TRUE(SameObject(copy->GetParent(), target->GetSoilLayers()));
  }
  EXPECT_EQ(target->GetSoilLayers()->GetItem(1)->GetZ2(), 115);
  ASSERT_EQ(target->GetWaterLayers()->GetCount(), 1);
  EXPECT_EQ(target->GetWaterLayers()->GetItem(0)->GetH2(), 10);
  // The copies report their changes, the copied position included.
  target->GetSoilLayers()->GetItem(0)->SetL(1);
  target->GetPosition()->SetX(3);
  EXPECT_EQ(Recorder->Events.size(), 4u);
  EXPECT_EQ(Layer(0)->GetL(), 2);
  EXPECT_EQ(Borehole->GetPosition()->GetX(), 10);
}

TEST_F(BoreholeTest, AssignToItselfKeepsTheLayers) {
  Borehole->Assign(Borehole);
  Borehole->Assign(nullptr);
  EXPECT_EQ(Ls(), (std::vector<double>{2, 3}));
}

TEST_F(BoreholeTest, CloneCopiesTopAndLayersAndLeavesTheOriginalsWithTheirBorehole) {
  Borehole->GetPosition()->SetZ(120);
  Borehole->GetWaterLayers()->AddNew(118, 110, 0);
  auto original0 = Layer(0);
  auto other = Make<TNotifier>();
  Recorder->Events.clear();
  auto clone = Borehole->Clone(other);
  EXPECT_TRUE(Recorder->Events.empty());
  EXPECT_EQ(clone->GetPosition()->GetZ(), 120);
  EXPECT_TRUE(SameObject(clone->GetNotifier(), other));
  EXPECT_TRUE(SameObject(clone->GetSoilLayers()->GetItem(0)->GetNotifier(), other));
  EXPECT_FALSE(SameObject(clone->GetSoilLayers()->GetItem(0), original0));
  EXPECT_TRUE(SameObject(original0->GetParent(), Borehole->GetSoilLayers()));
  EXPECT_EQ(Supports<IBoreholeCalculator>(clone)->GetWeightByH(5), Calc()->GetWeightByH(5));
  // Changing the clone's top leaves the original's levels alone.
  clone->GetPosition()->SetZ(50);
  EXPECT_EQ(original0->GetZ2(), 118);
  EXPECT_EQ(clone->GetSoilLayers()->GetItem(1)->GetZ2(), 45);
  EXPECT_TRUE(SameObject(Borehole->Clone()->GetNotifier(), Notifier));
}

TEST_F(BoreholeTest, ListClones) {
  // A layer list cloned without a parent leaves the layers with their borehole.
  auto unified = Borehole->GetSoilLayers()->Clone(nullptr);
  ASSERT_EQ(unified->GetCount(), 2);
  EXPECT_TRUE(SameObject(unified->GetItem(1), Layer(1)));
  EXPECT_EQ(Layer(1)->GetH2(), 5);
  EXPECT_EQ(Borehole->GetSoilLayers()->Clone()->GetNotifier(), Notifier);
  Borehole->GetWaterLayers()->AddNew(98, 90, 0);
  auto waters = Borehole->GetWaterLayers()->Clone();
  EXPECT_EQ(waters->GetItem(0)->GetH1(), 2);

  Boreholes->AddNewJet(1, 2);
  auto copy = Boreholes->Clone();
  ASSERT_EQ(copy->GetCount(), 2);
  EXPECT_TRUE(SameObject(copy->GetItem(0), Borehole));
  EXPECT_TRUE(SameObject(Borehole->GetParent(), Boreholes));
}

TEST_F(BoreholeTest, BoreholeLeavesItsNotifierWhenDestroyed) {
  const int32_t before = Notifier->GetSubscribers()->GetCount();
  {
    auto b = Boreholes->CreateNew(0, 0);
    EXPECT_EQ(Notifier->GetSubscribers()->GetCount(), before + 1);
  }
  EXPECT_EQ(Notifier->GetSubscribers()->GetCount(), before);
  Boreholes->Delete(0);
  Borehole.reset();
  EXPECT_EQ(Notifier->GetSubscribers()->GetCount(), before - 1);
  Soils->GetItem(0)->SetG(1);  // reaches only the recorder
  EXPECT_FALSE(Recorder->Events.empty());
}

TEST_F(BoreholeTest, JetBoreholeAndJetLayers) {
  auto b = Boreholes->AddNewJet(5, 6);
  auto jet = Supports<IBoreholeJetEditable>(b);
  ASSERT_TRUE(jet);
  EXPECT_TRUE(Supports<IBoreholeCalculator>(b));
  EXPECT_FALSE(Supports<IBoreholeJet>(Borehole));
  EXPECT_EQ(jet->GetJetLength(), 0);
  jet->GetJetLayerList()->Add(Make<TBoreholeJetLayer>(1, 3.5, 2, std::vector<int32_t>{4, 7},
                                                      std::vector<double>{0.25, 0.75}));
  jet->GetJetLayerList()->Add(Make<TBoreholeJetLayer>(6, 3.5, 0, std::vector<int32_t>{}, std::vector<double>{}));
  EXPECT_EQ(jet->GetJetLayerCount(), 2);
  EXPECT_EQ(jet->GetJetLength(), 5);
  auto layer = Supports<IBoreholeJetLayerEditable>(jet->GetJetLayer(0));
  ASSERT_TRUE(layer);
  EXPECT_EQ(layer->GetJFIDCount(), 2);
  EXPECT_EQ(layer->GetJFID(1), 7);
  EXPECT_EQ(layer->GetCoef(0), 0.25);
  EXPECT_EQ(layer->GetCoefCount(), 2);
  EXPECT_EQ(layer->GetSoilID(), 2);
  layer->SetH2(0.5);
  layer->SetSoilID(3);
  layer->GetJFIDList()->Add(9);
  EXPECT_EQ(layer->GetL(), 0.5);
  EXPECT_EQ(layer->GetJFIDCount(), 3);
  EXPECT_THROW(layer->GetJFID(3), EArgumentOutOfRangeException);
  EXPECT_THROW(jet->GetJetLayer(2), EArgumentOutOfRangeException);
}

// The layers of one virtual borehole share their field IDs; a list asked of one layer and changed there
// changes that layer alone, and its shares read the same through the list as before it.
TEST_F(BoreholeTest, JetLayersSharingFieldIDsStayApart) {
  const auto ids = std::make_shared<const std::vector<int32_t>>(std::vector<int32_t>{4, 7});
  auto a = Make<TBoreholeJetLayer>(0, 1, 0, ids, std::vector<double>{0.25, 0.5});
  auto b = Make<TBoreholeJetLayer>(1, 2, 1, ids, std::vector<double>{0.125, 0.0625});
  EXPECT_THROW(a->GetJFID(2), EArgumentOutOfRangeException);
  EXPECT_THROW(a->GetCoef(-1), EArgumentOutOfRangeException);
  a->GetJFIDList()->Add(9);
  a->GetJFIDList()->SetItem(0, 5);
  EXPECT_EQ(a->GetJFIDCount(), 3);
  EXPECT_EQ(a->GetJFID(0), 5);
  EXPECT_EQ(a->GetJFID(2), 9);
  EXPECT_EQ(b->GetJFIDCount(), 2);
  EXPECT_EQ(b->GetJFID(0), 4);
  EXPECT_EQ(b->GetJFID(1), 7);
  auto coefs = b->GetCoefList();
  EXPECT_EQ(coefs->GetCount(), 2);
  EXPECT_EQ(coefs->GetItem(1), 0.0625);
  coefs->Add(0.5);
  EXPECT_EQ(b->GetCoefCount(), 3);
  EXPECT_EQ(b->GetCoef(2), 0.5);
  EXPECT_EQ(a->GetCoefCount(), 2);
  EXPECT_EQ(a->GetCoef(1), 0.5);
  EXPECT_THROW(b->GetCoef(3), EArgumentOutOfRangeException);
}

namespace {

struct TJetLayerValues {
  double H1, H2;
  int32_t SoilID;
  std::vector<int32_t> JFIDs;
  std::vector<double> Coefs;
};

// Every answer of the jet layers of A and B, to the bit, and the same failures out of range.
void expectSameJetLayers(IBoreholeJet& A, IBoreholeJet& B) {
  ASSERT_EQ(A.GetJetLayerCount(), B.GetJetLayerCount());
  EXPECT_EQ(std::bit_cast<uint64_t>(A.GetJetLength()), std::bit_cast<uint64_t>(B.GetJetLength()));
  for (int32_t i : {-1, A.GetJetLayerCount()}) {
    EXPECT_THROW(A.GetJetLayer(i), EArgumentOutOfRangeException);
    EXPECT_THROW(B.GetJetLayer(i), EArgumentOutOfRangeException);
  }
  for (int32_t i = 0; i < A.GetJetLayerCount(); ++i) {
    SCOPED_TRACE(i);
    const IPtr<IBoreholeJetLayer> a = A.GetJetLayer(i), b = B.GetJetLayer(i);
    EXPECT_EQ(std::bit_cast<uint64_t>(a->GetH1()), std::bit_cast<uint64_t>(b->GetH1()));
    EXPECT_EQ(std::bit_cast<uint64_t>(a->GetH2()), std::bit_cast<uint64_t>(b->GetH2()));
    EXPECT_EQ(std::bit_cast<uint64_t>(a->GetL()), std::bit_cast<uint64_t>(b->GetL()));
    EXPECT_EQ(a->GetSoilID(), b->GetSoilID());
    ASSERT_EQ(a->GetJFIDCount(), b->GetJFIDCount());
    for (int32_t k = 0; k < a->GetJFIDCount(); ++k) EXPECT_EQ(a->GetJFID(k), b->GetJFID(k));
    ASSERT_EQ(a->GetCoefCount(), b->GetCoefCount());
    for (int32_t k = 0; k < a->GetCoefCount(); ++k)
      EXPECT_EQ(std::bit_cast<uint64_t>(a->GetCoef(k)), std::bit_cast<uint64_t>(b->GetCoef(k)));
    for (int32_t k : {-1, a->GetJFIDCount()}) {
      EXPECT_THROW(a->GetJFID(k), EArgumentOutOfRangeException);
      EXPECT_THROW(b->GetJFID(k), EArgumentOutOfRangeException);
    }
    for (int32_t k : {-1, a->GetCoefCount()}) {
      EXPECT_THROW(a->GetCoef(k), EArgumentOutOfRangeException);
      EXPECT_THROW(b->GetCoef(k), EArgumentOutOfRangeException);
    }
  }
}

}  // namespace

// A jet borehole keeps the layers it is built with as records: it answers every question of its layers, and
// takes every change through a layer object, as one holding a list of layer objects does; a layer object asked
// for before the list was made reads and writes the list afterwards, and keeps its borehole alive.
TEST_F(BoreholeTest, JetLayersKeptAsRecordsAnswerAsAListOfLayers) {
  const std::vector<std::vector<TJetLayerValues>> tables{
      {},
      {{0, 2.5, 1, {}, {}}},
      {{0, 1.25, 0, {4, 7}, {0, 0.1}}, {1.25, 3.7, 0, {4, 7}, {0.3, 0.6}}, {3.7, 5.1, 2, {4, 7}, {0, 0}}},
      {{6, 3.5, 0, {3}, {1e-17}}, {3.5, 3.5, 1, {3}, {0.5}}, {3.5, 9.75, 1, {3}, {0.75}}},
  };
  for (size_t t = 0; t < tables.size(); ++t) {
    SCOPED_TRACE(t);
    auto records = Make<TBoreholeJet>(IPtr<INotifier>(), 5e5, 6e6);
    auto listed = Make<TBoreholeJet>(IPtr<INotifier>(), 5e5, 6e6);
    records->ReserveJetLayers(tables[t].size(), 2);
    for (const TJetLayerValues& v : tables[t]) {
      // The layers of a virtual borehole share one array of field IDs.
      const auto ids = std::make_shared<const std::vector<int32_t>>(v.JFIDs);
      records->AddJetLayer(v.H1, v.H2, v.SoilID, ids, v.Coefs);
      listed->GetJetLayerList()->Add(Make<TBoreholeJetLayer>(v.H1, v.H2, v.SoilID, ids, v.Coefs));
    }
    records->FitJetLayers();
    expectSameJetLayers(*records, *listed);
    if (tables[t].empty()) continue;

    const int32_t last = records->GetJetLayerCount() - 1;
    const auto early = Supports<IBoreholeJetLayerEditable>(records->GetJetLayer(last));
    for (const IPtr<TBoreholeJet>& b : {records, listed}) {
      const auto layer = Supports<IBoreholeJetLayerEditable>(b->GetJetLayer(last));
      layer->SetH1(0.375);
      layer->SetH2(11.5);
      layer->SetSoilID(7);
    }
    expectSameJetLayers(*records, *listed);
    for (const IPtr<TBoreholeJet>& b : {records, listed}) {
      const auto layer = Supports<IBoreholeJetLayerEditable>(b->GetJetLayer(0));
      layer->GetJFIDList()->Add(9);
      layer->GetCoefList()->Add(0.25);
      layer->SetSoilID(5);
    }
    expectSameJetLayers(*records, *listed);
    // The layer object taken before the list was made now stands for the list's layer.
    early->SetH2(12.5);
    EXPECT_EQ(records->GetJetLayerList()->GetItem(last)->GetH2(), 12.5);
    EXPECT_EQ(early->GetSoilID(), last == 0 ? 5 : 7);
    // An added layer after the list was made joins it.
    records->AddJetLayer(12.5, 13, 1, nullptr, {});
    EXPECT_EQ(records->GetJetLayerList()->GetCount(), last + 2);
    EXPECT_EQ(records->GetJetLayer(last + 1)->GetJFIDCount(), 0);
  }
  // A layer object holds its borehole.
  auto b = Make<TBoreholeJet>(IPtr<INotifier>(), 0, 0);
  b->AddJetLayer(1, 2, 3, nullptr, {0.5});
  const IPtr<IBoreholeJetLayer> layer = b->GetJetLayer(0);
  b.reset();
  EXPECT_EQ(layer->GetL(), 1);
  EXPECT_EQ(layer->GetCoef(0), 0.5);
  EXPECT_EQ(layer->GetJFIDCount(), 0);
}

// ---------------------------------------------------------------------------------------------------------
// Caches

TEST_F(BoreholeTest, CachesSeeEveryChangeAtTheNextRead) {
  auto water = Borehole->GetWaterLayers()->AddNew(98, 90, 0);
  // The expected bottoms and weights, from the layers as they stand.
  auto check = [&](const char* Step) {
    SCOPED_TRACE(Step);
    auto layers = Borehole->GetSoilLayers();
    const double top = Borehole->GetPosition()->GetZ();
    double sum = 0, weight = 0;
    const double h1 = water->GetH1(), h2 = water->GetH2();
    for (int32_t i = 0; i < layers->GetCount(); ++i) {
      auto layer = layers->GetItem(i);
      const double t = sum;
      sum += layer->GetL();
      EXPECT_EQ(layer->GetH2(), sum);
      EXPECT_EQ(layer->GetZ2(), top - sum);
      const double wet = std::max(0.0, std::min(sum, h2) - std::max(t, h1));
      weight += layer->GetSoil()->GetG() * (layer->GetL() - wet) + layer->GetSoil()->GetGSat() * wet;
    }
    EXPECT_NEAR(Calc()->GetWeightSatByH(0, sum), weight, 1e-6);
    // Once a checked read has made sure of the records, a read as built gives its bits.
    auto* built = dynamic_cast<TBorehole*>(Borehole.get());
    for (double h : {0.0, 0.7, h1, h1 + 0.3, h2, sum, sum + 2}) {
      const double checked = Calc()->GetWeightByH(h);
      EXPECT_EQ(std::bit_cast<uint64_t>(built->GetWeightByHAsBuilt(h)), std::bit_cast<uint64_t>(checked)) << h;
    }
  };
  check("first read");
  Layer(0)->SetL(1.5);
  check("thickness");
  Borehole->GetSoilLayers()->AddNew(SoilA, 4);
  check("layer added");
  Borehole->GetSoilLayers()->Delete(0);
  check("layer deleted");
  Borehole->GetPosition()->SetZ(99);
  check("top level");
  water->SetZ1(96);
  check("water table");
  Notifier->Lock();
  Borehole->GetSoilLayers()->Insert(0, Borehole->GetSoilLayers()->CreateNew(SoilB, 0.5));
  Notifier->Unlock(false);
  check("layer inserted with events dropped");
  Notifier->Lock();
  Layer(0)->SetSoil(SoilA);
  Layer(1)->SetL(2.5);
  Borehole->GetPosition()->SetZ(97);
  Notifier->Unlock(false);
  check("soil, thickness and top changed with events dropped");
  Notifier->Lock();
  water->SetHa(1.5);
  Notifier->Unlock(false);
  check("extra head changed with events dropped");
  SoilA->SetGSat(22000);
  check("soil value");
  Geology->GetSettingsSoil()->SetWeightSatType(wstAuto);
  check("saturated weights computed");
}

// ---------------------------------------------------------------------------------------------------------
// Averages and weights: the examples

TEST_F(BoreholeTest, AveragesOfTheExamples) {
  auto c = Calc();
  EXPECT_DOUBLE_EQ(c->GetAvgGNatByH(0, 5), 19200);
  EXPECT_DOUBLE_EQ(c->GetAvgGNatByH(5, 0), 19200);
  EXPECT_NEAR(c->GetAvgEByH(0, 5), 5 / (2 / 10e6 + 3 / 20e6), 1e-6);
  EXPECT_NEAR(c->GetAvgEByH(0, 5), 14.2857142857e6, 1e-3);
  EXPECT_DOUBLE_EQ(c->GetAvgGNatByH(4, 8), 20000);
  EXPECT_DOUBLE_EQ(c->GetAvgGNatByH(1, 3), 19000);
  EXPECT_DOUBLE_EQ(c->GetAvgGSatByH(0, 2), 19000);
  // One depth: the layer there, a boundary belonging to the lower layer.
  EXPECT_EQ(c->GetAvgGNatByH(2, 2), 20000);
  EXPECT_DOUBLE_EQ(c->GetAvgEByH(2, 2), 20e6);
  EXPECT_EQ(c->GetAvgGNatByH(1.9, 1.9), 18000);
  EXPECT_EQ(c->GetAvgGNatByH(50, 50), 20000);
  EXPECT_EQ(c->GetAvgGNatByH(50, 60), 20000);
  // Above the top or without layers: 0 (the solvers' contract). A depth not given: no value.
  EXPECT_EQ(c->GetAvgGNatByH(-1, 3), 0);
  EXPECT_EQ(c->GetAvgEByH(-0.5, -0.5), 0);
  auto bare = Supports<IBoreholeCalculator>(Boreholes->CreateNew(0, 0));
  EXPECT_EQ(bare->GetAvgGNatByH(0, 3), 0);
  EXPECT_EQ(bare->GetAvgNuByH(1, 1), 0);
  EXPECT_TRUE(std::isnan(c->GetAvgGNatByH(NaN, 3)));
  EXPECT_TRUE(std::isnan(c->GetAvgEByH(NaN, NaN)));
  // The other values of a soil.
  SoilB->SetFi(0.5);
  SoilB->SetNu(0.35);
  SoilB->SetComprConst(200);
  EXPECT_DOUBLE_EQ(c->GetAvgFiByH(0, 4), (2 * 0.3 + 2 * 0.5) / 4);
  EXPECT_DOUBLE_EQ(c->GetAvgNuByH(0, 4), (2 * 0.3 + 2 * 0.35) / 4);
  EXPECT_DOUBLE_EQ(c->GetAvgComprConstByH(0, 4), 4 / (2 / 100.0 + 2 / 200.0));
  const double gA = 10e6 / 2.6, gB = 20e6 / 2.7;
  EXPECT_NEAR(c->GetAvgShearMod(0, 4), 4 / (2 / gA + 2 / gB), 1e-6);
  // A zero modulus is infinitely compliant.
  SoilB->SetDefMod(0);
  EXPECT_EQ(c->GetAvgEByH(0, 5), 0);
  EXPECT_EQ(c->GetAvgEByH(3, 3), 0);
  EXPECT_DOUBLE_EQ(c->GetAvgEByH(0, 2), 10e6);
}

TEST_F(BoreholeTest, WeightsOfTheExamples) {
  auto c = Calc();
  EXPECT_DOUBLE_EQ(c->GetWeightSatByH(0, 5), 96000);
  EXPECT_EQ(c->GetWeightHydrostaticByH(0, 5), 0);
  EXPECT_DOUBLE_EQ(c->GetWeightByH(5), 96000);
  EXPECT_DOUBLE_EQ(c->GetWeightByH(1, 3), 38000);
  // Below the deepest depth the last slope goes on.
  EXPECT_DOUBLE_EQ(c->GetWeightSatByH(0, 8), 96000 + 3 * 20000);

  // Water from depth 2 to depth 10: intervals (0, 2), (2, 5), (5, 10).
  Borehole->GetWaterLayers()->AddNew(98, 90, 0);
  EXPECT_DOUBLE_EQ(c->GetWeightSatByH(0, 5), 2 * 18000 + 3 * 21000);
  EXPECT_DOUBLE_EQ(c->GetWeightHydrostaticByH(0, 5), -29430);
  EXPECT_DOUBLE_EQ(c->GetWeightByH(5), 2 * 18000 + 3 * 21000 - 29430);
  EXPECT_DOUBLE_EQ(c->GetWeightSatByH(5, 10), 5 * 21000);
  EXPECT_DOUBLE_EQ(c->GetWeightSatByH(10, 12), 2 * 21000);
  EXPECT_EQ(c->GetWeightHydrostaticByH(0, 2), 0);  // the water table itself ends the dry interval
  EXPECT_EQ(c->GetWeightHydrostaticByH(0, 1), 0);
  EXPECT_DOUBLE_EQ(c->GetWeightHydrostaticByH(0, 7), -5 * GammaW);
  EXPECT_DOUBLE_EQ(c->GetWeightHydrostaticByH(3, 7), -4 * GammaW);
  // The extra head counts once, from the water table down.
  Borehole->GetWaterLayers()->GetItem(0)->SetHa(1.5);
  EXPECT_DOUBLE_EQ(c->GetWeightHydrostaticByH(0, 5), -4.5 * GammaW);
  EXPECT_DOUBLE_EQ(c->GetWeightHydrostaticByH(1, 5), -4.5 * GammaW);
  EXPECT_DOUBLE_EQ(c->GetWeightHydrostaticByH(3, 5), -2 * GammaW);
  // A water layer without its lower level is ignored everywhere.
  Borehole->GetWaterLayers()->GetItem(0)->SetZ2(NaN);
  EXPECT_DOUBLE_EQ(c->GetWeightByH(5), 96000);
}

TEST_F(BoreholeTest, WeightsOfUnusualColumns) {
  auto c = Calc();
  EXPECT_TRUE(std::isnan(c->GetWeightSatByH(-1, 3)));
  EXPECT_TRUE(std::isnan(c->GetWeightByH(-0.1)));
  EXPECT_EQ(c->GetWeightHydrostaticByH(-2, -1), 0);
  try {
    c->GetWeightByH(NaN);
    ADD_FAILURE() << "no exception";
  } catch (const ECEInvalidValue& e) {
    EXPECT_EQ(std::string(e.what()), "Величина TBorehole.GetRecIndexByH: FWeightRecs, h задана некорректно");
  }
  // A borehole without layers asks its list for layer -1.
  auto bare = Supports<IBoreholeCalculator>(Boreholes->CreateNew(0, 0));
  EXPECT_THROW(bare->GetWeightByH(1), EArgumentOutOfRangeException);
  // Water standing above the top counts from the top down.
  Borehole->GetWaterLayers()->AddNew(101, 97, 0);
  EXPECT_DOUBLE_EQ(c->GetWeightSatByH(0, 5), 2 * 19000 + 21000 + 2 * 20000);
  EXPECT_DOUBLE_EQ(c->GetWeightHydrostaticByH(0, 2), -2 * GammaW);
  // A layer of unknown thickness leaves everything below its top unknown.
  Borehole->GetSoilLayers()->AddNew(SoilA, 4);
  Layer(1)->SetL(NaN);
  EXPECT_DOUBLE_EQ(c->GetWeightSatByH(0, 2), 2 * 19000);
  EXPECT_TRUE(std::isnan(c->GetWeightSatByH(0, 2.5)));
  EXPECT_TRUE(std::isnan(c->GetWeightByH(4)));
  EXPECT_TRUE(std::isnan(c->GetAvgGNatByH(1, 6)));
  EXPECT_DOUBLE_EQ(c->GetAvgGNatByH(0, 2), 18000);
}

// ---------------------------------------------------------------------------------------------------------
// Averages and weights: independent checks on random columns

namespace {

// A random column: layers with their values, one water range reaching below every depth asked.
struct TColumn {
  std::vector<double> Ls, G, GSat, E;
  double H1 = 0, Ha = 0;

  // ∫ f from a to b, f piecewise constant over the layers, the last layer extended downwards.
  double Integral(double a, double b, const std::vector<double>& f) const {
    double result = 0, top = 0;
    for (size_t i = 0; i < Ls.size(); ++i) {
      const double bottom = i + 1 == Ls.size() ? std::numeric_limits<double>::infinity() : top + Ls[i];
      const double lo = std::max(a, top), hi = std::min(b, bottom);
      if (hi > lo) result += (hi - lo) * f[i];
      top += Ls[i];
    }
    return result;
  }
  // The saturated overburden weight between a and b: saturated below the water table.
  double WeightSat(double a, double b) const {
    return Integral(a, std::min(b, H1), G) * (a < H1) + Integral(std::max(a, H1), b, GSat) * (b > H1);
  }
};

}  // namespace

TEST_F(BoreholeTest, RandomColumnsAgainstPiecewiseIntegrals) {
  std::mt19937 rng(20261214);
  std::uniform_real_distribution<double> thickness(0.1, 4), gamma(15000, 22000), modulus(2e6, 60e6),
      unit(0, 1);
  for (int run = 0; run < 60; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    TColumn col;
    auto b = Boreholes->AddNew(run, 0);
    b->GetPosition()->SetZ(150 * unit(rng));
    const int n = 1 + run % 6;
    for (int i = 0; i < n; ++i) {
      col.Ls.push_back(thickness(rng));
      col.G.push_back(gamma(rng));
      col.GSat.push_back(col.G.back() + 1500 * unit(rng));
      col.E.push_back(modulus(rng));
      auto soil = AddSoil("R" + std::to_string(i), col.G.back(), col.GSat.back(), col.E.back());
      b->GetSoilLayers()->AddNew(soil, col.Ls.back());
    }
    const double total = std::accumulate(col.Ls.begin(), col.Ls.end(), 0.0);
    col.H1 = total * unit(rng);
    col.Ha = 2 * unit(rng);
    const double top = b->GetPosition()->GetZ();
    b->GetWaterLayers()->AddNew(top - col.H1, top - 3 * total - 10, col.Ha);
    auto c = Supports<IBoreholeCalculator>(b);

    std::vector<double> invE;
    for (double e : col.E) invE.push_back(1 / e);
    for (int k = 0; k < 20; ++k) {
      double d[3] = {unit(rng) * 1.5 * total, unit(rng) * 1.5 * total, unit(rng) * 1.5 * total};
      std::sort(d, d + 3);
      const double a = d[0], m = d[1], z = d[2];
      if (m - a < 1e-6 || z - m < 1e-6) continue;
      const double tol = 1e-9 * (1 + total * 22000);
      EXPECT_NEAR(c->GetAvgGNatByH(a, z), col.Integral(a, z, col.G) / (z - a), 1e-7);
      EXPECT_NEAR(c->GetAvgGSatByH(z, a), col.Integral(a, z, col.GSat) / (z - a), 1e-7);
      EXPECT_NEAR(c->GetAvgEByH(a, z), (z - a) / col.Integral(a, z, invE), 1e-3);
      EXPECT_NEAR(c->GetWeightSatByH(a, z), col.WeightSat(a, z), tol);
      // The effective weight from the top: saturated weight less the water pressure at the bottom.
      const double u = z > col.H1 ? GammaW * (col.Ha + z - col.H1) : 0;
      EXPECT_NEAR(c->GetWeightByH(z), col.WeightSat(0, z) - u, tol);
      // Ranges add up.
      for (auto w : {&IBoreholeCalculator::GetWeightSatByH, &IBoreholeCalculator::GetWeightHydrostaticByH}) {
        const double whole = (c.get()->*w)(a, z), parts = (c.get()->*w)(a, m) + (c.get()->*w)(m, z);
        EXPECT_NEAR(whole, parts, tol) << "a " << a << " m " << m << " z " << z << " H1 " << col.H1;
      }
      EXPECT_NEAR((z - a) * c->GetAvgGNatByH(a, z), (m - a) * c->GetAvgGNatByH(a, m) + (z - m) * c->GetAvgGNatByH(m, z),
                  1e-9 * (z - a) * 22000);
      EXPECT_NEAR((z - a) / c->GetAvgEByH(a, z), (m - a) / c->GetAvgEByH(a, m) + (z - m) / c->GetAvgEByH(m, z),
                  1e-12 * total);
    }
  }
}

// A column read once gives the borehole's own averages to the bit, on irregular columns with the cases that
// take the other branches: a layer without a soil, a zero modulus (an infinite compliance), a layer of no
// thickness, a thickness not given; at boundaries, above the top, below the last layer and at depths not given.
TEST_F(BoreholeTest, ASoilColumnReadOnceGivesTheAveragesOfTheBoreholeToTheBit) {
  std::mt19937 rng(20261215);
  std::uniform_real_distribution<double> thickness(0.05, 3.7), unit(0, 1);
  auto same = [](double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); };
  const double NaN = std::numeric_limits<double>::quiet_NaN();
  TSoilColumn column;
  for (int run = 0; run < 40; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    auto b = Boreholes->AddNew(5e5 + run, 6e6);
    const int n = 1 + run % 7;
    for (int i = 0; i < n; ++i) {
      const int kind = (run + i) % 9;
      IPtr<ISoil> soil = kind == 3 ? IPtr<ISoil>() : kind == 5 ? AddSoil("Z", 17000, 18000, 0)
                                                      : AddSoil("R", 15000 + 7000 * unit(rng), 23000, 2e6 + 5e7 * unit(rng));
      const double L = kind == 7 ? 0 : run == 13 && i == 2 ? NaN : thickness(rng);
      b->GetSoilLayers()->AddNew(soil, L);
    }
    // The column is read into the storage of the run before.
    column.Read(*b->GetSoilLayers());
    std::vector<double> depths{0, -0.5, NaN, 100};
    double top = 0;
    for (int i = 0; i < n; ++i) {
      top += b->GetSoilLayers()->GetItem(i)->GetL();
      depths.push_back(top);
    }
    for (int k = 0; k < 12; ++k) depths.push_back(1.2 * top * unit(rng));
    auto c = Supports<IBoreholeCalculator>(b);
    for (double h1 : depths)
      for (double h2 : depths) {
        EXPECT_TRUE(same(column.AvgGNatByH(h1, h2), c->GetAvgGNatByH(h1, h2))) << h1 << " " << h2;
        EXPECT_TRUE(same(column.AvgEByH(h1, h2), c->GetAvgEByH(h1, h2))) << h1 << " " << h2;
      }
  }
}

// The one-walk search of the weight records against the list's own search, depth by depth, on columns with
// depths on, just above and just below every boundary.
TEST_F(BoreholeTest, LayerWalkAgreesWithLayerSearch) {
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> count(0, 6), pick(0, 9);
  const double thicknesses[] = {0, 0.1, 0.2, 0.3, 1e-13, 2, 3, 1e6, -1, NaN};
  for (int run = 0; run < 400; ++run) {
    auto layers = Make<TSoilLayerList>();
    std::vector<double> depths{-1, -1e-13, 0};
    double top = 0;
    for (int i = count(rng); i > 0; --i) {
      // Negative or unknown thicknesses only now and then: they take the depth-by-depth path.
      double L = thicknesses[pick(rng)];
      if ((L < 0 || std::isnan(L)) && run % 5 != 0) L = 0.7;
      layers->AddNew(SoilA, L);
      top += L;
      for (double d : {top, std::nextafter(top, -1e300), std::nextafter(top, 1e300), top + 1e-13, top - 1e-13,
                       top * (1 + 1e-16), top + 0.05})
        depths.push_back(d);
    }
    std::vector<double> ascending = depths;
    std::sort(ascending.begin(), ascending.end());
    ascending.insert(ascending.begin(), NaN);  // a depth not given is skipped
    const std::vector<int32_t> walked = TBorehole::SoilLayerIndicesByH(layers, ascending);
    ASSERT_EQ(walked.size(), ascending.size());
    for (size_t k = 0; k < ascending.size(); ++k)
      ASSERT_EQ(walked[k], layers->GetIndexByH(ascending[k])) << "run " << run << " depth " << ascending[k];
  }
}

// ---------------------------------------------------------------------------------------------------------
// Boreholes that keep their layers as records

namespace {

struct TRecordsCase {
  const char* Name;
  double X, Y, TopZ;
  std::vector<std::pair<int, double>> Soils;  // soil (0 none, 1 A, 2 B) and thickness, top down
  std::vector<TWaterLayerValues> Water;
  bool IsJet;
};

// A value to the bit, or the failure that asking for it raised.
template <class F>
std::string answerOf(F&& Ask) {
  try {
    const double v = Ask();
    return std::isnan(v) ? "NaN" : std::to_string(std::bit_cast<uint64_t>(v));
  } catch (const EArgumentOutOfRangeException&) {
    return "out of range";
  } catch (const std::exception& e) {
    return std::string("error: ") + e.what();
  }
}

// Every question a borehole answers through its calculator and its layer bottoms, with indexes one beyond each
// end, at depths on, between and below the layer bottoms and the water levels.
std::vector<std::string> answersOf(const IPtr<IBorehole>& B) {
  const auto calc = Supports<IBoreholeCalculator>(B);
  const auto inner = Supports<IInnerBorehole>(B);
  const TBoreholeLayerReader reader(B);
  std::vector<std::string> a;
  a.push_back(std::to_string(reader.SoilCount()) + " " + std::to_string(reader.WaterCount()));
  // The position, as a point and as the borehole's place.
  const IPtr<IKVPoint3d> p = B->GetPosition();
  for (const double v : {p->GetX(), p->GetY(), p->GetZ()}) a.push_back(answerOf([&] { return v; }));
  a.push_back(p->AsText(6) + (p->IsValid() ? " valid " : " invalid ") + p->Clone()->AsText(6));
  EXPECT_FALSE(p->GetNotifier());
  auto& own = dynamic_cast<TBorehole&>(*B);
  a.push_back(answerOf([&] { return own.DistanceTo(512340.5, 6123450.25); }));
  a.push_back(std::to_string(own.IsContainedIn(512345, 6123456, 512346, 6123457, false)));
  std::vector<double> depths{-0.5, 0, 0.25, 100};
  double h = 0;
  for (int32_t i = -1; i <= reader.SoilCount(); ++i) {
    a.push_back(answerOf([&] { return reader.L(i); }));
    a.push_back(answerOf([&] {
      const IPtr<ISoil> soil = reader.Soil(i);
      return soil ? soil->GetG() : -1.0;
    }));
    a.push_back(answerOf([&] { return inner->GetSoilLayerZ2(i); }));
    a.push_back(answerOf([&] { return inner->GetSoilLayerH2(i); }));
    a.push_back(answerOf([&] { return reader.H2(i); }));
    if (i >= 0 && i < reader.SoilCount()) {
      h += reader.L(i);
      depths.insert(depths.end(), {h, h - 0.1, h + 0.1});
    }
  }
  for (int32_t i = -1; i <= reader.WaterCount(); ++i) {
    a.push_back(answerOf([&] { return reader.Water(i).Z1; }));
    a.push_back(answerOf([&] { return reader.Water(i).Ha; }));
    if (i >= 0 && i < reader.WaterCount())
      for (double z : {reader.Water(i).Z1, reader.Water(i).Z2}) depths.push_back(B->GetPosition()->GetZ() - z);
  }
  for (double d1 : depths) {
    a.push_back(std::to_string(reader.IndexByH(d1)));
    a.push_back(answerOf([&] { return calc->GetWeightByH(d1); }));
    for (double d2 : depths) {
      a.push_back(answerOf([&] { return calc->GetAvgGNatByH(d1, d2); }));
      a.push_back(answerOf([&] { return calc->GetAvgGSatByH(d1, d2); }));
      a.push_back(answerOf([&] { return calc->GetAvgFiByH(d1, d2); }));
      a.push_back(answerOf([&] { return calc->GetAvgEByH(d1, d2); }));
      a.push_back(answerOf([&] { return calc->GetAvgNuByH(d1, d2); }));
      a.push_back(answerOf([&] { return calc->GetAvgShearMod(d1, d2); }));
      a.push_back(answerOf([&] { return calc->GetAvgComprConstByH(d1, d2); }));
      a.push_back(answerOf([&] { return calc->GetWeightSatByH(d1, d2); }));
      a.push_back(answerOf([&] { return calc->GetWeightHydrostaticByH(d1, d2); }));
      a.push_back(answerOf([&] { return calc->GetWeightByH(d1, d2); }));
    }
  }
  if (const auto jet = Supports<IBoreholeJet>(B)) {
    a.push_back(answerOf([&] { return jet->GetJetLength(); }));
    for (int32_t i = -1; i <= jet->GetJetLayerCount(); ++i) {
      a.push_back(answerOf([&] { return jet->GetJetLayer(i)->GetH2(); }));
      a.push_back(answerOf([&] { return double(jet->GetJetLayer(i)->GetJFIDCount()); }));
      a.push_back(answerOf([&] { return double(jet->GetJetLayer(i)->GetJFID(0)); }));
    }
  }
  return a;
}

// What the lists of a borehole hold: thickness, soil, bottom and ID of every layer, depths of every water range.
std::vector<std::string> listsOf(const IPtr<IBorehole>& B) {
  std::vector<std::string> a;
  const IPtr<ISoilLayerList> soils = B->GetSoilLayers();
  for (int32_t i = 0; i < soils->GetCount(); ++i) {
    const IPtr<ISoilLayer> layer = soils->GetItem(i);
    a.push_back(answerOf([&] { return layer->GetL(); }) + " " + answerOf([&] { return layer->GetZ2(); }) + " " +
                answerOf([&] { return layer->GetH2(); }) + " " + std::to_string(layer->GetID()) + " " +
                (layer->GetSoil() ? layer->GetSoil()->GetIGE() : "-") +
                (SameObject(layer->GetParent(), soils) ? "" : " foreign parent"));
  }
  EXPECT_TRUE(SameObject(soils->GetParent(), B));
  const IPtr<IWaterLayerList> waters = B->GetWaterLayers();
  for (int32_t i = 0; i < waters->GetCount(); ++i) {
    const IPtr<IWaterLayer> w = waters->GetItem(i);
    a.push_back(answerOf([&] { return w->GetH1(); }) + " " + answerOf([&] { return w->GetH2(); }) + " " +
                answerOf([&] { return w->GetHa(); }) + " " + std::to_string(w->GetID()));
  }
  for (double h : {-1.0, 0.0, 1.0, 2.0, 5.0, 7.5, 40.0}) a.push_back(std::to_string(waters->GetIndexByH(h)));
  a.push_back(B->AsText());
  return a;
}

}  // namespace

// A calculated borehole keeps its soil and water layers as records: before and after its lists are made, and
// after changes through the layer objects, it answers every question as a borehole built on layer objects does.
TEST_F(BoreholeTest, LayersKeptAsRecordsAnswerAsLayerObjects) {
  constexpr double X = 512345.678, Y = 6123456.789;
  const std::vector<TRecordsCase> cases{
      {"no layers", X, Y, 100, {}, {}, false},
      {"examples", X, Y, 100, {{1, 2}, {2, 3}}, {}, false},
      {"water, sloping top", X + 3, Y - 7, 147.35, {{1, 2.5}, {2, 4.25}, {1, 6}}, {{146, 141, 0.5}}, false},
      {"zero-thickness layer", X, Y, 12.5, {{1, 1.5}, {2, 0}, {1, 3}}, {{12, 8, 0}, {6, 2, 1.25}}, false},
      {"layer without soil", X, Y, 100, {{1, 2}, {0, 1}, {2, 3}}, {{99, NaN, 0}}, false},
      {"unknown thickness", X, Y, 100, {{1, 2}, {2, NaN}, {1, 3}}, {{98.5, 96, 0}}, false},
      {"jet, water", X, Y, 140, {{1, 1.25}, {2, 2.45}, {2, 0}, {1, 7.3}}, {{139, 130, 0.25}}, true},
      {"jet, fields apart", X, Y, 100, {{1, 2}, {2, 3}}, {}, true},
  };
  for (const TRecordsCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const IPtr<ISoil> soils[] = {nullptr, SoilA, SoilB};
    auto make = [&](bool IsOfRecords) {
      const IPtr<TBorehole> b = c.IsJet ? IPtr<TBorehole>(Make<TBoreholeJet>(nullptr, c.X, c.Y, IsOfRecords))
                                        : Make<TBorehole>(nullptr, c.X, c.Y, IsOfRecords);
      b->GetPosition()->SetZ(c.TopZ);
      if (IsOfRecords) {
        b->ReserveLayers(c.Soils.size(), c.Water.size());
        for (const auto& s : c.Soils) b->AddSoilLayer(soils[s.first], s.second);
        for (const TWaterLayerValues& w : c.Water) b->AddWaterLayer(w);
      } else {
        for (const auto& s : c.Soils) b->GetSoilLayers()->AddNew(soils[s.first], s.second);
        for (const TWaterLayerValues& w : c.Water) b->GetWaterLayers()->Add(Make<TWaterLayer>(nullptr, w.Z1, w.Z2, w.Ha));
      }
      if (auto* jet = dynamic_cast<TBoreholeJet*>(b.get())) {
        double h1 = 0;
        int32_t k = 0;
        const auto fields = std::make_shared<const std::vector<int32_t>>(std::vector<int32_t>{3, 5});
        for (const auto& s : c.Soils) {
          // The second case names other fields from its second layer on.
          const auto ids = std::string(c.Name) == "jet, fields apart" && k > 0
                               ? std::make_shared<const std::vector<int32_t>>(std::vector<int32_t>{4})
                               : fields;
          jet->AddJetLayer(h1, h1 + s.second, s.first, ids, std::vector<double>(ids->size(), 0.125 * ++k));
          h1 += s.second;
        }
      }
      return b;
    };
    const IPtr<TBorehole> records = make(true), listed = make(false);
    const std::vector<std::string> expected = answersOf(listed);
    EXPECT_EQ(answersOf(records), expected);
    // Edits through the borehole and a moved top, each seen by the next answers.
    const std::vector<std::function<void(TBorehole&)>> edits{
        [](TBorehole& b) {
          if (b.GetSoilLayerCount() > 1) b.SetSoilLayerH2(0, b.GetSoilLayerH2(0) + 0.75);
        },
        [&](TBorehole& b) {
          if (b.GetWaterLayerCount() > 0) b.SetWaterLayer(0, {c.TopZ - 0.5, c.TopZ - 9, 1});
        },
        [&](TBorehole& b) { b.DetachSoil(SoilB); },
        [&](TBorehole& b) { b.GetPosition()->SetZ(c.TopZ + 0.3); },
        // A move below the resolution is not taken; a point held across another's move reads it.
        [&](TBorehole& b) { b.GetPosition()->SetZ(b.GetPosition()->GetZ() + 1e-13); },
        [&](TBorehole& b) {
          const IPtr<IKVPoint3d> held = b.GetPosition();
          b.GetPosition()->SetData(c.X + 0.5, c.Y - 0.25, c.TopZ - 1);
          held->SetX(held->GetX() + 2);
        },
    };
    for (const auto& edit : edits) {
      edit(*records);
      edit(*listed);
      EXPECT_EQ(answersOf(records), answersOf(listed));
    }
    // The lists made when asked for hold the same layers, and edits through their objects are followed.
    EXPECT_EQ(listsOf(records), listsOf(listed));
    for (const IPtr<TBorehole>& b : {records, listed}) {
      if (b->GetSoilLayers()->GetCount() > 0) {
        b->GetSoilLayers()->Last()->SetL(1.5);
        b->GetSoilLayers()->GetItem(0)->SetSoil(SoilB);
      }
      if (b->GetWaterLayers()->GetCount() > 0) b->GetWaterLayers()->GetItem(0)->SetH2(4);
      b->GetSoilLayers()->AddNew(SoilA, 2.25);
      b->GetWaterLayers()->AddNew(c.TopZ - 20, c.TopZ - 30, 0);
    }
    EXPECT_EQ(answersOf(records), answersOf(listed));
    EXPECT_EQ(listsOf(records), listsOf(listed));
  }
}
