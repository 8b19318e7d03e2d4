// The common ground of the soil-section tests: a real project with two soils and a recording plan painter
// into which a scene paints one layer at a time.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RecordingPainter.h"
#include "SceneTestProject.h"
#include "Unit_BaseScene.h"

namespace scenes::test {

class TSectionTestBase : public ::testing::Test {
 protected:
  void SetUp() override {
    Project = NewProject();
    Sand = AddSoil(Project, "ИГЭ-1", "Песок", 3);
    Clay = AddSoil(Project, "ИГЭ-2", "Глина", 7);
    Painter = common::Make<editor::TRecordingPainter>();
  }
  // Paints one layer of a scene into a fresh recording.
  void Paint(const common::IPtr<editor::IPlateScene>& Scene, editor::TSceneLayerType Layer) {
    Painter->ClearCalls();
    Scene->PaintTo(common::IPtr<common::IBasePainter>(Painter), Layer);
  }
  static std::vector<editor::TPaintCall> CallsNamed(const editor::TRecordingPainter& From, const std::string& Name) {
    std::vector<editor::TPaintCall> result;
    for (const auto& call : From.Calls)
      if (call.Name == Name) result.push_back(call);
    return result;
  }
  std::vector<editor::TPaintCall> CallsNamed(const std::string& Name) const { return CallsNamed(*Painter, Name); }

  common::IPtr<core::IRuvoltProject> Project;
  common::IPtr<core::ISoil> Sand, Clay;
  common::IPtr<editor::TRecordingPainter> Painter;
};

}  // namespace scenes::test
