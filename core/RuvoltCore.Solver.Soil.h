// The soil settlement method at one mesh node of one calculation area: where it stands (area, node, the node's
// virtual borehole, its surface coefficient), what it reads (model, results, calculated data, settings, the
// vertical stress) and how a node's result is written back.
#pragma once

#include <cstdint>

#include "Common.Stop.h"
#include "RuvoltCore.Lib.Editable.h"
#include "RuvoltCore.Lib.Extended.h"
#include "RuvoltCore.SourceData.InnerTypes.h"

namespace core {

struct ISolverSoil : virtual common::IInterface {
  static constexpr TGUID IID = guid("{E57BA7FE-25CF-5D85-BDCC-0091CC02B173}");
  virtual IPtr<IModel> GetModel() = 0;
  virtual IPtr<IResults> GetResults() = 0;
  virtual IPtr<ICalculatedData> GetCalculatedData() = 0;
  virtual IPtr<ISolverStress> GetSolverStress() = 0;
  virtual IPtr<ISettings> GetSettings() = 0;
  virtual IPtr<ISettingsSoilMethodBasic> GetSettingsMethod() = 0;
  virtual int32_t GetAreaIndex() = 0;
  virtual void SetAreaIndex(int32_t Value) = 0;
  // The plate of the current area, nil for an area outside every plate.
  virtual IPtr<IInnerPlate> GetPlate() = 0;
  virtual int32_t GetPointIndex() = 0;
  // Also takes the node's virtual borehole (set the area first).
  virtual void SetPointIndex(int32_t Value) = 0;
  virtual common::TLPoint GetPoint() = 0;
  virtual double GetSurfaceCoef() = 0;
  virtual void SetSurfaceCoef(double Value) = 0;
  virtual IPtr<IBorehole> GetBorehole() = 0;
  virtual double GetS() = 0;
  virtual void Solve() = 0;
  // Stores an empty node (not valid, settlement NaN) at the current node.
  virtual void SetEmpty() = 0;
  // Forgets area, node and surface coefficient.
  virtual void Clear() = 0;
};

struct ISolverSoilLayerwiseSummation : virtual common::IInterface {
  static constexpr TGUID IID = guid("{4CA8A375-4F98-5D50-A344-0FF4F2DABA08}");
  // A compressible thickness imposed from outside (m below the base); NaN: none.
  virtual double GetUsedHc() = 0;
  virtual void SetUsedHc(double Value) = 0;
};

// Base of the soil methods. Depths are below the top of the node's virtual borehole (m, downwards); the stress
// service takes levels, so a depth h is asked as the level Borehole.Position.Z - h.
class TSolverSoil : public common::TInterfacedObject, public virtual ISolverSoil {
 public:
  TSolverSoil(const IPtr<IModel>& AModel, const IPtr<IResults>& AResults, const IPtr<ICalculatedData>& ACalculatedData,
              const IPtr<ISettings>& ASettings, const IPtr<ISettingsSoilMethodBasic>& ASettingsMethod,
              const IPtr<ISolverStress>& ASolverStress);
  RV_INTERFACES(TInterfacedObject, ISolverSoil)

  IPtr<IModel> GetModel() override { return FModel; }
  IPtr<IResults> GetResults() override { return FResults; }
  IPtr<ICalculatedData> GetCalculatedData() override { return FCalculatedData; }
  IPtr<ISolverStress> GetSolverStress() override { return FSolverStress; }
  IPtr<ISettings> GetSettings() override { return FSettings; }
  IPtr<ISettingsSoilMethodBasic> GetSettingsMethod() override { return FSettingsMethod; }
  int32_t GetAreaIndex() override { return FAreaIndex; }
  // A new area forgets the node, so that node j of the next area takes that area's borehole.
  void SetAreaIndex(int32_t Value) override;
  IPtr<IInnerPlate> GetPlate() override;
  int32_t GetPointIndex() override { return FPointIndex; }
  void SetPointIndex(int32_t Value) override;
  common::TLPoint GetPoint() override;
  double GetSurfaceCoef() override { return FSurfaceCoef; }
  void SetSurfaceCoef(double Value) override { FSurfaceCoef = Value; }
  IPtr<IBorehole> GetBorehole() override { return FBorehole; }
  double GetS() override = 0;
  void Solve() override;
  void SetEmpty() override;
  void Clear() override;

  // The stress service the node's calculation asks (a snapshot of it while a plate is solved).
  void SetSolverStress(const IPtr<ISolverStress>& Value) { FSolverStress = Value; }
  // The calculation's stop: the method's long walks ask it; a node left by a stop is stored empty.
  void SetStop(const common::TStopQuery* Value) { FStop = Value; }
  // Whether the last Solve ended on a stop.
  bool GetIsStopped() const { return FIsStopped; }
  // While set, a node's result goes to *Slot instead of the area's soil-node list: the node loop of several
  // threads puts them into the list after the join, in node order.
  void SetNodeSlot(IPtr<IResultsSoilNode>* Slot) { FNodeSlot = Slot; }
  // The settlement stored for the current node.
  double GetResultNodeSettlement() { return GetResultNode()->GetSettlement(); }

  virtual IPtr<IResultsSoilNode> CreateEmptySoilNode();
  virtual IPtr<ISettingsSoilMethodBasic> CreateEmptySettings();
  virtual void FillSettings(const IPtr<ISettingsSoilMethodBasic>& Settings);

 protected:
  // Thrown by a walk told to stop; Solve catches it.
  struct TStopped {};
  void CheckStop() const {
    if (FStop && FStop->IsStopNow()) throw TStopped{};
  }

  IPtr<IResultsSoilNode> GetResultNode();
  void SetResultNode(const IPtr<IResultsSoilNode>& Node);
  TStressRec GetSigmaZRecAt(double H);
  double GetWeightAt(double H);
  TStressRec GetInitialLoadRecAt(double H);
  double LevelOf(double H);

  IPtr<IModel> FModel;
  IPtr<IResults> FResults;
  IPtr<ICalculatedData> FCalculatedData;
  IPtr<ISolverStress> FSolverStress;
  IPtr<ISettings> FSettings;
  IPtr<ISettingsSoilMethodBasic> FSettingsMethod;
  int32_t FAreaIndex = -1;
  int32_t FPointIndex = -1;
  double FSurfaceCoef = 1.0;
  IPtr<IBorehole> FBorehole;
  const common::TStopQuery* FStop = nullptr;
  bool FIsStopped = false;
  IPtr<IResultsSoilNode>* FNodeSlot = nullptr;
};

}  // namespace core
