// The jet-field panels on the core's real project, off screen: the scope's pick of the regular or irregular
// panel, the column-editing state, the layer grid's units and computed columns, "Единые параметры", the scheme
// and the step.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "App.MessageBoxes.h"
#include "FakeMainForm.h"
#include "KVGridUnit.h"
#include "Unit_Util.h"
#include "PanelRig.h"
#include "RuvoltCore.Project.h"
#include "Unit_JetPanels.h"
#include "Unit_UIFrame.h"

namespace editor {
namespace {

using common::IPtr;
using common::Make;

// An editor that only knows whether the column-editing state is on.
class TPileStateEditor : public TModelEditorBase {
 public:
  // The whole state of this fake: ActivateChildState sets it, DeActivateState clears it and
  // GetActiveState reports it. Requests for other states leave it alone.
  bool PileEdit = false;
  int32_t Leaves = 0;
  TMdlEditorStateType GetActiveState() override { return PileEdit ? esIrregJetFieldPileEdit : esUnknown; }
  void ActivateState(TMdlEditorStateType) override {}
  void ActivateChildState(TMdlEditorStateType Value) override {
    if (Value == esIrregJetFieldPileEdit) PileEdit = true;
  }
  void DeActivateCurrentState() override {}
  void DeActivateState(TMdlEditorStateType Value) override {
    if (Value != esIrregJetFieldPileEdit) return;
    PileEdit = false;
    ++Leaves;
  }
  void Initialize() override {}
  void FixEditedData() override {}
  void CorrectSelections() override {}
  void CreateAndStartEditObject(TObjectType, TObjectSubType) override {}
};

// Runs the panels on a real project holding one regular and one irregular field over four soils,
// with the editor replaced by the fake above. Tests usually go through open(), work the widgets of
// Frame, and then read the result back from the field itself.
class JetPanels : public ::testing::Test {
 protected:
  IPtr<core::TProject> Project = Make<core::TProject>();
  app::TProjectContainer Projects;
  TSceneContainer Scenes;
  TPileStateEditor Editor;
  TInfroStructPack Pack;
  app::TfrmUIComp Frame;
  QWidget Target;
  TObjDataCommunicator Comm;
  TNotifLogger Logger{&Comm};
  IPtr<core::IJetFieldRegular> Regular;
  IPtr<core::IJetFieldIrregular> Irregular;

  void SetUp() override {
    const auto model = Project->GetModel();
    const auto soils = model->GetGeology()->GetSoils();
    // Four soils give each field four soil layers, so grid rows 1 to 4 stand for soil indexes 0 to
    // 3.
    for (int32_t i = 0; i < 4; ++i)
      soils->AddNew("ИГЭ-" + std::to_string(i + 1), "Грунт " + std::to_string(i + 1), 18000, 19000, 0.8, 0.8 / 1.8,
                    0.9, 0.25, 0.3, 10e6 * (i + 1), 0.3, 100, false);
    AddTwoJetFields(model, Regular, Irregular);
    Projects.SetProject(Project);
    // Pack only points at the fixture's members. It is filled here, before open() hands it to a
    // scope.
    Pack.ProjectContainer = &Projects;
    Pack.MainSceneContainer = &Scenes;
    Pack.ModelEditor = &Editor;
    Target.resize(300, 700);
    Target.show();
    Comm.Subscribe(&Logger);
  }

