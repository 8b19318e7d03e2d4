#include "RuvoltCore.CalculatedData.BoreholeData.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

#include "Common.Helper.Float.h"
#include "Common.Math.Helper.Matrix.h"
#include "Common.Math.Types.h"
#include "Unit_CommonExceptions.h"

namespace core {

using namespace common;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

template <class T>
const T& itemAt(const std::vector<T>& Items, int32_t Index) {
  if (Index < 0 || size_t(Index) >= Items.size()) throw EArgumentOutOfRangeException();
  return Items[size_t(Index)];
}

// A valid borehole takes part in the interpolation: a position without NaN and at least one soil layer.
bool isValidBorehole(const IPtr<IBorehole>& Borehole) {
  if (!Borehole) return false;
  auto position = Borehole->GetPosition();
  return !std::isnan(position->GetX()) && !std::isnan(position->GetY()) && !std::isnan(position->GetZ()) &&
         Borehole->GetSoilLayers()->GetCount() > 0;
}

// Twice the signed area of the triangle, relative to its first vertex so that site coordinates lose no digits:
// the determinant of the area coordinates.
double triangleDelta(const TTriangle& Triangle) {
  const TPoint2D p1 = Triangle.GetPoint1();
  const TPoint2D a = Triangle.GetPoint2() - p1, b = Triangle.GetPoint3() - p1;
  const double d[3][3] = {{1, 1, 1}, {0, a.X, b.X}, {0, a.Y, b.Y}};
  return TMatrixHelper::Determinant(d);
}

// The weighted sum of one value of every source.
template <class TValue>
double weightedSum(const std::vector<TBoreholeDataSource>& Sources, TValue Value) {
  double sum = 0;
  for (const auto& source : Sources) sum += source.Weight * Value(source.Borehole);
  return sum;
}

}  // namespace

TSimpleMeshData::TSimpleMeshData(TLPointArrayRef APoints, TLTriangleArrayRef ATriangles)
    : FPoints(APoints ? std::move(APoints) : std::make_shared<const std::vector<TLPoint>>()),
      FTriangles(ATriangles ? std::move(ATriangles) : std::make_shared<const std::vector<TLTriangle>>()) {}

IPtr<ISimpleMeshData> TSimpleMeshData::CreateL(TLPointArrayRef Points, TLTriangleArrayRef Triangles) {
  return Make<TSimpleMeshData>(std::move(Points), std::move(Triangles));
}

IPtr<ISimpleMeshData> TSimpleMeshData::Create(const std::vector<TPoint2D>& Points,
                                              const std::vector<TTriangle>& Triangles) {
  auto points = std::make_shared<std::vector<TLPoint>>();
  points->reserve(Points.size());
  for (const TPoint2D& p : Points) points->push_back(TLPoint::Make(p.X, p.Y));
  auto triangles = std::make_shared<std::vector<TLTriangle>>();
  triangles->reserve(Triangles.size());
  for (const TTriangle& t : Triangles) triangles->push_back(TLTriangle::Make(t.Point1ID, t.Point2ID, t.Point3ID));
  return CreateL(std::move(points), std::move(triangles));
}

TLPoint TSimpleMeshData::GetPoint(int32_t Index) { return itemAt(*FPoints, Index); }

TLTriangle TSimpleMeshData::GetTriangle(int32_t Index) { return itemAt(*FTriangles, Index); }

}  // namespace core

// ---------------------------------------------------------------------------------------------------------
// TCalculatedBoreholeList

