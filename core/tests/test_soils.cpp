// Soils and the soil table: phase relations, recomputation chains, events, texts and the soil settings
// reached through the owning geology.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "Common.FormatSettings.h"
#include "RuvoltCore.Settings.Soil.h"
#include "RuvoltCore.SourceData.Geology.h"
#include "RuvoltCore.SourceData.InnerTypes.h"
#include "TestRecorder.h"
#include "Unit_CommonExceptions.h"

using namespace common;
using namespace core;
using common::test::TNotifierFixture;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// Unit weight of water in N/m³, that is 1000 kg/m³ times 9.81. The tests use the same 9.81 to go
// from unit weights to densities.
constexpr double GammaW = 9810;

// Textbook phase relations, written here independently of the soil.
double gammaSat(double g, double e, double w) { return g / (1 + w) + e * GammaW / (1 + e); }
// For the new soil this is 0.255 · 20000 · 1.8 / (0.8 · 9810 · 1.255) = 0.93205. It divides by
// zero at e = 0 or w = -1, so the tests of those cases state their expectations directly.
double saturation(double g, double e, double w) { return w * g * (1 + e) / (e * GammaW * (1 + w)); }

// Gives each test a geology with soil settings but no general settings, and one default soil in
// its table. The notifier comes from the first base, so it exists before the members that are
// built with it. The members depend on each other in declaration order: the table is taken from
// the geology, and the soil is created from the table.
struct SoilTest : TNotifierFixture, ::testing::Test {
  IPtr<TGeology> Geology = Make<TGeology>(Notifier, IPtr<IJetFieldList>(), Make<TSettingsSoil>(Notifier), IPtr<ISettings>());
  IPtr<ISoilList> Soils = Geology->GetSoils();
  IPtr<ISoil> Soil;
  SoilTest() {
    Soil = Soils->CreateNewEmpty();
    Soils->Add(Soil);
    // Drops whatever the setup recorded, so tests can compare the whole event list with what they
    // caused themselves.
    Recorder->Events.clear();
  }
  // The setting belongs to the geology, not to a soil: it chooses whether GetGSat returns the
  // entered weight (manual) or one computed from G, E and W (auto).
  void SetWeightSatType(TWeightSatType Value) { Geology->GetSettingsSoil()->SetWeightSatType(Value); }
};

}  // namespace

TEST_F(SoilTest, NewSoilValues) {
  const double autoGSat = gammaSat(20000, 0.8, 0.255);
  EXPECT_NEAR(autoGSat, 20296.254980, 1e-6);
  struct Row {
    const char* Name;
    double Actual, Expected;
  };
  // The manual weight has to be read before the switch to auto, because the table below calls all
  // its getters under a single setting.
  SetWeightSatType(wstManual);
  const double manualGSat = Soil->GetGSat();
  SetWeightSatType(wstAuto);
  const Row rows[] = {
      {"G", Soil->GetG(), 20000},
      {"GSat manual", manualGSat, 20300},
      {"GSat auto", Soil->GetGSat(), autoGSat},
      {"GSb", Soil->GetGSb(), 20300 - GammaW},
      {"Ro", Soil->GetRo(), 20000 / 9.81},
      {"RoSat", Soil->GetRoSat(), autoGSat / 9.81},
      {"RoSb", Soil->GetRoSb(), 10490 / 9.81},
      {"E", Soil->GetE(), 0.8},
      {"N", Soil->GetN(), 0.8 / 1.8},
      {"W", Soil->GetW(), 0.255},
      {"Sr", Soil->GetSr(), saturation(20000, 0.8, 0.255)},
      {"Fi", Soil->GetFi(), std::numbers::pi / 12},
      {"DefMod", Soil->GetDefMod(), 1e7},
      {"Nu", Soil->GetNu(), 0.3},
      {"ShearMod", Soil->GetShearMod(), 1e7 / 2.6},
      {"ComprConst", Soil->GetComprConst(), 100},
  };
  // The tolerance is relative, for example 2e-5 for G = 20000. A row expecting 0 would get a zero
  // tolerance, so zero defaults are checked separately below.
  for (const auto& r : rows) EXPECT_NEAR(r.Actual, r.Expected, 1e-9 * std::fabs(r.Expected)) << r.Name;
  // The figures as an engineer reads them.
  EXPECT_NEAR(Soil->GetGSb(), 10490, 1e-9);
  EXPECT_GE(Soil->GetRo(), 2038.73);
  EXPECT_LT(Soil->GetRo(), 2038.74);
  EXPECT_NEAR(Soil->GetN(), 0.4444, 0.00005);
  EXPECT_NEAR(Soil->GetSr(), 0.93205, 0.000005);
  // The shear modulus is DefMod / (2 (1 + Nu)) = 1e7 / 2.6 = 3846153.846.
  EXPECT_NEAR(Soil->GetShearMod(), 3846153.8, 0.05);
  EXPECT_EQ(Soil->GetIGE(), "");
  EXPECT_EQ(Soil->GetName(), "");
  EXPECT_FALSE(Soil->GetIsAquiclude());
  EXPECT_FALSE(Soil->GetIsReinforced());
  EXPECT_EQ(Soil->GetAdditionalParams()->GetShadingIndex(), 0);
  EXPECT_EQ(Soil->GetTypeName(), "Грунт");
  EXPECT_EQ(Soil->GetAdditionalParams()->GetTypeName(), "");
}

