// The full request and the commands the exchange sends.
#include "printercomm/ServerDataExchange.h"

#include "platform/Log.h"
#include "printercomm/ExchangeTestSupport.h"
#include "printercomm/LocaleCode.h"

#include <gtest/gtest.h>

using namespace exchange_test;

namespace {

// A fixed identifier for tests that preset randomStringForBIDIFile, so commands that reuse the
// stored identifier can be compared exactly.
constexpr char kId[] = "0D8E5F7A-1B2C-4D3E-8F90-A1B2C3D4E5F6";

class ServerDataExchangeTest : public ::testing::Test {
protected:
    // randomStringForBIDIFile and previousIP are globals read and written by the exchange.
    // Leftovers would make a request delete a stale identifier or report an address change.
    void SetUp() override {
        randomStringForBIDIFile.clear();
        previousIP.clear();
    }
    void TearDown() override {
        randomStringForBIDIFile.clear();
        previousIP.clear();
        // gServerLanguage is set only by the locale test, but it is cleared after every test.
        gServerLanguage.clear();
    }

    TempRoot root;
    FakePrintSystem system;
    FakeWaitClock clock;
    // Declared after system and clock because the exchange takes them by reference, and members
    // are built in declaration order.
    ServerDataExchange exchange{system, clock};
    platform::printing::Printer const printer = FakePrintSystem::TestPrinter();
};

TEST_F(ServerDataExchangeTest, FullRequestSendsTheHeadAndWaitsForTheReceiver) {
    // The receiver answers the request with its two files.
    system.onCommand = [](SentCommand const& command) {
        if (command.title != "Command_GetServerData")
            return;
        std::string const id = command.content.substr(0, command.content.find("::DELIMIT::"));
        WriteWide(ReplyFilePath(ReplyFile::BidiData, id), L"<data/>");
        WriteBytes(ReplyFilePath(ReplyFile::ServerInfo, id), "X5:ServerName\n");
    };
    // With no stored identifier, the delete is not sent (only one command is sent below) and it
    // returns false.
    EXPECT_FALSE(exchange.SendDeleteServerDataFile(printer)); // no launch yet
    platform::LogCapture log;
    FullRequestResult const first =
        exchange.RequestFullServerData(printer, "10.0.0.5", "/tmp/a.ppd", ":DK:PageSize");
    EXPECT_EQ(first.outcome, WaitResult::Found);
    EXPECT_EQ(clock.Sleeps(), 0);
    // The stored address was empty, so the first request does not count as an address change.
    EXPECT_FALSE(first.addressChanged);
    ASSERT_EQ(system.sent.size(), 1u);
    EXPECT_EQ(system.sent[0].queue, "Vexta_Test");
    // The identifier leads, then the address and PPD path; the dynamic keys follow without a
    // delimiter.
    EXPECT_EQ(system.sent[0].content,
              first.identifier + "::DELIMIT::10.0.0.5::DELIMIT::/tmp/a.ppd:DK:PageSize");
    // The request leaves its identifier and address in the globals for the next request to use.
    EXPECT_EQ(randomStringForBIDIFile, first.identifier);
    EXPECT_EQ(previousIP, "10.0.0.5");
    EXPECT_TRUE(log.Contains("sendCmdString =  " + system.sent[0].content));

    // The next request first deletes the files of the previous one; a new
    // address makes the panel forget its server presets.
    FullRequestResult const second =
        exchange.RequestFullServerData(printer, "10.0.0.6", "/tmp/a.ppd", "");
    // In order: the first request, the delete of the first identifier, and the second request.
    ASSERT_EQ(system.sent.size(), 3u);
    EXPECT_EQ(system.sent[1].title, "Command_DeleteServerDataFile");
    EXPECT_EQ(system.sent[1].content, first.identifier);
    EXPECT_NE(second.identifier, first.identifier);
    EXPECT_TRUE(second.addressChanged);
    // Repeating the same address reports no change.
    EXPECT_FALSE(
        exchange.RequestFullServerData(printer, "10.0.0.6", "/tmp/a.ppd", "").addressChanged);
}

TEST_F(ServerDataExchangeTest, ConnectionErrorCancelsOnlyItsOwnQueue) {
    system.onCommand = [](SentCommand const& command) {
        if (command.title != "Command_GetServerData")
            return;
        std::string const id = command.content.substr(0, command.content.find("::DELIMIT::"));
        // An empty connection-error reply is enough, and the queue-name file names this test's own
        // queue.
        WriteBytes(ReplyFilePath(ReplyFile::ConnectionErrorInfo, id), "");
        WriteBytes(PrinterQueueNamePath(), "Vexta_Test\n");
    };
    FullRequestResult const result =
        exchange.RequestFullServerData(printer, "192.0.2.1", "/tmp/a.ppd", "");
    EXPECT_EQ(result.outcome, WaitResult::ConnectionError);
    EXPECT_EQ(result.cancelledQueue, std::string("Vexta_Test"));
    // Cancels all jobs of the named queue, then its current job, in that order.
    EXPECT_EQ(system.cancels, (std::vector<std::string>{"all:Vexta_Test", "current:Vexta_Test"}));
    ASSERT_EQ(system.sent.size(), 2u);
    // Afterwards the queue-name file is deleted by a command with empty content.
    EXPECT_EQ(system.sent[1].title, "Command_printerqueuenameTXTDelete");
    EXPECT_EQ(system.sent[1].content, "");

    // Without the queue-name file, or when another queue's connection error
    // wrote it last (one file serves every queue), nothing is cancelled and
    // the file is left for that queue's dialog.
    for (char const* named : {"", "Vexta_Other\n", "Vexta_Test_2\n"}) {
        // Removes the file left by the previous run so the empty name case really has no file.
        std::filesystem::remove(PrinterQueueNamePath());
        if (*named)
            WriteBytes(PrinterQueueNamePath(), named);
        system.onCommand = [](SentCommand const& command) {
            // The identifier holds no ':', so cutting at the first ':' gives the same identifier
            // as cutting at "::DELIMIT::".
            if (command.title == "Command_GetServerData")
                WriteBytes(ReplyFilePath(ReplyFile::ConnectionErrorInfo,
                                         command.content.substr(0, command.content.find(':'))),
                           "");
        };
        system.sent.clear();
        system.cancels.clear();
        FullRequestResult const again =
            exchange.RequestFullServerData(printer, "192.0.2.1", "/tmp/a.ppd", "");
        EXPECT_EQ(again.outcome, WaitResult::ConnectionError) << named;
        EXPECT_FALSE(again.cancelledQueue) << named;
        EXPECT_TRUE(system.cancels.empty()) << named;
        // The request is the last command sent, so no queue-name delete followed it.
        // "Vexta_Test_2" shows that a name which only starts with the queue's name does not match.
        EXPECT_EQ(system.sent.back().title, "Command_GetServerData") << named;
        // The file survives exactly when this iteration wrote it.
        EXPECT_EQ(std::filesystem::exists(PrinterQueueNamePath()), *named != '\0') << named;
    }
}

TEST_F(ServerDataExchangeTest, UpdateRefreshAndDeleteCommands) {
    // Presets the stored identifier so the update reuses it instead of making a new one.
    randomStringForBIDIFile = kId;
    platform::LogCapture log;
    EXPECT_TRUE(exchange.sendUpdateCommandToQDXWithCommand(printer, "10.0.0.5", "/p.ppd",
                                                           "::UpdatePreviewCount::3"));
    std::string const head = std::string(kId) + "::DELIMIT::10.0.0.5::DELIMIT::/p.ppd";
    EXPECT_EQ(system.sent.back().title, "Command_UpdateCommands");
    EXPECT_EQ(system.sent.back().content, head + "::UpdatePreviewCount::3");
    EXPECT_TRUE(log.Contains("Final command " + head + "::UpdatePreviewCount::3"));

    // The path is sent as the content without any head.
    EXPECT_TRUE(exchange.deleteFileCommandToQDX(printer, "/Library/Caches/KWO/PagesCountX.txt"));
    EXPECT_EQ(system.sent.back().title, "Command_DeleteUpdateFiles");
    EXPECT_EQ(system.sent.back().content, "/Library/Caches/KWO/PagesCountX.txt");

    SentRequest const refresh =
        exchange.SendRefresh(printer, "10.0.0.5", "/p.ppd", RefreshKind::TonerInfo);
    // A refresh always gets a fresh identifier rather than the stored kId.
    EXPECT_NE(refresh.identifier, kId);
    EXPECT_EQ(system.sent.back().title, "Command_GetServerData");
    EXPECT_EQ(system.sent.back().content,
              refresh.identifier +
                  "::DELIMIT::10.0.0.5::DELIMIT::/p.ppd::DELIMIT::UpdateTonerInfo");

    // A failing send makes the delete return false, and the update reports the same status back to
    // its caller.
    system.sendStatus = -1;
    EXPECT_FALSE(exchange.deleteFileCommandToQDX(printer, "x"));
    EXPECT_EQ(exchange.SendUpdateWithNewIdentifier(printer, "a", "p", "::UpdateTintGuardOptions::")
                  .sendStatus,
              -1);
}

TEST_F(ServerDataExchangeTest, LocaleCodeIsSentOnlyWhenLongerThanOneCharacter) {
    // The locale is read from the global, not passed in.
    gServerLanguage = "zh_TW";
    EXPECT_TRUE(exchange.SendLocaleCode(printer));
    EXPECT_EQ(system.sent.back().title, "Command_LocaleCode");
    EXPECT_EQ(system.sent.back().content, "zh_TW");
    gServerLanguage = "x";
    EXPECT_FALSE(exchange.SendLocaleCode(printer));
    // The one-character code sent nothing, so only the first command remains.
    EXPECT_EQ(system.sent.size(), 1u);
}

} // namespace
