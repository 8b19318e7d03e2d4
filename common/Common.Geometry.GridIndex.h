// The spatial index of the library: items (points, segments, triangles, any box) entered in the cells of a
// grid that is laid out over a point set, for the searches that would otherwise compare everything with
// everything (the overlay, the point service's crossing tests, the Delaunay search, the mesher's ring test).
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace common {

// A closed box; a point is a box without extent. A box with a NaN bound stands for "anywhere".
struct TGridBox {
  double XMin, YMin, XMax, YMax;

  static TGridBox OfPoint(double X, double Y) { return {X, Y, X, Y}; }
  static TGridBox OfSegment(double X1, double Y1, double X2, double Y2) {
    return {std::fmin(X1, X2), std::fmin(Y1, Y2), std::fmax(X1, X2), std::fmax(Y1, Y2)};
  }
  TGridBox Widened(double Margin) const { return {XMin - Margin, YMin - Margin, XMax + Margin, YMax + Margin}; }
  bool HasNaN() const { return std::isnan(XMin) || std::isnan(YMin) || std::isnan(XMax) || std::isnan(YMax); }
  // Closed boxes meet when they share a point.
  bool Meets(const TGridBox& B) const {
    return B.XMin <= XMax && B.XMax >= XMin && B.YMin <= YMax && B.YMax >= YMin;
  }
};

// Cells are laid out over the points given to Layout, about PerCell points to a cell; a cell that holds many
// more (a cluster) is laid out again inside over its own points, so that clustered input keeps short cell
// lists. Items entered later may lie anywhere: outside the laid-out area they go to the border cells.
//
// Query answers every item whose box may meet the query box (a few more near it are possible; never fewer),
// each once and in ascending id order, which is the order of a scan over all items: a caller that tests the
// answers exactly, in order, gets the result of that scan. A NaN box meets everything.
class TGridIndex {
 public:
  struct TPoint {
    double X, Y;
  };

  // Lays the cells out over the points (NaN and infinite points are left out of the layout) and empties the index.
  void Layout(std::vector<TPoint> Points, double PerCell = 2);
  template <class PointAt>
  void Layout(size_t Count, PointAt&& pointAt, double PerCell = 2) {
    std::vector<TPoint> points;
    points.reserve(Count);
    for (size_t i = 0; i < Count; ++i) points.push_back(pointAt(i));
    Layout(std::move(points), PerCell);
  }
  // Lays the cells out over the boxes' centres and enters box i as item i, packed (the fast way in when the
  // items are known at the start; more may be entered later).
  void Build(const std::vector<TGridBox>& Boxes, double PerCell = 2);
  // The same for points, point i as item i, without copies of the points when they are all finite.
  void Build(const std::vector<TPoint>& Points, double PerCell = 2);
  // Removes every item, keeps the cells.
  void ClearItems();

  // Enters item Id (>= 0) with its box. An item may be entered again with another box: its answers then come
  // from either box (callers that move items test the present position exactly).
  void Insert(int32_t Id, const TGridBox& Box);
  void InsertPoint(int32_t Id, double X, double Y) { Insert(Id, TGridBox::OfPoint(X, Y)); }

  void Query(const TGridBox& Box, std::vector<int32_t>& Ids);
  // The same answers in no particular order, for callers whose result does not depend on it (sorting the
  // answers costs more than finding them).
  void QueryUnordered(const TGridBox& Box, std::vector<int32_t>& Ids);

  // Calls Visit(id) for every item that Query would answer, in no particular order and an item entered in
  // several cells possibly more than once. It only reads the index, so that threads may ask one index at the
  // same time (Query keeps its marks in the index).
  template <class Visit>
  void ForEachCandidate(const TGridBox& Box, Visit&& visit) const {
    if (Box.HasNaN()) {
      for (int32_t id = 0; id < FIdLimit; ++id) visit(id);
      return;
    }
    for (const int32_t id : FEverywhere) visit(id);
    if (!FLevels.empty() && Box.XMin <= Box.XMax && Box.YMin <= Box.YMax) VisitIn(0, Box, visit);
  }

  // The box of the laid-out points (inverted when there were none); the width of the top cells; the width of
  // the smallest cell at a point.
  const TGridBox& Bounds() const { return FBounds; }
  double TopCell() const { return FLevels.empty() ? 1 : FLevels[0].Cell; }
  double CellAt(double X, double Y) const;

 private:
  struct TLevel {
    double X0 = 0, Y0 = 0, Cell = 1;
    int32_t NX = 1, NY = 1;
    std::vector<int32_t> Sub;                  // per cell: the level laid out inside it, or -1
    std::vector<int32_t> Start, Packed;        // items entered by Build: Packed[Start[c] .. Start[c + 1])
    std::vector<std::vector<int32_t>> Items;  // per cell, the items entered one by one (empty until the first)
  };
  struct TRange {
    int32_t X0, Y0, X1, Y1;
    int64_t Count() const { return int64_t(X1 - X0 + 1) * int64_t(Y1 - Y0 + 1); }
  };

  // Layout over points that are all finite.
  void LayoutFinite(const std::vector<TPoint>& Points, double PerCell);
  int32_t BuildLevel(const std::vector<TPoint>& Points, int32_t Depth);
  // Enters box i of Count as item i, packed.
  template <class BoxAt>
  void Pack(size_t Count, BoxAt&& boxAt);
  TRange RangeOf(const TLevel& Level, const TGridBox& Box) const;
  // Calls Put(level, cell) for every cell that takes the box; False when the box goes to the outer cell (or,
  // at the top, everywhere) instead.
  template <class Put>
  bool Route(int32_t Level, const TGridBox& Box, bool IsTop, Put&& put);
  void ReserveIds(int32_t Limit);
  void QueryIn(int32_t Level, const TGridBox& Box, std::vector<int32_t>& Ids);
  template <class Visit>
  void VisitIn(int32_t Level, const TGridBox& Box, Visit& visit) const {
    const TLevel& level = FLevels[size_t(Level)];
    const TRange r = RangeOf(level, Box);
    for (int32_t cy = r.Y0; cy <= r.Y1; ++cy)
      for (int32_t cx = r.X0; cx <= r.X1; ++cx) {
        const size_t c = size_t(cy) * size_t(level.NX) + size_t(cx);
        if (!level.Start.empty())
          for (int32_t k = level.Start[c]; k < level.Start[c + 1]; ++k) visit(level.Packed[size_t(k)]);
        if (!level.Items.empty())
          for (const int32_t id : level.Items[c]) visit(id);
        if (level.Sub[c] >= 0) VisitIn(level.Sub[c], Box, visit);
      }
  }
  void Take(int32_t Id, std::vector<int32_t>& Ids) {
    if (FStamp[size_t(Id)] != FStampValue) {
      FStamp[size_t(Id)] = FStampValue;
      Ids.push_back(Id);
    }
  }

  double FPerCell = 2;
  std::vector<TLevel> FLevels;
  std::vector<int32_t> FEverywhere;  // items with a NaN box or covering too many top cells
  TGridBox FBounds{1, 1, 0, 0};
  int32_t FIdLimit = 0;
  std::vector<uint32_t> FStamp;
  uint32_t FStampValue = 0;
};

}  // namespace common
