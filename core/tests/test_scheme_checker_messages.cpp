// Findings of the scheme checker, their list and their texts.
#include <gtest/gtest.h>

#include "../../common/tests/TestRecorder.h"
#include "ResultsTestUtils.h"
#include "RuvoltCore.SchemeChecker.Event.h"
#include "RuvoltCore.SchemeChecker.Messager.h"
#include "RuvoltCore.SourceData.Geology.h"
#include "RuvoltCore.SourceData.Jet.h"
#include "RuvoltCore.SourceData.Plate.h"

using namespace core;
using common::IModelObject;
using common::IModelObjectList;
using common::Make;

namespace {

// Turns a freshly made concrete object into the interface the event lists hold and gives it a
// known ID, so the expected texts can be written with fixed numbers. T must support IModelObject:
// the result of Supports is used without a check. The caller gets the same object through another
// interface.
template <class T>
IPtr<IModelObject> withID(IPtr<T> Obj, int32_t ID) {
  auto obj = common::Supports<IModelObject>(Obj);
  obj->SetID(ID);
  return obj;
}

IPtr<IModelObject> plate(int32_t ID) { return withID(Make<TPlate>(nullptr), ID); }
// The field gets no outline or columns here, so the scetJetInvalid texts built from it end with
// the clause about a contour without columns.
IPtr<IModelObject> jetField(int32_t ID) { return withID(Make<TJetFieldRegular>(nullptr), ID); }
// Both pointers are null, so the jet soil has no soil whose IGE could be named. The scetJetInvalid
// case therefore expects the IDs, as in "1, 3".
IPtr<IModelObject> jetSoil(int32_t ID) { return withID(Make<TJetSoil>(nullptr, nullptr, 0.6, 1e8, 2e4), ID); }
IPtr<IModelObject> borehole(int32_t ID) { return withID(Make<TBorehole>(nullptr, 0.0, 0.0), ID); }
IPtr<IModelObject> waterLayer(int32_t ID) { return withID(Make<TWaterLayer>(nullptr, 90.0, 80.0, 0.0), ID); }
// The geology texts name a soil by its IGE, not by its ID: soil("ИГЭ-1", 4) is expected as
// "ИГЭ-1", and the 4 appears nowhere.
IPtr<IModelObject> soil(const std::string& IGE, int32_t ID) {
  return withID(Make<TSoil>(nullptr, IGE, "Суглинок", 19e3, 20e3, 0.7, 0.4, 0.8, 0.2, 0.3, 1e7, 0.3, 0.0, false),
                ID);
}

// Keeps the order of Items, which matters because several texts read their objects by position,
// such as the plate at 0 and the jet field at 1. An empty pair of braces gives an empty list,
// which is a different input from the null list that event() takes by default.
IPtr<IModelObjectList> objects(std::initializer_list<IPtr<IModelObject>> Items) {
  auto list = Make<common::TModelObjectList>(nullptr);
  for (const auto& item : Items) list->Add(item);
  return list;
}

// The text cases leave Class at scecError even for types the checker reports as warnings, since
// their expected texts depend on the type and the objects. The counting test sets the class
// explicitly.
IPtr<ISchemeCheckerEvent> event(TSchemeCheckerEventType Type, IPtr<IModelObjectList> Objs = nullptr,
                                TSchemeCheckerEventClass Class = scecError) {
  return Make<TSCEvent>(Class, Type, Objs);
}

IPtr<ISchemeCheckerEventList> eventList(std::initializer_list<IPtr<ISchemeCheckerEvent>> Items) {
  auto list = Make<TSCEventList>();
  for (const auto& item : Items) list->Add(item);
  return list;
}

// Each call uses a new messager, so no case can depend on the one before it.
std::string textOf(const IPtr<ISchemeCheckerEvent>& Event) { return TSCMessager().GetTextByEvent(Event); }

}  // namespace

