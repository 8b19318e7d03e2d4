// The debug settings form over a real project: run modally with the controls changed from the event loop and
// closed with Escape, the boxes and file dialogs answered by the test.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <cstring>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "Common.Geometry.Classes.Polygon.h"
#include "Common.Geometry.Classes.h"
#include "EditorFakes.h"
#include "RuvoltCore.Lib.Editable.h"
#include "RuvoltCore.Project.h"
#include "TestSupport.h"
#include "Unit_CommonExceptions.h"
#include "Unit_DebugSettingsForm.h"

namespace app {
namespace {

using common::IPtr;
using common::Make;

// Scripted boxes whose plain file dialogs answer the queued names (cancelled when none is queued).
class TFileBoxes : public test::TScriptedBoxes {
 public:
  using TScriptedBoxes::TScriptedBoxes;
  // Used up from the front, one name for each dialog, so a test queues them in the order in which
  // the dialogs open.
  std::deque<std::string> Names;
  // Counts cancelled dialogs too, which tells a dialog that was cancelled from one that was not
  // opened at all.
  int32_t Asked = 0;
  // The kind and the texts of the dialog are ignored. When no name is queued FileName keeps what
  // the caller put in it.
  bool AskFileName(TFileDialogKind, const std::string&, const std::string&, const std::string&,
                   std::string& FileName) override {
    ++Asked;
    if (Names.empty()) return false;
    FileName = Names.front();
    Names.pop_front();
    return true;
  }
};

// Tests put values into the project, call run() to open the form on it, change controls inside the
// modal loop and read the project again once the form has closed. One Form serves all runs of a
// test, so what it keeps between openings, such as the page, can be checked too.
class DebugSettingsForm : public ::testing::Test {
 protected:
  // The scripted boxes are built on this vector and record into it. TearDown takes them out while
  // the vector still exists.
  std::vector<test::TShownBox> Shown;
  // A borrowed pointer to the boxes that SetMessageBoxes took over, kept to queue file names and
  // read the count of dialogs.
  TFileBoxes* Boxes = nullptr;
  // The boxes that were in place before the test, handed back in TearDown so that later tests do
  // not meet the scripted ones.
  std::unique_ptr<IMessageBoxes> Previous;
  test::TRussianFormat Russian;
  IPtr<core::TProject> Project = Make<core::TProject>();
  IPtr<test::TEventCounter> Counter = Make<test::TEventCounter>();
  // Records the calls the form makes as texts. Members are destroyed in reverse order, so Form,
  // which is given this object in Open, goes first.
  editor::TRecordingResultsManager Results;
  TfrmDebugSettings Form;

  void SetUp() override {
    auto boxes = std::make_unique<TFileBoxes>(Shown);
    // Taken before the move below, after which the local pointer is empty.
    Boxes = boxes.get();
    Previous = SetMessageBoxes(std::move(boxes));
    Project->RegNotifyFunc(IPtr<common::ISubscriber>(Counter));
    // Three kinds of field, so that a test can give them different limits and see whether a value
    // typed once reaches them all.
    fields().SetFieldCount(3);
  }
  void TearDown() override { SetMessageBoxes(std::move(Previous)); }

