// Real and counted sleeps for the reply-file waits.
#include "printercomm/WaitClock.h"

#include "platform/FolderWatch.h"

#include <thread>

namespace {

class SystemFolderWatch : public ReplyFolderWatch {
public:
    explicit SystemFolderWatch(std::unique_ptr<platform::FolderWatch> watch)
        : mWatch(std::move(watch)) {}

    // Returns the time really spent, measured on the steady clock, whether the watch ended by a
    // change, a Wake or the limit.
    std::chrono::microseconds Wait(std::chrono::milliseconds limit) override {
        auto const start = std::chrono::steady_clock::now();
        mWatch->Wait(limit);
        return std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - start);
    }
    void Wake() override { mWatch->Wake(); }

private:
    std::unique_ptr<platform::FolderWatch> mWatch;
};

} // namespace

void SystemWaitClock::Sleep(std::chrono::milliseconds duration) {
    std::this_thread::sleep_for(duration);
}

std::unique_ptr<ReplyFolderWatch> SystemWaitClock::Watch(std::string const& folder) {
    std::unique_ptr<platform::FolderWatch> watch = platform::FolderWatch::Open(folder);
    // A folder that cannot be watched gives null, and the waits then fall back to polling with
    // Sleep.
    if (!watch)
        return nullptr;
    return std::make_unique<SystemFolderWatch>(std::move(watch));
}

// Does not really sleep: it only adds to the count and the total, then lets the hook act, for
// example by creating a reply after the third poll.
void FakeWaitClock::Sleep(std::chrono::milliseconds duration) {
    ++mSleeps;
    mSlept += duration;
    if (mHook)
        mHook(mSleeps);
}
