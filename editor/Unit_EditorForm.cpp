#include "Unit_EditorForm.h"

namespace editor {

namespace {

struct TForms {
  TEditorFormBase* MainForm = nullptr;
  TSoilsFormBase* SoilsForm = nullptr;
  TfrmAppSettings* SettingsDialog = nullptr;
};

TForms& forms() {
  static TForms value;
  return value;
}

}  // namespace

TEditorFormBase* TProgramForms::MainForm() { return forms().MainForm; }
void TProgramForms::SetMainForm(TEditorFormBase* Value) { forms().MainForm = Value; }
TSoilsFormBase* TProgramForms::SoilsForm() { return forms().SoilsForm; }
void TProgramForms::SetSoilsForm(TSoilsFormBase* Value) { forms().SoilsForm = Value; }
TfrmAppSettings* TProgramForms::SettingsDialog() { return forms().SettingsDialog; }
void TProgramForms::SetSettingsDialog(TfrmAppSettings* Value) { forms().SettingsDialog = Value; }
void TProgramForms::Clear() { forms() = TForms{}; }

}  // namespace editor
