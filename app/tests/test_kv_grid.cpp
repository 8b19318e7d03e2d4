// The grid of the tables and its adapters: counts, copy and paste, editing and combo cells counted through a
// recording adapter, column widths, the per-cell key filter and the pick lists.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPaintEngine>
#include <QPainter>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QVBoxLayout>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <tuple>

#include "KVGridUnit.h"
#include "TestSupport.h"
#include "Unit_InputController_Grids.h"
#include "Unit_KVAdapters.h"

using namespace app;
using namespace app::test;
using common::IPtr;
using common::Make;

namespace {

using TWrite = std::tuple<int32_t, int32_t, std::string>;

// Cells in a map; every write, count request and throwing cell recorded.
class TRecordingAdapter : public TKVGridDataAdapter {
 public:
  int32_t Cols = 4, Rows = 5;
  std::map<std::pair<int32_t, int32_t>, std::string> Cells;
  std::vector<TWrite> Writes;
  std::vector<int32_t> ColCountAsked, RowCountAsked;
  std::set<std::pair<int32_t, int32_t>> Throwing;
  IPtr<IKVItemList> PickList;
  int32_t PickCol = -1;
  std::vector<double> Shares;

  int32_t GetColCount() override { return Cols; }
  int32_t GetRowCount() override { return Rows; }
  void SetColCount(int32_t Value) override { ColCountAsked.push_back(Value); }
  void SetRowCount(int32_t Value) override { RowCountAsked.push_back(Value); }
  bool GetCanEditCell(int32_t, int32_t ARow) override { return ARow > 0; }
  std::string GetData(int32_t ACol, int32_t ARow) override { return Cells[{ACol, ARow}]; }
  void SetData(int32_t ACol, int32_t ARow, const std::string& Value) override {
    if (Throwing.contains({ACol, ARow})) throw std::runtime_error("refused");
    Writes.emplace_back(ACol, ARow, Value);
    Cells[{ACol, ARow}] = Value;
  }
  IPtr<IKVItemList> GetCellItemList(int32_t ACol, int32_t ARow) override {
    return ACol == PickCol && ARow > 0 ? PickList : IPtr<IKVItemList>();
  }
  std::string GetCellHint(int32_t ACol, int32_t ARow) override {
    return ARow == 0 ? "Заголовок " + std::to_string(ACol) : std::string();
  }
  double GetColRelativeWidth(int32_t ACol) override { return size_t(ACol) < Shares.size() ? Shares[size_t(ACol)] : 0; }
};

IPtr<TRecordingAdapter> filledAdapter() {
  auto adapter = Make<TRecordingAdapter>();
  for (int32_t r = 0; r < adapter->Rows; ++r)
    for (int32_t c = 0; c < adapter->Cols; ++c) adapter->Cells[{c, r}] = std::to_string(c) + ":" + std::to_string(r);
  return adapter;
}

IPtr<IKVItemList> pickList(bool UserEdited, int32_t SelectedKey) {
  auto list = Make<TKVItemList>(UserEdited);
  list->Add(Make<TKVCachedItem>(10, "Квадрат"));
  list->Add(Make<TKVCachedItem>(20, "Треугольник"));
  list->Add(Make<TKVCachedItem>(30, "Круг"));
  list->SetSelectedKey(SelectedKey);
  return list;
}


// A shown, active window with the grid and one more field to move the focus to.
struct TGridWindow {
  QWidget Window;
  TKVGrid* Grid;
  QLineEdit* Other;
  IPtr<TRecordingAdapter> Adapter = filledAdapter();
  TGridWindow() {
    auto* layout = new QVBoxLayout(&Window);
    Grid = new TKVGrid(&Window);
    Other = new QLineEdit(&Window);
    layout->addWidget(Grid);
    layout->addWidget(Other);
    Window.resize(420, 260);
    Grid->SetData(Adapter);
    Grid->SetEditing(true);
    Window.show();
    Window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&Window));
    Grid->setFocus();
  }
  QLineEdit* InplaceEditor() const {
    for (auto* edit : Grid->viewport()->findChildren<QLineEdit*>())
      if (edit->isVisible() && edit->parentWidget() == Grid->viewport()) return edit;
    return nullptr;
  }
  // The first key opens the line editor (and is typed into it); the rest go to the editor, as the focus does.
  void TypeInGrid(const QString& Text) {
    typeText(Grid, Text.left(1));
    if (QLineEdit* editor = InplaceEditor()) typeText(editor, Text.mid(1));
  }
  void Settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

