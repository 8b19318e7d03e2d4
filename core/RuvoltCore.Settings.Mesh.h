// Meshing settings of a project.
#pragma once

#include "RuvoltCore.Lib.h"
#include "RuvoltCore.ModelObject.h"

namespace core {

// Holds the meshing values and passes every change except visibility through the inherited
// SetValue with that field's ID. There is no SetDefault here, so the member initialisers are the
// one place in the class that sets the starting values.
class TSettingsMesh : public TCoreModelObject, public virtual ISettingsMesh {
 public:
  // Field IDs of the change events.
  enum : int32_t {
    // Each number must stay unique within the class, or the events of two settings could not be
    // told apart.
    fidMeshMethod = 1,
    fidSideSize = 2,
    fidApproxCount = 3,
    fidIsLinearLoadsChangeMesh = 4,
    fidIsNewNodesForPiles = 5,
    fidIsIgnoreSmallPolygons = 6,
    fidSmallPolygonAreaEps = 7
  };

  explicit TSettingsMesh(const IPtr<common::INotifier>& ANotifier) : TCoreModelObject(ANotifier) {}
  RV_INTERFACES(TCoreModelObject, ISettingsMesh)

  TMeshMethod GetMeshMethod() override { return FMeshMethod; }
  void SetMeshMethod(TMeshMethod Value) override { SetValue(FMeshMethod, Value, fidMeshMethod); }
  double GetSideSize() override { return FSideSize; }
  // No range is checked here: the bound, above 0, stands in SettingRanges, so a value has to be
  // tested before it is set.
  void SetSideSize(double Value) override { SetValue(FSideSize, Value, fidSideSize); }
  int32_t GetApproxCount() override { return FApproxCount; }
  void SetApproxCount(int32_t Value) override { SetValue(FApproxCount, Value, fidApproxCount); }
  bool GetIsLinearLoadsChangeMesh() override { return FIsLinearLoadsChangeMesh; }
  void SetIsLinearLoadsChangeMesh(bool Value) override {
    SetValue(FIsLinearLoadsChangeMesh, Value, fidIsLinearLoadsChangeMesh);
  }
  // Display switch: no event.
  bool GetIsVisible() override { return FIsVisible; }
  void SetIsVisible(bool Value) override { FIsVisible = Value; }
  bool GetIsNewNodesForPiles() override { return FIsNewNodesForPiles; }
  void SetIsNewNodesForPiles(bool Value) override { SetValue(FIsNewNodesForPiles, Value, fidIsNewNodesForPiles); }
  bool GetIsIgnoreSmallPolygons() override { return FIsIgnoreSmallPolygons; }
  void SetIsIgnoreSmallPolygons(bool Value) override {
    SetValue(FIsIgnoreSmallPolygons, Value, fidIsIgnoreSmallPolygons);
  }
  double GetSmallPolygonAreaEps() override { return FSmallPolygonAreaEps; }
  void SetSmallPolygonAreaEps(double Value) override {
    SetValue(FSmallPolygonAreaEps, Value, fidSmallPolygonAreaEps);
  }

 private:
  TMeshMethod FMeshMethod = mmApproxCountByPlateMaximum;
  // In metres, the side of a mesh triangle.
  double FSideSize = 0.5;
  // A desired number of elements, with 1 as the lowest value SettingRanges admits.
  int32_t FApproxCount = 100;
  bool FIsLinearLoadsChangeMesh = false;
  bool FIsVisible = false;
  bool FIsNewNodesForPiles = true;
  bool FIsIgnoreSmallPolygons = true;
  // A share of area between 0 and 1, not square metres: 0.0001 means 0.01 %.
  double FSmallPolygonAreaEps = 0.0001;
};

}  // namespace core
