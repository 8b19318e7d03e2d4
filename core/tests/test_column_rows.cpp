// Columns in a row: one rule tells a row from a field for the jet stage, the pile stage and the scheme check; a
// plate standing on a row of columns alone is refused before the run in words naming the columns; the outline, the
// cells and the settlement pass continuously from the row to the field; the conditional foundation calculates a
// bent row and refuses, before the run and naming the field, cells its formula cannot take.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "ExampleProjects.h"
#include "ModelTransform.h"
#include "ProjectRun.h"
#include "RuvoltCore.Project.h"
#include "RuvoltCore.Results.InnerTypes.h"
#include "RuvoltCore.Solver.h"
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
  // A rigid plate on the raft's own side (2 m, 1/9 of the width) is warned of its mesh.
  if (Type == ptRigid) project->GetSettings()->GetMesh()->SetSideSize(1.4);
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
  // The coarsest sides the check lets pass without a word (1/8 and 1/12 of the width).
  project->GetSettings()->GetMesh()->SetSideSize(Type == ptRigid ? 1.4 : 2.2);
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
