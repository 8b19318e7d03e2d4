// Every bounded value of the layerwise summation at, inside and outside its bound, checked and calculated on the
// rigid and the finite-element example as the program runs them: refused naming the value and what is allowed,
// warned with the error it brings, or valid with a mean settlement within that error of the defaults' run. No
// value inside the bounds fails or ends at the iteration limit, and no message blames another input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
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
             const std::function<void(const IPtr<IRuvoltProject>&)>& Set) {
  const IPtr<IRuvoltProjectExt> project = Make<TProject>();
  Build(project);
  Set(project);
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

enum TExpect { Refused, Warned, Valid };
struct TCase {
  const char* Name;
  std::function<void(const IPtr<IRuvoltProject>&)> Set;
  TExpect Expect;
  double MaxChange;        // |mean / reference mean - 1| of a run that goes through
  const char* Text = "";   // what a refusal or warning names (value, range or object)
  // The run a valid or warned one is compared with: the defaults' run unless given (the same model with a
  // tighter setting, where the value changes what is calculated).
  std::function<void(const IPtr<IRuvoltProject>&)> Reference = nullptr;
  const char* ReferenceName = "";  // runs of the same name are run once per model
  bool IsInFullSweepOnly = false;  // run with RV_FULL_SWEEP set: a further run of a path a shorter case takes
};

// A setting of the calculation's settings as a case's change of the project.
std::function<void(const IPtr<IRuvoltProject>&)> settings(std::function<void(ISettings&)> Set) {
  return [Set](const IPtr<IRuvoltProject>& P) { Set(*P->GetSettings()); };
}

struct TExampleModel {
  const char* Name;
  void (*Build)(const IPtr<IRuvoltProject>&);
};

void buildRaft(const IPtr<IRuvoltProject>& P) {
  examples::BuildRaftExample(P);
  P->GetSettings()->GetMesh()->SetSideSize(3);
}

const TExampleModel exampleModels[] = {{"rigid", &examples::BuildRigidExample}, {"FE raft", &buildRaft}};

// Every case on the rigid and the FE example: a refusal has one error naming what Text says; a run that goes
// through has the warning (with Text) or none, a valid result, and a mean within MaxChange of its reference.
void checkCases(const std::vector<TCase>& Cases) {
  const bool isFull = std::getenv("RV_FULL_SWEEP") != nullptr;
  for (const TExampleModel& model : exampleModels) {
    const TOutcome defaults = run(model.Build, [](const IPtr<IRuvoltProject>&) {});
    ASSERT_TRUE(defaults.IsValid && defaults.CalcResult == crValid) << model.Name << ": " << defaults.Failure;
    ASSERT_GT(defaults.MeanS, 0) << model.Name;
    std::map<std::string, TOutcome> references;
    for (const TCase& c : Cases) {
      if (c.IsInFullSweepOnly && !isFull) continue;
      const std::string name = std::string(model.Name) + ", " + c.Name;
      const TOutcome o = run(model.Build, c.Set);
      if (c.Expect == Refused) {
        ASSERT_EQ(o.Errors.size(), 1u) << name << (o.Errors.empty() ? ": no error" : ": " + o.Errors[0]);
        EXPECT_NE(o.Errors[0].find(c.Text), std::string::npos) << name << ": " << o.Errors[0];
        continue;
      }
      EXPECT_TRUE(o.Errors.empty()) << name << ": " << (o.Errors.empty() ? "" : o.Errors[0]);
      EXPECT_EQ(o.Warnings.size(), c.Expect == Warned ? 1u : 0u)
          << name << (o.Warnings.empty() ? "" : ": " + o.Warnings[0]);
      if (c.Expect == Warned && !o.Warnings.empty()) {
        EXPECT_NE(o.Warnings[0].find(c.Text), std::string::npos) << name << ": " << o.Warnings[0];
      }
      ASSERT_TRUE(o.IsValid) << name << ": " << o.Failure;
      EXPECT_EQ(o.CalcResult, crValid) << name;
      if (c.Reference && !references.count(c.ReferenceName))
        references[c.ReferenceName] = run(model.Build, c.Reference);
      const TOutcome& reference = c.Reference ? references[c.ReferenceName] : defaults;
      ASSERT_TRUE(reference.IsValid && reference.MeanS > 0) << name << ": " << reference.Failure;
      EXPECT_LE(std::fabs(o.MeanS / reference.MeanS - 1), c.MaxChange)
          << name << ": " << o.MeanS * 1e3 << " mm against " << reference.MeanS * 1e3 << " mm";
    }
  }
}

}  // namespace

