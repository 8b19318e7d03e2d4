// Fixed-size vectors and row-major matrices of a plate element (three nodes, three degrees of freedom each),
// their integrators over a triangle and a segment, and the plate pre-calculation record.
#pragma once

#include <array>
#include <cstdint>
#include <string>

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
// Plate, soil, pile and jet solvers as the calculation driver sees them

// One plate solver for one plate type. Progress, step text and Stop may be called from the window's thread
// while Solve runs on the worker.
struct ISolverPlateFoundation : virtual common::IInterface {
  static constexpr TGUID IID = guid("{71F53DA9-0356-576A-A3D7-D2352B01D1F2}");
  // 0 to 1.
  virtual double GetProgress() = 0;
  // The lines that describe the current iteration; empty outside a solve.
  virtual std::string GetStepData() = 0;
  // The greatest number of lines the step text can have.
  virtual int32_t GetNameMaxLineCount() = 0;
  // Solves the results plates PlateIDs[0..Count-1] (-1: the areas outside every plate), writes their results
  // and the calculation result. False when a stop came before anything complete was written (the rigid and
  // finite-element solvers stopped inside their first soil solve); True otherwise.
  virtual bool Solve(const int32_t* PlateIDs, int32_t Count) = 0;
  // Asks a running solve to stop at its next test.
  virtual void Stop() = 0;
  // Clears the stop flag, the progress and the step text before a calculation.
  virtual void Initialize() = 0;
};

struct ISolverPile;

// A plate solver that turns pile stiffnesses into springs between mesh nodes.
struct ISolverPlateFoundationWithJetPiles : virtual common::IInterface {
  static constexpr TGUID IID = guid("{FCF6EE47-CE66-554E-933A-F04AFC180EF8}");
  virtual IPtr<ISolverPile> GetSolverJetPiles() = 0;
  // Nil: no piles.
  virtual void SetSolverJetPiles(const IPtr<ISolverPile>& Value) = 0;
};

// The soil settlement under a plate's current surface loads; also the solver of flexible plates.
struct ISolverSoilFoundation : virtual ISolverPlateFoundation {
  static constexpr TGUID IID = guid("{2900F88F-0921-5B94-99C6-1757E2C79A25}");
  // Soil settlement at every node of the plate's areas (PlateIndex -1: the areas outside every plate); False
  // when a stop cut it short (never with IsIgnoreTerminate).
  virtual bool SolvePlate(int32_t PlateIndex, bool IsIgnoreTerminate) = 0;
};

// Jet columns as piles: their stiffnesses in the results.
struct ISolverPile : virtual common::IInterface {
  static constexpr TGUID IID = guid("{D1B8D1FE-AB13-582F-9D67-5DB26E3DF86C}");
  // The single-pile stiffness, N/m.
  virtual double GetK(const IPtr<IPile>& Pile) = 0;
  virtual void Solve(const IPtr<IModel>& Model, const IPtr<IResults>& Results) = 0;
};

// Prepares the jet-grouting fields of the model for a calculation: one results jet field per model field.
struct ISolverJet : virtual common::IInterface {
  static constexpr TGUID IID = guid("{38465A5F-44E0-592F-9083-DF5482018230}");
  virtual void FillJet(const IPtr<IResultsEditable>& Results) = 0;
};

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

// ---------------------------------------------------------------------------------------------------------
// Display fields

// Turns the area results of every stored iteration into the display fields of the field manager.
struct ISolverFields : virtual common::IInterface {
  static constexpr TGUID IID = guid("{ABB16ADE-C9DD-5D25-AB0F-E5051790D347}");
  // The pile-foundation settlement parts (Spfef, Spfp, Spfc) of every stored iteration from the soil nodes.
  virtual void Recalc(const IPtr<IResults>& Results) = 0;
  // Rebuilds the field manager from the results; nothing at all when no area has a stored iteration.
  virtual void Refresh(const IPtr<IResultsFieldManagerEditable>& FieldManager,
                       const IPtr<IResultsEditable>& Results) = 0;
};

}  // namespace core
