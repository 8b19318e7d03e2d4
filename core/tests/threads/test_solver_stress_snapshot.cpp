// The stress snapshot answers as the reference path does, to the bit, at every node and level of a small raft:
// every CalcLSUpper value, with and without levels lowered to the jet layers, with 1, 2, 4 and 8 threads, in
// both SIMD variants, for whole level lists, pairs and single levels; its stores, bad indices and the initial load kept across snapshots.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "Common.Notifier.Classes.h"
#include "Common.WorkerPool.h"
#include "RuvoltCore.Project.h"
#include "RuvoltCore.Results.Mesh.h"
#include "RuvoltCore.Results.h"
#include "RuvoltCore.Settings.h"
#include "RuvoltCore.SourceData.Geology.h"
#include "RuvoltCore.SourceData.InnerTypes.h"
#include "RuvoltCore.SourceData.Model.h"
#include "RuvoltCore.Solver.Stress.h"
#include "Unit_CommonExceptions.h"

namespace core::test {
namespace {

using common::Make;
using common::Supports;
using common::TLPoint;

IPtr<IResultsMesh> gridMesh(double X0, double Y0, double Step, int NX, int NY) {
  auto points = std::make_shared<std::vector<TLPoint>>();
  for (int j = 0; j <= NY; ++j)
    for (int i = 0; i <= NX; ++i) points->push_back(TLPoint::Make(X0 + i * Step, Y0 + j * Step));
  auto elems = std::make_shared<std::vector<TMeshElem>>();
  const auto id = [&](int i, int j) { return int32_t(j * (NX + 1) + i); };
  for (int j = 0; j < NY; ++j)
    for (int i = 0; i < NX; ++i) {
      elems->push_back(TMeshElem::Make(id(i, j), id(i + 1, j), id(i + 1, j + 1)));
      elems->push_back(TMeshElem::Make(id(i, j), id(i + 1, j + 1), id(i, j + 1)));
    }
  return Make<TResultsMesh>(std::numeric_limits<double>::quiet_NaN(), points,
                            std::make_shared<std::vector<double>>(points->size(), 1.0), elems,
                            std::make_shared<std::vector<int32_t>>());
}

// The levels every node is asked at: the plate levels, just below and above them, loads' levels, deep levels.
const std::vector<double> Levels = {0.0, 0.25, -1e-13, 1e-13, -0.5, -0.3, -1.0, -1.7, -2.2, -3.7, -6.0, -10.1, -25.0};

struct StressSnapshot : ::testing::Test {
  IPtr<common::INotifier> Notifier = Make<common::TNotifier>();
  IPtr<ISettings> Settings = Make<TSettings>(Notifier);
  IPtr<IModel> Model = Make<TModel>(Notifier, Settings);
  IPtr<IResultsEditable> Results = Make<TResults>();
  IPtr<TSolverStress> Stress = Make<TSolverStress>(Model, Results, Settings);

