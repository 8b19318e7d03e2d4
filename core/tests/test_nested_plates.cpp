// A plate inside another plate, with every plate model for either plate and either plate listed first, at the
// origin and turned at the site: the overlap is the first plate's, as the calculation's areas are, so the loads
// over the inner plate go to the inner plate when it is listed first and to the outer one when it is listed
// second. The run is valid, the plates carry every load (each what lies on the part it holds, by construction),
// the plates' pressures on the soil carry what the plates carry, each plate stands on the soil it settles, and
// one that nothing loads rests on that soil.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Common.Geometry.Classes.Polygon.h"
#include "RuvoltCore.Results.InnerTypes.h"
#include "RuvoltCore.Solver.h"
#include "RuvoltCore.Solver.Stress.h"
#include "SyntheticRun.h"

namespace core::test {
namespace {

using common::IPtr;
using common::Make;
using common::TLPoint;

struct TXY {
  double X, Y;
};

// The outer plate: an irregular pentagon about the origin of its frame; the inner one: a 4 × 3 m rectangle.
const std::vector<TXY> Outer{{-7, -5}, {6.5, -5.5}, {8, 2}, {1, 6}, {-6.5, 4.5}};
const std::vector<TXY> Inner{{-3, -2}, {1, -2}, {1, 1}, {-3, 1}};
constexpr double InnerArea = 12;
const double OuterArea = [] {
  double sum = 0;
  for (size_t i = 0; i < Outer.size(); ++i) {
    const TXY &a = Outer[i], &b = Outer[(i + 1) % Outer.size()];
    sum += a.X * b.Y - b.X * a.Y;
  }
  return sum / 2;
}();

// What the loads put on the inner plate's place and on the rest of the outer plate (kN·10³ = N).
struct TShares {
  double OverInner = 0, OnOuterOwn = 0;
};

enum TLoadSet { lsEvery, lsOuterOwnOnly, lsPlateLoadsOnly };

struct TLoadDef {
  std::vector<std::pair<TXY, double>> Points;
  struct TWall {
    TXY A, B;
    double Q;
  };
  std::vector<TWall> Walls;
  std::vector<std::pair<std::vector<TXY>, double>> Areas;
  double OuterPressure = 0, InnerPressure = 0;
  TShares Shares;
};

TLoadDef loadsOf(TLoadSet Set) {
  TLoadDef d;
  if (Set != lsPlateLoadsOnly) {
    // On the outer plate's own part.
    d.Points.push_back({{4, -3}, 200e3});
    d.Walls.push_back({{3, -4}, {5, 1}, 40e3});
    d.Areas.push_back({{{-6, 2}, {-3, 2}, {-3, 4}, {-6, 4}}, 10e3});
    d.Shares.OnOuterOwn += 200e3 + 40e3 * std::hypot(2, 5) + 10e3 * 6;
  }
  if (Set == lsEvery) {
    // Over the inner plate: a column, a wall inside it and one through its side (3 m of 5 inside), an area
    // load inside it and one over its side (2 m² of 4 inside).
    d.Points.push_back({{-1, -0.5}, 300e3});
    d.Walls.push_back({{-2.5, 0.5}, {0.5, -1.5}, 50e3});
    d.Walls.push_back({{-5, -1.7}, {0, -1.7}, 30e3});
    d.Areas.push_back({{{-2.5, -1.5}, {-1.5, -1.5}, {-1.5, 0}, {-2.5, 0}}, 20e3});
    d.Areas.push_back({{{-1, 0}, {3, 0}, {3, 0.5}, {-1, 0.5}}, 25e3});
    d.Shares.OverInner += 300e3 + 50e3 * std::hypot(3, 2) + 30e3 * 3 + 20e3 * 1.5 + 25e3 * 1;
    d.Shares.OnOuterOwn += 30e3 * 2 + 25e3 * 1;
  }
  if (Set != lsOuterOwnOnly) {
    d.OuterPressure = 15e3;
    d.InnerPressure = 25e3;
    d.Shares.OverInner += (15e3 + 25e3) * InnerArea;
    d.Shares.OnOuterOwn += 15e3 * (OuterArea - InnerArea);
  }
  return d;
}

const char* typeName(TPlateType Type) { return Type == ptRigid ? "rigid" : Type == ptFlexible ? "flexible" : "FE"; }

// The nested plates on the synthetic raft's geology, turned by Turn about the frame's origin and put at
// Origin + (30, 20), calculated.
struct TNestedRun : TSyntheticRun {
  int32_t OuterIndex, InnerIndex;

