#include "Unit_TMyContourFront.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <memory_resource>
#include <numbers>
#include <set>
#include <utility>
#include <vector>

#include "Common.Geometry.Predicates.h"
#include "Unit_TMyContour.h"

namespace common {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Cells of the indexed front: at most this many in all and along one axis.
constexpr double kMaxCells = 1 << 18;
constexpr double kMaxCellsPerAxis = 1 << 15;

double crossProduct(double AX, double AY, double BX, double BY) { return AX * BY - AY * BX; }

bool samePoint(const TMyContourPoint& P, const TMyContourPoint& Q) { return P.X == Q.X && P.Y == Q.Y; }

double distance(double X1, double Y1, double X2, double Y2) {
  return std::sqrt((X2 - X1) * (X2 - X1) + (Y2 - Y1) * (Y2 - Y1));
}

}  // namespace

bool ContourPointInTriangle(const TMyContourPoint& P, const TMyContourPoint& A, const TMyContourPoint& B,
                            const TMyContourPoint& C, double& Dist) {
  if (samePoint(P, A) || samePoint(P, B) || samePoint(P, C)) return false;
  // A vertex on a side of the triangle is in it: a turned outline puts a vertex that lies on the side as drawn
  // a rounding off it, and an ear cut over it folded the front onto itself (the mesh then ran away).
  const TLPoint p = TLPoint::Make(P.X, P.Y), a = TLPoint::Make(A.X, A.Y), b = TLPoint::Make(B.X, B.Y),
                c = TLPoint::Make(C.X, C.Y);
  if (IsPointOnSegment(p, a, b) || IsPointOnSegment(p, b, c) || IsPointOnSegment(p, c, a)) {
    Dist = distance(A.X, A.Y, P.X, P.Y);
    return true;
  }
  const bool ccw = crossProduct(B.X - A.X, B.Y - A.Y, C.X - A.X, C.Y - A.Y) > 0;
  const TMyContourPoint corners[3] = {A, ccw ? B : C, ccw ? C : B};
  for (int i = 0; i < 3; ++i) {
    const TMyContourPoint& c0 = corners[i];
    const TMyContourPoint& c1 = corners[(i + 1) % 3];
    if (crossProduct(c1.X - c0.X, c1.Y - c0.Y, P.X - c0.X, P.Y - c0.Y) < 0) return false;
  }
  Dist = distance(A.X, A.Y, P.X, P.Y);
  return true;
}

// The angle is rounded to a grid of 2^-20 rad (about 2e-4 of a degree). Corners that are equal as drawn, the
// right angles of a rectangle, come out of the arccosines a few 1e-16 rad apart, and which of them is the
// smallest followed that rounding: the same plate turned or moved to the site started its mesh from another
// corner. On the grid they are equal, and the front takes the first of them in its own order, which turns and
// moves with the plate.
double ContourVertexAngle(const TMyVector& Side, const TMyVector& NextSide) {
  TMyVector reversed = Side;
  reversed.Reverse();
  constexpr double kGrid = 0x1p20;
  return std::round(NextSide.GetAngle(reversed) * kGrid) / kGrid;
}

double ContourAreaTerm(const TMyVector& Side) {
  return (Side.EndPoint().X - Side.StartPoint().X) * (Side.StartPoint().Y + Side.EndPoint().Y) / 2;
}

double ContourEarArea(const TMyVector& V1, const TMyVector& V2) {
  const TMyContourPoint& p1 = V1.StartPoint();
  const TMyContourPoint& p2 = V1.EndPoint();
  const TMyContourPoint& p3 = V2.EndPoint();
  return std::fabs((p2.Y - p3.Y) * p1.X + (p3.Y - p1.Y) * p2.X + (p1.Y - p2.Y) * p3.X) / 2;
}

bool IsEarTooLargeFor(double FrontArea, const TMyVector& V1, const TMyVector& V2) {
  if (FrontArea == 0) return false;
  return ContourEarArea(V1, V2) / FrontArea > 0.7;
}

namespace {

// The sizes at the two ends of side j of List.
std::pair<double, double> endSizesOf(const TMyVectorList& List, int32_t j) {
  const int32_t count = List.Count();
  const TMyVector& side = List[j];
  return {(side.Length() + List[(j + count - 1) % count].Length()) / 2,
          (side.Length() + List[(j + 1) % count].Length()) / 2};
}

double sideSizeAt(const TMyVector& side, double s0, double s1, double HX, double HY) {
  double t = -1;
  if (side.X() != 0)
    t = (HX - side.StartPoint().X) / side.X();
  else if (side.Y() != 0)
    t = (HY - side.StartPoint().Y) / side.Y();
  return s0 + (s1 - s0) * t;
}

}  // namespace

double ContourSideSizeAt(const TMyVectorList& List, int32_t j, double HX, double HY) {
  const auto [s0, s1] = endSizesOf(List, j);
  return sideSizeAt(List[j], s0, s1, HX, HY);
}

TMyContourPoint ContourInsideRayEnd(double X, double Y) {
  const double a = std::numbers::pi / 180;
  return MakeContourPoint(X + std::cos(a), Y + std::sin(a));
}

