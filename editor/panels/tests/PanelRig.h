// The pieces every panel test over a whole project needs: the core's real project, the containers of the
// infrastructure pack, a recording application with a recording painter, an editor in no state, the UI frame
// and a target panel as wide as the main window's property panel is by default.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include <QApplication>
#include <QWidget>

#include "EditorFakes.h"
#include "FakeMainForm.h"
#include "RecordingPainter.h"
#include "RuvoltCore.Project.h"
#include "Unit_UIFrame.h"

namespace editor {

// The ID a model object carries.
inline int32_t idOf(const common::IPtr<common::IInterface>& Object) {
  return common::Supports<common::INotifiableObject>(Object)->GetID();
}

// Two jet fields in Model: a regular one over 6 × 6 m with step 2 and an irregular one of two columns; the jet
// soils of each get diameters and moduli that differ from soil to soil.
inline void AddTwoJetFields(const common::IPtr<core::IModel>& Model, common::IPtr<core::IJetFieldRegular>& Regular,
                            common::IPtr<core::IJetFieldIrregular>& Irregular) {
  Regular = Model->GetJetFields()->AddNewRegular();
  for (const auto& [x, y] : {std::pair{0.0, 0.0}, {6.0, 0.0}, {6.0, 6.0}, {0.0, 6.0}})
    Regular->GetField()->GetPoints()->AddNew(x, y);
  Regular->SetStep(2);
  Regular->SetZTop(-1);
  Regular->SetLength(8);
  Irregular = Model->GetJetFields()->AddNewIrregular();
  Irregular->GetPilePointList()->AddNew(20, 20);
  Irregular->GetPilePointList()->AddNew(22, 20);
  for (const common::IPtr<core::IJetField>& field :
       {common::IPtr<core::IJetField>(Regular), common::IPtr<core::IJetField>(Irregular)})
    for (int32_t s = 0; s < field->GetJetSoilCount(); ++s) {
      field->GetJetSoil(s)->SetDiameter(0.6 + 0.1 * s);
      field->GetJetSoil(s)->SetDefMod(100e6 * (s + 1));
    }
}

class TPanelRig : public ::testing::Test {
 protected:
  common::IPtr<core::TProject> Project = common::Make<core::TProject>();
  app::TProjectContainer Projects;
  app::TPlateAppContainer Apps;
  common::IPtr<TRecordingPlateApplication> Application = common::Make<TRecordingPlateApplication>();
  common::IPtr<TRecordingPainter> Painter = common::Make<TRecordingPainter>();
  TSceneContainer Scenes;
  TQuietEditor Editor;
  TInfroStructPack Pack;
  app::TfrmUIComp Frame;
  QWidget Target;
  TObjDataCommunicator Comm;

  // Wires the pack to the project; the target panel gets the property panel's default width.
  void wire() {
    Projects.SetProject(Project);
    Application->Painter = Painter;
    Apps.SetApplication(Application);
    Pack.ProjectContainer = &Projects;
    Pack.MainSceneContainer = &Scenes;
    Pack.AppContainer = &Apps;
    Pack.ModelEditor = &Editor;
    Target.resize(300, 760);
    Target.show();
  }

  // The panel's controller, active on the object; it is deactivated before it goes, as the program does, so
  // that the frame's grids keep no adapter of it.
  template <class T>
  struct TDeactivate {
    void operator()(T* Ctrl) const {
      Ctrl->DeActivate();
      delete Ctrl;
    }
  };
  template <class T>
  std::unique_ptr<T, TDeactivate<T>> open(TObjectType Kind, int32_t ID) {
    Comm.GetSelectionInfoList().Clear();
    Comm.GetSelectionInfoList().Add(TSelectionInfo{Kind, ID});
    std::unique_ptr<T, TDeactivate<T>> ctrl(new T(&Pack, &Target, &Frame));
    ctrl->Activate(&Comm);
    QApplication::processEvents();
    return ctrl;
  }
};

}  // namespace editor
