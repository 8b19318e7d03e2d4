// Choices of the mesh that are equal as drawn are settled by the shape, never by the order or the rounding: the
// diagonal of four nodes on one circle, and the part count of a side that is a multiple of the side size.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "Common.Geometry.Predicates.h"
#include "Common.Math.Triangulation.Delaunay.h"
#include "Common.Math.Triangulation.Flips.h"
#include "Common.Math.Triangulation.WithSideSettings.h"

using namespace common;

namespace {

// A grid of Nx × Ny cells of W × H: the outline's nodes first, counter-clockwise from the corner (0, 0), then
// the inner nodes; each cell split by the diagonal that Pick(i, j) chooses (true: from its lower-left corner).
// Every node goes through Place, which turns and moves the grid.
struct TGridMesh {
  AMeshCoords Nodes;
  AIJK Triangles;
  int32_t OutlineCount = 0;
  std::vector<int32_t> Id;  // grid index j * (Nx + 1) + i -> node
};

template <class TPlace, class TPick>
TGridMesh gridMesh(int Nx, int Ny, double W, double H, TPlace&& Place, TPick&& Pick) {
  TGridMesh m;
  m.Id.assign(size_t((Nx + 1) * (Ny + 1)), -1);
  const auto add = [&](int i, int j) {
    double x = i * W, y = j * H;
    Place(x, y);
    m.Id[size_t(j * (Nx + 1) + i)] = int32_t(m.Nodes.size());
    m.Nodes.push_back(TMeshCoord{x, y});
  };
  for (int i = 0; i < Nx; ++i) add(i, 0);
  for (int j = 0; j < Ny; ++j) add(Nx, j);
  for (int i = Nx; i > 0; --i) add(i, Ny);
  for (int j = Ny; j > 0; --j) add(0, j);
  m.OutlineCount = int32_t(m.Nodes.size());
  for (int j = 1; j < Ny; ++j)
    for (int i = 1; i < Nx; ++i) add(i, j);
  const auto id = [&](int i, int j) { return m.Id[size_t(j * (Nx + 1) + i)]; };
  for (int j = 0; j < Ny; ++j)
    for (int i = 0; i < Nx; ++i) {
      const int32_t a = id(i, j), b = id(i + 1, j), c = id(i + 1, j + 1), d = id(i, j + 1);
      if (Pick(i, j)) {
        m.Triangles.push_back({a, b, c});
        m.Triangles.push_back({a, c, d});
      } else {
        m.Triangles.push_back({a, b, d});
        m.Triangles.push_back({b, c, d});
      }
    }
  return m;
}

// The triangles as sets of grid indices, so that meshes of differently numbered nodes compare.
std::set<std::array<int32_t, 3>> gridTriangles(const TGridMesh& M) {
  std::vector<int32_t> gridOf(M.Nodes.size());
  for (size_t g = 0; g < M.Id.size(); ++g) gridOf[size_t(M.Id[g])] = int32_t(g);
  std::set<std::array<int32_t, 3>> result;
  for (const TIJK& t : M.Triangles) {
    std::array<int32_t, 3> k{gridOf[size_t(t.I)], gridOf[size_t(t.J)], gridOf[size_t(t.K)]};
    std::sort(k.begin(), k.end());
    result.insert(k);
  }
  return result;
}

// A grid of rectangles (and one of squares) whose cells all have their corners on one circle, split by random
// diagonals, turned by odd angles and 45° about a far point and moved to the site: after the flips every cell has
// the diagonal of the tie rule in the frame of the outline's first side, the same one for every start and every
// turn (each cell kept the diagonal it came with before, so the result followed the order of the mesh's making).
TEST(MeshTies, CocircularCellsTakeOneDiagonalHoweverTheMeshIsTurnedOrMade) {
  for (const auto& [w, h] : {std::array<double, 2>{1.875, 1.8}, std::array<double, 2>{2.0, 2.0}}) {
    std::set<std::array<int32_t, 3>> reference;
    for (const double degrees : {0.0, 11.0, 45.0, 58.0, 97.0, 211.0, 299.0})
      for (const unsigned seed : {1u, 2u, 3u}) {
        const double a = degrees * std::numbers::pi / 180;
        const auto place = [&](double& X, double& Y) {
          // About (-35000.25, 47000.75), then to the site.
          const long double c = std::cos((long double)a), s = std::sin((long double)a);
          const long double dx = X + 35000.25L, dy = Y - 47000.75L;
          X = double(-35000.25L + c * dx - s * dy + 512600);
          Y = double(47000.75L + s * dx + c * dy + 6012700);
        };
        std::mt19937 random(seed);
        TGridMesh mesh = gridMesh(16, 10, w, h, place, [&](int, int) { return random() % 2 == 0; });
        // The flips work in the calculation's frame, near the outline's corner.
        const TMeshCoord origin = mesh.Nodes[0];
        for (TMeshCoord& p : mesh.Nodes) p = TMeshCoord{p.X - origin.X, p.Y - origin.Y};
        TMeshFlips flips(mesh.Nodes, mesh.Triangles, mesh.OutlineCount);
        flips.MakeDelaunay();
        const std::set<std::array<int32_t, 3>> triangles = gridTriangles(mesh);
        ASSERT_EQ(triangles.size(), size_t(2 * 16 * 10));
        if (reference.empty()) reference = triangles;
        EXPECT_EQ(triangles, reference) << w << " × " << h << " cells turned " << degrees << "°, diagonals " << seed;
      }
  }
}

// Where the four corners are plainly not on one circle the Delaunay rule decides, not the tie rule: a grid
// sheared by a tenth of a cell keeps its Delaunay diagonals (the shorter ones) whatever diagonals it came with.
TEST(MeshTies, TieRuleLeavesPlainDelaunayChoicesAlone) {
  for (const double degrees : {0.0, 58.0, 211.0}) {
    const double a = degrees * std::numbers::pi / 180;
    const auto place = [&](double& X, double& Y) {
      const double x = X + 0.1 * Y, y = Y;
      X = std::cos(a) * x - std::sin(a) * y;
      Y = std::sin(a) * x + std::cos(a) * y;
    };
    for (const bool isLowerLeft : {true, false}) {
      TGridMesh mesh = gridMesh(6, 4, 2.0, 2.0, place, [&](int, int) { return isLowerLeft; });
      TMeshFlips flips(mesh.Nodes, mesh.Triangles, mesh.OutlineCount);
      flips.MakeDelaunay();
      // The shorter diagonal of a cell sheared to the right runs from its lower-left corner only when the shear
      // is to the left: here it runs from the lower-right corner to the upper-left one.
      const TGridMesh expected = gridMesh(6, 4, 2.0, 2.0, place, [](int, int) { return false; });
      EXPECT_EQ(gridTriangles(mesh), gridTriangles(expected)) << degrees << "° " << isLowerLeft;
    }
  }
}

// The tie rule orders points along the direction 0.3 rad off its frame's X axis: in the plane's axes by the key
// cos 0.3 · x + sin 0.3 · y, and in a turned frame turned with it.
TEST(MeshTies, TieRuleTurnsWithItsFrame) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> coordinate(-10, 10);
  const auto key = [](const TLPoint& P) { return std::cos(0.3) * P.X + std::sin(0.3) * P.Y; };
  for (int k = 0; k < 200; ++k) {
    const TLPoint a = TLPoint::Make(coordinate(random), coordinate(random)),
                  b = TLPoint::Make(coordinate(random), coordinate(random));
    if (std::fabs(key(a) - key(b)) > 1e-9) {
      EXPECT_EQ(IsTieFirst(a, b, TLPoint::Make(1, 0)), key(a) < key(b));
    }
    // Turned by 90°: the frame's X axis along the plane's Y axis, so a point's frame coordinates are (y, -x).
    EXPECT_EQ(IsTieFirst(a, b, TLPoint::Make(0, 3)),
              IsTieFirst(TLPoint::Make(a.Y, -a.X), TLPoint::Make(b.Y, -b.X), TLPoint::Make(1, 0)));
  }
}

