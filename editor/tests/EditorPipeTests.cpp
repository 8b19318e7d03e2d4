// Command pipes, the event-handler controller at their bottom, and the scene dragger.
#include <gtest/gtest.h>

#include <functional>

#include "RecordingPainter.h"
#include "SceneDoubles.h"
#include "Unit_CommandPipe.h"
#include "Unit_EvHndlrController.h"

namespace editor {
namespace {

using common::IPtr;
using common::Make;

// A handler that logs "Name.Operation" and may act (leave the pipe, release it) inside LeftMouseDwn.
class TLogHandler : public TCommandHandlerBase, public virtual ICommandHandler {
 public:
  RV_INTERFACES(TCommandHandlerBase, ICommandHandler)
  TLogHandler(std::string Name, std::vector<std::string>* Log, bool IsTransparent = false, bool UsesEscape = false)
      : FName(std::move(Name)), FLog(Log), FTransparent(IsTransparent), FUsesEscape(UsesEscape) {}

  // Runs after the log entry is written, so the call is on record even if the action removes the
  // handler or frees the pipe.
  std::function<void()> OnLeftMouseDwn;

  bool Transparent() override { return FTransparent; }
  void LeftMouseDwn(int32_t xe, int32_t ye, int32_t s) override {
    log("LeftMouseDwn(" + std::to_string(xe) + "," + std::to_string(ye) + "," + std::to_string(s) + ")");
    if (OnLeftMouseDwn) OnLeftMouseDwn();
  }
  void RightMouseDwn(int32_t, int32_t, int32_t) override { log("RightMouseDwn"); }
  void LeftMouseUp(int32_t, int32_t, int32_t) override { log("LeftMouseUp"); }
  void RightMouseUp(int32_t, int32_t, int32_t) override { log("RightMouseUp"); }
  void MouseMoveTo(int32_t, int32_t, int32_t) override { log("MouseMoveTo"); }
  // Overwrites the flag with this handler's own answer, False included, so a pipe that asks
  // several handlers has to combine their answers itself.
  void Escape(bool& Processed) override {
    log("Escape");
    Processed = FUsesEscape;
  }
  void Delete() override { log("Delete"); }
  void DoubleClick() override { log("DoubleClick"); }
  void Click() override { log("Click"); }

