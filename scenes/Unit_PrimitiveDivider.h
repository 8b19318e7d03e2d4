// Breaks a load arrow and the epure of a linearly varying load into plain segments appended to a caller's
// line buffer (every two consecutive points one segment), so that a scene hands all of them to the painter
// in one call. Works in model units; arrow heads, spacing and ordinates are sized in pixels through
// P2SCoef (pixels per model unit).
#pragma once

#include <cstdint>
#include <vector>

#include "Common.Geometry.Light.h"
#include "Scenova.Lib.h"

namespace scenes {

class TPrimitiveDivider : public common::TInterfacedObject, public virtual IPrimitiveDivider {
 public:
  RV_INTERFACES(common::TInterfacedObject, IPrimitiveDivider)

  // An arrow from (X1, Y1) to its tip (X2, Y2): the shaft and two barbs, ArrowEndLenScreen pixels long along
  // the shaft, ArrowAngle the half-angle of the head. Six points, or none (False) for a zero-length arrow or a
  // scale that is not a finite positive number.
  bool AddArrowToLines(std::vector<common::TLPoint>& Points, double P2SCoef, double X1, double Y1, double X2,
                       double Y2, double ArrowAngle, int32_t ArrowEndLenScreen);
  // The epure of a load varying from V1 at (X1, Y1) to V2 at (X2, Y2): arrows from the ordinates to the load
  // line, about (ArrowStepMin + ArrowStepMax) / 2 pixels apart, and with IsDrawLine the outline. The larger
  // magnitude is drawn MaxValueScreen pixels long, positive values to the right of the direction, or along
  // AllArrowAngle when it is not NaN. False, and nothing appended, when the epure is too short on screen for
  // one interval, has zero length, or both values are zero.
  bool AddArrowLinearEpureToLines(std::vector<common::TLPoint>& Points, double P2SCoef, double X1, double Y1,
                                  double X2, double Y2, double V1, double V2, double ArrowStepMin,
                                  double ArrowStepMax, double ArrowAngle, double AllArrowAngle, int32_t ArrowEndLen,
                                  int32_t MaxValueScreen, bool IsDrawLine);
};

}  // namespace scenes
