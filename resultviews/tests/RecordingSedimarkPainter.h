// A settlement painter that records the calls of the epures scene: names, numbers and texts in order, and
// the epure data last set for each epure.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "Common.Interfaces.h"
#include "SedimarkGraphics.Lib.h"

namespace resultviews::test {

struct TSedimarkCall {
  std::string Name;
  std::vector<double> Args;
  std::string Text;
};

class TRecordingSedimarkSettings : public common::TInterfacedObject,
                                   public virtual painters::ISedimarkPainterSettings {
 public:
  RV_INTERFACES(TInterfacedObject, ISedimarkPainterSettings)
  bool GetIsDrawLogo() override { return false; }
  void SetIsDrawLogo(bool) override {}
  bool GetIsVisibleEpuresLegend() override { return false; }
  void SetIsVisibleEpuresLegend(bool) override {}
  common::TElementPosition GetEpuresLegendPosition() override { return common::TElementPosition(0); }
  void SetEpuresLegendPosition(common::TElementPosition) override {}
  painters::TEpureZeroPosition GetEpureZeroPosition() override { return ZeroPosition; }
  void SetEpureZeroPosition(painters::TEpureZeroPosition Value) override { ZeroPosition = Value; }
  int32_t GetChosenPointIndex() override { return ChosenPointIndex; }
  void SetChosenPointIndex(int32_t Value) override { ChosenPointIndex = Value; }

  painters::TEpureZeroPosition ZeroPosition = painters::ezpCenter;
  int32_t ChosenPointIndex = -1;
};

class TRecordingSedimarkPainter : public common::TInterfacedObject, public virtual painters::ISedimarkPainter {
 public:
  RV_INTERFACES(TInterfacedObject, ISedimarkPainter, IBasePainter)

  // The data of one epure as last set: point epures fill Depths1 and Values1 only.
  struct TEpure {
    bool Interval = false;
    int32_t Count = -1;
    std::vector<double> Depths1, Depths2, Values1, Values2;
  };

