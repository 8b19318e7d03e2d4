#include "Plotvane.Epures.Painter.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Common.FormatSettings.h"
#include "Plotvane.Factory.h"

namespace painters {

using namespace common;

namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double MinCaptionDistance = 20;  // pixels between two captions that are not chosen
constexpr double CaptionGap = 3;           // pixels between two captions side by side
constexpr int32_t CaptionMoveLines = 2;    // a caption without a free corner moves at most this many lines out

// The legend's texts start this many pixels from the left edge, right of the pen's sample line; a top
// legend's first row starts this far down.
constexpr int32_t LegendTextX = 22;
constexpr int32_t LegendTopY = 10;

// One row of the legend per visible epure, from this Y down (or up) by H.
int32_t legendStartY(TElementPosition Position, int32_t ViewportY1, int32_t ViewportY2, int32_t Rows, int32_t H) {
  switch (Position) {
    case epTop:
      return LegendTopY;
    case epBottom:
      return std::max(ViewportY1, ViewportY2) - Rows * H - 10;
    default:
      throw ECEInvalidValue("TEpurePainter.DrawLegend->GetInitialY: FSettings.LegendPosition");
  }
}

// Text broken at its blanks into at most MaxLines lines no wider than Room as Width measures them (a NaN
// width fits); the first line keeps the text's leading blanks. A word wider than Room stands alone on its
// line. When the text needs more lines, the last one ends in "…", words taken off until it fits.
std::vector<std::string> wrapWords(const std::string& Text, double Room, int32_t MaxLines,
                                   const std::function<double(const std::string&)>& Width) {
  std::vector<std::string> words;
  size_t at = 0;
  std::string lead;
  while (at < Text.size() && Text[at] == ' ') lead += Text[at++];
  while (at < Text.size()) {
    size_t end = Text.find(' ', at);
    if (end == std::string::npos) end = Text.size();
    if (end > at) words.push_back(Text.substr(at, end - at));
    at = end + 1;
  }
  std::vector<std::string> lines;
  std::string line = lead;
  bool fresh = true;
  size_t next = 0;
  for (; next < words.size(); ++next) {
    const std::string joined = fresh ? line + words[next] : line + " " + words[next];
    if (fresh || !(Width(joined) > Room)) {
      line = joined;
      fresh = false;
      continue;
    }
    if (int32_t(lines.size()) + 1 >= MaxLines) break;
    lines.push_back(line);
    line = words[next];
  }
  if (next < words.size()) {
    // The text goes on: the last line ends in an ellipsis, as many of its words kept as fit.
    const std::string ellipsis = "\u2026";
    std::string cut = line;
    while (Width(cut + ellipsis) > Room) {
      const size_t blank = cut.find_last_of(' ');
      if (blank == std::string::npos || blank <= lead.size()) break;
      cut.erase(blank);
    }
    line = cut + ellipsis;
  }
  lines.push_back(line);
  return lines;
}

int32_t legendNextY(TElementPosition Position, int32_t Y, int32_t H) {
  if (Position != epTop && Position != epBottom)
    throw ECEInvalidValue("TEpurePainter.DrawLegend->SetNextY: FSettings.LegendPosition");
  return Y + H;
}

}  // namespace

TScalerGuard::~TScalerGuard() {
  try {
    FPainter->SetScaler(FScaler);
  } catch (...) {  // the saved scaler is never null; a destructor must not raise
  }
}

std::string FormatEpureValue(double Value, int32_t Digits) {
  if (std::isnan(Value)) return "NAN";
  if (std::isinf(Value)) return Value > 0 ? "INF" : "-INF";
  const int32_t digits = std::clamp(Digits, 0, 18);
  return FormatFS("%." + std::to_string(digits) + "f", Value);
}

TEpurePainter::TEpurePainter(IPainter* APainter)
    : FPainter(APainter),
      FEDC(Make<TEpureDataCollection>()),
      FSettings(Make<TEpurePainterSettings>()),
      FCalculatedData(Make<TEpureDataCalculated>(FSettings, FEDC)),
      FScreenScaler(GlobalFactory()->CreateScreenScaler(APainter->GetViewportX1(), APainter->GetViewportY1(),
                                                        APainter->GetViewportX2(), APainter->GetViewportY2())) {}

void TEpurePainter::DrawEpures(const int32_t* Indices, int32_t Count) {
  if (Count <= 0 || !Indices) return;
  for (int32_t e = 0, n = FEDC->GetDataCount(); e < n; ++e) FEDC->SetVisible(e, false);
  for (int32_t k = 0; k < Count; ++k) FEDC->SetVisible(Indices[k], true);
  Refresh();
  DrawCurrentEpures();
}

