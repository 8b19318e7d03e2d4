/*
 * Draws shapes, texts and small engineering figures, given in model coordinates, onto a QImage.
 * UpdateCanvases chooses that image, FDrawImage: the buffer FBitmap, or the destination itself. A
 * typical draw call lets ApplyChanged turn marked pens, brushes and fonts into the Qt objects in
 * FCanvas, converts its coordinates through FScaler with ScreenX and ScreenY, and paints with a
 * short-lived QPainter. BeginPaint and EndPaint enclose a picture and may nest; the outermost
 * EndPaint copies the buffer to the destination. The viewport has to be set before anything shows.
 */
#include "Plotvane.Painter.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImageWriter>
#include <QLoggingCategory>
#include <QPolygonF>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "Common.Geometry.Classes.h"
#include "Common.Math.Types.h"
#include "Plotvane.Epures.Painter.h"
#include "Plotvane.Factory.h"

// The threshold is warnings, so the debug messages of BeginPaint and EndPaint appear only when
// this category is switched on.
Q_LOGGING_CATEGORY(lcPlotvanePaint, "plotvane.paint", QtWarningMsg)

namespace painters {

using namespace common;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// The largest int32_t. ScreenCoordinate stops at plus or minus this value and also returns it for
// NaN.
constexpr int32_t MaxPixel = 2147483647;
// Coordinates handed to Qt stay within this range; beyond it only the clipped part of a shape shows anyway.
constexpr double QtLimit = double(1 << 24);

// Red sits in the lowest byte and the top byte is ignored: 0x00FF8040 gives red 64, green 128,
// blue 255.
QColor colorOf(uint32_t Color) {
  return QColor(int(Color & 0xFF), int((Color >> 8) & 0xFF), int((Color >> 16) & 0xFF));
}

// The canvas counterparts of the settings' enumerations, in their order; a value outside takes Fallback.
template <class To, size_t N>
To lookup(const To (&Table)[N], int32_t Value, To Fallback) {
  return Value >= 0 && size_t(Value) < N ? Table[Value] : Fallback;
}

Qt::PenStyle penStyleOf(TPenStyle Style) {
  // The position in the table is the style's number, so the order must follow TPenStyle. The last
  // three entries draw as solid lines.
  static constexpr Qt::PenStyle table[] = {Qt::SolidLine,   Qt::DashLine,       Qt::DotLine,
                                           Qt::DashDotLine, Qt::DashDotDotLine, Qt::NoPen,
                                           Qt::SolidLine,   Qt::SolidLine,      Qt::SolidLine};
  return lookup(table, Style, Qt::SolidLine);
}

// The raster operation of a pen mode, in TPenMode's order (pmCopy draws over).
QPainter::CompositionMode compositionOf(TPenMode Mode) {
  static constexpr QPainter::CompositionMode table[] = {
      QPainter::RasterOp_ClearDestination,       QPainter::RasterOp_SetDestination,
      QPainter::CompositionMode_Destination,     QPainter::RasterOp_NotDestination,
      QPainter::CompositionMode_SourceOver,      QPainter::RasterOp_NotSource,
      QPainter::RasterOp_SourceOrNotDestination, QPainter::RasterOp_SourceAndNotDestination,
      QPainter::RasterOp_NotSourceOrDestination, QPainter::RasterOp_NotSourceAndDestination,
      QPainter::RasterOp_SourceOrDestination,    QPainter::RasterOp_NotSourceAndNotDestination,
      QPainter::RasterOp_SourceAndDestination,   QPainter::RasterOp_NotSourceOrNotDestination,
      QPainter::RasterOp_SourceXorDestination,   QPainter::RasterOp_NotSourceXorDestination};
  // Ties the table's length to the last mode, so a missing or surplus row stops the build. A
  // swapped pair of rows would still pass.
  static_assert(std::size(table) == size_t(pmNotXor) + 1);
  return lookup(table, Mode, QPainter::CompositionMode_SourceOver);
}

Qt::BrushStyle brushStyleOf(TBrushStyle Style) {
  static constexpr Qt::BrushStyle table[] = {Qt::SolidPattern, Qt::NoBrush,         Qt::HorPattern,
                                             Qt::VerPattern,   Qt::FDiagPattern,    Qt::BDiagPattern,
                                             Qt::CrossPattern, Qt::DiagCrossPattern};
  return lookup(table, Style, Qt::SolidPattern);
}

double limited(double V) { return std::clamp(V, -QtLimit, QtLimit); }

// Forwards the changes of the painter's pens, brushes and fonts to the painter while it lives.
class TPainterObserver : public TInterfacedObject, public virtual IObserver {
 public:
  // The settings' observer lists get this object instead of the painter, and it keeps only a weak
  // reference, so being watched by it does not keep the painter alive.
  explicit TPainterObserver(IObserver* APainter) : FPainter(APainter) {}
  RV_INTERFACES(TInterfacedObject, IObserver)
  void Changed(const IPtr<IInterface>& Sender) override {
    // A pen may outlive the painter; when Lock gives nothing, the change is dropped.
    if (IPtr<IObserver> painter = FPainter.Lock()) painter->Changed(Sender);
  }

