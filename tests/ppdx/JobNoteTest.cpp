// The job-note control: rendering (comment lines, templates, the cut of long
// texts), flag queries, display rule, encrypted preset values, records and
// the shared output converter.
#include "ControlsTestSupport.h"

#include "PPDX/PPDObjects/Controls/PPDXControls.h"
#include "PPDX/PPDObjects/Controls/PPDXJobNote.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace controls_test;

namespace {

// Builds job-note controls from a small spec and checks what each one renders, reports and stores.
// MakeNote is the only way notes are built here, so every test sets just the NoteSpec fields it
// needs and keeps the defaults for the rest: keyword *Notes1, text ABC, no template, no flags,
// visible. Most checks compare Render output with Feature, which wraps an expected body in the
// BeginFeature and EndFeature comment lines, with the keyword and the current text as the option.
// Saved records go into a Settings store. They come back through Restore or through a PPDXControls
// list rebuilt from that store. The output converter is static and shared by all notes that are
// alive.
struct NoteSpec {
    char const* keyword = "*Notes1";
    char const* text = "ABC";
    std::string_view templ = {};
    JobNoteFlag flags = 0;
    bool visible = true;
};

// The flag list and the language string are locals that end with this call. A null spec.text gives
// a note with no text at all. The constants 40 and 2 are what the records test reads back as
// MaxLength and MinLength.
std::unique_ptr<PPDXJobNote> MakeNote(NoteSpec const& spec) {
    FlagList flags;
    CString language("ISOLatin1");
    CString* notes = spec.text ? new CString(spec.text) : nullptr;
    return std::make_unique<PPDXJobNote>(spec.keyword, Str("Note").get(), flags.list,
                                         Code(spec.templ), static_cast<long>(spec.templ.size()),
                                         notes, &language, spec.visible, 40, spec.flags, 2);
}

// For example, Feature("*Notes1", "ABC", "%%KWOCustom1: ABC\n") is the begin line naming keyword
// and option, then that body, then %%EndFeature with its newline.
std::string Feature(char const* keyword, std::string const& option, std::string const& body) {
    return std::string("%%BeginFeature: ") + keyword + " " + option + "\n" + body +
           "%%EndFeature\n";
}

class JobNoteTest : public ControlsTest {};

// Without a template the comment line depends on the keyword and on the Member and Resume flags.
// Member alone gives DeptPassword. Resume gives PersPassword with or without Member, and on
// *KWAccount too. A keyword with no comment of its own, such as *KWAccount without flags or
// *Notes10 even with Password, renders the empty-option line followed by a blank line.
TEST_F(JobNoteTest, WithoutTemplateTheNoteRendersItsCommentLine) {
    struct Row {
        char const* keyword;
        JobNoteFlag flags;
        std::string line;
    } const rows[] = {
        {"*Notes1", 0, "%%KWOCustom1: ABC\n"},
        {"*Notes2", 0, "%%KWOCustom2: ABC\n"},
        {"*Instruc", 0, "%%KWOCustom3: ABC\n"},
        {"*Notes1", kJobNoteMember, "%%DeptPassword: ABC\n"},
        {"*Notes1", kJobNoteResume | kJobNoteMember, "%%PersPassword: ABC\n"},
        {"*KWAccount", kJobNoteResume, "%%PersPassword: ABC\n"},
        {"*KWAccount", 0, "%%EmptyOption\n\n"},
        {"*Notes10", kJobNotePassword, "%%EmptyOption\n\n"},
    };
    // Keyword and flags are streamed so that a failing row can be identified.
    for (Row const& row : rows) {
        auto note = MakeNote({.keyword = row.keyword, .flags = row.flags});
        EXPECT_EQ(Render(*note), Feature(row.keyword, "ABC", row.line))
            << row.keyword << " flags " << row.flags;
    }
}

// With a template, the placeholder <*Notes1> is replaced. In a PostScript line the text goes in as
// hex digits of its bytes and the parentheses become angle brackets: "AB" gives <4142>, and
// HexEncoded reports this. In a %% comment line the text is copied as it stands, backslash
// included.
TEST_F(JobNoteTest, TemplateWritesTheTextAsHexStringUnlessItIsAComment) {
    auto hex = MakeNote({.text = "AB", .templ = "/Note (<*Notes1>) def\n"});
    EXPECT_EQ(Render(*hex), Feature("*Notes1", "AB", "/Note <4142> def\n"));
    EXPECT_TRUE(hex->HexEncoded());

    auto comment = MakeNote({.text = "A\\B", .templ = "%%Note: <*Notes1>\n"});
    EXPECT_EQ(Render(*comment), Feature("*Notes1", "A\\B", "%%Note: A\\B\n"));
}

// The text is 600 bytes with L at offset 510 and C at 511. The rendered comment keeps the first
// 511 bytes, so it ends with L and drops C. The BeginFeature line still carries all 600.
TEST_F(JobNoteTest, LongTextIsCutForTheRenderedPartOnly) {
    std::string text(600, 'x');
    text[510] = 'L';
    text[511] = 'C';
    auto note = MakeNote({.text = text.c_str()});
    std::string expected = Feature("*Notes1", text, "%%KWOCustom1: " + text.substr(0, 511) + "\n");
    EXPECT_EQ(Render(*note), expected);
}

// A null text or an empty keyword makes PostScript return 0, even with a null output argument.
TEST_F(JobNoteTest, NoTextOrNoKeywordGivesNoPostScript) {
    auto none = MakeNote({.text = nullptr});
    EXPECT_EQ(none->PostScript(nullptr), 0);
    auto noKeyword = MakeNote({.keyword = ""});
    EXPECT_EQ(noKeyword->PostScript(nullptr), 0);
}

// Each setter is followed by a render, so a setter that changes the stored text but not the output
// would show here. SetUTF8Notes stores the UTF-8 bytes of é. Restore reads the records that a
// different note saved under id 5001. ResetToDefaultValue goes back to the text the note was built
// with, "old", and not to any later one.
TEST_F(JobNoteTest, EveryWayOfChangingTheTextRendersTheNewText) {
    auto note = MakeNote({.text = "old"});
    ASSERT_EQ(Render(*note), Feature("*Notes1", "old", "%%KWOCustom1: old\n"));

    note->SetNotes("new");
    EXPECT_EQ(Render(*note), Feature("*Notes1", "new", "%%KWOCustom1: new\n"));

    note->SetCurrentControlWithCFString(Str("cf").get());
    EXPECT_EQ(Render(*note), Feature("*Notes1", "cf", "%%KWOCustom1: cf\n"));

    note->SetUTF8Notes(Str("caf\u00e9").get());
    EXPECT_STREQ(note->GetNotes(), "caf\xc3\xa9");
    EXPECT_EQ(Render(*note), Feature("*Notes1", "caf\xc3\xa9", "%%KWOCustom1: caf\xc3\xa9\n"));

    Settings store;
    auto saved = MakeNote({.text = "restored"});
    ASSERT_EQ(saved->Save(store, 5001), 0);
    ASSERT_EQ(note->Restore(store, 5001), 0);
    EXPECT_EQ(Render(*note), Feature("*Notes1", "restored", "%%KWOCustom1: restored\n"));

    note->ResetToDefaultValue();
    EXPECT_STREQ(note->GetNotes(), "old");
    EXPECT_EQ(Render(*note), Feature("*Notes1", "old", "%%KWOCustom1: old\n"));
}

TEST_F(JobNoteTest, FlagQueriesReadTheirBits) {
    using Query = bool (PPDXJobNote::*)() const;
    struct Row {
        JobNoteFlag bit;
        Query query;
    } const rows[] = {
        {kJobNoteAlpha, &PPDXJobNote::IsAlpha},
        {kJobNoteNumeric, &PPDXJobNote::IsNumeric},
        {kJobNoteDecimal, &PPDXJobNote::IsDecimal},
        {kJobNoteRequired, &PPDXJobNote::IsRequired},
        {kJobNoteRemembered, &PPDXJobNote::Remember},
        {kJobNotePassword, &PPDXJobNote::IsPassword},
        {kJobNoteAlwaysDisplay, &PPDXJobNote::AlwaysDisplay},
        {kJobNoteResume, &PPDXJobNote::Resume},
        {kJobNoteMember, &PPDXJobNote::IsMember},
        {kJobNoteOnOffSwitch, &PPDXJobNote::IsOnOffSwitch},
        {kJobNoteLengthReq, &PPDXJobNote::IsLengthReq},
        {kJobNoteSecPrint, &PPDXJobNote::IsSecPrint},
        {kJobNoteSpace, &PPDXJobNote::IsSpace},
        {kJobNoteNegative, &PPDXJobNote::IsNegative},
        {kJobNoteEncrypt, &PPDXJobNote::IsEncrypt},
        {kJobNoteMultiSpace, &PPDXJobNote::IsMultiSpace},
        {kJobNoteMultiComma, &PPDXJobNote::IsMultiComma},
        {kJobNoteLCD, &PPDXJobNote::IsLCD},
        {kJobNoteHyphen, &PPDXJobNote::IsHyphen},
        {kJobNoteTwoCharField, &PPDXJobNote::IsTwoCharFields},
        {kJobNoteNoComma, &PPDXJobNote::IsNoComma},
        {kJobNoteUTF8, &PPDXJobNote::IsUTF8},
        {kJobNoteAESEncrypt, &PPDXJobNote::IsAESEncrypt},
    };
    // Each flag is tested alone and with every other bit set. The complement ~row.bit catches a
    // query that would answer true from a neighbouring bit.
    for (Row const& row : rows) {
        auto only = MakeNote({.flags = row.bit});
        auto allOthers = MakeNote({.flags = ~row.bit});
        EXPECT_TRUE(((*only).*row.query)()) << std::hex << row.bit;
        EXPECT_FALSE(((*allOthers).*row.query)()) << std::hex << row.bit;
    }

    // Any text: none of Alpha, Numeric, Decimal, Space, Negative, MultiSpace, MultiComma.
    EXPECT_TRUE(MakeNote({.flags = ~JobNoteFlag{0x36007}})->IsAnyText());
    // The mask 0x36007 above is the OR of exactly these seven bits, so its complement sets every
    // bit except them.
    for (JobNoteFlag bit : {0x1u, 0x2u, 0x4u, 0x2000u, 0x4000u, 0x10000u, 0x20000u})
        EXPECT_FALSE(MakeNote({.flags = bit})->IsAnyText()) << std::hex << bit;
}

// A visible note with no group counts as an orphan and still shows in the default and orphan
// modes. A hidden note shows only in the hidden and all modes.
TEST_F(JobNoteTest, VisibleNotesShowWithOrWithoutAGroup) {
    auto visible = MakeNote({});
    auto hidden = MakeNote({.visible = false});
    ASSERT_TRUE(visible->IsOrphan());
    for (_DISPLAY_OPTIONS_ mode : {kDisplayDefault, kDisplayOrphans}) {
        EXPECT_TRUE(visible->OkayToDisplay(mode)) << mode;
        EXPECT_FALSE(hidden->OkayToDisplay(mode)) << mode;
    }
    for (_DISPLAY_OPTIONS_ mode : {kDisplayHidden, kDisplayAll})
        EXPECT_TRUE(hidden->OkayToDisplay(mode)) << mode;
}

// CopyPresetValueString yields a string that must not contain the plain text, and
// SetPresetValueString turns it back into the text. A string that does not decrypt, or a null,
// leaves the last text in place.
TEST_F(JobNoteTest, PresetValueIsEncryptedAndRoundTrips) {
    auto note = MakeNote({.text = "secret 123"});
    cf::Ref<cf::String const> preset(note->CopyPresetValueString());
    ASSERT_TRUE(preset);
    EXPECT_EQ(preset->ToUTF8().find("secret"), std::string::npos);
    EXPECT_NE(preset->ToUTF8(), "secret 123");

    auto other = MakeNote({.text = "x"});
    other->SetPresetValueString(preset.get());
    EXPECT_STREQ(other->GetNotes(), "secret 123");

    // A value that does not decrypt leaves the note as it was.
    other->SetPresetValueString(Str("not a crypto string").get());
    EXPECT_STREQ(other->GetNotes(), "secret 123");
    other->SetPresetValueString(nullptr);
    EXPECT_STREQ(other->GetNotes(), "secret 123");

    // An empty note still travels encrypted.
    auto empty = MakeNote({.text = nullptr});
    // A note with no text still yields a non-empty preset, and setting that preset on another note
    // gives an empty text rather than keeping the old one.
    cf::Ref<cf::String const> emptyPreset(empty->CopyPresetValueString());
    ASSERT_TRUE(emptyPreset);
    EXPECT_FALSE(emptyPreset->IsEmpty());
    other->SetPresetValueString(emptyPreset.get());
    EXPECT_STREQ(other->GetNotes(), "");
}

// For these three keywords the preset value is taken as plain text. A null still keeps the last
// value.
TEST_F(JobNoteTest, ProfileKeywordsTakeTheirPresetValueUnencrypted) {
    for (char const* keyword : {"*KWSimulation", "*KWOutProfile", "*KWRGBOverride"}) {
        auto note = MakeNote({.keyword = keyword, .text = "old"});
        note->SetPresetValueString(Str("GRACoL 2006").get());
        EXPECT_STREQ(note->GetNotes(), "GRACoL 2006") << keyword;
        note->SetPresetValueString(nullptr);
        EXPECT_STREQ(note->GetNotes(), "GRACoL 2006") << keyword;
    }
}

// The note's current text (5678) and its default (1234) are saved as separate records under id
// 5001. MaxLength and MinLength records are 8 bytes each; flags and the on-off value are 4 bytes
// each. The test adds the control-count record by hand before building a PPDXControls from the
// store, and sets all display options so that FindJobNote can reach the note.
TEST_F(JobNoteTest, RecordsRoundTripThroughTheControlList) {
    auto note = MakeNote({.keyword = "*KWAccount",
                          .text = "1234",
                          .templ = "%%Account: <*KWAccount>\n",
                          .flags = kJobNoteNumeric | kJobNoteAESEncrypt});
    note->SetNotesOnValue(true);
    note->SetNotes("5678");

    Settings store;
    ASSERT_EQ(note->Save(store, 5001), 0);
    EXPECT_EQ(Record(store, tagJN_NotesText, 5001), "5678");
    EXPECT_EQ(Record(store, tagJN_DefNotesText, 5001), "1234");
    EXPECT_EQ(RecordSize(store, tagJN_MaxLength, 5001), 8u);
    EXPECT_EQ(RecordSize(store, tagJN_MinLength, 5001), 8u);
    EXPECT_EQ(RecordSize(store, tagJN_NotesFlags, 5001), 4u);
    EXPECT_EQ(RecordSize(store, tagJN_OnOffNotes, 5001), 4u);
    EXPECT_TRUE(HasRecord(store, tagJobNote, 5001));
    std::int64_t count = 1;
    ASSERT_EQ(store.Add(kControlCountTag, kControlCountId, &count, sizeof count), 0);

    KWOPPD::Options(kDisplayAll);
    PPDXControls rebuilt(store, nullptr);
    PPDXJobNote* copy = rebuilt.FindJobNote("*KWAccount", true);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Type(), CNTL_JOBNOTE);
    EXPECT_STREQ(copy->GetNotes(), "5678");
    EXPECT_STREQ(copy->GetDefaultNotes(), "1234");
    EXPECT_EQ(copy->MaxLength(), 40);
    EXPECT_EQ(copy->MinLength(), 2);
    EXPECT_EQ(copy->Flags(), kJobNoteNumeric | kJobNoteAESEncrypt);
    EXPECT_TRUE(copy->GetNotesOnValue());
    // The copy renders the same as the original, so the template, flags and both texts survive the
    // store.
    EXPECT_EQ(Render(*copy), Render(*note));
    rebuilt.DeleteAllControls();