TEST(KVItems, ListsFindByKeyAndStartWithoutSelection) {
  auto typed = Make<TKVItemList>();
  EXPECT_TRUE(typed->GetUserEdited());
  EXPECT_EQ(typed->GetSelectedKey(), -1);
  auto list = pickList(false, -1);
  list->Add(Make<TKVCachedItem>(20, "Второй с тем же ключом"));
  EXPECT_FALSE(list->GetUserEdited());
  EXPECT_EQ(list->IndexOfKey(20), 1);
  EXPECT_EQ(list->ItemByKey(20)->GetCaption(), "Треугольник");
  EXPECT_EQ(list->IndexOfKey(99), -1);
  EXPECT_FALSE(list->ItemByKey(99));
  EXPECT_TRUE(common::Supports<IKVItemList>(list));

  IPtr<TKVGridDataAdapter> base = Make<TKVGridDataAdapter>();
  uint32_t format = 77;
  QMargins margins(1, 2, 3, 4);
  base->GetTextFormat(0, 0, format);
  base->GetCellMargins(0, 0, margins);
  EXPECT_EQ(format, 0u);
  EXPECT_EQ(margins, QMargins());
  EXPECT_EQ(base->GetColCount(), 0);
  EXPECT_FALSE(base->GetCellBrush(0, 0));
  EXPECT_TRUE(common::Supports<IKVGridGeometry>(base) && common::Supports<IKVGridStyleCell>(base));
}

TEST(KVGrid, CountsAreAtLeastTwoAndFollowTheAdapter) {
  TKVGrid grid;
  EXPECT_EQ(grid.ColCount(), 2);
  EXPECT_EQ(grid.RowCount(), 2);
  auto adapter = Make<TRecordingAdapter>();
  adapter->Cols = 1;
  adapter->Rows = 0;
  grid.SetData(adapter);
  EXPECT_EQ(grid.ColCount(), 2);
  EXPECT_EQ(grid.RowCount(), 2);
  EXPECT_EQ(grid.model()->rowCount(), 2);
  adapter->Cols = 6;
  adapter->Rows = 9;
  grid.Refresh();
  EXPECT_EQ(grid.ColCount(), 6);
  EXPECT_EQ(grid.model()->rowCount(), 9);
  // Fixed cells are header cells: never current, never editable; the header hint is the adapter's.
  EXPECT_EQ(grid.Col(), 1);
  EXPECT_EQ(grid.Row(), 1);
  grid.SetRow(0);
  EXPECT_EQ(grid.Row(), 1);
  EXPECT_EQ(grid.model()->flags(grid.model()->index(0, 2)), Qt::NoItemFlags);
  EXPECT_EQ(grid.model()->data(grid.model()->index(0, 2), Qt::ToolTipRole).toString(), "Заголовок 2");
  EXPECT_FALSE(grid.model()->data(grid.model()->index(1, 2), Qt::ToolTipRole).isValid());
  grid.SetData({});
  EXPECT_EQ(grid.ColCount(), 2);
}

TEST(KVGrid, CopiesTheSelectedBlockWithCrLf) {
  TGridWindow w;
  const QModelIndex from = w.Grid->model()->index(1, 1), to = w.Grid->model()->index(2, 3);
  w.Grid->selectionModel()->select(QItemSelection(from, to), QItemSelectionModel::ClearAndSelect);
  EXPECT_EQ(w.Grid->CopyText(), "1:1\t2:1\t3:1\r\n1:2\t2:2\t3:2\r\n");
  QTest::keyClick(w.Grid, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "1:1\t2:1\t3:1\r\n1:2\t2:2\t3:2\r\n");
}

struct TPasteCase {
  const char* Name;
  const char16_t* Text;
  std::vector<TWrite> Writes;
  std::vector<int32_t> ColsAsked, RowsAsked;
};