  core::ISettings& settings() { return *Project->GetSettings(); }
  core::ISettingsFields& fields() { return *settings().GetFields(); }
  core::ISettingsCalc& calc() { return *settings().GetCalc(); }
  // The count is changed through the editable interface, which Supports asks for on the field
  // manager that the project's results expose.
  void setIterations(int32_t Count) {
    common::Supports<core::IResultsFieldManagerEditable>(
        Project->GetResults()->GetResultsManager()->GetFieldManager())
        ->SetIterCount(Count);
  }
  // Called after the settings are prepared and before the form opens. The counter is cleared after
  // SetModified, so that an event sent by that call is not counted.
  void settle() {
    Project->SetModified(false);
    Counter->Events = 0;
    Results.Calls.clear();
  }
  // Opens the form; Steps run in its modal loop, then Escape closes it (a second Escape after a refusal is
  // not sent: a form still open then is closed without checks by the test's own reject).
  void run(const std::function<void()>& Steps) {
    // Open blocks until the form closes, so the steps have to be queued first; the zero timer
    // fires once the modal loop runs. Steps is copied into the handler. Escape is sent only if the
    // steps left the form open.
    QTimer::singleShot(0, &Form, [this, Steps] {
      Steps();
      if (Form.isVisible()) QTest::keyClick(&Form, Qt::Key_Escape);
      ASSERT_FALSE(Form.isVisible()) << "the form refused to close";
    });
    EXPECT_TRUE(Form.Open(Project, &Results));
  }
  int32_t refreshes() const {
    int32_t count = 0;
    // The comparison adds 1 for each recorded text that is exactly "Refresh()"; other calls add 0.
    for (const std::string& call : Results.Calls) count += call == "Refresh()";
    return count;
  }
};

TEST_F(DebugSettingsForm, WindowHasSevenPagesAndOpensOnTheLastPageShown) {
  EXPECT_EQ(Form.windowTitle().toStdString(), "Отладочные настройки");
  EXPECT_EQ(Form.size(), QSize(266, 681));
  std::vector<std::string> pages;
  for (int i = 0; i < Form.pclDebugSettings->count(); ++i)
    pages.push_back(Form.pclDebugSettings->tabText(i).toStdString());
  EXPECT_EQ(pages, (std::vector<std::string>{"Сетка", "Отладка", "Расчёт", "Модель", "ГУ", "Плита", "Поля"}));
  run([this] {
    EXPECT_EQ(Form.pclDebugSettings->currentIndex(), 1);
    // The page shown at closing is kept in the form: the first opening starts on page 1, the next
    // one on page 6.
    Form.pclDebugSettings->setCurrentIndex(6);
  });
  run([this] { EXPECT_EQ(Form.pclDebugSettings->currentIndex(), 6); });
}

// Every setting shown with its decimals, then changed through its control and written back.
TEST_F(DebugSettingsForm, EverySettingReachesItsControlAndComesBack) {
  core::ISettingsMesh& mesh = *settings().GetMesh();
  core::ISettingsSoilMethodLayerwiseSummationSP22& sp22 = *settings().GetSoil()->GetSP22();
  // Several values have more digits than their edits show, so the rows below also check the
  // rounding: 1.234 appears as "1,23" and 0.000123456789 as "0,00012346".
  mesh.SetSideSize(1.234);
  mesh.SetApproxCount(150);
  settings().GetDebug()->SetAlphaBlend(200);
  sp22.SetDh(0.25);
  sp22.SetECoef(5.1234);
  sp22.SetKCoef(0.5);
  calc().SetNormEps(0.000123456789);
  calc().SetNormEpsForAM(1e-7);
  calc().SetCrossPolygonsEps(0.001);
  calc().SetRoundValuesDigits(4);
  fields().SetViewZ(12.5);
  fields().GetField2DSettings()->SetRangeCount(7);
  // Limits are set for kind 0, whose values the edits show. The typed ones are read back from kind
  // 2, so they must have gone beyond the kind on display.
  fields().GetField(0)->SetUsedMinimum(-1.5);
  fields().GetField(0)->SetUsedMaximum(2.25);

  struct TText {
    QLineEdit* Edit;
    const char* Shown;  // with the settings above
    const char* Typed;
    // A function and not a value, because the setting has to be read after the form has closed.
    std::function<double()> Stored;
    double Expected;  // after the typed text is written back
  };
  // Each typed text differs from the shown one, so closing has something to write. Two of them lie
  // at the edge of what the form accepts: 15 digits, where 16 is refused, and 0 for the polygon
  // tolerance, where a negative number is refused.
  const std::vector<TText> texts = {
      {Form.edtMeshSideSize, "1,23", "2,5", [&] { return mesh.GetSideSize(); }, 2.5},
      {Form.edtMeshApproxCount, "150", "40", [&] { return double(mesh.GetApproxCount()); }, 40},
      {Form.edtDebugAlphaBlend, "200", "128", [&] { return double(settings().GetDebug()->GetAlphaBlend()); }, 128},
      {Form.edtSoilDh, "0,250", "0,1", [&] { return sp22.GetDh(); }, 0.1},
      {Form.edtSoilECoef, "5,123", "4", [&] { return sp22.GetECoef(); }, 4},
      {Form.edtSoilKCoef, "0,500", "0,3", [&] { return sp22.GetKCoef(); }, 0.3},
      {Form.edtCalcNormEps, "0,00012346", "0,001", [&] { return calc().GetNormEps(); }, 0.001},
      {Form.edtCalcNormEpsForAM, "0,00000010", "0,000002", [&] { return calc().GetNormEpsForAM(); }, 2e-6},
      {Form.edtCalcCrossPolygonsEps, "0,00100000", "0", [&] { return calc().GetCrossPolygonsEps(); }, 0},
      {Form.edtCalcRoundValuesDigits, "4", "15", [&] { return double(calc().GetRoundValuesDigits()); }, 15},
      {Form.edtFieldsViewZ, "12,50", "3,5", [&] { return fields().GetViewZ(); }, 3.5},
      {Form.edtFieldsRangeCount, "7", "9",
       [&] { return double(fields().GetField2DSettings()->GetRangeCount()); }, 9},
      {Form.edtFieldsMinimum, "-1,50", "-3", [&] { return fields().GetField(2)->GetUsedMinimum(); }, -3},
      {Form.edtFieldsMaximum, "2,25", "8", [&] { return fields().GetField(2)->GetUsedMaximum(); }, 8},
  };

  // Each check box against its setting; the test turns every one over.
  struct TCheck {
    QCheckBox* Box;
    std::function<bool()> Stored;
  };
  core::ISettingsPlate& plate = *settings().GetPlate();
  core::ISettingsDebug& debug = *settings().GetDebug();
  core::ISettingsSoil& soil = *settings().GetSoil();
  core::ISettingsModel& model = *settings().GetModel();
  // Two rows are not plain flags of one setting: chbIsCalcLSLower is compared with the member
  // clslOn, and chbFieldsIsUseExtremums is read from kind 1 to see that it reaches a kind other
  // than the first.
  const std::vector<TCheck> checks = {
      {Form.chbMeshIsLinearLoadsChangeMesh, [&] { return mesh.GetIsLinearLoadsChangeMesh(); }},
      {Form.chbMeshIsNewNodesForPiles, [&] { return mesh.GetIsNewNodesForPiles(); }},
      {Form.chbMeshIsVisible, [&] { return mesh.GetIsVisible(); }},
      {Form.chbDebugIsSaveIterations, [&] { return debug.GetIsSaveIterations(); }},
      {Form.chbDebugIsDecreasePolygonCount, [&] { return debug.GetIsDecreasePolygonCount(); }},
      {Form.chbDebugIsNewCalcStop, [&] { return debug.GetIsNewCalcStop(); }},
      {Form.chbDebugIsSkipSchemeCheck, [&] { return debug.GetIsSkipSchemeCheck(); }},
      {Form.chbCalcIsUseResultingForce, [&] { return calc().GetIsUseResultingForce(); }},
      {Form.chbCalcIsGrowingProgress, [&] { return calc().GetIsGrowingProgress(); }},
      {Form.chbIsCalcLSLower, [&] { return calc().GetCalcLSLower() == core::clslOn; }},
      {Form.chbCalcIsDivideCalcLayersBySoil, [&] { return calc().GetIsDivideCalcLayersBySoil(); }},
      {Form.chbSoilIsSetCoSRToMin, [&] { return soil.GetIsSetCoSRToMin(); }},
      {Form.chbSoilIsSurfaceCoefForSpSc, [&] { return soil.GetIsSurfaceCoefForSpSc(); }},
      {Form.chbCalcIsRoundValues, [&] { return calc().GetIsRoundValues(); }},
      {Form.chbModelIsCutJetFromModel, [&] { return model.GetIsCutJetFromSoil(); }},
      {Form.chbPlateIsOneForAll, [&] { return plate.GetIsOneTypeForAll(); }},
      {Form.chbPlateIsSoilEnabled, [&] { return plate.GetIsSoilEnabled(); }},
      {Form.chbPlateIsBCEnabled, [&] { return plate.GetIsBCEnabled(); }},
      {Form.chbFieldIsViewZAuto, [&] { return fields().GetIsViewZAuto(); }},
      {Form.chbFieldIsFlatFields, [&] { return fields().GetIsFlatFields(); }},
      {Form.chbFieldIsShowBoreholeMesh, [&] { return fields().GetIsShowBoreholeMesh(); }},
      {Form.chbFieldIsShowJetMesh, [&] { return fields().GetIsShowJetMesh(); }},
      {Form.chbFieldsIsUseExtremums, [&] { return fields().GetField(1)->GetIsUseMaximum(); }},
  };
  // Taken before the form opens, so the test needs no knowledge of the defaults: whatever a
  // setting was, it has to be the opposite afterwards.
  std::vector<bool> before;
  for (const TCheck& check : checks) before.push_back(check.Stored());

  // Each list with its item count; the test selects item 1 and expects member 1.
  struct TList {
    QComboBox* Combo;
    // Ties the number of items to the enumeration: a list with an item too many or too few would
    // map a selection to a wrong member.
    int32_t Count;
    std::function<int32_t()> Stored;
  };
  const std::vector<TList> lists = {
      {Form.cbxMeshMethod, 3, [&] { return int32_t(mesh.GetMeshMethod()); }},
      {Form.cbxCalcMethod, 4, [&] { return int32_t(calc().GetCalcMethod()); }},
      {Form.cbxCalcLSUpper, 5, [&] { return int32_t(calc().GetCalcLSUpper()); }},
      {Form.cbxCalcCondition, 8, [&] { return int32_t(calc().GetNormType()); }},
      {Form.cbxModelJetCalcMethod, 4, [&] { return int32_t(model.GetJetCalcMethod()); }},
      {Form.cbxModelRegularJetModelType, 2, [&] { return int32_t(model.GetRegularJetModelType()); }},
      {Form.cbxModelIrregularJetModelType, 2, [&] { return int32_t(model.GetIrregularJetModelType()); }},
      {Form.cbxPileCountType, 2, [&] { return int32_t(model.GetPileCountType()); }},
      {Form.cbxPileType, 3, [&] { return int32_t(model.GetPileType()); }},
      {Form.cbxFieldsCalculationType, 3,
       [&] { return int32_t(fields().GetField2DSettings()->GetCalculationType()); }},
  };
  // Puts each of the ten settings on its member 0, which the loop below checks as item 0.
  // Selecting item 1 is then a real change in each list.
  mesh.SetMeshMethod(core::mmSideSize);
  calc().SetCalcMethod(core::cmSimple);
  calc().SetCalcLSUpper(core::clsuOff);
  calc().SetNormType(core::cntDiffSAbs);
  model.SetJetCalcMethod(core::jcmMGSU);
  model.SetRegularJetModelType(core::jmtConstantTriangle);
  model.SetIrregularJetModelType(core::jmtConstantTriangle);
  model.SetPileCountType(core::pctSingle);
  model.SetPileType(core::ptFloating);
  fields().GetField2DSettings()->SetCalculationType(common::f2dctWholeTriangle);

  run([&] {
    for (const TText& text : texts) {
      EXPECT_EQ(text.Edit->text().toStdString(), text.Shown) << text.Edit->objectName().toStdString() << text.Typed;
      text.Edit->setText(QString::fromUtf8(text.Typed));
    }
    // Turned over from the state the form has filled in, so a box that was filled wrongly also
    // shows up as a setting that did not change.
    for (const TCheck& check : checks) check.Box->setChecked(!check.Box->isChecked());
    for (const TList& list : lists) {
      EXPECT_EQ(list.Combo->count(), list.Count);
      EXPECT_EQ(list.Combo->currentIndex(), 0);
      list.Combo->setCurrentIndex(1);
    }
  });
  // An empty list means that the typed texts were all accepted; a refused one would have brought
  // up a box and kept the form open.
  EXPECT_TRUE(Shown.empty());
  for (const TText& text : texts) EXPECT_DOUBLE_EQ(text.Stored(), text.Expected) << text.Typed;
  for (size_t i = 0; i < checks.size(); ++i) EXPECT_NE(checks[i].Stored(), before[i]) << "check box " << i;
  for (const TList& list : lists) EXPECT_EQ(list.Stored(), 1) << list.Count;
}

// A value outside a list's enumeration, and a selection outside its items, raise with the exact texts.
TEST_F(DebugSettingsForm, ListsRaiseForValuesOutsideTheirEnumerations) {
  struct TCase {
    QComboBox* Combo;
    std::function<void()> Set;  // sets a value outside the enumeration
    std::function<void()> Get;
    // The part of the message between the fixed words that raises() adds. These texts do not
    // follow one pattern, SetCalcNormType for instance reports "Error Message", so they are
    // spelled out row by row.
    const char* SetText;
    const char* GetText;
  };
  TfrmDebugSettings& f = Form;
  // The value passed is mostly the first number past the enumeration, such as 3 for a list of
  // three items; the irregular jet model uses -1 for the lower side.
  const std::vector<TCase> cases = {
      {f.cbxMeshMethod, [&] { f.SetMeshMethod(core::TMeshMethod(3)); }, [&] { f.GetMeshMethod(); },
       "TfrmDebugSettings.SetMeshMethod: Value", "TfrmDebugSettings.GetMeshMethod: cbxMeshMethod.ItemIndex"},
      {f.cbxFieldsCalculationType, [&] { f.SetFieldsCalculationType(common::TF2DCalculationType(3)); },
       [&] { f.GetFieldsCalculationType(); }, "TfrmDebugSettings.SetFieldsCalculationType: Value",
       "TfrmDebugSettings.GetFieldsCalculationType: cbxFieldsCalculationType.ItemIndex"},
      {f.cbxCalcMethod, [&] { f.SetCalcMethod(core::TCalcMethod(4)); }, [&] { f.GetCalcMethod(); },
       "TfrmDebugSettings.SetCalcMethod: Value", "TfrmDebugSettings.GetCalcMethod: cbxCalcMethod.ItemIndex"},
      {f.cbxCalcCondition, [&] { f.SetCalcNormType(core::TCalcNormType(8)); }, [&] { f.GetCalcNormType(); },
       "Error Message", "TfrmDebugSettings.GetCalcNormType: cbxCalcCondition.ItemIndex"},
      {f.cbxCalcLSUpper, [&] { f.SetCalcLSUpper(core::TCalcLSUpper(5)); }, [&] { f.GetCalcLSUpper(); },
       "TfrmDebugSettings.SetCalcLSUpper: Value", "TfrmDebugSettings.GetCalcLSUpper: cbxCalcLSUpper.ItemIndex"},
      {f.cbxModelJetCalcMethod, [&] { f.SetModelJetCalcMethod(core::TJetCalcMethod(4)); },
       [&] { f.GetModelJetCalcMethod(); }, "TfrmDebugSettings.SetModelJetCalcMethod: Value",
       "TfrmDebugSettings.GetModelJetCalcMethod: cbxJetCalcMethod.ItemIndex"},
      {f.cbxModelRegularJetModelType, [&] { f.SetModelRegularJetModelType(core::TJetModelType(2)); },
       [&] { f.GetModelRegularJetModelType(); }, "TfrmDebugSettings.SetModelRegularJetModelType: Value",
       "TfrmDebugSettings.GetModelRegularJetModelType: cbxModelRegularJetModelType"},
      {f.cbxModelIrregularJetModelType, [&] { f.SetModelIrregularJetModelType(core::TJetModelType(-1)); },
       [&] { f.GetModelIrregularJetModelType(); }, "TfrmDebugSettings.SetModelIrregularJetModelType: Value",
       "TfrmDebugSettings.GetModelIrregularJetModelType: cbxModelIrregularJetModelType"},
      {f.cbxPileCountType, [&] { f.SetModelPileCountType(core::TPileCountType(2)); },
       [&] { f.GetModelPileCountType(); }, "TfrmDebugSettings.SetModelPileCountType: Value",
       "TfrmDebugSettings.GetModelPileCountType: cbxPileCountType.ItemIndex"},
      {f.cbxPileType, [&] { f.SetModelPileType(core::TPileType(3)); }, [&] { f.GetModelPileType(); },
       "TfrmDebugSettings.SetModelPileType: Value", "TfrmDebugSettings.GetModelPileType: cbxPileType.ItemIndex"},
  };
  // The return in the handler skips the failure at the end, which is reached when Call raised
  // nothing. An exception of another class is not caught here and fails the test by itself.
  const auto raises = [](const std::function<void()>& Call, const char* Text) {
    try {
      Call();
    } catch (const common::ECEInvalidValue& e) {
      EXPECT_EQ(std::string(e.what()), std::string("Величина ") + Text + " задана некорректно");
      return;
    }
    ADD_FAILURE() << "no error for " << Text;
  };
  for (const TCase& c : cases) {
    // Item 1 is selected so that the check after the refused setter can tell an untouched list
    // from one that was reset to -1 or 0.
    c.Combo->setCurrentIndex(1);
    raises(c.Set, c.SetText);
    EXPECT_EQ(c.Combo->currentIndex(), 1) << c.SetText;
    // In Qt -1 means that nothing is selected, and no member of an enumeration answers to that.
    c.Combo->setCurrentIndex(-1);
    raises(c.Get, c.GetText);
  }
  // This setting has a check box instead of a list, so it stands outside the table and has no
  // unselected state to test.
  raises([&] { f.SetCalcLSLower(core::TCalcLSLower(2)); }, "TfrmDebugSettings.SetCalcLSLower: Value");
  // With equal ends the bar has no span on which a position could be scaled to a level, so the
  // conversion raises and names both ends.
  f.tbrFieldViewZ->setRange(50, 50);
  raises([&] { f.TbrViewZ_GUI2Real(50); },
         "TfrmDebugSettings.TbrViewZ_GUI2Real: tbrFieldViewZ.Min, tbrFieldViewZ.Max");
}

// Opening and closing changes nothing: no value is rounded to its decimals, no limit copied between kinds.
TEST_F(DebugSettingsForm, OpeningAndClosingLeavesEverySettingBitIdentical) {
  // With five iterations the list opens on the last one, 4, while the project holds 2. Closing
  // must not write the shown index over the stored one.
  setIterations(5);
  settings().GetMesh()->SetSideSize(1.23456789);
  calc().SetNormEps(1e-9);
  calc().SetNormEpsForAM(3.3333333333e-5);
  // Even a NaN has to survive if its edit is left alone, although typing something unreadable
  // there would be refused.
  calc().SetCrossPolygonsEps(std::numeric_limits<double>::quiet_NaN());
  settings().GetSoil()->GetSP22()->SetECoef(5.12345);
  settings().GetDebug()->SetCurrIterIndex(2);
  fields().SetViewZ(3.14159);
  fields().SetIsViewZAuto(true);
  fields().GetField(0)->SetUsedMinimum(-1.005);
  // Kind 1 differs from kind 0 in its minimum and in the flag. Copying the shown limits to the
  // other kinds at closing would wipe out the difference.
  fields().GetField(1)->SetUsedMinimum(7);
  fields().GetField(1)->SetIsUseMinimum(true);
  settle();

  const auto snapshot = [this] {
    std::vector<double> values = {settings().GetMesh()->GetSideSize(),
                                  calc().GetNormEps(),
                                  calc().GetNormEpsForAM(),
                                  calc().GetCrossPolygonsEps(),
                                  settings().GetSoil()->GetSP22()->GetECoef(),
                                  settings().GetSoil()->GetSP22()->GetDh(),
                                  settings().GetSoil()->GetSP22()->GetKCoef(),
                                  double(settings().GetDebug()->GetCurrIterIndex()),
                                  fields().GetViewZ()};
    for (int32_t i = 0; i < fields().GetFieldCount(); ++i) {
      values.push_back(fields().GetField(i)->GetUsedMinimum());
      values.push_back(fields().GetField(i)->GetUsedMaximum());
      values.push_back(fields().GetField(i)->GetIsUseMinimum());
      values.push_back(fields().GetField(i)->GetIsUseMaximum());
    }
    // Bits are compared instead of doubles: a NaN is unequal to itself, so an unchanged project
    // would look changed, and 0.0 equals -0.0, so a changed sign would pass.
    std::vector<uint64_t> bits;
    for (double v : values) {
      uint64_t b;
      // Copying the bytes is the defined way to look at a double as an integer; reading it through
      // a cast pointer is not.
      std::memcpy(&b, &v, sizeof b);
      bits.push_back(b);
    }
    return bits;
  };
  const std::vector<uint64_t> before = snapshot();
  // No steps at all: the form opens, fills its controls and is closed by the Escape that run()
  // sends.
  run([] {});
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(Counter->Events, 0);
  EXPECT_FALSE(Project->GetModified());
  EXPECT_EQ(refreshes(), 1);  // once, when the form closes
}

TEST_F(DebugSettingsForm, ChangedToleranceIsWrittenAndAChangedLimitReachesEveryKind) {
  fields().GetField(0)->SetUsedMaximum(1);
  fields().GetField(1)->SetUsedMaximum(2);
  run([this] {
    // 1e-8 is the smallest tolerance above zero that the eight decimals of this edit can show.
    Form.edtCalcNormEps->setText("0,00000001");
    // One edit stands for all three kinds. A typed minimum is copied to each of them, while the
    // maximum, stored as 1 and 2 in the first two kinds, is not copied because its edit was left
    // alone.
    Form.edtFieldsMinimum->setText("-4");
  });
  EXPECT_EQ(calc().GetNormEps(), 1e-8);
  for (int32_t i = 0; i < fields().GetFieldCount(); ++i)
    EXPECT_EQ(fields().GetField(i)->GetUsedMinimum(), -4) << i;
  // The maximum was not touched: each kind keeps its own.
  EXPECT_EQ(fields().GetField(0)->GetUsedMaximum(), 1);
  EXPECT_EQ(fields().GetField(1)->GetUsedMaximum(), 2);
}

// A changed value outside its limits keeps the form open with a box that names it; nothing is written until
// it is put right.
TEST_F(DebugSettingsForm, ClosingRefusesBadValuesAndWritesNothing) {
  struct TCase {
    QLineEdit* Edit;
    const char* Text;
    // The name that the box has to quote in « », so the user learns which of the many edits was
    // refused.
    const char* Caption;
  };
  // The texts fail in different ways: unreadable ("abc" or empty), a fraction where a whole number
  // is wanted ("1,5"), above the upper limit ("256", "16") or below the lower one ("0", "-1").
  const std::vector<TCase> cases = {
      {Form.edtDebugAlphaBlend, "abc", "Непрозрачность"},  {Form.edtDebugAlphaBlend, "256", "Непрозрачность"},
      {Form.edtDebugAlphaBlend, "1,5", "Непрозрачность"},  {Form.edtMeshSideSize, "0", "Размер сетки"},
      // An opacity under 20 % would make the main window invisible.
      {Form.edtDebugAlphaBlend, "0", "Непрозрачность"},    {Form.edtDebugAlphaBlend, "50", "Непрозрачность"},
      {Form.edtMeshApproxCount, "0", "Количество"},        {Form.edtSoilDh, "", "Шаг в грунте"},
      {Form.edtCalcNormEps, "-1", "Eps"},                  {Form.edtCalcNormEpsForAM, "abc", "Eps автометода"},
      {Form.edtCalcCrossPolygonsEps, "-0,1", "Eps пересечения полигонов"},
      // A merging of points wider than 1 cm would fold a footing away; the calculation refuses it.
      {Form.edtCalcCrossPolygonsEps, "0,5", "Eps пересечения полигонов"},
      {Form.edtCalcRoundValuesDigits, "16", "Кол-во цифр"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Caption) + " = \"" + c.Text + "\"");
    // The previous round ended with true written to the project, so the flag is cleared again;
    // otherwise the check that nothing was written would have nothing to see.
    settings().GetMesh()->SetIsVisible(false);
    Shown.clear();
    settle();
    run([&] {
      Form.chbMeshIsVisible->setChecked(true);  // a valid change, written only with the rest
      const QString filled = c.Edit->text();
      c.Edit->setText(QString::fromUtf8(c.Text));
      // This Escape has to be refused. The one that run() sends after the steps then closes the
      // form.
      QTest::keyClick(&Form, Qt::Key_Escape);
      EXPECT_TRUE(Form.isVisible());
      ASSERT_EQ(Shown.size(), 1u);
      EXPECT_NE(Shown[0].Text.find(std::string("«") + c.Caption + "»"), std::string::npos) << Shown[0].Text;
      // The form turns to the page that holds the refused edit; without that the user could be
      // looking at another page than the one to correct.
      EXPECT_EQ(Form.pclDebugSettings->currentWidget()->isAncestorOf(c.Edit), true);
      EXPECT_FALSE(settings().GetMesh()->GetIsVisible());
      // With the filled text back the edit counts as unchanged, so the next Escape is accepted and
      // the check box is written along with it.
      c.Edit->setText(filled);
    });
    EXPECT_TRUE(settings().GetMesh()->GetIsVisible());
    EXPECT_EQ(Counter->Events, 0);  // only the mesh visibility changed, which reports nothing
  }
}

// A merging of points within the limit but wider than a plate folded the plate at the next opening, so the
// saved project never opened again: the form refuses it naming the plate, and takes one the plate outlives.
TEST_F(DebugSettingsForm, AMergingOfPointsThatWouldFoldAPlateIsRefusedNamingIt) {
  const auto plates = Project->GetModel()->GetPlates();
  // The plates are turned by 17 degrees so that no side runs along an axis and the width cannot be
  // read off as a difference of x or y.
  const double a = 17 * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
  // One ordinary plate and one only 5 mm wide. The narrow one is the second, which is why the
  // message speaks of plate 2.
  for (const double width : {8.0, 0.005}) {
    const auto points = plates->AddNew()->GetPolygons()->AddNew()->GetPoints();
    // The corners of a rectangle, u along and v across, turned and moved far from the origin. The
    // shift by three widths, 24 m and 0.015 m, keeps the two plates apart.
    for (const auto& [u, v] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, width}, {0.0, width}})
      points->AddNew(512345.5 + c * u - s * v, 6012345.25 + width * 3 + s * u + c * v);
  }
  calc().SetCrossPolygonsEps(0.001);
  settle();
  run([&] {
    // 1 cm is still within the general limit for this value, so the refusal comes from the 5 mm
    // plate and not from the range.
    Form.edtCalcCrossPolygonsEps->setText("0,01");
    QTest::keyClick(&Form, Qt::Key_Escape);
    EXPECT_TRUE(Form.isVisible());
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Text,
              "Величина «Eps пересечения полигонов» задана некорректно: плита 2: многоугольник 1 уже допуска "
              "совмещения точек CrossPolygonsEps = 0.01 м: при построении плиты он стянулся бы в линию или точку.");
    // 2 mm is less than the plate's 5 mm, so the next Escape is accepted and the count of boxes
    // stays at one.
    Form.edtCalcCrossPolygonsEps->setText("0,002");
  });
  EXPECT_EQ(Shown.size(), 1u);
  EXPECT_EQ(calc().GetCrossPolygonsEps(), 0.002);
}

