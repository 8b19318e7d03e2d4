// Calculation areas, their per-iteration result arrays, and the piles of an area.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "RuvoltCore.Results.Area.h"
#include "RuvoltCore.Results.Loads.h"
#include "RuvoltCore.Results.Mesh.h"
#include "RuvoltCore.Results.Pile.h"
#include "RuvoltCore.SourceData.Pile.h"
#include "TestRecorder.h"
#include "ResultsTestUtils.h"
#include "Unit_CommonExceptions.h"

using namespace common;
using namespace core;
using core::test::invalidText;

namespace {

// Checks calculation areas, the result arrays of their iterations and the piles with their layers,
// mainly through the interfaces that callers use. Tables of member pointers let one loop reach an
// array by its index, so a value written through an editable array is read back by the getter at
// the same position. The random test applies each edit both to a real data set and to a plain
// mirror of vectors, then compares the two bit for bit. The pile tests work the same way: a pile
// kept as records and one kept as a list get the same calls and must give the same answers.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

using TNodeGetter = double (IResultsAreaData::*)(int32_t);
using TElemGetter = TElemValue (IResultsAreaData::*)(int32_t);
using TNodeArrayGetter = double* (IResultsAreaDataEditable::*)();
using TElemArrayGetter = TElemValue* (IResultsAreaDataEditable::*)();

// Position a here must read the array that position a of nodeArrays writes, for example 1 is GetSg
// and GetSgArray. A new entry belongs at the same place in both tables, and the literal 10 in
// TPlainData and in the random test must grow with them.
const TNodeGetter nodeGetters[] = {&IResultsAreaData::GetSp,    &IResultsAreaData::GetSg,    &IResultsAreaData::GetP,
                                   &IResultsAreaData::GetKg,    &IResultsAreaData::GetHc,    &IResultsAreaData::GetFiX,
                                   &IResultsAreaData::GetFiY,   &IResultsAreaData::GetSpfef, &IResultsAreaData::GetSpfp,
                                   &IResultsAreaData::GetSpfc};
const TNodeArrayGetter nodeArrays[] = {
    &IResultsAreaDataEditable::GetSpArray,    &IResultsAreaDataEditable::GetSgArray,
    &IResultsAreaDataEditable::GetPArray,     &IResultsAreaDataEditable::GetKgArray,
    &IResultsAreaDataEditable::GetHcArray,    &IResultsAreaDataEditable::GetFiXArray,
    &IResultsAreaDataEditable::GetFiYArray,   &IResultsAreaDataEditable::GetSpfefArray,
    &IResultsAreaDataEditable::GetSpfpArray,  &IResultsAreaDataEditable::GetSpfcArray};
// Paired by position with elemArrays, 12 entries each. The order also matters to the random test,
// whose producer fills indices 3 and 7, here GetMx and GetSigXb.
const TElemGetter elemGetters[] = {
    &IResultsAreaData::GetQEps1, &IResultsAreaData::GetQEps2, &IResultsAreaData::GetQEps3, &IResultsAreaData::GetMx,
    &IResultsAreaData::GetMy,    &IResultsAreaData::GetMxy,   &IResultsAreaData::GetSigXt, &IResultsAreaData::GetSigXb,
    &IResultsAreaData::GetSigYt, &IResultsAreaData::GetSigYb, &IResultsAreaData::GetSigXYt,
    &IResultsAreaData::GetSigXYb};
const TElemArrayGetter elemArrays[] = {
    &IResultsAreaDataEditable::GetQEps1Array,  &IResultsAreaDataEditable::GetQEps2Array,
    &IResultsAreaDataEditable::GetQEps3Array,  &IResultsAreaDataEditable::GetMxArray,
    &IResultsAreaDataEditable::GetMyArray,     &IResultsAreaDataEditable::GetMxyArray,
    &IResultsAreaDataEditable::GetSigXtArray,  &IResultsAreaDataEditable::GetSigXbArray,
    &IResultsAreaDataEditable::GetSigYtArray,  &IResultsAreaDataEditable::GetSigYbArray,
    &IResultsAreaDataEditable::GetSigXYtArray, &IResultsAreaDataEditable::GetSigXYbArray};
// Pile values are doubles read by index, so these tables reuse the node pointer types. They are
// kept apart from the node tables because their length follows the pile count, not the node count.
const TNodeGetter pileGetters[] = {&IResultsAreaData::GetPileK, &IResultsAreaData::GetPileS,
                                   &IResultsAreaData::GetPileF};
const TNodeArrayGetter pileArrays[] = {&IResultsAreaDataEditable::GetPileKArray,
                                       &IResultsAreaDataEditable::GetPileSArray,
                                       &IResultsAreaDataEditable::GetPileFArray};

// Comparing bytes lets a NaN match a NaN with the same bits, where == would report a difference.
// It is also stricter than ==, since 0.0 and -0.0 do not match.
bool sameBits(double A, double B) { return std::memcmp(&A, &B, sizeof A) == 0; }
bool sameBits(const TElemValue& A, const TElemValue& B) { return std::memcmp(&A, &B, sizeof A) == 0; }

// The plain layout of one data set: every array allocated and written at once.
struct TPlainData {
  // The outer index is the position in the getter tables. The vectors of one group are resized
  // together, so the size of element 0 stands for the count of the whole group.
  std::array<std::vector<double>, 10> Nodes;
  std::array<std::vector<TElemValue>, 12> Elems;
  std::array<std::vector<double>, 3> Piles;
};


}  // namespace

