// The outline the contour mesher gets for one polygon. The mesher sizes its triangles by the outline's sides, so
// an outline drawn with many short sides (a round tank or a column footing taken from a drawing) would be meshed
// as fine as its drawing everywhere inside. Such smooth runs of short sides are taken in pieces about twice the
// mesh side long: each piece keeps its two end vertices and gets one node near its middle, placed so that the
// triangle it makes with the ends has the area between the piece's chord and the drawn run. The polygon's area,
// and so the plate's loads, stay as drawn; the two polygons that share a run cut it alike.
#pragma once

#include <cstdint>
#include <vector>

#include "Common.Math.Geometry.h"

namespace core {

struct TMeshOutline {
  bool IsChanged = false;                // False: Points is empty and the drawn outline is meshed as it stands
  std::vector<common::TPoint2D> Points;  // the outline to mesh, in the drawn order
  // Per drawn vertex: its index in Points (a vertex left out: the piece's first end), and the same with the
  // piece's last end; a side from vertex k to the next has the nodes from Before[k] on to After[k + 1].
  std::vector<int32_t> Before, After;
};

// IsAnchor marks vertices that must stay (the junctions of runs shared with other polygons); it may be empty.
// A vertex may be left out only when both of its sides are shorter than half of SideSize and the outline turns
// there by less than 20 degrees; a piece is no longer than twice SideSize along the drawing, and no left-out
// vertex lies farther than SideSize / 8 from the piece's chord.
TMeshOutline CoarsenOutline(const std::vector<common::TPoint2D>& Points, double SideSize,
                            const std::vector<bool>& IsAnchor);

}  // namespace core
