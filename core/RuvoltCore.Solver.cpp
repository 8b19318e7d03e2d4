#include "RuvoltCore.Solver.h"

#include "RuvoltCore.SourceData.InnerTypes.h"
#include "RuvoltCore.Solver.Stress.h"
#include "Unit_CommonExceptions.h"

namespace core {

TSolver::TSolver(const IPtr<IModel>& AModel, const IPtr<IInnerResults>& AResults, const IPtr<ISettings>& ASettings,
                 const IPtr<ICalculatedData>& ACalculatedData)
    : FModel(AModel),
      FResults(AResults),
      FSettings(ASettings),
      FCalculatedData(ACalculatedData),
      FSolverStress(common::Make<TSolverStress>(AModel, AResults, ASettings)) {}

std::string TSolver::GetName() { return "Расчёт осадки"; }

void TSolver::Execute() {
  CreateMesh();
  Solve(true);
}

bool TSolver::Check() { throw common::ENotImplemented("TSolver.Check: the calculation is not available yet"); }

void TSolver::RunLocked() {
  const auto model = common::Supports<IInnerModel>(FModel);
  common::TNotifierLock lock(model ? model->GetNotifier() : nullptr);
}

void TSolver::CreateMesh() { RunLocked(); }

void TSolver::Solve(bool) { RunLocked(); }

}  // namespace core
