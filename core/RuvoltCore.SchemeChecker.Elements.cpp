/*
 * Checks the geology, plates, loads, water layers and jet fields of a model and gathers the
 * objects at fault into events. The checks here return nil when they find nothing. They read the
 * model's lists anew on each call and pass indices into them between their steps, so those lists
 * must keep their order while a check runs. Two of the jet checks share one overlay, which cuts
 * plates and jet outlines into pieces and notes the plate and the field of each piece.
 */
#include "RuvoltCore.SchemeChecker.Elements.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "Common.Geometry.Classes.Polygon.h"
#include "Common.Geometry.Classes.PolygonHelper.h"
#include "Common.Geometry.Light.Procs.h"
#include "Common.Geometry.Predicates.h"
#include "Common.Helper.Float.h"
#include "Common.Notifier.Classes.h"
#include "RuvoltCore.PlateHolder.h"
#include "RuvoltCore.SchemeChecker.Event.h"
#include "RuvoltCore.SourceData.Plate.h"

namespace core {

using common::IInterface;
using common::IKVPoint;
using common::IKVPolygon;
using common::IModelObject;
using common::IModelObjectList;
using common::Make;
using common::TFloatHelper;

namespace {

// A list for an event's objects: no notifier and no parent, so that the objects put into it keep their own.
IPtr<IModelObjectList> NewObjectList() { return Make<common::TModelObjectList>(); }

// Adds Obj unless that very object is in the list already.
void AddUnlessPresent(const IPtr<IModelObjectList>& List, const IPtr<IModelObject>& Obj) {
  // Identities are compared because one object can be held through different interfaces, whose
  // pointers need not be equal.
  IInterface* identity = common::Identity(Obj);
  for (int32_t i = 0; i < List->GetCount(); ++i)
    if (common::Identity(List->GetItem(i)) == identity) return;
  List->Add(Obj);
}

IPtr<ISchemeCheckerEventList> NewEventList() { return Make<TSCEventList>(); }

void AddEvent(const IPtr<ISchemeCheckerEventList>& Events, TSchemeCheckerEventClass EventClass,
              TSchemeCheckerEventType EventType, const IPtr<IModelObjectList>& Objs) {
  Events->Add(Make<TSCEvent>(EventClass, EventType, Objs));
}

// A list with one event.
IPtr<ISchemeCheckerEventList> OneEvent(TSchemeCheckerEventClass EventClass, TSchemeCheckerEventType EventType,
                                       const IPtr<IModelObjectList>& Objs) {
  IPtr<ISchemeCheckerEventList> result = NewEventList();
  AddEvent(result, EventClass, EventType, Objs);
  return result;
}

// One event holding Objs, or nil when Objs is empty.
IPtr<ISchemeCheckerEventList> EventOfObjects(TSchemeCheckerEventClass EventClass, TSchemeCheckerEventType EventType,
                                             const IPtr<IModelObjectList>& Objs) {
  return Objs->GetCount() == 0 ? nullptr : OneEvent(EventClass, EventType, Objs);
}

// Lets a check collect into a list without testing for the first event, and still return nil when
// nothing was found.
IPtr<ISchemeCheckerEventList> NilIfEmpty(const IPtr<ISchemeCheckerEventList>& Events) {
  return Events->GetCount() == 0 ? nullptr : Events;
}

// A piece of the overlay of the plates and the jet outlines with the first plate and the first jet field that
// contain it (-1: none).
struct TOverlayPiece {
  IPtr<IKVPolygon> Polygon;
  // An index into the Plates argument; JetFieldIndex refers to Fields in the same way. They are
  // positions, not IDs.
  int32_t PlateIndex;
  int32_t JetFieldIndex;
};

// Copies of the plates' polygons and the jet outlines cut into pieces by the overlay.
std::vector<TOverlayPiece> JetPlateOverlay(const std::vector<IPtr<IPlate>>& Plates,
                                           const std::vector<IPtr<IJetField>>& Fields, double Eps) {
  IPtr<common::IKVPolygonList> sources = Make<common::TKVPolygonList>();
  // Plate polygons go in as clones without a parent, so the overlay does not work on the model's
  // own objects.
  for (const auto& plate : Plates)
    for (const auto& polygon : plate->GetPolygons()->ToArray())
      if (polygon) sources->Add(polygon->Clone(nullptr, true));
  // Kept parallel to Fields, with nil for a field without an outline, so that a position here is
  // also the field's index. Skipping the nil entries would shift the indices of the fields after
  // them.
  std::vector<IPtr<IKVPolygon>> outlines;
  for (const auto& field : Fields) {
    outlines.push_back(field->GetField());
    if (outlines.back()) sources->Add(outlines.back());
  }
  std::vector<TOverlayPiece> result;
  const IPtr<common::IKVPolygonList> pieces = common::PolygonHelper()->CrossPolygons(sources, nullptr, Eps);
  if (!pieces) return result;
  for (const auto& piece : pieces->ToArray()) {
    TOverlayPiece rec{piece, -1, -1};
    // The search stops at the first plate that contains the piece. Where plates 0 and 1 overlap,
    // the common piece belongs to plate 0 alone, so its area is counted once. The search for the
    // jet field below works the same way.
    for (size_t i = 0; i < Plates.size() && rec.PlateIndex < 0; ++i)
      if (Plates[i]->IsContainPolygon(piece)) rec.PlateIndex = int32_t(i);
    for (size_t i = 0; i < outlines.size() && rec.JetFieldIndex < 0; ++i)
      if (outlines[i] && outlines[i]->IsContainPolygon(piece, 0)) rec.JetFieldIndex = int32_t(i);
    result.push_back(rec);
  }
  return result;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Index groups

bool TSCIndexGroups::IsSame(const std::vector<int32_t>& A, const std::vector<int32_t>& B) { return A == B; }

// Groups are equal only with the same indices in the same order: {0, 1} and {1, 0} would both be
// kept. Callers therefore build their groups in ascending order.
void TSCIndexGroups::AddGroup(std::vector<std::vector<int32_t>>& Groups, const std::vector<int32_t>& Group) {
  for (const auto& group : Groups)
    if (IsSame(group, Group)) return;
  Groups.push_back(Group);
}

// Keeps the order in which the indices were first added; the linear search suits the short groups
// used here.
void TSCIndexGroups::AddIndex(std::vector<int32_t>& Group, int32_t Index) {
  if (std::find(Group.begin(), Group.end(), Index) == Group.end()) Group.push_back(Index);
}

// ---------------------------------------------------------------------------------------------------------
// Geology, plates, loads and water

IPtr<ISchemeCheckerEventList> TSCElementGeology::Check() {
  const IPtr<IGeology> geology = FModel->GetGeology();
  const std::vector<IPtr<ISoil>> soils = geology->GetSoils()->ToArray();
  // Without soils or boreholes the later tests have nothing to work on, so either lack is reported
  // alone and without objects.
  if (soils.empty()) return OneEvent(scecError, scetGeologyEmpty, nullptr);
  const IPtr<IBoreholeList> boreholes = geology->GetBoreholes();
  if (boreholes->GetCount() == 0) return OneEvent(scecError, scetBoreholesEmpty, nullptr);

  // A weight that is NaN counts as not entered. A zero weight passes this test.
  const IPtr<IModelObjectList> withoutWeight = NewObjectList();
  for (const auto& soil : soils)
    if (soil && std::isnan(soil->GetG())) withoutWeight->Add(soil);
  // Stays nil unless the first borehole has water layers; the saturated weight is asked for only
  // then.
  IPtr<IModelObjectList> withoutSatWeight;
  const IPtr<IBorehole> first = boreholes->GetItem(0);
  if (first && first->GetWaterLayers()->GetCount() > 0) {
    withoutSatWeight = NewObjectList();
    for (const auto& soil : soils)
      if (soil && std::isnan(soil->GetGSat())) withoutSatWeight->Add(soil);
  }

  const IPtr<ISchemeCheckerEventList> result = NewEventList();
  if (withoutWeight->GetCount() > 0) AddEvent(result, scecError, scetGeologyGNA, withoutWeight);
  if (withoutSatWeight && withoutSatWeight->GetCount() > 0)
    AddEvent(result, scecError, scetGeologyGSatNA, withoutSatWeight);
  return NilIfEmpty(result);
}

IPtr<ISchemeCheckerEventList> TSCElementPlatesIntersect::Check() {
  const std::vector<IPtr<IPlate>> plates = FModel->GetPlates()->ToArray();
  const IPtr<IModelObjectList> crossing = NewObjectList();
  for (size_t i = 0; i < plates.size(); ++i) {
    // An outline that crosses itself against its own veto (the repairer leaves such a plate uncut).
    if (CrossesItselfAgainstItsVeto(plates[i]->GetPolygons())) AddUnlessPresent(crossing, plates[i]);
    // Starting at i + 1 tests each pair once: for three plates 0-1, 0-2 and 1-2. A plate that
    // crosses several others is still listed once, and all crossing plates share one event.
    for (size_t j = i + 1; j < plates.size(); ++j)
      if (plates[i]->IsIntersect(plates[j])) {
        AddUnlessPresent(crossing, plates[i]);
        AddUnlessPresent(crossing, plates[j]);
      }
  }
  return EventOfObjects(scecError, scetPlatesIntersect, crossing);
}

IPtr<ISchemeCheckerEventList> TSCElementPlatesOverGround::Check() {
  const IPtr<IModelObjectList> above = NewObjectList();
  const IPtr<IGeology> geology = FModel->GetGeology();
  // Without soils or boreholes there is no ground to compare with; the geology check reports that
  // lack itself.
  if (geology->GetSoils()->GetCount() > 0 && geology->GetBoreholes()->GetCount() > 0) {
    const IPtr<IBoreholeData> boreholeData = FCalculatedData->GetBoreholeData();
    for (const auto& plate : FModel->GetPlates()->ToArray()) {
      for (const auto& point : plate->GetUniquePoints()->ToArray()) {
        // A new virtual borehole for every vertex: the ground there, without jet layers.
        const IPtr<IBorehole> borehole = boreholeData->CreateVirtualBorehole(point->GetX(), point->GetY(), false);
        if (!borehole) continue;
        // A result of -1 means that the ground lies below the plate by more than the tolerance:
        // ground 10.0 and plate 10.5 are reported, equal levels are not. One such vertex is
        // enough, hence the break.
        if (Compare(borehole->GetPosition()->GetZ(), plate->GetZ()) == -1) {
          AddUnlessPresent(above, plate);
          break;
        }
      }
    }
  }
  return EventOfObjects(scecError, scetPlatesOverGround, above);
}

// Subtracts the layer thicknesses from the level of the borehole's top. Layers whose thickness is
// NaN, infinite or not positive are passed over: from 100 with the layers 3, NaN and 5 the bottom
// is 92.
double TSCElementPlatesBelowBoreholes::BottomLevel(const IPtr<IBorehole>& Borehole) {
  double level = Borehole->GetPosition()->GetZ();
  for (const auto& layer : Borehole->GetSoilLayers()->ToArray())
    if (layer && std::isfinite(layer->GetL()) && layer->GetL() > 0) level -= layer->GetL();
  return level;
}

IPtr<ISchemeCheckerEventList> TSCElementPlatesBelowBoreholes::Check() {
  IPtr<IBorehole> deepest;
  double bottom = 0;
  for (const auto& borehole : FModel->GetGeology()->GetBoreholes()->ToArray()) {
    if (!borehole || borehole->GetSoilLayers()->GetCount() == 0) continue;
    const double level = BottomLevel(borehole);
    // The first usable borehole is taken whatever its level, because the starting 0 of bottom is
    // no real level. A NaN level is refused, as no later comparison could replace it.
    if (std::isfinite(level) && (!deepest || level < bottom)) {
      deepest = borehole;
      bottom = level;
    }
  }
  if (!deepest) return nullptr;
  const IPtr<IModelObjectList> below = NewObjectList();
  // Plates are compared with the lowest bottom of all the boreholes. With bottoms at 92 and 88 a
  // plate at 90 passes, and one at 87 is reported.
  for (const auto& plate : FModel->GetPlates()->ToArray())
    if (plate && std::isfinite(plate->GetZ()) && Compare(plate->GetZ(), bottom) == -1) below->Add(plate);
  if (below->GetCount() == 0) return nullptr;
  // The borehole joins the list after the test for emptiness; added earlier, it would raise the
  // warning without any plate. It is therefore the last object of the event.
  below->Add(deepest);
  return OneEvent(scecWarning, scetPlatesBelowBoreholes, below);
}

// Looks for one load that acts on the plate and stops at the first found, going through plate,
// area, linear and point loads in turn. Loads whose values are zero within the tolerance do not
// count.
bool TSCElementPlateForce::IsLoaded(const IPtr<IPlate>& Plate) {
  const IPtr<ILoadCollection> loads = FModel->GetLoads();
  if (const IPtr<IPlateLoad> plateLoad = loads->GetPlateLoads()->ItemByPlate(Plate))
    if (!IsEqual(plateLoad->GetPressure(), 0)) return true;

  std::vector<IPtr<IKVPolygon>> polygons;
  for (const auto& polygon : Plate->GetPolygons()->ToArray())
    if (polygon) polygons.push_back(polygon);

  for (const auto& load : loads->GetAreaLoads()->ToArray()) {
    if (IsEqual(load->GetValue(), 0)) continue;
    const IPtr<IKVPolygon> outline = load->GetPolygon();
    if (!outline) continue;
    // Containment is asked in both directions, since a load that covers the whole plate and a load
    // lying wholly inside it need not cross the plate's outline.
    for (const auto& polygon : polygons)
      if (polygon->IsIntersectPolygon(outline, true) || outline->IsContainPolygon(polygon, 0) ||
          polygon->IsContainPolygon(outline, 0))
        return true;
  }

  // A wall's end or a point load within the snap of a side is put onto the plate by the calculation.
  const double snap = FSettings ? FSettings->GetCalc()->GetCrossPolygonsEps() : 0;
  for (const auto& load : loads->GetLinearLoads()->ToArray()) {
    const IPtr<IPointLoad> node1 = load->GetLoadNode1(), node2 = load->GetLoadNode2();
    // A linear load is passed over only when both ends have no vertical force; a load falling from
    // 10 to 0 still counts.
    if (IsEqual(node1->GetForceZ(), 0) && IsEqual(node2->GetForceZ(), 0)) continue;
    const IPtr<IKVPoint> point1 = node1->GetPoint(), point2 = node2->GetPoint();
    for (const auto& polygon : polygons)
      if (polygon->IsIntersectLine(point1, point2, true)) return true;
    // Catches a load that stops just short of the side and so does not cross the polygon, provided
    // an end lies within the snap.
    if ((point1 && IsPointOnPlate(Plate, point1->GetX(), point1->GetY(), snap)) ||
        (point2 && IsPointOnPlate(Plate, point2->GetX(), point2->GetY(), snap)))
      return true;
  }

  for (const auto& load : loads->GetPointLoads()->ToArray()) {
    // A moment alone makes this a load, even with zero vertical force.
    if (IsEqual(load->GetForceZ(), 0) && IsEqual(load->GetMomentX(), 0) && IsEqual(load->GetMomentY(), 0)) continue;
    const IPtr<IKVPoint> point = load->GetPoint();
    if (point && IsPointOnPlate(Plate, point->GetX(), point->GetY(), snap)) return true;
  }
  return false;
}

IPtr<ISchemeCheckerEventList> TSCElementPlateForce::Check() {
  const IPtr<IModelObjectList> unloaded = NewObjectList();
  for (const auto& plate : FModel->GetPlates()->ToArray())
    if (!IsLoaded(plate)) unloaded->Add(plate);
  // This is nil when every plate is loaded; the warnings about moments below then create the list
  // on demand.
  IPtr<ISchemeCheckerEventList> result = EventOfObjects(scecWarning, scetPlatesNonLoaded, unloaded);
  // A flexible plate bends under every load as the soil does: it carries no moment. Such moments are named, so
  // that none is left out unseen; the calculation goes on without them.
  const IPtr<IPlateData> plateData = FCalculatedData ? FCalculatedData->GetPlateData() : nullptr;
  const std::vector<IPtr<IPlate>> plates = FModel->GetPlates()->ToArray();
  const double snap = FSettings ? FSettings->GetCalc()->GetCrossPolygonsEps() : 0;
  // Returns the first flexible plate at the point, or nil. The position in the model's plate list
  // is also the index for GetPlateType, so both must follow the same order. Without plate data no
  // plate counts as flexible.
  const auto flexiblePlateAt = [&](double X, double Y) -> IPtr<IPlate> {
    for (size_t i = 0; i < plates.size(); ++i) {
      if (!plates[i] || !plateData || plateData->GetPlateType(int32_t(i)) != ptFlexible) continue;
      if (IsPointOnPlate(plates[i], X, Y, snap)) return plates[i];
    }
    return nullptr;
  };
  // Adds one warning naming the load first and the plate second. The text is made here because it
  // contains the name of the load and the ID of the plate.
  const auto warn = [&](const IPtr<IModelObject>& Load, const IPtr<IPlate>& Plate, const std::string& LoadName) {
    if (!result) result = NewEventList();
    const IPtr<IModelObjectList> objs = NewObjectList();
    objs->Add(Load);
    objs->Add(Plate);
    result->Add(Make<TSCTextEvent>(
        scecWarning, scetValueInvalid, objs,
        fmt::format("{}: плита {} гибкая и не воспринимает моменты; моменты этой нагрузки в расчёте не учитываются.",
                    LoadName, Plate->GetID())));
  };
  const IPtr<ILoadCollection> loads = FModel->GetLoads();
  for (const auto& load : loads->GetPointLoads()->ToArray()) {
    // Loads without moments are left out first, so the search for a plate runs only where there is
    // something to warn about.
    if (!load || !load->GetPoint() || (IsEqual(load->GetMomentX(), 0) && IsEqual(load->GetMomentY(), 0))) continue;
    if (const IPtr<IPlate> plate = flexiblePlateAt(load->GetPoint()->GetX(), load->GetPoint()->GetY()))
      warn(load, plate, fmt::format("Сосредоточенная нагрузка {}", load->GetID()));
  }
  for (const auto& load : loads->GetLinearLoads()->ToArray()) {
    if (!load) continue;
    const IPtr<IPointLoad> n1 = load->GetLoadNode1(), n2 = load->GetLoadNode2();
    if (IsEqual(n1->GetMomentX(), 0) && IsEqual(n1->GetMomentY(), 0) && IsEqual(n2->GetMomentX(), 0) &&
        IsEqual(n2->GetMomentY(), 0))
      continue;
    const double x1 = n1->GetPoint()->GetX(), y1 = n1->GetPoint()->GetY();
    const double x2 = n2->GetPoint()->GetX(), y2 = n2->GetPoint()->GetY();
    // Tries the two ends and then the middle, so a wall that spans the plate with both ends
    // outside can still be found. For ends (0, 0) and (10, 4) the middle is (5, 2). The first hit
    // ends the search, giving at most one warning per load.
    IPtr<IPlate> plate = flexiblePlateAt(x1, y1);
    if (!plate) plate = flexiblePlateAt(x2, y2);
    if (!plate) plate = flexiblePlateAt((x1 + x2) / 2, (y1 + y2) / 2);
    if (plate) warn(load, plate, fmt::format("Линейная нагрузка {}", load->GetID()));
  }
  return result;
}

IPtr<ISchemeCheckerEventList> TSCElementWaterLayers::Check() {
  const std::vector<IPtr<IBorehole>> boreholes = FModel->GetGeology()->GetBoreholes()->ToArray();
  if (boreholes.empty()) return nullptr;
  const IPtr<ISchemeCheckerEventList> result = NewEventList();
  for (const auto& borehole : boreholes) {
    if (!borehole) continue;
    const std::vector<IPtr<IWaterLayer>> layers = borehole->GetWaterLayers()->ToArray();
    std::vector<common::TRange1> ranges;
    // One range per layer in the same order, so that the indices in the returned groups can be
    // used directly on layers.
    for (const auto& layer : layers) ranges.push_back(common::TRange1::Make(layer->GetZ1(), layer->GetZ2()));
    for (const auto& group : common::TGeometryOperations::GetRangeIntersections(ranges)) {
      // Each group of overlapping ranges becomes its own event, with the borehole first and its
      // layers after it.
      const IPtr<IModelObjectList> objs = NewObjectList();
      objs->Add(borehole);
      for (int32_t index : group) objs->Add(layers[size_t(index)]);
      AddEvent(result, scecError, scetWaterLayersIntersected, objs);
    }
  }
  return NilIfEmpty(result);
}

// ---------------------------------------------------------------------------------------------------------
// Jet grouting

std::vector<std::vector<int32_t>> TSCElementJetOverflow::GetGroups() {
  // Finds the sets of jet fields that occupy the same place. At each crossing of outlines it takes
  // the fields containing that point and splits their depth into intervals; the fields present in
  // an interval form a group. Check then adds up the ratios of each group.
  const std::vector<IPtr<IJetField>> fields = FModel->GetJetFields()->ToArray();
  std::vector<IPtr<IKVPolygon>> outlines;
  IPtr<common::IKVPolygonList> outlineList = Make<common::TKVPolygonList>();
  for (const auto& field : fields) {
    outlines.push_back(field->GetField());
    if (outlines.back()) outlineList->Add(outlines.back());
  }
  // The proper crossings of the outlines: a meeting at an end of an edge, such as the shared vertex of two
  // neighbouring edges, does not count.
  const auto& helper = common::PolygonHelper();
  const IPtr<common::IKVPointList> crosses =
      helper->GetLineCrosses(helper->GetLinesOfPolygons(outlineList), true, false);

  std::vector<std::vector<int32_t>> result;
  for (const auto& point : crosses ? crosses->ToArray() : std::vector<IPtr<IKVPoint>>()) {
    std::vector<int32_t> holders;
    // Walking the fields by rising index keeps the groups in ascending order, which the comparison
    // of groups relies on.
    for (size_t i = 0; i < fields.size(); ++i)
      if (outlines[i] && outlines[i]->IsContainPoint(point, 0)) holders.push_back(int32_t(i));
    // The columns of a field occupy the levels from its top down its length.
    std::vector<double> levels;
    for (int32_t i : holders) {
      const IPtr<IJetField>& field = fields[size_t(i)];
      levels.push_back(field->GetZTop());
      levels.push_back(field->GetZTop() - field->GetLength());
    }
    levels = TFloatHelper::Sort(TFloatHelper::DeleteDuplicates(levels), true);
    std::vector<std::vector<int32_t>> pointGroups;
    // Each interval between neighbouring levels is tested at its middle, away from the tops and
    // bottoms. With A from 10 to 4 and B from 7 to 2 the levels are 2, 4, 7 and 10, the middles 3,
    // 5.5 and 8.5, and the groups {B}, {A, B} and {A}.
    for (size_t k = 0; k + 1 < levels.size(); ++k) {
      const double middle = (levels[k] + levels[k + 1]) / 2;
      std::vector<int32_t> group;
      for (int32_t i : holders) {
        const IPtr<IJetField>& field = fields[size_t(i)];
        if (TFloatHelper::SmartInRange(middle, field->GetZTop() - field->GetLength(), field->GetZTop(), true, 0))
          TSCIndexGroups::AddIndex(group, i);
      }
      // The group is empty in a gap between fields, as at 6.5 for fields at 10 to 8 and 5 to 3. It
      // does no harm, because its ratios add up to 0 and Check passes over it.
      TSCIndexGroups::AddGroup(pointGroups, group);
    }
    for (const auto& group : pointGroups) TSCIndexGroups::AddGroup(result, group);
  }
  // Adds each field on its own, so that a field that crosses no other is checked too. Groups
  // already found at a crossing are not doubled.
  for (size_t i = 0; i < fields.size(); ++i) TSCIndexGroups::AddGroup(result, {int32_t(i)});
  return result;
}

IPtr<ISchemeCheckerEventList> TSCElementJetOverflow::Check() {
  const std::vector<IPtr<IJetField>> fields = FModel->GetJetFields()->ToArray();
  std::vector<double> ratios;
  // Read once per field and kept by index, because a field can appear in several groups.
  for (const auto& field : fields) ratios.push_back(field->GetJetRatio());
  const IPtr<ISchemeCheckerEventList> result = NewEventList();
  for (const auto& group : GetGroups()) {
    double sum = 0;
    for (int32_t i : group) sum += ratios[size_t(i)];
    // The NaN test is needed because Compare returns 1 for a NaN, which would report a field with
    // an unknown ratio as overfull. Ratios 0.6 and 0.5 give 1.1 and are reported; 0.5 and 0.5 give
    // exactly 1 and are not.
    if (std::isnan(sum) || Compare(sum, 1) != 1) continue;
    const IPtr<IModelObjectList> objs = NewObjectList();
    for (int32_t i : group) objs->Add(fields[size_t(i)]);
    AddEvent(result, scecWarning, scetJetOverflow, objs);
  }
  return NilIfEmpty(result);
}

IPtr<ISchemeCheckerEventList> TSCElementJetLesserThenPlate::Check() {
  const std::vector<IPtr<IPlate>> plates = FModel->GetPlates()->ToArray();
  const std::vector<IPtr<IJetField>> fields = FModel->GetJetFields()->ToArray();
  if (plates.empty() || fields.empty()) return nullptr;
  const TJetCalcMethod method = FSettings->GetModel()->GetJetCalcMethod();
  // The check does not apply when the jet columns are calculated as standing rigidly or as piles.
  if (method == jcmRigidStanding || method == jcmPile) return nullptr;

  const std::vector<TOverlayPiece> pieces =
      JetPlateOverlay(plates, fields, FSettings->GetCalc()->GetCrossPolygonsEps());
  const IPtr<ISchemeCheckerEventList> result = NewEventList();
  for (size_t p = 0; p < plates.size(); ++p) {
    // Both areas are sums over the same overlay pieces, so a fully covered plate gives equal sums
    // within the tolerance, whichever fields cover it.
    double plateArea = 0, coveredArea = 0;
    std::vector<int32_t> covering;
    for (const auto& piece : pieces) {
      if (piece.PlateIndex != int32_t(p)) continue;
      const double area = piece.Polygon->GetArea();
      plateArea += area;
      if (piece.JetFieldIndex < 0) continue;
      coveredArea += area;
      TSCIndexGroups::AddIndex(covering, piece.JetFieldIndex);
    }
    // A plate covered wholly is no fault.
    if (IsZero(plateArea) || IsEqual(coveredArea, plateArea)) continue;
    const long double share = ((long double)plateArea - (long double)coveredArea) / (long double)plateArea;
    // Reports plates that the jets miss by a narrow margin, up to and including 5 % of the area.
    // Of 100, a covered 96 leaves 0.04 and is reported, 95 is reported through SameValue, and 90
    // leaves 0.10 and passes as a deliberate partial cover.
    if (!(share < 0.05L || TFloatHelper::SameValue(share, 0.05L))) continue;
    const IPtr<IModelObjectList> objs = NewObjectList();
    objs->Add(plates[p]);
    for (int32_t i : covering) objs->Add(fields[size_t(i)]);
    AddEvent(result, scecWarning, scetJetLesserThenPlate, objs);
  }
  return NilIfEmpty(result);
}

IPtr<ISchemeCheckerEventList> TSCElementJetInvalid::Check() {
  const std::vector<IPtr<IPlate>> plates = FModel->GetPlates()->ToArray();
  const std::vector<IPtr<IJetField>> fields = FModel->GetJetFields()->ToArray();
  if (plates.empty() || fields.empty()) return nullptr;
  const TJetCalcMethod method = FSettings->GetModel()->GetJetCalcMethod();
  const IPtr<ISettingsPlate> plateSettings = FSettings->GetPlate();
  // Jet columns as piles do nothing under plates that are all flexible: that alone is reported.
  if (plateSettings->GetIsOneTypeForAll() && plateSettings->GetPlateType() == ptFlexible &&
      (method == jcmRigidStanding || method == jcmPile))
    return OneEvent(scecWarning, scetJetPileNotWorkForFlexPlate, nullptr);

  const IPtr<ISchemeCheckerEventList> result = NewEventList();
  for (const auto& field : fields) {
    const IPtr<IModelObjectList> objs = NewObjectList();
    // The field comes first, so a count above 1 below means that at least one of its jet soils
    // lacks a diameter or a deformation modulus.
    objs->Add(field);
    for (int32_t i = 0; i < field->GetJetSoilCount(); ++i) {
      const IPtr<IJetSoil> jetSoil = field->GetJetSoil(i);
      if (jetSoil && (std::isnan(jetSoil->GetDiameter()) || std::isnan(jetSoil->GetDefMod()))) objs->Add(jetSoil);
    }
    // A field left without columns for having too many is refused by the value check, naming its step.
    if (objs->GetCount() > 1 || (field->GetPileCount() == 0 && !IsJetFieldOverfull(*field)))
      AddEvent(result, scecError, scetJetInvalid, objs);
  }

  // Compares plate and jet levels wherever the two overlap in plan; the jcmMGSU method is exempt.
  if (method != jcmMGSU) {
    struct TDepthPair {
      int32_t PlateIndex;
      int32_t JetFieldIndex;
      bool IsUpper;  // the jet top lies below the plate's base
    };
    std::vector<TDepthPair> pairs;
    for (const auto& piece : JetPlateOverlay(plates, fields, FSettings->GetCalc()->GetCrossPolygonsEps())) {
      if (piece.PlateIndex < 0 || piece.JetFieldIndex < 0) continue;
      // A plate at 5 over a jet top at 4 gives 1, a gap between them and a warning. A plate at 4
      // with the jet top at 5 gives -1, jets reaching above the plate's level and an error.
      const int32_t c =
          Compare(plates[size_t(piece.PlateIndex)]->GetZ(), fields[size_t(piece.JetFieldIndex)]->GetZTop());
      if (c == 0) continue;
      const TDepthPair pair{piece.PlateIndex, piece.JetFieldIndex, c == 1};
      // The overlay can cut one plate and one field into many common pieces; without this test
      // each piece would repeat the same event.
      const bool isKnown = std::any_of(pairs.begin(), pairs.end(), [&](const TDepthPair& p) {
        return p.PlateIndex == pair.PlateIndex && p.JetFieldIndex == pair.JetFieldIndex && p.IsUpper == pair.IsUpper;
      });
      if (!isKnown) pairs.push_back(pair);
    }
    for (const auto& pair : pairs) {
      const IPtr<IModelObjectList> objs = NewObjectList();
      objs->Add(plates[size_t(pair.PlateIndex)]);
      objs->Add(fields[size_t(pair.JetFieldIndex)]);
      if (pair.IsUpper)
        AddEvent(result, scecWarning, scetJetWrongDepth_PlateUpper, objs);
      else
        AddEvent(result, scecError, scetJetWrongDepth_PlateLower, objs);
    }
  }
  return NilIfEmpty(result);
}

}  // namespace core
