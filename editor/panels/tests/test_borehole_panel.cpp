// The borehole panel on the core's real project, off screen: wellhead and grids, the first layer and range
// made by the first edit, the wellhead level moving the levels, the buttons, deleting the borehole, the
// entries that change nothing, and the column drawn into the panel's box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "EditorFakes.h"
#include "FakeMainForm.h"
#include "KVGridUnit.h"
#include "RecordingPainter.h"
#include "RuvoltCore.Project.h"
#include "Unit_BoreHolePanel.h"
#include "Unit_UIFrame.h"

namespace editor {
namespace {

using common::IPtr;
using common::Make;

// Drives the real panel controller with simulated clicks and keys, then checks both the core's
// project and the grids' text. SetUp builds two boreholes and a controller that isn't active yet;
// each test calls open to select a borehole and activate it. Changes go from the frame's widgets
// through the controller into the model, and what it publishes on Comm lands in Logger. Grid cells
// are addressed as column, then row, with row 0 as the header, so layer i stands in row i + 1.
class BoreHolePanel : public ::testing::Test {
 protected:
  IPtr<core::TProject> Project = Make<core::TProject>();
  app::TProjectContainer Projects;
  app::TPlateAppContainer Apps;
  IPtr<TRecordingPlateApplication> Application = Make<TRecordingPlateApplication>();
  IPtr<TRecordingPainter> Painter = Make<TRecordingPainter>();
  TSceneContainer Scenes;
  TInfroStructPack Pack;
  app::TfrmUIComp Frame;
  QWidget Target;
  TObjDataCommunicator Comm;
  // Declared after Comm, whose address it takes.
  TNotifLogger Logger{&Comm};
  IPtr<core::ISoil> Loam, Sand;
  IPtr<core::IBorehole> Hole, Empty;
  std::unique_ptr<TBoreHoleEdtController> Ctrl;

  void SetUp() override {
    const auto geology = Project->GetModel()->GetGeology();
    Loam = geology->GetSoils()->AddNew("ИГЭ-1", "Суглинок", 18000, 20000, 0.6, 0.4, 0.8, 0.2, 0.5, 20e6, 0.3, 1e4,
                                       false);
    Sand = geology->GetSoils()->AddNew("", "Песок", 17000, 19000, 0.6, 0.4, 0.8, 0.2, 0.5, 30e6, 0.3, 1e4, false);
    Hole = geology->GetBoreholes()->AddNew(3, 4);
    Empty = geology->GetBoreholes()->AddNew(8, 9);
    // These start without layers.
    for (const auto& borehole : {Hole, Empty}) {
      while (borehole->GetSoilLayers()->GetCount() > 0) borehole->GetSoilLayers()->Delete(0);
      while (borehole->GetWaterLayers()->GetCount() > 0) borehole->GetWaterLayers()->Delete(0);
    }
    // The top at 100 is the base of the numbers expected below: layers of 2 and 3 m end at 98 and
    // 95, and water from 99 to 97 lies 1 to 3 m deep.
    Hole->GetPosition()->SetZ(100);
    Hole->GetSoilLayers()->AddNew(Loam, 2);
    Hole->GetSoilLayers()->AddNew(Sand, 3);
    Hole->GetWaterLayers()->AddNew(99, 97, 0.5);
    Empty->GetPosition()->SetZ(50);
    Projects.SetProject(Project);
    Application->Painter = Painter;
    Apps.SetApplication(Application);
    Pack.ProjectContainer = &Projects;
    Pack.MainSceneContainer = &Scenes;
    Pack.AppContainer = &Apps;
    Target.resize(360, 700);
    Target.show();
    // The logger joins before the controller is activated, so it also records what the activation
    // publishes.
    Comm.Subscribe(&Logger);
    Ctrl = std::make_unique<TBoreHoleEdtController>(&Pack, &Target, &Frame);
  }
  // The controller goes while the frame, the target and the communicator it points to are still
  // alive.
  void TearDown() override { Ctrl.reset(); }

