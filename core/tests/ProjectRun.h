// The whole calculation of a project as the program runs it: the scheme check, then every stage.
#pragma once

#include <string>

#include "RuvoltCore.Results.InnerTypes.h"
#include "RuvoltCore.Solver.h"

namespace core::test {

// The checker's error text when the scheme is refused, the solver's when the run ends invalid, else empty.
inline std::string CalculateProject(const common::IPtr<IRuvoltProjectExt>& Project) {
  const auto results = common::Supports<IInnerResults>(Project->GetResults());
  const auto model = Project->GetModel();
  const auto settings = Project->GetSettings();
  const auto calculated = Project->GetCalculatedData();
  const auto solver = common::Make<TSolver>(model, results, settings, calculated,
                                            TSolver::MakeParts(model, results, settings, calculated));
  solver->Check();
  if (results->GetEvents() && results->GetEvents()->GetErrorCount() > 0)
    return results->GetResultsManager()->GetErrorText();
  solver->Execute();
  return results->GetIsValid() ? std::string() : solver->GetErrorText();
}

}  // namespace core::test
