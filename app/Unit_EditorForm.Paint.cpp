// The main window's painting and sizes, the dropped file, the screenshot and the close.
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
// Painting, sizes, drop, screenshot, close

void TEditorForm::imagePaint() {
  IPtr<IPlateScene> scene = mainScene();
  if (!scene) return;
  IPtr<core::IRuvoltProject> prj = project();
  IPtr<common::IExecutorController> executor = prj ? prj->GetSolverExecutor() : IPtr<common::IExecutorController>();
  // While the calculation or another task on the worker uses the model, only the last picture is shown.
  if (executor && executor->GetIsRunning()) scene->Flush();
  else RepaintUnlessBusy(*scene);
}

void TEditorForm::imageResize() {
  placeBetaLogo();
  SetInitialViewPort();
}

void TEditorForm::placeBetaLogo() {
  pnlBetaVersionLogo->move(pbImage->width() - pnlBetaVersionLogo->width() - 4,
                           pbImage->height() - pnlBetaVersionLogo->height() - 4);
}

void TEditorForm::sectionResize() {
  IPtr<IPlateScene> scene = sectionScene();
  if (!scene) return;
  scene->SetViewPort(pbBtm, 0, 0, pnlBtm->width(), pnlBtm->height());
  RepaintUnlessBusy(*scene);
}

void TEditorForm::dragEnterEvent(QDragEnterEvent* Event) {
  if (Event->mimeData()->hasUrls()) Event->acceptProposedAction();
}

void TEditorForm::dropEvent(QDropEvent* Event) {
  std::vector<std::string> names;
  for (const QUrl& url : Event->mimeData()->urls()) names.push_back(url.toLocalFile().toStdString());
  DropFiles(names);
  Event->acceptProposedAction();
}

void TEditorForm::DropFiles(const std::vector<std::string>& FileNames) {
  if (FileNames.size() != 1 || FileNames.front().empty()) return;
  commitEdit();
  if (IPtr<IPlateApplication> app = application())
    if (IPtr<IProjectManager> manager = app->GetProjectManager()) manager->OpenProjectAs(FileNames.front());
}

void TEditorForm::ScreenShot() {
  IPtr<core::IRuvoltProject> prj = project();
  if (!prj) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    IPtr<IPlateScene> scene = mainScene();
    // A project without a work folder gets a private one for the picture, never the working folder.
    QTemporaryDir ownFolder;
    const std::string folder = !prj->GetTempDir().empty() ? prj->GetTempDir()
                               : ownFolder.isValid()      ? ownFolder.path().toStdString() + "/"
                                                          : std::string();
    if (scene && !folder.empty()) {
      const std::string path = folder + "TmpImage.bmp";
      if (IPtr<common::IBasePainter> graph = scene->GetGraph())
        graph->SetBufferViewport(0, 0, pnlImage->width(), pnlImage->height());
      scene->Repaint();
      scene->SaveToFile(path);
      SetInitialViewPort();
      QImage image;
      if (image.load(qs(path))) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // Qt's PNG quality q gives the compression level (100 - q) / 10 rounded down: 50 is level 5.
        image.save(&buffer, "PNG", 50);
        auto* data = new QMimeData;
        data->setData("image/png", png);
        data->setImageData(image);
        QClipboard* clipboard = QApplication::clipboard();
        clipboard->clear();
        clipboard->setMimeData(data);
      }
    }
  } catch (...) {
    // A failed screenshot leaves the clipboard as it was and says nothing.
  }
  QApplication::restoreOverrideCursor();
}

bool TEditorForm::CanClose() {
  IPtr<IPlateApplication> app = application();
  if (!app) return true;
  IPtr<IProjectManager> manager = app->GetProjectManager();
  return !manager || manager->CanCloseProject();
}

void TEditorForm::closeEvent(QCloseEvent* Event) {
  if (CanClose()) Event->accept();
  else Event->ignore();
}

}  // namespace app
