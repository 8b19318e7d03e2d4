// Overlay of polygons and cutting segments: the planar graph of all outlines and segments, its faces, and
// the faces that lie in some source polygon.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Common.Geometry.Classes.Polygon.h"
#include "Common.Geometry.GridIndex.h"
#include "Common.Geometry.InnerTypes.h"
#include "Common.Geometry.Light.h"
#include "Common.Stop.h"

namespace common {

class TPolygonCrossSolver {
 public:
  TPolygonCrossSolver();
  TPolygonCrossSolver(const TPolygonCrossSolver&) = delete;
  TPolygonCrossSolver& operator=(const TPolygonCrossSolver&) = delete;

  // The merge and crossing tolerance (0 after construction).
  double GetEps() const { return FEps; }
  void SetEps(double Value) { FEps = Value; }

  // The pieces: new counter-clockwise polygons (no notifier) that do not overlap and share the point
  // objects of their common vertices; empty when no face was formed. The bridges that join nested
  // polygons to their containers are appended to AddLines when it is given. The source polygons and their
  // points stay unchanged.
  IPtr<IKVPolygonList> Solve(const IPtr<IKVPolygonList>& SourcePolygons, const IPtr<IKVLineList>& AddLines);
  // The segments of Lines as Solve takes them among SourcePolygons merged within Eps: an end inside a polygon is
  // carried along its segment's line to the polygon's outline. Nothing given is changed.
  static std::vector<std::pair<TLPoint, TLPoint>> CarriedSegments(const IPtr<IKVPolygonList>& SourcePolygons,
                                                                  const IPtr<IKVLineList>& Lines, double Eps);
  // Asked between the pairs of polygons and of edges and between the faces; a stop makes Solve answer nil, and
  // IsStopped tells it from an overlay without faces. Not owned; nil never stops.
  void SetStop(const TStopQuery* Value) { FStop = Value; }
  bool IsStopped() const { return FIsStopped; }

  // Diagnostics of the graph.
  std::string LineAsText(int32_t Index);
  std::string LinesAsText();
  bool LinesHasDuplicates();
  double GetPointMinDist();
  std::vector<int32_t> GetPointMinDistIndices();
  std::vector<TLPoint> GetPointsAsLPoints();
  const std::vector<TLineRec>& GetLines() const { return FLines; }

  virtual ~TPolygonCrossSolver() = default;

 protected:
  // Edges, nodes and polygons are looked up through spatial indices, which gives the graph, node order and
  // edge order of the search that compares every pair of edges again after each split and looks nodes and
  // polygons up one by one. True takes that plain search (the reference of the tests).
  virtual bool IsPlainSearch() const { return false; }

 private:
  using TBox = TGridBox;

  // Nodes
  void InitNodeIndex(double MaxAbs, const std::vector<TGridIndex::TPoint>& Layout);
  int32_t FindNode(double X, double Y);
  int32_t AddNode(const IPtr<IKVPoint>& Point);
  int32_t NodeOf(const IPtr<IKVPoint>& Point, bool IsCopy);

  // Edges
  void AddEdge(int32_t A, int32_t B);
  void SetEdge(size_t Slot, const TLineRec& Line);
  bool EdgeExists(const TLineRec& Line);
  bool ReplaceEdge(size_t Slot, const TLineRec& Half1, const TLineRec& Half2, std::vector<size_t>& Touched);
  bool ProcessPair(size_t I, size_t J, std::vector<size_t>& Touched);
  void SplitPlain();
  void SplitIndexed();
  TBox EdgeBox(size_t Slot) const;
  void CleanUp();

  // Faces
  double Theta(int32_t P, int32_t C, int32_t N) const;
  std::vector<bool> NodesOnCycles() const;
  void TraceFaces();

  IPtr<IKVPointList> FPoints;
  std::vector<TLineRec> FLines;
  std::vector<int32_t> FTrackPoints;
  std::vector<int32_t> FContourPoints;
  std::vector<std::vector<int32_t>> FNeighbors;
  std::vector<std::vector<int32_t>> FPolygons;
  double FEps = 0;
  const TStopQuery* FStop = nullptr;
  bool FIsStopped = false;
  // Sets IsStopped when the stop query says stop.
  bool IsStopNow() { return FIsStopped = FIsStopped || (FStop && FStop->IsStopNow()); }

  // Working data of one Solve: node coordinates, the node grid, the count of slots holding each undirected
  // edge, and the box margin within which two edges can cross.
  std::vector<double> FX, FY;
  bool FUseNodeGrid = false;
  double FNodeReach = 1, FNodeLimit = 0;
  TGridIndex FNodeGrid;
  std::vector<int32_t> FIds;
  std::unordered_map<uint64_t, int32_t> FEdgeCount;
  double FMargin = 0;
};

}  // namespace common
