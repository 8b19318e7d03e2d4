// The layerwise summation under jet-grouting columns taken as a conditional foundation: the foundation depth at
// the columns' foot, the compression of the columns and the settlement of the column foundation.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "GeologyFixture.h"
#include "JetModelDouble.h"
#include "RuvoltCore.CalculatedData.BoreholeData.h"
#include "RuvoltCore.Results.Jet.h"
#include "RuvoltCore.Results.Mesh.h"
#include "RuvoltCore.Results.h"
#include "RuvoltCore.Solver.Soil.LayerwiseSummation.h"
#include "RuvoltCore.SourceData.Jet.h"

namespace core::test {
namespace {

using common::Make;
using common::Supports;

// Serves only the borehole data through the calculated-data interface. The plate, pile and field
// getters return empty pointers, so a solver path that dereferences one of them cannot be tested
// with this double.
class TBoreholeDataOnly : public common::TInterfacedObject, public virtual ICalculatedData {
 public:
  explicit TBoreholeDataOnly(const IPtr<IBoreholeData>& AData) : FData(AData) {}
  RV_INTERFACES(TInterfacedObject, ICalculatedData)
  IPtr<IBoreholeData> GetBoreholeData() override { return FData; }
  IPtr<IPlateData> GetPlateData() override { return {}; }
  IPtr<IPileData> GetPileData() override { return {}; }
  IPtr<IFieldData> GetFieldData() override { return {}; }

 private:
  IPtr<IBoreholeData> FData;
};

// A stress service with closed-form answers: the additional stress is P at every level, unloading
// is zero, and the natural stress grows linearly below Top. P equals half the natural stress at a
// depth of 20 m (0.5 · 20000 · 20 = 200000), which lies within the 35 m borehole.
class TUniformStress : public common::TInterfacedObject, public virtual ISolverStress {
 public:
  RV_INTERFACES(TInterfacedObject, ISolverStress)
  double P = 200000, Top = 100, Gamma = 20000;
  TStressRec InitialLoadRec(int32_t, int32_t, double) override { return TStressRec::Make(0, 0); }
  double InitialLoad(int32_t, int32_t, double) override { return 0; }
  double InitialLoad0(int32_t, int32_t) override { return 0; }
  TStressRec SigmaZRec(int32_t, int32_t, double) override { return TStressRec::Make(P, 0); }
  double SigmaZ(int32_t, int32_t, double) override { return P; }
  double SigmaZ0(int32_t, int32_t) override { return P; }
  // Z is a level, not a depth: at level 96 the depth is 4 m and the result 80000 Pa. Top has to
  // match the borehole top set in the fixture's constructor.
  double Weight(int32_t, int32_t, double Z) override { return Gamma * (Top - Z); }
};

// One borehole (A 5 m of 10 MPa over B 30 m of 20 MPa under level 100) and a regular jet field over
// (-10, -10)..(10, 10) on a 2 m grid with its top at level 99.
struct SoilColumnJet : GeologyFixture, ::testing::Test {
  // Members initialise in declaration order, after the GeologyFixture base that supplies Notifier,
  // Geology and Settings. Fields needs Model, and Data needs both Fields and Prepared, so these
  // lines cannot be reordered freely.
  IPtr<TJetModelDouble> Model = Make<TJetModelDouble>(Notifier, IPtr<IGeology>(Geology));
  IPtr<IJetFieldList> Fields = Model->GetJetFields();
  IPtr<IResultsJetFieldList> Prepared = Make<TResultsJetFieldList>();
  IPtr<TBoreholeData> Data = Make<TBoreholeData>(Notifier, IPtr<IGeology>(Geology), Fields, Prepared, Settings);
  IPtr<TResults> Results = Make<TResults>();
  IPtr<TUniformStress> Stress = Make<TUniformStress>();

  SoilColumnJet() {
    AddBorehole(0, 0, 100, {5, 30});
    Settings->GetModel()->SetJetCalcMethod(jcmConditionalFoundation);
  }

