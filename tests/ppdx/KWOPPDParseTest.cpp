// The parse driver, the header keywords, the option blocks and the structure
// keywords: error codes with their fixtures, and the behaviours around them.
#include "ParseTestSupport.h"

#include "PPDX/PPDObjects/Controls/PPDXBooleanControl.h"
#include "PPDX/PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDX/PPDObjects/Controls/PPDXShortcuts.h"
#include "PPDX/PPDObjects/Controls/_PopupItem.h"
#include "PPDX/PPDObjects/Groups/PPDXGroups.h"
#include "PPDX/PPDObjects/Interface/PPDXTreeC.h"
#include "PPDX/PPDObjects/PPDXGroup.h"
#include "PPDX/PPDObjects/PPDXProperty.h"
#include "PPDX/PPDObjects/PPDXRollDown.h"
#include "PPDX/PPDObjects/Properties/PPDXProperties.h"
#include "PPDX/Report/KWOPPDReport.h"
#include "PPDX/UIConstraints/UIConstraints.h"
#include "PPDX/Utilities/PPDFileStream.h"
#include "core/PPDFile.h"
#include "platform/SystemFacts.h"
#include "platform/cf/CFArray.h"
#include "platform/cf/CFString.h"

#include <string>
#include <vector>

namespace {

using parse_test::ControlKeywords;
using parse_test::ErrorRow;
using parse_test::Errors;
using parse_test::FindControl;
using parse_test::FixturePath;
using parse_test::kPrologue;
using parse_test::ParseTest;
using parse_test::SamplePath;
using parse_test::TempPPD;

// Parses PPD text into a KWOPPD document and checks its controls, groups, constraint store, header
// values and error list. The text comes from fixtures on disk, or from TempPPD files built from
// the shared prologue plus option blocks. Most tests build blocks with OptionA and parse with
// kPanelOptions, which keeps orphan and hidden elements. They then compare Errors rows (number,
// keyword, flag) or Describe rows against expected lists. The block-boundary tests size their text
// from PPDFileStream's block constants so that a chosen line lands at a known offset from a
// boundary. Some tests change process-wide display options or the host identifier.
constexpr _PARSE_OPTIONS_ kPanelOptions = kParseOrphans | kParseHidden;

// One option *OptA in roll-down SectA with the given block body.
std::string OptionA(std::string const& type, std::string const& body) {
    // For example, OptionA("PickOne", "*DefaultOptA: On\n*OptA On/On: \"x\"\n") yields six lines:
    // the flags line, the group line, the OpenUI line with translation and type, the two body
    // lines, and the CloseUI line.
    return "*%KWOFlags *OptA:\n*%KWOGroup *OptA SectA/Finishing\n*OpenUI *OptA/Option A: " + type +
           "\n" + body + "*CloseUI: *OptA\n";
}

// errors is the exact ordered list of rows the parse must report. valid is the expected IsValidPPD
// result.
struct FixtureCase {
    char const* fixture;
    _PARSE_OPTIONS_ options;
    std::vector<ErrorRow> errors;
    bool valid;
};

// In this table, every row whose error carries a true flag belongs to a document that is invalid.
// 21-NoParent appears twice: without orphan and hidden parsing it reports 21, and with them it
// reports 29. 10-OpenUIKWOParsing1 reports 34 before 10.
TEST_F(ParseTest, EachFixtureYieldsItsError) {
    FixtureCase const cases[] = {
        {"04-PropPageParsing", kPanelOptions, {{4, "", false}}, true},
        {"05-GroupParsing", kPanelOptions, {{5, "*OptB", false}}, true},
        {"08-OpenUIParsing", kPanelOptions, {{8, "*OptB", false}}, true},
        {"09-BooleanParsing", kPanelOptions, {{9, "*OptB", false}}, true},
        {"10-OpenUIKWOParsing1", kPanelOptions, {{34, "*OptB", false}, {10, "*OptB", true}}, false},
        {"11-PopupParsing", kPanelOptions, {{11, "*OptB", true}}, false},
        {"12-GroupNameParsing", kPanelOptions, {{12, "", false}}, true},
        {"14-ParentParsingNoParent", kPanelOptions, {{14, "PageA", false}}, true},
        {"15-ParentParsing", kPanelOptions, {{15, "SectB", false}}, true},
        {"16-ControlParsing", kPanelOptions, {{16, "*OptB", false}}, true},
        {"19-BadShortcut", kPanelOptions, {{19, "*Missing", false}}, true},
        {"21-NoParent", 0, {{21, "*OptB", false}}, true},
        {"21-NoParent", kPanelOptions, {{29, "*OptB", false}}, true},
        {"23-Duplicate", kPanelOptions, {{23, "", false}}, true},
        {"25-NoContent", kPanelOptions, {{25, "", false}, {26, "", false}, {27, "", false}}, true},
        {"28-NotPPDFile", kPanelOptions, {{28, "", true}}, false},
        {"29-InvalidParent", kPanelOptions, {{29, "*OptB", false}}, true},
        {"31-InvalidOpenUIType", kPanelOptions, {{31, "*OptB", false}}, true},
        {"33-NoDefaultValueFlag", kPanelOptions, {{33, "*OptB", false}}, true},
        {"34-OpenUIKWOParsing2", kPanelOptions, {{34, "*OptB", false}}, true},
        {"36-BadConstraint", kPanelOptions, {{36, "", false}, {36, "", false}}, true},
    };
    for (FixtureCase const& c : cases) {
        SCOPED_TRACE(c.fixture);
        KWOPPD document(FixturePath(c.fixture), c.options);
        // Rows are compared in order, so a change in the order of reporting fails here.
        EXPECT_EQ(Errors(document), c.errors);
        EXPECT_EQ(document.IsValidPPD(), c.valid);
        // Every fixture but the refused one still has its sound option.
        if (std::string(c.fixture) != "28-NotPPDFile" && std::string(c.fixture) != "25-NoContent") {
            EXPECT_NE(FindControl(document, "*OptA"), nullptr);
        }
    }
}

// Whether a failing block still yields a control: 08, 11 and 34 drop it, while 09, 29 and 33 keep
// it. The boolean fixture is then parsed again to check that *OptC, which follows the bad block,
// keeps its default of true.
TEST_F(ParseTest, BlocksThatFailMakeNoControlAndLeaveTheRestOfTheFile) {
    struct Case {
        char const* fixture;
        char const* keyword;
        bool made;
    } const cases[] = {
        {"08-OpenUIParsing", "*OptB", false},
        // Kept as a pick-one of its choices, still reported.
        {"09-BooleanParsing", "*OptB", true},
        // The bad boolean block ends at its closing keyword: what follows is read.
        {"09-BooleanParsing", "*OptC", true},
        {"11-PopupParsing", "*OptB", false},
        {"29-InvalidParent", "*OptB", true},
        {"33-NoDefaultValueFlag", "*OptB", true},
        {"34-OpenUIKWOParsing2", "*OptB", false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.fixture) + " " + c.keyword);
        KWOPPD document(FixturePath(c.fixture), kPanelOptions);
        EXPECT_EQ(FindControl(document, c.keyword) != nullptr, c.made);
    }
    KWOPPD booleans(FixturePath("09-BooleanParsing"), kPanelOptions);
    auto* optC = FindControl<PPDXBooleanControl>(booleans, "*OptC");
    ASSERT_NE(optC, nullptr);
    EXPECT_TRUE(optC->DefaultState());
}

