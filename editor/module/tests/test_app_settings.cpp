// The application settings dialog over a recording grid settings object and the real model scene, run
// modally with the buttons pressed from the event loop and the message boxes answered by the test.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "App.MessageBoxes.h"
#include "Unit_AppSettings.h"
#include "Unit_ModelScene.h"

namespace editor {
namespace {

using common::IPtr;
using common::Make;

// Keeps what the dialog writes in plain fields. The origin starts at (3, 4) so that a test can
// tell when the dialog has reset it to zero.
class TFakeGridSettings : public common::TInterfacedObject, public virtual IGridSettings {
 public:
  RV_INTERFACES(common::TInterfacedObject, IGridSettings)
  double x0 = 3, y0 = 4, dx = 2.5, dy = 2.5;
  bool Adaptive = false;
  int32_t Tolerance = 10;
  // Tells an untouched grid from one that was written with the values it already had.
  int32_t SetParamsCalls = 0;
  void GetGridParams(double& ax0, double& ay0, double& adx, double& ady) override {
    ax0 = x0, ay0 = y0, adx = dx, ady = dy;
  }
  void SetGridParams(double ax0, double ay0, double adx, double ady) override {
    x0 = ax0, y0 = ay0, dx = adx, dy = ady;
    ++SetParamsCalls;
  }
  void SetIsAdaptive(bool Value) override { Adaptive = Value; }
  bool GetIsAdaptive() override { return Adaptive; }
  int32_t GetCursorScreenTolerance() override { return Tolerance; }
  void SetCursorScreenTolerance(int32_t Value) override { Tolerance = Value; }
};

// Holds the grid by its concrete type, so the fixture can set and read the fake's fields while the
// dialog sees the interface alone.
class TFakeEditorSettings : public common::TInterfacedObject, public virtual IEditorSettings {
 public:
  RV_INTERFACES(common::TInterfacedObject, IEditorSettings)
  IPtr<TFakeGridSettings> Grid = Make<TFakeGridSettings>();
  IPtr<IGridSettings> GetGridderSettings() override { return Grid; }
};

// The visibility settings are the real scene's; just the repaint is replaced, by a count.
class TCountingScene : public scenes::TModelScene {
 public:
  int32_t Repaints = 0;
  void Repaint() override { ++Repaints; }
};

struct TBox {
  std::string Caption, Text;
};
// Writes into a vector owned by the fixture, because the recorder itself is handed over to
// SetMessageBoxes and the test keeps no pointer to it.
class TRecordingBoxes : public app::IMessageBoxes {
 public:
  std::vector<TBox>& Shown;
  explicit TRecordingBoxes(std::vector<TBox>& AShown) : Shown(AShown) {}
  app::TMsgDlgBtn ShowBox(const std::string& Caption, const std::string& Text, app::TMsgDlgType,
                          app::TMsgDlgButtons) override {
    Shown.push_back({Caption, Text});
    // Answers at once: a real box would open its own modal loop and wait for a user.
    return app::mbOK;
  }
  bool AskFileName(app::TFileDialogKind, const std::string&, const std::string&, const std::string&,
                   std::string&) override {
    return false;
  }
};

// GoogleTest builds a fresh fixture for each test, so no dialog, grid or scene state passes from
// one test to the next. Inside one test the dialog is reused across runs, as the program may do.
class AppSettingsDialog : public ::testing::Test {
 protected:
  std::vector<TBox> Shown;
  std::unique_ptr<app::IMessageBoxes> Previous;
  IPtr<TFakeEditorSettings> Settings = Make<TFakeEditorSettings>();
  IPtr<TCountingScene> Scene = Make<TCountingScene>();
  TfrmAppSettings Dlg;

  // The previous message boxes are kept and put back in TearDown, since the installed object is
  // shared by the whole process.
  void SetUp() override { Previous = app::SetMessageBoxes(std::make_unique<TRecordingBoxes>(Shown)); }
  void TearDown() override { app::SetMessageBoxes(std::move(Previous)); }
  TFakeGridSettings& grid() { return *Settings->Grid; }
  scenes::IModelSceneSettings& sceneSettings() { return *Scene->GetSettings(); }

