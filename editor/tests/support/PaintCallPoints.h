// The points a recorded painter call was given (a point list or a polygon), as text for the tests.
#pragma once

#include <fmt/format.h>

#include <string>

#include "Common.Geometry.Polygon.h"
#include "Common.Geometry.h"
#include "RecordingPainter.h"

namespace editor {

// "{(x, y) (x, y) ...}" of the first point list or polygon among the call's objects; "" when there is none.
inline std::string PointsText(const TPaintCall& Call) {
  for (const auto& object : Call.Objects) {
    common::IPtr<common::IKVPointList> points = common::Supports<common::IKVPointList>(object);
    if (!points)
      if (const auto polygon = common::Supports<common::IKVPolygon>(object)) points = polygon->GetPoints();
    if (!points) continue;
    std::string s = "{";
    for (int32_t i = 0; i < points->GetCount(); ++i)
      s += fmt::format("{}({}, {})", i ? " " : "", points->GetItem(i)->GetX(), points->GetItem(i)->GetY());
    return s + "}";
  }
  return "";
}

// The call as text followed by its points, when it has any.
inline std::string CallWithPoints(const TPaintCall& Call) {
  const std::string points = PointsText(Call);
  return points.empty() ? Call.AsText() : Call.AsText() + " " + points;
}

inline std::string CallsWithPoints(const TRecordingPainter& Painter) {
  std::string s;
  for (const auto& call : Painter.Calls) s += CallWithPoints(call) + "\n";
  return s;
}

}  // namespace editor
