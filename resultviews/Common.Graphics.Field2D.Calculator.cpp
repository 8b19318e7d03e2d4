/*
 * Turns the values of a triangle field or a set of piles into colours, together with the list of
 * colour bands that serves as their legend. Calc and CalcPile first find the range of the
 * displayed values, then build the bands from it and the user's bounds, and finally colour the
 * data by those bands. Triangles are coloured in one of three ways: one colour for the whole, one
 * per corner, or cut along the band limits. Stored values are multiplied by the source's unit
 * coefficient before use, and a result that is not finite counts as missing.
 */
#include "Common.Graphics.Field2D.Calculator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Common.Graphics.Field2D.ColorData.h"
#include "Common.Graphics.Field2D.ColorRange.h"
#include "Common.Helper.Float.h"
#include "Unit_CommonExceptions.h"

namespace resultviews {

using common::ECEInvalidValue;
using common::IPtr;
using common::TFloatHelper;
using common::TLPoint;

namespace {

// Marks a missing value, and also a range into which no number has gone yet.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The displayed value of a stored one; an overflowed (infinite) value is missing, like NaN.
double displayed(double MUCoef, double Value) {
  const double v = MUCoef * Value;
  return std::isfinite(v) ? v : NaN;
}

// The first number replaces both NaN bounds; if no number ever comes, both stay NaN.
void widenRange(double Value, double& DataMin, double& DataMax) {
  if (std::isnan(Value)) return;
  if (std::isnan(DataMin) || Value < DataMin) DataMin = Value;
  if (std::isnan(DataMax) || Value > DataMax) DataMax = Value;
}

// The pointer returned is borrowed and valid only while the caller's reference lives.
common::IOneField2DSettings* requireFieldSettings(const IPtr<common::IOneField2DSettings>& FieldSettings) {
  if (!FieldSettings) throw common::ECEUnassignedInterface("IOneField2DSettings");
  return FieldSettings.get();
}

IPtr<common::IField2DColorRangeList> toRangeList(const std::vector<TColorBand>& Bands) {
  auto list = common::Make<TField2DColorRangeList>();
  for (const TColorBand& band : Bands) list->AddNew(band.Value1, band.Value2, band.Color);
  return list;
}

// Searching from the start gives a value on a shared limit the colour of the lower band, and a NaN
// that of the first band. The check on -1 must come before the index is used.
uint32_t colorOfValue(const std::vector<TColorBand>& Bands, double Value) {
  const int32_t index = GetRangeIndexOfValue(Bands, true, Value);
  if (index == -1) throw ECEInvalidValue("TField2DCalculator.GetColorOfValue: Value");
  return Bands[size_t(index)].Color;
}


}  // namespace

// Both objects are required here, since the other methods use them without a check.
TField2DCalculator::TField2DCalculator(const IPtr<common::IField2DSettings>& ASettings,
                                       const IPtr<common::IField2DColorScheme>& AColorScheme)
    : FSettings(ASettings), FColorScheme(AColorScheme) {
  if (!FSettings) throw common::ECEUnassignedInterface("IField2DSettings");
  if (!FColorScheme) throw common::ECEUnassignedInterface("IField2DColorScheme");
}

// Only the low byte of d counts, read as signed: 1 rounds to tenths, while 0xFF means -1 and
// rounds to tens. Halves go away from zero, so 1.25 with one digit becomes 1.3.
double TField2DCalculator::RoundByDigits(double x, int32_t d) {
  const int8_t digits = int8_t(uint8_t(uint32_t(d) & 0xFFu));
  const double f = std::pow(10.0, -double(digits));
  const double scaled = x >= 0 ? x / f + 0.5 : x / f - 0.5;
  // A value too large to scale has no decimals left to round.
  if (std::isfinite(x) && !std::isfinite(scaled)) return x;
  return std::trunc(scaled) * f;
}

// Moves x to the next step below or above: with one digit, -0.02 goes down to -0.1 and 0.21 goes
// up to 0.3. Infinite and NaN input comes back unchanged.
double TField2DCalculator::RoundOutward(double x, int32_t d, bool IsUp) {
  const int8_t digits = int8_t(uint8_t(uint32_t(d) & 0xFFu));
  const double f = std::pow(10.0, -double(digits));
  const double scaled = x / f;
  if (!std::isfinite(scaled)) return x;
  // A value that already lies on a step (within the error of the division) stays there.
  const double nearest = std::round(scaled);
  // In doubles 0.3 / 0.1 is slightly less than 3, and without this test rounding down would turn
  // 0.3 into 0.2.
  if (std::fabs(scaled - nearest) <= 1e-9 * std::max(1.0, std::fabs(scaled))) return nearest * f;
  return (IsUp ? std::ceil(scaled) : std::floor(scaled)) * f;
}

// Looks at each corner value by itself, so a triangle that is later dropped for one missing corner
// still widens the range with its other two.
void TField2DCalculator::GetValueRange(common::IField2DData* Source, double& DataMin, double& DataMax) {
  DataMin = NaN;
  DataMax = NaN;
  // Counted in 64 bits, since three times a large triangle count may not fit into 32.
  const int64_t count = 3 * int64_t(Source->GetTriangleCount());
  const double* values = Source->GetValueArray();
  const double muCoef = Source->GetMUCoef();
  for (int64_t i = 0; i < count; ++i) widenRange(displayed(muCoef, values[i]), DataMin, DataMax);
}

void TField2DCalculator::GetPileValueRange(common::IPileField2DData* Source, double& DataMin, double& DataMax) {
  DataMin = NaN;
  DataMax = NaN;
  const int32_t count = Source->GetPileCount();
  const double* values = Source->GetValueArray();
  const double muCoef = Source->GetMUCoef();
  for (int32_t i = 0; i < count; ++i) widenRange(displayed(muCoef, values[i]), DataMin, DataMax);
}

// Builds ascending bands in four steps: choose the bounds, round them, divide the span evenly, and
// add bands for data outside. Data from 0.3 to 9.6 with whole digits and five ranges gives the
// ends 0 and 10 and the limits 0, 2, 4, 6, 8, 10.
std::vector<TColorBand> TField2DCalculator::CreateColorBands(common::IOneField2DSettings* FieldSettings,
                                                             double DataMin, double DataMax) {
  const int32_t rangeCount = FSettings->GetRangeCount();
  // Fewer than two ranges mean a single band; a larger count is capped at MaxRangeCount.
  const int32_t n = rangeCount >= 2 ? std::min(rangeCount, MaxRangeCount) : 1;

  double lo = DataMin, hi = DataMax;
  bool isLoData = true, isHiData = true;  // the bound is the data's own extreme, not one the user typed
  if (FieldSettings->GetIsUseMinimum() && !std::isnan(FieldSettings->GetUsedMinimum())) {
    lo = FieldSettings->GetUsedMinimum();
    isLoData = false;
  }
  if (FieldSettings->GetIsUseMaximum() && !std::isnan(FieldSettings->GetUsedMaximum())) {
    hi = FieldSettings->GetUsedMaximum();
    isHiData = false;
  }
  // A typed minimum of 8 over data that ends at 5 gives the bounds 5 and 8. The flags are swapped
  // too, so that each bound keeps its own way of rounding.
  if (lo > hi) {
    std::swap(lo, hi);
    std::swap(isLoData, isHiData);
  }

  std::vector<TColorBand> bands;
  // A constant field or equal typed bounds need just one band. Data outside it gets the same
  // colour, because the lookup falls back to the first or last band.
  if (TFloatHelper::SameValue(lo, hi)) {
    bands.push_back({lo, hi, FColorScheme->ColorByValue(0)});
    return bands;
  }

  const common::TDigitCountFunc digitCount = FieldSettings->GetDigitCountFunc();
  void* const digitParam = FieldSettings->GetDigitCountParam();
  const int64_t addDigits = FieldSettings->GetAddDigitCount();
  // Serves only when the difference of the rounded ends is not finite.
  const double step = (hi - lo) / n;
  // The kind's own rounding first; a range so narrow that it merges limits (0.62 to 0.70 cm in tenths gives
  // two bands of twelve) gets as many more decimals as its bands need to stay apart.
  double rLo = lo, rHi = hi, rMin = DataMin, rMax = DataMax;
  std::vector<double> limits;
  for (int32_t extra = 0; extra <= MaxExtraDigits; ++extra) {
    auto digits = [&](double x) {
      // The mask matches the byte that the rounding methods read, so a negative sum survives: -1
      // becomes 0xFF and is read back as -1. Without a callback, its part is 0.
      return int32_t((addDigits + extra + (digitCount ? int64_t(digitCount(x, digitParam)) : 0)) & 0xFF);
    };
    auto r = [&](double x) { return RoundByDigits(x, digits(x)); };
    // The data's own extremes are rounded outward, so that the legend covers the smallest and the largest
    // value of the field (a small uplift below zero, a maximum above the last rounded limit); a bound the user
    // typed is rounded as it is.
    auto outward = [&](double x, bool IsUp) { return RoundOutward(x, digits(x), IsUp); };
    rLo = isLoData ? outward(lo, false) : r(lo);
    rHi = isHiData ? outward(hi, true) : r(hi);
    // The inner limits divide the legend's own ends evenly: an end pushed out to cover the data (-0.1 for an
    // uplift of -0.02) would otherwise make its band wider than the others.
    const double evenStep = std::isfinite(rHi - rLo) ? (rHi - rLo) / n : step;
    const double evenLo = std::isfinite(rHi - rLo) ? rLo : lo;
    limits.clear();
    limits.reserve(size_t(n) + 2);
    for (int32_t i = 0; i <= n; ++i) {
      // The two ends are taken as they are and not computed from the step, so accumulated error
      // cannot shift them.
      const double limit = i == 0 ? rLo : i == n ? rHi : r(evenLo + i * evenStep);
      // A limit that rounds to the one before it is dropped, which leaves fewer than n + 1 limits
      // and makes the loop try another decimal.
      if (limits.empty() || !TFloatHelper::SameValue(limit, limits.back())) limits.push_back(limit);
    }
    // Rounded again on each pass with the same extra decimals as the limits, because they are
    // compared with rLo and rHi below.
    rMin = std::isnan(DataMin) ? DataMin : outward(DataMin, false);
    rMax = std::isnan(DataMax) ? DataMax : outward(DataMax, true);
    // Stops at the first precision that keeps every limit apart. If none does, the limits of the
    // last pass stay and there are fewer bands than asked for.
    if (limits.size() == size_t(n) + 1) break;
  }
  if (limits.size() == 1) limits.push_back(limits.front());

  if (TFloatHelper::SameValue(rLo, rHi)) {
    bands.push_back({rLo, rHi, FColorScheme->ColorByValue(0)});
    return bands;
  }

  const size_t k = limits.size();
  for (size_t i = 0; i + 1 < k; ++i) {
    // Spreads the colour positions from 0 for the first band to 1 for the last: six limits make
    // five bands at 0, 0.25, 0.5, 0.75 and 1. Two limits make one band at 0, and the division by
    // zero is avoided.
    const double position = k >= 3 ? double(i) / double(k - 2) : 0.0;
    bands.push_back({limits[i], limits[i + 1], FColorScheme->ColorByValue(position)});
  }
  // Data beyond the user's bounds gets the extreme colours.
  if (rMin < rLo) bands.insert(bands.begin(), {rMin, rLo, bands.front().Color});
  // With typed bounds 2 and 8 and data from 1 to 9 in whole digits, a band 1–2 goes in front and
  // 8–9 at the end, so there can be two bands more than configured. A NaN extreme fails the
  // comparison and adds none.
  if (rMax > rHi) bands.push_back({rHi, rMax, bands.back().Color});
  return bands;
}

int32_t TField2DCalculator::ExtraDigitsToSeparate(const std::vector<double>& Values, common::TDigitCountFunc DigitCount,
                                                  void* DigitCountParam, int64_t AddDigits) {
  auto rounded = [&](double x, int32_t Extra) {
    const int64_t digits = AddDigits + Extra + (DigitCount ? int64_t(DigitCount(x, DigitCountParam)) : 0);
    return RoundByDigits(x, int32_t(digits & 0xFF));
  };
  for (int32_t extra = 0; extra < MaxExtraDigits; ++extra) {
    bool apart = true;
    for (size_t i = 0; apart && i + 1 < Values.size(); ++i)
      apart = TFloatHelper::SameValue(Values[i], Values[i + 1]) ||
              !TFloatHelper::SameValue(rounded(Values[i], extra), rounded(Values[i + 1], extra));
    if (apart) return extra;
  }
  return MaxExtraDigits;
}

IPtr<common::IField2DColorRangeList> TField2DCalculator::CreateColorRanges(common::IOneField2DSettings* FieldSettings,
                                                                           double DataMin, double DataMax) {
  if (!FieldSettings) throw common::ECEUnassignedInterface("IOneField2DSettings");
  return toRangeList(CreateColorBands(FieldSettings, DataMin, DataMax));
}

// Copies the whole list on each call, so a loop over many values should load the bands once, as
// Calc does. A nil or empty list raises in the lookup.
int32_t TField2DCalculator::GetRangeIndexOfValue(const IPtr<common::IField2DColorRangeList>& Ranges,
                                                 bool IsFromStart, double Value) {
  std::vector<TColorBand> bands;
  LoadColorBands(Ranges.get(), bands);
  // The namespace is needed, as the plain name would find this member and not the free function.
  return resultviews::GetRangeIndexOfValue(bands, IsFromStart, Value);
}

uint32_t TField2DCalculator::GetColorOfValue(const IPtr<common::IField2DColorRangeList>& Ranges, double Value) {
  std::vector<TColorBand> bands;
  LoadColorBands(Ranges.get(), bands);
  return colorOfValue(bands, Value);
}

// Both outputs are reset first and set only at the very end, so after an exception or an empty
// source the caller holds two nulls. FieldSettings is checked only once there is data to colour.
void TField2DCalculator::Calc(const IPtr<common::IField2DData>& Source,
                              const IPtr<common::IOneField2DSettings>& FieldSettings,
                              IPtr<common::IField2DColorData>& Output,
                              IPtr<common::IField2DColorRangeList>& ColorRanges) {
  Output.reset();
  ColorRanges.reset();
  if (!Source || Source->GetTriangleCount() <= 0) return;
  double dataMin, dataMax;
  GetValueRange(Source.get(), dataMin, dataMax);
  const std::vector<TColorBand> bands = CreateColorBands(requireFieldSettings(FieldSettings), dataMin, dataMax);
  IPtr<common::IField2DColorRangeList> ranges = toRangeList(bands);

  // Starts without arrays and is kept as the concrete class, because the method chosen below fills
  // it through TakeData.
  IPtr<TField2DColorData> output = common::Make<TField2DColorData>(Source->GetTitle(), Source->GetMesureUnit(),
                                                                   nullptr, nullptr, 0, nullptr, nullptr, 0);
  switch (FSettings->GetCalculationType()) {
    case common::f2dctWholeTriangle:
      CalcWholeTriangle(Source.get(), bands, output.get());
      break;
    case common::f2dctTriangle:
      CalcTriangle(Source.get(), bands, output.get());
      break;
    case common::f2dctIsolines:
      CalcIsolines(Source.get(), bands, output.get());
      break;
    default:
      throw ECEInvalidValue("TField2DCalculator.Calc: FCalculationType");
  }
  Output = std::move(output);
  ColorRanges = std::move(ranges);
}

namespace {

// Visits the triangles whose three displayed values are numbers, in source order.
template <class Visit>
void forEachKeptTriangle(common::IField2DData* Source, Visit visit) {
  const int32_t count = Source->GetTriangleCount();
  const TLPoint* points = Source->GetPointArray();
  const double* values = Source->GetValueArray();
  const double muCoef = Source->GetMUCoef();
  for (int32_t k = 0; k < count; ++k) {
    const size_t i = 3 * size_t(k);
    const double v1 = displayed(muCoef, values[i]), v2 = displayed(muCoef, values[i + 1]),
                 v3 = displayed(muCoef, values[i + 2]);
    // One missing corner drops the whole triangle. CalcIsolines runs this loop twice and relies on
    // both passes visiting the same triangles.
    if (std::isnan(v1) || std::isnan(v2) || std::isnan(v3)) continue;
    visit(points + i, v1, v2, v3);
  }
}

}  // namespace

// Colours by the mean of the corners: values 1, 2 and 6 give all three points the colour of 3.
void TField2DCalculator::CalcWholeTriangle(common::IField2DData* Source, const std::vector<TColorBand>& Bands,
                                           TField2DColorData* Output) {
  std::vector<TLPoint> points;
  std::vector<uint32_t> colors;
  points.reserve(3 * size_t(Source->GetTriangleCount()));
  colors.reserve(points.capacity());
  forEachKeptTriangle(Source, [&](const TLPoint* p, double v1, double v2, double v3) {
    const uint32_t color = colorOfValue(Bands, (v1 + v2 + v3) / 3);
    points.insert(points.end(), p, p + 3);
    colors.insert(colors.end(), 3, color);
  });
  Output->TakeData(std::move(points), std::move(colors), {}, {});
}

// Each corner gets the colour of its own value; no limit inside the triangle is computed.
void TField2DCalculator::CalcTriangle(common::IField2DData* Source, const std::vector<TColorBand>& Bands,
                                      TField2DColorData* Output) {
  std::vector<TLPoint> points;
  std::vector<uint32_t> colors;
  points.reserve(3 * size_t(Source->GetTriangleCount()));
  colors.reserve(points.capacity());
  forEachKeptTriangle(Source, [&](const TLPoint* p, double v1, double v2, double v3) {
    points.insert(points.end(), p, p + 3);
    colors.push_back(colorOfValue(Bands, v1));
    colors.push_back(colorOfValue(Bands, v2));
    colors.push_back(colorOfValue(Bands, v3));
  });
  Output->TakeData(std::move(points), std::move(colors), {}, {});
}

void TField2DCalculator::CalcIsolines(common::IField2DData* Source, const std::vector<TColorBand>& Bands,
                                      TField2DColorData* Output) {
  // The output is sized once from the number of limits crossing each triangle, so that it is neither grown
  // by copying nor copied into the colour data.
  size_t pieceCount = 0, lineCount = 0;
  forEachKeptTriangle(Source, [&](const TLPoint*, double v1, double v2, double v3) {
    const size_t levels = size_t(TField2DCalculatorIsolines::GetLevelCount(Bands, v1, v2, v3));
    // The most pieces a triangle can give: two levels make up to 5 triangles and 2 segments, so 15
    // points and 4 line points are reserved.
    pieceCount += 1 + 2 * levels;
    lineCount += levels;
  });
  std::vector<TLPoint> points, linePoints;
  std::vector<uint32_t> colors;
  points.reserve(3 * pieceCount);
  colors.reserve(3 * pieceCount);
  linePoints.reserve(2 * lineCount);
  forEachKeptTriangle(Source, [&](const TLPoint* p, double v1, double v2, double v3) {
    // The member calculator keeps its ring buffer from one triangle to the next, which saves an
    // allocation per triangle.
    FCalculatorIsolines.AppendIsolinesInTriangleAsPoints(Bands, p[0], p[1], p[2], v1, v2, v3, points, colors,
                                                         linePoints);
  });
  // One colour per line point, made after the cut because only then is the real number of points
  // known.
  std::vector<uint32_t> lineColors(linePoints.size(), IsolineColor);
  Output->TakeData(std::move(points), std::move(colors), std::move(linePoints), std::move(lineColors));
}

// Follows the same contract as Calc: null outputs for an empty source or after an exception, and
// both set together at the end.
void TField2DCalculator::CalcPile(const IPtr<common::IPileField2DData>& Source,
                                  const IPtr<common::IOneField2DSettings>& FieldSettings,
                                  IPtr<common::IPileField2DColorData>& Output,
                                  IPtr<common::IField2DColorRangeList>& ColorRanges) {
  Output.reset();
  ColorRanges.reset();
  if (!Source || Source->GetPileCount() <= 0) return;
  double dataMin, dataMax;
  GetPileValueRange(Source.get(), dataMin, dataMax);
  const std::vector<TColorBand> bands = CreateColorBands(requireFieldSettings(FieldSettings), dataMin, dataMax);
  IPtr<common::IField2DColorRangeList> ranges = toRangeList(bands);

  const int32_t count = Source->GetPileCount();
  const double* values = Source->GetValueArray();
  const double muCoef = Source->GetMUCoef();
  std::vector<uint32_t> colors(static_cast<size_t>(count));
  // A pile without a number gets the colour of the first band.
  for (int32_t i = 0; i < count; ++i) colors[size_t(i)] = colorOfValue(bands, displayed(muCoef, values[i]));
  IPtr<common::IPileField2DColorData> output =
      common::Make<TPileField2DColorData>(Source->GetTitle(), Source->GetMesureUnit(), nullptr, nullptr, nullptr, 0);
  // The colour array is local to this call, unlike the vectors handed over through TakeData, so
  // the output must not merely keep the pointer.
  output->SetData(Source->GetPointArray(), Source->GetDiameterArray(), colors.data(), count);
  Output = std::move(output);
  ColorRanges = std::move(ranges);
}

}  // namespace resultviews
