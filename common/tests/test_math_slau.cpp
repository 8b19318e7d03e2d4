#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "Common.Math.SLAU.h"
#include "Common.Stop.h"
#include "Unit_CommonExceptions.h"

using namespace common;

namespace {

// The text of the ECEInvalidValue raised for Name.
std::string invalid(const std::string& Name) { return ECEInvalidValue(Name).Message(); }

template <class F>
std::string messageOf(F&& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "no exception";
}

// A random strictly diagonally dominant system (fixed seed): every diagonal entry exceeds its row's sum.
TDenseMatrix dominantMatrix(size_t n, std::mt19937& gen) {
  std::uniform_real_distribution<double> dist(-1, 1);
  TDenseMatrix A(n, TDenseVector(n));
  for (size_t i = 0; i < n; ++i) {
    double sum = 0;
    for (size_t j = 0; j < n; ++j) sum += std::fabs(A[i][j] = dist(gen));
    A[i][i] = (dist(gen) < 0 ? -1 : 1) * (sum + 1);
  }
  return A;
}

}  // namespace

TEST(SLAUSolver, GaussSolveExample) {
  const TDenseVector x = SLAUSolver().GaussSolve({{2, 1}, {1, 3}}, {3, 5});
  ASSERT_EQ(x.size(), 2u);
  EXPECT_NEAR(x[0], 0.8, 1e-15);
  EXPECT_NEAR(x[1], 1.4, 1e-15);
}

TEST(SLAUSolver, GaussSolveMatchesResidualOnRandomDominantSystems) {
  std::mt19937 gen(20240611);
  std::uniform_real_distribution<double> dist(-10, 10);
  for (size_t n : {1, 2, 3, 7, 40}) {
    const TDenseMatrix A = dominantMatrix(n, gen);
    TDenseVector b(n);
    for (double& v : b) v = dist(gen);
    const TDenseMatrix copyA = A;
    const TDenseVector copyB = b;
    const TDenseVector x = TSLAUSolver::GaussSolve(A, b);
    EXPECT_EQ(A, copyA);  // inputs untouched
    EXPECT_EQ(b, copyB);
    for (size_t i = 0; i < n; ++i) {
      double r = -b[i];
      for (size_t j = 0; j < n; ++j) r += A[i][j] * x[j];
      EXPECT_NEAR(r, 0, 1e-12) << "n=" << n << " row " << i;
    }
  }
}

TEST(SLAUSolver, GaussInverseTimesMatrixIsIdentity) {
  std::mt19937 gen(7);
  for (size_t n : {1, 3, 12}) {
    const TDenseMatrix A = dominantMatrix(n, gen);
    const TDenseMatrix inv = TSLAUSolver::GaussInverse(A);
    for (const TDenseMatrix& P : {TSLAUSolver::Multiply(A, inv), TSLAUSolver::Multiply(inv, A)}) {
      ASSERT_EQ(P.size(), n);
      for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j) EXPECT_NEAR(P[i][j], i == j ? 1 : 0, 1e-13) << n << ": " << i << "," << j;
    }
  }
  const TDenseMatrix identity{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  EXPECT_EQ(TSLAUSolver::GaussInverse(identity), identity);
  EXPECT_EQ(TSLAUSolver::GaussInverse({}), TDenseMatrix{});
}

// The inverse of a large pile group took seconds without looking at the stop: it looks between rows, in the
// elimination and in the back substitution, and a stopped inverse is empty.
TEST(SLAUSolver, GaussInverseLooksAtTheStopBetweenRows) {
  struct TStopAfter : TStopQuery {
    mutable int32_t Asked = 0;
    int32_t Limit = 0;
    bool IsStopNow() const override { return ++Asked > Limit; }
  };
  std::mt19937 gen(11);
  const TDenseMatrix A = dominantMatrix(20, gen);
  for (const int32_t limit : {0, 7, 20, 33}) {
    TStopAfter stop;
    stop.Limit = limit;
    EXPECT_TRUE(TSLAUSolver::GaussInverse(A, &stop).empty()) << limit;
    EXPECT_EQ(stop.Asked, limit + 1) << "one look per row";
  }
  TStopAfter never;
  never.Limit = 1000;
  EXPECT_EQ(TSLAUSolver::GaussInverse(A, &never), TSLAUSolver::GaussInverse(A));
  EXPECT_EQ(never.Asked, 40);
}

