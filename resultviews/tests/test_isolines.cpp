// The band cut of one triangle: the worked examples, properties on random triangles and band lists checked
// against a plain clipping of the linear field, and a whole triangulated field through the calculator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "Common.Graphics.Field2D.Calculator.Isolines.h"
#include "Common.Graphics.Field2D.Calculator.h"
#include "Common.Graphics.Field2D.ColorRange.h"
#include "Common.Graphics.Field2D.ColorScheme.Colored.h"
#include "Common.Graphics.Field2D.Data.h"
#include "Common.Graphics.Field2D.Settings.h"
#include "ResultViewsTestUtils.h"
#include "Unit_CommonExceptions.h"

using namespace common;
using namespace resultviews;

namespace {

using Real = long double;

// Bands between consecutive limits, coloured by their index.
IPtr<IField2DColorRangeList> bandsOf(const std::vector<double>& limits) {
  auto list = Make<TField2DColorRangeList>();
  for (size_t i = 0; i + 1 < limits.size(); ++i) list->AddNew(limits[i], limits[i + 1], uint32_t(i));
  return list;
}

struct Cut {
  std::vector<TLPointTriangle> triangles;
  std::vector<uint32_t> colors;
  std::vector<TLLine> lines;
};

Cut cut(const IPtr<IField2DColorRangeList>& bands, TLPoint p1, TLPoint p2, TLPoint p3, double v1, double v2,
        double v3) {
  TField2DCalculatorIsolines calculator;
  Cut result;
  EXPECT_TRUE(calculator.GetIsolinesInTriangleData(result.triangles, result.colors, result.lines, bands, p1, p2, p3,
                                                   v1, v2, v3));
  EXPECT_EQ(result.triangles.size(), result.colors.size());
  return result;
}

// Twice the signed area, relative to the first point.
Real cross(const TLPoint& a, const TLPoint& b, const TLPoint& c) {
  return (Real(b.X) - a.X) * (Real(c.Y) - a.Y) - (Real(c.X) - a.X) * (Real(b.Y) - a.Y);
}
Real area(const TLPointTriangle& t) { return std::fabs(cross(t.P1, t.P2, t.P3)) / 2; }

bool near(const TLPoint& a, double x, double y, double eps = 1e-15) {
  return std::fabs(a.X - x) <= eps && std::fabs(a.Y - y) <= eps;
}

// The linear field of a triangle, evaluated in long double relative to its first corner.
struct LinearField {
  TLPoint p[3];
  double v[3];
  Real at(const TLPoint& q) const {
    const Real d = cross(p[0], p[1], p[2]);
    const Real l2 = cross(p[0], q, p[2]) / d, l3 = cross(p[0], p[1], q) / d;
    return v[0] + l2 * (Real(v[1]) - v[0]) + l3 * (Real(v[2]) - v[0]);
  }
};

// A convex polygon of the plain reference, its vertices relative to the triangle's first corner.
struct Vertex {
  Real x, y, f;
};

// Keeps the part where sign × (f − level) ≥ 0.
std::vector<Vertex> clip(const std::vector<Vertex>& polygon, Real level, int sign) {
  std::vector<Vertex> out;
  for (size_t i = 0; i < polygon.size(); ++i) {
    const Vertex& a = polygon[i];
    const Vertex& b = polygon[(i + 1) % polygon.size()];
    const Real da = sign * (a.f - level), db = sign * (b.f - level);
    if (da >= 0) out.push_back(a);
    if ((da > 0 && db < 0) || (da < 0 && db > 0)) {
      const Real t = da / (da - db);
      out.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), level});
    }
  }
  return out;
}

Real polygonArea(const std::vector<Vertex>& polygon) {
  Real twice = 0;
  for (size_t i = 0; i < polygon.size(); ++i) {
    const Vertex& a = polygon[i];
    const Vertex& b = polygon[(i + 1) % polygon.size()];
    twice += a.x * b.y - b.x * a.y;
  }
  return std::fabs(twice) / 2;
}

