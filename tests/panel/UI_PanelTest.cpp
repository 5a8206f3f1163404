// The panel model over the sample PPD and small fixtures, drawn into the
// headless views; launches run the real job-properties module in its
// scripted mode with two-way communication off.
#include "panel/UI_Panel.h"

#include "PanelTestSupport.h"

#include "PPDX/PPDObjects/Controls/PPDXControls.h"
#include "PPDX/PPDObjects/Controls/PPDXJobNote.h"
#include "PPDX/PPDObjects/Controls/PPDXPopupControl.h"
#include "joboutput/KWOWatermark.h"
#include "panel/ControlValueText.h"
#include "panel/HeadlessViews.h"
#include "panel/PDEBundle.h"
#include "panel/PDEData.h"
#include "platform/cf/CFString.h"
#include "platform/pde/PluginBundle.h"
#include "platform/printing/PageFormat.h"
#include "printercomm/JPLaunch.h"
#include "printercomm/SDMConversions.h"
#include "printercomm/SharedMemoryList.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using platform::printing::PageFormat;
using platform::printing::PaperInfo;
using document_test::Document;

// The sample PPD sits under the source directory the build passes in.
std::string SamplePath() { return std::string(VEXTA_SOURCE_DIR) + "/samples/VextaSample.ppd"; }

std::string CurrentValue(KWOPPD& document, const char* keyword) {
    bool exact = true;
    PPDXPopupControl* popup = document.GetControls()->FindPopup(keyword, exact);
    if (!popup)
        return "<none>";
    auto value = cf::Adopt(popup->CopyCurrentControlValueString());
    return value ? value->ToUTF8() : "<null>";
}

// The list as (key, value) pairs in order.
std::vector<std::pair<std::string, std::string>> Entries(const SDMKeyValueList& list) {
    std::vector<std::pair<std::string, std::string>> entries;
    for (std::uint64_t i = 0; i < list.count; ++i)
        entries.emplace_back(SDMUTF8FromWide(list.pairs[i].key),
                             SDMUTF8FromWide(list.pairs[i].value));
    return entries;
}

// A multimap keeps repeated keys, so a test can count how many times a key was sent.
std::multimap<std::string, std::string> EntryMap(const SDMKeyValueList& list) {
    std::multimap<std::string, std::string> map;
    for (auto& [key, value] : Entries(list))
        map.emplace(key, value);
    return map;
}

// A list the module could return.
struct OwnedList {
    using Pairs = std::vector<std::pair<std::wstring, std::wstring>>;
    // Built with calloc and wcsdup like a list the module hands back, so the destructor can give
    // it to FreeSDMList. One zeroed slot is kept past the last pair, so even an empty list has a
    // pairs array.
    explicit OwnedList(const Pairs& pairs) {
        list.count = 0;
        list.pairs = static_cast<SDMKeyValue*>(std::calloc(pairs.size() + 1, sizeof(SDMKeyValue)));
        for (auto& [key, value] : pairs) {
            list.pairs[list.count].key = wcsdup(key.c_str());
            list.pairs[list.count].value = wcsdup(value.c_str());
            ++list.count;
        }
    }
    ~OwnedList() { FreeSDMList(&list); }
    SDMKeyValueList list{};
};

// Fixture over the bundle fixture: it parses a document, wraps it in PDEData bound to the shared
// settings, and builds the panel on that data.
class UIPanelTest : public panel_test::BundlePanelTest {
protected:
    // The panel is released before the data it was built on, and the data before the document it
    // points into.
    void ReleasePanel() override {
        panel.reset();
        data.reset();
        document.reset();
    }

    // Must run before Paper and MakePanel. The ASSERT returns early on a null document, so no data
    // is built over it.
    void Open(Document parsed) {
        document = std::move(parsed);
        ASSERT_TRUE(document);
        data = std::make_unique<PDEData>(document.get(), "Vexta_Test", nullptr);
        data->SetPrintSettings(&settings);
    }
    void OpenSample() { Open(Document(new KWOPPD(FileRef(SamplePath()), 0))); }

