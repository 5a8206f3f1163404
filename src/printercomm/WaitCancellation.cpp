/*
 * Cancel raises the flag before it takes the lock, then wakes the watch that Attach last stored;
 * the shared lock keeps Attach and that wake apart.
 */
#include "printercomm/WaitCancellation.h"

#include "printercomm/WaitClock.h"

void WaitCancellation::Cancel() {
    mCancelled.store(true, std::memory_order_release);
    std::lock_guard<std::mutex> lock(mLock);
    if (mWatch)
        mWatch->Wake();
}

void WaitCancellation::Attach(ReplyFolderWatch* watch) {
    std::lock_guard<std::mutex> lock(mLock);
    mWatch = watch;
}
