// Area geometry and geology, node constraints and the result loads of a calculation area.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "Common.Geometry.Classes.Polygon.h"
#include "RuvoltCore.Results.BoundaryConditions.h"
#include "RuvoltCore.Results.Geometry.h"
#include "RuvoltCore.Results.Loads.h"
#include "RuvoltCore.Results.Mesh.h"
#include "TestRecorder.h"
#include "Unit_CommonExceptions.h"

using namespace common;
using namespace core;

namespace {


// Gives the four corners in order round the rectangle, anticlockwise when X1 < X2 and Y1 < Y2. The
// outline is left open: the first corner is not repeated at the end.
IPtr<IKVPolygon> rectangle(double X1, double Y1, double X2, double Y2) {
  auto p = Make<TKVPolygon>();
  for (auto [x, y] : {std::pair{X1, Y1}, {X2, Y1}, {X2, Y2}, {X1, Y2}}) p->GetPoints()->AddNew(x, y);
  return p;
}

// Builds a mesh at level 0 with coefficient 1 at each point and a null array of special vertices.
// Both vectors are copied into shared ones, so callers may pass temporaries.
IPtr<IResultsMesh> meshOf(const std::vector<TLPoint>& Points, const std::vector<TMeshElem>& Elems) {
  return Make<TResultsMesh>(0.0, std::make_shared<std::vector<TLPoint>>(Points),
                            std::make_shared<std::vector<double>>(Points.size(), 1.0),
                            std::make_shared<std::vector<TMeshElem>>(Elems), nullptr);
}

// Records made here differ only in ElemID, so the index tests depend on nothing else. The fixed
// part has forces 1 and 2, length 1 and bound -1.
TResultsLinearLoadRec recOf(int32_t ElemID) {
  return TResultsLinearLoadRec::Make(ElemID, {0, 0}, {1, 0}, {1, 0, 0}, {0, 1, 0}, 1, 2, 1, -1);
}

}  // namespace

TEST(ResultsGeometry, NewGeometry) {
  auto g = Make<TResultsGeometry>();
  EXPECT_EQ(g->GetPlateIndex(), -1);
  EXPECT_EQ(g->GetPolygonCount(), 0);
  EXPECT_EQ(g->GetSpecialVertexCount(), 0);
  EXPECT_TRUE(std::isnan(g->GetUsedHc()));
  EXPECT_EQ(g->GetArea(), 0);
  EXPECT_FALSE(g->IsContainPoint(0, 0));
  EXPECT_FALSE(g->IsContainPoint(IPtr<IKVPoint>{}));
  EXPECT_FALSE(g->IsContainPolygon(rectangle(0, 0, 1, 1)));
  EXPECT_THROW(g->GetPolygon(0), EArgumentOutOfRangeException);
}

TEST(ResultsGeometry, TwoAdjacentSquaresHoldPointsOfEachButNoStraddlingPolygon) {
  // The same shape is tried at the origin and at large site coordinates, where neighbouring
  // doubles near 6123450 are about 1e-9 apart, so the answers must hold with coarser rounding as
  // well.
  for (const double x0 : {0.0, 512340.0}) {
    const double y0 = x0 == 0 ? 0 : 6123450.0;
    auto g = Make<TResultsGeometry>();
    g->GetPolygonList()->Add(rectangle(x0, y0, x0 + 1, y0 + 1));
    g->GetPolygonList()->Add(rectangle(x0 + 1, y0, x0 + 2, y0 + 1));
    g->SetPlateIndex(2);
    g->SetUsedHc(8.5);
    g->GetSpecialVertexList()->AddNew(x0 + 0.5, y0 + 0.5);
    EXPECT_EQ(g->GetPlateIndex(), 2);
    EXPECT_EQ(g->GetUsedHc(), 8.5);
    EXPECT_EQ(g->GetSpecialVertexCount(), 1);
    EXPECT_EQ(g->GetSpecialVertex(0)->GetY(), y0 + 0.5);
    EXPECT_NEAR(g->GetArea(), 2, 1e-6);
    EXPECT_TRUE(g->IsContainPoint(x0 + 0.5, y0 + 0.5));
    EXPECT_TRUE(g->IsContainPoint(Make<TKVPoint>(x0 + 1.5, y0 + 0.5)));
    EXPECT_TRUE(g->IsContainPoint(x0 + 1, y0 + 0.5));  // on the common side
    EXPECT_FALSE(g->IsContainPoint(x0 + 2.5, y0 + 0.5));
    EXPECT_TRUE(g->IsContainPolygon(rectangle(x0 + 0.2, y0 + 0.2, x0 + 0.8, y0 + 0.8)));
    EXPECT_TRUE(g->IsContainPolygon(rectangle(x0 + 1.2, y0 + 0.2, x0 + 1.8, y0 + 0.8)));
    // The two squares together cover this rectangle from 0.5 to 1.5, yet the answer is no: a
    // polygon has to lie within a single polygon of the list, not within their union.
    EXPECT_FALSE(g->IsContainPolygon(rectangle(x0 + 0.5, y0 + 0.2, x0 + 1.5, y0 + 0.8)));
  }
}

