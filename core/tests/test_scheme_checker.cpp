// The scheme checker: its running order, the skip switch, the float rules, and the checks of geology, plates,
// loads and ground water.
#include <gtest/gtest.h>

#include <limits>
#include <typeinfo>
#include <string>
#include <vector>

#include "GeologyStandIn.h"
#include "JetModelDouble.h"
#include "RuvoltCore.Settings.h"
#include "RuvoltCore.SchemeChecker.Messager.h"
#include "SchemeCheckerFixture.h"
#include "TestRecorder.h"
#include "Unit_CommonExceptions.h"

using namespace core;
using common::Make;
using core::test::SchemeCheckerFixture;
using core::test::TXYs;

namespace {

// Stands for a value that was not entered: the geology check reports a soil whose weight is NaN.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

using SchemeChecker = SchemeCheckerFixture;
using GeologyCheck = SchemeCheckerFixture;
using PlatesIntersectCheck = SchemeCheckerFixture;
using PlatesOverGroundCheck = SchemeCheckerFixture;
using PlateForceCheck = SchemeCheckerFixture;
using PlatesBelowBoreholesCheck = SchemeCheckerFixture;
using WaterLayersCheck = SchemeCheckerFixture;

}  // namespace

// The rows fix the tolerance on both sides: at 1 a difference of 0.9e-12 is equal and 1.1e-12 is
// not, and at 1e6 the same holds for 0.9e-6 and 1.1e-6, so it grows with the values. Near zero it
// does not shrink to nothing, as 0 equals 0.9e-12. NaN equals nothing, itself included, and
// Compare gives 1 whichever side it stands on, so Compare is no valid sort order for data that may
// hold NaN.
TEST(SchemeCheckerFloatRules, EqualCompareZero) {
  const struct {
    double A, B;
    bool Equal;
    int32_t Compare;
  } cases[] = {{1, 1 + 0.9e-12, true, 0},     {1, 1 + 1.1e-12, false, -1},     {1e6, 1e6 + 0.9e-6, true, 0},
               {1e6, 1e6 + 1.1e-6, false, -1}, {0, 0.9e-12, true, 0},           {2, 1, false, 1},
               {0, 0, true, 0},                 {NaN, NaN, false, 1},           {NaN, 1, false, 1},
               {1, NaN, false, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.A) + " " + std::to_string(c.B));
    EXPECT_EQ(TSCElement::IsEqual(c.A, c.B), c.Equal);
    EXPECT_EQ(TSCElement::Compare(c.A, c.B), c.Compare);
  }
  // The limit itself still counts as zero, on either side.
  EXPECT_TRUE(TSCElement::IsZero(1e-12));
  EXPECT_TRUE(TSCElement::IsZero(-1e-12));
  EXPECT_FALSE(TSCElement::IsZero(1.1e-12));
  EXPECT_FALSE(TSCElement::IsZero(NaN));
}

TEST_F(SchemeChecker, SkipSwitchGivesAnEmptyList) {
  // The project is still empty, so with the switch off this run would give the two errors of the
  // next test.
  Settings->GetDebug()->SetIsSkipSchemeCheck(true);
  const auto events = RunChecker();
  // A skipped run hands back an empty list and not a null one, so a caller can read the counts
  // without a test for null.
  ASSERT_TRUE(events);
  EXPECT_EQ(events->GetCount(), 0);
}

// A new project lacks its geology and its plates, and the check says both.
TEST_F(SchemeChecker, NewProjectLacksItsGeologyAndItsPlates) {
  const auto events = RunChecker();
  ASSERT_TRUE(events);
  EXPECT_EQ(KindsOf(events), (std::vector<TKind>{{scecError, scetGeologyEmpty}, {scecError, scetPlatesEmpty}}));
  // Something that is absent leaves no object to point at, so this event carries a null list and
  // code that reads it must allow for that.
  EXPECT_FALSE(events->GetItem(0)->GetEvilObjects());
}

