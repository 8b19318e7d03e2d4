// Area loads a few millimetres inside a finely drawn outline: the mesh goes through a coarser form of such an
// outline, and the elements along it carry the part of the load in the crescents between the two.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Common.Geometry.Classes.Polygon.h"
#include "ModelTransform.h"
#include "RuvoltCore.Project.h"
#include "RuvoltCore.Results.InnerTypes.h"
#include "SyntheticRun.h"

namespace core::test {
namespace {

using common::IPtr;
using common::Make;

struct TXY {
  double X, Y;
};

// The area and the static moments (about Centre) of a simple ring.
struct TRingData {
  double A = 0, Sx = 0, Sy = 0;
};
TRingData ringData(const std::vector<TXY>& Ring, const TXY& Centre) {
  TRingData r;
  for (size_t i = 0; i < Ring.size(); ++i) {
    const double x1 = Ring[i].X - Centre.X, y1 = Ring[i].Y - Centre.Y;
    const double x2 = Ring[(i + 1) % Ring.size()].X - Centre.X, y2 = Ring[(i + 1) % Ring.size()].Y - Centre.Y;
    const double cross = x1 * y2 - x2 * y1;
    r.A += cross / 2;
    r.Sy += (x1 + x2) * cross / 6;
    r.Sx += (y1 + y2) * cross / 6;
  }
  if (r.A < 0) r = {-r.A, -r.Sx, -r.Sy};
  return r;
}

// A round plate of N sides (R 10 m about (30, 20)), mesh side 2 m, with 300 kPa over the ring sector from R 9 m
// to R Edge between 0° and 60°, its arcs drawn in chords of Chord degrees (0: as finely as the plate's), in Frame;
// the stages through the loads.
struct TRingSectorRun : TSyntheticRun {
  std::vector<TXY> Load;
  TXY Centre{30, 20};

