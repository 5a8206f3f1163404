// QtJPWindow: the job-properties window in Qt ("Printing Preferences"), used
// when the host runs a Qt application and no script is named.
#pragma once

#include "JPWindow.h"

class QtJPWindow : public JPWindow {
public:
    int Run(JPSession& session, std::string_view title) override;
};