// Errors of an early check stop nothing: the events come in the checks' order.
TEST_F(SchemeChecker, CrossingPlatesThenAnUnloadedPlate) {
  AddSoundGeology();
  auto p0 = AddPlate(Rect(0, 0, 10, 10));
  auto p1 = AddPlate(Rect(5, 5, 15, 15));
  // The third plate stands apart and gets no load, so it can show up only in the later check for
  // unloaded plates.
  auto p2 = AddPlate(Rect(30, 0, 40, 10));
  Loads->GetPlateLoads()->AddNew(p0, 1e4);
  Loads->GetPlateLoads()->AddNew(p1, 1e4);
  // Taken before the run and compared after it, because putting a plate into an event's list must
  // neither renumber it nor move it to another parent.
  const int32_t id0 = p0->GetID();
  const auto parent0 = p0->GetParent();

  const auto events = RunChecker();
  ASSERT_EQ(KindsOf(events),
            (std::vector<TKind>{{scecError, scetPlatesIntersect}, {scecWarning, scetPlatesNonLoaded}}));
  // The crossing plates are loaded and the unloaded one crosses nothing, so each event names just
  // its own plates.
  EXPECT_EQ(ObjectsOf(events->GetItem(0)), Ids(p0, p1));
  EXPECT_EQ(ObjectsOf(events->GetItem(1)), Ids(p2));
  EXPECT_EQ(events->GetErrorCount(), 1);
  EXPECT_EQ(events->GetWarningCount(), 1);
  // The event's list is no owner of the plates.
  const auto objs = events->GetItem(0)->GetEvilObjects();
  EXPECT_FALSE(objs->GetNotifier());
  EXPECT_FALSE(objs->GetParent());
  EXPECT_EQ(p0->GetID(), id0);
  EXPECT_TRUE(common::SameObject(p0->GetParent(), parent0));
}

TEST_F(SchemeChecker, ChecksRunInTheirOrder) {
  auto checker = Make<TSchemeChecker>(Model, Calculated, Settings);
  std::vector<std::string> kinds;
  for (const auto& element : checker->GetElements()->ToArray()) {
    // The list hands out interfaces; the cast reaches the common base class, through which typeid
    // gives the class of the actual check.
    auto* object = dynamic_cast<TSCElement*>(element.get());
    ASSERT_TRUE(object);
    kinds.push_back(typeid(*object).name());
  }
  // Events are listed in the order of the checks, so moving a check changes the order of the
  // messages. A new check needs its place in this list too.
  const std::vector<std::string> expected = {
      typeid(TSCElementGeology).name(),           typeid(TSCElementPlatesIntersect).name(),
      typeid(TSCElementPlatesOverGround).name(),  typeid(TSCElementPlatesBelowBoreholes).name(),
      typeid(TSCElementJetOverflow).name(),
      typeid(TSCElementJetLesserThenPlate).name(), typeid(TSCElementJetInvalid).name(),
      typeid(TSCElementPlateForce).name(),        typeid(TSCElementWaterLayers).name(),
      typeid(TSCElementValues).name()};
  EXPECT_EQ(kinds, expected);
}

// A model that cannot hand out its plates: the failure reaches the caller of Check.
TEST(SchemeCheckerFailures, AnExceptionInACheckReachesTheCaller) {
  common::test::TNotifierFixture fx;
  auto model = Make<core::test::TJetModelDouble>(fx.Notifier, Make<core::test::TGeologyStandIn>(fx.Notifier));
  // Made by hand instead of through the fixture, because the model must be the double whose plates
  // cannot be read.
  auto checker = Make<TSchemeChecker>(model, nullptr, Make<TSettings>(fx.Notifier));
  // Check lets the exception through and does not turn it into an event, so a caller has to be
  // ready for a throw besides reading the list.
  EXPECT_THROW(checker->Check(), common::ENotImplemented);
}

// ---------------------------------------------------------------------------------------------------------

TEST_F(GeologyCheck, SoilsWithoutBoreholes) {
  // Both weights are absent as well, yet without boreholes only the lack of boreholes is reported.
  AddSoil(NaN, NaN);
  EXPECT_EQ(KindsOf(Run<TSCElementGeology>()), (std::vector<TKind>{{scecError, scetBoreholesEmpty}}));
}

