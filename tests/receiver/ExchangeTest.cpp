// The receiver and the controller simulator as real processes on the local
// print system: requests end with reply files the panel can read.
#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "receiver/PanelReading.h"
#include "receiver/ReceiverHarness.h"

namespace vexta::testing {
namespace {

// The value of the server-information line holding ":Key", as the panel takes it.
std::wstring ServerItem(const std::vector<std::wstring>& lines, const std::wstring& key) {
    // Returns the text before the first colon of the first line that contains ":Key"; for example,
    // "Vexta C9000:ServerName" with key ServerName gives "Vexta C9000". Because the search is a
    // substring match, the first matching line wins.
    for (const std::wstring& line : lines)
        if (line.find(L":" + key) != std::wstring::npos)
            return line.substr(0, line.find(L':'));
    // The sentinel makes an absent key fail the comparison with a readable value instead of an
    // empty string.
    return L"<missing>";
}

class ExchangeTest : public ::testing::Test {
protected:
    // A fatal assertion in SetUp skips the test body, so no request is sent when the simulator did
    // not come up.
    void SetUp() override { ASSERT_TRUE(harness.StartController()); }
    ReceiverHarness harness;
};

TEST_F(ExchangeTest, FullRequestWritesEveryLaunchFileInThePanelsFormat) {
    std::string id = ReceiverHarness::NewIdentifier();
    // The two ":DK:" keys must come back in the bidi data, joined by a comma inside its
    // DynamicKeys element.
    harness.Send("Command_GetServerData",
                 ReceiverHarness::Head(id) + ":DK:KWOutProfile:DK:KWSimulation");
    // Zero is only the receiver's exit status; the replies are checked file by file below.
    ASSERT_EQ(harness.RunReceiverOnce(), 0);
    // Every launch file is named prefix + identifier + ".txt" in the cache folder.
    auto path = [&](const std::string& prefix) { return harness.CachePath(prefix + id + ".txt"); };

    auto info = ReadLines(path("ServerInfoFile"));
    ASSERT_TRUE(info);
    EXPECT_EQ(ServerItem(*info, L"ServerName"), L"Vexta C9000");
    EXPECT_EQ(ServerItem(*info, L"MemSize"), L"8192 MB");
    EXPECT_EQ(ServerItem(*info, L"TintGuard"), L"yes");

    auto features = ReadLines(path("ServerFeatureSupport"));
    ASSERT_TRUE(features);
    EXPECT_NE(std::find(features->begin(), features->end(), L"Duplex=yes"), features->end());
    EXPECT_NE(std::find(features->begin(), features->end(), L"Booklet=no"), features->end());

    auto help = ReadLines(path("CDIHelpStringsFile"));
    ASSERT_TRUE(help);
    ASSERT_EQ(help->size(), 4u);
    // The first line is the count of the lines after it: 3 entries among the 4 lines read.
    EXPECT_EQ(Count((*help)[0]), 3);
    EXPECT_EQ((*help)[1], L"Prints on both sides of the sheet.");

    auto presetList = ReadWide(path("PresetsListFile"));
    ASSERT_TRUE(presetList);
    // Split drops empty pieces, so a trailing new-line adds nothing; the 4 pieces are the count
    // plus three names.
    auto names = Split(*presetList, L'\n');
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(Count(names[0]), 3);
    // Wide decodes the UTF-8 literal, so the umlaut is compared as the single wide character the
    // file holds.
    EXPECT_EQ(names[3], Wide("Prüfdruck"));

    // The block of one preset: its name, then the three counted lists.
    auto presetData = ReadWide(path("PresetsDataFile"));
    ASSERT_TRUE(presetData);
    auto pieces = Split(*presetData, L'\n');
    // The preset's name opens its block; the ten pieces after it belong to that preset.
    auto brochure = std::find(pieces.begin(), pieces.end(), L"Brochure");
    // Eleven pieces are needed, the name plus ten, so the slice taken next stays inside the
    // vector.
    ASSERT_GE(std::distance(brochure, pieces.end()), 11);
    std::vector<std::wstring> block(brochure + 1, brochure + 11);
    // Each count is followed by that many key=value pieces: 3 after index 0, 2 after index 4, and
    // 1 after index 7.
    EXPECT_EQ(block[0], L"JPKeyValues=3");
    EXPECT_EQ(block[1], L"KWDuplex=DuplexNoTumble");
    EXPECT_EQ(block[4], L"ImposeKeyValues=2");
    EXPECT_EQ(block[7], L"PresetKeyValues=1");
    EXPECT_EQ(block[8], L"PresetVersion=2");

    // Empty values travel as EMPTYSTRING, so no piece is lost in the split.
    auto defaults = ReadWide(path("PpdDefaultsfile"));
    ASSERT_TRUE(defaults);
    auto defaultPieces = Split(*defaults, L'\n');
    // The 9 pieces are the count 4 plus four name/value pairs. The empty mailbox value still fills
    // index 6 as EMPTYSTRING; had it been written empty, Split would have dropped it and shifted
    // every later piece.
    ASSERT_EQ(defaultPieces.size(), 9u);
    EXPECT_EQ(Count(defaultPieces[0]), 4);
    EXPECT_EQ(defaultPieces[5], L"KWMailboxName");
    EXPECT_EQ(defaultPieces[6], L"EMPTYSTRING");
    EXPECT_EQ(defaultPieces[8], L"AutoSelect");

    auto toners = ReadLines(path("TonerInfoFile"));
    ASSERT_TRUE(toners);
    // Five lines: the count 4, then one "Colour,level" line per toner.
    ASSERT_EQ(toners->size(), 5u);
    EXPECT_EQ(Count((*toners)[0]), 4);
    EXPECT_EQ((*toners)[4], L"Black,9");

    auto trays = ReadWide(path("TrayInfoFile"));
    ASSERT_TRUE(trays);
    // Records are separated by colons: the count, then one per tray. Trays with media carry nine
    // '@'-separated fields, while "Bypass" holds only its name.
    auto records = Split(*trays, L':');
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(Count(records[0]), 3);
    EXPECT_EQ(records[1], L"Tray 1@Plain@A4@80@EMPTY@White@Auto@Yes@75");
    EXPECT_EQ(Split(records[2], L'@').size(), 9u);
    EXPECT_EQ(records[3], L"Bypass");

    auto bidi = ReadWide(path("BidiDataFile"));
    ASSERT_TRUE(bidi);
    // rfind at position 0 only tests a prefix, so the file must begin with the XML declaration.
    EXPECT_EQ(bidi->rfind(L"<?xml", 0), 0u);
    EXPECT_NE(bidi->find(L"<DynamicKeys>KWOutProfile,KWSimulation</DynamicKeys>"),
              std::wstring::npos);
    // ReadWide keeps every wchar_t in the file, so this catches any embedded or trailing NUL
    // written into it.
    EXPECT_EQ(bidi->find(L'\0'), std::wstring::npos);

    // Exactly the launch files: no temporary left, no error file, the spool empty.
    std::set<std::string> expected;
    // Comparing the whole set also catches temporary files and error files, since CacheFiles lists
    // every name except the receiver's state files.
    for (const char* prefix :
         {"BidiDataFile", "ServerInfoFile", "ServerFeatureSupport", "CDIHelpStringsFile",
          "PresetsListFile", "PresetsDataFile", "PpdDefaultsfile", "TonerInfoFile", "TrayInfoFile"})
        expected.insert(prefix + id + ".txt");
    EXPECT_EQ(harness.CacheFiles(), expected);
    // Each processed command must be gone from the spool once the single run ends.
    EXPECT_TRUE(std::filesystem::is_empty(harness.Spool()));
    struct stat status {};
    ASSERT_EQ(stat(path("BidiDataFile").c_str(), &status), 0);
    // The 0777 mask drops the file-type bits, so only the permission bits are compared with 0644.
    EXPECT_EQ(status.st_mode & 0777, 0644u);
}

TEST_F(ExchangeTest, RefreshAndUpdateRequestsEndWithTheirFile) {
    struct Case {
        const char* title;
        std::string tail;
        const char* prefix;
        // Chooses the reader: true splits raw wchar_t text at new-lines, while false reads UTF-8
        // lines with fgetws.
        bool wide;
        std::vector<std::wstring> pieces; // after splitting at new-lines
    };
    const std::vector<Case> cases = {
        {"Command_GetServerData",
         "::DELIMIT::UpdateTonerInfo",
         "UpdatedTonerInfoFile",
         false,
         {L"4", L"Cyan,82", L"Magenta,64", L"Yellow,45", L"Black,9"}},
        {"Command_GetServerData",
         "::DELIMIT::UpdateTrayInfo",
         "UpdatedTrayInfoFile",
         true,
         {L"3:Tray 1@Plain@A4@80@EMPTY@White@Auto@Yes@75:"
          L"Tray 2@EMPTY@EMPTY@EMPTY@EMPTY@EMPTY@EMPTY@EMPTY@0:Bypass"}},
        {"Command_GetServerData",
         "::DELIMIT::UpdateDeviceLinkProfiles",
         "DeviceLinkProfilesListFile",
         true,
         {L"2", L"Coated FOGRA39 to Uncoated=DL_Coated_Uncoated",
          L"sRGB to Vexta CMYK=DL_sRGB_VextaCMYK"}},
        {"Command_GetServerData",
         "::DELIMIT::UpdateFFMasters",
         "UpdatedFFMastersListFile",
         true,
         {L"<FFMasters><Master name=\"Letterhead\" pages=\"1\"/><Master name=\"Invoice\" "
          L"pages=\"2\"/></FFMasters>"}},
        {"Command_UpdateCommands",
         "::UpdatePreviewCount::/tmp/brochure.pdf",
         "PagesCount",
         false,
         {L"12"}},
        {"Command_UpdateCommands",
         "::UpdatePreviewCount::/tmp/other.pdf",
         "PagesCount",
         false,
         {L"1"}},
        {"Command_UpdateCommands",
         "::UpdateColorProfiles::Vexta Standard",
         "Calibration",
         true,
         {L"Calibrated 2026-11-30 08:12", L"Target: Vexta Standard", L"Status: OK"}},
        // An unknown profile answers with a one-character first line: the panel's failure.
        {"Command_UpdateCommands",
         "::UpdateColorProfiles::No Such Profile",
         "Calibration",
         true,
         {L"0"}},
        {"Command_UpdateCommands",
         "::UpdateTintGuardOptions::",
         "TintGuard",
         true,
         {L"<TintGuard><Option key=\"Off\"/><Option key=\"Spot\"/><Option "
          L"key=\"AllColors\"/></TintGuard>"}},
    };
    // All nine jobs are spooled before a single receiver run; each reply is then found through its
    // own identifier, even where two cases share a prefix.
    std::vector<std::string> ids;
    for (const Case& c : cases) {
        ids.push_back(ReceiverHarness::NewIdentifier());
        harness.Send(c.title, ReceiverHarness::Head(ids.back()) + c.tail);
    }
    ASSERT_EQ(harness.RunReceiverOnce(), 0);
    for (size_t i = 0; i < cases.size(); ++i) {
        // Labels any failure below with the request's tail.
        SCOPED_TRACE(cases[i].tail);
        std::string path = harness.CachePath(cases[i].prefix + ids[i] + ".txt");
        std::vector<std::wstring> pieces;
        if (cases[i].wide) {
            auto text = ReadWide(path);
            ASSERT_TRUE(text);
            pieces = Split(*text, L'\n');
        } else {
            auto lines = ReadLines(path);
            ASSERT_TRUE(lines);
            pieces = *lines;
        }
        // Comparing whole vectors checks the number, order and text of the pieces together.
        EXPECT_EQ(pieces, cases[i].pieces);
    }
    // One file per case and nothing else, so no temporary or error file is left behind.
    EXPECT_EQ(harness.CacheFiles().size(), cases.size());
}

TEST_F(ExchangeTest, DeleteCommandsRemoveOnlyWhatTheyName) {
    std::string first = ReceiverHarness::NewIdentifier();
    std::string second = ReceiverHarness::NewIdentifier();
    // Each reachable GetServerData writes nine launch files; with the page count that makes 9 + 9
    // + 1 = 19.
    harness.Send("Command_GetServerData", ReceiverHarness::Head(first));
    harness.Send("Command_GetServerData", ReceiverHarness::Head(second));
    harness.Send("Command_UpdateCommands",
                 ReceiverHarness::Head(second) + "::UpdatePreviewCount::/tmp/a.pdf");
    ASSERT_EQ(harness.RunReceiverOnce(), 0);
    ASSERT_EQ(harness.CacheFiles().size(), 19u);

    // The panel names the page-count file by its own absolute path.
    harness.Send("Command_DeleteUpdateFiles", "/Library/Caches/KWO/PagesCount" + second + ".txt");
    // The content is just the identifier; this removes the first request's nine launch files.
    harness.Send("Command_DeleteServerDataFile", first);
    ASSERT_EQ(harness.RunReceiverOnce(), 0);
    std::set<std::string> left = harness.CacheFiles();
    // Nine files remain, all carrying the second identifier, and the page-count file is gone.
    EXPECT_EQ(left.size(), 9u);
    for (const std::string& name : left)
        EXPECT_NE(name.find(second), std::string::npos) << name;
    EXPECT_EQ(left.count("PagesCount" + second + ".txt"), 0u);

    // The queue-name file of a connection error, removed on request.
    harness.Send("Command_GetServerData", ReceiverHarness::Head(first, "127.0.0.2"));
    ASSERT_EQ(harness.RunReceiverOnce(), 0);
    ASSERT_TRUE(std::filesystem::exists(harness.CachePath("printerqueuename.txt")));
    // The content is empty; the command title alone selects the queue-name file.
    harness.Send("Command_printerqueuenameTXTDelete", "");
    // Deleting the first identifier's server data now also takes its connection-error file, so the
    // cache returns to the nine files kept earlier.
    harness.Send("Command_DeleteServerDataFile", first);
    ASSERT_EQ(harness.RunReceiverOnce(), 0);
    EXPECT_EQ(harness.CacheFiles(), left);
}

TEST_F(ExchangeTest, ControllerThatCannotAnswerEndsWithTheConnectionErrorFiles) {
    struct Case {
        const char* what;
        std::string address;
        // Extra simulator arguments; the "refusing" cases pass "--refuse".
        std::vector<std::string> controllerArgs;
        std::string tail;
    };
    const std::vector<Case> cases = {
        // Nothing listens on 127.0.0.2: the simulator binds 127.0.0.1 only.
        {"unreachable", "127.0.0.2", {}, ""},
        {"refusing", "127.0.0.1", {"--refuse"}, ""},
        {"refusing, refresh", "127.0.0.1", {"--refuse"}, "::DELIMIT::UpdateTrayInfo"},
        // Never contacted: the address could change what is asked of whom.
        {"address with a port", "127.0.0.1:80", {}, ""},
        {"address with a path", "evil.example/x?y", {}, ""},
        {"empty address", "", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh harness per case gives each case its own root, cache and simulator, so files
        // from one case cannot count in the next.
        ReceiverHarness local;
        ASSERT_TRUE(local.StartController(c.controllerArgs));
        std::string id = ReceiverHarness::NewIdentifier();
        local.Send("Command_GetServerData", ReceiverHarness::Head(id, c.address) + c.tail);
        ASSERT_EQ(local.RunReceiverOnce(), 0);
        // Exactly these two files, so no launch file is written, not even partly.
        EXPECT_EQ(local.CacheFiles(),
                  (std::set<std::string>{"ConnectionErrorInfoFile" + id + ".txt",
                                         "printerqueuename.txt"}));
        auto queue = ReadBytes(local.CachePath("printerqueuename.txt"));
        ASSERT_TRUE(queue);
        // The queue name is the harness's kQueue followed by a new-line.
        EXPECT_EQ(*queue, "Vexta_Sample\n");
    }
}

TEST_F(ExchangeTest, SlowControllerLeavesNoReplyUntilItAnswers) {
    ReceiverHarness slow;
    // The simulator is asked to delay by 1500 ms, longer than the first look into the cache.
    ASSERT_TRUE(slow.StartController({"--delay-ms", "1500"}));
    // A watching receiver, not --once, so the cache can be inspected while the request is still in
    // flight.
    auto receiver = slow.StartReceiver();
    std::string id = ReceiverHarness::NewIdentifier();
    slow.Send("Command_GetServerData", ReceiverHarness::Head(id));

    // After 700 ms, well inside the 1500 ms delay, no reply file of any kind may exist yet.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    EXPECT_TRUE(slow.CacheFiles().empty());
    // Allows up to 10 s for the delayed answer to produce the bidi file.
    EXPECT_TRUE(slow.WaitForCacheFile("BidiDataFile" + id + ".txt", 10000));
    EXPECT_EQ(slow.CacheFiles().count("ConnectionErrorInfoFile" + id + ".txt"), 0u);
    // The daemon must end with status 0 when stopped.
    EXPECT_EQ(receiver->Stop(), 0);

    // A receiver that waits less than the controller takes gives up with the error file.
    std::string late = ReceiverHarness::NewIdentifier();
    slow.Send("Command_GetServerData", ReceiverHarness::Head(late));
    // 300 ms is shorter than the 1500 ms delay, so this run times out; the variable is added after
    // the harness's own environment.
    ASSERT_EQ(slow.RunReceiverOnce({"VEXTA_CONTROLLER_TIMEOUT_MS=300"}), 0);
    EXPECT_EQ(slow.CacheFiles().count("ConnectionErrorInfoFile" + late + ".txt"), 1u);
    EXPECT_EQ(slow.CacheFiles().count("BidiDataFile" + late + ".txt"), 0u);
}

// Scripts stop the simulator as soon as they have its port; a stop that
// comes before it serves must still end it.
TEST(ControllerSimulatorTest, StopsOnSigtermRightAfterItsPortIsKnown) {
    // Five rounds give a race between startup and the stop more chances to show up.
    for (int run = 0; run < 5; ++run) {
        ChildProcess controller(Program("vexta-controller"), {"--port", "0"});
        // The stop is sent as soon as the port line has been read.
        ASSERT_FALSE(controller.FirstLine().empty());
        // A non-zero result from Stop, given 5000, fails with the run number attached.
        EXPECT_EQ(controller.Stop(5000), 0) << "run " << run;
    }
}

} // namespace
} // namespace vexta::testing
