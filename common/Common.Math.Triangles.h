// Quadrature over a triangle of the mesh: the fixed rules in area coordinates and the integrator, generic over
// the integrand's value (a double, or a fixed array of doubles integrated entry by entry).
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <functional>
#include <vector>

#include "Common.Math.Integral.h"

namespace common {

enum TTriangleIntegrateMethod : int32_t { timAverage, timGauss3, timGauss4, timFromMatlab1, timNode7 };

// One point of a triangle rule: area coordinates L1, L2 (L3 = 1 - L1 - L2) and the weight. The weights of a
// rule sum to 1/2, the area of the reference triangle.
struct TTriangleIntegrateRec {
  double FL1 = 0;
  double FL2 = 0;
  double FW = 0;
  static TTriangleIntegrateRec Make(double L1, double L2, double W) { return TTriangleIntegrateRec{L1, L2, W}; }
  double GetL1() const { return FL1; }
  double GetL2() const { return FL2; }
  double GetL3() const { return 1 - FL1 - FL2; }
  double GetW() const { return FW; }
};

// An integrand over a triangle: it receives the area coordinates L1, L2 of the point, not X and Y.
template <class T>
using TFuncInTriangleR = std::function<T(void* Param, double L1, double L2)>;
using TFuncInTriangle = TFuncInTriangleR<double>;

// The triangle rules, built once and never changed.
const std::vector<TTriangleIntegrateRec>& GetTriangleIntegrateRecs(TTriangleIntegrateMethod Method);

// A triangle as the integrators need it: the signed double area through GetDeterminant.
template <class TTri>
concept CTriangleWithDeterminant = requires(TTri& Triangle) {
  { Triangle.GetDeterminant() } -> std::convertible_to<double>;
};

// Integration of a value-valued integrand over a triangle: every entry starts from zero, gets W·Func of each
// rule point in table order, and is finally multiplied by |determinant| (twice the area).
template <class T>
struct TTriangleIntegrateSolverOf {
  static T IntegrateByDeterminant(double Determinant, const TFuncInTriangleR<T>& Func, void* Param,
                                  TTriangleIntegrateMethod PointCount) {
    T S{};
    for (const TTriangleIntegrateRec& rec : GetTriangleIntegrateRecs(PointCount)) {
      const T value = Func(Param, rec.FL1, rec.FL2);
      detail::forEachEntry(S, value, [&](double& s, double v) { s += rec.FW * v; });
    }
    const double scale = std::fabs(Determinant);
    detail::forEachEntry(S, [&](double& s) { s *= scale; });
    return S;
  }

  // PointCount names the rule (a TTriangleIntegrateMethod).
  template <CTriangleWithDeterminant TTri>
  static T Integrate(TTri&& Triangle, const TFuncInTriangleR<T>& Func, void* Param,
                     TTriangleIntegrateMethod PointCount) {
    return IntegrateByDeterminant(Triangle.GetDeterminant(), Func, Param, PointCount);
  }
};

// The scalar integrator over a triangle.
struct TTriangleIntegrateSolver : TTriangleIntegrateSolverOf<double> {
  TTriangleIntegrateSolver() = delete;
  static const std::vector<TTriangleIntegrateRec>& GetRecsByMethod(TTriangleIntegrateMethod Method) {
    return GetTriangleIntegrateRecs(Method);
  }
};

}  // namespace common
