// The main window over recording stand-ins of everything it drives: the editor's pipe and core, the results
// manager, two scenes that log their calls, a snapping cursor with one binder, and an application object
// with a project manager and a recent list.
#pragma once

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>

#include "App.MessageBoxes.h"
#include "Common.Graphics.Field2D.Settings.h"
#include "EditorFakes.h"
#include "RuvoltCore.Project.h"
#include "Unit_Binders.h"
#include "Unit_CommandPipe.h"
#include "Unit_EditorForm.Main.h"

namespace app::testing {

using common::IPtr;

// A handler of the pipe that writes each call as "LeftMouseDwn(10,20,5)".
class TRecordingPipe : public editor::TCommandHandlerBase, public virtual editor::ICommandHandler {
 public:
  RV_INTERFACES(editor::TCommandHandlerBase, editor::ICommandHandler)
  std::vector<std::string>* Log = nullptr;
  // The answer Escape gives; a test sets it to true to play an editor that has used the key up.
  bool EscapeProcessed = false;
  editor::TCursorBinder* Cursor = nullptr;  // told of every move, as the editor's own controller does

  void LeftMouseDwn(int32_t x, int32_t y, int32_t s) override { put("LeftMouseDwn", x, y, s); }
  void RightMouseDwn(int32_t x, int32_t y, int32_t s) override { put("RightMouseDwn", x, y, s); }
  void LeftMouseUp(int32_t x, int32_t y, int32_t s) override { put("LeftMouseUp", x, y, s); }
  void RightMouseUp(int32_t x, int32_t y, int32_t s) override { put("RightMouseUp", x, y, s); }
  // The move is logged before the binder is told of it. With Cursor null the call is only logged.
  void MouseMoveTo(int32_t x, int32_t y, int32_t s) override {
    put("MouseMoveTo", x, y, s);
    if (Cursor) Cursor->SetCursorPos(x, y);
  }
  // Processed is overwritten either way, so whatever value the caller passed in is lost.
  void Escape(bool& Processed) override {
    Processed = EscapeProcessed;
    Log->push_back("Escape");
  }
  void Delete() override { Log->push_back("Delete"); }
  void DoubleClick() override { Log->push_back("DoubleClick"); }
  void Click() override { Log->push_back("Click"); }

 private:
  // Log has no default target and is not checked, so it must be set before the first call arrives;
  // TFormRig does this in its constructor.
  void put(const char* Name, int32_t x, int32_t y, int32_t s) {
    Log->push_back(std::string(Name) + "(" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(s) +
                   ")");
  }
};

// A scene whose pixel (x, y) is the model point (x / 100, -y / 100); it logs "Name.Call(...)".
class TLogScene : public editor::TBaseScene {
 public:
  // The log is borrowed, not owned, and must outlive the scene. Several scenes may share one log,
  // since the name in front of each entry tells them apart and the order between them is kept.
  TLogScene(std::string Name, std::vector<std::string>* Log) : FName(std::move(Name)), FLog(Log) {}
  // The zoom factors in call order, kept here because the log entry of Scale carries no numbers.
  std::vector<double> Factors;
  QImage Picture;  // what SaveToFile writes

  void SetViewPort(common::IPaintWindow*, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) override {
    put("SetViewPort(" + std::to_string(X1) + "," + std::to_string(Y1) + "," + std::to_string(X2) + "," +
        std::to_string(Y2) + ")");
  }
  void Repaint() override { put("Repaint"); }
  void Flush() override { put("Flush"); }
  void Fit() override { put("Fit"); }
  void Scale(int32_t, int32_t, double Koef) override {
    Factors.push_back(Koef);
    put("Scale");
  }
  void MoveSceneBy(int32_t dx, int32_t dy) override {
    put("MoveSceneBy(" + std::to_string(dx) + "," + std::to_string(dy) + ")");
  }
  // Pixels grow downwards and model y grows upwards, hence the minus. Pixel (150, 250) gives (1.5,
  // -2.5); dividing by 100.0 rather than 100 keeps the fraction.
  void ScreenToReal(int32_t xe, int32_t ye, double& xr, double& yr) override {
    xr = xe / 100.0;
    yr = -ye / 100.0;
  }
  // The inverse of ScreenToReal. Rounding matters: 1.15 * 100 is slightly below 115 in a double,
  // and a plain cast would give pixel 114.
  void RealToScreen(double xr, double yr, int32_t& xe, int32_t& ye) override {
    xe = int32_t(std::lround(xr * 100));
    ye = int32_t(std::lround(-yr * 100));
  }
  // The format is always BMP, whatever extension the name has. The call is logged even when
  // nothing can be written, as with a Picture left null, because the result of save is not looked
  // at.
  void SaveToFile(const std::string& FileName) override {
    put("SaveToFile");
    Picture.save(QString::fromStdString(FileName), "BMP");
  }

