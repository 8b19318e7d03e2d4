// The main window's creation and layout: the commands, the panels, the ribbon, and the side panels and pages
// shown and hidden.
#include "Unit_EditorForm.Main.h"
#include "Unit_EditorForm.Parts.h"

#include <algorithm>
#include <cmath>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <fmt/printf.h>

#include "App.ErrorBox.h"
#include "App.MessageBoxes.h"
#include "Common.Helper.PaintBox.h"
#include "RuvoltCore.Lib.h"
#include "Unit_EditorBases.h"
#include "Unit_EvHndlrController.h"
#include "Unit_InputController.h"
#include "Unit_Binders.h"
#include "Unit_DebugSettingsForm.h"
#include "Unit_ProcessControlForm.h"
#include "Unit_Util.h"

namespace app {

using common::IPtr;
using namespace editor;
using namespace editorform;

// ---------------------------------------------------------------------------------------------------------
// Creation

TEditorForm::TEditorForm(QWidget* Parent) : QMainWindow(Parent) {
  setObjectName("EditorForm");
  setWindowTitle("Ruvolt");
  setMinimumSize(1000, 600);
  setFont(QFont("Tahoma"));
  setAcceptDrops(true);
  // The order matters. createActions fills FActions, from which createLayout takes actOrtoLines
  // and createRibbon takes its buttons; createLayout makes rbnBase, which createRibbon fills.
  createActions();
  createLayout();
  createRibbon();
  connectActions();

  // The mouse handlers use both draggers without a null test, so they must exist before the window
  // receives its first mouse event.
  FSceneDragger = std::make_unique<TSceneDragger>();
  FSectionSceneDragger = std::make_unique<TSceneDragger>();

  // The flags, hints and check marks are set together to match the two side panels, which start
  // visible. The toggle methods flip the flags from here on, so a wrong start value would stay
  // inverted.
  FInfoPanelShrinked = false;
  btnSlide->setToolTip("Скрыть панель свойств");
  btnSlide->setChecked(true);
  FMdlTreePanelShrinked = false;
  btnSlideMdlTree->setToolTip("Скрыть дерево объектов");
  btnSlideMdlTree->setChecked(true);

  std::vector<std::unique_ptr<TicInputElement>> elements;
  // The limits may be negative and fractional, so their edits get both options; the range count
  // gets none. The three controls are made in createRibbon, so this has to follow it.
  for (QLineEdit* edit : {edtFieldUserMin, edtFieldUserMax})
    elements.push_back(std::make_unique<TicInputElement>(edit, TicOptions{icoAllowMinus, icoAllowDecimalSeparator}));
  elements.push_back(std::make_unique<TicInputElement>(rseFieldRangeCount, TicOptions{}));
  FInputController = std::make_unique<TicInputController>(std::move(elements));

  pnlBetaVersionLogo->hide();
  // Key preview: the window sees every key of its controls before they do.
  qApp->installEventFilter(this);
}

TEditorForm::~TEditorForm() {
  // Removed first, so that keys arriving at the application no longer run through eventFilter
  // while the members below are being released.
  qApp->removeEventFilter(this);
  // The empty callback replaces the one the results manager holds, so a manager that outlives the
  // window does not call back into it. It is cleared just for a window that got as far as
  // FInitialized.
  if (FInfroStructPack && FInfroStructPack->ResultsManager && FInitialized)
    FInfroStructPack->ResultsManager->SetOnFieldTypeChanged({});
  FCommandPipe = nullptr;
  // The child widgets are deleted later, by the base class destructor. The input elements
  // therefore go while the edits they were made with still exist.
  FInputController.reset();
  FSceneDragger.reset();
  FSectionSceneDragger.reset();
}

// Turns each row of the action table into a QAction owned by the window and stored in FActions
// under its name. The later lookups with FActions[...] need names that the table has: for an
// unknown one operator[] would insert a null pointer, which is then used at once.
void TEditorForm::createActions() {
  // One group per GroupIndex, made when its first action turns up. The map is local, but the
  // groups live on as children of the window.
  std::map<int32_t, QActionGroup*> groups;
  for (const TEditorActionSpec& spec : EditorActionSpecs()) {
    auto* action = new QAction(QString::fromUtf8(spec.Caption), this);
    action->setObjectName(spec.Name);
    action->setToolTip(QString::fromUtf8(spec.Hint));
    action->setStatusTip(QString::fromUtf8(spec.Hint));
    // The first character is tested, so an empty string means no shortcut, while a null pointer is
    // not allowed in the table.
    if (*spec.Shortcut) action->setShortcut(QKeySequence(QString::fromUtf8(spec.Shortcut)));
    action->setProperty("category", QString::fromUtf8(spec.Category));
    action->setProperty("groupIndex", spec.GroupIndex);
    action->setProperty("autoCheck", spec.AutoCheck);
    action->setProperty(ReportedProperty, false);
    action->setShortcutContext(Qt::WindowShortcut);
    // Adding the action to the window itself keeps its shortcut working when its ribbon page is
    // not the current one or it has no button at all.
    addAction(action);
    FActions[spec.Name] = action;
    // Just these three indices become real groups with checkable actions. For other values the
    // index is kept as a property and has no effect here.
    if (spec.GroupIndex == 1 || spec.GroupIndex == 100 || spec.GroupIndex == 110) {
      // A reference into the map: it is null for a new index, and the group assigned through it is
      // what the next action of that index finds.
      QActionGroup*& group = groups[spec.GroupIndex];
      if (!group) {
        group = new QActionGroup(this);
        // Group 1 is checked by the editor's reports, which may leave both unchecked.
        group->setExclusionPolicy(spec.GroupIndex == 1 ? QActionGroup::ExclusionPolicy::ExclusiveOptional
                                                       : QActionGroup::ExclusionPolicy::Exclusive);
      }
      action->setCheckable(true);
      group->addAction(action);
    }
  }
  // Commands whose check mark the window shows.
  for (const TStateToggle& toggle : StateToggles) FActions[toggle.Action]->setCheckable(true);
  // A checkable action flips its own mark when triggered, before its handler runs, so the handlers
  // of these commands meet the mark already changed.
  for (const char* name : FieldActionNames) FActions[name]->setCheckable(true);
  for (const char* name : PileFieldActionNames) FActions[name]->setCheckable(true);
  // actOrtoLines has to be checkable because the status bar button that shows it takes its
  // checkable state from the action.
  for (const char* name : {"actShowSectionPnl", "actLoadLast", "actOrtoLines", "actFieldUserDefinedLims"})
    FActions[name]->setCheckable(true);

  // The icons come from the current widget style, so their look follows the platform.
  QStyle* st = style();
  FActions["actNewProject"]->setIcon(st->standardIcon(QStyle::SP_FileIcon));
  FActions["actOpenProject"]->setIcon(st->standardIcon(QStyle::SP_DialogOpenButton));
  FActions["actSaveProject"]->setIcon(st->standardIcon(QStyle::SP_DialogSaveButton));
  FActions["actSaveProjectAs"]->setIcon(st->standardIcon(QStyle::SP_DriveFDIcon));
  FActions["actAppSettings"]->setIcon(st->standardIcon(QStyle::SP_FileDialogDetailedView));
  FActions["actScreenShot"]->setIcon(st->standardIcon(QStyle::SP_DesktopIcon));
  FActions["actFieldAccuracyPlus"]->setIcon(st->standardIcon(QStyle::SP_ArrowUp));
  FActions["actFieldAccuracyMinus"]->setIcon(st->standardIcon(QStyle::SP_ArrowDown));
  FActions["actCalc"]->setIcon(st->standardIcon(QStyle::SP_MediaPlay));
  FActions["actReport"]->setIcon(st->standardIcon(QStyle::SP_FileDialogContentsView));
  FActions["actOrtoLines"]->setIcon(st->standardIcon(QStyle::SP_TitleBarShadeButton));
  const std::pair<const char*, QStyle::StandardPixmap> largeIcons[] = {
      {"actSoils", QStyle::SP_FileDialogListView},   {"actBoreHoles", QStyle::SP_ArrowDown},
      {"actPlateCreate", QStyle::SP_DriveHDIcon},
      {"actJetFields", QStyle::SP_FileDialogDetailedView}, {"actIrregJetCreate", QStyle::SP_FileDialogNewFolder},
      {"actSoilSectionView", QStyle::SP_TitleBarNormalButton}, {"actMeasureLine", QStyle::SP_ToolBarHorizontalExtensionButton},
      {"actMeasureArea", QStyle::SP_TitleBarMaxButton},  {"actResDiags", QStyle::SP_FileDialogInfoView}};
  for (const auto& [name, icon] : largeIcons) FActions[name]->setIcon(st->standardIcon(icon));
}

// Builds the window from top to bottom: the ribbon, the body and the status bar. The body holds a
// narrow strip with two toggle buttons and a horizontal splitter with the model tree, the
// properties and a vertical splitter, where the plan lies above the section.
void TEditorForm::createLayout() {
  auto* central = new QWidget(this);
  central->setObjectName("pnlClient");
  setCentralWidget(central);
  auto* rows = new QVBoxLayout(central);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);

