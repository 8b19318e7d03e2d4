// The spatial index of the results manager's point queries: mesh nodes, mesh triangles and piles of every
// area, each numbered in area order and then in its own order, so that an answer taken in ascending number
// among the candidates is the answer of a plain scan over everything.
#pragma once

#include <memory>
#include <vector>

#include "Common.Geometry.GridIndex.h"
#include "Common.Math.Geometry.h"
#include "RuvoltCore.Lib.h"

namespace core {

class TResultsPointIndex {
 public:
  // Takes the nodes, triangles and piles of the areas of Results as they are now (nil areas are passed over).
  explicit TResultsPointIndex(IResults& Results);

  // The nearest mesh node (the first in area and node order among equal distances); false when there is none.
  bool FindNode(double X, double Y, int32_t& AreaIndex, int32_t& NodeIndex);
  // The first triangle in area and triangle order that contains the point, vertices counted.
  bool FindElem(double X, double Y, int32_t& AreaIndex, int32_t& ElemIndex);
  // The nearest pile by the position of its source pile (the first among equal distances).
  bool FindPile(double X, double Y, int32_t& AreaIndex, int32_t& PileIndex);

 private:
  struct TItem {
    int32_t Area, Index;
    double X, Y;
  };
  struct TElem {
    int32_t Area, Index;
    common::TTriangle Triangle;
  };
  // The nearest of Items through Grid (number i is Items[i]).
  static bool FindNearest(common::TGridIndex& Grid, const std::vector<TItem>& Items, std::vector<int32_t>& Ids,
                          double X, double Y, int32_t& AreaIndex, int32_t& Index);

  std::vector<TItem> FNodes, FPiles;
  std::vector<TElem> FElems;
  common::TGridIndex FNodeGrid, FElemGrid, FPileGrid;
  std::vector<int32_t> FIds;
};

}  // namespace core
