// Duplicate removal exactly as its steps are written: every surviving point compared with every later one,
// deletions shifting the lists. The reference that the fast removal is compared with (tests and benchmark),
// and builders of Ext geometries over given points and segments.
#pragma once

#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "Core.Classes.Lists.h"
#include "Core.Geometry.Classes.h"

namespace dxf::testing {

inline void DeleteDuplicatesAsWritten(TExtGeometry& Geometry, double PointDistance) {
  const auto points = Geometry.GetPointList();
  const auto lines = Geometry.GetLineList();
  const int32_t n = points->GetCount();
  // 1. Every point stands for itself.
  std::vector<int32_t> map(static_cast<size_t>(n));
  std::iota(map.begin(), map.end(), 0);
  // 2. Each later point not yet merged that is near a surviving point merges into it.
  for (int32_t i = 0; i < n; ++i) {
    if (map[size_t(i)] != i) continue;
    const auto point = points->GetItem(i);
    for (int32_t j = i + 1; j < n; ++j)
      if (map[size_t(j)] == j && point->IsNear(points->GetItem(j), PointDistance)) map[size_t(j)] = i;
  }
  // 3. Merged points go, from the end; every index above a deleted one moves down.
  for (int32_t k = n - 1; k >= 0; --k) {
    if (map[size_t(k)] == k) continue;
    points->Delete(k);
    for (auto& m : map)
      if (m > k) --m;
  }
  // 4. Segments take the new indices.
  for (int32_t s = 0; s < lines->GetCount(); ++s) {
    const auto line = lines->GetItem(s);
    line->SetPoint1Index(map[size_t(line->GetPoint1Index())]);
    line->SetPoint2Index(map[size_t(line->GetPoint2Index())]);
  }
  // 5. Repeated segments, either direction: the earliest stays.
  for (int32_t a = 0; a < lines->GetCount(); ++a)
    for (int32_t b = lines->GetCount() - 1; b > a; --b)
      if (lines->GetItem(a)->IsEqual(lines->GetItem(b))) lines->Delete(b);
  // 6. Zero-length segments.
  for (int32_t k = lines->GetCount() - 1; k >= 0; --k) {
    const auto line = lines->GetItem(k);
    if (line->GetPoint1Index() == line->GetPoint2Index()) lines->Delete(k);
  }
}

struct TXYZ {
  double X, Y, Z;
};

// Ext points of the given coordinates, in order.
inline std::vector<IPtr<IDXFPoint>> MakeExtPoints(const std::vector<TXYZ>& Coordinates) {
  std::vector<IPtr<IDXFPoint>> points;
  points.reserve(Coordinates.size());
  for (const auto& c : Coordinates) points.push_back(common::Make<TExtPoint>("0", nullptr, nullptr, true, c.X, c.Y, c.Z));
  return points;
}

// An Ext geometry over the given point objects (shared) and new segments with the given index pairs; each
// segment's layer name is its position, so that survivors can be told apart.
inline IPtr<TExtGeometry> MakeExtGeometry(const std::vector<IPtr<IDXFPoint>>& Points,
                                          const std::vector<std::pair<int32_t, int32_t>>& Segments) {
  auto geometry = common::Make<TExtGeometry>(nullptr);
  auto pointList = common::Make<TDXFPointList>();
  pointList->AddRange(Points);
  auto lineList = common::Make<TExtLineList>();
  for (size_t s = 0; s < Segments.size(); ++s)
    lineList->Add(common::Make<TExtLine>(std::to_string(s), nullptr, true, Segments[s].first, Segments[s].second));
  geometry->SetPointList(pointList);
  geometry->SetLineList(lineList);
  return geometry;
}

}  // namespace dxf::testing