  rbnBase = new QTabWidget(central);
  rbnBase->setObjectName("rbnBase");
  // The ribbon keeps its height; the body is added with stretch 1 and takes up all height changes.
  rbnBase->setFixedHeight(143);
  rows->addWidget(rbnBase);

  auto* body = new QHBoxLayout;
  body->setContentsMargins(0, 0, 0, 0);
  body->setSpacing(0);
  rows->addLayout(body, 1);

  pnlLeft = new QWidget(central);
  pnlLeft->setObjectName("pnlLeft");
  pnlLeft->setFixedWidth(25);
  auto* leftColumn = new QVBoxLayout(pnlLeft);
  leftColumn->setContentsMargins(1, 2, 1, 2);
  btnSlideMdlTree = new QToolButton(pnlLeft);
  btnSlideMdlTree->setObjectName("btnSlideMdlTree");
  btnSlide = new QToolButton(pnlLeft);
  btnSlide->setObjectName("btnSlide");
  for (QToolButton* button : {btnSlideMdlTree, btnSlide}) {
    button->setFixedSize(23, 80);
    // A pressed button stands for a visible panel, a raised one for a hidden panel.
    button->setCheckable(true);
    leftColumn->addWidget(button);
  }
  btnSlideMdlTree->setIcon(style()->standardIcon(QStyle::SP_DirIcon));
  leftColumn->addStretch(1);
  body->addWidget(pnlLeft);

