/*
 * Supplies number formatting, input rules and a vertex grid adapter for the editor panels, a
 * common base for controllers of a selected object, and the controllers for point, line and area
 * loads. Activation stores the communicator; a refresh then commits pending input, looks the load
 * up by the selected ID and fills the edits. An edit travels the other way: it is parsed, scaled
 * to SI units and set on the load. Deleting removes the load from its collection, drops the
 * controller's reference and only then runs the shared clean-up, which refreshes the panel again.
 */
#include "Unit_LoadPanels.h"

#include <cmath>
#include <limits>

#include "KVGridUnit.h"
#include "Unit_InputController_Grids.h"
#include "Unit_UIFrame.h"
#include "Unit_Util.h"

namespace editor {

QString Num(double Value, int32_t Digits) {
  return QString::fromStdString(common::TDoubleStrConverter::DoubleToStr(Value, Digits));
}

QString CoordNum(double Value) { return QString::fromStdString(common::TDoubleStrConverter::CoordToStr(Value)); }

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr uint32_t DT_VCENTER = 4;

// kN, kPa and kN·m from N, Pa and N·m; NaN stays NaN.
double FromSI(double Value) { return Value / 1000; }
double ToSI(double Value) { return std::isnan(Value) ? Value : Value * 1000; }

}  // namespace

// Signed fields accept a minus and a decimal separator, and NonNegative ones leave out the minus,
// so a negative sign is stopped at input rather than corrected later.
app::TicOptions Signed() { return {app::icoAllowMinus, app::icoAllowDecimalSeparator}; }
app::TicOptions NonNegative() { return {app::icoAllowDecimalSeparator}; }

std::unique_ptr<app::TicInputElement> Input(QWidget* Control, app::TicOptions Options) {
  return std::make_unique<app::TicInputElement>(Control, Options);
}

std::string VertexGridHeader(int32_t ACol) {
  static const char* const headers[] = {"№", "X, м", "Y, м"};
  return ACol >= 0 && ACol < 3 ? headers[ACol] : std::string();
}

std::string VertexGridHint(int32_t ACol) {
  static const char* const hints[] = {"Номер вершины", "X-координата вершины, м", "Y-координата вершины, м"};
  return ACol >= 0 && ACol < 3 ? hints[ACol] : std::string();
}

// The three widths add up to 0.2 + 2 * 0.365 = 0.93 of the grid.
double VertexGridColWidth(int32_t ACol) { return ACol == 0 ? 0.2 : 0.365; }

std::unique_ptr<app::TicInputElement> CreateVertexGridInput(app::TKVGrid* Grid) {
  // The vertex number in column 0 gets no extra input options, while X and Y may be negative
  // decimals.
  return std::make_unique<app::TicGridInputElement>(
      Grid, [](int32_t ACol, int32_t, void*) { return ACol == 0 ? app::TicOptions{} : Signed(); }, nullptr);
}

// ---------------------------------------------------------------------------------------------------------

TPolygonGridAdapter::TPolygonGridAdapter(TPointListContainer* PointListContainer, TInfroStructPack* InfroStructPack,
                                         TCoordsChanged OnCoordsChanged)
    : FPointListContainer(PointListContainer), FInfroStructPack(InfroStructPack),
      FOnCoordsChanged(std::move(OnCoordsChanged)) {}

// The list is fetched through the container on each call, so a list swapped in the container is
// seen at once. The container must outlive the adapter or be detached from the grid first.
common::IKVPointList* TPolygonGridAdapter::List() const {
  return FPointListContainer ? FPointListContainer->FPointList.get() : nullptr;
}

// One row more than there are vertices, for the header; without a list the header alone remains.
int32_t TPolygonGridAdapter::GetRowCount() { return List() ? List()->GetCount() + 1 : 1; }

void TPolygonGridAdapter::SetRowCount(int32_t Value) {
  common::IKVPointList* list = List();
  if (!list) return;
  // Value counts the header too: with 4 vertices the grid has 5 rows, and asking for 6 adds one
  // vertex. A smaller value removes nothing. New vertices start as NaN until their coordinates are
  // typed.
  for (int32_t i = list->GetCount() + 1; i < Value; ++i) list->AddNew(NaN, NaN);
  if (FOnCoordsChanged) FOnCoordsChanged(this);
}

bool TPolygonGridAdapter::GetCanEditCell(int32_t ACol, int32_t ARow) {
  // The header row, the number column and rows past the last vertex stay read-only.
  return ACol >= 1 && ARow >= 1 && List() && ARow <= List()->GetCount();
}

