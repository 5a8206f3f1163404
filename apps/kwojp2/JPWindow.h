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

// The scripted window (a session without a script accepts unchanged).
std::unique_ptr<JPWindow> CreateJPWindow();