// Each variant of the first line gives only the one row {28, "", true}. Even though a full header
// and a sound option follow, no control is made and PCFileName stays null, so nothing after the
// signature is taken in.
TEST_F(ParseTest, ARefusedSignatureLeavesAnEmptyDocumentWithOneError) {
    struct Case {
        char const* name;
        std::string text;
    } const cases[] = {
        {"version 4.2", "*PPD-Adobe: \"4.2\"\n"},
        {"unquoted version", "*PPD-Adobe: 4.3\n"},
        {"other first keyword", "*PPD: \"4.3\"\n"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // Skipping past the prologue's first newline drops its own signature line, so c.text takes
        // its place.
        TempPPD file(c.text + kPrologue.substr(kPrologue.find('\n') + 1) +
                     OptionA("PickOne", "*DefaultOptA: On\n*OptA On/On: \"x\"\n"));
        KWOPPD document(file.Path(), kPanelOptions);
        EXPECT_EQ(Errors(document), (std::vector<ErrorRow>{{28, "", true}}));
        EXPECT_FALSE(document.IsValidPPD());
        EXPECT_TRUE(ControlKeywords(document.GetControls()).empty());
        EXPECT_EQ(document.PCFileName(), nullptr);
    }
}

// An empty file is invalid yet reports no error row. A missing path reports exactly one row.
TEST_F(ParseTest, EmptyAndMissingFiles) {
    TempPPD empty("");
    KWOPPD fromEmpty(empty.Path(), kPanelOptions);
    EXPECT_TRUE(Errors(fromEmpty).empty());
    EXPECT_FALSE(fromEmpty.IsValidPPD());

    KWOPPD fromMissing(std::string("/nonexistent/vexta.ppd"), kPanelOptions);
    EXPECT_EQ(Errors(fromMissing), (std::vector<ErrorRow>{{18, "", true}}));
    EXPECT_FALSE(fromMissing.IsValidPPD());
}

// KWVersionMac wins whether it comes before or after KWVersion. KWVersion alone is taken with its
// quotes kept.
TEST_F(ParseTest, MakerVersionPrefersTheMacValueInEitherOrder) {
    struct Case {
        char const* name;
        std::string lines;
        char const* makerVersion;
    } const cases[] = {
        {"Mac first", "*%KWVersionMac: 3.2\n*%KWVersion: 3.1\n", "3.2"},
        {"Mac last", "*%KWVersion: 3.1\n*%KWVersionMac: 3.2\n", "3.2"},
        {"generic only, quotes kept", "*%KWVersion: \"3.1\"\n", "\"3.1\""},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // The blank after "2.0 beta" checks that the file version is trimmed.
        TempPPD file(kPrologue + "*%KWFileVersion: 2.0 beta \n" + c.lines);
        KWOPPD document(file.Path(), kPanelOptions);
        EXPECT_STREQ(document.MakerVersion(), c.makerVersion);
        EXPECT_STREQ(document.MakerFileVersion(), "2.0 beta");
        // The base document's own fields stay empty in a maker document.
        EXPECT_EQ(document.KWVersion(), nullptr);
    }
}

// Without the version lines there is no text converter, and the string encoding reads 0 even
// though a LanguageEncoding line is present. With them a converter is made. Quotes and surrounding
// blanks are removed from values, and a repeated *PCFileName keeps the later value.
TEST_F(ParseTest, HeaderValuesAndTheTextConverter) {
    TempPPD encodingOnly("*PPD-Adobe: \"4.3\"\n*LanguageEncoding: ISOLatin1\n*ModelName: \"M\"\n");
    KWOPPD withoutVersion(encodingOnly.Path(), kPanelOptions);
    EXPECT_EQ(withoutVersion.GetTextConverter(), nullptr);
    EXPECT_EQ(withoutVersion.GetStringTextEncoding(), 0u);

    TempPPD both("*PPD-Adobe: \"4.3\"\n*LanguageEncoding: ISOLatin1\n*FormatVersion: \"4.3\"\n"
                 "*FileVersion: \"1.0\"\n*LanguageVersion:  English \n*PCFileName: \"A.PPD\"\n"
                 "*PCFileName: \"B.PPD\"\n*ModelName: \"Vexta M\"\n*APDialogExtension: \"/x/y\"\n");
    KWOPPD document(both.Path(), kPanelOptions);
    EXPECT_NE(document.GetTextConverter(), nullptr);
    EXPECT_STREQ(document.LanguageVersion(), "English");
    EXPECT_STREQ(document.LanguageEncoding(), "ISOLatin1");
    EXPECT_STREQ(document.PCFileName(), "B.PPD");
    EXPECT_STREQ(document.ModelName(), "Vexta M");
    EXPECT_STREQ(document.FormatVersion(), "4.3");
    EXPECT_STREQ(document.FileVersion(), "1.0");
    EXPECT_STREQ(document.PathToPDE(), "/x/y");
}

TEST_F(ParseTest, InstallableOptionsSectionsShareOneRollDown) {
    std::string const option =
        "*%KWOFlags *OptI:\n*OpenUI *OptI/Installed: PickOne\n*DefaultOptI: No\n"
        "*OptI No/No: \"\"\n*OptI Yes/Yes: \"\"\n*CloseUI: *OptI\n";
    TempPPD file(kPrologue + "*OpenGroup: InstallableOptions/Options Installed\n" + option +
                 "*CloseGroup: InstallableOptions\n*OpenGroup: InstallableOptions/Again\n"
                 "*CloseGroup: InstallableOptions\n");
    KWOPPD document(file.Path(), kPanelOptions);
    ScopedDisplayOptions all(kDisplayAll);
    // Counts the groups whose keyword is InstallableOptions. Two OpenGroup sections with that name
    // must give a single group, which keeps the first section's title.
    int sections = 0;
    for (PPDXGroup* g = document.GetGroups()->First(); g; g = document.GetGroups()->Next())
        sections += std::string(g->Keyword()) == "InstallableOptions";
    EXPECT_EQ(sections, 1);
    auto* section =
        dynamic_cast<PPDXRollDown*>(document.GetGroups()->Find("InstallableOptions", true));
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->CFStringUserName()->ToUTF8(), "Options Installed");
    // An option without a group line inside the section lands in it; only the
    // maker's installable group marks an option installable.
    auto* optI = FindControl<PPDXPopupControl>(document, "*OptI");
    ASSERT_NE(optI, nullptr);
    EXPECT_EQ(optI->GetParent(), section);
    EXPECT_FALSE(optI->IsInstallableOption());

    // In the sample file *KWFinisher is installable and *PageSize is not, which shows what the
    // maker's installable group does.
    KWOPPD sample(SamplePath(), kPanelOptions);
    EXPECT_TRUE(FindControl<PPDXPopupControl>(sample, "*KWFinisher")->IsInstallableOption());
    EXPECT_FALSE(FindControl<PPDXPopupControl>(sample, "*PageSize")->IsInstallableOption());
}