  // A flexible plate of two areas at level 0, a finite-element plate at -0.5, an area outside every plate on
  // boreholes of varying tops; area and surface pressures with zeros and negatives, initial loads, point and
  // linear loads (one node right under a point load, the surface pressures of a linear load on its own mesh).
  StressSnapshot() {
    Settings->GetPlate()->SetIsOneTypeForAll(false);
    AddPlate(0, ptFlexible);
    AddPlate(-0.5, ptFiniteElement);
    AddPlateArea(gridMesh(0, 0, 1, 4, 4), 0, [](double x, double y) { return x < 1.5 ? 0.0 : 30e3 + 4e3 * x - 1e3 * y; });
    AddPlateArea(gridMesh(4, 0, 1, 2, 4), 0, [](double x, double) { return 50e3 - 2e3 * x; });
    AddPlateArea(gridMesh(7.5, 0, 1.25, 2, 3), 1, [](double x, double y) { return -5e3 + 1e4 * std::sin(x + y); });
    auto plain = Supports<IResultsAreaEditable>(Results->GetAreaList()->AddNewArea());
    plain->SetMesh(gridMesh(-4, 0, 1, 3, 2));
    auto flat = Supports<IResultsFlatDistLoadEditable>(plain->GetFlatLoad());
    flat->SetSigmaCount(plain->GetMesh()->GetPointCount());
    for (int32_t i = 0; i < plain->GetMesh()->GetPointCount(); ++i) flat->GetSigmaArray()[i] = 20e3 + 500.0 * i;
    Supports<IResultsGeometryEditable>(plain->GetGeometry())->SetPlateIndex(-1);
    for (int32_t a = 0; a < Results->GetAreaCount(); ++a) AddBoreholes(a);

    auto outer = Supports<IResultsSimpleLoadEditable>(Results->GetOuterLoad());
    SetZ(outer->GetPointLoadList()->AddNew(2, 2, 100e3, 0, 0), 0.5);
    SetZ(outer->GetPointLoadList()->AddNew(-2.5, 0.7, 60e3, 0, 0), -1);
    const IPtr<ILinearLoad> wall = outer->GetLinearLoadList()->AddNew(-3, 2.5, 10e3, 0, 0, 8, 2.5, 25e3, 0, 0);
    SetZ(wall->GetLoadNode1(), 0.2);
    SetZ(wall->GetLoadNode2(), 0.1);

    // Area 0 carries its own point and linear loads; the linear load lies at the plate level with surface
    // pressures at two nodes of the area.
    auto own = Supports<IResultsSimpleLoadEditable>(Results->GetArea(0)->GetSimpleLoad());
    SetZ(own->GetPointLoadList()->AddNew(3, 1, 80e3, 0, 0), 0);
    const IPtr<ILinearLoad> line = own->GetLinearLoadList()->AddNew(0, 3, 20e3, 0, 0, 4, 3, 20e3, 0, 0);
    SetZ(line->GetLoadNode1(), 0);
    SetZ(line->GetLoadNode2(), 0);
    auto surface = Supports<IResultsSurfaceLinearLoadEditable>(own->GetSurfaceLinearLoadList()->AddNew());
    surface->SetElemCount(2);
    const int32_t ids[6] = {15, 16, 17, 16, 17, 18};
    for (int32_t k = 0; k < 6; ++k) {
      surface->SetPointID(k, ids[k]);
      surface->SetSigma(k, 1000.0 * (k + 1));
    }
    // The excavation under both plates.
    for (int32_t a = 0; a < 3; ++a) AddInitLoad(a, a == 2 ? -0.5 : 0.0, 40e3 + 5e3 * a);
  }

