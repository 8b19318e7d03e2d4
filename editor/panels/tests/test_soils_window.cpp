// The soils window controller with the stand-in window: shown on activation, the user's close ends the soils
// state through ntQuit, deactivation closes it.
#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>

#include "FakeMainForm.h"
#include "Unit_EditorForm.h"
#include "Unit_SoilsWndController.h"

namespace editor {
namespace {

// Stands for the soils state: on ntQuit it deactivates the controller, as the state's end does.
class TQuitSoilsState : public TSubscriber {
 public:
  TQuitSoilsState(TCommunicator* Communicator, TVisioElementController* Controller)
      : FCommunicator(Communicator), FController(Controller) {}
  int32_t Quits = 0;
  void ProcessNotification() override {
    if (FCommunicator->GetNotification() != ntQuit) return;
    ++Quits;
    FController->DeActivate();
  }

 private:
  TCommunicator* FCommunicator;
  TVisioElementController* FController;
};

class SoilsWindow : public ::testing::Test {
 protected:
  TInfroStructPack Pack;
  TSoilsFormStandIn Form;
  TCommunicator Comm;
  void SetUp() override { TProgramForms::SetSoilsForm(&Form); }
  void TearDown() override { TProgramForms::Clear(); }
};

TEST_F(SoilsWindow, ActivationShowsTheUsersCloseQuitsTheState) {
  TSoilsTableWndController ctrl(&Pack);
  EXPECT_EQ(Form.GetInfroStructPack(), &Pack);
  TQuitSoilsState state(&Comm, &ctrl);
  Comm.Subscribe(&state);
  ctrl.Activate(&Comm);
  EXPECT_TRUE(Form.isVisible());
  EXPECT_FALSE(Form.GetCanBeClosed());

  Form.close();  // the user's close
  EXPECT_EQ(state.Quits, 1);
  EXPECT_FALSE(ctrl.GetActive()) << "the soils state ended";
  EXPECT_FALSE(Form.isVisible());

  ctrl.Activate(&Comm);
  EXPECT_TRUE(Form.isVisible()) << "shown again with the next soils state";
}

TEST_F(SoilsWindow, DeactivationAllowsClosingAndCloses) {
  TSoilsTableWndController ctrl(&Pack);
  TNotifLogger logger(&Comm);
  Comm.Subscribe(&logger);
  ctrl.Activate(&Comm);
  ctrl.DeActivate();
  EXPECT_TRUE(Form.GetCanBeClosed());
  EXPECT_FALSE(Form.isVisible());
  EXPECT_TRUE(logger.Seen.empty()) << "closing on deactivation is no quit";
}

TEST_F(SoilsWindow, WithoutARegisteredWindowNothingHappens) {
  TProgramForms::Clear();
  TSoilsTableWndController ctrl(&Pack);
  ctrl.Activate(&Comm);
  ctrl.DeActivate();
  EXPECT_FALSE(ctrl.GetForm());
  EXPECT_FALSE(Form.isVisible());
}

}  // namespace
}  // namespace editor
