// Every load lands where it stands: irregular plates with walls, point loads and area loads put on vertices,
// on sides, across sides and over corners, each at the origin and at site coordinates, for every plate model.
// The expected load on the plate and outside it comes from the construction (long double), not from the
// calculation's own tests; the site copies must agree with the origin copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "Common.Geometry.Classes.Polygon.h"
#include "RuvoltCore.CalculatedData.BoreholeData.h"
#include "RuvoltCore.OutsideLoads.h"
#include "RuvoltCore.Project.h"
#include "RuvoltCore.Results.InnerTypes.h"
#include "RuvoltCore.Solver.LoadBalance.h"
#include "RuvoltCore.Solver.h"
#include "RuvoltCore.Solver.Stress.h"
#include "SyntheticRun.h"

namespace core::test {
namespace {

using common::IPtr;
using common::Make;
using common::TLPoint;

using LD = long double;

struct TXY {
  LD X, Y;
};

// The expected resultant about the plate's centroid, summed in long double.
struct TExpected {
  LD F = 0, Sy = 0, Sx = 0;  // force, ∫x dF, ∫y dF
  LD Outside = 0;
  void Add(LD Force, LD X, LD Y) {
    F += Force;
    Sy += Force * X;
    Sx += Force * Y;
  }
};

LD cross(const TXY& A, const TXY& B, const TXY& C) { return (B.X - A.X) * (C.Y - A.Y) - (B.Y - A.Y) * (C.X - A.X); }

// One model of the generator: the plate's outline and its loads, in the frame of the plate's centre; the
// offset is added when the model is built.
struct TLoadCase {
  std::vector<TXY> Plate;
  struct TPoint {
    TXY P;
    double F;
  };
  struct TWall {
    TXY A, B;
    double Q;
  };
  struct TArea {
    std::vector<TXY> Ring;
    double P;
  };
  std::vector<TPoint> Points;
  std::vector<TWall> Walls;
  std::vector<TArea> Areas;
  double PlatePressure = 0;
  TExpected Expected;  // in the frame of the centre
};

TXY mix(const TXY& A, const TXY& B, LD T) { return {A.X + T * (B.X - A.X), A.Y + T * (B.Y - A.Y)}; }

// A star-shaped outline around the origin: every wedge (O, v[i], v[i+1]) lies in the plate, and what lies in a
// wedge's angle beyond its side lies outside it, so each load below has its share on the plate by construction.
TLoadCase makeCase(std::mt19937& Random, int32_t Index) {
  TLoadCase c;
  std::uniform_real_distribution<double> radius(4, 12), gap(0.35, 1.3), unit(0, 1);
  std::vector<double> angles;
  for (double a = unit(Random); a < 2 * M_PI - 0.35; a += gap(Random)) angles.push_back(a);
  if (Index % 7 == 0) angles = {0.3, 2.4, 4.4};  // a triangle
  // Whole numbers of centimetres, as drawings give them.
  const auto grid = [](double V) { return std::round(V * 100) / 100; };
  for (double a : angles) {
    const double r = radius(Random);
    c.Plate.push_back({grid(r * std::cos(a)), grid(r * std::sin(a))});
  }
  if (Index % 5 == 1) c.Plate.insert(c.Plate.begin() + 1, c.Plate[1]);  // a repeated vertex
  if (Index % 5 == 2) {
    // A nearly collinear vertex in the middle of a side, a tenth of a millimetre outwards.
    const TXY a = c.Plate[0], b = c.Plate[1], m = mix(a, b, 0.5);
    const LD length = std::hypot(b.X - a.X, b.Y - a.Y);
    c.Plate.insert(c.Plate.begin() + 1, TXY{m.X + (b.Y - a.Y) / length * 1e-4L, m.Y - (b.X - a.X) / length * 1e-4L});
  }
  // The wedges with an inside (a repeated vertex gives one without).
  const size_t n = c.Plate.size();
  std::vector<size_t> wedges;
  const TXY o{0, 0};
  for (size_t i = 0; i < n; ++i)
    if (cross(o, c.Plate[i], c.Plate[(i + 1) % n]) > 1e-6L) wedges.push_back(i);
  const auto pick = [&]() { return wedges[size_t(Random() % wedges.size())]; };
  const auto v = [&](size_t i) { return c.Plate[i % n]; };
  // Doubles of the exact places: a load typed on a side lies on it up to rounding, as in a drawing.
  const auto typed = [](const TXY& P) { return TXY{LD(double(P.X)), LD(double(P.Y))}; };

  if (Index % 3 != 0) c.PlatePressure = 20e3;
  LD plateArea = 0, plateSy = 0, plateSx = 0;
  for (size_t i = 0; i < n; ++i) {
    const LD a = cross(o, v(i), v(i + 1)) / 2;
    plateArea += a;
    plateSy += a * (v(i).X + v(i + 1).X) / 3;
    plateSx += a * (v(i).Y + v(i + 1).Y) / 3;
  }
  c.Expected.F += c.PlatePressure * plateArea;
  c.Expected.Sy += c.PlatePressure * plateSy;
  c.Expected.Sx += c.PlatePressure * plateSx;

  // Point loads: on a vertex, on a side, inside, outside beyond a side.
  const size_t i1 = pick(), i2 = pick(), i3 = pick();
  const TXY onVertex = v(i1), onSide = typed(mix(v(i2), v(i2 + 1), 0.1 + 0.8 * unit(Random)));
  const TXY inside = typed(mix(o, mix(v(i3), v(i3 + 1), 0.5), 0.4));
  const TXY beyond = typed(mix(o, mix(v(i3), v(i3 + 1), 0.5), 1.4));
  c.Points = {{onVertex, 500e3}, {onSide, 300e3}, {inside, 200e3}, {beyond, 100e3}};
  for (const auto& p : {c.Points[0], c.Points[1], c.Points[2]}) c.Expected.Add(p.F, p.P.X, p.P.Y);
  c.Expected.Outside += 100e3;

  // Walls: a whole side, part of a side (ends on it), a radius to a vertex, one across a side.
  const size_t w1 = pick(), w2 = pick(), w3 = pick(), w4 = pick();
  const TXY partA = typed(mix(v(w2), v(w2 + 1), 0.2)), partB = typed(mix(v(w2), v(w2 + 1), 0.7));
  const TXY across = typed(mix(v(w4), v(w4 + 1), 0.5)), far = typed(mix(o, across, 1.3L));
  c.Walls = {{v(w1), v(w1 + 1), 100e3}, {partA, partB, 80e3}, {o, v(w3), 60e3}, {o, far, 40e3}};
  const auto addWall = [&](const TXY& A, const TXY& B, double Q) {
    const LD length = std::hypot(B.X - A.X, B.Y - A.Y);
    c.Expected.Add(Q * length, (A.X + B.X) / 2, (A.Y + B.Y) / 2);
  };
  addWall(v(w1), v(w1 + 1), 100e3);
  addWall(partA, partB, 80e3);
  addWall(o, v(w3), 60e3);
  // The wall across meets the side where the construction put it, up to rounding of the typed end.
  const LD t = std::hypot(across.X, across.Y) / std::hypot(far.X, far.Y);
  addWall(o, mix(o, far, t), 40e3);
  c.Expected.Outside += 40e3 * std::hypot(far.X, far.Y) * (1 - t);

  // Area loads: a wedge (its sides through two plate vertices), a kite across a side, a wrap round a corner,
  // and a U whose notch lies on the plate.
  const auto addTriangle = [&](const TXY& A, const TXY& B, const TXY& C, LD P, bool IsOnPlate) {
    const LD a = std::fabs(cross(A, B, C)) / 2;
    if (IsOnPlate)
      c.Expected.Add(P * a, (A.X + B.X + C.X) / 3, (A.Y + B.Y + C.Y) / 3);
    else
      c.Expected.Outside += P * a;
  };
  const size_t a1 = pick(), a2 = pick(), a3 = pick();
  c.Areas.push_back({{o, v(a1), v(a1 + 1)}, 15e3});
  addTriangle(o, v(a1), v(a1 + 1), 15e3, true);
  const TXY kite = typed(mix(o, mix(v(a2), v(a2 + 1), 0.5), 1.25L));
  c.Areas.push_back({{o, v(a2), kite, v(a2 + 1)}, 10e3});
  addTriangle(o, v(a2), v(a2 + 1), 10e3, true);
  addTriangle(v(a2), kite, v(a2 + 1), 10e3, false);
  // Round the corner a3 + 1: the wedges a3 and a3 + 1 and both sides' outward triangles.
  if (cross(o, v(a3 + 1), v(a3 + 2)) > 1e-6L && cross(o, v(a3), v(a3 + 2)) > 1e-6L) {
    const TXY k1 = typed(mix(o, mix(v(a3), v(a3 + 1), 0.5), 1.2L));
    const TXY k2 = typed(mix(o, mix(v(a3 + 1), v(a3 + 2), 0.5), 1.2L));
    c.Areas.push_back({{o, v(a3), k1, v(a3 + 1), k2, v(a3 + 2)}, 12e3});
    addTriangle(o, v(a3), v(a3 + 1), 12e3, true);
    addTriangle(o, v(a3 + 1), v(a3 + 2), 12e3, true);
    addTriangle(v(a3), k1, v(a3 + 1), 12e3, false);
    addTriangle(v(a3 + 1), k2, v(a3 + 2), 12e3, false);
    // The U: the same two wedges with a notch cut into the first from its side; the notch is on the plate.
    const TXY notch = typed(mix(o, mix(v(a3), v(a3 + 1), 0.5), 0.5L));
    c.Areas.push_back({{o, v(a3), notch, v(a3 + 1), v(a3 + 2)}, 7e3});
    addTriangle(o, v(a3), v(a3 + 1), 7e3, true);
    addTriangle(v(a3), notch, v(a3 + 1), -7e3, true);
    addTriangle(o, v(a3 + 1), v(a3 + 2), 7e3, true);
  }
  return c;
}

IPtr<common::IKVPolygon> polygonOf(const std::vector<TXY>& Ring, const TLPoint& Offset) {
  const IPtr<common::IKVPolygon> polygon = Make<common::TKVPolygon>();
  for (const TXY& p : Ring) polygon->GetPoints()->AddNew(double(p.X) + Offset.X, double(p.Y) + Offset.Y);
  return polygon;
}

// The case built on the synthetic raft's geology, moved by Offset (the plate's centre stands at the middle of
// the boreholes), with its stages run through the loads.
struct TPlacedRun : TSyntheticRun {
  // AreaZ: the level of every area load.
  TPlacedRun(const TLoadCase& Case, TPlateType Type, const TLPoint& Origin, double AreaZ = -2)
      : TSyntheticRun(2.5) {
    const auto model = Project->GetModel();
    const auto loads = model->GetLoads();
    // The boreholes stand from (0, 0) to (60, 40): the plate's centre at (30, 20) of their frame.
    const TLPoint centre = TLPoint::Make(Origin.X + 30, Origin.Y + 20);
    for (const auto& borehole : model->GetGeology()->GetBoreholes()->ToArray()) {
      borehole->GetPosition()->SetX(borehole->GetPosition()->GetX() + Origin.X);
      borehole->GetPosition()->SetY(borehole->GetPosition()->GetY() + Origin.Y);
    }
    const auto plate = AddConcretePlate(model, Type);
    const auto outline = plate->GetPolygons()->AddNew()->GetPoints();
    for (const TXY& p : Case.Plate) outline->AddNew(double(p.X) + centre.X, double(p.Y) + centre.Y);
    if (Case.PlatePressure != 0) loads->GetPlateLoads()->AddNew(plate, Case.PlatePressure);
    for (const auto& p : Case.Points)
      loads->GetPointLoads()->AddNew(double(p.P.X) + centre.X, double(p.P.Y) + centre.Y, p.F, 0, 0);
    for (const auto& w : Case.Walls)
      loads->GetLinearLoads()->AddNew(double(w.A.X) + centre.X, double(w.A.Y) + centre.Y, w.Q, 0, 0,
                                      double(w.B.X) + centre.X, double(w.B.Y) + centre.Y, w.Q, 0, 0);
    for (const auto& a : Case.Areas) loads->GetAreaLoads()->AddNew(polygonOf(a.Ring, centre), AreaZ, a.P);
    RunThroughTheLoads();
  }
  IPtr<IResultsPlatePreCalc> Pre() { return Results->GetPlate(0)->GetPreCalc(); }
};

constexpr TLPoint Sites[] = {{0, 0}, {512345.678, 6012345.912}, {734210.125, 5987650.375}};

struct LoadPlacement : ::testing::TestWithParam<TPlateType> {};

TEST_P(LoadPlacement, EveryLoadLandsWhereItStandsAtTheOriginAndAtTheSite) {
  std::mt19937 random(20261215);
  for (int32_t k = 0; k < 40; ++k) {
    const TLoadCase c = makeCase(random, k);
    double firstF = 0;
    for (const TLPoint& site : Sites) {
      SCOPED_TRACE("case " + std::to_string(k) + " at " + std::to_string(site.X));
      TPlacedRun run(c, GetParam(), site);
      ASSERT_EQ(run.Failure, "");
      const auto pre = run.Pre();
      // The centroid of the plate in the case's frame, for the moments.
      const LD xc = LD(pre->GetXc()) - (site.X + 30), yc = LD(pre->GetYc()) - (site.Y + 20);
      const LD scale = std::fabs(c.Expected.F) + 1;
      EXPECT_NEAR(pre->GetFz0() / c.Expected.F, 1.0, 1e-8);
      EXPECT_NEAR(double((pre->GetMy0() - (c.Expected.Sy - xc * c.Expected.F)) / (scale * 10)), 0.0, 1e-8);
      EXPECT_NEAR(double((pre->GetMx0() + (c.Expected.Sx - yc * c.Expected.F)) / (scale * 10)), 0.0, 1e-8);
      // What lies outside is said once, with its amount.
      const TLoadResultant total = SourceLoadsTotal(run.Project->GetModel());
      EXPECT_NEAR((total.F - pre->GetFz0()) / double(c.Expected.Outside), 1.0, 1e-6);
      if (site.X == 0)
        firstF = pre->GetFz0();
      else
        EXPECT_NEAR(pre->GetFz0() / firstF, 1.0, 1e-6);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(PlateModels, LoadPlacement, ::testing::Values(ptFiniteElement, ptRigid, ptFlexible),
                         [](const ::testing::TestParamInfo<TPlateType>& Info) {
                           return Info.param == ptFiniteElement ? std::string("FE")
                                  : Info.param == ptRigid       ? std::string("Rigid")
                                                                : std::string("Flexible");
                         });

// ---------------------------------------------------------------------------------------------------------
// The faults found on irregular plates, one model each.

// A case from an outline and its loads (no expected values: each test states its own).
TLoadCase caseOf(std::vector<TXY> Plate) {
  TLoadCase c;
  c.Plate = std::move(Plate);
  return c;
}

constexpr TLPoint Site = {512345.678, 6012345.912};

// An L with a slanted cut (area 88.5 m² about its own corner).
std::vector<TXY> slantedL() { return {{-6, -5}, {6, -5}, {6, -1}, {1.5, 5}, {-6, 5}}; }

LD ringArea(const std::vector<TXY>& Ring) {
  LD sum = 0;
  for (size_t i = 0; i < Ring.size(); ++i) sum += cross({0, 0}, Ring[i], Ring[(i + 1) % Ring.size()]);
  return std::fabs(sum) / 2;
}

TEST(LoadFaults, AreaLoadEdgeThroughPlateVertexKeepsThePlateWhole) {
  TLoadCase c = caseOf(slantedL());
  c.PlatePressure = 30e3;
  // The load's edge runs through the vertices (6, -1) and (1.5, 5) and on past the plate.
  c.Areas.push_back({{{-2, -3}, {7.5, -3}, {0, 7}, {-2, 7}}, 20e3});
  for (const TPlateType type : {ptFiniteElement, ptRigid, ptFlexible})
    for (const TLPoint& site : {TLPoint{0, 0}, Site}) {
      TPlacedRun run(c, type, site);
      ASSERT_EQ(run.Failure, "") << type;
      // On the plate: the load's part with x >= -2 under the cut line, 8 x 4 plus the triangle under the cut.
      const LD onPlate = ringArea({{-2, -3}, {6, -3}, {6, -1}, {1.5, 5}, {-2, 5}});
      EXPECT_NEAR(run.Pre()->GetFz0() / double(30e3L * ringArea(slantedL()) + 20e3L * onPlate), 1, 1e-9) << type;
      EXPECT_EQ(run.Results->GetArea(0)->GetGeometry()->GetPlateIndex(), 0);
    }
}

TEST(LoadFaults, WallOnASlantedSideIsCarriedByThePlate) {
  // Part of the slanted side (ends on it) and the whole of it, at the origin and at the site.
  for (const bool isWhole : {false, true})
    for (const TPlateType type : {ptFiniteElement, ptRigid, ptFlexible})
      for (const TLPoint& site : {TLPoint{0, 0}, Site}) {
        TLoadCase c = caseOf(slantedL());
        const TXY a = isWhole ? TXY{6, -1} : mix({6, -1}, {1.5, 5}, 0.2L), b = isWhole ? TXY{1.5, 5} : mix({6, -1}, {1.5, 5}, 0.85L);
        c.Walls.push_back({{LD(double(a.X)), LD(double(a.Y))}, {LD(double(b.X)), LD(double(b.Y))}, 100e3});
        TPlacedRun run(c, type, site);
        ASSERT_EQ(run.Failure, "") << type;
        EXPECT_NEAR(run.Pre()->GetFz0() / double(100e3L * 7.5L * (isWhole ? 1 : 0.65L)), 1, 1e-8) << type << " " << site.X;
      }
}

TEST(LoadFaults, PointLoadOnASlantedSideAtTheSiteIsKept) {
  for (const TPlateType type : {ptFiniteElement, ptRigid, ptFlexible}) {
    TLoadCase c = caseOf(slantedL());
    const TXY p = mix({6, -1}, {1.5, 5}, 0.37L);
    c.Points.push_back({{LD(double(p.X)), LD(double(p.Y))}, 500e3});
    TPlacedRun run(c, type, Site);
    ASSERT_EQ(run.Failure, "") << type;
    EXPECT_NEAR(run.Pre()->GetFz0(), 500e3, 1e-3) << type;
  }
}

TEST(LoadFaults, UShapedAreaLoadLeavesItsNotchUnloaded) {
  for (const TPlateType type : {ptFiniteElement, ptRigid, ptFlexible}) {
    TLoadCase c = caseOf({{-6, -5}, {6, -5}, {6, 5}, {-6, 5}});
    // A U of 8 x 6 with a 2 x 4 notch: 40 m² loaded, the notch's 8 m² on the plate but not loaded.
    c.Areas.push_back({{{-4, -3}, {4, -3}, {4, 3}, {1, 3}, {1, -1}, {-1, -1}, {-1, 3}, {-4, 3}}, 50e3});
    TPlacedRun run(c, type, {0, 0});
    ASSERT_EQ(run.Failure, "") << type;
    EXPECT_NEAR(run.Pre()->GetFz0(), 50e3 * 40, 1e-3) << type;
  }
}

TEST(LoadFaults, WallOnThePlateEdgeStaysWithThePlateBesideAnAreaLoad) {
  for (const TPlateType type : {ptFiniteElement, ptFlexible}) {
    TLoadCase c = caseOf({{-6, -5}, {6, -5}, {6, 5}, {-6, 5}});
    c.Walls.push_back({{6, -5}, {6, 5}, 100e3});
    // The area load reaches 2 m past that edge.
    c.Areas.push_back({{{2, -2}, {8, -2}, {8, 2}, {2, 2}}, 10e3});
    TPlacedRun run(c, type, Site);
    ASSERT_EQ(run.Failure, "") << type;
    EXPECT_NEAR(run.Pre()->GetFz0(), 100e3 * 10 + 10e3 * 16, 1e-3) << type;
  }
}

TEST(LoadFaults, ValidModelsAreNotRefused) {
  // An area load wrapping round a plate corner, a triangular one leaving a piece of no area at a vertex, and a
  // raft turned by 23° with an area load over a corner.
  const double turn = 23 * M_PI / 180;
  std::vector<TXY> turned;
  for (const TXY& p : std::vector<TXY>{{-6, -5}, {6, -5}, {6, 5}, {-6, 5}})
    turned.push_back({LD(double(p.X * std::cos(turn) - p.Y * std::sin(turn))), LD(double(p.X * std::sin(turn) + p.Y * std::cos(turn)))});
  struct TCase {
    std::vector<TXY> Plate, Load;
  };
  const TCase cases[] = {{{{-6, -5}, {6, -5}, {6, 5}, {-6, 5}}, {{3, 2}, {9, 2}, {9, 8}, {3, 8}}},
                         {{{-6, -5}, {6, -5}, {6, 5}, {-6, 5}}, {{6, 5}, {-6, -5}, {6, -5}}},
                         {turned, {turned[2], {turned[2].X + 3, turned[2].Y}, {turned[2].X + 3, turned[2].Y - 4}, {turned[2].X - 2, turned[2].Y - 4}}}};
  for (const TCase& one : cases)
    for (const TPlateType type : {ptFiniteElement, ptRigid, ptFlexible})
      for (const TLPoint& site : {TLPoint{0, 0}, Site}) {
        TLoadCase c = caseOf(one.Plate);
        c.Areas.push_back({one.Load, 10e3});
        TPlacedRun run(c, type, site);
        EXPECT_EQ(run.Failure, "") << type << " at " << site.X;
      }
}

TEST(LoadFaults, LoadsOutsidePlatesAreNamedInTheMessages) {
  TLoadCase c = caseOf({{-6, -5}, {6, -5}, {6, 5}, {-6, 5}});
  c.Points.push_back({{0, 0}, 100e3});
  c.Points.push_back({{20, 0}, 250e3});
  // Pulling the ground up beside the plate: the soil takes no tension, so this one alone is left out.
  c.Points.push_back({{-20, 0}, -50e3});
  TPlacedRun run(c, ptFiniteElement, Site);
  ASSERT_EQ(run.Failure, "");
  const std::string text = run.Results->GetResultsManager()->GetWarningText();
  const std::string onGround = "Нагрузки вне плит (передаются на грунт, а не на плиты): 250.0 кН из 300.0 кН.";
  const std::string upward = "Нагрузки вне плит, направленные вверх (в расчете не учтены): 50.0 кН.";
  EXPECT_NE(text.find(onGround), std::string::npos) << text;
  EXPECT_NE(text.find(upward), std::string::npos) << text;
  // Once the calculation is done and valid, the finding is told, not asked about.
  run.Solver->Execute();
  ASSERT_TRUE(run.Results->GetIsValid()) << run.Solver->GetErrorText();
  const std::string after = run.Results->GetResultsManager()->GetWarningText();
  EXPECT_NE(after.find(onGround), std::string::npos) << after;
  EXPECT_NE(after.find(upward), std::string::npos) << after;
  EXPECT_EQ(after.find("Всё равно продолжить расчёт?"), std::string::npos) << after;
}

// ---------------------------------------------------------------------------------------------------------
// Walls across a finely drawn outline

// An ellipse of semi-axes 15.5 and 9.5 m drawn with Count vertices (the first at an odd angle), and the four walls
// of the raft example, 29.4 × 17.4 m, crossing its outline near the ends; the whole turned by Degrees.
TLoadCase ellipseWithWalls(int32_t Count, double Degrees) {
  const LD turn = Degrees * std::numbers::pi_v<LD> / 180, c = std::cos(turn), s = std::sin(turn);
  const auto turned = [&](LD X, LD Y) { return TXY{LD(double(c * X - s * Y)), LD(double(s * X + c * Y))}; };
  TLoadCase result;
  for (int32_t k = 0; k < Count; ++k) {
    const LD a = 2 * std::numbers::pi_v<LD> * k / Count + 0.1234L;
    result.Plate.push_back(turned(15.5L * std::cos(a), 9.5L * std::sin(a)));
  }
  const TXY corners[4] = {turned(-14.7L, -8.7L), turned(14.7L, -8.7L), turned(14.7L, 8.7L), turned(-14.7L, 8.7L)};
  for (int32_t k = 0; k < 4; ++k) result.Walls.push_back({corners[k], corners[(k + 1) % 4], 110e3});
  return result;
}

// The length of segment A–B inside the convex ring, clipped by its sides' half-planes in long double.
LD lengthInside(const std::vector<TXY>& Ring, const TXY& A, const TXY& B) {
  LD t0 = 0, t1 = 1;
  const LD turn = ringArea(Ring) > 0 && cross(Ring[0], Ring[1], Ring[2]) < 0 ? -1 : 1;
  for (size_t i = 0; i < Ring.size() && t0 < t1; ++i) {
    const TXY &p = Ring[i], &q = Ring[(i + 1) % Ring.size()];
    const LD f0 = turn * cross(p, q, A), f1 = turn * cross(p, q, B);  // inside where positive
    if (f0 < 0 && f1 < 0) return 0;
    if (f0 < 0) t0 = std::max(t0, f0 / (f0 - f1));
    if (f1 < 0) t1 = std::min(t1, f0 / (f0 - f1));
  }
  return t1 > t0 ? (t1 - t0) * std::hypot(B.X - A.X, B.Y - A.Y) : 0;
}

// A wall crossing a round raft drawn with hundreds or thousands of vertices lost a part of itself between the
// plate's share of the wall and the mesh's triangles («Нагрузки плиты 1 перенесены на сетку не полностью: сетка
// несёт 26108.4 кН из 26114.7 кН» with 256 vertices, and again with 2 000 and 10 000). For any count of vertices,
// turned or not, at the origin and at the site: the plate gets the walls' parts inside its outline, and the
// triangles carry every piece the plate got.
TEST(WallsAcrossAFineOutline, ThePlateGetsThePartsInsideAndItsTrianglesCarryThem) {
  for (const int32_t count : {8, 37, 256, 999, 2000, 10000})
    for (const double degrees : {0.0, 17.3})
      for (const TLPoint& site : {TLPoint{0, 0}, Site}) {
        SCOPED_TRACE(::testing::Message() << count << " vertices, " << degrees << "° at " << site.X);
        const TLoadCase c = ellipseWithWalls(count, degrees);
        LD inside = 0;
        for (const auto& w : c.Walls) inside += LD(w.Q) * lengthInside(c.Plate, w.A, w.B);
        TPlacedRun run(c, ptFiniteElement, site);
        ASSERT_EQ(run.Failure, "");
        EXPECT_NEAR(run.Pre()->GetFz0() / double(inside), 1, 1e-8);
        for (int32_t a = 0; a < run.Results->GetAreaCount(); ++a) {
          const auto loads = run.Results->GetArea(a)->GetSimpleLoad();
          for (int32_t l = 0; l < loads->GetLinearLoadCount(); ++l) {
            const auto wall = loads->GetLinearLoad(l);
            const double given = (wall->GetLoadNode1()->GetForceZ() + wall->GetLoadNode2()->GetForceZ()) / 2 *
                                 wall->GetLength();
            const auto pieces = loads->GetElemLinearLoad(l);
            double carried = 0;
            for (int32_t k = 0; k < pieces->GetElemCount(); ++k)
              carried += (pieces->GetForce1(k) + pieces->GetForce2(k)) / 2 * pieces->GetLength(k);
            EXPECT_NEAR(carried, given, 1e-9 * 110e3 * 30) << "area " << a << ", wall piece " << l;
          }
        }
      }
}

// The whole calculation of such rafts, finite-element and flexible, turned at the site: valid, the walls carried.
TEST(WallsAcrossAFineOutline, TheCalculationOfARoundRaftWithWallsIsValid) {
  for (const int32_t count : {256, 2000})
    for (const TPlateType type : {ptFiniteElement, ptFlexible}) {
      SCOPED_TRACE(::testing::Message() << count << " vertices, plate type " << type);
      TPlacedRun run(ellipseWithWalls(count, 17.3), type, Site);
      ASSERT_EQ(run.Failure, "");
      run.Execute();
      EXPECT_EQ(run.Failure, "");
    }
}

TEST(LoadFaults, BrokenBalancesStopTheRun) {
  const TLoadResultant source{1e6, 2e5, -3e5, 1.2e6};
  EXPECT_NO_THROW(CheckPlateLoadBalance({1e6 * (1 + 1e-8), 2e5, -3e5, 0}, source, 10, "плиты 1"));
  try {
    CheckPlateLoadBalance({0.9e6, 2e5, -3e5, 0}, source, 10, "плиты 1");
    ADD_FAILURE() << "a lost tenth passed";
  } catch (const common::Exception& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Нагрузки плиты 1 распределены неверно: плите передано 900.0 кН, а на ней "
                                          "лежит 1000.0 кН (разница 100.0 кН).",
                                          0),
              0u)
        << e.what();
  }
  EXPECT_ANY_THROW(CheckPlateLoadBalance({1e6, 2e5, 3e5, 0}, source, 10, "плиты 1"));  // a moment of the wrong sign
  EXPECT_ANY_THROW(CheckOutsideLoad(-600e3, 12.6e6));
  EXPECT_NO_THROW(CheckOutsideLoad(600e3, 12.6e6));
}

// An area load outside every plate acts on the ground at its surface, whatever its own level: the user is told
// which load and at what level, for a load wholly off the plates and one half off. One on the plate is no news,
// and neither is one given at the ground's own level.
TEST(LoadFaults, AnAreaLoadOffThePlatesIsSaidToActAtTheGroundLevel) {
  TLoadCase c = caseOf({{-6, -5}, {6, -5}, {6, 5}, {-6, 5}});
  c.Areas = {{{{20, -2}, {24, -2}, {24, 2}, {20, 2}}, 10e3},   // off the plate, centre (22, 0)
             {{{4, -2}, {8, -2}, {8, 2}, {4, 2}}, 10e3},       // half off, centre (6, 0)
             {{{-2, -2}, {2, -2}, {2, 2}, {-2, 2}}, 10e3}};    // on the plate
  for (const TLPoint& site : {TLPoint{0, 0}, Site}) {
    // The ground's top under each load's centre (the plate's centre stands at (30, 20) of the boreholes).
    const auto groundAt = [&](const TPlacedRun& Run, double X) {
      return Run.Project->GetCalculatedData()->GetBoreholeData()->CreateVirtualBorehole(
          site.X + 30 + X, site.Y + 20, false)->GetPosition()->GetZ();
    };
    double offLevel = 0;
    {
      TPlacedRun probe(c, ptFiniteElement, site);
      offLevel = groundAt(probe, 22);
    }
    for (const double z : {149.0, -30.0, offLevel, std::numeric_limits<double>::quiet_NaN()}) {
      SCOPED_TRACE(fmt::format("{} at {}", z, site.X));
      TPlacedRun run(c, ptFiniteElement, site, z);
      ASSERT_EQ(run.Failure, "");
      const auto areaLoads = run.Project->GetModel()->GetLoads()->GetAreaLoads();
      const std::string text = run.Results->GetResultsManager()->GetWarningText();
      // A load without a level of its own is told so in words.
      const std::string own =
          std::isnan(z) ? "отметка самой нагрузки не задана." : fmt::format("а не на отметке нагрузки {:.2f} м.", z);
      const std::string off = fmt::format("Нагрузка по площади {} вне плит передана на грунт на уровне его "
                                          "поверхности (отметка {:.2f} м под центром нагрузки), {}",
                                          areaLoads->GetItem(0)->GetID(), offLevel, own);
      const std::string half = fmt::format("Часть нагрузки по площади {} вне плит передана на грунт на уровне его "
                                           "поверхности (отметка {:.2f} м под центром нагрузки), {}",
                                           areaLoads->GetItem(1)->GetID(), groundAt(run, 6), own);
      EXPECT_EQ(text.find(off) != std::string::npos, z != offLevel) << text;
      EXPECT_NE(text.find(half), std::string::npos) << text;
      EXPECT_EQ(text.find(fmt::format("по площади {} вне плит", areaLoads->GetItem(2)->GetID())), std::string::npos)
          << text;
    }
  }
}

// The lines about loads outside every plate. The plates may carry more than was given by what the overlay's snap
// moved onto them (a notch narrower than the snap): that is no load outside, however small the tolerance.
TEST(LoadFaults, OutsideLoadTextsNameOnlyWhatActsOutside) {
  const std::string onGround = "Нагрузки вне плит (передаются на грунт, а не на плиты): ";
  const std::string upward = "Нагрузки вне плит, направленные вверх (в расчете не учтены): ";
  const std::string moments = "Моменты нагрузок вне плит (в расчете не учтены).";
  struct TCase {
    double Outside, Upward;
    int32_t WithMoments;
    std::vector<std::string> Lines;
  };
  const TCase cases[] = {
      {-500, 0, 0, {}},  // the snap put half a kilonewton more on the plates
      {-500, 0, 1, {moments}},
      {-5e5, 0, 0, {}},
      {0, 0, 0, {}},
      {20, 0, 0, {}},  // within the tolerance
      {250e3, 0, 0, {onGround + "250.0 кН из 27000.0 кН."}},
      {200e3, 50e3, 0, {onGround + "250.0 кН из 27000.0 кН.", upward + "50.0 кН."}},
      {-50e3, 50e3, 0, {upward + "50.0 кН."}},  // nothing presses on the ground
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Outside);
    EXPECT_EQ(OutsideLoadTexts(c.Outside, 27e6, TOutsideLoadParts{c.Upward, c.WithMoments}, 27), c.Lines);
  }
}

TEST(LoadFaults, CommonPartOfRingsIsExactForNotchesAndSharedSides) {
  // The U against a square over its notch; a square against itself; squares sharing only a side.
  const std::vector<TLPoint> u{{0, 0}, {9, 0}, {9, 6}, {6, 6}, {6, 2}, {3, 2}, {3, 6}, {0, 6}};
  double a, sx, sy;
  for (const TLPoint& o : Sites) {
    const auto at = [&](std::vector<TLPoint> R) {
      for (TLPoint& p : R) p = TLPoint::Make(p.X + o.X, p.Y + o.Y);
      return R;
    };
    CommonPartOfRings(at(u), at({{2, 1}, {7, 1}, {7, 5}, {2, 5}}), TLPoint::Make(o.X, o.Y), a, sx, sy);
    EXPECT_NEAR(a, 20 - 9, 1e-9);
    CommonPartOfRings(at(u), at(u), TLPoint::Make(o.X, o.Y), a, sx, sy);
    EXPECT_NEAR(a, 42, 1e-9);
    CommonPartOfRings(at({{0, 0}, {2, 0}, {2, 2}, {0, 2}}), at({{2, 0}, {4, 0}, {4, 2}, {2, 2}}), TLPoint::Make(o.X, o.Y), a, sx, sy);
    EXPECT_NEAR(a, 0, 1e-9);
  }
}

// Outlines drawn as unions of disjoint axis-aligned rectangles in a frame of their own, so that the common part
// of several is the union of the rectangles' overlaps: an answer built without clipping or boundary pieces.
struct TRectangle {
  double X1, Y1, X2, Y2;
};
struct TBlockShape {
  std::vector<TLPoint> Ring;  // counter-clockwise in the shape's frame
  std::vector<TRectangle> Blocks;
};

TBlockShape shifted(TBlockShape S, double Dx, double Dy) {
  for (TLPoint& p : S.Ring) p = TLPoint::Make(p.X + Dx, p.Y + Dy);
  for (TRectangle& b : S.Blocks) b = {b.X1 + Dx, b.Y1 + Dy, b.X2 + Dx, b.Y2 + Dy};
  return S;
}

TBlockShape box(double X1, double Y1, double X2, double Y2) {
  return {{{X1, Y1}, {X2, Y1}, {X2, Y2}, {X1, Y2}}, {{X1, Y1, X2, Y2}}};
}

// The area and the static moments (Mx = ∫x, My = ∫y) of the part common to every shape.
std::array<double, 3> exactCommonPart(const std::vector<const TBlockShape*>& Shapes) {
  std::array<double, 3> sum{0, 0, 0};
  const std::function<void(size_t, TRectangle)> add = [&](size_t K, TRectangle R) {
    if (!(R.X2 > R.X1 && R.Y2 > R.Y1)) return;
    if (K == Shapes.size()) {
      const double a = (R.X2 - R.X1) * (R.Y2 - R.Y1);
      sum[0] += a, sum[1] += a * (R.X1 + R.X2) / 2, sum[2] += a * (R.Y1 + R.Y2) / 2;
      return;
    }
    for (const TRectangle& q : Shapes[K]->Blocks)
      add(K + 1, {std::max(R.X1, q.X1), std::max(R.Y1, q.Y1), std::min(R.X2, q.X2), std::min(R.Y2, q.Y2)});
  };
  add(0, {-INFINITY, -INFINITY, INFINITY, INFINITY});
  return sum;
}

// The sides of two outlines on one another or a rounding to a few snaps apart, convex and not, at the origin
// and at the site, turned by odd angles and 45°: the common part's area and both first moments are those of
// the overlaps of the blocks. A boundary piece counted twice (or dropped) moves the moments though not the area.
// The part of an area load that a plate holds asks the same, behind two plates before it in model order that
// overlap each other, one sharing a side with it and taking a corner of it.
TEST(LoadFaults, CommonPartOfRingsCountsASharedBoundaryOnce) {
  const TBlockShape l{{{0, 0}, {8, 0}, {8, 2}, {2, 2}, {2, 6}, {0, 6}}, {{0, 0, 8, 2}, {0, 2, 2, 6}}};
  const TBlockShape u{{{0, 0}, {9, 0}, {9, 6}, {6, 6}, {6, 2}, {3, 2}, {3, 6}, {0, 6}},
                      {{0, 0, 9, 2}, {0, 2, 3, 6}, {6, 2, 9, 6}}};
  const TBlockShape notched{{{0, 0}, {9, 0}, {9, 6}, {5, 6}, {5, 3}, {4, 3}, {4, 6}, {0, 6}},
                            {{0, 0, 4, 6}, {4, 0, 5, 3}, {5, 0, 9, 6}}};
  // Plates before the loaded one: a box along its lower side over its corner, and an L over both.
  const TBlockShape earlier = box(-4, 0, 1, 3), earlierL = shifted(l, -7, 1);
  struct TPair {
    const char* Name;
    TBlockShape A, B;
  };
  const TPair pairs[] = {
      {"U on itself", u, u},
      {"L on itself", l, l},
      {"notched on itself", notched, notched},
      {"U under its box's lower part", u, box(0, 0, 9, 4)},
      {"U over its notch", u, box(2, 1, 7, 6)},
      {"L in its box", l, box(0, 0, 8, 6)},
      {"notched over the notch", notched, box(3, 3, 6, 6)},
      {"notched beside its side", notched, box(9, 0, 12, 6)},
      {"L against U", l, u},
      {"notched against L", notched, l},
  };
  const double size = 9, snap = 1e-3;
  std::vector<double> offsets{0};
  for (const double rel : {1e-12, 1e-11, 1e-10, 1e-9, 1e-8, 1e-7})
    for (const double sign : {1.0, -1.0}) offsets.push_back(sign * rel * size);
  for (const double times : {0.5, 2.0, 5.0})
    for (const double sign : {1.0, -1.0}) offsets.push_back(sign * times * snap);
  const double angles[] = {0, 13, 45, 161, 97.3};
  int32_t failures = 0;
  for (const TPair& pair : pairs)
    for (const double d : offsets)
      for (int32_t way = 0; way < 3; ++way) {
        const TBlockShape b = shifted(pair.B, way == 1 ? 0 : d, way == 0 ? 0 : d);
        const std::array<double, 3> common = exactCommonPart({&pair.A, &b});
        std::array<double, 3> held = common;
        for (const auto& [shapes, sign] : {std::pair{std::vector{&pair.A, &b, &earlier}, -1.0},
                                           std::pair{std::vector{&pair.A, &b, &earlierL}, -1.0},
                                           std::pair{std::vector{&pair.A, &b, &earlier, &earlierL}, 1.0}}) {
          const std::array<double, 3> part = exactCommonPart(shapes);
          for (size_t k = 0; k < 3; ++k) held[k] += sign * part[k];
        }
        for (const TLPoint& site : Sites)
          for (const double angle : angles) {
            const double c = std::cos(angle * std::numbers::pi / 180), s = std::sin(angle * std::numbers::pi / 180);
            const auto place = [&](const std::vector<TLPoint>& R) {
              std::vector<TLPoint> result;
              for (const TLPoint& p : R) result.push_back(TLPoint::Make(site.X + c * p.X - s * p.Y, site.Y + s * p.X + c * p.Y));
              return result;
            };
            const std::vector<TLPoint> ringA = place(pair.A.Ring), ringB = place(b.Ring);
            // The moments about a point off both outlines, as the callers take them about a corner or a centre.
            const TLPoint origin = TLPoint::Make(site.X + 3.5, site.Y - 2.25);
            const auto check = [&](const char* What, const std::array<double, 3>& Part, double Area, double Sx,
                                   double Sy) {
              const double sy = c * Part[1] - s * Part[2] + Part[0] * (site.X - origin.X);
              const double sx = s * Part[1] + c * Part[2] + Part[0] * (site.Y - origin.Y);
              // Placing a vertex at the site rounds it by about 1e-9 m, which moves the area by about 1e-9 m².
              const double tolerance = 1e-9 * 54 * size;
              const bool isRight = std::fabs(Area - Part[0]) < 1e-9 * 54 && std::fabs(Sx - sx) < tolerance &&
                                   std::fabs(Sy - sy) < tolerance;
              if (!isRight && ++failures <= 12)
                ADD_FAILURE() << fmt::format("{}: {}, offset {} along {}, at {}, turned {}°: area {} != {}, Sx {} != "
                                             "{}, Sy {} != {}",
                                             What, pair.Name, d, way == 0 ? "x" : way == 1 ? "y" : "x and y", site.X,
                                             angle, Area, Part[0], Sx, sx, Sy, sy);
            };
            double area, sx, sy;
            CommonPartOfRings(ringA, ringB, origin, area, sx, sy);
            check("common part", common, area, sx, sy);
            // Fewer frames for the plates: a model is made for each.
            if (angle != 13 && angle != 45) continue;
            const auto project = Make<TProject>();
            const auto model = project->GetModel();
            for (const std::vector<TLPoint>& ring : {place(earlier.Ring), place(earlierL.Ring), ringA}) {
              const auto outline = model->GetPlates()->AddNew()->GetPolygons()->AddNew()->GetPoints();
              for (const TLPoint& p : ring) outline->AddNew(p.X, p.Y);
            }
            const TPlateOutlines outlines(model);
            outlines.HeldPartOf(2, &ringB, origin, area, sx, sy);
            check("held behind earlier plates", held, area, sx, sy);
          }
      }
  EXPECT_EQ(failures, 0);
}

// A plate drawn over by copies of itself (and one turned L among them) holds a load once, in the first copy;
// the copies hold nothing of it, however many there are.
TEST(LoadFaults, PlatesDrawnOverOneAnotherHoldTheirLoadOnce) {
  const TLPoint site = Sites[1];
  const auto project = Make<TProject>();
  const auto model = project->GetModel();
  const auto addPlate = [&](const std::vector<TLPoint>& Ring) {
    const auto outline = model->GetPlates()->AddNew()->GetPolygons()->AddNew()->GetPoints();
    for (const TLPoint& p : Ring) outline->AddNew(site.X + p.X, site.Y + p.Y);
  };
  for (int32_t k = 0; k < 40; ++k) addPlate({{0, 0}, {9, 0}, {9, 6}, {0, 6}});
  addPlate({{0, 0}, {9, 0}, {9, 2}, {2, 2}, {2, 6}, {0, 6}});
  for (int32_t k = 0; k < 40; ++k) addPlate({{0, 0}, {9, 0}, {9, 6}, {0, 6}});
  const TPlateOutlines outlines(model);
  const std::vector<TLPoint> load{TLPoint::Make(site.X + 1, site.Y + 1), TLPoint::Make(site.X + 12, site.Y + 1),
                                  TLPoint::Make(site.X + 12, site.Y + 4), TLPoint::Make(site.X + 1, site.Y + 4)};
  const TLPoint origin = TLPoint::Make(site.X, site.Y);
  for (int32_t plate = 0; plate < 81; ++plate) {
    double area, sx, sy;
    outlines.HeldPartOf(plate, &load, origin, area, sx, sy);
    const double expected = plate == 0 ? 24 : 0;
    EXPECT_NEAR(area, expected, 1e-9) << "plate " << plate;
    EXPECT_NEAR(sy, expected * 5, 1e-8) << "plate " << plate;
    EXPECT_NEAR(sx, expected * 2.5, 1e-8) << "plate " << plate;
  }
}

}  // namespace
}  // namespace core::test
