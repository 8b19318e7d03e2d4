// Stands in for the project's geology until it is built: the least a soil asks of its owner (the soil
// settings), and the soil table parented by it as the geology will do.
#pragma once

#include "RuvoltCore.Settings.Soil.h"
#include "RuvoltCore.SourceData.Geology.h"
#include "RuvoltCore.SourceData.InnerTypes.h"

namespace core::test {

class TGeologyStandIn : public common::TInterfacedObject, public virtual IInnerGeology {
 public:
  explicit TGeologyStandIn(const IPtr<common::INotifier>& ANotifier)
      : FSettingsSoil(common::Make<TSettingsSoil>(ANotifier)), FSoils(common::Make<TSoilList>(ANotifier)) {
    FSoils->SetParent(IPtr<common::IInterface>(static_cast<common::IInterface*>(this)));
  }
  RV_INTERFACES(TInterfacedObject, IInnerGeology)
  IPtr<ISettingsSoil> GetSettingsSoil() override { return FSettingsSoil; }
  IPtr<ISoilList> GetSoils() { return FSoils; }

 private:
  IPtr<ISettingsSoil> FSettingsSoil;
  IPtr<ISoilList> FSoils;
};

}  // namespace core::test
