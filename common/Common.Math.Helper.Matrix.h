// Small dense matrix operations.
#pragma once

#include <vector>

namespace common {

struct TMatrixHelper {
  TMatrixHelper() = delete;
  // Determinant of a 3 x 3 matrix given as three rows (rule of Sarrus). Any other shape raises
  // common::Exception "Matrix must be Range 3 !!!".
  static double Determinant(const std::vector<std::vector<double>>& Matrix);
  // The same for a matrix held in place, for callers that compute many determinants.
  static double Determinant(const double (&Matrix)[3][3]);
};

}  // namespace common