TEST(ResultsArea, NewArea) {
  auto area = Make<TResultsArea>();
  EXPECT_EQ(area->GetSubDataCount(), 0);
  // Readers take an area without iterations (a plate inside another has none): no data, not an error.
  EXPECT_FALSE(area->GetData());
  // The editable accessor is stricter than GetData: with no iteration to edit it throws instead of
  // returning null.
  EXPECT_THROW(area->GetDataE(), EArgumentOutOfRangeException);
  EXPECT_THROW(area->GetSubData(0), EArgumentOutOfRangeException);
  // A new area already has its parts, so these chained calls need no null checks. An unset index
  // reads as -1 and an unset level as NaN, because 0 would be a real value for either.
  EXPECT_EQ(area->GetGeometry()->GetPlateIndex(), -1);
  EXPECT_EQ(area->GetMesh()->GetPointCount(), 0);
  EXPECT_EQ(area->GetGeology()->GetBoreholeCount(), 0);
  EXPECT_EQ(area->GetSimpleLoad()->GetPointLoadCount(), 0);
  EXPECT_EQ(area->GetLoad()->GetElemCount(), 0);
  EXPECT_EQ(area->GetFlatLoad()->GetSigmaCount(), 0);
  EXPECT_TRUE(std::isnan(area->GetFlatLoad()->GetZ()));
  EXPECT_EQ(area->GetSoil()->GetSoilNodeCount(), 0);
  EXPECT_EQ(area->GetBoundaryConditions()->GetCount(), 0);
  EXPECT_TRUE(SameObject(area->GetBoundaryConditions(), area->GetBoundaryConditionsE()));
  EXPECT_EQ(area->GetPiles()->GetCount(), 0);
}

TEST(ResultsArea, OnlyAPlateAreaAnswersThePlateInterface) {
  auto list = Make<TResultsAreaList>();
  IPtr<IResultsArea> plain = list->CreateNewArea();
  IPtr<IResultsPlateArea> plate = list->CreateNewPlateArea();
  // The two CreateNew calls only make objects. The AddNew calls further down are the ones that put
  // an area in the list.
  EXPECT_EQ(list->GetCount(), 0);
  EXPECT_FALSE(Supports<IResultsPlateArea>(plain));
  EXPECT_TRUE(Supports<IResultsPlateArea>(plate));
  EXPECT_TRUE(Supports<IResultsPlateAreaEditable>(plate));
  EXPECT_TRUE(Supports<IResultsAreaEditable>(plate));
  EXPECT_TRUE(std::isnan(plate->GetSurfLoad()->GetZ()));
  EXPECT_EQ(plate->GetInitLoad()->GetElemCount(), 0);
  EXPECT_TRUE(std::isnan(plate->GetInitSurfLoad()->GetZ()));
  IPtr<IResultsPlateArea> added = list->AddNewPlateArea();
  list->AddNewArea();
  ASSERT_EQ(list->GetCount(), 2);
  EXPECT_TRUE(SameObject(list->GetItem(0), added));
  EXPECT_FALSE(Supports<IResultsPlateArea>(list->GetItem(1)));
  auto surf = Make<TResultsFlatDistLoad>(std::vector<double>{1, 2}, 3.0);
  // The setter is on the editable interface, so the same object is queried for it; the new load is
  // then visible through the read interface.
  Supports<IResultsPlateAreaEditable>(plate)->SetSurfLoad(surf);
  EXPECT_TRUE(SameObject(plate->GetSurfLoad(), surf));
}

TEST(ResultsArea, PartsAreReplacedButNeverNil) {
  auto area = Make<TResultsArea>();
  IPtr<IResultsGeometry> geometry = area->GetGeometry();
  auto mesh = Make<TResultsMesh>();
  area->SetMesh(mesh);
  EXPECT_TRUE(SameObject(area->GetMesh(), mesh));
  // The geometry pointer was taken before the mesh was replaced, so this shows that setting one
  // part does not rebuild the others.
  EXPECT_TRUE(SameObject(area->GetGeometry(), geometry));  // the other parts stay
  auto flat = Make<TResultsFlatDistLoad>(std::vector<double>{5}, 1.0);
  area->SetFlatLoad(flat);
  EXPECT_EQ(area->GetFlatLoad()->GetSigma(0), 5);
  // The message names the class, the setter and the argument, and its exact text is compared, so
  // renaming any of them has to be matched here.
  EXPECT_EQ(invalidText([&] { area->SetMesh(nullptr); }),
            "Величина TResultsArea.SetMesh: Value задана некорректно");
  EXPECT_NE(invalidText([&] { area->SetFlatLoad(nullptr); }), "no exception");
  // The refused null must leave the earlier mesh in place, so the check has to come before the
  // assignment.
  EXPECT_TRUE(SameObject(area->GetMesh(), mesh));
}

