/*
 * Answers polygon questions, handing most of them on: the overlay goes to a TPolygonCrossSolver
 * and the contours to a TPolygonContourSolver, both made anew for one call, while containment,
 * distances and vertex merging go to TPolygonRules. Worked out here are the side lines of
 * polygons, the pairwise crossings of lines and the pieces of a line that lie in a polygon. The
 * last two ask PointHelper for each single crossing and do the sorting and merging themselves.
 * Nothing is kept between calls, so the one shared helper needs no set-up or order of calls.
 */
#include "Common.Geometry.Classes.PolygonHelper.h"

#include <algorithm>
#include <cmath>

#include "Common.Geometry.Classes.PolygonContourSolver.h"
#include "Common.Geometry.Classes.PolygonCrossSolver.h"
#include "Common.Geometry.Predicates.h"
#include "Common.Helper.Float.h"

namespace common {

IPtr<IKVLineList> TKVPolygonHelper::GetLinesOfPolygons(const IPtr<IKVPolygonList>& Polygons) {
  IPtr<IKVLineList> result = Make<TKVLineList>();
  if (!Polygons) return result;
  for (int32_t i = 0; i < Polygons->GetCount(); ++i) {
    const std::vector<IPtr<IKVPoint>> points = Polygons->GetItem(i)->GetPoints()->ToArray();
    // The modulo closes the outline by joining the last point to the first. The true makes each
    // line copy its ends, so moving a line later leaves the polygon as it was.
    for (size_t k = 0; k < points.size(); ++k) result->AddNew(points[k], points[(k + 1) % points.size()], true);
  }
  return result;
}

IPtr<IKVPointList> TKVPolygonHelper::GetLineCrosses(const IPtr<IKVLineList>& Lines, bool IsIncludeBounds,
                                                    bool IsInfinite) {
  IPtr<IKVPointList> result = Make<TKVPointList>();
  if (!Lines) return result;
  const std::vector<IPtr<IKVLine>> lines = Lines->ToArray();
  for (size_t i = 0; i < lines.size(); ++i)
    for (size_t j = i + 1; j < lines.size(); ++j) {
      // Each pair is tried once. With IsIncludeBounds true GetCross drops a crossing that falls on
      // an end of either line; with false it is kept.
      IPtr<IKVPoint> cross = PointHelper()->GetCross(lines[i]->GetPoint1(), lines[i]->GetPoint2(),
                                                     lines[j]->GetPoint1(), lines[j]->GetPoint2(), IsIncludeBounds,
                                                     IsInfinite, 0);
      // Several lines through one point give that crossing once per pair, so three such lines
      // would add it three times without this test.
      if (cross && result->IndexOfEqual(cross) == -1) result->Add(cross);
    }
  return result;
}

IPtr<IKVPolygonList> TKVPolygonHelper::CrossPolygons(const IPtr<IKVPolygonList>& SourcePolygons,
                                                     const IPtr<IKVLineList>& AddLines, double Eps) {
  TPolygonCrossSolver solver;
  solver.SetEps(Eps);
  return solver.Solve(SourcePolygons, AddLines);
}

bool TKVPolygonHelper::IsPointInPolygon(const IPtr<IKVPointList>& Points, double X, double Y, double Eps) {
  return TPolygonRules::IsPointInPolygon(Points, X, Y, Eps);
}

bool TKVPolygonHelper::IsPointInPolygon(const IPtr<IKVPointList>& Points, const IPtr<IKVPoint>& Point, double Eps) {
  // A nil point lies in no polygon, and the test keeps it from being dereferenced.
  return Point && TPolygonRules::IsPointInPolygon(Points, Point->GetX(), Point->GetY(), Eps);
}

void TKVPolygonHelper::MakePointsUnique(const IPtr<IKVPolygonList>& Polygons, double Eps) {
  TPolygonRules::MakePointsUnique(Polygons, Eps);
}

void TKVPolygonHelper::DeleteWrongPolygons(const IPtr<IKVPolygonList>& Polygons) {
  TPolygonRules::DeleteWrongPolygons(Polygons);
}

double TKVPolygonHelper::DistanceTo(double X1, double Y1, double X2, double Y2, double X, double Y) {
  return TPolygonRules::DistanceTo(X1, Y1, X2, Y2, X, Y);
}

double TKVPolygonHelper::DistanceTo(const IPtr<IKVPointList>& Points, double X, double Y) {
  return TPolygonRules::DistanceTo(Points, X, Y);
}

IPtr<IKVLine1DList> TKVPolygonHelper::ProjectPolygonOnLine(const IPtr<IKVPolygon>& Polygon,
                                                           const IPtr<IKVLine>& Line) {
  if (!Polygon || !Line) return nullptr;
  IPtr<IKVLine1DList> result = Make<TKVLine1DList>();
  const double x1 = Line->GetX1(), y1 = Line->GetY1(), x2 = Line->GetX2(), y2 = Line->GetY2();
  // A NaN length, from an unset end, fails the comparison below too and takes the same way out as
  // a zero length.
  const double length = std::hypot(x2 - x1, y2 - y1);
  // A line without length answers its whole parameter range whatever the polygon; callers draw nothing along it.
  if (!(length > 0) || IsSamePoint(TLPoint::Make(x1, y1), TLPoint::Make(x2, y2))) {
    result->AddNew(0, 1);
    return result;
  }
  std::vector<double> ends, crossings;
  // An end inside the polygon starts or closes a piece without any crossing there. A line that
  // starts inside and leaves at 0.4 gives the parameters 0 and 0.4.
  if (Polygon->IsContainPoint(x1, y1, 0)) ends.push_back(0);
  if (Polygon->IsContainPoint(x2, y2, 0)) ends.push_back(1);
  const std::vector<IPtr<IKVPoint>> points = Polygon->GetPoints()->ToArray();
  for (size_t k = 0; k < points.size(); ++k) {
    const IPtr<IKVPoint>& a = points[k];
    const IPtr<IKVPoint>& b = points[(k + 1) % points.size()];
    if (IPtr<IKVPoint> c = PointHelper()->GetCross(x1, y1, x2, y2, a->GetX(), a->GetY(), b->GetX(), b->GetY(),
                                                   false, false, 0))
      crossings.push_back(std::hypot(c->GetX() - x1, c->GetY() - y1) / length);
  }
  std::vector<double> parameters = ends;
  parameters.insert(parameters.end(), crossings.begin(), crossings.end());
  parameters = TFloatHelper::Sort(parameters, true);
  bool hasEqual = false;
  for (size_t i = 1; i < parameters.size(); ++i) hasEqual = hasEqual || TFloatHelper::SameValue(parameters[i - 1], parameters[i]);

  if (!hasEqual) {
    // Distinct sorted parameters alternate between entering and leaving, so they are taken in
    // pairs: 0.2, 0.4, 0.6, 0.8 gives 0.2 to 0.4 and 0.6 to 0.8. An odd count cannot be paired and
    // answers nil.
    if (parameters.size() < 2 || parameters.size() % 2 != 0) return nullptr;
    for (size_t i = 0; i + 1 < parameters.size(); i += 2) result->AddNew(parameters[i], parameters[i + 1]);
    return result;
  }
  // A line through a vertex meets both sides there, and an end on the outline is also a crossing: the
  // parameters are merged, and each piece between two of them lies inside when its middle does.
  std::vector<double> cuts{0, 1};
  for (double t : crossings)
    if (t > 0 && t < 1) cuts.push_back(t);
  cuts = TFloatHelper::Sort(cuts, true);
  std::vector<double> merged;
  for (double t : cuts)
    if (merged.empty() || !TFloatHelper::SameValue(merged.back(), t)) merged.push_back(t);
  // Parameters here are never negative, so -1 marks that no piece is open yet.
  double start = -1, end = -1;
  for (size_t i = 0; i + 1 < merged.size(); ++i) {
    const double middle = merged[i] + (merged[i + 1] - merged[i]) / 2;
    if (!Polygon->IsContainPoint(x1 + middle * (x2 - x1), y1 + middle * (y2 - y1), 0)) continue;
    // Neighbouring inside pieces are joined. The exact comparison works because end was copied
    // from the same array: with cuts 0, 0.3, 0.5, 1 and the first piece outside, the answer is the
    // single piece 0.3 to 1.
    if (start >= 0 && end == merged[i]) {
      end = merged[i + 1];
      continue;
    }
    if (start >= 0) result->AddNew(start, end);
    start = merged[i];
    end = merged[i + 1];
  }
  if (start < 0) return nullptr;
  result->AddNew(start, end);
  return result;
}

IPtr<IKVPolygonList> TKVPolygonHelper::GetContours(const IPtr<IKVPolygonList>& Polygons) {
  TPolygonContourSolver solver;
  return solver.Solve(Polygons);
}

const IPtr<IKVPolygonHelper>& PolygonHelper() {
  static const IPtr<IKVPolygonHelper> helper = Make<TKVPolygonHelper>();
  return helper;
}

}  // namespace common
