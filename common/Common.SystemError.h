// The operating system's reason for a failed file operation, in Russian, for the program's own messages.
#pragma once

#include <string>

namespace common {

// The Russian text of an errno value; an unknown value gives "системная ошибка N".
std::string SystemErrorText(int Error);

}  // namespace common
