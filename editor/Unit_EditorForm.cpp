/*
 * Keeps one process-wide set of pointers to the program's single forms. The accessors all go
 * through forms(), and a getter returns null until its setter has run, so callers must allow for
 * that. Only addresses are stored: a form must be unregistered, by setting null or by Clear,
 * before it is destroyed.
 */
#include "Unit_EditorForm.h"

namespace editor {

namespace {

struct TForms {
  TEditorFormBase* MainForm = nullptr;
  TSoilsFormBase* SoilsForm = nullptr;
  TfrmAppSettings* SettingsDialog = nullptr;
  app::TfrmDebugSettings* DebugSettingsForm = nullptr;
  app::TfrmCalcSettings* CalcSettingsForm = nullptr;
  app::TCustomAboutForm* AboutForm = nullptr;
  app::TfrmProcessControl* ProcessControlForm = nullptr;
};

// The function-local static is built at the first call, so registering works even during another
// file's static initialisation.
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
app::TfrmDebugSettings* TProgramForms::DebugSettingsForm() { return forms().DebugSettingsForm; }
void TProgramForms::SetDebugSettingsForm(app::TfrmDebugSettings* Value) { forms().DebugSettingsForm = Value; }
app::TfrmCalcSettings* TProgramForms::CalcSettingsForm() { return forms().CalcSettingsForm; }
void TProgramForms::SetCalcSettingsForm(app::TfrmCalcSettings* Value) { forms().CalcSettingsForm = Value; }
app::TCustomAboutForm* TProgramForms::AboutForm() { return forms().AboutForm; }
void TProgramForms::SetAboutForm(app::TCustomAboutForm* Value) { forms().AboutForm = Value; }
app::TfrmProcessControl* TProgramForms::ProcessControlForm() { return forms().ProcessControlForm; }
void TProgramForms::SetProcessControlForm(app::TfrmProcessControl* Value) { forms().ProcessControlForm = Value; }
// Assigning a fresh TForms nulls every pointer at once; the forms themselves are not deleted.
void TProgramForms::Clear() { forms() = TForms{}; }

}  // namespace editor