std::string TPolygonGridAdapter::GetData(int32_t ACol, int32_t ARow) {
  if (ARow == 0) return VertexGridHeader(ACol);
  common::IKVPointList* list = List();
  if (!list || ARow > list->GetCount()) return {};
  // The number is derived from the row and not stored, so vertices renumber themselves when the
  // list changes.
  if (ACol == 0) return std::to_string(ARow);
  const auto point = list->GetItem(ARow - 1);
  if (!point) return {};
  return common::TDoubleStrConverter::CoordToStr(ACol == 1 ? point->GetX() : point->GetY());
}

void TPolygonGridAdapter::SetData(int32_t ACol, int32_t ARow, const std::string& Value) {
  common::IKVPointList* list = List();
  // Repeats the limits of the editable cells and adds an upper column bound, since any column
  // other than 1 would be written to Y below.
  if (ACol < 1 || ACol > 2 || ARow < 1 || !list || list->GetCount() < ARow) return;
  // Text that is not a number becomes NaN and is stored as such in the point.
  const double value = common::TDoubleStrConverter::StrToDoubleDef(Value, NaN);
  const auto point = list->GetItem(ARow - 1);
  if (!point) return;
  if (ACol == 1)
    point->SetX(value);
  else
    point->SetY(value);
  // Called after the write, so the listener reads the new coordinates.
  if (FOnCoordsChanged) FOnCoordsChanged(this);
}

void TPolygonGridAdapter::GetTextFormat(int32_t, int32_t, uint32_t& Format) { Format = DT_VCENTER; }

std::string TPolygonGridAdapter::GetCellHint(int32_t ACol, int32_t ARow) {
  return ARow == 0 ? VertexGridHint(ACol) : std::string();
}

double TPolygonGridAdapter::GetColRelativeWidth(int32_t ACol) { return VertexGridColWidth(ACol); }

// ---------------------------------------------------------------------------------------------------------

void TObjEdtControllerBase::Activate(TCommunicator* Communicator) {
  FSelfCommunicator = nullptr;
  if (FActive) return;
  // These panels work only with a communicator that carries object data; any other kind leaves the
  // controller inactive.
  auto* communicator = dynamic_cast<TObjDataCommunicator*>(Communicator);
  if (!communicator) return;
  // Set before the base activation, because the RefreshData overrides return at once without it.
  FSelfCommunicator = communicator;
  TPropEdtController::Activate(Communicator);
  // The base may decline to activate, and then the communicator must not linger.
  if (!FActive) FSelfCommunicator = nullptr;
}

void TObjEdtControllerBase::DeActivate() {
  if (!FActive) return;
  TPropEdtController::DeActivate();
  // Cleared last: until the base has shut down, ApplyEditValue and Notify may still need it.
  FSelfCommunicator = nullptr;
}

// Returns an empty pointer when the project container or the model is missing, so callers need a
// single test.
common::IPtr<core::ILoadCollection> TObjEdtControllerBase::Loads() const {
  if (!FInfroStructPack || !FInfroStructPack->ProjectContainer) return {};
  const auto& model = FInfroStructPack->ProjectContainer->GetModel();
  return model ? model->GetLoads() : common::IPtr<core::ILoadCollection>();
}

// Common end of the Delete methods. Callers drop their reference to the object first, because
// RefreshData begins by committing the focused edit, and that would otherwise write to the removed
// object.
void TObjEdtControllerBase::AfterDelete() {
  if (FSelfCommunicator) {
    // The selection still names the deleted object, so it is emptied before the listeners are told
    // to read it.
    FSelfCommunicator->GetSelectionInfoList().Clear();
    Notify(ntSelectDataRefresh);
    Notify(ntRefreshModelTreeSelections);
  }
  if (FInfroStructPack && FInfroStructPack->MainSceneContainer) FInfroStructPack->MainSceneContainer->RePaint();
  RefreshData();
}

void TObjEdtControllerBase::Notify(TNotifType Notification) {
  if (FSelfCommunicator) FSelfCommunicator->Notify(Notification);
}

void TObjEdtControllerBase::ApplyCoord(QLineEdit* Edit, const common::IPtr<common::IKVPoint>& Point, bool IsX) {
  // The point's present coordinate goes along with the edit, so the parser has a value to work
  // from besides the text.
  const double value = CoordValue(Edit, IsX ? Point->GetX() : Point->GetY());
  if (IsX)
    Point->SetX(value);
  else
    Point->SetY(value);
  // The edit is rewritten from the point itself, so it shows the coordinate actually held, in the
  // common format.
  Edit->setText(CoordNum(IsX ? Point->GetX() : Point->GetY()));
}

