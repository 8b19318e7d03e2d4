#include "RuvoltGraphics.Painter.h"

#include <QFont>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

#include "Common.FormatSettings.h"
#include "Common.Helper.Float.h"
#include "Common.Helper.Str.h"

namespace outside {

using common::IKVPointList;
using common::IKVPolygon;
using common::TLPoint;
using painters::IPainter;
using painters::IPVFactory;

namespace {

bool finite2(double X, double Y) { return std::isfinite(X) && std::isfinite(Y); }

bool finite4(double X1, double Y1, double X2, double Y2) { return finite2(X1, Y1) && finite2(X2, Y2); }

// An opaque pixel of a 32-bit image from a colour with red in the lowest byte.
uint32_t opaquePixel(uint32_t Color) {
  return 0xFF000000u | ((Color & 0xFFu) << 16) | (Color & 0xFF00u) | ((Color >> 16) & 0xFFu);
}

// The area of a convex polygon of pixel positions (Count corners, at most 4) inside the box Left, Top, Right,
// Bottom: the polygon clipped by the box's four sides in turn.
double areaInBox(const double* X, const double* Y, int32_t Count, double Left, double Top, double Right,
                 double Bottom) {
  std::array<std::pair<double, double>, 12> a{}, b{};
  int32_t n = 0;
  for (int32_t k = 0; k < Count && k < 4; ++k) a[size_t(n++)] = {X[k], Y[k]};
  // Side s keeps the points where inside(point) >= 0.
  const auto clip = [&](auto Inside) {
    int32_t m = 0;
    for (int32_t k = 0; k < n; ++k) {
      const auto& p = a[size_t(k)];
      const auto& q = a[size_t((k + 1) % n)];
      const double fp = Inside(p), fq = Inside(q);
      if (fp >= 0) b[size_t(m++)] = p;
      if ((fp >= 0) != (fq >= 0)) {
        const double t = fp / (fp - fq);
        b[size_t(m++)] = {p.first + t * (q.first - p.first), p.second + t * (q.second - p.second)};
      }
    }
    a = b;
    n = m;
  };
  clip([&](const std::pair<double, double>& P) { return P.first - Left; });
  clip([&](const std::pair<double, double>& P) { return Right - P.first; });
  clip([&](const std::pair<double, double>& P) { return P.second - Top; });
  clip([&](const std::pair<double, double>& P) { return Bottom - P.second; });
  double area = 0;
  for (int32_t k = 0; k < n; ++k) {
    const auto& p = a[size_t(k)];
    const auto& q = a[size_t((k + 1) % n)];
    area += p.first * q.second - q.first * p.second;
  }
  return std::fabs(area) / 2;
}

// A caption of several values joined by " | " shortened to its first value's figure: "F = 1600.0 кН | Mx = …"
// gives "1600.0 кН". Empty when the text has one value only.
std::string firstValueOf(const std::string& Text) {
  const size_t bar = Text.find(" | ");
  if (bar == std::string::npos) return {};
  std::string first = Text.substr(0, bar);
  const size_t equals = first.find(" = ");
  if (equals != std::string::npos) first = first.substr(equals + 3);
  return first;
}

// The decimals that show a step exactly (at most 10).
int32_t decimalsOf(double Step) {
  int32_t d = 0;
  double v = std::fabs(Step);
  while (d < 10 && std::fabs(v - std::nearbyint(v)) > 1e-9 * std::max(v, 1.0)) {
    v *= 10;
    ++d;
  }
  return d;
}

// Whether the multiples First .. Last of a step can be walked one by one: at most MaxCount of them, and all
// below 2^52 in magnitude, where adding one still changes a double.
bool isWalkable(double First, double Last, double MaxCount) {
  constexpr double limit = 4503599627370496.0;
  return std::isfinite(First) && std::isfinite(Last) && Last - First <= MaxCount && std::fabs(First) < limit &&
         std::fabs(Last) < limit;
}

// Pixels of a 32-bit image written straight, without a painter: the fast path of lines and colour fields.
class TRaster {
 public:
  explicit TRaster(QImage& Image)
      : FBits(Image.bits()), FStride(Image.bytesPerLine()), FWidth(Image.width()), FHeight(Image.height()) {}

  uint32_t* Row(int Y) const { return reinterpret_cast<uint32_t*>(FBits + qsizetype(Y) * FStride); }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }

  // A one-pixel line between two pixel positions, both ends drawn; only the part on the image.
  void Line(double X1, double Y1, double X2, double Y2, uint32_t Pixel) const {
    if (!finite4(X1, Y1, X2, Y2)) return;
    if (!common::ClipSegment(X1, Y1, X2, Y2, 0, 0, FWidth - 1, FHeight - 1)) return;
    int x = clampX(X1), y = clampY(Y1);
    const int x2 = clampX(X2), y2 = clampY(Y2);
    const int dx = std::abs(x2 - x), dy = -std::abs(y2 - y);
    const int sx = x < x2 ? 1 : -1, sy = y < y2 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
      Row(y)[x] = Pixel;
      if (x == x2 && y == y2) break;
      const int e2 = 2 * err;
      if (e2 >= dy) err += dy, x += sx;
      if (e2 <= dx) err += dx, y += sy;
    }
  }

  // A triangle of pixel positions with its three ABGR colours interpolated over it (alpha honoured). Pixel
  // centres on an edge belong to one of the two triangles that share it, so a translucent field is blended
  // once everywhere.
  void Triangle(const double* X, const double* Y, const uint32_t* Colors) const {
    for (int k = 0; k < 3; ++k)
      if (!finite2(X[k], Y[k])) return;
    int i0 = 0, i1 = 1, i2 = 2;
    double area = edge(X[i0], Y[i0], X[i1], Y[i1], X[i2], Y[i2]);
    if (area < 0) std::swap(i1, i2), area = -area;
    if (!(area > 1e-12)) return;
    const double minX = std::min({X[0], X[1], X[2]}), maxX = std::max({X[0], X[1], X[2]});
    const double minY = std::min({Y[0], Y[1], Y[2]}), maxY = std::max({Y[0], Y[1], Y[2]});
    // The box on the image, clamped before it becomes integers.
    const auto onImage = [](double V, int Size) { return int(std::clamp(V, -1.0, double(Size))); };
    const int xa = std::max(onImage(std::ceil(minX), FWidth), 0);
    const int xb = std::min(onImage(std::floor(maxX), FWidth), FWidth - 1);
    const int ya = std::max(onImage(std::ceil(minY), FHeight), 0);
    const int yb = std::min(onImage(std::floor(maxY), FHeight), FHeight - 1);
    if (xa > xb || ya > yb) return;
    const double vx[3] = {X[i0], X[i1], X[i2]}, vy[3] = {Y[i0], Y[i1], Y[i2]};
    const uint32_t c[3] = {Colors[i0], Colors[i1], Colors[i2]};
    const bool isFlat = c[0] == c[1] && c[1] == c[2];
    // Edge j runs from vertex j to vertex j + 1; its function weighs the vertex opposite to it.
    bool owns[3];
    for (int j = 0; j < 3; ++j) {
      const double ex = vx[(j + 1) % 3] - vx[j], ey = vy[(j + 1) % 3] - vy[j];
      owns[j] = ey > 0 || (ey == 0 && ex > 0);
    }
    const double inv = 1.0 / area;
    for (int y = ya; y <= yb; ++y) {
      uint32_t* row = Row(y);
      for (int x = xa; x <= xb; ++x) {
        double e[3];
        bool inside = true;
        for (int j = 0; j < 3 && inside; ++j) {
          e[j] = edge(vx[j], vy[j], vx[(j + 1) % 3], vy[(j + 1) % 3], x, y);
          inside = e[j] > 0 || (e[j] == 0 && owns[j]);
        }
        if (!inside) continue;
        // Edge 0 (vertices 0-1) weighs vertex 2, edge 1 vertex 0, edge 2 vertex 1.
        blend(row[x], isFlat ? c[0] : mix(c, e[1] * inv, e[2] * inv, e[0] * inv));
      }
    }
  }

 private:
  int clampX(double V) const { return std::clamp(int(std::lround(V)), 0, FWidth - 1); }
  int clampY(double V) const { return std::clamp(int(std::lround(V)), 0, FHeight - 1); }

  // Twice the signed area of (a, b, p). Computed from the edge's ends in one fixed order, so that two
  // neighbours, which give their shared edge in opposite directions, get exactly opposite values and no pixel
  // along it falls between them.
  static double edge(double AX, double AY, double BX, double BY, double PX, double PY) {
    if (BX < AX || (BX == AX && BY < AY)) return -((AX - BX) * (PY - BY) - (AY - BY) * (PX - BX));
    return (BX - AX) * (PY - AY) - (BY - AY) * (PX - AX);
  }

  static uint32_t mix(const uint32_t* C, double W0, double W1, double W2) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      const double v = W0 * double((C[0] >> shift) & 0xFFu) + W1 * double((C[1] >> shift) & 0xFFu) +
                       W2 * double((C[2] >> shift) & 0xFFu);
      out |= uint32_t(std::clamp(std::lround(v), 0L, 255L)) << shift;
    }
    return out;
  }

  // An ABGR colour over the pixel: alpha 255 covers it, 1 to 254 blend. The colour scales of the result fields
  // leave the alpha byte 0 (no alpha given), as the legend draws the same colours: 0 covers the pixel too.
  static void blend(uint32_t& Pixel, uint32_t Color) {
    const uint32_t a = Color >> 24;
    if (a == 255 || a == 0) {
      Pixel = opaquePixel(Color);
      return;
    }
    const uint32_t src[3] = {(Color >> 16) & 0xFFu, (Color >> 8) & 0xFFu, Color & 0xFFu};  // b, g, r
    uint32_t out = 0xFF000000u;
    for (int k = 0; k < 3; ++k) {
      const uint32_t d = (Pixel >> (8 * k)) & 0xFFu;
      out |= ((src[k] * a + d * (255 - a) + 127) / 255) << (8 * k);
    }
    Pixel = out;
  }

  uchar* FBits;
  qsizetype FStride;
  int FWidth, FHeight;
};

