#include "RuvoltCore.Solver.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <memory>
#include <utility>

#include <fmt/format.h>

#include "Common.Geometry.Predicates.h"
#include "Common.Math.Types.h"
#include "Common.Notifier.Classes.h"
#include "RuvoltCore.CalculatedData.BoreholeData.h"
#include "RuvoltCore.OutsideLoads.h"
#include "RuvoltCore.PlateHolder.h"
#include "RuvoltCore.Results.Loads.h"
#include "RuvoltCore.SchemeChecker.Core.h"
#include "RuvoltCore.SchemeChecker.Elements.h"
#include "RuvoltCore.SchemeChecker.Event.h"
#include "RuvoltCore.Solver.BoundaryConditions.h"
#include "RuvoltCore.Solver.FEPlate.h"
#include "RuvoltCore.Solver.Fields.h"
#include "RuvoltCore.Solver.Checks.h"
#include "RuvoltCore.Solver.Geometry.h"
#include "RuvoltCore.Solver.Jet.h"
#include "RuvoltCore.Solver.LoadBalance.h"
#include "RuvoltCore.Solver.Mesh.h"
#include "RuvoltCore.Solver.Pile.h"
#include "RuvoltCore.Solver.PlateFoundation.Rigid.h"
#include "RuvoltCore.Solver.Rounder.h"
#include "RuvoltCore.Solver.Soil.Foundation.h"
#include "RuvoltCore.Solver.Stress.h"
#include "RuvoltCore.SourceData.InnerTypes.h"

namespace core {

using common::Make;
using common::Supports;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

IPtr<common::INotifier> notifierOf(const IPtr<IModel>& Model) {
  const auto inner = Supports<IInnerModel>(Model);
  return inner ? inner->GetNotifier() : nullptr;
}

// Plate groups in the order of the settlement stage.
constexpr TPlateType GroupOrder[] = {ptRigid, ptFiniteElement, ptFlexible};

}  // namespace

TSolverParts TSolver::MakeParts(const IPtr<IModel>& AModel, const IPtr<IInnerResults>& AResults,
                                const IPtr<ISettings>& ASettings, const IPtr<ICalculatedData>& ACalculatedData,
                                const IPtr<ISolverStress>& AStress) {
  TSolverParts parts;
  parts.BoreholeData = Make<TBoreholeData>(notifierOf(AModel), AModel->GetGeology(), AModel->GetJetFields(),
                                           AResults->GetJetFieldList(), ASettings);
  parts.Rounder = Make<TSolverRounder>(ASettings);
  auto geometry = Make<TSolverGeometry>(AModel, ASettings, ACalculatedData->GetPlateData());
  parts.Geometry = geometry;
  parts.Stress = AStress ? AStress : IPtr<ISolverStress>(Make<TSolverStress>(AModel, AResults, ASettings));
  auto mesh = Make<TSolverMesh>(AModel, AResults, ASettings, ASettings->GetMesh());
  parts.Mesh = mesh;
  parts.BC = Make<TSolverBoundaryConditions>(ASettings);
  auto jet = Make<TSolverJet>(AModel, ACalculatedData, ASettings);
  parts.Jet = jet;
  // The loads stage takes the load triangles of finite-element areas from a finite-element solver of its own.
  const IPtr<TFPSolver> fillLoad = Make<TFPSolver>(AModel, AResults, nullptr, ASettings, ASettings->GetDebug(),
                                                   ASettings->GetCalc());
  auto loads = Make<TSolverLoads>(AModel, AResults, ASettings, parts.Stress, ACalculatedData,
                                  [fillLoad](const IPtr<IResultsDistLoadEditable>& Load, int32_t AreaIndex) {
                                    fillLoad->FillLoad(Load, AreaIndex);
                                  });
  parts.Loads = loads;
  parts.Snaps = std::make_shared<TModelSnapHolder>();
  geometry->SetSnaps(parts.Snaps);
  loads->SetSnaps(parts.Snaps);
  mesh->SetSnaps(parts.Snaps);
  parts.Fields = Make<TSolverFields>(AModel, ASettings);
  auto soil = Make<TSolverSoilFoundation>(AModel, AResults, ACalculatedData, ASettings, parts.Stress);
  parts.SoilFoundation = soil;
  auto rigid = Make<TPFSolver>(AModel, AResults, parts.SoilFoundation, ASettings, ASettings->GetDebug(),
                               ASettings->GetCalc());
  auto fe = Make<TFPSolver>(AModel, AResults, parts.SoilFoundation, ASettings, ASettings->GetDebug(),
                            ASettings->GetCalc());
  parts.PlateSolvers = {soil, rigid, fe};
  parts.SchemeChecker = Make<TSchemeChecker>(AModel, ACalculatedData, ASettings);
  // The pile stage's solver is made for each run and takes the calculation's stop with it.
  auto stopOfPiles = std::make_shared<const common::TStopQuery*>(nullptr);
  parts.MakeJetPiles = [AModel, ACalculatedData, ASettings, stopOfPiles]() -> IPtr<ISolverPile> {
    const auto result = Make<TSolverPile>(AModel, ACalculatedData, ASettings);
    result->SetStop(*stopOfPiles);
    return result;
  };
  // Raw pointers: the driver owns all seven for as long as it lives.
  TSolverGeometry* geometryStage = geometry.get();
  TSolverJet* jetStage = jet.get();
  TSolverMesh* meshStage = mesh.get();
  TSolverLoads* loadsStage = loads.get();
  TSolverPlateFoundationBase* solvers[] = {soil.get(), rigid.get(), fe.get()};
  parts.SetStop = [geometryStage, jetStage, meshStage, loadsStage, solvers,
                   stopOfPiles](const common::TStopQuery* Stop) {
    *stopOfPiles = Stop;
    geometryStage->SetStop(Stop);
    jetStage->SetStop(Stop);
    meshStage->SetStop(Stop);
    loadsStage->SetStop(Stop);
    for (auto* solver : solvers) solver->SetStopQuery(Stop);
  };
  return parts;
}

