// Reply-file readers: one small fixture per kind, damaged ones included.
#include "printercomm/ReplyFileReaders.h"

#include "printercomm/ExchangeTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

using namespace exchange_test;

namespace {

using Lines = std::vector<std::wstring>;

class ReplyFileReadersTest : public ::testing::Test {
protected:
    // Writes raw bytes under the fixture's cache folder and returns the full path for the reader
    // under test.
    std::string File(std::string const& name, std::string_view bytes) {
        std::string const path = CacheFilePath(name);
        WriteBytes(path, bytes);
        return path;
    }
    std::string WideFile(std::string const& name, std::wstring_view text) {
        return File(name, WideBytes(text));
    }

    // Each test gets its own root, so CacheFilePath names a fresh cache folder that is removed
    // afterwards.
    TempRoot root;
};

// Bytes are taken as wchar_t units; these cases assume 4-byte little-endian units. "A\0\0" is one
// partial unit read as 'A', and "A\0\0\0B" is 'A' followed by a partial 'B'. Reading stops at the
// first zero unit, so L"A\0B" gives "A".
TEST(ReplyFileTextTest, WideBytesReadUpToTheFirstZero) {
    struct Case {
        std::string bytes;
        std::wstring expected;
    } const cases[] = {
        {WideBytes(L"AB"), L"AB"},
        // A last partial character is read as if zeros filled it up.
        {WideBytes(L"AB") + std::string("C\0", 2), L"ABC"},
        {std::string("A\0\0", 3), L"A"},
        {std::string("A\0\0\0B", 5), L"AB"},
        {WideBytes(std::wstring(L"A\0B", 3)), L"A"},
        {"", L""},
    };
    for (Case const& c : cases) {
        auto const* data = reinterpret_cast<std::uint8_t const*>(c.bytes.data());
        EXPECT_EQ(WideTextFromBytes({data, c.bytes.size()}), c.expected) << c.bytes.size();
    }
}

// Leading spaces and one sign are taken, then digits up to the first other character; no digits
// gives 0. Values past the int range clamp to INT_MAX or INT_MIN. DecimalCount does the same into
// long long, so 300 nines give LLONG_MAX.
TEST(ReplyFileTextTest, CountsReadLikeAtoiAndSaturate) {
    struct Case {
        std::wstring text;
        int expected;
    } const cases[] = {
        {L"12", 12},
        {L"  7x", 7},
        {L"abc", 0},
        {L"", 0},
        {L"-3\n", -3},
        {L"+5", 5},
        {L"99999999999", INT_MAX},
        {L"-99999999999", INT_MIN},
        {L"2147483647", INT_MAX},
    };
    for (Case const& c : cases)
        EXPECT_EQ(wtoi(c.text), c.expected) << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(DecimalCount("123456789012 pages"), 123456789012LL);
    EXPECT_EQ(DecimalCount(std::string(300, '9')), LLONG_MAX);
}

TEST(ReplyFileTextTest, SplittingSkipsEmptyPieces) {
    // Leading, trailing and doubled separators yield no empty pieces, so text made only of
    // separators yields none at all.
    std::vector<std::wstring_view> const pieces = SplitSkippingEmpty(L"\n\na\n\nb\n", L'\n');
    EXPECT_EQ(pieces, (std::vector<std::wstring_view>{L"a", L"b"}));
    EXPECT_TRUE(SplitSkippingEmpty(L"::::", L':').empty());
}

TEST_F(ReplyFileReadersTest, LongLinesAreCutAndTheirRestSkipped) {
    std::string const text = std::string(3000, 'a') + "\n" + std::string(2047, 'b') + "\n" +
                             std::string("z\0", 2) + std::string(3000, 'c') + "\nnext\nlast";
    LineFile file(File("lines.txt", text));
    std::wstring line;
    // The 3000 a's come back cut to 2047, and the rest of that line is skipped, so the next call
    // starts at the b's; a line of exactly 2047 is kept whole.
    ASSERT_TRUE(file.Reader().Next(line, 2047));
    EXPECT_EQ(line, std::wstring(2047, L'a'));
    ASSERT_TRUE(file.Reader().Next(line, 2047));
    EXPECT_EQ(line, std::wstring(2047, L'b'));
    ASSERT_TRUE(file.Reader().Next(line, 2047)); // a zero character ends the text, not the line
    // After the zero, the c's up to the newline are skipped like the rest of a cut line.
    EXPECT_EQ(line, L"z");
    ASSERT_TRUE(file.Reader().Next(line, 2047));
    // A line that fits keeps its newline, while a cut or zero-ended line loses it together with
    // its skipped rest. The last line has no newline to keep.
    EXPECT_EQ(line, L"next\n");
    ASSERT_TRUE(file.Reader().Next(line, 2047));
    EXPECT_EQ(line, L"last");
    EXPECT_FALSE(file.Reader().Next(line, 2047));
}

TEST_F(ReplyFileReadersTest, ServerInformationIsTheTextBeforeTheFirstColon) {
    std::string const path = File("ServerInfoFileX.txt", "Model X5:ServerName\n"
                                                         "2.1:ServerVersion\n"
                                                         "a:b:ProductFamily\n"
                                                         "120:DiskTotal\n"
                                                         "Linux:ServerOSX\n");
    struct Case {
        int item;
        std::optional<std::wstring> expected;
    } const cases[] = {
        {0, L"Model X5"},   {1, L"2.1"},       {11, L"a"}, // cut at its first ":"
        {6, L"120"},        {12, L"Linux"},                // a line that contains the key answers
        {2, std::nullopt},                                 // no key for this item
        {17, std::nullopt}, {5, std::nullopt},             // key absent from the file
    };
    for (Case const& c : cases)
        EXPECT_EQ(ReadServerInfo(path, c.item), c.expected) << c.item;

    // One entry per line with a known key, in file order, each carrying the key with its colon,
    // the value and the item number.
    std::vector<ServerInfoItem> const all = ReadAllServerInfo(path);
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[0].key, L":ServerName");
    EXPECT_EQ(all[0].value, L"Model X5");
    EXPECT_EQ(all[4].item, 12);
    EXPECT_EQ(ReadServerInfo(CacheFilePath("missing.txt"), 0), std::nullopt);
}

