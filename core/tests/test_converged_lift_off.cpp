// A run that ends valid stands at its solution. Plates that lift off the soil under a heavy column are
// calculated by every scheme at the default tolerance and compared node by node with the same model solved at a
// tolerance a hundred times tighter: a scheme that stops while the pressure under the lifted part is still
// changing, or whose damping shrinks its steps until the test passes, ends far from that answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "ExampleProjects.h"
#include "ModelTransform.h"
#include "ProjectRun.h"
#include "RuvoltCore.Project.h"
#include "RuvoltCore.Results.InnerTypes.h"
#include "RuvoltCore.Solver.h"

namespace core::test {
namespace {

using common::IPtr;
using common::Make;
using common::Supports;

const char* schemeName(TCalcMethod Method) {
  return Method == cmSimple ? "simple" : Method == cmUMethod ? "U" : Method == cmPMethod ? "P" : "complex";
}

// A column (or a pull, when F < 0) at (X, Y) from the plate's lower left corner.
struct TColumn {
  double X, Y, F;
};

// A plate of L × B m on the raft example's soils, under a light plate load and its columns, at the origin or
// at the site turned by Turn degrees about its corner.
struct TLiftModel {
  const char* Name;
  TPlateType Type;
  double L, B, Thickness, Side;
  std::vector<TColumn> Columns;
  double Pressure = 5e3;
  bool AtSite = false;
  double Turn = 0;
};

IPtr<IRuvoltProjectExt> makeProject(const TLiftModel& M) {
  IPtr<IRuvoltProjectExt> project = Make<TProject>();
  const auto model = project->GetModel();
  const std::vector<examples::TExampleSoil> soils = {{"1", "Насыпной грунт", 17500, 19000, 8e6, 0.35},
                                                     {"2", "Суглинок тугопластичный", 19400, 20000, 16e6, 0.35},
                                                     {"3", "Супесь пластичная", 19800, 20500, 12e6, 0.3},
                                                     {"4", "Гравийный грунт", 21000, 22000, 120e6, 0.25}};
  examples::AddExampleGeology(model, soils,
                              {{-3, -3, 135.2, {1.5, 5.0, 7.5, 20.0}, 132.8},
                               {M.L + 3, -3, 135.0, {1.2, 5.6, 7.0, 20.0}, 132.7},
                               {M.L + 3, M.B + 3, 134.7, {1.0, 4.8, 8.3, 20.0}, 132.6},
                               {-3, M.B + 3, 134.9, {1.4, 5.2, 7.6, 20.0}, 132.7}});
  const auto plate = examples::AddRectanglePlate(model, "Плита", 0, 0, M.L, M.B, 133.0, M.Thickness);
  plate->SetPlateType(M.Type);
  const auto loads = model->GetLoads();
  if (M.Pressure != 0) loads->GetPlateLoads()->AddNew(plate, M.Pressure);
  for (const TColumn& c : M.Columns) loads->GetPointLoads()->AddNew(c.X, c.Y, c.F, 0, 0);
  const auto settings = project->GetSettings();
  settings->GetPlate()->SetPlateType(M.Type);
  settings->GetMesh()->SetMeshMethod(mmSideSize);
  settings->GetMesh()->SetSideSize(M.Side);
  if (M.AtSite || M.Turn != 0) {
    TPlaneTransform t;
    t.Angle = M.Turn * M_PI / 180;
    if (M.AtSite) t.ShiftX = 512345.678, t.ShiftY = 6012345.912;
    TransformModel(model, t);
  }
  return project;
}

// What a run gives: its outcome, its passes and the settlement and pressure of every node of the plate.
struct TRun {
  std::string Failure;
  int32_t Passes = 0;
  std::vector<double> Sp, P, Kg, Sg;
  double Largest() const { return Sp.empty() ? NAN : *std::max_element(Sp.begin(), Sp.end()); }
  int32_t Lifted() const {
    return int32_t(std::count_if(P.begin(), P.end(), [](double p) { return !(p > 0); }));
  }
};

TRun calculate(const IPtr<IRuvoltProjectExt>& project, TCalcMethod Method, double NormEps) {
  TRun run;
  const auto settings = project->GetSettings();
  settings->GetCalc()->SetCalcMethod(Method);
  settings->GetCalc()->SetNormEps(NormEps);
  run.Failure = CalculateProject(project, &run.Passes);
  const auto results = Supports<IInnerResults>(project->GetResults());
  if (run.Failure.empty() && results->GetCalcResult() != crValid) run.Failure = "не сошёлся";
  for (int32_t a = 0; a < results->GetAreaCount(); ++a) {
    const auto area = results->GetArea(a);
    if (!area || area->GetGeometry()->GetPlateIndex() != 0) continue;
    const auto data = area->GetData();
    for (int32_t n = 0; data && n < data->GetNodeCount(); ++n) {
      run.Sp.push_back(data->GetSp(n));
      run.P.push_back(data->GetP(n));
      run.Kg.push_back(data->GetKg(n));
      run.Sg.push_back(data->GetSg(n));
    }
  }
  return run;
}

TRun calculate(const TLiftModel& M, TCalcMethod Method, double NormEps,
               const std::function<void(ISettings&)>& Adjust = nullptr) {
  const IPtr<IRuvoltProjectExt> project = makeProject(M);
  if (Adjust) Adjust(*project->GetSettings());
  return calculate(project, Method, NormEps);
}

constexpr double DefaultEps = 2e-4;

// The run at the default tolerance lies within that tolerance of the tight one: the largest settlement within
// 1 %, every node within 2 × the tolerance plus 1 % of the largest.
void expectNear(const TRun& Run, const TRun& Reference, const std::string& What) {
  ASSERT_EQ(Run.Sp.size(), Reference.Sp.size()) << What;
  const double largest = Reference.Largest();
  EXPECT_NEAR(Run.Largest(), largest, 0.01 * std::fabs(largest)) << What;
  double worst = 0;
  size_t at = 0;
  for (size_t n = 0; n < Run.Sp.size(); ++n)
    if (std::fabs(Run.Sp[n] - Reference.Sp[n]) > worst) worst = std::fabs(Run.Sp[n] - Reference.Sp[n]), at = n;
  EXPECT_LE(worst, 2 * DefaultEps + 0.01 * std::fabs(largest))
      << What << ": node " << at << " " << Run.Sp[at] * 1000 << " mm against " << Reference.Sp[at] * 1000 << " mm";
}

const TCalcMethod Schemes[] = {cmSimple, cmUMethod, cmPMethod, cmComplex};

// A 30 × 18 m raft 0.8 m thick, mesh side 1 m, with a heavy column near one corner: the far corner lifts off.
TLiftModel raftWithCornerColumn(std::vector<TColumn> Columns, double Pressure) {
  return {"raft", ptFiniteElement, 30, 18, 0.8, 1.0, std::move(Columns), Pressure};
}

// The simple and the U scheme halved their share of new pressure after every pass whose norm rose and never
// took it back: the steps shrank until the test passed, far short of the solution. A 16 × 10 m plate 0.8 m
// thick under 5 MN 1 m from a corner: 55.72 mm against 94.73 mm (181 nodes lifted against 221); the raft of
// 30 × 18 m under 3 MN and 0.3 MN at opposite corners: 20.72 mm against 21.94 mm.
TEST(ConvergedLiftOff, DampedSchemesStopOnlyAtTheSolution) {
  const TLiftModel m{"plate", ptFiniteElement, 16, 10, 0.8, 1.0, {{15, 9, 5e6}}, 0};
  const TRun reference = calculate(m, cmComplex, DefaultEps / 100);
  ASSERT_EQ(reference.Failure, "");
  for (const TCalcMethod s : {cmSimple, cmUMethod}) {
    const TRun run = calculate(m, s, DefaultEps);
    ASSERT_EQ(run.Failure, "") << schemeName(s);
    expectNear(run, reference, schemeName(s));
  }
}

// The settlement norm counts only where the plate stands below the soil, and the P scheme tested it on the
// halved step it took: under a 10 MN column near a corner of the raft (mesh side 2 m) it stopped after 17 passes
// with the far corner lifted while the pressure under it still decayed (86.30 mm against 115.14 mm).
TEST(ConvergedLiftOff, PressureLeftUnderALiftedCornerIsNoSolution) {
  TLiftModel m = raftWithCornerColumn({{29, 17, 10e6}}, 0);
  m.Side = 2.0;
  const TRun reference = calculate(m, cmPMethod, DefaultEps / 100);
  ASSERT_EQ(reference.Failure, "");
  const TRun run = calculate(m, cmPMethod, DefaultEps);
  ASSERT_EQ(run.Failure, "");
  expectNear(run, reference, "P");
}

// The residual norm without the plate load means nothing for a finite-element plate: every run with it ended
// at the iteration limit. It is refused before the run, in words; rigid plates keep it.
TEST(ConvergedLiftOff, NormThatCannotConvergeIsRefusedBeforeTheRun) {
  const auto smart = [](ISettings& S) { S.GetCalc()->ApplyDefaultSettingsFor(cntSmartSLAUDiffAbs); };
  const std::string refusal = "Настройки расчёта: условие сходимости «|Ku-F*|» (NormType 2) не определено для "
                              "конечно-элементных плит";
  const TLiftModel fe{"fe", ptFiniteElement, 16, 10, 0.8, 2.0, {{8, 5, 1e6}}, 5e3};
  const std::string failure = calculate(fe, cmPMethod, 100, smart).Failure;
  EXPECT_NE(failure.find(refusal), std::string::npos) << failure;
  const TLiftModel rigid{"rigid", ptRigid, 16, 10, 0.8, 2.0, {{8, 5, 1e6}}, 5e3};
  EXPECT_EQ(calculate(rigid, cmPMethod, 100, smart).Failure.find("|Ku-F*|"), std::string::npos);
}

// Plates of 16 × 10 m under a column at a corner, at an edge, off both axes, and at a corner with a small
// column at the opposite one; finite-element plates 0.4 and 0.8 m thick and rigid ones, meshes of 1 and 2 m, at
// the origin and at the site turned by odd angles. (A rigid plate under a column 0.5 m from both sides of a
// corner has two contact states a node apart that the schemes reach alike: P stops at the one, the others at
// the other; it is left out.) Every scheme at the default tolerance meets the same model
// at a tolerance a hundred times tighter, and so the schemes meet one another.
const TLiftModel LiftRows[] = {
    {"fe_corner", ptFiniteElement, 16, 10, 0.8, 1.0, {{15.5, 9.5, 3e6}}, 5e3},
    {"fe_edge", ptFiniteElement, 16, 10, 0.4, 2.0, {{8, 9.6, 2.5e6}}, 5e3, true, 37.3},
    {"fe_two_axes", ptFiniteElement, 16, 10, 0.8, 2.0, {{13.5, 8.2, 4e6}}, 5e3, true, 161},
    {"fe_counter_load", ptFiniteElement, 16, 10, 0.4, 1.0, {{15.2, 9.3, 3e6}, {0.8, 0.7, 0.2e6}}, 5e3, true, 45},
    {"rigid_edge", ptRigid, 16, 10, 0.8, 2.0, {{8, 9.8, 6e6}}, 5e3},
    {"rigid_two_axes", ptRigid, 16, 10, 0.8, 1.0, {{14.5, 8.6, 6e6}}, 5e3, true, 161},
    {"rigid_counter_load", ptRigid, 16, 10, 0.8, 2.0, {{15.2, 9.3, 6e6}, {0.8, 0.7, 0.3e6}}, 5e3, true, 45},
};

struct LiftOffAgainstTighterTolerance : ::testing::TestWithParam<TLiftModel> {};

TEST_P(LiftOffAgainstTighterTolerance, EverySchemeMeetsTheTightAnswer) {
  const TLiftModel& m = GetParam();
  const TRun reference = calculate(m, cmPMethod, DefaultEps / 100);
  ASSERT_EQ(reference.Failure, "");
  // The rows are chosen so that the plate lifts somewhere.
  EXPECT_GT(reference.Lifted(), 0);
  for (const TCalcMethod s : Schemes) {
    const TRun run = calculate(m, s, DefaultEps);
    ASSERT_EQ(run.Failure, "") << schemeName(s);
    expectNear(run, reference, schemeName(s));
  }
}

INSTANTIATE_TEST_SUITE_P(Plates, LiftOffAgainstTighterTolerance, ::testing::ValuesIn(LiftRows),
                         [](const auto& Info) { return std::string(Info.param.Name); });


// A condition that turns the raft's first side (FiX up to its bound of 0.01 rad) lifts two to four nodes beside
// it. At the edge of the contact a node's spring is a vanishing pressure over a vanishing settlement, as stiff as
// the soil under its first load: pressed, it pulled the plate down by 0.1 mm; released, the plate sank 0.23 mm
// into the soil there, and the full step that tested each damped pass released it: on meshes of 2.8-3.5 m the
// run swung between the two to its iteration limit. Every side and turn ends valid, and its stored state keeps
// the contact: no spring pulls and no node that carries nothing sinks by more than the tolerance. It meets the
// same model at a tolerance a hundred times tighter; where the contact's edge falls between nodes that one
// swings between the two states by less than the tolerance (a pull of 0.1 mm is no answer at 2 µm) and is
// compared at its limit.
TEST(ConvergedLiftOff, TurnedSideEndsWithItsContactWithinTheTolerance) {
  struct TCase {
    double Side, FiX;
  };
  // Two of the meshes that swung, under the sanitizers; with RV_FULL_SWEEP every side of 2.2-4 m and every turn
  // of 0.008-0.01.
  std::vector<TCase> cases = {{3.0, 0.01}, {3.2, 0.008}};
  if (std::getenv("RV_FULL_SWEEP")) {
    cases.clear();
    for (const double side : {2.2, 2.5, 2.8, 3.0, 3.2, 3.5, 4.0})
      for (const double fix : {0.008, 0.0099, 0.01}) cases.push_back({side, fix});
  }
  for (const TCase& c : cases) {
    const auto run = [&](double Eps) {
      const IPtr<IRuvoltProjectExt> project = Make<TProject>();
      examples::BuildRaftExample(project);
      project->GetSettings()->GetMesh()->SetSideSize(c.Side);
      project->GetSettings()->GetPlate()->SetIsBCEnabled(true);
      project->GetSettings()->GetCalc()->SetMaxIterCount(40);
      project->GetModel()->GetBoundaryConditions()->GetLines()->AddNew(0, 0, 0, 1)->SetValue(bctFiX, c.FiX);
      return calculate(project, cmPMethod, Eps);
    };
    const std::string name = "side " + std::to_string(c.Side) + ", FiX " + std::to_string(c.FiX);
    const TRun r = run(DefaultEps);
    ASSERT_EQ(r.Failure, "") << name;
    double pressure = 0, settlement = 0;
    for (size_t n = 0; n < r.P.size(); ++n)
      if (r.P[n] > 0) pressure += r.P[n], settlement += r.Sg[n];
    const double mean = pressure / settlement;
    for (size_t n = 0; n < r.Sp.size(); ++n) {
      // A spring of its own (a released node keeps 1 Pa/m) pulls by at most the tolerance, at the greater of
      // its stiffness and the mean; a node that carries nothing does not stand below the soil by more.
      if (r.Kg[n] > 1) {
        EXPECT_GE(r.Kg[n] * r.Sp[n] / std::max(r.Kg[n], mean), -DefaultEps) << name << ": node " << n;
      }
      if (!(r.P[n] > 0)) {
        EXPECT_LE(r.Sp[n] - r.Sg[n], DefaultEps) << name << ": node " << n;
      }
    }
    const TRun tight = run(DefaultEps / 100);
    EXPECT_TRUE(tight.Failure.empty() || tight.Failure == "не сошёлся") << name << ": " << tight.Failure;
    expectNear(r, tight, name);
  }
}

}  // namespace
}  // namespace core::test
