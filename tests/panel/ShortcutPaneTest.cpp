// The rules of the controls view without a display: job-note typing, label
// cuts, and the quick-access entries with their icons and greying.
#include "ShortcutPaneFixture.h"

#include "PPDX/PPDObjects/Controls/PPDXControls.h"
#include "PPDX/PPDObjects/Controls/PPDXJobNote.h"
#include "PPDX/PPDObjects/Controls/PPDXPopupControl.h"
#include "panel/ControlLabel.h"
#include "panel/JobNoteTyping.h"
#include "panel/ShortcutPane.h"

#include <gtest/gtest.h>

namespace {

using panel_test::PaneFixture;

// ShortcutPane on top of the panel fixture, with helpers that find a job note or a pane entry by
// keyword.
class ShortcutPaneTest : public PaneFixture {
protected:
    PPDXJobNote& Note(const char* keyword) {
        bool exact = true;
        PPDXJobNote* note = document->GetControls()->FindJobNote(keyword, exact);
        EXPECT_NE(note, nullptr) << keyword;
        return *note;
    }
    // The tag is taken as the entry's index in Entries(), as Entry() relies on. An unknown keyword
    // gives -1, which at() refuses by throwing.
    int Tag(const std::string& keyword) const {
        for (const ShortcutPane::Entry& entry : pane.Entries())
            if (entry.keyword == keyword)
                return entry.tag;
        return -1;
    }
    const ShortcutPane::Entry& Entry(const std::string& keyword) const {
        return pane.Entries().at(static_cast<size_t>(Tag(keyword)));
    }
    // The panel and resource folder must be set before drawing, since icon paths are built from
    // that folder.
    void Draw() {
        pane.SetPanel(panel.get());
        pane.SetResourceFolderPath(bundle->ResourcesPath());
        pane.drawControlsInTree();
    }