TEST_F(ReplyFileReadersTest, ServerInformationDecodesUnderTheProcessLocale) {
    // The two bytes are UTF-8 for è, which only a UTF-8 locale can decode.
    std::string const path = File("ServerInfoFileU.txt", "Mod\xc3\xa8le:ServerName\n");
    {
        ScopedCtype utf8("C.UTF-8");
        ASSERT_TRUE(utf8.ok);
        EXPECT_EQ(ReadServerInfo(path, 0), std::wstring(L"Mod\u00e8le"));
    }
    // The C locale cannot decode the byte: the line reader ends there.
    ScopedCtype plain("C");
    EXPECT_EQ(ReadServerInfo(path, 0), std::nullopt);
}

TEST_F(ReplyFileReadersTest, FeaturesTakeTheFirstLineOfTheirName) {
    std::string const path = File("ServerFeatureSupportX.txt", "NoEquals\n"
                                                               "Booklet=yes\n"
                                                               "Color=no\n"
                                                               "Booklet=second\n"
                                                               "Empty=\n"
                                                               "Last=yes");
    // The first line with the name wins, so "Booklet=second" is never seen. A feature is supported
    // only when its value is "yes". "Empty=" gives an empty value rather than none, and a last
    // line without a newline still counts.
    EXPECT_EQ(ReadServerFeatureValue(path, L"Booklet"), std::wstring(L"yes"));
    EXPECT_TRUE(IsServerFeatureSupported(path, L"Booklet"));
    EXPECT_FALSE(IsServerFeatureSupported(path, L"Color"));
    EXPECT_TRUE(IsServerFeatureSupported(path, L"Last"));
    EXPECT_EQ(ReadServerFeatureValue(path, L"Empty"), std::wstring());
    EXPECT_EQ(ReadServerFeatureValue(path, L"NoEquals"), std::nullopt);
    // The name is compared with the whole text before the first "=", so passing "Booklet=yes" as a
    // name matches nothing.
    EXPECT_EQ(ReadServerFeatureValue(path, L"Booklet=yes"), std::nullopt);
    EXPECT_FALSE(IsServerFeatureSupported(CacheFilePath("missing.txt"), L"Booklet"));
}

