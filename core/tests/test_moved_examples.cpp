// The example projects moved by a fractional offset give the same mesh and the same settlements, and turned by
// an odd angle the same largest settlements within the mesh's discretisation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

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

using TBuild = void (*)(const IPtr<IRuvoltProject>&);

struct TExample {
  const char* Name;
  TBuild Build;
};

const TExample Examples[] = {
    {"example", [](const IPtr<IRuvoltProject>& P) { examples::BuildExampleProject(P); }},
    {"flexible", [](const IPtr<IRuvoltProject>& P) { examples::BuildFlexibleExample(P); }},
    {"rigid", [](const IPtr<IRuvoltProject>& P) { examples::BuildRigidExample(P); }},
    {"raft", [](const IPtr<IRuvoltProject>& P) { examples::BuildRaftExample(P); }},
    {"raft_jet", [](const IPtr<IRuvoltProject>& P) { examples::BuildRaftExample(P, examples::TRaftVariant::JetCluster); }},
    {"raft_piles",
     [](const IPtr<IRuvoltProject>& P) { examples::BuildRaftExample(P, examples::TRaftVariant::StandingPiles); }}};

// Per node of every area: the plate's settlement where there is one, else the soil's; the plates' mean
// settlement weighted by the areas of the mesh's triangles, and the first plate's compressible depths.
struct TRunResult {
  std::string Failure;
  std::vector<double> X, Y, S;
  double MaxPlate = 0;
  double MeanPlate = 0, HMin = 0, HMax = 0;
};

// IsBySideSize meshes every example by the side size, also those that are meshed by a node count.
TRunResult runExample(TBuild Build, double SideSize, const TPlaneTransform* Transform, bool IsBySideSize = false) {
  const IPtr<IRuvoltProjectExt> project = Make<TProject>();
  Build(project);
  project->GetSettings()->GetMesh()->SetSideSize(SideSize);
  if (IsBySideSize) project->GetSettings()->GetMesh()->SetMeshMethod(mmSideSize);
  if (Transform) TransformModel(project->GetModel(), *Transform);
  const auto results = Supports<IInnerResults>(project->GetResults());
  TRunResult r;
  r.Failure = CalculateProject(project);
  if (!r.Failure.empty()) return r;
  double plateArea = 0, plateVolume = 0;
  for (int32_t a = 0; a < results->GetAreaCount(); ++a) {
    const auto area = results->GetArea(a);
    const auto mesh = area->GetMesh();
    const auto data = area->GetData();
    if (area->GetGeometry()->GetPlateIndex() >= 0)
      for (int32_t e = 0; e < mesh->GetElemCount(); ++e) {
        const TMeshElem elem = mesh->GetElem(e);
        const auto p1 = mesh->GetPoint(elem.Point1Index), p2 = mesh->GetPoint(elem.Point2Index),
                   p3 = mesh->GetPoint(elem.Point3Index);
        const double size = std::fabs((p2.X - p1.X) * (p3.Y - p1.Y) - (p3.X - p1.X) * (p2.Y - p1.Y)) / 2;
        plateArea += size;
        plateVolume += size * (data->GetSp(elem.Point1Index) + data->GetSp(elem.Point2Index) +
                               data->GetSp(elem.Point3Index)) / 3;
      }
    for (int32_t i = 0; i < std::min(mesh->GetPointCount(), data->GetNodeCount()); ++i) {
      r.X.push_back(mesh->GetPoint(i).X);
      r.Y.push_back(mesh->GetPoint(i).Y);
      const double sp = data->GetSp(i);
      r.S.push_back(std::isnan(sp) ? data->GetSg(i) : sp);
      if (!std::isnan(sp) && area->GetGeometry()->GetPlateIndex() >= 0) r.MaxPlate = std::max(r.MaxPlate, sp);
    }
  }
  r.MeanPlate = plateArea > 0 ? plateVolume / plateArea : 0;
  if (const auto summary = results->GetResultsManager()->GetPlateSummary(0)) {
    r.HMin = summary->GetHMin();
    r.HMax = summary->GetHMax();
  }
  return r;
}

