#include "Core.Geometry.NearPoints.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <iterator>
#include <numeric>

namespace dxf {

namespace {

// The points are walked in order; each one is compared with the surviving points that a grid of cells puts
// near it, in ascending index order, and the first that is near wins, as a scan of all earlier survivors
// would answer. Only survivors enter the grid.
//
// The default tolerance grows with the coordinates, so one cell size cannot suit both a drawing near the
// origin and a point far away. Each point therefore belongs to a magnitude level L, the binary exponent of
// max(|X|, |Y|, |Z|, 1), and the cells of level L are at least 2^(L - 34) wide, sixteen times the largest
// default tolerance a point of that level can have. A given distance d makes every cell at least 4d wide.
// Either way cell numbers stay within 2^35. Cells are centred on the multiples of their width, so that the
// common coordinate 0 lies inside one cell rather than on a border. A near point lies at most one radius
// away in each coordinate, so its level differs little from the point's own, and only the levels in that
// band that hold survivors are looked at.
//
// Infinite coordinates: at a finite distance they agree with nothing, but the default tolerance lets +inf
// agree with -inf. So with the default tolerance a point with infinite coordinates is kept in the grid by
// its finite coordinates and a class telling which coordinates are +inf or -inf, and looks for partners in
// the opposite class only.
constexpr int32_t kMaxLevel = 1023;
constexpr int32_t kCellShift = 34;
constexpr int64_t kMaxCell = int64_t(1) << 35;
constexpr int32_t kNone = INT32_MAX;

bool isFinitePoint(const TNearPoint& P) { return std::isfinite(P.X) && std::isfinite(P.Y) && std::isfinite(P.Z); }
bool hasNaN(const TNearPoint& P) { return std::isnan(P.X) || std::isnan(P.Y) || std::isnan(P.Z); }

// Which coordinates are +inf (digit 1) or -inf (digit 2), one base-3 digit per axis; 0 for a finite point.
int32_t infinityClassOf(const TNearPoint& P) {
  const auto digit = [](double V) { return std::isinf(V) ? (V > 0 ? 1 : 2) : 0; };
  return digit(P.X) + 3 * digit(P.Y) + 9 * digit(P.Z);
}

// The class whose infinities are those of Class with the signs turned.
int32_t oppositeClassOf(int32_t Class) {
  int32_t result = 0;
  for (int32_t axis = 0, weight = 1; axis < 3; ++axis, weight *= 3, Class /= 3)
    result += weight * (Class % 3 == 0 ? 0 : 3 - Class % 3);
  return result;
}

// The finite part of a point: infinite coordinates count as 0.
TNearPoint finitePartOf(const TNearPoint& P) {
  const auto part = [](double V) { return std::isinf(V) ? 0.0 : V; };
  return {part(P.X), part(P.Y), part(P.Z)};
}

// max(|X|, |Y|, |Z|, 1) and its binary exponent, the point's level.
double magnitudeOf(const TNearPoint& P) {
  return std::fmax(std::fmax(std::fabs(P.X), std::fabs(P.Y)), std::fmax(std::fabs(P.Z), 1.0));
}
int32_t levelOf(const TNearPoint& P) { return std::min(std::ilogb(magnitudeOf(P)), kMaxLevel); }

// Cell number of a coordinate already divided by the cell width (below 2^38, so adding a half is exact).
int64_t cellOf(double Scaled) { return int64_t(std::floor(Scaled + 0.5)); }

// Open-addressing map from a cell (level, class and three cell numbers, packed into 128 bits) to the first and last
// survivor entered in it; survivors of a cell are chained in ascending order through a per-point link.
class TCellTable {
 public:
  struct TEntry {
    uint64_t Lo = 0, Hi = 0;
    int32_t Head = -1, Tail = -1;
  };

  // 11 bits of level, 5 of class, 37 per cell number.
  static void Pack(int32_t Level, int32_t Class, int64_t CX, int64_t CY, int64_t CZ, uint64_t& Lo, uint64_t& Hi) {
    constexpr int64_t bias = int64_t(1) << 36;
    const uint64_t x = uint64_t(CX + bias), y = uint64_t(CY + bias), z = uint64_t(CZ + bias);
    Lo = uint64_t(Level) | (uint64_t(Class) << 11) | (x << 16) | (y << 53);
    Hi = (y >> 11) | (z << 26);
  }

  const TEntry* Find(uint64_t Lo, uint64_t Hi) const {
    if (FEntries.empty()) return nullptr;
    for (size_t i = Slot(Lo, Hi);; i = (i + 1) & FMask) {
      const TEntry& e = FEntries[i];
      if (e.Head < 0) return nullptr;
      if (e.Lo == Lo && e.Hi == Hi) return &e;
    }
  }

