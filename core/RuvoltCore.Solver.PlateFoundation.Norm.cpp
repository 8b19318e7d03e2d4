/*
 * Measures how far the plate settlements and the soil settlements of an iteration are from
 * agreeing, how well the plate systems K·U = F are satisfied, and writes both as rows of a text
 * log. A norm walks two arrays of one shape in step, turns each pair into a difference and reduces
 * the differences to one maximum; the system norms first form the products K·U and then use the
 * same reductions. The norms keep no state, while the logger keeps its lines and the norms of the
 * previous row, against which the next row is marked. The log needs Init first, then one step call
 * per iteration, then Free for the closing lines.
 */
#include "RuvoltCore.Solver.PlateFoundation.Norm.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <utility>

#include "Common.DLL.Loader.h"
#include "Common.FormatSettings.h"
#include "Common.Helper.Float.h"
#include "RuvoltCore.Solver.PlateFoundation.SLAU.h"
#include "Unit_CommonExceptions.h"

namespace core {

using common::ECEInvalidValue;
using common::TFloatHelper;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The maximum rule of the norms: a NaN entry makes the maximum NaN and keeps it so, since a norm over an
// undefined value must never pass for converged; otherwise Current is replaced by a greater Next. (Replaced by
// every Next after a NaN, the maximum would forget all entries before it.)
inline void keepMax(double& Current, double Next) {
  if (std::isnan(Current)) return;
  if (std::isnan(Next) || Next > Current) Current = Next;
}

// NaN counts as zero here, so a NaN divisor is never divided by: the callers fall back to the
// plain difference. The bound 1e-12 is absolute and takes no account of the unit of the value.
inline bool isZero(double Value) { return std::isnan(Value) || std::fabs(Value) <= 1e-12; }

inline double absDiff(double A, double B) { return TFloatHelper::AbsDifference(A, B); }

// The part of the plate settlement above the soil settlement; NaN where either is NaN.
inline double plateOverSoil(double Sp, double Sg) {
  // A plate at 0.012 over soil at 0.010 gives 0.002, while a plate at 0.008 over the same soil
  // gives 0. The NaN test comes first because d > 0 is false for NaN, which would turn an
  // undefined difference into a perfect 0.
  const double d = Sp - Sg;
  return std::isnan(d) ? d : (d > 0 ? d : 0.0);
}

// A failed product inside a norm: caught by the norm, which then gives NaN.
struct EProductFailed {};

// Calls F for every pair of entries of two arrays of one shape (checked before).
template <class F>
void forEachPair(const TDoubleArray& A, const TDoubleArray& B, F&& f) {
  for (size_t i = 0; i < A.size(); ++i) f(A[i], B[i]);
}
template <class F>
void forEachPair(const TDoubleArray2& A, const TDoubleArray2& B, F&& f) {
  // Goes down one level to the overload for the inner array, which therefore has to be declared
  // above. f is handed on as the same object, so what it gathers runs on across the rows. Only A's
  // sizes bound the loops: a shorter B would be read past its end.
  for (size_t i = 0; i < A.size(); ++i) forEachPair(A[i], B[i], f);
}
template <class F>
void forEachPair(const TDoubleArray3& A, const TDoubleArray3& B, F&& f) {
  for (size_t i = 0; i < A.size(); ++i) forEachPair(A[i], B[i], f);
}

// The first entry of the outer array, of its first row and of that row's first row.
bool firstEntry(const TDoubleArray2& A, double& Value) {
  if (A.empty() || A[0].empty()) return false;
  Value = A[0][0];
  return true;
}
// The emptiness test must stay on the left, as it guards A[0].
bool firstEntry(const TDoubleArray3& A, double& Value) { return !A.empty() && firstEntry(A[0], Value); }

// The largest Value(A, B) over all entries after the length check, seeded by the first entry.
template <class TArray, class F>
double seededMax(const TArray& A, const TArray& B, F&& Value) {
  // The check throws on unequal shapes, whereas arrays of equal shape without a first entry give
  // NaN below: there is nothing to measure, and 0 would read as full agreement.
  TPFSolverNorm::CheckLengthOfArrays(A, B);
  double a = 0;
  double b = 0;
  if (!firstEntry(A, a) || !firstEntry(B, b)) return NaN;
  // The walk visits the first pair again, which leaves the maximum as it is.
  double result = Value(a, b);
  forEachPair(A, B, [&](double x, double y) { keepMax(result, Value(x, y)); });
  return result;
}

// The relative norm of one plate (the rows of Values1 and Values2 belonging to it): largest |V2 - V1| / |m|,
// m the plate's greatest Values1. False for a plate without nodes.
template <class TArray>
bool plateRelNorm(const TArray& Values1, const TArray& Values2, double& Result) {
  double m = 0;
  bool isAny = false;
  // The array is paired with itself just to reuse the walk. The first value seeds m, so a plate
  // with only negative values gets its own greatest and not 0: for -4 and -2, m is -2 and the
  // divisor 2.
  forEachPair(Values1, Values1, [&](double v, double) {
    if (!isAny) m = v;
    isAny = true;
    keepMax(m, v);
  });
  if (!isAny) return false;
  // With Values1 of 2 and 4 and Values2 of 2.5 and 4, m is 4 and the norm 0.5 / 4 = 0.125. When m
  // counts as zero, the differences stay absolute.
  const double divisor = isZero(m) ? 1.0 : std::fabs(m);
  // Result is not reset here: the caller passes the same variable for plate after plate and so
  // gets the largest norm over them.
  forEachPair(Values1, Values2, [&](double v1, double v2) {
    const double d = absDiff(v2, v1);
    keepMax(Result, isZero(m) ? d : d / divisor);
  });
  return true;
}

// Vectors of equal count and, row by row, equal length; the count not zero.
bool sameShape(const TDoubleArray2& A, const TDoubleArray2& B) {
  // Refusing an empty outer array is what lets the callers read row 0 right after this test.
  if (A.size() != B.size() || A.empty()) return false;
  for (size_t i = 0; i < A.size(); ++i)
    if (A[i].size() != B[i].size()) return false;
  return true;
}

// V1 is the reference: 200 against 190 gives 10 / 200 = 0.05, while 0 against 3 gives the plain
// difference 3.
double relComponent(double V1, double V2) {
  const double e = absDiff(V1, V2);
  return isZero(V1) ? e : e / std::fabs(V1);
}

// The products KMs[i]·UVs[i] over the plates of UVs.
std::vector<TVector3> products(const std::vector<TMatrix3x3>& KMs, const std::vector<TVector3>& UVs) {
  // More matrices than vectors are accepted and the surplus is ignored; fewer would be read past
  // the end.
  if (KMs.size() < UVs.size()) throw EProductFailed();
  std::vector<TVector3> r(UVs.size());
  for (size_t i = 0; i < UVs.size(); ++i) r[i] = TPFSolverSLAU::Multiply(KMs[i], UVs[i]);
  return r;
}
TDoubleArray2 products(const std::vector<TSparseMatrix>& KMs, const TDoubleArray2& UVs) {
  if (KMs.size() < UVs.size()) throw EProductFailed();
  TDoubleArray2 r(UVs.size());
  // Multiply reports a wrong size as ECEInvalidValue. It is turned into EProductFailed so that the
  // norms have a single failure to catch and answer with NaN.
  try {
    for (size_t i = 0; i < UVs.size(); ++i) r[i] = TPFSolverNorm::Multiply(KMs[i], UVs[i]);
  } catch (const ECEInvalidValue&) {
    throw EProductFailed();
  }
  return r;
}

// Row 0 of K·U, with the shape checks of the whole product.
double firstRowProduct(const TSparseMatrix& K, const TDoubleArray& U) {
  if (K.rows() == 0 || size_t(K.cols()) != U.size()) throw EProductFailed();
  double sum = 0;
  // The iterator walks one outer vector of the matrix, which is a row only in row-major storage.
  // The other rows are left out because the force norm compares just the first component.
  for (TSparseMatrix::InnerIterator it(K, 0); it; ++it) sum += it.value() * U[size_t(it.col())];
  return sum;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------

void TPFSolverNorm::CheckLengthOfArrays(const TDoubleArray2& A, const TDoubleArray2& B) {
  // The outer lengths are compared first, since the loop indexes B by A's size. Two empty arrays
  // pass, so a caller that reads a first entry has to test for it itself.
  if (A.size() != B.size()) throw ECEInvalidValue("TPFSolverNorm.CheckArrays: Length(A) <> Length(B)");
  for (size_t i = 0; i < A.size(); ++i)
    if (A[i].size() != B[i].size()) throw ECEInvalidValue("TPFSolverNorm.CheckArrays: Length(A[i]) <> Length(B[i])");
}

void TPFSolverNorm::CheckLengthOfArrays(const TDoubleArray3& A, const TDoubleArray3& B) {
  if (A.size() != B.size()) throw ECEInvalidValue("TPFSolverNorm.CheckArrays: Length(A) <> Length(B)");
  for (size_t i = 0; i < A.size(); ++i) {
    if (A[i].size() != B[i].size()) throw ECEInvalidValue("TPFSolverNorm.CheckArrays: Length(A[i]) <> Length(B[i])");
    for (size_t j = 0; j < A[i].size(); ++j)
      if (A[i][j].size() != B[i][j].size())
        throw ECEInvalidValue("TPFSolverNorm.CheckArrays: Length(A[i][j]) <> Length(B[i][j])");
  }
}

double TPFSolverNorm::GetDiffAbsNorm(const TDoubleArray3& Values1, const TDoubleArray3& Values2) {
  return seededMax(Values1, Values2, [](double a, double b) { return absDiff(b, a); });
}

double TPFSolverNorm::GetDiffAbsNorm(const TDoubleArray2& Values1, const TDoubleArray2& Values2) {
  return seededMax(Values1, Values2, [](double a, double b) { return absDiff(b, a); });
}

// Each plate is measured against its own greatest value, taken over all its rows, so a plate with
// large settlements doesn't hide the error of one with small settlements. A plate without nodes
// adds nothing to the result.
double TPFSolverNorm::GetDiffRelNorm(const TDoubleArray3& Values1, const TDoubleArray3& Values2) {
  CheckLengthOfArrays(Values1, Values2);
  double result = 0;
  for (size_t i = 0; i < Values1.size(); ++i) plateRelNorm(Values1[i], Values2[i], result);
  return result;
}

// Here each row is a plate of its own with its own divisor. Unlike the three-level overload, a row
// without entries makes the whole norm NaN.
double TPFSolverNorm::GetDiffRelNorm(const TDoubleArray2& Values1, const TDoubleArray2& Values2) {
  CheckLengthOfArrays(Values1, Values2);
  double result = 0;
  for (size_t i = 0; i < Values1.size(); ++i)
    if (!plateRelNorm(Values1[i], Values2[i], result)) return NaN;
  return result;
}

double TPFSolverNorm::GetDiffVectorAbsNorm(const std::vector<TVector3>& Vectors1,
                                           const std::vector<TVector3>& Vectors2) {
  if (Vectors1.size() != Vectors2.size() || Vectors1.empty()) return NaN;
  double result = absDiff(Vectors1[0][0], Vectors2[0][0]);
  for (size_t i = 0; i < Vectors1.size(); ++i)
    for (size_t k = 0; k < 3; ++k) keepMax(result, absDiff(Vectors1[i][k], Vectors2[i][k]));
  return result;
}

double TPFSolverNorm::GetDiffVectorAbsNorm(const TDoubleArray2& Vectors1, const TDoubleArray2& Vectors2) {
  // sameShape has to be tested first: it ensures that there is a row 0 to look at.
  if (!sameShape(Vectors1, Vectors2) || Vectors1[0].empty()) return NaN;
  double result = absDiff(Vectors1[0][0], Vectors2[0][0]);
  forEachPair(Vectors1, Vectors2, [&](double a, double b) { keepMax(result, absDiff(a, b)); });
  return result;
}

double TPFSolverNorm::GetDiffVectorRelNorm(const std::vector<TVector3>& Vectors1,
                                           const std::vector<TVector3>& Vectors2,
                                           const std::vector<TVector3>& VectorDenom) {
  if (Vectors1.size() != Vectors2.size() || Vectors1.size() != VectorDenom.size() || Vectors1.empty()) return NaN;
  double result = absDiff(Vectors1[0][0], Vectors2[0][0]);
  for (size_t i = 0; i < Vectors1.size(); ++i)
    for (size_t k = 0; k < 3; ++k) keepMax(result, relComponent(Vectors1[i][k], Vectors2[i][k]));
  return result;
}

double TPFSolverNorm::GetDiffVectorRelNorm(const TDoubleArray2& Vectors1, const TDoubleArray2& Vectors2,
                                           const TDoubleArray2& VectorDenom) {
  if (!sameShape(Vectors1, Vectors2) || Vectors1.size() != VectorDenom.size() || Vectors1[0].empty()) return NaN;
  double result = absDiff(Vectors1[0][0], Vectors2[0][0]);
  forEachPair(Vectors1, Vectors2, [&](double a, double b) { keepMax(result, relComponent(a, b)); });
  return result;
}

// One-sided: only places where the plate has settled more than the soil count, so a plate standing
// above the soil adds 0 however wide the gap is.
double TPFSolverNorm::GetDiffSSmartNorm(const TDoubleArray3& Sps, const TDoubleArray3& Sgs) {
  return seededMax(Sps, Sgs, plateOverSoil);
}

double TPFSolverNorm::GetDiffSSmartNorm(const TDoubleArray2& Sps, const TDoubleArray2& Sgs) {
  return seededMax(Sps, Sgs, plateOverSoil);
}

// Gives the largest gap between the pressure Ps and the pressure its spring Ks would give under
// the plate settlement Sps, divided by a stiffness and so expressed as a settlement. The four
// arrays must have one shape, or the length check throws.
double TPFSolverNorm::GetContactResidual(const TDoubleArray2& Ps, const TDoubleArray2& Ks, const TDoubleArray2& Sps,
                                         const TDoubleArray2& Sgs) {
  CheckLengthOfArrays(Ps, Ks);
  CheckLengthOfArrays(Ps, Sps);
  CheckLengthOfArrays(Ps, Sgs);
  double result = 0;
  for (size_t k = 0; k < Ps.size(); ++k) {
    const TDoubleArray &ps = Ps[k], &ks = Ks[k], &sps = Sps[k], &sgs = Sgs[k];
    // The mean stiffness is the ratio of the sums and not the mean of the node ratios, so a node
    // with a tiny settlement can't dominate it. Only nodes with both pressure and soil settlement
    // above zero enter.
    long double pressure = 0, settlement = 0;
    for (size_t n = 0; n < ps.size(); ++n)
      if (ps[n] > 0 && sgs[n] > 0) pressure += ps[n], settlement += sgs[n];
    const double mean = settlement > 0 ? double(pressure / settlement) : 0;
    // A plate with no such node has no stiffness scale to divide by and is passed over; if this
    // holds for each plate, the result is 0.
    if (!(mean > 0) || !std::isfinite(mean)) continue;
    for (size_t n = 0; n < ps.size(); ++n) {
      // A spring that still carries pressure is counted as it pulls: clipped, the tension of a stiff spring
      // under a vanishing pressure (a node at the edge of the contact) would count as nothing.
      const double full = ps[n] > 0 ? ks[n] * sps[n] : std::fmax(ks[n] * sps[n], 0);
      // The divisor is at least the plate's mean stiffness, so a spring near zero can't inflate
      // the result. With ps = 1, ks = 1000, sps = -0.01 and a mean of 50, full is -10 and r = 11 /
      // 1000 = 0.011; clipped to 0 it would be 0.001. A released node with ps = 0, ks = 50 and sps
      // = 0.1 gives 5 / 50 = 0.1, and with sps = -0.1 it gives 0.
      const double r = std::fabs(full - ps[n]) / std::fmax(std::fabs(ks[n]), mean);
      if (r > result) result = r;
    }
  }
  return result;
}

double TPFSolverNorm::GetSLAUDiffAbs(const std::vector<TMatrix3x3>& KMs, const std::vector<TVector3>& UVs,
                                     const std::vector<TVector3>& FVs) {
  try {
    return GetDiffVectorAbsNorm(products(KMs, UVs), FVs);
  } catch (const EProductFailed&) {
    return NaN;
  }
}

double TPFSolverNorm::GetSLAUDiffAbs(const std::vector<TSparseMatrix>& KMs, const TDoubleArray2& UVs,
                                     const TDoubleArray2& FVs) {
  // The product is formed inside the try and compared outside it. A failed product therefore gives
  // NaN, but a product whose shape differs from FVs raises ECEInvalidValue from the length check.
  TDoubleArray2 r;
  try {
    r = products(KMs, UVs);
  } catch (const EProductFailed&) {
    return NaN;
  }
  return GetDiffAbsNorm(r, FVs);
}

double TPFSolverNorm::GetSLAUDiffRel(const std::vector<TMatrix3x3>& KMs, const std::vector<TVector3>& UVs,
                                     const std::vector<TVector3>& FVs, const std::vector<TVector3>& /*FVs0*/) {
  try {
    // The right-hand side goes first because relComponent divides by its first argument; swapped,
    // the error would be measured against the computed product.
    return GetDiffVectorRelNorm(FVs, products(KMs, UVs), FVs);
  } catch (const EProductFailed&) {
    return NaN;
  }
}

double TPFSolverNorm::GetSLAUDiffRel(const std::vector<TSparseMatrix>& KMs, const TDoubleArray2& UVs,
                                     const TDoubleArray2& FVs, const TDoubleArray2& /*FVs0*/) {
  try {
    return GetDiffVectorRelNorm(FVs, products(KMs, UVs), FVs);
  } catch (const EProductFailed&) {
    return NaN;
  }
}

// Compares only component 0 of each plate, the one the log shows in N; the other two don't enter.
// Spare entries in FVs are ignored, missing ones give NaN.
double TPFSolverNorm::GetSLAUForceDiff(const std::vector<TMatrix3x3>& KMs, const std::vector<TVector3>& UVs,
                                       const std::vector<TVector3>& FVs) {
  if (UVs.empty() || FVs.size() < UVs.size()) return NaN;
  try {
    const std::vector<TVector3> r = products(KMs, UVs);
    double result = absDiff(r[0][0], FVs[0][0]);
    for (size_t i = 0; i < r.size(); ++i) keepMax(result, absDiff(r[i][0], FVs[i][0]));
    return result;
  } catch (const EProductFailed&) {
    return NaN;
  }
}

double TPFSolverNorm::GetSLAUForceDiff(const std::vector<TSparseMatrix>& KMs, const TDoubleArray2& UVs,
                                       const TDoubleArray2& FVs) {
  if (UVs.empty() || FVs.size() < UVs.size() || KMs.size() < UVs.size()) return NaN;
  try {
    TDoubleArray r(UVs.size());
    for (size_t i = 0; i < UVs.size(); ++i) {
      if (FVs[i].empty()) return NaN;
      // Only the first row is multiplied out, which spares the full product of a large matrix.
      r[i] = firstRowProduct(KMs[i], UVs[i]);
    }
    double result = absDiff(r[0], FVs[0][0]);
    for (size_t i = 0; i < r.size(); ++i) keepMax(result, absDiff(r[i], FVs[i][0]));
    return result;
  } catch (const EProductFailed&) {
    return NaN;
  }
}

// Unlike the norms, this raises ECEInvalidValue on a size mismatch or a matrix without rows. A row
// with no stored entries gives 0.
TDoubleArray TPFSolverNorm::Multiply(const TSparseMatrix& K, const TDoubleArray& U) {
  if (K.rows() == 0) throw ECEInvalidValue("TPFSolverNorm.Multiply: K.Rows = 0");
  if (size_t(K.cols()) != U.size()) throw ECEInvalidValue("TPFSolverNorm.Multiply: K.Cols <> Length(U)");
  TDoubleArray result(size_t(K.rows()), 0.0);
  for (Eigen::Index i = 0; i < K.rows(); ++i) {
    double sum = 0;
    for (TSparseMatrix::InnerIterator it(K, i); it; ++it) sum += it.value() * U[size_t(it.col())];
    result[size_t(i)] = sum;
  }
  return result;
}

TPFSolverNorm& PFSolverNorm() {
  // Built on the first call and shared by all callers from then on.
  static TPFSolverNorm instance;
  return instance;
}

// ---------------------------------------------------------------------------------------------------------
// Iteration log

namespace {

// The widths have to match those of the row format below, or the columns drift apart. The literal
// star in the header stands over the place where a row prints its mark.
const char* const LogHeaderFormat =
    "%3s: %10s * | %12s * | %18s * | %18s * | %18s * | %10s | %10s | %10s | %10s | %10s * | %10s *";
const char* const LogRowFormat =
    "%3d: %10.3f %s | %12.2f %s | %18.1f %s | %18.1f %s | %18.1f %s | %10.1f | %10.1f | %10.1f | %10.1f | "
    "%10.4f %s | %10.4f %s";

// The least and greatest entry, NaN entries skipped; NaN for no entries.
void minMax(const TDoubleArray3& Values, double& Min, double& Max) {
  Min = Max = NaN;
  forEachPair(Values, Values, [&](double v, double) {
    if (std::isnan(v)) return;
    if (std::isnan(Min) || v < Min) Min = v;
    if (std::isnan(Max) || v > Max) Max = v;
  });
}

}  // namespace

namespace {

// The plate settlements and the soil settlements of the old records, one row per area.
void oldArrays(const std::vector<TIterDataOld>& IterDatas, TDoubleArray2& Sps, TDoubleArray2& Sgs) {
  Sps.clear();
  Sgs.clear();
  for (const TIterDataOld& d : IterDatas) {
    Sps.push_back(d.Sps);
    Sgs.push_back(d.Sgs);
  }
}

}  // namespace

double TPFSolverNorm::GetDiffSAbsNorm__Old(const std::vector<TIterDataOld>& IterDatas) {
  // Each area becomes one row, so in the relative norm below every area is divided by its own
  // greatest plate settlement.
  TDoubleArray2 sps, sgs;
  oldArrays(IterDatas, sps, sgs);
  return GetDiffAbsNorm(sps, sgs);
}

double TPFSolverNorm::GetDiffSRelNorm__Old(const std::vector<TIterDataOld>& IterDatas) {
  TDoubleArray2 sps, sgs;
  oldArrays(IterDatas, sps, sgs);
  return GetDiffRelNorm(sps, sgs);
}

TPFSolverLogger::TPFSolverLogger(std::string FileName) : FFileName(std::move(FileName)) {
  for (double& v : FPrevNorms) v = NaN;
}

void TPFSolverLogger::Init() {
  // The result is ignored since there may be no file yet, and AddLine truncates the file in any
  // case.
  std::remove(FFileName.c_str());
  FSL.clear();
  // NaN means that there is no previous row, so a repeated run isn't compared with the last row of
  // the run before.
  for (double& v : FPrevNorms) v = NaN;
  const std::string header =
      common::FormatFS(LogHeaderFormat, "#", "NormRel", "NormAbs, mm", "SLAUDiff, N/Nm", "SLAUDiffRel, %",
                       "SLAUForceDiff, N", "Sg_min, mm", "Sg_max, mm", "Sp_min, mm", "Sp_max, mm", "UCoef", "PCoef");
  // Kept for the dashed lines here and in Free, so it must be set before the first of them is
  // written.
  FHeaderLength = header.size();
  AddLine("**** Расчёт ****");
  AddLine(header);
  AddLine(std::string(FHeaderLength, '-'));
}

void TPFSolverLogger::AddStep(const std::vector<TIterData>& IterDatas, int32_t IterNum, double UCoef0,
                              double PCoef0) {
  // Without records no row is written, and the previous norms stay for the next comparison.
  if (IterDatas.empty()) return;
  const TIterData& d = IterDatas[0];
  // The factor 1000 turns metres into the millimetres of the header. The last three norms stay NaN
  // unless a second record supplies solution vectors.
  double norms[5] = {TPFSolverNorm::GetDiffRelNorm(d.Sps, d.Sgs), TPFSolverNorm::GetDiffAbsNorm(d.Sps, d.Sgs) * 1000,
                     NaN, NaN, NaN};
  if (IterDatas.size() > 1 && !IterDatas[1].IsEmpty()) {
    // The vectors come from record 1, while the matrices and right-hand sides come from record 0:
    // the norms show how well the vectors of the one satisfy the system of the other.
    const std::vector<TVector3>& u = IterDatas[1].UVs;
    norms[2] = TPFSolverNorm::GetSLAUDiffAbs(d.KMs, u, d.FVs);
    norms[3] = TPFSolverNorm::GetSLAUDiffRel(d.KMs, u, d.FVs, d.FVs) * 100;
    norms[4] = TPFSolverNorm::GetSLAUForceDiff(d.KMs, u, d.FVs);
  }
  AddRow(IterNum, norms, d.Sgs, d.Sps, d.UCoef, d.PCoef, UCoef0, PCoef0);
}

void TPFSolverLogger::AddStep__Old(const std::vector<TIterDataOld>& IterDatas, int32_t IterNum, double UCoef,
                                   double PCoef, double UCoef0, double PCoef0) {
  if (IterDatas.empty()) return;
  const double norms[5] = {TPFSolverNorm::GetDiffSRelNorm__Old(IterDatas),
                           TPFSolverNorm::GetDiffSAbsNorm__Old(IterDatas) * 1000, NaN, NaN, NaN};
  // The areas as the areas of one plate.
  TDoubleArray3 sgs(1), sps(1);
  for (const TIterDataOld& d : IterDatas) {
    sgs[0].push_back(d.Sgs);
    sps[0].push_back(d.Sps);
  }
  // Wrapping the areas in a single outer entry gives AddRow the three-level shape it expects, and
  // its minima and maxima then run over all areas together.
  AddRow(IterNum, norms, sgs, sps, UCoef, PCoef, UCoef0, PCoef0);
}

void TPFSolverLogger::AddRow(int32_t IterNum, const double (&Norms)[5], const TDoubleArray3& Sgs,
                             const TDoubleArray3& Sps, double UCoef, double PCoef, double UCoef0, double PCoef0) {
  const char* marks[5];
  // A star means that the norm did not fall: 0.5 followed by 0.4 prints a blank, and a further 0.4
  // prints a star. The negated comparison also stars a NaN on either side, so the first row after
  // Init has a star at all five norms.
  for (size_t k = 0; k < 5; ++k) marks[k] = !(Norms[k] < FPrevNorms[k]) ? "*" : " ";
  double sgMin, sgMax, spMin, spMax;
  minMax(Sgs, sgMin, sgMax);
  minMax(Sps, spMin, spMax);
  // These two stars have another meaning: the coefficient differs from its reference value UCoef0
  // or PCoef0.
  const char* uMark = TFloatHelper::SameValue(UCoef, UCoef0) ? " " : "*";
  const char* pMark = TFloatHelper::SameValue(PCoef, PCoef0) ? " " : "*";
  AddLine(common::FormatFS(LogRowFormat, IterNum, Norms[0], marks[0], Norms[1], marks[1], Norms[2], marks[2],
                           Norms[3], marks[3], Norms[4], marks[4], sgMin * 1000, sgMax * 1000, spMin * 1000,
                           spMax * 1000, UCoef, uMark, PCoef, pMark));
  // Must come after the marks are set, or each norm would be compared with itself.
  for (size_t k = 0; k < 5; ++k) FPrevNorms[k] = Norms[k];
}

// Ends the log text and releases nothing: the lines stay in memory until the next Init clears
// them.
void TPFSolverLogger::Free() {
  AddLine(std::string(FHeaderLength, '-'));
  AddLine("**** Конец расчёта ****");
}

void TPFSolverLogger::AddLine(std::string Line) {
  FSL.push_back(std::move(Line));
  // The whole file is written anew from the kept lines at every call, so it is complete and closed
  // between steps and can be read while the calculation runs. The cost of a call grows with the
  // number of lines.
  std::ofstream out(FFileName, std::ios::binary | std::ios::trunc);
  for (const std::string& line : FSL) out << line << '\n';
  out.flush();
  // The flush before this test brings a failed write to light here, and a log that can't be
  // written raises an exception out of the step that was logging.
  if (!out) throw common::Exception("Не удалось записать файл " + FFileName + ": " + std::strerror(errno));
}

const std::string& PFSolverLogFileName() {
  // The path is put together once, on the first call; a later change of the program folder would
  // not show.
  static const std::string name = common::ProgramFolder() + "/Log.txt";
  return name;
}

}  // namespace core
