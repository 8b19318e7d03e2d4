/*
 * Turns mouse clicks and moves into three kinds of sketch: a two-point soil-section line, a
 * measuring line and a measuring polygon. Each handler is a small state machine around a started
 * flag: a click opens the sketch, moves drag its last point along with the cursor, and further
 * clicks fix points or end it. The section line is copied into the project's active section while
 * it is dragged, whereas the measuring shapes exist only as drawn objects. Distances are compared
 * in real coordinates, except for the closing test of the polygon, which works in pixels.
 */
#include "Unit_SectionEventHandlers.h"

#include <cmath>

#include "Common.Geometry.Classes.Polygon.h"
#include "Common.Geometry.Classes.h"
#include "Unit_Util.h"

namespace editor {

using common::Make;
using common::TScreenTolerancer;

namespace {

double distance(const IPtr<common::IKVPoint>& A, const IPtr<common::IKVPoint>& B) {
  return std::hypot(A->GetX() - B->GetX(), A->GetY() - B->GetY());
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// TSoilSectionCreatorEventHandler

TSoilSectionCreatorEventHandler::TSoilSectionCreatorEventHandler(TInfroStructPack* InfroStructPack)
    : TEmptyEventHandler(InfroStructPack), FPointList(Make<common::TKVPointList>()) {}

IPtr<core::ISectionData> TSoilSectionCreatorEventHandler::sectionData() const {
  const auto project =
      FInfroStructPack && FInfroStructPack->ProjectContainer ? FInfroStructPack->ProjectContainer->GetProject() : nullptr;
  const auto aux = project ? project->GetAuxData() : nullptr;
  return aux ? aux->GetSectionData() : nullptr;
}

void TSoilSectionCreatorEventHandler::Activate() {
  FPointList->Clear();
  FLineCreationStarted = false;
  FDestPointList.reset();
  if (const auto data = sectionData()) {
    // A project without sections gets an empty one, and an index of -1 becomes 0, so that there is
    // an active section to write into.
    if (data->GetSectionCount() == 0) data->AddNewSection(Make<common::TKVPointList>());
    if (data->GetActiveIndex() == -1) data->SetActiveIndex(0);
    FDestPointList = data->GetActiveSection();
  }
  RequestRepaint();
  setCrossOn(true);
  TEmptyEventHandler::Activate();
}

// Refills the section's own point list in place, then asks the monitor to recompute; the order
// matters, as the recalculation has to find the new points.
void TSoilSectionCreatorEventHandler::copyToProject() {
  if (!FDestPointList) return;
  FDestPointList->Clear();
  for (int32_t i = 0; i < FPointList->GetCount(); ++i) {
    const auto p = FPointList->GetItem(i);
    FDestPointList->AddNew(p->GetX(), p->GetY());
  }
  const auto app =
      FInfroStructPack && FInfroStructPack->AppContainer ? FInfroStructPack->AppContainer->GetApplication() : nullptr;
  const auto monitor = app ? app->GetSoilSecMonitorSystem() : nullptr;
  if (monitor) monitor->ReCalcAndRefreshSoilSectn();
}

void TSoilSectionCreatorEventHandler::LeftMouseUp(int32_t, int32_t, int32_t) {
  double X = 0, Y = 0;
  cursorCoords(X, Y);
  if (!FLineCreationStarted) {
    // The click goes in twice: the first copy stays as the start, the second is the point that
    // MouseMoveTo drags.
    FPointList->Clear();
    FPointList->AddNew(X, Y);
    FPointList->AddNew(X, Y);
    FLineCreationStarted = true;
    RequestRepaint();
    return;
  }
  const int32_t n = FPointList->GetCount();
  // A click within 0.1 of the start is ignored and the line stays open, so a double click cannot
  // finish a line without length.
  if (distance(FPointList->GetItem(n - 1), FPointList->GetItem(n - 2)) < 0.1) return;
  if (n == FMaxPointsCount) {
    // Fetched again so that the line ends up in the section active at this click, not the one
    // found by Activate.
    if (const auto data = sectionData()) FDestPointList = data->GetActiveSection();
    copyToProject();
    FLineCreationStarted = false;
  } else {
    FPointList->AddNew(X, Y);
  }
  RequestRepaint();
}

void TSoilSectionCreatorEventHandler::MouseMoveTo(int32_t, int32_t, int32_t) {
  if (!FLineCreationStarted || FPointList->GetCount() == 0) return;
  double X = 0, Y = 0;
  cursorCoords(X, Y);
  FPointList->Last()->SetData(X, Y);
  RequestRepaint();
  // Below 0.1 the project keeps its previous section line; beyond it, each move rewrites the
  // section and recomputes it.
  if (FPointList->GetCount() >= 2 && distance(FPointList->GetItem(0), FPointList->GetItem(1)) >= 0.1) copyToProject();
}

// Only stops the dragging: what was already copied into the section stays there.
void TSoilSectionCreatorEventHandler::Escape(bool& Processed) {
  Processed = FLineCreationStarted;
  FLineCreationStarted = false;
}

// ---------------------------------------------------------------------------------------------------------
// TMeasureLineCreatorEventHandler

void TMeasureLineCreatorEventHandler::ClearMeasureLine() {
  removeDrawn(FMeasureLine);
  FLineCreationStarted = false;
}

void TMeasureLineCreatorEventHandler::Activate() {
  ClearMeasureLine();
  TEmptyEventHandler::Activate();
  setCrossOn(true);
}

void TMeasureLineCreatorEventHandler::DeActivate() {
  ClearMeasureLine();
  TEmptyEventHandler::DeActivate();
}

void TMeasureLineCreatorEventHandler::LeftMouseUp(int32_t, int32_t, int32_t) {
  double X = 0, Y = 0;
  cursorCoords(X, Y);
  if (FLineCreationStarted) {
    // The second click just stops the dragging; the finished line stays shown until the next
    // click, Escape or a change of handler clears it.
    FLineCreationStarted = false;
    return;
  }
  ClearMeasureLine();
  FMeasureLine = showDrawn(std::make_unique<TMeasureLine>(X, Y, X, Y));
  RequestRepaint();
  FLineCreationStarted = true;
}

void TMeasureLineCreatorEventHandler::MouseMoveTo(int32_t, int32_t, int32_t) {
  if (!FLineCreationStarted || !FMeasureLine) return;
  double X = 0, Y = 0;
  cursorCoords(X, Y);
  FMeasureLine->SetX2(X);
  FMeasureLine->SetY2(Y);
  RequestRepaint();
}

void TMeasureLineCreatorEventHandler::Escape(bool& Processed) {
  // Read before the clearing; a finished line that is still shown counts as well as one being
  // dragged.
  Processed = FMeasureLine != nullptr;
  ClearMeasureLine();
  RequestRepaint();
}

// ---------------------------------------------------------------------------------------------------------
// TMeasureAreaCreatorEventHandler

TMeasureAreaCreatorEventHandler::TMeasureAreaCreatorEventHandler(TInfroStructPack* InfroStructPack)
    : TEmptyEventHandler(InfroStructPack), FPoints(Make<common::TKVPolygon>()) {
  FPoints->SetIsAllowSelfCrossing(true);
}

void TMeasureAreaCreatorEventHandler::ClearMeasureArea() {
  removeDrawn(FAreaContour);
  FPoints->GetPoints()->Clear();
  FCreationStarted = false;
}

// Measured in pixels, so the catch zone around the first point keeps its size on screen at any
// zoom.
bool TMeasureAreaCreatorEventHandler::IsNearFirstAreaPoint(int32_t xe, int32_t ye) const {
  const auto points = FPoints->GetPoints();
  if (points->GetCount() == 0) return false;
  int32_t xs = 0, ys = 0;
  realToScreen(points->GetItem(0)->GetX(), points->GetItem(0)->GetY(), xs, ys);
  return pixelDistance(xe, ye, xs, ys) < float(TScreenTolerancer::GeneralTolerance());
}

void TMeasureAreaCreatorEventHandler::Activate() {
  TEmptyEventHandler::Activate();
  ClearMeasureArea();
  setCrossOn(true);
}

void TMeasureAreaCreatorEventHandler::DeActivate() {
  ClearMeasureArea();
  TEmptyEventHandler::DeActivate();
}

// Needs more than three points, which both callers check: of four, the moving one goes and three
// corners remain.
void TMeasureAreaCreatorEventHandler::closeArea() {
  const auto points = FPoints->GetPoints();
  points->Delete(points->GetCount() - 1);
  FCreationStarted = false;
  RequestRepaint();
}

void TMeasureAreaCreatorEventHandler::LeftMouseUp(int32_t xe, int32_t ye, int32_t) {
  double X = 0, Y = 0;
  cursorCoords(X, Y);
  const auto points = FPoints->GetPoints();
  if (!FCreationStarted) {
    // A polygon closed before goes; the new one is shown over the same points.
    removeDrawn(FAreaContour);
    points->Clear();
    points->AddNew(X, Y);
    points->AddNew(X, Y);
    FAreaContour = showDrawn(std::make_unique<TMeasureArea>(points));
    FCreationStarted = true;
    RequestRepaint();
    return;
  }
  // The count includes the moving point. The first click makes it 2, the second 3 and the third 4,
  // so the fourth click is the earliest that can close the polygon, as a triangle.
  if (points->GetCount() > 3 && IsNearFirstAreaPoint(xe, ye)) {
    closeArea();
    return;
  }
  // The old moving point stays where it is as a corner, and the added one follows the cursor from
  // here on.
  points->AddNew(X, Y);
}

void TMeasureAreaCreatorEventHandler::MouseMoveTo(int32_t xe, int32_t ye, int32_t) {
  if (!FCreationStarted) return;
  const auto points = FPoints->GetPoints();
  const auto moving = points->Last();
  if (IsNearFirstAreaPoint(xe, ye)) {
    // Snapping onto the first point shows the outline closed before the click that closes it.
    moving->SetData(points->GetItem(0)->GetX(), points->GetItem(0)->GetY());
  } else {
    double X = 0, Y = 0;
    cursorCoords(X, Y);
    moving->SetData(X, Y);
  }
  RequestRepaint();
}

// Closes from wherever the cursor is; its position does not become a corner, because closeArea
// drops the moving point.
void TMeasureAreaCreatorEventHandler::RightMouseUp(int32_t, int32_t, int32_t) {
  if (FCreationStarted && FPoints->GetPoints()->GetCount() > 3) closeArea();
}

void TMeasureAreaCreatorEventHandler::Escape(bool& Processed) {
  Processed = FAreaContour != nullptr;
  if (!Processed) return;
  ClearMeasureArea();
  RequestRepaint();
}

}  // namespace editor
