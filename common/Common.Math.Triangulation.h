// The base of every triangulator: points in, triangles out, calculated lazily when the triangles are asked
// for after the input changed.
#pragma once

#include <cstdint>
#include <vector>

#include "Common.Math.Geometry.h"

namespace common {

// Inserts each point of Candidates (indices into Points) that no triangle uses and that lies on an edge within
// GeoTolerance at Scale (not at its ends): the triangles on that edge are split at it, each piece turning as the
// triangle did. Triangles are over Points.
void InsertPointsOnEdges(std::vector<TTriangle>& Triangles, const TPoint2DArrayRef& Points,
                         const std::vector<int32_t>& Candidates, double Scale = 0);

// Takes the triangles of no inside (IsFlatTriangle at Scale) out of a triangulation whose triangles share one
// point array. Three points of a row on the hull, straight only up to the rounding of turned or site coordinates,
// make such a triangle, and the triangle beyond its long side spans the middle point, which would keep no
// triangle of its own: such a point then splits the triangles of the edge it lies on (InsertPointsOnEdges).
void MendFlatTriangles(std::vector<TTriangle>& Triangles, double Scale = 0);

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
  // Set by Calc when its result must not count as calculated (it was stopped).
  bool FIsLeftStale = false;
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
