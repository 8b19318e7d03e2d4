// The synthetic projects of the benchmarks: what each variant holds, and that the smallest size meshes into
// about 10^3 nodes.
#include <gtest/gtest.h>

#include <cmath>

#include "SyntheticProject.h"

using namespace bench;
using namespace core;

namespace {

// The variants the first test walks through. The list is kept by hand, so a new enumerator is
// checked only once it is added here. The expectations that choose by variant need a look then
// too: one they don't name is expected to have a ptFiniteElement raft and no jet field.
constexpr TSyntheticVariant kVariants[] = {TSyntheticVariant::FE, TSyntheticVariant::RIGID, TSyntheticVariant::FLEX,
                                           TSyntheticVariant::P200, TSyntheticVariant::JETCF};

TEST(SyntheticProject, EveryVariantHoldsTheRaftItsGroundAndItsLoads) {
  for (const TSyntheticVariant variant : kVariants) {
    // The same lines run for each variant, so the trace is what tells which one a failure belongs
    // to.
    SCOPED_TRACE(SyntheticVariantName(variant));
    const auto project = MakeSyntheticProject(TSyntheticSize::B1k, variant);
    // A failed ASSERT leaves the whole test, later variants included. It stands where the lines
    // after it would dereference the pointer or index the list; the other checks use EXPECT and go
    // on.
    ASSERT_TRUE(project);
    EXPECT_FALSE(project->GetModified());
    const auto model = project->GetModel();
    const auto settings = project->GetSettings();
    EXPECT_EQ(settings->GetMesh()->GetMeshMethod(), mmSideSize);
    EXPECT_EQ(settings->GetMesh()->GetSideSize(), 1.66);

    ASSERT_EQ(model->GetPlates()->GetCount(), 1);
    const auto raft = model->GetPlates()->GetItem(0);
    EXPECT_EQ(raft->GetZ(), -3.0);
    EXPECT_NEAR(raft->GetArea(), 60 * 40, 1e-9);
    const TPlateType expectedType = variant == TSyntheticVariant::RIGID  ? ptRigid
                                    : variant == TSyntheticVariant::FLEX ? ptFlexible
                                                                         : ptFiniteElement;
    EXPECT_EQ(raft->GetPlateType(), expectedType);

    const auto boreholes = model->GetGeology()->GetBoreholes();
    ASSERT_EQ(boreholes->GetCount(), 8);
    EXPECT_EQ(model->GetGeology()->GetSoils()->GetCount(), 8);
    // The start values lie outside the expected range, so the first layer replaces both. The
    // extremes run over all boreholes: a single borehole need not hold both the softest and the
    // stiffest soil.
    double minE = 1e300, maxE = 0;
    for (int32_t b = 0; b < 8; ++b) {
      const auto borehole = boreholes->GetItem(b);
      const double top = borehole->GetPosition()->GetZ();
      EXPECT_LE(std::fabs(top), 0.4 + 1e-12);
      // Boreholes stand in two rows of four: b = 6 gives X = 20 * 2 = 40 and Y = 40 * 1 = 40.
      EXPECT_EQ(borehole->GetPosition()->GetX(), 20.0 * (b % 4));
      EXPECT_EQ(borehole->GetPosition()->GetY(), 40.0 * (b / 4));
      const auto layers = borehole->GetSoilLayers();
      ASSERT_EQ(layers->GetCount(), 8);
      double total = 0;
      for (int32_t l = 0; l < 8; ++l) {
        const double t = layers->GetItem(l)->GetL();
        EXPECT_GE(t, 2);
        EXPECT_LE(t, 6);
        total += t;
        minE = std::fmin(minE, layers->GetItem(l)->GetSoil()->GetDefMod());
        maxE = std::fmax(maxE, layers->GetItem(l)->GetSoil()->GetDefMod());
      }
      ASSERT_EQ(borehole->GetWaterLayers()->GetCount(), 1);
      EXPECT_NEAR(borehole->GetWaterLayers()->GetItem(0)->GetZ1(), top - 4, 1e-12);
      // The water reaches from 4 below the top down to the foot of the lowest layer. Eight layers
      // of 2 to 6 make a total of 16 to 48. The tolerance is wider than for Z1 because the total
      // gathers the rounding of eight additions.
      EXPECT_NEAR(borehole->GetWaterLayers()->GetItem(0)->GetZ2(), top - total, 1e-9);
    }
    EXPECT_EQ(minE, 5e6);
    EXPECT_EQ(maxE, 120e6);

    const auto loads = model->GetLoads();
    ASSERT_EQ(loads->GetPlateLoads()->GetCount(), 1);
    EXPECT_EQ(loads->GetPlateLoads()->GetItem(0)->GetPressure(), 120e3);
    EXPECT_EQ(loads->GetPlateLoads()->GetItem(0)->GetPlate(), raft);
    ASSERT_EQ(loads->GetPointLoads()->GetCount(), 48);
    double force = 0;
    for (int32_t i = 0; i < 48; ++i) {
      const auto load = loads->GetPointLoads()->GetItem(i);
      force += load->GetForceZ();
      EXPECT_TRUE(raft->IsContainPoint(load->GetPoint()->GetX(), load->GetPoint()->GetY())) << i;
    }
    // Exact equality holds here: the forces are whole numbers and their sum, 72e6, is far below
    // 2^53, so nothing is rounded. Only the total is pinned, not each load.
    EXPECT_EQ(force, 48 * 1.5e6);
    ASSERT_EQ(loads->GetLinearLoads()->GetCount(), 12);
    for (int32_t i = 0; i < 12; ++i) EXPECT_EQ(loads->GetLinearLoads()->GetItem(i)->GetLoadNode1()->GetForceZ(), 150e3);
    ASSERT_EQ(loads->GetAreaLoads()->GetCount(), 1);
    const auto area = loads->GetAreaLoads()->GetItem(0)->GetPolygon()->GetPoints();
    for (int32_t i = 0; i < area->GetCount(); ++i) EXPECT_FALSE(raft->IsContainPoint(area->GetItem(i)->GetX(), area->GetItem(i)->GetY()));

    // Both variants must hold the same field and differ here only in the calculation method.
    const bool hasField = variant == TSyntheticVariant::P200 || variant == TSyntheticVariant::JETCF;
    ASSERT_EQ(model->GetJetFields()->GetCount(), hasField ? 1 : 0);
    if (hasField) {
      const auto field = model->GetJetFields()->GetItem(0);
      EXPECT_EQ(field->GetPileCount(), 200);
      EXPECT_EQ(field->GetZTop(), -3.0);
      EXPECT_EQ(field->GetLength(), 12);
      EXPECT_EQ(field->GetMaxDiameter(), 0.8);
      EXPECT_EQ(field->GetMinDiameter(), 0.8);
      EXPECT_EQ(settings->GetModel()->GetJetCalcMethod(),
                variant == TSyntheticVariant::P200 ? jcmPile : jcmConditionalFoundation);
    }
  }
}

TEST(SyntheticProject, ClusterPilesOnRequest) {
  const auto project = MakeSyntheticProject(TSyntheticSize::B1k, TSyntheticVariant::P200, pctCluster);
  EXPECT_EQ(project->GetSettings()->GetModel()->GetPileCountType(), pctCluster);
  // Without the third argument the count type must be pctSingle.
  EXPECT_EQ(MakeSyntheticProject(TSyntheticSize::B1k, TSyntheticVariant::P200)->GetSettings()->GetModel()->GetPileCountType(),
            pctSingle);
}

// The raft's mesh: an equilateral mesh of side h over 2400 m² has about 2400 / (h² √3 / 4) / 2 nodes.
TEST(SyntheticProject, SmallestSizeMeshesIntoAboutAThousandNodes) {
  // One variant without a jet field and one with it: the same node bounds must hold for both, so
  // the field may not multiply the raft's mesh.
  for (const TSyntheticVariant variant : {TSyntheticVariant::FE, TSyntheticVariant::P200}) {
    SCOPED_TRACE(SyntheticVariantName(variant));
    const auto project = MakeSyntheticProject(TSyntheticSize::B1k, variant);
    const TPreprocessCounts counts = RunPreprocess(project);
    EXPECT_GE(counts.AreaCount, 2);  // the raft and the area load beside it
    const double h = SyntheticSideSize(TSyntheticSize::B1k);
    // A triangle has three corners and an inner node is shared by about six triangles, hence half
    // as many nodes as triangles. With h = 1.66 a triangle covers about 1.193, giving some 2011
    // triangles and 1006 nodes, so the bounds are about 704 and 1509.
    const double expected = 2400 / (h * h * std::sqrt(3.0) / 4) / 2;
    EXPECT_GT(double(counts.NodeCount), 0.7 * expected);
    EXPECT_LT(double(counts.NodeCount), 1.5 * expected);
    EXPECT_GT(counts.TriangleCount, counts.NodeCount);
  }
}

}  // namespace