  void open(const IPtr<core::IBorehole>& Borehole) {
    select(Borehole);
    Ctrl->Activate(&Comm);
    // Lets the events posted by docking and showing run before a test looks at the widgets.
    QApplication::processEvents();
  }
  void select(const IPtr<core::IBorehole>& Borehole) {
    Comm.GetSelectionInfoList().Clear();
    // A null borehole selects an ID that none of the fixture's boreholes is meant to have, which
    // gives the tests a selection that leads to no object.
    Comm.GetSelectionInfoList().Add(otBoreHole, Borehole ? Borehole->GetID() : 123456);
  }
  void enter(QLineEdit* Edit, const QString& Text) {
    Edit->setFocus();
    Edit->clear();
    // Real key events pass through the panel's input filters, which setText would bypass. With an
    // empty text only Return is sent, so an emptied edit is committed.
    if (!Text.isEmpty()) QTest::keyClicks(Edit, Text);
    QTest::keyClick(Edit, Qt::Key_Return);
  }
  IPtr<app::IKVGridData> soils() { return Frame.drwgrdHoleSoils->Data(); }
  IPtr<app::IKVGridData> water() { return Frame.drwgrdHoleWater->Data(); }
  std::string row(const IPtr<app::IKVGridData>& Grid, int32_t Row) {
    std::string text;
    // Joins the cells of one row with bars, so a whole row is compared in one expectation.
    for (int32_t col = 0; col < Grid->GetColCount(); ++col) text += (col ? "|" : "") + Grid->GetData(col, Row);
    return text;
  }
  // Counts since the log was last cleared, or since SetUp if it wasn't.
  int32_t seen(TNotifType Kind) { return int32_t(std::count(Logger.Seen.begin(), Logger.Seen.end(), Kind)); }
};

TEST_F(BoreHolePanel, ShowsWellheadSoilsAndWater) {
  open(Hole);
  EXPECT_TRUE(Frame.pnlBoreHole->isVisible());
  EXPECT_EQ(Frame.edtHoleX->text(), "3.000");
  EXPECT_EQ(Frame.edtHoleZ->text(), "100.00");
  ASSERT_EQ(soils()->GetRowCount(), 3);
  EXPECT_EQ(row(soils(), 0), "Тип грунта|Zотн, м|Zабс, м|H, м");
  EXPECT_EQ(row(soils(), 1), "ИГЭ-1 - Суглинок|2.0|98.0|2.0");
  // The second layer ends at 2 + 3 = 5 m below the top, which is the level 100 - 5 = 95. The last
  // column is its own thickness.
  EXPECT_EQ(row(soils(), 2), "Песок|5.0|95.0|3.0");
  ASSERT_EQ(water()->GetRowCount(), 2);
  EXPECT_EQ(row(water(), 0), "УГВотн,м|УВУотн,м|УГВабс,м|УВУабс,м|Напор,м");
  EXPECT_EQ(row(water(), 1), "1.00|3.00|99.00|97.00|0.50");
  // Column 0 of row 2 is the soil cell of the second layer, so its list offers both soils of the
  // project and has Sand selected.
  const auto choices = soils()->GetCellItemList(0, 2);
  ASSERT_TRUE(choices);
  ASSERT_EQ(choices->GetCount(), 2);
  // The caption joins number and name. Sand has an empty number, and row 2 above shows its name
  // alone, without the dash.
  EXPECT_EQ(choices->GetItem(0)->GetCaption(), "ИГЭ-1 - Суглинок");
  EXPECT_EQ(choices->GetSelectedKey(), Sand->GetID());
  EXPECT_FALSE(soils()->GetCellItemList(1, 1));
  const auto style = common::Supports<app::IKVGridStyleCell>(soils());
  uint32_t format = 0;
  style->GetTextFormat(0, 1, format);
  EXPECT_EQ(format, 256u);
  style->GetTextFormat(1, 1, format);
  EXPECT_EQ(format, 4u);
  // Saves a picture of the panel to look at; nothing is checked against it.
  Target.grab().save(RV_TEST_OUTPUT_DIR "/borehole_panel.png");
}

TEST_F(BoreHolePanel, WellheadEditsCommitOnceAndTheLevelMovesTheLevels) {
  open(Hole);
  Frame.edtHoleX->setFocus();
  // The focus is set first and the log cleared after it, so that only the notifications of the
  // commit itself are counted.
  Logger.Seen.clear();
  enter(Frame.edtHoleX, "-7.25");
  EXPECT_DOUBLE_EQ(Hole->GetPosition()->GetX(), -7.25);
  EXPECT_EQ(Frame.edtHoleX->text(), "-7.250") << "shown back as stored";
  // Return and the loss of focus can both commit an edit, so exactly one notification shows that
  // the value was written once.
  EXPECT_EQ(seen(ntSelectDataRefresh), 1);
  EXPECT_EQ(seen(ntRePaint), 1);
  enter(Frame.edtHoleZ, "110");
  // As the core keeps them: layers keep their depths (their levels move with the top), water keeps its
  // levels (its depths grow).
  EXPECT_EQ(row(soils(), 1), "ИГЭ-1 - Суглинок|2.0|108.0|2.0");
  // With the top raised from 100 to 110, the water level 99 now lies 110 - 99 = 11 m deep and 97
  // lies 13 m deep.
  EXPECT_EQ(row(water(), 1), "11.00|13.00|99.00|97.00|0.50");
  Frame.edtHoleY->setFocus();
  // The text is set without Return, so at this point the new value exists only in the focused
  // edit.
  Frame.edtHoleY->setText("12");
  Ctrl->RefreshData();
  EXPECT_DOUBLE_EQ(Hole->GetPosition()->GetY(), 12) << "a refresh stores the focused edit first";
}

// A depth typed right after a click on its cell stayed 0.0 when the cell was already the current one: the grid
// waited a double click's time before it opened the cell, and the typed key went nowhere.
TEST_F(BoreHolePanel, ADepthTypedRightAfterAClickOnItsCellIsKept) {
  open(Hole);
  // Keyboard focus, and with it QApplication::focusWidget, needs an active window, so the test
  // waits for one before it types.
  Target.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Target));
  app::TKVGrid* grid = Frame.drwgrdHoleSoils;
  // The typed number is the depth of the first layer's lower edge. Under a top at 100, 4 gives the
  // level 96 and the thickness 4, and 1.5 gives 98.5 and 1.5. The second round overwrites the
  // value of the first.
  for (const auto& [typed, shown] : {std::pair{"4", "|4.0|96.0|4.0"}, std::pair{"1.5", "|1.5|98.5|1.5"}}) {
    grid->SetRow(1);
    grid->SetCol(1);  // the depth cell is current, as after a first click on it
    grid->setFocus();
    QApplication::processEvents();
    const QRect depth = grid->visualRect(grid->model()->index(1, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, depth.center());
    // The receiver is looked up anew for each key, because the click or the first key may open an
    // in-place editor that takes the focus from the grid.
    for (const char* key = typed; *key; ++key)
      QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : grid, *key);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : grid, Qt::Key_Return);
    QApplication::processEvents();
    const std::string text = row(soils(), 1);
    // The text before the first bar is the soil's name, which isn't at issue here.
    EXPECT_EQ(text.substr(text.find('|')), shown) << typed;
  }
}

