// The sample project of examples/: a slab on three soils under four boreholes with ground water, a plate load,
// column and wall loads, a regular jet-grouting field and a section line, at site coordinates. Built through the
// core's interfaces as a user would enter it, for the generator and for the tests that open the sample. Loads
// that press on the soil are positive.
#pragma once

#include "Common.Geometry.Classes.h"
#include "RuvoltCore.Lib.h"

namespace examples {

using common::IPtr;

inline void BuildExampleProject(const IPtr<core::IRuvoltProject>& Project) {
  using namespace core;
  const double x0 = 512300, y0 = 6012400;  // site coordinates of the plot's corner
  const auto model = Project->GetModel();
  const auto soils = model->GetGeology()->GetSoils();
  // Unit weights N/m³, moduli Pa, angles rad.
  const auto fill = soils->AddNew("1", "Насыпной грунт", 17500, 19000, 0.75, 0.43, 0.6, 0.18, 0.35, 8e6, 0.35, 0, false);
  const auto sand = soils->AddNew("2", "Песок средней крупности", 18600, 20100, 0.62, 0.38, 0.8, 0.2, 0.6109, 2.8e7,
                                  0.3, 0, false);
  const auto loam = soils->AddNew("3", "Суглинок тугопластичный", 19400, 20000, 0.7, 0.41, 0.95, 0.24, 0.3665, 1.6e7,
                                  0.35, 0, true);

  const auto boreholes = model->GetGeology()->GetBoreholes();
  struct TBorehole {
    const char* Name;
    double X, Y, Z;
    double L[3];
    double WaterZ1, WaterZ2;
  };
  const TBorehole list[] = {{"Скв. 1", x0, y0, 152.4, {1.2, 4.5, 9.0}, 149.6, 143.0},
                            {"Скв. 2", x0 + 36, y0, 152.1, {1.0, 5.1, 8.5}, 149.4, 143.1},
                            {"Скв. 3", x0 + 36, y0 + 24, 151.8, {1.5, 4.2, 9.3}, 149.3, 142.8},
                            {"Скв. 4", x0, y0 + 24, 152.0, {0.8, 4.8, 9.1}, 149.5, 142.9}};
  for (const auto& b : list) {
    const bool isFirst = boreholes->GetCount() == 0;
    const auto borehole = boreholes->AddNew(b.X, b.Y);
    borehole->SetName(b.Name);
    borehole->GetPosition()->SetZ(b.Z);
    const auto layers = borehole->GetSoilLayers();
    const auto water = borehole->GetWaterLayers();
    if (isFirst) {
      layers->AddNew(fill, b.L[0]);
      layers->AddNew(sand, b.L[1]);
      layers->AddNew(loam, b.L[2]);
      water->AddNew(b.WaterZ1, b.WaterZ2, 0);
    } else {
      // The geology gave the new borehole the layers and the water range of the others.
      for (int32_t i = 0; i < 3; ++i) layers->GetItem(i)->SetL(b.L[i]);
      water->GetItem(0)->SetZ1(b.WaterZ1);
      water->GetItem(0)->SetZ2(b.WaterZ2);
    }
  }

  const auto plate = model->GetPlates()->AddNew();
  plate->SetName("Фундаментная плита");
  plate->SetZ(150.2);
  plate->SetPlateType(ptFiniteElement);
  plate->SetDefMod(3.0e10);
  plate->SetNu(0.2);
  plate->SetThickness(0.8);
  const auto outline = plate->GetPolygons()->AddNew()->GetPoints();
  outline->AddNew(x0 + 6, y0 + 4);
  outline->AddNew(x0 + 30, y0 + 4);
  outline->AddNew(x0 + 30, y0 + 20);
  outline->AddNew(x0 + 6, y0 + 20);

  const auto loads = model->GetLoads();
  loads->GetPlateLoads()->AddNew(plate, 25000)->SetName("Полезная нагрузка");
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 2; ++k)
      loads->GetPointLoads()->AddNew(x0 + 10 + 8 * i, y0 + 8 + 8 * k, 1.2e6, 0, 0);
  loads->GetPointLoads()->GetItem(0)->SetMomentX(45000);
  loads->GetLinearLoads()
      ->AddNew(x0 + 6.3, y0 + 4.3, 120000, 0, 0, x0 + 29.7, y0 + 4.3, 120000, 0, 0)
      ->SetName("Наружная стена");

  const auto field = model->GetJetFields()->AddNewRegular();
  field->SetName("Закрепление под ядром");
  field->SetZTop(149.4);
  field->SetLength(8);
  field->SetConfigurationType(ctQuad);
  field->SetStep(1.5);
  const auto area = field->GetField()->GetPoints();
  area->AddNew(x0 + 14, y0 + 8);
  area->AddNew(x0 + 22, y0 + 8);
  area->AddNew(x0 + 22, y0 + 16);
  area->AddNew(x0 + 14, y0 + 16);
  for (int32_t i = 0; i < field->GetJetSoilCount(); ++i) {
    const auto jet = field->GetJetSoil(i);
    jet->SetDiameter(0.6);
    jet->SetDefMod(i == 2 ? 1.5e8 : 2.5e8);
    jet->SetWeight(21000);
  }

  const IPtr<common::IKVPointList> section = common::Make<common::TKVPointList>(nullptr);
  section->AddNew(x0 - 2, y0 + 12);
  section->AddNew(x0 + 38, y0 + 12);
  const auto sections = Project->GetAuxData()->GetSectionData();
  sections->AddNewSection(section);
  sections->SetActiveIndex(0);
}

}  // namespace examples