// A merging of points as long as a short side that carries a boundary condition (a 5 mm chamfer) detached the
// condition in the saved project: the form refuses it naming the condition and its side, in the program's own
// message box, and takes a merging the side outlives, the condition staying on its plate.
TEST_F(DebugSettingsForm, AMergingOfPointsThatWouldDetachAConditionIsRefusedNamingIt) {
  const double x0 = 512345.5, y0 = 6012345.25;
  const auto points = Project->GetModel()->GetPlates()->AddNew()->GetPolygons()->AddNew()->GetPoints();
  // The cut corner runs from vertex 2 to vertex 3 and goes 5 mm along each axis, about 7.07 mm on
  // the slant. A tolerance of 6 mm is refused all the same, with 0.005 m named as the bound, so
  // the coordinate differences decide and not the slanted length.
  for (const auto& [u, v] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 7.995}, {9.995, 8.0}, {0.0, 8.0}})
    points->AddNew(x0 + u, y0 + v);
  const auto lines = Project->GetModel()->GetBoundaryConditions()->GetLines();
  // Plate 0, polygon 0, points 2 and 3. Indexes count from 0 here, while the message counts from 1
  // and says plate 1, vertices 3 and 4.
  lines->AddNew(0, 0, 2, 3)->SetValue(core::bctUZ, -0.01);
  calc().SetCrossPolygonsEps(0.001);
  settle();
  // Kept in a variable because the same text is expected twice, from the scripted boxes and from
  // the real message box.
  const std::string refusal =
      "Величина «Eps пересечения полигонов» задана некорректно: граничное условие 1: сторона плиты 1 между "
      "вершинами 3 и 4 многоугольника 1 не длиннее допуска совмещения точек CrossPolygonsEps = 0.006 м: условие "
      "отделилось бы от плиты; для этой стороны допуск должен быть меньше 0.005 м.";
  run([&] {
    Form.edtCalcCrossPolygonsEps->setText("0,006");
    QTest::keyClick(&Form, Qt::Key_Escape);
    EXPECT_TRUE(Form.isVisible());
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Text, refusal);
    Form.edtCalcCrossPolygonsEps->setText("0,002");
  });
  EXPECT_EQ(calc().GetCrossPolygonsEps(), 0.002);
  ASSERT_EQ(lines->GetCount(), 1);
  // The condition still belongs to plate 0 after a tolerance that the side outlives has been
  // written.
  EXPECT_EQ(lines->GetItem(0)->GetPlateIndex(), 0);

  // The same refusal as the user sees it: the program's message box over the form, grabbed while it is up.
  std::unique_ptr<IMessageBoxes> scripted = SetMessageBoxes(nullptr);
  QString boxText;
  bool isGrabbed = false;
  // The real box runs a modal loop of its own inside the key press below, so the code after that
  // press cannot reach it. A timer keeps firing in that loop and can.
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    // The active modal widget may still be the form, or nothing. The cast then gives null and the
    // next tick tries again.
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    // Lets the box finish its pending layout and painting before it is drawn into the picture.
    QApplication::processEvents();
    boxText = box->text();
    QDir().mkpath(RV_SCREENSHOT_DIR);
    isGrabbed = box->grab().save(RV_SCREENSHOT_DIR "/debug_settings_snap_refused.png");
    poll.stop();
    // Closes the box, which ends its loop and lets the key press return. Until then the test
    // stands still at that line.
    box->accept();
  });
  run([&] {
    Form.edtCalcCrossPolygonsEps->setText("0,006");
    poll.start();
    QTest::keyClick(&Form, Qt::Key_Escape);
    // For the case that no box came up: the timer would otherwise go on ticking while the form
    // closes.
    poll.stop();
    EXPECT_TRUE(Form.isVisible());
    Form.edtCalcCrossPolygonsEps->setText("0,002");
  });
  // Puts the scripted boxes back, so Boxes stays valid and TearDown replaces the same object that
  // SetUp installed.
  SetMessageBoxes(std::move(scripted));
  EXPECT_TRUE(isGrabbed);
  EXPECT_EQ(boxText.toStdString(), refusal);
  EXPECT_EQ(calc().GetCrossPolygonsEps(), 0.002);
  EXPECT_EQ(lines->GetItem(0)->GetPlateIndex(), 0);
}

