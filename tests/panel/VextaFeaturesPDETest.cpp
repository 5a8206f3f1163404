// The panel driven in this process (its code the test's own copy), where the
// waits run on a fake clock: the two-way time-out with Continue and Cancel,
// the override file, the busy printer, the server-preset keys on an address
// change, the dynamic-keyword bound and the model-name rule.
#include "panel/PlugInTestSupport.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "PPDX/PPDObjects/KWOPPD.h"
#include "panel/ControlValueText.h"
#include "panel/PanelTestSupport.h"
#include "panel/VextaFeaturesPDE.h"
#include "panel/VextaFeaturesPDEPlugIn.h"
#include "platform/cf/CFDictionary.h"
#include "platform/cf/CFString.h"
#include "platform/cf/PropertyList.h"
#include "printercomm/ReplyFiles.h"
#include "printercomm/ServerDataExchange.h"
#include "printercomm/WaitClock.h"

using platform::printing::PrinterState;
using plugintest::ExpectGolden;
using plugintest::kSampleQueue;

namespace {

// Runs the plug-in object compiled into the test, not the loaded bundle, so its process-wide state
// and waits can be reached directly. SetUp hands the panel this fixture's fake clock, which counts
// sleeps instead of sleeping, and clears the exchange's shared strings. TearDown takes the clock
// back so the panel keeps no pointer to a destroyed fixture member.
class InProcessTest : public plugintest::PlugInTest {
protected:
    void SetUp() override {
        VextaFeaturesPDE::SetWaitClock(&clock);
        // This process's copy of the exchange's state starts afresh, as in
        // a new dialog process.
        randomStringForBIDIFile.clear();
        // AnotherAddressForgetsTheServerPresetBeforeTheRequest relies on this being empty: with no
        // earlier address, its first request keeps the preset.
        previousIP.clear();
    }
    void TearDown() override { VextaFeaturesPDE::SetWaitClock(nullptr); }

    // Each call replaces the previous host, which BusyPrinterAsksBeforeTheRequest uses to start
    // every row from a new one.
    panelhost::Host& MakeInProcessHost() {
        host = std::make_unique<panelhost::Host>(
            *system, std::make_unique<VextaFeaturesPDEPlugIn>(), BundleCopy());
        EXPECT_TRUE(host->Loaded()) << host->LoadError();
        return *host;
    }

    // Opens the queue with two-way communication on for an address.
    void OpenTwoWay(const std::string& queue = kSampleQueue,
                    const std::string& address = "192.0.2.50") {
        ASSERT_TRUE(host->Open(queue));
        ASSERT_TRUE(host->Act("set-address", {address}));
        ASSERT_TRUE(host->Act("two-way", {"on"}));
    }

    // Nothing answers the request: 35 s of 0.3 s polls, then the alert.
    void TimeOut(const char* answer) {
        Script("set KWDuplex=DuplexTumble\nresult 0\n");
        MakeInProcessHost();
        OpenTwoWay();
        int before = clock.Sleeps();
        // Set before the request, since the alert comes up inside full-properties.
        ASSERT_TRUE(host->Act("alert", {answer}));
        ASSERT_TRUE(host->Act("full-properties"));
        // 117 polls of 0.3 s is the first count to reach 35 s; 116 would be only 34.8 s.
        EXPECT_EQ(clock.Sleeps() - before, 117);
        host->Close();
        // For example, lifecycle-timeout-continue.txt for the Continue answer.
        ExpectGolden(Transcript(), std::string("lifecycle-timeout-") + answer + ".txt");
    }

    // True if any command with this title reached the print system; the content is not looked at.
    bool Sent(std::string_view title) const {
        for (auto const& [sentTitle, content] : system->sent)
            if (sentTitle == title)
                return true;
        return false;
    }

