// A launch with two-way communication on, end to end: the controller
// simulator and the receiver run as real processes, the commands travel
// through the local print system's spool, and the scripted module calls every
// two-way callback and returns changes.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "jobprops/LaunchTestSupport.h"
#include "platform/printing/PrintSystem.h"
#include "receiver/ReceiverHarness.h"

namespace jobprops_test {
namespace {

// Each test gets a controller simulator and a receiver running as child processes, a local print
// system with the sample printer selected, the module built with the tests, and a filled shared
// block.
class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        // SetUp order matters: the controller starts first, then the environment is set, then the
        // receiver starts, so the receiver process inherits KWO_ROOT and LANGUAGE.
        ASSERT_TRUE(harness.StartController(ControllerArguments()));
        setenv("KWO_ROOT", harness.Root().c_str(), 1);
        setenv("LANGUAGE", "en", 1);
        unsetenv("VEXTA_PRINTERS");
        receiver = harness.StartReceiver();
        ASSERT_TRUE(receiver->Started());
        system = platform::printing::CreateLocalPrintSystem();
        session = std::make_unique<platform::printing::PrintSession>(*system);
        std::optional<platform::printing::Printer> printer = system->FindPrinter("Vexta_Sample");
        ASSERT_TRUE(printer);
        session->SetCurrentPrinter(*printer);
        platform::printing::SetCurrentPrintSession(session.get());
        SetServerDataCallbackClock(nullptr);
        // The module records each callback it makes in the file named by VEXTA_JP_TRANSCRIPT,
        // which the tests later read back with ReadTranscript.
        SetJPModulePath(ModuleBuildPath());
        transcript = harness.Root() + "/transcript.txt";
        setenv("VEXTA_JP_TRANSCRIPT", transcript.c_str(), 1);

        // The block is filled as the panel would fill it: four key/value pairs with entryCount 4,
        // the two-way flag "1", and result "-1", so a launch that never stores an outcome still
        // reads -1.
        block.reset(NewSharedMemoryList());
        sSharedList = block.get();
        const char* entries[][2] = {
            {"KWDuplex", "None"}, {"KWColorMode", "CMYK"}, {"KWStaple", "Off"}, {"PageSize", "A4"}};
        // Keys and values go to matching indexes, so keys[i] pairs with values[i] for i from 0 to
        // 3.
        for (size_t i = 0; i < std::size(entries); ++i) {
            SetSharedListFieldText(block->keys[i], entries[i][0]);
            SetSharedListFieldText(block->values[i], entries[i][1]);
        }
        SetSharedListFieldNumber(block->entryCount, static_cast<long>(std::size(entries)));
        SetSharedListFieldText(block->twoWayFlag, "1");
        SetSharedListFieldText(block->printerAddress, "127.0.0.1");
        SetSharedListFieldText(block->ppdPath, "/tmp/VextaSample.ppd");
        SetSharedListFieldText(block->driverVersion, "4.4");
        SetSharedListFieldText(block->watermarkCount, "0");
        SetSharedListFieldText(block->result, "-1");
    }

    void TearDown() override {
        unsetenv("VEXTA_JP_SCRIPT");
        unsetenv("VEXTA_JP_TRANSCRIPT");
        sSharedList = nullptr;
        platform::printing::SetCurrentPrintSession(nullptr);
        randomStringForBIDIFile.clear();
        // The receiver is stopped only if it was started, since SetUp can fail before
        // StartReceiver.
        if (receiver)
            receiver->Stop();
        unsetenv("KWO_ROOT");
    }

    // Subclasses override this to give the controller simulator extra arguments; the default
    // passes none.
    virtual std::vector<std::string> ControllerArguments() { return {}; }

    // The full request the panel makes before it launches the module.
    void RequestServerData() {
        // A real wait clock is used because the exchange waits on replies written by a real
        // receiver process.
        SystemWaitClock clock;
        ServerDataExchange exchange(*system, clock);
        FullRequestResult request = exchange.RequestFullServerData(
            *session->CurrentPrinter(), "127.0.0.1", "/tmp/VextaSample.ppd", ":DK:KWSimulation");
        // The launch tests depend on this full request, so a request that is not Found stops the
        // test here.
        ASSERT_EQ(request.outcome, WaitResult::Found);
        // Polling state is reset after the request so the launch that follows does not start from
        // this request's polling state.
        ResetServerDataPollingState();
    }

    // Counts the receiver's cache files whose names begin with prefix; each starts_with result
    // adds 0 or 1.
    size_t CacheFilesStartingWith(const std::string& prefix) const {
        size_t count = 0;
        for (const std::string& name : harness.CacheFiles())
            count += name.starts_with(prefix);
        return count;
    }