TEST_F(DebugSettingsForm, IterationListShowsTheStoredIterationsAndAppliesASelectionAtOnce) {
  setIterations(5);
  settings().GetDebug()->SetCurrIterIndex(1);
  run([this] {
    std::vector<std::string> items;
    for (int i = 0; i < Form.cbxDebugCurrIterIndex->count(); ++i)
      items.push_back(Form.cbxDebugCurrIterIndex->itemText(i).toStdString());
    EXPECT_EQ(items, (std::vector<std::string>{"Итерация  0", "Итерация  1", "Итерация  2", "Итерация  3",
                                               "Итерация  4"}));
    // The form opens on the newest iteration whatever the project holds.
    EXPECT_EQ(Form.cbxDebugCurrIterIndex->currentIndex(), 4);
    EXPECT_EQ(settings().GetDebug()->GetCurrIterIndex(), 1);  // shown, not applied
    // Drops what opening the form recorded, so that the single refresh counted below belongs to
    // the selection.
    Results.Calls.clear();
    // Unlike most controls of this form, the list writes its setting at once and redraws the
    // results, without waiting for the form to close.
    Form.cbxDebugCurrIterIndex->setCurrentIndex(2);
    EXPECT_EQ(settings().GetDebug()->GetCurrIterIndex(), 2);
    EXPECT_EQ(refreshes(), 1);
  });
  // Without iterations the list is empty and its index is -1. That -1 must not be written on
  // closing, so the 2 selected before has to remain in the project.
  setIterations(0);
  run([this] {
    EXPECT_EQ(Form.cbxDebugCurrIterIndex->count(), 0);
    EXPECT_EQ(Form.cbxDebugCurrIterIndex->currentIndex(), -1);
  });
  EXPECT_EQ(settings().GetDebug()->GetCurrIterIndex(), 2);
}

