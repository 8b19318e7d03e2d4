// DXF import through Load: the reader's drawings become one underlay group, layer by layer, in metres; the project
// hears one addition; every failure leaves the project as it was; the underlay survives a save and an open.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>

#include "Common.Notifier.Classes.h"
#include "Core.Classes.Reader.h"
#include "Core.ColorTable.h"
#include "DXFMutation.h"
#include "ProjectFixture.h"
#include "RuvoltCore.Project.h"
#include "RuvoltSaverLoader.DxfImport.h"
#include "RuvoltSaverLoader.Format.h"
#include "RuvoltSaverLoader.Project.h"
#include "TestFiles.h"

using namespace outside::test;
using dxf::testing::entitiesDrawing;
using dxf::testing::TPairList;

namespace {

std::string drawingPath(const std::string& Name) { return std::string(DXF_DATA_DIR) + "/" + Name; }

// Every event the project's listeners hear.
class TEventLog : public common::TInterfacedObject, public virtual common::ISubscriber {
 public:
  RV_INTERFACES(TInterfacedObject, common::ISubscriber)
  void Notify(const IPtr<common::IInterface>& Sender, common::TNotifyType NotifyType, int32_t, int32_t, int32_t,
              void*) override {
    Events.push_back({Sender, NotifyType});
  }
  std::vector<std::pair<IPtr<common::IInterface>, common::TNotifyType>> Events;
};

struct DxfImport : ::testing::Test {
  TempFolder Folder;
  IPtr<core::TProject> Project = Make<core::TProject>();
  IPtr<core::IRuvoltProject> AsProject{static_cast<core::IRuvoltProject*>(Project.get())};
  IPtr<TEventLog> Log = Make<TEventLog>();
  IPtr<core::IProjectSaverLoader> Loader = NewSaverLoader();