TEST_F(SoilTest, GSbFollowsEnteredSaturatedWeightWhateverTheSetting) {
  SetWeightSatType(wstAuto);
  // The new void ratio keeps Sr and recomputes W to about 0.180, so the computed saturated weight
  // drops to about 20222. GSb still comes from the entered 20300, less 9810.
  Soil->SetE(0.5);
  EXPECT_NEAR(Soil->GetGSb(), 10490, 1e-9);
  EXPECT_NE(Soil->GetGSat(), 20300);
}

// Shows which values follow a setter and which stay. E brings N and W along and keeps Sr; N brings
// only E, as e = n / (1 - n), so 0.5 gives 1 and the pole at 1 gives NaN; Sr and G bring W; W
// brings Sr. A saturation outside 0 to 1 is stored as given, but its water content becomes NaN.
TEST_F(SoilTest, RecomputationChains) {
  struct Step {
    const char* Name;
    std::function<void(ISoil&)> Set;
    double E, N, Sr, W;  // expected afterwards; NaN expects NaN
  };
  // Start values of the new soil, expected again wherever a step must leave N or Sr untouched.
  const double n0 = 0.8 / 1.8, sr0 = saturation(20000, 0.8, 0.255);
  // A void ratio of 0 leaves no voids: no water content; a water content then gives no saturation.
  const std::vector<std::vector<Step>> chains = {
      {{"E = 0", [](ISoil& s) { s.SetE(0); }, 0, 0, sr0, 0},
       {"W = 0.3", [](ISoil& s) { s.SetW(0.3); }, 0, 0, 0, 0.3}},
      {{"N = 1", [](ISoil& s) { s.SetN(1); }, NaN, 1, sr0, 0.255}},
      {{"N = 0.5", [](ISoil& s) { s.SetN(0.5); }, 1, 0.5, sr0, 0.255}},
      {{"Sr = 1.5", [](ISoil& s) { s.SetSr(1.5); }, 0.8, n0, 1.5, NaN}},
      {{"Sr = -0.1", [](ISoil& s) { s.SetSr(-0.1); }, 0.8, n0, -0.1, NaN}},
      {{"G = NaN", [](ISoil& s) { s.SetG(NaN); }, 0.8, n0, sr0, NaN}},
  };
  for (const auto& chain : chains) {
    // Each chain starts from a fresh default soil, while the steps within a chain share it: W =
    // 0.3 is set on the soil whose E is already 0.
    auto soil = Soils->CreateNewEmpty();
    for (const auto& step : chain) {
      SCOPED_TRACE(step.Name);
      step.Set(*soil);
      for (auto [actual, expected] : {std::pair{soil->GetE(), step.E}, std::pair{soil->GetN(), step.N},
                                      std::pair{soil->GetSr(), step.Sr}, std::pair{soil->GetW(), step.W}}) {
        // NaN differs from everything including itself, so EXPECT_NEAR would fail even when NaN is
        // the right answer.
        if (std::isnan(expected))
          EXPECT_TRUE(std::isnan(actual)) << actual;
        else
          EXPECT_NEAR(actual, expected, 1e-12);
      }
    }
  }
}