// The *Plain block has no *%KWOFlags line. It becomes no control and reports no error, so it is
// skipped without notice.
TEST_F(ParseTest, OnlyAFlagsLineOpensAnOption) {
    TempPPD file(kPrologue +
                 "*OpenUI *Plain/Plain: PickOne\n*DefaultPlain: A\n*Plain A/A: \"\"\n"
                 "*CloseUI: *Plain\n" +
                 OptionA("PickOne", "*DefaultOptA: On\n*OptA On/On: \"\"\n"));
    KWOPPD document(file.Path(), kPanelOptions);
    EXPECT_EQ(ControlKeywords(document.GetControls()), std::vector<std::string>{"*OptA"});
    EXPECT_TRUE(Errors(document).empty());
}

// Gives a test the document before its parse, to set all errors fatal.
class AllFatalDocument : public KWOPPD {
public:
    // The document is built step by step instead of through the path constructor. The file and the
    // error list are set up and AllErrorsFatal is turned on before Parse runs, so the flag is in
    // force for the whole parse.
    explicit AllFatalDocument(std::string const& path) : KWOPPD(kPanelOptions) {
        mFile = new PPDFile(path);
        mErrors = new PPDXErrors();
        AllErrorsFatal(true);
        Parse();
    }
};

// Parsed normally, this fixture reports two 36 rows. With all errors fatal only the first is
// reported and the document becomes invalid, though the row's own flag stays false.
TEST_F(ParseTest, WithAllErrorsFatalTheFirstErrorStopsTheParse) {
    AllFatalDocument document(FixturePath("36-BadConstraint"));
    EXPECT_EQ(Errors(document), (std::vector<ErrorRow>{{36, "", false}}));
    EXPECT_FALSE(document.IsValidPPD());
}

// GetValue is the 1-based position of the selected choice, and 0 when none is selected: B gives 2
// and the fallback A gives 1. A default written after the choices still applies. An unknown
// default falls back to the first choice without an error, while a missing default adds exactly
// one error row.
TEST_F(ParseTest, DefaultResolution) {
    struct Case {
        char const* name;
        std::string body;
        char const* defaultKeyword;
        long selected;
        bool missingDefault;
    } const cases[] = {
        {"named choice", "*DefaultOptA: B\n*OptA A/A: \"a\"\n*OptA B/B: \"b\"\n", "B", 2, false},
        {"unknown choice falls back to the first",
         "*DefaultOptA: Z\n*OptA A/A: \"a\"\n*OptA B/B: \"b\"\n", "A", 1, false},
        {"default after the choices", "*OptA A/A: \"a\"\n*OptA B/B: \"b\"\n*DefaultOptA: B\n", "B",
         2, false},
        {"no default", "*OptA A/A: \"a\"\n*OptA B/B: \"b\"\n", nullptr, 0, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        TempPPD file(kPrologue + OptionA("PickOne", c.body));
        KWOPPD document(file.Path(), kPanelOptions);
        auto* optA = FindControl<PPDXPopupControl>(document, "*OptA");
        ASSERT_NE(optA, nullptr);
        if (c.defaultKeyword)
            EXPECT_STREQ(optA->GetDefaultKeyword(), c.defaultKeyword);
        else
            EXPECT_EQ(optA->GetDefaultKeyword(), nullptr);
        EXPECT_EQ(optA->GetValue(), c.selected);
        EXPECT_EQ(Errors(document).size(), c.missingDefault ? 1u : 0u);
    }
}

// PickMany makes the control allow multiple selections. The *OrderDependency line inside the block
// is not a choice, and a quoted code may run over several lines up to *End.
TEST_F(ParseTest, ChoiceLinesAreThoseStartingWithTheOptionName) {
    TempPPD file(kPrologue + OptionA("PickMany",
                                     "*DefaultOptA: A\n*OrderDependency: 10 AnySetup *OptA\n"
                                     "*OptA A/A: \"a\"\n*OptZ Z/Z: \"z\"\n*OptAB B/Prefix: \"b\"\n"
                                     "*OptA C/C: \"\n  multi\n*End\n\"\n*End\n"));
    KWOPPD document(file.Path(), kPanelOptions);
    auto* optA = FindControl<PPDXPopupControl>(document, "*OptA");
    ASSERT_NE(optA, nullptr);
    EXPECT_TRUE(optA->CanSelectMultipleItems());
    std::vector<std::string> keywords;
    for (_PopupItem* i = optA->FirstItem(); i; i = optA->NextItem())
        keywords.push_back(static_cast<char const*>(*i->keyword));
    // The other option's line is ignored; one whose keyword merely starts
    // with the name is taken, as the block grammar reads it.
    EXPECT_EQ(keywords, (std::vector<std::string>{"A", "B", "C"}));

    // Every choice is registered with the constraint store, in file order.
    UIConstraints* store = document.GetUIConstraints();
    // The option's string id is its key in the key forest, and GetItems lists the string ids of
    // its choices. Mapping them back must give the same keywords in the same order.
    long key = store->GetConstraintStrings()->Find("*OptA");
    ASSERT_GE(key, 0);
    std::vector<long> const* choices = store->GetKeyForest().GetItems(key);
    ASSERT_NE(choices, nullptr);
    std::vector<std::string> registered;
    for (long id : *choices)
        registered.push_back(store->GetConstraintStrings()->Find(id));
    EXPECT_EQ(registered, keywords);
}

// Choice names stay in the document's bytes until asked for; they must read
// as they would have at the parse, in the document's encoding.
TEST_F(ParseTest, ChoiceNamesReadInTheDocumentsEncoding) {
    struct Case {
        char const* encoding;
        std::string choices;
        std::vector<std::string> names;
    };
    // Each case puts its encoding name in place of ISOLatin1 in the prologue (9 bytes). The
    // expected names are UTF-8. A choice with no translation reads as an empty name, not a null
    // one.
    std::vector<Case> const cases = {
        {"ISOLatin1",
         "*OptA A/\xC9t\xE9: \"a\"\n*OptA B/<4F>n: \"b\"\n*OptA C: \"c\"\n",
         {"\xC3\x89t\xC3\xA9", "On", ""}},
        // Shift-JIS in hex, and a lone lead byte kept as Mac OS Roman.
        {"JIS83-RKSJ",
         "*OptA A/<93FA>: \"a\"\n*OptA B/A\x81: \"b\"\n",
         {"\xE6\x97\xA5", "A\xC3\x85"}},
    };
    for (Case const& c : cases) {
        std::string prologue = kPrologue;
        prologue.replace(prologue.find("ISOLatin1"), 9, c.encoding);
        TempPPD file(prologue + OptionA("PickOne", "*DefaultOptA: A\n" + c.choices));
        KWOPPD document(file.Path(), kPanelOptions);
        auto* optA = FindControl<PPDXPopupControl>(document, "*OptA");
        ASSERT_NE(optA, nullptr) << c.encoding;
        std::vector<std::string> names;
        for (_PopupItem* i = optA->FirstItem(); i; i = optA->NextItem())
            names.push_back(i->LocalName() ? i->LocalName()->ToUTF8() : "(none)");
        EXPECT_EQ(names, c.names) << c.encoding;
        // Asked again, the same string.
        EXPECT_EQ(optA->FirstItem()->LocalName(), optA->FirstItem()->LocalName());
    }
}

// Option, group and page names are kept as the document's bytes and made on
// first request: the strings must be those the converter makes at once
// (encoding, hex sections, the group title's trailing space), made once.
TEST_F(ParseTest, ElementNamesReadInTheDocumentsEncoding) {
    // The prologue's titles are replaced with Latin-1 bytes, one of them written as a hex section.
    // The lengths 9, 9, 6 and 8 are those of "Main pane", "Finishing", "Layout" and "Option A".
    std::string prologue = kPrologue;
    prologue.replace(prologue.find("Main pane"), 9, "Pan<E9>");
    prologue.replace(prologue.find("Finishing"), 9, "Fini\xE9");
    prologue.replace(prologue.find("Layout"), 6, "Mise en page \xE0");
    std::string option = OptionA("PickOne", "*DefaultOptA: A\n*OptA A/A: \"a\"\n");
    option.replace(option.find("Option A"), 8, "Qualit\xE9");
    TempPPD file(prologue + option +
                 "*%KWOFlags *OptB:\n*%KWOGroup *OptB SectA/Finishing\n"
                 "*OpenUI *OptB: Boolean\n*DefaultOptB: True\n"
                 "*OptB True/Yes: \"t\"\n*OptB False/No: \"f\"\n*CloseUI: *OptB\n");
    KWOPPD document(file.Path(), kPanelOptions);
    auto nameOf = [](PPDXElement const* e) {
        return e && e->CFStringUserName() ? e->CFStringUserName()->ToUTF8() : "(none)";
    };
    PPDXElement const* optA = FindControl<PPDXPopupControl>(document, "*OptA");
    EXPECT_EQ(nameOf(optA), "Qualit\xC3\xA9");
    ASSERT_NE(optA, nullptr);
    // The same pointer on a second call shows that the name is made once and kept.
    EXPECT_EQ(optA->CFStringUserName(), optA->CFStringUserName());
    // An empty translation is an empty name, as the converter makes it.
    EXPECT_EQ(nameOf(FindControl<PPDXBooleanControl>(document, "*OptB")), "");
    // Group titles keep a trailing space, while the page title from GetProperties has none.
    EXPECT_EQ(nameOf(document.GetGroups()->Find("PaneA", true)), "Pan\xC3\xA9 ");
    EXPECT_EQ(nameOf(document.GetGroups()->Find("SectA", true)), "Fini\xC3\xA9 ");
    EXPECT_EQ(nameOf(document.GetProperties()->Find("PageA", true)), "Mise en page \xC3\xA0");
}

// The dump quotes file bytes as code points of the same number and escapes
// what JSON cannot hold as it stands.
TEST_F(ParseTest, DumpEscapesCodeBytesAndNames) {
    TempPPD file(kPrologue + OptionA("PickOne", "*DefaultOptA: A\n"
                                                "*OptA A/Caf\xE9: \"x\x01\t\\\x7F\xE9\"\n"));
    KWOPPD document(file.Path(), kPanelOptions);
    std::string const json = DumpDocumentJson(document);
    std::string const expected = "{\"keyword\":\"A\",\"name\":\"Caf\xC3\xA9\","
                                 "\"code\":\"x\\u0001\\t\\\\\\u007f\xC3\xA9\\n\"";
    EXPECT_NE(json.find(expected), std::string::npos) << json;
}

// TrueDisplayText and FalseDisplayText are the choices' translations. An empty code gives a null
// FalseCode, while "on" comes back as "on\n". Both choices are registered with the constraint
// store.
TEST_F(ParseTest, BooleanBlocks) {
    TempPPD file(kPrologue + OptionA("Boolean",
                                     "*DefaultOptA: True\n*OptA True/Yes please: \"on\"\n"
                                     "*OptA False/No thanks: \"\"\n"));
    KWOPPD document(file.Path(), kPanelOptions);
    auto* optA = FindControl<PPDXBooleanControl>(document, "*OptA");
    ASSERT_NE(optA, nullptr);
    EXPECT_TRUE(optA->DefaultState());
    EXPECT_STREQ(optA->TrueDisplayText(), "Yes please");
    EXPECT_STREQ(optA->FalseDisplayText(), "No thanks");
    EXPECT_EQ(optA->FalseCode(), nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char const*>(optA->TrueCode()),
                          static_cast<size_t>(optA->TrueCodeLength())),
              "on\n");
    UIConstraints* store = document.GetUIConstraints();
    std::vector<long> const* choices =
        store->GetKeyForest().GetItems(store->GetConstraintStrings()->Find("*OptA"));
    ASSERT_NE(choices, nullptr);
    EXPECT_EQ(choices->size(), 2u);

    // A boolean block that the file leaves open vanishes without an error.
    TempPPD open(kPrologue + "*%KWOFlags *OptB:\n*%KWOGroup *OptB SectA/Finishing\n"
                             "*OpenUI *OptB/B: Boolean\n*DefaultOptB: True\n*OptB True/On: \"\"\n");
    // The block has no CloseUI line, so the file ends with the block still open.
    KWOPPD unclosed(open.Path(), kPanelOptions);
    EXPECT_EQ(FindControl(unclosed, "*OptB"), nullptr);
    EXPECT_EQ(Errors(unclosed).size(), 1u); // only "no controls"
}

