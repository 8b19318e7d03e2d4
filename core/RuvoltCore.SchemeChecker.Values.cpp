// The check of the values that the calculation reads: each value outside its physical range gives an error that
// names the object to change, before any stage of the calculation runs.
#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "Common.Geometry.Predicates.h"
#include "Common.Math.ConvexHull.h"
#include "Common.Math.Types.h"
#include "Common.Notifier.Classes.h"
#include "RuvoltCore.CalculatedData.BoreholeData.h"
#include "RuvoltCore.CalculatedData.PileData.h"
#include "RuvoltCore.PlateHolder.h"
#include "RuvoltCore.SchemeChecker.Elements.h"
#include "RuvoltCore.SchemeChecker.Event.h"
#include "RuvoltCore.Settings.Ranges.h"
#include "RuvoltCore.SoilWeight.h"
#include "RuvoltCore.Solver.Jet.h"
#include "RuvoltCore.Solver.Soil.LayerwiseSummation.h"
#include "RuvoltCore.Solver.Mesh.h"
#include "RuvoltCore.SourceData.ColumnRow.h"

namespace core {

using common::IInterface;
using common::IModelObject;
using common::Make;
using common::Supports;

namespace {

// A number as the engineer reads it in a message.
std::string numberText(double Value) {
  if (std::isnan(Value)) return "«не число»";
  if (std::isinf(Value)) return Value > 0 ? "«бесконечность»" : "«минус бесконечность»";
  return fmt::format("{:g}", Value);
}

// A unit weight (N/m³) in kN/m³ as the engineer reads it in a message. A derived one to hundredths, unless that
// would read as one of the bounds it is compared with (40.004 refused as «40.00»); a typed one as typed.
std::string weightText(double Value, bool IsDerived, std::initializer_list<double> Bounds) {
  if (!std::isfinite(Value) || !IsDerived) return numberText(Value / 1e3);
  const double hundredths = std::round(Value / 10) / 100;
  for (const double bound : Bounds)
    if (hundredths == bound / 1e3 && Value != bound) return fmt::format("{:.6g}", Value / 1e3);
  return fmt::format("{:.2f}", hundredths);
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
          {"SoilMethod.HighE",
           [](auto&, auto&, auto& l) { return GivenModulusBound(l.GetHighE(), cHighEDefaultMark); }},
          {"SoilMethod.LowE", [](auto&, auto&, auto& l) { return GivenModulusBound(l.GetLowE(), cLowEDefaultMark); }},
      };
  for (const auto& [name, get] : getters)
    if (key == name) return get(*mesh, *calc, *method);
  return std::numeric_limits<double>::quiet_NaN();
}

// Collects the findings of the check, one error per value.
class TFindings {
 public:
  void Add(const IPtr<IModelObject>& Obj, std::string Text, TSchemeCheckerEventClass Class = scecError,
           TSchemeCheckerEventType Type = scetValueInvalid) {
    const IPtr<common::IModelObjectList> objs = Make<common::TModelObjectList>();
    if (Obj) objs->Add(Obj);
    FEvents->Add(Make<TSCTextEvent>(Class, Type, objs, std::move(Text)));
  }
  void AddNoPlates() {
    FEvents->Add(Make<TSCEvent>(scecError, scetPlatesEmpty, Make<common::TModelObjectList>()));
  }
  IPtr<ISchemeCheckerEventList> Result() { return FEvents->GetCount() == 0 ? nullptr : FEvents; }

