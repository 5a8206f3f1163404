// The polling rule of the reply-file waits, and its watched form.
#include "printercomm/ReplyWait.h"

#include "platform/RegularFile.h"
#include "printercomm/ReplyFiles.h"

#include <sys/stat.h>

#include <cmath>

namespace {

bool Exists(std::string const& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// A reply is a file the receiver renamed into place: a link, a FIFO or a
// folder at its name is no reply.
bool IsReply(std::string const& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string FolderOf(std::string const& path) {
    std::string::size_type const slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

// Watches the folder for the wait's life and lets a cancel wake it.
class Watching {
public:
    Watching(WaitClock& clock, std::string const& folder, WaitCancellation* cancel)
        : mWatch(clock.Watch(folder)), mCancel(cancel) {
        if (mCancel && mWatch)
            mCancel->Attach(mWatch.get());
    }
    ~Watching() {
        if (mCancel && mWatch)
            mCancel->Attach(nullptr);
    }
    Watching(Watching const&) = delete;
    Watching& operator=(Watching const&) = delete;

    bool Active() const { return mWatch != nullptr; }

    // One step of the wait: the fixed sleep, or a watched sleep of at most the
    // same length that ends just past the limit. Time counts only without the
    // marker file, as the fixed sleep happens only then.
    void Step(WaitClock& clock, bool marker, float& elapsed) {
        using namespace std::chrono;
        if (!mWatch) {
            if (!marker) {
                clock.Sleep(ReplyWait::kPollStep);
                elapsed += ReplyWait::kPollStepSeconds;
            }
            return;
        }
        milliseconds step = ReplyWait::kPollStep;
        if (!marker) {
            float const left = ReplyWait::kTimeLimitSeconds - elapsed;
            step = std::min(step, milliseconds(static_cast<long>(std::floor(left * 1000.0f)) + 1));
            step = std::max(step, milliseconds(1));
        }
        microseconds const waited = mWatch->Wait(step);
        if (!marker)
            elapsed += duration<float>(waited).count();
    }

private:
    std::unique_ptr<ReplyFolderWatch> mWatch;
    WaitCancellation* mCancel;
};

bool Cancelled(WaitCancellation const* cancel) {
    return cancel && cancel->Cancelled();
}

} // namespace

bool ReplyWait::Faulted() {
    if (mProbe && mSetUpFault.empty())
        mSetUpFault = mProbe();
    return !mSetUpFault.empty();
}

WaitResult ReplyWait::Run(std::function<WaitResult(WaitCancellation&)> const& wait) {
    if (mRunner)
        return mRunner->RunReplyWait(wait);
    WaitCancellation never;
    return wait(never);
}

WaitResult ReplyWait::ForReplyFile(std::string_view identifier, std::string const& replyPath) {
    bool timeLimitReached = false;
    WaitResult const result = Run([&](WaitCancellation& cancel) {
        return ReplyFileWait(identifier, replyPath, &cancel, timeLimitReached);
    });
    if (timeLimitReached && mDialog) {
        if (mSetUpFault.empty())
            mDialog->showBiDiError();
        else
            mDialog->showSetUpFault(mSetUpFault);
    }
    return result;
}

WaitResult ReplyWait::ForFullReply(std::string_view identifier) {
    return Run([&](WaitCancellation& cancel) { return FullReplyWait(identifier, &cancel); });
}

WaitResult ReplyWait::ReplyFileWait(std::string_view identifier, std::string const& replyPath,
                                    WaitCancellation* cancel, bool& timeLimitReached) {
    timeLimitReached = false;
    mSetUpFault.clear();
    std::string const errorPath = ReplyFilePath(ReplyFile::ConnectionErrorInfo, identifier);
    std::string const markerPath = TimeoutOverridePath();
    Watching watching(mClock, FolderOf(replyPath), cancel);
    float elapsed = 0.0f;
    bool opened = false;
    bool connectionError = false;
    bool cancelled = false;
    bool faulted = false;
    do {
        connectionError = Exists(errorPath);
        if (connectionError || opened)
            break;
        if ((cancelled = Cancelled(cancel)))
            break;
        opened = platform::CanOpenRegularFile(replyPath);
        // Watched, a reply found needs no further sleep.
        if (opened && watching.Active())
            continue;
        watching.Step(mClock, Exists(markerPath), elapsed);
        if ((faulted = Faulted()))
            break;
    } while (kTimeLimitSeconds >= elapsed);

    if (connectionError)
        return WaitResult::ConnectionError;
    // A reply opened by the last attempt counts, although the limit passed
    // during the sleep after it.
    if (opened)
        return Exists(errorPath) ? WaitResult::ConnectionError : WaitResult::Found;
    timeLimitReached =
        cancelled || faulted || (!Exists(markerPath) && elapsed >= kTimeLimitSeconds);
    return WaitResult::TimedOut;
}

WaitResult ReplyWait::FullReplyWait(std::string_view identifier, WaitCancellation* cancel) {
    std::string const dataPath = ReplyFilePath(ReplyFile::BidiData, identifier);
    std::string const infoPath = ReplyFilePath(ReplyFile::ServerInfo, identifier);
    std::string const errorPath = ReplyFilePath(ReplyFile::ConnectionErrorInfo, identifier);
    std::string const markerPath = TimeoutOverridePath();
    Watching watching(mClock, FolderOf(dataPath), cancel);
    mSetUpFault.clear();
    float elapsed = 0.0f;
    do {
        if (Exists(errorPath))
            return WaitResult::ConnectionError;
        if (IsReply(dataPath) && IsReply(infoPath))
            return WaitResult::Found;
        if (Cancelled(cancel))
            return WaitResult::TimedOut;
        watching.Step(mClock, Exists(markerPath), elapsed);
        if (Faulted())
            return WaitResult::TimedOut;
    } while (kTimeLimitSeconds >= elapsed);
    return WaitResult::TimedOut;
}