  DxfImport() { Project->RegNotifyFunc(Log); }
  ~DxfImport() override {
    Project->UnRegNotifyFunc(Log);
    outside::SetDxfReaderLibraryForTests("");
  }
  IPtr<core::IAuxGeometryCollection> Groups() { return AsProject->GetAuxData()->GetGeometryCollection(); }
  // Loads a drawing written from its text.
  bool LoadText(const std::string& Text, const std::string& Name = "drawing.dxf") {
    WriteFile(Folder.File(Name), Text);
    return Loader->Load(Folder.File(Name), AsProject);
  }
};

// What a layer holds, counted.
struct TCounts {
  int32_t Points = 0, Lines = 0, Circles = 0, Texts = 0, Polygons = 0;
  bool operator==(const TCounts&) const = default;
};

std::ostream& operator<<(std::ostream& s, const TCounts& c) {
  return s << "{points " << c.Points << ", segments " << c.Lines << ", circles " << c.Circles << ", texts "
           << c.Texts << ", polygons " << c.Polygons << "}";
}

TCounts countsOf(const IPtr<core::IAuxGeometry>& Layer) {
  return {Layer->GetPoints()->GetCount(), Layer->GetLines()->GetCount(), Layer->GetCircles()->GetCount(),
          Layer->GetTexts()->GetCount(), Layer->GetPolygons()->GetCount()};
}

// The same counts straight from the reader's Ext geometry after duplicate removal: segments, circles, texts and
// outlines by their layer names; free points are the points that no segment ends in.
std::map<std::string, TCounts> readerCounts(const std::string& File) {
  auto reader = Make<dxf::TDXFReader>();
  EXPECT_TRUE(reader->Open(File)) << reader->GetLastErrorText();
  const auto ext = reader->GetData()->GetExtGeometry();
  ext->DeleteDuplicates();
  std::map<std::string, TCounts> result;
  std::set<int32_t> ends;
  for (const auto& l : ext->GetLineList()->ToArray()) {
    ++result[l->GetLayerName()].Lines;
    ends.insert(l->GetPoint1Index());
    ends.insert(l->GetPoint2Index());
  }
  for (int32_t i = 0; i < ext->GetPointList()->GetCount(); ++i)
    if (!ends.count(i)) ++result[ext->GetPointList()->GetItem(i)->GetLayerName()].Points;
  for (const auto& c : ext->GetCircleList()->ToArray()) ++result[c->GetLayerName()].Circles;
  for (const auto& t : ext->GetTextList()->ToArray()) ++result[t->GetLayerName()].Texts;
  for (const auto& p : ext->GetPolylineList()->ToArray()) ++result[p->GetLayerName()].Polygons;
  return result;
}

TEST_F(DxfImport, ReaderDrawingsBecomeOneGroupWithALayerPerDrawingLayer) {
  struct TCase {
    const char* File;
    const char* Group;
    double Unit;  // metres per drawing unit: R12 has no $INSUNITS (millimetres), the others say metres
    TCounts Walls, Piles;
  };
  // Walls: two lines and a 3D polyline (2 segments), plus from R2000 on a light polyline (2) and an MTEXT; the
  // red SOLID. Piles: the POINT, the CIRCLE and the TEXT, and the block's line, circle and SOLID inserted twice.
  const TCase cases[] = {{"drawing_r12.dxf", "drawing_r12", 0.001, {0, 4, 0, 0, 1}, {1, 2, 3, 1, 2}},
                         {"drawing_r2000_cp1251.dxf", "drawing_r2000_cp1251", 1, {0, 6, 0, 1, 1}, {1, 2, 3, 1, 2}},
                         {"drawing_r2007.dxf", "drawing_r2007", 1, {0, 6, 0, 1, 1}, {1, 2, 3, 1, 2}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File);
    Groups()->Clear();
    ASSERT_TRUE(Loader->Load(drawingPath(c.File), AsProject)) << Loader->GetErrorText();
    EXPECT_EQ(Loader->GetErrorText(), "");
    ASSERT_EQ(Groups()->GetCount(), 1);
    const auto group = Groups()->GetItem(0);
    EXPECT_EQ(common::Supports<common::IModelObject>(group)->GetName(), c.Group);
    // The layer table's order, not the order the entities come in (the POINT on "Сваи" is the first point).
    ASSERT_EQ(group->GetCount(), 2);
    EXPECT_EQ(group->GetItem(0)->GetName(), "Стены");
    EXPECT_EQ(group->GetItem(1)->GetName(), "Сваи");
    EXPECT_EQ(countsOf(group->GetItem(0)), c.Walls);
    EXPECT_EQ(countsOf(group->GetItem(1)), c.Piles);
    const auto expected = readerCounts(drawingPath(c.File));
    for (int32_t k = 0; k < group->GetCount(); ++k)
      EXPECT_EQ(countsOf(group->GetItem(k)), expected.at(group->GetItem(k)->GetName())) << k;

    // The first line runs from (0, 0) to (10, 0).
    const auto walls = group->GetItem(0);
    const auto first = walls->GetLines()->GetItem(0);
    EXPECT_EQ(first->GetX1(), 0.0);
    EXPECT_EQ(first->GetX2(), 10 * c.Unit);
    // The second line starts where the first ends: one point object.
    EXPECT_TRUE(common::SameObject(first->GetPoint2(), walls->GetLines()->GetItem(1)->GetPoint1()));
    // Layer's point objects are shared, never copied: AllPoints holds each once.
    std::set<common::IInterface*> distinct;
    for (const auto& l : walls->GetLines()->ToArray()) {
      distinct.insert(common::Identity(l->GetPoint1()));
      distinct.insert(common::Identity(l->GetPoint2()));
    }
    EXPECT_LT(int32_t(distinct.size()), 2 * walls->GetLines()->GetCount());
    ASSERT_TRUE(walls->GetAllPoints());
    // And the SOLID's 4 corners and the two points of each text.
    EXPECT_EQ(walls->GetAllPoints()->GetCount(), int32_t(distinct.size()) + 4 + 2 * walls->GetTexts()->GetCount());
    // The SOLID keeps the reader's colour of colour number 1.
    EXPECT_EQ(walls->GetPolygons()->GetItem(0)->GetFillColor(), dxf::ColorByNumber(1));
    const auto text = group->GetItem(1)->GetTexts()->GetItem(0);
    EXPECT_EQ(text->GetText(), "Свая №1");
    EXPECT_EQ(text->GetTextHeight(), 2 * c.Unit);
    // Its baseline runs along X: the second point lies one drawing unit to the right of the first (1 m put the
    // frame of a millimetre drawing a metre wide around a drawing of 0.42 m).
    EXPECT_DOUBLE_EQ(text->GetX2(), text->GetX1() + c.Unit);
    EXPECT_EQ(text->GetY2(), text->GetY1());
    ASSERT_TRUE(group->GetBound());
    double minX = HUGE_VAL, maxX = -HUGE_VAL;
    for (const auto& p : group->GetBound()->GetPoints()->ToArray()) {
      minX = std::min(minX, p->GetX());
      maxX = std::max(maxX, p->GetX());
    }
    EXPECT_LE(maxX - minX, 421 * c.Unit) << "the drawing reaches 420 units across";
  }
}

TEST_F(DxfImport, PolylineSegmentsShareTheirEnds) {
  ASSERT_TRUE(LoadText(entitiesDrawing({{0, "LWPOLYLINE"}, {8, "План"}, {90, "4"}, {10, "0"}, {20, "0"},
                                        {10, "1000"}, {20, "0"}, {10, "1000"}, {20, "1000"}, {10, "0"}, {20, "0"}})))
      << Loader->GetErrorText();
  const auto layer = Groups()->GetItem(0)->GetItem(0);
  ASSERT_EQ(layer->GetLines()->GetCount(), 3);
  const auto lines = layer->GetLines()->ToArray();
  for (size_t i = 0; i < 3; ++i)
    EXPECT_TRUE(common::SameObject(lines[i]->GetPoint2(), lines[(i + 1) % 3]->GetPoint1())) << i;
  EXPECT_EQ(layer->GetAllPoints()->GetCount(), 3);
  EXPECT_EQ(layer->GetPoints()->GetCount(), 0);
}

// Most two-dimensional drawings leave the Z pairs out; their lines, circles and points were all dropped and the
// import said the drawing held nothing.
TEST_F(DxfImport, DrawingWithoutZPairsImportsItsLines) {
  // In metres, at site coordinates.
  const TPairList header = {{0, "SECTION"}, {2, "HEADER"}, {9, "$INSUNITS"}, {70, "6"}, {0, "ENDSEC"}};
  const std::string text = dxf::testing::pairsText(header) + entitiesDrawing({
      {0, "LINE"}, {8, "0"}, {10, "500000.5"}, {20, "6000000.25"}, {11, "500010.5"}, {21, "6000000.25"},
      {0, "LINE"}, {8, "0"}, {10, "500010.5"}, {20, "6000000.25"}, {11, "500010.5"}, {21, "6000007.75"},
      {0, "CIRCLE"}, {8, "0"}, {10, "500003"}, {20, "6000003"}, {40, "1.5"},
      {0, "POINT"}, {8, "0"}, {10, "500020"}, {20, "6000020"},
  });
  ASSERT_TRUE(LoadText(text)) << Loader->GetErrorText();
  const auto layer = Groups()->GetItem(0)->GetItem(0);
  EXPECT_EQ(countsOf(layer), (TCounts{1, 2, 1, 0, 0}));
  // The two segments, summed, are as long as they are in the drawing.
  double length = 0;
  for (const auto& l : layer->GetLines()->ToArray())
    length += std::hypot(l->GetPoint2()->GetX() - l->GetPoint1()->GetX(), l->GetPoint2()->GetY() - l->GetPoint1()->GetY());
  EXPECT_EQ(length, 17.5);
  EXPECT_EQ(layer->GetCircles()->GetItem(0)->GetR(), 1.5);
}

// A closed LWPOLYLINE or POLYLINE (flag 70 = 1) lost its closing side: a plate outline of 4 corners arrived as 3
// segments, open.
TEST_F(DxfImport, ClosedPolylinesLostTheirClosingSide) {
  const TPairList header = {{0, "SECTION"}, {2, "HEADER"}, {9, "$INSUNITS"}, {70, "6"}, {0, "ENDSEC"}};
  // Each outline at an X of its own: segments of different layers that join the same points are one segment.
  const auto corners = [](double X, std::initializer_list<std::pair<double, double>> Corners, bool IsHeavy) {
    TPairList p;
    for (const auto& [x, y] : Corners) {
      if (IsHeavy) p.insert(p.end(), {{0, "VERTEX"}, {8, "0"}});
      p.insert(p.end(), {{10, std::to_string(X + x)}, {20, std::to_string(y)}});
      if (IsHeavy) p.push_back({70, "0"});  // the vertex's own flags, not the polyline's
    }
    return p;
  };
  TPairList entities;
  const auto add = [&](TPairList Head, const TPairList& Body, bool IsHeavy) {
    entities.insert(entities.end(), Head.begin(), Head.end());
    entities.insert(entities.end(), Body.begin(), Body.end());
    if (IsHeavy) entities.push_back({0, "SEQEND"});
  };
  add({{0, "LWPOLYLINE"}, {8, "Light"}, {90, "4"}, {70, "1"}}, corners(0, {{0, 0}, {4, 0}, {4, 3}, {0, 3}}, false),
      false);
  // Written closed twice over: the last vertex is the first already, so no side is added.
  add({{0, "LWPOLYLINE"}, {8, "Again"}, {90, "4"}, {70, "129"}}, corners(10, {{0, 0}, {4, 0}, {4, 3}, {0, 0}}, false),
      false);
  add({{0, "LWPOLYLINE"}, {8, "Open"}, {90, "3"}, {70, "0"}}, corners(20, {{0, 0}, {4, 0}, {4, 3}}, false), false);
  add({{0, "POLYLINE"}, {8, "Heavy"}, {66, "1"}, {70, "1"}}, corners(30, {{0, 0}, {4, 0}, {4, 3}}, true), true);
  // A closed polyface mesh: its vertices are no outline to close.
  add({{0, "POLYLINE"}, {8, "Mesh"}, {66, "1"}, {70, "65"}}, corners(40, {{0, 0}, {4, 0}, {4, 3}}, true), true);
  const std::string text = dxf::testing::pairsText(header) + entitiesDrawing(entities);
  ASSERT_TRUE(LoadText(text)) << Loader->GetErrorText();
  const auto group = Groups()->GetItem(0);
  std::map<std::string, TCounts> counts;
  for (int32_t k = 0; k < group->GetCount(); ++k) counts[group->GetItem(k)->GetName()] = countsOf(group->GetItem(k));
  EXPECT_EQ(counts["Light"], (TCounts{0, 4, 0, 0, 0}));
  EXPECT_EQ(counts["Again"], (TCounts{0, 3, 0, 0, 0}));
  EXPECT_EQ(counts["Open"], (TCounts{0, 2, 0, 0, 0}));
  EXPECT_EQ(counts["Heavy"], (TCounts{0, 3, 0, 0, 0}));
  EXPECT_EQ(counts["Mesh"], (TCounts{0, 2, 0, 0, 0}));
  // The outline closes on its own points: 4 corners, each the end of two sides, perimeter 14.
  const auto light = group->GetItem(0);
  ASSERT_EQ(light->GetName(), "Light");
  EXPECT_EQ(light->GetAllPoints()->GetCount(), 4);
  double perimeter = 0;
  for (const auto& l : light->GetLines()->ToArray())
    perimeter += std::hypot(l->GetX2() - l->GetX1(), l->GetY2() - l->GetY1());
  EXPECT_EQ(perimeter, 14);
}

// A SOLID without its Z pairs was dropped; entities drawn mirrored (extrusion -Z) were dropped, or landed mirrored
// when invisible ones were shown; paper-space entities (a sheet frame) were imported with the model.
TEST_F(DxfImport, SolidsWithoutZMirroredAndPaperSpaceEntities) {
  const TPairList header = {{0, "SECTION"}, {2, "HEADER"}, {9, "$INSUNITS"}, {70, "6"}, {0, "ENDSEC"}};
  const TPairList mirrored = {{210, "0"}, {220, "0"}, {230, "-1"}};
  auto with = [](TPairList Pairs, const TPairList& Extra) {
    Pairs.insert(Pairs.end(), Extra.begin(), Extra.end());
    return Pairs;
  };
  TPairList entities;
  for (const TPairList& e : {
           TPairList{{0, "SOLID"}, {8, "Solid"}, {10, "1"}, {20, "1"}, {11, "3"}, {21, "1"}, {12, "1"}, {22, "2"},
                     {13, "3"}, {23, "2"}},
           with({{0, "CIRCLE"}, {8, "Circle"}, {10, "5"}, {20, "2"}, {30, "0"}, {40, "1.5"}}, mirrored),
           with({{0, "LWPOLYLINE"}, {8, "Light"}, {90, "2"}, {10, "1"}, {20, "7"}, {10, "3"}, {20, "8"}}, mirrored),
           with({{0, "TEXT"}, {8, "Text"}, {10, "2"}, {20, "9"}, {40, "0.5"}, {1, "A"}}, mirrored),
           with({{0, "SOLID"}, {8, "MirroredSolid"}, {10, "1"}, {20, "1"}, {11, "3"}, {21, "1"}, {12, "1"},
                 {22, "2"}},
                mirrored),
           // World coordinates: a mirrored extrusion moves nothing.
           with({{0, "LINE"}, {8, "Line"}, {10, "1"}, {20, "2"}, {11, "3"}, {21, "4"}}, mirrored),
           with({{0, "INSERT"}, {8, "0"}, {2, "B"}, {10, "10"}, {20, "20"}}, mirrored),
           TPairList{{0, "LINE"}, {8, "Sheet"}, {67, "1"}, {10, "0"}, {20, "0"}, {11, "420"}, {21, "0"}},
           TPairList{{0, "INSERT"}, {8, "Sheet"}, {67, "1"}, {2, "B"}, {10, "100"}, {20, "100"}},
       })
    entities.insert(entities.end(), e.begin(), e.end());
  const TPairList blocks = {{0, "BLOCK"}, {2, "B"}, {10, "0"}, {20, "0"}, {30, "0"}, {0, "LINE"}, {8, "Block"},
                            {10, "1"}, {20, "0"}, {11, "2"}, {21, "3"}, {0, "ENDBLK"}};
  for (const bool isShowInvisible : {false, true}) {
    SCOPED_TRACE(isShowInvisible ? "invisible shown" : "invisible hidden");
    AsProject->GetSettings()->GetDXF()->SetIsShowInvisible(isShowInvisible);
    Groups()->Clear();
    ASSERT_TRUE(LoadText(dxf::testing::pairsText(header) + entitiesDrawing(entities, blocks)))
        << Loader->GetErrorText();
    const auto group = Groups()->GetItem(0);
    std::map<std::string, IPtr<core::IAuxGeometry>> layers;
    for (int32_t k = 0; k < group->GetCount(); ++k) layers[group->GetItem(k)->GetName()] = group->GetItem(k);
    EXPECT_FALSE(layers.count("Sheet"));
    ASSERT_EQ(layers.size(), 7u);

    const auto corners = [](const IPtr<core::IAuxGeometry>& Layer) {
      std::vector<std::pair<double, double>> result;
      for (const auto& p : Layer->GetPolygons()->GetItem(0)->GetPoints()->ToArray())
        result.emplace_back(p->GetX(), p->GetY());
      return result;
    };
    ASSERT_EQ(layers["Solid"]->GetPolygons()->GetCount(), 1);
    EXPECT_EQ(corners(layers["Solid"]), (std::vector<std::pair<double, double>>{{1, 1}, {3, 1}, {3, 2}, {1, 2}}));
    ASSERT_EQ(layers["MirroredSolid"]->GetPolygons()->GetCount(), 1);
    EXPECT_EQ(corners(layers["MirroredSolid"]),
              (std::vector<std::pair<double, double>>{{-1, 1}, {-3, 1}, {-1, 2}, {-1, 2}}));
    const auto circle = layers["Circle"]->GetCircles()->GetItem(0);
    EXPECT_EQ(circle->GetX(), -5);
    EXPECT_EQ(circle->GetY(), 2);
    EXPECT_EQ(circle->GetR(), 1.5);
    const auto light = layers["Light"]->GetLines()->GetItem(0);
    EXPECT_EQ(std::make_pair(light->GetX1(), light->GetY1()), std::make_pair(-1.0, 7.0));
    EXPECT_EQ(std::make_pair(light->GetX2(), light->GetY2()), std::make_pair(-3.0, 8.0));
    // The baseline runs along -X, as the mirror image of one along +X does.
    const auto text = layers["Text"]->GetTexts()->GetItem(0);
    EXPECT_EQ(std::make_pair(text->GetX1(), text->GetY1()), std::make_pair(-2.0, 9.0));
    EXPECT_EQ(std::make_pair(text->GetX2(), text->GetY2()), std::make_pair(-3.0, 9.0));
    const auto line = layers["Line"]->GetLines()->GetItem(0);
    EXPECT_EQ(std::make_pair(line->GetX1(), line->GetY2()), std::make_pair(1.0, 4.0));
    // The mirrored insertion at (10, 20) puts the block's (1, 0)-(2, 3) at (-11, 20)-(-12, 23); the paper-space one
    // adds nothing.
    ASSERT_EQ(layers["Block"]->GetLines()->GetCount(), 1);
    const auto copy = layers["Block"]->GetLines()->GetItem(0);
    EXPECT_EQ(std::make_tuple(copy->GetX1(), copy->GetY1(), copy->GetX2(), copy->GetY2()),
              std::make_tuple(-11.0, 20.0, -12.0, 23.0));
  }
}

// A small drawing whose block is inserted as a large array held millions of segments; each became several
// objects of the import, 6 GB for a file of 129 KB. The import estimates what the underlay would take before it
// builds anything and refuses beyond its limit, naming it; the project is left as it was.
TEST_F(DxfImport, ImportMemoryWasNotBoundedByTheFile) {
  TPairList blocks = {{0, "BLOCK"}, {2, "P"}, {10, "0"}, {20, "0"}, {0, "LWPOLYLINE"}, {8, "0"}};
  for (int i = 0; i < 480; ++i) blocks.insert(blocks.end(), {{10, std::to_string(i)}, {20, std::to_string(i % 7)}});
  blocks.push_back({0, "ENDBLK"});
  // 100 x 100 copies: 4.8 M segments, well within the reader's own limits.
  const std::string text = entitiesDrawing({{0, "INSERT"}, {8, "0"}, {2, "P"}, {10, "0"}, {20, "0"}, {70, "100"},
                                            {71, "100"}, {44, "1000"}, {45, "10"}},
                                           blocks);
  EXPECT_LT(text.size(), 10000u);
  EXPECT_FALSE(LoadText(text, "план.dxf"));
  const std::string error = Loader->GetErrorText();
  EXPECT_TRUE(error.starts_with("Не удалось импортировать чертёж «" + Folder.File("план.dxf") +
                                "»: чертёж слишком велик для подложки: его элементы заняли бы около "))
      << error;
  EXPECT_TRUE(error.ends_with(" ГБ памяти, а импорт берёт не больше 2 ГБ.")) << error;
  EXPECT_EQ(Groups()->GetCount(), 0);
  EXPECT_TRUE(Log->Events.empty());

  // 10 x 10 copies are imported, each polyline whole.
  const std::string smaller = entitiesDrawing({{0, "INSERT"}, {8, "0"}, {2, "P"}, {10, "0"}, {20, "0"}, {70, "10"},
                                               {71, "10"}, {44, "1000"}, {45, "10"}},
                                              blocks);
  ASSERT_TRUE(LoadText(smaller)) << Loader->GetErrorText();
  EXPECT_EQ(Groups()->GetItem(0)->GetItem(0)->GetLines()->GetCount(), 100 * 479);
}

// The import builds its objects under the project's locked notifier, which queued every event of the building,
// each holding its sender, to the end: for a large drawing the largest thing the import held. The queue is now
// dropped every few thousand elements. A drawing of several such batches per kind arrives whole, every element
// where the drawing puts it, segments sharing their ends, and the project hears only the group's addition.
TEST_F(DxfImport, ManyElementsArriveWholeWhileTheImportDropsItsQueuedEvents) {
  constexpr int n = 9000;
  TPairList entities;
  for (int i = 0; i < n; ++i) {
    const std::string x = std::to_string(i), next = std::to_string(i + 1);
    entities.insert(entities.end(), {{0, "LINE"}, {8, "Линии"}, {10, x}, {20, "0"}, {11, next}, {21, "0"},
                                     {0, "TEXT"}, {8, "Тексты"}, {10, x}, {20, "10"}, {40, "2.5"}, {1, "T" + x},
                                     {0, "CIRCLE"}, {8, "Круги"}, {10, x}, {20, "20"}, {40, "0.5"},
                                     {0, "POINT"}, {8, "Круги"}, {10, x}, {20, "30"}});
  }
  entities.insert(entities.end(), {{0, "SOLID"}, {8, "Круги"}, {62, "1"}, {10, "0"}, {20, "40"}, {11, "4"},
                                   {21, "40"}, {12, "0"}, {22, "43"}, {13, "4"}, {23, "43"}});
  const TPairList header = {{0, "SECTION"}, {2, "HEADER"}, {9, "$INSUNITS"}, {70, "6"}, {0, "ENDSEC"}};
  ASSERT_TRUE(LoadText(dxf::testing::pairsText(header) + entitiesDrawing(entities))) << Loader->GetErrorText();
  ASSERT_EQ(Log->Events.size(), 1u);
  EXPECT_EQ(Log->Events[0].second, common::ntAdd);

  const auto group = Groups()->GetItem(0);
  ASSERT_EQ(group->GetCount(), 3);
  std::map<std::string, IPtr<core::IAuxGeometry>> byName;
  for (int32_t i = 0; i < group->GetCount(); ++i) byName[group->GetItem(i)->GetName()] = group->GetItem(i);
  const auto lines = byName["Линии"], texts = byName["Тексты"], circles = byName["Круги"];
  ASSERT_TRUE(lines && texts && circles);
  EXPECT_EQ(countsOf(lines), (TCounts{0, n, 0, 0, 0}));
  EXPECT_EQ(lines->GetAllPoints()->GetCount(), n + 1);
  const auto segments = lines->GetLines()->ToArray();
  int wrong = 0;
  for (int i = 0; i < n; ++i) {
    const auto& l = segments[size_t(i)];
    wrong += l->GetPoint1()->GetX() != i || l->GetPoint1()->GetY() != 0 || l->GetPoint2()->GetX() != i + 1 ||
             l->GetPoint2()->GetY() != 0 ||
             (i > 0 && !common::SameObject(segments[size_t(i) - 1]->GetPoint2(), l->GetPoint1()));
  }
  EXPECT_EQ(wrong, 0);

  EXPECT_EQ(countsOf(texts), (TCounts{0, 0, 0, n, 0}));
  for (int i = 0; i < n; ++i) {
    const auto t = texts->GetTexts()->GetItem(i);
    wrong += t->GetText() != "T" + std::to_string(i) || t->GetPoint1()->GetX() != i || t->GetPoint1()->GetY() != 10 ||
             t->GetTextHeight() != 2.5;
  }
  EXPECT_EQ(wrong, 0);

  EXPECT_EQ(countsOf(circles), (TCounts{n, 0, n, 0, 1}));
  for (int i = 0; i < n; ++i) {
    const auto c = circles->GetCircles()->GetItem(i);
    const auto p = circles->GetPoints()->GetItem(i);
    wrong += c->GetX() != i || c->GetY() != 20 || c->GetR() != 0.5 || p->GetX() != i || p->GetY() != 30;
  }
  EXPECT_EQ(wrong, 0);
  const auto solid = circles->GetPolygons()->GetItem(0);
  EXPECT_EQ(solid->GetFillColor(), dxf::ColorByNumber(1));
  ASSERT_EQ(solid->GetPoints()->GetCount(), 4);
  EXPECT_EQ(solid->GetPoints()->GetItem(2)->GetX(), 4);
  EXPECT_EQ(solid->GetPoints()->GetItem(2)->GetY(), 43);

  // The objects carry the project's notifier: a change by the user is heard.
  Log->Events.clear();
  texts->GetTexts()->GetItem(n - 1)->SetText("Последний");
  EXPECT_FALSE(Log->Events.empty());
}

// The header's text for a drawing of Units ($INSUNITS's value; nullptr: none) and a POINT at (1000, -2000).
std::string pointDrawing(const char* Units) {
  TPairList header = {{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1015"}};
  if (Units) header.insert(header.end(), {{9, "$INSUNITS"}, {70, Units}});
  header.push_back({0, "ENDSEC"});
  return dxf::testing::pairsText(header) +
         entitiesDrawing({{0, "POINT"}, {8, "0"}, {10, "1000"}, {20, "-2000"}, {30, "0"}});
}

// Answers the unit question with a set answer and counts the questions.
class TUnitAnswer : public common::TInterfacedObject, public virtual core::IDrawingUnitAsker {
 public:
  RV_INTERFACES(TInterfacedObject, core::IDrawingUnitAsker)
  explicit TUnitAnswer(core::TDrawingUnit AAnswer) : Answer(AAnswer) {}
  core::TDrawingUnit AskDrawingUnit(const std::string& FileName, const std::string& Units) override {
    Asked.push_back(FileName);
    AskedUnits.push_back(Units);
    return Answer;
  }
  core::TDrawingUnit Answer;
  std::vector<std::string> Asked;
  std::vector<std::string> AskedUnits;
};

TEST_F(DxfImport, InsUnitsScaleToMetres) {
  const std::string none = "Чертёж «план.dxf» не указывает единицы длины: он прочитан в миллиметрах.";
  const auto unknown = [](const std::string& Code) {
    return "Чертёж «план.dxf» задаёт единицы длины кодом $INSUNITS «" + Code + ", которого импорт не знает: он "
           "прочитан в миллиметрах.";
  };
  struct TCase {
    const char* Units;  // nullptr: no $INSUNITS
    double X;           // where a POINT at X = 1000 lands
    std::string Note;   // empty: the drawing names a unit the import knows
  };
  const TCase cases[] = {{nullptr, 1.0, none},
                         {"0", 1.0, none},
                         {"4", 1.0, ""},
                         {"5", 10.0, ""},
                         {"6", 1000.0, ""},
                         {"1", 25.4, ""},
                         {"2", 304.8, ""},
                         {"7", 1e6, ""},
                         {"14", 100.0, ""},
                         // Padding around a code does not make it another.
                         {"6 ", 1000.0, ""},
                         {"  5\t", 10.0, ""},
                         {" 0 ", 1.0, none},
                         // Codes of units no building is drawn in, and values that are no code.
                         {"3", 1.0, unknown("3» (мили)")},
                         {"10", 1.0, unknown("10» (ярды)")},
                         {"13", 1.0, unknown("13» (микроны)")},
                         {"15", 1.0, unknown("15» (декаметры)")},
                         {"99", 1.0, unknown("99»")},
                         {"-4", 1.0, unknown("-4»")},
                         {"abc ", 1.0, unknown("abc»")},
                         {"12345678901234567890", 1.0, unknown("1234567890123456…»")}};
  const auto units = common::Supports<core::IDrawingUnits>(Loader);
  ASSERT_TRUE(units);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Units ? c.Units : "none");
    Groups()->Clear();
    ASSERT_TRUE(LoadText(pointDrawing(c.Units), "план.dxf")) << Loader->GetErrorText();
    const auto point = Groups()->GetItem(0)->GetItem(0)->GetPoints()->GetItem(0);
    EXPECT_EQ(point->GetX(), c.X);
    EXPECT_EQ(point->GetY(), -2 * c.X);
    // Without an asker a drawing that names no unit the import knows is read in millimetres, and the note says
    // what the drawing gave.
    EXPECT_EQ(units->GetDrawingUnitNote(), c.Note);
  }
}

// A site plan drawn in metres without $INSUNITS landed at a thousandth of its size. The asker is asked for a
// drawing that names no unit only, its answer scales the drawing, and no answer leaves the project as it was.
TEST_F(DxfImport, DrawingWithoutUnitsWasReadInMillimetresWithoutAWord) {
  const auto units = common::Supports<core::IDrawingUnits>(Loader);
  ASSERT_TRUE(units);
  struct TCase {
    const char* Units;
    core::TDrawingUnit Answer;
    double X;  // where the POINT at 1000 lands; 0: nothing is imported
    const char* Note;
    const char* Asked;  // the units the asker is given; nullptr: it is not asked
  };
  const TCase cases[] = {
      {nullptr, core::duMetres, 1000.0, "Чертёж «план.dxf» не указывает единицы длины: по выбору пользователя он прочитан в метрах.", ""},
      {"0", core::duMillimetres, 1.0, "Чертёж «план.dxf» не указывает единицы длины: по выбору пользователя он прочитан в миллиметрах.", ""},
      {"3", core::duMetres, 1000.0, "Чертёж «план.dxf» задаёт единицы длины кодом $INSUNITS «3» (мили), которого импорт не знает: по выбору пользователя он прочитан в метрах.", "3"},
      {" abc ", core::duMillimetres, 1.0, "Чертёж «план.dxf» задаёт единицы длины кодом $INSUNITS «abc», которого импорт не знает: по выбору пользователя он прочитан в миллиметрах.", "abc"},
      {nullptr, core::duNone, 0, "", ""},
      {"99", core::duNone, 0, "", "99"},
      {"6", core::duNone, 1000.0, "", nullptr},
      {"6 ", core::duNone, 1000.0, "", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Units ? c.Units : "none") + " " + std::to_string(int(c.Answer)));
    Groups()->Clear();
    Log->Events.clear();
    const auto answer = Make<TUnitAnswer>(c.Answer);
    units->SetDrawingUnitAsker(IPtr<core::IDrawingUnitAsker>(answer.get()));
    const bool loaded = LoadText(pointDrawing(c.Units), "план.dxf");
    EXPECT_EQ(answer->AskedUnits, c.Asked ? std::vector<std::string>{c.Asked} : std::vector<std::string>{});
    EXPECT_EQ(units->GetDrawingUnitNote(), c.Note);
    if (c.X == 0) {
      EXPECT_FALSE(loaded);
      EXPECT_EQ(Loader->GetErrorText(), outside::DxfImportCancelledText);
      EXPECT_EQ(Groups()->GetCount(), 0);
      EXPECT_TRUE(Log->Events.empty());
      continue;
    }
    ASSERT_TRUE(loaded) << Loader->GetErrorText();
    EXPECT_EQ(Groups()->GetItem(0)->GetItem(0)->GetPoints()->GetItem(0)->GetX(), c.X);
  }
  units->SetDrawingUnitAsker(nullptr);
}

