// The seams between Qt and the Qt-free common library: the number format from the user's locale and the
// program's shift state from Qt's modifiers and buttons.
#pragma once

#include <QLocale>
#include <qnamespace.h>

#include "Unit_Util.h"

namespace app {

// Sets the module's decimal and thousands separators from Locale (the program passes QLocale::system() at
// start). A decimal separator that is not one ASCII character keeps the point. Nothing touches the C locale.
void SetFormatSettingsFromLocale(const QLocale& Locale);

common::TShiftState ToShiftState(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons = Qt::NoButton,
                                 bool IsDoubleClick = false);

}  // namespace app
