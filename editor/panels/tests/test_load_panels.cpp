// The three load panels and the vertex grid on the core's real project, off screen: units both ways in both
// decimal separators, the three commit paths, NaN entries, the paste that appends vertices and deleting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "Common.FormatSettings.h"
#include "Common.Geometry.Classes.Polygon.h"
#include "FakeMainForm.h"
#include "KVGridUnit.h"
#include "PanelRig.h"
#include "RuvoltCore.Project.h"
#include "Unit_LoadPanels.h"
#include "Unit_UIFrame.h"

namespace editor {
namespace {

using common::IPtr;
using common::Make;

// Counts the change events the project's notifier sends for the model's objects.
class TChangeCounter : public common::TInterfacedObject, public virtual common::ISubscriber {
 public:
  RV_INTERFACES(TInterfacedObject, ISubscriber)
  int32_t Count = 0;
  // The arguments are ignored, so the count mixes kinds of change. Tests therefore measure what
  // one store costs and compare with that, instead of expecting a fixed number.
  void Notify(const IPtr<common::IInterface>&, common::TNotifyType, int32_t, int32_t, int32_t, void*) override {
    ++Count;
  }
};

// Keeps the decimal separator of the test and gives the program's back.
class TSeparator {
 public:
  // The old separator is saved in the initialiser list, before the body overwrites the setting
  // that the whole program shares.
  explicit TSeparator(char Value) : FOld(common::FormatSettings().DecimalSeparator) {
    common::FormatSettings().DecimalSeparator = Value;
  }
  // Running at scope exit, this also gives the separator back when a failed ASSERT leaves the test
  // early; otherwise a comma would leak into the tests that follow.
  ~TSeparator() { common::FormatSettings().DecimalSeparator = FOld; }

 private:
  char FOld;
};

// Fixture with one project holding a load of each kind. A panel controller learns which load to
// show from the selection list in Comm, so tests open panels through open(), which fills that list
// first. Controllers are locals of the test and so die before the frame, pack and communicator
// they were given.
class LoadPanels : public ::testing::Test {
 protected:
  IPtr<core::TProject> Project = Make<core::TProject>();
  app::TProjectContainer Projects;
  TSceneContainer Scenes;
  TInfroStructPack Pack;
  app::TfrmUIComp Frame;
  QWidget Target;
  TObjDataCommunicator Comm;
  // Takes the address of Comm, so it has to stay declared after it: members are built in
  // declaration order.
  TNotifLogger Logger{&Comm};
  IPtr<core::IPointLoad> Force;
  IPtr<core::ILinearLoad> Line;
  IPtr<core::IAreaLoad> Area;
  IPtr<TChangeCounter> Changes = Make<TChangeCounter>();

  void SetUp() override {
    const auto loads = Project->GetModel()->GetLoads();
    // Position in metres, then a force of 10000 N and moments of 2000 and -3000 N·m; the panel
    // shows these as 2.00 and -3.00 kN·m.
    Force = loads->GetPointLoads()->AddNew(1, 2, 10000, 2000, -3000);
    // Node 1 lies at (0, 0) with 5000 N/m and node 2 at (4, 0) with 7000 N/m. The different values
    // reveal a panel that mixes up the nodes.
    Line = loads->GetLinearLoads()->AddNew(0, 0, 5000, 0, 0, 4, 0, 7000, 0, 0);
    const auto triangle = Make<common::TKVPolygon>();
    triangle->GetPoints()->AddNew(0, 0);
    triangle->GetPoints()->AddNew(4, 0);
    triangle->GetPoints()->AddNew(0, 3);
    Area = loads->GetAreaLoads()->AddNew(triangle, 0, 20000);
    Projects.SetProject(Project);
    Pack.ProjectContainer = &Projects;
    Pack.MainSceneContainer = &Scenes;
    Target.resize(300, 500);
    Target.show();
    Comm.Subscribe(&Logger);
    // Registered once the loads exist, so creating them is not counted.
    Project->RegNotifyFunc(Changes);
  }
  void TearDown() override { Project->UnRegNotifyFunc(Changes); }

