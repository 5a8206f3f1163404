// The control list: kinds and counters, the display-mode walks and counts,
// lookups, saving, restoring and rebuilding a control set; the shortcut list,
// special options and the flat functions.
#include "ControlsTestSupport.h"

#include "PPDX/PPDObjects/ControlIndex.h"
#include "PPDX/PPDObjects/Controls/PPDXBooleanControl.h"
#include "PPDX/PPDObjects/Controls/PPDXControls.h"
#include "PPDX/PPDObjects/Controls/PPDXCustomPageSizeControl.h"
#include "PPDX/PPDObjects/Controls/PPDXFloatRangeControl.h"
#include "PPDX/PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDX/PPDObjects/Controls/PPDXRangeControl.h"
#include "PPDX/PPDObjects/Controls/PPDXShortcuts.h"
#include "PPDX/PPDObjects/Controls/PPDXSpecialOption.h"
#include "PPDX/PPDObjects/Interface/PPDXControlsC.h"
#include "PPDX/UIConstraints/UIConstraints.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace controls_test;

namespace {

// Owns the controls a test adds to lists (lists never do).
struct ControlSet {
    // Deletes every control passed through Keep; lists and indexes hold only pointers, so each
    // test declares its set before its lists, and the lists are destroyed first.
    ~ControlSet() {
        for (PPDXControl* c : owned)
            delete c;
    }
    // Returns the same pointer, so a control is built and registered in one expression.
    template <typename T> T* Keep(T* control) {
        owned.push_back(control);
        return control;
    }

    // By default there are two items, A with code and B without, and A is the default. The label
    // is the keyword minus its first character: "*A" gives "A".
    PPDXPopupControl* Popup(char const* keyword, bool visible = true,
                            std::initializer_list<ItemSpec> items = {{"A", "Choice A", "a\n"},
                                                                     {"B", "Choice B", nullptr}},
                            char const* defaultKeyword = "A", bool multiple = false,
                            UIConstraints* constraints = nullptr) {
        FlagList flags;
        ItemList list(items);
        // A null defaultKeyword passes no default at all, as the multiple-choice Finishing pop-up
        // in SavedSet does.
        return Keep(new PPDXPopupControl(
            keyword, Str(keyword + 1).get(), flags.list, visible, multiple, false, list.list,
            defaultKeyword ? new CString(defaultKeyword) : nullptr, constraints));
    }
    // Carries the Spooler flag, which IsSpoolerControl checks at the end of the file.
    PPDXBooleanControl* Boolean(char const* keyword, bool visible = true) {
        FlagList flags{"Spooler"};
        return Keep(new PPDXBooleanControl(keyword, Str("Check").get(), flags.list, visible,
                                           new CString("Yes"), Code("true\n"), 5, new CString("No"),
                                           nullptr, 0, true, nullptr));
    }
    // The code template holds the keyword in angle brackets, and its length goes in next to it:
    // "*Copies" gives "<*Copies> setcopies\n".
    PPDXRangeControl* Range(char const* keyword, bool visible = true) {
        FlagList flags;
        std::string templ = std::string("<") + keyword + "> setcopies\n";
        return Keep(new PPDXRangeControl(keyword, Str("Copies").get(), flags.list, Code(templ),
                                         static_cast<long>(templ.size()), 1, 999, 1, 1, visible));
    }
    // The same template scheme as Range, with a Command flag and the length passed as a double.
    PPDXFloatRangeControl* FloatRange(char const* keyword) {
        FlagList flags{"Command"};
        std::string templ = std::string("<") + keyword + "> setgamma\n";
        return Keep(new PPDXFloatRangeControl(keyword, Str("Gamma").get(), flags.list, Code(templ),
                                              static_cast<double>(templ.size()), 0.5, 2.0, 0.1, 1.0,
                                              true));
    }
    PPDXSpecialOption* Special(char const* keyword, char const* value) {
        FlagList flags;
        return Keep(new PPDXSpecialOption(keyword, Str("Special").get(), flags.list, value,
                                          Code("%%Special\n"), 10, false));
    }
    // Custom page sizes are counted on their own; ControlCount and Empty leave them out.
    PPDXCustomPageSizeControl* CustomPageSize() {
        FlagList flags;
        return Keep(
            new PPDXCustomPageSizeControl("*CustomPrintSize", flags.list, 72, 1000, 72, 2000));
    }

