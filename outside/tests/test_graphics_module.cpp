// The module RuvoltGraphics.so: its one export, a painter per call bound to the real plotting and soil types
// modules, and no painter (without a message) when one of them is missing.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <filesystem>

#include "../../painters/tests/ModuleTestUtils.h"
#include "Common.DLL.Loader.h"
#include "Common.Geometry.Classes.Polygon.h"
#include "Common.Geometry.Classes.h"
#include "RuvoltGraphics.Lib.h"

using namespace common;

namespace {

std::string run(const std::string& Command, int& ExitCode) { return rvtest::runCommand(Command, ExitCode); }

std::string binFile(const char* Name) { return ProgramFolder() + "/" + Name; }

// Each corner is listed once, in order round the outline; the callers here don't repeat the first
// point at the end.
IPtr<IKVPolygon> polygon(std::initializer_list<TLPoint> Points) {
  IPtr<IKVPolygon> poly = Make<TKVPolygon>();
  for (const auto& p : Points) poly->GetPoints()->AddNew(p.X, p.Y);
  return poly;
}

// A small plan at site coordinates: two plates, an area load, a jet field, boreholes, loads, selections,
// a result field with isolines and its legend, grid and rulers.
void drawSamplePlan(IRuvoltPainter& P) {
  // Near 6123400 a 32-bit float moves in steps of 0.5, so coordinates narrowed before the origin
  // is subtracted would visibly displace spacings such as 1.2 or 2.5.
  const double x0 = 512300, y0 = 6123400;
  P.SetBufferViewport(0, 0, 640, 480);
  P.SetRealRect(x0 - 5, y0 + 35, x0 + 45, y0 - 5);
  P.BeginPaint();
  double gx = 0, gy = 0, dx = 0, dy = 0;
  // The four results are used again by DrawAxisX and DrawAxisY at the end, so this call has to
  // come before them.
  if (P.GetGridParams(40, 40, gx, gy, dx, dy)) P.DrawGrid(gx, gy, dx, dy);
  P.DrawPlatePolygon(polygon({{x0, y0}, {x0 + 24, y0}, {x0 + 24, y0 + 18}, {x0, y0 + 18}}));
  P.DrawPlatePolygon(polygon({{x0 + 28, y0 + 4}, {x0 + 40, y0 + 4}, {x0 + 40, y0 + 30}, {x0 + 28, y0 + 30}}));
  // A result field over the first plate: colours from blue to red across it.
  std::vector<TLPoint> tri;
  std::vector<uint32_t> col;
  // Packs alpha, blue, green, red from the high byte down: t = 0 gives 0xFFFF4000 and t = 1 gives
  // 0xFF0040FF. t must stay within 0 .. 1, because a negative double has no defined conversion to
  // uint32_t.
  const auto color = [](double t) {
    const uint32_t r = uint32_t(255 * t), b = uint32_t(255 * (1 - t));
    return 0xFF000000u | (b << 16) | (64u << 8) | r;
  };
  // 12 by 9 cells of 2 units cover the 24 by 18 plate exactly; two triangles a cell make 216
  // triangles and 648 points.
  for (int i = 0; i < 12; ++i)
    for (int j = 0; j < 9; ++j) {
      const double ax = x0 + 2 * i, ay = y0 + 2 * j;
      // Both triangles share the diagonal from (ax, ay) to (ax + 2, ay + 2). Its ends are listed
      // twice, since the points go in as plain triples without indices.
      for (const TLPoint& c : {TLPoint{ax, ay}, TLPoint{ax + 2, ay}, TLPoint{ax + 2, ay + 2}, TLPoint{ax, ay},
                               TLPoint{ax + 2, ay + 2}, TLPoint{ax, ay + 2}}) {
        tri.push_back(c);
        // The weights 0.7 and 0.3 add up to 1, which keeps t within 0 .. 1 over the plate: its
        // middle gives 0.35 + 0.15 = 0.5. Colour depends on position alone, so cells that meet at
        // a corner agree there.
        col.push_back(color((c.X - x0) / 24 * 0.7 + (c.Y - y0) / 18 * 0.3));
      }
    }
  P.DrawColoredTriangles(tri.data(), col.data(), int32_t(tri.size() / 3));
  // Points go in pairs, 0 with 1 and 2 with 3, each point with its own colour; the count passed
  // below is of segments, not points.
  const TLPoint iso[4] = {{x0 + 8, y0}, {x0 + 4, y0 + 18}, {x0 + 16, y0}, {x0 + 12, y0 + 18}};
  const uint32_t isoColors[4] = {0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000};
  P.DrawColoredSegments(iso, isoColors, 2);
  P.DrawAreaLoad(polygon({{x0 + 30, y0 + 20}, {x0 + 38, y0 + 20}, {x0 + 38, y0 + 28}, {x0 + 30, y0 + 28}}));
  P.DrawAreaLoadContour(polygon({{x0 + 30, y0 + 20}, {x0 + 38, y0 + 20}, {x0 + 38, y0 + 28}, {x0 + 30, y0 + 28}}),
                        "q = 15 кПа");
  // The 2.5 handed to DrawJetField equals the pitch of this grid, and the points, 30 .. 37.5 by 6
  // .. 11, lie inside the field's outline.
  IPtr<IKVPointList> piles = Make<TKVPointList>();
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 3; ++j) piles->AddNew(x0 + 30 + 2.5 * i, y0 + 6 + 2.5 * j);
  P.DrawJetField(polygon({{x0 + 29, y0 + 5}, {x0 + 39, y0 + 5}, {x0 + 39, y0 + 13}, {x0 + 29, y0 + 13}}), piles, 2.5,
                 1.2);
  P.DrawBorehole(x0 - 2, y0 + 25);
  P.DrawBoreholeCaption("Скв. 1", x0 - 2, y0 + 25);
  P.DrawBoreholeSelection(rpSelected, x0 - 2, y0 + 25);
  P.DrawPointLoad("F = 120 кН", x0 + 20, y0 + 26);
  P.DrawPointLoadSelection(rpHighlighted, x0 + 20, y0 + 26);
  P.DrawSelectedContour(polygon({{x0, y0}, {x0 + 24, y0}, {x0 + 24, y0 + 18}, {x0, y0 + 18}}));
  P.DrawVertexMarker(x0 + 24, y0 + 18);
  P.DrawAuxLine(0x800080, x0 - 4, y0 - 3, x0 + 44, y0 - 3);
  P.DrawAuxText("Ось 1", x0 - 4, y0 - 2, x0 + 10, y0 - 2, 1.2);
  P.DrawMeasureLine(x0 + 28, y0 + 32, x0 + 40, y0 + 32);
  P.DrawCross(x0 + 12, y0 + 9);
  P.DrawAxisX(gx, dx);
  P.DrawAxisY(gy, dy);
  const uint32_t legendColors[4] = {color(0), color(0.33), color(0.66), color(1)};
  // Four colours need five bounds, and the 5 passed to Make counts the bounds.
  const double legendValues[5] = {0, 1.2, 2.4, 3.6, 4.8};
  const TColorTableRec rec = TColorTableRec::Make("см", nullptr, nullptr, 1, legendColors, legendValues, 5);
  P.DrawColorLegend(&rec, 1);
  const std::string titles[1] = {"Осадка основания"};
  P.DrawLegendTitles(titles, 1);
  P.EndPaint();
}

