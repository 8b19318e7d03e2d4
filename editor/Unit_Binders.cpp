/*
 * Turns a mouse position in pixels into a model position snapped to the nearest point that the
 * active binders offer, and paints the cross and the grid that go with it. SetCursorPos does the
 * main work: it asks every binder in the list, keeps the closest answer and accepts it only within
 * a pixel tolerance of the mouse. The outcome goes into a TCrossSceneData that the cross scene
 * reads when it paints; the grid binder and its scene share a TGridSceneData in the same way. The
 * scenes show nothing on the plan until ConnectScene has hung them under the container's scene.
 */
#include "Unit_Binders.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Unit_Util.h"

namespace editor {

using common::IRuvoltPainter;
using common::Make;
using common::Supports;

namespace {

bool isPositiveFinite(double Value) { return std::isfinite(Value) && Value > 0; }

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// TBinder

void TBinder::SetActive(bool Value) {
  // The flag is stored before the two calls because both read it: the grid binder's ActiveChanged
  // switches its scene by it, and the cursor binder's handler counts the active binders.
  FActive = Value;
  ActiveChanged();
  if (FOnActivateEvent) FOnActivateEvent(this);
}

// ---------------------------------------------------------------------------------------------------------
// The cross

void TCrossSceneData::SetCrossCoords(double x, double y) {
  // The comparison has to come before the stores, which overwrite the old point.
  FCrossMoved = x != FCrossX || y != FCrossY;
  FCrossX = x;
  FCrossY = y;
}

void TCrossSceneData::SetCrossOn(bool Value) {
  // An unchanged value must not raise the moved flag, or it would cause a needless repaint.
  if (Value == FCrossOn) return;
  FCrossOn = Value;
  FCrossMoved = true;
}

void TCrossScene::PaintLayer(TSceneLayerType SceneLayerType) {
  if (SceneLayerType != sltThins || !FActive || !FCrossSceneData) return;
  const IPtr<IRuvoltPainter> painter = Supports<IRuvoltPainter>(Graph);
  if (!painter || !FCrossSceneData->GetCrossOn()) return;
  double x = 0, y = 0;
  FCrossSceneData->GetCrossCoords(x, y);
  painter->DrawCross(x, y);
  // Lowered only after the cross is really drawn; a pass that returned earlier leaves the request
  // standing.
  FCrossSceneData->SetCrossMoved(false);
}

// ---------------------------------------------------------------------------------------------------------
// The grid

bool TAdaptiveGridParamCalculator::GetGridParams(double& x0, double& y0, double& Dx, double& Dy) {
  // The scene is looked up on each call, so a scene exchanged in the container is followed without
  // rebuilding this object.
  if (!FSceneContainer || !FSceneContainer->Scene) return false;
  const IPtr<IRuvoltPainter> painter = Supports<IRuvoltPainter>(FSceneContainer->Scene->GetGraph());
  if (!painter) return false;
  return painter->GetGridParams(50, 50, x0, y0, Dx, Dy);
}

bool TGridSceneData::GetGridData(double& x0, double& y0, double& Dx, double& Dy) {
  if (!FAdaptiveGrid) {
    x0 = Fx0;
    y0 = Fy0;
    Dx = FDx;
    Dy = FDy;
  } else {
    // Locals keep the caller's values untouched when the painter gives no grid. With painter steps
    // of 0.5 and 2, both axes get 0.5. A False from the final check, by contrast, comes after the
    // outputs have been written.
    double px0 = 0, py0 = 0, pdx = 0, pdy = 0;
    if (!FAdaptiveGridParamCalculator || !FAdaptiveGridParamCalculator->GetGridParams(px0, py0, pdx, pdy))
      return false;
    x0 = px0;
    y0 = py0;
    // A square grid: the finer of the painter's two steps on both axes.
    Dx = Dy = std::min(pdx, pdy);
  }
  // Snapping divides by the steps: a grid without positive finite steps offers no node.
  return std::isfinite(x0) && std::isfinite(y0) && isPositiveFinite(Dx) && isPositiveFinite(Dy);
}

// Steps are stored unchecked; a zero or negative one makes GetGridData answer False in fixed mode,
// so nothing is drawn or snapped.
void TGridSceneData::SetGridData(double x0, double y0, double Dx, double Dy) {
  Fx0 = x0;
  Fy0 = y0;
  FDx = Dx;
  FDy = Dy;
}

void TGridScene::PaintLayer(TSceneLayerType SceneLayerType) {
  if (SceneLayerType != sltThins || !FActive || !FGridSceneData) return;
  const IPtr<IRuvoltPainter> painter = Supports<IRuvoltPainter>(Graph);
  if (!painter) return;
  double x0 = 0, y0 = 0, dx = 0, dy = 0;
  if (FGridSceneData->GetGridData(x0, y0, dx, dy)) painter->DrawGrid(x0, y0, dx, dy);
}

TGridBinder::TGridBinder(TSceneContainer* SceneContainer)
    : FSceneContainer(SceneContainer),
      FAdaptiveGridParamCalculator(std::make_unique<TAdaptiveGridParamCalculator>(SceneContainer)),
      FGridSceneData(std::make_unique<TGridSceneData>(FAdaptiveGridParamCalculator.get())) {
  // The fixed grid is kept in reserve: it takes effect once adaptive mode is switched off.
  FGridSceneData->SetGridData(0, 0, 0.5, 0.5);
  FGridSceneData->SetAdaptiveGrid(true);
  FGridScene = Make<TGridScene>(FGridSceneData.get());
  // Matches FActive, which starts False in TBinder.
  FGridScene->DeActivate();
}

TGridBinder::~TGridBinder() {
  // The scene has a plain pointer to FGridSceneData and may be held by its parent too, so it
  // leaves the plan before the data are freed.
  if (FGridScene) FGridScene->DisConnectFromParent();
  FGridScene.reset();
}

void TGridBinder::ConnectToScene(const IPtr<IPlateScene>& ParentScene) {
  // Leaving first lets this be called again for another scene; a null parent just leaves the grid
  // unattached.
  FGridScene->DisConnectFromParent();
  if (ParentScene) ParentScene->AddScene(FGridScene);
}

void TGridBinder::ActiveChanged() {
  if (FActive)
    FGridScene->Activate();
  else
    FGridScene->DeActivate();
}

bool TGridBinder::SnapToNode(double Value, double x0, double Dx, double& Node) {
  if (!std::isfinite(Value) || !std::isfinite(x0) || !isPositiveFinite(Dx)) return false;
  const double q = (Value - x0) / Dx;
  // A huge value over a tiny step overflows, for example 1e308 / 1e-10, and has no usable index.
  if (!std::isfinite(q)) return false;
  const double guess = std::nearbyint(q);
  // The quotient may round across a half-way point: the neighbours are compared exactly enough in extended
  // precision, and an exact tie goes to the even index.
  const long double v = Value, o = x0, d = Dx;
  double best = guess;
  long double bestDist = std::fabs(v - (o + (long double)guess * d));
  // Both neighbours of the guess are tried. For Value 1.25, x0 0 and Dx 0.5 the quotient is 2.5
  // and the guess 2, at distance 0.25; index 3 is equally far but odd, so 2 stays and the node is
  // 1.0.
  for (const double k : {guess - 1, guess + 1}) {
    const long double dist = std::fabs(v - (o + (long double)k * d));
    const bool even = std::fmod(k, 2.0) == 0;
    if (dist < bestDist || (dist == bestDist && even)) {
      best = k;
      bestDist = dist;
    }
  }
  Node = x0 + Dx * best;
  // The node itself can still overflow; Node has been written by then, so callers must heed the
  // result.
  return std::isfinite(Node);
}

bool TGridBinder::GetBindedCoords(double TrueXr, double TrueYr, double& xr, double& yr) {
  xr = 0;
  yr = 0;
  if (!FActive) return false;
  double x0 = 0, y0 = 0, dx = 0, dy = 0;
  if (!FGridSceneData->GetGridData(x0, y0, dx, dy)) return false;
  double nx = 0, ny = 0;
  // Both axes must succeed before either output is set, so a failure leaves (0, 0) and never a
  // half-snapped point.
  if (!SnapToNode(TrueXr, x0, dx, nx) || !SnapToNode(TrueYr, y0, dy, ny)) return false;
  xr = nx;
  yr = ny;
  return true;
}

// ---------------------------------------------------------------------------------------------------------
// The underlay and the model

bool TDXFBinder::GetBindedCoords(double TrueXr, double TrueYr, double& xr, double& yr) {
  if (!FActive || !FProjectContainer || !FProjectContainer->GetProject()) return false;
  const IPtr<core::IAuxData> aux = FProjectContainer->GetProject()->GetAuxData();
  const IPtr<core::IAuxGeometryCollection> groups = aux ? aux->GetGeometryCollection() : nullptr;
  if (!groups) return false;
  bool found = false;
  double best = 0;
  for (const auto& group : groups->ToArray()) {
    if (!group) continue;
    const IPtr<common::IKVPoint> p = group->GetNearestPoint(TrueXr, TrueYr);
    if (!p) continue;
    const double dx = p->GetX() - TrueXr, dy = p->GetY() - TrueYr;
    const double d2 = dx * dx + dy * dy;
    // Squared distances suffice for comparing. The found flag lets the first point in however far
    // away it is, and the strict comparison keeps the earlier group on a tie.
    if (!found || d2 < best) {
      found = true;
      best = d2;
      xr = p->GetX();
      yr = p->GetY();
    }
  }
  return found;
}

// Walks the model's collections and skips whatever is null at any level. The order of the blocks
// is part of the contract, since GetBindedCoords settles ties by it.
void TModelDataBinder::ForEachCandidate(const IPtr<core::IModel>& Model,
                                        const std::function<void(double, double)>& Visit) {
  if (!Model) return;
  auto points = [&](const IPtr<common::IKVPointList>& List) {
    if (!List) return;
    for (const auto& p : List->ToArray())
      if (p) Visit(p->GetX(), p->GetY());
  };
  auto point = [&](const IPtr<common::IKVPoint>& P) {
    if (P) Visit(P->GetX(), P->GetY());
  };
  if (const auto geology = Model->GetGeology())
    if (const auto boreholes = geology->GetBoreholes())
      for (const auto& b : boreholes->ToArray())
        if (b)
          if (const auto p = b->GetPosition()) Visit(p->GetX(), p->GetY());
  const IPtr<core::ILoadCollection> loads = Model->GetLoads();
  if (loads && loads->GetPointLoads())
    for (const auto& l : loads->GetPointLoads()->ToArray())
      if (l) point(l->GetPoint());
  if (loads && loads->GetLinearLoads())
    for (const auto& l : loads->GetLinearLoads()->ToArray()) {
      if (!l) continue;
      // Each end is checked by itself, so a load with just one node still offers that point.
      if (const auto n = l->GetLoadNode1()) point(n->GetPoint());
      if (const auto n = l->GetLoadNode2()) point(n->GetPoint());
    }
  if (const auto plates = Model->GetPlates())
    for (const auto& p : plates->ToArray())
      if (p) points(p->GetAllPoints());
  if (const auto fields = Model->GetJetFields())
    for (const auto& f : fields->ToArray())
      if (f)
        if (const auto outline = f->GetField()) points(outline->GetPoints());
  if (loads && loads->GetAreaLoads())
    for (const auto& l : loads->GetAreaLoads()->ToArray())
      if (l)
        if (const auto polygon = l->GetPolygon()) points(polygon->GetPoints());
}

bool TModelDataBinder::GetBindedCoords(double TrueXr, double TrueYr, double& xr, double& yr) {
  if (!FActive || !FProjectContainer || !FProjectContainer->GetProject()) return false;
  // Also a limit: a point this far away or farther is not offered, and xr and yr then keep the
  // caller's values.
  double best = 2147483647.0;
  bool found = false;
  ForEachCandidate(FProjectContainer->GetModel(), [&](double X, double Y) {
    const double d = std::hypot(X - TrueXr, Y - TrueYr);
    if (d < best) {
      best = d;
      xr = X;
      yr = Y;
      found = true;
    }
  });
  return found;
}

// ---------------------------------------------------------------------------------------------------------
// TCursorBinder

TCursorBinder::TCursorBinder(TSceneContainer* SceneContainer)
    : FSceneContainer(SceneContainer),
      FCrossSceneData(std::make_unique<TCrossSceneData>()),
      FAlive(std::make_shared<TCursorBinder*>(this)) {
  FCrossScene = Make<TCrossScene>(FCrossSceneData.get());
}

TCursorBinder::~TCursorBinder() {
  // The cross scene points into FCrossSceneData, so it is detached before that is freed. FAlive
  // ends with this object too, which turns the handlers left on the binders into no-ops.
  if (FCrossScene) FCrossScene->DisConnectFromParent();
  FCrossScene.reset();
}

int32_t TCursorBinder::Add(TBinder* Binder) {
  if (!Binder) return -1;
  // Nothing takes a binder off this list again, so each one must stay alive as long as the cursor
  // is moved or scenes are connected.
  FBinders.push_back(Binder);
  // The binders may outlive this cursor binder (or die before it): the handler holds it only weakly.
  Binder->SetOnActivateEvent([alive = std::weak_ptr<TCursorBinder*>(FAlive)](void*) {
    if (const auto self = alive.lock()) (*self)->BinderActivated();
  });
  return int32_t(FBinders.size()) - 1;
}

TBinder* TCursorBinder::GetItem(int32_t Index) const {
  return Index >= 0 && Index < GetCount() ? FBinders[size_t(Index)] : nullptr;
}

bool TCursorBinder::AnyActive() const {
  return std::any_of(FBinders.begin(), FBinders.end(), [](const TBinder* b) { return b->GetActive(); });
}

void TCursorBinder::BinderActivated() {
  // Going through off makes the switch to on a change each time, so the moved flag is raised even
  // if the cross was already shown.
  FCrossSceneData->SetCrossOn(false);
  FCrossSceneData->SetCrossOn(AnyActive());
}

void TCursorBinder::ConnectScene() {
  FCrossScene->DisConnectFromParent();
  // Without a scene the binders' scenes leave the old one too.
  const IPtr<IPlateScene> scene = FSceneContainer ? FSceneContainer->Scene : IPtr<IPlateScene>();
  for (TBinder* binder : FBinders) binder->ConnectToScene(scene);
  // The container's scene is read only at this call; after exchanging it, ConnectScene has to run
  // again.
  if (scene) scene->AddScene(FCrossScene);
}

void TCursorBinder::SetCursorPos(int32_t x, int32_t y) {
  if (!FSceneContainer || !FSceneContainer->Scene) return;
  const IPtr<IPlateScene> scene = FSceneContainer->Scene;
  scene->ScreenToReal(x, y, Fxr, Fyr);
  // Fxr and Fyr start as the true position and are replaced only by a better offer, while the true
  // pair stays as the reference for every binder.
  FTrueXr = Fxr;
  FTrueYr = Fyr;
  bool snapped = false;
  double best = 0;
  for (TBinder* binder : FBinders) {
    double bx = 0, by = 0;
    if (!binder->GetBindedCoords(FTrueXr, FTrueYr, bx, by)) continue;
    const double d2 = (bx - FTrueXr) * (bx - FTrueXr) + (by - FTrueYr) * (by - FTrueYr);
    // The nearest offer wins whatever its kind; on equal distances the binder added first keeps
    // it.
    if (!snapped || d2 < best) {
      snapped = true;
      best = d2;
      Fxr = bx;
      Fyr = by;
    }
  }
  const int32_t tolerance = common::TScreenTolerancer::BinderTolerance();
  int32_t sx = 0, sy = 0;
  scene->RealToScreen(Fxr, Fyr, sx, sy);
  // The nearest point is chosen in model units but accepted in pixels, on each axis separately:
  // with a tolerance of 5, an offset of (5, 5) passes and (6, 0) does not. The 64-bit difference
  // avoids overflow when a point far off the screen gives extreme pixel values.
  if (snapped && std::abs(int64_t(sx) - x) <= tolerance && std::abs(int64_t(sy) - y) <= tolerance) {
    FCrossSceneData->SetCrossOn(FCrossOn && AnyActive());
  } else {
    // Too far or no offer: the snapped position falls back to the true one, so GetGriddedCoords
    // stays usable.
    Fxr = FTrueXr;
    Fyr = FTrueYr;
    FCrossSceneData->SetCrossOn(false);
  }
  FCrossSceneData->SetCrossCoords(Fxr, Fyr);
}

void TCursorBinder::RepaintIfCrossMoved() {
  // The flag is not lowered here but by the cross scene when it paints.
  if (FCrossOn && FCrossSceneData->GetCrossMoved()) FCrossScene->Repaint();
}

void TCursorBinder::GetCoords(double& xr, double& yr) const {
  // This depends on the wish, not on whether the cross is visible; out of tolerance both pairs are
  // equal anyway.
  if (FCrossOn)
    GetGriddedCoords(xr, yr);
  else
    GetTrueCoords(xr, yr);
}

bool TCursorBinder::GetCrossScreenCoords(int32_t& xe, int32_t& ye) {
  xe = 0;
  ye = 0;
  if (!FCrossOn) return false;
  // Without a scene the pixels stay (0, 0) although the result is True.
  if (FSceneContainer && FSceneContainer->Scene) FSceneContainer->Scene->RealToScreen(Fxr, Fyr, xe, ye);
  return true;
}

void TCursorBinder::SetCrossOn(bool Value) {
  FCrossOn = Value;
  FCrossSceneData->SetCrossOn(false);
}

}  // namespace editor
