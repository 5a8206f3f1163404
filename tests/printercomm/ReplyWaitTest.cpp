// The reply-file waits, run with a counting clock: the 300 ms step, the
// 35.0 s limit, the override marker and the connection-error file.
#include "printercomm/ReplyWait.h"

#include "printercomm/ExchangeTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

using namespace exchange_test;

namespace {

constexpr char kId[] = "0D8E5F7A-1B2C-4D3E-8F90-A1B2C3D4E5F6";

struct CountingDialog : BiDiErrorDialog {
    void showBiDiError() override { ++shown; }
    int shown = 0;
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
    EXPECT_EQ(wait.ForReplyFile(kId, Reply(ReplyFile::TintGuard)),
              WaitResult::ConnectionError);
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

} // namespace
