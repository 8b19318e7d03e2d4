#include "RuvoltCore.Solver.Snap.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

#include "Common.Geometry.Classes.Polygon.h"
#include "Common.Geometry.Predicates.h"
#include "RuvoltCore.SourceData.LoadCollection.h"
#include "RuvoltCore.SourceData.Loads.h"

namespace core {

using common::IKVPolygon;
using common::Make;
using common::TGridBox;
using common::TLPoint;

namespace {

bool isFinitePoint(const TLPoint& P) { return std::isfinite(P.X) && std::isfinite(P.Y); }

bool isSame(const TLPoint& A, const TLPoint& B) { return A.X == B.X && A.Y == B.Y; }

// The loads of a snap: its own copies of the placed loads, the model's plate loads.
class TSnappedLoads : public common::TInterfacedObject, public virtual ILoadCollection {
 public:
  TSnappedLoads(IPtr<IPointLoadList> APoints, IPtr<ILinearLoadList> ALines, IPtr<IAreaLoadList> AAreas,
                IPtr<IPlateLoadList> APlates)
      : FPoints(std::move(APoints)), FLines(std::move(ALines)), FAreas(std::move(AAreas)), FPlates(std::move(APlates)) {}
  RV_INTERFACES(common::TInterfacedObject, ILoadCollection)

  IPtr<IPointLoadList> GetPointLoads() override { return FPoints; }
  IPtr<ILinearLoadList> GetLinearLoads() override { return FLines; }
  IPtr<IAreaLoadList> GetAreaLoads() override { return FAreas; }
  IPtr<IPlateLoadList> GetPlateLoads() override { return FPlates; }