// Layer A is on, B is switched off (negative colour); A also holds a circle flagged invisible; C is named only by
// an entity.
const TPairList VisibilityTables = {{0, "TABLE"}, {2, "LAYER"},  {0, "LAYER"}, {2, "A"},   {70, "0"},
                                    {62, "7"},    {0, "LAYER"},  {2, "B"},     {70, "0"},  {62, "-7"},
                                    {0, "ENDTAB"}};
const TPairList VisibilityEntities = {
    {0, "POINT"},  {8, "C"},  {10, "5"},  {20, "5"},  {30, "0"},                                      //
    {0, "LINE"},   {8, "B"},  {10, "0"},  {20, "0"},  {30, "0"},  {11, "1"}, {21, "0"}, {31, "0"},  //
    {0, "LINE"},   {8, "A"},  {10, "0"},  {20, "1"},  {30, "0"},  {11, "1"}, {21, "1"}, {31, "0"},  //
    {0, "CIRCLE"}, {8, "A"},  {60, "1"},  {10, "2"},  {20, "2"},  {30, "0"}, {40, "1"}};

TEST_F(DxfImport, ShowInvisibleDecidesWhatLayersHold) {
  const std::string text = entitiesDrawing(VisibilityEntities, {}, VisibilityTables);
  struct TCase {
    bool IsShowInvisible;
    std::vector<std::string> Names;
    std::vector<TCounts> Counts;
  };
  const TCase cases[] = {{false, {"A", "C"}, {{0, 1, 0, 0, 0}, {1, 0, 0, 0, 0}}},
                         {true, {"A", "B", "C"}, {{0, 1, 1, 0, 0}, {0, 1, 0, 0, 0}, {1, 0, 0, 0, 0}}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.IsShowInvisible);
    Groups()->Clear();
    AsProject->GetSettings()->GetDXF()->SetIsShowInvisible(c.IsShowInvisible);
    ASSERT_TRUE(LoadText(text)) << Loader->GetErrorText();
    const auto group = Groups()->GetItem(0);
    ASSERT_EQ(group->GetCount(), int32_t(c.Names.size()));
    for (int32_t k = 0; k < group->GetCount(); ++k) {
      EXPECT_EQ(group->GetItem(k)->GetName(), c.Names[size_t(k)]);
      EXPECT_EQ(countsOf(group->GetItem(k)), c.Counts[size_t(k)]) << k;
    }
  }
}