TEST(KVGrid, PasteTable) {
  const TPasteCase cases[] = {
      {"two lines of two at (1, 1) in a 2 x 2 table", u"a\tb\r\nc\td\r\n",
       {{1, 1, "a"}, {2, 1, "b"}, {1, 2, "c"}, {2, 2, "d"}}, {3}, {3}},
      {"a tab right before the line end writes one cell", u"a\t\r\n", {{1, 1, "a"}}, {}, {}},
      {"ё and я are both kept, and a last row without CR is written", u"ёж\r\nя", {{1, 1, "ёж"}, {1, 2, "я"}}, {}, {3}},
      {"signs, dashes and accented letters are kept", u"№ 5° м² – é", {{1, 1, "№ 5° м² – é"}}, {}, {}},
      {"control characters are dropped", u"1\x01" "2\x7f" "3\x85", {{1, 1, "123"}}, {}, {}},
      {"LF alone ends a row like CR LF", u"x\ny\r\nz", {{1, 1, "x"}, {1, 2, "y"}, {1, 3, "z"}}, {}, {4}},
      {"an empty line writes one empty cell", u"p\r\n\r\nq\r\n", {{1, 1, "p"}, {1, 2, ""}, {1, 3, "q"}}, {}, {4}},
      {"empty clipboard writes nothing", u"", {}, {}, {}},
  };
  for (const TPasteCase& c : cases) {
    TKVGrid grid;
    auto adapter = Make<TRecordingAdapter>();
    adapter->Cols = adapter->Rows = 2;
    grid.SetData(adapter);
    grid.PasteText(QString::fromUtf16(c.Text));
    EXPECT_EQ(adapter->Writes, c.Writes) << c.Name;
    EXPECT_EQ(adapter->ColCountAsked, c.ColsAsked) << c.Name;
    // The row count asked is the first one beyond the adapter's 2 rows that the paste reached.
    EXPECT_EQ(adapter->RowCountAsked, c.RowsAsked) << c.Name;
  }
}

TEST(KVGrid, PasteGoesOnPastACellTheAdapterRefuses) {
  TGridWindow w;
  w.Adapter->Throwing = {{2, 1}};
  QGuiApplication::clipboard()->setText("a\tb\tc\r\nd\te\tf\r\n");
  QTest::keyClick(w.Grid, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(w.Adapter->Writes,
            (std::vector<TWrite>{{1, 1, "a"}, {3, 1, "c"}, {1, 2, "d"}, {2, 2, "e"}, {3, 2, "f"}}));
}

TEST(KVGrid, EditingWritesChangedTextsOnce) {
  TGridWindow w;
  w.TypeInGrid("75");  // typing opens the editor on the current cell (1, 1)
  QLineEdit* editor = w.InplaceEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), "75");
  EXPECT_EQ(w.Grid->EditCol(), 1);
  EXPECT_EQ(w.Grid->EditText(), "75");
  EXPECT_TRUE(w.Adapter->Writes.empty());
  QTest::keyClick(editor, Qt::Key_Down);
  w.Settle();
  EXPECT_EQ(w.Adapter->Writes, (std::vector<TWrite>{{1, 1, "75"}}));
  EXPECT_EQ(w.Grid->Row(), 2);
  EXPECT_EQ(w.Grid->EditCol(), -1);

  // Opened and left unchanged: nothing is written.
  QTest::keyClick(w.Grid, Qt::Key_F2);
  editor = w.InplaceEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), "1:2");
  QTest::keyClick(editor, Qt::Key_Down);
  w.Settle();
  EXPECT_EQ(w.Adapter->Writes.size(), 1u);

  // Escape puts the stored text back.
  w.TypeInGrid("99");
  editor = w.InplaceEditor();
  ASSERT_NE(editor, nullptr);
  QTest::keyClick(editor, Qt::Key_Escape);
  w.Settle();
  EXPECT_EQ(w.InplaceEditor(), nullptr);
  EXPECT_EQ(w.Grid->EditText(), "1:3");
  QTest::keyClick(w.Grid, Qt::Key_F2);
  ASSERT_NE(w.InplaceEditor(), nullptr);
  EXPECT_EQ(w.InplaceEditor()->text(), "1:3");
  QTest::keyClick(w.InplaceEditor(), Qt::Key_Escape);
  w.Settle();
  EXPECT_EQ(w.Adapter->Writes.size(), 1u);

  // Leaving the grid commits.
  w.TypeInGrid("4");
  ASSERT_NE(w.InplaceEditor(), nullptr);
  w.Other->setFocus();
  w.Settle();
  EXPECT_EQ(w.Adapter->Writes.back(), TWrite(1, 3, "4"));
  EXPECT_EQ(w.Adapter->Writes.size(), 2u);

  // FixEditedData writes the open editor's text; with editing off nothing opens.
  w.Grid->setFocus();
  w.TypeInGrid("8");
  w.Grid->FixEditedData();
  w.Settle();
  EXPECT_EQ(w.Adapter->Writes.back(), TWrite(1, 3, "8"));
  EXPECT_EQ(w.InplaceEditor(), nullptr);
  w.Grid->SetEditing(false);
  w.TypeInGrid("6");
  EXPECT_EQ(w.InplaceEditor(), nullptr);
  EXPECT_EQ(w.Adapter->Writes.size(), 3u);
}