TEST(MovedExamples, FractionalOffsetGivesTheSameMeshAndSettlements) {
  // Both through the transform, so that both have their jet fields as irregular ones.
  const TPlaneTransform identity{}, moved{0, 0, 0, 123456.789, -654321.123};
  for (const TExample& example : Examples) {
    SCOPED_TRACE(example.Name);
    const TRunResult here = runExample(example.Build, 2.0, &identity);
    const TRunResult there = runExample(example.Build, 2.0, &moved);
    ASSERT_EQ(here.Failure, "");
    ASSERT_EQ(there.Failure, "");
    ASSERT_EQ(here.S.size(), there.S.size());
    double worst = 0, largest = 0;
    for (size_t i = 0; i < here.S.size(); ++i) {
      ASSERT_NEAR(there.X[i] - moved.ShiftX, here.X[i], 1e-6) << "node " << i;
      ASSERT_NEAR(there.Y[i] - moved.ShiftY, here.Y[i], 1e-6) << "node " << i;
      worst = std::max(worst, std::fabs(there.S[i] - here.S[i]));
      largest = std::max(largest, std::fabs(here.S[i]));
    }
    EXPECT_LE(worst, 1e-6 * largest);
  }
}

// Turned by 17° about the origin and moved to the site: the largest plate settlement is the unturned one up to
// rounding (measured 0.00 % for every example; 0.5 % for the combined one while the mesh started from another
// corner when turned).
TEST(MovedExamples, TurnedModelKeepsItsLargestSettlement) {
  const TPlaneTransform turned{17 * M_PI / 180, 0, 0, 512345.678, 6012345.912};
  for (const TExample& example : Examples) {
    SCOPED_TRACE(example.Name);
    const TPlaneTransform identity{};
    const TRunResult here = runExample(example.Build, 2.0, &identity);
    const TRunResult there = runExample(example.Build, 2.0, &turned);
    ASSERT_EQ(here.Failure, "");
    ASSERT_EQ(there.Failure, "");
    const double change = there.MaxPlate / here.MaxPlate - 1;
    std::printf("%s: largest plate settlement %.3f mm, turned 17° at the site %.3f mm (%+.2f %%)\n", example.Name,
                here.MaxPlate * 1e3, there.MaxPlate * 1e3, change * 100);
    EXPECT_LT(std::fabs(change), 1e-4);
  }
}

}  // namespace
}  // namespace core::test

namespace core::test {
namespace {

// The raft with a moment on its first wall, per metre, or the same moment as point moments along the wall.
void buildRaftWithWallMoment(const IPtr<IRuvoltProject>& P, bool IsAsPoints) {
  examples::BuildRaftExample(P);
  const double m = 5e5;  // N·m/m
  const auto wall = P->GetModel()->GetLoads()->GetLinearLoads()->GetItem(0);
  if (!IsAsPoints) {
    wall->GetLoadNode1()->SetMomentX(m);
    wall->GetLoadNode2()->SetMomentX(m);
    return;
  }
  const auto a = wall->GetLoadNode1()->GetPoint(), b = wall->GetLoadNode2()->GetPoint();
  const int32_t n = 58;
  const double length = std::hypot(b->GetX() - a->GetX(), b->GetY() - a->GetY());
  for (int32_t k = 0; k < n; ++k) {
    const double t = (k + 0.5) / n;
    P->GetModel()->GetLoads()->GetPointLoads()->AddNew(a->GetX() + t * (b->GetX() - a->GetX()),
                                                       a->GetY() + t * (b->GetY() - a->GetY()), 0, m * length / n, 0);
  }
}

TEST(WallMoments, WallMomentReachesTheFEPlateAsPointMomentsDo) {
  const TRunResult plain = runExample([](const IPtr<IRuvoltProject>& P) { examples::BuildRaftExample(P); }, 2.0, nullptr);
  const TRunResult wall = runExample([](const IPtr<IRuvoltProject>& P) { buildRaftWithWallMoment(P, false); }, 2.0, nullptr);
  const TRunResult points = runExample([](const IPtr<IRuvoltProject>& P) { buildRaftWithWallMoment(P, true); }, 2.0, nullptr);
  ASSERT_EQ(plain.Failure, "");
  ASSERT_EQ(wall.Failure, "");
  ASSERT_EQ(points.Failure, "");
  std::printf("raft: largest plate settlement %.3f mm plain, %.3f mm with the wall's moment, %.3f mm with it as point "
              "moments\n",
              plain.MaxPlate * 1e3, wall.MaxPlate * 1e3, points.MaxPlate * 1e3);
  EXPECT_GT(std::fabs(wall.MaxPlate - plain.MaxPlate), 0.05 * plain.MaxPlate);
  EXPECT_NEAR(wall.MaxPlate / points.MaxPlate, 1, 0.05);
}

}  // namespace
}  // namespace core::test

