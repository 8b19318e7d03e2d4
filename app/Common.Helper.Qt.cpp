/*
 * Two conversions that keep no state of their own: one writes a locale's separators into the
 * settings that common::FormatSettings() returns, the other gathers Qt's flags into a TShiftState.
 */
#include "Common.Helper.Qt.h"

#include "Common.FormatSettings.h"

namespace app {

void SetFormatSettingsFromLocale(const QLocale& Locale) {
  const QString decimal = Locale.decimalPoint();
  // The size is tested before the index, so an empty string is not read; U+066B (1643) fails the <
  // 128 test.
  common::FormatSettings().DecimalSeparator =
      (decimal.size() == 1 && decimal[0].unicode() < 128) ? char(decimal[0].unicode()) : '.';
  common::FormatSettings().ThousandSeparator = Locale.groupSeparator().toStdString();
}

common::TShiftState ToShiftState(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons, bool IsDoubleClick) {
  common::TShiftState s;
  if (Modifiers & Qt::ShiftModifier) s.Include(common::ssShift);
  if (Modifiers & Qt::AltModifier) s.Include(common::ssAlt);
  if (Modifiers & Qt::ControlModifier) s.Include(common::ssCtrl);
  if (Buttons & Qt::LeftButton) s.Include(common::ssLeft);
  if (Buttons & Qt::RightButton) s.Include(common::ssRight);
  if (Buttons & Qt::MiddleButton) s.Include(common::ssMiddle);
  if (IsDoubleClick) s.Include(common::ssDouble);
  return s;
}

}  // namespace app