namespace core {

using namespace common;

double TCalculatedBoreholeList::GetT(int32_t Index) {
  if (Index < 0 || Index >= GetCount()) throw EArgumentOutOfRangeException();
  return size_t(Index) < FTs.size() ? FTs[size_t(Index)] : NaN;
}

void TCalculatedBoreholeList::SetT(int32_t Index, double Value) {
  if (Index < 0 || Index >= GetCount()) throw EArgumentOutOfRangeException();
  if (FTs.size() < size_t(GetCount())) FTs.resize(size_t(GetCount()), NaN);
  FTs[size_t(Index)] = Value;
}

// ---------------------------------------------------------------------------------------------------------
// TBoreholeData

TBoreholeData::TBoreholeData(const IPtr<INotifier>& ANotifier, const IPtr<IGeology>& AGeology,
                             const IPtr<ISettings>& ASettings)
    : FNotifier(ANotifier), FGeology(AGeology), FSettings(ASettings) {
  if (FNotifier)
    if (auto subscribers = FNotifier->GetSubscribers())
      subscribers->Add(IPtr<ISubscriber>(static_cast<ISubscriber*>(this)));
}

TBoreholeData::~TBoreholeData() {
  if (!FNotifier) return;
  try {
    if (auto subscribers = FNotifier->GetSubscribers())
      subscribers->Remove(IPtr<ISubscriber>(static_cast<ISubscriber*>(this)));
  } catch (...) {
    // A veto of the subscriber list cannot keep a dying object; the list forgets dead subscribers anyway.
  }
}

void TBoreholeData::Notify(const IPtr<IInterface>&, TNotifyType, int32_t, int32_t, int32_t, void*) {
  FIsDataChanged = true;
}

IPtr<IBoreholeList> TBoreholeData::Boreholes() {
  auto geology = FGeology.Lock();
  return geology ? geology->GetBoreholes() : IPtr<IBoreholeList>();
}

int32_t TBoreholeData::BoreholeCount() {
  auto boreholes = Boreholes();
  return boreholes ? boreholes->GetCount() : 0;
}

IPtr<IBorehole> TBoreholeData::GetBorehole(int32_t Index) {
  if (Index < 0 || Index >= BoreholeCount()) throw ECEInvalidValue("TBoreholeData.GetBorehole: Index");
  return Boreholes()->GetItem(Index);
}

void TBoreholeData::PrepareData() {
  if (!FIsDataChanged) return;
  auto boreholes = Boreholes();
  if (!boreholes || boreholes->GetCount() == 0) return;
  auto points = std::make_shared<std::vector<TPoint2D>>();
  std::vector<int32_t> ids;
  for (int32_t i = 0; i < boreholes->GetCount(); ++i) {
    auto borehole = boreholes->GetItem(i);
    if (!isValidBorehole(borehole)) continue;
    auto position = borehole->GetPosition();
    const TPoint2D point = TPoint2D::Make(position->GetX(), position->GetY());
    // Boreholes at one plan position enter the triangulation once, as the first valid one of them: a
    // repeated point would make degenerate triangles.
    if (std::any_of(points->begin(), points->end(), [&](const TPoint2D& p) { return p.IsEqual(point); }))
      continue;
    points->push_back(point);
    ids.push_back(i);
  }
  FPoints = points;
  FTriangles.clear();
  FIDs.clear();
  FConvexHullPointIDs.clear();
  if (points->empty()) return;

  FTriangulator.SetPoints(FPoints);
  std::vector<TTriangle> triangles = FTriangulator.GetTriangles();
  // A triangle without area (collinear boreholes) would hold every point of its line and have no area
  // coordinates there: such points are interpolated along the hull instead.
  std::erase_if(triangles, [](const TTriangle& T) { return isZero(triangleDelta(T)); });
  if (points->size() < 3 && !triangles.empty())
    throw ECEInvalidValue("TBoreholeData.PrepareData: Length(FPoints), Length(FTriangles)");
  FCHC.SetPoints(FPoints);
  std::vector<int32_t> hull = FCHC.GetCHIndices();
  FUnifiedSoilLayerList = boreholes->GetItem(0)->GetSoilLayers()->Clone(IPtr<INotifier>());
  FTriangles = std::move(triangles);
  FIDs = std::move(ids);
  FConvexHullPointIDs = std::move(hull);
  FIsDataChanged = false;
}

int32_t TBoreholeData::TriangleIndexAt(double X, double Y) {
  for (size_t i = 0; i < FTriangles.size(); ++i)
    if (FTriangles[i].Contains(X, Y, true)) return int32_t(i);
  return -1;
}

void TBoreholeData::GetValue(const TTriangle& Triangle, double X, double Y, double& L1, double& L2, double& L3) {
  // Cramer's rule relative to the first vertex, so that site coordinates lose no digits.
  const TPoint2D p1 = Triangle.GetPoint1();
  const TPoint2D a = Triangle.GetPoint2() - p1, b = Triangle.GetPoint3() - p1, p = TPoint2D::Make(X, Y) - p1;
  const double delta = triangleDelta(Triangle);
  if (isZero(delta)) throw ECEInvalidValue("TBoreholeHelper.GetValue: Delta");
  const double d1[3][3] = {{1, 1, 1}, {p.X, a.X, b.X}, {p.Y, a.Y, b.Y}};
  const double d2[3][3] = {{1, 1, 1}, {0, p.X, b.X}, {0, p.Y, b.Y}};
  L1 = TMatrixHelper::Determinant(d1) / delta;
  L2 = TMatrixHelper::Determinant(d2) / delta;
  L3 = 1 - L1 - L2;
}

TEdge TBoreholeData::GetConvexHullEdge(int32_t EdgeIndex) {
  const int32_t n = int32_t(FConvexHullPointIDs.size());
  if (EdgeIndex < 0 || EdgeIndex >= n) throw ECEInvalidValue("TBoreholeHelper.GetConvexHullEdge: EdgeIndex");
  const auto& points = *FPoints;
  return TEdge::Make(points[size_t(FConvexHullPointIDs[size_t(EdgeIndex)])],
                     points[size_t(FConvexHullPointIDs[size_t((EdgeIndex + 1) % n)])]);
}

double TBoreholeData::GetConvexHullEdgeLen(int32_t EdgeIndex) {
  if (EdgeIndex < 0 || EdgeIndex >= int32_t(FConvexHullPointIDs.size()))
    throw ECEInvalidValue("TBoreholeHelper.GetConvexHullEdgeLen: EdgeIndex");
  const TEdge edge = GetConvexHullEdge(EdgeIndex);
  return (edge.GetPoint2() - edge.GetPoint1()).Length();
}

double TBoreholeData::GetDistantToConvexHullEdge(int32_t EdgeIndex, TPoint2D& Proj, double X, double Y) {
  if (EdgeIndex < 0 || EdgeIndex >= int32_t(FConvexHullPointIDs.size()))
    throw ECEInvalidValue("TBoreholeHelper.GetDistantToConvexHullEdge: EdgeIndex");
  const TEdge edge = GetConvexHullEdge(EdgeIndex);
  Proj = edge.NormalPointFrom(TPoint2D::Make(X, Y));
  switch (Proj.ClassifyByLine(&edge)) {
    case pblpBetween:
    case pblpOrigin:
    case pblpDestination:
      return std::hypot(X - Proj.X, Y - Proj.Y);
    default:
      return NaN;
  }
}

double TBoreholeData::GetDistantToConvexHullPoints(double X, double Y) {
  if (FConvexHullPointIDs.empty())
    throw ECEInvalidValue("TBoreholeData.GetDistantToConvexHullPoints: Length(FConvexHullPointIDs)");
  double result = NaN;
  for (int32_t id : FConvexHullPointIDs) {
    const TPoint2D& p = (*FPoints)[size_t(id)];
    const double d = std::hypot(X - p.X, Y - p.Y);
    if (std::isnan(result) || d < result) result = d;
  }
  return result;
}

int32_t TBoreholeData::GetNearestConvexHullEdge(TPoint2D& Proj, double X, double Y) {
  if (FConvexHullPointIDs.size() < 2) return -1;
  int32_t taken = -1;
  double takenDistance = NaN, takenLength = NaN;
  for (int32_t i = 0; i < int32_t(FConvexHullPointIDs.size()); ++i) {
    TPoint2D proj;
    const double d = GetDistantToConvexHullEdge(i, proj, X, Y);
    if (std::isnan(d)) continue;
    const double length = GetConvexHullEdgeLen(i);
    // Equal distances (at the default resolution) go to the shorter edge, then to the first.
    const bool isTaken = taken < 0 || (sameValue(d, takenDistance) ? length < takenLength : d < takenDistance);
    if (!isTaken) continue;
    taken = i;
    takenDistance = d;
    takenLength = length;
    Proj = proj;
  }
  if (taken >= 0 && compareValue(takenDistance, GetDistantToConvexHullPoints(X, Y)) == 1) return -1;
  return taken;
}

int32_t TBoreholeData::GetNearestConvexHullPoint(double X, double Y) {
  int32_t result = -1;
  double best = NaN;
  for (int32_t i = 0; i < int32_t(FConvexHullPointIDs.size()); ++i) {
    const TPoint2D& p = (*FPoints)[size_t(FConvexHullPointIDs[size_t(i)])];
    const double d = std::hypot(X - p.X, Y - p.Y);
    if (result < 0 || d < best) {
      result = i;
      best = d;
    }
  }
  return result;
}

std::vector<TBoreholeDataSource> TBoreholeData::SourcesAt(double X, double Y) {
  auto boreholeAt = [&](int32_t PointIndex) { return GetBorehole(FIDs[size_t(PointIndex)]); };
  const int32_t triangle = TriangleIndexAt(X, Y);
  if (triangle >= 0) {
    const TTriangle& t = FTriangles[size_t(triangle)];
    double w1, w2, w3;
    GetValue(t, X, Y, w1, w2, w3);
    return {{boreholeAt(t.Point1ID), w1}, {boreholeAt(t.Point2ID), w2}, {boreholeAt(t.Point3ID), w3}};
  }
  TPoint2D proj;
  const int32_t edge = GetNearestConvexHullEdge(proj, X, Y);
  if (edge >= 0) {
    const int32_t n = int32_t(FConvexHullPointIDs.size());
    const int32_t i1 = FConvexHullPointIDs[size_t(edge)], i2 = FConvexHullPointIDs[size_t((edge + 1) % n)];
    const TPoint2D p1 = (*FPoints)[size_t(i1)], p2 = (*FPoints)[size_t(i2)];
    const double length = (p2 - p1).Length();
    if (isZero(length)) throw ECEInvalidValue("TBoreholeHelper.FillHsOfBorehole: CHPoint1, CHPoint2");
    const double t = 1 - (proj - p1).Length() / length;
    return {{boreholeAt(i1), t}, {boreholeAt(i2), 1 - t}};
  }
  const int32_t nearest = GetNearestConvexHullPoint(X, Y);
  return {{boreholeAt(FConvexHullPointIDs[size_t(nearest)]), 1.0}};
}

void TBoreholeData::FillHsOfBorehole(const IPtr<IBorehole>& B, double X, double Y) {
  const std::vector<TBoreholeDataSource> sources = SourcesAt(X, Y);
  B->GetPosition()->SetZ(weightedSum(sources, [](const IPtr<IBorehole>& S) { return S->GetPosition()->GetZ(); }));
  auto soilLayers = B->GetSoilLayers();
  for (int32_t i = 0; i < soilLayers->GetCount(); ++i)
    soilLayers->GetItem(i)->SetL(
        weightedSum(sources, [i](const IPtr<IBorehole>& S) { return S->GetSoilLayers()->GetItem(i)->GetL(); }));
  auto waterLayers = B->GetWaterLayers();
  for (int32_t i = 0; i < waterLayers->GetCount(); ++i) {
    auto water = [i](const IPtr<IBorehole>& S) { return S->GetWaterLayers()->GetItem(i); };
    auto layer = waterLayers->GetItem(i);
    layer->SetZ1(weightedSum(sources, [&](const IPtr<IBorehole>& S) { return water(S)->GetZ1(); }));
    layer->SetZ2(weightedSum(sources, [&](const IPtr<IBorehole>& S) { return water(S)->GetZ2(); }));
    layer->SetHa(weightedSum(sources, [&](const IPtr<IBorehole>& S) { return water(S)->GetHa(); }));
  }
}

IPtr<IBorehole> TBoreholeData::CreateVirtualBorehole(double X, double Y, bool IsWithJet) {
  (void)IsWithJet;
  auto boreholes = Boreholes();
  if (!boreholes || boreholes->GetCount() == 0) return {};
  PrepareData();
  if (FPoints->empty()) return {};
  IPtr<IBorehole> result = Make<TBorehole>(IPtr<INotifier>(), X, Y);
  auto soilLayers = result->GetSoilLayers();
  for (int32_t i = 0; i < FUnifiedSoilLayerList->GetCount(); ++i)
    soilLayers->AddNew(FUnifiedSoilLayerList->GetItem(i)->GetSoil(), NaN);
  auto waterLayers = result->GetWaterLayers();
  for (int32_t i = 0; i < boreholes->GetItem(0)->GetWaterLayers()->GetCount(); ++i)
    waterLayers->AddNew(NaN, NaN, NaN);
  FillHsOfBorehole(result, X, Y);
  return result;
}

IPtr<IBorehole> TBoreholeData::CreateVirtualBorehole(const TLPoint& Point, bool IsWithJet) {
  return CreateVirtualBorehole(Point.X, Point.Y, IsWithJet);
}

std::vector<TPoint2D> TBoreholeData::GetSectionPoints(std::vector<double>& Ts, double X1, double Y1, double X2,
                                                      double Y2) {
  Ts.clear();
  if (sameValue(X1, X2) && sameValue(Y1, Y2)) {
    Ts.push_back(NaN);
    return {TPoint2D::Make(X1, Y1)};
  }
  const TEdge section = TEdge::Make(TPoint2D::Make(X1, Y1), TPoint2D::Make(X2, Y2));
  struct TSectionPoint {
    TPoint2D Point;
    double T;
  };
  std::vector<TSectionPoint> points;
  points.reserve(3 * FTriangles.size() + 2 * FConvexHullPointIDs.size() + 2);
  points.push_back({TPoint2D::Make(X1, Y1), 0});
  auto cross = [&](const TEdge& Edge) {
    double t = 0;
    if (section.Intersect(Edge, t) == itSkew && t >= 0 && t <= 1) points.push_back({section.ParameterizedPoint(t), t});
  };
  const auto& p = *FPoints;
  for (const TTriangle& t : FTriangles) {
    const TPoint2D &a = p[size_t(t.Point1ID)], &b = p[size_t(t.Point2ID)], &c = p[size_t(t.Point3ID)];
    cross(TEdge::Make(a, b));
    cross(TEdge::Make(b, c));
    cross(TEdge::Make(c, a));
  }
  // Normals to every hull edge through its two ends: where the extrapolation changes from the edge to a hull
  // borehole.
  for (int32_t i = 0; i < int32_t(FConvexHullPointIDs.size()); ++i) {
    TEdge edge = GetConvexHullEdge(i);
    const TPoint2D half = (edge.GetPoint2() - edge.GetPoint1()) * 0.5;
    const TEdge normal = edge.Rotate90DegClockwise();
    cross(TEdge::Make(normal.GetPoint1() - half, normal.GetPoint2() - half));
    cross(TEdge::Make(normal.GetPoint1() + half, normal.GetPoint2() + half));
  }
  points.push_back({TPoint2D::Make(X2, Y2), 1});
  // Ascending T; of equal T the earlier point first, as a selection of the first smallest would take them.
  std::stable_sort(points.begin(), points.end(),
                   [](const TSectionPoint& A, const TSectionPoint& B) { return A.T < B.T; });
  std::vector<TPoint2D> result;
  for (const TSectionPoint& point : points) {
    if (!result.empty() && result.back() == point.Point) continue;
    result.push_back(point.Point);
    Ts.push_back(point.T);
  }
  return result;
}

IPtr<ICalculatedBoreholeList> TBoreholeData::CreateSection(double X1, double Y1, double X2, double Y2) {
  if (BoreholeCount() == 0) return {};
  PrepareData();
  if (FPoints->empty()) return {};
  std::vector<double> ts;
  const std::vector<TPoint2D> points = GetSectionPoints(ts, X1, Y1, X2, Y2);
  auto list = Make<TCalculatedBoreholeList>(IPtr<INotifier>());
  for (size_t k = 0; k < points.size(); ++k) {
    list->Add(CreateVirtualBorehole(points[k].X, points[k].Y, false));
    list->SetT(int32_t(k), ts[k]);
  }
  return list;
}

IPtr<ICalculatedBoreholeList> TBoreholeData::CreateSection(const IPtr<IKVPoint>& Point1,
                                                           const IPtr<IKVPoint>& Point2) {
  if (!Point1 || !Point2) return {};
  return CreateSection(Point1->GetX(), Point1->GetY(), Point2->GetX(), Point2->GetY());
}

IPtr<ISimpleMeshData> TBoreholeData::GetBoreholeMeshData() {
  if (BoreholeCount() == 0) return {};
  PrepareData();
  return TSimpleMeshData::Create(*FPoints, FTriangles);
}

void TBoreholeData::Repaire() {
  PrepareData();
  if (FIsDataChanged) return;
  // Every borehole added below reaches the geology, which may ask this very object for a virtual borehole
  // and so rebuild the triangulation: the split works on its own copies.
  auto points = std::make_shared<std::vector<TPoint2D>>(*FPoints);
  std::vector<TTriangle> triangles = FTriangles;
  std::vector<IPtr<IBorehole>> boreholeOfPoint;
  for (int32_t id : FIDs) boreholeOfPoint.push_back(GetBorehole(id));
  auto boreholes = Boreholes();
  // 10° in extended precision.
  const long double eps = std::numbers::pi_v<long double> / 18;
  auto isNarrow = [&](double Angle) {
    const long double a = Angle;
    return TFloatHelper::SameValue(a, eps) || a < eps;
  };
  bool isSplit = false;
  const size_t count = triangles.size();
  for (size_t i = 0; i < count; ++i) {
    const TTriangle t = triangles[i];
    const bool n1 = isNarrow(t.GetAngle1()), n2 = isNarrow(t.GetAngle2()), n3 = isNarrow(t.GetAngle3());
    int32_t a, b, c;
    if (n2 && n3) {
      c = t.Point1ID, a = t.Point2ID, b = t.Point3ID;
    } else if (n1 && n3) {
      c = t.Point2ID, a = t.Point3ID, b = t.Point1ID;
    } else if (n1 && n2) {
      c = t.Point3ID, a = t.Point1ID, b = t.Point2ID;
    } else {
      continue;
    }
    const TPoint2D q = TEdge::Make((*points)[size_t(a)], (*points)[size_t(b)]).NormalPointFrom((*points)[size_t(c)]);
    points->push_back(q);
    const int32_t qIndex = int32_t(points->size()) - 1;
    const IPtr<IBorehole> wide = boreholeOfPoint[size_t(c)];
    boreholeOfPoint.push_back(wide);
    auto added = boreholes->AddNew(q.X, q.Y);
    added->Assign(wide);
    added->GetPosition()->SetX(q.X);
    added->GetPosition()->SetY(q.Y);
    triangles[i] = TTriangle::Make(points, a, c, qIndex);
    triangles.push_back(TTriangle::Make(points, b, c, qIndex));
    isSplit = true;
  }
  // The next query triangulates the boreholes again, the added ones included, whether or not their events
  // reached this object.
  if (isSplit) FIsDataChanged = true;
}

}  // namespace core
