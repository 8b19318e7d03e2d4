#include "RuvoltCore.Solver.FEPlate.PileBlock.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace core {

Eigen::VectorXd RowMaxMagnitudes(const TSparseMatrix& KM) {
  Eigen::VectorXd result(KM.rows());
  for (Eigen::Index r = 0; r < KM.rows(); ++r) {
    double m = 0;
    for (TSparseMatrix::InnerIterator it(KM, r); it; ++it) m = std::max(m, std::fabs(it.value()));
    result[r] = m;
  }
  return result;
}

bool TPivotedLU::ArePivotsAbove(double ZeroPivot, const Eigen::VectorXd& RowMax) const {
  // U's diagonal lies in the supernodes of L, in the order of the permuted rows.
  const Eigen::VectorXd permuted = rowsPermutation() * RowMax;
  for (Eigen::Index j = 0; j < cols(); ++j) {
    double pivot = 0;
    for (SCMatrix::InnerIterator it(m_Lstore, j); it; ++it)
      if (it.index() == j) {
        pivot = it.value();
        break;
      }
    if (!(std::fabs(pivot) > ZeroPivot * permuted[j])) return false;
  }
  return true;
}

bool IsLUResidualSmall(const TSparseMatrix& KM, const Eigen::VectorXd& X, const Eigen::VectorXd& Rhs,
                       const std::vector<bool>& Fixed, double Tolerance) {
  const auto isFixed = [&](Eigen::Index Row) { return size_t(Row) < Fixed.size() && Fixed[size_t(Row)]; };
  double residual = 0, load = 0;
  for (Eigen::Index r = 0; r < KM.rows(); ++r) {
    if (isFixed(r)) continue;
    double product = 0, byFixed = 0;
    for (TSparseMatrix::InnerIterator it(KM, r); it; ++it) {
      const double term = it.value() * X[it.col()];
      product += term;
      if (isFixed(it.col())) byFixed += term;
    }
    residual += (product - Rhs[r]) * (product - Rhs[r]);
    load += (Rhs[r] - byFixed) * (Rhs[r] - byFixed);
  }
  return std::sqrt(residual) <= Tolerance * std::sqrt(load);
}

namespace {

// Per value of A at (r, c), the value index of B's entry at (c, r), or −1 where B has none.
std::vector<int32_t> transposedEntries(const TSparseMatrix& A, const TSparseMatrix& B) {
  std::vector<int32_t> result(size_t(A.nonZeros()), -1);
  const int32_t* bOuter = B.outerIndexPtr();
  const int32_t* bInner = B.innerIndexPtr();
  for (int32_t r = 0; r < int32_t(A.rows()); ++r)
    for (int32_t v = A.outerIndexPtr()[r]; v < A.outerIndexPtr()[r + 1]; ++v) {
      const int32_t c = A.innerIndexPtr()[v];
      const int32_t* begin = bInner + bOuter[c];
      const int32_t* end = bInner + bOuter[c + 1];
      const int32_t* it = std::lower_bound(begin, end, r);
      if (it != end && *it == r) result[size_t(v)] = int32_t(it - bInner);
    }
  return result;
}

// L⁻¹·B for a unit lower triangular L stored without its diagonal, column by column of B, touching only the
// columns of L that a non-zero reaches.
Eigen::SparseMatrix<double> unitLowerSolve(const Eigen::SparseMatrix<double>& L, const Eigen::SparseMatrix<double>& B) {
  const Eigen::Index n = L.cols();
  std::vector<int32_t> outer{0}, inner;
  std::vector<double> values;
  Eigen::VectorXd work = Eigen::VectorXd::Zero(n);
  for (Eigen::Index c = 0; c < B.cols(); ++c) {
    Eigen::Index first = n;
    for (Eigen::SparseMatrix<double>::InnerIterator it(B, c); it; ++it) {
      work[it.index()] = it.value();
      first = std::min(first, Eigen::Index(it.index()));
    }
    for (Eigen::Index i = first; i < n; ++i) {
      const double x = work[i];
      if (x == 0) continue;
      work[i] = 0;
      for (Eigen::SparseMatrix<double>::InnerIterator it(L, i); it; ++it)
        if (it.index() > i) work[it.index()] -= x * it.value();
      inner.push_back(int32_t(i));
      values.push_back(x);
    }
    outer.push_back(int32_t(inner.size()));
  }
  Eigen::SparseMatrix<double> result(n, B.cols());
  result.resizeNonZeros(Eigen::Index(inner.size()));
  std::copy(outer.begin(), outer.end(), result.outerIndexPtr());
  std::copy(inner.begin(), inner.end(), result.innerIndexPtr());
  std::copy(values.begin(), values.end(), result.valuePtr());
  return result;
}

// Columns of a dense right-hand side solved at a time: enough to amortise a pass over the factor, little memory.
constexpr Eigen::Index cColumnsPerPass = 32;

}  // namespace