TEST_F(BoreHolePanel, EmptyOrBadWellheadAndCellsChangeNothing) {
  open(Hole);
  for (QLineEdit* edit : {Frame.edtHoleX, Frame.edtHoleY, Frame.edtHoleZ}) {
    Logger.Seen.clear();
    edit->setText("");
    // Called directly, without focus or Return, so the empty text reaches the parser for certain.
    Ctrl->ApplyEditValue(edit);
    EXPECT_TRUE(Logger.Seen.empty());
  }
  EXPECT_EQ(Frame.edtHoleX->text(), "3.000") << "the stored value is shown again";
  EXPECT_DOUBLE_EQ(Hole->GetPosition()->GetX(), 3);
  EXPECT_DOUBLE_EQ(Hole->GetPosition()->GetZ(), 100);
  // An empty text is no number for any of the three numeric columns, so depth, level and thickness
  // all stay.
  for (int32_t col = 1; col <= 3; ++col) soils()->SetData(col, 1, "");
  EXPECT_EQ(row(soils(), 1), "ИГЭ-1 - Суглинок|2.0|98.0|2.0");
  // A lone minus sign can be typed as the start of a negative number but isn't one yet, so each of
  // the five water columns has to refuse it.
  for (int32_t col = 0; col <= 4; ++col) water()->SetData(col, 1, "-");
  EXPECT_EQ(row(water(), 1), "1.00|3.00|99.00|97.00|0.50");
}

