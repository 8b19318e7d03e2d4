// The calculation settings dialog over a real project, run modally with the buttons pressed from the event loop
// and the boxes answered by the test.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <cmath>
#include <functional>
#include <string>

#include "Common.Helper.WrapComboBox.h"
#include "RuvoltCore.Project.h"
#include "TestSupport.h"
#include "TextWrap.h"
#include "Unit_CalcSettingsForm.h"
#include "Unit_CommonExceptions.h"
#include "Unit_Containers.h"

namespace app {
namespace {

using common::IPtr;
using common::Make;

class CalcSettingsDialog : public ::testing::Test {
 protected:
  test::TBoxesGuard Boxes;
  test::TRussianFormat Russian;
  IPtr<core::TProject> Project = Make<core::TProject>();
  IPtr<test::TEventCounter> Counter = Make<test::TEventCounter>();
  TProjectContainer Projects;
  TfrmCalcSettings Dlg;

  void SetUp() override {
    Projects.SetProject(Project);
    Project->RegNotifyFunc(IPtr<common::ISubscriber>(Counter));
  }
  core::ISettings& settings() { return *Project->GetSettings(); }
  core::ISettingsSoilMethodLayerwiseSummationSP22& sp22() { return *settings().GetSoil()->GetSP22(); }
  // The project as it stands, then no events and unmodified.
  void settle() {
    Project->SetModified(false);
    Counter->Events = 0;
  }