namespace core::test {
namespace {

// A flexible rectangle at 60 kPa on one soil 40 m thick under four boreholes, drawn along the axes at the site.
void buildFlexibleRectangle(const IPtr<IRuvoltProject>& P, const std::string& Name, double x0, double y0,
                            double Width, double Height) {
  const auto model = P->GetModel();
  examples::AddExampleGeology(model, {{"1", "Суглинок полутвёрдый", 19000, 20000, 15e6, 0.35}},
                              {{x0 - 30, y0 - 40, 150.0, {40}},
                               {x0 + 70, y0 - 40, 150.0, {40}},
                               {x0 + 70, y0 + 44, 150.0, {40}},
                               {x0 - 30, y0 + 44, 150.0, {40}}});
  const auto plate = examples::AddRectanglePlate(model, Name, x0, y0, x0 + Width, y0 + Height, 150.0, 0.5);
  plate->SetPlateType(ptFlexible);
  model->GetLoads()->GetPlateLoads()->AddNew(plate, 60e3);
  P->GetSettings()->GetPlate()->SetPlateType(ptFlexible);
  P->GetSettings()->GetMesh()->SetMeshMethod(mmSideSize);
}

// A strip foundation 40 × 4 m.
void buildStrip(const IPtr<IRuvoltProject>& P) { buildFlexibleRectangle(P, "Лента", 512300, 6012400, 40, 4); }

// The turn of a model about the centre of its first plate's box, where it stands.
TPlaneTransform turnInPlace(TBuild Build, double Degrees) {
  const IPtr<IRuvoltProjectExt> project = Make<TProject>();
  Build(project);
  const auto plate = Supports<IInnerPlate>(project->GetModel()->GetPlates()->GetItem(0));
  return {Degrees * M_PI / 180, (plate->GetXMin() + plate->GetXMax()) / 2, (plate->GetYMin() + plate->GetYMax()) / 2,
          0, 0};
}

// A slab 24 × 16 m: its minimum compressible depth, 0.1·16 + 4 = 5.6 m, falls on a row of the summation table
// (steps of 0.2 m).
void buildSlab(const IPtr<IRuvoltProject>& P) { buildFlexibleRectangle(P, "Плита", 512306, 6012404, 24, 16); }

// The slab turned where it stands has its width a few units of the last place off 16 m, so its minimum depth lay
// a hair below the row and the summation took the next row as well: 2.9 % more settlement at every mesh size
// (the combined example's gap at 17°-30°).
TEST(TurnedExamples, CompressibleDepthOnARowIsNotMovedByTheRoundingOfATurnedPlate) {
  const TRunResult along = runExample(buildSlab, 2.0, nullptr);
  ASSERT_EQ(along.Failure, "");
  for (const double degrees : {17.0, 30.0}) {
    const TPlaneTransform turn = turnInPlace(buildSlab, degrees);
    const TRunResult turned = runExample(buildSlab, 2.0, &turn);
    ASSERT_EQ(turned.Failure, "") << degrees << "°";
    EXPECT_NEAR(turned.HMin, along.HMin, 1e-6) << degrees << "°";
    EXPECT_NEAR(turned.MaxPlate / along.MaxPlate, 1, 0.005) << degrees << "°";
    EXPECT_NEAR(turned.MeanPlate / along.MeanPlate, 1, 0.005) << degrees << "°";
  }
}

// A strip drawn at 45° has the width it has drawn along the axes: the same compressible depth and settlements
// within the mesh's discretisation (the width of the axis-parallel box gave a depth 2.6 times as large and
// settlements 40 % larger).
TEST(TurnedExamples, StripAt45DegreesSettlesAsAlongTheAxes) {
  const TRunResult along = runExample(buildStrip, 1.0, nullptr);
  const TPlaneTransform turned = turnInPlace(buildStrip, 45);
  const TRunResult slanted = runExample(buildStrip, 1.0, &turned);
  ASSERT_EQ(along.Failure, "");
  ASSERT_EQ(slanted.Failure, "");
  std::printf("strip: largest settlement %.3f / %.3f mm, mean %.3f / %.3f mm, Hc %.3f-%.3f / %.3f-%.3f m\n",
              along.MaxPlate * 1e3, slanted.MaxPlate * 1e3, along.MeanPlate * 1e3, slanted.MeanPlate * 1e3, along.HMin,
              along.HMax, slanted.HMin, slanted.HMax);
  EXPECT_NEAR(slanted.HMin, along.HMin, 1e-9 * along.HMin);
  EXPECT_NEAR(slanted.MaxPlate / along.MaxPlate, 1, 0.03);
  EXPECT_NEAR(slanted.MeanPlate / along.MeanPlate, 1, 0.03);
}

}  // namespace
}  // namespace core::test

