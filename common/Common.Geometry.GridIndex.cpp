/*
 * Finds the items whose boxes may meet a query box by keeping ids in nested grids of square cells.
 * A layout step sizes the cells from a point set and gives crowded cells a grid of their own,
 * linked through Sub. Items are then entered in bulk by Pack or one at a time by Insert, and both
 * use Route to pick the deepest fitting cells. A query maps its box to cells with the same clamped
 * arithmetic, so boxes that meet share a cell. Boxes themselves are not stored, so answers are
 * candidates. Laying out again discards all items.
 */
#include "Common.Geometry.GridIndex.h"

#include <algorithm>
#include <utility>

namespace common {

namespace {

// A cell with more points than this (and more than a few times PerCell) gets cells of its own.
constexpr double kSplitCount = 16;
// Nesting of cells inside cells stops here (points closer than the cells can part stay together).
constexpr int32_t kMaxDepth = 8;
// A box over more top cells than this is in every answer instead.
constexpr int64_t kMaxCells = 4096;

// The result is clamped to 0..Count - 1 while still a double, so far or infinite values never
// reach the integer cast. With Origin 0, Cell 2 and Count 5, 7.9 gives 3, -1 gives 0 and 100 gives
// 4. NaN passes both comparisons, so callers must keep it out.
int32_t cellIndex(double Value, double Origin, double Cell, int32_t Count) {
  const double f = std::floor((Value - Origin) / Cell);
  return f < 0 ? 0 : (f >= Count ? Count - 1 : int32_t(f));
}

}  // namespace

void TGridIndex::Layout(std::vector<TPoint> Points, double PerCell) {
  std::erase_if(Points, [](const TPoint& p) { return !std::isfinite(p.X) || !std::isfinite(p.Y); });
  LayoutFinite(Points, PerCell);
}

void TGridIndex::LayoutFinite(const std::vector<TPoint>& Points, double PerCell) {
  // A zero, negative or NaN PerCell falls back to 2, which keeps the division in BuildLevel sound.
  FPerCell = PerCell > 0 ? PerCell : 2;
  FLevels.clear();
  FEverywhere.clear();
  FIdLimit = 0;
  FStamp.clear();
  FStampValue = 0;
  FBounds = {1, 1, 0, 0};
  if (!Points.empty()) {
    FBounds = TGridBox::OfPoint(Points[0].X, Points[0].Y);
    for (const TPoint& p : Points) {
      FBounds.XMin = std::min(FBounds.XMin, p.X);
      FBounds.YMin = std::min(FBounds.YMin, p.Y);
      FBounds.XMax = std::max(FBounds.XMax, p.X);
      FBounds.YMax = std::max(FBounds.YMax, p.Y);
    }
  }
  BuildLevel(Points, 0);
}

int32_t TGridIndex::BuildLevel(const std::vector<TPoint>& Points, int32_t Depth) {
  TLevel level;
  const double n = double(Points.size());
  double w = 0, h = 0;
  if (!Points.empty()) {
    double x0 = Points[0].X, y0 = Points[0].Y, x1 = x0, y1 = y0;
    for (const TPoint& p : Points) {
      x0 = std::min(x0, p.X);
      y0 = std::min(y0, p.Y);
      x1 = std::max(x1, p.X);
      y1 = std::max(y1, p.Y);
    }
    w = x1 - x0;
    h = y1 - y0;
    level.X0 = x0;
    level.Y0 = y0;
    // About PerCell points to a cell, and never more than a few cells per point however flat the set is.
    const double target = std::max(1.0, n / FPerCell);
    // The first term shares the area out among the target cells; the second takes over for flat
    // sets, whose area is near zero. 100 points on a 10 by 10 square with PerCell 2 give target
    // 50, cell 1.41 and 8 by 8 cells; on a line of length 100 they give cell 1 and 101 by 1.
    // Coincident points give 0, and the level stays a single cell.
    const double cell = std::max(std::sqrt(w * h / target), std::max(w, h) / (2 * target));
    if (cell > 0 && std::isfinite(cell)) {
      level.Cell = cell;
      level.NX = int32_t(std::min(w / cell, 4 * target)) + 1;
      level.NY = int32_t(std::min(h / cell, 4 * target)) + 1;
    }
  }
  const size_t cells = size_t(level.NX) * size_t(level.NY);
  level.Sub.assign(cells, -1);
  const int32_t index = int32_t(FLevels.size());

  // Cells that hold a cluster are laid out again over their own points.
  std::vector<int32_t> cellOf;
  std::vector<int32_t> counts(cells, 0);
  // A level of one cell would hand the same points down unchanged, so it is not split.
  const bool canSplit = Depth < kMaxDepth && cells > 1 && n > std::max(kSplitCount, 4 * FPerCell);
  if (canSplit) {
    cellOf.resize(Points.size());
    for (size_t i = 0; i < Points.size(); ++i) {
      const int32_t c = cellIndex(Points[i].Y, level.Y0, level.Cell, level.NY) * level.NX +
                        cellIndex(Points[i].X, level.X0, level.Cell, level.NX);
      cellOf[i] = c;
      ++counts[size_t(c)];
    }
  }
  // Pushed before the recursion so that index stays this level's position and the top level is
  // always 0. From here on level is moved from and must not be read.
  FLevels.push_back(std::move(level));
  if (!canSplit) return index;
  const double splitCount = std::max(kSplitCount, 4 * FPerCell);
  for (size_t c = 0; c < cells; ++c) {
    if (counts[c] <= splitCount) continue;
    std::vector<TPoint> inner;
    inner.reserve(size_t(counts[c]));
    for (size_t i = 0; i < Points.size(); ++i)
      if (cellOf[i] == int32_t(c)) inner.push_back(Points[i]);
    // Coincident points cannot be parted by smaller cells, so they stay in this cell whatever
    // their number.
    const bool isOnePoint = std::all_of(inner.begin(), inner.end(), [&](const TPoint& p) {
      return p.X == inner[0].X && p.Y == inner[0].Y;
    });
    if (isOnePoint) continue;
    const int32_t sub = BuildLevel(inner, Depth + 1);
    // The level is looked up again by index because the recursion grows FLevels and may move its
    // elements.
    FLevels[size_t(index)].Sub[c] = sub;
  }
  return index;
}

void TGridIndex::ClearItems() {
  for (TLevel& level : FLevels) {
    level.Items.clear();
    level.Start.clear();
    level.Packed.clear();
  }
  FEverywhere.clear();
  FIdLimit = 0;
  FStamp.clear();
  FStampValue = 0;
}

void TGridIndex::Build(const std::vector<TGridBox>& Boxes, double PerCell) {
  std::vector<TPoint> centres;
  centres.reserve(Boxes.size());
  // A box with a NaN or infinite bound gets a centre that is not finite: it has no say in the
  // layout but is still entered as an item.
  for (const TGridBox& b : Boxes) centres.push_back({b.XMin + (b.XMax - b.XMin) / 2, b.YMin + (b.YMax - b.YMin) / 2});
  Layout(std::move(centres), PerCell);
  Pack(Boxes.size(), [&](size_t i) { return Boxes[i]; });
}

void TGridIndex::Build(const std::vector<TPoint>& Points, double PerCell) {
  const auto isFinite = [](const TPoint& p) { return std::isfinite(p.X) && std::isfinite(p.Y); };
  if (std::all_of(Points.begin(), Points.end(), isFinite))
    LayoutFinite(Points, PerCell);
  else
    Layout(Points, PerCell);
  Pack(Points.size(), [&](size_t i) { return TGridBox::OfPoint(Points[i].X, Points[i].Y); });
}

// A counting sort in two passes. Both must route each box to the same cells, which holds because
// Route depends on the box and the layout alone, and neither changes in between.
template <class BoxAt>
void TGridIndex::Pack(size_t Count, BoxAt&& boxAt) {
  ReserveIds(int32_t(Count));
  for (TLevel& level : FLevels) level.Start.assign(level.Sub.size() + 1, 0);
  const auto isRouted = [](const TGridBox& b) { return !b.HasNaN() && b.XMin <= b.XMax && b.YMin <= b.YMax; };
  // Counts per cell, then the items into their places.
  std::vector<bool> isEverywhere(Count, false);
  for (size_t i = 0; i < Count; ++i) {
    const TGridBox box = boxAt(i);
    if (box.HasNaN()) isEverywhere[i] = true;
    if (!isRouted(box)) continue;
    // Counting one place further on makes the running sum give each cell's start: counts 2, 0, 3
    // become starts 0, 2, 2, 5. Filling turns these into 2, 2, 5, 5, and the final shift restores
    // them.
    if (!Route(0, box, true, [&](int32_t l, size_t c) { ++FLevels[size_t(l)].Start[c + 1]; })) isEverywhere[i] = true;
  }
  for (TLevel& level : FLevels) {
    for (size_t c = 1; c < level.Start.size(); ++c) level.Start[c] += level.Start[c - 1];
    level.Packed.resize(size_t(level.Start.back()));
  }
  // Each cell's start moves on as it is filled, to where the next cell starts; then all move back one place.
  for (size_t i = 0; i < Count; ++i) {
    if (isEverywhere[i]) {
      FEverywhere.push_back(int32_t(i));
      continue;
    }
    const TGridBox box = boxAt(i);
    if (!isRouted(box)) continue;
    Route(0, box, true, [&](int32_t l, size_t c) {
      TLevel& level = FLevels[size_t(l)];
      level.Packed[size_t(level.Start[c]++)] = int32_t(i);
    });
  }
  for (TLevel& level : FLevels) {
    for (size_t c = level.Start.size() - 1; c > 0; --c) level.Start[c] = level.Start[c - 1];
    level.Start[0] = 0;
  }
}

void TGridIndex::ReserveIds(int32_t Limit) {
  if (Limit <= FIdLimit) return;
  FIdLimit = Limit;
  // Take indexes FStamp unchecked, so it must cover every id below FIdLimit. The spare half
  // spreads the cost of ids that rise one by one; a limit of 100 reserves 166.
  if (FStamp.size() < size_t(FIdLimit)) FStamp.resize(size_t(FIdLimit) + size_t(FIdLimit) / 2 + 16, 0);
}

// A box outside the grid lands on border cells: with 10 columns of width 1 from 0, an item at
// 15..20 and a query at 18..19 both use column 9. Bounds must be ordered and free of NaN.
TGridIndex::TRange TGridIndex::RangeOf(const TLevel& Level, const TGridBox& Box) const {
  return {cellIndex(Box.XMin, Level.X0, Level.Cell, Level.NX), cellIndex(Box.YMin, Level.Y0, Level.Cell, Level.NY),
          cellIndex(Box.XMax, Level.X0, Level.Cell, Level.NX), cellIndex(Box.YMax, Level.Y0, Level.Cell, Level.NY)};
}

void TGridIndex::Insert(int32_t Id, const TGridBox& Box) {
  if (Id < 0) return;
  ReserveIds(Id + 1);
  if (Box.HasNaN()) {
    FEverywhere.push_back(Id);
    return;
  }
  if (!(Box.XMin <= Box.XMax && Box.YMin <= Box.YMax)) return;  // an inverted box meets nothing
  const auto put = [&](int32_t l, size_t c) {
    TLevel& level = FLevels[size_t(l)];
    if (level.Items.empty()) level.Items.resize(level.Sub.size());
    level.Items[c].push_back(Id);
  };
  // Before any layout there are no cells, so items go to the list that every ordinary query reads.
  if (FLevels.empty() || !Route(0, Box, true, put))
    FEverywhere.push_back(Id);
}

// Returns false before any call to put, so a refused box leaves no partial entries and the caller
// can place it whole. Queries read a cell's own items as well as its inner level, so they find it
// in either place.
template <class Put>
bool TGridIndex::Route(int32_t Level, const TGridBox& Box, bool IsTop, Put&& put) {
  const TLevel& level = FLevels[size_t(Level)];
  const TRange r = RangeOf(level, Box);
  const int64_t count = r.Count();
  // A box over the whole of an inner layout is kept by the outer cell.
  if (IsTop ? count > kMaxCells : (count > kMaxCells || count == int64_t(level.NX) * level.NY)) return false;
  for (int32_t cy = r.Y0; cy <= r.Y1; ++cy)
    for (int32_t cx = r.X0; cx <= r.X1; ++cx) {
      const size_t c = size_t(cy) * size_t(level.NX) + size_t(cx);
      const int32_t sub = level.Sub[c];
      if (sub >= 0 && Route(sub, Box, false, put)) continue;
      put(Level, c);
    }
  return true;
}

void TGridIndex::Query(const TGridBox& Box, std::vector<int32_t>& Ids) {
  QueryUnordered(Box, Ids);
  std::sort(Ids.begin(), Ids.end());
}

void TGridIndex::QueryUnordered(const TGridBox& Box, std::vector<int32_t>& Ids) {
  Ids.clear();
  if (Box.HasNaN()) {
    for (int32_t id = 0; id < FIdLimit; ++id) Ids.push_back(id);
    return;
  }
  // A fresh stamp value unmarks all ids without touching the array. When the counter wraps to 0,
  // the value of ids not yet seen, old marks are wiped and counting restarts at 1.
  if (++FStampValue == 0) {
    std::fill(FStamp.begin(), FStamp.end(), 0);
    FStampValue = 1;
  }
  for (const int32_t id : FEverywhere) Take(id, Ids);
  if (!FLevels.empty() && Box.XMin <= Box.XMax && Box.YMin <= Box.YMax) QueryIn(0, Box, Ids);
}

void TGridIndex::QueryIn(int32_t Level, const TGridBox& Box, std::vector<int32_t>& Ids) {
  auto take = [&](int32_t Id) { Take(Id, Ids); };
  VisitIn(Level, Box, take);
}

// Follows Sub down to the cell with no inner level; points outside the grid follow the border
// cells, and NaN gets the top width.
double TGridIndex::CellAt(double X, double Y) const {
  if (FLevels.empty() || std::isnan(X) || std::isnan(Y)) return TopCell();
  int32_t index = 0;
  while (true) {
    const TLevel& level = FLevels[size_t(index)];
    const size_t c = size_t(cellIndex(Y, level.Y0, level.Cell, level.NY)) * size_t(level.NX) +
                     size_t(cellIndex(X, level.X0, level.Cell, level.NX));
    if (level.Sub[c] < 0) return level.Cell;
    index = level.Sub[c];
  }
}

}  // namespace common