 private:
  void log(const std::string& What) { FLog->push_back(FName + "." + What); }
  std::string FName;
  // Not owned: the vector belongs to the test and must outlive the handler. Sharing one vector
  // between handlers is what makes their call order visible.
  std::vector<std::string>* FLog;
  bool FTransparent, FUsesEscape;
};

// Three handlers in one pipe, added bottom first, so bottom has index 0 and top index 2. The
// bottom one is always transparent; the arguments decide whether input can get past the two above
// it. The log is declared first and so outlives the pipe and the handlers that write to it.
template <class Pipe>
struct Stack {
  std::vector<std::string> log;
  IPtr<Pipe> pipe = Make<Pipe>();
  IPtr<TLogHandler> bottom, middle, top;
  Stack(bool MiddleTransparent, bool TopTransparent) {
    bottom = Make<TLogHandler>("bottom", &log, true);
    middle = Make<TLogHandler>("middle", &log, MiddleTransparent);
    top = Make<TLogHandler>("top", &log, TopTransparent);
    for (auto& h : {bottom, middle, top}) pipe->AddCommandHandler(h);
  }
};

TEST(CommandPipe, InputFallsThroughTransparentHandlersOnlyInTheExtendedPipe) {
  // The top lets the input through and the opaque middle takes it and stops the walk, so bottom
  // logs nothing.
  Stack<TCommandPipeEx> ex(false, true);
  ex.pipe->LeftMouseDwn(3, 4, 1);
  EXPECT_EQ(ex.log, (std::vector<std::string>{"top.LeftMouseDwn(3,4,1)", "middle.LeftMouseDwn(3,4,1)"}));

  // Same handlers, but the plain pipe serves the top one alone and ignores that it is transparent.
  Stack<TCommandPipe> plain(false, true);
  plain.pipe->LeftMouseDwn(3, 4, 1);
  plain.pipe->DoubleClick();
  EXPECT_EQ(plain.log, (std::vector<std::string>{"top.LeftMouseDwn(3,4,1)", "top.DoubleClick"}));

  // All transparent: every handler, top down.
  Stack<TCommandPipeEx> all(true, true);
  all.pipe->Delete();
  EXPECT_EQ(all.log, (std::vector<std::string>{"top.Delete", "middle.Delete", "bottom.Delete"}));
}

TEST(CommandPipe, ExtendedPipeRemovesFromAnyDepthPlainPipeOnlyTheTop) {
  Stack<TCommandPipeEx> ex(false, false);
  ex.pipe->RemoveCommandHandler(ex.middle);
  ASSERT_EQ(ex.pipe->GetHandlersCount(), 2);
  EXPECT_TRUE(common::SameObject(ex.pipe->GetHandler(0), ex.bottom));
  // With the middle gone, top slides down from index 2 to 1, leaving no gap.
  EXPECT_TRUE(common::SameObject(ex.pipe->GetHandler(1), ex.top));

  Stack<TCommandPipe> plain(false, false);
  // The middle is not on top, so the plain pipe ignores the request and still counts three.
  plain.pipe->RemoveCommandHandler(plain.middle);
  EXPECT_EQ(plain.pipe->GetHandlersCount(), 3);
  plain.pipe->RemoveCommandHandler(plain.top);
  EXPECT_EQ(plain.pipe->GetHandlersCount(), 2);
  EXPECT_TRUE(common::SameObject(plain.pipe->GetHandler(1), plain.middle));
}

TEST(CommandPipe, StackGrowsByTenAndTakesOnlyInputHandlers) {
  std::vector<std::string> log;
  auto pipe = Make<TCommandPipe>();
  pipe->AddCommandHandler(Make<TCommandHandlerBase>());  // not an input handler
  EXPECT_EQ(pipe->GetHandlersCount(), 0);
  for (int32_t i = 0; i < 10; ++i) pipe->AddCommandHandler(Make<TLogHandler>("h" + std::to_string(i), &log));
  // Ten handlers fill the stack exactly; it is the eleventh that takes the capacity from 10 to 20.
  EXPECT_EQ(pipe->GetHandlersCapacity(), 10);
  // Fetched before the growth, to show afterwards that enlarging the stack kept the old entries in
  // place.
  auto first = pipe->GetHandler(0);
  pipe->AddCommandHandler(Make<TLogHandler>("h10", &log));
  EXPECT_EQ(pipe->GetHandlersCapacity(), 20);
  EXPECT_TRUE(common::SameObject(pipe->GetHandler(0), first));
}

TEST(CommandPipe, SetParentMovesAHandlerToTheTopOfItsNewPipe) {
  std::vector<std::string> log;
  auto p1 = Make<TCommandPipeEx>();
  auto p2 = Make<TCommandPipeEx>();
  // Occupies index 0 of the second pipe, so the moved handler has to land at index 1 to be on top.
  p2->AddCommandHandler(Make<TLogHandler>("other", &log));
  auto h = Make<TLogHandler>("h", &log);
  h->SetParent(p1);
  EXPECT_EQ(p1->GetHandlersCount(), 1);
  // No explicit removal is needed: taking a new parent also takes the handler out of the old pipe.
  h->SetParent(p2);
  EXPECT_EQ(p1->GetHandlersCount(), 0);
  ASSERT_EQ(p2->GetHandlersCount(), 2);
  EXPECT_TRUE(common::SameObject(p2->GetHandler(1), h));
  EXPECT_TRUE(common::SameObject(h->GetParent(), p2));
  h->DisConnectFromParent();
  EXPECT_EQ(p2->GetHandlersCount(), 1);
  EXPECT_FALSE(h->GetParent());
}

TEST(CommandPipe, EscapeReportsWhetherAnyHandlerReachedUsedTheKey) {
  std::vector<std::string> log;
  auto pipe = Make<TCommandPipeEx>();
  // Starts as true so that the False below can only have been written by the pipe.
  bool processed = true;
  pipe->Escape(processed);
  EXPECT_FALSE(processed) << "an empty extended pipe answers False";

  auto plain = Make<TCommandPipe>();
  processed = true;
  plain->Escape(processed);
  EXPECT_TRUE(processed) << "an empty plain pipe leaves the flag";

  pipe->AddCommandHandler(Make<TLogHandler>("bottom", &log, true, false));
  pipe->AddCommandHandler(Make<TLogHandler>("middle", &log, true, true));
  pipe->AddCommandHandler(Make<TLogHandler>("top", &log, true, false));
  // The handlers answer False, True, False from the top down. If the last answer simply stood, the
  // result would be False; the pipe has to remember that middle used the key. All three are still
  // asked, because each is transparent.
  pipe->Escape(processed);
  EXPECT_TRUE(processed);
  EXPECT_EQ(log.size(), 3u);

  auto unused = Make<TCommandPipeEx>();
  unused->AddCommandHandler(Make<TLogHandler>("a", &log, true, false));
  unused->AddCommandHandler(Make<TLogHandler>("b", &log, true, false));
  // Set to true again so that a leftover value cannot pass for the pipe's answer.
  processed = true;
  unused->Escape(processed);
  EXPECT_FALSE(processed);
}

TEST(CommandPipe, HandlerLeavingThePipeDuringItsOwnCallEndsTheWalkSafely) {
  std::vector<std::string> log;
  auto pipe = Make<TCommandPipeEx>();
  pipe->AddCommandHandler(Make<TLogHandler>("bottom", &log, true));
  {
    // Hung by SetParent: the pipe holds its only reference.
    auto leaving = Make<TLogHandler>("leaving", &log, true);
    leaving->SetParent(pipe);
    // The action is stored inside the handler itself, so capturing a counted pointer would make
    // the handler hold its own reference and never be freed. A raw pointer avoids that cycle.
    TLogHandler* raw = leaving.get();
    leaving->OnLeftMouseDwn = [raw] { raw->DisConnectFromParent(); };
  }
  // The handler drops out of the pipe, and loses its last reference, while its own method is still
  // running, so the pipe must keep it alive until the call returns. The walk then ends: bottom is
  // not called, although the leaving handler is transparent.
  pipe->LeftMouseDwn(1, 2, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"leaving.LeftMouseDwn(1,2,0)"}));
  EXPECT_EQ(pipe->GetHandlersCount(), 1);

