/*
 * Keeps a list of pen, brush and font triples and puts one on the painter by number. Reg appends a
 * triple and hands back its position; Apply looks it up and passes each object, or a default made
 * in the constructor, through TPainterSettingsHelper to the painter. The factory must be given, as
 * the constructor calls it at once.
 */
#include "Plotvane.Painter.Settings.Collection.h"

namespace painters {

bool TPainterSettingsHelper::ApplyPen(const IPtr<IPainter>& Painter, const IPtr<IPVPen>& Pen) {
  if (!Painter || !Pen) return false;
  Painter->SetPen(Pen);
  return true;
}

bool TPainterSettingsHelper::ApplyBrush(const IPtr<IPainter>& Painter, const IPtr<IPVBrush>& Brush) {
  if (!Painter || !Brush) return false;
  Painter->SetBrush(Brush);
  return true;
}

bool TPainterSettingsHelper::ApplyFont(const IPtr<IPainter>& Painter, const IPtr<IPVFont>& Font) {
  if (!Painter || !Font) return false;
  Painter->SetFont(Font);
  return true;
}

TPainterSettingsCollection::TPainterSettingsCollection(IPtr<IPVFactory> AFactory, IPtr<IPainter> APainter)
    : FFactory(std::move(AFactory)), FPainter(std::move(APainter)) {
  FDefaultPen = FFactory->CreatePen();
  FDefaultBrush = FFactory->CreateBrush();
  FDefaultFont = FFactory->CreateFont();
}

void TPainterSettingsCollection::Reg(int32_t& Index, const IPtr<IPVPen>& Pen, const IPtr<IPVBrush>& Brush,
                                     const IPtr<IPVFont>& Font) {
  FSettingsList.push_back(std::make_unique<TPainterSettings>(Pen, Brush, Font));
  // Numbers run from 0 in order of registration: the first case gets 0, the third 2.
  Index = Count() - 1;
}

void TPainterSettingsCollection::Apply(int32_t PainterCase) {
  if (PainterCase < 0 || PainterCase >= Count())
    throw common::ECEInvalidValue("TPainterSettingsCollection.Apply: PainterCase");
  const TPainterSettings& s = *FSettingsList[size_t(PainterCase)];
  // Defaults fill the gaps so that nothing of the previously applied case stays on the painter.
  TPainterSettingsHelper::ApplyPen(FPainter, s.Pen ? s.Pen : FDefaultPen);
  TPainterSettingsHelper::ApplyBrush(FPainter, s.Brush ? s.Brush : FDefaultBrush);
  TPainterSettingsHelper::ApplyFont(FPainter, s.Font ? s.Font : FDefaultFont);
}

}  // namespace painters
