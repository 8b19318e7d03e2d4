// Plain arrays of a triangle mesh: node coordinates, triangles as node triples, node-to-triangle lists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace common {

struct TMeshCoord {
  double X, Y;
};

struct TIJK {
  int32_t I, J, K;
};

// Index = node number.
using AMeshCoords = std::vector<TMeshCoord>;
// Triangles in order of creation.
using AIJK = std::vector<TIJK>;
// One entry per node: the indices into AIJK of the triangles that use the node, ascending.
using TStarNodalStructure = std::vector<std::vector<int32_t>>;

// Builds the node-to-triangle lists of a mesh with NodeCount nodes.
TStarNodalStructure MakeStarNodalStructure(const AIJK& IJK, int32_t NodeCount);

}  // namespace common