void TEpurePainter::Refresh() {
  IPtr<IPainter> painter = FPainter.Lock();
  if (!painter) return;
  IPtr<IBoundScaler> scaler = painter->GetScaler();
  // The epures end short of the reserve at the right edge.
  double x1 = scaler->GetScreenX1(), x2 = scaler->GetScreenX2();
  const double reserve = FSettings->GetRightReserve();
  if (reserve > 0 && std::isfinite(x1) && std::isfinite(x2)) {
    if (x1 <= x2)
      x2 = std::max(x1, x2 - reserve);
    else
      x1 = std::max(x2, x1 - reserve);
  }
  FCalculatedData->SetScreenRect(
      GlobalFactory()->CreateRectangle(x1, scaler->GetScreenY1(), x2, scaler->GetScreenY2()));
  FScreenScaler = GlobalFactory()->CreateScreenScaler(painter->GetViewportX1(), painter->GetViewportY1(),
                                                      painter->GetViewportX2(), painter->GetViewportY2());
  FCalculatedData->Refresh();
}

void TEpurePainter::DrawCurrentEpures() {
  IPtr<IPainter> painter = FPainter.Lock();
  if (!painter) return;
  DrawZeroLine(painter);
  FCaptionBoxes = FTakenBoxes;
  const int32_t count = FCalculatedData->GetVisibleCount();
  for (int32_t k = 0; k < count; ++k) DrawEpure(painter, FCalculatedData->GetVisibleEpureDataID(k));
  if (FBeforeCaptions) FBeforeCaptions();
  for (int32_t k = 0; k < count; ++k) {
    const int32_t index = FCalculatedData->GetVisibleEpureDataID(k);
    IPtr<IPVPen> pen = FEDC->GetData(index)->GetViewSettings()->GetMainPen();
    painter->SetBrush(GlobalFactory()->CreateBrushNone());
    painter->SetFont(GlobalFactory()->CreateFont(pen ? pen->GetColor() : 0, "Arial", 9, false, false));
    DrawCaptions(painter, index);
  }
  DrawLegend(painter);
}

void TEpurePainter::DrawZeroLine(const IPtr<IPainter>& Painter) {
  Painter->SetPen(GlobalFactory()->CreatePen(0x808080, pmCopy, psDashDot, 1));
  Painter->SetBrush(GlobalFactory()->CreateBrushNone());
  IPtr<IBoundScaler> scaler = Painter->GetScaler();
  // The column where the first epure's scaler puts the value 0, in the canvas painter's model X.
  double x = 0;
  try {
    x = scaler->PhysXBy(FCalculatedData->GetScalerByEpureIndex(0), 0);
  } catch (const std::exception&) {
    x = 0;
  }
  if (!std::isfinite(x)) x = 0;
  Painter->DrawLine(x, 0, x, scaler->GetUPhysY2());
}

void TEpurePainter::DrawEpure(const IPtr<IPainter>& Painter, int32_t Index) {
  TScalerGuard guard(Painter);
  Painter->SetScaler(FCalculatedData->GetScalerByEpureIndex(Index));
  IPtr<IEpureData> data = FEDC->GetData(Index);
  const int32_t n = data->GetLineCount();
  if (n == 0) return;
  std::vector<IPtr<IKVLine>> lines;
  for (int32_t k = 0; k < n; ++k) lines.push_back(data->GetLine(k));
  IPtr<IEpureDataViewSettings> settings = data->GetViewSettings();
  IPtr<IPVPen> mainPen = settings->GetMainPen();
  const bool isInner = settings->GetIsDrawInnerAuxLines(), isOuterX = settings->GetIsDrawOuterXAuxLines(),
             isOuterY = settings->GetIsDrawOuterYAuxLines();
  if (isInner || isOuterX || isOuterY) {
    IPtr<IPVPen> auxPen = settings->GetAuxPen();
    if (!auxPen && mainPen) {
      auxPen = mainPen->Clone();
      auxPen->SetWidth(1);
    }
    Painter->SetPen(auxPen);
    const IPtr<IKVLine>& first = lines.front();
    const IPtr<IKVLine>& last = lines.back();
    if (isInner)
      for (size_t k = 0; k + 1 < lines.size(); ++k)
        Painter->DrawLine(lines[k]->GetX2(), lines[k]->GetY2(), lines[k + 1]->GetX1(), lines[k + 1]->GetY1());
    if (isOuterX) {
      Painter->DrawLine(0, first->GetY1(), first->GetX1(), first->GetY1());
      Painter->DrawLine(0, last->GetY2(), last->GetX2(), last->GetY2());
    }
    if (isOuterY) {
      Painter->DrawLine(first->GetX1(), 0, first->GetX1(), first->GetY1());
      Painter->DrawLine(last->GetX2(), 0, last->GetX2(), last->GetY2());
    }
  }
  Painter->SetPen(mainPen);
  Painter->SetBrush(GlobalFactory()->CreateBrushNone());
  for (const IPtr<IKVLine>& line : lines) Painter->DrawLine(line->GetX1(), line->GetY1(), line->GetX2(), line->GetY2());
}