void TPileBlockSolver::TPart::Fill(const double* Values) {
  double* v = M.valuePtr();
  for (size_t k = 0; k < From.size(); ++k) v[k] = Values[From[k]];
}

TPileBlockSolver::TPileBlockSolver(const TSparseMatrix& Pattern, const std::vector<int32_t>& Block,
                                   const std::vector<bool>& Live)
    : FBlock(Block) {
  const int32_t n = int32_t(Pattern.rows());
  FIsBlock.assign(size_t(n), false);
  for (int32_t d : FBlock) FIsBlock[size_t(d)] = true;
  FLocal.assign(size_t(n), -1);
  for (int32_t d = 0; d < n; ++d)
    if (!FIsBlock[size_t(d)]) {
      FLocal[size_t(d)] = int32_t(FInterior.size());
      FInterior.push_back(d);
    }
  for (size_t b = 0; b < FBlock.size(); ++b) FLocal[size_t(FBlock[b])] = int32_t(b);

  const int32_t* outer = Pattern.outerIndexPtr();
  const int32_t* inner = Pattern.innerIndexPtr();
  // The rows Rows of the pattern, only the live entries of the columns of one part; columns stay ascending
  // because the local numbering keeps the order of the degrees of freedom.
  auto build = [&](TPart& Part, const std::vector<int32_t>& Rows, bool ColumnsInBlock, size_t Columns) {
    std::vector<int32_t> starts{0}, columns;
    for (int32_t r : Rows) {
      for (int32_t v = outer[r]; v < outer[r + 1]; ++v) {
        const int32_t c = inner[v];
        if (FIsBlock[size_t(c)] != ColumnsInBlock || !Live[size_t(v)]) continue;
        columns.push_back(FLocal[size_t(c)]);
        Part.From.push_back(v);
      }
      starts.push_back(int32_t(columns.size()));
    }
    Part.M.resize(Eigen::Index(Rows.size()), Eigen::Index(Columns));
    Part.M.resizeNonZeros(Eigen::Index(columns.size()));
    std::copy(starts.begin(), starts.end(), Part.M.outerIndexPtr());
    std::copy(columns.begin(), columns.end(), Part.M.innerIndexPtr());
    std::fill_n(Part.M.valuePtr(), columns.size(), 0.0);
  };
  build(FII, FInterior, false, FInterior.size());
  build(FIB, FInterior, true, FBlock.size());
  build(FBI, FBlock, false, FInterior.size());

  FIIMirror = transposedEntries(FII.M, FII.M);
  FIBMirror = transposedEntries(FIB.M, FBI.M);
}

TPileBlockSolver::~TPileBlockSolver() = default;

bool TPileBlockSolver::IsCouplingSymmetric() const {
  const double* ib = FIB.M.valuePtr();
  const double* bi = FBI.M.valuePtr();
  for (size_t k = 0; k < FIBMirror.size(); ++k)
    if (FIBMirror[k] < 0 || std::bit_cast<uint64_t>(ib[k]) != std::bit_cast<uint64_t>(bi[FIBMirror[k]])) return false;
  return FIB.From.size() == FBI.From.size();
}

bool TPileBlockSolver::IsPlatePartSymmetric() const {
  const double* v = FII.M.valuePtr();
  for (size_t k = 0; k < FIIMirror.size(); ++k)
    if (FIIMirror[k] < 0 || std::bit_cast<uint64_t>(v[k]) != std::bit_cast<uint64_t>(v[FIIMirror[k]])) return false;
  return true;
}

Eigen::VectorXd TPileBlockSolver::SolvePlatePart(const Eigen::VectorXd& B) const {
  return FIsLdlt ? Eigen::VectorXd(FLdlt->solve(B)) : Eigen::VectorXd(FLu->solve(B));
}

// S −= K_BI·K_II⁻¹·K_IB. Through LDLᵀ with K_BI = K_IBᵀ this is Wᵀ·D⁻¹·W for W = L⁻¹·P·K_IB, whose columns
// reach only the part of the factor that lies above a pile's neighbours; otherwise a pass of the factor per
// batch of the group's columns.
void TPileBlockSolver::SubtractCoupling(Eigen::MatrixXd& S) const {
  const Eigen::Index nI = Eigen::Index(FInterior.size()), nB = Eigen::Index(FBlock.size());
  if (FIsLdlt && IsCouplingSymmetric()) {
    const TColMatrix w = unitLowerSolve(FLdlt->matrixL().nestedExpression(), FLdlt->permutationP() * TColMatrix(FIB.M));
    const TColMatrix scaled = FLdlt->vectorD().cwiseInverse().asDiagonal() * w;
    S -= Eigen::MatrixXd(w.transpose() * scaled);
    return;
  }
  const int32_t* outer = FIB.M.outerIndexPtr();
  const int32_t* inner = FIB.M.innerIndexPtr();
  const double* values = FIB.M.valuePtr();
  Eigen::MatrixXd rhs(nI, cColumnsPerPass), x;
  for (Eigen::Index c0 = 0; c0 < nB; c0 += cColumnsPerPass) {
    const Eigen::Index width = std::min(cColumnsPerPass, nB - c0);
    rhs.setZero(nI, width);
    for (Eigen::Index r = 0; r < nI; ++r)
      for (int32_t v = outer[r]; v < outer[r + 1]; ++v)
        if (inner[v] >= c0 && inner[v] < c0 + width) rhs(r, inner[v] - c0) = values[v];
    if (FIsLdlt)
      x = FLdlt->solve(rhs);
    else
      x = FLu->solve(rhs);
    S.middleCols(c0, width).noalias() -= FBI.M * x;
  }
}

