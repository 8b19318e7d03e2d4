// A triangulator that splits every side of a closed polygon into equal parts no longer than a side size and
// hands the densified ring to an inner triangulator.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "Common.Math.Triangulation.h"

namespace common {

class TTriangulatorWithSideSettings : public TTriangulator {
 public:
  TTriangulatorWithSideSettings() = default;
  using TTriangulator::TTriangulator;

  // The triangulator that meshes the densified ring; none at creation. Setting one never marks the result stale.
  TTriangulator* InnerTriangulator() const { return FInnerTriangulator; }
  // Owned: destroyed with this object or when another inner triangulator takes its place (null clears).
  void SetInnerTriangulator(std::unique_ptr<TTriangulator> Value);
  // Borrowed: the caller keeps it alive while this object may use it.
  void SetInnerTriangulator(TTriangulator& Value);
  // Whether this object destroys the inner triangulator (True while there is none).
  bool IsOwnInnerTriangulator() const { return !FInnerTriangulator || FOwnedInnerTriangulator; }
  // The densified ring of the last calculation (shared with the inner triangulator as its points).
  const std::vector<TPoint2D>& ModifiedPoints() const;
  // The longest allowed part of a side: positive, or +infinity to leave the sides whole.
  double SideSize() const { return FSideSize; }
  void SetSideSize(double Value) { FSideSize = Value; }
  // A side whose length lies within this distance of a multiple of the side size is cut as that multiple is
  // (0 at creation: within the rounding of its ends). The model's snap goes here: ends moved by less than the
  // snap must not change a side's part count. Taken up to an eighth of the side size.
  double MultipleTolerance() const { return FMultipleTolerance; }
  void SetMultipleTolerance(double Value) { FMultipleTolerance = Value; }
  // The input points that do not end a side (true at their index; none at creation): points put on a straight
  // side only to become nodes of the mesh, such as the foot of a pile beside the side. The run of sides through
  // them, between points that end a side, is cut as one side, and each of them then takes the place of the cut
  // point within a quarter of a part of it (or, farther from every cut point, nearest to an end of the run or to a
  // cut point taken by another, comes in between), so that such a point coming or going moves or adds one node
  // and no other. Ignored unless at least three points end a side.
  const std::vector<bool>& ThroughPoints() const { return FThroughPoints; }
  void SetThroughPoints(std::vector<bool> Value) { FThroughPoints = std::move(Value); }
  // Points on the sides of the ring, none of them one of its points (none at creation), such as a pile standing on
  // a side the polygon shares with another: each within a quarter of a part of a cut point of the side nearest to
  // it (and not taken by another) takes that cut point's place, as a through point does; the others are left to
  // the inner triangulator.
  const std::vector<TPoint2D>& SidePoints() const { return FSidePoints; }
  void SetSidePoints(std::vector<TPoint2D> Value) { FSidePoints = std::move(Value); }
  // For each input point, the index of its copy in ModifiedPoints.
  const std::vector<int32_t>& InitialPointIndices() const { return FInitialPointIndices; }

  // More points than this in the densified ring are refused.
  static constexpr int64_t MaxModifiedPointCount = 1000000;

 protected:
  // Without an inner triangulator nothing changes. A side size that is not positive (or NaN), a side whose
  // length is not finite, or a ring of more than MaxModifiedPointCount parts raises ECEInvalidValue before
  // anything changes.
  void Calc() override;

 private:
  // The owned inner triangulator, if any; FInnerTriangulator is the one in use, owned or borrowed.
  std::unique_ptr<TTriangulator> FOwnedInnerTriangulator;
  TTriangulator* FInnerTriangulator = nullptr;
  TPoint2DArrayRef FModifiedPoints;
  double FSideSize = 0;
  double FMultipleTolerance = 0;
  std::vector<bool> FThroughPoints;
  std::vector<TPoint2D> FSidePoints;
  std::vector<int32_t> FInitialPointIndices;
};

}  // namespace common
