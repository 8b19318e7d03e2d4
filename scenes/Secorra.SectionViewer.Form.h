// The section viewer's window: a tool window over the main window, one paint box filling it, on which the
// section scene paints.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "Common.Helper.PaintBox.h"
#include "Unit_BaseScene.h"

namespace scenes {

class TfrmScWvr : public QWidget {
 public:
  // Parent: the main window, which the tool window stays over (null allowed).
  explicit TfrmScWvr(QWidget* Parent = nullptr);
  ~TfrmScWvr() override;

  // False while the viewer is active: a close by the user then goes to FOnTryClose.
  bool FCanClose = true;
  // Asked when the user closes the window while closing is not allowed; CanClose comes in False.
  std::function<void(QObject* Sender, bool& CanClose)> FOnTryClose;
  // The section scene's container (the viewer's).
  std::shared_ptr<editor::TSceneContainer> FSectSceneContainer;

  app::TPaintBox* GetPaintBox() const { return pnlPaint; }
  // Binds the section scene to the paint box and its pixel rectangle (0, 0, width, height).
  void BindSectionScene();
  // Takes the box away from a painter that draws on it, so that the painter may outlive the box.
  void UnbindPainter(const common::IPtr<common::IBasePainter>& Painter);

 protected:
  void closeEvent(QCloseEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void wheelEvent(QWheelEvent* Event) override;
  // Wheel turns over the paint box come here first.
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  // Zooms the section about At (a pixel of the paint box) when At lies on the box; False otherwise.
  bool zoomAt(const QPoint& At, int Turn);

  app::TPaintBox* pnlPaint;
};

}  // namespace scenes
