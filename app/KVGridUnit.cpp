#include "KVGridUnit.h"

#include <QAbstractItemView>
#include <QAbstractTableModel>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <limits>

#include "Plotvane.Lib.h"

namespace app {

namespace {

QString qText(const std::string& Text) { return QString::fromStdString(Text); }

// Halves go to the even neighbour, independently of the floating-point rounding mode.
double roundHalfEven(double Value) {
  const double lower = std::floor(Value), diff = Value - lower;
  if (diff < 0.5) return lower;
  if (diff > 0.5) return lower + 1;
  return std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
}

bool isLineEnd(QChar Ch) { return Ch == u'\r' || Ch == u'\n'; }

// Pasted text keeps every character but the control characters; the tab and the line ends are read apart.
bool isDropped(QChar Ch) { return Ch.unicode() < 32 || Ch.category() == QChar::Other_Control; }

struct TPastedCell {
  int32_t Col, Row;
  QString Text;
};

std::vector<TPastedCell> splitPasted(const QString& Text, int32_t StartCol, int32_t StartRow) {
  std::vector<TPastedCell> cells;
  int32_t col = StartCol, row = StartRow;
  QString cell;
  bool tail = false;  // something after the last line break
  for (qsizetype i = 0, n = Text.size(); i < n; ++i) {
    const QChar ch = Text[i];
    if (isLineEnd(ch)) {
      if (ch == u'\r' && i + 1 < n && Text[i + 1] == u'\n') ++i;
      cells.push_back({col, row, cell});
      cell.clear();
      col = StartCol;
      ++row;
      tail = false;
    } else if (ch == u'\t') {
      tail = true;
      // A tab right before a line end (or the end) closes the row's last cell, it starts no new one.
      if (i + 1 < n && !isLineEnd(Text[i + 1])) {
        cells.push_back({col, row, cell});
        cell.clear();
        ++col;
      }
    } else if (!isDropped(ch)) {
      cell += ch;
      tail = true;
    }
  }
  if (tail) cells.push_back({col, row, cell});
  return cells;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------

TKVComboBox::TKVComboBox(TKVGrid* AGrid, QWidget* Parent) : QComboBox(Parent), FGrid(AGrid) {
  setInsertPolicy(QComboBox::NoInsert);
  hide();
}

int32_t TKVComboBox::Key() const {
  const int index = currentIndex();
  if (index < 0 || (isEditable() && itemText(index) != currentText())) return -1;
  return itemData(index).toInt();
}

void TKVComboBox::SetKey(int32_t Value) { setCurrentIndex(findData(Value)); }

void TKVComboBox::LoadFromKVItems(const IPtr<IKVItemList>& List) {
  clear();
  if (!List) return;
  for (int32_t i = 0, n = List->GetCount(); i < n; ++i)
    if (const IPtr<IKVItem> item = List->GetItem(i)) addItem(qText(item->GetCaption()), item->GetKey());
  // The drop-down list is as wide as its longest name however narrow the cell, in every style (not all of them
  // widen a combo box's list to its contents): a soil's full name is read in it.
  int widest = 0;
  for (int i = 0; i < count(); ++i) widest = std::max(widest, view()->fontMetrics().horizontalAdvance(itemText(i)));
  const int bar = view()->verticalScrollBar() ? view()->verticalScrollBar()->sizeHint().width() : 0;
  view()->setMinimumWidth(widest + bar + 2 * view()->frameWidth() + 4 * view()->fontMetrics().averageCharWidth());
}

void TKVComboBox::wheelEvent(QWheelEvent* Event) {
  if (FGrid)
    QCoreApplication::sendEvent(FGrid->viewport(), Event);
  else
    QComboBox::wheelEvent(Event);
}

// ---------------------------------------------------------------------------------------------------------------

// The grid's cells as Qt sees them: counts kept by the grid, everything else asked of the adapter each time.
class TKVGrid::TModel : public QAbstractTableModel {
 public:
  explicit TModel(TKVGrid& AGrid) : QAbstractTableModel(&AGrid), FGrid(AGrid) {}

  int rowCount(const QModelIndex& Parent) const override { return Parent.isValid() ? 0 : FGrid.FRowCount; }
  int columnCount(const QModelIndex& Parent) const override { return Parent.isValid() ? 0 : FGrid.FColCount; }

  QVariant data(const QModelIndex& Index, int Role) const override {
    if (!Index.isValid() || !FGrid.FData) return {};
    switch (Role) {
      case Qt::DisplayRole:
      case Qt::EditRole:
        return qText(FGrid.CellText(Index.column(), Index.row()));
      case Qt::ToolTipRole: {
        auto style = common::Supports<IKVGridStyleCell>(FGrid.FData);
        const std::string hint = style ? style->GetCellHint(Index.column(), Index.row()) : std::string();
        return hint.empty() ? QVariant() : QVariant(qText(hint));
      }
      default:
        return {};
    }
  }

  Qt::ItemFlags flags(const QModelIndex& Index) const override {
    if (!Index.isValid() || FGrid.IsFixed(Index.column(), Index.row())) return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (FGrid.IsInplaceEditable(Index.column(), Index.row())) result |= Qt::ItemIsEditable;
    return result;
  }

  bool setData(const QModelIndex& Index, const QVariant& Value, int Role) override {
    if (!Index.isValid() || Role != Qt::EditRole) return false;
    FGrid.CommitEditText(Index.column(), Index.row(), Value.toString());
    return true;
  }

  // Columns and rows are added or taken at the end, so that the widths of the others stay.
  void SetCounts(int32_t Cols, int32_t Rows) {
    resize(Cols, FGrid.FColCount, Qt::Horizontal);
    resize(Rows, FGrid.FRowCount, Qt::Vertical);
  }

 private:
  void resize(int32_t Count, int32_t& Field, Qt::Orientation Orientation) {
    if (Count == Field) return;
    const bool columns = Orientation == Qt::Horizontal;
    if (Count > Field) {
      columns ? beginInsertColumns({}, Field, Count - 1) : beginInsertRows({}, Field, Count - 1);
      Field = Count;
      columns ? endInsertColumns() : endInsertRows();
    } else {
      columns ? beginRemoveColumns({}, Count, Field - 1) : beginRemoveRows({}, Count, Field - 1);
      Field = Count;
      columns ? endRemoveColumns() : endRemoveRows();
    }
  }

  TKVGrid& FGrid;
};

class TKVGrid::TDelegate : public QStyledItemDelegate {
 public:
  explicit TDelegate(TKVGrid& AGrid) : QStyledItemDelegate(&AGrid), FGrid(AGrid) {}

  void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    FGrid.PaintCell(Painter, Option, Index);
  }

  QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem&, const QModelIndex& Index) const override {
    auto* editor = new QLineEdit(Parent);
    editor->setFrame(false);
    const int32_t col = Index.column(), row = Index.row();
    TKVGrid* grid = &FGrid;
    QObject::connect(editor, &QLineEdit::textEdited, editor,
                     [grid, col, row](const QString& Text) { grid->EditTextTyped(col, row, Text); });
    FGrid.FInplaceEdit = editor;
    return editor;
  }

