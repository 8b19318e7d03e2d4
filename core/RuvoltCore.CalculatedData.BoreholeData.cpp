#include "RuvoltCore.CalculatedData.BoreholeData.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <string_view>
#include <utility>

#include "Common.Geometry.Classes.h"
#include "Common.Geometry.Predicates.h"
#include "Common.Helper.Float.h"
#include "Common.Math.Helper.Matrix.h"
#include "Common.Math.Triangulation.DelaunayMesh.h"
#include "Common.Math.Types.h"
#include "RuvoltCore.Solver.LoadBalance.h"
#include "RuvoltCore.SourceData.Geology.h"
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

// Which diagonal of the convex quadrilateral A, C, B, D (A–B its present diagonal) the boreholes on one circle
// take, by their positions alone: the diagonal from the counter-clockwise end of its longest side (for a
// rectangle with its long side along x, the one from the lower-right corner), which stays with the same corners
// however the site is turned, moved or listed. Where longest sides (within the shape tolerance) point at both
// diagonals, as a square's do, the diagonal that does not hold the least corner by x, then by y (each within
// the tolerance of the coordinates). Lengths and coordinates are compared within Snap (each end moved by up to
// the snap moves a length by twice it) as well. True for A–B.
bool isDiagonalTaken(const TPoint2D& A, const TPoint2D& B, const TPoint2D& C, const TPoint2D& D, double Snap) {
  // Counter-clockwise: A, then C or D, then B. Even indices are A–B's ends.
  const TPoint2D c = C - A, b = B - A;
  const bool isCFirst = c.X * b.Y - c.Y * b.X > 0;
  const TPoint2D ring[4] = {A, isCFirst ? C : D, B, isCFirst ? D : C};
  double lengths[4], longest = 0;
  for (int k = 0; k < 4; ++k) longest = std::max(longest, lengths[k] = (ring[(k + 1) % 4] - ring[k]).Length());
  bool toEven = false, toOdd = false;
  for (int k = 0; k < 4; ++k)
    if (!(lengths[k] < longest - std::max(GeoShapeTolerance * longest, 2 * Snap)))
      ((k + 1) % 2 == 0 ? toEven : toOdd) = true;
  if (toEven != toOdd) return toEven;
  const double scale = std::max({std::fabs(A.X), std::fabs(A.Y), std::fabs(B.X), std::fabs(B.Y), std::fabs(C.X),
                                 std::fabs(C.Y), std::fabs(D.X), std::fabs(D.Y)});
  const double tolerance = std::max(GeoTolerance(longest, scale), 2 * Snap);
  int least = 0;
  for (int k = 1; k < 4; ++k) {
    const TPoint2D& p = ring[k];
    const TPoint2D& q = ring[least];
    if (p.X < q.X - tolerance || (!(p.X > q.X + tolerance) && p.Y < q.Y - tolerance)) least = k;
  }
  return least % 2 == 1;
}

// How far four points lie from one circle: half the width of the narrowest ring (annulus) that holds them. Its
// centre is equidistant from three of them (a circumcentre) or from two pairs (where the perpendicular
// bisectors of the pairs cross); the least width over those centres is the width. A ring far larger than the
// points (four points nearly on one line) does not count: +infinity. Relative to the first point.
double circleDeviation(const TPoint2D (&Q)[4]) {
  TPoint2D p[4];
  double size = 0;
  for (int k = 0; k < 4; ++k) size = std::max(size, (p[k] = Q[k] - Q[0]).Length());
  double best = std::numeric_limits<double>::infinity();
  const auto tryCentre = [&](const TPoint2D& O) {
    if (!std::isfinite(O.X) || !std::isfinite(O.Y)) return;
    double least = std::numeric_limits<double>::infinity(), most = 0;
    for (const TPoint2D& q : p) {
      const double r = (q - O).Length();
      least = std::min(least, r);
      most = std::max(most, r);
    }
    if (most <= 8 * size) best = std::min(best, (most - least) / 2);
  };
  // The points X with (X - (P + R)/2) · (R - P) = 0 for both pairs: two lines, solved by Cramer's rule.
  const auto bisectorsCross = [&](const TPoint2D& P1, const TPoint2D& R1, const TPoint2D& P2, const TPoint2D& R2) {
    const TPoint2D n1 = R1 - P1, n2 = R2 - P2;
    const double c1 = (R1.X * R1.X + R1.Y * R1.Y - P1.X * P1.X - P1.Y * P1.Y) / 2;
    const double c2 = (R2.X * R2.X + R2.Y * R2.Y - P2.X * P2.X - P2.Y * P2.Y) / 2;
    const double det = n1.X * n2.Y - n1.Y * n2.X;
    if (det == 0) return;
    tryCentre(TPoint2D::Make((c1 * n2.Y - c2 * n1.Y) / det, (n1.X * c2 - n2.X * c1) / det));
  };
  for (int skip = 0; skip < 4; ++skip) {
    int t[3], m = 0;
    for (int k = 0; k < 4; ++k)
      if (k != skip) t[m++] = k;
    bisectorsCross(p[t[0]], p[t[1]], p[t[0]], p[t[2]]);
  }
  bisectorsCross(p[0], p[1], p[2], p[3]);
  bisectorsCross(p[0], p[2], p[1], p[3]);
  bisectorsCross(p[0], p[3], p[1], p[2]);
  return best;
}

// D lies on the circle through A, B and C within the tie band of the circle test.
bool isOnCircle(const TPoint2D& A, const TPoint2D& B, const TPoint2D& C, const TPoint2D& D) {
  const auto light = [](const TPoint2D& Q) { return common::TLPoint::Make(Q.X, Q.Y); };
  return common::CircleSide(light(A), light(B), light(C), light(D), common::CircleTieShare) == 0;
}

// Whether a point other than A, B, C and D lies on the circle through A, B and C, within the tie band of the
// circle test, or with A, B and C within Snap of one circle.
bool hasFifthOnCircle(const std::vector<TPoint2D>& P, int32_t A, int32_t B, int32_t C, int32_t D, double Snap) {
  const TPoint2D& origin = P[size_t(A)];
  if (exactOrient(origin, P[size_t(B)], P[size_t(C)]) == 0) return false;
  for (size_t q = 0; q < P.size(); ++q) {
    if (int32_t(q) == A || int32_t(q) == B || int32_t(q) == C || int32_t(q) == D) continue;
    if (isOnCircle(origin, P[size_t(B)], P[size_t(C)], P[q])) return true;
    const TPoint2D four[4] = {origin, P[size_t(B)], P[size_t(C)], P[q]};
    if (Snap > 0 && circleDeviation(four) <= Snap) return true;
  }
  return false;
}

