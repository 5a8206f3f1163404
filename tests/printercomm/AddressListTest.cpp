// The printer address list and its property-list file: finding, adding and
// upgrading records, data blobs, and saving by the system's rule.
#include "printercomm/KWOSolvanePrinterPList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <variant>

#include "platform/Log.h"
#include "platform/cf/CFBoolean.h"
#include "platform/cf/CFDictionary.h"
#include "platform/cf/CFString.h"
#include "platform/cf/PropertyList.h"
#include "platform/printing/LocalPrintSystem.h"
#include "platform/printing/PrintSession.h"
#include "support/TempFolder.h"

using testsupport::ReadText;
using testsupport::ScopedEnv;
using testsupport::TempFolder;

namespace {

using Element = std::variant<std::string, bool>;
using Elements = std::vector<Element>;
// Writes property-list arrays into a temporary system root, builds KWOSolvanePrinterPList on them
// and compares the array it holds after Add, AddDataBlob or Save with an expected flat list.
// MakeArray, ToElements and Show convert between that list of strings and booleans and cf arrays,
// so two arrays compare as one string. The fixture points KWO_ROOT and HOME into the root and sets
// the system minor version, which decides whether the list is read from the cache copy or the home
// preferences file, and whether Save writes a file or sends the list to the print queue. In the
// expected lists, a record is a key, an address, a two-way flag and a marker; after marker "2"
// come optional blobs and this end string.
const std::string kEnd = "----- Data End -----";

// Each string becomes a cf::String and each bool a cf::Boolean, kept in order.
cf::Ref<const cf::Array> MakeArray(const Elements& elements) {
    auto array = cf::Adopt(cf::MutableArray::Create());
    for (auto& element : elements) {
        if (auto* text = std::get_if<std::string>(&element))
            array->Append(cf::Adopt(cf::String::CreateWithUTF8(*text)).get());
        else
            array->Append(cf::Boolean::Get(std::get<bool>(element)));
    }
    return array;
}

// Any element that is neither string nor boolean becomes "<other>", so an unexpected type shows up
// in the comparison instead of being dropped.
Elements ToElements(const cf::Array& array) {
    Elements elements;
    for (const cf::Object* value : array.Values()) {
        if (auto* text = cf::As<cf::String>(value))
            elements.emplace_back(text->ToUTF8());
        else if (auto* flag = cf::As<cf::Boolean>(value))
            elements.emplace_back(flag->Value());
        else
            elements.emplace_back("<other>");
    }
    return elements;
}

// Strings are quoted and bools are not, so the string "true" and the boolean true print
// differently; {"A", true} gives "\"A\" true ".
std::string Show(const Elements& elements) {
    std::string text;
    for (auto& element : elements) {
        if (auto* s = std::get_if<std::string>(&element))
            text += "\"" + *s + "\" ";
        else
            text += std::get<bool>(element) ? "true " : "false ";
    }
    return text;
}

// A system root with a home folder; the list file is the cache copy (minor
// version 7, the default here) or the home preferences file (6).
class AddressList : public ::testing::Test {
protected:
    TempFolder root;
    ScopedEnv kwoRoot{"KWO_ROOT", root.Path()};
    ScopedEnv home{"HOME", root / "home"};
    // 7 makes the cache copy the list file; tests that need the home file override it with 6.
    ScopedEnv minor{"KWO_SYSTEM_MINOR", "7"};
    ScopedEnv printers{"VEXTA_PRINTERS", std::nullopt};

    std::string CachePath() { return root / "Library/Caches/KWO/KWO.SolvanePrinterV2.plist"; }
    std::string HomePath() { return root / "home/Library/Preferences/KWO.SolvanePrinterV2.plist"; }

    // Parent folders are created first. A failing ASSERT here only returns from this helper, so
    // the calling test goes on.
    void WriteList(const std::string& path, const Elements& elements) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_TRUE(cf::WritePropertyListFile(*MakeArray(elements), path));
    }
};

