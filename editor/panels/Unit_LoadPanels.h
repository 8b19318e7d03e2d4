// The panels of the model's loads: a force with two moments at a point, a line load with an intensity at
// each end, and a uniform pressure over a polygon whose vertices are edited in a grid. The model holds
// newtons and pascals; the panels show kilonewtons and kilopascals.
#pragma once

#include <functional>

#include <QPushButton>

#include "RuvoltCore.Lib.h"
#include "Unit_KVAdapters.h"
#include "Unit_VisioControllers.h"

namespace editor {

// The live vertex list of the polygon shown in a panel, shared by the controller and its grid adapter.
class TPointListContainer {
 public:
  common::IPtr<common::IKVPointList> FPointList;
};

// The vertex grid: number, X and Y of each vertex under a header row. An empty cell stores NaN; a paste of
// more rows than there are vertices appends undefined vertices.
class TPolygonGridAdapter : public app::TKVGridDataAdapter {
 public:
  using TCoordsChanged = std::function<void(TPolygonGridAdapter*)>;
  TPolygonGridAdapter(TPointListContainer* PointListContainer, TInfroStructPack* InfroStructPack,
                      TCoordsChanged OnCoordsChanged);

  int32_t GetColCount() override { return 3; }
  int32_t GetRowCount() override;
  void SetRowCount(int32_t Value) override;
  bool GetCanEditCell(int32_t ACol, int32_t ARow) override;
  std::string GetData(int32_t ACol, int32_t ARow) override;
  void SetData(int32_t ACol, int32_t ARow, const std::string& Value) override;
  void GetTextFormat(int32_t ACol, int32_t ARow, uint32_t& Format) override;
  std::string GetCellHint(int32_t ACol, int32_t ARow) override;
  double GetColRelativeWidth(int32_t ACol) override;

 private:
  common::IKVPointList* List() const;
  TPointListContainer* FPointListContainer;  // not owned
  [[maybe_unused]] TInfroStructPack* FInfroStructPack;  // not owned
  TCoordsChanged FOnCoordsChanged;
};

// What the panels of one model object share: the load collection, the delete path and the bus they report on.
class TObjEdtControllerBase : public TPropEdtController {
 public:
  using TPropEdtController::TPropEdtController;
  void Activate(TCommunicator* Communicator) override;
  void DeActivate() override;

 protected:
  common::IPtr<core::ILoadCollection> Loads() const;
  // After the shown load was removed: empty selection, the tree and the plan follow, the panel refreshes.
  void AfterDelete();
  void Notify(TNotifType Notification);
  // Writes the edit's coordinate to the point's X or Y and shows the stored value back as every coordinate is
  // shown, with its millimetres.
  void ApplyCoord(QLineEdit* Edit, const common::IPtr<common::IKVPoint>& Point, bool IsX);
  // Connects a button of the panel until DisconnectButtons.
  void ConnectButton(QAbstractButton* Button, std::function<void()> OnClick);
  void DisconnectButtons() override;

  std::vector<QMetaObject::Connection> FButtonConnections;
  TObjDataCommunicator* FSelfCommunicator = nullptr;  // the activating bus; nil while inactive
};

class TPntLoadEdtController : public TObjEdtControllerBase {
 public:
  using TObjEdtControllerBase::TObjEdtControllerBase;
  TObjectType SupportedObjType() override { return otPntLoad; }
  void RefreshData() override;
  void ApplyEditValue(QLineEdit* Edit) override;
  void FixEditedData() override;
  void Delete();
  const common::IPtr<core::IPointLoad>& GetPointLoad() const { return FPointLoad; }

 protected:
  QWidget* GetPanel() override;
  std::vector<QLineEdit*> GetEdits() override;
  std::vector<std::unique_ptr<app::TicInputElement>> CreateInputElements() override;
  void ConnectButtons() override;
  void ForgetObject() override;

 private:
  common::IPtr<core::IPointLoad> FPointLoad;
};

class TLineLoadEdtController : public TObjEdtControllerBase {
 public:
  using TObjEdtControllerBase::TObjEdtControllerBase;
  TObjectType SupportedObjType() override { return otLineLoad; }
  void RefreshData() override;
  void ApplyEditValue(QLineEdit* Edit) override;
  void FixEditedData() override;
  void Delete();
  const common::IPtr<core::ILinearLoad>& GetLinearLoad() const { return FLinearLoad; }

 protected:
  QWidget* GetPanel() override;
  std::vector<QLineEdit*> GetEdits() override;
  std::vector<std::unique_ptr<app::TicInputElement>> CreateInputElements() override;
  void ConnectButtons() override;
  void ForgetObject() override;

 private:
  common::IPtr<core::ILinearLoad> FLinearLoad;
};

class TPlgnLoadEdtController : public TObjEdtControllerBase {
 public:
  using TObjEdtControllerBase::TObjEdtControllerBase;
  TObjectType SupportedObjType() override { return otPlgnLoad; }
  void RefreshData() override;
  void ApplyEditValue(QLineEdit* Edit) override;
  void FixEditedData() override;
  void Delete();
  const common::IPtr<core::IAreaLoad>& GetAreaLoad() const { return FPlgnLoad; }

 protected:
  QWidget* GetPanel() override;
  std::vector<QLineEdit*> GetEdits() override;
  std::vector<app::TKVGrid*> GetGrids() override;
  std::vector<std::unique_ptr<app::TicInputElement>> CreateInputElements() override;
  void ConnectButtons() override;
  void ForgetObject() override;

 private:
  TPointListContainer FPointListContainer;
  common::IPtr<core::IAreaLoad> FPlgnLoad;
};

// A value as the panels show it: fixed point with Digits decimals in the program's number format, empty for NaN.
QString Num(double Value, int32_t Digits);
// A plan coordinate as the panels show it: every integer digit and the millimetres, empty for NaN.
QString CoordNum(double Value);
// The input rules of the panels' edits: signed or non-negative decimals.
app::TicOptions Signed();
app::TicOptions NonNegative();
std::unique_ptr<app::TicInputElement> Input(QWidget* Control, app::TicOptions Options);
// The header row of a vertex grid (number, X, Y): texts, hints and column shares.
std::string VertexGridHeader(int32_t ACol);
std::string VertexGridHint(int32_t ACol);
double VertexGridColWidth(int32_t ACol);
// The input rules of a vertex grid: the number column digits only, the coordinates signed decimals.
std::unique_ptr<app::TicInputElement> CreateVertexGridInput(app::TKVGrid* Grid);

}  // namespace editor