  // A handler that releases the last reference to the pipe itself.
  log.clear();
  auto h = Make<TLogHandler>("h", &log, true);
  pipe->AddCommandHandler(h);
  // Captures the test's pointer by reference, so the call empties that very variable.
  h->OnLeftMouseDwn = [&pipe] { pipe.reset(); };
  // Leaves the pipe as the handler's only holder, so freeing the pipe would free the handler too,
  // in the middle of its call.
  h.reset();
  // The smart pointer becomes empty during the call, so the call is made through a raw one. It
  // must not be used afterwards, because the pipe is gone by then.
  auto* rawPipe = static_cast<ICommandHandler*>(pipe.get());
  rawPipe->LeftMouseDwn(5, 6, 0);
  EXPECT_FALSE(pipe);
  // Unlike the handler that left, this one is still in the pipe, so the walk goes on to bottom.
  // For that the pipe must keep itself alive until the walk is over.
  EXPECT_EQ(log, (std::vector<std::string>{"h.LeftMouseDwn(5,6,0)", "bottom.LeftMouseDwn(5,6,0)"}));
}

TEST(CommandPipe, PipesAndHandlersReleasedInAnyOrderLeakNothing) {
  std::vector<std::string> log;
  {
    auto pipe = Make<TCommandPipeEx>();
    auto h = Make<TLogHandler>("h", &log);
    h->SetParent(pipe);
    pipe.reset();  // the handler outlives its pipe
    h->LeftMouseDwn(0, 0, 0);
    // The parent no longer exists here, so disconnecting has to cope with a pipe that is already
    // gone.
    h->DisConnectFromParent();
  }
  {
    auto pipe = Make<TCommandPipe>();
    auto h = Make<TLogHandler>("h", &log);
    h->SetParent(pipe);
    h.reset();  // the pipe holds the handler
    pipe->LeftMouseDwn(0, 0, 0);
  }
  // One entry comes from the direct call after the pipe was released, the other from the call
  // through the pipe after the test let go of the handler.
  EXPECT_EQ(log, (std::vector<std::string>{"h.LeftMouseDwn(0,0,0)", "h.LeftMouseDwn(0,0,0)"}));
}

// ---------------------------------------------------------------------------------------------------------
// Controller