TEST_F(ReplyFileReadersTest, HelpStringsFollowTheirCount) {
    struct Case {
        std::string text;
        std::optional<Lines> expected;
    } const cases[] = {
        {"2\nhelp one\nhelp two\nextra\n", Lines{L"help one\n", L"help two\n"}},
        {"5\nonly\n", Lines{L"only\n"}}, // the count runs past the data
        {"abc\nx\n", std::nullopt},      // a count that does not parse is 0
        {"0\n", std::nullopt},
        {"-4\nx\n", std::nullopt},
        {"", std::nullopt},
        {"1\n" + std::string(9000, 'h') + "\n", Lines{std::wstring(8191, L'h')}},
    };
    int n = 0;
    for (Case const& c : cases) {
        std::string const path = File("CDIHelpStringsFile" + std::to_string(++n) + ".txt", c.text);
        EXPECT_EQ(ReadHelpStrings(path), c.expected) << c.text.substr(0, 20);
    }
}

TEST(ReplyFileParseTest, PresetNamesAndDeviceLinkLinesFollowTheirCount) {
    struct Case {
        std::wstring text;
        Lines expected;
    } const cases[] = {
        {L"3\nA\nB\nC\nD", {L"A", L"B", L"C"}},
        {L"9\nA\n\nB\n", {L"A", L"B"}},
        {L"x\nA", {}},
        {L"-1\nA", {}},
        {L"", {}},
        {L"1\n" + std::wstring(1500, L'n'), {std::wstring(1023, L'n')}},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(ParsePresetNames(c.text), c.expected);
        EXPECT_EQ(ParseDeviceLinkProfiles(c.text), c.expected);
    }
}

TEST(ReplyFileParseTest, PresetDataCollectsTheThreeListsOfOnePreset) {
    // A block starts at a line equal to the name. JPKeyValues=N is followed by N lines, then
    // ImposeKeyValues and PresetKeyValues lists come in the same way. Lines between lists, such as
    // "stray line", are skipped, and the Other and Later blocks are never mixed in.
    std::wstring const text = L"Other\nJPKeyValues=1\nX=1\n"
                              L"Draft\n"
                              L"JPKeyValues=2\nCopies=2\nDuplex=None\nstray line\n"
                              L"ImposeKeyValues=1\nSheets=4\n"
                              L"PresetKeyValues=1\nType=Server\n"
                              L"Later\nJPKeyValues=1\nY=1\n";
    PresetData const draft = ParsePresetData(text, L"Draft");
    ASSERT_TRUE(draft.Found());
    EXPECT_EQ(*draft.jobList, (Lines{L"Copies=2", L"Duplex=None"}));
    EXPECT_EQ(draft.imposeList, Lines{L"Sheets=4"});
    EXPECT_EQ(draft.presetList, Lines{L"Type=Server"});

    EXPECT_FALSE(ParsePresetData(text, L"Missing").Found());
    EXPECT_FALSE(ParsePresetData(text, L"Draf").Found()); // names match whole

    struct Case {
        char const* what;
        std::wstring text;
        bool found;
        bool impose;
        bool preset;
    } const cases[] = {
        {"job count 0", L"P\nJPKeyValues=0\nA=1\n", false, false, false},
        {"job list short", L"P\nJPKeyValues=3\nA=1\nB=2\n", false, false, false},
        {"no header count", L"P\nJPKeyValues\nA=1\n", false, false, false},
        {"impose count 0", L"P\nJPKeyValues=1\nA=1\nImposeKeyValues=0\nPresetKeyValues=1\nT=1\n",
         true, false, true},
        {"impose short", L"P\nJPKeyValues=1\nA=1\nImposeKeyValues=2\nS=1\n", true, false, false},
        {"huge count", L"P\nJPKeyValues=2147483647\nA=1\n", false, false, false},
        // A later preset's header is honoured while this one lacks it.
        {"header of a later preset", L"P\nJPKeyValues=1\nA=1\nQ\nImposeKeyValues=1\nS=1\n", true,
         true, false},
    };
    for (Case const& c : cases) {
        PresetData const data = ParsePresetData(c.text, L"P");
        EXPECT_EQ(data.Found(), c.found) << c.what;
        EXPECT_EQ(data.imposeList.has_value(), c.impose) << c.what;
        EXPECT_EQ(data.presetList.has_value(), c.preset) << c.what;
    }
}