// The area of the triangle where lower ≤ f ≤ upper (an infinite bound does not clip).
Real bandArea(const LinearField& field, Real lower, Real upper) {
  std::vector<Vertex> polygon;
  for (int i = 0; i < 3; ++i)
    polygon.push_back({Real(field.p[i].X) - field.p[0].X, Real(field.p[i].Y) - field.p[0].Y, Real(field.v[i])});
  if (std::isfinite(double(lower))) polygon = clip(polygon, lower, +1);
  if (std::isfinite(double(upper)) && !polygon.empty()) polygon = clip(polygon, upper, -1);
  return polygon.size() < 3 ? 0 : polygonArea(polygon);
}

// The standard tolerance of a limit.
double tolerance(double v) { return std::max(1e-12, 1e-12 * std::fabs(v)); }

}  // namespace

TEST(Isolines, OneBandGivesTheTriangleOrderedByValue) {
  const TLPoint p1{0, 0}, p2{1, 0}, p3{0, 1};
  const Cut c = cut(bandsOf({0, 5, 10}), p1, p2, p3, 1, 2, 3);
  ASSERT_EQ(c.triangles.size(), 1u);
  EXPECT_TRUE(c.triangles[0].P1.IsEqual(p3) && c.triangles[0].P2.IsEqual(p2) && c.triangles[0].P3.IsEqual(p1));
  EXPECT_EQ(c.colors[0], 0u);
  EXPECT_TRUE(c.lines.empty());
}

TEST(Isolines, ZeroZeroNineGivesFivePiecesAndTwoSegments) {
  const TLPoint p1{0, 0}, p2{1, 0}, p3{0, 1};
  const Cut c = cut(bandsOf({0, 3, 6, 9}), p1, p2, p3, 0, 0, 9);
  ASSERT_EQ(c.triangles.size(), 5u);
  EXPECT_EQ(c.colors, (std::vector<uint32_t>{2, 1, 1, 0, 0}));
  ASSERT_EQ(c.lines.size(), 2u);
  // From the long edge (the corner of 9 to the second corner of 0) to the edge from 9 to the first 0.
  EXPECT_TRUE(near(c.lines[0].P1, 1.0 / 3, 2.0 / 3)) << c.lines[0].P1.X << " " << c.lines[0].P1.Y;
  EXPECT_TRUE(near(c.lines[0].P2, 0, 2.0 / 3));
  EXPECT_TRUE(near(c.lines[1].P1, 2.0 / 3, 1.0 / 3));
  EXPECT_TRUE(near(c.lines[1].P2, 0, 1.0 / 3));
  Real total = 0;
  for (const TLPointTriangle& t : c.triangles) total += area(t);
  EXPECT_NEAR(double(total), 0.5, 1e-15);
}

TEST(Isolines, MiddleCornerOnALimitEndsTheIsoline) {
  const TLPoint p1{0, 0}, p2{2, 0}, p3{0, 2};
  const Cut c = cut(bandsOf({0, 3, 6}), p1, p2, p3, 0, 3, 6);
  ASSERT_EQ(c.triangles.size(), 2u);
  EXPECT_EQ(c.colors, (std::vector<uint32_t>{1, 0}));
  ASSERT_EQ(c.lines.size(), 1u);
  EXPECT_TRUE(near(c.lines[0].P1, 0, 1));  // halfway along the long edge from 6 to 0
  EXPECT_TRUE(c.lines[0].P2.IsEqual(p2));  // the middle corner
}

TEST(Isolines, CornersOnTheOuterLimitsAddNoLevel) {
  const TLPoint p1{0, 0}, p2{1, 0}, p3{0, 1};
  struct Case {
    double v1, v2, v3;
    uint32_t color;
  };
  const Case cases[] = {
      {0, 1, 3, 0},  // the maximum on the upper limit of its band
      {3, 4, 6, 1},  // the minimum on the lower limit of its band
      {3, 3, 3, 0},  // three equal values on a limit: the lower band
      {3, 3 + 1e-13, 3 - 1e-13, 0},
  };
  for (const Case& k : cases) {
    const Cut c = cut(bandsOf({0, 3, 6}), p1, p2, p3, k.v1, k.v2, k.v3);
    ASSERT_EQ(c.triangles.size(), 1u) << k.v1 << " " << k.v2 << " " << k.v3;
    EXPECT_EQ(c.colors[0], k.color);
    EXPECT_TRUE(c.lines.empty());
  }
}

