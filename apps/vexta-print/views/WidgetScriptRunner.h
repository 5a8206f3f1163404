// WidgetScriptRunner: runs a WidgetScript on a print dialog window as its user
// would, one action per turn of the event loop. Actions that open a window and
// wait on it (Printing Preferences, an alert) do not stop the script: the next
// actions run inside that window's wait and act on it.
//
// At the end of the script a dialog still open is cancelled. A failing action
// stops the script: the windows in front are closed, then the dialog ends
// without printing (PrintDialogWindow::fail).
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <ostream>

#include "WidgetScript.h"

class PrintDialogWindow;
class QWidget;

class WidgetScriptRunner : public QObject {
    Q_OBJECT
public:
    static constexpr int kWindowWaitMs = 10000;
    static constexpr int kPreviewWaitMs = 30000;

    // Writes each action and any failure to `transcript`.
    WidgetScriptRunner(PrintDialogWindow& window, WidgetScript script, std::ostream& transcript,
                       QObject* parent = nullptr);

    // Runs the first action once the event loop runs.
    void start();
    bool failed() const { return !mError.isEmpty(); }
    // "line N (text): why" of the action that failed.
    QString error() const { return mError; }

    // The window actions act on now.
    QWidget* front() const;
    // The widget `name` names in `root` (see WidgetScript.h); null when none.
    static QWidget* findWidget(QWidget* root, const QString& name);

private:
    void Step();
    void Schedule(int delayMs);
    // The preview action: started, then looked at each turn until its page shows.
    void StepPreview(const WidgetAction& action);
    // Runs one action; false with `why` set when it could not be done.
    bool Run(const WidgetAction& action, QString* why);
    void Fail(const QString& why);
    void Finish();

    PrintDialogWindow& mWindow;
    WidgetScript mScript;
    std::ostream& mOut;
    size_t mNext = 0;
    int mRunning = 0; // actions on the stack (one waits in a window it opened)
    bool mStopped = false;
    bool mWaiting = false;
    QElapsedTimer mWaitClock;
    QString mError;
};
