#include "Common.Helper.Control.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QAbstractButton>
#include <QAction>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMetaProperty>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <fmt/printf.h>

#include "Common.FormatSettings.h"
#include "Common.Helper.Float.h"
#include "Unit_CommonExceptions.h"

namespace app {

using common::FormatSettings;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

QString q(const std::string& s) { return QString::fromStdString(s); }

bool isListStyle(const QComboBox* Combo) { return !Combo->isEditable(); }

// Selects Index of a combo without its change signal.
void selectQuietly(QComboBox* Combo, int Index) {
  const QSignalBlocker blocker(Combo);
  Combo->setCurrentIndex(Index);
}

// The text of a control of class TWidget through its getter and setter.
template <class TWidget, QString (TWidget::*Get)() const>
bool getTextValue(QWidget* Control, std::string& Value) {
  auto* widget = qobject_cast<TWidget*>(Control);
  if (!widget) return false;
  Value = (widget->*Get)().toStdString();
  return true;
}
template <class TWidget, void (TWidget::*Set)(const QString&)>
bool setTextValue(QWidget* Control, const std::string& Value) {
  auto* widget = qobject_cast<TWidget*>(Control);
  if (!widget) return false;
  (widget->*Set)(q(Value));
  return true;
}

// A list-style combo selects the item equal to the value; an editable one takes the text. Then the change
// handler, once.
bool setComboValue(QWidget* Control, const std::string& Value) {
  auto* combo = qobject_cast<QComboBox*>(Control);
  if (!combo) return false;
  const int index = combo->findText(q(Value), Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (isListStyle(combo)) {
    if (index >= 0) selectQuietly(combo, index);
  } else {
    const QSignalBlocker blocker(combo);
    combo->setEditText(q(Value));
  }
  TControlHelper::InvokeOnChangeHandler(combo);
  return true;
}

// The run-time's Boolean texts without word forms: "-1" checked, "0" not.
template <class TButton>
bool getCheckedValue(QWidget* Control, std::string& Value) {
  auto* button = qobject_cast<TButton*>(Control);
  if (!button) return false;
  Value = button->isChecked() ? "-1" : "0";
  return true;
}
// A number (0 false, any other true) or "True"/"False" in any letter case; any other text changes nothing.
template <class TButton>
bool setCheckedValue(QWidget* Control, const std::string& Value) {
  auto* button = qobject_cast<TButton*>(Control);
  if (!button) return false;
  const QString text = q(Value).trimmed();
  bool isNumber = false;
  const double number = text.toDouble(&isNumber);
  bool checked;
  if (isNumber) checked = number != 0;
  else if (text.compare("true", Qt::CaseInsensitive) == 0) checked = true;
  else if (text.compare("false", Qt::CaseInsensitive) == 0) checked = false;
  else return false;
  button->setChecked(checked);
  return true;
}

std::vector<TControlValueRec>& registry() {
  static std::vector<TControlValueRec> classes{
      {&QLineEdit::staticMetaObject, getTextValue<QLineEdit, &QLineEdit::text>,
       setTextValue<QLineEdit, &QLineEdit::setText>},
      {&QComboBox::staticMetaObject, getTextValue<QComboBox, &QComboBox::currentText>, setComboValue},
      {&QLabel::staticMetaObject, getTextValue<QLabel, &QLabel::text>, setTextValue<QLabel, &QLabel::setText>},
      {&QRadioButton::staticMetaObject, getCheckedValue<QRadioButton>, setCheckedValue<QRadioButton>},
      {&QCheckBox::staticMetaObject, getCheckedValue<QCheckBox>, setCheckedValue<QCheckBox>},
  };
  return classes;
}

const TControlValueRec* findClass(const QWidget* Control) {
  if (!Control) return nullptr;
  for (const TControlValueRec& rec : registry())
    if (Control->metaObject()->inherits(rec.ControlClass)) return &rec;
  return nullptr;
}

char& previousSeparator() {
  static char separator = FormatSettings().DecimalSeparator;
  return separator;
}

// Minus signs, digits and decimal separators only.
std::string prepared(const std::string& Text) {
  std::string s;
  for (char c : Text)
    if (c == '-' || (c >= '0' && c <= '9') || c == FormatSettings().DecimalSeparator) s += c;
  return s;
}

double itemValue(const QComboBox* Combo, int Index) {
  double v = NaN;
  return common::TextToFloat(prepared(Combo->itemText(Index).toStdString()), v) ? v : NaN;
}

int firstEqualItem(const QComboBox* Combo, double Value) {
  for (int i = 0; i < Combo->count(); ++i)
    if (!std::isnan(itemValue(Combo, i)) && common::TFloatHelper::SameValue(itemValue(Combo, i), Value)) return i;
  return -1;
}

void setBaseColour(QWidget* Control, bool AReadOnly) {
  QPalette palette = Control->palette();
  palette.setColor(QPalette::Base, AReadOnly ? QApplication::palette().color(QPalette::Button) : QColor(Qt::white));
  Control->setPalette(palette);
}

QString textOf(QWidget* Control) {
  if (auto* combo = qobject_cast<QComboBox*>(Control)) return combo->currentText();
  const QVariant v = Control->property("text");
  return v.isValid() ? v.toString() : QString();
}

}  // namespace

void TControlHelper::Init() {
  registry();
  previousSeparator() = FormatSettings().DecimalSeparator;
}

void TControlHelper::RegisterControlClass(const QMetaObject* AControlClass, TControlGetValueFunc AGetValueFunc,
                                          TControlSetValueFunc ASetValueFunc) {
  registry().push_back({AControlClass, std::move(AGetValueFunc), std::move(ASetValueFunc)});
}

void TControlHelper::RegisterControlClasses(const std::vector<TControlValueRec>& AClasses) {
  registry().insert(registry().end(), AClasses.begin(), AClasses.end());
}

bool TControlHelper::GetValue(QWidget* Control, std::string& Value) {
  Value.clear();
  const TControlValueRec* rec = findClass(Control);
  return rec && rec->GetValueFunc && rec->GetValueFunc(Control, Value);
}

bool TControlHelper::SetValue(QWidget* Control, const std::string& Value) {
  const TControlValueRec* rec = findClass(Control);
  return rec && rec->SetValueFunc && rec->SetValueFunc(Control, Value);
}

double TControlHelper::ReadFloatValue(QWidget* Control, double Coef, bool IsPrepareValue) {
  std::string text;
  if (!GetValue(Control, text)) return NaN;
  if (IsPrepareValue) text = prepared(text);
  double v = NaN;
  if (!common::TextToFloatUngrouped(text, v)) return NaN;
  return v * Coef;
}

void TControlHelper::WriteFloatValue(QWidget* AControl, double AValue, double ACoef, common::TFloatFormat AFloatFormat,
                                     int32_t APrecision, int32_t ADigits, bool AIsTruncateZeros) {
  if (!AControl) return;
  const double value = (std::isnan(ACoef) || ACoef == 0) ? NaN : AValue / ACoef;
  {
    // The write itself stays quiet: the handler runs once, below, whether the text changed or not.
    const QSignalBlocker blocker(AControl);
    auto* combo = qobject_cast<QComboBox*>(AControl);
    if (combo && isListStyle(combo))
      SetFloatValueToCombo(combo, value, -1, true);
    else
      SetValue(AControl, common::TStrHelper::ConvertFloatToStr(value, AFloatFormat, APrecision, ADigits,
                                                               AIsTruncateZeros));
  }
  InvokeOnChangeHandler(AControl);
}

void TControlHelper::WriteFloatValueD(QWidget* AControl, double AValue, double ACoef, int32_t ADigits) {
  WriteFloatValueDTZ(AControl, AValue, ACoef, ADigits, common::TStrHelper::Settings().GetIsTruncateZeros());
}

void TControlHelper::WriteFloatValueDTZ(QWidget* AControl, double AValue, double ACoef, int32_t ADigits,
                                        bool AIsTruncateZeros) {
  const common::TStrHelperSettings& s = common::TStrHelper::Settings();
  WriteFloatValue(AControl, AValue, ACoef, s.GetFloatFormat(), s.GetFloatPrecision(), ADigits, AIsTruncateZeros);
}

void TControlHelper::SetFloatValueToCombo(QComboBox* ComboBox, double Value, int32_t DefaultIndex,
                                          bool IsExecuteChangeHandler) {
  if (!ComboBox) return;
  if (!isListStyle(ComboBox)) {
    {
      const QSignalBlocker blocker(ComboBox);
      ComboBox->setEditText(q(common::TStrHelper::ConvertFloatToStr(Value, common::ffNumber, 20, 4, false)));
    }
    if (IsExecuteChangeHandler) InvokeOnChangeHandler(ComboBox);
    return;
  }
  if (std::isnan(Value)) {
    selectQuietly(ComboBox, -1);
    return;
  }
  int index = firstEqualItem(ComboBox, Value);
  if (index < 0) {
    if (DefaultIndex >= ComboBox->count()) return;
    index = DefaultIndex < 0 ? -1 : DefaultIndex;
  }
  selectQuietly(ComboBox, index);
  if (IsExecuteChangeHandler) InvokeOnChangeHandler(ComboBox);
}

bool TControlHelper::InvokeOnChangeHandler(QObject* Obj) {
  if (auto* edit = qobject_cast<QLineEdit*>(Obj)) {
    emit edit->textChanged(edit->text());
    return true;
  }
  if (auto* combo = qobject_cast<QComboBox*>(Obj)) {
    emit combo->currentTextChanged(combo->currentText());
    return true;
  }
  return false;
}

int32_t TControlHelper::GetIndexOfFloatValue(QComboBox* ComboBox, double Value, int32_t DefaultIndex) {
  if (!ComboBox || std::isnan(Value)) return DefaultIndex;
  const int index = firstEqualItem(ComboBox, Value);
  return index >= 0 ? index : DefaultIndex;
}

bool TControlHelper::GetControlPropValue(QObject* Control, const char* PropName, QVariant& Value) {
  try {
    if (!Control || !PropName) return false;
    const int index = Control->metaObject()->indexOfProperty(PropName);
    if (index < 0) return false;
    const QMetaProperty property = Control->metaObject()->property(index);
    if (!property.isReadable()) return false;
    Value = property.read(Control);
    return Value.isValid();
  } catch (...) {
    return false;
  }
}

bool TControlHelper::SetControlPropValue(QObject* Control, const char* PropName, const QVariant& Value) {
  try {
    if (!Control || !PropName) return false;
    const int index = Control->metaObject()->indexOfProperty(PropName);
    if (index < 0) return false;
    const QMetaProperty property = Control->metaObject()->property(index);
    return property.isWritable() && property.write(Control, Value);
  } catch (...) {
    return false;
  }
}

bool TControlHelper::GetColor(QWidget* Control, QColor& Color) {
  if (!Control) return false;
  Color = Control->palette().color(Control->backgroundRole());
  return true;
}

bool TControlHelper::SetColor(QWidget* Control, const QColor& Color) {
  if (!Control) return false;
  QPalette palette = Control->palette();
  palette.setColor(Control->backgroundRole(), Color);
  Control->setPalette(palette);
  return true;
}

bool TControlHelper::TurnPageWithControl(QWidget* Control) {
  for (QWidget* w = Control; w; w = w->parentWidget()) {
    auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
    if (!stack) continue;
    if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) tabs->setCurrentWidget(w);
  }
  return true;
}

