// A directed side between two points of a contour, with its components, length and direction kept current.
#pragma once

#include <cstdint>

namespace common {

// A point of a contour; N is its node number, -1 for none.
struct TMyContourPoint {
  double X, Y;
  int32_t N;
};

TMyContourPoint MakeContourPoint(double X, double Y);
TMyContourPoint MakeContourPoint(double X, double Y, int32_t N);

class TMyVector {
 public:
  // Both ends at (0, 0) without node numbers.
  TMyVector();
  TMyVector(const TMyContourPoint& Point1, const TMyContourPoint& Point2);

  const TMyContourPoint& StartPoint() const { return FStartPoint; }
  const TMyContourPoint& EndPoint() const { return FEndPoint; }
  void SetStartPoint(const TMyContourPoint& Value);
  void SetEndPoint(const TMyContourPoint& Value);
  void SetStartPointX(double Value);
  void SetStartPointY(double Value);
  void SetStartPointN(int32_t Value);
  void SetEndPointX(double Value);
  void SetEndPointY(double Value);
  void SetEndPointN(int32_t Value);

  // EndPoint - StartPoint.
  double X() const { return FX; }
  double Y() const { return FY; }
  double Length() const { return FLength; }
  // Direction in radians: 0 for a zero vector, otherwise in (0, 2*pi]; along +X it is 2*pi.
  double Angle() const { return FAngle; }

  // The angle from this vector counter-clockwise to V, in [0, 2*pi].
  double GetAngle(const TMyVector& V) const;
  void Reverse();
  // Keeps the direction and makes the length 1 (a zero vector stays as it is).
  void Normalize();
  // Turns the vector about its start to the direction NewAngle, in degrees, keeping its length.
  void SetAngle(double NewAngle);
  // Turns the vector by RotAngle degrees counter-clockwise about its start.
  void Rot(double RotAngle);
  // Moves the end along the current direction to the distance Length from the start (negative turns it round).
  void NewLength(double Length);
  void Assign(const TMyVector& V);

 private:
  void Update();

  TMyContourPoint FStartPoint, FEndPoint;
  double FX = 0, FY = 0, FLength = 0, FAngle = 0;
};

}  // namespace common
