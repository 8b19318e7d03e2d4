// The factories of Secorra.so, each handing out a new object that the caller owns.
#include "Secorra.SoilSecSystem.h"

extern "C" __attribute__((visibility("default"))) void CreateSoilSecSystem(scenes::ISoilSecSystem** Result) {
  if (!Result) return;
  *Result = common::IPtr<scenes::ISoilSecSystem>(common::Make<scenes::TSoilSecSystem>()).detach();
}
