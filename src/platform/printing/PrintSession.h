// A print session: the printer the dialog currently prints to, the stand-in
// for PMPrintSession (the panel's `currentPrintSession`).
#pragma once

#include <optional>

#include "platform/printing/PrintSystem.h"

namespace platform::printing {

class PrintSession {
public:
    explicit PrintSession(PrintSystem& system) : mSystem(system) {}
    PrintSystem& System() const { return mSystem; }
    // PMSessionGetCurrentPrinter: nothing when no printer was chosen.
    const std::optional<Printer>& CurrentPrinter() const { return mPrinter; }
    void SetCurrentPrinter(const Printer& printer) { mPrinter = printer; }

private:
    PrintSystem& mSystem;
    std::optional<Printer> mPrinter;
};

// The process-wide current print session (`currentPrintSession`): the one the
// panel was given, for calls that have no panel at hand. Not owned; null until set.
PrintSession* CurrentPrintSession();
void SetCurrentPrintSession(PrintSession* session);

} // namespace platform::printing