TSolver::TSolver(const IPtr<IModel>& AModel, const IPtr<IInnerResults>& AResults, const IPtr<ISettings>& ASettings,
                 const IPtr<ICalculatedData>& ACalculatedData)
    : TSolver(AModel, AResults, ASettings, ACalculatedData, MakeParts(AModel, AResults, ASettings, ACalculatedData)) {}

TSolver::TSolver(const IPtr<IModel>& AModel, const IPtr<IInnerResults>& AResults, const IPtr<ISettings>& ASettings,
                 const IPtr<ICalculatedData>& ACalculatedData, TSolverParts AParts)
    : FModel(AModel),
      FResults(AResults),
      FSettings(ASettings),
      FCalculatedData(ACalculatedData),
      FParts(std::move(AParts)),
      FSolverPlateLoads(std::make_unique<TSolverPlateLoads>(AModel, AResults)) {
  if (FParts.SetStop) FParts.SetStop(&FStop);
}

TSolver::~TSolver() {
  if (FParts.SetStop) FParts.SetStop(nullptr);
}

// ---------------------------------------------------------------------------------------------------------
// The executor

std::string TSolver::GetName() {
  std::string result = "Расчёт осадки";
  std::string step;
  if (const IPtr<ISolverPlateFoundation> solver = GetUsedPlateSolver()) step = solver->GetStepData();
  // Before a plate solver has a step to tell (the mesh, the piles, a pile group's matrix), the stage is told.
  if (step.empty() && FIsRunning.load())
    if (const char* caption = FStageCaption.load()) step = caption;
  if (!step.empty()) result += "\r\n" + step;
  return result;
}

double TSolver::GetProgress() {
  double sum = 0;
  int32_t count = 0;
  for (int32_t t = 0; t < 3; ++t) {
    const int32_t n = FGroupSizes[size_t(t)].load();
    if (n == 0 || !FParts.PlateSolvers[size_t(t)]) continue;
    sum += FParts.PlateSolvers[size_t(t)]->GetProgress() * n;
    count += n;
  }
  return count == 0 ? 0 : sum / count;
}

int32_t TSolver::GetNameMaxLineCount() {
  int32_t value = FNameMaxLineCount.load();
  if (value < 0) {
    value = 1;
    for (const auto& solver : FParts.PlateSolvers)
      if (solver) value = std::max(value, solver->GetNameMaxLineCount());
    FNameMaxLineCount.store(value);
  }
  return value;
}

void TSolver::Execute() {
  // The stop flag is not cleared here: a Stop pressed after the user started the run, before the worker thread
  // got here, still ends it. The scheme check that starts a run and the end of every run clear it.
  struct TClearStop {
    common::TStopFlag& Stop;
    ~TClearStop() { Stop.Reset(); }
  } clearStop{FStop};
  RunCreateMesh();
  if (!IsStopped()) {
    RunSolve(true);
    return;
  }
  // Stopped while the mesh was made: the run ends here.
  common::TNotifierLock lock(notifierOf(FModel));
  FResults->Clear(false);
  FResults->SetCalcResult(crTerminated);
  FSettings->GetFields()->SetDefault();
}

void TSolver::Terminate() {
  FStop.RequestStop();
  if (const IPtr<ISolverPlateFoundation> solver = GetUsedPlateSolver()) solver->Stop();
}