 private:
  TWeakRef<IObserver> FPainter;
};

// The text is read as UTF-8 with its length given, so a zero byte inside does not end it.
QString qText(const std::string& Text) { return QString::fromUtf8(Text.data(), qsizetype(Text.size())); }

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// TCustomPainter

TCustomPainter::TCustomPainter()
    : FRealRect(GlobalFactory()->CreateRectangle()),
      FScaler(GlobalFactory()->CreateBoundScaler(NaN, NaN, NaN, NaN, NaN, NaN, NaN, NaN, true)) {}

void TCustomPainter::SetViewportWnd(HWND Value) {
  if (!Value) return;
  FViewportWnd = Value;
  UpdateScreenBound();
}

void TCustomPainter::SetIsBuffered(bool Value) {
  if (FIsBuffered == Value) return;
  // With WndBuffer as the window, UpdateCanvases turns buffering on again, so false does not last
  // there.
  FIsBuffered = Value;
  UpdateCanvases();
}

void TCustomPainter::SetScaler(const IPtr<IBoundScaler>& Value) {
  if (!Value) throw ECEInvalidValue("TCustomPainter.SetScaler: Value");
  // The new scaler keeps the bounds it came with; neither UpdateScreenBound nor UpdatePhysBound
  // runs here.
  if (!SameObject(Value, FScaler)) FScaler = Value;
}

void TCustomPainter::SetViewport(HWND Wnd, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  FViewportWnd = Wnd;
  // The rectangle is stored first because both updates below read it. Its far edges are exclusive:
  // 0 to 800 means the pixels 0 to 799.
  FViewportRect = {X1, Y1, X2, Y2};
  UpdateCanvases();
  UpdateScreenBound();
}

void TCustomPainter::SetBufferViewport(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  // Leaves the painter without a destination: EndPaint copies nothing, and the picture is fetched
  // with SaveToFile or CopyToClipboard.
  SetViewport(WndBuffer, X1, Y1, X2, Y2);
}

void TCustomPainter::SetScreenRect(double X1, double Y1, double X2, double Y2) {
  // One NaN is enough to drop the separate screen rectangle; the next UpdateScreenBound then takes
  // the viewport instead.
  if (std::isnan(X1) || std::isnan(Y1) || std::isnan(X2) || std::isnan(Y2)) {
    FScreenRect.reset();
    return;
  }
  if (!FScreenRect) FScreenRect = GlobalFactory()->CreateRectangle();
  FScreenRect->SetData(X1, Y1, X2, Y2);
  UpdateScreenBound();
}

void TCustomPainter::SetRealRect(double X1, double Y1, double X2, double Y2) {
  FRealRect->SetData(X1, Y1, X2, Y2);
  UpdatePhysBound();
}

// Sets three things together: the destination window, the destination image and the image drawn
// on. WndBuffer has no destination, a window supplies its own surface, and without a window
// FScreenImage stands in. The steps start from null pointers so that nothing of the former
// viewport is left.
void TCustomPainter::UpdateCanvases() {
  FDestWnd = nullptr;
  FDestImage = nullptr;
  if (FViewportWnd == WndBuffer) {
    FIsBuffered = true;
  } else {
    FDestWnd = FViewportWnd;
    if (FDestWnd) {
      FDestImage = FDestWnd->GetSurface();
    } else {
      // The size reaches from the origin to the far edges, since pixels are addressed from the
      // image's origin. Negative edges count as 0, which gives a null image.
      const QSize size(std::max(FViewportRect.Right, 0), std::max(FViewportRect.Bottom, 0));
      if (FScreenImage.size() != size) {
        FScreenImage = QImage(size, QImage::Format_RGB32);
        FScreenImage.fill(Qt::white);
      }
      FDestImage = &FScreenImage;
    }
  }
  if (FIsBuffered) {
    // Taken in 64 bits because the difference of two int32_t can overflow: from -1 to 2147483647
    // is 2147483648, which is then refused below.
    const int64_t w = std::abs(int64_t(FViewportRect.Right) - FViewportRect.Left);
    const int64_t h = std::abs(int64_t(FViewportRect.Bottom) - FViewportRect.Top);
    if (w > std::numeric_limits<int>::max() || h > std::numeric_limits<int>::max()) throw EOutOfMemory();
    // A buffer of the right size is kept with its picture. A new one must be filled, because
    // QImage leaves fresh pixels undefined.
    if (FBitmap.width() != w || FBitmap.height() != h) {
      FBitmap = QImage(int(w), int(h), QImage::Format_RGB32);
      FBitmap.fill(Qt::white);
    }
    // 96 dots per inch, so point sizes give the pixel sizes of the screen.
    FBitmap.setDotsPerMeterX(3780);
    // 96 / 0.0254 is about 3779.5 dots per metre, rounded up.
    FBitmap.setDotsPerMeterY(3780);
    FDrawImage = &FBitmap;
  } else {
    FDrawImage = FDestImage;
  }
  // An image of zero size becomes a null pointer, so the drawing methods need to test only
  // FDrawImage.
  if (FDrawImage && FDrawImage->isNull()) FDrawImage = nullptr;
}

// The scaler gets the first and last pixel, hence the step back by one: a viewport from 0 to 800
// maps the far model edge to pixel 799. A screen rectangle, when set, takes precedence over the
// viewport.
void TCustomPainter::UpdateScreenBound() {
  if (FScreenRect)
    FScaler->SetScreenBound(FScreenRect->GetX1(), FScreenRect->GetY1(), FScreenRect->GetX2() - 1,
                            FScreenRect->GetY2() - 1);
  else
    FScaler->SetScreenBound(FViewportRect.Left, FViewportRect.Top, double(FViewportRect.Right) - 1,
                            double(FViewportRect.Bottom) - 1);
}

void TCustomPainter::UpdatePhysBound() {
  FScaler->SetPhysBound(FRealRect->GetX1(), FRealRect->GetY1(), FRealRect->GetX2(), FRealRect->GetY2());
}

void TCustomPainter::CopyToDestination() {
  // The last test also covers an empty buffer, for which UpdateCanvases has set FDrawImage to
  // null.
  if (!FIsBuffered || !FDestImage || FDestImage->isNull() || FDrawImage != &FBitmap) return;
  {
    // The inner block ends this painter before SurfaceChanged tells the window, so the surface is
    // finished by then.
    QPainter p(FDestImage);
    // A QRect made from two corners includes both, so the exclusive far edges are reduced by one.
    const QRect r(QPoint(FViewportRect.Left, FViewportRect.Top),
                  QPoint(FViewportRect.Right - 1, FViewportRect.Bottom - 1));
    p.drawImage(r.topLeft(), FBitmap, r);
  }
  if (FDestWnd) FDestWnd->SurfaceChanged();
}

// ---------------------------------------------------------------------------------------------------------------
// TPainter

TPainter::TPainter()
    : FPen(GlobalFactory()->CreatePen()),
      FBrush(GlobalFactory()->CreateBrush()),
      FFont(GlobalFactory()->CreateFont()),
      FForwarder(Make<TPainterObserver>(static_cast<IObserver*>(this))) {
  // The forwarder is already built by the initialisers, so the starting objects are watched just
  // like those set later.
  Watch(FPen);
  Watch(FBrush);
  Watch(FFont);
  FTickCounter.start();
  FEpurePainter = Make<TEpurePainter>(static_cast<IPainter*>(this));
}

TPainter::~TPainter() = default;

// Expects a setting that supports IObservable. The search avoids a second entry when an earlier
// pen is set again. SetPen, SetBrush and SetFont leave the forwarder on the replaced object; a
// later change there only marks the current one for conversion again, with the same result.
void TPainter::Watch(const IPtr<IInterface>& Setting) {
  IPtr<IObserverList> observers = Supports<IObservable>(Setting)->GetObservers();
  if (observers->IndexOf(FForwarder) == -1) observers->Add(FForwarder);
}

void TPainter::SetPen(const IPtr<IPVPen>& Value) {
  if (!Value) throw ECEInvalidValue("TPainter.SetPen: Value");
  // The same object needs no new mark, as its own changes arrive through Changed.
  if (SameObject(Value, FPen)) return;
  FPen = Value;
  FIsPenChanged = true;
  Watch(FPen);
}

void TPainter::SetBrush(const IPtr<IPVBrush>& Value) {
  if (!Value) throw ECEInvalidValue("TPainter.SetBrush: Value");
  if (SameObject(Value, FBrush)) return;
  FBrush = Value;
  FIsBrushChanged = true;
  Watch(FBrush);
}

void TPainter::SetFont(const IPtr<IPVFont>& Value) {
  if (!Value) throw ECEInvalidValue("TPainter.SetFont: Value");
  if (SameObject(Value, FFont)) return;
  FFont = Value;
  FIsFontChanged = true;
  Watch(FFont);
}

// Only marks what has changed. The conversion waits for the next ApplyChanged, so several changes
// in a row do not build Qt objects in between.
void TPainter::Changed(const IPtr<IInterface>& Sender) {
  if (Supports<IPVPen>(Sender))
    FIsPenChanged = true;
  else if (Supports<IPVBrush>(Sender))
    FIsBrushChanged = true;
  else if (Supports<IPVFont>(Sender))
    FIsFontChanged = true;
}

// Has to run before FCanvas is read, otherwise a draw call would use the look from before the last
// change.
void TPainter::ApplyChanged() {
  if (FIsPenChanged) ApplyPen();
  if (FIsBrushChanged) ApplyBrush();
  if (FIsFontChanged) ApplyFont();
}

void TPainter::ApplyPen() {
  // A new QPen is built from scratch, so nothing of the earlier pen's style or caps carries over.
  QPen pen(colorOf(FPen->GetColor() & 0x00FFFFFF));
  pen.setStyle(penStyleOf(FPen->GetStyle()));
  const int32_t width = FPen->GetWidth();
  // One pixel: a cosmetic pen, whose lines we shorten by their end pixel ourselves; wider: round ends.
  pen.setWidth(width <= 1 ? 0 : width);
  pen.setCapStyle(width <= 1 ? Qt::SquareCap : Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  FCanvas.Pen = pen;
  // Qt keeps the raster operation on the QPainter and not on the pen, so it is stored beside the
  // pen. Lines, rectangles, polygons and ellipses set it; overlays and texts leave it out.
  FCanvas.Mode = compositionOf(FPen->GetMode());
}

void TPainter::ApplyBrush() {
  switch (FBrush->GetBrushType()) {
    case btNone:
      // Changing the style is enough: shapes become hollow, and prepareText, which looks for a
      // solid brush, leaves the text without background.
      FCanvas.Brush.setStyle(Qt::NoBrush);
      break;
    case btColor:
      FCanvas.Brush = QBrush(colorOf(FBrush->GetColor() & 0x00FFFFFF), brushStyleOf(FBrush->GetStyle()));
      break;
    case btBitmap:
      // Our own copy, so the caller's image may change or go; the pattern is aligned to the image origin.
      // Without an image the fill is hollow.
      if (FBrush->GetBitmap().isNull())
        FCanvas.Brush = QBrush();
      else
        FCanvas.Brush = QBrush(FBrush->GetBitmap().copy());
      break;
    case btHandle:
      FCanvas.Brush = FBrush->GetHandle();
      break;
    default:
      // A type outside the four raises before FCanvas.Brush is touched, so the former brush stays
      // there.
      throw ECEInvalidValue("TPainter.ApplyBrush: FBrush.BrushType");
  }
}

void TPainter::ApplyFont() {
  QFont font(QString::fromStdString(FFont->GetName()));
  // Qt accepts only point sizes above zero; with 0 or less the font keeps Qt's default size.
  if (FFont->GetSize() > 0) font.setPointSize(FFont->GetSize());
  font.setBold(FFont->GetIsBold());
  font.setItalic(FFont->GetIsItalic());
  FCanvas.Font = font;
  FCanvas.FontColor = colorOf(FFont->GetColor() & 0x00FFFFFF);
}

void TPainter::BeginPaint() {
  // Counts nesting for EndPaint. Every call, nested ones too, whitens the viewport again and
  // restarts the timer, so an inner BeginPaint wipes what the outer one has drawn.
  ++FLockCount;
  if (FDrawImage) {
    QPainter p(FDrawImage);
    p.fillRect(
        QRect(QPoint(FViewportRect.Left, FViewportRect.Top), QPoint(FViewportRect.Right - 1, FViewportRect.Bottom - 1)),
        Qt::white);
  }
  // All three are marked so that the picture starts from the current settings, whatever FCanvas
  // held before.
  FIsPenChanged = FIsBrushChanged = FIsFontChanged = true;
  FTickCounter.restart();
  qCDebug(lcPlotvanePaint, "BeginPaint");
}

void TPainter::EndPaint() {
  // Checked before counting down, so a surplus EndPaint raises and leaves the count at 0.
  if (FLockCount <= 0)
    throw Exception("TPainter.EndPaint: it is impossible to use EndPaint if BeginPaint was not been used");
  --FLockCount;
  // After two BeginPaint calls the first EndPaint goes from 2 to 1 and copies nothing; the second
  // reaches 0 and shows the picture.
  if (FLockCount == 0) CopyToDestination();
  qCDebug(lcPlotvanePaint, "EndPaint(%d)", int(FTickCounter.elapsed()));
}

// Shows the buffer as it stands, also in the middle of painting, since the nesting count is not
// asked.
void TPainter::Flush() { CopyToDestination(); }

int32_t TPainter::ScreenCoordinate(double V, int32_t Offset, double Coef, int32_t FarEdge) {
  if (std::isinf(V)) return V > 0 && !(Coef < 0) ? FarEdge : 0;
  // A NaN lands at the far pixel limit, where the bounds test in DrawPoint drops it.
  if (std::isnan(V)) return MaxPixel;
  // Large values are cut before the conversion, as turning a double beyond the integer's range
  // into an integer is undefined. Offset is not added to them.
  if (V > double(MaxPixel)) return MaxPixel;
  if (V < -double(MaxPixel)) return -MaxPixel;
  // Halves go to the even neighbour in the default rounding mode: 2.5 gives 2, 3.5 gives 4. The
  // sum is 64 bits wide and clamped, so 2147483647 plus an offset of 1 stays 2147483647.
  return int32_t(std::clamp<int64_t>(int64_t(std::nearbyint(V)) + Offset, -MaxPixel, MaxPixel));
}

int32_t TPainter::ScreenX(double X, int32_t Offset) {
  const double coef = FScaler->GetPhysToScreenCoefs()->GetX();
  // An infinite X goes round the scaler, so it reaches ScreenCoordinate as it is and becomes 0 or
  // the viewport's right edge there.
  return ScreenCoordinate(std::isinf(X) ? X : FScaler->PhysToScreenX(X), Offset, coef, FViewportRect.Right);
}

int32_t TPainter::ScreenY(double Y, int32_t Offset) {
  const double coef = FScaler->GetPhysToScreenCoefs()->GetY();
  return ScreenCoordinate(std::isinf(Y) ? Y : FScaler->PhysToScreenY(Y), Offset, coef, FViewportRect.Bottom);
}

// The direction of the segment in radians. The arc cosine covers only 0 to pi, so the sign comes
// from Y: from (0, 0) to (0, 1) gives pi/2, to (0, -1) gives -pi/2. Equal Y takes the negative
// branch, so a segment to the left gives -pi. Coinciding points have no direction and give NaN.
double TPainter::GetAngle(double X1, double Y1, double X2, double Y2) {
  const double d = std::sqrt((X2 - X1) * (X2 - X1) + (Y2 - Y1) * (Y2 - Y1));
  if (d == 0) return NaN;
  const double a = double(ArcCos_s((X2 - X1) / d));
  return Y1 < Y2 ? a : -a;
}

void TPainter::DrawPoint(double X, double Y) {
  if (!FDrawImage) return;
  const int32_t x = ScreenX(X), y = ScreenY(Y);
  // Points off the image, saturated coordinates included, are dropped here, because setPixelColor
  // accepts only pixels inside.
  if (x < 0 || y < 0 || x >= FDrawImage->width() || y >= FDrawImage->height()) return;
  // The colour is read straight from FPen, so no ApplyChanged is needed; the pen's mode, style and
  // width play no part.
  FDrawImage->setPixelColor(x, y, colorOf(FPen->GetColor()));
}

// Works in pixels and expects a drawing image and an up-to-date FCanvas; DrawLine and DrawCross
// see to both before calling.
void TPainter::LineTo(int64_t X1, int64_t Y1, int64_t X2, int64_t Y2) {
  // Besides drawing nothing for an empty line, this keeps major below from being zero.
  if (X1 == X2 && Y1 == Y2) return;
  const bool isThin = FCanvas.Pen.width() <= 1;
  double x1 = double(X1), y1 = double(Y1), x2 = double(X2), y2 = double(Y2);
  if (isThin) {  // one step back along the longer axis: the end pixel is not drawn
    // From (0, 0) to (10, 0) major is 10 and the end moves to (9, 0). In a thin polyline a joint
    // is thus drawn by the following segment alone, which matters for modes such as pmXor, where a
    // second pass would undo the first. This comes before clipping, so the real end is shortened
    // and not a cut one.
    const double major = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
    x2 -= (x2 - x1) / major;
    y2 -= (y2 - y1) / major;
  }
  // Only the part on the image is drawn, so a line to the pixel limit costs what a short one does.
  const double margin = 2.0 + FCanvas.Pen.width();
  if (!ClipSegment(x1, y1, x2, y2, -margin, -margin, FDrawImage->width() + margin, FDrawImage->height() + margin))
    return;
  QPainter p(FDrawImage);
  p.setCompositionMode(FCanvas.Mode);
  p.setPen(FCanvas.Pen);
  const QPoint a(int(std::lround(x1)), int(std::lround(y1))), b(int(std::lround(x2)), int(std::lround(y2)));
  // A thin line of one pixel, such as (5, 5) to (6, 5), has shrunk to a single point by now.
  if (a == b)
    p.drawPoint(a);
  else
    p.drawLine(a, b);
}

void TPainter::DrawLine(double X1, double Y1, double X2, double Y2) {
  if (!FDrawImage) return;
  ApplyChanged();
  LineTo(ScreenX(X1), ScreenY(Y1), ScreenX(X2), ScreenY(Y2));
}

void TPainter::DrawLine(const IPtr<IKVPoint>& Point1, const IPtr<IKVPoint>& Point2) {
  // Both points must be given; they are read without a test.
  DrawLine(Point1->GetX(), Point1->GetY(), Point2->GetX(), Point2->GetY());
}

void TPainter::DrawPolyline(const IPtr<IKVPointList>& PointList) {
  if (!PointList) return;
  // Writing the test as i + 1 keeps lists of no or one point from drawing anything.
  for (int32_t i = 0; i + 1 < PointList->GetCount(); ++i) DrawLine(PointList->GetItem(i), PointList->GetItem(i + 1));
}

// Both corners belong to the figure and may come in either order. Qt's outline reaches one pixel
// further than the QRect's width, its fill does not: for columns 2 to 5 the width is 3 with a pen
// and 4 without.
void TPainter::DrawRectangle(double X1, double Y1, double X2, double Y2) {
  if (!FDrawImage) return;
  ApplyChanged();
  int64_t x1 = ScreenX(X1), y1 = ScreenY(Y1), x2 = ScreenX(X2), y2 = ScreenY(Y2);
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  // Edges beyond the image are moved just outside it: they would not show, and Qt keeps to int sizes.
  const int64_t m = 2 + FCanvas.Pen.width();
  x1 = std::max<int64_t>(x1, -m), y1 = std::max<int64_t>(y1, -m);
  x2 = std::min<int64_t>(x2, FDrawImage->width() + m), y2 = std::min<int64_t>(y2, FDrawImage->height() + m);
  // A rectangle wholly off the image has crossed edges after the cut: on an image 100 wide with a
  // thin pen, 200 to 300 becomes 200 to 102.
  if (x1 > x2 || y1 > y2) return;
  QPainter p(FDrawImage);
  p.setCompositionMode(FCanvas.Mode);
  p.setPen(FCanvas.Pen);
  p.setBrush(FCanvas.Brush);
  // Outline and fill over the pixels x1..x2, y1..y2, far edges included.
  if (FCanvas.Pen.style() == Qt::NoPen)
    p.drawRect(QRect(int(x1), int(y1), int(x2 - x1 + 1), int(y2 - y1 + 1)));
  else
    p.drawRect(QRect(int(x1), int(y1), int(x2 - x1), int(y2 - y1)));
}

// Paints the rectangle on a white temporary image, lets Prepare change its pixels and lays the
// result over the drawing image with Opacity. The answer is false when nothing was drawn.
bool TPainter::DrawOverlay(double X1, double Y1, double X2, double Y2, const std::function<void(QImage&)>& Prepare,
                           qreal Opacity) {
  if (!FDrawImage) return false;
  ApplyChanged();
  // The offset of 1 makes the far edges exclusive, so pixels 10 to 20 give a width of 11. The
  // corners are not swapped here: they must come left to right and top to bottom on the screen.
  const int64_t x1 = ScreenX(X1), y1 = ScreenY(Y1), x2 = ScreenX(X2, 1), y2 = ScreenY(Y2, 1);
  if (x2 <= x1 || y2 <= y1) return false;
  // The temporary image covers only what of the rectangle meets the drawing image.
  const int64_t m = 2 + FCanvas.Pen.width();
  const int64_t cx1 = std::max<int64_t>(x1, -m), cy1 = std::max<int64_t>(y1, -m);
  const int64_t cx2 = std::min<int64_t>(x2, FDrawImage->width() + m),
                cy2 = std::min<int64_t>(y2, FDrawImage->height() + m);
  if (cx2 <= cx1 || cy2 <= cy1) return false;
  // The format has an alpha channel so that Prepare can make pixels transparent. The white fill is
  // opaque and shows through the gaps of a pattern or a hollow brush.
  QImage overlay(int(cx2 - cx1), int(cy2 - cy1), QImage::Format_ARGB32);
  overlay.fill(Qt::white);
  {
    // The rectangle in the temporary image's pixels; an edge cut off lies just outside it.
    const int outside = int(m);
    // With a thin pen m is 2. A rectangle starting at -50 has cx1 = -2 and left = -2, so its
    // outline falls on pixel -4 of the drawing image and no false edge appears at the cut.
    const int left = x1 >= cx1 ? 0 : -outside, top = y1 >= cy1 ? 0 : -outside;
    const int right = x2 <= cx2 ? overlay.width() - 1 : overlay.width() + outside;
    const int bottom = y2 <= cy2 ? overlay.height() - 1 : overlay.height() + outside;
    QPainter p(&overlay);
    // Shifts the pattern back to the drawing image's origin; otherwise it would start anew at the
    // corner of each overlay.
    p.setBrushOrigin(QPointF(double(-cx1), double(-cy1)));
    p.setPen(FCanvas.Pen);
    p.setBrush(FCanvas.Brush);
    if (FCanvas.Pen.style() == Qt::NoPen)
      p.fillRect(QRect(QPoint(left, top), QPoint(right, bottom)), FCanvas.Brush);
    else
      p.drawRect(QRect(left, top, right - left, bottom - top));
  }
  // The overlay's own painter ended with the block above, so its pixels can now be edited
  // directly.
  Prepare(overlay);
  QPainter p(FDrawImage);
  // No composition mode is set, so the overlay is blended normally whatever the pen's mode.
  p.setOpacity(Opacity);
  p.drawImage(QPoint(int(cx1), int(cy1)), overlay);
  return true;
}

void TPainter::DrawTransparentRectangle(double X1, double Y1, double X2, double Y2, uint32_t TransparentColor) {
  // Qt's rgb() sets the alpha byte to 0xFF; the comparison below does the same to each pixel, so
  // only the colour counts.
  const QRgb key = colorOf(TransparentColor & 0x00FFFFFF).rgb();
  DrawOverlay(
      X1, Y1, X2, Y2,
      [key](QImage& image) {
        for (int y = 0; y < image.height(); ++y) {
          // The cast relies on the overlay's format with 32 bits per pixel.
          auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
          for (int x = 0; x < image.width(); ++x)
            if ((line[x] | 0xFF000000u) == key) line[x] = 0;
        }
      },
      1.0);
}

void TPainter::DrawAlphaBlendRectangle(double X1, double Y1, double X2, double Y2, uint8_t Opacity) {
  // Scales 0..255 to 0..1 for outline and fill alike: 255 is opaque, 128 about 0.5. Prepare has
  // nothing to change here.
  DrawOverlay(
      X1, Y1, X2, Y2, [](QImage&) {}, Opacity / 255.0);
}

void TPainter::DrawPolygon(const IPtr<IKVPointList>& PointList) {
  if (!FDrawImage || !PointList || PointList->GetCount() == 0) return;
  ApplyChanged();
  QPolygonF polygon;
  // Every point is converted, and Qt joins the last one to the first. Limiting moves only points
  // beyond 2^24 pixels, so very distant corners bend the edges slightly.
  for (const auto& point : PointList->ToArray())
    polygon << QPointF(limited(ScreenX(point->GetX())), limited(ScreenY(point->GetY())));
  QPainter p(FDrawImage);
  p.setCompositionMode(FCanvas.Mode);
  p.setPen(FCanvas.Pen);
  p.setBrush(FCanvas.Brush);
  p.drawPolygon(polygon);
}

void TPainter::DrawEllipse(double X1, double Y1, double X2, double Y2) {
  if (!FDrawImage) return;
  ApplyChanged();
  // Limited before the box is formed. Further down, a box from 10 to 20 gets the width 9, and one
  // of a single pixel gets 0 instead of -1.
  double x1 = limited(ScreenX(X1)), y1 = limited(ScreenY(Y1)), x2 = limited(ScreenX(X2)), y2 = limited(ScreenY(Y2));
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  QPainter p(FDrawImage);
  p.setCompositionMode(FCanvas.Mode);
  p.setPen(FCanvas.Pen);
  p.setBrush(FCanvas.Brush);
  // The box without its far pixel.
  p.drawEllipse(QRectF(x1, y1, std::max(x2 - x1 - 1, 0.0), std::max(y2 - y1 - 1, 0.0)));
}

namespace {
// A text painter on the canvas state: font and colour, and the brush behind the text when it is solid, as a
// canvas draws text opaquely over a solid brush.
void prepareText(QPainter& p, const TCanvasState& canvas) {
  p.setFont(canvas.Font);
  // Text takes the font's colour; the pen in FCanvas plays no part.
  p.setPen(canvas.FontColor);
  if (canvas.Brush.style() == Qt::SolidPattern) {
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(canvas.Brush.color());
  }
}
}  // namespace

void TPainter::DrawTextOut(double X, double Y, const std::string& Text) {
  if (!FDrawImage) return;
  ApplyChanged();
  QPainter p(FDrawImage);
  prepareText(p, FCanvas);
  const QFontMetrics metrics(FCanvas.Font, FDrawImage);
  // Y is the top of the text while Qt expects the baseline, hence the ascent. The metrics are
  // taken for FDrawImage, so they follow its dots per inch.
  p.drawText(QPointF(limited(ScreenX(X)), limited(ScreenY(Y)) + metrics.ascent()), qText(Text));
}

void TPainter::DrawTextRect(double X1, double Y1, double X2, double Y2, const std::string& Text, uint32_t Flags) {
  if (!FDrawImage) return;
  ApplyChanged();
  const double x1 = limited(ScreenX(X1)), y1 = limited(ScreenY(Y1)), x2 = limited(ScreenX(X2)),
               y2 = limited(ScreenY(Y2));
  const QRectF rect(QPointF(x1, y1), QPointF(x2, y2));
  const int alignment = DrawTextFlagsToQt(Flags);
  QPainter p(FDrawImage);
  prepareText(p, FCanvas);
  // Qt's own clipping is turned off below in any case, so this rectangle alone decides whether
  // text is cut.
  if (!(Flags & DT_NOCLIP)) p.setClipRect(rect);
  p.drawText(rect, alignment | Qt::TextDontClip, qText(Text));
}

void TPainter::DrawTextAtLeftBottom(double X, double Y, const std::string& Text) {
  if (!FDrawImage) return;
  ApplyChanged();
  const QFontMetrics metrics(FCanvas.Font, FDrawImage);
  const int h = metrics.height();
  QPainter p(FDrawImage);
  prepareText(p, FCanvas);
  // Y is the bottom of the text box. With an ascent of 12 and a descent of 3 the height is 15, and
  // the baseline lies at Y - 15 + 12, three pixels above Y.
  p.drawText(QPointF(limited(ScreenX(X)), limited(ScreenY(Y)) - h + metrics.ascent()), qText(Text));
}

// The width in model units, so it changes with the scale. NaN says that there is no image to
// measure for.
double TPainter::GetTextWidth(const std::string& Text) {
  if (!FDrawImage) return NaN;
  ApplyChanged();
  return FScaler->ScreenToPhysDX(QFontMetrics(FCanvas.Font, FDrawImage).horizontalAdvance(qText(Text)));
}

double TPainter::GetTextHeight(const std::string& Text) {
  if (!FDrawImage) return NaN;
  ApplyChanged();
  // Measured as a single line, so line breaks in the text add no height.
  return FScaler->ScreenToPhysDY(QFontMetrics(FCanvas.Font, FDrawImage).size(Qt::TextSingleLine, qText(Text)).height());
}

void TPainter::DrawTriangles(const TLPoint* Points, const uint32_t* Colors, int32_t TriangleCount) {
  if (TriangleCount <= 0 || !Points || !Colors) return;
  for (int32_t i = 0; i < TriangleCount; ++i) {
    // The first corner's colour serves the whole triangle, outline and fill. The index is computed
    // as size_t because 3 * i overflows int32_t beyond 715827882.
    const uint32_t c = Colors[3 * size_t(i)] & 0x00FFFFFF;
    // The pen and brush set here replace the painter's own and stay after the call; the last
    // triangle's remain.
    SetPen(GlobalFactory()->CreatePen(c, pmCopy, psSolid, 1));
    SetBrush(GlobalFactory()->CreateBrushColor(c, bsSolid));
    IPtr<IKVPointList> points = GlobalFactory()->CreatePointList();
    for (size_t k = 0; k < 3; ++k) points->AddNew(Points[3 * size_t(i) + k].X, Points[3 * size_t(i) + k].Y);
    DrawPolygon(points);
  }
}

void TPainter::DrawLines(const TLPoint* Points, const uint32_t* Colors, int32_t LineCount) {
  // Stands before the test, so the painter has a hollow brush afterwards even when there are no
  // lines.
  SetBrush(GlobalFactory()->CreateBrushNone());
  if (LineCount <= 0 || !Points || !Colors) return;
  for (int32_t i = 0; i < LineCount; ++i) {
    // Each line has two entries in both arrays; the colour of its first end counts.
    SetPen(GlobalFactory()->CreatePen(Colors[2 * size_t(i)] & 0x00FFFFFF, pmCopy, psSolid, 1));
    const TLPoint& a = Points[2 * size_t(i)];
    const TLPoint& b = Points[2 * size_t(i) + 1];
    DrawLine(a.X, a.Y, b.X, b.Y);
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Picture output

void TPainter::SaveToFile(const std::string& FileName) {
  // What is saved is the buffer FBitmap, so the picture must have been painted buffered.
  const QFileInfo info(QString::fromStdString(FileName));
  const QString name = info.fileName();
  const qsizetype dot = name.lastIndexOf('.');
  const QString ext = dot < 0 ? QString() : name.mid(dot).toLower();
  // A name without a folder fails as creating an empty folder path does, before anything is touched.
  const QString folder = QString::fromStdString(FileName).section('/', 0, -2, QString::SectionIncludeTrailingSep);
  if (folder.isEmpty() || !QDir().mkpath(folder)) throw EInOutError("Unable to create directory");

  QString target = QString::fromStdString(FileName);
  QByteArray format = "BMP";
  QImage image = FBitmap;
  int quality = -1;
  if (ext == ".jpg" || ext == ".jpeg") {
    format = "JPEG", quality = 70;
    image = FBitmap.convertToFormat(QImage::Format_RGB888);
  } else if (ext == ".png") {
    format = "PNG", quality = 49;  // Qt's writer turns 49 into zlib level 5
  } else {
    // Other extensions are replaced: "out/plan.gif" has 12 characters and ".gif" 4, so the first 8
    // are kept and the target is "out/plan.bmp". A name without a dot gets ".bmp" appended.
    target = dot < 0 ? target + ".bmp" : target.left(target.size() - (name.size() - dot)) + ".bmp";
  }
  // Written beside the target and renamed over it: a failed write keeps the old picture.
  QSaveFile file(target);
  bool ok = file.open(QIODevice::WriteOnly);
  if (ok) {
    QImageWriter writer(&file, format);
    if (quality >= 0) writer.setQuality(quality);
    // The order matters: commit renames the temporary file over the target, so it may run only
    // after a complete write. Without it QSaveFile discards the file.
    ok = writer.write(image) && file.commit();
  }
  if (!ok) throw EInOutError("Unable to write file " + target.toStdString());
  // The given name under another format (".gif" written as ".bmp") goes only once the new file stands.
  if (target != QString::fromStdString(FileName) && QFileInfo::exists(QString::fromStdString(FileName)))
    QFile::remove(QString::fromStdString(FileName));
}

void TPainter::CopyToClipboard() {
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setImage(FBitmap);
}

// ---------------------------------------------------------------------------------------------------------------
// Arrows, size lines, linear epures and crosses

void TPainter::DrawArrow(double X1, double Y1, double X2, double Y2, double ArrowAngle, double ArrowEndLen) {
  ApplyChanged();
  const double len = std::hypot(X2 - X1, Y2 - Y1);
  // Besides having nothing to show, such a segment would get NaN from GetAngle and spoil all
  // coordinates.
  if (std::abs(len) <= 1e-12) return;
  // The head length is given in pixels and converted with the horizontal scale, so heads keep
  // their size on the screen when the scale changes.
  const double l = FScaler->ScreenToPhysDX(ArrowEndLen);
  const double a = GetAngle(X1, Y1, X2, Y2);
  const double ca = std::cos(a), sa = std::sin(a);
  // Frame (u along the segment, v across it) to model.
  const auto mx = [&](double u, double v) { return X1 + u * ca + v * sa; };
  const auto my = [&](double u, double v) { return Y1 + u * sa - v * ca; };
  // The head's length is measured along the segment. For (0, 0) to (10, 0) with l = 2 and an angle
  // of pi/6, side is 1 and the two strokes run from (10, 0) to (8, 1) and (8, -1).
  const double side = l * std::sin(ArrowAngle);
  DrawLine(X1, Y1, X2, Y2);
  DrawLine(X2, Y2, mx(len - l, -side), my(len - l, -side));
  DrawLine(X2, Y2, mx(len - l, side), my(len - l, side));
}

void TPainter::DrawArrow(const IPtr<IKVPoint>& Point1, const IPtr<IKVPoint>& Point2, double ArrowAngle,
                         double ArrowEndLen) {
  DrawArrow(Point1->GetX(), Point1->GetY(), Point2->GetX(), Point2->GetY(), ArrowAngle, ArrowEndLen);
}

// Draws a load that varies linearly from V1 to V2 as a row of arrows with their heads on the
// segment and their tails at the height of the value. IsDrawLine adds the line through the tails.
void TPainter::DrawArrowLinearEpure(double X1, double Y1, double X2, double Y2, double V1, double V2,
                                    double ArrowStepMin, double ArrowStepMax, double ArrowAngle, double ArrowEndLen,
                                    double AllArrowAngle, uint32_t ColorPos, uint32_t ColorNeg,
                                    const IPtr<IScaler>& ValueScaler, bool IsDrawLine) {
  ApplyChanged();
  const double len = std::hypot(X2 - X1, Y2 - Y1);
  if (std::abs(len) <= 1e-12) return;
  const double lenPxExact = FScaler->PhysToScreenDX(len);
  const double lenPx = std::nearbyint(lenPxExact);
  const double a = GetAngle(X1, Y1, X2, Y2);
  const double ca = std::cos(a), sa = std::sin(a);
  // The values as lengths in model units; the tails are placed with these.
  const double w1 = FScaler->PhysYBy(ValueScaler, V1), w2 = FScaler->PhysYBy(ValueScaler, V2);

  // Arrow count from the mean step. A mean step under one pixel would divide by zero: nothing is drawn.
  const int64_t s = (int64_t(std::nearbyint(ArrowStepMin)) + int64_t(std::nearbyint(ArrowStepMax))) / 2;
  if (s < 1 || !std::isfinite(lenPx)) return;
  // 250 pixels at a step of 12 give 20.8, so 21. A segment of up to half a step gives 0 and draws
  // nothing, its line included.
  double n = std::nearbyint(lenPx / double(s));
  if (n == 0) return;
  n = std::min(n, 50.0);
  // The step is rounded to whole pixels and the count derived anew: 250 / 21 gives 12, and 250 /
  // 12 gives 21 intervals with 22 arrows. Because of this rounding, the limit of 50 above does not
  // bound the final count exactly: 74 pixels at a step of 1 give 74 intervals.
  const double stepPx = std::nearbyint(lenPx / n);
  const double m = stepPx == 0 ? 0 : std::nearbyint(lenPxExact / stepPx);

  std::vector<double> ts;
  if (m <= 0)
    ts.push_back(0);
  else
    for (int64_t i = 0; i <= int64_t(m); ++i) ts.push_back(len * double(i) / m);

  const auto mx = [&](double u, double v) { return X1 + u * ca + v * sa; };
  const auto my = [&](double u, double v) { return Y1 + u * sa - v * ca; };
  const auto w = [&](double t) { return w1 + (w2 - w1) * t / len; };
  struct TArrow {
    double HeadX, HeadY, TailX, TailY;
    uint32_t Color;
  };
  std::vector<TArrow> arrows;
  for (double t : ts) {
    const double wt = w(t);
    // The sign of the interpolated value picks the colour; zero counts as positive.
    TArrow arrow{mx(t, 0), my(t, 0), 0, 0, wt < 0 ? ColorNeg : ColorPos};
    // NaN means arrows perpendicular to the segment, as the shorter overload asks for. Any other
    // angle gives all arrows one direction in the model, whatever the segment's slope.
    if (!std::isnan(AllArrowAngle)) {
      arrow.TailX = arrow.HeadX + wt * std::cos(AllArrowAngle);
      arrow.TailY = arrow.HeadY + wt * std::sin(AllArrowAngle);
    } else {
      arrow.TailX = mx(t, wt), arrow.TailY = my(t, wt);
    }
    arrows.push_back(arrow);
  }
  for (const auto& arrow : arrows) {
    // Changes the pen object that is set on the painter, so whoever shares that pen sees the
    // colour, and it keeps the last one. The pen's notification marks it for the ApplyChanged in
    // DrawArrow.
    FPen->SetColor(arrow.Color);
    DrawArrow(arrow.TailX, arrow.TailY, arrow.HeadX, arrow.HeadY, ArrowAngle, ArrowEndLen);
  }
  if (!IsDrawLine) return;
  const TArrow& first = arrows.front();
  const TArrow& last = arrows.back();
  // With opposite signs the line is split where the value is zero, so each part has its own
  // colour. For w1 = -2, w2 = 6 and a length of 8 the slope is 1 and tz is 2.
  if (w1 * w2 < 0 && std::abs(w2 - w1) / len > 1e-12) {
    const double tz = -w1 / ((w2 - w1) / len);
    const double bx = mx(tz, 0), by = my(tz, 0);
    FPen->SetColor(V1 < 0 ? ColorNeg : ColorPos);
    DrawLine(first.TailX, first.TailY, bx, by);
    FPen->SetColor(V2 < 0 ? ColorNeg : ColorPos);
    DrawLine(bx, by, last.TailX, last.TailY);
  } else {
    // The mean gives the common sign even when one end is zero: 0 and -4 give -2, hence ColorNeg.
    FPen->SetColor((V1 + V2) / 2 < 0 ? ColorNeg : ColorPos);
    DrawLine(first.TailX, first.TailY, last.TailX, last.TailY);
  }
}

void TPainter::DrawArrowLinearEpure(double X1, double Y1, double X2, double Y2, double V1, double V2,
                                    double ArrowStepMin, double ArrowStepMax, double ArrowAngle, double ArrowEndLen,
                                    uint32_t ColorPos, uint32_t ColorNeg, const IPtr<IScaler>& ValueScaler,
                                    bool IsDrawLine) {
  DrawArrowLinearEpure(X1, Y1, X2, Y2, V1, V2, ArrowStepMin, ArrowStepMax, ArrowAngle, ArrowEndLen, NaN, ColorPos,
                       ColorNeg, ValueScaler, IsDrawLine);
}

void TPainter::DrawSizeLine(double X1, double Y1, double X2, double Y2, double Distance, double ArrowAngle,
                            double ArrowEndLen, int32_t ScreenTextOffset, int32_t, bool IsHorizontal, bool IsPositive,
                            bool IsDrawLines, const std::string& Text) {
  const double off =
      IsHorizontal ? FScaler->ScreenToPhysDY(ScreenTextOffset) : FScaler->ScreenToPhysDX(ScreenTextOffset);
  double a1x, a1y, a2x, a2y, ex, ey;
  if (IsHorizontal) {
    // Measured from the outer of the two points: for Y of 2 and 5 and a distance of 1 the line
    // lies at 6 when positive and at 1 when not.
    const double ly = IsPositive ? std::max(Y1, Y2) + Distance : std::min(Y1, Y2) - Distance;
    a1x = X1, a1y = ly, a2x = X2, a2y = ly;
    ex = 0, ey = IsPositive ? -off : off;
  } else {
    const double lx = IsPositive ? std::max(X1, X2) + Distance : std::min(X1, X2) - Distance;
    a1x = lx, a1y = Y1, a2x = lx, a2y = Y2;
    ex = IsPositive ? -off : off, ey = 0;
  }
  const double mx = (a1x + a2x) / 2, my = (a1y + a2y) / 2;
  // Two arrows start in the middle and point outwards, which together make one line with a head at
  // each end.
  DrawArrow(mx, my, a1x, a1y, ArrowAngle, ArrowEndLen);
  DrawArrow(mx, my, a2x, a2y, ArrowAngle, ArrowEndLen);
  if (IsDrawLines) {
    DrawLine(X1, Y1, a1x + ex, a1y + ey);
    DrawLine(X2, Y2, a2x + ex, a2y + ey);
  }
  // An infinite edge leaves the text box open on one side, and the alignment flags hold the text
  // to the finite edge, so its size need not be known.
  const double inf = std::numeric_limits<double>::infinity();
  if (IsHorizontal) {
    const double d = FScaler->ScreenToPhysDX(ScreenTextOffset);
    if (d > 0)
      DrawTextRect(a1x, my + d, a2x, inf, Text, DT_CENTER | DT_SINGLELINE);
    else
      DrawTextRect(a1x, -inf, a2x, my + d, Text, DT_CENTER | DT_BOTTOM | DT_SINGLELINE);
  } else {
    const double d = FScaler->ScreenToPhysDY(ScreenTextOffset);
    if (IsPositive)
      DrawTextRect(mx + d, a1y, inf, a2y, Text, DT_VCENTER | DT_SINGLELINE);
    else
      DrawTextRect(-inf, a1y, mx + d, a2y, Text, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
  }
}

void TPainter::DrawCross(double X, double Y, int32_t InnerSize, int32_t OuterSize) {
  if (!FDrawImage) return;
  ApplyChanged();
  // The sizes are pixels, so the cross looks the same at every scale. The 64-bit type leaves room
  // for adding to a coordinate at the pixel limit.
  const int64_t x = ScreenX(X), y = ScreenY(Y), i = InnerSize / 2, o = OuterSize / 2;
  // For sizes 4 and 10, i is 2 and o is 5: the arm runs from x - 2 towards x - 6. The extra step
  // makes up for the end pixel a thin pen omits, so x - 5 is the last one drawn.
  LineTo(x - i, y, x - o - 1, y);
  LineTo(x + i, y, x + o + 1, y);
  LineTo(x, y - i, x, y - o - 1);
  LineTo(x, y + i, x, y + o + 1);
}

// Without an inner gap the four arms start from the centre pixel.
void TPainter::DrawCross(double X, double Y, int32_t OuterSize) { DrawCross(X, Y, 0, OuterSize); }

}  // namespace painters