  FHorzSplitter = new QSplitter(Qt::Horizontal, central);
  FHorzSplitter->setObjectName("spl1");
  // Dragging a handle cannot squeeze a panel to nothing. Panels disappear through their toggles,
  // which keeps the shrink flags true to what is on screen.
  FHorzSplitter->setChildrenCollapsible(false);
  body->addWidget(FHorzSplitter, 1);

  // A side panel: a caption bar with its close button over a white client area.
  auto sidePanel = [this](const char* Name, const char* CaptionName, const char* Caption, const char* CloseName,
                          int32_t Width, int32_t MinWidth, int32_t MaxWidth, QLabel*& CaptionLabel,
                          QWidget*& Client, bool IsScrolled) {
    // The panel and its close button are returned as a pair, while the caption label and the
    // client area come back through the reference parameters, so that they can be stored straight
    // in fields.
    auto* panel = new QWidget(FHorzSplitter);
    panel->setObjectName(Name);
    panel->setMinimumWidth(MinWidth);
    panel->setMaximumWidth(MaxWidth);
    panel->resize(Width, panel->height());
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QWidget(panel);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(4, 1, 1, 1);
    CaptionLabel = new QLabel(QString::fromUtf8(Caption), bar);
    CaptionLabel->setObjectName(CaptionName);
    auto* close = new QToolButton(bar);
    close->setObjectName(CloseName);
    close->setText("x");
    close->setAutoRaise(true);
    barRow->addWidget(CaptionLabel, 1);
    barRow->addWidget(close);
    column->addWidget(bar);
    Client = new QWidget(panel);
    // The client's name is built from the panel's, as "pnlInfo" gives "pnlInfoClient". The
    // temporary string lives to the end of the statement, long enough for c_str().
    Client->setObjectName(std::string(Name).append("Client").c_str());
    Client->setAutoFillBackground(true);
    QPalette palette = Client->palette();
    palette.setColor(QPalette::Window, Qt::white);
    Client->setPalette(palette);
    if (IsScrolled) {
      // A panel taller than the window leaves (a borehole's on a small screen) scrolls rather than squeezing
      // its grids to a clipped line.
      auto* scroll = new QScrollArea(panel);
      scroll->setObjectName(std::string(Name).append("Scroll").c_str());
      scroll->setFrameShape(QFrame::NoFrame);
      scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      // The client follows the width of the scroll area, which is why the horizontal bar can stay
      // off; it scrolls just when its minimum height does not fit.
      scroll->setWidgetResizable(true);
      // setWidget makes the scroll area the owner of the client, so the client is not added to the
      // column itself.
      scroll->setWidget(Client);
      column->addWidget(scroll, 1);
    } else {
      column->addWidget(Client, 1);
    }
    // The order of these calls is the order from left to right: the tree is 0, the properties are
    // 1, and the plan's splitter, added later, is 2.
    FHorzSplitter->addWidget(panel);
    return std::pair<QWidget*, QToolButton*>(panel, close);
  };
  // Needed just to satisfy the reference parameter. The tree's caption stays as it is, whereas the
  // properties' caption is kept in a field because TabChange rewrites it.
  QLabel* treeCaption = nullptr;
  auto [tree, treeClose] = sidePanel("pnlModelTree", "pnlFarRightCaption", "Структура", "btnFarPanelHide", 160, 150,
                                     300, treeCaption, pnlModelTreeClient, false);
  pnlModelTree = tree;
  auto [info, infoClose] = sidePanel("pnlInfo", "pnlInfoCaption", "Свойства", "btnClosePropPanel", 300, 260, 400,
                                     pnlInfoCaption, pnlInfoClient, true);
  pnlInfo = info;
  // The "x" buttons click the toggle and leave it up.
  GuardedConnect(treeClose, &QToolButton::clicked, this, [this] {
    btnSlideMdlTree->click();
    btnSlideMdlTree->setChecked(false);
  });
  // click() first raises the pressed toggle and then runs toggleInfoPanel, which hides the panel.
  // The close button can be clicked just while its panel is shown, so this path hides and does not
  // show.
  GuardedConnect(infoClose, &QToolButton::clicked, this, [this] {
    btnSlide->click();
    btnSlide->setChecked(false);
  });
  // Connected to clicked and not to toggled: the toggle methods call setChecked themselves, which
  // would emit toggled and could run them again.
  GuardedConnect(btnSlide, &QToolButton::clicked, this, [this] { toggleInfoPanel(); });
  GuardedConnect(btnSlideMdlTree, &QToolButton::clicked, this, [this] { toggleModelTreePanel(); });

