/*
 * Paints a project's model on the plan layer by layer, finds the object under a screen point, and
 * fits the view to the model. PaintLayer takes the painter from Graph for one call; the Paint
 * methods use it unchecked and so depend on being called from there. Linear and point loads gather
 * their arrows in a shared point buffer with a parallel colour buffer, drawn in one go. The hit
 * tests convert the mouse position to real coordinates and measure closeness in pixels. Fitting
 * collects the model's points in a box and leaves room for the colour legends of child scenes.
 */
#include "Unit_ModelScene.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "Common.Math.Types.h"
#include "Unit_ModelSceneHelpers.h"

namespace scenes {

using common::IKVPoint;
using common::IKVPointList;
using common::IKVPolygon;
using common::Make;
using common::Supports;
using editor::TSceneLayerType;

namespace {

constexpr uint32_t sceneLineColor = 0x800080;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Each item of a list, first to last, nil entries skipped.
template <class TList, class F>
void forEachItem(const IPtr<TList>& List, F&& Visit) {
  if (!List) return;
  const int32_t n = List->GetCount();
  for (int32_t i = 0; i < n; ++i)
    if (auto item = List->GetItem(i)) Visit(item);
}

// Each item of a list, last to first, nil entries skipped, until Visit returns True.
template <class TList, class F>
void findFromEnd(const IPtr<TList>& List, F&& Visit) {
  if (!List) return;
  // Painting goes first to last, so the last item lies on top; searching from the end finds that
  // one first.
  for (int32_t i = List->GetCount() - 1; i >= 0; --i)
    if (auto item = List->GetItem(i); item && Visit(item)) return;
}

void accountPoints(TRealBox& Box, const IPtr<IKVPointList>& Points) {
  forEachItem(Points, [&](const IPtr<IKVPoint>& p) { Box.AccountPoint(p->GetX(), p->GetY()); });
}

void accountPolygon(TRealBox& Box, const IPtr<IKVPolygon>& Polygon) {
  if (Polygon) accountPoints(Box, Polygon->GetPoints());
}

// Each collector feeds the box in its own guard: a model that raises in one still gives the others' points.
template <class F>
void guarded(F&& Collect) {
  // Swallowing the exception costs just the rest of that collector; points it had already added
  // stay in the box.
  try {
    Collect();
  } catch (...) {
  }
}

}  // namespace

TModelScene::TModelScene() {
  // The searcher receives the addresses of the container member and of this scene, so it is usable
  // only while the scene lives.
  FBoxSelectnSearcher = Make<TBoxSelectnSearcher>(&FProjectContainer, static_cast<IModelScene*>(this));
  FSettings = Make<TModelSceneSettings>();
  FDivider = Make<TPrimitiveDivider>();
  FAuxLineColor = sceneLineColor;
  FPointLoadColor = sceneLineColor;
  FLinearLoadColor = sceneLineColor;
}

TModelScene::~TModelScene() {
  FDivider.reset();
  FSettings.reset();
  FBoxSelectnSearcher.reset();
  FProjectContainer.SetProject({});
  FCurrentGraph.reset();
}

void TModelScene::SetProject(const IPtr<core::IRuvoltProject>& Project) { FProjectContainer.SetProject(Project); }

// ---------------------------------------------------------------------------------------------------------
// Painting

void TModelScene::PaintLayer(TSceneLayerType SceneLayerType) {
  if (!FProjectContainer.GetProject() || !Graph) return;
  FCurrentGraph = Supports<common::IRuvoltPainter>(Graph);
  if (!FCurrentGraph) return;
  try {
    switch (SceneLayerType) {
      case editor::sltBulks:
        PaintPlates();
        PaintJetFields();
        PaintAreaLoads();
        PaintBoreholeMesh();
        PaintJetMeshes();
        break;
      case editor::sltThins:
        PaintAuxGeometry();
        PaintBoreholes();
        // Both load painters append to one buffer, so it is cleared before the first and flushed
        // after the second. Their captions are drawn at once and therefore before the arrows.
        ClearLineBuffer();
        PaintLinearLoads();
        PaintPointLoads();
        FlushLineBuffer();
        break;
      case editor::sltLegends: PaintRulers(); break;
      default: break;
    }
  } catch (...) {
    FCurrentGraph.reset();
    throw;
  }
  FCurrentGraph.reset();
}

void TModelScene::PaintPlates() {
  if (!visible(moPlate)) return;
  forEachItem(FProjectContainer.GetModel()->GetPlates(), [&](const IPtr<core::IPlate>& plate) {
    // Polygons and contours are painted plate by plate, so where plates overlap the later one can
    // cover the earlier one's contour. Area loads are done in two passes instead.
    forEachItem(plate->GetPolygons(), [&](const IPtr<IKVPolygon>& p) { FCurrentGraph->DrawPlatePolygon(p); });
    forEachItem(plate->GetContours(), [&](const IPtr<IKVPolygon>& c) { FCurrentGraph->DrawPlateContour(c); });
  });
}

void TModelScene::PaintJetFields() {
  if (!visible(moJetField)) return;
  forEachItem(FProjectContainer.GetModel()->GetJetFields(), [&](const IPtr<core::IJetField>& field) {
    double diameter = field->GetMaxDiameter();
    if (std::isnan(diameter)) diameter = 1.0;
    const auto regular = Supports<core::IJetFieldRegular>(field);
    // A field that is not a regular one has no step, which the painter is told by NaN.
    const double step = regular ? regular->GetStep() : nan;
    FCurrentGraph->DrawJetField(field->GetField(), field->GetPilePointsAsList(), step, diameter);
  });
}

void TModelScene::PaintAreaLoads() {
  if (!visible(moPlgnLoad)) return;
  const auto loads = FProjectContainer.GetModel()->GetLoads();
  if (!loads) return;
  const auto list = loads->GetAreaLoads();
  // A first pass draws the areas and a second the contours with captions, so that no area covers
  // the outline or text of another load.
  forEachItem(list, [&](const IPtr<core::IAreaLoad>& l) { FCurrentGraph->DrawAreaLoad(l->GetPolygon()); });
  const bool withCaption = captioned(moPlgnLoad);
  forEachItem(list, [&](const IPtr<core::IAreaLoad>& l) {
    FCurrentGraph->DrawAreaLoadContour(l->GetPolygon(), withCaption ? l->GetShortCaption() : std::string());
  });
}

void TModelScene::paintMesh(const IPtr<core::ISimpleMeshData>& Mesh) {
  if (!Mesh) return;
  const int32_t n = Mesh->GetTriangleCount();
  for (int32_t i = 0; i < n; ++i) {
    const common::TLTriangle t = Mesh->GetTriangle(i);
    const common::TLPoint p1 = Mesh->GetPoint(t.Point1ID), p2 = Mesh->GetPoint(t.Point2ID),
                          p3 = Mesh->GetPoint(t.Point3ID);
    FCurrentGraph->DrawMeshTriangle(p1.X, p1.Y, p2.X, p2.Y, p3.X, p3.Y);
  }
}

namespace {
IPtr<core::ISettingsFields> fieldSettings(const IPtr<core::IRuvoltProject>& Project) {
  const auto settings = Project->GetSettings();
  return settings ? settings->GetFields() : IPtr<core::ISettingsFields>();
}
}  // namespace

void TModelScene::PaintBoreholeMesh() {
  const auto project = FProjectContainer.GetProject();
  const auto fields = fieldSettings(project);
  if (!fields || !fields->GetIsShowBoreholeMesh()) return;
  const auto calculated = project->GetCalculatedData();
  const auto boreholeData = calculated ? calculated->GetBoreholeData() : IPtr<core::IBoreholeData>();
  if (boreholeData) paintMesh(boreholeData->GetBoreholeMeshData());
}

void TModelScene::PaintJetMeshes() {
  const auto project = FProjectContainer.GetProject();
  const auto fields = fieldSettings(project);
  if (!fields || !fields->GetIsShowJetMesh()) return;
  const auto results = project->GetResults();
  if (!results) return;
  const int32_t n = results->GetJetFieldCount();
  for (int32_t i = 0; i < n; ++i)
    if (const auto field = results->GetJetField(i)) paintMesh(field->GetMeshData());
}

void TModelScene::PaintAuxGeometry() {
  ClearLineBuffer();
  const auto aux = FProjectContainer.GetProject()->GetAuxData();
  const auto collection = aux ? aux->GetGeometryCollection() : IPtr<core::IAuxGeometryCollection>();
  if (!collection) return;
  // Four walks, so that all lines lie under all points, circles and texts.
  auto walk = [&](auto&& Paint) {
    const int32_t groups = collection->GetGroupCount();
    for (int32_t g = 0; g < groups; ++g) {
      const int32_t items = collection->GetDataCount(g);
      for (int32_t i = 0; i < items; ++i)
        if (const auto data = collection->GetData(g, i)) Paint(data);
    }
  };
  walk([&](const IPtr<core::IAuxGeometry>& d) {
    forEachItem(d->GetLines(), [&](const IPtr<common::IKVLine>& l) {
      FCurrentGraph->DrawAuxLine(FAuxLineColor, l->GetX1(), l->GetY1(), l->GetX2(), l->GetY2());
    });
  });
  walk([&](const IPtr<core::IAuxGeometry>& d) {
    forEachItem(d->GetPoints(),
                [&](const IPtr<IKVPoint>& p) { FCurrentGraph->DrawVertexMarker(p->GetX(), p->GetY()); });
  });
  walk([&](const IPtr<core::IAuxGeometry>& d) {
    forEachItem(d->GetCircles(), [&](const IPtr<common::IKVCircle>& c) {
      FCurrentGraph->DrawAuxCircle(c->GetX(), c->GetY(), c->GetR());
    });
  });
  walk([&](const IPtr<core::IAuxGeometry>& d) {
    forEachItem(d->GetTexts(), [&](const IPtr<common::IKVText>& t) {
      FCurrentGraph->DrawAuxText(t->GetText(), t->GetX1(), t->GetY1(), t->GetX2(), t->GetY2(), t->GetTextHeight());
    });
  });
}

void TModelScene::PaintBoreholes() {
  if (!visible(moBoreHole)) return;
  const auto geology = FProjectContainer.GetModel()->GetGeology();
  if (!geology) return;
  const bool withCaption = captioned(moBoreHole);
  forEachItem(geology->GetBoreholes(), [&](const IPtr<core::IBorehole>& b) {
    const auto pos = b->GetPosition();
    const double x = pos->GetX(), y = pos->GetY();
    FCurrentGraph->DrawBorehole(x, y);
    FCurrentGraph->DrawBoreholeCaption(withCaption ? b->GetShortCaption() : std::string(), x, y);
  });
}

void TModelScene::ClearLineBuffer() {
  // Cleared, not freed: the next paint reuses the memory.
  FLineBufferPoints.clear();
  // Points and colours are cleared together, because growColors takes the colour count from the
  // point count.
  FLineBufferColors.clear();
}

// Gives the number of pixels per real unit: a viewport 800 wide showing 40 units gives 20. A
// result of 0 means that no scale can be used, and the load painters then draw nothing, captions
// included.
double TModelScene::p2sCoef() {
  const double px = std::fabs(double(FCurrentGraph->GetViewportX2()) - double(FCurrentGraph->GetViewportX1()));
  const double real = std::fabs(FCurrentGraph->GetURealX2() - FCurrentGraph->GetURealX1());
  const double k = px / real;
  // A window of zero width gives infinity, a viewport of zero width zero: neither can size an arrow.
  if (!std::isfinite(k) || common::isZero(k, 1e-12) || k < 0) return 0;
  return k;
}

// resize fills only the entries it adds, so colours given earlier stay: if linear loads leave 6
// points and point loads raise the count to 22, entries 6 to 21 take the point load colour. It
// must therefore run after one load type has added its points and before the next type adds its
// own.
void TModelScene::growColors(uint32_t Color) { FLineBufferColors.resize(FLineBufferPoints.size(), Color); }

void TModelScene::PaintLinearLoads() {
  if (!visible(moLineLoad)) return;
  const auto loads = FProjectContainer.GetModel()->GetLoads();
  const auto list = loads ? loads->GetLinearLoads() : IPtr<core::ILinearLoadList>();
  if (!list) return;
  const double k = p2sCoef();
  if (k == 0) return;
  const double wx1 = FCurrentGraph->GetURealX1(), wy1 = FCurrentGraph->GetURealY1();
  const double wx2 = FCurrentGraph->GetURealX2(), wy2 = FCurrentGraph->GetURealY2();
  forEachItem(list, [&](const IPtr<core::ILinearLoad>& l) {
    // Loads outside the visible window get no arrows; the caption pass below does not make this
    // test.
    if (!l->IsContainedIn(wx1, wy1, wx2, wy2, true)) return;
    const auto n1 = l->GetLoadNode1(), n2 = l->GetLoadNode2();
    if (!n1 || !n2) return;
    const auto p1 = n1->GetPoint(), p2 = n2->GetPoint();
    const double x1 = p1->GetX(), y1 = p1->GetY(), x2 = p2->GetX(), y2 = p2->GetY();
    FDivider->AddArrowLinearEpureToLines(FLineBufferPoints, k, x1, y1, x2, y2, n1->GetForceZ(), n2->GetForceZ(),
                                         10.0, 20.0, std::numbers::pi / 8, std::numbers::pi / 2, 8, 20, true);
    // The load's own line is appended as a pair, since two neighbouring points in the buffer form
    // one segment. An odd number of points here would shift the pairs that follow.
    FLineBufferPoints.push_back({x1, y1});
    FLineBufferPoints.push_back({x2, y2});
  });
  growColors(FLinearLoadColor);
  if (!captioned(moLineLoad)) return;
  forEachItem(list, [&](const IPtr<core::ILinearLoad>& l) {
    const auto n1 = l->GetLoadNode1(), n2 = l->GetLoadNode2();
    if (!n1 || !n2) return;
    const auto p1 = n1->GetPoint(), p2 = n2->GetPoint();
    FCurrentGraph->DrawLinearLoadCaption(l->GetShortCaption(), p1->GetX(), p1->GetY(), p2->GetX(), p2->GetY());
  });
}

void TModelScene::PaintPointLoads() {
  if (!visible(moPntLoad)) return;
  const auto loads = FProjectContainer.GetModel()->GetLoads();
  const auto list = loads ? loads->GetPointLoads() : IPtr<core::IPointLoadList>();
  if (!list) return;
  const double k = p2sCoef();
  if (k == 0) return;
  // An arrow is 20 pixels long at any zoom: at 4 pixels per unit that is 5 units, at 40 it is half
  // a unit.
  const double arrowLength = 20.0 / k;
  const double wx1 = FCurrentGraph->GetURealX1(), wy1 = FCurrentGraph->GetURealY1();
  const double wx2 = FCurrentGraph->GetURealX2(), wy2 = FCurrentGraph->GetURealY2();
  forEachItem(list, [&](const IPtr<core::IPointLoad>& l) {
    if (!l->IsContainedIn(wx1, wy1, wx2, wy2, true)) return;
    const auto p = l->GetPoint();
    const double x = p->GetX(), y = p->GetY();
    FDivider->AddArrowToLines(FLineBufferPoints, k, x, y + arrowLength, x, y, std::numbers::pi / 6, 8);
  });
  growColors(FPointLoadColor);
  if (!captioned(moPntLoad)) return;
  forEachItem(list, [&](const IPtr<core::IPointLoad>& l) {
    const auto p = l->GetPoint();
    FCurrentGraph->DrawPointLoad(l->GetShortCaption(), p->GetX(), p->GetY());
  });
}

void TModelScene::FlushLineBuffer() {
  // The segment count is half the point count, so 22 points make 11 segments; the colour buffer
  // holds one entry per point.
  FCurrentGraph->DrawColoredSegments(FLineBufferPoints.data(), FLineBufferColors.data(),
                                     int32_t(FLineBufferPoints.size() / 2));
}

void TModelScene::PaintRulers() {
  double x0 = 0, y0 = 0, dx = 0, dy = 0;
  if (!FCurrentGraph->GetGridParams(50, 50, x0, y0, dx, dy)) return;
  // Both rulers use the smaller of the two steps, so that they are graduated alike: steps of 10
  // and 5 give 5 on both.
  const double s = std::min(dx, dy);
  FCurrentGraph->DrawAxisX(x0, s);
  FCurrentGraph->DrawAxisY(y0, s);
}

// ---------------------------------------------------------------------------------------------------------
// Hit tests

int32_t TModelScene::FindNearestObjID(int32_t xe, int32_t ye, TModelObjType ObjType) {
  const auto project = FProjectContainer.GetProject();
  const auto model = FProjectContainer.GetModel();
  const auto graph = GetActualGraph();
  if (!project || !graph || !model) return -1;
  // A hidden type cannot be hit. Substrates are exempt, just as PaintAuxGeometry paints auxiliary
  // geometry without asking for its visibility.
  if (ObjType != moSubstrate && !visible(ObjType)) return -1;
  double X = 0, Y = 0;
  ScreenToReal(xe, ye, X, Y);

  int32_t id = -1;
  double dx = 0, dy = 0;
  const auto loads = model->GetLoads();
  // The nearest of point objects, a later one only when strictly nearer.
  auto nearestPoint = [&](double px, double py, int32_t ID, double& best) {
    const double d = std::hypot(px - X, py - Y);
    // An id of -1 doubles as the sign that nothing is found yet, so the start value of best does
    // not matter. An object whose own ID is -1 could not be told from no hit.
    if (id == -1 || d < best) {
      best = d;
      id = ID;
      dx = px - X;
      dy = py - Y;
    }
  };
  switch (ObjType) {
    case moBoreHole: {
      const auto geology = model->GetGeology();
      double best = 0;
      if (geology)
        forEachItem(geology->GetBoreholes(), [&](const IPtr<core::IBorehole>& b) {
          const auto p = b->GetPosition();
          nearestPoint(p->GetX(), p->GetY(), b->GetID(), best);
        });
      break;
    }
    case moPntLoad: {
      double best = 0;
      if (loads)
        forEachItem(loads->GetPointLoads(), [&](const IPtr<core::IPointLoad>& l) {
          const auto p = l->GetPoint();
          nearestPoint(p->GetX(), p->GetY(), l->GetID(), best);
        });
      break;
    }
    case moLineLoad: {
      double best = 0;
      if (loads)
        forEachItem(loads->GetLinearLoads(), [&](const IPtr<core::ILinearLoad>& l) {
          const auto n1 = l->GetLoadNode1(), n2 = l->GetLoadNode2();
          if (!n1 || !n2) return;
          const auto p1 = n1->GetPoint(), p2 = n2->GetPoint();
          const double d = TGeomHelper::DistFromLine(p1->GetX(), p1->GetY(), p2->GetX(), p2->GetY(), X, Y);
          // A NaN distance accepted as the first candidate would block the rest, since d < NaN is
          // false for each later load.
          if (std::isnan(d)) return;
          if (id == -1 || d < best) {
            best = d;
            id = l->GetID();
            // The line gives a distance without a direction, so it is split evenly over both axes:
            // d = 10 becomes about 7.07 and 7.07, whose hypot is 10 again.
            dx = dy = d / std::numbers::sqrt2;
          }
        });
      break;
    }
    case moPlate:
      findFromEnd(model->GetPlates(), [&](const IPtr<core::IPlate>& p) {
        if (!p->IsContainPoint(X, Y)) return false;
        id = p->GetID();
        return true;
      });
      break;
    case moPlgnLoad:
      if (loads)
        findFromEnd(loads->GetAreaLoads(), [&](const IPtr<core::IAreaLoad>& l) {
          const auto polygon = l->GetPolygon();
          if (!polygon || !polygon->IsContainPoint(X, Y, 0.0)) return false;
          id = l->GetID();
          return true;
        });
      break;
    case moJetField:
      findFromEnd(model->GetJetFields(), [&](const IPtr<core::IJetField>& f) {
        const auto outline = f->GetField();
        if (!outline || !outline->IsContainPoint(X, Y, 0.0)) return false;
        id = f->GetID();
        return true;
      });
      break;
    case moSubstrate: {
      // The walk over the groups does not stop at a hit, so the last group containing the point
      // wins, the same result as a search from the end.
      const auto aux = project->GetAuxData();
      if (aux)
        forEachItem(aux->GetGeometryCollection(), [&](const IPtr<core::IAuxGeometryGroup>& g) {
          const auto bound = g->GetBound();
          if (bound && bound->IsContainPoint(X, Y, 0.0)) id = g->GetID();
        });
      break;
    }
    default: break;
  }
  if (id == -1) return -1;
  // Pixels as doubles: an object far off screen must not wrap into the tolerance.
  const double d = std::nearbyint(std::hypot(graph->PhysToScreenDX(dx), graph->PhysToScreenDY(dy)));
  // The distance is already rounded to whole pixels: with a tolerance of 5, 5.4 becomes 5 and
  // hits, while 5.6 becomes 6 and misses.
  return d > double(FTolerance) ? -1 : id;
}

// Tests one object given by its ID, without searching and without asking whether its type is
// visible. A null lookup, a missing list or a missing outline gives false. The tests differ by
// type: a pixel radius for boreholes and point loads, the tolerance for linear loads, and
// containment for areas.
bool TModelScene::IsObjectAtPoint(int32_t xe, int32_t ye, TModelObjType ObjType, int32_t ObjID) {
  const auto project = FProjectContainer.GetProject();
  const auto model = FProjectContainer.GetModel();
  const auto graph = GetActualGraph();
  if (!project || !model || !graph) return false;
  double X = 0, Y = 0;
  ScreenToReal(xe, ye, X, Y);
  // Within 8 pixels of the point's own pixel, compared as doubles.
  auto nearPixel = [&](double px, double py) {
    // The object is rounded to its pixel first: one that falls at 99.6 counts as 100, so a cursor
    // at 108 in the same row is still a hit, although the unrounded distance is 8.4.
    const double sx = std::nearbyint(graph->PhysToScreenX(px)), sy = std::nearbyint(graph->PhysToScreenY(py));
    return std::hypot(sx - double(xe), sy - double(ye)) <= 8.0;
  };
  auto contains = [&](const IPtr<IKVPolygon>& Polygon) { return Polygon && Polygon->IsContainPoint(X, Y, 0.0); };
  const auto loads = model->GetLoads();
  switch (ObjType) {
    case moBoreHole: {
      const auto geology = model->GetGeology();
      const auto list = geology ? geology->GetBoreholes() : IPtr<core::IBoreholeList>();
      const auto b = list ? list->GetItemByID(ObjID) : IPtr<core::IBorehole>();
      if (!b) return false;
      const auto p = b->GetPosition();
      return nearPixel(p->GetX(), p->GetY());
    }
    case moPntLoad: {
      const auto l = loads && loads->GetPointLoads() ? loads->GetPointLoads()->GetItemByID(ObjID)
                                                     : IPtr<core::IPointLoad>();
      if (!l) return false;
      const auto p = l->GetPoint();
      return nearPixel(p->GetX(), p->GetY());
    }
    case moPlate: {
      const auto plates = model->GetPlates();
      const auto p = plates ? plates->GetItemByID(ObjID) : IPtr<core::IPlate>();
      return p && p->IsContainPoint(X, Y);
    }
    case moPlgnLoad: {
      const auto l = loads && loads->GetAreaLoads() ? loads->GetAreaLoads()->GetItemByID(ObjID)
                                                    : IPtr<core::IAreaLoad>();
      return l && contains(l->GetPolygon());
    }
    case moLineLoad: {
      const auto l = loads && loads->GetLinearLoads() ? loads->GetLinearLoads()->GetItemByID(ObjID)
                                                      : IPtr<core::ILinearLoad>();
      if (!l || !l->GetLoadNode1() || !l->GetLoadNode2()) return false;
      const auto p1 = l->GetLoadNode1()->GetPoint(), p2 = l->GetLoadNode2()->GetPoint();
      const double d = TGeomHelper::DistFromLine(p1->GetX(), p1->GetY(), p2->GetX(), p2->GetY(), X, Y);
      // Here the distance is compared unrounded and must stay below the tolerance, whereas
      // FindNearestObjID rounds it and also accepts an equal value.
      return !std::isnan(d) && graph->PhysToScreenDX(d) < double(FTolerance);
    }
    case moJetField: {
      const auto fields = model->GetJetFields();
      const auto f = fields ? fields->GetItemByID(ObjID) : IPtr<core::IJetField>();
      return f && contains(f->GetField());
    }
    case moSubstrate: {
      const auto aux = project->GetAuxData();
      const auto collection = aux ? aux->GetGeometryCollection() : IPtr<core::IAuxGeometryCollection>();
      const auto g = collection ? collection->GetItemByID(ObjID) : IPtr<core::IAuxGeometryGroup>();
      return g && contains(g->GetBound());
    }
    default: return false;
  }
}

bool TModelScene::IsPointInCircle(int32_t xe, int32_t ye, double xc, double yc, double Rad) {
  double X = 0, Y = 0;
  ScreenToReal(xe, ye, X, Y);
  // The circle is given in real units, so its size on screen follows the zoom; a point exactly on
  // the rim is outside.
  return std::hypot(X - xc, Y - yc) < Rad;
}

// ---------------------------------------------------------------------------------------------------------
// Fit

void TModelScene::accountModel(TRealBox& box) {
  const auto project = FProjectContainer.GetProject();
  const auto model = FProjectContainer.GetModel();
  if (project && model) {
    guarded([&] {
      if (const auto geology = model->GetGeology())
        forEachItem(geology->GetBoreholes(), [&](const IPtr<core::IBorehole>& b) {
          const auto p = b->GetPosition();
          box.AccountPoint(p->GetX(), p->GetY());
        });
    });
    guarded([&] {
      forEachItem(model->GetPlates(),
                  [&](const IPtr<core::IPlate>& p) { accountPoints(box, p->GetAllContourPoints()); });
    });
    const auto loads = [&] {
      const auto l = model->GetLoads();
      // The exception ends just the guarded collector that asked for the loads; the jet fields and
      // auxiliary geometry are still collected.
      if (!l) throw common::Exception("no loads");
      return l;
    };
    guarded([&] {
      forEachItem(loads()->GetPointLoads(), [&](const IPtr<core::IPointLoad>& l) {
        const auto p = l->GetPoint();
        box.AccountPoint(p->GetX(), p->GetY());
      });
    });
    guarded([&] {
      forEachItem(loads()->GetLinearLoads(), [&](const IPtr<core::ILinearLoad>& l) {
        // Each node counts by itself, so a load with one node still widens the box, although
        // painting skips it.
        for (const auto& node : {l->GetLoadNode1(), l->GetLoadNode2()})
          if (node) box.AccountPoint(node->GetPoint()->GetX(), node->GetPoint()->GetY());
      });
    });
    guarded([&] {
      forEachItem(loads()->GetAreaLoads(), [&](const IPtr<core::IAreaLoad>& l) { accountPolygon(box, l->GetPolygon()); });
    });
    guarded([&] {
      forEachItem(model->GetJetFields(), [&](const IPtr<core::IJetField>& f) { accountPolygon(box, f->GetField()); });
    });
    guarded([&] {
      if (const auto aux = project->GetAuxData())
        forEachItem(aux->GetGeometryCollection(),
                    [&](const IPtr<core::IAuxGeometryGroup>& g) { accountPolygon(box, g->GetBound()); });
    });
  }
}

// The strip is as wide as the legend columns of the direct children together, plus a single
// margin: three columns take three column widths and one margin. No columns give 0, which leaves
// the fit unchanged.
double TModelScene::legendReserve() {
  int32_t legendColumns = 0;
  for (int32_t i = 0; i < GetChildrenCount(); ++i)
    if (const auto legends = Supports<editor::ILegendScene>(GetChild(i)))
      legendColumns += legends->GetLegendColumnCount();
  return legendColumns > 0 ? double(legendColumns) * common::ColorLegendColumnWidth + common::ColorLegendMargin : 0;
}

void TModelScene::FitToRealBox() {
  if (!FSelfGraph) return;
  TRealBox box;
  box.Initialize();
  box.SetMargin(5.0);
  box.SetExpandCoef(0.1);
  accountModel(box);
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  box.GetRealBox(minX, minY, maxX, maxY);
  // Colour legends of the scenes below this one stand at the viewport's right edge: the model is fitted into the
  // viewport less a strip as wide as the legends, so that they cover neither the drawing nor its captions. A
  // viewport too narrow to give up the strip keeps the whole width.
  const double reserve = legendReserve();
  const double w = double(FSelfGraph->GetViewportX2()) - FSelfGraph->GetViewportX1();
  const double h = double(FSelfGraph->GetViewportY2()) - FSelfGraph->GetViewportY1();
  const double ew = maxX - minX, eh = maxY - minY;
  if (reserve > 0 && w > 2 * reserve && h > 0 && ew > 0 && eh > 0) {
    // The scale is the smaller of the two that fit, in pixels per unit. With w = 1000, h = 500 and
    // reserve = 100, a model of 90 by 40 units gives min(10, 12.5) = 10 and fills the 900 pixels
    // beside the strip, so left is 0. A model of 50 by 40 gives 12.5 and a width of 625; the 375
    // spare pixels exceed 200, so it is centred with left = 187.5 and ends at 812.5, clear of the
    // strip.
    const double s = std::min((w - reserve) / ew, h / eh);
    // Centred in the whole viewport where that leaves the strip free, else in the viewport less the strip.
    const double left = w - s * ew >= 2 * reserve ? (w - s * ew) / 2 : (w - reserve - s * ew) / 2;
    const double cy = (minY + maxY) / 2;
    // left is in pixels and is divided by s to become units. maxX is derived from the shifted
    // minX, so the rectangle spans w / s units across and h / s units up, which keeps one scale on
    // both axes: 100 by 50 units in the first example.
    minX -= left / s;
    maxX = minX + w / s;
    minY = cy - h / (2 * s);
    maxY = cy + h / (2 * s);
  }
  FSelfGraph->SetRealRect(minX, maxY, maxX, minY);
}

void TModelScene::MakeRoomForLegends() {
  if (!FSelfGraph) return;
  const double reserve = legendReserve();
  TRealBox box;
  box.Initialize();
  // No margins here, because the test below asks whether the bare extent of the model is visible
  // and clear of the strip.
  box.SetMargin(0);
  box.SetExpandCoef(0);
  accountModel(box);
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  box.GetRealBox(minX, minY, maxX, maxY);
  const double x1 = FSelfGraph->PhysToScreenX(minX), x2 = FSelfGraph->PhysToScreenX(maxX);
  const double y1 = FSelfGraph->PhysToScreenY(maxY), y2 = FSelfGraph->PhysToScreenY(minY);
  const double vx1 = FSelfGraph->GetViewportX1(), vx2 = FSelfGraph->GetViewportX2();
  const double vy1 = FSelfGraph->GetViewportY1(), vy2 = FSelfGraph->GetViewportY2();
  // The user's view is kept, unless it shows the whole model and the legends' strip at the right edge would
  // cover a part of it: then the model is fitted anew beside the strip. A view into a part of the model (or
  // beside it) is the user's choice and stays as it is.
  constexpr double pixel = 1;
  // One pixel of slack lets a model that just touches the edge count as visible in full despite
  // rounding. Taking min and max makes the test independent of the axes' directions.
  const bool whole = std::min(x1, x2) >= vx1 - pixel && std::max(x1, x2) <= vx2 + pixel &&
                     std::min(y1, y2) >= vy1 - pixel && std::max(y1, y2) <= vy2 + pixel;
  // With the viewport's right edge at 1000 and a strip of 100, a model ending at 950 is covered
  // and one ending at 900 is not.
  const bool covered = reserve > 0 && std::max(x1, x2) > vx2 - reserve;
  if (whole && covered)
    Fit();
  else
    Repaint();
}

}  // namespace scenes
