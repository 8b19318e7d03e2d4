// Values the calculation cannot use are refused by the scheme check, each with a message that names its object.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>

#include "RuvoltCore.CalculatedData.PileData.h"
#include "RuvoltCore.SchemeChecker.Messager.h"
#include "RuvoltCore.Settings.Ranges.h"
#include "SchemeCheckerFixture.h"

namespace core::test {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

struct ValuesCheck : SchemeCheckerFixture {
  ValuesCheck() {
    AddSoundGeology();
    Plate = AddPlate(Rect(500010, 6000020, 500022.5, 6000031), 100);
  }
  IPtr<IPlate> Plate;

  // The texts of the value findings, one line each.
  std::vector<std::string> Texts() {
    std::vector<std::string> result;
    const auto events = Run<TSCElementValues>();
    for (int32_t i = 0; events && i < events->GetCount(); ++i) {
      EXPECT_EQ(events->GetItem(i)->GetEventClass(), scecError);
      result.push_back(TSCMessager().GetTextByEvent(events->GetItem(i)));
    }
    return result;
  }
  std::string OneText() {
    const auto texts = Texts();
    EXPECT_EQ(texts.size(), 1u);
    return texts.empty() ? std::string() : texts[0];
  }
};

// Setters of the values by their place in the project file.
std::map<std::string, std::function<void(ISettings&, double)>> Setters() {
  return {
      {"Mesh.SideSize", [](ISettings& s, double v) { s.GetMesh()->SetSideSize(v); }},
      {"Mesh.ApproxCount", [](ISettings& s, double v) { s.GetMesh()->SetApproxCount(int32_t(v)); }},
      {"Mesh.SmallPolygonAreaEps", [](ISettings& s, double v) { s.GetMesh()->SetSmallPolygonAreaEps(v); }},
      {"Calc.NormEps", [](ISettings& s, double v) { s.GetCalc()->SetNormEps(v); }},
      {"Calc.NormEpsForAM", [](ISettings& s, double v) { s.GetCalc()->SetNormEpsForAM(v); }},
      {"Calc.MaxIterCount", [](ISettings& s, double v) { s.GetCalc()->SetMaxIterCount(int32_t(v)); }},
      {"Calc.CrossPolygonsEps", [](ISettings& s, double v) { s.GetCalc()->SetCrossPolygonsEps(v); }},
      {"Calc.RoundValuesDigits", [](ISettings& s, double v) { s.GetCalc()->SetRoundValuesDigits(int32_t(v)); }},
      {"SoilMethod.MinHc", [](ISettings& s, double v) { s.GetSoil()->GetSP22()->SetMinHc(v); }},
      {"SoilMethod.KCoef", [](ISettings& s, double v) { s.GetSoil()->GetSP22()->SetKCoef(v); }},
      {"SoilMethod.KaddCoef", [](ISettings& s, double v) { s.GetSoil()->GetSP22()->SetKaddCoef(v); }},
      {"SoilMethod.ECoef", [](ISettings& s, double v) { s.GetSoil()->GetSP22()->SetECoef(v); }},
      {"SoilMethod.Dh", [](ISettings& s, double v) { s.GetSoil()->GetSP22()->SetDh(v); }},
      {"SoilMethod.HighE", [](ISettings& s, double v) { s.GetSoil()->GetSP22()->SetHighE(v); }},
      {"SoilMethod.LowE", [](ISettings& s, double v) { s.GetSoil()->GetSP22()->SetLowE(v); }},
  };
}

}  // namespace

TEST_F(ValuesCheck, ASoundModelHasNoFinding) { EXPECT_TRUE(Texts().empty()); }

// A NaN tolerance turned a run that never converged into a valid one: every setting the calculation reads is
// refused by the check when it is NaN, infinite or outside its range (a project built through the interfaces).
TEST_F(ValuesCheck, NaNToleranceAndOutOfRangeSettingsAreRefusedByTheSchemeCheck) {
  const auto setters = Setters();
  for (const TSettingRange& range : SettingRanges) {
    const std::string key = std::string(range.Element) + "." + range.Attribute;
    ASSERT_TRUE(setters.count(key)) << key;
    const bool isInt = key == "Mesh.ApproxCount" || key == "Calc.MaxIterCount" || key == "Calc.RoundValuesDigits";
    std::vector<double> bad = {range.IsMinIncluded ? range.Min - 1 : range.Min};
    if (range.Max < cRangeHuge && range.Max < 2147483647.0) bad.push_back(range.Max + 1);
    if (!isInt) {
      bad.push_back(Inf);
      bad.push_back(-Inf);
      if (!range.IsNaNAllowed) bad.push_back(NaN);
    }
    for (const double value : bad) {
      const auto fresh = common::Make<TProject>();
      Settings = fresh->GetSettings();
      setters.at(key)(*Settings, value);
      const std::string text = OneText();
      EXPECT_NE(text.find("Настройки расчёта"), std::string::npos) << key << "=" << value << ": " << text;
      EXPECT_NE(text.find(std::string("(") + range.Attribute + ")"), std::string::npos) << key << ": " << text;
      EXPECT_NE(text.find(range.Caption), std::string::npos) << key << ": " << text;
    }
  }
}

