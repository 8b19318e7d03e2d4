// Moving numbers between the project and the standard controls of the dialogs: a registry of control classes
// with a text getter and setter, float reads and writes with a unit coefficient, property access by name,
// and the small chores of the forms (read-only state, combo styles, enabling, message boxes).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QColor>
#include <QVariant>
#include <qnamespace.h>

#include "App.MessageBoxes.h"
#include "Common.Helper.Str.h"

class QComboBox;
class QLineEdit;
class QMetaObject;
class QSlider;
class QWidget;

namespace app {

using TControlGetValueFunc = std::function<bool(QWidget* Control, std::string& Value)>;
using TControlSetValueFunc = std::function<bool(QWidget* Control, const std::string& Value)>;

struct TControlValueRec {
  const QMetaObject* ControlClass = nullptr;
  TControlGetValueFunc GetValueFunc;
  TControlSetValueFunc SetValueFunc;
};

enum TComboBoxStyle : int32_t { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

// Called for each control that an enumeration selects.
using TControlEnumFunc = std::function<void(QWidget* Control, void* Params)>;

// A control's change handler is what the form connected to its change signal: textChanged of a QLineEdit,
// currentTextChanged of a QComboBox. Main thread only.
struct TControlHelper {
  TControlHelper() = delete;

  // The start-up step: registers the five standard classes (done on first use too) and remembers the
  // decimal separator for ApplyCorrectDecimalSeparatorToControls. Called after the locale is set.
  static void Init();

  // The registry starts with QLineEdit, QComboBox, QLabel, QRadioButton and QCheckBox and is searched in
  // registration order; descendants of a class match.
  static void RegisterControlClass(const QMetaObject* AControlClass, TControlGetValueFunc AGetValueFunc,
                                   TControlSetValueFunc ASetValueFunc);
  static void RegisterControlClasses(const std::vector<TControlValueRec>& AClasses);
  static bool GetValue(QWidget* Control, std::string& Value);
  static bool SetValue(QWidget* Control, const std::string& Value);

  // NaN when the control has no value or its text is not a number; IsPrepareValue first keeps only minus
  // signs, digits and decimal separators. Thousands separators are read, so that a written value reads back.
  static double ReadFloatValue(QWidget* Control, double Coef, bool IsPrepareValue);
  // Writes AValue / ACoef (empty for a zero or NaN coefficient), then calls the change handler exactly once.
  static void WriteFloatValue(QWidget* AControl, double AValue, double ACoef, common::TFloatFormat AFloatFormat,
                              int32_t APrecision, int32_t ADigits, bool AIsTruncateZeros);
  static void WriteFloatValueD(QWidget* AControl, double AValue, double ACoef, int32_t ADigits);
  static void WriteFloatValueDTZ(QWidget* AControl, double AValue, double ACoef, int32_t ADigits,
                                 bool AIsTruncateZeros);
  static void SetFloatValueToCombo(QComboBox* ComboBox, double Value, int32_t DefaultIndex,
                                   bool IsExecuteChangeHandler);
  // Emits the change signal of a QLineEdit or a QComboBox; false for other classes. Qt has no sender
  // argument: the slot's sender() is the control.
  static bool InvokeOnChangeHandler(QObject* Obj);
  static int32_t GetIndexOfFloatValue(QComboBox* ComboBox, double Value, int32_t DefaultIndex);

  // The Qt property PropName of the control; false (no throw) for a missing control or property, or a value
  // the property does not take.
  static bool GetControlPropValue(QObject* Control, const char* PropName, QVariant& Value);
  static bool SetControlPropValue(QObject* Control, const char* PropName, const QVariant& Value);

  // Chores.
  static bool GetColor(QWidget* Control, QColor& Color);
  static bool SetColor(QWidget* Control, const QColor& Color);
  static bool TurnPageWithControl(QWidget* Control);
  static bool SetTrackBarValue(QSlider* TrackBar, double Value, bool IsAllowOnChange);
  // Folds or unfolds a panel to its title; the unfolded height is kept in the dynamic property "SlideHeight".
  static void Slide(QWidget* MainControl, QWidget* TitleControl);
  static bool GetControlReadOnlyState(QWidget* Control);
  static void SetControlReadOnlyState(QWidget* AControl, bool AReadOnly);
  static void SetControlsReadOnlyState(const std::vector<QWidget*>& AControls, bool AReadOnly);
  static int32_t GetValidIndex(QComboBox* ComboBox, const std::string& Text, int32_t DefaultIndex);
  static bool IsListStyleComboBox(QWidget* Control);
  static TComboBoxStyle GetComboBoxStyle(QWidget* ComboBox);
  static void SetComboBoxStyle(QWidget* ComboBox, TComboBoxStyle Style);
  // Items from Template ("%d слоя") with each number; false when the template does not format.
  static bool FillComboBoxByNums(QWidget* ComboBox, const std::string& Template, int32_t NStart, int32_t NEnd);
  static bool FillComboBoxByNums(QWidget* ComboBox, const std::string& Template, const std::vector<int32_t>& Nums);
  // Depth first over the form's own child controls (a child's children before the child); Func for every pair
  // of a name mask and a class mask ("*" and "?", letter case ignored) that both match.
  static bool ControlsEnumeration(const std::vector<std::string>& NameMasks, const std::vector<std::string>& ClassMasks,
                                  QWidget* WinControl, const TControlEnumFunc& Func, void* Params);
  static bool ControlsEnumeration(const std::vector<QWidget*>& Controls, const TControlEnumFunc& Func, void* Params);
  static QWidget* FindChildControl(QWidget* WinControl, const std::string& Name);
  static bool SetAllChildControlsEnabled(QWidget* Control, bool IsEnabled, bool IsWithActions);
  // Fixed-format text of an edit, combo or label; empty for -1 and NaN. True when the text is not empty.
  static bool ShowValue(double Value, int32_t Precision, int32_t Digits, QWidget* Control);
  static bool MultiplyValue(QLineEdit* Edit, double Multiplier, int32_t Precision, int32_t Digits);
  static bool MultiplyValues(const std::vector<QLineEdit*>& Edits, double Multiplier, int32_t Precision,
                             int32_t Digits);
  static void ApplyCorrectDecimalSeparatorToControls(const std::vector<QWidget*>& Controls);
  static void InitControls(QWidget* WinControl);
  static bool SetRedrawState(QWidget* Control, bool RedrawState, bool IsNeedToRepaint);
  // Qt has no query of a single key's state: answers for Qt::Key_Control, Key_Shift and Key_Alt only.
  static bool IsKeyDown(int Key);
  static void ShowMessageCF(const std::string& Capt, const std::string& Msg, TMsgDlgType DlgType);
  static TMsgDlgBtn cffMessageBox(const std::string& Caption, const std::string& Text, TMsgDlgType DlgType,
                                  TMsgDlgButtons Buttons);
  static void CenterForm(QWidget* SrcHandle, QWidget* DestForm);

  // The form's own child controls: Qt's inner parts of a control (a combo's or spin box's line edit,
  // "qt_"-named pieces) are left out.
  static std::vector<QWidget*> ChildControls(QWidget* Parent);
  // "*" any run, "?" one character, letter case ignored (UTF-8).
  static bool MatchesMask(const std::string& Text, const std::string& Mask);
};

}  // namespace app
