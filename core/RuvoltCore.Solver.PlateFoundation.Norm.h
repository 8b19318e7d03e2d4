// Convergence norms of the iterative plate solvers (gaps between plate and soil settlement, residuals of a
// plate's linear system) and the iteration log of the rigid-plate solver.
//
// Every norm exists for the rigid-plate shapes (plate, area, node; 3 × 3 systems) and for the finite-element
// shapes (plate, node; one sparse system per plate). Largest values follow one rule: walking in array order, the
// current maximum is replaced by the next value unless it is greater than or equal to it, so a NaN replaces the
// maximum and is itself replaced by the next value, and a NaN last gives NaN. A value counts as zero when its
// magnitude is at most 1e-12 or it is NaN.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "RuvoltCore.Solver.PlateFoundation.Types.h"

namespace core {

// Stateless; called through the shared instance PFSolverNorm(). Shape mismatches found by CheckLengthOfArrays
// raise common::ECEInvalidValue; every other failure gives NaN.
class TPFSolverNorm {
 public:
  // Raises "TPFSolverNorm.CheckArrays: Length(A) <> Length(B)", "... Length(A[i]) <> Length(B[i])" or
  // "... Length(A[i][j]) <> Length(B[i][j])" at the first mismatch in index order.
  static void CheckLengthOfArrays(const TDoubleArray2& A, const TDoubleArray2& B);
  static void CheckLengthOfArrays(const TDoubleArray3& A, const TDoubleArray3& B);

  // The largest |Values2 - Values1|; NaN without a first entry.
  static double GetDiffAbsNorm(const TDoubleArray3& Values1, const TDoubleArray3& Values2);
  static double GetDiffAbsNorm(const TDoubleArray2& Values1, const TDoubleArray2& Values2);
  // The largest |Values2 - Values1| divided by the magnitude of the plate's greatest Values1 (absolute where
  // that is zero); 0 for no plates. A plate without nodes gives NaN in the two-level shape and adds nothing in
  // the three-level one.
  static double GetDiffRelNorm(const TDoubleArray3& Values1, const TDoubleArray3& Values2);
  static double GetDiffRelNorm(const TDoubleArray2& Values1, const TDoubleArray2& Values2);
  // The largest component |V1 - V2|; NaN for arrays of different or zero length (or rows of different length).
  static double GetDiffVectorAbsNorm(const std::vector<TVector3>& Vectors1, const std::vector<TVector3>& Vectors2);
  static double GetDiffVectorAbsNorm(const TDoubleArray2& Vectors1, const TDoubleArray2& Vectors2);
  // The largest component |V1 - V2| / |V1| (|V1 - V2| where V1 is zero), seeded by the undivided difference of
  // the first component. VectorDenom takes part only in the length check. NaN as GetDiffVectorAbsNorm.
  static double GetDiffVectorRelNorm(const std::vector<TVector3>& Vectors1, const std::vector<TVector3>& Vectors2,
                                     const std::vector<TVector3>& VectorDenom);
  static double GetDiffVectorRelNorm(const TDoubleArray2& Vectors1, const TDoubleArray2& Vectors2,
                                     const TDoubleArray2& VectorDenom);
  // The largest amount by which the plate settles more than the soil, max(Sp - Sg, 0); NaN without a first
  // entry or where a settlement is NaN.
  static double GetDiffSSmartNorm(const TDoubleArray3& Sps, const TDoubleArray3& Sgs);
  static double GetDiffSSmartNorm(const TDoubleArray2& Sps, const TDoubleArray2& Sgs);

  // How far an iteration stands from the solution of contact, seen on a full, undamped step: per node, the
  // change of contact pressure such a step would make (max(K·Sp, 0) against the pressure P that went in), in
  // settlement at the greater of the node's bed coefficient K and the plate's mean one (the pressure over the
  // soil's settlement summed over the nodes that press). Where the plate presses on a spring at least as stiff
  // as the mean, that is |Sp - Sg|; where it has lifted with pressure still under it, the pressure left over the
  // mean bed coefficient together with what its spring pulls with (K·Sp, not clipped while pressure is under
  // it); a released node (no pressure, plate lifting) adds nothing. The largest over every node of every plate;
  // 0 for plates that press nowhere; NaN values are left to the other norms. Each plate's arrays (one entry per
  // node, the areas of a rigid plate one after the other) must have equal lengths.
  static double GetContactResidual(const TDoubleArray2& Ps, const TDoubleArray2& Ks, const TDoubleArray2& Sps,
                                   const TDoubleArray2& Sgs);

