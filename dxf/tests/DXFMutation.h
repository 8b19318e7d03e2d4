// Random damage to real drawings, for the tests that every damaged file is read or refused cleanly (the reader's
// and the importer's).
#pragma once

#include <algorithm>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "DXFTestHelpers.h"

namespace dxf::testing {

// The drawings the damage starts from, in the reader tests' data folder.
inline std::vector<std::string> mutationSeeds(const std::string& DataFolder) {
  std::vector<std::string> seeds;
  for (const char* f : {"drawing_r12.dxf", "drawing_r2000_cp1251.dxf", "drawing_r2018.dxf", "small_cp1250.dxf",
                        "small_utf8_bom.dxf"})
    seeds.push_back(readFile(DataFolder + "/" + f));
  return seeds;
}

// One to three random steps of damage per call, from a fixed seed: the same sequence on every run.
class TDrawingMutator {
 public:
  std::string Mutate(std::string s) {
    const int steps = 1 + int(pick(3));
    for (int k = 0; k < steps; ++k) {
      auto lines = splitLines(s);
      if (lines.empty()) break;  // nothing left to damage
      switch (pick(7)) {
        case 0:  // bytes flipped
          for (int j = 0; j < 4 && !s.empty(); ++j) s[pick(s.size())] ^= char(1 << pick(8));
          continue;
        case 1: {  // a line doubled
          const size_t i = pick(lines.size());
          lines.insert(lines.begin() + long(i), lines[i]);
          break;
        }
        case 2:  // a line dropped
          lines.erase(lines.begin() + long(pick(lines.size())));
          break;
        case 3:  // two lines swapped
          std::swap(lines[pick(lines.size())], lines[pick(lines.size())]);
          break;
        case 4: {  // a value made huge, negative or not a number
          static const char* numbers[] = {"1e308", "-1e308", "2147483647", "-2147483648", "99999999999",
                                          "-1",    "nan",    "x",          "",            "0"};
          const size_t i = pick(lines.size());
          lines[i] = std::string(numbers[pick(std::size(numbers))]) + "\n";
          break;
        }
        case 5:  // cut
          s.resize(pick(s.size()));
          continue;
        default: {  // a block of pairs repeated
          const size_t i = pick(lines.size()) & ~size_t(1), n = std::min<size_t>(2 * (1 + pick(20)), lines.size() - i);
          lines.insert(lines.begin() + long(i), lines.begin() + long(i), lines.begin() + long(i + n));
          break;
        }
      }
      s.clear();
      for (const auto& l : lines) s += l;
    }
    return s;
  }

 private:
  size_t pick(size_t n) { return size_t(FRandom() % std::max<size_t>(n, 1)); }
  static std::vector<std::string> splitLines(const std::string& s) {
    std::vector<std::string> lines;
    size_t b = 0;
    for (size_t e; (e = s.find('\n', b)) != std::string::npos; b = e + 1) lines.push_back(s.substr(b, e - b + 1));
    if (b < s.size()) lines.push_back(s.substr(b));
    return lines;
  }

  std::mt19937_64 FRandom{20261214};
};

}  // namespace dxf::testing
