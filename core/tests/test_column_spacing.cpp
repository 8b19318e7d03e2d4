// Columns taken as piles closer than the pile models hold: a warning naming the field, the step and the diameter
// from one and a half diameters down to touching columns, a refusal for columns that overlap; the other jet models
// and columns far enough apart pass without a word.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "ExampleProjects.h"
#include "RuvoltCore.Project.h"
#include "RuvoltCore.SchemeChecker.Messager.h"

namespace core::test {
namespace {

using common::IPtr;
using common::Make;
using common::Supports;

struct TCheck {
  std::vector<std::string> Errors, Warnings;
};

TCheck checkOf(const IPtr<IRuvoltProjectExt>& Project) {
  Supports<ISolver>(Project->GetSolverExecutor())->Check();
  TCheck result;
  if (const auto events = Project->GetResults()->GetEvents())
    for (const auto& event : events->ToArray())
      (event->GetEventClass() == scecError ? result.Errors : result.Warnings)
          .push_back(TSCMessager().GetTextByEvent(event));
  return result;
}

// The finite-element raft of the examples over one jet field of columns Step apart, of diameter Diameter in every
// soil: a square or a triangular grid over the raft, or 5 × 5 columns placed by hand as a grid turned by 13°
// about its first column at the site.
enum TLayout { lySquare, lyTriangular, lyPlaced };

IPtr<IRuvoltProjectExt> raftOnColumns(TLayout Layout, double Step, double Diameter, TJetCalcMethod Method) {
  const IPtr<IRuvoltProjectExt> project = Make<TProject>();
  examples::BuildRaftExample(project);
  const double x0 = 512600, y0 = 6012700;
  const auto fields = project->GetModel()->GetJetFields();
  IPtr<IJetField> field;
  if (Layout == lyPlaced) {
    const auto placed = fields->AddNewIrregular();
    const long double a = 13 * std::numbers::pi_v<long double> / 180;
    for (int32_t j = 0; j < 5; ++j)
      for (int32_t i = 0; i < 5; ++i) {
        const long double u = (long double)Step * i, v = (long double)Step * j;
        placed->GetPilePointList()->AddNew(double(x0 + 8 + std::cos(a) * u - std::sin(a) * v),
                                           double(y0 + 3 + std::sin(a) * u + std::cos(a) * v));
      }
    field = placed;
  } else {
    const auto regular = fields->AddNewRegular();
    regular->SetConfigurationType(Layout == lySquare ? ctQuad : ctTriangle);
    regular->SetStep(Step);
    for (const auto& [x, y] : {std::pair{1.0, 1.0}, {29.0, 1.0}, {29.0, 17.0}, {1.0, 17.0}})
      regular->GetField()->GetPoints()->AddNew(x0 + x, y0 + y);
    field = regular;
  }
  field->SetZTop(133.0);
  field->SetLength(9);
  for (int32_t i = 0; i < field->GetJetSoilCount(); ++i) {
    field->GetJetSoil(i)->SetDiameter(Diameter);
    field->GetJetSoil(i)->SetDefMod(2e8);
    field->GetJetSoil(i)->SetWeight(21000);
  }
  project->GetSettings()->GetModel()->SetJetCalcMethod(Method);
  project->GetSettings()->GetModel()->SetPileCountType(pctCluster);
  return project;
}

}  // namespace

// A cluster of jet columns 2 m apart under the raft settles less as the columns thicken up to a diameter of about
// 1.2 m and more beyond it (by 1.4 % at 1.4 m, 15 % at 1.5 m, 47 % at 2 m against 1.2 m): closer than one and a
// half diameters the thicker column shows the larger settlement. The scheme check warns from there (swept at 0.99
// and 1.01 of the bound, and at 1.5, 2 and 5 times it) down to columns that touch, and refuses columns that
// overlap, under both pile models and for a square, a triangular and a placed grid; the effective modulus says
// nothing of it.
TEST(ColumnSpacingOfPiles, CloserThanOneAndAHalfDiametersIsWarnedOverlappingIsRefused) {
  const double step = 2;
  struct TCase {
    double StepInBounds;  // the step in units of 1.5·d
    int32_t Errors, Warnings;
  };
  const TCase cases[] = {{5, 0, 0}, {2, 0, 0}, {1.5, 0, 0}, {1.01, 0, 0}, {0.99, 0, 1},
                         {1 / 1.5, 0, 1},  // touching: a step of one diameter
                         {0.99 / 1.5, 1, 0}};
  for (const TLayout layout : {lySquare, lyTriangular, lyPlaced})
    for (const TJetCalcMethod method : {jcmPile, jcmRigidStanding})
      for (const TCase& c : cases) {
        const double diameter = step / (1.5 * c.StepInBounds);
        SCOPED_TRACE(::testing::Message() << "layout " << layout << ", method " << method << ", step " << c.StepInBounds
                                          << " of 1.5 d, d " << diameter);
        const TCheck check = checkOf(raftOnColumns(layout, step, diameter, method));
        ASSERT_EQ(int32_t(check.Errors.size()), c.Errors) << (check.Errors.empty() ? "" : check.Errors[0]);
        ASSERT_EQ(int32_t(check.Warnings.size()), c.Warnings) << (check.Warnings.empty() ? "" : check.Warnings[0]);
        const std::string text = c.Errors > 0 ? check.Errors[0] : c.Warnings > 0 ? check.Warnings[0] : "";
        if (text.empty()) continue;
        const std::string where = layout == lyPlaced ? "Поле Jet 1: колонны 1 и 2 стоят в 2 м друг от друга, ближе "
                                                     : "Поле Jet 1: шаг колонн 2 м меньше ";
        EXPECT_EQ(text.rfind(where, 0), 0u) << text;
        EXPECT_NE(text.find(method == jcmPile ? "«Свайный фундамент (С УЧЕТОМ влияния грунта)»"
                                              : "«Свайный фундамент (БЕЗ УЧЕТА влияния грунта)»"),
                  std::string::npos)
            << text;
      }
  // The whole text, once.
  EXPECT_EQ(checkOf(raftOnColumns(lySquare, 2, 1.6, jcmPile)).Warnings,
            std::vector<std::string>{
                "Поле Jet 1: шаг колонн 2 м меньше полутора диаметров колонн (1,5·d = 2.4 м при d = 1.6 м). Модель "
                "учета Jet «Свайный фундамент (С УЧЕТОМ влияния грунта)» считает колонны отдельными сваями, которые "
                "влияют друг на друга через грунт между ними, и ближе 1,5·d выходит за пределы метода: чем толще "
                "колонны, тем больше осадка. Для осадки в пределах метода расставьте колонны не чаще чем через 2.4 м "
                "или уменьшите диаметр до 1.33 м."});
  EXPECT_EQ(checkOf(raftOnColumns(lySquare, 2, 2.5, jcmRigidStanding)).Errors,
            std::vector<std::string>{
                "Поле Jet 1: шаг колонн 2 м меньше диаметра колонн 2.5 м, и колонны перекрываются, а модель учета "
                "Jet «Свайный фундамент (БЕЗ УЧЕТА влияния грунта)» считает каждую колонну отдельной сваей полного "
                "сечения. Расставьте колонны не чаще чем через диаметр или выберите модель «Эффективный модуль»."});
  // The effective modulus takes the columns as a composite soil, not as piles.
  EXPECT_EQ(checkOf(raftOnColumns(lySquare, 2, 1.6, jcmMGSU)).Warnings, std::vector<std::string>{});
  EXPECT_EQ(checkOf(raftOnColumns(lySquare, 2, 1.6, jcmMGSU)).Errors, std::vector<std::string>{});
}

}  // namespace core::test