class TLogEventHandler : public TEdtEventHandler {
 public:
  TLogEventHandler(TInfroStructPack* Pack, std::vector<std::string>* Log) : TEdtEventHandler(Pack), FLog(Log) {}
  // While set, each event handled also asks for a repaint, whatever the event is.
  bool AskRepaint = false;
  void LeftMouseDwn(int32_t, int32_t, int32_t) override { act("LeftMouseDwn"); }
  void RightMouseDwn(int32_t, int32_t, int32_t) override { act("RightMouseDwn"); }
  void LeftMouseUp(int32_t, int32_t, int32_t) override { act("LeftMouseUp"); }
  void RightMouseUp(int32_t, int32_t, int32_t) override { act("RightMouseUp"); }
  void MouseMoveTo(int32_t xe, int32_t ye, int32_t s) override {
    act("MouseMoveTo(" + std::to_string(xe) + "," + std::to_string(ye) + "," + std::to_string(s) + ")");
  }
  // Claims the key every time, so a False seen by a test must come from the controller or the
  // pipe, not from here.
  void Escape(bool& Processed) override {
    act("Escape");
    Processed = true;
  }
  void Delete() override { act("Delete"); }
  void DoubleClick() override { act("DoubleClick"); }
  void Click() override { act("Click"); }

 private:
  // Logs first and only then asks for the repaint. The request does not paint on the spot: the
  // controller does that once the handler has returned.
  void act(const std::string& What) {
    FLog->push_back("handler." + What);
    if (AskRepaint) RequestRepaint();
  }
  std::vector<std::string>* FLog;
};

// Replaces the real cursor binding with log entries. It writes to the same log as the event
// handler and the scene, so a test can check the order of all three. RepaintIfCrossMoved logs on
// every call, without checking whether the cross has moved.
class TLogGridder : public TCursorBinderBase {
 public:
  explicit TLogGridder(std::vector<std::string>* Log) : FLog(Log) {}
  void SetCursorPos(int32_t xe, int32_t ye) override {
    FLog->push_back("SetCursorPos(" + std::to_string(xe) + "," + std::to_string(ye) + ")");
  }
  void RepaintIfCrossMoved() override { FLog->push_back("RepaintIfCrossMoved"); }

 private:
  std::vector<std::string>* FLog;
};

// The plan: a scene that logs its paint of each layer ("R.0" .. "R.5") into the same log, and everything the
// controller needs.
struct Plan {
  // Declared first and so destroyed last, since the scene, the gridder and the handler all keep
  // its address.
  std::vector<std::string> log;
  IPtr<TRecordingPainter> painter = Make<TRecordingPainter>();
  TSceneContainer container;
  TInfroStructPack pack;
  TEventHandlerContainer handlers;
  TLogGridder gridder{&log};
  TLogEventHandler handler{&pack, &log};
  IPtr<TCommandPipeEx> pipe = Make<TCommandPipeEx>();
  // Declared after the container, the handlers and the gridder, whose addresses it is given, so it
  // and the pipe are destroyed before them.
  IPtr<TEvHndlrController> controller;
  Plan() {
    auto scene = Make<TMarkScene>("R", &log);
    scene->SetGraph(painter);
    container.Scene = scene;
    // The handler knows only the pack, so this link is what lets its repaint request reach the
    // same container that the controller checks.
    pack.MainSceneContainer = &container;
    handlers.EventHandler = &handler;
    controller = Make<TEvHndlrController>(&handlers, &gridder, &container);
    pipe->AddCommandHandler(controller);
  }
  // Counts whole repaints, not layers: one BeginPaint covers all six layer entries "R.0" to "R.5".
  int32_t repaints() const { return painter->Count("BeginPaint"); }
};

TEST(EvHndlrController, MoveSetsTheCursorFirstAndRedrawsTheCrossLast) {
  Plan p;
  p.pipe->MouseMoveTo(3, 4, 1);
  // The cursor is set before the handler runs, so the handler already works with the new position.
  EXPECT_EQ(p.log, (std::vector<std::string>{"SetCursorPos(3,4)", "handler.MouseMoveTo(3,4,1)", "RepaintIfCrossMoved"}));
  EXPECT_EQ(p.repaints(), 0);

  p.log.clear();
  p.handler.AskRepaint = true;
  p.pipe->MouseMoveTo(5, 6, 0);
  p.pipe->LeftMouseDwn(5, 6, 0);
  EXPECT_EQ(p.repaints(), 2) << "one repaint per event that asked for it";
  // The controller lowers the flag once it has repainted; otherwise every later event would paint
  // the scene again.
  EXPECT_FALSE(p.container.NeedsRepaint);
  // The repaint comes after the handler and before the cross.
  EXPECT_EQ(p.log, (std::vector<std::string>{"SetCursorPos(5,6)", "handler.MouseMoveTo(5,6,0)", "R.0", "R.1", "R.2",
                                             "R.3", "R.4", "R.5", "RepaintIfCrossMoved", "handler.LeftMouseDwn",
                                             "R.0", "R.1", "R.2", "R.3", "R.4", "R.5"}));
}

