// The panels of a jet-grouting field. A regular field (columns on a square or triangular grid inside an
// outline) and an irregular one (columns at points placed by the user) have panels of their own; the scope
// controller of the navigator picks the one that fits the selected field. Per soil layer the panels edit the
// soil-cement modulus (MPa, stored in Pa) and the column diameter (mm, stored in m) and show the resulting
// effective modulus and stress transfer coefficient.
#pragma once

#include <functional>

#include <QBrush>

#include "Unit_LoadPanels.h"

class QComboBox;

namespace editor {

// The layer grid: soil, E, D, and the computed effective modulus and coefficient on grey.
class TJetLayerGridAdaptor : public app::TKVGridDataAdapter {
 public:
  using TNeedsRefresh = std::function<void()>;
  TJetLayerGridAdaptor(common::IPtr<core::IJetField> JetField, TNeedsRefresh OnNeedsRefresh);

  int32_t GetColCount() override { return 5; }
  int32_t GetRowCount() override;
  bool GetCanEditCell(int32_t ACol, int32_t ARow) override;
  std::string GetData(int32_t ACol, int32_t ARow) override;
  void SetData(int32_t ACol, int32_t ARow, const std::string& Value) override;
  std::optional<QBrush> GetCellBrush(int32_t ACol, int32_t ARow) override;
  void GetTextFormat(int32_t ACol, int32_t ARow, uint32_t& Format) override;
  std::string GetCellHint(int32_t ACol, int32_t ARow) override;
  double GetColRelativeWidth(int32_t ACol) override;

 protected:
  common::IPtr<core::IJetSoil> JetSoil(int32_t ARow) const;
  common::IPtr<core::IJetField> FJetField;
  TNeedsRefresh FOnNeedsRefresh;
  QBrush FBrush;
};

// The irregular field's layer grid: soil, E and D only.
class TIrregJetLayerGridAdaptor : public TJetLayerGridAdaptor {
 public:
  using TJetLayerGridAdaptor::TJetLayerGridAdaptor;
  int32_t GetColCount() override { return 3; }
  double GetColRelativeWidth(int32_t ACol) override { return ACol == 0 ? 0.45 : 0.25; }
};

// The regular field's panel; the irregular one derives from it.
class TJetEdtController : public TObjEdtControllerBase {
 public:
  using TObjEdtControllerBase::TObjEdtControllerBase;
  TObjectType SupportedObjType() override { return otJetField; }
  void RefreshData() override;
  void ApplyEditValue(QLineEdit* Edit) override;
  void FixEditedData() override;
  virtual void ShowJetField();
  virtual void RefreshJetCount();
  void Delete();
  // Copies E and D of the layer grid's current row to every other jet soil.
  void CloneLayerData();
  const common::IPtr<core::IJetField>& GetJetField() const { return FJetField; }

 protected:
  QWidget* GetPanel() override;
  std::vector<QLineEdit*> GetEdits() override;
  std::vector<app::TKVGrid*> GetGrids() override;
  std::vector<std::unique_ptr<app::TicInputElement>> CreateInputElements() override;
  void ConnectButtons() override;
  void DisconnectButtons() override;
  void ForgetObject() override;

  virtual app::TKVGrid* CoordsGrid() const;
  virtual app::TKVGrid* LayersGrid() const;
  virtual common::IPtr<app::TKVGridDataAdapter> MakeLayersAdaptor();
  common::IPtr<core::IModel> Model() const;
  // Both grids get new adapters on the shown field.
  void ShowGrids();
  // The plan shows the change.
  void RePaint();
  void SchemeChanged(int Index);
  // Sets the columns' length typed into Edit. A length that is not above 0 leaves no column to calculate: it is
  // refused with a message naming the field and the value, and the edit shows the length kept.
  void ApplyLength(QLineEdit* Edit, double Value);

  TPointListContainer FPointListContainer;
  common::IPtr<core::IJetField> FJetField;

 private:
  QMetaObject::Connection FSchemeConnection;
};

class TIrregularJetEdtController : public TJetEdtController {
 public:
  using TJetEdtController::TJetEdtController;
  void Activate(TCommunicator* Communicator) override;
  void DeActivate() override;
  void ApplyEditValue(QLineEdit* Edit) override;
  void FixEditedData() override;
  void ShowJetField() override;
  void RefreshJetCount() override;

 protected:
  QWidget* GetPanel() override;
  std::vector<QLineEdit*> GetEdits() override;
  void ConnectButtons() override;
  app::TKVGrid* CoordsGrid() const override;
  app::TKVGrid* LayersGrid() const override;
  common::IPtr<app::TKVGridDataAdapter> MakeLayersAdaptor() override;

 private:
  void SetPileEditState(bool On);
};

// The navigator's member for jet fields: forwards to the panel that fits the selected field.
class TScopeJetEdtController : public TPropEdtController {
 public:
  TScopeJetEdtController(TInfroStructPack* InfroStructPack, QWidget* TargetPanel, app::TfrmUIComp* UIFrame);
  ~TScopeJetEdtController() override;
  TObjectType SupportedObjType() override { return otJetField; }
  void Activate(TCommunicator* Communicator) override;
  void DeActivate() override;
  void RefreshData() override;
  void ApplyEditValue(QLineEdit* Edit) override;
  void FixEditedData() override {}
  TPropEdtController* GetActiveEdtController() const { return FActiveEdtController; }
  TJetEdtController* GetJetEdtController() const { return FJetEdtController.get(); }
  TIrregularJetEdtController* GetIrregularJetEdtController() const { return FIrregularJetEdtController.get(); }

 protected:
  QWidget* GetPanel() override { return nullptr; }

 private:
  common::IPtr<core::IJetField> FindField() const;
  TPropEdtController* FActiveEdtController = nullptr;  // not owned
  std::unique_ptr<TJetEdtController> FJetEdtController;
  std::unique_ptr<TIrregularJetEdtController> FIrregularJetEdtController;
};

}  // namespace editor
