// Virtual boreholes with jet layers at many plan points over three complex jet fields of about 4 000 columns
// each, at site coordinates: the triangle of every (point, field) is searched once per point, not once per
// depth interval.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "../core/tests/JetModelDouble.h"
#include "Common.Math.Triangulation.Delaunay.h"
#include "Common.Notifier.Classes.h"
#include "RuvoltCore.CalculatedData.BoreholeData.h"
#include "RuvoltCore.Results.Jet.h"
#include "RuvoltCore.Settings.Soil.h"
#include "RuvoltCore.Settings.h"
#include "RuvoltCore.SourceData.Geology.h"
#include "RuvoltCore.SourceData.Jet.h"

using namespace common;
using namespace core;

namespace {

constexpr double X0 = 512000, Y0 = 6123000;

// Five boreholes with three layers, three regular fields of side 126 m on a 2 m grid (63 × 63 columns),
// each prepared as a complex field with the Delaunay triangles of its column centres.
struct TSite {
  // Members are constructed in the order they are declared, and later ones take earlier ones as
  // arguments, so moving Notifier, Settings or Geology down would pass on members not yet
  // constructed.
  IPtr<INotifier> Notifier = Make<TNotifier>();
  IPtr<ISettings> Settings = Make<TSettings>(Notifier);
  IPtr<TGeology> Geology = Make<TGeology>(Notifier, IPtr<IJetFieldList>(), Make<TSettingsSoil>(Notifier), Settings);
  IPtr<test::TJetModelDouble> Model = Make<test::TJetModelDouble>(Notifier, IPtr<IGeology>(Geology));
  IPtr<IResultsJetFieldList> Prepared = Make<TResultsJetFieldList>();
  IPtr<TBoreholeData> Data;

  TSite() {
    auto soils = Geology->GetSoils();
    const IPtr<ISoil> soil[3] = {
        soils->AddNew("1", "A", 18000, 19000, 0.8, 0.45, 0.9, 0.25, 0.3, 10e6, 0.3, 100, false),
        soils->AddNew("2", "B", 20000, 21000, 0.7, 0.41, 0.9, 0.22, 0.4, 20e6, 0.3, 100, false),
        soils->AddNew("3", "C", 19000, 20000, 0.6, 0.37, 0.9, 0.20, 0.5, 30e6, 0.3, 100, false)};
    auto boreholes = Geology->GetBoreholes();
    // Only this borehole is given soil layers here, 3, 4 and 5 m thick (12 m in all); the four
    // below get just a position and a Z.
    auto first = boreholes->AddNew(X0 - 20, Y0 - 20);
    for (int i = 0; i < 3; ++i) first->GetSoilLayers()->AddNew(soil[i], 3.0 + i);
    // With the first borehole these make the corners of a square from -20 to 230 and a point
    // inside it, enclosing the three fields, which reach 226 in X and 216 in Y.
    for (auto [dx, dy, z] : {std::tuple{230.0, -20.0, 101.0}, {230.0, 230.0, 99.5}, {-20.0, 230.0, 100.5}, {100.0, 100.0, 102.0}}) {
      auto b = boreholes->AddNew(X0 + dx, Y0 + dy);
      b->GetPosition()->SetZ(z);
    }
    // Data takes Prepared while the list is still empty. AddField fills that list later and asks
    // Data for boreholes itself, so Data must exist before the first field is added.
    Data = Make<TBoreholeData>(Notifier, IPtr<IGeology>(Geology), Model->GetJetFields(), Prepared, Settings);
    Settings->GetModel()->SetJetCalcMethod(jcmMGSU);
    // The fields overlap: offset (110, 100) lies inside all three squares, (10, 10) only inside
    // the first.
    for (auto [dx, dy] : {std::pair{0.0, 0.0}, {60.0, 40.0}, {100.0, 90.0}}) AddField(X0 + dx, Y0 + dy);
  }

  void AddField(double X, double Y) {
    IPtr<IJetFieldRegular> field = Model->GetJetFields()->AddNewRegular();
    for (auto [dx, dy] : {std::pair{0.0, 0.0}, {126.0, 0.0}, {126.0, 126.0}, {0.0, 126.0}})
      field->GetField()->GetPoints()->AddNew(X + dx, Y + dy);
    field->SetZTop(99);
    field->SetLength(6);
    for (int32_t s = 0; s < field->GetJetSoilCount(); ++s) {
      field->GetJetSoil(s)->SetDiameter(0.8 + 0.1 * s);
      field->GetJetSoil(s)->SetDefMod(100e6 * (s + 1));
    }
    // Both vectors hold the same column centres in the same order, because the triangulator's
    // point IDs are reused below as indices into points.
    std::vector<TPoint2D> centres;
    std::vector<TLPoint> points;
    for (int32_t i = 0; i < field->GetPileCount(); ++i) {
      auto p = field->GetPilePoint(i);
      centres.push_back(TPoint2D::Make(p->GetX(), p->GetY()));
      points.push_back(TLPoint::Make(p->GetX(), p->GetY()));
    }
    TTriangulatorDelaunay_Incremental triangulator;
    triangulator.SetPoints(centres);
    std::vector<TLTriangle> triangles;
    for (const TTriangle& t : triangulator.GetTriangles())
      triangles.push_back(TLTriangle::Make(t.Point1ID, t.Point2ID, t.Point3ID));
    auto prepared = Supports<IResultsJetFieldEditable>(Prepared->AddNew());
    prepared->SetSourceJetField(field);
    prepared->SetData(points.data(), int32_t(points.size()), triangles.data(), int32_t(triangles.size()), 3);
    prepared->SetIsComplex(true);
    for (int32_t t = 0; t < int32_t(triangles.size()); ++t) {
      // Half of a 2 × 2 m grid cell, since the triangulation splits each cell into two triangles.
      prepared->SetTriangleCellArea(t, 2.0);
      for (int32_t s = 0; s < 3; ++s) {
        // About six triangles meet at a column inside the grid, so each takes a sixth of its area.
        // A triangle's three corners then add up to half a column, which matches two triangles per
        // column.
        const double a = field->GetPileArea(s) / 6;
        prepared->SetTrianglePileArea(s, t, TLTriangleValue::Make(a, a, a));
      }
    }
    for (int32_t i = 0; i < int32_t(points.size()); ++i)
      prepared->SetPileBorehole(i, Data->CreateVirtualBorehole(points[size_t(i)], false));
  }
};

void BM_VirtualBoreholesWithJet(benchmark::State& state) {
  TSite site;
  std::mt19937 rng(11);
  // The range runs past the fields on each side, so some points fall outside all of them. The
  // fixed seed gives the same points in every run.
  std::uniform_real_distribution<double> spread(-10, 236);
  std::vector<TPoint2D> points;
  for (int64_t i = 0; i < state.range(0); ++i) points.push_back(TPoint2D::Make(X0 + spread(rng), Y0 + spread(rng)));
  int64_t jetLayers = 0;
  for (auto _ : state) {
    // Reset on each pass, so the counter reports the layers of one pass however many iterations
    // are run.
    jetLayers = 0;
    for (const TPoint2D& p : points) {
      auto b = site.Data->CreateVirtualBorehole(p.X, p.Y, true);
      if (auto jet = Supports<IBoreholeJet>(b)) jetLayers += jet->GetJetLayerCount();
      benchmark::DoNotOptimize(b);
    }
  }
  state.counters["points"] = double(points.size());
  state.counters["jet_layers"] = double(jetLayers);
}
BENCHMARK(BM_VirtualBoreholesWithJet)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