TEST(SchemeCheckerEvents, CountsPerClass) {
  auto list = Make<TSCEventList>();
  EXPECT_EQ(list->GetHintCount(), 0);
  EXPECT_EQ(list->GetWarningCount(), 0);
  EXPECT_EQ(list->GetErrorCount(), 0);
  // The two events without an explicit class count as errors, which gives 2 errors, 1 warning and
  // 1 hint. The classes are interleaved so that the counts cannot come from position.
  list->Add(event(scetGeologyEmpty));
  list->Add(event(scetPlatesNonLoaded, nullptr, scecWarning));
  list->Add(event(scetBoreholesEmpty));
  list->Add(event(scetJetOverflow, nullptr, scecHint));
  EXPECT_EQ(list->GetHintCount(), 1);
  EXPECT_EQ(list->GetWarningCount(), 1);
  EXPECT_EQ(list->GetErrorCount(), 2);
  EXPECT_EQ(list->GetItem(1)->GetEventType(), scetPlatesNonLoaded);
  // Checked when the test is compiled: a wider underlying type for either enum stops the build.
  static_assert(sizeof(TSchemeCheckerEventClass) == 1 && sizeof(TSchemeCheckerEventType) == 1);
}

// With no list given, GetEvilObjects returns null and not an empty list, so code that reads the
// objects has to test the pointer first.
TEST(SchemeCheckerEvents, TypesWithoutObjectsHaveNone) {
  for (auto type : {scetGeologyEmpty, scetBoreholesEmpty, scetJetPileNotWorkForFlexPlate}) {
    auto e = event(type);
    EXPECT_FALSE(e->GetEvilObjects());
  }
  auto objs = objects({plate(1)});
  EXPECT_EQ(event(scetPlatesIntersect, objs)->GetEvilObjects().get(), objs.get());  // shared, not copied
}

// An event only refers to the objects it reports. Putting a model's plate into a finding must not
// re-parent it, renumber it, detach its notifier or send a change event, or running a check would
// alter the model.
TEST(SchemeCheckerEvents, PlateInAnEventListKeepsParentIDAndNotifierAndSendsNothing) {
  common::test::TNotifierFixture fx;
  auto parent = Make<common::TModelObjectList>(fx.Notifier);
  auto p = Make<TPlate>(fx.Notifier, 7);
  p->SetParent(IPtr<common::IInterface>(static_cast<common::IInterface*>(parent.get())));
  // Counted after SetParent, so anything the setup itself sends is left out of the comparison.
  const size_t before = fx.Recorder->Events.size();
  auto objs = objects({common::Supports<IModelObject>(p)});
  auto e = event(scetPlatesOverGround, objs);
  EXPECT_EQ(p->GetID(), 7);
  EXPECT_TRUE(common::SameObject(p->GetParent(), parent));
  EXPECT_EQ(p->GetNotifier().get(), fx.Notifier.get());
  EXPECT_EQ(fx.Recorder->Events.size(), before);
  EXPECT_TRUE(common::SameObject(e->GetEvilObjects()->GetItem(0), p));
}

