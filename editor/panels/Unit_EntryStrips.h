// The entry strips of the interactive tools: while a polygon is being drawn or objects are moved, scaled or
// turned, a strip at the top of the drawing panel, above the plan, lets the user type the numbers instead of
// clicking.
// A strip talks to the running state only through the state's communicator.
#pragma once

#include <memory>

#include "Unit_VisioControllers.h"

class QObject;

namespace editor {

// Degrees of an angle in radians, folded once each way into [-180, 180]: 190 gives -170, -200 gives 160,
// 180 and -180 stay.
double RadToNormalizedDeg(double Radians);

// The common part of the four strips: docking at (0, 0) over the plan, the signed-decimal filters and the
// Enter key of the strip's edits.
class TEntryStripController : public TDataInputController {
 public:
  TEntryStripController(TInfroStructPack* InfroStructPack, QWidget* TargetPanel, app::TfrmUIComp* UIFrame);
  ~TEntryStripController() override;

  // Docks only for a communicator of the strip's class.
  void Activate(TCommunicator* Communicator) override;
  void DeActivate() override;

 protected:
  virtual QWidget* GetPanel() = 0;
  virtual std::vector<QLineEdit*> GetEdits() = 0;
  virtual bool AcceptsCommunicator(TCommunicator* Communicator) const = 0;
  // Enter pressed in one of the edits.
  virtual void EnterPressed(QLineEdit* Edit) = 0;
  virtual void ConnectButtons() {}
  virtual void DisconnectButtons() {}
  // The stage prompt of the scale and rotate strips, shown at activation.
  virtual void ShowStage() {}

  // The number in an edit; NaN for an empty or unparsable text.
  static double EditNumber(const QLineEdit* Edit);
  void RepaintMainScene();

 private:
  void Unhook();

  std::unique_ptr<QObject> FEnterHook;
  std::vector<QPointer<QLineEdit>> FHookedEdits;
};

// Typed vertices of the polygon being drawn.
class TXYEnterController : public TEntryStripController {
 public:
  using TEntryStripController::TEntryStripController;

 protected:
  QWidget* GetPanel() override;
  std::vector<QLineEdit*> GetEdits() override;
  bool AcceptsCommunicator(TCommunicator* Communicator) const override;
  void EnterPressed(QLineEdit* Edit) override;
  void ConnectButtons() override;
  void DisconnectButtons() override;

 private:
  QMetaObject::Connection FCloseConnection;
};

// The shift of the translate tool.
class TdXdYEnterController : public TEntryStripController {
 public:
  using TEntryStripController::TEntryStripController;
  void ProcessNotification() override;

 protected:
  QWidget* GetPanel() override;
  std::vector<QLineEdit*> GetEdits() override;
  bool AcceptsCommunicator(TCommunicator* Communicator) const override;
  void EnterPressed(QLineEdit* Edit) override;
};

// The base point and the factor of the scale tool.
class TScalingDataController : public TEntryStripController {
 public:
  using TEntryStripController::TEntryStripController;
  void ProcessNotification() override;

 protected:
  QWidget* GetPanel() override;
  std::vector<QLineEdit*> GetEdits() override;
  bool AcceptsCommunicator(TCommunicator* Communicator) const override;
  void EnterPressed(QLineEdit* Edit) override;
  void ShowStage() override;
};

// The centre and the angle of the rotate tool; the angle is typed and shown in degrees, kept in radians.
class TRotateDataController : public TEntryStripController {
 public:
  using TEntryStripController::TEntryStripController;
  void ProcessNotification() override;

 protected:
  QWidget* GetPanel() override;
  std::vector<QLineEdit*> GetEdits() override;
  bool AcceptsCommunicator(TCommunicator* Communicator) const override;
  void EnterPressed(QLineEdit* Edit) override;
  void ShowStage() override;
};

}  // namespace editor