namespace core::test {
namespace {

// Every example and the strip turned where it stands by 17°, 45° and 90°, at two mesh sizes: the largest plate
// settlement against the unturned model's at the same mesh size (the reference goes through the identity, so
// that its jet fields are irregular ones as well). A turned plate gets its mesh turned and a turned jet field its
// cells turned, so the settlements are the unturned ones up to rounding: measured 0.000 % for every model at
// both sizes (before, up to 2.6 % at 2 m and 1.3 % at 1 m: the mesh started from another corner, its sizes were
// read along rays fixed to the axes, and columns of a turned jet field's rows lost their cells).
TEST(TurnedExamples, SettlementsDoNotDependOnHowThePlateIsDrawn) {
  std::vector<TExample> models(std::begin(Examples), std::end(Examples));
  models.push_back({"strip", buildStrip});
  const double sides[] = {2.0, 1.0}, bounds[] = {1e-4, 1e-4};
  const TPlaneTransform identity{};
  for (const TExample& model : models) {
    SCOPED_TRACE(model.Name);
    double worst[2] = {0, 0};
    for (int m = 0; m < 2; ++m) {
      const TRunResult here = runExample(model.Build, sides[m], &identity, true);
      ASSERT_EQ(here.Failure, "") << "mesh " << sides[m];
      for (const double degrees : {17.0, 45.0, 90.0}) {
        const TPlaneTransform turn = turnInPlace(model.Build, degrees);
        const TRunResult there = runExample(model.Build, sides[m], &turn, true);
        ASSERT_EQ(there.Failure, "") << "mesh " << sides[m] << ", " << degrees << "°";
        const double dMax = there.MaxPlate / here.MaxPlate - 1, dMean = there.MeanPlate / here.MeanPlate - 1;
        std::printf("%-10s mesh %.1f m, %2.0f°: largest %.3f → %.3f mm (%+.2f %%), mean %.3f → %.3f mm (%+.2f %%)\n",
                    model.Name, sides[m], degrees, here.MaxPlate * 1e3, there.MaxPlate * 1e3, dMax * 100,
                    here.MeanPlate * 1e3, there.MeanPlate * 1e3, dMean * 100);
        worst[m] = std::max(worst[m], std::fabs(dMax));
      }
    }
    std::printf("%-10s worst change of the largest settlement %.2f %% at mesh %.1f m, %.2f %% at %.1f m\n", model.Name,
                worst[0] * 100, sides[0], worst[1] * 100, sides[1]);
    EXPECT_LE(worst[0], bounds[0]);
    EXPECT_LE(worst[1], bounds[1]);
  }
}

// The example turned by 17° where it stands was refused («FSolverSoil.S задана некорректно»): the turned rows of
// its jet columns, straight only up to rounding, made triangles of no area, and a node next to one took an
// infinite column share.
TEST(TurnedExamples, ExampleTurnedInPlaceIsNotRefused) {
  const TPlaneTransform turn = turnInPlace(Examples[0].Build, 17);
  const TRunResult turned = runExample(Examples[0].Build, 2.0, &turn, true);
  EXPECT_EQ(turned.Failure, "");
  EXPECT_GT(turned.MaxPlate, 0);
}

}  // namespace
}  // namespace core::test