  TRingSectorRun(int32_t N, double Edge, TPlateType Type, const TPlaneTransform& Frame, double Chord = 0)
      : TSyntheticRun(2) {
    const auto model = Project->GetModel();
    const auto plate = AddConcretePlate(model, Type);
    const auto at = [&](double R, double Turn) {
      TXY p{30 + R * std::cos(Turn), 20 + R * std::sin(Turn)};
      Frame.Apply(p.X, p.Y);
      return p;
    };
    const auto outline = plate->GetPolygons()->AddNew()->GetPoints();
    for (int32_t i = 0; i < N; ++i) {
      const TXY p = at(10, 2 * M_PI * i / N);
      outline->AddNew(p.X, p.Y);
    }
    const int32_t steps = Chord > 0 ? int32_t(std::lround(60 / Chord)) : N / 6;
    for (int32_t i = 0; i <= steps; ++i) Load.push_back(at(9, M_PI / 3 * i / steps));
    for (int32_t i = steps; i >= 0; --i) Load.push_back(at(Edge, M_PI / 3 * i / steps));
    const IPtr<common::IKVPolygon> polygon = Make<common::TKVPolygon>();
    for (const TXY& v : Load) polygon->GetPoints()->AddNew(v.X, v.Y);
    model->GetLoads()->GetAreaLoads()->AddNew(polygon, -2, 300e3);
    Frame.Apply(Centre.X, Centre.Y);
    RunThroughTheLoads();
  }
};

// The plate carries the sector's force and both moments to 1e-8.
void expectCarriedWhole(const TRingSectorRun& Run) {
  const TRingData exact = ringData(Run.Load, Run.Centre);
  const auto pre = Run.Results->GetPlate(0)->GetPreCalc();
  EXPECT_NEAR(pre->GetFz0() / (300e3 * exact.A), 1, 1e-8);
  const double xc = pre->GetXc() - Run.Centre.X, yc = pre->GetYc() - Run.Centre.Y;
  EXPECT_NEAR(pre->GetMx0(), -300e3 * (exact.Sx - yc * exact.A), 1e-8 * 300e3 * exact.A * 10);
  EXPECT_NEAR(pre->GetMy0(), 300e3 * (exact.Sy - xc * exact.A), 1e-8 * 300e3 * exact.A * 10);
}

// The ring sector a few millimetres inside the outline of a 72-, 360- or 720-gon, finite-element and flexible, at
// the origin and turned at the site: the run is valid and the plate carries the load's force and both moments
// to 1e-8. Before, the crescents between the mesh's coarser outline and the drawn one had no element: with the
// edge at 9.99 or 9.995 m about 0.1 % of the load was lost (720 sides, the sector drawn in 2° chords: 2 965 201 N
// of 2 968 206 N), within what the coverage check let pass.
TEST(LoadNearAFineOutline, ARingSectorInsideAFinelyDrawnCircleIsCarriedWhole) {
  const TPlaneTransform frames[] = {{}, {13 * M_PI / 180, 30, 20, 512345.678, 6012345.912}};
  int32_t k = 0;
  for (const int32_t n : {72, 360, 720})
    for (const double edge : {9.9, 9.99, 9.995}) {
      ++k;
      const TPlateType type = k % 2 ? ptFiniteElement : ptFlexible;
      const TPlaneTransform& frame = frames[size_t(k / 2) % 2];
      SCOPED_TRACE(std::to_string(n) + " sides, the edge at R " + std::to_string(edge) + " m, " +
                   (type == ptFlexible ? "flexible" : "FE") + (frame.Angle != 0 ? ", turned at the site" : ""));
      TRingSectorRun run(n, edge, type, frame);
      ASSERT_EQ(run.Failure, "");
      expectCarriedWhole(run);
    }
}

// The sector's arcs drawn in chords of their own, finer or coarser than the outline's, its outer vertices at
// 0.99, 1 and 1.01 × the reach within which the mesh follows the outline instead of the load (a twentieth of the
// side, here 0.1 m), and a few millimetres inside: the run is valid and the plate carries the load's force and
// both moments to 1e-8. (Vertices within the snap of a side go onto it and the load grows by the sliver
// between, as it should; the table keeps them farther in.)
TEST(LoadNearAFineOutline, ARingSectorInChordsOfItsOwnIsCarriedWhole) {
  const TPlaneTransform site{161 * M_PI / 180, 30, 20, 512345.678, 6012345.912};
  const struct {
    int32_t N;
    double Chord, Edge;
    TPlateType Type;
    bool IsAtSite;
  } cases[] = {{72, 1, 9.899, ptFiniteElement, true},   {72, 2, 9.9, ptFlexible, false},
               {72, 5, 9.901, ptFiniteElement, false},  {360, 1, 9.9, ptFlexible, true},
               {360, 1, 9.995, ptFiniteElement, true},  {360, 5, 9.899, ptFiniteElement, false},
               {360, 2, 9.95, ptFiniteElement, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.N) + " sides, chords of " + std::to_string(c.Chord) + "°, the edge at R " +
                 std::to_string(c.Edge) + " m, " + (c.Type == ptFlexible ? "flexible" : "FE") +
                 (c.IsAtSite ? ", turned at the site" : ""));
    TRingSectorRun run(c.N, c.Edge, c.Type, c.IsAtSite ? site : TPlaneTransform{}, c.Chord);
    ASSERT_EQ(run.Failure, "");
    expectCarriedWhole(run);
  }
}

// A 360-gon with the sector drawn in 2° chords (its vertices at the outline's own angles), a flexible plate at the
// origin: the run is valid and carries the load. Before, the overlay's bridge ran along the line of the sector's
// first side, a chord of its concave inner arc, on through the sector to the outline: with the edge at R 9.9 m
// (every outer vertex 0.0996–0.1 m from the outline, at the reach, so the sector shares the outline's arc) the
// contour mesher stopped «…TMyContour.InsertPoint: Dist задана некорректно»; with the edge at 9.5 m the sharp
// pieces ran for minutes in the mesher's ray casts.
TEST(LoadNearAFineOutline, ARingSectorInTheOutlinesOwnAnglesMeshes) {
  for (const double edge : {9.9, 9.5}) {
    SCOPED_TRACE("the edge at R " + std::to_string(edge) + " m");
    TRingSectorRun run(360, edge, ptFlexible, TPlaneTransform{}, 2);
    ASSERT_EQ(run.Failure, "");
    expectCarriedWhole(run);
  }
}

}  // namespace
}  // namespace core::test
