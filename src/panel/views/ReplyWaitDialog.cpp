/*
 * Runs a blocking wait on a worker thread while the calling thread spins a Qt event loop. Only
 * when the wait outlasts kShowAfterMs does a dialog appear, showing the whole seconds waited and a
 * Cancel button. Cancel, Escape and the close button all end in reject, which signals the shared
 * WaitCancellation instead of closing. The dialog goes away only once the worker has returned and
 * quit the loop, and Run joins the worker before returning its result.
 */
#include "panel/views/ReplyWaitDialog.h"

#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>
#include <thread>

ReplyWaitDialog::ReplyWaitDialog(QWidget* parent, const Texts& texts,
                                 WaitCancellation& cancellation)
    : QDialog(parent), mTexts(texts), mCancellation(cancellation), mLabel(new QLabel),
      mCancel(new QPushButton(texts.cancel)), mTicker(new QTimer(this)) {
    setObjectName(QStringLiteral("replyWaitDialog"));
    // Window-modal over a parent, application-modal when there is none.
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    mClock.start();
    mLabel->setObjectName(QStringLiteral("replyWaitElapsed"));
    mCancel->setObjectName(QStringLiteral("replyWaitCancel"));
    auto* busy = new QProgressBar;
    // A range of 0 to 0 turns the bar into a busy indicator with no progress value.
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mLabel);
    layout->addWidget(busy);
    layout->addWidget(mCancel, 0, Qt::AlignRight);
    connect(mCancel, &QPushButton::clicked, this, &ReplyWaitDialog::reject);
    connect(mTicker, &QTimer::timeout, this, &ReplyWaitDialog::ShowElapsed);
    // The label is refreshed every 200 ms in whole seconds, so 1999 ms shows 1.
    mTicker->start(200);
    ShowElapsed();
}

void ReplyWaitDialog::ShowElapsed() {
    mLabel->setText(mTexts.waiting.arg(mClock.elapsed() / 1000));
}

void ReplyWaitDialog::reject() {
    // The dialog stays until the wait has really ended; Escape and the
    // window's close button cancel as the button does.
    mCancellation.Cancel();
    mCancel->setEnabled(false);
}

WaitResult ReplyWaitDialog::Run(QWidget* parent, const Texts& texts,
                                const std::function<WaitResult(WaitCancellation&)>& wait) {
    QElapsedTimer started;
    started.start();
    WaitCancellation cancellation;
    QEventLoop loop;
    std::atomic<bool> finished{false};
    WaitResult result = WaitResult::TimedOut;
    // The lambda holds the locals by reference; the join below keeps them alive until the worker
    // ends.
    std::thread worker([&] {
        result = wait(cancellation);
        finished.store(true);
        // Queued, so quit runs on the loop's thread; if the loop is not running yet, the event
        // waits for the next exec.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });

    QTimer::singleShot(kShowAfterMs, &loop, &QEventLoop::quit);
    // The grace phase runs without user input, so nothing else in the window can be started; it
    // ends on the timer or the worker's quit.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!finished.load()) {
        ReplyWaitDialog dialog(parent, texts, cancellation);
        // The dialog's clock takes the time from the start of Run, so the seconds shown include
        // the grace phase.
        dialog.mClock = started;
        dialog.ShowElapsed();
        dialog.show();
        // The worker's quit may have come between the two loops: it is still
        // queued and ends this one at once.
        if (!finished.load())
            loop.exec();
        dialog.hide();
    }
    worker.join();
    return result;
}