namespace core::test {
namespace {

// The raft on standing piles converged to 1e-6 m: at the iteration's default tolerance (0.2 mm, 4 % of this
// raft's settlement) its settlements tell where the iteration stopped more than what the mesh gives.
void buildRaftOnPilesConverged(const IPtr<IRuvoltProject>& P) {
  examples::BuildRaftExample(P, examples::TRaftVariant::StandingPiles);
  P->GetSettings()->GetCalc()->SetNormEps(1e-6);
}

// The changes that did not shrink from the 2 m to the 1 m mesh above, at the finer meshes and converged: the
// largest and the mean plate settlement turned by 17°, 45° and 90° where the model stands, against the unturned
// model at the same mesh size. They were up to 0.2 % (raft on piles, largest) and 1.3 % (strip, mean at 1 m,
// its 4 m width on 1 m triangles); with the mesh turned along they are the unturned ones up to rounding at every
// mesh size (measured 0.000 %).
TEST(TurnedExamples, RaftOnPilesAndStripKeepTheirSettlementsAtFinerMeshes) {
  struct TCase {
    TExample Model;
    int32_t MeshCount;  // of 2, 1 and 0.5 m
  };
  const TCase cases[] = {{{"raft_piles", buildRaftOnPilesConverged}, 2}, {{"strip", buildStrip}, 3}};
  const double sides[] = {2.0, 1.0, 0.5}, bound = 1e-4;
  const TPlaneTransform identity{};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Model.Name);
    for (int32_t m = 0; m < c.MeshCount; ++m) {
      const TRunResult here = runExample(c.Model.Build, sides[m], &identity, true);
      ASSERT_EQ(here.Failure, "") << "mesh " << sides[m];
      double worstLargest = 0, worstMean = 0;
      for (const double degrees : {17.0, 45.0, 90.0}) {
        const TPlaneTransform turn = turnInPlace(c.Model.Build, degrees);
        const TRunResult there = runExample(c.Model.Build, sides[m], &turn, true);
        ASSERT_EQ(there.Failure, "") << "mesh " << sides[m] << ", " << degrees << "°";
        worstLargest = std::max(worstLargest, std::fabs(there.MaxPlate / here.MaxPlate - 1));
        worstMean = std::max(worstMean, std::fabs(there.MeanPlate / here.MeanPlate - 1));
      }
      std::printf("%-10s mesh %.1f m: worst change of the largest settlement %.3f %%, of the mean %.3f %%\n",
                  c.Model.Name, sides[m], worstLargest * 100, worstMean * 100);
      EXPECT_LE(worstLargest, bound) << "mesh " << sides[m];
      EXPECT_LE(worstMean, bound) << "mesh " << sides[m];
    }
  }
}

// The raft on piles with the column at (27.5, 6.5) m from the plate's first corner moved along X by gPileShift: a
// micrometre put the column on the hull of the field, whose outline then tilted off the plate's side that it ran
// along, and the side's corner nodes fell out of the field (the largest settlement -0.14 %).
double gPileShift = 0;