// Each triangle from its first corner by the tie rule, and the triangles in the order of their corners, as the
// triangulator gives them: the settled diagonals above take the place of the old ones, in an order that would
// follow the boreholes' indices.
void orderByCorners(std::vector<TTriangle>& Triangles) {
  for (TTriangle& t : Triangles) {
    const TPoint2D p[3] = {t.GetPoint1(), t.GetPoint2(), t.GetPoint3()};
    const int32_t ids[3] = {t.Point1ID, t.Point2ID, t.Point3ID};
    int k = 0;
    for (int i = 1; i < 3; ++i)
      if (TieFirst(p[i], p[k])) k = i;
    if (k != 0) t = TTriangle::Make(t.Points, ids[k], ids[(k + 1) % 3], ids[(k + 2) % 3]);
  }
  std::sort(Triangles.begin(), Triangles.end(), [](const TTriangle& A, const TTriangle& B) {
    const TPoint2D a[3] = {A.GetPoint1(), A.GetPoint2(), A.GetPoint3()};
    const TPoint2D b[3] = {B.GetPoint1(), B.GetPoint2(), B.GetPoint3()};
    for (int i = 0; i < 3; ++i)
      if (TieFirst(a[i], b[i]) || TieFirst(b[i], a[i])) return TieFirst(a[i], b[i]);
    return false;
  });
}

// Four boreholes on one circle (the corners of a rectangle, the usual layout) have two Delaunay triangulations.
// The triangulator settles such ties by a fixed direction of the plan, so a rectangle turned by some angles
// would take the other diagonal; each such pair of triangles gets the diagonal isDiagonalTaken chooses by the
// corners' positions, which turns with the site. Four boreholes within the model's snap (Snap) of one circle
// are such a tie too: written to a millimetre, the boreholes of a turned site took the other diagonal. The
// circle test is the meshes' one (CircleSide) with its tie band. Five or more
// boreholes on one circle (any within the triangulator's tie tolerance or the snap) keep the triangulator's
// choice: a pair of them settled on its own would depend on which pair came first.
void settleCocircularDiagonals(std::vector<TTriangle>& Triangles, const std::vector<TPoint2D>& P, double Snap) {
  double largest = 0;
  for (const TPoint2D& p : P) largest = std::max({largest, std::fabs(p.X), std::fabs(p.Y)});
  const double noise = 64 * std::numeric_limits<double>::epsilon() * largest;
  const auto thirdOf = [](const TTriangle& T, int32_t A, int32_t B) {
    for (const int32_t id : {T.Point1ID, T.Point2ID, T.Point3ID})
      if (id != A && id != B) return id;
    return -1;
  };
  // Twice the signed area of (A, B, C) relative to A.
  const auto side = [&](int32_t A, int32_t B, int32_t C) {
    const TPoint2D b = P[size_t(B)] - P[size_t(A)], c = P[size_t(C)] - P[size_t(A)];
    return b.X * c.Y - b.Y * c.X;
  };
  // A pass changes pairs of triangles that no change of the pass has touched; a pass without a change ends.
  std::vector<bool> isTouched;
  for (size_t pass = 0; pass < Triangles.size() + 1; ++pass) {
    isTouched.assign(Triangles.size(), false);
    std::map<std::pair<int32_t, int32_t>, std::vector<size_t>> byEdge;
    for (size_t t = 0; t < Triangles.size(); ++t) {
      const int32_t ids[3] = {Triangles[t].Point1ID, Triangles[t].Point2ID, Triangles[t].Point3ID};
      for (int32_t k = 0; k < 3; ++k)
        byEdge[{std::min(ids[k], ids[(k + 1) % 3]), std::max(ids[k], ids[(k + 1) % 3])}].push_back(t);
    }
    bool isChanged = false;
    for (const auto& [edge, owners] : byEdge) {
      if (owners.size() != 2 || isTouched[owners[0]] || isTouched[owners[1]]) continue;
      const auto [a, b] = edge;
      const int32_t c = thirdOf(Triangles[owners[0]], a, b), d = thirdOf(Triangles[owners[1]], a, b);
      if (c < 0 || d < 0 || c == d) continue;
      // A convex quadrilateral: each diagonal separates the other's ends beyond the noise.
      const TPoint2D& pa = P[size_t(a)];
      double span = 0;
      for (const int32_t q : {b, c, d})
        span = std::max({span, std::fabs(P[size_t(q)].X - pa.X), std::fabs(P[size_t(q)].Y - pa.Y)});
      const double areaNoise = 8 * noise * span;
      const double sc = side(a, b, c), sd = side(a, b, d), sa = side(c, d, a), sb = side(c, d, b);
      if (!(sc * sd < 0 && sa * sb < 0) || std::min({std::fabs(sc), std::fabs(sd), std::fabs(sa), std::fabs(sb)}) <= areaNoise)
        continue;
      // d on the circle through a, b and c within the tie band, or the four within the snap of one circle.
      const TPoint2D corners[4] = {pa, P[size_t(b)], P[size_t(c)], P[size_t(d)]};
      if (!isOnCircle(pa, P[size_t(b)], P[size_t(c)], P[size_t(d)]) && !(circleDeviation(corners) <= Snap)) continue;
      if (hasFifthOnCircle(P, a, b, c, d, Snap)) continue;
      if (isDiagonalTaken(pa, P[size_t(b)], P[size_t(c)], P[size_t(d)], Snap)) continue;
      // The new triangles turn as the old ones did.
      const bool isCounterClockwise = Triangles[owners[0]].GetDeterminant() > 0;
      const auto& points = Triangles[owners[0]].Points;
      const auto make = [&](int32_t X, int32_t Y, int32_t Z) {
        return (side(X, Y, Z) > 0) == isCounterClockwise ? TTriangle::Make(points, X, Y, Z)
                                                          : TTriangle::Make(points, X, Z, Y);
      };
      const TTriangle first = make(c, d, a), second = make(c, d, b);
      Triangles[owners[0]] = first;
      Triangles[owners[1]] = second;
      isTouched[owners[0]] = isTouched[owners[1]] = true;
      isChanged = true;
    }
    if (!isChanged) break;
  }
}

// The weighted sum of one value of every source.
template <class TValue>
double weightedSum(const std::vector<TBoreholeDataSource>& Sources, TValue Value) {
  double sum = 0;
  for (const auto& source : Sources) sum += source.Weight * Value(source.Borehole);
  return sum;
}

}  // namespace

