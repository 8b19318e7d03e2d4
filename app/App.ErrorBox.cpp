/*
 * Turns an exception that escapes a handler or an event delivery into an error box and a false
 * result, so that control returns normally to the caller.
 */
#include "App.ErrorBox.h"

#include <string>

#include "App.MessageBoxes.h"
#include "Unit_CommonExceptions.h"

namespace app {

void ShowDefaultErrorBox(const std::exception_ptr& Error) {
  // Stays in place for a null Error and for exceptions not derived from std::exception.
  std::string text = "Неизвестная ошибка";
  try {
    // Rethrowing is how the stored exception's type and text are reached.
    if (Error) std::rethrow_exception(Error);
  } catch (const std::exception& e) {
    text = e.what();
  } catch (...) {
  }
  try {
    MessageBoxes().ShowBox(common::ApplicationCaption(), text, mtError, {mbOK});
  } catch (...) {
    // A box that cannot be shown must not take the program down with it.
  }
}

bool GuardedCall(const std::function<void()>& Handler) {
  try {
    Handler();
    return true;
  } catch (...) {
    ShowDefaultErrorBox(std::current_exception());
    return false;
  }
}

bool TApplication::notify(QObject* Receiver, QEvent* Event) {
  try {
    return QApplication::notify(Receiver, Event);
  } catch (...) {
    ShowDefaultErrorBox(std::current_exception());
    return false;
  }
}

}  // namespace app
