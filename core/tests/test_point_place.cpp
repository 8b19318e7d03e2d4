// One answer to "is this point on the plate": the checks that run before the calculation (a plate no load reaches,
// columns under a plate, moments on a flexible plate) and the calculation itself (the snap, then the geometry,
// loads and pile stages) ask the same predicate, so a pile or a load corner a hair off a side, at a vertex, in
// the notch of a concave plate or in a plate's hole is on the plate for all of them or for none. The old angle
// sum of the polygons (its own tolerance, no snap) and the crossing rule of the calculation (the snap first)
// answered differently just outside a side: the check warned of a plate without load that the calculation loaded.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "Common.Geometry.Classes.Polygon.h"
#include "Common.Geometry.Classes.PolygonHelper.h"
#include "Common.Geometry.Predicates.h"
#include "ModelTransform.h"
#include "RuvoltCore.PlateHolder.h"
#include "RuvoltCore.Project.h"
#include "RuvoltCore.SchemeChecker.Elements.h"
#include "RuvoltCore.Solver.Snap.h"

namespace core::test {
namespace {

using common::IPtr;
using common::Make;
using common::TLPoint;

struct TShape {
  std::string Name;
  std::vector<TLPoint> Ring;  // in the plate's own frame
};

// A raft, an L-shaped plate (a notch: its inner corner is concave) and a raft with a hole drawn as one outline
// (a slit of no width from the outer side to the hole).
std::vector<TShape> shapes() {
  const auto p = [](double X, double Y) { return TLPoint::Make(X, Y); };
  return {
      {"raft", {p(0, 0), p(30, 0), p(30, 18), p(0, 18)}},
      {"L", {p(0, 0), p(30, 0), p(30, 8), p(12, 8), p(12, 18), p(0, 18)}},
      {"hole",
       {p(0, 0), p(15, 0), p(15, 6), p(10, 6), p(10, 12), p(20, 12), p(20, 6), p(15, 6), p(15, 0), p(30, 0), p(30, 18),
        p(0, 18)}},
  };
}

// Points at a known distance from the outline: off the middle of each side along its normal, and off each convex
// vertex along its outer bisector (there the vertex is the nearest point of the outline). Distance > 0: outside
// by that much; < 0: inside by that much.
struct TProbe {
  TLPoint Point;
  double Distance;
  std::string Where;
};

std::vector<TProbe> probes(const std::vector<TLPoint>& Ring, double Step) {
  std::vector<TProbe> result;
  const size_t n = Ring.size();
  double area2 = 0;
  for (size_t i = 0; i < n; ++i) area2 += Ring[i].X * Ring[(i + 1) % n].Y - Ring[(i + 1) % n].X * Ring[i].Y;
  const double turn = area2 > 0 ? 1 : -1;  // counter-clockwise: the outer normal of A->B is (dy, -dx)
  for (size_t i = 0; i < n; ++i) {
    const TLPoint a = Ring[i], b = Ring[(i + 1) % n], c = Ring[(i + 2) % n];
    const double dx = b.X - a.X, dy = b.Y - a.Y, length = std::hypot(dx, dy);
    if (!(length > 0)) continue;
    const double nx = turn * dy / length, ny = -turn * dx / length;
    const TLPoint middle = TLPoint::Make((a.X + b.X) / 2, (a.Y + b.Y) / 2);
    // The slit's two sides lie on one line: a point off them is inside, at whatever distance; the corners at its
    // ends are nearer to the sides they meet than along their bisector.
    const auto isOnSlit = [](const TLPoint& V) { return std::fabs(V.X - 15) < 1e-9 && V.Y < 6.5; };
    if (!isOnSlit(a) || !isOnSlit(b))
      for (const double sign : {1.0, -1.0})
        result.push_back({TLPoint::Make(middle.X + sign * Step * nx, middle.Y + sign * Step * ny), sign * Step,
                          "side " + std::to_string(i) + (sign > 0 ? " outside" : " inside")});
    // The vertex b, when the outline turns there towards its inside (a convex corner).
    const double ex = c.X - b.X, ey = c.Y - b.Y, el = std::hypot(ex, ey);
    if (!(el > 0) || turn * (dx * ey - dy * ex) <= 0 || isOnSlit(b)) continue;
    const double mx = nx + turn * ey / el, my = ny - turn * ex / el, ml = std::hypot(mx, my);
    result.push_back({TLPoint::Make(b.X + Step * mx / ml, b.Y + Step * my / ml), Step,
                      "corner " + std::to_string((i + 1) % n) + " outside"});
  }
  return result;
}

struct TFrame {
  std::string Name;
  TPlaneTransform Transform;
};

std::vector<TFrame> frames() {
  std::vector<TFrame> result;
  for (const bool isSite : {false, true})
    for (const double degrees : {0.0, 13.0, 45.0}) {
      TPlaneTransform t;
      t.Angle = degrees * std::numbers::pi / 180;
      if (isSite) t.ShiftX = 5e5, t.ShiftY = 6e6;
      result.push_back({std::string(isSite ? "site" : "origin") + ", " + std::to_string(int(degrees)) + "°", t});
    }
  return result;
}

TLPoint placed(const TPlaneTransform& T, const TLPoint& P) {
  double x = P.X, y = P.Y;
  T.Apply(x, y);
  return TLPoint::Make(x, y);
}

// A point load at P, a pile of an irregular jet field at P: the check that warns of a plate without load, the
// columns under the plate, the snap of the calculation and the point-in-polygon of every outline answer alike,
// and as the distance says: on the plate within the snap outside it, off it beyond.
TEST(OnePointPlace, TheChecksAndTheSnappedCalculationPutAPointNearAPlateOutlineAlike) {
  int32_t count = 0;
  for (const double snap : {0.0005, 0.001, 0.005})
    for (const TFrame& frame : frames())
      for (const TShape& shape : shapes())
        for (const double share : {0.5, 0.99, 1.01, 1.5, 2.0, 5.0}) {
          SCOPED_TRACE(::testing::Message() << shape.Name << ", " << frame.Name << ", snap " << snap << " m, "
                                            << share << " × the snap");
          std::vector<TLPoint> ring;
          for (const TLPoint& p : shape.Ring) ring.push_back(placed(frame.Transform, p));
          for (const TProbe& probe : probes(shape.Ring, share * snap)) {
            SCOPED_TRACE(probe.Where);
            const TLPoint p = placed(frame.Transform, probe.Point);
            const bool expected = probe.Distance < 0 || share < 1;

            IPtr<TProject> project = Make<TProject>();
            const IPtr<IModel> model = project->GetModel();
            const IPtr<ISettings> settings = project->GetSettings();
            settings->GetCalc()->SetCrossPolygonsEps(snap);
            const IPtr<IPlate> plate = model->GetPlates()->AddNew();
            const IPtr<common::IKVPolygon> outline = plate->GetPolygons()->AddNew();
            for (const TLPoint& v : ring) outline->GetPoints()->AddNew(v.X, v.Y);
            model->GetLoads()->GetPointLoads()->AddNew(p.X, p.Y, 1e4, 0, 0);

            // The calculation: the snap puts the point, the stages take the plate that holds the snapped place.
            const TModelSnap modelSnap(model, snap);
            const TSnapPlace place = modelSnap.Place(p);
            const bool isCalculated = common::PlaceOfPoint(ring, place.Point) != common::ppOutside;
            EXPECT_EQ(isCalculated, expected) << "the calculation";
            // The check of plates without load.
            const IPtr<ISchemeCheckerEventList> events =
                Make<TSCElementPlateForce>(model, project->GetCalculatedData(), settings)->Check();
            EXPECT_EQ(!events, expected) << "the check of plates without load";
            // The columns under a plate and the moments on a flexible plate ask this.
            EXPECT_EQ(IsPointOnPlate(plate, p.X, p.Y, snap), expected) << "a pile under the plate";
            // Without the snap, every outline test answers as the predicates.
            const bool exact = common::PlaceOfPoint(ring, p) != common::ppOutside;
            EXPECT_EQ(exact, probe.Distance < 0);
            EXPECT_EQ(plate->IsContainPoint(p.X, p.Y), exact);
            EXPECT_EQ(outline->IsContainPoint(p.X, p.Y, 0), exact);
            EXPECT_EQ(common::PolygonHelper()->IsPointInPolygon(outline->GetPoints(), p.X, p.Y, 0), exact);
            // The outline's own Eps is the same snap.
            EXPECT_EQ(outline->IsContainPoint(p.X, p.Y, snap), expected);
            ++count;
          }
        }
  EXPECT_GT(count, 1000);
}

// A hair off a side or a vertex (far below any snap: the rounding of coordinates typed at the site), every test
// of a point against an outline answers as the predicates: the angle sum took a point 1e-9 m outside a side at
// the site as outside, the calculation as on it.
TEST(OnePointPlace, EveryOutlineTestAnswersAsThePredicatesAHairOffASide) {
  for (const TFrame& frame : frames())
    for (const TShape& shape : shapes())
      for (const double hair : {0.0, 1e-12, 1e-10, 1e-9, 1e-8, 1e-6}) {
        SCOPED_TRACE(::testing::Message() << shape.Name << ", " << frame.Name << ", " << hair << " m");
        std::vector<TLPoint> ring;
        IPtr<common::IKVPolygon> outline = Make<common::TKVPolygon>();
        for (const TLPoint& v : shape.Ring) {
          ring.push_back(placed(frame.Transform, v));
          outline->GetPoints()->AddNew(ring.back().X, ring.back().Y);
        }
        std::vector<TProbe> all = probes(shape.Ring, hair);
        for (const TLPoint& v : shape.Ring) all.push_back({v, 0, "vertex"});
        for (const TProbe& probe : all) {
          SCOPED_TRACE(probe.Where);
          const TLPoint p = placed(frame.Transform, probe.Point);
          const common::TPointPlace place = common::PlaceOfPoint(ring, p);
          const bool contained = place != common::ppOutside;
          EXPECT_EQ(outline->IsContainPoint(p.X, p.Y, 0), contained);
          EXPECT_EQ(common::PolygonHelper()->IsPointInPolygon(outline->GetPoints(), p.X, p.Y, 0), contained);
          // Within rounding of the outline, as the predicates count it: on the boundary.
          // (The shortest side is 5 m long.)
          if (std::fabs(probe.Distance) <= common::GeoTolerance(5, common::GeoScaleOf(ring)) / 2) {
            EXPECT_EQ(place, common::ppBoundary);
          }
          if (probe.Distance < 0) {
            EXPECT_TRUE(contained);
          }
          if (probe.Distance >= 1e-6) {
            EXPECT_FALSE(contained);
          }
        }
      }
}

}  // namespace
}  // namespace core::test