 protected:
  void PaintLayer(editor::TSceneLayerType) override {}

 private:
  void put(const std::string& Call) { FLog->push_back(FName + "." + Call); }
  std::string FName;
  std::vector<std::string>* FLog;
};

// Offers (1.5, -2.5) wherever the cursor is.
class TPointBinder : public editor::TBinder {
 public:
  // The cursor position is ignored. While the binder is inactive it returns false and leaves x and
  // y untouched. On a TLogScene the offered point lies at pixel (150, 250).
  bool GetBindedCoords(double, double, double& x, double& y) override {
    if (!FActive) return false;
    x = 1.5;
    y = -2.5;
    return true;
  }
};

// A fixed value range that does not depend on any results; a test may overwrite both ends before
// the window reads them.
class TSummary : public common::TInterfacedObject, public virtual common::IField2DDataSummary {
 public:
  RV_INTERFACES(common::TInterfacedObject, common::IField2DDataSummary)
  double Minimum = -3.25, Maximum = 17.5;
  double GetMinimum() override { return Minimum; }
  double GetMaximum() override { return Maximum; }
};

// The results manager with settings for the kind shown; it reports kind changes to the window as the real
// one does (the old kind off, the new one on), but only while its results mode is on.
class TLimitsResultsManager : public editor::TRecordingResultsManager {
 public:
  IPtr<common::TOneField2DSettings> Settings = common::Make<common::TOneField2DSettings>();
  IPtr<TSummary> Summary = common::Make<TSummary>();
  // Borrowed, and null until the rig has built the window; until then kind changes are recorded
  // without being reported.
  editor::TEditorFormBase* Form = nullptr;

