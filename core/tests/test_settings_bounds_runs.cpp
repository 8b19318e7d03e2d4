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
  std::vector<std::string> Notices;  // what the results say that stopped nothing
  bool IsValid = false;
  TCalcResult CalcResult = crValid;
  std::string Failure;
  // The mean settlement over the plates' area, linear over each triangle (the mean of the nodes would weigh the
  // edges of a coarse mesh more: the flexible example's fell 15 % at a side of a quarter of its width, its
  // settlement over the area 3 %), m.
  double MeanS = 0;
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
  if (const auto events = results->GetEvents())
    for (const auto& event : events->ToArray())
      if (event->GetEventClass() == scecHint) outcome.Notices.push_back(TSCMessager().GetTextByEvent(event));
  double volume = 0, area = 0;
  for (int32_t a = 0; outcome.IsValid && a < results->GetAreaCount(); ++a) {
    const auto resultsArea = results->GetArea(a);
    if (!resultsArea || resultsArea->GetGeometry()->GetPlateIndex() < 0) continue;
    const auto mesh = resultsArea->GetMesh();
    const auto data = resultsArea->GetData();
    for (int32_t e = 0; e < mesh->GetElemCount(); ++e) {
      const TMeshElem elem = mesh->GetElem(e);
      const auto p1 = mesh->GetPoint(elem.Point1Index), p2 = mesh->GetPoint(elem.Point2Index),
                 p3 = mesh->GetPoint(elem.Point3Index);
      const double s = std::fabs((p2.X - p1.X) * (p3.Y - p1.Y) - (p3.X - p1.X) * (p2.Y - p1.Y)) / 2;
      area += s;
      volume += s * (data->GetSp(elem.Point1Index) + data->GetSp(elem.Point2Index) + data->GetSp(elem.Point3Index)) / 3;
    }
  }
  outcome.MeanS = area > 0 ? volume / area : 0;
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
  const char* SkippedModel = "";   // a model the case does not run on, for a fault reported and not yet mended
  const char* WarnedOn = "";       // models (by a part of their name) on which the case is warned, with Text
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

// The raft on its standing piles and on its jet columns taken as a pile cluster, as finite-element plates and as
// rigid ones, on the coarser mesh of the FE raft above.
template <examples::TRaftVariant Variant, TPlateType Type>
void buildRaftOnColumns(const IPtr<IRuvoltProject>& P) {
  examples::BuildRaftExample(P, Variant);
  P->GetSettings()->GetMesh()->SetSideSize(3);
  P->GetSettings()->GetPlate()->SetPlateType(Type);
  P->GetModel()->GetPlates()->GetItem(0)->SetPlateType(Type);
}

