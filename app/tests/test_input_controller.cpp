// Input elements: the key filter and the paste check as pure functions, and the same rule on line edits,
// combo boxes and grid cell editors.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QRegularExpressionValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QToolTip>

#include "TestSupport.h"
#include "Unit_InputController.h"
#include "Unit_InputController_Grids.h"

using namespace app;
using namespace app::test;

namespace {

const TicOptions Signed{icoAllowMinus, icoAllowDecimalSeparator};
const TicOptions None{};

struct TKeyCase {
  TicOptions Options;
  const char* Text;
  int SelStart, SelLength;
  char16_t Key;
  char16_t Expected;  // 0: refused
};

TEST(InputFilter, KeyTable) {
  TRussianFormat format;
  const TKeyCase cases[] = {
      {Signed, "", 0, 0, u'-', u'-'},         // minus in an empty field
      {Signed, "12", 2, 0, u'.', u','},       // the full stop types the separator
      {Signed, "12", 2, 0, u',', u','},
      {Signed, "12,5", 4, 0, u',', 0},        // a second separator
      {Signed, "12,5", 4, 0, u'.', 0},
      {Signed, "12", 2, 0, u'a', 0},          // letters
      {Signed, "1234", 2, 2, u'5', u'5'},     // the selection is replaced: "125"
      {Signed, "1234", 0, 4, u'-', u'-'},     // all selected: "-"
      {Signed, "-", 1, 0, u'5', u'5'},
      {Signed, "5", 0, 0, u'-', u'-'},
      {Signed, "12", 1, 0, u'-', 0},          // "1-2"
      {Signed, "12", 2, 0, u'\b', u'\b'},     // control characters pass
      {Signed, "", 0, 0, u',', 0},            // "," alone is not a number
      {Signed, "5", 0, 0, u'.', u','},        // ",5" and "12," read as numbers, as the platform's did
      {Signed, "1\u00A0234", 6, 0, u'5', u'5'},
      {None, "", 0, 0, u'-', 0},
      {None, "12", 2, 0, u'.', 0},
      {None, "12", 2, 0, u',', 0},
      {None, "1", 1, 0, u'2', u'2'},
      {None, "12", 0, 0, u'-', 0},
      {None, "12", 2, 0, u'a', 0},
      {TicOptions{icoAllowChar}, "12", 2, 0, u'.', u'.'},
      {TicOptions{icoAllowChar}, "12", 2, 0, u'a', u'a'},
  };
  for (const TKeyCase& c : cases) {
    QChar key(c.Key);
    EXPECT_TRUE(FilterKey(c.Options, TicEditState{QString::fromUtf8(c.Text), c.SelStart, c.SelLength}, key));
    EXPECT_EQ(key, QChar(c.Expected)) << "text \"" << c.Text << "\" key " << char(c.Key);
  }
  QChar key('5');
  EXPECT_FALSE(FilterKey(Signed, std::nullopt, key));
  EXPECT_EQ(key, QChar('5'));
}

TEST(InputFilter, PasteCases) {
  TRussianFormat format;
  const TicEditState empty{};
  EXPECT_TRUE(IsPasteAllowed({icoAllowDecimalSeparator}, empty, "1 000,5"));
  EXPECT_TRUE(IsPasteAllowed({icoAllowDecimalSeparator}, empty, "1\u00A0000,5"));
  EXPECT_FALSE(IsPasteAllowed({icoAllowDecimalSeparator}, empty, "abc"));
  EXPECT_TRUE(IsPasteAllowed({icoAllowChar}, empty, "abc"));
  EXPECT_FALSE(IsPasteAllowed(None, empty, "1,5"));
  EXPECT_FALSE(IsPasteAllowed(None, empty, "-1"));
  EXPECT_TRUE(IsPasteAllowed({icoAllowMinus}, empty, "-"));
  EXPECT_FALSE(IsPasteAllowed(None, empty, "-"));
  EXPECT_TRUE(IsPasteAllowed(None, empty, ""));
  EXPECT_FALSE(IsPasteAllowed(Signed, empty, "1e400"));  // beyond the range of Double
  EXPECT_TRUE(IsPasteAllowed(Signed, TicEditState{"12", 1, 0}, "5"));
  EXPECT_FALSE(IsPasteAllowed(Signed, TicEditState{"12,5", 4, 0}, ",5"));
  EXPECT_FALSE(IsPasteAllowed(Signed, std::nullopt, "5"));
}

// Types Keys into Edit and, alongside, applies FilterKey to the same keys: the widget and the rule agree.
void expectTypingAgrees(QWidget* Target, QLineEdit* Edit, TicOptions Options, const QString& Keys) {
  Edit->clear();
  QString expected;
  for (const QChar typed : Keys) {
    QChar key = typed;
    FilterKey(Options, TicEditState{expected, int(expected.size()), 0}, key);
    if (!key.isNull()) expected += key;
    QTest::keyClicks(Target, QString(typed));
  }
  EXPECT_EQ(Edit->text(), expected) << Keys.toStdString();
}

TEST(InputElement, TypingObeysTheRule) {
  TRussianFormat format;
  QLineEdit edit;
  TicInputElement element(&edit, Signed);
  for (const char* keys : {"12.5a,3", "-1.5", "1-", "a", ".5", "1 000,5", "1e5"})
    expectTypingAgrees(&edit, &edit, Signed, QString::fromUtf8(keys));
  element.SetOptions(None);
  for (const char* keys : {"-12.5", "12,3"}) expectTypingAgrees(&edit, &edit, None, QString::fromUtf8(keys));
}

// The thickness field took "5", then dropped the minus of "-5" without a word: a refused key now says why in a
// tooltip under the field, and the text stays as it was. A text the program sets says nothing.
TEST(InputElement, RefusedCharacterIsAnnouncedNotDroppedSilently) {
  const struct {
    TicOptions Options;
    const char* Before;
    char Key;
    const char* Said;
  } cases[] = {
      {TicOptions{icoAllowDecimalSeparator}, "5", '-', "Отрицательное значение здесь недопустимо"},
      {None, "12", ',', "Здесь допустимо только целое число"},
      {Signed, "1", 'x', "Здесь допустимо только число"},
  };
  for (const auto& c : cases) {
    QLineEdit edit;
    TicInputElement element(&edit, c.Options);
    edit.show();
    edit.setText(QString::fromUtf8(c.Before));
    edit.home(false);
    QTest::keyClick(&edit, c.Key);
    EXPECT_EQ(edit.text(), QString::fromUtf8(c.Before)) << c.Key;
    EXPECT_EQ(QToolTip::text().toStdString(), c.Said) << c.Key;
    EXPECT_EQ(RefusalText(c.Options, QString::fromUtf8(c.Before).insert(0, QChar(c.Key))), c.Said);
  }
  // An accepted key and a text the program sets leave a tooltip shown before as it was.
  QLineEdit edit;
  TicInputElement element(&edit, TicOptions{icoAllowDecimalSeparator});
  edit.show();
  QToolTip::showText(edit.mapToGlobal(QPoint(0, 0)), "прежняя подсказка", &edit);
  QTest::keyClick(&edit, '7');
  EXPECT_EQ(edit.text(), "7");
  edit.setText("-3");
  EXPECT_EQ(QToolTip::text().toStdString(), "прежняя подсказка");
}

// The number spin boxes (the band count, the element count) refused a minus, a letter, a fraction or a number
// beyond their range without a word: each such key is now said in a tooltip, and the value stays as it was.
TEST(InputElement, NumberSpinBoxSaysWhyItRefusesAKey) {
  TRussianFormat format;
  const struct {
    bool AtEnd;
    char Key;
    const char* Said;
  } cases[] = {
      {false, '-', "Отрицательное значение здесь недопустимо"},
      {true, 'x', "Здесь допустимо только число"},
      {true, '.', "Здесь допустимо только целое число"},
      {true, '9', "Допустимы значения от 1 до 48"},
  };
  for (const auto& c : cases) {
    QSpinBox spin;
    spin.setRange(1, 48);
    spin.setValue(4);
    TicInputElement element(&spin, None);
    spin.show();
    auto* edit = spin.findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    QToolTip::hideText();
    edit->setCursorPosition(c.AtEnd ? 1 : 0);
    QTest::keyClick(&spin, c.Key);
    EXPECT_EQ(edit->text(), "4") << c.Key;
    EXPECT_EQ(QToolTip::text().toStdString(), c.Said) << c.Key;
    // A key the box takes says nothing.
    QToolTip::showText(spin.mapToGlobal(QPoint(0, 0)), "прежняя подсказка", &spin);
    edit->setCursorPosition(1);
    QTest::keyClick(&spin, '2');
    EXPECT_EQ(edit->text(), "42") << c.Key;
    EXPECT_EQ(QToolTip::text().toStdString(), "прежняя подсказка") << c.Key;
  }
}

TEST(InputElement, PasteInsertAndDeletion) {
  TRussianFormat format;
  QLineEdit edit;
  TicInputElement element(&edit, {icoAllowDecimalSeparator});
  QGuiApplication::clipboard()->setText("1 000,5");
  edit.paste();
  EXPECT_EQ(edit.text(), "1 000,5");
  edit.clear();
  QGuiApplication::clipboard()->setText("abc");
  edit.paste();
  EXPECT_EQ(edit.text(), "");
  QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(edit.text(), "");
  // The context menu and drops insert through the same rule.
  edit.insert("12");
  edit.insert("x");
  EXPECT_EQ(edit.text(), "12");
  edit.selectAll();
  edit.insert("-3");
  EXPECT_EQ(edit.text(), "12");
  // A deleting key passes as a control character does, even into a text that is not a number.
  QGuiApplication::clipboard()->setText("1E5");
  edit.selectAll();
  edit.paste();
  EXPECT_EQ(edit.text(), "1E5");
  QTest::keyClick(&edit, Qt::Key_Backspace);
  EXPECT_EQ(edit.text(), "1E");
  QTest::keyClick(&edit, Qt::Key_Backspace);
  QTest::keyClick(&edit, Qt::Key_Backspace);
  EXPECT_EQ(edit.text(), "");
}

// Counts the key presses of a form's own filter.
struct TKeyCounter : QObject {
  int Presses = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::KeyPress) ++Presses;
    return false;
  }
};

