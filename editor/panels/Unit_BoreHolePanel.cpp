/*
 * Shows one selected borehole in edit fields, a soil grid, a water grid and a drawing, and writes
 * the user's changes back to the model. RefreshData looks the borehole up by the selected ID and
 * stores it in FBoreHoleContainer. Both grid adapters and the drawing scene hold a pointer to that
 * container, so replacing the borehole there reaches them together. The adapters translate cells
 * to layer values and call back for a repaint or a grid refresh. Buttons pass through
 * ButtonAction, which commits an open grid edit before a list changes. RefreshData does nothing
 * until Activate has succeeded.
 */
#include "Unit_BoreHolePanel.h"

#include <cmath>
#include <limits>

#include <QTabWidget>
#include <QVBoxLayout>

#include "KVGridUnit.h"
#include "Unit_InputController_Grids.h"
#include "Unit_PlateAppInterfaces.h"
#include "Unit_UIFrame.h"
#include "Unit_Util.h"

namespace editor {

namespace {

// Marks text that is not a number: Parse returns it, and the setters test for it with isnan before
// they touch the model.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// The same bits as the Win32 DrawText flags of these names; the adapters hand them to the grid
// through GetTextFormat.
constexpr uint32_t DT_VCENTER = 4;
constexpr uint32_t DT_NOCLIP = 256;

double Parse(const std::string& Text) { return common::TDoubleStrConverter::StrToDoubleDef(Text, NaN); }
std::string Text(double Value, int32_t Digits) { return common::TDoubleStrConverter::DoubleToStr(Value, Digits); }

// With IGE "3" and name "Sand" the caption is "3 - Sand"; without an IGE it is the name alone, and
// a missing soil gives an empty text.
std::string SoilCaption(const common::IPtr<core::ISoil>& Soil) {
  if (!Soil) return {};
  const std::string ige = Soil->GetIGE();
  return ige.empty() ? Soil->GetName() : ige + " - " + Soil->GetName();
}

// -1 stands for "no object". The soil list uses these IDs as keys, and the soil adapter reads a
// key of -1 as "nothing chosen".
int32_t IdOf(const common::IPtr<common::IInterface>& Object) {
  const auto notifiable = common::Supports<common::INotifiableObject>(Object);
  return notifiable ? notifiable->GetID() : -1;
}

// Folds a missing pack, container or model into one empty pointer, so that callers have a single
// thing to test.
common::IPtr<core::IGeology> GeologyOf(TInfroStructPack* Pack) {
  if (!Pack || !Pack->ProjectContainer) return {};
  const auto& model = Pack->ProjectContainer->GetModel();
  return model ? model->GetGeology() : common::IPtr<core::IGeology>();
}

}  // namespace

// The keys are soil IDs, which the soil adapter later passes to GetItemByID. A null soil list
// gives an empty choice list, and null entries are skipped.
common::IPtr<app::IKVItemList> CreateSoilChoices(const common::IPtr<core::ISoilList>& Soils) {
  const auto list = common::Make<app::TKVItemList>(false);
  for (int32_t i = 0; Soils && i < Soils->GetCount(); ++i)
    if (const auto soil = Soils->GetItem(i)) list->Add(common::Make<app::TKVCachedItem>(IdOf(soil), SoilCaption(soil)));
  return list;
}

// ---------------------------------------------------------------------------------------------------------
// TKVHoleGeologyAdapter

TKVHoleGeologyAdapter::TKVHoleGeologyAdapter(TInfroStructPack* InfroStructPack,
                                             resultviews::TBoreHoleContainer* BoreHoleContainer,
                                             common::IPtr<app::IKVItemList> KVItemList,
                                             std::function<void()> OnChangeProc,
                                             std::function<void()> OnNeedsRefreshProc)
    : FInfroStructPack(InfroStructPack), FBoreHoleContainer(BoreHoleContainer), FKVItemList(std::move(KVItemList)),
      FOnChangeProc(std::move(OnChangeProc)), FOnNeedsRefreshProc(std::move(OnNeedsRefreshProc)) {}

// Asked anew on each use and not stored, so the adapter follows whatever borehole the container
// holds at that moment.
common::IPtr<core::ISoilLayerList> TKVHoleGeologyAdapter::Layers() const {
  return FBoreHoleContainer && FBoreHoleContainer->BoreHole ? FBoreHoleContainer->BoreHole->GetSoilLayers()
                                                            : common::IPtr<core::ISoilLayerList>();
}

// One row more than there are layers, for the header: three layers give four rows. Without a
// borehole not even the header remains.
int32_t TKVHoleGeologyAdapter::GetRowCount() {
  const auto layers = Layers();
  return layers ? layers->GetCount() + 1 : 0;
}

// The row has no upper bound here. SetData decides about it, because in a borehole without layers
// an entry in row 1 creates the first layer.
bool TKVHoleGeologyAdapter::GetCanEditCell(int32_t ACol, int32_t ARow) {
  return Layers() && ARow >= 1 && ACol >= 0 && ACol < 4;
}

// Row 0 is the header, so row n shows layer n - 1. The columns are the soil, the depth of the
// layer's base, its absolute level and the thickness.
std::string TKVHoleGeologyAdapter::GetData(int32_t ACol, int32_t ARow) {
  if (ARow == 0) {
    static const char* const headers[] = {"Тип грунта", "Zотн, м", "Zабс, м", "H, м"};
    return ACol >= 0 && ACol < 4 ? headers[ACol] : std::string();
  }
  const auto layers = Layers();
  if (!layers || ARow > layers->GetCount()) return {};
  const auto layer = layers->GetItem(ARow - 1);
  if (!layer) return {};
  switch (ACol) {
    case 0: return SoilCaption(layer->GetSoil());
    case 1: return Text(layer->GetH2(), 1);
    case 2: return Text(layer->GetZ2(), 1);
    case 3: return Text(layer->GetL(), 1);
    default: return {};
  }
}

void TKVHoleGeologyAdapter::SetData(int32_t ACol, int32_t ARow, const std::string& Value) {
  const auto layers = Layers();
  if (!layers || ARow < 1 || ACol < 0 || ACol > 3) return;
  // The soil column is set from the key selected in the choice list, not from the text. A 0 takes
  // the place of the parsed number so that a soil name does not fail the NaN test.
  const double value = ACol == 0 ? 0 : Parse(Value);
  if (std::isnan(value)) return;
  // Gives a value typed into row 1 of an empty borehole a layer to land in. The new layer has no
  // soil and zero thickness until the switch below fills in the edited column.
  if (layers->GetCount() == 0) layers->AddNew(nullptr, 0);
  if (ARow > layers->GetCount()) return;
  const auto layer = layers->GetItem(ARow - 1);
  if (!layer) return;
  switch (ACol) {
    case 0: {
      // GetCellItemList returned this same list object to the grid, so the user's choice is read
      // from it here. With -1 the soil stays as it was.
      const int32_t key = FKVItemList ? FKVItemList->GetSelectedKey() : -1;
      if (key == -1) break;
      const auto geology = GeologyOf(FInfroStructPack);
      common::IPtr<core::ISoil> soil;
      // A lookup that throws counts as "not found", for instance when the soil is no longer in the
      // project. The layer then keeps its present soil.
      try {
        soil = geology ? geology->GetSoils()->GetItemByID(key) : common::IPtr<core::ISoil>();
      } catch (...) {
        soil.reset();
      }
      if (soil) layer->SetSoil(soil);
      break;
    }
    case 1: layer->SetH2(value); break;
    case 2: layer->SetZ2(value); break;
    case 3: layer->SetL(value); break;
    default: break;
  }
  if (FOnChangeProc) FOnChangeProc();
  // A change of depth, level or thickness can alter the text of other cells, so the grid must read
  // them again. A new soil affects just its own cell and the drawing.
  if (ACol >= 1 && FOnNeedsRefreshProc) FOnNeedsRefreshProc();
}

// One list serves the whole soil column, so its selection has to be moved to the soil of this row
// before the grid shows it. A layer without a soil, or a row past the last layer, selects -1;
// otherwise the choice of the previous cell would remain.
common::IPtr<app::IKVItemList> TKVHoleGeologyAdapter::GetCellItemList(int32_t ACol, int32_t ARow) {
  if (ACol != 0 || ARow < 1 || !FKVItemList) return {};
  int32_t key = -1;
  const auto layers = Layers();
  if (layers && ARow <= layers->GetCount())
    if (const auto layer = layers->GetItem(ARow - 1)) key = layer->GetSoil() ? IdOf(layer->GetSoil()) : -1;
  FKVItemList->SetSelectedKey(key);
  return FKVItemList;
}

void TKVHoleGeologyAdapter::GetTextFormat(int32_t ACol, int32_t ARow, uint32_t& Format) {
  Format = ACol == 0 && ARow >= 1 ? DT_NOCLIP : DT_VCENTER;
}

void TKVHoleGeologyAdapter::GetCellMargins(int32_t, int32_t, QMargins& Margins) { Margins = QMargins(3, 3, 0, 0); }

std::string TKVHoleGeologyAdapter::GetCellHint(int32_t ACol, int32_t ARow) {
  if (ARow != 0) return {};
  static const char* const hints[] = {"Тип грунта", "Относительная отметка подошвы слоя, м",
                                      "Абсолютная отметка подошвы слоя, м", "Мощность слоя, м"};
  return ACol >= 0 && ACol < 4 ? hints[ACol] : std::string();
}

// The four columns take 0.38 + 3 * 0.19 = 0.95 of the width, which leaves a twentieth of it free.
double TKVHoleGeologyAdapter::GetColRelativeWidth(int32_t ACol) { return ACol == 0 ? 0.38 : 0.19; }

// ---------------------------------------------------------------------------------------------------------
// TKVHoleWaterAdapter

TKVHoleWaterAdapter::TKVHoleWaterAdapter(resultviews::TBoreHoleContainer* BoreHoleContainer,
                                         std::function<void()> OnChangeProc, std::function<void()> OnNeedsRefreshProc)
    : FBoreHoleContainer(BoreHoleContainer), FOnChangeProc(std::move(OnChangeProc)),
      FOnNeedsRefreshProc(std::move(OnNeedsRefreshProc)) {}

// Without a borehole the header row remains, unlike in the soil grid, which then reports no rows.
int32_t TKVHoleWaterAdapter::GetRowCount() {
  return FBoreHoleContainer && FBoreHoleContainer->BoreHole
             ? FBoreHoleContainer->BoreHole->GetWaterLayers()->GetCount() + 1
             : 1;
}

bool TKVHoleWaterAdapter::GetCanEditCell(int32_t ACol, int32_t ARow) {
  return FBoreHoleContainer && FBoreHoleContainer->BoreHole && ARow >= 1 && ACol >= 0 && ACol < 5;
}

std::string TKVHoleWaterAdapter::GetData(int32_t ACol, int32_t ARow) {
  if (ARow == 0) {
    static const char* const headers[] = {"УГВотн,м", "УВУотн,м", "УГВабс,м", "УВУабс,м", "Напор,м"};
    return ACol >= 0 && ACol < 5 ? headers[ACol] : std::string();
  }
  if (!FBoreHoleContainer || !FBoreHoleContainer->BoreHole) return {};
  const auto water = FBoreHoleContainer->BoreHole->GetWaterLayers();
  if (ARow > water->GetCount()) return {};
  const auto range = water->GetItem(ARow - 1);
  if (!range) return {};
  // Columns 0 and 1 are depths, 2 and 3 the same two boundaries as absolute levels, and 4 is the
  // head.
  switch (ACol) {
    case 0: return Text(range->GetH1(), 2);
    case 1: return Text(range->GetH2(), 2);
    case 2: return Text(range->GetZ1(), 2);
    case 3: return Text(range->GetZ2(), 2);
    case 4: return Text(range->GetHa(), 2);
    default: return {};
  }
}

void TKVHoleWaterAdapter::SetData(int32_t ACol, int32_t ARow, const std::string& Value) {
  if (!FBoreHoleContainer || !FBoreHoleContainer->BoreHole || ARow < 1 || ACol < 0 || ACol > 4) return;
  // All five columns are numeric, so text that does not parse leaves the range as it was and
  // triggers neither callback.
  const double value = Parse(Value);
  if (std::isnan(value)) return;
  const auto water = FBoreHoleContainer->BoreHole->GetWaterLayers();
  // As in the soil grid, a first entry into an empty list creates the range it belongs to.
  if (water->GetCount() == 0) water->AddNew(0, 0, 0);
  if (ARow > water->GetCount()) return;
  const auto range = water->GetItem(ARow - 1);
  if (!range) return;
  // A depth is written as the level it names, through the setter that tells the project of the change (the
  // range's own depth setters store quietly).
  const double top = FBoreHoleContainer->BoreHole->GetPosition()->GetZ();
  switch (ACol) {
    case 0: range->SetZ1(top - value); break;
    case 1: range->SetZ2(top - value); break;
    case 2: range->SetZ1(value); break;
    case 3: range->SetZ2(value); break;
    case 4: range->SetHa(value); break;
    default: break;
  }
  if (FOnChangeProc) FOnChangeProc();
  // The first four columns show two boundaries in two ways, so editing one changes the text of its
  // partner. The head has no partner, and a repaint is enough.
  if (ACol <= 3 && FOnNeedsRefreshProc) FOnNeedsRefreshProc();
}

void TKVHoleWaterAdapter::GetTextFormat(int32_t, int32_t, uint32_t& Format) { Format = DT_VCENTER; }

void TKVHoleWaterAdapter::GetCellMargins(int32_t, int32_t, QMargins& Margins) { Margins = QMargins(3, 3, 0, 0); }

std::string TKVHoleWaterAdapter::GetCellHint(int32_t ACol, int32_t ARow) {
  if (ARow != 0) return {};
  static const char* const hints[] = {"Относительная отметка УГВ, м", "Относительная отметка УВУ, м",
                                      "Абсолютная отметка УГВ, м", "Абсолютная отметка УВУ, м", "Напор, м"};
  return ACol >= 0 && ACol < 5 ? hints[ACol] : std::string();
}

// ---------------------------------------------------------------------------------------------------------
// TBoreHoleEdtController

void DefaultWaterLevels(const common::IPtr<core::IBorehole>& Borehole, double& Z1, double& Z2) {
  // With the top at 100 and layers of 4 and 6 the bottom is 90, so a first range gets Z1 = 95 and
  // Z2 = 90. If a range ending at 94 exists, the new one gets Z1 = 92 and Z2 = 90. Without layers
  // both levels equal the top.
  const double top = Borehole->GetPosition()->GetZ();
  double bottom = top;
  // A layer whose thickness is not yet filled in, zero, negative or not finite is skipped; a
  // single NaN would otherwise spoil the sum and both levels.
  for (const auto& layer : Borehole->GetSoilLayers()->ToArray())
    if (layer && std::isfinite(layer->GetL()) && layer->GetL() > 0) bottom -= layer->GetL();
  // Below the ranges already given, so that the new one does not overlap them.
  double upper = top;
  for (const auto& range : Borehole->GetWaterLayers()->ToArray())
    if (range && std::isfinite(range->GetZ2()) && range->GetZ2() < upper && range->GetZ2() > bottom)
      upper = range->GetZ2();
  Z1 = (upper + bottom) / 2;
  Z2 = bottom;
}

TBoreHoleEdtController::TBoreHoleEdtController(TInfroStructPack* InfroStructPack, QWidget* TargetPanel,
                                               app::TfrmUIComp* UIFrame)
    : TObjEdtControllerBase(InfroStructPack, TargetPanel, UIFrame),
      FBoreHoleScene(common::Make<resultviews::TBoreHoleScene>(&FBoreHoleContainer)) {}

TBoreHoleEdtController::~TBoreHoleEdtController() {
  // The drawing box belongs to the frame and can outlive this controller, so the callbacks that
  // capture this must be taken out first. The scene then lets go of the painter.
  ReleasePaintBox();
  FBoreHoleScene->SetGraph(nullptr);
}

void TBoreHoleEdtController::TakePaintBox() {
  if (!FUIFrame || !FUIFrame->pbHolePaint) return;
  // One drawing box fills the frame's drawing panel; the borehole panel that is shown draws in it.
  QWidget* holder = FUIFrame->pbHolePaint;
  // Looks among the direct children alone, so a box nested deeper in the panel is not mistaken for
  // the shared one.
  FPaintBox = holder->findChild<app::TPaintBox*>(QString(), Qt::FindDirectChildrenOnly);
  if (!FPaintBox) {
    // A widget holds one layout at a time, and Qt refuses a second, so an existing layout is
    // reused.
    auto* layout = holder->layout() ? holder->layout() : new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    FPaintBox = new app::TPaintBox(holder);
    layout->addWidget(FPaintBox);
  }
  // Replaces the callbacks of whichever panel drew here before. They capture this, so they must
  // not stay after the controller is deactivated or destroyed.
  FPaintBox->OnPaint = [this] { RepaintHole(); };
  FPaintBox->OnResize = [this] { BindViewport(); };
}

// The box itself is not deleted, since its parent widget owns it. Clearing the pointer turns
// BindViewport and a second release into no-ops.
void TBoreHoleEdtController::ReleasePaintBox() {
  if (!FPaintBox) return;
  FPaintBox->OnPaint = nullptr;
  FPaintBox->OnResize = nullptr;
  FPaintBox = nullptr;
}

QWidget* TBoreHoleEdtController::GetPanel() { return FUIFrame ? FUIFrame->pnlBoreHole : nullptr; }

std::vector<QLineEdit*> TBoreHoleEdtController::GetEdits() {
  if (!FUIFrame) return {};
  return {FUIFrame->edtHoleCaption, FUIFrame->edtHoleX, FUIFrame->edtHoleY, FUIFrame->edtHoleZ};
}

std::vector<app::TKVGrid*> TBoreHoleEdtController::GetGrids() {
  if (!FUIFrame) return {};
  return {FUIFrame->drwgrdHoleSoils, FUIFrame->drwgrdHoleWater};
}

std::vector<std::unique_ptr<app::TicInputElement>> TBoreHoleEdtController::CreateInputElements() {
  std::vector<std::unique_ptr<app::TicInputElement>> result;
  for (QLineEdit* edit : {FUIFrame->edtHoleX, FUIFrame->edtHoleY, FUIFrame->edtHoleZ})
    result.push_back(Input(edit, Signed()));
  // Column 2 is the absolute level of a layer's base, which may lie below zero, so it accepts a
  // sign. Depth and thickness do not.
  result.push_back(std::make_unique<app::TicGridInputElement>(
      FUIFrame->drwgrdHoleSoils, [](int32_t ACol, int32_t, void*) { return ACol == 2 ? Signed() : NonNegative(); },
      nullptr));
  // Here two columns hold absolute levels, 2 and 3; the depths and the head take no sign.
  result.push_back(std::make_unique<app::TicGridInputElement>(
      FUIFrame->drwgrdHoleWater,
      [](int32_t ACol, int32_t, void*) { return ACol == 2 || ACol == 3 ? Signed() : NonNegative(); }, nullptr));
  return result;
}

void TBoreHoleEdtController::ConnectButtons() {
  ConnectButton(FUIFrame->btnHoleSoilAdd, [this] { AddSoilLayer(); });
  ConnectButton(FUIFrame->btnHoleSoilInsert, [this] { InsertSoilLayer(); });
  ConnectButton(FUIFrame->btnHoleSoilDel, [this] { DeleteSoilLayer(); });
  ConnectButton(FUIFrame->btnHoleWaterAdd, [this] { AddWaterLayer(); });
  ConnectButton(FUIFrame->btnHoleWaterIns, [this] { InsertWaterLayer(); });
  ConnectButton(FUIFrame->btnHoleWaterDel, [this] { DeleteWaterLayer(); });
  ConnectButton(FUIFrame->btnHoleDel, [this] { DeleteBoreHole(); });
  // Leaving a tab commits the grid edit that was open on it.
  FButtonConnections.push_back(QObject::connect(FUIFrame->pgcBoreHoleData, &QTabWidget::currentChanged, [this] {
    for (app::TKVGrid* grid : GetGrids()) grid->FixEditedData();
  }));
}

// The container is emptied even without a frame, so that the scene and the adapters no longer
// reach the old borehole. The grids then drop their adapters, which point into this controller.
void TBoreHoleEdtController::ForgetObject() {
  FBoreHoleContainer.BoreHole.reset();
  if (!FUIFrame) return;
  FUIFrame->drwgrdHoleSoils->SetData({});
  FUIFrame->drwgrdHoleWater->SetData({});
}

void TBoreHoleEdtController::Activate(TCommunicator* Communicator) {
  if (FActive) return;
  TakePaintBox();
  // The painter is made once and kept across deactivations. If no application was there to supply
  // one, the next activation tries again; if it exists, it just has to be bound to the box, which
  // may have a new size.
  if (!FPainter) {
    CreateHolePainter();
    if (FPainter) FBoreHoleScene->SetGraph(FPainter);
  } else {
    BindViewport();
  }
  TObjEdtControllerBase::Activate(Communicator);
  // The base class decides whether activation succeeded. If it did not, the box goes back, so that
  // this controller does not keep drawing in a panel it does not own.
  if (FActive)
    FUIFrame->drwgrdHoleSoils->SetCol(1);
  else
    ReleasePaintBox();
}

void TBoreHoleEdtController::DeActivate() {
  if (!FActive) return;
  // Runs while the box is still held; the box is given up afterwards. The painter stays for the
  // next activation.
  TObjEdtControllerBase::DeActivate();
  ReleasePaintBox();
}

void TBoreHoleEdtController::CreateHolePainter() {
  // Without an application the panel still works, just without a drawing: FPainter stays empty,
  // and the methods that draw test for it.
  if (!FInfroStructPack || !FInfroStructPack->AppContainer || !FInfroStructPack->AppContainer->GetApplication()) return;
  const auto painter =
      common::Supports<common::IRuvoltPainter>(FInfroStructPack->AppContainer->GetApplication()->CreatePainter(app::ptPlatePainter));
  if (!painter) return;
  // Must be stored before BindViewport, which does nothing while FPainter is empty.
  FPainter = painter;
  FPainter->SetPaintMode(0);
  BindViewport();
  if (const auto settings = FPainter->GetSettings()) settings->SetSource(nullptr);
}

// Needs both the painter and the box. It is called when the painter is made, on a later activation
// and whenever the box is resized, so the drawing fits the current size.
void TBoreHoleEdtController::BindViewport() {
  if (FPainter && FPaintBox) FPainter->SetViewport(FPaintBox, 0, 0, FPaintBox->width(), FPaintBox->height());
}

void TBoreHoleEdtController::RepaintHole() {
  if (FPainter) FBoreHoleScene->Repaint();
}

void TBoreHoleEdtController::RefreshSoilGrid() { FUIFrame->drwgrdHoleSoils->Refresh(); }

void TBoreHoleEdtController::RefreshWaterGrid() { FUIFrame->drwgrdHoleWater->Refresh(); }

void TBoreHoleEdtController::SetWaterAdapter() {
  // Called after a change to the list of water ranges as well as on a refresh, and each time gives
  // the grid a new adapter. The adapter keeps the address of the container and callbacks into this
  // controller, so it must not be used after the controller is gone.
  FUIFrame->drwgrdHoleWater->SetData(common::Make<TKVHoleWaterAdapter>(
      &FBoreHoleContainer, [this] { RepaintHole(); }, [this] { RefreshWaterGrid(); }));
}

void TBoreHoleEdtController::ShowPosition() {
  const auto& borehole = FBoreHoleContainer.BoreHole;
  if (!borehole) return;
  const auto position = borehole->GetPosition();
  FUIFrame->edtHoleX->setText(CoordNum(position->GetX()));
  FUIFrame->edtHoleY->setText(CoordNum(position->GetY()));
  FUIFrame->edtHoleZ->setText(Num(position->GetZ(), 2));
}

void TBoreHoleEdtController::FixEditedData() {
  // Grid cells are committed before the line edit that has the focus.
  for (app::TKVGrid* grid : GetGrids()) grid->FixEditedData();
  ApplyFocusedEdit();
}

void TBoreHoleEdtController::RefreshData() {
  TObjDataCommunicator* communicator = ObjDataCommunicator();
  if (!FActive || !communicator) return;
  common::IPtr<core::IBorehole> borehole;
  if (const auto geology = GeologyOf(FInfroStructPack)) {
    // An ID that matches no borehole may make the lookup throw. That counts as "no borehole", and
    // the panel is hidden below.
    try {
      borehole = geology->GetBoreholes()->GetItemByID(communicator->IfSingleObjectID());
    } catch (...) {
      borehole.reset();
    }
  }
  QWidget* panel = GetPanel();
  if (!borehole) {
    // Pending input is written while the container still holds the old borehole; ForgetObject on
    // the next line would leave it without a target.
    if (panel->isEnabled()) FixEditedData();
    ForgetObject();
    panel->hide();
    return;
  }
  // Commits what was typed for the previous borehole. This has to come before the container is
  // changed, or the text would be written into the newly selected one.
  if (panel->isVisible())
    FixEditedData();
  else
    panel->show();
  FBoreHoleContainer.BoreHole = borehole;
  ShowPosition();
  FUIFrame->edtHoleCaption->setText(QString::fromStdString(borehole->GetShortCaption()));
  FUIFrame->edtHoleCaption->setCursorPosition(0);  // a long name shows its beginning
  // Not tested for null: the borehole above could be found only through a geology that exists.
  const auto geology = GeologyOf(FInfroStructPack);
  app::TKVGrid* soils = FUIFrame->drwgrdHoleSoils;
  // The choice list is built anew on each refresh, so soils added to or removed from the project
  // since then show up in it.
  soils->SetData(common::Make<TKVHoleGeologyAdapter>(FInfroStructPack, &FBoreHoleContainer,
                                                     CreateSoilChoices(geology->GetSoils()), [this] { RepaintHole(); },
                                                     [this] { RefreshSoilGrid(); }));
  SetWaterAdapter();
  RepaintHole();
  if (FPaintBox) FPaintBox->update();
  soils->SetFixedCols(0);
}

void TBoreHoleEdtController::ApplyEditValue(QLineEdit* Edit) {
  const auto& borehole = FBoreHoleContainer.BoreHole;
  if (!borehole || !Edit) return;
  // The caption is free text and becomes the name as typed; the three coordinates go through
  // parsing below.
  if (Edit == FUIFrame->edtHoleCaption) {
    borehole->SetName(Edit->text().toStdString());
  } else {
    const auto position = borehole->GetPosition();
    const double value = Edit == FUIFrame->edtHoleX   ? CoordValue(Edit, position->GetX())
                         : Edit == FUIFrame->edtHoleY ? CoordValue(Edit, position->GetY())
                                                      : EditValue(Edit, NaN);
    // Input that is not a number is thrown away: the fields show the stored position again, and
    // nobody is notified.
    if (std::isnan(value)) {
      ShowPosition();
      return;
    }
    if (Edit == FUIFrame->edtHoleX) {
      position->SetX(value);
    } else if (Edit == FUIFrame->edtHoleY) {
      position->SetY(value);
    } else if (Edit == FUIFrame->edtHoleZ) {
      // Moving the top of the borehole shifts the relation between depths and absolute levels, so
      // the drawing and both grids are read again. X and Y do not enter into them.
      position->SetZ(value);
      RepaintHole();
      RefreshSoilGrid();
      RefreshWaterGrid();
    } else {
      return;
    }
    // Shown back as stored: a typed "12" reads "12.000" as every coordinate does.
    ShowPosition();
  }
  // Sent after the new value is stored, so that whoever reacts reads the changed model. A rejected
  // coordinate has already returned above.
  Notify(ntSelectDataRefresh);
  Notify(ntRePaint);
}

void TBoreHoleEdtController::ButtonAction(const std::function<void(const common::IPtr<core::IBorehole>&)>& Action) {
  // A copy of the pointer, not a reference: DeleteBoreHole empties the container inside the
  // action, and the borehole must live until the action has ended.
  if (const auto borehole = FBoreHoleContainer.BoreHole) {
    // Tab 0 holds the soil grid, and any other index is treated as the water tab.
    app::TKVGrid* grid = FUIFrame->pgcBoreHoleData->currentIndex() == 0 ? FUIFrame->drwgrdHoleSoils
                                                                        : FUIFrame->drwgrdHoleWater;
    // An open cell edit must be written before the action, because inserting or deleting moves the
    // rows and the text would land in another layer.
    grid->FixEditedData();
    Action(borehole);
    RepaintHole();
    if (FPaintBox) FPaintBox->update();
  }
  FUIFrame->drwgrdHoleSoils->SetCol(1);
}

void TBoreHoleEdtController::AddSoilLayer() {
  ButtonAction([this](const common::IPtr<core::IBorehole>& Hole) {
    // The new layer goes to the end with no soil and zero thickness, for the user to fill in.
    Hole->GetSoilLayers()->AddNew(nullptr, 0);
    RefreshSoilGrid();
  });
}

void TBoreHoleEdtController::InsertSoilLayer() {
  ButtonAction([this](const common::IPtr<core::IBorehole>& Hole) {
    const auto layers = Hole->GetSoilLayers();
    const auto layer = layers->CreateNewEmpty();
    layer->SetL(0);
    // Row 1 is layer 0, so with row 3 current the new layer gets index 2 and pushes the current
    // one down. On the header, row 0 gives -1, which is raised to 0; an empty list also gives 0.
    layers->Insert(std::clamp(FUIFrame->drwgrdHoleSoils->Row() - 1, 0, layers->GetCount()), layer);
    RefreshSoilGrid();
  });
}

void TBoreHoleEdtController::DeleteSoilLayer() {
  ButtonAction([this](const common::IPtr<core::IBorehole>& Hole) {
    const auto layers = Hole->GetSoilLayers();
    const int32_t index = FUIFrame->drwgrdHoleSoils->Row() - 1;
    // The header row gives index -1, and the current row may lie past the last layer; in both
    // cases nothing is deleted.
    if (layers->GetCount() == 0 || index < 0 || index >= layers->GetCount()) return;
    FUIFrame->drwgrdHoleSoils->SetCol(1);
    layers->Delete(index);
    RefreshSoilGrid();
  });
}

void TBoreHoleEdtController::AddWaterLayer() {
  ButtonAction([this](const common::IPtr<core::IBorehole>& Hole) {
    double z1 = 0, z2 = 0;
    // Proposes levels within the borehole, from its layers and existing ranges, so the new range
    // can be seen in the drawing at once. Its head is 0.
    DefaultWaterLevels(Hole, z1, z2);
    Hole->GetWaterLayers()->AddNew(z1, z2, 0);
    SetWaterAdapter();
  });
}

void TBoreHoleEdtController::InsertWaterLayer() {
  ButtonAction([this](const common::IPtr<core::IBorehole>& Hole) {
    const auto water = Hole->GetWaterLayers();
    double z1 = 0, z2 = 0;
    DefaultWaterLevels(Hole, z1, z2);
    // The position follows the current row as for soil layers: row 2 gives index 1. The levels do
    // not depend on that position.
    water->Insert(std::clamp(FUIFrame->drwgrdHoleWater->Row() - 1, 0, water->GetCount()), water->CreateNew(z1, z2, 0));
    SetWaterAdapter();
  });
}

void TBoreHoleEdtController::DeleteWaterLayer() {
  ButtonAction([this](const common::IPtr<core::IBorehole>& Hole) {
    const auto water = Hole->GetWaterLayers();
    const int32_t index = FUIFrame->drwgrdHoleWater->Row() - 1;
    // The same guard as for soil layers: the header, an empty list and a row past the end delete
    // nothing.
    if (water->GetCount() == 0 || index < 0 || index >= water->GetCount()) return;
    water->Delete(index);
    SetWaterAdapter();
  });
}

void TBoreHoleEdtController::DeleteBoreHole() {
  TObjDataCommunicator* communicator = ObjDataCommunicator();
  // -1 means that no single object is selected, so there is nothing to delete.
  if (!communicator || communicator->IfSingleObjectID() == -1) return;
  ButtonAction([this, communicator](const common::IPtr<core::IBorehole>& Hole) {
    if (const auto geology = GeologyOf(FInfroStructPack)) geology->GetBoreholes()->Remove(Hole);
    // Emptied before the notifications and RefreshData, which commits pending input: with an empty
    // container the adapters and ApplyEditValue return early, and nothing is written to the
    // removed borehole.
    FBoreHoleContainer.BoreHole.reset();
    communicator->Initialize();
    Notify(ntSelectDataRefresh);
    Notify(ntRefreshModelTreeSelections);
    Notify(ntRePaint);
    // Comes last, so that it looks up the ID the communicator gives after its reset. ButtonAction
    // then repaints the drawing.
    RefreshData();
  });
}

}  // namespace editor