// Draws in pixel coordinates while it lives: the canvas painter's scaler is the screen scaler.
class TScreenSpace {
 public:
  TScreenSpace(const IPtr<IPainter>& Painter, const IPtr<painters::IBoundScaler>& ScreenScaler) : FRestorer(Painter) {
    Painter->SetScaler(ScreenScaler);
  }

 private:
  painters::TScalerRestorer FRestorer;
};

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// Helpers

bool GridAxisParams(double Lower, double Scale, double MinPixels, double& Origin, double& Step) {
  if (!std::isfinite(Lower) || !std::isfinite(Scale) || !(Scale > 0) || std::isnan(MinPixels)) return false;
  // A minimum below one pixel would ask for no bound at all.
  const double minPixels = std::max(MinPixels, 1.0);
  const double raw = minPixels / Scale;
  if (!std::isfinite(raw) || !(raw > 0)) return false;
  const double k = std::floor(std::log10(raw));
  Step = 0;
  for (double e = k - 1; e <= k + 2 && Step == 0; ++e)
    for (double m : {1.0, 2.0, 5.0}) {
      const double step = m * std::pow(10.0, e);
      if (step * Scale >= minPixels) {
        Step = step;
        break;
      }
    }
  if (!(Step > 0) || !std::isfinite(Step)) return false;
  Origin = std::floor(Lower / Step) * Step;
  if (Origin > Lower) Origin -= Step;
  return std::isfinite(Origin);
}

double ShoelaceArea(const TLPoint* Points, int32_t Count) {
  if (!Points || Count < 3) return 0;
  const double x0 = Points[0].X, y0 = Points[0].Y;
  double sum = 0;
  for (int32_t i = 1; i + 1 < Count; ++i)
    sum += (Points[i].X - x0) * (Points[i + 1].Y - y0) - (Points[i + 1].X - x0) * (Points[i].Y - y0);
  return std::fabs(sum) / 2;
}

std::string FormatNumber(double Value, int32_t Digits) {
  const std::string format = "%." + std::to_string(std::clamp(Digits, 0, 15)) + "f";
  return common::WithoutNegativeZero(common::FormatFS(format, Value));
}

bool CaptionsMeet(const std::array<double, 4>& A, const std::array<double, 4>& B) {
  return A[0] < B[2] + LabelGap && B[0] < A[2] + LabelGap && A[1] < B[3] && B[1] < A[3];
}

namespace {

// A caption's places in its order of preference: the cheapest first, of equal ones the earliest given.
std::vector<int32_t> preferenceOrder(const std::vector<TCaptionPlace>& Places) {
  std::vector<int32_t> order(Places.size());
  for (size_t k = 0; k < order.size(); ++k) order[k] = int32_t(k);
  std::stable_sort(order.begin(), order.end(),
                   [&](int32_t A, int32_t B) { return Places[size_t(A)].Cost < Places[size_t(B)].Cost; });
  return order;
}

TCaptionCost leftOut() {
  TCaptionCost c;
  c.Missing = 1;
  return c;
}

// The search over one group of captions that may meet: depth first, each caption's places in its order of
// preference and then left out. Once a choice is found, a branch is dropped when the least its captions still to
// come can cost does not make it cheaper than the best found: each of them its cheapest place, or its cheapest
// place free of those taken so far. The steps counted are the comparisons of two boxes.
class TCaptionSearch {
 public:
  TCaptionSearch(const std::vector<std::vector<TCaptionPlace>>& Places, std::vector<int32_t> Members,
                 int64_t Steps)
      : FPlaces(Places), FMembers(std::move(Members)), FSteps(Steps) {
    const size_t n = FMembers.size();
    FOrder.resize(n);
    FRest.assign(n + 1, TCaptionCost{});
    for (size_t d = 0; d < n; ++d) FOrder[d] = preferenceOrder(place(d));
    for (size_t d = n; d-- > 0;) {
      FRest[d] = FRest[d + 1];
      FRest[d] += FOrder[d].empty() ? leftOut() : place(d)[size_t(FOrder[d][0])].Cost;
    }
    FCurrent.assign(n, -1);
    Walk(0, TCaptionCost{});
  }
  // The places taken, by member.
  const std::vector<int32_t>& Best() const { return FBest; }

 private:
  const std::vector<TCaptionPlace>& place(size_t Depth) const { return FPlaces[size_t(FMembers[Depth])]; }

  // Whether the box meets a place taken by the members before Depth.
  bool meetsTaken(const std::array<double, 4>& Box, size_t Depth) {
    for (size_t d = 0; d < Depth; ++d) {
      if (FCurrent[d] < 0) continue;
      ++FTaken;
      if (CaptionsMeet(Box, place(d)[size_t(FCurrent[d])].Box)) return true;
    }
    return false;
  }

  void Walk(size_t Depth, const TCaptionCost& Sum) {
    const size_t n = FMembers.size();
    if (Depth == n) {
      if (!FFound || Sum < FBestCost) FBest = FCurrent, FBestCost = Sum, FFound = true;
      return;
    }
    const std::vector<int32_t>& order = FOrder[Depth];
    for (size_t k = 0; k <= order.size(); ++k) {
      if (FFound && FTaken >= FSteps) return;
      const int32_t at = k < order.size() ? order[k] : -1;
      TCaptionCost next = Sum;
      if (at >= 0) {
        if (meetsTaken(place(Depth)[size_t(at)].Box, Depth)) continue;
        next += place(Depth)[size_t(at)].Cost;
      } else {
        next += leftOut();
      }
      FCurrent[Depth] = at;
      if (FFound) {
        TCaptionCost bound = next;
        bound += FRest[Depth + 1];
        // The places after this one cost no less, and leaving the caption out costs the most.
        if (!(bound < FBestCost)) {
          FCurrent[Depth] = -1;
          return;
        }
        bound = next;
        for (size_t j = Depth + 1; j < n && bound < FBestCost; ++j) {
          const auto free = std::find_if(FOrder[j].begin(), FOrder[j].end(), [&](int32_t P) {
            return !meetsTaken(place(j)[size_t(P)].Box, Depth + 1);
          });
          bound += free == FOrder[j].end() ? leftOut() : place(j)[size_t(*free)].Cost;
        }
        if (!(bound < FBestCost)) {
          FCurrent[Depth] = -1;
          continue;
        }
      }
      Walk(Depth + 1, next);
      FCurrent[Depth] = -1;
    }
  }

  const std::vector<std::vector<TCaptionPlace>>& FPlaces;
  std::vector<int32_t> FMembers;
  int64_t FSteps;
  int64_t FTaken = 0;
  std::vector<std::vector<int32_t>> FOrder;
  std::vector<TCaptionCost> FRest;
  std::vector<int32_t> FCurrent, FBest;
  TCaptionCost FBestCost;
  bool FFound = false;
};

}  // namespace

std::vector<int32_t> ChooseCaptionPlaces(const std::vector<std::vector<TCaptionPlace>>& Places, int64_t Steps) {
  const size_t n = Places.size();
  std::vector<int32_t> chosen(n, -1);
  // Each caption's reach, the box around all its places; captions whose reaches cannot meet are apart. Groups
  // join by the reaches' left edges, each compared with those that start before its right edge ends.
  std::vector<std::array<double, 4>> reach(n);
  std::vector<size_t> byLeft;
  for (size_t i = 0; i < n; ++i) {
    if (Places[i].empty()) continue;
    reach[i] = Places[i][0].Box;
    for (const TCaptionPlace& p : Places[i])
      reach[i] = {std::min(reach[i][0], p.Box[0]), std::min(reach[i][1], p.Box[1]), std::max(reach[i][2], p.Box[2]),
                  std::max(reach[i][3], p.Box[3])};
    byLeft.push_back(i);
  }
  std::stable_sort(byLeft.begin(), byLeft.end(), [&](size_t A, size_t B) { return reach[A][0] < reach[B][0]; });
  std::vector<size_t> group(n);
  for (size_t i = 0; i < n; ++i) group[i] = i;
  const auto root = [&](size_t I) {
    while (group[I] != I) I = group[I] = group[group[I]];
    return I;
  };
  for (size_t a = 0; a < byLeft.size(); ++a)
    for (size_t b = a + 1; b < byLeft.size() && reach[byLeft[b]][0] < reach[byLeft[a]][2] + LabelGap; ++b)
      if (CaptionsMeet(reach[byLeft[a]], reach[byLeft[b]])) {
        const size_t ra = root(byLeft[a]), rb = root(byLeft[b]);
        if (ra != rb) group[std::max(ra, rb)] = std::min(ra, rb);
      }
  // The groups' members in the captions' order.
  std::vector<std::vector<int32_t>> members(n);
  for (size_t i = 0; i < n; ++i)
    if (!Places[i].empty()) members[root(i)].push_back(int32_t(i));
  for (const std::vector<int32_t>& m : members) {
    if (m.empty()) continue;
    const TCaptionSearch search(Places, m, Steps);
    for (size_t k = 0; k < m.size(); ++k) chosen[size_t(m[k])] = search.Best()[k];
  }
  return chosen;
}

