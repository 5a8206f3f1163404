// ReplyWaitDialog: a two-way wait run off the window's thread. The window
// goes on repainting; after a moment a small window-modal dialog says that
// the controller is awaited, with the time waited so far, and offers Cancel,
// which ends the wait as its time-out would.
#pragma once

#include "printercomm/ReplyWait.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;
class QTimer;

class ReplyWaitDialog : public QDialog {
    Q_OBJECT
public:
    // Shown only when the answer takes longer: a prompt one passes unseen.
    static constexpr int kShowAfterMs = 250;

    struct Texts {
        QString waiting; // "%1" stands for the seconds waited
        QString cancel;
    };

    // Runs `wait` on a worker thread and returns its result once it ended.
    // Until the dialog shows, the event loop runs without user input, so
    // nothing of the window can be started again meanwhile.
    static WaitResult Run(QWidget* parent, const Texts& texts,
                          const std::function<WaitResult(WaitCancellation&)>& wait);

    QLabel* elapsedLabel() const { return mLabel; }
    QPushButton* cancelButton() const { return mCancel; }

    void reject() override;

private:
    ReplyWaitDialog(QWidget* parent, const Texts& texts, WaitCancellation& cancellation);
    void ShowElapsed();

    Texts mTexts;
    WaitCancellation& mCancellation;
    QElapsedTimer mClock;
    QLabel* mLabel;
    QPushButton* mCancel;
    QTimer* mTicker;
};
