// The settlement-scheme painter: the soil column under a point with its layers, water, foundation, piles,
// pressure, epures, rulers and size lines, drawn through the plotting library's canvas painter.
#pragma once

#include <array>
#include <memory>

#include <QImage>

#include "Grunta.Lib.h"
#include "Plotvane.BaseClasses.h"
#include "Plotvane.Painter.Settings.Collection.h"
#include "SedimarkGraphics.Lib.h"

namespace painters {

// The painter cases, numbered in the order of their registration.
inline constexpr int32_t pcSoilLayer = 0;
inline constexpr int32_t pcSoilCaptionBox = 1;
inline constexpr int32_t pcSoilCaptionText = 2;
inline constexpr int32_t pcSoilMark = 3;
inline constexpr int32_t pcWaterFill = 4;
inline constexpr int32_t pcWaterHatch = 5;
inline constexpr int32_t pcWaterLine = 6;
inline constexpr int32_t pcWaterText = 7;
inline constexpr int32_t pcPlate = 8;
inline constexpr int32_t pcPressure = 9;
inline constexpr int32_t pcPressureText = 10;
inline constexpr int32_t pcPile = 11;
inline constexpr int32_t pcRulerText = 12;
inline constexpr int32_t pcRulerDark = 13;
inline constexpr int32_t pcRulerLight = 14;
inline constexpr int32_t pcHcSizeLine = 15;
inline constexpr int32_t pcDashLine = 16;
inline constexpr int32_t pcPlateWidthSizeLine = 17;
inline constexpr int32_t pcSpareDashLine = 18;
inline constexpr int32_t pcConditionalFoundation = 19;
inline constexpr int32_t pcGreyLine = 20;
inline constexpr int32_t PainterCaseCount = 21;

// Registers the 21 cases on the collection in the order of their numbers.
void RegisterPainterCases(const IPtr<IPVFactory>& Factory, TPainterSettingsCollection& Collection);

// The water hatching tile, 50 x 48: white with blue dashes every twelfth row from row 11.
const QImage& WaterShadingBitmap();

// The user settings of one painter.
class TKVPainterSettings : public common::TInterfacedObject, public virtual ISedimarkPainterSettings {
 public:
  RV_INTERFACES(TInterfacedObject, ISedimarkPainterSettings)
  bool GetIsDrawLogo() override { return FIsDrawLogo; }
  void SetIsDrawLogo(bool Value) override { FIsDrawLogo = Value; }
  bool GetIsVisibleEpuresLegend() override { return FIsVisibleEpuresLegend; }
  void SetIsVisibleEpuresLegend(bool Value) override { FIsVisibleEpuresLegend = Value; }
  common::TElementPosition GetEpuresLegendPosition() override { return FEpuresLegendPosition; }
  void SetEpuresLegendPosition(common::TElementPosition Value) override { FEpuresLegendPosition = Value; }
  TEpureZeroPosition GetEpureZeroPosition() override { return FEpureZeroPosition; }
  void SetEpureZeroPosition(TEpureZeroPosition Value) override { FEpureZeroPosition = Value; }
  int32_t GetChosenPointIndex() override { return FChosenPointIndex; }
  void SetChosenPointIndex(int32_t Value) override { FChosenPointIndex = Value; }

 private:
  bool FIsDrawLogo = true;
  bool FIsVisibleEpuresLegend = true;
  common::TElementPosition FEpuresLegendPosition = common::epTop;
  TEpureZeroPosition FEpureZeroPosition = ezpCenter;
  int32_t FChosenPointIndex = -1;
};

class TKVPainter : public TBasePainter, public virtual ISedimarkPainter {
 public:
  RV_INTERFACES(TBasePainter, ISedimarkPainter)
  TKVPainter() = default;
  ~TKVPainter() override;

