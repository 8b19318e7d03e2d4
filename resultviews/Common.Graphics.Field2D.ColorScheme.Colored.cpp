/*
 * Maps a position on the 0..1 axis to an ABGR colour by linear interpolation between colour stops.
 * The stops are first turned into a run of adjoining segments in FRecs; ARGB input is converted
 * and passed on to the ABGR path. A lookup then limits the position to the axis, finds its segment
 * and blends the two end colours. Colour data must be set before the first lookup, which throws on
 * an empty scheme.
 */
#include "Common.Graphics.Field2D.ColorScheme.Colored.h"

#include <cmath>

#include "Common.Helper.Float.h"
#include "ResultViews.Helpers.h"
#include "Unit_CommonExceptions.h"

namespace resultviews {

using common::ECEInvalidValue;
using common::TFloatHelper;

uint32_t TField2DColorScheme_Colored::ARGBToABGR(uint32_t Color) {
  return (Color & 0xFF00FF00u) | ((Color & 0x00FF0000u) >> 16) | ((Color & 0x000000FFu) << 16);
}

uint32_t TField2DColorScheme_Colored::InterpolateColor(uint32_t Color1, uint32_t Color2, double t) {
  uint32_t result = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const double c1 = double((Color1 >> shift) & 0xFFu), c2 = double((Color2 >> shift) & 0xFFu);
    // Truncates instead of rounding: from 0 to 255 at t = 0.5 gives 127.5 and so 127. The negated
    // test below also sends NaN to 0.
    double c = std::trunc(c1 + (c2 - c1) * t);
    // t may stray past 0 or 1 by the comparison tolerance; a byte stays a byte.
    if (!(c >= 0)) c = 0;
    if (c > 255) c = 255;
    result |= uint32_t(c) << shift;
  }
  return result;
}

void TField2DColorScheme_Colored::SetColorData_ARGB(common::PARGBColor Colors, const double* Weights,
                                                    int32_t Count) {
  const size_t count = detail::entryCount(Count, 1);
  detail::checkSource(Colors, count);
  std::vector<uint32_t> converted(count);
  for (size_t i = 0; i < count; ++i) converted[i] = ARGBToABGR(Colors[i]);
  SetColorData_ABGR(detail::firstOf(converted), Weights, Count);
}

void TField2DColorScheme_Colored::SetColorData_ABGR(common::PABGRColor Colors, const double* Weights,
                                                    int32_t Count) {
  const size_t count = detail::entryCount(Count, 1);
  detail::checkSource(Colors, count);
  std::vector<TCSColorRec> recs;
  if (count == 1) {
    recs.push_back(TCSColorRec::Make(Colors[0], Colors[0], 0, 1));
  } else if (count >= 2) {
    detail::checkSource(Weights, count);
    double sum = 0;
    // Inner weights count twice, as they belong to two segments. Weights 1, 1, 2 give sum = 2 + 3
    // = 5 and the segments 0..0.4 and 0.4..1.
    for (size_t i = 0; i + 1 < count; ++i) sum += Weights[i] + Weights[i + 1];
    double v = 0;
    for (size_t i = 0; i + 1 < count; ++i) {
      const double width = (Weights[i] + Weights[i + 1]) / sum;
      recs.push_back(TCSColorRec::Make(Colors[i], Colors[i + 1], v, v + width));
      v += width;
    }
  }
  // Replaced last, so an exception further up keeps the former segments.
  FRecs = std::move(recs);
}

// The first match in list order wins. The reference points into FRecs, so it must not be kept
// across a SetColorData call.
const TCSColorRec& TField2DColorScheme_Colored::GetRecByValue(double Value) const {
  for (const TCSColorRec& rec : FRecs)
    if (TFloatHelper::SmartInRange(Value, rec.Value1, rec.Value2, true, 0)) return rec;
  throw ECEInvalidValue("TField2DColorScheme_Colored.GetRecByValue: FRecs, Value");
}

// With the result views' scheme, 0.5 falls in the middle segment, cyan to yellow, at t = 0.5 and
// gives ABGR 007FFF7F.
uint32_t TField2DColorScheme_Colored::ColorByValue(double Value) {
  if (FRecs.empty()) throw ECEInvalidValue("TField2DColorScheme_Colored.ColorByValue: Length(FRecs)");
  if (Value < 0 && !TFloatHelper::SameValue(Value, 0.0)) Value = 0;
  if (Value > 1 && !TFloatHelper::SameValue(Value, 1.0)) Value = 1;
  const TCSColorRec& rec = GetRecByValue(Value);
  // A segment of no width (two zero weights side by side) has its first colour.
  const double t = rec.Value2 == rec.Value1 ? 0.0 : (Value - rec.Value1) / (rec.Value2 - rec.Value1);
  return InterpolateColor(rec.Color1, rec.Color2, t);
}

common::IPtr<common::IField2DColorScheme_Colored> CreateResultViewsColorScheme() {
  static constexpr uint32_t colors[4] = {0x000000FFu, 0x0000FFFFu, 0x00FFFF00u, 0x00FF0000u};  // ARGB
  static constexpr double weights[4] = {1, 1, 1, 1};
  auto scheme = common::Make<TField2DColorScheme_Colored>();
  scheme->SetColorData_ARGB(colors, weights, 4);
  return scheme;
}

}  // namespace resultviews
