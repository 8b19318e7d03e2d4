/*
 * Builds the iteration records of the plate solvers, one kind with 3-component vectors and 3 × 3
 * matrices, the other with per-element values and sparse matrices. Make packs the arrays of a pass
 * into a record, IsEmpty tells whether a record holds any main data, and the Default functions
 * hand out one shared constant record of each kind.
 */
#include "RuvoltCore.Solver.PlateFoundation.Types.h"

#include <utility>

namespace core {

TIterData TIterData::Make(TDoubleArray3 Sps, TDoubleArray3 Ps, TDoubleArray3 Sgs, TDoubleArray3 Ks, TDoubleArray3 Hcs,
                          std::vector<TMatrix3x3> KMs, std::vector<TVector3> UVs, std::vector<TVector3> FVs,
                          std::vector<TVector3> OldUVs, std::vector<TVector3> AddFVs, double UCoef, double PCoef) {
  // The fields are named because their order differs from the parameters: UVs comes before FVs in
  // the call but after it in the record. Both have the same type, so a positional list would swap
  // them without a compile error.
  return {.Sps = std::move(Sps),
          .Ps = std::move(Ps),
          .Sgs = std::move(Sgs),
          .Ks = std::move(Ks),
          .Hcs = std::move(Hcs),
          .KMs = std::move(KMs),
          .FVs = std::move(FVs),
          .UVs = std::move(UVs),
          .OldUVs = std::move(OldUVs),
          .AddFVs = std::move(AddFVs),
          .UCoef = UCoef,
          .PCoef = PCoef};
}

// Hcs, OldUVs, AddFVs and the two coefficients are not looked at: a record filled only with those
// still counts as empty.
bool TIterData::IsEmpty() const {
  return Sps.empty() && Ps.empty() && Sgs.empty() && Ks.empty() && KMs.empty() && FVs.empty() && UVs.empty();
}

TFPIterData TFPIterData::Make(TDoubleArray2 Sps, TDoubleArray2 Ps, TDoubleArray2 Sgs, TDoubleArray2 Kgs,
                              TDoubleArray2 Hcs, TDoubleArray2 FiXs, TDoubleArray2 FiYs, TElemValues QEps1s,
                              TElemValues QEps2s, TElemValues QEps3s, TElemValues Mxs, TElemValues Mys,
                              TElemValues Mxys, TElemValues SigXts, TElemValues SigXbs, TElemValues SigYts,
                              TElemValues SigYbs, TElemValues SigXYts, TElemValues SigXYbs,
                              std::vector<std::vector<TMatrix9x9>> KMPLocs, std::vector<std::vector<TMatrix9x9>> KMGLocs,
                              std::vector<TSparseMatrix> KMs, TDoubleArray2 UVs, TDoubleArray2 FVs,
                              TDoubleArray2 OldUVs, TDoubleArray2 AddFVs, double UCoef, double PCoef) {
  // Parameters are taken by value and moved on, so a caller that passes its arrays with std::move
  // pays for no copy of the element matrices.
  return {.Sps = std::move(Sps),
          .Ps = std::move(Ps),
          .Sgs = std::move(Sgs),
          .Kgs = std::move(Kgs),
          .Hcs = std::move(Hcs),
          .FiXs = std::move(FiXs),
          .FiYs = std::move(FiYs),
          .QEps1s = std::move(QEps1s),
          .QEps2s = std::move(QEps2s),
          .QEps3s = std::move(QEps3s),
          .Mxs = std::move(Mxs),
          .Mys = std::move(Mys),
          .Mxys = std::move(Mxys),
          .SigXts = std::move(SigXts),
          .SigXbs = std::move(SigXbs),
          .SigYts = std::move(SigYts),
          .SigYbs = std::move(SigYbs),
          .SigXYts = std::move(SigXYts),
          .SigXYbs = std::move(SigXYbs),
          .KMPLocs = std::move(KMPLocs),
          .KMGLocs = std::move(KMGLocs),
          .KMs = std::move(KMs),
          .FVs = std::move(FVs),
          .UVs = std::move(UVs),
          .OldUVs = std::move(OldUVs),
          .AddFVs = std::move(AddFVs),
          .UCoef = UCoef,
          .PCoef = PCoef};
}

bool TFPIterData::IsEmpty() const {
  return Sps.empty() && Ps.empty() && Sgs.empty() && Kgs.empty() && KMs.empty() && FVs.empty() && UVs.empty();
}

// Created on the first call, which the language makes safe across threads, and alive until the
// program ends, so the reference may be kept.
const TIterData& DefaultIterData() {
  static const TIterData instance;
  return instance;
}

const TFPIterData& DefaultFPIterData() {
  static const TFPIterData instance;
  return instance;
}

}  // namespace core
