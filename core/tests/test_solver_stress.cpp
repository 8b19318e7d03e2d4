// Vertical soil stress: the kernels against closed forms, the split into main and additional parts, the
// initial load and the levels.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "ResultsRootFixture.h"
#include "RuvoltCore.Results.Loads.h"
#include "RuvoltCore.Results.h"
#include "RuvoltCore.Settings.h"
#include "RuvoltCore.Solver.Stress.h"
#include "RuvoltCore.SourceData.InnerTypes.h"
#include "RuvoltCore.SourceData.Model.h"

using namespace common;
using namespace core;

namespace {

constexpr double kC = 3.0 / (2.0 * std::numbers::pi);

// A regular mesh of NX × NY squares over [X0, X0 + NX·Step] × [Y0, Y0 + NY·Step], each split into two triangles.
IPtr<IResultsMesh> gridMesh(double X0, double Y0, double Step, int NX, int NY) {
  std::vector<TLPoint> points;
  for (int j = 0; j <= NY; ++j)
    for (int i = 0; i <= NX; ++i) points.push_back(TLPoint::Make(X0 + i * Step, Y0 + j * Step));
  std::vector<TMeshElem> elems;
  const auto id = [&](int i, int j) { return int32_t(j * (NX + 1) + i); };
  for (int j = 0; j < NY; ++j)
    for (int i = 0; i < NX; ++i) {
      elems.push_back(TMeshElem::Make(id(i, j), id(i + 1, j), id(i + 1, j + 1)));
      elems.push_back(TMeshElem::Make(id(i, j), id(i + 1, j + 1), id(i, j + 1)));
    }
  return core::test::makeMesh(points, elems);
}

struct StressTest : ::testing::Test {
  IPtr<INotifier> Notifier = Make<TNotifier>();
  IPtr<ISettings> Settings = Make<TSettings>(Notifier);
  IPtr<IModel> Model = Make<TModel>(Notifier, Settings);
  IPtr<IResultsEditable> Results = Make<TResults>();
  IPtr<TSolverStress> Stress = Make<TSolverStress>(Model, Results, Settings);

  StressTest() { Settings->GetPlate()->SetIsOneTypeForAll(false); }