    ShortcutPane pane;
};

TEST_F(ShortcutPaneTest, EachNoteAcceptsTheCharactersItsFlagsAllow) {
    OpenFixture();
    struct Case {
        const char* keyword;
        char16_t c;
        bool accepted;
    } cases[] = {
        {"*KWAccount", u'7', true},  {"*KWAccount", u'a', false}, {"*KWAccount", u' ', false},
        {"*KWAccount", u'-', false}, {"*KWPanel", u'Q', true},    {"*KWPanel", u'_', true},
        {"*KWPanel", u'.', true},    {"*KWPanel", u',', true},    {"*KWPanel", u' ', false},
        {"*KWPanel", u'/', false},   {"*PresetName", u'x', true}, {"*PresetName", u'1', false},
        {"*KWPanel", u'\u00e9', false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JobNoteTyping::IsValidKey(Note(c.keyword), c.c), c.accepted)
            << c.keyword << " '" << static_cast<int>(c.c) << "'";
}

TEST_F(ShortcutPaneTest, TypingIsCutToTheMaximumAndRefusedCharactersDropOut) {
    OpenFixture();
    struct Case {
        const char* keyword;
        bool editing;            // the field was the one being edited, with `before`
        std::u16string before, typed, shown;
        bool setNote;
    } cases[] = {
        // A sixth character in a five-digit note: back to the five accepted.
        {"*KWAccount", true, u"12345", u"123456", u"12345", false},
        // Pasted at once into a field not yet edited: its first five.
        {"*KWAccount", false, u"", u"98765432", u"98765", true},
        // A letter in a numeric note goes; the rest stays.
        {"*KWAccount", true, u"12", u"12a3", u"123", true},
        {"*KWPanel", true, u"", u"AZ-_,.9", u"AZ-_,.9", true},
        {"*KWPanel", true, u"AB", u"AB C", u"ABC", true},
        // Only the first refused character of one change is taken out.
        {"*KWAccount", true, u"", u"1x2y", u"12y", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.keyword) + " " + std::to_string(c.typed.size()));
        JobNoteTyping typing;
        if (c.editing)
            typing.drawStuff(3, c.before.empty() ? u"x" : c.before);
        if (c.editing)
            typing.JobNoteString = c.before;
        JobNoteTyping::Change change =
            typing.controlTextDidChange(3, Note(c.keyword), c.typed, false);
        EXPECT_EQ(change.fieldText, c.shown);
        EXPECT_EQ(change.setNote, c.setNote);
    }
}

TEST_F(ShortcutPaneTest, NumericModesFollowTheNote) {
    OpenFixture();
    JobNoteTyping typing;
    // The note's maximum and mode flags are read from the note: three digits are within Account's
    // five, so no cut is made. isNumericText gives the index of the refused character, here 4, the
    // '-', or -1 once isComma and isHypen allow both characters. Six digits exceed the maximum,
    // and the clip value becomes 5.
    EXPECT_FALSE(typing.LimitTextLengthOfJobNoteControl(Note("*KWAccount"), u"123"));
    EXPECT_TRUE(typing.isNumericVal);
    EXPECT_FALSE(typing.isComma);
    EXPECT_EQ(typing.isNumericText(u"12,3-4"), 4);
    EXPECT_EQ(typing.isNumericText(u"1234"), -1);
    typing.isComma = typing.isHypen = true;
    EXPECT_EQ(typing.isNumericText(u"12,3-4"), -1);
    EXPECT_FALSE(typing.LimitTextLengthOfJobNoteControl(Note("*PresetName"), u"abc"));
    EXPECT_FALSE(typing.isNumericVal || typing.isComma || typing.isHypen);
    EXPECT_TRUE(typing.LimitTextLengthOfJobNoteControl(Note("*KWAccount"), u"123456"));
    EXPECT_EQ(typing.jobNoteClipValue, 5);
}

TEST(ControlLabelTest, LabelsAndTitlesAreCutWithTheWholeTextAsToolTip) {
    struct Case {
        std::u16string name;
        bool japanese;
        // Worked numbers: a non-Japanese name of 26 characters plus ':' fits in 27. At 27
        // characters it is cut to 24 plus "...", with the whole text and colon as the tool tip.
        // Japanese labels keep 13 plus ':' and otherwise cut to 11. Check-box titles keep 24, are
        // cut to 21 at 25, and use no colon.
        std::u16string text, toolTip;
    } labels[] = {
        {u"Paper Source", false, u"Paper Source:", u""},
        {u"12345678901234567890123456", false, u"12345678901234567890123456:", u""}, // 27
        {u"123456789012345678901234567", false, u"123456789012345678901234...",
         u"123456789012345678901234567:"},
        {u"1234567890123", true, u"1234567890123:", u""}, // 14
        {u"12345678901234", true, u"12345678901...", u"12345678901234:"},
    };
    for (const Case& c : labels) {
        ControlLabel label = LabelForControl(c.name, c.japanese);
        EXPECT_EQ(label.text, c.text);
        EXPECT_EQ(label.toolTip, c.toolTip);
    }
    EXPECT_EQ(CheckBoxTitle(u"123456789012345678901234").toolTip, u"");
    ControlLabel cut = CheckBoxTitle(u"1234567890123456789012345");
    EXPECT_EQ(cut.text, u"123456789012345678901...");
    EXPECT_EQ(cut.toolTip, u"1234567890123456789012345");
}

TEST_F(ShortcutPaneTest, ExcludedChoicesAreGreyedWithWhatExcludesThemButNeverTheSelectedOne) {
    OpenSample();
    Draw();
    const int slot = Tag("*InputSlot");
    ASSERT_GE(slot, 0);
    // Page size A3 (set as the host's paper would) excludes tray 1.
    bool exact = true;
    // The choice is changed in the document directly, and checkConstraints recomputes the greying
    // without a full redraw.
    document->GetControls()->FindPopup("*PageSize", exact)->SetKeywordSelect("A3", true);
    pane.checkConstraints();
    const ShortcutPane::Entry& entry = pane.Entries()[static_cast<size_t>(slot)];
    // Each item has one state, and excludedBy names the excluding control as "label: choice".
    ASSERT_EQ(entry.states.size(), entry.items.size());
    EXPECT_FALSE(entry.states[1].enabled); // Tray1
    EXPECT_EQ(entry.states[1].excludedBy, "Page Size: A3");
    EXPECT_EQ(ConstraintGreying::ToolTip(entry.states[1].excludedBy),
              "Not available with Page Size: A3");
    EXPECT_TRUE(entry.states[0].enabled);
    EXPECT_TRUE(entry.states[2].enabled);

    // Selected, tray 1 stays enabled although it is excluded.
    document->GetControls()->FindPopup("*InputSlot", exact)->SetKeywordSelect("Tray1", true);
    pane.drawControlsInTree();
    EXPECT_EQ(Entry("*InputSlot").selected, 1);
    EXPECT_TRUE(Entry("*InputSlot").states[1].enabled);
}

TEST_F(ShortcutPaneTest, GreyingFollowsEveryAction) {
    OpenFixture();
    // A preset name is set first so that the emptying of preset notes after an action can be seen.
    Note("*PresetName").SetNotes("Office");
    Draw();
    const int media = Tag("*KWMedia"), twoSided = Tag("*KWTwoSided");
    ASSERT_GE(media, 0);
    ASSERT_GE(twoSided, 0);
    EXPECT_TRUE(Entry("*KWMedia").states[1].enabled);

    ASSERT_TRUE(pane.SetCheckBox(twoSided, true));
    EXPECT_FALSE(Entry("*KWMedia").states[1].enabled);
    EXPECT_EQ(Entry("*KWMedia").states[1].excludedBy, "Print on Both Sides of Every Sheet: On");
    // The box that causes the exclusion stays enabled itself.
    EXPECT_TRUE(Entry("*KWTwoSided").checkState.enabled);
    EXPECT_STREQ(Note("*PresetName").GetNotes(), ""); // every action empties the preset notes

    ASSERT_TRUE(pane.SetCheckBox(twoSided, false));
    EXPECT_TRUE(Entry("*KWMedia").states[1].enabled);
    ASSERT_TRUE(pane.ChoosePopupItem(media, 1)); // film
    // Ticking it would clash with the film: greyed before it can be ticked.
    EXPECT_FALSE(Entry("*KWTwoSided").checkState.enabled);
    EXPECT_EQ(Entry("*KWTwoSided").checkState.excludedBy, "Media: Transparency Film");

    // On against the film (a restored setting): it stays clickable to be turned off.
    ASSERT_TRUE(pane.SetCheckBox(twoSided, true));
    EXPECT_TRUE(Entry("*KWTwoSided").checkState.enabled);
    // In both directions a selected or ticked choice outranks its exclusion, so the clashing pair
    // can still be undone.
    EXPECT_TRUE(Entry("*KWMedia").states[1].enabled); // selected

    // This returns false for a tag that is not a pop-up and for an item index outside the list.
    EXPECT_FALSE(pane.ChoosePopupItem(twoSided, 0)); // not a pop-up
    EXPECT_FALSE(pane.ChoosePopupItem(media, 7));
}

TEST_F(ShortcutPaneTest, EntriesCarryIconsSecureFieldsAndThePageSizeRules) {
    // The paper ticket is stored in the settings before the model opens them, and it becomes the
    // page-size entry's first item.
    Paper("Postcard", 500, 700);
    OpenSample();
    Draw();
    const ShortcutPane::Entry& pageSize = Entry("*PageSize");
    // The page-size entry is shown but can never be changed from the pane, so choosing another
    // item fails.
    EXPECT_TRUE(pageSize.alwaysDisabled);
    ASSERT_FALSE(pageSize.items.empty());
    EXPECT_EQ(pageSize.items[0], u"Postcard");
    EXPECT_EQ(pageSize.selected, 0);
    EXPECT_EQ(pageSize.states.size(), pageSize.items.size());
    EXPECT_FALSE(pane.ChoosePopupItem(pageSize.tag, 1));

    const int duplex = Tag("*KWDuplex");
    EXPECT_EQ(Entry("*KWDuplex").iconPath, bundle->ResourcesPath() + "/icons/duplex_off.png");
    // The icon follows the chosen item: index 2 switches from duplex_off to duplex_short.
    ASSERT_TRUE(pane.ChoosePopupItem(duplex, 2));
    EXPECT_EQ(Entry("*KWDuplex").iconPath, bundle->ResourcesPath() + "/icons/duplex_short.png");
    EXPECT_EQ(Entry("*InputSlot").iconPath, ""); // no line for it
    EXPECT_EQ(Entry("*KWCollate").type, CNTL_BOOLEAN);
    EXPECT_EQ(Entry("*KWCollate").iconPath, bundle->ResourcesPath() + "/icons/collate_on.png");

    // Opening the fixture replaces the document, data and panel, so Draw must bind the pane again.
    OpenFixture();
    Draw();
    EXPECT_TRUE(Entry("*KWSecret").secure);
    EXPECT_FALSE(Entry("*KWAccount").secure);
    // The 38-character label is cut to 24 characters plus "...".
    EXPECT_EQ(Entry("*KWSecret").label.text, u"Secure Print Password Fo...");
}

} // namespace

