#include "RuvoltCore.Repairer.h"

namespace core {

TRepairer::TRepairer(const IPtr<IInnerModel>& AModel, const IPtr<IResultsEditable>& AResults,
                     const IPtr<IInnerSolver>& ASolver, const IPtr<ISettings>& ASettings)
    : FModel(AModel), FResults(AResults), FSolver(ASolver), FSettings(ASettings) {}

void TRepairer::Repaire() {
  FModel->Repaire();
  FResults->SetIsValid(false);
  FSettings->GetDebug()->SetCurrIterIndex(-1);
}

}  // namespace core