namespace {

// ---- The plain front: every question scans the side list ----

class TPlainFront final : public TMyContourFront {
 public:
  TPlainFront(TMyVectorList& Front, const TMyVectorList& Boundary) : FList(Front), FBoundary(Boundary) {}

  int32_t Count() const override { return FList.Count(); }
  int32_t First() const override { return 0; }
  int32_t Next(int32_t Side) const override { return Side == FList.Count() - 1 ? 0 : Side + 1; }
  const TMyVector& Side(int32_t Side) const override { return FList[Side]; }

  void SetEndPoint(int32_t Side, const TMyContourPoint& Point) override { FList[Side].SetEndPoint(Point); }
  void SetStartPoint(int32_t Side, const TMyContourPoint& Point) override { FList[Side].SetStartPoint(Point); }
  void Delete(int32_t Side) override { FList.Delete(Side); }

  void FindMinAngle(double Min, int32_t& Side, double& Angle) override {
    Side = -1;
    Angle = 3 * std::numbers::pi;
    for (int32_t k = 0; k < FList.Count(); ++k) {
      const double theta = ContourVertexAngle(FList[k], FList[Next(k)]);
      if (theta < Angle && theta > Min) {
        Angle = theta;
        Side = k;
      }
    }
  }

  int32_t FirstAngleIn(double Min, double Upper, int32_t After) override {
    for (int32_t k = std::max(0, After + 1); k < FList.Count(); ++k) {
      const double theta = ContourVertexAngle(FList[k], FList[Next(k)]);
      if (theta > Min && theta <= Upper) return k;
    }
    return -1;
  }

  bool HasPointInTriangle(const TMyVector& V1, const TMyVector& V2) override {
    double dist;
    for (int32_t i = 0; i < FList.Count(); ++i)
      if (ContourPointInTriangle(FList[i].EndPoint(), V1.StartPoint(), V1.EndPoint(), V2.EndPoint(), dist))
        return true;
    return false;
  }

  bool IsEarTooLarge(const TMyVector& V1, const TMyVector& V2) override {
    if (FList.Count() <= 3) return false;
    double sum = 0;
    for (int32_t i = 0; i < FList.Count(); ++i) sum += ContourAreaTerm(FList[i]);
    return IsEarTooLargeFor(std::fabs(sum), V1, V2);
  }

  bool IsInsideContour(double X, double Y) override {
    const TMyContourPoint p1 = MakeContourPoint(X, Y);
    const TMyContourPoint p2 = ContourInsideRayEnd(X, Y);
    int32_t hits = 0;
    double x, y;
    for (int32_t i = 0; i < FList.Count(); ++i) {
      const TMyVector& side = FList[i];
      if (RaySegmentIntersection(0, p1, p2, side.StartPoint(), side.EndPoint(), x, y)) ++hits;
    }
    return hits % 2 == 1;
  }

  bool CastRayOnFront(TMyVector& Ray, double& Dist) override {
    double size;
    return CastRay(Ray, FList, Dist, size);
  }
  bool CastRayOnBoundary(TMyVector& Ray, double& Dist, double& Size) override {
    return CastRay(Ray, FBoundary, Dist, Size);
  }

  void WriteBack(TMyVectorList&) const override {}

 private:
  TMyVectorList& FList;
  const TMyVectorList& FBoundary;
};

// ---- The grid of the indexed front ----

struct TBox {
  double XMin, YMin, XMax, YMax;
};

TBox boxOf(const TMyVector& Side) {
  const TMyContourPoint& a = Side.StartPoint();
  const TMyContourPoint& b = Side.EndPoint();
  return {std::fmin(a.X, b.X), std::fmin(a.Y, b.Y), std::fmax(a.X, b.X), std::fmax(a.Y, b.Y)};
}

TBox boxOf(const TMyContourPoint& P) { return {P.X, P.Y, P.X, P.Y}; }

// Square cells laid over a box; the border cells reach on to infinity, so an item or a query outside the box
// goes to them. The cell of a coordinate grows with it (rounding included), so a point inside a box always
// lies in the box's cells. An item sits in every cell its box meets; a box with a NaN bound meets every cell.
class TCellGrid {
 public:
  void Init(double X0, double Y0, double Cell, int32_t NX, int32_t NY, int32_t IdCount) {
    FX0 = X0;
    FY0 = Y0;
    FCell = Cell;
    FInvCell = 1 / Cell;
    FNX = NX;
    FNY = NY;
    FScale = std::fabs(X0) + std::fabs(Y0) + Cell * (NX + NY);
    FCells.assign(size_t(NX) * size_t(NY), {});
    FNBX = (NX + kBlockMask) >> kBlockShift;
    FBlockCounts.assign(size_t(FNBX) * size_t((NY + kBlockMask) >> kBlockShift), 0);
    dropFixed();
    FStamp.assign(size_t(IdCount), 0);
    FStampValue = 0;
  }
  double Cell() const { return FCell; }

