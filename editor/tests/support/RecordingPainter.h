// A plan painter for tests: it records every drawing and state call with its arguments and converts between
// model and screen by an exact map of its own, so that tests can compute the expected pixels.
//
// The map: SetRealRect puts the model corner (X1, Y1) at the viewport's top-left pixel (the smaller X and the
// smaller Y of the viewport) with one scale K (pixels per model unit) on both axes, the larger that lets the
// whole rectangle show; the model X grows to the right when X2 > X1, the model Y grows downwards when
// Y2 > Y1 (so a rectangle given with Y1 > Y2 shows the model Y upwards). Then
//   screen x = Left + (X - OX) * K * SX,   screen y = Top + (Y - OY) * K * SY
// with (OX, OY) the model point at (Left, Top) and SX, SY the signs. ScaleByScreenPoint(x, y, c) keeps the model
// point under (x, y) in place and divides K by c; TranslateByScreen(dx, dy) moves (OX, OY) by (dx, dy) pixels.
// URealX1, URealY1 are the model point at (Left, Top), URealX2, URealY2 at (Right, Bottom).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "RuvoltGraphics.Lib.h"

namespace editor {

// One recorded call: its name, its numbers in argument order, its texts and the interfaces it was given.
struct TPaintCall {
  std::string Name;
  std::vector<double> Args;
  std::vector<std::string> Texts;
  std::vector<common::IPtr<common::IInterface>> Objects;

  // "Name(a, b, ...)" with the numbers in their shortest exact form, then the texts quoted.
  std::string AsText() const;
};

class TRecordingPainter : public common::TInterfacedObject, public virtual common::IRuvoltPainter {
 public:
  bool QueryInterface(const common::TGUID& iid, void** obj) override;

  // False: the painter answers only as a base painter, not as the plan painter.
  bool AnswersRuvoltPainter = true;
  // When set, BeginPaint raises after recording the call.
  bool FailBeginPaint = false;
  // The answer of GetGridParams.
  bool GridFits = false;
  double GridX0 = 0, GridY0 = 0, GridDX = 1, GridDY = 1;

  std::vector<TPaintCall> Calls;
  // The names of the calls in order; Count: how many calls of that name.
  std::vector<std::string> Names() const;
  int32_t Count(const std::string& Name) const;
  // The calls as text, one per line.
  std::string AsText() const;
  void ClearCalls() { Calls.clear(); }

  double GetK() const { return FK; }

  // Base painter
  bool GetIsBuffered() override { return FIsBuffered; }
  void SetIsBuffered(bool Value) override { FIsBuffered = Value; }
  common::IPaintWindow* GetViewportWnd() override { return FWnd; }
  void SetViewportWnd(common::IPaintWindow* Value) override { FWnd = Value; }
  int32_t GetViewportX1() override { return FVX1; }
  int32_t GetViewportY1() override { return FVY1; }
  int32_t GetViewportX2() override { return FVX2; }
  int32_t GetViewportY2() override { return FVY2; }
  double GetRealX1() override { return FRX1; }
  double GetRealY1() override { return FRY1; }
  double GetRealX2() override { return FRX2; }
  double GetRealY2() override { return FRY2; }
  double GetURealX1() override;
  double GetURealY1() override;
  double GetURealX2() override;
  double GetURealY2() override;
  void SetRealRect(double X1, double Y1, double X2, double Y2) override;
  void SetViewport(common::IPaintWindow* Wnd, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) override;
  void SetBufferViewport(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) override;
  void BeginPaint() override;
  void EndPaint() override;
  void Flush() override;
  void SaveToFile(const std::string& FileName) override;
  void CopyToClipboard() override;
  double PhysToScreenX(double PhysX) override;
  double PhysToScreenY(double PhysY) override;
  double ScreenToPhysX(double ScreenX) override;
  double ScreenToPhysY(double ScreenY) override;
  double PhysToScreenDX(double PhysDX) override;
  double PhysToScreenDY(double PhysDY) override;
  double ScreenToPhysDX(double ScreenDX) override;
  double ScreenToPhysDY(double ScreenDY) override;
  void ScaleByScreenPoint(double ScreenX, double ScreenY, double ScaleCoef) override;
  void TranslateByScreen(double ScreenDX, double ScreenDY) override;

