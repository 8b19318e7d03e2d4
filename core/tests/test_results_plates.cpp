// Result plates: the merged mesh of a plate's areas and its maps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>

#include "ResultsRootFixture.h"
#include "ResultsTestUtils.h"
#include "RuvoltCore.Results.h"
#include "RuvoltCore.Results.Plate.h"

using namespace core;
using common::Make;
using common::TLPoint;
using core::test::addArea;
using core::test::makeMesh;

namespace {

// CreateNew makes a plate without entering it in the list, so the temporary list may go while the
// plate lives on by its own reference. AreaIDs are indices into the area list of the results. The
// place of an ID in this vector is the area position that the map getters take first: with {5, 2},
// area 2 has position 1.
IPtr<IInnerResultsPlate> newPlate(const std::vector<int32_t>& AreaIDs) {
  auto plate = common::Supports<IInnerResultsPlate>(Make<TResultsPlateList>()->CreateNew());
  auto preCalc = plate->GetPreCalcE();
  preCalc->SetAreaIDCount(int32_t(AreaIDs.size()));
  for (size_t i = 0; i < AreaIDs.size(); ++i) preCalc->SetAreaID(int32_t(i), AreaIDs[i]);
  return plate;
}

std::vector<TLPoint> pointsOf(const IPtr<IResultsMesh>& Mesh) {
  std::vector<TLPoint> result;
  for (int32_t i = 0; i < Mesh->GetPointCount(); ++i) result.push_back(Mesh->GetPoint(i));
  return result;
}

}  // namespace

// A plate that is neither merged nor calculated has no mesh, a pile list that is empty but not
// null, and NaN for its numbers, so a missing result cannot be taken for a zero.
TEST(ResultsPlates, NewPlate) {
  auto plate = newPlate({});
  EXPECT_EQ(plate->GetPlateType(), ptRigid);
  EXPECT_FALSE(plate->GetMesh());
  ASSERT_TRUE(plate->GetPiles());
  EXPECT_EQ(plate->GetPiles()->GetCount(), 0);
  for (double v : {plate->GetUz0(), plate->GetFiX(), plate->GetFiY(), plate->GetFz(), plate->GetMx(), plate->GetMy()})
    EXPECT_TRUE(std::isnan(v));
  auto pre = plate->GetPreCalc();
  EXPECT_EQ(pre.get(), static_cast<IResultsPlatePreCalc*>(plate->GetPreCalcE().get()));
  EXPECT_EQ(pre->GetAreaIDCount(), 0);
  for (double v : {pre->GetArea(), pre->GetSx(), pre->GetSy(), pre->GetXc(), pre->GetYc(), pre->GetFz0(),
                   pre->GetMx0(), pre->GetMy0()})
    EXPECT_TRUE(std::isnan(v));
  auto results = Make<TResults>();
  plate->UnionAreasToPlate(results);
  EXPECT_FALSE(plate->GetMesh());
}

TEST(ResultsPlates, OneAreaIsCopied) {
  auto results = Make<TResults>();
  const std::vector<TLPoint> points = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.5, 0.5}};
  const std::vector<TMeshElem> elems = {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}};
  addArea(results, makeMesh(points, elems, {1, 2, 3, 4, 5}, {4, 2}));
  auto plate = newPlate({0});
  plate->UnionAreasToPlate(results);
  auto mesh = plate->GetMesh();
  ASSERT_TRUE(mesh);
  EXPECT_EQ(pointsOf(mesh).size(), 5u);
  for (int32_t i = 0; i < 5; ++i) {
    EXPECT_TRUE(mesh->GetPoint(i).IsEqual(points[size_t(i)]));
    EXPECT_EQ(mesh->GetSurfaceCoef(i), i + 1);
    EXPECT_EQ(plate->GetArea2PlateMeshNodeIndex(0, i), i);
  }
  ASSERT_EQ(mesh->GetElemCount(), 3);
  for (int32_t e = 0; e < 3; ++e) {
    EXPECT_EQ(mesh->GetElem(e).Point2Index, elems[size_t(e)].Point2Index);
    EXPECT_EQ(plate->GetArea2PlateMeshElemIndex(0, e), e);
  }
  EXPECT_EQ(mesh->GetSpecialVertexCount(), 2);
  EXPECT_EQ(mesh->GetSpecialVertexID(0), 4);
  EXPECT_EQ(mesh->GetSpecialVertexID(1), 2);
  EXPECT_EQ(mesh->GetSideCount(), 0);
  plate->SetMesh(nullptr);
  EXPECT_FALSE(plate->GetMesh());
}

