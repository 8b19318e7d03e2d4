#include "Common.Math.Helper.Matrix.h"

#include "Unit_CommonExceptions.h"

namespace common {

double TMatrixHelper::Determinant(const std::vector<std::vector<double>>& Matrix) {
  if (Matrix.size() != 3) throw Exception("Matrix must be Range 3 !!!");
  double m[3][3];
  for (int r = 0; r < 3; ++r) {
    // A short row would be read past its end.
    if (Matrix[r].size() < 3) throw Exception("Matrix must be Range 3 !!!");
    for (int c = 0; c < 3; ++c) m[r][c] = Matrix[r][c];
  }
  return Determinant(m);
}

double TMatrixHelper::Determinant(const double (&M)[3][3]) {
  return M[0][0] * M[1][1] * M[2][2] + M[0][1] * M[1][2] * M[2][0] + M[0][2] * M[1][0] * M[2][1] -
         M[2][0] * M[1][1] * M[0][2] - M[2][1] * M[1][2] * M[0][0] - M[2][2] * M[1][0] * M[0][1];
}

}  // namespace common
