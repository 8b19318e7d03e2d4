// The check of the values that the calculation reads: each value outside its physical range gives an error that
// names the object to change, before any stage of the calculation runs.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <functional>
#include <string>
#include <vector>

#include "Common.Notifier.Classes.h"
#include "RuvoltCore.CalculatedData.PileData.h"
#include "RuvoltCore.SchemeChecker.Elements.h"
#include "RuvoltCore.SchemeChecker.Event.h"
#include "RuvoltCore.Settings.Ranges.h"

namespace core {

using common::IInterface;
using common::IModelObject;
using common::Make;

namespace {

// A number as the engineer reads it in a message.
std::string numberText(double Value) {
  if (std::isnan(Value)) return "«не число»";
  if (std::isinf(Value)) return Value > 0 ? "«бесконечность»" : "«минус бесконечность»";
  return fmt::format("{:g}", Value);
}

// The value of a setting by its place in the project file; NaN for a name this table does not know.
double settingValue(ISettings& S, const TSettingRange& R) {
  const std::string key = std::string(R.Element) + "." + R.Attribute;
  const auto mesh = S.GetMesh();
  const auto calc = S.GetCalc();
  const auto method = S.GetSoil()->GetSP22();
  static const std::vector<std::pair<const char*, std::function<double(ISettingsMesh&, ISettingsCalc&,
                                                                        ISettingsSoilMethodLayerwiseSummationSP22&)>>>
      getters = {
          {"Mesh.SideSize", [](auto& m, auto&, auto&) { return m.GetSideSize(); }},
          {"Mesh.ApproxCount", [](auto& m, auto&, auto&) { return double(m.GetApproxCount()); }},
          {"Mesh.SmallPolygonAreaEps", [](auto& m, auto&, auto&) { return m.GetSmallPolygonAreaEps(); }},
          {"Calc.NormEps", [](auto&, auto& c, auto&) { return c.GetNormEps(); }},
          {"Calc.NormEpsForAM", [](auto&, auto& c, auto&) { return c.GetNormEpsForAM(); }},
          {"Calc.MaxIterCount", [](auto&, auto& c, auto&) { return double(c.GetMaxIterCount()); }},
          {"Calc.CrossPolygonsEps", [](auto&, auto& c, auto&) { return c.GetCrossPolygonsEps(); }},
          {"Calc.RoundValuesDigits", [](auto&, auto& c, auto&) { return double(c.GetRoundValuesDigits()); }},
          {"SoilMethod.MinHc", [](auto&, auto&, auto& l) { return l.GetMinHc(); }},
          {"SoilMethod.KCoef", [](auto&, auto&, auto& l) { return l.GetKCoef(); }},
          {"SoilMethod.KaddCoef", [](auto&, auto&, auto& l) { return l.GetKaddCoef(); }},
          {"SoilMethod.ECoef", [](auto&, auto&, auto& l) { return l.GetECoef(); }},
          {"SoilMethod.Dh", [](auto&, auto&, auto& l) { return l.GetDh(); }},
          {"SoilMethod.HighE", [](auto&, auto&, auto& l) { return l.GetHighE(); }},
          {"SoilMethod.LowE", [](auto&, auto&, auto& l) { return l.GetLowE(); }},
      };
  for (const auto& [name, get] : getters)
    if (key == name) return get(*mesh, *calc, *method);
  return std::numeric_limits<double>::quiet_NaN();
}

// Collects the findings of the check, one error per value.
class TFindings {
 public:
  void Add(const IPtr<IModelObject>& Obj, std::string Text) {
    const IPtr<common::IModelObjectList> objs = Make<common::TModelObjectList>();
    if (Obj) objs->Add(Obj);
    FEvents->Add(Make<TSCTextEvent>(scecError, scetValueInvalid, objs, std::move(Text)));
  }
  void AddNoPlates() {
    FEvents->Add(Make<TSCEvent>(scecError, scetPlatesEmpty, Make<common::TModelObjectList>()));
  }
  IPtr<ISchemeCheckerEventList> Result() { return FEvents->GetCount() == 0 ? nullptr : FEvents; }

