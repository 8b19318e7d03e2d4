// Dense square linear systems of the plate solvers: Gauss elimination without pivoting, inversion and the
// product of dense matrices.
#pragma once

#include <vector>

namespace common {

class TStopQuery;

// A dense vector, and a dense matrix as an array of rows (row-major).
using TDenseVector = std::vector<double>;
using TDenseMatrix = std::vector<TDenseVector>;

// Stateless; every result is a new array and the inputs are never changed. Called through the shared
// instance SLAUSolver().
class TSLAUSolver {
 public:
  // A·B, rows(A) × length(B[0]); empty when A has no rows, A[0] is empty, B is empty or
  // length(A[0]) <> rows(B). Rows of A or of B of other lengths than their first raise ECEInvalidValue.
  static TDenseMatrix Multiply(const TDenseMatrix& A, const TDenseMatrix& B);
  // The solution x of Matrix·x = RVector. No rows or columns are exchanged: the callers give diagonally
  // dominant systems. A pivot of magnitude <= 1e-12 (or NaN) raises ECEInvalidValue.
  static TDenseVector GaussSolve(const TDenseMatrix& Matrix, const TDenseVector& RVector);
  // The inverse of a square matrix, by the same elimination. A stop asked through Stop is looked at between
  // rows; a stopped inversion answers an empty matrix.
  static TDenseMatrix GaussInverse(const TDenseMatrix& Matrix, const TStopQuery* Stop = nullptr);
  // Not provided: raises ENotImplemented.
  static TDenseVector ConjugateGradientSolve(const TDenseMatrix& Matrix, const TDenseVector& RVector);
  // Every row as long as the matrix has rows, else ECEInvalidValue.
  static void CheckMatrix(const TDenseMatrix& Matrix);
  // RVector not empty, as many rows as RVector has entries, every row as long as RVector; else ECEInvalidValue.
  static void CheckMatrixAndVector(const TDenseMatrix& Matrix, const TDenseVector& RVector);
};

// The module's shared solver.
TSLAUSolver& SLAUSolver();

}  // namespace common
