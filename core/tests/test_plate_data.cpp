// Plate data: the plate type in force, and plate pieces on section lines (inside, entering and leaving,
// notched plates, zero-length lines, touching lines) with a check against dense sampling on random plates.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <tuple>
#include <vector>

#include "Common.Geometry.Classes.Polygon.h"
#include "RuvoltCore.CalculatedData.PlateData.h"
#include "RuvoltCore.Settings.h"
#include "RuvoltCore.Settings.Plate.h"
#include "RuvoltCore.SourceData.Plate.h"

using namespace common;
using namespace core;

namespace {

using TXY = std::pair<double, double>;

struct PlateDataTest : ::testing::Test {
  IPtr<IPlateList> Plates = Make<TPlateList>(Make<TSettings>(nullptr));
  IPtr<ISettingsPlate> Settings = Make<TSettingsPlate>(nullptr);
  IPtr<IPlateData> Data = Make<TPlateData>(Plates, Settings);

  IPtr<IPlate> addPlate(const std::vector<std::vector<TXY>>& Polygons, double Z = 0, double T = 1,
                        TPlateType Type = ptRigid) {
    IPtr<IPlate> plate = Make<TPlate>(nullptr);
    plate->SetZ(Z);
    plate->SetThickness(T);
    plate->SetPlateType(Type);
    for (const auto& outline : Polygons) {
      IPtr<IKVPolygon> polygon = plate->GetPolygons()->AddNew();
      for (auto [x, y] : outline) polygon->GetPoints()->AddNew(x, y);
    }
    Plates->Add(plate);
    return plate;
  }
  // (T1, T2, Z, T) of every piece.
  std::vector<std::tuple<double, double, double, double>> section(double X1, double Y1, double X2, double Y2) {
    std::vector<std::tuple<double, double, double, double>> r;
    for (const auto& p : Data->CreateSection(X1, Y1, X2, Y2)->ToArray())
      r.emplace_back(p->GetT1(), p->GetT2(), p->GetZ(), p->GetT());
    return r;
  }
};

using TPieces = std::vector<std::tuple<double, double, double, double>>;
const std::vector<TXY> Square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

TEST_F(PlateDataTest, LineInsideEnteringAndLeaving) {
  addPlate({Square}, -2, 0.5);
  EXPECT_EQ(section(2, 2, 8, 3), (TPieces{{0, 1, -2, 0.5}}));
  EXPECT_EQ(section(-5, 5, 15, 5), (TPieces{{0.25, 0.75, -2, 0.5}}));
  EXPECT_EQ(section(15, 5, 5, 5), (TPieces{{0.5, 1, -2, 0.5}}));
  EXPECT_TRUE(section(11, 0, 11, 10).empty());
  // The point overload reads the two points' coordinates.
  IPtr<IKVPoint> a = Make<TKVPoint>(-5, 5), b = Make<TKVPoint>(15, 5);
  ASSERT_EQ(Data->CreateSection(a, b)->GetCount(), 1);
  EXPECT_EQ(Data->CreateSection(a, b)->GetItem(0)->GetT1(), 0.25);
}

TEST_F(PlateDataTest, NotchedPlateGivesOnePiecePerInsideStretch) {
  addPlate({{{0, 0}, {10, 0}, {10, 10}, {7, 10}, {7, 3}, {3, 3}, {3, 10}, {0, 10}}}, 1, 2);
  const TPieces pieces = section(-5, 5, 15, 5);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_NEAR(std::get<0>(pieces[0]), 0.25, 1e-15);
  EXPECT_NEAR(std::get<1>(pieces[0]), 0.4, 1e-15);
  EXPECT_NEAR(std::get<0>(pieces[1]), 0.6, 1e-15);
  EXPECT_NEAR(std::get<1>(pieces[1]), 0.75, 1e-15);
}

TEST_F(PlateDataTest, ZeroLengthLineGivesWholePiecesForEveryPlateHoldingItsPoint) {
  addPlate({Square}, 1, 0.1);
  addPlate({{{20, 20}, {30, 20}, {30, 30}}}, 2, 0.2);
  addPlate({{{5, 5}, {6, 5}, {6, 6}, {5, 6}}}, 3, 0.3);
  EXPECT_EQ(section(5.5, 5.5, 5.5, 5.5), (TPieces{{0, 1, 1, 0.1}, {0, 1, 3, 0.3}}));
  EXPECT_TRUE(section(15, 15, 15, 15).empty());
}

TEST_F(PlateDataTest, TouchingLinesGiveNothing) {
  addPlate({Square});
  EXPECT_TRUE(section(5, 15, 15, 5).empty());   // through one corner from outside
  EXPECT_TRUE(section(-5, 5, 0, 5).empty());    // ending on a side
  EXPECT_TRUE(section(10, 5, 20, 5).empty());   // starting on a side, going out
  EXPECT_TRUE(section(10, -5, 10, -1).empty());
  // Entering through a corner still gives the stretch inside.
  EXPECT_EQ(section(-5, -5, 5, 5), (TPieces{{0.5, 1, 0, 1}}));
}

TEST_F(PlateDataTest, PlateTypeInForce) {
  addPlate({Square}, 0, 1, ptRigid);
  addPlate({Square}, 0, 1, ptFiniteElement);
  Settings->SetIsOneTypeForAll(true);
  Settings->SetPlateType(ptFiniteElement);
  EXPECT_EQ(Data->GetPlateType(-1), ptFlexible);
  EXPECT_EQ(Data->GetPlateType(0), ptFiniteElement);
  Settings->SetIsOneTypeForAll(false);
  EXPECT_EQ(Data->GetPlateType(-1), ptFlexible);
  EXPECT_EQ(Data->GetPlateType(0), ptRigid);
  EXPECT_EQ(Data->GetPlateType(1), ptFiniteElement);
  EXPECT_THROW(Data->GetPlateType(2), EArgumentOutOfRangeException);
}

TEST_F(PlateDataTest, SectionPlateListMakesAndClonesPieces) {
  IPtr<ISectionPlateList> list = Make<TSectionPlateList>();
  IPtr<ISectionPlate> empty = list->CreateNewEmpty();
  EXPECT_TRUE(std::isnan(empty->GetT1()) && std::isnan(empty->GetT2()) && std::isnan(empty->GetZ()) &&
              std::isnan(empty->GetT()));
  EXPECT_EQ(list->GetCount(), 0);
  IPtr<ISectionPlate> a = list->AddNew(0.1, 0.2, 3, 4);
  list->CreateNew(0, 1, 0, 0);
  EXPECT_EQ(list->GetCount(), 1);
  IPtr<ISectionPlateList> clone = list->Clone();
  ASSERT_EQ(clone->GetCount(), 1);
  EXPECT_TRUE(SameObject(clone->GetItem(0), a));
  a->SetT2(0.5);
  EXPECT_EQ(clone->GetItem(0)->GetT2(), 0.5);
}

// An outline of N vertices around (CX, CY) at increasing angles: a simple polygon, often with notches.
std::vector<TXY> starPolygon(std::mt19937& Rng, double CX, double CY) {
  std::uniform_real_distribution<double> radius(1, 6), jitter(0, 0.8);
  std::vector<TXY> r;
  const int n = 5 + int(Rng() % 8);
  for (int i = 0; i < n; ++i) {
    const double a = 2 * std::numbers::pi * (i + jitter(Rng)) / n, q = radius(Rng);
    r.emplace_back(CX + q * std::cos(a), CY + q * std::sin(a));
  }
  return r;
}

// Crossing-number test in extended precision, independent of the polygon's own.
bool inside(const std::vector<TXY>& P, long double X, long double Y) {
  bool in = false;
  for (size_t i = 0, j = P.size() - 1; i < P.size(); j = i++) {
    const long double xi = P[i].first, yi = P[i].second, xj = P[j].first, yj = P[j].second;
    if ((yi > Y) != (yj > Y) && X < (xj - xi) * (Y - yi) / (yj - yi) + xi) in = !in;
  }
  return in;
}

TEST_F(PlateDataTest, RandomLinesMatchDenseSampling) {
  std::mt19937 rng(11);
  for (const TXY& origin : {TXY{0, 0}, TXY{5e5, 6e6}}) {
    std::uniform_real_distribution<double> ux(origin.first - 15, origin.first + 15),
        uy(origin.second - 15, origin.second + 15);
    for (int round = 0; round < 20; ++round) {
      Plates->Clear();
      std::vector<std::vector<TXY>> outlines;
      for (int k = 0; k < 4; ++k) {
        outlines.push_back(starPolygon(rng, ux(rng), uy(rng)));
        addPlate({outlines.back()}, double(k), 0.5);
      }
      for (int line = 0; line < 10; ++line) {
        const double x1 = ux(rng), y1 = uy(rng), x2 = ux(rng), y2 = uy(rng);
        const long double L = std::hypot((long double)x2 - x1, (long double)y2 - y1);
        long double total = 0;
        for (const auto& piece : Data->CreateSection(x1, y1, x2, y2)->ToArray()) {
          ASSERT_LE(piece->GetT1(), piece->GetT2());
          const long double m = (piece->GetT1() + piece->GetT2()) / 2.0L;
          EXPECT_TRUE(inside(outlines[size_t(piece->GetZ())], x1 + m * (x2 - x1), y1 + m * (y2 - y1)))
              << "round " << round << " line " << line;
          total += (piece->GetT2() - piece->GetT1()) * L;
        }
        const int n = 20000;
        long double sampled = 0;
        for (const auto& outline : outlines)
          for (int s = 0; s < n; ++s) {
            const long double t = (s + 0.5L) / n;
            if (inside(outline, x1 + t * (x2 - x1), y1 + t * (y2 - y1))) sampled += L / n;
          }
        EXPECT_NEAR(double(total), double(sampled), double(60 * L / n)) << "round " << round << " line " << line;
      }
    }
  }
}

}  // namespace