  // Adds a source field and its prepared counterpart, which holds the column positions and a
  // virtual borehole for each column. The outline, top and length are set before the columns are
  // read back from the field.
  IPtr<IJetField> AddField(double Length, double Diameter, double JetMod) {
    IPtr<IJetFieldRegular> field = Fields->AddNewRegular();
    for (auto [x, y] : {std::pair{-10.0, -10.0}, {10.0, -10.0}, {10.0, 10.0}, {-10.0, 10.0}})
      field->GetField()->GetPoints()->AddNew(x, y);
    field->SetZTop(99);
    field->SetLength(Length);
    // One diameter and one modulus for every soil keep the column uniform along its length, as the
    // closed forms in the tests assume.
    for (int32_t s = 0; s < field->GetJetSoilCount(); ++s) {
      field->GetJetSoil(s)->SetDiameter(Diameter);
      field->GetJetSoil(s)->SetDefMod(JetMod);
    }
    std::vector<common::TLPoint> piles;
    // Copied in the field's own order, so index i means the same column in the field, in the
    // prepared data and in its borehole.
    for (int32_t i = 0; i < field->GetPileCount(); ++i)
      piles.push_back(common::TLPoint::Make(field->GetPilePoint(i)->GetX(), field->GetPilePoint(i)->GetY()));
    auto prepared = Supports<IResultsJetFieldEditable>(Prepared->AddNew());
    prepared->SetSourceJetField(field);
    prepared->SetData(piles.data(), int32_t(piles.size()), nullptr, 0, Soils->GetCount());
    for (int32_t i = 0; i < int32_t(piles.size()); ++i)
      prepared->SetPileBorehole(i, Data->CreateVirtualBorehole(piles[size_t(i)], false));
    return field;
  }

