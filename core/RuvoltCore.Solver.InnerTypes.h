// Fixed-size vectors and row-major matrices of a plate element (three nodes, three degrees of freedom each),
// their integrators over a triangle and a segment, and the plate pre-calculation record.
#pragma once

#include <array>

#include "Common.Math.Integral.h"
#include "Common.Math.Triangles.h"
#include "RuvoltCore.Lib.Editable.h"
#include "RuvoltCore.Lib.Extended.h"
#include "RuvoltCore.Lib.h"

namespace core {

using TVector3 = std::array<double, 3>;
using TVector9 = std::array<double, 9>;
using TMatrix3x3 = std::array<std::array<double, 3>, 3>;
using TMatrix3x9 = std::array<std::array<double, 9>, 3>;
using TMatrix9x3 = std::array<std::array<double, 3>, 9>;
using TMatrix9x9 = std::array<std::array<double, 9>, 9>;

// Element vectors and stiffness matrices integrated in one pass over a triangle or a segment.
using TTriangleIntegrateSolverVector9 = common::TTriangleIntegrateSolverOf<TVector9>;
using TTriangleIntegrateSolverMatrix9x9 = common::TTriangleIntegrateSolverOf<TMatrix9x9>;
using TLineIntegrateSolverVector9 = common::TLineIntegrateSolverOf<TVector9>;

// C[i][j] = A[i][j] + B[i][j].
void AddMatrix9x9(const TMatrix9x9& A, const TMatrix9x9& B, TMatrix9x9& C);

// A plate's area, static moments and centroid.
struct TPreCalcPlateData {
  double Area = 0;
  double Sx = 0;
  double Sy = 0;
  double Xc = 0;
  double Yc = 0;
  // Xc = Sy / Area, Yc = Sx / Area; both NaN when the area is NaN or zero (|Area| <= 1e-12).
  static TPreCalcPlateData Make(double Area, double Sx, double Sy);
};

// ---------------------------------------------------------------------------------------------------------
// Value rounding

// Rounds the plan coordinates of the model's plates and loads before the geometry is built.
struct ISolverRounder : virtual common::IInterface {
  static constexpr TGUID IID = guid("{F9102CE8-4000-5D51-AE88-7D8FE62BE8B5}");
  // False, with nothing changed, when rounding is switched off in the calculation settings.
  virtual bool RoundModel(const IPtr<IModel>& Model) = 0;
};

// The calculation driver as the project sees it: ISolver and the vertical soil-stress service.
struct IInnerSolver : virtual ISolver {
  static constexpr TGUID IID = guid("{C474C40F-FBC3-5F1D-8B8E-DA02E49C4936}");
  // The same object at every call.
  virtual IPtr<ISolverStress> GetSolverStress() = 0;
};

// ---------------------------------------------------------------------------------------------------------
// Calculation geometry, meshing and boundary conditions on the mesh

// Builds the calculation areas of the results from the model's plates, area loads and linear loads.
struct ISolverGeometry : virtual common::IInterface {
  static constexpr TGUID IID = guid("{445E8C63-CC3F-55ED-8607-355907CC9665}");
  // True when the areas were built; False, with the areas untouched, when the polygon overlay gave nothing.
  virtual bool FillGeometry(const IPtr<IResults>& Results) = 0;
};

// Meshes every calculation area of the results given to the stage.
struct ISolverMesh : virtual common::IInterface {
  static constexpr TGUID IID = guid("{F772B7FE-F26A-5785-9626-3AE15F2808BC}");
  // True when every area got its mesh; False, with no mesh stored, when the calculation was told to stop.
  // The argument is not used.
  virtual bool FillMesh(const IPtr<IResults>& Results) = 0;
};

// Turns the model's boundary-condition lines into node constraints of the plates' calculation areas.
struct ISolverBoundaryConditions : virtual common::IInterface {
  static constexpr TGUID IID = guid("{39552991-B54E-5877-B1CD-EBB7E5E300C2}");
  // False, with nothing done, while the results lack the geometry or the mesh.
  virtual bool FillBoundaryConditions(const IPtr<IModel>& Model, const IPtr<IResultsEditable>& Results) = 0;
};

}  // namespace core
