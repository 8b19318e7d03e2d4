#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Common.Math.Geometry.h"
#include "Common.Math.Integral.h"
#include "Common.Math.Triangles.h"

using namespace common;

namespace {

// A triangle given by its vertices: the signed double area and the position of area coordinates.
struct TestTriangle {
  double x1, y1, x2, y2, x3, y3;
  double GetDeterminant() const { return (x2 - x1) * (y3 - y1) - (x3 - x1) * (y2 - y1); }
  void ToOrtho(double L1, double L2, double& X, double& Y) const {
    const double L3 = 1 - L1 - L2;
    X = x1 * L1 + x2 * L2 + x3 * L3;
    Y = y1 * L1 + y2 * L2 + y3 * L3;
  }
};

const TestTriangle cReference{0, 0, 1, 0, 0, 1};
const TestTriangle cReferenceClockwise{0, 0, 0, 1, 1, 0};

double factorial(int n) { return n <= 1 ? 1.0 : n * factorial(n - 1); }

struct RuleCase {
  TTriangleIntegrateMethod Method;
  int Degree;        // every monomial up to this degree is integrated exactly
  double Tolerance;  // the seven-point rule's constants carry ten decimals only
};
const RuleCase cRules[] = {{timAverage, 1, 1e-15},
                           {timGauss3, 2, 1e-15},
                           {timGauss4, 3, 1e-15},
                           {timFromMatlab1, 2, 1e-15},
                           {timNode7, 5, 1e-9}};

}  // namespace

TEST(TriangleQuadrature, RuleTablesHoldTheirPointsAndWeightsSumToHalf) {
  const size_t counts[] = {1, 3, 4, 3, 7};
  for (const RuleCase& rule : cRules) {
    const auto& recs = TTriangleIntegrateSolver::GetRecsByMethod(rule.Method);
    EXPECT_EQ(recs.size(), counts[rule.Method]) << rule.Method;
    double sum = 0;
    for (const auto& rec : recs) {
      sum += rec.GetW();
      EXPECT_NEAR(rec.GetL1() + rec.GetL2() + rec.GetL3(), 1.0, 1e-15);
    }
    EXPECT_NEAR(sum, 0.5, rule.Tolerance) << rule.Method;
  }
  const auto& gauss4 = TTriangleIntegrateSolver::GetRecsByMethod(timGauss4);
  EXPECT_EQ(gauss4[0].GetW(), -0.28125);
  EXPECT_EQ(gauss4[3].GetL1(), 0.2);
  EXPECT_EQ(TTriangleIntegrateSolver::GetRecsByMethod(timNode7)[1].GetL2(), 0.4701420641);
}

// Independent check: the integral of x^a·y^b over the reference triangle is a!·b!/(a+b+2)!, for every
// monomial up to the rule's degree, with the vertices listed either way round.
TEST(TriangleQuadrature, EveryRuleIntegratesMonomialsUpToItsDegreeInBothOrientations) {
  for (const RuleCase& rule : cRules)
    for (const TestTriangle* tri : {&cReference, &cReferenceClockwise})
      for (int a = 0; a <= rule.Degree; ++a)
        for (int b = 0; a + b <= rule.Degree; ++b) {
          const TFuncInTriangle f = [&](void*, double L1, double L2) {
            double x, y;
            tri->ToOrtho(L1, L2, x, y);
            return std::pow(x, a) * std::pow(y, b);
          };
          const double exact = factorial(a) * factorial(b) / factorial(a + b + 2);
          EXPECT_NEAR(TTriangleIntegrateSolver::Integrate(*tri, f, nullptr, rule.Method), exact, rule.Tolerance)
              << "method " << rule.Method << ", x^" << a << " y^" << b << ", det " << tri->GetDeterminant();
        }
}

TEST(TriangleQuadrature, RulesAreNotExactBeyondTheirDegree) {
  // x^(d+1) tells each rule's degree from the next one (so a wrong table cannot pass as a better rule).
  for (const RuleCase& rule : cRules) {
    const int p = rule.Degree + 1;
    const TFuncInTriangle f = [&](void*, double L1, double L2) {
      double x, y;
      cReference.ToOrtho(L1, L2, x, y);
      return std::pow(x, p);
    };
    const double exact = factorial(p) / factorial(p + 2);
    EXPECT_GT(std::fabs(TTriangleIntegrateSolver::Integrate(cReference, f, nullptr, rule.Method) - exact), 1e-6)
        << rule.Method;
  }
}

TEST(TriangleQuadrature, IntegralOfOneIsTheAreaAndParamReachesTheIntegrand) {
  const TestTriangle big{2, 1, -3, 4, 5, -2};  // clockwise, area 3
  double constant = 2.5;
  const TFuncInTriangle f = [](void* param, double, double) { return *static_cast<double*>(param); };
  for (const RuleCase& rule : cRules)
    EXPECT_NEAR(TTriangleIntegrateSolver::Integrate(big, f, &constant, rule.Method), 7.5, 1e-8) << rule.Method;
  EXPECT_EQ(TTriangleIntegrateSolver::IntegrateByDeterminant(-2, f, &constant, timGauss3), 2.5);
}

TEST(TriangleQuadrature, ArrayValuedIntegrandIsIntegratedEntryByEntry) {
  using Pair = std::array<double, 2>;
  const TFuncInTriangleR<Pair> f = [](void*, double L1, double L2) { return Pair{1.0, L1 * L2}; };
  const Pair r = TTriangleIntegrateSolverOf<Pair>::Integrate(cReferenceClockwise, f, nullptr, timGauss3);
  EXPECT_NEAR(r[0], 0.5, 1e-15);
  EXPECT_NEAR(r[1], 1.0 / 24, 1e-15);  // the integral of x·y
}