  // One settings object serves every known kind, so a change made under one kind is still there
  // after switching to another. Only dtUnknown has no settings.
  IPtr<common::IOneField2DSettings> GetCurrFieldSettings() override {
    return FieldDataType == editor::dtUnknown ? nullptr : Settings;
  }
  IPtr<common::IField2DDataSummary> GetCurrDataSummary() override { return Summary; }
  // The old kind is read before the base call, which may replace it. Going from dtUnknown to a
  // kind sends only "on", going back sends only "off". Setting the same kind again sends "off" and
  // then "on", so its button ends up down.
  void SetFieldDataType(editor::TFieldDataType Value) override {
    const editor::TFieldDataType old = FieldDataType;
    TRecordingResultsManager::SetFieldDataType(Value);
    if (!Active || !Form) return;
    if (old != editor::dtUnknown) Form->SetFieldResultsTypeButtonState(old, false);
    if (Value != editor::dtUnknown) Form->SetFieldResultsTypeButtonState(Value, true);
  }
};

class TProjectManager : public common::TInterfacedObject, public virtual IProjectManager {
 public:
  RV_INTERFACES(common::TInterfacedObject, IProjectManager)
  std::vector<std::string> Calls;
  std::string Title;
  bool CanClose = true;
  std::string Failure;  // when set, creating and opening throw it
  // The call is logged before the throw, so a test can see that a failed attempt did reach the
  // manager.
  void NewProject() override {
    Calls.push_back("NewProject");
    if (!Failure.empty()) throw std::runtime_error(Failure);
  }
  // Failure has no effect here; this overload without a file name only logs.
  void OpenProject() override { Calls.push_back("OpenProject"); }
  void OpenProjectAs(const std::string& FileName) override {
    Calls.push_back("OpenProjectAs " + FileName);
    if (!Failure.empty()) throw std::runtime_error(Failure);
  }
  // Reports success without writing a file, as SaveProjectAs does.
  bool SaveProject() override {
    Calls.push_back("SaveProject");
    return true;
  }
  bool SaveProjectAs() override {
    Calls.push_back("SaveProjectAs");
    return true;
  }
  void CloseProject() override { Calls.push_back("CloseProject"); }
  std::string FullTitle() override { return Title; }
  void SetDelegate(const IPtr<IGUIDelegate>&) override {}
  // The question itself is logged, so a test can check both that it was asked and what followed
  // from the answer in CanClose.
  bool CanCloseProject() override {
    Calls.push_back("CanCloseProject");
    return CanClose;
  }
};

class TRecentList : public common::TInterfacedObject, public virtual IRecentProjectsList {
 public:
  RV_INTERFACES(common::TInterfacedObject, IRecentProjectsList)
  std::vector<std::string> Names;
  bool LoadLast = false;
  // An index outside the list gives an empty string: with two names, 0 and 1 return them, while -1
  // and 2 return "".
  std::string GetRecentProjName(int32_t i) override { return i >= 0 && i < GetCount() ? Names[size_t(i)] : ""; }
  int32_t GetCount() override { return int32_t(Names.size()); }
  bool GetLoadLast() override { return LoadLast; }
  void SetLoadLast(bool Value) override { LoadLast = Value; }
  // New names are dropped, so the list stays exactly as the test filled it.
  void PushNewProjName(const std::string&) override {}
  void SetDelegate(const IPtr<IGUIDelegate>&) override {}
};

class TTestApplication : public editor::TRecordingPlateApplication {
 public:
  IPtr<TProjectManager> Manager = common::Make<TProjectManager>();
  IPtr<TRecentList> Recent = common::Make<TRecentList>();
  IPtr<IProjectManager> GetProjectManager() override { return Manager; }
  IPtr<IRecentProjectsList> GetRecentProjectsList() override { return Recent; }
  std::string GetProductNameShort() override { return "Ruvolt Pro 1.2"; }
  void ShowFormAbout() override { Calls.push_back("ShowFormAbout"); }
  void RunHelp() override { Calls.push_back("RunHelp"); }
};

// Running changes only when a test sets it: Execute and Terminate do nothing, so a "running"
// solver keeps running after Terminate.
class TExecutor : public common::TInterfacedObject, public virtual common::IExecutorController {
 public:
  RV_INTERFACES(common::TInterfacedObject, common::IExecutorController)
  bool Running = false;
  std::string GetName() override { return {}; }
  double GetProgress() override { return 0; }
  bool GetIsRunning() override { return Running; }
  int32_t GetNameMaxLineCount() override { return 1; }
  void Execute() override {}
  void Terminate() override {}
};

// A real project whose solver executor says what the test wants.
class TTestProject : public core::TProject {
 public:
  IPtr<TExecutor> Executor = common::Make<TExecutor>();
  // Hides the project's own solver executor, so the running state can be switched without
  // calculating anything.
  IPtr<common::IExecutorController> GetSolverExecutor() override { return Executor; }
};

// Message boxes that record their texts and answer OK.
class TBoxes : public IMessageBoxes {
 public:
  explicit TBoxes(std::vector<std::string>* Texts) : FTexts(Texts) {}
  // The answer is mbOK even for a box that does not offer that button. The caption, type and
  // buttons are not recorded.
  TMsgDlgBtn ShowBox(const std::string&, const std::string& Text, TMsgDlgType, TMsgDlgButtons) override {
    FTexts->push_back(Text);
    return mbOK;
  }
  // Acts as a cancelled dialog: the file name stays as it was and nothing is recorded.
  bool AskFileName(TFileDialogKind, const std::string&, const std::string&, const std::string&,
                   std::string&) override {
    return false;
  }