 private:
  IPtr<ISchemeCheckerEventList> FEvents = Make<TSCEventList>();
};

bool isPositive(double Value) { return std::isfinite(Value) && Value > 0; }

// A Poisson ratio the elastic formulas can use: 0 <= nu < 0.5.
bool isPoissonRatio(double Value) { return std::isfinite(Value) && Value >= 0 && Value < 0.5; }

// The first vertex of the polygon whose coordinates are not finite numbers; -1 when all are.
int32_t badVertex(const IPtr<common::IKVPolygon>& Polygon) {
  const auto points = Polygon->GetPoints();
  for (int32_t i = 0; i < points->GetCount(); ++i) {
    const auto p = points->GetItem(i);
    if (!p || !std::isfinite(p->GetX()) || !std::isfinite(p->GetY())) return i;
  }
  return -1;
}

// What is wrong with an outline, in words, or empty.
std::string outlineFault(const IPtr<common::IKVPolygon>& Polygon) {
  if (!Polygon) return "контур не задан";
  if (const int32_t v = badVertex(Polygon); v >= 0)
    return fmt::format("вершина {} контура задана не числами", v + 1);
  const double area = Polygon->GetArea();
  if (!isPositive(area)) return fmt::format("контур не ограничивает площадь (площадь {} м²)", numberText(area));
  return {};
}

TPlateType typeOf(ISettings& Settings, IPlate& Plate) {
  const auto common = Settings.GetPlate();
  return common->GetIsOneTypeForAll() ? common->GetPlateType() : Plate.GetPlateType();
}

}  // namespace

IPtr<ISchemeCheckerEventList> TSCElementValues::Check() {
  TFindings findings;

  for (const TSettingRange& range : SettingRanges) {
    const double value = settingValue(*FSettings, range);
    if (!IsInSettingRange(range, value))
      findings.Add(nullptr, fmt::format("Настройки расчёта: {} ({}) равно {}, а допустимо {}. Исправьте настройку.",
                                        range.Caption, range.Attribute, numberText(value),
                                        SettingRangeText(range)));
  }

  const std::vector<IPtr<IPlate>> plates = FModel->GetPlates()->ToArray();
  if (plates.empty()) findings.AddNoPlates();
  for (const auto& plate : plates) {
    const std::string name = fmt::format("Плита {}", plate->GetID());
    const auto polygons = plate->GetPolygons()->ToArray();
    if (polygons.empty()) findings.Add(plate, name + ": контур не задан. Нарисуйте плиту заново.");
    for (const auto& polygon : polygons)
      if (const std::string fault = outlineFault(polygon); !fault.empty())
        findings.Add(plate, fmt::format("{}: {}. Исправьте вершины плиты.", name, fault));
    if (!std::isfinite(plate->GetZ()))
      findings.Add(plate, fmt::format("{}: отметка подошвы равна {}. Задайте отметку числом.", name,
                                      numberText(plate->GetZ())));
    if (typeOf(*FSettings, *plate) != ptFiniteElement) continue;
    // A plate without bending stiffness (D = 0) gives settlements that mean nothing.
    if (!isPositive(plate->GetThickness()))
      findings.Add(plate, fmt::format("{}: толщина {} м, а конечно-элементная плита должна иметь толщину больше 0. "
                                      "Задайте толщину плиты.",
                                      name, numberText(plate->GetThickness())));
    if (!isPositive(plate->GetDefMod()))
      findings.Add(plate, fmt::format("{}: модуль деформации {} МПа, а он должен быть больше 0. Задайте модуль "
                                      "деформации плиты.",
                                      name, numberText(plate->GetDefMod() / 1e6)));
    if (!isPoissonRatio(plate->GetNu()))
      findings.Add(plate, fmt::format("{}: коэффициент Пуассона {}, а он должен быть не меньше 0 и меньше 0,5. "
                                      "Задайте коэффициент Пуассона плиты.",
                                      name, numberText(plate->GetNu())));
  }

  // Soils in the boreholes' layers, each once; the soil table may hold soils no borehole uses.
  std::vector<IInterface*> seen;
  for (const auto& borehole : FModel->GetGeology()->GetBoreholes()->ToArray()) {
    if (!borehole) continue;
    const std::string name = fmt::format("Скважина {}", borehole->GetID());
    const auto position = borehole->GetPosition();
    if (position && !(std::isfinite(position->GetX()) && std::isfinite(position->GetY()) &&
                      std::isfinite(position->GetZ())))
      findings.Add(borehole, name + ": положение или отметка устья заданы не числами. Исправьте скважину.");
    const auto layers = borehole->GetSoilLayers()->ToArray();
    for (size_t k = 0; k < layers.size(); ++k) {
      const auto& layer = layers[k];
      if (!layer) continue;
      const double l = layer->GetL();
      if (std::isinf(l) || l < 0)
        findings.Add(borehole, fmt::format("{}: слой {} имеет толщину {} м, а толщина слоя должна быть числом не "
                                           "меньше 0. Исправьте слои скважины.",
                                           name, k + 1, numberText(l)));
      const IPtr<ISoil> soil = layer->GetSoil();
      if (!soil) continue;
      IInterface* identity = common::Identity(soil);
      if (std::find(seen.begin(), seen.end(), identity) != seen.end()) continue;
      seen.push_back(identity);
      const std::string soilName = fmt::format("Грунт {}", soil->GetIGE());
      if (!isPositive(soil->GetDefMod()))
        findings.Add(soil, fmt::format("{}: модуль деформации {} МПа, а он должен быть больше 0. Задайте модуль "
                                       "деформации грунта.",
                                       soilName, numberText(soil->GetDefMod() / 1e6)));
      if (!std::isnan(soil->GetNu()) && !isPoissonRatio(soil->GetNu()))
        findings.Add(soil, fmt::format("{}: коэффициент Пуассона {}, а он должен быть не меньше 0 и меньше 0,5. "
                                       "Задайте коэффициент Пуассона грунта.",
                                       soilName, numberText(soil->GetNu())));
      if (!std::isnan(soil->GetG()) && !isPositive(soil->GetG()))
        findings.Add(soil, fmt::format("{}: удельный вес {} кН/м³, а он должен быть больше 0. Задайте удельный вес "
                                       "грунта.",
                                       soilName, numberText(soil->GetG() / 1e3)));
    }
  }

  const IPtr<ILoadCollection> loads = FModel->GetLoads();
  for (const auto& load : loads->GetAreaLoads()->ToArray()) {
    const std::string name = fmt::format("Нагрузка по площади {}", load->GetID());
    if (const std::string fault = outlineFault(load->GetPolygon()); !fault.empty())
      findings.Add(load, fmt::format("{}: {}. Исправьте вершины нагрузки.", name, fault));
    if (!std::isfinite(load->GetValue()))
      findings.Add(load, fmt::format("{}: давление {}. Задайте давление числом.", name, numberText(load->GetValue())));
  }
  for (const auto& load : loads->GetPointLoads()->ToArray()) {
    const auto point = load->GetPoint();
    if (!point || !std::isfinite(point->GetX()) || !std::isfinite(point->GetY()) ||
        !std::isfinite(load->GetForceZ()) || !std::isfinite(load->GetMomentX()) || !std::isfinite(load->GetMomentY()))
      findings.Add(load, fmt::format("Сосредоточенная нагрузка {}: положение, сила или моменты заданы не числами. "
                                     "Исправьте нагрузку.",
                                     load->GetID()));
  }
  for (const auto& load : loads->GetLinearLoads()->ToArray()) {
    bool isNumber = true;
    for (const IPtr<IPointLoad>& node : {load->GetLoadNode1(), load->GetLoadNode2()}) {
      const auto point = node ? node->GetPoint() : nullptr;
      isNumber = isNumber && point && std::isfinite(point->GetX()) && std::isfinite(point->GetY()) &&
                 std::isfinite(node->GetForceZ());
    }
    if (!isNumber)
      findings.Add(load, fmt::format("Линейная нагрузка {}: концы или интенсивность заданы не числами. Исправьте "
                                     "нагрузку.",
                                     load->GetID()));
  }
  for (const auto& load : loads->GetPlateLoads()->ToArray())
    if (!std::isfinite(load->GetPressure()))
      findings.Add(load, fmt::format("Нагрузка на плиту {}: давление {}. Задайте давление числом.", load->GetID(),
                                     numberText(load->GetPressure())));

  // Jet fields of more columns than the calculation holds: a regular one was given none (its step is far too
  // small for its outline), an irregular one is not triangulated.
  for (const auto& field : FModel->GetJetFields()->ToArray()) {
    if (!field) continue;
    const std::string name = fmt::format("Поле струйной цементации {}", field->GetID());
    if (const auto regular = common::Supports<IJetFieldRegular>(field)) {
      if (regular->GetPileCount() > 0) continue;
      const double step = regular->GetStep(), diameter = field->GetJetSoilList()->GetMaxDiameter();
      if (TPileData::CountPilePoints(field->GetField(), step, std::isnan(diameter) ? step / 2 : diameter,
                                     regular->GetConfigurationType() == ctQuad) > kMaxJetColumns)
        findings.Add(field, fmt::format("{}: шаг {} м даёт больше {} столбов, а расчёт вмещает не больше {} столбов "
                                        "в поле. Увеличьте шаг поля.",
                                        name, numberText(step), kMaxJetColumns, kMaxJetColumns));
    } else if (field->GetPileCount() > kMaxJetColumns) {
      findings.Add(field, fmt::format("{}: {} столбов, а расчёт вмещает не больше {} столбов в поле. Разделите поле "
                                      "или уменьшите число столбов.",
                                      name, field->GetPileCount(), kMaxJetColumns));
    }
  }

  return findings.Result();
}

}  // namespace core
