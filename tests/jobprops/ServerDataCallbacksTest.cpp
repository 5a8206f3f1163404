// The two-way callbacks over reply files written into a private root, with a
// print system that records (and answers) the commands they send.
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>

#include "jobprops/CallbackTestSupport.h"
#include "platform/Log.h"
#include "printercomm/SDMKeyValueList.h"

namespace jobprops_test {
namespace {

using exchange_test::WideBytes;
using exchange_test::WriteBytes;
using exchange_test::WriteWide;

// Copies the text, or the marker "<null>" when there is none, then frees it with SDMFreeArray. The
// caller's pointer is not reset, so it must not be used after this call.
std::wstring Take(wchar_t*& text) {
    std::wstring value = text ? text : L"<null>";
    SDMFreeArray(text);
    return value;
}

// A null list gives an empty vector. Pairs are copied in list order.
std::vector<std::pair<std::wstring, std::wstring>> Entries(SDMKeyValueList* list) {
    std::vector<std::pair<std::wstring, std::wstring>> entries;
    for (uint64_t i = 0; list && i < list->count; ++i)
        entries.emplace_back(list->pairs[i].key, list->pairs[i].value);
    return entries;
}

using Callbacks = CallbackFixture;

// Each line of the reply reads "value:key", and the value is the text before the first colon, so
// "1:2:3:ServerVersion" yields "1". Items 0, 1 and 16 map to ServerName, ServerVersion and
// MemSize.
TEST_F(Callbacks, ServerInfoTakesTheTextBeforeTheFirstColonOfTheKeysLine) {
    WriteBytes(Launch(ReplyFile::ServerInfo),
               "Model X5:ServerName\n1:2:3:ServerVersion\n512 MB:MemSize\n");
    struct Row {
        int item;
        int result;
        std::wstring value;
    } rows[] = {
        {0, 1, L"Model X5"}, {1, 1, L"1"},
        {16, 1, L"512 MB"},  {5, 0, L"<null>"}, // key missing from the file
        {2, 0, L"<null>"},                      // an item without a key
        {17, 0, L"<null>"},
    };
    for (const Row& row : rows) {
        wchar_t* value = nullptr;
        EXPECT_EQ(sdmFuncPtrGetServerInfo(nullptr, row.item, &value), row.result) << row.item;
        EXPECT_EQ(Take(value), row.value) << row.item;
    }
    // Items 0, 1, 16 and 5 poll once each, 4 in total. Items 2 and 17 fail without polling.
    EXPECT_EQ(clock.Sleeps(), 4); // one poll for each item that has a key
}

// Counts how many times the error dialog is requested instead of showing anything.
struct CountingDialog : BiDiErrorDialog {
    void showBiDiError() override { ++shown; }
    int shown = 0;
};

TEST_F(Callbacks, WaitsThatFailEndInFailure) {
    CountingDialog dialog;
    SetServerDataCallbackErrorDialog(&dialog);
    // No reply at all: the wait runs out (35 s of fake time) and the dialog shows once.
    wchar_t* text = nullptr;
    // With no reply file the wait runs to its limit, returns kSDMFailure and leaves the output
    // null.
    EXPECT_EQ(sdmFuncPtrGetServerData(nullptr, &text), kSDMFailure);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(clock.Sleeps(), 117);
    EXPECT_EQ(dialog.shown, 1);
    // A connection error ends the wait at once, even with the reply present.
    WriteBytes(Launch(ReplyFile::ServerInfo), "Model X5:ServerName\n");
    WriteBytes(Launch(ReplyFile::ConnectionErrorInfo), "");
    // A present connection-error file makes the call return 0 with no text, and the dialog is not
    // shown a second time.
    EXPECT_EQ(sdmFuncPtrGetServerInfo(nullptr, 0, &text), 0);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(dialog.shown, 1);
    // The dialog is a local object, so the callbacks must not keep a pointer to it after this
    // test.
    SetServerDataCallbackErrorDialog(nullptr);
}

TEST_F(Callbacks, ServerDataIsTheWholeWideText) {
    // The bidi reply is stored as wide text and returned whole, including the non-ASCII character.
    WriteWide(Launch(ReplyFile::BidiData), L"<SMDData>é</SMDData>");
    platform::LogCapture log;
    wchar_t* text = nullptr;
    EXPECT_EQ(sdmFuncPtrGetServerData(nullptr, &text), 0);
    EXPECT_EQ(Take(text), L"<SMDData>é</SMDData>");
    EXPECT_TRUE(log.Contains("Bytes read from file"));
    // A null output pointer is reported as kSDMMissingOutput, which is different from kSDMFailure.
    EXPECT_EQ(sdmFuncPtrGetServerData(nullptr, nullptr), kSDMMissingOutput);
}

TEST_F(Callbacks, FeaturesAnswerFromTheLaunchFileWithoutWaiting) {
    // Feature lines read "name=value". "yes" counts as supported, while "no" and absent names do
    // not. The value query returns the raw text and 1, or 0 and null for an absent name.
    WriteBytes(Launch(ReplyFile::ServerFeatureSupport), "Duplex=yes\nBooklet=no\nColor=CMYK+\n");
    EXPECT_EQ(sdmFuncPtrIsServerFeatureSupported(nullptr, L"Duplex"), 1);
    EXPECT_EQ(sdmFuncPtrIsServerFeatureSupported(nullptr, L"Booklet"), 0);
    EXPECT_EQ(sdmFuncPtrIsServerFeatureSupported(nullptr, L"Missing"), 0);
    wchar_t* value = nullptr;
    EXPECT_EQ(sdmFuncPtrGetServerFeatureValue(nullptr, L"Color", &value), 1);
    EXPECT_EQ(Take(value), L"CMYK+");
    EXPECT_EQ(sdmFuncPtrGetServerFeatureValue(nullptr, L"Missing", &value), 0);
    EXPECT_EQ(value, nullptr);
    // Both queries read the launch file directly, so no poll sleeps.
    EXPECT_EQ(clock.Sleeps(), 0);
}

TEST_F(Callbacks, HelpStringsKeepTheirLineEnds) {
    wchar_t** lines = nullptr;
    int64_t count = -1;
    // The first line gives the count. Each following line is returned with its newline. The lines
    // and the array are freed separately.
    WriteBytes(Launch(ReplyFile::CDIHelpStrings), "2\nFirst help.\nSecond help.\n");
    ASSERT_EQ(sdmFuncPtrGetLoclHelpStrings(nullptr, nullptr, nullptr, nullptr, &lines, &count), 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(Take(lines[0]), L"First help.\n");
    EXPECT_EQ(Take(lines[1]), L"Second help.\n");
    SDMFreeArray(lines);

    // Fewer lines than declared: the count says what the array holds.
    WriteBytes(Launch(ReplyFile::CDIHelpStrings), "5\nOnly one.\n");
    ASSERT_EQ(sdmFuncPtrGetLoclHelpStrings(nullptr, nullptr, nullptr, nullptr, &lines, &count), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(Take(lines[0]), L"Only one.\n");
    SDMFreeArray(lines);

    // A declared count of zero is refused.
    WriteBytes(Launch(ReplyFile::CDIHelpStrings), "0\n");
    EXPECT_EQ(sdmFuncPtrGetLoclHelpStrings(nullptr, nullptr, nullptr, nullptr, &lines, &count),
              kSDMFailure);
}

TEST_F(Callbacks, PresetNamesComeFromCalloc) {
    wchar_t** names = nullptr;
    int count = -1;
    // Without a presets file the call fails.
    EXPECT_EQ(sdmFuncPtrGetServerPresetNamesList(nullptr, &names, &count), kSDMFailure);

    // Only the declared two names are read, so "Ignored" is never returned.
    WriteWide(Launch(ReplyFile::PresetsList), L"2\nDraft\nPrüfdruck\nIgnored\n");
    ASSERT_EQ(sdmFuncPtrGetServerPresetNamesList(nullptr, &names, &count), 0);
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(names[0], L"Draft");
    EXPECT_STREQ(names[1], L"Prüfdruck");
    // The names and the array come from calloc, so they are released with free rather than
    // SDMFreeArray.
    std::free(names[0]);
    std::free(names[1]);
    std::free(names);

    // A count of 0 is success with count 0, and the array is still released.
    WriteWide(Launch(ReplyFile::PresetsList), L"0\n");
    ASSERT_EQ(sdmFuncPtrGetServerPresetNamesList(nullptr, &names, &count), 0);
    EXPECT_EQ(count, 0);
    std::free(names);
}

TEST_F(Callbacks, PresetDataGivesTheThreeListsOfTheNamedPreset) {
    // Each preset is a name line followed by three sections: JPKeyValues=N, ImposeKeyValues=N and
    // PresetKeyValues=N, each followed by N key=value lines. Brochure gives 2, 1 and 1 entries.
    WriteWide(Launch(ReplyFile::PresetsData),
              L"Draft\nJPKeyValues=1\nKWDuplex=None\nImposeKeyValues=0\nPresetKeyValues=0\n"
              L"Brochure\nJPKeyValues=2\nKWDuplex=DuplexNoTumble\nKWStaple=Left\n"
              L"ImposeKeyValues=1\nKWImpose=Booklet\nPresetKeyValues=1\nPresetVersion=2\n"
              L"Broken\nJPKeyValues=3\nKWDuplex=None\n");
    SDMKeyValueList* job = nullptr;
    SDMKeyValueList* impose = nullptr;
    SDMKeyValueList* preset = nullptr;
    ASSERT_EQ(sdmFuncPtrGetServerPresetDataByName(nullptr, L"Brochure", &job, &impose, &preset), 0);
    using Pairs = std::vector<std::pair<std::wstring, std::wstring>>;
    EXPECT_EQ(Entries(job), (Pairs{{L"KWDuplex", L"DuplexNoTumble"}, {L"KWStaple", L"Left"}}));
    EXPECT_EQ(Entries(impose), (Pairs{{L"KWImpose", L"Booklet"}}));
    EXPECT_EQ(Entries(preset), (Pairs{{L"PresetVersion", L"2"}}));
    SDMFreeKeyValueList(&job);
    SDMFreeKeyValueList(&impose);
    SDMFreeKeyValueList(&preset);

    ASSERT_EQ(sdmFuncPtrGetServerPresetDataByName(nullptr, L"Draft", &job, &impose, &preset), 0);
    EXPECT_EQ(Entries(job), (Pairs{{L"KWDuplex", L"None"}}));
    // A section with a count of 0 gives a null list, not an empty one.
    EXPECT_EQ(impose, nullptr);
    SDMFreeKeyValueList(&job);

    // "Broken" declares three job lines but has one line and no further sections, and "Unknown" is
    // not in the file. Both fail and leave job null.
    for (const wchar_t* name : {L"Broken", L"Unknown"}) {
        EXPECT_EQ(sdmFuncPtrGetServerPresetDataByName(nullptr, name, &job, &impose, &preset),
                  kSDMFailure);
        EXPECT_EQ(job, nullptr);
    }
}

TEST_F(Callbacks, PPDDefaultsReplaceTheValuesOfMatchingKeys) {
    wchar_t key1[] = L"KWDuplex", key2[] = L"KWMailboxName", key3[] = L"KWOther";
    wchar_t value1[] = L"DuplexTumble", value2[] = L"Box", value3[] = L"Keep";
    SDMKeyValue pairs[] = {{key1, value1}, {key2, value2}, {key3, value3}};
    SDMKeyValueList list{3, pairs};

    // Without a file the call still returns 0 and the values keep their original pointers.
    EXPECT_EQ(sdmGetPPDDefaults(nullptr, 0, &list), 0); // no file: unchanged
    EXPECT_EQ(pairs[0].value, value1);

    // The reply is a count followed by key and value lines. A matching key gets a newly allocated
    // value, EMPTYSTRING becomes an empty string, and KWOther, which is not listed, keeps its
    // pointer.
    WriteWide(Launch(ReplyFile::PpdDefaults), L"2\nKWDuplex\nNone\nKWMailboxName\nEMPTYSTRING\n");
    ASSERT_EQ(sdmGetPPDDefaults(nullptr, 0, &list), 0);
    EXPECT_STREQ(pairs[0].value, L"None");
    EXPECT_STREQ(pairs[1].value, L"");
    EXPECT_EQ(pairs[2].value, value3);
    // Only the replaced values were allocated by the call; the originals are stack arrays.
    SDMFreeArray(pairs[0].value);
    SDMFreeArray(pairs[1].value);

    WriteWide(Launch(ReplyFile::PpdDefaults), L"0\n");
    EXPECT_EQ(sdmGetPPDDefaults(nullptr, 0, &list), kSDMFailure);
    // A count of 0 fails, and a null list is reported as kSDMMissingOutput.
    EXPECT_EQ(sdmGetPPDDefaults(nullptr, 0, nullptr), kSDMMissingOutput);
}

// The toner side of the state machine; the tray side shares its code.
TEST_F(Callbacks, TheThirdTonerRequestAsksTheControllerAgain) {
    // The first two requests use the launch file and send nothing. The third sends
    // Command_GetServerData under a new identifier, not the launch one, and reads the
    // UpdatedTonerInfo reply. Each toner is reported with a maximum of 100.
    WriteBytes(Launch(ReplyFile::TonerInfo), "2\nCyan,80\nBlack,7\n");
    AnswerWith(ReplyFile::UpdatedTonerInfo, "1\nCyan,79\n");
    // Formats each toner as "name,level/maximum " and frees the names and the array, so each
    // request starts clean.
    auto request = [&] {
        SDMTonerInfoArray toners{};
        int rc = sdmFuncPtrGetTonerInfo(nullptr, 0, &toners);
        std::wstring text;
        for (int32_t i = 0; i < toners.count; ++i) {
            text += std::wstring(toners.entries[i].name) + L"," +
                    std::to_wstring(toners.entries[i].level) + L"/" +
                    std::to_wstring(toners.entries[i].maximum) + L" ";
            SDMFreeArray(toners.entries[i].name);
        }
        SDMFreeArray(toners.entries);
        return std::make_pair(rc, text);
    };
    EXPECT_EQ(request(), std::make_pair(0, std::wstring(L"Cyan,80/100 Black,7/100 ")));
    EXPECT_EQ(request(), std::make_pair(0, std::wstring(L"Cyan,80/100 Black,7/100 ")));
    EXPECT_TRUE(system.sent.empty());
    EXPECT_EQ(request(), std::make_pair(0, std::wstring(L"Cyan,79/100 ")));
    ASSERT_EQ(system.sent.size(), 1u);
    const auto& sent = system.sent[0];
    EXPECT_EQ(sent.title, "Command_GetServerData");
    EXPECT_NE(IdentifierOf(sent), randomStringForBIDIFile);
    EXPECT_EQ(sent.content,
              IdentifierOf(sent) +
                  "::DELIMIT::10.0.0.7::DELIMIT::/tmp/Vexta.ppd::DELIMIT::UpdateTonerInfo");
    EXPECT_EQ(request().first, 0); // every later request refreshes too
    EXPECT_EQ(system.sent.size(), 2u);
}

TEST_F(Callbacks, AMissingLaunchFileStopsTheRefreshesUntilTheNextLaunch) {
    SDMTrayInfoArray trays{};
    // A missing tray launch file returns 0 with no entries and sets the flag that stops later
    // polling.
    EXPECT_EQ(sdmFuncPtrGetTrayInfo(nullptr, 0, &trays), 0);
    EXPECT_EQ(trays.entries, nullptr);
    EXPECT_TRUE(do_not_poll_for_Tray_Info_File);
    FromUpdateButtonForTray = true;
    // With that flag set, a request from the update button fails at once.
    EXPECT_EQ(sdmFuncPtrGetTrayInfo(nullptr, 0, &trays), kSDMFailure);
    EXPECT_EQ(clock.Sleeps(), 0); // failed at once, without waiting
    // Clears the flag again, which is what the next launch does.
    ResetServerDataPollingState();
    EXPECT_FALSE(do_not_poll_for_Tray_Info_File);
}

TEST_F(Callbacks, TrayRecordsBecomeEightFieldsLevelAndMaximum) {
    // The text reads "count:record:record:", with fields in a record split by '@'. In Tray 1 the
    // second field stays "EMPTY" while the third becomes "", and the ninth field, 75, becomes the
    // level. Bypass has no '@', so its other seven fields are "N/A", its level is 0 and its
    // maximum is 100.
    WriteWide(Launch(ReplyFile::TrayInfo), L"2:Tray 1@EMPTY@EMPTY@A4@80@x@y@z@75:Bypass:");
    SDMTrayInfoArray trays{};
    ASSERT_EQ(sdmFuncPtrGetTrayInfo(nullptr, 0, &trays), 0);
    ASSERT_EQ(trays.count, 2);
    const wchar_t* expected[2][8] = {
        {L"Tray 1", L"EMPTY", L"", L"A4", L"80", L"x", L"y", L"z"},
        {L"Bypass", L"N/A", L"N/A", L"N/A", L"N/A", L"N/A", L"N/A", L"N/A"}};
    for (int t = 0; t < 2; ++t)
        for (int f = 0; f < 8; ++f)
            EXPECT_STREQ(trays.entries[t].fields[f], expected[t][f]) << t << "/" << f;
    EXPECT_EQ(trays.entries[0].level, 75);
    EXPECT_EQ(trays.entries[1].level, 0);
    EXPECT_EQ(trays.entries[1].maximum, 100);
    for (int t = 0; t < 2; ++t)
        for (wchar_t*& field : trays.entries[t].fields)
            SDMFreeArray(field);
    SDMFreeArray(trays.entries);
}

// A module's allocator: memory not zero-filled, the allocation numbered
// failAt refused, and a release of a pointer it never gave counted instead
// of freed.
struct PatternAllocator {
    // The zero-based number of the allocation to refuse; -1 refuses none.
    static inline int failAt = -1;
    // Counts every Allocate call, refused ones included, so after a clean run it gives the number
    // of allocation points to test.
    static inline int calls = 0;
    static inline int strayReleases = 0;
    // Pointers handed out and not yet released. Reset leaves this set alone, so the test clears it
    // after each check.
    static inline std::set<void*> live;

    static void Reset(int fail) {
        failAt = fail;
        calls = strayReleases = 0;
    }
    static int Allocate(void*, void** pointer, size_t size) {
        if (calls++ == failAt)
            return -108;
        *pointer = std::malloc(size ? size : 1);
        // The non-zero fill catches code that relies on fresh memory being zeroed.
        std::memset(*pointer, 0xA5, size);
        live.insert(*pointer);
        return 0;
    }
    static int Release(void** pointer) {
        if (live.erase(*pointer) == 0)
            ++strayReleases;
        else
            std::free(*pointer);
        return 0;
    }
};

TEST_F(Callbacks, AFailedAllocationReleasesOnlyWhatWasAllocated) {
    // Three toners and three trays, so the arrays and each name or field are separate allocations.
    WriteBytes(Launch(ReplyFile::TonerInfo), "3\nCyan,80\nMagenta,60\nBlack,7\n");
    WriteWide(Launch(ReplyFile::TrayInfo), L"3:Tray 1@a@b@c@d@e@f@g@75:Tray 2:Bypass");
    SetSDMMemoryHooks(PatternAllocator::Allocate, PatternAllocator::Release);
    // Each call gives its result; what it returned is released again.
    auto toner = [] {
        SDMTonerInfoArray toners{};
        int rc = sdmFuncPtrGetTonerInfo(nullptr, 0, &toners);
        bool empty = toners.entries == nullptr && toners.count == 0;
        for (int32_t i = 0; i < toners.count; ++i)
            SDMFreeArray(toners.entries[i].name);
        SDMFreeArray(toners.entries);
        return std::make_pair(rc, empty);
    };
    auto tray = [] {
        SDMTrayInfoArray trays{};
        int rc = sdmFuncPtrGetTrayInfo(nullptr, 0, &trays);
        bool empty = trays.entries == nullptr && trays.count == 0;
        for (int32_t i = 0; i < trays.count; ++i)
            for (wchar_t*& field : trays.entries[i].fields)
                SDMFreeArray(field);
        SDMFreeArray(trays.entries);
        return std::make_pair(rc, empty);
    };
    const std::pair<const char*, std::function<std::pair<int, bool>()>> calls[] = {{"toner", toner},
                                                                                   {"tray", tray}};
    for (const auto& [name, call] : calls) {
        // Resetting the polling state before each run keeps every run on the same launch-file
        // path, so allocation n is the same step each time.
        ResetServerDataPollingState();
        PatternAllocator::Reset(-1);
        ASSERT_EQ(call().first, kSDMSuccess) << name;
        const int allocations = PatternAllocator::calls;
        // If a clean toner call makes, say, 4 allocations, the call is repeated with allocation 0,
        // 1, 2 and 3 refused in turn. Each run must fail with empty output, release nothing it did
        // not get, and leave nothing live.
        for (int n = 0; n < allocations; ++n) {
            ResetServerDataPollingState();
            PatternAllocator::Reset(n);
            EXPECT_EQ(call(), std::make_pair(kSDMFailure, true)) << name << " " << n;
            EXPECT_EQ(PatternAllocator::strayReleases, 0) << name << " " << n;
            EXPECT_TRUE(PatternAllocator::live.empty()) << name << " " << n;
            PatternAllocator::live.clear();
        }
    }
    // Restores the default allocator for later tests.
    SetSDMMemoryHooks(nullptr, nullptr);
}

TEST_F(Callbacks, UpdateRequestsSendTheirCommandAndReadTheirReply) {
    // Each row gives the reply to register, the expected command title, and the tail that must
    // follow the identifier, address and PPD path. The tint-guard tail has no DELIMIT before it.
    struct Row {
        const char* name;
        ReplyFile reply;
        std::wstring replyText;
        std::string title;
        std::string tail;
        std::function<int(std::wstring&)> call;
    } rows[] = {
        {"ff-masters", ReplyFile::UpdatedFFMastersList, L"<FF/>", "Command_GetServerData",
         "::DELIMIT::UpdateFFMasters",
         [](std::wstring& out) {
             wchar_t* text = nullptr;
             int rc = sdmFuncPtrUpdateFreeFormMasters(nullptr, &text);
             out = Take(text);
             return rc;
         }},
        {"tintguard", ReplyFile::TintGuard, L"<TG/>", "Command_UpdateCommands",
         "::UpdateTintGuardOptions::",
         [](std::wstring& out) {
             wchar_t* text = nullptr;
             int rc = sdmUpdateTintGuardOptions(nullptr, 0, &text);
             out = Take(text);
             return rc;
         }},
        {"device-links", ReplyFile::DeviceLinkProfilesList, L"2\nA=a\nB=b\n",
         "Command_GetServerData", "::DELIMIT::UpdateDeviceLinkProfiles",
         [](std::wstring& out) {
             SDMKeyValueList* list = nullptr;
             int rc = sdmFuncPtrGetAllDeviceLinkProfiles(nullptr, 0, &list);
             for (auto& [key, value] : Entries(list))
                 out += key + L"=" + value + L";";
             SDMFreeKeyValueList(&list);
             return rc;
         }},
        {"calibration", ReplyFile::Calibration, L"Calibrated\nTarget\nStatus: OK\n",
         "Command_UpdateCommands", "::UpdateColorProfiles::Vexta Standard",
         [](std::wstring& out) {
             wchar_t* first = nullptr;
             wchar_t* second = nullptr;
             // The three-line reply gives its first and third lines; the middle line is dropped.
             int rc = sdmFuncPtrGetCalibration(nullptr, L"Vexta Standard", &first, &second);
             out = Take(first) + L"|" + Take(second);
             return rc;
         }},
    };
    std::wstring expected[] = {L"<FF/>", L"<TG/>", L"A=a;B=b;", L"Calibrated|Status: OK"};
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        // Cleared per row, so the check for a single command counts only this row's request.
        system.sent.clear();
        AnswerWith(row.reply, WideBytes(row.replyText));
        std::wstring out;
        EXPECT_EQ(row.call(out), 0) << row.name;
        EXPECT_EQ(out, expected[i]) << row.name;
        ASSERT_EQ(system.sent.size(), 1u) << row.name;
        const auto& sent = system.sent[0];
        EXPECT_EQ(sent.title, row.title) << row.name;
        std::string id = IdentifierOf(sent);
        EXPECT_NE(id, randomStringForBIDIFile) << row.name;
        EXPECT_EQ(sent.content, id + "::DELIMIT::10.0.0.7::DELIMIT::/tmp/Vexta.ppd" + row.tail)
            << row.name;
    }
}

TEST_F(Callbacks, CalibrationFailures) {
    wchar_t* first = nullptr;
    wchar_t* second = nullptr;
    // A null profile name fails before anything is sent.
    EXPECT_EQ(sdmFuncPtrGetCalibration(nullptr, nullptr, &first, &second), kSDMFailure);
    EXPECT_TRUE(system.sent.empty());
    AnswerWith(ReplyFile::Calibration, WideBytes(L"X\nStatus: OK\n"));
    // A two-line calibration reply is refused and both outputs stay null.
    EXPECT_EQ(sdmFuncPtrGetCalibration(nullptr, L"Coated", &first, &second), kSDMFailure);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(second, nullptr);
}

TEST_F(Callbacks, PreviewCountAsksWithTheLaunchIdentifierAndDeletesItsReply) {
    int64_t count = 42;
    // Without a reply the call returns 0, sends nothing and leaves the count untouched.
    EXPECT_EQ(sdmGetPreviewPagesCount(nullptr, L"x", &count), 0);
    EXPECT_EQ(count, 42);
    EXPECT_TRUE(system.sent.empty());

    AnswerWith(ReplyFile::PagesCount, "12\n");
    ASSERT_EQ(sdmGetPreviewPagesCount(nullptr, L"/tmp/brochure.pdf", &count), 0);
    EXPECT_EQ(count, 12);
    // Two commands: the count request, which uses the launch identifier unlike the other update
    // requests, then a delete of the reply file named from that same identifier.
    ASSERT_EQ(system.sent.size(), 2u);
    EXPECT_EQ(system.sent[0].title, "Command_UpdateCommands");
    EXPECT_EQ(
        system.sent[0].content,
        randomStringForBIDIFile +
            "::DELIMIT::10.0.0.7::DELIMIT::/tmp/Vexta.ppd::UpdatePreviewCount::/tmp/brochure.pdf");
    EXPECT_EQ(system.sent[1].title, "Command_DeleteUpdateFiles");
    EXPECT_EQ(system.sent[1].content,
              "/Library/Caches/KWO/PagesCount" + randomStringForBIDIFile + ".txt");
}

TEST_F(Callbacks, WithoutAPrinterNothingIsSentAndNothingWaited) {
    // Without a current print session there is no printer, so the call fails before sending or
    // waiting.
    platform::printing::SetCurrentPrintSession(nullptr);
    wchar_t* text = nullptr;
    EXPECT_EQ(sdmUpdateTintGuardOptions(nullptr, 0, &text), kSDMFailure);
    EXPECT_EQ(clock.Sleeps(), 0);
}

TEST_F(Callbacks, DriverVersionAndFree) {
    SetSharedListFieldText(block->driverVersion, "4.4");
    SetSharedListFieldText(block->pluginVersion, "2.1.0");
    // Kind 0 gives the driver version and 1 the plugin version. Any other kind, 7 here, still
    // gives a non-null empty string.
    std::pair<int, std::wstring> rows[] = {{0, L"4.4"}, {1, L"2.1.0"}, {7, L""}};
    for (auto& [kind, expected] : rows) {
        wchar_t* text = nullptr;
        EXPECT_EQ(sdmFuncPtrGetDriverVersion(nullptr, kind, &text), 0);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(std::wstring(text), expected) << kind;
        void* pointer = text;
        EXPECT_EQ(sdmFuncPtrFree(nullptr, &pointer), 0);
        EXPECT_EQ(pointer, nullptr);
    }
    void* none = nullptr;
    // A null pointer-to-pointer, or one that points at null, gives kSDMMissingOutput, while the
    // non-bidi free returns kSDMFailure for the same null.
    EXPECT_EQ(sdmFuncPtrFree(nullptr, nullptr), kSDMMissingOutput);
    EXPECT_EQ(sdmFuncPtrFree(nullptr, &none), kSDMMissingOutput);
    EXPECT_EQ(sdmFuncPtrFreeNonBidi(nullptr, &none), kSDMFailure);
}

} // namespace
} // namespace jobprops_test