  void Insert(int32_t Id, const TBox& Box) {
    dropFixed();
    forCellIndices(Box, [&](size_t c) {
      FCells[c].push_back(Id);
      ++FBlockCounts[blockOf(c)];
    });
  }
  // Box must be the box the item was entered with.
  void Remove(int32_t Id, const TBox& Box) {
    dropFixed();
    forCellIndices(Box, [&](size_t c) {
      std::vector<int32_t>& cell = FCells[c];
      const auto it = std::find(cell.begin(), cell.end(), Id);
      if (it == cell.end()) return;
      *it = cell.back();
      cell.pop_back();
      --FBlockCounts[blockOf(c)];
    });
  }

  // Every item whose box may meet Box, each once.
  template <class Visit>
  void ForEachIn(const TBox& Box, Visit&& visit) {
    newStamp();
    if (!FStart.empty()) {
      forCellIndices(Box, [&](size_t c) { visitIn(c, visit); });
      return;
    }
    forCellIndices(Box, [&](size_t c) { visitIn(c, visit); });
  }

  // Every item whose box may meet the ray (X, Y) + t·(DX, DY), t >= 0, each once, strip by strip along the
  // ray's main axis in the order of t (while the items may change, eight strips at a time, in no order within
  // them); ends before a strip that the ray enters beyond StopAt() (in units of t, asked again at every strip;
  // it may change only through a visit). A ray with a NaN or infinite part visits everything.
  template <class Visit, class Stop>
  void Trace(double X, double Y, double DX, double DY, Visit&& visit, Stop&& stopAt) {
    if (!std::isfinite(X) || !std::isfinite(Y) || !std::isfinite(DX) || !std::isfinite(DY)) {
      ForEachIn({kInfinity, kInfinity, -kInfinity, -kInfinity}, visit);
      return;
    }
    newStamp();
    const bool byX = std::fabs(DX) >= std::fabs(DY);
    const double M0 = byX ? X : Y, m0 = byX ? Y : X, dM = byX ? DX : DY, dm = byX ? DY : DX;
    const double O = byX ? FX0 : FY0, o = byX ? FY0 : FX0;
    const int32_t n = byX ? FNX : FNY, nm = byX ? FNY : FNX;
    // Strip s and row r of the ray's axes to the cell.
    const auto cellIndex = [&](int32_t s, int32_t r) {
      return byX ? size_t(r) * size_t(FNX) + size_t(s) : size_t(s) * size_t(FNX) + size_t(r);
    };
    if (dM == 0) {
      visitIn(cellIndex(indexOf(M0, O, n), indexOf(m0, o, nm)), visit);
      return;
    }
    const int32_t step = dM > 0 ? 1 : -1;
    const double invM = 1 / dM;
    // The ray's t where it enters strip s and where it leaves strip e, and its rows in between: every cell a
    // strip from s to e visits lies in them, since the strips' bounds and the ray's coordinates only grow with
    // the strip (rounding included), and the margin covers each strip's own.
    const auto tInOf = [&](int32_t s) {
      const double lo = s == 0 ? -kInfinity : O + s * FCell;
      const double hi = s == n - 1 ? kInfinity : O + (s + 1) * FCell;
      const double t = ((dM > 0 ? lo : hi) - M0) * invM;
      return t > 0 ? t : 0;
    };
    const auto tOutOf = [&](int32_t e) {
      const double lo = e == 0 ? -kInfinity : O + e * FCell;
      const double hi = e == n - 1 ? kInfinity : O + (e + 1) * FCell;
      return ((dM > 0 ? hi : lo) - M0) * invM;
    };
    const auto rowsOf = [&](double tIn, double tOut, double MarginScale, int32_t& r0, int32_t& r1) {
      const double a = m0 + dm * tIn;
      const double b = dm == 0 ? m0 : m0 + dm * tOut;
      // Rounding of the strip's bounds and of the ray's direction moves the ray by far less than this; twice
      // it over several strips covers each strip's own.
      const double margin =
          MarginScale * (1e-9 * FCell + 1e-12 * (FScale + std::fabs(a) + std::fabs(b) + std::fabs(M0)));
      r0 = indexOf(std::fmin(a, b) - margin, o, nm);
      r1 = indexOf(std::fmax(a, b) + margin, o, nm);
    };
    for (int32_t s = indexOf(M0, O, n); s >= 0 && s < n; s += step) {
      // Beyond the stop nothing is wanted (this keeps a border strip from being visited whole).
      const double stop = stopAt();
      const double tIn = tInOf(s);
      if (tIn > stop) break;
      if (FFree.empty()) {
        // The rest of this column of blocks at once: the cells of its strips in the rows the ray may meet there,
        // in the blocks that hold items (more cells than strip by strip, but far less arithmetic).
        const int32_t bs = s >> kBlockShift;
        const int32_t e = step > 0 ? std::min(n - 1, ((bs + 1) << kBlockShift) - 1) : bs << kBlockShift;
        int32_t r0, r1;
        rowsOf(tIn, std::fmin(tOutOf(e), stop), 2, r0, r1);
        for (int32_t br = r0 >> kBlockShift; br <= r1 >> kBlockShift; ++br) {
          if (FBlockCounts[byX ? size_t(br) * size_t(FNBX) + size_t(bs) : size_t(bs) * size_t(FNBX) + size_t(br)] == 0)
            continue;
          const int32_t ra = std::max(r0, br << kBlockShift), rb = std::min(r1, ((br + 1) << kBlockShift) - 1);
          for (int32_t t = s;; t += step) {
            for (int32_t r = ra; r <= rb; ++r) visitIn(cellIndex(t, r), visit);
            if (t == e) break;
          }
        }
        s = e;
        continue;
      }
      int32_t r0, r1;
      rowsOf(tIn, std::fmin(tOutOf(s), stop), 1, r0, r1);
      int32_t free = INT32_MAX;
      for (int32_t r = r0; r <= r1; ++r) {
        const size_t c = cellIndex(s, r);
        visitIn(c, visit);
        free = std::min(free, int32_t(FFree[c]));
      }
      // From strip to strip the ray moves by at most one row, so the next free - 2 strips hold only cells
      // within free - 1 of the cells just visited: all of them empty.
      if (free > 2 && free != INT32_MAX) s += step * (free - 2);
    }
  }

