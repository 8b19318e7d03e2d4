// The factories of Secorra.so, each handing out a new object that the caller owns.
#include "Secorra.SectionViewer.h"
#include "Secorra.SoilSecSystem.h"

extern "C" __attribute__((visibility("default"))) void CreateSoilSecSystem(scenes::ISoilSecSystem** Result) {
  if (!Result) return;
  *Result = common::IPtr<scenes::ISoilSecSystem>(common::Make<scenes::TSoilSecSystem>()).detach();
}

// AppHandle: the main window, which the viewer's window then belongs to (null allowed).
extern "C" __attribute__((visibility("default"))) void CreateSecViewer(QWidget* AppHandle,
                                                                       scenes::ISectionViewer** Result) {
  if (!Result) return;
  *Result = common::IPtr<scenes::ISectionViewer>(common::Make<scenes::TSectionViewer>(AppHandle)).detach();
}
