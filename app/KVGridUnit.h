// The grid of the program's tables. It holds no data: every cell's text, editability, look, hint, column share
// and pick list come from an adapter (KVInterfaceUnit.h), and every edit goes back to it as text. Fixed rows and
// columns are part of the grid's coordinates (row 0 is the first fixed row) and are drawn as header cells.
#pragma once

#include <QComboBox>
#include <QFont>
#include <QPointer>
#include <QStringList>
#include <QTableView>
#include <cstdint>
#include <string>
#include <vector>

#include "KVInterfaceUnit.h"

class QLineEdit;

namespace app {

class TKVGrid;

// The editor of a cell with a pick list, placed over the cell. Each item carries its key.
class TKVComboBox : public QComboBox {
 public:
  TKVComboBox(TKVGrid* AGrid, QWidget* Parent);
  TKVGrid* Grid() const { return FGrid; }
  // The key of the chosen item; -1 for none (and for a typed text that is not the chosen item's).
  int32_t Key() const;
  // Chooses the first item with that key; none when absent.
  void SetKey(int32_t Value);
  void LoadFromKVItems(const IPtr<IKVItemList>& List);

 protected:
  // The wheel scrolls the grid, not the choices.
  void wheelEvent(QWheelEvent* Event) override;

 private:
  TKVGrid* FGrid;
};

class TKVGrid : public QTableView {
 public:
  explicit TKVGrid(QWidget* Parent = nullptr);
  ~TKVGrid() override;

  IPtr<IKVGridData> Data() const { return FData; }
  // Ends any editing, takes the adapter (none allowed) and its counts, at least 2 each, and repaints.
  void SetData(const IPtr<IKVGridData>& Value);

  int32_t FixedCols() const { return FFixedCols; }
  void SetFixedCols(int32_t Value);
  int32_t FixedRows() const { return FFixedRows; }
  void SetFixedRows(int32_t Value);
  // The counts; an adapter's own replace them at every paint. Without an adapter they stay as set.
  int32_t ColCount() const { return FColCount; }
  void SetColCount(int32_t Value);
  int32_t RowCount() const { return FRowCount; }
  void SetRowCount(int32_t Value);
  // The current cell.
  int32_t Col() const;
  void SetCol(int32_t Value);
  int32_t Row() const;
  void SetRow(int32_t Value);
  // Whether cells may be edited at all (the adapter still decides cell by cell).
  bool Editing() const { return FEditing; }
  void SetEditing(bool Value);
  int32_t ColWidths(int32_t ACol) const { return columnWidth(ACol); }
  void SetColWidths(int32_t ACol, int32_t Value) { setColumnWidth(ACol, Value); }
  int32_t DefaultRowHeight() const;
  void SetDefaultRowHeight(int32_t Value);

  // Takes the adapter's counts again and repaints.
  void Refresh();
  // Writes the in-place editor's text to its cell (when it differs from the adapter's) and closes the editor.
  void FixEditedData();
  // Places the combo over the current cell again when it is shown, and repaints.
  void InvalidateControls();
  TKVComboBox* EditorCombo() const { return FEditor; }
  // The combo's change: the list's selected key becomes the combo's key, its text goes to the current cell.
  void LockupChanged(QObject* Sender);
  // The combo's key press: Enter writes its text to the current cell and ends combo editing (Key becomes 0).
  void LockupKeyPress(QObject* Sender, QChar& Key);

  // The cell whose text is being edited (-1 and -1 for none) and that text.
  int32_t EditCol() const { return FEditCol; }
  int32_t EditRow() const { return FEditRow; }
  const std::string& EditText() const { return FEditText; }

  // The selected block: the cells of a row joined by tabs, every row followed by CR LF.
  QString CopyText() const;
  // Writes tab-separated rows from the current cell on, asking the adapter for more columns and rows first.
  // Control characters other than the tab are dropped; CR LF, CR and LF each end a row.
  void PasteText(const QString& Text);

  // The width the column shares divide: the grid's width less a scroll bar and one pixel per column.
  int32_t UsableWidth() const;
  // Widths: each column with a share other than 0 gets the usable width times its share, rounded with halves
  // to even; when they sum to more than the usable width, the first of the widest columns gives up the excess.
  static std::vector<int32_t> CalcColWidths(int32_t AUsableWidth, std::vector<int32_t> Widths,
                                            const std::vector<double>& Shares);

 protected:
  void resizeEvent(QResizeEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void paintEvent(QPaintEvent* Event) override;
  bool viewportEvent(QEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void scrollContentsBy(int DX, int DY) override;
  void currentChanged(const QModelIndex& Current, const QModelIndex& Previous) override;
  void closeEditor(QWidget* Editor, QAbstractItemDelegate::EndEditHint Hint) override;
  bool edit(const QModelIndex& Index, EditTrigger Trigger, QEvent* Event) override;

 private:
  class TModel;
  class TDelegate;

  bool IsFixed(int32_t ACol, int32_t ARow) const { return ACol < FFixedCols || ARow < FFixedRows; }
  // Cells edited in the grid's own line editor: editing on, editable, no pick list.
  bool IsInplaceEditable(int32_t ACol, int32_t ARow) const;
  std::string CellText(int32_t ACol, int32_t ARow) const;
  void RefreshCounts();
  void KeepCurrentOutsideFixed();
  void ApplyColWidths();
  // A cell (a header, a row's caption, a name) whose text is wider than its column wraps it between words only:
  // its row grows to the lines it takes. A word or a number wider than the column alone is never broken (a
  // number in pieces reads as two numbers): the cell's font is made smaller until it fits.
  struct TCellLines {
    QFont Font;
    QStringList Lines;
  };
  bool IsCellWrapped(int32_t ACol, int32_t ARow, const QRect& TextRect) const;
  TCellLines WrappedLines(int32_t ACol, int32_t ARow, int32_t Width) const;
  void FitRowHeights();
  QRect HeaderTextRect(int32_t ACol, int32_t ARow, const QRect& CellRect) const;
  QFont CellFont(int32_t ACol, int32_t ARow) const;
  void PaintCell(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const;
  // The text the in-place editor starts with: the edit cell's text, read from the adapter for a new cell.
  QString PrepareEditText(int32_t ACol, int32_t ARow);
  void EditTextTyped(int32_t ACol, int32_t ARow, const QString& Text);
  void CommitEditText(int32_t ACol, int32_t ARow, const QString& Text);
  void ResetEditCell();
  void ShowComboEditor(const QModelIndex& Index);
  void EndComboEditing();
  void ComboTextEdited(const QString& Text);

  TModel* FModel;
  TKVComboBox* FEditor;
  IPtr<IKVGridData> FData;
  int32_t FColCount = 2, FRowCount = 2;
  int32_t FFixedCols = 1, FFixedRows = 1;
  bool FEditing = false;
  int32_t FEditCol = -1, FEditRow = -1;
  std::string FEditText;
  QPointer<QLineEdit> FInplaceEdit;
  IPtr<IKVItemList> FComboList;
  int32_t FMouseCol = -1, FMouseRow = -1;
};

}  // namespace app
