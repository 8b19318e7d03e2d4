// A root filled the way a long calculation fills it, with element arrays and field values left to producers,
// reads back bit for bit what eager arrays computed here would hold.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "ResultsRunFill.h"

namespace core::test {
namespace {

using bench::TResultsRunValues;
using V = TResultsRunValues;

// NaN matches an identical NaN here and -0.0 differs from 0.0, which makes this stricter than ==
// in one case and looser in the other.
bool sameBits(double A, double B) { return std::bit_cast<uint64_t>(A) == std::bit_cast<uint64_t>(B); }

// The eager value of element array A at corner C of triangle E, from the values the producer holds.
double eagerElem(const std::vector<TMeshElem>& Elems, int32_t Iter, int32_t A, size_t E, int32_t C) {
  // Element arrays are derived from node values: the triangle's corner gives the node, and A % 3
  // picks one of three held values, so array 7 reads held value 1. ElemCorner then turns it into
  // that array's own value.
  const int32_t corner[3] = {Elems[E].Point1Index, Elems[E].Point2Index, Elems[E].Point3Index};
  return V::ElemCorner(A, V::Held(Iter, corner[C], A % 3));
}

struct StoredRun : ::testing::Test {
  static constexpr int32_t Iterations = 4;
  bench::TResultsRunShape Shape{.Side = 32, .RowsPerNode = 12};
  // Shape must stay declared before Run, since members are initialised in declaration order and
  // this initialiser reads it. GoogleTest builds a new fixture per test, so a test may clear its
  // root without affecting the others.
  bench::TResultsRun Run = bench::MakeRunResults(Shape, {});