bool TControlHelper::SetTrackBarValue(QSlider* TrackBar, double Value, bool IsAllowOnChange) {
  if (!TrackBar || std::isnan(Value)) return false;
  int position;
  if (Value < TrackBar->minimum()) position = TrackBar->minimum();
  else if (Value > TrackBar->maximum()) position = TrackBar->maximum();
  else position = int(std::nearbyint(Value));
  const QSignalBlocker blocker(IsAllowOnChange ? nullptr : TrackBar);
  TrackBar->setValue(position);
  return true;
}

void TControlHelper::Slide(QWidget* MainControl, QWidget* TitleControl) {
  if (!MainControl || !TitleControl) return;
  const int stored = MainControl->property("SlideHeight").toInt();
  const std::vector<QWidget*> children = ChildControls(MainControl);
  if (stored == 0) {
    MainControl->setProperty("SlideHeight", std::max(1, MainControl->height()));
    MainControl->setProperty("SlideMaximumHeight", MainControl->maximumHeight());
    for (QWidget* child : children)
      if (child != TitleControl) child->hide();
    int height = TitleControl->y() + TitleControl->height();
    if (MainControl->layout()) height += MainControl->layout()->contentsMargins().bottom();
    MainControl->setMaximumHeight(height);
    MainControl->resize(MainControl->width(), height);
  } else {
    for (QWidget* child : children) child->show();
    MainControl->setMaximumHeight(MainControl->property("SlideMaximumHeight").toInt());
    MainControl->resize(MainControl->width(), stored);
    MainControl->setProperty("SlideHeight", 0);
  }
}

