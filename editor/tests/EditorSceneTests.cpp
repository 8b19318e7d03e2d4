// The scene base: layer order over a tree, deactivated subtrees, faults while painting, forwarding to the
// root, scale limits, screen rounding, and the recording painter's map that later pixel tests rest on.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "RecordingPainter.h"
#include "SceneDoubles.h"
#include "Unit_BaseScene.h"
#include "Unit_Containers.h"

namespace editor {
namespace {

using common::IPtr;
using common::Make;

std::vector<std::string> layersOf(std::initializer_list<const char*> Scenes) {
  std::vector<std::string> out;
  for (int32_t layer = 0; layer < SceneLayerTypeCount; ++layer)
    for (const char* s : Scenes) out.push_back(std::string(s) + "." + std::to_string(layer));
  return out;
}

struct Tree {
  std::vector<std::string> log;
  IPtr<TRecordingPainter> painter = Make<TRecordingPainter>();
  IPtr<TMarkScene> r = Make<TMarkScene>("R", &log);
  IPtr<TMarkScene> a = Make<TMarkScene>("A", &log);
  IPtr<TMarkScene> b = Make<TMarkScene>("B", &log);
  Tree() {
    r->SetGraph(painter);
    r->AddScene(a);
    r->AddScene(b);
    painter->ClearCalls();
  }
  ~Tree() {
    a->DisConnectFromParent();
    b->DisConnectFromParent();
  }
};

TEST(BaseScene, RepaintPaintsEachLayerOverTheWholeTreeInsideOneBracket) {
  Tree t;
  t.r->Repaint();
  EXPECT_EQ(t.log, layersOf({"R", "A", "B"}));
  EXPECT_EQ(t.painter->Names(), (std::vector<std::string>{"BeginPaint", "EndPaint"}));
  EXPECT_TRUE(t.r->GraphSetWhilePainting && t.a->GraphSetWhilePainting && t.b->GraphSetWhilePainting);
  EXPECT_FALSE(t.a->HasGraph());
}

TEST(BaseScene, DeactivatedChildIsSilentWithItsSubtreeButStillReachesTheRoot) {
  Tree t;
  auto a1 = Make<TMarkScene>("A1", &t.log);
  t.a->AddScene(a1);
  t.a->DeActivate();
  t.r->Repaint();
  EXPECT_EQ(t.log, layersOf({"R", "B"}));

  t.painter->ClearCalls();
  t.a->Flush();
  t.a->MoveSceneBy(5, 5);
  a1->Flush();  // a1 is active, but its request stops at its inactive parent
  EXPECT_TRUE(t.painter->Calls.empty());
  t.b->Flush();
  EXPECT_EQ(t.painter->Names(), (std::vector<std::string>{"Flush"}));

  t.painter->ClearCalls();
  t.a->Repaint();
  t.a->Fit();
  t.painter->SetViewport(nullptr, 0, 0, 100, 100);
  t.painter->SetRealRect(0, 0, 10, 10);
  t.painter->ClearCalls();
  t.a->Scale(50, 50, 0.5);
  EXPECT_EQ(t.painter->Count("BeginPaint"), 1);  // from Scale
  EXPECT_EQ(t.painter->Count("ScaleByScreenPoint"), 1);
  a1->DisConnectFromParent();
}

TEST(BaseScene, RepaintAndFitCalledOnAnInactiveChildReachTheRoot) {
  Tree t;
  t.a->DeActivate();
  t.a->Repaint();
  t.a->Fit();
  EXPECT_EQ(t.painter->AsText(), "BeginPaint()\nEndPaint()\nSetRealRect(0, 0, 10, 10)\nBeginPaint()\nEndPaint()\n");
}

TEST(BaseScene, RaisingPaintLayerIsSwallowedAndTheBracketClosed) {
  Tree t;
  t.a->RaiseInLayer = true;
  t.a->RaiseLayer = sltBulks;
  EXPECT_NO_THROW(t.r->Repaint());
  EXPECT_EQ(t.painter->Names(), (std::vector<std::string>{"BeginPaint", "EndPaint"}));
  EXPECT_FALSE(t.a->HasGraph());
  EXPECT_FALSE(t.r->HasGraph());
  // The walk stopped at the fault: R and A painted layers 0 to 2, A raised there.
  EXPECT_EQ(t.log.back(), "A.2");

  // A painter whose BeginPaint fails gets no EndPaint.
  t.painter->ClearCalls();
  t.painter->FailBeginPaint = true;
  EXPECT_NO_THROW(t.r->Repaint());
  EXPECT_EQ(t.painter->Names(), (std::vector<std::string>{"BeginPaint"}));
}

TEST(BaseScene, WithoutPainterRequestsAreIgnoredAndConversionsGiveZero) {
  std::vector<std::string> log;
  auto root = Make<TMarkScene>("R", &log);
  auto child = Make<TMarkScene>("C", &log);
  root->AddScene(child);
  for (IPlateScene* s : {static_cast<IPlateScene*>(root.get()), static_cast<IPlateScene*>(child.get())}) {
    double xr = 7, yr = 7;
    int32_t xe = 7, ye = 7;
    s->ScreenToReal(10, 20, xr, yr);
    s->RealToScreen(1.5, 2.5, xe, ye);
    EXPECT_EQ(xr, 0);
    EXPECT_EQ(yr, 0);
    EXPECT_EQ(xe, 0);
    EXPECT_EQ(ye, 0);
    s->Repaint();
    s->Fit();
    s->Scale(1, 1, 2);
    s->MoveSceneBy(1, 1);
    s->Flush();
    EXPECT_FALSE(s->GetActualGraph());
  }
  EXPECT_TRUE(log.empty());
  child->DisConnectFromParent();
}

TEST(BaseScene, AddingAChildTwiceChangesNothing) {
  Tree t;
  t.r->AddScene(t.a);
  EXPECT_EQ(t.r->GetChildrenCount(), 2);
  EXPECT_EQ(t.a->SetParentCalls, 1);
  EXPECT_TRUE(common::SameObject(t.a->GetParentScene(), t.r));
  EXPECT_TRUE(common::SameObject(t.a->GetActualGraph(), t.painter));
  EXPECT_FALSE(t.a->GetGraph());
}

TEST(BaseScene, RemovingTheMiddleChildKeepsTheOrderAndRepaintsOnce) {
  Tree t;
  auto c = Make<TMarkScene>("C", &t.log);
  t.r->AddScene(c);
  t.r->RemoveScene(t.a);
  ASSERT_EQ(t.r->GetChildrenCount(), 2);
  EXPECT_TRUE(common::SameObject(t.r->GetChild(0), t.b));
  EXPECT_TRUE(common::SameObject(t.r->GetChild(1), c));
  EXPECT_EQ(t.painter->Count("BeginPaint"), 1);
  EXPECT_FALSE(t.a->GetParentScene());
  // Removing a scene that is not a child changes nothing and does not repaint.
  t.r->RemoveScene(t.a);
  EXPECT_EQ(t.painter->Count("BeginPaint"), 1);
  c->DisConnectFromParent();
}

TEST(BaseScene, RealDistToScreenIsZero) {
  Tree t;
  for (double d : {0.0, 1.0, -5.5, 1e9, std::numeric_limits<double>::quiet_NaN()})
    EXPECT_EQ(t.a->RealDistToScreen(d), 0);
}

TEST(BaseScene, ContainerRepaintsItsSceneAndClearsTheFlag) {
  TSceneContainer empty;
  empty.NeedsRepaint = true;
  empty.RePaint();
  EXPECT_FALSE(empty.NeedsRepaint);

  Tree t;
  TSceneContainer c;
  c.Scene = t.r;
  c.NeedsRepaint = true;
  c.RePaint();
  EXPECT_FALSE(c.NeedsRepaint);
  EXPECT_EQ(t.painter->Count("BeginPaint"), 1);
}

TEST(BaseScene, ViewportExportAndPanGoToTheRootsPainter) {
  Tree t;
  t.b->SetViewPort(nullptr, 0, 99, 199, 0);
  t.b->SetViewPortNoScaling(0, 49, 99, 0);
  t.b->CopyToClipBoard();
  t.b->SaveToFile("план.png");
  t.b->MoveSceneBy(5, -3);
  EXPECT_EQ(t.painter->AsText(),
            "SetViewport(0, 99, 199, 0)\nSetViewport(0, 49, 99, 0)\nCopyToClipboard()\nSaveToFile(\"план.png\")\n"
            "TranslateByScreen(-5, 3)\nBeginPaint()\nEndPaint()\n");
}

// A window of Size x Size model units on a 100 x 100 pixel viewport.
IPtr<TRecordingPainter> windowOf(double Size) {
  auto p = Make<TRecordingPainter>();
  p->SetViewport(nullptr, 0, 0, 100, 100);
  p->SetRealRect(0, Size, Size, 0);
  return p;
}

TEST(BaseScene, ScaleStopsAtTheSizeLimitsOneStepLate) {
  struct Case {
    double Size, Koef;
    int32_t Passes;  // steps that pass before the first refused one
  } cases[] = {
      {0.0011, 0.9, 1},  // 0.0011 -> 0.00099, then refused
      {0.0011, 1.0, 3},  // Koef 1 is tested against the minimum: the window never shrinks, every step passes
      {0.0009, 1.0, 0},  // below the minimum: refused
      {9999, 1.1, 1},    // 9999 -> 10998.9, then refused
      {10001, 1.1, 0},
      {10001, 0.9, 3},  // above the maximum, zooming in still passes
  };
  for (const Case& c : cases) {
    std::vector<std::string> log;
    auto root = Make<TMarkScene>("R", &log);
    auto painter = windowOf(c.Size);
    root->SetGraph(painter);
    root->SetSizeLimits(0.001, 10000, 0.001, 10000);
    int32_t passed = 0;
    for (int32_t step = 0; step < 3; ++step) {
      painter->ClearCalls();
      root->Scale(50, 50, c.Koef);
      if (painter->Count("ScaleByScreenPoint") == 0) {
        EXPECT_EQ(painter->Count("BeginPaint"), 0) << "a refused step repaints nothing";
        break;
      }
      EXPECT_EQ(painter->Count("BeginPaint"), 1);
      ++passed;
    }
    EXPECT_EQ(passed, c.Passes) << "size " << c.Size << " koef " << c.Koef;
  }
  // The first passing step of the 0.0011 case leaves the window 0.00099 wide.
  std::vector<std::string> log;
  auto root = Make<TMarkScene>("R", &log);
  auto painter = windowOf(0.0011);
  root->SetGraph(painter);
  root->SetSizeLimits(0.001, 10000, 0.001, 10000);
  root->Scale(50, 50, 0.9);
  EXPECT_NEAR(painter->GetURealX2() - painter->GetURealX1(), 0.00099, 1e-15);
}

TEST(BaseScene, RealToScreenRoundsHalvesToEvenAndNeverWraps) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double In;
    int32_t Out;
  } cases[] = {{2.5, 2},        {3.5, 4},           {-2.5, -2},          {-3.5, -4},          {2.4999, 2},
               {1e300, 2147483647}, {-1e300, -2147483647}, {2147483647.4, 2147483647}, {-2147483648.0, -2147483647},
               {nan, 2147483647}};
  for (const Case& c : cases) EXPECT_EQ(RoundToScreen(c.In), c.Out) << c.In;

