/*
 * Draws a soil column on a depth axis that grows downwards: layers and water, a foundation with
 * its pressure and piles, level marks, rulers, and the epures laid over them. InitPainter and then
 * AfterInit must run first, since they create the painter, palette, settings collection and epure
 * lists the drawing methods use. A drawing method usually applies a registered pen, brush and font
 * case, then draws in physical units or, with FScreenScaler, in pixels. Marks and soil captions
 * leave pixel boxes in FMarkBoxes and FSoilCaptions, which DrawEpures reads to keep its captions
 * clear. The legend reserve and visible thickness therefore have to be set before marks and
 * captions are drawn.
 */
#include "SedimarkGraphics.Painter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "Common.FormatSettings.h"
#include "Common.Helper.Logo.h"
#include "SedimarkGraphics.Types.h"

namespace painters {

namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// The negated comparison makes NaN count as zero as well, so callers that must tell NaN from zero
// test std::isnan first.
bool isZero(double Value) { return !(std::fabs(Value) > 1e-12); }

// Two NaN compare equal, and one NaN against a number does not. The tolerance is absolute (1e-12)
// while the smaller magnitude is below 1 and relative above that: near 1000 it is 1e-9.
bool sameValue(double A, double B) {
  if (std::isnan(A) || std::isnan(B)) return std::isnan(A) && std::isnan(B);
  return std::fabs(A - B) <= std::max(1e-12 * std::min(std::fabs(A), std::fabs(B)), 1e-12);
}

// m x 10^p of a positive finite value with 1 <= m < 10, rounded up to 2, 5 or 10 times 10^p.
double niceStep(double Value) {
  // The input must be positive and finite: zero would never leave the first loop and infinity
  // never the second. For 37, m becomes 3.7 and p 10, giving 50; for 0.013, m is 1.3 and p 0.01,
  // giving 0.02. An exact 1 gives 2, so callers that want to keep a step of 1 handle it
  // themselves.
  double m = Value, p = 1.0;
  while (m < 1.0) {
    m *= 10.0;
    p /= 10.0;
  }
  while (m >= 10.0) {
    m /= 10.0;
    p *= 10.0;
  }
  return (m <= 2.0 ? 2.0 : m <= 5.0 ? 5.0 : 10.0) * p;
}

// The number of decimals of a step; at most 15, the digits a Double holds.
int32_t getDecimalCount(double Value) {
  // Shifts the fraction left one digit at a time until nothing is left of it. For 0.25 the
  // remainder goes 0.25, 0.5, 0, so the count is 2; a whole number gives 0.
  double frac = std::fabs(Value - std::trunc(Value));
  int32_t count = 0;
  while (!isZero(frac) && count < 15) {
    frac *= 10.0;
    frac -= std::trunc(frac);
    ++count;
  }
  return count;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------

void RegisterPainterCases(const IPtr<IPVFactory>& F, TPainterSettingsCollection& C) {
  auto pen = [&](common::TColor Color, TPenStyle Style) { return F->CreatePen(Color, pmCopy, Style, 1); };
  auto color = [&](common::TColor Color) { return F->CreateBrushColor(Color, bsSolid); };
  auto none = [&] { return F->CreateBrushNone(); };
  auto font = [&](int32_t Size, bool IsBold, common::TColor Color) {
    return F->CreateFont(Color, "Arial", Size, IsBold, false);
  };
  // The cases registered with noBrush, pcSoilLayer and pcWaterHatch, get a bitmap brush from their
  // drawing method after Apply.
  const IPtr<IPVPen> noPen;
  const IPtr<IPVBrush> noBrush;
  const IPtr<IPVFont> noFont;
  // The index is passed along and not written out per case, so the order of the calls has to match
  // the pc constants named at the line ends. A case added in the middle needs its constant at the
  // same place.
  int32_t index = 0;
  C.Reg(index, pen(0x000000, psSolid), noBrush, noFont);                   // pcSoilLayer
  C.Reg(index, pen(0x000000, psSolid), color(0xD9D9D9), noFont);           // pcSoilCaptionBox
  C.Reg(index, noPen, none(), font(8, false, 0x000000));                   // pcSoilCaptionText
  C.Reg(index, pen(0x808080, psSolid), none(), font(8, true, 0x808080));   // pcSoilMark
  C.Reg(index, pen(0xC08000, psSolid), color(0xC08000), noFont);           // pcWaterFill
  C.Reg(index, pen(0x000000, psClear), noBrush, noFont);                   // pcWaterHatch
  C.Reg(index, pen(0xFF0000, psSolid), none(), noFont);                    // pcWaterLine
  C.Reg(index, noPen, none(), font(8, true, 0xFF0000));                    // pcWaterText
  C.Reg(index, pen(0x808080, psSolid), color(0xC0C0C0), noFont);           // pcPlate
  C.Reg(index, pen(0x701919, psSolid), none(), noFont);                    // pcPressure
  C.Reg(index, noPen, none(), font(9, true, 0x000000));                    // pcPressureText
  C.Reg(index, pen(0x808080, psSolid), color(0xC0C0C0), noFont);           // pcPile
  C.Reg(index, noPen, none(), font(8, false, 0x000000));                   // pcRulerText
  C.Reg(index, pen(0x000000, psSolid), color(0x808080), noFont);           // pcRulerDark
  C.Reg(index, pen(0x000000, psSolid), color(0xFFFFFF), noFont);           // pcRulerLight
  C.Reg(index, pen(0x000000, psSolid), none(), font(9, true, 0x000000));   // pcHcSizeLine
  C.Reg(index, pen(0x000000, psDash), none(), noFont);                     // pcDashLine
  C.Reg(index, pen(0x000000, psSolid), none(), font(9, true, 0x000000));   // pcPlateWidthSizeLine
  C.Reg(index, pen(0x000000, psDash), none(), noFont);                     // pcSpareDashLine
  C.Reg(index, pen(0x000000, psDash), none(), noFont);                     // pcConditionalFoundation
  C.Reg(index, pen(0x808080, psSolid), none(), noFont);                    // pcGreyLine
}

const QImage& WaterShadingBitmap() {
  // Built once, on first use, and shared afterwards. Dashes lie on rows 11, 23, 35 and 47, so the
  // spacing of 12 carries on across tiles of height 48. The rows alternate between a dash split
  // over the tile's ends (35 to 49, then 0 to 14 of the next tile) and one in the middle (10 to
  // 39): both are 30 pixels long with gaps of 20, shifted by half a tile.
  static const QImage tile = [] {
    QImage image(50, 48, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QRgb dash = qRgb(84, 141, 212);
    bool isEnds = true;
    for (int row = 11; row < image.height(); row += 12, isEnds = !isEnds)
      for (int x = 0; x < image.width(); ++x)
        if (isEnds ? (x <= 14 || x >= 35) : (x >= 10 && x <= 39)) image.setPixel(x, row, dash);
    return image;
  }();
  return tile;
}

// ---------------------------------------------------------------------------------------------------------------
// Binding and layout

TKVPainter::~TKVPainter() {
  // The settings collection was built over FFactory and FPainter, so it is released here, before
  // the base destructor runs; the palette goes before the library that made it.
  FPainterSettingsCollection.reset();
  FSoilPalette = nullptr;
  FGruntaLib = nullptr;
  FSettings = nullptr;
}

IPtr<IPainter> TKVPainter::GetPainter() { return BindExport<IPainter>(PlotvaneLibName, CreatePainterProcName); }

IPtr<IPVFactory> TKVPainter::GetFactory() {
  return BindExport<IPVFactory>(PlotvaneLibName, CreateFactoryProcName);
}

IPtr<grunta::IGruntaLib> TKVPainter::GetGruntaLib() {
  return BindExport<grunta::IGruntaLib>(grunta::GruntaLibName, grunta::CreateGruntaLibName);
}

// The base call has to come first, because FPainter and FFactory are used right after it. A
// missing soil library or scaler throws here, so later methods use both without a null check.
void TKVPainter::InitPainter() {
  TBasePainter::InitPainter();
  FPainter->GetScaler()->SetEqualAxesAdjustMethod(common::eaamY);
  FGruntaLib = GetGruntaLib();
  if (!FGruntaLib) throw common::ECEUnassignedInterface(grunta::IGruntaLib::IID);
  FPressureScaler = FFactory->CreateBoundScaler();
  if (!FPressureScaler) throw common::ECEUnassignedInterface(IBoundScaler::IID);
  // DrawPressure maps pressures to pixels with this scaler, apart from the drawing's own physical
  // scale.
  FPressureScaler->SetIsEqualAxes(false);
}

// The order matters: UpdateRealRect reads the thickness and width set just above it, and the
// settings collection needs FFactory and FPainter. FSettings comes last, and DrawLogo checks it
// for null.
void TKVPainter::AfterInit() {
  FSoilPalette = FGruntaLib->CreateDefaultSoilPalette();
  InitEpurePainter();
  FVisibleSoilThickness = 10.0;
  FVisibleWidth = 0.0;
  UpdateRealRect();
  FPainterSettingsCollection = std::make_unique<TPainterSettingsCollection>(FFactory, FPainter);
  RegisterPainterCases(FFactory, *FPainterSettingsCollection);
  FSettings = common::Make<TKVPainterSettings>();
}

// The physical window is centred on x = 0 and runs from depth 0 down to the visible thickness. On
// screen the column starts FTopReserve pixels below the viewport's top: with a viewport from 0 to
// 400 and a reserve of 60 it takes rows 60 to 400. If the reserve leaves no rows, the previous
// screen rectangle stays in force.
void TKVPainter::UpdateRealRect() {
  FPainter->SetRealRect(-FVisibleWidth / 2, 0, FVisibleWidth / 2, FVisibleSoilThickness);
  if (GetViewportY1() + FTopReserve < GetViewportY2())
    FPainter->SetScreenRect(GetViewportX1(), GetViewportY1() + FTopReserve, GetViewportX2(), GetViewportY2());
}

void TKVPainter::SetVisibleSoilThickness(double Value) {
  if (Value == FVisibleSoilThickness) return;
  FVisibleSoilThickness = Value;
  UpdateRealRect();
}

void TKVPainter::SetVisibleWidth(double Value) {
  if (Value == FVisibleWidth) return;
  FVisibleWidth = Value;
  UpdateRealRect();
}

// Only the lower depth is taken over; the column always starts at depth 0 and its width is set by
// SetVisibleWidth.
void TKVPainter::DoSetRealRect(double, double, double, double Y2) { SetVisibleSoilThickness(Y2); }

void TKVPainter::DrawLogo() {
  if (!FSettings || !FSettings->GetIsDrawLogo()) return;
  const int32_t w = std::abs(GetViewportX2() - GetViewportX1());
  const int32_t h = std::abs(GetViewportY2() - GetViewportY1());
  // A buffered painter has no window to draw on, so the logo goes to the buffer's device context
  // instead.
  if (GetViewportWnd() == WndBuffer)
    LogoHelper().DrawLogo(FPainter->GetBufferDC(), w, h, ls200x100);
  else
    LogoHelper().DrawLogoWnd(GetViewportWnd(), w, h, ls200x100);
}

void TKVPainter::DoEndPaint() {
  // The base step runs first and the logo is drawn after it, so that it ends up on top; DoFlush
  // keeps the same order.
  TBasePainter::DoEndPaint();
  DrawLogo();
}

void TKVPainter::DoFlush() {
  TBasePainter::DoFlush();
  DrawLogo();
}

// A width that is NaN or zero is replaced by half the visible thickness, 5 for the initial 10. The
// foundation, pressure, pile and plate size line methods all go through here, so they agree on the
// edges when no width is known.
double TKVPainter::GetDrawWidth(double Width) const {
  return std::isnan(Width) || isZero(Width) ? FVisibleSoilThickness * 0.5 : Width;
}

// ---------------------------------------------------------------------------------------------------------------
// Foundation

void TKVPainter::DrawFoundationBody(bool IsPlate, double Depth, double Width, double Factor) {
  const double D = std::isnan(Depth) ? 0.0 : Depth;
  const double W = GetDrawWidth(Width);
  const double H = GetPlateThickness() * Factor;
  const double C = IsPlate ? 0.0 : GetColumnHeight();
  const double a = ScreenToPhysDX(3), b = ScreenToPhysDY(3);
  FPainterSettingsCollection->Apply(pcPlate);
  FPainter->DrawRectangle(-W / 2, D - H, W / 2, D);
  IPtr<common::IKVPointList> points = FFactory->CreatePointList();
  // The column is a third of the foundation wide: for W = 6, col is 0.99, so it runs from -0.99 to
  // 0.99.
  const double top = D - H - C, col = 0.33 * W / 2;
  points->AddNew(-W / 2, D);
  points->AddNew(-W / 2, D - H);
  points->AddNew(-col, D - H);
  points->AddNew(-col, top);
  if (!IsPlate) {
    // These four points put a zigzag break, 12 pixels wide and 3 up and down, into the column's
    // top edge. It is sized in pixels, so it looks the same at each zoom.
    points->AddNew(-2 * a, top);
    points->AddNew(-a, top + b);
    points->AddNew(a, top - b);
    points->AddNew(2 * a, top);
  }
  points->AddNew(col, top);
  points->AddNew(col, D - H);
  points->AddNew(W / 2, D - H);
  points->AddNew(W / 2, D);
  FPainter->DrawPolygon(points);
}

void TKVPainter::DrawPressure(double Depth, double Width, double Pressure) {
  // A pressure that is not a number has no arrows nor label (the arrows would run to the clamped pixel).
  if (std::isnan(Pressure)) return;
  const double D = std::isnan(Depth) ? 0.0 : Depth;
  FPainterSettingsCollection->Apply(pcPressure);
  const uint32_t arrowColor = FPainter->GetPen()->GetColor();
  const double x0 = PhysToScreenX(0), y0 = PhysToScreenY(0);
  // The scaler maps the pressure itself to 0.67 of the plate's thickness, so the arrows have the
  // same length whatever the value; the number is told by the label alone.
  const double L = PhysToScreenDY(GetPlateThickness() * 0.67);
  FPressureScaler->SetScreenBound(x0, y0, x0 + L, y0 + L);
  FPressureScaler->SetPhysBound(0, 0, Pressure, Pressure);
  const double W = GetDrawWidth(Width);
  // A zero pressure has no arrow length to scale: its label alone is drawn.
  if (!isZero(Pressure))
    FPainter->DrawArrowLinearEpure(-W / 2, D, W / 2, D, Pressure, Pressure, 10, 20, std::numbers::pi / 12, 8,
                                   arrowColor, arrowColor, FPressureScaler, true);
  FPainterSettingsCollection->Apply(pcPressureText);
  // The value is divided by 1000 for the label, so 250000 is written as 250. The text is
  // right-aligned 4 pixels short of the foundation's left edge and stands on its underside.
  const std::string text = common::FormatFS("%.0f", Pressure / 1000) + " " + "кПа";
  FPainter->DrawTextRect(-Inf, -Inf, -W / 2 - ScreenToPhysDX(4), D, text, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE);
}

// Splits the width into whole cells and returns their centres, so the row is symmetric about x = 0
// and the real spacing is stretched to fill the width. For Width 6 and Step 2.5 the count is 2,
// the cells are 3 wide and the positions are -1.5 and 1.5.
std::vector<double> TKVPainter::MakePositions(double Width, double Step) {
  // At most one row position per pixel of the width, counted in 64 bits: a tiny step cannot overflow.
  double count = std::trunc(Width / Step);
  const double pixels = std::floor(std::fabs(PhysToScreenDX(Width)));
  // The negated test also catches a NaN count, so that at least one position is returned, even
  // when the step is wider than the foundation.
  if (!(count >= 1)) count = 1;
  if (count > pixels) count = std::max(1.0, pixels);
  const int64_t n = int64_t(count);
  std::vector<double> positions;
  positions.reserve(size_t(n));
  for (int64_t i = 0; i < n; ++i) positions.push_back(-Width / 2 + (Width / double(n)) * (double(i) + 0.5));
  return positions;
}

void TKVPainter::DrawPiles(double Depth, double Width, double Length, double Diameter, double Step) {
  const double D = std::isnan(Depth) ? 0.0 : Depth;
  FPainterSettingsCollection->Apply(pcPile);
  // A missing diameter is drawn 20 pixels wide at any zoom, and a missing step becomes two
  // diameters, which leaves a gap of one diameter between piles. The piles hang from the
  // foundation's underside at D.
  const double d = std::isnan(Diameter) || isZero(Diameter) ? ScreenToPhysDX(20) : Diameter;
  const double W = GetDrawWidth(Width);
  const double s = std::isnan(Step) || isZero(Step) ? 2 * d : Step;
  for (double x : MakePositions(W, s)) FPainter->DrawRectangle(x - d / 2, D, x + d / 2, D + Length);
}

// Without a diameter the NaN selects the 20 pixel width of the full overload.
void TKVPainter::DrawPiles(double Depth, double Width, double Length, double Step) {
  DrawPiles(Depth, Width, Length, NaN, Step);
}

// Each pile is a stack of sections given from the top down, with one length and one diameter per
// section; both arrays must hold ElementCount values. The outline is built once around x = 0 and
// then drawn shifted to each position.
void TKVPainter::DrawJetPiles(double Depth, double Width, double Step, const double* Lengths,
                              const double* Diameters, int32_t ElementCount) {
  const double D = std::isnan(Depth) ? 0.0 : Depth;
  if (ElementCount <= 0 || !Lengths || !Diameters) return;
  const double p = ScreenToPhysDX(20);
  double m = 0;
  for (int32_t i = 0; i < ElementCount; ++i)
    if (!std::isnan(Diameters[i])) m = std::max(m, Diameters[i]);
  // The default step follows the widest section, but is never based on less than 20 pixels, the
  // width drawn for sections without a diameter.
  const double dmax = m > p ? m : p;
  const double W = GetDrawWidth(Width);
  const double s = std::isnan(Step) || isZero(Step) ? 2 * dmax : Step;
  IPtr<common::IKVPointList> outline = FFactory->CreatePointList();
  std::vector<std::pair<double, double>> side;
  double y = D;
  for (int32_t i = 0; i < ElementCount; ++i) {
    const double di = std::isnan(Diameters[i]) || isZero(Diameters[i]) ? p : Diameters[i];
    // Two points per section trace the left side downwards. With D = 1, lengths 2 and 3 and
    // diameters 1 and 0.6 they are (-0.5, 1), (-0.5, 3), (-0.3, 3) and (-0.3, 6), the shared depth
    // 3 giving the shoulder between the sections.
    side.emplace_back(-di / 2, y);
    y += Lengths[i];
    side.emplace_back(-di / 2, y);
  }
  for (const auto& [px, py] : side) outline->AddNew(px, py);
  // Walking the left side backwards with x negated adds the right side from the bottom up, so the
  // points go round the outline without crossing.
  for (auto it = side.rbegin(); it != side.rend(); ++it) outline->AddNew(-it->first, it->second);
  FPainterSettingsCollection->Apply(pcPile);
  IPtr<common::IKVPointHelper> helper = FFactory->CreatePointHelper();
  for (double x : MakePositions(W, s)) FPainter->DrawPolygon(helper->Translate(outline, x, 0.0));
}

void TKVPainter::DrawConditionalFoundation(double Depth, double Height, double Width) {
  const double W = GetDrawWidth(Width);
  FPainterSettingsCollection->Apply(pcConditionalFoundation);
  FPainter->DrawRectangle(-W / 2, Depth, W / 2, Depth + Height);
}

// Uses whatever pen is in force, so the caller has to apply a case first. The line is dashed after
// pcDashLine but solid when DrawWaterLayer calls this with pcWaterLine.
void TKVPainter::DrawDashLineAt(double Y) { FPainter->DrawLine(-Inf, Y, Inf, Y); }

void TKVPainter::DrawHorizontalDashLine(double H) {
  FPainterSettingsCollection->Apply(pcDashLine);
  DrawDashLineAt(H);
}

// ---------------------------------------------------------------------------------------------------------------
// Soil and water

double TKVPainter::VisibleLayerBottom(double Depth, double Thickness) const {
  if (std::isnan(Depth)) return NaN;
  const double T = FVisibleSoilThickness;
  const double t = std::isnan(Thickness) || Depth + Thickness > T ? T - Depth : Thickness;
  if (isZero(t) || Depth > T) return NaN;
  return std::min(Depth + t, T);
}

// Call this after Apply(pcSoilLayer): that case has no brush of its own, and the pattern depends
// on the soil type and its two colours.
void TKVPainter::SetSoilBrush(common::TSoilType SoilType, common::TColor ShColor, common::TColor BkColor) {
  FPainter->SetBrush(FFactory->CreateBrushBitmap(FGruntaLib->GetSoilBitmap(SoilType, ShColor, BkColor)));
}

void TKVPainter::DrawSoilLayer(const std::string&, const std::string&, double Depth, double Thickness,
                               common::TSoilType SoilType, common::TColor ShColor, common::TColor BkColor) {
  if (std::isnan(Depth)) return;
  const double T = FVisibleSoilThickness;
  // The thickness is clipped to the visible bottom by the same rule as in VisibleLayerBottom, so
  // the layer and its caption agree on the visible part.
  const double t = std::isnan(Thickness) || Depth + Thickness > T ? T - Depth : Thickness;
  if (isZero(t)) return;
  FPainterSettingsCollection->Apply(pcSoilLayer);
  SetSoilBrush(SoilType, ShColor, BkColor);
  if (Depth > T) return;
  FPainter->DrawRectangle(-Inf, Depth, Inf, std::min(Depth + t, T));
}

void TKVPainter::DrawSoilLayer(const std::string& IGE, const std::string& SoilName, double Depth, double Thickness,
                               common::TSoilType SoilType, int32_t PaletteIndex) {
  common::TColor sh = 0, bk = 0;
  // Turns the palette index into the shading and background colours, then leaves the clipping and
  // drawing to the overload that takes colours.
  SoilPaletteColors(FSoilPalette, SoilType, PaletteIndex, sh, bk);
  DrawSoilLayer(IGE, SoilName, Depth, Thickness, SoilType, sh, bk);
}

void TKVPainter::DrawSoilPolygon(const std::string&, const std::string&, const IPtr<common::IKVPointList>& Points,
                                 common::TSoilType SoilType, common::TColor ShColor, common::TColor BkColor) {
  // Fewer than three points enclose no area, so nothing is drawn and the current brush is left
  // alone.
  if (!Points || Points->GetCount() <= 2) return;
  FPainterSettingsCollection->Apply(pcSoilLayer);
  SetSoilBrush(SoilType, ShColor, BkColor);
  FPainter->DrawPolygon(Points);
}

void TKVPainter::DrawSoilPolygon(const std::string& IGE, const std::string& SoilName,
                                 const IPtr<common::IKVPointList>& Points, common::TSoilType SoilType,
                                 int32_t PaletteIndex) {
  common::TColor sh = 0, bk = 0;
  SoilPaletteColors(FSoilPalette, SoilType, PaletteIndex, sh, bk);
  DrawSoilPolygon(IGE, SoilName, Points, SoilType, sh, bk);
}

void TKVPainter::DrawSoilLayerCaption(const std::string& IGE, const std::string& SoilName, double Depth,
                                      double Thickness) {
  const double bottom = VisibleLayerBottom(Depth, Thickness);
  if (std::isnan(bottom)) return;
  // The caption sits at the middle of the visible part, not of the whole layer: with T = 10, a
  // layer at 8 of thickness 5 is captioned at depth 9. Y is stored in pixels, so it holds only for
  // the real and screen rectangles in force now.
  TSoilCaption caption{IGE, SoilName, PhysToScreenY((Depth + bottom) / 2), {}};
  // The font has to be in force before ScreenTextSize, which measures with the current one.
  FPainterSettingsCollection->Apply(pcSoilCaptionText);
  double w = 0, h = 0;
  ScreenTextSize(SoilName, w, h);
  // If the height can't be measured the box stays empty, and DrawEpures then reserves no room for
  // the name.
  if (std::isfinite(h)) caption.NameBox = {SoilCaptionNameX, caption.Y - h / 2, SoilCaptionNameX + w, caption.Y + h / 2};
  DrawSoilCaptionAt(caption, false);
  // Kept for DrawEpures, which reserves the space and writes the caption again over the epure
  // lines.
  FSoilCaptions.push_back(caption);
}

// Draws the circle with the IGE text and the soil's name beside it. It runs once from
// DrawSoilLayerCaption and again, with IsOverLines set, from the hook DrawEpures installs. All
// coordinates are pixels, so the screen scaler is set here and the restorer puts the former one
// back on each way out.
void TKVPainter::DrawSoilCaptionAt(const TSoilCaption& Caption, bool IsOverLines) {
  const double ys = Caption.Y;
  TScalerRestorer restorer(FPainter);
  FPainter->SetScaler(FScreenScaler);
  const auto& b = Caption.NameBox;
  // Over the lines the name ends short of a level mark's text on its rows, which stays readable over it.
  double right = b[2] + 2;
  // A mark counts when its rows overlap the name's and it starts to the right of the name's start.
  // For a name box from 50 to 120 and a mark at 100, the right end drops from 122 to 98.
  if (IsOverLines)
    for (const auto& m : FMarkBoxes)
      if (m[1] < b[3] && b[1] < m[3] && m[0] > b[0]) right = std::min(right, m[0] - 2);
  if (IsOverLines && !Caption.Name.empty() && right > b[0]) {
    // The name stands on a light box that lets the epures show through a little.
    FPainter->SetPen(FFactory->CreatePen(0xFFFFFF, pmCopy, psClear, 1));
    FPainter->SetBrush(FFactory->CreateBrushColor(0xFFFFFF, bsSolid));
    FPainter->DrawAlphaBlendRectangle(b[0] - 2, b[1], right, b[3], SoilCaptionBoxOpacity);
  }
  FPainterSettingsCollection->Apply(pcSoilCaptionBox);
  FPainter->DrawEllipse(20, ys - 12, 44, ys + 12);
  FPainterSettingsCollection->Apply(pcSoilCaptionText);
  // An empty rectangle with centring and DT_NOCLIP centres the text on the point (32, Y), the
  // middle of the circle that spans 20 to 44.
  FPainter->DrawTextRect(32, ys, 32, ys, Caption.IGE, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
  // A shortened name is drawn without DT_NOCLIP, so it is cut at the right end instead of running
  // into the mark. If the mark leaves no room at all, the name is skipped and only the circle
  // remains.
  if (IsOverLines && right < b[2] + 2) {
    if (right > b[0]) FPainter->DrawTextRect(b[0], b[1], right, b[3], Caption.Name, DT_VCENTER | DT_SINGLELINE);
    return;
  }
  FPainter->DrawTextRect(SoilCaptionNameX, ys, Inf, ys, Caption.Name, DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
}

// Gives the pixel column where the widest ruler label starts, the limit that marks, epures and
// legend stay clear of. It applies pcRulerText in order to measure, so a caller has to apply its
// own case afterwards, as DrawSoilLayerMark does.
double TKVPainter::RulerLabelsLeft() {
  TScalerRestorer restorer(FPainter);
  FPainter->SetScaler(FScreenScaler);
  FPainterSettingsCollection->Apply(pcRulerText);
  const double w = FPainter->GetTextWidth(WidestRulerLabel);
  return std::max(GetViewportX1(), GetViewportX2()) - RulerLabelEnd - (std::isfinite(w) ? w : 0.0);
}

// Measures in pixels with the font in force. A width that is not finite becomes 0, while the
// height is handed back as it is, so callers test it before they build a box from it.
void TKVPainter::ScreenTextSize(const std::string& Text, double& Width, double& Height) {
  TScalerRestorer restorer(FPainter);
  FPainter->SetScaler(FScreenScaler);
  Width = FPainter->GetTextWidth(Text);
  Height = FPainter->GetTextHeight(Text);
  if (!std::isfinite(Width)) Width = 0;
}

void TKVPainter::DrawSoilLayerMark(double Depth, const std::string& Text) {
  if (std::isnan(Depth)) return;
  const double free = RulerLabelsLeft() - RulerLabelGap;
  FPainterSettingsCollection->Apply(pcSoilMark);
  // The preferred place is 80 pixels from the right edge; the steps below only ever move the mark
  // to the left of it.
  double x = GetURealX2() - ScreenToPhysDX(80);
  // The mark's text ends short of the rulers' labels: the mark steps left as far as its text needs; and left
  // of the texts of marks close above or below it, which it would cover.
  double w = 0, h = 0;
  ScreenTextSize(Text, w, h);
  double left = std::min(PhysToScreenX(x) + 2, free - w);
  const double bottom = PhysToScreenY(Depth) - 10;
  // Each pass finds the leftmost of the boxes the text would touch and moves the text 4 pixels
  // clear of it. The new place may touch another box, hence the repetition, limited to 8 passes. A
  // text 30 wide at 440 that meets a box starting at 420 moves to 386 and ends at 416.
  for (int32_t pass = 0; pass < 8 && std::isfinite(h); ++pass) {
    double covered = NaN;
    for (const auto& b : FMarkBoxes)
      if (left < b[2] + 4 && b[0] < left + w + 4 && bottom - h < b[3] && b[1] < bottom)
        covered = std::isnan(covered) ? b[0] : std::min(covered, b[0]);
    if (std::isnan(covered)) break;
    left = covered - 4 - w;
  }
  // The final box is remembered for later marks, for the soil names and for the epures' captions.
  if (std::isfinite(h)) FMarkBoxes.push_back({left, bottom - h, left + w, bottom});
  // The arrow's shaft stands 2 pixels left of the text, so the position found in pixels is turned
  // back into a physical x.
  if (std::isfinite(left)) x = ScreenToPhysX(left - 2);
  const double y = Depth - ScreenToPhysDX(10);
  FPainter->DrawArrow(x, y, x, Depth, std::numbers::pi / 6, 5);
  FPainter->DrawLine(x, y, x + ScreenToPhysDX(40), y);
  FPainter->DrawTextRect(x + ScreenToPhysDX(2), -Inf, Inf, y, Text, DT_BOTTOM | DT_SINGLELINE);
}

void TKVPainter::DrawSoilLayerMark(double Depth) { DrawSoilLayerMark(Depth, common::FormatFS("%.2f", Depth)); }

void TKVPainter::DrawWaterLayer(double h1, double h2) {
  // The two levels may come in either order, but a missing level or two equal ones leave no layer
  // to draw.
  if (std::isnan(h1) || std::isnan(h2) || sameValue(h1, h2)) return;
  const double top = std::min(h1, h2), bottom = std::max(h1, h2);
  FPainterSettingsCollection->Apply(pcWaterFill);
  FPainter->DrawAlphaBlendRectangle(-Inf, top, Inf, bottom, 20);
  FPainterSettingsCollection->Apply(pcWaterHatch);
  // QImage::copy makes a deep copy, so the brush gets pixels of its own and the shared static tile
  // stays untouched.
  const QImage tile = WaterShadingBitmap().copy();
  FPainter->SetBrush(FFactory->CreateBrushBitmap(tile));
  // White is passed as the transparent colour, so the tile's background drops out and its dashes
  // lie over the tint drawn before.
  FPainter->DrawTransparentRectangle(-Inf, top, Inf, bottom, 0xFFFFFF);
  FPainterSettingsCollection->Apply(pcWaterLine);
  DrawDashLineAt(top);
  DrawDashLineAt(bottom);
}

// ---------------------------------------------------------------------------------------------------------------
// Epures

void TKVPainter::InitEpurePainter() {
  // The lists are created before AddData, which is given their raw pointers. Afterwards they are
  // cleared and refilled but not replaced, because a new list would leave the epure painter with a
  // pointer to the old one.
  for (auto& list : FEpureLineLists) list = FFactory->CreateLineList();
  IPtr<IEpurePainter> ep = FPainter->GetEpurePainter();
  IPtr<IEpurePainterSettings> settings = ep->GetSettings();
  settings->SetLegendPosition(common::epTop);
  settings->SetX1Ratio(0.75);
  settings->SetX2Ratio(0.75);
  settings->SetY1Ratio(1.0);
  settings->SetY2Ratio(1.0);
  settings->SetIsIncludeXZero(true);
  settings->SetIsIncludeYZero(false);
  // This is just a starting point: DrawEpures sets the point, the legend position and the
  // inclusion of zero afresh before it draws.
  ep->SetEpurePointScreen(FFactory->CreatePoint(0, 0));
  for (int32_t v = 0; v < ValueTypeIDCount; ++v) {
    const TValueTypeRec& rec = ValueTypeRecs()[size_t(v)];
    FVTIndices[size_t(v)] = ep->AddValueType(rec.Caption, rec.MUName, rec.Coef);
  }
  // The epure painter reads a copy of the lines last set for the kind.
  const TCalcEpureDataFunc linesOfKind = [](IPtr<common::IKVLineList>& Lines, void* Param) {
    Lines = static_cast<common::IKVLineList*>(Param)->Clone();
    return true;
  };
  // The records are read in the order of the TEpureDataID values. FEDIndices keeps the index the
  // epure painter returned for each, since the two numberings need not agree.
  for (int32_t k = 0; k < EpureDataIDCount; ++k) {
    const TEpureDataRec& rec = EpureDataRecs()[size_t(k)];
    const int32_t index = ep->AddData(FVTIndices[size_t(rec.ValueTypeIndex)], rec.Title, linesOfKind,
                                      FEpureLineLists[size_t(k)].get());
    FEDIndices[size_t(k)] = index;
    IPtr<IEpureDataViewSettings> view = ep->GetData(index)->GetViewSettings();
    view->GetMainPen()->SetColor(rec.Color);
    view->SetCaptionDigits(rec.CaptionDigits);
    view->SetIsDrawInnerAuxLines(true);
    view->SetIsDrawInnerXAuxLines(rec.IsAuxLines);
    view->SetIsDrawOuterXAuxLines(true);
  }
}

// The ID is used directly as an index into FEpureLineLists and FEDIndices, so methods that take
// one call this before touching either.
void TKVPainter::CheckEpureID(TEpureDataID ID, const char* Method) {
  if (int32_t(ID) < 0 || int32_t(ID) >= EpureDataIDCount)
    throw common::ECEInvalidValue(std::string("TKVPainter.") + Method + ": ID");
}

// Joins the points into one connected line, values across and depths down: Count points give Count
// - 1 segments. A null array or fewer than two points leaves the kind empty, which is how its old
// data is removed.
void TKVPainter::SetEpureData(TEpureDataID ID, const double* Depths, const double* Values, int32_t Count) {
  CheckEpureID(ID, "SetEpureData");
  const IPtr<common::IKVLineList>& list = FEpureLineLists[size_t(ID)];
  list->Clear();
  if (Depths && Values)
    for (int32_t i = 1; i < Count; ++i) list->AddNew(Values[i - 1], Depths[i - 1], Values[i], Depths[i]);
  // The epure painter works from a clone of the list, so it has to be told that the list has
  // changed, also when it was only emptied.
  FPainter->GetEpurePainter()->GetData(FEDIndices[size_t(ID)])->Changed();
}

// Here each element is a segment of its own, from (Values1, Depths1) to (Values2, Depths2), so
// Count elements give Count segments and the epure may jump between them.
void TKVPainter::SetEpureData(TEpureDataID ID, const double* Depths1, const double* Depths2, const double* Values1,
                              const double* Values2, int32_t Count) {
  CheckEpureID(ID, "SetEpureData");
  const IPtr<common::IKVLineList>& list = FEpureLineLists[size_t(ID)];
  list->Clear();
  if (Depths1 && Depths2 && Values1 && Values2)
    for (int32_t i = 0; i < Count; ++i) list->AddNew(Values1[i], Depths1[i], Values2[i], Depths2[i]);
  FPainter->GetEpurePainter()->GetData(FEDIndices[size_t(ID)])->Changed();
}

void TKVPainter::SetEpureTitle(TEpureDataID ID, const std::string& Title) {
  CheckEpureID(ID, "SetEpureTitle");
  FPainter->GetEpurePainter()->GetData(FEDIndices[size_t(ID)])->SetTitle(Title);
}

void TKVPainter::DrawEpures(PEpureDataID EpureIDs, int32_t Count) {
  if (Count <= 0 || !EpureIDs) return;
  // Every argument is checked before anything changes or is drawn.
  for (int32_t i = 0; i < Count; ++i) CheckEpureID(EpureIDs[i], "DrawEpures");
  const TEpureZeroPosition zero = FSettings->GetEpureZeroPosition();
  // The share of the viewport's width at which the epures' zero lies: in a viewport 800 pixels
  // wide, ezpLeft puts it at 80 and ezpRight at 720.
  double ratio = 0;
  switch (zero) {
    case ezpLeft: ratio = 0.1; break;
    case ezpCenter: ratio = 0.5; break;
    case ezpRight: ratio = 0.9; break;
    default: throw common::ECEInvalidValue("TKVPainter.DrawEpures: FSettings.EpureZeroPosition");
  }
  IPtr<IEpurePainter> ep = FPainter->GetEpurePainter();
  IPtr<IEpurePainterSettings> settings = ep->GetSettings();
  settings->SetIsShowLegend(FSettings->GetIsVisibleEpuresLegend());
  settings->SetLegendPosition(FSettings->GetEpuresLegendPosition());
  // The epures' captions keep off the level marks' texts, the soil layers' captions and the legend's rows
  // above the column.
  ep->ClearTakenBoxes();
  for (const auto& b : FMarkBoxes) ep->AddTakenBox(b[0], b[1], b[2], b[3]);
  for (const TSoilCaption& c : FSoilCaptions) {
    // The same extent as the circle drawn by DrawSoilCaptionAt; the two have to be changed
    // together.
    ep->AddTakenBox(20, c.Y - 12, 44, c.Y + 12);
    if (c.NameBox[2] > c.NameBox[0]) ep->AddTakenBox(c.NameBox[0] - 2, c.NameBox[1], c.NameBox[2] + 2, c.NameBox[3]);
  }
  if (FSettings->GetIsVisibleEpuresLegend() && FSettings->GetEpuresLegendPosition() == common::epTop)
    ep->AddTakenBox(GetViewportX1(), GetViewportY1(), GetViewportX2(), GetViewportY1() + FTopReserve - 2);
  // The epures, their captions and the legend's lines end short of the rulers' labels at the right edge.
  settings->SetRightReserve(
      int32_t(std::ceil(std::max(GetViewportX1(), GetViewportX2()) - RulerLabelsLeft() + RulerLabelGap)));
  const double w = GetViewportX2() - GetViewportX1();
  ep->SetEpurePointScreen(FFactory->CreatePoint(ratio * w, PhysToScreenY(0)));
  // Zero is forced into the value range only when it stands in the middle; for the left and right
  // positions that is switched off.
  settings->SetIsIncludeXZero(zero == ezpCenter);
  for (int32_t v = 0; v < ValueTypeIDCount; ++v)
    ep->SetLimitRect(FVTIndices[size_t(v)], FFactory->CreateRectangle(NaN, GetURealY1(), NaN, GetURealY2()));
  std::vector<int32_t> indices;
  indices.reserve(size_t(Count));
  for (int32_t i = 0; i < Count; ++i) {
    const int32_t index = FEDIndices[size_t(EpureIDs[i])];
    indices.push_back(index);
    IPtr<IEpureData> data = ep->GetData(index);
    // The line count is read after the refresh, so that it belongs to the lines set last and the
    // chosen indices below fit them.
    data->Refresh();
    const int32_t n = data->GetLineCount();
    const int32_t chosen = FSettings->GetChosenPointIndex();
    // With -1 as the setting, the point four fifths along is chosen: 9 lines have 10 points, which
    // gives index 8. The product is formed in 64 bits so that a large count can't overflow.
    const int32_t k = chosen == -1 ? int32_t((int64_t(n) + 1) * 4 / 5) : chosen;
    IPtr<IPVIntegerList> chosenList = data->GetViewSettings()->GetChosenPointIndices();
    chosenList->Clear();
    // The first point, the last one (n lines end at point n) and the chosen one get selected. They
    // can coincide: with no lines and the setting at -1, all three are 0.
    chosenList->Add(0);
    chosenList->Add(n);
    chosenList->Add(k);
  }
  // The layers' names are written again over the epures' lines, before the values that keep off them.
  const std::vector<TSoilCaption> captions = FSoilCaptions;
  // The hook refers to a local vector and to this object, so it must not outlive this call.
  ep->SetBeforeCaptions([this, &captions] {
    for (const TSoilCaption& c : captions) DrawSoilCaptionAt(c, true);
  });
  // Removes the hook on leaving, also when DrawEpures throws. It is declared after the captions
  // and so destroyed before them, which means the hook never refers to a dead vector.
  struct TUnhook {
    IEpurePainter* P;
    ~TUnhook() { P->SetBeforeCaptions({}); }
  } unhook{ep.get()};
  ep->DrawEpures(indices.data(), Count);
}

// Makes room above the column for the legend of these epures and moves the column down to fit.
// Call it before marks and captions are drawn, because those are stored in pixels of the current
// layout. Without epures, or with the legend hidden or not on top, the reserve falls back to
// MinTopReserve.
void TKVPainter::SetLegendEpures(PEpureDataID EpureIDs, int32_t Count) {
  for (int32_t i = 0; i < Count && EpureIDs; ++i) CheckEpureID(EpureIDs[i], "SetLegendEpures");
  double reserve = MinTopReserve;
  if (EpureIDs && Count > 0 && FSettings->GetIsVisibleEpuresLegend() &&
      FSettings->GetEpuresLegendPosition() == common::epTop) {
    IPtr<IEpurePainter> ep = FPainter->GetEpurePainter();
    // The legend's lines end where the epures' do, short of the level ruler's labels.
    ep->GetSettings()->SetRightReserve(
        int32_t(std::ceil(std::max(GetViewportX1(), GetViewportX2()) - RulerLabelsLeft() + RulerLabelGap)));
    std::vector<int32_t> indices;
    for (int32_t i = 0; i < Count; ++i) indices.push_back(FEDIndices[size_t(EpureIDs[i])]);
    reserve = std::max(reserve, double(ep->GetLegendHeight(indices.data(), Count)) + LegendBottomGap);
  }
  // A window too low for the column below the legend keeps the least reserve: the legend then shares its rows.
  if (std::abs(GetViewportY2() - GetViewportY1()) < reserve + MinColumnPixels) reserve = MinTopReserve;
  FTopReserve = reserve;
  UpdateRealRect();
}

// ---------------------------------------------------------------------------------------------------------------
// Rulers and size lines

int32_t TKVPainter::MaxRulerLevels() { return std::abs(GetViewportY2() - GetViewportY1()) + 1; }

// The step is what 20 pixels cover, rounded up by niceStep, so neighbouring labels have at least
// that distance. With 50 units over 400 pixels, 20 pixels cover 2.5 and the step is 5. It never
// goes below 1, as DrawRuler writes its labels without decimals, and the finite test keeps
// niceStep from looping for ever.
double TKVPainter::GetRulerStep() {
  const double a = ScreenToPhysDY(20);
  if (!std::isfinite(a) || a <= 1.0) return 1.0;
  return niceStep(a);
}

void TKVPainter::DrawRuler() {
  const double step = GetRulerStep();
  const double xr = ScreenToPhysX(std::max(GetViewportX1(), GetViewportX2()));
  const double e8 = ScreenToPhysDX(8), e18 = ScreenToPhysDX(18), e7 = ScreenToPhysDX(7);
  const double f3 = ScreenToPhysDY(3);
  const double realY2 = GetRealY2();
  const int32_t maxLevels = MaxRulerLevels();
  FPainterSettingsCollection->Apply(pcRulerText);
  for (int32_t i = 0; i < maxLevels; ++i) {
    const double d = i * step;
    FPainter->DrawTextRect(-Inf, d + f3, xr - e18, d + f3, common::FormatFS("%.0f", d),
                           DT_RIGHT | DT_BOTTOM | DT_SINGLELINE | DT_NOCLIP);
    // The test comes after the drawing, so the level at or just past the lower end is labelled
    // too: for a depth of 9 and a step of 2 the labels run from 0 to 10, where the last band ends.
    if (!(d < realY2)) break;
  }
  // The bands below draw a tick at their lower edge only, so the one at zero is drawn separately.
  FPainter->DrawLine(xr - e8, 0, xr - e8 - e7, 0);
  for (int32_t i = 0; i < maxLevels && realY2 > i * step; ++i) {
    const double d = i * step;
    FPainterSettingsCollection->Apply(i % 2 == 0 ? pcRulerDark : pcRulerLight);
    FPainter->DrawRectangle(xr - e8, d, Inf, d + step);
    FPainter->DrawLine(xr - e8, d + step, xr - e8 - e7, d + step);
  }
}

void TKVPainter::DrawRulerGeoVertical(double y0, double dy) {
  // A step that is not a positive number has no levels (a negative one looped for ever).
  if (!(dy > 0) || !std::isfinite(dy) || !std::isfinite(y0)) return;
  const IPtr<IBoundScaler> S = FPainter->GetScaler();
  const double top = y0 - S->ScreenToPhysY(0) + dy;
  const double bottom = y0 - GetURealY2();
  // Truncation goes towards zero, which is up for negative elevations and down for positive ones;
  // the margin of two levels at both ends keeps the visible range covered either way.
  const double kLo = std::trunc(std::min(top, bottom) / dy) - 2;
  const double kHi = std::trunc(std::max(top, bottom) / dy) + 2;
  if (!std::isfinite(kLo) || !std::isfinite(kHi)) return;
  const int32_t digits = getDecimalCount(dy);
  TScalerRestorer restorer(FPainter);
  FPainter->SetScaler(FScreenScaler);
  const double xr = std::max(GetViewportX1(), GetViewportX2());
  const double xl = xr - 10;
  // One level per pixel row at most.
  const double levels = std::min(kHi - kLo, double(MaxRulerLevels()));
  // S was taken before the screen scaler was set, so it still converts depths to pixel rows while
  // the drawing itself is done in pixels.
  auto rowOf = [&](double k) { return S->PhysToScreenY(y0 - k * dy); };
  // The shade follows the parity of the level number and not the place in the window, so a level
  // keeps its shade when the visible range changes. It also works for negative numbers, where fmod
  // gives -1 or -0.
  bool dark = std::fmod(kLo, 2.0) == 0;
  for (double i = 0; i < levels; ++i, dark = !dark) {
    FPainterSettingsCollection->Apply(dark ? pcRulerDark : pcRulerLight);
    FPainter->DrawRectangle(xr, rowOf(kLo + i), xl, rowOf(kLo + i + 1));
  }
  FPainterSettingsCollection->Apply(pcRulerText);
  // The labels get as many decimals as the step has: a step of 0.25 gives the format %.2f.
  const std::string format = "%." + std::to_string(digits) + "f";
  for (double i = 0; i < levels; ++i) {
    const double ys = rowOf(kLo + i);
    FPainter->DrawTextRect(xl - 10, ys - 0.1, xl - 10, ys + 0.1, common::FormatFS(format, (kLo + i) * dy),
                           DT_RIGHT | DT_BOTTOM | DT_SINGLELINE | DT_NOCLIP);
  }
}

// Finds a round step whose levels lie about ScreenDY pixels apart. On failure it returns false
// with Y0 at 0 and DY at NaN. For a height of 600 pixels, a ScreenDY of 50 and 10 units of depth,
// n is 12, the raw step is 0.83 and DY becomes 1.
bool TKVPainter::GetRulerSteps(int32_t ScreenDY, double& Y0, double& DY) {
  Y0 = 0;
  DY = NaN;
  if (ScreenDY <= 0) return false;
  const double n = std::nearbyint(std::fabs(double(GetViewportY2()) - GetViewportY1()) / ScreenDY);
  // The viewport is too low for even one interval, and dividing by zero below would give no usable
  // step.
  if (n == 0) return false;
  const double d = std::fabs(GetURealY2() - GetURealY1()) / n;
  if (!std::isfinite(d) || d == 0) return false;
  // A step of exactly 1 is kept, because niceStep would round it up to 2.
  DY = d == 1.0 ? 1.0 : niceStep(d);
  return !std::isnan(DY);
}

void TKVPainter::DrawHcSizeLine(double Depth, double Hc, const std::string& Text) {
  const double D = std::isnan(Depth) ? 0.0 : Depth;
  if (std::isnan(Hc) || isZero(Hc)) return;
  FPainterSettingsCollection->Apply(pcHcSizeLine);
  const double x = GetURealX2() - ScreenToPhysDX(90);
  FPainter->DrawSizeLine(x, D, x, D + Hc, 0, std::numbers::pi / 12, 8, -3, 2, false, false, false, Text);
  FPainterSettingsCollection->Apply(pcDashLine);
  DrawDashLineAt(D);
  DrawDashLineAt(D + Hc);
}

void TKVPainter::DrawPlateWidthSizeLine(double Depth, double Width) {
  const double D = std::isnan(Depth) ? 0.0 : Depth;
  FPainterSettingsCollection->Apply(pcPlateWidthSizeLine);
  // The offset is the plate's thickness plus 15 pixels, so the size line clears the plate at any
  // zoom.
  const double distance = ScreenToPhysDX(15) + GetPlateThickness();
  const double W = GetDrawWidth(Width);
  // When the width is missing, the line is still drawn over the fallback width from GetDrawWidth,
  // but without text, so that no assumed number is shown as a dimension.
  const std::string text = std::isnan(Width) ? std::string() : common::FormatFS("%.2f", Width);
  FPainter->DrawSizeLine(-W / 2, D, W / 2, D, distance, std::numbers::pi / 12, 8, -3, 2, true, false, true, text);
}

// ---------------------------------------------------------------------------------------------------------------

IPtr<ISedimarkPainter> CreateSedimarkPainter() { return TBasePainter::Create<TKVPainter>(); }

}  // namespace painters
