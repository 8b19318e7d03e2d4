// The entry strips of the drawing and transform tools, off screen: docking over the plan, what a typed entry
// publishes on the tool's communicator, what a picked value shows, and the stage prompts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "FakeMainForm.h"
#include "Unit_EntryStrips.h"
#include "Unit_LoadPanels.h"
#include "Unit_UIFrame.h"
#include "Unit_VisioSupplier.h"

namespace editor {
namespace {

constexpr double Pi = std::numbers::pi;

// The fold adds or subtracts 360 at most once: 190 becomes 190 - 360 = -170 and -200 becomes -200
// + 360 = 160. Both 180 and -180 come back unchanged, so the range is closed at both ends.
TEST(RadToNormalizedDeg, FoldsOnceEachWay) {
  const struct {
    double Degrees, Expected;
  } cases[] = {{180, 180}, {-180, -180}, {190, -170}, {-200, 160}, {270, -90}, {0, 0}, {45, 45}};
  for (const auto& c : cases) EXPECT_NEAR(RadToNormalizedDeg(c.Degrees * Pi / 180), c.Expected, 1e-9) << c.Degrees;
}

// Each strip borrows its panel from Frame and docks it on Target, while the loggers record what is
// published on the two communicators. The loggers take the addresses of the communicators, so they
// are declared after them. The strips are locals of the tests and are destroyed before any of
// these members.
class EntryStrips : public ::testing::Test {
 protected:
  TSceneContainer Scenes;
  TInfroStructPack Pack;
  app::TfrmUIComp Frame;
  QWidget Target;
  TObjDataCommunicator PlateComm;
  TScaleCommunicator ScaleComm;
  TNotifLogger PlateLog{&PlateComm};
  TNotifLogger ScaleLog{&ScaleComm};