  // Through a root whose painter maps model to pixels one to one.
  std::vector<std::string> log;
  auto root = Make<TMarkScene>("R", &log);
  auto painter = Make<TRecordingPainter>();
  painter->SetViewport(nullptr, 0, 0, 100, 100);
  painter->SetRealRect(0, 0, 100, 100);
  root->SetGraph(painter);
  int32_t xe = 0, ye = 0;
  root->RealToScreen(2.5, 1e12, xe, ye);
  EXPECT_EQ(xe, 2);
  EXPECT_EQ(ye, 2147483647);
}

TEST(BaseScene, ChildWhoseParentIsGoneForwardsNothing) {
  std::vector<std::string> log;
  auto painter = Make<TRecordingPainter>();
  auto child = Make<TMarkScene>("C", &log);
  {
    auto root = Make<TMarkScene>("R", &log);
    root->SetGraph(painter);
    root->AddScene(child);
  }  // the root goes with its tree undone by nobody
  EXPECT_FALSE(child->GetParentScene());
  child->Repaint();
  child->Fit();
  child->Scale(1, 1, 0.5);
  double xr = 1, yr = 1;
  child->ScreenToReal(3, 4, xr, yr);
  EXPECT_EQ(xr, 0);
  EXPECT_FALSE(child->GetActualGraph());
  EXPECT_TRUE(painter->Calls.empty());
  EXPECT_TRUE(log.empty());
  child->DisConnectFromParent();
  EXPECT_FALSE(child->GetParentScene());
}

