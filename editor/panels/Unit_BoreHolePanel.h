// The borehole panel: name and wellhead of the selected borehole, its soil layers and its ground-water ranges
// in two grids, and the borehole drawn as a column. Every edit goes straight into the borehole.
#pragma once

#include <functional>

#include <QPointer>

#include "Common.Helper.PaintBox.h"
#include "RuvoltGraphics.Lib.h"
#include "Unit_LoadPanels.h"
#include "Unit_ResScenes.h"

namespace editor {

// The soil-layer grid: soil, depth and level of the layer bottom, thickness. Editing the first row of a
// borehole without layers makes the first layer.
class TKVHoleGeologyAdapter : public app::TKVGridDataAdapter {
 public:
  TKVHoleGeologyAdapter(TInfroStructPack* InfroStructPack, resultviews::TBoreHoleContainer* BoreHoleContainer,
                        common::IPtr<app::IKVItemList> KVItemList, std::function<void()> OnChangeProc,
                        std::function<void()> OnNeedsRefreshProc);

  int32_t GetColCount() override { return 4; }
  int32_t GetRowCount() override;
  bool GetCanEditCell(int32_t ACol, int32_t ARow) override;
  std::string GetData(int32_t ACol, int32_t ARow) override;
  // An empty or unparsable number changes nothing.
  void SetData(int32_t ACol, int32_t ARow, const std::string& Value) override;
  common::IPtr<app::IKVItemList> GetCellItemList(int32_t ACol, int32_t ARow) override;
  void GetTextFormat(int32_t ACol, int32_t ARow, uint32_t& Format) override;
  void GetCellMargins(int32_t ACol, int32_t ARow, QMargins& Margins) override;
  std::string GetCellHint(int32_t ACol, int32_t ARow) override;
  double GetColRelativeWidth(int32_t ACol) override;

 private:
  common::IPtr<core::ISoilLayerList> Layers() const;
  TInfroStructPack* FInfroStructPack;                   // not owned
  resultviews::TBoreHoleContainer* FBoreHoleContainer;  // not owned
  common::IPtr<app::IKVItemList> FKVItemList;
  std::function<void()> FOnChangeProc;
  std::function<void()> FOnNeedsRefreshProc;
};

// The water grid: both levels as depths and as absolute levels, and the head. The first edit of a borehole
// without water makes a range.
class TKVHoleWaterAdapter : public app::TKVGridDataAdapter {
 public:
  TKVHoleWaterAdapter(resultviews::TBoreHoleContainer* BoreHoleContainer, std::function<void()> OnChangeProc,
                      std::function<void()> OnNeedsRefreshProc);

  int32_t GetColCount() override { return 5; }
  int32_t GetRowCount() override;
  bool GetCanEditCell(int32_t ACol, int32_t ARow) override;
  std::string GetData(int32_t ACol, int32_t ARow) override;
  // An empty or unparsable number changes nothing.
  void SetData(int32_t ACol, int32_t ARow, const std::string& Value) override;
  void GetTextFormat(int32_t ACol, int32_t ARow, uint32_t& Format) override;
  void GetCellMargins(int32_t ACol, int32_t ARow, QMargins& Margins) override;
  std::string GetCellHint(int32_t ACol, int32_t ARow) override;
  double GetColRelativeWidth(int32_t) override { return 0.19; }

 private:
  resultviews::TBoreHoleContainer* FBoreHoleContainer;  // not owned
  std::function<void()> FOnChangeProc;
  std::function<void()> FOnNeedsRefreshProc;
};

// The soil choices of the layer grid: the geology's soils in list order, "IGE - name" or the name alone.
common::IPtr<app::IKVItemList> CreateSoilChoices(const common::IPtr<core::ISoilList>& Soils);

// The levels of a new ground-water range in Borehole: from halfway between the top (or the lowest range
// already given) and the bottom of its layers, down to that bottom; a borehole without layers gets its top.
void DefaultWaterLevels(const common::IPtr<core::IBorehole>& Borehole, double& Z1, double& Z2);

class TBoreHoleEdtController : public TObjEdtControllerBase {
 public:
  TBoreHoleEdtController(TInfroStructPack* InfroStructPack, QWidget* TargetPanel, app::TfrmUIComp* UIFrame);
  ~TBoreHoleEdtController() override;

  TObjectType SupportedObjType() override { return otBoreHole; }
  // Takes the drawing box, makes the painter on the first activation, then docks and fills the panel.
  void Activate(TCommunicator* Communicator) override;
  void DeActivate() override;
  void RefreshData() override;
  // A wellhead entry that is empty or no number changes nothing and shows the stored value again.
  void ApplyEditValue(QLineEdit* Edit) override;
  void FixEditedData() override;

  const common::IPtr<core::IBorehole>& GetBoreHole() const { return FBoreHoleContainer.BoreHole; }
  const common::IPtr<common::IRuvoltPainter>& GetPainter() const { return FPainter; }
  const common::IPtr<IPlateScene>& GetScene() const { return FBoreHoleScene; }
  app::TPaintBox* GetPaintBox() const { return FPaintBox; }

  // The buttons of the two tabs and the panel's own.
  void AddSoilLayer();
  void InsertSoilLayer();
  void DeleteSoilLayer();
  void AddWaterLayer();
  void InsertWaterLayer();
  void DeleteWaterLayer();
  void DeleteBoreHole();

 protected:
  QWidget* GetPanel() override;
  std::vector<QLineEdit*> GetEdits() override;
  std::vector<app::TKVGrid*> GetGrids() override;
  std::vector<std::unique_ptr<app::TicInputElement>> CreateInputElements() override;
  void ConnectButtons() override;
  void ForgetObject() override;

 private:
  void TakePaintBox();
  void ReleasePaintBox();
  void CreateHolePainter();
  // Binds the painter to the paint box at its present size.
  void BindViewport();
  void RepaintHole();
  void RefreshSoilGrid();
  void RefreshWaterGrid();
  void SetWaterAdapter();
  // Commits the grid edit of the current tab, runs the action on the shown borehole and repaints.
  void ButtonAction(const std::function<void(const common::IPtr<core::IBorehole>&)>& Action);
  void ShowPosition();

  resultviews::TBoreHoleContainer FBoreHoleContainer;
  common::IPtr<common::IRuvoltPainter> FPainter;
  common::IPtr<IPlateScene> FBoreHoleScene;
  QPointer<app::TPaintBox> FPaintBox;
};

}  // namespace editor
