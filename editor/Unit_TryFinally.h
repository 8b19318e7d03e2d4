// The try-finally of the editor: a step that must run after another, also when that one raised.
#pragma once

namespace editor {

// Runs Body, then Finally, also when Body raises; what Body raised goes on.
template <class B, class F>
void TryFinally(B&& Body, F&& Finally) {
  try {
    Body();
  } catch (...) {
    Finally();
    throw;
  }
  Finally();
}

}  // namespace editor