  FVertSplitter = new QSplitter(Qt::Vertical, FHorzSplitter);
  FVertSplitter->setObjectName("pnlRight");
  FVertSplitter->setChildrenCollapsible(false);
  FVertSplitter->setHandleWidth(3);
  FHorzSplitter->addWidget(FVertSplitter);
  // Index 2 is the plan and section splitter, so extra window width goes there and the side panels
  // keep theirs.
  FHorzSplitter->setStretchFactor(2, 1);
  FHorzSplitter->setSizes({160, 300, 800});

  pnlImage = new QWidget(FVertSplitter);
  pnlImage->setObjectName("pnlImage");
  auto* imageLayout = new QVBoxLayout(pnlImage);
  imageLayout->setContentsMargins(0, 0, 0, 0);
  pbImage = new TPaintBox(pnlImage);
  pbImage->setObjectName("pbImage");
  // Without tracking, Qt sends moves just while a button is held. The coordinates in the status
  // bar and the end of a lost drag both depend on moves with no button down.
  pbImage->setMouseTracking(true);
  pbImage->setCursor(Qt::CrossCursor);
  pbImage->installEventFilter(this);
  pbImage->OnPaint = [this] { imagePaint(); };
  pbImage->OnResize = [this] { imageResize(); };
  imageLayout->addWidget(pbImage);
  // A child of the paint box in no layout, so it floats over the plan and takes no room from it.
  pnlBetaVersionLogo = new QLabel("BETA VERSION", pbImage);
  pnlBetaVersionLogo->setObjectName("pnlBetaVersionLogo");
  pnlBetaVersionLogo->setAlignment(Qt::AlignCenter);
  pnlBetaVersionLogo->setFixedSize(136, 27);
  pnlBetaVersionLogo->setStyleSheet("background: #f0f0f0; border: 1px solid gray;");
  FVertSplitter->addWidget(pnlImage);

  pnlBtm = new QWidget(FVertSplitter);
  pnlBtm->setObjectName("pnlBtm");
  auto* btmLayout = new QGridLayout(pnlBtm);
  btmLayout->setContentsMargins(0, 0, 0, 0);
  pbBtm = new TPaintBox(pnlBtm);
  pbBtm->setObjectName("pbBtm");
  pbBtm->setMouseTracking(true);
  pbBtm->installEventFilter(this);
  pbBtm->OnPaint = [this] {
    // While a task on the worker reads the project, only the last picture is shown.
    if (IPtr<IPlateScene> scene = sectionScene()) RepaintUnlessBusy(*scene);
  };
  pbBtm->OnResize = [this] { sectionResize(); };
  btmLayout->addWidget(pbBtm, 0, 0);
  auto* closeBtm = new QToolButton(pnlBtm);
  closeBtm->setObjectName("btnCloseBtmPnl");
  closeBtm->setText("x");
  // Placed in the same grid cell as the paint box, so the button lies over the section's top right
  // corner.
  btmLayout->addWidget(closeBtm, 0, 0, Qt::AlignTop | Qt::AlignRight);
  GuardedConnect(closeBtm, &QToolButton::clicked, this, [this] { showSectionPanel(); });
  FVertSplitter->addWidget(pnlBtm);
  // Set before the section is hidden: a splitter gives a hidden child its space back when it is
  // shown again.
  FVertSplitter->setSizes({600, 190});
  pnlBtm->hide();

