// Stands in for the project's geology where a benchmark needs no more than a soil asks of its owner (the
// soil settings): the soil table parented by it as the geology does, and an empty borehole list.
#pragma once

#include "RuvoltCore.Settings.Soil.h"
#include "RuvoltCore.SourceData.Geology.h"
#include "RuvoltCore.SourceData.InnerTypes.h"

namespace core::test {

class TGeologyStandIn : public common::TInterfacedObject, public virtual IInnerGeology {
 public:
  explicit TGeologyStandIn(const IPtr<common::INotifier>& ANotifier)
      : FSettingsSoil(common::Make<TSettingsSoil>(ANotifier)),
        FSoils(common::Make<TSoilList>(ANotifier)),
        FBoreholes(common::Make<TBoreholeList>(ANotifier)) {
    FSoils->SetParent(IPtr<common::IInterface>(static_cast<common::IInterface*>(this)));
  }
  RV_INTERFACES(TInterfacedObject, IInnerGeology, IGeology)
  IPtr<ISettingsSoil> GetSettingsSoil() override { return FSettingsSoil; }
  IPtr<ISoilList> GetSoils() override { return FSoils; }
  IPtr<IBoreholeList> GetBoreholes() override { return FBoreholes; }
  void DetachSoil(const IPtr<ISoil>&) override {}

 private:
  IPtr<ISettingsSoil> FSettingsSoil;
  IPtr<ISoilList> FSoils;
  IPtr<IBoreholeList> FBoreholes;
};

}  // namespace core::test