TEST(SLAUSolver, ChecksRaiseTheirValueNamesInOrder) {
  struct Case {
    TDenseMatrix M;
    TDenseVector R;
    std::string Name;
  };
  const Case cases[] = {
      {{{0, 1}, {1, 0}}, {1, 1}, "TSLAUSolver.GaussSolve: A[i][i] = 0"},  // regular, but no pivoting
      {{{1e-13, 1}, {1, 1}}, {1, 1}, "TSLAUSolver.GaussSolve: A[i][i] = 0"},
      {{{1, 2}, {2, 4}}, {1, 1}, "TSLAUSolver.GaussSolve: A[i][i] = 0"},  // singular: the second pivot is 0
      {{{1, 2}, {3}}, {}, "TSLAUSolver.CheckMatrixAndVector: Length(RVector) = 0"},
      {{{1, 2}}, {1, 1}, "TSLAUSolver.CheckMatrixAndVector: Length(Matrix) <> Size"},
      {{{1, 2}, {3}}, {1, 1}, "TSLAUSolver.CheckMatrixAndVector: Length(Matrix[i]) <> Size"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(messageOf([&] { TSLAUSolver::GaussSolve(c.M, c.R); }), invalid(c.Name)) << c.Name;

  EXPECT_EQ(messageOf([] { TSLAUSolver::GaussInverse({{1, 2, 3}, {4, 5, 6}}); }),
            invalid("TSLAUSolver.CheckMatrix: Length(Matrix[i]) <> Size"));
  EXPECT_EQ(messageOf([] { TSLAUSolver::GaussInverse({{1, 2}, {2, 4}}); }),
            invalid("TSLAUSolver.GaussSolve: A[i][i] = 0"));
  EXPECT_THROW(TSLAUSolver::GaussSolve({{0, 1}, {1, 0}}, {1, 1}), ECEInvalidValue);
}

TEST(SLAUSolver, NaNPivotRaisesInsteadOfSpreadingNaN) {
  EXPECT_EQ(messageOf([] { TSLAUSolver::GaussSolve({{NAN, 1}, {1, 1}}, {1, 1}); }),
            invalid("TSLAUSolver.GaussSolve: A[i][i] = 0"));
  EXPECT_EQ(messageOf([] { TSLAUSolver::GaussInverse({{1, 1}, {1, NAN}}); }),
            invalid("TSLAUSolver.GaussSolve: A[i][i] = 0"));
}

// The zero-pivot test used to be absolute (|A[i][i]| <= 1e-12): a singular system of stiffness size passed
// with a solution of 1e15, and a regular one of small entries raised. It is relative to the row's scale.
TEST(SLAUSolver, AbsolutePivotTestMissesSingularStiffnessAndRejectsSmallEntries) {
  const std::string zeroPivot = invalid("TSLAUSolver.GaussSolve: A[i][i] = 0");
  // The third row is the sum of the first two.
  const TDenseMatrix singular{{2e6, 1e6, 0.3e6}, {1e6, 3e6, 1e6}, {3e6, 4e6, 1.3e6}};
  EXPECT_EQ(messageOf([&] { TSLAUSolver::GaussSolve(singular, {1e6, 1e6, 1e6}); }), zeroPivot);
  EXPECT_EQ(messageOf([&] { TSLAUSolver::GaussInverse(singular); }), zeroPivot);
  // A zero row stays singular at any scale.
  EXPECT_EQ(messageOf([] { TSLAUSolver::GaussSolve({{1e-30, 0}, {0, 0}}, {1, 1}); }), zeroPivot);

  // One regular system at very different scales: the same solution (0.8, 1.4) and the inverse
  // [[0.6, -0.2], [-0.2, 0.4]] / scale.
  for (double scale : {1e-13, 1e-20, 1.0, 1e6, 1e20}) {
    const TDenseMatrix a{{2 * scale, 1 * scale}, {1 * scale, 3 * scale}};
    const TDenseVector x = TSLAUSolver::GaussSolve(a, {3 * scale, 5 * scale});
    ASSERT_EQ(x.size(), 2u);
    EXPECT_NEAR(x[0], 0.8, 1e-14) << scale;
    EXPECT_NEAR(x[1], 1.4, 1e-14) << scale;
    const TDenseMatrix inverse = TSLAUSolver::GaussInverse(a);
    const double expected[2][2] = {{0.6, -0.2}, {-0.2, 0.4}};
    for (size_t i = 0; i < 2; ++i)
      for (size_t j = 0; j < 2; ++j) EXPECT_NEAR(inverse[i][j] * scale, expected[i][j], 1e-14) << scale;
  }
  // Rows of very different scale (equations in different units) keep their own measure.
  const TDenseVector x = TSLAUSolver::GaussSolve({{2e6, 1e6}, {1e-7, 3e-7}}, {3e6, 5e-7});
  EXPECT_NEAR(x[0], 0.8, 1e-12);
  EXPECT_NEAR(x[1], 1.4, 1e-12);
}

TEST(SLAUSolver, ConjugateGradientSolveIsNotImplementedRatherThanEmpty) {
  EXPECT_THROW(SLAUSolver().ConjugateGradientSolve({{2, 1}, {1, 3}}, {3, 5}), ENotImplemented);
}

TEST(SLAUSolver, MultiplySizesAndEmptyResults) {
  const TDenseMatrix P = TSLAUSolver::Multiply({{1, 2, 3}, {4, 5, 6}}, {{1, 0}, {0, 1}, {1, 1}});
  EXPECT_EQ(P, (TDenseMatrix{{4, 5}, {10, 11}}));
  for (const auto& [A, B] : {std::pair<TDenseMatrix, TDenseMatrix>{{}, {{1}}},
                             {{{}}, {{1}}},
                             {{{1}}, {}},
                             {{{1, 2}}, {{1}}}})
    EXPECT_TRUE(TSLAUSolver::Multiply(A, B).empty());
}

TEST(SLAUSolver, MultiplyRejectsRaggedRowsInsteadOfReadingPastThem) {
  EXPECT_EQ(messageOf([] { TSLAUSolver::Multiply({{1, 2}, {3}}, {{1}, {1}}); }),
            invalid("TSLAUSolver.Multiply: Length(A[i]) <> Length(B)"));
  EXPECT_EQ(messageOf([] { TSLAUSolver::Multiply({{1, 2}}, {{1, 2}, {1}}); }),
            invalid("TSLAUSolver.Multiply: Length(B[i]) <> Length(B[0])"));
}
