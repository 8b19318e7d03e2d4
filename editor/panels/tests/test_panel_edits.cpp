// Every edit a property panel makes reaches the project as a change: the project is marked modified (so the
// title shows it and closing asks to save) and the results of the last calculation stop being valid. One table
// walks every editable line, list and grid cell of every panel; two tests follow the ground-water and layer
// depths through the borehole panel into the project file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "Common.Geometry.Classes.h"
#include "Common.Geometry.Classes.Polygon.h"
#include "EditorFakes.h"
#include "PanelRig.h"
#include "KVGridUnit.h"
#include "RecordingPainter.h"
#include "RuvoltCore.Lib.Editable.h"
#include "RuvoltCore.Project.h"
#include "Unit_BoreHolePanel.h"
#include "Unit_JetPanels.h"
#include "Unit_KVGeologyAdapter.h"
#include "Unit_LoadPanels.h"
#include "Unit_PlatePanel.h"
#include "Unit_UIFrame.h"

namespace editor {
namespace {

using common::IPtr;
using common::Make;

// Counts the project's reports to the program (each one puts " *" into the window's title).
class TDelegateCount : public common::TInterfacedObject, public virtual common::IApplicationDelegate {
 public:
  RV_INTERFACES(common::TInterfacedObject, common::IApplicationDelegate)
  void ProjectBecomeChanged() override { ++Changed; }
  void ProjectBecomeSaved() override {}
  int Changed = 0;
};

bool insideGrid(QWidget* Widget) {
  for (QWidget* parent = Widget->parentWidget(); parent; parent = parent->parentWidget())
    if (dynamic_cast<app::TKVGrid*>(parent)) return true;
  return false;
}

// A number written back with a step that every panel's field accepts, or a name with a letter more.
QString changed(const QString& Text) {
  bool ok = false;
  const double value = QString(Text).replace(',', '.').toDouble(&ok);
  if (!ok) return Text + "А";
  return QString::number(value + 1, 'f', 2);
}

class PanelEdits : public TPanelRig {
 protected:
  IPtr<TDelegateCount> Delegate = Make<TDelegateCount>();
  IPtr<core::ISoil> Loam, Sand;
  IPtr<core::IBorehole> Hole;
  IPtr<core::IPlate> Plate;
  IPtr<core::IPointLoad> Force;
  IPtr<core::ILinearLoad> Line;
  IPtr<core::IAreaLoad> Area;
  IPtr<core::IJetFieldRegular> Regular;
  IPtr<core::IJetFieldIrregular> Irregular;
  std::string Folder;

  void SetUp() override {
    const auto model = Project->GetModel();
    const auto geology = model->GetGeology();
    Loam = geology->GetSoils()->AddNew("ИГЭ-1", "Суглинок", 18000, 20000, 0.6, 0.4, 0.8, 0.2, 0.5, 20e6, 0.3, 1e4,
                                       false);
    Sand = geology->GetSoils()->AddNew("ИГЭ-2", "Песок", 17000, 19000, 0.6, 0.4, 0.8, 0.2, 0.5, 30e6, 0.3, 1e4,
                                       false);
    Hole = geology->GetBoreholes()->AddNew(3, 4);
    while (Hole->GetSoilLayers()->GetCount() > 0) Hole->GetSoilLayers()->Delete(0);
    while (Hole->GetWaterLayers()->GetCount() > 0) Hole->GetWaterLayers()->Delete(0);
    Hole->GetPosition()->SetZ(100);
    Hole->GetSoilLayers()->AddNew(Loam, 2);
    Hole->GetSoilLayers()->AddNew(Sand, 3);
    Hole->GetWaterLayers()->AddNew(99, 97, 0.5);

    // On the model's notifier, as the editor makes a plate's outline.
    const auto outlines = Make<common::TKVPolygonList>(model->GetPlates()->GetNotifier());
    const auto outline = outlines->AddNew();
    for (auto [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 5.0}, {0.0, 5.0}})
      outline->GetPoints()->AddNew(x, y);
    Plate = model->GetPlates()->AddNew(outlines);
    Plate->SetDefMod(3e10);
    Plate->SetNu(0.2);
    Plate->SetThickness(0.25);
    Plate->SetZ(-1.5);
    model->GetLoads()->GetPlateLoads()->AddNew(Plate, 20000);

