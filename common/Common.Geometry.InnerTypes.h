// A segment given by two point indices.
#pragma once

#include <cstdint>

namespace common {

struct TLineRec {
  int32_t Point1Index = -1;  // -1: unset
  int32_t Point2Index = -1;

  static TLineRec Make(int32_t Point1Index, int32_t Point2Index) { return {Point1Index, Point2Index}; }
  bool IsEmpty() const { return Point1Index == -1 || Point2Index == -1; }
  // The same two indices in either order.
  friend bool operator==(const TLineRec& A, const TLineRec& B) {
    return (A.Point1Index == B.Point1Index && A.Point2Index == B.Point2Index) ||
           (A.Point1Index == B.Point2Index && A.Point2Index == B.Point1Index);
  }
};

// A key equal for equal lines (either order of the indices), for hashing.
inline uint64_t lineKey(const TLineRec& Line) {
  const uint32_t a = uint32_t(Line.Point1Index < Line.Point2Index ? Line.Point1Index : Line.Point2Index);
  const uint32_t b = uint32_t(Line.Point1Index < Line.Point2Index ? Line.Point2Index : Line.Point1Index);
  return (uint64_t(a) << 32) | b;
}

}  // namespace common
