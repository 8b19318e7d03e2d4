// A real project for the scene tests: soils, boreholes made through the geology, a section line.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Common.Geometry.Classes.Polygon.h"
#include "Common.Geometry.Classes.h"
#include "RuvoltCore.Lib.h"
#include "RuvoltCore.Project.h"

namespace scenes::test {

struct TLayerSpec {
  std::string Name;  // empty: a layer without soil
  double L;
};

inline common::IPtr<core::IRuvoltProject> NewProject() {
  return common::IPtr<core::IRuvoltProject>(common::Make<core::TProject>());
}

inline common::IPtr<core::ISoil> AddSoil(const common::IPtr<core::IRuvoltProject>& Project, const std::string& IGE,
                                         const std::string& Name, int32_t Shading) {
  auto soil = Project->GetModel()->GetGeology()->GetSoils()->AddNew(IGE, Name, 18000, 20000, 0.6, 0.4, 0.8, 0.2,
                                                                    0.5, 20e6, 0.3, 10000, false);
  soil->GetAdditionalParams()->SetShadingIndex(Shading);
  return soil;
}

inline common::IPtr<core::IBorehole> AddBorehole(const common::IPtr<core::IRuvoltProject>& Project, double X,
                                                 double Y, double Top,
                                                 const std::vector<std::pair<common::IPtr<core::ISoil>, double>>& Layers) {
  auto borehole = Project->GetModel()->GetGeology()->GetBoreholes()->AddNew(X, Y);
  borehole->GetPosition()->SetZ(Top);
  // A new borehole starts with the layers of the geology's defaults: the test gives its own.
  borehole->GetSoilLayers()->Clear();
  borehole->GetWaterLayers()->Clear();
  for (const auto& [soil, l] : Layers) borehole->GetSoilLayers()->AddNew(soil, l);
  return borehole;
}

inline void SetLine(const common::IPtr<core::IRuvoltProject>& Project, const std::vector<std::pair<double, double>>& Points) {
  auto list = common::Make<common::TKVPointList>();
  for (const auto& [x, y] : Points) list->AddNew(x, y);
  auto sections = Project->GetAuxData()->GetSectionData();
  sections->AddNewSection(common::IPtr<common::IKVPointList>(list));
  sections->SetActiveIndex(sections->GetSectionCount() - 1);
}

// A plate over the rectangle (X1, Y1)-(X2, Y2) with its base at level Z.
inline common::IPtr<core::IPlate> AddRectPlate(const common::IPtr<core::IRuvoltProject>& Project, double X1,
                                               double Y1, double X2, double Y2, double Z, double Thickness) {
  auto outline = common::Make<common::TKVPolygon>();
  for (auto [x, y] : {std::pair{X1, Y1}, {X2, Y1}, {X2, Y2}, {X1, Y2}}) outline->GetPoints()->AddNew(x, y);
  auto polygons = common::Make<common::TKVPolygonList>();
  polygons->Add(common::IPtr<common::IKVPolygon>(outline));
  auto plate = Project->GetModel()->GetPlates()->AddNew(common::IPtr<common::IKVPolygonList>(polygons));
  plate->SetZ(Z);
  plate->SetThickness(Thickness);
  return plate;
}

}  // namespace scenes::test
