#include "Common.Geometry.Light.Procs.h"

#include <cstddef>

namespace common {

using std::size_t;

std::vector<std::vector<int32_t>> TGeometryOperations::GetRangeIntersections(const std::vector<TRange1>& Ranges) {
  std::vector<std::vector<int32_t>> result;
  std::vector<bool> taken(Ranges.size(), false);
  for (size_t j = 0; j < Ranges.size(); ++j) {
    if (taken[j]) continue;
    taken[j] = true;
    std::vector<int32_t> group{int32_t(j)};
    // A member scanned once has taken every range it meets, so each pass scans only the members that the
    // previous pass added; rescanning the older ones would find nothing.
    size_t passStart = 0;
    for (;;) {
      std::vector<int32_t> found;
      for (size_t g = passStart; g < group.size(); ++g) {
        const TRange1& member = Ranges[size_t(group[g])];
        for (size_t k = 0; k < Ranges.size(); ++k) {
          if (taken[k] || !member.IsIntersect(Ranges[k])) continue;
          taken[k] = true;
          found.push_back(int32_t(k));
        }
      }
      if (found.empty()) break;
      passStart = group.size();
      group.insert(group.end(), found.begin(), found.end());
    }
    if (group.size() >= 2) result.push_back(std::move(group));
  }
  return result;
}

}  // namespace common