  IPtr<IPlate> AddPlate(double Z, TPlateType Type) {
    IPtr<IPlate> plate = Model->GetPlates()->AddNew();
    plate->SetZ(Z);
    plate->SetPlateType(Type);
    return plate;
  }
  // A plate area with the mesh, the surface load Sigma(x, y) at its nodes and the plate's index.
  template <class F>
  IPtr<IResultsPlateArea> AddPlateArea(const IPtr<IResultsMesh>& Mesh, int32_t PlateIndex, F&& Sigma) {
    auto area = Supports<IResultsAreaEditable>(Results->GetAreaList()->AddNewPlateArea());
    area->SetMesh(Mesh);
    Supports<IResultsGeometryEditable>(area->GetGeometry())->SetPlateIndex(PlateIndex);
    auto plateArea = Supports<IResultsPlateArea>(area);
    auto surf = Supports<IResultsFlatDistLoadEditable>(plateArea->GetSurfLoad());
    surf->SetSigmaCount(Mesh->GetPointCount());
    for (int32_t i = 0; i < Mesh->GetPointCount(); ++i)
      surf->GetSigmaArray()[i] = Sigma(Mesh->GetPoint(i).X, Mesh->GetPoint(i).Y);
    return plateArea;
  }
  // A plain area outside every plate with one triangle whose first node is (X, Y); its flat load is empty.
  int32_t AddProbe(double X, double Y) {
    auto area = Supports<IResultsAreaEditable>(Results->GetAreaList()->AddNewArea());
    area->SetMesh(core::test::makeMesh({TLPoint::Make(X, Y), TLPoint::Make(X + 1, Y), TLPoint::Make(X, Y + 1)},
                                       {TMeshElem::Make(0, 1, 2)}));
    Supports<IResultsGeometryEditable>(area->GetGeometry())->SetPlateIndex(-1);
    return Results->GetAreaCount() - 1;
  }
  IPtr<IResultsSimpleLoadEditable> Outer() { return Supports<IResultsSimpleLoadEditable>(Results->GetOuterLoad()); }
  static void SetZ(const IPtr<IPointLoad>& Load, double Z) { Supports<IInnerPointLoad>(Load)->SetZ(Z); }
};

// ∫ dx / (a² + x²)^(5/2) = x(2x² + 3a²) / (3a⁴(a² + x²)^(3/2)).
double lineAntiderivative(double x, double a2) {
  return x * (2 * x * x + 3 * a2) / (3 * a2 * a2 * std::pow(a2 + x * x, 1.5));
}

// Newmark's corner factor of a uniformly loaded rectangle B × L at depth z: m = B / z, n = L / z.
double newmarkCorner(double m, double n) {
  const double m2 = m * m, n2 = n * n, s = std::sqrt(m2 + n2 + 1);
  return (2 * m * n * s / (m2 + n2 + m2 * n2 + 1) * (m2 + n2 + 2) / (m2 + n2 + 1) +
          std::atan2(2 * m * n * s, m2 + n2 + 1 - m2 * n2)) /
         (4 * std::numbers::pi);
}

TEST_F(StressTest, PointLoadTwoMetresAboveTheNodeGivesBoussinesq) {
  const int32_t probe = AddProbe(0, 0);
  SetZ(Outer()->GetPointLoadList()->AddNew(0, 0, 100e3, 0, 0), 0);
  // Directly under the load the force is spread over 1 cm²: the point solution within 2e-5.
  EXPECT_NEAR(Stress->SigmaZ(probe, 0, -2), 3 * 100e3 / (2 * std::numbers::pi * 4), 11937 * 2e-5);
  EXPECT_NEAR(Stress->SigmaZ(probe, 0, -2), 11937, 1);
  // Aside: the point solution exactly.
  const int32_t aside = AddProbe(1.5, 0);
  const double r2 = 1.5 * 1.5 + 4;
  EXPECT_NEAR(Stress->SigmaZ(aside, 0, -2), kC * 100e3 * 8 / (r2 * r2 * std::sqrt(r2)), 1e-9);
  // A load below the level does not act; SigmaMain stays 0 for loads.
  EXPECT_EQ(Stress->SigmaZ(probe, 0, 1), 0);
  EXPECT_EQ(Stress->SigmaZRec(probe, 0, -2).SigmaMain, 0);
}

TEST_F(StressTest, NearFieldOfAPointLoadNeverExceedsTheSpreadPressure) {
  for (double dz : {0.0, 1e-4, 1e-3, 0.005, 0.02})
    for (double h : {0.0, 1e-4, 9e-4}) {
      const double K = TSolverStress::PointLoadKernel(h, 0, 0, 0, 100e3, dz);
      EXPECT_LE(K, 100e3 / 0.0001) << "dz " << dz << " h " << h;
      EXPECT_GE(K, 0) << "dz " << dz << " h " << h;
    }
}

TEST_F(StressTest, UniformPlateCentreAtFiveMetresGivesNewmark) {
  AddPlate(0, ptFlexible);
  AddPlateArea(gridMesh(0, 0, 1, 10, 10), 0, [](double, double) { return 100e3; });
  const double expected = 4 * newmarkCorner(1, 1) * 100e3;
  EXPECT_NEAR(expected, 70.09e3, 10);
  // Node 60 is the centre (5, 5).
  ASSERT_DOUBLE_EQ(Results->GetArea(0)->GetMesh()->GetPoint(60).X, 5);
  EXPECT_NEAR(Stress->SigmaZ(0, 60, -5), expected, expected * 0.005);
}

TEST_F(StressTest, UniformFiniteLineLoadMatchesTheClosedForm) {
  const int32_t probe = AddProbe(0, 0);
  const IPtr<ILinearLoad> load = Outer()->GetLinearLoadList()->AddNew(-5, 3, 10e3, 0, 0, 5, 3, 10e3, 0, 0);
  SetZ(load->GetLoadNode1(), 0);
  SetZ(load->GetLoadNode2(), 0);
  const double z = 4, a2 = 3 * 3 + z * z;
  const double expected = kC * 10e3 * z * z * z * (lineAntiderivative(5, a2) - lineAntiderivative(-5, a2));
  EXPECT_NEAR(Stress->SigmaZ(probe, 0, -z), expected, expected * 1e-9);
}

TEST_F(StressTest, LineLoadAtItsOwnLevelOnAQuadraturePointIsFinite) {
  // A node exactly on a quadrature point of a load lying at the node's level: the level takes the load's
  // stress kLineLoadLevelDepth down, for a long uniform line about 2/π·q/depth.
  const double a = 50.0 / 100, b = 51.0 / 100;
  const double t = a + (b - a) / 2 * (0 + 1);
  const double K = TSolverStress::LinearLoadKernel(100 * t, 0, 0, 0, 100, 0, 1e3, 1e3, 0, 0, 0);
  EXPECT_FALSE(std::isnan(K));
  EXPECT_NEAR(kC * K, 2 / M_PI * 1e3 / kLineLoadLevelDepth, 1e-6 * 1e3 / kLineLoadLevelDepth);
  EXPECT_EQ(BoussinesqTerm(5, 0, 0), 0);
}

TEST_F(StressTest, MinOnAUniformPlateGivesEverythingAsMain) {
  Settings->GetCalc()->SetCalcLSUpper(clsuMin);
  AddPlate(0, ptFlexible);
  AddPlateArea(gridMesh(0, 0, 1, 4, 4), 0, [](double, double) { return 50e3; });
  const TStressRec rec = Stress->SigmaZRec(0, 12, -2);
  EXPECT_GT(rec.SigmaMain, 0);
  EXPECT_EQ(rec.SigmaAdd, 0);
}

TEST_F(StressTest, MainPlusAddIsTheSameForEveryUpperSetting) {
  AddPlate(0, ptFlexible);
  AddPlate(-0.5, ptFlexible);
  AddPlateArea(gridMesh(0, 0, 1, 4, 4), 0, [](double x, double y) { return 20e3 + 5e3 * x - 2e3 * y; });
  AddPlateArea(gridMesh(5, 0, 1, 3, 3), 1, [](double x, double) { return 40e3 - 3e3 * x; });
  std::vector<double> totals;
  for (TCalcLSUpper v : {clsuOff, clsuOn, clsuMin, clsuMax, clsuNeighbors}) {
    Settings->GetCalc()->SetCalcLSUpper(v);
    const TStressRec rec = Stress->SigmaZRec(0, 7, -3);
    totals.push_back(rec.SigmaMain + rec.SigmaAdd);
  }
  for (size_t i = 1; i < totals.size(); ++i) EXPECT_NEAR(totals[i], totals[0], std::fabs(totals[0]) * 1e-10) << i;
  // The other plate's load is always additional: with clsuOff only it is in SigmaAdd.
  Settings->GetCalc()->SetCalcLSUpper(clsuOff);
  const TStressRec rec = Stress->SigmaZRec(0, 7, -3);
  EXPECT_GT(rec.SigmaAdd, 0);
  EXPECT_GT(rec.SigmaMain, rec.SigmaAdd);
}

TEST_F(StressTest, RigidPlatesAreaLoadsDoNotActDirectly) {
  AddPlate(0, ptRigid);
  auto area = AddPlateArea(gridMesh(0, 0, 1, 2, 2), 0, [](double, double) { return 0.0; });
  SetZ(Supports<IResultsSimpleLoadEditable>(area->GetSimpleLoad())->GetPointLoadList()->AddNew(1, 1, 1e5, 0, 0), 0);
  EXPECT_EQ(Stress->SigmaZ(0, 4, -1), 0);
  Model->GetPlates()->GetItem(0)->SetPlateType(ptFlexible);
  EXPECT_GT(Stress->SigmaZ(0, 4, -1), 0);
}

TEST_F(StressTest, InitialLoadOfAPlainAreaIsZeroAndOfAPlateItsOwnExcavation) {
  const int32_t probe = AddProbe(0, 0);
  EXPECT_EQ(Stress->InitialLoadRec(probe, 0, -3).SigmaMain, 0);
  EXPECT_EQ(Stress->InitialLoad0(probe, 0), 0);

  AddPlate(0, ptFlexible);
  auto area = AddPlateArea(gridMesh(0, 0, 1, 10, 10), 0, [](double, double) { return 0.0; });
  // The excavation: 100 kPa everywhere at the plate level, as the loads stage writes it.
  auto init = Supports<IResultsDistLoadEditable>(area->GetInitLoad());
  const IPtr<IResultsMesh> mesh = area->GetMesh();
  init->SetPointCount(mesh->GetPointCount());
  for (int32_t i = 0; i < mesh->GetPointCount(); ++i) init->SetPoint(i, mesh->GetPoint(i));
  init->SetElemCount(mesh->GetElemCount());
  for (int32_t k = 0; k < mesh->GetElemCount(); ++k) {
    const TMeshElem e = mesh->GetElem(k);
    init->SetElem(k, TLoadElem::Make(0, e.Point1Index, e.Point2Index, e.Point3Index, 0, 100e3, 100e3, 100e3));
  }
  auto initSurf = Supports<IResultsFlatDistLoadEditable>(area->GetInitSurfLoad());
  initSurf->SetSigmaCount(mesh->GetPointCount());
  initSurf->GetSigmaArray()[60] = 100e3;
  EXPECT_EQ(Stress->InitialLoad0(1, 60), 100e3);
  const double expected = 4 * newmarkCorner(1, 1) * 100e3;
  EXPECT_NEAR(Stress->InitialLoad(1, 60, -5), expected, expected * 0.005);
  // Above the plate level nothing acts.
  EXPECT_EQ(Stress->InitialLoad(1, 60, 0.5), 0);
}

}  // namespace