std::vector<int32_t> ChooseCaptionPlacesByTrial(const std::vector<std::vector<TCaptionPlace>>& Places) {
  const size_t n = Places.size();
  std::vector<std::vector<int32_t>> order(n);
  for (size_t i = 0; i < n; ++i) order[i] = preferenceOrder(Places[i]);
  // Every combination in turn: caption i at position k[i] of its order, its size meaning left out.
  std::vector<size_t> k(n, 0);
  std::vector<int32_t> best(n, -1);
  TCaptionCost bestCost;
  bool found = false;
  for (;;) {
    TCaptionCost sum;
    std::vector<int32_t> at(n, -1);
    bool meets = false;
    for (size_t i = 0; i < n; ++i) {
      if (k[i] == order[i].size()) {
        sum += leftOut();
        continue;
      }
      at[i] = order[i][k[i]];
      sum += Places[i][size_t(at[i])].Cost;
      for (size_t j = 0; j < i; ++j)
        meets = meets || (at[j] >= 0 && CaptionsMeet(Places[i][size_t(at[i])].Box, Places[j][size_t(at[j])].Box));
    }
    if (!meets && (!found || sum < bestCost)) best = at, bestCost = sum, found = true;
    size_t i = n;
    while (i > 0 && k[i - 1] == order[i - 1].size()) k[--i] = 0;
    if (i == 0) break;
    ++k[i - 1];
  }
  return best;
}

// ---------------------------------------------------------------------------------------------------------------
// Binding

TRuvoltPainter::~TRuvoltPainter() {
  FSettings = nullptr;
  FSoilPalette = nullptr;
  FGruntaLib = nullptr;
}

IPtr<IPainter> TRuvoltPainter::GetPainter() {
  return painters::BindExport<IPainter>(painters::PlotvaneLibName, painters::CreatePainterProcName);
}

IPtr<IPVFactory> TRuvoltPainter::GetFactory() {
  return painters::BindExport<IPVFactory>(painters::PlotvaneLibName, painters::CreateFactoryProcName);
}

IPtr<grunta::IGruntaLib> TRuvoltPainter::GetGruntaLib() {
  return painters::BindExport<grunta::IGruntaLib>(grunta::GruntaLibName, grunta::CreateGruntaLibName);
}

void TRuvoltPainter::InitPainter() {
  TBasePainter::InitPainter();
  FGruntaLib = GetGruntaLib();
  if (!FGruntaLib) throw common::ECEUnassignedInterface(grunta::IGruntaLib::IID);
  // The model window is shown whole and centred, one scale on both axes.
  IPtr<painters::IBoundScaler> scaler = FPainter->GetScaler();
  scaler->SetEqualAxesAdjustMethod(common::eaamMin);
  scaler->SetHAlign(common::haCenter);
  scaler->SetVAlign(common::vaCenter);
  scaler->SetIsEqualAxes(true);
}

void TRuvoltPainter::AfterInit() {
  FSoilPalette = FGruntaLib->CreateDefaultSoilPalette();
  FSettings = common::Make<TRuvoltPainterSettings>();
  FOwnPen = FFactory->CreatePen(FPenColor, painters::pmCopy, FPenStyle, FPenWidth);
  FOwnBrush = FFactory->CreateBrushNone();
  FOwnFont = FFactory->CreateFont(FFontColor, "DejaVu Sans", FFontSize, FFontBold, false);
  FPainter->SetPen(FOwnPen);
  FPainter->SetBrush(FOwnBrush);
  FPainter->SetFont(FOwnFont);
}

IPtr<common::IRuvoltPainter> CreateRuvoltPainter() { return painters::TBasePainter::Create<TRuvoltPainter>(); }

// ---------------------------------------------------------------------------------------------------------------
// Mapping

void TRuvoltPainter::SetViewport(common::IPaintWindow* Wnd, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  TBasePainter::SetViewport(Wnd, std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2), std::max(Y1, Y2));
}

void TRuvoltPainter::SetBufferViewport(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  TBasePainter::SetBufferViewport(std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2), std::max(Y1, Y2));
}

void TRuvoltPainter::DoSetRealRect(double X1, double Y1, double X2, double Y2) {
  // An axis without extent (a straight row of objects) takes the other axis' extent, so the one scale comes
  // from the axis that has one. A window without any extent stays empty: nothing fits it.
  using common::TFloatHelper;
  const bool flatX = TFloatHelper::SameValue(X1, X2), flatY = TFloatHelper::SameValue(Y1, Y2);
  if (flatX && !flatY) {
    const double c = (X1 + X2) / 2, e = std::fabs(Y2 - Y1);
    X1 = c - e / 2, X2 = c + e / 2;
  } else if (flatY && !flatX) {
    const double c = (Y1 + Y2) / 2, e = std::fabs(X2 - X1);
    Y1 = c + e / 2, Y2 = c - e / 2;
  }
  TBasePainter::DoSetRealRect(X1, Y1, X2, Y2);
}

TRuvoltPainter::TMapping TRuvoltPainter::Mapping() {
  IPtr<painters::IBoundScaler> s = FPainter->GetScaler();
  IPtr<common::IKVPoint> p = s->GetPhysBasePoint(), k = s->GetPhysToScreenCoefs(), o = s->GetScreenBasePoint();
  return {p->GetX(), p->GetY(), k->GetX(), k->GetY(), o->GetX(), o->GetY()};
}

QImage* TRuvoltPainter::RasterImage() {
  QImage* image = FPainter->GetDrawDC();
  if (!image || image->isNull()) return nullptr;
  const QImage::Format f = image->format();
  const bool isRaster =
      f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 || f == QImage::Format_ARGB32_Premultiplied;
  return isRaster ? image : nullptr;
}

double TRuvoltPainter::Scale() { return std::fabs(PhysToScreenDX(1.0)); }

void TRuvoltPainter::KeepCaptionsOff(const TLPoint* Points, int32_t Count) {
  if (!Points || Count <= 0) return;
  const double x1 = GetViewportX1(), x2 = GetViewportX2(), y1 = GetViewportY1(), y2 = GetViewportY2();
  for (int32_t i = 0; i < Count; ++i) {
    if (!finite2(Points[i].X, Points[i].Y)) continue;
    const double sx = PhysToScreenX(Points[i].X), sy = PhysToScreenY(Points[i].Y);
    // Only what the picture shows can be hidden by a caption.
    if (finite2(sx, sy) && sx >= x1 && sx <= x2 && sy >= y1 && sy <= y2) FKeepOff.push_back({sx, sy});
  }
}

void TRuvoltPainter::KeepCaptionsOffArea(const TLPoint* Triangles, int32_t TriangleCount) {
  if (!Triangles || TriangleCount <= 0) return;
  const double x1 = GetViewportX1(), x2 = GetViewportX2(), y1 = GetViewportY1(), y2 = GetViewportY2();
  for (int32_t i = 0; i < TriangleCount; ++i) {
    std::array<double, 6> t{};
    bool ok = true;
    for (int32_t k = 0; k < 3 && ok; ++k) {
      const TLPoint& p = Triangles[3 * i + k];
      t[size_t(2 * k)] = PhysToScreenX(p.X);
      t[size_t(2 * k + 1)] = PhysToScreenY(p.Y);
      ok = finite2(t[size_t(2 * k)], t[size_t(2 * k + 1)]);
    }
    // Only what the picture shows can be hidden by a caption.
    if (ok && std::max({t[0], t[2], t[4]}) >= x1 && std::min({t[0], t[2], t[4]}) <= x2 &&
        std::max({t[1], t[3], t[5]}) >= y1 && std::min({t[1], t[3], t[5]}) <= y2)
      FKeepOffArea.push_back(t);
  }
}