  void AddPlate(double Z, TPlateType Type) {
    IPtr<IPlate> plate = Model->GetPlates()->AddNew();
    plate->SetZ(Z);
    plate->SetPlateType(Type);
  }
  template <class F>
  void AddPlateArea(const IPtr<IResultsMesh>& Mesh, int32_t PlateIndex, F&& Sigma) {
    auto area = Supports<IResultsAreaEditable>(Results->GetAreaList()->AddNewPlateArea());
    area->SetMesh(Mesh);
    Supports<IResultsGeometryEditable>(area->GetGeometry())->SetPlateIndex(PlateIndex);
    auto surf = Supports<IResultsFlatDistLoadEditable>(Supports<IResultsPlateArea>(area)->GetSurfLoad());
    surf->SetSigmaCount(Mesh->GetPointCount());
    for (int32_t i = 0; i < Mesh->GetPointCount(); ++i)
      surf->GetSigmaArray()[i] = Sigma(Mesh->GetPoint(i).X, Mesh->GetPoint(i).Y);
  }
  // A borehole per node: tops between 0.1 and 0.6, every other node of the plate areas a jet borehole whose
  // last jet layer ends 1.2 m below its top.
  void AddBoreholes(int32_t AreaIndex) {
    auto area = Supports<IResultsAreaEditable>(Results->GetArea(AreaIndex));
    auto list = Supports<IResultsGeologyEditable>(area->GetGeology())->GetBoreholeList();
    const IPtr<IResultsMesh> mesh = area->GetMesh();
    for (int32_t i = 0; i < mesh->GetPointCount(); ++i) {
      const TLPoint p = mesh->GetPoint(i);
      const bool isJet = AreaIndex < 3 && i % 2 == 0;
      IPtr<IBorehole> b = isJet ? IPtr<IBorehole>(Make<TBoreholeJet>(Notifier, p.X, p.Y))
                                : IPtr<IBorehole>(Make<TBorehole>(Notifier, p.X, p.Y));
      b->GetPosition()->SetZ(0.1 + 0.05 * std::fabs(p.X));
      if (isJet)
        Supports<IBoreholeJetEditable>(b)->GetJetLayerList()->Add(
            Make<TBoreholeJetLayer>(0.0, 1.2, 0, std::vector<int32_t>{}, std::vector<double>{}));
      list->Add(b);
    }
  }
  void AddInitLoad(int32_t AreaIndex, double Z, double P) {
    auto area = Supports<IResultsPlateArea>(Results->GetArea(AreaIndex));
    auto init = Supports<IResultsDistLoadEditable>(area->GetInitLoad());
    const IPtr<IResultsMesh> mesh = area->GetMesh();
    init->SetPointCount(mesh->GetPointCount());
    for (int32_t i = 0; i < mesh->GetPointCount(); ++i) init->SetPoint(i, mesh->GetPoint(i));
    init->SetElemCount(mesh->GetElemCount());
    for (int32_t k = 0; k < mesh->GetElemCount(); ++k) {
      const TMeshElem e = mesh->GetElem(k);
      init->SetElem(k, TLoadElem::Make(0, e.Point1Index, e.Point2Index, e.Point3Index, Z, P, P + 1e3 * (k % 3),
                                       k % 5 == 0 ? 0.0 : P));
    }
  }
  static void SetZ(const IPtr<IPointLoad>& Load, double Z) { Supports<IInnerPointLoad>(Load)->SetZ(Z); }

  std::vector<TStressNodeDepths> AllNodes() {
    std::vector<TStressNodeDepths> nodes;
    for (int32_t a = 0; a < Results->GetAreaCount(); ++a)
      for (int32_t j = 0; j < Results->GetArea(a)->GetMesh()->GetPointCount(); ++j)
        nodes.push_back({a, j, Levels});
    return nodes;
  }

  // The same levels cut into lists of two (the last one alone).
  static std::vector<TStressNodeDepths> Pairs(const std::vector<TStressNodeDepths>& Nodes) {
    std::vector<TStressNodeDepths> pairs;
    for (const auto& node : Nodes)
      for (size_t d = 0; d < node.Zs.size(); d += 2)
        pairs.push_back({node.AreaIndex, node.PointIndex,
                         std::vector<double>(node.Zs.begin() + long(d), node.Zs.begin() + long(std::min(d + 2, node.Zs.size())))});
    return pairs;
  }

  // Both answers of the reference at every node and level, as bits.
  std::vector<uint64_t> Reference() {
    std::vector<uint64_t> bits;
    for (const auto& node : AllNodes())
      for (double z : node.Zs) Add(bits, Stress->SigmaZRec(node.AreaIndex, node.PointIndex, z),
                                   Stress->InitialLoadRec(node.AreaIndex, node.PointIndex, z));
    return bits;
  }
  static std::vector<uint64_t> Answers(const IPtr<ISolverStressSnapshot>& Snapshot,
                                       const std::vector<TStressNodeDepths>& Nodes) {
    std::vector<uint64_t> bits;
    for (const auto& node : Nodes)
      for (double z : node.Zs)
        Add(bits, Snapshot->SigmaZRec(node.AreaIndex, node.PointIndex, z),
            Snapshot->InitialLoadRec(node.AreaIndex, node.PointIndex, z));
    return bits;
  }
  static void Add(std::vector<uint64_t>& Bits, const TStressRec& A, const TStressRec& B) {
    for (double v : {A.SigmaMain, A.SigmaAdd, B.SigmaMain, B.SigmaAdd}) Bits.push_back(std::bit_cast<uint64_t>(v));
  }

