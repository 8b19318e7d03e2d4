// All loads of a project: one notifying list per kind of load, made with the project's notifier.
#pragma once

#include "RuvoltCore.Lib.h"

namespace core {

class TLoadCollection : public common::TInterfacedObject, public virtual ILoadCollection {
 public:
  explicit TLoadCollection(const IPtr<common::INotifier>& ANotifier);
  ~TLoadCollection() override;
  RV_INTERFACES(common::TInterfacedObject, ILoadCollection)

  IPtr<IPointLoadList> GetPointLoads() override { return FPointLoads; }
  IPtr<ILinearLoadList> GetLinearLoads() override { return FLinearLoads; }
  IPtr<IAreaLoadList> GetAreaLoads() override { return FAreaLoads; }
  IPtr<IPlateLoadList> GetPlateLoads() override { return FPlateLoads; }

 private:
  IPtr<common::INotifier> FNotifier;
  IPtr<IPointLoadList> FPointLoads;
  IPtr<ILinearLoadList> FLinearLoads;
  IPtr<IAreaLoadList> FAreaLoads;
  IPtr<IPlateLoadList> FPlateLoads;
};

}  // namespace core
