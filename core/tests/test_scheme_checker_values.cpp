// Values the calculation cannot use are refused by the scheme check, each with a message that names its object.
#include <fmt/format.h>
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

  // The texts of the value findings of a class (the errors, unless told), one line each.
  std::vector<std::string> Texts(TSchemeCheckerEventClass Class = scecError) {
    std::vector<std::string> result;
    const auto events = Run<TSCElementValues>();
    for (int32_t i = 0; events && i < events->GetCount(); ++i)
      if (events->GetItem(i)->GetEventClass() == Class)
        result.push_back(TSCMessager().GetTextByEvent(events->GetItem(i)));
    return result;
  }
  std::string OneText() {
    const auto texts = Texts();
    EXPECT_EQ(texts.size(), 1u);
    return texts.empty() ? std::string() : texts[0];
  }
  // A fresh sound project in place of the one a case spoiled.
  void Rebuild() {
    Project = common::Make<TProject>();
    Model = Project->GetModel();
    Settings = Project->GetSettings();
    Calculated = Project->GetCalculatedData();
    Geology = Model->GetGeology();
    Plates = Model->GetPlates();
    Loads = Model->GetLoads();
    JetFields = Model->GetJetFields();
    Settings->GetSoil()->SetWeightSatType(wstManual);
    Settings->GetMesh()->SetApproxCount(cFineApproxCount);
    AddSoundGeology();
    Plate = AddPlate(Rect(500010, 6000020, 500022.5, 6000031), 100);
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

// Boreholes at one place: the interpolation takes the first of them and the others silently took no part. A
// warning for each place names the one used and those left out; one a millimetre away is not named.
TEST_F(ValuesCheck, BoreholesAtOnePlaceAreNamedWithTheOneTheCalculationTakes) {
  const IPtr<IBoreholeList> boreholes = Geology->GetBoreholes();
  for (const auto& [x, y] : {std::pair{500016.25, 6000025.5}, {500030.0, 6000040.0}, {500016.25, 6000025.5},
                             {500030.0, 6000040.0}, {500016.25, 6000025.5}, {500030.001, 6000040.0}})
    AddBorehole(x, y, 150);
  const auto id = [&](int32_t Index) { return std::to_string(boreholes->GetItem(Index)->GetID()); };
  const std::string tail = ". Если это разные выработки, исправьте их положение.";
  const std::string second = "Скважины " + id(2) + ", " + id(4) + " стоят в одной точке (X = 500030.00, Y = 6000040.00): "
                             "грунт здесь расчёт берёт по скважине " + id(2) + ", скважина " + id(4) +
                             " в расчёте не участвует" + tail;
  EXPECT_TRUE(Texts().empty());
  EXPECT_EQ(Texts(scecWarning),
            (std::vector<std::string>{"Скважины " + id(1) + ", " + id(3) + ", " + id(5) +
                                          " стоят в одной точке (X = 500016.25, Y = 6000025.50): грунт здесь расчёт "
                                          "берёт по скважине " + id(1) + ", скважины " + id(3) + ", " + id(5) +
                                          " в расчёте не участвуют" + tail,
                                      second}));
  boreholes->GetItem(5)->GetPosition()->SetX(500022);
  EXPECT_EQ(Texts(scecWarning),
            (std::vector<std::string>{"Скважины " + id(1) + ", " + id(3) +
                                          " стоят в одной точке (X = 500016.25, Y = 6000025.50): грунт здесь расчёт "
                                          "берёт по скважине " + id(1) + ", скважина " + id(3) +
                                          " в расчёте не участвует" + tail,
                                      second}));
}

// A NaN tolerance turned a run that never converged into a valid one: every setting the calculation reads is
// refused by the check when it is NaN, infinite or outside its range (a project built through the interfaces).
TEST_F(ValuesCheck, NaNToleranceAndOutOfRangeSettingsAreRefusedByTheSchemeCheck) {
  const auto setters = Setters();
  for (const TSettingRange& fileRange : SettingRanges) {
    // The calculation's own range where it is narrower than the file's: a value the file holds and the
    // calculation cannot use opens and is refused here.
    const TSettingRange& range = CalcSettingRange(fileRange);
    const std::string key = std::string(range.Element) + "." + range.Attribute;
    ASSERT_TRUE(setters.count(key)) << key;
    const bool isInt = key == "Mesh.ApproxCount" || key == "Calc.MaxIterCount" || key == "Calc.RoundValuesDigits";
    std::vector<double> bad = {range.IsMinIncluded ? range.Min - 1 : range.Min};
    if (range.Max < cRangeHuge && range.Max < 2147483647.0) bad.push_back(range.Max + 1);
    if (&range != &fileRange && range.Max < fileRange.Max) bad.push_back(range.Max * 2);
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

// Values inside what the file may hold ran "valid" with absurd settlements (a tolerance of 1e300 stopped after
// one step, a mesh side of 1e6 m left the plate's corners alone, a unit weight of 1e300 settled 2.91 mm in place
// of 8.09), ran without end (a summation step of 1e-9 m, 1e9 iterations), or failed naming an inner routine (a
// layer of NaN thickness or without soil, a borehole without layers, ECoef 1e-300 as a plate resting on nothing).
// Others moved the settlement far: a condition UZ of 1 m or FiY of 0.1 rad, a unit weight of 1 N/m³, a summation
// step of 5 m, KaddCoef 10 over a weak layer, MinHc 1e300. Each is refused naming its object and its value; the
// bounds themselves pass. A mesh coarser than a quarter of the plate's width is told with the error it brings.
TEST_F(ValuesCheck, ValuesWithoutPhysicalSenseAreRefusedNamingObjectAndValue) {
  struct TCase {
    const char* Name;
    std::function<void(ValuesCheck&)> Spoil;
    std::string Text;     // the error's beginning; empty: no error
    std::string Warning{};  // the warning's beginning; empty: no warning
  };
  const auto setting = [](const char* Key, double Value) {
    return [Key, Value](ValuesCheck& f) { Setters().at(Key)(*f.Settings, Value); };
  };
  const auto bySide = [](double Side) {
    return [Side](ValuesCheck& f) {
      f.Settings->GetMesh()->SetMeshMethod(mmSideSize);
      f.Settings->GetMesh()->SetSideSize(Side);
    };
  };
  const auto byPolygon = [](int32_t Count) {
    return [Count](ValuesCheck& f) {
      f.Settings->GetMesh()->SetMeshMethod(mmApproxCountByPolygon);
      f.Settings->GetMesh()->SetApproxCount(Count);
    };
  };
  const auto soil = [](std::function<void(ISoil&)> Set) {
    return [Set](ValuesCheck& f) { Set(*f.Geology->GetSoils()->GetItem(0)); };
  };
  const auto layer = [](std::function<void(ISoilLayer&)> Set) {
    return [Set](ValuesCheck& f) { Set(*f.Geology->GetBoreholes()->GetItem(0)->GetSoilLayers()->GetItem(0)); };
  };
  const auto condition = [](TBoundaryConditionType Type, double Value) {
    return [Type, Value](ValuesCheck& f) {
      f.Model->GetBoundaryConditions()->GetLines()->AddNew(0, 0, 0, 1)->SetValue(Type, Value);
    };
  };
  const std::string settings = "Настройки расчёта: ";
  const TCase cases[] = {
      {"NormEps 1e300", setting("Calc.NormEps", 1e300),
       settings + "точность сходимости итераций (NormEps) равна 1e+300, а для разности перемещений плиты и грунта "
                  "допустимо не больше 0.001 м."},
      {"NormEps 1.5 mm", setting("Calc.NormEps", 0.0015), settings + "точность сходимости итераций (NormEps) равна 0.0015"},
      {"NormEps 1 mm", setting("Calc.NormEps", 0.001), ""},
      {"NormEps 0.5 relative",
       [](ValuesCheck& f) {
         f.Settings->GetCalc()->ApplyDefaultSettingsFor(cntDiffSRel);
         f.Settings->GetCalc()->SetNormEps(0.5);
       },
       settings + "точность сходимости итераций (NormEps) равна 0.5, а для относительной разности допустимо не "
                  "больше 0.05."},
      {"NormEps 1e6 N",
       [](ValuesCheck& f) {
         f.Settings->GetCalc()->ApplyDefaultSettingsFor(cntSLAUDiffAbs);
         f.Settings->GetCalc()->SetNormEps(1e6);
       },
       settings + "точность сходимости итераций (NormEps) равна 1e+06, а для невязки сил допустимо не больше 10000 Н."},
      {"NormEps 1e300 without a norm", [](ValuesCheck& f) {
         f.Settings->GetCalc()->SetNormType(cntNone);
         f.Settings->GetCalc()->SetNormEps(1e300);
       }, ""},
      {"MaxIterCount 1e9", setting("Calc.MaxIterCount", 1e9),
       settings + "максимальное число итераций (MaxIterCount) равно 1e+09, а допустимо от 0 до 1000."},
      {"MaxIterCount 1000", setting("Calc.MaxIterCount", 1000), ""},
      {"Dh 1e-4", setting("SoilMethod.Dh", 1e-4),
       settings + "шаг послойного суммирования, м (Dh) равно 0.0001, а допустимо от 0.01 до 2 или не задано."},
      {"Dh 1e-9", setting("SoilMethod.Dh", 1e-9), settings + "шаг послойного суммирования, м (Dh) равно 1e-09"},
      {"Dh 5", setting("SoilMethod.Dh", 5), settings + "шаг послойного суммирования, м (Dh) равно 5"},
      // Within 0.4 b of the plate (11 m wide) a step is taken; beyond 0.5 m with the error it brings (1 m was
      // refused, settling 3-5 % more than the default 0.2 m).
      {"Dh 0.51", setting("SoilMethod.Dh", 0.51), "",
       settings + "шаг послойного суммирования (Dh) 0.51 м больше 0.5 м: осадка выходит завышенной (против шага 0,2 м "
                  "на 1-3 % при 0,5 м, на 3-8 % при 1 м, на 4-26 % при 2 м)."},
      {"Dh 1", setting("SoilMethod.Dh", 1), "", settings + "шаг послойного суммирования (Dh) 1 м больше 0.5 м"},
      {"Dh 2", setting("SoilMethod.Dh", 2), "", settings + "шаг послойного суммирования (Dh) 2 м больше 0.5 м"},
      {"Dh 2.01", setting("SoilMethod.Dh", 2.01), settings + "шаг послойного суммирования, м (Dh) равно 2.01"},
      {"Dh 0.5 over a footing 1.2 m wide",
       [](ValuesCheck& f) {
         f.AddPlate(f.Rect(500030, 6000020, 500031.2, 6000021.2));
         Setters().at("SoilMethod.Dh")(*f.Settings, 0.5);
       },
       "Плита 2: шаг послойного суммирования (Dh) 0.5 м больше 0,4 ширины плиты (1.2 м): допустимо не больше 0.48 м. "
       "Уменьшите шаг в настройках расчёта."},
      {"Dh 0.48 over a footing 1.2 m wide",
       [](ValuesCheck& f) {
         f.AddPlate(f.Rect(500030, 6000020, 500031.2, 6000021.2));
         Setters().at("SoilMethod.Dh")(*f.Settings, 0.48);
       },
       ""},
      {"Dh 0.9 under the method's defaults",
       [](ValuesCheck& f) {
         Setters().at("SoilMethod.Dh")(*f.Settings, 0.9);
         f.Settings->GetSoil()->GetSP22()->SetIsUseDefault(true);
       },
       ""},
      {"Dh 0.01", setting("SoilMethod.Dh", 0.01), ""},
      {"Dh 0.5", setting("SoilMethod.Dh", 0.5), ""},
      {"MinHc 1e300", setting("SoilMethod.MinHc", 1e300),
       settings + "минимальная мощность сжимаемой толщи, м (MinHc) равно 1e+300, а допустимо от 0.5 до 50 или не "
                  "задано."},
      {"MinHc 50.1", setting("SoilMethod.MinHc", 50.1), settings + "минимальная мощность сжимаемой толщи, м (MinHc)"},
      // The log ends 10 m under the plate: MinHc 50 summed 40 m of soil no borehole describes.
      {"MinHc 50", setting("SoilMethod.MinHc", 50),
       settings + "минимальная мощность сжимаемой толщи (MinHc) равна 50 м, а под плитой 1 (подошва на отметке "
                  "100.000 м) допустимо не больше 10.00 м: ниже отметки 90.000 м скважины грунт не описывают. "
                  "Уменьшите MinHc или углубите скважины."},
      {"MinHc 10.01", setting("SoilMethod.MinHc", 10.01), settings + "минимальная мощность сжимаемой толщи (MinHc) "
                                                                     "равна 10.01 м, а под плитой 1"},
      {"MinHc 10", setting("SoilMethod.MinHc", 10), ""},
      // Under the rule for the plate 11 m wide (0.1 b + 4 = 5.1 m) the settlement comes out smaller, and the
      // engineer is told.
      {"MinHc 5", setting("SoilMethod.MinHc", 5), "",
       settings + "минимальная мощность сжимаемой толщи (MinHc) 5 м меньше той, что даёт правило метода под плитой "
                  "1 (5.1 м при ширине 11 м)"},
      {"MinHc 5.1", setting("SoilMethod.MinHc", 5.1), ""},
      // 0 left every node without a settlement; 0.001-0.1 m never converged on the rigid example.
      {"MinHc 0", setting("SoilMethod.MinHc", 0),
       settings + "минимальная мощность сжимаемой толщи, м (MinHc) равно 0, а допустимо от 0.5 до 50 или не задано."},
      {"MinHc 0.49", setting("SoilMethod.MinHc", 0.49), settings + "минимальная мощность сжимаемой толщи, м (MinHc)"},
      {"MinHc 0.5", setting("SoilMethod.MinHc", 0.5), "", settings + "минимальная мощность сжимаемой толщи (MinHc) 0.5 м"},
      // The strong soil's bound under the weak one's, both on, was taken without a word.
      {"HighE under LowE",
       [](ValuesCheck& f) {
         const auto m = f.Settings->GetSoil()->GetSP22();
         m->SetIsHighE(true);
         m->SetIsLowE(true);
         m->SetHighE(2e7);
         m->SetLowE(3e7);
       },
       settings + "модуль деформации прочного грунта (HighE) равен 2e+07 Па, а при обоих включённых правилах он "
                  "должен быть больше модуля деформации слабого грунта (LowE) 3e+07 Па. Исправьте настройку."},
      {"HighE over LowE",
       [](ValuesCheck& f) {
         const auto m = f.Settings->GetSoil()->GetSP22();
         m->SetIsHighE(true);
         m->SetHighE(3e7);
         m->SetLowE(2e7);
       },
       ""},
      {"HighE under LowE, the strong rule off",
       [](ValuesCheck& f) {
         f.Settings->GetSoil()->GetSP22()->SetHighE(2e7);
         f.Settings->GetSoil()->GetSP22()->SetLowE(3e7);
       },
       ""},
      {"KCoef 0.09", setting("SoilMethod.KCoef", 0.09),
       settings + "коэффициент K нижней границы сжимаемой толщи (KCoef) равно 0.09, а допустимо от 0.1 до 1 или не "
                  "задано."},
      {"KCoef 1.01", setting("SoilMethod.KCoef", 1.01), settings + "коэффициент K нижней границы сжимаемой толщи"},
      {"KCoef 1", setting("SoilMethod.KCoef", 1), ""},
      {"KaddCoef 1e300", setting("SoilMethod.KaddCoef", 1e300),
       settings + "коэффициент K для слабого грунта (KaddCoef) равно 1e+300, а допустимо от 0.05 до 1 или не задано."},
      {"KaddCoef 0.04", setting("SoilMethod.KaddCoef", 0.04), settings + "коэффициент K для слабого грунта"},
      {"KaddCoef 0.05", setting("SoilMethod.KaddCoef", 0.05), ""},
      {"KaddCoef 0.6 over KCoef 0.5", setting("SoilMethod.KaddCoef", 0.6),
       settings + "коэффициент K для слабого грунта (KaddCoef) равен 0.6, а он должен быть не больше коэффициента K "
                  "нижней границы сжимаемой толщи (KCoef) 0.5. Исправьте настройку."},
      {"KaddCoef 0.5 at KCoef 0.5", setting("SoilMethod.KaddCoef", 0.5), ""},
      {"KaddCoef 0.3 over KCoef 0.25",
       [](ValuesCheck& f) {
         Setters().at("SoilMethod.KCoef")(*f.Settings, 0.25);
         Setters().at("SoilMethod.KaddCoef")(*f.Settings, 0.3);
       },
       settings + "коэффициент K для слабого грунта (KaddCoef) равен 0.3"},
      {"HighE 5 MPa", setting("SoilMethod.HighE", 5e6),
       settings + "модуль деформации прочного грунта, Па (HighE) равно 5e+06, а допустимо от 1e+07 до 1e+11 или не "
                  "задано."},
      {"HighE 100 MPa", setting("SoilMethod.HighE", 1e8), ""},
      {"LowE 6 (in MPa)", setting("SoilMethod.LowE", 6),
       settings + "модуль деформации слабого грунта, Па (LowE) равно 6, а допустимо от 1e+06 до 5e+07 или не задано."},
      {"LowE 51 MPa", setting("SoilMethod.LowE", 51e6), settings + "модуль деформации слабого грунта, Па (LowE)"},
      {"LowE 7 MPa", setting("SoilMethod.LowE", 7e6), ""},
      {"HighE and LowE of the defaults", [](ValuesCheck& f) {
         Setters().at("SoilMethod.HighE")(*f.Settings, 100);
         Setters().at("SoilMethod.LowE")(*f.Settings, 5);
       }, ""},
      {"ECoef 1e-300", setting("SoilMethod.ECoef", 1e-300),
       settings + "отношение модуля повторного нагружения к модулю деформации (ECoef) равно 1e-300, а допустимо от 1 "
                  "до 20 или не задано."},
      {"ECoef 1", setting("SoilMethod.ECoef", 1), ""},
      {"SideSize 1e6", bySide(1e6),
       "Плита 1: размер стороны треугольника сетки (SideSize) 1e+06 м больше ширины плиты (11 м), и сетка не делит "
       "плиту поперёк. Задайте в настройках сетки размер не больше ширины плиты."},
      {"SideSize 11.01", bySide(11.01), "Плита 1: размер стороны треугольника сетки (SideSize) 11.01 м"},
      // The plate is 11 m wide and rigid: the check warns above a quarter of the width (2.75 m) for every kind of
      // plate, with the mesh's error at that side and the side that keeps it within 5 % (a twelfth of the width
      // for a rigid plate, an eighth for a finite-element one, a quarter for a flexible one).
      {"SideSize 11", bySide(11), "",
       "Плита 1: размер стороны треугольника сетки (SideSize) 11 м больше четверти ширины плиты (11 м): при такой "
       "сетке средняя осадка жёсткой плиты выходит заниженной до 36 %"},
      {"SideSize 2.76", bySide(2.76), "",
       "Плита 1: размер стороны треугольника сетки (SideSize) 2.76 м больше четверти ширины плиты (11 м): при такой "
       "сетке средняя осадка жёсткой плиты выходит заниженной до 18 % (против сетки со стороной в 1/40 "
       "ширины). Для осадки с погрешностью сетки не больше 5 % задайте в настройках сетки размер не больше 0.917 м."},
      {"SideSize 2.75", bySide(2.75), ""},
      {"SideSize 2.76 finite elements", [&](ValuesCheck& f) {
         bySide(2.76)(f);
         f.Settings->GetPlate()->SetPlateType(ptFiniteElement);
       }, "",
       "Плита 1: размер стороны треугольника сетки (SideSize) 2.76 м больше четверти ширины плиты (11 м): при такой "
       "сетке средняя осадка конечно-элементной плиты выходит заниженной до 14 % (против сетки со стороной в 1/40 "
       "ширины). Для осадки с погрешностью сетки не больше 5 % задайте в настройках сетки размер не больше 1.38 м."},
      {"SideSize 2.75 finite elements", [&](ValuesCheck& f) {
         bySide(2.75)(f);
         f.Settings->GetPlate()->SetPlateType(ptFiniteElement);
       }, ""},
      {"SideSize 5.5 flexible", [&](ValuesCheck& f) {
         bySide(5.5)(f);
         f.Settings->GetPlate()->SetPlateType(ptFlexible);
       }, "",
       "Плита 1: размер стороны треугольника сетки (SideSize) 5.5 м больше четверти ширины плиты (11 м): при такой "
       "сетке средняя осадка гибкой плиты выходит заниженной до 8 %"},
      {"SideSize 2.75 flexible", [&](ValuesCheck& f) {
         bySide(2.75)(f);
         f.Settings->GetPlate()->SetPlateType(ptFlexible);
       }, ""},
      {"SideSize 1e6 unused", setting("Mesh.SideSize", 1e6), ""},
      // The meshing's side for a count over the plate's 137.5 m²: 17.8 m for 1, 5.64 m for 10, 2.75 m for 42.
      {"ApproxCount 1", setting("Mesh.ApproxCount", 1),
       "Плита 1: при желаемом числе элементов сетки (ApproxCount) 1 сторона треугольника 17.8 м больше ширины плиты "
       "(11 м), и сетка не делит плиту поперёк. Задайте в настройках сетки больше элементов, чтобы сторона была не "
       "больше ширины плиты."},
      {"ApproxCount 10", setting("Mesh.ApproxCount", 10), "",
       "Плита 1: при желаемом числе элементов сетки (ApproxCount) 10 сторона треугольника 5.64 м больше четверти "
       "ширины плиты (11 м): при такой сетке средняя осадка жёсткой плиты выходит заниженной до 33 % (против сетки "
       "со стороной в 1/40 ширины). Для осадки с погрешностью сетки не больше 5 % задайте в настройках сетки больше "
       "элементов, чтобы сторона была не больше 0.917 м."},
      {"ApproxCount 42", setting("Mesh.ApproxCount", 42), ""},
      // The count spread over each polygon (MeshMethod 1) escaped the check: 1, 2, 4 and 10 elements ran "valid"
      // at half the settlement. The plate's one polygon gives the same sides.
      {"ApproxCount 1 by polygon", byPolygon(1),
       "Плита 1: при желаемом числе элементов сетки (ApproxCount) 1 сторона треугольника 17.8 м больше ширины плиты"},
      {"ApproxCount 10 by polygon", byPolygon(10), "",
       "Плита 1: при желаемом числе элементов сетки (ApproxCount) 10 сторона треугольника 5.64 м больше четверти"},
      {"ApproxCount 42 by polygon", byPolygon(42), ""},
      {"unit weight 1e300", soil([](ISoil& s) { s.SetG(1e300); }),
       "Грунт 1: удельный вес 1e+297 кН/м³, а он должен быть от 1 до 40 кН/м³."},
      {"saturated unit weight 41 kN", soil([](ISoil& s) { s.SetGSat(41e3); }),
       "Грунт 1: удельный вес в водонасыщенном состоянии 41 кН/м³"},
      {"unit weight 40 kN", soil([](ISoil& s) { s.SetG(40e3); }), ""},
      {"unit weight 1 N", soil([](ISoil& s) { s.SetG(1); }),
       "Грунт 1: удельный вес 0.001 кН/м³, а он должен быть от 1 до 40 кН/м³. Задайте удельный вес грунта."},
      {"saturated unit weight 0.99 kN", soil([](ISoil& s) { s.SetGSat(990); }),
       "Грунт 1: удельный вес в водонасыщенном состоянии 0.99 кН/м³"},
      {"unit weight 3 kN", soil([](ISoil& s) { s.SetG(3e3); }), ""},
      // Foam glass gravel, 1-2.5 kN/m³, was refused.
      {"unit weight 1 kN", soil([](ISoil& s) { s.SetG(1e3); }), ""},
      {"unit weight 2.5 kN", soil([](ISoil& s) { s.SetG(2.5e3); }), ""},
      // The weight a soil derives was not bounded: G 40 kN/m³, void ratio 30, water content 0 gave 49.5 kN/m³.
      {"derived saturated unit weight 49.5 kN",
       [](ValuesCheck& f) {
         f.Settings->GetSoil()->SetWeightSatType(wstAuto);
         const auto s = f.Geology->GetSoils()->GetItem(0);
         s->SetG(40e3);
         s->SetE(30);
         s->SetW(0);
       },
       "Грунт 1: удельный вес в водонасыщенном состоянии, вычисленный по удельному весу, коэффициенту пористости и "
       "влажности, 49.49 кН/м³, а он должен быть от 1 до 40 кН/м³. Задайте удельный вес, коэффициент пористости и "
       "влажность грунта."},
      {"derived saturated unit weight of a sound soil",
       [](ValuesCheck& f) { f.Settings->GetSoil()->SetWeightSatType(wstAuto); }, ""},
      // Loads the file takes up to 1e12 ran for minutes to kilometre settlements: each is bounded in its unit.
      {"point force 2 GN",
       [](ValuesCheck& f) { f.Loads->GetPointLoads()->AddNew(500015, 6000025, 2e9, 0, 0); },
       "Сосредоточенная нагрузка 1: сила 2e+09 Н, моменты 0 и 0 Н·м, а сила должна быть не больше 1e+09 Н по модулю, "
       "моменты не больше 1e+10 Н·м по модулю. Исправьте нагрузку."},
      {"point force 1 GN", [](ValuesCheck& f) { f.Loads->GetPointLoads()->AddNew(500015, 6000025, 1e9, 1e10, -1e10); },
       ""},
      {"plate pressure 1e12 Pa", [](ValuesCheck& f) { f.Loads->GetPlateLoads()->AddNew(f.Plate, 1e12); },
       "Нагрузка на плиту 1: давление 1e+12 Па, а оно должно быть не больше 1e+07 Па по модулю. Исправьте давление."},
      {"plate pressure 10 MPa", [](ValuesCheck& f) { f.Loads->GetPlateLoads()->AddNew(f.Plate, 1e7); }, ""},
      {"void ratio -0.5", soil([](ISoil& s) { s.SetE(-0.5); }),
       "Грунт 1: коэффициент пористости -0.5, а он должен быть от 0 до 30."},
      {"void ratio 0", soil([](ISoil& s) { s.SetE(0); }), ""},
      {"layer NaN thick", layer([](ISoilLayer& l) { l.SetL(NaN); }),
       "Скважина 1: слой 1 имеет толщину «не число» м, а толщина слоя должна быть числом не меньше 0."},
      {"layer without soil", layer([](ISoilLayer& l) { l.SetSoil(nullptr); }),
       "Скважина 1: у слоя 1 не задан грунт. Задайте грунт слоя."},
      {"borehole without layers", [](ValuesCheck& f) { f.Geology->GetBoreholes()->GetItem(0)->GetSoilLayers()->Clear(); },
       "Скважина 1: нет ни одного слоя грунта. Задайте слои скважины."},
      {"UZ 1e308", condition(bctUZ, 1e308),
       "Граничное условие 1: перемещение UZ равно 1e+308 м, а оно должно быть не больше 0.2 м по модулю."},
      {"UZ 1 m", condition(bctUZ, 1), "Граничное условие 1: перемещение UZ равно 1 м, а оно должно быть не больше 0.2"},
      {"FiY infinite", condition(bctFiY, -Inf), "Граничное условие 1: поворот FiY равно «минус бесконечность» рад"},
      {"FiY 0.1 rad", condition(bctFiY, 0.1),
       "Граничное условие 1: поворот FiY равно 0.1 рад, а оно должно быть не больше 0.01 рад по модулю. Исправьте "
       "граничное условие."},
      {"UZ -0.2 m, FiX 0.01", [&](ValuesCheck& f) {
         condition(bctUZ, -0.2)(f);
         f.Model->GetBoundaryConditions()->GetLines()->GetItem(0)->SetValue(bctFiX, 0.01);
       }, ""},
      {"UZ 1e308 switched off", [&](ValuesCheck& f) {
         condition(bctUZ, 1e308)(f);
         f.Settings->GetPlate()->SetIsBCEnabled(false);
       }, ""},
  };
  for (const TCase& c : cases) {
    Rebuild();
    c.Spoil(*this);
    const auto warnings = Texts(scecWarning);
    EXPECT_EQ(warnings.size(), c.Warning.empty() ? 0u : 1u) << c.Name;
    if (!c.Warning.empty() && warnings.size() == 1u) {
      EXPECT_EQ(warnings[0].rfind(c.Warning, 0), 0u) << warnings[0];
    }
    const auto texts = Texts();
    if (c.Text.empty()) {
      EXPECT_TRUE(texts.empty()) << c.Name << ": " << (texts.empty() ? "" : texts[0]);
      continue;
    }
    if (texts.size() != 1u) {
      ADD_FAILURE() << c.Name << ": " << texts.size() << " findings";
      continue;
    }
    EXPECT_EQ(texts[0].rfind(c.Text, 0), 0u) << c.Name << ": " << texts[0];
    // A setting is the project's; any other finding selects its object.
    const auto events = Run<TSCElementValues>();
    EXPECT_EQ(ObjectsOf(events->GetItem(0)).size(), c.Text.rfind(settings, 0) == 0 ? 0u : 1u) << c.Name;
  }
}

// Between the side that keeps the mesh's error within 5 % (a twelfth of the width for a rigid plate, an eighth for
// a finite-element one, a quarter for a flexible one) and a quarter of the width, the mesh is noticed with the
// results and the check lets the calculation run without a question; above a quarter the check asks as before.
// A 16.5 × 11 m plate turned at the site, each side swept past both bounds; the figure is the measured error at
// the next share of the table.
TEST_F(ValuesCheck, MeshSidesUpToAQuarterOfTheWidthAreNoticedAndCoarserOnesAsked) {
  constexpr auto None = TSchemeCheckerEventClass(255);
  struct TCase {
    TPlateType Type;
    double Share;  // the side over the width
    TSchemeCheckerEventClass Class;
    const char* Figure = "";  // "до N %"
  };
  const TCase cases[] = {
      {ptRigid, 0.99 / 12, None},           {ptRigid, 1.01 / 12, scecHint, "до 6 %"},
      {ptRigid, 1.5 / 12, scecHint, "до 8 %"}, {ptRigid, 2.0 / 12, scecHint, "до 12 %"},
      {ptRigid, 0.99 / 4, scecHint, "до 15 %"}, {ptRigid, 1.01 / 4, scecWarning, "до 18 %"},
      {ptRigid, 3.0 / 4, scecWarning, "до 33 %"}, {ptFiniteElement, 0.99 / 8, None},
      {ptFiniteElement, 1.01 / 8, scecHint, "до 7 %"}, {ptFiniteElement, 0.99 / 4, scecHint, "до 12 %"},
      {ptFiniteElement, 1.01 / 4, scecWarning, "до 14 %"}, {ptFiniteElement, 5.0 / 8, scecWarning, "до 31 %"},
      {ptFlexible, 0.99 / 4, None},         {ptFlexible, 1.01 / 4, scecWarning, "до 5 %"},
  };
  const double width = 11, length = 16.5;
  for (const double degrees : {0.0, 13.0, 161.0}) {
    Rebuild();
    const double a = degrees * M_PI / 180, c = std::cos(a), s = std::sin(a);
    const auto points = Plate->GetPolygons()->GetItem(0)->GetPoints();
    points->Clear();
    for (const auto& [u, v] : TXYs{{0, 0}, {length, 0}, {length, width}, {0, width}})
      points->AddNew(500010 + u * c - v * s, 6000020 + u * s + v * c);
    const IPtr<IPlate> plate = Plate;
    Settings->GetMesh()->SetMeshMethod(mmSideSize);
    for (const TCase& k : cases) {
      SCOPED_TRACE(::testing::Message() << degrees << "°, type " << int(k.Type) << ", share " << k.Share);
      Settings->GetPlate()->SetPlateType(k.Type);
      Settings->GetMesh()->SetSideSize(k.Share * width);
      const TMeshSideFinding found = MeshSideFinding(*Settings, *plate);
      const auto checked = Run<TSCElementValues>();
      if (k.Class == None) {
        EXPECT_EQ(found.Text, "");
        EXPECT_TRUE(KindsOf(checked).empty());
        continue;
      }
      EXPECT_EQ(found.Class, k.Class);
      EXPECT_NE(found.Text.find(k.Figure), std::string::npos) << found.Text;
      const double accurate = k.Type == ptRigid ? width / 12 : k.Type == ptFiniteElement ? width / 8 : width / 4;
      EXPECT_NE(found.Text.find(fmt::format("не больше {:.3g} м.", accurate)), std::string::npos) << found.Text;
      const char* part = k.Class == scecWarning ? "четверти" : k.Type == ptRigid ? "1/12" : "1/8";
      EXPECT_NE(found.Text.find(fmt::format("больше {} ширины плиты (11 м)", part)), std::string::npos) << found.Text;
      // The check stops only at the warning: a notice never reaches the question before the calculation.
      const std::vector<TKind> asked = {{scecWarning, scetValueInvalid}};
      EXPECT_EQ(KindsOf(checked), k.Class == scecWarning ? asked : std::vector<TKind>{});
      if (k.Class == scecWarning && checked) {
        EXPECT_EQ(TSCMessager().GetTextByEvent(checked->GetItem(0)), found.Text);
      }
    }
  }
  // The whole text of a notice.
  Settings->GetPlate()->SetPlateType(ptRigid);
  Settings->GetMesh()->SetSideSize(1.1);
  EXPECT_EQ(MeshSideFinding(*Settings, *Plates->GetItem(0)).Text,
            "Плита 1: размер стороны треугольника сетки (SideSize) 1.1 м больше 1/12 ширины плиты (11 м): при такой "
            "сетке средняя осадка жёсткой плиты выходит заниженной до 6 % (против сетки со стороной в 1/40 "
            "ширины). Для осадки с погрешностью сетки не больше 5 % задайте в настройках сетки размер не больше "
            "0.917 м.");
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
  // A step whose grid is too large even to walk opened the whole check with «no column in the outline».
  field->SetStep(0.001);
  EXPECT_EQ(field->GetPileCount(), 0);
  const std::string all = TSCMessager().GetTextByEvents("", "", RunChecker());
  EXPECT_EQ(all.find("ни одной колонны"), std::string::npos) << all;
  EXPECT_NE(all.find("Поле струйной цементации " + std::to_string(field->GetID()) +
                     ": шаг 0.001 м даёт больше 100000 столбов, а расчёт вмещает не больше 100000 столбов в поле. "
                     "Увеличьте шаг поля."),
            std::string::npos)
      << all;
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