  // For a grid whose items no longer change: per cell, the distance in cells (the larger of the two index
  // differences) to the nearest cell that holds an item, so that a ray can leap over empty space.
  void MakeFreeDistances() {
    // The items, fixed from now on, also packed cell after cell in one array: a ray reads a few cells of a large
    // grid each, and a cell's list then costs one small read instead of a list header and a list far apart.
    FStart.assign(FCells.size() + 1, 0);
    for (size_t c = 0; c < FCells.size(); ++c) FStart[c + 1] = FStart[c] + int32_t(FCells[c].size());
    FPacked.clear();
    FPacked.reserve(size_t(FStart.back()));
    for (const std::vector<int32_t>& cell : FCells) FPacked.insert(FPacked.end(), cell.begin(), cell.end());
    const int32_t big = FNX + FNY + 2;
    std::vector<int32_t> free(FCells.size(), big);
    const auto at = [&](int32_t c, int32_t r) -> int32_t& { return free[size_t(r) * size_t(FNX) + size_t(c)]; };
    for (int32_t r = 0; r < FNY; ++r)
      for (int32_t c = 0; c < FNX; ++c) {
        int32_t& d = at(c, r);
        if (!FCells[size_t(r) * size_t(FNX) + size_t(c)].empty()) {
          d = 0;
          continue;
        }
        if (c > 0) d = std::min(d, at(c - 1, r) + 1);
        if (r > 0) {
          d = std::min(d, at(c, r - 1) + 1);
          if (c > 0) d = std::min(d, at(c - 1, r - 1) + 1);
          if (c < FNX - 1) d = std::min(d, at(c + 1, r - 1) + 1);
        }
      }
    for (int32_t r = FNY - 1; r >= 0; --r)
      for (int32_t c = FNX - 1; c >= 0; --c) {
        int32_t& d = at(c, r);
        if (c < FNX - 1) d = std::min(d, at(c + 1, r) + 1);
        if (r < FNY - 1) {
          d = std::min(d, at(c, r + 1) + 1);
          if (c < FNX - 1) d = std::min(d, at(c + 1, r + 1) + 1);
          if (c > 0) d = std::min(d, at(c - 1, r + 1) + 1);
        }
      }
    // A byte a cell, so that the cells a ray leaps through stay in the cache however large the grid: a shorter
    // distance than the true one only makes a leap shorter.
    FFree.resize(free.size());
    for (size_t c = 0; c < free.size(); ++c) FFree[c] = uint8_t(std::min(free[c], int32_t(UINT8_MAX)));
  }

 private:
  // What MakeFreeDistances made for fixed items.
  void dropFixed() {
    FFree.clear();
    FStart.clear();
    FPacked.clear();
  }

  // Blocks of 8 x 8 cells.
  static constexpr int32_t kBlockShift = 3, kBlockMask = (1 << kBlockShift) - 1;

  size_t blockOf(size_t C) const {
    const size_t r = C / size_t(FNX), c = C % size_t(FNX);
    return (r >> kBlockShift) * size_t(FNBX) + (c >> kBlockShift);
  }

  // The items of cell C not visited yet in this search.
  template <class Visit>
  void visitIn(size_t C, Visit& visit) {
    if (!FStart.empty()) {
      if (FFree[C] != 0) return;
      for (int32_t k = FStart[C]; k < FStart[C + 1]; ++k)
        if (mark(FPacked[size_t(k)])) visit(FPacked[size_t(k)]);
      return;
    }
    for (const int32_t id : FCells[C])
      if (mark(id)) visit(id);
  }

  int32_t indexOf(double V, double V0, int32_t N) const {
    const double f = std::floor((V - V0) * FInvCell);
    if (!(f >= 0)) return 0;
    if (f >= double(N - 1)) return N - 1;
    return int32_t(f);
  }

