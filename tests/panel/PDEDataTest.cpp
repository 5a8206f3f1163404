// The panel data record: which options the basic panel shows, the local PPD
// copy, host values, the printer address and two-way flag, the settings that
// are not PPD options, and the per-printer watermark and quick-access lists.
#include "PanelTestSupport.h"

#include "joboutput/KWOWatermark.h"
#include "panel/PDEData.h"
#include "panel/UI_PanelTree.h"
#include "platform/cf/CFArray.h"
#include "platform/cf/CFString.h"
#include "platform/printing/PageFormat.h"
#include "platform/printing/PrintSettings.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace document_test;
using namespace panel_test;

namespace {

// Converts each wide character to a char by plain value conversion, which suits the ASCII texts
// here; null becomes "(null)" so a null field shows up in a failed comparison.
std::string W(const wchar_t* text) {
    return text ? std::string(text, text + std::wcslen(text)) : "(null)";
}

// The rows agree with these rules: a two-way keyword starts with an asterisk and ends in "Bidi",
// so "*KWBidiDuplex" and bare "Bidi" fail. The expert test takes exact names, while the special
// test also accepts "*KWRGBOverrideX", which holds a special name. A keyword without its asterisk
// and a null keyword fail all three.
TEST(PanelKeywords, BidiExpertAndSpecialTests) {
    struct Row {
        const char* keyword;
        bool bidi, expert, special;
    } rows[] = {
        {"Bidi", false, false, false}, // the four letters alone
        {"*Bidi", true, false, false},           {"*KWDuplexBidi", true, false, false},
        {"*KWBidiDuplex", false, false, false},  {"*KWRGBOverride", false, true, true},
        {"*KWRGBOverrideX", false, false, true}, // substring, not exact
        {"*KWPaperSim", false, true, false},     {"*KWSimulation", false, true, true},
        {"KWOutProfile", false, false, false},   {nullptr, false, false, false},
    };
    for (const Row& row : rows) {
        std::string name = row.keyword ? row.keyword : "(null)";
        EXPECT_EQ(isBidiKeyword(row.keyword), row.bidi) << name;
        EXPECT_EQ(isExpertTintguardControl(row.keyword), row.expert) << name;
        EXPECT_EQ(PDEData::isSpecialTintguardControl(row.keyword), row.special) << name;
    }
}

class PDEDataTest : public PanelTest {};

// The basic panel refuses two-way controls, *KWNUpOption and *KWMMTabShift, expert colour
// controls, the Staple pop-up built with the extra arguments, and controls in the
// installable-options group. "*KWNUpOptionX" is accepted, so the listed names must match exactly.
TEST_F(PDEDataTest, BasicPanelRefusesInstalledOptionsBidiExpertHiddenAndListedControls) {
    Document document =
        Parse(Popup("*KWDuplex") + Popup("*KWDuplexBidi") + Popup("*KWNUpOption") +
                  Popup("*KWMMTabShift") + Popup("*KWSimulation") +
                  Popup("*KWStaple", "SectA", "NoVextaDriverUI") +
                  "*%KWOGroupName KWPPInstallableOptions/Installable: True\n"
                  "*%KWOParent KWPPInstallableOptions/PaneA: Rolldown|True\n" +
                  Popup("*KWFinisher", "KWPPInstallableOptions") + Popup("*KWNUpOptionX"),
              kParseOrphans | kParseHidden);
    PDEData data(document.get(), "Vexta_Test", nullptr);
    struct Row {
        const char* keyword;
        bool valid;
    } rows[] = {{"*KWDuplex", true},      {"*KWDuplexBidi", false}, {"*KWNUpOption", false},
                {"*KWMMTabShift", false}, {"*KWSimulation", false}, {"*KWStaple", false},
                {"*KWFinisher", false},   {"*KWNUpOptionX", true}};
    for (const Row& row : rows) {
        PPDXControl* control = FindControl(*document, row.keyword);
        ASSERT_NE(control, nullptr) << row.keyword;
        EXPECT_EQ(data.IsValidBasicPanelControl(control), row.valid) << row.keyword;
    }
    EXPECT_FALSE(data.IsValidBasicPanelControl(nullptr));
}

TEST_F(PDEDataTest, LocalPPDCopyByMinorVersion) {
    std::string body = Popup("*KWDuplex");
    struct Row {
        const char* minor;
        const char* name;
        const char* local;
    } rows[] = {{"5", "Queue.ppd", "/tmp/Queue.ppd"},
                {"6", "Queue.ppd", "/tmp/Queue.ppd"},
                {"7", "Queue.ppd", "/private/etc/cups/ppd/Queue.ppd"},
                {"7", "Queue", "/tmp/Queue.ppd"}};
    // KWO_SYSTEM_MINOR picks where the PPD copy goes. Below 7 it is tmp under the test root; at 7
    // a name ending in ".ppd" goes to the CUPS ppd folder, while a name without the extension goes
    // to tmp with ".ppd" added. The old copy is removed first, so every row proves a fresh copy
    // with the same bytes.
    std::filesystem::create_directories(root / "tmp");
    std::filesystem::create_directories(root / "private/etc/cups/ppd");
    for (const Row& row : rows) {
        testsupport::ScopedEnv version("KWO_SYSTEM_MINOR", row.minor);
        std::string text = std::string(kHeader) + body;
        std::string source = folder.Write(row.name, text);
        Document document(new KWOPPD(FileRef(source), 0));
        std::filesystem::remove(root / (std::string(row.local).substr(1)));
        PDEData data(document.get(), "Vexta_Test", nullptr);
        EXPECT_STREQ(data.LocalPPDPath(), row.local) << row.minor << " " << row.name;
        EXPECT_EQ(testsupport::ReadText(root.Path() + row.local), text) << row.local;
    }
}

TEST_F(PDEDataTest, PPDCopyOntoItselfOrOverALinkLeavesFilesIntact) {
    testsupport::ScopedEnv version("KWO_SYSTEM_MINOR", "7");
    std::string text = std::string(kHeader) + Popup("*KWDuplex");
    // The queue's PPD already lies where the copy goes.
    std::string source = root.Write("private/etc/cups/ppd/Queue.ppd", text);
    // When the source already lies at the destination, building the record leaves its text as it
    // was and no second file appears in the folder.
    Document document(new KWOPPD(FileRef(source), 0));
    { PDEData data(document.get(), "Vexta_Test", nullptr); }
    EXPECT_EQ(testsupport::ReadText(source), text);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root / "private/etc/cups/ppd"),
                            std::filesystem::directory_iterator{}),
              1);

    // A link planted at the temporary destination is replaced, its target untouched.
    testsupport::ScopedEnv six("KWO_SYSTEM_MINOR", "6");
    // A symbolic link at the destination is replaced by a regular file with the PPD text, and the
    // file it pointed to keeps its content.
    std::string victim = root.Write("victim.txt", "keep me");
    std::filesystem::create_directories(root / "tmp");
    std::filesystem::create_symlink(victim, root / "tmp/Queue.ppd");
    { PDEData data(document.get(), "Vexta_Test", nullptr); }
    EXPECT_EQ(testsupport::ReadText(victim), "keep me");
    EXPECT_FALSE(std::filesystem::is_symlink(root / "tmp/Queue.ppd"));
    EXPECT_EQ(testsupport::ReadText(root / "tmp/Queue.ppd"), text);
}

