// Small value records of the DXF model.
#pragma once

#include <string>
#include <vector>

namespace dxf {

// One inline format code of an MTEXT string, such as \H2.5x; (Key "H", Value "2.5x").
struct TMTextTag {
  std::string Key;
  std::string Value;
  std::vector<TMTextTag> Tags;
  static TMTextTag Make(const std::string& Key, const std::string& Value, const std::vector<TMTextTag>& Tags) {
    return TMTextTag{Key, Value, Tags};
  }
};

}  // namespace dxf
