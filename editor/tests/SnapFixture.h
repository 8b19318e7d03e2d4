// The editor as the binders and the selections see it, on the core's real project and the real model scene:
// a recording painter of 1000 x 500 pixels showing the model window (0, 0)-(100, 50) with Y upwards, so
// pixel (x, y) is the model point (x / 10, 50 - y / 10) and the model point (X, Y) is pixel (10 X, 500 - 10 Y).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Common.Geometry.Classes.Polygon.h"
#include "RecordingPainter.h"
#include "RuvoltCore.Project.h"
#include "Unit_Binders.h"
#include "Unit_ModelScene.h"
#include "Unit_Util.h"

namespace editor {

struct SnapFixture {
  common::IPtr<core::TProject> project = common::Make<core::TProject>();
  common::IPtr<core::IModel> model = project->GetModel();
  common::IPtr<TRecordingPainter> painter = common::Make<TRecordingPainter>();
  common::IPtr<scenes::TModelScene> scene = common::Make<scenes::TModelScene>();
  app::TProjectContainer projectContainer;
  TSceneContainer sceneContainer;
  TInfroStructPack pack;
  // The cursor binder outlives its binders, as in the editor module.
  TCursorBinder cursor{&sceneContainer};
  TGridBinder grid{&sceneContainer};
  TDXFBinder dxf{&projectContainer};
  TModelDataBinder modelBinder{&projectContainer};

  SnapFixture() {
    painter->SetViewport(nullptr, 0, 0, 1000, 500);
    painter->SetRealRect(0, 50, 100, 0);
    scene->SetGraph(painter);
    scene->SetProject(project);
    projectContainer.SetProject(project);
    sceneContainer.Scene = scene;
    cursor.Add(&grid);
    cursor.Add(&dxf);
    cursor.Add(&modelBinder);
    cursor.ConnectScene();
    pack.ProjectContainer = &projectContainer;
    pack.MainSceneContainer = &sceneContainer;
    pack.CursorBinder = &cursor;
    pack.GridBinder = &grid;
    pack.DXFBinder = &dxf;
    pack.ModelDataBinder = &modelBinder;
    painter->ClearCalls();
  }
  ~SnapFixture() {
    // The tree is taken apart before its scenes go.
    for (int32_t i = scene->GetChildrenCount() - 1; i >= 0; --i) scene->RemoveScene(scene->GetChild(i));
    common::TScreenTolerancer::SetBinderTolerance(10);
  }

  static int32_t px(double X) { return int32_t(std::lround(10 * X)); }
  static int32_t py(double Y) { return int32_t(std::lround(500 - 10 * Y)); }

  IPtr<core::ILoadCollection> loads() { return model->GetLoads(); }
  // A drawing underlay of one layer holding the given free points.
  IPtr<core::IAuxGeometryGroup> addUnderlay(const std::vector<std::pair<double, double>>& Points) {
    const auto group = project->GetAuxData()->GetGeometryCollection()->AddNew();
    const auto layer = group->AddNew();
    for (auto [x, y] : Points) layer->GetPoints()->AddNew(x, y);
    layer->Refresh();
    group->Refresh();
    return group;
  }
  void useFixedGrid(double x0, double y0, double Dx, double Dy) {
    grid.SetIsAdaptiveGrid(false);
    grid.SetGridParams(x0, y0, Dx, Dy);
  }
};

}  // namespace editor