  std::vector<TSedimarkCall> Calls;
  std::array<TEpure, painters::EpureDataIDCount> Epures;
  common::IPtr<TRecordingSedimarkSettings> Settings = common::Make<TRecordingSedimarkSettings>();
  double VisibleSoilThickness = -1;
  // The settings' chosen point when DrawEpures was last called: the point the epures' captions name.
  int32_t ChosenPointIndexAtDraw = -2;
  bool RulerFits = true;
  double RulerDY = 0.5;
  common::IPaintWindow* Wnd = nullptr;
  int32_t VX1 = 0, VY1 = 0, VX2 = 0, VY2 = 0;

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& c : Calls) names.push_back(c.Name);
    return names;
  }
  std::vector<TSedimarkCall> Named(const std::string& Name) const {
    std::vector<TSedimarkCall> out;
    for (const auto& c : Calls)
      if (c.Name == Name) out.push_back(c);
    return out;
  }

  // Base painter.
  bool GetIsBuffered() override { return true; }
  void SetIsBuffered(bool) override {}
  common::IPaintWindow* GetViewportWnd() override { return Wnd; }
  void SetViewportWnd(common::IPaintWindow* Value) override { Wnd = Value; }
  int32_t GetViewportX1() override { return VX1; }
  int32_t GetViewportY1() override { return VY1; }
  int32_t GetViewportX2() override { return VX2; }
  int32_t GetViewportY2() override { return VY2; }
  double GetRealX1() override { return 0; }
  double GetRealY1() override { return 0; }
  double GetRealX2() override { return 0; }
  double GetRealY2() override { return 0; }
  double GetURealX1() override { return 0; }
  double GetURealY1() override { return 0; }
  double GetURealX2() override { return 0; }
  double GetURealY2() override { return 0; }
  void SetRealRect(double, double, double, double) override {}
  void SetViewport(common::IPaintWindow* W, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) override {
    Wnd = W;
    VX1 = X1, VY1 = Y1, VX2 = X2, VY2 = Y2;
    rec("SetViewport", {double(X1), double(Y1), double(X2), double(Y2)});
  }
  void SetBufferViewport(int32_t, int32_t, int32_t, int32_t) override {}
  void BeginPaint() override { rec("BeginPaint", {}); }
  void EndPaint() override { rec("EndPaint", {}); }
  void Flush() override { rec("Flush", {}); }
  void SaveToFile(const std::string&) override {}
  void CopyToClipboard() override {}
  double PhysToScreenX(double V) override { return V; }
  double PhysToScreenY(double V) override { return V; }
  double ScreenToPhysX(double V) override { return V; }
  double ScreenToPhysY(double V) override { return V; }
  double PhysToScreenDX(double V) override { return V; }
  double PhysToScreenDY(double V) override { return V; }
  double ScreenToPhysDX(double V) override { return V; }
  double ScreenToPhysDY(double V) override { return V; }
  void ScaleByScreenPoint(double, double, double) override {}
  void TranslateByScreen(double, double) override {}

  // Settlement painter.
  double GetVisibleSoilThickness() override { return VisibleSoilThickness; }
  void SetVisibleSoilThickness(double Value) override {
    VisibleSoilThickness = Value;
    rec("SetVisibleSoilThickness", {Value});
  }
  double GetVisibleWidth() override { return 0; }
  void SetVisibleWidth(double) override {}
  common::IPtr<painters::ISedimarkPainterSettings> GetSettings() override { return Settings; }
  void SetEpureData(painters::TEpureDataID ID, const double* Depths, const double* Values, int32_t Count) override {
    TEpure& e = Epures.at(size_t(ID));
    e = TEpure{false, Count, {}, {}, {}, {}};
    for (int32_t i = 0; i < Count; ++i) e.Depths1.push_back(Depths[i]), e.Values1.push_back(Values[i]);
    rec("SetEpureData", {double(ID), double(Count)});
  }
  void SetEpureData(painters::TEpureDataID ID, const double* Depths1, const double* Depths2, const double* Values1,
                    const double* Values2, int32_t Count) override {
    TEpure& e = Epures.at(size_t(ID));
    e = TEpure{true, Count, {}, {}, {}, {}};
    for (int32_t i = 0; i < Count; ++i) {
      e.Depths1.push_back(Depths1[i]);
      e.Depths2.push_back(Depths2[i]);
      e.Values1.push_back(Values1[i]);
      e.Values2.push_back(Values2[i]);
    }
    rec("SetEpureData2", {double(ID), double(Count)});
  }
  void SetEpureTitle(painters::TEpureDataID, const std::string&) override {}
  void DrawPlate(double Depth, double Width) override { rec("DrawPlate", {Depth, Width}); }
  void DrawRaft(double, double) override {}
  void DrawPressure(double, double, double) override {}
  void DrawPiles(double, double, double, double, double) override {}
  void DrawPiles(double, double, double, double) override {}
  void DrawJetPiles(double Depth, double Width, double Step, const double* Lengths, const double* Diameters,
                    int32_t ElementCount) override {
    std::vector<double> args{Depth, Width, Step, double(ElementCount)};
    for (int32_t i = 0; i < ElementCount; ++i) args.push_back(Lengths[i]);
    for (int32_t i = 0; i < ElementCount; ++i) args.push_back(Diameters[i]);
    rec("DrawJetPiles", args);
  }
  void DrawSoilLayer(const std::string&, const std::string& SoilName, double Depth, double Thickness,
                     common::TSoilType, common::TColor, common::TColor) override {
    rec("DrawSoilLayerColors", {Depth, Thickness}, SoilName);
  }
  void DrawSoilLayer(const std::string&, const std::string& SoilName, double Depth, double Thickness,
                     common::TSoilType SoilType, int32_t PaletteIndex) override {
    rec("DrawSoilLayer", {Depth, Thickness, double(SoilType), double(PaletteIndex)}, SoilName);
  }
  void DrawSoilPolygon(const std::string&, const std::string&, const common::IPtr<common::IKVPointList>&,
                       common::TSoilType, common::TColor, common::TColor) override {}
  void DrawSoilPolygon(const std::string&, const std::string&, const common::IPtr<common::IKVPointList>&,
                       common::TSoilType, int32_t) override {}
  void DrawSoilLayerCaption(const std::string&, const std::string& SoilName, double Depth, double Thickness) override {
    rec("DrawSoilLayerCaption", {Depth, Thickness}, SoilName);
  }
  void DrawSoilLayerMark(double Depth, const std::string& Text) override { rec("DrawSoilLayerMark", {Depth}, Text); }
  void DrawSoilLayerMark(double) override {}
  void DrawWaterLayer(double h1, double h2) override { rec("DrawWaterLayer", {h1, h2}); }
  void DrawRuler() override {}
  void DrawRulerGeoVertical(double y0, double dy) override { rec("DrawRulerGeoVertical", {y0, dy}); }
  void DrawHcSizeLine(double Depth, double Hc, const std::string& Text) override {
    rec("DrawHcSizeLine", {Depth, Hc}, Text);
  }
  void DrawHcSizeLine(double, double) override {}
  void DrawPlateWidthSizeLine(double, double) override {}
  void DrawHorizontalDashLine(double) override {}
  void DrawConditionalFoundation(double, double, double) override {}
  void DrawEpures(painters::PEpureDataID EpureIDs, int32_t Count) override {
    std::vector<double> ids;
    for (int32_t i = 0; i < Count; ++i) ids.push_back(double(EpureIDs[i]));
    rec("DrawEpures", ids);
    ChosenPointIndexAtDraw = Settings->ChosenPointIndex;
  }
  void SetLegendEpures(painters::PEpureDataID EpureIDs, int32_t Count) override {
    std::vector<double> ids;
    for (int32_t i = 0; i < Count; ++i) ids.push_back(double(EpureIDs[i]));
    rec("SetLegendEpures", ids);
  }
  void DrawFrame() override {}
  bool GetRulerSteps(int32_t ScreenDY, double& Y0, double& DY) override {
    rec("GetRulerSteps", {double(ScreenDY)});
    Y0 = 0;
    DY = RulerDY;
    return RulerFits;
  }

 private:
  void rec(const std::string& Name, std::vector<double> Args, const std::string& Text = {}) {
    Calls.push_back({Name, std::move(Args), Text});
  }
};

}  // namespace resultviews::test
