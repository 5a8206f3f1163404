// The process-wide print system.
#include "platform/printing/PrintSystem.h"

#include <mutex>

namespace platform::printing {

namespace {

// One lock guards the lazily made system, so concurrent first calls create a single local system.
struct Current {
    std::mutex mutex;
    std::unique_ptr<PrintSystem> system;
};

// A function-local static is built on first use, whatever order other files initialise in.
Current& TheCurrent() {
    static Current current;
    return current;
}

} // namespace

PrintSystem& CurrentPrintSystem() {
    Current& current = TheCurrent();
    std::lock_guard lock(current.mutex);
    if (!current.system)
        current.system = CreateLocalPrintSystem();
    return *current.system;
}

void SetCurrentPrintSystem(std::unique_ptr<PrintSystem> system) {
    Current& current = TheCurrent();
    std::lock_guard lock(current.mutex);
    // Null leaves the slot empty, so the next CurrentPrintSystem call creates the local system
    // again.
    current.system = std::move(system);
}

} // namespace platform::printing