TEST_F(DxfImport, TheProjectHearsOneAdditionPerImport) {
  EXPECT_FALSE(Project->GetModified());
  for (int32_t n = 1; n <= 2; ++n) {
    Log->Events.clear();
    ASSERT_TRUE(Loader->Load(drawingPath("drawing_r12.dxf"), AsProject)) << Loader->GetErrorText();
    ASSERT_EQ(Groups()->GetCount(), n);
    ASSERT_EQ(Log->Events.size(), 1u);
    EXPECT_EQ(Log->Events[0].second, common::ntAdd);
    EXPECT_TRUE(common::SameObject(Log->Events[0].first, Groups()->GetItem(n - 1)));
    EXPECT_EQ(Groups()->GetItem(n - 1)->GetID(), n);
    EXPECT_TRUE(Project->GetModified());
  }
  // The objects carry the project's notifier: a later change by the user is heard.
  Log->Events.clear();
  Groups()->GetItem(1)->GetItem(0)->GetLines()->GetItem(0)->GetPoint1()->SetX(7);
  EXPECT_EQ(Log->Events.size(), 2u);
}

TEST_F(DxfImport, FailuresLeaveTheProjectAsItWas) {
  FillEveryProperty(AsProject);
  AsProject->GetSettings()->GetDXF()->SetIsShowInvisible(false);
  Project->SetModified(false);
  const std::string before = SavedText(AsProject, Folder);
  const std::string nothing = entitiesDrawing({});
  // Only invisible elements, which the settings hide.
  const std::string hidden = entitiesDrawing({{0, "LINE"}, {8, "B"}, {10, "0"}, {20, "0"}, {30, "0"}, {11, "1"},
                                              {21, "0"}, {31, "0"}},
                                             {}, VisibilityTables);
  struct TCase {
    const char* What;
    std::function<bool()> Load;
    std::string Text;
    bool IsWhole;  // the whole answer, or only its start
  };
  const std::string damaged = Folder.File("damaged.dxf");
  const TCase cases[] = {
      {"empty drawing", [&] { return LoadText(nothing); }, outside::DxfNothingToImportText, true},
      {"only hidden elements", [&] { return LoadText(hidden); }, outside::DxfNothingToImportText, true},
      {"damaged file",
       [&] {
         WriteFile(damaged, "0\nSECTION\nnot a code\nENTITIES\n");
         return Loader->Load(damaged, AsProject);
       },
       "Не удалось импортировать чертёж «" + damaged + "»: ", false},
      {"missing file",
       [&] { return Loader->Load(Folder.File("нет.DXF"), AsProject); },
       "Не удалось импортировать чертёж «" + Folder.File("нет.DXF") + "»: Файл «" + Folder.File("нет.DXF") +
           "» не найден.",
       true},
      {"missing library",
       [&] {
         outside::SetDxfReaderLibraryForTests(Folder.File("Cadrin.so"));
         return Loader->Load(drawingPath("drawing_r12.dxf"), AsProject);
       },
       "Не удалось импортировать чертёж «" + drawingPath("drawing_r12.dxf") + "»: Библиотека " +
           Folder.File("Cadrin.so") + " не найдена.",
       true},
      {"missing export",
       [&] {
         outside::SetDxfReaderLibraryForTests(SAVERLOADER_MODULE_PATH);
         return Loader->Load(drawingPath("drawing_r12.dxf"), AsProject);
       },
       "Не удалось импортировать чертёж «" + drawingPath("drawing_r12.dxf") +
           "»: Функция CreateCadrin в библиотеке " SAVERLOADER_MODULE_PATH " отсутствует.",
       true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    Log->Events.clear();
    EXPECT_FALSE(c.Load());
    const std::string text = Loader->GetErrorText();
    if (c.IsWhole)
      EXPECT_EQ(text, c.Text);
    else
      EXPECT_TRUE(text.starts_with(c.Text) && text.size() > c.Text.size() + 1) << text;
    EXPECT_TRUE(Log->Events.empty());
    EXPECT_FALSE(Project->GetModified());
    EXPECT_EQ(SavedText(AsProject, Folder), before);
    outside::SetDxfReaderLibraryForTests("");
  }
}

TEST_F(DxfImport, TheUnderlaySavesAndOpensAgain) {
  ASSERT_TRUE(Loader->Load(drawingPath("drawing_r2007.dxf"), AsProject)) << Loader->GetErrorText();
  ASSERT_TRUE(Loader->Load(drawingPath("drawing_r2000_cp1251.dxf"), AsProject)) << Loader->GetErrorText();
  const std::string file = Folder.File("с подложкой.rvpx");
  ASSERT_TRUE(Loader->Save(file, AsProject)) << Loader->GetErrorText();
  const auto opened = Make<core::TProject>();
  const IPtr<core::IRuvoltProject> asOpened(static_cast<core::IRuvoltProject*>(opened.get()));
  ASSERT_TRUE(Loader->Load(file, asOpened)) << Loader->GetErrorText();
  ASSERT_EQ(asOpened->GetAuxData()->GetGeometryCollection()->GetCount(), 2);
  ExpectSameProject(AsProject, asOpened);
}

// The reader's damaged drawings go through the import: each one is imported or refused with a text, and what is
// imported can be written to a project file and read back.
TEST_F(DxfImport, DamagedDrawingsImportOrFailCleanly) {
  const std::vector<std::string> seeds = dxf::testing::mutationSeeds(DXF_DATA_DIR);
  dxf::testing::TDrawingMutator mutator;
  int imported = 0, refused = 0;
  for (int round = 0; round < 600; ++round) {
    const bool ok = LoadText(mutator.Mutate(seeds[size_t(round) % seeds.size()]));
    if (ok) {
      ++imported;
      ASSERT_EQ(Groups()->GetCount(), 1) << "round " << round;
      std::string text = outside::WriteProjectXml(outside::TakeProject(AsProject));
      EXPECT_NO_THROW(outside::ReadProjectXml(text)) << "round " << round;
      Groups()->Clear();
    } else {
      ++refused;
      EXPECT_FALSE(Loader->GetErrorText().empty()) << "round " << round;
      EXPECT_EQ(Groups()->GetCount(), 0) << "round " << round;
    }
  }
  EXPECT_GT(imported, 0);
  EXPECT_GT(refused, 0);
}

TEST(DxfFileName, EndsInDxfInAnyLetterCase) {
  for (const char* name : {"a.dxf", "/x/План.DXF", "b.Dxf", ".dxf"}) EXPECT_TRUE(outside::IsDxfFileName(name)) << name;
  for (const char* name : {"a.rvpx", "a.dxf.rvpx", "dxf", "a.dx", "a_dxf"})
    EXPECT_FALSE(outside::IsDxfFileName(name)) << name;
}

}  // namespace
