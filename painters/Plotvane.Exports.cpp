// The exports of the module Plotvane.so.
#include "Plotvane.Factory.h"

extern "C" __attribute__((visibility("default"))) painters::IPVFactory* CreateFactory() {
  return common::Make<painters::TPVFactory>().detach();
}