  StatusBar = new QStatusBar(this);
  StatusBar->setObjectName("StatusBar");
  StatusBar->setFixedHeight(26);
  setStatusBar(StatusBar);
  const char* texts[3] = {"x = ", "y = ", ""};
  const int32_t widths[3] = {70, 70, 50};
  auto* statusRow = new QWidget(StatusBar);
  auto* statusLayout = new QHBoxLayout(statusRow);
  statusLayout->setContentsMargins(0, 0, 0, 0);
  statusLayout->setSpacing(0);
  for (int32_t i = 0; i < 3; ++i) {
    FStatusPanels[i] = new QLabel(texts[i], statusRow);
    FStatusPanels[i]->setFrameShape(QFrame::StyledPanel);
    // The first two widths serve as a lower bound: 70 + 30 = 100 pixels, or more if the measured
    // text with its frame on both sides and one spare character needs it. The third panel keeps
    // its 50.
    int32_t width = widths[i];
    // Site coordinates have up to seven digits before the comma and three after it: a coordinate panel holds
    // the widest text it can show in its own font, so that no digit is cut off.
    if (i < 2)
      width = std::max(width + 30, FStatusPanels[i]->fontMetrics().horizontalAdvance(qs("  Y = -0000000,000")) +
                                       2 * FStatusPanels[i]->frameWidth() +
                                       FStatusPanels[i]->fontMetrics().horizontalAdvance(QLatin1Char('x')));
    FStatusPanels[i]->setFixedWidth(width);
    statusLayout->addWidget(FStatusPanels[i]);
  }
  // The four snapping switches.
  auto snapButton = [&](const char* Name, const char* Hint, QStyle::StandardPixmap Icon) {
    auto* button = new QToolButton(statusRow);
    button->setObjectName(Name);
    button->setFixedSize(25, 25);
    button->setCheckable(true);
    button->setToolTip(Hint);
    button->setIcon(style()->standardIcon(Icon));
    statusLayout->addWidget(button);
    return button;
  };
  statusLayout->addSpacing(10);
  btn_GridSnapOn = snapButton("btn_GridSnapOn", "Включить привязку к сетке", QStyle::SP_FileDialogListView);
  btnSnapToModel = snapButton("btnSnapToModel", "Включить привязку к объектам модели", QStyle::SP_ComputerIcon);
  btnLinesOrto = snapButton("btnLinesOrto", "Ортогональное черчение", QStyle::SP_TitleBarShadeButton);
  // The button now mirrors the action and takes its text, icon, hint and check mark, replacing the
  // hint and icon just given. It triggers the action as well, so it gets no binderToggle below.
  btnLinesOrto->setDefaultAction(FActions["actOrtoLines"]);
  btnSnapToDXF = snapButton("btnSnapToDXF", "Включить привязку к DXF", QStyle::SP_DriveNetIcon);
  statusLayout->addStretch(1);
  StatusBar->addWidget(statusRow, 1);
  // Binder picks the object out of the pack at each toggle, so nothing is kept from a pack that
  // may be absent now or replaced later. The toggled signal also covers marks set by code, not
  // just clicks.
  auto binderToggle = [this](QToolButton* Button, auto Binder) {
    GuardedConnect(Button, &QToolButton::toggled, this, [this, Binder](bool On) {
      if (!FInfroStructPack) return;
      if (TBinder* binder = Binder(FInfroStructPack)) binder->SetActive(On);
    });
  };
  // The three pickers return their binder as the common base TBinder, which lets one helper serve
  // all of them.
  binderToggle(btn_GridSnapOn, [](TInfroStructPack* P) -> TBinder* { return P->GridBinder; });
  binderToggle(btnSnapToModel, [](TInfroStructPack* P) -> TBinder* { return P->ModelDataBinder; });
  binderToggle(btnSnapToDXF, [](TInfroStructPack* P) -> TBinder* { return P->DXFBinder; });

  // The focus keeper sits out of sight, behind everything, and takes the keys for the plan.
  edtDrawPnlFocusKeeper = new QLineEdit(central);
  edtDrawPnlFocusKeeper->setObjectName("edtDrawPnlFocusKeeper");
  // Read-only, so keys typed over the plan leave no text in it.
  edtDrawPnlFocusKeeper->setReadOnly(true);
  // Moved above the visible area and not hidden, because a hidden widget cannot take the focus.
  edtDrawPnlFocusKeeper->setGeometry(0, -100, 20, 20);
  edtDrawPnlFocusKeeper->lower();
}