TEST(ResultsGeology, TwoEmptyBoreholeListsWithoutNotifier) {
  auto geology = Make<TResultsGeology>();
  EXPECT_EQ(geology->GetBoreholeCount(), 0);
  EXPECT_EQ(geology->GetInitBoreholeCount(), 0);
  EXPECT_FALSE(geology->GetBoreholeList()->GetNotifier());
  EXPECT_FALSE(SameObject(geology->GetBoreholeList(), geology->GetInitBoreholeList()));
  IPtr<IBorehole> b = geology->GetBoreholeList()->AddNew(1, 2);
  // The same borehole goes into both lists and both give back that object, so the lists share
  // entries and a change made through one shows in the other.
  geology->GetInitBoreholeList()->Add(b);
  EXPECT_TRUE(SameObject(geology->GetBorehole(0), geology->GetInitBorehole(0)));
  EXPECT_EQ(b->GetID(), -1);  // no notifier: no ID assigned
  EXPECT_THROW(geology->GetBorehole(1), EArgumentOutOfRangeException);
}

TEST(ResultsAreaBoundaryConditions, SetBCReplacesTheValueOfItsNodeAndType) {
  auto bc = Make<TResultsAreaBoundaryConditions>();
  EXPECT_EQ(bc->GetCount(), 0);
  bc->SetBC(5, bctUZ, 0.01);
  // Node and type together are the key. The second call for (5, bctUZ) overwrites 0.01 with 0.02
  // and the count stays 1, while (5, bctFiX) below is a new pair and is appended.
  bc->SetBC(5, bctUZ, 0.02);
  ASSERT_EQ(bc->GetCount(), 1);
  EXPECT_EQ(bc->GetNodeIndex(0), 5);
  EXPECT_EQ(bc->GetBCType(0), bctUZ);
  EXPECT_EQ(bc->GetValue(0), 0.02);
  bc->SetBC(5, bctFiX, 0);
  ASSERT_EQ(bc->GetCount(), 2);
  EXPECT_EQ(bc->GetBCType(1), bctFiX);
  EXPECT_EQ(bc->GetValue(0), 0.02);

  auto grown = Make<TResultsAreaBoundaryConditions>();
  // Growing by count adds placeholders with node -1 and a NaN value. SetBC does not fill them: the
  // pair for node 3 goes to the end, at index 2.
  grown->SetCount(2);
  for (int32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(grown->GetNodeIndex(i), -1);
    EXPECT_EQ(grown->GetBCType(i), bctUZ);
    EXPECT_TRUE(std::isnan(grown->GetValue(i)));
  }
  grown->SetBC(3, bctFiY, 0.5);
  ASSERT_EQ(grown->GetCount(), 3);
  EXPECT_EQ(grown->GetNodeIndex(2), 3);
  EXPECT_EQ(grown->GetBCType(2), bctFiY);
  grown->SetCount(1);
  EXPECT_EQ(grown->GetCount(), 1);
}

