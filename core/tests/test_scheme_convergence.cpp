// Every iteration scheme of the calculation dialog on every example project and on plates that lift off the
// soil, with the soil as it is, with every plate on its smallest bed coefficient and with the soil switched off.
// A model with a solution is solved by every scheme: a run ends valid with a stored contact pressure that,
// with the piles, carries each plate's load (summed here apart from the calculation), or it is refused for a
// physical reason that its message names. Ending at the iteration limit is neither.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "ExampleProjects.h"
#include "ProjectRun.h"
#include "RuvoltCore.Project.h"
#include "RuvoltCore.Results.InnerTypes.h"
#include "RuvoltCore.Solver.h"
#include "SyntheticProject.h"

namespace core::test {
namespace {

using common::IPtr;
using common::Make;
using common::Supports;

enum class TSoil { AsItIs, UniformSprings, Off };

const char* soilName(TSoil Soil) {
  return Soil == TSoil::AsItIs ? "soil" : Soil == TSoil::UniformSprings ? "uniform springs" : "soil off";
}

const char* schemeName(TCalcMethod Method) {
  switch (Method) {
    case cmSimple: return "simple";
    case cmUMethod: return "U";
    case cmPMethod: return "P";
    case cmComplex: return "complex";
  }
  return "?";
}

// A model to calculate: a project with its plates, loads and settings, and the mesh side it is run at (0: its
// own).
struct TModelCase {
  const char* Name;
  IPtr<IRuvoltProjectExt> (*Make)();
  double SideSize;
};

IPtr<IRuvoltProjectExt> exampleProject(const char* FileName) {
  for (const auto& file : examples::ExampleFiles())
    if (std::string(file.FileName) == FileName) {
      IPtr<IRuvoltProjectExt> project = Make<TProject>();
      file.Build(project);
      return project;
    }
  ADD_FAILURE() << "no example " << FileName;
  return nullptr;
}

// The synthetic raft's geology with a rigid 30 × 18 m plate of its own under 5 kPa and a column at (X, Y) from
// the plate's corner.
IPtr<IRuvoltProjectExt> columnOnWidePlate(double X, double Y, double F) {
  IPtr<IRuvoltProjectExt> project = bench::MakeSyntheticProject(bench::TSyntheticSize::B1k, bench::TSyntheticVariant::FE);
  const auto model = project->GetModel();
  model->GetPlates()->Clear();
  const auto loads = model->GetLoads();
  loads->GetPointLoads()->Clear();
  loads->GetLinearLoads()->Clear();
  loads->GetAreaLoads()->Clear();
  loads->GetPlateLoads()->Clear();
  const auto plate = examples::AddRectanglePlate(model, "Плита", 0, 2, 30, 20, -3, 1);
  plate->SetPlateType(ptRigid);
  project->GetSettings()->GetPlate()->SetPlateType(ptRigid);
  loads->GetPlateLoads()->AddNew(plate, 5e3);
  loads->GetPointLoads()->AddNew(X, 2 + Y, F, 0, 0);
  return project;
}

// A plate 8 × 6 m at site coordinates on one soil of 20 MPa, under 50 kPa and a column at (X, Y) from its corner.
IPtr<IRuvoltProjectExt> columnOnSmallPlate(TPlateType Type, double X, double Y, double F) {
  IPtr<IRuvoltProjectExt> project = Make<TProject>();
  const double x0 = 512345.6, y0 = 6012345.8;
  const auto model = project->GetModel();
  examples::AddExampleGeology(model, {{"1", "Суглинок", 19000, 20000, 20e6, 0.3}},
                              {{x0 - 6, y0 - 6, 100.0, {30.0}},
                               {x0 + 14, y0 - 6, 100.0, {30.0}},
                               {x0 + 14, y0 + 12, 100.0, {30.0}},
                               {x0 - 6, y0 + 12, 100.0, {30.0}}});
  const auto plate = examples::AddRectanglePlate(model, "Плита", x0, y0, x0 + 8, y0 + 6, 99.0, 0.6);
  plate->SetPlateType(Type);
  const auto settings = project->GetSettings();
  settings->GetPlate()->SetPlateType(Type);
  settings->GetMesh()->SetMeshMethod(mmSideSize);
  const auto loads = model->GetLoads();
  loads->GetPlateLoads()->AddNew(plate, 50e3);
  loads->GetPointLoads()->AddNew(x0 + X, y0 + Y, F, 0, 0);
  return project;
}

// What a run ended with: its error text (empty when valid), its outcome and passes, and per plate what its
// stored pressure and piles carry against its load.
struct TOutcome {
  std::string Failure;
  TCalcResult Result = crValid;
  int32_t Passes = 0;
  struct TPlateBalance {
    double Load = 0, Carried = 0;
  };
  std::vector<TPlateBalance> Plates;
};

TOutcome run(const TModelCase& Case, TCalcMethod Method, TSoil Soil) {
  TOutcome outcome;
  const IPtr<IRuvoltProjectExt> project = Case.Make();
  const auto settings = project->GetSettings();
  settings->GetCalc()->SetCalcMethod(Method);
  // A scheme that cycles shows it long before; the default limit of 200 passes only makes the run long.
  settings->GetCalc()->SetMaxIterCount(60);
  if (Case.SideSize > 0) {
    settings->GetMesh()->SetMeshMethod(mmSideSize);
    settings->GetMesh()->SetSideSize(Case.SideSize);
  }
  settings->GetSoil()->SetIsSetCoSRToMin(Soil == TSoil::UniformSprings);
  settings->GetPlate()->SetIsSoilEnabled(Soil != TSoil::Off);
  outcome.Failure = CalculateProject(project, &outcome.Passes);
  const auto results = Supports<IInnerResults>(project->GetResults());
  if (outcome.Failure.empty() && results->GetCalcResult() == crCycled)
    outcome.Failure = "Расчет не выполнен. Превышено максимальное число итераций.";
  outcome.Result = results->GetCalcResult();
  if (!outcome.Failure.empty()) return outcome;
  // The stored pressure, linear over each triangle, and the pile forces of every area, per plate.
  outcome.Plates.resize(size_t(results->GetPlateCount()));
  for (int32_t k = 0; k < results->GetPlateCount(); ++k)
    outcome.Plates[size_t(k)].Load = results->GetPlate(k)->GetPreCalc()->GetFz0();
  for (int32_t a = 0; a < results->GetAreaCount(); ++a) {
    const auto area = results->GetArea(a);
    const int32_t k = area ? area->GetGeometry()->GetPlateIndex() : -1;
    if (k < 0 || k >= int32_t(outcome.Plates.size())) continue;
    const auto mesh = area->GetMesh();
    const auto data = area->GetData();
    double& carried = outcome.Plates[size_t(k)].Carried;
    for (int32_t e = 0; e < mesh->GetElemCount(); ++e) {
      const TMeshElem m = mesh->GetElem(e);
      const auto a1 = mesh->GetPoint(m.Point1Index), a2 = mesh->GetPoint(m.Point2Index), a3 = mesh->GetPoint(m.Point3Index);
      const double s = std::fabs((a2.X - a1.X) * (a3.Y - a1.Y) - (a2.Y - a1.Y) * (a3.X - a1.X)) / 2;
      carried += s * (data->GetP(m.Point1Index) + data->GetP(m.Point2Index) + data->GetP(m.Point3Index)) / 3;
    }
    for (int32_t i = 0; i < data->GetPileCount(); ++i) carried += data->GetPileF(i);
  }
  return outcome;
}

struct TRow {
  TModelCase Model;
};

void PrintTo(const TRow& Row, std::ostream* Out) { *Out << Row.Model.Name; }

struct SchemesSolveTheModels : ::testing::TestWithParam<std::tuple<TRow, TCalcMethod, TSoil>> {};

TEST_P(SchemesSolveTheModels, RunIsValidAndItsPressureCarriesTheLoad) {
  const auto& [row, method, soil] = GetParam();
  SCOPED_TRACE(std::string(row.Model.Name) + ", scheme " + schemeName(method) + ", " + soilName(soil));
  const TOutcome o = run(row.Model, method, soil);
  RecordProperty("passes", o.Passes);
  RecordProperty("outcome", o.Failure.empty() ? "valid" : o.Failure.substr(0, o.Failure.find(':')));
  // The single pass (uniform springs, soil off) iterates the nodes that press as the schemes do, so every
  // cell of the table is a solution.
  ASSERT_TRUE(o.Failure.empty()) << o.Failure;
  EXPECT_EQ(o.Result, crValid);
  for (size_t k = 0; k < o.Plates.size(); ++k) {
    const auto& p = o.Plates[k];
    // Where a plate lifts off, the linear pressure between the nodes misses the solve's springs along the
    // contact edge, a strip as wide as a triangle.
    EXPECT_NEAR(p.Carried / p.Load, 1, 0.02) << "plate " << k;
  }
}

std::string rowName(const ::testing::TestParamInfo<SchemesSolveTheModels::ParamType>& Info) {
  std::string name = std::string(std::get<0>(Info.param).Model.Name) + "_" + schemeName(std::get<1>(Info.param)) +
                     "_" + soilName(std::get<2>(Info.param));
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

const TRow ExampleRows[] = {
    {{"example", [] { return exampleProject("example.rvpx"); }, 2.0}},
    {{"flexible", [] { return exampleProject("flexible.rvpx"); }, 1.0}},
    {{"rigid", [] { return exampleProject("rigid.rvpx"); }, 0}},
    {{"raft", [] { return exampleProject("raft.rvpx"); }, 3.0}},
    {{"raft_jet", [] { return exampleProject("raft_jet.rvpx"); }, 3.0}},
    {{"raft_piles", [] { return exampleProject("raft_piles.rvpx"); }, 3.0}},
};

// Under the column the plate lifts off the soil over a part of its area; the P scheme solved these in 5 to 13
// passes while the others swung at the edge of the part that presses until the iteration limit.
const TRow LiftingRows[] = {
    {{"wide_column_20_11", [] { return columnOnWidePlate(20, 11, 5e6); }, 2.5}},
    {{"wide_column_27_15", [] { return columnOnWidePlate(27, 15, 5e6); }, 2.5}},
    {{"small_rigid_column_7_8_3", [] { return columnOnSmallPlate(ptRigid, 7.8, 3, 4e6); }, 0.5}},
    {{"small_fe_column_7_8_3", [] { return columnOnSmallPlate(ptFiniteElement, 7.8, 3, 4e6); }, 1.0}},
};

// One group per soil option, so that the runs spread over the cores.
#define SCHEME_TABLE(Name, Rows, Soil)                                                                    \
  INSTANTIATE_TEST_SUITE_P(Name, SchemesSolveTheModels,                                                   \
                           ::testing::Combine(::testing::ValuesIn(Rows),                                  \
                                              ::testing::Values(cmSimple, cmUMethod, cmPMethod, cmComplex), \
                                              ::testing::Values(Soil)),                                   \
                           rowName)
SCHEME_TABLE(ExamplesOnTheirSoil, ExampleRows, TSoil::AsItIs);
SCHEME_TABLE(ExamplesOnUniformSprings, ExampleRows, TSoil::UniformSprings);
SCHEME_TABLE(ExamplesWithoutSoil, ExampleRows, TSoil::Off);
SCHEME_TABLE(LiftingPlatesOnTheirSoil, LiftingRows, TSoil::AsItIs);
SCHEME_TABLE(LiftingPlatesOnUniformSprings, LiftingRows, TSoil::UniformSprings);
SCHEME_TABLE(LiftingPlatesWithoutSoil, LiftingRows, TSoil::Off);
#undef SCHEME_TABLE

}  // namespace
}  // namespace core::test