 private:
  IPtr<ISchemeCheckerEventList> FEvents = Make<TSCEventList>();
};

// Boreholes at one place: the interpolation takes the first valid one of them, and the warning says which, so
// that a log entered twice or a position copied from another borehole does not pass unseen.
void warnOfBoreholesAtOnePlace(const IPtr<IBoreholeList>& Boreholes, TFindings& Findings) {
  const std::vector<int32_t> standIns = BoreholeStandIns(Boreholes);
  for (size_t first = 0; first < standIns.size(); ++first) {
    if (standIns[first] != int32_t(first)) continue;
    std::vector<std::string> others;
    for (size_t k = first + 1; k < standIns.size(); ++k)
      if (standIns[k] == int32_t(first)) others.push_back(fmt::format("{}", Boreholes->GetItem(int32_t(k))->GetID()));
    if (others.empty()) continue;
    const IPtr<IBorehole> used = Boreholes->GetItem(int32_t(first));
    const auto position = used->GetPosition();
    const std::string list = fmt::format("{}", fmt::join(others, ", "));
    Findings.Add(used,
                 fmt::format("Скважины {}, {} стоят в одной точке (X = {:.2f}, Y = {:.2f}): грунт здесь расчёт берёт "
                             "по скважине {}, {} {} в расчёте не {}. Если это разные выработки, исправьте их "
                             "положение.",
                             used->GetID(), list, position->GetX(), position->GetY(), used->GetID(),
                             others.size() == 1 ? "скважина" : "скважины", list,
                             others.size() == 1 ? "участвует" : "участвуют"),
                 scecWarning);
  }
}

bool isPositive(double Value) { return std::isfinite(Value) && Value > 0; }

// A Poisson ratio the elastic formulas can use: 0 <= nu < 0.5.
bool isPoissonRatio(double Value) { return std::isfinite(Value) && Value >= 0 && Value < 0.5; }

// What is wrong with a point of the plan, in words, or empty: not numbers, or beyond any site.
std::string pointFault(double X, double Y) {
  if (!std::isfinite(X) || !std::isfinite(Y)) return "задана не числами";
  if (!IsInCoordinateLimit(X) || !IsInCoordinateLimit(Y))
    return fmt::format("лежит дальше {:g} м от начала координат (X = {}, Y = {})", cCoordinateLimit, numberText(X),
                       numberText(Y));
  return {};
}

std::string pointFault(const IPtr<common::IKVPoint>& Point) {
  return Point ? pointFault(Point->GetX(), Point->GetY()) : "не задана";
}

// The loads a building can bring: a column's force up to 1 GN (100 000 t), its moments up to 10 GN·m, a wall's
// intensity up to 100 MN/m, a pressure up to 10 MPa (beyond the strength of any foundation's ground).
constexpr double cMaxLoadForce = 1e9;        // N
constexpr double cMaxLoadMoment = 1e10;      // N·m
constexpr double cMaxLoadIntensity = 1e8;    // N/m
constexpr double cMaxLoadPressure = 1e7;     // Pa

// The largest convergence tolerance that still means convergence, by what the norm measures, with its words;
// none for a norm that measures nothing.
struct TNormEpsBound {
  double Max;
  const char* What;
};
TNormEpsBound normEpsBound(TCalcNormType Type) {
  switch (Type) {
    case cntDiffSAbs:
    case cntDiffSAbsOriginal:
      // Settlements are reported and compared with their limits to the millimetre: plate and soil apart by more
      // than that have not met.
      return {0.001, "для разности перемещений плиты и грунта допустимо не больше 0.001 м"};
    case cntDiffSRel:
    case cntSLAUDiffRel:
      return {0.05, "для относительной разности допустимо не больше 0.05"};
    case cntSmartSLAUDiffAbs:
    case cntSLAUDiffAbs:
    case cntSLAUForceDiffAbs:
      // Column loads are 1e5-1e7 N: a residual of 10 kN is a load of its own.
      return {1e4, "для невязки сил допустимо не больше 10000 Н"};
    case cntNone:
      break;
  }
  return {std::numeric_limits<double>::infinity(), ""};
}

// The width of a plate as the settlement method takes it: the shorter side of the rectangle of the plate's area
// with the proportions of its smallest enclosing rectangle. NaN for a plate without area.
double plateWidth(IPlate& Plate) {
  std::vector<common::TPoint2D> points;
  if (const auto all = Plate.GetAllPoints())
    for (const auto& p : all->ToArray())
      if (p) points.push_back(common::TPoint2D::Make(p->GetX(), p->GetY()));
  const common::TEnclosingRectangle box = common::SmallestEnclosingRectangle(points);
  const double area = Plate.GetArea(), boxArea = box.Width * box.Length;
  if (!(area > 0) || !(boxArea > 0)) return std::numeric_limits<double>::quiet_NaN();
  return std::min(box.Width, box.Length) * std::sqrt(std::min(1.0, area / boxArea));
}

// Unit weights of soils and rocks lie within 10-30 kN/m³ (peat to basalt), of light fills from 1-5 kN/m³ (foam
// glass gravel 1-2.5); a value beyond 40 kN/m³ or below 1 kN/m³ is a slip of units (a density in kg/m³, or a
// weight in kN/m³ or a density in t/m³ typed as a weight in N/m³), not a soil: 1 N/m³ settled the raft 17.91 mm
// in place of 8.09.
constexpr double cMinSoilWeight = 1e3;   // N/m³
constexpr double cMaxSoilWeight = 40e3;  // N/m³
// Void ratios run from about 0.1 (dense gravel) to 15-25 (peat); below 0 the pores would have negative volume.
constexpr double cMaxVoidRatio = 30;
// Prescribed displacements and rotations of a plate's edge: the plate is computed for small displacements, and
// the limits of settlement (0.1-0.2 m) and tilt (0.002-0.008) bound what a design can impose; beyond them the
// condition drives the plate rather than its load (UZ 1 m lifted the raft's mean to -155 mm, FiY 0.1 rad to
// -657 mm).
constexpr double cMaxBCDisplacement = 0.2;  // m
constexpr double cMaxBCRotation = 0.01;     // rad
// A coarse mesh makes the settlement come out too small: the area-weighted mean settlement against a mesh of a
// fortieth of the width, by the share side / width, the larger of the examples of each kind of plate (rigid: the
// 10 × 10 m example and the 30 × 18 m raft taken as rigid; finite-element: the raft; flexible: the 12 × 8 m
// example). The check warns above a quarter of the width, where every kind of plate loses more than a tenth
// (flexible ones, whose settlement is summed at each node, less: the mesh only samples it), and tells the side that
// keeps the error within 5 %, what the summation itself is trusted to: a twelfth of the width for rigid plates, an
// eighth for finite-element ones, a quarter for flexible ones. A rigid plate on the default count of elements
// stands between the two (the rigid example: 10 % at 0.15 of its width): it is not asked about, so that a new
// project's first calculation does not stop at a question, but its results say the figure.
constexpr double cWarnedMeshShare = 0.25;
struct TMeshError {
  double Share, Percent;
};
constexpr TMeshError cRigidMeshErrors[] = {{1 / 12.0, 5.1}, {0.1, 6.2},  {0.125, 7.8}, {0.15, 10.3}, {0.2, 12.2},
                                           {0.25, 14.8},    {0.33, 18.0}, {0.5, 22.5},  {0.75, 32.7}, {1, 36.1}};
constexpr TMeshError cFEMeshErrors[] = {{0.125, 5.1}, {0.15, 6.7}, {0.2, 8.4},   {0.25, 11.7},
                                        {0.33, 14.0}, {0.5, 21.2}, {0.75, 30.8}, {1, 34.5}};
constexpr TMeshError cFlexibleMeshErrors[] = {{0.25, 3.4}, {0.33, 4.7}, {0.5, 7.5}, {0.75, 10.5}, {1, 14.5}};

// The errors of a kind of plate; the first share is where the check begins to warn.
std::pair<const TMeshError*, const TMeshError*> meshErrorsOf(TPlateType Type) {
  switch (Type) {
    case ptRigid: return {std::begin(cRigidMeshErrors), std::end(cRigidMeshErrors)};
    case ptFiniteElement: return {std::begin(cFEMeshErrors), std::end(cFEMeshErrors)};
    case ptFlexible: break;
  }
  return {std::begin(cFlexibleMeshErrors), std::end(cFlexibleMeshErrors)};
}

// The error at a share, in per cent: that measured at the next share of the table at or above it, since the
// mesher rounds the count of sides across the plate down (a side of 0.507 of the rigid example's width gave
// the error of a whole width, 32 %).
double meshErrorPercent(TPlateType Type, double Share) {
  const auto [first, last] = meshErrorsOf(Type);
  for (const TMeshError* e = first; e != last; ++e)
    if (Share <= e->Share * (1 + 1e-9)) return e->Percent;
  return (last - 1)->Percent;
}

// What is wrong with an outline, in words, or empty.
std::string outlineFault(const IPtr<common::IKVPolygon>& Polygon) {
  if (!Polygon) return "контур не задан";
  const auto points = Polygon->GetPoints();
  for (int32_t i = 0; i < points->GetCount(); ++i)
    if (const std::string fault = pointFault(points->GetItem(i)); !fault.empty())
      return fmt::format("вершина {} контура {}", i + 1, fault);
  const double area = Polygon->GetArea();
  if (!isPositive(area)) return fmt::format("контур не ограничивает площадь (площадь {} м²)", numberText(area));
  return {};
}

// The lowest level the boreholes describe: the bottom of the deepest log. Minus infinity when a log runs without
// end (a layer without thickness), NaN without boreholes.
double lowestExploredLevel(IModel& Model) {
  double lowest = std::numeric_limits<double>::quiet_NaN();
  for (const auto& borehole : Model.GetGeology()->GetBoreholes()->ToArray()) {
    if (!borehole || !borehole->GetPosition()) continue;
    double bottom = borehole->GetPosition()->GetZ();
    for (const auto& layer : borehole->GetSoilLayers()->ToArray())
      if (layer) bottom = std::isnan(layer->GetL()) ? -std::numeric_limits<double>::infinity() : bottom - layer->GetL();
    if (!std::isnan(bottom) && !(bottom >= lowest)) lowest = bottom;
  }
  return lowest;
}

// Below the ground water a soil weighs its saturated weight less the water's: one not heavier than water (a
// light fill, or G 3 kN/m³ whose derived saturated weight is 6.4 kN/m³) floats, the natural stress stops growing
// in it, and the lower bound of the compressible thickness, where the load's stress falls to a share of that
// stress, is never reached (the rigid example ended «Нижняя граница сжимаемой толщи не найдена» naming nothing).
// Each such soil is named once, with the first borehole that holds it under water. A saturated weight outside
// its own bounds has had its finding.
void checkSoilsUnderWaterSink(IModel& Model, ISettings& Settings, TFindings& Findings) {
  const bool isDerived = Settings.GetSoil()->GetWeightSatType() != wstManual;
  std::vector<IInterface*> named;
  for (const auto& borehole : Model.GetGeology()->GetBoreholes()->ToArray()) {
    if (!borehole || !borehole->GetPosition()) continue;
    struct TRange {
      double Top, Bottom;
    };
    std::vector<TRange> water;
    for (const auto& w : borehole->GetWaterLayers()->ToArray())
      if (w && std::isfinite(w->GetZ1()) && std::isfinite(w->GetZ2())) water.push_back({w->GetZ1(), w->GetZ2()});
    if (water.empty()) continue;
    double top = borehole->GetPosition()->GetZ();
    const auto layers = borehole->GetSoilLayers()->ToArray();
    for (size_t k = 0; k < layers.size(); ++k) {
      if (!layers[k]) continue;
      const double l = layers[k]->GetL(), bottom = top - l;
      const double layerTop = top;
      top = bottom;
      const IPtr<ISoil> soil = layers[k]->GetSoil();
      if (!soil || !(std::isfinite(l) && l > 0)) continue;
      const double gSat = soil->GetGSat();
      if (!(gSat >= cMinSoilWeight && gSat <= cMaxSoilWeight) || gSat > cWaterUnitWeight) continue;
      IInterface* identity = common::Identity(soil);
      if (std::find(named.begin(), named.end(), identity) != named.end()) continue;
      const auto under = std::find_if(water.begin(), water.end(), [&](const TRange& W) {
        return std::fmin(layerTop, W.Top) > std::fmax(bottom, W.Bottom) + 1e-6;
      });
      if (under == water.end()) continue;
      named.push_back(identity);
      Findings.Add(soil,
                   fmt::format("Грунт {}: в скважине {} слой {} (отметки {:.2f}–{:.2f} м) лежит ниже уровня грунтовых вод "
                               "(верх на отметке {:.2f} м), а удельный вес грунта в водонасыщенном состоянии{} {} "
                               "кН/м³ не больше удельного веса воды {:g} кН/м³: под водой такой грунт всплывает, "
                               "давление от его собственного веса с глубиной не растёт, и нижняя граница сжимаемой "
                               "толщи не находится. Под водой допустимо больше {:g} и до {:g} кН/м³. Задайте {}.",
                               soil->GetIGE(), borehole->GetID(), k + 1, layerTop, bottom, under->Top,
                               isDerived ? ", вычисленный по удельному весу, коэффициенту пористости и влажности,"
                                         : "",
                               weightText(gSat, isDerived, {cWaterUnitWeight}), cWaterUnitWeight / 1e3,
                               cWaterUnitWeight / 1e3, cMaxSoilWeight / 1e3,
                               isDerived ? "грунту удельный вес, коэффициент пористости и влажность, дающие больший "
                                           "вес в водонасыщенном состоянии"
                                         : "грунту больший удельный вес в водонасыщенном состоянии"));
    }
  }
}

// The values of the jet fields and of their columns (piles) that no calculation can use.
void checkJetFields(IModel& Model, TFindings& Findings) {
  const double explored = lowestExploredLevel(Model);
  for (const auto& field : Model.GetJetFields()->ToArray()) {
    if (!field) continue;
    const std::string name = fmt::format("Поле Jet {}", field->GetID());
    // The columns of an irregular field are its own points; a regular field places them inside its outline.
    IPtr<common::IKVPointList> points;
    std::string what = "свая";
    if (const auto irregular = Supports<IJetFieldIrregular>(field)) {
      points = irregular->GetPilePointList();
    } else if (const auto outline = field->GetField()) {
      points = outline->GetPoints();
      what = "вершина контура";
    }
    int32_t badCount = 0;
    std::string first;
    for (int32_t i = 0; points && i < points->GetCount(); ++i)
      if (const std::string fault = pointFault(points->GetItem(i)); !fault.empty() && badCount++ == 0)
        first = fmt::format("{} {} {}", what, i + 1, fault);
    if (badCount > 0)
      Findings.Add(field, fmt::format("{}: {}{}. Исправьте поле.", name, first,
                                      badCount > 1 ? fmt::format(" (всего таких: {})", badCount) : std::string()));
    else if (const auto outline = Supports<IJetFieldIrregular>(field) ? field->GetField() : IPtr<common::IKVPolygon>();
             outline && points) {
      // The calculation finds a field's columns through its outline: a column outside it would act nowhere.
      const std::vector<common::TLPoint> ring = common::RingOf(outline);
      for (int32_t i = 0; i < points->GetCount(); ++i) {
        const auto p = points->GetItem(i);
        if (common::PlaceOfPoint(ring, common::TLPoint::Make(p->GetX(), p->GetY())) != common::ppOutside) continue;
        Findings.Add(field, fmt::format("{}: свая {} лежит вне контура поля, и поле не может войти в расчёт. "
                                        "Проверьте расположение свай.",
                                        name, i + 1));
        break;
      }
    }

    const double top = field->GetZTop(), length = field->GetLength();
    if (!IsInCoordinateLimit(top) || !(std::isfinite(length) && length >= 0 && length <= cCoordinateLimit)) {
      Findings.Add(field, fmt::format("{}: отметка верха {} м, длина {} м, а они должны быть числами, длина не меньше "
                                      "0. Исправьте поле.",
                                      name, numberText(top), numberText(length)));
    } else if (common::isZero(length)) {
      // The pile stage takes a column's stiffness from its length: a column of no length has none.
      Findings.Add(field, fmt::format("{}: длина колонн {} м, а она должна быть больше 0. Задайте длину колонн поля.",
                                      name, numberText(length)));
    } else if (std::isfinite(explored) && top - length < explored - 1e-6) {
      // Below the logs there is no soil the calculation knows: a column there rests on a guess.
      Findings.Add(field, fmt::format("{}: низ колонн на отметке {:.3f} м при длине {} м лежит ниже самой глубокой "
                                      "скважины (низ на отметке {:.3f} м). Укоротите колонны или углубите скважины.",
                                      name, top - length, numberText(length), explored));
    }
    for (int32_t k = 0; k < field->GetJetSoilCount(); ++k) {
      const IPtr<IJetSoil> soil = field->GetJetSoil(k);
      if (!soil) continue;
      // A column of no diameter or of no modulus has no stiffness: the pile stage divided by it and failed after
      // the meshing with a text naming no field. A value not given has its own finding.
      const double diameter = soil->GetDiameter(), modulus = soil->GetDefMod();
      const auto isFault = [](double Value) { return !std::isnan(Value) && !isPositive(Value); };
      if (isFault(diameter) || isFault(modulus))
        Findings.Add(field, fmt::format("{}: грунт {}: диаметр {} м, модуль деформации {} МПа, а они должны быть "
                                        "больше 0. Исправьте данные поля.",
                                        name, k + 1, numberText(diameter), numberText(modulus / 1e6)));
    }
  }
}

// The area over which the meshing spreads the wanted count of elements: the plate's, or (by polygon) that of
// the plate's largest polygon, the largest piece the plate's calculation areas can have.
double meshedArea(IPlate& Plate, TMeshMethod Method) {
  if (Method == mmApproxCountByPlateMaximum) return Plate.GetArea();
  double largest = std::numeric_limits<double>::quiet_NaN();
  for (const auto& polygon : Plate.GetPolygons()->ToArray())
    if (polygon && !(std::fabs(polygon->GetArea()) <= largest)) largest = std::fabs(polygon->GetArea());
  return largest;
}

TPlateType typeOf(ISettings& Settings, IPlate& Plate) {
  const auto common = Settings.GetPlate();
  return common->GetIsOneTypeForAll() ? common->GetPlateType() : Plate.GetPlateType();
}


// Column numbers as the user reads them, runs joined: "1–5, 7, 9, 10".
std::string numbersText(const std::vector<int32_t>& Numbers) {
  std::string result;
  for (size_t i = 0; i < Numbers.size();) {
    size_t j = i;
    while (j + 1 < Numbers.size() && Numbers[j + 1] == Numbers[j] + 1) ++j;
    if (!result.empty()) result += ", ";
    result += j == i ? fmt::format("{}", Numbers[i])
                     : fmt::format("{}{}{}", Numbers[i], j == i + 1 ? ", " : "–", Numbers[j]);
    i = j + 1;
  }
  return result;
}

constexpr const char* cRigidStandingName = "«Свайный фундамент (БЕЗ УЧЕТА влияния грунта)»";
constexpr const char* cPileName = "«Свайный фундамент (С УЧЕТОМ влияния грунта)»";
// The least step of columns taken as piles, in diameters, within which the pile models hold (see
// checkColumnSpacing).
constexpr double cLeastColumnSpacing = 1.5;

// Under the model that stands a plate on its columns alone, fewer than three columns, or columns in one row by the
// row rule of the jet and pile stages (straight or bent) or spread across it by no more than a third of the plate's
// reach from it, let the plate turn about them: the pile stage refused a straight row only after meshing, and a
// row bent by centimetres passed and turned the plate by metres. A column belongs to every plate that contains it,
// as a pile of each.
void checkColumnsUnderPlates(IModel& Model, ISettings& Settings, TFindings& Findings) {
  if (Settings.GetModel()->GetJetCalcMethod() != jcmRigidStanding) return;
  const std::vector<IPtr<IJetField>> fields = Model.GetJetFields()->ToArray();
  // A column within the snap of a plate's side is put onto it by the calculation.
  const double snap = Settings.GetCalc()->GetCrossPolygonsEps();
  for (const auto& plate : Model.GetPlates()->ToArray()) {
    // Columns under a flexible plate do not act as piles (the jet check warns of it).
    if (!plate || typeOf(Settings, *plate) == ptFlexible) continue;
    std::vector<common::TPoint2D> centres;
    double diameter = std::numeric_limits<double>::quiet_NaN();
    std::vector<std::string> named;
    for (const auto& field : fields) {
      if (!field || field->GetPileCount() > kMaxJetColumns) continue;
      std::vector<int32_t> numbers;
      for (int32_t i = 0; i < field->GetPileCount(); ++i) {
        const auto p = field->GetPilePoint(i);
        if (!p || !p->IsValid() || !IsPointOnPlate(plate, p->GetX(), p->GetY(), snap)) continue;
        centres.push_back(common::TPoint2D::Make(p->GetX(), p->GetY()));
        numbers.push_back(i + 1);
      }
      if (numbers.empty()) continue;
      if (const double d = field->GetMaxDiameter(); std::isnan(diameter) || d > diameter) diameter = d;
      named.push_back(fmt::format("{} {} поля Jet {}", numbers.size() == 1 ? "колонна" : "колонны",
                                  numbersText(numbers), field->GetID()));
    }
    if (centres.empty()) continue;
    const std::string columns = fmt::format("{}", fmt::join(named, "; "));
    const std::string name = fmt::format("Расположение свай под плитой {} неустойчиво", plate->GetID());
    if (centres.size() < 3) {
      Findings.Add(plate,
                   fmt::format("{}: под плитой только {} ({}), а плите, которая по модели учета Jet {} стоит на одних "
                               "колоннах, нужны хотя бы три колонны не в один ряд. Добавьте колонны или выберите "
                               "модель {}.",
                               name, centres.size() == 1 ? "одна колонна" : "две колонны", columns,
                               cRigidStandingName, cPileName),
                   scecError, scetJetOfPlateInvalid);
      continue;
    }
    TColumnRow row = ColumnRowOf(centres, diameter);
    row.ReachOfPlate(*plate);
    if (row.HoldsPlate()) continue;
    Findings.Add(plate,
                 fmt::format("{}: {} стоят в один ряд — поперёк ряда они расходятся на {:.2f} м, не больше {:.2f} м "
                             "(большего из диаметра колонн, половины шага вдоль ряда и трети вылета плиты от ряда), "
                             "и плита, которая по модели учета Jet {} стоит на одних колоннах, поворачивается вокруг "
                             "ряда. Добавьте колонны в стороне от ряда или выберите модель {}.",
                             name, columns, row.Width, row.HoldTolerance(), cRigidStandingName, cPileName),
                 scecError, scetJetOfPlateInvalid);
  }
}

// The conditional foundation takes the soil around a column as the ring between the column and its cell, of width
// √Ac − 1.5·d: a cell no wider than one and a half diameters leaves no ring, and the method has no settlement to
// give. Checked on the cells the calculation reads, triangle by triangle where it reads the field so (a triangle
// holds half a cell), else column by column, with the largest diameter of the field.
void checkConditionalFoundationCells(IModel& Model, ISettings& Settings, TFindings& Findings) {
  const IPtr<ISettingsModel> settings = Settings.GetModel();
  if (settings->GetJetCalcMethod() != jcmConditionalFoundation) return;
  for (const auto& field : Model.GetJetFields()->ToArray()) {
    if (!field || field->GetPileCount() == 0 || field->GetPileCount() > kMaxJetColumns) continue;
    const double d = field->GetMaxDiameter();
    if (!(std::isfinite(d) && d > 0)) continue;
    double least = std::numeric_limits<double>::infinity();
    if (Supports<IJetFieldRegular>(field)) {
      least = field->GetCellArea(0);
    } else if (TSolverJet::IsComplex(*field, *settings) && field->GetTriangleCount() > 0) {
      for (int32_t t = 0; t < field->GetTriangleCount(); ++t)
        least = std::fmin(least, 2 * field->GetTriangleCellArea(t));
    } else {
      for (int32_t i = 0; i < field->GetPileCount(); ++i)
        if (const auto p = field->GetPilePoint(i); p && p->IsValid()) least = std::fmin(least, field->GetCellArea(i));
    }
    if (!std::isfinite(least) || std::sqrt(least) - 1.5 * d > 0) continue;
    Findings.Add(field, fmt::format("Поле Jet {}: модель учета Jet «Условный фундамент» считает грунт вокруг колонны "
                                    "кольцом шириной √Ac − 1,5·d, а здесь ячейка колонны площадью Ac = {:.3g} м² "
                                    "(√Ac = {:.3g} м) не шире полутора диаметров колонн (1,5·d = {:.3g} м при "
                                    "d = {:g} м), и кольца не остаётся. Расставьте колонны реже или выберите другую "
                                    "модель учета Jet.",
                                    field->GetID(), least, std::sqrt(std::fmax(least, 0.0)), 1.5 * d, d));
  }
}

// The least distance between two columns of a field and the two columns (numbered from 1): the step of a regular
// grid (square or triangular, whose neighbours all stand a step apart), else the shortest edge of the field's
// triangulation of its columns, which holds every column's nearest neighbour, and of the columns in the order of
// their coordinates, which covers columns in one row (no triangles) and columns entered twice. NaN without two
// valid columns.
struct TColumnSpacing {
  double Distance = std::numeric_limits<double>::quiet_NaN();
  int32_t First = 0, Second = 0;  // 0 for a regular grid's step
};

TColumnSpacing columnSpacing(IJetField& Field) {
  TColumnSpacing result;
  if (const auto regular = Supports<IJetFieldRegular>(&Field)) {
    if (Field.GetPileCount() > 1) result.Distance = regular->GetStep();
    return result;
  }
  std::vector<std::pair<common::TLPoint, int32_t>> columns;
  for (int32_t i = 0; i < Field.GetPileCount(); ++i)
    if (const auto p = Field.GetPilePoint(i); p && p->IsValid())
      columns.push_back({common::TLPoint::Make(p->GetX(), p->GetY()), i});
  const auto take = [&](int32_t I, int32_t J) {
    const auto a = Field.GetPilePoint(I), b = Field.GetPilePoint(J);
    if (!a || !b || !a->IsValid() || !b->IsValid() || I == J) return;
    const double distance = std::hypot(a->GetX() - b->GetX(), a->GetY() - b->GetY());
    const int32_t first = std::min(I, J) + 1, second = std::max(I, J) + 1;
    // Of pairs equally far apart up to rounding (a grid placed by hand) the message names the first.
    const bool isTie = std::fabs(distance - result.Distance) <= 1e-9 * distance;
    if (isTie ? std::pair{first, second} < std::pair{result.First, result.Second} : !(distance >= result.Distance))
      result = {distance, first, second};
  };
  std::sort(columns.begin(), columns.end(), [](const auto& A, const auto& B) {
    return A.first.X < B.first.X || (A.first.X == B.first.X && A.first.Y < B.first.Y);
  });
  for (size_t k = 1; k < columns.size(); ++k) take(columns[k - 1].second, columns[k].second);
  for (int32_t t = 0; t < Field.GetTriangleCount(); ++t) {
    const common::TLTriangle triangle = Field.GetTriangle(t);
    take(triangle.Point1ID, triangle.Point2ID);
    take(triangle.Point2ID, triangle.Point3ID);
    take(triangle.Point3ID, triangle.Point1ID);
  }
  return result;
}

// The pile models take every column as a pile of its own full section that interacts with the others through the
// soil between them. Columns that overlap are no such piles: refused. Closer than one and a half diameters (the
// zone of a column the conditional foundation takes too) the method leaves its range: the finite-element raft of
// the examples on a cluster of jet columns 2 m apart settles 5.24 mm on columns of 0.6 m, 4.87 on 1.0 and 1.2 m,
// then more as they thicken: 4.89 at 1.3, 4.94 at 1.4, 4.97 at 1.45, 5.58 at 1.5 and 7.16 at 2 m. The diameter
// is the field's largest.
void checkColumnSpacing(IModel& Model, ISettings& Settings, TFindings& Findings) {
  const TJetCalcMethod method = Settings.GetModel()->GetJetCalcMethod();
  if (method != jcmPile && method != jcmRigidStanding) return;
  // Under flexible plates alone the columns do not act as piles (the jet check warns of it).
  if (Settings.GetPlate()->GetIsOneTypeForAll() && Settings.GetPlate()->GetPlateType() == ptFlexible) return;
  const char* model = method == jcmPile ? cPileName : cRigidStandingName;
  for (const auto& field : Model.GetJetFields()->ToArray()) {
    if (!field || field->GetPileCount() < 2 || field->GetPileCount() > kMaxJetColumns) continue;
    const double d = field->GetMaxDiameter();
    if (!(std::isfinite(d) && d > 0)) continue;
    const TColumnSpacing spacing = columnSpacing(*field);
    const double a = spacing.Distance;
    if (!(std::isfinite(a) && a < cLeastColumnSpacing * d * (1 - 1e-9))) continue;
    // "шаг колонн 2 м меньше" or "колонны 3 и 4 стоят в 1.2 м друг от друга, ближе".
    const std::string closer = spacing.First == 0 ? fmt::format("шаг колонн {} м меньше", numberText(a))
                                                  : fmt::format("колонны {} и {} стоят в {:.3g} м друг от друга, ближе",
                                                                spacing.First, spacing.Second, a);
    if (a < d * (1 - 1e-9)) {
      Findings.Add(field, fmt::format("Поле Jet {}: {} диаметра колонн {} м, и колонны перекрываются, а модель учета "
                                      "Jet {} считает каждую колонну отдельной сваей полного сечения. Расставьте "
                                      "колонны не чаще чем через диаметр или выберите модель «Эффективный модуль».",
                                      field->GetID(), closer, numberText(d), model));
      continue;
    }
    Findings.Add(field,
                 fmt::format("Поле Jet {}: {} полутора диаметров колонн (1,5·d = {:.3g} м при d = {} м). Модель учета "
                             "Jet {} считает колонны отдельными сваями, которые влияют друг на друга через грунт между "
                             "ними, и ближе 1,5·d выходит за пределы метода: чем толще колонны, тем больше осадка. Для "
                             "осадки в пределах метода расставьте колонны не чаще чем через {:.3g} м или уменьшите "
                             "диаметр до {:.3g} м.",
                             field->GetID(), closer, cLeastColumnSpacing * d, numberText(d), model, cLeastColumnSpacing * d,
                             a / cLeastColumnSpacing),
                 scecWarning);
  }
}

}  // namespace

