// Value rounding of plates and loads before a calculation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "Common.Geometry.Classes.Polygon.h"
#include "RuvoltCore.Settings.h"
#include "RuvoltCore.Solver.Rounder.h"
#include "RuvoltCore.SourceData.Model.h"
#include "TestRecorder.h"
#include "Unit_CommonExceptions.h"

using namespace common;
using namespace core;

namespace {

// A vertex compared exactly.
struct XY {
  double X, Y;
  bool operator==(const XY&) const = default;
};
// gtest prints a vertex through this operator; 17 significant digits tell apart two different
// doubles, so a mismatch in the last bit shows in the message.
std::ostream& operator<<(std::ostream& out, const XY& p) {
  return out << std::setprecision(17) << "(" << p.X << ", " << p.Y << ")";
}

// The members are built in the order of their declaration and the later initialisers use the
// earlier ones, so the notifier must stay first and the settings must stay above the model and the
// rounder.
struct RounderTest : ::testing::Test {
  IPtr<INotifier> Notifier = Make<TNotifier>();
  IPtr<ISettings> Settings = Make<TSettings>(Notifier);
  IPtr<IModel> Model = Make<TModel>(Notifier, Settings);
  IPtr<ISolverRounder> Rounder = Make<TSolverRounder>(Settings);
  IPtr<ILoadCollection> Loads = Model->GetLoads();

  RounderTest() {
    // Tests change these settings after the rounder has been made, and RoundModel goes by the
    // values it finds at the call.
    Settings->GetCalc()->SetIsRoundValues(true);
    Settings->GetCalc()->SetRoundValuesDigits(2);
  }

  // A plate with one polygon through the given corners.
  IPtr<IKVPolygon> AddPlate(const std::vector<XY>& Corners) {
    IPtr<IPlate> plate = Model->GetPlates()->AddNew();
    IPtr<IKVPolygon> polygon = plate->GetPolygons()->AddNew();
    for (const XY& p : Corners) polygon->GetPoints()->AddNew(p.X, p.Y);
    // The polygon returned is the one inside the model, so a test reads the rounded corners
    // through it after RoundModel.
    return polygon;
  }
  IPtr<IKVPolygon> Outline(const std::vector<XY>& Corners) {
    IPtr<IKVPolygon> polygon = Make<TKVPolygon>(Notifier);
    for (const XY& p : Corners) polygon->GetPoints()->AddNew(p.X, p.Y);
    return polygon;
  }
};

// Keeps the order of the vertices, so comparing two results also checks their number and sequence.
std::vector<XY> coordinates(const IPtr<IKVPolygon>& Polygon) {
  std::vector<XY> r;
  for (const IPtr<IKVPoint>& p : Polygon->GetPoints()->ToArray()) r.push_back({p->GetX(), p->GetY()});
  return r;
}

// The double nearest to the decimal Integer · 10^-Digits, read from its text.
double decimal(long long Integer, int Digits) {
  char text[64];
  // decimal(314, 2) prints "314e-2", which strtod reads as the same double as the literal 3.14.
  // Digits must not be negative: -1 would print "e--1", and strtod would stop before the exponent.
  std::snprintf(text, sizeof text, "%llde-%d", Integer, Digits);
  return std::strtod(text, nullptr);
}

}  // namespace

TEST_F(RounderTest, RoundsEveryKindOfPlanCoordinate) {
  // 0.125 is exact in binary and so a true tie at two digits. The last two corners round to 5.55
  // and 5.56 at the same X, so they stay two vertices.
  IPtr<IKVPolygon> plate = AddPlate({{3.14159, 0.125}, {10.004, 0.125}, {10.004, 5.555}, {10, 5.5551}});
  // The force and the moments have more than two decimals, so rounding them by mistake would
  // change them and fail the checks below.
  IPtr<IPointLoad> point = Loads->GetPointLoads()->AddNew(3.14159, 0.125, 1234.5678, 1.005, 2.005);
  IPtr<ILinearLoad> linear = Loads->GetLinearLoads()->AddNew(3.14159, 0.125, 1.005, 0, 0, 0.375, -0.625, 2, 0, 0);
  IPtr<IAreaLoad> area = Loads->GetAreaLoads()->AddNew(Outline({{3.14159, 0.125}, {1, 0}, {1, 1}}), 1.005, 1.005);

  EXPECT_TRUE(Rounder->RoundModel(Model));

  // 5.555 is stored just below the tie; 5.5551 lies above it.
  const std::vector<XY> plateExpected = {{3.14, 0.12}, {10.0, 0.12}, {10.0, 5.55}, {10.0, 5.56}};
  EXPECT_EQ(coordinates(plate), plateExpected);
  EXPECT_EQ(point->GetPoint()->GetX(), 3.14);
  EXPECT_EQ(point->GetPoint()->GetY(), 0.12);  // 12.5 is a tie and goes to the even 12
  EXPECT_EQ(linear->GetLoadNode1()->GetPoint()->GetX(), 3.14);
  // 37.5 goes to the even 38, as it would if ties went away from zero; the next check separates
  // the two rules, since -62.5 gives -62 here and would give -63 there.
  EXPECT_EQ(linear->GetLoadNode2()->GetPoint()->GetX(), 0.38);
  EXPECT_EQ(linear->GetLoadNode2()->GetPoint()->GetY(), -0.62);
  EXPECT_EQ(coordinates(area->GetPolygon()).front().Y, 0.12);
  // Forces, moments, levels and pressures stay.
  EXPECT_EQ(point->GetForceZ(), 1234.5678);
  EXPECT_EQ(point->GetMomentX(), 1.005);
  EXPECT_EQ(linear->GetLoadNode1()->GetForceZ(), 1.005);
  EXPECT_EQ(area->GetZ(), 1.005);
  EXPECT_EQ(area->GetValue(), 1.005);
}