TEST(ResultsSimpleLoad, NewSimpleLoadIsEmpty) {
  auto load = Make<TResultsSimpleLoad>();
  EXPECT_EQ(load->GetPointLoadCount(), 0);
  EXPECT_EQ(load->GetLinearLoadCount(), 0);
  EXPECT_EQ(load->GetElemLinearLoadCount(), 0);
  EXPECT_EQ(load->GetAreaLoadCount(), 0);
  EXPECT_EQ(load->GetElemAreaLoadCount(), 0);
  EXPECT_THROW(load->GetSurfaceLinearLoad(0), EArgumentOutOfRangeException);
  // The model-load lists have no notifier: additions get no ID.
  IPtr<IPointLoad> p = load->GetPointLoadList()->AddNew(1, 2, 1000, 0, 0);
  EXPECT_EQ(p->GetID(), -1);
  EXPECT_EQ(load->GetPointLoadCount(), 1);
  load->GetSurfaceLinearLoadList()->Add(IPtr<IResultsSurfaceLinearLoad>{});  // the outer load holds nil entries
  EXPECT_FALSE(load->GetSurfaceLinearLoad(0));
}

TEST(ResultsSurfaceLinearLoad, ElemCountKeepsEntriesAndAddsZeros) {
  auto load = Make<TResultsSurfaceLinearLoad>(nullptr);
  EXPECT_EQ(load->GetTypeName(), "");
  EXPECT_EQ(load->GetElemIDs(), nullptr);
  load->SetElemCount(2);
  EXPECT_EQ(load->GetElemCount(), 2);
  EXPECT_EQ(load->GetPointID(5), 0);
  EXPECT_EQ(load->GetSigma(5), 0);
  load->SetElemID(0, 9);
  // Only the three entries of element 0 are filled, since these survive the cut to 1 element:
  // index 2 then still has point 12 and sigma 200. Writing through the sigma array changes what
  // GetSigma reads.
  for (int32_t i = 0; i < 3; ++i) {
    load->SetPointID(i, 10 + i);
    load->GetSigmaArray()[i] = 100.0 * i;
  }
  load->SetElemCount(1);
  EXPECT_EQ(load->GetElemID(0), 9);
  EXPECT_EQ(load->GetPointArray()[2], 12);
  EXPECT_EQ(load->GetSigma(2), 200);
}

TEST(ResultsSurfaceLinearLoadList, NewLoadsTakeTheListsNotifierAndCloneSharesThem) {
  common::test::TNotifierFixture f;
  auto list = Make<TResultsSurfaceLinearLoadList>(f.Notifier);
  IPtr<IResultsSurfaceLinearLoad> a = list->AddNew();
  EXPECT_TRUE(SameObject(a->GetNotifier(), f.Notifier));
  EXPECT_EQ(a->GetID(), 1);  // the add rules of the notifying list
  // CreateNew makes a load without adding it, so the count stays 1 until Add; AddNew above does
  // both.
  IPtr<IResultsSurfaceLinearLoad> b = list->CreateNew();
  EXPECT_EQ(list->GetCount(), 1);
  list->Add(b);
  // The clone is a new list over the same loads: it shares the items and the notifier but has no
  // parent.
  IPtr<IResultsSurfaceLinearLoadList> clone = list->Clone();
  ASSERT_EQ(clone->GetCount(), 2);
  EXPECT_TRUE(SameObject(clone->GetItem(1), b));
  EXPECT_TRUE(SameObject(clone->GetNotifier(), f.Notifier));
  EXPECT_FALSE(clone->GetParent());
}