  // Appends a new area without a plate, holding a single node at (X, Y), and solves that node.
  // Tests that read area 0 therefore rely on this being their first call.
  IPtr<TSolverSoilLayerwiseSummation_SP_22_13330_2011_Jet> Solve(double X, double Y) {
    auto area = Supports<IResultsAreaEditable>(Results->GetAreaList()->AddNewArea());
    auto geometry = Supports<IResultsGeometryEditable>(area->GetGeometry());
    geometry->SetPlateIndex(-1);
    auto outline = geometry->GetPolygonList()->AddNew()->GetPoints();
    for (auto [x, y] : {std::pair{-10.0, -10.0}, {10.0, -10.0}, {10.0, 10.0}, {-10.0, 10.0}}) outline->AddNew(x, y);
    auto points = std::make_shared<std::vector<common::TLPoint>>(1, common::TLPoint{X, Y});
    area->SetMesh(Make<TResultsMesh>(100, points, std::make_shared<std::vector<double>>(1, 1.0),
                                     std::make_shared<std::vector<TMeshElem>>(), std::make_shared<std::vector<int32_t>>()));
    // The mesh point, this borehole and the soil node below are matched by index, so each list
    // gets exactly one entry for point 0.
    Supports<IResultsGeologyEditable>(area->GetGeology())->GetBoreholeList()->Add(Data->CreateVirtualBorehole(X, Y, true));
    Supports<IResultsSoilEditable>(area->GetSoil())->GetSoilNodeList()->SetCount(1);
    auto solver = Make<TSolverSoilLayerwiseSummation_SP_22_13330_2011_Jet>(
        IPtr<IModel>(Model), IPtr<IResults>(Results), Make<TBoreholeDataOnly>(Data), Settings,
        Settings->GetSoil()->GetSP22(), Stress);
    // Picks the area just added. An area stays in Results even when its solve throws, so a later
    // call in the same test works on a higher index.
    solver->SetAreaIndex(Results->GetAreaCount() - 1);
    solver->SetPointIndex(0);
    solver->Solve();
    return solver;
  }
};

// The columns reach from depth 1 to 4 (top level 99, length 3) in soil A; B below.
TEST_F(SoilColumnJet, SummationStartsAtTheColumnsFootAndAddsTheirCompression) {
  // The foot is at depth 100 - (99 - 3) = 4. With a 2 m grid the cell is 4 m² and the column
  // section about 0.503 m², so the expected compression is 200000 · 4 · 3 / (100e6 · 0.503), about
  // 0.048 m.
  const double d = 0.8, ep = 100e6;
  AddField(3, d, ep);
  auto solver = Solve(0.5, 0.5);
  EXPECT_DOUBLE_EQ(solver->GetFoundationDepth(), 4);
  auto node = Supports<IResultsSoilNodeLayerwiseSummationPileFoundation>(Results->GetArea(0)->GetSoil()->GetSoilNode(0));
  ASSERT_TRUE(node);
  ASSERT_TRUE(node->GetIsValid());
  EXPECT_DOUBLE_EQ(node->GetLayer(0)->GetH1(), 4);
  const double ap = std::numbers::pi * d * d / 4, ac = 4;
  EXPECT_NEAR(node->GetSc(), Stress->P * ac * 3 / (ep * ap), 1e-12);
  EXPECT_GT(node->GetSp(), 0);
  EXPECT_NEAR(node->GetAddS(), node->GetSc() + node->GetSp(), 1e-15);
  // The layer's S is a running sum, so the row at the compressible depth already holds the layers
  // above it.
  EXPECT_NEAR(node->GetSettlement(), node->GetLayer(node->GetHcLayerIndex())->GetS() + node->GetAddS(), 1e-15);
}

TEST_F(SoilColumnJet, StifferSoilAlongTheColumnsLeavesTheFoundationSettlementOfTheTips) {
  SoilA->SetDefMod(50e6);  // E1/E2 = 50/20 > 1: beta 1
  // Moves the A/B boundary up to the columns' foot. At the original 5 m, a metre of A would remain
  // below the foot, and the expected value uses B's 20 MPa alone.
  Boreholes->GetItem(0)->GetSoilLayers()->GetItem(0)->SetL(4);
  const double d = 0.8;
  AddField(3, d, 100e6);
  Solve(0.5, 0.5);
  auto node = Supports<IResultsSoilNodeLayerwiseSummationPileFoundation>(Results->GetArea(0)->GetSoil()->GetSoilNode(0));
  const double nu = 0.3, e2 = 20e6, ac = 4;
  // With a 2 m cell side the bracket is 2 - 1.2 = 0.8, giving about 0.0057 m.
  EXPECT_NEAR(node->GetSp(), Stress->P * (1 - nu * nu) * std::numbers::pi * (std::sqrt(ac) - 1.5 * d) / (4 * e2), 1e-12);
}

TEST_F(SoilColumnJet, ColumnsTooWideForTheirCellRaise) {
  const struct {
    double D;
    // At 1.5 m the bracket 2 - 1.5 · 1.5 = -0.25 is negative, though the section of 1.77 m² still
    // fits the 4 m² cell. At 2.3 m the section, 4.15 m², exceeds the cell as well, and kA is the
    // one reported.
    const char* Text;
  } cases[] = {{1.5, "kB"}, {2.3, "kA"}};
  for (const auto& c : cases) {
    // Both lists are emptied together, since prepared entries point at source fields. The new
    // field is then again number 0, as the expected message says.
    Fields->Clear();
    Prepared->Clear();
    AddField(3, c.D, 100e6);
    try {
      Solve(0.5, 0.5);
      ADD_FAILURE() << c.D;
    } catch (const common::ECEInvalidValue& e) {
      EXPECT_EQ(e.Message(), std::string("Величина TSolverSoilLayerwiseSummation_SP_22_13330_2011_Jet.GetAddS: ") +
                                 c.Text + " (JetFields[0]) задана некорректно");
    }
  }
}

TEST_F(SoilColumnJet, OutsideTheFieldsThePlainMethod) {
  AddField(3, 0.8, 100e6);
  // The node lies outside the 20 × 20 m field, so both column terms are exactly zero and the first
  // layer starts at depth 0 instead of 4.
  Solve(30, 30);
  auto node = Supports<IResultsSoilNodeLayerwiseSummationPileFoundation>(Results->GetArea(0)->GetSoil()->GetSoilNode(0));
  EXPECT_EQ(node->GetSc(), 0);
  EXPECT_EQ(node->GetSp(), 0);
  EXPECT_DOUBLE_EQ(node->GetLayer(0)->GetH1(), 0);
}

}  // namespace
}  // namespace core::test