    // Returns the payload of the index-th record with that name, or "<not called>", so a missing
    // call shows up as a readable mismatch instead of an out-of-range access.
    std::string Payload(const std::vector<TranscriptRecord>& records, const std::string& name,
                        size_t index = 0) const {
        auto hits = Named(records, name);
        return index < hits.size() ? hits[index].payload : "<not called>";
    }

    vexta::testing::ReceiverHarness harness;
    std::unique_ptr<vexta::testing::ChildProcess> receiver;
    std::unique_ptr<platform::printing::PrintSystem> system;
    std::unique_ptr<platform::printing::PrintSession> session;
    std::unique_ptr<SharedMemoryList, SharedMemoryListDeleter> block;
    std::string transcript;
};

TEST_F(EndToEnd, TheModuleCallsEveryTwoWayCallbackAndItsChangesReachTheBlock) {
    RequestServerData();
    std::string script = harness.Root() + "/script.txt";
    std::ofstream(script) << "call toner\n"
                             "call toner\n"
                             "call tray\n"
                             "call tray\n"
                             "call feature Booklet\n"
                             "call server-info 2\n"
                             "call device-links\n"
                             "call ff-masters\n"
                             "call calibration Vexta Standard\n"
                             "call calibration-ex\n"
                             "call tintguard\n"
                             "call preview-count /tmp/brochure.pdf\n"
                             "call ppd-defaults\n"
                             "choose-preset Brochure\n"
                             "set KWColorMode=Gray\n";
    setenv("VEXTA_JP_SCRIPT", script.c_str(), 1);

    // mainJP returns 0 and the module's accepted outcome is stored as "0" in the block's result
    // field.
    ASSERT_EQ(mainJP(), 0);
    EXPECT_EQ(SharedListFieldText(block->result), "0");

    auto records = ReadTranscript(transcript);
    // Every recorded callback except server-info and the two feature queries must have returned 0;
    // those three are left out of this check.
    for (const TranscriptRecord& record : records) {
        if (record.name != "server-info" && record.name != "feature-supported" &&
            record.name != "feature-value") {
            EXPECT_EQ(record.result, 0) << record.name << ": " << record.payload;
        }
    }

    EXPECT_NE(Payload(records, "server-data").find("<Device deviceName=\"Vexta C9000\""),
              std::string::npos);
    EXPECT_NE(Payload(records, "server-data").find("KWSimulation"), std::string::npos);
    EXPECT_EQ(Payload(records, "server-info", 0), "0=Vexta C9000");
    // Record 10 holds key 16, so server-info records are not numbered one per key.
    EXPECT_EQ(Payload(records, "server-info", 10), "16=8192 MB");
    EXPECT_EQ(Named(records, "server-info").back().result, 0); // item 2 has no key
    EXPECT_EQ(Payload(records, "feature-value"), "Duplex=yes");
    EXPECT_EQ(Payload(records, "help"),
              "Prints on both sides of the sheet.\nStaples each copy at the chosen position.\n"
              "Keeps the job on the controller for later release.\n");
    EXPECT_EQ(Payload(records, "preset-names"), "Draft\nBrochure\nPrüfdruck");
    EXPECT_EQ(Payload(records, "driver-version"), "0=4.4");

    // Three toner requests: the launch file twice, then a refresh with its own identifier.
    auto toners = Named(records, "toner");
    ASSERT_EQ(toners.size(), 3u);
    for (const TranscriptRecord& toner : toners)
        EXPECT_EQ(toner.payload, "Cyan,82,100\nMagenta,64,100\nYellow,45,100\nBlack,9,100");
    // Only one refresh file each for toner and tray is left in the cache, though both were called
    // more than once.
    EXPECT_EQ(CacheFilesStartingWith("UpdatedTonerInfoFile"), 1u);
    EXPECT_EQ(CacheFilesStartingWith("UpdatedTrayInfoFile"), 1u);
    // Index 2 is the third tray record; empty fields keep their place between the bars, so every
    // tray line has the same ten fields.
    EXPECT_EQ(Payload(records, "tray", 2), "Tray 1|Plain|A4|80||White|Auto|Yes|75|100\n"
                                           "Tray 2|EMPTY|||||EMPTY|EMPTY|0|100\n"
                                           "Bypass|N/A|N/A|N/A|N/A|N/A|N/A|N/A|0|100");

    EXPECT_NE(Payload(records, "device-links").find("DL_sRGB_VextaCMYK"), std::string::npos);
    EXPECT_NE(Payload(records, "ff-masters").find("<Master name=\"Letterhead\""),
              std::string::npos);
    EXPECT_EQ(Payload(records, "calibration"), "Calibrated 2026-11-30 08:12\nStatus: OK");
    EXPECT_NE(Payload(records, "tintguard").find("<Option key=\"Spot\"/>"), std::string::npos);
    EXPECT_EQ(Payload(records, "preview-count"), "12");
    // The receiver deletes the page-count file on the panel's request.
    for (int i = 0; i < 100 && CacheFilesStartingWith("PagesCount") != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(CacheFilesStartingWith("PagesCount"), 0u);
    EXPECT_EQ(Payload(records, "ppd-defaults"), "KWDuplex=None\nKWColorMode=CMYK");
    EXPECT_NE(Payload(records, "preset").find("job:\nKWDuplex=DuplexNoTumble\nKWStaple=Left"),
              std::string::npos);

    // KWDuplex and KWStaple take the Brochure preset's values, KWColorMode takes the script's set,
    // and PresetName is appended after the four original entries.
    EXPECT_EQ(BlockEntries(*block),
              (std::vector<std::string>{"KWDuplex=DuplexNoTumble", "KWColorMode=Gray",
                                        "KWStaple=Left", "PageSize=A4", "PresetName=Brochure"}));
    EXPECT_TRUE(gotServerPresetFromJP);
}

TEST_F(EndToEnd, WithTwoWayOffTheModuleGetsTheLocalXMLAndNothingIsSent) {
    // FillGoldenBlock replaces SetUp's entries, and this test expects it to leave two-way
    // communication off.
    FillGoldenBlock(*block);
    std::string script = harness.Root() + "/script.txt";
    std::ofstream(script) << "call feature-value Duplex\n"
                             "call calibration Vexta Standard\n"
                             "call calibration-ex\n"
                             "call tintguard\n"
                             "call preview-count /tmp/brochure.pdf\n"
                             "call driver-version 0\n"
                             "set KWDuplex=DuplexTumble\n";
    setenv("VEXTA_JP_SCRIPT", script.c_str(), 1);

    ASSERT_EQ(mainJP(), 0);
    EXPECT_EQ(SharedListFieldText(block->result), "0");
    auto records = ReadTranscript(transcript);
    EXPECT_EQ(Payload(records, "server-data"), GoldenLocalXML());
    EXPECT_EQ(Payload(records, "calibration"), "\n");
    EXPECT_EQ(Payload(records, "tintguard"), "");
    EXPECT_EQ(Payload(records, "preview-count"), "-1");
    EXPECT_EQ(Payload(records, "driver-version", 2), "0=4.4");
    // Toner has no entry in the local table, so with two-way off the module never gets to call it.
    EXPECT_TRUE(Named(records, "toner").empty()); // not in the local table
    EXPECT_TRUE(Named(records, "server-info").empty());
    // Nothing went to the queue: the receiver wrote nothing.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(harness.CacheFiles().empty());
    // values[0] holds KWDuplex, so the script's set reached the block.
    EXPECT_EQ(SharedListFieldText(block->values[0]), "DuplexTumble");
}

// The sample controller, but its first tray has no media type.
class EmptyTrayField : public EndToEnd {
protected:
    // Copies the sample controller data with Tray 1's media type emptied and passes the copy with
    // --data; if the sample no longer holds that text, the EXPECT records a failure and the copy
    // goes out unchanged.
    std::vector<std::string> ControllerArguments() override {
        std::ifstream in(std::string(VEXTA_SOURCE_DIR) + "/samples/controller/VextaC9000.json");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string tray = "[\"Tray 1\", \"Plain\",";
        size_t at = text.find(tray);
        EXPECT_NE(at, std::string::npos);
        if (at != std::string::npos)
            text.replace(at, tray.size(), "[\"Tray 1\", \"\",");
        std::string path = harness.Root() + "/controller.json";
        std::ofstream(path) << text;
        return {"--data", path};
    }
};

TEST_F(EmptyTrayField, ReachesTheModuleInItsPlace) {
    RequestServerData();
    std::string script = harness.Root() + "/script.txt";
    std::ofstream(script) << "call tray\n";
    setenv("VEXTA_JP_SCRIPT", script.c_str(), 1);
    ASSERT_EQ(mainJP(), 0);
    std::string trays = Payload(ReadTranscript(transcript), "tray");
    // The empty media type keeps its second position, giving two bars in a row after the tray
    // name.
    EXPECT_EQ(trays.substr(0, trays.find('\n')), "Tray 1||A4|80||White|Auto|Yes|75|100");
}

} // namespace
} // namespace jobprops_test
