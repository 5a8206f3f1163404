// The value elements of the maker's PPD keywords: integer and decimal
// ranges, job notes in both forms with their flag words and following line,
// special options and the custom page size.
#include "DocumentTestSupport.h"

#include "PPDX/PPDObjects/Controls/PPDXCustomPageSizeControl.h"
#include "PPDX/PPDObjects/Controls/PPDXFloatRangeControl.h"
#include "PPDX/PPDObjects/Controls/PPDXJobNote.h"
#include "PPDX/PPDObjects/Controls/PPDXRangeControl.h"
#include "PPDX/PPDObjects/Controls/PPDXSpecialOption.h"
#include "PPDX/PPDObjects/PPDXRollDown.h"
#include "PPDX/Utilities/PPDXErrorCodes.h"
#include "platform/cf/CFString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace document_test;

namespace {

// The control's code as text of its stated length; (none) keeps absent code apart from empty code.
std::string Code(PPDXControl const* control) {
    if (!control || !control->PSData())
        return "(none)";
    return std::string(reinterpret_cast<char const*>(control->PSData()),
                       static_cast<size_t>(control->PSDataLength()));
}

// The parent's keyword, or (none) when there is no control, no parent or no keyword.
std::string ParentKeyword(PPDXControl const* control) {
    PPDXElement const* parent = control ? control->GetParent() : nullptr;
    return parent && parent->Keyword() ? parent->Keyword() : "(none)";
}

// A range element after its flags and group lines.
std::string RangeBlock(char const* keyword, char const* option, char const* line) {
    return std::string("*%KWOFlags ") + option + ":\n*%KWOGroup " + option + " SectA/Finishing\n" +
           keyword + " " + line + "\n";
}

class ValueElementsTest : public DocumentTest {};

// The numbers are minimum, maximum, increment and default, and the quoted code gains a newline. A
// missing parenthesis, only three numbers, or an option other than the flagged one is a range
// error with no control. Missing code is an error, but the control is still made. A bare keyword
// makes nothing and reports nothing; extra spaces before the parenthesis are fine.
TEST_F(ValueElementsTest, RangeLines) {
    struct Row {
        char const* line;
        std::vector<int> errors;
        bool control;
        std::string code;
    } const rows[] = {
        {"*Copies/Copies: (1;999;1;1) \"<*Copies> /NumCopies\"",
         {},
         true,
         "<*Copies> /NumCopies\n"},
        {"*Copies/Copies: 1;999;1;1) \"x\"", {PPDErr_RangeParsing}, false, ""},
        {"*Copies/Copies:   (1;999;1;1) \"x\"", {}, true, "x\n"},
        {"*Copies/Copies: (1;999;1;1)", {PPDErr_NoPostscript}, true, "(none)"},
        {"*Copies/Copies: (1;999;1)", {PPDErr_RangeParsing}, false, ""},
        {"*Other/Copies: (1;999;1;1) \"x\"", {PPDErr_RangeParsing}, false, ""},
        {"*Copies", {}, false, ""},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.line);
        Document doc = Parse(RangeBlock("*%KWORange", "*Copies", row.line));
        EXPECT_EQ(ErrorCodes(*doc), row.errors);
        auto* range = Find<PPDXRangeControl>(*doc, "*Copies");
        ASSERT_EQ(range != nullptr, row.control);
        if (!range)
            continue;
        EXPECT_EQ(Code(range), row.code);
        EXPECT_EQ(range->MinVal(), 1);
        EXPECT_EQ(range->MaxVal(), 999);
        EXPECT_EQ(range->GetValue(), 1);
        EXPECT_EQ(ParentKeyword(range), "SectA");
    }

    // The range error names the keyword found on the line; the unit-range form reports missing
    // code under the option itself.
    Document other = Parse(RangeBlock("*%KWORange", "*Copies", "*Other/Copies: (1;9;1;1) \"x\""));
    EXPECT_EQ(ErrorKeyword(*other, PPDErr_RangeParsing), "*Other");
    Document noCode = Parse(RangeBlock("*%KWOUnitRange", "*Copies", "*Copies/Copies: (1;9;1;1)"));
    EXPECT_EQ(ErrorKeyword(*noCode, PPDErr_NoPostscript), "*Copies");
}