// Every case on the rigid and the FE example: a refusal has one error naming what Text says; a run that goes
// through has the warning (with Text) or none, a valid result, and a mean within MaxChange of its reference.
void checkCases(const std::vector<TCase>& Cases, const std::vector<TExampleModel>& Models = {std::begin(exampleModels),
                                                                                    std::end(exampleModels)}) {
  const bool isFull = std::getenv("RV_FULL_SWEEP") != nullptr;
  for (const TExampleModel& model : Models) {
    const TOutcome defaults = run(model.Build, [](const IPtr<IRuvoltProject>&) {});
    ASSERT_TRUE(defaults.IsValid && defaults.CalcResult == crValid) << model.Name << ": " << defaults.Failure;
    ASSERT_GT(defaults.MeanS, 0) << model.Name;
    std::map<std::string, TOutcome> references;
    for (const TCase& c : Cases) {
      if ((c.IsInFullSweepOnly && !isFull) || std::string(c.SkippedModel) == model.Name) continue;
      const std::string name = std::string(model.Name) + ", " + c.Name;
      const TExpect expect =
          *c.WarnedOn && std::string(model.Name).find(c.WarnedOn) != std::string::npos ? Warned : c.Expect;
      TOutcome o = run(model.Build, c.Set);
      // The model's own warnings are not the case's: the rigid example's mesh (a side of 0.15 of its width) and
      // the coarser mesh of the FE raft lie beyond the accuracy the check asks, and it says so on every run.
      std::erase_if(o.Warnings, [&](const std::string& W) {
        return std::find(defaults.Warnings.begin(), defaults.Warnings.end(), W) != defaults.Warnings.end();
      });
      if (expect == Refused) {
        EXPECT_EQ(o.Errors.size(), 1u) << name << (o.Errors.empty() ? ": no error, " + o.Failure : ": " + o.Errors[0]);
        if (o.Errors.size() == 1) {
          EXPECT_NE(o.Errors[0].find(c.Text), std::string::npos) << name << ": " << o.Errors[0];
        }
        continue;
      }
      EXPECT_TRUE(o.Errors.empty()) << name << ": " << (o.Errors.empty() ? "" : o.Errors[0]);
      EXPECT_EQ(o.Warnings.size(), expect == Warned ? 1u : 0u)
          << name << (o.Warnings.empty() ? "" : ": " + o.Warnings[0]);
      if (expect == Warned && !o.Warnings.empty()) {
        EXPECT_NE(o.Warnings[0].find(c.Text), std::string::npos) << name << ": " << o.Warnings[0];
      }
      EXPECT_TRUE(o.IsValid) << name << ": " << o.Failure;
      EXPECT_EQ(o.CalcResult, crValid) << name;
      if (!o.IsValid) continue;
      if (c.Reference && !references.count(c.ReferenceName))
        references[c.ReferenceName] = run(model.Build, c.Reference);
      const TOutcome& reference = c.Reference ? references[c.ReferenceName] : defaults;
      EXPECT_TRUE(reference.IsValid && reference.MeanS > 0) << name << ": " << reference.Failure;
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
      // The rigid example on a side of 0.08 of its width grew 7.9 % at 1 m (on its own coarser mesh 3-6 %).
      {"Dh 1", settings([&](ISettings& S) { sp22(S)->SetDh(1); }), Warned, 0.08, "(Dh) 1 м больше 0.5 м"},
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
  // A side of Times the share of the width beyond which the check warns (a quarter).
  const auto warned = [&](double Times) { return side(Times * 0.25); };
  // A condition on the plate's first side (its first two vertices), the others' values free.
  const auto condition = [](TBoundaryConditionType Type, double Value) {
    return [=](const IPtr<IRuvoltProject>& P) {
      P->GetSettings()->GetPlate()->SetIsBCEnabled(true);
      const auto line = P->GetModel()->GetBoundaryConditions()->GetLines()->AddNew(0, 0, 0, 1);
      line->SetValue(Type, Value);
    };
  };
  const auto finest = side(0.025);
  const auto fine = side(0.05);
  std::vector<TCase> cases = {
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
      // 1 cm may pick another, equally fine mesh (0.40 % rigid, 0.08 % FE raft against 1 mm; 0 against 1 mm
      // 0.13 % on the FE raft, over its area).
      {"CrossPolygonsEps 0", calc([](ISettingsCalc& C) { C.SetCrossPolygonsEps(0); }), Valid, 0.002, "", nullptr, "",
       true},
      {"CrossPolygonsEps 0.01", calc([](ISettingsCalc& C) { C.SetCrossPolygonsEps(0.01); }), Valid, 0.01},
      {"CrossPolygonsEps 0.0101", calc([](ISettingsCalc& C) { C.SetCrossPolygonsEps(0.0101); }), Refused, 0,
       "(CrossPolygonsEps) равно 0.0101, а допустимо от 0 до 0.01"},
      // The mesh. The check warns above a quarter of the width, for every kind of plate, with the figure of the
      // error and the side that keeps it within 5 %. Just within a quarter the run is valid without a word and
      // within 15 % of a twentieth of the width (rigid plates lose most); just beyond it the mean moves by no more
      // than a step of the mesher and the warning begins; at 2 and 3 times it the mean falls by no more than the
      // figure the warning gives (against a fortieth; against a twentieth less). In the full sweep, just within
      // a quarter is checked against a fortieth too. Wider than the plate is refused, for every mesh method.
      {"side 0.99 of the warned share", warned(0.99), Valid, 0.15, "", fine, "fine"},
      {"side 0.99 of the warned share, against a fortieth", warned(0.99), Valid, 0.16, "", finest, "finest", true},
      // (The step of the mesher there is 3.8 % on the rigid example: the sides across its width go from four to
      // three.)
      {"side 1.01 of the warned share", warned(1.01), Warned, 0.04, "выходит заниженной до ", warned(0.99),
       "0.99 of the warned share"},
      {"side 2 times the warned share", warned(2), Warned, 0.23, "выходит заниженной до 2", fine, "fine"},
      {"side 3 times the warned share", warned(3), Warned, 0.33, "выходит заниженной до 3", fine, "fine"},
      {"side 1.01 b", side(1.01), Refused, 0, "больше ширины плиты"},
      {"count by plate, side 0.5 b", count(mmApproxCountByPlateMaximum, 0.5), Warned, 0.327,
       "выходит заниженной до ", fine, "fine"},
      {"count by plate 1",
       [](const IPtr<IRuvoltProject>& P) {
         P->GetSettings()->GetMesh()->SetMeshMethod(mmApproxCountByPlateMaximum);
         P->GetSettings()->GetMesh()->SetApproxCount(1);
       },
       Refused, 0, "(ApproxCount) 1 сторона треугольника"},
      {"count by polygon, side 0.5 b", count(mmApproxCountByPolygon, 0.5), Warned, 0.327,
       "выходит заниженной до ", fine, "fine", true},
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
      // The boundary conditions of a side at and beyond their bounds; what a condition imposes is not the
      // defaults' settlement, so the runs that go through are checked for a valid result only (the conditions'
      // own tests check what they impose).
      {"UZ 0.2 m", condition(bctUZ, 0.2), Valid, 1e9},
      {"UZ -0.2 m", condition(bctUZ, -0.2), Valid, 1e9, "", nullptr, "", true},
      {"UZ 0.201 m", condition(bctUZ, 0.201), Refused, 0,
       "перемещение UZ равно 0.201 м, а оно должно быть не больше 0.2 м по модулю"},
      // FiX 0.01 (the bound) on the FE raft's coarser mesh once ended at the iteration limit: the full step that
      // tested a damped pass released a node at the edge of the contact, which then pulled again when pressed.
      {"FiX 0.01", condition(bctFiX, 0.01), Valid, 1e9},
      {"FiX 0.005", condition(bctFiX, 0.005), Valid, 1e9},
      {"FiX -0.0101", condition(bctFiX, -0.0101), Refused, 0,
       "поворот FiX равно -0.0101 рад, а оно должно быть не больше 0.01 рад по модулю"},
      {"FiY -0.01", condition(bctFiY, -0.01), Valid, 1e9, "", nullptr, "", true},
      {"FiY 0.0101", condition(bctFiY, 0.0101), Refused, 0, "поворот FiY равно 0.0101 рад"},
      // The loads at and beyond their bounds.
      // At the bound of the pressure the FE raft (a side of 3 m) presses everywhere and settles 5.1 m on the mean,
      // 6.3 m at most. It once ended at the iteration limit there (and from 1 MPa on): a node's settlement stepped
      // as its pressure changed, and the passes went round the step (9.9, 4.7, 3.6 mm, damped to 3.3 mm and back)
      // without meeting the 0.2 mm. Its settlement now follows the pressure: the run converges at the default
      // summation step, within the step's error of the mean at a step of 0.1 m and to the mean at a hundred times
      // tighter tolerance (below; in the full sweep at 1, 2, 3 and 5 MPa too).
      {"pressure 10 MPa, Dh 0.1",
       [&](const IPtr<IRuvoltProject>& P) {
         pressure(1e7)(P);
         fineDh(P);
       },
       Valid, 0.001, "",
       [&](const IPtr<IRuvoltProject>& P) {
         pressure(1e7)(P);
         fineDh(P);
         tight(P);
       },
       "pressure, fine Dh, tight", true},
      {"pressure 10 MPa", pressure(1e7), Valid, 0.005, "",
       [&](const IPtr<IRuvoltProject>& P) {
         pressure(1e7)(P);
         fineDh(P);
       },
       "pressure, fine Dh"},
      {"pressure 10.1 MPa", pressure(1.01e7), Refused, 0, "давление 1.01e+07 Па, а оно должно быть не больше 1e+07"},
      {"force 1.01 GN", force(1.01e9), Refused, 0, "сила 1.01e+09 Н"},
  };
  const struct {
    const char *Name, *ReferenceName;
    double Pressure;
    bool IsInFullSweepOnly;
  } pressures[] = {{"pressure 10 MPa, against a tighter tolerance", "pressure 10 MPa, tight", 1e7, false},
                   {"pressure 1 MPa", "pressure 1 MPa, tight", 1e6, true},
                   {"pressure 2 MPa", "pressure 2 MPa, tight", 2e6, true},
                   {"pressure 3 MPa", "pressure 3 MPa, tight", 3e6, true},
                   {"pressure 5 MPa", "pressure 5 MPa, tight", 5e6, true}};
  for (const auto& p : pressures) {
    const double value = p.Pressure;
    cases.push_back({p.Name, pressure(value), Valid, 0.001, "",
                     [=](const IPtr<IRuvoltProject>& P) {
                       pressure(value)(P);
                       tight(P);
                     },
                     p.ReferenceName, p.IsInFullSweepOnly});
  }
  checkCases(cases);
}

// The same for the columns (piles and jet columns): every value the check bounds at, inside and outside its bound,
// and every model of the columns and of the piles, on the raft on piles as a finite-element and as a rigid plate
// (in the full sweep also on the raft on jet columns). A column of no diameter or modulus failed after meshing
// with «TSolverPile.AddKData: K»: it is refused naming the field, the soil and the value. Values that change
// what is calculated (a diameter, a modulus, a model) are checked to run valid without a message; their figures
// are the method's, not an error. Jet columns as a pile cluster at a step of 2 m settle more the thicker they are
// beyond a diameter of about 1.2 m (5.24 mm at 0.6, 4.87 at 1.2, 4.94 at 1.4, 5.58 at 1.5, 7.16 at 2.0): closer
// than 1.5 d the check warns, so the diameter of 2 m (touching columns) is warned on the jet fields.
TEST(SettingBoundsRuns, EveryBoundedColumnAndConditionValueIsRefusedWarnedOrSound) {
  const auto field = [](std::function<void(IJetField&)> Set) {
    return [=](const IPtr<IRuvoltProject>& P) { Set(*P->GetModel()->GetJetFields()->GetItem(0)); };
  };
  const auto jetSoils = [&](std::function<void(IJetSoil&)> Set) {
    return field([=](IJetField& F) {
      for (int32_t i = 0; i < F.GetJetSoilCount(); ++i) Set(*F.GetJetSoil(i));
    });
  };
  // One jet soil: that of the loam the columns pass through.
  const auto loamJetSoil = [&](std::function<void(IJetSoil&)> Set) {
    return field([=](IJetField& F) { Set(*F.GetJetSoil(1)); });
  };
  const auto model = [](std::function<void(ISettingsModel&)> Set) {
    return [=](const IPtr<IRuvoltProject>& P) { Set(*P->GetSettings()->GetModel()); };
  };
  // The deepest log's bottom lies at 134.7 - 34.1 m: the columns' top is at 133 m.
  const double toLogs = 133.0 - (134.7 - 34.1);
  const std::vector<TCase> columnCases = {
      {"diameter 0", loamJetSoil([](IJetSoil& S) { S.SetDiameter(0); }), Refused, 0,
       "Поле Jet 1: грунт 2: диаметр 0 м"},
      {"diameter 0.1", jetSoils([](IJetSoil& S) { S.SetDiameter(0.1); }), Valid, 1, "", nullptr, "", true},
      {"diameter 2", jetSoils([](IJetSoil& S) { S.SetDiameter(2); }), Valid, 1, "шаг колонн 2 м меньше полутора",
       nullptr, "", true, "", "jet"},
      {"modulus 0", loamJetSoil([](IJetSoil& S) { S.SetDefMod(0); }), Refused, 0,
       "модуль деформации 0 МПа, а они должны быть больше 0"},
      {"modulus -1 Pa", loamJetSoil([](IJetSoil& S) { S.SetDefMod(-1); }), Refused, 0, "модуль деформации -1e-06 МПа"},
      {"modulus 1 MPa", jetSoils([](IJetSoil& S) { S.SetDefMod(1e6); }), Valid, 1, "", nullptr, "", true},
      {"modulus 1e12", jetSoils([](IJetSoil& S) { S.SetDefMod(1e12); }), Valid, 1},
      {"length 0", field([](IJetField& F) { F.SetLength(0); }), Refused, 0, "длина колонн 0 м"},
      {"length 0.5", field([](IJetField& F) { F.SetLength(0.5); }), Valid, 1, "", nullptr, "", true},
      {"length to the logs", field([=](IJetField& F) { F.SetLength(toLogs); }), Valid, 1},
      {"length beyond the logs", field([=](IJetField& F) { F.SetLength(toLogs + 0.01); }), Refused, 0,
       "ниже самой глубокой скважины"},
      // The models of the columns compute other things (a composite soil, a foundation block, the plate on the
      // columns alone: 0.1 to 5 times the piles' mean): each runs valid without a message, within that span.
      {"floating", model([](ISettingsModel& M) { M.SetPileType(ptFloating); }), Valid, 5, "", nullptr, "", true},
      {"standing simple", model([](ISettingsModel& M) { M.SetPileType(ptStandingSimple); }), Valid, 5, "", nullptr,
       "", true},
      {"cluster", model([](ISettingsModel& M) { M.SetPileCountType(pctCluster); }), Valid, 5, "", nullptr, "", true},
      {"single", model([](ISettingsModel& M) { M.SetPileCountType(pctSingle); }), Valid, 5, "", nullptr, "", true},
      {"MGSU", model([](ISettingsModel& M) { M.SetJetCalcMethod(jcmMGSU); }), Valid, 5, "", nullptr, "", true},
      {"conditional foundation", model([](ISettingsModel& M) { M.SetJetCalcMethod(jcmConditionalFoundation); }),
       Valid, 5, "", nullptr, "", true},
      // The rigid raft standing on its 135 jet columns alone once missed its load by 1.1 kN: the rigid plate's
      // matrix took the group's stiffness as symmetric.
      {"rigid standing", model([](ISettingsModel& M) { M.SetJetCalcMethod(jcmRigidStanding); }), Valid, 5, "",
       nullptr, "", true},
  };
  checkCases(columnCases,
             {{"FE piles", &buildRaftOnColumns<examples::TRaftVariant::StandingPiles, ptFiniteElement>},
              {"rigid piles", &buildRaftOnColumns<examples::TRaftVariant::StandingPiles, ptRigid>}});
  // The jet columns as a cluster of 135 piles take minutes under the sanitizers.
  if (std::getenv("RV_FULL_SWEEP"))
    checkCases(columnCases, {{"FE jet", &buildRaftOnColumns<examples::TRaftVariant::JetCluster, ptFiniteElement>},
                             {"rigid jet", &buildRaftOnColumns<examples::TRaftVariant::JetCluster, ptRigid>}});
}

// The rigid example on its own count of elements (100: a side of 0.152 of its 10 m width) runs without a question,
// and its results say by how much the mesh makes its mean settlement low; the figure holds against a finer mesh
// (a fortieth of the width: 10.3 % low, said "до 12 %", the table's next share, 0.2) and the loss is above the
// 5 % the notice begins at. A side swept past that side (a twelfth of the
// width) and past a quarter: nothing, a notice; beyond a quarter the question as before, and after it the same
// text with the results.
TEST(SettingBoundsRuns, ARigidPlatesMeshCoarserThanATwelfthIsNoticedWithTheResults) {
  const auto side = [](double Share) {
    return [Share](const IPtr<IRuvoltProject>& P) {
      P->GetSettings()->GetMesh()->SetMeshMethod(mmSideSize);
      P->GetSettings()->GetMesh()->SetSideSize(Share * 10);
    };
  };
  const auto asBuilt = [](const IPtr<IRuvoltProject>&) {};
  // The reference: a fortieth of the width, as the table was measured, in the full sweep; else a twentieth (a
  // third of the time under the sanitizers), against which every loss is smaller still.
  const TOutcome finest = run(&examples::BuildRigidExample, side(std::getenv("RV_FULL_SWEEP") ? 0.025 : 0.05));
  ASSERT_TRUE(finest.IsValid && finest.Notices.empty() && finest.Warnings.empty()) << finest.Failure;
  struct TRun {
    const char* Name;
    std::function<void(const IPtr<IRuvoltProject>&)> Set;
    bool IsAsked;
    const char* Notice;  // the notice's words; empty: none
  };
  const TRun runs[] = {
      {"as built", asBuilt, false,
       "Плита 1: при желаемом числе элементов сетки (ApproxCount) 100 сторона треугольника 1.52 м больше 1/12 ширины "
       "плиты (10 м): при такой сетке средняя осадка жёсткой плиты выходит заниженной до 12 % (против сетки со "
       "стороной в 1/40 ширины). Для осадки с погрешностью сетки не больше 5 % задайте в настройках сетки больше "
       "элементов, чтобы сторона была не больше 0.833 м."},
      {"0.99 of a twelfth", side(0.99 / 12), false, ""},
      {"1.01 of a twelfth", side(1.01 / 12), false, "больше 1/12 ширины плиты (10 м)"},
      {"0.99 of a quarter", side(0.99 / 4), false, "больше 1/12 ширины плиты (10 м)"},
      {"1.01 of a quarter", side(1.01 / 4), true, "больше четверти ширины плиты (10 м)"},
  };
  for (const TRun& r : runs) {
    SCOPED_TRACE(r.Name);
    const TOutcome outcome = run(&examples::BuildRigidExample, r.Set);
    ASSERT_TRUE(outcome.IsValid) << outcome.Failure;
    EXPECT_TRUE(outcome.Errors.empty());
    EXPECT_EQ(outcome.Warnings.size(), r.IsAsked ? 1u : 0u);
    if (std::string(r.Notice).empty()) {
      EXPECT_EQ(outcome.Notices, std::vector<std::string>{});
      continue;
    }
    ASSERT_EQ(outcome.Notices.size(), 1u);
    EXPECT_NE(outcome.Notices[0].find(r.Notice), std::string::npos) << outcome.Notices[0];
    if (r.IsAsked && !outcome.Warnings.empty()) {
      EXPECT_EQ(outcome.Notices[0], outcome.Warnings[0]);
    }
    // The figure said is what the mesh costs against a fortieth of the width, rounded, and beyond 5 %.
    const std::string words = "заниженной до ";
    const size_t at = outcome.Notices[0].find(words);
    ASSERT_NE(at, std::string::npos);
    const double said = std::stod(outcome.Notices[0].substr(at + words.size()));
    const double lost = 100 * (1 - outcome.MeanS / finest.MeanS);
    EXPECT_LE(lost, said + 0.5);
    if (std::string(r.Name) == "as built") {
      EXPECT_GT(lost, 5);
    }
  }
}

}  // namespace core::test
