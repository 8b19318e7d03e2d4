/*
 * Sums element matrices and derives a plate's centroid from its area and static moments.
 */
#include "RuvoltCore.Solver.InnerTypes.h"

#include <cmath>
#include <limits>

namespace core {

void AddMatrix9x9(const TMatrix9x9& A, const TMatrix9x9& B, TMatrix9x9& C) {
  // C may be A or B itself: each entry depends only on its own position.
  for (size_t i = 0; i < 9; ++i)
    for (size_t j = 0; j < 9; ++j) C[i][j] = A[i][j] + B[i][j];
}

TPreCalcPlateData TPreCalcPlateData::Make(double Area, double Sx, double Sy) {
  TPreCalcPlateData result{Area, Sx, Sy, 0, 0};
  // NaN needs its own test, since it fails every <= comparison; negative areas still divide.
  if (std::isnan(Area) || std::fabs(Area) <= 1e-12) {
    result.Xc = result.Yc = std::numeric_limits<double>::quiet_NaN();
  } else {
    result.Xc = Sy / Area;
    result.Yc = Sx / Area;
  }
  return result;
}

}  // namespace core
