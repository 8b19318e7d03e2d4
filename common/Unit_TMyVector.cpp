/*
 * Keeps a directed side's components, length and direction in step with its two end points.
 * Changes to a coordinate write the point and then run Update, which derives the cached values.
 * The turning and resizing methods read those values, move only the end point and refresh again.
 * Directions are cached in radians, while SetAngle and Rot take degrees.
 */
#include "Unit_TMyVector.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace common {

TMyContourPoint MakeContourPoint(double X, double Y) { return TMyContourPoint{X, Y, -1}; }

TMyContourPoint MakeContourPoint(double X, double Y, int32_t N) { return TMyContourPoint{X, Y, N}; }

TMyVector::TMyVector() : FStartPoint{0, 0, -1}, FEndPoint{0, 0, -1} { Update(); }

TMyVector::TMyVector(const TMyContourPoint& Point1, const TMyContourPoint& Point2)
    : FStartPoint(Point1), FEndPoint(Point2) {
  Update();
}

void TMyVector::SetStartPoint(const TMyContourPoint& Value) {
  FStartPoint = Value;
  Update();
}

void TMyVector::SetEndPoint(const TMyContourPoint& Value) {
  FEndPoint = Value;
  Update();
}

void TMyVector::SetStartPointX(double Value) {
  FStartPoint.X = Value;
  Update();
}

void TMyVector::SetStartPointY(double Value) {
  FStartPoint.Y = Value;
  Update();
}

// Needs no Update, since the node number has no part in the cached geometry.
void TMyVector::SetStartPointN(int32_t Value) { FStartPoint.N = Value; }

void TMyVector::SetEndPointX(double Value) {
  FEndPoint.X = Value;
  Update();
}

void TMyVector::SetEndPointY(double Value) {
  FEndPoint.Y = Value;
  Update();
}

void TMyVector::SetEndPointN(int32_t Value) { FEndPoint.N = Value; }

void TMyVector::Update() {
  FX = FEndPoint.X - FStartPoint.X;
  FY = FEndPoint.Y - FStartPoint.Y;
  FLength = std::sqrt(FX * FX + FY * FY);
  if (FLength == 0) {
    FAngle = 0;
    return;
  }
  // Rounding may not push the cosine outside [-1, 1]; arccos of such a value would be NaN.
  const double c = std::clamp(FX / FLength, -1.0, 1.0);
  // The arccosine covers only [0, pi], so a side that does not point up takes the mirrored angle:
  // (0, -2) gives 2*pi - pi/2 = 3*pi/2, and +X gives 2*pi rather than 0.
  FAngle = FY > 0 ? std::acos(c) : 2 * std::numbers::pi - std::acos(c);
}

double TMyVector::GetAngle(const TMyVector& V) const {
  // From 3*pi/2 to pi/2 the difference is -pi, which wraps to pi.
  double result = V.FAngle - FAngle;
  if (result < 0) result += 2 * std::numbers::pi;
  if (result > 2 * std::numbers::pi) result -= 2 * std::numbers::pi;
  return result;
}

void TMyVector::Reverse() {
  std::swap(FStartPoint, FEndPoint);
  Update();
}

void TMyVector::Normalize() {
  if (FLength == 0) return;
  FEndPoint.X = FStartPoint.X + FX / FLength;
  FEndPoint.Y = FStartPoint.Y + FY / FLength;
  Update();
}

void TMyVector::SetAngle(double NewAngle) {
  const double a = NewAngle * std::numbers::pi / 180;
  FEndPoint.X = FStartPoint.X + FLength * std::cos(a);
  FEndPoint.Y = FStartPoint.Y + FLength * std::sin(a);
  Update();
}

void TMyVector::Rot(double RotAngle) { SetAngle(FAngle * 180 / std::numbers::pi + RotAngle); }

void TMyVector::NewLength(double Length) {
  Update();
  // A zero vector has angle 0, so it grows along +X here, whereas Normalize leaves it alone.
  FEndPoint.X = FStartPoint.X + Length * std::cos(FAngle);
  FEndPoint.Y = FStartPoint.Y + Length * std::sin(FAngle);
  Update();
}

void TMyVector::Assign(const TMyVector& V) {
  FStartPoint = V.FStartPoint;
  FEndPoint = V.FEndPoint;
  Update();
}

}  // namespace common