// The decimal form reads all four numbers as decimals, in the same order as the integer form.
TEST_F(ValueElementsTest, FloatRangeReadsDecimalsAndNeedsAGroup) {
    Document doc = Parse(RangeBlock("*%KWOFloatRange", "*Gamma",
                                    "*Gamma/Gamma: (0.5;3.25;0.25;1.75) \"{<*Gamma> exp}\""));
    auto* range = Find<PPDXFloatRangeControl>(*doc, "*Gamma");
    ASSERT_NE(range, nullptr);
    EXPECT_FLOAT_EQ(range->MinVal(), 0.5f);
    EXPECT_FLOAT_EQ(range->MaxVal(), 3.25f);
    EXPECT_FLOAT_EQ(range->Increment(), 0.25f);
    EXPECT_FLOAT_EQ(range->GetValue(), 1.75f);
    EXPECT_EQ(Code(range), "{<*Gamma> exp}\n");

    // A group key that names no group leaves the range without one.
    std::string orphan = "*%KWOFlags *Gamma:\n*%KWOGroup *Gamma Nowhere/x\n"
                         "*%KWOFloatRange *Gamma/Gamma: (0.5;3;0.1;1) \"x\"\n";
    // An orphan is normally refused with one no-parent error; with kParseOrphans the range is
    // kept.
    Document refused = Parse(orphan);
    EXPECT_EQ(ErrorCodes(*refused), std::vector<int>{PPDErr_NoParent});
    EXPECT_EQ(FindControl(*refused, "*Gamma"), nullptr);
    Document kept = Parse(orphan, kParseOrphans);
    EXPECT_NE(Find<PPDXFloatRangeControl>(*kept, "*Gamma"), nullptr);
}

// The group form of a job note with the given value part and following line.
std::string GroupNote(std::string const& values, std::string const& next = "*% nothing") {
    // Puts *Notes1 in group SectA by flags and group lines, then adds the job-note line with the
    // given value part and the line that follows it.
    return "*%KWOFlags *Notes1:\n*%KWOGroup *Notes1 SectA/Finishing\n"
           "*%KWOJobNote *Notes1/Notes 1: " +
           values + "\n" + next + "\n";
}

// Each row parses 64|Unknown|word, so the maximum length is 64 and the unknown word adds no flag
// and no error. Level -1 accepts every word, and level n accepts words first allowed at n or
// lower: Encrypt fails at 2 and passes at 3. A refused word drops the note and reports one
// unsupported-flag error under *Notes1.
TEST_F(ValueElementsTest, FlagWordsByExtensionLevel) {
    struct Row {
        char const* word;
        JobNoteFlag bit;
        int acceptedFrom; // lowest level (0 to 3) that accepts the word
    } const rows[] = {
        {"Alpha", 0x1, 0},
        {"Numeric", 0x2, 0},
        {"Decimal", 0x4, 0},
        {"Required", 0x8, 0},
        {"Remembered", 0x10, 0},
        {"Password", 0x20, 0},
        {"AlwaysDisplay", 0x40, 0},
        {"Resume", 0x80, 0},
        {"Member", 0x100, 0},
        {"OnOfSwitch", 0x200, 1},
        {"LengthReq", 0x400, 1},
        {"SecPrint", 0x800, 1},
        {"Command", 0x1000, 2},
        {"Space", 0x2000, 2},
        {"Negative", 0x4000, 2},
        {"Encrypt", 0x8000, 3},
        {"MultiSpace", 0x10000, 3},
        {"MultiComma", 0x20000, 3},
        {"LCD", 0x40000, 3},
        {"Hyphen", 0x80000, 3},
        {"TwoCharField", 0x100000, 3},
        {"NoComma", 0x200000, 3},
        {"MinLength", 0x400000, 3},
        {"UTF8", 0x800000, 3},
        {"AESEncrypt", 0x1000000, 3},
    };
    for (Row const& row : rows) {
        for (int level : {-1, 0, 1, 2, 3}) {
            SCOPED_TRACE(std::string(row.word) + " at level " + std::to_string(level));
            // The level is set through a static call rather than on the document, so every pass
            // sets it before parsing.
            KWOPPD::SetExtensions(level);
            Document doc = Parse(GroupNote(std::string("64|Unknown|") + row.word));
            auto* note = Find<PPDXJobNote>(*doc, "*Notes1");
            bool accepted = level < 0 || level >= row.acceptedFrom;
            if (accepted) {
                ASSERT_NE(note, nullptr);
                EXPECT_EQ(note->Flags(), row.bit);
                EXPECT_TRUE(ErrorCodes(*doc).empty());
            } else {
                EXPECT_EQ(note, nullptr);
                EXPECT_EQ(ErrorCodes(*doc), std::vector<int>{PPDErr_UnsupportedJobNoteFlag});
                EXPECT_EQ(ErrorKeyword(*doc, PPDErr_UnsupportedJobNoteFlag), "*Notes1");
            }
        }
    }
}