TEST(ResultsArea, DataIsTheLastIterationAndCloneSharesTheDataObjects) {
  auto area = Make<TResultsArea>();
  IPtr<IResultsAreaDataEditableList> datas = area->GetSubDataList();
  IPtr<IResultsAreaDataEditable> first = datas->AddNew();
  // Only the node count is set, so the element and pile counts below must stay 0. An array of a
  // group with count 0 is a null pointer.
  first->SetNodeCount(3);
  EXPECT_EQ(first->GetNodeCount(), 3);
  for (int32_t i = 0; i < 3; ++i)
    for (TNodeGetter g : nodeGetters) EXPECT_TRUE(std::isnan(((*first).*g)(i)));
  EXPECT_EQ(first->GetElemCount(), 0);
  EXPECT_EQ(first->GetPileCount(), 0);
  EXPECT_EQ(first->GetQEps1Array(), nullptr);
  EXPECT_EQ(first->GetPileKArray(), nullptr);
  IPtr<IResultsAreaDataEditable> second = datas->AddNew();
  // The last item added is the area's current data. Earlier iterations stay reachable by index,
  // with 0 the oldest.
  EXPECT_TRUE(SameObject(area->GetData(), second));
  EXPECT_TRUE(SameObject(area->GetDataE(), second));
  EXPECT_TRUE(SameObject(area->GetSubData(0), first));
  EXPECT_EQ(area->GetSubDataCount(), 2);
  // The clone is a new list over the same data objects, so the value written through it two lines
  // below is seen in the area. Code that needs independent arrays cannot get them from this call.
  IPtr<IResultsAreaDataEditableList> clone = datas->Clone();
  ASSERT_EQ(clone->GetCount(), 2);
  EXPECT_TRUE(SameObject(clone->GetItem(0), first));
  clone->GetItem(0)->GetSpArray()[1] = 0.02;
  EXPECT_EQ(area->GetSubData(0)->GetSp(1), 0.02);
  // CreateNew hands out an empty data set without adding it, so the count below stays 2.
  EXPECT_EQ(datas->CreateNew()->GetNodeCount(), 0);
  EXPECT_EQ(datas->GetCount(), 2);
}

TEST(ResultsAreaData, GrowingKeepsValuesAndAddsNaN) {
  auto data = Make<TResultsAreaData>();
  data->SetNodeCount(3);
  // Each array gets its own numbers: index 2 of array 3 holds 10 * 3 + 2 = 32. Since i stays below
  // 10, no two arrays share a value, and a getter tied to the wrong array fails the comparison.
  for (size_t a = 0; a < std::size(nodeArrays); ++a)
    for (int32_t i = 0; i < 3; ++i) ((*data).*nodeArrays[a])()[i] = double(10 * a + i);
  data->SetNodeCount(5);
  for (size_t a = 0; a < std::size(nodeArrays); ++a) {
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(((*data).*nodeGetters[a])(i), double(10 * a + i));
    // Growing from 3 to 5 nodes adds indices 3 and 4, which must read as NaN, meaning not
    // calculated, and not as 0.
    for (int32_t i : {3, 4}) EXPECT_TRUE(std::isnan(((*data).*nodeGetters[a])(i)));
  }
  data->SetElemCount(2);
  data->GetMxArray()[0] = TElemValue::Make(1, 2, 3);
  data->SetElemCount(3);
  EXPECT_EQ(data->GetMx(0).Value3, 3);
  EXPECT_TRUE(std::isnan(data->GetMx(2).Value1));
  EXPECT_TRUE(std::isnan(data->GetSigXYb(1).Value2));  // never asked for: three NaN
  data->SetPileCount(2);
  data->GetPileFArray()[1] = 7;
  data->SetPileCount(3);
  EXPECT_EQ(data->GetPileF(1), 7);
  EXPECT_TRUE(std::isnan(data->GetPileK(2)));
  // A negative count is refused with an exception and is not treated as zero.
  EXPECT_THROW(data->SetElemCount(-1), ECEInvalidValue);
}

// Element arrays nobody asked for take no memory.
TEST(ResultsAreaData, ElementArraysTakeMemoryOnlyWhenAskedFor) {
  auto data = Make<TResultsAreaData>();
  data->SetNodeCount(1000);
  data->SetElemCount(2000);
  // Measured after the element count is set. The bound below allows for ten node arrays of 1000
  // doubles and adds nothing for the 2000 elements.
  const size_t nodeBytes = data->GetArrayBytes();
  EXPECT_LE(nodeBytes, 10 * 1000 * sizeof(double));
  // Reading an element array that has no storage yields NaN and must not create the storage, so
  // the byte count on the next line is unchanged.
  EXPECT_TRUE(std::isnan(data->GetMy(1999).Value3));
  EXPECT_EQ(data->GetArrayBytes(), nodeBytes);
  // The returned pointer is not needed: the request itself allocates. It must add exactly one
  // array of 2000 values, not all twelve.
  data->GetMyArray();
  EXPECT_EQ(data->GetArrayBytes(), nodeBytes + 2000 * sizeof(TElemValue));
}

