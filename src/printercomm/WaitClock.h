// The sleep the reply-file waits take between polls, injected so that tests
// run the 35-second rule in no time.
#pragma once

#include <chrono>
#include <functional>

class WaitClock {
public:
    virtual ~WaitClock() = default;
    virtual void Sleep(std::chrono::milliseconds duration) = 0;
};

// Really sleeps.
class SystemWaitClock : public WaitClock {
public:
    void Sleep(std::chrono::milliseconds duration) override;
};

// Counts the sleeps and the time they would have taken, and runs a hook on
// each one (a test's way to make a reply appear after n polls).
class FakeWaitClock : public WaitClock {
public:
    void Sleep(std::chrono::milliseconds duration) override;

    int Sleeps() const { return mSleeps; }
    std::chrono::milliseconds Slept() const { return mSlept; }
    // Called after the count was raised, with the new count.
    void OnSleep(std::function<void(int)> hook) { mHook = std::move(hook); }

private:
    int mSleeps = 0;
    std::chrono::milliseconds mSlept{0};
    std::function<void(int)> mHook;
};
