// A queue's PPD options through the print system's reader: what excludes a
// choice is found quickly in a file of many constraints, and is the answer
// the reader gives when asked about every choice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/printing/PPDOptionSet.h"
#include "support/TempFolder.h"

namespace {

using platform::printing::PPDOptionSet;

// Constraints in each form the two-option index must read: both choices named,
// the other option's choice left out (any but None, Off, False), another
// letter case than the choices, written in one direction only, and on the
// paper size's region.
const char* const kConstrainedPPD = R"PPD(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "TEST.PPD"
*Manufacturer: "Test"
*Product: "(Test)"
*ModelName: "Test"
*NickName: "Test"
*OpenGroup: General/General
*OpenUI *PageSize/Page Size: PickOne
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*PageSize A3/A3: "<</PageSize[842 1191]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*DefaultPageRegion: A4
*PageRegion A4/A4: "<</PageSize[595 842]>>setpagedevice"
*PageRegion A3/A3: "<</PageSize[842 1191]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4: "0 0 595 842"
*ImageableArea A3: "0 0 842 1191"
*DefaultPaperDimension: A4
*PaperDimension A4: "595 842"
*PaperDimension A3: "842 1191"
*OpenUI *InputSlot/Source: PickOne
*DefaultInputSlot: Auto
*InputSlot Auto/Auto: ""
*InputSlot Tray1/Tray 1: ""
*InputSlot Manual/Manual: ""
*CloseUI: *InputSlot
*OpenUI *Duplex/Two-Sided: PickOne
*DefaultDuplex: None
*Duplex None/Off: ""
*Duplex DuplexNoTumble/Long Edge: ""
*CloseUI: *Duplex
*OpenUI *MediaType/Media: PickOne
*DefaultMediaType: Plain
*MediaType Plain/Plain: ""
*MediaType Transparency/Transparency: ""
*MediaType Thick/Thick: ""
*CloseUI: *MediaType
*OpenUI *Staple/Staple: Boolean
*DefaultStaple: False
*Staple True/On: ""
*Staple False/Off: ""
*CloseUI: *Staple
*CloseGroup: General
*UIConstraints: *MediaType Transparency *Duplex
*UIConstraints: *InputSlot manual *mediatype THICK
*UIConstraints: *Staple True *MediaType Transparency
*UIConstraints: *PageRegion A3 *InputSlot Tray1
)PPD";

// Every choice's exclusions, "Option=Choice: reasons".
std::vector<std::string> Exclusions(const PPDOptionSet& set) {
    std::vector<std::string> all;
    for (const auto& group : set.Groups())
        for (const auto& option : group.options)
            for (const auto& choice : option.choices) {
                std::string line = option.keyword + "=" + choice.keyword + ":";
                for (const std::string& why : set.ExcludedBy(option.keyword, choice.keyword))
                    line += " " + why;
                all.push_back(line);
            }
    return all;
}

TEST(PPDOptionSetTest, IndexedExclusionsAreLibcupsAnswersInEveryState) {
    testsupport::TempFolder folder;
    const std::vector<std::string> files = {folder.Write("constrained.ppd", kConstrainedPPD),
                                            std::string(VEXTA_SOURCE_DIR) +
                                                "/samples/VextaSample.ppd"};
    // Marks that switch each kind of constraint on, one after the other.
    const std::vector<std::pair<std::string, std::string>> marks = {
        {"Duplex", "DuplexNoTumble"}, {"MediaType", "Thick"},
        {"InputSlot", "Tray1"},       {"PageSize", "A3"},
        {"PageRegion", "A3"},         {"MediaType", "Transparency"},
        {"Staple", "True"},           {"KWDuplex", "DuplexTumble"},
        {"KWFinisher", "None"},       {"KWMediaType", "Transparency"}};
    for (const std::string& file : files) {
        auto indexed = PPDOptionSet::Open(file);
        auto asked = PPDOptionSet::Open(file, PPDOptionSet::Lookup::AskEveryChoice);
        ASSERT_TRUE(indexed && asked) << file;
        EXPECT_EQ(Exclusions(*indexed), Exclusions(*asked)) << file << " as opened";
        for (const auto& [option, choice] : marks) {
            EXPECT_EQ(indexed->Choose(option, choice), asked->Choose(option, choice));
            EXPECT_EQ(Exclusions(*indexed), Exclusions(*asked))
                << file << " after " << option << "=" << choice;
        }
    }
}

TEST(PPDOptionSetTest, ExcludedChoicesNameWhatExcludesThem) {
    testsupport::TempFolder folder;
    auto set = PPDOptionSet::Open(folder.Write("constrained.ppd", kConstrainedPPD));
    ASSERT_TRUE(set);
    EXPECT_TRUE(set->ExcludedBy("MediaType", "Transparency").empty()); // two-sided off
    ASSERT_TRUE(set->Choose("Duplex", "DuplexNoTumble"));
    EXPECT_EQ(set->ExcludedBy("MediaType", "Transparency"),
              std::vector<std::string>{"Two-Sided: Long Edge"});
    // Written once, in other letter cases: it binds both ways.
    ASSERT_TRUE(set->Choose("MediaType", "Thick"));
    EXPECT_EQ(set->ExcludedBy("InputSlot", "Manual"), std::vector<std::string>{"Media: Thick"});
    ASSERT_TRUE(set->Choose("MediaType", "Plain"));
    ASSERT_TRUE(set->Choose("InputSlot", "Manual"));
    EXPECT_EQ(set->ExcludedBy("MediaType", "Thick"), std::vector<std::string>{"Source: Manual"});
    EXPECT_TRUE(set->ExcludedBy("MediaType", "Plain").empty());
}

} // namespace
