// Pens, brushes and fonts: defaults, the change rules and clones.
#include <gtest/gtest.h>

#include <functional>

#include "Plotvane.Factory.h"
#include "Plotvane.Painter.Settings.h"

using namespace common;
using namespace painters;

namespace {

// Counts the Changed calls it receives.
class TCountingObserver : public TInterfacedObject, public virtual IObserver {
 public:
  // Lists IObserver for interface queries, so that the counter can be registered wherever an
  // IObserver is expected.
  RV_INTERFACES(TInterfacedObject, IObserver)
  void Changed(const IPtr<IInterface>&) override { ++Count; }
  // Stays readable from the test because watch returns the concrete class and not the interface.
  int Count = 0;
};

// Registers a new counter in the object's own observer list, reached through IObservable. Object
// has to support that interface, as the result of the query is used without a check.
IPtr<TCountingObserver> watch(const IPtr<IInterface>& Object) {
  auto observer = Make<TCountingObserver>();
  Supports<IObservable>(Object)->GetObservers()->Add(observer);
  return observer;
}

// Each call creates separate pixel data and so a separate cacheKey; the tests use that key to tell
// a shared image from an equal one.
QImage smallImage(QRgb Color) {
  QImage image(2, 2, QImage::Format_RGB32);
  image.fill(Color);
  return image;
}

}  // namespace

// Pins the starting values that the other tests build on: colour 0 for pen and font, but white for
// the brush.
TEST(PainterSettings, EmptyObjects) {
  IPtr<IPVPen> pen = TPVPen::CreateEmpty();
  EXPECT_EQ(pen->GetColor(), 0u);
  EXPECT_EQ(pen->GetMode(), pmCopy);
  EXPECT_EQ(pen->GetStyle(), psSolid);
  EXPECT_EQ(pen->GetWidth(), 1);

  IPtr<IPVBrush> brush = TPVBrush::CreateEmpty();
  EXPECT_EQ(brush->GetBrushType(), btColor);
  EXPECT_EQ(brush->GetColor(), 0xFFFFFFu);
  EXPECT_EQ(brush->GetStyle(), bsSolid);
  EXPECT_TRUE(brush->GetBitmap().isNull());
  // Qt::NoBrush is the style of a default QBrush, so no handle is set although the brush itself is
  // btColor and bsSolid.
  EXPECT_EQ(brush->GetHandle().style(), Qt::NoBrush);

  IPtr<IPVFont> font = TPVFont::CreateEmpty();
  EXPECT_EQ(font->GetColor(), 0u);
  EXPECT_EQ(font->GetName(), "Arial");
  EXPECT_EQ(font->GetSize(), 8);
  EXPECT_FALSE(font->GetIsBold());
  EXPECT_FALSE(font->GetIsItalic());

  // The platform's numbering, which stored settings count on.
  EXPECT_EQ(int(pmCopy), 4);
  EXPECT_EQ(int(psSolid), 0);
  EXPECT_EQ(int(bsClear), 1);
  EXPECT_EQ(int(btHandle), 3);
}

