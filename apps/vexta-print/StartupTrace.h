// StartupTrace: where the dialog's start goes. With VEXTA_TRACE_STARTUP set,
// each mark writes "vexta-print: trace NANOSECONDS WHAT" to standard error,
// NANOSECONDS on the monotonic clock, so a program that started the dialog
// can put the marks beside its own clock (bench/DialogShowBench). Set to
// "close", the window also closes itself (as Cancel) once it has painted.
#pragma once

class StartupTrace {
public:
    static void Mark(const char* what);
    static bool CloseWhenShown();

private:
    static const char* Setting();
};
