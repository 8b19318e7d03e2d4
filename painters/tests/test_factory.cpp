// The factory and the module's export, also through dlopen of the built Plotvane.so.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>

#include "Common.DLL.Loader.h"
#include "Common.Geometry.Classes.h"
#include "Plotvane.Factory.h"

using namespace common;
using namespace painters;

namespace {

// ProgramFolder() gives the directory, and dlopen and the nm check below both use this path, so
// they examine the same file.
std::string modulePath() { return ProgramFolder() + "/Plotvane.so"; }

// The built module, loaded as the program loads it and unloaded at the end of the scope.
struct TModule {
  // RTLD_NOW resolves the module's undefined symbols during the load, so a missing one makes
  // dlopen return null here instead of failing at a later call. RTLD_LOCAL keeps the module's
  // symbols out of the lookup of libraries loaded afterwards.
  TModule() : Handle(dlopen(modulePath().c_str(), RTLD_NOW | RTLD_LOCAL)) {}
  ~TModule() {
    if (Handle) {
      // dlclose returns 0 on success. EXPECT_EQ records a failure without returning, which is what
      // a destructor needs.
      EXPECT_EQ(dlclose(Handle), 0);
    }
  }
  template <class Proc>
  Proc Find(const char* Name) const {
    // A failed load and a missing symbol both come back as null, so one ASSERT_NE in the caller
    // covers the two cases, and dlerror() supplies the text.
    return Handle ? reinterpret_cast<Proc>(dlsym(Handle, Name)) : nullptr;
  }
  void* Handle;
};

// The defined dynamic symbols of a library, as nm lists them.
std::set<std::string> definedDynamicSymbols(const std::string& path) {
  std::set<std::string> names;
  // The quotes keep a path with spaces in one piece for the shell. If popen fails the set stays
  // empty, which the caller treats as a failed listing.
  FILE* pipe = popen(("nm -D --defined-only '" + path + "'").c_str(), "r");
  if (!pipe) return names;
  char line[1024];
  while (fgets(line, sizeof line, pipe)) {
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    // The symbol name is what follows the last space: "0000000000001139 T CreateFactory" gives
    // "CreateFactory". A line without a space is taken whole.
    const auto space = text.rfind(' ');
    names.insert(space == std::string::npos ? text : text.substr(space + 1));
  }
  pclose(pipe);
  return names;
}

}  // namespace

TEST(Factory, EveryCallMakesANewObject) {
  const IPtr<IPVFactory>& f = GlobalFactory();
  EXPECT_FALSE(SameObject(f->CreatePoint(), f->CreatePoint()));
  EXPECT_FALSE(SameObject(f->CreatePen(), f->CreatePen()));
  EXPECT_FALSE(SameObject(f->CreateBoundScaler(), f->CreateBoundScaler()));
  EXPECT_FALSE(SameObject(f->CreatePointHelper(), PointHelper()));
}

TEST(Factory, EmptyGeometryIsAllNaN) {
  const IPtr<IPVFactory>& f = GlobalFactory();
  IPtr<IKVPoint> p = f->CreatePoint();
  EXPECT_TRUE(std::isnan(p->GetX()) && std::isnan(p->GetY()));
  IPtr<IKVLine> l = f->CreateLine();
  IPtr<IKVRectangle> r = f->CreateRectangle();
  // A line and a rectangle share the IKVPointPair interface, so one loop checks both. isnan is
  // needed because NaN compares unequal even to itself.
  for (IKVPointPair* pair : {static_cast<IKVPointPair*>(l.get()), static_cast<IKVPointPair*>(r.get())}) {
    EXPECT_TRUE(std::isnan(pair->GetX1()) && std::isnan(pair->GetY1()));
    EXPECT_TRUE(std::isnan(pair->GetX2()) && std::isnan(pair->GetY2()));
    EXPECT_FALSE(pair->IsValid());
  }
  EXPECT_EQ(f->CreatePointList()->GetCount(), 0);
  EXPECT_EQ(f->CreateLineList()->GetCount(), 0);
  EXPECT_EQ(f->CreateIntegerList()->GetCount(), 0);
  EXPECT_FALSE(p->GetNotifier());
}

TEST(Factory, SegmentsFromPointsHoldCopies) {
  const IPtr<IPVFactory>& f = GlobalFactory();
  IPtr<IKVPoint> p1 = f->CreatePoint(1, 2), p2 = f->CreatePoint(3, 4);
  IPtr<IKVLine> line = f->CreateLine(p1, p2);
  IPtr<IKVRectangle> rect = f->CreateRectangle(p1, p2);
  // Moving p1 after both shapes were built would show up in their first corner if they kept a
  // reference to the point; they must still answer (1, 2).
  p1->SetData(10, 20);
  EXPECT_EQ(line->GetX1(), 1);
  EXPECT_EQ(line->GetY1(), 2);
  EXPECT_EQ(rect->GetX1(), 1);
  EXPECT_EQ(rect->GetY2(), 4);
  IPtr<IKVLine> byCoordinates = f->CreateLine(1, 2, 3, 4);
  EXPECT_TRUE(byCoordinates->Equal(line));
}