TEST_F(PDEDataTest, HostValues) {
    Document document = Parse(Popup("*KWDuplex"));
    PDEData data(document.get(), "Vexta_Test", nullptr);
    platform::printing::PrintSettings settings;
    platform::printing::PageFormat format;
    // Before any settings are given the copy count is 1.
    EXPECT_EQ(data.GetNumCopiesFromOS(), 1); // no settings yet
    data.SetPrintSettings(&settings);
    data.SetPageFormat(&format);
    settings.SetInteger(PDEData::kCopiesKey, 3);
    format.SetOrientation(4);
    EXPECT_EQ(data.GetNumCopiesFromOS(), 3);
    EXPECT_EQ(data.GetPageOrientationFromOS(), 4);

    auto feed = cf::Adopt(cf::MutableArray::Create());
    for (const char* slot : {"Auto", "Tray2"})
        feed->Append(cf::Adopt(cf::String::CreateWithUTF8(slot)).get());
    settings.SetValue("com.apple.print.PrintSettings.PMPrimaryPaperFeed", feed.get());
    settings.SetString("InputSlot", "Tray3");
    struct Row {
        const char* minor;
        const char* firstPage; // null: not set
        std::size_t size;
        const char* expected;
    } rows[] = {{"5", "Tray4", 64, "Tray2"},
                {"6", "Tray4", 64, "Tray4"},
                {"7", nullptr, 64, "Tray3"},
                {"7", "Tray4", 4, "Tra"},
                {"7", "Fach\xC3\xBC", 6, "Fach"}}; // cut before a split character
    for (const Row& row : rows) {
        testsupport::ScopedEnv version("KWO_SYSTEM_MINOR", row.minor);
        if (row.firstPage)
            settings.SetString("AP_FIRSTPAGE_InputSlot", row.firstPage);
        else
            settings.RemoveValue("AP_FIRSTPAGE_InputSlot");
        char buffer[PDEData::kPaperFeedSize] = "old";
        data.GetPrimayPaperFeedFromOS(buffer, row.size);
        EXPECT_STREQ(buffer, row.expected) << row.minor;
    }
    // A null buffer is accepted and nothing is written.
    data.GetPrimayPaperFeedFromOS(nullptr, 64); // nothing to fill
}

