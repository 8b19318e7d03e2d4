// What the iterative plate solvers share: relaxation coefficients, the complete state of one iteration of the
// rigid-plate and of the finite-element plate solver, and the default records that stand for an iteration not
// yet made. Kept apart from the solver interfaces so that the sparse-matrix library stays out of the pipeline.
#pragma once

#include <array>
#include <limits>
#include <vector>

#include <Eigen/SparseCore>

#include "Common.Geometry.Light.h"
#include "RuvoltCore.Solver.InnerTypes.h"

namespace core {

// The corners of one mesh triangle in the mesh's node order.
using TTrianglePoints = std::array<common::TLPoint, 3>;

// Arrays per plate (and per area of a plate) of node values.
using TDoubleArray = std::vector<double>;
using TDoubleArray2 = std::vector<TDoubleArray>;
using TDoubleArray3 = std::vector<TDoubleArray2>;

// The assembled matrix of one finite-element plate: 3·(node count) square, degree of freedom k of node n at
// 3·n + k. Row-major, so that a row times a vector is one pass over the row's stored columns in ascending order.
using TSparseMatrix = Eigen::SparseMatrix<double, Eigen::RowMajor>;

// The relaxation coefficients of a plate solver; 1 is no relaxation.
struct TPFSettings {
  double UCoef = 1.0;
  double PCoef = 1.0;
  static TPFSettings Make(double UCoef, double PCoef) { return {UCoef, PCoef}; }
};

// One iteration of the rigid-plate solver. Node arrays are indexed plate, area of the plate, node of the area;
// the plate vectors and matrices have the three unknowns settlement, tilt about X, tilt about Y.
struct TIterData {
  TDoubleArray3 Sps;  // plate settlement, m
  TDoubleArray3 Ps;   // contact pressure, Pa
  TDoubleArray3 Sgs;  // soil settlement, m
  TDoubleArray3 Ks;   // bed coefficient, N/m³
  TDoubleArray3 Hcs;  // compressible depth, m
  std::vector<TMatrix3x3> KMs;
  std::vector<TVector3> FVs;
  std::vector<TVector3> UVs;
  std::vector<TVector3> OldUVs;  // the solution that entered this iteration
  std::vector<TVector3> AddFVs;  // K·U - F
  double UCoef = std::numeric_limits<double>::quiet_NaN();
  double PCoef = std::numeric_limits<double>::quiet_NaN();

  static TIterData Make(TDoubleArray3 Sps, TDoubleArray3 Ps, TDoubleArray3 Sgs, TDoubleArray3 Ks, TDoubleArray3 Hcs,
                        std::vector<TMatrix3x3> KMs, std::vector<TVector3> UVs, std::vector<TVector3> FVs,
                        std::vector<TVector3> OldUVs, std::vector<TVector3> AddFVs, double UCoef, double PCoef);
  // Hcs, OldUVs and AddFVs are not looked at.
  bool IsEmpty() const;
};

// One iteration of the finite-element plate solver. Node arrays are indexed plate, node of the plate's mesh;
// element arrays plate, triangle; vectors plate, degree of freedom.
struct TFPIterData {
  TDoubleArray2 Sps;   // plate settlement, m
  TDoubleArray2 Ps;    // contact pressure, Pa
  TDoubleArray2 Sgs;   // soil settlement, m
  TDoubleArray2 Kgs;   // bed coefficient, N/m³
  TDoubleArray2 Hcs;   // compressible depth, m
  TDoubleArray2 FiXs;  // rotation about X, rad
  TDoubleArray2 FiYs;  // rotation about Y, rad
  std::vector<std::vector<TElemValue>> QEps1s, QEps2s, QEps3s;    // curvatures, 1/m
  std::vector<std::vector<TElemValue>> Mxs, Mys, Mxys;            // moments per unit width, N·m/m
  std::vector<std::vector<TElemValue>> SigXts, SigXbs;            // σx at the top and bottom face, Pa
  std::vector<std::vector<TElemValue>> SigYts, SigYbs;            // σy, Pa
  std::vector<std::vector<TElemValue>> SigXYts, SigXYbs;          // τxy, Pa
  std::vector<std::vector<TMatrix9x9>> KMPLocs;  // plate-bending matrix of each element
  std::vector<std::vector<TMatrix9x9>> KMGLocs;  // soil-spring matrix of each element
  std::vector<TSparseMatrix> KMs;                // assembled matrix of each plate
  TDoubleArray2 FVs;
  TDoubleArray2 UVs;
  TDoubleArray2 OldUVs;  // the solution that entered this iteration
  TDoubleArray2 AddFVs;  // KM·UV - FV
  double UCoef = std::numeric_limits<double>::quiet_NaN();
  double PCoef = std::numeric_limits<double>::quiet_NaN();

  using TElemValues = std::vector<std::vector<TElemValue>>;
  static TFPIterData Make(TDoubleArray2 Sps, TDoubleArray2 Ps, TDoubleArray2 Sgs, TDoubleArray2 Kgs, TDoubleArray2 Hcs,
                          TDoubleArray2 FiXs, TDoubleArray2 FiYs, TElemValues QEps1s, TElemValues QEps2s,
                          TElemValues QEps3s, TElemValues Mxs, TElemValues Mys, TElemValues Mxys, TElemValues SigXts,
                          TElemValues SigXbs, TElemValues SigYts, TElemValues SigYbs, TElemValues SigXYts,
                          TElemValues SigXYbs, std::vector<std::vector<TMatrix9x9>> KMPLocs,
                          std::vector<std::vector<TMatrix9x9>> KMGLocs, std::vector<TSparseMatrix> KMs,
                          TDoubleArray2 UVs, TDoubleArray2 FVs, TDoubleArray2 OldUVs, TDoubleArray2 AddFVs,
                          double UCoef, double PCoef);
  // Only Sps, Ps, Sgs, Kgs, KMs, FVs and UVs are looked at.
  bool IsEmpty() const;
};

// One area of an older iteration scheme, kept for its log row.
struct TIterDataOld {
  TDoubleArray Sgs;
  TDoubleArray Sps;
  std::vector<IPtr<IResultsFlatDistLoad>> Loads;
};

// The records an iteration starts from: every array empty, NaN coefficients. Built at first use.
const TIterData& DefaultIterData();
const TFPIterData& DefaultFPIterData();

}  // namespace core
