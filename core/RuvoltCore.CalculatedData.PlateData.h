// The plate type in force for a plate, and the plate pieces that a straight section line cuts.
#pragma once

#include <cstdint>

#include "Common.Collections.Core.h"
#include "RuvoltCore.Lib.h"

namespace core {

class TSectionPlate : public common::TInterfacedObject, public virtual ISectionPlate {
 public:
  TSectionPlate(double AT1, double AT2, double AZ, double AT) : FT1(AT1), FT2(AT2), FZ(AZ), FT(AT) {}
  // All four values NaN.
  static IPtr<ISectionPlate> CreateEmpty();
  RV_INTERFACES(TInterfacedObject, ISectionPlate)

  double GetT1() override { return FT1; }
  void SetT1(double Value) override { FT1 = Value; }
  double GetT2() override { return FT2; }
  void SetT2(double Value) override { FT2 = Value; }
  double GetZ() override { return FZ; }
  void SetZ(double Value) override { FZ = Value; }
  double GetT() override { return FT; }
  void SetT(double Value) override { FT = Value; }

 private:
  double FT1, FT2, FZ, FT;
};

class TSectionPlateList : public common::TInterfacedList<ISectionPlate>, public virtual ISectionPlateList {
 public:
  RV_INTERFACES(TInterfacedList, ISectionPlateList)

  IPtr<ISectionPlate> CreateNewEmpty() override { return TSectionPlate::CreateEmpty(); }
  IPtr<ISectionPlate> CreateNew(double T1, double T2, double Z, double T) override;
  IPtr<ISectionPlate> AddNew(double T1, double T2, double Z, double T) override;
  IPtr<ISectionPlateList> Clone() override;
};

class TPlateData : public common::TInterfacedObject, public virtual IPlateData {
 public:
  TPlateData(const IPtr<IPlateList>& APlateList, const IPtr<ISettingsPlate>& ASettingsPlate)
      : FPlateList(APlateList), FSettingsPlate(ASettingsPlate) {}
  RV_INTERFACES(TInterfacedObject, IPlateData)

  // Pieces of each plate polygon in ascending order along the line; polygons and plates in list order. A
  // line of zero length gives 0-1 for every plate that holds its point.
  IPtr<ISectionPlateList> CreateSection(double X1, double Y1, double X2, double Y2) override;
  IPtr<ISectionPlateList> CreateSection(const IPtr<common::IKVPoint>& Point1,
                                        const IPtr<common::IKVPoint>& Point2) override;
  TPlateType GetPlateType(int32_t PlateIndex) override;

 private:
  IPtr<IPlateList> FPlateList;
  IPtr<ISettingsPlate> FSettingsPlate;
};

}  // namespace core
