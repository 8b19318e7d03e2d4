// A pile coming nearer to a free node of a plate's mesh: the mesh keeps its nodes and the settlements move with
// the pile, with no step where the node used to give way to it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ModelTransform.h"
#include "RuvoltCore.Project.h"
#include "RuvoltCore.Results.InnerTypes.h"
#include "RuvoltCore.SourceData.InnerTypes.h"
#include "SyntheticRun.h"

namespace core::test {
namespace {

struct TPileRun {
  std::string Failure;
  std::vector<double> X, Y;
  std::vector<std::array<int32_t, 3>> Elems;
  double Mean = 0, Largest = 0;
};

// A finite-element raft of about 20 × 12 m (irregular, so that its outline alone decides where it is meshed
// from) under 100 kPa on the synthetic geology, mesh side 2 m, put in Frame; with a pile of 0.5 m, 12 m long,
// at (PileX, PileY) in the frame's coordinates when PileX is finite.
TPileRun runRaft(const TPlaneTransform& Frame, double PileX, double PileY) {
  TSyntheticRun run(2);
  const auto model = run.Project->GetModel();
  const auto plate = AddConcretePlate(model, ptFiniteElement);
  const auto outline = plate->GetPolygons()->AddNew()->GetPoints();
  for (const auto& [x, y] : {std::pair{15.0, 11.0}, {35.0, 12.0}, {33.5, 23.0}, {16.0, 22.0}}) outline->AddNew(x, y);
  model->GetLoads()->GetPlateLoads()->AddNew(plate, 100e3);
  run.Project->GetSettings()->GetPlate()->SetPlateType(ptFiniteElement);
  TransformModel(model, Frame);
  if (std::isfinite(PileX)) {
    const auto field = model->GetJetFields()->AddNewIrregular();
    field->GetPilePointList()->AddNew(PileX, PileY);
    field->SetZTop(-2);
    field->SetLength(12);
    for (int32_t s = 0; s < field->GetJetSoilCount(); ++s) {
      field->GetJetSoil(s)->SetDiameter(0.5);
      field->GetJetSoil(s)->SetDefMod(5e8);
    }
    run.Project->GetSettings()->GetModel()->SetJetCalcMethod(jcmPile);
  }
  run.Execute();
  TPileRun r;
  r.Failure = run.Failure;
  if (!r.Failure.empty()) return r;
  for (int32_t a = 0; a < run.Results->GetAreaCount(); ++a) {
    const auto area = run.Results->GetArea(a);
    if (area->GetGeometry()->GetPlateIndex() < 0) continue;
    const auto mesh = area->GetMesh();
    const int32_t first = int32_t(r.X.size());
    for (int32_t i = 0; i < mesh->GetPointCount(); ++i) {
      r.X.push_back(mesh->GetPoint(i).X);
      r.Y.push_back(mesh->GetPoint(i).Y);
    }
    for (int32_t e = 0; e < mesh->GetElemCount(); ++e) {
      const TMeshElem elem = mesh->GetElem(e);
      r.Elems.push_back({first + elem.Point1Index, first + elem.Point2Index, first + elem.Point3Index});
    }
  }
  const auto summary = run.Results->GetResultsManager()->GetPlateSummary(0);
  r.Mean = summary->GetSpAvg();
  r.Largest = summary->GetSpMax();
  return r;
}

// The pile at 2, 1.5, 1.01, 1, 0.99 and 0.5 times the reach at which the free node nearest the raft's centre
// makes room for it (half the mesh's size about the node), at the origin and turned 13° at the site. Below the
// reach the node was taken out: one node fewer, and the settlements stepped with it (0.99 against 1 of the
// reach: 88 against 89 nodes, mean +3e-4, largest +7.6e-4). Now every run has the plain mesh's nodes and the
// pile's, and across the reach the mean and the largest move by less than 1e-4.
TEST(PileNearAFreeNode, TheMeshAndTheSettlementsHaveNoStepAtTheReach) {
  const TPlaneTransform frames[] = {{}, {13 * M_PI / 180, 25, 17, 512345.678, 6012345.912}};
  for (const TPlaneTransform& frame : frames) {
    const std::string where = frame.Angle == 0 ? "origin" : "turned at the site";
    const TPileRun plain = runRaft(frame, NAN, NAN);
    ASSERT_EQ(plain.Failure, "") << where;
    double cx = 25, cy = 17;
    frame.Apply(cx, cy);
    size_t node = 0;
    for (size_t n = 1; n < plain.X.size(); ++n)
      if (std::hypot(plain.X[n] - cx, plain.Y[n] - cy) < std::hypot(plain.X[node] - cx, plain.Y[node] - cy)) node = n;
    // The node's size as the mesher takes it: the mean of the sides at it, each counted once a triangle.
    double sum = 0;
    int count = 0;
    for (const auto& e : plain.Elems)
      for (int k = 0; k < 3; ++k) {
        const int32_t p = e[size_t(k)], q = e[size_t((k + 1) % 3)];
        if (size_t(p) == node || size_t(q) == node)
          sum += std::hypot(plain.X[size_t(q)] - plain.X[size_t(p)], plain.Y[size_t(q)] - plain.Y[size_t(p)]), ++count;
      }
    ASSERT_GT(count, 0) << where;
    const double reach = 0.5 * sum / count, turn = frame.Angle + 0.7;
    TPileRun previous;
    double previousShare = 0;
    for (const double share : {2.0, 1.5, 1.01, 1.0, 0.99, 0.5}) {
      const std::string name = where + ", pile at " + std::to_string(share) + " of the reach";
      const TPileRun run = runRaft(frame, plain.X[node] + share * reach * std::cos(turn),
                                   plain.Y[node] + share * reach * std::sin(turn));
      ASSERT_EQ(run.Failure, "") << name;
      EXPECT_EQ(run.X.size(), plain.X.size() + 1) << name;
      if (previousShare - share > 0 && previousShare - share < 0.02) {
        EXPECT_EQ(run.X.size(), previous.X.size()) << name;
        EXPECT_NEAR(run.Mean, previous.Mean, 1e-4 * previous.Mean) << name;
        EXPECT_NEAR(run.Largest, previous.Largest, 1e-4 * previous.Largest) << name;
      }
      std::printf("%s: %zu nodes, mean %.6f mm, largest %.6f mm\n", name.c_str(), run.X.size(), run.Mean * 1e3,
                  run.Largest * 1e3);
      previous = run;
      previousShare = share;
    }
  }
}

}  // namespace
}  // namespace core::test
