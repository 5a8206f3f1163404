// The polling rule of the reply-file waits.
#include "printercomm/ReplyWait.h"

#include "printercomm/ReplyFiles.h"

#include <sys/stat.h>

#include <cstdio>

namespace {

bool Exists(std::string const& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

} // namespace

WaitResult ReplyWait::ForReplyFile(std::string_view identifier, std::string const& replyPath) {
    std::string const errorPath = ReplyFilePath(ReplyFile::ConnectionErrorInfo, identifier);
    std::string const markerPath = TimeoutOverridePath();
    float elapsed = 0.0f;
    std::FILE* reply = nullptr;
    bool connectionError = false;
    do {
        connectionError = Exists(errorPath);
        if (connectionError || reply)
            break;
        reply = std::fopen(replyPath.c_str(), "r");
        if (!Exists(markerPath)) {
            mClock.Sleep(kPollStep);
            elapsed += kPollStepSeconds;
        }
    } while (kTimeLimitSeconds >= elapsed);

    bool const opened = reply != nullptr;
    if (reply)
        std::fclose(reply);
    if (connectionError)
        return WaitResult::ConnectionError;
    // A reply opened by the last attempt counts, although the limit passed
    // during the sleep after it.
    if (opened)
        return Exists(errorPath) ? WaitResult::ConnectionError : WaitResult::Found;
    if (!Exists(markerPath) && elapsed >= kTimeLimitSeconds && mDialog)
        mDialog->showBiDiError();
    return WaitResult::TimedOut;
}

WaitResult ReplyWait::ForFullReply(std::string_view identifier) {
    std::string const dataPath = ReplyFilePath(ReplyFile::BidiData, identifier);
    std::string const infoPath = ReplyFilePath(ReplyFile::ServerInfo, identifier);
    std::string const errorPath = ReplyFilePath(ReplyFile::ConnectionErrorInfo, identifier);
    std::string const markerPath = TimeoutOverridePath();
    float elapsed = 0.0f;
    do {
        if (Exists(errorPath))
            return WaitResult::ConnectionError;
        if (Exists(dataPath) && Exists(infoPath))
            return WaitResult::Found;
        if (!Exists(markerPath)) {
            mClock.Sleep(kPollStep);
            elapsed += kPollStepSeconds;
        }
    } while (kTimeLimitSeconds >= elapsed);
    return WaitResult::TimedOut;
}