    std::vector<PPDXControl*> owned;
};

// Walks in the current display mode. It checks that First and Next report each control's own kind,
// and that the kind goes back to CNTL_NONE once the walk ends.
std::vector<std::string> Walk(PPDXControls& list) {
    std::vector<std::string> keywords;
    CNTL_TYPE type = CNTL_NONE;
    for (PPDXControl* c = list.First(type); c; c = list.Next(type)) {
        EXPECT_EQ(type, c->Type());
        keywords.push_back(c->Keyword());
    }
    EXPECT_EQ(type, CNTL_NONE);
    return keywords;
}

class ControlListTest : public ControlsTest {};

// Keywords well past the table's first size, each twice and interleaved: every
// chain keeps its order through the table's growth, and lookups compare whole
// keywords (a prefix or a longer name is another keyword).
TEST_F(ControlListTest, IndexChainsKeepTheirOrderThroughGrowth) {
    // Sixty keywords, each added twice, one after the other: the predicate that accepts all must
    // find the first copy, and one that skips the first copy must find the second.
    ControlSet set;
    ControlIndex index;
    std::vector<std::string> names;
    for (int n = 0; n < 60; ++n)
        names.push_back("*K" + std::to_string(n));
    std::vector<PPDXControl*> first, second;
    for (std::string const& name : names)
        first.push_back(set.Popup(name.c_str()));
    for (std::string const& name : names)
        second.push_back(set.Popup(name.c_str()));
    for (std::size_t n = 0; n < names.size(); ++n) {
        index.Add(first[n]);
        index.Add(second[n]);
    }
    // A null pointer is accepted and ignored; no later lookup finds anything for it.
    index.Add(nullptr);
    auto const any = [](PPDXControl*) { return true; };
    for (std::size_t n = 0; n < names.size(); ++n) {
        EXPECT_EQ(index.FindFirst(names[n], any), first[n]) << names[n];
        PPDXControl* const skip = first[n];
        EXPECT_EQ(index.FindFirst(names[n], [skip](PPDXControl* c) { return c != skip; }),
                  second[n]);
    }
    // "*K" is a prefix of every name and "*K100" is longer than any of them; neither matches, and
    // neither does the empty name.
    EXPECT_EQ(index.FindFirst("*K", any), nullptr);
    EXPECT_EQ(index.FindFirst("*K100", any), nullptr);
    EXPECT_EQ(index.FindFirst("", any), nullptr);
    // After Clear, nothing is found, but Add works again at once.
    index.Clear();
    EXPECT_EQ(index.FindFirst("*K1", any), nullptr);
    index.Add(second[1]);
    EXPECT_EQ(index.FindFirst("*K1", any), second[1]);
}

// Four pop-ups cover every mix of shown or hidden and parented or orphan.
TEST_F(ControlListTest, DisplayModeMatrixOfWalkAndCount) {
    ControlSet set;
    PPDXElement group("*Group", Str("Group").get(), true);
    PPDXControls list;
    PPDXPopupControl* shownParented = set.Popup("*A", true);
    PPDXPopupControl* shownOrphan = set.Popup("*B", true);
    PPDXPopupControl* hiddenParented = set.Popup("*C", false);
    PPDXPopupControl* hiddenOrphan = set.Popup("*D", false);
    shownParented->SetParent(&group);
    hiddenParented->SetParent(&group);
    for (PPDXControl* c : {shownParented, shownOrphan, hiddenParented, hiddenOrphan})
        list.Add(c);

    // One display mode with the keywords its walk must give and the count every count method must
    // return.
    struct Row {
        _DISPLAY_OPTIONS_ mode;
        std::vector<std::string> walk;
        int64_t count;
    } rows[] = {
        {0, {"*A"}, 1},
        {1, {"*A", "*B"}, 2},
        {2, {"*A", "*C"}, 2},
        {3, {"*A", "*B", "*C", "*D"}, 4},
        {7, {"*A", "*B", "*C", "*D"}, 0},
    };
    for (Row const& row : rows) {
        // Sets the global display mode that the walks and counts below read.
        KWOPPD::Options(row.mode);
        EXPECT_EQ(Walk(list), row.walk) << "mode " << row.mode;
        EXPECT_EQ(list.PopupCount(), row.count) << "mode " << row.mode;
        EXPECT_EQ(list.ControlCount(), row.count) << "mode " << row.mode;
        EXPECT_EQ(list.NoPopups(), row.count == 0) << "mode " << row.mode;
        EXPECT_EQ(list.Empty(), row.count == 0) << "mode " << row.mode;
    }

    // Counting happened at Add: a later parent shows in the walk only.
    KWOPPD::Options(kDisplayDefault);
    // *B gets a parent only after it was added: the default walk now includes it, but PopupCount
    // stays 1.
    shownOrphan->SetParent(&group);
    EXPECT_EQ(Walk(list), (std::vector<std::string>{"*A", "*B"}));
    EXPECT_EQ(list.PopupCount(), 1);
}

TEST_F(ControlListTest, KindsCountsAndPerKindWalks) {
    ControlSet set;
    PPDXControls list;
    // A null entry is skipped; Size counts the six real controls.
    list.Add(nullptr);
    PPDXPopupControl* popup = set.Popup("*PageSize");
    PPDXBooleanControl* boolean = set.Boolean("*KWCollate");
    PPDXRangeControl* range = set.Range("*Copies");
    PPDXFloatRangeControl* decimal = set.FloatRange("*Gamma");
    PPDXSpecialOption* special = set.Special("*Dauntra", "D7");
    PPDXCustomPageSizeControl* custom = set.CustomPageSize();
    for (PPDXControl* c :
         std::initializer_list<PPDXControl*>{popup, boolean, range, decimal, special, custom})
        list.Add(c);

    KWOPPD::Options(kDisplayOrphans);
    EXPECT_EQ(list.Size(), 6u);
    EXPECT_EQ(list.PopupCount(), 1);
    EXPECT_EQ(list.BooleanCount(), 1);
    EXPECT_EQ(list.RangeCount(), 1);
    EXPECT_EQ(list.FloatRangeCount(), 1);
    EXPECT_EQ(list.CustomPageSizeCount(), 1);
    EXPECT_EQ(list.JobNoteCount(), 0);
    EXPECT_TRUE(list.NoJobNotes());
    EXPECT_EQ(list.ControlCount(), 5) << "special options are not counted";
    EXPECT_FALSE(list.Empty());

    EXPECT_EQ(list.FirstPopupControl(), popup);
    // The list has one pop-up, so the next one is null.
    EXPECT_EQ(list.NextPopupControl(), nullptr);
    EXPECT_EQ(list.FirstBooleanControl(), boolean);
    EXPECT_EQ(list.FirstRangeControl(), range);
    EXPECT_EQ(list.FirstFloatRangeControl(), decimal);
    EXPECT_EQ(list.FirstJobNote(), nullptr);

    // The special option is hidden and orphan: only mode 3 counts it, and
    // the count puts the mode back.
    KWOPPD::Options(kDisplayDefault);
    // The default mode hides this hidden orphan, yet the count still finds it and sets the mode
    // back afterwards.
    EXPECT_EQ(list.SpecialOptionsCount(), 1);
    EXPECT_FALSE(list.NoSpecialOptions());
    EXPECT_EQ(KWOPPD::Options(), kDisplayDefault);

    PPDXControls onlyUncounted;
    // Neither the custom page size nor the special option makes the list non-empty, even in the
    // mode that shows everything.
    onlyUncounted.Add(special);
    onlyUncounted.Add(custom);
    KWOPPD::Options(kDisplayAll);
    EXPECT_TRUE(onlyUncounted.Empty()) << "custom page sizes and special options are not looked at";
}

TEST_F(ControlListTest, JobNoteWalksRestoreTheModeSpecialOptionsLeaveModeOne) {
    ControlSet set;
    PPDXControls list;
    PPDXPopupControl* hidden = set.Popup("*Hidden", false);
    list.Add(hidden);
    list.Add(set.Special("*Dauntra", "D7"));

    KWOPPD::Options(kDisplayHidden);
    // There are no job notes, and each job-note call must put the hidden mode back.
    EXPECT_EQ(list.FirstJobNote(), nullptr);
    EXPECT_EQ(list.NextJobNote(), nullptr);
    EXPECT_EQ(list.FindJobNote("*Notes1", true), nullptr);
    EXPECT_EQ(list.JobNoteCount(), 0);
    EXPECT_EQ(KWOPPD::Options(), kDisplayHidden);

    // Finds "Daun" by substring inside "*Dauntra", but leaves the mode at kDisplayOrphans.
    ASSERT_NE(list.FindSpecialOption("Daun", false), nullptr);
    EXPECT_EQ(KWOPPD::Options(), kDisplayOrphans);
    // Orphans now show, hidden controls do not, until the mode is set again.
    EXPECT_EQ(Walk(list), std::vector<std::string>{});
    KWOPPD::Options(kDisplayHidden);
    // The value "D7" has two bytes; the mode after this call is kDisplayOrphans again, whatever it
    // was before.
    EXPECT_EQ(list.FirstSpecialOption()->GetValue()->Size(), 2u);
    EXPECT_EQ(KWOPPD::Options(), kDisplayOrphans);
}

TEST_F(ControlListTest, FindExactOrSubstringThroughTheWalk) {
    ControlSet set;
    PPDXControls list;
    list.Add(set.Popup("*KWDuplex"));
    list.Add(set.Boolean("*KWCollate", false));
    KWOPPD::Options(kDisplayOrphans);
    CNTL_TYPE type = CNTL_NONE;
    // A non-exact search matches "Duplex" inside "*KWDuplex" and sets type to the kind found.
    PPDXControl* found = list.Find("Duplex", type, false);
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->Keyword(), "*KWDuplex");
    EXPECT_EQ(type, CNTL_POPUP);
    EXPECT_EQ(list.Find("Duplex", type, true), nullptr);
    // A null keyword finds nothing instead of failing.
    EXPECT_EQ(list.Find(nullptr, type, false), nullptr);
    EXPECT_EQ(list.Find("*KWCollate", type, true), nullptr) << "hidden in mode 1";
    EXPECT_NE(list.FindBoolean("Collate", false), nullptr) << "kind walks ignore the mode";
    EXPECT_EQ(list.FindPopup("*KWCollate", true), nullptr);
}

