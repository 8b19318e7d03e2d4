// Result fields and the field manager.
#include <gtest/gtest.h>

#include <memory>

#include "RuvoltCore.Results.Field2D.h"
#include "RuvoltCore.Results.FieldManager.h"

using namespace core;
using common::Make;

TEST(ResultsFields, NewManagerHasNothing) {
  auto manager = Make<TFieldManager>();
  EXPECT_EQ(manager->GetIterCount(), 0);
  for (int32_t t = 0; t < ResultsFieldTypeCount; ++t) EXPECT_FALSE(manager->GetField2D(TResultsFieldType(t)));
  for (int32_t t = 0; t < ResultsPileFieldTypeCount; ++t)
    EXPECT_FALSE(manager->GetPileField2D(TResultsPileFieldType(t)));
  // The outputs start with marks: the address 0x10, which is only compared and not read through,
  // and a count of -7. A failing data call must leave the points and the count as they were.
  common::TLPoint* points = reinterpret_cast<common::TLPoint*>(0x10);
  double* values = reinterpret_cast<double*>(0x10);
  double* diameters = values;
  int32_t count = -7;
  EXPECT_FALSE(manager->GetFieldData(rftS, points, values, count));
  EXPECT_FALSE(manager->GetPileFieldData(rpftForce, points, diameters, values, count));
  EXPECT_EQ(points, reinterpret_cast<common::TLPoint*>(0x10));
  EXPECT_EQ(count, -7);
  EXPECT_EQ(manager->GetMeshPointArray(), nullptr);
  EXPECT_EQ(manager->GetPilePointArray(), nullptr);
  EXPECT_EQ(ResultsFieldTypeCount, 26);
}

TEST(ResultsFields, IterationsKeepTheirObjects) {
  auto manager = Make<TFieldManager>();
  manager->SetIterCount(3);
  auto f1 = manager->GetSubField2D(1, rftS), f2 = manager->GetSubField2D(2, rftS);
  ASSERT_TRUE(f1 && f2);
  EXPECT_NE(f1.get(), f2.get());
  EXPECT_NE(manager->GetSubField2D(2, rftSp).get(), f2.get());
  // With 3 iterations the last index is 2. Both 7 and -1 fall back to that iteration, as does
  // GetField2D, which takes no index, so an index out of range gives a field rather than null.
  EXPECT_EQ(manager->GetSubField2D(7, rftS).get(), f2.get());
  EXPECT_EQ(manager->GetSubField2D(-1, rftS).get(), f2.get());
  EXPECT_EQ(manager->GetField2D(rftS).get(), f2.get());
  EXPECT_EQ(manager->GetPileSubField2D(9, rpftSettlement).get(), manager->GetPileField2D(rpftSettlement).get());
  EXPECT_FALSE(manager->GetField2D(rftDefModEff)->GetIsFlatable());
  auto f0 = manager->GetSubField2D(0, rftS);
  auto p0 = manager->GetPileSubField2D(0, rpftForce);
  // Cutting from 3 iterations to 1 drops the tail, so iteration 0 becomes the last one and its
  // objects f0 and p0 are now what the getters without an index return.
  manager->SetIterCount(1);
  EXPECT_EQ(manager->GetIterCount(), 1);
  EXPECT_EQ(manager->GetField2D(rftS).get(), f0.get());
  EXPECT_EQ(manager->GetPileField2D(rpftForce).get(), p0.get());
  manager->SetIterCount(2);
  EXPECT_NE(manager->GetField2D(rftS).get(), f2.get());  // a new iteration gets new fields
}

TEST(ResultsFields, DataHandsOutThePlainArrays) {
  auto manager = Make<TFieldManager>();
  manager->SetIterCount(2);
  manager->SetMeshPointCount(6);
  manager->SetMeshPoint(5, {3, 4});
  manager->SetPilePointCount(2);
  manager->SetPilePoint(1, {7, 8});
  manager->SetPileDiameter(1, 0.6);
  auto field = common::Supports<IResultsField2DEditable>(manager->GetSubField2D(0, rftMx));
  // An element has three values, so 2 elements give indices 0 to 5 and index 5 is the last one.
  // The 6 mesh points set above match this length.
  field->SetElemCount(2);
  field->SetIsFlatable(true);
  field->SetValue(5, 1.5);
  field->SetFlatValue(5, 2.5);
  common::TLPoint* points = nullptr;
  double* values = nullptr;
  int32_t count = 0;
  // The call hands out the manager's own point array, not a copy, and the count is that of
  // elements (2), not of values (6).
  ASSERT_TRUE(manager->GetSubFieldData(0, rftMx, points, values, count));
  EXPECT_EQ(points, manager->GetMeshPointArray());
  EXPECT_EQ(points[5].Y, 4);
  EXPECT_EQ(values[5], 1.5);
  EXPECT_EQ(count, 2);
  ASSERT_TRUE(manager->GetSubFieldData(0, rftMx, true, points, values, count));
  EXPECT_EQ(values[5], 2.5);
  auto pile = common::Supports<IResultsPileField2DEditable>(manager->GetPileField2D(rpftStiffness));
  pile->SetPileCount(2);
  pile->SetValue(1, 9e6);
  double* diameters = nullptr;
  ASSERT_TRUE(manager->GetPileFieldData(rpftStiffness, points, diameters, values, count));
  EXPECT_EQ(points[1].X, 7);
  EXPECT_EQ(diameters[1], 0.6);
  EXPECT_EQ(values[1], 9e6);
  EXPECT_EQ(count, 2);
  manager->Clear();
  EXPECT_EQ(manager->GetIterCount(), 0);
  EXPECT_EQ(manager->GetMeshPointCount(), 0);
  EXPECT_EQ(manager->GetPilePointCount(), 0);
  EXPECT_EQ(manager->GetPileDiameterArray(), nullptr);
}

