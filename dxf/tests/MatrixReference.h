// A block transformation as a 4x4 matrix in long double: the reference that transforms and flattening are
// checked against.
#pragma once

#include <array>
#include <cmath>
#include <numbers>

namespace dxf::testing {

using TMatrix = std::array<std::array<long double, 4>, 4>;

inline TMatrix product(const TMatrix& A, const TMatrix& B) {
  TMatrix c{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 4; ++k) c[i][j] += A[i][k] * B[k][j];
  return c;
}

inline TMatrix identity() {
  TMatrix m{};
  for (int i = 0; i < 4; ++i) m[i][i] = 1;
  return m;
}

inline TMatrix translation(long double X, long double Y, long double Z) {
  TMatrix m = identity();
  m[0][3] = X, m[1][3] = Y, m[2][3] = Z;
  return m;
}

// minus base, rotate about Z, scale, plus insert
inline TMatrix matrixOf(std::array<double, 3> Insert, std::array<double, 3> Base, std::array<double, 3> Scale,
                        double Angle) {
  TMatrix minusBase = identity(), rotate = identity(), scale = identity(), plusInsert = identity();
  const long double a = (long double)Angle * std::numbers::pi_v<long double> / 180;
  rotate[0][0] = std::cos(a), rotate[0][1] = -std::sin(a), rotate[1][0] = std::sin(a), rotate[1][1] = std::cos(a);
  for (int i = 0; i < 3; ++i) {
    minusBase[i][3] = -Base[size_t(i)];
    scale[i][i] = Scale[size_t(i)];
    plusInsert[i][3] = Insert[size_t(i)];
  }
  return product(plusInsert, product(scale, product(rotate, minusBase)));
}

}  // namespace dxf::testing