// The densified ring's part count of each side, from the indices of the input points among the modified ones.
std::vector<int32_t> partCounts(const TTriangulatorWithSideSettings& Sides, size_t N) {
  const std::vector<int32_t>& initial = Sides.InitialPointIndices();
  const int32_t total = int32_t(Sides.ModifiedPoints().size());
  std::vector<int32_t> result;
  for (size_t i = 0; i < N; ++i) result.push_back((i + 1 < N ? initial[i + 1] : total) - initial[i]);
  return result;
}

// The 30 × 18 m raft at a 2 m side: 16 and 10 parts a side (Trunc(L / 2) + 1). Turned by odd angles at the site
// and its vertices written to a tenth of a millimetre (a move of at most 0.05 mm a coordinate), its sides are a
// hair off 30 and 18 m: within the snap they keep 16 and 10 parts (they were cut into 15 and 9). A side plainly
// off the multiple (2 mm short with a snap of 1 mm) is cut by the plain rule, and with no snap only the rounding
// of the ends counts.
TEST(MeshTies, SideWithinTheSnapOfAMultipleKeepsItsPartCount) {
  const auto ringOf = [](double Degrees, double Length, double Depth, double Grid) {
    const double a = Degrees * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
    std::vector<TPoint2D> ring;
    for (const auto& [x, y] : {std::array<double, 2>{0, 0}, {Length, 0}, {Length, Depth}, {0, Depth}}) {
      double px = 512600.123 + c * x - s * y, py = 6012700.456 + s * x + c * y;
      if (Grid > 0) px = std::round(px / Grid) * Grid, py = std::round(py / Grid) * Grid;
      ring.push_back(TPoint2D::Make(px - 512590, py - 6012690));
    }
    return ring;
  };
  struct TCase {
    double Degrees, Length, Depth, Grid, Snap;
    std::vector<int32_t> Counts;
  };
  const TCase cases[] = {
      {0, 30, 18, 0, 0.001, {16, 10, 16, 10}},
      {23, 30, 18, 1e-4, 0.001, {16, 10, 16, 10}},
      {37, 30, 18, 1e-4, 0.001, {16, 10, 16, 10}},
      {211, 30, 18, 1e-4, 0.001, {16, 10, 16, 10}},
      {23, 30.0004, 17.9996, 0, 0.001, {16, 10, 16, 10}},
      {23, 29.998, 18.002, 0, 0.001, {15, 10, 15, 10}},
      {23, 29.9996, 18.0004, 0, 0, {15, 10, 15, 10}},
      // A snap beyond an eighth of the side size is taken as that eighth.
      {0, 29.7, 18.3, 0, 1.0, {15, 10, 15, 10}},
  };
  for (const TCase& c : cases) {
    TTriangulatorDelaunay_Incremental inner;
    TTriangulatorWithSideSettings sides;
    sides.SetInnerTriangulator(inner);
    sides.SetSideSize(2.0);
    sides.SetMultipleTolerance(c.Snap);
    const std::vector<TPoint2D> ring = ringOf(c.Degrees, c.Length, c.Depth, c.Grid);
    sides.SetPoints(ring);
    sides.GetTriangles();
    EXPECT_EQ(partCounts(sides, ring.size()), c.Counts)
        << c.Degrees << "° " << c.Length << " × " << c.Depth << " grid " << c.Grid << " snap " << c.Snap;
  }
}