TEST(ReplyFileParseTest, PpdDefaultsArePairsWithEmptyStringMarker) {
    using Pairs = KeyValuePairs;
    struct Case {
        std::wstring text;
        std::optional<Pairs> expected;
    } const cases[] = {
        {L"2\n*KWDuplex\nNone\n*KWStaple\nEMPTYSTRING\n",
         Pairs{{L"*KWDuplex", L"None"}, {L"*KWStaple", L""}}},
        {L"4\nK1\nV1\nK2\n", Pairs{{L"K1", L"V1"}}}, // an incomplete pair is dropped
        {L"1\nK1\n\n\nV1", Pairs{{L"K1", L"V1"}}},   // empty lines are no pieces
        {L"x\nK\nV", std::nullopt},
        {L"0\n", std::nullopt},
        {L"", std::nullopt},
    };
    for (Case const& c : cases)
        EXPECT_EQ(ParsePpdDefaults(c.text), c.expected);
}

TEST_F(ReplyFileReadersTest, TonersAreNameAndLevel) {
    using Toners = std::vector<TonerEntry>;
    struct Case {
        std::string text;
        Toners expected;
    } const cases[] = {
        {"2\nCyan,80\nBlack,15\nExtra,1\n", {{L"Cyan", 80, 100}, {L"Black", 15, 100}}},
        {"5\nCyan,80\n", {{L"Cyan", 80, 100}}},
        {"2147483647\nCyan,x\n", {{L"Cyan", 0, 100}}},
        {"1\nNoComma\n", {{L"NoComma", 0, 100}}},
        {"abc\nCyan,1\n", {}},
        {"0\nCyan,1\n", {}},
        {"", {}},
    };
    int n = 0;
    for (Case const& c : cases) {
        std::string const path = File("TonerInfoFile" + std::to_string(++n) + ".txt", c.text);
        EXPECT_EQ(ReadTonerInfo(path), c.expected) << c.text;
    }
    EXPECT_EQ(ReadTonerInfo(CacheFilePath("missing.txt")), std::nullopt);
}