// A finite-element plate of thickness 0 or modulus 0 has no bending stiffness (D = 0) and ran "valid" with
// settlements that meant nothing; a Poisson ratio of 0.5 or more makes D infinite or negative.
TEST_F(ValuesCheck, FiniteElementPlateWithoutBendingStiffnessIsRefusedNamingThePlate) {
  Settings->GetPlate()->SetPlateType(ptFiniteElement);
  const std::string name = "Плита " + std::to_string(Plate->GetID()) + ": ";
  struct TCase {
    std::function<void(IPlate&)> Spoil;
    const char* Text;
  };
  const TCase cases[] = {
      {[](IPlate& p) { p.SetThickness(0); }, "толщина 0 м"},
      {[](IPlate& p) { p.SetThickness(NaN); }, "толщина «не число» м"},
      {[](IPlate& p) { p.SetDefMod(0); }, "модуль деформации 0 МПа"},
      {[](IPlate& p) { p.SetDefMod(-3e10); }, "модуль деформации -30000 МПа"},
      {[](IPlate& p) { p.SetNu(0.5); }, "коэффициент Пуассона 0.5"},
      {[](IPlate& p) { p.SetNu(-0.1); }, "коэффициент Пуассона -0.1"},
  };
  for (const auto& c : cases) {
    Plate->SetThickness(0.8);
    Plate->SetDefMod(3e10);
    Plate->SetNu(0.3);
    c.Spoil(*Plate);
    const std::string text = OneText();
    EXPECT_EQ(text.rfind(name + c.Text, 0), 0u) << text;
    const auto events = Run<TSCElementValues>();
    ASSERT_TRUE(events);
    EXPECT_EQ(ObjectsOf(events->GetItem(0)), Ids(Plate));
  }
  // A rigid plate does not bend: its thickness is not read.
  Plate->SetNu(0.3);
  Settings->GetPlate()->SetPlateType(ptRigid);
  Plate->SetThickness(0);
  EXPECT_TRUE(Texts().empty());
  // Each plate its own type.
  Settings->GetPlate()->SetIsOneTypeForAll(false);
  Plate->SetPlateType(ptFiniteElement);
  EXPECT_EQ(Texts().size(), 1u);
}

// Hostile values that loaded and ran as valid, or failed later with internal names.
TEST_F(ValuesCheck, HostileValuesAreRefusedNamingTheirObject) {
  const auto borehole = Geology->GetBoreholes()->GetItem(0);
  const auto soil = Geology->GetSoils()->GetItem(0);
  const std::string ige = soil->GetIGE();

  borehole->GetSoilLayers()->GetItem(0)->SetL(-3);
  EXPECT_EQ(OneText().rfind("Скважина " + std::to_string(borehole->GetID()) + ": слой 1 имеет толщину -3 м", 0), 0u)
      << OneText();
  borehole->GetSoilLayers()->GetItem(0)->SetL(20);

  soil->SetNu(0.5);
  EXPECT_EQ(OneText().rfind("Грунт " + ige + ": коэффициент Пуассона 0.5", 0), 0u) << OneText();
  soil->SetNu(0.3);
  soil->SetDefMod(0);
  EXPECT_EQ(OneText().rfind("Грунт " + ige + ": модуль деформации 0 МПа", 0), 0u) << OneText();
  soil->SetDefMod(1e7);
  // A soil that no borehole uses is not the calculation's concern.
  AddSoil()->SetNu(0.7);
  EXPECT_TRUE(Texts().empty());

  Plate->GetPolygons()->GetItem(0)->GetPoints()->GetItem(2)->SetX(NaN);
  EXPECT_EQ(OneText(), "Плита " + std::to_string(Plate->GetID()) +
                           ": вершина 3 контура задана не числами. Исправьте вершины плиты.");
  Plate->GetPolygons()->GetItem(0)->GetPoints()->GetItem(2)->SetX(500022.5);
  const auto flat = AddPlate({{500100, 6000000}, {500110, 6000000}, {500120, 6000000}});
  EXPECT_EQ(OneText().rfind("Плита " + std::to_string(flat->GetID()) + ": контур не ограничивает площадь", 0), 0u)
      << OneText();
  Plates->Remove(flat);

  Loads->GetAreaLoads()->AddNew(makeOutline({{500011, 6000021}, {500012, 6000021}, {500012, NaN}}), 100, 1e4);
  EXPECT_EQ(OneText().rfind("Нагрузка по площади", 0), 0u) << OneText();
}

