// A calculation on the synthetic raft's geology with the raft and every load taken away: a test puts its own
// plates and loads on the model, then runs the scheme check and the stages it needs.
#pragma once

#include <exception>
#include <initializer_list>
#include <string>

#include "RuvoltCore.Results.InnerTypes.h"
#include "RuvoltCore.Solver.Stress.h"
#include "RuvoltCore.Solver.h"
#include "SyntheticProject.h"

namespace core::test {

// A new plate of 0.8 m of concrete (E 30 GPa, ν 0.2) based 2 m below the ground, of the given type, its outline
// still to be drawn.
inline common::IPtr<IPlate> AddConcretePlate(const common::IPtr<IModel>& Model, TPlateType Type) {
  const auto plate = Model->GetPlates()->AddNew();
  plate->SetZ(-2);
  plate->SetPlateType(Type);
  plate->SetDefMod(3e10);
  plate->SetNu(0.2);
  plate->SetThickness(0.8);
  return plate;
}

struct TSyntheticRun {
  common::IPtr<IRuvoltProjectExt> Project;
  common::IPtr<IInnerResults> Results;
  common::IPtr<TSolver> Solver;
  std::string Failure;

  explicit TSyntheticRun(double SideSize)
      : Project(bench::MakeSyntheticProject(bench::TSyntheticSize::B1k, bench::TSyntheticVariant::FE)),
        Results(common::Supports<IInnerResults>(Project->GetResults())) {
    Project->GetSettings()->GetMesh()->SetSideSize(SideSize);
    Project->GetModel()->GetPlates()->Clear();
    const auto loads = Project->GetModel()->GetLoads();
    loads->GetPointLoads()->Clear();
    loads->GetLinearLoads()->Clear();
    loads->GetAreaLoads()->Clear();
    loads->GetPlateLoads()->Clear();
  }

  // Makes the solver of the model as it stands and runs the scheme check; false, with the checker's errors in
  // Failure, when the scheme is refused.
  bool Check() {
    const auto model = Project->GetModel();
    const auto settings = Project->GetSettings();
    const auto calculated = Project->GetCalculatedData();
    Solver = common::Make<TSolver>(model, Results, settings, calculated,
                                   TSolver::MakeParts(model, Results, settings, calculated,
                                                      common::Make<TSolverStress>(model, Results, settings)));
    Solver->Check();
    if (const auto events = Results->GetEvents(); events && events->GetErrorCount() > 0) {
      Failure = "scheme check: " + Results->GetResultsManager()->GetErrorText();
      return false;
    }
    return true;
  }

  // The stages up to the loads, each failure kept in Failure.
  void RunThroughTheLoads() {
    if (!Check()) return;
    try {
      for (const TResultsElement member : {reRoundValues, reGeometry, reMesh, rePlates, reBoundaryConditions, reJet,
                                           reGeology, reLoads})
        if (!Solver->RunOneStage(member)) Failure = "stage " + std::to_string(member) + ": " + Solver->GetErrorText();
    } catch (const std::exception& e) {
      Failure = e.what();
    }
  }

  // The whole calculation; a run that ends invalid keeps its text in Failure.
  void Execute() {
    if (!Check()) return;
    try {
      Solver->Execute();
      if (!Results->GetIsValid()) Failure = "not valid: " + Solver->GetErrorText();
    } catch (const std::exception& e) {
      Failure = e.what();
    }
  }
};

}  // namespace core::test
