#include "RuvoltCore.Solver.BoundaryConditions.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "Common.Geometry.Classes.h"
#include "Common.Geometry.Predicates.h"
#include "RuvoltCore.Lib.Editable.h"
#include "RuvoltCore.PlateHolder.h"
#include "RuvoltCore.Results.InnerTypes.h"
#include "Unit_CommonExceptions.h"

using namespace common;

namespace core {

namespace {

// The model plate's side that a line names: its end points, false when the indices name no side.
bool modelSide(const IPtr<IModel>& Model, const IPtr<IBoundaryConditionLine>& Line, TLPoint& A, TLPoint& B) {
  const IPtr<IPlateList> plates = Model->GetPlates();
  if (Line->GetPlateIndex() < 0 || Line->GetPlateIndex() >= plates->GetCount()) return false;
  const IPtr<IKVPolygonList> polygons = plates->GetItem(Line->GetPlateIndex())->GetPolygons();
  if (Line->GetPolygonIndex() < 0 || Line->GetPolygonIndex() >= polygons->GetCount()) return false;
  const IPtr<IKVPointList> points = polygons->GetItem(Line->GetPolygonIndex())->GetPoints();
  const int32_t n = points->GetCount(), p1 = Line->GetPoint1Index(), p2 = Line->GetPoint2Index();
  if (p1 < 0 || p1 >= n || p2 < 0 || p2 >= n) return false;
  const int32_t step = std::abs(p1 - p2);
  if (step != 1 && step != n - 1) return false;
  A = TLPoint::Make(points->GetItem(p1)->GetX(), points->GetItem(p1)->GetY());
  B = TLPoint::Make(points->GetItem(p2)->GetX(), points->GetItem(p2)->GetY());
  return true;
}

// P on the segment A-B by the shared rule, or within the overlay's Snap of it.
bool isOnSegment(const TLPoint& P, const TLPoint& A, const TLPoint& B, double Snap) {
  return IsPointOnSegment(P, A, B) || SegmentDistance(P, A, B) <= Snap;
}

// P the same point as Q, or within the overlay's Snap of it.
bool isNear(const TLPoint& P, const TLPoint& Q, double Snap) { return IsSamePointWithin(P, Q, Snap); }

// Why the line cannot be applied, for the user.
[[noreturn]] void throwLineFault(const IPtr<IModel>& Model, const IPtr<IBoundaryConditionLine>& Line,
                                 bool IsCovered) {
  const IPtr<IPlateList> plates = Model->GetPlates();
  const IPtr<IPlate> plate = plates->GetItem(Line->GetPlateIndex());
  const std::string start =
      fmt::format("Граничное условие {} задано на плите {}", Line->GetID(), plate ? plate->GetID() : 0);
  if (!IsCovered)
    throw Exception(fmt::format("{}, а у неё нет стороны между точками {} и {} контура {}. Исправьте граничное "
                                "условие.",
                                start, Line->GetPoint1Index() + 1, Line->GetPoint2Index() + 1,
                                Line->GetPolygonIndex() + 1));
  const int32_t holder = HoldingPlateIndex(plates, Line->GetPlateIndex());
  const std::string where =
      holder >= 0 ? fmt::format("лежит внутри плиты {} и рассчитана в её составе", plates->GetItem(holder)->GetID())
                  : std::string("перекрыта плитами, стоящими в списке раньше неё, и рассчитана в их составе");
  throw Exception(fmt::format("{}, а эта плита {}: своих узлов у её сторон нет. Удалите граничное условие или "
                              "задайте плиту вне других плит.",
                              start, where));
}

}  // namespace

IPtr<IResultsMeshSide> TSolverBoundaryConditions::FindSide(const IPtr<IResultsMesh>& Mesh, int32_t PolygonIndex,
                                                           int32_t Point1Index, int32_t Point2Index) {
  if (!Mesh) return nullptr;
  for (int32_t s = 0; s < Mesh->GetSideCount(); ++s) {
    IPtr<IResultsMeshSide> side = Mesh->GetSide(s);
    if (side->GetPolygonIndex() != PolygonIndex) continue;
    const int32_t p1 = side->GetPoint1Index(), p2 = side->GetPoint2Index();
    if ((p1 == Point1Index && p2 == Point2Index) || (p1 == Point2Index && p2 == Point1Index)) return side;
  }
  return nullptr;
}

std::vector<int32_t> TSolverBoundaryConditions::FindSideNodes(const IPtr<IModel>& Model,
                                                              const IPtr<IBoundaryConditionLine>& Line,
                                                              const IPtr<IResultsMesh>& Mesh) {
  std::vector<int32_t> nodes;
  TLPoint a, b;
  if (!Mesh || !modelSide(Model, Line, a, b)) return nodes;
  // The overlay may merge points closer than its tolerance; a node that far from the side still lies on it.
  const double eps = FSettings->GetCalc()->GetCrossPolygonsEps();
  auto nodesOf = [&](const IPtr<IResultsMeshSide>& Side) {
    for (int32_t k = 0; k < Side->GetNodeCount(); ++k)
      if (std::find(nodes.begin(), nodes.end(), Side->GetNodeIndex(k)) == nodes.end())
        nodes.push_back(Side->GetNodeIndex(k));
  };
  auto ends = [&](const IPtr<IResultsMeshSide>& Side, TLPoint& First, TLPoint& Last) {
    if (Side->GetNodeCount() == 0) return false;
    First = Mesh->GetPoint(Side->GetNodeIndex(0));
    Last = Mesh->GetPoint(Side->GetNodeIndex(Side->GetNodeCount() - 1));
    return true;
  };

  // The side the indices name, when it is the plate's own side.
  TLPoint first, last;
  const IPtr<IResultsMeshSide> named =
      FindSide(Mesh, Line->GetPolygonIndex(), Line->GetPoint1Index(), Line->GetPoint2Index());
  if (named && ends(named, first, last) &&
      ((isNear(first, a, eps) && isNear(last, b, eps)) || (isNear(first, b, eps) && isNear(last, a, eps)))) {
    nodesOf(named);
    return nodes;
  }
  // Otherwise the overlay divided or renumbered the plate's polygons: every side of the area's pieces that
  // lies on the plate's side, in side order.
  for (int32_t s = 0; s < Mesh->GetSideCount(); ++s) {
    const IPtr<IResultsMeshSide> side = Mesh->GetSide(s);
    if (ends(side, first, last) && isOnSegment(first, a, b, eps) && isOnSegment(last, a, b, eps)) nodesOf(side);
  }
  return nodes;
}

bool TSolverBoundaryConditions::FillBoundaryConditions(const IPtr<IModel>& Model,
                                                       const IPtr<IResultsEditable>& Results) {
  const IPtr<IInnerResults> inner = Supports<IInnerResults>(Results);
  if (!inner || !inner->HasElement(reMesh) || !inner->HasElement(reGeometry)) return false;
  // Switched-off conditions are no reason to fail: nothing takes part, so nothing is looked up.
  if (!FSettings->GetPlate()->GetIsBCEnabled()) return true;

  const IPtr<IBoundaryConditionLineList> lines = Model->GetBoundaryConditions()->GetLines();
  for (int32_t l = 0; l < lines->GetCount(); ++l) {
    const IPtr<IBoundaryConditionLine> line = lines->GetItem(l);
    if (line->GetPlateIndex() == -1) continue;
    const IPtr<IResultsPlatePreCalc> preCalc = Results->GetPlate(line->GetPlateIndex())->GetPreCalc();
    // A plate covered by the plates before it holds no area, or an area without a mesh: it is calculated
    // as a part of them, and its sides have no nodes.
    const IPtr<IResultsArea> area = preCalc->GetAreaIDCount() == 0 ? nullptr : Results->GetArea(preCalc->GetAreaID(0));
    const bool isCovered = !area || !area->GetMesh() || area->GetMesh()->GetPointCount() == 0;
    const std::vector<int32_t> nodes = isCovered ? std::vector<int32_t>{} : FindSideNodes(Model, line, area->GetMesh());
    if (nodes.empty()) throwLineFault(Model, line, isCovered);
    const IPtr<IResultsAreaBoundaryConditionsEditable> constraints =
        Supports<IResultsAreaEditable>(area)->GetBoundaryConditionsE();
    for (const int32_t node : nodes)
      for (const TBoundaryConditionType kind : {bctUZ, bctFiX, bctFiY}) {
        const double value = line->GetValue(kind);
        if (!std::isnan(value)) constraints->SetBC(node, kind, value);
      }
  }
  return true;
}

}  // namespace core
