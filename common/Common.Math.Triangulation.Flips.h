// Edits of a triangle mesh held as node coordinates and node triples: splits at a new node, side flips
// towards the Delaunay triangulation inside the mesh's outline, and removal of an inner node.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Common.Geometry.Light.h"
#include "Unit_MeshTypes.h"

namespace common {

// The triangles turn counter-clockwise (flat ones are allowed) and form one mesh: a side shared by two
// triangles runs opposite ways in them. A side with one triangle, and a side between two consecutive nodes of
// the outline, is never flipped.
//
// The decisions hold under the rounding of coordinates turned or moved about the plane: a triangle counts only
// where it keeps an angle whose sine passes a millionth, and a side is flipped only where the fourth node lies
// inside the circle of its triangle beyond the tie band of the circle test (CircleSide with CircleTieShare, a
// millionth of the radius). A tie (four corners on one circle within that band, the squares of a grid) takes
// the diagonal of the tie rule (IsTieDiagonal) in the frame of the outline's first side, from node 0 to node 1:
// the same corners get the same diagonal whatever order the flips come in and however the mesh is turned or
// moved. The circle test of four corners is always made from the same one of them (the tie rule's first), so
// that its band gives one answer whichever triangle and diagonal ask, and no side is flipped back and forth.
class TMeshFlips {
 public:
  // The first OutlineCount nodes run round the outline in order.
  TMeshFlips(AMeshCoords& Nodes, AIJK& Triangles, int32_t OutlineCount);

  // A triangle merged away by RemoveNode (left in the array until Compact).
  bool IsDead(int32_t Triangle) const { return FDead[size_t(Triangle)]; }
  // Every triangle written from now on (made, changed or killed) is appended to Log (a triangle may come
  // more than once); nil keeps no log. Not owned.
  void SetChangeLog(std::vector<int32_t>* Log) { FChangeLog = Log; }
  // The third node of the triangle across the side of Triangle opposite its corner Corner (0: I, 1: J, 2: K);
  // -1 on the outline.
  int32_t ApexAcross(int32_t Triangle, int32_t Corner) const;

  // The new node G (already in the node array) inside Triangle: three triangles around it.
  void SplitTriangle(int32_t Triangle, int32_t G);
  // G on, or next to, the side of Triangle opposite Corner: that triangle and the one across the side become a
  // fan of four around G; on the outline the triangle becomes two.
  void SplitSide(int32_t Triangle, int32_t Corner, int32_t G);

  // Flips the sides around G, and on from there, until the Delaunay rule holds about it.
  void FlipAround(int32_t G);
  // Flips every side that breaks the Delaunay rule until none does.
  void MakeDelaunay();

  // The nodes joined to V by a side.
  std::vector<int32_t> NeighboursOf(int32_t V) const;
  // The live triangles at V; Closed tells whether they go round it.
  std::vector<int32_t> TrianglesAt(int32_t V, bool& Closed) const { return starOf(V, Closed); }
  // Takes an inner node out: its sides are flipped away until three are left, and its three triangles become
  // one. False, with the mesh sound, where that cannot be done (a node on the outline, a star that no flip
  // shrinks).
  bool RemoveNode(int32_t V);
  bool IsRemoved(int32_t V) const { return size_t(V) < FRemoved.size() && FRemoved[size_t(V)]; }

  // Drops the dead triangles and the removed nodes, the order of the rest kept; returns the new number of
  // every old node (-1 for a removed one). The object is not to be used afterwards.
  std::vector<int32_t> Compact();

 private:
  struct TOuterSide {
    int32_t A, B, Triangle;  // the side A -> B as its region triangle runs it, and the triangle across
  };
  int32_t corner(int32_t T, int32_t K) const;
  std::array<int32_t, 3> cornersOf(int32_t T) const;
  bool isOutlineSide(int32_t P, int32_t Q) const;
  bool isSound(int32_t A, int32_t B, int32_t C) const;
  void buildNeighbours();
  std::vector<TOuterSide> detach(const std::vector<int32_t>& Region) const;
  void attach(const std::vector<int32_t>& Region, const std::vector<TOuterSide>& Outer);
  int32_t appendTriangle(const TIJK& T);
  // The triangles around V counter-clockwise, starting from one of them; Closed tells whether they go round.
  std::vector<int32_t> starOf(int32_t V, bool& Closed) const;
  // Flips the side of T opposite corner K into the other diagonal of its quadrangle when both new triangles
  // are sound; IsForced skips the Delaunay rule. True when flipped.
  bool flip(int32_t T, int32_t K, bool IsForced);
  // The Delaunay rule for the side B–C of the triangle (A, B, C) whose apex across is D: true to flip it into
  // A–D where a triangle at B–C is not sound, or D lies inside the circle of (A, B, C), or on it with A–D the tie
  // rule's diagonal. The same four corners get the same answer from either triangle and either diagonal.
  bool circleWantsFlip(int32_t A, int32_t B, int32_t C, int32_t D) const;
  void pushSides(int32_t T);
  void runQueue();

  AMeshCoords& FNodes;
  AIJK& FTriangles;
  int32_t FOutlineCount;
  std::vector<std::array<int32_t, 3>> FNeighbours;  // across the side opposite each corner, -1 for none
  std::vector<bool> FDead;
  std::vector<int32_t> FNodeTriangle;  // a live triangle at each node, -1 for none
  std::vector<bool> FRemoved;
  std::vector<std::array<int32_t, 3>> FQueue;  // sides to check: triangle and the side's two nodes
  int64_t FFlipBudget = 0;
  TLPoint FTieAxis{1, 0};  // the X axis of the tie rule's frame
  std::vector<int32_t>* FChangeLog = nullptr;
  void logChange(int32_t T) {
    if (FChangeLog) FChangeLog->push_back(T);
  }
};

}  // namespace common
