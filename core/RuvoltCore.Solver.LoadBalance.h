// The loads that lie on each plate, built from the model's own loads and the plates' outlines alone (not from
// the overlay, the areas or the mesh), and the balances that hold the calculation's assigned loads to them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Common.Geometry.GridIndex.h"
#include "Common.Geometry.Light.h"
#include "RuvoltCore.Lib.h"

namespace core {

// A resultant about a point: Fz (N), Mx, My (N·m, in the sign of the plate resultants), and Magnitude, the sum
// of the magnitudes of what it was summed from (N, moments over the plate's size), the scale of its balance.
struct TLoadResultant {
  double F = 0, Mx = 0, My = 0, Magnitude = 0;
};

// The plates' outlines, read once for all the plates' balances, with the magnitude of their coordinates.
struct TPlateOutlines {
  std::vector<std::vector<std::vector<common::TLPoint>>> Rings;  // per plate, its polygons
  // Per plate, the box of each polygon and of all of them.
  std::vector<std::vector<common::TGridBox>> RingBoxes;
  std::vector<common::TGridBox> Boxes;
  double Scale = 0;

  explicit TPlateOutlines(const IPtr<IModel>& Model);
  // P lies off the box of plate Index by far more than the outline tests' tolerance: no polygon of the plate
  // holds it or has it on its outline. (A cheap test that lets the many plates and loads of a model skip the
  // exact ones; it decides nothing the exact tests would decide otherwise.)
  bool IsClearlyOff(int32_t Index, const common::TLPoint& P) const;
  // A plate holds the part of its outline that no plate before it in model order covers, as the calculation's
  // areas do. The share of a load at P that plate Index carries: 1 / the number of plates holding P (more than
  // one only on the outlines between them), 0 where this plate does not hold it.
  double ShareAt(int32_t Index, const common::TLPoint& P) const;
  // The area and the static moments (Sx = ∫y, Sy = ∫x, relative to Origin) of the part of Ring that plate Index
  // holds; of its whole held part for a nil Ring.
  void HeldPartOf(int32_t Index, const std::vector<common::TLPoint>* Ring, const common::TLPoint& Origin,
                  double& Area, double& Sx, double& Sy) const;
  // The same for the common part of several rings.
  void HeldPartOf(int32_t Index, const std::vector<const std::vector<common::TLPoint>*>& Parts,
                  const common::TLPoint& Origin, double& Area, double& Sx, double& Sy) const;
};

// The relative tolerance of the load balances. Site coordinates carry about 1e-9 m of rounding, which a wall cut
// by elements of a few centimetres turns into 1e-8 of its load; a load lost by a fault is a far larger share.
constexpr double LoadBalanceTolerance = 1e-6;

// What the overlay's snap (the calculation setting CrossPolygonsEps) may move between a plate and the rest: a
// force (N) and its moment about the plate's centroid (N·m).
struct TSnapTolerance {
  double F = 0, M = 0;
};

// The width of the band, in snaps, that the overlay may move an outline or a line's end across: merged points
// move by up to the snap, and a crossing is taken up to the snap beyond an edge's end.
constexpr double SnapBandWidth = 2;

// Cuts the closed ring Ring down to its part where Side(P) >= 0 (Side: a point's signed side of a line, in any
// unit): the ring clipped by a half-plane. A concave ring may come out running along the line and back, which
// adds nothing to its boundary integrals. Scratch is working space.
template <class TSide>
void ClipRingByHalfPlane(std::vector<common::TLPoint>& Ring, std::vector<common::TLPoint>& Scratch,
                         const TSide& Side) {
  Scratch.clear();
  for (size_t i = 0; i < Ring.size(); ++i) {
    const common::TLPoint &p = Ring[i], &q = Ring[(i + 1) % Ring.size()];
    const double sp = Side(p), sq = Side(q);
    if (sp >= 0) Scratch.push_back(p);
    if ((sp >= 0) != (sq >= 0)) {
      const double t = sp / (sp - sq);
      Scratch.push_back(common::TLPoint::Make(p.X + t * (q.X - p.X), p.Y + t * (q.Y - p.Y)));
    }
  }
  Ring.swap(Scratch);
}

// Adds Sign × the boundary integrals of the closed ring in its own frame: its area and static moments
// (Sx = ∫y, Sy = ∫x), positive when it runs counter-clockwise.
void AddRingIntegrals(const std::vector<common::TLPoint>& Ring, double Sign, double& Area, double& Sx, double& Sy);

// The area and the static moments (Sx = ∫y, Sy = ∫x, relative to Origin) of the common part of two closed
// rings: A as the signed sum of the triangles of its fan, each clipping B by its three half-planes. Every side
// of B is kept or cut by one sign test against each line of A, so sides of the two on one another or a rounding
// apart count once, and each clipped part is a closed ring.
void CommonPartOfRings(const std::vector<common::TLPoint>& A, const std::vector<common::TLPoint>& B,
                       const common::TLPoint& Origin, double& Area, double& Sx, double& Sy);

// What the model's loads put on plate PlateIndex, about (Xc, Yc): point loads and pieces of linear loads on the
// part the plate holds (shared equally by the plates whose outline they lie on), the parts of area loads and of
// the plates' own loads over that part.
// Loads: the loads to read (the snapped ones the stages distributed); nil reads the model's own.
TLoadResultant SourceLoadsOnPlate(const IPtr<IModel>& Model, const TPlateOutlines& Outlines, int32_t PlateIndex,
                                  double Xc, double Yc, const IPtr<ILoadCollection>& Loads = nullptr);

// The loads that a snap of Eps may move across the outline of plate PlateIndex, about (Xc, Yc): what a band of
// SnapBandWidth × Eps carries along the outline of each area load near the plate and along the plate's outline
// under it, at each end of a linear load near the plate, and a point load in that band beside the outline (one
// on the outline is shared by the same rule on both sides). The moment is that force at the plate's farthest
// reach from (Xc, Yc).
TSnapTolerance SnapToleranceOnPlate(const IPtr<IModel>& Model, const TPlateOutlines& Outlines, int32_t PlateIndex,
                                    double Xc, double Yc, double Eps, const IPtr<ILoadCollection>& Loads = nullptr);

// The whole of the model's loads (F only; Magnitude is the sum of magnitudes).
TLoadResultant SourceLoadsTotal(const IPtr<IModel>& Model, const IPtr<ILoadCollection>& Loads = nullptr);

// The loads assigned to a plate carry what lies on it: Fz, Mx and My agree within LoadBalanceTolerance of
// |F| + |M| / Size (Size: the plate's size) and what the snap may move (Snap). Throws ECalcBalance naming
// AreaName, with the difference.
void CheckPlateLoadBalance(const TLoadResultant& Assigned, const TLoadResultant& Source, double Size,
                           const std::string& AreaName, const TSnapTolerance& Snap = {});

// What a plate's contact pressure and its piles carry (Carried: Fz, Mx, My about its centroid) balances its
// load (Load) within Tolerance, entry by entry. LiftedCount of its NodeCount mesh nodes are lifted off the soil;
// the message says so when there are any. Throws ECalcBalance naming AreaName, with the difference.
void CheckPlatePressureBalance(const std::array<double, 3>& Carried, const std::array<double, 3>& Load,
                               const std::array<double, 3>& Tolerance, int64_t LiftedCount, int64_t NodeCount,
                               const std::string& AreaName);

// The loads outside every plate (the total less what the plates carry) are never negative beyond the tolerance
// of Magnitude and what the snap may move onto the plates (SnapForce), when no load pulls upwards. Throws
// ECalcBalance.
void CheckOutsideLoad(double Outside, double Magnitude, double SnapForce = 0);

// An area load's force (Force, N) is what its parts on the plates and on the ground carry (Carried, N), within
// Tolerance (N): a part beyond a plate with no area of the ground under it is lost. Throws ECalcBalance naming the
// load by its ID.
void CheckAreaLoadParts(double Carried, double Force, double Tolerance, int32_t Id);

// Two figures and their difference (B − A), each with as many decimals (at least one) as show the difference
// to two digits: 25833.65 and 25833.66 print so, with 0.010, not as 25833.7 twice.
struct TFigureTexts {
  std::string A, B, Difference;
};
TFigureTexts FiguresWithDifference(double A, double B);

}  // namespace core
