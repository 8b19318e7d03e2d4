/*
 * Drives the section viewer and its window against two recording painters: Plan receives the
 * section line on the plan, the inherited Painter receives the section itself. Tests of the
 * picture put boreholes into a project, hand it to the viewer and compare the section data or the
 * recorded calls. Tests of the window show it and let the event loop run until its paint box has
 * its size. The last test swaps the recorder for a painter from a loaded module and reads pixels.
 * The viewer works in negated levels: ground at level 100 is drawn at -100.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTest>
#include <QWheelEvent>
#include <cmath>
#include <functional>
#include <limits>

#include "EditorFakes.h"
#include "PaintCallPoints.h"
#include "RecordingPainter.h"
#include "RuvoltCore.CalculatedData.PlateData.h"
#include "SceneDoubles.h"
#include "SceneTestProject.h"
#include "SectionTestBase.h"
#include "Secorra.SectionViewer.h"
#include "Secorra.SoilSecSystem.h"

namespace {

using common::IPtr;
using common::Make;
using editor::TRecordingPainter;
using namespace scenes;
using namespace scenes::test;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Runs the event loop until Done or two seconds have passed.
bool waitFor(const std::function<bool()>& Done) {
  QElapsedTimer timer;
  timer.start();
  while (!Done() && timer.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  // Asked once more because the last batch of events may have met the condition just as the time
  // ran out. Done is called repeatedly, so it must not change anything.
  return Done();
}

// Tests that loop over cases call SetUp and TearDown themselves to give each case a fresh project,
// viewer and plan.
class SectionViewerTest : public TSectionTestBase {
 protected:
  void SetUp() override {
    // The base goes first: it makes Painter, which the viewer is given below.
    TSectionTestBase::SetUp();
    Viewer = Make<TSectionViewer>();
    Viewer->SetSectionPainter(Painter);
    // The plan: 10 pixels per model unit, pixel (200, 300) is the model point (20, 30).
    Plan = Make<TRecordingPainter>();
    Plan->SetViewport(nullptr, 0, 0, 1000, 1000);
    Plan->SetRealRect(0, 0, 100, 100);
    Viewer->GetEditScene()->SetGraph(IPtr<common::IBasePainter>(Plan));
  }
  void TearDown() override {
    // A test that ended with its own TearDown has left Viewer null, and the framework then calls
    // this a second time.
    if (!Viewer) return;
    Viewer->GetEditScene()->SetGraph(nullptr);
    Viewer.reset();
  }
  // Needs a Viewer: not to be called between TearDown and the next SetUp.
  const TSectionData& Data() const { return *Viewer->GetSectionData(); }
  // Three boreholes around (50, 40), each with sand over clay, tops at 100.
  void AddTriangleOfBoreholes() {
    // Each column is 10 deep, so the section's bottom is level 90 throughout, while the boundary
    // between sand and clay lies at 98, 97 and 96.
    AddBorehole(Project, 0, 0, 100, {{Sand, 2}, {Clay, 8}});
    AddBorehole(Project, 100, 0, 100, {{Sand, 3}, {Clay, 7}});
    AddBorehole(Project, 50, 100, 100, {{Sand, 4}, {Clay, 6}});
  }

  IPtr<TSectionViewer> Viewer;
  // Kept apart from Painter so that a test can tell a redrawn line on the plan from a repainted
  // section.
  IPtr<TRecordingPainter> Plan;
};

// Boreholes are (X, Y) positions; the line is expected to run from (X1, Y1) to (X2, Y2).
struct TDefaultLineCase {
  std::vector<std::pair<double, double>> Boreholes;
  double X1, Y1, X2, Y2;
};

TEST_F(SectionViewerTest, DefaultLineSpansTheBoreholes) {
  // Without boreholes the line is a fixed diagonal. One at (3, 4) gets 5 each way: -2 to 8 and -1
  // to 9. Several give the corners of their bounding box; in the third case no borehole stands on
  // either corner, so a line that merely joined two boreholes would fail.
  const TDefaultLineCase cases[] = {
      {{}, 0, 0, 10, 10},
      {{{3, 4}}, -2, -1, 8, 9},  // a 10 x 10 diagonal centred on the one borehole
      {{{500010, 6000020}, {500000, 6000040}, {500030, 6000000}}, 500000, 6000000, 500030, 6000040},
  };
  for (const auto& c : cases) {
    SetUp();
    for (const auto& [x, y] : c.Boreholes) AddBorehole(Project, x, y, 100, {{Sand, 2}});
    Viewer->SetProject(Project);
    EXPECT_TRUE(Data().GetPointsFixed());
    // Drops what SetProject may have drawn, so the single call expected below comes from this
    // paint.
    Plan->ClearCalls();
    Viewer->GetEditScene()->PaintTo(IPtr<common::IBasePainter>(Plan), editor::sltThins);
    ASSERT_EQ(Plan->Calls.size(), 1u) << c.Boreholes.size();
    EXPECT_EQ(Plan->Calls[0].Args, (std::vector<double>{c.X1, c.Y1, c.X2, c.Y2})) << Plan->AsText();
    EXPECT_EQ(Plan->Calls[0].Name, "DrawSectionLineSegment");
    // The default line exists even without boreholes, but there is nothing to cut, so the draw
    // data stays invalid.
    EXPECT_EQ(Data().GetDrawDataValid(), !c.Boreholes.empty()) << c.Boreholes.size();
    TearDown();
  }
}

TEST_F(SectionViewerTest, DepthsAreNegatedLevelsDownToOneCommonBottom) {
  AddBorehole(Project, 3, 4, 100, {{Sand, 2}, {Clay, 3}});
  Viewer->SetProject(Project);
  ASSERT_TRUE(Data().GetDrawDataValid());
  // How many columns the section has is left open; whatever their number, they must agree, as
  // there is only one borehole to take soils from.
  const int32_t n = Data().GetSectionBoreholes()->GetCount();
  ASSERT_GE(n, 1);
  for (int32_t i = 0; i < n; ++i) {
    // Sand 2 thick from level 100 gives -100 to -98, the clay 3 thick below it -98 to -95.
    EXPECT_DOUBLE_EQ(Data().GetH1s(i, 0), -100) << i;
    EXPECT_DOUBLE_EQ(Data().GetH2s(i, 0), -98) << i;
    EXPECT_DOUBLE_EQ(Data().GetH1s(i, 1), -98) << i;
    EXPECT_DOUBLE_EQ(Data().GetH2s(i, 1), -95) << i;
  }
  // A column or layer index one past the end yields 0 and does not fail.
  EXPECT_EQ(Data().GetH1s(n, 0), 0);
  EXPECT_EQ(Data().GetH2s(0, 2), 0);
  Paint(Viewer->GetSectionScene(), editor::sltBulks);
  const double W = Data().GetVisW();
  // The whole box with margins of 20 % of its depth: -100 - 1 to -95 + 1.
  ASSERT_FALSE(Painter->Calls.empty());
  EXPECT_EQ(Painter->Calls[0].Name, "SetRealRect");
  EXPECT_EQ(Painter->Calls[0].Args, (std::vector<double>{0, -101, W, -94}));
  const auto layers = CallsNamed(*Painter, "DrawSoilLayer");
  ASSERT_EQ(layers.size(), 2u) << Painter->AsText();
  EXPECT_EQ(layers[0].Texts, (std::vector<std::string>{"ИГЭ-1", "Песок"}));
  // The shading index that the base's SetUp gave to Sand.
  EXPECT_EQ(layers[0].Args, (std::vector<double>{3}));
  EXPECT_EQ(editor::PointsText(layers[1]).substr(0, 10), "{(0, -98) ");

  // Columns ending at different depths share the deepest bottom, also where the ground stands above level 0.
  SetUp();
  // This column ends at 100 - 2 - 3 = 95, the next at 101 - 4 - 4 = 93. The clay here is therefore
  // expected to reach down to 93 as well.
  AddBorehole(Project, 0, 0, 100, {{Sand, 2}, {Clay, 3}});
  AddBorehole(Project, 20, 0, 101, {{Sand, 4}, {Clay, 4}});
  Viewer->SetProject(Project);
  ASSERT_TRUE(Data().GetDrawDataValid());
  const int32_t m = Data().GetSectionBoreholes()->GetCount();
  ASSERT_GE(m, 2);
  // The default line runs from (0, 0) to (20, 0), so the first and last columns stand at the
  // boreholes themselves.
  EXPECT_DOUBLE_EQ(Data().GetH1s(0, 0), -100);
  EXPECT_DOUBLE_EQ(Data().GetH1s(m - 1, 0), -101);
  for (int32_t i = 0; i < m; ++i) EXPECT_DOUBLE_EQ(Data().GetH2s(i, 1), -93) << i;
  // The overall range takes the highest ground and the deepest bottom, here from different
  // boreholes.
  EXPECT_DOUBLE_EQ(Data().GetH1(), -101);
  EXPECT_DOUBLE_EQ(Data().GetH2(), -93);
}

// Rect holds the expected SetRealRect arguments. For a thickness of 10 the section lies between
// -100 and -90; 20 % of 10 is 2, which gives -102 and -88. The width of 100 is the distance
// between the two boreholes.
struct TViewerFitCase {
  double Thickness;
  std::vector<double> Rect;
};

TEST_F(SectionViewerTest, FitShowsTheWholeSectionWithMargins) {
  const TViewerFitCase cases[] = {
      {50, {0, -110, 100, -40}},   // no top band in this generation: 20 % of 50 above and below
      {10, {0, -102, 100, -88}},
      {0, {0, -101, 100, -99}},    // no depth: widened by 1 each way
  };
  for (const auto& c : cases) {
    SetUp();
    AddBorehole(Project, 0, 0, 100, {{Sand, c.Thickness}});
    AddBorehole(Project, 100, 0, 100, {{Sand, c.Thickness}});
    Viewer->SetProject(Project);
    Paint(Viewer->GetSectionScene(), editor::sltBulks);
    ASSERT_FALSE(Painter->Calls.empty()) << c.Thickness;
    EXPECT_EQ(Painter->Calls[0].Name, "SetRealRect");
    EXPECT_EQ(Painter->Calls[0].Args, c.Rect) << c.Thickness;
    // Fitted once per new data: the next paint keeps the user's zoom.
    Paint(Viewer->GetSectionScene(), editor::sltBulks);
    EXPECT_EQ(Painter->Count("SetRealRect"), 0) << c.Thickness;
    TearDown();
  }
}

TEST_F(SectionViewerTest, PlateCutIsDrawnAtItsDepthAlongTheGround) {
  AddBorehole(Project, 0, 0, 100, {{Sand, 10}});
  AddBorehole(Project, 100, 0, 100, {{Sand, 10}});
  // The line runs along Y = 0 from X = 0 to 100 and crosses this plate from X = 20 to 60; those
  // are the two distances expected in the call, followed by the negated base level.
  AddRectPlate(Project, 20, -10, 60, 10, 98.5, 0.6);
  Viewer->SetProject(Project);
  Paint(Viewer->GetSectionScene(), editor::sltBulks);
  const auto cuts = CallsNamed(*Painter, "DrawPolylineAtDepth");
  ASSERT_EQ(cuts.size(), 1u) << Painter->AsText();
  EXPECT_EQ(cuts[0].Args, (std::vector<double>{20, 60, -98.5}));
  // The points are the ground line from its start at X = 0, not just the stretch over the plate;
  // the cut's ends are passed separately as arguments.
  EXPECT_EQ(editor::PointsText(cuts[0]).substr(0, 11), "{(0, -100) ");
  // This generation draws no water, jet fields, labels, rulers or grid.
  for (const char* name : {"DrawWaterPolygon", "DrawSectionMark", "DrawPointLabel", "DrawGrid", "DrawAxisX"})
    EXPECT_EQ(Painter->Count(name), 0) << name;
}

// Plate cuts of a fixed list: one with T1 not a number, one with T2 not a number, one across.
class TFakePlateData : public common::TInterfacedObject, public virtual core::IPlateData {
 public:
  RV_INTERFACES(common::TInterfacedObject, core::IPlateData)
  IPtr<core::ISectionPlateList> CreateSection(double, double, double, double) override {
    auto list = Make<core::TSectionPlateList>();
    // The first two values are the ends of the cut as fractions of the line's length, followed by
    // level and thickness.
    list->AddNew(NaN, 0.5, 98, 0.5);
    list->AddNew(0.2, NaN, 98, 0.5);
    list->AddNew(0.3, 0.6, 98.5, 0.6);
    return list;
  }
  IPtr<core::ISectionPlateList> CreateSection(const IPtr<common::IKVPoint>&, const IPtr<common::IKVPoint>&) override {
    // Both overloads give the same list and ignore the line, so it does not matter which one the
    // code under test calls.
    return CreateSection(0, 0, 0, 0);
  }
  core::TPlateType GetPlateType(int32_t) override { return core::ptFlexible; }
};

// Hands on the borehole data it is given, so the soils are cut as usual, and replaces the plate
// data. Pile and field data are null, which a caller has to cope with.
class TFakeCalculatedData : public common::TInterfacedObject, public virtual core::ICalculatedData {
 public:
  RV_INTERFACES(common::TInterfacedObject, core::ICalculatedData)
  explicit TFakeCalculatedData(IPtr<core::IBoreholeData> Boreholes) : FBoreholes(std::move(Boreholes)) {}
  IPtr<core::IBoreholeData> GetBoreholeData() override { return FBoreholes; }
  IPtr<core::IPlateData> GetPlateData() override { return Make<TFakePlateData>(); }
  IPtr<core::IPileData> GetPileData() override { return {}; }
  IPtr<core::IFieldData> GetFieldData() override { return {}; }

 private:
  IPtr<core::IBoreholeData> FBoreholes;
};

// A real project whose plate cuts come from TFakePlateData.
class TCutProject : public editor::TFakeProject {
 public:
  // The base is initialised before FReal, so Real is still set when GetModel is called on it and
  // is moved from only afterwards.
  explicit TCutProject(IPtr<core::IRuvoltProject> Real) : TFakeProject(Real->GetModel()), FReal(std::move(Real)) {}
  IPtr<core::ICalculatedData> GetCalculatedData() override {
    return Make<TFakeCalculatedData>(FReal->GetCalculatedData()->GetBoreholeData());
  }
  // Shares the real project's data, so a line set with SetLine on that project is seen through
  // this one too.
  IPtr<core::IAuxData> GetAuxData() override { return FReal->GetAuxData(); }

 private:
  IPtr<core::IRuvoltProject> FReal;
};

TEST_F(SectionViewerTest, PlateCutWithAnEndThatIsNotANumberIsNotDrawn) {
  AddBorehole(Project, 0, 0, 100, {{Sand, 10}});
  AddBorehole(Project, 100, 0, 100, {{Sand, 10}});
  SetLine(Project, {{0, 0}, {100, 0}});
  const IPtr<core::IRuvoltProject> project = Make<TCutProject>(Project);

  Viewer->SetProject(project);
  Paint(Viewer->GetSectionScene(), editor::sltBulks);
  const auto viewerCuts = CallsNamed(*Painter, "DrawPolylineAtDepth");
  ASSERT_EQ(viewerCuts.size(), 1u) << Painter->AsText();
  EXPECT_EQ(viewerCuts[0].Args, (std::vector<double>{30, 60, -98.5}));

  const IPtr<ISoilSecSystem> system = Make<TSoilSecSystem>();
  system->SetProject(project);
  Paint(system->GetSectionScene(), editor::sltBulks);
  const auto systemCuts = CallsNamed(*Painter, "DrawPolylineAtLevel");
  ASSERT_EQ(systemCuts.size(), 1u) << Painter->AsText();
  // The system draws in levels and not in negated ones: the same cut is at 98.5 here, and the
  // thickness of 0.6 is passed with a minus sign.
  EXPECT_EQ(systemCuts[0].Args, (std::vector<double>{30, 60, 98.5, -0.6}));
}

TEST_F(SectionViewerTest, PickingALineKeepsThePreviousSectionUntilTheSecondClick) {
  AddTriangleOfBoreholes();
  Viewer->SetProject(Project);
  Viewer->Activate(nullptr);
  ASSERT_TRUE(Data().GetDrawDataValid());
  Paint(Viewer->GetSectionScene(), editor::sltBulks);
  Paint(Viewer->GetSectionScene(), editor::sltBulks);  // the first paint fitted the view
  // Taken from a paint without SetRealRect, so it can be compared as text with later paints of an
  // unchanged section.
  const std::string before = editor::CallsWithPoints(*Painter);
  ASSERT_NE(before.find("DrawSoilLayer"), std::string::npos);
  const IPtr<editor::ICommandHandler> state = Viewer->GetCommandHandler();

  // The first click after activation starts a new line at the clicked point.
  state->LeftMouseDwn(200, 300, 0);
  // While the points are not fixed, the line's second end follows the mouse.
  EXPECT_FALSE(Data().GetPointsFixed());
  Plan->ClearCalls();
  state->MouseMoveTo(500, 300, 0);
  // Pixel (500, 300) is the model point (50, 30). If nothing was drawn, at(0) throws and the test
  // fails here.
  EXPECT_EQ(CallsNamed(*Plan, "DrawSectionLineSegment").at(0).AsText(), "DrawSectionLineSegment(20, 30, 50, 30)");
  Paint(Viewer->GetSectionScene(), editor::sltBulks);
  // The open line already differs from the old one, yet the section is still painted exactly as
  // before.
  EXPECT_EQ(editor::CallsWithPoints(*Painter), before);

  // A second click on the first point is ignored: the line stays open and nothing is repainted.
  Painter->ClearCalls();
  // Both recordings are emptied, so that a single call on either side would show that the click
  // was not ignored.
  Plan->ClearCalls();
  state->LeftMouseDwn(200, 300, 0);
  EXPECT_FALSE(Data().GetPointsFixed());
  EXPECT_TRUE(Painter->Calls.empty()) << Painter->AsText();
  EXPECT_TRUE(Plan->Calls.empty()) << Plan->AsText();
  state->MouseMoveTo(800, 300, 0);

  // The second click ends the line: the section follows it and is refitted.
  state->LeftMouseDwn(800, 300, 0);
  EXPECT_TRUE(Data().GetPointsFixed());
  ASSERT_TRUE(Data().GetDrawDataValid());
  // Pixels 200 and 800 are X = 20 and 80 on the plan, hence the section width of 60 below.
  EXPECT_EQ(Data().GetDrawPoint1().X, 20);
  EXPECT_EQ(Data().GetDrawPoint2().X, 80);
  EXPECT_NEAR(Data().GetVisW(), 60, 1e-9);
  // The test itself has not called Paint since Painter was cleared, so these calls come from the
  // click, and there is exactly one refit.
  EXPECT_EQ(Painter->Count("SetRealRect"), 1) << Painter->AsText();
  EXPECT_GE(Painter->Count("DrawSoilLayer"), 1);
  // Moves after the line is complete change nothing.
  Plan->ClearCalls();
  state->MouseMoveTo(100, 100, 0);
  EXPECT_TRUE(Plan->Calls.empty());
  EXPECT_EQ(Data().GetPoint2().X, 80);

  // The handler takes every other event without doing anything.
  bool processed = true;
  state->Escape(processed);
  // The flag went in as true, so false shows that the handler itself reported the key as not
  // processed.
  EXPECT_FALSE(processed);
  Viewer->DeActivate();
}

// ---------------------------------------------------------------------------------------------------------
// The window

// An application that deactivates the viewer module as the program does.
class TDeactivatingApplication : public editor::TRecordingPlateApplication {
 public:
  IPtr<ISectionViewer> Viewer;
  // Records the call first, then deactivates the viewer for its own module type only. With Viewer
  // empty it merely records.
  void DeActivateModule(app::TModuleType Module) override {
    TRecordingPlateApplication::DeActivateModule(Module);
    if (Module == app::mtSecViewer && Viewer) Viewer->DeActivate();
  }
};

TEST_F(SectionViewerTest, WindowIsAToolWindowStayingOnTop) {
  // Declared before the viewer and so destroyed after it; the opposite order has a test of its own
  // below.
  QWidget mainWindow;
  const IPtr<TSectionViewer> viewer = Make<TSectionViewer>(&mainWindow);
  TfrmScWvr* form = viewer->GetForm();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->windowTitle().toStdString(), "Сечение");
  EXPECT_EQ(form->size(), QSize(811, 234));
  EXPECT_EQ(form->windowType(), Qt::Tool);
  EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_EQ(form->parentWidget(), &mainWindow);
  EXPECT_FALSE(form->isVisible());
  viewer->Activate(nullptr);
  EXPECT_TRUE(form->isVisible());
  // The paint box gets its size from the layout only once events are processed, so it can't be
  // checked straight after Activate.
  EXPECT_TRUE(waitFor([&] { return form->GetPaintBox()->size() == QSize(811, 234); }));
  viewer->DeActivate();
  EXPECT_FALSE(form->isVisible());
}

TEST_F(SectionViewerTest, ClosingByTheFrameWhileActiveDeactivatesTheModule) {
  auto application = Make<editor::TRecordingPlateApplication>();
  TfrmScWvr* form = Viewer->GetForm();
  Viewer->Activate(IPtr<app::IPlateApplication>(application));
  ASSERT_TRUE(form->isVisible());
  // While active, the window asks the application to deactivate the module and refuses to close as
  // long as the viewer is still active afterwards.
  EXPECT_FALSE(form->close());
  EXPECT_EQ(application->Calls, (std::vector<std::string>{"DeActivateModule(2)"}));
  EXPECT_TRUE(form->isVisible());  // this application left the module active
  Viewer->DeActivate();
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(form->close());  // inactive: closes without asking
  EXPECT_EQ(application->Calls.size(), 1u);

  // As in the program: the module's deactivation deactivates the viewer, which closes its window.
  auto program = Make<TDeactivatingApplication>();
  program->Viewer = Viewer;
  Viewer->Activate(IPtr<app::IPlateApplication>(program));
  ASSERT_TRUE(form->isVisible());
  // DeActivateModule calls back into the viewer while close is still running; close must still
  // report success, and the application must be asked only once.
  EXPECT_TRUE(form->close());
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(program->Calls, (std::vector<std::string>{"DeActivateModule(2)"}));
  // Ends the application's hold on the viewer, which it would otherwise keep alive until it is
  // itself destroyed.
  program->Viewer.reset();
}

TEST_F(SectionViewerTest, EscapeClosesTheWindowAndDeactivatesTheViewer) {
  // A parent scene and a command pipe are attached only so that their counts can show the viewer
  // leaving both.
  auto parent = Make<editor::TMarkScene>("plan", nullptr);
  parent->AddScene(Viewer->GetEditScene());
  auto pipe = Make<editor::TCommandPipe>();
  Viewer->GetCommandHandler()->SetParent(IPtr<editor::ICommandHandlerBase>(pipe));
  ASSERT_EQ(pipe->GetHandlersCount(), 1);
  TfrmScWvr* form = Viewer->GetForm();
  Viewer->Activate(nullptr);
  ASSERT_TRUE(form->isVisible());
  QTest::keyClick(form, Qt::Key_Escape);
  EXPECT_FALSE(form->isVisible());
  // Without an application the viewer deactivated itself: off the plan and off the pipe.
  EXPECT_EQ(parent->GetChildrenCount(), 0);
  EXPECT_EQ(pipe->GetHandlersCount(), 0);
}

TEST_F(SectionViewerTest, WheelOverTheBoxZoomsAboutTheCursor) {
  TfrmScWvr* form = Viewer->GetForm();
  app::TPaintBox* box = form->GetPaintBox();
  Viewer->Activate(nullptr);
  ASSERT_TRUE(waitFor([&] { return box->size() == QSize(811, 234); }));
  // Delivers the event directly to Receiver, with At in that widget's own coordinates, and returns
  // whether it was accepted. A Delta of 120 is one notch of a common wheel.
  const auto turn = [&](QWidget* Receiver, QPointF At, int Delta) {
    QWheelEvent event(At, Receiver->mapToGlobal(At), QPoint(), QPoint(0, Delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(Receiver, &event);
    return event.isAccepted();
  };
  Painter->ClearCalls();
  EXPECT_TRUE(turn(box, QPointF(100, 50), -120));
  EXPECT_TRUE(turn(box, QPointF(300, 70), 120));
  const auto scales = CallsNamed(*Painter, "ScaleByScreenPoint");
  ASSERT_EQ(scales.size(), 2u) << Painter->AsText();
  // A notch of -120 gives the factor 1.1 and one of 120 gives 0.9, each about the cursor's
  // position in the box.
  EXPECT_EQ(scales[0].Args, (std::vector<double>{100, 50, 1.1}));
  EXPECT_EQ(scales[1].Args, (std::vector<double>{300, 70, 0.9}));

  Painter->ClearCalls();
  // X = 900 is to the right of the box, which is 811 wide, and Y = -5 is above it: the form must
  // leave both events unaccepted.
  EXPECT_FALSE(turn(form, QPointF(900, 50), -120));
  EXPECT_FALSE(turn(form, QPointF(100, -5), 120));
  EXPECT_EQ(Painter->Count("ScaleByScreenPoint"), 0) << Painter->AsText();
  Viewer->DeActivate();
}

TEST_F(SectionViewerTest, PaintRepaintsTheSceneAndResizeRebindsIt) {
  TfrmScWvr* form = Viewer->GetForm();
  app::TPaintBox* box = form->GetPaintBox();
  Viewer->Activate(nullptr);
  ASSERT_TRUE(waitFor([&] { return box->size() == QSize(811, 234); }));
  Painter->ClearCalls();
  form->resize(600, 150);
  ASSERT_TRUE(waitFor([&] { return box->size() == QSize(600, 150); }));
  const auto binds = CallsNamed(*Painter, "SetViewport");
  ASSERT_FALSE(binds.empty());
  // Resizing may bind the painter more than once on the way; only the last call has to carry the
  // final size.
  EXPECT_EQ(binds.back().Args, (std::vector<double>{0, 0, 600, 150}));
  EXPECT_EQ(Painter->GetViewportWnd(), box);
  EXPECT_EQ(box->GetSurface()->size(), QSize(600, 150));

  Painter->ClearCalls();
  // grab renders the box at once, without waiting for the event loop, so exactly one BeginPaint
  // and EndPaint pair is expected.
  box->grab();
  EXPECT_EQ(Painter->Count("BeginPaint"), 1) << Painter->AsText();
  EXPECT_EQ(Painter->Count("EndPaint"), 1);
  Viewer->DeActivate();
}

TEST_F(SectionViewerTest, MainWindowGoingFirstLeavesTheViewerWithoutWindow) {
  // On the heap, so that it can be deleted while the viewer is still in use.
  auto* mainWindow = new QWidget;
  const IPtr<TSectionViewer> viewer = Make<TSectionViewer>(mainWindow);
  viewer->SetSectionPainter(Painter);
  EXPECT_EQ(Painter->GetViewportWnd(), viewer->GetForm()->GetPaintBox());
  delete mainWindow;
  // Qt deletes the form along with its parent. The viewer must notice this and also unbind the
  // painter, which would otherwise keep a pointer to the destroyed paint box.
  EXPECT_EQ(viewer->GetForm(), nullptr);
  EXPECT_EQ(Painter->GetViewportWnd(), nullptr);
  // These calls have no expectations of their own: they only have to get by without a window.
  viewer->Activate(nullptr);
  viewer->SetSectionPainter(Painter);
  viewer->DeActivate();
}

// The viewer window painted through the plan painter module: the soil bands fill its middle. With
// RV_SECVIEWER_PNG set, the picture is written there to be looked at.
TEST_F(SectionViewerTest, WindowShowsTheSectionThroughThePlanPainter) {
  void* module = dlopen(RUVOLTGRAPHICS_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  using TCreatePainter = void (*)(common::IRuvoltPainter**, int32_t);
  const auto create = reinterpret_cast<TCreatePainter>(dlsym(module, "CreatePainter"));
  ASSERT_NE(create, nullptr);
  {
    common::IRuvoltPainter* raw = nullptr;
    create(&raw, 0);
    ASSERT_NE(raw, nullptr);
    const auto painter = IPtr<common::IRuvoltPainter>::Adopt(raw);
    AddTriangleOfBoreholes();
    // The default line is the diagonal from (0, 0) to (100, 100), which meets this plate between
    // (30, 30) and (60, 60).
    AddRectPlate(Project, 20, 30, 60, 60, 99, 0.6);
    Viewer->SetProject(Project);
    Viewer->SetSectionPainter(painter);
    Viewer->Activate(nullptr);
    app::TPaintBox* box = Viewer->GetForm()->GetPaintBox();
    ASSERT_TRUE(waitFor([&] { return box->size() == QSize(811, 234); }));
    const QImage picture = box->grab().toImage();
    if (!qEnvironmentVariableIsEmpty("RV_SECVIEWER_PNG")) picture.save(qEnvironmentVariable("RV_SECVIEWER_PNG"));
    ASSERT_EQ(picture.size(), QSize(811, 234));
    // The middle column is painted from the ground (all tops at 100) down to the common bottom, give or take
    // the outline's pixels, and nowhere else.
    const double top = painter->PhysToScreenY(-100), bottom = painter->PhysToScreenY(Data().GetH2());
    for (int y = 0; y < picture.height(); ++y) {
      // The rows near each edge are left unchecked. With top at 40, rows up to 37 must be white
      // and rows from 42 on painted, while 38 to 41 may be either.
      const bool inside = y > top + 1 && y < bottom - 1, outside = y < top - 2 || y > bottom + 2;
      // Column 405 is the middle of a picture 811 pixels wide.
      const bool white = picture.pixel(405, y) == qRgb(255, 255, 255);
      if (inside) {
        EXPECT_FALSE(white) << y;
      }
      if (outside) {
        EXPECT_TRUE(white) << y;
      }
    }
    // Without this a collapsed band would pass, since no row would count as inside.
    EXPECT_GT(bottom - top, 20);
    Viewer->DeActivate();
    // Releases the viewer, and with it its hold on the painter, before the module with the
    // painter's code is unloaded.
    TearDown();
  }
  EXPECT_EQ(dlclose(module), 0);
  // Gives the framework's own TearDown a complete fixture again.
  SetUp();
}

}  // namespace
