// The plan painter's interface: the base painter with the drawing of the plan, the editor's selections and
// overlays, the soil sections and the result fields. The painter library binds it through its one export;
// scenes draw only when their painter offers this interface. Coordinates are model units (m), texts UTF-8,
// colours 32-bit values as the colour data hold them (ABGR), arrays a pointer and a count.
#pragma once

#include <cstdint>
#include <string>

#include "Common.Geometry.Light.h"
#include "Common.Geometry.Polygon.h"
#include "Common.Graphics.Field2D.External.h"
#include "Common.Painter.h"

namespace common {

// One colour legend handed to the painter. Colors and Values point into arrays owned by the caller and are
// read only during the painter call: ValueCount bounds (the lower bound of the first band, then the upper
// bound of each band) and ValueCount - 1 band colours.
struct TColorTableRec {
  std::string Title;                // measure unit of the coloured data, e.g. "см"
  TDigitCountFunc DigitCountFunc;   // decimals of a legend value
  void* DigitCountParam = nullptr;  // the untyped parameter of DigitCountFunc
  int32_t AddDigitCount = 0;        // extra decimals chosen by the user
  const uint32_t* Colors = nullptr;
  const double* Values = nullptr;
  int32_t ValueCount = 0;

  static TColorTableRec Make(const std::string& Title, const TDigitCountFunc& DigitCountFunc, void* DigitCountParam,
                             int32_t AddDigitCount, const uint32_t* Colors, const double* Values,
                             int32_t ValueCount) {
    TColorTableRec r;
    r.Title = Title;
    r.DigitCountFunc = DigitCountFunc;
    r.DigitCountParam = DigitCountParam;
    r.AddDigitCount = AddDigitCount;
    r.Colors = Colors;
    r.Values = Values;
    r.ValueCount = ValueCount;
    return r;
  }
};

// Colour legends stand in columns this many pixels wide, this many pixels from the viewport's right edge: the
// plan's fit leaves that much room at the right for the field's legend while results are shown.
inline constexpr int32_t ColorLegendColumnWidth = 110;
inline constexpr int32_t ColorLegendMargin = 10;

// The painter's own settings object; the soil-section controller and the section viewer call its one
// operation once, with nothing, right after creating a painter.
struct IRuvoltPainterSettings : virtual IInterface {
  static constexpr TGUID IID = guid("{C3F0AF08-7D56-4924-99E6-3328CE9CA3D3}");
  virtual void SetSource(const IPtr<IInterface>& Value) = 0;
};

// Flag of the selection operations: how the object is marked.
inline constexpr int32_t rpSelected = 0;
inline constexpr int32_t rpHighlighted = 1;

struct IRuvoltPainter : virtual IBasePainter {
  static constexpr TGUID IID = guid("{B9DF6D10-E11B-5BDC-8156-795E693D6757}");
  // Set-up. The callers pass 0.
  virtual void SetPaintMode(int32_t Mode) = 0;
  virtual IPtr<IRuvoltPainterSettings> GetSettings() = 0;
  // The rubber-band box between two corners.
  virtual void DrawSelectionBox(double X1, double Y1, double X2, double Y2) = 0;
  virtual void DrawPlatePolygon(const IPtr<IKVPolygon>& Polygon) = 0;
  virtual void DrawPlateContour(const IPtr<IKVPolygon>& Contour) = 0;
  virtual void DrawSelectedContour(const IPtr<IKVPolygon>& Contour) = 0;
  virtual void DrawVertexMarker(double X, double Y) = 0;
  virtual void DrawPointLabel(const std::string& Text, double X, double Y) = 0;
  virtual void DrawSelectedPoint(double X, double Y) = 0;
  virtual void DrawTempPoint(double X, double Y) = 0;
  virtual void DrawBorehole(double X, double Y) = 0;
  virtual void DrawBoreholeCaption(const std::string& Text, double X, double Y) = 0;
  virtual void DrawBoreholeSelection(int32_t Flag, double X, double Y) = 0;
  // Sections: a soil layer with the shading of its soil, a borehole layer's frame, a water body.
  virtual void DrawSoilLayer(const std::string& IGE, const std::string& SoilName, const IPtr<IKVPointList>& Outline,
                             int32_t ShadingIndex) = 0;
  virtual void DrawBoreholeLayer(const std::string& IGE, const std::string& SoilName,
                                 const IPtr<IKVPointList>& Outline) = 0;
  virtual void DrawWaterPolygon(const IPtr<IKVPolygon>& Polygon) = 0;
  virtual void DrawPointLoad(const std::string& Caption, double X, double Y) = 0;
  virtual void DrawPointLoadSelection(int32_t Flag, double X, double Y) = 0;
  virtual void DrawLinearLoadCaption(const std::string& Caption, double X1, double Y1, double X2, double Y2) = 0;
  // F1, F2: the load's values at its two ends.
  virtual void DrawLineLoadSelection(int32_t Flag, double X1, double Y1, double X2, double Y2, double F1,
                                     double F2) = 0;
  virtual void DrawAreaLoad(const IPtr<IKVPolygon>& Polygon) = 0;
  virtual void DrawAreaLoadContour(const IPtr<IKVPolygon>& Polygon, const std::string& Caption) = 0;
  virtual void DrawAreaSelection(const IPtr<IKVPolygon>& Contour, int32_t Flag) = 0;
  // Pile circles of a result field: Count centres, diameters and colours.
  virtual void DrawColoredCircles(const TLPoint* Centers, const double* Diameters, const uint32_t* Colors,
                                  int32_t Count) = 0;
  // Step: the grid step of a regular field, NaN for an irregular one.
  virtual void DrawJetField(const IPtr<IKVPolygon>& Outline, const IPtr<IKVPointList>& Piles, double Step,
                            double Diameter) = 0;
  virtual void DrawJetFieldSelection(const IPtr<IKVPolygon>& Contour, int32_t Flag) = 0;
  virtual void DrawPileSelection(int32_t Flag, double X, double Y, double Diameter) = 0;
  virtual void DrawAuxCircle(double X, double Y, double R) = 0;
  // A text on its base line from (X1, Y1) to (X2, Y2).
  virtual void DrawAuxText(const std::string& Text, double X1, double Y1, double X2, double Y2, double Height) = 0;
  virtual void DrawMeasureLine(double X1, double Y1, double X2, double Y2) = 0;
  virtual void DrawMeasureArea(const IPtr<IKVPointList>& Points) = 0;
  // Rulers: the first mark and the step.
  virtual void DrawAxisX(double Start, double Step) = 0;
  virtual void DrawAxisY(double Start, double Step) = 0;
  virtual void DrawDepthAxis(double Start, double Step) = 0;
  virtual void DrawSectionLineSegment(double X1, double Y1, double X2, double Y2) = 0;
  // A plate cut in a section: along the ground line from T1 to T2 (section X), at level Z or at a depth.
  virtual void DrawPolylineAtLevel(const IPtr<IKVPointList>& GroundLine, double T1, double T2, double Z,
                                   double Thickness) = 0;
  virtual void DrawPolylineAtDepth(const IPtr<IKVPointList>& GroundLine, double T1, double T2, double Depth) = 0;
  virtual void DrawSectionMark(double X1, double Z1, double X2, double Z2) = 0;
  virtual void DrawGrid(double X0, double Y0, double DX, double DY) = 0;
  virtual void DrawCross(double X, double Y) = 0;
  // Colour-field triangles: 3 points and 3 colours per triangle.
  virtual void DrawColoredTriangles(const TLPoint* Points, const uint32_t* Colors, int32_t TriangleCount) = 0;
  virtual void DrawAuxLine(uint32_t Color, double X1, double Y1, double X2, double Y2) = 0;
  // Segments: 2 points and 2 colours (one per point) per segment.
  virtual void DrawColoredSegments(const TLPoint* Points, const uint32_t* Colors, int32_t SegmentCount) = 0;
  virtual void DrawColorLegend(const TColorTableRec* Recs, int32_t Count) = 0;
  virtual void DrawLegendTitles(const std::string* Titles, int32_t Count) = 0;
  // Edges of triangles given as 3 points each.
  virtual void DrawTriangleEdges(const TLPoint* Points, int32_t TriangleCount) = 0;
  virtual void DrawMeshTriangle(double X1, double Y1, double X2, double Y2, double X3, double Y3) = 0;
  virtual void DrawResultMeshTriangle(double X1, double Y1, double X2, double Y2, double X3, double Y3) = 0;
  // The grid that fits the view with steps of at least MinStepX, MinStepY pixels: origin and steps in model
  // units. False when none fits.
  virtual bool GetGridParams(int32_t MinStepX, int32_t MinStepY, double& X0, double& Y0, double& DX, double& DY) = 0;
};

// Offered by a plan painter beside IRuvoltPainter (asked for with Supports): points of the picture that the
// point loads' captions keep off where they can, as the places where a result field takes its largest and
// smallest value, so that a caption does not hide the field's extreme. They hold for the picture being painted
// and are forgotten when the next one begins.
struct IRuvoltPainterKeepOff : virtual IInterface {
  static constexpr TGUID IID = guid("{6F0D3A52-8E41-4C7B-9B25-1D7C0E4A93F6}");
  // Count points in model units.
  virtual void KeepCaptionsOff(const TLPoint* Points, int32_t Count) = 0;
  // The part of the picture where the field lies in its band of largest values, as TriangleCount triangles of
  // three points each (model units): a caption covers as little of it as a place next to its arrow allows.
  virtual void KeepCaptionsOffArea(const TLPoint* Triangles, int32_t TriangleCount) = 0;
};

// The plan painter library's one export: a new painter, with one reference for the caller, through the out
// reference (left null when none can be made); the second argument is 0.
using TCreateRuvoltPainterProc = void (*)(IRuvoltPainter** Painter, int32_t Reserved);
inline constexpr const char* RuvoltGraphicsLibName = "RuvoltGraphics.so";
inline constexpr const char* CreateRuvoltPainterProcName = "CreatePainter";

}  // namespace common