TEST(ResultsAreaData, ProducerRunsOnceAtTheFirstAccess) {
  auto data = Make<TResultsAreaData>();
  data->SetElemCount(2);
  // Captured by reference, so the count shows both that registering the producer does not run it
  // and that later reads do not repeat it.
  int32_t runs = 0;
  data->SetElemArraysProducer([&runs](IResultsAreaDataEditable& Data) {
    ++runs;
    // The producer uses the same accessor that triggers it from outside. This inner request must
    // not start the producer again, which the final count of 1 confirms.
    TElemValue* mx = Data.GetMxArray();
    for (int32_t i = 0; i < Data.GetElemCount(); ++i) mx[i] = TElemValue::Make(i, i, i);
  });
  data->SetElemCount(3);  // the producer sees the count of its first access
  EXPECT_EQ(runs, 0);
  // The first element read runs the producer. The count is 3 by now, so element 2 exists and holds
  // (2, 2, 2); with the count of 2 from registration it would have been left unwritten.
  EXPECT_EQ(data->GetMx(2).Value2, 2);
  // The producer did not write this array, so it still reads as NaN.
  EXPECT_TRUE(std::isnan(data->GetMy(2).Value2));
  // An edit made after the producer has run must survive later reads; a second run would put 0
  // back.
  data->GetMxArray()[0].Value1 = 9;
  EXPECT_EQ(data->GetMx(0).Value1, 9);
  EXPECT_EQ(runs, 1);
}

