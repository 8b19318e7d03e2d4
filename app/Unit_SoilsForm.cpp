/*
 * Builds the soils window and keeps its table, radio groups and shading preview in step with the
 * soil list and soil settings reached through the pack. Buttons and radio groups change the
 * project's data first and then call RefreshTable or ReloadTable, which set the grid up again and
 * end in UpdatePreview. That stores the current soil in FSoil and schedules a repaint;
 * PaintPreview later draws from FSoil with a painter made on first use. The pack should be in
 * place before the window is shown, since showEvent builds the adapter from it and sets the radio
 * groups from its settings.
 */
#include "Unit_SoilsForm.h"

#include <limits>
#include <utility>

#include <QButtonGroup>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "Common.Geometry.Classes.h"
#include "Common.Helper.PaintBox.h"
#include "KVGridUnit.h"
#include "Unit_Containers.h"
#include "Unit_InputController_Grids.h"
#include "Unit_KVGeologyAdapter.h"

namespace app {

using common::IPtr;
using common::Make;
using common::Supports;

namespace {

// The preview shows the unit square with a small margin around it.
constexpr double PreviewMargin = 0.01;
// Side of the square preview in pixels; BindPainter maps the painter to pixels 0 to 95 of it.
constexpr int PreviewSize = 96;

// Free text in the IGE and name columns; elsewhere a positive number with decimals.
TicOptions GridOptions(int32_t ACol, int32_t, void*) {
  // Columns 0 and 1 take free text; from column 2 on, the numeric options apply.
  return ACol <= 1 ? TicOptions{icoAllowChar} : TicOptions{icoAllowDecimalSeparator};
}

enum class TGlyph { Plus, Minus, Cross };

// The tool bar's glyphs, drawn rather than loaded.
QIcon glyph(TGlyph Kind) {
  QPixmap pixmap(16, 16);
  // A new pixmap holds undefined pixels, so it is cleared before anything is drawn on it.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // Green for the plus, red for the minus and the cross.
  painter.setPen(QPen(Kind == TGlyph::Plus ? QColor(0x2E, 0x8B, 0x3A) : QColor(0xC0, 0x30, 0x30), 2.5,
                      Qt::SolidLine, Qt::RoundCap));
  switch (Kind) {
    case TGlyph::Plus:
      painter.drawLine(QPointF(8, 3), QPointF(8, 13));
      painter.drawLine(QPointF(3, 8), QPointF(13, 8));
      break;
    case TGlyph::Minus:
      painter.drawLine(QPointF(3, 8), QPointF(13, 8));
      break;
    case TGlyph::Cross:
      painter.drawLine(QPointF(4, 4), QPointF(12, 12));
      painter.drawLine(QPointF(12, 4), QPointF(4, 12));
      break;
  }
  return QIcon(pixmap);
}

// The parent owns the button; auto-raise keeps its frame hidden until the mouse is over it.
QToolButton* toolButton(QWidget* Parent, const char* Name, const QString& Hint) {
  auto* button = new QToolButton(Parent);
  button->setObjectName(Name);
  button->setToolTip(Hint);
  button->setAutoRaise(true);
  return button;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// TRadioGroup

TRadioGroup::TRadioGroup(const QString& Title, const std::vector<QString>& Items, QWidget* Parent)
    : QGroupBox(Title, Parent), FGroup(new QButtonGroup(this)) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(6, 2, 6, 2);
  int id = 0;
  for (const QString& text : Items) {
    auto* item = new QRadioButton(text, this);
    // Ids run from 0 in the order of Items, which is what makes checkedId usable as the item
    // index.
    FGroup->addButton(item, id++);
    layout->addWidget(item);
  }
  // Moving from item 0 to item 1 toggles twice, once off and once on. Passing on only the switch
  // to checked gives one OnClick per choice. Clearing the group just switches an item off, so
  // OnClick is not called then.
  connect(FGroup, &QButtonGroup::idToggled, this, [this](int, bool Checked) {
    if (Checked && OnClick) OnClick();
  });
}

int32_t TRadioGroup::ItemIndex() const { return FGroup->checkedId(); }

void TRadioGroup::SetItemIndex(int32_t Value) {
  // Checking the item that is already checked toggles nothing, so OnClick stays silent for an
  // unchanged value.
  if (QAbstractButton* item = FGroup->button(Value)) {
    item->setChecked(true);
    return;
  }
  // An exclusive group cannot uncheck its last item by itself.
  if (QAbstractButton* checked = FGroup->checkedButton()) {
    FGroup->setExclusive(false);
    checked->setChecked(false);
    FGroup->setExclusive(true);
  }
}

QAbstractButton* TRadioGroup::Item(int32_t Index) const { return FGroup->button(Index); }

// ---------------------------------------------------------------------------------------------------------
// TfrmSoils

TfrmSoils::TfrmSoils(QWidget* Parent) : TSoilsFormBase(Parent) {
  setObjectName("frmSoils");
  // CustomizeWindowHint drops the default title bar buttons, so those wanted are listed one by
  // one.
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setWindowTitle("Грунты");
  resize(702, 233);
  setMinimumWidth(650);

  btnAdd = toolButton(this, "btnAdd", "Добавить грунт");
  btnAdd->setIcon(glyph(TGlyph::Plus));
  btnDel = toolButton(this, "btnDel", "Удалить грунт");
  btnDel->setIcon(glyph(TGlyph::Minus));
  btnClear = toolButton(this, "btnClear", "Удалить все грунты");
  btnClear->setIcon(glyph(TGlyph::Cross));
  rgWeightUnits = new TRadioGroup("Весовые характеристики", {"ρ, г/см³", "γ, кН/м³"}, this);
  rgWeightUnits->setObjectName("rgWeightUnits");
  rgGsat = new TRadioGroup("Вес водонасыщенного грунта", {"Вычислить", "Задать"}, this);
  rgGsat->setObjectName("rgGsat");

  drwgrdGeoTable = new TKVGrid(this);
  drwgrdGeoTable->setObjectName("drwgrdGeoTable");
  drwgrdGeoTable->SetFixedCols(0);
  // The one fixed row is the header, so the soil with index i stands in row i + 1. CurrentSoil,
  // btnAddClick and btnDelClick count on this shift.
  drwgrdGeoTable->SetFixedRows(1);
  drwgrdGeoTable->SetDefaultRowHeight(20);
  drwgrdGeoTable->setShowGrid(true);

  auto* shadingTitle = new QLabel("Штриховка", this);
  shadingTitle->setAlignment(Qt::AlignCenter);
  btnShadingIndexPrev = toolButton(this, "btnShadingIndexPrev", "Предыдущая штриховка");
  btnShadingIndexPrev->setArrowType(Qt::LeftArrow);
  btnShadingIndexNext = toolButton(this, "btnShadingIndexNext", "Следующая штриховка");
  btnShadingIndexNext->setArrowType(Qt::RightArrow);
  pnlImage = new TPaintBox(this);
  pnlImage->setObjectName("pnlImage");
  pnlImage->setFixedSize(PreviewSize, PreviewSize);

  auto* toolBar = new QHBoxLayout;
  toolBar->addWidget(btnAdd);
  toolBar->addWidget(btnDel);
  toolBar->addWidget(btnClear);
  toolBar->addSpacing(8);
  toolBar->addWidget(rgWeightUnits);
  toolBar->addWidget(rgGsat);
  toolBar->addStretch();

  auto* shadingButtons = new QHBoxLayout;
  shadingButtons->addWidget(btnShadingIndexPrev);
  shadingButtons->addWidget(btnShadingIndexNext);
  auto* rightPanel = new QVBoxLayout;
  rightPanel->addWidget(shadingTitle);
  rightPanel->addLayout(shadingButtons);
  rightPanel->addWidget(pnlImage);
  rightPanel->addStretch();

  auto* body = new QHBoxLayout;
  body->addWidget(drwgrdGeoTable, 1);
  body->addLayout(rightPanel);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(4);
  layout->addLayout(toolBar);
  layout->addLayout(body, 1);

  FPoints = Make<common::TKVPointList>();
  pnlImage->OnPaint = [this] { PaintPreview(); };
  // Before the first paint there is no painter to bind; EnsurePainter binds it to the size of that
  // moment when it makes it.
  pnlImage->OnResize = [this] {
    if (FPainter) BindPainter();
  };

  std::vector<std::unique_ptr<TicInputElement>> elems;
  // The element is given a plain pointer to the grid, which Qt owns as a child of this window;
  // hence the order kept in the destructor.
  elems.push_back(std::make_unique<TicGridInputElement>(drwgrdGeoTable, GridOptions, nullptr));
  FInputController = std::make_unique<TicInputController>(std::move(elems));

  connect(btnAdd, &QToolButton::clicked, this, [this] { btnAddClick(); });
  connect(btnDel, &QToolButton::clicked, this, [this] { btnDelClick(); });
  connect(btnClear, &QToolButton::clicked, this, [this] { btnClearClick(); });
  connect(btnShadingIndexPrev, &QToolButton::clicked, this, [this] { ShadingIndexClick(btnShadingIndexPrev); });
  connect(btnShadingIndexNext, &QToolButton::clicked, this, [this] { ShadingIndexClick(btnShadingIndexNext); });
  rgWeightUnits->OnClick = [this] { rgWeightUnitsClick(); };
  rgGsat->OnClick = [this] { rgGsatClick(); };
  // The connection belongs to the selection model the grid has now. If the grid were given another
  // model later, this would have to be connected again.
  connect(drwgrdGeoTable->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this] { GridCellSelected(); });
}

// The input controller goes before the grid it guards.
TfrmSoils::~TfrmSoils() {
  FInputController.reset();
  // A virtual call from a destructor runs this class's own version, even if a derived class
  // overrides it.
  FreeInterfaceLinks();
}

// What is released here is made again when needed: the painter by EnsurePainter, the points by
// PaintPreview and the adapter by SetNewAdapter at the next show. The window can therefore be
// shown again once it has a new pack.
void TfrmSoils::FreeInterfaceLinks() {
  FPainter = nullptr;
  FPoints = nullptr;
  FSoil = nullptr;
  // The adapter reads the project through the pack, which goes with the editor.
  drwgrdGeoTable->SetData({});
  FAdapter = nullptr;
  FInfroStructPack = nullptr;
}

IPtr<core::ISoilList> TfrmSoils::Soils() const { return SoilsOf(FInfroStructPack); }

IPtr<core::ISettingsSoil> TfrmSoils::SettingsSoil() const { return SettingsSoilOf(FInfroStructPack); }

IPtr<core::ISoil> TfrmSoils::CurrentSoil() const {
  const auto soils = Soils();
  // Row 1 gives index 0. The header row gives -1, which the range check below turns into no soil,
  // as it does a row past the last soil.
  const int32_t index = drwgrdGeoTable->Row() - 1;
  return soils && index >= 0 && index < soils->GetCount() ? soils->GetItem(index) : IPtr<core::ISoil>();
}

// The adapter receives the pack when it is made, and both callbacks capture this window. The first
// brings editing and the preview up to date, the second only repaints the grid's cells.
void TfrmSoils::SetNewAdapter() {
  FAdapter = Make<TKVGeologyAdapter>(
      FInfroStructPack,
      [this] {
        // A soil made by a paste into the empty table may be edited at once.
        const auto soils = Soils();
        if (soils && soils->GetCount() > 0 && !drwgrdGeoTable->Editing()) drwgrdGeoTable->SetEditing(true);
        UpdatePreview();
      },
      [this] { drwgrdGeoTable->viewport()->update(); });
  drwgrdGeoTable->SetData(FAdapter);
}

void TfrmSoils::WidenGrid() { drwgrdGeoTable->resize(drwgrdGeoTable->width() + 1, drwgrdGeoTable->height()); }

void TfrmSoils::ReloadTable() {
  // The grid must hold the new adapter before it is widened, because the columns are laid out from
  // that adapter's shares.
  SetNewAdapter();
  WidenGrid();
  RefreshTable();
}

void TfrmSoils::RefreshTable() {
  const auto soils = Soils();
  // An empty table is not editable; the first soil, added or pasted, turns editing on.
  drwgrdGeoTable->SetEditing(soils && soils->GetCount() > 0);
  // The adapter is often the same object as before; what may have changed is the soil list behind
  // it.
  drwgrdGeoTable->SetData(FAdapter);
  UpdatePreview();
}

void TfrmSoils::UpdatePreview() {
  // update() only schedules the painting, so FSoil has to be set by the time PaintPreview runs.
  FSoil = CurrentSoil();
  pnlImage->update();
}

// A missing pack, container, application or plan painter gives false and stores nothing, so the
// next paint tries again. Once made, the painter is kept until FreeInterfaceLinks.
bool TfrmSoils::EnsurePainter() {
  if (FPainter) return true;
  const auto* container = FInfroStructPack ? FInfroStructPack->AppContainer : nullptr;
  const auto application = container ? container->GetApplication() : IPtr<IPlateApplication>();
  if (!application) return false;
  FPainter = Supports<common::IRuvoltPainter>(application->CreatePainter(ptPlatePainter));
  if (!FPainter) return false;
  BindPainter();
  return true;
}

void TfrmSoils::BindPainter() {
  // The viewport takes its last pixel, not its size: a width of 96 gives 0 to 95. The real
  // rectangle runs from -0.01 to 1.01 both ways, so the outline of the unit square is not drawn on
  // the very edge. FPainter must be set before this is called.
  FPainter->SetViewport(pnlImage, 0, 0, pnlImage->width() - 1, pnlImage->height() - 1);
  FPainter->SetRealRect(-PreviewMargin, -PreviewMargin, 1 + PreviewMargin, 1 + PreviewMargin);
}

void TfrmSoils::PaintPreview() {
  if (!EnsurePainter()) return;
  if (!FPoints) {
    FPoints = Make<common::TKVPointList>();
  }
  // The corners of the unit square are added once, in order around it, and reused by later paints.
  // Without the count check each repaint would add four more points.
  if (FPoints->GetCount() == 0)
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}}) FPoints->AddNew(x, y);
  // BeginPaint and EndPaint run as a pair even when there is no soil to draw.
  FPainter->BeginPaint();
  if (FSoil)
    FPainter->DrawSoilLayer(FSoil->GetIGE(), FSoil->GetName(), FPoints,
                            FSoil->GetAdditionalParams()->GetShadingIndex());
  FPainter->EndPaint();
}

