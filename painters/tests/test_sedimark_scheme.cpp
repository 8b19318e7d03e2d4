// The whole settlement scheme against its committed picture, and the module bound at run time.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "Common.DLL.Loader.h"
#include "ModuleTestUtils.h"
#include "SedimarkTestUtils.h"

using namespace common;
using namespace painters;
using namespace painters::test;

namespace {

// A scheme as the epures-at-a-point view draws it, in the order in which its elements overlap.
void drawScheme(ISedimarkPainter& p) {
  p.SetVisibleSoilThickness(12);
  p.BeginPaint();
  p.DrawSoilLayer("1", "Песок мелкий", 0, 3, stSand, 0);
  p.DrawSoilLayer("2", "Суглинок", 3, 4, stLoam, 1);
  p.DrawSoilLayer("3", "Глина", 7, NAN, stClay, -1);
  p.DrawSoilLayerCaption("1", "Песок мелкий", 0, 3);
  p.DrawSoilLayerCaption("2", "Суглинок", 3, 4);
  p.DrawSoilLayerCaption("3", "Глина", 7, NAN);
  p.DrawSoilLayerMark(3);
  p.DrawSoilLayerMark(7);
  p.DrawWaterLayer(5, 12);
  p.DrawPlate(2, 6);
  const double lengths[] = {2, 3};
  const double diameters[] = {0.8, 0.5};
  p.DrawJetPiles(2, 6, 1.5, lengths, diameters, 2);
  p.DrawPressure(2, 6, 150000);
  const double depths[] = {2, 4, 6, 8, 10, 12};
  const double values[] = {150000, 120000, 80000, 50000, 35000, 25000};
  p.SetEpureData(edSzp, depths, values, 6);
  const double settl[] = {0.05, 0.035, 0.02, 0.01, 0.004, 0.0};
  p.SetEpureData(edS, depths, settl, 6);
  const TEpureDataID ids[] = {edSzp, edS};
  p.DrawEpures(ids, 2);
  p.DrawHcSizeLine(2, 8);
  p.DrawPlateWidthSizeLine(2, 6);
  p.DrawRuler();
  p.EndPaint();
}

QString expectedPath() { return QStringLiteral(RV_TEST_DATA_DIR "/expected/sedimark_scheme.png"); }

// The share of pixels whose channels differ by more than 48 from the expected picture.
double differingShare(const QImage& A, const QImage& B) {
  if (A.size() != B.size()) return 1.0;
  int64_t differing = 0;
  for (int y = 0; y < A.height(); ++y)
    for (int x = 0; x < A.width(); ++x) {
      const QRgb a = A.pixel(x, y), b = B.pixel(x, y);
      if (std::abs(qRed(a) - qRed(b)) > 48 || std::abs(qGreen(a) - qGreen(b)) > 48 ||
          std::abs(qBlue(a) - qBlue(b)) > 48)
        ++differing;
    }
  return double(differing) / double(int64_t(A.width()) * A.height());
}

}  // namespace

// RV_REWRITE_EXPECTED=1 rewrites the picture after a reviewed change. The captions are drawn in the known test
// face (the test program makes the painter's "Arial" resolve to it), so the fonts installed change nothing; the
// tolerance covers only the antialiasing and hinting of other FreeType versions.
TEST(SedimarkScheme, WholeSchemeMatchesExpectedPicture) {
  auto p = TBasePainter::Create<TTestKVPainter>();
  p->SetBufferViewport(0, 0, 800, 600);
  drawScheme(*p);
  const QImage actual = p->Painter()->GetBufferDC()->convertToFormat(QImage::Format_RGB32);
  if (const char* out = std::getenv("RV_SEDIMARK_PICTURE")) actual.save(out);
  if (qEnvironmentVariableIntValue("RV_REWRITE_EXPECTED") == 1) {
    QDir().mkpath(QFileInfo(expectedPath()).path());
    ASSERT_TRUE(actual.save(expectedPath()));
  }
  const QImage expected(expectedPath());
  ASSERT_FALSE(expected.isNull()) << "missing " << expectedPath().toStdString();
  EXPECT_LT(differingShare(actual, expected.convertToFormat(QImage::Format_RGB32)), 0.01);
}