void TSolver::SetUsedPlateSolver(const IPtr<ISolverPlateFoundation>& Value) {
  IPtr<ISolverPlateFoundation> old;
  {
    std::lock_guard<std::mutex> lock(FGuard);
    old = std::exchange(FUsedPlateSolver, Value);
  }
}

IPtr<ISolverPlateFoundation> TSolver::GetUsedPlateSolver() {
  std::lock_guard<std::mutex> lock(FGuard);
  return FUsedPlateSolver;
}

void TSolver::SetErrorText(std::string Value) {
  std::lock_guard<std::mutex> lock(FGuard);
  FErrorText = std::move(Value);
}

std::string TSolver::GetErrorText() {
  std::lock_guard<std::mutex> lock(FGuard);
  return FErrorText;
}

// ---------------------------------------------------------------------------------------------------------
// The operations

bool TSolver::Check() {
  // The check starts a run the user asked for: a stop of an earlier run does not reach it.
  FStop.Reset();
  FResults->Clear(true);
  // The jet fields' derived data is made here, on the window's thread, so the calculation only reads it.
  if (const IPtr<IJetFieldList> fields = FModel->GetJetFields())
    for (int32_t i = 0; i < fields->GetCount(); ++i) fields->GetItem(i)->GetTriangleCount();
  const IPtr<ISchemeCheckerEventList> events = FParts.SchemeChecker->Check();
  FResults->SetEvents(events);
  return !events || events->GetCount() == 0;
}

void TSolver::CreateMesh() {
  FStop.Reset();
  RunCreateMesh();
}

void TSolver::Solve(bool IsContinueIfNeed) {
  FStop.Reset();
  RunSolve(IsContinueIfNeed);
}

void TSolver::BeginRun() {
  FIsRunning.store(true);
  SetErrorText({});
  FSettings->GetDebug()->SetCurrIterIndex(-1);
  for (const TPlateType t : {ptFlexible, ptRigid, ptFiniteElement})
    if (FParts.PlateSolvers[size_t(t)]) FParts.PlateSolvers[size_t(t)]->Initialize();
}

void TSolver::RefillPlates() {
  const IPtr<IResultsPlateList> plates = FResults->GetPlateList();
  plates->Clear();
  for (int32_t i = 0; i < FModel->GetPlates()->GetCount(); ++i) plates->AddNew();
}

const std::array<TSolver::TStage, 11>& TSolver::Stages() {
  static const std::array<TStage, 11> stages{{{reRoundValues, "DoRoundValues", &TSolver::DoRoundValues},
                                              {reGeometry, "DoGeometry", &TSolver::DoGeometry},
                                              {reMesh, "DoMesh", &TSolver::DoMesh},
                                              {rePlates, "DoPlates", &TSolver::DoPlates},
                                              {reBoundaryConditions, "DoBoundaryConditions", &TSolver::DoBoundaryConditions},
                                              {reJet, "DoJet", &TSolver::DoJet},
                                              {reGeology, "DoGeology", &TSolver::DoGeology},
                                              {reLoads, "DoLoads", &TSolver::DoLoads},
                                              {rePiles, "DoPiles", &TSolver::DoPiles},
                                              {reSettlement, "DoSettlement", &TSolver::DoSettlement},
                                              {reFields, "DoFields", &TSolver::DoFields}}};
  return stages;
}

const char* TSolver::StageCaption(TResultsElement Member) {
  switch (Member) {
    case reRoundValues: return "Округление исходных данных";
    case reGeometry: return "Геометрия плит и нагрузок";
    case reMesh: return "Построение сетки";
    case rePlates: return "Группы плит";
    case reBoundaryConditions: return "Граничные условия";
    case reJet: return "Поля Jet";
    case reGeology: return "Скважины в узлах сетки";
    case reLoads: return "Нагрузки на сетку";
    case rePiles: return "Жёсткость свай";
    case reSettlement: return "Осадка плит: подготовка расчёта";
    case reFields: return "Поля результатов";
    default: return nullptr;
  }
}

bool TSolver::RunOneStage(TResultsElement Member) {
  const auto found = std::find_if(Stages().begin(), Stages().end(),
                                  [Member](const TStage& Stage) { return Stage.Member == Member; });
  if (found == Stages().end()) throw common::ECEInvalidValue("TSolver.RunOneStage: Member");
  common::TNotifierLock lock(notifierOf(FModel));
  FStop.Reset();
  BeginRun();
  // The running flag and the solver in use are put back however the stage ends.
  struct TEnd {
    TSolver& Solver;
    ~TEnd() {
      Solver.SetUsedPlateSolver(nullptr);
      Solver.FIsRunning.store(false);
    }
  } end{*this};
  if (Member == reRoundValues) {
    FResults->Clear(true);
    RefillPlates();
  }
  return RunStage(found->Member, found->Name, [this, found] { return (this->*found->Work)(); });
}

