// The sample queue's PPD: the shape of its tree, and its whole document and
// option view against golden files (VEXTA_UPDATE_GOLDEN=1 rewrites them).
#include "ParseTestSupport.h"

#include "PPDX/PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDX/PPDObjects/Controls/PPDXShortcuts.h"
#include "PPDX/PPDObjects/Controls/_PopupItem.h"
#include "PPDX/PPDObjects/Groups/PPDXGroups.h"
#include "PPDX/PPDObjects/PPDXGroup.h"
#include "PPDX/PPDObjects/PPDXProperty.h"
#include "PPDX/PPDObjects/PPDXRollDown.h"
#include "PPDX/PPDObjects/PPDXScrollPane.h"
#include "PPDX/PPDObjects/Properties/PPDXProperties.h"
#include "PPDX/Report/KWOPPDReport.h"
#include "platform/cf/CFString.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using parse_test::ControlKeywords;
using parse_test::Errors;
using parse_test::FindControl;
using parse_test::ParseTest;
using parse_test::SamplePath;
using parse_test::SourcePath;

constexpr _PARSE_OPTIONS_ kPanelOptions = kParseOrphans | kParseHidden;

// Walks the groups with their First/Next cursor and returns their keywords in that order. A null
// list gives an empty vector, so a missing roll-down list fails the comparison instead of crashing
// the test.
std::vector<std::string> Keywords(PPDXGroups* groups) {
    std::vector<std::string> keywords;
    for (PPDXGroup* g = groups ? groups->First() : nullptr; g; g = groups->Next())
        keywords.push_back(g->Keyword());
    return keywords;
}

// Compares actual with the golden file byte for byte. With VEXTA_UPDATE_GOLDEN set, it overwrites
// the file and returns without comparing, so that run passes whatever was produced.
void ExpectGolden(std::string const& actual, std::string const& name) {
    std::string const path = SourcePath("tests/ppdx/golden/" + name);
    // std::getenv is non-null for any value, so even VEXTA_UPDATE_GOLDEN=0 or an empty value
    // rewrites the files.
    if (std::getenv("VEXTA_UPDATE_GOLDEN")) {
        std::ofstream(path, std::ios::binary) << actual;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    // ASSERT in a void helper returns only from the helper. A missing golden file fails here with
    // its path, and the caller still goes on to its next check.
    ASSERT_TRUE(in) << path;
    std::stringstream expected;
    // Both files are opened in binary mode, so line ends are compared exactly as written.
    expected << in.rdbuf();
    EXPECT_EQ(actual, expected.str()) << "golden file " << path;
}

TEST_F(ParseTest, SampleTreeShape) {
    // The sample is parsed with orphans and hidden items both kept; the page list below expects
    // the hidden PageService page to be there.
    KWOPPD document(SamplePath(), kPanelOptions);
    EXPECT_TRUE(document.IsValidPPD());
    EXPECT_TRUE(Errors(document).empty());

    std::vector<std::string> pages;
    PPDXProperties* properties = document.GetProperties();
    // Visibility is folded into each entry as " (hidden)", so one vector comparison checks both
    // order and visibility.
    for (PPDXProperty* p = properties->First(); p; p = properties->Next())
        pages.push_back(std::string(p->Keyword()) + (p->IsVisible() ? "" : " (hidden)"));
    EXPECT_EQ(pages, (std::vector<std::string>{"PageBasic", "PageLayout", "PageColor", "PageSetup",
                                               "PageService (hidden)"}));

    PPDXProperty* basic = properties->Find("PageBasic", true);
    ASSERT_NE(basic, nullptr);
    PPDXScrollPane* pane = basic->GetScrollDown();
    ASSERT_NE(pane, nullptr);
    EXPECT_STREQ(pane->Keyword(), "PaneBasic");
    EXPECT_EQ(pane->GetParent(), basic);
    {
        // kDisplayAll holds only for this block, through the scoped object, while the pane's
        // roll-downs are listed.
        ScopedDisplayOptions all(kDisplayAll);
        EXPECT_EQ(Keywords(pane->RollDowns()), (std::vector<std::string>{"FPPaperSource", "FPKWNotes"}));
    }
    // dynamic_cast yields null if the group found is not a roll-down, and the ASSERT below stops
    // the test there.
    auto* paper = dynamic_cast<PPDXRollDown*>(document.GetGroups()->Find("FPPaperSource", true));
    ASSERT_NE(paper, nullptr);
    EXPECT_EQ(paper->GetParent(), pane);
    EXPECT_EQ(ControlKeywords(paper->Controls()),
              (std::vector<std::string>{"*PageSize", "*InputSlot", "*KWMediaType", "*KWPrintSize",
                                        "*CustomPrintSize"}));

    // The panel's walk shows only visible groups that have a parent.
    KWOPPD::Options(kDisplayDefault);
    // After the display option is set to the default, the groups walk lists the four panes first,
    // then the roll-downs. The hidden service page's pane is absent from it.
    EXPECT_EQ(Keywords(document.GetGroups()),
              (std::vector<std::string>{"PaneBasic", "PaneLayout", "PaneColor", "PaneSetup",
                                        "FPPaperSource", "FPKWNotes", "FPLayout", "FPFinishing",
                                        "FPColor", "KWPPInstallableOptions"}));

    std::vector<std::string> shortcuts;
    // GetShortcuts is called again at each step; the loop relies on it returning the same list, so
    // that Next continues the cursor First started.
    for (PPDXControl* c = document.GetShortcuts()->First(); c; c = document.GetShortcuts()->Next())
        shortcuts.push_back(c->Keyword());
    EXPECT_EQ(shortcuts, (std::vector<std::string>{"*PageSize", "*InputSlot", "*KWDuplex",
                                                   "*KWCollate", "*KW_PAPER_ORIENTATION"}));

    // Translations are ISOLatin1 with <hex> bytes.
    auto* media = FindControl<PPDXPopupControl>(document, "*KWMediaType");
    ASSERT_NE(media, nullptr);
    // The expected text is UTF-8, so the translation's Latin-1 byte must come back as a two-byte
    // é.
    EXPECT_EQ(media->GetKeywordCFLocalName("Coated")->ToUTF8(), "Coated (couch\u00e9)");
}

TEST_F(ParseTest, SampleGoldenViews) {
    KWOPPD document(SamplePath(), kPanelOptions);
    // Both views are checked in one run; with the update variable set, both golden files are
    // rewritten.
    ExpectGolden(DumpDocumentJson(document), "VextaSample.json");
    ExpectGolden(FormatOptionsTree(document), "VextaSample.options.txt");
}

} // namespace
