// Lets another thread end a reply wait as its time-out would (the user's
// Cancel while a window waits for the controller).
#pragma once

#include <atomic>
#include <mutex>

class ReplyFolderWatch;

class WaitCancellation {
public:
    // Safe from any thread; a wait that has not begun yet ends at its first look.
    void Cancel();
    bool Cancelled() const { return mCancelled.load(std::memory_order_acquire); }

    // The watch a running wait sleeps on, woken by Cancel; null when it ends.
    void Attach(ReplyFolderWatch* watch);

private:
    std::atomic<bool> mCancelled{false};
    std::mutex mLock;
    ReplyFolderWatch* mWatch = nullptr;
};
