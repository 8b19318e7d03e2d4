// The input element of a grid: every cell editor the grid opens is guarded with the options of the cell
// being edited, which a function of the form gives.
#pragma once

#include <memory>
#include <vector>

#include "Unit_InputController.h"

class QAbstractItemView;

namespace app {

class TicGridInputElement : public TicInputElement {
 public:
  TicGridInputElement(QAbstractItemView* AControl, TGetGridOptionsFunc GetGridOptionsFunc, void* GetGridOptionsParam);
  ~TicGridInputElement() override;

  // The options of the grid's current cell; icoAllowChar (no filtering) without a function or a current cell.
  TicOptions GetCellOptions() const;
  // The open cell editor's text and selection.
  std::optional<TicEditState> GetEditState() const override;
  bool HookHandlers() override;
  void UnhookHandlers() override;

 private:
  class TEditorWatcher;
  void GuardEditor(QLineEdit* Editor);

  TGetGridOptionsFunc FGetGridOptionsFunc;
  void* FGetGridOptionsParam;
  std::unique_ptr<TEditorWatcher> FWatcher;
  std::vector<std::unique_ptr<TicEditGuard>> FEditorGuards;
};

}  // namespace app