TEST_F(BoreHolePanel, FirstEditOfEmptyGridsMakesTheLayerAndTheRange) {
  // The core keeps the boreholes' layer sequences alike: the borehole without layers is to be the only one.
  Project->GetModel()->GetGeology()->GetBoreholes()->Remove(Hole);
  while (Empty->GetSoilLayers()->GetCount() > 0) Empty->GetSoilLayers()->Delete(0);
  while (Empty->GetWaterLayers()->GetCount() > 0) Empty->GetWaterLayers()->Delete(0);
  open(Empty);
  // Only the header is counted while there are no layers, yet row 1 accepts an entry, which is how
  // the first layer comes about.
  EXPECT_EQ(soils()->GetRowCount(), 1);
  // Column 3 is the thickness. The new layer takes the 4.5 m and has no soil until one is chosen.
  soils()->SetData(3, 1, "4.5");
  ASSERT_EQ(Empty->GetSoilLayers()->GetCount(), 1);
  EXPECT_DOUBLE_EQ(Empty->GetSoilLayers()->GetItem(0)->GetL(), 4.5);
  EXPECT_FALSE(Empty->GetSoilLayers()->GetItem(0)->GetSoil());

  // Column 2 is the absolute upper level: 48 under a top at 50 also means a depth of 2.
  water()->SetData(2, 1, "48");
  ASSERT_EQ(Empty->GetWaterLayers()->GetCount(), 1);
  EXPECT_DOUBLE_EQ(Empty->GetWaterLayers()->GetItem(0)->GetZ1(), 48);
  EXPECT_DOUBLE_EQ(Empty->GetWaterLayers()->GetItem(0)->GetH1(), 2);

  // A soil chosen in the first row goes into the layer; one chosen beyond the last layer changes nothing.
  auto list = soils()->GetCellItemList(0, 1);
  // A choice takes two steps: the key is selected in the cell's list, then the caption is written
  // to the cell.
  list->SetSelectedKey(Loam->GetID());
  soils()->SetData(0, 1, "ИГЭ-1 - Суглинок");
  EXPECT_TRUE(common::SameObject(Empty->GetSoilLayers()->GetItem(0)->GetSoil(), Loam));
  // Row 2 lies beyond the only layer, so this choice has no layer to go into and mustn't create
  // one.
  list = soils()->GetCellItemList(0, 2);
  list->SetSelectedKey(Sand->GetID());
  soils()->SetData(0, 2, "Песок");
  EXPECT_EQ(Empty->GetSoilLayers()->GetCount(), 1);
}

