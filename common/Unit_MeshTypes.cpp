#include "Unit_MeshTypes.h"

namespace common {

TStarNodalStructure MakeStarNodalStructure(const AIJK& IJK, int32_t NodeCount) {
  TStarNodalStructure result(size_t(NodeCount < 0 ? 0 : NodeCount));
  for (size_t t = 0; t < IJK.size(); ++t) {
    const TIJK& e = IJK[t];
    for (const int32_t node : {e.I, e.J, e.K}) {
      if (node < 0 || node >= NodeCount) continue;
      auto& list = result[size_t(node)];
      // A triangle that names one node twice is listed once.
      if (list.empty() || list.back() != int32_t(t)) list.push_back(int32_t(t));
    }
  }
  return result;
}

}  // namespace common