  // Plan painter
  void SetPaintMode(int32_t Mode) override;
  common::IPtr<common::IRuvoltPainterSettings> GetSettings() override;
  void DrawSelectionBox(double X1, double Y1, double X2, double Y2) override;
  void DrawPlatePolygon(const common::IPtr<common::IKVPolygon>& Polygon) override;
  void DrawPlateContour(const common::IPtr<common::IKVPolygon>& Contour) override;
  void DrawSelectedContour(const common::IPtr<common::IKVPolygon>& Contour) override;
  void DrawVertexMarker(double X, double Y) override;
  void DrawPointLabel(const std::string& Text, double X, double Y) override;
  void DrawSelectedPoint(double X, double Y) override;
  void DrawTempPoint(double X, double Y) override;
  void DrawBorehole(double X, double Y) override;
  void DrawBoreholeCaption(const std::string& Text, double X, double Y) override;
  void DrawBoreholeSelection(int32_t Flag, double X, double Y) override;
  void DrawSoilLayer(const std::string& IGE, const std::string& SoilName,
                     const common::IPtr<common::IKVPointList>& Outline, int32_t ShadingIndex) override;
  void DrawBoreholeLayer(const std::string& IGE, const std::string& SoilName,
                         const common::IPtr<common::IKVPointList>& Outline) override;
  void DrawWaterPolygon(const common::IPtr<common::IKVPolygon>& Polygon) override;
  void DrawPointLoad(const std::string& Caption, double X, double Y) override;
  void DrawPointLoadSelection(int32_t Flag, double X, double Y) override;
  void DrawLinearLoadCaption(const std::string& Caption, double X1, double Y1, double X2, double Y2) override;
  void DrawLineLoadSelection(int32_t Flag, double X1, double Y1, double X2, double Y2, double F1,
                             double F2) override;
  void DrawAreaLoad(const common::IPtr<common::IKVPolygon>& Polygon) override;
  void DrawAreaLoadContour(const common::IPtr<common::IKVPolygon>& Polygon, const std::string& Caption) override;
  void DrawAreaSelection(const common::IPtr<common::IKVPolygon>& Contour, int32_t Flag) override;
  void DrawColoredCircles(const common::TLPoint* Centers, const double* Diameters, const uint32_t* Colors,
                          int32_t Count) override;
  void DrawJetField(const common::IPtr<common::IKVPolygon>& Outline, const common::IPtr<common::IKVPointList>& Piles,
                    double Step, double Diameter) override;
  void DrawJetFieldSelection(const common::IPtr<common::IKVPolygon>& Contour, int32_t Flag) override;
  void DrawPileSelection(int32_t Flag, double X, double Y, double Diameter) override;
  void DrawAuxCircle(double X, double Y, double R) override;
  void DrawAuxText(const std::string& Text, double X1, double Y1, double X2, double Y2, double Height) override;
  void DrawMeasureLine(double X1, double Y1, double X2, double Y2) override;
  void DrawMeasureArea(const common::IPtr<common::IKVPointList>& Points) override;
  void DrawAxisX(double Start, double Step) override;
  void DrawAxisY(double Start, double Step) override;
  void DrawDepthAxis(double Start, double Step) override;
  void DrawSectionLineSegment(double X1, double Y1, double X2, double Y2) override;
  void DrawPolylineAtLevel(const common::IPtr<common::IKVPointList>& GroundLine, double T1, double T2, double Z,
                           double Thickness) override;
  void DrawPolylineAtDepth(const common::IPtr<common::IKVPointList>& GroundLine, double T1, double T2,
                           double Depth) override;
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

 protected:
  ~TRecordingPainter() override = default;

 private:
  void record(const std::string& Name, std::vector<double> Args, std::vector<std::string> Texts = {},
              std::vector<common::IPtr<common::IInterface>> Objects = {});
  void rebuild();
  void setViewportRect(const char* Name, common::IPaintWindow* Wnd, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
  double left() const;
  double top() const;
  double right() const;
  double bottom() const;

  bool FIsBuffered = true;
  common::IPaintWindow* FWnd = nullptr;
  int32_t FVX1 = 0, FVY1 = 0, FVX2 = 0, FVY2 = 0;
  double FRX1 = 0, FRY1 = 0, FRX2 = 0, FRY2 = 0;
  double FOX = 0, FOY = 0, FK = 1, FSX = 1, FSY = 1;
  common::IPtr<common::IRuvoltPainterSettings> FSettings;
};

}  // namespace editor
