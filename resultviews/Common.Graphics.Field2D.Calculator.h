// The field calculator: derives the colour bands of a field from its value range, the number of bands and
// the user's bounds, and colours the field per whole triangle, per corner, or cut into bands with isolines;
// pile fields are coloured pile by pile. It keeps no state between calls.
#pragma once

#include <cstdint>
#include <vector>

#include "Common.Graphics.Field2D.Calculator.Isolines.h"
#include "Common.Graphics.Field2D.ColorData.h"
#include "Common.Graphics.Field2D.External.h"

namespace resultviews {

class TField2DCalculator : public common::TInterfacedObject, public virtual common::IField2DCalculator {
 public:
  TField2DCalculator(const common::IPtr<common::IField2DSettings>& ASettings,
                     const common::IPtr<common::IField2DColorScheme>& AColorScheme);
  RV_INTERFACES(TInterfacedObject, common::IField2DCalculator)

  // The most bands the main window offers; a larger RangeCount counts as this.
  static constexpr int32_t MaxRangeCount = 48;
  // The most decimals added to a kind's own rounding so that the bands of a narrow range stay apart.
  static constexpr int32_t MaxExtraDigits = 6;
  // The colour of both ends of every isoline segment: black with alpha 210.
  static constexpr uint32_t IsolineColor = 0xD2000000u;

  common::IPtr<common::IField2DSettings> GetSettings() override { return FSettings; }
  common::IPtr<common::IField2DColorScheme> GetColorScheme() override { return FColorScheme; }
  void Calc(const common::IPtr<common::IField2DData>& Source,
            const common::IPtr<common::IOneField2DSettings>& FieldSettings,
            common::IPtr<common::IField2DColorData>& Output,
            common::IPtr<common::IField2DColorRangeList>& ColorRanges) override;
  void CalcPile(const common::IPtr<common::IPileField2DData>& Source,
                const common::IPtr<common::IOneField2DSettings>& FieldSettings,
                common::IPtr<common::IPileField2DColorData>& Output,
                common::IPtr<common::IField2DColorRangeList>& ColorRanges) override;

  // x rounded to d decimals half away from zero (d taken as a signed 8-bit number).
  static double RoundByDigits(double x, int32_t d);
  // x to d decimals, down (IsUp false) or up to the next step; a value on a step stays.
  static double RoundOutward(double x, int32_t d, bool IsUp);
  // The smallest and largest displayed value; both NaN when no value is a number. An infinite displayed
  // value counts as missing.
  static void GetValueRange(common::IField2DData* Source, double& DataMin, double& DataMax);
  static void GetPileValueRange(common::IPileField2DData* Source, double& DataMin, double& DataMax);
  // The fewest decimals (up to MaxExtraDigits) to add to the kind's own rounding (DigitCount and AddDigits)
  // so that neighbouring values that differ stay different when rounded: the legend writes its band limits so.
  static int32_t ExtraDigitsToSeparate(const std::vector<double>& Values, common::TDigitCountFunc DigitCount,
                                       void* DigitCountParam, int64_t AddDigits);
  // The bands of a field whose displayed values run from DataMin to DataMax.
  common::IPtr<common::IField2DColorRangeList> CreateColorRanges(common::IOneField2DSettings* FieldSettings,
                                                                 double DataMin, double DataMax);
  static int32_t GetRangeIndexOfValue(const common::IPtr<common::IField2DColorRangeList>& Ranges,
                                      bool IsFromStart, double Value);
  static uint32_t GetColorOfValue(const common::IPtr<common::IField2DColorRangeList>& Ranges, double Value);

 private:
  std::vector<TColorBand> CreateColorBands(common::IOneField2DSettings* FieldSettings, double DataMin,
                                           double DataMax);
  void CalcWholeTriangle(common::IField2DData* Source, const std::vector<TColorBand>& Bands,
                         TField2DColorData* Output);
  void CalcTriangle(common::IField2DData* Source, const std::vector<TColorBand>& Bands, TField2DColorData* Output);
  void CalcIsolines(common::IField2DData* Source, const std::vector<TColorBand>& Bands, TField2DColorData* Output);

  common::IPtr<common::IField2DSettings> FSettings;
  common::IPtr<common::IField2DColorScheme> FColorScheme;
  TField2DCalculatorIsolines FCalculatorIsolines;
};

}  // namespace resultviews
