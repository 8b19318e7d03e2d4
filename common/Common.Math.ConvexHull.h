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

}  // namespace common