// Random fills and edits of data sets against the plain layout, every reader compared bit for bit.
TEST(ResultsAreaData, ReadsAsThePlainLayout) {
  // The fixed seed repeats the same sequence of operations, so the round and step printed by a
  // failure can be reached again under the same library.
  std::mt19937 random(3);
  std::uniform_real_distribution<double> value(-1e6, 1e6);
  const TElemValue nan3{NaN, NaN, NaN};
  for (int32_t round = 0; round < 40; ++round) {
    auto data = Make<TResultsAreaData>();
    TPlainData plain;
    // Mirrors the delayed producer for the plain layout: set when a producer is registered,
    // cleared when its values are written into the vectors.
    bool isProducerPending = false;
    int32_t producerSeed = 0;
    // What the producer writes: arrays 3 and 7 wholly, from the seed and the index.
    const auto produce = [](IResultsAreaDataEditable& Data, int32_t Seed) {
      for (int32_t a : {3, 7}) {
        TElemValue* v = (Data.*elemArrays[a])();
        // With seed 40, element 2 of array 7 becomes (42, 7, -2), so a wrong seed, array or index
        // shows in a component of its own. The index is negated as an integer, so element 0 gives
        // plain 0 and not -0.0, which matters for a comparison by bits.
        for (int32_t i = 0; i < Data.GetElemCount(); ++i) v[i] = TElemValue::Make(Seed + i, a, -i);
      }
    };
    // Brings the mirror to the state the data set reaches by running its producer. It must be
    // called before each access to element values, and it uses the element count of that moment,
    // not the one at registration.
    const auto producePlain = [&]() {
      if (!isProducerPending) return;
      isProducerPending = false;
      for (int32_t a : {3, 7})
        for (size_t i = 0; i < plain.Elems[size_t(a)].size(); ++i)
          plain.Elems[size_t(a)][i] = TElemValue::Make(producerSeed + int32_t(i), a, -int32_t(i));
    };
    for (int32_t step = 0; step < 60; ++step) {
      // Picks one of seven edits. When the edit's extra condition fails, such as a write with no
      // nodes, the step changes nothing and goes straight to the comparisons.
      const uint32_t op = random() % 7;
      if (op == 0) {
        // Gives 0 to 29, so arrays shrink and become empty as well as grow. Values cut off must
        // not come back: after 10, 4 and then 8 nodes, indices 4 to 7 are NaN, just as vector
        // resize leaves them.
        const int32_t n = int32_t(random() % 30);
        data->SetNodeCount(n);
        for (auto& v : plain.Nodes) v.resize(size_t(n), NaN);
      } else if (op == 1) {
        const int32_t n = int32_t(random() % 30);
        data->SetElemCount(n);
        for (auto& v : plain.Elems) v.resize(size_t(n), nan3);
      } else if (op == 2) {
        const int32_t n = int32_t(random() % 5);
        data->SetPileCount(n);
        for (auto& v : plain.Piles) v.resize(size_t(n), NaN);
      } else if (op == 3 && data->GetNodeCount() > 0) {
        const size_t a = random() % 10, i = random() % size_t(data->GetNodeCount());
        const double x = value(random);
        ((*data).*nodeArrays[a])()[i] = x;
        plain.Nodes[a][i] = x;
      } else if (op == 4 && data->GetElemCount() > 0) {
        const size_t a = random() % 12, i = random() % size_t(data->GetElemCount());
        const TElemValue x = TElemValue::Make(value(random), value(random), value(random));
        // Asking the data set for an element array runs its pending producer first, so the mirror
        // has to do the same before x is stored. In the other order a later fill would overwrite x
        // in arrays 3 and 7.
        producePlain();
        ((*data).*elemArrays[a])()[i] = x;
        plain.Elems[a][i] = x;
      } else if (op == 5 && data->GetPileCount() > 0) {
        const size_t a = random() % 3, i = random() % size_t(data->GetPileCount());
        const double x = value(random);
        ((*data).*pileArrays[a])()[i] = x;
        plain.Piles[a][i] = x;
      } else if (op == 6 && random() % 3 == 0) {
        producerSeed = int32_t(random() % 100);
        // A producer registered while another is pending replaces it, seed included. One
        // registered after an earlier run is armed again and later overwrites arrays 3 and 7,
        // leaving the other ten as they are.
        isProducerPending = true;
        // The seed is copied into the lambda because it may run many steps later, when the local
        // variable could have changed.
        data->SetElemArraysProducer([produce, seed = producerSeed](IResultsAreaDataEditable& Data) {
          produce(Data, seed);
        });
      }
      // Readers (any element read runs a pending producer, as in the plain layout's eager fill).
      ASSERT_EQ(data->GetNodeCount(), int32_t(plain.Nodes[0].size()));
      ASSERT_EQ(data->GetElemCount(), int32_t(plain.Elems[0].size()));
      ASSERT_EQ(data->GetPileCount(), int32_t(plain.Piles[0].size()));
      for (size_t a = 0; a < 10; ++a)
        for (size_t i = 0; i < plain.Nodes[a].size(); ++i)
          ASSERT_TRUE(sameBits(((*data).*nodeGetters[a])(int32_t(i)), plain.Nodes[a][i]));
      // Elements are read in only about half of the steps, so that a producer can stay pending
      // through resizes and replacement. Reading them each time would run it at once and leave
      // those paths untested.
      if (random() % 2 && !plain.Elems[0].empty()) {  // a read of an element value
        producePlain();
        for (size_t a = 0; a < 12; ++a)
          for (size_t i = 0; i < plain.Elems[a].size(); ++i) {
            const TElemValue got = ((*data).*elemGetters[a])(int32_t(i));
            ASSERT_TRUE(sameBits(got, plain.Elems[a][i]))
                << "round " << round << " step " << step << " array " << a << " elem " << i << ": " << got.Value1
                << " " << plain.Elems[a][i].Value1;
          }
      }
      for (size_t a = 0; a < 3; ++a)
        for (size_t i = 0; i < plain.Piles[a].size(); ++i)
          ASSERT_TRUE(sameBits(((*data).*pileGetters[a])(int32_t(i)), plain.Piles[a][i]));
    }
  }
}

// ---------------------------------------------------------------------------------------------------------
// Piles

TEST(Pile, NoLayersGiveLengthZeroAndNaNDiameters) {
  auto pile = Make<TPile>(nullptr, -1, 1, 2, 3);
  // The length is a sum, so no layers give 0; a smallest or largest diameter of nothing has no
  // value, so it is NaN.
  EXPECT_EQ(pile->GetLength(), 0);
  EXPECT_TRUE(std::isnan(pile->GetMinDiameter()));
  EXPECT_TRUE(std::isnan(pile->GetMaxDiameter()));
  EXPECT_EQ(pile->GetPosition()->GetZ(), 3);
  EXPECT_EQ(pile->GetLayerCount(), 0);
  EXPECT_FALSE(pile->GetBorehole());
  // The form without coordinates leaves the head at NaN; its second argument is the ID.
  auto empty = Make<TPile>(nullptr, 4);
  EXPECT_TRUE(std::isnan(empty->GetPosition()->GetX()));
  EXPECT_EQ(empty->GetID(), 4);
}

