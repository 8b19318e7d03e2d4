// The example projects of examples/ that a user can open and calculate, built through the core's interfaces as a
// user would enter them: a flexible plate on one soil, a rigid plate with an eccentric load on two boreholes, and
// a finite-element raft on four boreholes with water, alone, on a regular jet field taken as a pile cluster, and
// on piles standing on a strong layer. Loads that press on the soil are positive. The generator writes them and
// the tests calculate them.
#pragma once

#include <string>
#include <vector>

#include "ExampleProject.h"

namespace examples {

// One soil of an example: code, name, unit weight and saturated unit weight (N/m³), modulus (Pa), Poisson ratio.
struct TExampleSoil {
  const char* IGE;
  const char* Name;
  double G, GSat, DefMod, Nu;
};

struct TExampleBorehole {
  double X, Y, Z;               // site coordinates and top level, m
  std::vector<double> Layers;   // thicknesses of the soils in order, m
  double WaterZ1 = std::numeric_limits<double>::quiet_NaN();  // top of the ground water; NaN: none
};

// Soils and boreholes; each borehole takes the soils in order with its own thicknesses.
inline std::vector<IPtr<core::ISoil>> AddExampleGeology(const IPtr<core::IModel>& Model,
                                                          const std::vector<TExampleSoil>& Soils,
                                                          const std::vector<TExampleBorehole>& Boreholes) {
  std::vector<IPtr<core::ISoil>> soils;
  for (const auto& s : Soils)
    soils.push_back(Model->GetGeology()->GetSoils()->AddNew(s.IGE, s.Name, s.G, s.GSat, 0.65, 0.4, 0.85, 0.2, 0.5,
                                                            s.DefMod, s.Nu, 0, false));
  const auto list = Model->GetGeology()->GetBoreholes();
  for (size_t b = 0; b < Boreholes.size(); ++b) {
    const auto& source = Boreholes[b];
    const bool isFirst = list->GetCount() == 0;
    const auto borehole = list->AddNew(source.X, source.Y);
    borehole->SetName("Скв. " + std::to_string(b + 1));
    borehole->GetPosition()->SetZ(source.Z);
    const auto layers = borehole->GetSoilLayers();
    // The geology gives a new borehole the layers and the water of the others.
    for (size_t i = 0; i < source.Layers.size(); ++i)
      if (isFirst)
        layers->AddNew(soils[i], source.Layers[i]);
      else
        layers->GetItem(int32_t(i))->SetL(source.Layers[i]);
    const auto water = borehole->GetWaterLayers();
    if (!std::isnan(source.WaterZ1)) {
      double bottom = source.Z;
      for (const double l : source.Layers) bottom -= l;
      if (water->GetCount() == 0)
        water->AddNew(source.WaterZ1, bottom, 0);
      else {
        water->GetItem(0)->SetZ1(source.WaterZ1);
        water->GetItem(0)->SetZ2(bottom);
      }
    }
  }
  return soils;
}

inline IPtr<core::IPlate> AddRectanglePlate(const IPtr<core::IModel>& Model, const std::string& Name, double X1,
                                            double Y1, double X2, double Y2, double Z, double Thickness) {
  const auto plate = Model->GetPlates()->AddNew();
  plate->SetName(Name);
  plate->SetZ(Z);
  plate->SetDefMod(3.0e10);
  plate->SetNu(0.2);
  plate->SetThickness(Thickness);
  const auto outline = plate->GetPolygons()->AddNew()->GetPoints();
  outline->AddNew(X1, Y1);
  outline->AddNew(X2, Y1);
  outline->AddNew(X2, Y2);
  outline->AddNew(X1, Y2);
  return plate;
}

// The flexible example: a 12 × 8 m plate at the ground surface under 150 kPa on one homogeneous soil 40 m thick,
// without ground water. Its corner is at (FlexibleX0, FlexibleY0).
constexpr double FlexibleX0 = 512310, FlexibleY0 = 6012410, FlexibleTop = 150.0;
constexpr double FlexibleWidth = 12, FlexibleDepth = 8, FlexiblePressure = 150e3;
constexpr double FlexibleSoilG = 19000, FlexibleSoilE = 15e6, FlexibleSoilNu = 0.35, FlexibleSoilThickness = 40;

inline void BuildFlexibleExample(const IPtr<core::IRuvoltProject>& Project) {
  using namespace core;
  const double x0 = FlexibleX0, y0 = FlexibleY0;
  const auto model = Project->GetModel();
  AddExampleGeology(model, {{"1", "Суглинок полутвёрдый", FlexibleSoilG, 20000, FlexibleSoilE, FlexibleSoilNu}},
                    {{x0 - 10, y0 - 10, FlexibleTop, {FlexibleSoilThickness}},
                     {x0 + 22, y0 - 10, FlexibleTop, {FlexibleSoilThickness}},
                     {x0 + 22, y0 + 18, FlexibleTop, {FlexibleSoilThickness}},
                     {x0 - 10, y0 + 18, FlexibleTop, {FlexibleSoilThickness}}});
  const auto plate = AddRectanglePlate(model, "Гибкая плита", x0, y0, x0 + FlexibleWidth, y0 + FlexibleDepth,
                                       FlexibleTop, 0.3);
  plate->SetPlateType(ptFlexible);
  model->GetLoads()->GetPlateLoads()->AddNew(plate, FlexiblePressure)->SetName("Равномерная нагрузка");
  const auto settings = Project->GetSettings();
  settings->GetPlate()->SetPlateType(ptFlexible);
  settings->GetMesh()->SetMeshMethod(mmSideSize);
  settings->GetMesh()->SetSideSize(0.5);
}

// The rigid example: a 10 × 10 m plate 1.5 m below the ground on two boreholes with different layers, under a
// plate load and a column load off its centre.
inline void BuildRigidExample(const IPtr<core::IRuvoltProject>& Project) {
  using namespace core;
  const double x0 = 512400, y0 = 6012500;
  const auto model = Project->GetModel();
  AddExampleGeology(model,
                    {{"1", "Песок мелкий", 18200, 20000, 22e6, 0.3}, {"2", "Глина тугопластичная", 19600, 20200, 14e6, 0.38}},
                    {{x0 - 4, y0 + 5, 120.0, {3.0, 30.0}, 117.5}, {x0 + 14, y0 + 5, 120.4, {6.5, 30.0}, 117.6}});
  const auto plate = AddRectanglePlate(model, "Жёсткий ростверк", x0, y0, x0 + 10, y0 + 10, 118.5, 1.2);
  plate->SetPlateType(ptRigid);
  const auto loads = model->GetLoads();
  loads->GetPlateLoads()->AddNew(plate, 60e3)->SetName("Вес оборудования");
  loads->GetPointLoads()->AddNew(x0 + 7.5, y0 + 6, 3.0e6, 0, 0)->SetName("Колонна");
  Project->GetSettings()->GetPlate()->SetPlateType(ptRigid);
}

// The finite-element raft and its variants.
enum class TRaftVariant { Plain, JetCluster, StandingPiles };

inline void BuildRaftExample(const IPtr<core::IRuvoltProject>& Project, TRaftVariant Variant = TRaftVariant::Plain) {
  using namespace core;
  const double x0 = 512600, y0 = 6012700;
  const auto model = Project->GetModel();
  const bool isPiles = Variant == TRaftVariant::StandingPiles;
  // Under the piles a strong gravel lies at about 14 m.
  const std::vector<TExampleSoil> soils = {{"1", "Насыпной грунт", 17500, 19000, 8e6, 0.35},
                                           {"2", "Суглинок тугопластичный", 19400, 20000, 16e6, 0.35},
                                           {"3", "Супесь пластичная", 19800, 20500, 12e6, 0.3},
                                           {"4", "Гравийный грунт", 21000, 22000, 120e6, 0.25}};
  AddExampleGeology(model, soils,
                    {{x0 - 3, y0 - 3, 135.2, {1.5, 5.0, 7.5, 20.0}, 132.8},
                     {x0 + 33, y0 - 3, 135.0, {1.2, 5.6, 7.0, 20.0}, 132.7},
                     {x0 + 33, y0 + 21, 134.7, {1.0, 4.8, 8.3, 20.0}, 132.6},
                     {x0 - 3, y0 + 21, 134.9, {1.4, 5.2, 7.6, 20.0}, 132.7}});
  const auto plate = AddRectanglePlate(model, "Фундаментная плита", x0, y0, x0 + 30, y0 + 18, 133.0, 0.8);
  plate->SetPlateType(ptFiniteElement);
  const auto loads = model->GetLoads();
  loads->GetPlateLoads()->AddNew(plate, 20e3)->SetName("Полезная нагрузка");
  // Columns on a 6 × 6 m grid and the outer walls.
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 2; ++k) loads->GetPointLoads()->AddNew(x0 + 6 + 6 * i, y0 + 6 + 6 * k, 1.6e6, 0, 0);
  loads->GetPointLoads()->GetItem(0)->SetMomentX(60e3);
  const double w = 30, d = 18, q = 110e3;
  const double wall[4][4] = {{0.3, 0.3, w - 0.3, 0.3}, {w - 0.3, 0.3, w - 0.3, d - 0.3}, {w - 0.3, d - 0.3, 0.3, d - 0.3},
                             {0.3, d - 0.3, 0.3, 0.3}};
  for (const auto& e : wall)
    loads->GetLinearLoads()->AddNew(x0 + e[0], y0 + e[1], q, 0, 0, x0 + e[2], y0 + e[3], q, 0, 0)->SetName("Стена");