TEST(LineQuadrature, ExamplesOfXSquaredOnZeroToTwo) {
  const TMathFunc1 sq = [](void*, double x) { return x * x; };
  struct Case {
    TLineIntegrateMethod Method;
    int32_t Count;
    double Expected;
  };
  for (const Case& c : {Case{limGauss3, 1, 8.0 / 3}, Case{limGauss2, 1, 8.0 / 3}, Case{limTrapeze, 1, 4},
                        Case{limTrapeze, 2, 3}, Case{limGauss3, 5, 8.0 / 3}}) {
    EXPECT_NEAR(TLineIntegrateSolver::Integrate(sq, nullptr, 0, 2, c.Method, c.Count), c.Expected, 1e-14)
        << c.Method << " x" << c.Count;
    EXPECT_NEAR(TLineIntegrateSolver::Integrate(sq, nullptr, 2, 0, c.Method, c.Count), -c.Expected, 1e-14)
        << "reversed " << c.Method << " x" << c.Count;
  }
}

TEST(LineQuadrature, GaussRulesAreExactToTheirDegree) {
  // Gauss with n points integrates x^p exactly up to p = 2n - 1, the trapeze rule up to p = 1; over [-1, 3]
  // the integral is (3^(p+1) - (-1)^(p+1))/(p+1).
  for (auto [method, degree] : {std::pair{limGauss2, 3}, std::pair{limGauss3, 5}, std::pair{limTrapeze, 1}})
    for (int p = 0; p <= degree; ++p) {
      const TMathFunc1 f = [p](void*, double x) { return std::pow(x, p); };
      const double exact = (std::pow(3.0, p + 1) - std::pow(-1.0, p + 1)) / (p + 1);
      EXPECT_NEAR(TLineIntegrateSolver::Integrate(f, nullptr, -1, 3, method, 1), exact, 1e-12) << method << " " << p;
    }
}

TEST(LineQuadrature, ZeroCountGivesNaNNegativeGivesZero) {
  const TMathFunc1 one = [](void*, double) { return 1.0; };
  EXPECT_TRUE(std::isnan(TLineIntegrateSolver::Integrate(one, nullptr, 0, 1, limGauss2, 0)));
  EXPECT_EQ(TLineIntegrateSolver::Integrate(one, nullptr, 0, 1, limGauss2, -3), 0.0);
  using Pair = std::array<double, 2>;
  const TMathFunc1R<Pair> pair = [](void*, double x) { return Pair{1.0, x}; };
  EXPECT_EQ(TLineIntegrateSolverOf<Pair>::Integrate(pair, nullptr, 0, 1, limGauss2, 0), (Pair{0, 0}));
  const Pair r = TLineIntegrateSolverOf<Pair>::Integrate(pair, nullptr, 0, 4, limGauss2, 2);
  EXPECT_NEAR(r[0], 4, 1e-15);
  EXPECT_NEAR(r[1], 8, 1e-14);
}

TEST(TriangleIntegrate, WorksOnTheGeometryTriangle) {
  // x over the triangle (0,0) (3,0) (0,2): area 3, centroid x = 1, so the integral is 3.
  const TTriangle tri = TTriangle::Make(TPoint2D{0, 0}, TPoint2D{3, 0}, TPoint2D{0, 2});
  const auto x = [&tri](void*, double L1, double L2) {
    double X = 0, Y = 0;
    tri.BaricentricToOrtho(L1, L2, X, Y);
    return X;
  };
  EXPECT_NEAR(TTriangleIntegrateSolver::Integrate(tri, x, nullptr, timGauss3), 3.0, 1e-12);
}

// Every table constant against its closed form: the nearest double where the rule is given by fractions
// and roots, the closed form to its tenth decimal for Radon's seven points (the table keeps ten decimals).
TEST(Quadrature, TableConstantsMatchTheirClosedForms) {
  const auto& gauss2 = TLineIntegrateSolver::GetRecsByMethod(limGauss2);
  const auto& gauss3 = TLineIntegrateSolver::GetRecsByMethod(limGauss3);
  EXPECT_EQ(gauss2[0].Ksi, -double(1 / std::sqrt(3.0L)));
  EXPECT_EQ(gauss2[1].Ksi, double(1 / std::sqrt(3.0L)));
  EXPECT_EQ(gauss3[0].Ksi, -std::sqrt(0.6));
  EXPECT_EQ(gauss3[2].Ksi, std::sqrt(0.6));
  EXPECT_EQ(gauss3[0].W, 5.0 / 9);
  EXPECT_EQ(gauss3[1].W, 8.0 / 9);

  const long double r15 = std::sqrt(15.0L);
  const long double a = (6 - r15) / 21, b = (6 + r15) / 21;  // the two orbits' small coordinates
  const long double wa = (155 - r15) / 2400, wb = (155 + r15) / 2400;
  const long double expected[7][3] = {{1.0L / 3, 1.0L / 3, 9.0L / 80}, {1 - 2 * b, b, wb}, {b, 1 - 2 * b, wb},
                                      {b, b, wb},                      {1 - 2 * a, a, wa}, {a, 1 - 2 * a, wa},
                                      {a, a, wa}};
  const auto& node7 = TTriangleIntegrateSolver::GetRecsByMethod(timNode7);
  ASSERT_EQ(node7.size(), 7u);
  for (size_t k = 0; k < 7; ++k) {
    EXPECT_NEAR(node7[k].GetL1(), double(expected[k][0]), 1e-10) << k;
    EXPECT_NEAR(node7[k].GetL2(), double(expected[k][1]), 1e-10) << k;
    EXPECT_NEAR(node7[k].GetW(), double(expected[k][2]), 1e-10) << k;
  }
}