void TSolver::RunCreateMesh() {
  common::TNotifierLock lock(notifierOf(FModel));
  BeginRun();
  try {
    FResults->Clear(true);
    RefillPlates();
    // The first three stages: rounding, geometry, meshing.
    bool isDone = true;
    for (size_t s = 0; s < 3 && isDone; ++s) {
      const TStage& stage = Stages()[s];
      isDone = RunStage(stage.Member, stage.Name, [this, &stage] { return (this->*stage.Work)(); });
    }
    if (!isDone && IsStopped()) FResults->SetCalcResult(crTerminated);
  } catch (const std::exception& e) {
    SetErrorText(e.what());
  }
  FIsRunning.store(false);
}

bool TSolver::RunStage(TResultsElement Member, const char* Name, const std::function<bool()>& Work) {
  // A stop asked for before the settlement stage starts no further stage.
  const bool isStoppable = Member < reSettlement;
  if (isStoppable && IsStopped()) {
    if (GetErrorText().empty()) SetErrorText(Name);
    return false;
  }
  if (FResults->HasElement(Member)) return true;
  FStageCaption.store(StageCaption(Member));
  // A stop that came while the stage ran ends the run after it.
  if (Work() && !(isStoppable && IsStopped())) return true;
  SetErrorText(Name);
  return false;
}

void TSolver::RunSolve(bool IsContinueIfNeed) {
  common::TNotifierLock lock(notifierOf(FModel));
  BeginRun();
  bool isStoppedEarly = false;
  try {
    if (!IsContinueIfNeed || !FResults->HasElement(reGeometry)) RefillPlates();
    bool isDone = true;
    for (const TStage& stage : Stages()) {
      isDone = RunStage(stage.Member, stage.Name, [this, &stage] { return (this->*stage.Work)(); });
      if (!isDone && IsStopped() && stage.Member <= reSettlement) isStoppedEarly = true;
      if (!isDone) break;
    }
    if (isDone) {
      CheckSettlements();
      FResults->SetIsValid(true);
      NoteCoarseMeshes();
    }
  } catch (const std::exception& e) {
    SetErrorText(e.what());
  }
  if (!FResults->GetIsValid()) FResults->Clear(false);
  if (isStoppedEarly) FResults->SetCalcResult(crTerminated);
  FSettings->GetFields()->SetDefault();
  SetUsedPlateSolver(nullptr);
  FIsRunning.store(false);
  FNameMaxLineCount.store(-1);
}

void TSolver::RecalcResults() {
  // A stop of an earlier run does not reach this one.
  FStop.Reset();
  SetErrorText({});
  try {
    if (RunStage(reJet, "DoJet", [this] { return DoJet(); }) &&
        RunStage(reGeology, "DoGeology", [this] { return DoGeology(); }) &&
        RunStage(rePiles, "DoPiles", [this] { return DoPiles(); })) {
      FParts.Fields->Recalc(FResults);
      FParts.Fields->Refresh(FieldManager(), FResults);
    }
  } catch (const std::exception& e) {
    SetErrorText(e.what());
    if (FResults->GetIsValid()) FResults->SetIsValid(false);
  }
}

void TSolver::RefreshResults() { FParts.Fields->Refresh(FieldManager(), FResults); }

IPtr<IResultsFieldManagerEditable> TSolver::FieldManager() {
  return Supports<IResultsFieldManagerEditable>(FResults->GetResultsManager()->GetFieldManager());
}

// ---------------------------------------------------------------------------------------------------------
// The stages

bool TSolver::DoRoundValues() {
  if (!FSettings->GetCalc()->GetIsRoundValues()) return true;
  const bool result = FParts.Rounder->RoundModel(FModel);
  if (result) FResults->AddElement(reRoundValues);
  return result;
}

bool TSolver::DoGeometry() {
  const bool result = FParts.Geometry->FillGeometry(FResults);
  if (result) FResults->AddElement(reGeometry);
  return result;
}

// False from the mesher means it was told to stop: no mesh is stored, so the member is not added.
bool TSolver::DoMesh() {
  if (!FParts.Mesh->FillMesh(FResults)) return false;
  FResults->AddElement(reMesh);
  return true;
}

