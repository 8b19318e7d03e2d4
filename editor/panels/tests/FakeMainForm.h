// A main window for the editor's widget tests: a real window with an info panel, a model-tree panel and a
// drawing panel side by side, recording every operation the editor calls as text.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QHBoxLayout>
#include <QWidget>

#include "EditorFakes.h"
#include "Unit_Communicator.h"
#include "Unit_EditorForm.h"

namespace editor {

// Stands in for the main window by keeping real widgets where the editor docks panels and plain
// text where it gives orders. The three host panels are children of Window, so Qt frees them with
// it and the raw pointers are valid as long as the form. A test runs the editor against the form,
// then reads Calls or asks Count how often an operation came.
class TFakeMainForm : public TEditorFormBase {
 public:
  // In the order of the calls, with arguments in brackets where they are recorded. It grows until
  // a test clears it.
  std::vector<std::string> Calls;
  std::unique_ptr<QWidget> Window = std::make_unique<QWidget>();
  QWidget* InfoPanel;
  QWidget* ModelTreePanel;
  QWidget* ImagePanel;
  TRecordingModelFieldPanel FieldPanel;

  TFakeMainForm() {
    Window->resize(900, 500);
    auto* layout = new QHBoxLayout(Window.get());
    ModelTreePanel = new QWidget(Window.get());
    ModelTreePanel->setObjectName("pnlModelTreeHost");
    ModelTreePanel->setMinimumWidth(220);
    ImagePanel = new QWidget(Window.get());
    ImagePanel->setObjectName("pnlImage");
    InfoPanel = new QWidget(Window.get());
    InfoPanel->setObjectName("pnlInfo");
    InfoPanel->setMinimumWidth(300);
    layout->addWidget(ModelTreePanel);
    // With stretch 1 the drawing panel takes the spare width, while the side panels have minimum
    // widths of 220 and 300.
    layout->addWidget(ImagePanel, 1);
    layout->addWidget(InfoPanel);
  }

  void SetInfroStructPack(TInfroStructPack* Pack) override {
    // The base still gets the pack, so the code that reads it from the form works as usual. A null
    // pack is logged under a text of its own.
    TEditorFormBase::SetInfroStructPack(Pack);
    Calls.push_back(Pack ? "SetInfroStructPack" : "SetInfroStructPack(nil)");
  }
  void SetInitialViewPort() override { Calls.push_back("SetInitialViewPort"); }
  void Initialize() override { Calls.push_back("Initialize"); }
  void DeInitialize() override { Calls.push_back("DeInitialize"); }
  void RefreshCaption() override { Calls.push_back("RefreshCaption"); }
  void RefreshRecentProjsList() override { Calls.push_back("RefreshRecentProjsList"); }
  void ReadLoadLastProjectSettings() override { Calls.push_back("ReadLoadLastProjectSettings"); }
  void AdjustGUIForMonitor(app::TMonitorType Monitor, bool Active) override {
    Calls.push_back("AdjustGUIForMonitor(" + std::to_string(int(Monitor)) + ", " + std::to_string(int(Active)) + ")");
  }
  QWidget* GetInfoPanel() override { return InfoPanel; }
  QWidget* GetModelTreePanel() override { return ModelTreePanel; }
  QWidget* GetImagePanel() override { return ImagePanel; }
  TModelFieldPanel* GetModelFieldPanel() override { return &FieldPanel; }
  void SetEditorButtonState(TMdlEditorStateType State, bool Active) override {
    // Enum values are written as their numbers and flags as 0 or 1, so a test has to compare with
    // the numeric form.
    Calls.push_back("SetEditorButtonState(" + std::to_string(State) + ", " + std::to_string(int(Active)) + ")");
  }
  void SetFieldResultsTypeButtonState(TFieldDataType Kind, bool Active) override {
    Calls.push_back("SetFieldResultsTypeButtonState(" + std::to_string(Kind) + ", " + std::to_string(int(Active)) + ")");
  }
  void SetPileFieldResultsTypeButtonState(TPileFieldDataType Kind, bool Active) override {
    Calls.push_back("SetPileFieldResultsTypeButtonState(" + std::to_string(Kind) + ", " + std::to_string(int(Active)) +
                    ")");
  }
  void Show() override { Calls.push_back("Show"); }
  void Close() override { Calls.push_back("Close"); }
  QWidget* GetWindow() override { return Window.get(); }

  // How many recorded calls start with Prefix.
  int32_t Count(const std::string& Prefix) const {
    int32_t n = 0;
    // rfind with position 0 can match only at the start of the text. The prefix
    // "SetInfroStructPack" therefore counts the "(nil)" entries too, while "SetInfroStructPack("
    // counts only those.
    for (const std::string& call : Calls) n += call.rfind(Prefix, 0) == 0;
    return n;
  }
};

// Records the notifications a communicator's walk brings to this subscriber.
// An editor that is in no state and ignores every request (the jet panels ask it for the column-editing state).
class TQuietEditor : public TModelEditorBase {
 public:
  // Reports no active state, whatever was requested through the empty methods below.
  TMdlEditorStateType GetActiveState() override { return esUnknown; }
  void ActivateState(TMdlEditorStateType) override {}
  void ActivateChildState(TMdlEditorStateType) override {}
  void DeActivateCurrentState() override {}
  void DeActivateState(TMdlEditorStateType) override {}
  void Initialize() override {}
  void FixEditedData() override {}
  void CorrectSelections() override {}
  void CreateAndStartEditObject(TObjectType, TObjectSubType) override {}
};

// Stores the kind of each notification at the moment it arrives. The communicator holds just the
// current kind, which a later subscriber may change during the same walk, so it has to be read at
// once.
class TNotifLogger : public TSubscriber {
 public:
  explicit TNotifLogger(TCommunicator* Communicator) : FCommunicator(Communicator) {}
  std::vector<TNotifType> Seen;
  void ProcessNotification() override { Seen.push_back(FCommunicator->GetNotification()); }

 private:
  // Not owned; it has to be alive whenever a notification is processed.
  TCommunicator* FCommunicator;
};

}  // namespace editor