// Each row builds a brush, applies one setter and checks the resulting type and the notifications.
// The rule it pins: a value equal to the stored one changes nothing, not even the type, while a
// different one switches the brush to the matching type and notifies once.
TEST(PainterSettings, BrushSetterTable) {
  const QImage image = smallImage(qRgb(1, 2, 3));
  const QBrush handle(Qt::red, Qt::CrossPattern);
  struct TCase {
    const char* Name;
    std::function<IPtr<IPVBrush>()> Make;
    std::function<void(IPVBrush*)> Act;
    TBrushType Type;
    // The exact number of Changed calls expected from the single setter call; 0 means that the
    // setter saw no change.
    int Notified;
  };
  // The rows that set colour 0 or bsSolid count on these two constructors leaving exactly those
  // values in the unused fields. That is why such calls are no change and the type stays btBitmap
  // or btHandle.
  const auto bitmapBrush = [&] { return IPtr<IPVBrush>(Make<TPVBrush>(image)); };
  const auto handleBrush = [&] { return IPtr<IPVBrush>(Make<TPVBrush>(handle)); };
  const auto colorBrush = [] { return TPVBrush::CreateEmpty(); };
  // QImage(image) shares the pixel data and keeps the cacheKey, so it counts as the same bitmap.
  // image.copy() has equal pixels under a new key and counts as a change.
  const TCase cases[] = {
      {"colour on a bitmap brush", bitmapBrush, [](IPVBrush* b) { b->SetColor(0x0000FF); }, btColor, 1},
      {"same colour on a bitmap brush", bitmapBrush, [](IPVBrush* b) { b->SetColor(0); }, btBitmap, 0},
      {"same colour on a handle brush", handleBrush, [](IPVBrush* b) { b->SetColor(0); }, btHandle, 0},
      {"same style on a handle brush", handleBrush, [](IPVBrush* b) { b->SetStyle(bsSolid); }, btHandle, 0},
      {"hatch on a handle brush", handleBrush, [](IPVBrush* b) { b->SetStyle(bsCross); }, btColor, 1},
      {"bitmap on a colour brush", colorBrush, [&](IPVBrush* b) { b->SetBitmap(image); }, btBitmap, 1},
      {"the same shared image", bitmapBrush, [&](IPVBrush* b) { b->SetBitmap(QImage(image)); }, btBitmap, 0},
      {"an equal but separate image", bitmapBrush, [&](IPVBrush* b) { b->SetBitmap(image.copy()); }, btBitmap, 1},
      {"handle on a colour brush", colorBrush, [&](IPVBrush* b) { b->SetHandle(handle); }, btHandle, 1},
      {"the same handle", handleBrush, [&](IPVBrush* b) { b->SetHandle(QBrush(handle)); }, btHandle, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    IPtr<IPVBrush> brush = c.Make();
    // Attached after construction, so only the setter under test is counted.
    auto observer = watch(brush);
    c.Act(brush.get());
    EXPECT_EQ(brush->GetBrushType(), c.Type);
    EXPECT_EQ(observer->Count, c.Notified);
  }
}

// Going from btBitmap to btColor and on to btNone makes two changes, hence two notifications; the
// data of the types left behind must survive both.
TEST(PainterSettings, BrushTypeAloneKeepsTheOtherFields) {
  const QImage image = smallImage(qRgb(9, 9, 9));
  const QBrush handle(Qt::blue);
  IPtr<IPVBrush> brush = Make<TPVBrush>(btBitmap, 0x123456u, bsCross, image, handle);
  auto observer = watch(brush);
  brush->SetBrushType(btColor);
  brush->SetBrushType(btNone);
  EXPECT_EQ(observer->Count, 2);
  EXPECT_EQ(brush->GetColor(), 0x123456u);
  EXPECT_EQ(brush->GetStyle(), bsCross);
  // Equal keys show that the brush still shares the original pixel data.
  EXPECT_EQ(brush->GetBitmap().cacheKey(), image.cacheKey());
  EXPECT_TRUE(brush->GetHandle() == handle);
}

// "Arial" is already the name of an empty font, so setting it is no change; "arial" differs in
// case alone and must both notify and be stored as given.
TEST(PainterSettings, FontNameIsComparedCaseSensitively) {
  IPtr<IPVFont> font = TPVFont::CreateEmpty();
  auto observer = watch(font);
  font->SetName("Arial");
  EXPECT_EQ(observer->Count, 0);
  font->SetName("arial");
  EXPECT_EQ(observer->Count, 1);
  EXPECT_EQ(font->GetName(), "arial");
}

// The values all differ from the defaults of the empty objects, for example width 3 against 1, so
// a field that Clone left out would show up.
TEST(PainterSettings, ClonesCopyEveryValueAndCarryNoObserver) {
  const QImage image = smallImage(qRgb(4, 5, 6));
  const QBrush handle(Qt::green, Qt::Dense3Pattern);

  IPtr<IPVPen> pen = Make<TPVPen>(0x80FF0000u, pmXor, psDashDot, 3);
  auto penWatch = watch(pen);
  IPtr<IPVPen> penCopy = pen->Clone();
  EXPECT_FALSE(SameObject(pen, penCopy));
  EXPECT_EQ(penCopy->GetColor(), 0x80FF0000u);
  EXPECT_EQ(penCopy->GetMode(), pmXor);
  EXPECT_EQ(penCopy->GetStyle(), psDashDot);
  EXPECT_EQ(penCopy->GetWidth(), 3);

  IPtr<IPVBrush> brush = Make<TPVBrush>(btHandle, 0x42u, bsDiagCross, image, handle);
  auto brushWatch = watch(brush);
  IPtr<IPVBrush> brushCopy = brush->Clone();
  EXPECT_EQ(brushCopy->GetBrushType(), btHandle);
  EXPECT_EQ(brushCopy->GetColor(), 0x42u);
  EXPECT_EQ(brushCopy->GetStyle(), bsDiagCross);
  EXPECT_EQ(brushCopy->GetBitmap().cacheKey(), image.cacheKey());
  EXPECT_TRUE(brushCopy->GetHandle() == handle);

  IPtr<IPVFont> font = Make<TPVFont>(0xFFu, "DejaVu Sans", 14, true, true);
  auto fontWatch = watch(font);
  IPtr<IPVFont> fontCopy = font->Clone();
  EXPECT_EQ(fontCopy->GetColor(), 0xFFu);
  EXPECT_EQ(fontCopy->GetName(), "DejaVu Sans");
  EXPECT_EQ(fontCopy->GetSize(), 14);
  EXPECT_TRUE(fontCopy->GetIsBold());
  EXPECT_TRUE(fontCopy->GetIsItalic());

  for (const IPtr<IInterface>& copy :
       {IPtr<IInterface>(penCopy), IPtr<IInterface>(brushCopy), IPtr<IInterface>(fontCopy)})
    EXPECT_EQ(Supports<IObservable>(copy)->GetObservers()->GetCount(), 0);
  // The new values differ from the copied ones (7 against 3, 0 against 0x42, 3 against 14), so
  // each setter makes a real change. The zero sum then shows that no notification reaches an
  // original's observer.
  penCopy->SetWidth(7);
  brushCopy->SetColor(0);
  fontCopy->SetSize(3);
  EXPECT_EQ(penWatch->Count + brushWatch->Count + fontWatch->Count, 0);
}

// Two ways to get a btNone brush leave different colours behind, so replacing one call by the
// other changes what GetColor returns.
TEST(PainterSettings, FactoryNoneBrushKeepsWhiteWhereCreateNoneHasZero) {
  IPtr<IPVBrush> factoryNone = GlobalFactory()->CreateBrushNone();
  EXPECT_EQ(factoryNone->GetBrushType(), btNone);
  EXPECT_EQ(factoryNone->GetColor(), 0xFFFFFFu);
  EXPECT_EQ(factoryNone->GetStyle(), bsSolid);

  IPtr<IPVBrush> classNone = TPVBrush::CreateNone();
  EXPECT_EQ(classNone->GetBrushType(), btNone);
  EXPECT_EQ(classNone->GetColor(), 0u);
  EXPECT_EQ(classNone->GetStyle(), bsSolid);
  EXPECT_TRUE(classNone->GetBitmap().isNull());
}

// Besides the type, this pins the fields that a constructor is not given: colour 0 for bitmap and
// handle brushes, a null bitmap for a colour brush.
TEST(PainterSettings, FactoryBrushConstructors) {
  auto factory = Make<TPVFactory>();
  const QImage image = smallImage(qRgb(7, 7, 7));
  IPtr<IPVBrush> bitmap = GlobalFactory()->CreateBrushBitmap(image);
  EXPECT_EQ(bitmap->GetBrushType(), btBitmap);
  EXPECT_EQ(bitmap->GetColor(), 0u);
  EXPECT_EQ(bitmap->GetBitmap().cacheKey(), image.cacheKey());
  IPtr<IPVBrush> color = GlobalFactory()->CreateBrushColor(0xABCDEFu, bsHorizontal);
  EXPECT_EQ(color->GetBrushType(), btColor);
  EXPECT_EQ(color->GetStyle(), bsHorizontal);
  EXPECT_TRUE(color->GetBitmap().isNull());
  IPtr<IPVBrush> handle = factory->CreateBrushHandle(QBrush(Qt::yellow));
  EXPECT_EQ(handle->GetBrushType(), btHandle);
  EXPECT_EQ(handle->GetColor(), 0u);
  EXPECT_TRUE(handle->GetHandle() == QBrush(Qt::yellow));
}
