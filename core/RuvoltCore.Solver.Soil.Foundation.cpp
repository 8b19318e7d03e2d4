#include "RuvoltCore.Solver.Soil.Foundation.h"

#include <algorithm>
#include <cmath>
#include <atomic>
#include <exception>
#include <limits>
#include <mutex>

#include <fmt/printf.h>

#include "Common.WorkerPool.h"
#include "Unit_CommonExceptions.h"

namespace core {

using common::Make;
using common::Supports;

TSolverSoilFoundation::TSolverSoilFoundation(const IPtr<IModel>& AModel, const IPtr<IResultsEditable>& AResults,
                                             const IPtr<ICalculatedData>& ACalculatedData,
                                             const IPtr<ISettings>& ASettings, const IPtr<ISolverStress>& ASolverStress)
    : FModel(AModel),
      FResults(AResults),
      FCalculatedData(ACalculatedData),
      FSettings(ASettings),
      FSolverStress(ASolverStress) {
  const IPtr<ISettingsSoilMethodBasic> method = FSettings->GetSoil()->GetSP22();
  FSolverStd = Make<TSolverSoilLayerwiseSummation_SP_22_13330_2011>(FModel, FResults, FCalculatedData, FSettings,
                                                                    method, FSolverStress);
  FSolverJet = Make<TSolverSoilLayerwiseSummation_SP_22_13330_2011_Jet>(FModel, FResults, FCalculatedData, FSettings,
                                                                        method, FSolverStress);
}

double TSolverSoilFoundation::BedCoefficient(double P, double S) {
  if (std::isnan(P) || std::isnan(S) || std::fabs(S) <= 1e-12) return std::numeric_limits<double>::quiet_NaN();
  const double k = P / S;
  return k < -1e-12 ? 0 : k;
}

std::vector<IPtr<TSolverSoilLayerwiseSummation>>& TSolverSoilFoundation::MethodsFor(bool IsJet, int32_t ThreadCount) {
  auto& methods = IsJet ? FJetMethods : FStdMethods;
  if (methods.empty()) methods.push_back(IsJet ? FSolverJet : FSolverStd);
  const IPtr<ISettingsSoilMethodBasic> method = FSettings->GetSoil()->GetSP22();
  while (int32_t(methods.size()) < ThreadCount) {
    if (IsJet)
      methods.push_back(Make<TSolverSoilLayerwiseSummation_SP_22_13330_2011_Jet>(FModel, FResults, FCalculatedData,
                                                                                FSettings, method, FSolverStress));
    else
      methods.push_back(Make<TSolverSoilLayerwiseSummation_SP_22_13330_2011>(FModel, FResults, FCalculatedData,
                                                                            FSettings, method, FSolverStress));
  }
  return methods;
}

bool TSolverSoilFoundation::SolvePlate(int32_t PlateIndex, bool IsIgnoreTerminate) {
  const bool isJet = FSettings->GetModel()->GetJetCalcMethod() == jcmConditionalFoundation;
  const auto pool = common::GetSharedWorkerPool();
  auto& methods = MethodsFor(isJet, pool->GetThreadCount());
  FSolverSoil = methods.front();
  // A stop asked for before the plate leaves it unsolved at once: the snapshot alone takes a pass over every
  // load of the model, and a model of many plates would take one for each plate left before it ended.
  const bool isStoppedBefore = !IsIgnoreTerminate && IsTerminated();
  // The pressures are written: one snapshot of the stress for the whole plate, read by every thread. A service
  // without snapshots is asked directly.
  FSnapshot = nullptr;
  if (const auto source = Supports<ISolverStressSnapshotSource>(FSolverStress); source && !isStoppedBefore)
    FSnapshot = source->TakeSnapshot();
  const IPtr<ISolverStress> stress = FSnapshot ? IPtr<ISolverStress>(FSnapshot) : FSolverStress;
  for (auto& m : methods) {
    m->Clear();
    m->SetStop(IsIgnoreTerminate ? nullptr : &FStop);
    m->SetSolverStress(stress);
  }
  // The methods give the snapshot back whatever happens, so that it does not outlive the plate.
  struct TRestore {
    TSolverSoilFoundation& Owner;
    std::vector<IPtr<TSolverSoilLayerwiseSummation>>& Methods;
    ~TRestore() {
      for (auto& m : Methods) m->SetSolverStress(Owner.FSolverStress);
      Owner.FSnapshot = nullptr;
    }
  } restore{*this, methods};
  // The nodes of all the plate's areas, counted for the progress.
  int32_t nodeCount = 0;
  for (int32_t a = 0; a < FResults->GetAreaCount(); ++a) {
    auto area = FResults->GetArea(a);
    if (area->GetGeometry()->GetPlateIndex() == PlateIndex) nodeCount += area->GetMesh()->GetPointCount();
  }
  FNodesDone.store(0, std::memory_order_relaxed);
  FNodeCount.store(nodeCount, std::memory_order_relaxed);
  struct TCounted {
    std::atomic<int32_t>& Count;
    ~TCounted() { Count.store(0, std::memory_order_relaxed); }
  } counted{FNodeCount};
  bool result = !isStoppedBefore;
  for (int32_t a = 0; a < FResults->GetAreaCount(); ++a) {
    auto area = FResults->GetArea(a);
    if (area->GetGeometry()->GetPlateIndex() != PlateIndex) continue;
    const int32_t count = area->GetMesh()->GetPointCount();
    Supports<IResultsSoilEditable>(area->GetSoil())->GetSoilNodeList()->SetCount(count);
    if (result) result = SolveArea(a, IsIgnoreTerminate, methods, *pool);
    if (!result) {
      FSolverSoil->SetAreaIndex(a);
      for (int32_t k = 0; k < count; ++k) {
        FSolverSoil->SetPointIndex(k);
        FSolverSoil->SetEmpty();
      }
    }
  }
  for (auto& m : methods) m->SetStop(nullptr);
  return result;
}

bool TSolverSoilFoundation::SolveArea(int32_t AreaIndex, bool IsIgnoreTerminate,
                                      std::vector<IPtr<TSolverSoilLayerwiseSummation>>& Methods,
                                      common::TWorkerPool& Pool) {
  auto area = FResults->GetArea(AreaIndex);
  auto mesh = area->GetMesh();
  const int32_t count = mesh->GetPointCount();
  auto calc = FSettings->GetCalc();
  const bool isCorrectBounds = calc->GetIsCorrectBounds();
  const double usedHc =
      calc->GetIsOneHcForPlate() ? area->GetGeometry()->GetUsedHc() : std::numeric_limits<double>::quiet_NaN();
  // The method settings are written once per area, on this thread; every method object reads a copy of the
  // values taken then, and the foundation width of the area is read here too.
  FSolverSoil->SetAreaIndex(AreaIndex);
  FSolverSoil->FillSettings(FSolverSoil->GetSettingsMethod());
  for (auto& m : Methods) {
    m->SetAreaIndex(AreaIndex);
    m->SetUsedHc(usedHc);
    m->SetSettingsValues(FSolverSoil->GetSettingsValues());
    m->GetFoundationWidth();
  }
  // One node; False on a stop. A NaN or infinite settlement is an error of the node. The snapshot gets the
  // node's expected levels first: the rows of its last solve are evaluated in one pass, a grid (no last solve)
  // a block at a time as the node reaches it, since the node stops well above the grid's end.
  const common::TStopQuery* stop = IsIgnoreTerminate ? nullptr : &FStop;
  auto solveNode = [&](TSolverSoilLayerwiseSummation& Method, int32_t J) {
    Method.SetPointIndex(J);
    if (isCorrectBounds) Method.SetSurfaceCoef(mesh->GetSurfaceCoef(J));
    if (!IsIgnoreTerminate && IsTerminated()) return false;
    if (FSnapshot) {
      thread_local std::vector<double> levels;
      const bool isLast = Method.ExpectedLevels(levels);
      const int32_t n = int32_t(levels.size());
      if (!(isLast ? FSnapshot->PrepareNode(AreaIndex, J, levels.data(), n, stop)
                   : FSnapshot->DeferNode(AreaIndex, J, levels.data(), n, stop)))
        return false;
    }
    Method.SolvePrepared();
    if (Method.GetIsStopped()) return false;
    const double s = Method.GetResultNodeSettlement();
    if (!std::isfinite(s)) throw common::ECEInvalidValue("TSolverSoilFoundation.Solve: FSolverSoil.S");
    FNodesDone.fetch_add(1, std::memory_order_relaxed);
    return true;
  };

  // The pool the plate's method objects were made for: a worker count changed since then must not run more
  // bodies at once than there are method objects.
  if (Pool.GetThreadCount() < 2 || Methods.size() < 2 || count < 2) {
    for (int32_t j = 0; j < count; ++j)
      if (!solveNode(*FSolverSoil, j)) return false;
    return true;
  }

  // Several threads: each chunk borrows a method object; the nodes wait in slots until the join. A node takes
  // milliseconds, so each is a chunk of its own: the threads then end within about one node of each other.
  std::vector<IPtr<IResultsSoilNode>> nodes(static_cast<size_t>(count));
  std::mutex lock;
  std::vector<TSolverSoilLayerwiseSummation*> idle;
  for (auto& m : Methods) idle.push_back(m.get());
  std::atomic<bool> isStopped{false};
  std::atomic<int32_t> firstFailed{count};
  std::exception_ptr firstError;
  const common::TRunControl control{IsIgnoreTerminate ? nullptr : &FStop, {}};
  const bool isDone = Pool.ParallelFor(
      count,
      [&](int32_t Begin, int32_t End) {
        TSolverSoilLayerwiseSummation* method;
        {
          std::lock_guard guard(lock);
          method = idle.back();
          idle.pop_back();
        }
        for (int32_t j = Begin; j < End && !isStopped && j < firstFailed; ++j) {
          method->SetNodeSlot(&nodes[size_t(j)]);
          try {
            if (!solveNode(*method, j)) isStopped = true;
          } catch (...) {
            std::lock_guard guard(lock);
            if (j < firstFailed) {
              firstFailed = j;
              firstError = std::current_exception();
            }
          }
        }
        method->SetNodeSlot(nullptr);
        std::lock_guard guard(lock);
        idle.push_back(method);
      },
      control, 1);
  if (firstError) std::rethrow_exception(firstError);
  if (!isDone || isStopped) return false;
  auto list = Supports<IResultsSoilEditable>(area->GetSoil())->GetSoilNodeList();
  for (int32_t j = 0; j < count; ++j) list->SetItem(j, nodes[size_t(j)]);
  return true;
}

bool TSolverSoilFoundation::Solve(const int32_t* PlateIDs, int32_t Count) {
  Initialize();
  FPlateTotal.store(std::max(Count, 1), std::memory_order_relaxed);
  for (int32_t i = 0; i < Count; ++i) {
    FPlateOrdinal.store(i, std::memory_order_relaxed);
    SolvePlate(PlateIDs[i], false);
    SetProgress(double(i + 1) / Count);
    SetStepData(fmt::sprintf("Область %d / %d", i + 1, Count));
  }
  FPlateOrdinal.store(0, std::memory_order_relaxed);
  FPlateTotal.store(1, std::memory_order_relaxed);
  SaveSubData(PlateIDs, Count);
  StoreCalcResult(*FResults, false);
  SetStepData("");
  return true;
}

double TSolverSoilFoundation::GetProgress() {
  const int32_t count = FNodeCount.load(std::memory_order_relaxed);
  if (count <= 0) return TSolverPlateFoundationBase::GetProgress();
  const double part = std::min(1.0, double(FNodesDone.load(std::memory_order_relaxed)) / count);
  return (FPlateOrdinal.load(std::memory_order_relaxed) + part) / FPlateTotal.load(std::memory_order_relaxed);
}

void TSolverSoilFoundation::SaveSubData(const int32_t* PlateIDs, int32_t Count) {
  const bool isCorrectBounds = FSettings->GetCalc()->GetIsCorrectBounds();
  for (int32_t a = 0; a < FResults->GetAreaCount(); ++a) {
    auto area = Supports<IResultsAreaEditable>(FResults->GetArea(a));
    const int32_t plateIndex = area->GetGeometry()->GetPlateIndex();
    if (std::find(PlateIDs, PlateIDs + Count, plateIndex) == PlateIDs + Count) continue;
    if (plateIndex != -1) {
      auto plate = Supports<IResultsPlateEditable>(FResults->GetPlate(plateIndex));
      plate->SetUz0(std::numeric_limits<double>::quiet_NaN());
      plate->SetFiX(std::numeric_limits<double>::quiet_NaN());
      plate->SetFiY(std::numeric_limits<double>::quiet_NaN());
    }
    auto soil = area->GetSoil();
    area->GetSubDataList()->AddNew()->SetNodeCount(soil->GetSoilNodeCount());
    auto data = area->GetDataE();
    auto mesh = area->GetMesh();
    for (int32_t i = 0; i < data->GetNodeCount(); ++i) {
      auto node = soil->GetSoilNode(i);
      const double s = node ? node->GetSettlement() : std::numeric_limits<double>::quiet_NaN();
      data->GetSpArray()[i] = s;
      data->GetSgArray()[i] = s;
      // The contact pressure: the table's top stress without the surface coefficient the node was solved with.
      double p = 0, hc = std::numeric_limits<double>::quiet_NaN();
      if (auto layerwise = Supports<IResultsSoilNodeLayerwiseSummation>(node)) {
        if (layerwise->GetLayerCount() > 0)
          p = layerwise->GetLayer(0)->GetSzp1() / (isCorrectBounds ? mesh->GetSurfaceCoef(i) : 1.0);
        if (auto record = layerwise->GetHcData()) hc = record->GetHc();
      }
      data->GetPArray()[i] = p;
      data->GetKgArray()[i] = BedCoefficient(data->GetP(i), data->GetSg(i));
      data->GetHcArray()[i] = hc;
    }
  }
}

}  // namespace core
