// The job-properties window. The scripted window applies the script's
// changes; the Qt "Printing Preferences" window implements the same interface.
#pragma once

#include <memory>
#include <string_view>

class JPSession;

class JPWindow {
public:
    virtual ~JPWindow() = default;
    // Runs modally; 0 accepted, 1 closed without accepting, else a problem.
    virtual int Run(JPSession& session, std::string_view title) = 0;
};

// The window of a session: the Qt window when the host runs a Qt application
// and neither VEXTA_JP_SCRIPT nor VEXTA_JP_WINDOW=scripted is set, else the
// scripted one.
std::unique_ptr<JPWindow> CreateJPWindow();
// The scripted window (a session without a script accepts unchanged).
std::unique_ptr<JPWindow> CreateScriptedJPWindow();
