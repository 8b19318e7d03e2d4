// The rig of the report libraries' tests: a calculated project of two flexible plates, the painters bound
// from the modules in bin/ as the program binds them, and a report graphics object given them in the
// program's order.
#pragma once

#include <dlfcn.h>

#include <string>

#include "CalculatedProjects.h"
#include "Common.DLL.Loader.h"
#include "Grunta.Lib.h"
#include "RepgrafaBase.Lib.h"
#include "RuvoltGraphics.Lib.h"
#include "SedimarkGraphics.Lib.h"

namespace outside::test {

using common::IPtr;

// Two flexible plates 6 × 6 m, 4 m apart, loaded by 100 and 150 kPa, on one soil; calculated. With a section
// line across both. (X0, Y0) moves the whole project, to site coordinates for instance.
inline IPtr<core::IRuvoltProjectExt> MakeTwoPlateProject(bool IsCalculated = true, bool WithSection = true,
                                                         double X0 = 0, double Y0 = 0) {
  auto project = resultviews::test::MakeFlexiblePlateProject(6, 100000, 1.0, X0, Y0);
  const auto model = project->GetModel();
  resultviews::test::AddFlexiblePlate(model, "Плита 2", 6, 150000, X0 + 10, Y0);
  // The boreholes stand north of the plates, so that the plates' centres show the plates.
  const auto boreholes = model->GetGeology()->GetBoreholes();
  boreholes->GetItem(0)->GetPosition()->SetY(Y0 + 9);
  boreholes->AddNew(X0 + 13, Y0 + 9)->SetName("Скв. 2");
  if (WithSection) {
    const auto sections = project->GetAuxData()->GetSectionData();
    if (sections->GetSectionCount() < 1) sections->SetSectionCount(1);
    sections->SetActiveIndex(0);
    const auto line = sections->GetActiveSection();
    line->AddNew(X0 - 2, Y0 + 3);
    line->AddNew(X0 + 18, Y0 + 3);
  }
  if (IsCalculated) {
    const std::string error = resultviews::test::Calculate(project);
    if (!error.empty()) throw std::runtime_error(error);
  }
  return project;
}

// A module's factory from bin/, loaded once for the test program.
inline void* moduleProc(const char* Module, const char* Proc) {
  void* handle = ::dlopen((common::ProgramFolder() + "/" + Module).c_str(), RTLD_NOW | RTLD_LOCAL);
  return handle ? ::dlsym(handle, Proc) : nullptr;
}

inline IPtr<common::IBasePainter> NewPlanPainter() {
  using TProc = void (*)(common::IRuvoltPainter**, int32_t);
  const auto proc = reinterpret_cast<TProc>(moduleProc("RuvoltGraphics.so", "CreatePainter"));
  common::IRuvoltPainter* painter = nullptr;
  if (proc) proc(&painter, 0);
  return IPtr<common::IBasePainter>::Adopt(painter);
}

inline IPtr<common::IBasePainter> NewSettlementPainter() {
  using TProc = painters::ISedimarkPainter* (*)();
  const auto proc = reinterpret_cast<TProc>(moduleProc("SedimarkGraphics.so", "CreateSedimarkPainter"));
  return IPtr<common::IBasePainter>::Adopt(proc ? proc() : nullptr);
}

inline IPtr<grunta::IGruntaLib> NewGruntaLib() {
  using TProc = grunta::IGruntaLib* (*)();
  const auto proc = reinterpret_cast<TProc>(moduleProc("Grunta.so", "CreateGruntaLib"));
  return IPtr<grunta::IGruntaLib>::Adopt(proc ? proc() : nullptr);
}

// The program's set-up of a report graphics object.
inline void SetUpGraphics(IRepgrafaExt& Graphics, const IPtr<core::IRuvoltProject>& Project, bool WithPainters = true) {
  Graphics.SetProject(Project);
  Graphics.SetTempDir(Project->GetTempDir());
  Graphics.SetPlatePainter(WithPainters ? NewPlanPainter() : nullptr);
  Graphics.SetSettlementPainter(WithPainters ? NewSettlementPainter() : nullptr);
  if (const auto painter = common::Supports<painters::ISedimarkPainter>(Graphics.GetSettlementPainter()))
    if (const auto settings = painter->GetSettings()) settings->SetIsDrawLogo(false);
  Graphics.SetGruntaLib(NewGruntaLib());
}

}  // namespace outside::test
