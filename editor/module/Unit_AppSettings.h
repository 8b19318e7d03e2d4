// The application settings dialog: the snapping grid, the cursor's snap distance and what the plan shows.
// It keeps no settings of its own: it edits the editor's grid settings and the main model scene's visibility
// settings, both handed in by the caller for one Execute.
#pragma once

#include <QDialog>

#include "Scenova.Lib.h"
#include "Unit_PlateEditor.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace editor {

class TfrmAppSettings : public QDialog {
 public:
  explicit TfrmAppSettings(QWidget* Parent = nullptr);

  // Set before Execute; either may be nil. Both are released when Execute ends.
  void SetEditorSettings(const IPtr<IEditorSettings>& Value) { FEditorSettings = Value; }
  void SetModelScene(const IPtr<scenes::IModelScene>& Value) { FModelScene = Value; }

  // Runs the dialog modally; true when the values were applied at least once (also when closed by Cancel
  // afterwards).
  bool Execute();

  void LoadData();
  // False (and nothing applied) when the grid step is refused: the user is told and the step gets the focus.
  bool ApplyData();
  void SetDefaults();

  void btnApplyClick();
  void btnOkClick();
  void btnCancelClick();
  void btnDefaultClick();
  void chkIsAdaptiveClick();
  void chkBoreHolesVisClick();
  void chkPntLoadsVisClick();
  void chkLineLoadsVisClick();
  void chkAreaLoadsClick();

  QTabWidget* pgcSettings;
  QWidget* tsGrid;
  QWidget* tsSceneSett;
  QGroupBox* grpGrid;
  QCheckBox* chkIsAdaptive;
  QLabel* lblStepX;
  QLineEdit* edtStepX;
  QGroupBox* grpCursorTolerance;
  QLabel* lblCursorTolerance;
  QComboBox* cbbCursorTolerance;
  QCheckBox* chkBoreHolesVis;
  QCheckBox* chkBHCaptions;
  QCheckBox* chkPlates;
  QCheckBox* chkPntLoadsVis;
  QCheckBox* chkPntLoadsCaptions;
  QCheckBox* chkLineLoadsVis;
  QCheckBox* chkLineLdsCaption;
  QCheckBox* chkAreaLoads;
  QCheckBox* chkAreaLdsCaption;
  QCheckBox* chkJetVis;
  QPushButton* btnApply;
  QPushButton* btnCancel;
  QPushButton* btnOk;
  QPushButton* btnDefault;

 private:
  IPtr<IGridSettings> gridSettings();
  IPtr<scenes::IModelSceneSettings> sceneSettings();

  IPtr<IEditorSettings> FEditorSettings;
  IPtr<scenes::IModelScene> FModelScene;
  bool FDataApplied = false;
};

}  // namespace editor
