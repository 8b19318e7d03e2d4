// Boundary conditions onto the mesh: every boundary-condition line of the model prescribes its values at the
// mesh nodes of the side it names, as node constraints of the plate's calculation area.
#pragma once

#include <cstdint>
#include <vector>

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
  // each line attached to a plate constrains the mesh nodes of the plate's side that it names, in the plate's
  // first area (FindSideNodes). A line on a plate that holds no mesh of its own (one covered by the plates
  // before it) or on a side that is not found raises common::Exception with a text for the user naming the
  // line and the plate, and the lines applied before stay.
  bool FillBoundaryConditions(const IPtr<IModel>& Model, const IPtr<IResultsEditable>& Results) override;

  // The first side of Mesh on polygon PolygonIndex between the two vertices, in either order; nil for none.
  static IPtr<IResultsMeshSide> FindSide(const IPtr<IResultsMesh>& Mesh, int32_t PolygonIndex, int32_t Point1Index,
                                         int32_t Point2Index);
  // The nodes of the side a line names. The line's indices name a side of the model plate; the mesh sides
  // carry the indices of the area's polygons, which are the plate's own only while nothing divides it. So the
  // mesh side with the line's indices is taken when its ends are the plate side's ends (within the overlay
  // tolerance CrossPolygonsEps), else the nodes of every mesh side lying on the plate side, in side order,
  // each once. Empty when the indices name no side of the plate (vertices not neighbours included) or no
  // mesh side lies on it.
  std::vector<int32_t> FindSideNodes(const IPtr<IModel>& Model, const IPtr<IBoundaryConditionLine>& Line,
                                     const IPtr<IResultsMesh>& Mesh);

 private:
  IPtr<ISettings> FSettings;
};

}  // namespace core