// In the group form, MinLength may carry one or two digits, read as the minimum length. A bad
// suffix gives a negative length: -1 for no digit, -2 for three digits, -3 for a digit then a
// letter. The flag is set either way.
TEST_F(ValueElementsTest, MinLengthDigits) {
    struct Row {
        char const* word;
        long groupForm;
    } const rows[] = {
        {"MinLength12", 12}, {"MinLength8", 8},    {"MinLength", 0},
        {"MinLength1x", -3}, {"MinLength123", -2}, {"MinLengthx", -1},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.word);
        Document doc = Parse(GroupNote(std::string("64|Alpha|") + row.word));
        auto* note = Find<PPDXJobNote>(*doc, "*Notes1");
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->MinLength(), row.groupForm);
        EXPECT_EQ(note->Flags(), kJobNoteAlpha | kJobNoteMinLength);
        EXPECT_EQ(note->MaxLength(), 64);
    }

    // At the top level only the bare word counts, and never with a length.
    Document top = Parse("*%KWOJobNote *Notes2/Notes 2: 32|MinLength12|Numeric\n"
                         "*%KWOJobNote *Notes3/Notes 3: 32|MinLength\n");
    auto* digits = Find<PPDXJobNote>(*top, "*Notes2");
    auto* bare = Find<PPDXJobNote>(*top, "*Notes3");
    ASSERT_NE(digits, nullptr);
    ASSERT_NE(bare, nullptr);
    // MinLength12 is dropped without an error, leaving Numeric as the only flag.
    EXPECT_EQ(digits->Flags(), kJobNoteNumeric);
    EXPECT_EQ(digits->MinLength(), 0);
    EXPECT_EQ(bare->Flags(), kJobNoteMinLength);
    EXPECT_EQ(bare->MinLength(), 0);
}

// The group form always takes the line after the note. A quoted default text sets both notes and
// default notes, and empty quotes leave notes null. A code line becomes code with a newline,
// continuation lines losing their *% prefix. A special option there is used up too. Each row
// checks that the *Other line after is still parsed.
TEST_F(ValueElementsTest, GroupFormTakesExactlyTheNextLine) {
    struct Row {
        char const* next;
        char const* notes; // null: none
        std::string code;
        bool specialSurvives;
    } const rows[] = {
        {"*%DefaultNotes1: \"Hello there\"", "Hello there", "(none)", false},
        {"*%DefaultNotes1: \"\"", nullptr, "(none)", false},
        {"*%Notes1: \"(<*Notes1>) show\"", nullptr, "(<*Notes1>) show\n", false},
        {"*%Notes1: \"(<*Notes1>)\n*%show\"", nullptr, "(<*Notes1>)\nshow\n", false},
        {"*%KWOSpecialOption *Dauntra: D7", nullptr, "(none)", false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.next);
        Document doc = Parse(GroupNote("64", row.next) + "*%KWOSpecialOption *Other: X\n");
        auto* note = Find<PPDXJobNote>(*doc, "*Notes1");
        ASSERT_NE(note, nullptr);
        if (row.notes) {
            EXPECT_STREQ(note->GetNotes(), row.notes);
            EXPECT_STREQ(note->GetDefaultNotes(), row.notes);
        } else {
            EXPECT_EQ(note->GetNotes(), nullptr);
        }
        EXPECT_EQ(Code(note), row.code);
        EXPECT_EQ(FindControl(*doc, "*Dauntra") != nullptr, row.specialSurvives);
        // The line after the one taken is the driver's again.
        EXPECT_NE(FindControl(*doc, "*Other"), nullptr);
        EXPECT_EQ(ParentKeyword(note), "SectA");
        EXPECT_TRUE(ErrorCodes(*doc).empty());
    }
}

