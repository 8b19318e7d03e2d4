// The developer's window onto every group of the project's settings but the DXF import: mesh, plate, result
// fields, debug switches, calculation, soil and model. It also holds the developer tools (point loads from a
// text file, the mesh to a text file, boundary conditions on plate edges by number) and one button for each
// result kind. Open copies the settings into the controls; closing checks the changed values and writes back
// only the controls the user changed.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "RuvoltCore.Lib.h"
#include "Unit_CommonTypes.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSlider;
class QTabWidget;

namespace editor {
class TResultsManagerBase;
}

namespace app {

// The least opacity of the main window the debug settings may give (20 %): below it the window could not be
// seen, and so could not be put right.
inline constexpr uint8_t MinWindowAlphaBlend = 51;

class TicInputController;

class TfrmDebugSettings : public QDialog {
 public:
  explicit TfrmDebugSettings(QWidget* Parent = nullptr);
  ~TfrmDebugSettings() override;

  // Shows the form modally over the project's settings and writes the changed ones back when it closes;
  // ResultManager (may be nil) is refreshed after changes. True.
  bool Open(const common::IPtr<core::IRuvoltProject>& Project, editor::TResultsManagerBase* ResultManager);

  // The result buttons, first the group "Поля", then "Сваи", by the main window's action names.
  static const std::vector<std::string>& ResultActionNames();
  // Binds each result button to the action of its name: the button shows the action's text and state and
  // triggers it. A button without an action is disabled.
  void SetResultActions(const std::map<std::string, QAction*>& Actions);
  QPushButton* ResultButton(const std::string& ActionName) const;

  // Properties: each reads or writes one control. Reals read NaN for unreadable text, integers 0; a list
  // raises ECEInvalidValue for a value outside its enumeration or a selection outside its items.
  core::TMeshMethod GetMeshMethod() const;
  void SetMeshMethod(core::TMeshMethod Value);
  double GetMeshSideSize() const;
  void SetMeshSideSize(double Value);
  int32_t GetMeshApproxCount() const;
  void SetMeshApproxCount(int32_t Value);
  int32_t GetDebugCurrIterIndex() const;
  void SetDebugCurrIterIndex(int32_t Value);
  // The low byte of the number; text that is not an integer raises.
  uint8_t GetDebugAlphaBlend() const;
  void SetDebugAlphaBlend(uint8_t Value);
  core::TCalcMethod GetCalcMethod() const;
  void SetCalcMethod(core::TCalcMethod Value);
  core::TCalcLSLower GetCalcLSLower() const;
  void SetCalcLSLower(core::TCalcLSLower Value);
  core::TCalcLSUpper GetCalcLSUpper() const;
  void SetCalcLSUpper(core::TCalcLSUpper Value);
  double GetSoilDh() const;
  void SetSoilDh(double Value);
  double GetSoilECoef() const;
  void SetSoilECoef(double Value);
  double GetSoilKCoef() const;
  void SetSoilKCoef(double Value);
  core::TCalcNormType GetCalcNormType() const;
  void SetCalcNormType(core::TCalcNormType Value);
  double GetCalcNormEps() const;
  void SetCalcNormEps(double Value);
  double GetCalcNormEpsForAM() const;
  void SetCalcNormEpsForAM(double Value);
  double GetCalcCrossPolygonsEps() const;
  void SetCalcCrossPolygonsEps(double Value);
  int32_t GetCalcRoundValuesDigits() const;
  void SetCalcRoundValuesDigits(int32_t Value);
  core::TJetCalcMethod GetModelJetCalcMethod() const;
  void SetModelJetCalcMethod(core::TJetCalcMethod Value);
  core::TJetModelType GetModelRegularJetModelType() const;
  void SetModelRegularJetModelType(core::TJetModelType Value);
  core::TJetModelType GetModelIrregularJetModelType() const;
  void SetModelIrregularJetModelType(core::TJetModelType Value);
  core::TPileCountType GetModelPileCountType() const;
  void SetModelPileCountType(core::TPileCountType Value);
  core::TPileType GetModelPileType() const;
  void SetModelPileType(core::TPileType Value);
  double GetFieldsViewZ() const;
  // Feeds the level into the edit and the track bar.
  void SetFieldsViewZ(double Value);
  common::TF2DCalculationType GetFieldsCalculationType() const;
  void SetFieldsCalculationType(common::TF2DCalculationType Value);
  int32_t GetFieldsRangeCount() const;
  void SetFieldsRangeCount(int32_t Value);
  double GetFieldsUsedMinimum() const;
  void SetFieldsUsedMinimum(double Value);
  double GetFieldsUsedMaximum() const;
  void SetFieldsUsedMaximum(double Value);
  common::TArrInt GetBCLineIDs() const;
  double GetBCUz() const;
  double GetBCFiX() const;
  double GetBCFiY() const;

  // The view level of a track bar position (100 / (Max - Min) * (Position - Min)) and the position of a level
  // before rounding; the first raises when Min equals Max.
  double TbrViewZ_GUI2Real(int32_t Position) const;
  double TbrViewZ_Real2GUI(double Z) const;

  void btnBCSetClick();
  void btnCalcConditionDefaultParamsClick();
  void btnFieldsViewZClick();
  void btnLoadPointLoadsClick();
  void btnSaveMeshClick();
  void cbxDebugCurrIterIndexChange();
  void chbFieldIsFlatFieldsClick();
  void chbFieldIsViewZAutoClick();
  void edtFieldsViewZChange();
  void tbrFieldViewZChange();