// Real files name other choices in a boolean block ("None" for an option not
// installed, a model number, several kinds): the block is still reported,
// and kept as a pick-one of its own choices, as the print system reads it.
TEST_F(ParseTest, BooleanBlocksWithOtherChoicesAreKeptAsPickOnes) {
    // Each case adds a constraint from the second choice to the first. The final lookup shows that
    // the store took the block's own choice keywords rather than True and False. Row 9 is reported
    // in every case, and a missing default adds row 33.
    struct Case {
        char const* name;
        std::string body;
        std::vector<std::string> choices;
        char const* defaultKeyword;
        std::vector<ErrorRow> errors;
    } const cases[] = {
        {"None for off",
         "*DefaultOptA: None\n*OptA None/Not installed: \"\"\n*OptA True/Installed: \"(t) "
         "print\"\n",
         {"None", "True"},
         "None",
         {{9, "*OptA", false}}},
        {"a model number",
         "*DefaultOptA: None\n*OptA None/None: \"\"\n*OptA MB1/MB-1: \"\"\n",
         {"None", "MB1"},
         "None",
         {{9, "*OptA", false}}},
        {"several kinds, default after the choices",
         "*OptA None/Off: \"\"\n*OptA 2hole/2: \"\"\n*OptA 4hole/4: \"\"\n*DefaultOptA: 4hole\n",
         {"None", "2hole", "4hole"},
         "4hole",
         {{9, "*OptA", false}}},
        {"no default",
         "*OptA Yes/Yes: \"\"\n*OptA No/No: \"\"\n",
         {"Yes", "No"},
         nullptr,
         {{9, "*OptA", false}, {33, "*OptA", false}}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // The constraint line names choices[1] first and choices[0] second, so the pair must be
        // stored under choices[1].
        TempPPD file(kPrologue + OptionA("Boolean", c.body) + "*UIConstraints: *OptA " +
                     c.choices[1] + " *OptA " + c.choices[0] + "\n");
        KWOPPD document(file.Path(), kPanelOptions);
        EXPECT_EQ(Errors(document), c.errors);
        auto* optA = FindControl<PPDXPopupControl>(document, "*OptA");
        ASSERT_NE(optA, nullptr);
        std::vector<std::string> choices;
        for (_PopupItem* i = optA->FirstItem(); i; i = optA->NextItem())
            choices.push_back(std::string(*i->keyword));
        EXPECT_EQ(choices, c.choices);
        if (c.defaultKeyword)
            EXPECT_STREQ(optA->GetDefaultKeyword(), c.defaultKeyword);
        else
            EXPECT_EQ(optA->GetDefaultKeyword(), nullptr);
        // The constraint store knows the choices by their own keywords.
        UIConstraints* store = document.GetUIConstraints();
        CStringSoup* strings = store->GetConstraintStrings();
        auto list = store->GetConstraintForest()->GetConstraintList(
            strings->Find("*OptA"), strings->Find(c.choices[1].c_str()));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->Pairs().size(), 1u);
        EXPECT_STREQ(strings->Find(list->Pairs()[0].second), c.choices[0].c_str());
    }
}