TEST(Factory, ScreenScalerMapsPixelsToThemselves) {
  // The bounds are inclusive pixel indices, so 0..639 by 0..479 describes a surface of 640 x 480
  // pixels.
  IPtr<IBoundScaler> s = GlobalFactory()->CreateScreenScaler(0, 0, 639, 479);
  EXPECT_FALSE(s->GetIsEqualAxes());
  EXPECT_DOUBLE_EQ(s->PhysToScreenX(100), 100);
  EXPECT_DOUBLE_EQ(s->PhysToScreenY(100), 100);
  EXPECT_DOUBLE_EQ(s->ScreenToPhysX(100), 100);
  EXPECT_DOUBLE_EQ(s->ScreenToPhysY(100), 100);
}

TEST(Factory, PensFontsAndScalersWithGivenValues) {
  const IPtr<IPVFactory>& f = GlobalFactory();
  IPtr<IPVPen> pen = f->CreatePen(0xFF, pmNotXor, psDot, 2);
  EXPECT_EQ(pen->GetMode(), pmNotXor);
  EXPECT_EQ(pen->GetWidth(), 2);
  IPtr<IPVFont> font = f->CreateFont(0x10, "Times", 11, false, true);
  EXPECT_EQ(font->GetName(), "Times");
  EXPECT_TRUE(font->GetIsItalic());

  // The rectangle constructor keeps copies: later changes of the caller's rectangles change nothing.
  IPtr<IKVRectangle> phys = f->CreateRectangle(0, 0, 10, 5), screen = f->CreateRectangle(0, 0, 100, 100);
  IPtr<IBoundScaler> s = f->CreateBoundScaler(phys, screen, true);
  phys->SetX2(1000);
  // With equal axes both use one scale. Y needs 100 / 5 = 20 px per unit and X only 100 / 10 = 10;
  // the larger is taken around the centre, so X = 10 lands at 50 + (10 - 5) * 20 = 150.
  EXPECT_DOUBLE_EQ(s->PhysToScreenX(10), 150);
  // Built after phys was widened, so this scaler sees X2 = 1000. Both centre points give an X and
  // leave Y as NaN.
  IPtr<IBoundScalerWithCenter> c =
      f->CreateBoundScalerWithCenter(phys, screen, false, f->CreatePoint(2, NAN), f->CreatePoint(50, NAN));
  EXPECT_EQ(c->GetPhysX2(), 1000);
}

TEST(Factory, ModuleExportMakesANewFactoryPerCall) {
  // Declared before the inner block, so it is destroyed after the objects in it. Their destructors
  // are code of the module and must run while it is still mapped.
  TModule module;
  auto create = module.Find<TCreateFactoryProc>(CreateFactoryProcName);
  ASSERT_NE(create, nullptr) << dlerror();
  {
    IPtr<IPVFactory> a = IPtr<IPVFactory>::Adopt(create());
    IPtr<IPVFactory> b = IPtr<IPVFactory>::Adopt(create());
    ASSERT_TRUE(a && b);
    EXPECT_FALSE(SameObject(a, b));
    EXPECT_TRUE(Supports<IPVFactory>(a));
    IPtr<IBoundScaler> s = a->CreateScreenScaler(0, 0, 639, 479);
    EXPECT_DOUBLE_EQ(s->PhysToScreenX(100), 100);
    IPtr<IPVPen> pen = b->CreatePen();
    pen->SetColor(0xFF);
    EXPECT_EQ(pen->GetColor(), 0xFFu);
  }  // every object of the module is released before it goes
}

// A painter from the module draws and goes with its pens without a leak.
TEST(Factory, ModuleExportMakesAPainter) {
  TModule module;
  auto create = module.Find<TCreatePainterProc>(CreatePainterProcName);
  ASSERT_NE(create, nullptr) << dlerror();
  {
    IPtr<IPainter> painter = IPtr<IPainter>::Adopt(create());
    IPtr<IPainter> other = IPtr<IPainter>::Adopt(create());
    EXPECT_FALSE(SameObject(painter, other));
    painter->SetBufferViewport(0, 0, 20, 10);
    // 20 x 10 pixels with real bounds 0..19 and 0..9 make one model unit one pixel, so the line at
    // Y = 5 must cross pixel (10, 5).
    painter->SetRealRect(0, 0, 19, 9);
    painter->BeginPaint();
    painter->DrawLine(0, 5, 20, 5);
    painter->EndPaint();
    EXPECT_EQ(painter->GetBufferDC()->pixel(10, 5), qRgb(0, 0, 0));
    IPtr<IPVPen> pen = painter->GetPen();
    painter.reset();
    pen->SetColor(0xFF);  // the painter went; its pen stays usable
  }
}

TEST(Factory, ModuleExportsOnlyItsEntries) {
  std::set<std::string> names = definedDynamicSymbols(modulePath());
  // An empty set means that nm or the pipe gave nothing; without this check the failure below
  // would look like missing exports.
  ASSERT_FALSE(names.empty());
  // The linker's and run-time's own entries.
  for (const char* own : {"_init", "_fini", "__bss_start", "_edata", "_end"}) names.erase(own);
  // An exact comparison: a further exported symbol fails it as surely as a missing one. The
  // unmangled names also show that both entries have C linkage.
  EXPECT_EQ(names, (std::set<std::string>{"CreateFactory", "CreatePainter"}));
}