TEST(InputElement, FormHandlersRunAndHookingIsClean) {
  TRussianFormat format;
  QLineEdit edit;
  QRegularExpressionValidator formValidator(QRegularExpression(".{0,3}"));
  edit.setValidator(&formValidator);
  TKeyCounter counter;
  edit.installEventFilter(&counter);
  int changes = 0;
  QObject::connect(&edit, &QLineEdit::textChanged, [&] { ++changes; });

  auto element = std::make_unique<TicInputElement>(&edit, Signed);
  EXPECT_TRUE(element->HookHandlers());  // a second hooking replaces the first
  EXPECT_TRUE(element->IsHooked());
  QTest::keyClicks(&edit, "1a.5");
  EXPECT_EQ(edit.text(), "1,5");  // one separator: the filter did not run twice
  EXPECT_EQ(counter.Presses, 4);  // the form saw every key, the refused letter too
  EXPECT_EQ(changes, 3);
  QTest::keyClicks(&edit, "7");
  EXPECT_EQ(edit.text(), "1,5");  // the form's own validator still judges

  element->UnhookHandlers();
  EXPECT_FALSE(element->IsHooked());
  EXPECT_EQ(edit.validator(), &formValidator);
  element->HookHandlers();
  element.reset();  // freeing unhooks
  EXPECT_EQ(edit.validator(), &formValidator);
  edit.clear();
  QTest::keyClicks(&edit, "a.");
  EXPECT_EQ(edit.text(), "a.");  // no filter remains
}

