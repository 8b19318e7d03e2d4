#include "Common.Math.Triangles.h"

namespace common {

const std::vector<TTriangleIntegrateRec>& GetTriangleIntegrateRecs(TTriangleIntegrateMethod Method) {
  using R = TTriangleIntegrateRec;
  static const std::vector<R> average{R::Make(1.0 / 3, 1.0 / 3, 0.5)};
  static const std::vector<R> gauss3{R::Make(1.0 / 6, 1.0 / 6, 1.0 / 6), R::Make(2.0 / 3, 1.0 / 6, 1.0 / 6),
                                     R::Make(1.0 / 6, 2.0 / 3, 1.0 / 6)};
  static const std::vector<R> gauss4{R::Make(1.0 / 3, 1.0 / 3, -0.28125), R::Make(0.6, 0.2, 25.0 / 96),
                                     R::Make(0.2, 0.6, 25.0 / 96), R::Make(0.2, 0.2, 25.0 / 96)};
  // The edge midpoints.
  static const std::vector<R> fromMatlab1{R::Make(0.5, 0.5, 1.0 / 6), R::Make(0, 0.5, 1.0 / 6),
                                          R::Make(0.5, 0, 1.0 / 6)};
  // Radon's degree-5 rule, its constants to ten decimals.
  static const std::vector<R> node7{
      R::Make(1.0 / 3, 1.0 / 3, 0.1125),
      R::Make(0.0597158717, 0.4701420641, 0.06619707635),
      R::Make(0.4701420641, 0.0597158717, 0.06619707635),
      R::Make(0.4701420641, 0.4701420641, 0.06619707635),
      R::Make(0.7974269853, 0.1012865073, 0.06296959025),
      R::Make(0.1012865073, 0.7974269853, 0.06296959025),
      R::Make(0.1012865073, 0.1012865073, 0.06296959025)};
  switch (Method) {
    case timAverage:
      return average;
    case timGauss3:
      return gauss3;
    case timGauss4:
      return gauss4;
    case timFromMatlab1:
      return fromMatlab1;
    case timNode7:
      break;
  }
  return node7;
}

}  // namespace common
