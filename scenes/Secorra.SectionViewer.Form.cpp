/*
 * Hosts the section scene in a tool window: paint and resize events of the paint box are passed to
 * the scene in the shared container, and wheel turns over the box zoom it. A close that FCanClose
 * does not already allow is put to FOnTryClose, and the flag is read again afterwards.
 */
#include "Secorra.SectionViewer.Form.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace scenes {

TfrmScWvr::TfrmScWvr(QWidget* Parent)
    : QWidget(Parent, Qt::Tool | Qt::WindowStaysOnTopHint), pnlPaint(new app::TPaintBox(this)) {
  setWindowTitle(QString::fromUtf8("Сечение"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(pnlPaint);
  resize(811, 234);
  pnlPaint->OnPaint = [this] {
    if (FSectSceneContainer) FSectSceneContainer->RePaint();
  };
  pnlPaint->OnResize = [this] { BindSectionScene(); };
  pnlPaint->installEventFilter(this);
}

TfrmScWvr::~TfrmScWvr() {
  // The box is a child widget, deleted by the QWidget destructor after this body and the members
  // are gone, so its callbacks must not reach this object any more.
  pnlPaint->OnPaint = nullptr;
  pnlPaint->OnResize = nullptr;
  if (FSectSceneContainer && FSectSceneContainer->Scene) UnbindPainter(FSectSceneContainer->Scene->GetGraph());
}

void TfrmScWvr::UnbindPainter(const common::IPtr<common::IBasePainter>& Painter) {
  // A painter that has meanwhile been given another viewport is left alone.
  if (Painter && Painter->GetViewportWnd() == pnlPaint)
    Painter->SetViewport(nullptr, 0, 0, pnlPaint->width(), pnlPaint->height());
}

void TfrmScWvr::BindSectionScene() {
  if (FSectSceneContainer && FSectSceneContainer->Scene)
    FSectSceneContainer->Scene->SetViewPort(pnlPaint, 0, 0, pnlPaint->width(), pnlPaint->height());
}

void TfrmScWvr::closeEvent(QCloseEvent* Event) {
  bool canClose = FCanClose;
  if (!canClose && FOnTryClose) FOnTryClose(this, canClose);
  // The handler may have deactivated the viewer, which allows closing.
  if (canClose || FCanClose)
    Event->accept();
  else
    Event->ignore();
}

void TfrmScWvr::keyPressEvent(QKeyEvent* Event) {
  if (Event->key() == Qt::Key_Escape) {
    // Escape takes the same path as the user's close, so closeEvent still decides.
    close();
    Event->accept();
    return;
  }
  QWidget::keyPressEvent(Event);
}

void TfrmScWvr::wheelEvent(QWheelEvent* Event) {
  // The event position is relative to the window, while zoomAt expects pixels of the box.
  Event->setAccepted(zoomAt(pnlPaint->mapFrom(this, Event->position().toPoint()), Event->angleDelta().y()));
}

bool TfrmScWvr::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched != pnlPaint || Event->type() != QEvent::Wheel) return QWidget::eventFilter(Watched, Event);
  auto* wheel = static_cast<QWheelEvent*>(Event);
  const bool zoomed = zoomAt(wheel->position().toPoint(), wheel->angleDelta().y());
  wheel->setAccepted(zoomed);
  // True stops the event here; an unused turn goes on to the box.
  return zoomed;
}

bool TfrmScWvr::zoomAt(const QPoint& At, int Turn) {
  // A turn of 0, as from a purely sideways wheel, has to be dropped here: it is not below 0 and
  // would otherwise zoom in by 0.9.
  if (!pnlPaint->rect().contains(At) || Turn == 0 || !FSectSceneContainer || !FSectSceneContainer->Scene)
    return false;
  // Down shows more of the section, up less, about the cursor.
  FSectSceneContainer->Scene->Scale(At.x(), At.y(), Turn < 0 ? 1.1 : 0.9);
  return true;
}

}  // namespace scenes