  double GetVisibleSoilThickness() override { return FVisibleSoilThickness; }
  void SetVisibleSoilThickness(double Value) override;
  double GetVisibleWidth() override { return FVisibleWidth; }
  void SetVisibleWidth(double Value) override;
  IPtr<ISedimarkPainterSettings> GetSettings() override { return FSettings; }
  void SetEpureData(TEpureDataID ID, const double* Depths, const double* Values, int32_t Count) override;
  void SetEpureData(TEpureDataID ID, const double* Depths1, const double* Depths2, const double* Values1,
                    const double* Values2, int32_t Count) override;
  void SetEpureTitle(TEpureDataID ID, const std::string& Title) override;
  void DrawPlate(double Depth, double Width) override { DrawFoundationBody(true, Depth, Width, 1.0); }
  void DrawRaft(double Depth, double Width) override { DrawFoundationBody(false, Depth, Width, 0.25); }
  void DrawPressure(double Depth, double Width, double Pressure) override;
  void DrawPiles(double Depth, double Width, double Length, double Diameter, double Step) override;
  void DrawPiles(double Depth, double Width, double Length, double Step) override;
  void DrawJetPiles(double Depth, double Width, double Step, const double* Lengths, const double* Diameters,
                    int32_t ElementCount) override;
  void DrawSoilLayer(const std::string& IGE, const std::string& SoilName, double Depth, double Thickness,
                     common::TSoilType SoilType, common::TColor ShColor, common::TColor BkColor) override;
  void DrawSoilLayer(const std::string& IGE, const std::string& SoilName, double Depth, double Thickness,
                     common::TSoilType SoilType, int32_t PaletteIndex) override;
  void DrawSoilPolygon(const std::string& IGE, const std::string& SoilName,
                       const IPtr<common::IKVPointList>& Points, common::TSoilType SoilType, common::TColor ShColor,
                       common::TColor BkColor) override;
  void DrawSoilPolygon(const std::string& IGE, const std::string& SoilName,
                       const IPtr<common::IKVPointList>& Points, common::TSoilType SoilType,
                       int32_t PaletteIndex) override;
  void DrawSoilLayerCaption(const std::string& IGE, const std::string& SoilName, double Depth,
                            double Thickness) override;
  void DrawSoilLayerMark(double Depth, const std::string& Text) override;
  void DrawSoilLayerMark(double Depth) override;
  void DrawWaterLayer(double h1, double h2) override;
  void DrawRuler() override;
  void DrawRulerGeoVertical(double y0, double dy) override;
  void DrawHcSizeLine(double Depth, double Hc, const std::string& Text) override;
  void DrawHcSizeLine(double Depth, double Hc) override { DrawHcSizeLine(Depth, Hc, "Hc"); }
  void DrawPlateWidthSizeLine(double Depth, double Width) override;
  void DrawHorizontalDashLine(double H) override;
  void DrawConditionalFoundation(double Depth, double Height, double Width) override;
  void DrawEpures(PEpureDataID EpureIDs, int32_t Count) override;
  void DrawFrame() override {}
  bool GetRulerSteps(int32_t ScreenDY, double& Y0, double& DY) override;
  void SetLegendEpures(PEpureDataID EpureIDs, int32_t Count) override;
  // The pixels above the column kept for the legend and the picture's head: at least MinTopReserve.
  double GetTopReserve() const { return FTopReserve; }
  static constexpr double MinTopReserve = 80;

  // The ruler step for the current scale: 20 pixels of depth rounded up to 1, 2 or 5 times a power of ten.
  double GetRulerStep();
  double GetDrawWidth(double Width) const;
  double GetPlateThickness() const { return FVisibleSoilThickness * 0.2 * 0.33; }
  double GetColumnHeight() const { return FVisibleSoilThickness * 0.2 * 0.67; }
  // The centres of the pile rows across a width.
  std::vector<double> MakePositions(double Width, double Step);
  TPainterSettingsCollection& PainterSettingsCollection() { return *FPainterSettingsCollection; }
  int32_t EpureDataIndex(TEpureDataID ID) const { return FEDIndices.at(size_t(ID)); }
  int32_t ValueTypeIndex(TValueTypeID ID) const { return FVTIndices.at(size_t(ID)); }