  QTabWidget* pclDebugSettings;
  // "Сетка"
  QComboBox* cbxMeshMethod;
  QLineEdit* edtMeshSideSize;
  QLineEdit* edtMeshApproxCount;
  QCheckBox* chbMeshIsLinearLoadsChangeMesh;
  QCheckBox* chbMeshIsNewNodesForPiles;
  QCheckBox* chbMeshIsVisible;
  // "Отладка"
  QCheckBox* chbDebugIsSaveIterations;
  QComboBox* cbxDebugCurrIterIndex;
  QLineEdit* edtDebugAlphaBlend;
  QCheckBox* chbDebugIsDecreasePolygonCount;
  QCheckBox* chbDebugIsNewCalcStop;
  QCheckBox* chbDebugIsSkipSchemeCheck;
  // "Расчёт"
  QComboBox* cbxCalcMethod;
  QCheckBox* chbCalcIsUseResultingForce;
  QCheckBox* chbCalcIsGrowingProgress;
  QCheckBox* chbIsCalcLSLower;
  QComboBox* cbxCalcLSUpper;
  QLineEdit* edtSoilDh;
  QLineEdit* edtSoilECoef;
  QLineEdit* edtSoilKCoef;
  QCheckBox* chbCalcIsDivideCalcLayersBySoil;
  QCheckBox* chbSoilIsSetCoSRToMin;
  QCheckBox* chbSoilIsSurfaceCoefForSpSc;
  QComboBox* cbxCalcCondition;
  QLineEdit* edtCalcNormEps;
  QLineEdit* edtCalcNormEpsForAM;
  QPushButton* btnCalcConditionDefaultParams;
  QLineEdit* edtCalcCrossPolygonsEps;
  QCheckBox* chbCalcIsRoundValues;
  QLineEdit* edtCalcRoundValuesDigits;
  // "Модель"
  QComboBox* cbxModelJetCalcMethod;
  QCheckBox* chbModelIsCutJetFromModel;
  QComboBox* cbxModelRegularJetModelType;
  QComboBox* cbxModelIrregularJetModelType;
  QPushButton* btnLoadPointLoads;
  QPushButton* btnSaveMesh;
  QComboBox* cbxPileCountType;
  QComboBox* cbxPileType;
  // "ГУ"
  QLineEdit* edtBCLineNums;
  QLineEdit* edtBCUZ;
  QLineEdit* edtBCFiX;
  QLineEdit* edtBCFiY;
  QPushButton* btnBCSet;
  // "Плита"
  QCheckBox* chbPlateIsOneForAll;
  QCheckBox* chbPlateIsSoilEnabled;
  QCheckBox* chbPlateIsBCEnabled;
  QComboBox* cbxPlateType;
  // "Поля"
  QLineEdit* edtFieldsViewZ;
  QSlider* tbrFieldViewZ;
  QPushButton* btnFieldsViewZ;
  QCheckBox* chbFieldIsViewZAuto;
  QComboBox* cbxFieldsCalculationType;
  QLineEdit* edtFieldsRangeCount;
  QCheckBox* chbFieldsIsUseExtremums;
  QLineEdit* edtFieldsMinimum;
  QLineEdit* edtFieldsMaximum;
  QPushButton* btnFieldsUseExtremums;
  QCheckBox* chbFieldIsFlatFields;
  QCheckBox* chbFieldIsShowBoreholeMesh;
  QCheckBox* chbFieldIsShowJetMesh;

 protected:
  // Esc, the title-bar button and reject() close the form only when every changed value is acceptable.
  void reject() override;

 private:
  // One setting: its control, how Open fills it, how closing writes it and, for values with limits, the
  // check of the control's content (an empty text when acceptable, else what is expected).
  struct TSettingLink {
    QWidget* Control;
    std::string Caption;
    std::function<void()> Fill;
    std::function<void()> Write;
    std::function<std::string()> Check;
    QString Filled;  // the control's content after Open filled it
  };

  void buildPages();
  void buildLinks();
  void fillIterations();
  // The first changed value that is not acceptable is named in a box and gets the focus; false then.
  bool checkChangedValues();
  void writeChangedValues();
  // Takes the controls' present contents as what the settings hold.
  void rememberContents(const std::vector<QWidget*>& Controls);
  static QString contentOf(const QWidget* Control);
  // The view level into the edit and the track bar, except the sender; then applied when "Авто" is checked.
  void syncViewZ(double Level, const QObject* Sender);
  void applyViewZ();
  void refreshResults();
  void showWarning(const std::string& Text);

  common::IPtr<core::IRuvoltProject> FProject;
  common::IPtr<core::ISettings> FSettings;
  editor::TResultsManagerBase* FResultManager = nullptr;
  // Set while the track bar and the edit of the view level feed each other.
  bool FViewZGuard = true;
  // Set while Open fills the controls: nothing is applied at once then.
  bool FFilling = false;
  std::vector<TSettingLink> FLinks;
  struct TResultButton {
    std::string Name;
    QPushButton* Button;
    QPointer<QAction> Action;
    std::vector<QMetaObject::Connection> Connections;
  };
  std::vector<TResultButton> FResultButtons;
  // The keyboard filter of the real-valued edits: either separator key types the decimal separator.
  std::unique_ptr<TicInputController> FInputController;
};

}  // namespace app
