// The plate panel on the core's real project, off screen: units both ways, the plate load made by the first
// pressure, the vertex grid over all contours with area and total load following a moved vertex, the
// entries that change nothing, a plate not found and deleting.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "Common.FormatSettings.h"
#include "Common.Geometry.Classes.h"
#include "Common.Geometry.Classes.Polygon.h"
#include "FakeMainForm.h"
#include "KVGridUnit.h"
#include "RuvoltCore.Project.h"
#include "Unit_PlatePanel.h"
#include "Unit_UIFrame.h"

namespace editor {
namespace {

using common::IPtr;
using common::Make;

// Twice the signed area of a closed outline, by the shoelace formula.
double shoelace(const std::vector<std::pair<double, double>>& Points) {
  double sum = 0;
  for (size_t i = 0; i < Points.size(); ++i) {
    const auto& [x1, y1] = Points[i];
    // The modulo joins the last vertex to the first, so the outline is given without repeating its
    // start.
    const auto& [x2, y2] = Points[(i + 1) % Points.size()];
    sum += x1 * y2 - x2 * y1;
  }
  // The absolute value makes the result the same for either winding. For (0,0), (10,0), (14,5),
  // (0,5) the terms are 0, 50, 70 and 0, so the sum is 120 and the result 60.
  return std::abs(sum) / 2;
}

// Runs the controller against a real project and frame, with a plain widget as the dock target.
// Tests reach the panel through the selection list in Comm and read the outcome from three sides:
// the model, the edits on Frame and the notifications kept by Logger.
class PlatePanel : public ::testing::Test {
 protected:
  IPtr<core::TProject> Project = Make<core::TProject>();
  app::TProjectContainer Projects;
  TSceneContainer Scenes;
  TInfroStructPack Pack;
  app::TfrmUIComp Frame;
  QWidget Target;
  TObjDataCommunicator Comm;
  // Declared after Comm, whose address it takes, and so destroyed before it.
  TNotifLogger Logger{&Comm};
  IPtr<core::IPlate> Plate;