// A soil section (depths grow downward): three layers, ground water, a plate cut, a jet block, a depth axis.
void drawSampleSection(IRuvoltPainter& P) {
  P.SetBufferViewport(0, 0, 640, 320);
  // The smaller Y comes first here, whereas the plan passes y0 + 35 before y0 - 5; this order is
  // what turns the axis over.
  P.SetRealRect(-2, -1, 42, 14);
  P.BeginPaint();
  IPtr<IRuvoltPainterSettings> settings = P.GetSettings();
  settings->SetSource(nullptr);
  // Each outline drops by 1 over its 40 units of length. Layers meet without a gap only while one
  // call's Bottom equals the next call's Top, as with 3 and 8.
  const auto layer = [&](const char* IGE, const char* Soil, double Top, double Bottom, int32_t Shading) {
    IPtr<IKVPointList> outline = Make<TKVPointList>();
    for (const TLPoint& c : {TLPoint{0, Top}, TLPoint{40, Top + 1}, TLPoint{40, Bottom + 1}, TLPoint{0, Bottom}})
      outline->AddNew(c.X, c.Y);
    P.DrawSoilLayer(IGE, Soil, outline, Shading);
    P.DrawBoreholeLayer(IGE, Soil, outline);
  };
  layer("ИГЭ-1", "Песок мелкий средней плотности", 0, 3, 0);
  layer("ИГЭ-2", "Суглинок тугопластичный", 3, 8, 1);
  layer("ИГЭ-3", "Глина полутвердая", 8, 13, 2);
  P.DrawWaterPolygon(polygon({{0, 2}, {40, 2.5}, {40, 4}, {0, 4}}));
  // The list stays empty, so both polyline calls run with no ground points to follow.
  IPtr<IKVPointList> ground = Make<TKVPointList>();
  P.DrawPolylineAtLevel(ground, 5, 25, 0.5, -0.6);
  P.DrawPolylineAtDepth(ground, 28, 36, 1.5);
  P.DrawSectionMark(8, 1.1, 12, 6);
  double gx = 0, gy = 0, dx = 0, dy = 0;
  if (P.GetGridParams(20, 20, gx, gy, dx, dy)) P.DrawDepthAxis(gy, std::max(dy, 1.0));
  P.EndPaint();
}

}  // namespace

