// The repairer run after a project is opened: plates rebuilt from their polygons with what survives, repeated
// points and empty polygons removed, and stored results completed for areas without iteration data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "Common.Geometry.Classes.h"
#include "ResultsRootFixture.h"
#include "RuvoltCore.Repairer.h"
#include "RuvoltCore.Results.Loads.h"
#include "RuvoltCore.Results.Soil.LayerwiseSummation.h"
#include "RuvoltCore.Results.h"
#include "RuvoltCore.Settings.h"
#include "RuvoltCore.SourceData.Model.h"
#include "RuvoltCore.SourceData.Plate.h"

using namespace common;
using namespace core;

namespace {

// Counts what the repairer asks of the driver.
class TSolverCounter : public TInterfacedObject, public virtual IInnerSolver {
 public:
  RV_INTERFACES(TInterfacedObject, ISolver, IInnerSolver)
  bool Check() override { return true; }
  void CreateMesh() override {}
  void Solve(bool) override {}
  void RecalcResults() override { ++RecalcCount; }
  void RefreshResults() override { ++RefreshCount; }
  std::string GetErrorText() override { return {}; }
  IPtr<ISolverStress> GetSolverStress() override { return nullptr; }
  int32_t RecalcCount = 0, RefreshCount = 0;
};

struct XY {
  double X, Y;
};

struct RepairerTest : ::testing::Test {
  IPtr<INotifier> Notifier = Make<TNotifier>();
  IPtr<ISettings> Settings = Make<TSettings>(Notifier);
  IPtr<IInnerModel> Model = Make<TModel>(Notifier, Settings);
  IPtr<TResults> Results = Make<TResults>();
  IPtr<TSolverCounter> Solver = Make<TSolverCounter>();
  TRepairer Repairer{Model, Results, Solver, Settings};
  IPtr<IPlateList> Plates = Model->GetPlates();
  IPtr<IPlateLoadList> PlateLoads = Model->GetLoads()->GetPlateLoads();

  IPtr<IPlate> AddPlate(const std::vector<std::vector<XY>>& Polygons) {
    IPtr<IPlate> plate = Plates->AddNew();
    for (const auto& corners : Polygons) {
      IPtr<IKVPolygon> polygon = plate->GetPolygons()->AddNew();
      for (const XY& p : corners) polygon->GetPoints()->AddNew(p.X, p.Y);
    }
    plate->SetZ(-2);
    plate->SetDefMod(3e10);
    plate->SetNu(0.2);
    plate->SetThickness(0.6);
    return plate;
  }
  static std::vector<XY> Rect(double X1, double Y1, double X2, double Y2) {
    return {{X1, Y1}, {X2, Y1}, {X2, Y2}, {X1, Y2}};
  }
  std::vector<double> PressuresOf(const IPtr<IPlate>& Plate) {
    std::vector<double> result;
    for (int32_t k = 0; k < PlateLoads->GetCount(); ++k)
      if (Identity(PlateLoads->GetItem(k)->GetPlate()) == Identity(Plate))
        result.push_back(PlateLoads->GetItem(k)->GetPressure());
    return result;
  }
};

}  // namespace

// Two disjoint polygons give two plates, each with the source's values, type, name and plate loads (all of
// them); the source's ID stays with neither, and no two plates share an ID.
TEST_F(RepairerTest, RebuiltPlatesKeepTypeNameIdAndEveryPlateLoad) {
  IPtr<IPlate> a = AddPlate({Rect(0, 0, 4, 4), Rect(10, 0, 14, 4)});
  a->SetPlateType(ptFiniteElement);
  a->SetName("Плита А");
  PlateLoads->AddNew(a, 20e3)->SetName("Полезная нагрузка");
  PlateLoads->AddNew(a, 5e3);
  IPtr<IPlate> b = AddPlate({Rect(0, 10, 4, 14)});
  const int32_t idB = b->GetID();
  Repairer.Repaire();
  ASSERT_EQ(Plates->GetCount(), 3);
  for (int32_t i = 0; i < 2; ++i) {
    IPtr<IPlate> plate = Plates->GetItem(i);
    EXPECT_EQ(plate->GetZ(), -2);
    EXPECT_EQ(plate->GetDefMod(), 3e10);
    EXPECT_EQ(plate->GetNu(), 0.2);
    EXPECT_EQ(plate->GetThickness(), 0.6);
    EXPECT_EQ(plate->GetPlateType(), ptFiniteElement);
    EXPECT_EQ(plate->GetName(), "Плита А");
    EXPECT_EQ(PressuresOf(plate), (std::vector<double>{20e3, 5e3}));
  }
  EXPECT_EQ(PlateLoads->GetItem(0)->GetName(), "Полезная нагрузка");
  EXPECT_EQ(PlateLoads->GetItem(2)->GetName(), "Полезная нагрузка");
  // A plate without a plate load gets one of 0; a plate rebuilt into one keeps its ID.
  EXPECT_EQ(PressuresOf(Plates->GetItem(2)), (std::vector<double>{0}));
  EXPECT_EQ(Plates->GetItem(2)->GetID(), idB);
  EXPECT_NE(Plates->GetItem(0)->GetID(), Plates->GetItem(1)->GetID());
  for (int32_t i = 0; i < 2; ++i) EXPECT_NE(Plates->GetItem(i)->GetID(), idB);
  EXPECT_EQ(Settings->GetDebug()->GetCurrIterIndex(), -1);
}

