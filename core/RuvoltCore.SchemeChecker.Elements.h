// The checks of the scheme checker. Each Check answers nil when it found nothing, otherwise a new event
// list; every object list of an event is a new model-object list without notifier or parent, so that putting
// a model object into it changes nothing of the object.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "RuvoltCore.SchemeChecker.Core.h"

namespace core {

// No soil; else no borehole; else soils without a unit weight, and, when the first borehole has ground water,
// soils without a saturated unit weight. The geology keeps the water layers of every borehole alike, so the
// first borehole stands for all.
class TSCElementGeology : public TSCElement {
 public:
  using TSCElement::TSCElement;
  IPtr<ISchemeCheckerEventList> Check() override;
};

// Plates whose outlines meet (touching at a corner or along a side included), and plates with an outline that
// crosses itself against its veto, in the order first found.
class TSCElementPlatesIntersect : public TSCElement {
 public:
  using TSCElement::TSCElement;
  IPtr<ISchemeCheckerEventList> Check() override;
};

// Plates with a vertex where the ground, interpolated from the boreholes, lies lower than the plate's level.
class TSCElementPlatesOverGround : public TSCElement {
 public:
  using TSCElement::TSCElement;
  IPtr<ISchemeCheckerEventList> Check() override;
};

// Plates whose base lies below the bottom of the deepest borehole, a warning: the soil there is not given and
// the calculation carries the last layer on downwards. The finding holds the plates, then that borehole.
class TSCElementPlatesBelowBoreholes : public TSCElement {
 public:
  using TSCElement::TSCElement;
  IPtr<ISchemeCheckerEventList> Check() override;
  // The level of a borehole's bottom: its top less its layers' thicknesses (those that are numbers).
  static double BottomLevel(const IPtr<IBorehole>& Borehole);
};

// Plates that no load reaches: a plate load, an area load, a linear load or a point load, tried in this order.
class TSCElementPlateForce : public TSCElement {
 public:
  using TSCElement::TSCElement;
  IPtr<ISchemeCheckerEventList> Check() override;

 private:
  bool IsLoaded(const IPtr<IPlate>& Plate);
};

// Values the calculation cannot use, each said with its object: the settings' tolerances, steps and counts;
// plates without a plate (no area, vertices or level that are not numbers) and finite-element plates whose
// thickness, modulus or Poisson ratio cannot bend; soils of the boreholes with a modulus or Poisson ratio
// outside their physical range; borehole layers of negative thickness or without soil; loads and prescribed
// displacements that are not numbers or beyond their bounds. A model without plates is refused as such.
class TSCElementValues : public TSCElement {
 public:
  using TSCElement::TSCElement;
  IPtr<ISchemeCheckerEventList> Check() override;
};

// What the mesh's side on a plate costs its settlement: an error when the side is wider than the plate, a warning
// (the calculation asks first) above a quarter of the width, a hint (said with the results, nothing stops) between
// the side that keeps the mesh's error within 5 % and a quarter; an empty text when the mesh is fine.
struct TMeshSideFinding {
  TSchemeCheckerEventClass Class = scecHint;
  std::string Text;
};
TMeshSideFinding MeshSideFinding(ISettings& Settings, IPlate& Plate);

// A regular jet field whose step would lay out more columns than the calculation holds: it is given none, and
// the value check refuses it naming its step.
bool IsJetFieldOverfull(IJetField& Field);

// Ground-water ranges that overlap within one borehole.
class TSCElementWaterLayers : public TSCElement {
 public:
  using TSCElement::TSCElement;
  IPtr<ISchemeCheckerEventList> Check() override;
};

// Groups of jet fields whose outlines cross and whose columns share a stretch of depth, and single fields,
// whose columns fill more than the whole volume. A field's columns hang from its top level down its length.
class TSCElementJetOverflow : public TSCElement {
 public:
  using TSCElement::TSCElement;
  IPtr<ISchemeCheckerEventList> Check() override;

  // The groups to sum, as jet-field indices: for every crossing point of the outlines, the fields holding it
  // that share each stretch between their levels; then every field alone. No group twice.
  std::vector<std::vector<int32_t>> GetGroups();
};

// Plates that jet fields cover almost, but not wholly: an uncovered share of at most 5 %.
class TSCElementJetLesserThenPlate : public TSCElement {
 public:
  using TSCElement::TSCElement;
  IPtr<ISchemeCheckerEventList> Check() override;
};

// Jet columns under plates that are all flexible; otherwise faulty jet fields and jet tops away from the plate
// bases above them.
class TSCElementJetInvalid : public TSCElement {
 public:
  using TSCElement::TSCElement;
  IPtr<ISchemeCheckerEventList> Check() override;
};

// Groups of jet-field indices: the same group has the same members in the same order; a group joins a list and
// an index joins a group only when not in it yet.
struct TSCIndexGroups {
  TSCIndexGroups() = delete;
  static bool IsSame(const std::vector<int32_t>& A, const std::vector<int32_t>& B);
  static void AddGroup(std::vector<std::vector<int32_t>>& Groups, const std::vector<int32_t>& Group);
  static void AddIndex(std::vector<int32_t>& Group, int32_t Index);
};

}  // namespace core
