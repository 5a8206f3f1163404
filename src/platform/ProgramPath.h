// The programs this product runs as children (Ghostscript, pdftops): found in
// PATH's absolute folders only, so the working folder never chooses one.
#pragma once

#include <string>

namespace platform {

// The executable `name` of the first absolute PATH folder holding one (PATH
// unset or empty: /usr/bin and /bin); empty when there is none.
std::string FindProgram(const std::string& name);

} // namespace platform
