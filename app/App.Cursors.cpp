/*
 * Keeps a process-wide table from cursor numbers to cursors, answers lookups with built-in shapes
 * as fallback, and paints the copy-drag cursor.
 */
#include "App.Cursors.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <map>

#include "Unit_EditorBases.h"

namespace app {

namespace {

// Built on first use, so it exists whenever a registration arrives.
std::map<int32_t, QCursor>& registered() {
  static std::map<int32_t, QCursor> table;
  return table;
}

}  // namespace

QCursor ScreenCursor(int32_t Id) {
  // The table is asked first, so a registered cursor overrides even the built-in crSizeAll shape.
  if (const auto found = registered().find(Id); found != registered().end()) return found->second;
  if (Id == editor::TModelFieldPanel::crSizeAll) return QCursor(Qt::SizeAllCursor);
  return QCursor(Qt::ArrowCursor);
}

bool HasScreenCursor(int32_t Id) { return registered().count(Id) != 0; }

void RegisterScreenCursor(int32_t Id, const QCursor& Cursor) { registered()[Id] = Cursor; }

void UnregisterScreenCursor(int32_t Id) { registered().erase(Id); }

QCursor DrawDragCopyCursor() {
  QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds uninitialised pixels.
  image.fill(Qt::transparent);
  {
    // The block ends the painter before the image is converted.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The arrow, tip at (0, 0).
    const QPoint arrow[] = {{0, 0}, {0, 16}, {4, 12}, {7, 19}, {9, 18}, {6, 11}, {11, 11}};
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    painter.drawPolygon(arrow, 7);
    // The plus in a small box below and to the right of the arrow.
    painter.setBrush(Qt::white);
    painter.drawRect(12, 17, 10, 10);
    // The strokes cross at (17, 22), the centre of the box spanning 12..22 by 17..27.
    painter.drawLine(14, 22, 20, 22);
    painter.drawLine(17, 19, 17, 25);
  }
  return QCursor(QPixmap::fromImage(image), 0, 0);
}

}  // namespace app