// A layer without a diameter neither hides nor replaces the extreme of the others.
TEST(Pile, DiametersOverTheLayersThatHaveOne) {
  struct Case {
    std::vector<double> Diameters;
    double Min, Max;
  };
  // The missing diameter stands first, in the middle and last. The first place matters most: a
  // search that starts from NaN and compares with < or > would never leave it. Only when no layer
  // has a diameter is the answer NaN.
  const Case cases[] = {{{0.6, 0.8, 0.5}, 0.5, 0.8},
                        {{NaN, 0.8, 0.5}, 0.5, 0.8},
                        {{0.6, NaN, 0.9}, 0.6, 0.9},
                        {{0.6, 0.4, NaN}, 0.4, 0.6},
                        {{NaN, NaN}, NaN, NaN}};
  for (const Case& c : cases) {
    auto pile = Make<TPile>(nullptr, -1);
    for (double d : c.Diameters) pile->GetLayerList()->AddNew(d, 1e8, 2);
    // Layers without a diameter still count towards the length: {NaN, 0.8, 0.5} gives 3 * 2 = 6.
    EXPECT_EQ(pile->GetLength(), 2.0 * double(c.Diameters.size()));
    const double min = pile->GetMinDiameter(), max = pile->GetMaxDiameter();
    // NaN == NaN is false, so the expected NaN needs the second half of the condition.
    EXPECT_TRUE(min == c.Min || (std::isnan(min) && std::isnan(c.Min))) << min;
    EXPECT_TRUE(max == c.Max || (std::isnan(max) && std::isnan(c.Max))) << max;
  }
}

// A pile of the results keeps its head and layers as records: it answers every question of its layers and
// head as a pile with a list does, before and after a caller makes the list, and edits through the layer objects
// are followed from then on.
TEST(Pile, KeptAsRecordsAnswersAsAPileWithAList) {
  // Covers no layers, one, several, a missing value in each field, and a very thin layer. The
  // 1e-13 is larger than the spacing of doubles near 7.3, so leaving that layer out of the sum
  // would change the bits of the length.
  const std::vector<std::vector<TPileLayerValues>> tables = {
      {},
      {{0.6, 2e8, 4.25}},
      {{0.6, 2e8, 1.5}, {0.8, 1.5e8, 2.75}, {0.5, 3e8, 0.1}},
      {{NaN, 2e8, 1}, {0.7, NaN, 2}, {0.4, 1e8, NaN}},
      {{0.9, 1e8, 1e-13}, {0.9, 1e8, 7.3}}};
  // Takes layer objects only from the listed pile and asks the other for plain values and its head
  // record. Asking the records pile for its layer list or position object here would make them too
  // early, and the comparisons before that request would no longer test the records.
  const auto expectSame = [&](TPile& Records, TPile& Listed) {
    ASSERT_EQ(Records.GetLayerCount(), Listed.GetLayerCount());
    EXPECT_TRUE(sameBits(Records.GetLength(), Listed.GetLength()));
    EXPECT_TRUE(sameBits(Records.GetMinDiameter(), Listed.GetMinDiameter()));
    EXPECT_TRUE(sameBits(Records.GetMaxDiameter(), Listed.GetMaxDiameter()));
    for (int32_t i = 0; i < Listed.GetLayerCount(); ++i) {
      const TPileLayerValues a = Records.GetLayerValues(i), b = Listed.GetLayerValues(i);
      const IPtr<IPileLayer> layer = Listed.GetLayer(i);
      EXPECT_TRUE(sameBits(a.Diameter, layer->GetDiameter()) && sameBits(b.Diameter, layer->GetDiameter()));
      EXPECT_TRUE(sameBits(a.DefMod, layer->GetDefMod()) && sameBits(b.DefMod, layer->GetDefMod()));
      EXPECT_TRUE(sameBits(a.Length, layer->GetLength()) && sameBits(b.Length, layer->GetLength()));
    }
    // These are the two nearest indices outside the range. For an empty table they are -1 and 0,
    // so even the first index must throw.
    for (const int32_t bad : {-1, Listed.GetLayerCount()}) {
      EXPECT_THROW(Records.GetLayerValues(bad), EArgumentOutOfRangeException);
      EXPECT_THROW(Listed.GetLayerValues(bad), EArgumentOutOfRangeException);
    }
    const TPileHead a = Records.GetHead(), b = PileHeadOf(IPtr<IPile>(&Listed));
    EXPECT_TRUE(sameBits(a.X, b.X) && sameBits(a.Y, b.Y) && sameBits(a.Z, b.Z));
  };
  const double x = 512345.123, y = 6123456.789, z = 101.25;
  for (const auto& table : tables) {
    SCOPED_TRACE(table.size());
    const auto records = Make<TPile>(nullptr, -1, x, y, z, true);
    const auto listed = Make<TPile>(nullptr, -1, x, y, z);
    for (const IPtr<TPile>& p : {records, listed}) {
      // The marker layer is added and cleared so that filling starts from a used pile. If clearing
      // left anything behind, the layer count or the values below would differ from the table.
      p->AddLayer({9, 9, 9});
      p->ClearLayers();
      p->ReserveLayers(table.size());
      for (const TPileLayerValues& v : table) p->AddLayer(v);
    }
    expectSame(*records, *listed);
    // The solver's own access on either pile: the layers given again replace the ones there, and read back as given.
    for (const IPtr<TPile>& p : {records, listed}) {
      const IPtr<IPile> pile = p;
      SetPileLayersOf(pile, table);
      ASSERT_EQ(pile->GetLayerCount(), int32_t(table.size()));
      for (size_t i = 0; i < table.size(); ++i) {
        const TPileLayerValues v = PileLayerValuesOf(pile, int32_t(i));
        EXPECT_TRUE(sameBits(v.Diameter, table[i].Diameter) && sameBits(v.DefMod, table[i].DefMod) &&
                    sameBits(v.Length, table[i].Length));
      }
      EXPECT_THROW(PileLayerValuesOf(pile, int32_t(table.size())), EArgumentOutOfRangeException);
    }
    expectSame(*records, *listed);
    // The solver's pile through the interface alone: the list made on request holds the records.
    const IPtr<IPile> asked = records;
    // The first request for the list on the records pile, which turns its records into layer
    // objects. The next line asks again and must get the same object, otherwise edits made through
    // one list would be lost to the other.
    ASSERT_EQ(asked->GetLayerList()->GetCount(), int32_t(table.size()));
    EXPECT_TRUE(SameObject(asked->GetLayerList(), records->GetLayerList()));
    EXPECT_EQ(asked->GetPosition()->GetY(), y);
    EXPECT_TRUE(SameObject(asked->GetPosition(), records->GetPosition()));
    EXPECT_FALSE(asked->GetPosition()->GetNotifier());
    expectSame(*records, *listed);
    EXPECT_THROW(asked->GetLayer(int32_t(table.size())), EArgumentOutOfRangeException);
    // Edits through the objects, on both piles alike.
    for (const IPtr<TPile>& p : {records, listed}) {
      // An empty table has no last layer to fetch, so only the head edit and the AddLayer below
      // apply to it.
      if (!table.empty()) {
        const IPtr<IPileLayer> last = p->GetLayer(int32_t(table.size()) - 1);
        last->SetDiameter(1.25);
        last->SetLength(3.5);
        p->GetLayerList()->AddNew(0.3, 5e7, 0.5);
      }
      p->GetPosition()->SetZ(99.5);
      // Added after the list exists, so the new layer must join the layers already edited through
      // objects. The comparison that follows fails if it goes only to the old records.
      p->AddLayer({0.45, 6e7, 0.25});
    }
    expectSame(*records, *listed);
    EXPECT_EQ(records->GetHead().Z, 99.5);
    if (!table.empty()) {
      // The edited diameter is the largest, as the tables go no higher than 0.9 and the added
      // layers have 0.3 and 0.45. It proves that the extreme is taken from the edited objects and
      // not from the original records.
      EXPECT_EQ(records->GetMaxDiameter(), 1.25);
    }
    records->ClearLayers();
    EXPECT_EQ(records->GetLayerList()->GetCount(), 0);
    EXPECT_EQ(records->GetLength(), 0);
  }
}

