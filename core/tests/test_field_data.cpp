// Values at depth under the mesh nodes of a calculation, and the calculated data of a project.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Common.Geometry.Classes.Polygon.h"
#include "ResultsRootFixture.h"
#include "RuvoltCore.CalculatedData.FieldData.h"
#include "RuvoltCore.CalculatedData.PileData.h"
#include "RuvoltCore.Project.h"
#include "RuvoltCore.Results.Soil.LayerwiseSummation.h"
#include "RuvoltCore.Results.Soil.h"
#include "RuvoltCore.Results.h"
#include "RuvoltCore.SourceData.Geology.h"

using namespace core;
using common::Make;
using common::Supports;
using core::test::addArea;
using core::test::makeMesh;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Top = 151.25;  // the ground at every node

IPtr<ISoil> soil(double DefMod) {
  return Make<TSoil>(nullptr, "1", "Суглинок", 19e3, 20e3, 0.7, 0.4, 0.8, 0.2, 0.3, DefMod, 0.3, 0.0, false);
}

struct TLayerDef {
  IPtr<ISoil> Soil;
  double L;
};

IPtr<IBorehole> borehole(const std::vector<TLayerDef>& Layers) {
  IPtr<IBorehole> result = Make<TBorehole>(nullptr, 0.0, 0.0);
  result->GetPosition()->SetZ(Top);
  for (const auto& layer : Layers) result->GetSoilLayers()->AddNew(layer.Soil, layer.L);
  return result;
}

// A settlement-table row with its depths and stresses; the other values do not matter here.
IPtr<ILayerwiseSummationLayer> row(double H1, double H2, double Szp1, double Szp2) {
  return Make<TLayerwiseSummationLayer>(H1, H2, 18000, 1e7, Szp1, Szp2, 0, 0, 0, 0, 0, 0, 0, 0);
}

IPtr<IResultsSoilNode> layerwiseNode(const std::vector<IPtr<ILayerwiseSummationLayer>>& Rows) {
  auto node = Make<TResultsSoilNodeLayerwiseSummation>(true, 0.0);
  for (const auto& r : Rows) node->GetLayerList()->Add(r);
  return node;
}

// One area of four nodes: 0 a layerwise node with rows 0-1 and 1-2 (Szp 100 000 -> 60 000 -> 30 000), 1 a
// plain node, 2 a layerwise node with a row of no thickness, 3 without borehole. The calculation boreholes
// carry a jet-grouted layer from 1 to 2 m that the initial ones have not.
struct FieldDataTest : ::testing::Test {
  IPtr<TResults> Results = Make<TResults>();
  IPtr<IFieldData> Data = Make<TFieldData>(nullptr, Results);
  IPtr<ISoil> SoilA = soil(10e6), SoilB = soil(20e6), JetSoil = soil(50e6);

  FieldDataTest() {
    auto area = addArea(Results, makeMesh({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0, 1, 2}, {0, 2, 3}}));
    auto geology = Supports<IResultsGeologyEditable>(area->GetGeology());
    for (int i = 0; i < 3; ++i) {
      geology->GetInitBoreholeList()->Add(borehole({{SoilA, 2}, {SoilB, 1}}));
      geology->GetBoreholeList()->Add(borehole({{SoilA, 1}, {JetSoil, 1}, {SoilB, 1}}));
    }
    geology->GetInitBoreholeList()->Add(nullptr);
    geology->GetBoreholeList()->Add(nullptr);
    auto nodes = Supports<IResultsSoilEditable>(area->GetSoil())->GetSoilNodeList();
    nodes->Add(layerwiseNode({row(0, 1, 100000, 60000), row(1, 2, 60000, 30000)}));
    nodes->Add(Make<TResultsSoilNode>(true, 0.0));
    nodes->Add(layerwiseNode({row(0.5, 0.5, 70000, 90000)}));
    nodes->Add(layerwiseNode({row(0, 1, 100000, 60000)}));
    Results->SetIsValid(true);
  }
};

}  // namespace

