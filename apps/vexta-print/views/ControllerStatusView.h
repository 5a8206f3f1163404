// ControllerStatusView: the controller's toner levels and trays beside the
// queue's scheduler status, for a queue whose two-way communication is on.
// The request goes out on the window's thread; the wait for the replies runs
// on another, so the window never freezes. A newer request or the view's end
// cancels the wait under way.
#pragma once

#include <QFutureWatcher>
#include <QLabel>

#include <memory>
#include <optional>

#include "printercomm/ControllerStatus.h"
#include "printercomm/WaitCancellation.h"

class PrintDialogHost;

class ControllerStatusView : public QLabel {
    Q_OBJECT
public:
    ControllerStatusView(PrintDialogHost& host, QWidget* parent = nullptr);
    // Cancels the wait under way and waits for its thread.
    ~ControllerStatusView() override;

    // Asks again for the open dialog's queue (hidden when two-way is off).
    void refresh();
    // A request waits for the controller.
    bool waiting() const { return mTask != nullptr; }

    // The text shown for a report.
    static QString Describe(const ControllerStatusReport& report);

Q_SIGNALS:
    // A request ended (its text shows).
    void updated();

private:
    struct Task {
        explicit Task(ControllerStatus asked) : status(std::move(asked)) {}
        ControllerStatus status;
        WaitCancellation cancel;
    };
    void Done();

    PrintDialogHost& mHost;
    std::shared_ptr<Task> mTask;
    QFutureWatcher<ControllerStatusReport> mWatcher;
    bool mAgain = false;
};