TEST(ResultsAreaLoad, FlagsFromElementIndices) {
  auto load = Make<TResultsAreaLoad>(std::vector<int32_t>{4, 1}, 2.0, 5000.0);
  for (int32_t i : {1, 4}) EXPECT_TRUE(load->GetIsElemUsed(i)) << i;
  // Reading past the last flag or at -1 gives false instead of throwing; setting a flag at a
  // negative index is refused.
  for (int32_t i : {0, 2, 3, 5, -1}) EXPECT_FALSE(load->GetIsElemUsed(i)) << i;
  // Setting a flag beyond the end grows the flags, and the gap at 5 and 6 is filled with false.
  load->SetIsElemUsed(7, true);
  EXPECT_TRUE(load->GetIsElemUsed(7));
  EXPECT_FALSE(load->GetIsElemUsed(5));
  EXPECT_FALSE(load->GetIsElemUsed(6));
  // A clone of a load has flags of its own, so clearing element 1 afterwards leaves it set there.
  // A clone of a list, further down, shares its loads.
  IPtr<IResultsAreaLoadEditable> clone = load->Clone();
  load->SetIsElemUsed(1, false);
  EXPECT_TRUE(clone->GetIsElemUsed(1));
  EXPECT_TRUE(clone->GetIsElemUsed(7));
  EXPECT_EQ(clone->GetZ(), 2.0);
  EXPECT_EQ(clone->GetValue(), 5000.0);

  auto list = Make<TResultsAreaLoadList>();
  IPtr<IResultsAreaLoad> empty = list->CreateNewEmpty();
  EXPECT_TRUE(std::isnan(empty->GetZ()));
  EXPECT_EQ(empty->GetValue(), 0);
  EXPECT_FALSE(empty->GetIsElemUsed(0));
  EXPECT_EQ(list->GetCount(), 0);
  IPtr<IResultsAreaLoad> none = list->AddNew(nullptr, 0, 3.0, 7.0);
  EXPECT_FALSE(none->GetIsElemUsed(0));
  EXPECT_EQ(none->GetZ(), 3.0);
  EXPECT_EQ(none->GetValue(), 7.0);
  const int32_t ids[] = {2, 2, 0};
  IPtr<IResultsAreaLoad> twice = list->AddNew(ids, 3, 0, 1);
  EXPECT_TRUE(twice->GetIsElemUsed(0));
  EXPECT_FALSE(twice->GetIsElemUsed(1));
  EXPECT_TRUE(twice->GetIsElemUsed(2));
  IPtr<IResultsAreaLoadList> clone2 = list->Clone();
  ASSERT_EQ(clone2->GetCount(), 2);
  EXPECT_TRUE(SameObject(clone2->GetItem(1), twice));
}

// A negative element index would write before the flags.
TEST(ResultsAreaLoad, NegativeElementIndexIsRefused) {
  auto load = Make<TResultsAreaLoad>();
  EXPECT_THROW(load->SetIsElemUsed(-1, true), ECEInvalidValue);
  EXPECT_THROW(Make<TResultsAreaLoad>(std::vector<int32_t>{1, -3}, 0.0, 0.0), ECEInvalidValue);
  const int32_t ids[] = {0, -1};
  auto list = Make<TResultsAreaLoadList>();
  EXPECT_THROW(list->CreateNew(ids, 2, 0, 0), ECEInvalidValue);
  // A refused AddNew must not leave a half-made load behind, so the list is still empty
  // afterwards.
  EXPECT_THROW(list->AddNew(ids, 2, 0, 0), ECEInvalidValue);
  EXPECT_EQ(list->GetCount(), 0);
  EXPECT_THROW(list->CreateNew(ids, -1, 0, 0), ECEInvalidValue);
  EXPECT_THROW(list->CreateNew(nullptr, 2, 0, 0), ECEInvalidValue);
  try {
    load->SetIsElemUsed(-2, true);
  } catch (const ECEInvalidValue& e) {
    EXPECT_NE(std::string(e.what()).find("TResultsAreaLoad.SetIsElemUsed"), std::string::npos);
  }
}