// A control set of every kind that is saved and rebuilt, with values away
// from their defaults, flags, codes, a parent and a multiple selection.
struct SavedSet {
    explicit SavedSet(UIConstraints* constraints) {
        // Selects Thick over the default Plain, adds an item with no label and no code, and gives
        // the pop-up a parent.
        PPDXPopupControl* media = set.Popup("*MediaType", true,
                                            {{"Plain", "Plain Paper", "plain\n"},
                                             {"Thick", "Thick \xC3\xA9", "thick\n"},
                                             {"Film", nullptr, nullptr}},
                                            "Plain", false, constraints);
        media->SetKeywordSelect("Thick", true);
        media->SetParent(&group);
        // Multiple choice with no default and both items selected.
        PPDXPopupControl* finishing =
            set.Popup("*Finishing", true, {{"Staple", "Staple", "s\n"}, {"Punch", "Punch", "p\n"}},
                      nullptr, true, constraints);
        finishing->SetKeywordSelect("Staple", true);
        finishing->SetKeywordSelect("Punch", true);
        PPDXBooleanControl* collate = set.Boolean("*KWCollate");
        collate->SetValue(false);
        PPDXRangeControl* copies = set.Range("*Copies");
        copies->SetValue(42);
        PPDXFloatRangeControl* gamma = set.FloatRange("*Gamma");
        gamma->SetValue(1.25f);
        PPDXSpecialOption* model = set.Special("*Dauntra", "D7");
        for (PPDXControl* c :
             std::initializer_list<PPDXControl*>{media, finishing, collate, copies, gamma, model})
            list.Add(c);
    }
    ControlSet set;
    // Declared after set and before list, so the parent outlives the list that points at it
    // through its control.
    PPDXElement group{"*Media", Str("Media").get(), true};
    PPDXControls list;
};