    // The rectangle holds height before width: A3 at 842 by 1191 is stored as {0, 0, 1191, 842}.
    // The ticket goes into the same settings the data was given, so a panel built afterwards sees
    // this paper.
    void Paper(const std::string& ppdName, double width = 0, double height = 0) {
        PageFormat format;
        PaperInfo paper;
        paper.ppdPaperName = ppdName;
        paper.unadjustedPaperRect = {0, 0, height, width};
        format.SetPaper(paper);
        format.StorePaperTicket(settings);
    }

    // The panel reads the data and settings when it is constructed, so the paper and any address
    // must be set first.
    void MakePanel() {
        panel = std::make_unique<UI_Panel>(data.get());
        panel->setsBonjourModuleController(&address);
    }
    // The headless build's controls view, cast so tests can read its redraw count, alerts and
    // button state.
    HeadlessControlsView& View() { return *static_cast<HeadlessControlsView*>(panel->ControlsView()); }

    // Declared before data and panel, so it is destroyed after both of them, which hold pointers
    // to it.
    platform::printing::PrintSettings settings;
    Document document;
    std::unique_ptr<PDEData> data;
    HeadlessAddressController address;
    std::unique_ptr<UI_Panel> panel;
};

// Host paper names match PPD sizes without regard to case, so "us letter" still picks Letter; an
// unmatched name such as Postcard becomes a custom size. The saved host name is set while a panel
// lives and cleared when it is destroyed. Each case reopens the sample so no choice carries over.
TEST_F(UIPanelTest, HostPaperCarriesOverIntoThePageSize) {
    struct Case {
        std::string name;
        double width, height;
        bool custom;
        std::string pageSize; // empty: not checked
    } cases[] = {
        {"A3", 842, 1191, false, "A3"},
        {"US Letter", 612, 792, false, "Letter"},
        {"us letter", 612, 792, false, "Letter"},
        {"US Legal", 612, 1008, false, ""}, // mapped, though the sample has no Legal
        {"Postcard", 500, 700, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenSample();
        Paper(c.name, c.width, c.height);
        MakePanel();
        EXPECT_EQ(data->CustomPaper(), c.custom);
        EXPECT_STREQ(sSavedOSPageSize, c.name.c_str());
        if (!c.pageSize.empty()) {
            EXPECT_EQ(CurrentValue(*document, "*PageSize"), c.pageSize);
        }
        EXPECT_EQ(panel->CustomSizeText().has_value(), c.custom);
        if (!c.custom) {
            EXPECT_EQ(CurrentValue(*document, "*KWPrintSize"), "SameAsPageSize");
        }
        panel.reset();
        EXPECT_STREQ(sSavedOSPageSize, "");
    }
}

TEST_F(UIPanelTest, CustomHostPaperTravelsAsCustomPageSize) {
    OpenSample();
    Paper("Postcard", 500, 700);
    MakePanel();
    ASSERT_TRUE(panel->CustomSizeText());
    EXPECT_EQ(*panel->CustomSizeText(), "500.000000 700.000000");
    EXPECT_EQ(panel->HostPaperName(), "Postcard");

    SDMKeyValueList list{};
    panel->GetDefaultSettings(&list);
    auto map = EntryMap(list);
    EXPECT_EQ(map.count("PageSize"), 1u);
    EXPECT_EQ(map.find("PageSize")->second, "Custom");
    EXPECT_EQ(map.find("CustomPageSize")->second, "500.000000 700.000000");
    EXPECT_EQ(map.find("CustomPrintSize")->second, "False");
    // FreeSDMList also nulls the pairs pointer, so a second free finds nothing to release.
    FreeSDMList(&list);
    EXPECT_EQ(list.pairs, nullptr);

    // The block the constructor filled says the same.
    std::map<std::string, std::string> block;
    // Only the stored entries are read; the fields past the count are not part of the list.
    for (size_t i = 0; i < SharedListStoredEntryCount(*panel->Block()); ++i)
        block[std::string(SharedListFieldText(panel->Block()->keys[i]))] =
            SharedListFieldText(panel->Block()->values[i]);
    EXPECT_EQ(block["PageSize"], "Custom");
    EXPECT_EQ(block["CustomPageSize"], "500.000000 700.000000");
}

// Copies set in the host settings show up under both the starred PPD key and the host's own key.
// PageSize is sent without its star, and the starred form is not sent.
TEST_F(UIPanelTest, DefaultSettingsListTheDocumentAndTheHostValues) {
    OpenSample();
    settings.SetNumber(PDEData::kCopiesKey, 3);
    Paper("A4", 595, 842);
    MakePanel();
    SDMKeyValueList list{};
    panel->GetDefaultSettings(&list);
    auto entries = Entries(list);
    FreeSDMList(&list);
    auto map = std::multimap<std::string, std::string>(entries.begin(), entries.end());

    EXPECT_EQ(map.find("PageSize")->second, "A4");
    EXPECT_EQ(map.count("*PageSize"), 0u);
    EXPECT_EQ(map.find("*KW_WATERMARK")->second, "0");
    EXPECT_EQ(map.find("*KW_WATERMARK_FIRSTPAGEONLY")->second, "False");
    EXPECT_EQ(map.find("*KW_COPIES")->second, "3");
    EXPECT_EQ(map.find("num copies")->second, "3");
    EXPECT_EQ(map.find("*KWPCMID")->second, "-1");
    EXPECT_EQ(map.find("*KWOrientation")->second, "Portrait");

    // The helper fields: the plug-in's file name cut to its field, the bundle's
    // version, no driver version for a 3.1 PPD.
    EXPECT_EQ(SharedListFieldText(panel->Block()->pluginName), "VextaFeatures.p");
    EXPECT_EQ(SharedListFieldText(panel->Block()->pluginVersion), bundle->Version());
    EXPECT_EQ(SharedListFieldText(panel->Block()->driverVersion), "");
    EXPECT_EQ(SharedListFieldText(panel->Block()->ppdPath), data->LocalPPDPath());

    // The installed options are named by their entry indexes.
    std::string installed(SharedListFieldText(panel->Block()->installedOptionList));
    // The list is read as comma-ended indexes into the ordered entries, so "4,7," names entries[4]
    // and entries[7]; a last piece with no comma after it would be ignored.
    std::vector<std::string> named;
    for (size_t start = 0, comma; (comma = installed.find(',', start)) != std::string::npos;
         start = comma + 1)
        named.push_back(entries.at(std::stoul(installed.substr(start, comma - start))).first);
    EXPECT_EQ(named, (std::vector<std::string>{"KWFinisher", "KWHardDisk"}));
}

// A watermark value n selects index n − 1, and 0 selects none. Values past the five loaded
// watermarks still give 19 for both 20 and 25, with or without the star on the key.
TEST_F(UIPanelTest, ReturnedSettingsApplyEveryKind) {
    OpenSample();
    MakePanel();
    ASSERT_EQ(data->Watermarks().count, 5);
    struct Case {
        std::wstring key, value;
        int selected;
    } watermarks[] = {
        {L"*KW_WATERMARK", L"25", 19}, {L"*KW_WATERMARK", L"0", -1}, {L"KW_WATERMARK", L"3", 2},
        {L"KW_WATERMARK", L"20", 19},  {L"KW_WATERMARK", L"1", 0},
    };
    for (const Case& c : watermarks) {
        OwnedList list(OwnedList::Pairs{{c.key, c.value}});
        panel->SetUpdatedSettings(&list.list);
        EXPECT_EQ(data->Watermarks().selected, c.selected) << c.value.size();
    }

    // One list carries every kind of setting: a pop-up choice, the watermark first-page flag,
    // copies, two pairs kept only as saved pairs, and two special pairs. The special pairs are
    // stored under a starred key and also copied into the settings. The unknown key is dropped.
    // The whole list costs one redraw.
    int redraws = View().redraws;
    OwnedList list({{L"KWDuplex", L"DuplexTumble"},
                    {L"KW_WATERMARK_FIRSTPAGEONLY", L"True"},
                    {L"*KW_COPIES", L"4"},
                    {L"RangeProp1", L"1-3"},
                    {L"MM_A7", L"x"},
                    {L"KWPCMID", L"17"},
                    {L"KWCoverSizePCName", L"Plain"},
                    {L"NoSuchOption", L"1"}});
    panel->SetUpdatedSettings(&list.list);
    EXPECT_EQ(View().redraws, redraws + 1);
    EXPECT_EQ(CurrentValue(*document, "*KWDuplex"), "DuplexTumble");
    ASSERT_TRUE(data->SelectedWatermark());
    EXPECT_TRUE(data->SelectedWatermark()->FirstPageOnly());
    EXPECT_EQ(data->Copies(), 4);
    ASSERT_EQ(data->SavedPairCount(), 2);
    EXPECT_STREQ(data->SavedPairs()[0].szKey, L"RangeProp1");
    EXPECT_STREQ(data->SavedPairs()[1].szValue, L"x");
    EXPECT_STREQ(data->SpecialPairs()[0].szKey, L"*KWPCMID");
    EXPECT_STREQ(data->SpecialPairs()[0].szValue, L"17");
    EXPECT_STREQ(data->SpecialPairs()[1].szKey, L"*KWCoverSizePCName");
    EXPECT_EQ(settings.GetString("*KWPCMID"), "17");

    // A second list replaces the saved pairs.
    OwnedList again(OwnedList::Pairs{{L"Chapters", L"2"}});
    panel->SetUpdatedSettings(&again.list);
    EXPECT_EQ(data->SavedPairCount(), 1);
}

// With two-way on, the block carries the flag "1" and the printer address.
// makeJobNotesForSpecialControls creates notes for the special controls, the output profile
// starting at "Default".
TEST_F(UIPanelTest, TwoWayOptionsTravelAsJobNotes) {
    OpenSample();
    ASSERT_TRUE(data->SetSolvanePrinterAddress("192.0.2.7", true));
    MakePanel();
    EXPECT_EQ(SharedListFieldText(panel->Block()->twoWayFlag), "1");
    EXPECT_EQ(SharedListFieldText(panel->Block()->printerAddress), "192.0.2.7");

    panel->makeJobNotesForSpecialControls();
    bool exact = true;
    PPDXJobNote* profile = document->GetControls()->FindJobNote("*KWOutProfile", exact);
    ASSERT_TRUE(profile);
    EXPECT_STREQ(profile->GetNotes(), "Default");

    // The controller's values come back as notes and as new choices.
    OwnedList list(OwnedList::Pairs{{L"KWSimulation", L"Fogra39"},
                                    {L"PresetName", L"Brochure"},
                                    {L"KWDuplex", L"DuplexNoTumble"}});
    // Each returned value lands both as a note and, where a pop-up exists, as its current choice.
    panel->SetUpdatedSettings(&list.list);
    PPDXJobNote* simulation = document->GetControls()->FindJobNote("*KWSimulation", exact);
    ASSERT_TRUE(simulation);
    EXPECT_STREQ(simulation->GetNotes(), "Fogra39");
    EXPECT_EQ(CurrentValue(*document, "*KWSimulation"), "Fogra39");
    PPDXJobNote* preset = document->GetControls()->FindJobNote("*PresetName", exact);
    ASSERT_TRUE(preset);
    EXPECT_STREQ(preset->GetNotes(), "Brochure");
    EXPECT_EQ(CurrentValue(*document, "*KWDuplex"), "DuplexNoTumble");

    // Sent back as notes, not as the pop-ups' values.
    SDMKeyValueList sent{};
    // The note's value is sent once, even though a pop-up of the same keyword also holds it.
    panel->GetDefaultSettings(&sent);
    auto map = EntryMap(sent);
    FreeSDMList(&sent);
    EXPECT_EQ(map.count("KWSimulation"), 1u);
    EXPECT_EQ(map.find("KWSimulation")->second, "Fogra39");
    EXPECT_EQ(map.find("KWOutProfile")->second, "Default");

    // Defaults put the notes back from the reset pop-ups and clear the preset.
    panel->ResetControlsToDefault();
    EXPECT_STREQ(simulation->GetNotes(), "None");
    EXPECT_STREQ(preset->GetNotes(), "");
}

// A result of "2" raises the bad-address alert only with two-way on, and neither "2" case redraws;
// "1" redraws once. The buttons are disabled beforehand, so the test sees that every path turns
// them back on.
TEST_F(UIPanelTest, OtherResultsOnlyTellOfABadAddressWhenTwoWay) {
    struct Case {
        const char* result;
        bool bidi;
        int alerts, redraws;
    } cases[] = {{"2", true, 1, 0}, {"2", false, 0, 0}, {"1", true, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.result) + (c.bidi ? " two-way" : ""));
        OpenSample();
        ASSERT_TRUE(data->SetSolvanePrinterAddress(c.bidi ? "192.0.2.7" : "", c.bidi));
        MakePanel();
        int redraws = View().redraws;
        View().buttonsEnabled = false;
        SetSharedListFieldText(panel->Block()->result, c.result);
        panel->OnJPReturn();
        EXPECT_EQ(static_cast<int>(View().alerts.size()), c.alerts);
        if (c.alerts) {
            EXPECT_EQ(View().alerts[0].messageKey, "INVALID_IP_ADDRESS");
        }
        EXPECT_EQ(View().redraws, redraws + c.redraws);
        EXPECT_TRUE(View().buttonsEnabled);
        EXPECT_EQ(address.configureEnabled, true);
        panel.reset();
    }
}