  TEntry& FindOrAdd(uint64_t Lo, uint64_t Hi) {
    if ((FCount + 1) * 10 > FEntries.size() * 7) Grow();
    for (size_t i = Slot(Lo, Hi);; i = (i + 1) & FMask) {
      TEntry& e = FEntries[i];
      if (e.Head < 0) {
        e.Lo = Lo;
        e.Hi = Hi;
        ++FCount;
        return e;
      }
      if (e.Lo == Lo && e.Hi == Hi) return e;
    }
  }

 private:
  static uint64_t Mix(uint64_t V) {
    V += 0x9E3779B97F4A7C15ull;
    V = (V ^ (V >> 30)) * 0xBF58476D1CE4E5B9ull;
    V = (V ^ (V >> 27)) * 0x94D049BB133111EBull;
    return V ^ (V >> 31);
  }
  size_t Slot(uint64_t Lo, uint64_t Hi) const { return size_t(Mix(Lo ^ Mix(Hi))) & FMask; }

  void Grow() {
    std::vector<TEntry> old;
    old.swap(FEntries);
    FEntries.resize(old.empty() ? 1024 : old.size() * 2);
    FMask = FEntries.size() - 1;
    for (const TEntry& e : old)
      if (e.Head >= 0)
        for (size_t i = Slot(e.Lo, e.Hi);; i = (i + 1) & FMask)
          if (FEntries[i].Head < 0) {
            FEntries[i] = e;
            break;
          }
  }

  std::vector<TEntry> FEntries;
  size_t FMask = 0;
  size_t FCount = 0;
};

class TLevelGrid {
 public:
  TLevelGrid(const std::vector<TNearPoint>& Points, double Distance, double DistanceCell)
      : FPoints(Points), FDistance(Distance), FDistanceCell(DistanceCell), FNext(Points.size(), -1) {}

  // The lowest-index survivor near point J, or kNone.
  int32_t FindNear(int32_t J) const {
    const TNearPoint& point = FPoints[size_t(J)];
    const TNearPoint p = finitePartOf(point);
    const int32_t partnerClass = oppositeClassOf(infinityClassOf(point));
    const int32_t level = levelOf(p);
    // Bound of the distance at which a near point can lie, per coordinate, with room for rounding.
    const double radius = FDistance > 0 ? FDistance * (1 + 0x1p-40) : std::ldexp(1.0, level - kCellShift - 4);
    const double m = magnitudeOf(p);
    const int32_t lowest = std::ilogb(std::fmax(m - radius, 1.0));
    const double top = m + radius;
    const int32_t highest = std::isfinite(top) ? std::min(std::ilogb(top), kMaxLevel) : kMaxLevel;
    int32_t best = kNone;
    for (auto it = std::lower_bound(FLevels.begin(), FLevels.end(), lowest); it != FLevels.end() && *it <= highest;
         ++it) {
      const double cell = CellWidth(*it);
      const double reach = radius / cell + 0x1p-10;
      const double ux = p.X / cell, uy = p.Y / cell, uz = p.Z / cell;
      const int64_t x0 = cellOf(ux - reach), x1 = cellOf(ux + reach);
      const int64_t y0 = cellOf(uy - reach), y1 = cellOf(uy + reach);
      const int64_t z0 = cellOf(uz - reach), z1 = cellOf(uz + reach);
      for (int64_t cx = std::max(x0, -kMaxCell); cx <= std::min(x1, kMaxCell); ++cx)
        for (int64_t cy = std::max(y0, -kMaxCell); cy <= std::min(y1, kMaxCell); ++cy)
          for (int64_t cz = std::max(z0, -kMaxCell); cz <= std::min(z1, kMaxCell); ++cz) {
            uint64_t lo = 0, hi = 0;
            TCellTable::Pack(*it, partnerClass, cx, cy, cz, lo, hi);
            const TCellTable::TEntry* e = FCells.Find(lo, hi);
            if (!e) continue;
            for (int32_t i = e->Head; i >= 0 && i < best; i = FNext[size_t(i)])
              if (IsNearPoint(FPoints[size_t(i)], point, FDistance)) {
                best = i;
                break;
              }
          }
    }
    return best;
  }