// A true boolean constrained against the "None" choice of a pick-one, as in
// a finisher that an insertion unit needs.
TEST_F(ParseTest, ABooleanConstrainedAgainstANoneChoice) {
    // Constraints run in both directions between *OptB True and *OptA None. *OptA starts on its
    // default None, so *OptB True is constrained while False is not.
    TempPPD file(kPrologue +
                 OptionA("PickOne", "*DefaultOptA: None\n*OptA None/Off: \"\"\n"
                                    "*OptA FinT1/Finisher T1: \"\"\n") +
                 "*%KWOFlags *OptB:\n*%KWOGroup *OptB SectA/Finishing\n"
                 "*OpenUI *OptB/Document Insertion Unit N1: Boolean\n*DefaultOptB: False\n"
                 "*OptB False/Off: \"\"\n*OptB True/On: \"\"\n*CloseUI: *OptB\n"
                 "*UIConstraints: *OptB True *OptA None\n*UIConstraints: *OptA None *OptB True\n");
    KWOPPD document(file.Path(), kPanelOptions);
    EXPECT_TRUE(Errors(document).empty());
    ASSERT_NE(FindControl<PPDXBooleanControl>(document, "*OptB"), nullptr);
    // With no finisher, the unit cannot be switched on; with one, it can.
    EXPECT_TRUE(document.IsKVConstrained("*OptB", "True"));
    EXPECT_FALSE(document.IsKVConstrained("*OptB", "False"));
    // Value 2 selects FinT1, the second choice, which lifts the constraint on *OptB True.
    FindControl<PPDXPopupControl>(document, "*OptA")->SetValue(2);
    EXPECT_FALSE(document.IsKVConstrained("*OptB", "True"));
}

TEST_F(ParseTest, GroupsNamesParentsAndOrphans) {
    KWOPPD document(SamplePath(), kPanelOptions);
    PPDXGroup* finishing = document.GetGroups()->Find("FPFinishing", true);
    ASSERT_NE(finishing, nullptr);
    // The group title keeps its trailing space.
    EXPECT_EQ(finishing->CFStringUserName()->ToUTF8(), "Finishing ");

    // A group name nothing refers to becomes a plain group only when orphans are kept.
    PPDXGroup* spare = document.GetGroups()->Find("FPUnused", true);
    ASSERT_NE(spare, nullptr);
    EXPECT_FALSE(IsRollDown(spare) || IsScrollPane(spare));
    // With options 0 neither orphan nor hidden elements are kept, which removes both groups
    // checked below.
    KWOPPD visibleOnly(SamplePath(), 0);
    EXPECT_EQ(visibleOnly.GetGroups()->Find("FPUnused", true), nullptr);
    // Hidden pages and sections are kept only when hidden elements are parsed.
    EXPECT_EQ(visibleOnly.GetGroups()->Find("FPService", true), nullptr);
    EXPECT_NE(document.GetGroups()->Find("FPService", true), nullptr);
}

// Shortcuts are checked only after the whole file is read. *OptA, whose block comes after its
// shortcut line, resolves. *KWTintGuard and *Later, which name no option in this file, each report
// row 19 with their keyword and are left out of the list.
TEST_F(ParseTest, ShortcutsResolveAfterThePass) {
    TempPPD file(kPrologue +
                 "*%KWShortcut *OptA\n*%KWShortcut *KWTintGuard\n*%KWShortcut *Later\n" +
                 OptionA("PickOne", "*DefaultOptA: On\n*OptA On/On: \"\"\n"));
    KWOPPD document(file.Path(), kPanelOptions);
    EXPECT_EQ(Errors(document),
              (std::vector<ErrorRow>{{19, "*KWTintGuard", false}, {19, "*Later", false}}));
    PPDXShortcuts* shortcuts = document.GetShortcuts();
    ASSERT_NE(shortcuts, nullptr);
    ASSERT_EQ(shortcuts->Count(), 1u);
    EXPECT_STREQ(shortcuts->First()->Keyword(), "*OptA");
}

// True when the store has no list for the option and choice, or an empty one.
bool ExcludesNothing(KWOPPD& document, char const* key, char const* option) {
    UIConstraints* store = document.GetUIConstraints();
    CStringSoup* strings = store->GetConstraintStrings();
    auto list =
        store->GetConstraintForest()->GetConstraintList(strings->Find(key), strings->Find(option));
    return !list || list->size() == 0;
}

// The lines are a bare pair of keywords, a maker constraint line, a maker requires line, and two
// lines that lack a second main keyword. Each of the last two reports 36 and stores nothing. The
// requires line goes only into the requires forest.
TEST_F(ParseTest, ConstraintLines) {
    std::string const options =
        OptionA("PickOne", "*DefaultOptA: None\n*OptA None/None: \"\"\n*OptA A/A: \"\"\n") +
        "*%KWOFlags *OptB:\n*%KWOGroup *OptB SectA/Finishing\n*OpenUI *OptB/B: PickOne\n"
        "*DefaultOptB: X\n*OptB X/X: \"\"\n*OptB Y/Y: \"\"\n*OptB False/F: \"\"\n*CloseUI: *OptB\n";
    TempPPD file(kPrologue + options + "*UIConstraints: *OptA *OptB\n" +
                 "*%KWOUIConstraints: *OptB Y *OptA A\n*%KWOUIRequires: *OptA A *OptB X\n" +
                 "*UIConstraints: *OptB X\n*UIConstraints: *OptB\n");
    KWOPPD document(file.Path(), kPanelOptions);
    // A line without its second main keyword stores nothing.
    EXPECT_EQ(Errors(document), (std::vector<ErrorRow>{{36, "", false}, {36, "", false}}));
    EXPECT_TRUE(ExcludesNothing(document, "*OptB", "X"));
    UIConstraints* store = document.GetUIConstraints();
    CStringSoup* strings = store->GetConstraintStrings();
    // Lists a forest's pairs for one choice as "key option" strings, in the order the store keeps
    // them.
    auto excluded = [&](ConstraintForest const* forest, char const* key, char const* option) {
        std::vector<std::string> pairs;
        auto list = forest->GetConstraintList(strings->Find(key), strings->Find(option));
        if (list)
            for (KVPair const& p : list->Pairs())
                pairs.push_back(std::string(strings->Find(p.first)) + " " +
                                strings->Find(p.second));
        return pairs;
    };
    // Two bare keywords: every choice of each, "None" and "False" aside.
    EXPECT_EQ(excluded(store->GetConstraintForest(), "*OptA", "A"),
              (std::vector<std::string>{"*OptB X", "*OptB Y"}));
    EXPECT_TRUE(excluded(store->GetConstraintForest(), "*OptA", "None").empty());
    EXPECT_EQ(excluded(store->GetConstraintForest(), "*OptB", "Y"),
              (std::vector<std::string>{"*OptA A"}));
    EXPECT_EQ(excluded(store->GetRequiresForest(), "*OptA", "A"),
              (std::vector<std::string>{"*OptB X"}));
}

