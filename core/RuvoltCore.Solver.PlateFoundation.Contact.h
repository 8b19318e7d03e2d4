// The contact of a plate with soil that takes no tension, on springs that stay as they are (a single pass: the
// bed coefficients of one soil solve, or all set to the plate's smallest): the nodes the plate lifts are
// released and the plate is solved again, until the set of released nodes no longer changes. A load whose
// resultant lies outside the plate, or pulls it up, has no such state; that is said before the iteration.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Common.Geometry.Light.h"

namespace core {

// Releasing and re-solving ends within this many steps on every sound plate seen (a few, at most a dozen or
// so); a set that still changes after them is reported.
inline constexpr int32_t cMaxContactSteps = 100;

// Which nodes of one plate are released from the soil. A node is released when the plate lifts it by more
// than the band, and pressed again when the plate presses it by more than the band; within the band it keeps
// its state, so that a node the contact's edge passes through cannot swing between the two.
class TContactSet {
 public:
  // csTooSmall is not a result of Update: a solver says so when the nodes still pressed cannot hold the plate
  // (they lie on a line or at a point).
  enum TStep { csSettled, csChanged, csCycled, csLimit, csTooSmall };

  explicit TContactSet(size_t NodeCount) : FReleased(NodeCount, 0) {}
  // Takes the plate's settlements at its nodes from the last solve (positive: pressed into the soil).
  // csSettled: nothing changed; csChanged: solve again; csCycled: the new set is one seen before; csLimit: it
  // changed cMaxContactSteps times.
  TStep Update(const std::vector<double>& Settlements);
  bool IsReleased(size_t Node) const { return FReleased[Node] != 0; }
  // The nodes whose state the last Update changed.
  const std::vector<size_t>& Changed() const { return FChanged; }
  size_t ReleasedCount() const;
  // How many times the set changed.
  int32_t Steps() const { return FSteps; }

 private:
  std::vector<char> FReleased;
  std::vector<size_t> FChanged;
  std::vector<std::vector<char>> FSeen;
  int32_t FSteps = 0;
};

// A plate on soil that takes no tension stands only when its load (Fz, Mx, My about (Xc, Yc), in the sign of
// the plate resultants) presses it down with the resultant inside the plate: strictly inside the convex hull
// of its mesh nodes Nodes. Throws ECalcBalance naming AreaName and saying which of the two fails.
void CheckLoadCanBeCarriedInContact(const std::array<double, 3>& Load, double Xc, double Yc,
                                    const std::vector<common::TLPoint>& Nodes, const std::string& AreaName);

// A contact set that did not settle (Step: csCycled, csLimit or csTooSmall): throws ECalcBalance naming AreaName.
[[noreturn]] void ThrowContactNotSettled(TContactSet::TStep Step, int32_t Steps, const std::string& AreaName);

}  // namespace core