  void setEditorData(QWidget* Editor, const QModelIndex& Index) const override {
    if (auto* edit = qobject_cast<QLineEdit*>(Editor))
      edit->setText(FGrid.PrepareEditText(Index.column(), Index.row()));
  }

  void setModelData(QWidget* Editor, QAbstractItemModel* Model, const QModelIndex& Index) const override {
    if (auto* edit = qobject_cast<QLineEdit*>(Editor)) Model->setData(Index, edit->text(), Qt::EditRole);
  }

 private:
  TKVGrid& FGrid;
};

// ---------------------------------------------------------------------------------------------------------------

TKVGrid::TKVGrid(QWidget* Parent)
    : QTableView(Parent), FModel(new TModel(*this)), FEditor(new TKVComboBox(this, viewport())) {
  setModel(FModel);
  setItemDelegate(new TDelegate(*this));
  horizontalHeader()->hide();
  verticalHeader()->hide();
  horizontalHeader()->setMinimumSectionSize(0);
  verticalHeader()->setMinimumSectionSize(0);
  horizontalHeader()->setDefaultSectionSize(64);
  verticalHeader()->setDefaultSectionSize(24);
  setSelectionMode(QAbstractItemView::ContiguousSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked |
                  QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  setMouseTracking(true);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  FEditor->installEventFilter(this);
  connect(FEditor, &QComboBox::activated, this, [this] { LockupChanged(FEditor); });
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { InvalidateControls(); });
  connect(verticalHeader(), &QHeaderView::sectionResized, this, [this] { InvalidateControls(); });
  KeepCurrentOutsideFixed();
}

TKVGrid::~TKVGrid() {
  FEditor->removeEventFilter(this);
  if (QLineEdit* edit = FEditor->lineEdit()) edit->removeEventFilter(this);
  disconnect(FEditor, nullptr, this, nullptr);
}

void TKVGrid::SetData(const IPtr<IKVGridData>& Value) {
  EndComboEditing();
  ResetEditCell();
  FData = Value;
  if (FData) {
    RefreshCounts();
    // The new data brings its own columns: their shares of the width, and header rows tall enough.
    ApplyColWidths();
  } else
    FModel->SetCounts(2, 2);
  KeepCurrentOutsideFixed();
  viewport()->update();
}

void TKVGrid::SetFixedCols(int32_t Value) {
  FFixedCols = std::max(0, Value);
  KeepCurrentOutsideFixed();
  FitRowHeights();
  viewport()->update();
}

void TKVGrid::SetFixedRows(int32_t Value) {
  FFixedRows = std::max(0, Value);
  KeepCurrentOutsideFixed();
  FitRowHeights();
  viewport()->update();
}

void TKVGrid::SetColCount(int32_t Value) {
  FModel->SetCounts(std::max(1, Value), FRowCount);
  KeepCurrentOutsideFixed();
}

void TKVGrid::SetRowCount(int32_t Value) {
  FModel->SetCounts(FColCount, std::max(1, Value));
  KeepCurrentOutsideFixed();
}

int32_t TKVGrid::Col() const { return currentIndex().isValid() ? currentIndex().column() : FFixedCols; }
int32_t TKVGrid::Row() const { return currentIndex().isValid() ? currentIndex().row() : FFixedRows; }

void TKVGrid::SetCol(int32_t Value) {
  const QModelIndex index = FModel->index(Row(), Value);
  if (index.isValid() && !IsFixed(Value, Row())) setCurrentIndex(index);
}

void TKVGrid::SetRow(int32_t Value) {
  const QModelIndex index = FModel->index(Value, Col());
  if (index.isValid() && !IsFixed(Col(), Value)) setCurrentIndex(index);
}

void TKVGrid::SetEditing(bool Value) {
  if (!Value) {
    FixEditedData();
    EndComboEditing();
  }
  FEditing = Value;
}

int32_t TKVGrid::DefaultRowHeight() const { return verticalHeader()->defaultSectionSize(); }

void TKVGrid::SetDefaultRowHeight(int32_t Value) {
  verticalHeader()->setDefaultSectionSize(Value);
  for (int32_t r = 0; r < FRowCount; ++r) setRowHeight(r, Value);
}

void TKVGrid::Refresh() {
  RefreshCounts();
  InvalidateControls();
}

void TKVGrid::FixEditedData() {
  if (state() != QAbstractItemView::EditingState || !FInplaceEdit) return;
  QLineEdit* editor = FInplaceEdit;
  commitData(editor);
  closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void TKVGrid::InvalidateControls() {
  if (FEditor->isVisible() || FComboList) FEditor->setGeometry(visualRect(currentIndex()));
  viewport()->update();
}

void TKVGrid::LockupChanged(QObject*) {
  if (!FComboList || !FData) return;
  FComboList->SetSelectedKey(FEditor->Key());
  FData->SetData(Col(), Row(), FEditor->currentText().toStdString());
  viewport()->update();
}

void TKVGrid::LockupKeyPress(QObject*, QChar& Key) {
  if (Key != u'\r') return;
  Key = QChar();
  if (FComboList && FData) FData->SetData(Col(), Row(), FEditor->currentText().toStdString());
  EndComboEditing();
  setFocus();
}

QString TKVGrid::CopyText() const {
  if (!FData) return {};
  int32_t left = Col(), right = Col(), top = Row(), bottom = Row();
  const QModelIndexList selected = selectionModel()->selectedIndexes();
  if (!selected.isEmpty()) {
    left = top = std::numeric_limits<int32_t>::max();
    right = bottom = -1;
    for (const QModelIndex& index : selected) {
      left = std::min(left, index.column());
      right = std::max(right, index.column());
      top = std::min(top, index.row());
      bottom = std::max(bottom, index.row());
    }
  }
  QString text;
  for (int32_t r = top; r <= bottom; ++r) {
    for (int32_t c = left; c <= right; ++c) {
      if (c > left) text += u'\t';
      text += qText(FData->GetData(c, r));
    }
    text += u"\r\n";
  }
  return text;
}

void TKVGrid::PasteText(const QString& Text) {
  if (!FData) return;
  const std::vector<TPastedCell> cells = splitPasted(Text, Col(), Row());
  if (cells.empty()) return;
  int32_t lastCol = 0, lastRow = 0;
  for (const TPastedCell& cell : cells) {
    lastCol = std::max(lastCol, cell.Col);
    lastRow = std::max(lastRow, cell.Row);
  }
  // The adapter refuses what it cannot hold cell by cell; the rest of the paste goes on.
  try {
    if (lastCol >= FData->GetColCount()) FData->SetColCount(lastCol + 1);
    if (lastRow >= FData->GetRowCount()) FData->SetRowCount(lastRow + 1);
  } catch (...) {
  }
  for (const TPastedCell& cell : cells) {
    try {
      FData->SetData(cell.Col, cell.Row, cell.Text.toStdString());
    } catch (...) {
    }
  }
  Refresh();
}

int32_t TKVGrid::UsableWidth() const {
  return width() - style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) - FColCount;
}

std::vector<int32_t> TKVGrid::CalcColWidths(int32_t AUsableWidth, std::vector<int32_t> Widths,
                                            const std::vector<double>& Shares) {
  const size_t n = std::min(Widths.size(), Shares.size());
  // A width beyond any screen is cut before it becomes an integer.
  constexpr double widest = 1 << 20;
  for (size_t i = 0; i < n; ++i)
    if (Shares[i] != 0 && std::isfinite(Shares[i]))
      Widths[i] = int32_t(std::clamp(roundHalfEven(double(AUsableWidth) * Shares[i]), 0.0, widest));
  int64_t sum = 0;
  for (const int32_t w : Widths) sum += w;
  if (!Widths.empty() && sum > AUsableWidth) {
    const auto widestColumn = std::max_element(Widths.begin(), Widths.end());
    *widestColumn = int32_t(std::max<int64_t>(0, *widestColumn - (sum - AUsableWidth)));
  }
  return Widths;
}

void TKVGrid::resizeEvent(QResizeEvent* Event) {
  QTableView::resizeEvent(Event);
  ApplyColWidths();
}

void TKVGrid::keyPressEvent(QKeyEvent* Event) {
  const bool ctrl = Event->modifiers().testFlag(Qt::ControlModifier);
  if (ctrl && Event->key() == Qt::Key_C) {
    QGuiApplication::clipboard()->setText(CopyText());
    return;
  }
  if (ctrl && Event->key() == Qt::Key_V) {
    PasteText(QGuiApplication::clipboard()->text());
    return;
  }
  if (Event->key() == Qt::Key_Escape) EndComboEditing();
  if ((Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) && state() != QAbstractItemView::EditingState &&
      FEditCol >= 0) {
    CommitEditText(FEditCol, FEditRow, qText(FEditText));
    ResetEditCell();
    return;
  }
  QTableView::keyPressEvent(Event);
}

void TKVGrid::paintEvent(QPaintEvent* Event) {
  RefreshCounts();
  QTableView::paintEvent(Event);
}

bool TKVGrid::viewportEvent(QEvent* Event) {
  if (Event->type() == QEvent::MouseMove) {
    // A hint belongs to one cell: entering another cancels it.
    const QModelIndex index = indexAt(static_cast<QMouseEvent*>(Event)->position().toPoint());
    const int32_t col = index.isValid() ? index.column() : -1, row = index.isValid() ? index.row() : -1;
    if (col != FMouseCol || row != FMouseRow) {
      FMouseCol = col;
      FMouseRow = row;
      QToolTip::hideText();
    }
  }
  return QTableView::viewportEvent(Event);
}

bool TKVGrid::eventFilter(QObject* Watched, QEvent* Event) {
  const bool combo = Watched == FEditor || (FEditor->lineEdit() && Watched == FEditor->lineEdit());
  if (combo && Event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(Event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      QChar ch = u'\r';
      LockupKeyPress(FEditor, ch);
      return true;
    }
    if (key == Qt::Key_Escape) {
      EndComboEditing();
      setFocus();
      return true;
    }
  }
  return QTableView::eventFilter(Watched, Event);
}

void TKVGrid::scrollContentsBy(int DX, int DY) {
  QTableView::scrollContentsBy(DX, DY);
  InvalidateControls();
}

void TKVGrid::currentChanged(const QModelIndex& Current, const QModelIndex& Previous) {
  QTableView::currentChanged(Current, Previous);  // commits and closes an open editor
  ResetEditCell();
  ShowComboEditor(Current);
}

void TKVGrid::closeEditor(QWidget* Editor, QAbstractItemDelegate::EndEditHint Hint) {
  if (Editor == FInplaceEdit) {
    // Escape puts the stored text back; any other end leaves no edit cell.
    if (Hint == QAbstractItemDelegate::RevertModelCache && FEditCol >= 0)
      FEditText = CellText(FEditCol, FEditRow);
    else
      ResetEditCell();
  }
  QTableView::closeEditor(Editor, Hint);
}

bool TKVGrid::edit(const QModelIndex& Index, EditTrigger Trigger, QEvent* Event) {
  // A click on the current cell opens its editor at once. The view would wait a double click's time first, and a
  // key typed meanwhile went nowhere: a depth typed right after the click was lost.
  if (Trigger == SelectedClicked) Trigger = EditKeyPressed;
  // A list cell that is current already (the only row's, after the panel was filled) opens its list on a click
  // or a key as well: no change of the current cell comes to open it, and a name typed there went nowhere.
  const bool opening = Trigger == EditKeyPressed || Trigger == AnyKeyPressed || Trigger == DoubleClicked;
  if (opening && Index.isValid() && Index == currentIndex() && !FComboList && FData && FEditing &&
      !IsFixed(Index.column(), Index.row()) && FData->GetCellItemList(Index.column(), Index.row())) {
    ShowComboEditor(Index);
    if (!FComboList) return false;
    // The key that opened it is its first typed character.
    if (Trigger == AnyKeyPressed && Event && Event->type() == QEvent::KeyPress && FEditor->lineEdit())
      QApplication::sendEvent(FEditor->lineEdit(), Event);
    return true;
  }
  return QTableView::edit(Index, Trigger, Event);
}

bool TKVGrid::IsInplaceEditable(int32_t ACol, int32_t ARow) const {
  return FEditing && FData && !IsFixed(ACol, ARow) && FData->GetCanEditCell(ACol, ARow) &&
         !FData->GetCellItemList(ACol, ARow);
}

std::string TKVGrid::CellText(int32_t ACol, int32_t ARow) const { return FData ? FData->GetData(ACol, ARow) : ""; }

void TKVGrid::RefreshCounts() {
  if (!FData) return;
  const int32_t cols = std::max(2, FData->GetColCount()), rows = std::max(2, FData->GetRowCount());
  if (cols != FColCount || rows != FRowCount) FModel->SetCounts(cols, rows);
  FitRowHeights();
}

// The current cell is never a fixed one.
void TKVGrid::KeepCurrentOutsideFixed() {
  const QModelIndex current = currentIndex();
  const int32_t col = std::min(std::max(current.isValid() ? current.column() : 0, FFixedCols), FColCount - 1);
  const int32_t row = std::min(std::max(current.isValid() ? current.row() : 0, FFixedRows), FRowCount - 1);
  if (!current.isValid() || col != current.column() || row != current.row()) {
    const QModelIndex index = FModel->index(row, col);
    if (index.isValid() && !IsFixed(col, row))
      selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  }
}

void TKVGrid::ApplyColWidths() {
  if (auto geometry = common::Supports<IKVGridGeometry>(FData)) {
    std::vector<int32_t> widths;
    std::vector<double> shares;
    for (int32_t c = 0; c < FColCount; ++c) {
      widths.push_back(columnWidth(c));
      shares.push_back(geometry->GetColRelativeWidth(c));
    }
    widths = CalcColWidths(UsableWidth(), std::move(widths), shares);
    for (int32_t c = 0; c < FColCount; ++c)
      if (widths[size_t(c)] != columnWidth(c)) setColumnWidth(c, widths[size_t(c)]);
  }
  FitRowHeights();
  InvalidateControls();
}

QRect TKVGrid::HeaderTextRect(int32_t ACol, int32_t ARow, const QRect& CellRect) const {
  QMargins margins;
  if (auto cellStyle = common::Supports<IKVGridStyleCell>(FData)) cellStyle->GetCellMargins(ACol, ARow, margins);
  return CellRect.adjusted(margins.left(), margins.top(), -margins.right(), -margins.bottom());
}

QFont TKVGrid::CellFont(int32_t ACol, int32_t ARow) const {
  if (auto cellStyle = common::Supports<IKVGridStyleCell>(FData))
    if (const std::optional<QFont> font = cellStyle->GetCellFont(ACol, ARow)) return *font;
  return font();
}

bool TKVGrid::IsCellWrapped(int32_t ACol, int32_t ARow, const QRect& TextRect) const {
  return QFontMetrics(CellFont(ACol, ARow)).horizontalAdvance(qText(CellText(ACol, ARow))) > TextRect.width();
}

TKVGrid::TCellLines TKVGrid::WrappedLines(int32_t ACol, int32_t ARow, int32_t Width) const {
  TCellLines result{CellFont(ACol, ARow), {}};
  const QStringList words = qText(CellText(ACol, ARow)).split(QRegularExpression(QStringLiteral("\\s+")),
                                                                Qt::SkipEmptyParts);
  if (words.isEmpty() || Width <= 0) return result;
  // Lines of whole words in the column's font; a word wider than the column stands on a line of its own.
  const QFontMetrics metrics(result.Font);
  QString line;
  for (const QString& word : words) {
    const QString joined = line.isEmpty() ? word : line + u' ' + word;
    if (line.isEmpty() || metrics.horizontalAdvance(joined) <= Width) {
      line = joined;
    } else {
      result.Lines.push_back(line);
      line = word;
    }
  }
  result.Lines.push_back(line);
  // Such a word is drawn smaller until its line fits: in steps of a tenth of the size, down to a readable least.
  const auto widest = [&](const QFont& Font) {
    const QFontMetrics m(Font);
    int32_t w = 0;
    for (const QString& l : result.Lines) w = std::max(w, int32_t(m.horizontalAdvance(l)));
    return w;
  };
  constexpr double leastPoints = 5;
  constexpr int32_t leastPixels = 7;
  if (const double points = result.Font.pointSizeF(); points > 0) {
    for (double size = points; widest(result.Font) > Width && size > leastPoints;) {
      size = std::max(leastPoints, size - std::max(0.5, points / 10));
      result.Font.setPointSizeF(size);
    }
  } else if (const int32_t pixels = result.Font.pixelSize(); pixels > 0) {
    for (int32_t size = pixels; widest(result.Font) > Width && size > leastPixels;) {
      size = std::max(leastPixels, size - std::max(1, pixels / 10));
      result.Font.setPixelSize(size);
    }
  }
  return result;
}

void TKVGrid::FitRowHeights() {
  if (!FData) return;
  // A cell is painted in its column less the grid line, as the view gives it: a text that fits the column only
  // with that line wraps when painted.
  const int32_t line = showGrid() ? 1 : 0;
  for (int32_t r = 0; r < FRowCount; ++r) {
    int32_t height = DefaultRowHeight();
    for (int32_t c = 0; c < FColCount; ++c) {
      const QRect cell(0, 0, columnWidth(c) - line, height - line);
      const QRect text = HeaderTextRect(c, r, cell);
      if (text.width() <= 0 || !IsCellWrapped(c, r, text)) continue;
      // Whole lines of the column's own font, also where a smaller one is drawn.
      const int32_t lines = int32_t(WrappedLines(c, r, text.width()).Lines.size());
      const int32_t needed = std::max(lines, 1) * QFontMetrics(CellFont(c, r)).lineSpacing();
      height = std::max(height, needed + (cell.height() - text.height()) + line + 2);
    }
    if (rowHeight(r) != height) setRowHeight(r, height);
  }
}

void TKVGrid::PaintCell(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const {
  const int32_t col = Index.column(), row = Index.row();
  const QRect rect = Option.rect;
  const bool fixed = IsFixed(col, row);
  // The current cell shows its focus frame, the rest of a selected range the highlight.
  const bool selected = !fixed && Option.state.testFlag(QStyle::State_Selected) && Index != currentIndex();
  Painter->save();
  Painter->setClipRect(rect);
  QColor textColor = palette().color(QPalette::Text);
  if (fixed) {
    QStyleOptionHeader header;
    header.initFrom(this);
    header.rect = rect;
    header.state = QStyle::State_Enabled | QStyle::State_Raised;
    style()->drawControl(QStyle::CE_HeaderSection, &header, Painter, this);
    textColor = palette().color(QPalette::ButtonText);
  } else {
    Painter->fillRect(rect, palette().brush(selected ? QPalette::Highlight : QPalette::Base));
    if (selected) textColor = palette().color(QPalette::HighlightedText);
  }
  uint32_t format = 0;
  QMargins margins;
  if (auto cellStyle = common::Supports<IKVGridStyleCell>(FData)) {
    if (const std::optional<QBrush> brush = cellStyle->GetCellBrush(col, row)) {
      Painter->fillRect(rect, *brush);
      textColor = palette().color(QPalette::Text);
    }
    if (const std::optional<QFont> font = cellStyle->GetCellFont(col, row)) Painter->setFont(*font);
    cellStyle->GetTextFormat(col, row, format);
    cellStyle->GetCellMargins(col, row, margins);
  }
  Painter->setPen(textColor);
  const QRect textRect = rect.adjusted(margins.left(), margins.top(), -margins.right(), -margins.bottom());
  const int flags = painters::DrawTextFlagsToQt(format);
  if (IsCellWrapped(col, row, textRect)) {
    // Line by line, as the row's height was fitted: centred as a block where the cell centres its text.
    const TCellLines wrapped = WrappedLines(col, row, textRect.width());
    Painter->setFont(wrapped.Font);
    const int32_t spacing = QFontMetrics(wrapped.Font).lineSpacing();
    const int32_t block = int32_t(wrapped.Lines.size()) * spacing;
    int32_t y = textRect.top();
    if (flags & Qt::AlignVCenter) y += (textRect.height() - block) / 2;
    else if (flags & Qt::AlignBottom) y += textRect.height() - block;
    const int lineFlags = (flags & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter | Qt::TextSingleLine;
    const QFontMetrics metrics(wrapped.Font);
    for (const QString& line : wrapped.Lines) {
      // A word still wider at the least size ends in an ellipsis: shortened visibly, never cut silently.
      const QString shown = metrics.horizontalAdvance(line) > textRect.width()
                                ? metrics.elidedText(line, Qt::ElideRight, textRect.width())
                                : line;
      Painter->drawText(QRect(textRect.left(), y, textRect.width(), spacing), lineFlags, shown);
      y += spacing;
    }
  } else
    Painter->drawText(textRect, flags, qText(CellText(col, row)));
  if (Option.state.testFlag(QStyle::State_HasFocus) && !fixed) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = rect.adjusted(1, 1, -1, -1);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, Painter, this);
  }
  Painter->restore();
}

QString TKVGrid::PrepareEditText(int32_t ACol, int32_t ARow) {
  if (ACol != FEditCol || ARow != FEditRow) {
    FEditCol = ACol;
    FEditRow = ARow;
    FEditText = CellText(ACol, ARow);
  }
  return qText(FEditText);
}

void TKVGrid::EditTextTyped(int32_t ACol, int32_t ARow, const QString& Text) {
  FEditCol = ACol;
  FEditRow = ARow;
  FEditText = Text.toStdString();
}

void TKVGrid::CommitEditText(int32_t ACol, int32_t ARow, const QString& Text) {
  if (!FData) return;
  const std::string value = (ACol == FEditCol && ARow == FEditRow) ? FEditText : Text.toStdString();
  // An unchanged text is not written: the cell's shown text may round the stored value.
  if (value != FData->GetData(ACol, ARow)) FData->SetData(ACol, ARow, value);
}

void TKVGrid::ResetEditCell() {
  FEditCol = FEditRow = -1;
  FEditText.clear();
}

void TKVGrid::ShowComboEditor(const QModelIndex& Index) {
  EndComboEditing();
  if (!Index.isValid() || !FData || !FEditing) return;
  const int32_t col = Index.column(), row = Index.row();
  if (IsFixed(col, row) || !FData->GetCanEditCell(col, row)) return;
  IPtr<IKVItemList> list = FData->GetCellItemList(col, row);
  if (!list) return;
  const QSignalBlocker blocker(FEditor);
  FEditor->setEditable(list->GetUserEdited());
  // A name typed is the name kept: no completion fills in a longer name of the list («Песок» stayed «Песок
  // гравелистый» on Enter); the list still drops down.
  if (FEditor->isEditable()) FEditor->setCompleter(nullptr);
  if (QLineEdit* edit = FEditor->lineEdit()) {
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::textEdited, this, &TKVGrid::ComboTextEdited, Qt::UniqueConnection);
  }
  FEditor->LoadFromKVItems(list);
  const QString text = qText(FData->GetData(col, row));
  if (FEditor->isEditable()) {
    FEditor->setCurrentIndex(FEditor->findText(text));
    FEditor->setEditText(text);
  } else {
    FEditor->setCurrentIndex(list->IndexOfKey(list->GetSelectedKey()));
  }
  FComboList = list;
  FEditor->setGeometry(visualRect(Index));
  FEditor->show();
  FEditor->raise();
  FEditor->setFocus();
  // Typed text replaces the cell's, as in the cells edited in place; a click in the text places the cursor.
  if (QLineEdit* edit = FEditor->lineEdit()) edit->selectAll();
}

void TKVGrid::EndComboEditing() {
  FixEditedData();
  FComboList = {};
  if (FEditor->isVisibleTo(viewport())) {
    // The focus comes back first: hiding a focused child would move the view to its next cell.
    if (FEditor->hasFocus() || (FEditor->lineEdit() && FEditor->lineEdit()->hasFocus())) setFocus();
    FEditor->hide();
  }
}

void TKVGrid::ComboTextEdited(const QString&) { LockupChanged(FEditor); }

}  // namespace app