// Only lpd and ipp URIs with a numeric host give an address, and the port is dropped; a host name,
// the mdns, pap and usb schemes, and a record without a session all give an empty string.
TEST_F(PDEDataTest, PrinterAddressFromTheDeviceURI) {
    Document document = Parse(Popup("*KWDuplex"));
    struct Row {
        const char* uri;
        const char* address;
    } rows[] = {{"lpd://192.168.1.20/queue", "192.168.1.20"},
                {"ipp://10.1.2.3:631/ipp/print", "10.1.2.3"},
                {"socket://printer.example:9100", ""},
                {"mdns://10.0.0.1/Vexta", ""},
                {"pap://10.0.0.1/Vexta", ""},
                {"usb://Vexta/C9000", ""}};
    for (const Row& row : rows) {
        UsePrinter(row.uri);
        PDEData data(document.get(), "Vexta_Test", &session);
        EXPECT_EQ(data.GetPrinterAddress(), row.address) << row.uri;
    }
    PDEData noSession(document.get(), "Vexta_Test", nullptr);
    EXPECT_EQ(noSession.GetPrinterAddress(), "");
}

// With nothing stored, the record reports the queue's address and AddressFromQueue returns 1.
// Setting an address stores it with the two-way flag per printer name, and the key ignores case,
// so "vexta_test" reads what "Vexta_Test" wrote. Another printer starts with two-way off.
TEST_F(PDEDataTest, AddressAndTwoWayFlagAreKeptPerPrinter) {
    Document document = Parse(Popup("*KWDuplex"));
    UsePrinter("lpd://192.168.1.20/queue");
    {
        PDEData data(document.get(), "Vexta_Test", &session);
        // Nothing stored yet: the queue's address, marked as such.
        EXPECT_EQ(data.StoredAddress(), "192.168.1.20");
        EXPECT_EQ(data.AddressFromQueue(), 1);
        EXPECT_FALSE(data.isBIDIEnabled());
        EXPECT_TRUE(data.SetSolvanePrinterAddress("10.0.0.9", true));
    }
    PDEData again(document.get(), "vexta_test", &session); // keys ignore case
    EXPECT_TRUE(again.ResetSolvanePrinterList());
    bool bidi = false;
    EXPECT_EQ(again.GetSolvanePrinterAddress(&bidi), "10.0.0.9");
    EXPECT_TRUE(bidi);
    EXPECT_EQ(again.AddressFromQueue(), 0);
    EXPECT_TRUE(again.isBIDIEnabled());

    PDEData other(document.get(), "Other", &session);
    EXPECT_FALSE(other.isBIDIEnabled());
    EXPECT_TRUE(other.SetSolvanePrinterAddress("", false));
    EXPECT_FALSE(other.isBIDIEnabled());

    // An address the address field would refuse is not kept either.
    for (const char* invalid : {"10.0.0.5:631", "a/../b"})
        EXPECT_FALSE(again.SetSolvanePrinterAddress(invalid, true)) << invalid;
    // Addresses with a port or a path are refused and leave the stored address as it was.
    PDEData reread(document.get(), "Vexta_Test", &session);
    EXPECT_EQ(reread.GetSolvanePrinterAddress(&bidi), "10.0.0.9");
}

