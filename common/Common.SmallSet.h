// A set of the members of a small enumeration (at most 64 members), kept as bits.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace common {

// Keeps each member as the bit at its own number, so union, intersection and comparison each work
// on a single 64-bit word. Include and Exclude change the set in place and return it for chaining,
// while the operators build a new set.
template <class E>
class TSmallSet {
 public:
  constexpr TSmallSet() = default;
  constexpr TSmallSet(std::initializer_list<E> Items) {
    for (E item : Items) Include(item);
  }

  constexpr bool Contains(E Item) const { return (FBits & bit(Item)) != 0; }
  constexpr TSmallSet& Include(E Item) {
    FBits |= bit(Item);
    return *this;
  }
  constexpr TSmallSet& Exclude(E Item) {
    FBits &= ~bit(Item);
    return *this;
  }
  constexpr bool IsEmpty() const { return FBits == 0; }
  constexpr uint64_t Bits() const { return FBits; }

  constexpr TSmallSet operator|(TSmallSet Other) const { return fromBits(FBits | Other.FBits); }
  constexpr TSmallSet operator&(TSmallSet Other) const { return fromBits(FBits & Other.FBits); }
  constexpr bool operator==(const TSmallSet&) const = default;

 private:
  // The member's number must lie in 0..63, as a wider shift is undefined. The one is widened
  // before shifting so that numbers above 31 work too: member 3 gives 8.
  static constexpr uint64_t bit(E Item) { return uint64_t(1) << unsigned(Item); }
  static constexpr TSmallSet fromBits(uint64_t Bits) {
    TSmallSet s;
    s.FBits = Bits;
    return s;
  }
  uint64_t FBits = 0;
};

}  // namespace common
