#include "Unit_InputController.h"

#include <algorithm>
#include <cmath>

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolTip>

#include "Common.FormatSettings.h"
#include "Common.Helper.Str.h"
#include "Unit_InputController_Grids.h"

namespace app {

namespace {

QChar decimalSeparator() { return QChar(common::FormatSettings().DecimalSeparator); }

QString candidateText(const TicEditState& State, const QString& Insert) {
  const int size = int(State.Text.size());
  const int start = std::clamp(State.SelStart, 0, size);
  const int length = std::clamp(State.SelLength, 0, size - start);
  return QString(State.Text).replace(start, length, Insert);
}

// A number within the range of Double, thousands separators and blanks aside.
bool toNumber(const QString& Text, double& Value) {
  return common::TextToFloatUngrouped(Text.toStdString(), Value) && std::isfinite(Value);
}

bool isDeletingKey(const QKeyEvent* Event) {
  if (Event->key() == Qt::Key_Backspace || Event->key() == Qt::Key_Delete) return true;
  for (const auto key : {QKeySequence::Cut, QKeySequence::Delete, QKeySequence::Backspace,
                         QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfWord,
                         QKeySequence::DeleteEndOfLine, QKeySequence::DeleteCompleteLine, QKeySequence::Undo,
                         QKeySequence::Redo})
    if (Event->matches(key)) return true;
  return false;
}

}  // namespace

bool FilterKey(TicOptions Options, const std::optional<TicEditState>& State, QChar& Key) {
  if (Options.Contains(icoAllowChar)) return true;
  if (!State) return false;
  if (Key.unicode() < 32) return true;
  if (Key == '.' || Key == ',') Key = decimalSeparator();
  const QString candidate = candidateText(*State, QString(Key));
  if (candidate == "-" && Options.Contains(icoAllowMinus)) return true;
  double value = 0;
  if (!toNumber(candidate, value) || (!Options.Contains(icoAllowMinus) && (value < 0 || Key == '-')) ||
      (!Options.Contains(icoAllowDecimalSeparator) && Key == decimalSeparator()))
    Key = QChar();
  return true;
}

bool IsPasteAllowed(TicOptions Options, const std::optional<TicEditState>& State, const QString& ClipText) {
  if (Options.Contains(icoAllowChar)) return true;
  if (!State) return false;
  if (ClipText.isEmpty()) return true;
  const QString candidate = candidateText(*State, ClipText);
  if (candidate == "-" && Options.Contains(icoAllowMinus)) return true;
  double value = 0;
  if (!toNumber(candidate, value)) return false;
  if (!Options.Contains(icoAllowMinus) && (value < 0 || ClipText == "-")) return false;
  if (!Options.Contains(icoAllowDecimalSeparator) && candidate.contains(decimalSeparator())) return false;
  return true;
}

bool IsTextAllowed(TicOptions Options, const QString& Text) {
  if (!Options.Contains(icoAllowChar) && !Options.Contains(icoAllowMinus) && Text.trimmed().startsWith('-'))
    return false;
  return IsPasteAllowed(Options, TicEditState{}, Text);
}

std::string RefusalText(TicOptions Options, const QString& Text) {
  const QString trimmed = Text.trimmed();
  if (!Options.Contains(icoAllowMinus) && trimmed.contains('-')) return "Отрицательное значение здесь недопустимо";
  // A point or a comma in a field of whole numbers is a fraction meant, whichever the separator of the locale.
  if (!Options.Contains(icoAllowDecimalSeparator) &&
      (trimmed.contains(decimalSeparator()) || trimmed.contains('.') || trimmed.contains(',')))
    return "Здесь допустимо только целое число";
  return "Здесь допустимо только число";
}

TicEditGuard::TicEditGuard(std::function<TicOptions()> Options, std::function<void()> OnEvent)
    : FOptions(std::move(Options)), FOnEvent(std::move(OnEvent)) {}

TicEditGuard::~TicEditGuard() { Detach(); }

void TicEditGuard::Attach(QLineEdit* Edit) {
  Detach();
  if (!Edit) return;
  FEdit = Edit;
  FPreviousValidator = Edit->validator();
  Edit->setValidator(this);
  Edit->installEventFilter(this);
}

void TicEditGuard::Detach() {
  if (FEdit) {
    FEdit->removeEventFilter(this);
    if (FEdit->validator() == this) FEdit->setValidator(FPreviousValidator.data());
  }
  FEdit = nullptr;
  FPreviousValidator = nullptr;
}

// The form's own validator, when the line edit had one, judges after the rule.
QValidator::State TicEditGuard::validate(QString& Input, int& Pos) const {
  if (!FIsDeleting && !IsTextAllowed(FOptions(), Input)) {
    // Only what the user typed or pasted is announced: a text the program sets is no keystroke of theirs.
    if (FIsTyping) announce(QString::fromStdString(RefusalText(FOptions(), Input)));
    return Invalid;
  }
  const State state = FPreviousValidator ? FPreviousValidator->validate(Input, Pos) : Acceptable;
  // A spin box's own validator refuses a number out of its range: that is said too.
  if (state == Invalid && FIsTyping && FEdit)
    if (const auto* spin = qobject_cast<const QSpinBox*>(FEdit->parentWidget()))
      announce(QString::fromUtf8("Допустимы значения от %1 до %2").arg(spin->minimum()).arg(spin->maximum()));
  return state;
}

void TicEditGuard::announce(const QString& Text) const {
  if (FEdit) QToolTip::showText(FEdit->mapToGlobal(QPoint(0, FEdit->height())), Text, FEdit.data());
}

bool TicEditGuard::eventFilter(QObject* Watched, QEvent* Event) {
  // Watched is the line edit or its control: an editable combo takes the keys and hands them to its line
  // edit directly, past the line edit's filters.
  if (FOnEvent) FOnEvent();
  FIsDeleting = false;
  FIsTyping = false;
  if (Event->type() != QEvent::KeyPress) return false;
  auto* key = static_cast<QKeyEvent*>(Event);
  if (isDeletingKey(key)) {
    // Lasts while the line edit handles this key; the next event to it clears it.
    FIsDeleting = true;
    return false;
  }
  // So does a key that types or pastes.
  FIsTyping = true;
  const QChar separator = decimalSeparator();
  if (FIsReplacing || key->text().size() != 1 || FOptions().Contains(icoAllowChar)) return false;
  const QChar typed = key->text()[0];
  if ((typed != '.' && typed != ',') || typed == separator) return false;
  // Either key types the separator: the line edit gets the same key with the separator's text instead.
  QKeyEvent replacement(QEvent::KeyPress, key->key(), key->modifiers(), QString(separator), key->isAutoRepeat(),
                        key->count());
  FIsReplacing = true;
  QCoreApplication::sendEvent(Watched, &replacement);
  FIsReplacing = false;
  return true;
}

TicInputElement::TicInputElement(QWidget* AControl, TicOptions AOptions) : FControl(AControl), FOptions(AOptions) {
  HookHandlers();
}

TicInputElement::TicInputElement(QWidget* AControl, TicOptions AOptions, TNoHook)
    : FControl(AControl), FOptions(AOptions) {}

TicInputElement::~TicInputElement() { TicInputElement::UnhookHandlers(); }

QLineEdit* TicInputElement::FindEdit() const {
  if (auto* edit = qobject_cast<QLineEdit*>(FControl.data())) return edit;
  if (auto* combo = qobject_cast<QComboBox*>(FControl.data())) return combo->lineEdit();
  // A spin box's line edit is its own child; the spin box takes the keys and hands them to it directly.
  if (auto* spin = qobject_cast<QAbstractSpinBox*>(FControl.data())) return spin->findChild<QLineEdit*>();
  return nullptr;
}

TicEditState EditStateOf(const QLineEdit& Edit) {
  TicEditState state{Edit.text(), Edit.cursorPosition(), 0};
  if (Edit.hasSelectedText()) {
    state.SelStart = Edit.selectionStart();
    state.SelLength = Edit.selectionLength();
  }
  return state;
}

std::optional<TicEditState> TicInputElement::GetEditState() const {
  const QLineEdit* edit = FindEdit();
  if (!edit) return std::nullopt;
  return EditStateOf(*edit);
}

bool TicInputElement::HookHandlers() {
  if (!FControl) return false;
  if (FIsHandlersChanged) UnhookHandlers();
  try {
    FGuard = std::make_unique<TicEditGuard>([this] { return FOptions; }, [this] { RecheckEdit(); });
    FEdit = FindEdit();
    FGuard->Attach(FEdit);
    // The control's own events tell when it has replaced its line edit.
    if (FControl.data() != FEdit.data()) FControl->installEventFilter(FGuard.get());
    FIsHandlersChanged = true;
    return true;
  } catch (...) {
    FGuard.reset();
    return false;
  }
}

void TicInputElement::UnhookHandlers() {
  if (FGuard) {
    FGuard->Detach();
    if (FControl) FControl->removeEventFilter(FGuard.get());
    FGuard.reset();
  }
  FEdit = nullptr;
  FIsHandlersChanged = false;
}

void TicInputElement::RecheckEdit() {
  QLineEdit* edit = FindEdit();
  if (!FGuard || edit == FGuard->Edit()) return;
  FEdit = edit;
  FGuard->Attach(edit);
}

TicInputController::TicInputController(std::vector<std::unique_ptr<TicInputElement>> Elems) {
  AddElems(std::move(Elems));
}

TicInputController::~TicInputController() {
  while (!FInputElements.empty()) FInputElements.pop_back();
}

void TicInputController::AddElems(std::vector<std::unique_ptr<TicInputElement>> Elems) {
  for (auto& elem : Elems)
    if (elem) FInputElements.push_back(std::move(elem));
}

TicInputElement* TicInputController::GetElemByControl(const QWidget* Control) const {
  for (const auto& elem : FInputElements)
    if (elem->GetControl() == Control) return elem.get();
  return nullptr;
}

std::vector<QWidget*> TicInputController::GetFloatValueControlArray() const {
  std::vector<QWidget*> controls;
  for (const auto& elem : FInputElements)
    if (!dynamic_cast<const TicGridInputElement*>(elem.get()) && elem->GetOptions().Contains(icoAllowDecimalSeparator))
      controls.push_back(elem->GetControl());
  return controls;
}

}  // namespace app
