// The jet-grouting checks of the scheme checker: over-filled fields, plates almost covered by jet fields,
// faulty jet fields and jet tops against the plate bases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "RuvoltCore.SchemeChecker.Messager.h"
#include "SchemeCheckerFixture.h"

using namespace core;
using core::test::SchemeCheckerFixture;
using core::test::TXYs;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// The column diameter that fills 0.6 of a field whose columns stand on a 2 m square grid: one column per 4 m².
const double Diameter06 = std::sqrt(0.6 * 4 * 4 / std::numbers::pi);

struct JetChecks : SchemeCheckerFixture {
  JetChecks() {
    AddSoundGeology();
    Settings->GetModel()->SetJetCalcMethod(jcmConditionalFoundation);
  }

  // A regular field on a square grid with every jet soil given.
  IPtr<IJetFieldRegular> AddField(const TXYs& Outline, double Step, double Diameter, double ZTop = 100,
                                  double Length = 10) {
    IPtr<IJetFieldRegular> field = JetFields->AddNewRegular();
    SetPoints(field->GetField(), Outline);
    field->SetConfigurationType(ctQuad);
    field->SetStep(Step);
    field->SetZTop(ZTop);
    field->SetLength(Length);
    for (const auto& jetSoil : field->GetJetSoilList()->ToArray()) {
      jetSoil->SetDiameter(Diameter);
      jetSoil->SetDefMod(5e8);
    }
    return field;
  }
  // Columns times their section over the outline's area, both counted here.
  static double RatioOf(const IPtr<IJetField>& Field, double Diameter, double Area) {
    return Field->GetPileCount() * std::numbers::pi * Diameter * Diameter / 4 / Area;
  }
};

using JetOverflowCheck = JetChecks;
using JetLesserThenPlateCheck = JetChecks;
using JetInvalidCheck = JetChecks;

}  // namespace

TEST_F(JetOverflowCheck, DenseSingleField) {
  auto field = AddField(Rect(0, 0, 10, 10), 1, 1.5);
  EXPECT_EQ(field->GetPileCount(), 81);  // rows and columns at 0.75, 1.75, ..., 8.75
  const double ratio = RatioOf(field, 1.5, 100);
  EXPECT_GT(ratio, 1);
  EXPECT_NEAR(field->GetJetRatio(), ratio, 1e-12);
  const auto events = Run<TSCElementJetOverflow>();
  ASSERT_EQ(KindsOf(events), (std::vector<TKind>{{scecWarning, scetJetOverflow}}));
  EXPECT_EQ(ObjectsOf(events->GetItem(0)), Ids(field));
}

// Two fields whose outlines cross, 0.6 each: together they overfill where their columns share depths. Columns
// hang from the top level down their length.
TEST_F(JetOverflowCheck, CrossingPairByDepth) {
  auto f0 = AddField(Rect(0, 0, 10, 10), 2, Diameter06);
  auto f1 = AddField(Rect(5, 5, 15, 15), 2, Diameter06);
  EXPECT_NEAR(RatioOf(f0, Diameter06, 100), 0.6, 1e-12);
  EXPECT_NEAR(f1->GetJetRatio(), RatioOf(f1, Diameter06, 100), 1e-12);
  EXPECT_NEAR(f1->GetJetRatio(), 0.6, 1e-12);
  const struct {
    std::string Name;
    double Top1, Length1;
    bool IsReported;
  } cases[] = {
      {"same top and length", 100, 10, true},
      {"far apart", 50, 10, false},
      {"inside the first's depths", 92, 1, true},  // 90..100 and 91..92
      {"just above", 111, 10, false},              // 90..100 and 101..111
      {"touching", 110, 10, false},                 // 90..100 and 100..110 share no stretch
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    f1->SetZTop(c.Top1);
    f1->SetLength(c.Length1);
    const auto events = Run<TSCElementJetOverflow>();
    if (!c.IsReported) {
      EXPECT_FALSE(events);
      continue;
    }
    ASSERT_EQ(KindsOf(events), (std::vector<TKind>{{scecWarning, scetJetOverflow}}));
    EXPECT_EQ(ObjectsOf(events->GetItem(0)), Ids(f0, f1));
  }
}

