// A colour scheme of colour stops with weights: the 0..1 axis is cut into segments, each running from one
// stop's colour to the next one's, every byte interpolated on its own.
#pragma once

#include <vector>

#include "Common.Graphics.Field2D.ColorScheme.h"

namespace resultviews {

// One segment of a scheme: ABGR colours at its two ends and its extent on the 0..1 axis.
struct TCSColorRec {
  uint32_t Color1 = 0;
  uint32_t Color2 = 0;
  double Value1 = 0;
  double Value2 = 0;

  static TCSColorRec Make(uint32_t Color1, uint32_t Color2, double Value1, double Value2) {
    return {Color1, Color2, Value1, Value2};
  }
};

class TField2DColorScheme_Colored : public TField2DColorScheme, public virtual common::IField2DColorScheme_Colored {
 public:
  TField2DColorScheme_Colored() = default;
  RV_INTERFACES(TField2DColorScheme, common::IField2DColorScheme_Colored)

  uint32_t ColorByValue(double Value) override;
  void SetColorData_ARGB(common::PARGBColor Colors, const double* Weights, int32_t Count) override;
  void SetColorData_ABGR(common::PABGRColor Colors, const double* Weights, int32_t Count) override;

  const std::vector<TCSColorRec>& GetRecs() const { return FRecs; }

  // ARGB to ABGR: the lowest and the third byte exchange; alpha and green stay.
  static uint32_t ARGBToABGR(uint32_t Color);
  // Each byte of the result is Trunc(c1 + (c2 − c1) × t), computed in floating point.
  static uint32_t InterpolateColor(uint32_t Color1, uint32_t Color2, double t);

 private:
  const TCSColorRec& GetRecByValue(double Value) const;

  std::vector<TCSColorRec> FRecs;
};

// The result views' scheme: blue, cyan, yellow, red with weights 1.
common::IPtr<common::IField2DColorScheme_Colored> CreateResultViewsColorScheme();

}  // namespace resultviews