// The table fixes how odd object lists are worded. In the plate lists other kinds are skipped:
// plate 6, jet field 8, plate 2 gives "6, 2". Emptiness is judged before that skipping, so a lone
// jet field still gives "Плиты пересекаются: ." while an empty or null list gives no text. The
// geology texts differ: an empty list keeps the sentence with nothing after the colon. The depth
// texts need exactly two objects, and one or three give an empty string.
TEST(SchemeCheckerMessages, OneEventOfEveryType) {
  struct TCase {
    IPtr<ISchemeCheckerEvent> Event;
    std::string Text;
  };
  const TCase cases[] = {
      {event(scetGeologyEmpty), "Геология не задана."},
      {event(scetBoreholesEmpty), "Скважины не заданы."},
      {event(scetGeologyGNA, objects({soil("ИГЭ-1", 4), soil("ИГЭ-2а", 5)})),
       "Не заданы весовые характеристики грунтам: ИГЭ-1, ИГЭ-2а."},
      {event(scetGeologyGSatNA, objects({soil("3", 1), plate(9)})),
       "Не заданы водонасыщенные весовые характеристики грунтам: 3, 9."},
      {event(scetGeologyGNA, objects({})), "Не заданы весовые характеристики грунтам: ."},
      {event(scetPlatesIntersect, objects({plate(1), plate(2)})), "Плиты пересекаются: 1, 2."},
      {event(scetPlatesIntersect, objects({jetField(3)})), "Плиты пересекаются: ."},
      {event(scetPlatesIntersect, objects({})), ""},
      {event(scetPlatesIntersect), ""},
      {event(scetPlatesOverGround, objects({plate(6), jetField(8), plate(2)})), "Плиты выше грунта: 6, 2."},
      {event(scetJetOverflow, objects({jetField(3), jetField(5)})),
       "Следующие поля джет образуют заполнение области грунтоцементом более 100%: 3, 5."},
      {event(scetJetLesserThenPlate, objects({plate(2), jetField(3), plate(4), jetField(5)})),
       "Под плитой 2 поля Jet 3, 5 занимают почти всё пространство (граничные узлы могут не попадать в зону Jet)."},
      {event(scetJetLesserThenPlate, objects({})), ""},
      // The field of these events has no column: that is said after the Part's text.
      {event(scetJetInvalid, objects({jetField(4)})),
       "Поле Jet 4 задано некорректно; в контуре поля нет ни одной колонны (проверьте контур и шаг)"},
      {event(scetJetInvalid, objects({jetField(4), jetSoil(1), plate(2), jetSoil(3)})),
       "Поле Jet 4 содержит некорректные данные о грунтах: 1, 3; в контуре поля нет ни одной колонны (проверьте "
       "контур и шаг)"},
      {event(scetJetWrongDepth_PlateUpper, objects({plate(1), jetField(2)})), "Верх поля Jet 2 ниже подошвы плиты 1"},
      {event(scetJetWrongDepth_PlateLower, objects({plate(7), jetField(3)})), "Верх поля Jet 3 выше подошвы плиты 7"},
      {event(scetJetWrongDepth_PlateUpper, objects({plate(1)})), ""},
      {event(scetJetWrongDepth_PlateLower, objects({plate(1), jetField(2), jetField(3)})), ""},
      {event(scetJetPileNotWorkForFlexPlate),
       "Для абсолютно гибких плит поля Jet (как свайный фундамент) не будут учитываться"},
      {event(scetJetOfPlateInvalid, objects({plate(3)})), "Расположение свай под плитой 3 неустойчиво"},
      {event(scetJetOfPlateInvalid, objects({plate(3), plate(12)})), "Расположение свай под плитами 3, 12 неустойчиво"},
      {event(scetPlatesNonLoaded, objects({plate(5)})), "Плиты не нагружены: 5"},
      {event(scetWaterLayersIntersected, objects({borehole(2), waterLayer(1), waterLayer(3)})),
       "В скважине 2 уровни грунтовых вод 1, 3 пересекаются"},
      {event(scetSettlementsTooLarge, objects({plate(1)})),
       "Осадки плиты 1 слишком большие. Проверьте правильность расчётной схемы."},
      {event(scetSettlementsTooLarge, objects({plate(1), plate(2)})),
       "Осадки плит 1, 2 слишком большие. Проверьте правильность расчётной схемы."},
      {event(scetSettlementsTooLarge, objects({})), ""},
  };
  // The rows have no names, so a failure is found by its zero-based position in the table.
  int32_t index = 0;
  for (const auto& c : cases) {
    EXPECT_EQ(textOf(c.Event), c.Text) << "case " << index;
    ++index;
  }
}