bool IsJetFieldOverfull(IJetField& Field) {
  const auto regular = common::Supports<IJetFieldRegular>(&Field);
  if (!regular || regular->GetPileCount() > 0) return false;
  const double step = regular->GetStep(), diameter = Field.GetJetSoilList()->GetMaxDiameter();
  const IPtr<common::IKVPolygon> outline = Field.GetField();
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  if (!(std::isfinite(step) && step > 0) || !outline || !outline->GetBounds(xMin, yMin, xMax, yMax) ||
      !std::isfinite(xMin + yMin + xMax + yMax))
    return false;
  // A grid too large to walk (-1) holds more columns still.
  const int32_t count = TPileData::CountPilePoints(outline, step, std::isnan(diameter) ? step / 2 : diameter,
                                                   regular->GetConfigurationType() == ctQuad);
  return count < 0 || count > kMaxJetColumns;
}

TMeshSideFinding MeshSideFinding(ISettings& Settings, IPlate& Plate) {
  // A mesh side longer than the plate is wide leaves the plate undivided across its width, down to its corners
  // alone: such a plate neither bends nor feels the soil between its edges (the raft of 18 m settled by half
  // with a side of 1e6 m). Coarser than a quarter of the width, the calculation asks before it runs; between the
  // side that keeps the error within 5 % and a quarter it runs without a question (a rigid plate on the default
  // count of elements stands there), and the results say by how much. The side is the setting's, or the one the
  // meshing derives from the wanted count over the plate's area.
  const auto meshSettings = Settings.GetMesh();
  const TMeshMethod meshMethod = meshSettings->GetMeshMethod();
  const std::string name = fmt::format("Плита {}", Plate.GetID());
  const double width = plateWidth(Plate);
  double side = 0;
  std::string what, advice;
  if (meshMethod == mmSideSize) {
    side = meshSettings->GetSideSize();
    what = fmt::format("размер стороны треугольника сетки (SideSize) {} м", numberText(side));
    advice = "размер";
  } else if (const double area = meshedArea(Plate, meshMethod);
             meshSettings->GetApproxCount() > 0 && width > 0 && std::isfinite(area) && area > 0) {
    side = TSolverMesh::CalculateSideSizeOfPolygon(meshSettings->GetApproxCount(), area);
    what = fmt::format("при желаемом числе элементов сетки (ApproxCount) {} сторона треугольника {:.3g} м",
                       meshSettings->GetApproxCount(), side);
    advice = "больше элементов, чтобы сторона была";
  }
  if (!(std::isfinite(side) && side > 0 && width > 0)) return {};
  if (side > width * (1 + 1e-9))
    return {scecError, fmt::format("{}: {} больше ширины плиты ({:.3g} м), и сетка не делит плиту поперёк. "
                                   "Задайте в настройках сетки {} не больше ширины плиты.",
                                   name, what, width, advice)};
  const TPlateType type = typeOf(Settings, Plate);
  const double accurateShare = meshErrorsOf(type).first->Share;
  const bool isWarned = side > width * cWarnedMeshShare * (1 + 1e-9);
  if (!isWarned && !(side > width * accurateShare * (1 + 1e-9))) return {};
  const char* kind = type == ptRigid ? "жёсткой" : type == ptFiniteElement ? "конечно-элементной" : "гибкой";
  const std::string part = isWarned ? std::string("четверти") : fmt::format("1/{:.0f}", 1 / accurateShare);
  return {isWarned ? scecWarning : scecHint,
          fmt::format("{}: {} больше {} ширины плиты ({:.3g} м): при такой сетке средняя осадка {} плиты выходит "
                      "заниженной до {:.0f} % (против сетки со стороной в 1/40 ширины). Для осадки с погрешностью "
                      "сетки не больше 5 % задайте в настройках сетки {} не больше {:.3g} м.",
                      name, what, part, width, kind, meshErrorPercent(type, side / width), advice,
                      width * accurateShare)};
}

