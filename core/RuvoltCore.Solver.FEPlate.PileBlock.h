// The linear solve of a plate on a pile group. The group's stiffness couples the settlement of every pile node
// with every other, so a sparse factorisation of the whole system fills that dense block into everything it
// orders after it (1 881 piles: minutes and gigabytes). Here the plate's own degrees of freedom (I) are factorised
// sparse and the pile settlements (B) are solved through the Schur complement S = K_BB − K_BI·K_II⁻¹·K_IB, a
// dense matrix of the group's size. The algebra is exact; only the rounding differs from a factorisation of the
// whole matrix.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <Eigen/Dense>
#include <Eigen/SparseCholesky>
#include <Eigen/SparseLU>

#include "RuvoltCore.Solver.PlateFoundation.Types.h"

namespace core {

// The greatest magnitude in each row of KM: the yardstick of the zero-pivot rule.
Eigen::VectorXd RowMaxMagnitudes(const TSparseMatrix& KM);

// A sparse LU whose pivots can be read: the factorisation itself reports exact zeros only, so a singular matrix
// whose rounding left a tiny pivot would pass and its solution carry an arbitrary part of the null space.
class TPivotedLU : public Eigen::SparseLU<Eigen::SparseMatrix<double>, Eigen::COLAMDOrdering<int>> {
 public:
  // The zero-pivot rule of the LDLᵀ paths: every pivot above ZeroPivot times the greatest magnitude of its row
  // of the factorised matrix (RowMax, by the matrix's own rows). Valid after a successful factorisation.
  bool ArePivotsAbove(double ZeroPivot, const Eigen::VectorXd& RowMax) const;
};

// The residual rule of an LU solution of KM·X = Rhs: the rows not fixed by a penalty (Fixed, per row; empty
// for none) miss their loads by at most Tolerance of the load they carry, that is of Rhs less what the fixed
// values put on them. A fixed row's right-hand side is the penalty times its value and would hide any residual.
bool IsLUResidualSmall(const TSparseMatrix& KM, const Eigen::VectorXd& X, const Eigen::VectorXd& Rhs,
                       const std::vector<bool>& Fixed, double Tolerance);

class TPileBlockSolver {
 public:
  // Pattern: the plate's whole pattern; Block: the pile settlement degrees of freedom, ascending; Live: per value
  // of the pattern, True where the assembly can put a non-zero (element blocks, the diagonal, pile links). The
  // rest of the pattern stays zero and is left out of the plate's part.
  TPileBlockSolver(const TSparseMatrix& Pattern, const std::vector<int32_t>& Block, const std::vector<bool>& Live);
  ~TPileBlockSolver();

  // x of KM·x = Rhs. SpringsNonNegative: the plate's part may go through LDLᵀ (when it is also exactly symmetric),
  // otherwise it goes through LU. False for a singular or nearly singular system: a pivot of the plate's part or
  // of S at or below ZeroPivot of the largest magnitude in its row of KM. AnalysisCount counts new symbolic
  // analyses.
  bool Solve(const TSparseMatrix& KM, const Eigen::VectorXd& Rhs, bool SpringsNonNegative, double ZeroPivot,
             int32_t& AnalysisCount, Eigen::VectorXd& X);

  int32_t GetBlockSize() const { return int32_t(FBlock.size()); }

 private:
  using TColMatrix = Eigen::SparseMatrix<double>;
  // The row-major plate part is factorised as it is stored, as the whole system's LDLᵀ is.
  using TLdlt = Eigen::SimplicialLDLT<TSparseMatrix, Eigen::Lower, Eigen::AMDOrdering<int>>;
  using TLu = TPivotedLU;

  // One of the off-diagonal parts or the plate's part: its pattern and, per value, the value index in KM.
  struct TPart {
    TSparseMatrix M;
    std::vector<int32_t> From;
    void Fill(const double* Values);
  };

  Eigen::VectorXd SolvePlatePart(const Eigen::VectorXd& B) const;
  void SubtractCoupling(Eigen::MatrixXd& S) const;
  bool IsPlatePartSymmetric() const;
  bool IsCouplingSymmetric() const;

  std::vector<int32_t> FInterior, FBlock;  // degrees of freedom of each part, ascending
  std::vector<int32_t> FLocal;             // per degree of freedom, its index in its own part
  std::vector<bool> FIsBlock;
  TPart FII, FIB, FBI;
  std::vector<int32_t> FIIMirror;  // per value of the plate's part, the value of its transposed entry
  std::vector<int32_t> FIBMirror;  // per value of K_IB, the value of its transposed entry in K_BI
  std::unique_ptr<TLdlt> FLdlt;
  std::unique_ptr<TLu> FLu;
  bool FIsLdlt = false;
};

}  // namespace core