TEST(ResultsAreaLoad, GeometricDataOfTheUsedElements) {
  auto load = Make<TResultsAreaLoad>(std::vector<bool>{true, false, true, true}, 0.0, 1.0);
  double a = -1, sx = -1, sy = -1;
  EXPECT_FALSE(load->GetGeometricData(nullptr, a, sx, sy));
  EXPECT_FALSE(load->GetGeometricData(Make<TResultsMesh>(), a, sx, sy));
  EXPECT_EQ(a, -1);  // untouched
  // A load without flags over a filled mesh is a valid case: the call returns true and sets all
  // three results to 0. A null or empty mesh gave false and left the area at -1.
  auto unused = Make<TResultsAreaLoad>();
  auto mesh = meshOf({{0, 0}, {3, 0}, {0, 3}, {3, 3}}, {{0, 1, 2}, {1, 3, 2}});
  EXPECT_TRUE(unused->GetGeometricData(mesh, a, sx, sy));
  EXPECT_EQ(a, 0);
  EXPECT_EQ(sx, 0);
  EXPECT_EQ(sy, 0);
  // Element 0 used; the flag of element 2 lies beyond the mesh and is not looked at.
  EXPECT_TRUE(load->GetGeometricData(mesh, a, sx, sy));
  // Triangle 0 has legs of 3, so its area is 3 * 3 / 2 = 4.5; its centroid is (1, 1), so both
  // static moments are 4.5 * 1. Element 1 is not flagged; counting it would make the area 9.
  EXPECT_DOUBLE_EQ(a, 4.5);
  EXPECT_DOUBLE_EQ(sx, 4.5);
  EXPECT_DOUBLE_EQ(sy, 4.5);
}

TEST(ResultsLinearLoad, IndexByElemIDGivesTheFirstRecord) {
  auto load = Make<TResultsLinearLoad>(std::vector<TResultsLinearLoadRec>{recOf(7), recOf(3), recOf(7)});
  EXPECT_EQ(load->GetIndexByElemID(7), 0);
  EXPECT_EQ(load->GetIndexByElemID(3), 1);
  EXPECT_EQ(load->GetIndexByElemID(5), -1);
  // A change of the records drops the map.
  load->SetElemID(0, 5);
  // The IDs are now 5, 3, 7, so the first 7 is at index 2. A map kept from the lookups before the
  // change would still answer 0.
  EXPECT_EQ(load->GetIndexByElemID(7), 2);
  EXPECT_EQ(load->GetIndexByElemID(5), 0);
  load->SetElemCount(1);
  EXPECT_EQ(load->GetIndexByElemID(7), -1);
  load->SetElemCount(2);  // a new record is all zero
  // The blank record has ElemID 0, which counts as an ordinary ID here, so a search for 0 finds
  // it.
  EXPECT_EQ(load->GetIndexByElemID(0), 1);
  EXPECT_EQ(load->GetForce1(1), 0);
}

TEST(ResultsLinearLoad, MapAgreesWithTheScanOnRecordsWithRepeats) {
  std::mt19937 random(7);
  for (int32_t round = 0; round < 30; ++round) {
    // There are 43 possible IDs for up to 60 records, so repeats are common; that is where a map
    // must keep the first index and not the last.
    std::uniform_int_distribution<int32_t> id(-2, 40), count(0, 60);
    std::vector<TResultsLinearLoadRec> recs;
    for (int32_t i = count(random); i > 0; --i) recs.push_back(recOf(id(random)));
    auto load = Make<TResultsLinearLoad>(recs);
    for (int32_t step = 0; step < 20; ++step) {
      // The range goes one below and two above the IDs drawn, so misses are compared too.
      for (int32_t e = -3; e <= 42; ++e)
        ASSERT_EQ(load->GetIndexByElemID(e), load->IndexByElemIDScan(e)) << "round " << round << " id " << e;
      // Each step changes one ID or the count after the lookups, so the next round of them would
      // show an outdated map. The test for an empty load comes first because the next line takes a
      // remainder by the element count.
      if (load->GetElemCount() > 0 && random() % 2)
        load->SetElemID(int32_t(random() % uint32_t(load->GetElemCount())), id(random));
      else
        load->SetElemCount(count(random));
    }
  }
}

