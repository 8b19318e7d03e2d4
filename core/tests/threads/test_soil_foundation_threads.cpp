// The soil-foundation solver's node loop on the worker pool gives the same bits with any thread count, and
// the error of the lowest failing node.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <vector>

#include "Common.WorkerPool.h"
#include "RuvoltCore.Solver.Checks.h"
#include "RuvoltCore.Solver.Stress.h"
#include "RuvoltCore.Project.h"
#include "RuvoltCore.Results.Mesh.h"
#include "RuvoltCore.Solver.Soil.Foundation.h"
#include "Unit_CommonExceptions.h"

namespace core::test {
namespace {

using common::Make;
using common::Supports;

// Side is both the number of nodes in a row and the plate's side in metres, so the hand-made nodes
// stand at the centres of 1 m squares, from 0.5 to 17.5 along each axis.
constexpr int32_t Side = 18;  // 324 nodes
constexpr double Top = 100;

// Stresses that vary with the node and the depth, plain functions safe from any thread. Node NaNNode answers
// NaN, node WeightlessNode has no natural stress (its walk never ends).
class TNodeStress : public common::TInterfacedObject, public virtual ISolverStress {
 public:
  RV_INTERFACES(TInterfacedObject, ISolverStress)
  int32_t NaNNode = -1, WeightlessNode = -1;
  // Depth counts down from Top, not from the plate's base. The size and the rate of decay both
  // change with the node, so a result stored under the wrong node changes the snapshot. Node 0 has
  // 120 kPa at depth 0 and 120 / e = 44 kPa at 8 m; node 4 decays over 12 m instead.
  double P(int32_t Node, double Depth) const {
    if (Node == NaNNode) return std::numeric_limits<double>::quiet_NaN();
    return 120000 * (1 + 0.3 * std::sin(Node)) * std::exp(-Depth / (8 + Node % 5));
  }
  // InitialLoad and InitialLoad0 both go through this record, so the three answers agree. Node 0
  // has 22 kPa at Top and 22 / e = 8.1 kPa six metres down.
  TStressRec InitialLoadRec(int32_t, int32_t Node, double Z) override {
    return TStressRec::Make(20000 * std::exp(-(Top - Z) / 6) * (1 + 0.1 * std::cos(Node)), 0);
  }
  double InitialLoad(int32_t A, int32_t Node, double Z) override { return InitialLoadRec(A, Node, Z).GetSigma(); }
  double InitialLoad0(int32_t A, int32_t Node) override { return InitialLoad(A, Node, Top); }
  TStressRec SigmaZRec(int32_t, int32_t Node, double Z) override { return TStressRec::Make(P(Node, Top - Z), 0); }
  double SigmaZ(int32_t, int32_t Node, double Z) override { return P(Node, Top - Z); }
  double SigmaZ0(int32_t, int32_t Node) override { return P(Node, 0); }
  // Grows by 19 kPa a metre below Top: 28.5 kPa at the plate's base, 1.5 m down.
  double Weight(int32_t, int32_t Node, double Z) override { return Node == WeightlessNode ? 0 : 19000 * (Top - Z); }
};

// Builds by hand what SolvePlate needs, without running the mesher or the plate solvers: one
// borehole, one plate, and one area with its nodes and their virtual boreholes. Results comes from
// Project, so Project has to stay declared before it. The solver takes its stresses from the
// Stress object, which a test may change between solves to make chosen nodes fail.
struct SoilFoundationThreads : ::testing::Test {
  IPtr<TProject> Project = Make<TProject>();
  IPtr<IResultsEditable> Results = Supports<IResultsEditable>(Project->GetResults());
  IPtr<TNodeStress> Stress = Make<TNodeStress>();

