// A plate's mesh does not depend on how or where the plate is drawn: the raft on jet columns turned by odd angles
// about its own corner and about a far point keeps its nodes, its diagonals and its settlements node by node, a
// raft written to a tenth of a millimetre keeps the part count of its sides, and random plates near the origin
// mesh as their copies moved elsewhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "ExampleProjects.h"
#include "ModelTransform.h"
#include "ProjectRun.h"
#include "RuvoltCore.Project.h"
#include "RuvoltCore.Results.InnerTypes.h"
#include "RuvoltCore.Solver.h"
#include "RuvoltCore.SourceData.InnerTypes.h"

namespace core::test {
namespace {

using common::IPtr;
using common::Make;
using common::Supports;

using TBuild = std::function<void(const IPtr<IRuvoltProject>&)>;

// The plates' meshes of a calculation, their nodes taken back through the inverse of the transform the model
// was drawn with, and the plates' settlements at the nodes.
struct TPlateRun {
  std::string Failure;
  std::vector<double> X, Y, S;
  std::vector<std::array<int32_t, 3>> Elems;  // over all plate areas' nodes in that order
  double Largest = 0, Mean = 0;
};

TPlateRun runPlates(TBuild Build, const TPlaneTransform& Transform) {
  const IPtr<IRuvoltProjectExt> project = Make<TProject>();
  Build(project);
  TransformModel(project->GetModel(), Transform);
  const auto results = Supports<IInnerResults>(project->GetResults());
  TPlateRun r;
  r.Failure = CalculateProject(project);
  if (!r.Failure.empty()) return r;
  // Back through the inverse: q -> (C + S) + R(-a) (q - C - S) - S.
  const TPlaneTransform back{-Transform.Angle, Transform.CentreX + Transform.ShiftX,
                             Transform.CentreY + Transform.ShiftY, -Transform.ShiftX, -Transform.ShiftY};
  for (int32_t a = 0; a < results->GetAreaCount(); ++a) {
    const auto area = results->GetArea(a);
    if (area->GetGeometry()->GetPlateIndex() < 0) continue;
    const auto mesh = area->GetMesh();
    const auto data = area->GetData();
    const int32_t first = int32_t(r.X.size());
    for (int32_t i = 0; i < mesh->GetPointCount(); ++i) {
      double x = mesh->GetPoint(i).X, y = mesh->GetPoint(i).Y;
      back.Apply(x, y);
      r.X.push_back(x);
      r.Y.push_back(y);
      r.S.push_back(data->GetSp(i));
      r.Largest = std::max(r.Largest, data->GetSp(i));
    }
    for (int32_t e = 0; e < mesh->GetElemCount(); ++e) {
      const TMeshElem elem = mesh->GetElem(e);
      r.Elems.push_back({first + elem.Point1Index, first + elem.Point2Index, first + elem.Point3Index});
    }
  }
  if (const auto summary = results->GetResultsManager()->GetPlateSummary(0)) r.Mean = summary->GetSpAvg();
  return r;
}

// How two runs of one model differ: nodes of one without a node of the other within Reach, triangles (by the
// places of their corners) of one that the other lacks, and the largest difference of the settlements at the
// nodes against the largest settlement.
struct TRunDifference {
  int32_t LostNodes = 0, OtherTriangles = 0;
  double Settlement = 0;
};

TRunDifference compareRuns(const TPlateRun& A, const TPlateRun& B, double Reach = 1e-6) {
  TRunDifference d;
  // The node of A at each node of B.
  std::vector<int32_t> map(B.X.size(), -1);
  for (size_t j = 0; j < B.X.size(); ++j) {
    for (size_t i = 0; i < A.X.size(); ++i)
      if (std::hypot(A.X[i] - B.X[j], A.Y[i] - B.Y[j]) <= Reach) {
        map[j] = int32_t(i);
        break;
      }
    if (map[j] < 0) {
      ++d.LostNodes;
      continue;
    }
    d.Settlement = std::max(d.Settlement, std::fabs(A.S[size_t(map[j])] - B.S[j]) / A.Largest);
  }
  d.LostNodes += int32_t(A.X.size()) - int32_t(B.X.size() - size_t(d.LostNodes));
  const auto key = [](std::array<int32_t, 3> T) {
    std::sort(T.begin(), T.end());
    return T;
  };
  std::vector<std::array<int32_t, 3>> own;
  for (const auto& t : A.Elems) own.push_back(key(t));
  std::sort(own.begin(), own.end());
  for (const auto& t : B.Elems) {
    if (map[size_t(t[0])] < 0 || map[size_t(t[1])] < 0 || map[size_t(t[2])] < 0) {
      ++d.OtherTriangles;
      continue;
    }
    if (!std::binary_search(own.begin(), own.end(), key({map[size_t(t[0])], map[size_t(t[1])], map[size_t(t[2])]})))
      ++d.OtherTriangles;
  }
  d.OtherTriangles += std::max<int32_t>(0, int32_t(A.Elems.size()) - int32_t(B.Elems.size()));
  return d;
}

void buildRaftJet(const IPtr<IRuvoltProject>& P) { examples::BuildRaftExample(P, examples::TRaftVariant::JetCluster); }

// The raft on 112 jet columns calculated as piles, meshed at 2 m: the squares of the mesh next to the piles have
// their four corners on one circle, and which diagonal they took followed the order the flips came in, which the
// turn changed (4-6 squares, settlements 4e-3 of the largest apart). Turned about its first vertex and about a
// point 60 km off by odd angles, every node, every triangle and every settlement is the unturned one's.
TEST(TurnedMeshes, RaftOnJetColumnsKeepsItsDiagonalsWhenTurned) {
  const double x0 = 512600, y0 = 6012700;
  const TPlaneTransform identity{};
  const TPlateRun here = runPlates(buildRaftJet, identity);
  ASSERT_EQ(here.Failure, "");
  ASSERT_GT(here.X.size(), 200u);
  for (const bool isAboutCorner : {true, false})
    for (const double degrees : {11.0, 58.0, 97.0, 143.0, 211.0, 299.0}) {
      const std::string name =
          std::to_string(degrees) + (isAboutCorner ? "° about the first vertex" : "° about a far point");
      SCOPED_TRACE(name);
      const TPlaneTransform turned{degrees * std::numbers::pi / 180, isAboutCorner ? x0 : x0 - 35000.25,
                                   isAboutCorner ? y0 : y0 + 47000.75, 0, 0};
      const TPlateRun there = runPlates(buildRaftJet, turned);
      ASSERT_EQ(there.Failure, "");
      const TRunDifference d = compareRuns(here, there);
      std::printf("raft_jet turned %s: %zu nodes, %d lost, %d other triangles, settlements %.1e of the largest\n",
                  name.c_str(), there.X.size(), d.LostNodes, d.OtherTriangles, d.Settlement);
      EXPECT_EQ(there.X.size(), here.X.size());
      EXPECT_EQ(d.LostNodes, 0);
      EXPECT_EQ(d.OtherTriangles, 0);
      EXPECT_LT(d.Settlement, 1e-7);
    }
}

// The raft on standing piles turned 23° about its first vertex at full precision, and the same with its plate's
// vertices written to a tenth of a millimetre (a move of at most 0.05 mm a coordinate, within the 1 mm snap): the
// 30 m side was cut into 15 parts instead of 16 and the 18 m side into 9 instead of 10. Now the written plate's
// outline carries the same 52 nodes, each within the writing's reach of its place.
TEST(TurnedMeshes, RaftWrittenToATenthOfAMillimetreKeepsItsSideParts) {
  const double x0 = 512600, y0 = 6012700;
  const TPlaneTransform turned{23 * std::numbers::pi / 180, x0, y0, 0, 0};
  const TBuild exact = [](const IPtr<IRuvoltProject>& P) {
    examples::BuildRaftExample(P, examples::TRaftVariant::StandingPiles);
  };
  // Turned, then written: the transform of the run is the identity.
  const TBuild written = [&](const IPtr<IRuvoltProject>& P) {
    exact(P);
    TransformModel(P->GetModel(), turned);
    for (const auto& polygon : P->GetModel()->GetPlates()->GetItem(0)->GetPolygons()->ToArray())
      for (const auto& point : polygon->GetPoints()->ToArray())
        point->SetData(std::round(point->GetX() * 1e4) / 1e4, std::round(point->GetY() * 1e4) / 1e4);
  };
  const TPlateRun here = runPlates(exact, turned);
  const TPlateRun there = runPlates(written, TPlaneTransform{});
  ASSERT_EQ(here.Failure, "");
  ASSERT_EQ(there.Failure, "");
  std::printf("raft on piles turned 23°: %zu nodes, mean %.4f mm; written to 0.1 mm: %zu nodes, mean %.4f mm\n",
              here.X.size(), here.Mean * 1e3, there.X.size(), there.Mean * 1e3);
  // The outline's nodes come first, from the plate's first vertex: 16 + 10 + 16 + 10.
  const TPlaneTransform inverse{-turned.Angle, x0, y0, 0, 0};
  constexpr size_t outline = 52;
  ASSERT_GE(here.X.size(), outline + 1);
  ASSERT_GE(there.X.size(), outline + 1);
  for (size_t i = 0; i < outline; ++i) {
    double x = there.X[i], y = there.Y[i];
    inverse.Apply(x, y);
    const size_t k = i;
    const double ex = k <= 16 ? 1.875 * k : (k <= 26 ? 30 : (k <= 42 ? 30 - 1.875 * (k - 26) : 0));
    const double ey = k <= 16 ? 0 : (k <= 26 ? 1.8 * (k - 16) : (k <= 42 ? 18 : 18 - 1.8 * (k - 42)));
    EXPECT_NEAR(here.X[i] - x0, ex, 1e-6) << i;
    EXPECT_NEAR(here.Y[i] - y0, ey, 1e-6) << i;
    EXPECT_NEAR(x - x0, ex, 1e-4) << i;
    EXPECT_NEAR(y - y0, ey, 1e-4) << i;
  }
}

// A flexible plate under 100 kPa on one soil, drawn through the given corners.
void buildPlate(const IPtr<IRuvoltProject>& P, const std::vector<std::array<double, 2>>& Outline, double SideSize) {
  const auto model = P->GetModel();
  examples::AddExampleGeology(model, {{"1", "Суглинок полутвёрдый", 19000, 20000, 15e6, 0.35}},
                              {{-40, -40, 150.0, {40}}, {40, -40, 150.0, {40}}, {40, 40, 150.0, {40}}, {-40, 40, 150.0, {40}}});
  const auto plate = model->GetPlates()->AddNew();
  plate->SetName("Плита");
  plate->SetZ(150.0);
  plate->SetDefMod(3.0e10);
  plate->SetNu(0.2);
  plate->SetThickness(0.5);
  plate->SetPlateType(ptFlexible);
  const auto outline = plate->GetPolygons()->AddNew()->GetPoints();
  for (const auto& p : Outline) outline->AddNew(p[0], p[1]);
  model->GetLoads()->GetPlateLoads()->AddNew(plate, 100e3);
  const auto settings = P->GetSettings();
  settings->GetPlate()->SetPlateType(ptFlexible);
  settings->GetMesh()->SetMeshMethod(mmSideSize);
  settings->GetMesh()->SetSideSize(SideSize);
}

// A flexible plate under 100 kPa on one soil: a star-shaped outline of N vertices about (X0, Y0), radii and
// angles drawn by Random.
void buildRandomPlate(const IPtr<IRuvoltProject>& P, unsigned Seed, double SideSize) {
  std::mt19937 random(Seed);
  std::uniform_real_distribution<double> unit(0, 1);
  const double x0 = 6 * unit(random) - 3, y0 = 6 * unit(random) - 3;
  const int n = 5 + int(random() % 5);
  std::vector<double> angles;
  for (int k = 0; k < n; ++k) angles.push_back(2 * std::numbers::pi * unit(random));
  std::sort(angles.begin(), angles.end());
  std::vector<std::array<double, 2>> outline;
  for (const double a : angles) {
    const double r = 4 + 8 * unit(random);
    outline.push_back({x0 + r * std::cos(a), y0 + r * std::sin(a)});
  }
  buildPlate(P, outline, SideSize);
}

// Random plates drawn within a few metres of the origin and the same plates moved by odd and whole offsets, to
// the site among them: the same nodes, triangles and settlements. The contour mesher's size probe cast back along
// a bisector through the vertex it started from slipped between the vertex's two sides where the rounding put
// the ray a hair off both, and met a side far beyond: 9 of these 40 plates meshed otherwise near the origin or
// at one of the offsets (one 271 nodes against 270).
TEST(TurnedMeshes, RandomPlatesNearTheOriginMeshAsTheirMovedCopies) {
  int differ = 0, compared = 0;
  for (unsigned seed = 1; seed <= 40; ++seed) {
    const TBuild build = [seed](const IPtr<IRuvoltProject>& P) { buildRandomPlate(P, seed, 1.0); };
    const TPlateRun here = runPlates(build, TPlaneTransform{});
    for (const auto& [dx, dy] : {std::array<double, 2>{1000.37, 2000.61}, {731234.567, 5912345.678}, {1000, 2000}}) {
      const TPlateRun there = runPlates(build, TPlaneTransform{0, 0, 0, dx, dy});
      // A plate the calculation refuses is refused wherever it is drawn.
      EXPECT_EQ(there.Failure.empty(), here.Failure.empty()) << seed;
      if (!here.Failure.empty() || !there.Failure.empty()) continue;
      ++compared;
      const TRunDifference d = compareRuns(here, there);
      if (there.X.size() != here.X.size() || d.LostNodes || d.OtherTriangles || d.Settlement > 1e-6) {
        ++differ;
        std::printf("seed %u moved by (%g, %g): %zu against %zu nodes, %d lost, %d other triangles, "
                    "means %.6f / %.6f mm\n",
                    seed, dx, dy, here.X.size(), there.X.size(), d.LostNodes, d.OtherTriangles, here.Mean * 1e3,
                    there.Mean * 1e3);
      }
    }
  }
  EXPECT_EQ(differ, 0);
  EXPECT_GT(compared, 100);
}


// U-shaped plates and triangles at the origin, turned by odd angles at full precision, and the same moved to the
// site: a U plate meshed into 445 nodes at the origin against 442 at the site, a triangle settled 2.63 against
// 2.62 mm at its largest, as the mesher's equal choices followed the last digits. Now the same node count, the
// same nodes and triangles and the same settlements (to 1e-6 of the largest) wherever the plate stands.
TEST(TurnedMeshes, UPlatesAndTrianglesAtTheOriginMeshAsAtTheSite) {
  std::mt19937 random(107);
  std::uniform_real_distribution<double> unit(0, 1);
  int compared = 0;
  for (int k = 0; k < 8; ++k) {
    const double w = 14 + 10 * unit(random), h = 10 + 8 * unit(random), a = 2 * std::numbers::pi * unit(random);
    std::vector<std::array<double, 2>> drawn;
    if (k % 2 == 0) {
      const double notchW = w * (0.3 + 0.3 * unit(random)), notchH = h * (0.4 + 0.4 * unit(random));
      drawn = {{0, 0}, {w, 0}, {w, h}, {(w + notchW) / 2, h}, {(w + notchW) / 2, h - notchH}, {(w - notchW) / 2, h - notchH},
               {(w - notchW) / 2, h}, {0, h}};
    } else {
      drawn = {{0, 0}, {w, 0}, {w * unit(random), h}};
    }
    for (auto& p : drawn) p = {p[0] * std::cos(a) - p[1] * std::sin(a), p[0] * std::sin(a) + p[1] * std::cos(a)};
    const TBuild build = [&](const IPtr<IRuvoltProject>& P) { buildPlate(P, drawn, 1.0); };
    const TPlateRun here = runPlates(build, TPlaneTransform{});
    ASSERT_EQ(here.Failure, "") << k;
    for (const auto& [dx, dy] : {std::array<double, 2>{512345.678, 6012345.678}, {500000, 6000000}, {0.37, -0.61}}) {
      const TPlateRun there = runPlates(build, TPlaneTransform{0, 0, 0, dx, dy});
      ASSERT_EQ(there.Failure, "") << k;
      const TRunDifference d = compareRuns(here, there);
      std::printf("%s %d moved by (%g, %g): %zu / %zu nodes, largest %.6f / %.6f mm\n", k % 2 ? "triangle" : "U plate", k,
                  dx, dy, here.X.size(), there.X.size(), here.Largest * 1e3, there.Largest * 1e3);
      EXPECT_EQ(there.X.size(), here.X.size()) << k << " " << dx;
      EXPECT_EQ(d.LostNodes, 0) << k << " " << dx;
      EXPECT_EQ(d.OtherTriangles, 0) << k << " " << dx;
      EXPECT_LT(d.Settlement, 1e-6) << k << " " << dx;
      ++compared;
    }
  }
  EXPECT_EQ(compared, 24);
}

// The raft turned by odd angles at full precision and the same written to a tenth of a millimetre (plate, loads
// and boreholes): 388 nodes against 389 and a mean 1.5 % larger, as the mesher's split counts and equal choices
// followed the writing. Now the same node count, every node within the writing's reach of its place, the same
// triangles, and the mean and largest settlement within 0.2 % of the exact turn.
TEST(TurnedMeshes, TurnedRaftWrittenToATenthOfAMillimetreMeshesAsTheExactTurn) {
  const double x0 = 512600, y0 = 6012700;
  for (const double degrees : {17.3, 82.5603, 133.0, 143.0, 251.7}) {
    const TPlaneTransform turned{degrees * std::numbers::pi / 180, x0, y0, 0, 0};
    const TBuild exact = [&](const IPtr<IRuvoltProject>& P) {
      examples::BuildRaftExample(P);
      TransformModel(P->GetModel(), turned);
    };
    const TBuild written = [&](const IPtr<IRuvoltProject>& P) {
      exact(P);
      RoundModel(P->GetModel(), 1e-4);
    };
    const TPlateRun here = runPlates(exact, TPlaneTransform{});
    const TPlateRun there = runPlates(written, TPlaneTransform{});
    ASSERT_EQ(here.Failure, "");
    ASSERT_EQ(there.Failure, "");
    const TRunDifference d = compareRuns(here, there, 2e-4);
    std::printf("raft turned %g°: %zu / %zu nodes, mean %.5f / %.5f mm, largest %.5f / %.5f mm\n", degrees,
                here.X.size(), there.X.size(), here.Mean * 1e3, there.Mean * 1e3, here.Largest * 1e3, there.Largest * 1e3);
    EXPECT_EQ(there.X.size(), here.X.size()) << degrees;
    EXPECT_EQ(d.LostNodes, 0) << degrees;
    EXPECT_EQ(d.OtherTriangles, 0) << degrees;
    EXPECT_NEAR(there.Mean, here.Mean, 2e-3 * here.Mean) << degrees;
    EXPECT_NEAR(there.Largest, here.Largest, 2e-3 * here.Largest) << degrees;
  }
}

// A 30 × 18 m plate of the given type at the site under 20 kPa on one soil: its minimum compressible depth
// 0.1·18 + 4 = 5.8 m governs and lies on the 0.2 m rows of the summation. Its far side is drawn Dy off 18 m.
void buildWideRectangle(const IPtr<IRuvoltProject>& P, TPlateType Type, double Dy) {
  const double x0 = 512600, y0 = 6012700;
  const auto model = P->GetModel();
  examples::AddExampleGeology(model, {{"1", "Суглинок полутвёрдый", 19000, 20000, 15e6, 0.35}},
                              {{x0 - 10, y0 - 10, 150.0, {40}},
                               {x0 + 40, y0 - 10, 150.0, {40}},
                               {x0 + 40, y0 + 28, 150.0, {40}},
                               {x0 - 10, y0 + 28, 150.0, {40}}});
  const auto plate = examples::AddRectanglePlate(model, "Плита", x0, y0, x0 + 30, y0 + 18 + Dy, 150.0, 0.6);
  plate->SetPlateType(Type);
  model->GetLoads()->GetPlateLoads()->AddNew(plate, 20e3);
  const auto settings = P->GetSettings();
  settings->GetPlate()->SetPlateType(Type);
  settings->GetMesh()->SetMeshMethod(mmSideSize);
  settings->GetMesh()->SetSideSize(2.0);
}

// The summation ended at the first 0.2 m row at or below the compressible depth, so a plate 0.05 mm wider than
// 18 m took the next row in full: mean +3.6 %, largest +4.0 %. Now the settlement follows the width: moved by
// ±0.01 mm and ±0.1 mm, the flexible and the finite-element plate settle within 1e-4 of themselves.
TEST(TurnedMeshes, PlateAHairWiderThanAWholeWidthSettlesAsThatWidth) {
  for (const TPlateType type : {ptFlexible, ptFiniteElement}) {
    const TPlateRun here = runPlates([&](const IPtr<IRuvoltProject>& P) { buildWideRectangle(P, type, 0); }, {});
    ASSERT_EQ(here.Failure, "");
    for (const double dy : {1e-5, -1e-5, 1e-4, -1e-4}) {
      const TPlateRun there =
          runPlates([&](const IPtr<IRuvoltProject>& P) { buildWideRectangle(P, type, dy); }, {});
      ASSERT_EQ(there.Failure, "");
      std::printf("%s plate 18%+g m: mean %.5f / %.5f mm, largest %.5f / %.5f mm\n",
                  type == ptFlexible ? "flexible" : "finite-element", dy, here.Mean * 1e3, there.Mean * 1e3,
                  here.Largest * 1e3, there.Largest * 1e3);
      EXPECT_NEAR(there.Mean, here.Mean, 1e-4 * here.Mean) << type << " " << dy;
      EXPECT_NEAR(there.Largest, here.Largest, 1e-4 * here.Largest) << type << " " << dy;
    }
  }
}

// Each plate outline of the model drawn the other way round (IsReversed) and listed from its vertex Start
// (counted in the new direction, modulo its vertex count): the same plate as stored otherwise.
void redrawOutlines(const IPtr<IModel>& Model, bool IsReversed, int32_t Start) {
  for (const auto& plate : Model->GetPlates()->ToArray())
    for (const auto& polygon : plate->GetPolygons()->ToArray()) {
      const auto points = polygon->GetPoints()->ToArray();
      const int32_t n = int32_t(points.size());
      if (n < 3) continue;
      std::vector<std::array<double, 2>> drawn;
      for (const auto& p : points) drawn.push_back({p->GetX(), p->GetY()});
      if (IsReversed) std::reverse(drawn.begin(), drawn.end());
      std::rotate(drawn.begin(), drawn.begin() + Start % n, drawn.end());
      for (int32_t k = 0; k < n; ++k) points[size_t(k)]->SetData(drawn[size_t(k)][0], drawn[size_t(k)][1]);
    }
}

// The run's nodes turned by a half turn about (X, Y).
TPlateRun halfTurned(TPlateRun Run, double X, double Y) {
  for (size_t i = 0; i < Run.X.size(); ++i) {
    Run.X[i] = 2 * X - Run.X[i];
    Run.Y[i] = 2 * Y - Run.Y[i];
  }
  return Run;
}

// Every example drawn the other way round and listed from each of its vertices. The contour mesher took the
// start of the first listed of the longest sides and settled equal choices by the contour's order, and a
// clockwise outline reached it backwards: example.rvpx drawn clockwise meshed into 83 nodes against 80 (mean
// +2.2 %), rigid.rvpx listed from its fourth vertex settled 0.7 % more at its largest. The examples are
// rectangles, the same outline from opposite corners; what the plate carries tells the corners apart where it is
// not symmetric itself (the wall along one side of example.rvpx, the column off the centre of rigid.rvpx), and
// where that is symmetric too (the rafts' columns, walls and piles), the boreholes do (the rafts' four at
// symmetric places, with other layers): the same nodes, the same triangles and the same settlements, within
// 1e-9 of the largest. The rafts took the first drawn corner and meshed from the opposite one as the stored mesh
// turned by a half turn, which their soil does not follow (largest up to 0.17 % apart). Only flexible.rvpx is
// symmetric in all, boreholes and soil too: the first drawn corner is taken, the mesh is the stored one or the
// same turned by a half turn about the plate's centre, and it settles alike within 1e-9 either way.
// One example of examples/ a test, so that each stays short.
class ExampleDrawings : public ::testing::TestWithParam<size_t> {};

TEST_P(ExampleDrawings, DrawnEitherWayRoundFromAnyVertexMeshAlike) {
  struct TCase {
    const char* FileName;
    bool IsSymmetric;  // in its outline, what it carries and its boreholes
  };
  const TCase cases[] = {{"example.rvpx", false}, {"flexible.rvpx", true}, {"rigid.rvpx", false},
                         {"raft.rvpx", false},    {"raft_jet.rvpx", false}, {"raft_piles.rvpx", false}};
  const auto& file = examples::ExampleFiles()[GetParam()];
  for (const TCase& c : cases) {
      if (std::string(c.FileName) != file.FileName) continue;
      const TBuild build = file.Build;
      const TPlateRun here = runPlates(build, TPlaneTransform{});
      ASSERT_EQ(here.Failure, "") << file.FileName;
      double cx = 0, cy = 0;
      int32_t count = 0;
      {
        const IPtr<IRuvoltProjectExt> project = Make<TProject>();
        build(project);
        const auto points = project->GetModel()->GetPlates()->GetItem(0)->GetPolygons()->GetItem(0)->GetPoints();
        count = points->GetCount();
        // The examples' plates are rectangles: the centre is the mean of the corners.
        for (const auto& p : points->ToArray()) {
          cx += p->GetX() / count;
          cy += p->GetY() / count;
        }
      }
      const TPlateRun image = halfTurned(here, cx, cy);
      for (const bool isReversed : {false, true})
        for (int32_t start = 0; start < count; ++start) {
          if (!isReversed && start == 0) continue;
          const TBuild redrawn = [&](const IPtr<IRuvoltProject>& P) {
            build(P);
            redrawOutlines(P->GetModel(), isReversed, start);
          };
          const TPlateRun there = runPlates(redrawn, TPlaneTransform{});
          const std::string name = std::string(file.FileName) + (isReversed ? " drawn the other way round" : "") +
                                   " from vertex " + std::to_string(start);
          ASSERT_EQ(there.Failure, "") << name;
          TRunDifference d = compareRuns(here, there);
          if (c.IsSymmetric && d.LostNodes > 0) d = compareRuns(image, there);
          EXPECT_EQ(there.X.size(), here.X.size()) << name;
          EXPECT_EQ(d.LostNodes, 0) << name;
          EXPECT_EQ(d.OtherTriangles, 0) << name;
          EXPECT_LT(d.Settlement, 1e-9) << name;
        }
    }
}

// The raft is symmetric in its outline and in all it carries under a half turn about its centre; its four
// boreholes stand at symmetric places too, with other layers, and they choose the corner the mesh starts from.
// The boreholes turned by a half turn about the plate's centre turn the mesh with them; each moved by up to five
// times the snap in random directions, the choice stays (the layers differ by far more than what the snap
// moves), and so it does for the outline drawn the other way round from its third vertex.
TEST(TurnedMeshes, RaftsBoreholesChooseWhereItsSymmetricOutlineIsMeshedFrom) {
  const double x0 = 512600, y0 = 6012700, cx = x0 + 15, cy = y0 + 9;
  const TPlateRun here = runPlates([](const IPtr<IRuvoltProject>& P) { examples::BuildRaftExample(P); }, {});
  ASSERT_EQ(here.Failure, "");
  const auto boreholesOf = [](const IPtr<IRuvoltProject>& P) { return P->GetModel()->GetGeology()->GetBoreholes(); };
  const TPlateRun turned = runPlates(
      [&](const IPtr<IRuvoltProject>& P) {
        examples::BuildRaftExample(P);
        for (const auto& b : boreholesOf(P)->ToArray()) {
          b->GetPosition()->SetX(2 * cx - b->GetPosition()->GetX());
          b->GetPosition()->SetY(2 * cy - b->GetPosition()->GetY());
        }
      },
      {});
  ASSERT_EQ(turned.Failure, "");
  const TRunDifference half = compareRuns(halfTurned(here, cx, cy), turned);
  EXPECT_EQ(turned.X.size(), here.X.size());
  EXPECT_EQ(half.LostNodes, 0);
  EXPECT_EQ(half.OtherTriangles, 0);
  EXPECT_GT(compareRuns(here, turned).LostNodes, 0) << "the half turned mesh differs from the stored one";
  std::mt19937 random(107);
  for (const double share : {0.99, 1.01, 5.0}) {
    const TPlateRun moved = runPlates(
        [&](const IPtr<IRuvoltProject>& P) {
          examples::BuildRaftExample(P);
          const double snap = P->GetSettings()->GetCalc()->GetCrossPolygonsEps();
          for (const auto& b : boreholesOf(P)->ToArray()) {
            const double a = std::uniform_real_distribution<double>(0, 2 * std::numbers::pi)(random);
            b->GetPosition()->SetX(b->GetPosition()->GetX() + share * snap * std::cos(a));
            b->GetPosition()->SetY(b->GetPosition()->GetY() + share * snap * std::sin(a));
          }
          if (share > 2) redrawOutlines(P->GetModel(), true, 2);
        },
        {});
    ASSERT_EQ(moved.Failure, "") << share;
    const TRunDifference d = compareRuns(here, moved);
    EXPECT_EQ(moved.X.size(), here.X.size()) << share;
    EXPECT_EQ(d.LostNodes, 0) << share;
    EXPECT_EQ(d.OtherTriangles, 0) << share;
  }
}

// The mesher puts the columns in by rows of its start side's frame. Each row was the columns' distance from that
// side rounded to the snap, so a writing that left a row's columns on both sides of a half step split the row
// and put them in another order: the raft on jet columns turned 143° with only its columns written to 1 mm took
// 19 nodes elsewhere (more than 2 mm from any of the exact turn's). Now the same nodes. Left: squares next to
// the columns whose corners lie on one circle still take either diagonal (22 triangles), and a column moved
// further may bring a free node across half the mesh's size from it, which then stays (224 nodes, not 223).
TEST(TurnedMeshes, ColumnsWrittenToAMillimetreGoInByTheSameRows) {
  const double x0 = 512600, y0 = 6012700;
  for (const double degrees : {143.0, 17.3}) {
    const TPlaneTransform turned{degrees * std::numbers::pi / 180, x0, y0, 0, 0};
    const TBuild exact = [&](const IPtr<IRuvoltProject>& P) {
      buildRaftJet(P);
      TransformModel(P->GetModel(), turned);
    };
    const TPlateRun here = runPlates(exact, {});
    ASSERT_EQ(here.Failure, "");
    const TPlateRun there = runPlates(
        [&](const IPtr<IRuvoltProject>& P) {
          exact(P);
          for (const auto& field : P->GetModel()->GetJetFields()->ToArray())
            if (const auto irregular = Supports<IJetFieldIrregular>(field))
              for (const auto& p : irregular->GetPilePointList()->ToArray())
                p->SetData(std::round(p->GetX() * 1e3) / 1e3, std::round(p->GetY() * 1e3) / 1e3);
        },
        {});
    ASSERT_EQ(there.Failure, "") << degrees;
    const TRunDifference d = compareRuns(here, there, 2e-3);
    std::printf("raft_jet turned %g°, columns written to 1 mm: %zu / %zu nodes, %d moved, %d other triangles\n",
                degrees, here.X.size(), there.X.size(), d.LostNodes, d.OtherTriangles);
    EXPECT_EQ(there.X.size(), here.X.size()) << degrees;
    EXPECT_EQ(d.LostNodes, 0) << degrees;
  }
}

// The examples turned by odd angles exactly, and the same written as a drawing exported to 0.1 mm or to 1 mm
// writes them (plates, loads and boreholes): the mean and the largest settlement within 0.2 % of the exact turn.
// The compressible depth on a row, the boreholes' diagonals and the contour mesher's equal choices followed the
// writing (+1.9 ... +5.8 %); now the worst gap is 0.04 % of the mean. The columns and piles are written too.
// RV_FULL_SWEEP=1 takes five angles. A free node that lay a hair from half the mesh's size from a pile gave way
// to it or stayed as the writing had it (raft_jet 143° written to 1 mm: 224 nodes against 223, largest −0.34 %;
// raft_piles written to 1 mm at 17.3°, 133° and 251.7°: 219 against 220); now it moves away from the pile by
// an amount that shrinks to nothing at that distance, and every pile raft keeps its count (worst gap 0.013 %).
// Every example keeps its node count: the contour mesher tried the first of the corners whose angles tie within
// the snap, and when that one could not be cut it passed over the whole tie, the smallest corner among them too
// (flexible.rvpx turned 133° and written to 1 mm: 548 nodes against 547, a sliver at the last corners).
TEST_P(ExampleDrawings, TurnedAndWrittenToAMillimetreSettleAsTurnedExactly) {
  const double x0 = 512600, y0 = 6012700;
  std::vector<double> angles = {133.0, 82.5603};
  if (std::getenv("RV_FULL_SWEEP")) angles = {17.3, 82.5603, 133.0, 143.0, 251.7};
  const auto& file = examples::ExampleFiles()[GetParam()];
  for (const double degrees : angles) {
      const TPlaneTransform turned{degrees * std::numbers::pi / 180, x0, y0, 0, 0};
      const TBuild exact = [&](const IPtr<IRuvoltProject>& P) {
        file.Build(P);
        TransformModel(P->GetModel(), turned);
      };
      const TPlateRun here = runPlates(exact, TPlaneTransform{});
      ASSERT_EQ(here.Failure, "") << file.FileName;
      for (const double step : {1e-4, 1e-3}) {
        const TBuild written = [&](const IPtr<IRuvoltProject>& P) {
          exact(P);
          RoundModel(P->GetModel(), step);
        };
        const TPlateRun there = runPlates(written, TPlaneTransform{});
        const std::string name = std::string(file.FileName) + " turned " + std::to_string(degrees) +
                                 "°, written to " + std::to_string(step * 1e3) + " mm";
        ASSERT_EQ(there.Failure, "") << name;
        const TRunDifference d = compareRuns(here, there, 2 * step);
        std::printf("%s: mean %.4f / %.4f mm, largest %.4f / %.4f mm, %zu / %zu nodes, %d moved, %d other "
                    "triangles\n",
                    name.c_str(), here.Mean * 1e3, there.Mean * 1e3, here.Largest * 1e3, there.Largest * 1e3,
                    here.X.size(), there.X.size(), d.LostNodes, d.OtherTriangles);
        EXPECT_NEAR(there.Mean, here.Mean, 2e-3 * here.Mean) << name;
        EXPECT_NEAR(there.Largest, here.Largest, 2e-3 * here.Largest) << name;
        EXPECT_EQ(there.X.size(), here.X.size()) << name;
      }
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleDrawings, ::testing::Range(size_t(0), examples::ExampleFiles().size()),
                         [](const ::testing::TestParamInfo<size_t>& Info) {
                           std::string name = examples::ExampleFiles()[Info.param].FileName;
                           name = name.substr(0, name.find('.'));
                           return name;
                         });

}  // namespace
}  // namespace core::test