TEST(ResultsFields, FlatAccessWhenNotFlatableUsesThePlainArray) {
  auto field = Make<TResultsField2D>();
  EXPECT_EQ(field->GetValueArray(), nullptr);
  EXPECT_EQ(field->GetFlatValueArray(), nullptr);
  field->SetElemCount(2);
  EXPECT_EQ(field->GetElemCount(), 2);
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(field->GetValue(i), 0.0);
  // While the field is not flatable, the flat setter writes into the plain array and both array
  // getters give the same pointer.
  field->SetFlatValue(4, 3.25);
  EXPECT_EQ(field->GetValue(4), 3.25);
  EXPECT_EQ(field->GetFlatValueArray(), field->GetValueArray());
  // Turning the flag on gives the flat values an array of their own that starts at zero and not as
  // a copy: plain index 4 keeps 3.25 while the flat one reads 0.0.
  field->SetIsFlatable(true);
  EXPECT_NE(field->GetFlatValueArray(), field->GetValueArray());
  EXPECT_EQ(field->GetFlatValue(4), 0.0);
  field->SetFlatValue(4, 1.0);
  EXPECT_EQ(field->GetValue(4), 3.25);
  // Clear drops the size and both arrays but keeps the flag.
  field->Clear();
  EXPECT_TRUE(field->GetIsFlatable());
  EXPECT_EQ(field->GetElemCount(), 0);
  EXPECT_EQ(field->GetValueArray(), nullptr);
  EXPECT_EQ(field->GetFlatValueArray(), nullptr);
  auto pile = Make<TResultsPileField2D>();
  EXPECT_EQ(pile->GetValueArray(), nullptr);
  pile->SetPileCount(3);
  EXPECT_EQ(pile->GetPileCount(), 3);
  EXPECT_EQ(pile->GetValue(2), 0.0);
}

TEST(ResultsFields, ValuesMadeAtTheFirstAccess) {
  auto manager = Make<TFieldManager>();
  manager->SetIterCount(1);
  auto field = common::Supports<IInnerResultsField2D>(manager->GetField2D(rftMxy));
  ASSERT_TRUE(field);
  field->SetElemCount(2);
  field->SetIsFlatable(true);
  int32_t runs = 0;
  {
    // The producer captures the shared pointer by value, so the source outlives this block; runs
    // is captured by reference and has to outlive the producer.
    auto source = std::make_shared<std::vector<double>>(std::vector<double>{1, 2, 3, 4, 5, 6});
    field->SetValuesProducer([source, &runs](IResultsField2DEditable& Field) {
      ++runs;
      for (int32_t i = 0; i < 6; ++i) {
        Field.SetValue(i, (*source)[size_t(i)]);
        Field.SetFlatValue(i, -(*source)[size_t(i)]);
      }
    });
  }
  EXPECT_EQ(field->GetElemCount(), 2);
  EXPECT_TRUE(field->GetIsFlatable());
  EXPECT_EQ(runs, 0);
  common::TLPoint* points = nullptr;
  double* values = nullptr;
  int32_t count = 0;
  // Reading the count and the flag did not run the producer; asking for the arrays does. That one
  // run fills both arrays, so the later plain reads find 6 and 1 without a second run.
  ASSERT_TRUE(manager->GetSubFieldData(0, rftMxy, true, points, values, count));
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(values[5], -6);
  EXPECT_EQ(field->GetValue(5), 6);
  EXPECT_EQ(field->GetValueArray()[0], 1);
  EXPECT_EQ(runs, 1);
  // A producer that has not run goes with Clear.
  field->SetValuesProducer([&runs](IResultsField2DEditable&) { ++runs; });
  // Had the producer survived, the array request after Clear would run it and make runs 2.
  field->Clear();
  EXPECT_EQ(field->GetValueArray(), nullptr);
  EXPECT_EQ(runs, 1);
}
