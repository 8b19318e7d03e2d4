// The calculation settings dialog: the six settings of the current project that matter in everyday work
// (plate type, mesh element count, displacement tolerance, one compressible depth per plate, depth step of
// the soil stresses, the jet-grouting model). Every other calculation setting is in the debug settings form.
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <memory>

#include "RuvoltCore.Lib.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace app {

class TProjectContainer;
class TicInputController;
class TWrapComboBox;

class TfrmCalcSettings : public QDialog {
 public:
  explicit TfrmCalcSettings(QWidget* Parent = nullptr);
  ~TfrmCalcSettings() override;

  // Fills the controls from the container's project, shows the dialog modally and answers whether the user
  // confirmed with OK. False without showing when there is no project.
  bool Execute(TProjectContainer* ProjectContainer);
  void SetProjectContainer(TProjectContainer* Value) { FProjectContainer = Value; }

  // Each property reads or writes one control. Tolerance and depth step are in metres; the tolerance is
  // shown in millimetres. Unreadable texts give NaN.
  core::TPlateType GetPlateType() const;
  // A value outside the enumeration leaves the radio group as it is.
  void SetPlateType(core::TPlateType Value);
  int32_t GetElemCount() const;
  void SetElemCount(int32_t Value);
  double GetConvergDF() const;
  void SetConvergDF(double Value);
  bool GetConstantHc() const;
  void SetConstantHc(bool Value);
  double GetDepthStep() const;
  void SetDepthStep(double Value);
  core::TJetCalcMethod GetModelJetCalcMethod() const;
  void SetModelJetCalcMethod(core::TJetCalcMethod Value);

  void btnOKClick();
  void btnCancelClick();
  void btnDefaultsClick();

  QGroupBox* grpPlate;
  QGroupBox* rgPlateType;
  QRadioButton* rbPlateTypes[3];
  QButtonGroup* FPlateTypeButtons;
  QGroupBox* grpMesh;
  QLabel* lblElemCount;
  QSpinBox* seElemCount;
  QGroupBox* grpCalc;
  QLabel* lblEpsDF;
  QLineEdit* edtEpsDF;
  QGroupBox* grpHc;
  QCheckBox* chkConstantHc;
  QLabel* lblDepthStep;
  QLineEdit* edtDepthStep;
  QGroupBox* grpJet;
  TWrapComboBox* cbbModelJetCalcMethod;
  QPushButton* btnDefaults;
  QPushButton* btnOK;
  QPushButton* btnCancel;

 private:
  // The value to store from an edit: the stored one while the edit still shows what the dialog put there
  // (so that rounding for display never changes a setting), else what the edit reads.
  static double editedValue(const QLineEdit* Edit, const QString& FilledText, double Stored, double Read);
  // False, with a box naming the field, when Value is not a positive number.
  bool checkPositive(double Value, QLineEdit* Edit, const char* FieldName);

  TProjectContainer* FProjectContainer = nullptr;
  bool FApplied = false;
  std::unique_ptr<TicInputController> FInputController;
  // What the edits and the spin box got from the project at the last Execute.
  QString FFilledEpsDF;
  QString FFilledDepthStep;
  int32_t FFilledElemCount = 0;
};

}  // namespace app
