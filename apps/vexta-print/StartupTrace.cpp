/*
 * Reads the trace setting once and, while it is not empty, writes timed marks to standard error.
 */
#include "StartupTrace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

const char* StartupTrace::Setting() {
    static const char* const setting = std::getenv("VEXTA_TRACE_STARTUP");
    return setting ? setting : "";
}

bool StartupTrace::CloseWhenShown() {
    return std::strcmp(Setting(), "close") == 0;
}

void StartupTrace::Mark(const char* what) {
    if (!*Setting())
        return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Seconds and nanoseconds fold into one count: 2 s and 5 ns print as 2000000005.
    std::fprintf(stderr, "vexta-print: trace %lld %s\n",
                 static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec, what);
}
