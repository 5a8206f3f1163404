// The headless views' alert answers.
#include "panel/HeadlessViews.h"

bool HeadlessControlsView::runAlert(const PanelAlert& alert) {
    alerts.push_back(alert);
    if (alertAnswers.empty())
        return true;
    bool answer = alertAnswers.front();
    alertAnswers.pop_front();
    return answer;
}