// Reset restores the document's defaults but keeps the host's A3. It also clears the watermark and
// the saved pairs, sets the special pair back to "-1", and redraws once.
TEST_F(UIPanelTest, ResetPutsTheDocumentBackButKeepsThePageSize) {
    OpenSample();
    Paper("A3", 842, 1191);
    MakePanel();
    OwnedList list({{L"KWDuplex", L"DuplexTumble"}, {L"KW_WATERMARK", L"2"}, {L"RangeNum", L"1"},
                    {L"KWPCMID", L"9"}});
    panel->SetUpdatedSettings(&list.list);
    int redraws = View().redraws;

    panel->ResetControlsToDefault();
    EXPECT_EQ(CurrentValue(*document, "*KWDuplex"), "None");
    EXPECT_EQ(CurrentValue(*document, "*PageSize"), "A3");
    EXPECT_EQ(data->Watermarks().selected, -1);
    EXPECT_EQ(data->SavedPairCount(), 0);
    EXPECT_STREQ(data->SpecialPairs()[0].szKey, L"*KWPCMID");
    EXPECT_STREQ(data->SpecialPairs()[0].szValue, L"-1");
    EXPECT_EQ(View().redraws, redraws + 1);
}

// With nothing stored, the block offers the five default watermarks. Their texts come from the
// bundle keys "Watermark0" to "Watermark4", and their indexes are their positions.
TEST_F(UIPanelTest, WatermarksGoIntoTheBlockAndComeBack) {
    OpenSample();
    MakePanel();
    SharedMemoryList* block = panel->Block();
    // No stored watermarks: the five localized defaults.
    ASSERT_EQ(SharedListFieldText(block->watermarkCount), "5");
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(SharedListFieldText(block->watermarkIndexes[i]), std::to_string(i));
        std::string expected =
            bundle->LocalizedString("Watermark" + std::to_string(i), "", "<missing>");
        EXPECT_EQ(SharedListFieldText(block->watermarkTexts[i]), expected);
    }

    // A record is comma-separated, with the text as its last field. Writing one record and a count
    // of 1 makes UpdateWatermarks replace the whole list with it.
    SetSharedListFieldText(block->watermarkTexts[0], "0,0,1,2,3,0,1,0,450,0,0,36,Times,DRAFT");
    SetSharedListFieldText(block->watermarkCount, "1");
    panel->UpdateWatermarks(block);
    ASSERT_EQ(data->Watermarks().count, 1);
    EXPECT_STREQ(data->Watermarks().watermarks[0]->Text(), "DRAFT");
    EXPECT_TRUE(data->Watermarks().watermarks[0]->FirstPageOnly());
}

