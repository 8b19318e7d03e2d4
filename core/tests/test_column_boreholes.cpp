// A mesh node and a pile at a jet column take the column's plain virtual borehole by reference instead of a copy
// of their own: only where it holds their data to the bit, each column's borehole given out once, and in a
// turned dense field every node and pile still holds what a borehole made afresh at its point holds.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "RuvoltCore.CalculatedData.BoreholeData.h"
#include "RuvoltCore.Lib.Editable.h"
#include "RuvoltCore.Project.h"
#include "RuvoltCore.Results.InnerTypes.h"
#include "RuvoltCore.Results.h"
#include "RuvoltCore.SourceData.Geology.h"
#include "RuvoltCore.Solver.h"
#include "TurnedJetField.h"

namespace core::test {
namespace {

using common::IPtr;
using common::Make;
using common::Supports;

constexpr double X0 = 512600.25, Y0 = 6012700.75;

IPtr<ISoil> makeSoil(const std::string& IGE) {
  return Make<TSoil>(IPtr<common::INotifier>(), IGE, "Soil " + IGE, 18000, 19000, 0.8, 0.44, 0.9, 0.25, 0.3, 2e7, 0.3,
                     100, false);
}

// A plain virtual borehole as the calculation makes one: top, two soil layers and one water range.
IPtr<IBorehole> makeBorehole(double X, double Y, const IPtr<ISoil>& Upper, const IPtr<ISoil>& Lower) {
  IPtr<IBorehole> b = Make<TBorehole>(IPtr<common::INotifier>(), X, Y);
  b->GetPosition()->SetZ(151.3);
  b->GetSoilLayers()->AddNew(Upper, 2.7);
  b->GetSoilLayers()->AddNew(Lower, 11.9);
  b->GetWaterLayers()->AddNew(149.1, 120.0, 0.5);
  return b;
}

// Results with one prepared jet field whose columns stand at the points of Boreholes and hold them.
IPtr<TResults> resultsWithColumns(const std::vector<IPtr<IBorehole>>& Boreholes) {
  IPtr<TResults> results = Make<TResults>();
  const auto field = Supports<IResultsJetFieldEditable>(results->GetJetFieldList()->AddNew());
  std::vector<common::TLPoint> points;
  for (const auto& b : Boreholes) points.push_back(common::TLPoint::Make(b->GetPosition()->GetX(), b->GetPosition()->GetY()));
  field->SetData(points.data(), int32_t(points.size()), nullptr, 0, 1);
  for (size_t i = 0; i < Boreholes.size(); ++i) field->SetPileBorehole(int32_t(i), Boreholes[i]);
  return results;
}

TEST(ColumnBoreholes, ShareGivesTheColumnsBoreholeOnlyForTheSameDataAndOnce) {
  const IPtr<ISoil> sand = makeSoil("1"), clay = makeSoil("2"), clayTwin = makeSoil("2");
  const IPtr<IBorehole> column = makeBorehole(X0, Y0, sand, clay);
  const IPtr<TResults> results = resultsWithColumns({column, makeBorehole(X0 + 3, Y0, sand, clay)});

  const auto ulp = [](double V) { return std::nextafter(V, INFINITY); };
  struct TCase {
    const char* Name;
    std::function<void(const IPtr<IBorehole>&)> Change;
  };
  const TCase differing[] = {
      // The setters take no change below their own resolution: a micrometre is above it.
      {"top a micrometre higher", [&](const IPtr<IBorehole>& B) { B->GetPosition()->SetZ(151.300001); }},
      {"a layer a micrometre thicker", [&](const IPtr<IBorehole>& B) { B->GetSoilLayers()->GetItem(1)->SetL(11.900001); }},
      {"an equal soil that is another object",
       [&](const IPtr<IBorehole>& B) { B->GetSoilLayers()->GetItem(1)->SetSoil(clayTwin); }},
      {"the layers' soils swapped",
       [&](const IPtr<IBorehole>& B) {
         B->GetSoilLayers()->GetItem(0)->SetSoil(clay);
         B->GetSoilLayers()->GetItem(1)->SetSoil(sand);
       }},
      {"one layer more", [&](const IPtr<IBorehole>& B) { B->GetSoilLayers()->AddNew(clay, 0.1); }},
      {"another water head", [&](const IPtr<IBorehole>& B) { B->GetWaterLayers()->GetItem(0)->SetHa(0.6); }},
      {"another water bottom", [&](const IPtr<IBorehole>& B) { B->GetWaterLayers()->GetItem(0)->SetZ2(119.0); }},
      {"no water", [&](const IPtr<IBorehole>& B) { B->GetWaterLayers()->Clear(); }},
  };
  TColumnBoreholes columns(results);
  for (const TCase& c : differing) {
    const IPtr<IBorehole> made = makeBorehole(X0, Y0, sand, clay);
    c.Change(made);
    EXPECT_EQ(columns.Share(made), made) << c.Name;
  }
  // The same data a unit of the last place away is not the column's.
  const IPtr<IBorehole> beside = makeBorehole(ulp(X0), Y0, sand, clay);
  EXPECT_EQ(columns.Share(beside), beside);
  // The same data at the point: the column's own, then, once given out, a borehole of its own again.
  EXPECT_EQ(columns.Share(makeBorehole(X0, Y0, sand, clay)), column);
  const IPtr<IBorehole> second = makeBorehole(X0, Y0, sand, clay);
  EXPECT_EQ(columns.Share(second), second);
  // A borehole with jet layers is never one of a column's plain ones.
  const IPtr<IBorehole> jet = Make<TBoreholeJet>(IPtr<common::INotifier>(), X0 + 3, Y0);
  jet->GetPosition()->SetZ(151.3);
  jet->GetSoilLayers()->AddNew(sand, 2.7);
  jet->GetSoilLayers()->AddNew(clay, 11.9);
  jet->GetWaterLayers()->AddNew(149.1, 120.0, 0.5);
  EXPECT_EQ(TColumnBoreholes(results).Share(jet), jet);
  EXPECT_EQ(TColumnBoreholes(IPtr<IResults>()).Share(second), second);

  // Two columns at one point with different data: each request finds the one that holds its data.
  const IPtr<IBorehole> upper = makeBorehole(X0, Y0, sand, clay), lower = makeBorehole(X0, Y0, clay, sand);
  TColumnBoreholes twin(resultsWithColumns({upper, lower}));
  EXPECT_EQ(twin.Share(makeBorehole(X0, Y0, clay, sand)), lower);
  EXPECT_EQ(twin.Share(makeBorehole(X0, Y0, sand, clay)), upper);
}

// The raft example on an irregular field of N × M columns over the raft's left part, each column a node of the
// mesh, the model turned about the raft's centre: the nodes' boreholes without jet layers and the piles'
// boreholes hold exactly what boreholes made afresh at their points hold; the columns' boreholes are shared with
// the nodes and piles at them, none by two nodes or two piles; a node outside the field holds one borehole for
// both.
TEST(ColumnBoreholes, TurnedDenseFieldNodesAndPilesHoldTheDataOfTheirPoints) {
  for (const double degrees : {0.0, 45.0, 117.0}) {
    SCOPED_TRACE(degrees);
    constexpr int32_t N = 9, M = 6;
    std::vector<TColumnPoint> columns;
    for (int32_t j = 0; j < M; ++j)
      for (int32_t i = 0; i < N; ++i)
        columns.push_back({RaftCornerX + 0.1 + 17.8 * i / (N - 1) + (i > 0 && i < N - 1 ? 0.37 * ((i * j) % 3) : 0),
                           RaftCornerY + 0.1 + 17.8 * j / (M - 1) - (j > 0 && j < M - 1 ? 0.21 * ((i + j) % 2) : 0)});
    const IPtr<IRuvoltProjectExt> project = MakeRaftOnTurnedColumns(columns, degrees);

    const auto results = Supports<IInnerResults>(project->GetResults());
    const IPtr<TSolver> solver = SolverOf(project);
    solver->Check();
    for (const TResultsElement stage :
         {reRoundValues, reGeometry, reMesh, rePlates, reBoundaryConditions, reJet, reGeology, reLoads, rePiles})
      ASSERT_TRUE(solver->RunOneStage(stage)) << stage << ": " << solver->GetErrorText();

    std::set<IBorehole*> columnBoreholes;
    for (int32_t f = 0; f < results->GetJetFieldCount(); ++f)
      for (int32_t i = 0; i < results->GetJetField(f)->GetPointCount(); ++i)
        columnBoreholes.insert(results->GetJetField(f)->GetPileBorehole(i).get());
    ASSERT_EQ(columnBoreholes.size(), size_t(N * M));
    const IPtr<IBoreholeData> data = project->GetCalculatedData()->GetBoreholeData();
    const auto fresh = [&](const IPtr<IBorehole>& B) {
      return data->CreateVirtualBorehole(B->GetPosition()->GetX(), B->GetPosition()->GetY(), false);
    };
    std::set<IBorehole*> byNodes, byPiles;
    int32_t piles = 0, outside = 0;
    for (int32_t a = 0; a < results->GetAreaCount(); ++a) {
      const IPtr<IResultsArea> area = results->GetArea(a);
      const IPtr<IResultsMesh> mesh = area->GetMesh();
      const IPtr<IResultsGeology> geology = area->GetGeology();
      for (int32_t j = 0; j < mesh->GetPointCount(); ++j) {
        const IPtr<IBorehole> initial = geology->GetInitBorehole(j);
        const common::TLPoint p = mesh->GetPoint(j);
        EXPECT_TRUE(IsSameBoreholeData(initial, data->CreateVirtualBorehole(p.X, p.Y, false))) << j;
        if (!Supports<IBoreholeJet>(geology->GetBorehole(j))) {
          EXPECT_EQ(initial, geology->GetBorehole(j)) << j;
          ++outside;
        } else if (columnBoreholes.count(initial.get())) {
          EXPECT_TRUE(byNodes.insert(initial.get()).second) << j;
        }
      }
      const IPtr<IResultsPileList> list = area->GetPiles();
      for (int32_t k = 0; k < list->GetCount(); ++k, ++piles) {
        const IPtr<IBorehole> borehole = list->GetItem(k)->GetPile()->GetBorehole();
        EXPECT_TRUE(IsSameBoreholeData(borehole, fresh(borehole))) << k;
        EXPECT_TRUE(columnBoreholes.count(borehole.get())) << k;
        EXPECT_TRUE(byPiles.insert(borehole.get()).second) << k;
      }
    }
    EXPECT_EQ(piles, N * M);
    // Every column stands at a node of its own, which shares its borehole.
    EXPECT_EQ(byNodes.size(), size_t(N * M));
    EXPECT_GT(outside, 0);
  }
}

}  // namespace
}  // namespace core::test
