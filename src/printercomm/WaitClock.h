// The sleep the reply-file waits take between polls, or the watch on the
// folder that wakes them when a reply lands; injected so that tests run the
// 35-second rule in no time.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

// A watched wait's way to sleep: it wakes early when the watched folder
// changes, so a reply is seen as soon as it is there.
class ReplyFolderWatch {
public:
    virtual ~ReplyFolderWatch() = default;
    // Waits at most `limit` for a change or a Wake; returns the time waited.
    virtual std::chrono::microseconds Wait(std::chrono::milliseconds limit) = 0;
    // Ends the current or next Wait at once; safe from any thread.
    virtual void Wake() = 0;
};

class WaitClock {
public:
    virtual ~WaitClock() = default;
    virtual void Sleep(std::chrono::milliseconds duration) = 0;
    // A watch on the folder; null where this clock cannot watch it, and the
    // waits then poll by their fixed step.
    virtual std::unique_ptr<ReplyFolderWatch> Watch(std::string const& /*folder*/) {
        return nullptr;
    }
};

// Really sleeps, and watches through the system's file notifications.
class SystemWaitClock : public WaitClock {
public:
    void Sleep(std::chrono::milliseconds duration) override;
    std::unique_ptr<ReplyFolderWatch> Watch(std::string const& folder) override;
};

// Counts the sleeps and the time they would have taken, and runs a hook on
// each one (a test's way to make a reply appear after n polls). Never
// watches: the waits poll.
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