TEST_F(ControlListTest, SaveRebuildSaveIsByteIdentical) {
    KWOPPD::Options(kDisplayAll);
    UIConstraints constraints;
    SavedSet original(&constraints);
    PointerList shortcutList;
    for (PPDXControl* c : original.set.owned)
        shortcutList.PushBack(c);
    shortcutList.PushBack(nullptr);
    // The shortcuts list holds every owned control plus a null entry, so the saved count includes
    // entries that the walk skips.
    PPDXShortcuts shortcuts(shortcutList);

    Settings first;
    ASSERT_EQ(original.list.Save(first), 0);
    ASSERT_EQ(shortcuts.Save(first), 0);

    UIConstraints rebuiltConstraints;
    // Rebuilds the controls from the saved records alone, with a fresh constraint store.
    PPDXControls rebuilt(first, &rebuiltConstraints);
    // Built against the rebuilt list, so shortcut keywords resolve to the rebuilt controls, not
    // the originals.
    PPDXShortcuts rebuiltShortcuts(first, &rebuilt);
    EXPECT_EQ(Walk(rebuilt), Walk(original.list));
    EXPECT_EQ(rebuiltShortcuts.Count(), shortcuts.Count());

    Settings second;
    ASSERT_EQ(rebuilt.Save(second), 0);
    ASSERT_EQ(rebuiltShortcuts.Save(second), 0);
    // A second save of the rebuilt set must match the first byte for byte.
    EXPECT_EQ(Flat(first), Flat(second));

    // The rebuilt controls carry the values, not just the bytes.
    PPDXPopupControl* media = rebuilt.FindPopup("*MediaType", true);
    ASSERT_NE(media, nullptr);
    EXPECT_EQ(Take(media->CopyCurrentControlValueString()), "Thick");
    EXPECT_FALSE(media->IsInstallableOption());
    // The parent element is not rebuilt, so the control keeps only its keyword until something
    // links it.
    EXPECT_STREQ(media->PendingParentKeyword(), "*Media");
    EXPECT_EQ(Utf8(media->GetKeywordCFLocalName("Thick")), "Thick \xC3\xA9");
    // Renders the selected item's code inside BeginFeature and EndFeature lines.
    EXPECT_EQ(Render(*media), "%%BeginFeature: *MediaType Thick\nthick\n%%EndFeature\n");
    PPDXPopupControl* finishing = rebuilt.FindPopup("*Finishing", true);
    ASSERT_NE(finishing, nullptr);
    EXPECT_TRUE(finishing->IsKeywordSelected("Staple"));
    EXPECT_TRUE(finishing->IsKeywordSelected("Punch"));
    EXPECT_FALSE(rebuilt.FindBoolean("*KWCollate", true)->IsTrue());
    EXPECT_EQ(rebuilt.FindRangeControl("*Copies", true)->GetValue(), 42);
    EXPECT_FLOAT_EQ(rebuilt.FindFloatRangeControl("*Gamma", true)->GetValue(), 1.25f);
    EXPECT_STREQ(*rebuilt.FindSpecialOption("*Dauntra", true)->GetValue(), "D7");
    // FindSpecialOption just above leaves the mode at orphans only, so the mode that shows
    // everything is set again before the shortcut walk.
    KWOPPD::Options(kDisplayAll);
    EXPECT_EQ(rebuiltShortcuts.First(), media) << "shortcuts find the rebuilt controls";
    // The pop-ups rebuilt with a constraint store reported their selection to it.
    EXPECT_FALSE(rebuiltConstraints.GetCurrentValues().empty());

    // Controls made by the rebuild belong to no ControlSet, so the list must delete them itself.
    rebuilt.DeleteAllControls();
    EXPECT_EQ(rebuilt.Size(), 0u);
}

