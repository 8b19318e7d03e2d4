// An exception leaving a handler is shown in one error box and the program goes on.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

#include "App.ErrorBox.h"
#include "TestSupport.h"
#include "Unit_CommonExceptions.h"

using namespace app;
using namespace app::test;

namespace {

TEST(ErrorBox, GuardedHandlerShowsItsTextAndTheLoopGoesOn) {
  TBoxesGuard boxes;
  QEventLoop loop;
  bool reached = false;
  // Due at 0 ms, ahead of the 5 ms timer below, so the throw happens while the loop is still
  // running.
  QTimer::singleShot(0, Guarded([] { throw common::ECEInvalidValue("TfrmCalcSettings.GetModelJetCalcMethod: cbbModelJetCalcMethod.ItemIndex"); }));
  // Sets the flag and ends the loop, which can only happen if the loop outlived the throw.
  QTimer::singleShot(5, [&] {
    reached = true;
    loop.quit();
  });
  loop.exec();
  EXPECT_TRUE(reached);
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].Text,
            "Величина TfrmCalcSettings.GetModelJetCalcMethod: cbbModelJetCalcMethod.ItemIndex задана некорректно");
  EXPECT_EQ(boxes.Shown[0].DlgType, mtError);
  EXPECT_EQ(boxes.Shown[0].Buttons, TMsgDlgButtons{mbOK});
  EXPECT_TRUE(GuardedCall([] {}));
  // An int carries no message, so the box falls back to a general text. The successful call above
  // adds no box, so the count goes from 1 to 2.
  EXPECT_FALSE(GuardedCall([] { throw 42; }));
  ASSERT_EQ(boxes.Shown.size(), 2u);
  EXPECT_EQ(boxes.Shown[1].Text, "Неизвестная ошибка");
}

// An object whose event handler fails: the application object's net catches it.
struct TFailingObject : QObject {
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User) throw common::Exception("Файл проекта повреждён");
    return QObject::event(e);
  }
};

TEST(ErrorBox, ApplicationCatchesWhatAHandlerMissed) {
  TBoxesGuard boxes;
  TFailingObject failing;
  QEvent event(QEvent::User);
  // Sent directly, the event stays owned by the caller and can live on the stack. The false result
  // stands for the handler that threw.
  EXPECT_FALSE(QCoreApplication::sendEvent(&failing, &event));
  // The queue takes ownership of a posted event and deletes it, hence new; processEvents then
  // delivers it.
  QCoreApplication::postEvent(&failing, new QEvent(QEvent::User));
  QCoreApplication::processEvents();
  ASSERT_EQ(boxes.Shown.size(), 2u);
  EXPECT_EQ(boxes.Shown[1].Text, "Файл проекта повреждён");
}

}  // namespace