TEST_F(JetOverflowCheck, GroupsOfTheCrossings) {
  AddField(Rect(0, 0, 10, 10), 2, Diameter06, 100, 10);
  AddField(Rect(5, 5, 15, 15), 2, Diameter06, 92, 1);
  AddField(Rect(30, 0, 40, 10), 2, Diameter06);
  auto check = common::Make<TSCElementJetOverflow>(Model, Calculated, Settings);
  // Levels 90, 91, 92, 100: the stretches hold field 0, both, field 0; then every field alone.
  EXPECT_EQ(check->GetGroups(), (std::vector<std::vector<int32_t>>{{0}, {0, 1}, {1}, {2}}));
}

TEST_F(JetOverflowCheck, NestedOutlinesAreNeverGrouped) {
  auto outer = AddField(Rect(0, 0, 10, 10), 2, Diameter06);
  auto inner = AddField(Rect(4, 4, 8, 8), 2, Diameter06);
  EXPECT_EQ(inner->GetPileCount(), 4);
  EXPECT_NEAR(outer->GetJetRatio() + inner->GetJetRatio(), 1.2, 1e-12);
  EXPECT_FALSE(Run<TSCElementJetOverflow>());
}

// A field too small for a column: no ratio, no overflow, but a faulty field; it lies under no plate, so it has
// no depth to compare.
TEST_F(JetOverflowCheck, FieldWithoutColumns) {
  AddPlate(Rect(20, 20, 30, 30));
  auto field = AddField(Rect(0, 0, 1, 1), 2, 0.5, 90);
  EXPECT_EQ(field->GetPileCount(), 0);
  EXPECT_TRUE(std::isnan(field->GetJetRatio()));
  EXPECT_FALSE(Run<TSCElementJetOverflow>());
  const auto events = Run<TSCElementJetInvalid>();
  ASSERT_EQ(KindsOf(events), (std::vector<TKind>{{scecError, scetJetInvalid}}));
  EXPECT_EQ(ObjectsOf(events->GetItem(0)), Ids(field)) << "its jet soils are all given";
}

TEST_F(JetLesserThenPlateCheck, ShareOfTheCover) {
  auto plate = AddPlate(Rect(0, 0, 10, 10));
  const struct {
    double Height;  // of the field (0, 0)-(10, Height)
    bool IsReported;
  } cases[] = {{10, false}, {9.7, true}, {9.5, true}, {9, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Height);
    JetFields->Clear();
    auto field = AddField(Rect(0, 0, 10, c.Height), 2, 0.5);
    const auto events = Run<TSCElementJetLesserThenPlate>();
    if (!c.IsReported) {
      EXPECT_FALSE(events);
      continue;
    }
    ASSERT_EQ(KindsOf(events), (std::vector<TKind>{{scecWarning, scetJetLesserThenPlate}}));
    EXPECT_EQ(ObjectsOf(events->GetItem(0)), Ids(plate, field));
  }
}

TEST_F(JetLesserThenPlateCheck, EveryFieldUnderThePlateOnce) {
  auto other = AddPlate(Rect(20, 0, 30, 10));
  auto plate = AddPlate(Rect(0, 0, 10, 10));
  auto f0 = AddField(Rect(0, 0, 6, 9.8), 2, 0.5);
  auto f1 = AddField(Rect(4, 0, 10, 9.8), 2, 0.5);  // overlaps f0: its pieces there belong to f0
  const auto events = Run<TSCElementJetLesserThenPlate>();
  ASSERT_EQ(KindsOf(events), (std::vector<TKind>{{scecWarning, scetJetLesserThenPlate}}));
  // The fields follow the plate in the order of the overlay's pieces.
  auto objects = ObjectsOf(events->GetItem(0));
  ASSERT_EQ(objects.size(), 3u);
  EXPECT_EQ(objects[0], common::Identity(plate));
  std::sort(objects.begin() + 1, objects.end());
  auto fields = Ids(f0, f1);
  std::sort(fields.begin(), fields.end());
  EXPECT_EQ(std::vector<common::IInterface*>(objects.begin() + 1, objects.end()), fields);
  (void)other;
}