TEST(Isolines, ValuesBeyondTheBandsTakeTheEndBands) {
  const TLPoint p1{0, 0}, p2{1, 0}, p3{0, 1};
  const Cut c = cut(bandsOf({0, 3, 6}), p1, p2, p3, -5, 10, 1);
  ASSERT_EQ(c.triangles.size(), 3u);
  EXPECT_EQ(c.colors, (std::vector<uint32_t>{1, 0, 0}));
  ASSERT_EQ(c.lines.size(), 1u);
  // Level 3 on the long edge from 10 to −5 and on the edge from 10 to 1.
  EXPECT_TRUE(near(c.lines[0].P1, 8.0 / 15, 0));
  EXPECT_TRUE(near(c.lines[0].P2, 2.0 / 9, 7.0 / 9));
}

TEST(Isolines, FailuresAndDebugTexts) {
  TField2DCalculatorIsolines calculator;
  std::vector<TLPointTriangle> triangles(2);
  std::vector<uint32_t> colors(2);
  std::vector<TLLine> lines(1);
  EXPECT_EQ(messageOf([&] {
              calculator.GetIsolinesInTriangleData(triangles, colors, lines, nullptr, {0, 0}, {1, 0}, {0, 1}, 0, 1, 2);
            }),
            "Величина TField2DCalculatorIsolines.GetIsolinesInTriangleData: ColorRanges задана некорректно");
  EXPECT_TRUE(triangles.empty() && colors.empty() && lines.empty());
  EXPECT_EQ(messageOf([&] {
              calculator.GetIsolinesInTriangleData(triangles, colors, lines, Make<TField2DColorRangeList>(), {0, 0},
                                                   {1, 0}, {0, 1}, 0, 1, 2);
            }),
            "Величина TField2DCalculator.GetRangeIndexOfValue: Ranges задана некорректно");
  EXPECT_EQ(messageOf([] { TField2DCalculatorIsolines::GetPointByValue({0, 0}, {1, 0}, 0, 1, 2); }),
            "Величина TField2DCalculatorIsolines.GetPointByValue: t задана некорректно");
  EXPECT_TRUE(near(TField2DCalculatorIsolines::GetPointByValue({0, 0}, {4, 2}, 1, 1, 1), 0, 0));

  TPointRec a, b, c;
  a = TPointRec::Make({0, 0}, 3, -1, &c, &b);
  b = TPointRec::Make({1, 0}, 2.5, 4, &a, &c);
  c = TPointRec::Make({0, 1}, -1, -1, &b, &a);
  EXPECT_EQ(TField2DCalculatorIsolines::GetRecAsString(&b), "Rec {Value = 2.500}");
  EXPECT_EQ(TField2DCalculatorIsolines::GetRecsAsString(&a, true),
            "Rec {Value = 3.000} | Rec {Value = 2.500} | Rec {Value = -1.000}");
  EXPECT_EQ(TField2DCalculatorIsolines::GetRecsAsString(&a, false),
            "Rec {Value = 3.000} | Rec {Value = -1.000} | Rec {Value = 2.500}");
}

