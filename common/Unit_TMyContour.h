// Advancing-front ear-clipping mesher of one simple closed contour: the front is a list of directed sides;
// each step takes the vertex with the smallest interior angle and cuts the ear there or, when the angle is
// too wide, puts a new node on its bisector and cuts two triangles. Inner nodes are smoothed at the end.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Common.Stop.h"
#include "Unit_MeshTypes.h"
#include "Unit_TMyVector.h"
#include "Unit_TMyVectorList.h"

namespace common {

class TMyContourFront;

class TMyContour {
 public:
  TMyContour();
  virtual ~TMyContour();
  TMyContour(const TMyContour&) = delete;
  TMyContour& operator=(const TMyContour&) = delete;

  // Appends a point to the front: a closed polygon is its n vertices followed by the first one again.
  void AddOnePoint(const TMyContourPoint& Point);
  void AddOnePoint(double X, double Y, int32_t N);
  void AddMeshCoord(const TMyContourPoint& Point);

  // Full mode: meshes the whole front and smooths it; True when the mesh was completed within
  // TimeLimitSecs. Step mode: one step; True when it did work. Every failure gives False (see FailMessage).
  bool Mesh(bool KeyFullMesh, int32_t TimeLimitSecs);
  bool Mesh(bool KeyFullMesh) { return Mesh(KeyFullMesh, 2147483647); }

  // One smoothing pass over all inner nodes.
  virtual void Optimization();
  // Mean shape measure R/(2r) - 1 of the triangles (0 for equilateral ones).
  double GetQuality() const;

  // Corners whose angles lie within what moving their sides' ends by Snap may change of the smallest are equal
  // choices, and the first of them in the front's order is meshed first, not the smallest as the last digits
  // have it: a plate written to a tenth of a millimetre meshed otherwise. 0 (at creation): equal on the angle
  // grid only.
  void SetTieSnap(double Snap) { FTieSnap = Snap > 0 ? Snap : 0; }
  double TieSnap() const { return FTieSnap; }

  uint32_t ElementCount() const { return FElementCount; }
  // Asked before every step of a full mesh; nil never stops. Not owned.
  void SetStop(const TStopQuery* Value) { FStop = Value; }
  // The last full mesh ended because it was told to stop (its result is then False, with no fail message).
  bool IsStopped() const { return FIsStopped; }
  // Asks the stop given by SetStop, for the work that follows a full mesh; a stop marks the contour stopped (and
  // is not asked again until the next full mesh).
  bool IsStopNow() { return FIsStopped = FIsStopped || (FStop && FStop->IsStopNow()); }
  // Why the last call of Mesh returned False for a failure; empty after a success.
  const std::string& FailMessage() const { return FFailMessage; }

  TMyContourPoint FirstPointInContour;
  TMyVectorList VariableContour;  // the front, in contour order
  TMyVectorList ConstantContour;  // the front as it was before meshing began
  AMeshCoords MeshCoordsXY;       // boundary vertices in contour order, then inner nodes
  AIJK IJK;                       // triangles in order of creation

 protected:
  // One smoothing pass; a node whose entry in Fixed is True stays where it is (missing entries are False).
  void SmoothInnerNodes(const std::vector<bool>& Fixed);
  // True: a full mesh scans the front on every step instead of keeping it indexed (the same mesh, slower; the
  // reference of the tests).
  virtual bool IsPlainSearch() const { return false; }

 private:
  void PrepareContour();
  void CheckSimpleRing() const;
  // The steps of a full mesh until the front is used up (True), told to stop or out of time (False).
  bool MeshSteps(TMyContourFront& Front, int32_t TimeLimitSecs);
  bool MeshStep(TMyContourFront& Front);
  // Of the corners whose angle ties with the smallest (Side, Angle), the first in the front's order not yet
  // refused: Side and Angle become its own. The tie's upper bound is kept for a refusal.
  void SettleAngleTie(TMyContourFront& Front, int32_t& Side, double& Angle);
  // A cut or an insertion at the corner after Side was refused: the next corner of the tie is tried, or, when
  // none is left, the search goes on above the tie.
  void RefuseCorner(TMyContourFront& Front, int32_t Side, double Angle);
  void CutEar(TMyContourFront& Front, int32_t Side);
  void InsertPoint(TMyContourFront& Front, int32_t Side);
  void CutLastTriangle(TMyContourFront& Front);
  int32_t NextIndex(int32_t Index) const;
  TMyVector MakeBisector(const TMyVector& Side1, const TMyVector& Side2) const;
  void AddTriangle(int32_t I, int32_t J, int32_t K);

  double FCutConditionCriterion_Max;
  double FCutConditionCriterion_Min;
  uint32_t FElementCount;
  size_t FMaxElementCount = 0;
  bool FHasFirstPoint = false;
  const TStopQuery* FStop = nullptr;
  bool FIsStopped = false;
  std::string FFailMessage;
  double FTieSnap = 0;
  // The upper bound of the angles of the tie the present step chose from (0: no tie).
  double FTieUpper = 0;
  // The last corner (the side before it) of the tie refused since the last cut or insertion; -1 for none.
  int32_t FTieRefusedUpTo = -1;
};

// A ray cast from Ray's start along Ray against the sides of List: Dist is the distance to the nearest hit
// and Size the desired element size there. Sides that start or end at the ray's start are skipped. When the
// ray meets nothing it is turned by 0.1 degree counter-clockwise (in place) and cast again, for one full turn
// at most; then the result is False with Dist = +infinity and Size = 1.
bool CastRay(TMyVector& Ray, const TMyVectorList& List, double& Dist, double& Size);

// Intersection of the ray P1->P2 with the segment P3-P4. Mode 1 counts the ray's start and the segment's ends
// (where the lines meet a little beyond an end but on the segment by IsPointOnSegment, so that a ray through a
// vertex of a ring meets it however the coordinates are rounded); any other mode counts only inner points of both.
bool RaySegmentIntersection(int32_t Mode, const TMyContourPoint& P1, const TMyContourPoint& P2,
                            const TMyContourPoint& P3, const TMyContourPoint& P4, double& X, double& Y);

}  // namespace common
