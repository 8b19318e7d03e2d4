// Every bounded value of the layerwise summation at, inside and outside its bound, checked and calculated on the
// rigid and the finite-element example as the program runs them: refused naming the value and what is allowed,
// warned with the error it brings, or valid with a mean settlement within that error of the defaults' run. No
// value inside the bounds fails or ends at the iteration limit, and no message blames another input.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "ExampleProjects.h"
#include "RuvoltCore.Project.h"
#include "RuvoltCore.SchemeChecker.Messager.h"

namespace core::test {
namespace {

using common::IPtr;
using common::Make;
using common::Supports;

struct TOutcome {
  std::vector<std::string> Errors, Warnings;
  bool IsValid = false;
  TCalcResult CalcResult = crValid;
  std::string Failure;
  double MeanS = 0;  // mean settlement of the plates' nodes, m
};

TOutcome run(const std::function<void(const IPtr<IRuvoltProject>&)>& Build,
             const std::function<void(ISettings&)>& Set) {
  const IPtr<IRuvoltProjectExt> project = Make<TProject>();
  Build(project);
  Set(*project->GetSettings());
  const auto solver = Supports<ISolver>(project->GetSolverExecutor());
  TOutcome outcome;
  solver->Check();
  const auto results = project->GetResults();
  if (const auto events = results->GetEvents())
    for (const auto& event : events->ToArray())
      (event->GetEventClass() == scecError ? outcome.Errors : outcome.Warnings)
          .push_back(TSCMessager().GetTextByEvent(event));
  if (!outcome.Errors.empty()) return outcome;
  project->GetSolverExecutor()->Execute();
  outcome.IsValid = results->GetIsValid();
  outcome.CalcResult = results->GetCalcResult();
  outcome.Failure = solver->GetErrorText();
  double sum = 0;
  int64_t count = 0;
  for (int32_t a = 0; outcome.IsValid && a < results->GetAreaCount(); ++a) {
    const auto area = results->GetArea(a);
    if (!area || area->GetGeometry()->GetPlateIndex() < 0) continue;
    for (int32_t i = 0; i < area->GetData()->GetNodeCount(); ++i, ++count) sum += area->GetData()->GetSp(i);
  }
  outcome.MeanS = count > 0 ? sum / double(count) : 0;
  return outcome;
}

}  // namespace

TEST(SettingBoundsRuns, EveryBoundedValueIsRefusedWarnedOrSoundOnTheRigidAndTheFEExample) {
  enum TExpect { Refused, Warned, Valid };
  struct TCase {
    const char* Name;
    std::function<void(ISettings&)> Set;
    TExpect Expect;
    double MaxChange;        // |mean / defaults' mean - 1| of a run that goes through
    const char* Text = "";   // what a refusal or warning names (value, range or object)
  };
  const auto sp22 = [](ISettings& S) { return S.GetSoil()->GetSP22(); };
  const std::vector<TCase> cases = {
      {"Dh 0.5", [&](ISettings& S) { sp22(S)->SetDh(0.5); }, Valid, 0.03},
      {"Dh 1", [&](ISettings& S) { sp22(S)->SetDh(1); }, Warned, 0.06, "(Dh) 1 м больше 0.5 м"},
      {"Dh 2.01", [&](ISettings& S) { sp22(S)->SetDh(2.01); }, Refused, 0, "(Dh) равно 2.01, а допустимо от 0.01 до 2"},
      {"MinHc 0", [&](ISettings& S) { sp22(S)->SetMinHc(0); }, Refused, 0, "(MinHc) равно 0, а допустимо от 0.5 до 50"},
      {"MinHc 0.1", [&](ISettings& S) { sp22(S)->SetMinHc(0.1); }, Refused, 0, "(MinHc) равно 0.1"},
      {"MinHc 0.5", [&](ISettings& S) { sp22(S)->SetMinHc(0.5); }, Warned, 0.3, "(MinHc) 0.5 м меньше той"},
      {"MinHc 10", [&](ISettings& S) { sp22(S)->SetMinHc(10); }, Valid, 1},
      {"MinHc 50", [&](ISettings& S) { sp22(S)->SetMinHc(50); }, Refused, 0,
       "(MinHc) равна 50 м, а под плитой 1"},
      {"KCoef 1", [&](ISettings& S) { sp22(S)->SetKCoef(1); }, Valid, 0.5},
      {"KCoef 0.09", [&](ISettings& S) { sp22(S)->SetKCoef(0.09); }, Refused, 0, "(KCoef) равно 0.09"},
      {"ECoef 20", [&](ISettings& S) { sp22(S)->SetECoef(20); }, Valid, 0.5},
      {"HighE under LowE",
       [&](ISettings& S) {
         sp22(S)->SetIsHighE(true);
         sp22(S)->SetHighE(2e7);
         sp22(S)->SetLowE(3e7);
       },
       Refused, 0, "(HighE) равен 2e+07 Па"},
  };
  struct TExampleModel {
    const char* Name;
    void (*Build)(const IPtr<IRuvoltProject>&);
  };
  const auto raft = [](const IPtr<IRuvoltProject>& P) {
    examples::BuildRaftExample(P);
    P->GetSettings()->GetMesh()->SetSideSize(3);
  };
  for (const TExampleModel& model :
       {TExampleModel{"rigid", &examples::BuildRigidExample}, TExampleModel{"FE raft", +raft}}) {
    const TOutcome defaults = run(model.Build, [](ISettings&) {});
    ASSERT_TRUE(defaults.IsValid && defaults.CalcResult == crValid) << model.Name << ": " << defaults.Failure;
    ASSERT_GT(defaults.MeanS, 0) << model.Name;
    for (const TCase& c : cases) {
      const std::string name = std::string(model.Name) + ", " + c.Name;
      const TOutcome o = run(model.Build, c.Set);
      if (c.Expect == Refused) {
        ASSERT_EQ(o.Errors.size(), 1u) << name;
        EXPECT_NE(o.Errors[0].find(c.Text), std::string::npos) << name << ": " << o.Errors[0];
        continue;
      }
      EXPECT_TRUE(o.Errors.empty()) << name << ": " << (o.Errors.empty() ? "" : o.Errors[0]);
      EXPECT_EQ(o.Warnings.size(), c.Expect == Warned ? 1u : 0u) << name;
      if (c.Expect == Warned && !o.Warnings.empty()) {
        EXPECT_NE(o.Warnings[0].find(c.Text), std::string::npos) << name << ": " << o.Warnings[0];
      }
      ASSERT_TRUE(o.IsValid) << name << ": " << o.Failure;
      EXPECT_EQ(o.CalcResult, crValid) << name;
      EXPECT_LE(std::fabs(o.MeanS / defaults.MeanS - 1), c.MaxChange)
          << name << ": " << o.MeanS * 1e3 << " mm against " << defaults.MeanS * 1e3 << " mm";
    }
  }
}

}  // namespace core::test
