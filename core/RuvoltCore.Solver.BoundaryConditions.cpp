#include "RuvoltCore.Solver.BoundaryConditions.h"

#include <cmath>

#include "RuvoltCore.Lib.Editable.h"
#include "RuvoltCore.Results.InnerTypes.h"
#include "Unit_CommonExceptions.h"

using namespace common;

namespace core {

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
    if (preCalc->GetAreaIDCount() == 0)
      throw ECEInvalidValue(
          "TSolverBoundaryConditions.FillBoundaryConditions: Results.Plates[CurrBCL.PlateIndex].PreCalc.AreaIDCount = 0");
    const IPtr<IResultsArea> area = Results->GetArea(preCalc->GetAreaID(0));
    const IPtr<IResultsMeshSide> side =
        FindSide(area->GetMesh(), line->GetPolygonIndex(), line->GetPoint1Index(), line->GetPoint2Index());
    if (!side) throw ECEInvalidValue("TSolverBoundaryConditions.FillBoundaryConditions: Side");
    const IPtr<IResultsAreaBoundaryConditionsEditable> constraints =
        Supports<IResultsAreaEditable>(area)->GetBoundaryConditionsE();
    for (int32_t k = 0; k < side->GetNodeCount(); ++k)
      for (const TBoundaryConditionType kind : {bctUZ, bctFiX, bctFiY}) {
        const double value = line->GetValue(kind);
        if (!std::isnan(value)) constraints->SetBC(side->GetNodeIndex(k), kind, value);
      }
  }
  return true;
}

}  // namespace core