void TEpurePainter::DrawCaptions(const IPtr<IPainter>& Painter, int32_t Index) {
  IPtr<IEpureData> data = FEDC->GetData(Index);
  const int32_t n = data->GetLineCount();
  if (n == 0) return;
  IPtr<IBoundScaler> scaler = FCalculatedData->GetScalerByEpureIndex(Index);
  // Point k is the start of line k, point n the end of the last line.
  std::vector<double> sx, sy, values;
  for (int32_t k = 0; k <= n; ++k) {
    IPtr<IKVLine> line = data->GetLine(std::min(k, n - 1));
    const double x = k < n ? line->GetX1() : line->GetX2(), y = k < n ? line->GetY1() : line->GetY2();
    sx.push_back(scaler->PhysToScreenX(x));
    sy.push_back(scaler->PhysToScreenY(y));
    values.push_back(x);
  }
  IPtr<IEpureDataViewSettings> settings = data->GetViewSettings();
  std::vector<TGraphPointCaptionPosition> positions;
  GetGraphSpecialPoints(sx, sy, MinCaptionDistance, MinCaptionDistance, 1, 1,
                        settings->GetChosenPointIndices()->ToArray(), positions, 0, n);
  IPtr<IEpureValueType> valueType = data->GetValueType();
  const double coef = std::isnan(valueType->GetCoef()) ? 1 : valueType->GetCoef();
  // Captions keep off the reserve at the right edge (without one they may run out of the drawing).
  const double reserve = FSettings->GetRightReserve();
  const double free =
      reserve > 0 ? double(std::max(Painter->GetViewportX1(), Painter->GetViewportX2())) - reserve : Inf;
  for (size_t k = 0; k < positions.size(); ++k) {
    if (positions[k] == gpcpNone) continue;
    std::string text = FormatEpureValue(values[k] * coef, settings->GetCaptionDigits());
    if (settings->GetIsAddMUToCaption()) text += " " + valueType->GetMUName();
    DrawCaption(Painter, text, positions[k], sx[k], sy[k], free);
  }
}