  // Runs Execute with both objects given; Steps run in the modal loop, then the dialog must be closed.
  bool run(std::function<void()> Steps) {
    // Execute releases both objects when it ends, so they are given anew for each run.
    Dlg.SetEditorSettings(Settings);
    Dlg.SetModelScene(Scene);
    // Execute blocks, so the steps are queued beforehand; the timer fires once the modal loop is
    // running, after LoadData has filled the controls.
    QTimer::singleShot(0, &Dlg, [this, Steps] {
      Steps();
      // Steps that pressed OK have closed the dialog already. Otherwise Cancel ends the modal
      // loop, without which Execute would not return.
      if (Dlg.isVisible()) Dlg.btnCancel->click();
    });
    return Dlg.Execute();
  }
};

// Checks the constructor alone: the dialog is not run, so no settings objects are needed.
TEST_F(AppSettingsDialog, FormHasItsSizeCaptionsAndTabs) {
  EXPECT_EQ(Dlg.size(), QSize(367, 306));
  EXPECT_EQ(Dlg.windowTitle().toStdString(), "Настройки");
  EXPECT_EQ(Dlg.pgcSettings->tabText(0).toStdString(), "Привязка");
  EXPECT_EQ(Dlg.pgcSettings->tabText(1).toStdString(), "Отображение");
  EXPECT_EQ(Dlg.btnApply->text().toStdString(), "Применить");
  EXPECT_EQ(Dlg.btnCancel->text().toStdString(), "Отмена");
  EXPECT_EQ(Dlg.btnOk->text().toStdString(), "OK");
  EXPECT_EQ(Dlg.btnDefault->text().toStdString(), "По умолчанию");
  EXPECT_EQ(Dlg.cbbCursorTolerance->count(), 4);
}

TEST_F(AppSettingsDialog, ApplyThenCancelKeepsTheAppliedValues) {
  // Loads as index (20 - 10) / 5 = 2, the item "20".
  grid().Tolerance = 20;
  const bool result = run([this] {
    EXPECT_EQ(Dlg.cbbCursorTolerance->currentText().toStdString(), "20");
    EXPECT_EQ(Dlg.edtStepX->text().toStdString(), "2.50");
    EXPECT_TRUE(Dlg.edtStepX->isEnabled());
    // Index 3 is stored as 3 * 5 + 10 = 25.
    Dlg.cbbCursorTolerance->setCurrentIndex(3);
    Dlg.edtStepX->setText("1.25");
    Dlg.btnApply->click();
    // Typed after the apply: lost on Cancel.
    Dlg.edtStepX->setText("7");
  });
  EXPECT_TRUE(result);
  EXPECT_EQ(grid().Tolerance, 25);
  EXPECT_DOUBLE_EQ(grid().dx, 1.25);
  EXPECT_DOUBLE_EQ(grid().dy, 1.25);
  // The fake started at (3, 4); applying moves the origin to zero.
  EXPECT_DOUBLE_EQ(grid().x0, 0);
  EXPECT_DOUBLE_EQ(grid().y0, 0);
  // The one repaint comes from Apply; Cancel adds none.
  EXPECT_EQ(Scene->Repaints, 1);
  EXPECT_TRUE(Shown.empty());
}

TEST_F(AppSettingsDialog, DefaultThenCancelChangesNothing) {
  // Hidden beforehand so that the default, shown, differs from the stored value and a premature
  // write would be noticed.
  sceneSettings().SetObjectVisible(scenes::moPlate, false);
  const bool result = run([this] {
    Dlg.btnDefault->click();
    EXPECT_TRUE(Dlg.chkIsAdaptive->isChecked());
    EXPECT_EQ(Dlg.edtStepX->text().toStdString(), "0.50");
    EXPECT_EQ(Dlg.cbbCursorTolerance->currentIndex(), 0);
    EXPECT_TRUE(Dlg.chkPlates->isChecked());
    EXPECT_FALSE(Dlg.chkPntLoadsCaptions->isChecked());
    EXPECT_TRUE(Dlg.chkBHCaptions->isChecked());
  });
  EXPECT_FALSE(result);
  EXPECT_FALSE(sceneSettings().GetObjectVisible(scenes::moPlate));
  // The defaults reached the controls, but Cancel left the grid without a single write.
  EXPECT_EQ(grid().SetParamsCalls, 0);
  EXPECT_FALSE(grid().Adaptive);
  EXPECT_EQ(Scene->Repaints, 0);
}

TEST_F(AppSettingsDialog, AdaptiveGridDisablesTheStepAndOkStoresTheShownStep) {
  grid().Adaptive = true;
  // Has two decimals, so it comes through the text field unchanged.
  grid().dx = 3.75;
  const bool result = run([this] {
    EXPECT_FALSE(Dlg.edtStepX->isEnabled());
    EXPECT_FALSE(Dlg.lblStepX->isEnabled());
    Dlg.btnOk->click();
    // OK closes the dialog within the click, so the helper does not press Cancel afterwards.
    EXPECT_FALSE(Dlg.isVisible());
  });
  EXPECT_TRUE(result);
  EXPECT_TRUE(grid().Adaptive);
  EXPECT_DOUBLE_EQ(grid().dx, 3.75);
  EXPECT_DOUBLE_EQ(grid().x0, 0);
  EXPECT_DOUBLE_EQ(grid().y0, 0);
}

TEST_F(AppSettingsDialog, NoToleranceChosenAndAnEmptyStepApplyTheirDefaults) {
  run([this] {
    // No selection is index -1, which is stored as -1 * 5 + 10 = 5.
    Dlg.cbbCursorTolerance->setCurrentIndex(-1);
    // Empty text is not a number, so it falls back to 0.5 and passes the check without a message.
    Dlg.edtStepX->setText("");
    Dlg.btnApply->click();
  });
  EXPECT_EQ(grid().Tolerance, 5);
  EXPECT_DOUBLE_EQ(grid().dx, 0.5);
  EXPECT_TRUE(Shown.empty());
}

// A step not above zero is refused: nothing is applied, the box tells why, the dialog stays open with the
// focus on the step; a good step then goes through.
TEST_F(AppSettingsDialog, StepNotAboveZeroIsRefused) {
  // Zero in two spellings and a negative number: each parses, so none of them falls back to the
  // default step.
  for (const char* text : {"0", "-1.5", "0.00"}) {
    SCOPED_TRACE(text);
    Shown.clear();
    grid().SetParamsCalls = 0;
    const bool result = run([this, text] {
      Dlg.activateWindow();
      // Starts from the other tab, so the later check proves that the refusal brings the grid page
      // forward.
      Dlg.pgcSettings->setCurrentIndex(1);
      // An edit on the scene side, to show that a refused step holds back the visibility settings
      // as well.
      Dlg.chkJetVis->setChecked(false);
      Dlg.edtStepX->setText(text);
      Dlg.btnOk->click();
      EXPECT_TRUE(Dlg.isVisible());
      EXPECT_EQ(Dlg.pgcSettings->currentWidget(), Dlg.tsGrid);
      EXPECT_EQ(Dlg.focusWidget(), Dlg.edtStepX);
      // Apply must refuse just as OK did. With the OK press that makes the two boxes expected
      // below.
      Dlg.btnApply->click();
    });
    EXPECT_FALSE(result);
    ASSERT_EQ(Shown.size(), 2u);
    EXPECT_EQ(Shown[0].Text, "Шаг сетки должен быть больше нуля.");
    EXPECT_EQ(grid().SetParamsCalls, 0);
    EXPECT_TRUE(sceneSettings().GetObjectVisible(scenes::moJetField));
    EXPECT_EQ(Scene->Repaints, 0);
  }
  // The same dialog, after three refused runs, accepts a good step: nothing of the refusals
  // lingers.
  const bool result = run([this] {
    Dlg.edtStepX->setText("0.25");
    Dlg.btnOk->click();
  });
  EXPECT_TRUE(result);
  EXPECT_DOUBLE_EQ(grid().dx, 0.25);
}

TEST_F(AppSettingsDialog, CaptionBoxesFollowTheirVisibilityBoxes) {
  // Plates and jet fields have no caption box, so they are not among the pairs.
  const std::vector<std::pair<QCheckBox*, QCheckBox*>> rows{{Dlg.chkBoreHolesVis, Dlg.chkBHCaptions},
                                                            {Dlg.chkPntLoadsVis, Dlg.chkPntLoadsCaptions},
                                                            {Dlg.chkLineLoadsVis, Dlg.chkLineLdsCaption},
                                                            {Dlg.chkAreaLoads, Dlg.chkAreaLdsCaption}};
  for (auto [vis, caption] : rows) {
    // Fixes the starting state: the first click then unticks the box and disables its caption, the
    // second brings both back.
    vis->setChecked(true);
    vis->click();
    EXPECT_FALSE(caption->isEnabled()) << vis->text().toStdString();
    vis->click();
    EXPECT_TRUE(caption->isEnabled()) << vis->text().toStdString();
  }
}

// Each box reaches its own kind's switch and reads back; the kinds without boxes are never touched.
TEST_F(AppSettingsDialog, EveryBoxReachesItsSceneSwitch) {
  // Ties a box to the object kind it controls and to which of the kind's two switches, visibility
  // or caption, it must reach.
  struct TRow {
    QCheckBox* Box;
    scenes::TModelObjType Kind;
    bool Caption;
  };
  const std::vector<TRow> rows{{Dlg.chkBoreHolesVis, scenes::moBoreHole, false},
                               {Dlg.chkBHCaptions, scenes::moBoreHole, true},
                               {Dlg.chkPlates, scenes::moPlate, false},
                               {Dlg.chkPntLoadsVis, scenes::moPntLoad, false},
                               {Dlg.chkPntLoadsCaptions, scenes::moPntLoad, true},
                               {Dlg.chkLineLoadsVis, scenes::moLineLoad, false},
                               {Dlg.chkLineLdsCaption, scenes::moLineLoad, true},
                               {Dlg.chkAreaLoads, scenes::moPlgnLoad, false},
                               {Dlg.chkAreaLdsCaption, scenes::moPlgnLoad, true},
                               {Dlg.chkJetVis, scenes::moJetField, false}};
  auto read = [this](const TRow& r) {
    return r.Caption ? sceneSettings().GetObjectCaptionVisible(r.Kind) : sceneSettings().GetObjectVisible(r.Kind);
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Box->text().toStdString() + (row.Caption ? " caption" : ""));
    // Undoes the previous row's change, so each row starts with its box loading as ticked.
    sceneSettings().SetDefault();
    run([this, &row] {
      EXPECT_TRUE(row.Box->isChecked());
      row.Box->setChecked(false);
      Dlg.btnApply->click();
    });
    // Exactly one switch may be off, the row's own. The rows are compared by address, which works
    // because both loops refer to elements of the same vector.
    for (const TRow& other : rows) EXPECT_EQ(read(other), &other != &row) << other.Box->text().toStdString();
    // These two kinds have no box in the dialog, so both of their switches must still be on.
    for (scenes::TModelObjType kind : {scenes::moUnknown, scenes::moSubstrate})
      EXPECT_TRUE(sceneSettings().GetObjectVisible(kind) && sceneSettings().GetObjectCaptionVisible(kind));
    // A second run loads from the scene again and must show the stored value as an unticked box.
    run([&row] { EXPECT_FALSE(row.Box->isChecked()); });
  }
}

TEST_F(AppSettingsDialog, MissingObjectsSkipTheirParts) {
  // No editor settings: the grid tab is hidden and Apply touches no grid (an empty step is not checked).
  Dlg.SetModelScene(Scene);
  // Execute is called directly because the helper would supply both objects. The steps must
  // therefore close the dialog themselves.
  QTimer::singleShot(0, &Dlg, [this] {
    EXPECT_FALSE(Dlg.pgcSettings->isTabVisible(0));
    // With a grid this step would be refused; without one it is not looked at and OK goes through.
    Dlg.edtStepX->setText("0");
    Dlg.chkPlates->setChecked(false);
    Dlg.btnOk->click();
  });
  EXPECT_TRUE(Dlg.Execute());
  EXPECT_TRUE(Shown.empty());
  EXPECT_FALSE(sceneSettings().GetObjectVisible(scenes::moPlate));
  EXPECT_EQ(Scene->Repaints, 1);

  // No model scene: the boxes keep what they showed, the grid still applies, nothing is repainted.
  Dlg.SetEditorSettings(Settings);
  // The first Execute released the scene and it is not given again, so this run has the grid
  // alone.
  QTimer::singleShot(0, &Dlg, [this] {
    EXPECT_TRUE(Dlg.pgcSettings->isTabVisible(0));
    // Left over from the first run: without a scene LoadData does not touch the visibility boxes.
    EXPECT_FALSE(Dlg.chkPlates->isChecked());
    Dlg.edtStepX->setText("2");
    Dlg.btnOk->click();
  });
  EXPECT_TRUE(Dlg.Execute());
  EXPECT_DOUBLE_EQ(grid().dx, 2);
  // Still the count from the first run.
  EXPECT_EQ(Scene->Repaints, 1);
  EXPECT_FALSE(sceneSettings().GetObjectVisible(scenes::moPlate));
}

TEST_F(AppSettingsDialog, RegisteredAsTheProgramsSettingsDialog) {
  // Registers a dialog the fixture owns, so the registration is cleared again before the fixture
  // destroys it.
  TProgramForms::SetSettingsDialog(&Dlg);
  EXPECT_EQ(TProgramForms::SettingsDialog(), &Dlg);
  TProgramForms::Clear();
  EXPECT_EQ(TProgramForms::SettingsDialog(), nullptr);
}

}  // namespace
}  // namespace editor