// Fills the ribbon's corner and its two pages. The buttons, the menu and the toolbar share the
// QAction objects of FActions, so a change to an action's enabled state or check mark shows in
// each place at once.
void TEditorForm::createRibbon() {
  // The application menu and the quick access toolbar in the ribbon's corner.
  auto* corner = new QWidget(rbnBase);
  auto* cornerRow = new QHBoxLayout(corner);
  cornerRow->setContentsMargins(2, 0, 6, 0);
  FAppMenuButton = new QToolButton(corner);
  FAppMenuButton->setObjectName("ramb1");
  FAppMenuButton->setText("Меню");
  FAppMenuButton->setToolTip("Главное меню");
  // The menu opens on the press itself; the button has no action of its own.
  FAppMenuButton->setPopupMode(QToolButton::InstantPopup);
  FAppMenu = new QMenu(FAppMenuButton);
  FAppMenu->setObjectName("ramb1Menu");
  FAppMenu->setToolTipsVisible(true);
  FAppMenu->addSeparator();
  for (const char* name : {"actNewProject", "actOpenProject", "actLoadLast", "actSaveProject", "actSaveProjectAs"})
    FAppMenu->addAction(FActions[name]);
  FAppMenu->addSeparator();
  // A separate action with its own caption for this menu; triggering it triggers actLoadDXF, so
  // the command is handled in one place.
  QAction* dxf = FAppMenu->addAction("Импорт из &DXF");
  dxf->setObjectName("mnuLoadDXF");
  connect(dxf, &QAction::triggered, FActions["actLoadDXF"], &QAction::trigger);
  QMenu* help = FAppMenu->addMenu("Справка");
  help->addAction(FActions["actHelp"]);
  help->addAction(FActions["actAbout"]);
  FAppMenu->addAction(FActions["actExit"]);
  // The section title closes the menu, so entries appended later fall under it. The field keeps it
  // as the mark for that place.
  FRecentSeparator = FAppMenu->addSection("Последние проекты");
  FAppMenuButton->setMenu(FAppMenu);
  cornerRow->addWidget(FAppMenuButton);
  rbntlbrEditor = new QToolBar(corner);
  rbntlbrEditor->setObjectName("rbntlbrEditor");
  rbntlbrEditor->setIconSize(QSize(16, 16));
  rbntlbrEditor->setToolButtonStyle(Qt::ToolButtonIconOnly);
  for (const char* name :
       {"actNewProject", "actOpenProject", "actSaveProject", "actSaveProjectAs", "actAppSettings", "actScreenShot"})
    rbntlbrEditor->addAction(FActions[name]);
  cornerRow->addWidget(rbntlbrEditor);
  rbnBase->setCornerWidget(corner, Qt::TopLeftCorner);

  // Adds the page while it is still empty and returns its row to be filled. addTab takes ownership
  // of the widget, and the order of calls sets the index that TabChange tests: the model page is
  // 0, the analysis page 1.
  auto page = [this](const char* Name, const char* Caption) {
    auto* widget = new QWidget;
    widget->setObjectName(Name);
    auto* row = new QHBoxLayout(widget);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    rbnBase->addTab(widget, QString::fromUtf8(Caption));
    return row;
  };
  // at() throws for a name missing from FActions, where operator[] would add a null entry and hand
  // it to a button.
  auto A = [this](const char* Name) { return FActions.at(Name); };

  QHBoxLayout* model = page("rbnpgModel", "Расчетная схема");
  // g is reused for one group after another. Its Grid takes the buttons, and its CaptionRow takes
  // what belongs beside the group's title.
  TRibbonGroup g = addGroup(model, "rbngpGeology", "Геология");
  g.Grid->addWidget(actionButton(A("actSoils"), true), 0, 0);
  g.Grid->addWidget(actionButton(A("actBoreHoles"), true), 0, 1);
  g = addGroup(model, "rbngpPlate", "Плита");
  // The one command that creates a plate: drawn on the plan like an area load.
  g.Grid->addWidget(actionButton(A("actPlateCreate"), true), 0, 0);
  g = addGroup(model, "rbngpLoads", "Нагрузки");
  g.Grid->addWidget(actionButton(A("actPointLoad"), false), 0, 0);
  g.Grid->addWidget(actionButton(A("actLineLoad"), false), 1, 0);
  g.Grid->addWidget(actionButton(A("actPlgnLoad"), false), 2, 0);
  g = addGroup(model, "rbngpJets", "Укрепление");
  // Two lines each, as a ribbon's large buttons are captioned: on one line they left the page no room at 1024 px.
  g.Grid->addWidget(actionButton(A("actJetFields"), true, "Регулярное\nполе J&et"), 0, 0);
  // The captions differ in their access key as well: E for the regular field and J for the
  // irregular one.
  g.Grid->addWidget(actionButton(A("actIrregJetCreate"), true, "Нерегулярное\nполе &Jet"), 0, 1);
  g = addGroup(model, "rbngpTransformation", "Редактирование");
  g.Grid->addWidget(actionButton(A("actScale"), false), 0, 0);
  g.Grid->addWidget(actionButton(A("actRotate"), false), 1, 0);
  g.Grid->addWidget(actionButton(A("actTranslate"), false), 2, 0);
  g = addGroup(model, "rbngpSection", "Сечение");
  // The large button spans two rows, which leaves row 0 of the next column for the check box.
  g.Grid->addWidget(actionButton(A("actSoilSectionView"), true), 0, 0, 2, 1);
  g.Grid->addWidget(actionCheckBox(A("actShowSectionPnl"), "Панель"), 0, 1);
  g = addGroup(model, "rbngrpMeasure", "Измерение");
  g.Grid->addWidget(actionButton(A("actMeasureLine"), true), 0, 0);
  g.Grid->addWidget(actionButton(A("actMeasureArea"), true), 0, 1);
  // The stretch takes the spare width, so the groups stay together at the left.
  model->addStretch(1);

  QHBoxLayout* analysis = page("rbnpgAnalysis", "Анализ");
  g = addGroup(analysis, "rbngpCalc", "Расчет");
  g.Grid->addWidget(actionButton(A("actSoftPlates"), false), 0, 0);
  g.Grid->addWidget(actionButton(A("actRigidPlates"), false), 1, 0);
  g.Grid->addWidget(actionButton(A("actFiniteStiffnessPlates"), false), 2, 0);
  auto* separator = new QFrame;
  separator->setFrameShape(QFrame::VLine);
  g.Grid->addWidget(separator, 0, 1, 3, 1);
  // Spans the three rows of small buttons at its left, with the separator in column 1 between
  // them.
  g.Grid->addWidget(actionButton(A("actCalc"), true), 0, 2, 3, 1);
  auto* launcher = new QToolButton;
  launcher->setObjectName("rbngpCalcLauncher");
  launcher->setText("↘");
  launcher->setAutoRaise(true);
  // The hint is copied once here and does not follow later changes to the action's own hint.
  launcher->setToolTip(A("actCalcSettings")->toolTip());
  connect(launcher, &QToolButton::clicked, A("actCalcSettings"), &QAction::trigger);
  g.CaptionRow->addWidget(launcher);
  g = addGroup(analysis, "rbngpResults", "Результаты");
  const std::pair<const char*, const char*> resultButtons[] = {{"actSettlementField", "&S"},
                                                               {"actHcField", "&Hc"},
                                                               {"actSzpField", "Szp&0"},
                                                               {"actPlateSettlementField", "S&p"},
                                                               {"actCoSRField", "&K"}};
  int32_t index = 0;
  for (const auto& [name, text] : resultButtons) {
    // Fills columns of three from the top: index 2 goes to row 2 of column 0, index 3 to row 0 of
    // column 1, index 4 to row 1 of column 1. One more button would still fit; a seventh would
    // land in column 2, where the separator stands.
    g.Grid->addWidget(actionButton(A(name), false, text), index % 3, index / 3);
    ++index;
  }
  separator = new QFrame;
  separator->setFrameShape(QFrame::VLine);
  g.Grid->addWidget(separator, 0, 2, 3, 1);
  g.Grid->addWidget(actionButton(A("actResDiags"), true), 0, 3, 3, 1);
  g = addGroup(analysis, "rbngrpFieldSettings", "Отображение результатов");
  auto* accuracy = new QHBoxLayout;
  accuracy->addWidget(actionButton(A("actFieldAccuracyPlus"), false));
  accuracy->addWidget(actionButton(A("actFieldAccuracyMinus"), false));
  rseFieldRangeCount = new QSpinBox;
  rseFieldRangeCount->setObjectName("rseFieldRangeCount");
  // A new spin box holds 0, so this range raises it to 1 and emits valueChanged. The handler is
  // connected at the end of the method and does not see that change.
  rseFieldRangeCount->setRange(1, 48);
  rseFieldRangeCount->setFixedWidth(45);
  rseFieldRangeCount->setToolTip("Количество интервалов цветовой шкалы");
  accuracy->addWidget(rseFieldRangeCount);
  g.Grid->addLayout(accuracy, 0, 0);
  g.Grid->addWidget(actionCheckBox(A("actFieldUserDefinedLims"), "Границы"), 1, 0);
  separator = new QFrame;
  separator->setFrameShape(QFrame::VLine);
  g.Grid->addWidget(separator, 0, 1, 3, 1);
  // The edits are made without a parent; adding them to the group's grid below gives them one.
  auto limitEdit = [](const char* Name, const char* Hint) {
    auto* edit = new QLineEdit;
    edit->setObjectName(Name);
    edit->setFixedWidth(85);
    edit->setToolTip(Hint);
    return edit;
  };
  edtFieldUserMin = limitEdit("edtFieldUserMin", "Минимальное значение отображаемой величины");
  edtFieldUserMax = limitEdit("edtFieldUserMax", "Максимальное значение отображаемой величины");
  auto* minLabel = new QLabel("Мин    ");
  minLabel->setBuddy(edtFieldUserMin);
  auto* maxLabel = new QLabel("&Mакс");
  // The buddy is where the caption's access key leads: Alt with the marked letter puts the focus
  // in the maximum edit. The minimum's caption marks no letter.
  maxLabel->setBuddy(edtFieldUserMax);
  g.Grid->addWidget(minLabel, 0, 2);
  g.Grid->addWidget(edtFieldUserMin, 0, 3);
  g.Grid->addWidget(maxLabel, 1, 2);
  g.Grid->addWidget(edtFieldUserMax, 1, 3);
  separator = new QFrame;
  separator->setFrameShape(QFrame::VLine);
  g.Grid->addWidget(separator, 0, 4, 3, 1);
  g.Grid->addWidget(actionButton(A("actIsoBands"), false), 0, 5);
  g.Grid->addWidget(actionButton(A("acSmoothField"), false), 1, 5);
  g.Grid->addWidget(actionButton(A("actTriField"), false), 2, 5);
  g = addGroup(analysis, "rbngpReports", "Отчет");
  g.Grid->addWidget(actionButton(A("actReport"), true), 0, 0);
  analysis->addStretch(1);

  // Connected last because adding the first page makes it current and emits currentChanged, which
  // would run TabChange while the ribbon is still half built.
  GuardedConnect(rbnBase, &QTabWidget::currentChanged, this, [this](int Index) { TabChange(Index); });
  GuardedConnect(rseFieldRangeCount, &QSpinBox::valueChanged, this, [this](int Value) { rangeCountChanged(Value); });
}