TEST(PileLayer, SettersFireOnlyOnAChange) {
  common::test::TNotifierFixture f;
  auto layers = Make<TPileLayerList>(f.Notifier);
  IPtr<IPileLayer> layer = layers->CreateNewEmpty();
  EXPECT_EQ(layer->GetID(), -1);
  EXPECT_TRUE(std::isnan(layer->GetDiameter()));
  // Drops whatever was recorded while the layer was being created, so that only the setters are
  // counted.
  f.Recorder->Events.clear();
  std::vector<double> params;
  // The parameter is a pointer to the double, so its value is copied while the event is being
  // handled.
  f.Recorder->OnEvent = [&](const common::test::TEventRec& e) { params.push_back(*static_cast<double*>(e.Param)); };
  // NaN never equals itself, so a plain != test in the setter would report a change here.
  layer->SetDiameter(NaN);  // NaN over NaN
  EXPECT_TRUE(f.Recorder->Events.empty());
  layer->SetDiameter(0.6);
  layer->SetDiameter(0.6);
  layer->SetDefMod(2e8);
  layer->SetLength(3);
  layer->SetLength(3);
  // Three real changes give a before and an after event each. The repeated 0.6 and 3 add none,
  // hence six entries and not ten.
  EXPECT_EQ(f.Recorder->FieldIDs(), (std::vector<int32_t>{101, 101, 102, 102, 103, 103}));
  EXPECT_EQ(f.Recorder->Events[0].NotifyType, ntBeforeChange);
  EXPECT_EQ(f.Recorder->Events[1].NotifyType, ntAfterChange);
  // Both events of a pair carry the new value, including the one sent before the change.
  EXPECT_EQ(params, (std::vector<double>{0.6, 0.6, 2e8, 2e8, 3, 3}));
  IPtr<IPileLayer> given = layers->CreateNew(0.5, 1e8, 4);
  EXPECT_EQ(given->GetLength(), 4);
  EXPECT_TRUE(SameObject(given->GetNotifier(), f.Notifier));
}

TEST(PileLayerList, CloneSharesTheLayers) {
  auto layers = Make<TPileLayerList>(nullptr);
  IPtr<IPileLayer> a = layers->AddNew(0.6, 1e8, 2);
  layers->AddNewEmpty();
  IPtr<IPileLayerList> clone = layers->Clone();
  ASSERT_EQ(clone->GetCount(), 2);
  EXPECT_TRUE(SameObject(clone->GetItem(0), a));
  // The layers are shared, not copied, so a length set through the clone shows up in the original
  // list.
  clone->GetItem(0)->SetLength(5);
  EXPECT_EQ(layers->GetItem(0)->GetLength(), 5);
}