TEST_F(AddressList, FindingAndAddingRecords) {
    struct Case {
        const char* name;
        Elements before;
        const char* key;
        const char* address;
        bool twoWay;
        Elements after;
    };
    // Keys match without regard to case and only at the start of a record, never in an address.
    // Old records are rewritten to marker "2": for marker 1 with count 3, the run
    // "1","3","o1","o2","o3","old end" becomes "2", kEnd and B stays intact, while a count of 99
    // with one element left stops at the array's end.
    const Case cases[] = {
        {"new printer is appended", {"A", "1.1.1.1", true, "2", kEnd}, "B", "2.2.2.2", false,
         {"A", "1.1.1.1", true, "2", kEnd, "B", "2.2.2.2", false, "2", kEnd}},
        {"keys differing in case are one printer", {"Vexta_C9000", "1.1.1.1", false, "2", kEnd},
         "VEXTA_c9000", "3.3.3.3", true, {"Vexta_C9000", "3.3.3.3", true, "2", kEnd}},
        {"an address equal to the key is not the key",
         {"A", "B", true, "2", kEnd, "B", "1.1.1.1", false, "2", kEnd}, "B", "9.9.9.9", true,
         {"A", "B", true, "2", kEnd, "B", "9.9.9.9", true, "2", kEnd}},
        {"marker 0 is upgraded", {"A", "1.1.1.1", false, "0", "old", "B", "x", true, "2", kEnd},
         "A", "4.4.4.4", true, {"A", "4.4.4.4", true, "2", kEnd, "B", "x", true, "2", kEnd}},
        {"marker 1 with count 3 loses the count and the three elements",
         {"A", "1.1.1.1", false, "1", "3", "o1", "o2", "o3", "old end", "B", "x", true, "2", kEnd},
         "a", "5.5.5.5", false, {"A", "5.5.5.5", false, "2", kEnd, "B", "x", true, "2", kEnd}},
        {"marker 1 counting past the end stops at the end", {"A", "1", false, "1", "99", "o1"},
         "A", "6", true, {"A", "6", true, "2", kEnd}},
        {"marker 2 keeps its blobs", {"A", "1", false, "2", "1:1", "Draft", kEnd}, "A", "7", true,
         {"A", "7", true, "2", "1:1", "Draft", kEnd}},
        {"a record cut short is completed", {"A", "1", false}, "A", "8", false,
         {"A", "8", false, "2", kEnd}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cache file is rewritten before a fresh list reads it, so no case sees another's
        // changes.
        WriteList(CachePath(), c.before);
        KWOSolvanePrinterPList list;
        ASSERT_TRUE(list.IsLoaded());
        EXPECT_FALSE(list.IsChanged());
        EXPECT_TRUE(list.Add(c.key, c.address, c.twoWay));
        EXPECT_TRUE(list.IsChanged());
        EXPECT_EQ(Show(ToElements(list.GetArray())), Show(c.after));
        // In the count-3 case the key "a" finds the record stored as "A".
        EXPECT_EQ(list.Find(c.key), c.address);
        EXPECT_EQ(list.getIPEnabled(c.key), c.twoWay);
    }
}

TEST_F(AddressList, MissingFileStartsEmpty) {
    // Captures log output while it lives; the message is matched exactly as the code writes it.
    platform::LogCapture log;
    KWOSolvanePrinterPList list;
    EXPECT_TRUE(log.Contains("PropertyListFile doesnt Exists"));
    EXPECT_FALSE(list.IsLoaded());
    EXPECT_EQ(list.GetArray().Count(), 0u);
    bool found = true;
    // An absent key gives index -1 and clears found; after the Add below, the new record is at
    // index 0.
    EXPECT_EQ(list.Exists("A", found), -1);
    EXPECT_FALSE(found);
    EXPECT_EQ(list.Find("A"), "");
    EXPECT_FALSE(list.getIPEnabled("A"));
    // Two-way cannot be set on a key that is not listed.
    EXPECT_FALSE(list.setIPEnabled("A", true));
    list.Add("A", "", true);
    // A record added with an empty address is still found by its key, in any case.
    EXPECT_TRUE(list.setIPEnabled("a", false));
    EXPECT_FALSE(list.getIPEnabled("A"));
    EXPECT_EQ(list.Exists("a", found), 0);
    EXPECT_TRUE(found);
}

TEST_F(AddressList, DataBlobs) {
    // "Old" is a marker-1 record, which blob calls refuse, and "Next" follows "P" to show that
    // blob edits stay inside P's record.
    WriteList(CachePath(), {"Old", "1", false, "1", "0", "end", "P", "1.1.1.1", true, "2", kEnd,
                            "Next", "2.2.2.2", false, "2", kEnd});
    KWOSolvanePrinterPList list;
    // The watermark texts arrive in 1024-byte slots; one fills its slot unterminated.
    std::string slots(3 * 1024, '\0');
    // Slot 0 stays null-terminated by the zero fill. The later vector call for blob 1 replaces
    // what this call stored, which is why the expected array shows only "1:2".
    slots.replace(0, 5, "Draft");
    slots.replace(1024, 5, "1:9 x"); // looks like a header of blob 1
    slots.replace(2048, 1024, std::string(1024, 'w'));
    EXPECT_TRUE(list.AddDataBlob("P", 3, 1, slots.data()));
    std::vector<std::string> other{"alpha"};
    EXPECT_TRUE(list.AddDataBlob("p", 2, other));
    std::vector<std::string> second{"Secret", "Copy"};
    // A blob header is id:count, so "1:2" is blob 1 with two texts; the newest blob sits right
    // after the marker, ahead of "2:1".
    EXPECT_TRUE(list.AddDataBlob("P", 1, second));

    // Only one header of blob 1, newest first after the marker; the next record intact.
    EXPECT_EQ(Show(ToElements(list.GetArray())),
              Show({"Old", "1", false, "1", "0", "end", "P", "1.1.1.1", true, "2", "1:2", "Secret",
                    "Copy", "2:1", "alpha", kEnd, "Next", "2.2.2.2", false, "2", kEnd}));
    auto texts = cf::Adopt(cf::MutableArray::Create());
    // GetDataBlob appends to the given array, so two calls collect Secret, Copy and alpha in call
    // order.
    EXPECT_TRUE(list.GetDataBlob("P", 1, *texts));
    EXPECT_TRUE(list.GetDataBlob("P", 2, *texts));
    EXPECT_EQ(Show(ToElements(*texts)), Show({"Secret", "Copy", "alpha"}));

    // The slot texts, the unterminated one cut at its slot.
    std::vector<std::string> first{"Draft", "1:9 x", std::string(1024, 'w')};
    EXPECT_TRUE(list.AddDataBlob("P", 3, first));
    // A fresh array, so only blob 3's texts are compared.
    texts = cf::Adopt(cf::MutableArray::Create());
    EXPECT_TRUE(list.GetDataBlob("P", 3, *texts));
    EXPECT_EQ(Show(ToElements(*texts)), Show({"Draft", "1:9 x", std::string(1024, 'w')}));

    // Not listed: true and nothing changes; reading fails. Older record: both fail.
    size_t count = list.GetArray().Count();
    // The count is taken first to show that no element was added. "Next" has marker 2 but no blob
    // 1, so reading it fails too.
    EXPECT_TRUE(list.AddDataBlob("Nobody", 1, second));
    EXPECT_FALSE(list.AddDataBlob("Old", 1, second));
    EXPECT_EQ(list.GetArray().Count(), count);
    EXPECT_FALSE(list.GetDataBlob("Nobody", 1, *texts));
    EXPECT_FALSE(list.GetDataBlob("Old", 1, *texts));
    EXPECT_FALSE(list.GetDataBlob("Next", 1, *texts));
}

TEST_F(AddressList, DamagedBlobCountsStayInsideTheRun) {
    // The header claims 50 texts but only "a" comes before kEnd; reading stops at kEnd, and
    // replacing writes "1:1" with the next record intact.
    WriteList(CachePath(), {"P", "1", true, "2", "1:50", "a", kEnd, "Next", "2", false, "2", kEnd});
    KWOSolvanePrinterPList list;
    auto texts = cf::Adopt(cf::MutableArray::Create());
    EXPECT_TRUE(list.GetDataBlob("P", 1, *texts));
    EXPECT_EQ(Show(ToElements(*texts)), Show({"a"}));
    std::vector<std::string> one{"b"};
    EXPECT_TRUE(list.AddDataBlob("P", 1, one));
    EXPECT_EQ(Show(ToElements(list.GetArray())),
              Show({"P", "1", true, "2", "1:1", "b", kEnd, "Next", "2", false, "2", kEnd}));
}

TEST_F(AddressList, PathRuleBySystemVersion) {
    // Both files exist: minor 7 reads the cache copy, while minor 6 reads the home file and does
    // not see the cached record.
    WriteList(CachePath(), {"Cached", "1.1.1.1", true, "2", kEnd});
    WriteList(HomePath(), {"Home", "2.2.2.2", true, "2", kEnd});
    {
        // The block ends this list before the version variable changes.
        KWOSolvanePrinterPList list;
        EXPECT_EQ(list.GetURL()->Path(), CachePath());
        EXPECT_EQ(list.Find("Cached"), "1.1.1.1");
        EXPECT_TRUE(list.CacheCopyExists());
    }
    ScopedEnv six{"KWO_SYSTEM_MINOR", "6"};
    platform::LogCapture log;
    KWOSolvanePrinterPList list;
    EXPECT_TRUE(log.Contains("PropertyListFile Exists"));
    EXPECT_EQ(list.GetURL()->Path(), HomePath());
    EXPECT_EQ(list.Find("Home"), "2.2.2.2");
    EXPECT_EQ(list.Find("Cached"), "");
}

TEST_F(AddressList, SaveWritesTheFileOnSixOnly) {
    ScopedEnv six{"KWO_SYSTEM_MINOR", "6"};
    {
        // With minor 6 the list lives in the home file; Save writes it, and a new list reads back
        // the same array.
        KWOSolvanePrinterPList list; // no file, no cache copy: a fresh home
        list.Add("P", "1.2.3.4", true);
        EXPECT_TRUE(list.Save());
        EXPECT_EQ(list.GetError(), 0);
    }
    KWOSolvanePrinterPList reread;
    EXPECT_TRUE(reread.IsLoaded());
    EXPECT_EQ(Show(ToElements(reread.GetArray())), Show({"P", "1.2.3.4", true, "2", kEnd}));
}

TEST_F(AddressList, SaveSendsTheListToTheQueueFromSevenOn) {
    // Local print system and session, with no current session set yet.
    platform::printing::SetCurrentPrintSystem(platform::printing::CreateLocalPrintSystem());
    platform::printing::PrintSession session(platform::printing::CurrentPrintSystem());
    std::string spool = root / "var/spool/vexta/Vexta_Sample/commands";

    KWOSolvanePrinterPList list;
    list.Add("P", "1.2.3.4", false);
    // Save returns false even when it sends the list, so only the spool folder shows whether it
    // was sent.
    EXPECT_FALSE(list.Save()); // no current session: nothing sent
    EXPECT_FALSE(std::filesystem::exists(spool));

    session.SetCurrentPrinter(*session.System().FindPrinter("Vexta_Sample"));
    platform::printing::SetCurrentPrintSession(&session);
    EXPECT_FALSE(list.Save()); // sent, not written
    platform::printing::SetCurrentPrintSession(nullptr);
    platform::printing::SetCurrentPrintSystem(nullptr);

    // From 7 on, Save sends the list and writes no cache file.
    EXPECT_FALSE(std::filesystem::exists(CachePath()));
    std::vector<std::string> jobs;
    // Exactly one job file. It is a dictionary whose title is fixed and whose content is the list
    // again, as serialized property-list text.
    for (auto& entry : std::filesystem::directory_iterator(spool))
        jobs.push_back(entry.path());
    ASSERT_EQ(jobs.size(), 1u);
    auto job = cf::ReadPropertyListFile(jobs[0]);
    auto* fields = cf::As<cf::Dictionary>(job.get());
    ASSERT_NE(fields, nullptr);
    EXPECT_EQ(fields->GetValueAs<cf::String>("title")->ToUTF8(), "Command_KWOPrefs");
    auto sent = cf::ReadPropertyList(fields->GetValueAs<cf::String>("content")->ToUTF8());
    ASSERT_TRUE(sent);
    EXPECT_EQ(Show(ToElements(*cf::As<cf::Array>(sent.get()))), Show({"P", "1.2.3.4", false, "2", kEnd}));
}

TEST_F(AddressList, SaveRefusedWhenTheCacheCopyExistsButWasNotRead) {
    std::filesystem::create_directories(std::filesystem::path(CachePath()).parent_path());
    // The cache copy is a cut-off property list: it exists but cannot be read.
    root.Write("Library/Caches/KWO/KWO.SolvanePrinterV2.plist", "<plist><array><string>cut");
    for (const char* minorVersion : {"6", "7"}) {
        SCOPED_TRACE(minorVersion);
        ScopedEnv version{"KWO_SYSTEM_MINOR", minorVersion};
        KWOSolvanePrinterPList list;
        EXPECT_TRUE(list.CacheCopyExists());
        EXPECT_FALSE(list.IsLoaded());
        list.Add("P", "1.2.3.4", true);
        // Save is refused on both versions. The home file is not created, and the cache copy stays
        // byte for byte as written.
        EXPECT_FALSE(list.Save());
        EXPECT_FALSE(std::filesystem::exists(HomePath()));
    }
    EXPECT_EQ(ReadText(CachePath()), "<plist><array><string>cut");
}

} // namespace
