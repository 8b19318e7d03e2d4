// Brings a freshly loaded project into the shape the calculation expects.
//
// STAND-IN until the repairer comes: it lets the model repair itself, marks the results invalid (stored results
// are not rebuilt yet) and resets the debug settings' current iteration; plates are not rebuilt yet.
#pragma once

#include "RuvoltCore.Lib.Editable.h"
#include "RuvoltCore.Solver.InnerTypes.h"
#include "RuvoltCore.SourceData.InnerTypes.h"

namespace core {

// A plain object: the project owns it.
class TRepairer {
 public:
  TRepairer(const IPtr<IInnerModel>& AModel, const IPtr<IResultsEditable>& AResults, const IPtr<IInnerSolver>& ASolver,
            const IPtr<ISettings>& ASettings);

  void Repaire();

 private:
  IPtr<IInnerModel> FModel;
  IPtr<IResultsEditable> FResults;
  IPtr<IInnerSolver> FSolver;
  IPtr<ISettings> FSettings;
};

}  // namespace core