// The top-level form takes the next line only when it is its own default or code line. Its default
// text is unquoted, code lines lose the *% prefix, and the closing *% line adds nothing. A special
// option there survives. Such notes go under FPKWNotes with no control flags.
TEST_F(ValueElementsTest, TopLevelFormOnlyTakesItsOwnLine) {
    struct Row {
        char const* next;
        char const* notes;
        std::string code;
        bool specialSurvives;
    } const rows[] = {
        {"*%DefaultNotes2: Hello there", "Hello there", "(none)", false},
        {"*%Notes2: \"%%Note: <*Notes2>\"", nullptr, "%%Note: <*Notes2>\n", false},
        {"*%Notes2: \"(<*Notes2>)\n*%  show\n*%\"", nullptr, "(<*Notes2>)\n  show\n", false},
        {"*%KWOSpecialOption *Dauntra: D7", nullptr, "(none)", true},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.next);
        Document doc = Parse(std::string("*%KWOJobNote *Notes2/Notes 2: 128|Alpha\n") + row.next +
                             "\n*%KWOSpecialOption *Other: X\n");
        auto* note = Find<PPDXJobNote>(*doc, "*Notes2");
        ASSERT_NE(note, nullptr);
        if (row.notes)
            EXPECT_STREQ(note->GetNotes(), row.notes);
        else
            EXPECT_EQ(note->GetNotes(), nullptr);
        EXPECT_EQ(Code(note), row.code);
        EXPECT_EQ(FindControl(*doc, "*Dauntra") != nullptr, row.specialSurvives);
        EXPECT_NE(FindControl(*doc, "*Other"), nullptr);
        EXPECT_EQ(note->ControlFlagCount(), 0u);
        EXPECT_EQ(ParentKeyword(note), "FPKWNotes");
    }

    // A job-note line with no option name is a parse error.
    Document noName = Parse("*%KWOJobNote\n");
    EXPECT_EQ(ErrorCodes(*noName), std::vector<int>{PPDErr_JobNoteParsing});
}

TEST_F(ValueElementsTest, GroupFormNamesAndGroups) {
    // An option name other than the flagged *Notes1 is a parse error, reported under the name
    // found.
    Document wrongName =
        Parse("*%KWOFlags *Notes1:\n*%KWOGroup *Notes1 SectA/x\n*%KWOJobNote *NotesX/N: 64\n");
    EXPECT_EQ(ErrorCodes(*wrongName), std::vector<int>{PPDErr_JobNoteParsing});
    EXPECT_EQ(ErrorKeyword(*wrongName, PPDErr_JobNoteParsing), "*NotesX");

    // No translation, or no maximum length: no note and no error.
    Document bare = Parse("*%KWOFlags *Notes1:\n*%KWOGroup *Notes1 SectA/x\n"
                          "*%KWOJobNote *Notes1/Notes 1:\n"
                          "*%KWOFlags *Notes2:\n*%KWOGroup *Notes2 SectA/x\n"
                          "*%KWOJobNote *Notes2\n");
    EXPECT_EQ(FindControl(*bare, "*Notes1"), nullptr);
    EXPECT_EQ(FindControl(*bare, "*Notes2"), nullptr);
    EXPECT_TRUE(ErrorCodes(*bare).empty());

    // A group that is not a roll-down sends the note to the notes group;
    // the flags line's words become the note's control flags.
    Document plain = Parse("*%KWOGroupName Plain/Plain: True\n*%KWOFlags *Notes1: Spooler\n"
                           "*%KWOGroup *Notes1 Plain/x\n*%KWOJobNote *Notes1/N: 64|Alpha\n\n");
    auto* note = Find<PPDXJobNote>(*plain, "*Notes1");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(ParentKeyword(note), "FPKWNotes");
    EXPECT_TRUE(note->IsSpooler());
    EXPECT_TRUE(ErrorCodes(*plain).empty());
}

