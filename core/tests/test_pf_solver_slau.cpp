/*
 * Checks the linear algebra beneath the plate solvers: fixed-size and dense products, vector
 * arithmetic, linear systems, number formatting and text dumps. Fixed-size products are built from
 * counting matrices and compared entry by entry with the dense solver's result. Elsewhere the
 * expected values are worked out by hand, and the two ways of solving a system are checked against
 * each other. The dump tests run in a fixture that gives them a directory of their own and removes
 * it afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <unistd.h>

#include "RuvoltCore.Solver.PlateFoundation.SLAU.h"
#include "ResultsTestUtils.h"

using namespace core;
using core::test::invalid;
using core::test::invalidText;

namespace {

// Binary mode keeps the \r\n pairs as they are on disk, which the exact dump comparisons rely on.
// A file that cannot be opened reads as an empty string.
std::string readFile(const std::filesystem::path& Path) {
  std::ifstream in(Path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Entries rise by one along the rows, so counting<3, 3>(-4) runs from -4 to 4. With no two entries
// alike, a mixed-up index changes the product.
template <size_t R, size_t C>
std::array<std::array<double, C>, R> counting(double Start) {
  std::array<std::array<double, C>, R> m{};
  for (size_t i = 0; i < R; ++i)
    for (size_t j = 0; j < C; ++j) m[i][j] = Start + double(i * C + j);
  return m;
}

// A·B by the dense solver, as the reference for the fixed-size products.
template <size_t R, size_t I, size_t C>
TDenseMatrix denseProduct(const std::array<std::array<double, I>, R>& A, const std::array<std::array<double, C>, I>& B) {
  TDenseMatrix a, b;
  for (const auto& row : A) a.emplace_back(row.begin(), row.end());
  for (const auto& row : B) b.emplace_back(row.begin(), row.end());
  return common::TSLAUSolver::Multiply(a, b);
}

template <class M>
void expectEqualsDense(const M& Fixed, const TDenseMatrix& Dense) {
  // ASSERT_EQ leaves this helper when the row counts differ, before the loop could index a row
  // that Dense does not have. The entries are compared without tolerance, which holds because the
  // inputs are small whole or half numbers whose products and sums are exact in a double.
  ASSERT_EQ(Fixed.size(), Dense.size());
  for (size_t i = 0; i < Fixed.size(); ++i)
    for (size_t j = 0; j < Fixed[i].size(); ++j) EXPECT_EQ(Fixed[i][j], Dense[i][j]) << i << "," << j;
}

// The process id and the test name in the path keep tests that run at the same time out of each
// other's files.
class PFSolverSLAUDump : public ::testing::Test {
 protected:
  std::filesystem::path FDir;
  void SetUp() override {
    FDir = std::filesystem::temp_directory_path() /
           ("pf_slau_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(FDir);
  }
  // Runs after a failed assertion too, so a failing test leaves no directory behind.
  void TearDown() override { std::filesystem::remove_all(FDir); }
};

}  // namespace

TEST(PFSolverSLAU, FixedProductsMatchDenseProducts) {
  const TMatrix3x3 a33 = counting<3, 3>(-4);
  const TMatrix3x9 a39 = counting<3, 9>(0.5);
  const TMatrix9x3 a93 = counting<9, 3>(-13);
  expectEqualsDense(TPFSolverSLAU::Multiply(a33, a39), denseProduct(a33, a39));
  expectEqualsDense(TPFSolverSLAU::Multiply(a93, a33), denseProduct(a93, a33));
  expectEqualsDense(TPFSolverSLAU::Multiply(a93, a39), denseProduct(a93, a39));

  // The rows of a33 are (-4, -3, -2), (-1, 0, 1) and (2, 3, 4), which gives (1, -0.5, -2).
  const TVector3 v3 = TPFSolverSLAU::Multiply(a33, TPFSolverSLAU::CreateVector3(1, -2, 0.5));
  EXPECT_EQ(v3, (TVector3{-4 * 1 + -3 * -2 + -2 * 0.5, -1 * 1 + 0 + 1 * 0.5, 2 * 1 + 3 * -2 + 4 * 0.5}));
  // A vector with its single 1 in the last place picks out the last column of a39: 0.5 + 8 = 8.5,
  // then 9 more for each row.
  TVector9 v9{};
  v9[8] = 1;
  EXPECT_EQ(TPFSolverSLAU::Multiply(a39, v9), (TVector3{8.5, 17.5, 26.5}));

  const TMatrix9x3 t = TPFSolverSLAU::MatrixTranspose(a39);
  for (size_t i = 0; i < 3; ++i)
    for (size_t j = 0; j < 9; ++j) EXPECT_EQ(t[j][i], a39[i][j]);
  EXPECT_EQ(TPFSolverSLAU::MatrixTranspose(t), a39);
  EXPECT_EQ(TPFSolverSLAU::MultiplyByScalar(TPFSolverSLAU::CreateMatrix3x3(1, 2, 3, 4, 5, 6, 7, 8, 9), 2),
            TPFSolverSLAU::CreateMatrix3x3(2, 4, 6, 8, 10, 12, 14, 16, 18));
  // The arguments fill the matrix row by row, so the sixth one lands in row 1, column 2.
  EXPECT_EQ(TPFSolverSLAU::CreateMatrix3x3(1, 2, 3, 4, 5, 6, 7, 8, 9)[1][2], 6);
  EXPECT_EQ(TPFSolverSLAU::CreateZeroMatrix9x9(), TMatrix9x9{});
}

TEST(PFSolverSLAU, GetElemOfMultiplyLeavesNoEntryUninitialised) {
  const TMatrix9x3 a93 = counting<9, 3>(1);
  const TMatrix3x3 a33 = counting<3, 3>(2);
  const TMatrix3x9 a39 = counting<3, 9>(3);
  const TMatrix9x9 full = TPFSolverSLAU::Multiply(a93, a39);
  const TMatrix9x3 full93 = TPFSolverSLAU::Multiply(a93, a33);
  // The result is a whole matrix with one computed entry, and the others must be zero. Entry (4,
  // 7) is 13·10 + 14·19 + 15·28 = 816.
  TMatrix9x9 expected{};
  expected[4][7] = full[4][7];
  EXPECT_EQ(TPFSolverSLAU::GetElemOfMultiply(a93, a39, 4, 7), expected);
  TMatrix9x3 expected93{};
  expected93[8][2] = full93[8][2];
  EXPECT_EQ(TPFSolverSLAU::GetElemOfMultiply(a93, a33, 8, 2), expected93);
  // Column 3 is the first one past a 9 × 3 result. Both ends are checked: the next line passes a
  // negative row.
  EXPECT_THROW(TPFSolverSLAU::GetElemOfMultiply(a93, a33, 8, 3), common::EArgumentOutOfRangeException);
  EXPECT_THROW(TPFSolverSLAU::GetElemOfMultiply(a93, a39, -1, 0), common::EArgumentOutOfRangeException);
}

TEST(PFSolverSLAU, VectorArithmetic) {
  const TVector3 a{1, 2, 3}, b{-4, 0.5, 8};
  EXPECT_EQ(TPFSolverSLAU::Add(a, b), (TVector3{-3, 2.5, 11}));
  EXPECT_EQ(TPFSolverSLAU::Subtract(a, b), (TVector3{5, 1.5, -5}));
  // The coefficient weights the first operand and its complement the second: 0.25 gives 0.25·1 +
  // 0.75·(-4) = -2.75 in the first place. At 1 and 0 the result must equal one operand exactly.
  EXPECT_EQ(TPFSolverSLAU::AddByCoef(a, b, 1), a);
  EXPECT_EQ(TPFSolverSLAU::AddByCoef(a, b, 0), b);
  EXPECT_EQ(TPFSolverSLAU::AddByCoef(a, b, 0.25), (TVector3{-2.75, 0.875, 6.75}));
  EXPECT_EQ(TPFSolverSLAU::Norm(TVector3{2, -3, 6}), 7);
  TVector9 n9{}, m9{};
  for (size_t i = 0; i < 9; ++i) n9[i] = double(i), m9[i] = 10 - double(i);
  EXPECT_EQ(TPFSolverSLAU::Add(n9, m9), (TVector9{10, 10, 10, 10, 10, 10, 10, 10, 10}));

  const TDenseVector da{1, 2}, db{3, 5};
  EXPECT_EQ(TPFSolverSLAU::Subtract(da, db), (TDenseVector{-2, -3}));
  EXPECT_EQ(TPFSolverSLAU::AddByCoef(da, db, 1), da);
  EXPECT_EQ(TPFSolverSLAU::AddByCoef(da, db, 0), db);
  EXPECT_EQ(TPFSolverSLAU::ScalarMultiply(da, -2), (TDenseVector{-2, -4}));
  EXPECT_EQ(TPFSolverSLAU::AddByCoef(TDenseMatrix{da, db}, TDenseMatrix{db, da}, 0.5),
            (TDenseMatrix{{2, 3.5}, {2, 3.5}}));
  EXPECT_EQ(TPFSolverSLAU::Multiply(TDenseMatrix{{1, 2}, {3, 4}, {0, 1}}, db), (TDenseVector{13, 29, 5}));
}

TEST(PFSolverSLAU, DenseLengthChecksRaiseTheirValueNames) {
  const TDenseVector two{1, 2}, three{1, 2, 3};
  struct Case {
    std::function<void()> Call;
    std::string Name;
  };
  // In the cases with rows of two and three values the first row fits and the second does not, so
  // checking the first row alone would not pass. The last matrix is invertible but has a zero on
  // its diagonal: elimination raises instead of exchanging rows.
  const Case cases[] = {
      {[&] { TPFSolverSLAU::Multiply(TDenseMatrix{}, two); }, "TPFSolverSLAU.Multiply: Length(A) = 0"},
      {[&] { TPFSolverSLAU::Multiply(TDenseMatrix{two, three}, two); },
       "TPFSolverSLAU.Multiply: Length(A[i]) <> Length(B)"},
      {[&] { TPFSolverSLAU::Subtract(two, three); }, "TPFSolverSLAU.Subtract: Length(A) <> Length(B)"},
      {[&] { TPFSolverSLAU::AddByCoef(two, three, 0.5); }, "TPFSolverSLAU.AddByCoef: Length(A) <> Length(B)"},
      {[&] { TPFSolverSLAU::AddByCoef(TDenseMatrix{two}, TDenseMatrix{two, two}, 0.5); },
       "TPFSolverSLAU.AddByCoef: Length(A) <> Length(B)"},
      {[&] { TPFSolverSLAU::AddByCoef(TDenseMatrix{two, two}, TDenseMatrix{two, three}, 0.5); },
       "TPFSolverSLAU.AddByCoef: Length(A) <> Length(B)"},
      {[&] { TPFSolverSLAU::Solve(TDenseMatrix{{0, 1}, {1, 0}}, two); }, "TSLAUSolver.GaussSolve: A[i][i] = 0"},
  };
  for (const Case& c : cases) EXPECT_EQ(invalidText(c.Call), invalid(c.Name)) << c.Name;
}

TEST(PFSolverSLAU, CramerExamplesAndSingularGivesNaN) {
  EXPECT_EQ(TPFSolverSLAU::Solve(TPFSolverSLAU::CreateMatrix3x3(1, 0, 0, 0, 1, 0, 0, 0, 1), TVector3{1, 2, 3}),
            (TVector3{1, 2, 3}));
  // The first matrix has determinant 0. The second is invertible on paper, but its determinant of
  // about 1e-15 is treated as singular as well. The third carries a NaN. None of them raises, so a
  // caller has to test the result for NaN.
  for (const TMatrix3x3& m : {TPFSolverSLAU::CreateMatrix3x3(1, 2, 3, 4, 5, 6, 7, 8, 9),
                              TPFSolverSLAU::CreateMatrix3x3(1e-5, 0, 0, 0, 1e-5, 0, 0, 0, 1e-5),
                              TPFSolverSLAU::CreateMatrix3x3(NAN, 0, 0, 0, 1, 0, 0, 0, 1)}) {
    const TVector3 r = TPFSolverSLAU::Solve(m, TVector3{1, 2, 3});
    EXPECT_TRUE(std::isnan(r[0]) && std::isnan(r[1]) && std::isnan(r[2]));
  }
  // One NaN on the right-hand side spoils all three unknowns, even though the identity matrix does
  // not couple them.
  const TVector3 r = TPFSolverSLAU::Solve(TPFSolverSLAU::CreateMatrix3x3(1, 0, 0, 0, 1, 0, 0, 0, 1),
                                          TVector3{1, NAN, 3});
  EXPECT_TRUE(std::isnan(r[0]) && std::isnan(r[1]) && std::isnan(r[2]));
}

// Independent check: Cramer's rule and Gauss elimination agree on random diagonally dominant 3 × 3 systems.
TEST(PFSolverSLAU, CramerAgreesWithGaussOnRandomDominantSystems) {
  // The fixed seed makes a failing trial repeatable.
  std::mt19937 gen(12345);
  std::uniform_real_distribution<double> dist(-5, 5);
  for (int trial = 0; trial < 200; ++trial) {
    TMatrix3x3 m{};
    TDenseMatrix dense(3, TDenseVector(3));
    for (size_t i = 0; i < 3; ++i) {
      double sum = 0;
      for (size_t j = 0; j < 3; ++j) sum += std::fabs(m[i][j] = dist(gen));
      // The sum includes the diagonal's own first draw, so the new diagonal exceeds the other two
      // magnitudes together by at least 0.5: a first row drawn as 1, -2, 3 becomes 6.5, -2, 3.
      // Such a matrix is never singular and meets no zero pivot in elimination, so neither solver
      // takes its failure path.
      m[i][i] = sum + 0.5;
      for (size_t j = 0; j < 3; ++j) dense[i][j] = m[i][j];
    }
    const TVector3 b{dist(gen), dist(gen), dist(gen)};
    const TVector3 cramer = PFSolverSLAU().Solve(m, b);
    const TDenseVector gauss = PFSolverSLAU().Solve(dense, TDenseVector(b.begin(), b.end()));
    // The two methods round differently, hence a tolerance instead of equality.
    for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(cramer[k], gauss[k], 1e-12) << "trial " << trial << ", x" << k;
  }
}

TEST(PFSolverSLAU, FloatToStrGeneral15Format) {
  // Up to 15 significant digits without trailing zeros. The cases sit on both sides of the switch
  // to an exponent: 1e-5 is still written out and 1.5e-6 is not, 15 whole digits are written out
  // and 1e15 is not. The exponent has no plus sign and no padding.
  const std::pair<double, const char*> cases[] = {
      {0, "0"},         {0.5, "0.5"},        {2, "2"},          {-1.25, "-1.25"}, {100, "100"},
      {0.1, "0.1"},     {1.0 / 3, "0.333333333333333"},         {2.0 / 3, "0.666666666666667"},
      {1e-5, "0.00001"}, {1.5e-6, "1.5E-6"}, {123456789012345, "123456789012345"},
      {1e15, "1E15"},   {-2.5e20, "-2.5E20"}, {NAN, "NAN"},     {INFINITY, "INF"}, {-INFINITY, "-INF"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(FloatToStrGeneral15(value), text) << value;
}

TEST_F(PFSolverSLAUDump, DumpTextsAreExact) {
  const auto vec = FDir / "v.txt";
  TPFSolverSLAU::SaveVectorToFile({0.5, 2}, vec.string());
  // The first line is the number of values, here 2, and the values follow one to a line.
  EXPECT_EQ(readFile(vec), "2\r\n0.5\r\n2\r\n");

  const auto empty = FDir / "m0.txt";
  // An empty matrix has no row to take a width from, and both sizes are written as 0.
  TPFSolverSLAU::SaveMatrixToFile({}, empty.string());
  EXPECT_EQ(readFile(empty), "0\r\n0\r\n");

  // The file already exists with a text longer than the dump, so a write that did not truncate
  // would leave a tail. The inner braces close the stream before the dump opens the same file.
  const auto mat = FDir / "m.txt";
  { std::ofstream(mat) << "an older and longer text that must disappear completely\n"; }
  TPFSolverSLAU::SaveMatrixToFile({{1, -0.25, 3}, {1e-7, 0.1, 12345.5}}, mat.string());
  // Row count, column count, then the entries row by row.
  EXPECT_EQ(readFile(mat), "2\r\n3\r\n1\r\n-0.25\r\n3\r\n1E-7\r\n0.1\r\n12345.5\r\n");
}

TEST_F(PFSolverSLAUDump, DumpToUnwritablePlaceRaises) {
  // The directory "missing" is not created by the fixture, so the file cannot be opened, and that
  // must raise rather than pass silently.
  EXPECT_THROW(TPFSolverSLAU::SaveVectorToFile({1}, (FDir / "missing" / "v.txt").string()), common::Exception);
}