TEST_F(GeologyCheck, MissingWeightsAndGroundWater) {
  AddSoil();
  auto borehole = AddBorehole(0, 0, 150);
  // A single check returns null when it finds nothing, unlike the whole checker, whose list is
  // then empty.
  EXPECT_FALSE(Run<TSCElementGeology>()) << "sound soils";

  auto bad = AddSoil(NaN, NaN);
  // This soil has its natural weight and lacks only the saturated one, so it is faulty only once
  // there is ground water.
  auto satOnly = AddSoil(19e3, NaN);
  auto events = Run<TSCElementGeology>();
  ASSERT_EQ(KindsOf(events), (std::vector<TKind>{{scecError, scetGeologyGNA}}));
  EXPECT_EQ(ObjectsOf(events->GetItem(0)), Ids(bad)) << "without water the saturated weight is not needed";

  // One water layer in one borehole is enough to make the saturated weight required. The soil with
  // neither weight then appears in both events, the other only in the second.
  borehole->GetWaterLayers()->AddNew(148, 130, 0);
  events = Run<TSCElementGeology>();
  ASSERT_EQ(KindsOf(events), (std::vector<TKind>{{scecError, scetGeologyGNA}, {scecError, scetGeologyGSatNA}}));
  EXPECT_EQ(ObjectsOf(events->GetItem(0)), Ids(bad));
  EXPECT_EQ(ObjectsOf(events->GetItem(1)), Ids(bad, satOnly));
}

