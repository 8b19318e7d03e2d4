// A finite-element plate ready to solve: one plate area meshed as a grid of squares all split by the same
// diagonal (optionally with shifted inner nodes or clockwise triangles), its results plate, a source plate of
// the same outline, project settings and a soil double that settles as a function of the pressure.
#pragma once

#include <functional>
#include <random>
#include <vector>

#include "PolygonTestUtils.h"
#include "ResultsRootFixture.h"
#include "RuvoltCore.Results.Pile.h"
#include "RuvoltCore.Results.h"
#include "RuvoltCore.Settings.h"
#include "RuvoltCore.Solver.FEPlate.h"
#include "RuvoltCore.SourceData.Model.h"
#include "RuvoltCore.SourceData.Plate.h"

namespace core::test {

// Settles every node of a plate's areas by Settle(x, y, pressure) under the areas' surface loads.
class TMockSoil : public TSolverPlateFoundationBase, public virtual ISolverSoilFoundation {
 public:
  RV_INTERFACES(TSolverPlateFoundationBase, ISolverSoilFoundation)
  int32_t GetNameMaxLineCount() override { return 1; }
  bool Solve(const int32_t*, int32_t) override { return true; }
  bool SolvePlate(int32_t PlateIndex, bool IsIgnoreTerminate) override {
    ++Calls;
    if (IsIgnoreTerminate) ++RecomputeCalls;
    if (OnSolve) OnSolve();
    for (int32_t a = 0; a < Results->GetAreaCount(); ++a) {
      const IPtr<IResultsArea> area = Results->GetArea(a);
      if (area->GetGeometry()->GetPlateIndex() != PlateIndex) continue;
      const IPtr<IResultsFlatDistLoad> surf = common::Supports<IResultsPlateArea>(area)->GetSurfLoad();
      const IPtr<IResultsMesh> mesh = area->GetMesh();
      const IPtr<IResultsSoilNodeList> list =
          common::Supports<IResultsSoilEditable>(area->GetSoil())->GetSoilNodeList();
      while (list->GetCount() < mesh->GetPointCount()) list->AddNew(rsntBasic);
      for (int32_t k = 0; k < mesh->GetPointCount(); ++k) {
        const auto node = common::Supports<IResultsSoilNodeEditable>(list->GetItem(k));
        const common::TLPoint pt = mesh->GetPoint(k);
        node->SetSettlement(Settle(pt.X, pt.Y, surf->GetSigma(k)));
        node->SetIsValid(true);
      }
    }
    return true;
  }

  IResults* Results = nullptr;
  std::function<double(double X, double Y, double P)> Settle;
  std::function<void()> OnSolve;
  int32_t Calls = 0;
  int32_t RecomputeCalls = 0;
};

struct TGridMesh {
  std::vector<common::TLPoint> Points;
  std::vector<TMeshElem> Elems;
  int32_t Columns = 0;  // nodes per row
  int32_t Node(int32_t I, int32_t J) const { return J * Columns + I; }
};

// NX × NY squares of side H from (X0, Y0); Jitter shifts inner nodes by up to Jitter·H; Clockwise turns
// every triangle.
inline TGridMesh makeGrid(int32_t NX, int32_t NY, double H, double X0 = 0, double Y0 = 0, double Jitter = 0,
                          bool Clockwise = false, uint32_t Seed = 7) {
  TGridMesh g;
  g.Columns = NX + 1;
  std::mt19937 random(Seed);
  std::uniform_real_distribution<double> shift(-Jitter * H, Jitter * H);
  for (int32_t j = 0; j <= NY; ++j)
    for (int32_t i = 0; i <= NX; ++i) {
      const bool inner = i > 0 && j > 0 && i < NX && j < NY;
      const double dx = inner && Jitter > 0 ? shift(random) : 0;
      const double dy = inner && Jitter > 0 ? shift(random) : 0;
      g.Points.push_back(common::TLPoint::Make(X0 + i * H + dx, Y0 + j * H + dy));
    }
  for (int32_t j = 0; j < NY; ++j)
    for (int32_t i = 0; i < NX; ++i) {
      const int32_t a = g.Node(i, j), b = g.Node(i + 1, j), c = g.Node(i + 1, j + 1), d = g.Node(i, j + 1);
      if (Clockwise) {
        g.Elems.push_back(TMeshElem::Make(a, c, b));
        g.Elems.push_back(TMeshElem::Make(a, d, c));
      } else {
        g.Elems.push_back(TMeshElem::Make(a, b, c));
        g.Elems.push_back(TMeshElem::Make(a, c, d));
      }
    }
  return g;
}

struct TPlateCase {
  IPtr<common::INotifier> Notifier = common::Make<common::TNotifier>();
  IPtr<ISettings> Settings = common::Make<TSettings>(Notifier);
  IPtr<IInnerModel> Model = common::Make<TModel>(Notifier, Settings);
  IPtr<TResults> Results = common::Make<TResults>();
  IPtr<IResultsAreaEditable> Area;
  IPtr<IInnerResultsPlate> Plate;
  IPtr<IPlate> Source;
  IPtr<TMockSoil> Soil = common::Make<TMockSoil>();
  IPtr<TFPSolver> Solver;
  TGridMesh Grid;

