// The fast duplicate removal against its steps as written (ExtReference.h): the same surviving point objects
// in the same order, the same segments with the same indices.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "ExtReference.h"

namespace dxf {
namespace {

using testing::DeleteDuplicatesAsWritten;
using testing::MakeExtGeometry;
using testing::MakeExtPoints;
using testing::TXYZ;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

using TSegments = std::vector<std::pair<int32_t, int32_t>>;

// Segments as the conversion makes them from lines (consecutive pairs), plus random ones, repeated and
// reversed ones and a few from a point to itself.
TSegments segmentsFor(int32_t PointCount, std::mt19937_64& Random) {
  TSegments segments;
  for (int32_t i = 0; i + 1 < PointCount; i += 2) segments.push_back({i, i + 1});
  std::uniform_int_distribution<int32_t> index(0, PointCount - 1);
  for (int32_t k = 0; k < PointCount / 4; ++k) segments.push_back({index(Random), index(Random)});
  for (int32_t k = 0; k < PointCount / 8 && !segments.empty(); ++k) {
    const auto s = segments[size_t(index(Random)) % segments.size()];
    segments.push_back(k % 2 ? s : std::make_pair(s.second, s.first));
  }
  for (int32_t k = 0; k < 4 && PointCount > 0; ++k) {
    const int32_t i = index(Random);
    segments.push_back({i, i});
  }
  std::shuffle(segments.begin(), segments.end(), Random);
  return segments;
}

// Runs both removals on the same point objects and compares the outcome; returns how many points merged.
int32_t expectSameAsWritten(const std::vector<TXYZ>& Coordinates, double Distance, std::mt19937_64& Random,
                            const std::string& Case) {
  SCOPED_TRACE(Case + ", distance " + std::to_string(Distance));
  const auto points = MakeExtPoints(Coordinates);
  const TSegments segments = segmentsFor(int32_t(points.size()), Random);
  auto fast = MakeExtGeometry(points, segments);
  auto reference = MakeExtGeometry(points, segments);
  fast->DeleteDuplicates(Distance);
  DeleteDuplicatesAsWritten(*reference, Distance);

  const auto fastPoints = fast->GetPointList()->ToArray();
  const auto referencePoints = reference->GetPointList()->ToArray();
  EXPECT_EQ(fastPoints.size(), referencePoints.size());
  for (size_t i = 0; i < std::min(fastPoints.size(), referencePoints.size()); ++i)
    if (!common::SameObject(fastPoints[i], referencePoints[i])) {
      ADD_FAILURE() << "surviving point " << i << " differs";
      break;
    }
  // Segments: which of the original ones survive (named by their layer), and their indices.
  const auto fastLines = fast->GetLineList()->ToArray();
  const auto referenceLines = reference->GetLineList()->ToArray();
  EXPECT_EQ(fastLines.size(), referenceLines.size());
  for (size_t s = 0; s < std::min(fastLines.size(), referenceLines.size()); ++s)
    if (fastLines[s]->GetLayerName() != referenceLines[s]->GetLayerName() ||
        fastLines[s]->GetPoint1Index() != referenceLines[s]->GetPoint1Index() ||
        fastLines[s]->GetPoint2Index() != referenceLines[s]->GetPoint2Index()) {
      ADD_FAILURE() << "segment " << s << ": " << fastLines[s]->GetLayerName() << " (" << fastLines[s]->GetPoint1Index() << ", "
                    << fastLines[s]->GetPoint2Index() << ") against " << referenceLines[s]->GetLayerName() << " (" << referenceLines[s]->GetPoint1Index() << ", "
                    << referenceLines[s]->GetPoint2Index() << ")";
      break;
    }
  return int32_t(points.size() - fastPoints.size());
}


// A square lattice of the given step at an origin, each point moved by up to Jitter per axis, a quarter of
// them repeated exactly, some lifted in Z, in random order.
std::vector<TXYZ> jitteredLattice(double X0, double Y0, double Step, double Jitter, int32_t Side,
                                  std::mt19937_64& Random) {
  std::uniform_real_distribution<double> jitter(-Jitter, Jitter);
  std::vector<TXYZ> points;
  for (int32_t i = 0; i < Side; ++i)
    for (int32_t j = 0; j < Side; ++j) {
      const double z = (i * 7 + j) % 11 == 0 ? Step * 2 : 0;
      points.push_back({X0 + i * Step + jitter(Random), Y0 + j * Step + jitter(Random), z});
      if ((i + j) % 4 == 0) points.push_back(points.back());
    }
  std::shuffle(points.begin(), points.end(), Random);
  return points;
}

// Points a few default tolerances apart around bases near 0, near 1e6, at site coordinates and at powers of
// two (where the tolerance and the magnitude class step), so that some agree with the default tolerance and
// some miss it by a tolerance or less.
std::vector<TXYZ> toleranceCloud(std::mt19937_64& Random) {
  std::vector<double> bases = {0.0, 1e-13, -0.7, 1.0, 2.0, -2.0, 0x1p20, 1e6, 1e6 + 3.5, 5e5, 6e6, 0x1p40, -0x1p30};
  std::uniform_real_distribution<double> unit(-1, 1);
  for (int32_t k = 0; k < 20; ++k) bases.push_back(unit(Random));
  for (int32_t k = 0; k < 20; ++k) bases.push_back(1e6 + 10 * unit(Random));
  std::uniform_int_distribution<int32_t> steps(-3, 3), pick(0, int32_t(bases.size()) - 1);
  const auto near = [&](double base) {
    const double tolerance = std::fmax(std::fabs(base) * 1e-12, 1e-12);
    return base + steps(Random) * tolerance * 0.5;
  };
  std::vector<TXYZ> points;
  for (int32_t k = 0; k < 2400; ++k) {
    const double x = bases[size_t(pick(Random))], y = bases[size_t(pick(Random) % 6)];
    points.push_back({near(x), near(y), k % 5 == 0 ? near(1.0) : 0.0});
  }
  return points;
}

// Runs of points Spacing apart along X: with a distance above the spacing each point is near its neighbours
// but not the one after, so merging must not follow merged points.
std::vector<TXYZ> chains(double Spacing, std::mt19937_64& Random) {
  std::vector<TXYZ> points;
  for (int32_t run = 0; run < 40; ++run)
    for (int32_t k = 0; k < 50; ++k) points.push_back({k * Spacing, run * 10.0, 0});
  std::shuffle(points.begin(), points.end(), Random);
  return points;
}

TEST(DeleteDuplicatesFast, JitteredLatticeAtOriginAndSiteCoordinatesAsWritten) {
  std::mt19937_64 random(11);
  for (const auto& [x0, y0] : {std::pair{0.0, 0.0}, std::pair{5e5, 6e6}}) {
    const auto points = jitteredLattice(x0, y0, 0.5, 0.03, 40, random);
    for (const double distance : {0.5, 0.3, 1.0, 0.0})
      expectSameAsWritten(points, distance, random, "lattice at " + std::to_string(x0));
  }
  // Points exactly the distance apart are near (non-strict).
  EXPECT_GT(expectSameAsWritten(jitteredLattice(0, 0, 0.5, 0, 30, random), 0.5, random, "exact lattice"), 450);
}

TEST(DeleteDuplicatesFast, ToleranceEqualPointsWithDefaultToleranceAsWritten) {
  std::mt19937_64 random(12);
  const auto points = toleranceCloud(random);
  const int32_t merged = expectSameAsWritten(points, 0, random, "tolerance cloud");
  EXPECT_GT(merged, 1000);  // the case must merge much and keep much
  EXPECT_LT(merged, 2300);
  expectSameAsWritten(points, 1e-12, random, "tolerance cloud");
  expectSameAsWritten(points, 1e-300, random, "tolerance cloud");
}

TEST(DeleteDuplicatesFast, ChainsDoNotFollowMergedPointsAsWritten) {
  std::mt19937_64 random(13);
  for (const double spacing : {0.4, 0.25, 0.5})
    expectSameAsWritten(chains(spacing, random), 0.5, random, "chain " + std::to_string(spacing));
}

TEST(DeleteDuplicatesFast, FarPointNonFiniteCoordinatesAndOddDistancesAsWritten) {
  std::mt19937_64 random(14);
  auto points = jitteredLattice(0, 0, 0.5, 0.03, 30, random);
  points.push_back({1e15, 1e15, 0});
  points.push_back({1e15 + 0.125, 1e15, 0});
  points.push_back({-1e15, 3, 0});
  points.push_back({kNaN, 0, 0});
  points.push_back({kNaN, kNaN, kNaN});
  points.push_back({0, kInf, 0});
  points.push_back({0, kInf, 0});
  points.push_back({-kInf, kInf, 0});
  points.push_back({kInf, 0, 0});
  points.push_back({kInf, 5, kInf});
  points.push_back({-kInf, -kInf, -kInf});
  points.push_back({2, -kInf, 0});
  points.push_back({0, 0, kNaN});
  points.push_back({1.7e308, -1.7e308, 0});
  points.push_back({1.7e308, -1.7e308, 0});
  std::shuffle(points.begin(), points.end(), random);
  for (const double distance : {0.0, 0.5, -1.0, -0.0, kNaN, kInf, 1e300, 1e-300, 5e307})
    expectSameAsWritten(points, distance, random, "far, non-finite");
}

TEST(DeleteDuplicatesFast, SmallSetsAndInfiniteCoordinatesFirstAsWritten) {
  std::mt19937_64 random(15);
  expectSameAsWritten({}, 0, random, "empty");
  expectSameAsWritten({{1, 2, 3}}, 0, random, "one point");
  // With an infinite distance only equal infinities (and NaN) keep points apart.
  const std::vector<TXYZ> infinite = {{0, kInf, 0},   {1, kInf, 0},  {kInf, 0, 0},     {kInf, 1, 0},
                                      {-kInf, kInf, 0}, {5, 5, 5},   {kInf, kInf, kInf}, {kNaN, 0, 0},
                                      {-kInf, 0, 0},  {0, -kInf, 2}, {3, 3, 3},          {kInf, -kInf, 0}};
  for (const double distance : {kInf, 0.0, 1e308})
    EXPECT_GT(expectSameAsWritten(infinite, distance, random, "infinite coordinates first"), distance == kInf ? 3 : -1);
}

}  // namespace
}  // namespace dxf
