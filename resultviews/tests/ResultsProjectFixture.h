// A core project whose results a test writes directly: calculation areas with their meshes and soil nodes,
// result fields per iteration, pile fields. The result kinds then read it through the core's interfaces as
// they read a calculated project.
#pragma once

#include <limits>
#include <memory>
#include <vector>

#include "RuvoltCore.Lib.Editable.h"
#include "RuvoltCore.Project.h"
#include "RuvoltCore.Results.Mesh.h"
#include "RuvoltCore.SourceData.Geology.h"
#include "Unit_Containers.h"

namespace resultviews::test {

using common::IPtr;
using common::Supports;
using common::TLPoint;

class TResultsProject {
 public:
  IPtr<core::IRuvoltProjectExt> Project = common::Make<core::TProject>();
  app::TProjectContainer Container;

  TResultsProject() {
    Container.SetProject(Project);
    results()->SetIsValid(true);
  }

  IPtr<core::IResultsEditable> results() { return Supports<core::IResultsEditable>(Project->GetResults()); }
  IPtr<core::IResultsFieldManagerEditable> fieldManager() {
    return Supports<core::IResultsFieldManagerEditable>(Project->GetResults()->GetResultsManager()->GetFieldManager());
  }
  IPtr<core::ISettingsFields> fields() { return Project->GetSettings()->GetFields(); }

  // A new calculation area with this mesh; every node gets a layerwise soil node with compressible depth Hc.
  IPtr<core::IResultsAreaEditable> AddArea(const std::vector<TLPoint>& Points, const std::vector<core::TMeshElem>& Elems,
                                           double Hc = std::numeric_limits<double>::quiet_NaN()) {
    const auto mesh = common::Make<core::TResultsMesh>(
        std::numeric_limits<double>::quiet_NaN(), std::make_shared<std::vector<TLPoint>>(Points),
        std::make_shared<std::vector<double>>(Points.size(), 1.0), std::make_shared<std::vector<core::TMeshElem>>(Elems),
        std::make_shared<std::vector<int32_t>>());
    const auto area = Supports<core::IResultsAreaEditable>(results()->GetAreaList()->AddNewArea());
    area->SetMesh(mesh);
    // A virtual borehole per node at level 0, as the calculation gives them (without layers).
    const auto geology = Supports<core::IResultsGeologyEditable>(area->GetGeology());
    for (const TLPoint& p : Points) {
      const auto borehole = common::Make<core::TBorehole>(nullptr, p.X, p.Y);
      borehole->GetPosition()->SetZ(0);
      geology->GetBoreholeList()->Add(borehole);
      geology->GetInitBoreholeList()->Add(borehole);
    }
    const auto nodes = Supports<core::IResultsSoilEditable>(area->GetSoil())->GetSoilNodeList();
    for (size_t i = 0; i < Points.size(); ++i) {
      const auto node = Supports<core::IResultsSoilNodeLayerwiseSummation>(nodes->AddNew(core::rsntLayerwiseSummation));
      Supports<core::IHcDataEditable>(node->GetHcData())->SetHc(Hc);
    }
    return area;
  }

  // The corner points of the display fields: three per triangle.
  void SetFieldPoints(const std::vector<TLPoint>& Points) {
    const auto manager = fieldManager();
    manager->SetMeshPointCount(int32_t(Points.size()));
    for (size_t i = 0; i < Points.size(); ++i) manager->SetMeshPoint(int32_t(i), Points[i]);
  }

  // The values of a display field in one iteration (the stored iterations grow to hold it); Flat, when given,
  // makes the field flatable with these flat values.
  void SetField(int32_t Iter, core::TResultsFieldType Type, const std::vector<double>& Values,
                const std::vector<double>& Flat = {}) {
    const auto manager = fieldManager();
    if (manager->GetIterCount() < Iter + 1) manager->SetIterCount(Iter + 1);
    const auto field = Supports<core::IResultsField2DEditable>(manager->GetSubField2D(Iter, Type));
    field->SetIsFlatable(!Flat.empty());
    field->SetElemCount(int32_t(Values.size() / 3));
    for (size_t i = 0; i < Values.size(); ++i) field->SetValue(int32_t(i), Values[i]);
    for (size_t i = 0; i < Flat.size(); ++i) field->SetFlatValue(int32_t(i), Flat[i]);
  }

  // Piles of the last iteration: centres, diameters and one field's values.
  void SetPiles(const std::vector<TLPoint>& Centres, double Diameter, core::TResultsPileFieldType Type,
                const std::vector<double>& Values) {
    const auto manager = fieldManager();
    if (manager->GetIterCount() < 1) manager->SetIterCount(1);
    manager->SetPilePointCount(int32_t(Centres.size()));
    for (size_t i = 0; i < Centres.size(); ++i) {
      manager->SetPilePoint(int32_t(i), Centres[i]);
      manager->SetPileDiameter(int32_t(i), Diameter);
    }
    const auto field =
        Supports<core::IResultsPileField2DEditable>(manager->GetPileSubField2D(manager->GetIterCount() - 1, Type));
    field->SetPileCount(int32_t(Values.size()));
    for (size_t i = 0; i < Values.size(); ++i) field->SetValue(int32_t(i), Values[i]);
  }
};

}  // namespace resultviews::test