  const auto settings = Project->GetSettings();
  settings->GetPlate()->SetPlateType(ptFiniteElement);
  settings->GetMesh()->SetMeshMethod(mmSideSize);
  settings->GetMesh()->SetSideSize(2.0);
  if (Variant == TRaftVariant::JetCluster) {
    const auto field = model->GetJetFields()->AddNewRegular();
    field->SetName("Поле jet под плитой");
    field->SetZTop(133.0);
    field->SetLength(9);
    field->SetConfigurationType(ctQuad);
    field->SetStep(2.0);
    const auto area = field->GetField()->GetPoints();
    area->AddNew(x0 + 1, y0 + 1);
    area->AddNew(x0 + 29, y0 + 1);
    area->AddNew(x0 + 29, y0 + 17);
    area->AddNew(x0 + 1, y0 + 17);
    for (int32_t i = 0; i < field->GetJetSoilCount(); ++i) {
      const auto jet = field->GetJetSoil(i);
      jet->SetDiameter(0.6);
      jet->SetDefMod(2.0e8);
      jet->SetWeight(21000);
    }
    settings->GetModel()->SetJetCalcMethod(jcmPile);
    settings->GetModel()->SetPileCountType(pctCluster);
  } else if (isPiles) {
    const auto field = model->GetJetFields()->AddNewIrregular();
    field->SetName("Сваи");
    field->SetZTop(133.0);
    field->SetLength(12);
    const auto piles = field->GetPilePointList();
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 6; ++i) piles->AddNew(x0 + 2.5 + 5 * i, y0 + 1.5 + 5 * j);
    for (int32_t i = 0; i < field->GetJetSoilCount(); ++i) {
      const auto jet = field->GetJetSoil(i);
      jet->SetDiameter(0.5);
      jet->SetDefMod(3.0e10);
      jet->SetWeight(24000);
    }
    settings->GetModel()->SetJetCalcMethod(jcmPile);
    settings->GetModel()->SetPileCountType(pctSingle);
    settings->GetModel()->SetPileType(ptStanding);
  }
}

// The example files by name, with their builders.
struct TExampleFile {
  const char* FileName;
  void (*Build)(const IPtr<core::IRuvoltProject>& Project);
};

inline const std::vector<TExampleFile>& ExampleFiles() {
  static const std::vector<TExampleFile> files = {
      {"example.rvpx", [](const IPtr<core::IRuvoltProject>& P) { BuildExampleProject(P); }},
      {"flexible.rvpx", [](const IPtr<core::IRuvoltProject>& P) { BuildFlexibleExample(P); }},
      {"rigid.rvpx", [](const IPtr<core::IRuvoltProject>& P) { BuildRigidExample(P); }},
      {"raft.rvpx", [](const IPtr<core::IRuvoltProject>& P) { BuildRaftExample(P); }},
      {"raft_jet.rvpx", [](const IPtr<core::IRuvoltProject>& P) { BuildRaftExample(P, TRaftVariant::JetCluster); }},
      {"raft_piles.rvpx",
       [](const IPtr<core::IRuvoltProject>& P) { BuildRaftExample(P, TRaftVariant::StandingPiles); }}};
  return files;
}

}  // namespace examples