  SoilFoundationThreads() {
    auto model = Project->GetModel();
    auto soils = model->GetGeology()->GetSoils();
    auto borehole = model->GetGeology()->GetBoreholes()->AddNew(0, 0);
    borehole->GetPosition()->SetZ(Top);
    const double moduli[] = {8e6, 15e6, 4e6, 30e6};
    // The layers are 3, 4, 5 and 6 m thick, 18 m in all, so the modulus changes at levels 97, 93
    // and 88 and the log ends at 82.
    for (int32_t i = 0; i < 4; ++i)
      borehole->GetSoilLayers()->AddNew(soils->AddNew("S" + std::to_string(i), "Soil", 19000, 20000, 0.7, 0.4, 0.9,
                                                      0.2, 0.5, moduli[i], 0.3, 0, false),
                                        3.0 + i);
    Project->GetSettings()->GetCalc()->SetIsDivideCalcLayersBySoil(true);
    auto plate = model->GetPlates()->AddNew();
    // The mesh below is given the same level; the two have to change together.
    plate->SetZ(Top - 1.5);
    auto outline = plate->GetPolygons()->AddNew()->GetPoints();
    for (auto [x, y] : {std::pair{0.0, 0.0}, {Side, 0.0}, {Side, Side}, {0.0, Side}}) outline->AddNew(x, y);
    auto area = Supports<IResultsAreaEditable>(Results->GetAreaList()->AddNewArea());
    // Ties the area to the plate just added, so index 0 means the same plate in the model and in
    // the results.
    Supports<IResultsGeometryEditable>(area->GetGeometry())->SetPlateIndex(0);
    auto points = std::make_shared<std::vector<common::TLPoint>>();
    // Row by row, node = j * Side + i. Node 150 is thus i = 6, j = 8, at (6.5, 8.5).
    for (int32_t j = 0; j < Side; ++j)
      for (int32_t i = 0; i < Side; ++i) points->push_back({i + 0.5, j + 0.5});
    // The list of triangles stays empty: TNodeStress answers from the node's index and the level
    // alone.
    area->SetMesh(Make<TResultsMesh>(Top - 1.5, points, std::make_shared<std::vector<double>>(points->size(), 1.0),
                                     std::make_shared<std::vector<TMeshElem>>(), std::make_shared<std::vector<int32_t>>()));
    auto boreholes = Supports<IResultsGeologyEditable>(area->GetGeology())->GetBoreholeList();
    // One borehole for each point, in the order of the points, so that a node and its borehole
    // share an index. The source borehole has to have its level and layers by now, as these are
    // derived from it.
    for (const auto& p : *points)
      boreholes->Add(Project->GetCalculatedData()->GetBoreholeData()->CreateVirtualBorehole(p, false));
  }
  // The worker count belongs to the whole process. Resetting it here covers a test that leaves
  // early on a failed ASSERT as well.
  ~SoilFoundationThreads() override { common::SetWorkerCount(0); }

  // Each call makes a new solver, so nothing kept inside one carries over to the next run; the
  // results area is shared by them all.
  IPtr<TSolverSoilFoundation> MakeSolver() {
    return Make<TSolverSoilFoundation>(Project->GetModel(), Results, Project->GetCalculatedData(),
                                       Project->GetSettings(), Stress);
  }

