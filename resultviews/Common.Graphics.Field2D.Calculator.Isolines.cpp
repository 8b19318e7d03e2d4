/*
 * Cuts a triangle with a value at each corner into pieces of one band colour each, and collects
 * the segments where band limits cross it. CutTriangle links the corners and crossing points into
 * a ring, then walks two cursors down from the largest value and hands each piece to a sink. The
 * two sinks let the same cut fill either records or flat arrays. The walk counts on bands in
 * ascending order, because a step to the next lower limit is a step to the previous index. The
 * ring lives in a buffer of the calculator that every cut overwrites, so one object must not serve
 * two threads at once.
 */
#include "Common.Graphics.Field2D.Calculator.Isolines.h"

#include <algorithm>
#include <cmath>

#include "Common.FormatSettings.h"
#include "Common.Helper.Float.h"
#include "Unit_CommonExceptions.h"

namespace resultviews {

using common::ECEInvalidValue;
using common::TFloatHelper;
using common::TLLine;
using common::TLPoint;

namespace {

bool same(double A, double B) { return TFloatHelper::SameValue(A, B); }
// A >= B and A <= B with the standard tolerance; a NaN counts as equal to every bound.
bool atLeast(double A, double B) { return std::isnan(A) || A > B || same(A, B); }
bool atMost(double A, double B) { return std::isnan(A) || A < B || same(A, B); }

// GetRangeIndexOfValue gives -1 for a value that no band holds; here that becomes an exception
// instead of a read outside the vector.
const TColorBand& bandAt(const std::vector<TColorBand>& Bands, int32_t Index) {
  if (Index < 0 || size_t(Index) >= Bands.size()) throw common::EArgumentOutOfRangeException();
  return Bands[size_t(Index)];
}

}  // namespace

// A nil list is not refused here but leaves Bands empty, and the later lookup raises. If a nil
// entry raises, Bands keeps the entries copied before it.
void LoadColorBands(common::IField2DColorRangeList* Ranges, std::vector<TColorBand>& Bands) {
  Bands.clear();
  if (!Ranges) return;
  const int32_t count = Ranges->GetCount();
  Bands.reserve(size_t(count));
  for (int32_t i = 0; i < count; ++i) {
    const common::IPtr<common::IField2DColorRange> range = Ranges->GetItem(i);
    if (!range) throw ECEInvalidValue("TField2DCalculator.GetRangeIndexOfValue: Ranges");
    Bands.push_back({range->GetValue1(), range->GetValue2(), range->GetColor()});
  }
}

// With bands 0–1, 1–2 and 2–3, the value 1 lies in two of them: searching from the start gives 0,
// from the end 1. A value of 5 gives 2 and a value of -1 gives 0.
int32_t GetRangeIndexOfValue(const std::vector<TColorBand>& Bands, bool IsFromStart, double Value) {
  if (Bands.empty()) throw ECEInvalidValue("TField2DCalculator.GetRangeIndexOfValue: Ranges");
  const int32_t count = int32_t(Bands.size());
  // A NaN fails this comparison and the next one, so it gets past both early returns and into the
  // search.
  if (Value < Bands.front().Value1 && !same(Value, Bands.front().Value1)) return 0;
  if (Value > Bands.back().Value2 && !same(Value, Bands.back().Value2)) return count - 1;
  auto holds = [&](int32_t i) { return atLeast(Value, Bands[size_t(i)].Value1) && atMost(Value, Bands[size_t(i)].Value2); };
  if (IsFromStart) {
    for (int32_t i = 0; i < count; ++i)
      if (holds(i)) return i;
  } else {
    for (int32_t i = count - 1; i >= 0; --i)
      if (holds(i)) return i;
  }
  // Reached when the value falls into a gap between two bands.
  return -1;
}

// Interpolates linearly: with V1 = 10, V2 = 0 and V = 4, t is 0.6 and the point lies 60 % of the
// way from P1 to P2. Equal end values give P1, which avoids a division by zero.
TLPoint TField2DCalculatorIsolines::GetPointByValue(const TLPoint& P1, const TLPoint& P2, double V1, double V2,
                                                    double V) {
  const double t = same(V1, V2) ? 0.0 : (V - V1) / (V2 - V1);
  // A t outside 0 to 1 by no more than the tolerance is accepted and not clamped, so the point may
  // lie a hair beyond the segment's end.
  if ((t < 0 && !same(t, 0.0)) || (t > 1 && !same(t, 1.0)) || std::isnan(t))
    throw ECEInvalidValue("TField2DCalculatorIsolines.GetPointByValue: t");
  return TLPoint::Make(P1.X + t * (P2.X - P1.X), P1.Y + t * (P2.Y - P1.Y));
}

// Hands out the next slot of FRing without checking its size. CutTriangle has to size the buffer
// beforehand, because growing it during a cut would move the records and break the links between
// them.
TPointRec* TField2DCalculatorIsolines::NewPointRec(const TLPoint& Point, int32_t Range, double Value) {
  TPointRec* rec = &FRing[FRingUsed++];
  *rec = TPointRec::Make(Point, Value, Range, nullptr, nullptr);
  return rec;
}

// Works only on a closed ring, since the old neighbour is dereferenced. Rec->Next is overwritten
// last, because the two lines before it still need the old neighbour.
TPointRec* TField2DCalculatorIsolines::InsertAfter(TPointRec* Rec, const TLPoint& Point, int32_t Range,
                                                   double Value) {
  TPointRec* rec = NewPointRec(Point, Range, Value);
  rec->Prev = Rec;
  rec->Next = Rec->Next;
  Rec->Next->Prev = rec;
  Rec->Next = rec;
  return rec;
}

TPointRec* TField2DCalculatorIsolines::InsertBefore(TPointRec* Rec, const TLPoint& Point, int32_t Range,
                                                    double Value) {
  return InsertAfter(Rec->Prev, Point, Range, Value);
}

// The outputs are cleared before the check, so they are empty even when a nil ColorRanges raises.
// The bands are copied anew on each call; for many triangles over one list, the Append methods
// avoid that.
bool TField2DCalculatorIsolines::GetIsolinesInTriangleData(std::vector<TLPointTriangle>& Triangles,
                                                           std::vector<uint32_t>& Colors, std::vector<TLLine>& Lines,
                                                           const common::IPtr<common::IField2DColorRangeList>& ColorRanges,
                                                           const TLPoint& Point1, const TLPoint& Point2,
                                                           const TLPoint& Point3, double Value1, double Value2,
                                                           double Value3) {
  Triangles.clear();
  Colors.clear();
  Lines.clear();
  if (!ColorRanges) throw ECEInvalidValue("TField2DCalculatorIsolines.GetIsolinesInTriangleData: ColorRanges");
  LoadColorBands(ColorRanges.get(), FBands);
  AppendIsolinesInTriangle(FBands, Point1, Point2, Point3, Value1, Value2, Value3, Triangles, Colors, Lines);
  return true;
}

namespace {

// Where the cut puts its pieces: records of sub-triangles and segments.
struct TRecordSink {
  std::vector<TLPointTriangle>& Triangles;
  std::vector<uint32_t>& Colors;
  std::vector<TLLine>& Lines;
  // CutTriangle calls Triangle and Line by name, so both sinks must offer them with the same
  // parameters. This one stores one colour per triangle.
  void Triangle(const TLPoint& P1, const TLPoint& P2, const TLPoint& P3, uint32_t Color) {
    Triangles.push_back(TLPointTriangle::Make(P1, P2, P3));
    Colors.push_back(Color);
  }
  void Line(const TLPoint& P1, const TLPoint& P2) { Lines.push_back(TLLine::Make(P1, P2)); }
};

// ... or the flat arrays of the colour data.
struct TPointSink {
  std::vector<TLPoint>& Points;
  std::vector<uint32_t>& Colors;
  std::vector<TLPoint>& LinePoints;
  void Triangle(const TLPoint& P1, const TLPoint& P2, const TLPoint& P3, uint32_t Color) {
    Points.push_back(P1);
    Points.push_back(P2);
    Points.push_back(P3);
    // One colour per corner keeps Colors as long as Points.
    Colors.insert(Colors.end(), 3, Color);
  }
  void Line(const TLPoint& P1, const TLPoint& P2) {
    LinePoints.push_back(P1);
    LinePoints.push_back(P2);
  }
};

}  // namespace

void TField2DCalculatorIsolines::AppendIsolinesInTriangle(const std::vector<TColorBand>& Bands,
                                                          const TLPoint& Point1, const TLPoint& Point2,
                                                          const TLPoint& Point3, double Value1, double Value2,
                                                          double Value3, std::vector<TLPointTriangle>& Triangles,
                                                          std::vector<uint32_t>& Colors, std::vector<TLLine>& Lines) {
  // The sink holds references, so the pieces go straight into the caller's vectors, behind what
  // they already contain.
  TRecordSink sink{Triangles, Colors, Lines};
  CutTriangle(Bands, Point1, Point2, Point3, Value1, Value2, Value3, sink);
}

void TField2DCalculatorIsolines::AppendIsolinesInTriangleAsPoints(const std::vector<TColorBand>& Bands,
                                                                  const TLPoint& Point1, const TLPoint& Point2,
                                                                  const TLPoint& Point3, double Value1,
                                                                  double Value2, double Value3,
                                                                  std::vector<TLPoint>& Points,
                                                                  std::vector<uint32_t>& Colors,
                                                                  std::vector<TLPoint>& LinePoints) {
  TPointSink sink{Points, Colors, LinePoints};
  CutTriangle(Bands, Point1, Point2, Point3, Value1, Value2, Value3, sink);
}

// Has to find the levels exactly as CutTriangle does, because callers size their output by it.
// Bands 0–1, 1–2 and 2–3 with corners 0.5, 1.5 and 2.5 give a = 0, b = 2 and so two levels.
int32_t TField2DCalculatorIsolines::GetLevelCount(const std::vector<TColorBand>& Bands, double Value1,
                                                 double Value2, double Value3) {
  if (same(Value1, Value2) && same(Value2, Value3)) return 0;
  const double vMax = std::max({Value1, Value2, Value3}), vMin = std::min({Value1, Value2, Value3});
  // The minimum is searched from the end and the maximum from the start, so a limit that a corner
  // merely touches is not counted: values from 1 to 2 lie wholly in band 1–2 and give no level.
  const int32_t a = GetRangeIndexOfValue(Bands, false, vMin), b = GetRangeIndexOfValue(Bands, true, vMax);
  return b > a ? b - a : 0;
}

// For corners 2.5, 1.5 and 0.5 and the limits 2 and 1, the ring along Next reads 2.5, 2, 1.5, 1,
// 0.5, 1, 2. The walk makes one triangle above 2, three between 2 and 1, and one below 1, with a
// segment at each limit.
template <class Sink>
void TField2DCalculatorIsolines::CutTriangle(const std::vector<TColorBand>& Bands, const TLPoint& Point1,
                                             const TLPoint& Point2, const TLPoint& Point3, double Value1,
                                             double Value2, double Value3, Sink& Out) {
  // A flat triangle lies in one band.
  if (same(Value1, Value2) && same(Value2, Value3)) {
    Out.Triangle(Point1, Point2, Point3, bandAt(Bands, GetRangeIndexOfValue(Bands, true, Value1)).Color);
    return;
  }

  // Corners by value, largest first; of equal values the earlier corner comes first.
  const TLPoint points[3] = {Point1, Point2, Point3};
  const double values[3] = {Value1, Value2, Value3};
  int order[3] = {0, 1, 2};
  for (int i = 1; i < 3; ++i)
    for (int j = i; j > 0 && values[order[j]] > values[order[j - 1]]; --j) std::swap(order[j], order[j - 1]);
  const double vMax = values[order[0]], vMid = values[order[1]], vMin = values[order[2]];

  // Isolevels: the lower limits of the bands above the band of the minimum, up to the band of the maximum.
  const int32_t a = GetRangeIndexOfValue(Bands, false, vMin);
  const int32_t b = GetRangeIndexOfValue(Bands, true, vMax);
  const int32_t levelCount = b > a ? b - a : 0;

  // A level adds at most one record on the long edge and one on the short path, so two levels need
  // up to 7 records.
  const size_t ringSize = 3 + 2 * size_t(levelCount);
  if (FRing.size() < ringSize) FRing.resize(ringSize);
  FRingUsed = 0;
  TPointRec* rMax = NewPointRec(points[order[0]], -1, vMax);
  TPointRec* rMid = NewPointRec(points[order[1]], -1, vMid);
  TPointRec* rMin = NewPointRec(points[order[2]], -1, vMin);
  // The ring must be closed before the first insertion, which reads the neighbours on both sides.
  rMax->Next = rMid;
  rMid->Next = rMin;
  rMin->Next = rMax;
  rMax->Prev = rMin;
  rMid->Prev = rMax;
  rMin->Prev = rMid;

  // The long edge, climbing from Rmin: each level is inserted right after Rmin.
  for (int32_t k = 0; k < levelCount; ++k) {
    // Levels come highest first, and each new one pushes the earlier ones away from rMin, so the
    // values fall along Prev from rMax. The identifier depends on k alone, which gives the same
    // level the same number in both loops.
    const double level = bandAt(Bands, b - k).Value1;
    InsertAfter(rMin, GetPointByValue(rMax->Point, rMin->Point, vMax, vMin, level), a + 1 + k, level);
  }
  // The short path, descending from Rmax through Rmid to Rmin.
  for (int32_t k = 0; k < levelCount; ++k) {
    const double level = bandAt(Bands, b - k).Value1;
    // When a limit passes through the middle corner, that corner takes the identifier itself; a
    // separate record would repeat its point.
    if (same(level, vMid))
      rMid->Range = a + 1 + k;
    else if (level > vMid)
      InsertBefore(rMid, GetPointByValue(rMax->Point, rMid->Point, vMax, vMid, level), a + 1 + k, level);
    else
      InsertBefore(rMin, GetPointByValue(rMid->Point, rMin->Point, vMid, vMin, level), a + 1 + k, level);
  }

  // Fan the strips between the long edge (cursor A) and the short path (cursor B) from the top down.
  TPointRec* cursorA = rMax;
  TPointRec* cursorB = rMax->Next;
  bool advanceA = cursorB->Range != -1;
  int32_t band = b;
  uint32_t color = bandAt(Bands, band).Color;
  // Every step moves one cursor by one record, so a sound ring is walked in fewer steps than it has records.
  for (size_t steps = 0;; ++steps) {
    if (steps > 2 * FRingUsed) throw ECEInvalidValue("TField2DCalculatorIsolines.GetIsolinesInTriangleData: Walk");
    // The third corner is the record that the active cursor moves to next: cursorA goes along
    // Prev, cursorB along Next.
    TPointRec* third = advanceA ? cursorA->Prev : cursorB->Next;
    // The cursors have become neighbours at the bottom and no area is left between them.
    if (third == cursorA || third == cursorB) break;
    Out.Triangle(cursorA->Point, cursorB->Point, third->Point, color);
    bool switchSide;
    if (advanceA) {
      TPointRec* next = cursorA->Prev;
      // The side changes once a cursor reaches a new level or rMin, so the other cursor catches up
      // before either enters the next band. A plain middle corner does not change it.
      switchSide = (next->Range != -1 && next->Range != cursorA->Range) || next == rMin;
      cursorA = next;
    } else {
      TPointRec* next = cursorB->Next;
      switchSide = (next->Range != -1 && next->Range != cursorB->Range) || next == rMin;
      cursorB = next;
    }
    if (switchSide) advanceA = !advanceA;
    // Both cursors stand on the same limit, so the strip above it is finished and the colour drops
    // by one band.
    if (cursorA->Range != -1 && cursorA->Range == cursorB->Range) {
      --band;
      color = bandAt(Bands, band).Color;
      // Neighbours in the ring are joined along the triangle's edge, so a segment is given only
      // for records that are not adjacent.
      if (cursorB != cursorA->Prev && cursorB != cursorA->Next)
        Out.Line(cursorA->Point, cursorB->Point);
    }
    if (cursorA == rMin && cursorB == rMin) break;
  }
}

std::string TField2DCalculatorIsolines::GetRecAsString(const TPointRec* Rec) {
  return common::FormatFS("Rec {Value = %.3f}", Rec->Value);
}

// Goes round until it is back at Rec or meets a null link, so an unlinked record gives just its
// own text. Rec itself must not be null.
std::string TField2DCalculatorIsolines::GetRecsAsString(const TPointRec* Rec, bool IsNextOrder) {
  std::string text;
  const TPointRec* rec = Rec;
  do {
    if (!text.empty()) text += " | ";
    text += GetRecAsString(rec);
    rec = IsNextOrder ? rec->Next : rec->Prev;
  } while (rec && rec != Rec);
  return text;
}

}  // namespace resultviews