TEST_F(PlatesIntersectCheck, PairsInOrder) {
  // Reported holds indices into Plates in the order in which the event must name them, and an
  // empty list means no event. Pairs are walked as (0, 1), (0, 2), (1, 2) and a plate is named
  // once, when first met: in "first found" plate 0 meets 2 and then 1 meets 2, which gives 0, 2,
  // 1. Borders that merely touch count as crossing, while a plate wholly inside another does not,
  // since their borders never meet.
  const struct {
    std::string Name;
    std::vector<TXYs> Plates;
    std::vector<int> Reported;
    bool IsSelfCrossingForbidden = false;  // the veto of every polygon
  } cases[] = {
      {"0 crosses 1 and 2", {Rect(0, 0, 10, 10), Rect(8, 2, 12, 4), Rect(-2, 6, 2, 8)}, {0, 1, 2}},
      {"first found", {Rect(0, 0, 10, 10), Rect(20, 0, 30, 10), Rect(8, 4, 22, 6)}, {0, 2, 1}},
      {"shared side", {Rect(0, 0, 1, 1), Rect(1, 0, 2, 1)}, {0, 1}},
      {"shared corner", {Rect(0, 0, 1, 1), Rect(1, 1, 2, 2)}, {0, 1}},
      {"nested", {Rect(0, 0, 10, 10), Rect(2, 2, 4, 4)}, {}},
      {"apart", {Rect(0, 0, 1, 1), Rect(3, 0, 4, 1)}, {}},
      {"site coordinates", {Rect(5e5, 6e6, 5e5 + 1.2, 6e6 + 1.2), Rect(5e5 + 1.2, 6e6, 5e5 + 2.4, 6e6 + 1.2)}, {0, 1}},
      // An outline that crosses itself is named once when its polygon forbids that, and not when it allows it.
      {"bow-tie forbidden", {{{0, 0}, {4, 0}, {0, 2}, {4, 2}}, Rect(10, 0, 11, 1)}, {0}, true},
      {"bow-tie allowed", {{{0, 0}, {4, 0}, {0, 2}, {4, 2}}, Rect(10, 0, 11, 1)}, {}},
      {"bow-tie forbidden crossing another", {Rect(3, 0, 5, 2), {{0, 0}, {4, 0}, {0, 2}, {4, 2}}}, {0, 1}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Plates->Clear();
    for (const auto& points : c.Plates) AddPlate(points);
    // Set on each polygon for each case, so that the result rests on the flag in the table and not
    // on a polygon's default.
    for (const auto& plate : Plates->ToArray())
      for (const auto& polygon : plate->GetPolygons()->ToArray())
        polygon->SetIsAllowSelfCrossing(!c.IsSelfCrossingForbidden);
    const auto events = Run<TSCElementPlatesIntersect>();
    if (c.Reported.empty()) {
      EXPECT_FALSE(events);
      continue;
    }
    ASSERT_EQ(KindsOf(events), (std::vector<TKind>{{scecError, scetPlatesIntersect}}));
    // Objects are compared by identity, and one list must match in full, so a plate named twice
    // fails as surely as one left out; the last case would show that for an outline that crosses
    // both itself and its neighbour.
    std::vector<common::IInterface*> expected;
    for (int i : c.Reported) expected.push_back(common::Identity(Plates->GetItem(i)));
    EXPECT_EQ(ObjectsOf(events->GetItem(0)), expected);
  }
}

// Boreholes whose tops are affine in the plan position, so that the ground under a vertex is known: at
// (X0 + x, Y0 + y) it lies at 96 + x / 4 + y / 2.
TEST_F(PlatesOverGroundCheck, GroundUnderTheVertices) {
  // The second pass repeats the check at coordinates in the millions, where plan differences of a
  // few metres must still give the same ground.
  for (const auto& [x0, y0] : TXYs{{0, 0}, {5e5, 6e6}}) {
    SCOPED_TRACE(x0);
    Plates->Clear();
    Geology->GetBoreholes()->Clear();
    Geology->GetSoils()->Clear();
    AddSoil();
    // The corner tops are 96, 112, 144 and 128. They lie in one plane (96 + 144 = 112 + 128), so
    // whichever diagonal splits the square, the interpolated ground is the same.
    auto ground = [](double x, double y) { return 96 + x / 4 + y / 2; };
    for (const auto& [x, y] : TXYs{{0, 0}, {64, 0}, {64, 64}, {0, 64}}) AddBorehole(x0 + x, y0 + y, ground(x, y));
    // The lowest ground under the plate (8, 8)-(16, 12) is at (8, 8): 102.
    const TXYs plate = Rect(x0 + 8, y0 + 8, x0 + 16, y0 + 12);
    // 101.99 and 102.01 enclose the lowest ground by a centimetre each way. The plate's other
    // corners lie on ground at 104 or higher, so at 102.01 a single corner above ground is enough
    // for the error.
    const struct {
      double Z;
      bool IsAbove;
    } cases[] = {{90, false}, {101.99, false}, {102.01, true}, {110, true}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.Z);
      Plates->Clear();
      // The ground at its lowest corner is 96 + 10 + 20 = 126. It comes first in the list and must
      // never be named, which shows that the event picks out single plates.
      AddPlate(Rect(x0 + 40, y0 + 40, x0 + 50, y0 + 50), 100);  // far below the ground
      auto p = AddPlate(plate, c.Z);
      const auto events = Run<TSCElementPlatesOverGround>();
      if (!c.IsAbove) {
        EXPECT_FALSE(events);
        continue;
      }
      ASSERT_EQ(KindsOf(events), (std::vector<TKind>{{scecError, scetPlatesOverGround}}));
      EXPECT_EQ(ObjectsOf(events->GetItem(0)), Ids(p));
    }
    // Exact equality is asked only where the numbers are small; at site coordinates rounding in
    // the interpolation could put the ground a hair under 102.
    if (x0 == 0) {
      Plates->Clear();
      AddPlate(plate, 102);
      EXPECT_FALSE(Run<TSCElementPlatesOverGround>()) << "a vertex on the ground is no fault";
    }
  }
}

TEST_F(PlatesOverGroundCheck, NothingWithoutGeology) {
  // However high the plate, the check stays silent until there are boreholes to give a ground
  // level; the geology check reports their absence.
  AddPlate(Rect(0, 0, 1, 1), 1e6);
  EXPECT_FALSE(Run<TSCElementPlatesOverGround>());
  AddSoil();
  EXPECT_FALSE(Run<TSCElementPlatesOverGround>());
}