  StoredRun() {
    for (int32_t iter = 0; iter < Iterations; ++iter) bench::AddRunIteration(Shape, Run, iter);
  }
};

TEST_F(StoredRun, AreaDataReadsAsEagerArrays) {
  auto area = Run.Results->GetArea(0);
  ASSERT_EQ(area->GetSubDataCount(), Iterations);
  // Differences are counted and checked once at the end, which keeps a broken producer from
  // printing a failure for each of the many values.
  int64_t mismatches = 0;
  for (int32_t iter = 0; iter < Iterations; ++iter) {
    auto data = area->GetSubData(iter);
    ASSERT_EQ(data->GetNodeCount(), Shape.NodeCount());
    ASSERT_EQ(data->GetElemCount(), Shape.ElemCount());
    for (int32_t n = 0; n < Shape.NodeCount(); ++n) {
      // The position in this list is the array number passed to V::Node, so the getters must keep
      // the same order as there.
      const double got[V::NodeArrayCount] = {data->GetSp(n),  data->GetSg(n),  data->GetP(n),     data->GetKg(n),
                                             data->GetHc(n),  data->GetFiX(n), data->GetFiY(n),   data->GetSpfef(n),
                                             data->GetSpfp(n), data->GetSpfc(n)};
      for (int32_t a = 0; a < V::NodeArrayCount; ++a) mismatches += !sameBits(got[a], V::Node(a, iter, n));
    }
    // Half of the sets are read value by value first, half through the arrays first: both run the producer.
    if (iter % 2) {
      // Iterations 1 and 3 ask for a whole array before reading single elements; 0 and 2 go
      // straight to the getters. Both routes must give the same values.
      ASSERT_NE(common::Supports<IResultsAreaDataEditable>(data)->GetMyArray(), nullptr);
    }
    for (int32_t e = 0; e < Shape.ElemCount(); ++e) {
      // As with the node arrays, the position is the array number: it selects both the held value
      // and the corner formula in eagerElem.
      const TElemValue got[V::ElemArrayCount] = {data->GetQEps1(e), data->GetQEps2(e), data->GetQEps3(e),
                                                 data->GetMx(e),    data->GetMy(e),    data->GetMxy(e),
                                                 data->GetSigXt(e), data->GetSigXb(e), data->GetSigYt(e),
                                                 data->GetSigYb(e), data->GetSigXYt(e), data->GetSigXYb(e)};
      for (int32_t a = 0; a < V::ElemArrayCount; ++a) {
        const double corners[3] = {got[a].Value1, got[a].Value2, got[a].Value3};
        for (int32_t c = 0; c < 3; ++c) mismatches += !sameBits(corners[c], eagerElem(*Run.Elems, iter, a, size_t(e), c));
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST_F(StoredRun, SettlementTablesReadAsTheirRows) {
  auto soil = Run.Results->GetArea(0)->GetSoil();
  ASSERT_EQ(soil->GetSoilNodeCount(), Shape.NodeCount());
  int64_t mismatches = 0;
  for (int32_t n = 0; n < Shape.NodeCount(); ++n) {
    auto node = common::Supports<IResultsSoilNodeLayerwiseSummation>(soil->GetSoilNode(n));
    ASSERT_TRUE(node);
    ASSERT_EQ(node->GetLayerCount(), Shape.RowsPerNode);
    for (int32_t r = 0; r < Shape.RowsPerNode; ++r) {
      auto layer = common::Supports<ILayerwiseSummationLayer>(node->GetLayer(r));
      // The row is copied into a plain record so that its stored fields can be compared by bits
      // with the expected row in one call.
      const auto got = TLayerwiseSummationLayerRec::Of(*layer);
      mismatches += !got.IsSameBits(V::Row(n, r));
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST_F(StoredRun, FieldsReadAsEagerValuesAndOutliveTheRoot) {
  auto manager = Run.Results->GetResultsManager()->GetFieldManager();
  ASSERT_EQ(manager->GetIterCount(), Iterations);
  std::vector<IPtr<IResultsField2D>> held;
  int64_t mismatches = 0;
  // Recomputes the expected value from the node's sp, which is node array 0, and compares both the
  // plain and the flat reading of the field.
  auto check = [&](const IPtr<IResultsField2D>& Field, int32_t Iter, int32_t Type) {
    for (size_t e = 0; e < Run.Elems->size(); ++e) {
      const int32_t corner[3] = {(*Run.Elems)[e].Point1Index, (*Run.Elems)[e].Point2Index,
                                 (*Run.Elems)[e].Point3Index};
      for (int32_t c = 0; c < 3; ++c) {
        const double sp = V::Node(0, Iter, corner[c]);
        // Field values lie three per triangle, in corner order: triangle 5, corner 2 is index 17.
        const int32_t i = int32_t(3 * e) + c;
        mismatches += !sameBits(Field->GetValue(i), V::Field(Type, sp));
        // A field that is not flatable must return its ordinary value from GetFlatValue.
        const double flat = V::IsFlatable(Type) ? V::FlatField(Type, sp) : V::Field(Type, sp);
        mismatches += !sameBits(Field->GetFlatValue(i), flat);
      }
    }
  };
  for (int32_t iter = 0; iter < Iterations; ++iter)
    for (int32_t t = 0; t < ResultsFieldTypeCount; ++t) {
      // The inner loop runs through the types in order, so the fields kept from the last iteration
      // end up in held at the index of their type.
      auto field = manager->GetSubField2D(iter, TResultsFieldType(t));
      ASSERT_EQ(field->GetElemCount(), Shape.ElemCount());
      ASSERT_EQ(field->GetIsFlatable(), V::IsFlatable(t));
      // The fields of the last iteration are first read after the root is cleared.
      if (iter + 1 == Iterations)
        held.push_back(field);
      else
        check(field, iter, t);
    }
  // The held fields have not been read yet, so their values must still be obtainable after the
  // root lets go of them. The check also goes on using Run.Elems for the corners, so the element
  // list has to outlive this call.
  Run.Results->Clear(true);
  for (int32_t t = 0; t < ResultsFieldTypeCount; ++t) check(held[size_t(t)], Iterations - 1, t);
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace core::test
