// Flattening: block insertions expanded into the drawing's coordinates, the examples, the mended nested
// arrays, the limits, and random nested insertions against 4x4 matrices.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "Core.Classes.h"
#include "DXFTestHelpers.h"
#include "MatrixReference.h"

namespace dxf {
namespace {

using testing::entitiesDrawing;
using testing::openText;
using testing::TPairList;

// std::to_string writes six decimals, so 12.3456789 reaches the file as 12.345679; a test that
// needs the exact value must read it back from that text. Each list begins with its code 0 pair,
// which is what lets lists be strung together.
TPairList point(double X, double Y, double Z = 0) {
  return {{0, "POINT"}, {8, "0"}, {10, std::to_string(X)}, {20, std::to_string(Y)}, {30, std::to_string(Z)}};
}

// The entities go between the block's own pairs and ENDBLK, in the order given, and the flattened
// points are expected in that order. The base point's Z is fixed at 0, so a reference calculation
// must use 0 there too.
TPairList block(const std::string& Name, double BX, double BY, const std::vector<TPairList>& Entities) {
  TPairList p = {{0, "BLOCK"}, {2, Name}, {70, "0"}, {10, std::to_string(BX)}, {20, std::to_string(BY)}, {30, "0"}};
  for (const auto& e : Entities) p.insert(p.end(), e.begin(), e.end());
  p.push_back({0, "ENDBLK"});
  return p;
}

// The defaults describe one unscaled, unrotated copy at the origin, so a case names only what it
// changes. The order of the fields matters: designated initialisers must follow it, and the random
// test fills the struct by position, where two swapped doubles would still compile.
struct TInsertArgs {
  double X = 0, Y = 0, Z = 0, SX = 1, SY = 1, SZ = 1, Angle = 0;
  int64_t Cols = 1, Rows = 1;
  double ColSpacing = 0, RowSpacing = 0;
};

// Numbers are written with 17 significant digits, which is enough for a double to come back
// unchanged, while point() and block() round to six decimals. The random test therefore rereads
// only points and base points, and uses these arguments as they are.
TPairList insert(const std::string& Name, const TInsertArgs& A) {
  auto s = [](double v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g", v);
    return std::string(buffer);
  };
  return {{0, "INSERT"}, {8, "0"},  {2, Name},         {10, s(A.X)},           {20, s(A.Y)},
          {30, s(A.Z)},  {41, s(A.SX)}, {42, s(A.SY)}, {43, s(A.SZ)},          {50, s(A.Angle)},
          {70, std::to_string(A.Cols)}, {71, std::to_string(A.Rows)}, {44, s(A.ColSpacing)}, {45, s(A.RowSpacing)}};
}

// Keeps the order of the parts and adds nothing between them. It turns several blocks, or several
// entities, into the single list that the drawing helper takes.
TPairList join(const std::vector<TPairList>& Parts) {
  TPairList all;
  for (const auto& p : Parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Returns the points of the flattened geometry in list order, which callers compare index by
// index. A drawing that fails to open is reported here and gives an empty result, so a case that
// expects no points still fails when the file was refused.
std::vector<std::array<double, 3>> flatPoints(const std::string& Text) {
  bool ok = false;
  auto reader = openText(Text, &ok);
  EXPECT_TRUE(ok) << reader->GetLastErrorText();
  std::vector<std::array<double, 3>> result;
  if (!ok) return result;
  const auto points = reader->GetData()->GetGeometry()->GetPointList();
  for (int32_t i = 0; i < points->GetCount(); ++i)
    result.push_back({points->GetItem(i)->GetX(), points->GetItem(i)->GetY(), points->GetItem(i)->GetZ()});
  return result;
}

// Compares position by position, so a right set of points in the wrong order fails. The tolerance
// leaves room for rotation, since the cosine of 90 degrees does not come out as exactly 0 in
// floating point.
void expectPoints(const std::vector<std::array<double, 3>>& Got, const std::vector<std::array<double, 3>>& Expected,
                  const char* Name) {
  // Guards the indexing below. ASSERT leaves only this helper, so the caller goes on with its next
  // case.
  ASSERT_EQ(Got.size(), Expected.size()) << Name;
  for (size_t i = 0; i < Got.size(); ++i)
    for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(Got[i][k], Expected[i][k], 1e-12) << Name << " point " << i;
}

TEST(DXFFlatten, InsertionExamples) {
  struct TCase {
    const char* Name;
    std::string Text;
    std::vector<std::array<double, 3>> Points;
  };
  // In "base point taken off", (1,1) less the base (1,1) is (0,0), which lands on the insertion
  // point (10,20). With angle 90, (2,1) less the base is (1,0), turns to (0,1) and lands on
  // (10,21). In the array the row index runs fastest: x stays 0 for y = 0, 5, 10 before x becomes
  // 10.
  const TCase cases[] = {
      {"base point taken off", entitiesDrawing(insert("B", {.X = 10, .Y = 20}), block("B", 1, 1, {point(1, 1)})),
       {{10, 20, 0}}},
      {"angle 90", entitiesDrawing(insert("B", {.X = 10, .Y = 20, .Angle = 90}), block("B", 1, 1, {point(2, 1)})),
       {{10, 21, 0}}},
      {"array order, columns first",
       entitiesDrawing(insert("B", {.Cols = 2, .Rows = 3, .ColSpacing = 10, .RowSpacing = 5}),
                       block("B", 0, 0, {point(0, 0)})),
       {{0, 0, 0}, {0, 5, 0}, {0, 10, 0}, {10, 0, 0}, {10, 5, 0}, {10, 10, 0}}},
      {"A inserts B", entitiesDrawing(insert("A", {.X = 100}),
                                      join({block("A", 0, 0, {insert("B", {.X = 1})}), block("B", 0, 0, {point(0, 0)})})),
       {{101, 0, 0}}},
      {"entities first, then copies",
       entitiesDrawing(join({insert("B", {.X = 5}), point(7, 7)}), block("B", 0, 0, {point(0, 0)})),
       {{7, 7, 0}, {5, 0, 0}}},
      {"missing block", entitiesDrawing(insert("None", {}), block("B", 0, 0, {point(0, 0)})), {}},
      {"no columns", entitiesDrawing(insert("B", {.Cols = 0}), block("B", 0, 0, {point(0, 0)})), {}},
      // The mend: copies of an insertion inside an arrayed block follow the array.
      {"nested copies follow the enclosing array",
       entitiesDrawing(insert("A", {.Cols = 3, .ColSpacing = 10}),
                       join({block("A", 0, 0, {insert("B", {.Y = 1})}), block("B", 0, 0, {point(0, 0)})})),
       {{0, 1, 0}, {10, 1, 0}, {20, 1, 0}}},
  };
  for (const auto& c : cases) expectPoints(flatPoints(c.Text), c.Points, c.Name);

  // Scale (2,3,1): a line from (1,1) to (2,2) becomes (2,3) to (4,6); radii stay; the block keeps its values.
  const TPairList line = {{0, "LINE"}, {8, "0"}, {10, "1"}, {20, "1"}, {30, "0"}, {11, "2"}, {21, "2"}, {31, "0"}};
  // The circle shares the block with the line to show the difference: under unequal scales 2 and 3
  // its radius is still expected to be 1.
  const TPairList circle = {{0, "CIRCLE"}, {8, "0"}, {10, "1"}, {20, "1"}, {30, "0"}, {40, "1"}};
  auto reader = openText(entitiesDrawing(insert("B", {.SX = 2, .SY = 3}), block("B", 0, 0, {line, circle})));
  const auto g = reader->GetData()->GetGeometry();
  const auto l = g->GetLineList()->GetItem(0);
  // Exact comparison works here because small whole numbers times 2 and 3, with no rotation, have
  // exact doubles.
  EXPECT_EQ(l->GetX1(), 2);
  EXPECT_EQ(l->GetY1(), 3);
  EXPECT_EQ(l->GetX2(), 4);
  EXPECT_EQ(l->GetY2(), 6);
  EXPECT_EQ(g->GetCircleList()->GetItem(0)->GetR(), 1);
  // Reads the line from the block itself, not from the drawing. A flattening that scaled the
  // block's entities in place would give 4 here, and a second insertion of the block would then be
  // scaled twice.
  EXPECT_EQ(reader->GetData()->GetBlockList()->GetItem(0)->GetLineList()->GetItem(0)->GetX2(), 2);
}

// Blocks that insert blocks multiply: a small file took gigabytes while it was expanded, well inside the budget
// of objects. The expansion is now refused, before anything is copied, when its copies would take 1 GB.
TEST(DXFFlatten, BlocksInsertingBlocksAreRefusedBeforeTheyTakeAGigabyte) {
  // Ten points at x = 0 to 9 form the innermost block, so the number of points is ten times the
  // number of its copies.
  std::vector<TPairList> ten;
  for (int i = 0; i < 10; ++i) ten.push_back(point(i, 0));
  // Only the number of columns of X varies. Each X holds 100 copies of Y and each Y holds 100
  // copies of Z, so the drawing has Top x 100 x 100 x 10 points: 100000 for Top = 1 and 10^7 for
  // Top = 100.
  auto nested = [&](int32_t Top) {
    return entitiesDrawing(insert("X", {.Cols = Top}),
                           join({block("X", 0, 0, {insert("Y", {.Cols = 10, .Rows = 10})}),
                                 block("Y", 0, 0, {insert("Z", {.Cols = 10, .Rows = 10})}), block("Z", 0, 0, ten)}));
  };
  // 100 x 100 x 100 copies of 10 points: 10^7 objects, a tenth of the budget of objects, some 3 GB of memory.
  bool ok = true;
  // The flag starts as true, so the expectation below can pass only if openText really reported a
  // refusal.
  auto reader = openText(nested(100), &ok);
  EXPECT_FALSE(ok);
  // The whole message is compared, including the block it names: X, the one the drawing itself
  // inserts, not the nested Y or Z that multiply the count.
  EXPECT_EQ(reader->GetLastErrorText(), "Чертёж слишком велик: вставки блока «X» заняли бы больше 1 ГБ памяти");
  // Ten copies (some 32 MB) are made.
  reader = openText(nested(1), &ok);
  EXPECT_TRUE(ok) << reader->GetLastErrorText();
  // The same nesting with one column must expand in full, which shows that the refusal depends on
  // the size and not on the depth of the nesting.
  EXPECT_EQ(reader->GetData()->GetGeometry()->GetPointList()->GetCount(), 100000);
}

TEST(DXFFlatten, RefusedDrawingsNameTheirReason) {
  // Two points make this block the counterpart of the empty block E below. E adds no entities
  // however often it is copied, so its case is caught only if the cells are counted as well as the
  // objects.
  const auto full = block("F", 0, 0, {point(0, 0), point(1, 1)});
  struct TCase {
    const char* Name;
    std::string Text;
    const char* Reason;
  };
  // The refusals need the counts before any copying. (2^31-1) squared is about 4.6 x 10^18 cells,
  // and three nested 1000 x 1000 arrays make 10^18 points; both still fit a signed 64-bit integer.
  // In the indirect cycle, P inserts Q and Q inserts P, and the message names P, where the chain
  // closes.
  const TCase cases[] = {
      {"direct self-insertion", entitiesDrawing(insert("S", {}), block("S", 0, 0, {point(0, 0), insert("S", {})})),
       "Блок «S» вставляет сам себя"},
      {"self-insertion through a second block",
       entitiesDrawing(insert("P", {}), join({block("P", 0, 0, {insert("Q", {})}), block("Q", 0, 0, {insert("P", {})})})),
       "Блок «P» вставляет сам себя"},
      {"2^31-1 columns and rows of an empty block",
       entitiesDrawing(insert("E", {.Cols = 2147483647, .Rows = 2147483647}), block("E", 0, 0, {})), "слишком велик"},
      {"2^31-1 columns of a full block", entitiesDrawing(insert("F", {.Cols = 2147483647}), full), "слишком велик"},
      {"three nested 1000x1000 arrays",
       entitiesDrawing(insert("A", {.Cols = 1000, .Rows = 1000}),
                       join({block("A", 0, 0, {insert("B", {.Cols = 1000, .Rows = 1000})}),
                             block("B", 0, 0, {insert("C", {.Cols = 1000, .Rows = 1000})}), block("C", 0, 0, {point(0, 0)})})),
       "слишком велик"},
  };
  for (const auto& c : cases) {
    bool ok = true;
    auto reader = openText(c.Text, &ok);
    EXPECT_FALSE(ok) << c.Name;
    // Only a part of the message is looked for, so the wording around the reason may change
    // without breaking these cases.
    EXPECT_NE(reader->GetLastErrorText().find(c.Reason), std::string::npos)
        << c.Name << ": " << reader->GetLastErrorText();
  }
  // A chain of 33 blocks, each inserting the next, is deeper than insertions may nest.
  std::vector<TPairList> blocks;
  // i runs from 0 to 32, so N32 inserts N33, which holds the only point. Counting the drawing's
  // own insertion of N0, that makes 34 nested insertions, past the 32 named in the message.
  for (int i = 0; i < 33; ++i) blocks.push_back(block("N" + std::to_string(i), 0, 0, {insert("N" + std::to_string(i + 1), {})}));
  blocks.push_back(block("N33", 0, 0, {point(0, 0)}));
  bool ok = true;
  auto reader = openText(entitiesDrawing(insert("N0", {}), join(blocks)), &ok);
  EXPECT_FALSE(ok);
  EXPECT_NE(reader->GetLastErrorText().find("глубже 32"), std::string::npos) << reader->GetLastErrorText();
}

// Random nested insertions with arrays, depth up to 3, against the product of matrices: each block k holds a
// point and an insertion of block k+1; an enclosing cell's offset moves the nested insertion too.
TEST(DXFFlatten, RandomNestedInsertionsEqualTheProductOfMatrices) {
  using namespace dxf::testing;
  // The fixed seed repeats the same engine sequence on each run, so a failing round can be run
  // again. Adding, removing or reordering a draw changes all the values drawn after it.
  std::mt19937_64 random(7);
  // Factors stay between 0.5 and 3, so no scale collapses an axis to zero. Spacings may be
  // negative, so arrays also grow to the left and downwards.
  std::uniform_real_distribution<double> place(-100, 100), factor(0.5, 3), angle(-360, 360), spacing(-20, 20);
  // Up to 3 columns and 3 rows give at most 9 cells a level, so three levels make at most 9 + 81 +
  // 729 = 819 points.
  std::uniform_int_distribution<int64_t> cells(1, 3);
  std::uniform_int_distribution<int32_t> levels(1, 3);
  for (int round = 0; round < 60; ++round) {
    const int32_t depth = levels(random);
    std::vector<TInsertArgs> args;
    std::vector<std::array<double, 3>> bases, own;
    for (int32_t k = 0; k < depth; ++k) {
      // SY is negated, so each level mirrors as well as scales and rotates. Draws inside braces
      // are evaluated from left to right, which keeps the sequence defined; as arguments of an
      // ordinary function call their order would be unspecified.
      TInsertArgs a{place(random), place(random), place(random), factor(random), -factor(random), factor(random),
                    angle(random), cells(random), cells(random), spacing(random), spacing(random)};
      args.push_back(a);
      bases.push_back({place(random), place(random), 0});
      own.push_back({place(random), place(random), place(random)});
    }
    std::vector<TPairList> blocks;
    for (int32_t k = 0; k < depth; ++k) {
      // The block's own point is written before the nested insertion, and the reference below also
      // adds the point before it descends. The results are compared by index, so the two orders
      // must stay the same.
      std::vector<TPairList> entities = {point(own[size_t(k)][0], own[size_t(k)][1], own[size_t(k)][2])};
      if (k + 1 < depth) entities.push_back(insert("B" + std::to_string(k + 1), args[size_t(k + 1)]));
      blocks.push_back(block("B" + std::to_string(k), bases[size_t(k)][0], bases[size_t(k)][1], entities));
    }
    // Exact text of the numbers, so that the reference uses what the file says.
    for (auto& b : bases) b = {std::stod(std::to_string(b[0])), std::stod(std::to_string(b[1])), 0};
    // Without this rounding the reference could be off by 5e-7 per coordinate, and three levels of
    // scale up to 3 could enlarge that to 27 times as much, beyond the tolerance used below.
    for (auto& o : own) o = {std::stod(std::to_string(o[0])), std::stod(std::to_string(o[1])), std::stod(std::to_string(o[2]))};

    std::vector<std::array<long double, 3>> expected;
    // Level k: M maps block k's coordinates (after its cell offset) to the drawing.
    std::function<void(int32_t, const TMatrix&)> expand = [&](int32_t k, const TMatrix& Outer) {
      const auto& a = args[size_t(k)];
      const TMatrix m = product(Outer, matrixOf({a.X, a.Y, a.Z}, bases[size_t(k)], {a.SX, a.SY, a.SZ}, a.Angle));
      for (int64_t c = 0; c < a.Cols; ++c)
        for (int64_t r = 0; r < a.Rows; ++r) {
          // The cell offset stands on the right of the product, so it is applied first, in the
          // block's own coordinates, and the insertion's matrix then acts on it. Columns are the
          // outer loop, as in the order the flattened list must have.
          const TMatrix cell = product(m, translation((long double)c * a.ColSpacing, (long double)r * a.RowSpacing, 0));
          const auto& p = own[size_t(k)];
          std::array<long double, 3> q{};
          // Applies the upper three rows of the matrix to the point with a fourth coordinate of 1,
          // which is why the last column is added unmultiplied.
          for (int i = 0; i < 3; ++i) q[size_t(i)] = cell[i][0] * p[0] + cell[i][1] * p[1] + cell[i][2] * p[2] + cell[i][3];
          expected.push_back(q);
          // Passes the matrix of this cell, not m. With m, the nested copies of all cells would
          // fall on one another instead of following the array.
          if (k + 1 < depth) expand(k + 1, cell);
        }
    };
    expand(0, identity());
    const auto got = flatPoints(entitiesDrawing(insert("B0", args[0]), join(blocks)));
    ASSERT_EQ(got.size(), expected.size()) << "round " << round;
    // The bound works out at 1e-6 x (1 + |expected|), so a coordinate of 99 may differ by 1e-4. It
    // grows with the value because rounding errors do.
    for (size_t i = 0; i < got.size(); ++i)
      for (size_t k = 0; k < 3; ++k)
        EXPECT_LE(std::fabs(got[i][k] - expected[i][k]), 1e-9L * (1 + std::fabs(expected[i][k])) * 1e3)
            << "round " << round << " point " << i << " axis " << k;
  }
}

}  // namespace
}  // namespace dxf
