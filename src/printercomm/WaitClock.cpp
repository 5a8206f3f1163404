// Real and counted sleeps for the reply-file waits.
#include "printercomm/WaitClock.h"

#include <thread>

void SystemWaitClock::Sleep(std::chrono::milliseconds duration) {
    std::this_thread::sleep_for(duration);
}

void FakeWaitClock::Sleep(std::chrono::milliseconds duration) {
    ++mSleeps;
    mSlept += duration;
    if (mHook)
        mHook(mSleeps);
}