bool TPileBlockSolver::Solve(const TSparseMatrix& KM, const Eigen::VectorXd& Rhs, bool SpringsNonNegative,
                             double ZeroPivot, int32_t& AnalysisCount, Eigen::VectorXd& X) {
  const double* values = KM.valuePtr();
  FII.Fill(values);
  FIB.Fill(values);
  FBI.Fill(values);
  const Eigen::Index nI = Eigen::Index(FInterior.size()), nB = Eigen::Index(FBlock.size());
  const Eigen::VectorXd rowMax = RowMaxMagnitudes(KM);

  FIsLdlt = SpringsNonNegative && IsPlatePartSymmetric();
  if (FIsLdlt) {
    if (!FLdlt) {
      FLdlt = std::make_unique<TLdlt>();
      FLdlt->analyzePattern(FII.M);
      ++AnalysisCount;
    }
    FLdlt->factorize(FII.M);
    if (FLdlt->info() != Eigen::Success) return false;
    // The pivot rule of the whole system's LDLᵀ: relative to the largest magnitude of the pivot's row of KM.
    Eigen::VectorXd scales(nI);
    for (Eigen::Index i = 0; i < nI; ++i) scales[i] = rowMax[FInterior[size_t(i)]];
    const Eigen::VectorXd permuted = FLdlt->permutationP() * scales;
    const Eigen::VectorXd& d = FLdlt->vectorD();
    for (Eigen::Index i = 0; i < nI; ++i)
      if (!(std::fabs(d[i]) > ZeroPivot * permuted[i])) return false;
  } else {
    TColMatrix cm = FII.M;
    cm.makeCompressed();
    if (!FLu) {
      FLu = std::make_unique<TLu>();
      FLu->analyzePattern(cm);
      ++AnalysisCount;
    }
    FLu->factorize(cm);
    if (FLu->info() != Eigen::Success) return false;
    Eigen::VectorXd scales(nI);
    for (Eigen::Index i = 0; i < nI; ++i) scales[i] = rowMax[FInterior[size_t(i)]];
    if (!FLu->ArePivotsAbove(ZeroPivot, scales)) return false;
  }

  Eigen::MatrixXd s = Eigen::MatrixXd::Zero(nB, nB);
  for (Eigen::Index b = 0; b < nB; ++b)
    for (TSparseMatrix::InnerIterator it(KM, FBlock[size_t(b)]); it; ++it)
      if (FIsBlock[size_t(it.col())]) s(b, FLocal[size_t(it.col())]) = it.value();
  SubtractCoupling(s);
  const Eigen::PartialPivLU<Eigen::MatrixXd> lu(s);
  // det KM = det K_II · det S: a (nearly) zero pivot of S is one of the whole system, by the same rule.
  Eigen::VectorXd scales(nB);
  for (Eigen::Index b = 0; b < nB; ++b) scales[b] = rowMax[FBlock[size_t(b)]];
  const Eigen::VectorXd permuted = lu.permutationP() * scales;
  for (Eigen::Index b = 0; b < nB; ++b)
    if (!(std::fabs(lu.matrixLU()(b, b)) > ZeroPivot * permuted[b])) return false;

  Eigen::VectorXd fI(nI), fB(nB);
  for (Eigen::Index i = 0; i < nI; ++i) fI[i] = Rhs[FInterior[size_t(i)]];
  for (Eigen::Index b = 0; b < nB; ++b) fB[b] = Rhs[FBlock[size_t(b)]];
  const Eigen::VectorXd yI = SolvePlatePart(fI);
  const Eigen::VectorXd xB = lu.solve(fB - FBI.M * yI);
  const Eigen::VectorXd xI = SolvePlatePart(fI - FIB.M * xB);
  X.resize(Rhs.size());
  for (Eigen::Index i = 0; i < nI; ++i) X[FInterior[size_t(i)]] = xI[i];
  for (Eigen::Index b = 0; b < nB; ++b) X[FBlock[size_t(b)]] = xB[b];
  return true;
}

}  // namespace core
