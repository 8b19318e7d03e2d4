// The soils state's only controller: it shows the program's soils window while the state is active and
// ends the state when the user closes the window.
#pragma once

#include <QPointer>

#include "Unit_SoilsFormBase.h"
#include "Unit_VisioControllers.h"

namespace editor {

// Stands in for the program's soils window (app's TfrmSoils) in the editor's own tests, which do not link the
// shell: an empty window that only knows how to be shown and closed.
class TSoilsFormStandIn : public TSoilsFormBase {
 public:
  explicit TSoilsFormStandIn(QWidget* Parent = nullptr);
  void FreeInterfaceLinks() override { FInfroStructPack = nullptr; }
};

class TSoilsTableWndController : public TVisioElementController {
 public:
  // Takes the registered soils window (none is allowed), gives it the pack and routes its try-close to ntQuit.
  explicit TSoilsTableWndController(TInfroStructPack* InfroStructPack);
  ~TSoilsTableWndController() override;

  void ProcessNotification() override {}
  // Shows the window.
  void Activate(TCommunicator* Communicator) override;
  // Allows the window to close and closes it when shown.
  void DeActivate() override;
  TSoilsFormBase* GetForm() const { return FForm; }

 private:
  QPointer<TSoilsFormBase> FForm;  // the program's single soils window; not owned
};

}  // namespace editor
