// The main window's input: the plan's and the section's mouse, the wheel and the key preview.
#include "Unit_EditorForm.Main.h"
#include "Unit_EditorForm.Parts.h"

#include <algorithm>
#include <cmath>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <fmt/printf.h>

#include "App.ErrorBox.h"
#include "App.MessageBoxes.h"
#include "Common.Helper.PaintBox.h"
#include "RuvoltCore.Lib.h"
#include "Unit_EditorBases.h"
#include "Unit_EvHndlrController.h"
#include "Unit_InputController.h"
#include "Unit_Binders.h"
#include "Unit_DebugSettingsForm.h"
#include "Unit_ProcessControlForm.h"
#include "Unit_Util.h"

namespace app {

using common::IPtr;
using namespace editor;
using namespace editorform;

// ---------------------------------------------------------------------------------------------------------
// Input

bool TEditorForm::eventFilter(QObject* Watched, QEvent* Event) {
  const QEvent::Type type = Event->type();
  // The constructor installs this filter on the application, and createLayout also on both paint
  // boxes. Application filters run first, so a mouse or wheel event of a paint box is handled
  // there and the true returned keeps it from arriving here a second time.
  if (Watched == pbImage || Watched == pbBtm) {
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease || type == QEvent::MouseMove ||
        type == QEvent::MouseButtonDblClick) {
      auto* mouse = static_cast<QMouseEvent*>(Event);
      const QPoint p = mouse->position().toPoint();
      const int32_t shift = shiftCode(mouse->modifiers());
      // buttons() tells what is held now, button() what changed. The move handlers need the held
      // state to notice a middle button that was let go without a release reaching them.
      const bool middleHeld = mouse->buttons() & Qt::MiddleButton;
      if (Watched == pbImage) {
        if (type == QEvent::MouseButtonPress) imageMouseDown(mouse->button(), p.x(), p.y(), shift, false);
        else if (type == QEvent::MouseButtonRelease) imageMouseUp(mouse->button(), p.x(), p.y(), shift);
        else if (type == QEvent::MouseMove) imageMouseMove(p.x(), p.y(), shift, middleHeld);
        // Qt's double click stands for the second press.
        else if (mouse->button() == Qt::LeftButton) imageDoubleClick();
        else imageMouseDown(mouse->button(), p.x(), p.y(), shift, true);
      } else {
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
          sectionMouseDown(mouse->button(), p.x(), p.y(), type == QEvent::MouseButtonDblClick);
        else if (type == QEvent::MouseMove) sectionMouseMove(p.x(), p.y(), middleHeld);
      }
      // Returned for section releases too, though nothing handles them: a section drag ends with
      // the first move made without the middle button.
      return true;
    }
    if (type == QEvent::Wheel) return wheel(Watched, static_cast<QWheelEvent*>(Event));
    // Keys sent to a paint box stop here and do not reach the preview below.
    return false;
  }
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
  auto* widget = qobject_cast<QWidget*>(Watched);
  // The application filter also sees the keys of other windows. isAncestorOf is true just for
  // widgets inside this window, so a dialog's keys are left alone.
  if (!widget || (widget != this && !isAncestorOf(widget))) return false;
  // A key not taken by a control travels up to its parents, one parent at a time: preview it once.
  auto* keyEvent = static_cast<QKeyEvent*>(Event);
  // The snapshot holds enough of the key to tell the same event seen again from a new one; the
  // timestamp and the repeat flag separate two presses of one key.
  const TPreviewedKey seen{type,
                           keyEvent->key(),
                           keyEvent->modifiers(),
                           keyEvent->nativeScanCode(),
                           keyEvent->nativeVirtualKey(),
                           keyEvent->text(),
                           keyEvent->isAutoRepeat(),
                           keyEvent->timestamp()};
  const bool travelling =
      FPreviewedKeyReceiver && FPreviewedKeyReceiver->parentWidget() == widget && seen == FPreviewedKey;
  // Both are updated on each hop, also for a travelling key, because the test compares with the
  // direct parent. A key going from an edit to its group and then to the page is recognised at
  // both steps.
  FPreviewedKey = seen;
  FPreviewedKeyReceiver = widget;
  if (travelling) return false;
  const int key = keyEvent->key();
  // Enter in either limit edit applies both, also an empty or unreadable text (NaN).
  if (type == QEvent::KeyPress && (key == Qt::Key_Return || key == Qt::Key_Enter) &&
      (Watched == edtFieldUserMin || Watched == edtFieldUserMax)) {
    // False is returned after this, so the edit still receives its Enter.
    applyUserLimits();
    return false;
  }
  // The running command gets Escape first. The editor falls back to esNavigator just when
  // processed is still false after the call.
  if (type == QEvent::KeyPress && key == Qt::Key_Escape && FCommandPipe) {
    bool processed = false;
    FCommandPipe->Escape(processed);
    if (!processed && FInfroStructPack && FInfroStructPack->ModelEditor)
      FInfroStructPack->ModelEditor->ActivateState(esNavigator);
  } else if (type == QEvent::KeyRelease && key == Qt::Key_Delete && Watched == edtDrawPnlFocusKeeper &&
             !keyEvent->isAutoRepeat() && FCommandPipe) {
    // Delete works on the release and with the focus keeper focused, so Delete typed in a limit
    // edit does not reach the model. Skipping auto-repeat gives one deletion for a key held down.
    FCommandPipe->Delete();
  }
  return false;
}

