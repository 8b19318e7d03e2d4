/*
 * Turns clicks, mouse moves and typed points into new model objects and selects them. Point
 * creators let the navigator select first, then look for an existing object at the cross, and only
 * then add one. Polygon creators collect vertices in FContour: AddContourPoint fixes them,
 * FinishContour passes the outline to the overridden CreatePolygonObject, and CancelContour drops
 * it. A line load reuses the same contour but is complete at its second click. Piles of an
 * irregular field go through a selection manager of their own.
 */
#include "Unit_CreatorEventHandlers.h"

#include <cmath>
#include <limits>

#include "Common.Geometry.Classes.Polygon.h"
#include "Unit_Binders.h"
#include "Unit_TryFinally.h"
#include "Unit_JetFieldDefaults.h"
#include "Unit_Util.h"

namespace editor {

using common::Make;
using common::TScreenTolerancer;
using common::TShiftConverter;

namespace {

// Gives an empty pointer without a pack or a project container, which the creators take as having
// no project and make nothing.
IPtr<core::IModel> modelOf(const TInfroStructPack* Pack) {
  return Pack && Pack->ProjectContainer ? Pack->ProjectContainer->GetModel() : IPtr<core::IModel>();
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Point creators

void TPointObjectCreatorEventHandler::Activate() {
  TObjNavigatorEventHandler::Activate();
  setCrossOn(true);
}

void TPointObjectCreatorEventHandler::DeActivate() {
  TObjNavigatorEventHandler::DeActivate();
  setCrossOn(false);
}

void TPointObjectCreatorEventHandler::LeftMouseUp(int32_t xe, int32_t ye, int32_t ShiftState) {
  TModelSelectionsMngr* M = FSelectionsMngr;
  if (!M) return;
  // The selection changes below open no panels one by one; the panel of the final selection opens once.
  M->SetAutoForceGUIStart(false);
  // The returns in the first block leave only that lambda, so the panel step in the second block
  // and the repaint below still follow them.
  TryFinally(
      [&] {
        TObjNavigatorEventHandler::LeftMouseUp(xe, ye, ShiftState);
        // The navigator's own click has picked exactly one object, so there is nothing to make.
        // With none or several selected the search goes on.
        if (M->ObjSelectList().GetSelectionsCount() == 1) return;
        int32_t xc = 0, yc = 0;
        if (crossScreenCoords(xc, yc)) {
          if (const auto scene = Supports<scenes::IModelScene>(mainScene())) {
            const int32_t found = scene->FindNearestObjID(xc, yc, SceneObjectType());
            if (found != -1) {
              M->SelectObject(found, SelectionObjectType());
              return;
            }
          }
        }
        double X = 0, Y = 0;
        cursorCoords(X, Y);
        int32_t id = -1;
        TObjectType type = otUnknown;
        if (CreatePointObject(id, type, X, Y)) M->SelectObject(id, type);
      },
      [&] {
        M->SetAutoForceGUIStart(true);
        M->TryRunVisioGuiForSelection();
      });
  RequestRepaint();
}

void TPointObjectCreatorEventHandler::Escape(bool& Processed) {
  // With nothing selected the key is reported as not handled, so the caller can give it another
  // meaning.
  if (!FSelectionsMngr || FSelectionsMngr->ObjSelectList().GetSelectionsCount() == 0) {
    Processed = false;
    return;
  }
  TObjNavigatorEventHandler::Escape(Processed);
}

double NewBoreholeTop(const IPtr<core::IModel>& Model, double X, double Y) {
  const auto boreholes = Model->GetGeology()->GetBoreholes();
  double top = std::numeric_limits<double>::quiet_NaN(), nearest = HUGE_VAL;
  for (int32_t i = 0; i < boreholes->GetCount(); ++i) {
    const auto p = boreholes->GetItem(i)->GetPosition();
    const double d = std::hypot(p->GetX() - X, p->GetY() - Y), z = p->GetZ();
    // A borehole without a finite distance or level is passed over, so top stays NaN until a
    // usable one is met.
    if (!std::isfinite(d) || !std::isfinite(z)) continue;
    // At an equal distance (to a billionth of it) the higher top: the choice follows the levels, not the list.
    const double tie = 1e-9 * std::max(d, nearest == HUGE_VAL ? d : nearest);
    // While nearest is still HUGE_VAL the tie is built from d alone. An infinite tie would make
    // nearest - tie NaN and both tests false, and no borehole would ever be taken. Example: the
    // first at distance 10 with level 2 is taken; a second at distance 10 with level 3 falls
    // within the tie of 1e-8 and raises top to 3.
    if (d < nearest - tie || (std::fabs(d - nearest) <= tie && z > top)) {
      // The smaller distance is kept, so a run of near-equal boreholes cannot move nearest
      // outwards step by step.
      nearest = std::min(d, nearest);
      top = z;
    }
  }
  if (std::isfinite(top)) return top;
  // No borehole yet: the base of the plate over the point (the highest of those over it), else the highest base.
  double over = std::numeric_limits<double>::quiet_NaN();
  for (const auto& plate : Model->GetPlates()->ToArray()) {
    const double z = plate ? plate->GetZ() : std::numeric_limits<double>::quiet_NaN();
    if (!std::isfinite(z)) continue;
    // Written as a negation so that the first finite level passes while top is still NaN: levels
    // 2, 5, 3 give 2, then 5, then 5 again. The test for over works the same way, and it asks for
    // the containing plate only when the level would raise the result.
    if (!(z <= top)) top = z;
    if (!(z <= over) && plate->IsContainPoint(X, Y)) over = z;
  }
  return std::isfinite(over) ? over : top;
}

bool TBoreHoleCreatorEventHandler::CreatePointObject(int32_t& ObjectID, TObjectType& ObjectType, double X, double Y) {
  ObjectID = -1;
  ObjectType = otBoreHole;
  const auto model = modelOf(FInfroStructPack);
  if (!model) return false;
  // Taken before AddNew: afterwards the new borehole would be in the list itself, at distance 0
  // from the point, and could be picked as its own nearest neighbour.
  const double top = NewBoreholeTop(model, X, Y);
  const auto borehole = model->GetGeology()->GetBoreholes()->AddNew(X, Y);
  if (std::isfinite(top)) borehole->GetPosition()->SetZ(top);
  ObjectID = borehole->GetID();
  return true;
}

bool TPntLoadCreatorEventHandler::CreatePointObject(int32_t& ObjectID, TObjectType& ObjectType, double X, double Y) {
  ObjectID = -1;
  ObjectType = otPntLoad;
  const auto model = modelOf(FInfroStructPack);
  if (!model) return false;
  ObjectID = model->GetLoads()->GetPointLoads()->AddNew(X, Y, 0, 0, 0)->GetID();
  return true;
}

// ---------------------------------------------------------------------------------------------------------
// Polygon creators

TPolygonObjCreatorEventHandler::~TPolygonObjCreatorEventHandler() { CancelContour(); }

IPtr<core::IModel> TPolygonObjCreatorEventHandler::model() const { return modelOf(FInfroStructPack); }

IPtr<common::IKVPointList> TPolygonObjCreatorEventHandler::points() const {
  return FContour ? FContour->GetPoints() : IPtr<common::IKVPointList>();
}

// Counts the moving vertex too: three fixed vertices give 4, which is why the closing tests ask
// for more than 3.
int32_t TPolygonObjCreatorEventHandler::pointCount() const { return FContour ? FContour->GetPoints()->GetCount() : 0; }

// Also called when nothing is being drawn, on activation, deactivation and destruction. The drawn
// item goes first, then the contour it was made from.
void TPolygonObjCreatorEventHandler::CancelContour() {
  removeDrawn(FCrtContourSelection);
  FContour.reset();
}

// The first vertex is converted to pixels at each call, so the closing distance stays the same on
// screen whatever the zoom.
bool TPolygonObjCreatorEventHandler::IsNearFirstPoint(int32_t xe, int32_t ye) const {
  int32_t xs = 0, ys = 0;
  realToScreen(Fx0, Fy0, xs, ys);
  return pixelDistance(xe, ye, xs, ys) < float(TScreenTolerancer::GeneralTolerance());
}

void TPolygonObjCreatorEventHandler::Activate() {
  CancelContour();
  TObjNavigatorEventHandler::Activate();
  setCrossOn(true);
}

void TPolygonObjCreatorEventHandler::DeActivate() {
  CancelContour();
  TObjNavigatorEventHandler::DeActivate();
}

// The first call starts the contour with a fixed and a moving vertex at the same place; each later
// one sets the moving vertex to the new point, which fixes it, and appends another. Clicks at A, B
// and C give A A, then A B B, then A B C C. With these 4 points a click near A closes the polygon.
void TPolygonObjCreatorEventHandler::AddContourPoint(int32_t xe, int32_t ye, double X, double Y) {
  if (!FContour) {
    if (FSelectionsMngr) FSelectionsMngr->Clear();
    FContour = Make<common::TKVPolygon>();
    FCrtContourSelection = showDrawn(std::make_unique<TContourSelection>(FContour));
    Fx0 = X;
    Fy0 = Y;
  } else if (IsNearFirstPoint(xe, ye) && pointCount() > 3) {
    FinishContour();
    return;
  }
  const auto list = points();
  const int32_t n = list->GetCount();
  if (n == 0) {
    list->AddNew(X, Y);
    list->AddNew(X, Y);
    return;
  }
  // The item at n - 1 is the moving vertex, so n - 2 is the last fixed one.
  const auto last = list->GetItem(n - 2 >= 0 ? n - 2 : 0);
  // A repeated click on the last fixed vertex, as in a double click, is ignored, since it would
  // add an edge of no length.
  if (std::hypot(X - last->GetX(), Y - last->GetY()) <= 0.001) return;
  list->GetItem(n - 1)->SetData(X, Y);
  list->AddNew(X, Y);
}

void TPolygonObjCreatorEventHandler::FinishContour() {
  // With fewer than three fixed vertices the contour is left as it is, and drawing can go on.
  if (!FContour || pointCount() <= 3) return;
  int32_t id = -1;
  bool ok = false;
  try {
    ok = CreatePolygonObject(id);
  } catch (...) {
    // The drawn polygon is discarded and nothing is selected.
    ok = false;
    id = -1;
  }
  // Comes after the creation because CreatePolygonObject reads the outline from FContour. It runs
  // on failure too, so a failed outline does not stay on the plan.
  CancelContour();
  if (ok && FSelectionsMngr) FSelectionsMngr->SelectObject(id, CreatedObjectType());
  RequestRepaint();
}

// The overrides call this first for its side effects, the ID of -1 and the skipped grab rectangle,
// and ignore its result.
bool TPolygonObjCreatorEventHandler::CreatePolygonObject(int32_t& ObjectID) {
  ObjectID = -1;
  if (FSelectionsMngr) FSelectionsMngr->GrabRect().Skip();
  return false;
}

// The shorter offset from the last fixed vertex is dropped. From (0, 0) with the cursor at (2, 7),
// dx is 2 and dy is 7, so X becomes 0 and the segment is vertical; equal offsets give a horizontal
// one. Aligning the free coordinate with the first vertex makes the closing edge parallel to an
// axis as well.
void TPolygonObjCreatorEventHandler::SnapOrthogonal(double& X, double& Y) const {
  const int32_t n = pointCount();
  if (n < 2) return;
  const auto list = points();
  const auto P = list->GetItem(n - 2);
  const auto first = list->GetItem(0);
  const auto scene = mainScene();
  const auto graph = scene ? scene->GetGraph() : IPtr<common::IBasePainter>();
  const double window = TScreenTolerancer::MarkerTolerance();
  const double dx = std::fabs(P->GetX() - X), dy = std::fabs(P->GetY() - Y);
  if (dx < dy) {
    X = P->GetX();
    // The window is in pixels and is converted to model units here; fabs drops the sign that the
    // direction of the screen axis may bring.
    if (n >= 4 && graph && std::fabs(Y - first->GetY()) <= std::fabs(graph->ScreenToPhysDY(window))) Y = first->GetY();
  } else {
    Y = P->GetY();
    if (n >= 4 && graph && std::fabs(X - first->GetX()) <= std::fabs(graph->ScreenToPhysDX(window))) X = first->GetX();
  }
}

void TPolygonObjCreatorEventHandler::MouseMoveTo(int32_t xe, int32_t ye, int32_t ShiftState) {
  if (!FContour) {
    TObjNavigatorEventHandler::MouseMoveTo(xe, ye, ShiftState);
    return;
  }
  const auto list = points();
  const auto moving = list->Last();
  // Near the first vertex the moving one takes its exact coordinates. The line load handler relies
  // on this when it compares its two ends for equality.
  if (IsNearFirstPoint(xe, ye)) {
    moving->SetData(Fx0, Fy0);
  } else {
    double X = 0, Y = 0;
    cursorCoords(X, Y);
    const bool ortho = FInfroStructPack && FInfroStructPack->ModelEditor &&
                       FInfroStructPack->ModelEditor->GetModelEditorSettings().GetSwitch(estOrtoLines);
    if (TShiftConverter::IsShift(ShiftState) || ortho) SnapOrthogonal(X, Y);
    moving->SetData(X, Y);
  }
  if (FSelectionsMngr) FSelectionsMngr->GrabRect().Skip();
  RequestRepaint();
}

void TPolygonObjCreatorEventHandler::LeftMouseUp(int32_t xe, int32_t ye, int32_t ShiftState) {
  // A click with Ctrl belongs to the navigator and adds no vertex, even while a polygon is being
  // drawn.
  if (TShiftConverter::IsCntrl(ShiftState)) {
    TObjNavigatorEventHandler::LeftMouseUp(xe, ye, ShiftState);
    return;
  }
  if (FSelectionsMngr) {
    FSelectionsMngr->GrabRect().Skip();
    // Only before the first vertex may a click select an existing object; once a contour is
    // started, clicks go to the contour.
    if (!FContour && FSelectionsMngr->TrySetSingleSelection()) {
      RequestRepaint();
      return;
    }
  }
  double X = 0, Y = 0;
  // The clicked pixel is passed on unchanged here, so AddContourPoint finds it near the first
  // vertex as well and can close the polygon.
  if (FContour && IsNearFirstPoint(xe, ye)) {
    screenToReal(xe, ye, X, Y);
  } else {
    // The moving vertex already holds the snapped or orthogonal position from the last mouse move,
    // so the new vertex lands where it was shown and not under the raw cursor.
    if (FContour) {
      const auto moving = points()->Last();
      X = moving->GetX();
      Y = moving->GetY();
    } else {
      cursorCoords(X, Y);
    }
    // The pixel is worked out again from the chosen point, so that the closing test in
    // AddContourPoint looks at that point and not at the mouse.
    realToScreen(X, Y, xe, ye);
  }
  AddContourPoint(xe, ye, X, Y);
  RequestRepaint();
}

void TPolygonObjCreatorEventHandler::RightMouseUp(int32_t xe, int32_t ye, int32_t ShiftState) {
  if (!FContour) {
    TObjNavigatorEventHandler::RightMouseUp(xe, ye, ShiftState);
    return;
  }
  // With too few vertices a right click during drawing does nothing, and the contour stays open.
  if (pointCount() > 3) {
    FinishContour();
    RequestRepaint();
  }
}

void TPolygonObjCreatorEventHandler::Escape(bool& Processed) {
  // Escape works in steps: the first press drops the contour, the next clears the selection, and
  // with neither left the key is reported as not handled.
  if (FContour) {
    CancelContour();
    RequestRepaint();
    Processed = true;
    return;
  }
  if (!FSelectionsMngr || FSelectionsMngr->ObjSelectList().GetSelectionsCount() == 0) {
    Processed = false;
    return;
  }
  FSelectionsMngr->Clear();
  RequestRepaint();
  Processed = true;
}

void TPolygonObjCreatorEventHandler::ProcessNotification() {
  // Line loads pass no communicator, so they take no typed vertices.
  if (!FCommunicator) return;
  switch (FCommunicator->GetNotification()) {
    case ntGetPointData: {
      const TdPoint p = FCommunicator->GetPoint();
      // A vertex that is not a finite number would go into the model as it stands.
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
      int32_t xe = 0, ye = 0;
      // A typed point goes the way of a click and needs a pixel for the closing test: coordinates
      // typed near the first vertex close a polygon that has three fixed vertices.
      realToScreen(p.x, p.y, xe, ye);
      AddContourPoint(xe, ye, p.x, p.y);
      RequestRepaint();
      break;
    }
    case ntFixObject: FinishContour(); break;
    default: break;
  }
}

bool TPlateCreatorEventHandler::isOutOfSight(IPlateScene& Scene, const IPtr<core::IPlate>& Plate, bool AnyVertex) {
  return Plate && isOutOfSight(Scene, Plate->GetAllPoints(), AnyVertex);
}

// Tests the vertices only, not the edges; one on the viewport border counts as inside. With one
// vertex of four outside, AnyVertex gives true, while without it all four must be outside. No
// graph or an empty list gives false, so the view is then left alone.
bool TPlateCreatorEventHandler::isOutOfSight(IPlateScene& Scene, const IPtr<common::IKVPointList>& Points,
                                             bool AnyVertex) {
  const auto graph = Scene.GetGraph();
  if (!graph || !Points) return false;
  const int32_t x1 = graph->GetViewportX1(), y1 = graph->GetViewportY1(), x2 = graph->GetViewportX2(),
                y2 = graph->GetViewportY2();
  int32_t outside = 0, count = 0;
  for (const auto& p : Points->ToArray()) {
    if (!p) continue;
    int32_t xe = 0, ye = 0;
    Scene.RealToScreen(p->GetX(), p->GetY(), xe, ye);
    ++count;
    if (xe < x1 || xe > x2 || ye < y1 || ye > y2) ++outside;
  }
  return count > 0 && (AnyVertex ? outside > 0 : outside == count);
}

bool TPlateCreatorEventHandler::CreatePolygonObject(int32_t& ObjectID) {
  TPolygonObjCreatorEventHandler::CreatePolygonObject(ObjectID);
  const auto m = model();
  if (!m || !FContour) return false;
  const auto list = points();
  // Drops the moving vertex, so A B C C becomes A B C. This changes the drawn contour itself,
  // which FinishContour discards right afterwards.
  list->Delete(list->GetCount() - 1);
  const auto plates = m->GetPlates();
  const auto polygons = Make<common::TKVPolygonList>(plates->GetNotifier());
  polygons->AddCopyOf(FContour, true);
  // The base level is taken before the plate joins the others, so that the new plate's default does not count.
  const double base = NewPlateBase(m, FContour);
  const auto plate = plates->AddNew(polygons);
  // A base that is not finite leaves the level that AddNew gave the plate.
  if (std::isfinite(base)) plate->SetZ(base);
  ObjectID = plate->GetID();
  // A plate typed by coordinates may lie far from the view: the first plate of a project, or one wholly out
  // of sight, is brought into view.
  if (const auto scene = mainScene(); scene && isOutOfSight(*scene.get(), plate, plates->GetCount() == 1)) scene->Fit();
  return true;
}

bool TPlgnLoadCreatorEventHandler::CreatePolygonObject(int32_t& ObjectID) {
  TPolygonObjCreatorEventHandler::CreatePolygonObject(ObjectID);
  const auto m = model();
  if (!m || !FContour) return false;
  const auto list = points();
  list->Delete(list->GetCount() - 1);
  const auto areas = m->GetLoads()->GetAreaLoads();
  // The load gets a clone made with the area loads' notifier, separate from the drawn contour.
  const auto clone = FContour->Clone(areas->GetNotifier(), true);
  const auto load = areas->AddNew(clone, std::numeric_limits<double>::quiet_NaN(), 0);
  ObjectID = load->GetID();
  // A load typed by coordinates may reach out of the view: a load not wholly in sight is brought into view.
  if (const auto scene = mainScene(); scene && load->GetPolygon() &&
                                      TPlateCreatorEventHandler::isOutOfSight(*scene.get(), load->GetPolygon()->GetPoints(), true))
    scene->Fit();
  return true;
}

bool TJetFieldCreatorEventHandler::CreatePolygonObject(int32_t& ObjectID) {
  TPolygonObjCreatorEventHandler::CreatePolygonObject(ObjectID);
  const auto m = model();
  if (!m || !FContour) return false;
  const auto list = points();
  list->Delete(list->GetCount() - 1);
  const auto field = m->GetJetFields()->AddNewRegular();
  if (const auto outline = field->GetField()) outline->Assign(FContour, false, true);
  // Applied after the outline is assigned, so the defaults are set on a field that already has its
  // shape.
  ApplyJetFieldDefaults(m, field);
  ObjectID = field->GetID();
  return true;
}

// ---------------------------------------------------------------------------------------------------------
// Line loads

void TLineLoadCreatorEventHandler::LeftMouseUp(int32_t xe, int32_t ye, int32_t ShiftState) {
  // The first click goes through the polygon handler and leaves two points, both at the start;
  // mouse moves then carry the second one along.
  if (!FContour) {
    TPolygonObjCreatorEventHandler::LeftMouseUp(xe, ye, ShiftState);
    return;
  }
  const auto list = points();
  const auto first = list->First(), moving = list->Last();
  // A second click on the start point leaves the line open, waiting for another end.
  if (moving->GetX() != first->GetX() || moving->GetY() != first->GetY()) FinishLine();
}

void TLineLoadCreatorEventHandler::FinishLine() {
  // FinishContour cannot serve here, as it asks for more than 3 points and a line has two.
  if (pointCount() <= 1) return;
  int32_t id = -1;
  try {
    CreatePolygonObject(id);
  } catch (...) {
    id = -1;
  }
  CancelContour();
  // An ID of -1 selects nothing.
  if (FSelectionsMngr) FSelectionsMngr->SelectObject(id, otLineLoad);
  RequestRepaint();
}

bool TLineLoadCreatorEventHandler::CreatePolygonObject(int32_t& ObjectID) {
  TPolygonObjCreatorEventHandler::CreatePolygonObject(ObjectID);
  const auto m = model();
  // The moving vertex is not deleted as in the polygon creators: it is the second end of the line.
  if (!m || pointCount() < 2) return false;
  const auto P0 = points()->GetItem(0), P1 = points()->GetItem(1);
  ObjectID = m->GetLoads()
                 ->GetLinearLoads()
                 ->AddNew(P0->GetX(), P0->GetY(), 0, 0, 0, P1->GetX(), P1->GetY(), 0, 0, 0)
                 ->GetID();
  return true;
}

// ---------------------------------------------------------------------------------------------------------
// Irregular jet piles

void TIrrJetFieldPileCreatorEventHandler::Activate() {
  TNavigatorEventHandler::Activate();
  setCrossOn(true);
}

void TIrrJetFieldPileCreatorEventHandler::DeActivate() {
  TNavigatorEventHandler::DeActivate();
  setCrossOn(false);
}

// Distances are measured in pixels, so the reach does not depend on the zoom. The start value of
// best is never compared, because result == -1 lets the first pile within reach through. Piles at
// 25, 12 and 8 pixels give: skipped, taken, replaced by the third.
int32_t TIrrJetFieldPileCreatorEventHandler::FindNearestPile(int32_t xe, int32_t ye) const {
  const auto scene = Supports<scenes::IModelScene>(mainScene());
  const auto field = FIrregJetPilesSelMngr ? FIrregJetPilesSelMngr->IrrJetField() : nullptr;
  if (!scene || !field) return -1;
  const auto piles = field->GetPilePointList();
  int32_t result = -1;
  float best = 0;
  for (int32_t i = 0; piles && i < piles->GetCount(); ++i) {
    const auto p = piles->GetItem(i);
    if (!p) continue;
    int32_t px = 0, py = 0;
    scene->RealToScreen(p->GetX(), p->GetY(), px, py);
    const float d = pixelDistance(xe, ye, px, py);
    if (d > 20) continue;
    if (result == -1 || d < best) {
      result = p->GetID();
      best = d;
    }
  }
  return result;
}

void TIrrJetFieldPileCreatorEventHandler::LeftMouseUp(int32_t xe, int32_t ye, int32_t ShiftState) {
  TNavigatorEventHandler::LeftMouseUp(xe, ye, ShiftState);
  TIrregJetPilesSelMngr* P = FIrregJetPilesSelMngr;
  // The navigator's click has already selected one pile, so none is added.
  if (!P || P->ObjSelectList().GetSelectionsCount() == 1) return;
  int32_t xc = 0, yc = 0;
  if (crossScreenCoords(xc, yc)) {
    const int32_t id = FindNearestPile(xc, yc);
    if (id != -1) {
      P->SelectObject(id);
      RequestRepaint();
      return;
    }
  }
  double X = 0, Y = 0;
  cursorCoords(X, Y);
  const auto field = P->IrrJetField();
  if (!field) return;
  const auto pile = field->GetPilePointList()->AddNew(X, Y);
  // The subscribers are told once the pile is in the list and before it is selected, so they can
  // take in the new pile before the selection changes.
  if (TObjDataCommunicator* communicator = P->GetCommunicator()) {
    communicator->Notify(ntGUIRefresh);
    communicator->Notify(ntSelectDataRefresh);
  }
  P->SelectObject(pile->GetID());
  RequestRepaint();
}

void TIrrJetFieldPileCreatorEventHandler::Escape(bool& Processed) {
  if (!FIrregJetPilesSelMngr || FIrregJetPilesSelMngr->ObjSelectList().GetSelectionsCount() == 0) {
    Processed = false;
    return;
  }
  TNavigatorEventHandler::Escape(Processed);
}

}  // namespace editor