namespace {

// The surface pressures of a linear load are numbered in its own area's mesh: another area's node with the same
// index takes the line integral (0 at the load's level), never those pressures.
// The surface pressures of a load's triangles depend on the triangles that border it (a strip a millimetre wide
// gave a hundred times the stress): the level's stress is the load's own, for any area's node.
TEST_F(StressTest, StressAtALinearLoadsLevelIgnoresTheSurfacePressuresOfItsTriangles) {
  AddPlate(0, ptFlexible);
  auto area = AddPlateArea(gridMesh(0, 0, 1, 2, 2), 0, [](double, double) { return 0.0; });
  auto loads = Supports<IResultsSimpleLoadEditable>(area->GetSimpleLoad());
  const IPtr<ILinearLoad> load = loads->GetLinearLoadList()->AddNew(0, 0, 10e3, 0, 0, 2, 0, 10e3, 0, 0);
  SetZ(load->GetLoadNode1(), 0);
  SetZ(load->GetLoadNode2(), 0);
  auto surface = Supports<IResultsSurfaceLinearLoadEditable>(loads->GetSurfaceLinearLoadList()->AddNew());
  surface->SetElemCount(1);
  for (int32_t k = 0; k < 3; ++k) {
    surface->SetPointID(k, k == 0 ? 0 : 1);
    surface->SetSigma(k, k == 0 ? 5000 : 0);
  }
  const int32_t probe = AddProbe(10, 10);
  const double atEnd = TSolverStress::LevelLineLoadKernel(0, 0, 0, 0, 2, 0, 10e3, 10e3, kLineLoadLevelDepth);
  EXPECT_GT(atEnd, 0);
  EXPECT_NEAR(Stress->SigmaZ(0, 0, 0), kC * atEnd, 1e-9 * atEnd);
  const double far = TSolverStress::LevelLineLoadKernel(10, 10, 0, 0, 2, 0, 10e3, 10e3, kLineLoadLevelDepth);
  EXPECT_NEAR(Stress->SigmaZ(probe, 0, 0), kC * far, 1e-9 * atEnd);
}

}  // namespace