 protected:
  IPtr<IPainter> GetPainter() override;
  IPtr<IPVFactory> GetFactory() override;
  // The soil types library; null when it cannot be bound.
  virtual IPtr<grunta::IGruntaLib> GetGruntaLib();
  void InitPainter() override;
  void AfterInit() override;
  void DoSetRealRect(double X1, double Y1, double X2, double Y2) override;
  void DoBeginPaint() override {
    FMarkBoxes.clear();
    FSoilCaptions.clear();
    TBasePainter::DoBeginPaint();
  }
  void DoEndPaint() override;
  void DoFlush() override;

 private:
  void UpdateRealRect();
  void InitEpurePainter();
  void DrawLogo();
  void DrawFoundationBody(bool IsPlate, double Depth, double Width, double Factor);
  void DrawDashLineAt(double Y);
  void SetSoilBrush(common::TSoilType SoilType, common::TColor ShColor, common::TColor BkColor);
  // The visible bottom of a layer, or NaN when nothing of it shows.
  double VisibleLayerBottom(double Depth, double Thickness) const;
  static void CheckEpureID(TEpureDataID ID, const char* Method);
  int32_t MaxRulerLevels();
  // The screen X where the rulers' labels at the right edge begin: they end RulerLabelEnd pixels from the edge,
  // right-aligned, and none is wider than WidestRulerLabel. Other texts keep RulerLabelGap pixels left of it.
  double RulerLabelsLeft();
  // Text's width and height in pixels in the font in use (the width 0, the height NaN without a surface).
  void ScreenTextSize(const std::string& Text, double& Width, double& Height);
  static constexpr double RulerLabelEnd = 18, RulerLabelGap = 4;
  // A soil layer's name starts this many pixels from the left edge; written again over the epures, it stands on
  // a white box of this opacity.
  static constexpr double SoilCaptionNameX = 60;
  static constexpr uint8_t SoilCaptionBoxOpacity = 210;
  // Pixels between the legend's last row and the column's top (room for the level mark of the column's top,
  // written above it); the column keeps at least MinColumnPixels below a legend taller than the least reserve.
  static constexpr double LegendBottomGap = 28, MinColumnPixels = 160;
  static constexpr const char* WidestRulerLabel = "-8888";

  IPtr<grunta::IGruntaLib> FGruntaLib;
  double FVisibleSoilThickness = 10.0;
  double FVisibleWidth = 0.0;
  IPtr<grunta::ISoilPaletteElementCollection> FSoilPalette;
  std::unique_ptr<TPainterSettingsCollection> FPainterSettingsCollection;
  std::array<IPtr<common::IKVLineList>, EpureDataIDCount> FEpureLineLists;
  IPtr<IBoundScaler> FPressureScaler;
  IPtr<ISedimarkPainterSettings> FSettings;
  std::array<int32_t, ValueTypeIDCount> FVTIndices{};
  std::array<int32_t, EpureDataIDCount> FEDIndices{};
  // The screen boxes (left, top, right, bottom) of the level marks' texts drawn since the paint began.
  std::vector<std::array<double, 4>> FMarkBoxes;
  // The soil layers' captions drawn since the paint began: written again over the epures' lines, on a light
  // box, so that no epure crosses a layer's name; the epures' values keep off their boxes.
  struct TSoilCaption {
    std::string IGE, Name;
    double Y = 0;                     // the screen row of the caption's middle
    std::array<double, 4> NameBox{};  // the name's box in pixels
  };
  std::vector<TSoilCaption> FSoilCaptions;
  void DrawSoilCaptionAt(const TSoilCaption& Caption, bool IsOverLines);
  double FTopReserve = MinTopReserve;
};

// Binds the plotting and soil types libraries and returns a new painter (the export's work).
IPtr<ISedimarkPainter> CreateSedimarkPainter();

}  // namespace painters