  // Replaces the selection, so exactly one field is selected. It notifies nobody: a test that
  // changes the selection of an open scope must refresh the scope itself.
  void select(int32_t ID) {
    Comm.GetSelectionInfoList().Clear();
    Comm.GetSelectionInfoList().Add(TSelectionInfo{otJetField, ID});
  }
  std::unique_ptr<TScopeJetEdtController> open(int32_t ID) {
    // The selection comes first, because activation picks the regular or irregular panel from it.
    select(ID);
    auto scope = std::make_unique<TScopeJetEdtController>(&Pack, &Target, &Frame);
    scope->Activate(&Comm);
    QApplication::processEvents();
    return scope;
  }
  // Ends with Return, which commits the entry; an empty text therefore commits an empty field.
  void type(QLineEdit* Edit, const QString& Text) {
    Edit->setFocus();
    Edit->selectAll();
    Edit->clear();
    if (!Text.isEmpty()) QTest::keyClicks(Edit, Text);
    QTest::keyClick(Edit, Qt::Key_Return);
  }
  static IPtr<app::IKVGridStyleCell> brush(app::TKVGrid* Grid) {
    return common::Supports<app::IKVGridStyleCell>(Grid->Data());
  }
  // The column comes before the row, and row 0 is the header.
  static std::string cell(app::TKVGrid* Grid, int32_t Col, int32_t Row) { return Grid->Data()->GetData(Col, Row); }
};

TEST_F(JetPanels, ScopeSwapsThePanelsAndTheColumnStateFollows) {
  auto scope = open(idOf(Regular));
  ASSERT_TRUE(scope->GetActive());
  EXPECT_EQ(scope->GetActiveEdtController(), scope->GetJetEdtController());
  EXPECT_TRUE(Frame.pnlJet->isVisible());
  EXPECT_EQ(Frame.edtJetStep->text(), "2.00");
  EXPECT_EQ(Frame.edtJetDepth->text(), "-1.00");

  // The scope stays open while the selection moves to the other kind of field, so it has to swap
  // its inner controller and panel without being activated again.
  select(idOf(Irregular));
  Comm.Notify(ntGUIRefresh);
  scope->ProcessNotification();
  EXPECT_TRUE(scope->GetActive()) << "the navigator keeps the same controller";
  EXPECT_EQ(scope->GetActiveEdtController(), scope->GetIrregularJetEdtController());
  EXPECT_FALSE(Frame.pnlJet->isVisible());
  EXPECT_TRUE(Frame.pnlIrrJet->isVisible());
  EXPECT_EQ(Frame.edtIrrJetCount->text(), "2");
  EXPECT_FALSE(Editor.PileEdit) << "a field with columns does not start in column editing";

  // The column button enters and leaves the state.
  QTest::mouseClick(Frame.btnEditIrregJetField, Qt::LeftButton);
  // One button serves both ways: the first click enters column editing and the second leaves it.
  EXPECT_TRUE(Editor.PileEdit);
  QTest::mouseClick(Frame.btnEditIrregJetField, Qt::LeftButton);
  EXPECT_FALSE(Editor.PileEdit);

  scope->DeActivate();
  EXPECT_FALSE(Frame.pnlIrrJet->isVisible());
  EXPECT_EQ(scope->GetActiveEdtController(), nullptr);
}

TEST_F(JetPanels, NewIrregularFieldStartsInColumnEditingUntilDeletedOrLeft) {
  const auto fields = Project->GetModel()->GetJetFields();
  auto empty = fields->AddNewIrregular();
  {
    auto scope = open(idOf(empty));
    // A field without columns has nothing else to edit yet, so opening it enters the state with no
    // click on the button.
    EXPECT_TRUE(Editor.PileEdit);
    EXPECT_EQ(Frame.edtIrrJetCount->text(), "0");
    EXPECT_EQ(cell(Frame.drwgrdIrrJetLayers, 1, 1), cell(Frame.drwgrdIrrJetLayers, 1, 1));
    scope->DeActivate();
    EXPECT_FALSE(Editor.PileEdit) << "deactivation leaves the state";
  }
  auto scope = open(idOf(empty));
  // The state was left when the first scope closed, so this shows that a still empty field enters
  // it again on each opening.
  ASSERT_TRUE(Editor.PileEdit);
  const int32_t count = fields->GetCount();
  QTest::mouseClick(Frame.btnIrrJetFieldDel, Qt::LeftButton);
  EXPECT_EQ(fields->GetCount(), count - 1);
  EXPECT_FALSE(Editor.PileEdit) << "deleting leaves the state";
  // The deleted field's ID must not stay selected, since it no longer names a field.
  EXPECT_EQ(Comm.GetSelectionInfoList().Count(), 0);
}

TEST_F(JetPanels, LayerGridUnitsAndComputedColumns) {
  auto scope = open(idOf(Regular));
  app::TKVGrid* grid = Frame.drwgrdJetLayers;
  const int32_t soils = Regular->GetJetSoilCount();
  ASSERT_EQ(soils, 4);
  // One row for each soil plus the header.
  EXPECT_EQ(grid->Data()->GetRowCount(), soils + 1);
  EXPECT_EQ(cell(grid, 0, 0), "Грунт");
  EXPECT_EQ(cell(grid, 3, 0), "Eэ, МПа");
  // Row 2 is soil index 1. Its modulus shows in MPa and its diameter in mm, so 700 stands for 0.7
  // m.
  EXPECT_EQ(cell(grid, 1, 2), "200");
  EXPECT_EQ(cell(grid, 2, 2), "700");

  // E in MPa stored as Pa, D in mm stored as m.
  grid->Data()->SetData(1, 2, "350");
  grid->Data()->SetData(2, 2, "900");
  // 350 MPa is stored as 350 * 1e6 Pa, and 900 mm as 900 / 1000 = 0.9 m.
  EXPECT_DOUBLE_EQ(Regular->GetJetSoil(1)->GetDefMod(), 350e6);
  EXPECT_DOUBLE_EQ(Regular->GetJetSoil(1)->GetDiameter(), 0.9);
  // An empty entry stores NaN, as the panels do everywhere.
  grid->Data()->SetData(1, 3, "");
  EXPECT_TRUE(std::isnan(Regular->GetJetSoil(2)->GetDefMod()));

  // The computed columns ask for values of column 0, so at least one drawn column has to exist.
  // Without any, the cells are blank.
  ASSERT_GT(Regular->GetDrawnJetCount(), 0);
  // Stops at row 2 because the modulus of row 3 has just been set to NaN.
  for (int32_t row = 1; row <= 2; ++row) {
    EXPECT_EQ(cell(grid, 3, row),
              common::TDoubleStrConverter::DoubleToStr(Regular->GetReinforcedDefMod(0, row - 1) / 1e6, 0));
    EXPECT_EQ(cell(grid, 4, row), common::TDoubleStrConverter::DoubleToStr(Regular->GetStressPileCoeff(0, row - 1), 1));
    // Rules out a match between two empty texts in the comparison above.
    EXPECT_FALSE(cell(grid, 3, row).empty());
  }
  const auto grey = QColor(234, 234, 234);
  // Grey marks the computed columns 3 and 4, which cannot be edited. Input cells and the header
  // get no brush of their own.
  EXPECT_EQ(brush(grid)->GetCellBrush(3, 1)->color(), grey);
  EXPECT_EQ(brush(grid)->GetCellBrush(4, 4)->color(), grey);
  EXPECT_FALSE(brush(grid)->GetCellBrush(1, 1).has_value());
  EXPECT_FALSE(brush(grid)->GetCellBrush(3, 0).has_value());
  EXPECT_FALSE(grid->Data()->GetCanEditCell(3, 1));
  EXPECT_TRUE(grid->Data()->GetCanEditCell(2, 1));

  // The irregular field's grid has three columns.
  select(idOf(Irregular));
  scope->RefreshData();
  EXPECT_EQ(Frame.drwgrdIrrJetLayers->Data()->GetColCount(), 3);
}

TEST_F(JetPanels, OnlyADiameterChangeAsksForARedraw) {
  int32_t redraws = 0;
  // The adaptor is built directly on the field, without a panel, so the counter sees its redraw
  // callback and nothing else.
  auto adaptor = Make<TJetLayerGridAdaptor>(IPtr<core::IJetField>(Regular), [&] { ++redraws; });
  // The modulus in column 1 does not change the drawing, while the diameter in column 2 does.
  adaptor->SetData(1, 1, "120");
  EXPECT_EQ(redraws, 0);
  adaptor->SetData(2, 1, "500");
  EXPECT_EQ(redraws, 1);
  adaptor->SetData(2, 0, "500");
  adaptor->SetData(2, 9, "500");
  EXPECT_EQ(redraws, 1) << "header and rows past the soils write nothing";
}

TEST_F(JetPanels, UniformParametersCopyTheCurrentRow) {
  auto scope = open(idOf(Regular));
  app::TKVGrid* grid = Frame.drwgrdJetLayers;
  // Row 3 is soil index 2, with 300 MPa and 800 mm; the click must copy both values to all four
  // soils.
  grid->SetRow(3);
  QTest::mouseClick(Frame.btnJetFieldCloneLayerData, Qt::LeftButton);
  for (int32_t s = 0; s < 4; ++s) {
    EXPECT_DOUBLE_EQ(Regular->GetJetSoil(s)->GetDefMod(), 300e6);
    EXPECT_DOUBLE_EQ(Regular->GetJetSoil(s)->GetDiameter(), 0.8);
    // The effective modulus depends on the copied values, so the grid has to show it recomputed.
    EXPECT_EQ(cell(grid, 3, s + 1),
              common::TDoubleStrConverter::DoubleToStr(Regular->GetReinforcedDefMod(0, s) / 1e6, 0));
  }
}

TEST_F(JetPanels, UniformParametersWithOneSoilDoNothing) {
  const auto soils = Project->GetModel()->GetGeology()->GetSoils();
  while (soils->GetCount() > 1) soils->Delete(soils->GetCount() - 1);
  // The field's soil list follows the geology, so deleting soils there leaves one row here.
  ASSERT_EQ(Regular->GetJetSoilCount(), 1);
  const double defMod = Regular->GetJetSoil(0)->GetDefMod();
  auto scope = open(idOf(Regular));
  // Makes the only soil the current row, so the click has a valid source but no other row to copy
  // to.
  Frame.drwgrdJetLayers->SetRow(1);
  QTest::mouseClick(Frame.btnJetFieldCloneLayerData, Qt::LeftButton);
  EXPECT_DOUBLE_EQ(Regular->GetJetSoil(0)->GetDefMod(), defMod);
}

TEST_F(JetPanels, SchemeStepAndEntries) {
  auto scope = open(idOf(Regular));
  EXPECT_EQ(Frame.cbbJetScheme->currentIndex(), 0);
  EXPECT_EQ(Frame.edtJetCount->text(), QString::number(Regular->GetDrawnJetCount()));
  // Setting the index from code also emits the combo box's change signal, so the panel writes the
  // scheme to the field and renews the column count as for a user's choice.
  Frame.cbbJetScheme->setCurrentIndex(1);
  EXPECT_EQ(Regular->GetConfigurationType(), core::ctTriangle);
  EXPECT_EQ(Frame.edtJetCount->text(), QString::number(Regular->GetDrawnJetCount()));

  type(Frame.edtJetLength, "12.5");
  EXPECT_DOUBLE_EQ(Regular->GetLength(), 12.5);
  type(Frame.edtJetDepth, "");
  EXPECT_TRUE(std::isnan(Regular->GetZTop())) << "an empty entry stores NaN";

  // A step of 0 reaches the field, whose grid then answers no columns.
  type(Frame.edtJetStep, "0");
  EXPECT_DOUBLE_EQ(Regular->GetStep(), 0);
  EXPECT_EQ(Frame.edtJetCount->text(), "0");
  // With no column to ask about, the computed cells are left blank instead of showing a number.
  EXPECT_EQ(cell(Frame.drwgrdJetLayers, 3, 1), "") << "no columns: no effective modulus";
  EXPECT_EQ(cell(Frame.drwgrdJetLayers, 4, 1), "");
}


// The texts of the boxes shown while it lives, each answered OK.
class TShownTexts : public app::IMessageBoxes {
 public:
  // Keeps a reference to the caller's vector, which must outlive this object.
  explicit TShownTexts(std::vector<std::string>& Texts) : FTexts(Texts) {}
  // Answers at once, so no modal box can block the test. Only the text is kept; the title, type
  // and buttons are ignored.
  app::TMsgDlgBtn ShowBox(const std::string&, const std::string& Text, app::TMsgDlgType, app::TMsgDlgButtons) override {
    FTexts.push_back(Text);
    return app::mbOK;
  }
  bool AskFileName(app::TFileDialogKind, const std::string&, const std::string&, const std::string&,
                   std::string&) override {
    // Reports that no file was chosen.
    return false;
  }