TEST_F(DebugSettingsForm, ViewLevelTrackBarAndEditFeedEachOtherOnce) {
  // In this mode a change of the level is applied as it is made; the end of the test clears the
  // box and shows the other way.
  fields().SetIsViewZAuto(true);
  fields().SetViewZ(70);
  run([this] {
    EXPECT_EQ(Form.tbrFieldViewZ->value(), 70);
    EXPECT_EQ(fields().GetViewZ(), 70);  // filling applies nothing
    Results.Calls.clear();
    // Moving the bar fills the edit, and the new level reaches the project: position 40 gives
    // "40,00" and then 40.
    Form.tbrFieldViewZ->setValue(40);
    EXPECT_EQ(Form.edtFieldsViewZ->text().toStdString(), "40,00");
    EXPECT_EQ(fields().GetViewZ(), 40);
    // At least one, since one move passes through both the bar and the edit and the test does not
    // fix how many redraws that takes.
    EXPECT_GE(refreshes(), 1);
    Form.edtFieldsViewZ->clear();
    // Typed key by key, so the form reacts to each change of the text. The point becomes the comma
    // of the Russian format.
    QTest::keyClicks(Form.edtFieldsViewZ, "25.5");
    // The bar has whole positions, so 25.5 lands on 26. If the bar then filled the edit as it does
    // when the user moves it, the typed text would turn into "26,00".
    EXPECT_EQ(Form.tbrFieldViewZ->value(), 26);
    EXPECT_EQ(Form.edtFieldsViewZ->text().toStdString(), "25,5");  // not rewritten by the bar
    EXPECT_EQ(fields().GetViewZ(), 25.5);
    // Without "Авто" only the button applies the level.
    Form.chbFieldIsViewZAuto->setChecked(false);
    // The bar moves, but with the automatic mode off the project keeps 25.5 until the button is
    // pressed.
    Form.tbrFieldViewZ->setValue(10);
    EXPECT_EQ(fields().GetViewZ(), 25.5);
    Form.btnFieldsViewZ->click();
    EXPECT_EQ(fields().GetViewZ(), 10);
  });
}

