#include "RuvoltCore.Solver.PlateFoundation.Types.h"

#include <utility>

namespace core {

TIterData TIterData::Make(TDoubleArray3 Sps, TDoubleArray3 Ps, TDoubleArray3 Sgs, TDoubleArray3 Ks, TDoubleArray3 Hcs,
                          std::vector<TMatrix3x3> KMs, std::vector<TVector3> UVs, std::vector<TVector3> FVs,
                          std::vector<TVector3> OldUVs, std::vector<TVector3> AddFVs, double UCoef, double PCoef) {
  TIterData r;
  r.Sps = std::move(Sps);
  r.Ps = std::move(Ps);
  r.Sgs = std::move(Sgs);
  r.Ks = std::move(Ks);
  r.Hcs = std::move(Hcs);
  r.KMs = std::move(KMs);
  r.FVs = std::move(FVs);
  r.UVs = std::move(UVs);
  r.OldUVs = std::move(OldUVs);
  r.AddFVs = std::move(AddFVs);
  r.UCoef = UCoef;
  r.PCoef = PCoef;
  return r;
}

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
  TFPIterData r;
  r.Sps = std::move(Sps);
  r.Ps = std::move(Ps);
  r.Sgs = std::move(Sgs);
  r.Kgs = std::move(Kgs);
  r.Hcs = std::move(Hcs);
  r.FiXs = std::move(FiXs);
  r.FiYs = std::move(FiYs);
  r.QEps1s = std::move(QEps1s);
  r.QEps2s = std::move(QEps2s);
  r.QEps3s = std::move(QEps3s);
  r.Mxs = std::move(Mxs);
  r.Mys = std::move(Mys);
  r.Mxys = std::move(Mxys);
  r.SigXts = std::move(SigXts);
  r.SigXbs = std::move(SigXbs);
  r.SigYts = std::move(SigYts);
  r.SigYbs = std::move(SigYbs);
  r.SigXYts = std::move(SigXYts);
  r.SigXYbs = std::move(SigXYbs);
  r.KMPLocs = std::move(KMPLocs);
  r.KMGLocs = std::move(KMGLocs);
  r.KMs = std::move(KMs);
  r.FVs = std::move(FVs);
  r.UVs = std::move(UVs);
  r.OldUVs = std::move(OldUVs);
  r.AddFVs = std::move(AddFVs);
  r.UCoef = UCoef;
  r.PCoef = PCoef;
  return r;
}

bool TFPIterData::IsEmpty() const {
  return Sps.empty() && Ps.empty() && Sgs.empty() && Kgs.empty() && KMs.empty() && FVs.empty() && UVs.empty();
}

const TIterData& DefaultIterData() {
  static const TIterData instance;
  return instance;
}

const TFPIterData& DefaultFPIterData() {
  static const TFPIterData instance;
  return instance;
}

}  // namespace core