  TNestedRun(TPlateType OuterType, TPlateType InnerType, bool IsInnerFirst, const TLoadDef& Loads, double Turn,
             const TLPoint& Origin, const std::vector<TXY>& InnerOutline = Inner)
      : TSyntheticRun(2.5),
        OuterIndex(IsInnerFirst ? 1 : 0),
        InnerIndex(IsInnerFirst ? 0 : 1) {
    const auto model = Project->GetModel();
    const auto loads = model->GetLoads();
    for (const auto& borehole : model->GetGeology()->GetBoreholes()->ToArray()) {
      borehole->GetPosition()->SetX(borehole->GetPosition()->GetX() + Origin.X);
      borehole->GetPosition()->SetY(borehole->GetPosition()->GetY() + Origin.Y);
    }
    const double c = std::cos(Turn), s = std::sin(Turn);
    const auto at = [&](const TXY& P) {
      return TXY{Origin.X + 30 + P.X * c - P.Y * s, Origin.Y + 20 + P.X * s + P.Y * c};
    };
    std::vector<IPtr<IPlate>> plates(2);
    for (int32_t k = 0; k < 2; ++k) {
      const bool isInner = k == InnerIndex;
      const auto plate = model->GetPlates()->AddNew();
      plate->SetZ(-2);
      plate->SetPlateType(isInner ? InnerType : OuterType);
      plate->SetDefMod(3e10);
      plate->SetNu(0.2);
      plate->SetThickness(0.6);
      const auto outline = plate->GetPolygons()->AddNew()->GetPoints();
      for (const TXY& p : isInner ? InnerOutline : Outer) outline->AddNew(at(p).X, at(p).Y);
      const double pressure = isInner ? Loads.InnerPressure : Loads.OuterPressure;
      if (pressure != 0) loads->GetPlateLoads()->AddNew(plate, pressure);
    }
    for (const auto& [p, f] : Loads.Points) loads->GetPointLoads()->AddNew(at(p).X, at(p).Y, f, 0, 0);
    for (const auto& w : Loads.Walls)
      loads->GetLinearLoads()->AddNew(at(w.A).X, at(w.A).Y, w.Q, 0, 0, at(w.B).X, at(w.B).Y, w.Q, 0, 0);
    for (const auto& [ring, value] : Loads.Areas) {
      const IPtr<common::IKVPolygon> polygon = Make<common::TKVPolygon>();
      for (const TXY& p : ring) polygon->GetPoints()->AddNew(at(p).X, at(p).Y);
      loads->GetAreaLoads()->AddNew(polygon, -2, value);
    }
    Execute();
  }

  IPtr<IResultsPlatePreCalc> Pre(int32_t Index) { return Results->GetPlate(Index)->GetPreCalc(); }