TEST(KVGrid, KeyFilterFollowsTheCellsColumn) {
  TRussianFormat format;
  TGridWindow w;
  TicGridInputElement element(
      w.Grid,
      [](int32_t ACol, int32_t, void*) { return ACol == 1 ? TicOptions{icoAllowDecimalSeparator} : TicOptions{icoAllowChar}; },
      nullptr);
  const struct {
    int32_t Col;
    const char* Keys;
    const char* Expected;
  } cases[] = {{1, "a1.5b", "1,5"}, {2, "a1.5b", "a1.5b"}};
  for (const auto& c : cases) {
    w.Grid->SetCol(c.Col);
    w.TypeInGrid(c.Keys);
    QLineEdit* editor = w.InplaceEditor();
    ASSERT_NE(editor, nullptr) << c.Col;
    EXPECT_EQ(editor->text(), QString::fromUtf8(c.Expected)) << c.Col;
    QTest::keyClick(editor, Qt::Key_Return);
    w.Settle();
    EXPECT_EQ(w.Adapter->Cells[std::pair(c.Col, 1)], c.Expected) << c.Col;
  }
}

TEST(KVGrid, ListCellOpensADropDownOnTheSelectedKey) {
  TGridWindow w;
  w.Adapter->PickCol = 2;
  w.Adapter->PickList = pickList(false, 20);
  TKVComboBox* combo = w.Grid->EditorCombo();
  EXPECT_FALSE(combo->isVisible());
  w.Grid->SetCol(2);
  ASSERT_TRUE(combo->isVisible());
  EXPECT_FALSE(combo->isEditable());
  EXPECT_EQ(combo->currentText(), "Треугольник");
  EXPECT_EQ(combo->Key(), 20);
  EXPECT_EQ(combo->geometry(), w.Grid->visualRect(w.Grid->currentIndex()));
  // A list cell is never edited in the line editor.
  EXPECT_FALSE(w.Grid->model()->flags(w.Grid->currentIndex()).testFlag(Qt::ItemIsEditable));

  QTest::keyClick(combo, Qt::Key_Down);
  EXPECT_EQ(w.Adapter->Writes, (std::vector<TWrite>{{2, 1, "Круг"}}));
  EXPECT_EQ(w.Adapter->PickList->GetSelectedKey(), 30);
  QTest::keyClick(combo, Qt::Key_Return);
  EXPECT_FALSE(combo->isVisible());
  EXPECT_EQ(w.Adapter->Writes.size(), 2u);

  // Moving on hides it; a cell of another column opens nothing.
  w.Grid->SetRow(2);
  EXPECT_TRUE(combo->isVisible());
  w.Grid->SetCol(1);
  EXPECT_FALSE(combo->isVisible());
  combo->SetKey(99);
  EXPECT_EQ(combo->Key(), -1);
}

// A list cell narrower than its names: the drop-down list that opens is as wide as the longest of them, also
// in a style that leaves a combo box's list as wide as the box.
TEST(KVGrid, DropDownListIsAsWideAsItsLongestName) {
  for (const char* styleName : {"Windows", "Fusion"}) {
    SCOPED_TRACE(styleName);
    std::unique_ptr<QStyle> style(QStyleFactory::create(styleName));
    ASSERT_NE(style, nullptr);
    TGridWindow w;
    w.Adapter->PickCol = 2;
    const auto list = Make<TKVItemList>(false);
    const char* const names[] = {"Песок", "Суглинок тугопластичный с гравием", "Глина"};
    for (int32_t i = 0; i < 3; ++i) list->Add(Make<TKVCachedItem>(i + 1, names[i]));
    list->SetSelectedKey(1);
    w.Adapter->PickList = list;
    w.Grid->setColumnWidth(2, 50);
    TKVComboBox* combo = w.Grid->EditorCombo();
    combo->setStyle(style.get());
    w.Grid->SetCol(2);
    ASSERT_TRUE(combo->isVisible());
    combo->showPopup();
    QApplication::processEvents();
    const int needed = combo->view()->fontMetrics().horizontalAdvance(QString::fromUtf8(names[1]));
    EXPECT_LT(combo->width(), needed) << "the cell is narrower than the name";
    EXPECT_GE(combo->view()->viewport()->width(), needed);
    combo->hidePopup();
    combo->setStyle(nullptr);
  }
}

