// Values at depth under a mesh node of a calculation area: the vertical stress from the loads that the
// settlement calculation recorded, and the soil's deformation modulus without and with jet grouting.
#pragma once

#include <cstdint>

#include "RuvoltCore.Lib.h"

namespace core {

// Reads the model and the results at every call and keeps nothing. Every value is 0 while the results are not
// valid and for a level that is not given. An area or node index outside the results raises
// EArgumentOutOfRangeException.
class TFieldData : public common::TInterfacedObject, public virtual IFieldData {
 public:
  TFieldData(const IPtr<IModel>& AModel, const IPtr<IResults>& AResults);
  RV_INTERFACES(TInterfacedObject, IFieldData)

  // The stress of the node's settlement table interpolated linearly within the sub-layer holding the depth;
  // 0 outside the table, for a node that is not a layerwise-summation node and where the node has no
  // borehole.
  double GetSzpAt(int32_t AreaIndex, int32_t PointIndex, double Z) override;
  // The modulus of the soil layer at the depth in the node's borehole without jet grouting; 0 where no
  // layer is.
  double GetDefMod0At(int32_t AreaIndex, int32_t PointIndex, double Z) override;
  // The same in the node's calculation borehole, which carries the jet-grouted layers.
  double GetDefModEffAt(int32_t AreaIndex, int32_t PointIndex, double Z) override;

 private:
  // The modulus at level Z in Borehole (nil: 0).
  static double DefModAt(const IPtr<IBorehole>& Borehole, double Z);

  IPtr<IModel> FModel;
  IPtr<IResults> FResults;
};

}  // namespace core