// A constraint's choice written in another letter case than the choice
// itself ("*Jog true" for True) stands for that choice, as the print system
// reads it; a choice that matches two in another case stays as written.
TEST_F(ParseTest, ConstraintChoicesInAnotherLetterCase) {
    std::string const options =
        OptionA("PickOne", "*DefaultOptA: None\n*OptA None/None: \"\"\n*OptA Thick/T: \"\"\n"
                           "*OptA PostCard/P: \"\"\n*OptA Ab/1: \"\"\n*OptA AB/2: \"\"\n") +
        "*%KWOFlags *OptB:\n*%KWOGroup *OptB SectA/Finishing\n*OpenUI *OptB/B: Boolean\n"
        "*DefaultOptB: False\n*OptB True/On: \"\"\n*OptB False/Off: \"\"\n*CloseUI: *OptB\n";
    // A bare keyword on the constrained side expands to every choice of *OptA except None,
    // whatever the case of the first choice. "ab" matches both Ab and AB when case is ignored, so
    // it is kept as written and still finds its exclusion.
    struct Case {
        char const* line;
        char const* key;
        char const* option;
        std::vector<std::string> excluded;
    } const cases[] = {
        {"*UIConstraints: *OptB true *OptA Thick", "*OptB", "True", {"*OptA Thick"}},
        {"*UIConstraints: *OptB True *OptA postcard", "*OptB", "True", {"*OptA PostCard"}},
        {"*UIConstraints: *OptB TRUE *OptA",
         "*OptB",
         "True",
         {"*OptA Thick", "*OptA PostCard", "*OptA Ab", "*OptA AB"}},
        {"*UIConstraints: *OptA ab *OptB True", "*OptA", "ab", {"*OptB True"}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.line);
        TempPPD file(kPrologue + options + c.line + "\n");
        KWOPPD document(file.Path(), kPanelOptions);
        EXPECT_TRUE(Errors(document).empty());
        UIConstraints* store = document.GetUIConstraints();
        CStringSoup* strings = store->GetConstraintStrings();
        std::vector<std::string> pairs;
        auto list = store->GetConstraintForest()->GetConstraintList(strings->Find(c.key),
                                                                    strings->Find(c.option));
        if (list)
            for (KVPair const& p : list->Pairs())
                pairs.push_back(std::string(strings->Find(p.first)) + " " +
                                strings->Find(p.second));
        EXPECT_EQ(pairs, c.excluded);
    }
}

// The document as rows: each control with its display name and choices
// (keyword, translation as UTF-8, code), then the pairs the constraint store
// excludes for each choice of *OptA.
std::vector<std::string> Describe(KWOPPD& document) {
    // Display options are set to show all before the walk so that hidden controls are listed too.
    // Each row is the keyword and quoted display name. Pop-ups then add keyword/name=code for each
    // choice, with the code appended raw, newline included. Boolean controls add no choices.
    std::vector<std::string> rows;
    ScopedDisplayOptions all(kDisplayAll);
    CNTL_TYPE type;
    PPDXControls* controls = document.GetControls();
    for (PPDXControl* c = controls->First(type); c; c = controls->Next(type)) {
        std::string row = std::string(c->Keyword()) + " \"" +
                          (c->CFStringUserName() ? c->CFStringUserName()->ToUTF8() : "") + "\"";
        if (auto* popup = dynamic_cast<PPDXPopupControl*>(c))
            for (_PopupItem* i = popup->FirstItem(); i; i = popup->NextItem())
                row += " " + std::string(*i->keyword) + "/" +
                       (i->LocalName() ? i->LocalName()->ToUTF8() : "") + "=" +
                       std::string(reinterpret_cast<char const*>(i->psData),
                                   static_cast<size_t>(i->psLength));
        rows.push_back(row);
    }
    UIConstraints* store = document.GetUIConstraints();
    CStringSoup* strings = store->GetConstraintStrings();
    // Only *OptA's On and Off choices are looked up for constraint rows.
    for (char const* choice : {"On", "Off"}) {
        auto list = store->GetConstraintForest()->GetConstraintList(strings->Find("*OptA"),
                                                                    strings->Find(choice));
        if (list)
            for (KVPair const& p : list->Pairs())
                rows.push_back(std::string("*OptA ") + choice + " excludes " +
                               strings->Find(p.first) + " " + strings->Find(p.second));
    }
    return rows;
}

// A choice line's token splits at its first blank and the first slash after
// it; its code is read from its own line or from the lines that follow, and
// the rest of the line is read on.
TEST_F(ParseTest, ChoiceTokensAndTheirCode) {
    struct Case {
        char const* line;
        char const* item; // what the line adds to the control's row
    };
    // Every file has the On choice first, so c.item is what the case adds after "On/On=". A tab
    // splits like a blank. Blanks before the slash go, while those after it stay in the name ("
    // Trail"). No slash gives an empty name, and an empty keyword adds nothing. A second slash
    // stays in the name, an unquoted value gives empty code, and a second choice on the same line
    // is read too. Non-empty quoted code ends with a newline.
    Case const cases[] = {
        {"*OptA\tTab/Tab Name: \"t\"", " Tab/Tab Name=t\n"},
        {"*OptA  Lead / Trail : \"x\"", " Lead/ Trail=x\n"},
        {"*OptA NoSlash: \"n\"", " NoSlash/=n\n"},
        {"*OptA /OnlyName: \"o\"", ""},
        {"*OptA a/b/c: \"\"", " a/b/c="},
        {"*OptA M/M: \"one\ntwo\"", " M/M=one\ntwo\n"},
        {"*OptA U/U: \"\n\"", " U/U=\n"},
        {"*OptA Q/Q: none", " Q/Q="},
        {"*OptA R/R: \"r\" *OptA S/S: \"s\"", " R/R=r\n S/S=s\n"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.line);
        TempPPD file(kPrologue + OptionA("PickOne", "*DefaultOptA: On\n*OptA On/On: \"\"\n" +
                                                        std::string(c.line) + "\n"));
        KWOPPD document(file.Path(), kPanelOptions);
        EXPECT_EQ(Describe(document),
                  std::vector<std::string>{std::string("*OptA \"Option A\" On/On=") + c.item});
    }
}

