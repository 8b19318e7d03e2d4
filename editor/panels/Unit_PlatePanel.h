// The panel of one plate: name, base level, uniform pressure with the total load it gives, plan area, the
// vertices of all its contours, and the stiffness data. Shown in kPa, kN, MPa and mm; stored in SI units.
#pragma once

#include <functional>

#include "Unit_LoadPanels.h"

namespace editor {

class TPlateContainer {
 public:
  common::IPtr<core::IPlate> FPlate;  // the shown plate; nil when none
};

// The vertex grid of a plate: the vertices of all its contours, numbered through. It moves vertices but
// cannot add any: a paste of extra rows leaves the plate as it is.
class TPlateGridAdapter : public app::TKVGridDataAdapter {
 public:
  using TCoordsChanged = std::function<void()>;
  // The vertices are taken once: the plate's own vertex objects, valid as long as the adapter is shown.
  TPlateGridAdapter(TPlateContainer* PlateContainer, TInfroStructPack* InfroStructPack,
                    TCoordsChanged OnCoordsChanged);

  int32_t GetColCount() override { return 3; }
  int32_t GetRowCount() override;
  bool GetCanEditCell(int32_t ACol, int32_t ARow) override;
  std::string GetData(int32_t ACol, int32_t ARow) override;
  void SetData(int32_t ACol, int32_t ARow, const std::string& Value) override;
  void GetTextFormat(int32_t ACol, int32_t ARow, uint32_t& Format) override;
  std::string GetCellHint(int32_t ACol, int32_t ARow) override;
  double GetColRelativeWidth(int32_t ACol) override;

 private:
  TPlateContainer* FPlateContainer;    // not owned
  TInfroStructPack* FInfroStructPack;  // not owned
  TCoordsChanged FOnCoordsChanged;
  common::IPtr<common::IKVPointList> FPoints;
};

class TPlateEdtController : public TObjEdtControllerBase {
 public:
  using TObjEdtControllerBase::TObjEdtControllerBase;
  TObjectType SupportedObjType() override { return otPlate; }
  void RefreshData() override;
  // A text that is empty or no number changes nothing and the edit shows the stored value again.
  void ApplyEditValue(QLineEdit* Edit) override;
  void Delete();
  const common::IPtr<core::IPlate>& GetPlate() const { return FPlateContainer.FPlate; }

 protected:
  QWidget* GetPanel() override;
  std::vector<QLineEdit*> GetEdits() override;
  std::vector<app::TKVGrid*> GetGrids() override;
  std::vector<std::unique_ptr<app::TicInputElement>> CreateInputElements() override;
  void ConnectButtons() override;
  void ForgetObject() override;

 private:
  common::IPtr<core::IPlateLoad> PlateLoad() const;
  // Shows the stored value of one edit.
  void ShowValue(QLineEdit* Edit);
  void ShowLoadAndArea();
  void Disable();

  TPlateContainer FPlateContainer;
};

}  // namespace editor
