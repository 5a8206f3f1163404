// The reply-file waits, run with a counting clock: the 300 ms step, the
// 35.0 s limit, the override marker and the connection-error file; then
// watched, with a scripted watch and with the system's, and cancelled.
#include "printercomm/ReplyWait.h"

#include "printercomm/ExchangeTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

using namespace exchange_test;

namespace {

constexpr char kId[] = "0D8E5F7A-1B2C-4D3E-8F90-A1B2C3D4E5F6";

struct CountingDialog : BiDiErrorDialog {
    void showBiDiError() override { ++shown; }
    void showSetUpFault(std::string const& fault) override { faults.push_back(fault); }
    int shown = 0;
    std::vector<std::string> faults;
};

class ReplyWaitTest : public ::testing::Test {
protected:
    std::string Reply(ReplyFile kind, std::string const& id = kId) {
        return ReplyFilePath(kind, id);
    }
    static void Touch(std::string const& path) { WriteBytes(path, "x"); }

    TempRoot root;
    FakeWaitClock clock;
    CountingDialog dialog;
    ReplyWait wait{clock, &dialog};
};

TEST_F(ReplyWaitTest, ReplyThereAtOnceIsSeenAfterOneSleep) {
    Touch(Reply(ReplyFile::TintGuard));
    EXPECT_TRUE(wait.WaitForFileToBeCreated(kId, Reply(ReplyFile::TintGuard)));
    EXPECT_EQ(clock.Sleeps(), 1);
    EXPECT_EQ(clock.Slept(), std::chrono::milliseconds(300));
    EXPECT_EQ(dialog.shown, 0);
}

TEST_F(ReplyWaitTest, ReplyAppearingLaterIsSeenOneSleepAfterItsPoll) {
    for (int n : {1, 5, 40}) {
        std::string const path = Reply(ReplyFile::Calibration, "N" + std::to_string(n));
        FakeWaitClock later;
        later.OnSleep([&](int sleeps) {
            if (sleeps == n)
                Touch(path);
        });
        ReplyWait waiting(later, &dialog);
        EXPECT_TRUE(waiting.WaitForFileToBeCreated("N" + std::to_string(n), path)) << n;
        EXPECT_EQ(later.Sleeps(), n + 1) << n;
    }
    EXPECT_EQ(dialog.shown, 0);
}

TEST_F(ReplyWaitTest, ReplyFoundByTheLastPollStillCounts) {
    std::string const path = Reply(ReplyFile::TintGuard);
    clock.OnSleep([&](int sleeps) {
        if (sleeps == 116)
            Touch(path);
    });
    EXPECT_TRUE(wait.WaitForFileToBeCreated(kId, path));
    EXPECT_EQ(clock.Sleeps(), 117);
    EXPECT_EQ(dialog.shown, 0);
}

TEST_F(ReplyWaitTest, TimeOutAfter117SleepsShowsTheDialogOnce) {
    EXPECT_EQ(wait.ForReplyFile(kId, Reply(ReplyFile::TintGuard)), WaitResult::TimedOut);
    EXPECT_EQ(clock.Sleeps(), 117);
    EXPECT_EQ(dialog.shown, 1);

    ReplyWait noDialog(clock); // the panel has not set one yet
    EXPECT_FALSE(noDialog.WaitForFileToBeCreated(kId, Reply(ReplyFile::TintGuard)));
}

TEST_F(ReplyWaitTest, ConnectionErrorEndsTheWaitEvenWithTheReplyThere) {
    Touch(Reply(ReplyFile::TintGuard));
    Touch(Reply(ReplyFile::ConnectionErrorInfo));
    EXPECT_EQ(wait.ForReplyFile(kId, Reply(ReplyFile::TintGuard)), WaitResult::ConnectionError);
    EXPECT_EQ(clock.Sleeps(), 0);

    // Appearing during the wait, it ends the wait at the next poll.
    std::string const other = "B0D8E5F7-0000-4000-8000-000000000000";
    FakeWaitClock later;
    later.OnSleep([&](int sleeps) {
        if (sleeps == 3)
            Touch(Reply(ReplyFile::ConnectionErrorInfo, other));
    });
    ReplyWait waiting(later, &dialog);
    EXPECT_FALSE(waiting.WaitForFileToBeCreated(other, Reply(ReplyFile::TintGuard, other)));
    EXPECT_EQ(later.Sleeps(), 3);
    EXPECT_EQ(dialog.shown, 0);
}

TEST_F(ReplyWaitTest, OverrideMarkerWaitsWithoutSleepOrLimit) {
    Touch(TimeoutOverridePath());
    std::string const path = Reply(ReplyFile::UpdatedFFMastersList);
    std::thread receiver([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        Touch(path);
    });
    EXPECT_TRUE(wait.WaitForFileToBeCreated(kId, path));
    receiver.join();
    EXPECT_EQ(clock.Sleeps(), 0);
    EXPECT_EQ(dialog.shown, 0);
}

TEST_F(ReplyWaitTest, FullReplyNeedsBothDataFiles) {
    Touch(Reply(ReplyFile::BidiData));
    clock.OnSleep([&](int sleeps) {
        if (sleeps == 4)
            Touch(Reply(ReplyFile::ServerInfo));
    });
    EXPECT_EQ(wait.ForFullReply(kId), WaitResult::Found);
    EXPECT_EQ(clock.Sleeps(), 4);

    FakeWaitClock idle;
    ReplyWait waiting(idle, &dialog);
    EXPECT_EQ(waiting.ForFullReply("NO-REPLY"), WaitResult::TimedOut);
    EXPECT_EQ(idle.Sleeps(), 117);
    EXPECT_EQ(dialog.shown, 0); // the panel shows it on this outcome

    Touch(Reply(ReplyFile::ConnectionErrorInfo));
    EXPECT_EQ(wait.ForFullReply(kId), WaitResult::ConnectionError);
}

TEST_F(ReplyWaitTest, ASetUpFaultEndsTheWaitAtOnceWithItsOwnDialog) {
    // The scheduler learns of the fault a few steps into the wait.
    int asked = 0;
    auto probe = [&] { return ++asked < 3 ? std::string() : std::string("cannot create /x"); };
    wait.SetFaultProbe(probe);
    EXPECT_EQ(wait.ForReplyFile(kId, Reply(ReplyFile::TintGuard)), WaitResult::TimedOut);
    EXPECT_EQ(clock.Sleeps(), 3);
    EXPECT_EQ(dialog.shown, 0);
    EXPECT_EQ(dialog.faults, std::vector<std::string>{"cannot create /x"});

    asked = 0;
    EXPECT_EQ(wait.ForFullReply(kId), WaitResult::TimedOut);
    EXPECT_EQ(wait.SetUpFault(), "cannot create /x");
    EXPECT_EQ(dialog.faults.size(), 1u); // the panel shows it on this outcome

    // A reply that arrives wins over a probe that has nothing to say, and the
    // fault of an earlier wait is not this one's.
    asked = -100;
    Touch(Reply(ReplyFile::TintGuard));
    EXPECT_EQ(wait.ForReplyFile(kId, Reply(ReplyFile::TintGuard)), WaitResult::Found);
    EXPECT_EQ(wait.SetUpFault(), "");
}

TEST_F(ReplyWaitTest, NonRegularRepliesAreNeverFoundAndNeverBlock) {
    // Opening a FIFO for reading would wait for a writer, for ever.
    std::string const fifo = Reply(ReplyFile::TintGuard);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string const zero = Reply(ReplyFile::Calibration);
    ASSERT_EQ(symlink("/dev/zero", zero.c_str()), 0);
    for (std::string const& path : {fifo, zero}) {
        FakeWaitClock idle;
        ReplyWait waiting(idle);
        EXPECT_EQ(waiting.ForReplyFile(kId, path), WaitResult::TimedOut) << path;
        EXPECT_EQ(idle.Sleeps(), 117) << path;
    }

    ASSERT_EQ(mkfifo(Reply(ReplyFile::BidiData).c_str(), 0600), 0);
    Touch(Reply(ReplyFile::ServerInfo));
    EXPECT_EQ(wait.ForFullReply(kId), WaitResult::TimedOut);
}

// A watch whose waits are scripted: each returns after `waited` (at most the
// limit asked for) unless the hook, run first with the wait's number, says a
// change came at once.
class ScriptedWatch : public ReplyFolderWatch {
public:
    struct Script {
        std::chrono::microseconds waited = std::chrono::hours(1);
        std::function<bool(int)> hook; // true: a change came at once
        int waits = 0;
        std::chrono::microseconds total{0};
        std::chrono::milliseconds longest{0};
    };
    explicit ScriptedWatch(Script& script) : mScript(script) {}
    std::chrono::microseconds Wait(std::chrono::milliseconds limit) override {
        ++mScript.waits;
        mScript.longest = std::max(mScript.longest, limit);
        std::chrono::microseconds waited = std::min<std::chrono::microseconds>(limit, mScript.waited);
        if (mScript.hook && mScript.hook(mScript.waits))
            waited = std::chrono::microseconds(0);
        mScript.total += waited;
        return waited;
    }
    void Wake() override {}

private:
    Script& mScript;
};

class ScriptedWatchClock : public WaitClock {
public:
    void Sleep(std::chrono::milliseconds) override { ++sleeps; }
    std::unique_ptr<ReplyFolderWatch> Watch(std::string const& folder) override {
        folders.push_back(folder);
        return std::make_unique<ScriptedWatch>(script);
    }
    ScriptedWatch::Script script;
    std::vector<std::string> folders;
    int sleeps = 0;
};

TEST_F(ReplyWaitTest, WatchedWaitReturnsAsSoonAsTheReplyIsThere) {
    ScriptedWatchClock watched;
    ReplyWait waiting(watched, &dialog);
    std::string const path = Reply(ReplyFile::TintGuard);
    Touch(path);
    EXPECT_TRUE(waiting.WaitForFileToBeCreated(kId, path));
    EXPECT_EQ(watched.script.waits, 0); // no sleep after the reply was opened
    EXPECT_EQ(watched.folders, std::vector<std::string>{CacheFilePath("")});

    // Renamed in while the third wait runs.
    std::string const later = Reply(ReplyFile::Calibration);
    watched.script.hook = [&](int n) {
        if (n == 3)
            Touch(later);
        return n == 3;
    };
    EXPECT_TRUE(waiting.WaitForFileToBeCreated(kId, later));
    EXPECT_EQ(watched.script.waits, 3);

    watched.script = {};
    watched.script.hook = [&](int n) {
        if (n == 2)
            Touch(Reply(ReplyFile::BidiData));
        if (n == 4)
            Touch(Reply(ReplyFile::ServerInfo));
        return true;
    };
    EXPECT_EQ(waiting.ForFullReply(kId), WaitResult::Found);
    EXPECT_EQ(watched.script.waits, 4);
    EXPECT_EQ(watched.sleeps, 0);
    EXPECT_EQ(dialog.shown, 0);
}

TEST_F(ReplyWaitTest, WatchedWaitTimesOutOnTheTimeReallyWaited) {
    using namespace std::chrono;
    // Undisturbed, the watch sleeps whole steps; a busy folder wakes it early
    // again and again, which must not stretch the limit.
    for (microseconds const waited : {microseconds(hours(1)), microseconds(milliseconds(7))}) {
        ScriptedWatchClock watched;
        watched.script.waited = waited;
        CountingDialog shown;
        ReplyWait waiting(watched, &shown);
        EXPECT_EQ(waiting.ForReplyFile(kId, Reply(ReplyFile::TintGuard)), WaitResult::TimedOut);
        EXPECT_GT(watched.script.total, seconds(35));
        EXPECT_LE(watched.script.total, seconds(35) + milliseconds(8));
        EXPECT_LE(watched.script.longest, milliseconds(300));
        EXPECT_EQ(shown.shown, 1);

        watched.script = {};
        watched.script.waited = waited;
        EXPECT_EQ(waiting.ForFullReply(kId), WaitResult::TimedOut);
        EXPECT_GT(watched.script.total, seconds(35));
        EXPECT_LE(watched.script.total, seconds(35) + milliseconds(8));
        EXPECT_EQ(shown.shown, 1);
    }
}

TEST_F(ReplyWaitTest, WatchedWaitKeepsTheMarkerAndTheConnectionError) {
    ScriptedWatchClock watched;
    ReplyWait waiting(watched, &dialog);
    // With the marker the wait goes on past the limit, without a dialog.
    Touch(TimeoutOverridePath());
    std::string const path = Reply(ReplyFile::UpdatedFFMastersList);
    watched.script.hook = [&](int n) {
        if (n == 200) // 60 s of whole steps
            Touch(path);
        return false;
    };
    EXPECT_TRUE(waiting.WaitForFileToBeCreated(kId, path));
    EXPECT_EQ(watched.script.waits, 200);
    std::filesystem::remove(TimeoutOverridePath());

    watched.script = {};
    watched.script.hook = [&](int n) {
        if (n == 5)
            Touch(Reply(ReplyFile::ConnectionErrorInfo));
        return true;
    };
    EXPECT_EQ(waiting.ForReplyFile(kId, Reply(ReplyFile::TintGuard)),
              WaitResult::ConnectionError);
    EXPECT_EQ(watched.script.waits, 5);
    EXPECT_EQ(waiting.ForFullReply(kId), WaitResult::ConnectionError);
    EXPECT_EQ(dialog.shown, 0);
}

// Runs each wait in place and cancels it at its n-th wait.
struct CancellingRunner : ReplyWaitRunner {
    WaitResult RunReplyWait(std::function<WaitResult(WaitCancellation&)> const& wait) override {
        ++runs;
        return wait(cancellation);
    }
    WaitCancellation cancellation;
    int runs = 0;
};

TEST_F(ReplyWaitTest, CancelEndsTheWaitAsTheTimeOutWould) {
    for (bool watch : {false, true}) {
        ScriptedWatchClock watched;
        FakeWaitClock polled;
        WaitClock& clock = watch ? static_cast<WaitClock&>(watched) : polled;
        CancellingRunner runner;
        CountingDialog shown;
        ReplyWait waiting(clock, &shown, &runner);
        auto cancelAtThird = [&](int n) {
            if (n == 3)
                runner.cancellation.Cancel();
            return false;
        };
        watched.script.hook = cancelAtThird;
        polled.OnSleep([&](int n) { cancelAtThird(n); });

        EXPECT_EQ(waiting.ForReplyFile(kId, Reply(ReplyFile::TintGuard)), WaitResult::TimedOut);
        EXPECT_EQ(watch ? watched.script.waits : polled.Sleeps(), 3) << watch;
        EXPECT_EQ(shown.shown, 1) << watch; // the time-out's dialog, on the caller's side
        // A cancelled wait stays cancelled: the full reply ends at its first look.
        EXPECT_EQ(waiting.ForFullReply(kId), WaitResult::TimedOut);
        EXPECT_EQ(runner.runs, 2);
        EXPECT_EQ(watch ? watched.script.waits : polled.Sleeps(), 3) << watch;
    }
}

// The system's clock watches the cache folder: a reply renamed into it ends
// the wait, and a cancel from another thread ends it at once.
TEST_F(ReplyWaitTest, SystemWatchSeesRenamedRepliesAndCancels) {
    SystemWaitClock system;
    ReplyWait waiting(system, &dialog);
    std::thread receiver([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        for (ReplyFile kind : {ReplyFile::BidiData, ReplyFile::ServerInfo}) {
            std::string const path = Reply(kind);
            Touch(path + ".tmp");
            std::filesystem::rename(path + ".tmp", path);
        }
    });
    EXPECT_EQ(waiting.ForFullReply(kId), WaitResult::Found);
    receiver.join();

    WaitCancellation cancellation;
    std::thread user([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        cancellation.Cancel();
    });
    bool limit = false;
    EXPECT_EQ(waiting.ReplyFileWait("NO-REPLY", Reply(ReplyFile::TintGuard, "NO-REPLY"),
                                    &cancellation, limit),
              WaitResult::TimedOut);
    EXPECT_TRUE(limit);
    user.join();
    EXPECT_EQ(dialog.shown, 0); // the wait itself shows nothing
}

} // namespace