  template <class Put>
  void forCellIndices(const TBox& Box, Put&& put) {
    const bool isAnywhere = std::isnan(Box.XMin) || std::isnan(Box.YMin) || std::isnan(Box.XMax) ||
                            std::isnan(Box.YMax) || Box.XMin > Box.XMax || Box.YMin > Box.YMax;
    const int32_t c0 = isAnywhere ? 0 : indexOf(Box.XMin, FX0, FNX);
    const int32_t c1 = isAnywhere ? FNX - 1 : indexOf(Box.XMax, FX0, FNX);
    const int32_t r0 = isAnywhere ? 0 : indexOf(Box.YMin, FY0, FNY);
    const int32_t r1 = isAnywhere ? FNY - 1 : indexOf(Box.YMax, FY0, FNY);
    for (int32_t r = r0; r <= r1; ++r)
      for (int32_t c = c0; c <= c1; ++c) put(size_t(r) * size_t(FNX) + size_t(c));
  }

  void newStamp() {
    if (++FStampValue == 0) {
      std::fill(FStamp.begin(), FStamp.end(), 0);
      FStampValue = 1;
    }
  }
  bool mark(int32_t Id) {
    if (FStamp[size_t(Id)] == FStampValue) return false;
    FStamp[size_t(Id)] = FStampValue;
    return true;
  }

  double FX0 = 0, FY0 = 0, FCell = 1, FInvCell = 1, FScale = 0;
  int32_t FNX = 1, FNY = 1, FNBX = 1;
  std::vector<std::vector<int32_t>> FCells;
  // Items per block (an item counted once per cell it sits in): a ray crosses empty blocks at once.
  std::vector<int32_t> FBlockCounts;
  std::vector<uint8_t> FFree;  // see MakeFreeDistances; empty while the items may change
  std::vector<int32_t> FStart, FPacked;  // the same, packed: cell c's items are FPacked[FStart[c] .. FStart[c + 1])
  std::vector<uint32_t> FStamp;
  uint32_t FStampValue = 0;
};

// Lays a grid over Bounds with cells of about Cell, within the cell limits.
void layGrid(TCellGrid& Grid, const TBox& Bounds, double Cell, int32_t IdCount) {
  const double w = Bounds.XMax - Bounds.XMin, h = Bounds.YMax - Bounds.YMin;
  double cell = std::fmax(Cell, std::sqrt(w * h / kMaxCells));
  cell = std::fmax(cell, std::fmax(w, h) / kMaxCellsPerAxis);
  if (!(cell > 0) || !std::isfinite(cell)) cell = std::fmax(1.0, std::fmax(w, h));
  // One and a half cells more all round: the border cells reach on to infinity, and a ray that enters one visits
  // all of its row or column, so nothing of the bounds may fall in them. With one cell, the rounding of a cell
  // index put the sides at Bounds.XMin into the border column at some sizes, and every ray towards them then
  // crossed that whole column. (Bounds.XMin falls in cell 1, Bounds.XMax in cell floor(w / cell + 1.5) <= nx - 2.)
  const int32_t nx = int32_t(std::floor(w / cell)) + 4;
  const int32_t ny = int32_t(std::floor(h / cell)) + 4;
  Grid.Init(Bounds.XMin - 1.5 * cell, Bounds.YMin - 1.5 * cell, cell, nx, ny, IdCount);
}

// ---- The indexed front ----

// The sides keep the handles they had when the front was made (their list indices then): sides are only
// ever deleted, so list order stays handle order and the first side is the live one with the lowest handle.
class TIndexedFront final : public TMyContourFront {
 public:
  TIndexedFront(const TMyVectorList& Front, const TMyVectorList& Boundary) : FBoundary(Boundary) {
    const int32_t n = Front.Count();
    FCount = n;
    FFirst = 0;
    for (int32_t i = 0; i < n; ++i) {
      FSides.push_back(Front[i]);
      FNext.push_back(i == n - 1 ? 0 : i + 1);
      FPrev.push_back(i == 0 ? n - 1 : i - 1);
    }
    FIsAlive.assign(size_t(n), true);
    FAngleOf.assign(size_t(n), std::numeric_limits<double>::quiet_NaN());
    while (FTreeSize < n) FTreeSize *= 2;
    FTreeMin.assign(2 * size_t(FTreeSize), kInfinity);
    FTreeMax.assign(2 * size_t(FTreeSize), -kInfinity);

    // The grids cover both lists, with cells about one boundary side wide; rays leap over the boundary's
    // empty cells.
    TBox bounds{kInfinity, kInfinity, -kInfinity, -kInfinity};
    const auto take = [&](const TMyContourPoint& p) {
      if (!std::isfinite(p.X) || !std::isfinite(p.Y)) return;
      bounds = {std::fmin(bounds.XMin, p.X), std::fmin(bounds.YMin, p.Y), std::fmax(bounds.XMax, p.X),
                std::fmax(bounds.YMax, p.Y)};
    };
    double perimeter = 0;
    for (int32_t i = 0; i < Boundary.Count(); ++i) {
      take(Boundary[i].StartPoint());
      perimeter += Boundary[i].Length();
    }
    for (int32_t i = 0; i < n; ++i) take(FSides[size_t(i)].StartPoint());
    if (!(bounds.XMin <= bounds.XMax)) bounds = {0, 0, 0, 0};
    const double meanSide = Boundary.Count() > 0 ? perimeter / Boundary.Count() : 0;
    layGrid(FVertices, bounds, meanSide, n);
    layGrid(FFrontSides, bounds, meanSide, n);
    layGrid(FBoundarySides, bounds, meanSide, Boundary.Count());

    for (int32_t i = 0; i < n; ++i) indexSide(i);
    for (int32_t i = 0; i < n; ++i) updateAngle(i);
    for (int32_t j = 0; j < Boundary.Count(); ++j) {
      FBoundaryCopy.push_back(Boundary[j]);
      FBoundaryEnds.push_back({Boundary[j].StartPoint().X, Boundary[j].StartPoint().Y, Boundary[j].EndPoint().X,
                               Boundary[j].EndPoint().Y});
      FBoundaryEndSizes.push_back(endSizesOf(Boundary, j));
      FBoundarySides.Insert(j, boxOf(Boundary[j]));
    }
    FBoundarySides.MakeFreeDistances();
  }

