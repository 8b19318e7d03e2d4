// The program's main window: the ribbon with its two pages, the model tree and property panels, the plan's
// drawing panel with the soil-section panel under it and the status bar with the snapping switches. It holds
// no model logic: it routes the plan's input to the editor's pipe and its commands to the editor, the
// application, the project manager and the results manager, and shows back what they report.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QMainWindow>
#include <QPointer>

#include "Common.Painter.h"
#include "Unit_EditorForm.h"
#include "Unit_EditorTypes.h"

class QAction;
class QActionGroup;
class QLabel;
class QLineEdit;
class QMenu;
class QSpinBox;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QToolBar;
class QToolButton;

namespace core {
struct IRuvoltProject;
}

namespace editor {
class TSceneDragger;
}

namespace app {

class TPaintBox;
class TicInputController;

// One command of the window as its table gives it: object name, caption (trailing blanks kept), hint,
// shortcut in Qt's text form, category, radio group (0: none) and whether the platform checks it itself.
struct TEditorActionSpec {
  const char* Name;
  const char* Caption;
  const char* Hint;
  const char* Shortcut;
  const char* Category;
  int32_t GroupIndex;
  bool AutoCheck;
};

// All 79 commands in the window's order.
const std::vector<TEditorActionSpec>& EditorActionSpecs();

class TEditorForm : public QMainWindow, public editor::TEditorFormBase, public editor::TModelFieldPanel {
 public:
  explicit TEditorForm(QWidget* Parent = nullptr);
  ~TEditorForm() override;

  // The editor's view of the window.
  void SetInfroStructPack(editor::TInfroStructPack* Pack) override;
  void SetInitialViewPort() override;
  void Initialize() override;
  void DeInitialize() override;
  void RefreshCaption() override;
  void RefreshRecentProjsList() override;
  void ReadLoadLastProjectSettings() override;
  void AdjustGUIForMonitor(TMonitorType Monitor, bool Active) override;
  QWidget* GetInfoPanel() override;
  QWidget* GetModelTreePanel() override;
  QWidget* GetImagePanel() override;
  editor::TModelFieldPanel* GetModelFieldPanel() override { return this; }
  void SetEditorButtonState(editor::TMdlEditorStateType State, bool Active) override;
  void SetFieldResultsTypeButtonState(editor::TFieldDataType FieldDataType, bool Active) override;
  void SetPileFieldResultsTypeButtonState(editor::TPileFieldDataType PileFieldDataType, bool Active) override;
  void Show() override;
  void Close() override;
  QWidget* GetWindow() override { return this; }
  void SetCursor(int32_t Cursor) override;

  // The command of that object name, nullptr for an unknown name.
  QAction* Action(const std::string& Name) const;
  // The result commands by object name, for the debug settings form.
  std::map<std::string, QAction*> ResultActions() const;
  // Opens the debug settings form over the project and the results manager; set by the program, which owns
  // that form. Without it the command only re-applies the project's opacity.
  std::function<void(const common::IPtr<core::IRuvoltProject>&, editor::TResultsManagerBase*)> OpenDebugSettings;

  // What the window's event handlers do, callable on their own.
  void DropFiles(const std::vector<std::string>& FileNames);
  void ScreenShot();
  void TabChange(int32_t Index);
  void RefreshUserLimits();
  bool CanClose();

  // The window's parts, by their object names in the window.
  TPaintBox* ImageBox() const { return pbImage; }
  TPaintBox* SectionBox() const { return pbBtm; }
  QLineEdit* FocusKeeper() const { return edtDrawPnlFocusKeeper; }
  QString StatusText(int32_t Index) const;
  QTabWidget* Ribbon() const { return rbnBase; }
  QMenu* ApplicationMenu() const { return FAppMenu; }
  // The recent projects of the application menu, top first.
  std::vector<std::string> RecentItems() const;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;
  void dragEnterEvent(QDragEnterEvent* Event) override;
  void dropEvent(QDropEvent* Event) override;

 private:
  void createLayout();
  void createActions();
  void createRibbon();
  void connectActions();
  void formShow();

  // The plan's input, in pixels of the drawing panel and the program's shift code.
  void imageMouseDown(Qt::MouseButton Button, int32_t X, int32_t Y, int32_t Shift, bool Double);
  void imageMouseMove(int32_t X, int32_t Y, int32_t Shift, bool MiddleHeld);
  void imageMouseUp(Qt::MouseButton Button, int32_t X, int32_t Y, int32_t Shift);
  void imageDoubleClick();
  void sectionMouseDown(Qt::MouseButton Button, int32_t X, int32_t Y, bool Double);
  void sectionMouseMove(int32_t X, int32_t Y, bool MiddleHeld);
  bool wheel(QObject* Watched, QWheelEvent* Event);
  void showReadouts(int32_t X, int32_t Y, int32_t Shift);
  std::string elementReadout(double X, double Y);
  std::string nodeReadout(double X, double Y);
  std::string pileReadout(double X, double Y);
  void imagePaint();
  void imageResize();
  void sectionResize();
  // The "BETA VERSION" panel keeps to the plan's bottom right corner.
  void placeBetaLogo();