// Four corners near one circle, the fourth moved off it by 0.3 to 5 times the circle test's tolerance, turned
// by random angles: the tolerance, taken about a different corner from each
// diagonal, may call the quadrangle a tie from one and a strict case from the other, each wanting the other
// diagonal (the flips then went back and forth until their budget ran out, 64 flips a triangle). From either
// diagonal at most one flip is made, both starts end on the same diagonal, and a quadrangle plainly off the circle
// (its fourth corner in or out by 10 times the tolerance, in long double) takes the Delaunay diagonal.
TEST(MeshTies, NearTiesFlipOnceToOneDiagonal) {
  std::mt19937_64 random(111);
  std::uniform_real_distribution<double> u(0, 1);
  int nearTies = 0;
  for (int n = 0; n < 3000; ++n) {
    const double r = 0.5 + 3 * u(random), turn = 2 * std::numbers::pi * u(random);
    std::array<double, 4> angles;
    for (double& t : angles) t = turn + 2 * std::numbers::pi * u(random);
    std::sort(angles.begin(), angles.end());
    const double off = (u(random) < 0.5 ? -1 : 1) * std::pow(10.0, -6.5 + 1.2 * u(random));
    AMeshCoords nodes;
    for (int k = 0; k < 4; ++k) {
      const double radius = k == 2 ? r * (1 + off) : r;
      nodes.push_back(TMeshCoord{radius * std::cos(angles[size_t(k)]), radius * std::sin(angles[size_t(k)])});
    }
    // Corners 0..3 counter-clockwise; the diagonal 0–2 or 1–3.
    const auto diagonalOf = [](const AIJK& T) {
      for (const TIJK& t : T)
        if ((t.I == 0 || t.J == 0 || t.K == 0) && (t.I == 2 || t.J == 2 || t.K == 2)) return 0;
      return 1;
    };
    int ends[2] = {-1, -1};
    for (const int start : {0, 1}) {
      AMeshCoords mesh = nodes;
      AIJK triangles = start == 0 ? AIJK{{0, 1, 2}, {0, 2, 3}} : AIJK{{1, 2, 3}, {1, 3, 0}};
      if (!IsSoundTriangle(TLPoint::Make(mesh[0].X, mesh[0].Y), TLPoint::Make(mesh[1].X, mesh[1].Y),
                           TLPoint::Make(mesh[2].X, mesh[2].Y)))
        break;
      std::vector<int32_t> log;
      TMeshFlips flips(mesh, triangles, 0);
      flips.SetChangeLog(&log);
      flips.MakeDelaunay();
      EXPECT_LE(log.size(), 2u) << "case " << n << " from diagonal " << start;
      ends[start] = diagonalOf(triangles);
    }
    if (ends[0] < 0 || ends[1] < 0) continue;
    EXPECT_EQ(ends[0], ends[1]) << "case " << n;
    // Corner 3 against the circle of 0, 1, 2 in long double, and the circle test's magnitude about each corner:
    // plainly off the circle where the test exceeds 10 times the tolerance of the largest.
    long double inside = 0, magnitude = 0;
    for (int o = 0; o < 4; ++o) {
      long double x[3], y[3], w[3];
      for (int k = 0, m = 0; k < 4; ++k)
        if (k != o) {
          x[m] = (long double)nodes[size_t(k)].X - nodes[size_t(o)].X, y[m] = (long double)nodes[size_t(k)].Y - nodes[size_t(o)].Y;
          w[m] = x[m] * x[m] + y[m] * y[m];
          ++m;
        }
      magnitude = std::max(magnitude, w[0] * (std::fabs(x[1] * y[2]) + std::fabs(y[1] * x[2])) +
                                          w[1] * (std::fabs(x[2] * y[0]) + std::fabs(y[2] * x[0])) +
                                          w[2] * (std::fabs(x[0] * y[1]) + std::fabs(y[0] * x[1])));
      if (o == 3) inside = w[0] * (x[1] * y[2] - y[1] * x[2]) + w[1] * (x[2] * y[0] - y[2] * x[0]) + w[2] * (x[0] * y[1] - y[0] * x[1]);
    }
    if (std::fabs(inside) > 10 * GeoShapeTolerance * magnitude) {
      EXPECT_EQ(ends[0], inside > 0 ? 1 : 0) << "case " << n;
    }
    nearTies += std::fabs(inside) < 5 * GeoShapeTolerance * magnitude;
  }
  EXPECT_GT(nearTies, 1000);
}

}  // namespace