// A special option takes the rest of its line, spaces included, as its value. It is hidden and has
// no parent outside a group; inside OpenGroup and CloseGroup its parent is that group. An empty
// value, or no name at all, makes no control and no error.
TEST_F(ValueElementsTest, SpecialOptions) {
    Document doc = Parse("*%KWOSpecialOption *Dauntra: D7 plus\n"
                         "*%KWOSpecialOption *NoValue:\n"
                         "*%KWOSpecialOption\n"
                         "*OpenGroup: InstallableOptions/Options Installed\n"
                         "*%KWOSpecialOption *Inside: 1\n"
                         "*CloseGroup: InstallableOptions\n");
    auto* special = Find<PPDXSpecialOption>(*doc, "*Dauntra");
    ASSERT_NE(special, nullptr);
    EXPECT_STREQ(*special->GetValue(), "D7 plus");
    EXPECT_FALSE(special->IsVisible());
    EXPECT_EQ(special->Type(), CNTL_SPECIALOPTION);
    EXPECT_EQ(ParentKeyword(special), "(none)");
    EXPECT_EQ(FindControl(*doc, "*NoValue"), nullptr);
    EXPECT_EQ(ParentKeyword(FindControl(*doc, "*Inside")), "InstallableOptions");
    EXPECT_TRUE(ErrorCodes(*doc).empty());
}

// After the number and the unit, each line gives a minimum and a maximum: Width 72..1224 and
// Height 144..1800, both on one control. The WidthOffset line adds no control and no error.
TEST_F(ValueElementsTest, TwoCustomPageSizeLinesMakeOneControl) {
    char const* lines = "*%ParamCustomPrintSize Width: 1 points 72 1224\n"
                        "*%ParamCustomPrintSize Height: 2 points 144 1800\n"
                        "*%ParamCustomPrintSize WidthOffset: 3 points 0 0\n";
    // Without a paper-source section the control has no group, and the
    // second line still finds the control the first one made.
    for (std::string const& preamble :
         {std::string(), std::string("*%KWOGroupName FPPaperSource/Paper: True\n"
                                     "*%KWOParent FPPaperSource/PaneA: Rolldown|True\n")}) {
        SCOPED_TRACE(preamble);
        Document doc = Parse(preamble + lines);
        EXPECT_EQ(CountControls(*doc, "*CustomPrintSize"), 1u);
        auto* size = Find<PPDXCustomPageSizeControl>(*doc, "*CustomPrintSize");
        ASSERT_NE(size, nullptr);
        EXPECT_FLOAT_EQ(size->MinWidth(), 72);
        EXPECT_FLOAT_EQ(size->MaxWidth(), 1224);
        EXPECT_FLOAT_EQ(size->MinHeight(), 144);
        EXPECT_FLOAT_EQ(size->MaxHeight(), 1800);
        EXPECT_EQ(ParentKeyword(size), preamble.empty() ? "(none)" : "FPPaperSource");
        EXPECT_TRUE(ErrorCodes(*doc).empty());
    }

    // A missing number leaves its limit as it was.
    Document partial = Parse("*%ParamCustomPrintSize Height: 2 points 144\n");
    // The lone Height number becomes the minimum, and the maximum keeps its starting 0.
    auto* size = Find<PPDXCustomPageSizeControl>(*partial, "*CustomPrintSize");
    ASSERT_NE(size, nullptr);
    EXPECT_FLOAT_EQ(size->MinHeight(), 144);
    EXPECT_FLOAT_EQ(size->MaxHeight(), 0);

    // A limit beyond the range of a 32-bit float reads as 0, like a
    // non-finite one, never as infinity; so does such a value string.
    Document huge = Parse("*%ParamCustomPrintSize Width: 1 points 3.5e38 1224\n"
                          "*%ParamCustomPrintSize Height: 2 points 144 -3.5e38\n");
    auto* limits = Find<PPDXCustomPageSizeControl>(*huge, "*CustomPrintSize");
    ASSERT_NE(limits, nullptr);
    EXPECT_FLOAT_EQ(limits->MinWidth(), 0);
    EXPECT_FLOAT_EQ(limits->MaxWidth(), 1224);
    EXPECT_FLOAT_EQ(limits->MinHeight(), 144);
    EXPECT_FLOAT_EQ(limits->MaxHeight(), 0);
    // Width 3.5e38 in the value string reads as 0, while height 612 is kept.
    limits->SetCurrentControlWithCFString(cf::Adopt(cf::String::CreateWithUTF8("3.5e38 612")).get());
    EXPECT_FLOAT_EQ(limits->GetWidth(), 0);
    EXPECT_FLOAT_EQ(limits->GetHeight(), 612);
}

} // namespace
