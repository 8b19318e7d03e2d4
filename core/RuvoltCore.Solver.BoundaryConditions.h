// Boundary conditions onto the mesh: every boundary-condition line of the model prescribes its values at the
// mesh nodes of the side it names, as node constraints of the plate's calculation area.
#pragma once

#include "RuvoltCore.Lib.h"
#include "RuvoltCore.Solver.InnerTypes.h"

namespace core {

class TSolverBoundaryConditions : public common::TInterfacedObject, public virtual ISolverBoundaryConditions {
 public:
  // The settings give the plate switch IsBCEnabled.
  explicit TSolverBoundaryConditions(const IPtr<ISettings>& ASettings) : FSettings(ASettings) {}
  RV_INTERFACES(common::TInterfacedObject, ISolverBoundaryConditions)

  // False, with nothing done, while the results lack the geometry or the mesh. With the plate switch
  // IsBCEnabled off nothing is applied and the stage succeeds (the meshes then record no sides). Otherwise
  // each line attached to a plate constrains the nodes of the first side of the plate's first area whose
  // polygon and end vertices it names (in either order); a plate without an area or a side not found raises
  // ECEInvalidValue, and the lines applied before stay.
  bool FillBoundaryConditions(const IPtr<IModel>& Model, const IPtr<IResultsEditable>& Results) override;

  // The first side of Mesh on polygon PolygonIndex between the two vertices, in either order; nil for none.
  static IPtr<IResultsMeshSide> FindSide(const IPtr<IResultsMesh>& Mesh, int32_t PolygonIndex, int32_t Point1Index,
                                         int32_t Point2Index);

 private:
  IPtr<ISettings> FSettings;
};

}  // namespace core