    const auto loads = model->GetLoads();
    Force = loads->GetPointLoads()->AddNew(1, 2, 10000, 2000, -3000);
    Line = loads->GetLinearLoads()->AddNew(0, 0, 5000, 0, 0, 4, 0, 7000, 0, 0);
    const auto triangle = Make<common::TKVPolygon>();
    triangle->GetPoints()->AddNew(0, 0);
    triangle->GetPoints()->AddNew(4, 0);
    triangle->GetPoints()->AddNew(0, 3);
    Area = loads->GetAreaLoads()->AddNew(triangle, 0, 20000);

    AddTwoJetFields(model, Regular, Irregular);

    Project->SetDelegate(Delegate);
    wire();
  }
  void TearDown() override {
    if (!Folder.empty()) ::rmdir(Folder.c_str());
  }

  // As after a calculation: nothing unsaved, the results valid.
  void calculated() {
    Project->SetModified(false);
    common::Supports<core::IResultsEditable>(Project->GetResults())->SetIsValid(true);
    Delegate->Changed = 0;
  }
  // The project took the edit as a change.
  void expectNoticed(const std::string& What) {
    EXPECT_TRUE(Project->GetModified()) << What << ": not marked modified";
    EXPECT_FALSE(Project->GetResults()->GetIsValid()) << What << ": the old results stay valid";
    EXPECT_GT(Delegate->Changed, 0) << What << ": the window is not told";
  }
  // Writes a changed value into every editable cell of the grid, one at a time, each after a calculation.
  void editEveryCell(const std::string& Panel, const IPtr<app::IKVGridData>& Grid) {
    ASSERT_TRUE(Grid) << Panel;
    int32_t edited = 0;
    for (int32_t row = 1; row < Grid->GetRowCount(); ++row)
      for (int32_t col = 0; col < Grid->GetColCount(); ++col) {
        if (!Grid->GetCanEditCell(col, row)) continue;
        const std::string what = Panel + ", cell (" + std::to_string(col) + ", " + std::to_string(row) + ") \"" +
                                 Grid->GetData(col, 0) + "\"";
        calculated();
        if (const auto choices = Grid->GetCellItemList(col, row)) {
          // A list cell takes another of its choices.
          const int32_t current = choices->GetSelectedKey();
          int32_t other = -1;
          std::string caption;
          for (int32_t i = 0; i < choices->GetCount() && other == -1; ++i)
            if (choices->GetItem(i)->GetKey() != current) {
              other = choices->GetItem(i)->GetKey();
              caption = choices->GetItem(i)->GetCaption();
            }
          ASSERT_NE(other, -1) << what;
          choices->SetSelectedKey(other);
          Grid->SetData(col, row, caption);
        } else {
          // A bounded value (a water content up to 1) may refuse one more: half of it is tried then.
          const QString before = QString::fromStdString(Grid->GetData(col, row));
          Grid->SetData(col, row, changed(before).toStdString());
          if (QString::fromStdString(Grid->GetData(col, row)) == before)
            Grid->SetData(col, row, QString::number(QString(before).replace(',', '.').toDouble() / 2, 'f', 3).toStdString());
          EXPECT_NE(QString::fromStdString(Grid->GetData(col, row)), before) << what << ": the edit changed nothing";
        }
        expectNoticed(what);
        ++edited;
      }
    EXPECT_GT(edited, 0) << Panel << ": no editable cell";
  }
  // Types a changed value into every enabled line of the panel and changes every list, one at a time.
  void editEveryControl(const std::string& Panel, QWidget* Box) {
    for (QLineEdit* edit : Box->findChildren<QLineEdit*>()) {
      if (!edit->isVisible() || !edit->isEnabled() || edit->isReadOnly()) continue;
      if (insideGrid(edit)) continue;  // a grid's own in-place editor
      const std::string what = Panel + ", " + edit->objectName().toStdString() + " \"" + edit->text().toStdString() +
                               "\"";
      calculated();
      const QString text = changed(edit->text());
      edit->setFocus();
      edit->setText(text);
      QTest::keyClick(edit, Qt::Key_Return);
      expectNoticed(what);
    }
    for (QComboBox* list : Box->findChildren<QComboBox*>()) {
      if (!list->isVisible() || !list->isEnabled() || list->count() < 2) continue;
      calculated();
      list->setCurrentIndex((list->currentIndex() + 1) % list->count());
      expectNoticed(Panel + ", " + list->objectName().toStdString());
    }
    for (app::TKVGrid* grid : Box->findChildren<app::TKVGrid*>())
      if (grid->isVisible()) editEveryCell(Panel + ", " + grid->objectName().toStdString(), grid->Data());
  }