// Real PPDs carry lines of any length, 0xFF as a letter, the short "*OpenUI"
// form and files without a final line break: none of these may end the parse
// early or lose what follows.
TEST_F(ParseTest, RealFileSyntaxIsReadWhole) {
    // Every case must parse with no error rows and leave the document valid.
    std::string const longText(300, 'x');
    std::string const optB =
        "*%KWOFlags *OptB:\n*%KWOGroup *OptB SectA/Finishing\n*OpenUI *OptB/B: PickOne\n"
        "*DefaultOptB: X\n*OptB X/X: \"\"\n*OptB Y/Y: \"\"\n*CloseUI: *OptB\n";
    std::string const onOff = "*DefaultOptA: On\n*OptA On/On: \"on\"\n*OptA Off/Off: \"\"\n";
    std::string const constraint = "*UIConstraints: *OptA On *OptB Y\n";
    struct Case {
        char const* name;
        std::string body; // after the prologue
        std::vector<std::string> rows;
    } const cases[] = {
        {"long comment line",
         "*% " + longText + "\n" + OptionA("PickOne", onOff) + optB,
         {"*OptA \"Option A\" On/On=on\n Off/Off=", "*OptB \"B\" X/X= Y/Y="}},
        {"long translation, cut to a line",
         OptionA("PickOne", "*DefaultOptA: On\n*OptA On/" + longText + ": \"on\"\n") + optB,
         {"*OptA \"Option A\" On/" + std::string(255 - 9, 'x') + "=on\n", "*OptB \"B\" X/X= Y/Y="}},
        {"long PostScript line",
         OptionA("PickOne", "*DefaultOptA: On\n*OptA On/On: \"" + longText + "\"\n") + optB,
         {"*OptA \"Option A\" On/On=" + longText + "\n", "*OptB \"B\" X/X= Y/Y="}},
        {"long constraint line",
         OptionA("PickOne", onOff) + optB + "*UIConstraints: *OptA On *OptB Y" +
             std::string(300, ' ') + "\n",
         {"*OptA \"Option A\" On/On=on\n Off/Off=", "*OptB \"B\" X/X= Y/Y=",
          "*OptA On excludes *OptB Y"}},
        {"0xFF in a translation (Latin-1 y with diaeresis)",
         OptionA("PickOne", "*DefaultOptA: On\n*OptA On/Y\xFF: \"on\"\n") + optB,
         {"*OptA \"Option A\" On/Y\xC3\xBF=on\n", "*OptB \"B\" X/X= Y/Y="}},
        {"last line without a line break",
         optB +
             "*%KWOFlags *OptA:\n*%KWOGroup *OptA SectA/Finishing\n*OpenUI *OptA/Option A: "
             "PickOne\n" +
             onOff + "*CloseUI: *OptA",
         {"*OptB \"B\" X/X= Y/Y=", "*OptA \"Option A\" On/On=on\n Off/Off="}},
        {"constraint on the last line without a line break",
         OptionA("PickOne", onOff) + optB + constraint.substr(0, constraint.size() - 1),
         {"*OptA \"Option A\" On/On=on\n Off/Off=", "*OptB \"B\" X/X= Y/Y=",
          "*OptA On excludes *OptB Y"}},
        {"OpenUI without a translation",
         "*%KWOFlags *OptA:\n*%KWOGroup *OptA SectA/Finishing\n*OpenUI *OptA: PickOne\n" + onOff +
             "*CloseUI: *OptA\n" + optB,
         {"*OptA \"\" On/On=on\n Off/Off=", "*OptB \"B\" X/X= Y/Y="}},
        // An empty choice keyword is the store's wildcard: such a line makes no item.
        {"choice line without a choice keyword",
         OptionA("PickOne", "*DefaultOptA: On\n*OptA On/On: \"on\"\n*OptA /Nothing: \"\"\n") + optB,
         {"*OptA \"Option A\" On/On=on\n", "*OptB \"B\" X/X= Y/Y="}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        TempPPD file(kPrologue + c.body);
        KWOPPD document(file.Path(), kPanelOptions);
        EXPECT_TRUE(document.IsValidPPD());
        EXPECT_EQ(Errors(document), std::vector<ErrorRow>{});
        EXPECT_EQ(Describe(document), c.rows);
    }
}

// A line longer than any block is read whole across the block boundaries,
// and a CR LF pair split by a boundary is one line break.
TEST_F(ParseTest, LinesAcrossBlockBoundaries) {
    std::string const head = kPrologue + "*% ";
    // head plus filler is one byte short of kWholeLineBlockSize. The CR therefore lands on the
    // block's last byte and the LF on the next block's first byte. The comment line of 2.5 million
    // y's that follows must be joined across boundaries.
    std::string filler(PPDFileStream::kWholeLineBlockSize - head.size() - 1, 'x');
    std::string const body = head + filler + "\r\n" + "*%" + std::string(2500000, 'y') + "\n" +
                             OptionA("PickOne", "*DefaultOptA: On\n*OptA On/On: \"on\"\n");
    TempPPD file(body);
    KWOPPD document(file.Path(), kPanelOptions);
    EXPECT_EQ(Errors(document), std::vector<ErrorRow>{});
    EXPECT_EQ(Describe(document), std::vector<std::string>{"*OptA \"Option A\" On/On=on\n"});
}

// A choice whose code runs on past the end of the block its line was read
// from keeps its keyword and name: the next block overwrites the old one, and
// a line joined across a boundary is rebuilt in the same buffer.
TEST_F(ParseTest, ChoiceCodeAcrossBlockBoundaries) {
    int64_t const block = PPDFileStream::kSmallestWholeLineBlock;
    std::string code;
    // code is 40 lines of 65 bytes each, 2600 bytes in all, long enough to run past the block in
    // which its choice line starts.
    for (int i = 0; i < 40; ++i)
        code += "  (" + std::string(56, 'c') + ") pop\n";
    struct Case {
        char const* name;
        int64_t beforeBoundary; // bytes of the choice line left in the first block
    };
    for (Case const c : {Case{"line inside the block", 40}, Case{"line across the boundary", 8}}) {
        SCOPED_TRACE(c.name);
        // The choice line starts beforeBoundary bytes before the first block ends.
        size_t const bodyAt = (kPrologue + OptionA("PickOne", "")).find("*CloseUI");
        std::string const lead = "*DefaultOptA: On\n*% ";
        // bodyAt is where OptionA's body begins. After it come lead (20 bytes), the filler and the
        // filler's newline, so the choice line starts beforeBoundary bytes before the block ends.
        // With 8 bytes, exactly "*OptA On" fits and the boundary falls just before the slash.
        std::string const filler(
            static_cast<size_t>(block - c.beforeBoundary) - bodyAt - lead.size() - 1, 'x');
        std::string const text =
            kPrologue + OptionA("PickOne", lead + filler + "\n*OptA On/On Label: \"" + code +
                                               "\"\n*End\n*OptA Off/Off: \"\"\n");
        // Confirms that the sizing put the choice line where the case says.
        ASSERT_EQ(static_cast<int64_t>(text.find("*OptA On/")), block - c.beforeBoundary);
        ASSERT_LE(static_cast<int64_t>(text.size()) / 8 + 1, block); // read in blocks of that size
        TempPPD file(text);
        KWOPPD document(file.Path(), kPanelOptions);
        EXPECT_EQ(Errors(document), std::vector<ErrorRow>{});
        EXPECT_EQ(Describe(document),
                  std::vector<std::string>{"*OptA \"Option A\" On/On Label=" + code + " Off/Off="});
    }
}

// The same in a file read in shrinking blocks, whose first holds half of it;
// a file of a few KB is read at once, so no boundary cuts its choices.
TEST_F(ParseTest, ChoiceCodeAcrossShrinkingBlocks) {
    int64_t const size = 16000;
    int64_t const block = size / 2;
    std::string code;
    for (int i = 0; i < 40; ++i)
        code += "  (" + std::string(56, 'c') + ") pop\n";
    for (int64_t const beforeBoundary : {int64_t{40}, int64_t{8}}) {
        SCOPED_TRACE(beforeBoundary);
        size_t const bodyAt = (kPrologue + OptionA("PickOne", "")).find("*CloseUI");
        std::string const lead = "*DefaultOptA: On\n*% ";
        std::string const filler(
            static_cast<size_t>(block - beforeBoundary) - bodyAt - lead.size() - 1, 'x');
        std::string text =
            kPrologue + OptionA("PickOne", lead + filler + "\n*OptA On/On Label: \"" + code +
                                               "\"\n*End\n*OptA Off/Off: \"\"\n");
        // Pads the text to exactly 16000 bytes with one comment line. The 4 bytes taken off are
        // the "*% " prefix and the newline.
        text += "*% " + std::string(static_cast<size_t>(size) - text.size() - 4, 'p') + "\n";
        ASSERT_EQ(static_cast<int64_t>(text.size()), size);
        ASSERT_EQ(static_cast<int64_t>(text.find("*OptA On/")), block - beforeBoundary);
        TempPPD file(text);
        KWOPPD document(file.Path(), kPanelOptions);
        EXPECT_EQ(Errors(document), std::vector<ErrorRow>{});
        EXPECT_EQ(Describe(document),
                  std::vector<std::string>{"*OptA \"Option A\" On/On Label=" + code + " Off/Off="});
    }
    // A text no larger than kOneReadFile gets a whole-line stream whose block capacity is its size
    // plus one.
    std::string const tiny = kPrologue + OptionA("PickOne", "*DefaultOptA: On\n*OptA On/On: \"" +
                                                                code.substr(0, 1000) + "\"\n");
    ASSERT_LE(static_cast<int64_t>(tiny.size()), PPDFileStream::kOneReadFile);
    TempPPD tinyFile(tiny);
    PPDFile file(tinyFile.Path());
    EXPECT_EQ(PPDFileStream(&file, PPDFileStream::kWholeLines).BlockCapacity(),
              static_cast<int64_t>(tiny.size()) + 1);
}

// PPDCreatePopupMenu makes the control under FPColor with Gloss selected, which is value 2, its
// second item. The control can then be found by its keyword.
TEST_F(ParseTest, PopupMenusMadeAndRebuiltAfterTheParse) {
    KWOPPD document(SamplePath(), kPanelOptions);
    auto items = [](std::initializer_list<char const*> keywords) {
        PointerList list;
        for (char const* k : keywords)
            list.PushBack(new _PopupItem(k, nullptr, nullptr, 0));
        return list;
    };
    PointerList first = items({"Matte", "Gloss"});
    PPDXPopupControl* made =
        document.PPDCreatePopupMenu("FPColor", "*KWFinish", "Finish", first, new CString("Gloss"));
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->GetParent()->Keyword(), "FPColor");
    EXPECT_EQ(made->GetValue(), 2);
    EXPECT_EQ(FindControl(document, "*KWFinish"), made);

    PointerList second = items({"Satin", "Gloss", "Silk"});
    // Reconciling an existing keyword replaces its items and keeps Gloss selected because the new
    // list still has it.
    EXPECT_TRUE(document.PPDReconcilePopupMenu("*KWFinish", "Finish", second, nullptr));
    EXPECT_EQ(made->ItemCount(), 3);
    EXPECT_TRUE(made->IsKeywordSelected("Gloss"));
    PointerList third = items({"X"});
    // For a keyword with no control the call returns false, and the test deletes the items itself.
    EXPECT_FALSE(document.PPDReconcilePopupMenu("*KWCollate", "Collate", third, nullptr));
    for (PointerListItr it = third.Begin(); it != third.End(); ++it)
        delete static_cast<_PopupItem*>(*it);

    // A parsed pop-up keeps its default beside its choices; rebuilt, it lets
    // both go and takes the new ones.
    auto* parsed = FindControl<PPDXPopupControl>(document, "*KWDuplex");
    ASSERT_NE(parsed, nullptr);
    // A parsed pop-up keeps the default from its file until a reconcile with a new default
    // replaces both the choices and the default.
    EXPECT_STREQ(parsed->GetDefaultKeyword(), "None");
    PointerList fourth = items({"One", "Two"});
    EXPECT_TRUE(document.PPDReconcilePopupMenu("*KWDuplex", "Sides", fourth, new CString("Two")));
    EXPECT_STREQ(parsed->GetDefaultKeyword(), "Two");
    EXPECT_TRUE(parsed->IsKeywordSelected("Two"));
}

