// Painter cases of the settlement painter: one pen, brush and font triple per kind of element, registered
// once and put on the canvas painter with one call before the element is drawn.
#pragma once

#include <memory>
#include <vector>

#include "Plotvane.Lib.h"

namespace painters {

class TPainterSettingsHelper {
 public:
  // Each sets the object on the painter when both are given and answers whether it did.
  static bool ApplyPen(const IPtr<IPainter>& Painter, const IPtr<IPVPen>& Pen);
  static bool ApplyBrush(const IPtr<IPainter>& Painter, const IPtr<IPVBrush>& Brush);
  static bool ApplyFont(const IPtr<IPainter>& Painter, const IPtr<IPVFont>& Font);
};

// One registered case; any of the three may be null.
class TPainterSettings {
 public:
  TPainterSettings(IPtr<IPVPen> APen, IPtr<IPVBrush> ABrush, IPtr<IPVFont> AFont)
      : Pen(std::move(APen)), Brush(std::move(ABrush)), Font(std::move(AFont)) {}
  IPtr<IPVPen> Pen;
  IPtr<IPVBrush> Brush;
  IPtr<IPVFont> Font;
};

class TPainterSettingsCollection {
 public:
  TPainterSettingsCollection(IPtr<IPVFactory> AFactory, IPtr<IPainter> APainter);

  // Appends a case; its number comes back in Index.
  void Reg(int32_t& Index, const IPtr<IPVPen>& Pen, const IPtr<IPVBrush>& Brush, const IPtr<IPVFont>& Font);
  // Puts the case's pen, brush and font on the painter, the defaults where the case has none. A number
  // outside the registered cases raises ECEInvalidValue and changes nothing.
  void Apply(int32_t PainterCase);
  int32_t Count() const { return int32_t(FSettingsList.size()); }
  const TPainterSettings& Item(int32_t Index) const { return *FSettingsList.at(size_t(Index)); }

 private:
  IPtr<IPVFactory> FFactory;
  IPtr<IPainter> FPainter;
  std::vector<std::unique_ptr<TPainterSettings>> FSettingsList;
  IPtr<IPVPen> FDefaultPen;
  IPtr<IPVBrush> FDefaultBrush;
  IPtr<IPVFont> FDefaultFont;
};

}  // namespace painters