void TObjEdtControllerBase::ConnectButton(QAbstractButton* Button, std::function<void()> OnClick) {
  // A missing button is skipped. The connection is stored because a plain function has no receiver
  // object to disconnect by.
  if (Button) FButtonConnections.push_back(QObject::connect(Button, &QAbstractButton::clicked, std::move(OnClick)));
}

void TObjEdtControllerBase::DisconnectButtons() {
  for (const QMetaObject::Connection& connection : FButtonConnections) QObject::disconnect(connection);
  // Emptied so that the next ConnectButtons starts afresh and old handles do not pile up.
  FButtonConnections.clear();
}

// ---------------------------------------------------------------------------------------------------------

QWidget* TPntLoadEdtController::GetPanel() { return FUIFrame ? FUIFrame->pnlLoad : nullptr; }

std::vector<QLineEdit*> TPntLoadEdtController::GetEdits() {
  if (!FUIFrame) return {};
  return {FUIFrame->edtLoadX, FUIFrame->edtLoadY, FUIFrame->edtLoadValue, FUIFrame->edtLoadMx, FUIFrame->edtLoadMy};
}

std::vector<std::unique_ptr<app::TicInputElement>> TPntLoadEdtController::CreateInputElements() {
  std::vector<std::unique_ptr<app::TicInputElement>> result;
  for (QLineEdit* edit : {FUIFrame->edtLoadX, FUIFrame->edtLoadY, FUIFrame->edtLoadMx, FUIFrame->edtLoadMy})
    result.push_back(Input(edit, Signed()));
  // Coordinates and moments may be negative; the force is entered as a non-negative number.
  result.push_back(Input(FUIFrame->edtLoadValue, NonNegative()));
  return result;
}

void TPntLoadEdtController::ConnectButtons() { ConnectButton(FUIFrame->btnPntLoadDel, [this] { Delete(); }); }

void TPntLoadEdtController::ForgetObject() { FPointLoad.reset(); }

// Commits the focused edit only while a load is held, which makes RefreshData harmless after a
// deletion.
void TPntLoadEdtController::FixEditedData() {
  if (FPointLoad) ApplyFocusedEdit();
}

void TPntLoadEdtController::RefreshData() {
  if (!FSelfCommunicator) return;
  // Must come before the reset below, so that text still being typed goes to the load it was typed
  // for.
  FixEditedData();
  FPointLoad.reset();
  const int32_t id = FSelfCommunicator->IfSingleObjectID();
  // An ID of -1 hides the panel.
  GetPanel()->setVisible(id != -1);
  const auto loads = Loads();
  // The type is checked as well as the ID, so the point loads are searched only for a selected
  // point load.
  if (loads && FSelfCommunicator->IfSingleObjectType() == otPntLoad) {
    try {
      FPointLoad = loads->GetPointLoads()->GetItemByID(id);
    } catch (...) {
      // A lookup that throws is treated as no load, and the edits are then left as they are.
      FPointLoad.reset();
    }
  }
  if (!FPointLoad) return;
  const auto point = FPointLoad->GetPoint();
  FUIFrame->edtLoadX->setText(CoordNum(point->GetX()));
  FUIFrame->edtLoadY->setText(CoordNum(point->GetY()));
  // Newtons are shown as kilonewtons with up to two digits asked for: 150000 N gives 150.
  FUIFrame->edtLoadValue->setText(Num(FromSI(FPointLoad->GetForceZ()), 2));
  FUIFrame->edtLoadMx->setText(Num(FromSI(FPointLoad->GetMomentX()), 2));
  FUIFrame->edtLoadMy->setText(Num(FromSI(FPointLoad->GetMomentY()), 2));
}

void TPntLoadEdtController::ApplyEditValue(QLineEdit* Edit) {
  if (!FSelfCommunicator || !FPointLoad) return;
  // NaN marks input without a number, and ToSI passes it on unchanged to the force and moment
  // setters.
  const double value = EditValue(Edit, NaN);
  const auto point = FPointLoad->GetPoint();
  if (Edit == FUIFrame->edtLoadX)
    ApplyCoord(Edit, point, true);
  else if (Edit == FUIFrame->edtLoadY)
    ApplyCoord(Edit, point, false);
  else if (Edit == FUIFrame->edtLoadValue)
    FPointLoad->SetForceZ(ToSI(value));
  else if (Edit == FUIFrame->edtLoadMx)
    FPointLoad->SetMomentX(ToSI(value));
  else if (Edit == FUIFrame->edtLoadMy)
    FPointLoad->SetMomentY(ToSI(value));
  else
    return;
  // Sent after the setter, so that listeners read the new value.
  Notify(ntSelectDataRefresh);
  Notify(ntRePaint);
}