bool TControlHelper::GetControlReadOnlyState(QWidget* Control) {
  auto* edit = qobject_cast<QLineEdit*>(Control);
  if (!edit) throw common::ECEInvalidValue("GetControlReadOnlyState: Control");
  return edit->isReadOnly();
}

void TControlHelper::SetControlReadOnlyState(QWidget* AControl, bool AReadOnly) {
  if (!AControl) return;
  if (auto* edit = qobject_cast<QLineEdit*>(AControl)) {
    edit->setReadOnly(AReadOnly);
  } else if (!qobject_cast<QComboBox*>(AControl)) {
    throw common::ECEInvalidValue("SetControlReadOnlyState: Control");
  }
  setBaseColour(AControl, AReadOnly);
}

void TControlHelper::SetControlsReadOnlyState(const std::vector<QWidget*>& AControls, bool AReadOnly) {
  for (QWidget* control : AControls) SetControlReadOnlyState(control, AReadOnly);
}

int32_t TControlHelper::GetValidIndex(QComboBox* ComboBox, const std::string& Text, int32_t DefaultIndex) {
  if (!ComboBox) return DefaultIndex;
  const int index = ComboBox->findText(q(Text), Qt::MatchExactly | Qt::MatchCaseSensitive);
  return index >= 0 ? index : DefaultIndex;
}