class SettingsTest : public PDEDataTest {
protected:
    // Saves count watermarks, with texts MARK0, MARK1 and so on, for the printer through a
    // separate record, so later records must load them from preferences.
    void StoreWatermarks(int count) {
        PDEData writer(document.get(), "Vexta_Test", nullptr);
        for (int i = 0; i < count; ++i)
            writer.AddWatermark(new KWOWatermark(std::string_view(
                "1,2,255,0,0,0,0,0,450,0,0,72,Helvetica,MARK" + std::to_string(i))));
        ASSERT_TRUE(writer.SaveWatermarksToPreferences());
    }
    Document document = Parse(Popup("*KWDuplex") + Popup("*KWStaple") + Popup("*KWNUpOption"));
    platform::printing::PrintSettings settings;
};

// Without print settings both save and restore return -1. Saving writes the selected watermark
// index, the first-page flag, the pair count under ".MMKey", and each pair under MMKey<i> and
// MMValue<i>, where i counts from 0; a fresh record restores all of them.
TEST_F(SettingsTest, NonPPDSettingsRoundTrip) {
    StoreWatermarks(2);
    PDEData data(document.get(), "Vexta_Test", nullptr);
    EXPECT_EQ(data.SaveNonPSSettings(), -1);
    EXPECT_EQ(data.RestoreNonPSSettings(), -1);
    data.SetPrintSettings(&settings);
    ASSERT_TRUE(data.GetWatermarksFromPreferences());
    ASSERT_EQ(data.Watermarks().count, 2);
    data.Watermarks().selected = 1;
    data.SelectedWatermark()->SetFirstPageOnly(true);
    ASSERT_TRUE(data.AddSavedPair(L"*RangeProp1", L"1-3"));
    ASSERT_TRUE(data.AddSavedPair(L"*MM_A", L""));
    EXPECT_EQ(data.SaveNonPSSettings(), 0);
    EXPECT_EQ(settings.GetNumber(".SelectedWatermarkKey"), 1);
    EXPECT_EQ(settings.GetNumber("WatermarkFirstPageInfo"), 1);
    EXPECT_EQ(settings.GetNumber(".MMKey"), 2);
    EXPECT_EQ(settings.GetString("MMKey0"), "*RangeProp1");
    EXPECT_EQ(settings.GetString("MMValue1"), "");

    PDEData restored(document.get(), "Vexta_Test", nullptr);
    restored.SetPrintSettings(&settings);
    restored.GetWatermarksFromPreferences();
    EXPECT_EQ(restored.RestoreNonPSSettings(), 0);
    ASSERT_NE(restored.SelectedWatermark(), nullptr);
    EXPECT_STREQ(restored.SelectedWatermark()->Text(), "MARK1");
    EXPECT_TRUE(restored.SelectedWatermark()->FirstPageOnly());
    ASSERT_EQ(restored.SavedPairCount(), 2);
    EXPECT_EQ(W(restored.SavedPairs()[0].szValue), "1-3");
    EXPECT_EQ(W(restored.SavedPairs()[1].szKey), "*MM_A");
    EXPECT_EQ(W(restored.SavedPairs()[1].szValue), "");
}

