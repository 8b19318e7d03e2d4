/*
 * Shows one plate in a panel and writes the user's edits back to it. RefreshData takes the ID of
 * the single selected object from the communicator, finds the plate in the model and fills the
 * edits and the vertex grid; ApplyEditValue turns an edit's text back into SI units, stores it and
 * shows the stored value again. Both work on the plate in FPlateContainer, which the grid adapter
 * also points to, so text still being typed has to be applied before that plate is replaced or
 * dropped. A moved vertex changes the area and the total load, so the adapter calls back to have
 * both shown anew.
 */
#include "Unit_PlatePanel.h"

#include <cmath>
#include <limits>

#include "KVGridUnit.h"
#include "Unit_UIFrame.h"
#include "Unit_Util.h"

namespace editor {

namespace {

// Marks text that is no number. A default such as 0 or -1 would not do, as both are real
// coordinates and levels; test it with std::isnan, because NaN is unequal even to itself.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr uint32_t DT_VCENTER = 4;

}  // namespace

TPlateGridAdapter::TPlateGridAdapter(TPlateContainer* PlateContainer, TInfroStructPack* InfroStructPack,
                                     TCoordsChanged OnCoordsChanged)
    : FPlateContainer(PlateContainer), FInfroStructPack(InfroStructPack),
      FOnCoordsChanged(std::move(OnCoordsChanged)) {
  if (FPlateContainer && FPlateContainer->FPlate) FPoints = FPlateContainer->FPlate->GetAllContourPoints();
}

// The header takes row 0, so four vertices give 5 rows and row 4 shows list item 3. Without a
// plate the header row alone is left.
int32_t TPlateGridAdapter::GetRowCount() { return FPoints ? FPoints->GetCount() + 1 : 1; }

bool TPlateGridAdapter::GetCanEditCell(int32_t ACol, int32_t ARow) {
  return ACol >= 1 && ARow >= 1 && FPoints && ARow <= FPoints->GetCount();
}

std::string TPlateGridAdapter::GetData(int32_t ACol, int32_t ARow) {
  // Answered before the vertex list is checked, so the header keeps its captions when no plate is
  // shown.
  if (ARow == 0) return VertexGridHeader(ACol);
  if (!FPoints || ARow > FPoints->GetCount()) return {};
  if (ACol == 0) return std::to_string(ARow);
  const auto point = FPoints->GetItem(ARow - 1);
  return point ? common::TDoubleStrConverter::CoordToStr(ACol == 1 ? point->GetX() : point->GetY())
               : std::string();
}

void TPlateGridAdapter::SetData(int32_t ACol, int32_t ARow, const std::string& Value) {
  if (!FPlateContainer || !FPlateContainer->FPlate || !FPoints || ACol < 1 || ACol > 2 || ARow < 1 ||
      ARow > FPoints->GetCount())
    return;
  const double value = common::TDoubleStrConverter::StrToDoubleDef(Value, NaN);
  if (std::isnan(value)) return;
  const auto point = FPoints->GetItem(ARow - 1);
  if (!point) return;
  if (ACol == 1)
    point->SetX(value);
  else
    point->SetY(value);
  // Called after the vertex has moved, so that the area and the total load are computed from the
  // new contour.
  if (FOnCoordsChanged) FOnCoordsChanged();
  if (FInfroStructPack && FInfroStructPack->MainSceneContainer) FInfroStructPack->MainSceneContainer->RePaint();
}

void TPlateGridAdapter::GetTextFormat(int32_t, int32_t, uint32_t& Format) { Format = DT_VCENTER; }

std::string TPlateGridAdapter::GetCellHint(int32_t ACol, int32_t ARow) {
  return ARow == 0 ? VertexGridHint(ACol) : std::string();
}

double TPlateGridAdapter::GetColRelativeWidth(int32_t ACol) { return VertexGridColWidth(ACol); }

// ---------------------------------------------------------------------------------------------------------

QWidget* TPlateEdtController::GetPanel() { return FUIFrame ? FUIFrame->pnlPlate : nullptr; }

// The total load and the area are left out: they are results, filled by ShowLoadAndArea, and
// nothing typed there could be stored.
std::vector<QLineEdit*> TPlateEdtController::GetEdits() {
  if (!FUIFrame) return {};
  return {FUIFrame->edtPlateCaption, FUIFrame->edtPlateDepth, FUIFrame->edtPlateLoading,
          FUIFrame->edtPlateE,       FUIFrame->edtPlate_v,    FUIFrame->edtPlateH};
}

std::vector<app::TKVGrid*> TPlateEdtController::GetGrids() {
  if (!FUIFrame) return {};
  return {FUIFrame->drwgrdPlatePnts};
}

std::vector<std::unique_ptr<app::TicInputElement>> TPlateEdtController::CreateInputElements() {
  std::vector<std::unique_ptr<app::TicInputElement>> result;
  // The base level may lie below zero, so it takes a sign; the load and the stiffness values may
  // not be negative. The name is free text and gets no number filter.
  result.push_back(Input(FUIFrame->edtPlateDepth, Signed()));
  for (QLineEdit* edit : {FUIFrame->edtPlateLoading, FUIFrame->edtPlateE, FUIFrame->edtPlate_v, FUIFrame->edtPlateH})
    result.push_back(Input(edit, NonNegative()));
  result.push_back(CreateVertexGridInput(FUIFrame->drwgrdPlatePnts));
  return result;
}

void TPlateEdtController::ConnectButtons() { ConnectButton(FUIFrame->btnPlateDel, [this] { Delete(); }); }

void TPlateEdtController::ForgetObject() {
  // The grid lets go of its adapter first, since the adapter holds the vertex list and reads
  // through FPlateContainer.
  if (FUIFrame) FUIFrame->drwgrdPlatePnts->SetData({});
  FPlateContainer.FPlate.reset();
}

// The pressure is kept in a separate load object, found by its plate, and not in the plate. A
// plate may have none: the callers then show 0.
common::IPtr<core::IPlateLoad> TPlateEdtController::PlateLoad() const {
  const auto loads = Loads();
  if (!loads || !FPlateContainer.FPlate) return {};
  return loads->GetPlateLoads()->ItemByPlate(FPlateContainer.FPlate);
}

void TPlateEdtController::ShowLoadAndArea() {
  const auto& plate = FPlateContainer.FPlate;
  if (!plate) return;
  const auto load = PlateLoad();
  const double area = plate->GetArea();
  // Pa times m² gives N, and the division by 1000 gives kN: 20000 Pa on 50 m² is shown as 1000 kN.
  FUIFrame->edtTotalPlateLoad->setText(Num(load ? load->GetPressure() * area / 1000 : 0, 2));
  FUIFrame->edtPlateArea->setText(Num(area, 2));
}

void TPlateEdtController::ShowValue(QLineEdit* Edit) {
  const auto& plate = FPlateContainer.FPlate;
  if (!plate || !Edit) return;
  if (Edit == FUIFrame->edtPlateCaption) {
    Edit->setText(QString::fromStdString(plate->GetShortCaption()));
    Edit->setCursorPosition(0);  // a long name shows its beginning
  } else if (Edit == FUIFrame->edtPlateDepth) {
    Edit->setText(Num(plate->GetZ(), 2));
  } else if (Edit == FUIFrame->edtPlateLoading) {
    const auto load = PlateLoad();
    Edit->setText(Num(load ? load->GetPressure() / 1000 : 0, 1));
  } else if (Edit == FUIFrame->edtPlateE) {
    Edit->setText(Num(plate->GetDefMod() / 1e6, 0));
  } else if (Edit == FUIFrame->edtPlate_v) {
    Edit->setText(Num(plate->GetNu(), 2));
  } else if (Edit == FUIFrame->edtPlateH) {
    Edit->setText(Num(plate->GetThickness() * 1000, 0));
  }
}

void TPlateEdtController::Disable() {
  FUIFrame->pnlPlate->setEnabled(false);
  for (QLineEdit* edit : {FUIFrame->edtPlateDepth, FUIFrame->edtPlateLoading, FUIFrame->edtPlateE,
                          FUIFrame->edtPlate_v, FUIFrame->edtPlateH}) {
    edit->setEnabled(false);
    edit->clear();
  }
  FUIFrame->btnPlateDel->setEnabled(false);
  app::TKVGrid* grid = FUIFrame->drwgrdPlatePnts;
  grid->SetData({});
  grid->SetRowCount(1);
}

void TPlateEdtController::RefreshData() {
  if (!FActive || !FUIFrame) return;
  QWidget* panel = GetPanel();
  // Done while FPlate is still the plate shown before: after the reset below, the typed text would
  // be lost or go to the newly selected plate.
  if (panel->isVisible()) FixEditedData();
  TObjDataCommunicator* communicator = ObjDataCommunicator();
  FPlateContainer.FPlate.reset();
  if (!communicator) {
    Disable();
    return;
  }
  const auto& model = FInfroStructPack && FInfroStructPack->ProjectContainer
                          ? FInfroStructPack->ProjectContainer->GetModel()
                          : common::IPtr<core::IModel>();
  if (model) {
    // A lookup that throws ends like one that finds nothing: the panel is hidden and its fields
    // are disabled.
    try {
      FPlateContainer.FPlate = model->GetPlates()->GetItemByID(communicator->IfSingleObjectID());
    } catch (...) {
      FPlateContainer.FPlate.reset();
    }
  }
  panel->setVisible(bool(FPlateContainer.FPlate));
  if (!FPlateContainer.FPlate) {
    Disable();
    return;
  }
  panel->setEnabled(true);
  for (QLineEdit* edit : GetEdits()) {
    edit->setEnabled(true);
    ShowValue(edit);
  }
  FUIFrame->btnPlateDel->setEnabled(true);
  ShowLoadAndArea();
  app::TKVGrid* grid = FUIFrame->drwgrdPlatePnts;
  // Each refresh makes a new adapter, because an adapter takes the vertex list once, in its
  // constructor, and would go on showing the list of the former plate.
  grid->SetData(common::Make<TPlateGridAdapter>(&FPlateContainer, FInfroStructPack, [this] {
    ShowLoadAndArea();
    Notify(ntSelectDataRefresh);
  }));
  grid->SetFixedCols(1);
  grid->SetFixedRows(1);
}

void TPlateEdtController::ApplyEditValue(QLineEdit* Edit) {
  const auto& plate = FPlateContainer.FPlate;
  if (!plate || !Edit) return;
  // The name is stored as typed and returns here, before the number check below could reject it.
  if (Edit == FUIFrame->edtPlateCaption) {
    plate->SetName(Edit->text().toStdString());
    return;
  }
  const double value = EditValue(Edit, NaN);
  if (std::isnan(value)) {
    ShowValue(Edit);
    return;
  }
  if (Edit == FUIFrame->edtPlateDepth) {
    plate->SetZ(value);
  } else if (Edit == FUIFrame->edtPlateLoading) {
    // kPa to Pa: 20 is stored as 20000. A plate without a load object gets one with the first
    // number entered, even when that is 0.
    const double pressure = value * 1000;
    if (const auto load = PlateLoad())
      load->SetPressure(pressure);
    else if (const auto loads = Loads())
      loads->GetPlateLoads()->AddNew(plate, pressure);
    ShowLoadAndArea();
  } else if (Edit == FUIFrame->edtPlateE) {
    plate->SetDefMod(value * 1e6);
  } else if (Edit == FUIFrame->edtPlate_v) {
    plate->SetNu(value);
  } else if (Edit == FUIFrame->edtPlateH) {
    // mm to m: 500 is stored as 0.5, and ShowValue multiplies by 1000 to show 500 again.
    plate->SetThickness(value * 0.001);
  }
  // The value kept is shown back in the panel's own format at once («148» reads «148.00»).
  ShowValue(Edit);
}

void TPlateEdtController::Delete() {
  const auto& model = FInfroStructPack && FInfroStructPack->ProjectContainer
                          ? FInfroStructPack->ProjectContainer->GetModel()
                          : common::IPtr<core::IModel>();
  if (!FPlateContainer.FPlate || !model) return;
  // The removal needs the reference that ForgetObject drops, so it comes first; AfterDelete runs
  // when the panel no longer holds the plate.
  model->GetPlates()->Remove(FPlateContainer.FPlate);
  ForgetObject();
  AfterDelete();
}

}  // namespace editor
