/*
 * Turns findings of the scheme check into Russian text for the user. GetTextByEvents joins the
 * lines and calls GetTextByEvent for each finding, which picks a case by the event's type, fetches
 * a printf format from a constant table through SCText and fills it with IDs or names drawn from
 * the event's object list. The position in that list carries meaning in several cases: a leading
 * plate, jet field or borehole is the subject, and what follows are its details. No state is kept
 * between calls.
 */
#include "RuvoltCore.SchemeChecker.Messager.h"

#include <fmt/printf.h>

#include <cmath>
#include <functional>

#include "Common.FormatSettings.h"
#include "RuvoltCore.SchemeChecker.Elements.h"
#include "RuvoltCore.SchemeChecker.Event.h"
#include "Unit_CommonExceptions.h"

namespace core {

namespace {

struct TSCTextRec {
  int32_t ID;
  const char* Text;
};

// The placeholders of a text must match, in kind and order, the arguments that GetTextByEvent
// passes with its ID. A literal percent sign is doubled in a text that goes through sprintf, as in
// 65300. The IDs repeat the values of TSCTextID, so a new text needs an entry in both places.
constexpr TSCTextRec SCTexts[] = {
    {65280, "Осадки плит %s слишком большие. Проверьте правильность расчётной схемы."},
    {65281, "Расчет не выполнен. Проверьте правильность модели."},
    {65282, "Расчет не выполнен."},
    {65283, "Всё равно продолжить расчёт?"},
    {65296, "Не заданы весовые характеристики грунтам: %s."},
    {65297, "Не заданы водонасыщенные весовые характеристики грунтам: %s."},
    {65298, "Плиты пересекаются: %s."},
    {65299, "Плиты выше грунта: %s."},
    {65300, "Следующие поля джет образуют заполнение области грунтоцементом более 100%%: %s."},
    {65301, "Под плитой %d поля Jet %s занимают почти всё пространство (граничные узлы могут не попадать в зону Jet)."},
    {65302, "Поле Jet %d содержит некорректные данные о грунтах: %s"},
    {65303, "Поле Jet %d задано некорректно"},
    {65304, "Верх поля Jet %d ниже подошвы плиты %d"},
    {65305, "Верх поля Jet %d выше подошвы плиты %d"},
    {65306, "Для абсолютно гибких плит поля Jet (как свайный фундамент) не будут учитываться"},
    {65307, "Расположение свай под плитой %s неустойчиво"},
    {65308, "Расположение свай под плитами %s неустойчиво"},
    {65309, "Плиты не нагружены: %s"},
    {65310, "В скважине %d уровни грунтовых вод %s пересекаются"},
    {65311, "Осадки плиты %s слишком большие. Проверьте правильность расчётной схемы."},
    {65326, "Геология не задана."},
    {65327, "Скважины не заданы."},
    {65328, "Плиты не заданы: нарисуйте хотя бы одну плиту."},
    {65329, "Подошва плит %s ниже забоя самой глубокой скважины %s: грунт под ними не задан, расчёт продлит "
            "последний слой вниз. Проверьте отметку подошвы плит и глубину скважин."},
};

const char* const LineBreak = "\r\n";

using TObjects = IPtr<common::IModelObjectList>;

int32_t objectCount(const TObjects& Objs) { return Objs ? Objs->GetCount() : 0; }

int32_t idOf(const IPtr<common::IModelObject>& Obj) { return Obj ? Obj->GetID() : -1; }

// The names of the objects from index First on that Name gives one (", " between them).
std::string namesOf(const TObjects& Objs, int32_t First,
                    const std::function<bool(const IPtr<common::IModelObject>&, std::string&)>& Name) {
  std::string result;
  // A flag rather than a test for an empty result: a soil may have an empty code, and the name
  // after it still needs its separator.
  bool isFirst = true;
  for (int32_t i = First; i < objectCount(Objs); ++i) {
    std::string name;
    // A refused object leaves no trace, not even a separator.
    if (!Name(Objs->GetItem(i), name)) continue;
    if (!isFirst) result += ", ";
    result += name;
    isFirst = false;
  }
  return result;
}

// The IDs of the objects of kind T from index First on.
template <class T>
std::string idsOf(const TObjects& Objs, int32_t First = 0) {
  return namesOf(Objs, First, [](const IPtr<common::IModelObject>& Obj, std::string& Name) {
    // Objects of another kind are skipped, so a mixed list can be read once per kind: from plates
    // 1 and 2 followed by borehole 3, the plates give "1, 2".
    if (!Obj || !common::Supports<T>(Obj)) return false;
    Name = std::to_string(Obj->GetID());
    return true;
  });
}

// Soils by their element code, any other object by its ID.
std::string soilNamesOf(const TObjects& Objs) {
  return namesOf(Objs, 0, [](const IPtr<common::IModelObject>& Obj, std::string& Name) {
    if (!Obj) return false;
    if (auto soil = common::Supports<ISoil>(Obj)) Name = soil->GetIGE();
    else Name = std::to_string(Obj->GetID());
    return true;
  });
}

template <class T>
void checkKind(const TObjects& Objs, int32_t Index, const char* Where) {
  // The index must lie inside the list, so callers test the count first.
  if (!common::Supports<T>(Objs->GetItem(Index))) throw common::ECEInvalidValue(Where);
}

// A text with one list placeholder; empty for an empty list.
std::string listText(int32_t ID, const TObjects& Objs, const std::string& Names) {
  // Only the list's count decides: a list that holds objects but none of the wanted kind still
  // gives the text, with nothing in place of the names.
  return objectCount(Objs) == 0 ? std::string() : fmt::sprintf(SCText(ID), Names);
}

// The faulty jet soils of a jet-field finding, each by its soil with what it lacks: "ИГЭ-2 (не задан диаметр D)";
// a jet soil without a soil by its ID.
std::string jetSoilFaultsOf(const TObjects& Objs) {
  // Starts at 1 because item 0 is the jet field itself.
  return namesOf(Objs, 1, [](const IPtr<common::IModelObject>& Obj, std::string& Name) {
    const auto jetSoil = common::Supports<IJetSoil>(Obj);
    if (!jetSoil) return false;
    const auto soil = jetSoil->GetSoil();
    // The soil's code comes first, then its name, then the ID of the jet soil, so that the entry
    // is not left blank.
    Name = soil && !soil->GetIGE().empty() ? soil->GetIGE()
           : soil && !soil->GetName().empty() ? soil->GetName()
                                               : std::to_string(jetSoil->GetID());
    // NaN marks a value that was not given. A jet soil with both values present is listed by its
    // name alone.
    const bool noModulus = std::isnan(jetSoil->GetDefMod()), noDiameter = std::isnan(jetSoil->GetDiameter());
    if (noModulus && noDiameter) Name += " (не заданы модуль E и диаметр D)";
    else if (noModulus) Name += " (не задан модуль E)";
    else if (noDiameter) Name += " (не задан диаметр D)";
    return true;
  });
}

// A field refused also for having no column says that too, so that the user learns every fault at once.
std::string noColumnsText(const TObjects& Objs) {
  const auto field = objectCount(Objs) > 0 ? common::Supports<IJetField>(Objs->GetItem(0)) : nullptr;
  // An overfull field also has a pile count of 0, but for the opposite reason; its step is named
  // by the value check, so it must not be reported here as having no columns.
  return field && field->GetPileCount() == 0 && !IsJetFieldOverfull(*field)
             ? "; в контуре поля нет ни одной колонны (проверьте контур и шаг)"
             : std::string();
}

// The deepest borehole of a finding with its bottom level: "3 (забой на отметке 80.00 м)".
std::string deepestBottomText(const TObjects& Objs) {
  // The borehole stands after the plates, so a scan from the end meets it first. A list without a
  // borehole gives an empty string, and the finding is then worded without a level.
  for (int32_t i = objectCount(Objs) - 1; i >= 0; --i)
    if (const auto borehole = common::Supports<IBorehole>(Objs->GetItem(i)))
      return common::FormatFS("%d (забой на отметке %.2f м)", borehole->GetID(),
                              TSCElementPlatesBelowBoreholes::BottomLevel(borehole));
  return {};
}

}  // namespace

// Returns the raw format: a text with placeholders or a doubled percent sign still has to pass
// through sprintf.
std::string SCText(int32_t ID) {
  for (const auto& rec : SCTexts)
    if (rec.ID == ID) return rec.Text;
  throw common::ECEInvalidValue("SCText: ID");
}

std::string TSCMessager::GetTextByEvents(const std::string& Title, const std::string& Footer,
                                         const IPtr<ISchemeCheckerEventList>& Events) const {
  if (!Events || Events->GetCount() == 0) return SCText(sctModelInvalid);
  std::string result = Title;
  for (int32_t i = 0; i < Events->GetCount(); ++i) {
    // The first finding gets a break only when a title stands before it: no title and findings A
    // and B give A, break, B. A finding with an empty text still takes its line, which then stays
    // blank.
    if (i > 0 || !Title.empty()) result += LineBreak;
    result += GetTextByEvent(Events->GetItem(i));
  }
  if (!Footer.empty()) result += LineBreak + Footer;
  return result;
}

std::string TSCMessager::GetTextByEvent(const IPtr<ISchemeCheckerEvent>& Event) const {
  if (!Event) throw common::ECEInvalidValue("TSCMessager.GetTextByEvent: Event");
  const TObjects objs = Event->GetEvilObjects();
  const int32_t count = objectCount(objs);
  // There is no default branch, so a type without a case ends at the throw below the switch.
  switch (Event->GetEventType()) {
    case scetGeologyEmpty:
      return SCText(sctGeologyEmpty);
    case scetBoreholesEmpty:
      return SCText(sctBoreholesEmpty);
    case scetGeologyGNA:
      // Unlike the cases that use listText, an empty list here still gives the sentence, only
      // without soil names.
      return fmt::sprintf(SCText(sctGeologyGNA), soilNamesOf(objs));
    case scetGeologyGSatNA:
      return fmt::sprintf(SCText(sctGeologyGSatNA), soilNamesOf(objs));
    case scetPlatesIntersect:
      return listText(sctPlatesIntersect, objs, idsOf<IPlate>(objs));
    case scetPlatesOverGround:
      return listText(sctPlatesOverGround, objs, idsOf<IPlate>(objs));
    case scetJetOverflow:
      return listText(sctJetOverflow, objs, idsOf<IJetField>(objs));
    case scetJetLesserThenPlate:
      // Must come before the access to item 0, which an empty list does not have.
      if (count == 0) return {};
      checkKind<IPlate>(objs, 0, "TSCMessager.GetTextByJetLesserThenPlate: Supports(Event.EvilObjects[0], IPlate)");
      return fmt::sprintf(SCText(sctJetLesserThenPlate), idOf(objs->GetItem(0)), idsOf<IJetField>(objs, 1));
    case scetJetInvalid:
      if (count == 0) return {};
      checkKind<IJetField>(objs, 0, "TSCMessager.GetTextByJetInvalid: Supports(Event.EvilObjects[0], IJetField)");
      // A field alone is reported as set incorrectly; further objects are its faulty jet soils.
      // Field 7 with a jet soil of code "2" that lacks its diameter takes the second text, with "2
      // (не задан диаметр D)" at the end.
      if (count == 1) return fmt::sprintf(SCText(sctJetInvalid), idOf(objs->GetItem(0))) + noColumnsText(objs);
      return fmt::sprintf(SCText(sctJetInvalidSoils), idOf(objs->GetItem(0)), jetSoilFaultsOf(objs)) +
             noColumnsText(objs);
    case scetJetWrongDepth_PlateUpper:
    case scetJetWrongDepth_PlateLower:
      if (count != 2) return {};
      checkKind<IPlate>(objs, 0, "TSCMessager.GetTextByJetWrongDepth: Supports(Event.EvilObjects[0], IPlate)");
      checkKind<IJetField>(objs, 1, "TSCMessager.GetTextByJetWrongDepth: Supports(Event.EvilObjects[1], IJetField)");
      // The list holds the plate first and the field second, while the text names the field first,
      // hence the swapped indices: plate 2 and field 5 with PlateUpper read "Верх поля Jet 5 ниже
      // подошвы плиты 2".
      return fmt::sprintf(SCText(Event->GetEventType() == scetJetWrongDepth_PlateUpper ? sctJetWrongDepthPlateUpper
                                                                                       : sctJetWrongDepthPlateLower),
                          idOf(objs->GetItem(1)), idOf(objs->GetItem(0)));
    case scetJetPileNotWorkForFlexPlate:
      return SCText(sctJetPileNotWorkForFlexPlate);
    case scetJetOfPlateInvalid:
      // The scheme check says which columns and why; the pile stage names the plates.
      if (const auto text = common::Supports<ISCEventText>(Event)) return text->GetText();
      // An event without its own text falls back to the table, in the singular for one object and
      // the plural for more.
      return listText(count == 1 ? sctJetOfPlateInvalid : sctJetOfPlatesInvalid, objs, idsOf<IPlate>(objs));
    case scetPlatesNonLoaded:
      return listText(sctPlatesNonLoaded, objs, idsOf<IPlate>(objs));
    case scetWaterLayersIntersected:
      if (count == 0) return {};
      checkKind<IBorehole>(objs, 0,
                           "TSCMessager.GetTextByWaterLayersIntersected: Supports(Event.EvilObjects[0], IBorehole)");
      // The borehole leads the list, so its water layers are read from index 1.
      return fmt::sprintf(SCText(sctWaterLayersIntersected), idOf(objs->GetItem(0)), idsOf<IWaterLayer>(objs, 1));
    case scetSettlementsTooLarge:
      return listText(count == 1 ? sctSettlementsTooLarge : sctSettlementsTooLargePlural, objs, idsOf<IPlate>(objs));
    case scetValueInvalid:
      // This type has no entry in the table: the wording travels with the event, and a plain event
      // gives an empty text.
      if (const auto text = common::Supports<ISCEventText>(Event)) return text->GetText();
      return {};
    case scetPlatesEmpty:
      return SCText(sctPlatesEmpty);
    case scetPlatesBelowBoreholes:
      // Both helpers read the same list, one picking out the plates and the other the borehole.
      return count == 0 ? std::string()
                        : fmt::sprintf(SCText(sctPlatesBelowBoreholes), idsOf<IPlate>(objs), deepestBottomText(objs));
  }
  throw common::ECEInvalidValue("TSCMessager.GetTextByEvent: Event.EventType");
}

}  // namespace core