// The computed weight needs W, which an impossible saturation turns into NaN, and the NaN carries
// on into the density. The entered weight does not depend on W and comes back unchanged in manual
// mode.
TEST_F(SoilTest, SaturationOutOfRangeGivesNoSaturatedWeight) {
  SetWeightSatType(wstAuto);
  Soil->SetSr(1.5);
  EXPECT_TRUE(std::isnan(Soil->GetW()));
  EXPECT_TRUE(std::isnan(Soil->GetGSat()));
  EXPECT_TRUE(std::isnan(Soil->GetRoSat()));
  SetWeightSatType(wstManual);
  EXPECT_EQ(Soil->GetGSat(), 20300);
}

TEST_F(SoilTest, NaNUnitWeightIsStoredWithEventsAndPassesThroughDensities) {
  Soil->SetG(NaN);
  // One change gives two events with the same field number, before and after. The recomputed W
  // reports nothing.
  EXPECT_EQ(Recorder->FieldIDs(), (std::vector<int32_t>{103, 103}));
  EXPECT_TRUE(std::isnan(Soil->GetG()));
  EXPECT_TRUE(std::isnan(Soil->GetW()));
  EXPECT_TRUE(std::isnan(Soil->GetRo()));
  Soil->SetRo(NaN);  // NaN over NaN: no change
  EXPECT_EQ(Recorder->Events.size(), 2u);
  // A density is stored as a unit weight, here 2000 · 9.81 = 19620 N/m³, so a valid value also
  // replaces the NaN in G.
  Soil->SetRo(2000);
  EXPECT_DOUBLE_EQ(Soil->GetG(), 2000 * 9.81);
  Soil->SetRoSat(2100);
  SetWeightSatType(wstManual);
  EXPECT_DOUBLE_EQ(Soil->GetGSat(), 2100 * 9.81);
  EXPECT_DOUBLE_EQ(Soil->GetRoSat(), 2100);
}

TEST_F(SoilTest, DerivedValuesStayConsistentWithThePhaseRelations) {
  SetWeightSatType(wstAuto);
  // Whatever is set, the stored (G, E, W, Sr) satisfy Sr = w γ (1 + e) / (e γw (1 + w)).
  std::mt19937 random(17);
  // The ranges keep G well above the unit weight of water, so the divisor in the water content
  // formula below stays positive.
  std::uniform_real_distribution<double> g(14000, 23000), e(0.3, 1.5), sr(0.05, 1.0), part(0.05, 1.0);
  // Water contents up to full saturation of the present soil (Sr = 1 solved for w).
  auto w = [&](std::mt19937& r) {
    // Sr = 1 gives w = e γw / ((1 + e) γ - e γw), for the default soil 7848 / 28152 = 0.279. G and
    // E are read at the moment of the draw because earlier steps have changed them.
    const double G = Soil->GetG(), E = Soil->GetE();
    return part(r) * E * GammaW / ((1 + E) * G - E * GammaW);
  };
  for (int i = 0; i < 200; ++i) {
    // The four setters take turns on the same soil, so each one starts from the values the
    // previous ones left behind, and an error in one recomputation would carry into later steps.
    switch (i % 4) {
      case 0: Soil->SetG(g(random)); break;
      case 1: Soil->SetE(e(random)); break;
      case 2: Soil->SetSr(sr(random)); break;
      case 3: Soil->SetW(w(random)); break;
    }
    // The expectation is built from the soil's own getters after the step: what is checked is that
    // the values agree with each other, whichever of them was recomputed.
    const double expected = saturation(Soil->GetG(), Soil->GetE(), Soil->GetW());
    ASSERT_NEAR(Soil->GetSr(), expected, 1e-9) << "step " << i;
    ASSERT_NEAR(Soil->GetN(), Soil->GetE() / (1 + Soil->GetE()), 1e-12) << "step " << i;
    // A water content beyond full saturation has no saturated weight.
    if (Soil->GetSr() > 1 + 1e-12)
      ASSERT_TRUE(std::isnan(Soil->GetGSat())) << "step " << i;
    else
      ASSERT_NEAR(Soil->GetGSat(), gammaSat(Soil->GetG(), Soil->GetE(), Soil->GetW()), 1e-8) << "step " << i;
  }
}