// Random triangles and band lists: corner values drawn freely, from the limits and their tolerance
// neighbours, with two or three equal corners, at tiny and huge scales and at site coordinates.
TEST(Isolines, PiecesMatchAPlainClippingOfTheLinearField) {
  std::mt19937_64 random(20261214);
  std::uniform_real_distribution<double> unit(0, 1);
  TField2DCalculatorIsolines calculator;  // one instance for all calls, as the field calculator has
  std::vector<TLPointTriangle> triangles;
  std::vector<uint32_t> colors;
  std::vector<TLLine> lines;
  const double scales[] = {1e-9, 1e-3, 1, 1e3, 1e9};
  const double origins[][2] = {{0, 0}, {5e5, 6e6}};
  int withLines = 0;
  for (int iteration = 0; iteration < 20000; ++iteration) {
    const double scale = scales[iteration % 5];
    const double* origin = origins[(iteration / 5) % 2];
    const double size = (iteration / 10) % 2 ? 0.1 : 20;

    // Ascending distinct limits, contiguous bands.
    const int bandCount = 1 + int(random() % 8);
    std::vector<double> limits;
    double limit = scale * (unit(random) * 4 - 2);
    for (int i = 0; i <= bandCount; ++i) {
      limits.push_back(limit);
      limit += scale * (0.05 + unit(random));
    }
    const IPtr<IField2DColorRangeList> bands = bandsOf(limits);

    auto drawValue = [&]() {
      const double l = limits[random() % limits.size()];
      switch (random() % 5) {
        case 0: return l;
        case 1: return l + tolerance(l) * (unit(random) - 0.5);  // within the tolerance
        case 2: return l + tolerance(l) * (unit(random) < 0.5 ? -3 : 3);  // just beyond it
        default: return limits.front() + (limits.back() - limits.front()) * (unit(random) * 1.4 - 0.2);
      }
    };
    LinearField field;
    for (int i = 0; i < 3; ++i) {
      field.p[i] = TLPoint::Make(origin[0] + size * unit(random), origin[1] + size * unit(random));
      field.v[i] = drawValue();
    }
    if (iteration % 7 == 0) field.v[1] = field.v[0];
    if (iteration % 11 == 0) field.v[2] = field.v[(iteration / 11) % 2];
    if (iteration % 13 == 0) field.v[2] = field.v[1] = field.v[0];
    const Real triangleArea = std::fabs(cross(field.p[0], field.p[1], field.p[2])) / 2;
    if (triangleArea < 1e-6 * size * size) continue;
    const std::string name = "iteration " + std::to_string(iteration);

    calculator.GetIsolinesInTriangleData(triangles, colors, lines, bands, field.p[0], field.p[1], field.p[2],
                                         field.v[0], field.v[1], field.v[2]);
    ASSERT_EQ(triangles.size(), colors.size()) << name;
    if (!lines.empty()) ++withLines;

    // Points at site coordinates carry a rounding of their own, a few units in the last place.
    const Real placeUlp = 4 * std::numeric_limits<double>::epsilon() * (std::fabs(origin[0]) + std::fabs(origin[1]) + size);
    const Real roundOff = 1e-9 * triangleArea + 4 * size * placeUlp * Real(triangles.size());

    // The pieces cover the triangle: their areas sum to its area.
    Real total = 0;
    for (const TLPointTriangle& t : triangles) total += area(t);
    ASSERT_NEAR(double(total), double(triangleArea), double(roundOff)) << name;

    // Bands are emitted from the top down.
    for (size_t i = 1; i < colors.size(); ++i) ASSERT_LE(colors[i], colors[i - 1]) << name;

    // Per band, the pieces' area is the band's part of the triangle (the end bands taking the values beyond
    // them), within what the tolerance of the limits lets move between neighbours.
    for (int k = 0; k < bandCount; ++k) {
      Real pieces = 0;
      for (size_t i = 0; i < triangles.size(); ++i)
        if (colors[i] == uint32_t(k)) pieces += area(triangles[i]);
      const Real inf = std::numeric_limits<Real>::infinity();
      const double lo = limits[size_t(k)], hi = limits[size_t(k) + 1];
      const double slackLo = 4 * tolerance(lo), slackHi = 4 * tolerance(hi);
      const Real wide = bandArea(field, k == 0 ? -inf : Real(lo) - slackLo, k == bandCount - 1 ? inf : Real(hi) + slackHi);
      const Real narrow = bandArea(field, k == 0 ? -inf : Real(lo) + slackLo, k == bandCount - 1 ? inf : Real(hi) - slackHi);
      ASSERT_LE(pieces, wide + roundOff) << name << " band " << k;
      ASSERT_GE(pieces, narrow - roundOff) << name << " band " << k;
    }

    // Each piece's centroid value lies in its band (the rounding of the points is worth the field's gradient
    // times their rounding).
    const Real d = cross(field.p[0], field.p[1], field.p[2]);
    const Real dv1 = Real(field.v[1]) - field.v[0], dv2 = Real(field.v[2]) - field.v[0];
    const Real gx = (dv1 * (Real(field.p[2].Y) - field.p[0].Y) - dv2 * (Real(field.p[1].Y) - field.p[0].Y)) / d;
    const Real gy = (dv2 * (Real(field.p[1].X) - field.p[0].X) - dv1 * (Real(field.p[2].X) - field.p[0].X)) / d;
    const Real valueScale = std::max({std::fabs(field.v[0]), std::fabs(field.v[1]), std::fabs(field.v[2]), scale});
    const Real valueSlack = 1e-9 * valueScale + std::hypot(gx, gy) * placeUlp;
    for (size_t i = 0; i < triangles.size(); ++i) {
      const TLPointTriangle& t = triangles[i];
      const Real f = (field.at(t.P1) + field.at(t.P2) + field.at(t.P3)) / 3;
      const size_t k = colors[i];
      const Real slack = valueSlack + 4 * tolerance(limits[k + 1]) + 4 * tolerance(limits[k]);
      if (k > 0) {
        ASSERT_GE(f, limits[k] - slack) << name << " piece " << i;
      }
      if (k + 1 < size_t(bandCount)) {
        ASSERT_LE(f, limits[k + 1] + slack) << name << " piece " << i;
      }
    }

    // Each segment's ends lie on the triangle's border where the field equals a band limit.
    for (const TLLine& line : lines) {
      for (const TLPoint& end : {line.P1, line.P2}) {
        Real border = std::numeric_limits<Real>::max();
        for (int e = 0; e < 3; ++e) {
          const TLPoint& a = field.p[e];
          const TLPoint& b = field.p[(e + 1) % 3];
          const Real edge = std::hypot(Real(b.X) - a.X, Real(b.Y) - a.Y);
          border = std::min(border, std::fabs(cross(a, b, end)) / edge);
        }
        ASSERT_LE(border, 1e-9 * size + placeUlp) << name;
        const Real f = field.at(end);
        // A corner within the tolerance of a limit ends the isoline there.
        bool onLimit = false;
        for (double l : limits) onLimit = onLimit || std::fabs(f - l) <= valueSlack + tolerance(l);
        ASSERT_TRUE(onLimit) << name;
      }
    }
  }
  EXPECT_GT(withLines, 1000);
}