TEST(SchemeCheckerMessages, JoinsWithTitleAndFooter) {
  TSCMessager messager;
  const std::string e1 = "Геология не задана.", e2 = "Скважины не заданы.";
  // Title and footer bring a line break only when they are not empty, so the first expected text
  // neither starts nor ends with one.
  auto two = eventList({event(scetGeologyEmpty), event(scetBoreholesEmpty)});
  EXPECT_EQ(messager.GetTextByEvents("", "", two), e1 + "\r\n" + e2);
  EXPECT_EQ(messager.GetTextByEvents("T", "", two), "T\r\n" + e1 + "\r\n" + e2);
  EXPECT_EQ(messager.GetTextByEvents("", "Всё равно продолжить расчёт?", two),
            e1 + "\r\n" + e2 + "\r\nВсё равно продолжить расчёт?");
  EXPECT_EQ(messager.GetTextByEvents("T", "F", two), "T\r\n" + e1 + "\r\n" + e2 + "\r\nF");
  // An event without text still adds its line break.
  auto withEmpty = eventList({event(scetPlatesIntersect), event(scetGeologyEmpty)});
  EXPECT_EQ(messager.GetTextByEvents("", "", withEmpty), "\r\n" + e1);
  // A null or empty event list replaces the whole message, so the title and footer are dropped
  // too. This sentence is longer than the sctCalculationNotDone text checked below.
  const std::string none = "Расчет не выполнен. Проверьте правильность модели.";
  EXPECT_EQ(messager.GetTextByEvents("T", "F", eventList({})), none);
  EXPECT_EQ(messager.GetTextByEvents("T", "F", nullptr), none);
  EXPECT_EQ(messager.GetTextByEvents("", "", nullptr), none);
  EXPECT_EQ(SCText(sctCalculationNotDone), "Расчет не выполнен.");
  EXPECT_EQ(SCText(sctContinueAnyway), "Всё равно продолжить расчёт?");
}

// Where a text needs a given kind at a given position, a wrong kind raises an error instead of
// being skipped as in the plate lists. The depth cases pass two objects because any other count
// returns an empty text before the kinds matter. With plates 1 and 2 the first position is
// accepted and the error names EvilObjects[1].
TEST(SchemeCheckerMessages, ObjectsOfTheWrongKindRaise) {
  using core::test::invalidText;
  // The raised sentence is the same in all cases except for the routine and expression in the
  // middle, so Name holds just that part and also labels a failure.
  const std::string prefix = "Величина ", suffix = " задана некорректно";
  struct TCase {
    IPtr<ISchemeCheckerEvent> Event;
    std::string Name;
  };
  const TCase cases[] = {
      {event(scetJetLesserThenPlate, objects({jetField(1), jetField(2)})),
       "TSCMessager.GetTextByJetLesserThenPlate: Supports(Event.EvilObjects[0], IPlate)"},
      {event(scetJetInvalid, objects({plate(1)})),
       "TSCMessager.GetTextByJetInvalid: Supports(Event.EvilObjects[0], IJetField)"},
      {event(scetJetWrongDepth_PlateUpper, objects({jetField(1), jetField(2)})),
       "TSCMessager.GetTextByJetWrongDepth: Supports(Event.EvilObjects[0], IPlate)"},
      {event(scetJetWrongDepth_PlateLower, objects({plate(1), plate(2)})),
       "TSCMessager.GetTextByJetWrongDepth: Supports(Event.EvilObjects[1], IJetField)"},
      {event(scetWaterLayersIntersected, objects({waterLayer(1)})),
       "TSCMessager.GetTextByWaterLayersIntersected: Supports(Event.EvilObjects[0], IBorehole)"},
      {event(TSchemeCheckerEventType(scetPlatesBelowBoreholes + 1)), "TSCMessager.GetTextByEvent: Event.EventType"},
  };
  // The text is requested inside the lambda so that the error is raised under invalidText, whose
  // result is compared with the whole sentence. The last row casts the value after
  // scetPlatesBelowBoreholes to the enum to reach the branch for an unknown type.
  for (const auto& c : cases)
    EXPECT_EQ(invalidText([&] { textOf(c.Event); }), prefix + c.Name + suffix) << c.Name;
}
