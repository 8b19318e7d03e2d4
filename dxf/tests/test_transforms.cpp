// Block transformations: one link, chains, missing values, and random chains against 4x4 matrices.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>

#include "Core.Geometry.Classes.h"

namespace dxf {
namespace {

using common::Make;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Angle is in degrees, and Next is the enclosing link, applied after this one. A null Next ends
// the chain.
IPtr<IDXFBlockTransformation> link(std::array<double, 3> Insert, std::array<double, 3> Base,
                                   std::array<double, 3> Scale, double Angle,
                                   const IPtr<IDXFBlockTransformation>& Next = nullptr) {
  return Make<TDXFBlockTransformation>(Make<TDXFVector>(Insert[0], Insert[1], Insert[2]),
                                       Make<TDXFVector>(Base[0], Base[1], Base[2]),
                                       Make<TDXFVector>(Scale[0], Scale[1], Scale[2]), Angle, Next);
}

void expectMaps(const IPtr<IDXFBlockTransformation>& Chain, std::array<double, 3> From, std::array<double, 3> To) {
  double x = 0, y = 0, z = 0;
  EXPECT_TRUE(TransformByChain(Chain, From[0], From[1], From[2], x, y, z));
  // The results are compared with a margin because the cosine of 90 degrees comes out as a tiny
  // number rather than zero.
  EXPECT_NEAR(x, To[0], 1e-12);
  EXPECT_NEAR(y, To[1], 1e-12);
  EXPECT_NEAR(z, To[2], 1e-12);
}

TEST(DXFTransforms, OneAndTwoLinkExamples) {
  const auto one = link({10, 0, 0}, {1, 1, 0}, {2, 2, 1}, 90);
  // The base point always lands on the insert point: subtracting the base gives zero, which
  // rotation and scale leave as it is.
  expectMaps(one, {1, 1, 0}, {10, 0, 0});
  // (2, 1, 0) minus the base is (1, 0, 0); turned by 90 degrees it is (0, 1, 0), scaled (0, 2, 0),
  // and with the insert point added (10, 2, 0).
  expectMaps(one, {2, 1, 0}, {10, 2, 0});
  const auto outer = link({0, 5, 0}, {0, 0, 0}, {1, 1, 1}, 90);
  const auto inner = link({1, 0, 0}, {0, 0, 0}, {1, 1, 1}, 0, outer);
  // The inner link moves (1, 0, 0) to (2, 0, 0); the outer one turns that to (0, 2, 0) and adds 5
  // to Y, giving (0, 7, 0). Applied the other way round, the result would be (1, 6, 0).
  expectMaps(inner, {1, 0, 0}, {0, 7, 0});
  // No chain leaves the point as it is.
  expectMaps(nullptr, {3, -4, 5}, {3, -4, 5});
}

TEST(DXFTransforms, NaNCoordinateAndLinkWithoutVectorsAnswerFalse) {
  // The outputs start with known values, so that outputs set to NaN can be told from outputs left
  // alone.
  double x = 1, y = 2, z = 3;
  EXPECT_FALSE(TransformByChain(link({0, 0, 0}, {0, 0, 0}, {1, 1, 1}, 0), 1, kNaN, 0, x, y, z));
  EXPECT_TRUE(std::isnan(x) && std::isnan(y) && std::isnan(z));
  // One link with a NaN coordinate leaves its outputs alone.
  x = 1, y = 2, z = 3;
  // The two functions differ here: for a NaN coordinate TransformPoint leaves its outputs as they
  // were, while TransformByChain sets them to NaN.
  EXPECT_FALSE(TransformPoint(link({0, 0, 0}, {0, 0, 0}, {1, 1, 1}, 0), 0, 0, kNaN, x, y, z));
  EXPECT_EQ(x, 1);
  EXPECT_EQ(z, 3);
  // A link without insert point, base point or scale factor answers False with NaN outputs, in a chain too.
  for (int32_t missing = 0; missing < 3; ++missing) {
    auto broken = link({0, 0, 0}, {0, 0, 0}, {1, 1, 1}, 0);
    if (missing == 0) broken->SetInsertPoint(nullptr);
    if (missing == 1) broken->SetBasePoint(nullptr);
    if (missing == 2) broken->SetScaleFactor(nullptr);
    x = 1, y = 2, z = 3;
    EXPECT_FALSE(TransformPoint(broken, 1, 1, 1, x, y, z)) << missing;
    EXPECT_TRUE(std::isnan(x) && std::isnan(y) && std::isnan(z)) << missing;
    // The sound link comes first and would give (6, 6, 6). The broken one after it must turn the
    // outputs into NaN, so that no half-transformed point is left in them.
    EXPECT_FALSE(TransformByChain(link({5, 5, 5}, {0, 0, 0}, {1, 1, 1}, 0, broken), 1, 1, 1, x, y, z)) << missing;
    EXPECT_TRUE(std::isnan(x) && std::isnan(y) && std::isnan(z)) << missing;
  }
  // A missing single link is a failure, whereas a missing chain counts as no change and answers
  // True.
  EXPECT_FALSE(TransformPoint(nullptr, 1, 1, 1, x, y, z));
}

using TMatrix = std::array<std::array<long double, 4>, 4>;

TMatrix product(const TMatrix& A, const TMatrix& B) {
  // The braces set all elements to zero, which the summing below needs.
  TMatrix c{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 4; ++k) c[i][j] += A[i][k] * B[k][j];
  return c;
}

TMatrix identity() {
  TMatrix m{};
  for (int i = 0; i < 4; ++i) m[i][i] = 1;
  return m;
}

// minus base, rotate about Z, scale, plus insert
TMatrix matrixOf(std::array<double, 3> Insert, std::array<double, 3> Base, std::array<double, 3> Scale,
                 double Angle) {
  TMatrix minusBase = identity(), rotate = identity(), scale = identity(), plusInsert = identity();
  const long double a = (long double)Angle * std::numbers::pi_v<long double> / 180;
  // Points are column vectors, so the rotation fills the upper left corner and the shifts below go
  // into the last column.
  rotate[0][0] = std::cos(a), rotate[0][1] = -std::sin(a), rotate[1][0] = std::sin(a), rotate[1][1] = std::cos(a);
  for (int i = 0; i < 3; ++i) {
    minusBase[i][3] = -Base[size_t(i)];
    scale[i][i] = Scale[size_t(i)];
    plusInsert[i][3] = Insert[size_t(i)];
  }
  // The rightmost matrix acts first. Rotation comes before scale, and with unequal factors that
  // matters: (1, 0) turned by 90 degrees and scaled by (2, 3) gives (0, 3), in the other order (0,
  // 2).
  return product(plusInsert, product(scale, product(rotate, minusBase)));
}

TEST(DXFTransforms, RandomChainsEqualTheProductOfMatrices) {
  // The seed is fixed so that a failing round can be repeated.
  std::mt19937_64 random(21);
  std::uniform_real_distribution<double> place(-1000, 1000), factor(0.1, 10), angle(-720, 720);
  std::uniform_int_distribution<int32_t> links(1, 4);
  for (int32_t round = 0; round < 500; ++round) {
    const int32_t count = links(random);
    IPtr<IDXFBlockTransformation> chain;
    TMatrix total = identity();  // the outermost link is the last to apply, so it multiplies from the left
    long double magnitude = 1;
    for (int32_t k = 0; k < count; ++k) {
      const std::array<double, 3> insert{place(random), place(random), place(random)};
      const std::array<double, 3> base{place(random), place(random), place(random)};
      // The Y factor is negative, so each link also mirrors.
      const std::array<double, 3> scale{factor(random), -factor(random), factor(random)};
      // Every tenth round uses the right angles 0, 90, 180 and 270, where sine and cosine should
      // be 0 or 1 in size.
      const double a = round % 10 == 0 ? 90.0 * k : angle(random);
      // Built from the outermost link inwards: each new link is applied first.
      chain = link(insert, base, scale, a, chain);
      // The new link is applied before those already in the chain, so its matrix goes on the
      // right.
      total = product(total, matrixOf(insert, base, scale, a));
      // This follows how large coordinates can grow, since each link scales by up to 10 and adds
      // shifts: 3010 after one link, 33100 after two.
      magnitude = magnitude * 10 + 3000;
    }
    const double px = place(random), py = place(random), pz = place(random);
    double x = 0, y = 0, z = 0;
    ASSERT_TRUE(TransformByChain(chain, px, py, pz, x, y, z));
    const long double got[3] = {x, y, z};
    for (int i = 0; i < 3; ++i) {
      const long double expected = total[i][0] * px + total[i][1] * py + total[i][2] * pz + total[i][3];
      // The margin is relative to the larger of the result and that magnitude. Large intermediate
      // values can cancel to a result near zero, where a margin taken from the result alone would
      // be too strict.
      EXPECT_LE(std::fabs(got[i] - expected), 1e-9L * std::fmax(std::fabs(expected), magnitude))
          << "round " << round << ", links " << count << ", axis " << i;
    }
  }
}

}  // namespace
}  // namespace dxf
