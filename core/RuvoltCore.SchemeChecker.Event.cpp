/*
 * Counts the findings of one class by walking the list, passing over nil entries.
 */
#include "RuvoltCore.SchemeChecker.Event.h"

namespace core {

int32_t TSCEventList::GetCountOf(TSchemeCheckerEventClass EventClass) {
  int32_t result = 0;
  for (int32_t i = 0; i < GetCount(); ++i)
    if (auto event = GetItem(i); event && event->GetEventClass() == EventClass) ++result;
  return result;
}

}  // namespace core