  // Residual norms of the plates' systems KMs[i]·UVs[i] = FVs[i], over as many plates as UVs has. A product
  // that cannot be formed (too few matrices, a matrix without rows or not as wide as its vector) gives NaN.
  // The largest absolute residual.
  static double GetSLAUDiffAbs(const std::vector<TMatrix3x3>& KMs, const std::vector<TVector3>& UVs,
                               const std::vector<TVector3>& FVs);
  static double GetSLAUDiffAbs(const std::vector<TSparseMatrix>& KMs, const TDoubleArray2& UVs,
                               const TDoubleArray2& FVs);
  // The largest residual relative to its right-hand side, by GetDiffVectorRelNorm(FVs, K·U, FVs). FVs0 is not
  // used.
  static double GetSLAUDiffRel(const std::vector<TMatrix3x3>& KMs, const std::vector<TVector3>& UVs,
                               const std::vector<TVector3>& FVs, const std::vector<TVector3>& FVs0);
  static double GetSLAUDiffRel(const std::vector<TSparseMatrix>& KMs, const TDoubleArray2& UVs,
                               const TDoubleArray2& FVs, const TDoubleArray2& FVs0);
  // The largest residual of each plate's first equation (a rigid plate's vertical force balance); NaN without
  // plates.
  static double GetSLAUForceDiff(const std::vector<TMatrix3x3>& KMs, const std::vector<TVector3>& UVs,
                                 const std::vector<TVector3>& FVs);
  static double GetSLAUForceDiff(const std::vector<TSparseMatrix>& KMs, const TDoubleArray2& UVs,
                                 const TDoubleArray2& FVs);

  // K·U row by row, each entry summed over the row's columns in ascending order: the same sums as the dense
  // product without its zero terms. Raises common::ECEInvalidValue for a matrix without rows or one whose
  // width differs from the length of U.
  static TDoubleArray Multiply(const TSparseMatrix& K, const TDoubleArray& U);

  // The norms of the older per-area records (one record per calculation area, its nodes in order): the
  // largest |Sg - Sp| and the largest |Sg - Sp| relative to each area's greatest plate settlement, by the rules
  // of GetDiffAbsNorm and GetDiffRelNorm with the areas in place of the plates. An area whose two arrays differ
  // in length raises as the length check does.
  static double GetDiffSAbsNorm__Old(const std::vector<TIterDataOld>& IterDatas);
  static double GetDiffSRelNorm__Old(const std::vector<TIterDataOld>& IterDatas);
};

// The module's shared instance.
TPFSolverNorm& PFSolverNorm();

// The iteration log of the rigid-plate solver: one row of norms per iteration, the whole text written to the
// file at every added line. Nothing in a calculation writes it.
class TPFSolverLogger {
 public:
  explicit TPFSolverLogger(std::string FileName);

  // Deletes the file, starts a new text with its title and header.
  void Init();
  // One row for IterDatas[0], the newest record (IterDatas newest first); nothing without records. The residual
  // norms take the newest record's matrices and loads with the solution of IterDatas[1] when that record is
  // not empty, else they are NaN. Marks "*" a norm not smaller than in the previous row (or NaN in either) and
  // a coefficient that differs from UCoef0 or PCoef0.
  void AddStep(const std::vector<TIterData>& IterDatas, int32_t IterNum, double UCoef0, double PCoef0);
  // The row of the older per-area records of one iteration (IterDatas: its areas): the two settlement norms of
  // the old records, no residual norms (the old records keep no matrices), the least and greatest soil and plate
  // settlement over the areas, and the coefficients UCoef and PCoef in force, marked when they differ from
  // UCoef0 and PCoef0. Nothing without records.
  void AddStep__Old(const std::vector<TIterDataOld>& IterDatas, int32_t IterNum, double UCoef, double PCoef,
                    double UCoef0, double PCoef0);
  // Closes the text with a rule and the end line.
  void Free();

  const std::string& GetFileName() const { return FFileName; }
  const std::vector<std::string>& GetLines() const { return FSL; }

 private:
  void AddLine(std::string Line);
  // One row of the log from the five norms, the settlements and the coefficients; the norms become the
  // previous row's.
  void AddRow(int32_t IterNum, const double (&Norms)[5], const TDoubleArray3& Sgs, const TDoubleArray3& Sps,
              double UCoef, double PCoef, double UCoef0, double PCoef0);

  std::string FFileName;
  std::vector<std::string> FSL;
  size_t FHeaderLength = 0;
  // The norms of the previous row, NaN before the first.
  double FPrevNorms[5];
};

// The log file of the rigid-plate solver: "Log.txt" in the running program's folder.
const std::string& PFSolverLogFileName();

}  // namespace core