  // Commands.
  void toggleState(QAction* Sender, editor::TMdlEditorStateType State, bool Child);
  void selectField(QAction* Sender, editor::TFieldDataType Kind);
  void selectPileField(QAction* Sender, editor::TPileFieldDataType Kind);
  void commitEdit();
  void fileCommand(const std::function<void(IProjectManager&)>& Command);
  void fieldAccuracy(int32_t Step);
  void userDefinedLims();
  void applyUserLimits();
  void rangeCountChanged(int32_t Value);
  void setCalculationType(int32_t Type);
  void setPlateType(int32_t Type);
  void refreshAnalysisControls();
  void showSectionPanel();
  void resizeWindow(int32_t Width, int32_t Height);
  void openDebugSettings();
  void toggleInfoPanel();
  void toggleModelTreePanel();

  // The window's own record of the checked state of the commands it checks itself.
  static bool reported(QAction* A);
  void setReported(QAction* A, bool Checked);

  common::IPtr<IPlateApplication> application() const;
  common::IPtr<core::IRuvoltProject> project() const;
  common::IPtr<editor::IPlateScene> mainScene() const;
  common::IPtr<editor::IPlateScene> sectionScene() const;
  common::IPtr<common::IOneField2DSettings> currFieldSettings() const;

  bool FInfoPanelShrinked = false;
  bool FMdlTreePanelShrinked = false;
  std::unique_ptr<editor::TSceneDragger> FSceneDragger;
  std::unique_ptr<editor::TSceneDragger> FSectionSceneDragger;
  bool FInitialized = false;
  QPoint FImagePanelMousePos{-1, -1};
  std::unique_ptr<TicInputController> FInputController;
  int32_t FOnPlnImageDblClickLockCount = 0;
  int32_t FWheelRest = 0;
  // The key event last previewed, by its contents, and the widget that last received it: the same event
  // travelling up to a parent is previewed only once. Qt makes key events on the stack, so unrelated events
  // share addresses, and the receiver (often a grid's in-place editor) may be deleted before the next key.
  struct TPreviewedKey {
    int Type = 0;
    int Key = 0;
    Qt::KeyboardModifiers Modifiers;
    quint32 ScanCode = 0;
    quint32 VirtualKey = 0;
    QString Text;
    bool AutoRepeat = false;
    quint64 Timestamp = 0;
    bool operator==(const TPreviewedKey&) const = default;
  };
  TPreviewedKey FPreviewedKey;
  QPointer<QWidget> FPreviewedKeyReceiver;

  std::map<std::string, QAction*> FActions;
  QTabWidget* rbnBase = nullptr;
  QToolButton* FAppMenuButton = nullptr;
  QMenu* FAppMenu = nullptr;
  QAction* FRecentSeparator = nullptr;
  std::vector<QAction*> FRecentActions;
  QToolBar* rbntlbrEditor = nullptr;
  QWidget* pnlLeft = nullptr;
  QToolButton* btnSlideMdlTree = nullptr;
  QToolButton* btnSlide = nullptr;
  QWidget* pnlModelTree = nullptr;
  QWidget* pnlModelTreeClient = nullptr;
  QWidget* pnlInfo = nullptr;
  QWidget* pnlInfoClient = nullptr;
  QLabel* pnlInfoCaption = nullptr;
  QSplitter* FHorzSplitter = nullptr;
  QSplitter* FVertSplitter = nullptr;
  QWidget* pnlImage = nullptr;
  TPaintBox* pbImage = nullptr;
  QLabel* pnlBetaVersionLogo = nullptr;
  QWidget* pnlBtm = nullptr;
  TPaintBox* pbBtm = nullptr;
  QStatusBar* StatusBar = nullptr;
  QLabel* FStatusPanels[3] = {nullptr, nullptr, nullptr};
  QToolButton* btn_GridSnapOn = nullptr;
  QToolButton* btnSnapToModel = nullptr;
  QToolButton* btnLinesOrto = nullptr;
  QToolButton* btnSnapToDXF = nullptr;
  QLineEdit* edtDrawPnlFocusKeeper = nullptr;
  QSpinBox* rseFieldRangeCount = nullptr;
  QLineEdit* edtFieldUserMin = nullptr;
  QLineEdit* edtFieldUserMax = nullptr;
  bool FShown = false;
};

}  // namespace app
