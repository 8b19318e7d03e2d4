// Where the value captions of an epure's polyline stand.
#pragma once

#include <cstdint>
#include <vector>

namespace painters {

// Where a value caption stands relative to its point (screen Y grows downwards).
enum TGraphPointCaptionPosition : int32_t {
  gpcpNone,
  gpcpTopLeft,
  gpcpTopRight,
  gpcpBottomLeft,
  gpcpBottomRight
};

// The walk over one polyline that decides which points get a caption and where. Its three tests are
// public so that their index checks can be seen; each raises common::Exception for an index outside the
// points.
class TGraphSpecialPoints {
 public:
  // StartIndex and EndIndex as given to GetGraphSpecialPoints, -1 already resolved.
  TGraphSpecialPoints(const std::vector<double>& SX, const std::vector<double>& SY, double MinDX, double MinDY,
                      double ScaleX, double ScaleY, int32_t StartIndex, int32_t EndIndex);

  // The run test: true at the ends of the range, at a point that leaves a run of equal screen X, at the
  // second point of such a run, and where the polyline turns back or bends by more than 8 degrees. It
  // moves the run marker.
  bool IsNeedToShowCaption(int32_t i);
  // Whether point i lies more than the minimum distance from the latest captioned point.
  bool IsPointIsFar(int32_t i) const;
  TGraphPointCaptionPosition GetGPCP(int32_t i) const;

  int32_t Last = -1;

 private:
  bool Same(int32_t a, int32_t b) const;
  bool IsBent(int32_t i) const;

  const std::vector<double>& FSX;
  const std::vector<double>& FSY;
  double FMinDX, FMinDY, FScaleX, FScaleY;
  int32_t FStartIndex, FEndIndex;
  // The divisor of the equal-column test: the largest magnitude of SX, 1 when that is 0.
  double FM = 1;
  // The first point of the current run of equal screen X, -1 for none.
  int32_t FRunStart = -1;
};

// Places the captions of a polyline given by its screen points. ChosenIndices always get a caption; the
// others need the run test and the distance MinDX or MinDY (pixels, after ScaleX and ScaleY) from the
// latest caption. Only points StartIndex..EndIndex (-1: the first, the last) may get one. False, with no
// positions, when SX and SY differ in length or hold fewer than 2 points.
bool GetGraphSpecialPoints(const std::vector<double>& SX, const std::vector<double>& SY, double MinDX, double MinDY,
                           double ScaleX, double ScaleY, const std::vector<int32_t>& ChosenIndices,
                           std::vector<TGraphPointCaptionPosition>& Positions, int32_t StartIndex = -1,
                           int32_t EndIndex = -1);

}  // namespace painters
