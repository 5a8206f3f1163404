// Launches of the real module in this process: the callback tables, the
// outcome rule, the hand-over of settings and watermarks, and the local set.
#include <cstdlib>

#include "jobprops/LaunchTestSupport.h"
#include "platform/DynamicLibrary.h"
#include "platform/Log.h"
#include "printercomm/BundleStrings.h"
#include "printercomm/JPModule.h"

namespace jobprops_test {
namespace {

using Launches = LaunchFixture;

// Lists every slot that holds a function in either mode; every other slot from 1 up must be null,
// and slot 0 holds the interface number.
TEST(JPFuncListTable, HoldsEachSetSlotForSlot) {
    struct Row {
        size_t slot;
        void* twoWay;
        void* local;
    };
    // Casts any function pointer to void*, so entries from both callback sets share one column
    // type.
    auto p = [](auto fn) { return reinterpret_cast<void*>(fn); };
    const Row rows[] = {
        {4, p(sdmFuncPtrGetServerData), p(sdmFuncPtrGetServerDataNonBidi)},
        {5, p(sdmGetPPDDefaults), nullptr},
        {6, nullptr, p(pUpdateOutsidePPDOptions)},
        {8, nullptr, p(pGetFontList)},
        {9, nullptr, p(pGetFonts)},
        {10, nullptr, p(pGetDeviceLinkProfile)},
        {11, p(sdmFuncPtrIsServerFeatureSupported), nullptr},
        {12, p(sdmFuncPtrGetServerFeatureValue), p(pGetServerFeatureValue)},
        {13, nullptr, p(pGetPreviewPageThumbnailPNG)},
        {14, p(sdmGetPreviewPagesCount), p(pGetPreviewPagesCount)},
        {15, nullptr, p(pPerformJobAction)},
        {19, p(sdmFuncPtrFree), p(sdmFuncPtrFreeNonBidi)},
        {22, p(sdmFuncPtrGetTrayInfo), nullptr},
        {23, p(sdmFuncPtrGetTonerInfo), nullptr},
        {25, p(sdmFuncPtrUpdateFreeFormMasters), nullptr},
        {26, p(sdmUpdateTintGuardOptions), p(pUpdateTintGuardOptions)},
        {36, p(sdmFuncPtrGetServerInfo), nullptr},
        {41, p(sdmFuncPtrGetCalibration), p(pGetCalibration)},
        {45, p(sdmFuncPtrGetDriverVersion), p(sdmFuncPtrGetDriverVersion)},
        {46, p(sdmFuncPtrGetServerPresetNamesList), nullptr},
        {47, p(sdmFuncPtrGetServerPresetDataByName), nullptr},
        {51, p(sdmFuncPtrGetCalibrationEx), p(pGetCalibrationEx)},
        {53, p(sdmFuncPtrGetLoclHelpStrings), nullptr},
        {54, nullptr, p(pGetNonVextaCalibrationInfo)},
        {55, p(sdmFuncPtrGetAllDeviceLinkProfiles), nullptr},
    };
    for (bool twoWay : {true, false}) {
        JPFuncList table;
        // A non-zero fill byte makes any slot FillJPFuncList skipped hold a pattern pointer rather
        // than null, so the comparison below catches it.
        std::memset(&table, 0xAB, sizeof table); // every slot is written
        FillJPFuncList(table, twoWay);
        EXPECT_EQ(JPFuncListInterfaceNumber(table), 13);
        // Read as an integer, slot 0 must equal 13 exactly, so the bytes above the interface
        // number must be zeroed rather than left with the fill pattern.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(table.slots[0]), 13u); // upper half zero
        std::vector<void*> expected(kJPFuncListSlots, nullptr);
        // Slot 0 was checked on its own above, so its value is copied into the expected table.
        expected[0] = table.slots[0];
        for (const Row& row : rows)
            expected[row.slot] = twoWay ? row.twoWay : row.local;
        for (size_t slot = 0; slot < kJPFuncListSlots; ++slot)
            EXPECT_EQ(table.slots[slot], expected[slot])
                << (twoWay ? "two-way " : "local ") << slot;
    }
}

// PathBeside appends three parent steps and the library name to the folder it is given;
// DefaultPath uses VEXTA_JP_MODULE instead when that is set.
TEST(JPModulePath, ThreeFoldersAboveThePlugInsLibraryOrTheOverride) {
    EXPECT_EQ(
        JPModule::PathBeside("/Library/Printers/Vexta/VextaFeaturesPDE.plugin/Contents/MacOS"),
        "/Library/Printers/Vexta/VextaFeaturesPDE.plugin/Contents/MacOS/../../../libkwojp2.dylib");
    unsetenv("VEXTA_JP_MODULE");
    std::string beside = JPModule::DefaultPath();
    EXPECT_TRUE(beside.ends_with("/../../../libkwojp2.dylib")) << beside;
    setenv("VEXTA_JP_MODULE", "/opt/vexta/libkwojp2.dylib", 1);
    EXPECT_EQ(JPModule::DefaultPath(), "/opt/vexta/libkwojp2.dylib");
    // Cleared again so later tests see the default path.
    unsetenv("VEXTA_JP_MODULE");
}

TEST_F(Launches, TwoWayOffGivesTheModuleTheLocalXMLAndTakesItsChangesBack) {
    FillGoldenBlock(*block);
    Script("call preview-count /tmp/a.pdf\n"
           "call tintguard\n"
           "set KWDuplex=DuplexTumble\n"
           "set KWNewKey=Yes\n"
           "remove KWStaple\n");
    ASSERT_EQ(mainJP(), 0);
    EXPECT_EQ(Result(), "0");
    EXPECT_EQ(gServerLanguage, "en");

    auto records = Transcript();
    auto begin = Named(records, "BeginSession");
    ASSERT_EQ(begin.size(), 1u);
    // The slots announced at session start are exactly the local column's non-null slots from the
    // table test.
    EXPECT_EQ(begin[0].payload, "interface=13 slots=4,6,8,9,10,12,13,14,15,19,26,41,45,51,54");
    auto serverData = Named(records, "server-data");
    ASSERT_EQ(serverData.size(), 1u);
    EXPECT_EQ(serverData[0].result, 0);
    EXPECT_EQ(serverData[0].payload, GoldenLocalXML());
    auto title = Named(records, "OpenUI");
    ASSERT_EQ(title.size(), 1u);
    EXPECT_EQ(title[0].payload, "Printing Preferences");
    EXPECT_TRUE(Named(records, "SetWatermarks").empty()); // the count is "0"
    EXPECT_EQ(Named(records, "tintguard")[0].result, 0);
    EXPECT_EQ(Named(records, "preview-count")[0].payload, "-1"); // the stub leaves it alone
    // With two-way off, nothing was sent to the print system.
    EXPECT_TRUE(system.sent.empty());

    // Changes apply in place: KWDuplex keeps its index with a new value, KWStaple is removed, and
    // KWNewKey is appended at the end.
    EXPECT_EQ(
        BlockEntries(*block),
        (std::vector<std::string>{"KWDuplex=DuplexTumble", "KWColorMode=CMYK", "KWFinisher=Booklet",
                                  "PageSize=A4", "KWMailbox=Off", "KWMailboxName=", "KWTrays=3",
                                  "InputSlot=AutoSelect", "KWNewKey=Yes"}));
    EXPECT_TRUE(gotSharedListFromJP);
}

// The module's result is stored as given for 0 and 1 and as "2" for anything else, e.g. 5 and -3
// both store "2"; only result 0 takes the module's changes back.
TEST_F(Launches, TheWindowsResultIsStoredAtMostTwo) {
    struct Row {
        int module;
        const char* stored;
        bool taken;
    } rows[] = {
        {0, "0", true}, {1, "1", false}, {2, "2", false}, {5, "2", false}, {-3, "2", false}};
    for (const Row& row : rows) {
        FillGoldenBlock(*block);
        Script("result " + std::to_string(row.module) + "\nset KWDuplex=Changed\n");
        // Reset before each launch so the stored value comes from this row's launch.
        SetSharedListFieldText(block->result, "-1");
        ASSERT_EQ(mainJP(), 0);
        EXPECT_EQ(Result(), row.stored) << row.module;
        EXPECT_EQ(SharedListFieldText(block->values[0]), row.taken ? "Changed" : "None")
            << row.module;
    }
}

// The block's two watermarks are handed over; the module's index 1 overwrites COPY with
// CONFIDENTIAL, and index 2 is appended, raising the count from 2 to 3.
TEST_F(Launches, WatermarksTravelBothWaysWhenTheBlockHasSome) {
    FillGoldenBlock(*block);
    SetSharedListFieldText(block->watermarkIndexes[0], "0");
    SetSharedListFieldText(block->watermarkIndexes[1], "1");
    SetSharedListFieldText(block->watermarkTexts[0], "DRAFT");
    SetSharedListFieldText(block->watermarkTexts[1], "COPY");
    SetSharedListFieldText(block->watermarkCount, "2");
    Script("watermark 1=CONFIDENTIAL\nwatermark 2=URGENT\n");
    ASSERT_EQ(mainJP(), 0);
    auto given = Named(Transcript(), "SetWatermarks");
    ASSERT_EQ(given.size(), 1u);
    EXPECT_EQ(given[0].payload, "0=DRAFT\n1=COPY");
    EXPECT_EQ(SharedListFieldText(block->watermarkCount), "3");
    EXPECT_EQ(SharedListFieldText(block->watermarkTexts[1]), "CONFIDENTIAL");
    EXPECT_EQ(SharedListFieldText(block->watermarkTexts[2]), "URGENT");
}

TEST_F(Launches, WithoutABlockNothingRuns) {
    sSharedList = nullptr;
    platform::LogCapture log;
    // Without a block, mainJP returns 1 and logs the failure instead of launching.
    EXPECT_EQ(mainJP(), 1);
    EXPECT_TRUE(log.Contains("Could not get Shared Memory access "));
}

TEST_F(Launches, AModuleThatCannotBeLoadedLeavesMinusOne) {
    // A missing file, and a library without the module's calls.
    const std::string paths[] = {root.path + "/missing/libkwojp2.dylib",
                                 std::string(VEXTA_BINARY_DIR) +
                                     "/apps/rc2client/librc2client.dylib"};
    for (const std::string& path : paths) {
        FillGoldenBlock(*block);
        // Unloading before each path makes the launch load from that path rather than reuse the
        // module already loaded.
        ASSERT_TRUE(UnloadJPModule());
        SetJPModulePath(path);
        platform::LogCapture log;
        ASSERT_EQ(mainJP(), 0);
        // mainJP still returns 0; the failure shows only as the result left at "-1", mJPLoaded
        // false and the log line.
        EXPECT_EQ(Result(), "-1") << path;
        EXPECT_FALSE(mJPLoaded) << path;
        EXPECT_TRUE(log.Contains("Could not load the job properties module")) << path;
    }
    // Restores the built module's path and unloads, so later tests load the real module again.
    SetJPModulePath(ModuleBuildPath());
    ASSERT_TRUE(UnloadJPModule());
}

// Returns a title of over 300 bytes of repeated text holding a non-ASCII character, and records
// the table and key it was asked for.
class LongTitles : public BundleStringSource {
public:
    std::string LocalizedString(std::string_view key, std::string_view table,
                                std::string_view) override {
        asked = std::string(table) + ":" + std::string(key);
        std::string title;
        while (title.size() < 300)
            title += "Druckeinstellungen für ";
        return title;
    }
    std::string asked;
};

TEST_F(Launches, TheTitleComesFromBidiStringsAndReadinessIsPolled) {
    FillGoldenBlock(*block);
    LongTitles strings;
    SetJPLaunchStrings(&strings);
    Script("ready-after 3\n");
    ASSERT_EQ(mainJP(), 0);
    EXPECT_EQ(strings.asked, "BidiStrings:Printing Preferences");
    std::string title = Named(Transcript(), "OpenUI").at(0).payload;
    // The title is cut to between 252 and 255 bytes, and the round trip through wide characters
    // shows the cut never splits a multi-byte character.
    EXPECT_LE(title.size(), 255u);
    EXPECT_GE(title.size(), 252u);
    EXPECT_EQ(SDMUTF8FromWide(SDMWideFromUTF8(title)), title); // whole characters only
    // With "ready-after 3" the launch sleeps three times, 300 ms in all, before the module is
    // ready.
    EXPECT_EQ(launchClock.Sleeps(), 3);
    EXPECT_EQ(launchClock.Slept(), std::chrono::milliseconds(300));
}

TEST_F(Launches, RepeatedLaunchesEndTheirSessionsAndTheModuleUnloads) {
    FillGoldenBlock(*block);
    Script("set KWDuplex=DuplexTumble\n");
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(mainJP(), 0);
        EXPECT_EQ(Result(), "0");
    }
    // Each launch ends the session of the one before it.
    EXPECT_EQ(Named(Transcript(), "BeginSession").size(), 10u);
    // Ten launches give nine EndSession records because the last session stays open until
    // UnloadJPModule ends it.
    EXPECT_EQ(Named(Transcript(), "EndSession").size(), 9u);
    EXPECT_TRUE(UnloadJPModule());
    EXPECT_EQ(Named(Transcript(), "EndSession").size(), 10u);
    EXPECT_FALSE(mJPLoaded);
    // Unloading also clears the loaded flag and the function list pointer.
    EXPECT_EQ(mFuncList, nullptr);
}

// Loads the client double with immediate, global binding, opens a session, creates a job and
// closes it, then checks the log the double writes to VEXTA_RC2_LOG.
TEST(RC2ClientDouble, RecordsItsCallsWithoutThePassword) {
    exchange_test::TempRoot root;
    std::string log = root.path + "/rc2.log";
    setenv("VEXTA_RC2_LOG", log.c_str(), 1);
    platform::DynamicLibrary library;
    ASSERT_TRUE(library.Open(std::string(VEXTA_BINARY_DIR) + "/apps/rc2client/librc2client.dylib",
                             platform::DynamicLibrary::Binding::Now,
                             platform::DynamicLibrary::Scope::Global))
        << library.LastError();
    auto open =
        library.Get<int (*)(const char*, const char*, const char*, const char*, void**, int)>(
            "RCOpenSession");
    auto create = library.Get<int (*)(void*, const char*, const char*, const char*, char*)>(
        "RCCreateNewJobEx");
    auto close = library.Get<void (*)(void*)>("RCCloseSession");
    ASSERT_TRUE(open && create && close);
    void* session = nullptr;
    ASSERT_EQ(open("10.0.0.7", "alice", "s3cret", "english", &session, 0), 0);
    ASSERT_NE(session, nullptr);
    char job[64] = {};
    EXPECT_EQ(create(session, "Hold", "Report", "/tmp/Proof.xml", job), 0);
    EXPECT_STREQ(job, "RCJOB-1");
    close(session);
    // Unset before the log is read so later tests in this process do not write to it.
    unsetenv("VEXTA_RC2_LOG");
    std::ifstream file(log);
    std::stringstream text;
    text << file.rdbuf();
    // The password appears only as its byte count, 6 for the six characters passed to
    // RCOpenSession.
    EXPECT_EQ(text.str(), "RCOpenSession\t10.0.0.7\talice\tpassword-bytes=6\tenglish\t0\n"
                          "RCCreateNewJobEx\t1\tHold\tReport\t/tmp/Proof.xml\n"
                          "RCCloseSession\t1\n");
}

} // namespace
} // namespace jobprops_test
