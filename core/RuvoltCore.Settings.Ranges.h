// The ranges that the calculation needs of the numeric settings it reads: tolerances, steps, counts and the
// coefficients of the layerwise summation. The project file's loader and the scheme check both refuse a value
// outside its range, so one table serves both.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include <fmt/format.h>

namespace core {

struct TSettingRange {
  const char* Element;    // the settings part as the project file names it ("Calc", "Mesh", "SoilMethod")
  const char* Attribute;  // the value's name in the file
  const char* Caption;    // what the value is, in the engineer's words
  double Min;
  double Max;             // inclusive
  bool IsMinIncluded;     // Min itself is allowed
  bool IsNaNAllowed;      // NaN means "not set: the method's own default"
};

inline constexpr double cRangeHuge = 1e300;

// Bounds of the source data beyond which a value has no physical sense, shared by the project file's loader and
// the scheme check. They lie far beyond any real project and well inside what the calculation can square and sum
// without overflow.
inline constexpr double cCoordinateLimit = 1e8;      // |x|, |y| and levels, m (site coordinates are below 1e7)
inline constexpr double cLoadLimit = 1e12;           // forces N, moments N·m, intensities N/m, pressures Pa
inline constexpr double cPlateThicknessLimit = 100;  // m
inline constexpr int32_t cMaxSoilLayerCount = 1000;  // soil layers of one borehole
// The overlays merge points closer than CrossPolygonsEps, so a plate narrower than it would vanish: 1 cm is ten
// times the default and heals a drawing's millimetre gaps, and lies far below the smallest footing (a few
// decimetres).
inline constexpr double cCrossPolygonsEpsLimit = 0.01;  // m

inline bool IsInCoordinateLimit(double Value) { return std::isfinite(Value) && std::fabs(Value) <= cCoordinateLimit; }

inline constexpr TSettingRange SettingRanges[] = {
    {"Mesh", "SideSize", "размер стороны треугольника сетки, м", 0, cRangeHuge, false, false},
    {"Mesh", "ApproxCount", "желаемое число элементов сетки", 1, 2147483647.0, true, false},
    {"Mesh", "SmallPolygonAreaEps", "доля площади малого многоугольника", 0, 1, true, false},
    {"Calc", "NormEps", "точность сходимости итераций", 0, cRangeHuge, false, false},
    {"Calc", "NormEpsForAM", "точность подбора коэффициента релаксации", 0, cRangeHuge, true, false},
    {"Calc", "MaxIterCount", "максимальное число итераций", 0, 2147483647.0, true, false},
    {"Calc", "CrossPolygonsEps", "точность пересечения многоугольников, м", 0, cCrossPolygonsEpsLimit, true, false},
    {"Calc", "RoundValuesDigits", "число знаков округления исходных данных", 0, 15, true, false},
    {"SoilMethod", "MinHc", "минимальная мощность сжимаемой толщи, м", 0, cRangeHuge, true, true},
    {"SoilMethod", "KCoef", "коэффициент K нижней границы сжимаемой толщи", 0, cRangeHuge, false, true},
    {"SoilMethod", "KaddCoef", "коэффициент K для слабого грунта", 0, cRangeHuge, false, true},
    {"SoilMethod", "ECoef", "отношение модуля повторного нагружения к модулю деформации", 0, cRangeHuge, false, true},
    {"SoilMethod", "Dh", "шаг послойного суммирования, м", 0, cRangeHuge, false, true},
    {"SoilMethod", "HighE", "модуль деформации прочного грунта", 0, cRangeHuge, true, true},
    {"SoilMethod", "LowE", "модуль деформации слабого грунта", 0, cRangeHuge, true, true},
};

// What the calculation can be asked to do, and the physical sense of the values it reads. The file may hold
// wider values (a project is opened and mended in the program); the scheme check refuses a calculation beyond
// these, naming the value.
// Iterations: the relaxation of plate and soil converges geometrically within tens of steps; a scheme that has
// not converged in 1000 oscillates or diverges, and more steps only cost time.
inline constexpr int32_t cMaxIterCountLimit = 1000;
// The step of the layerwise summation, m: the summation table of a node walks at most 1000 m in at most
// 100 000 rows, so that a step under 1 cm could not reach the bottom of the walk (and changes the settlement by
// nothing measurable); over 5 m the table describes a compressible thickness of 10-30 m in 2-6 rows and passes
// over whole soil layers.
inline constexpr double cMinDh = 0.01;
inline constexpr double cMaxDh = 5;

inline constexpr TSettingRange CalcSettingRanges[] = {
    {"Calc", "MaxIterCount", "максимальное число итераций", 0, cMaxIterCountLimit, true, false},
    {"SoilMethod", "Dh", "шаг послойного суммирования, м", cMinDh, cMaxDh, true, true},
    // The modulus of reloading is never below the modulus of deformation; measured ratios lie within 2-10
    // (5 where none was measured).
    {"SoilMethod", "ECoef", "отношение модуля повторного нагружения к модулю деформации", 1, 20, true, true},
};

// The range the calculation puts on a value of the file's table: its physical one where it has one.
inline const TSettingRange& CalcSettingRange(const TSettingRange& FileRange) {
  for (const TSettingRange& r : CalcSettingRanges)
    if (std::strcmp(r.Element, FileRange.Element) == 0 && std::strcmp(r.Attribute, FileRange.Attribute) == 0)
      return r;
  return FileRange;
}

// The range of a value, or nullptr when the calculation puts no bound on it.
inline const TSettingRange* FindSettingRange(const char* Element, const char* Attribute) {
  for (const TSettingRange& r : SettingRanges)
    if (std::strcmp(r.Element, Element) == 0 && std::strcmp(r.Attribute, Attribute) == 0) return &r;
  return nullptr;
}

inline bool IsInSettingRange(const TSettingRange& Range, double Value) {
  if (std::isnan(Value)) return Range.IsNaNAllowed;
  if (!std::isfinite(Value)) return false;
  if (Value < Range.Min || Value > Range.Max) return false;
  return Range.IsMinIncluded || Value != Range.Min;
}

// "больше 0", "от 0 до 1", ...: the allowed values in words.
inline std::string SettingRangeText(const TSettingRange& Range) {
  auto number = [](double V) { return fmt::format("{}", V); };
  std::string result;
  if (Range.Max >= cRangeHuge || Range.Max >= 2147483647.0)
    result = (Range.IsMinIncluded ? "не меньше " : "больше ") + number(Range.Min);
  else
    result = (Range.IsMinIncluded ? "от " : "больше ") + number(Range.Min) + (Range.IsMinIncluded ? " до " : " и не больше ") +
             number(Range.Max);
  if (Range.IsNaNAllowed) result += " или не задано";
  return result;
}

}  // namespace core