TEST(BaseScene, TreesReleasedInAnyOrderLeakNothing) {
  std::vector<std::string> log;
  // Root released first, children still held.
  {
    auto r = Make<TMarkScene>("R", &log);
    auto a = Make<TMarkScene>("A", &log);
    auto a1 = Make<TMarkScene>("A1", &log);
    r->SetGraph(Make<TRecordingPainter>());
    r->AddScene(a);
    a->AddScene(a1);
    r.reset();
    a->Repaint();
  }
  // Children released first, the tree held only by its root.
  {
    auto r = Make<TMarkScene>("R", &log);
    r->AddScene(Make<TMarkScene>("A", &log));
    r->AddScene(Make<TMarkScene>("B", &log));
    r->GetChild(0)->AddScene(Make<TMarkScene>("A1", &log));
    r->Repaint();
  }
  // Taken apart from the leaves up.
  {
    auto r = Make<TMarkScene>("R", &log);
    auto a = Make<TMarkScene>("A", &log);
    r->AddScene(a);
    a->DisConnectFromParent();
    r->DisConnectFromParent();
  }
  SUCCEED();
}

TEST(RecordingPainter, MapFollowsItsFormulas) {
  auto p = Make<TRecordingPainter>();
  // The main window's viewport: (0, height - 1) to (width - 1, 0).
  p->SetViewport(nullptr, 0, 100, 200, 0);
  p->SetRealRect(10, 50, 30, 40);  // 20 x 10 model units: K = min(200 / 20, 100 / 10) = 10, model Y upwards
  EXPECT_EQ(p->GetK(), 10);
  EXPECT_EQ(p->PhysToScreenX(15), 50);
  EXPECT_EQ(p->PhysToScreenY(45), 50);
  EXPECT_EQ(p->PhysToScreenDX(2), 20);
  EXPECT_EQ(p->ScreenToPhysDY(20), -2) << "20 pixels down the screen are 2 units down the model";
  EXPECT_EQ(p->PhysToScreenDY(-2), 20);
  EXPECT_EQ(p->GetURealX1(), 10);
  EXPECT_EQ(p->GetURealY1(), 50);
  EXPECT_EQ(p->GetURealX2(), 30);
  EXPECT_EQ(p->GetURealY2(), 40);
  for (double x : {-3.25, 0.0, 17.5, 1e5}) {
    EXPECT_DOUBLE_EQ(p->ScreenToPhysX(p->PhysToScreenX(x)), x);
    EXPECT_DOUBLE_EQ(p->ScreenToPhysY(p->PhysToScreenY(x)), x);
  }

  // Zoom out by 2 about pixel (50, 50): the model point (15, 45) stays, K halves.
  p->ScaleByScreenPoint(50, 50, 2);
  EXPECT_EQ(p->GetK(), 5);
  EXPECT_EQ(p->PhysToScreenX(15), 50);
  EXPECT_EQ(p->PhysToScreenY(45), 50);
  EXPECT_EQ(p->GetURealX1(), 15 - 50.0 / 5);
  EXPECT_EQ(p->GetURealX2(), 15 + 150.0 / 5);
  EXPECT_EQ(p->GetURealY1(), 45 + 50.0 / 5);
  EXPECT_EQ(p->GetURealY2(), 45 - 50.0 / 5);

  // Pan: the window moves by the pixel offset, so a model point moves the other way on screen.
  p->TranslateByScreen(10, -20);
  EXPECT_EQ(p->PhysToScreenX(15), 40);
  EXPECT_EQ(p->PhysToScreenY(45), 70);

  // A wide rectangle on a square viewport: K from the width, the extra room below.
  auto q = Make<TRecordingPainter>();
  q->SetViewport(nullptr, 0, 0, 100, 100);
  q->SetRealRect(0, 0, 50, 10);
  EXPECT_EQ(q->GetK(), 2);
  EXPECT_EQ(q->GetURealY2(), 50);

  // The grid answer is the one set.
  q->GridFits = true;
  q->GridX0 = 1;
  q->GridDX = 5;
  double x0 = 0, y0 = 0, dx = 0, dy = 0;
  EXPECT_TRUE(q->GetGridParams(50, 20, x0, y0, dx, dy));
  EXPECT_EQ(x0, 1);
  EXPECT_EQ(dx, 5);
  EXPECT_EQ(q->Calls.back().AsText(), "GetGridParams(50, 20)");
}

TEST(Containers, ProjectContainerCachesTheModelAndNilClearsBoth) {
  auto model = Make<TFakeModel>();
  app::TProjectContainer c;
  c.SetProject(Make<TFakeProject>(model));
  EXPECT_TRUE(common::SameObject(c.GetModel(), model));
  c.SetProject(nullptr);
  EXPECT_FALSE(c.GetProject());
  EXPECT_FALSE(c.GetModel());

  app::TGruntaContainer g;
  EXPECT_EQ(g.SoilType("песок"), common::stUnknown);
}

}  // namespace
}  // namespace editor
