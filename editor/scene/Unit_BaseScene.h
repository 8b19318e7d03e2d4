// The scene base: every picture of the program is a tree of scenes painted layer by layer through the root's
// painter. A child forwards viewport, zoom, pan, fit, flush, export and conversions to its parent, so they
// reach the root. The scene libraries and the result views build their scenes on TBaseScene.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Common.Interfaces.h"
#include "Common.Painter.h"

namespace editor {

using common::IBasePainter;
using common::IPaintWindow;
using common::IPtr;

// The painting layers of a scene, in paint order.
enum TSceneLayerType : int32_t { sltUnknown, sltAll, sltBulks, slt2DFields, sltThins, sltLegends };
inline constexpr int32_t SceneLayerTypeCount = 6;

struct IPlateScene : virtual common::IInterface {
  static constexpr common::TGUID IID = common::guid("{DDE3E7D5-85B2-5979-8B7D-8AAF8AB1E3A2}");
  virtual void Activate() = 0;
  virtual void DeActivate() = 0;
  virtual void AddScene(const IPtr<IPlateScene>& AScene) = 0;
  virtual void RemoveScene(const IPtr<IPlateScene>& AScene) = 0;
  // Nil clears the parent.
  virtual void SetParentScene(const IPtr<IPlateScene>& AScene) = 0;
  virtual void DisConnectFromParent() = 0;
  virtual void SetViewPort(IPaintWindow* WND, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) = 0;
  virtual void SetViewPortNoScaling(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) = 0;
  virtual void Repaint() = 0;
  virtual void PaintTo(const IPtr<IBasePainter>& AGraph, TSceneLayerType SceneLayerType) = 0;
  // Zoom about a screen pixel: Koef above 1 shows more of the model.
  virtual void Scale(int32_t xe, int32_t ye, double Koef) = 0;
  virtual void Flush() = 0;
  virtual void SetGraph(const IPtr<IBasePainter>& AGraph) = 0;
  virtual IPtr<IBasePainter> GetGraph() = 0;
  virtual void ScreenToReal(int32_t xe, int32_t ye, double& xr, double& yr) = 0;
  virtual void RealToScreen(double xr, double yr, int32_t& xe, int32_t& ye) = 0;
  virtual void CopyToClipBoard() = 0;
  virtual void SaveToFile(const std::string& FileName) = 0;
  virtual int32_t RealDistToScreen(double rDistance) = 0;
  virtual void Fit() = 0;
  // Pan by a pixel offset: the picture follows the mouse.
  virtual void MoveSceneBy(int32_t Dxe, int32_t Dye) = 0;
  virtual IPtr<IBasePainter> GetActualGraph() = 0;
  virtual bool GetActive() = 0;
  // Limits of the visible model window's width and height (model units) for Scale.
  virtual void SetSizeLimits(double XMinSize, double XMaxSize, double YMinSize, double YMaxSize) = 0;
};

// A child scene that draws colour legends in columns at the viewport's right edge (a result field): the plan's
// fit leaves room for them.
struct ILegendScene : virtual common::IInterface {
  static constexpr common::TGUID IID = common::guid("{466A3EA4-1D4E-479B-BBBA-B4E0A0FB1FE5}");
  // The legend columns the scene draws as it stands; 0 when it draws none.
  virtual int32_t GetLegendColumnCount() = 0;
};

// A plan that gives room to the legends of its child scenes (a result field shown after a calculation).
struct ILegendRoom : virtual common::IInterface {
  static constexpr common::TGUID IID = common::guid("{DCD9C15A-E468-402D-BFA9-6B42DFA9BD19}");
  // Keeps the view as the user left it, unless the legends would cover a part of a wholly shown model: then
  // the model is fitted beside them. Repaints in either case.
  virtual void MakeRoomForLegends() = 0;
};

// Rounds a screen coordinate to the nearest integer, halves to even, and keeps it within ±2147483647 (NaN
// goes to the upper bound), so a far model point never wraps around.
int32_t RoundToScreen(double Value);

// The abstract scene. The parent holds its children; a child's link to its parent does not own it, so a
// child whose parent is gone forwards nothing. Whoever builds a tree takes it apart before releasing it.
class TBaseScene : public common::TInterfacedObject, public virtual IPlateScene {
 public:
  RV_INTERFACES(common::TInterfacedObject, IPlateScene)

  void Activate() override;
  void DeActivate() override;
  void AddScene(const IPtr<IPlateScene>& AScene) override;
  void RemoveScene(const IPtr<IPlateScene>& AScene) override;
  void SetParentScene(const IPtr<IPlateScene>& AScene) override;
  void DisConnectFromParent() override;
  void SetViewPort(IPaintWindow* WND, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) override;
  void SetViewPortNoScaling(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) override;
  void Repaint() override;
  void PaintTo(const IPtr<IBasePainter>& AGraph, TSceneLayerType SceneLayerType) override;
  void Scale(int32_t xe, int32_t ye, double Koef) override;
  void Flush() override;
  void SetGraph(const IPtr<IBasePainter>& AGraph) override;
  IPtr<IBasePainter> GetGraph() override;
  void ScreenToReal(int32_t xe, int32_t ye, double& xr, double& yr) override;
  void RealToScreen(double xr, double yr, int32_t& xe, int32_t& ye) override;
  void CopyToClipBoard() override;
  void SaveToFile(const std::string& FileName) override;
  int32_t RealDistToScreen(double rDistance) override;
  void Fit() override;
  void MoveSceneBy(int32_t Dxe, int32_t Dye) override;
  IPtr<IBasePainter> GetActualGraph() override;
  bool GetActive() override;
  void SetSizeLimits(double XMinSize, double XMaxSize, double YMinSize, double YMaxSize) override;

  int32_t GetChildrenCount() const { return int32_t(FChildren.size()); }
  IPtr<IPlateScene> GetChild(int32_t Index) const;
  // The parent while it lives; empty for a root or when the parent is gone.
  IPtr<IPlateScene> GetParentScene() const { return FParent.Lock(); }

 protected:
  TBaseScene() = default;
  ~TBaseScene() override;

  // Draws the scene's part of one layer through Graph.
  virtual void PaintLayer(TSceneLayerType SceneLayerType) = 0;
  // Sets the own painter's model rectangle to what the scene wants shown.
  virtual void FitToRealBox();

  // The painter in effect while PaintTo runs; empty outside a paint.
  IPtr<IBasePainter> Graph;
  IPtr<IBasePainter> FSelfGraph;
  bool FActive = true;
  double FXMinSize = 1e-5, FXMaxSize = 1e8;
  double FYMinSize = 1e-5, FYMaxSize = 1e8;

 private:
  IPtr<IPlateScene> self() { return IPtr<IPlateScene>(static_cast<IPlateScene*>(this)); }
  // True when a parent was given; Parent is then the living parent or empty.
  bool forwards(IPtr<IPlateScene>& Parent) const;

  common::TWeakRef<IPlateScene> FParent;
  std::vector<IPtr<IPlateScene>> FChildren;
};

// The holder through which the editor reaches a scene given (or replaced) later, and remembers that it must
// be repainted.
class TSceneContainer {
 public:
  IPtr<IPlateScene> Scene;
  bool NeedsRepaint = false;

  // Repaints the held scene, if any, and clears NeedsRepaint.
  void RePaint();
};

}  // namespace editor
