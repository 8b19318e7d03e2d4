// The plan painter: the plan, the editor's selections and overlays, soil sections and result fields, drawn
// through the plotting library's canvas painter, which it binds by name with the soil types library as the
// settlement painter does. Symbols, texts, legends and rulers are sized in pixels; the layout constants
// below fix where they lie.
#pragma once

#include <QImage>
#include <array>
#include <tuple>
#include <vector>

#include "Grunta.Lib.h"
#include "Plotvane.BaseClasses.h"
#include "RuvoltGraphics.Lib.h"

namespace outside {

using common::IPtr;

// Colours: red in the lowest byte, as the canvas painter takes them.
inline constexpr uint32_t clPlateFill = 0xD8E4EC;
inline constexpr uint32_t clPlateLine = 0x404040;
inline constexpr uint32_t clSelected = 0x0000FF;     // flag 0
inline constexpr uint32_t clHighlighted = 0xFF9020;  // flag 1
inline constexpr uint32_t clBorehole = 0x004080;
inline constexpr uint32_t clLoad = 0x0000C0;
inline constexpr uint32_t clAreaLoadFill = 0x0000FF;  // drawn with AreaLoadAlpha
inline constexpr uint32_t clJetField = 0x006000;
inline constexpr uint32_t clAux = 0x800080;
inline constexpr uint32_t clText = 0x000000;
inline constexpr uint32_t clGrid = 0xD0D0D0;
inline constexpr uint32_t clCross = 0x000000;
inline constexpr uint32_t clRuler = 0x303030;
inline constexpr uint32_t clBackground = 0xFFFFFF;  // under the rulers' numbers
inline constexpr uint32_t clMeasure = 0x008000;
inline constexpr uint32_t clMesh = 0x808080;
inline constexpr uint32_t clSectionLine = 0x0000A0;
inline constexpr uint32_t clSectionMark = 0x404040;
inline constexpr uint32_t clPlateCut = 0x606060;
inline constexpr uint32_t clWater = 0xFF8000;  // drawn with WaterAlpha
inline constexpr int32_t AreaLoadAlpha = 64;
// Movable captions (loads, boreholes, markers) stand on a box of the background colour with this alpha, so that
// they read over a result field's bands, and keep this many pixels from the labels beside them.
inline constexpr int32_t CaptionBoxAlpha = 224;
inline constexpr double LabelGap = 6;
// A point load's caption that would cover another label moves at most this many text lines up or down.
inline constexpr int32_t CaptionReachLines = 3;
// A point load's caption keeps at least this many pixels from a point it is asked to keep off (a result field's
// extreme) where a place next to its arrow allows it.
inline constexpr double KeepOffPixels = 4;
inline constexpr int32_t WaterAlpha = 96;

// Symbol sizes in pixels (half sizes: a symbol spans 2 Size + 1 pixels).
inline constexpr int32_t BoreholeRadius = 5;
inline constexpr int32_t SelectionRadius = 8;
inline constexpr int32_t VertexMarkerSize = 3;
inline constexpr int32_t PointSize = 2;
inline constexpr int32_t PointLoadLength = 24;
inline constexpr int32_t CrossSize = 15;  // the whole cross
inline constexpr int32_t TextOffset = 6;  // captions start this far right of and above their point
// A point load's caption keeps at least this many pixels from another load's arrow (twice its distance from its
// own) where a place next to its arrow allows it, so that it does not read as that load's.
inline constexpr double OtherArrowGap = 2 * TextOffset;
// A point load's caption keeps this many pixels from every arrow (its own's head too, right or left of it) and
// from the line loads' epures where it can.
inline constexpr double ArrowClearance = 2;
// The steps (comparisons of two captions' boxes) the search for the point loads' captions' places takes in a group
// of captions that may meet, at most, beyond those of its first choice.
inline constexpr int64_t CaptionSearchSteps = 400000;
// The plan scene draws a line load's epure as arrows across the line, the larger end this many pixels long.
inline constexpr int32_t LineLoadEpurePixels = 20;
inline constexpr int32_t MinCircleDiameter = 2;
// Texts of a model height below this many pixels are not drawn.
inline constexpr double MinAuxTextPixels = 3;
// Grid and ruler lines closer than this many pixels are not drawn.
inline constexpr double MinLinePixels = 2;
inline constexpr int32_t FontSize = 8;

// Rulers: ticks along the viewport's top edge (X) or left edge (Y, depth), labels beyond them.
inline constexpr int32_t RulerTick = 6;
inline constexpr int32_t RulerLabelOffset = 8;

// Colour legends stand in columns at the top right, below the X ruler's labels: column i of Count (0 the
// leftmost) has its left edge at ViewportX2 - LegendMargin - (Count - i) * LegendColumnWidth; its title row
// starts at ViewportY1 + LegendTop (lower, or at the left edge LegendLeftIndent right of the margin, where labels
// or the drawing lie there, see DrawColorLegend), and band k (0 the first of the record) is the box from
// x = left .. left + LegendBoxWidth, y = top + LegendTitleHeight + k * LegendBoxHeight, one box high, with the
// band's lower bound written at its top edge and the last bound at the bottom of the last box, right of it.
// Titles of DrawLegendTitles stand one under another at the bottom left, LegendTitleHeight apart, the last
// one's row starting at ViewportY2 - LegendMargin - LegendTitleHeight, from ViewportX1 + LegendMargin.
inline constexpr int32_t LegendTop = 30;
inline constexpr int32_t LegendMargin = common::ColorLegendMargin;
inline constexpr int32_t LegendColumnWidth = common::ColorLegendColumnWidth;
inline constexpr int32_t LegendBoxWidth = 24;
inline constexpr int32_t LegendBoxHeight = 18;
inline constexpr int32_t LegendTitleHeight = 20;
inline constexpr int32_t LegendTextGap = 4;
// The legend's places are tried this many pixels apart; at the left edge it stands clear of the level ruler's
// numbers.
inline constexpr double LegendPlaceStep = 6;
inline constexpr int32_t LegendLeftIndent = 50;

// The painter's settings object: it ignores what it gets.
class TRuvoltPainterSettings : public common::TInterfacedObject, public virtual common::IRuvoltPainterSettings {
 public:
  RV_INTERFACES(TInterfacedObject, common::IRuvoltPainterSettings)
  void SetSource(const IPtr<common::IInterface>&) override {}
};

// The step of a grid or ruler axis: the smallest 1, 2 or 5 x 10^k whose length in pixels (Scale pixels per
// model unit) is at least MinPixels, and the largest multiple of it at or below Lower. False when the input
// cannot give one.
bool GridAxisParams(double Lower, double Scale, double MinPixels, double& Origin, double& Step);

// The area of a closed polygon by the shoelace formula (relative to its first vertex), absolute value: a
// self-crossing outline counts its loops with their signs.
double ShoelaceArea(const common::TLPoint* Points, int32_t Count);

// Texts of numbers: the module's decimal separator, Digits decimals (0 .. 15); a value that rounds to zero has no
// sign.
std::string FormatNumber(double Value, int32_t Digits);

// What a point load's caption covers at a place beside its arrow, in the order it is kept off: whether the
// caption is left out at all, the line loads' epures (their area within ArrowClearance pixels of its box), a place
// nearer to another load's arrow than to its own (where it reads as that load's), the points to keep off, the
// area to keep off (the field's band of largest values), the room OtherArrowGap around another arrow, and whether
// its text is shortened to its first value there. Loads closer than their captions are wide leave no place clear
// of all of these: a caption then stands over its own arrow beside another rather than over the largest values.
// Areas count in 1/64 pixel, so that sums are exact and the same in any order. The cost of several captions is
// their sum, compared in that order.
struct TCaptionCost {
  int32_t Missing = 0;
  int64_t Epures = 0;
  int32_t NotNearest = 0, HidesPoint = 0;
  int64_t Area = 0;
  int32_t NearOther = 0;
  int32_t Shortened = 0;
  auto Key() const { return std::tie(Missing, Epures, NotNearest, HidesPoint, Area, NearOther, Shortened); }
  bool operator<(const TCaptionCost& B) const { return Key() < B.Key(); }
  bool operator==(const TCaptionCost& B) const { return Key() == B.Key(); }
  TCaptionCost& operator+=(const TCaptionCost& B) {
    Missing += B.Missing, Epures += B.Epures, NearOther += B.NearOther, NotNearest += B.NotNearest;
    HidesPoint += B.HidesPoint, Area += B.Area, Shortened += B.Shortened;
    return *this;
  }
};

// A place a caption may take: its box in pixels (left, top, right, bottom) and what it covers there.
struct TCaptionPlace {
  std::array<double, 4> Box{};
  TCaptionCost Cost;
};

// Whether two captions' boxes meet, so that they cannot both be written: beside each other closer than LabelGap
// pixels, or overlapping one above the other.
bool CaptionsMeet(const std::array<double, 4>& A, const std::array<double, 4>& B);

// The places of point loads' captions chosen together: for caption i the index of the place it takes among
// Places[i], or -1 where it is left out; no two captions taken meet. The choice leaves out the fewest captions,
// then costs the least summed (TCaptionCost); of equal ones, it gives the first caption the place first in its
// order of preference (the cheapest, then the earliest in Places[i]; left out last), then the second, and so on.
// Captions whose places cannot meet are chosen apart; where a group's search takes more than Steps steps, it
// keeps the best choice found by then, at worst the first: each caption in turn its most preferred place that
// meets none before it.
std::vector<int32_t> ChooseCaptionPlaces(const std::vector<std::vector<TCaptionPlace>>& Places,
                                         int64_t Steps = CaptionSearchSteps);
// The same choice by trying every combination, for the tests on a few captions.
std::vector<int32_t> ChooseCaptionPlacesByTrial(const std::vector<std::vector<TCaptionPlace>>& Places);

class TRuvoltPainter : public painters::TBasePainter,
                       public virtual common::IRuvoltPainter,
                       public virtual common::IRuvoltPainterKeepOff {
 public:
  RV_INTERFACES(TBasePainter, common::IRuvoltPainter, common::IRuvoltPainterKeepOff)
  TRuvoltPainter() = default;
  ~TRuvoltPainter() override;

  // Viewport corners may come in either order.
  void SetViewport(common::IPaintWindow* Wnd, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) override;
  void SetBufferViewport(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) override;

  void SetPaintMode(int32_t) override {}
  void BeginPaint() override {
    FLabels.clear();
    FArrows.clear();
    FPendingLoadCaptions.clear();
    FPendingAreaCaptions.clear();
    FPendingLineCaptions.clear();
    FKeepOff.clear();
    FKeepOffArea.clear();
    FLineEpures.clear();
    TBasePainter::BeginPaint();
  }
  void EndPaint() override {
    FlushLoadCaptions();
    TBasePainter::EndPaint();
  }
  IPtr<common::IRuvoltPainterSettings> GetSettings() override { return FSettings; }
  void DrawSelectionBox(double X1, double Y1, double X2, double Y2) override;
  void DrawPlatePolygon(const IPtr<common::IKVPolygon>& Polygon) override;
  void DrawPlateContour(const IPtr<common::IKVPolygon>& Contour) override;
  void DrawSelectedContour(const IPtr<common::IKVPolygon>& Contour) override;
  void DrawVertexMarker(double X, double Y) override;
  void DrawPointLabel(const std::string& Text, double X, double Y) override;
  void DrawSelectedPoint(double X, double Y) override;
  void DrawTempPoint(double X, double Y) override;
  void DrawBorehole(double X, double Y) override;
  void DrawBoreholeCaption(const std::string& Text, double X, double Y) override;
  void DrawBoreholeSelection(int32_t Flag, double X, double Y) override;
  void DrawSoilLayer(const std::string& IGE, const std::string& SoilName, const IPtr<common::IKVPointList>& Outline,
                     int32_t ShadingIndex) override;
  void DrawBoreholeLayer(const std::string& IGE, const std::string& SoilName,
                         const IPtr<common::IKVPointList>& Outline) override;
  void DrawWaterPolygon(const IPtr<common::IKVPolygon>& Polygon) override;
  void DrawPointLoad(const std::string& Caption, double X, double Y) override;
  void DrawPointLoadSelection(int32_t Flag, double X, double Y) override;
  void DrawLinearLoadCaption(const std::string& Caption, double X1, double Y1, double X2, double Y2) override;
  void DrawLineLoadSelection(int32_t Flag, double X1, double Y1, double X2, double Y2, double F1, double F2) override;
  void DrawAreaLoad(const IPtr<common::IKVPolygon>& Polygon) override;
  void DrawAreaLoadContour(const IPtr<common::IKVPolygon>& Polygon, const std::string& Caption) override;
  void DrawAreaSelection(const IPtr<common::IKVPolygon>& Contour, int32_t Flag) override;
  void DrawColoredCircles(const common::TLPoint* Centers, const double* Diameters, const uint32_t* Colors,
                          int32_t Count) override;
  void DrawJetField(const IPtr<common::IKVPolygon>& Outline, const IPtr<common::IKVPointList>& Piles, double Step,
                    double Diameter) override;
  void DrawJetFieldSelection(const IPtr<common::IKVPolygon>& Contour, int32_t Flag) override;
  void DrawPileSelection(int32_t Flag, double X, double Y, double Diameter) override;
  void DrawAuxCircle(double X, double Y, double R) override;
  void DrawAuxText(const std::string& Text, double X1, double Y1, double X2, double Y2, double Height) override;
  void DrawMeasureLine(double X1, double Y1, double X2, double Y2) override;
  void DrawMeasureArea(const IPtr<common::IKVPointList>& Points) override;
  void DrawAxisX(double Start, double Step) override { DrawRuler(Start, Step, true); }
  void DrawAxisY(double Start, double Step) override { DrawRuler(Start, Step, false); }
  void DrawDepthAxis(double Start, double Step) override { DrawRuler(Start, Step, false); }
  void DrawSectionLineSegment(double X1, double Y1, double X2, double Y2) override;
  void DrawPolylineAtLevel(const IPtr<common::IKVPointList>& GroundLine, double T1, double T2, double Z,
                           double Thickness) override;
  void DrawPolylineAtDepth(const IPtr<common::IKVPointList>& GroundLine, double T1, double T2, double Depth) override;
  void DrawSectionMark(double X1, double Z1, double X2, double Z2) override;
  void DrawGrid(double X0, double Y0, double DX, double DY) override;
  void DrawCross(double X, double Y) override;
  void DrawColoredTriangles(const common::TLPoint* Points, const uint32_t* Colors, int32_t TriangleCount) override;
  void DrawAuxLine(uint32_t Color, double X1, double Y1, double X2, double Y2) override;
  void DrawColoredSegments(const common::TLPoint* Points, const uint32_t* Colors, int32_t SegmentCount) override;
  void DrawColorLegend(const common::TColorTableRec* Recs, int32_t Count) override;
  void DrawLegendTitles(const std::string* Titles, int32_t Count) override;
  void DrawTriangleEdges(const common::TLPoint* Points, int32_t TriangleCount) override;
  void DrawMeshTriangle(double X1, double Y1, double X2, double Y2, double X3, double Y3) override;
  void DrawResultMeshTriangle(double X1, double Y1, double X2, double Y2, double X3, double Y3) override;
  bool GetGridParams(int32_t MinStepX, int32_t MinStepY, double& X0, double& Y0, double& DX, double& DY) override;
  void KeepCaptionsOff(const common::TLPoint* Points, int32_t Count) override;
  void KeepCaptionsOffArea(const common::TLPoint* Triangles, int32_t TriangleCount) override;
  // The pixels the point loads' captions of the picture keep off where they can.
  const std::vector<std::array<double, 2>>& KeepOffPoints() const { return FKeepOff; }
  // The triangles (x1, y1, x2, y2, x3, y3 in pixels) of the field's band of largest values in the picture.
  const std::vector<std::array<double, 6>>& KeepOffArea() const { return FKeepOffArea; }

  const IPtr<grunta::IGruntaLib>& GruntaLib() const { return FGruntaLib; }

 protected:
  IPtr<painters::IPainter> GetPainter() override;
  IPtr<painters::IPVFactory> GetFactory() override;
  // The soil types library; null when it cannot be bound.
  virtual IPtr<grunta::IGruntaLib> GetGruntaLib();
  void InitPainter() override;
  void AfterInit() override;
  void DoSetRealRect(double X1, double Y1, double X2, double Y2) override;

 private:
  // The model-to-pixel rule of the canvas painter's scaler, read once per call.
  struct TMapping {
    double PX = 0, PY = 0, KX = 0, KY = 0, SX = 0, SY = 0;
    double X(double V) const { return (V - PX) * KX + SX; }
    double Y(double V) const { return (V - PY) * KY + SY; }
  };
  TMapping Mapping();
  // The image primitives are drawn on when it is a 32-bit one we can write pixels of, else null.
  QImage* RasterImage();
  // Pixels per model unit.
  double Scale();

  // The pen, brush and font of the canvas painter are this painter's own three objects; these set a value
  // only when it differs from the one in force.
  void UsePen(uint32_t Color, int32_t Width = 1, painters::TPenStyle Style = painters::psSolid);
  void UseNoPen();
  void UseBrush(uint32_t Color, painters::TBrushStyle Style = painters::bsSolid);
  void UseNoBrush();
  // A translucent fill (Alpha 0 .. 255).
  void UseAlphaBrush(uint32_t Color, int32_t Alpha);
  void UseBitmapBrush(const QImage& Bitmap);
  void UseFont(uint32_t Color, int32_t Size = FontSize, bool IsBold = false);

  // A point list of the polygon with every vertex finite and at least MinCount of them, else null.
  static IPtr<common::IKVPointList> DrawablePoints(const IPtr<common::IKVPointList>& Points, int32_t MinCount);
  static IPtr<common::IKVPointList> DrawablePoints(const IPtr<common::IKVPolygon>& Polygon, int32_t MinCount);
  void DrawOutline(const IPtr<common::IKVPointList>& Points, uint32_t Color, int32_t Width,
                   painters::TPenStyle Style = painters::psSolid);
  // A circle of the given pixel radius around a model point, in the current pen and brush.
  void DrawScreenCircle(double X, double Y, double Radius);
  // How a label at a pixel makes room for the labels drawn before it in the same picture.
  enum class TPlacing {
    Fixed,     // stays where it is asked to (legends)
    Movable,   // a load's, a borehole's, a marker's, on a light box: kept from running out of the picture's right
               // and top edges, and where it would cover a label or stand closer than LabelGap beside one, moved
               // one text line down or up, or else right of the labels it would cover; left out when none of
               // these places is free inside the picture. The level ruler's strip at the left edge counts as a
               // label
    Boxed,      // a legend's: stays where it is asked to, on a light box
    IfFree     // a ruler's: on a background box of its own, left out where it would cover a label or the
               // picture's edge would cut it
  };
  // Text with its top-left corner TextOffset pixels right of and above a model point.
  void DrawCaption(const std::string& Text, double X, double Y, uint32_t Color,
                   TPlacing Placing = TPlacing::Movable);
  void DrawCaptionAtPixel(const std::string& Text, double SX, double SY, uint32_t Color,
                          TPlacing Placing = TPlacing::Fixed);
  // Writes a label measured W x H pixels with its top-left corner at Left, Top (the painter in pixels): it takes
  // its place among the labels and, but for a Fixed one, stands on its box.
  void WriteLabel(const std::string& Text, double Left, double Top, double W, double H, uint32_t Color,
                  TPlacing Placing);
  // Adds to Places the places of a point load's caption W x H pixels next to its arrow (asked at SX, AskedTop;
  // the arrow's top at SX - TextOffset, SY), Shortened when the text is its first value only: right and left of
  // the arrow, level with its top and up to CaptionReachLines lines lower or higher, and straight over or under
  // it, the nearer first; those inside the picture, free of the labels and ArrowClearance pixels off every arrow,
  // each with what it covers.
  void PlacesNearArrow(double SX, double SY, double AskedTop, double W, double H, bool Shortened,
                       std::vector<TCaptionPlace>& Places);
  static uint32_t FlagColor(int32_t Flag) { return Flag == common::rpSelected ? clSelected : clHighlighted; }
  // Ticks at Start + i Step along the top edge (X) or the left edge (Y), labelled with the step's decimals;
  // nothing when they would stand closer than MinLinePixels.
  void DrawRuler(double Start, double Step, bool IsX);
  // Lines of one pixel straight on the drawing image: one colour per segment, clipped to the image.
  void RasterLine(QImage& Image, const TMapping& M, uint32_t Color, double X1, double Y1, double X2, double Y2);

  IPtr<grunta::IGruntaLib> FGruntaLib;
  IPtr<grunta::ISoilPaletteElementCollection> FSoilPalette;
  IPtr<common::IRuvoltPainterSettings> FSettings;
  IPtr<painters::IPVPen> FOwnPen;
  IPtr<painters::IPVBrush> FOwnBrush;
  IPtr<painters::IPVFont> FOwnFont;
  // What the own pen, brush and font hold, compared before each change.
  uint32_t FPenColor = 0;
  int32_t FPenWidth = 1;
  painters::TPenStyle FPenStyle = painters::psSolid;
  enum class TBrushKind { None, Color, Alpha, Bitmap } FBrushKind = TBrushKind::None;
  uint32_t FBrushColor = 0;
  int32_t FBrushAlpha = 255;
  painters::TBrushStyle FBrushStyle = painters::bsSolid;
  qint64 FBrushBitmapKey = 0;
  uint32_t FFontColor = 0;
  int32_t FFontSize = FontSize;
  bool FFontBold = false;
  // The labels of the picture being painted, in pixels: left, top, right, bottom; and the point loads' arrows,
  // which a caption keeps off as off a label, without the gap it keeps beside a text.
  std::vector<std::array<double, 4>> FLabels;
  std::vector<std::array<double, 4>> FArrows;
  // The captions of the point loads drawn in a row: written after all their arrows, before anything else that
  // writes or takes a place (another caption, a legend) or at the paint's end, so that a caption keeps off the
  // arrows of the loads drawn after its own too.
  struct TPendingCaption {
    std::string Text;
    double SX = 0, SY = 0;
  };
  std::vector<TPendingCaption> FPendingLoadCaptions;
  // The point loads' captions, placed together (ChooseCaptionPlaces) and written.
  void WriteLoadCaptions(const std::vector<TPendingCaption>& Captions);
  // The area loads' captions: written likewise, before the point loads', so that a result field drawn after the
  // area loads does not cover them.
  std::vector<TPendingCaption> FPendingAreaCaptions;
  // The line loads' captions: written likewise, after the point loads', which stay next to their arrows while a
  // line load's caption may move along or off its line.
  std::vector<TPendingCaption> FPendingLineCaptions;
  // The pixels inside the picture that point loads' captions keep off where they can (KeepCaptionsOff).
  std::vector<std::array<double, 2>> FKeepOff;
  // The field's band of largest values (KeepCaptionsOffArea), triangles in pixels, and the line loads' epures,
  // quadrilaterals in pixels (x, y of four corners): the point loads' captions cover as little of them as they can.
  std::vector<std::array<double, 6>> FKeepOffArea;
  std::vector<std::array<double, 8>> FLineEpures;
  void FlushLoadCaptions();
};

// Binds the plotting and soil types libraries and returns a new painter (the export's work); raises when
// a library cannot be bound.
IPtr<common::IRuvoltPainter> CreateRuvoltPainter();

}  // namespace outside