namespace {

// The diagonal of a quadrangle's two triangles: 0 for 0–2, 1 for 1–3.
template <class TCorners>
int diagonalOf(const TCorners& Triangles) {
  for (const auto& t : Triangles) {
    const std::set<int32_t> corners{t[0], t[1], t[2]};
    if (corners.count(0) && corners.count(2)) return 0;
  }
  return 1;
}

}  // namespace

// The flips and the Delaunay triangulator share one tie band: the unit square's corner 1 moved towards its centre
// by 0.5 to 5 times the band takes the tie rule's diagonal (through corner 0, the first along the outline's
// first side) within it and the Delaunay diagonal 1–3 beyond it, alike from both, and from either diagonal, at
// the origin and at the site, turned by odd angles and by 45°. (The flips took the tie rule's diagonal out to
// about 4 times the band, a band of their own about the test's magnitude.)
TEST(MeshTies, FlipsAndTheTriangulatorShareOneTieBand) {
  const TPoint2D sites[] = {{0, 0}, {512345.678, 6123456.789}};
  for (const TPoint2D& site : sites)
    for (const double degrees : {0.0, 31.7, 45.0, 128.3})
      for (const double share : {0.5, 2.0, 3.0, 5.0}) {
        const double turn = degrees * std::numbers::pi / 180, c = std::cos(turn), s = std::sin(turn);
        const double in = share * CircleTieShare * std::sqrt(0.5);  // towards the centre, along the diagonal
        const double corners[4][2] = {{0, 0}, {1 - in / std::sqrt(2.0), in / std::sqrt(2.0)}, {1, 1}, {0, 1}};
        AMeshCoords nodes;
        std::vector<TPoint2D> points;
        for (const auto& p : corners) {
          const TPoint2D q{site.X + c * p[0] - s * p[1], site.Y + s * p[0] + c * p[1]};
          nodes.push_back(TMeshCoord{q.X - site.X, q.Y - site.Y});
          points.push_back(q);
        }
        const int expected = share < 1 ? 0 : 1;
        const std::string where = std::to_string(site.X) + " " + std::to_string(degrees) + "° " + std::to_string(share);
        for (const int start : {0, 1}) {
          AMeshCoords mesh = nodes;
          AIJK triangles = start == 0 ? AIJK{{0, 1, 2}, {0, 2, 3}} : AIJK{{1, 2, 3}, {1, 3, 0}};
          TMeshFlips flips(mesh, triangles, 4);
          flips.MakeDelaunay();
          std::vector<std::array<int32_t, 3>> found;
          for (const TIJK& t : triangles) found.push_back({t.I, t.J, t.K});
          EXPECT_EQ(diagonalOf(found), expected) << where << " flips from diagonal " << start;
        }
        TTriangulatorDelaunay_Exact exact(std::make_shared<std::vector<TPoint2D>>(points));
        exact.SetTieAxis(TPoint2D{c, s});
        std::vector<std::array<int32_t, 3>> found;
        for (const TTriangle& t : exact.GetTriangles()) found.push_back({t.Point1ID, t.Point2ID, t.Point3ID});
        ASSERT_EQ(found.size(), 2u) << where;
        EXPECT_EQ(diagonalOf(found), expected) << where << " triangulator";
      }
}
