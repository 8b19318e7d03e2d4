// Common small types of the system and the routines over index lists, numeric texts and version numbers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace common {

// Dynamic array of Integer.
using TArrInt = std::vector<int32_t>;

// The most numbers one index list yields; the rest of a longer list is dropped.
constexpr size_t MaxIndexListCount = 1000000;

// Reads a list of indices and ranges ("1-3;5" gives 1, 2, 3, 5). Tokens are runs of digits and "-"; a range
// whose end is below its start, and a token that is not a number, add nothing. An empty text, or one with
// nothing valid in it, leaves Indexes as it was.
void ParseIndexList(const std::string& Text, TArrInt& Indexes);

// Keeps "-", the digits and the decimal separator of FormatSettings; drops every other character.
std::string FilterNumericChars(const std::string& Text);

// Splits "Major.Minor.Release.Build"; the last part present takes the rest of the text, missing parts are empty.
void SplitVersion(const std::string& Text, std::string& Major, std::string& Minor, std::string& Release,
                  std::string& Build);
// The four parts as unsigned numbers: a part that is not an Integer reads 0, and -1 reads 4294967295.
void VersionToNumbers(const std::string& Text, uint32_t& Major, uint32_t& Minor, uint32_t& Release,
                      uint32_t& Build);
// True when version A is below version B, comparing the parts as numbers.
bool IsVersionOlder(const std::string& A, const std::string& B);

}  // namespace common
