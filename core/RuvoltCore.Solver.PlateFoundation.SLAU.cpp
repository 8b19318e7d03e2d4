/*
 * Small linear algebra for fixed 3- and 9-sized matrices and for dense ones of run-time size, plus
 * text dumps of dense data. The fixed overloads forward to templates whose dimensions the compiler
 * checks, while the dense ones compare lengths at run time and throw ECEInvalidValue on a
 * mismatch. The methods work on their arguments alone and return new values, so no order of calls
 * is needed. Three equations are solved here by determinants; dense systems go to the shared Gauss
 * solver. The dumps pass each number through FloatToStrGeneral15, build the whole text in memory
 * and write it at once.
 */
#include "RuvoltCore.Solver.PlateFoundation.SLAU.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

#include <fmt/format.h>
#include <fmt/printf.h>

#include "Unit_CommonExceptions.h"

namespace core {

using common::ECEInvalidValue;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Row-major: the outer index is the row, so a TFixed<3, 9> holds 3 rows of 9. Empty braces set
// every entry to zero.
template <size_t R, size_t C>
using TFixed = std::array<std::array<double, C>, R>;

// Entry [i][j] of A·B, summed over the inner index in ascending order.
template <size_t R, size_t I, size_t C>
double productEntry(const TFixed<R, I>& A, const TFixed<I, C>& B, size_t i, size_t j) {
  double sum = 0;
  for (size_t k = 0; k < I; ++k) sum += A[i][k] * B[k][j];
  return sum;
}

// Takes its entries from productEntry, as elemOfMultiply does, so a single entry and the full
// product are summed in the same order.
template <size_t R, size_t I, size_t C>
TFixed<R, C> multiplyFixed(const TFixed<R, I>& A, const TFixed<I, C>& B) {
  TFixed<R, C> result{};
  for (size_t i = 0; i < R; ++i)
    for (size_t j = 0; j < C; ++j) result[i][j] = productEntry(A, B, i, j);
  return result;
}

template <size_t R, size_t C>
std::array<double, R> multiplyVector(const TFixed<R, C>& A, const std::array<double, C>& B) {
  std::array<double, R> result{};
  for (size_t i = 0; i < R; ++i) {
    double sum = 0;
    for (size_t k = 0; k < C; ++k) sum += A[i][k] * B[k];
    result[i] = sum;
  }
  return result;
}

template <size_t R, size_t C>
TFixed<C, R> transpose(const TFixed<R, C>& A) {
  TFixed<C, R> result{};
  for (size_t i = 0; i < R; ++i)
    for (size_t j = 0; j < C; ++j) result[j][i] = A[i][j];
  return result;
}

// A matrix of the product's full size that is zero except at [i][j]. Adding up these matrices over
// all i and j gives the whole product.
template <size_t R, size_t I, size_t C>
TFixed<R, C> elemOfMultiply(const TFixed<R, I>& A, const TFixed<I, C>& B, int32_t i, int32_t j) {
  // The signs are tested before the casts: a negative index turned into size_t would become a huge
  // number.
  if (i < 0 || j < 0 || size_t(i) >= R || size_t(j) >= C) throw common::EArgumentOutOfRangeException();
  TFixed<R, C> result{};
  result[i][j] = productEntry(A, B, size_t(i), size_t(j));
  return result;
}

// CoefA·a + (1 - CoefA)·b entry by entry; A and B have the same length.
template <class TVec>
TVec addByCoef(const TVec& A, const TVec& B, double CoefA) {
  // With CoefA = 0.25, entries 8 and 4 give 0.25·8 + 0.75·4 = 5. Both terms are computed even at
  // CoefA = 1 or 0, so a NaN in either input reaches the result.
  TVec result = A;
  for (size_t k = 0; k < A.size(); ++k) result[k] = CoefA * A[k] + (1 - CoefA) * B[k];
  return result;
}

// The rule of Sarrus.
double determinant(const TMatrix3x3& m) {
  return m[0][1] * m[1][2] * m[2][0] + m[1][1] * m[0][0] * m[2][2] + m[1][0] * m[2][1] * m[0][2] -
         (m[2][0] * m[1][1] * m[0][2] + m[2][2] * m[0][1] * m[1][0] + m[0][0] * m[1][2] * m[2][1]);
}

// Replaces the file with Text in one piece; errors of the platform reach the caller.
void writeTextFile(const std::string& FileName, const std::string& Text) {
  // A failed removal is not an error in itself; whether the file can be written is decided by the
  // opening below.
  std::error_code ignored;
  std::filesystem::remove(FileName, ignored);
  // Binary mode keeps the "\r\n" of appendLine as it is; text mode on Windows would write an extra
  // "\r".
  std::ofstream out(FileName, std::ios::binary | std::ios::trunc);
  if (!out) throw common::Exception(fmt::format("Cannot create file \"{}\". {}", FileName, std::strerror(errno)));
  out.write(Text.data(), std::streamsize(Text.size()));
  // Closing flushes the buffer, so the stream is tested only afterwards; a full disk may show up
  // no earlier than here.
  out.close();
  if (!out) throw common::Exception(fmt::format("Stream write error: \"{}\"", FileName));
}

void appendLine(std::string& Text, const std::string& Line) {
  Text += Line;
  Text += "\r\n";
}

}  // namespace