bool TSolver::DoPlates() {
  for (auto& ids : FPlateIDs) ids.clear();
  for (int32_t a = 0; a < FResults->GetAreaCount(); ++a)
    if (FResults->GetArea(a)->GetGeometry()->GetPlateIndex() == -1) {
      FPlateIDs[ptFlexible].push_back(-1);
      break;
    }
  const IPtr<IPlateData> plateData = FCalculatedData->GetPlateData();
  const IPtr<IPlateList> plates = FModel->GetPlates();
  if (FResults->GetPlateCount() != plates->GetCount())
    throw common::ECEInvalidValue("TSolver.DoPlates: Results.PlateCount = Model.Plates.Count");
  for (int32_t q = 0; q < FResults->GetPlateCount(); ++q) {
    const TPlateType type = plateData->GetPlateType(q);
    if (type < ptFlexible || type > ptFiniteElement) throw common::ECEInvalidValue("TSolver.DoPlates: PlateType");
    const auto plate = Supports<IInnerResultsPlate>(FResults->GetPlate(q));
    plate->SetPlateType(type);
    const IPtr<IResultsPlatePreCalcEditable> pre = plate->GetPreCalcE();
    double a, sx, sy;
    if (plates->GetItem(q)->GetGeometricData(a, sx, sy)) {
      pre->SetArea(a);
      pre->SetSx(sx);
      pre->SetSy(sy);
      if (!common::isZero(a)) {
        pre->SetXc(sy / a);
        pre->SetYc(sx / a);
      }
    }
    int32_t areaIndex = -1;
    for (int32_t k = 0; k < FResults->GetAreaCount() && areaIndex < 0; ++k)
      if (FResults->GetArea(k)->GetGeometry()->GetPlateIndex() == q) areaIndex = k;
    pre->SetAreaIDCount(areaIndex < 0 ? 0 : 1);
    if (areaIndex >= 0) pre->SetAreaID(0, areaIndex);
    plate->UnionAreasToPlate(FResults);
    // A plate wholly inside a plate before it holds no area: that plate carries its place and its loads, and
    // there is nothing of its own to solve.
    const bool isHolding =
        areaIndex >= 0 && FResults->GetArea(areaIndex)->GetMesh()->GetPointCount() > 0;
    if (isHolding)
      FPlateIDs[size_t(type)].push_back(q);
    else
      NoteCoveredPlate(q);
  }
  for (int32_t t = 0; t < 3; ++t) FGroupSizes[size_t(t)].store(int32_t(FPlateIDs[size_t(t)].size()));
  FResults->AddElement(rePlates);
  return true;
}

void TSolver::NoteCoveredPlate(int32_t PlateIndex) {
  const IPtr<IPlateList> plates = FModel->GetPlates();
  const IPtr<IPlate> plate = plates->GetItem(PlateIndex);
  std::string text = fmt::format("Плита {} перекрыта плитами, стоящими в списке раньше неё, и рассчитана в их составе.",
                                 plate->GetID());
  if (const int32_t holderIndex = HoldingPlateIndex(plates, PlateIndex); holderIndex >= 0) {
    const int32_t holder = plates->GetItem(holderIndex)->GetID();
    text = fmt::format("Плита {} лежит внутри плиты {} и рассчитана в её составе: нагрузки плиты {} несёт плита {}.",
                       plate->GetID(), holder, plate->GetID(), holder);
  }
  if (!FResults->GetEvents()) FResults->SetEvents(Make<TSCEventList>());
  FResults->GetEvents()->Add(
      Make<TSCTextEvent>(scecWarning, scetValueInvalid, Make<common::TModelObjectList>(), text));
}

bool TSolver::DoBoundaryConditions() {
  FParts.BC->FillBoundaryConditions(FModel, FResults);
  FResults->AddElement(reBoundaryConditions);
  return true;
}

bool TSolver::DoJet() {
  FParts.Jet->FillJet(FResults);
  FResults->AddElement(reJet);
  return true;
}

