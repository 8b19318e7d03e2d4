/*
 * Ties the soils window to an editor state: activation shows the window and forbids closing it,
 * and the user's attempt to close it is sent on as ntQuit. Deactivation then lifts the ban before
 * it closes the window.
 */
#include "Unit_SoilsWndController.h"

#include <QLabel>
#include <QVBoxLayout>

#include "Unit_EditorForm.h"

namespace editor {

TSoilsFormStandIn::TSoilsFormStandIn(QWidget* Parent) : TSoilsFormBase(Parent) {
  setWindowTitle("Грунты");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Таблица грунтов", this));
  resize(480, 320);
}

TSoilsTableWndController::TSoilsTableWndController(TInfroStructPack* InfroStructPack)
    : TVisioElementController(InfroStructPack), FForm(TProgramForms::SoilsForm()) {
  if (!FForm) return;
  FForm->SetInfroStructPack(InfroStructPack);
  FForm->SetTryCloseEvent([this] {
    if (FCommunicator) FCommunicator->Notify(ntQuit);
  });
}

TSoilsTableWndController::~TSoilsTableWndController() {
  if (!FForm) return;
  // The callback captures this controller, and the window is not owned and may live on, so the
  // callback must go first.
  FForm->SetTryCloseEvent({});
  FForm->FreeInterfaceLinks();
}

void TSoilsTableWndController::Activate(TCommunicator* Communicator) {
  TVisioElementController::Activate(Communicator);
  if (!FForm) return;
  FForm->SetCanBeClosed(false);
  FForm->show();
  FForm->raise();
}

void TSoilsTableWndController::DeActivate() {
  if (FForm) {
    FForm->SetCanBeClosed(true);
    if (FForm->isVisible()) FForm->close();
  }
  TVisioElementController::DeActivate();
}

}  // namespace editor