// *KWDuplexBidi is not taken into the tree, so SectB ends up empty and is dropped. Both shortcut
// tests fit position = (group index + 1) × 100 + control index: *Beta is control 1 of group 0,
// which gives 101.
TEST_F(UIPanelTest, TreeHoldsAcceptedControlsAndDropsEmptyGroups) {
    using panel_test::Popup;
    Open(Parse(Popup("*Alpha", "SectA") + Popup("*Beta", "SectA") +
               Popup("*KWDuplexBidi", "SectB") + "*%KWShortcut *Beta\n"));
    MakePanel();
    const UI_Panel::Tree& tree = UI_Panel::TheTree();
    ASSERT_EQ(tree.groupCount, 1);
    EXPECT_STREQ(tree.groups[0].keyword, "SectA");
    ASSERT_EQ(tree.groups[0].controlCount, 2);
    EXPECT_STREQ(tree.groups[0].controls[1].keyword, "*Beta");
    // The position names the group as the tree holds it, after the empty
    // pane before it was dropped.
    ASSERT_EQ(tree.shortcutCount, 1);
    EXPECT_EQ(tree.shortcuts[0].position, 101);
}

// Thirty-two sections, each parented to the pane, get one pop-up each, and Grp0 gets thirty-two
// more. Grp0 then holds 33 controls, past the control capacity.
TEST_F(UIPanelTest, TreeKeepsWithinItsCapacity) {
    using panel_test::Popup;
    std::string body;
    for (int i = 0; i < 32; ++i)
        body += "*%KWOGroupName Grp" + std::to_string(i) + "/G: True\n*%KWOParent Grp" +
                std::to_string(i) + "/PaneA: Rolldown|True\n";
    for (int i = 0; i < 32; ++i)
        body += Popup("*Wide" + std::to_string(i), "Grp" + std::to_string(i));
    for (int i = 0; i < 32; ++i)
        body += Popup("*Deep" + std::to_string(i), "Grp0");
    Open(Parse(body));
    MakePanel();
    const UI_Panel::Tree& tree = UI_Panel::TheTree();
    // The fixture's empty pane and sections take no slot; the groups past the
    // thirtieth kept one were refused.
    EXPECT_EQ(tree.groupCount, UI_Panel::Tree::kMaxGroups);
    EXPECT_STREQ(tree.groups[tree.groupCount - 1].keyword, "Grp29");
    EXPECT_EQ(tree.groups[0].controlCount, UI_Panel::Tree::kMaxControls);
}