    // Lives as long as the fixture; the panel holds its address only between SetUp and TearDown.
    FakeWaitClock clock;
};

TEST_F(InProcessTest, TimeOutWithContinueOpensTheWindowWithoutTwoWay) {
    TimeOut("continue");
}

TEST_F(InProcessTest, TimeOutWithCancelOpensNothing) {
    TimeOut("cancel");
}

// Answers the first full request found in the queue's spool after a delay,
// as a slow receiver would.
class LateReplier {
public:
    // The thread starts in the member initialisers, so mStop must be declared before mThread to
    // exist before Run reads it.
    LateReplier(const std::string& spool, const std::string& cache)
        : mThread([this, spool, cache] { Run(spool, cache); }) {}
    // Setting the flag before the join ends the polling loop if no request was found; after a
    // reply, Run has already returned.
    ~LateReplier() {
        mStop = true;
        mThread.join();
    }

private:
    // Polls the spool every 10 ms of real time and skips any entry that is not a
    // Command_GetServerData dictionary with content. The request id is the content's first 36
    // characters, the length of a dashed UUID. After a real 300 ms delay, both reply files for
    // that id go into the cache and Run returns, so only one request is ever answered.
    void Run(const std::string& spool, const std::string& cache) {
        namespace fs = std::filesystem;
        while (!mStop) {
            std::error_code ec;
            // The error_code form yields no entries, instead of throwing, while the spool
            // directory cannot be read.
            for (auto const& entry : fs::directory_iterator(spool, ec)) {
                auto read = cf::ReadPropertyListFile(entry.path().string());
                auto* command = cf::As<cf::Dictionary>(read.get());
                auto* title = command ? command->GetValueAs<cf::String>("title") : nullptr;
                auto* content = command ? command->GetValueAs<cf::String>("content") : nullptr;
                if (!title || title->ToUTF8() != "Command_GetServerData" || !content)
                    continue;
                std::string id = content->ToUTF8().substr(0, 36);
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                for (ReplyFile kind : {ReplyFile::BidiData, ReplyFile::ServerInfo})
                    std::ofstream(cache + ReplyFileName(kind, id)) << "x\n";
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    std::atomic<bool> mStop{false};
    std::thread mThread;
};

TEST_F(InProcessTest, OverrideFileMakesTheWaitEndlessAndSilent) {
    // Only the file's presence is relied on; its content is a bare line end.
    std::ofstream(harness.Cache() + "kwo_timeout_override.txt") << "\n";
    Script("result 1\n");
    MakeInProcessHost();
    OpenTwoWay();
    {
        // Scoped so the replier's thread is joined before the panel is described.
        LateReplier replier(harness.Spool(), harness.Cache());
        int before = clock.Sleeps();
        ASSERT_TRUE(host->Act("full-properties"));
        // No fake-clock sleep is counted, so this wait is not the polled 35 s one, and no time-out
        // alert follows.
        EXPECT_EQ(clock.Sleeps(), before);
    }
    std::string shown = host->Panel()->describeForHeadlessHost();
    EXPECT_EQ(shown.find("alert"), std::string::npos) << shown;
    EXPECT_NE(shown.find("two-way on"), std::string::npos) << shown;
    host->Close();
}

// Each row sets the queue state the panel reads before its request. A processing printer with a
// message gets no polls. One without a message is polled every 100 ms, and busyPolls counts those
// polls: 180 of them, 18 s, when it never goes idle. Every row expects the BIDI_SPOOLER_DELAY_S
// alert, and only Continue on a stopped printer leaves two-way off.
TEST_F(InProcessTest, BusyPrinterAsksBeforeTheRequest) {
    struct Case {
        const char* name;
        PrinterState state;
        const char* message;
        int idleAfterPolls; // -1: stays as it is
        const char* answer;
        bool requestSent;
        int busyPolls;
        bool twoWayAfter;
    };
    const Case cases[] = {
        {"idle", PrinterState::Idle, "", -1, "cancel", true, 0, true},
        {"stopped, cancel", PrinterState::Stopped, "", -1, "cancel", false, 0, true},
        {"stopped, continue", PrinterState::Stopped, "", -1, "continue", false, 0, false},
        {"printing with a message", PrinterState::Processing, "Printing page 3", -1, "cancel",
         false, 0, true},
        {"printing, idle after 3 polls", PrinterState::Processing, "", 3, "cancel", true, 3, true},
        {"printing throughout", PrinterState::Processing, "", -1, "cancel", false, 180, true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Script("result 1\n");
        MakeInProcessHost();
        OpenTwoWay();
        system->sent.clear();
        system->stateOverride = row.state;
        system->stateMessage = row.message;
        int busyPolls = 0;
        auto lastSlept = clock.Slept();
        // Each step is the change in the clock's total sleep time since the last call, and only
        // 100 ms steps count as busy polls. With idleAfterPolls at -1, the count starts at 1 and
        // never matches, so the state never changes.
        clock.OnSleep([&](int) {
            auto step = clock.Slept() - lastSlept;
            lastSlept = clock.Slept();
            if (step == std::chrono::milliseconds(100) && ++busyPolls == row.idleAfterPolls)
                system->stateOverride = PrinterState::Idle;
        });
        ASSERT_TRUE(host->Act("alert", {row.answer}));
        ASSERT_TRUE(host->Act("full-properties"));
        // Cleared before the row ends, since the callback holds references to this row's locals.
        clock.OnSleep(nullptr);
        EXPECT_EQ(Sent("Command_GetServerData"), row.requestSent);
        EXPECT_EQ(busyPolls, row.busyPolls);
        std::string shown = host->Panel()->describeForHeadlessHost();
        EXPECT_NE(shown.find("alert BIDI_SPOOLER_DELAY_S"), std::string::npos) << shown;
        EXPECT_NE(shown.find(row.twoWayAfter ? "two-way on" : "two-way off"), std::string::npos)
            << shown;
        // Back to the real state, so the next row and Close see no override.
        system->stateOverride.reset();
        host->Close();
    }
}

// The first request uses the address OpenTwoWay already set and previousIP is empty, so Office
// stays. Moving to .60 clears the preset name before the request. Asking again from .60 keeps it.
TEST_F(InProcessTest, AnotherAddressForgetsTheServerPresetBeforeTheRequest) {
    AddQueue("Vexta_Presets", "*%KWOJobNote *PresetName/PresetName: 64|Alpha|Numeric|Space\n"
                              "*%KWOJobNote *PresetType/PresetType: 64|Alpha|Numeric\n"
                              "*%KWOJobNote *PresetTimestampModified/Modified: 64|Alpha|Numeric\n");
    MakeInProcessHost();
    OpenTwoWay("Vexta_Presets", "192.0.2.50");
    auto presetName = [] {
        ScopedDisplayOptions all(3);
        return ControlValueString(sVextaFeaturesPDE->Document()->PPDFindControl("*PresetName"));
    };
    struct Step {
        const char* address;
        const char* expected; // the preset name when the request went out
    };
    // The first request has no earlier address to differ from.
    for (const Step& step :
         {Step{"192.0.2.50", "Office"}, Step{"192.0.2.60", ""}, Step{"192.0.2.60", "Office"}}) {
        SCOPED_TRACE(step.address);
        ASSERT_TRUE(host->Act("set-address", {step.address}));
        ASSERT_TRUE(host->Act("set-text", {"PresetName", "Office"}));
        ASSERT_TRUE(host->Act("alert", {"cancel"}));
        ASSERT_TRUE(host->Act("full-properties"));
        EXPECT_EQ(presetName(), step.expected);
    }
    host->Close();
}

TEST_F(InProcessTest, DynamicKeywordsStopWhereTheListIsFull) {
    // The sample's two dynamic options take 25 bytes; 47 of 21 bytes follow
    // (1012), then 13 that no longer fit, then one of exactly the 11 bytes
    // left, then one more that does not fit.
    std::string extra;
    // The two dynamic options the sample PPD already has, in the order the panel lists them.
    std::string expected = ":DK:PageSize:DK:KWCollate";
    for (int i = 0; i < 60; ++i) {
        char keyword[32];
        std::snprintf(keyword, sizeof keyword, "*KWDynamicOption%02d", i);
        extra += panel_test::Popup(keyword, "FPPaperSource", "Dynamic");
        // keyword + 1 drops the leading asterisk, so each entry is :DK: plus 17 characters, 21
        // bytes; only the first 47 are expected.
        if (i < 47)
            expected += std::string(":DK:") + (keyword + 1);
    }
    // Of the 11 bytes left after 1012, :DK:KWDynZZ takes exactly 11. :DK:KWDynY needs 10 more and
    // is left out. Since KWDynZZ follows 13 entries that did not fit, entries that do not fit are
    // skipped rather than ending the list.
    extra += panel_test::Popup("*KWDynZZ", "FPPaperSource", "Dynamic");
    extra += panel_test::Popup("*KWDynY", "FPPaperSource", "Dynamic");
    expected += ":DK:KWDynZZ";
    // Guards the arithmetic: 25 + 47 × 21 + 11 = 1023.
    ASSERT_EQ(expected.size(), 1023u);
    AddQueue("Vexta_Dynamic", extra);

    MakeInProcessHost();
    OpenTwoWay("Vexta_Dynamic");
    ASSERT_TRUE(host->Act("alert", {"cancel"}));
    ASSERT_TRUE(host->Act("full-properties"));
    EXPECT_EQ(std::string(sVextaFeaturesPDE->DynamicPPDKeys()), expected);
    std::string request;
    for (auto const& [title, content] : system->sent)
        if (title == "Command_GetServerData")
            request = content;
    // The request carries the queue's PPD path after the delimiter, then the key list.
    EXPECT_TRUE(request.ends_with("::DELIMIT::/tmp/Vexta_Dynamic.ppd" + expected)) << request;
    host->Close();
}

// Names of at most 38 characters stay whole. A longer one is cut back to the last blank within its
// first 38 characters, dropping the blank, or at exactly 38 when there is none. exact38 plus s is
// 39 characters, so it loses Server with its blank.
TEST(VextaFeaturesPDEModelName, LongNamesAreCutAtABlank) {
    struct Case {
        std::string name, shown;
    };
    const std::string exact38 = "Vexta C9000 PS Color Production Server"; // 38 characters
    const Case cases[] = {
        {"", ""},
        {exact38, exact38},
        {exact38 + "s", "Vexta C9000 PS Color Production"},
        // The blank right after the 38th character is not within them.
        {exact38 + " 3", "Vexta C9000 PS Color Production"},
        {std::string(39, 'X'), std::string(38, 'X')},
        // Characters, not bytes: 38 of them fit although they take more bytes.
        {"Vexta C9000 PS Couleur Production Séri", "Vexta C9000 PS Couleur Production Séri"},
        {"Vexta C9000 PS Couleur Production Sérieé", "Vexta C9000 PS Couleur Production"},
    };
    for (const Case& row : cases)
        EXPECT_EQ(VextaFeaturesPDE::ShortModelName(row.name), row.shown) << row.name;
}

} // namespace
