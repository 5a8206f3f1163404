/*
 * Walks PATH, or "/usr/bin:/bin" when PATH is unset or empty, and returns the first candidate that
 * access() finds executable; empty and relative entries are skipped.
 */
#include "platform/ProgramPath.h"

#include <unistd.h>

#include <cstdlib>
#include <sstream>

namespace platform {

std::string FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path && *path ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (folder.empty() || folder[0] != '/')
            continue;
        std::string candidate = folder + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

} // namespace platform
