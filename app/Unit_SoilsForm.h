// The soils window: the project's soil table with its tool bar (add, delete, clear, how weights are entered
// and whether the saturated weight is computed) and a preview of the current soil's shading drawn by a plan
// painter of the application. One window lives for the whole run; the editor's soils state shows and hides it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QGroupBox>

#include "Common.Painter.h"
#include "RuvoltCore.Lib.h"
#include "RuvoltGraphics.Lib.h"
#include "Unit_SoilsFormBase.h"

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QToolButton;

namespace app {

class TKVGrid;
class TKVGeologyAdapter;
class TPaintBox;
class TicInputController;

// A titled group of radio items, one of which is chosen. OnClick follows every change of the choice, by the
// user or by SetItemIndex alike.
class TRadioGroup : public QGroupBox {
 public:
  TRadioGroup(const QString& Title, const std::vector<QString>& Items, QWidget* Parent);
  // -1 for none.
  int32_t ItemIndex() const;
  // An index outside the items chooses none.
  void SetItemIndex(int32_t Value);
  QAbstractButton* Item(int32_t Index) const;
  std::function<void()> OnClick;

 private:
  QButtonGroup* FGroup;
};

class TfrmSoils : public editor::TSoilsFormBase {
 public:
  explicit TfrmSoils(QWidget* Parent = nullptr);
  ~TfrmSoils() override;

  // Releases the preview painter, its points, the shown soil and the table's adapter, and forgets the pack.
  void FreeInterfaceLinks() override;

  // The controls, for the window's owner and its tests.
  QToolButton* btnAdd;
  QToolButton* btnDel;
  QToolButton* btnClear;
  TRadioGroup* rgWeightUnits;  // 0 "ρ, г/см³", 1 "γ, кН/м³"
  TRadioGroup* rgGsat;         // 0 "Вычислить", 1 "Задать"
  TKVGrid* drwgrdGeoTable;
  QToolButton* btnShadingIndexPrev;
  QToolButton* btnShadingIndexNext;
  TPaintBox* pnlImage;

  // The soil the preview shows; none when the table is empty.
  const common::IPtr<core::ISoil>& GetPreviewSoil() const { return FSoil; }
  const common::IPtr<common::IRuvoltPainter>& GetPainter() const { return FPainter; }

 protected:
  void showEvent(QShowEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;

 private:
  common::IPtr<core::ISoilList> Soils() const;
  common::IPtr<core::ISettingsSoil> SettingsSoil() const;
  // The soil of the grid's current row; none outside the soils.
  common::IPtr<core::ISoil> CurrentSoil() const;
  // A new adapter for the grid.
  void SetNewAdapter();
  // The grid one pixel wider, so that its columns are laid out anew for the adapter's shares.
  void WidenGrid();
  void RefreshTable();
  // A new adapter for a changed kind of table, the columns laid out anew and the table refreshed.
  void ReloadTable();
  void UpdatePreview();
  // Makes the preview painter on first use; none without an application or a plan painter.
  bool EnsurePainter();
  void BindPainter();
  void PaintPreview();
  void btnAddClick();
  void btnDelClick();
  void btnClearClick();
  void ShadingIndexClick(QObject* Sender);
  void rgWeightUnitsClick();
  void rgGsatClick();
  void GridCellSelected();
  void CenterOnParent();

  common::IPtr<common::IRuvoltPainter> FPainter;
  common::IPtr<common::IKVPointList> FPoints;
  std::unique_ptr<TicInputController> FInputController;
  bool FLoadingData = false;
  common::IPtr<core::ISoil> FSoil;
  common::IPtr<TKVGeologyAdapter> FAdapter;
};

}  // namespace app
