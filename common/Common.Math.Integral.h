// Quadrature over a segment of the line: the fixed rules on [-1, 1] and the composite integrator, generic over
// the integrand's value (a double, or a fixed array of doubles integrated entry by entry).
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <type_traits>
#include <vector>

namespace common {

namespace detail {
// Applies Op to every double of Acc together with the matching double of Value (nested arrays included).
template <class T, class Op>
void forEachEntry(T& Acc, const T& Value, Op&& op) {
  if constexpr (std::is_floating_point_v<T>) {
    op(Acc, Value);
  } else {
    for (size_t i = 0; i < std::size(Acc); ++i) forEachEntry(Acc[i], Value[i], op);
  }
}
// Applies Op to every double of Acc.
template <class T, class Op>
void forEachEntry(T& Acc, Op&& op) {
  if constexpr (std::is_floating_point_v<T>) {
    op(Acc);
  } else {
    for (auto& item : Acc) forEachEntry(item, op);
  }
}
}  // namespace detail

enum TLineIntegrateMethod : int32_t { limTrapeze, limGauss2, limGauss3 };

// One point of a line rule: its position Ksi on the reference interval [-1, 1] and its weight.
struct TLineIntegrateRec {
  double Ksi = 0;
  double W = 0;
  static TLineIntegrateRec Make(double Ksi, double W) { return TLineIntegrateRec{Ksi, W}; }
};

// An integrand of one variable; Params is the caller's own data, passed through untouched.
template <class T>
using TMathFunc1R = std::function<T(void* Params, double X)>;
using TMathFunc1 = TMathFunc1R<double>;

// The line rules, built once and never changed.
const std::vector<TLineIntegrateRec>& GetLineIntegrateRecs(TLineIntegrateMethod Method);

// Composite integration of a value-valued integrand over Count equal parts of [x1, x2]; every entry starts
// from zero and gets Func(x)·(h/2)·W of each rule point in turn. Count <= 0 gives zeros.
template <class T>
struct TLineIntegrateSolverOf {
  static T Integrate(const TMathFunc1R<T>& Func, void* Params, double x1, double x2,
                     TLineIntegrateMethod IntegrateMethod, int32_t Count) {
    T S{};
    if (Count <= 0) return S;
    const std::vector<TLineIntegrateRec>& recs = GetLineIntegrateRecs(IntegrateMethod);
    const double h = (x2 - x1) / Count;
    for (int32_t k = 0; k < Count; ++k) {
      const double a = x1 + (x2 - x1) * k / Count;
      const double b = x1 + (x2 - x1) * (k + 1) / Count;
      for (const TLineIntegrateRec& rec : recs) {
        const T value = Func(Params, a + (b - a) / 2 * (rec.Ksi + 1));
        detail::forEachEntry(S, value, [&](double& s, double v) { s += v * (h / 2) * rec.W; });
      }
    }
    return S;
  }
};

// The scalar line integral; Count = 0 gives NaN, a negative Count gives 0.
struct TLineIntegrateSolver {
  TLineIntegrateSolver() = delete;
  static const std::vector<TLineIntegrateRec>& GetRecsByMethod(TLineIntegrateMethod Method) {
    return GetLineIntegrateRecs(Method);
  }
  static double Integrate(const TMathFunc1& Func, void* Params, double x1, double x2,
                          TLineIntegrateMethod IntegrateMethod, int32_t Count) {
    if (Count == 0) return std::numeric_limits<double>::quiet_NaN();
    return TLineIntegrateSolverOf<double>::Integrate(Func, Params, x1, x2, IntegrateMethod, Count);
  }
};

}  // namespace common