// ---------------------------------------------------------------------------------------------------------
// Side panels and pages

void TEditorForm::toggleInfoPanel() {
  // The flag decides, and the button, the hint and the panel are all set from it. Starting from a
  // visible panel it becomes true: the button goes up, the hint offers to show the panel, and the
  // panel is hidden. A click has already flipped the button to the same state, so setChecked
  // changes nothing then; other callers rely on it.
  FInfoPanelShrinked = !FInfoPanelShrinked;
  btnSlide->setChecked(!FInfoPanelShrinked);
  btnSlide->setToolTip(FInfoPanelShrinked ? "Показать панель свойств" : "Скрыть панель свойств");
  pnlInfo->setVisible(!FInfoPanelShrinked);
}

// Works as toggleInfoPanel does, with a flag of its own, so the two panels can be hidden
// independently.
void TEditorForm::toggleModelTreePanel() {
  FMdlTreePanelShrinked = !FMdlTreePanelShrinked;
  btnSlideMdlTree->setChecked(!FMdlTreePanelShrinked);
  btnSlideMdlTree->setToolTip(FMdlTreePanelShrinked ? "Показать дерево объектов" : "Скрыть дерево объектов");
  pnlModelTree->setVisible(!FMdlTreePanelShrinked);
}

// Index 0 is the model page, the first one createRibbon adds; any other index is treated as the
// analysis page. Inserting a page before the model page would swap the two branches.
void TEditorForm::TabChange(int32_t Index) {
  btnSlide->setIcon(QIcon());
  // Either pointer may be null, as when no pack exists yet. The caption and the icon are still
  // switched then.
  TModelEditorBase* editor = FInfroStructPack ? FInfroStructPack->ModelEditor : nullptr;
  TResultsManagerBase* results = FInfroStructPack ? FInfroStructPack->ResultsManager : nullptr;
  if (Index != 0) {
    // Moves the focus away from the ribbon, so that keys such as Delete go to the plan at once.
    edtDrawPnlFocusKeeper->setFocus();
    // Both branches put the editor in esNavigator, the state Escape also falls back to, so an
    // editing state entered on one page does not carry over to the other.
    if (editor) editor->ActivateState(esNavigator);
    pnlInfoCaption->setText("Результаты");
    // The result report is allowed on the analysis page and turned off again on the model page, in
    // step with the caption of the shared side panel.
    if (results) results->SetResReportDisplayAbility(true);
    btnSlide->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    refreshAnalysisControls();
  } else {
    if (editor) editor->ActivateState(esNavigator);
    pnlInfoCaption->setText("Свойства");
    if (results) results->SetResReportDisplayAbility(false);
    btnSlide->setIcon(style()->standardIcon(QStyle::SP_FileDialogInfoView));
  }
  // Comes last, so the picture is drawn with the editor state and the report setting of the new
  // page.
  if (FInfroStructPack && FInfroStructPack->MainSceneContainer) FInfroStructPack->MainSceneContainer->RePaint();
}

}  // namespace app