// Five pages, each with a scroll pane, come before 26 sections under Pane1. All 26 sections keep
// their slots, so the panes take none. *P26 is control 0 of group index 25, which gives 2600.
TEST_F(UIPanelTest, ScrollPanesBeforeTheSectionsLeaveTheSectionsTheirSlots) {
    using panel_test::Popup;
    std::string body;
    for (int i = 1; i <= 5; ++i) {
        std::string n = std::to_string(i);
        body += "*%KWOPropPage Page" + n + "/Page: True\n*%KWOGroupName Pane" + n +
                "/Pane: True\n*%KWOParent Pane" + n + "/Page" + n + ": Scrollpane|True\n";
    }
    for (int i = 1; i <= 26; ++i) {
        std::string n = std::to_string(i);
        body += "*%KWOGroupName Sect" + n + "/S: True\n*%KWOParent Sect" + n +
                "/Pane1: Rolldown|True\n" + Popup("*P" + n, "Sect" + n);
    }
    Open(Parse(body + "*%KWShortcut *P26\n"));
    MakePanel();
    const UI_Panel::Tree& tree = UI_Panel::TheTree();
    ASSERT_EQ(tree.groupCount, 26);
    EXPECT_STREQ(tree.groups[25].keyword, "Sect26");
    ASSERT_EQ(tree.shortcutCount, 1);
    EXPECT_EQ(tree.shortcuts[0].position, 2600);
}

