// The epure painter of a canvas painter and its settings.
#pragma once

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "Common.Interfaces.h"
#include "Plotvane.Epures.Calculated.h"
#include "Plotvane.Epures.Types.h"

namespace painters {

// Legend at the bottom and shown, ratios 1, no zero forced into the ranges, nothing kept free at the right.
class TEpurePainterSettings : public common::TInterfacedObject, public virtual IEpurePainterSettings {
 public:
  RV_INTERFACES(TInterfacedObject, IEpurePainterSettings)

  common::TElementPosition GetLegendPosition() override { return FLegendPosition; }
  void SetLegendPosition(common::TElementPosition Value) override { FLegendPosition = Value; }
  bool GetIsShowLegend() override { return FIsShowLegend; }
  void SetIsShowLegend(bool Value) override { FIsShowLegend = Value; }
  double GetX1Ratio() override { return FX1Ratio; }
  void SetX1Ratio(double Value) override { FX1Ratio = Value; }
  double GetY1Ratio() override { return FY1Ratio; }
  void SetY1Ratio(double Value) override { FY1Ratio = Value; }
  double GetX2Ratio() override { return FX2Ratio; }
  void SetX2Ratio(double Value) override { FX2Ratio = Value; }
  double GetY2Ratio() override { return FY2Ratio; }
  void SetY2Ratio(double Value) override { FY2Ratio = Value; }
  bool GetIsIncludeXZero() override { return FIsIncludeXZero; }
  void SetIsIncludeXZero(bool Value) override { FIsIncludeXZero = Value; }
  bool GetIsIncludeYZero() override { return FIsIncludeYZero; }
  void SetIsIncludeYZero(bool Value) override { FIsIncludeYZero = Value; }
  int32_t GetRightReserve() override { return FRightReserve; }
  void SetRightReserve(int32_t Value) override { FRightReserve = std::max(Value, 0); }

 private:
  common::TElementPosition FLegendPosition = common::epBottom;
  bool FIsShowLegend = true;
  double FX1Ratio = 1.0, FY1Ratio = 1.0, FX2Ratio = 1.0, FY2Ratio = 1.0;
  bool FIsIncludeXZero = false, FIsIncludeYZero = false;
  int32_t FRightReserve = 0;
};

// Puts a canvas painter's scaler back when it goes out of scope, also when the step raised.
class TScalerGuard {
 public:
  explicit TScalerGuard(const IPtr<IPainter>& APainter) : FPainter(APainter), FScaler(APainter->GetScaler()) {}
  ~TScalerGuard();
  TScalerGuard(const TScalerGuard&) = delete;
  TScalerGuard& operator=(const TScalerGuard&) = delete;

 private:
  IPtr<IPainter> FPainter;
  IPtr<IBoundScaler> FScaler;
};

// The text of a value caption: Value in fixed-point notation with Digits decimals (clamped to 0..18) and
// the module's decimal separator.
std::string FormatEpureValue(double Value, int32_t Digits);

// Draws epures on the canvas painter that made it. It refers to that painter without owning it; once the
// painter is gone it draws nothing.
class TEpurePainter : public common::TInterfacedObject, public virtual IEpurePainter {
 public:
  explicit TEpurePainter(IPainter* APainter);
  RV_INTERFACES(TInterfacedObject, IEpurePainter)

  IPtr<common::IKVPoint> GetEpurePointScreen() override { return FCalculatedData->GetScreenPoint(); }
  void SetEpurePointScreen(const IPtr<common::IKVPoint>& Value) override { FCalculatedData->SetScreenPoint(Value); }
  IPtr<IEpurePainterSettings> GetSettings() override { return FSettings; }
  IPtr<common::IKVRectangle> GetLimitRect(int32_t Index) override { return FEDC->GetLimitRect(Index); }
  void SetLimitRect(int32_t Index, const IPtr<common::IKVRectangle>& Value) override {
    FEDC->SetLimitRect(Index, Value);
  }
  IPtr<IEpureData> GetData(int32_t Index) override { return FEDC->GetData(Index); }
  int32_t AddValueType(const std::string& Caption, const std::string& MUName, double Coef) override {
    return FEDC->AddValueType(Caption, MUName, Coef);
  }
  void DeleteValueType(int32_t Index) override { FEDC->DeleteValueType(Index); }
  int32_t AddData(int32_t ValueTypeIndex, const std::string& Title, const TCalcEpureDataFunc& CalcEpureDataFunc,
                  void* CalcEpureDataParam) override {
    return FEDC->AddData(ValueTypeIndex, Title, CalcEpureDataFunc, CalcEpureDataParam);
  }
  void DeleteData(int32_t Index) override { FEDC->DeleteData(Index); }
  void DrawEpures(const int32_t* Indices, int32_t Count) override;
  void ClearTakenBoxes() override { FTakenBoxes.clear(); }
  void AddTakenBox(double Left, double Top, double Right, double Bottom) override {
    FTakenBoxes.push_back({Left, Top, Right, Bottom});
  }
  int32_t GetLegendHeight(const int32_t* Indices, int32_t Count) override;
  void SetBeforeCaptions(const std::function<void()>& Hook) override { FBeforeCaptions = Hook; }

  // The layout fitted into the canvas painter's current screen bounds.
  void Refresh();
  // Zero line, epures, their captions and the legend, as laid out by the latest Refresh.
  void DrawCurrentEpures();

  const IPtr<IInnerEpureDataCollection>& GetCollection() const { return FEDC; }
  const IPtr<IEpureDataCalculated>& GetCalculatedData() const { return FCalculatedData; }

 private:
  void DrawZeroLine(const IPtr<IPainter>& Painter);
  void DrawEpure(const IPtr<IPainter>& Painter, int32_t Index);
  void DrawCaptions(const IPtr<IPainter>& Painter, int32_t Index);
  // A caption right of its point that would reach past FreeRight (pixels), or that would cover a text taken
  // before it, is put at another corner of its point where one is free.
  void DrawCaption(const IPtr<IPainter>& Painter, const std::string& Text, TGraphPointCaptionPosition Position,
                   double X, double Y, double FreeRight);
  void DrawLegend(const IPtr<IPainter>& Painter);
  // The legend's lines, entry by entry, for these data indices in the legend's font set on Painter (screen
  // scaler in force), and the height H of a line; an entry takes at most RowsLeft lines in all, leaving one for
  // each entry after it.
  std::vector<std::vector<std::string>> LegendLines(const IPtr<IPainter>& Painter,
                                                    const std::vector<int32_t>& Indices, int32_t RowsLeft,
                                                    int32_t& H);

  common::TWeakRef<IPainter> FPainter;
  // The screen boxes (left, top, right, bottom) of the texts drawn before the epures, and of those and the
  // captions drawn since the epures' drawing began.
  std::vector<std::array<double, 4>> FTakenBoxes, FCaptionBoxes;
  IPtr<IInnerEpureDataCollection> FEDC;
  IPtr<IEpurePainterSettings> FSettings;
  IPtr<IEpureDataCalculated> FCalculatedData;
  IPtr<IBoundScaler> FScreenScaler;
  std::function<void()> FBeforeCaptions;
};

}  // namespace painters
