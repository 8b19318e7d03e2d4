// A column on a flexible plate: a node on the column and a node a hair beside it take the same stress and settle
// alike.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ModelTransform.h"
#include "RuvoltCore.Project.h"
#include "RuvoltCore.Results.InnerTypes.h"
#include "RuvoltCore.Solver.Stress.h"
#include "SyntheticRun.h"

namespace core::test {
namespace {

// The kernel of a point load against the point solution, and continuous in the node's place: on the load, 1e-7 mm
// beside it, 0.99, 1.01 and 1.5 mm from it, from 2 mm to 3 m down, at the site. Before, a node within 1 mm took
// the force spread over a 1 cm square by a three-point rule and one beyond it the point solution: at a shallow
// level they differed by the square's size.
TEST(PointLoadNearField, ThePointLoadKernelIsContinuousInTheNodesPlace) {
  const double px = 512345.678, py = 6012345.912, F = 1.6e6, turn = 0.37;
  const auto at = [&](double H, double DZ) {
    return TSolverStress::PointLoadKernel(px + H * std::cos(turn), py + H * std::sin(turn), px, py, F, DZ);
  };
  const auto exact = [&](double H, double DZ) {
    return std::min(F * DZ * DZ * DZ / std::pow(H * H + DZ * DZ, 2.5), F / 1e-4);
  };
  for (const double dz : {0.002, 0.005, 0.01, 0.05, 0.2, 1.0, 3.0}) {
    SCOPED_TRACE(dz);
    for (const double h : {0.0, 1e-10, 0.00099, 0.00101, 0.0015, 0.02, 0.3}) {
      // The place at the site is known to about 1e-10 m.
      const double expected = exact(std::max(h, 0.001), dz);
      EXPECT_NEAR(at(h, dz), expected, 1e-6 * expected) << h;
    }
    EXPECT_NEAR(at(0.00101, dz) / at(0.00099, dz), 1, 1e-3);
  }
}

// A flexible 30 × 18 m raft under 20 kPa with four columns of 1.6 MN and a pile (which a flexible plate
// ignores, but whose node the mesh has) at D from a column: the largest settlement is that of the column's own
// place whether the node lies on the column or a few millimetres beside it (neighbouring within 1 %), at mesh
// sides 1–3 m, at the origin and turned at the site.
double largestWithAPileBesideAColumn(double Side, double D, const TPlaneTransform& Frame, std::string& Failure) {
  TSyntheticRun run(Side);
  const auto model = run.Project->GetModel();
  const auto plate = AddConcretePlate(model, ptFlexible);
  const auto outline = plate->GetPolygons()->AddNew()->GetPoints();
  for (const auto& [x, y] : {std::pair{15.0, 11.0}, {45.0, 11.0}, {45.0, 29.0}, {15.0, 29.0}}) outline->AddNew(x, y);
  model->GetLoads()->GetPlateLoads()->AddNew(plate, 20e3);
  for (const auto& [x, y] : {std::pair{21.3, 17.1}, {21.0, 23.0}, {39.0, 17.0}, {39.0, 23.0}})
    model->GetLoads()->GetPointLoads()->AddNew(x, y, 1.6e6, 0, 0);
  const auto field = model->GetJetFields()->AddNewIrregular();
  field->GetPilePointList()->AddNew(21.3 + 0.6 * D, 17.1 + 0.8 * D);
  field->SetZTop(-2);
  field->SetLength(12);
  for (int32_t s = 0; s < field->GetJetSoilCount(); ++s) {
    field->GetJetSoil(s)->SetDiameter(0.5);
    field->GetJetSoil(s)->SetDefMod(5e8);
  }
  run.Project->GetSettings()->GetModel()->SetJetCalcMethod(jcmPile);
  TransformModel(model, Frame);
  run.Execute();
  Failure = run.Failure;
  return run.Failure.empty() ? run.Results->GetResultsManager()->GetPlateSummary(0)->GetSpMax() : NAN;
}

TEST(ColumnOnAFlexiblePlate, ANodeOnTheColumnOrAHairBesideItSettlesAlike) {
  const TPlaneTransform frames[] = {{}, {13 * M_PI / 180, 30, 20, 512345.678, 6012345.912}};
  for (const auto& [side, frame] : {std::pair{2.0, 0}, std::pair{1.0, 1}, std::pair{3.0, 1}}) {
    SCOPED_TRACE("mesh " + std::to_string(side) + (frame ? ", turned at the site" : ""));
    double previous = NAN;
    for (const double d : frame ? std::vector<double>{0, 0.001, 0.005} : std::vector<double>{0, 1e-10, 0.0005, 0.001, 0.005}) {
      std::string failure;
      const double largest = largestWithAPileBesideAColumn(side, d, frames[frame], failure);
      ASSERT_EQ(failure, "") << d;
      if (std::isfinite(previous)) {
        EXPECT_NEAR(largest / previous, 1, 0.01) << d;
      }
      previous = largest;
    }
  }
}

}  // namespace
}  // namespace core::test