void TPntLoadEdtController::Delete() {
  const auto loads = Loads();
  if (!FPointLoad || !loads) return;
  loads->GetPointLoads()->Remove(FPointLoad);
  // Reset after Remove, which needs the pointer, and before AfterDelete, which refreshes the
  // panel.
  FPointLoad.reset();
  AfterDelete();
}

// ---------------------------------------------------------------------------------------------------------

QWidget* TLineLoadEdtController::GetPanel() { return FUIFrame ? FUIFrame->pnlLineLoad : nullptr; }

std::vector<QLineEdit*> TLineLoadEdtController::GetEdits() {
  if (!FUIFrame) return {};
  return {FUIFrame->edtLineLoadX1, FUIFrame->edtLineLoadY1, FUIFrame->edtLineLoadX2,
          FUIFrame->edtLineLoadY2, FUIFrame->edtLineLoadF1, FUIFrame->edtLineLoadF2};
}

std::vector<std::unique_ptr<app::TicInputElement>> TLineLoadEdtController::CreateInputElements() {
  std::vector<std::unique_ptr<app::TicInputElement>> result;
  for (QLineEdit* edit :
       {FUIFrame->edtLineLoadX1, FUIFrame->edtLineLoadY1, FUIFrame->edtLineLoadX2, FUIFrame->edtLineLoadY2})
    result.push_back(Input(edit, Signed()));
  // The end forces take no minus, unlike the four coordinates above.
  for (QLineEdit* edit : {FUIFrame->edtLineLoadF1, FUIFrame->edtLineLoadF2}) result.push_back(Input(edit, NonNegative()));
  return result;
}

void TLineLoadEdtController::ConnectButtons() { ConnectButton(FUIFrame->btnLineLoadDel, [this] { Delete(); }); }

void TLineLoadEdtController::ForgetObject() { FLinearLoad.reset(); }

void TLineLoadEdtController::FixEditedData() {
  if (FLinearLoad) ApplyFocusedEdit();
}

void TLineLoadEdtController::RefreshData() {
  if (!FSelfCommunicator) return;
  // Commits to the line load still held, before it is replaced by the newly selected one.
  FixEditedData();
  FLinearLoad.reset();
  const int32_t id = FSelfCommunicator->IfSingleObjectID();
  GetPanel()->setVisible(id != -1);
  const auto loads = Loads();
  if (loads && FSelfCommunicator->IfSingleObjectType() == otLineLoad) {
    try {
      FLinearLoad = loads->GetLinearLoads()->GetItemByID(id);
    } catch (...) {
      FLinearLoad.reset();
    }
  }
  if (!FLinearLoad) return;
  // The load has two end nodes, each with its own point and force, so the force may differ between
  // the ends.
  const auto node1 = FLinearLoad->GetLoadNode1(), node2 = FLinearLoad->GetLoadNode2();
  FUIFrame->edtLineLoadX1->setText(CoordNum(node1->GetPoint()->GetX()));
  FUIFrame->edtLineLoadY1->setText(CoordNum(node1->GetPoint()->GetY()));
  FUIFrame->edtLineLoadX2->setText(CoordNum(node2->GetPoint()->GetX()));
  FUIFrame->edtLineLoadY2->setText(CoordNum(node2->GetPoint()->GetY()));
  FUIFrame->edtLineLoadF1->setText(Num(FromSI(node1->GetForceZ()), 2));
  FUIFrame->edtLineLoadF2->setText(Num(FromSI(node2->GetForceZ()), 2));
}

void TLineLoadEdtController::ApplyEditValue(QLineEdit* Edit) {
  if (!FSelfCommunicator || !FLinearLoad) return;
  const double value = EditValue(Edit, NaN);
  // The nodes and points are the load's own objects, so setting a value on them is how the load is
  // changed.
  const auto node1 = FLinearLoad->GetLoadNode1(), node2 = FLinearLoad->GetLoadNode2();
  const auto p1 = node1->GetPoint(), p2 = node2->GetPoint();
  if (Edit == FUIFrame->edtLineLoadX1)
    ApplyCoord(Edit, p1, true);
  else if (Edit == FUIFrame->edtLineLoadY1)
    ApplyCoord(Edit, p1, false);
  else if (Edit == FUIFrame->edtLineLoadX2)
    ApplyCoord(Edit, p2, true);
  else if (Edit == FUIFrame->edtLineLoadY2)
    ApplyCoord(Edit, p2, false);
  else if (Edit == FUIFrame->edtLineLoadF1)
    node1->SetForceZ(ToSI(value));
  else if (Edit == FUIFrame->edtLineLoadF2)
    node2->SetForceZ(ToSI(value));
  else
    return;
  Notify(ntSelectDataRefresh);
  Notify(ntRePaint);
}

