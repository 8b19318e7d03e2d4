// The plate element on arbitrary triangles: shape functions, rigid-body and constant-curvature fields, spring
// and load integrals, and the patch test of the assembled element on a three-direction mesh.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "Common.Geometry.Predicates.h"
#include "Common.Math.SLAU.h"
#include "FEPlateFixture.h"
#include "RuvoltCore.Solver.FEPlate.Element.h"

namespace core {
namespace {

using common::TLPoint;

// Counter-clockwise and clockwise triangles, at the origin and at site coordinates.
const std::vector<TTrianglePoints> cTriangles = {
    {TLPoint{0, 0}, TLPoint{1, 0}, TLPoint{0, 1}},
    {TLPoint{0.3, -0.2}, TLPoint{2.1, 0.4}, TLPoint{0.9, 1.7}},
    {TLPoint{0.9, 1.7}, TLPoint{2.1, 0.4}, TLPoint{0.3, -0.2}},
    {TLPoint{500000.3, 6000000.1}, TLPoint{500001.5, 6000000.4}, TLPoint{500000.6, 6000001.3}},
    {TLPoint{500000.6, 6000001.3}, TLPoint{500001.5, 6000000.4}, TLPoint{500000.3, 6000000.1}},
};

// The element dofs of a field w(x, y) given with its derivatives, counter-clockwise corners.
TVector9 nodalDofs(const TFPElement& El, const std::function<std::array<double, 3>(double, double)>& W) {
  TVector9 u{};
  for (size_t c = 0; c < 3; ++c) {
    const auto [w, wx, wy] = W(El.X[c], El.Y[c]);
    u[3 * c] = w;
    u[3 * c + 1] = -wy;
    u[3 * c + 2] = wx;
  }
  return u;
}

TEST(FEPlateElement, ShapeFunctionsAtTheCorners) {
  for (size_t t = 0; t < cTriangles.size(); ++t) {
    const TFPElement el = TFPElement::Make(cTriangles[t]);
    for (size_t c = 0; c < 3; ++c) {
      std::array<double, 3> l{};
      l[c] = 1;
      const TVector9 n = el.GetN(l);
      TVector9 nx{}, ny{};
      el.GetDN(l, nx, ny);
      for (size_t f = 0; f < 9; ++f) {
        const bool own = f / 3 == c;
        const double w = own && f % 3 == 0 ? 1 : 0;
        // The value is w's alone; θx has ∂/∂y = -1, θy ∂/∂x = +1 at its own corner; everything else is 0.
        EXPECT_NEAR(n[f], w, 1e-12) << "case " << t << " corner " << c << " function " << f;
        const double dx = own && f % 3 == 2 ? 1 : 0;
        const double dy = own && f % 3 == 1 ? -1 : 0;
        if (f % 3 != 0) {
          EXPECT_NEAR(nx[f], dx, 1e-9) << "case " << t << " corner " << c << " function " << f;
          EXPECT_NEAR(ny[f], dy, 1e-9) << "case " << t << " corner " << c << " function " << f;
        }
      }
    }
  }
}

TEST(FEPlateElement, RigidAndConstantCurvatureFields) {
  const double E = 30e9, nu = 0.2, t = 0.5;
  const TMatrix3x3 D = GetPlateD(E, nu, t);
  const double d = E * t * t * t / (12 * (1 - nu * nu));
  for (size_t c = 0; c < cTriangles.size(); ++c) {
    const TFPElement el = TFPElement::Make(cTriangles[c]);
    const TMatrix9x9 kp = GetKpLocM(el, D);
    double scale = 0;
    for (const auto& row : kp)
      for (double v : row) scale = std::max(scale, std::fabs(v));
    using F = std::function<std::array<double, 3>(double, double)>;
    for (const F& w : {F([](double, double) { return std::array<double, 3>{1, 0, 0}; }),
                       F([](double x, double) { return std::array<double, 3>{x, 1, 0}; }),
                       F([](double, double y) { return std::array<double, 3>{y, 0, 1}; })}) {
      const TVector9 u = nodalDofs(el, w);
      for (size_t a = 0; a < 9; ++a) {
        double s = 0;
        for (size_t b = 0; b < 9; ++b) s += kp[a][b] * u[b];
        EXPECT_NEAR(s, 0, 1e-12 * scale * 4) << "case " << c;
      }
    }
    // w = x²/2: κ = (-1, 0, 0), M = (-D, -νD, 0); w = xy: κxy = 2; at every corner.
    const TFPElemResults bend =
        GetElemResults(el, D, t, nodalDofs(el, [](double x, double) { return std::array<double, 3>{x * x / 2, x, 0}; }));
    const TFPElemResults twist =
        GetElemResults(el, D, t, nodalDofs(el, [](double x, double y) { return std::array<double, 3>{x * y, y, x}; }));
    for (const auto& [v, expected] : {std::pair{bend.QEps1, -1.0}, std::pair{twist.QEps3, 2.0}}) {
      EXPECT_NEAR(v.Value1, expected, 1e-9) << "case " << c;
      EXPECT_NEAR(v.Value2, expected, 1e-9) << "case " << c;
      EXPECT_NEAR(v.Value3, expected, 1e-9) << "case " << c;
    }
    for (double v : {bend.QEps2.Value1, bend.QEps2.Value2, bend.QEps3.Value3, twist.QEps1.Value2, twist.QEps2.Value3})
      EXPECT_NEAR(v, 0, 1e-9) << "case " << c;
    EXPECT_NEAR(bend.Mx.Value2, -d, 1e-9 * d);
    EXPECT_NEAR(bend.My.Value3, -nu * d, 1e-9 * d);
    EXPECT_NEAR(bend.Mxy.Value1, 0, 1e-9 * d);
    EXPECT_NEAR(bend.SigXt.Value1, -6 * d / (t * t), 1e-9 * d);
    EXPECT_NEAR(bend.SigXb.Value1, 6 * d / (t * t), 1e-9 * d);
  }
}

TEST(FEPlateElement, SpringMatrixIntegrals) {
  for (size_t c = 0; c < cTriangles.size(); ++c) {
    const TFPElement el = TFPElement::Make(cTriangles[c]);
    const TMatrix9x9 zero = GetKgLocM(el, {0, 0, 0});
    for (const auto& row : zero)
      for (double v : row) EXPECT_EQ(v, 0);
    const TVector3 k{1e7, 3e7, 2e7};
    const TMatrix9x9 kg = GetKgLocM(el, k);
    // A unit translation: the w-rows add up to the integral of k, the mean bed coefficient times the area.
    double sum = 0;
    for (size_t a = 0; a < 9; a += 3)
      for (size_t b = 0; b < 9; b += 3) sum += kg[a][b];
    EXPECT_NEAR(sum, (k[0] + k[1] + k[2]) / 3 * el.A, 1e-9 * sum) << "case " << c;
    for (size_t a = 0; a < 9; ++a)
      for (size_t b = 0; b < 9; ++b) EXPECT_EQ(kg[a][b], kg[b][a]);
  }
}

TEST(FEPlateElement, LoadVectors) {
  test::TPlateCase plate(test::makeGrid(2, 2, 1.5, 500000, 6000000));
  const auto loads = plate.Loads();
  const std::vector<int32_t> first = {0};
  loads->GetElemAreaLoadList()->AddNew(first.data(), 1, 0, 1000);
  // A linear load of 300 N/m over a piece of length 0.8 inside element 0.
  const auto line = common::Supports<IResultsLinearLoadEditable>(loads->GetElemLinearLoadList()->AddNewEmpty());
  line->SetElemCount(1);
  line->SetElemID(0, 0);
  line->SetPoint1L(0, common::TBaricentricCoordinates::Make(0.6, 0.2, 0.2));
  line->SetPoint2L(0, common::TBaricentricCoordinates::Make(0.2, 0.5, 0.3));
  line->SetForce1(0, 300);
  line->SetForce2(0, 300);
  line->SetLength(0, 0.8);
  const IPtr<IResultsMesh> mesh = plate.Area->GetMesh();
  const auto elemOf = [&](int32_t e) {
    const TMeshElem m = mesh->GetElem(e);
    return TFPElement::Make({mesh->GetPoint(m.Point1Index), mesh->GetPoint(m.Point2Index), mesh->GetPoint(m.Point3Index)});
  };
  const TFPElement el = elemOf(0);
  const TVector9 area = GetFpLocV_AreaLoad(el, *loads, 0);
  EXPECT_NEAR(area[0] + area[3] + area[6], 1000 * el.A, 1e-9);
  const TVector9 linear = GetFpLocV_LinearLoad(el, *loads, 0);
  EXPECT_NEAR(linear[0] + linear[3] + linear[6], 300 * 0.8, 1e-9);
  EXPECT_EQ(GetFpLocV_AreaLoad(elemOf(1), *loads, 1)[0], 0);

  // A force at the middle node, shared by six elements, counts once and wholly on that node.
  loads->GetPointLoadList()->AddNew(500001.5, 6000001.5, 5e5, 0, 0);
  const std::vector<int32_t> owners = GetPointLoadElems(*mesh, *loads);
  double sum = 0, atNode = 0;
  const int32_t centre = plate.Grid.Node(1, 1);
  for (int32_t e = 0; e < mesh->GetElemCount(); ++e) {
    const TFPElement elem = elemOf(e);
    const TVector9 f = GetFpLocV_PointLoad(elem, *loads, e, owners);
    const TMeshElem m = mesh->GetElem(e);
    const int32_t nodes[3] = {m.Point1Index, m.Point2Index, m.Point3Index};
    for (size_t c = 0; c < 3; ++c) {
      sum += f[3 * c];
      if (nodes[elem.Order[c]] == centre) atNode += f[3 * c];
    }
  }
  EXPECT_NEAR(sum, 5e5, 1e-6);
  EXPECT_NEAR(atNode, 5e5, 1e-6);
}

// The element of each point load, found through the grid of element boxes, is the one the scan over every
// element in mesh order finds: the first holding the point, else the nearest. Irregular meshes turned by odd
// angles at the origin and at the site, with loads on nodes shared by six elements, on sides, inside, a
// micrometre off a node, just outside the outline and far from it.
TEST(FEPlateElement, PointLoadElementsAnswerTheScanOverEveryElement) {
  std::mt19937 random(4711);
  for (const TLPoint site : {TLPoint{0, 0}, TLPoint{512345.678, 6012345.912}})
    for (const double degrees : {0.0, 37.0, 45.0}) {
      SCOPED_TRACE("turned " + std::to_string(degrees) + " at " + std::to_string(site.X));
      test::TGridMesh grid = test::makeGrid(9, 7, 1.3, 0, 0, 0.3, degrees == 37.0);
      const double a = degrees * std::acos(-1.0) / 180, c = std::cos(a), s = std::sin(a);
      for (TLPoint& p : grid.Points) p = TLPoint::Make(site.X + c * p.X - s * p.Y, site.Y + s * p.X + c * p.Y);
      test::TPlateCase plate(grid);
      const auto loads = plate.Loads();
      std::vector<TLPoint> points;
      std::uniform_real_distribution<double> u(-2.0, 13.0);
      for (size_t k = 0; k < grid.Points.size(); k += 3) points.push_back(grid.Points[k]);
      for (size_t e = 0; e < grid.Elems.size(); e += 5) {
        const TLPoint p = grid.Points[size_t(grid.Elems[e].Point1Index)];
        const TLPoint q = grid.Points[size_t(grid.Elems[e].Point2Index)];
        points.push_back(TLPoint::Make(p.X + (q.X - p.X) / 2, p.Y + (q.Y - p.Y) / 2));
        points.push_back(TLPoint::Make(p.X + 1e-6, p.Y - 1e-6));
      }
      for (int32_t k = 0; k < 40; ++k) {
        const double x = u(random), y = u(random);
        points.push_back(TLPoint::Make(site.X + c * x - s * y, site.Y + s * x + c * y));
      }
      const TLPoint corner = grid.Points.front();
      points.push_back(TLPoint::Make(std::nextafter(corner.X, -1e9), corner.Y));
      points.push_back(TLPoint::Make(site.X - 3e3, site.Y + 2e3));
      for (const TLPoint& p : points) loads->GetPointLoadList()->AddNew(p.X, p.Y, 1e3, 0, 0);

      const IPtr<IResultsMesh> mesh = plate.Area->GetMesh();
      const auto corners = [&](int32_t I, TLPoint& A, TLPoint& B, TLPoint& C) {
        const TMeshElem m = mesh->GetElem(I);
        A = mesh->GetPoint(m.Point1Index);
        B = mesh->GetPoint(m.Point2Index);
        C = mesh->GetPoint(m.Point3Index);
      };
      const std::vector<int32_t> owners = GetPointLoadElems(*mesh, *loads);
      ASSERT_EQ(owners.size(), points.size());
      for (size_t i = 0; i < points.size(); ++i)
        EXPECT_EQ(owners[i], common::TriangleOfPoint(mesh->GetElemCount(), corners, points[i]))
            << "load " << i << " at (" << points[i].X << ", " << points[i].Y << ")";
    }
}

// On a mesh of squares all split by the same diagonal, the inner node reproduces constant-curvature fields
// from its neighbours; clockwise triangles give the same stiffness as their counter-clockwise twins.
TEST(FEPlateElement, PatchTestOnAThreeDirectionMesh) {
  const TMatrix3x3 D = GetPlateD(30e9, 0.2, 0.3);
  for (bool clockwise : {false, true}) {
    const test::TGridMesh g = test::makeGrid(2, 2, 1.3, 500000.0, 6000000.0, 0, clockwise);
    const size_t n = 3 * g.Points.size();
    common::TDenseMatrix k(n, common::TDenseVector(n, 0.0));
    for (const TMeshElem& m : g.Elems) {
      const int32_t nodes[3] = {m.Point1Index, m.Point2Index, m.Point3Index};
      const TFPElement el = TFPElement::Make({g.Points[size_t(nodes[0])], g.Points[size_t(nodes[1])], g.Points[size_t(nodes[2])]});
      const TMatrix9x9 kp = GetKpLocM(el, D);
      for (size_t a = 0; a < 9; ++a)
        for (size_t b = 0; b < 9; ++b)
          k[3 * size_t(nodes[el.Order[a / 3]]) + a % 3][3 * size_t(nodes[el.Order[b / 3]]) + b % 3] += kp[a][b];
    }
    const int32_t inner = g.Node(1, 1);
    const common::TLPoint o = g.Points[0];
    using F = std::function<std::array<double, 3>(double, double)>;
    for (const F& w : {F([](double x, double) { return std::array<double, 3>{x * x / 2, x, 0}; }),
                       F([](double x, double y) { return std::array<double, 3>{x * y, y, x}; }),
                       F([](double, double y) { return std::array<double, 3>{y * y / 2, 0, y}; })}) {
      common::TDenseVector u(n);
      for (size_t p = 0; p < g.Points.size(); ++p) {
        const auto [v, vx, vy] = w(g.Points[p].X - o.X, g.Points[p].Y - o.Y);
        u[3 * p] = v, u[3 * p + 1] = -vy, u[3 * p + 2] = vx;
      }
      // K_ii·u_i = -K_ib·u_b over the inner node's three rows.
      common::TDenseMatrix kii(3, common::TDenseVector(3));
      common::TDenseVector rhs(3, 0.0);
      for (size_t r = 0; r < 3; ++r) {
        const size_t row = 3 * size_t(inner) + r;
        for (size_t c = 0; c < 3; ++c) kii[r][c] = k[row][3 * size_t(inner) + c];
        for (size_t col = 0; col < n; ++col)
          if (col / 3 != size_t(inner)) rhs[r] -= k[row][col] * u[col];
      }
      const common::TDenseVector ui = common::SLAUSolver().GaussSolve(kii, rhs);
      for (size_t r = 0; r < 3; ++r) EXPECT_NEAR(ui[r], u[3 * size_t(inner) + r], 1e-9) << "clockwise " << clockwise;
    }
  }
}

}  // namespace
}  // namespace core