TEST_F(BoreHolePanel, ButtonsAddInsertAndDeleteLayers) {
  open(Hole);
  const auto layers = Hole->GetSoilLayers();
  QTest::mouseClick(Frame.btnHoleSoilAdd, Qt::LeftButton);
  ASSERT_EQ(layers->GetCount(), 3);
  EXPECT_FALSE(layers->GetItem(2)->GetSoil());
  EXPECT_EQ(soils()->GetRowCount(), 4);
  // Row 2 is the layer with index 1, Sand. The new layer takes that index and pushes Sand to index
  // 2.
  Frame.drwgrdHoleSoils->SetRow(2);
  QTest::mouseClick(Frame.btnHoleSoilInsert, Qt::LeftButton);
  ASSERT_EQ(layers->GetCount(), 4);
  EXPECT_FALSE(layers->GetItem(1)->GetSoil()) << "inserted at the current row";
  EXPECT_TRUE(common::SameObject(layers->GetItem(2)->GetSoil(), Sand));
  // The layers are now Loam, an empty one, Sand and another empty one. Deleting row 1 removes
  // Loam, so the inserted layer without soil comes first.
  Frame.drwgrdHoleSoils->SetRow(1);
  QTest::mouseClick(Frame.btnHoleSoilDel, Qt::LeftButton);
  ASSERT_EQ(layers->GetCount(), 3);
  EXPECT_FALSE(layers->GetItem(0)->GetSoil());
  EXPECT_EQ(Frame.drwgrdHoleSoils->Col(), 1);

  // The water grid and its buttons are on the second tab, which has to be open before they are
  // clicked.
  Frame.pgcBoreHoleData->setCurrentIndex(1);
  const auto water = Hole->GetWaterLayers();
  QTest::mouseClick(Frame.btnHoleWaterAdd, Qt::LeftButton);
  EXPECT_EQ(water->GetCount(), 2);
  EXPECT_EQ(this->water()->GetRowCount(), 3);
  Frame.drwgrdHoleWater->Refresh();
  // Row 1 is the range from 99 to 97. The insertion takes its place, so the level 99 is found at
  // index 1 afterwards.
  Frame.drwgrdHoleWater->SetRow(1);
  QTest::mouseClick(Frame.btnHoleWaterIns, Qt::LeftButton);
  ASSERT_EQ(water->GetCount(), 3);
  EXPECT_DOUBLE_EQ(water->GetItem(1)->GetZ1(), 99) << "inserted before the current row";
  Frame.drwgrdHoleWater->Refresh();
  Frame.drwgrdHoleWater->SetRow(2);
  QTest::mouseClick(Frame.btnHoleWaterDel, Qt::LeftButton);
  EXPECT_EQ(water->GetCount(), 2);
}

// A new ground-water range took the absolute level 0 (УГВотн 100.00 under a borehole from 100 down to 95). It now
// lies in the borehole: below the range already given (99 to 97), down to the bottom of the layers.
TEST_F(BoreHolePanel, NewWaterLayerGetsItsLevelFromTheBorehole) {
  open(Hole);
  Frame.pgcBoreHoleData->setCurrentIndex(1);
  const auto water = Hole->GetWaterLayers();
  QTest::mouseClick(Frame.btnHoleWaterAdd, Qt::LeftButton);
  ASSERT_EQ(water->GetCount(), 2);
  // Below the given range the borehole is free from 97 down to 95. The new range starts halfway,
  // at 96, and ends at the bottom, 95, so its upper edge lies 100 - 96 = 4 m deep.
  EXPECT_DOUBLE_EQ(water->GetItem(1)->GetZ1(), 96);
  EXPECT_DOUBLE_EQ(water->GetItem(1)->GetZ2(), 95);
  EXPECT_DOUBLE_EQ(water->GetItem(1)->GetH1(), 4);
  Frame.drwgrdHoleWater->Refresh();
  EXPECT_EQ(this->water()->GetData(0, 2), "4.00");
  // Without other ranges the new one starts halfway down; a borehole without layers gets its top.
  double z1 = 0, z2 = 0;
  // With no range left the whole depth from 100 to 95 is free, and its middle is 97.5.
  water->Clear();
  DefaultWaterLevels(Hole, z1, z2);
  EXPECT_DOUBLE_EQ(z1, 97.5);
  EXPECT_DOUBLE_EQ(z2, 95);
  // Both levels fall on the top at 50, so the range has no height.
  DefaultWaterLevels(Empty, z1, z2);
  EXPECT_DOUBLE_EQ(z1, 50);
  EXPECT_DOUBLE_EQ(z2, 50);
}

TEST_F(BoreHolePanel, DeletingTheBoreholeEmptiesSelectionAndHidesThePanel) {
  open(Hole);
  QTest::mouseClick(Frame.btnHoleDel, Qt::LeftButton);
  // Only Empty is left in the project, so the controller deleted just the selected borehole.
  EXPECT_EQ(Project->GetModel()->GetGeology()->GetBoreholes()->GetCount(), 1);
  EXPECT_EQ(Comm.GetSelectionInfoList().Count(), 0);
  // The deletion has to tell the model tree once that the selection has changed.
  EXPECT_EQ(seen(ntRefreshModelTreeSelections), 1);
  EXPECT_FALSE(Ctrl->GetBoreHole());
  EXPECT_FALSE(Frame.pnlBoreHole->isVisible());
}