// The second area touches the first along the side from (1, 0) to (1, 1). Those two nodes are
// joined, which leaves 4 + 4 - 2 = 6 nodes, while the triangles simply add up.
TEST(ResultsPlates, TwoAreasSharingTwoNodes) {
  auto results = Make<TResults>();
  addArea(results, makeMesh({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0, 1, 2}, {0, 2, 3}}, {1, 1, 1, 1}));
  addArea(results, makeMesh({{2, 0}, {1, 0}, {1, 1}, {2, 1}}, {{0, 1, 2}, {0, 2, 3}}, {7, 7, 7, 7}, {1}));
  auto plate = newPlate({0, 1});
  plate->UnionAreasToPlate(results);
  auto mesh = plate->GetMesh();
  EXPECT_EQ(mesh->GetPointCount(), 6);
  EXPECT_EQ(mesh->GetElemCount(), 4);
  EXPECT_EQ(plate->GetArea2PlateMeshElemCount(1), 2);
  EXPECT_EQ(plate->GetArea2PlateMeshElemIndex(1, 0), 2);
  EXPECT_EQ(plate->GetArea2PlateMeshElemIndex(1, 1), 3);
  // Local nodes 1 and 2 of the second area fall on nodes 1 and 2 of the first. Its nodes 0 and 3
  // are new and take the next free numbers, 4 and 5.
  const int32_t expectedNodes[] = {4, 1, 2, 5};
  for (int32_t j = 0; j < 4; ++j) EXPECT_EQ(plate->GetArea2PlateMeshNodeIndex(1, j), expectedNodes[j]);
  EXPECT_EQ(mesh->GetSurfaceCoef(1), 1);  // a shared node keeps the coefficient of the first area
  EXPECT_EQ(mesh->GetSurfaceCoef(4), 7);
  // Special vertices and triangle corners go through the node map too: local node 1 of the second
  // area is merged node 1, and its first triangle {0, 1, 2} becomes {4, 1, 2}.
  EXPECT_EQ(mesh->GetSpecialVertexID(0), 1);
  EXPECT_EQ(mesh->GetElem(2).Point2Index, 1);
  int32_t position = -5, elem = -5;
  // The way back from a merged number: element 3 less the two elements of position 0 is element 1
  // of position 1.
  EXPECT_TRUE(plate->GetAreaElemIndex(3, position, elem));
  EXPECT_EQ(position, 1);
  EXPECT_EQ(elem, 1);
  // Outside the merged range: false and the outs untouched.
  for (int32_t bad : {4, -1, 100}) {
    position = -5;
    elem = -5;
    EXPECT_FALSE(plate->GetAreaElemIndex(bad, position, elem)) << bad;
    EXPECT_EQ(position, -5);
    EXPECT_EQ(elem, -5);
  }
}

// Nodes are joined between areas, not inside one. Nodes 2 and 3 share the position (1, 1), yet
// both stay, so the second triangle keeps its own corner and the map is the identity.
TEST(ResultsPlates, EqualNodesOfOneAreaStayTwo) {
  auto results = Make<TResults>();
  addArea(results, makeMesh({{0, 0}, {1, 0}, {1, 1}, {1, 1}}, {{0, 1, 2}, {0, 1, 3}}));
  auto plate = newPlate({0});
  plate->UnionAreasToPlate(results);
  EXPECT_EQ(plate->GetMesh()->GetPointCount(), 4);
  EXPECT_EQ(plate->GetArea2PlateMeshNodeIndex(0, 3), 3);
}