TEST_F(JetLesserThenPlateCheck, NotForPilesOrRigidStanding) {
  AddPlate(Rect(0, 0, 10, 10));
  AddField(Rect(0, 0, 10, 9.7), 2, 0.5);
  ASSERT_TRUE(Run<TSCElementJetLesserThenPlate>());
  for (auto method : {jcmPile, jcmRigidStanding}) {
    Settings->GetModel()->SetJetCalcMethod(method);
    EXPECT_FALSE(Run<TSCElementJetLesserThenPlate>());
  }
}

TEST_F(JetInvalidCheck, JetTopAgainstThePlateBase) {
  auto plate = AddPlate(Rect(0, 0, 10, 10), 100);
  auto field = AddField(Rect(2, 2, 8, 8), 2, 0.5);
  const struct {
    double ZTop;
    std::vector<TKind> Kinds;
  } cases[] = {{100, {}},
               {100 + 1e-13, {}},
               {99.5, {{scecWarning, scetJetWrongDepth_PlateUpper}}},
               {100.5, {{scecError, scetJetWrongDepth_PlateLower}}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ZTop);
    field->SetZTop(c.ZTop);
    const auto events = Run<TSCElementJetInvalid>();
    ASSERT_EQ(KindsOf(events), c.Kinds);
    if (!c.Kinds.empty()) {
      EXPECT_EQ(ObjectsOf(events->GetItem(0)), Ids(plate, field));
    }
  }
}

