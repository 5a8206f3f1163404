// Runs a shell command line for a test; its exit status, or -1 when it did
// not end normally.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <string>

namespace testsupport {

inline int Shell(const std::string& command) {
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace testsupport