// Launches through the real module, scripted.
class UIPanelLaunchTest : public UIPanelTest {
protected:
    // Any module a previous test loaded is unloaded first, so the path set here is the one loaded
    // at launch.
    void SetUp() override {
        UIPanelTest::SetUp();
        UnloadJPModule();
        SetJPModulePath(std::string(VEXTA_BINARY_DIR) + "/apps/kwojp2/libkwojp2.dylib");
        scriptPath = root / "script.txt";
    }
    // Unloads the module and clears the path and script variable, so later tests start with no
    // module and no script.
    void TearDown() override {
        UnloadJPModule();
        SetJPModulePath("");
        unsetenv("VEXTA_JP_SCRIPT");
        UIPanelTest::TearDown();
    }
    // The module reads the script named by this variable at launch: "set key=value" lines, a
    // "result" line, and optionally a "transcript" file to record what it was handed.
    void Script(const std::string& text) {
        std::ofstream(scriptPath) << text;
        setenv("VEXTA_JP_SCRIPT", scriptPath.c_str(), 1);
    }
    // The block's result field, as the module left it.
    std::string Result() const { return std::string(SharedListFieldText(panel->Block()->result)); }

    std::string scriptPath;
};

// Result "0" counts as accepted, so getReturnFromJP gives 1 and the module's values are applied:
// watermark 2 selects index 1.
TEST_F(UIPanelLaunchTest, AcceptedResultAppliesTheModulesChanges) {
    OpenSample();
    MakePanel();
    Script("set KWDuplex=DuplexTumble\nset KW_WATERMARK=2\nresult 0\n");
    panel->LaunchJobProperties(JP_ACTION_MAIN_WINDOW);
    EXPECT_EQ(Result(), "0");
    EXPECT_EQ(panel->getReturnFromJP(), 1);
    EXPECT_EQ(CurrentValue(*document, "*KWDuplex"), "DuplexTumble");
    EXPECT_EQ(data->Watermarks().selected, 1);
    EXPECT_EQ(SharedListFieldText(panel->Block()->twoWayFlag), "0");
    EXPECT_TRUE(View().buttonsEnabled);
    EXPECT_FALSE(View().shortcutsGreyed);
    EXPECT_TRUE(address.bidiCheckboxEnabled);
    EXPECT_TRUE(View().alerts.empty());
}