    // A note without text or default writes neither record and reads back without them.
    auto bare = MakeNote({.text = nullptr});
    // With no text, neither text record is written. The store constructor then leaves both texts
    // null, not empty.
    Settings bareStore;
    ASSERT_EQ(bare->Save(bareStore, 5001), 0);
    EXPECT_FALSE(HasRecord(bareStore, tagJN_NotesText, 5001));
    EXPECT_FALSE(HasRecord(bareStore, tagJN_DefNotesText, 5001));
    CString language("ISOLatin1");
    PPDXJobNote back(bareStore, 5001, &language);
    EXPECT_EQ(back.GetNotes(), nullptr);
    EXPECT_EQ(back.GetDefaultNotes(), nullptr);
}

// Each live note adds one to the static use count and each destroyed note removes one. The count
// is measured against its starting value because other notes may still be alive; only when none
// were does the converter have to be gone.
TEST_F(JobNoteTest, NotesShareOneOutputConverterWhileAnyLives) {
    long before = PPDXJobNote::OutputConverterUseCount();
    {
        auto first = MakeNote({});
        TextConverter* shared = PPDXJobNote::OutputConverter();
        ASSERT_NE(shared, nullptr);
        auto second = MakeNote({});
        EXPECT_EQ(PPDXJobNote::OutputConverter(), shared);
        EXPECT_EQ(PPDXJobNote::OutputConverterUseCount(), before + 2);
    }
    EXPECT_EQ(PPDXJobNote::OutputConverterUseCount(), before);
    if (before == 0) {
        EXPECT_EQ(PPDXJobNote::OutputConverter(), nullptr);
    }
}

// CopyCurrentControlValueString gives the text. CopyNotes on a note without text gives an empty
// string.
TEST_F(JobNoteTest, ValueStringIsTheTextOrEmpty) {
    auto note = MakeNote({.text = "Hello"});
    EXPECT_EQ(Take(note->CopyCurrentControlValueString()), "Hello");
    auto none = MakeNote({.text = nullptr});
    EXPECT_EQ(Take(none->CopyNotes()), "");
}

} // namespace
