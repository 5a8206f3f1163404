// The checks `vexta queue add` and `vexta doctor` share: one link of the road
// each, with the exact fix when it fails.
#pragma once

#include <string>
#include <vector>

namespace vexta {

struct SetupCheck {
    bool ok = false;
    std::string name;   // what was checked
    std::string detail; // what was found
    std::string fix;    // the command or step that mends it
};

// The user CUPS runs filters as.
inline constexpr const char* kFilterUser = "lp";
// The filters a Vexta queue's PPD names.
inline constexpr const char* kFilterNames[] = {"vexta-command", "vexta-jobdata"};

// The CUPS filter folder: VEXTA_CUPS_FILTER_DIR, else the one the build names.
std::string FilterFolder();
// The filter is in `folder`, a file the filter user may run and the
// scheduler accepts (owned by root, written by nobody else).
SetupCheck CheckFilter(const std::string& folder, const std::string& name);
// The cache folder the receiver writes (owned by the filter user) and the
// shared temporary folder.
std::vector<SetupCheck> CheckStateFolders();
// The deployment key file, when there is one, is readable by the filter user.
SetupCheck CheckKeyFile();

// "ok    NAME: DETAIL", or "FAIL  NAME: DETAIL" and "      fix: FIX".
void PrintCheck(const SetupCheck& check);

} // namespace vexta
