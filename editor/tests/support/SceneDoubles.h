// Small scenes and a small project for tests.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "RuvoltCore.Lib.h"
#include "Unit_BaseScene.h"

namespace editor {

// A scene that writes "Name.layer" into a shared log for every layer it paints, can raise in one layer, and
// counts the parent links it is given.
class TMarkScene : public TBaseScene {
 public:
  TMarkScene(std::string Name, std::vector<std::string>* Log) : FName(std::move(Name)), FLog(Log) {}

  // The layer in which PaintLayer raises; sltUnknown with RaiseInLayer False raises nowhere.
  bool RaiseInLayer = false;
  TSceneLayerType RaiseLayer = sltUnknown;
  int32_t SetParentCalls = 0;
  // Whether Graph was set each time PaintLayer ran.
  bool GraphSetWhilePainting = true;

  void SetParentScene(const IPtr<IPlateScene>& AScene) override {
    ++SetParentCalls;
    TBaseScene::SetParentScene(AScene);
  }
  bool HasGraph() const { return bool(Graph); }

 protected:
  void PaintLayer(TSceneLayerType SceneLayerType) override;

 private:
  std::string FName;
  std::vector<std::string>* FLog;
};

// A model with no content.
class TFakeModel : public common::TInterfacedObject, public virtual core::IModel {
 public:
  RV_INTERFACES(common::TInterfacedObject, core::IModel)
  IPtr<core::IGeology> GetGeology() override { return {}; }
  IPtr<core::IJetFieldList> GetJetFields() override { return {}; }
  IPtr<core::IPlateList> GetPlates() override { return {}; }
  IPtr<core::ILoadCollection> GetLoads() override { return {}; }
  IPtr<core::IBoundaryConditions> GetBoundaryConditions() override { return {}; }
};

// A project that holds only its model; everything else is empty or does nothing.
class TFakeProject : public common::TInterfacedObject, public virtual core::IRuvoltProject {
 public:
  RV_INTERFACES(common::TInterfacedObject, common::IKorvaneProject, core::IRuvoltProject)
  explicit TFakeProject(IPtr<core::IModel> Model) : FModel(std::move(Model)) {}

  bool GetModified() override { return false; }
  void SetModified(bool) override {}
  std::string GetFullName() override { return {}; }
  std::string GetShortName() override { return {}; }
  std::string GetFullPath() override { return {}; }
  std::string GetTempDir() override { return {}; }
  void SetTempDir(const std::string&) override {}
  void SetFullName(const std::string&) override {}
  bool HasName() override { return false; }
  bool SaveToFile(const std::string&) override { return false; }
  bool OpenFromFile(const std::string&) override { return false; }
  void SetDelegate(const IPtr<common::IApplicationDelegate>&) override {}
  IPtr<core::IModel> GetModel() override { return FModel; }
  IPtr<core::ICalculatedData> GetCalculatedData() override { return {}; }
  IPtr<core::IResults> GetResults() override { return {}; }
  IPtr<core::ISettings> GetSettings() override { return {}; }
  IPtr<core::IAuxData> GetAuxData() override { return {}; }
  IPtr<common::IExecutorController> GetSolverExecutor() override { return {}; }
  IPtr<core::IDebugFeatures> GetDebugFeatures() override { return {}; }
  void RegNotifyFunc(const IPtr<common::ISubscriber>&) override {}
  void UnRegNotifyFunc(const IPtr<common::ISubscriber>&) override {}
  void LockNotification() override {}
  void UnlockNotification() override {}
  void CreateMesh() override {}
  void Solve() override {}
  void Repaire() override {}

 private:
  IPtr<core::IModel> FModel;
};

}  // namespace editor
