// Convex hull of a point set: the indices of the hull points, counter-clockwise, calculated lazily.
#pragma once

#include <cstdint>
#include <vector>

#include "Common.Math.Geometry.h"

namespace common {

class TConvexHullCalculator {
 public:
  TConvexHullCalculator() = default;
  explicit TConvexHullCalculator(const TPoint2DArrayRef& Points) : FPoints(Points) {}
  virtual ~TConvexHullCalculator() = default;
  TConvexHullCalculator(const TConvexHullCalculator&) = delete;
  TConvexHullCalculator& operator=(const TConvexHullCalculator&) = delete;

  const TPoint2DArrayRef& Points() const { return FPoints; }
  // Stores the array (shared, not copied) and marks the result stale.
  void SetPoints(const TPoint2DArrayRef& Value);
  void SetPoints(const std::vector<TPoint2D>& Value);
  // Runs Calc when stale; an exception of Calc leaves the result stale.
  const std::vector<int32_t>& GetCHIndices();
  void SetCHIndices(const std::vector<int32_t>& Value) { FCHIndices = Value; }

 protected:
  virtual void Calc() = 0;

  bool FIsCalculated = false;
  TPoint2DArrayRef FPoints;
  std::vector<int32_t> FCHIndices;
};

// Gift wrapping from the lowest (then rightmost) point: the hull counter-clockwise, beginning with the point
// after the start and ending with the start itself; points on a hull edge are included in order of their
// distance from the edge's start.
class TConvexHullCalculator_GiftWrapping : public TConvexHullCalculator {
 public:
  using TConvexHullCalculator::TConvexHullCalculator;

 protected:
  void Calc() override;

 private:
  std::vector<bool> FIsUseds;
};

// The enclosing rectangle of least area of a point set: a side of it runs along a side of the convex hull, so
// rotating calipers over the hull find it. Width <= Length; Direction is the unit vector along Length. Of
// rectangles of one least area (within GeoShapeTolerance), the narrowest. The sides do not depend on how the
// set is turned or where it lies (the arithmetic is relative to a hull point); Direction may, between
// rectangles of the same sides. Under two distinct points all is 0; collinear points give Width 0.
struct TEnclosingRectangle {
  double Width = 0;
  double Length = 0;
  TPoint2D Direction{1, 0};
};
TEnclosingRectangle SmallestEnclosingRectangle(const std::vector<TPoint2D>& Points);

}  // namespace common