namespace {

// A Japanese PPD whose notes hold UTF-8 (its UTF-8 version is above 2).
constexpr char kJapanesePPD[] = R"PPD(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: Japanese
*LanguageEncoding: UTF-8
*PCFileName: "TESTJ.PPD"
*ModelName: "Test Model"
*%KWOGroupName PaneA/Main pane: True
*%KWOGroupName FPKWNotes/Notes: True
*%KWOPropPage PageA/Layout: True
*%KWOParent PaneA/PageA: Scrollpane|True
*%KWOParent FPKWNotes/PaneA: Rolldown|True
*%KWOSpecialOption *KWUTF8_Version: 4
*%KWOFlags *Notes1:
*%KWOGroup *Notes1 FPKWNotes/Notes
*%KWOJobNote *Notes1/Job Name For The Operator: 64|Alpha
*%KWOFlags *KWDSUserName:
*%KWOGroup *KWDSUserName FPKWNotes/Notes
*%KWOJobNote *KWDSUserName/User: 64|Alpha
*%KWShortcut *Notes1
*%KWShortcut *KWDSUserName
)PPD";

TEST_F(ShortcutPaneTest, JapaneseNotesAreReReadInTheirEncodingAndLabelsCutShorter) {
    std::string file = folder.Write("japanese.ppd", kJapanesePPD);
    // The test document is opened through KWOPPD from a file, since the Japanese PPD is written to
    // the fixture's folder.
    Open(document_test::Document(new KWOPPD(FileRef(file), 0)));
    const char utf8[] = "\xE8\xA6\x8B\xE6\x9C\xAC";   // "見本"
    const char shiftJIS[] = "\x8C\xA9\x96\x7B";        // the same in Shift-JIS
    Note("*Notes1").SetNotes(utf8);
    Note("*KWDSUserName").SetNotes(shiftJIS); // credentials stay in Shift-JIS
    Draw();
    // The document's LanguageEncoding sets this flag. The 13-character label "Job Name For The
    // Operator" is then cut with the Japanese limit, to 11 characters plus "...".
    ASSERT_TRUE(pane.isLanguageEncodingNonISOLatin());
    EXPECT_EQ(Entry("*Notes1").text, u"見本");
    EXPECT_EQ(Entry("*KWDSUserName").text, u"見本");
    EXPECT_EQ(Entry("*Notes1").label.text, u"Job Name Fo...");
    // The bytes were not made to lose their characters on a Roman system.
    EXPECT_STREQ(Note("*Notes1").GetNotes(), utf8);

    // Coming back from the quick-access editor the notes read as Shift-JIS;
    // the flag is cleared by the drawing.
    Note("*Notes1").SetNotes(shiftJIS);
    // A value of 1 makes the next drawing read the notes as Shift-JIS.
    panel->setfromCustomizepanel(1);
    pane.drawControlsInTree();
    EXPECT_EQ(Entry("*Notes1").text, u"見本");
    EXPECT_EQ(panel->getfromCustomizepanel(), 0);

    // Typed Japanese is kept whole.
    ASSERT_TRUE(pane.SetText(Tag("*Notes1"), u"ジョブ"));
    pane.drawControlsInTree();
    EXPECT_EQ(Entry("*Notes1").text, u"ジョブ");
}

} // namespace
