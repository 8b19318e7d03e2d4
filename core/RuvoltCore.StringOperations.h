// Text helpers of the calculation core on UTF-8 text: a character is one code point, not one byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace core {

// The pieces of Text between the characters that occur in Delimiters (each one a delimiter of its own):
// one piece more than there are delimiters in Text, empty pieces kept; an empty Text gives no piece.
// A byte that starts no valid UTF-8 sequence counts as one character.
std::vector<std::string> SplitByDelimiters(const std::string& Text, const std::string& Delimiters);

// Count copies of S; empty when Count <= 0.
std::string RepeatString(const std::string& S, int32_t Count);

// Text without its blanks (the space character only; tabs and other white space stay).
std::string RemoveSpaces(const std::string& Text);

}  // namespace core
