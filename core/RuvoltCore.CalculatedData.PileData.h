// Pile centres of regular jet fields: a square or staggered grid clipped to the field's polygon, cached per
// polygon object so that a field asking again with unchanged data gets the same list.
#pragma once

#include <cstdint>
#include <vector>

#include "RuvoltCore.Lib.h"

namespace core {

// Grids with more columns or rows than this (a step far too small for any real field) give no list.
constexpr double kMaxPileGridColumns = 1e5;
// Grids with more nodes than this give no list either: the walk over the nodes would not end in useful time.
constexpr double kMaxPileGridNodes = 1e7;
// The most columns one jet field may have. The calculation holds every column as a node of the plate's mesh (as
// piles) or in the field's own triangulation, two triangles a column, about 2 kB a column in all: 10^5 is
// the size of the largest mesh it is measured with. A regular field whose grid holds more gets no columns, and
// the scheme check names it.
constexpr int32_t kMaxJetColumns = 100'000;

struct TPileCacheRec {
  IPtr<common::IKVPolygon> SourcePolygon;  // compared by identity
  IPtr<common::IKVPolygon> DataPolygon;    // its geometry when the entry was made
  IPtr<common::IKVPointList> Points;       // empty when the grid could not be laid out
  double Step;
  double Diameter;  // after the default Step / 2
  bool IsQuad;
};

class TPileData : public common::TInterfacedObject, public virtual IPileData {
 public:
  TPileData() = default;
  RV_INTERFACES(TInterfacedObject, IPileData)

  IPtr<common::IKVPointList> GetPilePoints(const IPtr<common::IKVPolygon>& Polygon, double Step, double Diameter,
                                           bool IsQuad) override;

  // The grid itself, without cache: empty when the polygon's bounds are missing or the grid is too large (more
  // nodes than kMaxPileGridNodes in its bounds, or more columns than kMaxJetColumns in the polygon).
  static IPtr<common::IKVPointList> CalcPilePoints(const IPtr<common::IKVPolygon>& Polygon, double Step,
                                                   double Diameter, bool IsQuad);
  // The columns the grid of GetPilePoints has, counted up to kMaxJetColumns + 1; -1 when it cannot be laid out.
  static int32_t CountPilePoints(const IPtr<common::IKVPolygon>& Polygon, double Step, double Diameter,
                                 bool IsQuad);

  int32_t GetCacheCount() const { return int32_t(FPileCache.size()); }

 private:
  std::vector<TPileCacheRec> FPileCache;
};

// The process-wide pile-data object that regular jet fields use.
const IPtr<IPileData>& PileData();

}  // namespace core