std::vector<int32_t> BoreholeStandIns(const IPtr<IBoreholeList>& Boreholes) {
  const int32_t count = Boreholes ? Boreholes->GetCount() : 0;
  std::vector<int32_t> result(size_t(count), -1);
  std::vector<std::pair<TPoint2D, int32_t>> taken;
  for (int32_t i = 0; i < count; ++i) {
    auto borehole = Boreholes->GetItem(i);
    if (!isValidBorehole(borehole)) continue;
    auto position = borehole->GetPosition();
    const TPoint2D point = TPoint2D::Make(position->GetX(), position->GetY());
    const auto same = std::find_if(taken.begin(), taken.end(), [&](const auto& T) { return T.first.IsEqual(point); });
    if (same != taken.end()) {
      result[size_t(i)] = same->second;
      continue;
    }
    taken.push_back({point, i});
    result[size_t(i)] = i;
  }
  return result;
}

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
// Column boreholes shared by the nodes and piles at the columns

namespace core {

using namespace common;

namespace {

bool sameBits(double A, double B) { return std::bit_cast<uint64_t>(A) == std::bit_cast<uint64_t>(B); }

}  // namespace

bool IsSameBoreholeData(const IPtr<IBorehole>& A, const IPtr<IBorehole>& B) {
  if (!A || !B) return !A && !B;
  if (A == B) return true;
  const IPtr<IKVPoint3d> pa = A->GetPosition(), pb = B->GetPosition();
  if (!sameBits(pa->GetX(), pb->GetX()) || !sameBits(pa->GetY(), pb->GetY()) || !sameBits(pa->GetZ(), pb->GetZ()))
    return false;
  if (Supports<IBoreholeJet>(A) || Supports<IBoreholeJet>(B)) return false;
  const TBoreholeLayerReader la(A), lb(B);
  if (la.SoilCount() != lb.SoilCount()) return false;
  for (int32_t i = 0; i < la.SoilCount(); ++i)
    if (!sameBits(la.L(i), lb.L(i)) || la.Soil(i) != lb.Soil(i)) return false;
  if (la.WaterCount() != lb.WaterCount()) return false;
  for (int32_t i = 0; i < la.WaterCount(); ++i) {
    const TWaterLayerValues a = la.Water(i), b = lb.Water(i);
    if (!sameBits(a.Z1, b.Z1) || !sameBits(a.Z2, b.Z2) || !sameBits(a.Ha, b.Ha)) return false;
  }
  return true;
}

TColumnBoreholes::TColumnBoreholes(const IPtr<IResults>& Results) {
  if (!Results) return;
  for (int32_t f = 0; f < Results->GetJetFieldCount(); ++f) {
    const IPtr<IResultsJetField> field = Results->GetJetField(f);
    if (!field) continue;
    for (int32_t i = 0; i < field->GetPointCount(); ++i) {
      IPtr<IBorehole> borehole = field->GetPileBorehole(i);
      if (!borehole || Supports<IBoreholeJet>(borehole)) continue;
      const IPtr<IKVPoint3d> p = borehole->GetPosition();
      FByPoint[{std::bit_cast<uint64_t>(p->GetX()), std::bit_cast<uint64_t>(p->GetY())}].push_back(std::move(borehole));
    }
  }
}

IPtr<IBorehole> TColumnBoreholes::Share(const IPtr<IBorehole>& Made) {
  if (!Made || FByPoint.empty()) return Made;
  const IPtr<IKVPoint3d> p = Made->GetPosition();
  const auto at = FByPoint.find({std::bit_cast<uint64_t>(p->GetX()), std::bit_cast<uint64_t>(p->GetY())});
  if (at == FByPoint.end()) return Made;
  std::vector<IPtr<IBorehole>>& candidates = at->second;
  for (auto c = candidates.begin(); c != candidates.end(); ++c)
    if (IsSameBoreholeData(*c, Made)) {
      IPtr<IBorehole> shared = std::move(*c);
      candidates.erase(c);
      return shared;
    }
  return Made;
}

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
                             const IPtr<IJetFieldList>& AJetFields, const IPtr<IResultsJetFieldList>& AResJetFields,
                             const IPtr<ISettings>& ASettings)
    : FNotifier(ANotifier), FGeology(AGeology), FJetFields(AJetFields), FResJetFields(AResJetFields),
      FSettings(ASettings) {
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
  FJetGeneration.fetch_add(1, std::memory_order_relaxed);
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
  // A repeated point would make degenerate triangles.
  const std::vector<int32_t> standIns = BoreholeStandIns(boreholes);
  for (int32_t i = 0; i < boreholes->GetCount(); ++i) {
    if (standIns[size_t(i)] != i) continue;
    auto position = boreholes->GetItem(i)->GetPosition();
    points->push_back(TPoint2D::Make(position->GetX(), position->GetY()));
    ids.push_back(i);
  }
  FPoints = points;
  FTriangles.clear();
  FTriangleRings.clear();
  FIDs.clear();
  FConvexHullPointIDs.clear();
  if (points->empty()) return;

  FTriangulator.SetPoints(FPoints);
  std::vector<TTriangle> triangles = FTriangulator.GetTriangles();
  // A triangle without area (collinear boreholes, also a row turned off the axes, straight only up to the
  // rounding of the site coordinates) would hold every point of its line and have no area coordinates there:
  // such points are interpolated along the hull instead.
  std::erase_if(triangles, [](const TTriangle& T) {
    auto corner = [](const TPoint2D& P) { return TLPoint::Make(P.X, P.Y); };
    return IsFlatTriangle(corner(T.GetPoint1()), corner(T.GetPoint2()), corner(T.GetPoint3()));
  });
  if (points->size() < 3 && !triangles.empty())
    throw ECEInvalidValue("TBoreholeData.PrepareData: Length(FPoints), Length(FTriangles)");
  const double snap = FSettings ? FSettings->GetCalc()->GetCrossPolygonsEps() : 0;
  settleCocircularDiagonals(triangles, *points, std::isfinite(snap) && snap > 0 ? snap : 0);
  orderByCorners(triangles);
  FCHC.SetPoints(FPoints);
  std::vector<int32_t> hull = FCHC.GetCHIndices();
  FUnifiedSoilLayerList = boreholes->GetItem(0)->GetSoilLayers()->Clone(IPtr<INotifier>());
  FTriangles = std::move(triangles);
  FTriangleRings.clear();
  for (const TTriangle& t : FTriangles)
    FTriangleRings.push_back({TLPoint::Make(t.GetPoint1().X, t.GetPoint1().Y),
                              TLPoint::Make(t.GetPoint2().X, t.GetPoint2().Y),
                              TLPoint::Make(t.GetPoint3().X, t.GetPoint3().Y)});
  FIDs = std::move(ids);
  FConvexHullPointIDs = std::move(hull);
  FIsDataChanged = false;
}