TEST_F(RounderTest, VerticesRoundingOntoOnePlaceLeaveOne) {
  // At one digit (4.001, 0) and (3.998, 0.002) both become (4, 0), so five corners leave four.
  IPtr<IKVPolygon> plate = AddPlate({{0, 0}, {4.001, 0}, {3.998, 0.002}, {4, 3}, {0, 3}});
  // Here (0.001, 1.002) moves onto the last corner (0, 1), which was on the grid already.
  IPtr<IAreaLoad> area = Loads->GetAreaLoads()->AddNew(Outline({{0, 0}, {1, 0}, {1, 1}, {0.001, 1.002}, {0, 1}}), 0, 1);
  Settings->GetCalc()->SetRoundValuesDigits(1);
  EXPECT_TRUE(Rounder->RoundModel(Model));
  const std::vector<XY> plateExpected = {{0, 0}, {4, 0}, {4, 3}, {0, 3}};
  EXPECT_EQ(coordinates(plate), plateExpected);
  const std::vector<XY> areaExpected = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  EXPECT_EQ(coordinates(area->GetPolygon()), areaExpected);
}

TEST_F(RounderTest, NegativeDigitsRoundToWholeMetres) {
  IPtr<IPointLoad> a = Loads->GetPointLoads()->AddNew(2.5, 3.5, 0, 0, 0);
  IPtr<IPointLoad> b = Loads->GetPointLoads()->AddNew(-0.5, 517432.49, 0, 0, 0);
  // Digits below zero count as zero: -3 does not round to thousands, which would turn 517432.49
  // into 517000.
  Settings->GetCalc()->SetRoundValuesDigits(-3);
  EXPECT_TRUE(Rounder->RoundModel(Model));
  EXPECT_EQ(a->GetPoint()->GetX(), 2);
  EXPECT_EQ(a->GetPoint()->GetY(), 4);
  // -0.5 is a tie and goes to the even zero; the comparison accepts a negative zero too.
  EXPECT_EQ(b->GetPoint()->GetX(), 0);
  EXPECT_EQ(b->GetPoint()->GetY(), 517432);
}

TEST_F(RounderTest, SwitchedOffChangesNothing) {
  IPtr<IKVPolygon> plate = AddPlate({{0.123456, 0}, {1, 0}, {1, 1}});
  IPtr<IPointLoad> point = Loads->GetPointLoads()->AddNew(0.123456, 0, 0, 0, 0);
  Settings->GetCalc()->SetIsRoundValues(false);
  // The recorder subscribes after the model and the settings are prepared, so an event in it could
  // come only from RoundModel.
  IPtr<common::test::TRecorder> recorder = Make<common::test::TRecorder>();
  Notifier->GetSubscribers()->Add(recorder);
  EXPECT_FALSE(Rounder->RoundModel(Model));
  EXPECT_EQ(plate->GetPoints()->GetItem(0)->GetX(), 0.123456);
  EXPECT_EQ(point->GetPoint()->GetX(), 0.123456);
  EXPECT_TRUE(recorder->Events.empty());
}

// Digits above 20 fail before anything is rounded, so the model is never left half rounded.
TEST_F(RounderTest, TooManyDigitsFailBeforeRoundingAnything) {
  IPtr<IKVPolygon> plate = AddPlate({{0.123456, 0}, {1, 0}, {1, 1}});
  IPtr<IPointLoad> point = Loads->GetPointLoads()->AddNew(0.123456, 0, 0, 0, 0);
  // 20 is the largest number of digits accepted. The call returns true though the coordinate keeps
  // its value, so the result does not mean that something changed.
  Settings->GetCalc()->SetRoundValuesDigits(20);
  EXPECT_TRUE(Rounder->RoundModel(Model));
  EXPECT_EQ(point->GetPoint()->GetX(), 0.123456);
  Settings->GetCalc()->SetRoundValuesDigits(21);
  point->GetPoint()->SetX(0.987654321);
  // Caught by hand because the message is compared as well as the type; FAIL keeps a call that
  // throws nothing from passing.
  try {
    Rounder->RoundModel(Model);
    FAIL() << "no exception";
  } catch (const ECEInvalidValue& e) {
    EXPECT_EQ(e.Message(), "Величина TSolverRounder.RoundModel: Digits <= 20 задана некорректно");
  }
  EXPECT_EQ(plate->GetPoints()->GetItem(0)->GetX(), 0.123456);
  EXPECT_EQ(point->GetPoint()->GetX(), 0.987654321);
}