// Qt knows editable and list combos only: every style that is not editable counts as a list style.
bool TControlHelper::IsListStyleComboBox(QWidget* Control) {
  auto* combo = qobject_cast<QComboBox*>(Control);
  if (!combo) throw common::ECEInvalidValue("IsListStyleComboBox: Control");
  return isListStyle(combo);
}

TComboBoxStyle TControlHelper::GetComboBoxStyle(QWidget* ComboBox) {
  auto* combo = qobject_cast<QComboBox*>(ComboBox);
  if (!combo) throw common::ECEInvalidValue("GetComboBoxStyle: ComboBox");
  // The style last set is kept while the combo's editability still agrees with it.
  const QVariant kept = combo->property("ComboBoxStyle");
  if (kept.isValid()) {
    const auto style = TComboBoxStyle(kept.toInt());
    if ((style == csDropDown || style == csSimple) == combo->isEditable()) return style;
  }
  return combo->isEditable() ? csDropDown : csDropDownList;
}

void TControlHelper::SetComboBoxStyle(QWidget* ComboBox, TComboBoxStyle Style) {
  auto* combo = qobject_cast<QComboBox*>(ComboBox);
  if (!combo) throw common::ECEInvalidValue("SetComboBoxStyle: ComboBox");
  combo->setEditable(Style == csDropDown || Style == csSimple);
  combo->setProperty("ComboBoxStyle", int(Style));
}

