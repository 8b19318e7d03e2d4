// Holders through which many parts share one changing reference without owning each other: the current
// project with its model, the application object and the soil types library.
#pragma once

#include <string>

#include "Grunta.Lib.h"
#include "RuvoltCore.Lib.h"
#include "Unit_PlateAppInterfaces.h"

namespace app {

class TProjectContainer {
 public:
  const common::IPtr<core::IRuvoltProject>& GetProject() const { return FProject; }
  const common::IPtr<core::IModel>& GetModel() const { return FModel; }
  // Stores the project and caches its model; nil clears both.
  void SetProject(const common::IPtr<core::IRuvoltProject>& Project) {
    FModel = Project ? Project->GetModel() : common::IPtr<core::IModel>();
    FProject = Project;
  }

 private:
  common::IPtr<core::IRuvoltProject> FProject;
  common::IPtr<core::IModel> FModel;
};

class TPlateAppContainer {
 public:
  const common::IPtr<IPlateApplication>& GetApplication() const { return FPlateApplication; }
  void SetApplication(const common::IPtr<IPlateApplication>& Value) { FPlateApplication = Value; }

 private:
  common::IPtr<IPlateApplication> FPlateApplication;
};

class TGruntaContainer {
 public:
  const common::IPtr<grunta::IGruntaLib>& GetGruntaLib() const { return FGruntaLib; }
  void SetGruntaLib(const common::IPtr<grunta::IGruntaLib>& Value) { FGruntaLib = Value; }
  // The soil type of a name by the library's simple classification; stUnknown without a library.
  common::TSoilType SoilType(const std::string& SoilName) const {
    return FGruntaLib ? FGruntaLib->SoilTypeOf(SoilName, true) : common::stUnknown;
  }

 private:
  common::IPtr<grunta::IGruntaLib> FGruntaLib;
};

}  // namespace app