namespace {

std::string run(const std::string& Command, int& ExitCode) { return rvtest::runCommand(Command, ExitCode); }

std::string binFile(const char* Name) { return ProgramFolder() + "/" + Name; }

}  // namespace

TEST(SedimarkBinding, ModuleGivesWorkingPainter) {
  void* lib = ::dlopen(binFile("SedimarkGraphics.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << ::dlerror();
  auto create = reinterpret_cast<TCreateSedimarkPainterProc>(::dlsym(lib, CreateSedimarkPainterProcName));
  ASSERT_NE(create, nullptr);
  QTemporaryDir dir;
  const std::string file = dir.filePath("scheme.png").toStdString();
  {
    auto p = IPtr<ISedimarkPainter>::Adopt(create());
    ASSERT_TRUE(p);
    EXPECT_TRUE(Supports<IBasePainter>(p));
    EXPECT_EQ(p->GetVisibleSoilThickness(), 10.0);
    p->SetBufferViewport(0, 0, 400, 300);
    drawScheme(*p);
    p->SaveToFile(file);
  }
  ::dlclose(lib);
  const QImage picture(QString::fromStdString(file));
  ASSERT_EQ(picture.size(), QSize(400, 300));
  // The sand layer fills the column below the legend reserve: no plain white row there.
  int white = 0;
  for (int x = 0; x < 300; ++x) white += picture.pixel(x, 100) == qRgb(255, 255, 255);
  EXPECT_LT(white, 250);
}

// The loader of the module shows nothing and ends nothing: the painter's binding raises, and the caller
// catches the exception by its type.
TEST(SedimarkBinding, MissingPlotvaneRaisesInsteadOfExit) {
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString();
  for (const char* name : {"sedimark_driver", "SedimarkGraphics.so", "Grunta.so"})
    std::filesystem::copy_file(binFile(name), folder + "/" + name);
  int code = -1;
  std::string out = run("'" + folder + "/sedimark_driver'", code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(out, "Интерфейс {123630A8-92FB-502C-B06E-9AF9736A855D} не определён\n");
  std::filesystem::copy_file(binFile("Plotvane.so"), folder + "/Plotvane.so");
  out = run("'" + folder + "/sedimark_driver'", code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(out, "ok\n");
  std::filesystem::remove(folder + "/Grunta.so");
  out = run("'" + folder + "/sedimark_driver'", code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(out, "Интерфейс {19ACEE3C-786C-50C8-8D1E-E6634C37B334} не определён\n");
}

TEST(SedimarkBinding, ExportTableHoldsOnlyThePainterFactory) {
  EXPECT_EQ(rvtest::exportedNames(binFile("SedimarkGraphics.so")), std::vector<std::string>{"CreateSedimarkPainter"});
}

namespace {
int noFactoryGetPainterCalls = 0;
struct TNoFactoryPainter : TTestKVPainter {
  TNoFactoryPainter() { IsFactoryMissing = true; }
  IPtr<IPainter> GetPainter() override {
    ++noFactoryGetPainterCalls;
    return TTestKVPainter::GetPainter();
  }
};
}  // namespace

TEST(SedimarkBinding, MissingFactoryNamesItsInterfaceAfterOnePainter) {
  noFactoryGetPainterCalls = 0;
  try {
    TBasePainter::Create<TNoFactoryPainter>();
    FAIL() << "no exception";
  } catch (const ECEUnassignedInterface& e) {
    EXPECT_STREQ(e.what(), "Интерфейс {4BAE59F4-C651-59A7-9FD7-1FEC45B1B28C} не определён");
  }
  EXPECT_EQ(noFactoryGetPainterCalls, 1);
}
