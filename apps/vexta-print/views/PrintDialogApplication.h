// PrintDialogApplication: vexta-print's window mode. Makes the Qt application,
// shows the print dialog for a queue and runs it until the user prints or
// cancels; with a widget script, the script acts in place of the user. No Qt
// type in this header: the program's main stays free of them.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "WidgetScript.h"

class PrintDialogHost;

class PrintDialogApplication {
public:
    // Exit statuses of the window mode.
    static constexpr int kPrinted = 0;
    static constexpr int kFailed = 1;
    static constexpr int kCanceled = 3;

    struct Options {
        std::string queue;    // empty: the first queue
        std::string document; // empty: Print asks for a file
        std::optional<WidgetScript> script;
    };

    // True when a display server is named in the environment (or Qt is told
    // which platform to use).
    static bool DisplayAvailable();

    // Runs the dialog; the exit status above. Problems go to standard error,
    // the host's transcript and the script's steps to `transcript`.
    static int Run(int& argc, char** argv, PrintDialogHost& host, const Options& options,
                   std::ostream& transcript);
};