// A plate typed at -5 under the only borehole, 100 down to 80: a warning (the run may go on) that names the plate
// and the deepest borehole with its bottom; a plate at or above the deepest bottom of several is not named.
TEST_F(PlatesBelowBoreholesCheck, PlateFarBelowAllSoilDataIsWarned) {
  AddSoil();
  auto hole = AddBorehole(0, 0, 100);  // one 20 m layer: bottom at 80
  auto low = AddPlate(Rect(0, 0, 10, 10), -5);
  // Exactly level with the bottom at 80, so it tests the limit: only a plate strictly below is
  // named.
  AddPlate(Rect(20, 0, 30, 10), 80);
  // Loads the deep plate so that the full run further down does not count it among the unloaded
  // ones.
  Loads->GetPlateLoads()->AddNew(low, 1e4);
  const auto events = Run<TSCElementPlatesBelowBoreholes>();
  ASSERT_EQ(KindsOf(events), (std::vector<TKind>{{scecWarning, scetPlatesBelowBoreholes}}));
  // The plates come first and the borehole last, and the message takes both kinds of number from
  // this one list.
  EXPECT_EQ(ObjectsOf(events->GetItem(0)), Ids(low, hole));
  // The whole text is compared, with the level printed to two decimals, so a change of wording in
  // the messager has to be repeated here.
  EXPECT_EQ(TSCMessager().GetTextByEvent(events->GetItem(0)),
            "Подошва плит " + std::to_string(low->GetID()) + " ниже забоя самой глубокой скважины " +
                std::to_string(hole->GetID()) +
                " (забой на отметке 80.00 м): грунт под ними не задан, расчёт продлит последний слой вниз. "
                "Проверьте отметку подошвы плит и глубину скважин.");
  // The whole check warns and asks; it raises no error of its own.
  const auto all = RunChecker();
  EXPECT_EQ(all->GetErrorCount(), 0);
  EXPECT_EQ(all->GetWarningCount(), 2);  // this one and the unloaded plate at 80

  // A deeper second borehole reaching -10 takes the plate in.
  auto deep = AddBorehole(50, 0, 100);
  deep->GetSoilLayers()->AddNew(Geology->GetSoils()->GetItem(0), 110);
  EXPECT_FALSE(Run<TSCElementPlatesBelowBoreholes>());
  // Without boreholes or layers nothing is said here: the geology check speaks.
  Geology->GetBoreholes()->Clear();
  EXPECT_FALSE(Run<TSCElementPlatesBelowBoreholes>());
}

