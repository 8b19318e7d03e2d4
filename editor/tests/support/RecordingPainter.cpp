/*
 * Stands in for a drawing painter by writing each command to a list, while still doing real
 * conversions between model and screen coordinates. The viewport and the model rectangle both feed
 * one rebuild of the scale, the axis directions and the origin, and the conversions work from
 * these. Zooming and panning change the scale and the origin directly, so setting a viewport or a
 * rectangle afterwards wipes them out. Conversions leave no entry, so they can be called without
 * disturbing the list that a test compares.
 */
#include "RecordingPainter.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

namespace editor {

using common::IInterface;
using common::IPtr;

namespace {

// The settings object the painter hands out: it counts the calls of its one operation.
class TRecordingPainterSettings : public common::TInterfacedObject, public virtual common::IRuvoltPainterSettings {
 public:
  RV_INTERFACES(common::TInterfacedObject, common::IRuvoltPainterSettings)
  void SetSource(const IPtr<IInterface>&) override { ++Calls; }
  // Counts SetSource here and not in the painter's list; the source itself is not kept.
  int32_t Calls = 0;
};

// Brings point lists and polygons to the one pointer type that a recorded call holds; a reader
// gets the geometry interface back through common::Supports.
template <class T>
IPtr<IInterface> asInterface(const IPtr<T>& p) {
  return IPtr<IInterface>(common::Identity(p));
}

}  // namespace

// Numbers come first and texts after them, whatever the order of the painter method's parameters:
// DrawPointLabel("A", 1.5, 2.5) reads DrawPointLabel(1.5, 2.5, "A"). Objects are left out, so a
// call with nothing but a polygon reads as an empty pair of brackets.
std::string TPaintCall::AsText() const {
  std::string s = Name + "(";
  bool first = true;
  // Puts a comma before each item but the first. Both loops share the flag, so the step from the
  // last number to the first text gets its comma too, and a call with texts only starts without
  // one.
  auto sep = [&] {
    if (!first) s += ", ";
    first = false;
  };
  for (double a : Args) {
    sep();
    s += fmt::format("{}", a);
  }
  for (const auto& t : Texts) {
    sep();
    s += "\"" + t + "\"";
  }
  return s + ")";
}

// With AnswersRuvoltPainter off, the object passes for a plain IBasePainter. The refusal has to
// come before the general lookup, which would otherwise find IRuvoltPainter and hand it out.
bool TRecordingPainter::QueryInterface(const common::TGUID& iid, void** obj) {
  if (!AnswersRuvoltPainter && iid == common::IRuvoltPainter::IID) return false;
  return common::QueryInterfaces<common::IBasePainter, common::IRuvoltPainter>(this, iid, obj) ||
         common::TInterfacedObject::QueryInterface(iid, obj);
}

std::vector<std::string> TRecordingPainter::Names() const {
  std::vector<std::string> names;
  for (const auto& c : Calls) names.push_back(c.Name);
  return names;
}

// Matches the whole name, so "DrawBorehole" does not count DrawBoreholeCaption.
int32_t TRecordingPainter::Count(const std::string& Name) const {
  return int32_t(std::count_if(Calls.begin(), Calls.end(), [&](const TPaintCall& c) { return c.Name == Name; }));
}

// The last call ends in a newline too, so an expected text needs one after its final line; an
// empty list gives an empty string.
std::string TRecordingPainter::AsText() const {
  std::string s;
  for (const auto& c : Calls) s += c.AsText() + "\n";
  return s;
}

// Numbers and texts are stored by value, objects by pointer. Geometry that changes after it was
// drawn therefore shows its later points when a test reads the call.
void TRecordingPainter::record(const std::string& Name, std::vector<double> Args, std::vector<std::string> Texts,
                               std::vector<IPtr<IInterface>> Objects) {
  Calls.push_back({Name, std::move(Args), std::move(Texts), std::move(Objects)});
}

// ---------------------------------------------------------------------------------------------------------
// The map

double TRecordingPainter::left() const { return std::min(FVX1, FVX2); }
// Taking the smaller and the larger of the two corners lets a viewport be given with its corners
// in either order.
double TRecordingPainter::top() const { return std::min(FVY1, FVY2); }
double TRecordingPainter::right() const { return std::max(FVX1, FVX2); }
double TRecordingPainter::bottom() const { return std::max(FVY1, FVY2); }

// Derives the map from the two rectangles with one scale for both axes. For a viewport of 1000 x
// 500 and the rectangle (0, 50)-(100, 0), both ratios are 10, FSY is -1 as Y falls from 50 to 0,
// and the origin is (0, 50). The model point (20, 30) then lands on pixel (200, 200).
void TRecordingPainter::rebuild() {
  const double w = std::fabs(FRX2 - FRX1), h = std::fabs(FRY2 - FRY1);
  const double pw = right() - left(), ph = bottom() - top();
  double k = 0;
  // The smaller ratio keeps the whole rectangle visible: 100 x 100 units in 1000 x 500 pixels give
  // min(10, 5) = 5, and the spare width stays on the right, as the origin is pinned to the top
  // left corner. A rectangle that is flat along one axis takes its scale from the other.
  if (w > 0 && h > 0) k = std::min(pw / w, ph / h);
  else if (w > 0) k = pw / w;
  else if (h > 0) k = ph / h;
  // Falls back to 1 when the rectangle or the viewport has no extent, because the conversions back
  // to the model divide by FK.
  FK = k > 0 ? k : 1;
  FSX = FRX2 >= FRX1 ? 1 : -1;
  FSY = FRY2 >= FRY1 ? 1 : -1;
  FOX = FRX1;
  FOY = FRY1;
}

double TRecordingPainter::PhysToScreenX(double PhysX) { return left() + (PhysX - FOX) * FK * FSX; }
double TRecordingPainter::PhysToScreenY(double PhysY) { return top() + (PhysY - FOY) * FK * FSY; }
// Inverse of PhysToScreenX, using the same origin, scale and direction; a change to one has to be
// made in the other, or a pixel will not return to its own model point.
double TRecordingPainter::ScreenToPhysX(double ScreenX) { return FOX + (ScreenX - left()) / (FK * FSX); }
double TRecordingPainter::ScreenToPhysY(double ScreenY) { return FOY + (ScreenY - top()) / (FK * FSY); }
// Lengths carry the axis' direction, as the plotting library's scaler gives them: with the model Y upwards a
// length down the screen is a negative model length.
double TRecordingPainter::PhysToScreenDX(double PhysDX) { return PhysDX * FK * FSX; }
// At 10 pixels a unit with Y upwards, a model length of 2 gives -20 pixels, and 20 pixels down the
// screen give -2 through ScreenToPhysDY.
double TRecordingPainter::PhysToScreenDY(double PhysDY) { return PhysDY * FK * FSY; }
double TRecordingPainter::ScreenToPhysDX(double ScreenDX) { return ScreenDX / (FK * FSX); }
double TRecordingPainter::ScreenToPhysDY(double ScreenDY) { return ScreenDY / (FK * FSY); }
// The visible window is worked out from the viewport's corners and not from the rectangle that was
// set, so it includes spare room, zoom and pan. With 100 x 100 units in 1000 x 500 pixels the
// scale is 5, and a window starting at X 0 ends at 200, not 100.
double TRecordingPainter::GetURealX1() { return ScreenToPhysX(left()); }
double TRecordingPainter::GetURealY1() { return ScreenToPhysY(top()); }
double TRecordingPainter::GetURealX2() { return ScreenToPhysX(right()); }
double TRecordingPainter::GetURealY2() { return ScreenToPhysY(bottom()); }

// The point (X1, Y1) goes to the top left corner of the viewport, so Y1 above Y2 makes the model Y
// point upwards. The rectangle and the viewport can be set in either order, since each rebuilds
// the map.
void TRecordingPainter::SetRealRect(double X1, double Y1, double X2, double Y2) {
  record("SetRealRect", {X1, Y1, X2, Y2});
  FRX1 = X1;
  FRY1 = Y1;
  FRX2 = X2;
  FRY2 = Y2;
  rebuild();
}

// Shared by both viewport calls, with Name telling them apart in the list. The window pointer is
// stored but not recorded, so a test cannot read it from the call's text.
void TRecordingPainter::setViewportRect(const char* Name, common::IPaintWindow* Wnd, int32_t X1, int32_t Y1,
                                        int32_t X2, int32_t Y2) {
  record(Name, {double(X1), double(Y1), double(X2), double(Y2)});
  FWnd = Wnd;
  FVX1 = X1;
  FVY1 = Y1;
  FVX2 = X2;
  FVY2 = Y2;
  rebuild();
}

void TRecordingPainter::SetViewport(common::IPaintWindow* Wnd, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  setViewportRect("SetViewport", Wnd, X1, Y1, X2, Y2);
}

// Passes no window, which also clears the one kept from an earlier SetViewport.
void TRecordingPainter::SetBufferViewport(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  setViewportRect("SetBufferViewport", nullptr, X1, Y1, X2, Y2);
}

// Zooms about a pixel, keeping the model point under it in place; a ScaleCoef above 1 shows more
// of the model. At scale 10 with origin (0, 50), pixel (200, 200) is the point (20, 30). A
// ScaleCoef of 2 makes the scale 5 and the origin (20 - 40, 30 + 40) = (-20, 70), which puts (20,
// 30) back on that pixel.
void TRecordingPainter::ScaleByScreenPoint(double ScreenX, double ScreenY, double ScaleCoef) {
  record("ScaleByScreenPoint", {ScreenX, ScreenY, ScaleCoef});
  // Has to be read before FK changes, as it is the old map that tells which model point lies under
  // the pixel.
  const double mx = ScreenToPhysX(ScreenX), my = ScreenToPhysY(ScreenY);
  FK /= ScaleCoef;
  FOX = mx - (ScreenX - left()) / (FK * FSX);
  FOY = my - (ScreenY - top()) / (FK * FSY);
}

// Moves the window and not the picture: at scale 10, a ScreenDX of 100 raises the origin by 10
// units, so a point at pixel 200 is drawn at 100. Dividing by the axis direction makes the
// vertical shift behave alike when Y points upwards.
void TRecordingPainter::TranslateByScreen(double ScreenDX, double ScreenDY) {
  record("TranslateByScreen", {ScreenDX, ScreenDY});
  FOX += ScreenDX / (FK * FSX);
  FOY += ScreenDY / (FK * FSY);
}

// ---------------------------------------------------------------------------------------------------------
// Paint brackets and output

void TRecordingPainter::BeginPaint() {
  record("BeginPaint", {});
  // Thrown after recording, so a failed attempt still counts as a BeginPaint in the list.
  if (FailBeginPaint) throw std::runtime_error("BeginPaint failed");
}
void TRecordingPainter::EndPaint() { record("EndPaint", {}); }
void TRecordingPainter::Flush() { record("Flush", {}); }
// Records the name and writes no file.
void TRecordingPainter::SaveToFile(const std::string& FileName) { record("SaveToFile", {}, {FileName}); }
void TRecordingPainter::CopyToClipboard() { record("CopyToClipboard", {}); }

// ---------------------------------------------------------------------------------------------------------
// Plan painter

void TRecordingPainter::SetPaintMode(int32_t Mode) { record("SetPaintMode", {double(Mode)}); }

// Made on the first request and reused, so its count of calls adds up over all requests, while
// each request gets its own entry in the list.
IPtr<common::IRuvoltPainterSettings> TRecordingPainter::GetSettings() {
  record("GetSettings", {});
  if (!FSettings) FSettings = common::Make<TRecordingPainterSettings>();
  return FSettings;
}

void TRecordingPainter::DrawSelectionBox(double X1, double Y1, double X2, double Y2) {
  record("DrawSelectionBox", {X1, Y1, X2, Y2});
}
// The polygon goes to Objects, so AsText shows the name alone; CallWithPoints adds the
// coordinates.
void TRecordingPainter::DrawPlatePolygon(const IPtr<common::IKVPolygon>& Polygon) {
  record("DrawPlatePolygon", {}, {}, {asInterface(Polygon)});
}
void TRecordingPainter::DrawPlateContour(const IPtr<common::IKVPolygon>& Contour) {
  record("DrawPlateContour", {}, {}, {asInterface(Contour)});
}
void TRecordingPainter::DrawSelectedContour(const IPtr<common::IKVPolygon>& Contour) {
  record("DrawSelectedContour", {}, {}, {asInterface(Contour)});
}
void TRecordingPainter::DrawVertexMarker(double X, double Y) { record("DrawVertexMarker", {X, Y}); }
void TRecordingPainter::DrawPointLabel(const std::string& Text, double X, double Y) {
  record("DrawPointLabel", {X, Y}, {Text});
}
void TRecordingPainter::DrawSelectedPoint(double X, double Y) { record("DrawSelectedPoint", {X, Y}); }
void TRecordingPainter::DrawTempPoint(double X, double Y) { record("DrawTempPoint", {X, Y}); }
void TRecordingPainter::DrawBorehole(double X, double Y) { record("DrawBorehole", {X, Y}); }
void TRecordingPainter::DrawBoreholeCaption(const std::string& Text, double X, double Y) {
  record("DrawBoreholeCaption", {X, Y}, {Text});
}
// The flag comes first among the numbers and the coordinates follow, here and in the other
// selection calls that take one.
void TRecordingPainter::DrawBoreholeSelection(int32_t Flag, double X, double Y) {
  record("DrawBoreholeSelection", {double(Flag), X, Y});
}
void TRecordingPainter::DrawSoilLayer(const std::string& IGE, const std::string& SoilName,
                                      const IPtr<common::IKVPointList>& Outline, int32_t ShadingIndex) {
  record("DrawSoilLayer", {double(ShadingIndex)}, {IGE, SoilName}, {asInterface(Outline)});
}
void TRecordingPainter::DrawBoreholeLayer(const std::string& IGE, const std::string& SoilName,
                                          const IPtr<common::IKVPointList>& Outline) {
  record("DrawBoreholeLayer", {}, {IGE, SoilName}, {asInterface(Outline)});
}
void TRecordingPainter::DrawWaterPolygon(const IPtr<common::IKVPolygon>& Polygon) {
  record("DrawWaterPolygon", {}, {}, {asInterface(Polygon)});
}
void TRecordingPainter::DrawPointLoad(const std::string& Caption, double X, double Y) {
  record("DrawPointLoad", {X, Y}, {Caption});
}
void TRecordingPainter::DrawPointLoadSelection(int32_t Flag, double X, double Y) {
  record("DrawPointLoadSelection", {double(Flag), X, Y});
}
void TRecordingPainter::DrawLinearLoadCaption(const std::string& Caption, double X1, double Y1, double X2,
                                              double Y2) {
  record("DrawLinearLoadCaption", {X1, Y1, X2, Y2}, {Caption});
}
void TRecordingPainter::DrawLineLoadSelection(int32_t Flag, double X1, double Y1, double X2, double Y2, double F1,
                                              double F2) {
  record("DrawLineLoadSelection", {double(Flag), X1, Y1, X2, Y2, F1, F2});
}
void TRecordingPainter::DrawAreaLoad(const IPtr<common::IKVPolygon>& Polygon) {
  record("DrawAreaLoad", {}, {}, {asInterface(Polygon)});
}
void TRecordingPainter::DrawAreaLoadContour(const IPtr<common::IKVPolygon>& Polygon, const std::string& Caption) {
  record("DrawAreaLoadContour", {}, {Caption}, {asInterface(Polygon)});
}
void TRecordingPainter::DrawAreaSelection(const IPtr<common::IKVPolygon>& Contour, int32_t Flag) {
  record("DrawAreaSelection", {double(Flag)}, {}, {asInterface(Contour)});
}
// Flattens the three arrays into Args, copying them since the caller's memory may not outlast the
// call. The count leads and each circle takes four numbers, so two circles give nine and circle i
// starts at index 1 + 4 * i. A uint32_t colour fits in a double without loss.
void TRecordingPainter::DrawColoredCircles(const common::TLPoint* Centers, const double* Diameters,
                                           const uint32_t* Colors, int32_t Count) {
  std::vector<double> args{double(Count)};
  for (int32_t i = 0; i < Count; ++i) {
    args.insert(args.end(), {Centers[i].X, Centers[i].Y, Diameters[i], double(Colors[i])});
  }
  record("DrawColoredCircles", std::move(args));
}
// The outline is stored before the piles, and PointsText stops at the first geometry it finds, so
// the text of the call shows the outline; the piles have to be read from Objects[1].
void TRecordingPainter::DrawJetField(const IPtr<common::IKVPolygon>& Outline, const IPtr<common::IKVPointList>& Piles,
                                     double Step, double Diameter) {
  record("DrawJetField", {Step, Diameter}, {}, {asInterface(Outline), asInterface(Piles)});
}
void TRecordingPainter::DrawJetFieldSelection(const IPtr<common::IKVPolygon>& Contour, int32_t Flag) {
  record("DrawJetFieldSelection", {double(Flag)}, {}, {asInterface(Contour)});
}
void TRecordingPainter::DrawPileSelection(int32_t Flag, double X, double Y, double Diameter) {
  record("DrawPileSelection", {double(Flag), X, Y, Diameter});
}
void TRecordingPainter::DrawAuxCircle(double X, double Y, double R) { record("DrawAuxCircle", {X, Y, R}); }
void TRecordingPainter::DrawAuxText(const std::string& Text, double X1, double Y1, double X2, double Y2,
                                    double Height) {
  record("DrawAuxText", {X1, Y1, X2, Y2, Height}, {Text});
}
void TRecordingPainter::DrawMeasureLine(double X1, double Y1, double X2, double Y2) {
  record("DrawMeasureLine", {X1, Y1, X2, Y2});
}
void TRecordingPainter::DrawMeasureArea(const IPtr<common::IKVPointList>& Points) {
  record("DrawMeasureArea", {}, {}, {asInterface(Points)});
}
void TRecordingPainter::DrawAxisX(double Start, double Step) { record("DrawAxisX", {Start, Step}); }
void TRecordingPainter::DrawAxisY(double Start, double Step) { record("DrawAxisY", {Start, Step}); }
void TRecordingPainter::DrawDepthAxis(double Start, double Step) { record("DrawDepthAxis", {Start, Step}); }
void TRecordingPainter::DrawSectionLineSegment(double X1, double Y1, double X2, double Y2) {
  record("DrawSectionLineSegment", {X1, Y1, X2, Y2});
}
void TRecordingPainter::DrawPolylineAtLevel(const IPtr<common::IKVPointList>& GroundLine, double T1, double T2,
                                            double Z, double Thickness) {
  record("DrawPolylineAtLevel", {T1, T2, Z, Thickness}, {}, {asInterface(GroundLine)});
}
void TRecordingPainter::DrawPolylineAtDepth(const IPtr<common::IKVPointList>& GroundLine, double T1, double T2,
                                            double Depth) {
  record("DrawPolylineAtDepth", {T1, T2, Depth}, {}, {asInterface(GroundLine)});
}
void TRecordingPainter::DrawSectionMark(double X1, double Z1, double X2, double Z2) {
  record("DrawSectionMark", {X1, Z1, X2, Z2});
}
void TRecordingPainter::DrawGrid(double X0, double Y0, double DX, double DY) { record("DrawGrid", {X0, Y0, DX, DY}); }
void TRecordingPainter::DrawCross(double X, double Y) { record("DrawCross", {X, Y}); }
// The count is in triangles, while both arrays hold three entries for each. One triangle gives 1 +
// 3 * 3 = 10 numbers, with vertex i starting at index 1 + 3 * i.
void TRecordingPainter::DrawColoredTriangles(const common::TLPoint* Points, const uint32_t* Colors,
                                             int32_t TriangleCount) {
  std::vector<double> args{double(TriangleCount)};
  for (int32_t i = 0; i < 3 * TriangleCount; ++i) args.insert(args.end(), {Points[i].X, Points[i].Y, double(Colors[i])});
  record("DrawColoredTriangles", std::move(args));
}
void TRecordingPainter::DrawAuxLine(uint32_t Color, double X1, double Y1, double X2, double Y2) {
  record("DrawAuxLine", {double(Color), X1, Y1, X2, Y2});
}
// Two vertices for each segment, each with its own colour, so one segment gives 1 + 2 * 3 = 7
// numbers.
void TRecordingPainter::DrawColoredSegments(const common::TLPoint* Points, const uint32_t* Colors,
                                            int32_t SegmentCount) {
  std::vector<double> args{double(SegmentCount)};
  for (int32_t i = 0; i < 2 * SegmentCount; ++i) args.insert(args.end(), {Points[i].X, Points[i].Y, double(Colors[i])});
  record("DrawColoredSegments", std::move(args));
}
// Tables vary in length, so each one writes its value count ahead of its values, and a reader has
// to walk Args from the start. A table of four values takes 2 + 4 + 3 = 9 numbers; its title goes
// to the texts.
void TRecordingPainter::DrawColorLegend(const common::TColorTableRec* Recs, int32_t Count) {
  std::vector<double> args{double(Count)};
  std::vector<std::string> texts;
  for (int32_t i = 0; i < Count; ++i) {
    const auto& r = Recs[i];
    texts.push_back(r.Title);
    args.insert(args.end(), {double(r.AddDigitCount), double(r.ValueCount)});
    for (int32_t v = 0; v < r.ValueCount; ++v) args.push_back(r.Values[v]);
    // Colours belong to the intervals between neighbouring values, so there is one fewer than the
    // values; a table of one value or none reads no colour.
    for (int32_t c = 0; c + 1 < r.ValueCount; ++c) args.push_back(double(r.Colors[c]));
  }
  record("DrawColorLegend", std::move(args), std::move(texts));
}
void TRecordingPainter::DrawLegendTitles(const std::string* Titles, int32_t Count) {
  record("DrawLegendTitles", {double(Count)}, std::vector<std::string>(Titles, Titles + Count));
}
// Vertices carry no colour here, so one triangle gives 1 + 3 * 2 = 7 numbers.
void TRecordingPainter::DrawTriangleEdges(const common::TLPoint* Points, int32_t TriangleCount) {
  std::vector<double> args{double(TriangleCount)};
  for (int32_t i = 0; i < 3 * TriangleCount; ++i) args.insert(args.end(), {Points[i].X, Points[i].Y});
  record("DrawTriangleEdges", std::move(args));
}
void TRecordingPainter::DrawMeshTriangle(double X1, double Y1, double X2, double Y2, double X3, double Y3) {
  record("DrawMeshTriangle", {X1, Y1, X2, Y2, X3, Y3});
}
// Takes the same numbers as DrawMeshTriangle; the name alone tells the two apart in the list.
void TRecordingPainter::DrawResultMeshTriangle(double X1, double Y1, double X2, double Y2, double X3, double Y3) {
  record("DrawResultMeshTriangle", {X1, Y1, X2, Y2, X3, Y3});
}
// Records the requested smallest steps but does not compute with them: the answer comes from
// fields that the test sets. The outputs are written even when GridFits is false, so the caller
// has to go by the returned flag.
bool TRecordingPainter::GetGridParams(int32_t MinStepX, int32_t MinStepY, double& X0, double& Y0, double& DX,
                                      double& DY) {
  record("GetGridParams", {double(MinStepX), double(MinStepY)});
  X0 = GridX0;
  Y0 = GridY0;
  DX = GridDX;
  DY = GridDY;
  return GridFits;
}

}  // namespace editor