  // Every settlement, thickness record and table row of the area, as bits.
  std::vector<uint64_t> Snapshot() {
    // Each node gives nine values (settlement, seven thicknesses, condition) and nine more for
    // each table row, so a different number of rows shows as well. Compared as bits, a NaN equals
    // the same NaN and 0.0 differs from -0.0. The first entry is node 0's settlement.
    std::vector<uint64_t> bits;
    auto add = [&](double V) { bits.push_back(std::bit_cast<uint64_t>(V)); };
    auto soil = Results->GetArea(0)->GetSoil();
    for (int32_t n = 0; n < soil->GetSoilNodeCount(); ++n) {
      auto node = Supports<IResultsSoilNodeLayerwiseSummation>(soil->GetSoilNode(n));
      add(node->GetSettlement());
      auto hc = node->GetHcData();
      for (double v : {hc->GetHcMain(), hc->GetHcMin(), hc->GetHcStrong(), hc->GetHcWeakFoot(),
                       hc->GetHcWeakCondition(), hc->GetHcSetting(), hc->GetHc()})
        add(v);
      bits.push_back(uint64_t(hc->GetHcCondition()));
      for (int32_t r = 0; r < node->GetLayerCount(); ++r) {
        auto l = node->GetLayer(r);
        for (double v : {l->GetH1(), l->GetH2(), l->GetSzp1(), l->GetSzp2(), l->GetSzg1(), l->GetSzg2(), l->GetDS(),
                         l->GetS(), l->GetE()})
          add(v);
      }
    }
    return bits;
  }
};

TEST_F(SoilFoundationThreads, EveryThreadCountGivesTheSameBits) {
  common::SetWorkerCount(1);
  ASSERT_TRUE(MakeSolver()->SolvePlate(0, false));
  const auto one = Snapshot();
  // Guards against comparing nearly empty snapshots: a node with one row gives 18 values and with
  // two rows 27, so more than 20 a node means more than one row on average.
  ASSERT_GT(one.size(), size_t(Side * Side * 20));
  for (const int32_t threads : {2, 4}) {
    common::SetWorkerCount(threads);
    Results->GetArea(0)->GetSoil();
    ASSERT_TRUE(MakeSolver()->SolvePlate(0, false));
    EXPECT_EQ(Snapshot(), one) << threads << " threads";
  }
}

TEST_F(SoilFoundationThreads, TheLowestFailingNodeRaisesWithAnyThreadCount) {
  // Both nodes fail, each with its own type of error, so the type caught tells which node was
  // reported. With four threads node 200 may fail before node 150 does, and node 150's error still
  // has to win.
  Stress->NaNNode = 150;
  Stress->WeightlessNode = 200;
  for (const int32_t threads : {1, 4}) {
    common::SetWorkerCount(threads);
    try {
      MakeSolver()->SolvePlate(0, false);
      ADD_FAILURE() << threads;
    } catch (const common::ECEInvalidValue& e) {
      EXPECT_EQ(e.Message(), "Величина TSolverSoilLayerwiseSummation.CalcMainHc: ConditionValue задана некорректно")
          << threads;
    }
  }
  // With node 150 sound again, node 200 has to raise its own error. This shows that it really was
  // a second failing node in the loop above.
  Stress->NaNNode = -1;
  common::SetWorkerCount(4);
  try {
    MakeSolver()->SolvePlate(0, false);
    ADD_FAILURE();
  } catch (const ECalcBalance& e) {
    EXPECT_NE(e.Message().find("Нижняя граница сжимаемой толщи"), std::string::npos) << e.Message();
    EXPECT_NE(e.Message().find("TSolverSoilLayerwiseSummation.CalcMainHc: MaxDepth"), std::string::npos);
  }
}

TEST_F(SoilFoundationThreads, AStopEmptiesTheArea) {
  common::SetWorkerCount(4);
  auto solver = MakeSolver();
  // The stop comes before the solve, so the outcome doesn't depend on how far the workers have
  // got.
  solver->Stop();
  EXPECT_FALSE(solver->SolvePlate(0, false));
  auto soil = Results->GetArea(0)->GetSoil();
  for (int32_t n = 0; n < soil->GetSoilNodeCount(); ++n) EXPECT_FALSE(soil->GetSoilNode(n)->GetIsValid());
  // The same solver, still stopped: only the second argument differs from the refused call.
  EXPECT_TRUE(solver->SolvePlate(0, true));  // the plate solvers' call ignores the stop
}

// The real stress service on a meshed plate: the solver takes a snapshot per SolvePlate and hands it each
// node's levels. Compared with the same service behind an interface without snapshots (asked directly).
class TDirectStress : public common::TInterfacedObject, public virtual ISolverStress {
 public:
  // Offers ISolverStress alone and forwards every question, so a caller that looks for a wider
  // interface finds none, whatever the inner service supports.
  explicit TDirectStress(const IPtr<ISolverStress>& AInner) : FInner(AInner) {}
  RV_INTERFACES(TInterfacedObject, ISolverStress)
  TStressRec InitialLoadRec(int32_t A, int32_t P, double Z) override { return FInner->InitialLoadRec(A, P, Z); }
  double InitialLoad(int32_t A, int32_t P, double Z) override { return FInner->InitialLoad(A, P, Z); }
  double InitialLoad0(int32_t A, int32_t P) override { return FInner->InitialLoad0(A, P); }
  TStressRec SigmaZRec(int32_t A, int32_t P, double Z) override { return FInner->SigmaZRec(A, P, Z); }
  double SigmaZ(int32_t A, int32_t P, double Z) override { return FInner->SigmaZ(A, P, Z); }
  double SigmaZ0(int32_t A, int32_t P) override { return FInner->SigmaZ0(A, P); }
  double Weight(int32_t A, int32_t P, double Z) override { return FInner->Weight(A, P, Z); }