  ~StressSnapshot() override {
    common::SetWorkerCount(0);
    TSolverStressSnapshot::SetLanes(slAuto);
  }
};

TEST_F(StressSnapshot, FastPathEqualsTheReferenceBitForBit) {
  std::vector<TStressLanes> lanes = {slSSE2};
  if (__builtin_cpu_supports("avx2"))
    lanes.push_back(slAVX2);
  else
    std::printf("no AVX2 on this processor: the AVX2 variant is not compared\n");
  if (__builtin_cpu_supports("avx512f"))
    lanes.push_back(slAVX512);
  else
    std::printf("no AVX-512 on this processor: the AVX-512 variant is not compared\n");
  const auto nodes = AllNodes();
  struct TCase {
    bool IsJet;
    TCalcLSUpper Upper;
    std::vector<uint64_t> Expected;
  };
  std::vector<TCase> cases;
  for (const bool isJet : {false, true})
    for (const TCalcLSUpper upper : {clsuOff, clsuOn, clsuMin, clsuMax, clsuNeighbors}) {
      Settings->GetModel()->SetJetCalcMethod(isJet ? jcmConditionalFoundation : jcmPile);
      Settings->GetCalc()->SetCalcLSUpper(upper);
      cases.push_back({isJet, upper, Reference()});
      // Something of every kind is there: the split depends on the setting and nothing is NaN.
      size_t nonZero = 0;
      for (uint64_t b : cases.back().Expected) {
        ASSERT_FALSE(std::isnan(std::bit_cast<double>(b)));
        nonZero += b != 0;
      }
      ASSERT_GT(nonZero, cases.back().Expected.size() / 3);
    }
  // Whole lists go through the lanes over depths; lists of two and single levels asked on demand through the
  // lanes over triangles. The thread count goes outermost: each new count starts new threads, and under
  // ThreadSanitizer every thread started keeps its history to the end of the process.
  const std::vector<std::vector<TStressNodeDepths>> preparedLists = {nodes, Pairs(nodes), {}};
#if defined(__SANITIZE_THREAD__)
  // ThreadSanitizer keeps growing with the work done (about 150 MB a second here): it looks for races in one
  // setting per way of lowering the levels; the other builds compare every setting.
  cases = {cases.front(), cases.back()};
#endif
  for (const int32_t threads : {1, 2, 4, 8}) {
    common::SetWorkerCount(threads);
    for (const TStressLanes lane : lanes)
      for (const TCase& c : cases)
        for (size_t list = 0; list < preparedLists.size(); ++list) {
          TSolverStressSnapshot::SetLanes(lane);
          Settings->GetModel()->SetJetCalcMethod(c.IsJet ? jcmConditionalFoundation : jcmPile);
          Settings->GetCalc()->SetCalcLSUpper(c.Upper);
          const IPtr<ISolverStressSnapshot> snapshot = Stress->TakeSnapshot();
          ASSERT_TRUE(snapshot->PrepareNodes(preparedLists[list], {}));
          const std::vector<uint64_t> got = Answers(snapshot, nodes);
          ASSERT_EQ(got.size(), c.Expected.size());
          size_t mismatches = 0;
          for (size_t i = 0; i < got.size(); ++i) mismatches += got[i] != c.Expected[i];
          EXPECT_EQ(mismatches, 0u) << "jet " << c.IsJet << " upper " << int(c.Upper) << " lanes " << int(lane)
                                    << " threads " << threads << " list " << list;
        }
  }
}

TEST_F(StressSnapshot, LevelsNotPreparedAreComputedOnDemandAndTheOtherOperationsAgree) {
  const IPtr<ISolverStressSnapshot> snapshot = Stress->TakeSnapshot();
  for (int32_t a = 0; a < Results->GetAreaCount(); ++a)
    for (int32_t j = 0; j < Results->GetArea(a)->GetMesh()->GetPointCount(); j += 3) {
      for (double z : {-0.77, -4.4}) {
        EXPECT_EQ(std::bit_cast<uint64_t>(snapshot->SigmaZ(a, j, z)), std::bit_cast<uint64_t>(Stress->SigmaZ(a, j, z)));
        EXPECT_EQ(std::bit_cast<uint64_t>(snapshot->InitialLoad(a, j, z)),
                  std::bit_cast<uint64_t>(Stress->InitialLoad(a, j, z)));
      }
      EXPECT_EQ(std::bit_cast<uint64_t>(snapshot->SigmaZ0(a, j)), std::bit_cast<uint64_t>(Stress->SigmaZ0(a, j)));
    }
  // The plate areas have no initial surface load: only the plain area answers InitialLoad0.
  EXPECT_EQ(snapshot->InitialLoad0(3, 2), Stress->InitialLoad0(3, 2));
}

TEST_F(StressSnapshot, DeferredLevelsAnswerAsTheReferenceAndOnlyTheBlocksAskedAreEvaluated) {
  // A grid of 40 levels, out of order, with a repeat and a NaN; the first block from -2.25 down is 16 levels.
  std::vector<double> grid = {std::numeric_limits<double>::quiet_NaN(), -2.25};
  for (int32_t i = 0; i < 40; ++i) grid.push_back(0.25 - 0.5 * i);
  const int32_t block = TSolverStressSnapshot::kDeferredBlock;
  std::vector<double> firstBlock;
  for (int32_t i = 5; i < 5 + block; ++i) firstBlock.push_back(0.25 - 0.5 * i);
  ASSERT_EQ(firstBlock.front(), -2.25);
  const auto count = [](const std::vector<double>& Zs) { return int32_t(Zs.size()); };
  for (const TStressLanes lane : {slSSE2, slAuto}) {
    TSolverStressSnapshot::SetLanes(lane);
    const IPtr<ISolverStressSnapshot> deferred = Stress->TakeSnapshot();
    const IPtr<ISolverStressSnapshot> prepared = Stress->TakeSnapshot();
    for (int32_t a = 0; a < Results->GetAreaCount(); ++a)
      for (int32_t j = 0; j < Results->GetArea(a)->GetMesh()->GetPointCount(); ++j) {
        ASSERT_TRUE(deferred->DeferNode(a, j, grid.data(), count(grid), nullptr));
        ASSERT_TRUE(prepared->PrepareNode(a, j, firstBlock.data(), count(firstBlock), nullptr));
      }
    // One question per node evaluates its block: the terms of those levels prepared in one pass.
    for (int32_t a = 0; a < Results->GetAreaCount(); ++a)
      for (int32_t j = 0; j < Results->GetArea(a)->GetMesh()->GetPointCount(); ++j)
        deferred->SigmaZRec(a, j, -2.25);
    EXPECT_EQ(deferred->GetSigmaTermCount(), prepared->GetSigmaTermCount());
    // Every answer, the block's, the next ones, those above and a level off the grid, is the reference's.
    for (int32_t a = 0; a < Results->GetAreaCount(); ++a)
      for (int32_t j = 0; j < Results->GetArea(a)->GetMesh()->GetPointCount(); j += 2)
        for (const double z : {-2.25, -19.25, -10.25, 0.25, -0.77, -2.75, -1.75}) {
          std::vector<uint64_t> got, expected;
          Add(got, deferred->SigmaZRec(a, j, z), deferred->InitialLoadRec(a, j, z));
          Add(expected, Stress->SigmaZRec(a, j, z), Stress->InitialLoadRec(a, j, z));
          EXPECT_EQ(got, expected) << "area " << a << " node " << j << " level " << z << " lanes " << int(lane);
        }
  }
}

// A node's pass over every count of levels from 3 to 17, so that the last levels fill every part of a lane vector
// (a part of half the width or less goes in a narrower block), with blocks of levels wholly above every loaded
// triangle (left out) at the start or at the end, or every level above them (the triangles left out): the answers
// are the reference's to the bit, with the levels as they are and lowered to the jet layers, summed and split
// with a subtraction.
TEST_F(StressSnapshot, PassesOfEveryLevelCountAndBlocksAboveTheLoadsAnswerAsTheReference) {
#if defined(__SANITIZE_THREAD__)
  // One thread compares bits here, and ThreadSanitizer's memory grows with the work done (its 360 snapshots reach
  // tens of GB): the other builds run it.
  GTEST_SKIP() << "a comparison of bits in one thread, run by the other builds";
#endif
  std::vector<TStressLanes> lanes = {slSSE2};
  if (__builtin_cpu_supports("avx2")) lanes.push_back(slAVX2);
  if (__builtin_cpu_supports("avx512f")) lanes.push_back(slAVX512);
  // Eight levels above both plates and every initial load, then down to well below the jet layers.
  const std::vector<double> levels = {0.6,  0.5,  0.4,  0.3,  0.25, 0.2, 0.15, 0.12, -0.3,
                                      -0.6, -0.9, -1.2, -1.7, -2.5, -4.0, -7.0, -12.0};
  for (const bool isJet : {false, true})
    for (const TCalcLSUpper upper : {clsuOff, clsuMax}) {
      Settings->GetModel()->SetJetCalcMethod(isJet ? jcmConditionalFoundation : jcmPile);
      Settings->GetCalc()->SetCalcLSUpper(upper);
      // The reference at every node and level, in the order of levels.
      std::vector<std::vector<uint64_t>> expected;
      for (const auto& node : AllNodes())
        for (double z : levels) {
          expected.emplace_back();
          Add(expected.back(), Stress->SigmaZRec(node.AreaIndex, node.PointIndex, z),
              Stress->InitialLoadRec(node.AreaIndex, node.PointIndex, z));
        }
      for (const TStressLanes lane : lanes) {
        TSolverStressSnapshot::SetLanes(lane);
        for (int32_t count = 3; count <= int32_t(levels.size()); ++count)
          for (const bool isDeepFirst : {false, true}) {
            std::vector<int32_t> order(static_cast<size_t>(count));
            for (int32_t d = 0; d < count; ++d) order[size_t(d)] = isDeepFirst ? count - 1 - d : d;
            std::vector<double> zs;
            for (int32_t d : order) zs.push_back(levels[size_t(d)]);
            const IPtr<ISolverStressSnapshot> snapshot = Stress->TakeSnapshot();
            size_t node = 0, mismatches = 0;
            for (const auto& target : AllNodes()) {
              ASSERT_TRUE(snapshot->PrepareNode(target.AreaIndex, target.PointIndex, zs.data(), count, nullptr));
              for (int32_t d : order) {
                std::vector<uint64_t> got;
                Add(got, snapshot->SigmaZRec(target.AreaIndex, target.PointIndex, levels[size_t(d)]),
                    snapshot->InitialLoadRec(target.AreaIndex, target.PointIndex, levels[size_t(d)]));
                mismatches += got != expected[node * levels.size() + size_t(d)];
              }
              ++node;
            }
            EXPECT_EQ(mismatches, 0u) << "jet " << isJet << " upper " << int(upper) << " lanes " << int(lane)
                                      << " levels " << count << " deep first " << isDeepFirst;
          }
      }
    }
}

TEST_F(StressSnapshot, BadAreaOrNodeIndicesRaiseInsteadOfReadingOutside) {
  const IPtr<ISolverStressSnapshot> snapshot = Stress->TakeSnapshot();
  const auto message = [&](auto&& Call) {
    try {
      Call();
    } catch (const common::ECEInvalidValue& e) {
      return e.Message();
    }
    return std::string("no error");
  };
  EXPECT_EQ(message([&] { snapshot->SigmaZRec(4, 0, -1); }),
            "Величина TSolverStressSnapshot.SigmaZRec: AreaIndex задана некорректно");
  EXPECT_EQ(message([&] { snapshot->SigmaZRec(-1, 0, -1); }),
            "Величина TSolverStressSnapshot.SigmaZRec: AreaIndex задана некорректно");
  EXPECT_EQ(message([&] { snapshot->InitialLoadRec(0, 25, -1); }),
            "Величина TSolverStressSnapshot.InitialLoadRec: PointIndex задана некорректно");
  EXPECT_EQ(message([&] { snapshot->Weight(0, -1, -1); }),
            "Величина TSolverStressSnapshot.Weight: PointIndex задана некорректно");
  EXPECT_EQ(message([&] { snapshot->PrepareNodes({{0, 99, {-1.0}}}, {}); }),
            "Величина TSolverStressSnapshot.PrepareNodes: PointIndex задана некорректно");
}

TEST_F(StressSnapshot, InitialLoadTermsAreKeptAcrossSnapshotsWhileItsDataStay) {
  const auto nodes = AllNodes();
  ASSERT_TRUE(Stress->TakeSnapshot()->PrepareNodes(nodes, {}));
  const int64_t first = Stress->GetInitialLoadTermCount();
  ASSERT_GT(first, 0);
  // New pressures from a plate solver: the load stress is computed anew, the initial load is not.
  Supports<IResultsFlatDistLoadEditable>(Supports<IResultsPlateArea>(Results->GetArea(1))->GetSurfLoad())
      ->GetSigmaArray()[3] = 77e3;
  const IPtr<ISolverStressSnapshot> second = Stress->TakeSnapshot();
  ASSERT_TRUE(second->PrepareNodes(nodes, {}));
  EXPECT_EQ(Stress->GetInitialLoadTermCount(), first);
  EXPECT_EQ(std::bit_cast<uint64_t>(second->SigmaZ(0, 7, -2.2)), std::bit_cast<uint64_t>(Stress->SigmaZ(0, 7, -2.2)));
  // A changed excavation is seen: the stored answers are dropped.
  AddInitLoad(0, 0.0, 10e3);
  const IPtr<ISolverStressSnapshot> third = Stress->TakeSnapshot();
  EXPECT_EQ(std::bit_cast<uint64_t>(third->InitialLoad(0, 7, -2.2)),
            std::bit_cast<uint64_t>(Stress->InitialLoad(0, 7, -2.2)));
  EXPECT_GT(Stress->GetInitialLoadTermCount(), first);
}

TEST_F(StressSnapshot, AStopEndsANodesPassWithNothingKept) {
  common::TStopFlag stop;
  stop.RequestStop();
  const IPtr<ISolverStressSnapshot> snapshot = Stress->TakeSnapshot();
  EXPECT_FALSE(snapshot->PrepareNode(0, 7, Levels.data(), int32_t(Levels.size()), &stop));
  EXPECT_EQ(snapshot->GetSigmaTermCount(), 0);
  EXPECT_FALSE(snapshot->PrepareNodes(AllNodes(), {&stop, {}}));
  EXPECT_EQ(std::bit_cast<uint64_t>(snapshot->SigmaZ(0, 7, -2.2)), std::bit_cast<uint64_t>(Stress->SigmaZ(0, 7, -2.2)));
}

TEST_F(StressSnapshot, TheProjectSetsTheCoresWorkerCount) {
  const IPtr<IRuvoltProjectExt> project = Make<TProject>();
  project->SetWorkerCount(3);
  EXPECT_EQ(common::GetWorkerCount(), 3);
  EXPECT_EQ(common::GetSharedWorkerPool()->GetThreadCount(), 3);
  project->SetWorkerCount(0);
  EXPECT_EQ(common::GetWorkerCount(), int32_t(std::max(1u, std::thread::hardware_concurrency())));
}

}  // namespace
}  // namespace core::test