TEST_F(DebugSettingsForm, BoundaryConditionsGoOnTheEdgesOfTheFirstPlate) {
  // Asks the project anew at each call instead of holding on to a list.
  const auto lines = [this] { return Project->GetModel()->GetBoundaryConditions()->GetLines(); };
  const auto setLines = [this](const char* Numbers) {
    Form.edtBCLineNums->setText(QString::fromUtf8(Numbers));
    // The handler is called directly; the numbers come from the edit filled just above, the values
    // from the other edits of the page.
    Form.btnBCSetClick();
  };
  // No plate, or no numbers: nothing.
  run([&] { setLines("0-2"); });
  EXPECT_EQ(lines()->GetCount(), 0);

  const auto polygons = Make<common::TKVPolygonList>();
  const auto polygon = polygons->AddNew();
  // Four corners give the edges 0 to 3. Edge i runs from point i to the next one, and edge 3
  // closes the outline from point 3 back to 0.
  for (auto [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 5.0}, {0.0, 5.0}})
    polygon->GetPoints()->Add(Make<common::TKVPoint>(x, y));
  Project->GetModel()->GetPlates()->AddNew(polygons);
  run([&] {
    // One readable value, one empty and one unreadable. The last two are stored as NaN, the mark
    // for a direction without a condition, and do not stop the readable one.
    Form.edtBCUZ->setText("0,01");
    Form.edtBCFiX->clear();
    Form.edtBCFiY->setText("abc");
    // The word holds no number, so this call adds nothing.
    setLines("нет");
    setLines("0-2");
    // The rectangle has no edge 4, so that number is passed over, and 3 adds the closing edge.
    // Together with 0 to 2 from the call before, four conditions result.
    setLines("4;3");
  });
  std::vector<std::pair<int32_t, int32_t>> edges;
  for (int32_t i = 0; i < lines()->GetCount(); ++i) {
    const auto line = lines()->GetItem(i);
    EXPECT_EQ(line->GetPlateIndex(), 0);
    EXPECT_EQ(line->GetPolygonIndex(), 0);
    edges.emplace_back(line->GetPoint1Index(), line->GetPoint2Index());
    EXPECT_DOUBLE_EQ(line->GetValue(core::bctUZ), 0.01);
    EXPECT_TRUE(std::isnan(line->GetValue(core::bctFiX)));
    EXPECT_TRUE(std::isnan(line->GetValue(core::bctFiY)));
  }
  EXPECT_EQ(edges, (std::vector<std::pair<int32_t, int32_t>>{{0, 1}, {1, 2}, {2, 3}, {3, 0}}));
}