 private:
  IPtr<ISolverStress> FInner;
};

// Replaces the base fixture's area with a plate area that has triangles and loads, which the real
// stress service reads. The base constructor runs first, then Real is made, and only then does the
// body below swap the area.
struct SoilFoundationSnapshot : SoilFoundationThreads {
  static constexpr int32_t N = 8;  // squares per side: 81 nodes, 128 triangles
  IPtr<TSolverStress> Real = Make<TSolverStress>(Project->GetModel(), Results, Project->GetSettings());

  SoilFoundationSnapshot() {
    // Drops the base fixture's area so that the new one takes index 0, which the tests and
    // Snapshot use.
    Results->GetAreaList()->Clear();
    auto area = Supports<IResultsAreaEditable>(Results->GetAreaList()->AddNewPlateArea());
    Supports<IResultsGeometryEditable>(area->GetGeometry())->SetPlateIndex(0);
    auto points = std::make_shared<std::vector<common::TLPoint>>();
    // Both ends are included, so the outer nodes lie on the plate's outline, with a step of 18 / 8
    // = 2.25 m. Dividing by a double keeps the fraction; whole numbers would give 2.
    for (int32_t j = 0; j <= N; ++j)
      for (int32_t i = 0; i <= N; ++i) points->push_back({Side * i / double(N), Side * j / double(N)});
    auto elems = std::make_shared<std::vector<TMeshElem>>();
    for (int32_t j = 0; j < N; ++j)
      for (int32_t i = 0; i < N; ++i) {
        // p is the square's corner nearest the origin, and a row holds N + 1 = 9 nodes. For i = 0,
        // j = 1 it is 9, and the triangles are 9, 10, 19 and 9, 19, 18: both counterclockwise,
        // sharing the diagonal.
        const int32_t p = j * (N + 1) + i;
        elems->push_back(TMeshElem::Make(p, p + 1, p + N + 2));
        elems->push_back(TMeshElem::Make(p, p + N + 2, p + N + 1));
      }
    const IPtr<IResultsMesh> mesh = Make<TResultsMesh>(Top - 1.5, points, std::make_shared<std::vector<double>>(points->size(), 1.0),
                                                       elems, std::make_shared<std::vector<int32_t>>());
    area->SetMesh(mesh);
    auto boreholes = Supports<IResultsGeologyEditable>(area->GetGeology())->GetBoreholeList();
    for (const auto& p : *points)
      boreholes->Add(Project->GetCalculatedData()->GetBoreholeData()->CreateVirtualBorehole(p, false));
    auto plateArea = Supports<IResultsPlateArea>(area);
    auto surf = Supports<IResultsFlatDistLoadEditable>(plateArea->GetSurfLoad());
    // The count is set before the array is written. The pressure varies along X only: 150 kPa at X
    // = 0, about 179 at 9 m and 137 at 18 m.
    surf->SetSigmaCount(mesh->GetPointCount());
    for (int32_t i = 0; i < mesh->GetPointCount(); ++i)
      surf->GetSigmaArray()[i] = 150e3 + 30e3 * std::sin((*points)[size_t(i)].X / 5);
    auto init = Supports<IResultsDistLoadEditable>(plateArea->GetInitLoad());
    // The initial load repeats the mesh's points and triangles, with a uniform 28 kPa at the base.
    // The nodal values in initSurf below have to state the same load.
    init->SetPointCount(mesh->GetPointCount());
    for (int32_t i = 0; i < mesh->GetPointCount(); ++i) init->SetPoint(i, (*points)[size_t(i)]);
    init->SetElemCount(mesh->GetElemCount());
    for (int32_t k = 0; k < mesh->GetElemCount(); ++k) {
      const TMeshElem e = (*elems)[size_t(k)];
      init->SetElem(k, TLoadElem::Make(0, e.Point1Index, e.Point2Index, e.Point3Index, Top - 1.5, 28e3, 28e3, 28e3));
    }
    auto initSurf = Supports<IResultsFlatDistLoadEditable>(plateArea->GetInitSurfLoad());
    initSurf->SetSigmaCount(mesh->GetPointCount());
    for (int32_t i = 0; i < mesh->GetPointCount(); ++i) initSurf->GetSigmaArray()[i] = 28e3;
  }
  // Only the stress service differs between two solvers made here, so a difference in their
  // results comes from it.
  IPtr<TSolverSoilFoundation> MakeSolverWith(const IPtr<ISolverStress>& AStress) {
    return Make<TSolverSoilFoundation>(Project->GetModel(), Results, Project->GetCalculatedData(),
                                       Project->GetSettings(), AStress);
  }
};

TEST_F(SoilFoundationSnapshot, TheSnapshotGivesTheBitsOfTheDirectServiceWithAnyThreadCount) {
  common::SetWorkerCount(1);
  ASSERT_TRUE(MakeSolverWith(Make<TDirectStress>(IPtr<ISolverStress>(Real)))->SolvePlate(0, false));
  const auto direct = Snapshot();
  ASSERT_GT(direct.size(), size_t((N + 1) * (N + 1) * 20));
  // Node 0 has really settled, so the comparison isn't one of zeros.
  ASSERT_GT(std::bit_cast<double>(direct[0]), 0);
  // The run with one thread separates an effect of the snapshot from one of the threads.
  for (const int32_t threads : {1, 4}) {
    common::SetWorkerCount(threads);
    Results->GetArea(0)->GetSoil();
    ASSERT_TRUE(MakeSolverWith(Real)->SolvePlate(0, false));
    EXPECT_EQ(Snapshot(), direct) << threads << " threads";
  }
}

TEST_F(SoilFoundationSnapshot, ALaterSolveTakesTheInitialLoadFromTheStore) {
  common::SetWorkerCount(4);
  // Both solves use this solver and the same Real, whose count of terms runs on between them.
  const auto solver = MakeSolverWith(Real);
  ASSERT_TRUE(solver->SolvePlate(0, false));
  const int64_t first = Real->GetInitialLoadTermCount();
  ASSERT_GT(first, 0);
  // New contact pressures, as a plate solver writes them between two calls.
  auto surf = Supports<IResultsFlatDistLoadEditable>(Supports<IResultsPlateArea>(Results->GetArea(0))->GetSurfLoad());
  // Only the contact pressures change; the initial load stays as it was, so its sums remain valid.
  for (int32_t i = 0; i < surf->GetSigmaCount(); ++i) surf->GetSigmaArray()[i] *= 1.1;
  ASSERT_TRUE(solver->SolvePlate(0, false));
  // A twentieth leaves room for levels not asked for in the first solve, as the greater pressure
  // may reach deeper.
  EXPECT_LE(Real->GetInitialLoadTermCount() - first, first / 20);
}

}  // namespace
}  // namespace core::test
