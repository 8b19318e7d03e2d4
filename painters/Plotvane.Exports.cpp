// The exports of the module Plotvane.so.
#include "Plotvane.Factory.h"
#include "Plotvane.Painter.h"

extern "C" __attribute__((visibility("default"))) painters::IPVFactory* CreateFactory() {
  // detach() gives up the temporary's reference without releasing it; otherwise the object would
  // die before the caller adopted it.
  return common::Make<painters::TPVFactory>().detach();
}

extern "C" __attribute__((visibility("default"))) painters::IPainter* CreatePainter() {
  return common::Make<painters::TPainter>().detach();
}