TEST(SettingBoundsRuns, EveryBoundedValueIsRefusedWarnedOrSoundOnTheRigidAndTheFEExample) {
  const auto sp22 = [](ISettings& S) { return S.GetSoil()->GetSP22(); };
  const std::vector<TCase> cases = {
      {"Dh 0.5", settings([&](ISettings& S) { sp22(S)->SetDh(0.5); }), Valid, 0.03},
      {"Dh 1", settings([&](ISettings& S) { sp22(S)->SetDh(1); }), Warned, 0.06, "(Dh) 1 м больше 0.5 м"},
      {"Dh 2.01", settings([&](ISettings& S) { sp22(S)->SetDh(2.01); }), Refused, 0,
       "(Dh) равно 2.01, а допустимо от 0.01 до 2"},
      {"MinHc 0", settings([&](ISettings& S) { sp22(S)->SetMinHc(0); }), Refused, 0,
       "(MinHc) равно 0, а допустимо от 0.5 до 50"},
      {"MinHc 0.1", settings([&](ISettings& S) { sp22(S)->SetMinHc(0.1); }), Refused, 0, "(MinHc) равно 0.1"},
      {"MinHc 0.5", settings([&](ISettings& S) { sp22(S)->SetMinHc(0.5); }), Warned, 0.3, "(MinHc) 0.5 м меньше той"},
      {"MinHc 10", settings([&](ISettings& S) { sp22(S)->SetMinHc(10); }), Valid, 1},
      {"MinHc 50", settings([&](ISettings& S) { sp22(S)->SetMinHc(50); }), Refused, 0,
       "(MinHc) равна 50 м, а под плитой 1"},
      {"KCoef 1", settings([&](ISettings& S) { sp22(S)->SetKCoef(1); }), Valid, 0.5},
      {"KCoef 0.09", settings([&](ISettings& S) { sp22(S)->SetKCoef(0.09); }), Refused, 0, "(KCoef) равно 0.09"},
      {"ECoef 20", settings([&](ISettings& S) { sp22(S)->SetECoef(20); }), Valid, 0.5},
      {"HighE under LowE", settings([&](ISettings& S) {
         sp22(S)->SetIsHighE(true);
         sp22(S)->SetHighE(2e7);
         sp22(S)->SetLowE(3e7);
       }),
       Refused, 0, "(HighE) равен 2e+07 Па"},
  };
  checkCases(cases);
}

