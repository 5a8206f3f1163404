// The headless views' alert answers.
#include "panel/HeadlessViews.h"

#include <cstdio>

bool HeadlessControlsView::runAlert(const PanelAlert& alert) {
    alerts.push_back(alert);
    // Without a window, the alert's words still reach whoever runs the dialog.
    std::fprintf(stderr, "alert %s: %s%s%s\n", alert.messageKey.c_str(),
                 alert.messageDefault.c_str(), alert.detail.empty() ? "" : " - ",
                 alert.detail.c_str());
    if (alertAnswers.empty())
        return true;
    bool answer = alertAnswers.front();
    alertAnswers.pop_front();
    return answer;
}
