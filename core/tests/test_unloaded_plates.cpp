// A plate that nothing loads, beside a loaded raft, rigid and finite-element, at the origin and turned at the site:
// its answer at 0 is the limit of its answer under a small even pressure, it presses on nothing, and its node
// results show no bed coefficient or compressible depth where it exerts no pressure. A condition that holds only
// a turn leaves it free to settle with the soil.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Common.Geometry.Classes.Polygon.h"
#include "RuvoltCore.PlateHolder.h"
#include "RuvoltCore.Results.InnerTypes.h"
#include "SyntheticRun.h"

namespace core::test {
namespace {

using common::IPtr;
using common::TLPoint;

struct TXY {
  double X, Y;
};

// The raft: an irregular pentagon under 100 kPa; the free plate: an irregular quadrilateral 1.2–2.2 m east of it.
const std::vector<TXY> Raft{{-7, -5}, {6.5, -5.5}, {8, 2}, {1, 6}, {-6.5, 4.5}};
const std::vector<TXY> Free{{9.2, -3}, {15, -3.5}, {15.5, 2.5}, {9.6, 2}};
constexpr double RaftPressure = 100e3;

struct TPlacement {
  double Turn;
  TLPoint Origin;
};
const TPlacement AtTheOrigin{0, {0, 0}};
const TPlacement TurnedAtTheSite{37 * M_PI / 180, {512345.678, 6012345.912}};

// The two plates on the synthetic raft's geology, turned by Turn about the frame's origin and put at
// Origin + (30, 20); the free plate under Pressure (none at 0), a condition line on its first side holding FiX at
// 0 when IsFiXHeld.
struct TFreePlateRun : TSyntheticRun {
  static constexpr int32_t RaftIndex = 0, FreeIndex = 1;

  TFreePlateRun(TPlateType Type, double Pressure, const TPlacement& Placement, bool IsFiXHeld = false)
      : TSyntheticRun(1.5) {
    const auto model = Project->GetModel();
    for (const auto& borehole : model->GetGeology()->GetBoreholes()->ToArray()) {
      borehole->GetPosition()->SetX(borehole->GetPosition()->GetX() + Placement.Origin.X);
      borehole->GetPosition()->SetY(borehole->GetPosition()->GetY() + Placement.Origin.Y);
    }
    const double c = std::cos(Placement.Turn), s = std::sin(Placement.Turn);
    for (const auto* outline : {&Raft, &Free}) {
      const auto plate = model->GetPlates()->AddNew();
      plate->SetZ(-2);
      plate->SetPlateType(Type);
      plate->SetDefMod(3e10);
      plate->SetNu(0.2);
      plate->SetThickness(0.6);
      const auto points = plate->GetPolygons()->AddNew()->GetPoints();
      for (const TXY& p : *outline)
        points->AddNew(Placement.Origin.X + 30 + p.X * c - p.Y * s, Placement.Origin.Y + 20 + p.X * s + p.Y * c);
      const double pressure = outline == &Raft ? RaftPressure : Pressure;
      if (pressure != 0) model->GetLoads()->GetPlateLoads()->AddNew(plate, pressure);
    }
    if (IsFiXHeld)
      model->GetBoundaryConditions()->GetLines()->AddNew(FreeIndex, 0, 0, 1)->SetValue(bctFiX, 0);
    Execute();
  }

