#include "RuvoltCore.Repairer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Common.Math.Types.h"
#include "RuvoltCore.Results.InnerTypes.h"
#include "RuvoltCore.SourceData.Plate.h"

namespace core {

using common::IKVPoint;
using common::IKVPolygon;
using common::Supports;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// What a plate is rebuilt from.
struct TSourcePlate {
  IPtr<common::IKVPolygonList> Polygons;
  TPlateRec Rec;
  TPlateType PlateType;
  std::string Name;
  int32_t ID;
  // Every plate load on the plate, in load order: its pressure and name.
  std::vector<std::pair<double, std::string>> Loads;
  std::vector<IPtr<IPlate>> NewPlates;
};

// A boundary-condition line by the coordinates of its side's end points.
struct TLineRec {
  IPtr<IBoundaryConditionLine> Line;
  int32_t Source = -1;  // the plate it was on; -1 when it resolved to no side
  IPtr<IKVPoint> Point1, Point2;
};

IPtr<IKVPoint> pointOf(const IPtr<IPlate>& Plate, int32_t PolygonIndex, int32_t PointIndex) {
  const IPtr<common::IKVPolygonList> polygons = Plate->GetPolygons();
  if (PolygonIndex < 0 || PolygonIndex >= polygons->GetCount()) return nullptr;
  const IPtr<IKVPolygon> polygon = polygons->GetItem(PolygonIndex);
  if (!polygon || PointIndex < 0 || PointIndex >= polygon->GetPoints()->GetCount()) return nullptr;
  return polygon->GetPoints()->GetItem(PointIndex)->Clone();
}

// Finds the side Point1-Point2 (adjacent points, either way round) among the polygons of Plate.
bool findSide(const IPtr<IPlate>& Plate, const TLineRec& Rec, int32_t& PolygonIndex, int32_t& I1, int32_t& I2) {
  const IPtr<common::IKVPolygonList> polygons = Plate->GetPolygons();
  for (int32_t p = 0; p < polygons->GetCount(); ++p) {
    const IPtr<common::IKVPointList> points = polygons->GetItem(p)->GetPoints();
    const int32_t n = points->GetCount();
    for (int32_t i = 0; i < n; ++i) {
      if (!points->GetItem(i)->Equal(Rec.Point1, 0)) continue;
      for (const int32_t j : {(i + 1) % n, (i + n - 1) % n})
        if (j != i && points->GetItem(j)->Equal(Rec.Point2, 0)) {
          PolygonIndex = p;
          I1 = i;
          I2 = j;
          return true;
        }
    }
  }
  return false;
}

// The plates from index First on came from one plate: those that touch or cross each other (pieces of an outline
// that crosses itself meet only at the crossing) are joined into the first of them, so that one plate stays one.
void joinTouchingPlates(const IPtr<IPlateList>& Plates, int32_t First) {
  std::vector<IPtr<IPlate>> made;
  for (int32_t i = First; i < Plates->GetCount(); ++i) made.push_back(Plates->GetItem(i));
  if (made.size() < 2) return;
  std::vector<size_t> root(made.size());
  for (size_t i = 0; i < made.size(); ++i) root[i] = i;
  auto find = [&](size_t i) {
    while (root[i] != i) i = root[i] = root[root[i]];
    return i;
  };
  for (size_t i = 0; i < made.size(); ++i)
    for (size_t j = i + 1; j < made.size(); ++j)
      if (find(i) != find(j) && made[i]->IsIntersect(made[j]))
        root[std::max(find(i), find(j))] = std::min(find(i), find(j));
  for (size_t i = 0; i < made.size(); ++i) {
    const size_t into = find(i);
    if (into == i) continue;
    const IPtr<common::IKVPolygonList> target = made[into]->GetPolygons();
    const std::vector<IPtr<IKVPolygon>> moved = made[i]->GetPolygons()->ToArray();
    made[i]->GetPolygons()->Clear();
    for (const auto& polygon : moved) target->Add(polygon);
    Plates->Delete(Plates->IndexOf(made[i]));
  }
}

// Pieces cut from one polygon keep its ID, and a project file refuses a plate whose polygons repeat an ID (-1, no
// ID, aside): a repeated one takes the next free number.
void giveDistinctPolygonIDs(const IPtr<IPlate>& Plate) {
  const std::vector<IPtr<IKVPolygon>> polygons = Plate->GetPolygons()->ToArray();
  std::set<int32_t> used;
  int32_t next = 0;
  for (const auto& polygon : polygons)
    if (polygon) next = std::max(next, polygon->GetID() + 1);
  for (const auto& polygon : polygons)
    if (polygon && polygon->GetID() != -1 && !used.insert(polygon->GetID()).second) {
      polygon->SetID(next++);
      used.insert(polygon->GetID());
    }
}

// The overlay gives every piece in a direction and from a node of its own choosing, its vertices numbered in that
// order. An outline that comes out of it whole (the same vertices, either way round) goes back to the direction,
// the first vertex and the vertex IDs it was drawn with: the mesh follows the outline's order, and a project opened
// again must calculate as it did before it was saved.
void keepDrawnOrder(const IPtr<IPlate>& Plate, const IPtr<common::IKVPolygonList>& Drawn) {
  const auto same = [](const IPtr<IKVPoint>& A, const IPtr<IKVPoint>& B) {
    return A->GetX() == B->GetX() && A->GetY() == B->GetY();
  };
  const std::vector<IPtr<IKVPolygon>> drawn = Drawn->ToArray();
  // The place in the drawn list of the outline each polygon came out as (the list's end for a new piece).
  std::vector<std::pair<size_t, IPtr<IKVPolygon>>> places;
  for (const IPtr<IKVPolygon>& polygon : Plate->GetPolygons()->ToArray()) {
    if (!polygon) continue;
    places.emplace_back(drawn.size(), polygon);
    const std::vector<IPtr<IKVPoint>> points = polygon->GetPoints()->ToArray();
    const size_t n = points.size();
    for (size_t d = 0; d < drawn.size(); ++d) {
      const IPtr<IKVPolygon>& source = drawn[d];
      if (!source) continue;
      const std::vector<IPtr<IKVPoint>> order = source->GetPoints()->ToArray();
      if (order.size() != n || n < 3) continue;
      std::vector<IPtr<IKVPoint>> result;
      for (size_t start = 0; start < n && result.empty(); ++start) {
        if (!same(points[start], order[0])) continue;
        for (const size_t step : {size_t(1), n - 1}) {
          bool isSame = true;
          for (size_t i = 1; i < n && isSame; ++i) isSame = same(points[(start + i * step) % n], order[i]);
          if (!isSame) continue;
          for (size_t i = 0; i < n; ++i) result.push_back(points[(start + i * step) % n]);
          break;
        }
      }
      if (result.empty()) continue;
      if (result != points) {
        // The vertex list refuses a self-crossing order while the polygon forbids it; the order is the drawn one.
        const bool isAllowSelfCrossing = polygon->GetIsAllowSelfCrossing();
        polygon->SetIsAllowSelfCrossing(true);
        const IPtr<common::IKVPointList> list = polygon->GetPoints();
        list->Clear();
        for (const IPtr<IKVPoint>& point : result) list->Add(point);
        polygon->SetIsAllowSelfCrossing(isAllowSelfCrossing);
      }
      // The pieces' vertices are numbered afresh in the overlay's order; they take the drawn vertices' IDs back.
      for (size_t i = 0; i < n; ++i)
        if (result[i]->GetID() != order[i]->GetID()) result[i]->SetID(order[i]->GetID());
      places.back().first = d;
      break;
    }
  }
  // The outlines that came out whole keep the drawn order among the polygons (the overlay lists its pieces in an
  // order of its own, so a plate of two outlines, a bow-tie cut at its crossing, came back swapped); new pieces
  // follow in the overlay's order.
  std::stable_sort(places.begin(), places.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
  const IPtr<common::IKVPolygonList> polygons = Plate->GetPolygons();
  for (size_t k = 0; k < places.size(); ++k) {
    const int32_t at = polygons->IndexOf(places[k].second);
    if (at >= 0 && at != int32_t(k)) polygons->Move(at, int32_t(k));
  }
}

}  // namespace

TRepairer::TRepairer(const IPtr<IInnerModel>& AModel, const IPtr<IResultsEditable>& AResults,
                     const IPtr<IInnerSolver>& ASolver, const IPtr<ISettings>& ASettings)
    : FModel(AModel), FResults(AResults), FSolver(ASolver), FSettings(ASettings) {}

void TRepairer::Repaire() {
  FModel->Repaire();
  RebuildPlates();
  if (FixFields())
    FSolver->RefreshResults();
  else
    FResults->SetIsValid(false);
  FSettings->GetDebug()->SetCurrIterIndex(-1);
}

void TRepairer::RebuildPlates() {
  const IPtr<IPlateList> plates = FModel->GetPlates();
  const IPtr<IPlateLoadList> plateLoads = FModel->GetLoads()->GetPlateLoads();
  const IPtr<IBoundaryConditions> conditions = FModel->GetBoundaryConditions();
  const IPtr<IBoundaryConditionLineList> lines = conditions ? conditions->GetLines() : nullptr;

  // The plate loads by their plate, in list order: one pass, not one over all loads per plate.
  std::unordered_map<common::IInterface*, std::vector<std::pair<double, std::string>>> loadsOf;
  for (int32_t k = 0; k < plateLoads->GetCount(); ++k) {
    const IPtr<IPlateLoad> load = plateLoads->GetItem(k);
    if (load && load->GetPlate())
      loadsOf[common::Identity(load->GetPlate())].emplace_back(load->GetPressure(), load->GetName());
  }
  std::vector<TSourcePlate> sources;
  for (int32_t i = 0; i < plates->GetCount(); ++i) {
    const IPtr<IPlate> plate = plates->GetItem(i);
    TSourcePlate source{plate->GetPolygons(),
                        {plate->GetZ(), plate->GetDefMod(), plate->GetNu(), plate->GetThickness()},
                        plate->GetPlateType(),
                        plate->GetName(),
                        plate->GetID(),
                        {},
                        {}};
    // Every plate load of the plate, not only the first.
    if (const auto it = loadsOf.find(common::Identity(plate)); it != loadsOf.end()) source.Loads = it->second;
    if (source.Loads.empty()) source.Loads.emplace_back(0, std::string());
    sources.push_back(std::move(source));
  }
  // Boundary-condition lines by the coordinates of their sides, found again on the new plates afterwards.
  std::vector<TLineRec> lineRecs;
  for (int32_t k = 0; lines && k < lines->GetCount(); ++k) {
    TLineRec rec{lines->GetItem(k), -1, nullptr, nullptr};
    const int32_t p = rec.Line->GetPlateIndex();
    if (p >= 0 && p < plates->GetCount()) {
      rec.Point1 = pointOf(plates->GetItem(p), rec.Line->GetPolygonIndex(), rec.Line->GetPoint1Index());
      rec.Point2 = pointOf(plates->GetItem(p), rec.Line->GetPolygonIndex(), rec.Line->GetPoint2Index());
      if (rec.Point1 && rec.Point2) rec.Source = p;
    }
    lineRecs.push_back(rec);
  }

  // The loads go first: each plate that leaves the list would otherwise search all loads for its own.
  plateLoads->Clear();
  plates->Clear();

  const bool isDecrease = FSettings->GetDebug()->GetIsDecreasePolygonCount();
  // The list was emptied above, so each call needs to hand the notifier down only to the plates it adds.
  auto* ownList = dynamic_cast<TPlateList*>(plates.get());
  auto addPlates = [&](const IPtr<common::IKVPolygonList>& Polygons, bool IsDecrease, bool IsCross) {
    if (ownList)
      ownList->AddNewPlatesByPolygons(Polygons, IsDecrease, IsCross);
    else
      plates->AddPlatesByPolygons(Polygons, IsDecrease, IsCross);
  };
  for (TSourcePlate& source : sources) {
    const int32_t before = plates->GetCount();
    // An outline that crosses itself against its own veto is not cut: the plate stays as drawn, and the scheme
    // check names it. Cut, it would fall into pieces that touch at the crossing and read as two plates.
    if (CrossesItselfAgainstItsVeto(source.Polygons))
      addPlates(source.Polygons, false, false);
    else
      addPlates(source.Polygons, isDecrease, true);
    joinTouchingPlates(plates, before);
    for (int32_t i = before; i < plates->GetCount(); ++i) {
      const IPtr<IPlate> plate = plates->GetItem(i);
      keepDrawnOrder(plate, source.Polygons);
      giveDistinctPolygonIDs(plate);
      plate->SetZ(source.Rec.Z);
      plate->SetDefMod(source.Rec.DM);
      plate->SetNu(source.Rec.Nu);
      plate->SetThickness(source.Rec.T);
      plate->SetPlateType(source.PlateType);
      plate->SetName(source.Name);
      for (const auto& [pressure, name] : source.Loads) {
        const IPtr<IPlateLoad> load = plateLoads->AddNew(plate, pressure);
        if (!name.empty()) load->SetName(name);
      }
      source.NewPlates.push_back(plate);
    }
  }

  // A plate rebuilt into exactly one plate keeps its ID; the others get IDs that no kept one uses.
  std::set<int32_t> kept;
  int32_t nextID = 0;
  for (const TSourcePlate& source : sources) {
    if (source.NewPlates.size() == 1 && source.ID >= 0) kept.insert(source.ID);
    nextID = std::max(nextID, source.ID + 1);
    for (const auto& plate : source.NewPlates) nextID = std::max(nextID, plate->GetID() + 1);
  }
  std::set<int32_t> used = kept;
  for (const TSourcePlate& source : sources)
    for (const auto& plate : source.NewPlates) {
      if (source.NewPlates.size() == 1 && source.ID >= 0) {
        plate->SetID(source.ID);
      } else if (plate->GetID() < 0 || used.contains(plate->GetID())) {
        plate->SetID(nextID++);
        used.insert(plate->GetID());
      } else {
        used.insert(plate->GetID());
      }
    }

  // Repeated points go, then polygons of fewer than three points, then plates without polygons.
  for (int32_t i = plates->GetCount() - 1; i >= 0; --i) {
    const IPtr<common::IKVPolygonList> polygons = plates->GetItem(i)->GetPolygons();
    for (int32_t p = polygons->GetCount() - 1; p >= 0; --p) {
      const IPtr<common::IKVPointList> points = polygons->GetItem(p)->GetPoints();
      for (int32_t k = points->GetCount() - 1; k >= 1; --k)
        if (points->GetItem(k)->Equal(points->GetItem(k - 1), 0)) points->Delete(k);
      if (points->GetCount() < 3) polygons->Delete(p);
    }
    if (polygons->GetCount() == 0) plates->Delete(i);
  }

  for (const TLineRec& rec : lineRecs) {
    int32_t plateIndex = -1, polygonIndex = -1, i1 = -1, i2 = -1;
    if (rec.Source >= 0)
      for (const auto& plate : sources[size_t(rec.Source)].NewPlates) {
        const int32_t index = plates->IndexOf(plate);
        if (index >= 0 && findSide(plate, rec, polygonIndex, i1, i2)) {
          plateIndex = index;
          break;
        }
      }
    rec.Line->SetPlateIndex(plateIndex);
    if (plateIndex < 0) continue;
    rec.Line->SetPolygonIndex(polygonIndex);
    rec.Line->SetPoint1Index(i1);
    rec.Line->SetPoint2Index(i2);
  }

  if (FResults->GetPlateCount() != plates->GetCount()) FResults->SetIsValid(false);
}

double TRepairer::GetSPlate(TPlateType PlateType, const IPtr<IResultsPlate>& Plate, const IPtr<IResultsArea>& Area,
                            int32_t I) {
  switch (PlateType) {
    case ptFlexible:
      return Area->GetSoil()->GetSoilNode(I)->GetSettlement();
    case ptRigid: {
      if (!Plate) return NaN;
      const common::TLPoint p = Area->GetMesh()->GetPoint(I);
      const IPtr<IResultsPlatePreCalc> pre = Plate->GetPreCalc();
      return Plate->GetUz0() - (p.Y - pre->GetYc()) * Plate->GetFiX() + (p.X - pre->GetXc()) * Plate->GetFiY();
    }
    case ptFiniteElement:
      return NaN;
  }
  throw common::ECEInvalidValue("TRepairer.FixFields->GetSPlate: PlateType");
}

bool TRepairer::FixFields() {
  try {
    for (int32_t a = 0; a < FResults->GetAreaCount(); ++a) {
      const auto area = Supports<IResultsAreaEditable>(FResults->GetArea(a));
      if (!area || area->GetSubDataList()->GetCount() > 0) continue;
      const int32_t plateIndex = area->GetGeometry()->GetPlateIndex();
      IPtr<IResultsPlate> plate;
      if (plateIndex != -1) {
        if (plateIndex < 0 || plateIndex >= FResults->GetPlateCount()) return false;
        plate = FResults->GetPlate(plateIndex);
      }
      const TPlateType plateType = plate ? plate->GetPlateType() : ptFlexible;
      const int32_t n = area->GetMesh()->GetPointCount();
      const IPtr<IResultsAreaDataEditable> data = area->GetSubDataList()->AddNew();
      data->SetNodeCount(n);
      if (n != area->GetSoil()->GetSoilNodeCount()) {
        FResults->Clear(false);
        return false;
      }
      const auto plateArea = Supports<IResultsPlateArea>(area);
      const IPtr<IResultsFlatDistLoad> load = plateArea ? plateArea->GetSurfLoad() : area->GetFlatLoad();
      for (int32_t i = 0; i < n; ++i) {
        const IPtr<IResultsSoilNode> node = area->GetSoil()->GetSoilNode(i);
        const double sg = node->GetSettlement();
        // A load shorter than the mesh has no pressure at the nodes beyond it.
        const double p = load && i < load->GetSigmaCount() ? load->GetSigma(i) : NaN;
        data->GetSgArray()[i] = sg;
        data->GetSpArray()[i] = GetSPlate(plateType, plate, area, i);
        data->GetPArray()[i] = p;
        data->GetKgArray()[i] = std::isnan(p) || std::isnan(sg) || common::isZero(sg) ? 1 : p / sg;
        const auto layerwise = Supports<IResultsSoilNodeLayerwiseSummation>(node);
        const IPtr<IHcData> hc = layerwise ? layerwise->GetHcData() : nullptr;
        data->GetHcArray()[i] = hc ? hc->GetHc() : NaN;
      }
    }
    FSolver->RecalcResults();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace core
