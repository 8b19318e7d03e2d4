// The panels of the results mode: the results report under the information panel with a drag bar that sets
// its height, and the epures under a point picked on the plan with a toggle button per epure.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include <QMetaObject>
#include <QPointer>

#include "Unit_ResReportLines.h"
#include "Unit_ResScenes.h"
#include "Unit_VisioControllers.h"

class QTextEdit;
class QToolButton;

namespace editor {
class TVisioSupplier;
}

namespace resultviews {

// A thin bar under a widget; dragging it sets the widget's height (at least its minimum height).
class TSplitterBar;

// Widens the side pane of the results report's control, as far as the pane may, until its longest line fits.
void FitReportWidth(QTextEdit& Edit);

class TResReportController : public editor::TInplaceController {
 public:
  TResReportController(editor::TInfroStructPack* InfroStructPack, app::TfrmUIComp* UIFrame,
                       QWidget* TargetPanel);
  ~TResReportController() override;

  // Applies the last display notification, docks the report and its bar under what is docked and asks for
  // the text, which is built once the report is in place.
  void Activate(editor::TCommunicator* Communicator) override;
  void DeActivate() override;
  // ntShowGUI shows the report and its bar, ntHideGUI hides both.
  void ProcessNotification() override;
  // Rebuilds the text now.
  void RefreshReport();
  // Asks for one rebuild after the events already queued, that is after docking.
  void PostRefresh();

  QWidget* GetSplitter() const;
  int32_t GetRefreshCount() const { return FRefreshCount; }

 private:
  void ApplyVisibility();

  std::unique_ptr<TSplitterBar> FSplitter;
  std::unique_ptr<QObject> FRefreshContext;  // queued rebuilds die with it
  bool FRefreshPending = false;
  bool FShown = true;
  int32_t FRefreshCount = 0;
};

class TResDiagramsController : public editor::TInplaceController {
 public:
  TResDiagramsController(editor::TInfroStructPack* InfroStructPack, app::TfrmUIComp* UIFrame,
                         QWidget* TargetPanel);
  ~TResDiagramsController() override;

  void Activate(editor::TCommunicator* Communicator) override;
  void DeActivate() override;
  // Refreshes on ntGUIRefresh of a point communicator.
  void ProcessNotification() override;
  // Shows the panel exactly when the point is valid; then the title, the scene's point and a repaint.
  void RefreshData() override;
  // Toggles the epure of one of the nine buttons; other senders are ignored.
  void EpureButtonClick(QObject* Sender);

  TResPntEpuresSceneSettings* GetSettings() const { return FResPntEpuresSceneSettings.get(); }
  const common::IPtr<editor::IPlateScene>& GetScene() const { return FScene; }

 private:
  void BindPainter();
  void SyncButtons();
  void FlushScene();
  void ResizePaintPanel();
  std::vector<std::pair<QToolButton*, painters::TEpureDataID>> Buttons() const;

  std::unique_ptr<TResPntEpuresSceneSettings> FResPntEpuresSceneSettings;
  common::IPtr<editor::IPlateScene> FScene;
  std::vector<QMetaObject::Connection> FConnections;
};

// Gives the sets vsResReport and vsResDiagrams their controllers, docking into the supplier's info panel.
void AddResultControllers(editor::TVisioSupplier& Supplier, editor::TInfroStructPack* InfroStructPack);

}  // namespace resultviews