TEST_F(ControlListTest, RestorePutsSavedValuesBack) {
    KWOPPD::Options(kDisplayAll);
    SavedSet saved(nullptr);
    Settings store;
    ASSERT_EQ(saved.list.Save(store), 0);

    SavedSet fresh(nullptr);
    // The fresh copy is moved away from the saved values before Restore.
    fresh.list.FindPopup("*MediaType", true)->SetKeywordSelect("Film", true);
    fresh.list.FindRangeControl("*Copies", true)->SetValue(3);
    fresh.list.FindBoolean("*KWCollate", true)->SetValue(true);
    ASSERT_EQ(fresh.list.Restore(store), 0);
    // Media is single choice, so restoring Thick must also clear the Film selection made above.
    EXPECT_TRUE(fresh.list.FindPopup("*MediaType", true)->IsKeywordSelected("Thick"));
    EXPECT_FALSE(fresh.list.FindPopup("*MediaType", true)->IsKeywordSelected("Film"));
    EXPECT_EQ(fresh.list.FindRangeControl("*Copies", true)->GetValue(), 42);
    EXPECT_FALSE(fresh.list.FindBoolean("*KWCollate", true)->IsTrue());
}

TEST_F(ControlListTest, RebuildProbesKindsInOrderAndSkipsWhatItCannotMake) {
    KWOPPD::Options(kDisplayAll);
    Settings store;
    int64_t count = 4;
    // Count 4 means ids 5001 to 5004 are probed. 5001 holds two markers and yields a boolean, 5002
    // holds none and is skipped, 5003 gives a job note and 5004 a range.
    ASSERT_EQ(store.Add(kControlCountTag, kControlCountId, &count, sizeof count), 0);
    uint8_t marker = 1;
    // 5001 carries both a pop-up and a boolean marker: the boolean wins.
    ASSERT_EQ(store.Add(tagPopupControl, 5001, &marker, 1), 0);
    ASSERT_EQ(store.Add(tagBooleanControl, 5001, &marker, 1), 0);
    // 5002 carries nothing; 5003 is a job note; 5004 a range.
    ASSERT_EQ(store.Add(tagJobNote, 5003, &marker, 1), 0);
    ASSERT_EQ(store.Add(tagRangeControl, 5004, &marker, 1), 0);
    // No constraint store is given, so the rebuilt pop-ups have nothing to report to.
    PPDXControls rebuilt(store, nullptr);
    std::vector<CNTL_TYPE> types;
    CNTL_TYPE type = CNTL_NONE;
    for (PPDXControl* c = rebuilt.First(type); c; c = rebuilt.Next(type))
        types.push_back(type);
    // Three kinds for four ids, in id order.
    EXPECT_EQ(types, (std::vector<CNTL_TYPE>{CNTL_BOOLEAN, CNTL_JOBNOTE, CNTL_RANGE}));
    rebuilt.DeleteAllControls();
}

