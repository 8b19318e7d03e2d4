// The project's auxiliary data: the soil-section polylines and the underlay drawings.
#pragma once

#include "Common.Notifier.Classes.h"
#include "RuvoltCore.Lib.h"

namespace core {

class TAuxData : public common::TInterfacedObject, public virtual IAuxData {
 public:
  explicit TAuxData(const IPtr<common::INotifier>& ANotifier);
  ~TAuxData() override;
  RV_INTERFACES(TInterfacedObject, IAuxData)

  IPtr<ISectionData> GetSectionData() override { return FSectionData; }
  IPtr<IAuxGeometryCollection> GetGeometryCollection() override { return FAuxGeometryCollection; }

 private:
  IPtr<common::INotifier> FNotifier;
  IPtr<ISectionData> FSectionData;
  IPtr<IAuxGeometryCollection> FAuxGeometryCollection;
};

}  // namespace core