TEST(EvHndlrController, WithoutHandlerOnlyAPendingRepaintRunsAndEscapeIsUnused) {
  Plan p;
  p.handlers.EventHandler = nullptr;
  bool processed = true;
  p.pipe->Escape(processed);
  EXPECT_FALSE(processed);
  p.pipe->LeftMouseUp(1, 1, 0);
  EXPECT_EQ(p.repaints(), 0);
  // Raised by hand, as if something other than a handler had asked. The next event carries out the
  // repaint, even a Delete that no handler receives.
  p.container.NeedsRepaint = true;
  p.pipe->Delete();
  EXPECT_EQ(p.repaints(), 1);

  // Put back after the controller was built, and it works at once: the controller looks up the
  // current handler at each event and keeps no copy.
  p.handlers.EventHandler = &p.handler;
  p.pipe->Escape(processed);
  EXPECT_TRUE(processed);
}

TEST(EvHndlrController, AfterDetachInputIsIgnored) {
  Plan p;
  p.controller->Detach();
  // A pending request is left in place to show that a detached controller does not repaint either,
  // though it still sits in the pipe.
  p.container.NeedsRepaint = true;
  bool processed = true;
  p.pipe->MouseMoveTo(1, 1, 0);
  p.pipe->LeftMouseDwn(1, 1, 0);
  p.pipe->Escape(processed);
  EXPECT_FALSE(processed);
  // The log is shared, so being empty covers the cursor binding and the scene as well as the
  // handler.
  EXPECT_TRUE(p.log.empty());
  EXPECT_EQ(p.repaints(), 0);
}

TEST(EvHndlrController, RequestRepaintWithoutContainerIsHarmless) {
  std::vector<std::string> log;
  // No scene container is set in this pack, so the repaint request has nowhere to go and must be
  // dropped quietly.
  TInfroStructPack pack;
  TLogEventHandler handler(&pack, &log);
  handler.AskRepaint = true;
  handler.Delete();
  EXPECT_FALSE(handler.GetActive());
  handler.Activate();
  EXPECT_TRUE(handler.GetActive());
  handler.DeActivate();
  EXPECT_FALSE(handler.GetActive());
}

// ---------------------------------------------------------------------------------------------------------
// Dragger

TEST(SceneDragger, DragMovesTheSceneByTheMouseSteps) {
  std::vector<std::string> log;
  auto painter = Make<TRecordingPainter>();
  auto scene = Make<TMarkScene>("R", &log);
  scene->SetGraph(painter);
  TSceneContainer container;
  container.Scene = scene;
  TSceneDragger d;
  d.SetSceneContainer(&container);

  d.DragTo(50, 50);  // not captured: nothing
  d.Capture(10, 10);
  EXPECT_TRUE(d.GetActive());
  d.DragTo(13, 9);
  d.DragTo(15, 7);  // 5 right and 3 up in all
  double sx = 0, sy = 0;
  for (const auto& c : painter->Calls)
    if (c.Name == "TranslateByScreen") {
      // The recorded shifts have the opposite sign to the mouse steps, so subtracting them gives
      // back the mouse path: steps of (3, -1) and (2, -2) add up to (5, -3). Screen y grows
      // downwards, so -3 means up.
      sx -= c.Args[0];
      sy -= c.Args[1];
    }
  EXPECT_EQ(painter->Count("TranslateByScreen"), 2);
  EXPECT_EQ(sx, 5);
  EXPECT_EQ(sy, -3);

  painter->ClearCalls();
  d.Capture(100, 100);  // already dragging: the anchor stays at (15, 7)
  // One pixel right of the kept anchor gives (-1, 0). Had the second Capture moved the anchor to
  // (100, 100), the step would have been (-84, -93).
  d.DragTo(16, 7);
  ASSERT_EQ(painter->Calls.front().Name, "TranslateByScreen");
  EXPECT_EQ(painter->Calls.front().Args, (std::vector<double>{-1, 0}));

  d.Release();
  painter->ClearCalls();
  // After Release a move has no anchor to measure from, so it is ignored just like the one before
  // the first Capture.
  d.DragTo(30, 30);
  EXPECT_TRUE(painter->Calls.empty());
  EXPECT_FALSE(d.GetActive());
}

}  // namespace
}  // namespace editor
