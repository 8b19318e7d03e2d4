// The editor's surroundings for the selection benchmarks: a project, a recording painter over a 200 m square at
// site coordinates, the model scene on both, and the pack that the selections and managers read them through.
#pragma once

#include "RecordingPainter.h"
#include "Unit_EditorBases.h"
#include "RuvoltCore.Project.h"
#include "Unit_ModelScene.h"

namespace bench {

struct TEditorBenchRig {
  common::IPtr<core::TProject> project = common::Make<core::TProject>();
  common::IPtr<editor::TRecordingPainter> painter = common::Make<editor::TRecordingPainter>();
  common::IPtr<scenes::TModelScene> scene = common::Make<scenes::TModelScene>();
  app::TProjectContainer projectContainer;
  editor::TSceneContainer sceneContainer;
  editor::TInfroStructPack pack;

  TEditorBenchRig() {
    painter->SetViewport(nullptr, 0, 0, 1000, 800);
    painter->SetRealRect(512000, 6123200, 512200, 6123000);
    scene->SetGraph(painter);
    scene->SetProject(project);
    projectContainer.SetProject(project);
    sceneContainer.Scene = scene;
    pack.ProjectContainer = &projectContainer;
    pack.MainSceneContainer = &sceneContainer;
  }
};

}  // namespace bench