int32_t TBoreholeData::TriangleIndexAt(double X, double Y) {
  const TLPoint point = TLPoint::Make(X, Y);
  for (size_t i = 0; i < FTriangleRings.size(); ++i)
    if (PlaceOfPoint(FTriangleRings[i], point) != ppOutside) return int32_t(i);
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
  // The foot of the perpendicular, relative to the edge's start so that site coordinates keep their digits. On
  // a slanted edge it lies off the line by rounding; the shared test with its tolerance relative to the edge and
  // to the coordinates takes it as on the edge, as an axis-parallel edge's foot is exactly.
  const TPoint2D a = edge.GetPoint1(), d = edge.GetPoint2() - a, p = TPoint2D::Make(X, Y) - a;
  const double squared = d * d;
  if (!(squared > 0)) return NaN;
  Proj = a + d * ((p * d) / squared);
  if (!IsPointOnSegment(TLPoint::Make(Proj.X, Proj.Y), TLPoint::Make(a.X, a.Y),
                        TLPoint::Make(edge.GetPoint2().X, edge.GetPoint2().Y)))
    return NaN;
  return std::hypot(X - Proj.X, Y - Proj.Y);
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

void TBoreholeData::FillHsOfBorehole(TBorehole& B, double X, double Y) {
  const std::vector<TBoreholeDataSource> sources = SourcesAt(X, Y);
  B.GetPosition()->SetZ(weightedSum(sources, [](const IPtr<IBorehole>& S) { return TopZOf(*S); }));
  for (int32_t i = 0; i < B.GetSoilLayerCount(); ++i)
    B.SetSoilLayerL(
        i, weightedSum(sources, [i](const IPtr<IBorehole>& S) { return S->GetSoilLayers()->GetItem(i)->GetL(); }));
  for (int32_t i = 0; i < B.GetWaterLayerCount(); ++i) {
    auto water = [i](const IPtr<IBorehole>& S) { return S->GetWaterLayers()->GetItem(i); };
    TWaterLayerValues layer;
    layer.Z1 = weightedSum(sources, [&](const IPtr<IBorehole>& S) { return water(S)->GetZ1(); });
    layer.Z2 = weightedSum(sources, [&](const IPtr<IBorehole>& S) { return water(S)->GetZ2(); });
    layer.Ha = weightedSum(sources, [&](const IPtr<IBorehole>& S) { return water(S)->GetHa(); });
    B.SetWaterLayer(i, layer);
  }
}

IPtr<IBorehole> TBoreholeData::CreatePlainBorehole(double X, double Y) {
  auto boreholes = Boreholes();
  if (!boreholes || boreholes->GetCount() == 0) return {};
  PrepareData();
  if (FPoints->empty()) return {};
  // A borehole stands at every mesh node: its layers are records, sized to what they hold.
  const IPtr<TBorehole> result = Make<TBorehole>(IPtr<INotifier>(), X, Y, true);
  const int32_t waterCount = boreholes->GetItem(0)->GetWaterLayers()->GetCount();
  result->ReserveLayers(size_t(FUnifiedSoilLayerList->GetCount()), size_t(waterCount));
  for (int32_t i = 0; i < FUnifiedSoilLayerList->GetCount(); ++i)
    result->AddSoilLayer(FUnifiedSoilLayerList->GetItem(i)->GetSoil(), NaN);
  for (int32_t i = 0; i < waterCount; ++i) result->AddWaterLayer({NaN, NaN, NaN});
  FillHsOfBorehole(*result, X, Y);
  return result;
}

IPtr<IBorehole> TBoreholeData::CreateVirtualBorehole(double X, double Y, bool IsWithJet) {
  IPtr<IBorehole> plain;
  return IsWithJet ? CreateVirtualBoreholeOfNode(TLPoint::Make(X, Y), plain) : CreatePlainBorehole(X, Y);
}

IPtr<IBorehole> TBoreholeData::CreateVirtualBoreholeOfNode(const TLPoint& Point, IPtr<IBorehole>& Plain) {
  Plain = CreatePlainBorehole(Point.X, Point.Y);
  return Plain ? CreateVirtualBoreholeWithJet(Plain, GetJetFieldIDsAt(Point.X, Point.Y)) : Plain;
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

// ---------------------------------------------------------------------------------------------------------
// TBoreholeData: jet layers and jet-field queries

namespace core {

using namespace common;

namespace {

[[noreturn]] void invalid(const std::string& Operation, const char* Expression) {
  throw ECEInvalidValue("TBoreholeData." + Operation + ": " + Expression);
}

// Modulus of the soil part of a layer under jcmPile with the columns cut out of the soil.
constexpr double MinCutDefMod = 1000;

}  // namespace

bool IsInJetFieldOutline(const IPtr<IKVPolygon>& Outline, double X, double Y, double Snap) {
  return Outline && PlaceOfPoint(RingOf(Outline), TLPoint::Make(X, Y), 0, Snap) != ppOutside;
}

namespace {

// Twice the signed area of a ring, relative to its first corner so that site coordinates keep their digits.
double twiceAreaOf(const std::vector<TLPoint>& Ring) {
  double result = 0;
  for (size_t k = 1; k + 1 < Ring.size(); ++k)
    result += (Ring[k].X - Ring[0].X) * (Ring[k + 1].Y - Ring[0].Y) - (Ring[k + 1].X - Ring[0].X) * (Ring[k].Y - Ring[0].Y);
  return result;
}

struct TRingBox {
  double X1 = INFINITY, Y1 = INFINITY, X2 = -INFINITY, Y2 = -INFINITY;
  explicit TRingBox(const std::vector<TLPoint>& Ring) {
    for (const TLPoint& p : Ring) X1 = std::fmin(X1, p.X), Y1 = std::fmin(Y1, p.Y), X2 = std::fmax(X2, p.X), Y2 = std::fmax(Y2, p.Y);
  }
  bool IsApart(const TRingBox& B) const { return B.X1 > X2 || B.X2 < X1 || B.Y1 > Y2 || B.Y2 < Y1; }
};

// The point of the ring's sides nearest to P (the first of equally near ones); on a side that the rounding of the
// projection puts a hair outside the ring, the nearer end of that side, which lies on the ring exactly.
TLPoint nearestOfRing(const std::vector<TLPoint>& Ring, const TLPoint& P) {
  TLPoint best = Ring.front(), bestEnd = Ring.front();
  double bestDistance = INFINITY;
  for (size_t k = 0; k < Ring.size(); ++k) {
    const TLPoint& a = Ring[k];
    const TLPoint& b = Ring[(k + 1) % Ring.size()];
    const TLPoint q = NearestPointOnSegment(P, a, b);
    const double distance = std::hypot(P.X - q.X, P.Y - q.Y);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = q;
      bestEnd = std::hypot(q.X - a.X, q.Y - a.Y) < std::hypot(q.X - b.X, q.Y - b.Y) ? a : b;
    }
  }
  return PlaceOfPoint(Ring, best) == ppOutside ? bestEnd : best;
}

}  // namespace

double JetFieldShareOfCell(const std::vector<TLPoint>& Outline, const std::vector<std::vector<TLPoint>>& Cell,
                           const TLPoint& Point) {
  if (Outline.size() < 3) return 0;
  const TRingBox outlineBox(Outline);
  double own = 0, covered = 0;
  bool isWhole = true;
  for (const std::vector<TLPoint>& piece : Cell) {
    if (piece.size() < 3) continue;
    const double area = std::fabs(twiceAreaOf(piece)) / 2;
    if (!(area > 0)) continue;
    own += area;
    if (TRingBox(piece).IsApart(outlineBox)) {
      isWhole = false;
      continue;
    }
    // Every corner strictly inside and no corner of the outline within the piece: the piece lies wholly inside.
    const bool isInside =
        std::all_of(piece.begin(), piece.end(), [&](const TLPoint& p) { return PlaceOfPoint(Outline, p) == ppInside; }) &&
        std::none_of(Outline.begin(), Outline.end(), [&](const TLPoint& p) { return PlaceOfPoint(piece, p) != ppOutside; });
    if (isInside) {
      covered += area;
      continue;
    }
    isWhole = false;
    double common = 0, sx = 0, sy = 0;
    CommonPartOfRings(piece, Outline, piece[0], common, sx, sy);
    covered += std::clamp(common, 0.0, area);
  }
  if (!(own > 0)) return PlaceOfPoint(Outline, Point) != ppOutside ? 1 : 0;
  if (isWhole) return 1;
  return std::clamp(covered / own, 0.0, 1.0);
}

std::vector<std::vector<std::vector<TLPoint>>> MeshNodeCells(const std::vector<TLPoint>& Points,
                                                             const std::vector<TMeshElem>& Elems) {
  std::vector<std::vector<std::vector<TLPoint>>> cells(Points.size());
  const auto middle = [](const TLPoint& A, const TLPoint& B) { return TLPoint::Make((A.X + B.X) / 2, (A.Y + B.Y) / 2); };
  for (const TMeshElem& e : Elems) {
    const int32_t n[3] = {e.Point1Index, e.Point2Index, e.Point3Index};
    if (std::any_of(std::begin(n), std::end(n), [&](int32_t i) { return i < 0 || size_t(i) >= Points.size(); })) continue;
    const TLPoint &a = Points[size_t(n[0])], &b = Points[size_t(n[1])], &c = Points[size_t(n[2])];
    // The centroid relative to the first corner, so that site coordinates keep their digits.
    const TLPoint g = TLPoint::Make(a.X + ((b.X - a.X) + (c.X - a.X)) / 3, a.Y + ((b.Y - a.Y) + (c.Y - a.Y)) / 3);
    for (int k = 0; k < 3; ++k) {
      const TLPoint& p = Points[size_t(n[k])];
      const TLPoint& q = Points[size_t(n[(k + 1) % 3])];
      const TLPoint& r = Points[size_t(n[(k + 2) % 3])];
      cells[size_t(n[k])].push_back({p, middle(p, q), g, middle(p, r)});
    }
  }
  return cells;
}

int32_t TBoreholeData::SoilIndexOf(const IPtr<ISoil>& Soil) {
  auto geology = FGeology.Lock();
  if (!geology || !Soil) return -1;
  return geology->GetSoils()->IndexOf(Soil);
}

std::vector<int32_t> TBoreholeData::GetJetFieldIDsAt(double X, double Y) {
  std::vector<int32_t> result;
  if (!FJetFields) return result;
  const double snap = FSettings ? FSettings->GetCalc()->GetCrossPolygonsEps() : 0;
  for (int32_t i = 0; i < FJetFields->GetCount(); ++i) {
    auto field = FJetFields->GetItem(i);
    auto outline = field ? field->GetField() : IPtr<IKVPolygon>();
    if (IsInJetFieldOutline(outline, X, Y, snap)) result.push_back(i);
  }
  return result;
}

const TJetFieldLookup& TBoreholeData::JetLookup(int32_t JetFieldIndex, const IPtr<IJetField>& JF,
                                                const IPtr<IResultsJetField>& RJF) {
  const auto isCurrent = [&](const TJetLookups* Lookups) {
    return Lookups && Lookups->Generation == FJetGeneration.load(std::memory_order_relaxed) &&
           size_t(JetFieldIndex) < Lookups->Fields.size() && Lookups->Fields[size_t(JetFieldIndex)] &&
           Lookups->Fields[size_t(JetFieldIndex)]->IsOf(JF.get(), RJF.get());
  };
  const TJetLookups* lookups = FJetLookups.load(std::memory_order_acquire);
  if (isCurrent(lookups)) return *lookups->Fields[size_t(JetFieldIndex)];
  std::lock_guard lock(FJetLookupsMutex);
  lookups = FJetLookups.load(std::memory_order_acquire);
  if (isCurrent(lookups)) return *lookups->Fields[size_t(JetFieldIndex)];
  auto made = std::make_unique<TJetLookups>();
  made->Generation = FJetGeneration.load(std::memory_order_relaxed);
  const auto soilIndexOf = [this](const IPtr<ISoil>& Soil) { return SoilIndexOf(Soil); };
  const double snap = FSettings ? FSettings->GetCalc()->GetCrossPolygonsEps() : 0;
  const int32_t count = FJetFields ? FJetFields->GetCount() : 0;
  for (int32_t i = 0; i < count; ++i) {
    const IPtr<IJetField> field = FJetFields->GetItem(i);
    const IPtr<IResultsJetField> prepared =
        FResJetFields && i < FResJetFields->GetCount() ? FResJetFields->GetItem(i) : IPtr<IResultsJetField>();
    made->Fields.push_back(field && prepared ? std::make_unique<TJetFieldLookup>(field, prepared, soilIndexOf, snap)
                                             : nullptr);
  }
  // The caller's pair is the list's pair of this moment, so the new lookups hold it.
  if (!isCurrent(made.get())) invalid("JetLookup", "JetFields, ResJetFields");
  // A reader may still hold the lookups replaced now; the ones before them are nobody's any more.
  if (FJetLookupsKept.size() > 1) FJetLookupsKept.erase(FJetLookupsKept.begin(), FJetLookupsKept.end() - 1);
  FJetLookupsKept.push_back(std::move(made));
  FJetLookups.store(FJetLookupsKept.back().get(), std::memory_order_release);
  return *FJetLookupsKept.back()->Fields[size_t(JetFieldIndex)];
}

TBoreholeData::TJetPlace TBoreholeData::LocateJet(int32_t JetFieldIndex, double X, double Y, const char* Operation) {
  if (!FResJetFields) invalid(Operation, "Assigned(FResJetFields)");
  TJetPlace place;
  place.ID = JetFieldIndex;
  place.JF = FJetFields ? FJetFields->GetItem(JetFieldIndex) : IPtr<IJetField>();
  if (!place.JF) invalid(Operation, "Assigned(JF)");
  place.RJF = FResJetFields->GetItem(JetFieldIndex);
  if (!place.RJF) invalid(Operation, "Assigned(RJF)");
  place.Lookup = &JetLookup(JetFieldIndex, place.JF, place.RJF);
  if (place.Lookup->IsComplex())
    place.TriangleIndex = place.Lookup->TriangleAt(X, Y);
  else
    place.PileIndex = place.Lookup->ColumnAt(X, Y);
  return place;
}

double TBoreholeData::CellAreaAt(const TJetPlace& Place) {
  if (Place.Lookup->IsComplex()) return GetTriangleCellAreaOfJetField(Place.ID, Place.TriangleIndex);
  return Place.PileIndex < 0 ? NaN : Place.Lookup->CellArea(Place.PileIndex);
}

double TBoreholeData::PileAreaAt(const TJetPlace& Place, double Z) {
  if (Place.Lookup->IsComplex()) return GetTrianglePileAreaOfJetField(Place.ID, Place.TriangleIndex, Z);
  if (Place.PileIndex < 0) return NaN;
  const int32_t s = Place.Lookup->SoilIndexAtColumn(Place.PileIndex, Z);
  return s < 0 ? NaN : Place.Lookup->PileArea(s);
}

double TBoreholeData::DefModAt(const TJetPlace& Place, double Z) {
  if (Place.Lookup->IsComplex()) return GetTriangleDefModOfJetField(Place.ID, Place.TriangleIndex, Z);
  if (Place.PileIndex < 0) return NaN;
  const int32_t s = Place.Lookup->SoilIndexAtColumn(Place.PileIndex, Z);
  return s < 0 ? NaN : Place.Lookup->JetDefMod(s);
}

double TBoreholeData::DefModPileAvgAt(const TJetPlace& Place, double Z) {
  if (Place.Lookup->IsComplex()) return GetTriangleDefModPileAvgOfJetField(Place.ID, Place.TriangleIndex, Z);
  return DefModAt(Place, Z);
}

IPtr<IBorehole> TBoreholeData::CreateVirtualBoreholeOfCell(const TLPoint& Point,
                                                           const std::vector<std::vector<TLPoint>>& Cell,
                                                           IPtr<IBorehole>& Plain) {
  const auto model = FSettings ? FSettings->GetModel() : IPtr<ISettingsModel>();
  // Only the effective modulus mixes a node's soil with the columns by their share of its area; the other
  // methods take a node in the outline as standing on the columns (their foot, their piles), as before.
  if (!model || model->GetJetCalcMethod() != jcmMGSU || !FJetFields || FJetFields->GetCount() == 0)
    return CreateVirtualBoreholeOfNode(Point, Plain);
  Plain = CreatePlainBorehole(Point.X, Point.Y);
  if (!Plain) return Plain;
  std::vector<int32_t> ids;
  std::vector<double> shares;
  for (int32_t i = 0; i < FJetFields->GetCount(); ++i) {
    const IPtr<IJetField> field = FJetFields->GetItem(i);
    const IPtr<IKVPolygon> outline = field ? field->GetField() : IPtr<IKVPolygon>();
    if (!outline) continue;
    const double share = JetFieldShareOfCell(RingOf(outline), Cell, Point);
    if (!(share > 0)) continue;
    ids.push_back(i);
    shares.push_back(share);
  }
  return CreateVirtualBoreholeWithJet(Plain, ids, &shares);
}

double TBoreholeData::GetCellAreaOfJetFieldAt(int32_t JetFieldIndex, double X, double Y) {
  return CellAreaAt(LocateJet(JetFieldIndex, X, Y, "GetCellAreaOfJetFieldAt"));
}

double TBoreholeData::GetPileAreaOfJetFieldAt(int32_t JetFieldIndex, double X, double Y, double Z) {
  return PileAreaAt(LocateJet(JetFieldIndex, X, Y, "GetPileAreaOfJetFieldAt"), Z);
}

double TBoreholeData::GetDefModOfJetFieldAt(int32_t JetFieldIndex, double X, double Y, double Z) {
  return DefModAt(LocateJet(JetFieldIndex, X, Y, "GetDefModOfJetField"), Z);
}

double TBoreholeData::GetDefModPileAvgOfJetFieldAt(int32_t JetFieldIndex, double X, double Y, double Z) {
  return DefModPileAvgAt(LocateJet(JetFieldIndex, X, Y, "GetDefModPileAvgOfJetFieldAt"), Z);
}

double TBoreholeData::GetTriangleCellAreaOfJetField(int32_t JetFieldIndex, int32_t TriangleIndex) {
  if (TriangleIndex == -1) return NaN;
  auto rjf = FResJetFields ? FResJetFields->GetItem(JetFieldIndex) : IPtr<IResultsJetField>();
  if (!rjf) invalid("GetCellAreaOfJetField", "Assigned(RJF)");
  return 2 * rjf->GetTriangleCellArea(TriangleIndex);
}

const TJetFieldLookup& TBoreholeData::TriangleFields(int32_t JetFieldIndex, const char* Operation,
                                                     IPtr<IResultsJetField>& RJF) {
  const IPtr<IJetField> jf = FJetFields ? FJetFields->GetItem(JetFieldIndex) : IPtr<IJetField>();
  if (!jf) invalid(Operation, "Assigned(JF)");
  RJF = FResJetFields ? FResJetFields->GetItem(JetFieldIndex) : IPtr<IResultsJetField>();
  if (!RJF) invalid(Operation, "Assigned(RJF)");
  return JetLookup(JetFieldIndex, jf, RJF);
}

bool TBoreholeData::TriangleShares(const TJetFieldLookup& Lookup, const IPtr<IResultsJetField>& RJF,
                                   int32_t TriangleIndex, double Z, double (&Shares)[3], double (&JetMods)[3],
                                   double& SoilMod) {
  const TLTriangle t = RJF->GetTriangle(TriangleIndex);
  const int32_t vertices[3] = {t.Point1ID, t.Point2ID, t.Point3ID};
  const double cellArea = RJF->GetTriangleCellArea(TriangleIndex);
  SoilMod = NaN;
  for (int k = 0; k < 3; ++k) {
    double soilMod = NaN;
    const int32_t s = Lookup.SoilIndexAtColumn(vertices[k], Z, &soilMod);
    if (s < 0) return false;
    const TLTriangleValue areas = RJF->GetTrianglePileArea(s, TriangleIndex);
    const double area = k == 0 ? areas.Value1 : k == 1 ? areas.Value2 : areas.Value3;
    Shares[k] = area / cellArea;
    JetMods[k] = Lookup.JetDefMod(s);
    if (k == 0 || soilMod < SoilMod) SoilMod = soilMod;
  }
  const double sum = Shares[0] + Shares[1] + Shares[2];
  if (compareValue(sum, 1) == 1)
    for (double& share : Shares) share /= sum;
  return true;
}

double TBoreholeData::GetTrianglePileAreaOfJetField(int32_t JetFieldIndex, int32_t TriangleIndex, double Z) {
  if (TriangleIndex == -1) return NaN;
  IPtr<IResultsJetField> rjf;
  const TJetFieldLookup& lookup = TriangleFields(JetFieldIndex, "GetPileAreaOfJetField", rjf);
  const TLTriangle t = rjf->GetTriangle(TriangleIndex);
  double sum = 0;
  int k = 0;
  for (int32_t vertex : {t.Point1ID, t.Point2ID, t.Point3ID}) {
    const int32_t s = lookup.SoilIndexAtColumn(vertex, Z);
    if (s < 0) return NaN;
    const TLTriangleValue areas = rjf->GetTrianglePileArea(s, TriangleIndex);
    sum += k == 0 ? areas.Value1 : k == 1 ? areas.Value2 : areas.Value3;
    ++k;
  }
  return 2 * sum;
}

double TBoreholeData::GetTriangleDefModOfJetField(int32_t JetFieldIndex, int32_t TriangleIndex, double Z) {
  if (TriangleIndex == -1) return NaN;
  IPtr<IResultsJetField> rjf;
  const TJetFieldLookup& lookup = TriangleFields(JetFieldIndex, "GetDefModOfJetField", rjf);
  double r[3], e[3], es;
  if (!TriangleShares(lookup, rjf, TriangleIndex, Z, r, e, es)) return NaN;
  return r[0] * e[0] + r[1] * e[1] + r[2] * e[2] + (1 - r[0] - r[1] - r[2]) * es;
}

double TBoreholeData::GetTriangleDefModPileAvgOfJetField(int32_t JetFieldIndex, int32_t TriangleIndex, double Z) {
  if (TriangleIndex == -1) return NaN;
  IPtr<IResultsJetField> rjf;
  const TJetFieldLookup& lookup = TriangleFields(JetFieldIndex, "GetDefModOfJetField", rjf);
  double r[3], e[3], es;
  if (!TriangleShares(lookup, rjf, TriangleIndex, Z, r, e, es)) return NaN;
  // All three shares 0 gives 0 / 0 = NaN: such a field adds nothing to a layer (its share is 0).
  return (r[0] * e[0] + r[1] * e[1] + r[2] * e[2]) / (r[0] + r[1] + r[2]);
}

std::vector<double> TBoreholeData::GetHeightsOfSoilAndJets(const IPtr<IBorehole>& B,
                                                           const std::vector<TJetPlace>& Places) {
  const double top = TopZOf(*B);
  const int32_t n = TBoreholeLayerReader(B).SoilCount();
  const size_t room = size_t(4 * n + 2) * Places.size() + 1;
  std::vector<double> hs;
  hs.reserve(room);
  double maxH = 0, jetMax = 0;
  for (const TJetPlace& place : Places) {
    std::vector<IPtr<IBorehole>> sources{B};
    if (place.RJF->GetIsComplex()) {
      if (place.TriangleIndex == -1) return {};
      const TLTriangle t = place.RJF->GetTriangle(place.TriangleIndex);
      for (int32_t vertex : {t.Point1ID, t.Point2ID, t.Point3ID}) sources.push_back(place.RJF->GetPileBorehole(vertex));
    }
    for (const auto& source : sources) {
      double d = top - TopZOf(*source);
      const TBoreholeLayerReader layers(source);
      for (int32_t i = 0; i < n; ++i) {
        d += layers.L(i);
        hs.push_back(d);
      }
      if (compareValue(maxH, d) == -1) maxH = d;
    }
    const double jetTop = top - place.JF->GetZTop(), jetBottom = jetTop + place.JF->GetLength();
    hs.push_back(jetTop);
    hs.push_back(jetBottom);
    if (jetBottom > jetMax) jetMax = jetBottom;
  }
  const int cmp = compareValue(jetMax, maxH);
  if (cmp == 0 || cmp == 1) hs.push_back(jetMax + 1);
  for (double& h : hs)
    if (h < 0) h = 0;
  hs = TFloatHelper::DeleteDuplicates(TFloatHelper::Sort(hs, true));
  if (hs.size() > room) invalid("GetHeightsOfSoilAndJets", "Count, MaxCount");
  return hs;
}

std::vector<double> TBoreholeData::GetCoefsOfJets(const std::vector<TJetPlace>& Places, double Z, double H) {
  std::vector<double> coefs;
  coefs.reserve(Places.size());
  for (const TJetPlace& place : Places) {
    const double jetTop = Z - place.JF->GetZTop();
    double coef = 0;
    if (TFloatHelper::SmartInRange(H, jetTop, jetTop + place.JF->GetLength(), true, 0)) {
      coef = PileAreaAt(place, Z - H) / CellAreaAt(place);
      // A field without a column or a layer at the point (no value) takes no share of the cell.
      if (std::isnan(coef)) coef = 0;
    }
    coefs.push_back(coef);
  }
  return coefs;
}

bool TBoreholeData::TDerivedSoilKey::operator==(const TDerivedSoilKey& Other) const {
  if (Geology != Other.Geology || std::string_view(Suffix) != Other.Suffix || IsAquiclude != Other.IsAquiclude ||
      IGE != Other.IGE || Name != Other.Name)
    return false;
  for (size_t k = 0; k < std::size(Values); ++k)
    if (!sameBits(Values[k], Other.Values[k])) return false;
  return true;
}

size_t TBoreholeData::TDerivedSoilKeyHash::operator()(const TDerivedSoilKey& Key) const {
  size_t h = std::hash<std::string>()(Key.IGE) ^ (std::hash<std::string>()(Key.Name) << 1);
  for (double v : Key.Values) h = h * 1099511628211u ^ std::hash<uint64_t>()(std::bit_cast<uint64_t>(v));
  return h ^ std::hash<const void*>()(Key.Geology) ^ std::hash<std::string_view>()(Key.Suffix);
}

IPtr<ISoil> TBoreholeData::DerivedSoil(ISoil& Soil, const char* Suffix, double Modulus, const IPtr<IGeology>& Geology) {
  TDerivedSoilKey key{Geology ? Identity(Geology) : nullptr,
                      Suffix,
                      Soil.GetIGE(),
                      Soil.GetName(),
                      {Soil.GetG(), Soil.GetGSat(), Soil.GetE(), Soil.GetN(), Soil.GetSr(), Soil.GetW(), Soil.GetFi(),
                       Modulus, Soil.GetNu(), Soil.GetComprConst()},
                      Soil.GetIsAquiclude()};
  std::lock_guard lock(FDerivedSoilsMutex);
  if (const auto found = FDerivedSoils.find(key); found != FDerivedSoils.end()) {
    // The geology the soil was made for may have gone and another taken its address: its parent tells.
    const IPtr<IInterface> parent = found->second->GetParent();
    if (Geology && parent && Identity(parent) == key.Geology) return found->second;
    FDerivedSoils.erase(found);
  }
  const auto& v = key.Values;
  auto derived = Make<TSoil>(IPtr<INotifier>(), key.IGE + Suffix, key.Name + Suffix, v[0], v[1], v[2], v[3], v[4],
                             v[5], v[6], Modulus, v[8], v[9], key.IsAquiclude);
  derived->SetParent(IPtr<IInterface>(Geology));
  derived->SetIsReinforced(true);
  derived->SetDefMod(Modulus);
  // Bounded: soils that never repeat are not kept for ever.
  if (FDerivedSoils.size() >= MaxDerivedSoils) FDerivedSoils.clear();
  FDerivedSoils.emplace(std::move(key), derived);
  return derived;
}

std::shared_ptr<const std::vector<int32_t>> TBoreholeData::SharedFieldIDs(const std::vector<int32_t>& IDs) {
  std::lock_guard lock(FLastFieldIDsMutex);
  if (!FLastFieldIDs || *FLastFieldIDs != IDs) FLastFieldIDs = std::make_shared<const std::vector<int32_t>>(IDs);
  return FLastFieldIDs;
}

IPtr<IBorehole> TBoreholeData::CreateVirtualBoreholeWithJet(const IPtr<IBorehole>& B,
                                                           const std::vector<int32_t>& JetFieldIDs,
                                                           const std::vector<double>* Shares) {
  if (JetFieldIDs.empty()) return B;
  if (!FResJetFields) invalid("CreateVirtualBoreholeWithJet", "Assigned(FResJetFields)");
  if (Shares && Shares->size() != JetFieldIDs.size())
    invalid("CreateVirtualBoreholeWithJet", "Length(JetFieldIDs) <> Length(Shares)");
  const double x = B->GetPosition()->GetX(), y = B->GetPosition()->GetY(), top = TopZOf(*B);
  // The triangle or pile of the point in every field, found once for all depths. A node outside an outline that
  // its cell reaches reads the field where the outline is nearest, where it reads it on entering.
  std::vector<TJetPlace> places;
  for (int32_t id : JetFieldIDs) {
    places.push_back(LocateJet(id, x, y, "CreateVirtualBoreholeWithJet"));
    if (!Shares || places.back().Lookup->Contains(x, y)) continue;
    const std::vector<TLPoint> ring = RingOf(places.back().JF->GetField());
    if (ring.size() < 3) continue;
    const TLPoint q = nearestOfRing(ring, TLPoint::Make(x, y));
    places.back() = LocateJet(id, q.X, q.Y, "CreateVirtualBoreholeWithJet");
  }

  auto r = Make<TBoreholeJet>(IPtr<INotifier>(), x, y, true);
  r->GetPosition()->SetZ(top);
  const TBoreholeLayerReader layers(B);
  const std::vector<double> hs = GetHeightsOfSoilAndJets(B, places);
  const int32_t layerRoom = hs.empty() ? layers.SoilCount() : int32_t(hs.size());
  r->ReserveLayers(size_t(layerRoom), size_t(layers.WaterCount()));
  r->ReserveJetLayers(size_t(layerRoom), hs.empty() ? 0 : JetFieldIDs.size());
  if (hs.empty()) {
    const auto noFields = SharedFieldIDs({});
    double h1 = 0;
    for (int32_t i = 0; i < layers.SoilCount(); ++i) {
      const IPtr<ISoil> soil = layers.Soil(i);
      const double h2 = h1 + layers.L(i);
      r->AddJetLayer(h1, h2, SoilIndexOf(soil), noFields, {});
      r->AddSoilLayer(soil, h2 - h1);
      h1 = h2;
    }
  } else {
    auto model = FSettings ? FSettings->GetModel() : IPtr<ISettingsModel>();
    if (!model) invalid("CreateVirtualBoreholeWithJet", "Assigned(FSettings)");
    const TJetCalcMethod method = model->GetJetCalcMethod();
    const bool isCut = model->GetIsCutJetFromSoil();
    auto geology = FGeology.Lock();
    // Every layer of the borehole names the same fields: one array for all of them.
    const auto fieldIDs = SharedFieldIDs(JetFieldIDs);
    double h1 = 0;
    for (double h2 : hs) {
      if (sameValue(h1, h2)) {
        h1 = h2;
        continue;
      }
      const double hm = (h1 + h2) / 2;
      const int32_t li = layers.IndexByH(hm);
      if (li < 0) invalid("CreateVirtualBoreholeWithJet", "SoilLayerIndex");
      const IPtr<ISoil> soil = layers.Soil(li);
      const int32_t soilIndex = SoilIndexOf(soil);
      if (soilIndex < 0) invalid("CreateVirtualBoreholeWithJet", "SoilIndex");
      std::vector<double> coefs = GetCoefsOfJets(places, top, hm);
      if (Shares)
        for (size_t k = 0; k < coefs.size(); ++k) coefs[k] *= (*Shares)[k];
      double sum = 0;
      for (double c : coefs) sum += c;
      if (sum > 1) {
        for (double& c : coefs) c /= sum;
        sum = 1;
      }
      const double soilShare = 1 - sum;

      IPtr<ISoil> layerSoil = soil;
      double modulus = NaN;
      const char* suffix = nullptr;
      if (sameValue(soilShare, 1)) {
      } else if (isCut && method == jcmPile) {
        // The column part counts with modulus 0.
        modulus = soil->GetDefMod() * soilShare + (1 - soilShare) * 0;
        if (std::isnan(modulus) || modulus < MinCutDefMod) modulus = MinCutDefMod;
        suffix = " - Empty";
      } else if (method == jcmMGSU) {
        modulus = soil->GetDefMod() * soilShare;
        for (size_t k = 0; k < places.size(); ++k)
          if (coefs[k] != 0) modulus += coefs[k] * DefModPileAvgAt(places[k], top - hm);
        suffix = " - Jet";
      }
      if (suffix) layerSoil = DerivedSoil(*soil, suffix, modulus, geology);
      if (coefs.size() != JetFieldIDs.size())
        invalid("CreateVirtualBoreholeWithJet", "Length(JetFieldIDs) <> Length(Coefs)");
      r->AddJetLayer(h1, h2, soilIndex, fieldIDs, coefs);
      r->AddSoilLayer(layerSoil, h2 - h1);
      h1 = h2;
    }
  }
  r->FitJetLayers();
  r->FitLayers();
  for (int32_t i = 0; i < layers.WaterCount(); ++i) r->AddWaterLayer(layers.Water(i));
  return r;
}

}  // namespace core