  int32_t Count() const override { return FCount; }
  int32_t First() const override { return FFirst; }
  int32_t Next(int32_t Side) const override { return FNext[size_t(Side)]; }
  const TMyVector& Side(int32_t Side) const override { return FSides[size_t(Side)]; }

  void SetEndPoint(int32_t Side, const TMyContourPoint& Point) override {
    unindexSide(Side);
    FSides[size_t(Side)].SetEndPoint(Point);
    indexSide(Side);
    updateAngle(FPrev[size_t(Side)]);
    updateAngle(Side);
  }
  void SetStartPoint(int32_t Side, const TMyContourPoint& Point) override {
    unindexSide(Side);
    FSides[size_t(Side)].SetStartPoint(Point);
    indexSide(Side);
    updateAngle(FPrev[size_t(Side)]);
    updateAngle(Side);
  }
  void Delete(int32_t Side) override {
    unindexSide(Side);
    FIsAlive[size_t(Side)] = false;
    updateAngle(Side);
    const int32_t prev = FPrev[size_t(Side)], next = FNext[size_t(Side)];
    FNext[size_t(prev)] = next;
    FPrev[size_t(next)] = prev;
    if (FFirst == Side) FFirst = next;
    --FCount;
    updateAngle(prev);
  }

  void FindMinAngle(double Min, int32_t& Side, double& Angle) override {
    const auto it = FAngles.upper_bound({Min, INT32_MAX});
    if (it == FAngles.end()) {
      Side = -1;
      Angle = 3 * std::numbers::pi;
      return;
    }
    Angle = it->first;
    Side = it->second;
  }
  // The sides keep the places the contour gave them (none is ever put in between), so the front's order is the
  // order of the handles: the first handle after After whose angle lies in the range, found in the tree of the
  // angles' bounds over the handles.
  int32_t FirstAngleIn(double Min, double Upper, int32_t After) override {
    return firstIn(1, 0, FTreeSize, Min, Upper, After);
  }

  bool HasPointInTriangle(const TMyVector& V1, const TMyVector& V2) override {
    const TMyContourPoint& a = V1.StartPoint();
    const TMyContourPoint& b = V1.EndPoint();
    const TMyContourPoint& c = V2.EndPoint();
    double dist;
    // A point that passes the rounded test lies off the triangle by less than about 16·eps·D / sin of the
    // smallest angle (D the longest side); for a nearly flat triangle that bound is of no use and every vertex
    // is tried.
    double l[3] = {distance(a.X, a.Y, b.X, b.Y), distance(b.X, b.Y, c.X, c.Y), distance(c.X, c.Y, a.X, a.Y)};
    std::sort(l, l + 3);
    const double sinMin = std::fabs(crossProduct(b.X - a.X, b.Y - a.Y, c.X - a.X, c.Y - a.Y)) / (l[2] * l[1]);
    if (!(sinMin > 1e-6) || !std::isfinite(l[2])) {
      for (int32_t i = FFirst, k = 0; k < FCount; i = FNext[size_t(i)], ++k)
        if (ContourPointInTriangle(FSides[size_t(i)].EndPoint(), a, b, c, dist)) return true;
      return false;
    }
    // The vertices on its sides too, within the shared tolerance (see ContourPointInTriangle).
    const double scale = std::fmax(std::fmax(std::fabs(a.X), std::fabs(a.Y)),
                                   std::fmax(std::fmax(std::fabs(b.X), std::fabs(b.Y)),
                                             std::fmax(std::fabs(c.X), std::fabs(c.Y))));
    const double margin = 1e-12 * l[2] / sinMin + GeoTolerance(l[2], 2 * scale);
    const TBox box{std::nextafter(std::fmin(a.X, std::fmin(b.X, c.X)) - margin, -kInfinity),
                   std::nextafter(std::fmin(a.Y, std::fmin(b.Y, c.Y)) - margin, -kInfinity),
                   std::nextafter(std::fmax(a.X, std::fmax(b.X, c.X)) + margin, kInfinity),
                   std::nextafter(std::fmax(a.Y, std::fmax(b.Y, c.Y)) + margin, kInfinity)};
    bool isFound = false;
    FVertices.ForEachIn(box, [&](int32_t i) {
      if (!isFound && ContourPointInTriangle(FSides[size_t(i)].EndPoint(), a, b, c, dist)) isFound = true;
    });
    return isFound;
  }

