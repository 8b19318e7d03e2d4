// Projects calculated by the core for the result views' tests: a flexible square plate on one soil, and the
// sample project of examples/. Built through the core's interfaces and calculated by its solver driver, as the
// program does.
#pragma once

#include <string>

#include "Common.Geometry.Classes.h"
#include "RuvoltCore.Lib.Extended.h"
#include "RuvoltCore.Project.h"

namespace resultviews::test {

using common::IPtr;

// A flexible square plate Side × Side m from (X0, Y0) at level 0, 0.5 m thick, loaded by Pressure Pa.
inline IPtr<core::IPlate> AddFlexiblePlate(const IPtr<core::IModel>& Model, const std::string& Name, double Side,
                                           double Pressure, double X0, double Y0) {
  const auto plate = Model->GetPlates()->AddNew();
  plate->SetName(Name);
  plate->SetZ(0);
  plate->SetPlateType(core::ptFlexible);
  plate->SetDefMod(3.0e10);
  plate->SetNu(0.2);
  plate->SetThickness(0.5);
  const auto outline = plate->GetPolygons()->AddNew()->GetPoints();
  outline->AddNew(X0, Y0);
  outline->AddNew(X0 + Side, Y0);
  outline->AddNew(X0 + Side, Y0 + Side);
  outline->AddNew(X0, Y0 + Side);
  Model->GetLoads()->GetPlateLoads()->AddNew(plate, Pressure);
  return plate;
}

// The flexible plate: Side × Side m from (X0, Y0), its base at the ground surface (level 0), loaded by
// Pressure Pa (the core takes a positive plate load as pressing down), on one soil 40 m thick without ground water, meshed with the given side size.
inline IPtr<core::IRuvoltProjectExt> MakeFlexiblePlateProject(double Side, double Pressure, double MeshSide,
                                                              double X0 = 0, double Y0 = 0) {
  IPtr<core::IRuvoltProjectExt> project = common::Make<core::TProject>();
  const auto settings = project->GetSettings();
  settings->GetMesh()->SetMeshMethod(core::mmSideSize);
  settings->GetMesh()->SetSideSize(MeshSide);
  settings->GetPlate()->SetIsOneTypeForAll(false);
  const auto model = project->GetModel();
  const auto soil = model->GetGeology()->GetSoils()->AddNew("1", "Песок мелкий", 18000, 20000, 0.65, 0.39, 0.85,
                                                            0.21, 0.52, 20e6, 0.3, 0, false);
  const auto borehole = model->GetGeology()->GetBoreholes()->AddNew(X0 + Side / 2, Y0 + Side / 2);
  borehole->SetName("Скв. 1");
  borehole->GetPosition()->SetZ(0);
  borehole->GetSoilLayers()->AddNew(soil, 40);
  AddFlexiblePlate(model, "Плита", Side, Pressure, X0, Y0);
  project->SetModified(false);
  return project;
}

// Checks and calculates the project; the solver's error text, empty after success.
inline std::string Calculate(const IPtr<core::IRuvoltProject>& Project) {
  const auto solver = common::Supports<core::ISolver>(Project->GetSolverExecutor());
  if (!solver) return "no solver";
  if (!solver->Check()) return "scheme check failed";
  Project->GetSolverExecutor()->Execute();
  if (!Project->GetResults()->GetIsValid()) return "results not valid: " + solver->GetErrorText();
  return solver->GetErrorText();
}

}  // namespace resultviews::test