  void SetUp() override {
    Pack.MainSceneContainer = &Scenes;
    Target.resize(600, 400);
    // Target owns this child. It has no layout here, so a docked strip overlaps the plan and has
    // to be raised above it.
    new QWidget(&Target);  // the plan, which the strip lies over
    Target.show();
    PlateComm.Subscribe(&PlateLog);
    ScaleComm.Subscribe(&ScaleLog);
  }
  // Sends real key events, so the edit handles the text as it would a user's typing. Nothing is
  // committed until a Return follows, and an empty text just leaves the edit cleared.
  void type(QLineEdit* Edit, const QString& Text) {
    Edit->setFocus();
    Edit->clear();
    if (!Text.isEmpty()) QTest::keyClicks(Edit, Text);
  }
  void enter(QLineEdit* Edit, const QString& Text) {
    type(Edit, Text);
    QTest::keyClick(Edit, Qt::Key_Return);
  }
  // The log is not cleared within a test, so the expected counts are running totals since SetUp.
  static int32_t seen(const TNotifLogger& Log, TNotifType Kind) {
    return int32_t(std::count(Log.Seen.begin(), Log.Seen.end(), Kind));
  }
  template <class T>
  void activate(T& Strip, TCommunicator& Comm) {
    // The subscription lets later Notify calls on the communicator reach the strip. Pending show
    // and layout events are then processed so that visibility and positions can be checked.
    Comm.Subscribe(&Strip);
    Strip.Activate(&Comm);
    QApplication::processEvents();
  }
};

TEST_F(EntryStrips, PointStripDocksOverThePlanAndTakesOnlyWholeVertices) {
  TXYEnterController strip(&Pack, &Target, &Frame);
  strip.Activate(&ScaleComm);  // not the communicator of a drawing tool
  EXPECT_FALSE(strip.GetActive());
  EXPECT_NE(Frame.pnlXYEnter->parentWidget(), &Target);

  // Leftover text from an earlier use, which activation has to clear.
  Frame.edtXEnter->setText("7");
  activate(strip, PlateComm);
  ASSERT_TRUE(strip.GetActive());
  EXPECT_EQ(Frame.pnlXYEnter->parentWidget(), &Target);
  EXPECT_EQ(Frame.pnlXYEnter->pos(), QPoint(0, 0));
  // Qt keeps the topmost sibling last in its parent's list of children.
  EXPECT_EQ(Target.children().back(), Frame.pnlXYEnter);  // raised over the plan
  EXPECT_TRUE(Frame.pnlXYEnter->isVisible());
  EXPECT_TRUE(Frame.edtXEnter->text().isEmpty());

  enter(Frame.edtXEnter, "-1.5");  // y missing
  EXPECT_EQ(seen(PlateLog, ntGetPointData), 0);
  // The refused entry left -1.5 in the x field, so adding y completes the vertex. The decimal
  // comma is accepted: "2,25" is published as 2.25.
  type(Frame.edtYEnter, "2,25");
  QTest::keyClick(Frame.edtYEnter, Qt::Key_Return);
  ASSERT_EQ(seen(PlateLog, ntGetPointData), 1);
  EXPECT_DOUBLE_EQ(PlateComm.GetPoint().x, -1.5);
  EXPECT_DOUBLE_EQ(PlateComm.GetPoint().y, 2.25);
  EXPECT_EQ(PlateComm.GetPoint().z, 0);
  // Focus returns to x so that the next vertex can be typed straight away.
  EXPECT_TRUE(Frame.edtXEnter->hasFocus());

  QTest::mouseClick(Frame.btnCloseContour, Qt::LeftButton);
  EXPECT_EQ(seen(PlateLog, ntFixObject), 1);

  // The panel goes back to the frame, and its button and edits stay alive there. Using them now
  // must publish nothing, so both counts stay at 1.
  strip.DeActivate();
  EXPECT_EQ(Frame.pnlXYEnter->parentWidget(), &Frame);
  EXPECT_FALSE(Frame.pnlXYEnter->isVisible());
  QTest::mouseClick(Frame.btnCloseContour, Qt::LeftButton);
  QTest::keyClick(Frame.edtYEnter, Qt::Key_Return);
  EXPECT_EQ(seen(PlateLog, ntFixObject), 1);
  EXPECT_EQ(seen(PlateLog, ntGetPointData), 1);
}

// Where the drawing panel lays out its plan, as the main window's does, each strip takes the panel's first row:
// its fields and its prompt (wrapped, every line shown) lie above the plan, so none covers the rulers that the
// plan draws along its top and left edges; when the strip goes, the plan has the whole panel again.
TEST_F(EntryStrips, EveryStripStandsAboveALaidOutPlanAndNeverCoversIt) {
  QWidget panel;
  auto* rows = new QVBoxLayout(&panel);
  rows->setContentsMargins(0, 0, 0, 0);
  auto* plan = new QWidget(&panel);
  rows->addWidget(plan);
  panel.resize(520, 400);
  panel.show();
  // The geometry checks below need a window that is really shown and laid out.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
  TObjDataCommunicator plateComm;
  TPntDataCommunicator moveComm;
  TScaleCommunicator scaleComm;
  TXYEnterController xy(&Pack, &panel, &Frame);
  TdXdYEnterController move(&Pack, &panel, &Frame);
  TScalingDataController scale(&Pack, &panel, &Frame);
  TRotateDataController rotate(&Pack, &panel, &Frame);
  // Scale and rotate share one communicator, which works because each strip is deactivated before
  // the next one is activated.
  const struct {
    TEntryStripController* Strip;
    TCommunicator* Comm;
    QWidget* Bar;
  } cases[] = {{&xy, &plateComm, Frame.pnlXYEnter},
               {&move, &moveComm, Frame.pnldXdYEnter},
               {&scale, &scaleComm, Frame.pnlScale},
               {&rotate, &scaleComm, Frame.pnlRot}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Bar->objectName().toStdString());
    c.Strip->Activate(c.Comm);
    ASSERT_TRUE(c.Strip->GetActive());
    // Forces the layout to recalculate now instead of at some later event, so the geometry read
    // below is current.
    rows->activate();
    QApplication::processEvents();
    EXPECT_EQ(c.Bar->parentWidget(), &panel);
    EXPECT_EQ(c.Bar->pos(), QPoint(0, 0));
    EXPECT_TRUE(c.Bar->isVisible());
    EXPECT_FALSE(c.Bar->geometry().intersects(plan->geometry()))
        << "strip " << c.Bar->height() << " px high, plan from " << plan->y();
    // QRect::bottom() is y + height - 1, hence the + 1. A strip 60 px high at y 0 has bottom 59,
    // so with a spacing of 6 the plan starts at 66.
    EXPECT_EQ(plan->y(), c.Bar->geometry().bottom() + 1 + rows->spacing());
    EXPECT_EQ(plan->height() + plan->y(), panel.height());
    // The strip is about as high as its contents need (Qt's layout gives a wrapped prompt up to two lines
    // of slack): the plan has the rest.
    EXPECT_LE(c.Bar->height(), std::max(c.Bar->sizeHint().height(), c.Bar->heightForWidth(c.Bar->width())) + 30);
    // Every child (fields, captions, buttons, the prompt with all its lines) lies inside the strip.
    for (QWidget* child : c.Bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      // Hidden children get no place from the layout, so their geometry says nothing.
      if (!child->isVisible()) continue;
      EXPECT_TRUE(c.Bar->rect().contains(child->geometry())) << child->objectName().toStdString();
      if (auto* label = qobject_cast<QLabel*>(child); label && label->wordWrap()) {
        // A label lower than its text needs at this width would cut off the last lines of the
        // prompt.
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
      }
    }
    c.Strip->DeActivate();
    rows->activate();
    QApplication::processEvents();
    EXPECT_EQ(c.Bar->parentWidget(), &Frame);
    // An empty row or spacing left behind by the strip would show up here as a shifted or shorter
    // plan.
    EXPECT_EQ(plan->geometry(), panel.rect());
  }
}

TEST_F(EntryStrips, TranslateStripShowsThePickedShiftAndPublishesTheTypedOne) {
  TdXdYEnterController strip(&Pack, &Target, &Frame);
  activate(strip, ScaleComm);
  ScaleComm.SetPoint(TdPoint::Make(3.456, -0.5));
  ScaleComm.Notify(ntGUIRefresh);
  EXPECT_EQ(Frame.edtdXEnter->text(), Num(3.46, 2));
  EXPECT_EQ(Frame.edtdYEnter->text(), Num(-0.5, 2));

  // With dy empty the shift is incomplete, so Return in dx publishes nothing.
  type(Frame.edtdYEnter, "");
  QTest::keyClick(Frame.edtdXEnter, Qt::Key_Return);
  EXPECT_EQ(seen(ScaleLog, ntGetDataFromGUI), 0);
  enter(Frame.edtdYEnter, "-4");
  ASSERT_EQ(seen(ScaleLog, ntGetDataFromGUI), 1);
  // The strip publishes what its fields show, not the picked value: x is the rounded 3.46, no
  // longer 3.456.
  EXPECT_NEAR(ScaleComm.GetPoint().x, 3.46, 1e-12);
  EXPECT_DOUBLE_EQ(ScaleComm.GetPoint().y, -4);
  strip.DeActivate();
  EXPECT_FALSE(Frame.pnldXdYEnter->isVisible());
}

TEST_F(EntryStrips, ScaleStripFollowsTheStageAndDropsAVoidFactor) {
  TScalingDataController strip(&Pack, &Target, &Frame);
  auto* info = Frame.pnlScale->findChild<QLabel*>("lblScaleText");
  ASSERT_NE(info, nullptr);
  // Gives the refused factors below a known value to leave untouched.
  ScaleComm.SetScale(1);
  activate(strip, ScaleComm);
  EXPECT_FALSE(Frame.edtScaleCoefEnter->isEnabled());
  EXPECT_TRUE(Frame.edtScaleXEnter->isEnabled());
  EXPECT_EQ(info->text(), "Введите координаты отсчетной точки или укажите ее положение мышью");

  ScaleComm.SetPoint(TdPoint::Make(10, 20));
  ScaleComm.Notify(ntGUIRefresh);
  EXPECT_EQ(Frame.edtScaleXEnter->text(), CoordNum(10));
  // Only y is typed; x comes from the picked point still shown in its field, which gives (10, 5).
  enter(Frame.edtScaleYEnter, "5");
  ASSERT_EQ(seen(ScaleLog, ntGetDataFromGUI), 1);
  EXPECT_DOUBLE_EQ(ScaleComm.GetPoint().x, 10);
  EXPECT_DOUBLE_EQ(ScaleComm.GetPoint().y, 5);

  ScaleComm.SetStage(1);  // the state fixed the base point
  ScaleComm.Notify(ntGUIRefresh);
  EXPECT_FALSE(Frame.edtScaleXEnter->isEnabled());
  EXPECT_FALSE(Frame.edtScaleYEnter->isEnabled());
  EXPECT_TRUE(Frame.edtScaleCoefEnter->isEnabled());
  EXPECT_EQ(info->text(), "Введите масштабный коэффициент");

  // Empty, unreadable and zero factors are dropped and the scale stays 1. A negative factor is
  // valid.
  const struct {
    const char* Text;
    bool Published;
    double Scale;
  } cases[] = {{"", false, 1}, {"-", false, 1}, {"0", false, 1}, {"0.0", false, 1},
               {"2.5", true, 2.5}, {"-2", true, -2}};
  // Starts at 1 for the base point published above. Adding the flag as 0 or 1 gives totals of 1,
  // 1, 1, 1, 2 and 3 over the cases.
  int32_t published = 1;
  for (const auto& c : cases) {
    enter(Frame.edtScaleCoefEnter, c.Text);
    published += c.Published;
    EXPECT_EQ(seen(ScaleLog, ntGetDataFromGUI), published) << c.Text;
    EXPECT_DOUBLE_EQ(ScaleComm.GetScale(), c.Scale) << c.Text;
  }
  strip.DeActivate();
}

TEST_F(EntryStrips, RotateStripTakesDegreesAndShowsTheNormalizedAngle) {
  TRotateDataController strip(&Pack, &Target, &Frame);
  auto* info = Frame.pnlRot->findChild<QLabel*>("lblRotText");
  ASSERT_NE(info, nullptr);
  // Set before activation, so the strip must read the stage when it starts, without waiting for a
  // refresh.
  ScaleComm.SetStage(1);
  activate(strip, ScaleComm);
  EXPECT_FALSE(Frame.edtRotXEnter->isEnabled());
  EXPECT_EQ(info->text(), "Введите величину угла поворота");

  enter(Frame.edtRotAngle, "90");
  ASSERT_EQ(seen(ScaleLog, ntGetDataFromGUI), 1);
  // The communicator's scale carries the angle here, in radians, while the edit works in degrees.
  EXPECT_DOUBLE_EQ(ScaleComm.GetScale(), Pi / 2);

  ScaleComm.SetScale(3 * Pi / 2);  // picked with the mouse
  ScaleComm.Notify(ntGUIRefresh);
  // 3π/2 is 270 degrees, shown as 270 - 360 = -90.
  EXPECT_EQ(Frame.edtRotAngle->text(), "-90");

  enter(Frame.edtRotAngle, "");
  EXPECT_EQ(seen(ScaleLog, ntGetDataFromGUI), 1);
  strip.DeActivate();
  EXPECT_EQ(Frame.pnlRot->parentWidget(), &Frame);
}

TEST_F(EntryStrips, TheSetsOfTheSupplierDockTheirStripOnTheImagePanel) {
  TFakeMainForm form;
  TVisioSupplier supplier(&Pack, &form);
  supplier.ActivateSet(vsRotate, &ScaleComm);
  EXPECT_EQ(Frame.pnlRot->parentWidget(), &Frame);  // the supplier has its own frame
  // The search covers direct children only, so it finds the strip just when it is docked on the
  // image panel itself.
  QWidget* strip = form.GetImagePanel()->findChild<QWidget*>("pnlRot", Qt::FindDirectChildrenOnly);
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->pos(), QPoint(0, 0));
  supplier.DeActivateSet(vsRotate);
  EXPECT_EQ(form.GetImagePanel()->findChild<QWidget*>("pnlRot", Qt::FindDirectChildrenOnly), nullptr);
}

}  // namespace
}  // namespace editor