  // The plain test sums the sides' terms in list order; the running sum here differs from that sum by less
  // than a bound kept with it, so the ratio is decided without the scan unless it lies within that bound of 0.7.
  bool IsEarTooLarge(const TMyVector& V1, const TMyVector& V2) override {
    if (FCount <= 3) return false;
    const double ear = ContourEarArea(V1, V2);
    const long double sumBound = 1.02L * (long double)FCount * 0x1p-53L * FAbsSum;
    const long double bound = FSumError + sumBound;
    const long double s = std::fabs(FSum);
    const double lo = std::nextafter(double(s - bound), -kInfinity);
    const double hi = std::nextafter(double(s + bound), kInfinity);
    if (lo > 0) {
      if (ear / hi > 0.7) return true;
      if (!(ear / lo > 0.7)) return false;
    }
    double sum = 0;
    for (int32_t i = FFirst, k = 0; k < FCount; i = FNext[size_t(i)], ++k) sum += ContourAreaTerm(FSides[size_t(i)]);
    return IsEarTooLargeFor(std::fabs(sum), V1, V2);
  }

  bool IsInsideContour(double X, double Y) override {
    const TMyContourPoint p1 = MakeContourPoint(X, Y);
    const TMyContourPoint p2 = ContourInsideRayEnd(X, Y);
    int32_t hits = 0;
    double x, y;
    FFrontSides.Trace(
        X, Y, p2.X - p1.X, p2.Y - p1.Y,
        [&](int32_t i) {
          const TMyVector& side = FSides[size_t(i)];
          if (RaySegmentIntersection(0, p1, p2, side.StartPoint(), side.EndPoint(), x, y)) ++hits;
        },
        [] { return kInfinity; });
    return hits % 2 == 1;
  }

  bool CastRayOnFront(TMyVector& Ray, double& Dist) override {
    int32_t hit;
    double x, y;
    if (castIndexed(FFrontSides, [&](int32_t i) -> const TMyVector& { return FSides[size_t(i)]; }, Ray, Dist, hit,
                    x, y))
      return true;
    // Nothing met at first: the plain cast turns the ray until it meets something.
    TMyVectorList list;
    WriteBack(list);
    double size;
    return CastRay(Ray, list, Dist, size);
  }

  bool CastRayOnBoundary(TMyVector& Ray, double& Dist, double& Size) override {
    int32_t hit;
    double x, y;
    if (castIndexed(FBoundarySides, [&](int32_t j) -> const TEnds& { return FBoundaryEnds[size_t(j)]; }, Ray, Dist,
                    hit, x, y)) {
      Size = hit >= 0 ? sideSizeAt(FBoundaryCopy[size_t(hit)], FBoundaryEndSizes[size_t(hit)].first,
                                   FBoundaryEndSizes[size_t(hit)].second, x, y)
                      : 1;
      return true;
    }
    return CastRay(Ray, FBoundary, Dist, Size);
  }

  void WriteBack(TMyVectorList& List) const override {
    List.Clear();
    for (int32_t i = FFirst, k = 0; k < FCount; i = FNext[size_t(i)], ++k) List.Add(FSides[size_t(i)]);
  }

 private:
  // The nearest hit of the ray, the lowest side on equal distances, as CastRay finds it in its first
  // direction; False when the ray meets nothing there. Sides that start or end at the ray's start are
  // skipped (of each kind the last in list order); such sides lie in the start's cell.
  template <class SideAt>
  static bool castIndexed(TCellGrid& Grid, SideAt&& sideAt, TMyVector& Ray, double& Dist, int32_t& Hit, double& HX,
                          double& HY) {
    Dist = kInfinity;
    Hit = -1;
    if (Ray.Length() == 0) {
      Dist = 0;
      return true;
    }
    const TMyContourPoint p1 = Ray.StartPoint(), p2 = Ray.EndPoint();
    int32_t skipStart = -1, skipEnd = -1;
    Grid.ForEachIn(boxOf(p1), [&](int32_t j) {
      if (samePoint(sideAt(j).StartPoint(), p1)) skipStart = std::max(skipStart, j);
      if (samePoint(sideAt(j).EndPoint(), p1)) skipEnd = std::max(skipEnd, j);
    });
    const double dx = p2.X - p1.X, dy = p2.Y - p1.Y;
    const double length = std::sqrt(dx * dx + dy * dy);
    Grid.Trace(
        p1.X, p1.Y, dx, dy,
        [&](int32_t j) {
          if (j == skipStart || j == skipEnd) return;
          const auto& side = sideAt(j);
          double x, y;
          if (!RaySegmentIntersection(1, p1, p2, side.StartPoint(), side.EndPoint(), x, y)) return;
          const double d = distance(p1.X, p1.Y, x, y);
          if (d < Dist || (d == Dist && j < Hit)) {
            Dist = d;
            Hit = j;
            HX = x;
            HY = y;
          }
        },
        // A side met farther on than the nearest hit so far (with room for rounding) cannot be nearer.
        [&] { return Hit < 0 ? kInfinity : (Dist * (1 + 1e-7) + 1e-7 * Grid.Cell()) / length; });
    return Hit >= 0;
  }