void TfrmSoils::btnAddClick() {
  const auto soils = Soils();
  if (!soils) return;
  // The tool buttons take no focus: a cell still being typed ends in its own soil before the list changes.
  drwgrdGeoTable->FixEditedData();
  AppendNewSoil(soils);
  RefreshTable();
  // The new soil is the last one and the header takes row 0, so its row equals the count: with
  // three soils it is row 3.
  drwgrdGeoTable->SetRow(soils->GetCount());
  // RefreshTable set the preview for the row that was current before the move, so it is set once
  // more for the new soil.
  UpdatePreview();
}

void TfrmSoils::btnDelClick() {
  const auto soils = Soils();
  if (!soils || soils->GetCount() == 0) return;
  // The edit is finished while its soil still exists and the rows still match the list; only then
  // is the index read.
  drwgrdGeoTable->FixEditedData();
  const int32_t index = drwgrdGeoTable->Row() - 1;
  if (index >= 0 && index < soils->GetCount()) soils->Delete(index);
  // After the deletion the preview follows whatever soil now stands in the current row, or none.
  RefreshTable();
}

void TfrmSoils::btnClearClick() {
  const auto soils = Soils();
  if (!soils) return;
  drwgrdGeoTable->FixEditedData();
  soils->Clear();
  RefreshTable();
}