TEST(ReplyFileParseTest, TraysSplitIntoEightFieldsAndALevel) {
    std::vector<TrayEntry> const trays =
        ParseTrayInfo(L"3::Tray 1@EMPTY@EMPTY@EMPTY@EMPTY@EMPTY@EMPTY@EMPTY@75:Bypass:Tray "
                      L"3@A4@@Plain@x@y@z@w@40");
    ASSERT_EQ(trays.size(), 3u);
    EXPECT_EQ(trays[0].fields, (std::array<std::wstring, 8>{L"Tray 1", L"EMPTY", L"", L"", L"", L"",
                                                            L"EMPTY", L"EMPTY"}));
    EXPECT_EQ(trays[0].level, 75);
    EXPECT_EQ(trays[0].maximum, 100);
    // No "@" at all: a name, then "N/A" everywhere and level 0.
    EXPECT_EQ(trays[1].fields, (std::array<std::wstring, 8>{L"Bypass", L"N/A", L"N/A", L"N/A",
                                                            L"N/A", L"N/A", L"N/A", L"N/A"}));
    EXPECT_EQ(trays[1].level, 0);
    // "@@" holds an empty field: nothing after it moves.
    EXPECT_EQ(trays[2].fields, (std::array<std::wstring, 8>{L"Tray 3", L"A4", L"", L"Plain", L"x",
                                                            L"y", L"z", L"w"}));
    EXPECT_EQ(trays[2].level, 40);

    struct Fields {
        std::wstring record;
        std::array<std::wstring, 8> fields;
        int level;
    } const records[] = {
        {L"A@@C@D@E@F@G@H@9", {L"A", L"", L"C", L"D", L"E", L"F", L"G", L"H"}, 9},
        {L"@B@C@D@E@F@G@H@7", {L"", L"B", L"C", L"D", L"E", L"F", L"G", L"H"}, 7},
        // A last "@" with nothing after it starts no field.
        {L"A@@", {L"A", L"", L"N/A", L"N/A", L"N/A", L"N/A", L"N/A", L"N/A"}, 0},
        {L"A@B@C@D@E@F@G@H@", {L"A", L"B", L"C", L"D", L"E", L"F", L"G", L"H"}, 0},
    };
    for (Fields const& r : records) {
        std::vector<TrayEntry> const parsed = ParseTrayInfo(L"1:" + r.record);
        ASSERT_EQ(parsed.size(), 1u);
        EXPECT_EQ(parsed[0].fields, r.fields);
        EXPECT_EQ(parsed[0].level, r.level);
    }

    struct Case {
        std::wstring text;
        size_t count;
    } const cases[] = {
        {L"1:A:B:C", 1}, // records beyond the count are ignored
        {L"9:A:B", 2},   // the count runs past the data
        {L"x:A", 0},     {L"", 0}, {L"-2:A", 0},
    };
    for (Case const& c : cases)
        EXPECT_EQ(ParseTrayInfo(c.text).size(), c.count);

    // The count asks for 25 and 22 records follow, yet at most 20 trays come back.
    std::wstring many = L"25";
    for (int i = 0; i < 22; ++i)
        many += L":T" + std::to_wstring(i);
    EXPECT_EQ(ParseTrayInfo(many).size(), 20u); // at most 20 trays

    // A 3000-character record with no "@" keeps its name cut to 2055 characters.
    std::vector<TrayEntry> const longRecord = ParseTrayInfo(L"1:" + std::wstring(3000, L'n'));
    ASSERT_EQ(longRecord.size(), 1u);
    EXPECT_EQ(longRecord[0].fields[0].size(), 2055u);
}

TEST(ReplyFileParseTest, CalibrationIsTheFirstAndTheLastLine) {
    struct Case {
        std::wstring text;
        std::optional<std::pair<std::wstring, std::wstring>> expected;
    } const cases[] = {
        {L"Profile A\nsecond\nthird\n", std::pair{L"Profile A", L"third"}},
        {L"\nProfile A\n", std::pair{L"Profile A", L""}},
        {L"x\nsecond", std::nullopt}, // a one-character first line is a failure
        {L"", std::nullopt},
    };
    for (Case const& c : cases) {
        std::optional<CalibrationReply> const reply = ParseCalibration(c.text);
        ASSERT_EQ(reply.has_value(), c.expected.has_value());
        if (reply) {
            EXPECT_EQ(reply->first, c.expected->first);
            EXPECT_EQ(reply->last, c.expected->second);
        }
    }
}