TEST_F(ControlListTest, RebuildNeedsAnEightByteCount) {
    Settings store;
    int32_t count = 1;
    // A four-byte count is refused, so the range marker at 5001 is never read.
    ASSERT_EQ(store.Add(kControlCountTag, kControlCountId, &count, sizeof count), 0);
    uint8_t marker = 1;
    ASSERT_EQ(store.Add(tagRangeControl, 5001, &marker, 1), 0);
    PPDXControls rebuilt(store, nullptr);
    EXPECT_EQ(rebuilt.Size(), 0u);

    // A damaged count far beyond the store's items makes nothing and ends at once.
    int64_t absurd = INT64_MAX;
    ASSERT_EQ(store.Add(kControlCountTag, kControlCountId, &absurd, sizeof absurd), 0);
    PPDXControls damaged(store, nullptr);
    // The only marker in the store is the range at 5001, so exactly one control is made.
    EXPECT_EQ(damaged.Size(), 1u);
    damaged.DeleteAllControls();
}

TEST_F(ControlListTest, ShortcutWalkLookupsAndRoundTrip) {
    KWOPPD::Options(kDisplayAll);
    ControlSet set;
    PPDXControls controls;
    std::vector<PPDXControl*> order = {set.Popup("*InputSlot"),
                                       set.Range("*Copies"),
                                       nullptr,
                                       set.Popup("*KWDuplex"),
                                       set.Boolean("*KW_PAPER_ORIENTATION"),
                                       set.Popup("*PageSize")};
    PointerList entries;
    for (PPDXControl* c : order) {
        entries.PushBack(c);
        controls.Add(c);
    }
    PPDXShortcuts shortcuts(entries);
    // Count includes the range and the null entry; only the walk skips them.
    EXPECT_EQ(shortcuts.Count(), 6u);

    std::vector<std::string> walked;
    for (PPDXControl* c = shortcuts.First(); c; c = shortcuts.Next())
        walked.push_back(c->Keyword());
    std::vector<std::string> expected = {"*InputSlot", "*KWDuplex", "*KW_PAPER_ORIENTATION",
                                         "*PageSize"};
    EXPECT_EQ(walked, expected) << "ranges and null entries are walked over";

    EXPECT_EQ(shortcuts.Find("Duplex", false), order[3]);
    EXPECT_EQ(shortcuts.Find("Duplex", true), nullptr);
    // Ranges are never shortcuts, so even an exact name finds nothing.
    EXPECT_EQ(shortcuts.Find("*Copies", true), nullptr);
    EXPECT_EQ(shortcuts.InputSlot(), order[0]);
    EXPECT_EQ(shortcuts.Duplex(), order[3]);
    EXPECT_EQ(shortcuts.Orientation(), order[4]);
    EXPECT_EQ(shortcuts.PageSize(), order[5]);
    // No entry has these keywords, so both lookups come back null.
    EXPECT_EQ(shortcuts.MediaSource(), nullptr);
    EXPECT_EQ(shortcuts.Tintguard(), nullptr);

    Settings store;
    ASSERT_EQ(shortcuts.Save(store), 0);
    int64_t count = 0;
    uint32_t size = sizeof count;
    // The saved count is 6, the entries given, while records exist only from 6001 to 6004, one for
    // each walked control.
    ASSERT_EQ(store.Get(kShortcutTag, kShortcutCountId, &count, &size), 0);
    EXPECT_EQ(count, 6);
    EXPECT_EQ(Record(store, kShortcutTag, 6001), "*InputSlot");
    EXPECT_EQ(Record(store, kShortcutTag, 6004), "*PageSize");
    EXPECT_FALSE(HasRecord(store, kShortcutTag, 6005));

    PPDXShortcuts rebuilt(store, &controls);
    std::vector<std::string> rewalked;
    for (PPDXControl* c = rebuilt.First(); c; c = rebuilt.Next())
        rewalked.push_back(c->Keyword());
    EXPECT_EQ(rewalked, expected);
    EXPECT_EQ(rebuilt.Count(), 6u);

    // Without a control list, no keyword can be resolved, and the result is empty.
    PPDXShortcuts none(store, nullptr);
    EXPECT_TRUE(none.Empty());
}