// f = 10x on a triangulated unit square, 4 bands with no decimals (0-3, 3-5, 5-8, 8-10), isoline mode.
TEST(Isolines, WholeFieldOfALinearFunction) {
  const int n = 7;
  std::vector<TLPoint> points;
  std::vector<double> values;
  auto corner = [&](int i, int j) {
    const TLPoint p = TLPoint::Make(double(i) / n, double(j) / n);
    points.push_back(p);
    values.push_back(10 * p.X);
  };
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      corner(i, j), corner(i + 1, j), corner(i + 1, j + 1);
      corner(i, j), corner(i + 1, j + 1), corner(i, j + 1);
    }
  auto data = Make<TField2DData>("f", "", 1.0, points.data(), values.data(), int32_t(values.size() / 3));
  auto settings = Make<TField2DSettings>();
  settings->SetRangeCount(4);
  settings->SetCalculationType(f2dctIsolines);
  auto field = Make<TOneField2DSettings>();
  field->SetDigitCountFunc([](double, void*) { return 0; });
  auto calculator = Make<TField2DCalculator>(settings, CreateResultViewsColorScheme());
  IPtr<IField2DColorData> output;
  IPtr<IField2DColorRangeList> ranges;
  calculator->Calc(data, field, output, ranges);
  ASSERT_TRUE(output && ranges);
  ASSERT_EQ(ranges->GetCount(), 4);
  const double limits[5] = {0, 3, 5, 8, 10};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(ranges->GetItem(k)->GetValue1(), limits[k]);

  ASSERT_GT(output->GetLineCount(), 0);
  for (int32_t i = 0; i < 2 * output->GetLineCount(); ++i) {
    const TLPoint p = output->GetLinePoint(i);
    const double level = std::round(p.X * 10);
    EXPECT_TRUE(level == 3 || level == 5 || level == 8) << p.X;
    EXPECT_NEAR(p.X, level / 10, 1e-12);
    EXPECT_EQ(output->GetLineColor(i), TField2DCalculator::IsolineColor);
  }
  double bandAreas[4] = {0, 0, 0, 0};
  for (int32_t t = 0; t < output->GetTriangleCount(); ++t) {
    const TLPoint a = output->GetPoint(3 * t), b = output->GetPoint(3 * t + 1), c = output->GetPoint(3 * t + 2);
    EXPECT_EQ(output->GetColor(3 * t), output->GetColor(3 * t + 1));
    EXPECT_EQ(output->GetColor(3 * t), output->GetColor(3 * t + 2));
    int band = -1;
    for (int k = 0; k < 4; ++k)
      if (output->GetColor(3 * t) == ranges->GetItem(k)->GetColor()) band = k;
    ASSERT_GE(band, 0);
    bandAreas[band] += double(std::fabs(cross(a, b, c)) / 2);
  }
  EXPECT_NEAR(bandAreas[0], 0.3, 1e-12);
  EXPECT_NEAR(bandAreas[1], 0.2, 1e-12);
  EXPECT_NEAR(bandAreas[2], 0.3, 1e-12);
  EXPECT_NEAR(bandAreas[3], 0.2, 1e-12);
}

