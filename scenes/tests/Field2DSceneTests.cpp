// The field 2D scene through a recording painter, and the scene library as the program loads it.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <vector>

#include "Common.Graphics.Field2D.DataManager.h"
#include "Common.Graphics.Field2D.Settings.h"
#include "ModuleExports.h"
#include "RecordingPainter.h"
#include "Unit_Field2DScene.h"

namespace {

using common::IPtr;
using common::Make;
using common::TLPoint;

// Records also the point arrays the two field calls get.
class TArrayPainter : public editor::TRecordingPainter {
 public:
  // Addresses only, for comparing identity. ClearCalls is not overridden here, so the entries pile
  // up over several passes.
  std::vector<const TLPoint*> Arrays;
  void DrawColoredTriangles(const TLPoint* Points, const uint32_t* Colors, int32_t TriangleCount) override {
    Arrays.push_back(Points);
    TRecordingPainter::DrawColoredTriangles(Points, Colors, TriangleCount);
  }
  void DrawTriangleEdges(const TLPoint* Points, int32_t TriangleCount) override {
    Arrays.push_back(Points);
    TRecordingPainter::DrawTriangleEdges(Points, TriangleCount);
  }
};

// Googletest builds a new fixture for each test, so scene, painter and manager start fresh. The
// manager is not attached to the scene here; each test does that itself.
class Field2DScene : public ::testing::Test {
 protected:
  IPtr<scenes::TField2DScene> Scene = Make<scenes::TField2DScene>();
  IPtr<TArrayPainter> Painter = Make<TArrayPainter>();
  IPtr<resultviews::TField2DDataManager> Manager = Make<resultviews::TField2DDataManager>();