// A field cut into several pieces under one plate is reported once for that plate.
TEST_F(JetInvalidCheck, EachPlateAndFieldOnce) {
  auto p0 = AddPlate(Rect(0, 0, 10, 10), 100);
  auto p1 = AddPlate(Rect(10, 0, 20, 10), 100);
  auto f0 = AddField(Rect(2, 2, 8, 8), 2, 0.5, 99.5);
  auto f1 = AddField(Rect(5, 5, 15, 9), 2, 0.5, 100.5);
  // The pairs come in the order of the overlay's pieces, which the test does not fix.
  using TFinding = std::pair<TSchemeCheckerEventType, std::vector<common::IInterface*>>;
  std::vector<TFinding> findings;
  const auto events = Run<TSCElementJetInvalid>();
  ASSERT_TRUE(events);
  for (const auto& e : events->ToArray()) {
    EXPECT_EQ(e->GetEventClass(), e->GetEventType() == scetJetWrongDepth_PlateUpper ? scecWarning : scecError);
    findings.emplace_back(e->GetEventType(), ObjectsOf(e));
  }
  std::vector<TFinding> expected = {{scetJetWrongDepth_PlateUpper, Ids(p0, f0)},
                                    {scetJetWrongDepth_PlateLower, Ids(p0, f1)},
                                    {scetJetWrongDepth_PlateLower, Ids(p1, f1)}};
  std::sort(findings.begin(), findings.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(findings, expected);
}

TEST_F(JetInvalidCheck, FaultyFieldsComeFirst) {
  AddSoil();  // a second soil: every field gets a second jet soil
  auto plate = AddPlate(Rect(0, 0, 10, 10), 100);
  auto sound = AddField(Rect(1, 1, 4, 4), 2, 0.5, 99.5);
  auto faulty = AddField(Rect(5, 5, 9, 9), 2, 0.5);
  faulty->GetJetSoil(1)->SetDefMod(NaN);
  const auto events = Run<TSCElementJetInvalid>();
  ASSERT_EQ(KindsOf(events),
            (std::vector<TKind>{{scecError, scetJetInvalid}, {scecWarning, scetJetWrongDepth_PlateUpper}}));
  EXPECT_EQ(ObjectsOf(events->GetItem(0)), Ids(faulty, faulty->GetJetSoil(1)));
  EXPECT_EQ(ObjectsOf(events->GetItem(1)), Ids(plate, sound));

  Settings->GetModel()->SetJetCalcMethod(jcmMGSU);
  const auto mgsu = Run<TSCElementJetInvalid>();
  ASSERT_EQ(KindsOf(mgsu), (std::vector<TKind>{{scecError, scetJetInvalid}})) << "no depths for this method";
  EXPECT_EQ(ObjectsOf(mgsu->GetItem(0)), Ids(faulty, faulty->GetJetSoil(1)));
}

// A refused field named only part of its faults (jet soil IDs, nothing of the missing column): the user fixed
// one and met the next. Every fault is now in the one text: each soil with what it lacks, and no column.
TEST_F(JetInvalidCheck, RefusedJetFieldNamesEveryProblem) {
  AddSoil();
  AddSoil();
  AddPlate(Rect(20, 20, 30, 30));
  auto field = AddField(Rect(0, 0, 1, 1), 2, 0.5);
  ASSERT_EQ(field->GetPileCount(), 0);
  ASSERT_EQ(field->GetJetSoilCount(), 3);
  field->GetJetSoil(0)->SetDefMod(NaN);
  field->GetJetSoil(0)->SetDiameter(NaN);
  field->GetJetSoil(2)->SetDiameter(NaN);
  const auto events = Run<TSCElementJetInvalid>();
  ASSERT_EQ(KindsOf(events), (std::vector<TKind>{{scecError, scetJetInvalid}}));
  const std::string soil0 = field->GetJetSoil(0)->GetSoil()->GetIGE(), soil2 = field->GetJetSoil(2)->GetSoil()->GetIGE();
  EXPECT_EQ(TSCMessager().GetTextByEvent(events->GetItem(0)),
            "Поле Jet " + std::to_string(field->GetID()) + " содержит некорректные данные о грунтах: " + soil0 +
                " (не заданы модуль E и диаметр D), " + soil2 +
                " (не задан диаметр D); в контуре поля нет ни одной колонны (проверьте контур и шаг)");
}

TEST_F(JetInvalidCheck, FlexiblePlatesWithJetPiles) {
  AddPlate(Rect(0, 0, 10, 10), 100);
  auto faulty = AddField(Rect(2, 2, 8, 8), 2, NaN, 99.5);
  Settings->GetPlate()->SetIsOneTypeForAll(true);
  Settings->GetPlate()->SetPlateType(ptFlexible);
  for (auto method : {jcmRigidStanding, jcmPile}) {
    Settings->GetModel()->SetJetCalcMethod(method);
    const auto events = Run<TSCElementJetInvalid>();
    ASSERT_EQ(KindsOf(events), (std::vector<TKind>{{scecWarning, scetJetPileNotWorkForFlexPlate}}));
    EXPECT_FALSE(events->GetItem(0)->GetEvilObjects());
  }
  Settings->GetModel()->SetJetCalcMethod(jcmConditionalFoundation);
  EXPECT_EQ(KindsOf(Run<TSCElementJetInvalid>()),
            (std::vector<TKind>{{scecError, scetJetInvalid}, {scecWarning, scetJetWrongDepth_PlateUpper}}));
  (void)faulty;
}

TEST_F(JetInvalidCheck, NothingWithoutPlatesOrFields) {
  AddField(Rect(2, 2, 8, 8), 2, NaN);
  EXPECT_FALSE(Run<TSCElementJetInvalid>()) << "no plate";
  JetFields->Clear();
  AddPlate(Rect(0, 0, 10, 10));
  EXPECT_FALSE(Run<TSCElementJetInvalid>()) << "no field";
}