  // Runs Execute; Steps run in the modal loop, then a dialog still open is cancelled.
  bool run(const std::function<void()>& Steps, TProjectContainer* Container = nullptr) {
    QTimer::singleShot(0, &Dlg, [this, Steps] {
      Steps();
      if (Dlg.isVisible()) Dlg.btnCancel->click();
    });
    return Dlg.Execute(Container ? Container : &Projects);
  }
};

TEST_F(CalcSettingsDialog, WindowHasItsCaptionSizeAndHiddenPlateGroup) {
  EXPECT_EQ(Dlg.windowTitle().toStdString(), "Настройки расчета");
  EXPECT_EQ(Dlg.size(), QSize(265, 382));
  EXPECT_TRUE(Dlg.grpPlate->isHidden());
  EXPECT_EQ(Dlg.seElemCount->minimum(), 10);
  EXPECT_EQ(Dlg.seElemCount->maximum(), 1000);
  EXPECT_EQ(Dlg.cbbModelJetCalcMethod->count(), 4);
  EXPECT_EQ(Dlg.btnDefaults->text().toStdString(), "По умолчанию");
  EXPECT_EQ(Dlg.edtEpsDF->toolTip().toStdString(), "Предельно допустимая невязка по перемещениям");

  // The plate items map to their types; no selection and a value outside the type leave it flexible / as is.
  EXPECT_EQ(Dlg.GetPlateType(), core::ptFlexible);
  Dlg.SetPlateType(core::ptFiniteElement);
  EXPECT_TRUE(Dlg.rbPlateTypes[2]->isChecked());
  Dlg.SetPlateType(core::TPlateType(7));
  EXPECT_EQ(Dlg.GetPlateType(), core::ptFiniteElement);
  Dlg.SetPlateType(core::ptRigid);
  EXPECT_TRUE(Dlg.rbPlateTypes[0]->isChecked());

  try {
    Dlg.SetModelJetCalcMethod(core::TJetCalcMethod(4));
    ADD_FAILURE() << "a method outside the list must raise";
  } catch (const common::ECEInvalidValue& e) {
    EXPECT_STREQ(e.what(), "Величина TfrmCalcSettings.SetModelJetCalcMethod: Value задана некорректно");
  }
  Dlg.cbbModelJetCalcMethod->setCurrentIndex(-1);
  try {
    Dlg.GetModelJetCalcMethod();
    ADD_FAILURE() << "no selection must raise";
  } catch (const common::ECEInvalidValue& e) {
    EXPECT_STREQ(e.what(),
                 "Величина TfrmCalcSettings.GetModelJetCalcMethod: cbbModelJetCalcMethod.ItemIndex задана некорректно");
  }
}

TEST_F(CalcSettingsDialog, ToleranceIsShownInMillimetresAndTypedWithEitherSeparator) {
  settings().GetCalc()->SetNormEps(0.0002);
  const bool result = run([this] {
    EXPECT_EQ(Dlg.edtEpsDF->text().toStdString(), "0,20");
    Dlg.edtEpsDF->clear();
    QTest::keyClicks(Dlg.edtEpsDF, "0.5");
    EXPECT_EQ(Dlg.edtEpsDF->text().toStdString(), "0,5");
    // The element count takes digits only.
    QLineEdit* count = Dlg.seElemCount->findChild<QLineEdit*>();
    count->selectAll();
    QTest::keyClicks(count, "-2.5x0");
    Dlg.seElemCount->interpretText();
    EXPECT_EQ(Dlg.seElemCount->value(), 250);
    // A key typed into the box itself that would leave its range is refused with a word.
    QToolTip::hideText();
    count->end(false);
    QTest::keyClick(Dlg.seElemCount, '0');
    EXPECT_EQ(count->text(), "250");
    EXPECT_EQ(QToolTip::text().toStdString(), "Допустимы значения от 10 до 1000");
    Dlg.btnOK->click();
  });
  EXPECT_TRUE(result);
  EXPECT_DOUBLE_EQ(settings().GetCalc()->GetNormEps(), 0.0005);
  EXPECT_EQ(settings().GetMesh()->GetApproxCount(), 250);
}

TEST_F(CalcSettingsDialog, DefaultsThenOkWriteTheDefaultsIncludingTheHiddenPlateType) {
  settings().GetPlate()->SetPlateType(core::ptFiniteElement);
  settings().GetMesh()->SetApproxCount(300);
  settings().GetCalc()->SetNormEps(0.001);
  settings().GetCalc()->SetIsOneHcForPlate(true);
  sp22().SetDh(0.5);
  settings().GetModel()->SetJetCalcMethod(core::jcmPile);
  const bool result = run([this] {
    EXPECT_EQ(Dlg.seElemCount->value(), 300);
    EXPECT_EQ(Dlg.edtDepthStep->text().toStdString(), "0,50");
    EXPECT_TRUE(Dlg.chkConstantHc->isChecked());
    Dlg.btnDefaults->click();
    Dlg.btnOK->click();
  });
  EXPECT_TRUE(result);
  EXPECT_EQ(settings().GetPlate()->GetPlateType(), core::ptRigid);
  EXPECT_EQ(settings().GetMesh()->GetApproxCount(), 100);
  EXPECT_DOUBLE_EQ(settings().GetCalc()->GetNormEps(), 0.0002);
  EXPECT_FALSE(settings().GetCalc()->GetIsOneHcForPlate());
  EXPECT_DOUBLE_EQ(sp22().GetDh(), 0.2);
  EXPECT_EQ(settings().GetModel()->GetJetCalcMethod(), core::jcmConditionalFoundation);
}

// A tolerance finer than the two decimals shown ("0,00") and a count beyond the spin box stay as they were
// when the user leaves them alone.
TEST_F(CalcSettingsDialog, UnchangedOkSendsNoEventAndKeepsValuesFinerThanShown) {
  settings().GetCalc()->SetNormEps(1.5e-6);
  sp22().SetDh(0.123);
  settings().GetMesh()->SetApproxCount(5000);  // beyond the spin box's 1000
  settle();
  const bool result = run([this] {
    EXPECT_EQ(Dlg.edtEpsDF->text().toStdString(), "0,00");
    Dlg.btnOK->click();
  });
  EXPECT_TRUE(result);
  EXPECT_TRUE(Boxes.Shown.empty());
  EXPECT_EQ(Counter->Events, 0);
  EXPECT_FALSE(Project->GetModified());
  EXPECT_EQ(settings().GetCalc()->GetNormEps(), 1.5e-6);
  EXPECT_EQ(sp22().GetDh(), 0.123);
  EXPECT_EQ(settings().GetMesh()->GetApproxCount(), 5000);
}

TEST_F(CalcSettingsDialog, WithoutProjectNothingIsShown) {
  bool shown = false;
  TProjectContainer empty;
  for (TProjectContainer* container : {static_cast<TProjectContainer*>(nullptr), &empty}) {
    // A dialog that showed would be closed by this timer; Execute must return before it fires.
    QTimer::singleShot(0, &Dlg, [&] {
      if (Dlg.isVisible()) {
        shown = true;
        Dlg.reject();
      }
    });
    EXPECT_FALSE(Dlg.Execute(container));
    QCoreApplication::processEvents();
  }
  EXPECT_FALSE(shown);
}

TEST_F(CalcSettingsDialog, CancelWritesNothing) {
  settle();
  const bool result = run([this] {
    Dlg.btnDefaults->click();
    Dlg.seElemCount->setValue(700);
    Dlg.edtEpsDF->setText("3");
    Dlg.chkConstantHc->setChecked(true);
    Dlg.edtDepthStep->setText("1");
    Dlg.cbbModelJetCalcMethod->setCurrentIndex(3);
    Dlg.btnCancel->click();
  });
  EXPECT_FALSE(result);
  EXPECT_EQ(Counter->Events, 0);
  EXPECT_FALSE(Project->GetModified());
}

// An empty, unreadable, zero or negative tolerance or depth step is refused at OK: a box names the field, the
// dialog stays open and nothing reaches the project.
TEST_F(CalcSettingsDialog, OkRefusesBadToleranceOrDepthStep) {
  struct TCase {
    QLineEdit* TfrmCalcSettings::*Edit;
    const char* Field;
  };
  for (const TCase field : {TCase{&TfrmCalcSettings::edtEpsDF, "Пред. отклонение по перемещениям, мм"},
                            TCase{&TfrmCalcSettings::edtDepthStep, "Шаг по глубине, м"}}) {
    for (const char* text : {"", "abc", "0", "-1"}) {
      SCOPED_TRACE(std::string(field.Field) + " = \"" + text + "\"");
      settle();
      Boxes.Shown.clear();
      bool stayedOpen = false;
      const bool result = run([&] {
        Dlg.seElemCount->setValue(500);  // a valid change that must not be written either
        (Dlg.*field.Edit)->setText(QString::fromUtf8(text));
        Dlg.btnOK->click();
        stayedOpen = Dlg.isVisible();
      });
      EXPECT_FALSE(result);
      EXPECT_TRUE(stayedOpen);
      ASSERT_EQ(Boxes.Shown.size(), 1u);
      EXPECT_NE(Boxes.Shown[0].Text.find(field.Field), std::string::npos) << Boxes.Shown[0].Text;
      EXPECT_EQ(Counter->Events, 0);
      EXPECT_EQ(settings().GetMesh()->GetApproxCount(), 100);
    }
  }
}

// The jet models' names were cut in the narrow window's closed box: each, once chosen, shows whole in the box
// (broken between words), and the box lies inside its group and the window, which keeps its size.
TEST_F(CalcSettingsDialog, JetModelNamesShowWholeInTheClosedBox) {
  run([&] {
    TWrapComboBox* box = Dlg.cbbModelJetCalcMethod;
    const QRect text = box->TextRect();
    for (int item = 0; item < box->count(); ++item) {
      box->setCurrentIndex(item);
      const QString name = box->currentText();
      EXPECT_LE(rvtest::WordWrappedLines(box->fontMetrics(), text.width(), name) * box->fontMetrics().height(),
                text.height())
          << name.toStdString() << " in " << text.width() << " x " << text.height();
    }
    EXPECT_TRUE(Dlg.grpJet->contentsRect().contains(box->geometry()));
    EXPECT_TRUE(Dlg.rect().contains(Dlg.grpJet->geometry()));
    EXPECT_EQ(Dlg.size(), QSize(265, 382));
    QDir().mkpath(RV_SCREENSHOT_DIR);
    Dlg.grab().save(RV_SCREENSHOT_DIR "/calc_settings.png");
  });
}

// With RV_FORM_PICTURES set to a folder, the dialog is drawn into a PNG file there for a look.
TEST_F(CalcSettingsDialog, PictureOfTheDialog) {
  const QByteArray folder = qgetenv("RV_FORM_PICTURES");
  if (folder.isEmpty()) GTEST_SKIP() << "RV_FORM_PICTURES not set";
  settings().GetCalc()->SetNormEps(0.0002);
  run([&] { Dlg.grab().save(QDir(folder).filePath("calc.png")); });
}

}  // namespace
}  // namespace app