bool TControlHelper::FillComboBoxByNums(QWidget* ComboBox, const std::string& Template, int32_t NStart,
                                        int32_t NEnd) {
  std::vector<int32_t> nums;
  if (qobject_cast<QComboBox*>(ComboBox))
    for (int64_t n = NStart; n <= NEnd; ++n) nums.push_back(int32_t(n));
  return FillComboBoxByNums(ComboBox, Template, nums);
}

bool TControlHelper::FillComboBoxByNums(QWidget* ComboBox, const std::string& Template,
                                        const std::vector<int32_t>& Nums) {
  auto* combo = qobject_cast<QComboBox*>(ComboBox);
  if (!combo) throw common::ECFFWrongClass(ComboBox ? ComboBox->metaObject()->className() : "nil");
  QStringList items;
  try {
    for (int32_t n : Nums) items.append(q(fmt::sprintf(Template, n)));
  } catch (...) {
    return false;
  }
  combo->clear();
  combo->addItems(items);
  return true;
}

bool TControlHelper::ControlsEnumeration(const std::vector<std::string>& NameMasks,
                                         const std::vector<std::string>& ClassMasks, QWidget* WinControl,
                                         const TControlEnumFunc& Func, void* Params) {
  if (!WinControl || !Func) return false;
  for (QWidget* child : ChildControls(WinControl)) {
    ControlsEnumeration(NameMasks, ClassMasks, child, Func, Params);
    const std::string name = child->objectName().toStdString();
    const std::string className = child->metaObject()->className();
    for (const std::string& nameMask : NameMasks)
      for (const std::string& classMask : ClassMasks)
        if (MatchesMask(name, nameMask) && MatchesMask(className, classMask)) Func(child, Params);
  }
  return true;
}

bool TControlHelper::ControlsEnumeration(const std::vector<QWidget*>& Controls, const TControlEnumFunc& Func,
                                         void* Params) {
  if (!Func) return false;
  for (QWidget* control : Controls) Func(control, Params);
  return true;
}

QWidget* TControlHelper::FindChildControl(QWidget* WinControl, const std::string& Name) {
  if (!WinControl) return nullptr;
  const std::vector<QWidget*> children = ChildControls(WinControl);
  const QString name = q(Name);
  for (QWidget* child : children)
    if (child->objectName() == name) return child;
  for (QWidget* child : children)
    if (QWidget* found = FindChildControl(child, Name)) return found;
  return nullptr;
}

bool TControlHelper::SetAllChildControlsEnabled(QWidget* Control, bool IsEnabled, bool IsWithActions) {
  if (!Control) return false;
  Control->setEnabled(IsEnabled);
  if (IsWithActions)
    if (auto* tool = qobject_cast<QToolButton*>(Control); tool && tool->defaultAction())
      tool->defaultAction()->setEnabled(IsEnabled);
  for (QWidget* child : ChildControls(Control)) SetAllChildControlsEnabled(child, IsEnabled, true);
  return true;
}

bool TControlHelper::ShowValue(double Value, int32_t Precision, int32_t Digits, QWidget* Control) {
  const QString text =
      (std::isnan(Value) || Value == -1) ? QString() : q(common::FloatToStrF(Value, common::ffFixed, Precision, Digits));
  if (auto* edit = qobject_cast<QLineEdit*>(Control)) {
    edit->setText(text);
  } else if (auto* label = qobject_cast<QLabel*>(Control)) {
    label->setText(text);
  } else if (auto* combo = qobject_cast<QComboBox*>(Control)) {
    if (combo->isEditable()) combo->setEditText(text);
    else combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
  } else {
    return false;
  }
  return !text.isEmpty();
}

bool TControlHelper::MultiplyValue(QLineEdit* Edit, double Multiplier, int32_t Precision, int32_t Digits) {
  if (!Edit) return false;
  double v = NaN;
  if (!common::TextToFloatUngrouped(Edit->text().toStdString(), v)) return false;
  ShowValue(v * Multiplier, Precision, Digits, Edit);
  return true;
}