TEST_F(ReplyFileReadersTest, WideFilesAreReadThroughTheirPaths) {
    EXPECT_EQ(ReadWholeText(WideFile("BidiDataFileX.txt", L"<SMDData/>")),
              std::wstring(L"<SMDData/>"));
    // A file whose size is no multiple of a character keeps its last bytes.
    EXPECT_EQ(ReadWholeText(File("TintGuardX.txt", WideBytes(L"TG") + std::string("!\0\0", 3))),
              std::wstring(L"TG!"));
    EXPECT_EQ(ReadWholeText(File("empty.txt", "")), std::wstring());
    EXPECT_EQ(ReadPresetNames(WideFile("PresetsListFileX.txt", L"1\nDraft\n")), Lines{L"Draft"});
    EXPECT_EQ(ReadTrayInfo(WideFile("TrayInfoFileX.txt", L"1:T@a"))->size(), 1u);
    EXPECT_EQ(ReadPpdDefaults(WideFile("PpdDefaultsfileX.txt", L"1\nK\nV"))->size(), 1u);
    EXPECT_EQ(ReadDeviceLinkProfiles(WideFile("DeviceLinkX.txt", L"1\nk=v"))->size(), 1u);
    EXPECT_EQ(ReadCalibration(WideFile("CalibrationX.txt", L"First\nLast"))->last, L"Last");
    EXPECT_TRUE(
        ReadPresetData(WideFile("PresetsDataFileX.txt", L"P\nJPKeyValues=1\nA=1"), L"P")->Found());

    // A missing file gives nullopt from every wide reader and an empty optional from
    // ReadPresetData, never an empty result.
    std::string const missing = CacheFilePath("missing.txt");
    EXPECT_EQ(ReadWholeText(missing), std::nullopt);
    EXPECT_EQ(ReadPresetNames(missing), std::nullopt);
    EXPECT_EQ(ReadTrayInfo(missing), std::nullopt);
    EXPECT_EQ(ReadPpdDefaults(missing), std::nullopt);
    EXPECT_EQ(ReadDeviceLinkProfiles(missing), std::nullopt);
    EXPECT_EQ(ReadCalibration(missing), std::nullopt);
    EXPECT_FALSE(ReadPresetData(missing, L"P").has_value());
}

TEST_F(ReplyFileReadersTest, ByteFilesGiveTheirFirstLine) {
    struct Case {
        std::string text;
        std::optional<long long> count;
        std::optional<std::string> queue;
    } const cases[] = {
        {"12\n", 12, "12"},
        {"Vexta_Sample\r\nsecond\n", 0, "Vexta_Sample"},
        {"\nsecond", 0, std::nullopt}, // an empty first line names no queue
        {"", std::nullopt, std::nullopt},
        {std::string(200, 'q'), 0, std::string(127, 'q')},
        {std::string(254, ' ') + "7" + "8", 7, std::string(127, ' ')}, // cut after 255 bytes
    };
    int n = 0;
    for (Case const& c : cases) {
        std::string const path = File("bytes" + std::to_string(++n) + ".txt", c.text);
        EXPECT_EQ(ReadPagesCount(path), c.count) << n;
        EXPECT_EQ(ReadPrinterQueueName(path), c.queue) << n;
    }
    EXPECT_EQ(ReadPagesCount(CacheFilePath("missing.txt")), std::nullopt);
}

// A FIFO at a reply's name would hold an open for reading until a writer
// came, a link to /dev/zero would read without end, and any link may point
// outside the cache folder: each reads as missing, at once.
TEST_F(ReplyFileReadersTest, NonRegularFilesReadAsMissingWithoutBlocking) {
    std::string const fifo = CacheFilePath("fifo.txt");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string const zero = CacheFilePath("zero.txt");
    ASSERT_EQ(symlink("/dev/zero", zero.c_str()), 0);
    std::string const link = CacheFilePath("link.txt");
    // Even a link to a regular file in the cache folder holding "12" reads as missing, so links
    // are not followed whatever their target.
    ASSERT_EQ(symlink(File("real.txt", "12\n").c_str(), link.c_str()), 0);
    std::string const folder = CacheFilePath("folder.txt");
    ASSERT_TRUE(std::filesystem::create_directory(folder));

    // Every kind of reader is checked against all four paths, since each one opens files on its
    // own.
    for (std::string const& path : {fifo, zero, link, folder}) {
        EXPECT_EQ(ReadWholeText(path), std::nullopt) << path;
        EXPECT_EQ(ReadTrayInfo(path), std::nullopt) << path;
        EXPECT_TRUE(ReadAllServerInfo(path).empty()) << path;
        EXPECT_EQ(ReadTonerInfo(path), std::nullopt) << path;
        EXPECT_EQ(ReadHelpStrings(path), std::nullopt) << path;
        EXPECT_EQ(ReadPagesCount(path), std::nullopt) << path;
        EXPECT_EQ(ReadPrinterQueueName(path), std::nullopt) << path;
    }
}

} // namespace