void TLineLoadEdtController::Delete() {
  const auto loads = Loads();
  if (!FLinearLoad || !loads) return;
  loads->GetLinearLoads()->Remove(FLinearLoad);
  // As for the point load, the reference goes before AfterDelete so that the refresh has nothing
  // to commit.
  FLinearLoad.reset();
  AfterDelete();
}

// ---------------------------------------------------------------------------------------------------------

QWidget* TPlgnLoadEdtController::GetPanel() { return FUIFrame ? FUIFrame->pnlPlgnLoad : nullptr; }

std::vector<QLineEdit*> TPlgnLoadEdtController::GetEdits() {
  if (!FUIFrame) return {};
  return {FUIFrame->edtPlgnLoading};
}

std::vector<app::TKVGrid*> TPlgnLoadEdtController::GetGrids() {
  if (!FUIFrame) return {};
  return {FUIFrame->drwgrdPlgnLoadPnts};
}

std::vector<std::unique_ptr<app::TicInputElement>> TPlgnLoadEdtController::CreateInputElements() {
  std::vector<std::unique_ptr<app::TicInputElement>> result;
  result.push_back(Input(FUIFrame->edtPlgnLoading, NonNegative()));
  result.push_back(CreateVertexGridInput(FUIFrame->drwgrdPlgnLoadPnts));
  return result;
}

void TPlgnLoadEdtController::ConnectButtons() { ConnectButton(FUIFrame->btnPlgnLoadDel, [this] { Delete(); }); }

// The grid releases its adapter first, because the adapter reads the vertices through the
// container that is emptied next.
void TPlgnLoadEdtController::ForgetObject() {
  if (FUIFrame) FUIFrame->drwgrdPlgnLoadPnts->SetData({});
  FPointListContainer.FPointList.reset();
  FPlgnLoad.reset();
}

void TPlgnLoadEdtController::FixEditedData() {
  if (FPlgnLoad) TPropEdtController::FixEditedData();
}

void TPlgnLoadEdtController::RefreshData() {
  if (!FSelfCommunicator) return;
  // Pending input in the edit or the grid belongs to the load shown so far, so it is committed
  // before FPlgnLoad changes.
  FixEditedData();
  FPlgnLoad.reset();
  const auto loads = Loads();
  if (loads) {
    try {
      // The type is not tested here: an ID that yields no area load leaves the pointer empty and
      // the panel is hidden below.
      FPlgnLoad = loads->GetAreaLoads()->GetItemByID(FSelfCommunicator->IfSingleObjectID());
    } catch (...) {
      FPlgnLoad.reset();
    }
  }
  if (!FPlgnLoad) {
    ForgetObject();
    GetPanel()->hide();
    return;
  }
  GetPanel()->show();
  // Filled before the adapter is made, as the adapter takes its rows from this container.
  FPointListContainer.FPointList = FPlgnLoad->GetPolygon()->GetPoints();
  FUIFrame->edtPlgnLoading->setText(Num(FromSI(FPlgnLoad->GetValue()), 2));
  app::TKVGrid* grid = FUIFrame->drwgrdPlgnLoadPnts;
  grid->SetData(common::Make<TPolygonGridAdapter>(&FPointListContainer, FInfroStructPack,
                                                  [this](TPolygonGridAdapter*) { Notify(ntSelectDataRefresh); }));
  grid->SetFixedCols(1);
  // The header is fixed only when vertices follow it; a polygon without points has the header row
  // alone.
  grid->SetFixedRows(grid->RowCount() > 1 ? 1 : 0);
}

void TPlgnLoadEdtController::ApplyEditValue(QLineEdit* Edit) {
  if (!FPlgnLoad || Edit != FUIFrame->edtPlgnLoading) return;
  const double value = EditValue(Edit, NaN);
  // Unlike the point and line loads, input without a number is ignored and the old value stays. A
  // typed 25 kPa is stored as 25000 Pa.
  if (!std::isnan(value)) FPlgnLoad->SetValue(value * 1000);
}

void TPlgnLoadEdtController::Delete() {
  const auto loads = Loads();
  if (!FPlgnLoad || !loads) return;
  loads->GetAreaLoads()->Remove(FPlgnLoad);
  // Also detaches the vertex grid, so that it no longer shows the polygon of the removed load when
  // AfterDelete refreshes the panel.
  ForgetObject();
  AfterDelete();
}

}  // namespace editor
