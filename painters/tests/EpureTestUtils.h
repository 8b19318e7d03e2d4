// Helpers of the epure tests: callbacks that supply fixed polylines and count their calls.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "Plotvane.Factory.h"

namespace painters::test {

using TPolyline = std::vector<std::array<double, 2>>;

// A callback that supplies the polyline's segments and counts its calls in *Calls (when given).
inline TCalcEpureDataFunc polylineFunc(TPolyline Points, std::shared_ptr<int> Calls = nullptr) {
  return [Points, Calls](common::IPtr<common::IKVLineList>& Lines, void*) {
    if (Calls) ++*Calls;
    Lines = GlobalFactory()->CreateLineList();
    for (size_t k = 0; k + 1 < Points.size(); ++k)
      Lines->AddNew(Points[k][0], Points[k][1], Points[k + 1][0], Points[k + 1][1]);
    return true;
  };
}

// Separate segments (each four coordinates), for epures whose lines do not join.
inline TCalcEpureDataFunc segmentsFunc(std::vector<std::array<double, 4>> Segments) {
  return [Segments](common::IPtr<common::IKVLineList>& Lines, void*) {
    Lines = GlobalFactory()->CreateLineList();
    for (const auto& s : Segments) Lines->AddNew(s[0], s[1], s[2], s[3]);
    return true;
  };
}

}  // namespace painters::test