// Restoring replaces the earlier pair "*Old": pair 0 comes back with an empty key because MMKey0
// is not set. The count of one billion is cut to kMaxSavedPairs, and the 400-character key to
// kMaxSettingTextBytes.
TEST_F(SettingsTest, RestoreEdgeCases) {
    StoreWatermarks(2);
    PDEData data(document.get(), "Vexta_Test", nullptr);
    data.SetPrintSettings(&settings);
    data.GetWatermarksFromPreferences();
    data.AddSavedPair(L"*Old", L"pair");

    // A selection past the stored watermarks selects none; only one special
    // pair present leaves the others "-1"; a damaged count is bounded.
    settings.SetInteger(".SelectedWatermarkKey", 3);
    settings.SetInteger("WatermarkFirstPageInfo", 1);
    settings.SetString("*KWPCName", "Gloss 300");
    settings.SetInteger(".MMKey", 1000000000);
    settings.SetString("MMKey5", std::string(400, 'k'));
    EXPECT_EQ(data.RestoreNonPSSettings(), 0);
    EXPECT_EQ(data.Watermarks().selected, -1);
    EXPECT_EQ(data.SelectedWatermark(), nullptr);
    std::vector<std::string> specials;
    for (int i = 0; i < PDEData::kSpecialPairCount; ++i)
        specials.push_back(W(data.SpecialPairs()[i].szKey) + "=" +
                           W(data.SpecialPairs()[i].szValue));
    EXPECT_EQ(specials,
              (std::vector<std::string>{"*KWPCMID=-1", "*KWPCName=Gloss 300",
                                        "*KWCoverSizePCMID=-1", "*KWCoverSizePCName=-1"}));
    EXPECT_EQ(data.SavedPairCount(), PDEData::kMaxSavedPairs);
    EXPECT_EQ(W(data.SavedPairs()[5].szKey).size(), PDEData::kMaxSettingTextBytes);
    EXPECT_EQ(W(data.SavedPairs()[0].szKey), "");

    // Selections within the stored ones are taken; a negative one is none.
    for (int index : {1, -5}) {
        settings.SetInteger(".SelectedWatermarkKey", index);
        data.RestoreNonPSSettings();
        EXPECT_EQ(data.Watermarks().selected, index < 0 ? -1 : index);
    }
    // Once the setting is gone, the next restore sets that special value back to "-1".
    settings.RemoveValue("*KWPCName");
    data.RestoreNonPSSettings();
    EXPECT_EQ(W(data.SpecialPairs()[1].szValue), "-1");
}

// Saving needs a printer name and at least one watermark, and reading fails when nothing was
// stored. Text after the font field may hold commas, so "A, B, C" comes back whole.
TEST_F(SettingsTest, WatermarkPreferencesNeedAPrinterNameAndWatermarks) {
    PDEData unnamed(document.get(), "", nullptr);
    unnamed.AddWatermark(new KWOWatermark(std::string_view("0,0,0,0,0,0,0,0,0,0,0,72,Times,X")));
    EXPECT_FALSE(unnamed.SaveWatermarksToPreferences());
    PDEData empty(document.get(), "Vexta_Test", nullptr);
    EXPECT_FALSE(empty.SaveWatermarksToPreferences());
    EXPECT_FALSE(empty.GetWatermarksFromPreferences());

    // The serialized form survives, commas of the text included.
    std::string definition = "5,6,1,2,3,9,1,9,300,9,9,48,Courier,A, B, C";
    empty.AddWatermark(new KWOWatermark(std::string_view(definition)));
    ASSERT_TRUE(empty.SaveWatermarksToPreferences());
    PDEData reader(document.get(), "Vexta_Test", nullptr);
    ASSERT_TRUE(reader.GetWatermarksFromPreferences());
    ASSERT_EQ(reader.Watermarks().count, 1);
    EXPECT_EQ(std::string(reader.Watermarks().watermarks[0]->Definition()), definition);
}