// Pieces of one plate that meet only at a point stay one plate: the two triangles of an outline that crosses
// itself (when its polygon allows that) and two squares touching at a corner. A plate whose outline crosses itself
// against its polygon's veto is left uncut, for the scheme check to name. Disjoint pieces still part.
TEST_F(RepairerTest, PiecesThatMeetAtAPointStayOnePlate) {
  struct TCase {
    const char* Name;
    std::vector<std::vector<XY>> Polygons;
    bool IsAllowSelfCrossing;
    int32_t Plates, Polygons0;
    double Area;
  };
  const std::vector<XY> bowTie = {{0, 0}, {12, 0}, {0, 8}, {12, 8}};
  const TCase cases[] = {
      {"bow-tie allowed", {bowTie}, true, 1, 2, 2 * 12.0 * 4 / 2},
      {"bow-tie forbidden", {bowTie}, false, 1, 1, 0},
      {"squares touching at a corner", {Rect(0, 0, 4, 4), Rect(4, 4, 8, 8)}, false, 1, 2, 32},
      {"squares apart", {Rect(0, 0, 4, 4), Rect(5, 5, 8, 8)}, false, 2, 1, 16},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Plates->Clear();
    IPtr<IPlate> plate = AddPlate(c.Polygons);
    for (const auto& polygon : plate->GetPolygons()->ToArray()) polygon->SetIsAllowSelfCrossing(c.IsAllowSelfCrossing);
    const int32_t id = plate->GetID();
    Repairer.Repaire();
    ASSERT_EQ(Plates->GetCount(), c.Plates);
    const IPtr<IPlate> first = Plates->GetItem(0);
    EXPECT_EQ(first->GetPolygons()->GetCount(), c.Polygons0);
    if (c.Plates == 1) {
      EXPECT_EQ(first->GetID(), id);
    }
    double area = 0;
    std::set<int32_t> ids;  // a project file refuses a plate whose polygons repeat an ID
    for (const auto& polygon : first->GetPolygons()->ToArray()) {
      area += std::fabs(polygon->GetArea());
      EXPECT_TRUE(polygon->GetID() == -1 || ids.insert(polygon->GetID()).second) << polygon->GetID();
    }
    if (c.IsAllowSelfCrossing || c.Polygons.size() > 1) {
      EXPECT_NEAR(area, c.Area, 1e-9);
    } else {
      EXPECT_EQ(first->GetPolygons()->GetItem(0)->GetPoints()->GetCount(), 4);  // as drawn
    }
  }
}

// A polygon whose points are all equal is removed, and so is a plate of only such polygons.
TEST_F(RepairerTest, RepeatedPointsPolygonsAndPlatesRemoved) {
  AddPlate({Rect(0, 0, 4, 4)});
  AddPlate({{{7, 7}, {7, 7}, {7, 7}, {7, 7}}});
  Repairer.Repaire();
  ASSERT_EQ(Plates->GetCount(), 1);
  EXPECT_EQ(Plates->GetItem(0)->GetPolygons()->GetItem(0)->GetPoints()->GetCount(), 4);
}

// A boundary-condition line follows its side to the rebuilt plate by the coordinates of the end points; one
// whose plate is gone gets plate index -1.
TEST_F(RepairerTest, BoundaryConditionLinesFollowTheirSides) {
  AddPlate({{{7, 7}, {7, 7}, {7, 7}}});
  AddPlate({Rect(0, 0, 4, 4)});
  auto lines = Model->GetBoundaryConditions()->GetLines();
  auto kept = lines->AddNew(1, 0, 2, 3);  // (4, 4) - (0, 4)
  auto lost = lines->AddNew(0, 0, 0, 1);
  Repairer.Repaire();
  ASSERT_EQ(Plates->GetCount(), 1);
  ASSERT_EQ(kept->GetPlateIndex(), 0);
  auto points = Plates->GetItem(0)->GetPolygons()->GetItem(kept->GetPolygonIndex())->GetPoints();
  EXPECT_TRUE(points->GetItem(kept->GetPoint1Index())->Equal(Make<TKVPoint>(4.0, 4.0), 0));
  EXPECT_TRUE(points->GetItem(kept->GetPoint2Index())->Equal(Make<TKVPoint>(0.0, 4.0), 0));
  EXPECT_EQ(lost->GetPlateIndex(), -1);
}