// The sender alone decides the direction, so it must be one of the two arrow buttons; another
// sender leaves the index as it is.
void TfrmSoils::ShadingIndexClick(QObject* Sender) {
  const auto soils = Soils();
  if (!soils || soils->GetCount() == 0) return;
  const auto soil = CurrentSoil();
  if (!soil) return;
  const auto params = soil->GetAdditionalParams();
  const int32_t index = params->GetShadingIndex();
  // The index has no bounds of its own; only the integer's ends stop it.
  if (Sender == btnShadingIndexNext && index < std::numeric_limits<int32_t>::max())
    params->SetShadingIndex(index + 1);
  else if (Sender == btnShadingIndexPrev && index > std::numeric_limits<int32_t>::min())
    params->SetShadingIndex(index - 1);
  // The table is left alone here; only the preview is repainted with the new index.
  FSoil = soil;
  pnlImage->update();
}

void TfrmSoils::rgWeightUnitsClick() {
  const auto settings = SettingsSoil();
  const int32_t item = rgWeightUnits->ItemIndex();
  if (!settings || item < 0) return;
  const core::TDensityType chosen = item == 1 ? core::dtWeight : core::dtDensity;
  // A choice equal to the stored one ends here, for example when showEvent selects item 1 for a
  // stored dtWeight. That avoids a needless reload.
  if (chosen == settings->GetDensityType()) return;
  const auto* container = FInfroStructPack ? FInfroStructPack->AppContainer : nullptr;
  if (const auto application = container ? container->GetApplication() : IPtr<IPlateApplication>())
    if (const auto view = application->GetDataViewSettings()) view->SetWeightDataType(item == 1 ? wdtWeight : wdtDencity);
  // Both the application's view settings and the soil settings are changed before the reload, so
  // the new adapter is made after the units have been switched.
  settings->SetDensityType(chosen);
  ReloadTable();
}

