// Piles drawn a hair off a plate's side, corner or side node, inside or outside, as imported drawings put them:
// each stands on the side, corner or node within the overlay's snap (the calculation setting CrossPolygonsEps),
// the run is valid and carries every pile, and the result is that of the pile drawn exactly there. A pile
// farther outside every plate is named in a warning instead of vanishing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "ExampleProjects.h"
#include "ModelTransform.h"
#include "RuvoltCore.Project.h"
#include "RuvoltCore.Results.InnerTypes.h"
#include "RuvoltCore.SchemeChecker.Event.h"
#include "RuvoltCore.Solver.h"

namespace core::test {
namespace {

using common::IPtr;
using common::Make;
using common::Supports;
using common::TLPoint;

constexpr double Snap = 0.001;  // CrossPolygonsEps of the examples

struct TRun {
  IPtr<IRuvoltProjectExt> Project = Make<TProject>();
  IPtr<IInnerResults> Results;
  IPtr<TSolver> Solver;
  std::string Error;

  void Execute() {
    Results = Supports<IInnerResults>(Project->GetResults());
    const auto model = Project->GetModel();
    const auto settings = Project->GetSettings();
    const auto calculated = Project->GetCalculatedData();
    Solver =
        Make<TSolver>(model, Results, settings, calculated, TSolver::MakeParts(model, Results, settings, calculated));
    Solver->Check();
    Solver->Execute();
    if (Results->GetCalcResult() != crValid) Error = "not valid: " + Solver->GetErrorText();
  }
  std::vector<std::string> Warnings() const {
    std::vector<std::string> texts;
    if (const auto events = Results->GetEvents())
      for (int32_t e = 0; e < events->GetCount(); ++e)
        if (const auto text = Supports<ISCEventText>(events->GetItem(e))) texts.push_back(text->GetText());
    return texts;
  }
};

// What the plate of area 0 carries and how it settles: the pile forces, the contact pressure and the
// settlement taken linear over each triangle of its mesh.
struct TOutcome {
  int32_t PileCount = 0;
  double Piles = 0, Soil = 0, MeanSettlement = 0, Load = 0;
  double LeastPileForce = INFINITY;
};

TOutcome outcomeOf(const TRun& Run) {
  TOutcome o;
  const auto area = Run.Results->GetArea(0);
  const auto mesh = area->GetMesh();
  const auto data = area->GetData();
  o.PileCount = data->GetPileCount();
  for (int32_t i = 0; i < o.PileCount; ++i) {
    o.Piles += data->GetPileF(i);
    o.LeastPileForce = std::fmin(o.LeastPileForce, data->GetPileF(i));
  }
  double area2 = 0;
  for (int32_t e = 0; e < mesh->GetElemCount(); ++e) {
    const TMeshElem m = mesh->GetElem(e);
    const TLPoint a = mesh->GetPoint(m.Point1Index), b = mesh->GetPoint(m.Point2Index);
    const TLPoint d = mesh->GetPoint(m.Point3Index);
    const double s = std::fabs((b.X - a.X) * (d.Y - a.Y) - (b.Y - a.Y) * (d.X - a.X)) / 2;
    area2 += s;
    // The springs' force: the bed coefficient times the settlement, both linear over the triangle, integrated
    // exactly as the plate's solve does (the plain mean of their nodal products misses it where a pile node cuts
    // the soil at the outline).
    const int32_t n[3] = {m.Point1Index, m.Point2Index, m.Point3Index};
    double kw = 0, k = 0, w = 0;
    for (const int32_t i : n) kw += data->GetKg(i) * data->GetSp(i), k += data->GetKg(i), w += data->GetSp(i);
    o.Soil += std::isfinite(k) ? s * (kw + k * w) / 12
                               : s * (data->GetP(n[0]) + data->GetP(n[1]) + data->GetP(n[2])) / 3;
    o.MeanSettlement += s * (data->GetSp(m.Point1Index) + data->GetSp(m.Point2Index) + data->GetSp(m.Point3Index)) / 3;
  }
  o.MeanSettlement /= area2;
  o.Load = Run.Results->GetPlate(0)->GetPreCalc()->GetFz0();
  return o;
}

// Where the model stands: turned by Degrees about the raft's first corner and moved so that the corner lands at
// (X0, Y0).
struct TPlacement {
  const char* Name;
  double Degrees, X0, Y0;
};

// The raft of the examples cut to W × D m under its own weight and the useful load, on standing piles of
// 0.5 m: six inner ones, and the given ones (in the raft's own frame, the first corner at (0, 0)).
void buildRaft(const IPtr<IRuvoltProjectExt>& P, double W, double D, const std::vector<TLPoint>& Piles, double Side,
               TPlateType Type, const TPlacement& Place) {
  examples::BuildRaftExample(P, examples::TRaftVariant::StandingPiles);
  const auto model = P->GetModel();
  const auto settings = P->GetSettings();
  settings->GetMesh()->SetSideSize(Side);
  settings->GetPlate()->SetPlateType(Type);
  model->GetPlates()->GetItem(0)->SetPlateType(Type);
  const auto ring = model->GetPlates()->GetItem(0)->GetPolygons()->GetItem(0)->GetPoints();
  const double x0 = ring->GetItem(0)->GetX(), y0 = ring->GetItem(0)->GetY();
  const TLPoint corners[4] = {{0, 0}, {W, 0}, {W, D}, {0, D}};
  for (int32_t k = 0; k < 4; ++k) ring->GetItem(k)->SetData(x0 + corners[k].X, y0 + corners[k].Y);
  const auto loads = model->GetLoads();
  loads->GetPointLoads()->DeleteRange(0, loads->GetPointLoads()->GetCount());
  loads->GetLinearLoads()->DeleteRange(0, loads->GetLinearLoads()->GetCount());
  const auto piles = Supports<IJetFieldIrregular>(model->GetJetFields()->GetItem(0))->GetPilePointList();
  piles->DeleteRange(0, piles->GetCount());
  for (const double fx : {0.25, 0.5, 0.75})
    for (const double fy : {0.3, 0.7}) piles->AddNew(x0 + fx * W, y0 + fy * D);
  for (const TLPoint& p : Piles) piles->AddNew(x0 + p.X, y0 + p.Y);
  TransformModel(model, TPlaneTransform{Place.Degrees * std::numbers::pi / 180, x0, y0, Place.X0 - x0, Place.Y0 - y0});
}

// A 12 × 8 m raft with three piles near its outline, each at Distance from its place (inside for a positive
// distance, outside for a negative one): one off the middle of the left side, one off the top right corner
// along the corner's bisector, and one off the first node that the splitting of the bottom side makes (moved
// along the side by 0.6 and across it by 0.8 of the distance).
constexpr double RaftW = 12, RaftD = 8;

std::vector<TLPoint> pilesNearTheOutline(double Distance, double Side) {
  const double node = RaftW / (std::trunc(RaftW / Side) + 1);
  const double diagonal = Distance / std::numbers::sqrt2;
  return {TLPoint::Make(Distance, RaftD / 2 + 0.37), TLPoint::Make(RaftW - diagonal, RaftD - diagonal),
          TLPoint::Make(node + 0.6 * std::fabs(Distance), 0.8 * Distance)};
}

// Piles at 0, 1e-7 m … 0.9 of the snap inside and outside a side, a corner and a side node, on finite-element and
// rigid rafts at the origin and at the site, unturned, turned by odd angles and by 45°, at mesh sides 1 to 3 m:
// every run is valid, every pile carries a share of the load, the piles and the soil carry the load, and the
// result is that of the piles drawn exactly on the outline. Before, a pile a hair inside was refused («Сетка
// плиты 1 вокруг свай вырождена», «TFPSolver.ModifyKMByJet: KM[…] задана некорректно»), 0.1 µm outside refused
// («Сваю … не удалось поставить в узел сетки») and 1 µm outside dropped from a "valid" run.
TEST(PileSnap, PilesAHairOffTheOutlineStandOnItAndActAsDrawnOnIt) {
  struct TCase {
    TPlacement Place;
    TPlateType Type;
    double Side;
    TJetCalcMethod Method;  // columns as piles, or as rigid standing piles
  };
  const TCase cases[] = {{{"at the origin", 0, 0, 0}, ptFiniteElement, 1.5, jcmPile},
                         {{"at the site, turned 23°", 23, 512600.123, 6012700.456}, ptFiniteElement, 1, jcmRigidStanding},
                         {{"at the site, turned 45°", 45, 512600, 6012700}, ptRigid, 2, jcmPile},
                         {{"at the origin, turned 45°", 45, 0, 0}, ptFiniteElement, 3, jcmPile},
                         {{"at the site, turned 17°", 17, 512345.678, 6012345.912}, ptRigid, 1.5, jcmRigidStanding}};
  const double distances[] = {1e-7, 1e-5, 3e-4, 0.9 * Snap};
  for (const TCase& c : cases) {
    const std::string name = std::string(c.Place.Name) + (c.Type == ptRigid ? ", rigid" : ", finite-element") +
                             ", side " + std::to_string(c.Side);
    TRun exact;
    buildRaft(exact.Project, RaftW, RaftD, pilesNearTheOutline(0, c.Side), c.Side, c.Type, c.Place);
    exact.Project->GetSettings()->GetModel()->SetJetCalcMethod(c.Method);
    exact.Execute();
    ASSERT_EQ(exact.Error, "") << name << ", on the outline";
    const TOutcome reference = outcomeOf(exact);
    ASSERT_EQ(reference.PileCount, 9) << name;
    for (const double distance : distances)
      for (const double sign : {1.0, -1.0}) {
        SCOPED_TRACE(name + ", " + std::to_string(sign * distance) + " m inside");
        TRun run;
        buildRaft(run.Project, RaftW, RaftD, pilesNearTheOutline(sign * distance, c.Side), c.Side, c.Type, c.Place);
        run.Project->GetSettings()->GetModel()->SetJetCalcMethod(c.Method);
        run.Execute();
        ASSERT_EQ(run.Error, "");
        const TOutcome o = outcomeOf(run);
        EXPECT_EQ(o.PileCount, 9);
        EXPECT_GT(o.LeastPileForce, 0);
        // The springs' force taken from the stored nodal values misses the solve's own by the discretisation
        // (up to 0.8 % on the 3 m mesh of this small raft): that miss is the exact model's, no more.
        EXPECT_NEAR(o.Piles + o.Soil, o.Load, 0.01 * o.Load) << "piles " << o.Piles << ", soil " << o.Soil;
        EXPECT_NEAR(o.Piles + o.Soil - o.Load, reference.Piles + reference.Soil - reference.Load, 1e-4 * o.Load);
        EXPECT_NEAR(o.Piles, reference.Piles, 1e-3 * o.Load);
        EXPECT_NEAR(o.MeanSettlement, reference.MeanSettlement, 1e-3 * reference.MeanSettlement);
      }
  }
}


// A pile farther outside every plate than the snap carries nothing, and the user is told which: before, 1 µm
// outside, it left the run "valid" without a word (the piles' share fell from 8.44 to 8.25 MN).
TEST(PileSnap, APileOutsideEveryPlateIsNamedInAWarning) {
  TRun run;
  const double side = 1.5;
  std::vector<TLPoint> piles = pilesNearTheOutline(0, side);
  // Twice the snap below the bottom side, then a row of eleven a metre past the right side.
  piles.push_back(TLPoint::Make(RaftW / 3, -2 * Snap));
  for (int k = 0; k < 11; ++k) piles.push_back(TLPoint::Make(RaftW + 1, 0.5 + 0.6 * k));
  buildRaft(run.Project, RaftW, RaftD, piles, side, ptFiniteElement, {"at the site, turned 23°", 23, 512600, 6012700});
  run.Execute();
  ASSERT_EQ(run.Error, "");
  const TOutcome o = outcomeOf(run);
  EXPECT_EQ(o.PileCount, 9);
  EXPECT_NEAR(o.Piles + o.Soil, o.Load, 0.01 * o.Load);
  // The first ten by their numbers (after the six inner piles and the three on the outline), the rest counted.
  const std::string field = "поля Jet " + std::to_string(run.Project->GetModel()->GetJetFields()->GetItem(0)->GetID());
  std::vector<std::string> expected;
  for (int n = 10; n < 20; ++n)
    expected.push_back("Свая " + std::to_string(n) + " " + field + " лежит вне плит и в расчёт не входит.");
  expected.push_back("Других свай " + field + ", лежащих вне плит и не входящих в расчёт: 2.");
  std::vector<std::string> named;
  for (const std::string& text : run.Warnings())
    if (text.find("вне плит") != std::string::npos) named.push_back(text);
  EXPECT_EQ(named, expected);
}

// The ordinary case: the raft of the examples turned by 23° at the site with piles every 1.5 m along its
// outline, every coordinate written to 0.1 mm or 1 mm as a drawing gives them. Before, it was refused at every
// mesh side from 1 to 3 m (two of them here; the small raft above sweeps the sides); unturned, or at full precision,
// it was valid.
TEST(PileSnap, ATurnedRaftWithPilesAlongItsOutlineWrittenToAMillimetreCalculates) {
  struct TCase {
    double Side, Step;  // mesh side; the step the coordinates are written to
  };
  for (const TCase c : {TCase{2, 1e-4}, TCase{3, 1e-3}}) {
    SCOPED_TRACE("side " + std::to_string(c.Side) + ", written to " + std::to_string(c.Step) + " m");
    TRun run;
    std::vector<TLPoint> piles;
    for (int k = 0; k < 20; ++k) piles.push_back({1.5 * k, 0}), piles.push_back({30 - 1.5 * k, 18});
    for (int k = 0; k < 12; ++k) piles.push_back({30, 1.5 * k}), piles.push_back({0, 18 - 1.5 * k});
    examples::BuildRaftExample(run.Project, examples::TRaftVariant::StandingPiles);
    const auto model = run.Project->GetModel();
    run.Project->GetSettings()->GetMesh()->SetSideSize(c.Side);
    const auto field = Supports<IJetFieldIrregular>(model->GetJetFields()->GetItem(0));
    const auto points = field->GetPilePointList();
    const double x0 = 512600, y0 = 6012700;
    points->DeleteRange(0, points->GetCount());
    for (const TLPoint& p : piles) points->AddNew(x0 + p.X, y0 + p.Y);
    TransformModel(model, TPlaneTransform{23 * std::numbers::pi / 180, x0, y0, 0, 0});
    const auto written = [&](const IPtr<common::IKVPoint>& P) {
      P->SetData(std::round(P->GetX() / c.Step) * c.Step, std::round(P->GetY() / c.Step) * c.Step);
    };
    for (const auto& p : model->GetPlates()->GetItem(0)->GetPolygons()->GetItem(0)->GetPoints()->ToArray()) written(p);
    for (const auto& p : points->ToArray()) written(p);
    run.Execute();
    ASSERT_EQ(run.Error, "");
    const TOutcome o = outcomeOf(run);
    EXPECT_EQ(o.PileCount, int32_t(piles.size()));
    EXPECT_GT(o.LeastPileForce, 0);
    EXPECT_NEAR(o.Piles + o.Soil, o.Load, 0.005 * o.Load) << "piles " << o.Piles << ", soil " << o.Soil;
    std::printf("side %.1f m, written to %g m: piles carry %.0f of %.0f kN, mean settlement %.2f mm\n", c.Side, c.Step,
                o.Piles / 1e3, o.Load / 1e3, o.MeanSettlement * 1e3);
  }
}

// A jet field calculated as piles, either way, across two plates 1 mm apart (the raft of the examples cut in two
// between two rows of columns), at mesh side 1.5 m: before, refused («Сетка плиты 1 вокруг свай вырождена»); now
// both plates carry their columns, and every column is carried by one of them.
TEST(PileSnap, AJetFieldAcrossTwoPlatesAMillimetreApartCalculatesAsPiles) {
  const double cut = 16.0003;
  for (const TJetCalcMethod method : {jcmRigidStanding, jcmPile}) {
    SCOPED_TRACE("method " + std::to_string(int(method)));
    TRun run;
    examples::BuildRaftExample(run.Project, examples::TRaftVariant::JetCluster);
    const auto model = run.Project->GetModel();
    run.Project->GetSettings()->GetMesh()->SetSideSize(1.5);
    run.Project->GetSettings()->GetModel()->SetJetCalcMethod(method);
    const double x0 = 512600, y0 = 6012700;
    const auto first = model->GetPlates()->GetItem(0)->GetPolygons()->GetItem(0)->GetPoints();
    first->GetItem(1)->SetData(x0 + cut, y0);
    first->GetItem(2)->SetData(x0 + cut, y0 + 18);
    const auto second =
        examples::AddRectanglePlate(model, "Вторая плита", x0 + cut + 0.001, y0, x0 + 30, y0 + 18, 133.0, 0.8);
    second->SetPlateType(ptFiniteElement);
    model->GetLoads()->GetPlateLoads()->AddNew(second, 20e3);
    model->GetLoads()->GetLinearLoads()->DeleteRange(0, model->GetLoads()->GetLinearLoads()->GetCount());
    run.Execute();
    ASSERT_EQ(run.Error, "");
    const int32_t columns = model->GetJetFields()->GetItem(0)->GetPileCount();
    int32_t carried = 0;
    for (int32_t q = 0; q < 2; ++q) {
      const auto data = run.Results->GetArea(q)->GetData();
      carried += data->GetPileCount();
      EXPECT_GT(data->GetPileCount(), 0) << "plate " << q;
    }
    EXPECT_EQ(carried, columns);
    for (const std::string& text : run.Warnings()) EXPECT_EQ(text.find("лежит вне плит"), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace core::test