TEST_F(BoreHolePanel, NoBoreholeFoundHidesThePanel) {
  open(Hole);
  select(nullptr);
  // The refresh looks up the selected ID again, finds no borehole and drops the one it held,
  // though Hole itself is still in the model.
  Ctrl->RefreshData();
  EXPECT_FALSE(Frame.pnlBoreHole->isVisible());
  EXPECT_FALSE(Ctrl->GetBoreHole());
  QTest::mouseClick(Frame.btnHoleSoilAdd, Qt::LeftButton);
  EXPECT_EQ(Hole->GetSoilLayers()->GetCount(), 2) << "buttons change nothing without a borehole";
}

TEST_F(BoreHolePanel, TheColumnIsPaintedIntoThePanelsBox) {
  open(Hole);
  ASSERT_TRUE(Ctrl->GetPainter());
  app::TPaintBox* box = Ctrl->GetPaintBox();
  ASSERT_TRUE(box);
  // Opening the panel asks the application for one painter only.
  EXPECT_EQ(Application->Calls, std::vector<std::string>{"CreatePainter(1)"});
  const std::vector<std::string> names = Painter->Names();
  ASSERT_GE(names.size(), 3u);
  // Only the first three calls are fixed: the mode and the viewport are set before the settings
  // are read. What is drawn after them is left open.
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 3),
            (std::vector<std::string>{"SetPaintMode", "SetViewport", "GetSettings"}));
  const auto lastViewport = [&] {
    // Searches from the end, so the latest binding counts. With no such call it returns an empty
    // list, and the comparison fails instead of reading past the end.
    for (auto it = Painter->Calls.rbegin(); it != Painter->Calls.rend(); ++it)
      if (it->Name == "SetViewport") return it->Args;
    return std::vector<double>{};
  };
  EXPECT_EQ(lastViewport(), (std::vector<double>{0, 0, double(box->width()), double(box->height())}));
  EXPECT_EQ(Painter->GetViewportWnd(), box);

  // The outer widget grows by 40 by 30, and the expected viewport is read from the paint box
  // afterwards, so the box has to follow its host.
  Frame.pbHolePaint->resize(Frame.pbHolePaint->width() + 40, Frame.pbHolePaint->height() + 30);
  QApplication::processEvents();
  EXPECT_EQ(lastViewport(), (std::vector<double>{0, 0, double(box->width()), double(box->height())}))
      << "bound again after a resize";

  // The scene's rectangle follows the shown borehole: 5 m of layers under the top at 100 m, then the other
  // borehole's column under its top at 50 m.
  const auto lastRect = [&] {
    for (auto it = Painter->Calls.rbegin(); it != Painter->Calls.rend(); ++it)
      if (it->Name == "SetRealRect") return it->Args;
    return std::vector<double>{};
  };
  // The column is one unit wide about x 0.5, or wider where the box's depth scale would make it unreadable.
  const auto expectColumn = [&](double Top, double Bottom) {
    // The four values are left, top, right and bottom. A sum of 1 for left and right keeps the
    // column centred on 0.5 whatever its width.
    const std::vector<double> rect = lastRect();
    ASSERT_EQ(rect.size(), 4u);
    EXPECT_DOUBLE_EQ(rect[1], Top);
    EXPECT_DOUBLE_EQ(rect[3], Bottom);
    EXPECT_DOUBLE_EQ(rect[0] + rect[2], 1);
    EXPECT_GE(rect[2] - rect[0], 1);
  };
  // The top edge is one metre above the wellhead, 100 + 1, and the bottom edge is the end of the
  // layers, 100 - 5.
  expectColumn(101, 95);
  select(Empty);
  Ctrl->RefreshData();
  // The depth is added up from the model rather than assumed, since the core may have given this
  // borehole layers to match the other one. If the sum is 0, a depth of 1 is expected, which puts
  // the bottom at 49.
  double depth = 0;
  for (int32_t i = 0; i < Empty->GetSoilLayers()->GetCount(); ++i) depth += Empty->GetSoilLayers()->GetItem(i)->GetL();
  expectColumn(51, 50 - (depth > 0 ? depth : 1));
}

}  // namespace
}  // namespace editor