// A jet length of 0 passed the check and stopped the calculation at the pile stage with the internal
// "TSolverPile.CalcK: Pile.Length". The check follows that stage's rule and names the field and the length;
// a short length above 0 passes, for both kinds of field.
TEST_F(ValuesCheck, AJetFieldOfNoLengthIsRefusedNamingItBeforeThePileStage) {
  const auto regular = JetFields->AddNewRegular();
  for (const auto& [x, y] : std::vector<std::pair<double, double>>{
           {500010, 6000020}, {500022.5, 6000020}, {500022.5, 6000031}, {500010, 6000031}})
    regular->GetField()->GetPoints()->AddNew(x, y);
  regular->SetStep(1.2);
  const auto irregular = JetFields->AddNewIrregular();
  irregular->GetPilePointList()->AddNew(500011.5, 6000021.5);
  for (const IPtr<IJetField>& field : {IPtr<IJetField>(regular), IPtr<IJetField>(irregular)}) {
    ASSERT_TRUE(Texts().empty());
    field->SetLength(0);
    EXPECT_EQ(OneText(), "Поле Jet " + std::to_string(field->GetID()) +
                             ": длина колонн 0 м, а она должна быть больше 0. Задайте длину колонн поля.");
    field->SetLength(0.01);
    EXPECT_TRUE(Texts().empty());
    field->SetLength(6);
  }
}

// A regular jet field with a step of 0.01 m (4.48 M columns, under the walk's bound) was laid out at open, took
// minutes and gigabytes, and ran. A field of more columns than the calculation holds gets none and is refused
// naming the field and its step.
TEST_F(ValuesCheck, JetFieldOfMoreColumnsThanTheCalculationHoldsIsRefusedNamingIt) {
  const auto field = JetFields->AddNewRegular();
  for (const auto& [x, y] : std::vector<std::pair<double, double>>{
           {500010, 6000020}, {500022.5, 6000020}, {500022.5, 6000031}, {500010, 6000031}})
    field->GetField()->GetPoints()->AddNew(x, y);
  field->SetStep(1.2);
  ASSERT_GT(field->GetPileCount(), 0);
  EXPECT_TRUE(Texts().empty());

  field->SetStep(0.01);  // 1 250 x 1 100 nodes
  EXPECT_EQ(field->GetPileCount(), 0);
  EXPECT_EQ(OneText(), "Поле струйной цементации " + std::to_string(field->GetID()) +
                           ": шаг 0.01 м даёт больше 100000 столбов, а расчёт вмещает не больше 100000 столбов в "
                           "поле. Увеличьте шаг поля.");
  field->SetStep(0.04);  // about 86 000 columns: held
  EXPECT_GT(field->GetPileCount(), 80000);
  EXPECT_LE(field->GetPileCount(), kMaxJetColumns);
  EXPECT_TRUE(Texts().empty());
}

// An irregular field heard every event of its columns and searched its whole list for the sender, so adding
// columns one by one was quadratic (100 001 columns took minutes). Added at the end, a column is found at once;
// a field of more columns than the calculation holds is refused naming the field and the count.
TEST_F(ValuesCheck, IrregularFieldOfMoreColumnsThanTheCalculationHoldsIsRefusedNamingIt) {
  const auto field = JetFields->AddNewIrregular();
  const IPtr<common::IKVPointList> columns = field->GetPilePointList();
  for (int32_t i = 0; i <= kMaxJetColumns; ++i) columns->AddNew(500010 + 1.2 * (i % 300), 6000020 + 1.2 * (i / 300));
  EXPECT_EQ(OneText(), "Поле струйной цементации " + std::to_string(field->GetID()) +
                           ": 100001 столбов, а расчёт вмещает не больше 100000 столбов в поле. Разделите поле или "
                           "уменьшите число столбов.");
  columns->Delete(kMaxJetColumns);
  EXPECT_TRUE(Texts().empty());
}

TEST_F(ValuesCheck, AModelWithoutPlatesIsRefusedAsSuch) {
  Plates->Clear();
  const auto events = Run<TSCElementValues>();
  ASSERT_EQ(KindsOf(events), (std::vector<TKind>{{scecError, scetPlatesEmpty}}));
  EXPECT_EQ(TSCMessager().GetTextByEvent(events->GetItem(0)), "Плиты не заданы: нарисуйте хотя бы одну плиту.");
}

}  // namespace core::test
