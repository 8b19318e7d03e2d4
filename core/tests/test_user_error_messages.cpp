// Every error a user can cause from a project, run as the program runs it (the check, then the calculation),
// and the message the user then reads: a Russian sentence that names the object to change, with the
// calculation's own text as the detail where there is one.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "ExampleProjects.h"
#include "RuvoltCore.Lib.Extended.h"
#include "RuvoltCore.Project.h"
#include "RuvoltCore.Solver.Checks.h"
#include "RuvoltCore.Solver.Pile.h"
#include "RuvoltCore.UserMessages.h"
#include "SyntheticProject.h"

namespace core::test {
namespace {

using common::IPtr;
using common::Supports;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// What the program shows after the user asked for a calculation of Project: the check's errors, else the
// failure of the run; empty when the run gave valid results.
std::string messageOf(const IPtr<IRuvoltProjectExt>& Project) {
  const IPtr<ISolver> solver = Supports<ISolver>(Project->GetSolverExecutor());
  const IPtr<IResults> results = Project->GetResults();
  const IPtr<IResultsManager> manager = results->GetResultsManager();
  solver->Check();
  if (const auto events = results->GetEvents(); events && events->GetErrorCount() > 0) return manager->GetErrorText();
  Project->GetSolverExecutor()->Execute();
  if (results->GetIsValid()) return {};
  const auto events = results->GetEvents();
  return FailedCalculationText(manager->GetErrorText(), events && events->GetErrorCount() > 0,
                               solver->GetErrorText());
}

struct TMessageCase {
  const char* Name;
  // Spoils the project; answers the name of the object the message must name.
  std::function<std::string(IRuvoltProjectExt&)> Spoil;
  std::vector<std::string> Parts;  // what the message says, in its own words
};

IPtr<ISoil> firstSoil(IRuvoltProjectExt& P) {
  return P.GetModel()->GetGeology()->GetBoreholes()->GetItem(0)->GetSoilLayers()->GetItem(0)->GetSoil();
}
IPtr<IPlate> firstPlate(IRuvoltProjectExt& P) { return P.GetModel()->GetPlates()->GetItem(0); }
std::string plateName(IRuvoltProjectExt& P) { return "Плита " + std::to_string(firstPlate(P)->GetID()); }
std::string soilName(IRuvoltProjectExt& P) { return "Грунт " + firstSoil(P)->GetIGE(); }

}  // namespace

TEST(UserErrorMessages, EveryErrorAUserCanCauseNamesItsObject) {
  const std::vector<TMessageCase> cases = {
      {"NaN tolerance",
       [](IRuvoltProjectExt& P) {
         P.GetSettings()->GetCalc()->SetNormEps(NaN);
         return std::string("Настройки расчёта");
       },
       {"точность сходимости итераций (NormEps) равно «не число»"}},
      {"plate of thickness 0",
       [](IRuvoltProjectExt& P) {
         firstPlate(P)->SetThickness(0);
         return plateName(P);
       },
       {": толщина 0 м", "Задайте толщину плиты"}},
      {"plate of modulus 0",
       [](IRuvoltProjectExt& P) {
         firstPlate(P)->SetDefMod(0);
         return plateName(P);
       },
       {": модуль деформации 0 МПа"}},
      {"borehole layer of thickness -3",
       [](IRuvoltProjectExt& P) {
         const auto borehole = P.GetModel()->GetGeology()->GetBoreholes()->GetItem(0);
         borehole->GetSoilLayers()->GetItem(0)->SetL(-3);
         return "Скважина " + std::to_string(borehole->GetID());
       },
       {": слой 1 имеет толщину -3 м"}},
      {"soil with Poisson ratio 0.5",
       [](IRuvoltProjectExt& P) {
         firstSoil(P)->SetNu(0.5);
         return soilName(P);
       },
       {": коэффициент Пуассона 0.5"}},
      {"plate outline with a NaN vertex",
       [](IRuvoltProjectExt& P) {
         firstPlate(P)->GetPolygons()->GetItem(0)->GetPoints()->GetItem(0)->SetY(NaN);
         return plateName(P);
       },
       {": вершина 1 контура задана не числами"}},
      {"soil of unit weight 0",
       [](IRuvoltProjectExt& P) {
         P.GetSettings()->GetSoil()->SetDensityType(dtWeight);
         firstSoil(P)->SetG(0);
         return soilName(P);
       },
       {": удельный вес 0 кН/м³"}},
      {"coefficient K 0",
       [](IRuvoltProjectExt& P) {
         P.GetSettings()->GetSoil()->GetSP22()->SetKCoef(0);
         return std::string("Настройки расчёта");
       },
       {"(KCoef) равно 0"}},
      {"soil of modulus 0",
       [](IRuvoltProjectExt& P) {
         firstSoil(P)->SetDefMod(0);
         return soilName(P);
       },
       {": модуль деформации 0 МПа"}},
      {"mesh too fine",
       [](IRuvoltProjectExt& P) {
         P.GetSettings()->GetMesh()->SetMeshMethod(mmSideSize);
         P.GetSettings()->GetMesh()->SetSideSize(0.001);
         return std::string("настройках сетки");
       },
       {"Сетка плиты ", " получилась бы из ", "Подробности: ", "TSolverMesh.FillMesh: ElemCount"}},
      {"no plate",
       [](IRuvoltProjectExt& P) {
         P.GetModel()->GetPlates()->Clear();
         return std::string("плиту");
       },
       {"Плиты не заданы"}},
      {"no soil",
       [](IRuvoltProjectExt& P) {
         P.GetModel()->GetGeology()->GetBoreholes()->Clear();
         P.GetModel()->GetGeology()->GetSoils()->Clear();
         return std::string("Геология");
       },
       {"Геология не задана."}},
  };
  for (const TMessageCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const IPtr<IRuvoltProjectExt> project =
        bench::MakeSyntheticProject(bench::TSyntheticSize::B1k, bench::TSyntheticVariant::FE);
    project->GetSettings()->GetMesh()->SetSideSize(8.0);
    const std::string object = c.Spoil(*project);
    const std::string message = messageOf(project);
    if (std::getenv("RV_PRINT_MESSAGES")) std::printf("%s:\n%s\n\n", c.Name, message.c_str());
    EXPECT_EQ(message.rfind("Расчет не выполнен.", 0), 0u) << message;
    EXPECT_NE(message.find(object), std::string::npos) << message;
    for (const std::string& part : c.Parts) EXPECT_NE(message.find(part), std::string::npos) << part << "\n" << message;
  }
  // The sound project runs valid: the table's messages come from its faults alone.
  const IPtr<IRuvoltProjectExt> sound =
      bench::MakeSyntheticProject(bench::TSyntheticSize::B1k, bench::TSyntheticVariant::FE);
  sound->GetSettings()->GetMesh()->SetSideSize(8.0);
  EXPECT_EQ(messageOf(sound), "");
}

// A plate with a corner far away, or hundreds of kilometres wide, at the user's mesh side: the calculation ran on
// with «Расчёт осадки: 0%» and no word. It is refused before anything is meshed, with the plate named and the
// size of the mesh it would have: the side triangulator's pieces of the outline plus the inside filled with
// equilateral triangles, c + 2·A/(√3/2·s²) triangles.
TEST(UserErrorMessages, FarOrHugePlateRanOnWithoutAWord) {
  struct TCase {
    const char* Name;
    std::vector<std::pair<double, double>> Corners;  // relative to the plate's first corner
    double Side;
  };
  const std::vector<TCase> cases = {
      {"corner at (5e7, 5e7)", {{0, 0}, {10, 0}, {5e7, 5e7}, {0, 10}}, 0.5},
      {"plate of 507 km", {{0, 0}, {507e3, 0}, {507e3, 507e3}, {0, 507e3}}, 2.0},
      {"the same turned by 45 degrees", {{0, 0}, {358503.0, 358503.0}, {0, 717006.0}, {-358503.0, 358503.0}}, 2.0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const IPtr<IRuvoltProjectExt> project =
        bench::MakeSyntheticProject(bench::TSyntheticSize::B1k, bench::TSyntheticVariant::FE);
    project->GetSettings()->GetMesh()->SetMeshMethod(mmSideSize);
    project->GetSettings()->GetMesh()->SetSideSize(c.Side);
    const IPtr<IPlate> plate = firstPlate(*project);
    plate->SetName("Резервуар");
    const IPtr<common::IKVPointList> points = plate->GetPolygons()->GetItem(0)->GetPoints();
    const double x0 = points->GetItem(0)->GetX(), y0 = points->GetItem(0)->GetY();
    points->Clear();
    for (const auto& [dx, dy] : c.Corners) points->AddNew(x0 + dx, y0 + dy);
    double area = 0, contour = 0;
    for (size_t k = 0; k < c.Corners.size(); ++k) {
      const auto& [ax, ay] = c.Corners[k];
      const auto& [bx, by] = c.Corners[(k + 1) % c.Corners.size()];
      area += (ax * by - bx * ay) / 2;
      contour += std::trunc(std::hypot(bx - ax, by - ay) / c.Side) + 1;
    }
    const double elems = contour + 2 * std::fabs(area) / (std::sqrt(3.0) / 2 * c.Side * c.Side);
    const IPtr<ISolver> solver = Supports<ISolver>(project->GetSolverExecutor());
    solver->Check();
    project->GetSolverExecutor()->Execute();
    const std::string text = solver->GetErrorText();
    EXPECT_NE(text.find(fmt::format("Сетка плиты {} «Резервуар» получилась бы из {:.1e} треугольников",
                                    plate->GetID(), elems)),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("не более 2000000 треугольников"), std::string::npos) << text;
    EXPECT_FALSE(project->GetResults()->GetIsValid());
    if (std::getenv("RV_PRINT_MESSAGES")) std::printf("%s:\n%s\n\n", c.Name, text.c_str());
  }

  // The rigid example's plate with one corner at (5e7, 5e7), at the example's own mesh setting (a side from the
  // plate's area and about 100 triangles): a sliver a few metres wide and 66 000 km long, whose outline a side of
  // about 3.3 km cuts into some 40 000 pieces. Its triangles passed the bound, and the contour mesher, which puts
  // its trial nodes outside so narrow a plate, worked on it for hours. It is refused before meshing, with the plate
  // named and the pieces of its outline: trunc(side / s) + 1 a side. (A run that is not refused is stopped after a
  // while, so that the fault fails the test rather than hangs it; the refusal comes at once.) The same holds for a
  // strip narrower than a quarter of the side, turned by 45° at the site, at the user's own side.
  struct TNarrowCase {
    const char* Name;
    std::vector<std::pair<double, double>> Corners;  // absolute; empty: the example's own, one corner far away
    double Side;                                     // 0: the example's own mesh setting
  };
  const double h = 0.2 * std::sqrt(0.5), l = 600 * std::sqrt(0.5);
  const std::vector<TNarrowCase> narrowCases = {
      {"corner at (5e7, 5e7), side from the area", {}, 0},
      {"strip 600 x 0.2 m at a 1 m side, turned by 45 degrees",
       {{512400, 6012500}, {512400 + l, 6012500 + l}, {512400 + l - h, 6012500 + l + h}, {512400 - h, 6012500 + h}},
       1.0},
  };
  for (const TNarrowCase& c : narrowCases) {
    SCOPED_TRACE(c.Name);
    const IPtr<IRuvoltProjectExt> project = common::Make<TProject>();
    examples::BuildRigidExample(project);
    const IPtr<IPlate> plate = firstPlate(*project);
    const IPtr<common::IKVPointList> points = plate->GetPolygons()->GetItem(0)->GetPoints();
    if (c.Corners.empty()) {
      points->GetItem(2)->SetX(5e7);
      points->GetItem(2)->SetY(5e7);
    } else {
      points->Clear();
      for (const auto& [x, y] : c.Corners) points->AddNew(x, y);
    }
    if (c.Side > 0) {
      project->GetSettings()->GetMesh()->SetMeshMethod(mmSideSize);
      project->GetSettings()->GetMesh()->SetSideSize(c.Side);
    }
    double area = 0;
    std::vector<std::pair<double, double>> ring;
    for (const IPtr<common::IKVPoint>& p : points->ToArray()) ring.emplace_back(p->GetX() - 512400, p->GetY() - 6012500);
    for (size_t k = 0; k < ring.size(); ++k)
      area += (ring[k].first * ring[(k + 1) % ring.size()].second - ring[(k + 1) % ring.size()].first * ring[k].second) / 2;
    const double side = c.Side > 0 ? c.Side
                                   : std::sqrt(4 * std::fabs(area) /
                                               (std::sqrt(3.0) * project->GetSettings()->GetMesh()->GetApproxCount()));
    double pieces = 0;
    for (size_t k = 0; k < ring.size(); ++k)
      pieces += std::trunc(std::hypot(ring[(k + 1) % ring.size()].first - ring[k].first,
                                      ring[(k + 1) % ring.size()].second - ring[k].second) /
                           side) +
                1;
    const IPtr<ISolver> solver = Supports<ISolver>(project->GetSolverExecutor());
    solver->Check();
    std::atomic<bool> isDone{false};
    std::thread guard([&] {
      for (int k = 0; k < 600 && !isDone; ++k) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (!isDone) project->GetSolverExecutor()->Terminate();
    });
    project->GetSolverExecutor()->Execute();
    isDone = true;
    guard.join();
    const std::string text = solver->GetErrorText();
    EXPECT_NE(text.find(fmt::format("Контур сетки плиты {} «Жёсткий ростверк» получился бы из {:.0f} отрезков",
                                    plate->GetID(), pieces)),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("не более чем из 400 отрезков"), std::string::npos) << text;
    EXPECT_FALSE(project->GetResults()->GetIsValid());
    if (std::getenv("RV_PRINT_MESSAGES")) std::printf("%s:\n%s\n\n", c.Name, text.c_str());
  }
}

// A failed balance says what is wrong and where itself: no general sentence stands before it.
TEST(UserErrorMessages, AFailedBalanceIsShownInItsOwnWords) {
  const std::string balance = "Нагрузка по площади плиты 1 перенесена на сетку не полностью: треугольники под ней "
                              "покрывают 42.969955 м² из 48.000000 м². Расчёт остановлен.\r\nCheckAreaLoadCovered: "
                              "triangles 42.96 m2, load piece 48 m2, 491 triangles";
  EXPECT_EQ(FailedCalculationText("Расчет не выполнен. Проверьте правильность модели.", false, balance),
            "Расчет не выполнен.\r\nНагрузка по площади плиты 1 перенесена на сетку не полностью: треугольники под "
            "ней покрывают 42.969955 м² из 48.000000 м². Расчёт остановлен.\r\nПодробности: CheckAreaLoadCovered: "
            "triangles 42.96 m2, load piece 48 m2, 491 triangles");
}

// A pile group needs memory in the square of its piles: 57 000 columns as a group ran the machine out of memory
// after half a minute and were blamed on the input. The group's memory is claimed before the mesh is made, and a
// group beyond the bound is refused at once with the figure, naming its plate.
TEST(UserErrorMessages, PileGroupBeyondTheMemoryIsRefusedBeforeTheMesh) {
  const IPtr<IRuvoltProjectExt> project = bench::MakeSyntheticProject(
      bench::TSyntheticSize::B1k, bench::TSyntheticVariant::P200, pctCluster, bench::TSyntheticPileGrid{130, 100});
  project->GetSettings()->GetMesh()->SetIsNewNodesForPiles(true);
  const auto field = project->GetModel()->GetJetFields()->GetItem(0);
  for (int32_t i = 0; i < field->GetJetSoilCount(); ++i) field->GetJetSoil(i)->SetDiameter(0.2);
  const std::string message = messageOf(project);
  // The user's text says all in Russian: no internal detail follows it.
  EXPECT_EQ(message, "Расчет не выполнен.\r\nСваи поля Jet в сетке плиты 1 рассчитываются кустом: 13000 свай "
                     "потребовали бы около 20.3 ГБ памяти (матрица куста растёт как квадрат числа свай), а расчёт "
                     "куста принимает не более 6 ГБ. Выберите в настройках модели расчёт свай по одной или "
                     "уменьшите число свай под плитой. Расчёт остановлен.");
  const IPtr<IResults> results = project->GetResults();
  for (int32_t a = 0; a < results->GetAreaCount(); ++a) {
    const IPtr<IResultsArea> area = results->GetArea(a);
    EXPECT_TRUE(!area || !area->GetMesh() || area->GetMesh()->GetPointCount() == 0) << "no mesh for the refused group";
  }
  // The bound itself, and the piles one by one or as a conditional foundation claim nothing of it.
  const IPtr<IModel> model = project->GetModel();
  const IPtr<ISettings> settings = project->GetSettings();
  // The figure counts what the group holds, 120 bytes a pair (measured): 8 010 piles, which passed the count of
  // 40 bytes and ran out of memory after 9 minutes, are refused at once.
  EXPECT_NO_THROW(TSolverPile::CheckClusterSize(model, settings, 0, 7071));
  EXPECT_THROW(TSolverPile::CheckClusterSize(model, settings, 0, 7072), ECalcBalance);
  EXPECT_THROW(TSolverPile::CheckClusterSize(model, settings, 0, 8010), ECalcBalance);
  settings->GetModel()->SetPileCountType(pctSingle);
  EXPECT_NO_THROW(TSolverPile::CheckClusterSize(model, settings, 0, 100000));
  settings->GetModel()->SetPileCountType(pctCluster);
  settings->GetModel()->SetJetCalcMethod(jcmConditionalFoundation);
  EXPECT_NO_THROW(TSolverPile::CheckClusterSize(model, settings, 0, 100000));
}

// Running out of memory is no error of the input: the user read «ошибки в исходных данных» under sound data.
TEST(UserErrorMessages, OutOfMemoryIsNotBlamedOnTheInput) {
  for (const char* detail : {"std::bad_alloc", "std::bad_array_new_length"}) {
    const std::string text = FailedCalculationText("Расчет не выполнен. Проверьте правильность модели.", false, detail);
    EXPECT_EQ(text, std::string("Расчет не выполнен.\r\nДля расчёта не хватило памяти компьютера; это не ошибка в "
                                "исходных данных. Закройте другие программы или уменьшите задачу: увеличьте размер "
                                "стороны треугольника в настройках сетки или сократите число свай Jet, рассчитываемых "
                                "кустом.\r\nПодробности: ") + detail);
  }
}

}  // namespace core::test

namespace core::test {

// Piles standing far closer than the mesh side leave sliver triangles around their nodes; the plate's solve
// then misses its balance (or meets a zero pivot), and the user read «Плита ни на что не опирается» though the
// plate stands on 800 piles. The refusal names the degenerate mesh and its plate. (A dense grid of single piles
// meshes soundly at any side now; here every pile of the grid has a twin 2 mm away, of a diameter of 2 mm, so
// that the twins do not overlap. Twins of the piles' own diameter of 0.25 m overlap and are refused before the run,
// naming the field and two of its columns.)
TEST(UserErrorMessages, DensePileGroupWasRefusedAsRestingOnNothing) {
  const auto run = [](double SideSize, double Diameter) {
    const IPtr<IRuvoltProjectExt> project = bench::MakeSyntheticProject(
        bench::TSyntheticSize::B1k, bench::TSyntheticVariant::P200, pctSingle, bench::TSyntheticPileGrid{20, 20});
    project->GetSettings()->GetMesh()->SetSideSize(SideSize);
    const auto field = project->GetModel()->GetJetFields()->GetItem(0);
    const auto piles = Supports<IJetFieldIrregular>(field)->GetPilePointList();
    for (int32_t i = piles->GetCount() - 1; i >= 0; --i)
      piles->AddNew(piles->GetItem(i)->GetX() + 0.002, piles->GetItem(i)->GetY() + 0.001);
    for (int32_t i = 0; i < field->GetJetSoilCount(); ++i) field->GetJetSoil(i)->SetDiameter(Diameter);
    return messageOf(project);
  };
  const std::string overlapping = run(3.0, 0.25);
  EXPECT_EQ(overlapping.rfind("Расчет не выполнен.\r\nПоле Jet 1: колонны ", 0), 0u) << overlapping;
  EXPECT_NE(overlapping.find(" стоят в 0.00224 м друг от друга, ближе диаметра колонн 0.25 м, и колонны перекрываются"),
            std::string::npos)
      << overlapping;
  const std::string message = run(3.0, 0.002);
  EXPECT_EQ(message.rfind("Расчет не выполнен.\r\nСетка плиты 1 вокруг свай вырождена: ", 0), 0u) << message;
  EXPECT_NE(message.find("Измените размер стороны треугольника в настройках сетки"), std::string::npos) << message;
  EXPECT_NE(message.find("Подробности: CheckPileMeshNotDegenerate: "), std::string::npos) << message;
  EXPECT_EQ(message.find("ни на что не опирается"), std::string::npos) << message;
}

}  // namespace core::test
