#include "RuvoltCore.Results.PointIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace core {

using common::TGridBox;
using common::TGridIndex;

namespace {

double planDistance(double X1, double Y1, double X2, double Y2) {
  return std::sqrt((X2 - X1) * (X2 - X1) + (Y2 - Y1) * (Y2 - Y1));
}

// The box outside which the triangle never contains a point. The containment test accepts a point whose
// cross product with an edge is within 1e-12 of zero (up to 1e-12 / edge length off the edge, more near a
// sharp corner) and rounds at site coordinates; a triangle where that bound is not finite goes everywhere.
TGridBox boxOf(const common::TPoint2D& P1, const common::TPoint2D& P2, const common::TPoint2D& P3) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double l1 = planDistance(P1.X, P1.Y, P2.X, P2.Y), l2 = planDistance(P2.X, P2.Y, P3.X, P3.Y),
               l3 = planDistance(P3.X, P3.Y, P1.X, P1.Y);
  const double lMin = std::min({l1, l2, l3}), lMax = std::max({l1, l2, l3});
  const double area = std::fabs((P2.X - P1.X) * (P3.Y - P1.Y) - (P3.X - P1.X) * (P2.Y - P1.Y)) / 2;
  const double size = std::max({std::fabs(P1.X), std::fabs(P1.Y), std::fabs(P2.X), std::fabs(P2.Y),
                                std::fabs(P3.X), std::fabs(P3.Y)});
  const double margin = 2e-12 / lMin * (lMax * lMax / area) + 1e-9 * (1 + size) + 1e-9 * lMax;
  if (!std::isfinite(margin)) return {nan, nan, nan, nan};
  return TGridBox{std::min({P1.X, P2.X, P3.X}), std::min({P1.Y, P2.Y, P3.Y}), std::max({P1.X, P2.X, P3.X}),
                  std::max({P1.Y, P2.Y, P3.Y})}
      .Widened(margin);
}

}  // namespace

TResultsPointIndex::TResultsPointIndex(IResults& Results) {
  std::vector<TGridIndex::TPoint> nodePoints, pilePoints;
  std::vector<TGridBox> elemBoxes;
  for (int32_t a = 0; a < Results.GetAreaCount(); ++a) {
    auto area = Results.GetArea(a);
    if (!area) continue;
    if (auto mesh = area->GetMesh()) {
      auto points = std::make_shared<std::vector<common::TPoint2D>>();
      points->reserve(size_t(mesh->GetPointCount()));
      for (int32_t n = 0; n < mesh->GetPointCount(); ++n) {
        const common::TLPoint p = mesh->GetPoint(n);
        points->push_back({p.X, p.Y});
        FNodes.push_back({a, n, p.X, p.Y});
        nodePoints.push_back({p.X, p.Y});
      }
      for (int32_t e = 0; e < mesh->GetElemCount(); ++e) {
        const TMeshElem elem = mesh->GetElem(e);
        auto triangle = common::TTriangle::Make(points, elem.Point1Index, elem.Point2Index, elem.Point3Index);
        FElems.push_back({a, e, triangle});
        elemBoxes.push_back(boxOf(triangle.GetPoint1(), triangle.GetPoint2(), triangle.GetPoint3()));
      }
    }
    if (auto piles = area->GetPiles()) {
      for (int32_t p = 0; p < piles->GetCount(); ++p) {
        auto pile = piles->GetItem(p);
        auto source = pile ? pile->GetPile() : nullptr;
        auto position = source ? source->GetPosition() : nullptr;
        if (!position) continue;
        FPiles.push_back({a, p, position->GetX(), position->GetY()});
        pilePoints.push_back({position->GetX(), position->GetY()});
      }
    }
  }
  FNodeGrid.Build(nodePoints);
  FElemGrid.Build(elemBoxes);
  FPileGrid.Build(pilePoints);
}

bool TResultsPointIndex::FindNearest(TGridIndex& Grid, const std::vector<TItem>& Items, std::vector<int32_t>& Ids,
                                     double X, double Y, int32_t& AreaIndex, int32_t& Index) {
  if (Items.empty() || !std::isfinite(X) || !std::isfinite(Y)) return false;
  const TGridBox& bounds = Grid.Bounds();
  // Beyond this radius the box holds every laid-out item, so the candidates are everything.
  const double whole = std::max({std::fabs(X - bounds.XMin), std::fabs(X - bounds.XMax), std::fabs(Y - bounds.YMin),
                                 std::fabs(Y - bounds.YMax)});
  const double nan = std::numeric_limits<double>::quiet_NaN();
  double radius = Grid.CellAt(X, Y);
  if (!(radius > 0) || !std::isfinite(radius)) radius = 1;
  for (;;) {
    const bool isWhole = !(radius < whole) || !(bounds.XMin <= bounds.XMax);
    Ids.clear();
    // A NaN box answers everything.
    Grid.Query(isWhole ? TGridBox{nan, nan, nan, nan} : TGridBox{X - radius, Y - radius, X + radius, Y + radius}, Ids);
    double best = INFINITY;
    int32_t bestId = -1;
    for (int32_t id : Ids) {
      const TItem& item = Items[size_t(id)];
      const double distance = planDistance(X, Y, item.X, item.Y);
      if (distance < best) {
        best = distance;
        bestId = id;
      }
    }
    // Every item as near as the best lies inside the box, with room for the rounding of the box's bounds and of
    // the distances, so ties are all seen.
    const double slack = 1e-12 * (1 + std::fabs(X) + std::fabs(Y) + radius);
    if (isWhole || (bestId >= 0 && best < radius - slack)) {
      if (bestId < 0) return false;
      AreaIndex = Items[size_t(bestId)].Area;
      Index = Items[size_t(bestId)].Index;
      return true;
    }
    radius *= 2;
  }
}

bool TResultsPointIndex::FindNode(double X, double Y, int32_t& AreaIndex, int32_t& NodeIndex) {
  return FindNearest(FNodeGrid, FNodes, FIds, X, Y, AreaIndex, NodeIndex);
}

bool TResultsPointIndex::FindPile(double X, double Y, int32_t& AreaIndex, int32_t& PileIndex) {
  return FindNearest(FPileGrid, FPiles, FIds, X, Y, AreaIndex, PileIndex);
}

bool TResultsPointIndex::FindElem(double X, double Y, int32_t& AreaIndex, int32_t& ElemIndex) {
  if (FElems.empty() || std::isnan(X) || std::isnan(Y)) return false;
  FIds.clear();
  FElemGrid.Query(TGridBox::OfPoint(X, Y), FIds);
  for (int32_t id : FIds) {
    const TElem& elem = FElems[size_t(id)];
    if (elem.Triangle.Contains(X, Y, true)) {
      AreaIndex = elem.Area;
      ElemIndex = elem.Index;
      return true;
    }
  }
  return false;
}

}  // namespace core
