// The dialog's printer status with two-way on: the controller simulator's
// toner levels and trays beside the queue, fetched while the window goes on
// (the request is still waiting when the queue is open), nothing asked when
// two-way is off, and an unreachable controller said as such.
#include <QApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "ControllerStatusView.h"
#include "PrintDialogHost.h"
#include "PrintDialogWindow.h"
#include "QtTestApp.h"
#include "platform/cf/PropertyList.h"
#include "platform/printing/PrintSystem.h"
#include "printercomm/KWOSolvanePrinterPList.h"
#include "receiver/ReceiverHarness.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// This pumps Qt events in 20 ms slices until the view stops waiting or 20 seconds pass. It returns
// whether the wait ended, so callers fail an assertion instead of hanging.
bool Settle(ControllerStatusView& view) {
    QElapsedTimer clock;
    clock.start();
    while (view.waiting() && clock.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return !view.waiting();
}

// Members are built in declaration order, so mHarness exists before the ScopedEnv members read its
// Root(). The variables are restored in reverse order when the test ends.
class ControllerStatusViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        vexta_test::EnsureQtApplication();
        ASSERT_TRUE(mHarness.StartController());
        mReceiver = mHarness.StartReceiver();
        ASSERT_TRUE(mReceiver->Started());
        mSystem = platform::printing::CreateLocalPrintSystem();
    }
    void TearDown() override {
        // If StartController fails, SetUp returns before mReceiver is assigned, so it can be null
        // here.
        if (mReceiver)
            mReceiver->Stop();
    }

    // The address list as the receiver keeps it in the cache folder.
    void SetTwoWay(bool on) {
        KWOSolvanePrinterPList list;
        // One entry for the queue at the local address, with its two-way flag taken from `on`, is
        // written under the harness cache path.
        ASSERT_TRUE(list.Add("Vexta_Sample", "127.0.0.1", on));
        ASSERT_TRUE(cf::WritePropertyListFile(list.GetArray(),
                                              mHarness.CachePath("KWO.SolvanePrinterV2.plist")));
    }

    vexta::testing::ReceiverHarness mHarness;
    testsupport::ScopedEnv mRoot{"KWO_ROOT", mHarness.Root()};
    testsupport::ScopedEnv mPrinters{"VEXTA_PRINTERS", std::nullopt};
    testsupport::ScopedEnv mLanguage{"LANGUAGE", std::string("en")};
    testsupport::ScopedEnv mMinor{"KWO_SYSTEM_MINOR", std::string("7")};
    std::unique_ptr<vexta::testing::ChildProcess> mReceiver;
    std::unique_ptr<platform::printing::PrintSystem> mSystem;
    // This collects the host's output; no test reads it.
    std::ostringstream mTranscript;
};

TEST_F(ControllerStatusViewTest, TwoWayShowsTheControllersTonerAndTraysWithoutBlocking) {
    SetTwoWay(true);
    PrintDialogHost host(*mSystem, {}, SavedPrintSettings(mHarness.Root() + "/config"),
                         mTranscript);
    PrintDialogWindow window(host, QString());
    ASSERT_TRUE(window.openQueue(QStringLiteral("Vexta_Sample")));
    ControllerStatusView& status = *window.controllerStatus();
    // The queue is open and the window free while the controller is asked.
    EXPECT_TRUE(status.waiting());
    EXPECT_TRUE(status.isVisibleTo(&window));
    ASSERT_TRUE(Settle(status));
    // The toner line lists four colours and the tray line three trays.
    EXPECT_EQ(status.text().toStdString(), "Toner: Cyan 82%, Magenta 64%, Yellow 45%, Black 9%\n"
                                           "Trays: Tray 1 A4 Plain 75%, Tray 2 0%, Bypass");
    window.resize(760, 560);
    vexta_test::SaveScreenshot(window, "print-dialog-printer-status");

    // The replies read are deleted by the receiver.
    QElapsedTimer clock;
    clock.start();
    // This counts the cache files whose names start with "Updated".
    auto replies = [this] {
        int count = 0;
        for (const std::string& name : mHarness.CacheFiles())
            count += name.starts_with("Updated") ? 1 : 0;
        return count;
    };
    // The loop gives the receiver up to 10 seconds to delete the replies it has read.
    while (replies() > 0 && clock.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(replies(), 0);
    window.reject();
}

TEST_F(ControllerStatusViewTest, NothingIsAskedWithTwoWayOffAndAnUnreachableControllerIsSaid) {
    SetTwoWay(false);
    {
        PrintDialogHost host(*mSystem, {}, SavedPrintSettings(mHarness.Root() + "/config"),
                             mTranscript);
        PrintDialogWindow window(host, QString());
        ASSERT_TRUE(window.openQueue(QStringLiteral("Vexta_Sample")));
        // Not waiting and hidden shows that nothing was asked while two-way was off.
        EXPECT_FALSE(window.controllerStatus()->waiting());
        EXPECT_FALSE(window.controllerStatus()->isVisibleTo(&window));
        window.reject();
    }

    SetTwoWay(true);
    // The receiver keeps running without its controller, so the request ends with the "cannot be
    // reached" text instead of a timeout.
    mHarness.StopController();
    PrintDialogHost host(*mSystem, {}, SavedPrintSettings(mHarness.Root() + "/config"),
                         mTranscript);
    PrintDialogWindow window(host, QString());
    ASSERT_TRUE(window.openQueue(QStringLiteral("Vexta_Sample")));
    ASSERT_TRUE(Settle(*window.controllerStatus()));
    EXPECT_EQ(window.controllerStatus()->text(),
              QStringLiteral("The controller cannot be reached."));
    window.reject();
}

} // namespace
