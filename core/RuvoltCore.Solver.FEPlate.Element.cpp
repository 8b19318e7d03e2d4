/*
 * Computes the matrices, load vectors and corner results of a three-node plate bending triangle
 * with nine unknowns, a deflection and two rotations per corner. TFPElement::Make comes first: it
 * fixes a counter-clockwise corner order and the geometry that the shape functions, their
 * derivatives and the integrals then use. Matrices and vectors are laid out in that own order,
 * while mesh data arrives by mesh corner, so Order translates between the two on the way in and,
 * for results, on the way out. Point loads need one more step beforehand: GetPointLoadElems
 * assigns them to elements once for the whole mesh, and the load vectors read that table.
 */
#include "RuvoltCore.Solver.FEPlate.Element.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Common.Geometry.TriangleIndex.h"
#include "Common.Math.Geometry.h"
#include "Common.Math.Integral.h"
#include "Common.Math.Triangles.h"
#include "RuvoltCore.Results.InnerTypes.h"
#include "RuvoltCore.Results.Loads.h"

namespace core {

using common::Supports;

namespace {

using TL = std::array<double, 3>;

// A cubic polynomial in the three area coordinates with its gradient and Hessian with respect to them.
struct TPoly {
  // Derivatives treat the three area coordinates as independent although they sum to 1;
  // hessianAlong and gradientAlong turn them into derivatives in x and y.
  double V = 0;
  std::array<double, 3> G{};
  std::array<std::array<double, 3>, 3> H{};
};

// Covers exponents 0 to 3 only, as the default branch cubes for anything else. Exponent 0 gives 1
// even for X = 0, which evaluation at a corner relies on.
double powi(double X, int32_t N) {
  switch (N) {
    case 0: return 1;
    case 1: return X;
    case 2: return X * X;
    default: return X * X * X;
  }
}

// P += C·L1^E1·L2^E2·L3^E3, with first (Order >= 1) and second (Order >= 2) derivatives.
void addMono(TPoly& P, double C, const std::array<int32_t, 3>& E, const TL& L, int32_t Order) {
  P.V += C * powi(L[0], E[0]) * powi(L[1], E[1]) * powi(L[2], E[2]);
  if (Order < 1) return;
  for (int32_t m = 0; m < 3; ++m) {
    // A coordinate that is absent has a zero derivative; skipping it also keeps a negative
    // exponent from reaching powi, which would cube.
    if (E[m] == 0) continue;
    // For L1²·L2 this gives 2·L1·L2 with respect to L1 and L1² with respect to L2.
    double d = C * E[m] * powi(L[m], E[m] - 1);
    for (int32_t k = 0; k < 3; ++k)
      if (k != m) d *= powi(L[k], E[k]);
    P.G[m] += d;
  }
  if (Order < 2) return;
  for (int32_t m = 0; m < 3; ++m)
    for (int32_t n = 0; n < 3; ++n) {
      // Both (m, n) and (n, m) are visited, so H comes out full and symmetric. L1²·L2 yields 2·L2
      // at [0][0] and 2·L1 at both [0][1] and [1][0].
      double d = 0;
      if (m == n) {
        if (E[m] < 2) continue;
        d = C * E[m] * (E[m] - 1) * powi(L[m], E[m] - 2);
      } else {
        if (E[m] == 0 || E[n] == 0) continue;
        d = C * E[m] * E[n] * powi(L[m], E[m] - 1) * powi(L[n], E[n] - 1);
      }
      for (int32_t k = 0; k < 3; ++k)
        if (k != m && k != n) d *= powi(L[k], E[k]);
      P.H[m][n] += d;
    }
}

// Exponents of the monomial Li^a·Lj^b·Lk^c.
std::array<int32_t, 3> expo(int32_t i, int32_t a, int32_t j, int32_t b, int32_t k, int32_t c) {
  // The corners arrive in cyclic order, so exponents are placed by index: expo(1, 2, 2, 1, 0, 0)
  // gives {0, 2, 1}, that is L2²·L3.
  std::array<int32_t, 3> e{};
  e[size_t(i)] += a;
  e[size_t(j)] += b;
  e[size_t(k)] += c;
  return e;
}

// The w, θx and θy functions of counter-clockwise corner i.
std::array<TPoly, 3> cornerPolys(const TFPElement& El, int32_t i, const TL& L, int32_t Order) {
  const int32_t j = (i + 1) % 3, k = (i + 2) % 3;
  std::array<TPoly, 3> p{};
  // The deflection function is Li + Li²Lj + Li²Lk - LiLj² - LiLk²: 1 at corner i, 0 at the other
  // two. GetN writes the same polynomials out by hand, so a change here has to be made there too.
  addMono(p[0], 1, expo(i, 1, j, 0, k, 0), L, Order);
  addMono(p[0], 1, expo(i, 2, j, 1, k, 0), L, Order);
  addMono(p[0], 1, expo(i, 2, j, 0, k, 1), L, Order);
  addMono(p[0], -1, expo(i, 1, j, 2, k, 0), L, Order);
  addMono(p[0], -1, expo(i, 1, j, 0, k, 2), L, Order);
  // (Li²Lj + ½LiLjLk)·ca - (Li²Lk + ½LiLjLk)·cb
  const auto rotation = [&](TPoly& P, double ca, double cb) {
    addMono(P, ca, expo(i, 2, j, 1, k, 0), L, Order);
    addMono(P, ca / 2, expo(i, 1, j, 1, k, 1), L, Order);
    addMono(P, -cb, expo(i, 2, j, 0, k, 1), L, Order);
    addMono(P, -cb / 2, expo(i, 1, j, 1, k, 1), L, Order);
  };
  // Close to corner i this function behaves as -(y - yi) and the next as x - xi, so θx stands for
  // -dw/dy and θy for dw/dx. The load vectors take the signs of their moments from this.
  rotation(p[1], El.Y[size_t(i)] - El.Y[size_t(j)], El.Y[size_t(k)] - El.Y[size_t(i)]);
  rotation(p[2], El.X[size_t(j)] - El.X[size_t(i)], El.X[size_t(i)] - El.X[size_t(k)]);
  return p;
}

// Sum over a, b of H[a][b]·U[a]·V[b].
double hessianAlong(const TPoly& P, const std::array<double, 3>& U, const std::array<double, 3>& V) {
  // Area coordinates are linear in x and y, so the chain rule has no further term: passing DLDx
  // twice gives the second derivative in x, DLDx with DLDy the mixed one.
  double s = 0;
  for (int32_t a = 0; a < 3; ++a)
    for (int32_t b = 0; b < 3; ++b) s += P.H[size_t(a)][size_t(b)] * U[size_t(a)] * V[size_t(b)];
  return s;
}

double gradientAlong(const TPoly& P, const std::array<double, 3>& U) {
  return P.G[0] * U[0] + P.G[1] * U[1] + P.G[2] * U[2];
}

TL ruleCoords(const common::TTriangleIntegrateRec& Rec) { return {Rec.GetL1(), Rec.GetL2(), Rec.GetL3()}; }

// Overwrites the lower half with the upper, so it must run after scaleMatrix, which scales the
// upper half and the diagonal only.
void mirrorUpper(TMatrix9x9& S) {
  for (size_t a = 0; a < 9; ++a)
    for (size_t b = 0; b < a; ++b) S[a][b] = S[b][a];
}

void scaleMatrix(TMatrix9x9& S, double Scale) {
  for (size_t a = 0; a < 9; ++a)
    for (size_t b = a; b < 9; ++b) S[a][b] *= Scale;
}

void addScaled(TVector9& F, const TVector9& V, double C) {
  for (size_t a = 0; a < 9; ++a) F[a] += C * V[a];
}

}  // namespace

// The three points must not lie on one line, since the gradients divide by twice the area.
// Coordinates are kept relative to the first mesh point, which limits rounding at large site
// coordinates; X0 and Y0 hold the shift.
TFPElement TFPElement::Make(const TTrianglePoints& Points) {
  TFPElement el;
  el.X0 = Points[0].X;
  el.Y0 = Points[0].Y;
  const double x1 = Points[1].X - el.X0, y1 = Points[1].Y - el.Y0;
  const double x2 = Points[2].X - el.X0, y2 = Points[2].Y - el.Y0;
  const double det = x1 * y2 - x2 * y1;
  // A negative determinant means the mesh corners run clockwise, and swapping the last two
  // reverses them. Corners (0,0), (0,1), (1,0) give det = -1, so the own corners become (0,0),
  // (1,0), (0,1) with A = 0.5.
  if (det < 0) el.Order = {0, 2, 1};
  const std::array<double, 3> xs{0.0, x1, x2}, ys{0.0, y1, y2};
  for (size_t c = 0; c < 3; ++c) {
    el.X[c] = xs[size_t(el.Order[c])];
    el.Y[c] = ys[size_t(el.Order[c])];
  }
  el.A = std::fabs(det) / 2;
  for (size_t c = 0; c < 3; ++c) {
    const size_t j = (c + 1) % 3, k = (c + 2) % 3;
    // The gradients are constant over the element and need the counter-clockwise order for their
    // sign: in the triangle (0,0), (1,0), (0,1) corner 0 gets -1 in both directions.
    el.DLDx[c] = (el.Y[j] - el.Y[k]) / (2 * el.A);
    el.DLDy[c] = (el.X[k] - el.X[j]) / (2 * el.A);
  }
  return el;
}

// Takes absolute coordinates and answers in the own corner order, so the result must not go
// through ToOwnOrder again. A point outside the triangle gets a negative coordinate rather than an
// error.
common::TBaricentricCoordinates TFPElement::GetAreaCoords(double PX, double PY) const {
  const double x = PX - X0, y = PY - Y0;
  std::array<double, 3> l{};
  for (size_t i = 0; i < 3; ++i) {
    const size_t j = (i + 1) % 3, k = (i + 2) % 3;
    l[i] = (X[j] * Y[k] - X[k] * Y[j] + (Y[j] - Y[k]) * x + (X[k] - X[j]) * y) / (2 * A);
  }
  return common::TBaricentricCoordinates::Make(l[0], l[1], l[2]);
}

// With Order {0, 2, 1}, mesh coordinates (0.2, 0.3, 0.5) become (0.2, 0.5, 0.3). Without this step
// a clockwise element would have the values of two corners exchanged.
common::TBaricentricCoordinates TFPElement::ToOwnOrder(const common::TBaricentricCoordinates& MeshL) const {
  const std::array<double, 3> m{MeshL.L1, MeshL.L2, MeshL.L3};
  return common::TBaricentricCoordinates::Make(m[size_t(Order[0])], m[size_t(Order[1])], m[size_t(Order[2])]);
}

TVector9 TFPElement::GetN(const std::array<double, 3>& L) const {
  // The values alone, written out: the spring matrix asks for them at every rule point of every element.
  TVector9 n{};
  // The three deflection functions sum to 1 at any point, because their cubic terms cancel in
  // pairs; at the centroid each is 1/3. Entries 0, 3 and 6 of a load vector therefore add up to
  // the vertical load applied.
  for (size_t i = 0; i < 3; ++i) {
    const size_t j = (i + 1) % 3, k = (i + 2) % 3;
    const double li = L[i], lj = L[j], lk = L[k];
    const double half = li * lj * lk / 2;
    const double a = li * li * lj + half, b = li * li * lk + half;
    n[3 * i] = li + li * li * lj + li * li * lk - li * lj * lj - li * lk * lk;
    n[3 * i + 1] = a * (Y[i] - Y[j]) - b * (Y[k] - Y[i]);
    n[3 * i + 2] = a * (X[j] - X[i]) - b * (X[i] - X[k]);
  }
  return n;
}

void TFPElement::GetDN(const std::array<double, 3>& L, TVector9& Nx, TVector9& Ny) const {
  for (int32_t i = 0; i < 3; ++i) {
    // First order is enough for slopes; the Hessians stay zero and must not be read here.
    const std::array<TPoly, 3> p = cornerPolys(*this, i, L, 1);
    for (size_t f = 0; f < 3; ++f) {
      Nx[size_t(3 * i) + f] = gradientAlong(p[f], DLDx);
      Ny[size_t(3 * i) + f] = gradientAlong(p[f], DLDy);
    }
  }
}

TMatrix3x9 TFPElement::GetB(const std::array<double, 3>& L) const {
  TMatrix3x9 b{};
  for (int32_t i = 0; i < 3; ++i) {
    const std::array<TPoly, 3> p = cornerPolys(*this, i, L, 2);
    for (size_t f = 0; f < 3; ++f) {
      const size_t col = size_t(3 * i) + f;
      // Rows are -w,xx, -w,yy and 2w,xy. GetPlateD leaves the third row uncoupled, so its sign
      // does not affect the stiffness but does set the sign of Mxy.
      b[0][col] = -hessianAlong(p[f], DLDx, DLDx);
      b[1][col] = -hessianAlong(p[f], DLDy, DLDy);
      b[2][col] = 2 * hessianAlong(p[f], DLDx, DLDy);
    }
  }
  return b;
}

// Nu must not be 1 or -1, where the divisor vanishes. E = 3e10, Nu = 0.2 and T = 0.2 give d =
// 2.4e8 / 11.52, about 2.083e7, and a last entry of 0.4·d. That entry carries the half because the
// third row of B holds twice the mixed derivative.
TMatrix3x3 GetPlateD(double E, double Nu, double T) {
  const double d = E * T * T * T / (12 * (1 - Nu * Nu));
  return TMatrix3x3{{{d, d * Nu, 0}, {d * Nu, d, 0}, {0, 0, d * (1 - Nu) / 2}}};
}

// Integrates BᵀDB. B is linear over the element as a second derivative of cubics, so the integrand
// is quadratic. D must be symmetric, since only the upper half is summed and then mirrored.
TMatrix9x9 GetKpLocM(const TFPElement& Elem, const TMatrix3x3& D) {
  TMatrix9x9 s{};
  for (const common::TTriangleIntegrateRec& rec : common::GetTriangleIntegrateRecs(common::timGauss4)) {
    const TMatrix3x9 b = Elem.GetB(ruleCoords(rec));
    TMatrix3x9 db{};
    for (size_t r = 0; r < 3; ++r)
      for (size_t c = 0; c < 9; ++c) db[r][c] = D[r][0] * b[0][c] + D[r][1] * b[1][c] + D[r][2] * b[2][c];
    for (size_t a = 0; a < 9; ++a)
      for (size_t c = a; c < 9; ++c)
        s[a][c] += rec.GetW() * (b[0][a] * db[0][c] + b[1][a] * db[1][c] + b[2][a] * db[2][c]);
  }
  // The factor 2A, the Jacobian of the map from the reference triangle, is applied once after the
  // sum.
  scaleMatrix(s, 2 * Elem.A);
  mirrorUpper(s);
  return s;
}

TMatrix9x9 GetKgLocM(const TFPElement& Elem, const TVector3& K) {
  TMatrix9x9 s{};
  for (const common::TTriangleIntegrateRec& rec : common::GetTriangleIntegrateRecs(common::timNode7)) {
    const TL l = ruleCoords(rec);
    // The spring stiffness varies linearly between the corners. K is weighted by own coordinates,
    // so it has to be given in the element's own corner order, not the mesh's.
    const double k = K[0] * l[0] + K[1] * l[1] + K[2] * l[2];
    const TVector9 n = Elem.GetN(l);
    for (size_t a = 0; a < 9; ++a)
      for (size_t c = a; c < 9; ++c) s[a][c] += rec.GetW() * (k * n[a] * n[c]);
  }
  scaleMatrix(s, 2 * Elem.A);
  mirrorUpper(s);
  return s;
}

TVector9 GetFpLocV_AreaLoad(const TFPElement& Elem, IResultsSimpleLoad& Loads, int32_t ElemIndex) {
  TVector9 f{};
  for (int32_t i = 0, count = Loads.GetElemAreaLoadCount(); i < count; ++i) {
    const IPtr<IResultsAreaLoad> load = Loads.GetElemAreaLoad(i);
    double s1, s2, s3;
    // ElemSharesOf reports the shares by mesh corner and returns false when the load does not act
    // on this element.
    if (!load || !ElemSharesOf(*load, ElemIndex, s1, s2, s3)) continue;
    // The pressure over the element: the load's value, or over an element the load covers in part, the linear
    // field of its corner shares.
    const common::TBaricentricCoordinates share = Elem.ToOwnOrder(common::TBaricentricCoordinates::Make(s1, s2, s3));
    const double value = load->GetValue();
    TVector9 s{};
    for (const common::TTriangleIntegrateRec& rec : common::GetTriangleIntegrateRecs(common::timGauss4)) {
      const TL l = ruleCoords(rec);
      // Shares 1, 1, 1 give the full value throughout, as the coordinates sum to 1; shares 1, 0, 0
      // let the pressure fall from the full value at the first corner to zero on the opposite
      // side.
      const double p = value * (l[0] * share.L1 + l[1] * share.L2 + l[2] * share.L3);
      const TVector9 n = Elem.GetN(l);
      for (size_t a = 0; a < 9; ++a) s[a] += rec.GetW() * (p * n[a]);
    }
    for (size_t a = 0; a < 9; ++a) f[a] += s[a] * (2 * Elem.A);
  }
  return f;
}

TVector9 GetFpLocV_LinearLoad(const TFPElement& Elem, IResultsSimpleLoad& Loads, int32_t ElemIndex) {
  TVector9 f{};
  for (int32_t i = 0, count = Loads.GetElemLinearLoadCount(); i < count; ++i) {
    const IPtr<IResultsLinearLoad> load = Loads.GetElemLinearLoad(i);
    if (!load) continue;
    const int32_t index = load->GetIndexByElemID(ElemIndex);
    // An index of -1 means the load has no piece in this element.
    if (index == -1) continue;
    const common::TBaricentricCoordinates l1 = Elem.ToOwnOrder(load->GetPoint1L(index));
    const common::TBaricentricCoordinates l2 = Elem.ToOwnOrder(load->GetPoint2L(index));
    const double q1 = load->GetForce1(index), q2 = load->GetForce2(index), length = load->GetLength(index);
    // A wall's moments per metre act as point moments do, through the slopes of the shape functions.
    TResultsLinearLoadRec rec{};
    // Moments are available only through the inner interface; a load without it keeps the zeroed
    // record and contributes its force alone.
    if (const IPtr<IInnerResultsLinearLoad> inner = Supports<IInnerResultsLinearLoad>(load)) rec = inner->GetRec(index);
    const bool hasMoments = rec.MomentX1 != 0 || rec.MomentX2 != 0 || rec.MomentY1 != 0 || rec.MomentY2 != 0;
    const auto integrand = [&](void*, double s) {
      // s runs from 0 to 1 along the piece, and length converts that to metres. The shape
      // functions are cubic along it and the force linear, so the integrand reaches degree four,
      // which the line rule has to handle.
      const TL l{l1.L1 + s * (l2.L1 - l1.L1), l1.L2 + s * (l2.L2 - l1.L2), l1.L3 + s * (l2.L3 - l1.L3)};
      const double q = q1 + s * (q2 - q1);
      TVector9 n = Elem.GetN(l);
      for (double& v : n) v = v * q * length;
      if (hasMoments) {
        TVector9 nx{}, ny{};
        Elem.GetDN(l, nx, ny);
        const double mx = rec.MomentX1 + s * (rec.MomentX2 - rec.MomentX1);
        const double my = rec.MomentY1 + s * (rec.MomentY2 - rec.MomentY1);
        for (size_t a = 0; a < 9; ++a) n[a] += (nx[a] * my - ny[a] * mx) * length;
      }
      return n;
    };
    const TVector9 s = common::TLineIntegrateSolverOf<TVector9>::Integrate(integrand, nullptr, 0, 1,
                                                                           common::limGauss3, 1);
    for (size_t a = 0; a < 9; ++a) f[a] += s[a];
  }
  return f;
}

// A load is assigned to at most one element, so a force on a side shared by two triangles is not
// counted twice. Null loads and loads without a point keep -1, which matches no element.
std::vector<int32_t> GetPointLoadElems(IResultsMesh& Mesh, IResultsSimpleLoad& Loads) {
  std::vector<int32_t> result(size_t(std::max(Loads.GetPointLoadCount(), 0)), -1);
  if (result.empty()) return result;
  // The elements' corners read once and asked through a grid of their boxes: a scan over every element per
  // load made the loads times the elements grow with the square of the mesh.
  std::vector<common::TTriangleIndex::TCorners> corners(size_t(std::max(Mesh.GetElemCount(), 0)));
  for (size_t e = 0; e < corners.size(); ++e) {
    const TMeshElem m = Mesh.GetElem(int32_t(e));
    // Corners are stored at the element's own position, so the triangle number returned by the
    // index is directly the element index.
    corners[e] = {Mesh.GetPoint(m.Point1Index), Mesh.GetPoint(m.Point2Index), Mesh.GetPoint(m.Point3Index)};
  }
  const common::TTriangleIndex index(std::move(corners));
  for (size_t i = 0; i < result.size(); ++i) {
    const IPtr<IPointLoad> load = Loads.GetPointLoad(int32_t(i));
    const IPtr<common::IKVPoint> point = load ? load->GetPoint() : nullptr;
    if (!point) continue;
    result[i] = index.TriangleOf(common::TLPoint::Make(point->GetX(), point->GetY()));
  }
  return result;
}

TVector9 GetFpLocV_PointLoad(const TFPElement& Elem, IResultsSimpleLoad& Loads, int32_t ElemIndex,
                             const std::vector<int32_t>& PointLoadElems) {
  TVector9 f{};
  // The smaller of the two counts keeps the loop inside the table when it is shorter than the load
  // list.
  const int32_t count = std::min(Loads.GetPointLoadCount(), int32_t(PointLoadElems.size()));
  for (int32_t i = 0; i < count; ++i) {
    if (PointLoadElems[size_t(i)] != ElemIndex) continue;
    const IPtr<IPointLoad> load = Loads.GetPointLoad(i);
    const IPtr<common::IKVPoint> point = load ? load->GetPoint() : nullptr;
    if (!point) continue;
    // A point on a side up to rounding lies outside by a unit of the last place: its area coordinates then
    // reach past the element as little, and the shape functions still give its force and moments exactly.
    const common::TBaricentricCoordinates lc = Elem.GetAreaCoords(point->GetX(), point->GetY());
    const TL l{lc.L1, lc.L2, lc.L3};
    TVector9 nx{}, ny{};
    Elem.GetDN(l, nx, ny);
    addScaled(f, Elem.GetN(l), load->GetForceZ());
    // Moments do work on the rotations, θy = dw/dx and θx = -dw/dy, hence MomentY with the x slope
    // and a minus on MomentX with the y slope.
    addScaled(f, nx, load->GetMomentY());
    addScaled(f, ny, -load->GetMomentX());
  }
  return f;
}

// PointLoadElems must come from GetPointLoadElems for the same mesh and loads. The sum is in the
// own corner order, so assembly has to place its triples through Elem.Order.
TVector9 GetFpLocV(const TFPElement& Elem, IResultsSimpleLoad& Loads, int32_t ElemIndex,
                   const std::vector<int32_t>& PointLoadElems) {
  TVector9 f = GetFpLocV_AreaLoad(Elem, Loads, ElemIndex);
  const TVector9 linear = GetFpLocV_LinearLoad(Elem, Loads, ElemIndex);
  const TVector9 point = GetFpLocV_PointLoad(Elem, Loads, ElemIndex, PointLoadElems);
  for (size_t a = 0; a < 9; ++a) f[a] = f[a] + linear[a] + point[a];
  return f;
}

// Ue must be in the own corner order, three unknowns per corner, because the columns of B are; the
// results come back by mesh corner.
TFPElemResults GetElemResults(const TFPElement& Elem, const TMatrix3x3& D, double T, const TVector9& Ue) {
  std::array<TVector3, 3> kappa{}, moment{};  // by mesh corner
  for (size_t c = 0; c < 3; ++c) {
    TL l{};
    // Setting one coordinate to 1 evaluates B exactly at own corner c, so the values are taken at
    // the corners themselves without extrapolation.
    l[c] = 1;
    const TMatrix3x9 b = Elem.GetB(l);
    TVector3 k{};
    for (size_t r = 0; r < 3; ++r) {
      double s = 0;
      for (size_t a = 0; a < 9; ++a) s += b[r][a] * Ue[a];
      k[r] = s;
    }
    TVector3 m{};
    for (size_t r = 0; r < 3; ++r) m[r] = D[r][0] * k[0] + D[r][1] * k[1] + D[r][2] * k[2];
    // Undoes the reordering: with Order {0, 2, 1} the values of own corner 1 are stored at mesh
    // corner 2.
    kappa[size_t(Elem.Order[c])] = k;
    moment[size_t(Elem.Order[c])] = m;
  }
  const auto value = [](const std::array<TVector3, 3>& V, size_t Row, double C) {
    return TElemValue::Make(C * V[0][Row], C * V[1][Row], C * V[2][Row]);
  };
  // Bending stress at a face is the moment over T²/6 per unit width: T = 0.2 gives a factor of
  // 150, so a moment of 10 becomes 1500 on top and -1500 at the bottom. T must not be zero.
  const double top = 6 / (T * T);
  TFPElemResults r{};
  r.QEps1 = value(kappa, 0, 1);
  r.QEps2 = value(kappa, 1, 1);
  r.QEps3 = value(kappa, 2, 1);
  r.Mx = value(moment, 0, 1);
  r.My = value(moment, 1, 1);
  r.Mxy = value(moment, 2, 1);
  r.SigXt = value(moment, 0, top);
  r.SigXb = value(moment, 0, -top);
  r.SigYt = value(moment, 1, top);
  r.SigYb = value(moment, 1, -top);
  r.SigXYt = value(moment, 2, top);
  r.SigXYb = value(moment, 2, -top);
  return r;
}

}  // namespace core