void TEditorForm::imageMouseDown(Qt::MouseButton Button, int32_t X, int32_t Y, int32_t Shift, bool Double) {
  // imageDoubleClick sets this lock to swallow one event. Normally imageMouseUp takes it, but a
  // press that comes first uses it up here.
  if (FOnPlnImageDblClickLockCount > 0) {
    --FOnPlnImageDblClickLockCount;
    return;
  }
  if (Button == Qt::LeftButton) {
    if (FCommandPipe) FCommandPipe->LeftMouseDwn(X, Y, Shift);
  } else if (Button == Qt::RightButton) {
    if (FCommandPipe) FCommandPipe->RightMouseDwn(X, Y, Shift);
  } else if (Button == Qt::MiddleButton) {
    if (Double) {
      if (IPtr<IPlateScene> scene = mainScene()) scene->Fit();
    } else {
      FSceneDragger->Capture(X, Y);
    }
  }
  // Clicking the plan moves the focus to the keeper, which eventFilter requires before it passes
  // on Delete.
  edtDrawPnlFocusKeeper->setFocus();
}

void TEditorForm::imageMouseMove(int32_t X, int32_t Y, int32_t Shift, bool MiddleHeld) {
  // A move reported again at the same point is dropped, so neither the drag nor the command pipe
  // sees it twice.
  if (FImagePanelMousePos == QPoint(X, Y)) return;
  FImagePanelMousePos = QPoint(X, Y);
  // Ends a drag whose middle release never came here. It must precede the GetActive test, or the
  // plan would go on following the mouse.
  if (!MiddleHeld) FSceneDragger->Release();
  if (FSceneDragger->GetActive()) FSceneDragger->DragTo(X, Y);
  else if (FCommandPipe) FCommandPipe->MouseMoveTo(X, Y, Shift);
  // The pack is used here without a null test of its own, so mainScene() must return a scene just
  // when there is a pack.
  if (!mainScene() || !FInfroStructPack->CursorBinder) return;
  double x = 0, y = 0;
  if (FInfroStructPack->CursorBinder->GetCrossOn()) FInfroStructPack->CursorBinder->GetGriddedCoords(x, y);
  else FInfroStructPack->CursorBinder->GetTrueCoords(x, y);
  FStatusPanels[0]->setText(qs("  X = " + common::TDoubleStrConverter::CoordToStr(x)));
  FStatusPanels[1]->setText(qs("  Y = " + common::TDoubleStrConverter::CoordToStr(y)));
}

