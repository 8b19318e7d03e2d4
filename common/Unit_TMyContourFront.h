// The front of the contour mesher as its steps see it: sides by handle in list order, the changes a cut or an
// insertion makes, and the questions a step asks (the smallest angle, a vertex inside an ear, the ear against
// the front's area, the inside test, rays against the front and against the initial boundary).
//
// Two fronts answer alike, bit for bit: the plain one scans the contour's own side list on every question;
// the indexed one keeps the angles ordered and the sides and vertices in grids, so that a step costs about
// the same however long the front is.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Unit_TMyVector.h"
#include "Unit_TMyVectorList.h"

namespace common {

class TMyContourFront {
 public:
  virtual ~TMyContourFront() = default;

  virtual int32_t Count() const = 0;
  // Handles: First is the list's first side, Next the side after (the first after the last).
  virtual int32_t First() const = 0;
  virtual int32_t Next(int32_t Side) const = 0;
  virtual const TMyVector& Side(int32_t Side) const = 0;

  virtual void SetEndPoint(int32_t Side, const TMyContourPoint& Point) = 0;
  virtual void SetStartPoint(int32_t Side, const TMyContourPoint& Point) = 0;
  virtual void Delete(int32_t Side) = 0;

  // The vertex with the smallest interior angle above Min (the first in list order on ties): the side before
  // it and the angle; -1 when there is none.
  virtual void FindMinAngle(double Min, int32_t& Side, double& Angle) = 0;
  // The first corner in the front's order (the order the contour listed its sides in) after the one after side
  // After (-1: from the front's first side) whose angle lies above Min and at most Upper: the side before it, -1
  // when there is none.
  virtual int32_t FirstAngleIn(double Min, double Upper, int32_t After) = 0;
  // An end point of a front side lies in the triangle (V1.StartPoint, V1.EndPoint, V2.EndPoint).
  virtual bool HasPointInTriangle(const TMyVector& V1, const TMyVector& V2) = 0;
  // The ear (V1.StartPoint, V1.EndPoint, V2.EndPoint) is more than 0.7 of the front's area.
  virtual bool IsEarTooLarge(const TMyVector& V1, const TMyVector& V2) = 0;
  virtual bool IsInsideContour(double X, double Y) = 0;
  // CastRay against the front (only the distance is asked for) and against the initial boundary.
  virtual bool CastRayOnFront(TMyVector& Ray, double& Dist) = 0;
  virtual bool CastRayOnBoundary(TMyVector& Ray, double& Dist, double& Size) = 0;

  // Puts the front's sides into List in list order (the plain front works on that list already).
  virtual void WriteBack(TMyVectorList& List) const = 0;
};

// The plain front works on Front itself; the indexed one copies it. Boundary is the initial boundary; both
// lists must outlive the front.
std::unique_ptr<TMyContourFront> MakePlainContourFront(TMyVectorList& Front, const TMyVectorList& Boundary);
std::unique_ptr<TMyContourFront> MakeIndexedContourFront(const TMyVectorList& Front, const TMyVectorList& Boundary);

// The predicates that both fronts and the mesher share.
// Points on an edge count as inside; the corners themselves do not.
bool ContourPointInTriangle(const TMyContourPoint& P, const TMyContourPoint& A, const TMyContourPoint& B,
                            const TMyContourPoint& C, double& Dist);
// The interior angle at the vertex between Side and NextSide: from NextSide counter-clockwise to Side reversed.
double ContourVertexAngle(const TMyVector& Side, const TMyVector& NextSide);
// One side's term of the front's signed area.
double ContourAreaTerm(const TMyVector& Side);
// The area of the ear (V1.StartPoint, V1.EndPoint, V2.EndPoint).
double ContourEarArea(const TMyVector& V1, const TMyVector& V2);
// The ear's share of a front of area FrontArea: True above 0.7 (a front of area 0 gives False).
bool IsEarTooLargeFor(double FrontArea, const TMyVector& V1, const TMyVector& V2);
// The desired element size at H on side j of List: it runs linearly along the side between the mean lengths
// of the two sides at each of its ends.
double ContourSideSizeAt(const TMyVectorList& List, int32_t j, double HX, double HY);
// The end of the inside test's ray from (X, Y): length 1, one degree above +X.
TMyContourPoint ContourInsideRayEnd(double X, double Y);

}  // namespace common