  IPtr<IResultsAreaData> Data(int32_t Index) {
    return Results->GetArea(Results->GetPlate(Index)->GetPreCalc()->GetAreaID(0))->GetData();
  }
  IPtr<IResultsMesh> Mesh(int32_t Index) {
    return Results->GetArea(Results->GetPlate(Index)->GetPreCalc()->GetAreaID(0))->GetMesh();
  }
  std::vector<double> Settlements(int32_t Index) {
    const IPtr<IResultsAreaData> data = Data(Index);
    std::vector<double> sp(size_t(data->GetNodeCount()));
    for (int32_t n = 0; n < data->GetNodeCount(); ++n) sp[size_t(n)] = data->GetSp(n);
    return sp;
  }
};

double largestGap(const std::vector<double>& A, const std::vector<double>& B) {
  double gap = A.size() == B.size() ? 0 : INFINITY;
  for (size_t n = 0; n < A.size() && n < B.size(); ++n) gap = std::fmax(gap, std::fabs(A[n] - B[n]));
  return gap;
}

std::string nameOf(TPlateType Type, const TPlacement& Placement) {
  return std::string(Type == ptRigid ? "rigid" : "FE") + " at " + std::to_string(Placement.Origin.X) + " turned " +
         std::to_string(Placement.Turn);
}

// The settlement of the free plate at 0 is the limit of its settlement under an even pressure that goes to 0:
// 0.1 Pa and 1 Pa give it to well within a micrometre, while the soil under it settles by a tenth of a millimetre
// and more. (The plane of least squares through the soil's settlement, which an unloaded plate once took, lay
// 0.4 mm from that limit.) At 0 it presses on nothing: no load, no pressure, no bed coefficient, no compressible
// depth of its own; and the results say so.
TEST(UnloadedPlates, ZeroLoadIsTheLimitOfASmallLoad) {
  for (const TPlacement& placement : {AtTheOrigin, TurnedAtTheSite})
    for (const TPlateType type : {ptRigid, ptFiniteElement}) {
      SCOPED_TRACE(nameOf(type, placement));
      TFreePlateRun zero(type, 0, placement);
      ASSERT_EQ(zero.Failure, "");
      const int32_t q = TFreePlateRun::FreeIndex;
      const IPtr<IResultsAreaData> data = zero.Data(q);
      double sgMax = 0;
      for (int32_t n = 0; n < data->GetNodeCount(); ++n) {
        sgMax = std::fmax(sgMax, data->GetSg(n));
        EXPECT_EQ(data->GetP(n), 0) << n;
        EXPECT_TRUE(std::isnan(data->GetKg(n))) << n << ": " << data->GetKg(n);
        EXPECT_TRUE(std::isnan(data->GetHc(n))) << n << ": " << data->GetHc(n);
      }
      // The raft settles the soil here measurably.
      ASSERT_GT(sgMax, 5e-5);
      EXPECT_EQ(zero.Results->GetPlate(q)->GetFz(), 0);
      const IPtr<IPlateList> plates = zero.Project->GetModel()->GetPlates();
      EXPECT_NE(UnloadedPlateNote(zero.Results, plates, q).find("Плита 2 не нагружена и не давит на грунт"),
                std::string::npos);
      EXPECT_EQ(UnloadedPlateNote(zero.Results, plates, TFreePlateRun::RaftIndex), "");

      const std::vector<double> atZero = zero.Settlements(q);
      for (const double pressure : {0.1, 1.0}) {
        TFreePlateRun small(type, pressure, placement);
        ASSERT_EQ(small.Failure, "");
        EXPECT_LT(largestGap(atZero, small.Settlements(q)), 1e-6) << pressure << " Pa";
        EXPECT_EQ(UnloadedPlateNote(small.Results, small.Project->GetModel()->GetPlates(), q), "");
      }
      // The raft's own answer does not see the free plate's vanishing pressure.
      if (placement.Turn != 0) continue;
      TFreePlateRun onePascal(type, 1.0, placement);
      EXPECT_LT(largestGap(zero.Settlements(TFreePlateRun::RaftIndex),
                           onePascal.Settlements(TFreePlateRun::RaftIndex)),
                1e-6);
    }
}

// An unloaded finite-element plate whose one condition line holds only the turn about X: the condition holds
// nothing away from 0, so the plate settles with the soil as the plate without it does, and as it does under
// 1 Pa with the same condition. (It once stayed at 0 at every node while the soil under it settled.)
TEST(UnloadedPlates, ConditionHoldingOnlyATurnLeavesThePlateFreeToSettle) {
  const TPlacement& placement = TurnedAtTheSite;
  TFreePlateRun held(ptFiniteElement, 0, placement, true);
  ASSERT_EQ(held.Failure, "");
  const int32_t q = TFreePlateRun::FreeIndex;
  const IPtr<IResultsAreaData> data = held.Data(q);
  double spSum = 0, sgMin = INFINITY, sgMax = -INFINITY;
  for (int32_t n = 0; n < data->GetNodeCount(); ++n) {
    spSum += data->GetSp(n);
    sgMin = std::fmin(sgMin, data->GetSg(n));
    sgMax = std::fmax(sgMax, data->GetSg(n));
    EXPECT_EQ(data->GetP(n), 0) << n;
  }
  ASSERT_GT(sgMax, 5e-5);
  // It rests on the soil: its mean settlement lies within the soil's under it.
  const double spMean = spSum / data->GetNodeCount();
  EXPECT_GT(spMean, sgMin);
  EXPECT_LT(spMean, sgMax);
  TFreePlateRun small(ptFiniteElement, 1.0, placement, true);
  ASSERT_EQ(small.Failure, "");
  EXPECT_LT(largestGap(held.Settlements(q), small.Settlements(q)), 1e-6);
}

}  // namespace
}  // namespace core::test
