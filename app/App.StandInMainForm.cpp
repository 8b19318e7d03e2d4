/*
 * Builds a plain main window of three panels in a splitter and composes its title from the
 * application and its open project.
 */
#include "App.StandInMainForm.h"

#include <QSplitter>

#include "Unit_AppInterfaces.h"
#include "Unit_Containers.h"

namespace app {

TStandInMainForm::TStandInMainForm(QWidget* Parent) : QMainWindow(Parent) {
  auto* splitter = new QSplitter(this);
  // QSplitter takes in children as they are created, so this order sets the layout: tree, image,
  // info.
  FModelTreePanel = new QWidget(splitter);
  FImagePanel = new QWidget(splitter);
  FInfoPanel = new QWidget(splitter);
  setCentralWidget(splitter);
  resize(1024, 700);
  RefreshCaption();
}

void TStandInMainForm::RefreshCaption() {
  // Remains the title until an application is reachable; a project "A" then gives "<short name> -
  // A".
  std::string title = "Ruvolt Pro";
  if (FPlateAppContainer)
    if (const auto application = FPlateAppContainer->GetApplication()) {
      title = application->GetProductNameShort();
      if (const auto manager = application->GetProjectManager()) {
        const std::string project = manager->FullTitle();
        if (!project.empty()) title += " - " + project;
      }
    }
  setWindowTitle(QString::fromStdString(title));
}

}  // namespace app
