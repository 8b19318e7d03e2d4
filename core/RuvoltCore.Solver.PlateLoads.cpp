/*
 * Adds up the loads of one plate by walking its areas, each load contributing its force, the
 * moment of that force about the centroid and, for point and linear loads, its own moments. The
 * average pressure and the force vector both come from that one walk, and nothing is cached, so
 * each call reads the results again.
 */
#include "RuvoltCore.Solver.PlateLoads.h"

#include <cmath>
#include <limits>

using namespace common;

namespace core {

void TSolverPlateLoads::GetOnePlateForces(int32_t PlateIndex, double& F, double& Mx, double& My) {
  // Everything below accumulates, and callers may pass uninitialised variables.
  F = 0;
  Mx = 0;
  My = 0;
  const IPtr<IResultsPlate> plate = FResults->GetPlate(PlateIndex);
  const IPtr<IResultsPlatePreCalc> preCalc = plate->GetPreCalc();
  const double xc = preCalc->GetXc(), yc = preCalc->GetYc();
  const bool isRigid = plate->GetPlateType() == ptRigid;
  for (int32_t a = 0; a < preCalc->GetAreaIDCount(); ++a) {
    const IPtr<IResultsArea> area = FResults->GetArea(preCalc->GetAreaID(a));
    const IPtr<IResultsSimpleLoad> loads = area->GetSimpleLoad();

    for (int32_t k = 0; k < loads->GetPointLoadCount(); ++k) {
      const IPtr<IPointLoad> load = loads->GetPointLoad(k);
      const IPtr<IKVPoint> p = load->GetPoint();
      const double f = load->GetForceZ();
      F += f;
      Mx += load->GetMomentX() - f * (p->GetY() - yc);
      My += load->GetMomentY() + f * (p->GetX() - xc);
    }

    for (int32_t k = 0; k < loads->GetLinearLoadCount(); ++k) {
      const IPtr<ILinearLoad> load = loads->GetLinearLoad(k);
      const IPtr<IPointLoad> n1 = load->GetLoadNode1(), n2 = load->GetLoadNode2();
      const double x1 = n1->GetPoint()->GetX(), y1 = n1->GetPoint()->GetY();
      const double x2 = n2->GetPoint()->GetX(), y2 = n2->GetPoint()->GetY();
      const double q1 = n1->GetForceZ(), q2 = n2->GetForceZ();
      const double dx = x2 - x1, dy = y2 - y1, dq = q2 - q1;
      const double length = std::hypot(dx, dy);
      F += length * (q1 + q2) / 2;
      // With t running from 0 to 1, load q1 + dq·t times arm (y1 - yc) + dy·t integrates to these
      // four terms. For q1 = 0, q2 = 6, y1 = yc, dy = length = 3, the force is 9 and the integral
      // 18, an arm of 2. A line of zero length adds nothing.
      Mx += length * (n1->GetMomentX() + n2->GetMomentX()) / 2 -
            length * (q1 * (y1 - yc) + q1 * dy / 2 + dq * (y1 - yc) / 2 + dq * dy / 3);
      My += length * (n1->GetMomentY() + n2->GetMomentY()) / 2 +
            length * (q1 * (x1 - xc) + q1 * dx / 2 + dq * (x1 - xc) / 2 + dq * dx / 3);
    }

    // A geometry call that cannot compute leaves the zeros: such a load adds nothing.
    auto addAreaLoad = [&](double Q, double A, double Sx, double Sy) {
      F += Q * A;
      // Sx is the integral of y over the area, so subtracting yc·A moves it to the centroid: Q =
      // 2, A = 4, Sx = 12, yc = 1 give -16.
      Mx += -Q * (Sx - yc * A);
      My += Q * (Sy - xc * A);
    };
    if (isRigid) {
      for (int32_t k = 0; k < loads->GetAreaLoadCount(); ++k) {
        const IPtr<IAreaLoad> load = loads->GetAreaLoad(k);
        double A = 0, Sx = 0, Sy = 0;
        load->GetPolygon()->GetGeometricData(A, Sx, Sy);
        addAreaLoad(load->GetValue(), A, Sx, Sy);
      }
    } else {
      const IPtr<IResultsMesh> mesh = area->GetMesh();
      for (int32_t k = 0; k < loads->GetElemAreaLoadCount(); ++k) {
        const IPtr<IResultsAreaLoad> load = loads->GetElemAreaLoad(k);
        double A = 0, Sx = 0, Sy = 0;
        load->GetGeometricData(mesh, A, Sx, Sy);
        addAreaLoad(load->GetValue(), A, Sx, Sy);
      }
    }
  }
}

double TSolverPlateLoads::GetOnePlateAvgPressure(int32_t PlateIndex) {
  const double area = FResults->GetPlate(PlateIndex)->GetPreCalc()->GetArea();
  // Areas up to 1e-12 in magnitude count as zero, which avoids an infinite pressure.
  if (std::isnan(area) || std::fabs(area) <= 1e-12) return std::numeric_limits<double>::quiet_NaN();
  double F, Mx, My;
  GetOnePlateForces(PlateIndex, F, Mx, My);
  return F / area;
}

TVector3 TSolverPlateLoads::GetOnePlateForceVector(int32_t PlateIndex) {
  TVector3 result;
  GetOnePlateForces(PlateIndex, result[0], result[1], result[2]);
  return result;
}

}  // namespace core