void TEpurePainter::DrawCaption(const IPtr<IPainter>& Painter, const std::string& Text,
                                TGraphPointCaptionPosition Position, double X, double Y, double FreeRight) {
  if (Text.empty()) return;
  TScalerGuard guard(Painter);
  IPtr<IBoundScaler> scaler = Painter->GetScaler();
  Painter->SetScaler(GlobalFactory()->CreateScreenScaler(scaler->GetScreenX1(), scaler->GetScreenY1(),
                                                         scaler->GetScreenX2(), scaler->GetScreenY2()));
  const double width = Painter->GetTextWidth(Text), height = Painter->GetTextHeight(Text);
  const auto isRight = [](TGraphPointCaptionPosition P) { return P == gpcpTopRight || P == gpcpBottomRight; };
  const auto mirrored = [](TGraphPointCaptionPosition P) {
    switch (P) {
      case gpcpTopLeft: return gpcpTopRight;
      case gpcpTopRight: return gpcpTopLeft;
      case gpcpBottomLeft: return gpcpBottomRight;
      case gpcpBottomRight: return gpcpBottomLeft;
      default: return P;
    }
  };
  const auto flipped = [](TGraphPointCaptionPosition P) {
    switch (P) {
      case gpcpTopLeft: return gpcpBottomLeft;
      case gpcpTopRight: return gpcpBottomRight;
      case gpcpBottomLeft: return gpcpTopLeft;
      case gpcpBottomRight: return gpcpTopRight;
      default: return P;
    }
  };
  if (std::isfinite(width) && std::isfinite(height)) {
    const auto boxOf = [&](TGraphPointCaptionPosition P) -> std::array<double, 4> {
      const double left = isRight(P) ? X : X - width;
      const double top = P == gpcpTopLeft || P == gpcpTopRight ? Y - height : Y;
      return {left, top, left + width, top + height};
    };
    const double x1 = std::min(Painter->GetViewportX1(), Painter->GetViewportX2()),
                 x2 = std::max(Painter->GetViewportX1(), Painter->GetViewportX2()),
                 y1 = std::min(Painter->GetViewportY1(), Painter->GetViewportY2()),
                 y2 = std::max(Painter->GetViewportY1(), Painter->GetViewportY2());
    // A corner is free when the caption stays short of the reserve there and covers no text taken; another
    // corner than its own also when the caption stays inside the drawing.
    const auto fits = [&](TGraphPointCaptionPosition P) {
      if (isRight(P) && X + width > FreeRight) return false;
      const auto b = boxOf(P);
      if (P != Position && (b[0] < x1 || b[2] > x2 || b[1] < y1 || b[3] > y2)) return false;
      return std::none_of(FCaptionBoxes.begin(), FCaptionBoxes.end(), [&](const std::array<double, 4>& o) {
        return b[0] < o[2] && o[0] < b[2] && b[1] < o[3] && o[1] < b[3];
      });
    };
    // Its own corner, the other side, then below instead of above (or above instead of below) on either side.
    // Where none is free the caption keeps its corner (a right one that would reach the reserve goes left): a
    // chosen point's value is never left out.
    const TGraphPointCaptionPosition tries[] = {Position, mirrored(Position), flipped(Position),
                                                mirrored(flipped(Position))};
    const auto free = std::find_if(std::begin(tries), std::end(tries), fits);
    if (free != std::end(tries)) {
      Position = *free;
    } else {
      // None of its corners is free: the same corners a line or two further from the point, outward (above a
      // top corner, below a bottom one), where one of them is.
      bool moved = false;
      const double y0 = Y;
      for (int32_t lines = 1; lines <= CaptionMoveLines && !moved; ++lines)
        for (const TGraphPointCaptionPosition p : tries) {
          Y = y0 + (p == gpcpTopLeft || p == gpcpTopRight ? -1 : 1) * lines * height;
          const auto b = boxOf(p);
          if (b[0] >= x1 && b[2] <= x2 && b[1] >= y1 && b[3] <= y2 && fits(p)) {
            Position = p;
            moved = true;
            break;
          }
        }
      if (!moved) Y = y0;
      if (!moved && isRight(Position) && X + width > FreeRight) Position = mirrored(Position);
    }
    // A caption that ends right at another on its row steps away from it: two values at one point, one on each
    // side, would otherwise read as one number ("180" and "180" as "180180").
    const auto b = boxOf(Position);
    const bool touches = std::any_of(FCaptionBoxes.begin(), FCaptionBoxes.end(), [&](const std::array<double, 4>& o) {
      return b[1] < o[3] && o[1] < b[3] && (isRight(Position) ? std::fabs(b[0] - o[2]) < CaptionGap
                                                              : std::fabs(o[0] - b[2]) < CaptionGap);
    });
    if (touches) X += isRight(Position) ? CaptionGap : -CaptionGap;
    FCaptionBoxes.push_back(boxOf(Position));
  }
  switch (Position) {
    case gpcpTopLeft:
      Painter->DrawTextRect(-Inf, -Inf, X, Y, Text, DT_SINGLELINE | DT_BOTTOM | DT_RIGHT);
      break;
    case gpcpTopRight:
      Painter->DrawTextRect(X, -Inf, Inf, Y, Text, DT_SINGLELINE | DT_BOTTOM);
      break;
    case gpcpBottomLeft:
      Painter->DrawTextRect(-Inf, Y, X, Inf, Text, DT_SINGLELINE | DT_RIGHT);
      break;
    case gpcpBottomRight:
      Painter->DrawTextRect(X, Y, Inf, Inf, Text, DT_SINGLELINE);
      break;
    default:
      break;
  }
}

