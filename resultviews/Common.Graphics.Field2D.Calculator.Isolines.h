// Cuts one triangle of a linear field along the limits of the colour bands: sub-triangles that each lie in
// one band, and the pieces of the isolines (the band limits) that cross the triangle.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Common.Graphics.Field2D.External.h"

namespace resultviews {

// One band of a band list, copied out of the list for the per-triangle loops.
struct TColorBand {
  double Value1 = 0;
  double Value2 = 0;
  uint32_t Color = 0;
};

// Copies the bands of Ranges (in list order) into Bands; a nil entry is refused as an empty list is.
void LoadColorBands(common::IField2DColorRangeList* Ranges, std::vector<TColorBand>& Bands);

// The band of a value: below the first band 0, above the last Count − 1; otherwise the first band holding
// the value (limits with the standard tolerance) counted from the start, or the last one counted from the
// end; −1 when none holds it. A NaN falls into the first band searched. An empty list raises.
int32_t GetRangeIndexOfValue(const std::vector<TColorBand>& Bands, bool IsFromStart, double Value);

// A sub-triangle: three corners in their own record (no shared point array, so no allocation per piece).
struct TLPointTriangle {
  common::TLPoint P1;
  common::TLPoint P2;
  common::TLPoint P3;

  static TLPointTriangle Make(const common::TLPoint& P1, const common::TLPoint& P2, const common::TLPoint& P3) {
    return {P1, P2, P3};
  }
};

// One point of the triangle's boundary ring.
struct TPointRec {
  common::TLPoint Point;
  double Value = 0;
  // −1 for a plain corner, else the identifier of the isolevel through this point (both ends of one
  // isoline carry the same identifier).
  int32_t Range = -1;
  TPointRec* Prev = nullptr;
  TPointRec* Next = nullptr;

  static TPointRec Make(const common::TLPoint& Point, double Value, int32_t Range, TPointRec* Prev,
                        TPointRec* Next) {
    return {Point, Value, Range, Prev, Next};
  }
};

class TField2DCalculatorIsolines {
 public:
  TField2DCalculatorIsolines() = default;

  // The sub-triangles of the triangle with their ABGR colours (equal lengths), in descending order of
  // value, and the isoline segments. Always true.
  bool GetIsolinesInTriangleData(std::vector<TLPointTriangle>& Triangles, std::vector<uint32_t>& Colors,
                                 std::vector<common::TLLine>& Lines,
                                 const common::IPtr<common::IField2DColorRangeList>& ColorRanges,
                                 const common::TLPoint& Point1, const common::TLPoint& Point2,
                                 const common::TLPoint& Point3, double Value1, double Value2, double Value3);

  // The same over bands already copied out of their list, appending to the three arrays.
  void AppendIsolinesInTriangle(const std::vector<TColorBand>& Bands, const common::TLPoint& Point1,
                                const common::TLPoint& Point2, const common::TLPoint& Point3, double Value1,
                                double Value2, double Value3, std::vector<TLPointTriangle>& Triangles,
                                std::vector<uint32_t>& Colors, std::vector<common::TLLine>& Lines);
  // The same in the layout of the colour data: three points and three equal colours per sub-triangle, two
  // points per segment.
  void AppendIsolinesInTriangleAsPoints(const std::vector<TColorBand>& Bands, const common::TLPoint& Point1,
                                        const common::TLPoint& Point2, const common::TLPoint& Point3,
                                        double Value1, double Value2, double Value3,
                                        std::vector<common::TLPoint>& Points, std::vector<uint32_t>& Colors,
                                        std::vector<common::TLPoint>& LinePoints);

  // The number of band limits that cut the triangle: it gives at most 1 + 2 × count sub-triangles and at
  // most count segments.
  static int32_t GetLevelCount(const std::vector<TColorBand>& Bands, double Value1, double Value2, double Value3);

  // Debug texts: "Rec {Value = 1.000}", and the records of the ring from Rec joined by " | ".
  static std::string GetRecAsString(const TPointRec* Rec);
  static std::string GetRecsAsString(const TPointRec* Rec, bool IsNextOrder);

  // The point at value V on the segment P1 P2 with end values V1 and V2.
  static common::TLPoint GetPointByValue(const common::TLPoint& P1, const common::TLPoint& P2, double V1,
                                         double V2, double V);

 private:
  template <class Sink>
  void CutTriangle(const std::vector<TColorBand>& Bands, const common::TLPoint& Point1,
                   const common::TLPoint& Point2, const common::TLPoint& Point3, double Value1, double Value2,
                   double Value3, Sink& Out);
  TPointRec* NewPointRec(const common::TLPoint& Point, int32_t Range, double Value);
  TPointRec* InsertAfter(TPointRec* Rec, const common::TLPoint& Point, int32_t Range, double Value);
  TPointRec* InsertBefore(TPointRec* Rec, const common::TLPoint& Point, int32_t Range, double Value);

  // The ring of the current call; the buffer is kept and reused across calls.
  std::vector<TPointRec> FRing;
  size_t FRingUsed = 0;
  // The bands of the last public call.
  std::vector<TColorBand> FBands;
};

}  // namespace resultviews