TEST_F(DebugSettingsForm, ResultButtonsTriggerTheirActionsAndDefaultShowsTheTolerances) {
  std::map<std::string, QAction*> actions;
  std::map<std::string, int> triggered;
  // Owns the actions. It is declared after triggered and so destroyed before it, which means that
  // no handler outlives the counter it writes to.
  QObject owner;
  for (const std::string& name : TfrmDebugSettings::ResultActionNames()) {
    auto* action = new QAction(QString::fromStdString("Поле " + name), &owner);
    // The name is copied into the handler, because the loop's reference is gone by the time a
    // button is pressed.
    QObject::connect(action, &QAction::triggered, [&triggered, name] { ++triggered[name]; });
    actions[name] = action;
  }
  ASSERT_EQ(actions.size(), 26u);
  // Ties each button to the action of the same name: the button takes over its text, triggers it
  // when clicked and follows its enabled state, as the switched-off action below shows.
  Form.SetResultActions(actions);
  for (const std::string& name : TfrmDebugSettings::ResultActionNames()) {
    QPushButton* button = Form.ResultButton(name);
    ASSERT_NE(button, nullptr) << name;
    EXPECT_EQ(button->text().toStdString(), "Поле " + name);
    button->click();
    EXPECT_EQ(triggered[name], 1) << name;
  }
  actions["actFieldSp"]->setEnabled(false);
  EXPECT_FALSE(Form.ResultButton("actFieldSp")->isEnabled());

  // The project starts with another type than the one selected in the form, so the checks show
  // that the button goes by the list and writes the type at once, while the form is still open.
  calc().SetNormType(core::cntSLAUDiffAbs);
  run([this] {
    // The enumeration member serves as the item number, which works because the items stand in the
    // order of the members.
    Form.cbxCalcCondition->setCurrentIndex(core::cntDiffSAbs);
    Form.btnCalcConditionDefaultParams->click();
    EXPECT_EQ(Form.edtCalcNormEps->text().toStdString(), "0,00020000");
    EXPECT_EQ(Form.edtCalcNormEpsForAM->text().toStdString(), "0,00000010");
    EXPECT_EQ(calc().GetNormType(), core::cntDiffSAbs);
    // A norm type without defaults is refused by the settings: a box, and nothing changes.
    Form.cbxCalcCondition->setCurrentIndex(core::cntNone);
    Form.btnCalcConditionDefaultParams->click();
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Text, "Величина TSettingsCalc.ApplyDefaultSettingsFor: NormType задана некорректно");
    EXPECT_EQ(Form.edtCalcNormEps->text().toStdString(), "0,00020000");
    EXPECT_EQ(calc().GetNormType(), core::cntDiffSAbs);
    // Goes back to the accepted type, so that closing the form does not try to write cntNone.
    Form.cbxCalcCondition->setCurrentIndex(core::cntDiffSAbs);
  });
  EXPECT_EQ(calc().GetNormEps(), 0.0002);
  EXPECT_EQ(calc().GetNormEpsForAM(), 1e-7);
}