  // Takes one value per triangle corner, three per triangle, laid over a unit square cut in two.
  // At most six values fit the point list; none gives null arrays and a count of 0.
  void AddField(std::vector<double> Values) {
    const std::vector<TLPoint> points{{0, 0}, {1, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 1}};
    const auto settings = Make<common::TOneField2DSettings>();
    settings->SetDigitCountFunc([](double, void*) { return 1; });
    Manager->AddSourceData("Поле", "см", 1, settings, Values.empty() ? nullptr : points.data(),
                           Values.empty() ? nullptr : Values.data(), int32_t(Values.size() / 3));
  }
  // Names of the drawing calls of one pass of every layer.
  std::vector<std::string> paint() {
    // Cleared first, so the returned names belong to this pass alone.
    Painter->ClearCalls();
    for (int32_t layer = 0; layer < editor::SceneLayerTypeCount; ++layer)
      Scene->PaintTo(Painter, editor::TSceneLayerType(layer));
    return Painter->Names();
  }
};

TEST_F(Field2DScene, NothingWithoutManagerFieldsOrOutput) {
  // The manager is filled before the first pass, yet nothing may be drawn until the scene is given
  // it.
  AddField({1, 2, 3, 2, 3, 4});
  EXPECT_TRUE(paint().empty()) << "no manager";
  Scene->SetField2DDataManager(Make<resultviews::TField2DDataManager>());
  EXPECT_TRUE(paint().empty()) << "a manager without fields";
  const auto empty = Make<resultviews::TField2DDataManager>();
  empty->AddSourceData("Пусто", "", 1, Make<common::TOneField2DSettings>(), nullptr, nullptr, 0);
  Scene->SetField2DDataManager(empty);
  EXPECT_TRUE(paint().empty()) << "a field without triangles has no output";
  Scene->SetField2DDataManager(Manager);
  // The field with its two triangles is still in the manager; only the selection is gone, and that
  // alone must stop the drawing.
  Manager->SetCurrIndex(-1);
  EXPECT_TRUE(paint().empty()) << "no current field";
}

TEST_F(Field2DScene, FieldLayerDrawsTrianglesAndEdgesOfOneArray) {
  AddField({1, 2, 3, 2, 3, 4});
  Manager->GetSettings()->SetCalculationType(common::f2dctTriangle);
  Scene->SetField2DDataManager(Manager);
  EXPECT_EQ(paint(), (std::vector<std::string>{"DrawColoredTriangles", "DrawTriangleEdges"}));
  // Holds because this is the first pass of the test that draws: one array from the fill, one from
  // the edges.
  ASSERT_EQ(Painter->Arrays.size(), 2u);
  // Pointers are compared, not contents: fill and edges must get the very array of the manager's
  // current output, with no copy between.
  EXPECT_EQ(Painter->Arrays[0], Painter->Arrays[1]);
  EXPECT_EQ(Painter->Arrays[0], Manager->GetCurrOutputData()->GetPointArray());
  // Six values make two triangles, and both calls must report that number.
  EXPECT_EQ(Painter->Calls[0].Args[0], 2);
  EXPECT_EQ(Painter->Calls[1].Args[0], 2);
  // Only the field layer draws.
  for (int32_t layer = 0; layer < editor::SceneLayerTypeCount; ++layer) {
    if (layer == editor::slt2DFields) continue;
    Painter->ClearCalls();
    Scene->PaintTo(Painter, editor::TSceneLayerType(layer));
    EXPECT_TRUE(Painter->Calls.empty()) << layer;
  }
  // A painter that is not the plan painter gets nothing.
  Painter->AnswersRuvoltPainter = false;
  EXPECT_TRUE(paint().empty());
}

// The module as the program loads it: two factories, each object new, made and released (LeakSanitizer
// watches).
TEST(ScenovaModule, FactoriesAreTheOnlyExports) {
  // RTLD_NOW resolves the module's undefined functions at load, so a missing one fails here and
  // not in a later call. RTLD_LOCAL keeps its symbols out of the global lookup, which leaves dlsym
  // as the way to the factories.
  void* module = dlopen(SCENOVA_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  const auto createModel =
      reinterpret_cast<scenes::TCreateModelSceneProc>(dlsym(module, scenes::CreateModelSceneProcName));
  const auto createField =
      reinterpret_cast<scenes::TCreateField2DSceneProc>(dlsym(module, scenes::CreateField2DSceneProcName));
  ASSERT_NE(createModel, nullptr);
  ASSERT_NE(createField, nullptr);
  {
    // The inner block ends before dlclose on purpose: the smart pointers release the objects while
    // the module's code, which their destructors need, is still mapped.
    scenes::IModelScene *m1 = nullptr, *m2 = nullptr;
    createModel(&m1);
    createModel(&m2);
    ASSERT_TRUE(m1 && m2);
    const auto a = IPtr<scenes::IModelScene>::Adopt(m1), b = IPtr<scenes::IModelScene>::Adopt(m2);
    // Two calls of one factory must yield two distinct objects, not a shared instance.
    EXPECT_FALSE(common::SameObject(a, b));
    EXPECT_TRUE(a->GetSettings());
    scenes::IField2DScene *f1 = nullptr, *f2 = nullptr;
    createField(&f1);
    createField(&f2);
    ASSERT_TRUE(f1 && f2);
    const auto c = IPtr<scenes::IField2DScene>::Adopt(f1), d = IPtr<scenes::IField2DScene>::Adopt(f2);
    EXPECT_FALSE(common::SameObject(c, d));
    EXPECT_TRUE(common::Supports<editor::IPlateScene>(c));
    // A null manager is a legal argument, and painting afterwards has to get through without a
    // field. No expectation follows; completing the call is the check.
    c->SetField2DDataManager(nullptr);
    c->PaintTo(Make<editor::TRecordingPainter>(), editor::slt2DFields);
  }
  EXPECT_EQ(dlclose(module), 0);

  int exitCode = 0;
  // Works from the module's path, not the closed handle. The whole list is compared, so an
  // additional exported symbol fails the test just as a missing factory does; a new export has to
  // be added here.
  EXPECT_EQ(common::test::DefinedDynamicSymbols(SCENOVA_MODULE_PATH, exitCode),
            (std::vector<std::string>{"CreateField2DScene", "CreateModelScene"}));
  EXPECT_EQ(exitCode, 0);
}

}  // namespace
