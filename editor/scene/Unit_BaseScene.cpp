/*
 * Runs a tree of scenes in which only the root works on its own painter. Calls about the view
 * first ask forwards(): with a living parent they go up one level, with a parent that is gone they
 * do nothing, and with no parent they use FSelfGraph. Painting travels both ways: Repaint climbs
 * to the root, which opens one paint and sends PaintTo down the tree once for each layer. AddScene
 * and RemoveScene keep the child list and the child's link to its parent in step. A root shows and
 * converts nothing until SetGraph has given it a painter.
 */
#include "Unit_BaseScene.h"

#include <cmath>
#include <cstdlib>

namespace editor {

int32_t RoundToScreen(double Value) {
  constexpr double limit = 2147483647.0;
  // NaN is caught first because it fails both range tests below and would reach the cast, whose
  // result is then undefined. For ordinary values 2.5 gives 2 and 3.5 gives 4, while 3e9 gives
  // 2147483647 and -3e9 gives -2147483647.
  if (std::isnan(Value)) return int32_t(limit);
  // nearbyint rounds halves to even in the default rounding mode.
  const double r = std::nearbyint(Value);
  if (r >= limit) return int32_t(limit);
  if (r <= -limit) return -int32_t(limit);
  return int32_t(r);
}

TBaseScene::~TBaseScene() {
  FActive = false;
  Graph.reset();
  FSelfGraph.reset();
  FParent = {};
  // Children go last, each after the ones added before it.
  for (auto& child : FChildren) child.reset();
}

IPtr<IPlateScene> TBaseScene::GetChild(int32_t Index) const {
  if (Index < 0 || Index >= GetChildrenCount()) return {};
  return FChildren[size_t(Index)];
}

// Keeps a root apart from a scene whose parent has died. The second gets true with an empty
// Parent, so its callers stop there instead of falling back on the scene's own painter.
bool TBaseScene::forwards(IPtr<IPlateScene>& Parent) const {
  if (FParent.IsEmpty()) return false;
  Parent = FParent.Lock();
  return true;
}

void TBaseScene::Activate() { FActive = true; }
void TBaseScene::DeActivate() { FActive = false; }
bool TBaseScene::GetActive() { return FActive; }

void TBaseScene::AddScene(const IPtr<IPlateScene>& AScene) {
  if (!AScene) return;
  // A scene listed twice would be painted twice in each layer, so a repeated add changes nothing.
  for (const auto& child : FChildren)
    if (common::SameObject(child, AScene)) return;
  FChildren.push_back(AScene);
  AScene->SetParentScene(self());
}

void TBaseScene::RemoveScene(const IPtr<IPlateScene>& AScene) {
  if (!AScene) return;
  for (size_t i = 0; i < FChildren.size(); ++i) {
    if (!common::SameObject(FChildren[i], AScene)) continue;
    // Held here so that a child whose only owner was this scene lives until the removal is done.
    const IPtr<IPlateScene> child = FChildren[i];
    // This scene holds itself as well, so it outlives the calls below whatever they release.
    const IPtr<IPlateScene> keepSelf = self();
    child->SetParentScene(nullptr);
    FChildren.erase(FChildren.begin() + std::ptrdiff_t(i));
    Repaint();
    return;
  }
}

void TBaseScene::SetParentScene(const IPtr<IPlateScene>& AScene) {
  FParent = AScene ? common::TWeakRef<IPlateScene>(AScene) : common::TWeakRef<IPlateScene>();
}

void TBaseScene::DisConnectFromParent() {
  if (FParent.IsEmpty()) return;
  const IPtr<IPlateScene> keepSelf = self();
  if (const IPtr<IPlateScene> parent = FParent.Lock()) {
    // The parent clears FParent through SetParentScene while it removes this scene. Its list may
    // hold the last other reference, which is why keepSelf is taken first.
    parent->RemoveScene(keepSelf);
  } else {
    FParent = {};
  }
}

void TBaseScene::SetViewPort(IPaintWindow* WND, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  IPtr<IPlateScene> parent;
  if (forwards(parent)) {
    if (parent) parent->SetViewPort(WND, X1, Y1, X2, Y2);
  } else if (FSelfGraph) {
    FSelfGraph->SetViewport(WND, X1, Y1, X2, Y2);
  }
}

void TBaseScene::SetViewPortNoScaling(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  IPtr<IPlateScene> parent;
  if (forwards(parent)) {
    if (parent) parent->SetViewPortNoScaling(X1, Y1, X2, Y2);
  } else if (FSelfGraph) {
    FSelfGraph->SetViewport(FSelfGraph->GetViewportWnd(), X1, Y1, X2, Y2);
  }
}

void TBaseScene::Repaint() {
  IPtr<IPlateScene> parent;
  if (forwards(parent)) {
    if (parent) parent->Repaint();
    return;
  }
  // The local reference keeps this painter alive until EndPaint, even if SetGraph replaces it
  // during the paint.
  const IPtr<IBasePainter> graph = FSelfGraph;
  if (!graph) return;
  // A fault while painting must not reach the window: the next repaint starts afresh.
  try {
    graph->BeginPaint();
    try {
      // The layer loop is outside the tree walk, so one layer of the whole tree is finished before
      // the next begins: a child's sltBulks drawing comes before its parent's sltThins drawing.
      for (int32_t layer = 0; layer < SceneLayerTypeCount; ++layer) PaintTo(graph, TSceneLayerType(layer));
    } catch (...) {
      // Closes the paint that BeginPaint opened, then passes the fault to the outer handler. If
      // BeginPaint itself throws, EndPaint is not called.
      graph->EndPaint();
      throw;
    }
    graph->EndPaint();
  } catch (...) {
  }
}

void TBaseScene::PaintTo(const IPtr<IBasePainter>& AGraph, TSceneLayerType SceneLayerType) {
  // An inactive scene hides its whole subtree, because its children are reached only through the
  // walk below.
  if (!FActive) return;
  Graph = AGraph;
  try {
    PaintLayer(SceneLayerType);
    // A copy, so that a scene leaving the tree while it paints does not disturb the walk.
    const std::vector<IPtr<IPlateScene>> children = FChildren;
    for (const auto& child : children) child->PaintTo(AGraph, SceneLayerType);
  } catch (...) {
    Graph.reset();
    throw;
  }
  Graph.reset();
}

void TBaseScene::Scale(int32_t xe, int32_t ye, double Koef) {
  IPtr<IPlateScene> parent;
  if (forwards(parent)) {
    if (parent) parent->Scale(xe, ye, Koef);
    return;
  }
  if (!FSelfGraph) return;
  const double w = std::fabs(FSelfGraph->GetURealX2() - FSelfGraph->GetURealX1());
  const double h = std::fabs(FSelfGraph->GetURealY2() - FSelfGraph->GetURealY1());
  // The window before the step is tested, so the last step may pass a limit by one factor.
  if (Koef > 1) {
    // The negated form also refuses a NaN size. With the default limit of 1e8, a width of 9e7 and
    // Koef 1.25 pass and give 1.125e8; the next step outwards is refused, but zooming in still
    // works.
    if (!(w < FXMaxSize && h < FYMaxSize)) return;
  } else {
    if (!(w > FXMinSize && h > FYMinSize)) return;
  }
  FSelfGraph->ScaleByScreenPoint(double(xe), double(ye), Koef);
  Repaint();
}

void TBaseScene::Flush() {
  if (!FActive) return;
  IPtr<IPlateScene> parent;
  if (forwards(parent)) {
    if (parent) parent->Flush();
  } else if (FSelfGraph) {
    FSelfGraph->Flush();
  }
}

void TBaseScene::SetGraph(const IPtr<IBasePainter>& AGraph) { FSelfGraph = AGraph; }

IPtr<IBasePainter> TBaseScene::GetGraph() { return FSelfGraph; }

void TBaseScene::ScreenToReal(int32_t xe, int32_t ye, double& xr, double& yr) {
  xr = 0;
  yr = 0;
  IPtr<IPlateScene> parent;
  if (forwards(parent)) {
    if (parent) parent->ScreenToReal(xe, ye, xr, yr);
  } else if (FSelfGraph) {
    xr = FSelfGraph->ScreenToPhysX(double(xe));
    yr = FSelfGraph->ScreenToPhysY(double(ye));
  }
}

void TBaseScene::RealToScreen(double xr, double yr, int32_t& xe, int32_t& ye) {
  xe = 0;
  ye = 0;
  IPtr<IPlateScene> parent;
  if (forwards(parent)) {
    if (parent) parent->RealToScreen(xr, yr, xe, ye);
  } else if (FSelfGraph) {
    xe = RoundToScreen(FSelfGraph->PhysToScreenX(xr));
    ye = RoundToScreen(FSelfGraph->PhysToScreenY(yr));
  }
}

void TBaseScene::CopyToClipBoard() {
  IPtr<IPlateScene> parent;
  if (forwards(parent)) {
    if (parent) parent->CopyToClipBoard();
  } else if (FSelfGraph) {
    FSelfGraph->CopyToClipboard();
  }
}

void TBaseScene::SaveToFile(const std::string& FileName) {
  IPtr<IPlateScene> parent;
  if (forwards(parent)) {
    if (parent) parent->SaveToFile(FileName);
  } else if (FSelfGraph) {
    FSelfGraph->SaveToFile(FileName);
  }
}

int32_t TBaseScene::RealDistToScreen(double) { return 0; }

void TBaseScene::Fit() {
  IPtr<IPlateScene> parent;
  if (forwards(parent)) {
    if (parent) parent->Fit();
    return;
  }
  if (!FSelfGraph) return;
  FitToRealBox();
  Repaint();
}

void TBaseScene::FitToRealBox() {
  if (FSelfGraph) FSelfGraph->SetRealRect(0, 0, 10, 10);
}

void TBaseScene::MoveSceneBy(int32_t Dxe, int32_t Dye) {
  if (!FActive) return;
  IPtr<IPlateScene> parent;
  if (forwards(parent)) {
    if (parent) parent->MoveSceneBy(Dxe, Dye);
    return;
  }
  if (!FSelfGraph) return;
  // The model window moves against the mouse so that the picture moves with it: a drag of 5 pixels
  // to the right shifts the window by -5.
  FSelfGraph->TranslateByScreen(-double(Dxe), -double(Dye));
  Repaint();
}

IPtr<IBasePainter> TBaseScene::GetActualGraph() {
  IPtr<IPlateScene> parent;
  if (forwards(parent)) return parent ? parent->GetActualGraph() : IPtr<IBasePainter>();
  return FSelfGraph;
}

void TBaseScene::SetSizeLimits(double XMinSize, double XMaxSize, double YMinSize, double YMaxSize) {
  // The limits stay in this scene and are not forwarded. Since Scale runs at the root, only the
  // root's limits have an effect.
  FXMinSize = XMinSize;
  FXMaxSize = XMaxSize;
  FYMinSize = YMinSize;
  FYMaxSize = YMaxSize;
}

void TSceneContainer::RePaint() {
  if (Scene) Scene->Repaint();
  NeedsRepaint = false;
}

}  // namespace editor