  // A plate of E, Nu, T over the grid; the soil settles P / K.
  TPlateCase(const TGridMesh& AGrid, double E = 30e9, double Nu = 0.2, double T = 0.5, double K = 20e6,
             const std::vector<int32_t>& Specials = {})
      : Grid(AGrid) {
    const IPtr<IResultsMesh> mesh = makeMesh(Grid.Points, Grid.Elems, {}, Specials);
    Area = common::Supports<IResultsAreaEditable>(Results->GetAreaList()->AddNewPlateArea());
    Area->SetMesh(mesh);
    common::Supports<IResultsGeometryEditable>(Area->GetGeometry())->SetPlateIndex(0);
    Plate = common::Supports<IInnerResultsPlate>(Results->GetPlateList()->AddNew());
    Plate->SetPlateType(ptFiniteElement);
    Plate->GetPreCalcE()->SetAreaIDCount(1);
    Plate->GetPreCalcE()->SetAreaID(0, 0);
    Plate->GetPreCalcE()->SetMx0(0);
    Plate->GetPreCalcE()->SetMy0(0);
    Plate->UnionAreasToPlate(IPtr<IResults>(Results));
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (const auto& p : Grid.Points) {
      x0 = std::min(x0, p.X), y0 = std::min(y0, p.Y), x1 = std::max(x1, p.X), y1 = std::max(y1, p.Y);
    }
    Source = Model->GetPlates()->AddNew(common::test::makePolygons({{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}}));
    Source->SetDefMod(E);
    Source->SetNu(Nu);
    Source->SetThickness(T);
    Source->SetZ(0);
    Soil->Results = Results.get();
    Soil->Settle = [K](double, double, double P) { return P / K; };
    Settings->GetCalc()->SetCalcMethod(cmSimple);
    Settings->GetCalc()->SetNormType(cntDiffSAbs);
    Settings->GetCalc()->SetNormEps(1e-6);
    Settings->GetCalc()->SetMaxIterCount(30);
    Settings->GetPlate()->SetIsSoilEnabled(true);
    Settings->GetPlate()->SetIsBCEnabled(true);
    Settings->GetSoil()->SetIsSetCoSRToMin(false);
    Settings->GetModel()->SetJetCalcMethod(jcmMGSU);
    Settings->GetMesh()->SetIsNewNodesForPiles(true);
    Settings->GetDebug()->SetIsSaveIterations(false);
    Solver = common::Make<TFPSolver>(IPtr<IModel>(Model), IPtr<IResults>(Results), IPtr<ISolverSoilFoundation>(Soil),
                                     Settings, Settings->GetDebug(), Settings->GetCalc());
  }

  IPtr<IResultsSimpleLoadEditable> Loads() { return common::Supports<IResultsSimpleLoadEditable>(Area->GetSimpleLoad()); }

  // A uniform pressure over every element; the plate's resultant becomes its force.
  void AddPressure(double P) {
    std::vector<int32_t> ids(Grid.Elems.size());
    for (size_t e = 0; e < ids.size(); ++e) ids[e] = int32_t(e);
    Loads()->GetElemAreaLoadList()->AddNew(ids.data(), int32_t(ids.size()), 0, P);
    Plate->GetPreCalcE()->SetFz0(P * Source->GetArea());
  }

  // A point load, with its force added to the plate's resultant.
  void AddPointLoad(double X, double Y, double F, double Mx, double My) {
    Loads()->GetPointLoadList()->AddNew(X, Y, F, Mx, My);
    Plate->GetPreCalcE()->SetFz0(Plate->GetPreCalc()->GetFz0() + F);
  }

  bool Solve() {
    const int32_t ids[] = {0};
    return Solver->Solve(ids, 1);
  }

  IPtr<IResultsAreaData> Data(int32_t Index) { return Area->GetSubData(Index); }
};

}  // namespace core::test
