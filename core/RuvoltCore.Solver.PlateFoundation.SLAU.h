// Arithmetic of the fixed-size vectors and matrices of a plate element, a 3 × 3 solver by Cramer's rule, dense
// vector operations with length checks and two text dumps for debugging.
#pragma once

#include <cstdint>
#include <string>

#include "Common.Math.SLAU.h"
#include "RuvoltCore.Solver.InnerTypes.h"

namespace core {

using common::TDenseMatrix;
using common::TDenseVector;

// Stateless; called through the shared instance PFSolverSLAU(). Every failed check raises
// common::ECEInvalidValue.
class TPFSolverSLAU {
 public:
  static TMatrix9x9 CreateZeroMatrix9x9();
  static TMatrix3x3 CreateMatrix3x3(double m00, double m01, double m02, double m10, double m11, double m12,
                                    double m20, double m21, double m22);
  static TVector3 CreateVector3(double v0, double v1, double v2);

  static TMatrix9x3 MatrixTranspose(const TMatrix3x9& A);
  static TMatrix3x9 MatrixTranspose(const TMatrix9x3& A);
  static TMatrix3x3 MultiplyByScalar(const TMatrix3x3& A, double Coef);

  // Products; every entry is the sum over the inner index in ascending order.
  static TVector3 Multiply(const TMatrix3x3& A, const TVector3& B);
  static TVector3 Multiply(const TMatrix3x9& A, const TVector9& B);
  static TMatrix3x9 Multiply(const TMatrix3x3& A, const TMatrix3x9& B);
  static TMatrix9x3 Multiply(const TMatrix9x3& A, const TMatrix3x3& B);
  static TMatrix9x9 Multiply(const TMatrix9x3& A, const TMatrix3x9& B);
  // One entry per row of A; A without rows, or a row not as long as B, raises.
  static TDenseVector Multiply(const TDenseMatrix& A, const TDenseVector& B);
  static TDenseVector ScalarMultiply(const TDenseVector& A, double Alpha);

  // Only entry [i][j] of A·B; every other entry of the result is zero. An index outside the result raises
  // EArgumentOutOfRangeException.
  static TMatrix9x3 GetElemOfMultiply(const TMatrix9x3& A, const TMatrix3x3& B, int32_t i, int32_t j);
  static TMatrix9x9 GetElemOfMultiply(const TMatrix9x3& A, const TMatrix3x9& B, int32_t i, int32_t j);

  static TVector3 Add(const TVector3& A, const TVector3& B);
  static TVector9 Add(const TVector9& A, const TVector9& B);
  static TVector3 Subtract(const TVector3& A, const TVector3& B);
  static TDenseVector Subtract(const TDenseVector& A, const TDenseVector& B);

  // CoefA·A + (1 - CoefA)·B entry by entry: a relaxation between two iterates.
  static TVector3 AddByCoef(const TVector3& A, const TVector3& B, double CoefA);
  static TDenseVector AddByCoef(const TDenseVector& A, const TDenseVector& B, double CoefA);
  static TDenseMatrix AddByCoef(const TDenseMatrix& A, const TDenseMatrix& B, double CoefA);

  // The Euclidean length.
  static double Norm(const TVector3& A);

  // Cramer's rule; a singular (|det| <= 1e-12) or undefined system gives three NaN, never an exception.
  static TVector3 Solve(const TMatrix3x3& M, const TVector3& B);
  // Gauss elimination of the shared dense solver.
  static TDenseVector Solve(const TDenseMatrix& M, const TDenseVector& B);

  // Text dumps, one value per line ended by CR LF, numbers in the general format with up to 15 significant
  // digits and a point as decimal separator. Matrix: the row count, the length of row 0 ("0" without rows),
  // then every entry row after row. Vector: the count, then every entry. An existing file is replaced.
  static void SaveMatrixToFile(const TDenseMatrix& Matrix, const std::string& FileName);
  static void SaveVectorToFile(const TDenseVector& Vector, const std::string& FileName);
};

// The module's shared instance.
TPFSolverSLAU& PFSolverSLAU();

// A number as the dumps write it: general format, up to 15 significant digits, "." as decimal separator;
// fixed notation for 1e-5 <= |Value| < 1e15, otherwise "1.5E-7" style; "NAN", "INF", "-INF".
std::string FloatToStrGeneral15(double Value);

}  // namespace core
