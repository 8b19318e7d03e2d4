// Columns in a row: one rule tells a row from a field for the jet stage, the pile stage and the scheme check; a
// plate standing on a row of columns alone is refused before the run in words naming the columns; the outline, the
// cells and the settlement pass continuously from the row to the field; the conditional foundation calculates a
// bent row and refuses, before the run and naming the field, cells its formula cannot take.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "ExampleProjects.h"
#include "ModelTransform.h"
#include "ProjectRun.h"
#include "Common.Geometry.Predicates.h"
#include "RuvoltCore.CalculatedData.BoreholeData.h"
#include "RuvoltCore.Project.h"
#include "RuvoltCore.Results.InnerTypes.h"
#include "RuvoltCore.Solver.h"
#include "RuvoltCore.Solver.LoadBalance.h"
#include "RuvoltCore.SourceData.ColumnRow.h"

namespace core::test {
namespace {

using common::IPtr;
using common::Make;
using common::Supports;
using common::TPoint2D;

constexpr double cDegree = std::numbers::pi / 180;

// n columns Spacing apart along a line turned by Degrees about (X0, Y0), column k moved across the line by
// Across(k); in long double, so that only the rounding of the result is left.
std::vector<TPoint2D> rowOf(int32_t N, double Spacing, double Degrees, double X0, double Y0,
                            const std::function<double(int32_t)>& Across) {
  const long double a = Degrees * std::numbers::pi_v<long double> / 180, c = std::cos(a), s = std::sin(a);
  std::vector<TPoint2D> result;
  for (int32_t k = 0; k < N; ++k) {
    const long double u = (long double)Spacing * k, v = Across(k);
    result.push_back(TPoint2D::Make(double(X0 + c * u - s * v), double(Y0 + s * u + c * v)));
  }
  return result;
}

// The middle column (or the pair about the middle) moved across by Width: a V of that width.
std::function<double(int32_t)> vOf(int32_t N, double Width) {
  return [N, Width](int32_t k) { return std::min(k, N - 1 - k) == (N - 1) / 2 ? Width : 0.0; };
}

// Every other column moved across by Width, the last one kept on the line: a zigzag.
std::function<double(int32_t)> zigzagOf(int32_t N, double Width) {
  return [N, Width](int32_t k) { return k % 2 == 1 && k != N - 1 ? Width : 0.0; };
}

// The width a layout spreads across its row, against the row's tolerance, known by construction: the tolerance is
// the larger of the diameter and half the spacing; a row up to it, a field from a diameter beyond it, in proportion
// between.
TEST(ColumnRows, OneRuleTellsARowFromAFieldByTheSpacingAndTheDiameter) {
  for (const int32_t n : {3, 5, 8})
    for (const double spacing : {1.2, 3.0, 6.0})
      for (const double diameter : {0.4, 0.8, 1.7, std::numeric_limits<double>::quiet_NaN()})
        for (const double degrees : {0.0, 13.0, 137.3})
          for (const double x0 : {0.0, 512345.678})
            for (const bool isZigzag : {false, true})
              for (const double factor : {0.0, 1e-9, 0.5, 0.99, 1.01, 1.5, 1.99, 2.01, 3.0}) {
                const double d = std::isnan(diameter) ? 1.0 : diameter;
                const double tolerance = std::max(d, spacing / 2), width = factor * tolerance;
                // Wider than that, the layout's longest extent is no longer along the line.
                if (width > 0.3 * spacing * (n - 1)) continue;
                const auto centres =
                    rowOf(n, spacing, degrees, x0, x0 * 11.7, isZigzag ? zigzagOf(n, width) : vOf(n, width));
                const TColumnRow row = ColumnRowOf(centres, diameter);
                SCOPED_TRACE(::testing::Message() << n << " columns " << spacing << " m apart, d " << diameter << ", "
                                                  << degrees << "° at " << x0 << (isZigzag ? ", zigzag" : ", V")
                                                  << ", width " << factor << " × tolerance");
                ASSERT_NEAR(row.Width, width, 1e-7);
                ASSERT_NEAR(row.Tolerance, tolerance, 1e-7);
                EXPECT_EQ(row.IsRow(), factor <= 1);
                EXPECT_NEAR(row.FieldShare(), std::clamp((factor - 1) * tolerance / d, 0.0, 1.0), 1e-6);
                EXPECT_EQ(row.First, 0u);
                EXPECT_EQ(row.Last, size_t(n - 1));
              }
}

// ---------------------------------------------------------------------------------------------------------
// A plate standing on its columns alone

// The raft of the examples with piles (finite elements, at the site) on five columns at y = 9, x = 3 … 27 of the
// plate, the middle one Bend off their row, calculated as standing on the columns alone; Frame redraws the whole.
IPtr<IRuvoltProjectExt> raftOnARow(double Bend, TPlateType Type, const TPlaneTransform& Frame, int32_t Count = 5) {
  const IPtr<IRuvoltProjectExt> project = Make<TProject>();
  examples::BuildRaftExample(project, examples::TRaftVariant::StandingPiles);
  const auto model = project->GetModel();
  const auto columns = Supports<IJetFieldIrregular>(model->GetJetFields()->GetItem(0))->GetPilePointList();
  columns->Clear();
  for (int32_t i = 0; i < Count; ++i) columns->AddNew(512600 + 3 + 6 * i, 6012700 + 9 + (i == 2 ? Bend : 0));
  project->GetSettings()->GetModel()->SetJetCalcMethod(jcmRigidStanding);
  project->GetSettings()->GetPlate()->SetPlateType(Type);
  TransformModel(model, Frame);
  return project;
}

// The scheme check alone: its error text, empty when it passes.
std::string checkOf(const IPtr<IRuvoltProjectExt>& Project) {
  const auto results = Supports<IInnerResults>(Project->GetResults());
  const auto model = Project->GetModel();
  const auto settings = Project->GetSettings();
  const auto calculated = Project->GetCalculatedData();
  const auto solver = Make<TSolver>(model, results, settings, calculated,
                                    TSolver::MakeParts(model, results, settings, calculated));
  solver->Check();
  if (results->GetEvents() && results->GetEvents()->GetErrorCount() > 0)
    return results->GetResultsManager()->GetErrorText();
  return {};
}

// Tolerance: the larger of the diameter, half the spacing and a third of the plate's reach from the row's middle.
std::string rowRefusal(double Width, double Tolerance, const std::string& Columns = "колонны 1–5") {
  return fmt::format(
      "Расположение свай под плитой 1 неустойчиво: {} поля Jet 1 стоят в один ряд — поперёк ряда они "
      "расходятся на {:.2f} м, не больше {:.2f} м (большего из диаметра колонн, половины шага вдоль ряда и трети "
      "вылета плиты от ряда), и плита, которая по модели учета Jet «Свайный фундамент (БЕЗ УЧЕТА влияния грунта)» "
      "стоит на одних колоннах, поворачивается вокруг ряда. Добавьте колонны в стороне от ряда или выберите модель "
      "«Свайный фундамент (С УЧЕТОМ влияния грунта)».",
      Columns, Width, Tolerance);
}

// Reported on the old code: the straight row refused after meshing by the pile stage alone («Расположение свай под
// плитой 1 неустойчиво»); bent by 1 µm … 1 cm «Осадки плиты 1 слишком большие», «TSLAUSolver.GaussSolve: A[i][i]
// = 0», or a pressure out of balance for the rigid plate turned 13°; bent by 10 cm valid with 12 948 mm, by 50 cm
// valid with 2 560 mm: the plate turned about the row.
TEST(ColumnRowsUnderAPlateOnColumnsAlone, AreRefusedBeforeTheRunNamingTheColumnsWhateverTheBend) {
  const TPlaneTransform frames[] = {{}, {13 * cDegree, 512615, 6012709, -3.25, 7.5}};
  for (const TPlateType type : {ptFiniteElement, ptRigid})
    for (const TPlaneTransform& frame : frames)
      for (const double bend : {0.0, 1e-6, 1e-3, 1e-2, 0.1, 0.5, 2.99, 3.01, 3.59}) {
        SCOPED_TRACE(::testing::Message() << "bend " << bend << ", plate type " << type << ", turned "
                                          << frame.Angle / cDegree << "°");
        const std::string text = checkOf(raftOnARow(bend, type, frame));
        // The plate 18 m wide reaches 9 m and half the bend from the row's middle: a third of that is more than
        // half the spacing (3 m) for any bend, and the bend passes it at 3.6 m.
        EXPECT_EQ(text, "Расчет не выполнен.\r\n" + rowRefusal(bend, (9 + bend / 2) / 3)) << text;
      }
  // Beyond a third of the plate's reach the columns hold the plate by the check; two columns never do.
  EXPECT_EQ(checkOf(raftOnARow(3.61, ptFiniteElement, {})), "");
  EXPECT_EQ(checkOf(raftOnARow(0.5, ptRigid, frames[1], 2)),
            "Расчет не выполнен.\r\nРасположение свай под плитой 1 неустойчиво: под плитой только две колонны "
            "(колонны 1, 2 поля Jet 1), а плите, которая по модели учета Jet «Свайный фундамент (БЕЗ УЧЕТА влияния "
            "грунта)» стоит на одних колоннах, нужны хотя бы три колонны не в один ряд. Добавьте колонны или выберите "
            "модель «Свайный фундамент (С УЧЕТОМ влияния грунта)».");
}

// The raft with piles on seven columns 4 m apart along its middle (y = 9, x = 3 … 27), zigzagging Width across it
// about that line (the first, third, … column above it), standing on the columns alone, with 1.6 MN more near a
// corner (x = 28, y = 17) so that the load turns the plate about the row; Frame redraws the whole.
IPtr<IRuvoltProjectExt> raftOnAZigzag(double Width, TPlateType Type, const TPlaneTransform& Frame) {
  const IPtr<IRuvoltProjectExt> project = Make<TProject>();
  examples::BuildRaftExample(project, examples::TRaftVariant::StandingPiles);
  const auto model = project->GetModel();
  const auto columns = Supports<IJetFieldIrregular>(model->GetJetFields()->GetItem(0))->GetPilePointList();
  columns->Clear();
  for (int32_t i = 0; i < 7; ++i) columns->AddNew(512600 + 3 + 4 * i, 6012700 + 9 + (i % 2 == 0 ? 0.5 : -0.5) * Width);
  model->GetLoads()->GetPointLoads()->AddNew(512600 + 28, 6012700 + 17, 1.6e6, 0, 0);
  project->GetSettings()->GetMesh()->SetSideSize(3);
  project->GetSettings()->GetModel()->SetJetCalcMethod(jcmRigidStanding);
  project->GetSettings()->GetPlate()->SetPlateType(Type);
  TransformModel(model, Frame);
  return project;
}

// The plate enters the rule: columns spread across their row by more than half the spacing passed, and a load at
// the plate's side turned it about them. Here the row's tolerance by the columns is 2 m (half the spacing), by the
// plate 3 m (a third of its reach, 9 m, from the row's middle): up to that the plate is refused in the row's words;
// beyond it, through 1.01, 1.5, 2 and 5 times it, the run is valid and the plate settles by centimetres, its side at
// most thrice the mean, the tilt no larger than at the threshold. Measured on the old code: 2.97 m passed the check.
TEST(ColumnRowsUnderAPlateOnColumnsAlone, HoldThePlateOnlyWhenTheySpreadByAThirdOfItsReach) {
  const TPlaneTransform frames[] = {{}, {13 * cDegree, 512615, 6012709, -3.25, 7.5}};
  for (const TPlateType type : {ptFiniteElement, ptRigid})
    for (const TPlaneTransform& frame : frames) {
      SCOPED_TRACE(::testing::Message() << "plate type " << type << ", turned " << frame.Angle / cDegree << "°");
      EXPECT_EQ(checkOf(raftOnAZigzag(2.97, type, frame)),
                "Расчет не выполнен.\r\n" + rowRefusal(2.97, 3.0, "колонны 1–7"));
      // Measured: the mean 6 … 9 cm (the columns carry 36 MN), the largest 19 cm for the finite-element plate and
      // 12 cm for the rigid one at 1.01 times, less beyond.
      double first = 0;
      for (const double factor : {1.01, 1.5, 2.0, 5.0}) {
        const TSettledPlates run = SettlePlates(raftOnAZigzag(3 * factor, type, frame));
        ASSERT_EQ(run.Failure, "") << factor;
        EXPECT_GT(run.Mean, 0.03) << factor;
        EXPECT_LT(run.Max, 3 * run.Mean) << factor;
        if (first == 0) first = run.Max;
        EXPECT_LE(run.Max, first) << factor;
      }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Jet columns from row to field

// The finite-element raft of the examples (mesh side 3 m) over five columns 3 m apart across its middle, the middle
// one Width off the row; diameters 0.5 m and 0.6 m by layer and moduli rising by layer, so that the field is read
// triangle by triangle where it has triangles; turned 13° at the site.
TSettledPlates runRow(TJetCalcMethod Method, double Width) {
  const IPtr<IRuvoltProjectExt> project = Make<TProject>();
  examples::BuildRaftExample(project);
  project->GetSettings()->GetMesh()->SetSideSize(3);
  const auto model = project->GetModel();
  const auto field = model->GetJetFields()->AddNewIrregular();
  field->SetZTop(133.0);
  field->SetLength(9);
  for (int32_t i = 0; i < field->GetJetSoilCount(); ++i) {
    field->GetJetSoil(i)->SetDiameter(i % 2 == 0 ? 0.5 : 0.6);
    field->GetJetSoil(i)->SetDefMod(250e6 + 50e6 * i);
    field->GetJetSoil(i)->SetWeight(21000);
  }
  for (int32_t i = 0; i < 5; ++i) field->GetPilePointList()->AddNew(512609.0 + 3 * i, 6012709.0 + (i == 2 ? Width : 0));
  project->GetSettings()->GetModel()->SetJetCalcMethod(Method);
  TransformModel(model, {13 * cDegree, 512615, 6012709, 0, 0});
  return SettlePlates(project);
}

// Reported on the old code, a V-bent row (mean settlement): the reinforced soil jumped from 2.788 to 2.496 mm as
// the width passed the diameter; the conditional foundation refused the row once wider than a column, blaming the
// soils («kB (JetFields[0]) задана некорректно»). Here the row's tolerance is half the spacing, 1.5 m: the widths
// straddle the diameter, the tolerance and a diameter beyond it, where the field's own cells take over.
TEST(JetColumnsFromRowToField, SettleContinuouslyAsTheRowWidens) {
  for (const TJetCalcMethod method : {jcmMGSU, jcmConditionalFoundation}) {
    SCOPED_TRACE(::testing::Message() << "jet method " << method);
    const TSettledPlates straight = runRow(method, 0);
    ASSERT_EQ(straight.Failure, "");
    for (const double width : {0.6, 1.5, 2.1}) {
      const TSettledPlates below = runRow(method, 0.99 * width), above = runRow(method, 1.01 * width);
      ASSERT_EQ(below.Failure, "") << width;
      ASSERT_EQ(above.Failure, "") << width;
      EXPECT_NEAR(above.Mean, below.Mean, 0.01 * below.Mean) << width;
      EXPECT_NEAR(above.Max, below.Max, 0.01 * below.Max) << width;
    }
  }
}

// The conditional foundation takes the soil around a column as a ring of width √Ac − 1.5·d: a grid of 1.5 m under
// columns of 1.1 m leaves none (1.5·d = 1.65 m), one under columns of 0.9 m does (1.35 m). The old check let both
// through, and the summation then failed in the run blaming the soils («проверьте грунты скважин»).
TEST(JetColumnsFromRowToField, TheConditionalFoundationRefusesCellsItCannotTakeNamingTheField) {
  for (const bool isRegular : {false, true})
    for (const double diameter : {1.1, 0.9}) {
      SCOPED_TRACE(::testing::Message() << (isRegular ? "regular" : "irregular") << ", d " << diameter);
      const IPtr<IRuvoltProjectExt> project = Make<TProject>();
      examples::BuildRaftExample(project);
      const auto model = project->GetModel();
      IPtr<IJetField> field;
      if (isRegular) {
        const auto regular = model->GetJetFields()->AddNewRegular();
        regular->SetStep(1.5);
        for (const auto& [x, y] : {std::pair{6.0, 3.0}, {12.0, 3.0}, {12.0, 9.0}, {6.0, 9.0}})
          regular->GetField()->GetPoints()->AddNew(512600 + x, 6012700 + y);
        field = regular;
      } else {
        const auto irregular = model->GetJetFields()->AddNewIrregular();
        for (int32_t j = 0; j < 5; ++j)
          for (int32_t i = 0; i < 5; ++i) irregular->GetPilePointList()->AddNew(512606.0 + 1.5 * i, 6012703.0 + 1.5 * j);
        field = irregular;
      }
      field->SetZTop(133.0);
      field->SetLength(6);
      for (int32_t i = 0; i < field->GetJetSoilCount(); ++i) {
        field->GetJetSoil(i)->SetDiameter(diameter);
        field->GetJetSoil(i)->SetDefMod(250e6 + 50e6 * i);
        field->GetJetSoil(i)->SetWeight(21000);
      }
      project->GetSettings()->GetModel()->SetJetCalcMethod(jcmConditionalFoundation);
      const std::string text = checkOf(project);
      if (diameter < 1) {
        EXPECT_EQ(text, "");
        continue;
      }
      EXPECT_NE(text.find("\r\nПоле Jet 1: модель учета Jet «Условный фундамент» считает грунт вокруг колонны "
                          "кольцом шириной √Ac − 1,5·d, а здесь ячейка колонны площадью Ac = 2.25 м² (√Ac = 1.5 м) "),
                std::string::npos)
          << text;
      EXPECT_NE(text.find("(1,5·d = 1.65 м при d = 1.1 м), и кольца не остаётся."), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace core::test

namespace core::test {
namespace {

// The raft of the examples (mesh side Side) over five columns 3 m apart across its middle, the middle one Bend off
// the row; diameters 0.5 m and 0.6 m by layer (mixed) or 0.6 m throughout, moduli rising by layer; at the origin or
// turned 13° at the site.
TSettledPlates runBentRow(TJetCalcMethod Method, bool IsMixed, TPlateType Type, bool IsTurned, double Bend,
                          double Side = 2) {
  const IPtr<IRuvoltProjectExt> project = Make<TProject>();
  examples::BuildRaftExample(project);
  project->GetSettings()->GetMesh()->SetSideSize(Side);
  project->GetSettings()->GetPlate()->SetPlateType(Type);
  const auto model = project->GetModel();
  const auto field = model->GetJetFields()->AddNewIrregular();
  field->SetZTop(133.0);
  field->SetLength(9);
  for (int32_t i = 0; i < field->GetJetSoilCount(); ++i) {
    field->GetJetSoil(i)->SetDiameter(IsMixed && i % 2 == 0 ? 0.5 : 0.6);
    field->GetJetSoil(i)->SetDefMod(250e6 + 50e6 * i);
    field->GetJetSoil(i)->SetWeight(21000);
  }
  for (int32_t i = 0; i < 5; ++i) field->GetPilePointList()->AddNew(512609.0 + 3 * i, 6012709.0 + (i == 2 ? Bend : 0));
  project->GetSettings()->GetModel()->SetJetCalcMethod(Method);
  if (IsTurned)
    TransformModel(model, {13 * cDegree, 512615, 6012709, 0, 0});
  else
    TransformModel(model, {0, 0, 0, -512615, -6012709});
  return SettlePlates(project);
}

struct TBentRowCase {
  TJetCalcMethod Method;
  bool IsMixed;
  TPlateType Type;
  bool IsTurned;
};

// Reported on the old code (the V-bent row under the raft meshed at 2 m, turned 13° at the site, or at the origin):
// under the effective modulus the mean stepped by 1.3 % (mixed diameters) and 1.6 % (equal ones) as the middle
// column passed 0.505 → 0.510 m, where one more mesh node entered the row's outline and took the whole
// reinforcement; the rigid plate by 0.8 % and 1.1 %. Each node now takes the share of its cell that the outline
// covers. The bends of the table (0, 1 µm, 1 mm, 1 cm; 10 cm; 0.5 m with the widths 0.9–1.1 d about the diameter
// d = 0.6 m) each with its neighbours; a plate standing on the row alone is refused before the run, naming the
// columns, at every bend of the table. The run's own balances check that the load is carried. The whole table
// (every method, both diameters, both plates, both frames, the bends 0.45–0.66 m by 5 mm) runs with RV_FULL_SWEEP.
TEST(JetColumnsFromRowToField, SettleContinuouslyAsMeshNodesEnterTheOutline) {
  const bool isFull = std::getenv("RV_FULL_SWEEP") != nullptr;
  std::vector<std::vector<double>> fullChains = {{0, 1e-6, 1e-3, 1e-2}, {0.099, 0.1, 0.101}, {}};
  for (int32_t k = 0; k <= 42; ++k) fullChains.back().push_back(0.45 + 0.005 * k);
  // A short run: the mended method with both plates and diameters at the site, over the old step, the straight
  // row and the width of one diameter; the full one: the whole table.
  const std::vector<std::vector<double>> shortChains = {{0, 1e-6}, {0.505, 0.51}, {0.594, 0.606}};
  std::vector<TBentRowCase> cases;
  for (const TJetCalcMethod method : {jcmMGSU, jcmConditionalFoundation, jcmRigidStanding, jcmPile})
    for (const bool isMixed : {true, false})
      for (const TPlateType type : {ptFiniteElement, ptRigid})
        for (const bool isTurned : {true, false})
          if (isFull || (method == jcmMGSU && isTurned && isMixed != (type == ptRigid)))
            cases.push_back({method, isMixed, type, isTurned});
  for (const TBentRowCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "jet method " << c.Method << (c.IsMixed ? ", mixed d" : ", equal d")
                                      << (c.Type == ptRigid ? ", rigid" : ", finite elements")
                                      << (c.IsTurned ? ", turned at the site" : ", at the origin"));
    for (const std::vector<double>& chain : isFull ? fullChains : shortChains) {
      if (!isFull && c.Type == ptRigid && chain.front() != 0.505) continue;
      TSettledPlates last;
      double lastBend = 0;
      for (const double bend : chain) {
        const TSettledPlates run = runBentRow(c.Method, c.IsMixed, c.Type, c.IsTurned, bend);
        if (c.Method == jcmRigidStanding) {
          // The width and the reach as the check measures them, in the turned frame, may round either way at the
          // last digit shown.
          bool isSame = false;
          for (const double dw : {-1e-9, 1e-9})
            for (const double dt : {-1e-9, 1e-9})
              isSame = isSame || run.Failure == "Расчет не выполнен.\r\n" + rowRefusal(bend + dw, (9 + bend / 2) / 3 + dt);
          EXPECT_TRUE(isSame) << bend << ": " << run.Failure;
          continue;
        }
        ASSERT_EQ(run.Failure, "") << bend;
        ASSERT_GT(run.Mean, 0) << bend;
        if (bend != chain.front()) {
          EXPECT_NEAR(run.Mean, last.Mean, 0.01 * last.Mean) << lastBend << " → " << bend;
          EXPECT_NEAR(run.Max, last.Max, 0.01 * last.Max) << lastBend << " → " << bend;
        }
        last = run;
        lastBend = bend;
      }
    }
  }
}

// A mesh of Nx × Ny squares of side H split by alternating diagonals, every inner node moved by up to a fifth of H,
// turned 13° at the site; and a band outline about a bent row across it. The node cells share out the mesh (their
// areas sum to the mesh's), and the covered shares weighted by the cells' areas sum to the part of the mesh that the
// outline covers, by the clipping of the whole mesh outline; a cell wholly inside takes exactly 1, one apart 0.
TEST(JetShareOfNodeCells, SharesBalanceTheOutlineOverTheMesh) {
  const int32_t nx = 9, ny = 6;
  const double h = 2;
  const TPlaneTransform frame{13 * cDegree, 512615, 6012709, 0, 0};
  auto place = [&](double X, double Y) {
    frame.Apply(X, Y);
    return common::TLPoint::Make(X, Y);
  };
  std::vector<common::TLPoint> points;
  uint32_t seed = 12345;
  auto jitter = [&]() {
    seed = seed * 1664525u + 1013904223u;
    return (double(seed >> 8) / double(1u << 24) - 0.5) * 0.4 * h;
  };
  for (int32_t j = 0; j <= ny; ++j)
    for (int32_t i = 0; i <= nx; ++i) {
      const bool isInner = i > 0 && i < nx && j > 0 && j < ny;
      const double dx = isInner ? jitter() : 0, dy = isInner ? jitter() : 0;
      points.push_back(place(512600 + h * i + dx, 6012700 + h * j + dy));
    }
  std::vector<TMeshElem> elems;
  auto node = [&](int32_t i, int32_t j) { return j * (nx + 1) + i; };
  for (int32_t j = 0; j < ny; ++j)
    for (int32_t i = 0; i < nx; ++i) {
      const int32_t a = node(i, j), b = node(i + 1, j), c = node(i + 1, j + 1), d = node(i, j + 1);
      if ((i + j) % 2 == 0)
        elems.push_back({a, b, c}), elems.push_back({a, c, d});
      else
        elems.push_back({a, b, d}), elems.push_back({b, c, d});
    }
  const std::vector<common::TLPoint> plate = {place(512600, 6012700), place(512600 + h * nx, 6012700),
                                              place(512600 + h * nx, 6012700 + h * ny), place(512600, 6012700 + h * ny)};
  const auto cells = MeshNodeCells(points, elems);
  auto areaOf = [](const std::vector<common::TLPoint>& Ring) {
    double a = 0;
    for (size_t k = 1; k + 1 < Ring.size(); ++k)
      a += (Ring[k].X - Ring[0].X) * (Ring[k + 1].Y - Ring[0].Y) - (Ring[k + 1].X - Ring[0].X) * (Ring[k].Y - Ring[0].Y);
    return std::fabs(a) / 2;
  };
  double cellSum = 0;
  for (const auto& cell : cells)
    for (const auto& piece : cell) cellSum += areaOf(piece);
  EXPECT_NEAR(cellSum, h * h * nx * ny, 1e-9 * h * h * nx * ny);
  for (const double bend : {0.0, 1e-6, 0.3, 0.507, 1.5}) {
    SCOPED_TRACE(::testing::Message() << "bend " << bend);
    // A band 1.2 m about a V-bent row across the mesh (a hexagon), entirely within the mesh's middle.
    const std::vector<common::TLPoint> band = {
        place(512603, 6012705.4),        place(512609, 6012705.4 + bend), place(512615, 6012705.4),
        place(512615, 6012706.6),        place(512609, 6012706.6 + bend), place(512603, 6012706.6)};
    double weighted = 0;
    for (size_t k = 0; k < cells.size(); ++k) {
      const double share = JetFieldShareOfCell(band, cells[k], points[k]);
      ASSERT_GE(share, 0);
      ASSERT_LE(share, 1);
      double own = 0;
      for (const auto& piece : cells[k]) own += areaOf(piece);
      weighted += share * own;
      bool isApart = true;
      for (const auto& piece : cells[k]) {
        double covered = 0, sx, sy;
        CommonPartOfRings(piece, band, piece[0], covered, sx, sy);
        isApart = isApart && covered == 0;
      }
      if (isApart) {
        EXPECT_EQ(share, 0) << k;
      }
    }
    double covered = 0, sx, sy;
    CommonPartOfRings(plate, band, plate[0], covered, sx, sy);
    EXPECT_NEAR(weighted, covered, 1e-9 * covered);
    // The hexagon's area: its two long sides bend alike, so it keeps 12 m × 1.2 m.
    EXPECT_NEAR(covered, 12 * 1.2, 1e-9 * 14.4);
  }
}

// A field whose outline covers the whole plate: every node's cell lies wholly in it, so every node is reinforced
// exactly as a node in a field was before the cells shared it out (the run's boreholes equal, layer by layer, the
// boreholes made at the nodes alone).
TEST(JetShareOfNodeCells, AFieldOverTheWholePlateReinforcesEveryNodeAsAPointInIt) {
  const IPtr<IRuvoltProjectExt> project = Make<TProject>();
  examples::BuildRaftExample(project);
  project->GetSettings()->GetMesh()->SetSideSize(3);
  const auto model = project->GetModel();
  const std::vector<common::TLPoint> plate = common::RingOf(model->GetPlates()->GetItem(0)->GetPolygons()->GetItem(0));
  double x1 = INFINITY, y1 = INFINITY, x2 = -INFINITY, y2 = -INFINITY;
  for (const auto& p : plate) x1 = std::fmin(x1, p.X), y1 = std::fmin(y1, p.Y), x2 = std::fmax(x2, p.X), y2 = std::fmax(y2, p.Y);
  const auto field = model->GetJetFields()->AddNewRegular();
  field->SetStep(3);
  for (const auto& [x, y] : {std::pair{x1 - 3, y1 - 3}, {x2 + 3, y1 - 3}, {x2 + 3, y2 + 3}, {x1 - 3, y2 + 3}})
    field->GetField()->GetPoints()->AddNew(x, y);
  field->SetZTop(133.0);
  field->SetLength(6);
  for (int32_t i = 0; i < field->GetJetSoilCount(); ++i) {
    field->GetJetSoil(i)->SetDiameter(0.6);
    field->GetJetSoil(i)->SetDefMod(250e6 + 50e6 * i);
    field->GetJetSoil(i)->SetWeight(21000);
  }
  project->GetSettings()->GetModel()->SetJetCalcMethod(jcmMGSU);
  TransformModel(model, {13 * cDegree, 512615, 6012709, 0, 0});
  ASSERT_EQ(SettlePlates(project).Failure, "");
  const auto results = Supports<IInnerResults>(project->GetResults());
  const auto boreholeData = project->GetCalculatedData()->GetBoreholeData();
  int32_t reinforced = 0;
  for (int32_t a = 0; a < results->GetAreaCount(); ++a) {
    const auto area = results->GetArea(a);
    if (area->GetGeometry()->GetPlateIndex() < 0) continue;
    for (int32_t j = 0; j < area->GetMesh()->GetPointCount(); ++j) {
      const auto run = area->GetGeology()->GetBorehole(j);
      const auto alone = boreholeData->CreateVirtualBorehole(area->GetMesh()->GetPoint(j), true);
      const auto runLayers = run->GetSoilLayers(), aloneLayers = alone->GetSoilLayers();
      ASSERT_EQ(runLayers->GetCount(), aloneLayers->GetCount()) << j;
      for (int32_t l = 0; l < runLayers->GetCount(); ++l) {
        EXPECT_EQ(runLayers->GetItem(l)->GetL(), aloneLayers->GetItem(l)->GetL()) << j << " " << l;
        EXPECT_EQ(runLayers->GetItem(l)->GetSoil()->GetDefMod(), aloneLayers->GetItem(l)->GetSoil()->GetDefMod())
            << j << " " << l;
        if (runLayers->GetItem(l)->GetSoil()->GetIsReinforced()) ++reinforced;
      }
    }
  }
  EXPECT_GT(reinforced, 0);
}

}  // namespace
}  // namespace core::test
