// A stand-in for the core's project until it is built: the real settings, geology, jet fields, loads, boundary
// conditions and auxiliary data on one notifier, a plate that keeps its values and polygons, and a model root
// holding them. What the saver/loader does not use raises.
#pragma once

#include "Common.Geometry.Classes.Polygon.h"
#include "Common.Notifier.Classes.h"
#include "RuvoltCore.AuxData.h"
#include "RuvoltCore.Lib.h"
#include "RuvoltCore.Settings.h"
#include "RuvoltCore.SourceData.BoundaryConditions.h"
#include "RuvoltCore.SourceData.Geology.h"
#include "RuvoltCore.SourceData.Jet.h"
#include "RuvoltCore.SourceData.LoadCollection.h"
#include "Unit_CommonExceptions.h"

namespace outside::test {

using common::IPtr;
using common::Make;

[[noreturn]] inline void notInDouble() { throw common::ENotImplemented("not provided by the test double"); }

class TPlateDouble : public common::TGeometricObject, public virtual core::IPlate {
 public:
  explicit TPlateDouble(const IPtr<common::INotifier>& ANotifier)
      : TGeometricObject(ANotifier), FPolygons(Make<common::TKVPolygonList>(ANotifier)) {}
  RV_INTERFACES(TGeometricObject, core::IPlate)

  IPtr<common::IKVPolygonList> GetPolygons() override { return FPolygons; }
  IPtr<common::IKVPointList> GetAllPoints() override { notInDouble(); }
  IPtr<common::IKVPointList> GetUniquePoints() override { notInDouble(); }
  IPtr<common::IKVPolygonList> GetContours() override { notInDouble(); }
  IPtr<common::IKVPointList> GetAllContourPoints() override { notInDouble(); }
  double GetZ() override { return FZ; }
  void SetZ(double Value) override { FZ = Value; }
  core::TPlateType GetPlateType() override { return FPlateType; }
  void SetPlateType(core::TPlateType Value) override { FPlateType = Value; }
  double GetDefMod() override { return FDefMod; }
  void SetDefMod(double Value) override { FDefMod = Value; }
  double GetNu() override { return FNu; }
  void SetNu(double Value) override { FNu = Value; }
  double GetThickness() override { return FThickness; }
  void SetThickness(double Value) override { FThickness = Value; }
  double GetArea() override { return FPolygons->GetArea(); }
  IPtr<common::IKVPoint> GetNearestPointOnBound(const IPtr<common::IKVPoint>&) override { notInDouble(); }
  IPtr<common::IKVPoint> GetNearestPointOnBound(double, double) override { notInDouble(); }
  IPtr<common::IKVPoint> AddNearestPointOnBound(const IPtr<common::IKVPoint>&) override { notInDouble(); }
  IPtr<common::IKVPoint> AddNearestPointOnBound(double, double) override { notInDouble(); }
  bool GetGeometricData(double&, double&, double&) override { notInDouble(); }
  bool IsContainPoint(double, double) override { notInDouble(); }
  bool IsContainPoint(const IPtr<common::IKVPoint>&) override { notInDouble(); }
  bool IsContainPolygon(const IPtr<common::IKVPolygon>&) override { notInDouble(); }
  bool IsIntersect(const IPtr<core::IPlate>&) override { notInDouble(); }
  void Translate(double, double) override { notInDouble(); }
  void Rotate(double, double, double) override { notInDouble(); }
  bool RemovePoint(const IPtr<common::IKVPoint>&) override { notInDouble(); }
  IPtr<core::IPlate> Clone() override { notInDouble(); }

 private:
  IPtr<common::IKVPolygonList> FPolygons;
  double FZ = 100;
  core::TPlateType FPlateType = core::ptRigid;
  double FDefMod = 3e10;
  double FNu = 0.2;
  double FThickness = 0.5;
};

class TPlateListDouble : public common::TNotifiableList<core::IPlate>, public virtual core::IPlateList {
 public:
  using TNotifiableList::TNotifiableList;
  RV_INTERFACES(TNotifiableList, core::IPlateList)