void TEditorForm::imageMouseUp(Qt::MouseButton Button, int32_t X, int32_t Y, int32_t Shift) {
  if (FOnPlnImageDblClickLockCount > 0) {
    --FOnPlnImageDblClickLockCount;
    return;
  }
  if (FCommandPipe) {
    if (Button == Qt::LeftButton) FCommandPipe->LeftMouseUp(X, Y, Shift);
    else if (Button == Qt::RightButton) FCommandPipe->RightMouseUp(X, Y, Shift);
    else if (Button == Qt::MiddleButton) {
      FSceneDragger->Release();
      if (FInfroStructPack && FInfroStructPack->ModelEditor) FInfroStructPack->ModelEditor->CorrectSelections();
    }
  }
  // Reached after the release of whichever button, but not after a swallowed one.
  showReadouts(X, Y, Shift);
}

void TEditorForm::imageDoubleClick() {
  // Qt sends no second press, only the release after the double click: that one is swallowed.
  FOnPlnImageDblClickLockCount = 1;
  // The lock is set before this call, so a release delivered while DoubleClick is still running is
  // swallowed as well.
  if (FCommandPipe) FCommandPipe->DoubleClick();
}

void TEditorForm::sectionMouseDown(Qt::MouseButton Button, int32_t X, int32_t Y, bool Double) {
  if (Button != Qt::MiddleButton) return;
  IPtr<IPlateScene> scene = sectionScene();
  // A double click without a scene falls through to Capture, as a single press does.
  if (Double && scene) scene->Fit();
  else FSectionSceneDragger->Capture(X, Y);
}

void TEditorForm::sectionMouseMove(int32_t X, int32_t Y, bool MiddleHeld) {
  if (!MiddleHeld) FSectionSceneDragger->Release();
  if (FSectionSceneDragger->GetActive()) FSectionSceneDragger->DragTo(X, Y);
}

bool TEditorForm::wheel(QObject* Watched, QWheelEvent* Event) {
  // Some platforms turn the wheel sideways while Alt is held.
  const QPoint angle = Event->angleDelta();
  FWheelRest += angle.y() != 0 ? angle.y() : angle.x();
  // Small deltas add up until they make a step, and the remainder is kept. If WheelUnitsPerStep
  // were 120, three deltas of 50 would give 0, 0 and 1 step and leave 30. Division truncates
  // towards zero, so -150 gives -1 step and leaves -30. Both paint boxes share the remainder.
  const int32_t steps = FWheelRest / WheelUnitsPerStep;
  FWheelRest -= steps * WheelUnitsPerStep;
  const QPoint p = Event->position().toPoint();
  const Qt::KeyboardModifiers modifiers = Event->modifiers();
  for (int32_t i = 0; i < std::abs(steps); ++i) {
    // A negative delta turns the wheel towards the user: the view shows more of the model.
    const bool down = steps < 0;
    if (Watched == pbImage) {
      IPtr<IPlateScene> scene = mainScene();
      if (!scene) break;
      // Ctrl wins when Ctrl and Alt are held together.
      const double step = (modifiers & Qt::ControlModifier) ? WheelStepCtrl
                          : (modifiers & Qt::AltModifier)   ? WheelStepAlt
                                                            : WheelStepPlain;
      // The two directions use reciprocal factors, so a step down and a step up cancel out.
      scene->Scale(p.x(), p.y(), down ? step : 1.0 / step);
      if (FInfroStructPack->ModelEditor) FInfroStructPack->ModelEditor->CorrectSelections();
    } else {
      IPtr<IPlateScene> scene = sectionScene();
      if (!scene) break;
      scene->Scale(p.x(), p.y(), down ? WheelStepPlain : 1.0 / WheelStepPlain);
    }
  }
  // Accepted even when no full step was reached or no scene exists, so the wheel does not travel
  // on to a parent widget.
  Event->accept();
  return true;
}

}  // namespace app
