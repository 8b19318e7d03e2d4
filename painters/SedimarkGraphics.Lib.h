// The public interfaces of the settlement-scheme painter library SedimarkGraphics: the painter of the soil
// column under a point with its foundation, water, epures and rulers. Callers bind the library through its
// one export, CreateSedimarkPainter.
#pragma once

#include <cstdint>
#include <string>

#include "Common.Geometry.h"
#include "Common.Geometry.Utils.h"
#include "Common.Painter.h"
#include "Common.Soils.h"

namespace painters {

// The quantities the epures show.
enum TValueTypeID : int32_t { vtPressure, vtDefMod, vtDisplacement, vtDisplacementRate };
inline constexpr int32_t ValueTypeIDCount = 4;

// The epure kinds of the settlement scheme.
enum TEpureDataID : int32_t {
  edSzp,
  edSzgSrc,
  edSzw,
  edSzg,
  edKSzg,
  edKaddSzg,
  edSzgamma,
  edDefModEff,
  edSigmaCol,
  edDS,
  edSV,
  edS
};
inline constexpr int32_t EpureDataIDCount = 12;
using PEpureDataID = const TEpureDataID*;

// Where the zero line of the epures stands across the picture.
enum TEpureZeroPosition : int32_t { ezpLeft, ezpCenter, ezpRight };

// The user settings of one settlement painter; plain values without notification.
struct ISedimarkPainterSettings : virtual common::IInterface {
  static constexpr common::TGUID IID = common::guid("{EFFAC140-0690-5487-B834-E3A875145BDD}");
  virtual bool GetIsDrawLogo() = 0;
  virtual void SetIsDrawLogo(bool Value) = 0;
  virtual bool GetIsVisibleEpuresLegend() = 0;
  virtual void SetIsVisibleEpuresLegend(bool Value) = 0;
  virtual common::TElementPosition GetEpuresLegendPosition() = 0;
  virtual void SetEpuresLegendPosition(common::TElementPosition Value) = 0;
  virtual TEpureZeroPosition GetEpureZeroPosition() = 0;
  virtual void SetEpureZeroPosition(TEpureZeroPosition Value) = 0;
  // -1: chosen automatically.
  virtual int32_t GetChosenPointIndex() = 0;
  virtual void SetChosenPointIndex(int32_t Value) = 0;
};

// The settlement-scheme painter. Model X runs across the scheme with 0 on the axis of the drawn point, Y is
// the depth below the top of the drawn column. Values are SI (m, Pa).
struct ISedimarkPainter : virtual common::IBasePainter {
  static constexpr common::TGUID IID = common::guid("{3DB7F0B8-83DA-58D9-A719-6E17BC7504F6}");
  virtual double GetVisibleSoilThickness() = 0;
  virtual void SetVisibleSoilThickness(double Value) = 0;
  virtual double GetVisibleWidth() = 0;
  virtual void SetVisibleWidth(double Value) = 0;
  virtual common::IPtr<ISedimarkPainterSettings> GetSettings() = 0;
  virtual void SetEpureData(TEpureDataID ID, const double* Depths, const double* Values, int32_t Count) = 0;
  virtual void SetEpureData(TEpureDataID ID, const double* Depths1, const double* Depths2, const double* Values1,
                            const double* Values2, int32_t Count) = 0;
  virtual void SetEpureTitle(TEpureDataID ID, const std::string& Title) = 0;
  virtual void DrawPlate(double Depth, double Width) = 0;
  virtual void DrawRaft(double Depth, double Width) = 0;
  virtual void DrawPressure(double Depth, double Width, double Pressure) = 0;
  virtual void DrawPiles(double Depth, double Width, double Length, double Diameter, double Step) = 0;
  virtual void DrawPiles(double Depth, double Width, double Length, double Step) = 0;
  virtual void DrawJetPiles(double Depth, double Width, double Step, const double* Lengths, const double* Diameters,
                            int32_t ElementCount) = 0;
  virtual void DrawSoilLayer(const std::string& IGE, const std::string& SoilName, double Depth, double Thickness,
                             common::TSoilType SoilType, common::TColor ShColor, common::TColor BkColor) = 0;
  virtual void DrawSoilLayer(const std::string& IGE, const std::string& SoilName, double Depth, double Thickness,
                             common::TSoilType SoilType, int32_t PaletteIndex) = 0;
  virtual void DrawSoilPolygon(const std::string& IGE, const std::string& SoilName,
                               const common::IPtr<common::IKVPointList>& Points, common::TSoilType SoilType,
                               common::TColor ShColor, common::TColor BkColor) = 0;
  virtual void DrawSoilPolygon(const std::string& IGE, const std::string& SoilName,
                               const common::IPtr<common::IKVPointList>& Points, common::TSoilType SoilType,
                               int32_t PaletteIndex) = 0;
  virtual void DrawSoilLayerCaption(const std::string& IGE, const std::string& SoilName, double Depth,
                                    double Thickness) = 0;
  virtual void DrawSoilLayerMark(double Depth, const std::string& Text) = 0;
  virtual void DrawSoilLayerMark(double Depth) = 0;
  virtual void DrawWaterLayer(double h1, double h2) = 0;
  virtual void DrawRuler() = 0;
  // Absolute levels: y0 is the level of depth 0, dy the level step.
  virtual void DrawRulerGeoVertical(double y0, double dy) = 0;
  virtual void DrawHcSizeLine(double Depth, double Hc, const std::string& Text) = 0;
  virtual void DrawHcSizeLine(double Depth, double Hc) = 0;
  virtual void DrawPlateWidthSizeLine(double Depth, double Width) = 0;
  virtual void DrawHorizontalDashLine(double H) = 0;
  virtual void DrawConditionalFoundation(double Depth, double Height, double Width) = 0;
  virtual void DrawEpures(PEpureDataID EpureIDs, int32_t Count) = 0;
  virtual void DrawFrame() = 0;
  virtual bool GetRulerSteps(int32_t ScreenDY, double& Y0, double& DY) = 0;
  // The epures the next DrawEpures will show, told before the column is drawn: the column is laid out below
  // their legend, so that a legend at the top is written whole above it.
  virtual void SetLegendEpures(PEpureDataID EpureIDs, int32_t Count) = 0;
};

// The library's export: a new painter carrying one reference for the caller (IPtr::Adopt). A missing or
// damaged plotting or soil types library raises ECEUnassignedInterface.
using TCreateSedimarkPainterProc = ISedimarkPainter* (*)();
inline constexpr const char* SedimarkGraphicsLibName = "SedimarkGraphics.so";
inline constexpr const char* CreateSedimarkPainterProcName = "CreateSedimarkPainter";

}  // namespace painters
