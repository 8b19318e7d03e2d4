/*
 * Feeds the jet field panels of the UI frame and writes their input back to the model. A scope
 * controller looks up the selected field, picks the controller for its kind, and forwards
 * refreshes and edits to it. That controller commits pending input, fetches the field again by its
 * ID, and fills edits and grids through fresh adapters, hiding its panel if the field is of the
 * wrong kind. Both controllers share one flow, and virtual hooks choose the widgets, the point
 * list and the layer adapter. The coordinate adapter points at the controller's point list
 * container, so the container must be filled before the grids are shown.
 */
#include "Unit_JetPanels.h"

#include <cmath>
#include <limits>

#include <QComboBox>
#include <QToolButton>

#include "App.MessageBoxes.h"
#include "Common.Math.Types.h"
#include "KVGridUnit.h"
#include "Unit_CommonExceptions.h"
#include "Unit_InputController_Grids.h"
#include "Unit_UIFrame.h"
#include "Unit_Util.h"
#include "scene/Unit_BaseScene.h"

namespace editor {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr uint32_t DT_VCENTER = 4;
constexpr uint32_t DT_NOCLIP = 256;
constexpr double kMega = 1000000;

std::string Fixed(double Value, int32_t Digits) { return common::TDoubleStrConverter::DoubleToStr(Value, Digits); }

// The number column digits only, the values non-negative decimals.
std::unique_ptr<app::TicInputElement> CreateLayerGridInput(app::TKVGrid* Grid) {
  return std::make_unique<app::TicGridInputElement>(
      Grid, [](int32_t ACol, int32_t, void*) { return ACol == 0 ? app::TicOptions{} : NonNegative(); }, nullptr);
}

// Fixes the header row only when a data row follows it: one soil gives 2 rows and 1 fixed, no soil
// gives 1 row and 0 fixed. Call it after SetData, so that it sees the row count of the new
// adapter.
void SetFixed(app::TKVGrid* Grid) {
  Grid->SetFixedCols(1);
  Grid->SetFixedRows(Grid->RowCount() > 1 ? 1 : 0);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------

TJetLayerGridAdaptor::TJetLayerGridAdaptor(common::IPtr<core::IJetField> JetField, TNeedsRefresh OnNeedsRefresh)
    : FJetField(std::move(JetField)), FOnNeedsRefresh(std::move(OnNeedsRefresh)), FBrush(QColor(234, 234, 234)) {}

// Maps a grid row to a soil: row 0 is the header, row 1 is soil 0, and row n is soil n - 1. A
// header row, a row past the end or a missing field gives an empty pointer, which the callers test
// instead of checking the range themselves.
common::IPtr<core::IJetSoil> TJetLayerGridAdaptor::JetSoil(int32_t ARow) const {
  if (!FJetField || ARow < 1 || ARow > FJetField->GetJetSoilCount()) return {};
  return FJetField->GetJetSoil(ARow - 1);
}

int32_t TJetLayerGridAdaptor::GetRowCount() { return FJetField ? FJetField->GetJetSoilCount() + 1 : 1; }

// Columns 3 and 4 are computed by the field and so stay read-only. The header row is refused
// because JetSoil finds nothing for row 0.
bool TJetLayerGridAdaptor::GetCanEditCell(int32_t ACol, int32_t ARow) {
  return (ACol == 1 || ACol == 2) && JetSoil(ARow);
}

std::string TJetLayerGridAdaptor::GetData(int32_t ACol, int32_t ARow) {
  // The header is answered before the soil lookup, because JetSoil returns nothing for row 0.
  if (ARow == 0) {
    static const char* const headers[] = {"Грунт", "E, МПа", "D, мм", "Eэ, МПа", "K"};
    return ACol >= 0 && ACol < 5 ? headers[ACol] : std::string();
  }
  const auto soil = JetSoil(ARow);
  if (!soil) return {};
  switch (ACol) {
    case 0: {
      // A jet soil may have no base soil, in which case the name cell stays empty.
      const auto base = soil->GetSoil();
      return base ? base->GetName() : std::string();
    }
    case 1: return Fixed(soil->GetDefMod() / kMega, 0);
    // Metres become whole millimetres: 0.6 m is shown as 600.
    case 2: return Fixed(soil->GetDiameter() * 1000, 0);
    // The field computes this value and the next one by soil index, hence ARow - 1. The irregular
    // adapter reports three columns, so its grid has no cells for them.
    case 3: return Fixed(FJetField->GetReinforcedDefMod(0, ARow - 1) / kMega, 0);
    case 4: return Fixed(FJetField->GetStressPileCoeff(0, ARow - 1), 1);
    default: return {};
  }
}

void TJetLayerGridAdaptor::SetData(int32_t ACol, int32_t ARow, const std::string& Value) {
  const auto soil = JetSoil(ARow);
  if (!soil || ACol < 1) return;
  // Text that is not a number turns into NaN, which passes through the scaling below and reaches
  // the soil as NaN.
  const double value = common::TDoubleStrConverter::StrToDoubleDef(Value, NaN);
  if (ACol == 1) {
    soil->SetDefMod(value * kMega);
  } else if (ACol == 2) {
    // The typed millimetres are stored in metres, so 800 becomes 0.8.
    soil->SetDiameter(value / 1000);
    // The callback comes after the write, so the redraw it starts reads the new diameter.
    if (FOnNeedsRefresh) FOnNeedsRefresh();
  }
}

std::optional<QBrush> TJetLayerGridAdaptor::GetCellBrush(int32_t ACol, int32_t ARow) {
  if (ARow >= 1 && (ACol == 3 || ACol == 4)) return FBrush;
  return std::nullopt;
}

void TJetLayerGridAdaptor::GetTextFormat(int32_t ACol, int32_t ARow, uint32_t& Format) {
  // Overwrites whatever Format held. Soil names in column 0 are drawn without clipping and without
  // vertical centring; the headers and the numbers are centred.
  Format = ACol == 0 && ARow >= 1 ? DT_NOCLIP : DT_VCENTER;
}

std::string TJetLayerGridAdaptor::GetCellHint(int32_t ACol, int32_t ARow) {
  if (ARow != 0) return {};
  static const char* const hints[] = {"Грунт", "Модуль деформации грунтоцемента, МПа", "Диаметр колонны в грунте, мм",
                                      "Эффективный модуль упругости, МПа", "Коэффициент передачи напряжения"};
  return ACol >= 0 && ACol < 5 ? hints[ACol] : std::string();
}

// The five widths add up to 0.35 + 4 * 0.15 = 0.95 of the grid, which leaves a small margin.
double TJetLayerGridAdaptor::GetColRelativeWidth(int32_t ACol) { return ACol == 0 ? 0.35 : 0.15; }

// ---------------------------------------------------------------------------------------------------------

QWidget* TJetEdtController::GetPanel() { return FUIFrame ? FUIFrame->pnlJet : nullptr; }

std::vector<QLineEdit*> TJetEdtController::GetEdits() {
  if (!FUIFrame) return {};
  return {FUIFrame->edtJetDepth, FUIFrame->edtJetLength, FUIFrame->edtJetStep};
}

// Goes through the virtual grid accessors, so the irregular controller gets its own grids without
// overriding this method.
std::vector<app::TKVGrid*> TJetEdtController::GetGrids() {
  if (!FUIFrame) return {};
  return {CoordsGrid(), LayersGrid()};
}

app::TKVGrid* TJetEdtController::CoordsGrid() const { return FUIFrame->drwgrdJetCoords; }
app::TKVGrid* TJetEdtController::LayersGrid() const { return FUIFrame->drwgrdJetLayers; }

// The top level signed; the length (and the step) non-negative.
std::vector<std::unique_ptr<app::TicInputElement>> TJetEdtController::CreateInputElements() {
  std::vector<std::unique_ptr<app::TicInputElement>> result;
  const std::vector<QLineEdit*> edits = GetEdits();
  // The first edit is the one that accepts a minus, so each GetEdits override must list the top
  // level first.
  for (size_t i = 0; i < edits.size(); ++i) result.push_back(Input(edits[i], i == 0 ? Signed() : NonNegative()));
  result.push_back(CreateVertexGridInput(CoordsGrid()));
  result.push_back(CreateLayerGridInput(LayersGrid()));
  return result;
}

void TJetEdtController::ConnectButtons() {
  ConnectButton(FUIFrame->btnJetFieldDel, [this] { Delete(); });
  ConnectButton(FUIFrame->btnJetFieldCloneLayerData, [this] { CloneLayerData(); });
  // ConnectButton handles only clicks of buttons, so the combo box connection is kept apart and
  // DisconnectButtons has to drop it separately.
  FSchemeConnection = QObject::connect(FUIFrame->cbbJetScheme, &QComboBox::currentIndexChanged,
                                       [this](int Index) { SchemeChanged(Index); });
}

void TJetEdtController::DisconnectButtons() {
  TObjEdtControllerBase::DisconnectButtons();
  QObject::disconnect(FSchemeConnection);
  FSchemeConnection = {};
}

// The grid lets go of its adapter first, because that adapter reads the points through
// FPointListContainer, which is emptied next.
void TJetEdtController::ForgetObject() {
  if (FUIFrame) CoordsGrid()->SetData({});
  FPointListContainer.FPointList.reset();
  FJetField.reset();
}

// Without a field there is nothing to commit to, so pending input is left alone.
void TJetEdtController::FixEditedData() {
  if (FJetField) TPropEdtController::FixEditedData();
}

void TJetEdtController::RefreshData() {
  if (!FSelfCommunicator) return;
  // Pending input is committed while FJetField is still the previously shown field. After the
  // reset below it would be lost or land in the newly selected one.
  FixEditedData();
  FJetField.reset();
  const auto model = Model();
  if (model) {
    try {
      // A lookup that throws counts as no field, and ShowJetField then hides the panel.
      FJetField = model->GetJetFields()->GetItemByID(FSelfCommunicator->IfSingleObjectID());
    } catch (...) {
      FJetField.reset();
    }
  }
  ShowJetField();
}

common::IPtr<core::IModel> TJetEdtController::Model() const {
  if (!FInfroStructPack || !FInfroStructPack->ProjectContainer) return {};
  return FInfroStructPack->ProjectContainer->GetModel();
}

void TJetEdtController::RePaint() {
  if (FInfroStructPack && FInfroStructPack->MainSceneContainer) FInfroStructPack->MainSceneContainer->RePaint();
}

// The callback captures this controller, while the adapter shares the field through its own
// pointer. After a diameter change both the grid and the plan are redrawn.
common::IPtr<app::TKVGridDataAdapter> TJetEdtController::MakeLayersAdaptor() {
  return common::Make<TJetLayerGridAdaptor>(FJetField, [this] {
    LayersGrid()->Refresh();
    RePaint();
  });
}

void TJetEdtController::ShowJetField() {
  const auto regular = common::Supports<core::IJetFieldRegular>(FJetField);
  // An empty pointer and a field of another kind both end here: the panel is cleared and hidden.
  if (!regular) {
    ForgetObject();
    GetPanel()->hide();
    return;
  }
  GetPanel()->show();
  // Must be set before ShowGrids, whose coordinate adapter takes its rows from this container.
  FPointListContainer.FPointList = FJetField->GetField()->GetPoints();
  FUIFrame->edtJetDepth->setText(Num(FJetField->GetZTop(), 2));
  FUIFrame->edtJetLength->setText(Num(FJetField->GetLength(), 2));
  FUIFrame->edtJetStep->setText(Num(regular->GetStep(), 2));
  RefreshJetCount();
  ShowGrids();
  QComboBox* scheme = FUIFrame->cbbJetScheme;
  // Setting the index in code would otherwise fire SchemeChanged, which writes the type back to
  // the field and repaints. The block lasts until the method returns.
  const QSignalBlocker blocker(scheme);
  scheme->setCurrentIndex(regular->GetConfigurationType() == core::ctTriangle ? 1 : 0);
}

void TJetEdtController::ShowGrids() {
  CoordsGrid()->SetData(common::Make<TPolygonGridAdapter>(&FPointListContainer, FInfroStructPack,
                                                          [this](TPolygonGridAdapter*) {
                                                            // A moved or added outline vertex can change how
                                                            // many columns fit, so the count is renewed along
                                                            // with the selection data.
                                                            Notify(ntSelectDataRefresh);
                                                            RefreshJetCount();
                                                          }));
  SetFixed(CoordsGrid());
  LayersGrid()->SetData(MakeLayersAdaptor());
  SetFixed(LayersGrid());
}

void TJetEdtController::RefreshJetCount() {
  if (FJetField) FUIFrame->edtJetCount->setText(QString::number(FJetField->GetDrawnJetCount()));
}

void TJetEdtController::ApplyEditValue(QLineEdit* Edit) {
  if (!FJetField) return;
  // Input that gives no number is passed on as NaN, and ApplyLength lets NaN through on purpose.
  const double value = EditValue(Edit, NaN);
  if (Edit == FUIFrame->edtJetDepth) {
    FJetField->SetZTop(value);
  } else if (Edit == FUIFrame->edtJetLength) {
    ApplyLength(Edit, value);
  } else if (Edit == FUIFrame->edtJetStep) {
    if (const auto regular = common::Supports<core::IJetFieldRegular>(FJetField)) {
      regular->SetStep(value);
      RePaint();
      RefreshJetCount();
    }
  }
}

void TJetEdtController::ApplyLength(QLineEdit* Edit, double Value) {
  // Zero, a negative number and a positive one so small that isZero accepts it are refused. NaN is
  // let through to the field, as for the other edits.
  if (std::isnan(Value) || (Value > 0 && !common::isZero(Value))) {
    FJetField->SetLength(Value);
    return;
  }
  // The typed text is saved for the message before the edit is overwritten with the kept length.
  const std::string typed = Edit->text().trimmed().toStdString();
  // The kept length is shown before the box: the box takes the focus, and the edit commits what it shows.
  Edit->setText(Num(FJetField->GetLength(), 2));
  app::MessageBoxes().ShowBox(common::ApplicationCaption(),
                              "Поле Jet " + std::to_string(FJetField->GetID()) + ": длина колонн " + typed +
                                  " м не принята, она должна быть больше 0 м. Длина осталась прежней.",
                              app::mtWarning, {app::mbOK});
}

void TJetEdtController::SchemeChanged(int Index) {
  const auto regular = common::Supports<core::IJetFieldRegular>(FJetField);
  if (!regular) return;
  // Index 1 is the triangular grid, and any other index, including the -1 of an empty selection,
  // gives the square one. ShowJetField uses the same mapping in reverse.
  regular->SetConfigurationType(Index == 1 ? core::ctTriangle : core::ctQuad);
  RePaint();
  RefreshJetCount();
}

void TJetEdtController::CloneLayerData() {
  if (!FJetField) return;
  const int32_t count = FJetField->GetJetSoilCount();
  const int32_t row = LayersGrid()->Row();
  // One soil leaves nothing to copy to, and a current row on the header or past the last soil
  // gives no source.
  if (count <= 1 || row < 1 || row > count) return;
  const auto source = FJetField->GetJetSoil(row - 1);
  const double defMod = source->GetDefMod(), diameter = source->GetDiameter();
  for (int32_t i = 0; i < count; ++i) {
    // With row 2 of 4 soils the source is index 1, and indexes 0, 2 and 3 receive its values.
    if (i == row - 1) continue;
    const auto soil = FJetField->GetJetSoil(i);
    soil->SetDefMod(defMod);
    soil->SetDiameter(diameter);
  }
  // A new adapter makes the grid show the copied values; the virtual factory picks the kind that
  // fits the panel.
  LayersGrid()->SetData(MakeLayersAdaptor());
  SetFixed(LayersGrid());
}

void TJetEdtController::Delete() {
  const auto model = Model();
  if (!FJetField || !model) return;
  model->GetJetFields()->Remove(FJetField);
  // The field is forgotten after Remove, which needs it, and before AfterDelete, whose RefreshData
  // would otherwise commit pending input to the removed field.
  ForgetObject();
  AfterDelete();
}

// ---------------------------------------------------------------------------------------------------------

QWidget* TIrregularJetEdtController::GetPanel() { return FUIFrame ? FUIFrame->pnlIrrJet : nullptr; }

std::vector<QLineEdit*> TIrregularJetEdtController::GetEdits() {
  if (!FUIFrame) return {};
  return {FUIFrame->edtIrrJetDepth, FUIFrame->edtIrrJetLength};
}

app::TKVGrid* TIrregularJetEdtController::CoordsGrid() const { return FUIFrame->drwgrdIrrJetCoords; }
app::TKVGrid* TIrregularJetEdtController::LayersGrid() const { return FUIFrame->drwgrdIrrJetLayers; }

void TIrregularJetEdtController::ConnectButtons() {
  ConnectButton(FUIFrame->btnIrrJetFieldDel, [this] {
    Delete();
    // Leaves the pile editing state too, since the field whose piles were being placed is gone.
    SetPileEditState(false);
  });
  ConnectButton(FUIFrame->btnIrrJetFieldCloneLayerData, [this] { CloneLayerData(); });
  // A checkable button has already toggled when clicked arrives, so isChecked gives the new state.
  ConnectButton(FUIFrame->btnEditIrregJetField, [this] { SetPileEditState(FUIFrame->btnEditIrregJetField->isChecked()); });
}

void TIrregularJetEdtController::SetPileEditState(bool On) {
  TModelEditorBase* editor = FInfroStructPack ? FInfroStructPack->ModelEditor : nullptr;
  if (!editor) return;
  if (On)
    editor->ActivateChildState(esIrregJetFieldPileEdit);
  else
    editor->DeActivateState(esIrregJetFieldPileEdit);
}

void TIrregularJetEdtController::Activate(TCommunicator* Communicator) {
  TJetEdtController::Activate(Communicator);
  if (!FActive) return;
  const auto irregular = common::Supports<core::IJetFieldIrregular>(FJetField);
  if (irregular) {
    const auto points = irregular->GetPilePointList();
    // A field without piles opens straight in pile placement, as there is nothing else to show in
    // its coordinate grid.
    if (!points || points->GetCount() == 0) SetPileEditState(true);
  }
}

void TIrregularJetEdtController::DeActivate() {
  try {
    TJetEdtController::DeActivate();
  } catch (...) {
    // The editor must leave pile editing even when the base deactivation throws; the exception
    // then goes on to the caller.
    SetPileEditState(false);
    throw;
  }
  SetPileEditState(false);
}

void TIrregularJetEdtController::FixEditedData() {
  if (FJetField) TPropEdtController::FixEditedData();
}

common::IPtr<app::TKVGridDataAdapter> TIrregularJetEdtController::MakeLayersAdaptor() {
  return common::Make<TIrregJetLayerGridAdaptor>(FJetField, [this] {
    LayersGrid()->Refresh();
    RePaint();
    // Unlike the regular panel, a diameter change here also tells the communicator that the
    // selection data changed.
    Notify(ntSelectDataRefresh);
  });
}

void TIrregularJetEdtController::ShowJetField() {
  const auto irregular = common::Supports<core::IJetFieldIrregular>(FJetField);
  if (!irregular) {
    ForgetObject();
    GetPanel()->hide();
    return;
  }
  GetPanel()->show();
  // The shared coordinate grid shows the pile points here, not an outline, so editing a row moves
  // a column.
  FPointListContainer.FPointList = irregular->GetPilePointList();
  FUIFrame->edtIrrJetDepth->setText(Num(FJetField->GetZTop(), 2));
  FUIFrame->edtIrrJetLength->setText(Num(FJetField->GetLength(), 2));
  RefreshJetCount();
  ShowGrids();
}

void TIrregularJetEdtController::RefreshJetCount() {
  if (FJetField) FUIFrame->edtIrrJetCount->setText(QString::number(FJetField->GetDrawnJetCount()));
}

void TIrregularJetEdtController::ApplyEditValue(QLineEdit* Edit) {
  if (!FJetField) return;
  const double value = EditValue(Edit, NaN);
  if (Edit == FUIFrame->edtIrrJetDepth)
    FJetField->SetZTop(value);
  else if (Edit == FUIFrame->edtIrrJetLength)
    ApplyLength(Edit, value);
}

// ---------------------------------------------------------------------------------------------------------

TScopeJetEdtController::TScopeJetEdtController(TInfroStructPack* InfroStructPack, QWidget* TargetPanel,
                                               app::TfrmUIComp* UIFrame)
    : TPropEdtController(InfroStructPack, TargetPanel, UIFrame),
      FJetEdtController(std::make_unique<TJetEdtController>(InfroStructPack, TargetPanel, UIFrame)),
      FIrregularJetEdtController(std::make_unique<TIrregularJetEdtController>(InfroStructPack, TargetPanel, UIFrame)) {}

TScopeJetEdtController::~TScopeJetEdtController() {
  // The children are members and are destroyed after this body, so the pointer is still valid
  // here.
  if (FActiveEdtController) FActiveEdtController->DeActivate();
}

common::IPtr<core::IJetField> TScopeJetEdtController::FindField() const {
  auto* communicator = ObjDataCommunicator();
  if (!communicator || !FInfroStructPack || !FInfroStructPack->ProjectContainer) return {};
  const auto& model = FInfroStructPack->ProjectContainer->GetModel();
  if (!model) return {};
  try {
    return model->GetJetFields()->GetItemByID(communicator->IfSingleObjectID());
  } catch (...) {
    return {};
  }
}

void TScopeJetEdtController::Activate(TCommunicator* Communicator) {
  if (FActive || !dynamic_cast<TObjDataCommunicator*>(Communicator)) return;
  // Set before the lookup and taken back if no field is found, so a failed activation leaves no
  // communicator behind.
  FCommunicator = Communicator;
  if (!FindField()) {
    FCommunicator = nullptr;
    return;
  }
  // With no active child, the RefreshData below takes the path that activates one instead of
  // merely refreshing it.
  FActiveEdtController = nullptr;
  TVisioElementController::Activate(Communicator);
  RefreshData();
}

void TScopeJetEdtController::RefreshData() {
  if (!FCommunicator) return;
  const auto field = FindField();
  if (!field) return;
  TPropEdtController* pick = nullptr;
  if (common::Supports<core::IJetFieldRegular>(field))
    pick = FJetEdtController.get();
  else if (common::Supports<core::IJetFieldIrregular>(field))
    pick = FIrregularJetEdtController.get();
  if (!pick) {
    if (FActiveEdtController) FActiveEdtController->DeActivate();
    FActiveEdtController = nullptr;
    return;
  }
  // The same kind of field is selected again, so the active child only reloads and keeps its
  // connections.
  if (pick == FActiveEdtController) {
    pick->RefreshData();
    return;
  }
  // The old child is shut down before the new one starts, because both were built on the same
  // target panel and UI frame.
  if (FActiveEdtController) FActiveEdtController->DeActivate();
  FActiveEdtController = pick;
  pick->Activate(FCommunicator);
}

void TScopeJetEdtController::ApplyEditValue(QLineEdit* Edit) {
  if (FActiveEdtController) FActiveEdtController->ApplyEditValue(Edit);
}

void TScopeJetEdtController::DeActivate() {
  if (!FActive) return;
  TPropEdtController* active = FActiveEdtController;
  // Cleared before the child shuts down, so edits arriving meanwhile are no longer forwarded to
  // it.
  FActiveEdtController = nullptr;
  if (active) active->DeActivate();
  TVisioElementController::DeActivate();
  FCommunicator = nullptr;
}

}  // namespace editor
