/*
 * Shows the controller's toner and tray report in a label, asking through the host and waiting on
 * a pool thread. mTask marks a wait under way. A refresh during one cancels it and sets mAgain, so
 * Done asks anew instead of showing the overtaken report. The worker holds its own shared_ptr to
 * the Task, so the status and cancellation outlive mTask being cleared.
 */
#include "ControllerStatusView.h"

#include <QtConcurrent/QtConcurrentRun>

#include "PrintDialogHost.h"
#include "printercomm/WaitClock.h"

ControllerStatusView::ControllerStatusView(PrintDialogHost& host, QWidget* parent)
    : QLabel(parent), mHost(host) {
    setObjectName(QStringLiteral("controllerStatus"));
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setWordWrap(true);
    hide();
    connect(&mWatcher, &QFutureWatcher<ControllerStatusReport>::finished, this,
            &ControllerStatusView::Done);
}

ControllerStatusView::~ControllerStatusView() {
    if (mTask)
        mTask->cancel.Cancel();
    // Blocks until the worker thread's wait has returned.
    mWatcher.waitForFinished();
}

void ControllerStatusView::refresh() {
    if (mTask) {
        // The wait under way is for what was asked before: end it, then ask again.
        mTask->cancel.Cancel();
        mAgain = true;
        return;
    }
    std::optional<ControllerStatus> status = mHost.AskControllerStatus();
    if (!status) {
        clear();
        hide();
        return;
    }
    setText(tr("Asking the controller for its toner and trays\u2026"));
    show();
    mTask = std::make_shared<Task>(*status);
    mWatcher.setFuture(QtConcurrent::run([task = mTask] {
        SystemWaitClock clock;
        return task->status.Wait(clock, &task->cancel);
    }));
}

void ControllerStatusView::Done() {
    // mTask is cleared first, so waiting() turns false and the refresh below can start a new
    // request.
    std::shared_ptr<Task> task = std::move(mTask);
    ControllerStatusReport report = mWatcher.result();
    if (mAgain) {
        mAgain = false;
        refresh();
        return;
    }
    setText(Describe(report));
    // Only a found report lets the host forget the status; a timed-out or unreachable one keeps
    // it.
    if (report.outcome == WaitResult::Found)
        mHost.ForgetControllerStatus(task->status);
    Q_EMIT updated();
}

QString ControllerStatusView::Describe(const ControllerStatusReport& report) {
    switch (report.outcome) {
    case WaitResult::ConnectionError:
        return tr("The controller cannot be reached.");
    case WaitResult::TimedOut:
        return tr("The controller did not answer.");
    case WaitResult::Found:
        break;
    }
    auto percent = [](int level, int maximum) {
        // A maximum of zero or less shows the raw level; otherwise an integer percent, e.g. a
        // level of 250 of 500 gives 50.
        return maximum > 0 ? level * 100 / maximum : level;
    };
    QStringList toners;
    for (const TonerEntry& toner : report.toners)
        toners << tr("%1 %2%")
                      .arg(QString::fromStdWString(toner.name))
                      .arg(percent(toner.level, toner.maximum));
    QStringList trays;
    for (const TrayEntry& tray : report.trays) {
        // Name, then the paper size and type when the controller knows them.
        QStringList parts{QString::fromStdWString(tray.fields[0])};
        for (int field : {2, 1}) {
            QString text = QString::fromStdWString(tray.fields[field]);
            if (!text.isEmpty() && text != QStringLiteral("N/A") && text != QStringLiteral("EMPTY"))
                parts << text;
        }
        // The percent shows unless field 1 is N/A, EMPTY included: with fields[2] A4, fields[1]
        // Plain and 250 of 500, the tray reads "Tray 1 A4 Plain 50%".
        if (tray.fields[1] != L"N/A")
            parts << tr("%1%").arg(percent(tray.level, tray.maximum));
        trays << parts.join(QLatin1Char(' '));
    }
    QStringList lines;
    if (!toners.isEmpty())
        lines << tr("Toner: %1").arg(toners.join(QStringLiteral(", ")));
    if (!trays.isEmpty())
        lines << tr("Trays: %1").arg(trays.join(QStringLiteral(", ")));
    return lines.isEmpty() ? tr("The controller reports no toner or trays.")
                           : lines.join(QLatin1Char('\n'));
}