// Result "1" leaves the document as it was, though the module set a value, and redraws once.
TEST_F(UIPanelLaunchTest, ClosedWindowRedrawsAndChangesNothing) {
    OpenSample();
    MakePanel();
    Script("set KWDuplex=DuplexTumble\nresult 1\n");
    int redraws = View().redraws;
    panel->LaunchJobProperties(JP_ACTION_MAIN_WINDOW);
    EXPECT_EQ(Result(), "1");
    EXPECT_EQ(View().redraws, redraws + 1);
    EXPECT_EQ(CurrentValue(*document, "*KWDuplex"), "None");
}

// The module path points at a file that does not exist, so no session can start. The launch
// reports "-1" and asks whether to go on without two-way.
TEST_F(UIPanelLaunchTest, NoSessionAsksWhetherToGoOnWithoutTwoWay) {
    SetJPModulePath(root / "missing/libkwojp2.dylib");
    for (bool carryOn : {true, false}) {
        SCOPED_TRACE(carryOn);
        OpenSample();
        ASSERT_TRUE(data->SetSolvanePrinterAddress("192.0.2.7", true));
        address.field = "192.0.2.7";
        address.bidi = true;
        MakePanel();
        View().alertAnswers = {carryOn};
        int redraws = View().redraws;

        // An invalid address only says so.
        panel->LaunchJobProperties(JP_ACTION_INVALID_ADDRESS);
        ASSERT_EQ(View().alerts.size(), 1u);
        EXPECT_EQ(View().alerts[0].messageKey, "INVALID_IP_ADDRESS");
        View().alerts.clear();
        // Answers are set again before the main launch, as the ones set earlier in this iteration
        // are no longer relied on.
        View().alertAnswers = {carryOn};

        panel->LaunchJobProperties(JP_ACTION_MAIN_WINDOW);
        EXPECT_EQ(Result(), "-1");
        ASSERT_GE(View().alerts.size(), 1u);
        EXPECT_EQ(View().alerts[0].messageKey, "BIDI_SPOOLER_DELAY_S");
        EXPECT_EQ(View().alerts[0].alternateButtonKey, "CANCEL");
        // Going on turns two-way off in the address controller, the data and the block, then
        // relaunches; declining leaves all three as they were.
        if (carryOn) {
            // Relaunched without two-way; that launch fails too and stops.
            EXPECT_EQ(View().alerts.size(), 2u);
            EXPECT_FALSE(address.bidi);
            EXPECT_FALSE(data->isBIDIEnabled());
            EXPECT_EQ(SharedListFieldText(panel->Block()->twoWayFlag), "0");
        } else {
            EXPECT_EQ(View().alerts.size(), 1u);
            EXPECT_TRUE(data->isBIDIEnabled());
            EXPECT_EQ(SharedListFieldText(panel->Block()->twoWayFlag), "1");
            EXPECT_EQ(SharedListFieldText(panel->Block()->printerAddress), "192.0.2.7");
        }
        EXPECT_EQ(View().redraws, redraws + 1);
        panel.reset();
        // Empties the printer list, so the next iteration's address starts from nothing.
        data->ResetSolvanePrinterList();
    }
}

} // namespace