TEST(ResultsLinearLoad, AccessorsAndInnerRecord) {
  auto list = Make<TResultsLinearLoadList>();
  IPtr<IResultsLinearLoad> load = list->AddNewEmpty();
  EXPECT_EQ(list->GetCount(), 1);
  EXPECT_EQ(load->GetElemCount(), 0);
  auto editable = Supports<IResultsLinearLoadEditable>(load);
  ASSERT_TRUE(editable);
  editable->SetElemCount(1);
  editable->SetElemID(0, 4);
  editable->SetPoint1R(0, {1, 2});
  editable->SetPoint2R(0, {3, 4});
  editable->SetPoint1L(0, {0.2, 0.3, 0.5});
  editable->SetPoint2L(0, {0.1, 0.1, 0.8});
  editable->SetForce1(0, 10);
  editable->SetForce2(0, 20);
  // The length is stored as given, not worked out from the points: (1, 2) to (3, 4) is about 2.83.
  editable->SetLength(0, 2.8);
  editable->SetBound(0, 2);
  const TResultsLinearLoadRec r = Supports<IInnerResultsLinearLoad>(load)->GetRec(0);
  EXPECT_EQ(r.ElemID, 4);
  EXPECT_EQ(r.CrossP1.Y, 2);
  EXPECT_EQ(r.CrossP2.X, 3);
  EXPECT_EQ(r.CrossB1.L3, 0.5);
  EXPECT_EQ(r.CrossB2.L1, 0.1);
  EXPECT_EQ(r.Value1, 10);
  EXPECT_EQ(r.Value2, 20);
  EXPECT_EQ(r.Len, 2.8);
  EXPECT_EQ(r.Bound, 2);
  EXPECT_EQ(load->GetPoint2L(0).L3, 0.8);
  EXPECT_EQ(load->GetBound(0), 2);
}

TEST(ResultsDistLoads, DistributedAndFlatLoads) {
  auto dist = Make<TResultsDistLoad>(std::vector<TLPoint>{{0, 0}, {1, 0}, {0, 1}},
                                     std::vector<TLoadElem>{TLoadElem::Make(0, 2, 0, 1, 5, 1, 2, 3)});
  TLPoint p1, p2, p3;
  // The element names nodes 2, 0, 1, and its points come out in that order: (0, 1), (0, 0), (1,
  // 0).
  EXPECT_TRUE(dist->GetElemPoints(0, p1, p2, p3));
  EXPECT_EQ(p1.Y, 1);
  EXPECT_EQ(p2.X, 0);
  EXPECT_EQ(p3.X, 1);
  dist->SetPointCount(4);
  EXPECT_EQ(dist->GetPoint(3).X, 0);
  dist->SetElemCount(2);
  EXPECT_EQ(dist->GetElem(1).Pressure3, 0);
  EXPECT_EQ(dist->GetElem(0).Pressure3, 3);
  EXPECT_EQ(Make<TResultsDistLoad>()->GetElemArray(), nullptr);

  auto flat = Make<TResultsFlatDistLoad>();
  EXPECT_EQ(flat->GetSigmaCount(), 0);
  EXPECT_TRUE(std::isnan(flat->GetZ()));
  EXPECT_EQ(flat->GetSigmaArray(), nullptr);
  flat->SetSigmaCount(3);
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(flat->GetSigma(i), 0);
  // The pointer has to be taken after SetSigmaCount, as it is null while there are no sigmas;
  // writing through it changes what GetSigma reads.
  flat->GetSigmaArray()[1] = 250;
  flat->SetZ(99);
  EXPECT_EQ(flat->GetSigma(1), 250);
  EXPECT_EQ(flat->GetZ(), 99);
  auto given = Make<TResultsFlatDistLoad>(std::vector<double>{1, 2}, 4.0);
  EXPECT_EQ(given->GetSigmaCount(), 2);
  EXPECT_EQ(given->GetZ(), 4.0);
}