// After a good merge of area 0 the ID list grows by an area whose entry in the results is null.
// The second merge must raise before it touches the plate, so that the old mesh and maps stay in
// use.
TEST(ResultsPlates, NilAreaOrMeshRaisesBeforeTheChange) {
  auto results = Make<TResults>();
  addArea(results, makeMesh({{0, 0}, {1, 0}, {1, 1}}, {{0, 1, 2}}));
  addArea(results, makeMesh({{5, 0}, {6, 0}, {6, 1}}, {{0, 1, 2}}));
  auto plate = newPlate({0});
  plate->UnionAreasToPlate(results);
  auto before = plate->GetMesh();
  plate->GetPreCalcE()->SetAreaIDCount(2);
  plate->GetPreCalcE()->SetAreaID(1, 1);
  results->GetAreaList()->SetItem(1, nullptr);
  EXPECT_EQ(core::test::invalidText([&] { plate->UnionAreasToPlate(results); }),
            "Величина TResultsPlate.UnionAreasToPlate: Area задана некорректно");
  EXPECT_EQ(plate->GetMesh().get(), before.get());
  EXPECT_EQ(plate->GetArea2PlateMeshElemCount(0), 1);
  int32_t position = 0, elem = 0;
  // The first merge gave one element, number 0. Element 1 would be found here if the failed merge
  // had already extended the maps.
  EXPECT_FALSE(plate->GetAreaElemIndex(1, position, elem));
}