TEST(KVGrid, EditableComboTakesATypedName) {
  TGridWindow w;
  w.Adapter->PickCol = 1;
  w.Adapter->PickList = pickList(true, -1);
  w.Adapter->Cells[{1, 2}] = "Круг";
  w.Grid->SetRow(2);
  TKVComboBox* combo = w.Grid->EditorCombo();
  ASSERT_TRUE(combo->isVisible());
  ASSERT_TRUE(combo->isEditable());
  EXPECT_EQ(combo->currentText(), "Круг");
  EXPECT_EQ(combo->Key(), 30);
  combo->lineEdit()->selectAll();
  typeText(combo->lineEdit(), "Суглинок");
  EXPECT_EQ(w.Adapter->Cells[std::pair(1, 2)], "Суглинок");
  EXPECT_EQ(combo->Key(), -1);
  EXPECT_EQ(w.Adapter->PickList->GetSelectedKey(), -1);
  QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
  EXPECT_FALSE(combo->isVisible());
  EXPECT_EQ(w.Adapter->Writes.back(), TWrite(1, 2, "Суглинок"));
  EXPECT_EQ(combo->count(), 3);  // a typed name is not added to the choices
}

// A name typed that begins a longer name of the list is the name kept on Enter, not the longer one the list
// would complete it to (and the longer one's key), as it is kept on Tab.
TEST(KVGrid, EnterKeepsATypedPrefixOfAListedName) {
  const char* const names[] = {"Песок гравелистый", "Песок средней крупности", "Супесь твердая"};
  for (const char* typed : {"Песок", "Супесь", "песок гр"}) {
    SCOPED_TRACE(typed);
    TGridWindow w;
    w.Adapter->PickCol = 1;
    const auto list = Make<TKVItemList>(true);
    for (int32_t i = 0; i < 3; ++i) list->Add(Make<TKVCachedItem>(i + 1, names[i]));
    list->SetSelectedKey(-1);
    w.Adapter->PickList = list;
    w.Grid->SetRow(2);
    TKVComboBox* combo = w.Grid->EditorCombo();
    ASSERT_TRUE(combo->isVisible());
    typeText(combo->lineEdit(), QString::fromUtf8(typed));
    EXPECT_EQ(combo->lineEdit()->text(), QString::fromUtf8(typed));
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    EXPECT_FALSE(combo->isVisible());
    EXPECT_EQ(w.Adapter->Cells[std::pair(1, 2)], typed);
    EXPECT_EQ(list->GetSelectedKey(), -1);
  }
}