TEST(ResultsPile, RecordsAndPileCount) {
  auto list = Make<TResultsPileList>();
  IPtr<IResultsPile> pile = list->CreateNew(nullptr, 1, 2, 3);
  EXPECT_EQ(list->GetCount(), 0);
  EXPECT_EQ(pile->GetAreaID(), 0);
  EXPECT_EQ(pile->GetPile()->GetPosition()->GetY(), 2);
  EXPECT_FALSE(pile->GetPile()->GetNotifier());
  auto editable = Supports<IResultsPileEditable>(pile);
  editable->SetPileCount(1);
  EXPECT_TRUE(editable->SetPileData(0, 4, 1.5e7));
  // Growing from 1 to 3 keeps the record already written. The added records start with ID 0 and K
  // 0, unlike the area arrays, where new values are NaN.
  editable->SetPileCount(3);
  ASSERT_EQ(pile->GetPileCount(), 3);
  EXPECT_EQ(pile->GetPileID(0), 4);
  EXPECT_EQ(pile->GetK(0), 1.5e7);
  for (int32_t i : {1, 2}) {
    EXPECT_EQ(pile->GetPileID(i), 0);
    EXPECT_EQ(pile->GetK(i), 0);
  }
  editable->SetAreaID(2);
  editable->SetK(1, 9);
  editable->SetPileID(1, 6);
  EXPECT_EQ(pile->GetAreaID(), 2);
  EXPECT_EQ(pile->GetK(1), 9);
  EXPECT_EQ(pile->GetPileID(1), 6);
  // A pile's ID is returned unchanged as its special vertex ID, the link that the node lookup
  // relies on.
  EXPECT_EQ(pile->GetSpecialVertexIDOfPile(5), 5);
}

TEST(ResultsPileList, AddListAppendsTheSameObjects) {
  auto list = Make<TResultsPileList>();
  IPtr<IResultsPile> first = list->AddNew(nullptr, 0, 0, 0);
  // A null list is accepted and adds nothing.
  list->AddList(nullptr);
  EXPECT_EQ(list->GetCount(), 1);
  auto other = Make<TResultsPileList>();
  IPtr<IResultsPile> a = other->AddNew(nullptr, 1, 0, 0), b = other->AddNew(nullptr, 2, 0, 0);
  list->AddList(other);
  ASSERT_EQ(list->GetCount(), 3);
  EXPECT_TRUE(SameObject(list->GetItem(0), first));
  EXPECT_TRUE(SameObject(list->GetItem(1), a));
  EXPECT_TRUE(SameObject(list->GetItem(2), b));
  // Source and target are the same list here. The call must append the three items present at its
  // start and stop, giving 6, and not chase its own growing end.
  list->AddList(list);
  EXPECT_EQ(list->GetCount(), 6);
}

// The node of a pile is the mesh node of its special vertex; a pile without one is reported.
TEST(ResultsPile, NodeIDThroughTheSpecialVertices) {
  // Five points and the special vertices {4, 2}: entry 0 is mesh node 4 and entry 1 is mesh node
  // 2.
  auto mesh = Make<TResultsMesh>(0.0, std::make_shared<std::vector<TLPoint>>(5), nullptr, nullptr,
                                 std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{4, 2}));
  auto list = Make<TResultsPileList>();
  IPtr<IResultsPile> pile = list->AddNew(mesh, 0, 0, 0);
  auto editable = Supports<IResultsPileEditable>(pile);
  editable->SetPileCount(3);
  editable->SetPileData(0, 1, 1e7);
  editable->SetPileData(1, 0, 1e6);
  editable->SetPileData(2, 2, 1e6);  // no third special vertex
  // Record 0 holds pile ID 1, and special vertex 1 is node 2. The argument is the record's
  // position, not the pile ID; record 1 with ID 0 leads to node 4 in the same way.
  EXPECT_EQ(pile->GetNodeID(0), 2);
  EXPECT_EQ(pile->GetNodeID(1), 4);
  EXPECT_EQ(invalidText([&] { pile->GetNodeID(2); }), "Величина TResultsPile.GetNodeID: PileID задана некорректно");
  // An ID below the range must be reported like the one above it, not used as an index.
  editable->SetPileID(2, -1);
  EXPECT_NE(invalidText([&] { pile->GetNodeID(2); }), "no exception");
  // Without a mesh there are no special vertices to look in, so the lookup must raise an error
  // even for the default ID 0.
  IPtr<IResultsPile> noMesh = list->AddNew(nullptr, 0, 0, 0);
  Supports<IResultsPileEditable>(noMesh)->SetPileCount(1);
  EXPECT_NE(invalidText([&] { noMesh->GetNodeID(0); }), "no exception");
}
