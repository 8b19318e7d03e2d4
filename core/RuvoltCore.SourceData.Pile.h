// Piles of the calculation: a pile with its head, its layers (stretches of the column in the soil layers of
// its borehole) and the borehole at it.
#pragma once

#include <cstdint>

#include "Common.Notifier.Classes.h"
#include "RuvoltCore.Lib.h"
#include "RuvoltCore.ModelObject.h"

namespace core {

class TPileLayer : public TCoreModelObject, public virtual IPileLayer {
 public:
  enum : int32_t { fidDiameter = 101, fidDefMod = 102, fidLength = 103 };

  TPileLayer(const IPtr<common::INotifier>& ANotifier, int32_t AID, double ADiameter, double ADefMod, double ALength)
      : TCoreModelObject(ANotifier, AID), FDiameter(ADiameter), FDefMod(ADefMod), FLength(ALength) {}
  // The three values NaN.
  TPileLayer(const IPtr<common::INotifier>& ANotifier, int32_t AID);
  RV_INTERFACES(TCoreModelObject, IPileLayer)

  double GetDiameter() override { return FDiameter; }
  void SetDiameter(double Value) override { SetValue(FDiameter, Value, fidDiameter); }
  double GetDefMod() override { return FDefMod; }
  void SetDefMod(double Value) override { SetValue(FDefMod, Value, fidDefMod); }
  double GetLength() override { return FLength; }
  void SetLength(double Value) override { SetValue(FLength, Value, fidLength); }

 private:
  double FDiameter;
  double FDefMod;
  double FLength;
};

class TPileLayerList : public common::TNotifiableList<IPileLayer>, public virtual IPileLayerList {
 public:
  using TNotifiableList::TNotifiableList;
  RV_INTERFACES(TNotifiableList, IPileLayerList)

  IPtr<IPileLayer> CreateNewEmpty() override;
  IPtr<IPileLayer> CreateNew(double Diameter, double DefMod, double Length) override;
  IPtr<IPileLayer> AddNewEmpty() override;
  IPtr<IPileLayer> AddNew(double Diameter, double DefMod, double Length) override;
  IPtr<IPileLayerList> Clone() override;
};

class TPile : public TCoreModelObject, public virtual IPile {
 public:
  // Head at (AX, AY, AZ); position and layer list with the pile's notifier; no borehole.
  TPile(const IPtr<common::INotifier>& ANotifier, int32_t AID, double AX, double AY, double AZ);
  // X, Y and Z NaN.
  TPile(const IPtr<common::INotifier>& ANotifier, int32_t AID);
  RV_INTERFACES(TCoreModelObject, IPile)

  IPtr<common::IKVPoint3d> GetPosition() override { return FPosition; }
  IPtr<IPileLayerList> GetLayerList() override { return FLayerList; }
  IPtr<IPileLayer> GetLayer(int32_t Index) override { return FLayerList->GetItem(Index); }
  int32_t GetLayerCount() override { return FLayerList->GetCount(); }
  IPtr<IBorehole> GetBorehole() override { return FBorehole; }
  // Without events.
  void SetBorehole(const IPtr<IBorehole>& Value) override { FBorehole = Value; }
  double GetLength() override;
  double GetMinDiameter() override;
  double GetMaxDiameter() override;

 private:
  // The extreme of the layer diameters that are numbers (IsMax: the largest); NaN when there is none.
  double ExtremeDiameter(bool IsMax);

  IPtr<common::IKVPoint3d> FPosition;
  IPtr<IPileLayerList> FLayerList;
  IPtr<IBorehole> FBorehole;
};

}  // namespace core