 private:
  std::vector<std::string>* FTexts;
};

// Members are destroyed in reverse order, so the logs come first and outlive the scenes, pipe and
// boxes that point to them. The containers likewise precede the Pack and the Form that use them.
struct TFormRig {
  std::vector<std::string> Log;
  std::vector<std::string> Boxes;
  editor::TRecordingModelEditor Editor;
  TLimitsResultsManager Results;
  TProjectContainer Projects;
  TPlateAppContainer Apps;
  editor::TSceneContainer MainScenes, SectionScenes;
  editor::TCursorBinder Cursor{&MainScenes};
  TPointBinder Snap;
  editor::TInfroStructPack Pack;
  IPtr<TRecordingPipe> Pipe = common::Make<TRecordingPipe>();
  IPtr<TLogScene> Scene = common::Make<TLogScene>("plan", &Log);
  // The constructor does not put this scene into SectionScenes; a test that needs the section
  // assigns it.
  IPtr<TLogScene> SectionScene = common::Make<TLogScene>("section", &Log);
  IPtr<TTestProject> Project = common::Make<TTestProject>();
  IPtr<TTestApplication> App = common::Make<TTestApplication>();
  std::unique_ptr<IMessageBoxes> SavedBoxes;
  std::unique_ptr<TEditorForm> Form;

  TFormRig() {
    // Installed before the window is built, so that a box shown during its construction is
    // recorded too. The previous boxes are kept for the destructor.
    SavedBoxes = SetMessageBoxes(std::make_unique<TBoxes>(&Boxes));
    Cursor.Add(&Snap);
    Pipe->Log = &Log;
    Pipe->Cursor = &Cursor;
    MainScenes.Scene = Scene;
    Projects.SetProject(Project);
    Apps.SetApplication(App);
    // The pack holds plain pointers to the rig's members and is filled completely before the
    // window receives it.
    Pack.ModelEditor = &Editor;
    Pack.ResultsManager = &Results;
    Pack.ProjectContainer = &Projects;
    Pack.AppContainer = &Apps;
    Pack.MainSceneContainer = &MainScenes;
    Pack.SoilSectionSceneContainer = &SectionScenes;
    Pack.CursorBinder = &Cursor;
    Form = std::make_unique<TEditorForm>();
    // Possible only once the window exists; from here on kind changes reach its buttons while
    // results mode is on.
    Results.Form = Form.get();
    Form->SetPlateAppContainer(&Apps);
    Form->SetInfroStructPack(&Pack);
    Form->SetCommandPipe(Pipe);
    Form->resize(1200, 800);
  }
  ~TFormRig() {
    // The window goes first, while the recording boxes are still installed. Left to the member
    // order, it would be destroyed after this body, when the previous boxes are already back.
    Form.reset();
    SetMessageBoxes(std::move(SavedBoxes));
  }

  QAction* A(const char* Name) const { return Form->Action(Name); }

  // Sends a mouse event to a panel of the window.
  static void mouse(QWidget* Target, QEvent::Type Type, Qt::MouseButton Button, QPoint P,
                    Qt::KeyboardModifiers Modifiers = Qt::NoModifier, Qt::MouseButtons Held = Qt::NoButton) {
    // Button is the one that changed and Held are those down during the event, so a drag is a
    // MouseMove with NoButton and the dragging button in Held. P is in the target's own
    // coordinates. sendEvent delivers at once, so the log can be read right after the call.
    QMouseEvent event(Type, QPointF(P), QPointF(Target->mapToGlobal(P)), Button, Held, Modifiers);
    QApplication::sendEvent(Target, &event);
  }
  // Delta is an angle in eighths of a degree: 120 is one notch of a common wheel, positive away
  // from the user. The pixel delta stays empty, and the pointer is always at (50, 40) of the
  // target.
  static void wheel(QWidget* Target, int32_t Delta, Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
    const QPointF p(50, 40);
    QWheelEvent event(p, QPointF(Target->mapToGlobal(p.toPoint())), QPoint(), QPoint(0, Delta), Qt::NoButton,
                      Modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Target, &event);
  }
  // Clears the logs.
  void clear() {
    // Boxes and the scenes' Factors are not cleared; they keep growing over the whole test.
    Log.clear();
    Editor.Calls.clear();
    Results.Calls.clear();
    App->Calls.clear();
    App->Manager->Calls.clear();
  }
};

}  // namespace app::testing
