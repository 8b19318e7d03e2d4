#include "App.Program.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>
#include <memory>

#include "App.Cursors.h"
#include "App.ErrorBox.h"
#include "App.MessageBoxes.h"
#include "Common.DLL.Loader.h"
#include "Common.About.Form.h"
#include "Common.FormatSettings.h"
#include "Unit_AppSettings.h"
#include "Unit_CalcSettingsForm.h"
#include "Unit_DebugSettingsForm.h"
#include "Unit_EditorForm.Main.h"
#include "Unit_EditorForm.h"
#include "Unit_PlateApplication.h"
#include "Unit_ProcessControlForm.h"
#include "Unit_SoilsForm.h"

namespace app {

namespace {

// The program's single forms, made in their fixed order and registered for the rest of the program; freed in
// the reverse order after the application object.
class TProgramFormSet {
 public:
  TProgramFormSet() {
    // 1. The main window.
    FMainForm = std::make_unique<TEditorForm>();
    editor::TProgramForms::SetMainForm(FMainForm.get());
    // 2. The soils form ("Грунты").
    FSoilsForm = std::make_unique<TfrmSoils>(FMainForm.get());
    editor::TProgramForms::SetSoilsForm(FSoilsForm.get());
    // 3. The application settings ("Настройки").
    FSettingsDialog = std::make_unique<editor::TfrmAppSettings>(FMainForm.get());
    editor::TProgramForms::SetSettingsDialog(FSettingsDialog.get());
    // 4. The debug settings ("Отладочные настройки"), with the window's result commands on its buttons.
    FDebugSettingsForm = std::make_unique<TfrmDebugSettings>(FMainForm.get());
    editor::TProgramForms::SetDebugSettingsForm(FDebugSettingsForm.get());
    FDebugSettingsForm->SetResultActions(FMainForm->ResultActions());
    FMainForm->OpenDebugSettings = [form = FDebugSettingsForm.get()](const common::IPtr<core::IRuvoltProject>& Project,
                                                                      editor::TResultsManagerBase* ResultsManager) {
      if (Project) form->Open(Project, ResultsManager);
    };
    // 5. The calculation settings ("Настройки расчета").
    FCalcSettingsForm = std::make_unique<TfrmCalcSettings>(FMainForm.get());
    editor::TProgramForms::SetCalcSettingsForm(FCalcSettingsForm.get());
    // 6. The about box ("О программе").
    FAboutForm = std::make_unique<TCustomAboutForm>(BuiltInAddresses(), FMainForm.get());
    editor::TProgramForms::SetAboutForm(FAboutForm.get());
    // 7. The progress dialog ("Выполнение расчета").
    FProcessControlForm = std::make_unique<TfrmProcessControl>(FMainForm.get());
    editor::TProgramForms::SetProcessControlForm(FProcessControlForm.get());
  }
  ~TProgramFormSet() {
    editor::TProgramForms::Clear();
    FProcessControlForm.reset();
    FAboutForm.reset();
    FCalcSettingsForm.reset();
    FMainForm->OpenDebugSettings = nullptr;
    FDebugSettingsForm.reset();
    FSettingsDialog.reset();
    FSoilsForm.reset();
    FMainForm.reset();
  }
  TProgramFormSet(const TProgramFormSet&) = delete;
  TProgramFormSet& operator=(const TProgramFormSet&) = delete;

 private:
  std::unique_ptr<TEditorForm> FMainForm;
  std::unique_ptr<TfrmSoils> FSoilsForm;
  std::unique_ptr<editor::TfrmAppSettings> FSettingsDialog;
  std::unique_ptr<TfrmDebugSettings> FDebugSettingsForm;
  std::unique_ptr<TfrmCalcSettings> FCalcSettingsForm;
  std::unique_ptr<TCustomAboutForm> FAboutForm;
  std::unique_ptr<TfrmProcessControl> FProcessControlForm;
};

// The standard button "OK" (and "&OK") in Cyrillic letters, whatever the context that asks for it.
class TRussianOkTranslator : public QTranslator {
 public:
  QString translate(const char*, const char* SourceText, const char*, int) const override {
    if (qstrcmp(SourceText, "OK") == 0) return QStringLiteral("ОК");
    if (qstrcmp(SourceText, "&OK") == 0) return QStringLiteral("&ОК");
    return {};
  }
  bool isEmpty() const override { return false; }
};

}  // namespace

TQtRussianTexts::TQtRussianTexts()
    : FTranslator(std::make_unique<QTranslator>()), FOk(std::make_unique<TRussianOkTranslator>()) {
  FInstalled = FTranslator->load("qtbase_ru", QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
               QCoreApplication::installTranslator(FTranslator.get());
  // Installed later, asked first.
  if (FInstalled) QCoreApplication::installTranslator(FOk.get());
}

TQtRussianTexts::~TQtRussianTexts() {
  if (!FInstalled) return;
  QCoreApplication::removeTranslator(FOk.get());
  QCoreApplication::removeTranslator(FTranslator.get());
}

int RunProgram(const TProgramRunOptions& Options) {
  QApplication::setApplicationName("Ruvolt Pro");
  const TQtRussianTexts qtRussian;
  // The libraries are loaded from the program's own folder only; without it they would come from elsewhere.
  if (common::ProgramFolder().empty()) {
    try {
      MessageBoxes().ShowBox("Ruvolt Pro",
                             "Не удаётся определить папку программы (/proc/self/exe не читается).\n"
                             "Программа не запускается: её библиотеки загружаются только из её папки.",
                             mtError, {mbOK});
    } catch (...) {
    }
    return 1;
  }
  common::SetFormatSettingsFromLocale();
  TDragCopyCursorRegistration dragCopyCursor;
  TProgramFormSet forms;
  bool opened = false;
  {
    TPlateAppOptions appOptions;
    appOptions.CommandLine = Options.CommandLine;
    common::IPtr<IPlateApplication> application = common::Make<TPlateApplication>(std::move(appOptions));
    // A start-up that failed has shown its reason; without a main window there is no loop to run.
    opened = GuardedCall([&] { application->Open(); });
    if (opened) {
      if (Options.WhenRunning) QTimer::singleShot(0, Options.WhenRunning);
      QApplication::exec();
    }
    GuardedCall([&] { application->Close(); });
    application = nullptr;
  }
  return opened ? 0 : 1;
}

}  // namespace app