// The calculator's isoline mode writes the pieces of every kept triangle, in order, as the cut of that
// triangle alone gives them; its segments are black with alpha 210.
TEST(Isolines, CalculatorOutputIsTheCutOfEachTriangleInOrder) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<TLPoint> points;
  std::vector<double> values;
  for (int k = 0; k < 300; ++k)
    for (int i = 0; i < 3; ++i) {
      points.push_back(TLPoint::Make(5e5 + unit(random), 6e6 + unit(random)));
      values.push_back(k % 17 == 0 && i == 1 ? std::numeric_limits<double>::quiet_NaN() : 10 * unit(random));
    }
  auto data = Make<TField2DData>("f", "", 1.0, points.data(), values.data(), int32_t(values.size() / 3));
  auto settings = Make<TField2DSettings>();
  settings->SetRangeCount(12);
  auto field = Make<TOneField2DSettings>();
  auto calculator = Make<TField2DCalculator>(settings, CreateResultViewsColorScheme());
  IPtr<IField2DColorData> output;
  IPtr<IField2DColorRangeList> ranges;
  calculator->Calc(data, field, output, ranges);
  ASSERT_TRUE(output && ranges);

  int32_t piece = 0, segment = 0;
  for (size_t k = 0; k < values.size() / 3; ++k) {
    if (std::isnan(values[3 * k + 1])) continue;
    const Cut c = cut(ranges, points[3 * k], points[3 * k + 1], points[3 * k + 2], values[3 * k], values[3 * k + 1],
                      values[3 * k + 2]);
    for (size_t i = 0; i < c.triangles.size(); ++i, ++piece) {
      ASSERT_LT(piece, output->GetTriangleCount());
      const TLPoint corners[3] = {c.triangles[i].P1, c.triangles[i].P2, c.triangles[i].P3};
      for (int j = 0; j < 3; ++j) {
        EXPECT_TRUE(output->GetPoint(3 * piece + j).IsEqual(corners[j]));
        EXPECT_EQ(output->GetColor(3 * piece + j), c.colors[i]);
      }
    }
    for (const TLLine& line : c.lines) {
      ASSERT_LT(segment, output->GetLineCount());
      EXPECT_TRUE(output->GetLinePoint(2 * segment).IsEqual(line.P1));
      EXPECT_TRUE(output->GetLinePoint(2 * segment + 1).IsEqual(line.P2));
      EXPECT_EQ(output->GetLineColor(2 * segment), 0xD2000000u);
      EXPECT_EQ(output->GetLineColor(2 * segment + 1), 0xD2000000u);
      ++segment;
    }
  }
  EXPECT_EQ(piece, output->GetTriangleCount());
  EXPECT_EQ(segment, output->GetLineCount());
  EXPECT_GT(segment, 300);
}
