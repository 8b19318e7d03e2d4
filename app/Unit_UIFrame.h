// The model editor's property panels, transform entry bars, result-diagram panel, results report and model
// tree, laid out once on one frame that is never shown. The editor's controllers take a panel from it, place it
// into a panel of the main window while their editor state is active and bind its controls to the selected
// object; what the controls do is theirs.
#pragma once

#include <QWidget>

#include "Common.Helper.PaintBox.h"
#include "KVGridUnit.h"
#include "Unit_EditorTypes.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTextEdit;
class QToolButton;
class QTreeWidget;

namespace app {

class TfrmUIComp : public QWidget {
 public:
  explicit TfrmUIComp(QWidget* Parent = nullptr);

  // Puts the irregular jet field's column-editing button down or up with the pile-editing state; other
  // states change nothing.
  void SetEditorButtonState(editor::TMdlEditorStateType MdlEditorState, bool Active);

  // Borehole.
  QWidget* pnlBoreHole;
  QGroupBox* gbHoleCommon;
  QLineEdit *edtHoleCaption, *edtHoleX, *edtHoleY, *edtHoleZ;
  QTabWidget* pgcBoreHoleData;
  QWidget *tsHoleSoils, *tsHoleWater;
  QPushButton *btnHoleSoilDel, *btnHoleSoilAdd, *btnHoleSoilInsert;
  TKVGrid* drwgrdHoleSoils;
  QPushButton *btnHoleWaterDel, *btnHoleWaterAdd, *btnHoleWaterIns;
  TKVGrid* drwgrdHoleWater;
  QWidget* pbHolePaint;
  QPushButton* btnHoleDel;

  // Plate.
  QWidget* pnlPlate;
  QGroupBox *gbPlateCommon, *gbPlatePnts, *gbPlateStiffness;
  QLineEdit *edtPlateCaption, *edtPlateDepth, *edtPlateLoading, *edtTotalPlateLoad, *edtPlateArea;
  TKVGrid* drwgrdPlatePnts;
  QLineEdit *edtPlateE, *edtPlate_v, *edtPlateH;
  QPushButton* btnPlateDel;

  // Entry bars of points and transforms.
  QWidget* pnlXYEnter;
  QLineEdit *edtXEnter, *edtYEnter;
  QPushButton* btnCloseContour;
  QWidget* pnldXdYEnter;
  QLineEdit *edtdXEnter, *edtdYEnter;
  QWidget* pnlScale;
  QLineEdit *edtScaleXEnter, *edtScaleYEnter, *edtScaleCoefEnter;
  QWidget* pnlRot;
  QLineEdit *edtRotXEnter, *edtRotYEnter, *edtRotAngle;

  // Loads.
  QWidget* pnlPlgnLoad;
  QGroupBox *gbPlgnLoadParams, *gbPlgnLoadPnts;
  QLineEdit* edtPlgnLoading;
  TKVGrid* drwgrdPlgnLoadPnts;
  QPushButton* btnPlgnLoadDel;
  QWidget* pnlLoad;
  QGroupBox *gbLoadCoords, *gbLoadParams;
  QLineEdit *edtLoadX, *edtLoadY, *edtLoadValue, *edtLoadMx, *edtLoadMy;
  QPushButton* btnPntLoadDel;
  QWidget* pnlLineLoad;
  QGroupBox *gbLineLoadCoords, *gbLineLoadParams;
  QLineEdit *edtLineLoadX1, *edtLineLoadY1, *edtLineLoadX2, *edtLineLoadY2, *edtLineLoadF1, *edtLineLoadF2;
  QPushButton* btnLineLoadDel;

  // Jet fields.
  QWidget* pnlJet;
  QGroupBox *gbJetParams, *gbJetCoords, *gbJetLayers;
  QLineEdit *edtJetDepth, *edtJetLength, *edtJetStep;
  QComboBox* cbbJetScheme;
  QLineEdit* edtJetCount;
  TKVGrid* drwgrdJetCoords;
  QPushButton* btnJetFieldCloneLayerData;
  TKVGrid* drwgrdJetLayers;
  QPushButton* btnJetFieldDel;
  QWidget* pnlIrrJet;
  QGroupBox *gbIrrJetParams, *gbIrrJetCoords, *gbIrrJetLayers;
  QLineEdit *edtIrrJetDepth, *edtIrrJetLength, *edtIrrJetCount;
  TKVGrid* drwgrdIrrJetCoords;
  QToolButton* btnEditIrregJetField;
  QPushButton* btnIrrJetFieldCloneLayerData;
  TKVGrid* drwgrdIrrJetLayers;
  QPushButton* btnIrrJetFieldDel;

  // Epures at a point.
  QWidget* pnlResDiagrams;
  QLabel* pnlResDiagramsTitle;
  QWidget* pnlResDiagramsInstr;
  QToolButton *btnSzp, *btnSzgSat, *btnSzgWater, *btnSzg, *btnKSzg, *btnSzgamma, *btnDefModEff, *btnSV, *btnS;
  QWidget* pnlResDiagramsPaint;
  // A borehole's layer grids keep room for their header and this many rows of the default height; a window too
  // low for them scrolls its properties panel.
  static constexpr int HoleLayerRowsShown = 5;
  // The scheme's paint box, in a scroll area of the panel: never lower than ResDiagramsMinHeight pixels.
  TPaintBox* pbResDiagramsPaint;
  static constexpr int ResDiagramsMinHeight = 440;
  QTextEdit* redtPntRep;

  // Results report and model tree.
  QTextEdit* redtResReport;
  QWidget* pnlModelTree;
  QTreeWidget* tvModel;

 private:
  void CreateBoreHolePanel();
  void CreatePlatePanel();
  void CreateEntryBars();
  void CreateLoadPanels();
  void CreateJetPanels();
  void CreateResultPanels();
};

}  // namespace app
