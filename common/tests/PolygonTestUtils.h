// Small builders and independent measures for the polygon tests.
#pragma once

#include <utility>
#include <vector>

#include "Common.Geometry.Classes.Polygon.h"

namespace common::test {

using TCoords = std::vector<std::pair<double, double>>;

inline IPtr<IKVPolygon> makePolygon(const TCoords& Coords, const IPtr<INotifier>& Notifier = nullptr) {
  IPtr<IKVPolygon> polygon = Make<TKVPolygon>(Notifier);
  for (const auto& [x, y] : Coords) polygon->GetPoints()->AddNew(x, y);
  return polygon;
}

inline IPtr<IKVPolygonList> makePolygons(const std::vector<TCoords>& Polygons) {
  IPtr<IKVPolygonList> list = Make<TKVPolygonList>();
  for (const TCoords& c : Polygons) list->Add(makePolygon(c));
  return list;
}

inline TCoords coordsOf(const IPtr<IKVPolygon>& Polygon) {
  TCoords result;
  for (const IPtr<IKVPoint>& p : Polygon->GetPoints()->ToArray()) result.push_back({p->GetX(), p->GetY()});
  return result;
}

// Twice the signed area by the shoelace formula: positive for a counter-clockwise outline (Y up).
inline double signedArea2(const TCoords& C) {
  double sum = 0;
  for (size_t i = 0; i < C.size(); ++i) {
    const auto& a = C[i];
    const auto& b = C[(i + 1) % C.size()];
    sum += a.first * b.second - b.first * a.second;
  }
  return sum;
}

// Even-odd containment by ray casting, independent of the system's rule; for points off every outline.
inline bool insideByRay(const TCoords& C, double X, double Y) {
  bool inside = false;
  for (size_t i = 0, j = C.size() - 1; i < C.size(); j = i++) {
    const auto& a = C[i];
    const auto& b = C[j];
    if ((a.second > Y) != (b.second > Y) &&
        X < (b.first - a.first) * (Y - a.second) / (b.second - a.second) + a.first)
      inside = !inside;
  }
  return inside;
}

}  // namespace common::test