TEST(RuvoltGraphicsModule, ExportGivesANewPainterPerCallThatDraws) {
  void* lib = ::dlopen(binFile("RuvoltGraphics.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << ::dlerror();
  auto create = reinterpret_cast<TCreateRuvoltPainterProc>(::dlsym(lib, CreateRuvoltPainterProcName));
  ASSERT_NE(create, nullptr);
  QTemporaryDir dir;
  const std::string file = dir.filePath("plan.png").toStdString();
  {
    // The painters' code lives in the module, so this block must end, and both pointers let go,
    // before dlclose; a later release would call into unmapped code.
    IRuvoltPainter* a = nullptr;
    IRuvoltPainter* b = nullptr;
    create(&a, 0);
    create(&b, 0);
    auto first = IPtr<IRuvoltPainter>::Adopt(a), second = IPtr<IRuvoltPainter>::Adopt(b);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.get(), second.get());
    EXPECT_TRUE(Supports<IBasePainter>(first));
    EXPECT_TRUE(Supports<IRuvoltPainter>(Supports<IBasePainter>(first)));
    drawSamplePlan(*first);
    first->SaveToFile(file);
    drawSampleSection(*second);
    if (const char* keep = std::getenv("RV_KEEP_PICTURES"))
      second->SaveToFile(std::string(keep) + "/sample-section.png");
    // The water band over the sand: more blue than red.
    const QImage section = [&] {
      const std::string name = dir.filePath("section.png").toStdString();
      second->SaveToFile(name);
      return QImage(QString::fromStdString(name));
    }();
    // At X = 20 the water spans 2.25 .. 4 and the sand 0.5 .. 3.5, so depth 2.8 hits both. The
    // water is drawn after the layers and must show in the colour.
    const QRgb water = section.pixel(int(second->PhysToScreenX(20)), int(second->PhysToScreenY(2.8)));
    EXPECT_GT(qBlue(water), qRed(water) + 40);
  }
  ::dlclose(lib);
  const QImage picture(QString::fromStdString(file));
  ASSERT_EQ(picture.size(), QSize(640, 480));
  if (const char* keep = std::getenv("RV_KEEP_PICTURES")) picture.save(QString::fromUtf8(keep) + "/sample-plan.png");
  // The result field covers most of the first plate: few white pixels there.
  int white = 0;
  // With 50 by 40 units filling 640 by 480 pixels, row 300 is about y0 + 10 and the columns run
  // from about x0 + 3 to x0 + 18, inside the plate. The limit allows fewer than 20 white pixels in
  // 200.
  for (int x = 100; x < 300; ++x) white += picture.pixel(x, 300) == qRgb(255, 255, 255);
  EXPECT_LT(white, 20);
}

TEST(RuvoltGraphicsModule, MissingPlottingOrSoilLibraryGivesNoPainterAndTheProcessGoesOn) {
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString();
  // Plotvane.so is left out on purpose: the driver runs from a folder that lacks just that module.
  for (const char* name : {"ruvolt_graphics_driver", "RuvoltGraphics.so", "Grunta.so"})
    std::filesystem::copy_file(binFile(name), folder + "/" + name);
  int code = -1;
  // Standard error is merged into the compared text, so even a warning beside "nil" fails the
  // test; exit code 0 shows that the driver ended normally.
  EXPECT_EQ(run("'" + folder + "/ruvolt_graphics_driver' 2>&1", code), "nil\n");
  EXPECT_EQ(code, 0);
  // The "ok" with the folder complete proves that the first "nil" came from the absent module and
  // not from the copying.
  std::filesystem::copy_file(binFile("Plotvane.so"), folder + "/Plotvane.so");
  EXPECT_EQ(run("'" + folder + "/ruvolt_graphics_driver' 2>&1", code), "ok\n");
  EXPECT_EQ(code, 0);
  // Plotvane.so stays in place, so this run tests the other dependency alone.
  std::filesystem::remove(folder + "/Grunta.so");
  EXPECT_EQ(run("'" + folder + "/ruvolt_graphics_driver' 2>&1", code), "nil\n");
  EXPECT_EQ(code, 0);
}

TEST(RuvoltGraphicsModule, ExportTableHoldsOnlyThePainterFactory) {
  // The whole list is compared, so an additional exported symbol fails here just as a renamed
  // factory does.
  EXPECT_EQ(rvtest::exportedNames(binFile("RuvoltGraphics.so")), std::vector<std::string>{"CreatePainter"});
}
