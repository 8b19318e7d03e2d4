#include "Common.Math.Triangulation.h"

#include <memory>

namespace common {

TTriangulator::TTriangulator(const TPoint2DArrayRef& Points) : FPoints(Points) {}

void TTriangulator::SetPoints(const TPoint2DArrayRef& Value) {
  FPoints = Value;
  FIsCalculated = false;
}

void TTriangulator::SetPoints(const std::vector<TPoint2D>& Value) {
  SetPoints(std::make_shared<std::vector<TPoint2D>>(Value));
}

const std::vector<TTriangle>& TTriangulator::GetTriangles() {
  if (!FIsCalculated) {
    Calc();
    FIsCalculated = true;
  }
  return FTriangles;
}

const std::vector<TPoint2D>& TTriangulator::PointList() const {
  static const std::vector<TPoint2D> empty;
  return FPoints ? *FPoints : empty;
}

void TTriangulatorWithSpecialVertices::SetSpecialVertices(const std::vector<TPoint2D>& Value) {
  FSpecialVertices = Value;
  FIsCalculated = false;
}

}  // namespace common