namespace {

// The key/value lines the module was handed at its last launch.
std::string LastJobList(const std::string& transcript) {
    std::ifstream in(transcript);
    std::string line, last;
    while (std::getline(in, line))
        if (line.starts_with("SetJobKeyValues\t"))
            last = line;
    return last;
}

} // namespace

// The server's preset name is handed back only while the settings it set are unchanged. Changing
// the duplex choice after the first launch must blank it in the next launch's list.
TEST_F(UIPanelLaunchTest, ServerPresetNameGoesOnceItsSettingsWereChanged) {
    for (bool changed : {false, true}) {
        SCOPED_TRACE(changed);
        OpenSample();
        ASSERT_TRUE(data->SetSolvanePrinterAddress("192.0.2.7", true));
        address.field = "192.0.2.7";
        address.bidi = true;
        MakePanel();
        Script("set PresetName=Office\nset KWDuplex=DuplexTumble\nresult 0\n");
        panel->LaunchJobProperties(JP_ACTION_MAIN_WINDOW);
        ASSERT_EQ(Result(), "0");
        bool exact = true;
        PPDXJobNote* note = document->GetControls()->FindJobNote("*PresetName", exact);
        ASSERT_TRUE(note);
        EXPECT_EQ(ControlValueString(note), "Office");

        if (changed) {
            document->GetControls()->FindPopup("*KWDuplex", exact)->SetKeywordSelect("None", true);
        }
        // A separate transcript per iteration, so the first run's lines cannot match the second's
        // search.
        std::string transcript = root / ("transcript-" + std::to_string(changed) + ".txt");
        Script("transcript " + transcript + "\nresult 1\n");
        panel->LaunchJobProperties(JP_ACTION_MAIN_WINDOW);
        std::string handed = LastJobList(transcript);
        // The transcript writes the pairs on one line with the newlines escaped as backslash-n, so
        // the search includes the pairs' separators on both sides to match the whole value.
        EXPECT_NE(handed.find(changed ? "\\nPresetName=\\n" : "\\nPresetName=Office\\n"),
                  std::string::npos)
            << handed;
        panel.reset();
        data->ResetSolvanePrinterList();
    }
}