// The one shared instance, built on the first call.
TPFSolverSLAU& PFSolverSLAU() {
  static TPFSolverSLAU instance;
  return instance;
}

// Writes at most 15 significant digits with a point as separator and no trailing zeros, in plain
// form for decimal exponents from -5 to 14 and with "E" otherwise. So 0.00001 stays "0.00001",
// while 0.000001 becomes "1E-6".
std::string FloatToStrGeneral15(double Value) {
  // NaN and the infinities must leave before the digits are cut, since their printed form has no
  // mantissa and exponent to split.
  if (std::isnan(Value)) return "NAN";
  if (std::isinf(Value)) return Value > 0 ? "INF" : "-INF";
  // Also catches negative zero, which therefore loses its sign.
  if (Value == 0) return "0";
  // "d.dddddddddddddde±x": the 15 significant digits after rounding, and the decimal exponent.
  const std::string sci = fmt::sprintf("%.14e", std::fabs(Value));
  // For 1234.5 the text is "1.23450000000000e+03": dropping the point and the trailing zeros
  // leaves the digits "12345", and the exponent is 3.
  const size_t ePos = sci.find('e');
  std::string digits = sci.substr(0, 1) + sci.substr(2, ePos - 2);
  // Read from the rounded text, not computed from Value: 999999999999999.9 rounds up to
  // 1.00000000000000e+15 and so comes out as "1E15".
  const int exponent = std::atoi(sci.c_str() + ePos + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string result = Value < 0 ? "-" : "";
  if (exponent >= -5 && exponent < 15) {
    if (exponent < 0) {
      // 0.00125 has the digits "125" and exponent -3, so two zeros go after the point.
      result += "0." + std::string(size_t(-exponent - 1), '0') + digits;
    } else {
      const size_t intDigits = size_t(exponent) + 1;
      if (digits.size() <= intDigits) {
        // Puts back the zeros stripped from a whole number: 1200 has the digits "12" and four
        // integer places.
        result += digits + std::string(intDigits - digits.size(), '0');
      } else {
        result += digits.substr(0, intDigits) + "." + digits.substr(intDigits);
      }
    }
  } else {
    result += digits.substr(0, 1);
    if (digits.size() > 1) result += "." + digits.substr(1);
    result += fmt::format("E{}", exponent);
  }
  return result;
}

TMatrix9x9 TPFSolverSLAU::CreateZeroMatrix9x9() { return TMatrix9x9{}; }

TMatrix3x3 TPFSolverSLAU::CreateMatrix3x3(double m00, double m01, double m02, double m10, double m11, double m12,
                                          double m20, double m21, double m22) {
  return TMatrix3x3{{{m00, m01, m02}, {m10, m11, m12}, {m20, m21, m22}}};
}

TVector3 TPFSolverSLAU::CreateVector3(double v0, double v1, double v2) { return TVector3{v0, v1, v2}; }

TMatrix9x3 TPFSolverSLAU::MatrixTranspose(const TMatrix3x9& A) { return transpose(A); }
TMatrix3x9 TPFSolverSLAU::MatrixTranspose(const TMatrix9x3& A) { return transpose(A); }

TMatrix3x3 TPFSolverSLAU::MultiplyByScalar(const TMatrix3x3& A, double Coef) {
  TMatrix3x3 result = A;
  for (auto& row : result)
    for (double& v : row) v *= Coef;
  return result;
}

TVector3 TPFSolverSLAU::Multiply(const TMatrix3x3& A, const TVector3& B) { return multiplyVector(A, B); }
TVector3 TPFSolverSLAU::Multiply(const TMatrix3x9& A, const TVector9& B) { return multiplyVector(A, B); }
TMatrix3x9 TPFSolverSLAU::Multiply(const TMatrix3x3& A, const TMatrix3x9& B) { return multiplyFixed(A, B); }
TMatrix9x3 TPFSolverSLAU::Multiply(const TMatrix9x3& A, const TMatrix3x3& B) { return multiplyFixed(A, B); }
TMatrix9x9 TPFSolverSLAU::Multiply(const TMatrix9x3& A, const TMatrix3x9& B) { return multiplyFixed(A, B); }

TDenseVector TPFSolverSLAU::Multiply(const TDenseMatrix& A, const TDenseVector& B) {
  if (A.empty()) throw ECEInvalidValue("TPFSolverSLAU.Multiply: Length(A) = 0");
  TDenseVector result(A.size(), 0.0);
  for (size_t i = 0; i < A.size(); ++i) {
    // Each row is checked as it is reached, so a ragged matrix throws instead of reading past a
    // row's end.
    if (A[i].size() != B.size()) throw ECEInvalidValue("TPFSolverSLAU.Multiply: Length(A[i]) <> Length(B)");
    double sum = 0;
    for (size_t k = 0; k < B.size(); ++k) sum += A[i][k] * B[k];
    result[i] = sum;
  }
  return result;
}

TDenseVector TPFSolverSLAU::ScalarMultiply(const TDenseVector& A, double Alpha) {
  TDenseVector result = A;
  for (double& v : result) v *= Alpha;
  return result;
}

TMatrix9x3 TPFSolverSLAU::GetElemOfMultiply(const TMatrix9x3& A, const TMatrix3x3& B, int32_t i, int32_t j) {
  return elemOfMultiply(A, B, i, j);
}

TMatrix9x9 TPFSolverSLAU::GetElemOfMultiply(const TMatrix9x3& A, const TMatrix3x9& B, int32_t i, int32_t j) {
  return elemOfMultiply(A, B, i, j);
}

TVector3 TPFSolverSLAU::Add(const TVector3& A, const TVector3& B) { return TVector3{A[0] + B[0], A[1] + B[1], A[2] + B[2]}; }

TVector9 TPFSolverSLAU::Add(const TVector9& A, const TVector9& B) {
  TVector9 result{};
  for (size_t k = 0; k < 9; ++k) result[k] = A[k] + B[k];
  return result;
}

TVector3 TPFSolverSLAU::Subtract(const TVector3& A, const TVector3& B) {
  return TVector3{A[0] - B[0], A[1] - B[1], A[2] - B[2]};
}

TDenseVector TPFSolverSLAU::Subtract(const TDenseVector& A, const TDenseVector& B) {
  if (A.size() != B.size()) throw ECEInvalidValue("TPFSolverSLAU.Subtract: Length(A) <> Length(B)");
  TDenseVector result(A.size(), 0.0);
  for (size_t k = 0; k < A.size(); ++k) result[k] = A[k] - B[k];
  return result;
}

TVector3 TPFSolverSLAU::AddByCoef(const TVector3& A, const TVector3& B, double CoefA) { return addByCoef(A, B, CoefA); }

TDenseVector TPFSolverSLAU::AddByCoef(const TDenseVector& A, const TDenseVector& B, double CoefA) {
  // addByCoef runs over A's length and indexes B with it, so the lengths must be equal before the
  // call.
  if (A.size() != B.size()) throw ECEInvalidValue("TPFSolverSLAU.AddByCoef: Length(A) <> Length(B)");
  return addByCoef(A, B, CoefA);
}

TDenseMatrix TPFSolverSLAU::AddByCoef(const TDenseMatrix& A, const TDenseMatrix& B, double CoefA) {
  if (A.size() != B.size()) throw ECEInvalidValue("TPFSolverSLAU.AddByCoef: Length(A) <> Length(B)");
  TDenseMatrix result(A.size());
  // The vector overload checks each pair of rows; rows within one matrix may differ in length.
  for (size_t i = 0; i < A.size(); ++i) result[i] = AddByCoef(A[i], B[i], CoefA);
  return result;
}

double TPFSolverSLAU::Norm(const TVector3& A) { return std::sqrt(A[0] * A[0] + A[1] * A[1] + A[2] * A[2]); }

// Cramer's rule: each unknown is the determinant of M with that column replaced by B, divided by
// the determinant of M. For the diagonal 2, 4, 5 and B = (2, 8, 15), D is 40 and the replaced
// determinants 40, 80 and 120 give (1, 2, 3). A system it cannot solve returns three NaNs and does
// not throw, so the caller has to test the result.
TVector3 TPFSolverSLAU::Solve(const TMatrix3x3& M, const TVector3& B) {
  const TVector3 undefined{NaN, NaN, NaN};
  const double D = determinant(M);
  // Written as a negation so that a NaN determinant, for which every comparison is false, also
  // counts as undefined.
  if (!(std::fabs(D) > 1e-12)) return undefined;
  TVector3 result{};
  for (size_t c = 0; c < 3; ++c) {
    TMatrix3x3 Mc = M;
    for (size_t r = 0; r < 3; ++r) Mc[r][c] = B[r];
    const double Dc = determinant(Mc);
    // One NaN voids the whole vector, so the caller never gets a mix of numbers and NaNs from
    // here.
    if (std::isnan(Dc)) return undefined;
    result[c] = Dc / D;
  }
  return result;
}

// Adds no checks of its own: the outcome for a singular or ill-sized system is whatever GaussSolve
// makes of it.
TDenseVector TPFSolverSLAU::Solve(const TDenseMatrix& M, const TDenseVector& B) {
  return common::SLAUSolver().GaussSolve(M, B);
}

// One value per line: the row count, the column count, then the entries row by row. A 2 by 3
// matrix gives 8 lines.
void TPFSolverSLAU::SaveMatrixToFile(const TDenseMatrix& Matrix, const std::string& FileName) {
  std::string text;
  appendLine(text, std::to_string(Matrix.size()));
  // The column count comes from the first row, so the rows are expected to be equally long; an
  // empty matrix has no first row and gets 0.
  appendLine(text, std::to_string(Matrix.empty() ? 0 : Matrix[0].size()));
  for (const TDenseVector& row : Matrix)
    for (double v : row) appendLine(text, FloatToStrGeneral15(v));
  writeTextFile(FileName, text);
}

// Only one count precedes the values, unlike the two of a matrix, so a reader must know which kind
// of file it has.
void TPFSolverSLAU::SaveVectorToFile(const TDenseVector& Vector, const std::string& FileName) {
  std::string text;
  appendLine(text, std::to_string(Vector.size()));
  for (double v : Vector) appendLine(text, FloatToStrGeneral15(v));
  writeTextFile(FileName, text);
}

}  // namespace core