bool TSolver::DoGeology() {
  const bool hasJet = FModel->GetJetFields() && FModel->GetJetFields()->GetCount() > 0;
  // The effective modulus reinforces a node by the share of the area it stands for that a field covers.
  const auto byCells = Supports<IBoreholeDataOfCells>(FParts.BoreholeData);
  const bool isByCell = byCells && hasJet && FSettings->GetModel()->GetJetCalcMethod() == jcmMGSU;
  // A node at a column holds, without its jet layers, what the column's borehole holds: that one, shared.
  TColumnBoreholes columns(hasJet ? IPtr<IResults>(FResults) : IPtr<IResults>());
  for (int32_t a = 0; a < FResults->GetAreaCount(); ++a) {
    const IPtr<IResultsArea> area = FResults->GetArea(a);
    const auto geology = Supports<IResultsGeologyEditable>(area->GetGeology());
    const IPtr<IResultsMesh> mesh = area->GetMesh();
    const int32_t n = mesh->GetPointCount();
    const IPtr<IBoreholeList> boreholes = geology->GetBoreholeList();
    const IPtr<IBoreholeList> initial = geology->GetInitBoreholeList();
    boreholes->Clear();
    initial->Clear();
    std::vector<std::vector<std::vector<common::TLPoint>>> cells;
    if (isByCell && n > 0) {
      const common::TLPoint* points = mesh->GetPointArray();
      const TMeshElem* elems = mesh->GetElemArray();
      cells = MeshNodeCells(std::vector<common::TLPoint>(points, points + n),
                            elems ? std::vector<TMeshElem>(elems, elems + mesh->GetElemCount()) : std::vector<TMeshElem>());
    }
    for (int32_t j = 0; j < n; ++j) {
      if (IsStopped()) return false;
      const common::TLPoint p = mesh->GetPoint(j);
      // The borehole without jet layers is the one that with them is built from: one interpolation for both,
      // where the borehole data gives it.
      IPtr<IBorehole> plain;
      const IPtr<IBorehole> borehole = isByCell  ? byCells->CreateVirtualBoreholeOfCell(p, cells[size_t(j)], plain)
                                       : byCells ? byCells->CreateVirtualBoreholeOfNode(p, plain)
                                                 : FParts.BoreholeData->CreateVirtualBorehole(p, true);
      if (!borehole) return false;
      boreholes->Add(borehole);
      IPtr<IBorehole> without = borehole;
      if (hasJet) {
        if (!plain) plain = FParts.BoreholeData->CreateVirtualBorehole(p, false);
        if (!plain) return false;
        // A node outside every field has no jet layers: its one borehole is both, held once as without fields.
        without = !Supports<IBoreholeJet>(borehole) && IsSameBoreholeData(borehole, plain) ? borehole
                                                                                           : columns.Share(plain);
      }
      initial->Add(without);
    }
  }
  FResults->AddElement(reGeology);
  return true;
}

bool TSolver::DoLoads() {
  // The loads' own answer is False only when told to stop: incomplete loads are not kept.
  if (!FParts.Loads->FillLoads(FResults) && IsStopped()) return false;
  double onPlates = 0;
  for (int32_t q = 0; q < FResults->GetPlateCount(); ++q) {
    double f, mx, my;
    FSolverPlateLoads->GetOnePlateForces(q, f, mx, my);
    const IPtr<IResultsPlatePreCalcEditable> pre = Supports<IResultsPlateEditable>(FResults->GetPlate(q))->GetPreCalcE();
    pre->SetFz0(f);
    pre->SetMx0(mx);
    pre->SetMy0(my);
    if (std::isfinite(f)) onPlates += f;
  }
  CheckLoadBalances(onPlates);
  FResults->AddElement(reLoads);
  return true;
}

void TSolver::CheckLoadBalances(double OnPlates) {
  // What each plate was given against what lies on it, built again from the model's loads and outlines alone.
  // The overlay may move loads across an outline by its own snap: that much is the user's drawing, not a loss.
  const IPtr<IPlateList> plates = FModel->GetPlates();
  const TPlateOutlines outlines(FModel);
  const double snap = FSettings->GetCalc()->GetCrossPolygonsEps();
  // The loads as the geometry stage snapped them: the stages distributed these.
  const IPtr<ILoadCollection> loads =
      (FParts.Snaps ? FParts.Snaps : std::make_shared<TModelSnapHolder>())->Get(FModel, snap)->GetLoads();
  double snapForce = 0;
  for (int32_t q = 0; q < FResults->GetPlateCount() && q < plates->GetCount(); ++q) {
    const IPtr<IResultsPlatePreCalc> pre = FResults->GetPlate(q)->GetPreCalc();
    if (std::isnan(pre->GetXc()) || std::isnan(pre->GetYc())) continue;
    const TLoadResultant source = SourceLoadsOnPlate(FModel, outlines, q, pre->GetXc(), pre->GetYc(), loads);
    const TLoadResultant assigned{pre->GetFz0(), pre->GetMx0(), pre->GetMy0(), 0};
    const TSnapTolerance tolerance =
        SnapToleranceOnPlate(FModel, outlines, q, pre->GetXc(), pre->GetYc(), snap, loads);
    snapForce += tolerance.F;
    CheckPlateLoadBalance(assigned, source, std::sqrt(std::fabs(pre->GetArea())), AreaNameOf(FModel, q), tolerance);
  }
  const TLoadResultant total = SourceLoadsTotal(FModel, loads);
  const double outside = total.F - OnPlates;
  if (total.F >= total.Magnitude * (1 - LoadBalanceTolerance)) CheckOutsideLoad(outside, total.Magnitude, snapForce);
  // Loads outside every plate load the ground, not a plate; what of them the soil cannot take is left out. The
  // user is told, the run goes on.
  const double tolerance = LoadBalanceTolerance * std::fmax(total.Magnitude, 1e3) + snapForce;
  for (const std::string& text : OutsideLoadTexts(outside, total.F, OutsideLoadPartsOf(FResults), tolerance)) {
    if (!FResults->GetEvents()) FResults->SetEvents(Make<TSCEventList>());
    FResults->GetEvents()->Add(
        Make<TSCTextEvent>(scecWarning, scetValueInvalid, Make<common::TModelObjectList>(), text));
  }
}