TEST_F(ParseTest, SomeHostsStopAtTheEndOfTheAnnotations) {
    std::string const text = kPrologue + "*% APLANNOTATE END\n" +
                             OptionA("PickOne", "*DefaultOptA: On\n*OptA On/On: \"\"\n");
    TempPPD file(text);
    // The host identifier is saved and restored around two parses of the same file. Under one
    // identifier the annotation-end comment stops the parse before *OptA; under the other the
    // parse goes on.
    std::string const host = platform::HostBundleIdentifier();
    platform::SetHostBundleIdentifier("com.adobe.InDesign.application");
    KWOPPD stopped(file.Path(), kPanelOptions);
    platform::SetHostBundleIdentifier("org.example.editor");
    KWOPPD read(file.Path(), kPanelOptions);
    platform::SetHostBundleIdentifier(host);
    EXPECT_EQ(FindControl(stopped, "*OptA"), nullptr);
    EXPECT_NE(FindControl(read, "*OptA"), nullptr);
}

// With a list of accepted names, the sample is parsed only if the list accepts it. A refused
// document has a null control list. A file without *PCFileName fails the check, and a null list
// with a null file passes.
TEST_F(ParseTest, PCFileNameCheckDecidesWhetherTheFileIsParsed) {
    auto names = [](char const* name) {
        cf::Ref<cf::String const> s = cf::Adopt(cf::String::CreateWithUTF8(name));
        return cf::Adopt(cf::Array::Create({s.get()}));
    };
    auto accepted = names("VEXTA");
    KWOPPD parsed(SamplePath(), kPanelOptions, accepted.get());
    EXPECT_TRUE(parsed.IsValidPrinterName());
    EXPECT_NE(FindControl(parsed, "*PageSize"), nullptr);

    auto other = names("OTHER.PPD");
    KWOPPD refused(SamplePath(), kPanelOptions, other.get());
    EXPECT_FALSE(refused.IsValidPrinterName());
    EXPECT_EQ(refused.GetControls(), nullptr);

    TempPPD noName("*PPD-Adobe: \"4.3\"\n*ModelName: \"VEXTA\"\n");
    PPDFile file(noName.Path());
    EXPECT_FALSE(PPDX::ValidateAgainstPCFilename(accepted.get(), &file));
    EXPECT_TRUE(PPDX::ValidateFileName(nullptr, nullptr));
}

TEST_F(ParseTest, ReleaseDestroysAtTheLastReferenceAndRestoresDisplayOptions) {
    // Display options are set to the default first, so that the check after the release does not
    // depend on earlier tests. Two retains followed by two releases: the first release keeps the
    // document and the second destroys it.
    KWOPPD::Options(kDisplayDefault);
    // The count starts at 0 and the document goes when a release leaves it at 0 or below.
    auto* document = new KWOPPD(SamplePath(), kPanelOptions);
    document->Retain();
    document->Retain();
    EXPECT_FALSE(document->Release());
    EXPECT_TRUE(document->Release());
    EXPECT_EQ(KWOPPD::Options(), kDisplayDefault);
    // A document never retained dies at its first release.
    EXPECT_TRUE((new KWOPPD(kPanelOptions))->Release());
}

} // namespace