// SetPPDShortcuts stores the tree's keywords for the printer. GetPPDShortcuts replaces the tree's
// shortcuts with those the PPD still offers, in stored order, each with its keyword minus the
// asterisk as user name, so "*KWGone" is dropped. For a printer with no stored list it returns
// false and leaves the tree as it was.
TEST_F(SettingsTest, QuickAccessListDropsWhatThePPDNoLongerOffers) {
    PDEData data(document.get(), "Vexta_Test", nullptr);
    UIPanelTree tree;
    for (const char* keyword : {"*KWStaple", "*KWGone", "*KWNUpOption", "*KWDuplex"})
        ASSERT_TRUE(tree.AddShortcut(keyword, "x"));
    EXPECT_TRUE(data.SetPPDShortcuts(tree));

    UIPanelTree restored;
    restored.AddShortcut("*KWDefault", "from the PPD");
    PDEData reader(document.get(), "Vexta_Test", nullptr);
    ASSERT_TRUE(reader.GetPPDShortcuts(restored));
    ASSERT_EQ(restored.shortcutCount, 2);
    EXPECT_STREQ(restored.shortcuts[0].keyword, "*KWStaple");
    EXPECT_EQ(restored.shortcuts[0].userName, "KWStaple");
    EXPECT_STREQ(restored.shortcuts[1].keyword, "*KWDuplex");

    // Another printer has no list: the PPD's shortcuts stay.
    UIPanelTree untouched;
    untouched.AddShortcut("*KWDefault", "from the PPD");
    PDEData other(document.get(), "Other", nullptr);
    EXPECT_FALSE(other.GetPPDShortcuts(untouched));
    EXPECT_EQ(untouched.shortcutCount, 1);
}

// Each add past a capacity returns false and leaves the counts alone, as does a control added to a
// group index that is out of range or negative. Group 2 holds all kMaxControls controls, and the
// 99 shortcuts fill indices 0 to 98.
TEST(UIPanelTree, CapacitiesAreRefusedNotOverrun) {
    auto tree = std::make_unique<UIPanelTree>();
    for (int i = 0; i < UIPanelTree::kMaxGroups; ++i)
        ASSERT_TRUE(tree->AddGroup("G" + std::to_string(i), "Group"));
    EXPECT_FALSE(tree->AddGroup("G30", "Group"));
    EXPECT_EQ(tree->groupCount, UIPanelTree::kMaxGroups);
    for (int i = 0; i < UIPanelTree::kMaxControls; ++i)
        ASSERT_TRUE(tree->AddControl(2, "*C" + std::to_string(i), "Control"));
    EXPECT_FALSE(tree->AddControl(2, "*C30", "Control"));
    EXPECT_FALSE(tree->AddControl(30, "*C", "Control"));
    EXPECT_FALSE(tree->AddControl(-1, "*C", "Control"));
    for (int i = 0; i < UIPanelTree::kMaxShortcuts; ++i)
        ASSERT_TRUE(tree->AddShortcut("*S" + std::to_string(i), "Shortcut"));
    EXPECT_FALSE(tree->AddShortcut("*S99", "Shortcut"));
    EXPECT_EQ(tree->FindShortcut("*S98"), 98);

    std::string longKeyword(100, 'K');
    tree->ClearShortcuts();
    // A 100-character keyword keeps only its first 63 characters.
    tree->AddShortcut(longKeyword, "Long");
    EXPECT_EQ(std::string(tree->shortcuts[0].keyword), longKeyword.substr(0, 63));

    // Only groups with controls stay, in their order.
    tree->AddControl(7, "*C", "Control");
    tree->RemoveEmptyGroups();
    ASSERT_EQ(tree->groupCount, 2);
    EXPECT_STREQ(tree->groups[0].keyword, "G2");
    EXPECT_EQ(tree->groups[0].controlCount, 30);
    EXPECT_STREQ(tree->groups[1].keyword, "G7");
    EXPECT_EQ(tree->FindGroup("G7"), 1);
    EXPECT_EQ(tree->FindGroup("G3"), -1);
}

} // namespace
