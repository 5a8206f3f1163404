// Waiting for the receiver's reply files: a poll every 300 ms for at most
// 35.0 s (elapsed time kept as a 32-bit float, so the limit passes after 117
// sleeps); no sleep and no limit while the marker file
// "/Library/Caches/KWO/kwo_timeout_override.txt" exists; the request's
// connection-error file ends every wait.
//
// Where the clock can watch the reply folder, the wait sleeps on the watch
// instead: it looks again whenever the folder changes (at the latest after
// the same 300 ms), counts the time really waited against the same limit,
// and returns as soon as the reply is there, without a sleep after it.
#pragma once

#include "printercomm/WaitCancellation.h"
#include "printercomm/WaitClock.h"

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

// The panel's two-way error dialog, shown after a wait timed out.
class BiDiErrorDialog {
public:
    virtual ~BiDiErrorDialog() = default;
    virtual void showBiDiError() = 0;
    // The wait ended because the print system cannot carry the exchange.
    virtual void showSetUpFault(std::string const& /*fault*/) { showBiDiError(); }
};

enum class WaitResult { Found, ConnectionError, TimedOut };

// Runs a wait for its caller: in place, or on another thread while the
// caller's window stays alive and may cancel it. The wait shows nothing
// itself, so it may run on any thread.
class ReplyWaitRunner {
public:
    virtual ~ReplyWaitRunner() = default;
    virtual WaitResult RunReplyWait(std::function<WaitResult(WaitCancellation&)> const& wait) = 0;
};

class ReplyWait {
public:
    static constexpr std::chrono::milliseconds kPollStep{300};
    static constexpr float kPollStepSeconds = 0.3f;
    static constexpr float kTimeLimitSeconds = 35.0f;

    explicit ReplyWait(WaitClock& clock, BiDiErrorDialog* dialog = nullptr,
                       ReplyWaitRunner* runner = nullptr)
        : mClock(clock), mDialog(dialog), mRunner(runner) {}

    void SetErrorDialog(BiDiErrorDialog* dialog) { mDialog = dialog; }
    void SetRunner(ReplyWaitRunner* runner) { mRunner = runner; }
    // Asked after every step: the set-up fault the command job reported, if
    // any. A fault ends the wait as the time-out does, without its 35 s.
    void SetFaultProbe(std::function<std::string()> probe) { mProbe = std::move(probe); }
    // The fault that ended the last wait; empty when none did.
    std::string const& SetUpFault() const { return mSetUpFault; }

    // Polls until the reply file can be opened or the identifier's
    // connection-error file exists; the sleep follows every open attempt, the
    // successful one too. After a time-out without the marker file (or a
    // cancel) the error dialog is shown once, on the calling thread.
    WaitResult ForReplyFile(std::string_view identifier, std::string const& replyPath);
    // `WaitForFileToBeCreated:fp:`: true exactly when the reply file was opened
    // and no connection-error file exists.
    bool WaitForFileToBeCreated(std::string_view identifier, std::string const& replyPath) {
        return ForReplyFile(identifier, replyPath) == WaitResult::Found;
    }

    // The completion wait of the full request: both BidiDataFile and
    // ServerInfoFile of the identifier, or its connection-error file; checked
    // before each sleep. Shows no dialog: the panel reacts to the outcome.
    WaitResult ForFullReply(std::string_view identifier);

    // The waits themselves on the calling thread, without runner or dialog. A
    // cancel ends them as the time-out does; `timeLimitReached` tells whether
    // the reply-file wait would show the error dialog.
    WaitResult ReplyFileWait(std::string_view identifier, std::string const& replyPath,
                             WaitCancellation* cancel, bool& timeLimitReached);
    WaitResult FullReplyWait(std::string_view identifier, WaitCancellation* cancel);

private:
    WaitResult Run(std::function<WaitResult(WaitCancellation&)> const& wait);
    bool Faulted();

    WaitClock& mClock;
    BiDiErrorDialog* mDialog;
    ReplyWaitRunner* mRunner;
    std::function<std::string()> mProbe;
    std::string mSetUpFault;
};
