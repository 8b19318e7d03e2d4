// The root of what the core derives from the model rather than stores: borehole data, plate data, pile data and
// the values at depth under the mesh nodes of a calculation.
#pragma once

#include "RuvoltCore.Lib.h"

namespace core {

class TCalculatedData : public common::TInterfacedObject, public virtual ICalculatedData {
 public:
  // Makes borehole data, plate data, pile data and field data in this order. The borehole data subscribes to
  // ANotifier; AResults must support IResultsEditable (its prepared jet fields).
  TCalculatedData(const IPtr<common::INotifier>& ANotifier, const IPtr<IModel>& AModel, const IPtr<IResults>& AResults,
                  const IPtr<ISettings>& ASettings);
  RV_INTERFACES(TInterfacedObject, ICalculatedData)

  IPtr<IBoreholeData> GetBoreholeData() override { return FBoreholeData; }
  IPtr<IPlateData> GetPlateData() override { return FPlateData; }
  IPtr<IPileData> GetPileData() override { return FPileData; }
  IPtr<IFieldData> GetFieldData() override { return FFieldData; }

 private:
  IPtr<common::INotifier> FNotifier;
  IPtr<IModel> FModel;
  IPtr<IResults> FResults;
  IPtr<ISettings> FSettings;
  IPtr<IBoreholeData> FBoreholeData;
  IPtr<IPlateData> FPlateData;
  IPtr<IPileData> FPileData;
  IPtr<IFieldData> FFieldData;
};

}  // namespace core