  // One plate of the given outlines, each its own polygon.
  IPtr<core::IPlate> addPlate(const std::vector<std::vector<std::pair<double, double>>>& Outlines) {
    const auto polygons = Make<common::TKVPolygonList>();
    for (const auto& outline : Outlines) {
      const auto polygon = polygons->AddNew();
      for (auto [x, y] : outline) polygon->GetPoints()->Add(Make<common::TKVPoint>(x, y));
    }
    return Project->GetModel()->GetPlates()->AddNew(polygons);
  }
  void SetUp() override {
    // A 10 by 5 m rectangle, so the tests count on an area of 50 until a vertex moves.
    Plate = addPlate({{{0, 0}, {10, 0}, {10, 5}, {0, 5}}});
    // The model holds SI units: 3e10 Pa has to appear as 30000 MPa and the thickness of 0.25 m as
    // 250 mm.
    Plate->SetDefMod(3e10);
    Plate->SetNu(0.2);
    Plate->SetThickness(0.25);
    Plate->SetZ(-1.5);
    Projects.SetProject(Project);
    Pack.ProjectContainer = &Projects;
    Pack.MainSceneContainer = &Scenes;
    Target.resize(320, 600);
    // Qt reports a child as visible only when its ancestors are shown too, so the isVisible checks
    // on the panel need this.
    Target.show();
    Comm.Subscribe(&Logger);
  }
  std::unique_ptr<TPlateEdtController> open(int32_t ID) {
    // The selection has to be in place before Activate, since the panel finds its plate by the ID
    // listed there.
    Comm.GetSelectionInfoList().Clear();
    Comm.GetSelectionInfoList().Add(otPlate, ID);
    auto ctrl = std::make_unique<TPlateEdtController>(&Pack, &Target, &Frame);
    ctrl->Activate(&Comm);
    QApplication::processEvents();
    return ctrl;
  }
  // Goes through real key events, so the controller's own hooks on the edit do the commit. An
  // empty Text leaves the edit cleared and just presses Return.
  void enter(QLineEdit* Edit, const QString& Text) {
    Edit->setFocus();
    Edit->clear();
    if (!Text.isEmpty()) QTest::keyClicks(Edit, Text);
    QTest::keyClick(Edit, Qt::Key_Return);
  }
  IPtr<core::IPlateLoadList> plateLoads() { return Project->GetModel()->GetLoads()->GetPlateLoads(); }
};

TEST_F(PlatePanel, UnitsShownAndStored) {
  auto ctrl = open(Plate->GetID());
  EXPECT_TRUE(Frame.pnlPlate->isVisible());
  EXPECT_EQ(Frame.edtPlateE->text(), "30000") << "Pa shown as MPa";
  EXPECT_EQ(Frame.edtPlate_v->text(), "0.20");
  EXPECT_EQ(Frame.edtPlateH->text(), "250") << "m shown as mm";
  EXPECT_EQ(Frame.edtPlateDepth->text(), "-1.50");
  EXPECT_EQ(Frame.edtPlateArea->text(), "50.00");
  Target.grab().save(RV_TEST_OUTPUT_DIR "/plate_panel.png");
  enter(Frame.edtPlateE, "32500");
  EXPECT_DOUBLE_EQ(Plate->GetDefMod(), 3.25e10);
  enter(Frame.edtPlateH, "300");
  EXPECT_DOUBLE_EQ(Plate->GetThickness(), 0.3);
  // Nu has no unit conversion: the number typed is the number stored.
  enter(Frame.edtPlate_v, "0.35");
  EXPECT_DOUBLE_EQ(Plate->GetNu(), 0.35) << "unchanged";
  {
    // The separator is a program-wide setting, so it is put back below. The check in between is an
    // EXPECT, which goes on after a failure; an ASSERT would leave the test early and pass the
    // comma on to later tests.
    common::FormatSettings().DecimalSeparator = ',';
    enter(Frame.edtPlateDepth, "-2,25");
    // Rewrites the edit from the model, so the comma seen next comes from the panel's formatting
    // and not from the keys typed.
    ctrl->RefreshData();
    EXPECT_EQ(Frame.edtPlateDepth->text(), "-2,25");
    common::FormatSettings().DecimalSeparator = '.';
  }
  EXPECT_DOUBLE_EQ(Plate->GetZ(), -2.25);
}

TEST_F(PlatePanel, FirstPressureMakesThePlateLoadTheNextChangesIt) {
  auto ctrl = open(Plate->GetID());
  // No load exists for the plate yet, and the panel shows that as zero pressure and zero total.
  EXPECT_EQ(Frame.edtPlateLoading->text(), "0.0");
  EXPECT_EQ(Frame.edtTotalPlateLoad->text(), "0.00");
  enter(Frame.edtPlateLoading, "150");
  ASSERT_EQ(plateLoads()->GetCount(), 1);
  // Kept across the second entry: reading the new pressure through this same pointer shows that
  // the load was changed in place and not replaced.
  const auto load = plateLoads()->ItemByPlate(Plate);
  ASSERT_TRUE(load);
  // Typed in kPa, stored in Pa: 150 becomes 150000.
  EXPECT_DOUBLE_EQ(load->GetPressure(), 150000);
  EXPECT_EQ(Frame.edtTotalPlateLoad->text(), "7500.00") << "150 kPa × 50 m²";
  enter(Frame.edtPlateLoading, "200");
  EXPECT_EQ(plateLoads()->GetCount(), 1);
  EXPECT_DOUBLE_EQ(load->GetPressure(), 200000);
}

// A value typed and kept is shown back at once in the panel's format, as it is after the panel is reopened.
TEST_F(PlatePanel, AKeptValueIsShownBackInThePanelsFormatAtOnce) {
  auto ctrl = open(Plate->GetID());
  struct TCase {
    QLineEdit* Edit;
    const char* Typed;
    const char* Shown;
  };
  // The modulus case has a fraction, 32500.4, which the panel's format without decimals shows as
  // 32500. The others gain trailing zeros or stay as typed.
  for (const TCase& c : {TCase{Frame.edtPlateDepth, "148", "148.00"}, TCase{Frame.edtPlateLoading, "150", "150.0"},
                         TCase{Frame.edtPlateE, "32500.4", "32500"}, TCase{Frame.edtPlate_v, "0.3", "0.30"},
                         TCase{Frame.edtPlateH, "300", "300"}}) {
    enter(c.Edit, c.Typed);
    EXPECT_EQ(c.Edit->text(), c.Shown) << c.Typed;
  }
  EXPECT_DOUBLE_EQ(Plate->GetZ(), 148);
}

TEST_F(PlatePanel, EmptyOrBadEntriesChangeNothingAndShowTheStoredValue) {
  auto ctrl = open(Plate->GetID());
  // Makes the plate load first, so that the pressure edit too has a stored value to fall back to.
  enter(Frame.edtPlateLoading, "100");
  struct TCase {
    QLineEdit* Edit;
    const char* Shown;
  };
  for (const TCase& c : {TCase{Frame.edtPlateDepth, "-1.50"}, TCase{Frame.edtPlateLoading, "100.0"},
                         TCase{Frame.edtPlateE, "30000"}, TCase{Frame.edtPlate_v, "0.20"},
                         TCase{Frame.edtPlateH, "250"}}) {
    for (const char* bad : {"", "-"}) {
      // The text is set and applied directly, so the outcome does not hang on whether the edit
      // would accept such keys or send a commit for them.
      c.Edit->setText(bad);
      ctrl->ApplyEditValue(c.Edit);
      EXPECT_EQ(c.Edit->text(), c.Shown) << bad;
    }
  }
  // The edits could show the old text while the model had changed, so the stored values are
  // checked as well.
  EXPECT_DOUBLE_EQ(Plate->GetZ(), -1.5);
  EXPECT_DOUBLE_EQ(Plate->GetDefMod(), 3e10);
  EXPECT_DOUBLE_EQ(Plate->GetNu(), 0.2);
  EXPECT_DOUBLE_EQ(Plate->GetThickness(), 0.25);
  EXPECT_DOUBLE_EQ(plateLoads()->ItemByPlate(Plate)->GetPressure(), 100000);
}

TEST_F(PlatePanel, MovingAVertexUpdatesAreaAndTotalLoadAtOnce) {
  auto ctrl = open(Plate->GetID());
  enter(Frame.edtPlateLoading, "20");
  const auto adapter = Frame.drwgrdPlatePnts->Data();
  ASSERT_TRUE(adapter);
  // Drops what opening the panel and entering the pressure sent, so that the list below holds the
  // vertex move alone.
  Logger.Seen.clear();
  // Row 0 is the header and column 1 is X, so row 3 is the third vertex. In a four-point outline
  // that keeps its first point, the third is the same corner in either direction.
  adapter->SetData(1, 3, "14");  // (10, 5) moves to (14, 5)
  const double area = shoelace({{0, 0}, {10, 0}, {14, 5}, {0, 5}});
  EXPECT_DOUBLE_EQ(Plate->GetArea(), area);
  // The area grows from 50 to 60, so the edits should read 60.00 and, at 20 kPa, 1200.00.
  EXPECT_EQ(Frame.edtPlateArea->text(), Num(area, 2));
  EXPECT_EQ(Frame.edtTotalPlateLoad->text(), Num(20 * area, 2));
  // One notification exactly: a second one for the same move would fail here.
  EXPECT_EQ(Logger.Seen, std::vector<TNotifType>{ntSelectDataRefresh});

  adapter->SetData(2, 3, "abc");
  EXPECT_DOUBLE_EQ(Plate->GetArea(), area) << "an unparsable cell changes nothing";
  // Nine rows would be the header and eight vertices; the plate must still have its four.
  adapter->SetRowCount(9);
  EXPECT_EQ(Plate->GetAllContourPoints()->GetCount(), 4) << "the grid adds no vertex";
}

// A plate at site coordinates showed Y = 6012330.76 as 6012330.80 (eight significant digits) while its area was
// that of .76. Every vertex shows to the millimetre; a typed coordinate is stored as typed.
TEST_F(PlatePanel, SiteCoordinatesShowTheirMillimetresAndATypedOneIsKept) {
  const auto site = addPlate({{{512330.25, 6012300.5}, {512352.122, 6012300.5}, {512352.122, 6012330.76},
                               {512330.25, 6012330.76}}});
  auto ctrl = open(site->GetID());
  const auto adapter = Frame.drwgrdPlatePnts->Data();
  ASSERT_TRUE(adapter);
  std::vector<std::string> rows;
  // Rows start at 1 to pass the header; columns 1 and 2 are X and Y.
  for (int32_t row = 1; row <= 4; ++row) rows.push_back(adapter->GetData(1, row) + " " + adapter->GetData(2, row));
  // In the core's own orientation of the outline.
  EXPECT_EQ(rows, (std::vector<std::string>{"512330.250 6012300.500", "512330.250 6012330.760",
                                            "512352.122 6012330.760", "512352.122 6012300.500"}));
  // The sides are 512352.122 - 512330.25 = 21.872 and 6012330.76 - 6012300.5 = 30.26, which gives
  // 661.85 after rounding.
  EXPECT_EQ(Frame.edtPlateArea->text(), Num(21.872 * 30.26, 2));
  adapter->SetData(2, 3, "6012330.7615");
  // Compared exactly, without a tolerance: the model keeps all four decimals while the grid, read
  // next, rounds to three. Grid row 3 is point index 2.
  EXPECT_EQ(site->GetAllContourPoints()->GetItem(2)->GetY(), 6012330.7615);
  EXPECT_EQ(adapter->GetData(2, 3), "6012330.762");
}

TEST_F(PlatePanel, TwoContoursNumberedThrough) {
  const auto two = addPlate({{{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {{5, 0}, {8, 0}, {8, 3}}});
  auto ctrl = open(two->GetID());
  const auto adapter = Frame.drwgrdPlatePnts->Data();
  // Four and three vertices and the header row.
  ASSERT_EQ(adapter->GetRowCount(), 8);
  std::vector<std::string> rows;
  for (int32_t row = 1; row < 8; ++row)
    rows.push_back(adapter->GetData(0, row) + ":" + adapter->GetData(1, row) + "," + adapter->GetData(2, row));
  // The contours as the core keeps them (its own orientation), one after the other.
  std::vector<std::string> expected;
  const auto contours = two->GetContours();
  ASSERT_EQ(contours->GetCount(), 2);
  for (int32_t c = 0; c < contours->GetCount(); ++c) {
    const auto points = contours->GetItem(c)->GetPoints();
    // The number comes from the size of the whole list, so it runs on over the contours: after
    // four points of the first, the second starts at 5.
    for (int32_t i = 0; i < points->GetCount(); ++i)
      expected.push_back(std::to_string(expected.size() + 1) + ":" + CoordNum(points->GetItem(i)->GetX()).toStdString() +
                         "," + CoordNum(points->GetItem(i)->GetY()).toStdString());
  }
  EXPECT_EQ(rows, expected);
  // Index 4 is the first vertex of the second contour, whose number must not restart at 1.
  EXPECT_EQ(rows[4].substr(0, 2), "5:");
}

TEST_F(PlatePanel, NoPlateFoundDisablesAndEmpties) {
  auto ctrl = open(Plate->GetID());
  Comm.GetSelectionInfoList().Clear();
  // An ID that no plate of the project has, put under a panel that is already open. This covers a
  // plate that vanishes between two refreshes.
  Comm.GetSelectionInfoList().Add(otPlate, 424242);
  ctrl->RefreshData();
  EXPECT_FALSE(Frame.pnlPlate->isVisible());
  EXPECT_FALSE(Frame.pnlPlate->isEnabled());
  for (QLineEdit* edit : {Frame.edtPlateDepth, Frame.edtPlateLoading, Frame.edtPlateE, Frame.edtPlate_v,
                          Frame.edtPlateH}) {
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_TRUE(edit->text().isEmpty());
  }
  EXPECT_FALSE(Frame.btnPlateDel->isEnabled());
  // The header row stays when there are no vertices.
  EXPECT_EQ(Frame.drwgrdPlatePnts->RowCount(), 1);
}

TEST_F(PlatePanel, DeletingThePlateEmptiesTheSelection) {
  auto ctrl = open(Plate->GetID());
  // Uses the button itself, so its connection to the controller is tested along with the deletion.
  QTest::mouseClick(Frame.btnPlateDel, Qt::LeftButton);
  EXPECT_EQ(Project->GetModel()->GetPlates()->GetCount(), 0);
  EXPECT_EQ(Comm.GetSelectionInfoList().Count(), 0);
  // The controller must let go of the plate too, or a later edit would write to an object no
  // longer in the model.
  EXPECT_FALSE(ctrl->GetPlate());
  EXPECT_FALSE(Frame.pnlPlate->isVisible());
  const auto& seen = Logger.Seen;
  // Searched for and not compared as a whole list, since other notifications may come with a
  // deletion.
  EXPECT_NE(std::find(seen.begin(), seen.end(), ntRefreshModelTreeSelections), seen.end());
}

}  // namespace
}  // namespace editor
