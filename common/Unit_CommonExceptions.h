// Exceptions shared by every library, and the module's application caption used by fatal message boxes.
#pragma once

#include <exception>
#include <string>

namespace common {

struct TGUID;

// Base of every exception of the system: a message text (UTF-8).
class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : FMessage(std::move(message)) {}
  const char* what() const noexcept override { return FMessage.c_str(); }
  const std::string& Message() const noexcept { return FMessage; }

 private:
  std::string FMessage;
};

// A failed internal consistency check: "Величина %s задана некорректно", the value named as
// "Class.Method: expression".
class ECEInvalidValue : public Exception {
 public:
  explicit ECEInvalidValue(const std::string& valueName);
};
// "Величина %s не задана"
class ECEUnassignedValue : public Exception {
 public:
  explicit ECEUnassignedValue(const std::string& valueName);
};
// "Объект класса %s не определён"
class ECEUnassignedObject : public Exception {
 public:
  explicit ECEUnassignedObject(const std::string& className);
};
// "Интерфейс %s не определён"
class ECEUnassignedInterface : public Exception {
 public:
  explicit ECEUnassignedInterface(const std::string& interfaceName);
  // The interface named by its GUID in the registry form, "{XXXXXXXX-...}".
  explicit ECEUnassignedInterface(const TGUID& InterfaceType);
};
// "Неправильный класс - %s"
class ECFFWrongClass : public Exception {
 public:
  explicit ECFFWrongClass(const std::string& className);
};

// Index or count outside a list: "Argument out of range".
class EArgumentOutOfRangeException : public Exception {
 public:
  EArgumentOutOfRangeException() : Exception("Argument out of range") {}
  using Exception::Exception;
};
// An operation that is not allowed in the object's present state.
class EInvalidOp : public Exception {
 public:
  using Exception::Exception;
};
// An object asked for an interface it does not support.
class EIntfCastError : public Exception {
 public:
  EIntfCastError() : Exception("Interface not supported") {}
  using Exception::Exception;
};
// Growth beyond what can be addressed.
class EOutOfMemory : public Exception {
 public:
  EOutOfMemory() : Exception("Out of memory") {}
};
// An operation that this build does not provide.
class ENotImplemented : public Exception {
 public:
  using Exception::Exception;
};

// The module's application caption, empty at start; the title of the loader's fatal messages.
const std::string& ApplicationCaption();
void SetApplicationCaption(const std::string& caption);

}  // namespace common