TEST_F(FieldDataTest, InvalidResultsGiveZero) {
  Results->SetIsValid(false);
  for (int32_t node = 0; node < 3; ++node) {
    EXPECT_EQ(Data->GetSzpAt(0, node, Top - 0.5), 0);
    EXPECT_EQ(Data->GetDefMod0At(0, node, Top - 0.5), 0);
    EXPECT_EQ(Data->GetDefModEffAt(0, node, Top - 1.5), 0);
  }
}

// Straight lines between the rows' bounds; nothing outside the table, whatever the table answers there.
TEST_F(FieldDataTest, StressAtDepth) {
  const struct {
    double Depth, Szp;
  } cases[] = {{0, 100000}, {0.5, 80000}, {1, 60000}, {1.5, 45000}, {2, 30000},
               {-0.5, 0},   {2.5, 0},     {10, 0},    {NaN, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Depth);
    EXPECT_DOUBLE_EQ(Data->GetSzpAt(0, 0, Top - c.Depth), c.Szp);
  }
  EXPECT_EQ(Data->GetSzpAt(0, 1, Top - 0.5), 0) << "a plain soil node has no table";
  EXPECT_EQ(Data->GetSzpAt(0, 2, Top - 0.5), 70000) << "a row without thickness gives its top stress";
  EXPECT_EQ(Data->GetSzpAt(0, 3, Top - 0.5), 0) << "no borehole at the node";
  EXPECT_THROW(Data->GetSzpAt(1, 0, Top), common::EArgumentOutOfRangeException);
}

// The modulus of the soil at the depth, from the soils the test made; the jet-grouted layer alone differs.
TEST_F(FieldDataTest, ModuliAtDepth) {
  const struct {
    double Depth, DefMod0, DefModEff;
  } cases[] = {{0.25, 10e6, 10e6}, {0.99, 10e6, 10e6}, {1.01, 10e6, 50e6}, {1.99, 10e6, 50e6},
               {2.01, 20e6, 20e6}, {2.5, 20e6, 20e6},  {-1, 0, 0},          {NaN, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Depth);
    EXPECT_DOUBLE_EQ(Data->GetDefMod0At(0, 0, Top - c.Depth), c.DefMod0);
    EXPECT_DOUBLE_EQ(Data->GetDefModEffAt(0, 0, Top - c.Depth), c.DefModEff);
  }
  EXPECT_EQ(Data->GetDefMod0At(0, 3, Top - 1), 0) << "no borehole at the node";
  EXPECT_EQ(Data->GetDefModEffAt(0, 3, Top - 1), 0);
}

// The project's calculated data: all four parts, its own pile data, released with the project.
TEST(CalculatedData, MadeAndReleasedWithTheProject) {
  auto* shared = dynamic_cast<TPileData*>(PileData().get());
  ASSERT_TRUE(shared);
  const int32_t sharedEntries = shared->GetCacheCount();
  {
    IPtr<TProject> project = Make<TProject>();
    IPtr<ICalculatedData> calculated = project->GetCalculatedData();
    EXPECT_TRUE(calculated->GetBoreholeData());
    EXPECT_TRUE(calculated->GetPlateData());
    ASSERT_TRUE(calculated->GetFieldData());
    EXPECT_EQ(calculated->GetFieldData()->GetSzpAt(0, 0, 100), 0) << "new results are not valid";
    const IPtr<IPileData> own = calculated->GetPileData();
    ASSERT_TRUE(own);
    EXPECT_NE(own.get(), PileData().get());
    IPtr<common::IKVPolygon> square = Make<common::TKVPolygon>();
    for (auto [x, y] : {std::pair{0.0, 0.0}, {4.0, 0.0}, {4.0, 4.0}, {0.0, 4.0}}) square->GetPoints()->AddNew(x, y);
    EXPECT_EQ(own->GetPilePoints(square, 2, 0.5, true)->GetCount(), 4);
    EXPECT_EQ(dynamic_cast<TPileData*>(own.get())->GetCacheCount(), 1);
  }
  EXPECT_EQ(shared->GetCacheCount(), sharedEntries) << "the process-wide pile data is left alone";
}