TEST(InputElement, ComboEdits) {
  TRussianFormat format;
  QComboBox combo;
  combo.setEditable(true);
  TicInputElement element(&combo, Signed);
  ASSERT_TRUE(element.GetEditState());
  expectTypingAgrees(&combo, combo.lineEdit(), Signed, "1.5b,2");
  QGuiApplication::clipboard()->setText("слой");
  combo.lineEdit()->paste();
  EXPECT_EQ(combo.currentText(), "1,52");

  // A list combo has no line edit until it is made editable; the element then guards the new one.
  QComboBox later;
  TicInputElement laterElement(&later, Signed);
  EXPECT_FALSE(laterElement.GetEditState());
  later.setEditable(true);
  expectTypingAgrees(&later, later.lineEdit(), Signed, "-2.5x");
}

TEST(InputElement, GridCellsTakeTheirOwnOptions) {
  TRussianFormat format;
  QTableWidget grid(1, 2);
  for (int col = 0; col < 2; ++col) grid.setItem(0, col, new QTableWidgetItem);
  grid.show();
  int param = 0;
  TicGridInputElement element(
      &grid,
      [](int32_t ACol, int32_t, void* Param) {
        ++*static_cast<int*>(Param);
        return ACol == 0 ? TicOptions{icoAllowChar} : TicOptions{icoAllowDecimalSeparator};
      },
      &param);
  for (int col = 0; col < 2; ++col) {
    grid.setCurrentCell(0, col);
    grid.editItem(grid.item(0, col));
    auto* editor = grid.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "a1.5");
    EXPECT_EQ(editor->text(), col == 0 ? "a1.5" : "1,5") << col;
    ASSERT_TRUE(element.GetEditState());
    EXPECT_EQ(element.GetEditState()->Text, editor->text());
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();  // the delegate commits and closes the editor by a queued call
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(grid.viewport()->findChild<QLineEdit*>(), nullptr);
  }
  EXPECT_EQ(grid.item(0, 1)->text(), "1,5");
  EXPECT_EQ(param, 2);
}

TEST(InputController, OwnsAndFindsElements) {
  QLineEdit depth, count;
  QTableWidget grid(1, 1);
  std::vector<std::unique_ptr<TicInputElement>> elems;
  elems.push_back(std::make_unique<TicInputElement>(&depth, Signed));
  elems.push_back(std::make_unique<TicInputElement>(&count, None));
  TicInputController controller(std::move(elems));
  std::vector<std::unique_ptr<TicInputElement>> more;
  more.push_back(std::make_unique<TicGridInputElement>(
      &grid, [](int32_t, int32_t, void*) { return TicOptions{icoAllowDecimalSeparator}; }, nullptr));
  controller.AddElems(std::move(more));
  ASSERT_NE(controller.GetElemByControl(&count), nullptr);
  EXPECT_EQ(controller.GetElemByControl(&count)->GetOptions(), None);
  EXPECT_EQ(controller.GetElemByControl(nullptr), nullptr);
  EXPECT_EQ(controller.GetFloatValueControlArray(), std::vector<QWidget*>{&depth});
}

}  // namespace