  void indexSide(int32_t Side) {
    const TMyVector& side = FSides[size_t(Side)];
    FFrontSides.Insert(Side, boxOf(side));
    FVertices.Insert(Side, boxOf(side.EndPoint()));
    addTerm(ContourAreaTerm(side), 1);
  }
  void unindexSide(int32_t Side) {
    const TMyVector& side = FSides[size_t(Side)];
    FFrontSides.Remove(Side, boxOf(side));
    FVertices.Remove(Side, boxOf(side.EndPoint()));
    addTerm(ContourAreaTerm(side), -1);
  }
  // Each addition rounds by at most one unit of the extended type's last place of its operands.
  void addTerm(double Term, int Sign) {
    const long double unit = std::numeric_limits<long double>::epsilon();
    FSumError += 1.01L * unit * (std::fabs(FSum) + std::fabs((long double)Term));
    FSum += Sign * (long double)Term;
    FAbsSum += Sign * std::fabs((long double)Term);
  }

  // The vertex after Side enters the angle order with its present angle, or leaves it.
  void updateAngle(int32_t Side) {
    double& angle = FAngleOf[size_t(Side)];
    if (!std::isnan(angle)) FAngles.erase({angle, Side});
    angle = std::numeric_limits<double>::quiet_NaN();
    if (FIsAlive[size_t(Side)]) {
      const double theta = ContourVertexAngle(FSides[size_t(Side)], FSides[size_t(FNext[size_t(Side)])]);
      if (!std::isnan(theta)) {
        FAngles.insert({theta, Side});
        angle = theta;
      }
    }
    // The bounds of the angles in the tree, from the handle's leaf up.
    size_t node = size_t(FTreeSize) + size_t(Side);
    FTreeMin[node] = std::isnan(angle) ? kInfinity : angle;
    FTreeMax[node] = std::isnan(angle) ? -kInfinity : angle;
    for (node /= 2; node >= 1; node /= 2) {
      FTreeMin[node] = std::fmin(FTreeMin[2 * node], FTreeMin[2 * node + 1]);
      FTreeMax[node] = std::fmax(FTreeMax[2 * node], FTreeMax[2 * node + 1]);
    }
  }

  // The first handle above After in the node's handles [From, To) whose angle lies in (Min, Upper]; -1 for none.
  int32_t firstIn(size_t Node, int32_t From, int32_t To, double Min, double Upper, int32_t After) const {
    if (To <= After + 1 || !(FTreeMin[Node] <= Upper) || !(FTreeMax[Node] > Min)) return -1;
    if (To - From == 1) return From;
    const int32_t middle = From + (To - From) / 2;
    const int32_t left = firstIn(2 * Node, From, middle, Min, Upper, After);
    return left >= 0 ? left : firstIn(2 * Node + 1, middle, To, Min, Upper, After);
  }

  const TMyVectorList& FBoundary;
  std::vector<TMyVector> FBoundaryCopy;  // the same sides, for unchecked access
  // Their ends alone, two sides to a cache line, for the rays.
  struct TEnds {
    double X1, Y1, X2, Y2;
    TMyContourPoint StartPoint() const { return {X1, Y1, -1}; }
    TMyContourPoint EndPoint() const { return {X2, Y2, -1}; }
  };
  std::vector<TEnds> FBoundaryEnds;
  std::vector<std::pair<double, double>> FBoundaryEndSizes;  // see endSizesOf
  std::vector<TMyVector> FSides;
  std::vector<int32_t> FNext, FPrev;
  std::vector<bool> FIsAlive;
  int32_t FFirst = 0, FCount = 0;
  // The angle order's nodes come from a pool of their own: freed nodes are reused and stay close together,
  // so that a walk down the tree does not miss the cache at every level on a long front.
  std::pmr::unsynchronized_pool_resource FAnglePool;
  std::pmr::set<std::pair<double, int32_t>> FAngles{&FAnglePool};
  std::vector<double> FAngleOf;  // NaN when the vertex is not in FAngles
  // A tree over the handles (leaves from FTreeSize on): the least and the largest angle of each node's handles.
  int32_t FTreeSize = 1;
  std::vector<double> FTreeMin, FTreeMax;
  TCellGrid FVertices, FFrontSides, FBoundarySides;
  long double FSum = 0, FAbsSum = 0, FSumError = 0;
};

}  // namespace

std::unique_ptr<TMyContourFront> MakePlainContourFront(TMyVectorList& Front, const TMyVectorList& Boundary) {
  return std::make_unique<TPlainFront>(Front, Boundary);
}

std::unique_ptr<TMyContourFront> MakeIndexedContourFront(const TMyVectorList& Front, const TMyVectorList& Boundary) {
  return std::make_unique<TIndexedFront>(Front, Boundary);
}

}  // namespace common