// A grid of one row whose list cell is current already (as the first soil of a new borehole): no change of the
// current cell opens its list, so a click on it and a key typed on it open it, and the key is the name's first.
TEST(KVGrid, TheCurrentListCellOfTheOnlyRowOpensOnAClickAndOnAKey) {
  for (const bool byClick : {true, false}) {
    SCOPED_TRACE(byClick ? "click" : "key");
    TGridWindow w;
    w.Adapter->Rows = 2;
    w.Adapter->PickCol = 1;
    w.Adapter->PickList = pickList(true, -1);
    w.Grid->SetData(w.Adapter);
    w.Grid->SetCol(1);
    TKVComboBox* combo = w.Grid->EditorCombo();
    // The panel's refresh closes the list it opened, the cell staying current.
    w.Grid->SetData(w.Adapter);
    ASSERT_EQ(w.Grid->currentIndex(), w.Grid->model()->index(1, 1));
    ASSERT_FALSE(combo->isVisible());
    w.Grid->setFocus();
    if (byClick) {
      const QPoint at = w.Grid->visualRect(w.Grid->currentIndex()).center();
      QTest::mouseClick(w.Grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
      w.Settle();
      ASSERT_TRUE(combo->isVisible());
      typeText(combo->lineEdit(), QString::fromUtf8("Глина"));
    } else {
      typeText(w.Grid, QString::fromUtf8("Г"));
      ASSERT_TRUE(combo->isVisible());
      typeText(combo->lineEdit(), QString::fromUtf8("лина"));
    }
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(w.Adapter->Cells[std::pair(1, 1)], "Глина");
  }
}

// A paint device that keeps the texts drawn on it, each run of text with its place: what a reader sees, apart
// from the fonts that draw it.
class TTextRecorder : public QPaintDevice {
 public:
  struct TItem {
    QPointF At;
    QString Text;
  };
  explicit TTextRecorder(QSize Size) : FSize(Size), FEngine(this) {}
  QPaintEngine* paintEngine() const override { return &FEngine; }
  std::vector<TItem> Items;

  // The lines drawn: runs on one baseline joined left to right, lines from the top.
  QStringList Lines() const {
    std::map<int, std::map<double, QString>> rows;
    for (const TItem& item : Items)
      if (!item.Text.trimmed().isEmpty()) rows[int(std::lround(item.At.y()))][item.At.x()] += item.Text;
    QStringList lines;
    for (const auto& [y, runs] : rows) {
      QString line;
      for (const auto& [x, text] : runs) line += text;
      lines.push_back(line.trimmed());
    }
    return lines;
  }

 protected:
  int metric(PaintDeviceMetric Metric) const override {
    switch (Metric) {
      case PdmWidth: return FSize.width();
      case PdmHeight: return FSize.height();
      case PdmWidthMM: return FSize.width() * 254 / 960;
      case PdmHeightMM: return FSize.height() * 254 / 960;
      case PdmNumColors: return 1 << 24;
      case PdmDepth: return 32;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY: return 96;
      case PdmDevicePixelRatio: return 1;
      case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
      default: return 0;
    }
  }

 private:
  class TEngine : public QPaintEngine {
   public:
    explicit TEngine(TTextRecorder* Owner) : QPaintEngine(AllFeatures), FOwner(Owner) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& State) override {
      if (State.state() & DirtyTransform) FTransform = State.transform();
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    // The base's two polygon forms call each other: one of them ends the chain.
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF& At, const QTextItem& Item) override {
      FOwner->Items.push_back({FTransform.map(At), Item.text()});
    }
    Type type() const override { return User; }

   private:
    TTextRecorder* FOwner;
    QTransform FTransform;
  };
  QSize FSize;
  mutable TEngine FEngine;
};

// Narrow columns broke numbers and words anywhere ("6012335.1" over "0", "УГВот" over "н,м", "тугопластичны"
// over "й"): a cell breaks its text between words only, and a number or a word is drawn whole.
TEST(KVGrid, NarrowColumnsBreakNeitherNumbersNorWords) {
  const QStringList texts = {"6012335.10", "-512330.125", "УГВотн,м", "Суглинок тугопластичный",
                             "X-координата вершины, м", "Песок средней крупности, насыщенный водой"};
  for (const int columnWidth : {28, 45, 70}) {
    for (const QString& text : texts) {
      TKVGrid grid;
      auto adapter = Make<TRecordingAdapter>();
      adapter->Cols = 2;
      adapter->Rows = 2;
      adapter->Shares = {0.5, 0.5};
      adapter->Cells[{1, 1}] = text.toStdString();
      grid.SetData(adapter);
      grid.resize(2 * columnWidth + grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &grid) + 2, 300);
      grid.show();
      QCoreApplication::processEvents();
      TTextRecorder recorder(grid.size());
      grid.render(&recorder);
      const QStringList lines = recorder.Lines();
      ASSERT_FALSE(lines.isEmpty()) << text.toStdString();
      // The lines are the text's words in order, each on one line: whole, or, where not even the least size
      // holds it, its beginning and an ellipsis; the next line goes on with the next word.
      const QStringList words = text.simplified().split(u' ');
      qsizetype next = 0;
      for (const QString& line : lines)
        for (const QString& drawn : line.split(u' ')) {
          ASSERT_LT(next, words.size()) << line.toStdString();
          const QString& word = words[next++];
          const bool whole = drawn == word;
          const bool shortened = drawn.endsWith(QChar(0x2026)) && word.startsWith(drawn.chopped(1));
          EXPECT_TRUE(whole || shortened) << "\"" << drawn.toStdString() << "\" of \"" << word.toStdString() << "\" in "
                                          << columnWidth << " pixels";
        }
      EXPECT_EQ(next, words.size()) << text.toStdString() << " in " << columnWidth << " pixels";
    }
  }
  // The picture of a narrow vertex grid with site coordinates, for the eye.
  TKVGrid grid;
  auto adapter = Make<TRecordingAdapter>();
  adapter->Cols = 3;
  adapter->Rows = 4;
  adapter->Shares = {0.2, 0.4, 0.4};
  adapter->Cells = {{{0, 0}, "№"}, {{1, 0}, "X-координата, м"}, {{2, 0}, "УГВотн,м"}, {{0, 1}, "1"},
                    {{1, 1}, "512630.122"}, {{2, 1}, "6012335.100"}, {{0, 2}, "2"}, {{1, 2}, "512646.500"},
                    {{2, 2}, "6012709.122"}, {{0, 3}, "3"}, {{1, 3}, "Суглинок тугопластичный"}, {{2, 3}, "6012700.760"}};
  grid.SetData(adapter);
  grid.SetFixedRows(1);
  grid.resize(150, 200);
  grid.show();
  QCoreApplication::processEvents();
  QDir().mkpath(RV_SCREENSHOT_DIR);
  grid.grab().save(RV_SCREENSHOT_DIR "/grid_narrow_columns.png");
}

