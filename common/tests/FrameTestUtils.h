// Frames to draw one shape in: at the origin and at the site (x ≈ 5e5, y ≈ 6e6 m), turned by odd angles and by
// 45°, in km, m and mm. A routine must answer alike for the same shape in each.
#pragma once

#include <cmath>
#include <numbers>
#include <vector>

#include "Common.Math.Geometry.h"

namespace common::test {

struct TTestFrame {
  double OriginX, OriginY;  // m
  double Angle;             // rad
  double Unit;              // drawing units per metre: 1e-3 km, 1 m, 1e3 mm

  // A point of the shape (m, in its own axes) as drawn in the frame.
  TPoint2D Map(double X, double Y) const {
    const double c = std::cos(Angle), s = std::sin(Angle);
    return TPoint2D::Make((OriginX + c * X - s * Y) * Unit, (OriginY + s * X + c * Y) * Unit);
  }
};

inline std::vector<TTestFrame> testFrames() {
  std::vector<TTestFrame> frames;
  for (const double unit : {1e-3, 1.0, 1e3})
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, std::pair{512345.678, 6123456.789}})
      for (const double angle : {0.0, 0.3217, std::numbers::pi / 4, 2.2, 4.1})
        frames.push_back({x, y, angle, unit});
  return frames;
}

}  // namespace common::test