TEST_F(ControlListTest, SpecialOptionValueComesOnlyFromPPDOrStore) {
    ControlSet set;
    PPDXSpecialOption* option = set.Special("*KWUTF8_Version", "2");
    // The preset is fixed by the value given at creation; setting another string leaves "2".
    option->SetPresetValueString(Str("9").get());
    EXPECT_EQ(Take(option->CopyPresetValueString()), "2");
    EXPECT_EQ(Render(*option), "%%Special\n") << "its code, unwrapped";

    Settings store;
    ASSERT_EQ(option->Save(store, 5001), 0);
    EXPECT_EQ(RecordSize(store, tagSO_SpecialOptionControl, 5001), 1u);
    EXPECT_EQ(Record(store, tagSO_SpecialOptionValue, 5001), "2");
    // Restoring from an id with no record returns 0, yet clears the value to null.
    EXPECT_EQ(option->Restore(store, 5002), 0);
    EXPECT_EQ(option->GetValue(), nullptr);
    EXPECT_EQ(Take(option->CopyCurrentControlValueString()), "");
    EXPECT_EQ(option->Restore(store, 5001), 0);
    EXPECT_STREQ(*option->GetValue(), "2");
    option->ResetToDefaultValue();
    // The default value is an empty string, not the value given at creation.
    EXPECT_STREQ(*option->GetValue(), "");
}