std::vector<std::vector<std::string>> TEpurePainter::LegendLines(const IPtr<IPainter>& Painter,
                                                                 const std::vector<int32_t>& Indices,
                                                                 int32_t RowsLeft, int32_t& H) {
  Painter->SetBrush(GlobalFactory()->CreateBrushNone());
  Painter->SetFont(GlobalFactory()->CreateFont(0, "Arial", 10, true, false));
  // Without a drawing surface there is no height (NaN): the rows then stand on one line.
  const double measured = Painter->GetTextHeight("1");
  H = std::isfinite(measured) ? int32_t(std::clamp(measured, -1e6, 1e6)) : 0;
  // Each entry's text wraps at its words into lines that end inside the drawing, short of the reserve kept
  // free at its right edge.
  const double room = double(std::max(Painter->GetViewportX1(), Painter->GetViewportX2())) - LegendTextX - 2 -
                      FSettings->GetRightReserve();
  const auto width = [&](const std::string& Line) { return Painter->GetTextWidth(Line); };
  const int32_t count = int32_t(Indices.size());
  std::vector<std::vector<std::string>> entries;
  for (int32_t k = 0; k < count; ++k) {
    IPtr<IEpureData> data = FEDC->GetData(Indices[size_t(k)]);
    const std::string text =
        fmt::sprintf("%2d ", k + 1) + data->GetTitle() + ", " + data->GetValueType()->GetMUName();
    const int32_t allowed =
        RowsLeft == std::numeric_limits<int32_t>::max() ? RowsLeft : std::max(1, RowsLeft - (count - k - 1));
    entries.push_back(wrapWords(text, room, allowed, width));
    if (RowsLeft != std::numeric_limits<int32_t>::max()) RowsLeft -= int32_t(entries.back().size());
  }
  return entries;
}

int32_t TEpurePainter::GetLegendHeight(const int32_t* Indices, int32_t Count) {
  IPtr<IPainter> painter = FPainter.Lock();
  if (!painter || !FSettings->GetIsShowLegend() || !Indices || Count <= 0) return 0;
  std::vector<int32_t> indices(Indices, Indices + Count);
  for (const int32_t index : indices)
    if (index < 0 || index >= FEDC->GetDataCount()) throw ECEInvalidValue("TEpurePainter.GetLegendHeight: Indices");
  TScalerGuard guard(painter);
  painter->SetScaler(GlobalFactory()->CreateScreenScaler(painter->GetViewportX1(), painter->GetViewportY1(),
                                                         painter->GetViewportX2(), painter->GetViewportY2()));
  int32_t h = 0, rows = 0;
  for (const auto& entry : LegendLines(painter, indices, std::numeric_limits<int32_t>::max(), h))
    rows += int32_t(entry.size());
  return h > 0 ? LegendTopY + rows * h : 0;
}

void TEpurePainter::DrawLegend(const IPtr<IPainter>& Painter) {
  if (!FSettings->GetIsShowLegend()) return;
  // The top of the drawing's own screen rectangle: a legend at the top has the rows above it.
  const IPtr<IBoundScaler> drawing = Painter->GetScaler();
  const double drawingTop = drawing ? std::min(drawing->GetScreenY1(), drawing->GetScreenY2()) : Inf;
  TScalerGuard guard(Painter);
  Painter->SetScaler(FScreenScaler);
  const TElementPosition position = FSettings->GetLegendPosition();
  const int32_t count = FCalculatedData->GetVisibleCount();
  std::vector<int32_t> indices;
  for (int32_t k = 0; k < count; ++k) indices.push_back(FCalculatedData->GetVisibleEpureDataID(k));
  // Where the drawing keeps fewer rows free above it than a top legend needs, the entries share those rows: an
  // entry takes no more lines than leave one for each entry after it, and its last line ends in "…" when its
  // text goes on.
  int32_t h = 0;
  LegendLines(Painter, {}, 0, h);
  int32_t rowsLeft = std::numeric_limits<int32_t>::max();
  if (position == epTop && h > 0 && std::isfinite(drawingTop) && drawingTop - LegendTopY >= double(count) * h)
    rowsLeft = int32_t((drawingTop - LegendTopY) / h);
  const std::vector<std::vector<std::string>> entries = LegendLines(Painter, indices, rowsLeft, h);
  int32_t rows = 0;
  for (const auto& entry : entries) rows += int32_t(entry.size());
  int32_t y = legendStartY(position, Painter->GetViewportY1(), Painter->GetViewportY2(), rows, h);
  for (int32_t k = 0; k < count; ++k) {
    IPtr<IEpureData> data = FEDC->GetData(indices[size_t(k)]);
    IPtr<IPVPen> pen = data->GetViewSettings()->GetMainPen();
    Painter->SetPen(pen);
    const int32_t lineY = y + h / 2 - pen->GetWidth() / 2;
    Painter->DrawLine(2, lineY, 12, lineY);
    for (const std::string& line : entries[size_t(k)]) {
      Painter->DrawTextOut(LegendTextX, y, line);
      y = legendNextY(position, y, h);
    }
  }
}

}  // namespace painters
