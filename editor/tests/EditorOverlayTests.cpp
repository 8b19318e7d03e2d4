// The drawn objects and the overlay scene that paints them.
#include <gtest/gtest.h>

#include "Common.Geometry.Classes.Polygon.h"
#include "Common.Geometry.Classes.h"
#include "EditorFakes.h"
#include "RecordingPainter.h"
#include "SceneDoubles.h"
#include "Unit_DrawnObjects.h"

namespace editor {
namespace {

using common::IPtr;
using common::Make;

// Each drawn object is handed a recording painter, and the calls it leaves there are compared as
// text with the expected ones. Single objects go through drawnBy, which uses a fresh painter each
// time. The scene tests instead build an Overlay, where a root scene with its own painter repaints
// and must reach the object list through the child scene. Separate tests cover how the list owns
// and removes its objects, how a colour table record is filled, and what the application fake logs
// and answers.
IPtr<common::IKVPointList> pointsOf(std::initializer_list<std::pair<double, double>> Points) {
  IPtr<common::IKVPointList> list = Make<common::TKVPointList>();
  for (const auto& [x, y] : Points) list->AddNew(x, y);
  return list;
}

IPtr<common::IKVPolygon> polygonOf(std::initializer_list<std::pair<double, double>> Points) {
  IPtr<common::IKVPolygon> polygon = Make<common::TKVPolygon>();
  for (const auto& [x, y] : Points) polygon->GetPoints()->AddNew(x, y);
  return polygon;
}

// The calls are read only after both draws, so an object that kept the painter from the first Draw
// and used it in the second would show up as an extra call.
std::vector<std::string> drawnBy(TDrawnObject& Object) {
  auto painter = Make<TRecordingPainter>();
  Object.Draw(painter.get());
  Object.Draw(nullptr);  // without a painter: nothing, no fault
  std::vector<std::string> out;
  for (const auto& c : painter->Calls) out.push_back(c.AsText());
  return out;
}

using Calls = std::vector<std::string>;

TEST(DrawnObjects, EachKindDrawsItsOwnPainterCalls) {
  TPointSelection point(1, 2, true, 7);
  TTmpPointSelection temp(3, 4, true, -1);
  TPointPlace place(5, 6);
  TDirLine dir(0, 0, 1, 1);
  TMeasureLine measure(1, 2, 3, 4);
  auto area = pointsOf({{0, 0}, {1, 0}, {1, 1}});
  TMeasureArea measureArea(area);
  EXPECT_EQ(drawnBy(point), Calls{"DrawSelectedPoint(1, 2)"});
  EXPECT_EQ(point.GetObjectID(), 7);
  EXPECT_EQ(drawnBy(temp), Calls{"DrawTempPoint(3, 4)"});
  EXPECT_EQ(drawnBy(place), Calls{"DrawSelectedPoint(5, 6)"});
  EXPECT_EQ(drawnBy(dir), Calls{"DrawSectionLineSegment(0, 0, 1, 1)"});
  EXPECT_EQ(drawnBy(measure), Calls{"DrawMeasureLine(1, 2, 3, 4)"});
  EXPECT_EQ(drawnBy(measureArea), Calls{"DrawMeasureArea()"});
  TMeasureArea noArea(nullptr);
  EXPECT_TRUE(drawnBy(noArea).empty());
}

TEST(DrawnObjects, BoxIsDrawnFromContourPointsZeroAndTwo) {
  // Points 0 and 2 are (1, 2) and (5, 8), opposite corners, and they give the four numbers of the
  // call.
  TSelectionBox box(polygonOf({{1, 2}, {5, 2}, {5, 8}, {1, 8}}));
  EXPECT_EQ(drawnBy(box), Calls{"DrawSelectionBox(1, 2, 5, 8)"});
  TSelectionBox noContour(nullptr);
  EXPECT_TRUE(drawnBy(noContour).empty());
  // Two points leave index 2 empty, so the box has no second corner and draws nothing.
  TSelectionBox unfinished(polygonOf({{1, 2}, {5, 2}}));
  EXPECT_TRUE(drawnBy(unfinished).empty());
}

TEST(DrawnObjects, ContourMarksItsFirstPointAndFollowsItsCreatorsEdits) {
  auto contour = polygonOf({});
  TContourSelection selection(contour);
  EXPECT_EQ(drawnBy(selection), Calls{"DrawSelectedContour()"});
  // The points are added after the selection was built, so the second drawing proves that it
  // shares the polygon and took no copy.
  contour->GetPoints()->AddNew(3, 4);
  contour->GetPoints()->AddNew(6, 4);
  // The outer parentheses keep the comma between the strings from splitting the macro's arguments.
  EXPECT_EQ(drawnBy(selection), (Calls{"DrawSelectedContour()", "DrawSelectedPoint(3, 4)"}));
  TContourSelection none(nullptr);
  EXPECT_TRUE(drawnBy(none).empty());
}

TEST(DrawnObjects, VectorDrawsOneSegmentPerPointAfterTheFirst) {
  TVectorLine single(pointsOf({{1, 1}}));
  EXPECT_TRUE(drawnBy(single).empty());
  // Three points give two segments, each starting where the previous one ended.
  TVectorLine three(pointsOf({{0, 0}, {2, 0}, {2, 3}}));
  EXPECT_EQ(drawnBy(three), (Calls{"DrawSectionLineSegment(0, 0, 2, 0)", "DrawSectionLineSegment(2, 0, 2, 3)"}));
  TSoilSectionLine none(nullptr);
  EXPECT_TRUE(drawnBy(none).empty());
}

struct Overlay {
  std::vector<std::string> log;
  IPtr<TRecordingPainter> painter = Make<TRecordingPainter>();
  IPtr<TMarkScene> root = Make<TMarkScene>("R", &log);
  TDrawnObjectsList list;
  IPtr<TMdEditorScene> scene = Make<TMdEditorScene>(&list);
  Overlay() {
    root->SetGraph(painter);
    root->AddScene(scene);
  }
  // Members are destroyed in reverse order, so the list goes before the root. Disconnecting first
  // keeps the root from reaching a scene whose list pointer is already dead.
  ~Overlay() { scene->DisConnectFromParent(); }
  Calls drawCalls() const {
    Calls out;
    for (const auto& c : painter->Calls)
      if (c.Name != "BeginPaint" && c.Name != "EndPaint") out.push_back(c.AsText());
    return out;
  }
};

TEST(MdEditorScene, DrawsTheListInLayersAllAndThins) {
  Overlay o;
  o.root->Repaint();
  EXPECT_TRUE(o.drawCalls().empty());

  o.list.Add(std::make_unique<TMeasureLine>(0, 0, 3, 4));
  o.list.Add(std::make_unique<TPointPlace>(1, 1));
  o.painter->ClearCalls();
  o.root->Repaint();
  // One Repaint paints the whole list twice, once per layer, and each pass keeps the order of Add.
  EXPECT_EQ(o.drawCalls(), (Calls{"DrawMeasureLine(0, 0, 3, 4)", "DrawSelectedPoint(1, 1)", "DrawMeasureLine(0, 0, 3, 4)",
                                  "DrawSelectedPoint(1, 1)"}));
}

TEST(MdEditorScene, DrawsNothingThroughAPainterThatIsNotThePlanPainter) {
  Overlay o;
  o.painter->AnswersRuvoltPainter = false;
  o.list.Add(std::make_unique<TMeasureLine>(0, 0, 3, 4));
  o.root->Repaint();
  EXPECT_TRUE(o.drawCalls().empty());
  // The paint did begin, so the missing draw calls come from the scene turning this painter down
  // and not from a repaint that never ran.
  EXPECT_EQ(o.painter->Count("BeginPaint"), 1);
}

TEST(DrawnObjectsList, RemovingAnObjectFreesItAndAnUnknownOneIsIgnored) {
  TDrawnObjectsList list;
  // It has the same coordinates as the first object in the list, so the unchanged count shows that
  // Remove compares addresses, not contents.
  TMeasureLine outside(0, 0, 1, 1);
  auto* line = list.Add(std::make_unique<TMeasureLine>(0, 0, 1, 1));
  auto* point = list.Add(std::make_unique<TPointPlace>(2, 2));
  list.Remove(&outside);
  EXPECT_EQ(list.Count(), 2);
  // The list owns its objects, so line dangles from here on; point stays valid and moves down to
  // index 0.
  list.Remove(line);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Item(0), point);
  EXPECT_EQ(list.Item(1), nullptr);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

TEST(ColorTableRec, MakeFillsTheSevenFieldsInOrder) {
  const uint32_t colors[] = {0xFF0000FF, 0xFF00FF00};
  const double values[] = {0, 1.5, 3};
  int32_t param = 0;
  const auto rec = common::TColorTableRec::Make(
      "см", [](double, void*) { return 2; }, &param, 1, colors, values, 3);
  EXPECT_EQ(rec.Title, "см");
  EXPECT_EQ(rec.DigitCountFunc(1.0, nullptr), 2);
  EXPECT_EQ(rec.DigitCountParam, &param);
  EXPECT_EQ(rec.AddDigitCount, 1);
  // This compares addresses: the record points at the caller's arrays, which must therefore
  // outlive it.
  EXPECT_EQ(rec.Colors, colors);
  EXPECT_EQ(rec.Values, values);
  EXPECT_EQ(rec.ValueCount, 3);

  // The recording painter reads the bounds and the band colours through the record.
  auto painter = Make<TRecordingPainter>();
  painter->DrawColorLegend(&rec, 1);
  // After the count 3 come the three bounds and then only two colours, since three bounds enclose
  // two bands. The colours are recorded as decimal numbers, hence to_string.
  EXPECT_EQ(painter->Calls.front().AsText(),
            "DrawColorLegend(1, 1, 3, 0, 1.5, 3, " + std::to_string(0xFF0000FFu) + ", " +
                std::to_string(0xFF00FF00u) + ", \"см\")");
}

TEST(PlateApplicationFake, RecordsCallsAndAnswersWhatIsSet) {
  auto application = Make<TRecordingPlateApplication>();
  application->Painter = Make<TRecordingPainter>();
  IPtr<app::IPlateApplication> a = application;
  EXPECT_TRUE(common::Supports<common::IRuvoltPainter>(a->CreatePainter(app::ptPlatePainter)));
  // No scene was set on the fake, so the answer is empty, yet the call is still logged.
  EXPECT_FALSE(a->CreateScene(2));
  a->ActivateMonitor(app::TMonitorType::mtSoilSection);
  a->DeActivateModule(app::mtSecViewer);
  EXPECT_EQ(application->Calls, (std::vector<std::string>{"CreatePainter(1)", "CreateScene(2)", "ActivateMonitor(1)",
                                                          "DeActivateModule(2)"}));
}

}  // namespace
}  // namespace editor
