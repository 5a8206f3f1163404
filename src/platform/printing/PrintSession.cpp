// The process-wide current print session.
#include "platform/printing/PrintSession.h"

#include <atomic>

namespace platform::printing {

namespace {
std::atomic<PrintSession*> sCurrentPrintSession{nullptr};
} // namespace

PrintSession* CurrentPrintSession() {
    return sCurrentPrintSession.load();
}

void SetCurrentPrintSession(PrintSession* session) {
    sCurrentPrintSession.store(session);
}

} // namespace platform::printing