  std::string tempFolder() {
    char folder[] = "/tmp/rvpanelXXXXXX";
    if (!::mkdtemp(folder)) return {};
    Folder = folder;
    return Folder;
  }
  // Saves through the program's saver/loader and opens the file in a new project.
  IPtr<core::TProject> saveAndReopen() {
    const std::string folder = tempFolder();
    EXPECT_FALSE(folder.empty());
    const std::string file = folder + "/edited.rvpx";
    Project->SetSaverLoaderLibrary(SAVERLOADER_MODULE_PATH, "CreateSaverLoader");
    EXPECT_TRUE(Project->SaveToFile(file));
    EXPECT_FALSE(Project->GetModified());
    auto reopened = Make<core::TProject>();
    reopened->SetSaverLoaderLibrary(SAVERLOADER_MODULE_PATH, "CreateSaverLoader");
    EXPECT_TRUE(reopened->OpenFromFile(file));
    std::remove(file.c_str());
    return reopened;
  }
};

TEST_F(PanelEdits, EveryEditOfEveryPanelMarksTheProjectAndDropsTheResults) {
  {
    auto ctrl = open<TBoreHoleEdtController>(otBoreHole, Hole->GetID());
    Frame.pgcBoreHoleData->setCurrentWidget(Frame.tsHoleSoils);
    editEveryControl("скважина", Frame.pnlBoreHole);
    editEveryCell("скважина, воды", Frame.drwgrdHoleWater->Data());
  }
  {
    auto ctrl = open<TPlateEdtController>(otPlate, Plate->GetID());
    editEveryControl("плита", Frame.pnlPlate);
  }
  {
    auto ctrl = open<TPntLoadEdtController>(otPntLoad, idOf(Force));
    editEveryControl("усилие в точке", Frame.pnlLoad);
  }
  {
    auto ctrl = open<TLineLoadEdtController>(otLineLoad, idOf(Line));
    editEveryControl("усилие на линию", Frame.pnlLineLoad);
  }
  {
    auto ctrl = open<TPlgnLoadEdtController>(otPlgnLoad, idOf(Area));
    editEveryControl("нагрузка на область", Frame.pnlPlgnLoad);
  }
  {
    auto ctrl = open<TScopeJetEdtController>(otJetField, idOf(Regular));
    editEveryControl("регулярное поле", Frame.pnlJet);
  }
  {
    auto ctrl = open<TScopeJetEdtController>(otJetField, idOf(Irregular));
    editEveryControl("нерегулярное поле", Frame.pnlIrrJet);
  }
  editEveryCell("грунты", Make<app::TKVGeologyAdapter>(&Pack, nullptr, nullptr));
}

TEST_F(PanelEdits, GroundWaterDepthEditIsNotLost) {
  auto ctrl = open<TBoreHoleEdtController>(otBoreHole, Hole->GetID());
  const auto water = Frame.drwgrdHoleWater->Data();
  calculated();
  water->SetData(0, 1, "1.5");  // УГВотн
  expectNoticed("УГВотн");
  calculated();
  water->SetData(1, 1, "3.25");  // УВУотн
  expectNoticed("УВУотн");
  EXPECT_EQ(water->GetData(0, 1), "1.50");
  EXPECT_EQ(water->GetData(2, 1), "98.50");
  EXPECT_EQ(water->GetData(3, 1), "96.75");

  const auto reopened = saveAndReopen();
  const auto range = reopened->GetModel()->GetGeology()->GetBoreholes()->GetItem(0)->GetWaterLayers()->GetItem(0);
  EXPECT_DOUBLE_EQ(range->GetZ1(), 98.5);
  EXPECT_DOUBLE_EQ(range->GetZ2(), 96.75);
}

TEST_F(PanelEdits, LayerDepthEditIsNotLost) {
  auto ctrl = open<TBoreHoleEdtController>(otBoreHole, Hole->GetID());
  const auto soils = Frame.drwgrdHoleSoils->Data();
  calculated();
  soils->SetData(1, 1, "2.5");  // Zотн of the loam's bottom
  expectNoticed("Zотн");
  EXPECT_EQ(soils->GetData(1, 1), "2.5");
  EXPECT_EQ(soils->GetData(3, 2), "2.5") << "the sand's bottom stays where it was";

  const auto reopened = saveAndReopen();
  const auto layers = reopened->GetModel()->GetGeology()->GetBoreholes()->GetItem(0)->GetSoilLayers();
  EXPECT_DOUBLE_EQ(layers->GetItem(0)->GetL(), 2.5);
  EXPECT_DOUBLE_EQ(layers->GetItem(1)->GetL(), 2.5);
}

}  // namespace
}  // namespace editor