TEST_F(ControlListTest, FlatFunctionsOnNullAndOnControls) {
    // Every flat call on null returns the neutral answer: null, zero, false, or true for the
    // emptiness checks. The void calls must simply return.
    EXPECT_EQ(GetFirst(nullptr, nullptr), nullptr);
    EXPECT_EQ(GetNext(nullptr, nullptr), nullptr);
    EXPECT_EQ(Find(nullptr, "*A", nullptr, nullptr), nullptr);
    EXPECT_EQ(GetFirstPopupControl(nullptr), nullptr);
    EXPECT_EQ(GetFindBoolean(nullptr, "*A", nullptr), nullptr);
    EXPECT_EQ(GetFirstJobNote(nullptr), nullptr);
    EXPECT_EQ(GetPopupCount(nullptr), 0);
    EXPECT_EQ(GetJobnoteCount(nullptr), 0);
    EXPECT_EQ(GetControlCount(nullptr), 0);
    EXPECT_TRUE(GetNoPopups(nullptr));
    EXPECT_TRUE(GetNoJobNotes(nullptr));
    EXPECT_TRUE(GetEmpty(nullptr));
    EXPECT_EQ(GetControlFlagCount(nullptr), 0);
    EXPECT_EQ(GetFirstControlFlag(nullptr), nullptr);
    EXPECT_FALSE(IsCommandControl(nullptr));
    EXPECT_FALSE(IsNoVextaDriverUIControl(nullptr));
    EXPECT_EQ(GetPostScript(nullptr, nullptr), 0);
    ResetControlToDefault(nullptr);
    EXPECT_FALSE(IsValidControlKeyword(nullptr, "*PageSize"));
    PopupItemPair pair{"x", nullptr};
    EXPECT_FALSE(FirstItem(nullptr, &pair));
    EXPECT_EQ(PopupItemCount(nullptr), 0);
    EXPECT_EQ(GetDefaultKeyword(nullptr), nullptr);
    SetPopupValue(nullptr, 1);
    SetValue(nullptr, true);
    EXPECT_FALSE(IsTrue(nullptr));
    EXPECT_EQ(TrueDisplayText(nullptr), nullptr);
    EXPECT_EQ(GetRangeValue(nullptr), 0);
    SetRangeValue(nullptr, 5);
    EXPECT_EQ(FirstShortcut(nullptr), nullptr);
    EXPECT_EQ(GetShortcutCount(nullptr), 0);
    EXPECT_TRUE(IsShortcutsListEmpty(nullptr));
    EXPECT_EQ(GetTintguardShortcut(nullptr), nullptr);

    KWOPPD::Options(kDisplayOrphans);
    ControlSet set;
    PPDXControls list;
    PPDXPopupControl* popup = set.Popup("*PageSize");
    PPDXBooleanControl* boolean = set.Boolean("*KWCollate");
    list.Add(popup);
    list.Add(boolean);
    CNTL_TYPE type = CNTL_NONE;
    EXPECT_EQ(GetFirst(&list, &type), popup);
    EXPECT_EQ(type, CNTL_POPUP);
    // A null exact flag means an exact match, so a bare "Collate" finds nothing; pointing at false
    // allows a substring match.
    EXPECT_EQ(Find(&list, "Collate", &type, nullptr), nullptr) << "no exact flag means exact";
    bool substring = false;
    EXPECT_EQ(Find(&list, "Collate", &type, &substring), boolean);
    EXPECT_EQ(GetControlCount(&list), 2);
    EXPECT_TRUE(IsValidControlKeyword(popup, "*PageSize"));
    EXPECT_TRUE(IsSpoolerControl(boolean));
    EXPECT_TRUE(FirstItem(popup, &pair));
    EXPECT_STREQ(pair.keyword, "A");
    EXPECT_EQ(Utf8(pair.localName), "Choice A");
    // The default pop-up has two items: the second NextItem fails and leaves keyword null.
    EXPECT_TRUE(NextItem(popup, &pair));
    EXPECT_FALSE(NextItem(popup, &pair));
    EXPECT_EQ(pair.keyword, nullptr);
    // A control of another kind gets the neutral answer, never a wrong cast.
    EXPECT_EQ(PopupItemCount(boolean), 0);
    EXPECT_FALSE(IsTrue(popup));
    SetValue(boolean, false);
    EXPECT_FALSE(IsTrue(boolean));
    // Called on a boolean, the general PostScript call gives what the boolean-specific call gives.
    EXPECT_EQ(GetPostScript(boolean, nullptr), BooleanPostScript(boolean, nullptr));
}

} // namespace
