// The canonical results text: every stored value appears as its bits, equal roots give equal texts, and a
// single changed bit is found on the line that names its area, iteration and node.
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <limits>

#include "ResultsRunFill.h"
#include "RuvoltCore.Results.Dump.h"

namespace core::test {
namespace {

using V = bench::TResultsRunValues;

std::string hexBits(double Value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(std::bit_cast<uint64_t>(Value)));
  return text;
}

struct ResultsDump : ::testing::Test {
  static constexpr int32_t Iterations = 2;
  bench::TResultsRunShape Shape{.Side = 4, .RowsPerNode = 3};

  bench::TResultsRun MakeRun() {
    auto run = bench::MakeRunResults(Shape, {});
    for (int32_t iter = 0; iter < Iterations; ++iter) bench::AddRunIteration(Shape, run, iter);
    return run;
  }
};

TEST_F(ResultsDump, NamesEveryValueByItsBits) {
  const auto run = MakeRun();
  const auto text = DumpResults(run.Results);
  // A node line carries the ten node arrays of that iteration, in the order of the results' accessors.
  std::string nodeLine = "area 0 iter 1 node 5";
  for (int32_t a = 0; a < V::NodeArrayCount; ++a) nodeLine += " " + hexBits(V::Node(a, 1, 5));
  EXPECT_NE(text.find(nodeLine + "\n"), std::string::npos) << nodeLine;
  // A settlement-table row, the element arrays made by the producer, and the display field of the last iteration.
  const auto row = V::Row(7, 2);
  EXPECT_NE(text.find("area 0 node 7 layer 2 " + hexBits(row.H1) + " " + hexBits(row.H2)), std::string::npos);
  const auto& e = (*run.Elems)[3];
  EXPECT_NE(text.find("area 0 iter 0 elem 3 " + hexBits(V::ElemCorner(0, V::Held(0, e.Point1Index, 0)))),
            std::string::npos);
  const double sp = V::Node(0, 1, e.Point1Index);
  EXPECT_NE(text.find("fields iter 1 field 5 v 3 " + hexBits(V::Field(5, sp)) + " "), std::string::npos);
  // NaN keeps its bits: the compressible depth of an area the soil pass has not visited.
  EXPECT_NE(text.find("area 0 geometry -1 0 " + hexBits(run.Results->GetArea(0)->GetGeometry()->GetArea()) + " " +
                      hexBits(std::numeric_limits<double>::quiet_NaN())),
            std::string::npos);
  EXPECT_EQ(hexBits(std::numeric_limits<double>::quiet_NaN()), "7ff8000000000000");
}

TEST_F(ResultsDump, EqualRootsGiveEqualTextsAndOneBitIsFound) {
  const auto first = MakeRun(), second = MakeRun();
  const auto a = DumpResults(first.Results);
  EXPECT_EQ(a, DumpResults(second.Results));
  EXPECT_EQ(a, DumpResults(first.Results)) << "reading the fields again must not change them";
  EXPECT_EQ(FirstDumpDifference(a, a), "");

  auto data = common::Supports<IResultsAreaDataEditable>(second.Results->GetArea(0)->GetSubData(1));
  double& value = data->GetSgArray()[5];
  value = std::bit_cast<double>(std::bit_cast<uint64_t>(value) ^ 1u);
  const auto difference = FirstDumpDifference(a, DumpResults(second.Results));
  EXPECT_NE(difference.find(": area 0 iter 1 node 5 "), std::string::npos) << difference;

  // A text cut short differs at its end.
  EXPECT_NE(FirstDumpDifference(a, a.substr(0, a.find('\n') + 1)).find("<end>"), std::string::npos);
}

TEST(ResultsDumpEmpty, NilAndEmptyRootsGiveTheirCounts) {
  EXPECT_EQ(DumpResults(nullptr), "results nil\n");
  const auto text = DumpResults(common::Make<TResults>());
  EXPECT_EQ(text.substr(0, text.find('\n')), "results state 0 0 0 0 0");
}

}  // namespace
}  // namespace core::test
