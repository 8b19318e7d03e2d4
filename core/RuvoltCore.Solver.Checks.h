// Balances every calculation checks on its own data: the mesh of each polygon covers the polygon, each pile
// stands on its node, and each plate's load vector carries the plate's whole load. A failed balance ends the
// calculation: the results would look sound and be wrong.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Common.Geometry.Light.h"
#include "RuvoltCore.Lib.h"
#include "Unit_CommonExceptions.h"

namespace core {

// A failed balance: a Russian sentence naming what is wrong and where, then the internal detail (none when the
// sentence says all).
class ECalcBalance : public common::Exception {
 public:
  ECalcBalance(const std::string& Text, const std::string& Detail);
};

// How a message names the area of a plate: "плиты 3" (the plate's ID), or "области вне плит" for PlateIndex -1.
std::string AreaNameOf(const IPtr<IModel>& Model, int32_t PlateIndex);

// The relative tolerance of the three balances.
constexpr double CalcBalanceTolerance = 1e-9;

// The triangles (node triples into Points) cover the polygon Ring: the sum of their unsigned areas equals the
// polygon's area within CalcBalanceTolerance, so neither a hole nor a fold passes, and within what the rounding of
// the coordinates where they were drawn can make of it (the ring's perimeter times the rounding of a coordinate of
// magnitude Scale, raised to the ring's own magnitude; GeoTolerance): points of one straight side at the site are
// off its line by a unit of the last place, which a thin piece feels more than 1e-9 of its area. Areas are taken
// relative to the ring's first point. Throws ECalcBalance naming AreaName.
void CheckMeshCoversPolygon(const std::vector<common::TLPoint>& Ring, const std::vector<common::TLPoint>& Points,
                            const std::vector<std::array<int32_t, 3>>& Triangles, const std::string& AreaName,
                            double Scale = 0);

// The elements an area load acts on (node triples into Points) cover the load's piece Ring, as above. Throws
// ECalcBalance naming AreaName.
void CheckAreaLoadCovered(const std::vector<common::TLPoint>& Ring, const std::vector<common::TLPoint>& Points,
                          const std::vector<std::array<int32_t, 3>>& Triangles, const std::string& AreaName);
// The same against the area of the load's pieces, PieceArea.
void CheckAreaLoadCovered(double PieceArea, const std::vector<common::TLPoint>& Points,
                          const std::vector<std::array<int32_t, 3>>& Triangles, const std::string& AreaName);
// The same for the area Covered that Count elements carry (the covered parts of elements covered in part).
void CheckAreaLoadCovered(double PieceArea, double Covered, size_t Count, const std::string& AreaName);

// Node is the point Vertex, as the mesher takes a node for a pile: one place among objects of size Size (the
// longest side of the elements at the node) with coordinates of magnitude Scale (the mesh's, common::IsSamePlace);
// without them, within the rounding of their own coordinates. Throws ECalcBalance naming the pile by its place.
void CheckSpecialVertexOnNode(const common::TLPoint& Vertex, const common::TLPoint& Node, const std::string& AreaName,
                              double Size = 0, double Scale = 0);

// The vertical total of a plate's load vector (every third entry from 0) equals the plate's resultant Fz0
// within CalcBalanceTolerance of the larger of the two sums of magnitudes. Throws ECalcBalance naming AreaName.
void CheckLoadVectorBalance(const std::vector<double>& LoadVector, double Fz0, const std::string& AreaName);

// The relative tolerance of the vertical balance of a plate on piles: the solve's own rounding is far below it,
// a state mixed from two iterations or a load that does not reach the plate far above it.
constexpr double PileBalanceTolerance = 1e-6;

// What the soil springs (Soil), the piles (Piles, their magnitudes summing to PileMagnitude) and the supports
// of boundary conditions (Supports) carry equals the plate's load Fz0, within PileBalanceTolerance of the sum
// of the magnitudes. Throws ECalcBalance naming AreaName.
void CheckPlatePileBalance(double Soil, double Piles, double PileMagnitude, double Supports, double Fz0,
                           const std::string& AreaName);

// The quality of a triangle below which it counts as a sliver: its area over the square of its longest side
// (0.433 for an equilateral one).
constexpr double SliverTriangleQuality = 0.01;
// Raised in place of a failed solve or pile balance of a plate on piles whose mesh has sliver triangles: piles
// standing closer than the mesh side split the triangles around them into slivers, and the plate's equations
// cannot be solved accurately. SliverCount triangles of the plate fall below SliverTriangleQuality, the worst
// at WorstQuality; does nothing when none does. Throws ECalcBalance naming AreaName and keeping Detail.
void CheckPileMeshNotDegenerate(int64_t SliverCount, double WorstQuality, const std::string& AreaName,
                                const std::string& Detail);


}  // namespace core
