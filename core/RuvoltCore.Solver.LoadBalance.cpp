#include "RuvoltCore.Solver.LoadBalance.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <fmt/format.h>

#include "Common.Geometry.Classes.h"
#include "Common.Geometry.Predicates.h"
#include "RuvoltCore.Solver.Checks.h"

namespace core {

using common::TLPoint;

namespace {

double cross(double Ax, double Ay, double Bx, double By) { return Ax * By - Ay * Bx; }

double signedArea(const std::vector<TLPoint>& Ring) {
  double sum = 0;
  const TLPoint o = Ring[0];
  for (size_t k = 1; k + 1 < Ring.size(); ++k)
    sum += cross(Ring[k].X - o.X, Ring[k].Y - o.Y, Ring[k + 1].X - o.X, Ring[k + 1].Y - o.Y);
  return sum / 2;
}

// The ring counter-clockwise, in the frame of Origin.
std::vector<TLPoint> localCounterClockwise(const std::vector<TLPoint>& Ring, const TLPoint& Origin) {
  std::vector<TLPoint> result;
  result.reserve(Ring.size());
  for (const TLPoint& p : Ring) result.push_back(TLPoint::Make(p.X - Origin.X, p.Y - Origin.Y));
  if (result.size() >= 3 && signedArea(result) < 0) std::reverse(result.begin(), result.end());
  return result;
}

// The parameters along A–B (0 at A, 1 at B) where the sides of Ring cross it or its vertices lie on it, with
// both ends; sorted.
std::vector<double> cutsAlong(const TLPoint& A, const TLPoint& B, const std::vector<TLPoint>& Ring, double Scale) {
  std::vector<double> ts{0.0, 1.0};
  const double ux = B.X - A.X, uy = B.Y - A.Y, length2 = ux * ux + uy * uy;
  if (!(length2 > 0)) return ts;
  const size_t n = Ring.size();
  for (size_t k = 0; k < n; ++k) {
    const TLPoint& c = Ring[k];
    const TLPoint& d = Ring[(k + 1) % n];
    if (common::IsPointOnSegment(c, A, B, Scale)) ts.push_back(((c.X - A.X) * ux + (c.Y - A.Y) * uy) / length2);
    const double vx = d.X - c.X, vy = d.Y - c.Y;
    const double denominator = cross(ux, uy, vx, vy);
    if (denominator == 0) continue;
    const double t = cross(c.X - A.X, c.Y - A.Y, vx, vy) / denominator;
    const double s = cross(c.X - A.X, c.Y - A.Y, ux, uy) / denominator;
    if (t > 0 && t < 1 && s >= 0 && s <= 1) ts.push_back(t);
  }
  for (double& t : ts) t = std::clamp(t, 0.0, 1.0);
  std::sort(ts.begin(), ts.end());
  return ts;
}

std::vector<std::vector<TLPoint>> ringsOf(const IPtr<IPlate>& Plate) {
  std::vector<std::vector<TLPoint>> result;
  if (!Plate) return result;
  for (const IPtr<common::IKVPolygon>& polygon : Plate->GetPolygons()->ToArray())
    if (polygon) result.push_back(common::RingOf(polygon));
  return result;
}

// Where P lies against a plate's polygons: inside one, else on the outline of one, else outside.
common::TPointPlace placeOnRings(const std::vector<std::vector<TLPoint>>& Rings, const TLPoint& P, double Scale) {
  common::TPointPlace result = common::ppOutside;
  for (const std::vector<TLPoint>& ring : Rings) {
    const common::TPointPlace place = common::PlaceOfPoint(ring, P, Scale);
    if (place == common::ppInside) return place;
    if (place == common::ppBoundary) result = place;
  }
  return result;
}

struct TBox {
  double XMin = INFINITY, YMin = INFINITY, XMax = -INFINITY, YMax = -INFINITY;
  static TBox Of(const std::vector<TLPoint>& Ring) {
    TBox box;
    for (const TLPoint& p : Ring) box.Add(p.X, p.Y);
    return box;
  }
  void Add(double X, double Y) {
    XMin = std::fmin(XMin, X), YMin = std::fmin(YMin, Y), XMax = std::fmax(XMax, X), YMax = std::fmax(YMax, Y);
  }
  TBox Grown(double By) const { return {XMin - By, YMin - By, XMax + By, YMax + By}; }
  bool Meets(const TBox& Other) const {
    return XMin <= Other.XMax && Other.XMin <= XMax && YMin <= Other.YMax && Other.YMin <= YMax;
  }
  // Boxes apart: the rings have no area in common (touching ones have none either).
  bool IsApart(const TBox& Other) const {
    return XMin > Other.XMax || XMax < Other.XMin || YMin > Other.YMax || YMax < Other.YMin;
  }
};

using common::TGridBox;

TGridBox gridBoxOf(const TBox& Box) { return {Box.XMin, Box.YMin, Box.XMax, Box.YMax}; }

// Boxes with finite bounds that lie apart by far more than the outline tests' tolerance (1e-9 of a side and the
// rounding of the coordinates, up to Scale) and than the rounding of taking them relative to any origin among
// them: the exact tests would find them apart too.
bool areClearlyApart(const TGridBox& A, const TGridBox& B, double Scale = 0) {
  double magnitude = std::fabs(Scale);
  for (const double v : {A.XMin, A.YMin, A.XMax, A.YMax, B.XMin, B.YMin, B.XMax, B.YMax}) {
    if (!std::isfinite(v)) return false;
    magnitude = std::fmax(magnitude, std::fabs(v));
  }
  const double m = 1e-6 * ((A.XMax - A.XMin) + (A.YMax - A.YMin) + (B.XMax - B.XMin) + (B.YMax - B.YMin)) +
                   1e-9 * (magnitude + std::fabs(Scale));
  return A.XMin > B.XMax + m || B.XMin > A.XMax + m || A.YMin > B.YMax + m || B.YMin > A.YMax + m;
}

// The part of Ring inside every ring of Fans from the K-th on (all counter-clockwise, in one frame), as closed
// rings each with a sign (Sign times the signs of the triangles that clipped it), handed to Piece. A ring is the
// signed sum of the triangles of its fan from its first vertex: each point inside it lies in one more
// counter-clockwise triangle than clockwise ones. So the part is the signed sum of the parts that the triangles
// clip off Ring, each a closed ring, and a side of Ring along a side of a fan's ring is kept or cut by one sign
// test. A fan's diagonal is tested alike from both triangles beside
// it (from the first vertex towards the far one), so a point on it or a rounding off it goes to one of the two.
using TPieceSink = std::function<void(const std::vector<TLPoint>&, double)>;

void addCommonPart(const std::vector<TLPoint>& Ring, const std::vector<const std::vector<TLPoint>*>& Fans, size_t K,
                   double Sign, const TPieceSink& Piece) {
  if (Ring.empty()) return;
  if (K == Fans.size()) {
    Piece(Ring, Sign);
    return;
  }
  const std::vector<TLPoint>& a = *Fans[K];
  const TBox ringBox = TBox::Of(Ring);
  const TLPoint& o = a[0];
  std::vector<TLPoint> ring, scratch;
  for (size_t k = 1; k + 1 < a.size(); ++k) {
    const TLPoint &p = a[k], &q = a[k + 1];
    const TLPoint op = TLPoint::Make(p.X - o.X, p.Y - o.Y), oq = TLPoint::Make(q.X - o.X, q.Y - o.Y);
    const double turn = cross(op.X, op.Y, oq.X, oq.Y);
    if (turn == 0) continue;
    TBox box;
    for (const TLPoint* v : {&o, &p, &q}) box.Add(v->X, v->Y);
    if (box.IsApart(ringBox)) continue;
    const double sign = turn > 0 ? 1 : -1;
    // The triangle's three half-planes, each as the side of a line through From along Along; Inside is the sign
    // that keeps a point.
    struct THalfPlane {
      TLPoint From, Along;
      double Inside;
    };
    const THalfPlane planes[3] = {
        {o, op, sign}, {p, TLPoint::Make(q.X - p.X, q.Y - p.Y), sign}, {o, oq, -sign}};
    ring = Ring;
    for (const THalfPlane& h : planes) {
      ClipRingByHalfPlane(ring, scratch, [&](const TLPoint& P) {
        return h.Inside * cross(h.Along.X, h.Along.Y, P.X - h.From.X, P.Y - h.From.Y);
      });
      if (ring.empty()) break;
    }
    addCommonPart(ring, Fans, K + 1, Sign * sign, Piece);
  }
}

// Ring (counter-clockwise) is convex and Piece lies in it: every vertex of Piece on the inner side of every side,
// or on it.
bool isWithinConvex(const std::vector<TLPoint>& Piece, const std::vector<TLPoint>& Ring) {
  const size_t n = Ring.size();
  for (size_t k = 0; k < n; ++k) {
    const TLPoint &a = Ring[k], &b = Ring[(k + 1) % n], &c = Ring[(k + 2) % n];
    if (cross(b.X - a.X, b.Y - a.Y, c.X - b.X, c.Y - b.Y) < 0) return false;
  }
  for (size_t k = 0; k < n; ++k) {
    const TLPoint &a = Ring[k], &b = Ring[(k + 1) % n];
    for (const TLPoint& p : Piece)
      if (cross(b.X - a.X, b.Y - a.Y, p.X - a.X, p.Y - a.Y) < 0) return false;
  }
  return true;
}

// The area and the static moments (relative to Origin) of the part of the plane inside every ring of Ins and
// outside every ring of Outs: the common part of the Ins as signed closed pieces, from which each Out in turn
// takes its own common part with them (a piece wholly within a convex Out goes at once, so that plates drawn
// over one another cost no more than one).
void partOfRings(const std::vector<const std::vector<TLPoint>*>& Ins,
                 const std::vector<const std::vector<TLPoint>*>& Outs, const TLPoint& Origin, double& Area,
                 double& Sx, double& Sy) {
  Area = Sx = Sy = 0;
  if (Ins.empty()) return;
  std::vector<std::vector<TLPoint>> rings;
  std::vector<TBox> boxes;
  // In the frame of the first ring's first vertex, so that site coordinates keep their digits.
  const TLPoint frame = Ins.front()->empty() ? Origin : Ins.front()->front();
  for (const std::vector<TLPoint>* ring : Ins) {
    if (ring->size() < 3) return;
    rings.push_back(localCounterClockwise(*ring, frame));
    boxes.push_back(TBox::Of(rings.back()));
    if (boxes.front().IsApart(boxes.back())) return;
  }
  const size_t inCount = rings.size();
  // An outer ring plainly apart from an inner one is passed over before it is copied (a plate among many has
  // many rings before it).
  std::vector<TGridBox> inBoxes;
  for (const std::vector<TLPoint>* ring : Ins) inBoxes.push_back(gridBoxOf(TBox::Of(*ring)));
  for (const std::vector<TLPoint>* ring : Outs) {
    if (ring->size() < 3) continue;
    const TGridBox global = gridBoxOf(TBox::Of(*ring));
    if (std::any_of(inBoxes.begin(), inBoxes.end(), [&](const TGridBox& In) { return areClearlyApart(In, global); }))
      continue;
    std::vector<TLPoint> local = localCounterClockwise(*ring, frame);
    const TBox box = TBox::Of(local);
    if (std::any_of(boxes.begin(), boxes.begin() + std::ptrdiff_t(inCount), [&](const TBox& In) { return In.IsApart(box); }))
      continue;
    rings.push_back(std::move(local));
    boxes.push_back(box);
  }
  // The ring of the fewest vertices is clipped, the others cut it by their fans.
  size_t clipped = 0;
  for (size_t k = 1; k < inCount; ++k)
    if (rings[k].size() < rings[clipped].size()) clipped = k;
  std::vector<const std::vector<TLPoint>*> fans;
  for (size_t k = 0; k < inCount; ++k)
    if (k != clipped) fans.push_back(&rings[k]);
  std::vector<std::pair<std::vector<TLPoint>, double>> pieces, next;
  const TPieceSink keep = [&](const std::vector<TLPoint>& Piece, double Sign) { next.emplace_back(Piece, Sign); };
  addCommonPart(rings[clipped], fans, 0, 1, keep);
  for (size_t k = inCount; k < rings.size() && !next.empty(); ++k) {
    pieces.swap(next);
    next.clear();
    const std::vector<const std::vector<TLPoint>*> out{&rings[k]};
    for (const auto& [piece, sign] : pieces) {
      if (TBox::Of(piece).IsApart(boxes[k])) {
        next.emplace_back(piece, sign);
        continue;
      }
      if (isWithinConvex(piece, rings[k])) continue;
      next.emplace_back(piece, sign);
      addCommonPart(piece, out, 0, -sign, keep);
    }
  }
  for (const auto& [piece, sign] : next) AddRingIntegrals(piece, sign, Area, Sx, Sy);
  // To the moments about Origin.
  Sx += Area * (frame.Y - Origin.Y);
  Sy += Area * (frame.X - Origin.X);
}

// The length of the segment (Ax, Ay)–(Bx, By) inside Box (clipped by its four sides).
double lengthInBox(double Ax, double Ay, double Bx, double By, const TBox& Box) {
  double t1 = 0, t2 = 1;
  const double dx = Bx - Ax, dy = By - Ay;
  for (const auto& [p, q] : {std::pair{-dx, Ax - Box.XMin}, std::pair{dx, Box.XMax - Ax}, std::pair{-dy, Ay - Box.YMin},
                             std::pair{dy, Box.YMax - Ay}}) {
    if (p == 0) {
      if (q < 0) return 0;
      continue;
    }
    const double t = q / p;
    if (p < 0) t1 = std::fmax(t1, t);
    else t2 = std::fmin(t2, t);
  }
  return t2 > t1 ? (t2 - t1) * std::hypot(dx, dy) : 0;
}

// A ring in the frame of Origin, with its box.
struct TLocalRing {
  std::vector<TLPoint> Points;
  TBox Box;
  TLocalRing(const std::vector<TLPoint>& Ring, const TLPoint& Origin) {
    for (const TLPoint& p : Ring) {
      Points.push_back(TLPoint::Make(p.X - Origin.X, p.Y - Origin.Y));
      Box.Add(Points.back().X, Points.back().Y);
    }
  }
  double LengthIn(const TBox& Within) const {
    double length = 0;
    const size_t n = Points.size();
    if (n < 2 || !Box.Meets(Within)) return 0;
    for (size_t k = 0; k < n; ++k) {
      const TLPoint &a = Points[k], &b = Points[(k + 1) % n];
      length += lengthInBox(a.X, a.Y, b.X, b.Y, Within);
    }
    return length;
  }
};

}  // namespace

TPlateOutlines::TPlateOutlines(const IPtr<IModel>& Model) {
  const IPtr<IPlateList> plates = Model->GetPlates();
  for (int32_t i = 0; i < plates->GetCount(); ++i) {
    Rings.push_back(ringsOf(plates->GetItem(i)));
    RingBoxes.emplace_back();
    TBox all;
    for (const auto& ring : Rings.back()) {
      Scale = std::fmax(Scale, common::GeoScaleOf(ring));
      const TBox box = TBox::Of(ring);
      RingBoxes.back().push_back(gridBoxOf(box));
      all.Add(box.XMin, box.YMin);
      all.Add(box.XMax, box.YMax);
    }
    Boxes.push_back(gridBoxOf(all));
  }
}

bool TPlateOutlines::IsClearlyOff(int32_t Index, const TLPoint& P) const {
  if (Index < 0 || size_t(Index) >= Boxes.size()) return false;
  return areClearlyApart(Boxes[size_t(Index)], TGridBox::OfPoint(P.X, P.Y), Scale);
}

double TPlateOutlines::ShareAt(int32_t Index, const TLPoint& P) const {
  // A plate holds the points of its outline that lie strictly inside no plate before it in model order: the
  // overlap of two plates is the first one's, as the calculation's areas are.
  bool isHeld = false, isInsideEarlier = false;
  int32_t count = 0;
  for (size_t i = 0; i < Rings.size(); ++i) {
    const common::TPointPlace place =
        IsClearlyOff(int32_t(i), P) ? common::ppOutside : placeOnRings(Rings[i], P, Scale);
    if (place != common::ppOutside && !isInsideEarlier) {
      ++count;
      isHeld = isHeld || int32_t(i) == Index;
    }
    isInsideEarlier = isInsideEarlier || place == common::ppInside;
  }
  return isHeld ? 1.0 / count : 0;
}

void TPlateOutlines::HeldPartOf(int32_t Index, const std::vector<TLPoint>* Ring, const TLPoint& Origin,
                                double& Area, double& Sx, double& Sy) const {
  std::vector<const std::vector<TLPoint>*> parts;
  if (Ring) parts.push_back(Ring);
  HeldPartOf(Index, parts, Origin, Area, Sx, Sy);
}

void TPlateOutlines::HeldPartOf(int32_t Index, const std::vector<const std::vector<TLPoint>*>& Parts,
                                const TLPoint& Origin, double& Area, double& Sx, double& Sy) const {
  Area = Sx = Sy = 0;
  const std::vector<TLPoint>* Ring = Parts.empty() ? nullptr : Parts.back();
  // A polygon of the plate plainly apart from Ring holds none of it (the part would be found empty).
  const TGridBox ringBox = Ring ? gridBoxOf(TBox::Of(*Ring)) : TGridBox{};
  std::vector<const std::vector<TLPoint>*> earlier;
  bool isEarlierListed = false;
  for (size_t k = 0; k < Rings[size_t(Index)].size(); ++k) {
    const auto& own = Rings[size_t(Index)][k];
    if (Ring && areClearlyApart(RingBoxes[size_t(Index)][k], ringBox)) continue;
    if (!isEarlierListed) {
      isEarlierListed = true;
      for (size_t i = 0; i < size_t(Index) && i < Rings.size(); ++i)
        for (const auto& ring : Rings[i]) earlier.push_back(&ring);
    }
    std::vector<const std::vector<TLPoint>*> ins{&own};
    ins.insert(ins.end(), Parts.begin(), Parts.end());
    double a = 0, sx = 0, sy = 0;
    partOfRings(ins, earlier, Origin, a, sx, sy);
    Area += a, Sx += sx, Sy += sy;
  }
}

void AddRingIntegrals(const std::vector<TLPoint>& Ring, double Sign, double& Area, double& Sx, double& Sy) {
  for (size_t i = 0; i < Ring.size(); ++i) {
    const TLPoint &p = Ring[i], &q = Ring[(i + 1) % Ring.size()];
    const double c = Sign * (p.X * q.Y - q.X * p.Y);
    Area += c / 2;
    Sy += (p.X + q.X) * c / 6;
    Sx += (p.Y + q.Y) * c / 6;
  }
}

void CommonPartOfRings(const std::vector<TLPoint>& A, const std::vector<TLPoint>& B, const TLPoint& Origin,
                       double& Area, double& Sx, double& Sy) {
  partOfRings({&A, &B}, {}, Origin, Area, Sx, Sy);
}

TLoadResultant SourceLoadsOnPlate(const IPtr<IModel>& Model, const TPlateOutlines& Outlines, int32_t PlateIndex,
                                  double Xc, double Yc, const IPtr<ILoadCollection>& Loads) {
  TLoadResultant r;
  const IPtr<IPlateList> plates = Model->GetPlates();
  if (PlateIndex < 0 || PlateIndex >= plates->GetCount() || size_t(PlateIndex) >= Outlines.Rings.size()) return r;
  const TPlateOutlines& rings = Outlines;
  const IPtr<ILoadCollection> loads = Loads ? Loads : Model->GetLoads();
  double size = 0;
  for (const auto& ring : rings.Rings[size_t(PlateIndex)]) {
    double x1 = INFINITY, y1 = INFINITY, x2 = -INFINITY, y2 = -INFINITY;
    for (const TLPoint& p : ring) x1 = std::fmin(x1, p.X), y1 = std::fmin(y1, p.Y), x2 = std::fmax(x2, p.X), y2 = std::fmax(y2, p.Y);
    if (std::isfinite(x2 - x1)) size = std::fmax(size, std::hypot(x2 - x1, y2 - y1));
  }
  if (!(size > 0)) size = 1;
  const auto add = [&](double F, double Mx, double My) {
    r.F += F;
    r.Mx += Mx;
    r.My += My;
    r.Magnitude += std::fabs(F) + (std::fabs(Mx) + std::fabs(My)) / size;
  };

  for (const IPtr<IPointLoad>& load : loads->GetPointLoads()->ToArray()) {
    if (!load || !load->GetPoint()) continue;
    const TLPoint p = TLPoint::Make(load->GetPoint()->GetX(), load->GetPoint()->GetY());
    if (rings.IsClearlyOff(PlateIndex, p)) continue;
    const double share = rings.ShareAt(PlateIndex, p);
    if (share == 0) continue;
    const double f = load->GetForceZ() * share;
    add(f, load->GetMomentX() * share - f * (p.Y - Yc), load->GetMomentY() * share + f * (p.X - Xc));
  }

  for (const IPtr<ILinearLoad>& load : loads->GetLinearLoads()->ToArray()) {
    if (!load) continue;
    const IPtr<IPointLoad> n1 = load->GetLoadNode1(), n2 = load->GetLoadNode2();
    const TLPoint a = TLPoint::Make(n1->GetPoint()->GetX(), n1->GetPoint()->GetY());
    const TLPoint b = TLPoint::Make(n2->GetPoint()->GetX(), n2->GetPoint()->GetY());
    const double length = std::hypot(b.X - a.X, b.Y - a.Y);
    if (!(length > 0)) continue;
    // A load plainly apart from the plate puts no piece on it.
    if (areClearlyApart(rings.Boxes[size_t(PlateIndex)], TGridBox::OfSegment(a.X, a.Y, b.X, b.Y), rings.Scale)) continue;
    // Cut where the plate's outline, or that of a plate before it that holds a part of it, crosses the load.
    std::vector<double> ts{0.0, 1.0};
    for (size_t i = 0; i <= size_t(PlateIndex); ++i)
      for (const auto& ring : rings.Rings[i]) {
        const std::vector<double> cuts = cutsAlong(a, b, ring, rings.Scale);
        ts.insert(ts.end(), cuts.begin(), cuts.end());
      }
    std::sort(ts.begin(), ts.end());
    const auto at = [&](double t, double (IPointLoad::*Value)()) {
      return (1 - t) * ((*n1).*Value)() + t * ((*n2).*Value)();
    };
    for (size_t j = 0; j + 1 < ts.size(); ++j) {
      const double t1 = ts[j], t2 = ts[j + 1];
      if (!(t2 > t1)) continue;
      const double tm = (t1 + t2) / 2;
      const double share = rings.ShareAt(PlateIndex, TLPoint::Make(a.X + tm * (b.X - a.X), a.Y + tm * (b.Y - a.Y)));
      if (share == 0) continue;
      // Simpson's rule is exact for the quadratics integrated here.
      double f = 0, mx = 0, my = 0;
      for (const auto& [t, w] : {std::pair{t1, 1.0}, std::pair{tm, 4.0}, std::pair{t2, 1.0}}) {
        const double q = at(t, &IPointLoad::GetForceZ);
        const double x = a.X + t * (b.X - a.X) - Xc, y = a.Y + t * (b.Y - a.Y) - Yc;
        f += w * q;
        mx += w * (at(t, &IPointLoad::GetMomentX) - q * y);
        my += w * (at(t, &IPointLoad::GetMomentY) + q * x);
      }
      const double scale = share * length * (t2 - t1) / 6;
      add(f * scale, mx * scale, my * scale);
    }
  }

  const TLPoint centre = TLPoint::Make(Xc, Yc);
  // A pressure over Ring acts on the part of it that the plate holds (nullptr: the plate's whole held part).
  const auto addPressure = [&](double Pressure, const std::vector<TLPoint>* Ring) {
    double area = 0, sx = 0, sy = 0;
    rings.HeldPartOf(PlateIndex, Ring, centre, area, sx, sy);
    add(Pressure * area, -Pressure * sx, Pressure * sy);
  };
  for (const IPtr<IAreaLoad>& load : loads->GetAreaLoads()->ToArray())
    if (load && load->GetPolygon()) {
      const std::vector<TLPoint> ring = common::RingOf(load->GetPolygon());
      addPressure(load->GetValue(), &ring);
    }
  // A plate's own load covers its outline; where another plate holds a part of it, that plate carries the part.
  for (int32_t j = 0; j < plates->GetCount() && size_t(j) < rings.Rings.size(); ++j) {
    const IPtr<IPlate> plate = plates->GetItem(j);
    const IPtr<IPlateLoad> plateLoad = plate ? loads->GetPlateLoads()->ItemByPlate(plate) : nullptr;
    if (!plateLoad || !(std::fabs(plateLoad->GetPressure()) > 1e-12)) continue;
    if (j == PlateIndex)
      addPressure(plateLoad->GetPressure(), nullptr);
    else
      for (const auto& ring : rings.Rings[size_t(j)]) addPressure(plateLoad->GetPressure(), &ring);
  }
  return r;
}

TSnapTolerance SnapToleranceOnPlate(const IPtr<IModel>& Model, const TPlateOutlines& Outlines, int32_t PlateIndex,
                                    double Xc, double Yc, double Eps, const IPtr<ILoadCollection>& Loads) {
  TSnapTolerance r;
  if (!(Eps > 0) || PlateIndex < 0 || size_t(PlateIndex) >= Outlines.Rings.size()) return r;
  const double band = SnapBandWidth * Eps;
  const TLPoint centre = TLPoint::Make(Xc, Yc);
  std::vector<TLocalRing> plate;
  TBox plateBox;
  for (const auto& ring : Outlines.Rings[size_t(PlateIndex)]) {
    plate.emplace_back(ring, centre);
    plateBox.Add(plate.back().Box.XMin, plate.back().Box.YMin);
    plateBox.Add(plate.back().Box.XMax, plate.back().Box.YMax);
  }
  if (!std::isfinite(plateBox.XMax - plateBox.XMin)) return r;
  const TBox near = plateBox.Grown(band);
  const auto isNear = [&](double X, double Y) {
    return X >= near.XMin && X <= near.XMax && Y >= near.YMin && Y <= near.YMax;
  };
  const IPtr<ILoadCollection> loads = Loads ? Loads : Model->GetLoads();

  for (const IPtr<IPointLoad>& load : loads->GetPointLoads()->ToArray()) {
    if (!load || !load->GetPoint()) continue;
    const TLPoint p = TLPoint::Make(load->GetPoint()->GetX() - Xc, load->GetPoint()->GetY() - Yc);
    if (!isNear(p.X, p.Y)) continue;
    double distance = INFINITY;
    bool isOnOutline = false;
    for (const TLocalRing& ring : plate) {
      const size_t n = ring.Points.size();
      for (size_t k = 0; k < n; ++k) {
        const TLPoint &a = ring.Points[k], &b = ring.Points[(k + 1) % n];
        distance = std::fmin(distance, common::SegmentDistance(p, a, b));
        isOnOutline = isOnOutline || common::IsPointOnSegment(p, a, b, Outlines.Scale);
      }
    }
    if (distance <= band && !isOnOutline) r.F += std::fabs(load->GetForceZ());
  }

  for (const IPtr<ILinearLoad>& load : loads->GetLinearLoads()->ToArray()) {
    if (!load) continue;
    for (const IPtr<IPointLoad>& end : {load->GetLoadNode1(), load->GetLoadNode2()})
      if (end && end->GetPoint() && isNear(end->GetPoint()->GetX() - Xc, end->GetPoint()->GetY() - Yc))
        r.F += std::fabs(end->GetForceZ()) * band;
  }

  double platePerimeter = 0;
  for (const TLocalRing& ring : plate) platePerimeter += ring.LengthIn(ring.Box);
  for (const IPtr<IAreaLoad>& load : loads->GetAreaLoads()->ToArray()) {
    if (!load || !load->GetPolygon()) continue;
    const TLocalRing outline(common::RingOf(load->GetPolygon()), centre);
    if (!outline.Box.Meets(near)) continue;
    double length = outline.LengthIn(near);
    for (const TLocalRing& ring : plate) length += ring.LengthIn(outline.Box.Grown(band));
    r.F += std::fabs(load->GetValue()) * band * length;
  }
  const IPtr<IPlate> plateObject = Model->GetPlates()->GetItem(PlateIndex);
  if (const IPtr<IPlateLoad> plateLoad = plateObject ? loads->GetPlateLoads()->ItemByPlate(plateObject) : nullptr)
    r.F += std::fabs(plateLoad->GetPressure()) * band * platePerimeter;

  const double reach = std::hypot(std::fmax(std::fabs(near.XMin), std::fabs(near.XMax)),
                                  std::fmax(std::fabs(near.YMin), std::fabs(near.YMax)));
  r.M = r.F * reach;
  return r;
}

TLoadResultant SourceLoadsTotal(const IPtr<IModel>& Model, const IPtr<ILoadCollection>& Loads) {
  TLoadResultant r;
  const auto add = [&r](double F) {
    if (!std::isfinite(F)) return;
    r.F += F;
    r.Magnitude += std::fabs(F);
  };
  const IPtr<ILoadCollection> loads = Loads ? Loads : Model->GetLoads();
  for (const IPtr<IPointLoad>& load : loads->GetPointLoads()->ToArray())
    if (load) add(load->GetForceZ());
  for (const IPtr<ILinearLoad>& load : loads->GetLinearLoads()->ToArray())
    if (load) add((load->GetLoadNode1()->GetForceZ() + load->GetLoadNode2()->GetForceZ()) / 2 * load->GetLength());
  for (const IPtr<IAreaLoad>& load : loads->GetAreaLoads()->ToArray()) {
    double a = 0, sx = 0, sy = 0;
    if (load && load->GetPolygon() && load->GetPolygon()->GetGeometricData(a, sx, sy)) add(load->GetValue() * a);
  }
  const IPtr<IPlateList> plates = Model->GetPlates();
  for (int32_t i = 0; i < plates->GetCount(); ++i) {
    const IPtr<IPlate> plate = plates->GetItem(i);
    const IPtr<IPlateLoad> load = plate ? loads->GetPlateLoads()->ItemByPlate(plate) : nullptr;
    double a = 0, sx = 0, sy = 0;
    if (!load || !(std::fabs(load->GetPressure()) > 1e-12)) continue;
    for (const IPtr<common::IKVPolygon>& polygon : plate->GetPolygons()->ToArray())
      if (polygon && polygon->GetGeometricData(a, sx, sy)) add(load->GetPressure() * a);
  }
  return r;
}

TFigureTexts FiguresWithDifference(double A, double B) {
  const double difference = B - A;
  int decimals = 1;
  if (std::fabs(difference) > 0 && std::isfinite(difference))
    decimals = std::clamp(1 - int(std::floor(std::log10(std::fabs(difference)))), 1, 9);
  return {fmt::format("{:.{}f}", A, decimals), fmt::format("{:.{}f}", B, decimals),
          fmt::format("{:.{}f}", difference, decimals)};
}

void CheckPlateLoadBalance(const TLoadResultant& Assigned, const TLoadResultant& Source, double Size,
                           const std::string& AreaName, const TSnapTolerance& Snap) {
  const double size = Size > 0 ? Size : 1;
  const double scale = std::fmax(Source.Magnitude, std::fabs(Source.F) + (std::fabs(Source.Mx) + std::fabs(Source.My)) / size);
  const double tolerance = LoadBalanceTolerance * scale;
  const bool isForce = std::fabs(Assigned.F - Source.F) <= tolerance + Snap.F;
  const bool isMx = std::fabs(Assigned.Mx - Source.Mx) <= tolerance * size + Snap.M;
  const bool isMy = std::fabs(Assigned.My - Source.My) <= tolerance * size + Snap.M;
  if (isForce && isMx && isMy) return;
  std::string text;
  if (!isForce) {
    const TFigureTexts f = FiguresWithDifference(Assigned.F / 1e3, Source.F / 1e3);
    text = fmt::format("Нагрузки {} распределены неверно: плите передано {} кН, а на ней лежит {} кН (разница {} "
                       "кН). Расчёт остановлен.",
                       AreaName, f.A, f.B, f.Difference);
  } else {
    const TFigureTexts x = FiguresWithDifference(Assigned.Mx / 1e3, Source.Mx / 1e3);
    const TFigureTexts y = FiguresWithDifference(Assigned.My / 1e3, Source.My / 1e3);
    text = fmt::format("Нагрузки {} распределены неверно: момент переданных плите нагрузок (Mx {}, My {} кН·м) не "
                       "равен моменту лежащих на ней (Mx {}, My {} кН·м; разница Mx {}, My {} кН·м). Расчёт "
                       "остановлен.",
                       AreaName, x.A, y.A, x.B, y.B, x.Difference, y.Difference);
  }
  throw ECalcBalance(text, fmt::format("CheckPlateLoadBalance: assigned ({}, {}, {}), on the plate ({}, {}, {}), "
                                       "snap ({}, {})",
                                       Assigned.F, Assigned.Mx, Assigned.My, Source.F, Source.Mx, Source.My, Snap.F,
                                       Snap.M));
}

void CheckPlatePressureBalance(const std::array<double, 3>& Carried, const std::array<double, 3>& Load,
                               const std::array<double, 3>& Tolerance, int64_t LiftedCount, int64_t NodeCount,
                               const std::string& AreaName) {
  bool isBalanced[3];
  for (size_t i = 0; i < 3; ++i) isBalanced[i] = std::fabs(Carried[i] - Load[i]) <= Tolerance[i];
  if (isBalanced[0] && isBalanced[1] && isBalanced[2]) return;
  std::string text = fmt::format("Давление {} на основание не уравновешивает её нагрузку: ", AreaName);
  if (!isBalanced[0]) {
    const TFigureTexts f = FiguresWithDifference(Load[0] / 1e3, Carried[0] / 1e3);
    text += fmt::format("грунт и сваи несут {} кН, а нагрузка на плиту {} кН (разница {} кН).", f.B, f.A,
                        f.Difference);
  } else {
    const TFigureTexts x = FiguresWithDifference(Load[1] / 1e3, Carried[1] / 1e3);
    const TFigureTexts y = FiguresWithDifference(Load[2] / 1e3, Carried[2] / 1e3);
    text += fmt::format("момент реакции грунта и свай (Mx {}, My {} кН·м) не равен моменту нагрузки (Mx {}, My {} "
                        "кН·м; разница Mx {}, My {} кН·м).",
                        x.B, y.B, x.A, y.A, x.Difference, y.Difference);
  }
  if (LiftedCount > 0)
    text += fmt::format(" Плита отрывается от грунта в {} узлах сетки из {}, а грунт не воспринимает растяжения.",
                        LiftedCount, NodeCount);
  throw ECalcBalance(text + " Расчёт остановлен.",
                     fmt::format("CheckPlatePressureBalance: carried ({}, {}, {}), load ({}, {}, {}), tolerance ({}, "
                                 "{}, {})",
                                 Carried[0], Carried[1], Carried[2], Load[0], Load[1], Load[2], Tolerance[0],
                                 Tolerance[1], Tolerance[2]));
}

void CheckOutsideLoad(double Outside, double Magnitude, double SnapForce) {
  if (!(Outside < -LoadBalanceTolerance * Magnitude - SnapForce)) return;
  const TFigureTexts f = FiguresWithDifference(0, -Outside / 1e3);
  throw ECalcBalance(fmt::format("Нагрузки распределены неверно: плитам передано на {} кН больше, чем задано "
                                 "нагрузок. Расчёт остановлен.",
                                 f.B),
                     fmt::format("CheckOutsideLoad: outside {}, magnitude {}, snap {}", Outside, Magnitude, SnapForce));
}

void CheckAreaLoadParts(double Carried, double Force, double Tolerance, int32_t Id) {
  if (std::fabs(Carried - Force) <= Tolerance) return;
  const TFigureTexts f = FiguresWithDifference(Carried / 1e3, Force / 1e3);
  throw ECalcBalance(fmt::format("Нагрузка по площади {} распределена неверно: плитам и грунту передано {} кН, а "
                                 "задано {} кН (разница {} кН). Расчёт остановлен.",
                                 Id, f.A, f.B, f.Difference),
                     fmt::format("CheckAreaLoadParts: carried {}, force {}, tolerance {}", Carried, Force, Tolerance));
}

}  // namespace core