void TfrmSoils::rgGsatClick() {
  const auto settings = SettingsSoil();
  const int32_t item = rgGsat->ItemIndex();
  if (!settings || item < 0) return;
  const core::TWeightSatType chosen = item == 0 ? core::wstAuto : core::wstManual;
  if (chosen == settings->GetWeightSatType()) return;
  // While showEvent fills the radio groups, the settings are the source and are not written back.
  if (!FLoadingData) settings->SetWeightSatType(chosen);
  ReloadTable();
}

void TfrmSoils::GridCellSelected() {
  const auto soils = Soils();
  // With no soils there is nothing to follow; RefreshTable clears the preview itself when the list
  // becomes empty.
  if (soils && soils->GetCount() > 0) UpdatePreview();
}

void TfrmSoils::CenterOnParent() {
  const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
  if (!owner) return;
  // The frame geometry includes the title bar, and move() also places the frame, so the whole
  // window is centred and not just its contents.
  QRect frame = frameGeometry();
  frame.moveCenter(owner->frameGeometry().center());
  move(frame.topLeft());
}

void TfrmSoils::showEvent(QShowEvent* Event) {
  TSoilsFormBase::showEvent(Event);
  // A spontaneous show comes from the window system, such as restoring a minimised window. It must
  // not move the window or reload the table.
  if (Event->spontaneous()) return;
  CenterOnParent();
  FCanBeClosed = false;
  SetNewAdapter();
  if (const auto settings = SettingsSoil()) {
    // Setting the items calls the same OnClick handlers as a user's click; the flag tells
    // rgGsatClick which of the two it is.
    FLoadingData = true;
    const core::TWeightSatType saturation = settings->GetWeightSatType();
    rgWeightUnits->SetItemIndex(settings->GetDensityType() == core::dtWeight ? 1 : 0);
    // Item 0 is automatic and 1 manual; for other values -1 leaves both items unchecked.
    rgGsat->SetItemIndex(saturation == core::wstAuto ? 0 : saturation == core::wstManual ? 1 : -1);
    FLoadingData = false;
  }
  WidenGrid();
  RefreshTable();
}

void TfrmSoils::closeEvent(QCloseEvent* Event) {
  TSoilsFormBase::closeEvent(Event);
  // The base class may refuse the close; the window then stays open and keeps its soil.
  if (!Event->isAccepted()) return;
  FSoil = nullptr;
  // Moves the focus out of the grid, so that the window does not reopen with a cell focused.
  btnAdd->setFocus();
}

}  // namespace app