  // Replaces the whole selection, so exactly one object is selected afterwards. The ID is not
  // checked here, which lets a test select a load that does not exist.
  void select(TObjectType Kind, int32_t ID) {
    Comm.GetSelectionInfoList().Clear();
    Comm.GetSelectionInfoList().Add(TSelectionInfo{Kind, ID});
  }
  // Selects the object, then activates a new controller on it; the order matters, because
  // activation is when the panel picks up its load. Pending events are run so that the panel is
  // visible and laid out on return. The caller owns the controller.
  template <class T>
  std::unique_ptr<T> open(TObjectType Kind, int32_t ID) {
    select(Kind, ID);
    auto ctrl = std::make_unique<T>(&Pack, &Target, &Frame);
    ctrl->Activate(&Comm);
    QApplication::processEvents();
    return ctrl;
  }
  // Leaves the text typed but not committed: the caller decides whether Enter, a change of focus
  // or a refresh stores it. An empty Text leaves the edit cleared with no key pressed.
  void type(QLineEdit* Edit, const QString& Text) {
    Edit->setFocus();
    Edit->selectAll();
    Edit->clear();
    if (!Text.isEmpty()) QTest::keyClicks(Edit, Text);
  }
  int32_t seen(TNotifType Kind) { return int32_t(std::count(Logger.Seen.begin(), Logger.Seen.end(), Kind)); }
};

TEST_F(LoadPanels, PointLoadUnitsInBothSeparators) {
  struct TCase {
    char Separator;
    QString Typed;
    double Stored;
    QString Shown;
  };
  for (const TCase& c : {TCase{'.', "12.5", 12500, "12.50"}, TCase{',', "12,5", 12500, "12,50"},
                         TCase{'.', "0.75", 750, "0.75"}}) {
    // Must come before open(), since the panel formats its texts with the separator in force while
    // it fills the edits.
    TSeparator separator(c.Separator);
    auto ctrl = open<TPntLoadEdtController>(otPntLoad, idOf(Force));
    type(Frame.edtLoadValue, c.Typed);
    QTest::keyClick(Frame.edtLoadValue, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(Force->GetForceZ(), c.Stored) << c.Typed.toStdString();
    // The refresh rewrites the edit from the stored number: 12.5 typed is 12500 N in the model and
    // comes back as 12.50, with two decimals.
    ctrl->RefreshData();
    EXPECT_EQ(Frame.edtLoadValue->text(), c.Shown);
    ctrl->DeActivate();
  }
  auto ctrl = open<TPntLoadEdtController>(otPntLoad, idOf(Force));
  EXPECT_EQ(Frame.edtLoadX->text(), "1.000");
  EXPECT_EQ(Frame.edtLoadMx->text(), "2.00") << "N·m shown as kN·m";
  EXPECT_EQ(Frame.edtLoadMy->text(), "-3.00");
}

TEST_F(LoadPanels, PointLoadCommitPathsStoreOnce) {
  // The events one store of a moment sends through the project's notifier.
  Changes->Count = 0;
  // The fixture's moment is 2000, so 1000 is a real change and is sure to be announced. The store
  // below puts 2000 back before the panel opens.
  Force->SetMomentX(1000);
  const int32_t perStore = Changes->Count;
  ASSERT_GT(perStore, 0);
  Force->SetMomentX(2000);

  auto ctrl = open<TPntLoadEdtController>(otPntLoad, idOf(Force));
  Frame.edtLoadMx->setFocus();
  // Cleared after the panel is open and focused, so what is counted from here comes from the edit
  // alone. A count above perStore would mean that Enter stored the value twice.
  Changes->Count = 0;
  Logger.Seen.clear();
  type(Frame.edtLoadMx, "4");
  QTest::keyClick(Frame.edtLoadMx, Qt::Key_Return);
  EXPECT_DOUBLE_EQ(Force->GetMomentX(), 4000) << "Enter stores at once";
  EXPECT_EQ(Changes->Count, perStore);
  EXPECT_EQ(seen(ntSelectDataRefresh), 1);
  EXPECT_EQ(seen(ntRePaint), 1);

  type(Frame.edtLoadMy, "5");
  // Moving the focus to another edit is the second commit path; no key is sent, so the store can
  // come only from leaving edtLoadMy.
  Frame.edtLoadX->setFocus();
  QApplication::processEvents();
  EXPECT_DOUBLE_EQ(Force->GetMomentY(), 5000) << "leaving the edit stores";

  Changes->Count = 0;
  type(Frame.edtLoadMy, "6");
  // The edit still has the focus and holds an uncommitted 6. If the refresh read the model first,
  // it would overwrite the text with 5.00 and the entry would be lost.
  ctrl->RefreshData();
  EXPECT_DOUBLE_EQ(Force->GetMomentY(), 6000) << "a refresh stores the focused edit first";
  EXPECT_EQ(Changes->Count, perStore);
  EXPECT_EQ(Frame.edtLoadMy->text(), "6.00");
}

TEST_F(LoadPanels, EmptyEntriesStoreNaN) {
  auto ctrl = open<TPntLoadEdtController>(otPntLoad, idOf(Force));
  type(Frame.edtLoadX, "");
  QTest::keyClick(Frame.edtLoadX, Qt::Key_Return);
  type(Frame.edtLoadValue, "");
  QTest::keyClick(Frame.edtLoadValue, Qt::Key_Return);
  EXPECT_TRUE(std::isnan(Force->GetPoint()->GetX()));
  EXPECT_TRUE(std::isnan(Force->GetForceZ()));
  ctrl->RefreshData();
  EXPECT_EQ(Frame.edtLoadX->text(), "") << "NaN is shown as an empty text";
  ctrl->DeActivate();

  auto line = open<TLineLoadEdtController>(otLineLoad, idOf(Line));
  // Clears node 2 only; the check on node 1 shows that its 5000 N/m is not touched by an empty
  // entry in the other edit.
  type(Frame.edtLineLoadF2, "");
  QTest::keyClick(Frame.edtLineLoadF2, Qt::Key_Return);
  EXPECT_TRUE(std::isnan(Line->GetLoadNode2()->GetForceZ()));
  EXPECT_DOUBLE_EQ(Line->GetLoadNode1()->GetForceZ(), 5000);
}

TEST_F(LoadPanels, LineLoadShowsAndStoresBothNodes) {
  auto ctrl = open<TLineLoadEdtController>(otLineLoad, idOf(Line));
  EXPECT_EQ(Frame.edtLineLoadF1->text(), "5.00");
  EXPECT_EQ(Frame.edtLineLoadF2->text(), "7.00") << "N/m shown as kN/m";
  EXPECT_EQ(Frame.edtLineLoadX2->text(), "4.000");
  type(Frame.edtLineLoadF1, "2.5");
  QTest::keyClick(Frame.edtLineLoadF1, Qt::Key_Return);
  type(Frame.edtLineLoadY2, "-1.5");
  QTest::keyClick(Frame.edtLineLoadY2, Qt::Key_Return);
  EXPECT_DOUBLE_EQ(Line->GetLoadNode1()->GetForceZ(), 2500);
  EXPECT_DOUBLE_EQ(Line->GetLoadNode2()->GetPoint()->GetY(), -1.5);
  EXPECT_DOUBLE_EQ(Line->GetLoadNode1()->GetPoint()->GetY(), 0);
}

// A typed coordinate stayed as typed ("12.5") until the panel was refreshed; it is shown back at once as every
// coordinate is shown, with its millimetres.
TEST_F(LoadPanels, ATypedCoordinateIsShownBackWithItsMillimetres) {
  {
    // The inner block destroys this controller before the line panel is opened on the same frame.
    auto ctrl = open<TPntLoadEdtController>(otPntLoad, idOf(Force));
    for (QLineEdit* edit : {Frame.edtLoadX, Frame.edtLoadY}) {
      type(edit, "12.5");
      QTest::keyClick(edit, Qt::Key_Return);
      EXPECT_EQ(edit->text(), "12.500") << edit->objectName().toStdString();
    }
    EXPECT_EQ(Force->GetPoint()->GetX(), 12.5);
    ctrl->DeActivate();
  }
  auto ctrl = open<TLineLoadEdtController>(otLineLoad, idOf(Line));
  for (QLineEdit* edit : {Frame.edtLineLoadX1, Frame.edtLineLoadY1, Frame.edtLineLoadX2, Frame.edtLineLoadY2}) {
    type(edit, "-7");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(edit->text(), "-7.000") << edit->objectName().toStdString();
  }
  EXPECT_EQ(Line->GetLoadNode2()->GetPoint()->GetY(), -7);
}

TEST_F(LoadPanels, PointAndLinePanelsStayVisibleWithAnUnfoundLoad) {
  // No load has this ID, so the controller finds nothing, yet the panel stays open. ApplyEditValue
  // is then called directly to show that a value without a load is dropped silently.
  auto ctrl = open<TPntLoadEdtController>(otPntLoad, 987654);
  EXPECT_TRUE(Frame.pnlLoad->isVisible());
  EXPECT_FALSE(ctrl->GetPointLoad());
  Frame.edtLoadX->setText("3");
  ctrl->ApplyEditValue(Frame.edtLoadX);
  EXPECT_EQ(Logger.Seen.size(), 0u) << "nothing is written without a load";
  ctrl->DeActivate();
  auto line = open<TLineLoadEdtController>(otLineLoad, 987654);
  EXPECT_TRUE(Frame.pnlLineLoad->isVisible());
}

TEST_F(LoadPanels, AreaPressureInKPaAndBadTextIgnored) {
  auto ctrl = open<TPlgnLoadEdtController>(otPlgnLoad, idOf(Area));
  EXPECT_TRUE(Frame.pnlPlgnLoad->isVisible());
  EXPECT_EQ(Frame.edtPlgnLoading->text(), "20.00");
  type(Frame.edtPlgnLoading, "35.5");
  QTest::keyClick(Frame.edtPlgnLoading, Qt::Key_Return);
  EXPECT_DOUBLE_EQ(Area->GetValue(), 35500);
  Changes->Count = 0;
  Logger.Seen.clear();
  // Unlike the point and line loads, where an empty entry stores NaN, the area pressure keeps its
  // last value of 35500 Pa for an empty text as well as for one that is no number.
  for (const char* bad : {"", "abc"}) {
    Frame.edtPlgnLoading->setText(bad);
    ctrl->ApplyEditValue(Frame.edtPlgnLoading);
  }
  EXPECT_DOUBLE_EQ(Area->GetValue(), 35500);
  EXPECT_EQ(Changes->Count, 0);
  EXPECT_TRUE(Logger.Seen.empty()) << "the area pressure sends nothing";
}

// Site coordinates of seven integer digits showed eight significant digits (6012330.76 as 6012330.8), and an
// untouched edit that had the focus wrote its rounded text back at the next refresh, moving the load. They show
// to the millimetre in both separators; an untouched edit leaves the stored value; a typed one is kept as typed.
TEST_F(LoadPanels, SiteCoordinatesShowTheirMillimetresAndAnUntouchedEditMovesNothing) {
  for (const char separator : {'.', ','}) {
    TSeparator guard(separator);
    const auto text = [&](const char* Pattern) {
      QString t = Pattern;
      return t.replace('.', QChar(separator));
    };
    // The fourth decimal is the point of this value: it shows as 512330.123, so writing the shown
    // text back would move the load by 0.4 mm, which the exact comparison below catches. It is set
    // in each pass, as are the other coordinates, so the second separator starts from the same
    // state.
    Force->GetPoint()->SetX(512330.1226);
    Force->GetPoint()->SetY(6012330.76);
    auto ctrl = open<TPntLoadEdtController>(otPntLoad, idOf(Force));
    EXPECT_EQ(Frame.edtLoadX->text(), text("512330.123"));
    EXPECT_EQ(Frame.edtLoadY->text(), text("6012330.760"));
    Frame.edtLoadX->setFocus();
    QApplication::processEvents();
    ctrl->RefreshData();
    EXPECT_EQ(Force->GetPoint()->GetX(), 512330.1226) << "the focused, untouched edit moved the load";
    // Four decimals are typed but three are shown. Two refreshes follow with the focus still in
    // the edit, and neither may replace the stored value with the rounded text.
    type(Frame.edtLoadY, text("6012335.1225"));
    QTest::keyClick(Frame.edtLoadY, Qt::Key_Return);
    EXPECT_EQ(Force->GetPoint()->GetY(), 6012335.1225);
    ctrl->RefreshData();
    ctrl->RefreshData();
    EXPECT_EQ(Force->GetPoint()->GetY(), 6012335.1225);
    ctrl->DeActivate();

    Line->GetLoadNode2()->GetPoint()->SetY(6012335.122);
    auto line = open<TLineLoadEdtController>(otLineLoad, idOf(Line));
    EXPECT_EQ(Frame.edtLineLoadY2->text(), text("6012335.122"));
    line->DeActivate();

    Area->GetPolygon()->GetPoints()->GetItem(2)->SetY(6012330.76);
    auto area = open<TPlgnLoadEdtController>(otPlgnLoad, idOf(Area));
    // Arguments are column, then row. Row 0 is the header, so vertex 2 is in row 3, and column 2
    // holds Y.
    EXPECT_EQ(Frame.drwgrdPlgnLoadPnts->Data()->GetData(2, 3), text("6012330.760").toStdString());
    area->DeActivate();
  }
}

TEST_F(LoadPanels, VertexGridEditsAndPasteAppendsUndefinedVertices) {
  auto ctrl = open<TPlgnLoadEdtController>(otPlgnLoad, idOf(Area));
  app::TKVGrid* grid = Frame.drwgrdPlgnLoadPnts;
  const auto adapter = grid->Data();
  ASSERT_TRUE(adapter);
  // One header row and three vertices. Column 0 holds the vertex number and cannot be edited;
  // columns 1 and 2 hold X and Y.
  EXPECT_EQ(adapter->GetRowCount(), 4);
  EXPECT_EQ(adapter->GetData(0, 3), "3");
  EXPECT_EQ(adapter->GetData(2, 3), "3.000");
  EXPECT_EQ(adapter->GetData(1, 0), "X, м");
  EXPECT_FALSE(adapter->GetCanEditCell(0, 1));
  EXPECT_TRUE(adapter->GetCanEditCell(2, 3));

  Logger.Seen.clear();
  // Column 1, row 2 is the X of vertex 1, because the header shifts rows by one; likewise column
  // 2, row 1 below is the Y of vertex 0.
  adapter->SetData(1, 2, "5.5");
  EXPECT_DOUBLE_EQ(Area->GetPolygon()->GetPoints()->GetItem(1)->GetX(), 5.5);
  EXPECT_EQ(seen(ntSelectDataRefresh), 1);
  adapter->SetData(2, 1, "");
  EXPECT_TRUE(std::isnan(Area->GetPolygon()->GetPoints()->GetItem(0)->GetY())) << "an empty cell stores NaN";

  // The grid asks for five data rows plus the header: one vertex more than the triangle's three, undefined.
  const auto points = Area->GetPolygon()->GetPoints();
  int32_t calls = 0;
  const auto counting = Make<TPolygonGridAdapter>(nullptr, &Pack, [&](TPolygonGridAdapter*) { ++calls; });
  EXPECT_EQ(counting->GetRowCount(), 1) << "one row without a list";
  Logger.Seen.clear();
  adapter->SetRowCount(5);
  ASSERT_EQ(points->GetCount(), 4);
  EXPECT_TRUE(std::isnan(points->GetItem(3)->GetX()) && std::isnan(points->GetItem(3)->GetY()));
  EXPECT_EQ(seen(ntSelectDataRefresh), 1);
  // Three rows would mean two vertices, but the list keeps its four: shrinking the row count never
  // deletes a vertex here.
  adapter->SetRowCount(3);
  EXPECT_EQ(points->GetCount(), 4) << "a smaller count appends nothing";
  EXPECT_EQ(seen(ntSelectDataRefresh), 2) << "and still reports";

  // A real paste of two rows over the last two vertices and beyond: the grid grows the list, then writes.
  grid->Refresh();
  // Row 4 is vertex 3, the undefined one appended above, and column 1 is its X. The second pasted
  // line belongs in row 5, which exists only once the list has grown to five vertices.
  grid->SetRow(4);
  grid->SetCol(1);
  ASSERT_EQ(grid->Row(), 4);
  grid->PasteText("7\t8\r\n9\t10\r\n");
  ASSERT_EQ(points->GetCount(), 5);
  EXPECT_DOUBLE_EQ(points->GetItem(3)->GetX(), 7);
  EXPECT_DOUBLE_EQ(points->GetItem(4)->GetY(), 10);
}

TEST_F(LoadPanels, DeletingTheShownLoadEmptiesSelectionAndPanel) {
  auto ctrl = open<TPntLoadEdtController>(otPntLoad, idOf(Force));
  // One click has to do four things: remove the load from the model, empty the selection, tell the
  // model tree once, and let go of the load so the panel hides.
  QTest::mouseClick(Frame.btnPntLoadDel, Qt::LeftButton);
  EXPECT_EQ(Project->GetModel()->GetLoads()->GetPointLoads()->GetCount(), 0);
  EXPECT_EQ(Comm.GetSelectionInfoList().Count(), 0);
  EXPECT_EQ(seen(ntRefreshModelTreeSelections), 1);
  EXPECT_FALSE(ctrl->GetPointLoad());
  EXPECT_FALSE(Frame.pnlLoad->isVisible());
  ctrl->DeActivate();

  auto area = open<TPlgnLoadEdtController>(otPlgnLoad, idOf(Area));
  QTest::mouseClick(Frame.btnPlgnLoadDel, Qt::LeftButton);
  EXPECT_EQ(Project->GetModel()->GetLoads()->GetAreaLoads()->GetCount(), 0);
  // The grid must drop its adapter too, since that adapter works on the vertices of the load just
  // deleted.
  EXPECT_FALSE(Frame.drwgrdPlgnLoadPnts->Data());
  EXPECT_FALSE(Frame.pnlPlgnLoad->isVisible());
}

}  // namespace
}  // namespace editor
