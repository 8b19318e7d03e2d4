// The base of every triangulator: points in, triangles out, calculated lazily when the triangles are asked
// for after the input changed.
#pragma once

#include <cstdint>
#include <vector>

#include "Common.Math.Geometry.h"

namespace common {

class TTriangulator {
 public:
  TTriangulator() = default;
  explicit TTriangulator(const TPoint2DArrayRef& Points);
  virtual ~TTriangulator() = default;
  TTriangulator(const TTriangulator&) = delete;
  TTriangulator& operator=(const TTriangulator&) = delete;

  // The input, shared with the caller (not copied). Changing its elements later does not mark the result
  // stale; only SetPoints does.
  const TPoint2DArrayRef& Points() const { return FPoints; }
  void SetPoints(const TPoint2DArrayRef& Value);
  // Stores a new shared array made of Value.
  void SetPoints(const std::vector<TPoint2D>& Value);

  // Runs Calc when the input changed since the last calculation. An exception of Calc leaves the result stale.
  const std::vector<TTriangle>& GetTriangles();
  // Writes the result directly, without changing whether it counts as calculated.
  void SetTriangles(const std::vector<TTriangle>& Value) { FTriangles = Value; }

 protected:
  // Fills FTriangles from FPoints.
  virtual void Calc() = 0;
  // The input points; empty when no array is set.
  const std::vector<TPoint2D>& PointList() const;
  void MarkStale() { FIsCalculated = false; }

  bool FIsCalculated = false;
  TPoint2DArrayRef FPoints;
  std::vector<TTriangle> FTriangles;
};

// A triangulator that also makes given extra points nodes of its mesh.
class TTriangulatorWithSpecialVertices : public TTriangulator {
 public:
  using TTriangulator::TTriangulator;

  const std::vector<TPoint2D>& SpecialVertices() const { return FSpecialVertices; }
  // Stores the points (an empty array clears them) and marks the result stale.
  void SetSpecialVertices(const std::vector<TPoint2D>& Value);
  // After a calculation: the node index of each special vertex, in the order given.
  const std::vector<int32_t>& SpecialVertexIDs() const { return FSpecialVertexIDs; }

 protected:
  std::vector<TPoint2D> FSpecialVertices;
  std::vector<int32_t> FSpecialVertexIDs;
};

}  // namespace common
