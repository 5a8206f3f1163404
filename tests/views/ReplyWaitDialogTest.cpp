// A two-way wait behind the panel's Qt view, offscreen: the window goes on
// repainting while the wait runs on another thread, the wait dialog shows the
// time waited, and its Cancel ends the wait as the time-out would.
#include "QtTestApp.h"
#include "printercomm/ExchangeTestSupport.h"

#include "panel/views/QtCustomizePaneController.h"
#include "panel/views/ReplyWaitDialog.h"
#include "printercomm/ReplyWait.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

using namespace exchange_test;

namespace {

class CountingWindow : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

ReplyWaitDialog* VisibleWaitDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<ReplyWaitDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

class ReplyWaitDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        vexta_test::EnsureQtApplication();
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(controller.customizePane());
        window.resize(300, 200);
        window.show();
    }

    TempRoot root;
    CountingWindow window;
    QtCustomizePaneController controller;
    SystemWaitClock clock;
    ReplyWait wait{clock, nullptr, &controller};
};

TEST_F(ReplyWaitDialogTest, WindowRepaintsAndCancelEndsTheWaitAsATimeOut) {
    // With the marker no time-out can end the wait: only the Cancel can.
    WriteBytes(TimeoutOverridePath(), "");
    QTimer repaint;
    QObject::connect(&repaint, &QTimer::timeout, &window, [&] { window.update(); });
    repaint.start(10);
    int paintsBeforeCancel = 0;
    QString shown;
    QTimer::singleShot(700, &window, [&] {
        paintsBeforeCancel = window.paints;
        if (ReplyWaitDialog* dialog = VisibleWaitDialog()) {
            shown = dialog->elapsedLabel()->text();
            dialog->cancelButton()->click();
        }
    });
    // Should the Cancel fail, the reply ends the wait, and the test with it.
    QTimer::singleShot(20000, &window, [] {
        WriteBytes(ReplyFilePath(ReplyFile::BidiData, "NO-REPLY"), "x");
        WriteBytes(ReplyFilePath(ReplyFile::ServerInfo, "NO-REPLY"), "x");
    });

    int const paintsAtStart = window.paints;
    EXPECT_EQ(wait.ForFullReply("NO-REPLY"), WaitResult::TimedOut);
    EXPECT_TRUE(shown.startsWith("Waiting for the Vexta controller")) << shown.toStdString();
    EXPECT_GT(paintsBeforeCancel, paintsAtStart + 5);
    EXPECT_EQ(VisibleWaitDialog(), nullptr);
}

TEST_F(ReplyWaitDialogTest, ReplyEndsTheWaitWithItsResult) {
    std::thread receiver([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        for (ReplyFile kind : {ReplyFile::BidiData, ReplyFile::ServerInfo}) {
            std::string const path = ReplyFilePath(kind, "PROMPT");
            WriteBytes(path + ".tmp", "x");
            std::filesystem::rename(path + ".tmp", path);
        }
    });
    EXPECT_EQ(wait.ForFullReply("PROMPT"), WaitResult::Found);
    receiver.join();

    WriteBytes(ReplyFilePath(ReplyFile::ConnectionErrorInfo, "REFUSED"), "");
    EXPECT_EQ(wait.ForFullReply("REFUSED"), WaitResult::ConnectionError);
    EXPECT_EQ(VisibleWaitDialog(), nullptr);
}

} // namespace