// A random triangulated square cut into areas that share their border nodes: the merge must keep every
// distinct position once and every triangle as it was.
TEST(ResultsPlates, RandomSquareCutIntoAreas) {
  std::mt19937 random(20);
  for (int32_t round = 0; round < 30; ++round) {
    const int32_t n = 3 + int32_t(random() % 6);  // grid nodes per side
    const int32_t areaCount = 2 + int32_t(random() % 3);
    const double origin = round % 2 ? 5e5 : 0.0, step = round % 3 ? 1.2 : 0.1;
    // The coordinates of a node come from its grid indices alone, so two areas with a common
    // border compute bit-equal values. The exact comparisons below rely on this. In odd rounds the
    // origin is (5e5, 6.5e6).
    auto at = [&](int32_t i, int32_t j) { return TLPoint{origin + i * step, origin + 6e6 * (round % 2) + j * step}; };
    // Columns of cells go to areas by cut positions; every area has its own node numbering.
    std::vector<int32_t> cuts = {0};
    // Each cut moves on by one or two columns and stops at n - 1, so late cuts may coincide and
    // enclose no cells: n = 3 with four areas and a first step of 2 gives 0, 2, 2, 2, 2.
    for (int32_t a = 1; a < areaCount; ++a) cuts.push_back(std::min(n - 1, cuts.back() + 1 + int32_t(random() % 2)));
    cuts.push_back(n - 1);
    auto results = Make<TResults>();
    std::vector<int32_t> ids;
    std::vector<std::vector<TLPoint>> areaPoints;
    std::vector<std::vector<TMeshElem>> areaElems;
    for (size_t a = 0; a + 1 < cuts.size(); ++a) {
      if (cuts[a] >= cuts[a + 1]) continue;
      std::map<std::pair<int32_t, int32_t>, int32_t> local;
      std::vector<TLPoint> points;
      std::vector<TMeshElem> elems;
      auto node = [&](int32_t i, int32_t j) {
        // The current size of points is the number a new node would get. try_emplace stores it
        // only if the pair is absent, so a known node keeps its first number and its point is not
        // added again.
        auto [it, isNew] = local.try_emplace({i, j}, int32_t(points.size()));
        if (isNew) points.push_back(at(i, j));
        return it->second;
      };
      // Nodes in a shuffled order, so the maps are not the identity.
      std::vector<std::pair<int32_t, int32_t>> order;
      for (int32_t i = cuts[a]; i <= cuts[a + 1]; ++i)
        for (int32_t j = 0; j < n; ++j) order.push_back({i, j});
      std::shuffle(order.begin(), order.end(), random);
      // This numbers all nodes of the area, so the calls in the element loop below are mere
      // lookups and cannot disturb the shuffled order.
      for (auto [i, j] : order) node(i, j);
      for (int32_t i = cuts[a]; i < cuts[a + 1]; ++i)
        for (int32_t j = 0; j + 1 < n; ++j) {
          if (random() % 2) {
            elems.push_back({node(i, j), node(i + 1, j), node(i + 1, j + 1)});
            elems.push_back({node(i, j), node(i + 1, j + 1), node(i, j + 1)});
          } else {
            elems.push_back({node(i, j), node(i + 1, j), node(i, j + 1)});
            elems.push_back({node(i + 1, j), node(i + 1, j + 1), node(i, j + 1)});
          }
        }
      // Read before the area is added, so the count is the index that the new area will get.
      ids.push_back(int32_t(results->GetAreaCount()));
      addArea(results, makeMesh(points, elems));
      areaPoints.push_back(points);
      areaElems.push_back(elems);
    }
    auto plate = newPlate(ids);
    plate->UnionAreasToPlate(results);
    auto mesh = plate->GetMesh();
    std::set<std::pair<double, double>> distinct;
    for (const auto& points : areaPoints)
      for (const auto& p : points) distinct.insert({p.X, p.Y});
    // The areas together cover the whole grid, so the set holds n × n positions. A border node
    // left unjoined would raise the count of the mesh above that.
    ASSERT_EQ(size_t(mesh->GetPointCount()), distinct.size()) << "round " << round;
    int32_t merged = 0;
    for (size_t a = 0; a < areaPoints.size(); ++a) {
      // merged runs on from area to area and is therefore the element number in the merged mesh,
      // which the reverse lookup below needs.
      for (size_t e = 0; e < areaElems[a].size(); ++e, ++merged) {
        const TMeshElem local = areaElems[a][e];
        const TMeshElem whole = mesh->GetElem(plate->GetArea2PlateMeshElemIndex(int32_t(a), int32_t(e)));
        const int32_t l[3] = {local.Point1Index, local.Point2Index, local.Point3Index};
        const int32_t w[3] = {whole.Point1Index, whole.Point2Index, whole.Point3Index};
        for (int32_t k = 0; k < 3; ++k) {
          const TLPoint pl = areaPoints[a][size_t(l[k])], pw = mesh->GetPoint(w[k]);
          EXPECT_TRUE(pl.X == pw.X && pl.Y == pw.Y) << "round " << round;
          EXPECT_EQ(plate->GetArea2PlateMeshNodeIndex(int32_t(a), l[k]), w[k]);
        }
        int32_t position = -1, elem = -1;
        ASSERT_TRUE(plate->GetAreaElemIndex(merged, position, elem));
        EXPECT_EQ(position, int32_t(a));
        EXPECT_EQ(elem, int32_t(e));
      }
    }
    EXPECT_EQ(merged, mesh->GetElemCount());
  }
}

// AddNew enters the plate in the list, CreateNew only makes one. Clone gives a new list that holds
// the same plate object, so a change made to the plate through the copy shows in the first list
// too.
TEST(ResultsPlates, ListMakesSharesAndClones) {
  auto list = Make<TResultsPlateList>();
  auto first = list->AddNew();
  auto loose = list->CreateNew();
  EXPECT_EQ(list->GetCount(), 1);
  EXPECT_NE(first.get(), loose.get());
  auto copy = list->Clone();
  ASSERT_EQ(copy->GetCount(), 1);
  EXPECT_EQ(copy->GetItem(0).get(), first.get());
  EXPECT_NE(static_cast<IResultsPlateList*>(copy.get()), static_cast<IResultsPlateList*>(list.get()));
}