 private:
  IPtr<IPointLoadList> FPoints;
  IPtr<ILinearLoadList> FLines;
  IPtr<IAreaLoadList> FAreas;
  IPtr<IPlateLoadList> FPlates;
};

}  // namespace

TModelSnap::TModelSnap(const IPtr<IModel>& Model, double Eps) : FEps(Eps > 0 && std::isfinite(Eps) ? Eps : 0) {
  const IPtr<IPlateList> plates = Model->GetPlates();
  std::vector<TGridBox> vertexBoxes, sideBoxes;
  for (int32_t i = 0; i < plates->GetCount(); ++i) {
    FRings.emplace_back();
    const IPtr<IPlate> plate = plates->GetItem(i);
    if (!plate) continue;
    const std::vector<IPtr<IKVPolygon>> polygons = plate->GetPolygons()->ToArray();
    for (size_t g = 0; g < polygons.size(); ++g) {
      FRings.back().push_back(common::RingOf(polygons[g]));
      const std::vector<TLPoint>& ring = FRings.back().back();
      const size_t n = ring.size();
      for (size_t k = 0; k < n; ++k) {
        const TLPoint &a = ring[k], &b = ring[(k + 1) % n];
        FVertices.push_back({i, int32_t(g), int32_t(k)});
        // A vertex or side that is not finite is entered at the origin: its distance is never within the snap.
        vertexBoxes.push_back(isFinitePoint(a) ? TGridBox::OfPoint(a.X, a.Y) : TGridBox::OfPoint(0, 0));
        sideBoxes.push_back(isFinitePoint(a) && isFinitePoint(b) ? TGridBox::OfSegment(a.X, a.Y, b.X, b.Y)
                                                                 : TGridBox::OfPoint(0, 0));
      }
    }
  }
  FVertexGrid.Build(vertexBoxes);
  FSideGrid.Build(sideBoxes);
  SnapLoads(Model);
}

int32_t TModelSnap::PolygonCount(int32_t Plate) const {
  return Plate >= 0 && size_t(Plate) < FRings.size() ? int32_t(FRings[size_t(Plate)].size()) : 0;
}

TSnapPlace TModelSnap::Place(const TLPoint& P) const { return PlaceWithin(P, FEps); }

TSnapPlace TModelSnap::PlaceWithin(const TLPoint& P, double Reach) const {
  TSnapPlace vertex, side;
  vertex.Point = side.Point = P;
  if (!(Reach > 0) || !isFinitePoint(P) || FVertices.empty()) return vertex;
  const TGridBox box = TGridBox::OfPoint(P.X, P.Y).Widened(Reach);
  // Of equally near candidates the first in model order (the grids answer in no order, some more than once).
  int32_t vertexId = -1, sideId = -1;
  const auto isBetter = [](const TSnapPlace& Best, int32_t BestId, double Distance, int32_t Id) {
    return Best.Kind == TSnapKind::None || Distance < Best.Distance || (Distance == Best.Distance && Id < BestId);
  };
  // The nearest vertex within the snap.
  FVertexGrid.ForEachCandidate(box, [&](int32_t Id) {
    const TVertexRef& v = FVertices[size_t(Id)];
    const TLPoint& q = FRings[size_t(v.Plate)][size_t(v.Polygon)][size_t(v.Index)];
    const double distance = std::hypot(q.X - P.X, q.Y - P.Y);
    if (!(distance <= Reach) || !isBetter(vertex, vertexId, distance, Id)) return;
    vertex = {q, TSnapKind::Vertex, v.Plate, v.Polygon, v.Index, distance};
    vertexId = Id;
  });
  // The nearest side within the snap.
  FSideGrid.ForEachCandidate(box, [&](int32_t Id) {
    const TVertexRef& v = FVertices[size_t(Id)];
    const std::vector<TLPoint>& ring = FRings[size_t(v.Plate)][size_t(v.Polygon)];
    const TLPoint &a = ring[size_t(v.Index)], &b = ring[(size_t(v.Index) + 1) % ring.size()];
    // A point on the side by the predicates (within rounding) stays where it is, as the overlay takes it;
    // another goes to its foot. A side without length is its vertex.
    TLPoint foot = P;
    double distance = 0;
    if (!common::IsPointOnSegment(P, a, b)) {
      if (a.X == b.X && a.Y == b.Y) return;
      foot = common::NearestPointOnSegment(P, a, b);
      distance = common::SegmentDistance(P, a, b);
    }
    if (!(distance <= Reach)) return;
    // A foot within the snap of the side's end is that end, as a point within the snap of it is: the point takes
    // the vertex and leaves no side shorter than the snap beside it (the nearer end of a side shorter than that).
    const size_t n = ring.size(), ia = size_t(v.Index), ib = (ia + 1) % n;
    const double toA = std::hypot(foot.X - a.X, foot.Y - a.Y), toB = std::hypot(foot.X - b.X, foot.Y - b.Y);
    if (toA <= FEps || toB <= FEps) {
      const size_t end = toB < toA ? ib : ia;
      const TLPoint& q = ring[end];
      const double toEnd = std::hypot(q.X - P.X, q.Y - P.Y);
      const int32_t endId = Id - v.Index + int32_t(end);
      if (isBetter(vertex, vertexId, toEnd, endId)) {
        vertex = {q, TSnapKind::Vertex, v.Plate, v.Polygon, int32_t(end), toEnd};
        vertexId = endId;
      }
      return;
    }
    if (!isBetter(side, sideId, distance, Id)) return;
    side = {foot, TSnapKind::Side, v.Plate, v.Polygon, v.Index, distance};
    sideId = Id;
  });
  // A vertex goes before the sides of its own plate (a point on a side next to the corner goes to the corner);
  // a side of another plate nearer than it keeps the point on that plate (two plates closer than the snap).
  if (vertex.Kind == TSnapKind::None) return side;
  if (side.Kind != TSnapKind::None && side.Plate != vertex.Plate && side.Distance < vertex.Distance) return side;
  return vertex;
}

TSnapPlace TModelSnap::Snap(const TLPoint& P, bool IsNode) {
  const TSnapPlace place = Place(P);
  return GainSidePoint(place, IsNode);
}

TSnapPlace TModelSnap::SnapWithin(const TLPoint& P, double Reach) { return GainSidePoint(PlaceWithin(P, Reach), false); }

TSnapPlace TModelSnap::GainSidePoint(const TSnapPlace& place, bool IsNode) {
  // A point that was on the side already needs no vertex there: the overlay finds it on the side.
  if (place.Kind != TSnapKind::Side || (!(place.Distance > 0) && !IsNode)) return place;
  const std::vector<TLPoint>& ring = FRings[size_t(place.Plate)][size_t(place.Polygon)];
  const TLPoint &a = ring[size_t(place.Index)], &b = ring[(size_t(place.Index) + 1) % ring.size()];
  if (isSame(place.Point, a) || isSame(place.Point, b)) return place;
  const double dx = b.X - a.X, dy = b.Y - a.Y;
  const double t = ((place.Point.X - a.X) * dx + (place.Point.Y - a.Y) * dy) / (dx * dx + dy * dy);
  const bool isKnown = std::any_of(FSidePoints.begin(), FSidePoints.end(), [&](const TSidePoint& s) {
    return s.Plate == place.Plate && s.Polygon == place.Polygon && s.Index == place.Index && isSame(s.Point, place.Point);
  });
  if (!isKnown) FSidePoints.push_back({place.Plate, place.Polygon, place.Index, t, place.Point});
  return place;
}

std::vector<TSidePoint> TModelSnap::SidePoints() const {
  std::vector<TSidePoint> result = FSidePoints;
  std::sort(result.begin(), result.end(), [](const TSidePoint& A, const TSidePoint& B) {
    return std::tie(A.Plate, A.Polygon, A.Index, A.T) < std::tie(B.Plate, B.Polygon, B.Index, B.T);
  });
  return result;
}

std::vector<TLPoint> TModelSnap::PlateRing(int32_t Plate, int32_t Polygon) const {
  if (Polygon < 0 || Polygon >= PolygonCount(Plate)) return {};
  const std::vector<TLPoint>& ring = FRings[size_t(Plate)][size_t(Polygon)];
  std::vector<TSidePoint> gained;
  for (const TSidePoint& s : SidePoints())
    if (s.Plate == Plate && s.Polygon == Polygon) gained.push_back(s);
  if (gained.empty()) return ring;
  std::vector<TLPoint> result;
  result.reserve(ring.size() + gained.size());
  size_t next = 0;
  for (size_t k = 0; k < ring.size(); ++k) {
    result.push_back(ring[k]);
    for (; next < gained.size() && gained[next].Index == int32_t(k); ++next)
      if (!isSame(gained[next].Point, result.back())) result.push_back(gained[next].Point);
  }
  return result;
}

void TModelSnap::SnapLoads(const IPtr<IModel>& Model) {
  const IPtr<ILoadCollection> loads = Model->GetLoads();
  const auto pointOf = [](const IPtr<common::IKVPoint>& Point) { return TLPoint::Make(Point->GetX(), Point->GetY()); };
  const auto placed = [this, &pointOf](const IPtr<common::IKVPoint>& Point) { return Snap(pointOf(Point)).Point; };
  // A point load is no vertex of the overlay (it goes to the elements around it): it moves, the side gains
  // nothing.
  const IPtr<IPointLoadList> points = Make<TPointLoadList>(nullptr);
  for (const IPtr<IPointLoad>& load : loads->GetPointLoads()->ToArray()) {
    if (!load || !load->GetPoint()) continue;
    const TLPoint p = Place(TLPoint::Make(load->GetPoint()->GetX(), load->GetPoint()->GetY())).Point;
    points->AddNew(p.X, p.Y, load->GetForceZ(), load->GetMomentX(), load->GetMomentY());
  }
  const IPtr<ILinearLoadList> lines = Make<TLinearLoadList>(nullptr);
  for (const IPtr<ILinearLoad>& load : loads->GetLinearLoads()->ToArray()) {
    if (!load) continue;
    const IPtr<IPointLoad> n1 = load->GetLoadNode1(), n2 = load->GetLoadNode2();
    // A wall's end moves without a vertex, as a point load does: a wall drawn on a side leaves the side whole
    // (the overlay splits it only where a wall's line crosses or ends on it), and the snapped one must too.
    const TLPoint a = Place(pointOf(n1->GetPoint())).Point, b = Place(pointOf(n2->GetPoint())).Point;
    lines->AddNew(a.X, a.Y, n1->GetForceZ(), n1->GetMomentX(), n1->GetMomentY(), b.X, b.Y, n2->GetForceZ(),
                  n2->GetMomentX(), n2->GetMomentY());
  }
  const IPtr<IAreaLoadList> areas = Make<TAreaLoadList>(nullptr);
  for (const IPtr<IAreaLoad>& load : loads->GetAreaLoads()->ToArray()) {
    if (!load) continue;
    const IPtr<IKVPolygon> outline = Make<common::TKVPolygon>();
    if (const IPtr<IKVPolygon> source = load->GetPolygon()) {
      // Vertices put on the same place are one vertex.
      TLPoint last = TLPoint::Make(NAN, NAN);
      for (const IPtr<common::IKVPoint>& point : source->GetPoints()->ToArray()) {
        if (!point) continue;
        const TLPoint p = placed(point);
        if (isSame(p, last)) continue;
        outline->GetPoints()->AddNew(p.X, p.Y);
        last = p;
      }
      const int32_t count = outline->GetPoints()->GetCount();
      if (count > 1) {
        const IPtr<common::IKVPoint> first = outline->GetPoints()->GetItem(0);
        if (isSame(last, TLPoint::Make(first->GetX(), first->GetY()))) outline->GetPoints()->Delete(count - 1);
      }
    }
    areas->AddNew(outline, load->GetZ(), load->GetValue());
  }
  FLoads = Make<TSnappedLoads>(points, lines, areas, loads->GetPlateLoads());
}

std::shared_ptr<TModelSnap> TModelSnapHolder::Make(const IPtr<IModel>& Model, double Eps) {
  auto snap = std::make_shared<TModelSnap>(Model, Eps);
  std::lock_guard<std::mutex> lock(FGuard);
  FSnap = snap;
  FModel = Model.get();
  FEps = Eps;
  return snap;
}

std::shared_ptr<TModelSnap> TModelSnapHolder::Get(const IPtr<IModel>& Model, double Eps) {
  {
    std::lock_guard<std::mutex> lock(FGuard);
    if (FSnap && FModel == Model.get() && FEps == Eps) return FSnap;
  }
  return Make(Model, Eps);
}

}  // namespace core
