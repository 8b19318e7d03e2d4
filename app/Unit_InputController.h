// Input elements guard the numeric fields of the forms: a key or a paste goes through only when the text
// that would result is still a number the field accepts. A form creates the elements of its numeric fields,
// hands them to one TicInputController and frees it when it closes (before its controls).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QChar>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QValidator>
#include <QWidget>

#include "Common.SmallSet.h"

namespace app {

enum TicOption : int32_t {
  icoAllowMinus,             // a negative value and the minus sign
  icoAllowDecimalSeparator,  // a fraction
  icoAllowChar               // free text: no filtering at all
};
using TicOptions = common::TSmallSet<TicOption>;

// The options of one grid cell; Param is the one given to the grid element.
using TGetGridOptionsFunc = std::function<TicOptions(int32_t ACol, int32_t ARow, void* Param)>;

// A field's text and selection, in the text's UTF-16 positions as Qt reports them.
struct TicEditState {
  QString Text;
  int SelStart = 0;
  int SelLength = 0;
};

// The key filter. False (Key untouched) when the state cannot be read (no State). Otherwise True; a control
// character passes, "." and "," become the decimal separator, and Key becomes QChar() when the candidate text
// is not a number the options accept.
bool FilterKey(TicOptions Options, const std::optional<TicEditState>& State, QChar& Key);
// The paste check: the candidate with the selection replaced by ClipText must be such a number.
bool IsPasteAllowed(TicOptions Options, const std::optional<TicEditState>& State, const QString& ClipText);
// The rule for a whole new text (typing, paste, the context menu and drops alike): empty, or "-" with
// icoAllowMinus, or a number the options accept; without icoAllowMinus it does not start with "-".
bool IsTextAllowed(TicOptions Options, const QString& Text);
// Why a field with these options refuses Text, in a few words for the user: a minus, a fraction or not a number.
std::string RefusalText(TicOptions Options, const QString& Text);
// A line edit's text and selection (the cursor, when nothing is selected).
TicEditState EditStateOf(const QLineEdit& Edit);

// The event filter and validator that guard one line edit. The filter turns "." and "," into the decimal
// separator; the validator judges every new text by IsTextAllowed, except while a deleting key (backspace,
// delete, cut, undo) is being handled, which passes as a control character does. A typed key or paste that
// is refused is said in a tooltip under the field, never dropped silently; so is a number a spin box's own
// validator refuses as out of its range.
class TicEditGuard : public QValidator {
 public:
  TicEditGuard(std::function<TicOptions()> Options, std::function<void()> OnEvent = {});
  ~TicEditGuard() override;

  // Installs the filter and the validator on Edit, keeping the validator it had.
  void Attach(QLineEdit* Edit);
  // Removes both and gives the line edit its earlier validator back.
  void Detach();
  QLineEdit* Edit() const { return FEdit; }
  State validate(QString& Input, int& Pos) const override;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  // Shows Text in a tooltip under the field.
  void announce(const QString& Text) const;

  std::function<TicOptions()> FOptions;
  std::function<void()> FOnEvent;
  QPointer<QLineEdit> FEdit;
  QPointer<const QValidator> FPreviousValidator;
  bool FIsDeleting = false;
  bool FIsTyping = false;
  bool FIsReplacing = false;
};

// On a control (a QLineEdit, a QComboBox with its own line edit, or a spin box) an element is an event filter and a
// validator on the line edit. The form's own handlers and filters keep working; hooking twice never chains
// twice, and unhooking restores the line edit's earlier validator (which judges after the rule meanwhile).
class TicInputElement {
 public:
  TicInputElement(QWidget* AControl, TicOptions AOptions);
  virtual ~TicInputElement();
  TicInputElement(const TicInputElement&) = delete;
  TicInputElement& operator=(const TicInputElement&) = delete;

  QWidget* GetControl() const { return FControl; }
  TicOptions GetOptions() const { return FOptions; }
  void SetOptions(TicOptions Value) { FOptions = Value; }
  bool IsHooked() const { return FIsHandlersChanged; }

  // The line edit's text and selection; none without a line edit.
  virtual std::optional<TicEditState> GetEditState() const;
  virtual bool HookHandlers();
  virtual void UnhookHandlers();

 protected:
  // For subclasses that hook in their own constructor.
  struct TNoHook {};
  TicInputElement(QWidget* AControl, TicOptions AOptions, TNoHook);
  // The line edit that receives the typing: a combo's own line edit, else the control itself.
  QLineEdit* FindEdit() const;

  bool FIsHandlersChanged = false;
  QPointer<QWidget> FControl;
  TicOptions FOptions;

 private:
  // The control replaced its line edit (a combo made editable again): guard the new one.
  void RecheckEdit();

  QPointer<QLineEdit> FEdit;
  std::unique_ptr<TicEditGuard> FGuard;
};

// Owns its elements and frees them last first.
class TicInputController {
 public:
  explicit TicInputController(std::vector<std::unique_ptr<TicInputElement>> Elems = {});
  ~TicInputController();
  TicInputController(const TicInputController&) = delete;
  TicInputController& operator=(const TicInputController&) = delete;

  void AddElems(std::vector<std::unique_ptr<TicInputElement>> Elems);
  TicInputElement* GetElemByControl(const QWidget* Control) const;
  // The controls of the plain (not grid) elements that take decimals.
  std::vector<QWidget*> GetFloatValueControlArray() const;

 private:
  std::vector<std::unique_ptr<TicInputElement>> FInputElements;
};

}  // namespace app