bool TSolver::DoPiles() {
  const TJetCalcMethod method = FSettings->GetModel()->GetJetCalcMethod();
  const bool hasJet = FModel->GetJetFields() && FModel->GetJetFields()->GetCount() > 0;
  FSolverJetPiles = (method == jcmRigidStanding || method == jcmPile) && hasJet && FParts.MakeJetPiles
                        ? FParts.MakeJetPiles()
                        : nullptr;
  if (FSolverJetPiles) FSolverJetPiles->Solve(FModel, FResults);
  for (const TPlateType t : {ptRigid, ptFiniteElement})
    if (const auto withPiles = Supports<ISolverPlateFoundationWithJetPiles>(FParts.PlateSolvers[size_t(t)]))
      withPiles->SetSolverJetPiles(FSolverJetPiles);
  FResults->AddElement(rePiles);
  return true;
}

bool TSolver::DoSettlement() {
  if (FSettings->GetCalc()->GetIsOneHcForPlate()) FillOneHcForPlates();
  bool isCycled = false;
  for (const TPlateType t : GroupOrder) {
    // A stop starts no further group.
    if (IsStopped()) break;
    const IPtr<ISolverPlateFoundation> solver = FParts.PlateSolvers[size_t(t)];
    SetUsedPlateSolver(solver);
    const std::vector<int32_t>& ids = FPlateIDs[size_t(t)];
    if (ids.empty() || !solver) continue;
    // A solver stopped before it had a complete iteration keeps nothing: the run ends as a stop before the
    // settlement stage does.
    if (!solver->Solve(ids.data(), int32_t(ids.size())) && IsStopped()) {
      SetUsedPlateSolver(nullptr);
      return false;
    }
    isCycled = isCycled || FResults->GetCalcResult() == crCycled;
  }
  SetUsedPlateSolver(nullptr);
  // The run's outcome from every group, not only the last one. Without a convergence norm the iterations end
  // after their first pass, so a run that iterates has then not converged (a run of one pass by design has).
  const bool isUnconverged = FSettings->GetCalc()->GetNormType() == cntNone && IsSettlementIterated();
  FResults->SetCalcResult(IsStopped()     ? crTerminated
                          : isCycled      ? crCycled
                          : isUnconverged ? crUnconverged
                                          : crValid);
  FResults->AddElement(reSettlement);
  return true;
}

bool TSolver::IsSettlementIterated() {
  if (FSettings->GetSoil()->GetIsSetCoSRToMin() || !FSettings->GetPlate()->GetIsSoilEnabled()) return false;
  if (FSettings->GetModel()->GetJetCalcMethod() != jcmRigidStanding) return true;
  for (int32_t q = 0; q < FResults->GetPlateCount(); ++q) {
    const IPtr<IResultsPileList> piles = FResults->GetPlate(q)->GetPiles();
    if (!piles || piles->GetCount() == 0) return true;
  }
  return false;
}

