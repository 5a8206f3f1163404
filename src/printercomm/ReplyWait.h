// Waiting for the receiver's reply files: a poll every 300 ms for at most
// 35.0 s (elapsed time kept as a 32-bit float, so the limit passes after 117
// sleeps); no sleep and no limit while the marker file
// "/Library/Caches/KWO/kwo_timeout_override.txt" exists; the request's
// connection-error file ends every wait.
#pragma once

#include "printercomm/WaitClock.h"

#include <chrono>
#include <string>
#include <string_view>

// The panel's two-way error dialog, shown after a wait timed out.
class BiDiErrorDialog {
public:
    virtual ~BiDiErrorDialog() = default;
    virtual void showBiDiError() = 0;
};

enum class WaitResult { Found, ConnectionError, TimedOut };

class ReplyWait {
public:
    static constexpr std::chrono::milliseconds kPollStep{300};
    static constexpr float kPollStepSeconds = 0.3f;
    static constexpr float kTimeLimitSeconds = 35.0f;

    explicit ReplyWait(WaitClock& clock, BiDiErrorDialog* dialog = nullptr)
        : mClock(clock), mDialog(dialog) {}

    void SetErrorDialog(BiDiErrorDialog* dialog) { mDialog = dialog; }

    // Polls until the reply file can be opened or the identifier's
    // connection-error file exists; the sleep follows every open attempt, the
    // successful one too. After a time-out without the marker file the error
    // dialog is shown once.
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

private:
    WaitClock& mClock;
    BiDiErrorDialog* mDialog;
};