// The soils table's shares (computed and entered saturated weight) plus a column without a share.
TEST(KVGrid, ColumnWidthsFollowTheShares) {
  const std::vector<std::vector<double>> shareSets = {
      {0.08, 0.22, 0.10, 0.07, 0.09, 0.07, 0.07, 0.07, 0.07, 0.12, 0},
      {0.12, 0.36, 0.12, 0.08, 0.13, 0.16, 0},
      {0.25, 0.25, 0.5, 0}};
  for (const auto& shares : shareSets) {
    for (const int gridWidth : {300, 517, 702, 1001}) {
      TKVGrid grid;
      auto adapter = Make<TRecordingAdapter>();
      adapter->Cols = int32_t(shares.size());
      adapter->Shares = shares;
      grid.SetData(adapter);
      const int32_t last = adapter->Cols - 1;
      grid.SetColWidths(last, 33);
      grid.resize(gridWidth, 200);
      grid.show();
      QCoreApplication::processEvents();
      const int usable = gridWidth - grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &grid) -
                         adapter->Cols;
      // Rounded shares plus the untouched column, and the first of the widest shares, which gives up any excess.
      int sum = 0, rounded = 33;
      size_t widest = 0;
      for (int32_t c = 0; c < adapter->Cols; ++c) {
        sum += grid.ColWidths(c);
        rounded += int(std::nearbyint(usable * shares[size_t(c)]));  // halves to even
        if (shares[size_t(c)] > shares[widest]) widest = size_t(c);
      }
      EXPECT_EQ(sum, std::min(rounded, usable)) << gridWidth;
      for (int32_t c = 0; c < last; ++c) {
        if (size_t(c) != widest || rounded <= usable) {
          EXPECT_LE(std::abs(grid.ColWidths(c) - usable * shares[size_t(c)]), 1.0) << gridWidth << " col " << c;
        }
      }
      EXPECT_EQ(grid.ColWidths(last), 33) << gridWidth;
    }
  }
}

TEST(KVGrid, WidestColumnGivesUpTheExcess) {
  // 102 x (0.25, 0.25, 0.5) rounds halves to even: 26 + 26 + 51 = 103, so the widest gives up one pixel.
  EXPECT_EQ(TKVGrid::CalcColWidths(102, {9, 9, 9}, {0.25, 0.25, 0.5}), (std::vector<int32_t>{26, 26, 50}));
  // 98 x 0.25 = 24.5 rounds to 24; a share of 0 leaves its column, which counts in the sum.
  EXPECT_EQ(TKVGrid::CalcColWidths(98, {9, 40, 9}, {0.25, 0, 0.75}), (std::vector<int32_t>{24, 40, 34}));
  // The first of equal widest columns, never below zero; a share that is not a number leaves the column.
  EXPECT_EQ(TKVGrid::CalcColWidths(10, {0, 0, 5}, {0.6, 0.6, std::nan("")}), (std::vector<int32_t>{0, 6, 5}));
  EXPECT_EQ(TKVGrid::CalcColWidths(-20, {0, 0}, {0.5, 0.5}), (std::vector<int32_t>{0, 0}));
}

}  // namespace
