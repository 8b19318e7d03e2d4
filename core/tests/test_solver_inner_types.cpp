#include <gtest/gtest.h>

#include <cmath>

#include "RuvoltCore.Solver.InnerTypes.h"

using namespace core;

namespace {

struct TestTriangle {
  double x1, y1, x2, y2, x3, y3;
  double GetDeterminant() const { return (x2 - x1) * (y3 - y1) - (x3 - x1) * (y2 - y1); }
};

}  // namespace

// The vector and matrix integrators give, entry by entry, what the scalar integrator gives for that entry.
TEST(SolverInnerTypes, VectorAndMatrixIntegratorsAgreeWithScalarPerEntry) {
  const TestTriangle tri{0.5, -1, 3, 0.25, -0.75, 2};
  auto entry = [](size_t i, size_t j, double L1, double L2) {
    return std::pow(L1, double(i % 3)) * std::pow(L2, double(j % 4)) + double(i) - 0.5 * double(j);
  };
  const common::TFuncInTriangleR<TVector9> fv = [&](void*, double L1, double L2) {
    TVector9 v{};
    for (size_t i = 0; i < 9; ++i) v[i] = entry(i, 1, L1, L2);
    return v;
  };
  const common::TFuncInTriangleR<TMatrix9x9> fm = [&](void*, double L1, double L2) {
    TMatrix9x9 m{};
    for (size_t i = 0; i < 9; ++i)
      for (size_t j = 0; j < 9; ++j) m[i][j] = entry(i, j, L1, L2);
    return m;
  };
  for (auto method : {common::timAverage, common::timGauss4, common::timNode7}) {
    const TVector9 v = TTriangleIntegrateSolverVector9::Integrate(tri, fv, nullptr, method);
    const TMatrix9x9 m = TTriangleIntegrateSolverMatrix9x9::Integrate(tri, fm, nullptr, method);
    for (size_t i = 0; i < 9; ++i) {
      for (size_t j = 0; j < 9; ++j) {
        const common::TFuncInTriangle f = [&](void*, double L1, double L2) { return entry(i, j, L1, L2); };
        const double scalar = common::TTriangleIntegrateSolver::Integrate(tri, f, nullptr, method);
        EXPECT_EQ(m[i][j], scalar) << method << ": " << i << "," << j;
        if (j == 1) {
          EXPECT_EQ(v[i], scalar) << method << ": " << i;
        }
      }
    }
  }
}

TEST(SolverInnerTypes, LineVectorIntegratorAndZeroCount) {
  const common::TMathFunc1R<TVector9> f = [](void*, double x) {
    TVector9 v{};
    for (size_t i = 0; i < 9; ++i) v[i] = std::pow(x, double(i % 3));
    return v;
  };
  const TVector9 r = TLineIntegrateSolverVector9::Integrate(f, nullptr, 0, 2, common::limGauss3, 1);
  const double exact[] = {2, 2, 8.0 / 3};  // x^0, x^1, x^2 over [0, 2]
  for (size_t i = 0; i < 9; ++i) EXPECT_NEAR(r[i], exact[i % 3], 1e-14) << i;
  EXPECT_EQ(TLineIntegrateSolverVector9::Integrate(f, nullptr, 0, 2, common::limGauss3, 0), TVector9{});
}

TEST(SolverInnerTypes, AddMatrix9x9SumsAllEntries) {
  TMatrix9x9 A{}, B{}, C{};
  for (size_t i = 0; i < 9; ++i)
    for (size_t j = 0; j < 9; ++j) {
      A[i][j] = double(i * 9 + j);
      B[i][j] = 0.5 - double(j);
    }
  AddMatrix9x9(A, B, C);
  for (size_t i = 0; i < 9; ++i)
    for (size_t j = 0; j < 9; ++j) EXPECT_EQ(C[i][j], double(i * 9 + j) + 0.5 - double(j));
}

TEST(SolverInnerTypes, PreCalcPlateDataCentroid) {
  const TPreCalcPlateData d = TPreCalcPlateData::Make(2, 4, 6);
  EXPECT_EQ(d.Area, 2);
  EXPECT_EQ(d.Sx, 4);
  EXPECT_EQ(d.Sy, 6);
  EXPECT_EQ(d.Xc, 3);
  EXPECT_EQ(d.Yc, 2);
  for (double area : {0.0, 1e-13, -1e-12, double(NAN)}) {
    const TPreCalcPlateData z = TPreCalcPlateData::Make(area, 1, 2);
    EXPECT_TRUE(std::isnan(z.Xc) && std::isnan(z.Yc)) << area;
  }
}