IPtr<ISchemeCheckerEventList> TSCElementValues::Check() {
  TFindings findings;

  for (const TSettingRange& fileRange : SettingRanges) {
    const TSettingRange& range = CalcSettingRange(fileRange);
    const double value = settingValue(*FSettings, range);
    if (!IsInSettingRange(range, value))
      findings.Add(nullptr, fmt::format("Настройки расчёта: {} ({}) равно {}, а допустимо {}. Исправьте настройку.",
                                        range.Caption, range.Attribute, numberText(value),
                                        SettingRangeText(range)));
  }
  // The weak soil's bound lies deeper than the main one: a larger ratio would end the thickness in a weak soil
  // above where it ends in any other (KaddCoef 10 over a 3 MPa layer settled the raft 59 % less).
  // Empty ones take the method's 0.5 and 0.2; a value outside its range has had its finding.
  const auto method = FSettings->GetSoil()->GetSP22();
  const auto usedCoef = [&](const char* Attribute, double Value, double Default) {
    const TSettingRange& range = CalcSettingRange(*FindSettingRange("SoilMethod", Attribute));
    return !IsInSettingRange(range, Value) ? std::numeric_limits<double>::quiet_NaN()
                                           : std::isnan(Value) ? Default : Value;
  };
  if (const double k = usedCoef("KCoef", method->GetKCoef(), 0.5),
      kadd = usedCoef("KaddCoef", method->GetKaddCoef(), 0.2);
      kadd > k)
    findings.Add(nullptr, fmt::format("Настройки расчёта: коэффициент K для слабого грунта (KaddCoef) равен {}, а он "
                                      "должен быть не больше коэффициента K нижней границы сжимаемой толщи (KCoef) "
                                      "{}. Исправьте настройку.",
                                      numberText(kadd), numberText(k)));
  // The strong soil's bound above the weak one's: with both rules on, a soil could end the thickness as strong
  // and count as weak at once.
  if (!method->GetIsUseDefault() && method->GetIsHighE() && method->GetIsLowE()) {
    const auto usedModulus = [&](const char* Attribute, double Value, double Mark, double Rule) {
      const double given = GivenModulusBound(Value, Mark);
      return !IsInSettingRange(CalcSettingRange(*FindSettingRange("SoilMethod", Attribute)), given)
                 ? std::numeric_limits<double>::quiet_NaN()
             : std::isnan(given) ? Rule
                                 : given;
    };
    const double high = usedModulus("HighE", method->GetHighE(), cHighEDefaultMark, cMethodHighE),
                 low = usedModulus("LowE", method->GetLowE(), cLowEDefaultMark, cMethodLowE);
    if (high <= low)
      findings.Add(nullptr, fmt::format("Настройки расчёта: модуль деформации прочного грунта (HighE) равен {} Па, "
                                        "а при обоих включённых правилах он должен быть больше модуля деформации "
                                        "слабого грунта (LowE) {} Па. Исправьте настройку.",
                                        numberText(high), numberText(low)));
  }
  // A typed minimum thickness that reaches below the deepest log sums soil that no borehole describes: MinHc
  // 50 m took the thickness 18 m below the logs and settled the plates 2-3 times as much without a word.
  const double explored = lowestExploredLevel(*FModel);
  if (const double minHc = method->GetMinHc();
      !method->GetIsUseDefault() && IsInSettingRange(CalcSettingRange(*FindSettingRange("SoilMethod", "MinHc")),
                                                     minHc) &&
      !std::isnan(minHc) && std::isfinite(explored)) {
    IPtr<IPlate> lowest;
    for (const auto& plate : FModel->GetPlates()->ToArray())
      if (plate && std::isfinite(plate->GetZ()) && (!lowest || plate->GetZ() < lowest->GetZ())) lowest = plate;
    if (lowest && lowest->GetZ() - minHc < explored - 1e-6)
      findings.Add(nullptr, fmt::format("Настройки расчёта: минимальная мощность сжимаемой толщи (MinHc) равна {} м, "
                                        "а под плитой {} (подошва на отметке {:.3f} м) допустимо не больше {:.2f} м: "
                                        "ниже отметки {:.3f} м скважины грунт не описывают. Уменьшите MinHc или "
                                        "углубите скважины.",
                                        numberText(minHc), lowest->GetID(), lowest->GetZ(),
                                        std::max(0.0, lowest->GetZ() - explored), explored));
  }
  // A typed minimum thickness under the method's rule for a plate (half its width up to 10 m) ends the summation
  // higher than the code allows there: MinHc 0.5 m settled the rigid example 15 % and the FE raft 25 % less.
  if (const double minHc = method->GetMinHc();
      !method->GetIsUseDefault() && IsInSettingRange(CalcSettingRange(*FindSettingRange("SoilMethod", "MinHc")),
                                                     minHc) &&
      !std::isnan(minHc))
    for (const auto& plate : FModel->GetPlates()->ToArray()) {
      const double width = plate ? plateWidth(*plate) : std::numeric_limits<double>::quiet_NaN();
      if (!(width > 0)) continue;
      const double rule = TSolverSoilLayerwiseSummation_SP_22_13330_2011::MinHcOfWidth(width);
      if (!(minHc < rule * (1 - 1e-9))) continue;
      findings.Add(nullptr,
                   fmt::format("Настройки расчёта: минимальная мощность сжимаемой толщи (MinHc) {} м меньше той, что "
                               "даёт правило метода под плитой {} ({:.3g} м при ширине {:.3g} м): осадка выходит "
                               "меньше, чем по правилу (при 0,5 м на примерах на 15-25 %). Для осадки по правилу "
                               "оставьте MinHc не заданной.",
                               numberText(minHc), plate->GetID(), rule, width),
                   scecWarning);
      break;
    }
  // Coarser than 0.5 m the settlement grows by a few per cent: the calculation runs, and the engineer is told by
  // how much.
  const double typedDh =
      !method->GetIsUseDefault() && IsInSettingRange(CalcSettingRange(*FindSettingRange("SoilMethod", "Dh")),
                                                     method->GetDh())
          ? method->GetDh()
          : std::numeric_limits<double>::quiet_NaN();
  if (typedDh > cAccurateDh * (1 + 1e-9))
    findings.Add(nullptr,
                 fmt::format("Настройки расчёта: шаг послойного суммирования (Dh) {} м больше {:g} м: осадка выходит "
                             "завышенной (против шага 0,2 м на 1-3 % при 0,5 м, на 3-8 % при 1 м, на 4-26 % при 2 м). "
                             "Для точной осадки задайте шаг не больше {:g} м.",
                             numberText(typedDh), cAccurateDh, cAccurateDh),
                 scecWarning);
  // A tolerance coarser than what the norm can tell apart stops the iterations at once and calls any state
  // converged.
  if (const double eps = FSettings->GetCalc()->GetNormEps(); std::isfinite(eps) && eps > 0) {
    const TNormEpsBound bound = normEpsBound(FSettings->GetCalc()->GetNormType());
    if (eps > bound.Max)
      findings.Add(nullptr, fmt::format("Настройки расчёта: точность сходимости итераций (NormEps) равна {}, а {}. "
                                        "Исправьте настройку.",
                                        numberText(eps), bound.What));
  }
  const std::vector<IPtr<IPlate>> plates = FModel->GetPlates()->ToArray();
  if (plates.empty()) findings.AddNoPlates();
  bool isNormRefused = false;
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
    const double thickness = plate->GetThickness();
    if (!(std::isfinite(thickness) && thickness >= 0 && thickness <= cPlateThicknessLimit))
      findings.Add(plate, fmt::format("{}: толщина {} м, а она должна быть от 0 до {:g} м. Задайте толщину плиты.",
                                      name, numberText(thickness), cPlateThicknessLimit));
    if (const TMeshSideFinding mesh = MeshSideFinding(*FSettings, *plate); !mesh.Text.empty() && mesh.Class != scecHint)
      findings.Add(plate, mesh.Text, mesh.Class);
    const double width = plateWidth(*plate);
    // The method takes the summation step within 0.4·b of the foundation.
    if (width > 0 && typedDh > cMaxDhOfWidth * width * (1 + 1e-9))
      findings.Add(plate, fmt::format("{}: шаг послойного суммирования (Dh) {} м больше 0,4 ширины плиты ({:.3g} м): "
                                      "допустимо не больше {:.3g} м. Уменьшите шаг в настройках расчёта.",
                                      name, numberText(typedDh), width, cMaxDhOfWidth * width));
    if (typeOf(*FSettings, *plate) != ptFiniteElement) continue;
    // The finite-element solve has no residual without the plate load: that norm measures nothing there, and
    // every run would end at the iteration limit.
    if (!isNormRefused && FSettings->GetCalc()->GetNormType() == cntSmartSLAUDiffAbs) {
      isNormRefused = true;
      findings.Add(nullptr, "Настройки расчёта: условие сходимости «|Ku-F*|» (NormType 2) не определено для "
                            "конечно-элементных плит: итерации с ним не сходятся. Выберите другое условие "
                            "сходимости.");
    }
    // A plate without bending stiffness (D = 0) gives settlements that mean nothing.
    if (thickness == 0)
      findings.Add(plate, fmt::format("{}: толщина {} м, а конечно-элементная плита должна иметь толщину больше 0. "
                                      "Задайте толщину плиты.",
                                      name, numberText(thickness)));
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
    else if (position && !(IsInCoordinateLimit(position->GetX()) && IsInCoordinateLimit(position->GetY()) &&
                           IsInCoordinateLimit(position->GetZ())))
      findings.Add(borehole, fmt::format("{}: положение (X = {}, Y = {}) или отметка устья {} дальше {:g} м от начала "
                                         "координат. Исправьте скважину.",
                                         name, numberText(position->GetX()), numberText(position->GetY()),
                                         numberText(position->GetZ()), cCoordinateLimit));
    // The calculation keeps every layer at every node it builds a borehole for: a log of millions of layers
    // would take gigabytes.
    if (const int32_t count = borehole->GetSoilLayers()->GetCount(); count > cMaxSoilLayerCount)
      findings.Add(borehole, fmt::format("{}: слоёв грунта {}, а расчёт допускает не более {}. Объедините слои "
                                         "скважины.",
                                         name, count, cMaxSoilLayerCount));
    const auto water = borehole->GetWaterLayers()->ToArray();
    for (size_t k = 0; k < water.size(); ++k)
      if (water[k] && water[k]->GetZ1() < water[k]->GetZ2())
        findings.Add(borehole, fmt::format("{}: уровень грунтовых вод {} имеет верх {} ниже низа {}. Исправьте "
                                           "отметки уровня.",
                                           name, k + 1, numberText(water[k]->GetZ1()), numberText(water[k]->GetZ2())));
    const auto layers = borehole->GetSoilLayers()->ToArray();
    if (layers.empty())
      findings.Add(borehole, name + ": нет ни одного слоя грунта. Задайте слои скважины.");
    for (size_t k = 0; k < layers.size(); ++k) {
      const auto& layer = layers[k];
      if (!layer) continue;
      const double l = layer->GetL();
      if (!(std::isfinite(l) && l >= 0))
        findings.Add(borehole, fmt::format("{}: слой {} имеет толщину {} м, а толщина слоя должна быть числом не "
                                           "меньше 0. Исправьте слои скважины.",
                                           name, k + 1, numberText(l)));
      const IPtr<ISoil> soil = layer->GetSoil();
      if (!soil) {
        findings.Add(borehole, fmt::format("{}: у слоя {} не задан грунт. Задайте грунт слоя.", name, k + 1));
        continue;
      }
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
      const auto weightFault = [&](double Weight, const char* What, const char* Advice, bool IsDerived = false) {
        if (!std::isnan(Weight) && !(Weight >= cMinSoilWeight && Weight <= cMaxSoilWeight))
          findings.Add(soil, fmt::format("{}: {} {} кН/м³, а он должен быть от {:g} до {:g} кН/м³. Задайте {} "
                                         "грунта.",
                                         soilName, What,
                                         weightText(Weight, IsDerived, {cMinSoilWeight, cMaxSoilWeight}),
                                         cMinSoilWeight / 1e3,
                                         cMaxSoilWeight / 1e3, Advice));
      };
      weightFault(soil->GetG(), "удельный вес", "удельный вес");
      // The weight the soil derives from its others is bounded as a typed one: G 40 kN/m³ with a void ratio of
      // 30 derived 49.5 kN/m³ under water.
      if (FSettings->GetSoil()->GetWeightSatType() == wstManual)
        weightFault(soil->GetGSat(), "удельный вес в водонасыщенном состоянии",
                    "удельный вес в водонасыщенном состоянии");
      else if (std::isfinite(soil->GetG()) && soil->GetG() >= cMinSoilWeight && soil->GetG() <= cMaxSoilWeight)
        weightFault(soil->GetGSat(),
                    "удельный вес в водонасыщенном состоянии, вычисленный по удельному весу, коэффициенту "
                    "пористости и влажности,",
                    "удельный вес, коэффициент пористости и влажность", true);
      if (const double e = soil->GetE(); !std::isnan(e) && !(std::isfinite(e) && e >= 0 && e <= cMaxVoidRatio))
        findings.Add(soil, fmt::format("{}: коэффициент пористости {}, а он должен быть от 0 до {:g}. Задайте "
                                       "коэффициент пористости грунта.",
                                       soilName, numberText(e), cMaxVoidRatio));
    }
  }
  checkSoilsUnderWaterSink(*FModel, *FSettings, findings);
  warnOfBoreholesAtOnePlace(FModel->GetGeology()->GetBoreholes(), findings);

  const IPtr<ILoadCollection> loads = FModel->GetLoads();
  // Loads beyond any building: the file takes up to 1e12, which ran for minutes to kilometre settlements or
  // failed blaming the soils. Each kind of value has its own bound, in its unit.
  const auto loadBound = [](double Bound, const char* Unit) {
    return fmt::format("не больше {:g} {} по модулю", Bound, Unit);
  };
  const auto isWithin = [](double Bound) {
    return [Bound](double Value) { return std::isfinite(Value) && std::fabs(Value) <= Bound; };
  };
  for (const auto& load : loads->GetAreaLoads()->ToArray()) {
    const std::string name = fmt::format("Нагрузка по площади {}", load->GetID());
    if (const std::string fault = outlineFault(load->GetPolygon()); !fault.empty())
      findings.Add(load, fmt::format("{}: {}. Исправьте вершины нагрузки.", name, fault));
    if (!isWithin(cMaxLoadPressure)(load->GetValue()))
      findings.Add(load, fmt::format("{}: давление {} Па, а оно должно быть {}. Исправьте давление.", name,
                                     numberText(load->GetValue()), loadBound(cMaxLoadPressure, "Па")));
  }
  for (const auto& load : loads->GetPointLoads()->ToArray()) {
    const std::string name = fmt::format("Сосредоточенная нагрузка {}", load->GetID());
    if (const std::string fault = pointFault(load->GetPoint()); !fault.empty())
      findings.Add(load, fmt::format("{}: точка приложения {}. Исправьте нагрузку.", name, fault));
    const double values[] = {load->GetForceZ(), load->GetMomentX(), load->GetMomentY()};
    if (!isWithin(cMaxLoadForce)(values[0]) || !std::all_of(values + 1, std::end(values), isWithin(cMaxLoadMoment)))
      findings.Add(load, fmt::format("{}: сила {} Н, моменты {} и {} Н·м, а сила должна быть {}, моменты {}. "
                                     "Исправьте нагрузку.",
                                     name, numberText(values[0]), numberText(values[1]), numberText(values[2]),
                                     loadBound(cMaxLoadForce, "Н"), loadBound(cMaxLoadMoment, "Н·м")));
  }
  for (const auto& load : loads->GetLinearLoads()->ToArray()) {
    const std::string name = fmt::format("Линейная нагрузка {}", load->GetID());
    int32_t end = 0;  // the end's number in the message
    for (const IPtr<IPointLoad>& node : {load->GetLoadNode1(), load->GetLoadNode2()}) {
      ++end;
      if (!node) {
        findings.Add(load, fmt::format("{}: конец {} не задан. Исправьте нагрузку.", name, end));
        continue;
      }
      if (const std::string fault = pointFault(node->GetPoint()); !fault.empty())
        findings.Add(load, fmt::format("{}: конец {} {}. Исправьте нагрузку.", name, end, fault));
      if (!isWithin(cMaxLoadIntensity)(node->GetForceZ()))
        findings.Add(load, fmt::format("{}: интенсивность в конце {} равна {} Н/м, а она должна быть {}. Исправьте "
                                       "нагрузку.",
                                       name, end, numberText(node->GetForceZ()), loadBound(cMaxLoadIntensity, "Н/м")));
    }
  }
  for (const auto& load : loads->GetPlateLoads()->ToArray())
    if (!isWithin(cMaxLoadPressure)(load->GetPressure()))
      findings.Add(load, fmt::format("Нагрузка на плиту {}: давление {} Па, а оно должно быть {}. Исправьте давление.",
                                     load->GetID(), numberText(load->GetPressure()),
                                     loadBound(cMaxLoadPressure, "Па")));

  // Prescribed displacements of plate edges, when they take part, bounded as loads are.
  if (FSettings->GetPlate()->GetIsBCEnabled())
    for (const auto& line : FModel->GetBoundaryConditions()->GetLines()->ToArray()) {
      if (!line) continue;
      const struct {
        TBoundaryConditionType Type;
        const char* Text;
        double Max;
        const char* Unit;
      } kinds[] = {{bctUZ, "перемещение UZ", cMaxBCDisplacement, "м"},
                   {bctFiX, "поворот FiX", cMaxBCRotation, "рад"},
                   {bctFiY, "поворот FiY", cMaxBCRotation, "рад"}};
      for (const auto& kind : kinds)
        if (const double value = line->GetValue(kind.Type);
            !std::isnan(value) && !(std::isfinite(value) && std::fabs(value) <= kind.Max))
          findings.Add(line, fmt::format("Граничное условие {}: {} равно {} {}, а оно должно быть не больше {:g} {} по "
                                         "модулю. Исправьте граничное условие.",
                                         line->GetID(), kind.Text, numberText(value), kind.Unit, kind.Max, kind.Unit));
    }

  checkJetFields(*FModel, findings);
  checkColumnsUnderPlates(*FModel, *FSettings, findings);
  checkConditionalFoundationCells(*FModel, *FSettings, findings);
  checkColumnSpacing(*FModel, *FSettings, findings);
  // Jet fields of more columns than the calculation holds: a regular one was given none (its step is far too
  // small for its outline), an irregular one is not triangulated.
  for (const auto& field : FModel->GetJetFields()->ToArray()) {
    if (!field) continue;
    const std::string name = fmt::format("Поле струйной цементации {}", field->GetID());
    if (const auto regular = common::Supports<IJetFieldRegular>(field)) {
      if (IsJetFieldOverfull(*field))
        findings.Add(field, fmt::format("{}: шаг {} м даёт больше {} столбов, а расчёт вмещает не больше {} столбов "
                                        "в поле. Увеличьте шаг поля.",
                                        name, numberText(regular->GetStep()), kMaxJetColumns, kMaxJetColumns));
    } else if (field->GetPileCount() > kMaxJetColumns) {
      findings.Add(field, fmt::format("{}: {} столбов, а расчёт вмещает не больше {} столбов в поле. Разделите поле "
                                      "или уменьшите число столбов.",
                                      name, field->GetPileCount(), kMaxJetColumns));
    }
  }

  return findings.Result();
}

}  // namespace core
