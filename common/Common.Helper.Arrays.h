// Static helpers over dynamic arrays; bad positions and indices are reported by the result.
#pragma once

#include <cstdint>
#include <new>
#include <vector>

namespace common {

template <class T>
struct TArrayHelper {
  // Inserts Elem at Position; -1 or a position past the end appends; below -1 inserts nothing.
  static bool AddElemToArray(std::vector<T>& Dest, const T& Elem, int32_t Position) {
    if (Position < -1) return false;
    const int64_t length = int64_t(Dest.size());
    const int64_t at = (Position == -1 || Position > length) ? length : Position;
    Dest.insert(Dest.begin() + at, Elem);
    return true;
  }

  static bool AddArrayToArray(std::vector<T>& Dest, const std::vector<T>& Source) {
    try {
      if (&Dest == &Source) {
        const std::vector<T> copy = Source;
        Dest.insert(Dest.end(), copy.begin(), copy.end());
      } else {
        Dest.insert(Dest.end(), Source.begin(), Source.end());
      }
      return true;
    } catch (const std::bad_alloc&) {
      return false;
    }
  }

  static bool DeleteElem(std::vector<T>& Dest, int32_t Index) {
    if (Index < 0 || size_t(Index) >= Dest.size()) return false;
    Dest.erase(Dest.begin() + Index);
    return true;
  }

  static std::vector<T> GetReversedArray(const std::vector<T>& Source) {
    return std::vector<T>(Source.rbegin(), Source.rend());
  }
};

}  // namespace common
