// One triangle of a finite-element plate: the cubic non-conforming bending element with three degrees of freedom
// per corner (settlement w, rotation about X = -dw/dy, rotation about Y = +dw/dx). Shape functions and their
// first and second derivatives in closed form, the curvature and elasticity matrices, the bending and
// soil-spring matrices and the consistent load vector of one element.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Common.Geometry.Light.h"
#include "RuvoltCore.Solver.InnerTypes.h"
#include "RuvoltCore.Solver.PlateFoundation.Types.h"

namespace core {

// A mesh triangle prepared for the formulas: its corners taken counter-clockwise (the formulas hold only in
// that order) and its coordinates relative to its first mesh corner, so that site coordinates lose no digits.
// Every 9-entry vector and 9 × 9 matrix of the element is in the counter-clockwise corner order; Order maps
// it back to the mesh's corners.
struct TFPElement {
  // Order[c] is the mesh corner (0, 1, 2) of counter-clockwise corner c.
  std::array<int32_t, 3> Order{0, 1, 2};
  std::array<double, 3> X{}, Y{};  // counter-clockwise corners, relative to (X0, Y0)
  double X0 = 0, Y0 = 0;
  double A = 0;                    // area, positive
  std::array<double, 3> DLDx{}, DLDy{};  // derivatives of the area coordinates

  // Points in the mesh's corner order.
  static TFPElement Make(const TTrianglePoints& Points);

  // Area coordinates of a plan point, counter-clockwise corners.
  common::TBaricentricCoordinates GetAreaCoords(double PX, double PY) const;
  // Area coordinates given in the mesh's corner order, turned into the counter-clockwise order.
  common::TBaricentricCoordinates ToOwnOrder(const common::TBaricentricCoordinates& MeshL) const;

  // The nine shape functions at area coordinates L, and their first and second plan derivatives.
  TVector9 GetN(const std::array<double, 3>& L) const;
  void GetDN(const std::array<double, 3>& L, TVector9& Nx, TVector9& Ny) const;
  // Curvature matrix: rows -d²N/dx², -d²N/dy², 2·d²N/dxdy.
  TMatrix3x9 GetB(const std::array<double, 3>& L) const;
};

// The plate's elasticity matrix E·t³/(12(1-ν²))·[[1, ν, 0], [ν, 1, 0], [0, 0, (1-ν)/2]].
TMatrix3x3 GetPlateD(double E, double Nu, double T);

// Bending matrix: integral of Bᵀ·D·B over the element, 4-point Gauss rule; entries computed for a <= b and
// mirrored, so the matrix is exactly symmetric.
TMatrix9x9 GetKpLocM(const TFPElement& Elem, const TMatrix3x3& D);
// Soil-spring matrix: integral of k·Nᵀ·N with k interpolated linearly from the corner bed coefficients K
// (counter-clockwise corners), 7-point rule; exactly symmetric as GetKpLocM.
TMatrix9x9 GetKgLocM(const TFPElement& Elem, const TVector3& K);

// The element of the area's mesh that takes each point load of the area (-1 for a load without a point or a
// mesh without elements): the first element in mesh order that holds the point, its sides and corners included,
// by the shared geometric tests, else the nearest one. So a load on a side or a corner shared by several
// elements counts once, and a load that the loads stage put on the area is carried although rounding leaves it
// a unit of the last place outside the outline.
std::vector<int32_t> GetPointLoadElems(IResultsMesh& Mesh, IResultsSimpleLoad& Loads);

// The consistent load vector of element ElemIndex of a calculation area from the area's loads. PointLoadElems
// (GetPointLoadElems of the area) names the element of each point load: a point load enters only there.
TVector9 GetFpLocV(const TFPElement& Elem, IResultsSimpleLoad& Loads, int32_t ElemIndex,
                   const std::vector<int32_t>& PointLoadElems);
TVector9 GetFpLocV_AreaLoad(const TFPElement& Elem, IResultsSimpleLoad& Loads, int32_t ElemIndex);
TVector9 GetFpLocV_LinearLoad(const TFPElement& Elem, IResultsSimpleLoad& Loads, int32_t ElemIndex);
TVector9 GetFpLocV_PointLoad(const TFPElement& Elem, IResultsSimpleLoad& Loads, int32_t ElemIndex,
                             const std::vector<int32_t>& PointLoadElems);

// Curvatures, moments and face stresses of one element from its displacements Ue (counter-clockwise order);
// each TElemValue holds the values at the mesh's corners 1, 2, 3.
struct TFPElemResults {
  TElemValue QEps1, QEps2, QEps3, Mx, My, Mxy, SigXt, SigXb, SigYt, SigYb, SigXYt, SigXYb;
};
TFPElemResults GetElemResults(const TFPElement& Elem, const TMatrix3x3& D, double T, const TVector9& Ue);

}  // namespace core