 private:
  std::vector<std::string>& FTexts;
};

// A jet length of 0 was taken and the calculation then stopped with "TSolverPile.CalcK: Pile.Length". A length
// that is not above 0 is refused where it is typed, in both panels, with a message naming the field and what
// was typed; the edit shows the length kept. An empty entry still stores NaN, which the check refuses.
TEST_F(JetPanels, AJetLengthOfZeroIsRefusedWhereItIsTyped) {
  std::vector<std::string> shown;
  // The boxes are shared by the whole program, so the earlier ones are kept to be put back at the
  // end.
  auto previous = app::SetMessageBoxes(std::make_unique<TShownTexts>(shown));
  // Both fields are converted to the common IJetField so that the two pairs have one type, and the
  // same steps run on each panel.
  for (const auto& [field, edit] : {std::pair{IPtr<core::IJetField>(Regular), Frame.edtJetLength},
                                    std::pair{IPtr<core::IJetField>(Irregular), Frame.edtIrrJetLength}}) {
    auto scope = open(idOf(field));
    // Sets the length to be kept directly on the field, so the edit shows it only after the
    // refresh.
    field->SetLength(9);
    scope->RefreshData();
    // The second text shows that the number is checked, not the characters, and that the message
    // repeats the entry exactly as typed.
    for (const QString typed : {"0", "0.000"}) {
      shown.clear();
      type(edit, typed);
      EXPECT_EQ(field->GetLength(), 9) << typed.toStdString();
      EXPECT_EQ(edit->text(), "9.00");
      // Must hold before shown[0] is read; it also shows that one refusal brings up one box, not
      // several.
      ASSERT_EQ(shown.size(), 1u) << typed.toStdString();
      EXPECT_EQ(shown[0], "Поле Jet " + std::to_string(idOf(field)) + ": длина колонн " + typed.toStdString() +
                              " м не принята, она должна быть больше 0 м. Длина осталась прежней.");
    }
    shown.clear();
    // A small length above 0 is taken without a message, so the limit is 0 itself and not some
    // practical minimum.
    type(edit, "0.5");
    EXPECT_EQ(field->GetLength(), 0.5);
    EXPECT_TRUE(shown.empty());
    // Both passes use the same Frame and Target, so this scope gives up its panel before the next
    // one opens.
    scope->DeActivate();
  }
  // Removes the recording boxes while the vector they write to still exists.
  app::SetMessageBoxes(std::move(previous));
}
}  // namespace
}  // namespace editor
