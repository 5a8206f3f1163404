// Random (version 4) UUIDs as text.
#pragma once

#include <string>

#include "platform/cf/CFString.h"

namespace cf {

// A new string "XXXXXXXX-XXXX-4XXX-YXXX-XXXXXXXXXXXX" (upper-case hex).
const String* CreateUUIDString();

// The same text as a std::string.
std::string NewUUIDText();

} // namespace cf
