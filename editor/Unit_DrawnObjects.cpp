/*
 * Paints the editor's temporary graphics over the model by turning drawn objects into
 * IRuvoltPainter calls. PaintLayer gets the painter from the scene's Graph and walks the shared
 * list, calling the virtual Draw of one object after another in the order they were added. The
 * objects keep no painter, and they read their contours and coordinates only while drawing, so an
 * edit made by a gesture shows at the next repaint.
 */
#include "Unit_DrawnObjects.h"

namespace editor {

void TPointSelection::Draw(IRuvoltPainter* Graph) {
  if (Graph) Graph->DrawSelectedPoint(FX, FY);
}

void TTmpPointSelection::Draw(IRuvoltPainter* Graph) {
  if (Graph) Graph->DrawTempPoint(FX, FY);
}

void TContourSelection::Draw(IRuvoltPainter* Graph) {
  if (!Graph || !FContour) return;
  Graph->DrawSelectedContour(FContour);
  const auto points = FContour->GetPoints();
  if (points && points->GetCount() > 0) {
    // The first vertex gets its own mark, so a contour with only one point still shows something.
    const auto first = points->GetItem(0);
    if (first) Graph->DrawSelectedPoint(first->GetX(), first->GetY());
  }
}

void TSelectionBox::Draw(IRuvoltPainter* Graph) {
  if (!Graph || !FContour) return;
  const auto points = FContour->GetPoints();
  // A box not yet given its corners draws nothing.
  if (!points || points->GetCount() < 3) return;
  const auto p0 = points->GetItem(0);
  const auto p2 = points->GetItem(2);
  if (p0 && p2) Graph->DrawSelectionBox(p0->GetX(), p0->GetY(), p2->GetX(), p2->GetY());
}

void TSoilSectionLine::Draw(IRuvoltPainter* Graph) {
  if (!Graph || !FLine) return;
  const int32_t n = FLine->GetCount();
  if (n < 2) return;
  auto prev = FLine->GetItem(0);
  // A null point drops both segments that touch it: with the points A, null, C, D only C-D is
  // drawn.
  for (int32_t i = 1; i < n; ++i) {
    auto cur = FLine->GetItem(i);
    if (prev && cur) Graph->DrawSectionLineSegment(prev->GetX(), prev->GetY(), cur->GetX(), cur->GetY());
    prev = std::move(cur);
  }
}

void TPointPlace::Draw(IRuvoltPainter* Graph) {
  if (Graph) Graph->DrawSelectedPoint(FX, FY);
}

void TDirLine::Draw(IRuvoltPainter* Graph) {
  if (Graph) Graph->DrawSectionLineSegment(FX1, FY1, FX2, FY2);
}

void TMeasureLine::Draw(IRuvoltPainter* Graph) {
  if (Graph) Graph->DrawMeasureLine(FX1, FY1, FX2, FY2);
}

void TMeasureArea::Draw(IRuvoltPainter* Graph) {
  if (Graph && FContour) Graph->DrawMeasureArea(FContour);
}

void TDrawnObjectsList::Remove(TDrawnObject* Item) {
  const int32_t i = IndexOf(Item);
  // Erasing moves the later objects down by one, so an index taken before the call may now name
  // another object.
  if (i >= 0) FItems.erase(FItems.begin() + i);
}

TDrawnObject* TDrawnObjectsList::Item(int32_t Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return FItems[size_t(Index)].get();
}

int32_t TDrawnObjectsList::IndexOf(const TDrawnObject* Item) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == Item) return int32_t(i);
  return -1;
}

void TMdEditorScene::PaintLayer(TSceneLayerType SceneLayerType) {
  if (SceneLayerType != sltAll && SceneLayerType != sltThins) return;
  if (!FDrawnObjectsList) return;
  const auto painter = common::Supports<IRuvoltPainter>(Graph);
  if (!painter) return;
  for (int32_t i = 0; i < FDrawnObjectsList->Count(); ++i)
    if (TDrawnObject* item = FDrawnObjectsList->Item(i)) item->Draw(painter.get());
}

}  // namespace editor