// Ro shares field 103 with G, and RoSat shares 104 with GSat, because the density setters change
// the unit weights. Setting the reinforcement flag reports nothing.
TEST_F(SoilTest, EverySetterFiresItsFieldOnce) {
  struct Case {
    const char* Name;
    std::function<void(ISoil&)> Set;
    int32_t FieldID;  // -1: no event
  };
  const Case cases[] = {
      {"IGE", [](ISoil& s) { s.SetIGE("2a"); }, 101},
      {"G", [](ISoil& s) { s.SetG(19000); }, 103},
      {"Ro", [](ISoil& s) { s.SetRo(1900); }, 103},
      {"GSat", [](ISoil& s) { s.SetGSat(21000); }, 104},
      {"RoSat", [](ISoil& s) { s.SetRoSat(2100); }, 104},
      {"E", [](ISoil& s) { s.SetE(0.7); }, 105},
      {"N", [](ISoil& s) { s.SetN(0.4); }, 106},
      {"Sr", [](ISoil& s) { s.SetSr(0.8); }, 107},
      {"W", [](ISoil& s) { s.SetW(0.2); }, 108},
      {"Fi", [](ISoil& s) { s.SetFi(0.5); }, 109},
      {"DefMod", [](ISoil& s) { s.SetDefMod(2e7); }, 110},
      {"Nu", [](ISoil& s) { s.SetNu(0.35); }, 111},
      {"ComprConst", [](ISoil& s) { s.SetComprConst(50); }, 112},
      {"IsAquiclude", [](ISoil& s) { s.SetIsAquiclude(true); }, 113},
      {"IsReinforced", [](ISoil& s) { s.SetIsReinforced(true); }, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new soil per case, with start values that differ from the ones set; an equal value would
    // fire no event and the case would fail. Being in the table, the soil also has an ID to
    // report.
    auto soil = Soils->AddNew("1", "Суглинок", 20000, 20300, 0.8, 0.45, 0.9, 0.25, 0.3, 1e7, 0.3, 100, false);
    Recorder->Events.clear();
    c.Set(*soil);
    if (c.FieldID < 0) {
      EXPECT_TRUE(Recorder->Events.empty());
      continue;
    }
    // Exactly one pair is expected: values recomputed along the way, such as N and W after E, send
    // no events of their own.
    EXPECT_EQ(Recorder->FieldIDs(), (std::vector<int32_t>{c.FieldID, c.FieldID}));
    EXPECT_EQ(Recorder->Events[0].NotifyType, ntBeforeChange);
    EXPECT_EQ(Recorder->Events[0].Sender, Identity(soil));
    EXPECT_EQ(Recorder->Events[0].ElemID, soil->GetID());
    Recorder->Events.clear();
    // Setting the same value again must be recognised as no change, also for Ro and RoSat, which
    // are converted before they are stored.
    c.Set(*soil);
    EXPECT_TRUE(Recorder->Events.empty());
  }
}

// The differences are 1e-13 of the value for G and DefMod and about 6e-13 for E. Such a value is
// not only silent but also not stored: G remains exactly 20000.
TEST_F(SoilTest, EqualWithinResolutionFiresNothing) {
  Soil->SetG(20000 * (1 + 1e-13));
  Soil->SetE(0.8 + 5e-13);
  Soil->SetDefMod(1e7 + 1e-6);
  EXPECT_TRUE(Recorder->Events.empty());
  EXPECT_EQ(Soil->GetG(), 20000);
}

TEST_F(SoilTest, BeforeChangeSeesOldValueAndRecomputationFollowsAfterChange) {
  double seenE = 0, seenN = 0, param = 0, nAfter = 0;
  // The handler reads the soil while SetE is still running, which reveals the order: before-change
  // event, store, after-change event, recomputation.
  Recorder->OnEvent = [&](const common::test::TEventRec& e) {
    if (e.NotifyType == ntBeforeChange) {
      seenE = Soil->GetE();
      // In the before-change event Param points to the new value. The cast to double fits because
      // E is the only field changed here.
      param = *static_cast<double*>(e.Param);
    } else {
      seenN = Soil->GetN();
    }
  };
  Soil->SetE(1.0);
  nAfter = Soil->GetN();
  EXPECT_EQ(seenE, 0.8);
  EXPECT_EQ(param, 1.0);
  EXPECT_NEAR(seenN, 0.8 / 1.8, 1e-15);  // still the old porosity during the after-change event
  EXPECT_EQ(nAfter, 0.5);
}

TEST_F(SoilTest, ShadingIndexReportsWithTheSoilsID) {
  auto params = Soil->GetAdditionalParams();
  EXPECT_EQ(params->GetID(), Soil->GetID());
  params->SetShadingIndex(4);
  // The number 101 is also the soil's own field for IGE, so a listener has to look at the sender
  // to tell the two apart.
  EXPECT_EQ(Recorder->FieldIDs(), (std::vector<int32_t>{101, 101}));
  EXPECT_EQ(Recorder->Events[0].Sender, Identity(params));
  EXPECT_EQ(Recorder->Events[0].ElemID, Soil->GetID());
  // The parameters hold no separate ID: a later change of the soil's ID shows through them at
  // once.
  Soil->SetID(42);
  EXPECT_EQ(params->GetID(), 42);
}

TEST_F(SoilTest, ListGivesParentAndIDsAndTheSoilFindsItsSettings) {
  auto second = Soils->AddNew("2", "Песок", 19000, 20000, 0.6, 0.375, 0.8, 0.2, 0.5, 3e7, 0.28, 100, false);
  EXPECT_EQ(Soil->GetID(), 1);
  EXPECT_EQ(second->GetID(), 2);
  EXPECT_EQ(second->GetAdditionalParams()->GetID(), 2);
  EXPECT_TRUE(SameObject(second->GetParent(), Soils));
  // CreateNew and CreateNewEmpty leave the list alone.
  auto loose = Soils->CreateNew("3", "", 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, false);
  auto looseEmpty = Soils->CreateNewEmpty();
  EXPECT_EQ(Soils->GetCount(), 2);
  // An ID of -1 marks a soil that is in no list; the list numbers its soils from 1 when they are
  // added.
  EXPECT_EQ(loose->GetID(), -1);
  EXPECT_TRUE(SameObject(loose->GetNotifier(), Notifier));
  // The settings reach the soil through list and geology: switching to manual shows the entered value.
  SetWeightSatType(wstManual);
  EXPECT_EQ(second->GetGSat(), 20000);
}

TEST_F(SoilTest, SoilParentedByTheGeologyItselfFindsItsSettings) {
  auto derived = Soil->Clone();
  // A clone starts without a parent and could not find any settings. Here the geology is its
  // direct parent, with no list in between.
  derived->SetParent(IPtr<IInterface>(static_cast<IInterface*>(Geology.get())));
  SetWeightSatType(wstManual);
  EXPECT_EQ(derived->GetGSat(), 20300);
  SetWeightSatType(wstAuto);
  EXPECT_NEAR(derived->GetGSat(), gammaSat(20000, 0.8, 0.255), 1e-8);
}

TEST_F(SoilTest, SaturatedWeightWithoutSoilSettingsIsAnError) {
  // With no parent there is no way to the settings, so the getters throw instead of silently
  // choosing one of the two modes.
  auto orphan = TSoil::CreateEmpty(Notifier);
  EXPECT_THROW(orphan->GetGSat(), ECEUnassignedInterface);
  EXPECT_THROW(orphan->GetRoSat(), ECEUnassignedInterface);
  // A soil in a list whose owner is not a geology gets no settings either.
  auto owner = Make<TSoilList>();
  auto list = Make<TSoilList>(Notifier);
  // The parent chain exists but ends in another list, so the search for a geology fails all the
  // same.
  list->SetParent(IPtr<IInterface>(owner));
  auto listed = list->AddNew("1", "", 20000, 20300, 0.8, 0.44, 0.9, 0.25, 0.26, 1e7, 0.3, 100, false);
  ASSERT_TRUE(SameObject(listed->GetParent(), list));
  EXPECT_THROW(listed->GetGSat(), ECEUnassignedInterface);
  // GSb needs only the entered weight, so it works without settings.
  EXPECT_EQ(listed->GetGSb(), 20300 - GammaW);
}

TEST_F(SoilTest, UnknownWeightSatTypeIsAnError) {
  // The value 7 is neither of the two modes, which must lead to an error and not to a default
  // branch.
  SetWeightSatType(static_cast<TWeightSatType>(7));
  try {
    Soil->GetGSat();
    FAIL() << "no exception";
  } catch (const ECEInvalidValue& e) {
    EXPECT_EQ(e.Message(), "Величина TSoil.GetGSat: GetSettingsSoil.WeightSatType задана некорректно");
  }
}

TEST_F(SoilTest, ConstructorStoresValuesAsGivenAndNamesWithEvents) {
  // The numbers deliberately contradict each other: E = 1 would give N = 0.5, yet 0.1 must be
  // kept. This proves that the constructor recomputes nothing.
  auto soil = Make<TSoil>(Notifier, "7", "Глина", 18000, 19000, 1.0, 0.1, 0.2, 0.3, 0.4, 5e6, 0.42, 80, true);
  // Name through its setter (captions 4 around name 3); nothing else reported, nothing recomputed.
  EXPECT_EQ(Recorder->FieldIDs(), (std::vector<int32_t>{4, 3, 3, 4}));
  EXPECT_EQ(soil->GetID(), -1);
  EXPECT_FALSE(soil->GetParent());
  // Every way of making a soil from values keeps each value in its own place (no two of them are equal, so a
  // swapped argument shows).
  const std::pair<const char*, IPtr<ISoil>> made[] = {
      {"constructor", soil},
      {"CreateNew", Soils->CreateNew("7", "Глина", 18000, 19000, 1.0, 0.1, 0.2, 0.3, 0.4, 5e6, 0.42, 80, true)},
      {"AddNew", Soils->AddNew("7", "Глина", 18000, 19000, 1.0, 0.1, 0.2, 0.3, 0.4, 5e6, 0.42, 80, true)},
      {"Clone", soil->Clone()},
  };
  SetWeightSatType(wstManual);
  for (const auto& [how, s] : made) {
    SCOPED_TRACE(how);
    EXPECT_EQ(s->GetIGE(), "7");
    EXPECT_EQ(s->GetName(), "Глина");
    EXPECT_EQ(s->GetG(), 18000);
    // The entered saturated weight is checked through GSb, because GetGSat would throw for the
    // soils here that have no parent.
    EXPECT_EQ(s->GetGSb(), 19000 - GammaW);
    EXPECT_EQ(s->GetE(), 1.0);
    EXPECT_EQ(s->GetN(), 0.1);
    EXPECT_EQ(s->GetSr(), 0.2);
    EXPECT_EQ(s->GetW(), 0.3);
    EXPECT_EQ(s->GetFi(), 0.4);
    EXPECT_EQ(s->GetDefMod(), 5e6);
    EXPECT_EQ(s->GetNu(), 0.42);
    EXPECT_EQ(s->GetComprConst(), 80);
    EXPECT_TRUE(s->GetIsAquiclude());
    EXPECT_FALSE(s->GetIsReinforced());
  }
  EXPECT_EQ(made[2].second->GetGSat(), 19000);  // the one in the geology's table reaches the settings
}

// A clone takes over the entered values and the notifier. ID, parent, reinforcement flag and
// shading index start afresh, and the clone does not join the table.
TEST_F(SoilTest, CloneCopiesStoredValuesOnly) {
  Soil->SetName("Супесь");
  Soil->SetIGE("3");
  Soil->SetGSat(21000);
  Soil->SetIsReinforced(true);
  Soil->GetAdditionalParams()->SetShadingIndex(5);
  auto copy = Soil->Clone();
  EXPECT_FALSE(SameObject(copy, Soil));
  EXPECT_EQ(copy->GetName(), "Супесь");
  EXPECT_EQ(copy->GetIGE(), "3");
  // 21000 - 9810 = 11190 proves that the entered saturated weight was copied, without the clone
  // needing any settings.
  EXPECT_EQ(copy->GetGSb(), 21000 - GammaW);
  EXPECT_EQ(copy->GetSr(), Soil->GetSr());
  EXPECT_EQ(copy->GetID(), -1);
  EXPECT_FALSE(copy->GetParent());
  EXPECT_FALSE(copy->GetIsReinforced());
  EXPECT_EQ(copy->GetAdditionalParams()->GetShadingIndex(), 0);
  EXPECT_TRUE(SameObject(copy->GetNotifier(), Notifier));
  EXPECT_EQ(Soils->GetCount(), 1);
}

TEST_F(SoilTest, TableTexts) {
  // The columns are right-aligned by characters, not by UTF-8 bytes, so Cyrillic names and units
  // still line up with the rows.
  EXPECT_EQ(Soil->GetTitleText(), "  IGE                           Name γ, кН/м³ γsat, кН/м³     φ, °   E, МПа        ν");
  Soil->SetIGE("1");
  Soil->SetName("Суглинок");
  // The row converts units: 20000 N/m³ is shown as 20.00 kN/m³, π/12 as 15.00°, and 1e7 Pa as
  // 10.00 MPa.
  EXPECT_EQ(Soil->AsText(), "    1                       Суглинок    20.00       20.30    15.00    10.00     0.30");
  // The format settings are shared by the whole program, so a copy is kept and put back before the
  // comparison; otherwise the comma would leak into later texts.
  auto saved = FormatSettings();
  FormatSettings().DecimalSeparator = ',';
  const std::string withComma = Soil->AsText();
  FormatSettings() = saved;
  EXPECT_EQ(withComma, "    1                       Суглинок    20,00       20,30    15,00    10,00     0,30");
  // The row shows the entered saturated weight, not the computed one (still 20.30 kN/m³ here), and needs no
  // soil settings.
  SetWeightSatType(wstAuto);
  Soil->SetGSat(21000);
  ASSERT_NEAR(Soil->GetGSat(), 20296.25, 0.01);
  const std::string row = "    1                       Суглинок    20.00       21.00    15.00    10.00     0.30";
  EXPECT_EQ(Soil->AsText(), row);
  // The clone has no parent, so this call would throw if the row asked for GetGSat.
  EXPECT_EQ(Soil->Clone()->AsText(), row);
}

TEST_F(SoilTest, ListCloneHoldsTheSameSoils) {
  auto second = Soils->AddNew("2", "Песок", 19000, 20000, 0.6, 0.375, 0.8, 0.2, 0.5, 3e7, 0.28, 100, false);
  auto copy = Soils->Clone();
  ASSERT_EQ(copy->GetCount(), 2);
  // The list clone is shallow: both lists refer to the same soil objects, so a change made through
  // one is visible in the other.
  EXPECT_TRUE(SameObject(copy->GetItem(0), Soil));
  EXPECT_TRUE(SameObject(copy->GetItem(1), second));
  EXPECT_TRUE(SameObject(copy->GetNotifier(), Notifier));
  // The clone has no parent, so (as for every notifying list) it leaves its soils' parents alone: they stay
  // in the geology's table and keep reaching the soil settings.
  EXPECT_TRUE(SameObject(Soil->GetParent(), Soils));
  SetWeightSatType(wstManual);
  EXPECT_EQ(copy->GetItem(1)->GetGSat(), 20000);
  EXPECT_EQ(second->GetID(), 2);
}

TEST_F(SoilTest, ZeroDivisorGivesNaNNotInfinity) {
  // A void ratio of -1 or a water content of -1 leaves a phase relation without a value.
  auto soil = Soil;
  // With e = -1 the divisor 1 + e is zero, both in N = e / (1 + e) and in the saturated weight.
  soil->SetE(-1);
  EXPECT_TRUE(std::isnan(soil->GetN()));
  SetWeightSatType(wstAuto);
  EXPECT_TRUE(std::isnan(soil->GetGSat()));
  // Restores a valid void ratio first, so that the next NaN can only come from the water content.
  soil->SetE(0.8);
  soil->SetW(-1);
  EXPECT_TRUE(std::isnan(soil->GetSr()));
  // Gives Sr a finite value again, so the check below cannot pass or fail on the leftover NaN.
  soil->SetSr(0.5);
  // The divisor 1 + w is now 1e-9 and Sr comes to about -4.6e9: physically meaningless, but only
  // an exact zero divisor gives NaN.
  soil->SetW(-1 + 1e-9);  // close to, but not at, the pole: a finite value
  EXPECT_TRUE(std::isfinite(soil->GetSr()));
}