// The same for the settings of the calculation and the mesh and for the bounded values of the data: the
// iterations' tolerance and limit for each norm, the overlays' snap, the mesh side and the wanted count for every
// mesh method (as a share of the plate's width), the soils' weights (a light fill, a soil lighter than water under
// the water table) and the loads' magnitudes. A tighter tolerance changes nothing measurable; a value that
// changes what is calculated is checked against the same model at a tighter setting.
TEST(SettingBoundsRuns, EveryBoundedCalculationMeshAndDataValueIsRefusedWarnedOrSound) {
  // The width of the example's plate (a rectangle along the axes).
  const auto width = [](const IPtr<IRuvoltProject>& P) {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    P->GetModel()->GetPlates()->GetItem(0)->GetPolygons()->GetItem(0)->GetBounds(x1, y1, x2, y2);
    return std::min(x2 - x1, y2 - y1);
  };
  const auto side = [&](double Share) {
    return [=](const IPtr<IRuvoltProject>& P) {
      P->GetSettings()->GetMesh()->SetMeshMethod(mmSideSize);
      P->GetSettings()->GetMesh()->SetSideSize(Share * width(P));
    };
  };
  // The wanted count that gives a side of Share of the width over the plate's area.
  const auto count = [&](TMeshMethod Method, double Share) {
    return [=](const IPtr<IRuvoltProject>& P) {
      const double w = width(P), area = P->GetModel()->GetPlates()->GetItem(0)->GetArea();
      const double s = Share * w;
      P->GetSettings()->GetMesh()->SetMeshMethod(Method);
      // An equilateral triangle of side s covers s²·√3/4.
      P->GetSettings()->GetMesh()->SetApproxCount(int32_t(std::floor(area / (s * s * std::sqrt(3.0) / 4))));
    };
  };
  const auto calc = [](std::function<void(ISettingsCalc&)> Set) {
    return [Set](const IPtr<IRuvoltProject>& P) { Set(*P->GetSettings()->GetCalc()); };
  };
  const auto norm = [](TCalcNormType Type, double Eps) {
    return [=](const IPtr<IRuvoltProject>& P) {
      P->GetSettings()->GetCalc()->SetNormType(Type);
      P->GetSettings()->GetCalc()->SetNormEps(Eps);
    };
  };
  const auto tight = calc([](ISettingsCalc& C) { C.SetNormEps(C.GetNormEps() / 100); });
  const auto soil = [](int32_t Index, std::function<void(ISoil&)> Set, bool IsManualSat = false) {
    return [=](const IPtr<IRuvoltProject>& P) {
      if (IsManualSat) P->GetSettings()->GetSoil()->SetWeightSatType(wstManual);
      Set(*P->GetModel()->GetGeology()->GetSoils()->GetItem(Index));
    };
  };
  const auto fineDh = settings([](ISettings& S) {
    S.GetSoil()->GetSP22()->SetIsUseDefault(false);
    S.GetSoil()->GetSP22()->SetDh(0.1);
  });
  const auto pressure = [](double Value) {
    return [=](const IPtr<IRuvoltProject>& P) {
      P->GetModel()->GetLoads()->GetPlateLoads()->GetItem(0)->SetPressure(Value);
    };
  };
  const auto force = [](double Value) {
    return [=](const IPtr<IRuvoltProject>& P) {
      P->GetModel()->GetLoads()->GetPointLoads()->GetItem(0)->SetForceZ(Value);
    };
  };
  const auto fine = side(0.05);
  const auto tenth = side(0.1);
  const std::vector<TCase> cases = {
      // The iterations: a hundred times tighter changes nothing measurable, the bound of each norm still
      // converges to within its tolerance, and beyond it is refused.
      {"NormEps 100 times tighter", tight, Valid, 0.002},
      {"NormEps 0.001 m", norm(cntDiffSAbs, 0.001), Valid, 0.05, "", tight, "tight"},
      {"NormEps 0.0011 m", norm(cntDiffSAbs, 0.0011), Refused, 0, "(NormEps) равна 0.0011"},
      {"relative norm 0.05", norm(cntDiffSRel, 0.05), Valid, 0.05, "", tight, "tight", true},
      {"relative norm 0.051", norm(cntDiffSRel, 0.051), Refused, 0, "(NormEps) равна 0.051"},
      {"force norm 10 kN", norm(cntSLAUForceDiffAbs, 1e4), Valid, 0.05, "", tight, "tight", true},
      {"force norm 10.1 kN", norm(cntSLAUForceDiffAbs, 1.01e4), Refused, 0, "(NormEps) равна 10100"},
      {"MaxIterCount 1000", calc([](ISettingsCalc& C) { C.SetMaxIterCount(1000); }), Valid, 1e-9, "", nullptr, "",
       true},
      {"MaxIterCount 1001", calc([](ISettingsCalc& C) { C.SetMaxIterCount(1001); }), Refused, 0,
       "(MaxIterCount) равно 1001, а допустимо от 0 до 1000"},
      // The overlays' snap: the examples have no point closer than 1 cm, so no point merges; but the mesher
      // settles near-equal sides and corner angles and rounds pile places at the snap's scale, so a snap of
      // 1 cm may pick another, equally fine mesh (0.40 % rigid, 0.08 % FE raft against 1 mm).
      {"CrossPolygonsEps 0", calc([](ISettingsCalc& C) { C.SetCrossPolygonsEps(0); }), Valid, 1e-9, "", nullptr, "",
       true},
      {"CrossPolygonsEps 0.01", calc([](ISettingsCalc& C) { C.SetCrossPolygonsEps(0.01); }), Valid, 0.01},
      {"CrossPolygonsEps 0.0101", calc([](ISettingsCalc& C) { C.SetCrossPolygonsEps(0.0101); }), Refused, 0,
       "(CrossPolygonsEps) равно 0.0101, а допустимо от 0 до 0.01"},
      // The mesh against one of a twentieth of the width (a tenth in the short run). A tenth keeps the mean
      // within 6 %. A quarter (four triangles across) passes without a word 13-14 % low: the check warns only
      // beyond it, as the examples' own meshes lie within it. Coarser is warned with the figures the warning
      // gives, wider than the plate refused, for every mesh method.
      {"side 0.1 b", side(0.1), Valid, 0.06, "", fine, "fine", true},
      {"side 0.25 b", side(0.25), Valid, 0.15, "", fine, "fine", true},
      {"side 0.3 b", side(0.3), Warned, 0.31, "больше четверти ширины плиты", tenth, "tenth"},
      {"side 1.01 b", side(1.01), Refused, 0, "больше ширины плиты"},
      {"count by plate, side 0.5 b", count(mmApproxCountByPlateMaximum, 0.5), Warned, 0.31,
       "при половине на 21-31 %", tenth, "tenth"},
      {"count by plate 1",
       [](const IPtr<IRuvoltProject>& P) {
         P->GetSettings()->GetMesh()->SetMeshMethod(mmApproxCountByPlateMaximum);
         P->GetSettings()->GetMesh()->SetApproxCount(1);
       },
       Refused, 0, "(ApproxCount) 1 сторона треугольника"},
      {"count by polygon, side 0.5 b", count(mmApproxCountByPolygon, 0.5), Warned, 0.31, "при половине на 21-31 %",
       fine, "fine", true},
      {"count by polygon 1",
       [](const IPtr<IRuvoltProject>& P) {
         P->GetSettings()->GetMesh()->SetMeshMethod(mmApproxCountByPolygon);
         P->GetSettings()->GetMesh()->SetApproxCount(1);
       },
       Refused, 0, "(ApproxCount) 1 сторона треугольника"},
      // The soils' weights: a light fill sums soundly (against a finer summation step); a soil lighter than water
      // under the water table is refused before the run, naming the soil, its value and what is allowed there.
      {"top soil G 1 kN/m³, saturated as typed", soil(0, [](ISoil& S) { S.SetG(1e3); }, true), Valid, 0.03, "",
       [&](const IPtr<IRuvoltProject>& P) {
         soil(0, [](ISoil& S) { S.SetG(1e3); }, true)(P);
         fineDh(P);
       },
       "light fill, fine Dh"},
      {"top soil G 0.99 kN/m³", soil(0, [](ISoil& S) { S.SetG(990); }, true), Refused, 0,
       "удельный вес 0.99 кН/м³, а он должен быть от 1 до 40 кН/м³"},
      {"soil G 3 kN/m³, saturated derived", soil(1, [](ISoil& S) { S.SetG(3e3); }), Refused, 0,
       "Грунт 2: в скважине 1 слой 2"},
      {"soil saturated 9.8 kN/m³", soil(1, [](ISoil& S) { S.SetGSat(9.8e3); }, true), Refused, 0,
       "удельный вес грунта в водонасыщенном состоянии 9.8 кН/м³ не больше удельного веса воды 9.81 кН/м³"},
      {"soil saturated 10.5 kN/m³", soil(1, [](ISoil& S) { S.SetGSat(10.5e3); }, true), Valid, 0.03, "",
       [&](const IPtr<IRuvoltProject>& P) {
         soil(1, [](ISoil& S) { S.SetGSat(10.5e3); }, true)(P);
         fineDh(P);
       },
       "light under water, fine Dh", true},
      {"soil G 40.1 kN/m³", soil(1, [](ISoil& S) { S.SetG(40.1e3); }, true), Refused, 0, "удельный вес 40.1 кН/м³"},
      // The loads at and beyond their bounds.
      {"pressure 10 MPa", pressure(1e7), Valid, 0.03, "",
       [&](const IPtr<IRuvoltProject>& P) {
         pressure(1e7)(P);
         fineDh(P);
       },
       "pressure, fine Dh", true},
      {"pressure 10.1 MPa", pressure(1.01e7), Refused, 0, "давление 1.01e+07 Па, а оно должно быть не больше 1e+07"},
      {"force 1.01 GN", force(1.01e9), Refused, 0, "сила 1.01e+09 Н"},
  };
  checkCases(cases);
}

}  // namespace core::test