TEST_F(DebugSettingsForm, FileToolsAddPointLoadsOnlyWhenAFileIsChosen) {
  QTemporaryDir folder;
  const QString path = folder.filePath("loads.txt");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // A heading and two loads. The second and third fields are read as X and Y, and the number near
  // the end of the row becomes the vertical force.
  file.write("N;X;Y\n1;2;3;0;0;0;0;0;0;0;0;0;0;1;0;0\n2;4;5;0;0;0;0;0;0;0;0;0;0;2;0;0\n");
  // Closing writes the buffered text out, so the form reads complete rows.
  file.close();
  const auto pointLoads = [this] { return Project->GetModel()->GetLoads()->GetPointLoads(); };
  run([&] {
    Form.btnLoadPointLoads->click();  // cancelled
    Form.btnSaveMesh->click();        // cancelled
    // Both dialogs did open and were cancelled; without this count, buttons that do nothing would
    // pass as well.
    EXPECT_EQ(Boxes->Asked, 2);
    EXPECT_EQ(pointLoads()->GetCount(), 0);
    // Queued only now, because a name queued earlier would have been taken by the first of the two
    // dialogs that were to be cancelled.
    Boxes->Names.push_back(path.toStdString());
    Form.btnLoadPointLoads->click();
  });
  ASSERT_EQ(pointLoads()->GetCount(), 2);
  EXPECT_DOUBLE_EQ(pointLoads()->GetItem(1)->GetPoint()->GetX(), 4);
  // The 2 in the file is multiplied by 9.81 * 1000, so 19620 is stored.
  EXPECT_DOUBLE_EQ(pointLoads()->GetItem(1)->GetForceZ(), 2 * 9.81 * 1000);
  EXPECT_TRUE(Shown.empty());
}

// With RV_FORM_PICTURES set to a folder, both settings forms are drawn into PNG files there for a look.
TEST_F(DebugSettingsForm, PicturesOfTheForms) {
  const QByteArray folder = qgetenv("RV_FORM_PICTURES");
  if (folder.isEmpty()) GTEST_SKIP() << "RV_FORM_PICTURES not set";
  for (int i = 0; i < Form.pclDebugSettings->count(); ++i) {
    // The form is drawn without being opened on a project, so the pictures show the pages before
    // any settings are filled in. The page index goes into the name, from debug_0.png to
    // debug_6.png.
    Form.pclDebugSettings->setCurrentIndex(i);
    Form.grab().save(QDir(folder).filePath(QString("debug_%1.png").arg(i)));
  }
}

}  // namespace
}  // namespace app
