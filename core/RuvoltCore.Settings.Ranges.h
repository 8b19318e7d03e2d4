// The ranges that the calculation needs of the numeric settings it reads: tolerances, steps, counts and the
// coefficients of the layerwise summation. The project file's loader refuses a value outside the file's range
// (SettingRanges) and the scheme check one outside the calculation's (CalcSettingRanges, where it is narrower).
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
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

// The tolerance within which the building of plates merges points. A file may hold a larger CrossPolygonsEps
// (the calculation refuses it): the plates it opens keep the shape the largest tolerance gives, so that the
// project opens and the user can put the value right.
inline double PlateBuildingEps(double CrossPolygonsEps) { return std::fmin(CrossPolygonsEps, cCrossPolygonsEpsLimit); }

inline bool IsInCoordinateLimit(double Value) { return std::isfinite(Value) && std::fabs(Value) <= cCoordinateLimit; }

inline constexpr TSettingRange SettingRanges[] = {
    {"Mesh", "SideSize", "размер стороны треугольника сетки, м", 0, cRangeHuge, false, false},
    {"Mesh", "ApproxCount", "желаемое число элементов сетки", 1, 2147483647.0, true, false},
    {"Mesh", "SmallPolygonAreaEps", "доля площади малого многоугольника", 0, 1, true, false},
    {"Calc", "NormEps", "точность сходимости итераций", 0, cRangeHuge, false, false},
    {"Calc", "NormEpsForAM", "точность подбора коэффициента релаксации", 0, cRangeHuge, true, false},
    {"Calc", "MaxIterCount", "максимальное число итераций", 0, 2147483647.0, true, false},
    {"Calc", "CrossPolygonsEps", "точность пересечения многоугольников, м", 0, cRangeHuge, true, false},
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
// The settlement grows with a coarser step, as the table passes over the bends of the stress curve and over
// layer boundaries: against the default 0.2 m the mean settlements of the examples grow by 1-3 % at 0.5 m, 3-5 %
// at 1 m, 4-26 % at 2 m and 43-73 % at 5 m. A step up to 0.5 m keeps that well within the accuracy of the soil
// data.
// The method itself bounds the step by 0.4·b of the foundation (checked per plate); beyond 0.5 m the check warns
// with the figures above, and beyond 2 m no foundation is wide enough for it to be of use.
inline constexpr double cMinDh = 0.01;
inline constexpr double cAccurateDh = 0.5;
inline constexpr double cMaxDh = 2;
inline constexpr double cMaxDhOfWidth = 0.4;
// The minimum compressible thickness, m: the method's own rule gives 0.5·b up to 10 m; a typed one stays within
// the depth a survey explores under a foundation (checked against the boreholes), and below half a metre the
// thickness is thinner than a few summation steps: 0 left every node without a settlement, and 0.001-0.1 m on
// the rigid example never converged.
inline constexpr double cMinMinHc = 0.5;
inline constexpr double cMaxMinHc = 50;
// SetDefault writes HighE 100 and LowE 5, figures of no modulus in Pa (the scale of the soils' moduli and of the
// bounds the method writes back, 1e8 and 7e6): like NaN they stand for the method's own bounds, so that every
// project with default settings keeps them.
inline constexpr double cHighEDefaultMark = 100;
inline constexpr double cLowEDefaultMark = 5;
// The method's own bounds, Pa: a soil from 100 MPa ends the compressible thickness, one below 7 MPa is weak.
inline constexpr double cMethodHighE = 1e8;
inline constexpr double cMethodLowE = 7e6;
// The modulus bound a settings value gives, or NaN for none (NaN or the default mark).
inline double GivenModulusBound(double Value, double DefaultMark) {
  return Value == DefaultMark ? std::numeric_limits<double>::quiet_NaN() : Value;
}

inline constexpr TSettingRange CalcSettingRanges[] = {
    {"Calc", "CrossPolygonsEps", "точность пересечения многоугольников, м", 0, cCrossPolygonsEpsLimit, true, false},
    {"Calc", "MaxIterCount", "максимальное число итераций", 0, cMaxIterCountLimit, true, false},
    {"SoilMethod", "Dh", "шаг послойного суммирования, м", cMinDh, cMaxDh, true, true},
    // The modulus of reloading is never below the modulus of deformation; measured ratios lie within 2-10
    // (5 where none was measured).
    {"SoilMethod", "ECoef", "отношение модуля повторного нагружения к модулю деформации", 1, 20, true, true},
    {"SoilMethod", "MinHc", "минимальная мощность сжимаемой толщи, м", cMinMinHc, cMaxMinHc, true, true},
    // The ratio of additional to natural stress at the foot of the compressible thickness: the codes take 0.5
    // (0.2 in weak soil, where the thickness goes deeper); below 0.1 the foot sinks past any survey, above 1 the
    // thickness ends where the load still presses harder than the soil's own weight.
    {"SoilMethod", "KCoef", "коэффициент K нижней границы сжимаемой толщи", 0.1, 1, true, true},
    {"SoilMethod", "KaddCoef", "коэффициент K для слабого грунта", 0.05, 1, true, true},
    // Moduli in Pa: a weak soil is one of a few MPa (7 MPa by the code), a strong one from tens of MPa to rock.
    {"SoilMethod", "HighE", "модуль деформации прочного грунта, Па", 1e7, 1e11, true, true},
    {"SoilMethod", "LowE", "модуль деформации слабого грунта, Па", 1e6, 5e7, true, true},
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
  auto number = [](double V) { return fmt::format("{:g}", V); };
  std::string result;
  if (Range.Max >= cRangeHuge || Range.Max == 2147483647.0)
    result = (Range.IsMinIncluded ? "не меньше " : "больше ") + number(Range.Min);
  else
    result = (Range.IsMinIncluded ? "от " : "больше ") + number(Range.Min) + (Range.IsMinIncluded ? " до " : " и не больше ") +
             number(Range.Max);
  if (Range.IsNaNAllowed) result += " или не задано";
  return result;
}

}  // namespace core