// Results with one result plate fewer than the model has plates become invalid.
TEST_F(RepairerTest, ResultsWithFewerPlatesBecomeInvalid) {
  AddPlate({Rect(0, 0, 4, 4)});
  AddPlate({Rect(10, 0, 14, 4)});
  Results->GetPlateList()->AddNew();
  Results->SetIsValid(true);
  Repairer.Repaire();
  EXPECT_FALSE(Results->GetIsValid());
}

// An area of a rigid plate without iteration data gets Sp from the rigid displacement (Uz0 = 0.01, FiX = 0.001:
// 0.009 m at a node 1 m in +y from the centroid), Sg, P, Kg = P / Sg (1 where Sg is 0) and Hc from its soil nodes;
// the driver then recalculates and refreshes.
TEST_F(RepairerTest, RigidAreaWithoutIterationsIsCompleted) {
  auto plate = Supports<IResultsPlateEditable>(Results->GetPlateList()->AddNew());
  plate->SetPlateType(ptRigid);
  plate->SetUz0(0.01);
  plate->SetFiX(0.001);
  plate->SetFiY(0);
  plate->GetPreCalcE()->SetXc(5);
  plate->GetPreCalcE()->SetYc(5);
  auto area = Supports<IResultsAreaEditable>(Results->GetAreaList()->AddNewPlateArea());
  area->SetMesh(core::test::makeMesh({{5, 6}, {6, 5}, {5, 5}}, {{0, 1, 2}}));
  Supports<IResultsGeometryEditable>(area->GetGeometry())->SetPlateIndex(0);
  auto nodes = Supports<IResultsSoilEditable>(area->GetSoil())->GetSoilNodeList();
  const double settlements[] = {0.02, 0, 0.04};
  for (double s : settlements) {
    auto node = Make<TResultsSoilNodeLayerwiseSummation>(true, s);
    Supports<IHcDataEditable>(node->GetHcData())->SetHc(7.5);
    nodes->Add(node);
  }
  auto load = Make<TResultsFlatDistLoad>();
  load->SetSigmaCount(3);
  for (int32_t i = 0; i < 3; ++i) load->GetSigmaArray()[i] = 100e3;
  Supports<IResultsPlateAreaEditable>(area)->SetSurfLoad(load);
  Model->GetPlates()->AddNew();  // one plate, as the results have
  Results->SetIsValid(true);

  EXPECT_NEAR(TRepairer::GetSPlate(ptRigid, plate, area, 0), 0.009, 1e-15);
  Repairer.Repaire();
  ASSERT_EQ(area->GetSubDataCount(), 1);
  auto data = area->GetSubData(0);
  EXPECT_NEAR(data->GetSp(0), 0.009, 1e-15);
  EXPECT_NEAR(data->GetSp(1), 0.01, 1e-15);
  EXPECT_EQ(data->GetSg(0), 0.02);
  EXPECT_EQ(data->GetP(2), 100e3);
  EXPECT_EQ(data->GetKg(0), 100e3 / 0.02);
  EXPECT_EQ(data->GetKg(1), 1);
  EXPECT_EQ(data->GetHc(2), 7.5);
  EXPECT_EQ(Solver->RecalcCount, 1);
  EXPECT_EQ(Solver->RefreshCount, 1);
  EXPECT_TRUE(std::isnan(TRepairer::GetSPlate(ptFiniteElement, plate, area, 0)));
  EXPECT_EQ(TRepairer::GetSPlate(ptFlexible, nullptr, area, 2), 0.04);
}

// An area naming a plate the results do not hold stops the completion: the results become invalid and nothing
// is recalculated.
TEST_F(RepairerTest, AreaOfAMissingPlateInvalidatesTheResults) {
  auto area = core::test::addArea(Results, core::test::makeMesh({{0, 0}, {1, 0}, {0, 1}}, {{0, 1, 2}}), 3);
  Results->SetIsValid(true);
  Repairer.Repaire();
  EXPECT_FALSE(Results->GetIsValid());
  EXPECT_EQ(Solver->RecalcCount, 0);
  EXPECT_EQ(Solver->RefreshCount, 0);
}

namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();