bool TControlHelper::MultiplyValues(const std::vector<QLineEdit*>& Edits, double Multiplier, int32_t Precision,
                                    int32_t Digits) {
  bool all = true;
  for (QLineEdit* edit : Edits) all = MultiplyValue(edit, Multiplier, Precision, Digits) && all;
  return all;
}

void TControlHelper::ApplyCorrectDecimalSeparatorToControls(const std::vector<QWidget*>& Controls) {
  const QChar previous = QChar(previousSeparator());
  const QChar current = QChar(FormatSettings().DecimalSeparator);
  for (QWidget* control : Controls) {
    if (!control) throw common::ECEUnassignedObject("TControl");
    QString text = textOf(control);
    if (!text.contains(previous) || previous == current) continue;
    text.replace(previous, current);
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
      if (combo->isEditable()) combo->setEditText(text);
    } else {
      control->setProperty("text", text);
    }
  }
  previousSeparator() = FormatSettings().DecimalSeparator;
}

void TControlHelper::InitControls(QWidget* WinControl) {
  if (!WinControl) return;
  for (QWidget* child : ChildControls(WinControl)) {
    if (auto* edit = qobject_cast<QLineEdit*>(child); edit && !edit->isReadOnly()) edit->clear();
    InitControls(child);
  }
}

bool TControlHelper::SetRedrawState(QWidget* Control, bool RedrawState, bool IsNeedToRepaint) {
  if (!Control) return false;
  Control->setUpdatesEnabled(RedrawState);
  if (RedrawState && IsNeedToRepaint) Control->update();
  return true;
}

bool TControlHelper::IsKeyDown(int Key) {
  const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
  switch (Key) {
    case Qt::Key_Control: return held.testFlag(Qt::ControlModifier);
    case Qt::Key_Shift: return held.testFlag(Qt::ShiftModifier);
    case Qt::Key_Alt: return held.testFlag(Qt::AltModifier);
    default: return false;
  }
}

void TControlHelper::ShowMessageCF(const std::string& Capt, const std::string& Msg, TMsgDlgType DlgType) {
  MessageBoxes().ShowBox(Capt, Msg, DlgType, {mbOK});
}

TMsgDlgBtn TControlHelper::cffMessageBox(const std::string& Caption, const std::string& Text, TMsgDlgType DlgType,
                                         TMsgDlgButtons Buttons) {
  return MessageBoxes().ShowBox(Caption, Text, DlgType, Buttons);
}

void TControlHelper::CenterForm(QWidget* SrcHandle, QWidget* DestForm) {
  if (!SrcHandle || !DestForm) return;
  const QPoint centre = SrcHandle->mapToGlobal(SrcHandle->rect().center());
  const QRect frame = DestForm->frameGeometry();
  DestForm->move(centre - QPoint(frame.width() / 2, frame.height() / 2));
}

std::vector<QWidget*> TControlHelper::ChildControls(QWidget* Parent) {
  std::vector<QWidget*> children;
  if (!Parent || qobject_cast<QComboBox*>(Parent) || qobject_cast<QAbstractSpinBox*>(Parent)) return children;
  for (QWidget* child : Parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (!child->isWindow() && !child->objectName().startsWith("qt_")) children.push_back(child);
  return children;
}

bool TControlHelper::MatchesMask(const std::string& Text, const std::string& Mask) {
  const QString text = q(Text).toCaseFolded();
  const QString mask = q(Mask).toCaseFolded();
  qsizetype t = 0, m = 0, starM = -1, starT = 0;
  while (t < text.size()) {
    if (m < mask.size() && (mask[m] == '?' || mask[m] == text[t])) {
      ++t;
      ++m;
    } else if (m < mask.size() && mask[m] == '*') {
      starM = m++;
      starT = t;
    } else if (starM >= 0) {
      m = starM + 1;
      t = ++starT;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

}  // namespace app