  IPtr<core::IPlateList> Clone() override { notInDouble(); }
  IPtr<core::IPlate> CreateNew(const IPtr<common::IKVPolygonList>&) override { notInDouble(); }
  IPtr<core::IPlate> CreateNew() override { return Make<TPlateDouble>(GetNotifier()); }
  IPtr<core::IPlate> CreateNewCircle(double, double, double, int32_t) override { notInDouble(); }
  IPtr<core::IPlate> AddNew(const IPtr<common::IKVPolygonList>&) override { notInDouble(); }
  IPtr<core::IPlate> AddNew() override {
    IPtr<core::IPlate> plate = CreateNew();
    Add(plate);
    return plate;
  }
  IPtr<core::IPlate> AddNewCircle(double, double, double, int32_t) override { notInDouble(); }
  bool AddPlatesByPolygons(const IPtr<common::IKVPolygonList>&, bool, bool) override { notInDouble(); }
};

class TModelDouble : public common::TInterfacedObject, public virtual core::IModel {
 public:
  TModelDouble(const IPtr<common::INotifier>& ANotifier, const IPtr<core::ISettings>& ASettings)
      : FJetFields(Make<core::TJetFieldList>(ANotifier, IPtr<core::IModel>(static_cast<core::IModel*>(this)))),
        FGeology(Make<core::TGeology>(ANotifier, FJetFields, ASettings->GetSoil(), ASettings)),
        FPlates(Make<TPlateListDouble>(ANotifier)),
        FLoads(Make<core::TLoadCollection>(ANotifier)),
        FBoundaryConditions(Make<core::TBoundaryConditions>(ANotifier)) {}
  RV_INTERFACES(TInterfacedObject, core::IModel)

  IPtr<core::IGeology> GetGeology() override { return FGeology; }
  IPtr<core::IJetFieldList> GetJetFields() override { return FJetFields; }
  IPtr<core::IPlateList> GetPlates() override { return FPlates; }
  IPtr<core::ILoadCollection> GetLoads() override { return FLoads; }
  IPtr<core::IBoundaryConditions> GetBoundaryConditions() override { return FBoundaryConditions; }

 private:
  IPtr<core::IJetFieldList> FJetFields;
  IPtr<core::IGeology> FGeology;
  IPtr<core::IPlateList> FPlates;
  IPtr<core::ILoadCollection> FLoads;
  IPtr<core::IBoundaryConditions> FBoundaryConditions;
};

class TProjectDouble : public common::TInterfacedObject, public virtual core::IRuvoltProject {
 public:
  TProjectDouble()
      : FNotifier(Make<common::TNotifier>()),
        FSettings(Make<core::TSettings>(FNotifier)),
        FModel(Make<TModelDouble>(FNotifier, FSettings)),
        FAuxData(Make<core::TAuxData>(FNotifier)) {}
  RV_INTERFACES(TInterfacedObject, core::IRuvoltProject, common::IKorvaneProject)

  IPtr<common::INotifier> GetNotifier() { return FNotifier; }

  bool GetModified() override { notInDouble(); }
  void SetModified(bool) override { notInDouble(); }
  std::string GetFullName() override { notInDouble(); }
  std::string GetShortName() override { notInDouble(); }
  std::string GetFullPath() override { notInDouble(); }
  std::string GetTempDir() override { notInDouble(); }
  void SetTempDir(const std::string&) override { notInDouble(); }
  void SetFullName(const std::string&) override { notInDouble(); }
  bool HasName() override { notInDouble(); }
  bool SaveToFile(const std::string&) override { notInDouble(); }
  bool OpenFromFile(const std::string&) override { notInDouble(); }
  void SetDelegate(const IPtr<common::IApplicationDelegate>&) override { notInDouble(); }

  IPtr<core::IModel> GetModel() override { return FModel; }
  IPtr<core::ICalculatedData> GetCalculatedData() override { notInDouble(); }
  IPtr<core::IResults> GetResults() override { notInDouble(); }
  IPtr<core::ISettings> GetSettings() override { return FSettings; }
  IPtr<core::IAuxData> GetAuxData() override { return FAuxData; }
  IPtr<common::IExecutorController> GetSolverExecutor() override { notInDouble(); }
  IPtr<core::IDebugFeatures> GetDebugFeatures() override { notInDouble(); }
  void RegNotifyFunc(const IPtr<common::ISubscriber>&) override { notInDouble(); }
  void UnRegNotifyFunc(const IPtr<common::ISubscriber>&) override { notInDouble(); }
  void LockNotification() override { notInDouble(); }
  void UnlockNotification() override { notInDouble(); }
  void CreateMesh() override { notInDouble(); }
  void Solve() override { notInDouble(); }
  void Repaire() override { notInDouble(); }

 private:
  IPtr<common::INotifier> FNotifier;
  IPtr<core::ISettings> FSettings;
  IPtr<core::IModel> FModel;
  IPtr<core::IAuxData> FAuxData;
};

}  // namespace outside::test
