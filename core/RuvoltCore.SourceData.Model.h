// The model root: geology, jet fields, plates, loads and boundary conditions of a project.
#pragma once

#include <cstdint>

#include "RuvoltCore.Lib.h"
#include "RuvoltCore.SourceData.InnerTypes.h"

namespace core {

// Owns the parts of the source data and keeps them consistent with the plates: a plate deleted from the
// model's plate list takes its plate loads along, and boundary-condition lines keep naming the same plates.
class TModel : public common::TInterfacedObject, public virtual common::ISubscriber, public virtual IInnerModel {
 public:
  // Builds the jet fields, the geology, the plates, the loads and the boundary conditions on ANotifier, then
  // subscribes to it (and leaves it when destroyed).
  TModel(const IPtr<common::INotifier>& ANotifier, const IPtr<ISettings>& ASettings);
  ~TModel() override;
  RV_INTERFACES(TInterfacedObject, common::ISubscriber, IModel, IInnerModel)

  IPtr<IGeology> GetGeology() override { return FGeology; }
  IPtr<IJetFieldList> GetJetFields() override { return FJetFieldList; }
  IPtr<IPlateList> GetPlates() override { return FPlateList; }
  IPtr<ILoadCollection> GetLoads() override { return FLoadCollection; }
  IPtr<IBoundaryConditions> GetBoundaryConditions() override { return FBoundaryConditions; }
  IPtr<common::INotifier> GetNotifier() override { return FNotifier; }
  void Repaire() override;

  // Answers the deletion of a plate from the model's plate list; every other event is ignored.
  void Notify(const IPtr<common::IInterface>& Sender, common::TNotifyType NotifyType, int32_t ElemID,
              int32_t ElemIndex, int32_t FieldID, void* Param) override;

 private:
  void PlateDeleted(const IPtr<IPlate>& Plate, int32_t Index);

  IPtr<common::INotifier> FNotifier;
  IPtr<ISettings> FSettings;
  IPtr<IGeology> FGeology;
  IPtr<IJetFieldList> FJetFieldList;
  IPtr<IPlateList> FPlateList;
  IPtr<ILoadCollection> FLoadCollection;
  IPtr<IBoundaryConditions> FBoundaryConditions;
  IPtr<common::INotifier> FSubscription;  // the notifier this model joined, which it leaves when it dies
};

}  // namespace core