void TSolver::FillOneHcForPlates() {
  const int32_t plateCount = FResults->GetPlateCount();
  std::vector<double> p(size_t(plateCount), 0.0);
  for (int32_t i = 0; i < plateCount; ++i) {
    const IPtr<IResultsPlatePreCalc> pre = FResults->GetPlate(i)->GetPreCalc();
    const double fz = pre->GetFz0(), area = pre->GetArea();
    p[size_t(i)] = std::isnan(fz) || std::isnan(area) || common::isZero(area) ? 0 : fz / area;
  }
  // The loads stage's surface loads come back afterwards: the mean pressure serves only this pass.
  struct TSaved {
    IPtr<IResultsAreaEditable> Area;
    IPtr<IResultsPlateAreaEditable> PlateArea;
    IPtr<IResultsFlatDistLoad> Load;
  };
  std::vector<TSaved> saved;
  for (int32_t a = 0; a < FResults->GetAreaCount(); ++a) {
    const auto area = Supports<IResultsAreaEditable>(FResults->GetArea(a));
    const int32_t b = area->GetGeometry()->GetPlateIndex();
    if (b == -1) continue;
    if (b < 0 || b >= plateCount) throw common::ECEInvalidValue("TSolver.FillOneHcForPlates: PlateIndex");
    const auto load = Make<TResultsFlatDistLoad>(
        std::vector<double>(size_t(area->GetMesh()->GetPointCount()), p[size_t(b)]),
        FModel->GetPlates()->GetItem(b)->GetZ());
    if (const auto plateArea = Supports<IResultsPlateAreaEditable>(area)) {
      saved.push_back({nullptr, plateArea, plateArea->GetSurfLoad()});
      plateArea->SetSurfLoad(load);
    } else {
      saved.push_back({area, nullptr, area->GetFlatLoad()});
      area->SetFlatLoad(load);
    }
  }
  struct TRestore {
    std::vector<TSaved>& Saved;
    ~TRestore() {
      for (const TSaved& s : Saved)
        if (s.PlateArea)
          s.PlateArea->SetSurfLoad(s.Load);
        else
          s.Area->SetFlatLoad(s.Load);
    }
  } restore{saved};

  for (int32_t i = 0; i < plateCount; ++i)
    if (!FParts.SoilFoundation->SolvePlate(i, false)) return;  // stopped

  // The largest compressible depth per plate; NaN only when no node of the plate has one.
  std::vector<double> h(size_t(plateCount) + 1, NaN);
  for (int32_t a = 0; a < FResults->GetAreaCount(); ++a) {
    const IPtr<IResultsArea> area = FResults->GetArea(a);
    const int32_t b = area->GetGeometry()->GetPlateIndex();
    double& entry = h[b == -1 ? size_t(plateCount) : size_t(b)];
    const IPtr<IResultsSoil> soil = area->GetSoil();
    for (int32_t k = 0; k < soil->GetSoilNodeCount(); ++k) {
      const auto node = Supports<IResultsSoilNodeLayerwiseSummation>(soil->GetSoilNode(k));
      const IPtr<IHcData> hc = node ? node->GetHcData() : nullptr;
      const double value = hc ? hc->GetHc() : NaN;
      if (!std::isnan(value) && (std::isnan(entry) || value > entry)) entry = value;
    }
  }
  for (int32_t a = 0; a < FResults->GetAreaCount(); ++a) {
    const IPtr<IResultsArea> area = FResults->GetArea(a);
    const int32_t b = area->GetGeometry()->GetPlateIndex();
    if (b != -1) Supports<IResultsGeometryEditable>(area->GetGeometry())->SetUsedHc(h[size_t(b)]);
  }
}

bool TSolver::DoFields() {
  FParts.Fields->Recalc(FResults);
  FParts.Fields->Refresh(FieldManager(), FResults);
  FResults->AddElement(reFields);
  return true;
}

void TSolver::NoteCoarseMeshes() {
  const IPtr<IPlateList> plates = FModel->GetPlates();
  for (int32_t q = 0; q < plates->GetCount(); ++q) {
    const IPtr<IPlate> plate = plates->GetItem(q);
    // A plate inside another is meshed as part of it.
    if (!plate || !CoveredPlateNote(FResults, plates, q).empty()) continue;
    const TMeshSideFinding mesh = MeshSideFinding(*FSettings, *plate);
    if (mesh.Text.empty() || mesh.Class == scecError) continue;
    const IPtr<common::IModelObjectList> objs = Make<common::TModelObjectList>();
    objs->Add(plate);
    if (!FResults->GetEvents()) FResults->SetEvents(Make<TSCEventList>());
    FResults->GetEvents()->Add(Make<TSCTextEvent>(scecHint, scetValueInvalid, objs, mesh.Text));
  }
}

void TSolver::CheckSettlements() {
  const IPtr<IResultsManager> manager = FResults->GetResultsManager();
  const IPtr<common::IModelObjectList> flagged = Make<common::TModelObjectList>();
  const IPtr<IPlateList> plates = FModel->GetPlates();
  for (int32_t j = 0; j < FResults->GetPlateCount() && j < plates->GetCount(); ++j) {
    const IPtr<IResultsPlateAreaSummary> summary = manager->GetPlateSummary(j);
    if (!summary) continue;
    // A plate lifted by as much as it would have to settle is as implausible: a plate whose loads lift it off the
    // soil rests on the unit bed coefficient alone and shows lifts of kilometres.
    const double spMax = summary->GetSpMax(), spMin = summary->GetSpMin();
    double worst = spMax;
    if (!std::isnan(spMin) && (std::isnan(worst) || -spMin > worst)) worst = -spMin;
    const double s = std::sqrt(plates->GetItem(j)->GetArea());
    if (std::isnan(worst)) continue;
    if (worst > s || common::sameValue(worst, s)) flagged->Add(plates->GetItem(j));
  }
  if (flagged->GetCount() == 0) return;
  if (!FResults->GetEvents()) FResults->SetEvents(Make<TSCEventList>());
  FResults->GetEvents()->Add(Make<TSCEvent>(scecError, scetSettlementsTooLarge, flagged));
  throw ESettlementsTooLarge("TSolver.CheckSettlements: WrongPlateIDs");
}

}  // namespace core