  // The contact pressure of the plate's last iteration over its mesh (N).
  double Reaction(int32_t Index) {
    const IPtr<IResultsArea> area = Results->GetArea(Pre(Index)->GetAreaID(0));
    const IPtr<IResultsMesh> mesh = area->GetMesh();
    const IPtr<IResultsAreaData> data = area->GetData();
    double sum = 0;
    for (int32_t e = 0; e < mesh->GetElemCount(); ++e) {
      const TMeshElem t = mesh->GetElem(e);
      const TLPoint a = mesh->GetPoint(t.Point1Index), b = mesh->GetPoint(t.Point2Index),
                    d = mesh->GetPoint(t.Point3Index);
      const double area2 = std::fabs((b.X - a.X) * (d.Y - a.Y) - (b.Y - a.Y) * (d.X - a.X));
      sum += area2 / 6 * (data->GetP(t.Point1Index) + data->GetP(t.Point2Index) + data->GetP(t.Point3Index));
    }
    return sum;
  }
};

struct TPlacement {
  double Turn;
  TLPoint Origin;
};
const TPlacement AtTheOrigin{0, {0, 0}};
const TPlacement TurnedAtTheSite{37 * M_PI / 180, {512345.678, 6012345.912}};
const TPlacement TurnedBy45AtTheSite{45 * M_PI / 180, TurnedAtTheSite.Origin};
const TPlacement TurnedBy30AtTheSite{30 * M_PI / 180, TurnedAtTheSite.Origin};

struct TNestedCase {
  TLoadSet Loads;
  TPlacement Placement;
};

std::string nameOf(TPlateType Outer, TPlateType Inner, bool IsInnerFirst, const TNestedCase& Case) {
  return std::string("outer ") + typeName(Outer) + ", inner " + typeName(Inner) +
         (IsInnerFirst ? " listed first" : " listed second") + ", loads " + std::to_string(Case.Loads) + ", at " +
         std::to_string(Case.Placement.Origin.X) + " turned " + std::to_string(Case.Placement.Turn);
}

TEST(NestedPlates, PlateInsideAPlateCalculatesWithEveryPlateModel) {
  // Every kind of load at the origin with every pair of models; at the site, turned, the plates' own loads (the
  // pressure over the overlap) and every kind of load with each model once outside and once inside, and every
  // kind of load turned by other angles. Turned, the pieces of the inner plate cut by the loads have vertices
  // that lie on their sides as drawn a rounding off them, and the mesher folded its front over them
  // ("TMyContour.Mesh: ElementCount"). An inner plate that nothing loads has a test of its own below.
  const std::vector<std::pair<TPlateType, TPlateType>> everyPair = [] {
    std::vector<std::pair<TPlateType, TPlateType>> pairs;
    for (const TPlateType outer : {ptRigid, ptFiniteElement, ptFlexible})
      for (const TPlateType inner : {ptRigid, ptFiniteElement, ptFlexible}) pairs.push_back({outer, inner});
    return pairs;
  }();
  const std::vector<std::pair<TPlateType, TPlateType>> eachOnce{
      {ptRigid, ptFiniteElement}, {ptFiniteElement, ptFlexible}, {ptFlexible, ptRigid}};
  const std::vector<std::pair<TPlateType, TPlateType>> flexibleOutside{{ptFlexible, ptFiniteElement},
                                                                       {ptFlexible, ptRigid}};
  const std::pair<TNestedCase, const std::vector<std::pair<TPlateType, TPlateType>>*> cases[] = {
      {{lsEvery, AtTheOrigin}, &everyPair},
      {{lsPlateLoadsOnly, TurnedAtTheSite}, &eachOnce},
      {{lsEvery, TurnedAtTheSite}, &eachOnce},
      {{lsEvery, TurnedBy45AtTheSite}, &flexibleOutside},
      {{lsEvery, TurnedBy30AtTheSite}, &flexibleOutside}};
  for (const auto& [one, pairs] : cases)
    for (const auto& [outer, inner] : *pairs)
      for (const bool isInnerFirst : {true, false}) {
        const std::string name = nameOf(outer, inner, isInnerFirst, one);
        SCOPED_TRACE(name);
        const TLoadDef loads = loadsOf(one.Loads);
        TNestedRun run(outer, inner, isInnerFirst, loads, one.Placement.Turn, one.Placement.Origin);
        ASSERT_EQ(run.Failure, "");
        // The first plate holds the overlap and carries what lies on it.
        const double total = loads.Shares.OverInner + loads.Shares.OnOuterOwn;
        const double onInner = isInnerFirst ? loads.Shares.OverInner : 0;
        EXPECT_NEAR(run.Pre(run.InnerIndex)->GetFz0() / total, onInner / total, 1e-7);
        EXPECT_NEAR(run.Pre(run.OuterIndex)->GetFz0() / total, (total - onInner) / total, 1e-7);
        const IPtr<IResultsManager> manager = run.Results->GetResultsManager();
        for (const int32_t q : {run.InnerIndex, run.OuterIndex}) {
          const IPtr<IResultsPlateAreaSummary> summary = manager->GetPlateSummary(q);
          if (q == run.InnerIndex && !isInnerFirst) {
            // Held by the outer plate: nothing of its own, and the user is told so.
            EXPECT_TRUE(!summary || std::isnan(summary->GetSpAvg())) << q;
            const std::string text = manager->GetWarningText();
            EXPECT_NE(text.find("Плита 2 лежит внутри плиты 1 и рассчитана в её составе"), std::string::npos) << text;
            continue;
          }
          ASSERT_TRUE(summary) << q;
          const double sp = summary->GetSpAvg(), sg = summary->GetSgAvg();
          EXPECT_GT(sg, 0) << q;
          // Every plate with an iteration of its own stands on the soil it settles: its mean settlement lies
          // within the soil's under it (a plate that nothing loads rests on the soil, checked closely
          // below).
          EXPECT_GE(sp, summary->GetSgMin()) << q;
          EXPECT_LE(sp, summary->GetSgMax()) << q;
          const double f = run.Pre(q)->GetFz0();
          if (f == 0 || run.Results->GetPlate(q)->GetPlateType() == ptFlexible) continue;
          // A loaded plate is held to the soil: nowhere does it settle more than the soil beyond the
          // iteration's tolerance (the soil solved once more under the stored pressure moves by a few per cent
          // of it). Its pressure carries its load: the nodal pressures taken linear over the triangles miss the
          // finite-element plate's cubic springs by up to 5 %, and a rigid plate's by the rounding of the
          // quadrature (0.1 % here).
          const IPtr<IResultsAreaData> data = run.Results->GetArea(run.Pre(q)->GetAreaID(0))->GetData();
          double excess = -INFINITY;
          for (int32_t n = 0; n < data->GetNodeCount(); ++n)
            excess = std::fmax(excess, data->GetSp(n) - data->GetSg(n));
          EXPECT_LE(excess, 1.25 * run.Project->GetSettings()->GetCalc()->GetNormEps()) << q;
          const bool isRigid = run.Results->GetPlate(q)->GetPlateType() == ptRigid;
          EXPECT_NEAR(run.Reaction(q) / f, 1, isRigid ? 0.005 : 0.05) << q;
        }
      }
}

// A plate that nothing loads, inside a loaded plate and listed first (so that it holds its place), over soil that
// the loaded plate settles: with no pressure to measure, its springs fell back to unit stiffness and it stayed at
// 0 while the soil under it settled; then it took the plane of least squares through that soil, which no small
// load gives. Its answer is the limit of its answer under a small even pressure (1 Pa gives it to a micrometre),
// it presses on nothing, and it stands on the soil: its mean settlement lies within the soil's under it.
TEST(NestedPlates, UnloadedPlateRestsOnTheSoilUnderIt) {
  const TLoadDef loads = loadsOf(lsOuterOwnOnly);
  TLoadDef small = loads;
  small.InnerPressure = 1;
  for (const TPlacement& placement : {AtTheOrigin, TurnedAtTheSite})
    for (const TPlateType type : {ptRigid, ptFiniteElement}) {
      SCOPED_TRACE(std::string(typeName(type)) + " at " + std::to_string(placement.Origin.X));
      TNestedRun run(type == ptRigid ? ptFiniteElement : ptRigid, type, true, loads, placement.Turn,
                     placement.Origin);
      ASSERT_EQ(run.Failure, "");
      TNestedRun pressed(type == ptRigid ? ptFiniteElement : ptRigid, type, true, small, placement.Turn,
                         placement.Origin);
      ASSERT_EQ(pressed.Failure, "");
      const int32_t q = run.InnerIndex;
      ASSERT_EQ(run.Pre(q)->GetFz0(), 0);
      const IPtr<IResultsAreaData> data = run.Results->GetArea(run.Pre(q)->GetAreaID(0))->GetData();
      const IPtr<IResultsAreaData> pressedData = pressed.Results->GetArea(pressed.Pre(q)->GetAreaID(0))->GetData();
      ASSERT_EQ(data->GetNodeCount(), pressedData->GetNodeCount());
      double sgMin = INFINITY, sgMax = -INFINITY, spSum = 0, gap = 0;
      for (int32_t n = 0; n < data->GetNodeCount(); ++n) {
        sgMin = std::fmin(sgMin, data->GetSg(n));
        sgMax = std::fmax(sgMax, data->GetSg(n));
        spSum += data->GetSp(n);
        gap = std::fmax(gap, std::fabs(data->GetSp(n) - pressedData->GetSp(n)));
        EXPECT_EQ(data->GetP(n), 0) << n;
      }
      // The loaded plate settles the soil here by a measurable amount, unevenly.
      ASSERT_GE(sgMin, 0);
      ASSERT_GT(sgMax, 1e-5);
      ASSERT_GT(sgMax - sgMin, 1e-6);
      const double spMean = spSum / data->GetNodeCount();
      EXPECT_GE(spMean, sgMin);
      EXPECT_LE(spMean, sgMax);
      EXPECT_LT(gap, 1e-6) << "soil " << sgMin * 1e3 << "–" << sgMax * 1e3 << " mm";
    }
}

}  // namespace
}  // namespace core::test