  // Enters survivor J, which has a higher index than every survivor before it.
  void Add(int32_t J) {
    const TNearPoint p = finitePartOf(FPoints[size_t(J)]);
    const int32_t level = levelOf(p);
    const double cell = CellWidth(level);
    uint64_t lo = 0, hi = 0;
    TCellTable::Pack(level, infinityClassOf(FPoints[size_t(J)]), cellOf(p.X / cell), cellOf(p.Y / cell),
                     cellOf(p.Z / cell), lo, hi);
    TCellTable::TEntry& e = FCells.FindOrAdd(lo, hi);
    if (e.Head < 0)
      e.Head = J;
    else
      FNext[size_t(e.Tail)] = J;
    e.Tail = J;
    const auto at = std::lower_bound(FLevels.begin(), FLevels.end(), level);
    if (at == FLevels.end() || *at != level) FLevels.insert(at, level);
  }

 private:
  double CellWidth(int32_t Level) const { return std::fmax(FDistanceCell, std::ldexp(1.0, Level - kCellShift)); }

  const std::vector<TNearPoint>& FPoints;
  double FDistance;
  double FDistanceCell;
  std::vector<int32_t> FNext;
  std::vector<int32_t> FLevels;  // levels holding survivors, ascending
  TCellTable FCells;
};

// Distances too large for cells. A finite one: points with an infinite coordinate agree with nothing, and the
// finite survivors are few (pairwise more than the distance apart in some coordinate, and each coordinate
// spans less than nine such distances), so every survivor is tried in turn.
std::vector<int32_t> scanSurvivors(const std::vector<TNearPoint>& Points, double Distance) {
  std::vector<int32_t> map(Points.size());
  std::vector<int32_t> survivors;
  for (size_t j = 0; j < Points.size(); ++j) {
    map[j] = int32_t(j);
    if (!isFinitePoint(Points[j])) continue;
    for (const int32_t i : survivors)
      if (IsNearPoint(Points[size_t(i)], Points[j], Distance)) {
        map[j] = i;
        break;
      }
    if (map[j] == int32_t(j)) survivors.push_back(int32_t(j));
  }
  return map;
}

// An infinite distance: two points are near unless a coordinate is NaN or infinite with the same sign in
// both. Points fall into 27 classes by which coordinates are +inf or -inf; the first survivor of each class
// stands for all of its class.
std::vector<int32_t> mergeAtInfiniteDistance(const std::vector<TNearPoint>& Points) {
  const auto isCompatible = [](int32_t A, int32_t B) {
    for (int32_t axis = 0; axis < 3; ++axis, A /= 3, B /= 3)
      if (A % 3 != 0 && A % 3 == B % 3) return false;
    return true;
  };
  std::vector<int32_t> map(Points.size());
  int32_t first[27];
  std::fill(std::begin(first), std::end(first), -1);
  for (size_t j = 0; j < Points.size(); ++j) {
    map[j] = int32_t(j);
    const TNearPoint& p = Points[j];
    if (hasNaN(p)) continue;
    const int32_t own = infinityClassOf(p);
    int32_t best = kNone;
    for (int32_t c = 0; c < 27; ++c)
      if (first[c] >= 0 && first[c] < best && isCompatible(own, c)) best = first[c];
    if (best != kNone)
      map[j] = best;
    else if (first[own] < 0)
      first[own] = int32_t(j);
  }
  return map;
}

}  // namespace

std::vector<int32_t> FindMergeTargets(const std::vector<TNearPoint>& Points, double Distance) {
  // A negative or NaN distance lets no two points be near.
  if (!(Distance >= 0)) {
    std::vector<int32_t> map(Points.size());
    std::iota(map.begin(), map.end(), 0);
    return map;
  }
  // The smallest power of two at least 4d wide.
  double distanceCell = 0;
  if (Distance > 0) {
    int exponent = 0;
    std::frexp(4 * Distance, &exponent);
    distanceCell = std::ldexp(1.0, exponent);
    if (std::isinf(Distance)) return mergeAtInfiniteDistance(Points);
    if (!std::isfinite(4 * Distance) || !std::isfinite(distanceCell)) return scanSurvivors(Points, Distance);
  }
  TLevelGrid grid(Points, Distance, distanceCell);
  std::vector<int32_t> map(Points.size());
  for (size_t j = 0; j < Points.size(); ++j) {
    map[j] = int32_t(j);
    // A NaN coordinate agrees with nothing, nor does an infinite one at a distance above 0.
    if (hasNaN(Points[j]) || (Distance > 0 && !isFinitePoint(Points[j]))) continue;
    const int32_t target = grid.FindNear(int32_t(j));
    if (target != kNone)
      map[j] = target;
    else
      grid.Add(int32_t(j));
  }
  return map;
}

}  // namespace dxf