// Random coordinates land on the nearest decimal of the last place (within half a unit of it), and exact
// ties go to the even digit; expected values are read from their decimal texts.
TEST_F(RounderTest, RandomValuesLandOnTheNearestDecimalWithTiesToEven) {
  // The fixed seed repeats the engine's sequence on each run, so a failing case number can be
  // reproduced with the same standard library.
  std::mt19937_64 rng(5102);
  std::uniform_real_distribution<double> u(-1000, 1000);
  std::uniform_int_distribution<int> digitsOf(0, 6);
  for (int k = 0; k < 300; ++k) {
    const int digits = digitsOf(rng);
    const double x = u(rng);
    IPtr<IPointLoad> load = Loads->GetPointLoads()->AddNew(x, 0, 0, 0, 0);
    Settings->GetCalc()->SetRoundValuesDigits(digits);
    Rounder->RoundModel(Model);
    const double r = load->GetPoint()->GetX();
    const long double scaled = (long double)x * std::pow(10.0L, digits);
    // floor goes down for negative values too, so the two neighbours enclose x: -3.7 at no digits
    // lies between -4 and -3.
    const long long below = (long long)std::floor(scaled);
    const double low = decimal(below, digits), high = decimal(below + 1, digits);
    EXPECT_TRUE(r == low || r == high) << "case " << k << ": " << x << " at " << digits << " gave " << r;
    // The check above accepts either neighbour, this one only the nearer: 2.3457 at two digits may
    // give 2.35, 0.0043 away, but not 2.34, 0.0057 away.
    EXPECT_LE(std::fabs((long double)r - x), 0.5L * std::pow(10.0L, -digits) * (1 + 1e-12)) << "case " << k;
    Loads->GetPointLoads()->Clear();
  }
  // Ties: n + j/8 at two digits is a tie of hundredths (12.5, 37.5, 62.5, 87.5) and goes to the even one.
  for (int k = 0; k < 100; ++k) {
    const long long n = std::uniform_int_distribution<long long>(-100000, 100000)(rng);
    // j is 1, 3, 5 or 7; an even j would give whole hundredths, such as 2/8 = 0.25, and no tie.
    const int j = 1 + 2 * std::uniform_int_distribution<int>(0, 3)(rng);
    const double x = double(n) + j / 8.0;
    IPtr<IPointLoad> load = Loads->GetPointLoads()->AddNew(x, 0, 0, 0, 0);
    Settings->GetCalc()->SetRoundValuesDigits(2);
    Rounder->RoundModel(Model);
    // Only the positive part j * 100 / 8 is truncated, so this is the lower neighbour for negative
    // n too: n = -3, j = 1 is -2.875, between -288 and -287, and gives -288.
    const long long hundredths = n * 100 + (j * 100) / 8;  // the lower neighbour, 12.5 -> 12
    const long long even = hundredths % 2 == 0 ? hundredths : hundredths + 1;
    EXPECT_EQ(load->GetPoint()->GetX(), decimal(even, 2)) << "case " << k << ": " << x;
    Loads->GetPointLoads()->Clear();
  }
}

// Plates at site coordinates on a 0.1 m grid, entered a little off the grid, come back on it.
TEST_F(RounderTest, SiteCoordinatesComeBackOnTheGrid) {
  // The offsets below are at most 2 mm, far under the half step of 0.05 m, so each coordinate has
  // one grid value to return to.
  const double x0 = 517432.1, y0 = 6043210.7;
  IPtr<IKVPolygon> plate =
      AddPlate({{x0 + 3e-4, y0 - 2e-3}, {x0 + 12.3 - 3e-4, y0}, {x0 + 12.3 + 2e-3, y0 + 4.5 + 1e-3}});
  Settings->GetCalc()->SetRoundValuesDigits(1);
  Rounder->RoundModel(Model);
  // Read from decimal text, since a sum such as x0 + 12.3 carries its own rounding error and need
  // not equal the double nearest to 517444.4.
  const std::vector<XY> expected = {{decimal(5174321, 1), decimal(60432107, 1)},
                                    {decimal(5174444, 1), decimal(60432107, 1)},
                                    {decimal(5174444, 1), decimal(60432152, 1)}};
  EXPECT_EQ(coordinates(plate), expected);
}
