// Helpers of the reader tests: drawings written pair by pair, readers opened on them.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Core.Classes.Reader.h"

namespace dxf::testing {

using TPairList = std::vector<std::pair<int, std::string>>;

// The text of the pairs, one line each for code and value, LF line ends.
inline std::string pairsText(const TPairList& Pairs) {
  std::string s;
  for (const auto& [code, value] : Pairs) s += std::to_string(code) + "\n" + value + "\n";
  return s;
}

// A drawing of the given sections' pairs followed by (0, EOF).
inline std::string drawingText(const TPairList& Pairs) {
  TPairList all = Pairs;
  all.push_back({0, "EOF"});
  return pairsText(all);
}

// An ENTITIES section of the given entity pairs (and a BLOCKS section before it when Blocks is not empty).
inline std::string entitiesDrawing(const TPairList& Entities, const TPairList& Blocks = {},
                                   const TPairList& Tables = {}) {
  TPairList all;
  if (!Tables.empty()) {
    all.insert(all.end(), {{0, "SECTION"}, {2, "TABLES"}});
    all.insert(all.end(), Tables.begin(), Tables.end());
    all.push_back({0, "ENDSEC"});
  }
  if (!Blocks.empty()) {
    all.insert(all.end(), {{0, "SECTION"}, {2, "BLOCKS"}});
    all.insert(all.end(), Blocks.begin(), Blocks.end());
    all.push_back({0, "ENDSEC"});
  }
  all.insert(all.end(), {{0, "SECTION"}, {2, "ENTITIES"}});
  all.insert(all.end(), Entities.begin(), Entities.end());
  all.push_back({0, "ENDSEC"});
  return drawingText(all);
}

inline IPtr<TDXFReader> openText(const std::string& Text, bool* Result = nullptr) {
  auto reader = common::Make<TDXFReader>();
  const bool ok = reader->OpenBytes(Text);
  if (Result) *Result = ok;
  return reader;
}

inline std::string readFile(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline std::string dataPath(const std::string& Name) { return std::string(RV_TEST_DATA_DIR) + "/" + Name; }

}  // namespace dxf::testing