void buildRaftWithShiftedPile(const IPtr<IRuvoltProject>& P) {
  examples::BuildRaftExample(P, examples::TRaftVariant::StandingPiles);
  const auto corner = P->GetModel()->GetPlates()->GetItem(0)->GetPolygons()->GetItem(0)->GetPoints()->GetItem(0);
  const auto piles = Supports<IJetFieldIrregular>(P->GetModel()->GetJetFields()->GetItem(0))->GetPilePointList();
  int32_t found = 0;
  for (int32_t i = 0; i < piles->GetCount(); ++i) {
    const auto pile = piles->GetItem(i);
    if (pile->GetX() - corner->GetX() == 27.5 && pile->GetY() - corner->GetY() == 6.5) {
      pile->SetX(pile->GetX() + gPileShift);
      ++found;
    }
  }
  ASSERT_EQ(found, 1);
}

TEST(MovedExamples, ColumnMovedByAHairKeepsTheLargestSettlement) {
  gPileShift = 0;
  const TRunResult here = runExample(buildRaftWithShiftedPile, 2.0, nullptr);
  ASSERT_EQ(here.Failure, "");
  for (const double shift : {-1e-6, 1e-6, 1e-5, 1e-3}) {
    gPileShift = shift;
    const TRunResult there = runExample(buildRaftWithShiftedPile, 2.0, nullptr);
    ASSERT_EQ(there.Failure, "") << shift;
    EXPECT_EQ(there.X.size(), here.X.size()) << shift;
    EXPECT_LE(std::fabs(there.MaxPlate / here.MaxPlate - 1), 1e-5) << shift;
  }
  gPileShift = 0;
}

}  // namespace
}  // namespace core::test

namespace core::test {
namespace {

// The layers between the four boreholes of a rectangle, which lie on one circle: the triangulator's diagonal
// followed the rounding of the coordinates, so the raft turned 17° at the site took the other diagonal than
// turned where it stands (at the plate's centre 4.9 / 7.9 m of the second and third layer against 5.4 / 7.3 m)
// and settled 2.6 % more. The layers at points of the plate now do not depend on where or how it is drawn.
TEST(TurnedExamples, BoreholeRectangleTakesOneDiagonalWhereverItIsDrawn) {
  const TBuild build = [](const IPtr<IRuvoltProject>& P) { examples::BuildRaftExample(P); };
  const TPlaneTransform turns[] = {{}, turnInPlace(build, 17), {17 * M_PI / 180, 0, 0, 512345.678, 6012345.912},
                                   turnInPlace(build, 45), {45 * M_PI / 180, 0, 0, -123456.789, 7654321.123},
                                   {107 * M_PI / 180, 0, 0, 1e6, -2e6}};
  const double points[][2] = {{15, 9}, {25, 3}, {5, 15}, {29, 17}};
  std::vector<double> reference;
  for (const TPlaneTransform& turn : turns) {
    const IPtr<IRuvoltProjectExt> project = Make<TProject>();
    build(project);
    TransformModel(project->GetModel(), turn);
    std::vector<double> layers;
    for (const auto& q : points) {
      double x = 512600 + q[0], y = 6012700 + q[1];
      turn.Apply(x, y);
      const auto borehole = project->GetCalculatedData()->GetBoreholeData()->CreateVirtualBorehole(x, y, false);
      ASSERT_TRUE(borehole);
      for (int32_t k = 0; k < borehole->GetSoilLayers()->GetCount(); ++k)
        layers.push_back(borehole->GetSoilLayers()->GetItem(k)->GetL());
    }
    if (reference.empty()) reference = layers;
    ASSERT_EQ(layers.size(), reference.size());
    for (size_t k = 0; k < layers.size(); ++k)
      EXPECT_NEAR(layers[k], reference[k], 1e-6) << "turn " << turn.Angle << " at " << turn.ShiftX << ", layer " << k;
  }
}

}  // namespace
}  // namespace core::test