std::vector<std::vector<XY>> outlinesOf(const IPtr<IPlate>& Plate) {
  std::vector<std::vector<XY>> result;
  for (const auto& polygon : Plate->GetPolygons()->ToArray()) {
    result.emplace_back();
    for (const auto& p : polygon->GetPoints()->ToArray()) result.back().push_back({p->GetX(), p->GetY()});
    // As a cycle: from its least vertex, in the direction of the lesser neighbour (the rebuild keeps an outline
    // that comes through whole in its drawn order, the list's overlay gives it in its own).
    auto& outline = result.back();
    const auto less = [](const XY& A, const XY& B) { return A.X < B.X || (A.X == B.X && A.Y < B.Y); };
    if (outline.size() < 3) continue;
    std::rotate(outline.begin(), std::min_element(outline.begin(), outline.end(), less), outline.end());
    if (less(outline.back(), outline[1])) std::reverse(outline.begin() + 1, outline.end());
  }
  return result;
}

}  // namespace

// The rebuilding hands the list's notifier down only to the plates each source adds (handing it to the whole
// list after every source made opening quadratic) and empties the loads before the plates: it must give what
// adding the sources one by one through the list's own AddPlatesByPolygons gives, every object must report
// through the notifier, and the bounds and the model's removal of a deleted plate's loads must still follow.
TEST_F(RepairerTest, RebuildGivesWhatAddingPlateByPlateGives) {
  const std::vector<std::vector<std::vector<XY>>> sources = {
      {Rect(0, 0, 4, 4), Rect(2, 2, 6, 6)},       // overlapping pieces: one plate
      {Rect(10, 0, 14, 4), Rect(20, 0, 24, 4)},   // apart: two plates
      {Rect(0, 10, 3, 13)}};
  for (const auto& source : sources) PlateLoads->AddNew(AddPlate(source), 1e4);
  const IPtr<IPlateList> expected = Make<TPlateList>(Notifier, Settings);
  const bool isDecrease = Settings->GetDebug()->GetIsDecreasePolygonCount();
  for (const auto& plate : Plates->ToArray()) expected->AddPlatesByPolygons(plate->GetPolygons(), isDecrease, true);
  Repairer.Repaire();

  ASSERT_EQ(Plates->GetCount(), 4);
  ASSERT_EQ(expected->GetCount(), 4);
  ASSERT_EQ(PlateLoads->GetCount(), 4);
  for (int32_t i = 0; i < 4; ++i) {
    const IPtr<IPlate> plate = Plates->GetItem(i);
    const auto made = outlinesOf(plate), wanted = outlinesOf(expected->GetItem(i));
    ASSERT_EQ(made.size(), wanted.size()) << "plate " << i;
    double xMin = Inf, xMax = -Inf, yMin = Inf, yMax = -Inf;
    for (size_t k = 0; k < made.size(); ++k) {
      ASSERT_EQ(made[k].size(), wanted[k].size()) << "plate " << i;
      for (size_t j = 0; j < made[k].size(); ++j) {
        EXPECT_EQ(made[k][j].X, wanted[k][j].X);
        EXPECT_EQ(made[k][j].Y, wanted[k][j].Y);
        xMin = std::min(xMin, made[k][j].X), xMax = std::max(xMax, made[k][j].X);
        yMin = std::min(yMin, made[k][j].Y), yMax = std::max(yMax, made[k][j].Y);
      }
    }
    EXPECT_TRUE(SameObject(plate->GetNotifier(), Notifier));
    for (const auto& polygon : plate->GetPolygons()->ToArray()) {
      EXPECT_TRUE(SameObject(polygon->GetNotifier(), Notifier));
      EXPECT_TRUE(SameObject(polygon->GetPoints()->GetNotifier(), Notifier));
      for (const auto& p : polygon->GetPoints()->ToArray()) EXPECT_TRUE(SameObject(p->GetNotifier(), Notifier));
    }
    const auto in = Supports<IInnerPlate>(plate);
    EXPECT_EQ(in->GetXMin(), xMin);
    EXPECT_EQ(in->GetXMax(), xMax);
    EXPECT_EQ(in->GetYMin(), yMin);
    EXPECT_EQ(in->GetYMax(), yMax);
    EXPECT_EQ(PressuresOf(plate), (std::vector<double>{1e4}));
  }
  const IPtr<IPlate> last = Plates->GetItem(3);
  last->GetPolygons()->GetItem(0)->GetPoints()->GetItem(0)->SetX(-5);
  EXPECT_EQ(Supports<IInnerPlate>(last)->GetXMin(), -5);
  Plates->Delete(3);
  EXPECT_EQ(PlateLoads->GetCount(), 3);
  EXPECT_TRUE(PressuresOf(last).empty());
}
