// The smallest main window the editor module can drive: an empty window with the three panels the module
// fills. It stands in until the ribbon main window is in, and then this file goes.
#pragma once

#include <QMainWindow>

#include "Unit_EditorForm.h"

class QWidget;

namespace app {

class TStandInMainForm : public QMainWindow, public editor::TEditorFormBase {
 public:
  explicit TStandInMainForm(QWidget* Parent = nullptr);

  void SetInitialViewPort() override {}
  void Initialize() override {}
  void DeInitialize() override {}
  void RefreshCaption() override;
  void RefreshRecentProjsList() override {}
  void ReadLoadLastProjectSettings() override {}
  void AdjustGUIForMonitor(TMonitorType, bool) override {}
  QWidget* GetInfoPanel() override { return FInfoPanel; }
  QWidget* GetModelTreePanel() override { return FModelTreePanel; }
  QWidget* GetImagePanel() override { return FImagePanel; }
  editor::TModelFieldPanel* GetModelFieldPanel() override { return nullptr; }
  void SetEditorButtonState(editor::TMdlEditorStateType, bool) override {}
  void SetFieldResultsTypeButtonState(editor::TFieldDataType, bool) override {}
  void SetPileFieldResultsTypeButtonState(editor::TPileFieldDataType, bool) override {}
  void Show() override { show(); }
  void Close() override { close(); }
  QWidget* GetWindow() override { return this; }

 private:
  QWidget* FInfoPanel;
  QWidget* FModelTreePanel;
  QWidget* FImagePanel;
};

}  // namespace app
