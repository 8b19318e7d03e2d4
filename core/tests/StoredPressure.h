// The resultant of the contact pressure that a calculation stored for plate 0, taken linear over each triangle
// of its first area, about the plate's centroid, by exact integrals: what the soil carries by the results.
#pragma once

#include <array>
#include <cmath>

#include "RuvoltCore.Lib.h"

namespace core::test {

// (Fz, Mx, My) in the sign of the plate resultants: Mx = −∫p·(y − Yc), My = ∫p·(x − Xc).
inline std::array<double, 3> StoredPressureResultant(const common::IPtr<IResults>& Results) {
  const auto pre = Results->GetPlate(0)->GetPreCalc();
  const auto area = Results->GetArea(pre->GetAreaID(0));
  const auto mesh = area->GetMesh();
  const auto data = area->GetData();
  std::array<double, 3> r{};
  for (int32_t e = 0; e < mesh->GetElemCount(); ++e) {
    const TMeshElem t = mesh->GetElem(e);
    const int32_t ids[3] = {t.Point1Index, t.Point2Index, t.Point3Index};
    double x[3], y[3], p[3];
    for (int c = 0; c < 3; ++c) {
      x[c] = mesh->GetPoint(ids[c]).X - pre->GetXc();
      y[c] = mesh->GetPoint(ids[c]).Y - pre->GetYc();
      p[c] = data->GetP(ids[c]);
    }
    const double a = std::fabs((x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0])) / 2;
    // ∫p = A/3·Σp; ∫p·x = A/12·(Σp·x + Σp·Σx) for p and x linear.
    const double sp = p[0] + p[1] + p[2];
    r[0] += a / 3 * sp;
    r[1] -= a / 12 * (p[0] * y[0] + p[1] * y[1] + p[2] * y[2] + sp * (y[0] + y[1] + y[2]));
    r[2] += a / 12 * (p[0] * x[0] + p[1] * x[1] + p[2] * x[2] + sp * (x[0] + x[1] + x[2]));
  }
  return r;
}

}  // namespace core::test
