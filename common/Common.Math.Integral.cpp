#include "Common.Math.Integral.h"

namespace common {

const std::vector<TLineIntegrateRec>& GetLineIntegrateRecs(TLineIntegrateMethod Method) {
  // 1/sqrt(3) and sqrt(0.6) written out so that each is the nearest double.
  static const std::vector<TLineIntegrateRec> trapeze{TLineIntegrateRec::Make(-1, 1), TLineIntegrateRec::Make(1, 1)};
  static const std::vector<TLineIntegrateRec> gauss2{TLineIntegrateRec::Make(-0.57735026918962576450914878050196, 1),
                                                     TLineIntegrateRec::Make(0.57735026918962576450914878050196, 1)};
  static const std::vector<TLineIntegrateRec> gauss3{
      TLineIntegrateRec::Make(-0.77459666924148337703585307995648, 5.0 / 9),
      TLineIntegrateRec::Make(0, 8.0 / 9),
      TLineIntegrateRec::Make(0.77459666924148337703585307995648, 5.0 / 9)};
  switch (Method) {
    case limTrapeze:
      return trapeze;
    case limGauss2:
      return gauss2;
    case limGauss3:
      break;
  }
  return gauss3;
}

}  // namespace common
