// The program's table of screen cursors by number: the editor's numbers (TModelFieldPanel) and the cursors of
// our own drawing. A number nobody registered gives the arrow.
#pragma once

#include <QCursor>
#include <cstdint>

namespace app {

// The cursor of a drag that copies: an arrow with a plus sign.
inline constexpr int32_t crDragCopy = -23;

QCursor ScreenCursor(int32_t Id);
bool HasScreenCursor(int32_t Id);
void RegisterScreenCursor(int32_t Id, const QCursor& Cursor);
void UnregisterScreenCursor(int32_t Id);

// Our drawing of DRAG_COPY_CURSOR (needs a QGuiApplication).
QCursor DrawDragCopyCursor();

// Registers DRAG_COPY_CURSOR as crDragCopy for the life of the object: the program holds one from start-up to
// shut-down.
class TDragCopyCursorRegistration {
 public:
  TDragCopyCursorRegistration() { RegisterScreenCursor(crDragCopy, DrawDragCopyCursor()); }
  ~TDragCopyCursorRegistration() { UnregisterScreenCursor(crDragCopy); }
  TDragCopyCursorRegistration(const TDragCopyCursorRegistration&) = delete;
  TDragCopyCursorRegistration& operator=(const TDragCopyCursorRegistration&) = delete;
};

}  // namespace app