bool TRuvoltPainter::GetGridParams(int32_t MinStepX, int32_t MinStepY, double& X0, double& Y0, double& DX, double& DY) {
  const double w = double(GetViewportX2()) - GetViewportX1(), h = double(GetViewportY2()) - GetViewportY1();
  if (!(w > 0) || !(h > 0)) return false;
  const double x1 = GetURealX1(), x2 = GetURealX2(), y1 = GetURealY1(), y2 = GetURealY2();
  const double ew = std::fabs(x2 - x1), eh = std::fabs(y2 - y1);
  if (!std::isfinite(ew) || !std::isfinite(eh) || !(ew > 0) || !(eh > 0)) return false;
  double ox = 0, oy = 0, sx = 0, sy = 0;
  if (!GridAxisParams(std::min(x1, x2), w / ew, MinStepX, ox, sx)) return false;
  if (!GridAxisParams(std::min(y1, y2), h / eh, MinStepY, oy, sy)) return false;
  X0 = ox, Y0 = oy, DX = sx, DY = sy;
  return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Pens, brushes, fonts

void TRuvoltPainter::UsePen(uint32_t Color, int32_t Width, painters::TPenStyle Style) {
  Color &= 0x00FFFFFF;
  if (Color != FPenColor) FOwnPen->SetColor(FPenColor = Color);
  if (Width != FPenWidth) FOwnPen->SetWidth(FPenWidth = Width);
  if (Style != FPenStyle) FOwnPen->SetStyle(FPenStyle = Style);
}

void TRuvoltPainter::UseNoPen() { UsePen(FPenColor, 1, painters::psClear); }

void TRuvoltPainter::UseBrush(uint32_t Color, painters::TBrushStyle Style) {
  Color &= 0x00FFFFFF;
  if (FBrushKind == TBrushKind::Color && Color == FBrushColor && Style == FBrushStyle) return;
  FBrushKind = TBrushKind::Color, FBrushColor = Color, FBrushStyle = Style;
  FOwnBrush->SetColor(Color);
  FOwnBrush->SetStyle(Style);
  FOwnBrush->SetBrushType(painters::btColor);
}

void TRuvoltPainter::UseNoBrush() {
  if (FBrushKind == TBrushKind::None) return;
  FBrushKind = TBrushKind::None;
  FOwnBrush->SetBrushType(painters::btNone);
}

void TRuvoltPainter::UseAlphaBrush(uint32_t Color, int32_t Alpha) {
  Color &= 0x00FFFFFF;
  if (FBrushKind == TBrushKind::Alpha && Color == FBrushColor && Alpha == FBrushAlpha) return;
  FBrushKind = TBrushKind::Alpha, FBrushColor = Color, FBrushAlpha = Alpha;
  FOwnBrush->SetHandle(QBrush(QColor(int(Color & 0xFF), int((Color >> 8) & 0xFF), int((Color >> 16) & 0xFF), Alpha)));
  FOwnBrush->SetBrushType(painters::btHandle);
}

void TRuvoltPainter::UseBitmapBrush(const QImage& Bitmap) {
  if (FBrushKind == TBrushKind::Bitmap && Bitmap.cacheKey() == FBrushBitmapKey) return;
  FBrushKind = TBrushKind::Bitmap, FBrushBitmapKey = Bitmap.cacheKey();
  FOwnBrush->SetBitmap(Bitmap);
  FOwnBrush->SetBrushType(painters::btBitmap);
}

void TRuvoltPainter::UseFont(uint32_t Color, int32_t Size, bool IsBold) {
  Color &= 0x00FFFFFF;
  if (Color != FFontColor) FOwnFont->SetColor(FFontColor = Color);
  if (Size != FFontSize) FOwnFont->SetSize(FFontSize = Size);
  if (IsBold != FFontBold) FOwnFont->SetIsBold(FFontBold = IsBold);
}

// ---------------------------------------------------------------------------------------------------------------
// Drawing helpers

IPtr<IKVPointList> TRuvoltPainter::DrawablePoints(const IPtr<IKVPointList>& Points, int32_t MinCount) {
  if (!Points || Points->GetCount() < MinCount) return nullptr;
  for (int32_t i = 0; i < Points->GetCount(); ++i) {
    IPtr<common::IKVPoint> p = Points->GetItem(i);
    if (!p || !finite2(p->GetX(), p->GetY())) return nullptr;
  }
  return Points;
}

IPtr<IKVPointList> TRuvoltPainter::DrawablePoints(const IPtr<IKVPolygon>& Polygon, int32_t MinCount) {
  return Polygon ? DrawablePoints(Polygon->GetPoints(), MinCount) : nullptr;
}

void TRuvoltPainter::DrawOutline(const IPtr<IKVPointList>& Points, uint32_t Color, int32_t Width,
                                 painters::TPenStyle Style) {
  if (!Points) return;
  UsePen(Color, Width, Style);
  UseNoBrush();
  FPainter->DrawPolygon(Points);
}

void TRuvoltPainter::DrawScreenCircle(double X, double Y, double Radius) {
  if (!finite2(X, Y) || !std::isfinite(Radius)) return;
  const double sx = std::nearbyint(PhysToScreenX(X)), sy = std::nearbyint(PhysToScreenY(Y));
  if (!finite2(sx, sy)) return;
  TScreenSpace screen(FPainter, FScreenScaler);
  FPainter->DrawEllipse(sx - Radius, sy - Radius, sx + Radius + 1, sy + Radius + 1);
}

void TRuvoltPainter::FlushLoadCaptions() {
  std::vector<TPendingCaption> areas, points, lines;
  areas.swap(FPendingAreaCaptions);
  points.swap(FPendingLoadCaptions);
  lines.swap(FPendingLineCaptions);
  for (const TPendingCaption& c : areas) DrawCaptionAtPixel(c.Text, c.SX, c.SY, clLoad, TPlacing::Movable);
  WriteLoadCaptions(points);
  for (const TPendingCaption& c : lines) DrawCaptionAtPixel(c.Text, c.SX, c.SY, clLoad, TPlacing::Movable);
}

void TRuvoltPainter::WriteLoadCaptions(const std::vector<TPendingCaption>& Captions) {
  if (Captions.empty()) return;
  UseFont(clLoad);
  UseNoBrush();
  TScreenSpace screen(FPainter, FScreenScaler);
  // Each caption's places, the whole text's and those of its first value alone.
  std::vector<std::vector<TCaptionPlace>> places(Captions.size());
  std::vector<std::array<std::string, 2>> texts(Captions.size());
  const double y1 = GetViewportY1(), y2 = GetViewportY2();
  for (size_t i = 0; i < Captions.size(); ++i) {
    const TPendingCaption& c = Captions[i];
    if (c.Text.empty() || !finite2(c.SX, c.SY)) continue;
    texts[i] = {c.Text, firstValueOf(c.Text)};
    for (int32_t v = 0; v < 2; ++v) {
      const std::string& text = texts[i][size_t(v)];
      if (text.empty()) continue;
      const double w = FPainter->GetTextWidth(text), h = FPainter->GetTextHeight(text);
      if (!std::isfinite(w) || !std::isfinite(h)) continue;
      // A caption over the picture's top edge comes down into it while its arrow's head, a caption's offset
      // below, is inside.
      double top = c.SY;
      if (y2 - y1 > h && top < y1 && top + TextOffset + 2 * FontSize >= y1) top = y1;
      PlacesNearArrow(c.SX, c.SY, top, w, h, v == 1, places[i]);
    }
  }
  const std::vector<int32_t> chosen = ChooseCaptionPlaces(places);
  for (size_t i = 0; i < Captions.size(); ++i) {
    if (chosen[i] < 0) continue;
    const TCaptionPlace& p = places[i][size_t(chosen[i])];
    WriteLabel(texts[i][p.Cost.Shortened ? 1 : 0], p.Box[0], p.Box[1], p.Box[2] - p.Box[0], p.Box[3] - p.Box[1],
               clLoad, TPlacing::Movable);
  }
}

void TRuvoltPainter::WriteLabel(const std::string& Text, double Left, double Top, double W, double H,
                                uint32_t Color, TPlacing Placing) {
  FLabels.push_back({Left, Top, Left + W, Top + H});
  if (Placing != TPlacing::Fixed) {
    // A ruler's number stands on the drawing's own background, so that it reads over a plate or a field; a
    // load's, a borehole's or a legend's caption on a light box that lets the drawing show through a little.
    UseNoPen();
    if (Placing == TPlacing::IfFree)
      UseBrush(clBackground);
    else
      UseAlphaBrush(clBackground, CaptionBoxAlpha);
    FPainter->DrawRectangle(Left - 1, Top, Left + W + 1, Top + H);
    UseFont(Color);
    UseNoBrush();
  }
  FPainter->DrawTextOut(Left, Top, Text);
}

void TRuvoltPainter::DrawCaptionAtPixel(const std::string& Text, double SX, double SY, uint32_t Color,
                                        TPlacing Placing) {
  if (!FPendingLoadCaptions.empty() || !FPendingAreaCaptions.empty() || !FPendingLineCaptions.empty())
    FlushLoadCaptions();
  if (Text.empty() || !finite2(SX, SY)) return;
  UseFont(Color);
  UseNoBrush();
  // The view's largest level, read in model units before the painter works in pixels.
  const double level = std::max(std::fabs(GetURealY1()), std::fabs(GetURealY2()));
  TScreenSpace screen(FPainter, FScreenScaler);
  double w = FPainter->GetTextWidth(Text), h = FPainter->GetTextHeight(Text);
  // A movable label keeps LabelGap pixels from the labels beside it, so that two of them never read as one text.
  const bool movable = Placing == TPlacing::Movable;
  const double gap = movable ? LabelGap : 0;
  // The left edge of the first and the right edge of the last label that the text would cover at (Left, Top);
  // NaN when it covers none.
  // A movable caption keeps off the strip along the left edge where the level ruler writes its numbers (written
  // last, a number a caption covers is left out): as wide as the number of the view's largest level.
  std::array<double, 4> rulerStrip{0, 0, 0, 0};
  if (Placing == TPlacing::Movable) {
    const double numberWidth = std::isfinite(level) ? FPainter->GetTextWidth(FormatNumber(level, 0)) : 0;
    if (std::isfinite(numberWidth))
      rulerStrip = {double(GetViewportX1()), double(GetViewportY1()),
                    GetViewportX1() + RulerLabelOffset + numberWidth + 2, double(GetViewportY2())};
  }
  const auto covered = [&](double Left, double Top) {
    std::pair<double, double> span{std::nan(""), std::nan("")};
    const auto take = [&](const std::array<double, 4>& r, double Gap, double RowGap = 0) {
      if (Left < r[2] + Gap && r[0] < Left + w + Gap && Top < r[3] + RowGap && r[1] < Top + h + RowGap) {
        span.first = std::isnan(span.first) ? r[0] : std::min(span.first, r[0]);
        span.second = std::isnan(span.second) ? r[2] : std::max(span.second, r[2]);
      }
    };
    for (const auto& r : FLabels) take(r, gap);
    if (rulerStrip[2] > rulerStrip[0]) take(rulerStrip, gap);
    if (movable)
      for (const auto& r : FArrows) take(r, 0);
    return span;
  };
  const auto coveredUpTo = [&](double Left, double Top) { return covered(Left, Top).second; };
  const auto coveredFrom = [&](double Left, double Top) { return covered(Left, Top).first; };
  const auto free = [&](double Left, double Top) { return std::isnan(coveredUpTo(Left, Top)); };
  double left = SX, top = SY;
  const bool measured = std::isfinite(w) && std::isfinite(h);
  if (Placing == TPlacing::IfFree && measured) {
    // A ruler's number that the picture's edge would cut is left out, as one that would cover a label.
    const double x1 = GetViewportX1(), x2 = GetViewportX2(), y1 = GetViewportY1(), y2 = GetViewportY2();
    const bool cut = x2 > x1 && y2 > y1 && (left < x1 || left + w > x2 || top < y1 || top + h > y2);
    if (cut || !free(left, top)) return;
  }
  if (movable && measured) {
    // A label that would run out of the picture's right or top edge is moved in, as far as the picture is
    // wide and high (at the top only while the point it names, a caption's offset below it, is inside); one
    // line down or up is taken only inside the picture.
    const double x1 = GetViewportX1(), x2 = GetViewportX2(), y1 = GetViewportY1(), y2 = GetViewportY2();
    const bool sized = x2 > x1 && y2 - y1 > h;
    if (Placing == TPlacing::Movable && x2 > x1 && left + w > x2) left = std::max(x1, x2 - w - 1);
    if (sized && top < y1 && top + TextOffset + 2 * FontSize >= y1) top = y1;
    const auto inside = [&](double Top) { return !sized || (Top >= y1 && Top + h <= y2); };
    if (!free(left, top)) {
      const double asked = top;
      if (inside(asked + h) && free(left, asked + h)) {
        top = asked + h;
      } else if (inside(asked - h) && free(left, asked - h)) {
        top = asked - h;
      } else {
        // On its own line, right of the labels it would cover, while it stays inside the picture; else left
        // of them (a block at the picture's right edge, as the colour legend, leaves no room on its right).
        double shifted = left;
        for (int32_t step = 0; step < 8; ++step) {
          const double right = coveredUpTo(shifted, top);
          if (std::isnan(right)) break;
          shifted = right + gap + 1;
        }
        if (!free(shifted, top) || (x2 > x1 && shifted + w > x2)) {
          shifted = left;
          for (int32_t step = 0; step < 8; ++step) {
            const double leftmost = coveredFrom(shifted, top);
            if (std::isnan(leftmost)) break;
            shifted = leftmost - gap - 1 - w;
          }
          if (!free(shifted, top) || (x2 > x1 && shifted < x1)) return;
        }
        left = shifted;
      }
    }
  }
  if (measured) {
    WriteLabel(Text, left, top, w, h, Color, Placing);
  } else {
    FPainter->DrawTextOut(left, top, Text);
  }
}

void TRuvoltPainter::PlacesNearArrow(double SX, double SY, double AskedTop, double W, double H, bool Shortened,
                                     std::vector<TCaptionPlace>& Places) {
  const double x1 = GetViewportX1(), x2 = GetViewportX2(), y1 = GetViewportY1(), y2 = GetViewportY2();
  const bool sized = x2 > x1 && y2 - y1 > H;
  const auto fits = [&](double L, double T) {
    if (sized && (T < y1 || T + H > y2)) return false;
    if (x2 > x1 && (L < x1 || L + W > x2)) return false;
    // Free of the labels (LabelGap apart) and ArrowClearance pixels off the lines every arrow is drawn with (its
    // box less the pen's pixel at the sides and below), its own too.
    for (const auto& r : FLabels)
      if (L < r[2] + LabelGap && r[0] < L + W + LabelGap && T < r[3] && r[1] < T + H) return false;
    for (const auto& r : FArrows)
      if (L < r[2] - 1 + ArrowClearance && r[0] + 1 - ArrowClearance < L + W && T < r[3] - 1 + ArrowClearance &&
          r[1] - ArrowClearance < T + H)
        return false;
    return true;
  };
  // The gap, across or along, between the text at (L, T) and an arrow's box.
  const auto gapTo = [&](const std::array<double, 4>& R, double L, double T) {
    return std::max({0.0, R[0] - (L + W), L - R[2], R[1] - (T + H), T - R[3]});
  };
  // Areas in 1/64 pixel.
  const auto units = [](double Area) { return int64_t(std::llround(Area * 64)); };
  const double ownX = SX - TextOffset;
  const auto isOwn = [&](const std::array<double, 4>& R) { return R[0] < ownX && ownX < R[2] && R[1] == SY; };
  const std::array<double, 4> ownArrow{ownX - 5, SY, ownX + 5, SY + PointLoadLength + 1};
  const auto costAt = [&](double L, double T) {
    TCaptionCost c;
    c.Shortened = Shortened;
    double xs[4], ys[4];
    double epures = 0;
    for (const auto& q : FLineEpures) {
      for (int32_t k = 0; k < 4; ++k) xs[k] = q[size_t(2 * k)], ys[k] = q[size_t(2 * k + 1)];
      epures += areaInBox(xs, ys, 4, L - ArrowClearance, T - ArrowClearance, L + W + ArrowClearance,
                          T + H + ArrowClearance);
    }
    c.Epures = units(epures);
    const double own = gapTo(ownArrow, L, T);
    bool nearOther = false, notNearest = false, hidesPoint = false;
    for (const auto& r : FArrows) {
      if (isOwn(r)) continue;
      const double g = gapTo(r, L, T);
      // Within OtherArrowGap of another arrow it might read as that load's; nearer to it than to its own
      // (a caption a line or two up standing over another's arrow), it does.
      nearOther = nearOther || g < OtherArrowGap;
      notNearest = notNearest || g <= own;
    }
    for (const auto& k : FKeepOff)
      hidesPoint = hidesPoint || (L - 1 - KeepOffPixels < k[0] && k[0] < L + W + 1 + KeepOffPixels &&
                                  T - KeepOffPixels < k[1] && k[1] < T + H + KeepOffPixels);
    c.NearOther = nearOther, c.NotNearest = notNearest, c.HidesPoint = hidesPoint;
    double area = 0;
    for (const auto& t : FKeepOffArea) {
      if (std::max({t[0], t[2], t[4]}) <= L || std::min({t[0], t[2], t[4]}) >= L + W ||
          std::max({t[1], t[3], t[5]}) <= T || std::min({t[1], t[3], t[5]}) >= T + H)
        continue;
      for (int32_t k = 0; k < 3; ++k) xs[k] = t[size_t(2 * k)], ys[k] = t[size_t(2 * k + 1)];
      area += areaInBox(xs, ys, 3, L, T, L + W, T + H);
    }
    c.Area = units(area);
    return c;
  };
  // Level with the arrow's top, a text line lower or higher up to CaptionReachLines lines, and just clear of the
  // arrow's top and of its head (where a row of loads leaves a free strip over and under their arrows): nearer
  // ones first, the lower of two as near. At each, right of the arrow, then left of it (its right edge as far
  // left of the arrow as its left edge was right); just over or under the arrow also straight over or under it,
  // where loads closer than the text is wide leave room.
  std::vector<std::pair<double, bool>> tops{{AskedTop, false}};
  for (int32_t lines = 1; lines <= CaptionReachLines; ++lines)
    tops.insert(tops.end(), {{AskedTop + lines * H, false}, {AskedTop - lines * H, false}});
  for (const double t : {SY - ArrowClearance - H, SY + PointLoadLength + ArrowClearance}) {
    const auto same = std::find_if(tops.begin(), tops.end(), [&](const auto& Top) { return std::fabs(Top.first - t) < 0.5; });
    if (same != tops.end())
      same->second = true;
    else if (std::fabs(t - AskedTop) <= CaptionReachLines * H)
      tops.emplace_back(t, true);
  }
  std::stable_sort(tops.begin(), tops.end(), [&](const auto& A, const auto& B) {
    const double a = std::fabs(A.first - AskedTop), b = std::fabs(B.first - AskedTop);
    return a < b || (a == b && A.first > B.first);
  });
  for (const auto& [t, clear] : tops) {
    std::vector<double> lefts{SX, SX - 2 * TextOffset - W};
    if (clear) {
      // Straight over or under the arrow, the text spanning it at least TextOffset on either side: centred on it,
      // slid along the strip to stand OtherArrowGap clear of a neighbour's arrow beside it, and at eighths of the
      // way from one end of the span to the other.
      const auto add = [&](double L) {
        if (L + TextOffset <= ownX + 1e-9 && ownX <= L + W - TextOffset + 1e-9 &&
            std::none_of(lefts.begin(), lefts.end(), [&](double Left) { return std::fabs(Left - L) < 0.5; }))
          lefts.push_back(L);
      };
      add(ownX - W / 2);
      for (const auto& r : FArrows)
        if (!isOwn(r) && r[1] < t + H + OtherArrowGap && r[3] > t - OtherArrowGap) {
          add(r[2] + OtherArrowGap);
          add(r[0] - OtherArrowGap - W);
        }
      for (int32_t eighth = 0; eighth <= 8; ++eighth) add(ownX - TextOffset - eighth * (W - 2 * TextOffset) / 8);
    }
    for (const double candidate : lefts)
      if (fits(candidate, t)) Places.push_back({{candidate, t, candidate + W, t + H}, costAt(candidate, t)});
  }
}

void TRuvoltPainter::DrawCaption(const std::string& Text, double X, double Y, uint32_t Color, TPlacing Placing) {
  if (!finite2(X, Y)) return;
  const double sx = PhysToScreenX(X) + TextOffset, sy = PhysToScreenY(Y) - TextOffset - 2 * FontSize;
  DrawCaptionAtPixel(Text, sx, sy, Color, Placing);
}

void TRuvoltPainter::RasterLine(QImage& Image, const TMapping& M, uint32_t Color, double X1, double Y1, double X2,
                                double Y2) {
  TRaster(Image).Line(M.X(X1), M.Y(Y1), M.X(X2), M.Y(Y2), opaquePixel(Color));
}

// ---------------------------------------------------------------------------------------------------------------
// Plan

void TRuvoltPainter::DrawPlatePolygon(const IPtr<IKVPolygon>& Polygon) {
  IPtr<IKVPointList> points = DrawablePoints(Polygon, 3);
  if (!points) return;
  UsePen(clPlateLine);
  UseBrush(clPlateFill);
  FPainter->DrawPolygon(points);
}

void TRuvoltPainter::DrawPlateContour(const IPtr<IKVPolygon>& Contour) {
  DrawOutline(DrawablePoints(Contour, 2), clPlateLine, 1);
}

void TRuvoltPainter::DrawBorehole(double X, double Y) {
  UsePen(clBorehole);
  UseBrush(0xFFFFFF);
  DrawScreenCircle(X, Y, BoreholeRadius);
  UseBrush(clBorehole);
  DrawScreenCircle(X, Y, BoreholeRadius / 2);
}

void TRuvoltPainter::DrawBoreholeCaption(const std::string& Text, double X, double Y) {
  DrawCaption(Text, X, Y, clBorehole);
}

void TRuvoltPainter::DrawPointLoad(const std::string& Caption, double X, double Y) {
  if (!finite2(X, Y)) return;
  const double sx = std::nearbyint(PhysToScreenX(X)), sy = std::nearbyint(PhysToScreenY(Y));
  if (!finite2(sx, sy)) return;
  UsePen(clLoad, 2);
  {
    // An arrow pointing down at the point.
    TScreenSpace screen(FPainter, FScreenScaler);
    FPainter->DrawLine(sx, sy - PointLoadLength, sx, sy);
    FPainter->DrawLine(sx, sy, sx - 4, sy - 8);
    FPainter->DrawLine(sx, sy, sx + 4, sy - 8);
  }
  FArrows.push_back({sx - 5, sy - PointLoadLength, sx + 5, sy + 1});
  if (!Caption.empty()) FPendingLoadCaptions.push_back({Caption, sx + TextOffset, sy - PointLoadLength});
}

void TRuvoltPainter::DrawLinearLoadCaption(const std::string& Caption, double X1, double Y1, double X2, double Y2) {
  if (Caption.empty() || !finite4(X1, Y1, X2, Y2)) return;
  const double sx1 = PhysToScreenX(X1), sy1 = PhysToScreenY(Y1), sx2 = PhysToScreenX(X2), sy2 = PhysToScreenY(Y2);
  if (!finite4(sx1, sy1, sx2, sy2)) return;
  UseFont(clLoad);
  double w = 0, h = 0;
  {
    TScreenSpace screen(FPainter, FScreenScaler);
    w = FPainter->GetTextWidth(Caption);
    h = FPainter->GetTextHeight(Caption);
  }
  if (!std::isfinite(w) || !std::isfinite(h)) return;
  // The caption starts right of the line's middle and stands above the arrows of the epure over the part of
  // the line it spans (the line's highest pixel there, a text offset more on either side), so that no arrow
  // runs through its text; the arrows of a negative load point the other way, below the line.
  const double left = (sx1 + sx2) / 2 + TextOffset;
  const auto lineY = [&](double X) {
    if (std::fabs(sx2 - sx1) < 1) return std::min(sy1, sy2);
    const double t = std::clamp((X - sx1) / (sx2 - sx1), 0.0, 1.0);
    return sy1 + t * (sy2 - sy1);
  };
  const double highest = std::min(lineY(left - TextOffset), lineY(left + w + TextOffset));
  // The epure's arrows stand over the line up to LineLoadEpurePixels: the point loads' captions keep off them.
  FLineEpures.push_back({sx1, sy1, sx2, sy2, sx2, sy2 - LineLoadEpurePixels, sx1, sy1 - LineLoadEpurePixels});
  // Written after the point loads' captions (FlushLoadCaptions).
  const double top = highest - LineLoadEpurePixels - h - 2;
  if (finite2(left, top)) FPendingLineCaptions.push_back({Caption, left, top});
}

void TRuvoltPainter::DrawAreaLoad(const IPtr<IKVPolygon>& Polygon) {
  IPtr<IKVPointList> points = DrawablePoints(Polygon, 3);
  if (!points) return;
  UseNoPen();
  UseAlphaBrush(clAreaLoadFill, AreaLoadAlpha);
  FPainter->DrawPolygon(points);
}

void TRuvoltPainter::DrawAreaLoadContour(const IPtr<IKVPolygon>& Polygon, const std::string& Caption) {
  IPtr<IKVPointList> points = DrawablePoints(Polygon, 2);
  if (!points) return;
  DrawOutline(points, clLoad, 1, painters::psDash);
  IPtr<common::IKVPoint> c = Polygon->GetCenter();
  if (!c || Caption.empty() || !finite2(c->GetX(), c->GetY())) return;
  // The caption is written with the next label or at the paint's end: over a result field drawn after the
  // area loads.
  const double sx = PhysToScreenX(c->GetX()) + TextOffset, sy = PhysToScreenY(c->GetY()) - TextOffset - 2 * FontSize;
  if (finite2(sx, sy)) FPendingAreaCaptions.push_back({Caption, sx, sy});
}

void TRuvoltPainter::DrawJetField(const IPtr<IKVPolygon>& Outline, const IPtr<IKVPointList>& Piles, double,
                                  double Diameter) {
  DrawOutline(DrawablePoints(Outline, 2), clJetField, 1);
  if (!Piles) return;
  const double r = std::isfinite(Diameter) ? std::fabs(PhysToScreenDX(Diameter)) / 2 : 0;
  const double radius = std::isfinite(r) ? std::max(r, MinCircleDiameter / 2.0) : MinCircleDiameter / 2.0;
  UsePen(clJetField);
  UseNoBrush();
  for (int32_t i = 0; i < Piles->GetCount(); ++i) {
    IPtr<common::IKVPoint> p = Piles->GetItem(i);
    if (p) DrawScreenCircle(p->GetX(), p->GetY(), radius);
  }
}

void TRuvoltPainter::DrawAuxCircle(double X, double Y, double R) {
  const double r = std::fabs(PhysToScreenDX(R));
  if (!std::isfinite(r)) return;
  UsePen(clAux);
  UseNoBrush();
  DrawScreenCircle(X, Y, std::max(r, MinCircleDiameter / 2.0));
}

void TRuvoltPainter::DrawAuxText(const std::string& Text, double X1, double Y1, double X2, double Y2, double Height) {
  if (Text.empty() || !finite4(X1, Y1, X2, Y2)) return;
  const double h = std::fabs(PhysToScreenDX(Height));
  // Too small to read, or taller than the picture itself: nothing to draw.
  const double limit = 2.0 * std::max(GetViewportX2() - GetViewportX1(), GetViewportY2() - GetViewportY1());
  if (!std::isfinite(h) || h < MinAuxTextPixels || h > limit) return;
  QImage* image = FPainter->GetDrawDC();
  if (!image || image->isNull()) return;
  const double sx1 = PhysToScreenX(X1), sy1 = PhysToScreenY(Y1), sx2 = PhysToScreenX(X2), sy2 = PhysToScreenY(Y2);
  if (!finite4(sx1, sy1, sx2, sy2) || std::fabs(sx1) > 1e7 || std::fabs(sy1) > 1e7) return;
  const double angle = sx1 == sx2 && sy1 == sy2 ? 0.0 : std::atan2(sy2 - sy1, sx2 - sx1) * 180 / std::numbers::pi;
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(std::max(1, int(std::lround(h))));
  QPainter p(image);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setFont(font);
  p.setPen(QColor(int(clAux & 0xFF), int((clAux >> 8) & 0xFF), int((clAux >> 16) & 0xFF)));
  p.translate(sx1, sy1);
  p.rotate(angle);
  p.drawText(QPointF(0, 0), QString::fromUtf8(Text.data(), qsizetype(Text.size())));
}

void TRuvoltPainter::DrawAuxLine(uint32_t Color, double X1, double Y1, double X2, double Y2) {
  if (QImage* image = RasterImage()) {
    RasterLine(*image, Mapping(), Color, X1, Y1, X2, Y2);
    return;
  }
  if (!finite4(X1, Y1, X2, Y2)) return;
  UsePen(Color);
  FPainter->DrawLine(X1, Y1, X2, Y2);
}

void TRuvoltPainter::DrawMeshTriangle(double X1, double Y1, double X2, double Y2, double X3, double Y3) {
  DrawAuxLine(clMesh, X1, Y1, X2, Y2);
  DrawAuxLine(clMesh, X2, Y2, X3, Y3);
  DrawAuxLine(clMesh, X3, Y3, X1, Y1);
}

void TRuvoltPainter::DrawResultMeshTriangle(double X1, double Y1, double X2, double Y2, double X3, double Y3) {
  DrawMeshTriangle(X1, Y1, X2, Y2, X3, Y3);
}

void TRuvoltPainter::DrawTriangleEdges(const TLPoint* Points, int32_t TriangleCount) {
  if (!Points) return;
  for (int32_t i = 0; i < TriangleCount; ++i) {
    const TLPoint* t = Points + 3 * size_t(i);
    DrawMeshTriangle(t[0].X, t[0].Y, t[1].X, t[1].Y, t[2].X, t[2].Y);
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Selections and overlays

void TRuvoltPainter::DrawSelectionBox(double X1, double Y1, double X2, double Y2) {
  if (!finite4(X1, Y1, X2, Y2)) return;
  UsePen(clSelected, 1, painters::psDash);
  UseNoBrush();
  FPainter->DrawRectangle(X1, Y1, X2, Y2);
}

void TRuvoltPainter::DrawSelectedContour(const IPtr<IKVPolygon>& Contour) {
  DrawOutline(DrawablePoints(Contour, 2), clSelected, 2);
}

void TRuvoltPainter::DrawVertexMarker(double X, double Y) {
  if (!finite2(X, Y)) return;
  const double sx = std::nearbyint(PhysToScreenX(X)), sy = std::nearbyint(PhysToScreenY(Y));
  if (!finite2(sx, sy)) return;
  UsePen(clPlateLine);
  UseBrush(0xFFFFFF);
  TScreenSpace screen(FPainter, FScreenScaler);
  FPainter->DrawRectangle(sx - VertexMarkerSize, sy - VertexMarkerSize, sx + VertexMarkerSize, sy + VertexMarkerSize);
}

void TRuvoltPainter::DrawPointLabel(const std::string& Text, double X, double Y) { DrawCaption(Text, X, Y, clText); }

void TRuvoltPainter::DrawSelectedPoint(double X, double Y) {
  UsePen(clSelected);
  UseBrush(clSelected);
  DrawScreenCircle(X, Y, PointSize + 1);
}

void TRuvoltPainter::DrawTempPoint(double X, double Y) {
  UsePen(clHighlighted);
  UseBrush(clHighlighted);
  DrawScreenCircle(X, Y, PointSize);
}

void TRuvoltPainter::DrawBoreholeSelection(int32_t Flag, double X, double Y) {
  UsePen(FlagColor(Flag), 2);
  UseNoBrush();
  DrawScreenCircle(X, Y, SelectionRadius);
}

void TRuvoltPainter::DrawPointLoadSelection(int32_t Flag, double X, double Y) { DrawBoreholeSelection(Flag, X, Y); }

void TRuvoltPainter::DrawLineLoadSelection(int32_t Flag, double X1, double Y1, double X2, double Y2, double, double) {
  if (!finite4(X1, Y1, X2, Y2)) return;
  UsePen(FlagColor(Flag), 3);
  FPainter->DrawLine(X1, Y1, X2, Y2);
}

void TRuvoltPainter::DrawAreaSelection(const IPtr<IKVPolygon>& Contour, int32_t Flag) {
  DrawOutline(DrawablePoints(Contour, 2), FlagColor(Flag), 2);
}

void TRuvoltPainter::DrawJetFieldSelection(const IPtr<IKVPolygon>& Contour, int32_t Flag) {
  DrawAreaSelection(Contour, Flag);
}

void TRuvoltPainter::DrawPileSelection(int32_t Flag, double X, double Y, double Diameter) {
  const double r = std::isfinite(Diameter) ? std::fabs(PhysToScreenDX(Diameter)) / 2 : 0;
  UsePen(FlagColor(Flag), 2);
  UseNoBrush();
  DrawScreenCircle(X, Y, std::isfinite(r) ? std::max(r + 2, double(MinCircleDiameter)) : MinCircleDiameter);
}

void TRuvoltPainter::DrawMeasureLine(double X1, double Y1, double X2, double Y2) {
  if (!finite4(X1, Y1, X2, Y2)) return;
  UsePen(clMeasure, 1);
  FPainter->DrawLine(X1, Y1, X2, Y2);
  // What the user measures is always written where it was measured.
  DrawCaption(FormatNumber(std::hypot(X2 - X1, Y2 - Y1), 2) + " м", (X1 + X2) / 2, (Y1 + Y2) / 2, clMeasure,
              TPlacing::Fixed);
}

void TRuvoltPainter::DrawMeasureArea(const IPtr<IKVPointList>& Points) {
  IPtr<IKVPointList> points = DrawablePoints(Points, 1);
  if (!points) return;
  std::vector<TLPoint> p;
  double cx = 0, cy = 0;
  for (int32_t i = 0; i < points->GetCount(); ++i) {
    IPtr<common::IKVPoint> v = points->GetItem(i);
    p.push_back({v->GetX(), v->GetY()});
    cx += v->GetX(), cy += v->GetY();
  }
  DrawOutline(points, clMeasure, 1);
  const double n = double(p.size());
  DrawCaption(FormatNumber(ShoelaceArea(p.data(), int32_t(p.size())), 2) + " м²", cx / n, cy / n, clMeasure,
              TPlacing::Fixed);
}

void TRuvoltPainter::DrawSectionLineSegment(double X1, double Y1, double X2, double Y2) {
  if (!finite4(X1, Y1, X2, Y2)) return;
  UsePen(clSectionLine, 2, painters::psDashDot);
  FPainter->DrawLine(X1, Y1, X2, Y2);
}

void TRuvoltPainter::DrawCross(double X, double Y) {
  if (!finite2(X, Y)) return;
  UsePen(clCross);
  FPainter->DrawCross(X, Y, CrossSize);
}

// ---------------------------------------------------------------------------------------------------------------
// Grid and rulers

void TRuvoltPainter::DrawGrid(double X0, double Y0, double DX, double DY) {
  const double x1 = GetURealX1(), x2 = GetURealX2(), y1 = GetURealY1(), y2 = GetURealY2();
  if (!finite4(x1, y1, x2, y2)) return;
  const double lx = std::min(x1, x2), hx = std::max(x1, x2), ly = std::min(y1, y2), hy = std::max(y1, y2);
  const double scale = Scale();
  const double maxLines = double(GetViewportX2() - GetViewportX1() + GetViewportY2() - GetViewportY1()) + 2;
  UsePen(clGrid);
  // One family of lines: at Origin + i Step inside [Low, High], when they stand MinLinePixels apart.
  const auto family = [&](double Origin, double Step, double Low, double High, bool IsVertical) {
    if (!std::isfinite(Origin) || !std::isfinite(Step) || !(Step > 0) || !(Step * scale >= MinLinePixels)) return;
    const double first = std::ceil((Low - Origin) / Step), last = std::floor((High - Origin) / Step);
    if (!isWalkable(first, last, maxLines)) return;
    for (double i = first; i <= last; ++i) {
      const double v = Origin + i * Step;
      if (IsVertical)
        FPainter->DrawLine(v, y1, v, y2);
      else
        FPainter->DrawLine(x1, v, x2, v);
    }
  };
  family(X0, DX, lx, hx, true);
  family(Y0, DY, ly, hy, false);
}

void TRuvoltPainter::DrawRuler(double Start, double Step, bool IsX) {
  const double u1 = IsX ? GetURealX1() : GetURealY1(), u2 = IsX ? GetURealX2() : GetURealY2();
  const double pixels = IsX ? double(GetViewportX2()) - GetViewportX1() : double(GetViewportY2()) - GetViewportY1();
  const double px = Step * Scale();
  if (!finite4(u1, u2, Start, Step) || !(Step > 0) || !(px >= MinLinePixels)) return;
  const double first = std::ceil((std::min(u1, u2) - Start) / Step);
  const double last = std::floor((std::max(u1, u2) - Start) / Step);
  if (!isWalkable(first, last, pixels + 2)) return;
  const int32_t digits = decimalsOf(Step);
  // Labels of X no closer than 60 pixels, of Y no closer than 30.
  const double every = std::max(1.0, std::ceil((IsX ? 60 : 30) / px));
  const double edge = IsX ? GetViewportY1() : GetViewportX1();
  for (double i = first; i <= last; ++i) {
    const double v = Start + i * Step;
    const double s = std::nearbyint(IsX ? PhysToScreenX(v) : PhysToScreenY(v));
    UsePen(clRuler);  // again after a number's background box
    {
      TScreenSpace screen(FPainter, FScreenScaler);
      if (IsX)
        FPainter->DrawLine(s, edge, s, edge + RulerTick);
      else
        FPainter->DrawLine(edge, s, edge + RulerTick, s);
    }
    if (std::fmod(i, every) != 0) continue;
    if (IsX)
      DrawCaptionAtPixel(FormatNumber(v, digits), s + 2, edge + RulerLabelOffset, clRuler, TPlacing::IfFree);
    else
      DrawCaptionAtPixel(FormatNumber(v, digits), edge + RulerLabelOffset, s - FontSize, clRuler, TPlacing::IfFree);
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Sections

void TRuvoltPainter::DrawSoilLayer(const std::string&, const std::string& SoilName, const IPtr<IKVPointList>& Outline,
                                   int32_t ShadingIndex) {
  IPtr<IKVPointList> points = DrawablePoints(Outline, 3);
  if (!points) return;
  common::TSoilType type = FGruntaLib->SoilTypeOf(SoilName, false);
  if (type == common::stUnknown) type = FGruntaLib->SoilTypeOf(SoilName, true);
  common::TColor sh = 0, bk = 0;
  painters::SoilPaletteColors(FSoilPalette, type, ShadingIndex, sh, bk);
  UsePen(clPlateLine);
  UseBitmapBrush(FGruntaLib->GetSoilBitmap(type, sh, bk));
  FPainter->DrawPolygon(points);
}

void TRuvoltPainter::DrawBoreholeLayer(const std::string&, const std::string&, const IPtr<IKVPointList>& Outline) {
  DrawOutline(DrawablePoints(Outline, 2), clBorehole, 2);
}

void TRuvoltPainter::DrawWaterPolygon(const IPtr<IKVPolygon>& Polygon) {
  IPtr<IKVPointList> points = DrawablePoints(Polygon, 3);
  if (!points) return;
  UsePen(clWater);
  UseAlphaBrush(clWater, WaterAlpha);
  FPainter->DrawPolygon(points);
}

void TRuvoltPainter::DrawPolylineAtLevel(const IPtr<IKVPointList>&, double T1, double T2, double Z, double Thickness) {
  if (!finite4(T1, T2, Z, Thickness)) return;
  UsePen(clPlateCut);
  UseBrush(clPlateFill);
  FPainter->DrawRectangle(T1, Z, T2, Z - Thickness);
}

void TRuvoltPainter::DrawPolylineAtDepth(const IPtr<IKVPointList>&, double T1, double T2, double Depth) {
  if (!finite4(T1, T2, Depth, 0)) return;
  UsePen(clPlateCut, 3);
  FPainter->DrawLine(T1, Depth, T2, Depth);
}

void TRuvoltPainter::DrawSectionMark(double X1, double Z1, double X2, double Z2) {
  if (!finite4(X1, Z1, X2, Z2)) return;
  UsePen(clSectionMark);
  UseBrush(clSectionMark, painters::bsDiagCross);
  FPainter->DrawRectangle(X1, Z1, X2, Z2);
}

// ---------------------------------------------------------------------------------------------------------------
// Result fields

void TRuvoltPainter::DrawColoredTriangles(const TLPoint* Points, const uint32_t* Colors, int32_t TriangleCount) {
  if (!Points || !Colors || TriangleCount <= 0) return;
  QImage* image = RasterImage();
  if (!image) return;
  const TMapping m = Mapping();
  const TRaster raster(*image);
  for (int32_t i = 0; i < TriangleCount; ++i) {
    const TLPoint* t = Points + 3 * size_t(i);
    const double x[3] = {m.X(t[0].X), m.X(t[1].X), m.X(t[2].X)};
    const double y[3] = {m.Y(t[0].Y), m.Y(t[1].Y), m.Y(t[2].Y)};
    raster.Triangle(x, y, Colors + 3 * size_t(i));
  }
}

void TRuvoltPainter::DrawColoredSegments(const TLPoint* Points, const uint32_t* Colors, int32_t SegmentCount) {
  if (!Points || !Colors || SegmentCount <= 0) return;
  QImage* image = RasterImage();
  if (!image) {
    for (int32_t i = 0; i < SegmentCount; ++i) {
      const TLPoint* s = Points + 2 * size_t(i);
      DrawAuxLine(Colors[2 * size_t(i)], s[0].X, s[0].Y, s[1].X, s[1].Y);
    }
    return;
  }
  const TMapping m = Mapping();
  for (int32_t i = 0; i < SegmentCount; ++i) {
    const TLPoint* s = Points + 2 * size_t(i);
    RasterLine(*image, m, Colors[2 * size_t(i)], s[0].X, s[0].Y, s[1].X, s[1].Y);
  }
}

void TRuvoltPainter::DrawColoredCircles(const TLPoint* Centers, const double* Diameters, const uint32_t* Colors,
                                        int32_t Count) {
  if (!Centers || !Diameters || !Colors) return;
  for (int32_t i = 0; i < Count; ++i) {
    const double r = std::fabs(PhysToScreenDX(Diameters[i])) / 2;
    if (!std::isfinite(r)) continue;
    UsePen(Colors[i]);
    UseBrush(Colors[i]);
    DrawScreenCircle(Centers[i].X, Centers[i].Y, std::max(r, MinCircleDiameter / 2.0));
  }
}

void TRuvoltPainter::DrawColorLegend(const common::TColorTableRec* Recs, int32_t Count) {
  FlushLoadCaptions();
  if (!Recs || Count <= 0) return;
  // The bounds' texts, column by column.
  std::vector<std::vector<std::string>> bounds(static_cast<size_t>(Count));
  for (int32_t r = 0; r < Count; ++r) {
    const common::TColorTableRec& rec = Recs[r];
    if (!rec.Colors || !rec.Values || rec.ValueCount < 2) continue;
    for (int32_t k = 0; k < rec.ValueCount; ++k) {
      const double v = rec.Values[k];
      int32_t digits = rec.AddDigitCount;
      if (rec.DigitCountFunc) digits += rec.DigitCountFunc(v, rec.DigitCountParam);
      bounds[size_t(r)].push_back(FormatNumber(v, digits));
    }
  }
  // The columns' block, from the titles' row to the last bound's text.
  int32_t rows = 0;
  for (int32_t r = 0; r < Count; ++r) rows = std::max(rows, Recs[r].ValueCount - 1);
  const double blockWidth = double(Count) * LegendColumnWidth;
  const double blockHeight = LegendTitleHeight + double(std::max(rows, 0)) * LegendBoxHeight + 2 * FontSize;
  // The last column as wide as its title or its boxes and bounds, no wider than a column: where labels fill the
  // right edge down its whole height, the block may stand that close to the edge.
  double lastWidth = LegendBoxWidth;
  {
    UseFont(clText);
    TScreenSpace screen(FPainter, FScreenScaler);
    const double title = FPainter->GetTextWidth(Recs[Count - 1].Title);
    if (std::isfinite(title)) lastWidth = std::max(lastWidth, title);
    for (const std::string& text : bounds[size_t(Count - 1)]) {
      const double w = FPainter->GetTextWidth(text);
      if (std::isfinite(w)) lastWidth = std::max(lastWidth, LegendBoxWidth + LegendTextGap + w);
    }
    lastWidth = std::min(lastWidth + LegendTextGap, double(LegendColumnWidth));
  }
  const double tightWidth = double(Count - 1) * LegendColumnWidth + lastWidth;
  const double x1 = GetViewportX1(), y1 = GetViewportY1(), x2 = GetViewportX2(), y2 = GetViewportY2();
  // Its place: at the top right, unless labels drawn before it (a borehole's or a load's caption, the rulers'
  // numbers) or the drawing (a plate's corner, its field) lie there. Places down the right edge, then down it
  // with the block only as wide as it needs, then down the left edge (clear of the level ruler's numbers), are
  // tried in turn; the first that covers neither is taken, else the full-width one that covers the fewest labels
  // and then the least of the drawing.
  const double topmost = y1 + LegendTop, lowest = y2 - LegendMargin - blockHeight;
  const double rightLeft = x2 - LegendMargin - blockWidth, leftLeft = x1 + LegendMargin + LegendLeftIndent;
  const QImage* image = RasterImage();
  const auto labelsUnder = [&](double Left, double Top, double Width) {
    int32_t n = 0;
    for (const auto* boxes : {&FLabels, &FArrows})
      for (const auto& label : *boxes)
        n += label[0] < Left + Width && Left < label[2] && label[1] < Top + blockHeight && Top < label[3];
    return n;
  };
  // Pixels of the drawing under the block, one in every 3 x 3: neither the background nor the grid's.
  const auto drawingUnder = [&](double Left, double Top, double Width) {
    if (!image) return int64_t(0);
    const QRgb background = qRgb(0xFF, 0xFF, 0xFF), grid = opaquePixel(clGrid);
    const int32_t xa = std::max(0, int32_t(Left)), xb = std::min(image->width(), int32_t(Left + Width));
    const int32_t ya = std::max(0, int32_t(Top)), yb = std::min(image->height(), int32_t(Top + blockHeight));
    int64_t n = 0;
    for (int32_t y = ya; y < yb; y += 3) {
      const auto* line = reinterpret_cast<const QRgb*>(image->constScanLine(y));
      for (int32_t x = xa; x < xb; x += 3) {
        const QRgb pixel = line[x] | 0xFF000000u;
        n += pixel != background && pixel != grid;
      }
    }
    return n;
  };
  double left = rightLeft, top = topmost, width = blockWidth;
  if (x2 > x1 && y2 > y1 && lowest >= topmost) {
    std::pair<int32_t, int64_t> best{std::numeric_limits<int32_t>::max(), 0};
    bool found = false;
    const std::pair<double, double> columns[] = {
        {rightLeft, blockWidth}, {x2 - LegendMargin - tightWidth, tightWidth}, {leftLeft, blockWidth}};
    for (const auto& [columnLeft, columnWidth] : columns) {
      if (columnLeft < x1 || columnLeft + columnWidth > x2) continue;
      const bool isTight = columnWidth < blockWidth;
      for (double t = topmost; t <= lowest && !found; t += LegendPlaceStep) {
        const std::pair<int32_t, int64_t> cost{labelsUnder(columnLeft, t, columnWidth),
                                               drawingUnder(columnLeft, t, columnWidth)};
        found = cost.first == 0 && cost.second == 0;
        if (found || (!isTight && cost < best)) best = cost, left = columnLeft, top = t, width = columnWidth;
      }
      if (found) break;
    }
  }
  for (int32_t r = 0; r < Count; ++r) {
    const common::TColorTableRec& rec = Recs[r];
    const double column = left + double(r) * LegendColumnWidth;
    DrawCaptionAtPixel(rec.Title, column, top, clText, TPlacing::Boxed);
    const std::vector<std::string>& texts = bounds[size_t(r)];
    if (texts.empty()) continue;
    const double boxTop = top + LegendTitleHeight;
    const auto label = [&](int32_t k) {
      DrawCaptionAtPixel(texts[size_t(k)], column + LegendBoxWidth + LegendTextGap,
                         boxTop + double(k) * LegendBoxHeight - FontSize, clText, TPlacing::Boxed);
    };
    for (int32_t k = 0; k + 1 < rec.ValueCount; ++k) {
      UsePen(clText);
      UseBrush(rec.Colors[k]);
      {
        TScreenSpace screen(FPainter, FScreenScaler);
        const double y = boxTop + double(k) * LegendBoxHeight;
        FPainter->DrawRectangle(column, y, column + LegendBoxWidth, y + LegendBoxHeight);
      }
      label(k);
    }
    label(rec.ValueCount - 1);
  }
  // The whole block, its colour boxes too, is taken: captions drawn after it keep off it as off a label.
  FLabels.push_back({left, top, left + width, top + blockHeight});
}

void TRuvoltPainter::DrawLegendTitles(const std::string* Titles, int32_t Count) {
  if (!Titles) return;
  // The titles stand where the level ruler writes its lowest labels: one that would cover a ruler label steps
  // beside it.
  for (int32_t i = 0; i < Count; ++i)
    DrawCaptionAtPixel(Titles[i], GetViewportX1() + LegendMargin,
                       GetViewportY2() - LegendMargin - double(Count - i) * LegendTitleHeight, clText,
                       TPlacing::Movable);
}

}  // namespace outside
