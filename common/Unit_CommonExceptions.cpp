/*
 * Builds the Russian messages of the common exceptions, each constructor putting the given name
 * into its own sentence, and keeps one application caption behind a getter and a setter.
 */
#include "Unit_CommonExceptions.h"

#include <fmt/printf.h>

#include "Common.Interfaces.h"

namespace common {

ECEInvalidValue::ECEInvalidValue(const std::string& valueName)
    : Exception(fmt::sprintf("Величина %s задана некорректно", valueName)) {}

ECEUnassignedValue::ECEUnassignedValue(const std::string& valueName)
    : Exception(fmt::sprintf("Величина %s не задана", valueName)) {}

ECEUnassignedObject::ECEUnassignedObject(const std::string& className)
    : Exception(fmt::sprintf("Объект класса %s не определён", className)) {}

ECEUnassignedInterface::ECEUnassignedInterface(const std::string& interfaceName)
    : Exception(fmt::sprintf("Интерфейс %s не определён", interfaceName)) {}

// With only an identifier at hand, the GUID's text takes the place of the name.
ECEUnassignedInterface::ECEUnassignedInterface(const TGUID& InterfaceType)
    : ECEUnassignedInterface(GUIDToString(InterfaceType)) {}

ECFFWrongClass::ECFFWrongClass(const std::string& className)
    : Exception(fmt::sprintf("Неправильный класс - %s", className)) {}

namespace {
// Built at first use, so static initialisers of other units can already call it.
std::string& caption() {
  static std::string value;
  return value;
}
}  // namespace

// The reference is to the stored string itself: a later SetApplicationCaption changes what its
// holder sees.
const std::string& ApplicationCaption() { return caption(); }
void SetApplicationCaption(const std::string& value) { caption() = value; }

}  // namespace common
