// Values of the standard controls: the class registry, float reads and writes with a unit coefficient,
// property access by name and the chores of the forms.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "Common.Helper.Control.h"
#include "Common.Helper.Qt.h"
#include "TestSupport.h"
#include "Unit_CommonExceptions.h"

using namespace app;
using namespace app::test;

namespace {

// Runs the TControlHelper functions on real Qt widgets and checks the widget's state, the returned
// value and often the number of change signals. Float values are divided by a unit coefficient
// when written and multiplied by it when read. Their texts depend on the shared
// common::FormatSettings, so the tests that compare such texts first create a TRussianFormat. The
// chores of whole forms work on the small TForm tree, and message boxes are answered through a
// TBoxesGuard.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

std::string textOf(const QLineEdit& Edit) { return Edit.text().toStdString(); }

// With a coefficient of 0 or NaN the division has no usable result, so the edit is emptied instead
// of showing an infinity or a NaN.
TEST(ControlValues, WriteWithoutCoefficientEmptiesAndCallsTheHandlerOnce) {
  TRussianFormat format;
  QLineEdit edit;
  int calls = 0;
  QObject::connect(&edit, &QLineEdit::textChanged, [&] { ++calls; });
  for (const double coef : {0.0, NaN}) {
    edit.setText("7");
    // Setting "7" has just emitted textChanged itself, so the count starts again here. The "7" is
    // needed: clearing an edit that is already empty emits nothing.
    calls = 0;
    TControlHelper::WriteFloatValueD(&edit, 5, coef, 2);
    EXPECT_EQ(textOf(edit), "");
    EXPECT_EQ(calls, 1) << coef;
  }
  calls = 0;
  // 1234.5 / 0.1 gives 12345, written with a no-break space between the thousands and without a
  // zero fraction, although two decimals are allowed.
  TControlHelper::WriteFloatValueD(&edit, 1234.5, 0.1, 2);
  EXPECT_EQ(textOf(edit), "12\xC2\xA0" "345");
  EXPECT_EQ(calls, 1);
}

TEST(ControlValues, ListComboSelectsTheEqualItem) {
  TRussianFormat format;
  QComboBox combo;
  combo.addItems({"1", "1,25"});
  int calls = 0;
  QObject::connect(&combo, &QComboBox::currentTextChanged, [&] { ++calls; });
  // 12.5 / 10 is 1.25, which equals the item "1,25" as a number.
  TControlHelper::WriteFloatValueD(&combo, 12.5, 10, 2);
  EXPECT_EQ(combo.currentIndex(), 1);
  EXPECT_EQ(calls, 1);
  // 7 / 10 is 0.7, which no item holds. The selection is cleared, and since that changes the
  // current text the handler runs a second time.
  TControlHelper::WriteFloatValueD(&combo, 7, 10, 2);
  EXPECT_EQ(combo.currentIndex(), -1);
  EXPECT_EQ(calls, 2);

  // No item equals 0.7, so the index given as the third argument, 0, is selected instead.
  TControlHelper::SetFloatValueToCombo(&combo, 0.7, 0, false);
  EXPECT_EQ(combo.currentIndex(), 0);
  TControlHelper::SetFloatValueToCombo(&combo, 0.7, 5, false);  // no such index: the selection stays
  EXPECT_EQ(combo.currentIndex(), 0);
  TControlHelper::SetFloatValueToCombo(&combo, NaN, 0, true);
  EXPECT_EQ(combo.currentIndex(), -1);
  // Since the count reached 2 the selection has gone from -1 to 0 and back to -1, yet the handler
  // did not run, not even for the NaN call that passes true.
  EXPECT_EQ(calls, 2);

  // Items are read for their number only, units aside.
  QComboBox units;
  units.addItems({"0,5 м", "1,25 м", "2 м"});
  EXPECT_EQ(TControlHelper::GetIndexOfFloatValue(&units, 1.25, -1), 1);
  // A difference of 1e-13 still counts as equal, so rounding noise from a unit conversion does not
  // lose the item.
  EXPECT_EQ(TControlHelper::GetIndexOfFloatValue(&units, 1.25 + 1e-13, -1), 1);
  // The last argument comes back as it is when nothing matches or the value is NaN. It is not
  // checked against the item count: 7 is returned for a list of three.
  EXPECT_EQ(TControlHelper::GetIndexOfFloatValue(&units, 3, 7), 7);
  EXPECT_EQ(TControlHelper::GetIndexOfFloatValue(&units, NaN, 2), 2);

  QComboBox editable;
  editable.setEditable(true);
  int editableCalls = 0;
  QObject::connect(&editable, &QComboBox::currentTextChanged, [&] { ++editableCalls; });
  // An editable box without a matching item takes the number as text, here with four decimals, and
  // with true as the last argument the handler runs once.
  TControlHelper::SetFloatValueToCombo(&editable, 12.5, -1, true);
  EXPECT_EQ(editable.currentText().toStdString(), "12,5000");
  EXPECT_EQ(editableCalls, 1);
}

TEST(ControlValues, ReadFloatValue) {
  TRussianFormat format;
  QLineEdit edit("12,5 м");
  // The last argument decides whether a unit may follow the number. With false "12,5 м" is no
  // number and gives NaN; with true 12.5 is read and multiplied by 10 to 125.
  EXPECT_TRUE(std::isnan(TControlHelper::ReadFloatValue(&edit, 10, false)));
  EXPECT_EQ(TControlHelper::ReadFloatValue(&edit, 10, true), 125);
  edit.setText("-1\xC2\xA0" "234,5");  // as the number format writes it
  EXPECT_EQ(TControlHelper::ReadFloatValue(&edit, 1, false), -1234.5);
  edit.setText("");
  EXPECT_TRUE(std::isnan(TControlHelper::ReadFloatValue(&edit, 1, false)));
  QSlider slider;
  // A slider has no text to read and a null control has nothing at all; both give NaN instead of
  // an error.
  EXPECT_TRUE(std::isnan(TControlHelper::ReadFloatValue(&slider, 1, true)));
  EXPECT_TRUE(std::isnan(TControlHelper::ReadFloatValue(nullptr, 1, true)));
}

TEST(ControlValues, WriteThenReadReturnsTheShownDigits) {
  TRussianFormat format;
  QLineEdit edit;
  // A fixed seed gives the same engine sequence in each run, so a failing value can be met again.
  std::mt19937_64 rng(3);
  std::uniform_real_distribution<double> mantissa(-10, 10);
  std::uniform_int_distribution<int> power(-2, 7);
  for (const double coef : {1.0, 1000.0, 0.001, 9.81}) {
    for (int i = 0; i < 200; ++i) {
      const double value = mantissa(rng) * std::pow(10.0, power(rng));
      TControlHelper::WriteFloatValueD(&edit, value, coef, 3);
      const double shown = value / coef;
      const double read = TControlHelper::ReadFloatValue(&edit, coef, false);
      ASSERT_FALSE(std::isnan(read)) << textOf(edit);
      // Compared in the shown unit. Three decimals may round by up to 0.0005; the relative term
      // covers the precision of doubles for large values, for example 1e8 / 0.001 = 1e11, where it
      // allows 0.001.
      EXPECT_NEAR(read / coef, shown, 0.0005 + std::fabs(shown) * 1e-14) << textOf(edit);
    }
  }
}

TEST(ControlValues, RegistryClasses) {
  std::string value = "x";
  QSlider slider;
  // A class that is not registered fails, and the output is emptied so that the old "x" cannot be
  // taken for a value.
  EXPECT_FALSE(TControlHelper::GetValue(&slider, value));
  EXPECT_EQ(value, "");
  EXPECT_FALSE(TControlHelper::SetValue(&slider, "1"));
  EXPECT_FALSE(TControlHelper::GetValue(nullptr, value));

  QCheckBox check;
  check.setChecked(true);
  ASSERT_TRUE(TControlHelper::GetValue(&check, value));
  // A checked box reads as "-1" and a cleared one as "0". Writing also takes "True", while a word
  // it does not know is refused and leaves the state alone.
  EXPECT_EQ(value, "-1");
  EXPECT_TRUE(TControlHelper::SetValue(&check, "0"));
  EXPECT_FALSE(check.isChecked());
  EXPECT_TRUE(TControlHelper::SetValue(&check, "True"));
  EXPECT_TRUE(check.isChecked());
  EXPECT_FALSE(TControlHelper::SetValue(&check, "да"));
  EXPECT_TRUE(check.isChecked());

  QRadioButton radio;
  ASSERT_TRUE(TControlHelper::GetValue(&radio, value));
  EXPECT_EQ(value, "0");
  EXPECT_TRUE(TControlHelper::SetValue(&radio, "-1"));
  EXPECT_TRUE(radio.isChecked());

  QLabel label;
  EXPECT_TRUE(TControlHelper::SetValue(&label, "кПа"));
  ASSERT_TRUE(TControlHelper::GetValue(&label, value));
  EXPECT_EQ(value, "кПа");

  // A descendant of a registered class matches it; a class registered later is found after the first five.
  class TUnitEdit : public QLineEdit {};
  // A local class cannot have Q_OBJECT, so its meta-object is that of QLineEdit.
  TUnitEdit unitEdit;
  EXPECT_TRUE(TControlHelper::SetValue(&unitEdit, "5"));
  EXPECT_EQ(unitEdit.text(), "5");
  QSpinBox spin;
  // The getter and setter cast without a check, so the registry may hand them only a QSpinBox or
  // its descendant.
  TControlHelper::RegisterControlClass(
      &QSpinBox::staticMetaObject,
      [](QWidget* c, std::string& v) {
        v = std::to_string(static_cast<QSpinBox*>(c)->value());
        return true;
      },
      [](QWidget* c, const std::string& v) {
        static_cast<QSpinBox*>(c)->setValue(std::stoi(v));
        return true;
      });
  EXPECT_TRUE(TControlHelper::SetValue(&spin, "42"));
  EXPECT_EQ(spin.value(), 42);
}

TEST(ControlValues, PropertiesByName) {
  QLineEdit edit("12");
  QVariant value;
  ASSERT_TRUE(TControlHelper::GetControlPropValue(&edit, "text", value));
  EXPECT_EQ(value.toString(), "12");
  EXPECT_FALSE(TControlHelper::GetControlPropValue(&edit, "OnKeyPress", value));
  EXPECT_FALSE(TControlHelper::GetControlPropValue(nullptr, "text", value));
  // QObject::setProperty would add a dynamic property under an unknown name, so a name the class
  // does not declare has to be refused before that.
  EXPECT_FALSE(TControlHelper::SetControlPropValue(&edit, "OnKeyPress", QVariant(1)));
  EXPECT_TRUE(edit.dynamicPropertyNames().isEmpty());  // a missing name creates nothing
  // maxLength is an int and the word cannot be converted to one, so the write is refused.
  EXPECT_FALSE(TControlHelper::SetControlPropValue(&edit, "maxLength", QVariant("много")));
  EXPECT_FALSE(TControlHelper::SetControlPropValue(&edit, "hasSelectedText", QVariant(true)));  // read-only
  EXPECT_TRUE(TControlHelper::SetControlPropValue(&edit, "readOnly", QVariant(true)));
  EXPECT_TRUE(edit.isReadOnly());
}

// A form with nested controls and a spin box, whose inner line edit is not one of the form's controls.
struct TForm {
  // Declared first because the members below take it as their parent while they are initialised.
  // It owns them and deletes them with itself.
  QWidget Form;
  QLineEdit* Depth = new QLineEdit("3,5", &Form);
  QLineEdit* Name = new QLineEdit("Скважина", &Form);
  QComboBox* Type = new QComboBox(&Form);
  QGroupBox* Group = new QGroupBox(&Form);
  // A child of Group and not of Form, so reaching it takes a walk below the first level. Group has
  // to be declared before it.
  QLineEdit* Inner = new QLineEdit("7", Group);
  QSpinBox* Count = new QSpinBox(&Form);
  TForm() {
    Depth->setObjectName("edtDepth");
    Name->setObjectName("edtName");
    Name->setReadOnly(true);
    Type->setObjectName("cbxType");
    Group->setObjectName("grpLayers");
    Inner->setObjectName("edtInner");
    Count->setObjectName("spnCount");
    Count->setValue(4);
  }
};

TEST(ControlChores, EnumerationAndSearch) {
  TForm f;
  std::vector<std::string> found;
  const TControlEnumFunc collect = [&](QWidget* c, void*) { found.push_back(c->objectName().toStdString()); };
  // The first list holds masks for object names, the second for class names. Both ignore case, so
  // "ql?needit" matches QLineEdit.
  ASSERT_TRUE(TControlHelper::ControlsEnumeration({"EDT*"}, {"ql?needit"}, &f.Form, collect, nullptr));
  EXPECT_EQ(found, (std::vector<std::string>{"edtDepth", "edtName", "edtInner"}));
  found.clear();
  TControlHelper::ControlsEnumeration({"*"}, {"*"}, &f.Form, collect, nullptr);
  // Depth first, a child's children before the child; the spin box's own line edit is not listed.
  EXPECT_EQ(found, (std::vector<std::string>{"edtDepth", "edtName", "cbxType", "edtInner", "grpLayers", "spnCount"}));
  found.clear();
  // A control is reported once for each name mask it matches: edtName fits both "edt*" and "*Name"
  // and comes twice in a row.
  TControlHelper::ControlsEnumeration({"edt*", "*Name"}, {"*Edit"}, &f.Form, collect, nullptr);
  EXPECT_EQ(found, (std::vector<std::string>{"edtDepth", "edtName", "edtName", "edtInner"}));

  EXPECT_EQ(TControlHelper::FindChildControl(&f.Form, "edtInner"), f.Inner);
  EXPECT_EQ(TControlHelper::FindChildControl(&f.Form, "нет"), nullptr);

  struct TMaskCase {
    const char* Text;
    const char* Mask;
    bool Expected;
  };
  // The mask has to cover the whole text: "*" stands for any run of characters, even none, and "?"
  // for exactly one, so "edt?" does not match "edtDepth". Case is ignored for Cyrillic letters
  // too.
  for (const TMaskCase& c : {TMaskCase{"edtDepth", "edt*", true}, {"edtDepth", "EDT?EPTH", true},
                             {"edtDepth", "edt?", false}, {"", "*", true}, {"abc", "", false},
                             {"Глубина", "глуб*", true}, {"aXbXc", "a*c", true}, {"ab", "a*b*c", false}})
    EXPECT_EQ(TControlHelper::MatchesMask(c.Text, c.Mask), c.Expected) << c.Text << " ~ " << c.Mask;
}

TEST(ControlChores, InitEnableAndReadOnly) {
  TForm f;
  // Edits are emptied at both levels, but a read-only one keeps its text and the spin box its
  // value.
  TControlHelper::InitControls(&f.Form);
  EXPECT_EQ(f.Depth->text(), "");
  EXPECT_EQ(f.Inner->text(), "");
  EXPECT_EQ(f.Name->text(), "Скважина");
  EXPECT_EQ(f.Count->value(), 4);

  // A widget disabled by itself stays so when its parent is enabled, so the next call has to go
  // down into the group to reach it.
  f.Inner->setEnabled(false);
  EXPECT_TRUE(TControlHelper::SetAllChildControlsEnabled(&f.Form, true, true));
  EXPECT_TRUE(f.Inner->isEnabled());
  TControlHelper::SetAllChildControlsEnabled(&f.Form, false, false);
  EXPECT_FALSE(f.Depth->isEnabled());
  EXPECT_FALSE(TControlHelper::SetAllChildControlsEnabled(nullptr, true, true));

  const QColor buttonFace = QApplication::palette().color(QPalette::Button);
  // The null entry is skipped. Controls made read-only take the button colour as their background,
  // and releasing one sets plain white.
  TControlHelper::SetControlsReadOnlyState({f.Depth, f.Type, nullptr}, true);
  EXPECT_TRUE(f.Depth->isReadOnly());
  EXPECT_TRUE(TControlHelper::GetControlReadOnlyState(f.Depth));
  EXPECT_EQ(f.Depth->palette().color(QPalette::Base), buttonFace);
  EXPECT_EQ(f.Type->palette().color(QPalette::Base), buttonFace);
  TControlHelper::SetControlReadOnlyState(f.Depth, false);
  EXPECT_EQ(f.Depth->palette().color(QPalette::Base), QColor(Qt::white));
  try {
    TControlHelper::SetControlReadOnlyState(f.Group, true);
    ADD_FAILURE() << "no exception";
  } catch (const common::ECEInvalidValue& e) {
    EXPECT_STREQ(e.what(), "Величина SetControlReadOnlyState: Control задана некорректно");
  }
  // A combo box can be coloured as read-only above, but has no such state to ask for, so reading
  // it raises.
  EXPECT_THROW(TControlHelper::GetControlReadOnlyState(f.Type), common::ECEInvalidValue);
}

TEST(ControlChores, ComboStylesAndItems) {
  QComboBox combo;
  QLabel label;
  EXPECT_TRUE(TControlHelper::IsListStyleComboBox(&combo));
  EXPECT_THROW(TControlHelper::IsListStyleComboBox(&label), common::ECEInvalidValue);
  EXPECT_THROW(TControlHelper::GetComboBoxStyle(&label), common::ECEInvalidValue);
  // isEditable() knows two states, too few for the styles here, so the helper has to keep the
  // style that was asked for.
  TControlHelper::SetComboBoxStyle(&combo, csSimple);
  EXPECT_TRUE(combo.isEditable());
  EXPECT_EQ(TControlHelper::GetComboBoxStyle(&combo), csSimple);
  TControlHelper::SetComboBoxStyle(&combo, csOwnerDrawFixed);
  EXPECT_FALSE(combo.isEditable());
  EXPECT_EQ(TControlHelper::GetComboBoxStyle(&combo), csOwnerDrawFixed);
  combo.setEditable(true);  // changed past the helper: the kept style no longer holds
  EXPECT_EQ(TControlHelper::GetComboBoxStyle(&combo), csDropDown);

  // Both ends of the range count: 2 to 4 makes three items.
  ASSERT_TRUE(TControlHelper::FillComboBoxByNums(&combo, "%d слоя", 2, 4));
  EXPECT_EQ(combo.count(), 3);
  EXPECT_EQ(combo.itemText(2), "4 слоя");
  EXPECT_EQ(TControlHelper::GetValidIndex(&combo, "3 слоя", -1), 1);
  EXPECT_EQ(TControlHelper::GetValidIndex(&combo, "5 слоёв", 9), 9);
  // The template wants two numbers and gets one. It has to fail before the old items are cleared.
  EXPECT_FALSE(TControlHelper::FillComboBoxByNums(&combo, "%d из %d", std::vector<int32_t>{1}));
  EXPECT_EQ(combo.count(), 3);  // a failed template keeps the items
  try {
    TControlHelper::FillComboBoxByNums(&label, "%d", 1, 2);
    ADD_FAILURE() << "no exception";
  } catch (const common::ECFFWrongClass& e) {
    EXPECT_STREQ(e.what(), "Неправильный класс - QLabel");
  }
}

TEST(ControlChores, TrackBarSlideAndPages) {
  QSlider slider;
  slider.setRange(0, 10);
  int changes = 0;
  QObject::connect(&slider, &QSlider::valueChanged, [&] { ++changes; });
  struct TCase {
    double Value;
    int Position;
  };
  // Values outside the range are clamped, 12 to 10 and -3 to 0. Others are rounded, a half to the
  // even neighbour: 2.5 gives 2.
  for (const TCase& c : {TCase{12, 10}, {-3, 0}, {4.6, 5}, {2.5, 2}}) {
    ASSERT_TRUE(TControlHelper::SetTrackBarValue(&slider, c.Value, false));
    EXPECT_EQ(slider.value(), c.Position) << c.Value;
  }
  // With false as the last argument the bar moves without valueChanged. The next call passes true
  // and goes from 2 to 7, so one signal is due.
  EXPECT_EQ(changes, 0);
  TControlHelper::SetTrackBarValue(&slider, 7, true);
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(TControlHelper::SetTrackBarValue(nullptr, 1, true));
  EXPECT_FALSE(TControlHelper::SetTrackBarValue(&slider, NaN, true));

  QWidget panel;
  auto* layout = new QVBoxLayout(&panel);
  auto* title = new QLabel("Слои");
  auto* edit = new QLineEdit;
  layout->addWidget(title);
  layout->addWidget(edit);
  panel.resize(200, 300);
  panel.show();
  // Lays the children out at once, so that Slide finds real sizes and not those of a pending
  // layout.
  layout->activate();
  // The first call folds the panel down to its title and keeps the old height, 300, in the
  // SlideHeight property. The second takes the height from there, shows the edit again and resets
  // the property.
  TControlHelper::Slide(&panel, title);
  EXPECT_TRUE(edit->isHidden());
  EXPECT_FALSE(title->isHidden());
  EXPECT_LT(panel.height(), 300);
  EXPECT_EQ(panel.property("SlideHeight").toInt(), 300);
  TControlHelper::Slide(&panel, title);
  EXPECT_FALSE(edit->isHidden());
  EXPECT_EQ(panel.height(), 300);
  EXPECT_EQ(panel.property("SlideHeight").toInt(), 0);

  QTabWidget tabs;
  auto* page2 = new QWidget;
  tabs.addTab(new QWidget, "1");
  tabs.addTab(page2, "2");
  // The edit sits in a group box on the second page, so the helper has to climb past the group to
  // find the page it must turn to.
  auto* deep = new QLineEdit(new QGroupBox(page2));
  EXPECT_TRUE(TControlHelper::TurnPageWithControl(deep));
  EXPECT_EQ(tabs.currentIndex(), 1);
}

TEST(ControlChores, ShownValuesAndSeparators) {
  TRussianFormat format;
  QLineEdit edit;
  QLabel label;
  EXPECT_FALSE(TControlHelper::ShowValue(-1, 8, 2, &edit));
  EXPECT_EQ(edit.text(), "");
  EXPECT_TRUE(TControlHelper::ShowValue(1.5, 8, 2, &label));
  EXPECT_EQ(label.text(), "1,50");
  QSlider slider;
  EXPECT_FALSE(TControlHelper::ShowValue(1.5, 8, 2, &slider));
  edit.setText("2,5");
  QLineEdit bad("два");
  // The values are handled one by one with no way back: 2.5 is doubled and written as "5,00" even
  // though the call returns false for the unreadable edit.
  EXPECT_FALSE(TControlHelper::MultiplyValues({&edit, &bad}, 2, 8, 2));
  EXPECT_EQ(edit.text(), "5,00");
  EXPECT_EQ(bad.text(), "два");

  // Has to come before the separator changes: the later call looks for the remembered "," in the
  // texts and puts the current "." in its place.
  TControlHelper::Init();  // remembers ","
  common::FormatSettings().DecimalSeparator = '.';
  edit.setText("1,5");
  label.setText("0,25 м");
  TControlHelper::ApplyCorrectDecimalSeparatorToControls({&edit, &label});
  EXPECT_EQ(edit.text(), "1.5");
  EXPECT_EQ(label.text(), "0.25 м");
  // Unlike SetControlsReadOnlyState, this list may not hold a null entry.
  EXPECT_THROW(TControlHelper::ApplyCorrectDecimalSeparatorToControls({nullptr}), common::ECEUnassignedObject);
}

TEST(ControlChores, BoxesGoThroughTheSeam) {
  TBoxesGuard boxes;
  // Answers the first box. The second, an information box, offers only OK and its result is not
  // looked at.
  boxes.Boxes->Answers = {mbNo};
  EXPECT_EQ(TControlHelper::cffMessageBox("Ruvolt Pro", "Сохранить проект?", mtConfirmation, {mbYes, mbNo, mbCancel}),
            mbNo);
  TControlHelper::ShowMessageCF("Ruvolt Pro", "Готово", mtInformation);
  ASSERT_EQ(boxes.Shown.size(), 2u);
  EXPECT_EQ(boxes.Shown[0].Text, "Сохранить проект?");
  EXPECT_EQ(boxes.Shown[0].Buttons, (TMsgDlgButtons{mbYes, mbNo, mbCancel}));
  EXPECT_EQ(boxes.Shown[1].DlgType, mtInformation);
  EXPECT_EQ(boxes.Shown[1].Buttons, TMsgDlgButtons{mbOK});
}

TEST(ControlChores, LocaleAndShiftState) {
  // The locale calls overwrite settings shared with other tests, so a copy is kept and put back
  // below. The EXPECTs do not leave the test, so a mismatch still reaches that line.
  const common::TFormatSettings saved = common::FormatSettings();
  SetFormatSettingsFromLocale(QLocale(QLocale::Russian, QLocale::Russia));
  EXPECT_EQ(common::FormatSettings().DecimalSeparator, ',');
  EXPECT_EQ(common::FormatSettings().ThousandSeparator, "\xC2\xA0");
  SetFormatSettingsFromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_EQ(common::FormatSettings().DecimalSeparator, '.');
  EXPECT_EQ(common::FormatSettings().ThousandSeparator, ",");
  common::FormatSettings() = saved;

  EXPECT_EQ(common::TShiftConverter::FillShiftState(
                ToShiftState(Qt::ControlModifier | Qt::AltModifier, Qt::LeftButton, true)),
            5);
  EXPECT_EQ(ToShiftState(Qt::ShiftModifier, Qt::RightButton), (common::TShiftState{common::ssShift, common::ssRight}));
  EXPECT_FALSE(TControlHelper::IsKeyDown(Qt::Key_A));
}

}  // namespace