// One plate (0, 0)-(10, 10) and one load per case.
TEST_F(PlateForceCheck, EachKindOfLoad) {
  // Each lambda becomes a plain function pointer, so it cannot capture and receives the loads and
  // the plate as arguments. The table fixes two conditions: the load must touch the plate, its
  // border included, and must not be zero, though a moment without a force is enough. In "line
  // with one end inside" the force is zero at the end on the plate and 1e3 at the outer one, and
  // it still counts.
  const struct {
    std::string Name;
    void (*AddLoad)(const IPtr<ILoadCollection>&, const IPtr<IPlate>&);
    bool IsLoaded;
  } cases[] = {
      {"no load", [](auto&, auto&) {}, false},
      {"point load of nothing", [](auto& L, auto&) { L->GetPointLoads()->AddNew(5, 5, 0, 0, 0); }, false},
      {"moment alone", [](auto& L, auto&) { L->GetPointLoads()->AddNew(5, 5, 0, 1e3, 0); }, true},
      {"point load on the border", [](auto& L, auto&) { L->GetPointLoads()->AddNew(10, 5, 1e4, 0, 0); }, true},
      {"point load beside", [](auto& L, auto&) { L->GetPointLoads()->AddNew(15, 5, 1e4, 0, 0); }, false},
      {"line passing over", [](auto& L, auto&) { L->GetLinearLoads()->AddNew(-5, 5, 1e3, 0, 0, 15, 5, 1e3, 0, 0); },
       true},
      {"line of nothing", [](auto& L, auto&) { L->GetLinearLoads()->AddNew(-5, 5, 0, 0, 0, 15, 5, 0, 0, 0); }, false},
      {"line of nothing inside", [](auto& L, auto&) { L->GetLinearLoads()->AddNew(2, 5, 0, 0, 0, 8, 5, 0, 0, 0); },
       false},
      {"line with one end inside", [](auto& L, auto&) { L->GetLinearLoads()->AddNew(5, 5, 0, 0, 0, 25, 5, 1e3, 0, 0); },
       true},
      {"line beside", [](auto& L, auto&) { L->GetLinearLoads()->AddNew(12, 0, 1e3, 0, 0, 12, 10, 1e3, 0, 0); }, false},
      {"area crossing",
       [](auto& L, auto&) { L->GetAreaLoads()->AddNew(core::test::makeOutline(Rect(5, 5, 15, 15)), 100, 1e4); },
       true},
      {"area containing",
       [](auto& L, auto&) { L->GetAreaLoads()->AddNew(core::test::makeOutline(Rect(-5, -5, 15, 15)), 100, 1e4); },
       true},
      {"area contained",
       [](auto& L, auto&) { L->GetAreaLoads()->AddNew(core::test::makeOutline(Rect(2, 2, 4, 4)), 100, 1e4); }, true},
      {"area beside",
       [](auto& L, auto&) { L->GetAreaLoads()->AddNew(core::test::makeOutline(Rect(20, 0, 30, 10)), 100, 1e4); },
       false},
      {"area of nothing",
       [](auto& L, auto&) { L->GetAreaLoads()->AddNew(core::test::makeOutline(Rect(-5, -5, 15, 15)), 100, 0); },
       false},
      {"plate load", [](auto& L, auto& P) { L->GetPlateLoads()->AddNew(P, 1e4); }, true},
      {"plate load of nothing", [](auto& L, auto& P) { L->GetPlateLoads()->AddNew(P, 0); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Plates->Clear();
    // A load left from the case before could load the new plate and hide a fault. Plate loads are
    // not cleared at the end of the loop, so this also checks that they go when their plates are
    // cleared.
    for (const auto& list : {Loads->GetPointLoads()->GetCount(), Loads->GetLinearLoads()->GetCount(),
                             Loads->GetAreaLoads()->GetCount(), Loads->GetPlateLoads()->GetCount()})
      ASSERT_EQ(list, 0);
    auto plate = AddPlate(Rect(0, 0, 10, 10));
    c.AddLoad(Loads, plate);
    const auto events = Run<TSCElementPlateForce>();
    if (c.IsLoaded) {
      EXPECT_FALSE(events);
    } else {
      ASSERT_EQ(KindsOf(events), (std::vector<TKind>{{scecWarning, scetPlatesNonLoaded}}));
      EXPECT_EQ(ObjectsOf(events->GetItem(0)), Ids(plate));
    }
    // These loads do not belong to a plate, so clearing the plates leaves them in place and they
    // need their own clearing.
    Loads->GetPointLoads()->Clear();
    Loads->GetLinearLoads()->Clear();
    Loads->GetAreaLoads()->Clear();
  }
}

TEST_F(PlateForceCheck, OneLoadServesEveryPlateItTouches) {
  auto p0 = AddPlate(Rect(0, 0, 10, 10));
  auto p1 = AddPlate(Rect(20, 0, 30, 10));
  auto p2 = AddPlate(Rect(40, 0, 50, 10));
  // The line runs from x = 5 to x = 25, starting on the first plate and ending on the second, with
  // the third out of reach. A load is not used up by the first plate it is found on.
  Loads->GetLinearLoads()->AddNew(5, 5, 1e3, 0, 0, 25, 5, 1e3, 0, 0);
  const auto events = Run<TSCElementPlateForce>();
  ASSERT_EQ(KindsOf(events), (std::vector<TKind>{{scecWarning, scetPlatesNonLoaded}}));
  EXPECT_EQ(ObjectsOf(events->GetItem(0)), Ids(p2));
}

TEST_F(WaterLayersCheck, OverlappingRanges) {
  AddSoil();
  auto borehole = AddBorehole(0, 0, 150);
  EXPECT_FALSE(Run<TSCElementWaterLayers>()) << "no water";
  // The upper level comes first: this range reaches from 148 down to 140.
  auto w0 = borehole->GetWaterLayers()->AddNew(148, 140, 0);
  EXPECT_FALSE(Run<TSCElementWaterLayers>()) << "one range";
  auto w1 = borehole->GetWaterLayers()->AddNew(130, 120, 0);
  EXPECT_FALSE(Run<TSCElementWaterLayers>()) << "apart";
  // The second range becomes 144 to 120 and shares 144 to 140 with the first.
  w1->SetZ1(144);  // starts between the levels of the first
  const auto events = Run<TSCElementWaterLayers>();
  ASSERT_EQ(KindsOf(events), (std::vector<TKind>{{scecError, scetWaterLayersIntersected}}));
  // The borehole comes first and the two overlapping ranges follow in their own order.
  EXPECT_EQ(ObjectsOf(events->GetItem(0)), Ids(borehole, w0, w1));
}
