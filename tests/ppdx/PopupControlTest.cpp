// The pop-up control: selection rules, feature blocks, value strings, the
// profile pop-ups, Rebuild, and its records.
#include "ControlsTestSupport.h"

#include "PPDX/PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDX/UIConstraints/UIConstraints.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace controls_test;

namespace {

// Builds a pop-up named by keyword, with user name Option and an empty flag list. A default
// keyword goes in as a fresh CString that the pop-up receives, and null means no default. Only
// multiple and constraints vary between tests. The assertion checks that the handed-over item list
// is emptied, so the items belong to the pop-up from then on.
std::unique_ptr<PPDXPopupControl> MakePopup(char const* keyword,
                                            std::initializer_list<ItemSpec> items,
                                            char const* defaultKeyword, bool multiple = false,
                                            UIConstraints* constraints = nullptr) {
    FlagList flags;
    ItemList list(items);
    auto popup = std::make_unique<PPDXPopupControl>(
        keyword, Str("Option").get(), flags.list, true, multiple, false, list.list,
        defaultKeyword ? new CString(defaultKeyword) : nullptr, constraints);
    EXPECT_TRUE(list.list.Empty()) << "the pop-up takes the items over";
    return popup;
}

// Writes one digit per item in list order, 1 for selected: with items A, B, C, B and only C chosen
// it gives 0010. The walk uses the pop-up's own FirstItem/NextItem pair, which takes no position.
std::string Selection(PPDXPopupControl& popup) {
    std::string selected;
    for (_PopupItem* item = popup.FirstItem(); item; item = popup.NextItem())
        selected += item->selected ? "1" : "0";
    return selected;
}

// The option the constraint store holds as current for a key.
std::string Reported(UIConstraints& constraints, char const* key) {
    // The key's id comes from the store's string table, the current-value table maps it to the
    // reported option's id, and the table turns that back into text; a negative id means nothing
    // was reported.
    CStringSoup* soup = constraints.GetConstraintStrings();
    long id = constraints.GetCurrentValues().GetItem(soup->Find(key));
    return id < 0 ? "(none)" : soup->Find(id);
}

// Single choice keeps only the latest pick (C then A gives 1000), while multiple choice adds
// (1010). Deselecting the only pick leaves nothing selected, but CurrentKeyword still names C. A
// keyword listed twice is selected in both places under single choice (0101), but only the first
// under multiple choice. An unknown keyword clears a single-choice selection, returns false and
// leaves CurrentKeyword unchanged.
TEST(PopupControlTest, SelectionRulesForSingleAndMultipleChoice) {
    struct Case {
        bool multiple;
        std::vector<std::pair<char const*, bool>> selects;
        std::string expected;
        char const* current;
    } cases[] = {
        {false, {{"C", true}, {"A", true}}, "1000", "A"},
        {true, {{"C", true}, {"A", true}}, "1010", "A"},
        {true, {{"C", true}, {"C", false}}, "0000", "C"},
        {false, {{"B", true}}, "0101", "B"}, // both items named B
        {true, {{"B", true}}, "0100", "B"},  // only the first
        {false, {{"C", true}, {"Z", true}}, "0000", "C"},
    };
    for (Case const& c : cases) {
        UIConstraints constraints;
        auto popup = MakePopup(
            "*Opt", {{"A", "A", "a\n"}, {"B", "B", "b\n"}, {"C", "C", "c\n"}, {"B", "B2", "b2\n"}},
            nullptr, c.multiple, &constraints);
        // Only the last call's result is kept, and the final check compares it with whether that
        // keyword was Z, the one keyword not among the items.
        bool found = true;
        for (auto const& [keyword, select] : c.selects)
            found = popup->SetKeywordSelect(keyword, select);
        EXPECT_EQ(Selection(*popup), c.expected);
        EXPECT_STREQ(popup->CurrentKeyword(), c.current);
        // The last keyword asked for is reported, found or not.
        EXPECT_EQ(Reported(constraints, "*Opt"), c.selects.back().first);
        EXPECT_EQ(found, std::string(c.selects.back().first) != "Z");
    }
}

// Positions count from 1: default A gives 1, and SetValue(2) picks and reports B. Position 0, and
// 3 beyond the two items, clear every selection and make GetValue 0, yet CurrentKeyword and the
// block still name B. B has no code, so its block holds an empty line.
TEST(PopupControlTest, SetValueOutsideTheItemsKeepsTheCurrentItem) {
    UIConstraints constraints;
    auto popup =
        MakePopup("*Opt", {{"A", "A", "a\n"}, {"B", "B", nullptr}}, "A", false, &constraints);
    EXPECT_EQ(popup->GetValue(), 1);
    EXPECT_EQ(popup->DefaultValue(), 1);
    popup->SetValue(2);
    EXPECT_EQ(Reported(constraints, "*Opt"), "B");
    EXPECT_EQ(Render(*popup), "%%BeginFeature: *Opt B\n\n%%EndFeature\n");
    for (long position : {0L, 3L}) {
        popup->SetValue(position);
        EXPECT_EQ(popup->GetValue(), 0);
        EXPECT_EQ(Selection(*popup), "00");
        EXPECT_STREQ(popup->CurrentKeyword(), "B");
        EXPECT_EQ(Render(*popup), "%%BeginFeature: *Opt B\n\n%%EndFeature\n");
    }
    // Reset brings back A and its code in the block; code asked for by an unknown or null keyword
    // is 0.
    popup->ResetToDefaultValue();
    EXPECT_EQ(Render(*popup), "%%BeginFeature: *Opt A\na\n%%EndFeature\n");
    EXPECT_EQ(popup->GetKeywordPSData("Missing", nullptr), 0);
    EXPECT_EQ(popup->GetKeywordPSData(nullptr, nullptr), 0);
}

TEST(PopupControlTest, DefaultsAndValueStrings) {
    // A default that matches no item gives DefaultValue and GetValue 0, and with no item selected
    // PostScript(nullptr) returns 0.
    auto unknownDefault = MakePopup("*Opt", {{"A", "A", nullptr}}, "Q");
    EXPECT_EQ(unknownDefault->DefaultValue(), 0);
    EXPECT_EQ(unknownDefault->GetValue(), 0);
    EXPECT_EQ(unknownDefault->PostScript(nullptr), 0);
    // Never selected: the default keyword stands for the value.
    EXPECT_EQ(Take(unknownDefault->CopyCurrentControlValueString()), "Q");

    auto noDefault = MakePopup("*Opt", {{"A", "A", nullptr}}, nullptr);
    EXPECT_EQ(Take(noDefault->CopyCurrentControlValueString()), "");

    auto popup = MakePopup("*Opt", {{"A", "Alpha", nullptr}, {"B", "Beta", nullptr}}, "A");
    popup->SetCurrentControlWithCFString(Str("B").get());
    EXPECT_EQ(Take(popup->CopyCurrentControlValueString()), "B");
    // Setting by string matches the keyword exactly, so once B is set, the local name Beta,
    // lower-case b, Z and an empty string each leave B; so does null below.
    for (char const* other : {"Beta", "b", "Z", ""}) {
        popup->SetCurrentControlWithCFString(Str(other).get());
        EXPECT_EQ(Take(popup->CopyCurrentControlValueString()), "B") << other;
    }
    popup->SetCurrentControlWithCFString(nullptr);
    EXPECT_EQ(Selection(*popup), "01");

    EXPECT_STREQ(popup->GetKeywordLocalName("B"), "Beta");
    EXPECT_EQ(popup->GetKeywordLocalName("Z"), nullptr);
    // Index lookup is zero-based, so index 0 is A's local name.
    EXPECT_EQ(Utf8(popup->GetKeywordLocalNameAtIndex(0)), "Alpha");
    // Out of range: back to the default, and its value string.
    EXPECT_EQ(Utf8(popup->GetKeywordLocalNameAtIndex(5)), "A");
    EXPECT_EQ(Selection(*popup), "10");
}

// For these three keywords only, a string is also matched against local names in any case, so
// euroscale picks Euro. A name found nowhere becomes a new item, with that text as keyword and
// local name, and is selected. Setting it again selects that item instead of adding another.
TEST(PopupControlTest, ProfilePopupsAcceptNamesThePPDDoesNotList) {
    for (char const* keyword : {"*KWSimulation", "*KWOutProfile", "*KWRGBOverride"}) {
        auto popup =
            MakePopup(keyword, {{"None", "None", nullptr}, {"Euro", "Euroscale", nullptr}}, "None");
        popup->SetCurrentControlWithCFString(Str("euroscale").get());
        EXPECT_EQ(Take(popup->CopyCurrentControlValueString()), "Euro") << "name, any case";

        popup->SetCurrentControlWithCFString(Str("Press \xC3\xA9").get());
        EXPECT_EQ(popup->ItemCount(), 3);
        EXPECT_EQ(Take(popup->CopyCurrentControlValueString()), "Press \xC3\xA9");
        EXPECT_EQ(Utf8(popup->GetKeywordCFLocalName("Press \xC3\xA9")), "Press \xC3\xA9");
        popup->SetCurrentControlWithCFString(Str("None").get());
        popup->SetCurrentControlWithCFString(Str("Press \xC3\xA9").get());
        EXPECT_EQ(popup->ItemCount(), 3) << keyword << ": the second time selects, adds nothing";
        EXPECT_EQ(Selection(*popup), "001");

        // A name that does not fit the 64-byte buffer is ignored.
        popup->SetCurrentControlWithCFString(Str(std::string(64, 'x')).get());
        EXPECT_EQ(popup->ItemCount(), 3);
        EXPECT_EQ(Selection(*popup), "001");
    }
    // The keyword must match in full: a longer one starting with *KWSimulation is an ordinary
    // pop-up and adds no item.
    auto ordinary = MakePopup("*KWSimulationX", {{"None", "None", nullptr}}, "None");
    ordinary->SetCurrentControlWithCFString(Str("Press").get());
    EXPECT_EQ(ordinary->ItemCount(), 1);
}

// Each case selects B and then rebuilds. B stays chosen if still listed; otherwise the new default
// is chosen, or with none nothing is, leaving GetValue 0 and PostScript 0. On success Rebuild
// takes the default CString, so the cases never delete it.
TEST(PopupControlTest, RebuildKeepsTheUsersChoice) {
    struct Case {
        char const* what;
        std::initializer_list<ItemSpec> items;
        char const* newDefault;
        char const* expected; // selected keyword, or null for none
    } cases[] = {
        {"choice still listed",
         {{"A", "A", nullptr}, {"B", "B", nullptr}, {"C", "C", nullptr}},
         "A",
         "B"},
        {"choice gone, new default", {{"A", "A", nullptr}, {"C", "C", "c\n"}}, "C", "C"},
        {"choice gone, no default", {{"A", "A", nullptr}}, nullptr, nullptr},
    };
    for (Case const& c : cases) {
        auto popup = MakePopup("*Opt", {{"A", "A", nullptr}, {"B", "B", "b\n"}}, "A");
        popup->SetKeywordSelect("B", true);
        ItemList items(c.items);
        EXPECT_TRUE(popup->Rebuild("Renamed", items.list,
                                   c.newDefault ? new CString(c.newDefault) : nullptr))
            << c.what;
        EXPECT_STREQ(popup->UserName(), "Renamed");
        EXPECT_EQ(popup->ItemCount(), static_cast<int64_t>(c.items.size()));
        if (c.expected) {
            EXPECT_TRUE(popup->IsKeywordSelected(c.expected)) << c.what;
            EXPECT_STREQ(popup->CurrentKeyword(), c.expected) << c.what;
        } else {
            EXPECT_EQ(popup->GetValue(), 0) << c.what;
            // The old current item went with the old items.
            EXPECT_EQ(popup->PostScript(nullptr), 0) << c.what;
        }
    }

    auto untouched = MakePopup("*Opt", {{"A", "A", nullptr}}, nullptr);
    ItemList items{{"X", "X", nullptr}};
    CString* newDefault = new CString("X");
    // With no default and nothing selected, Rebuild returns false and keeps the old items; the
    // caller still owns the string and deletes it.
    EXPECT_FALSE(untouched->Rebuild("Other", items.list, newDefault));
    delete newDefault;
    EXPECT_EQ(untouched->ItemCount(), 1);
}

TEST(PopupControlTest, MultipleSelectionEmitsTheCurrentItemOnly) {
    auto popup = MakePopup("*Finish", {{"Staple", nullptr, "s\n"}, {"Punch", nullptr, "p\n"}},
                           nullptr, true);
    popup->SetKeywordSelect("Punch", true);
    popup->SetKeywordSelect("Staple", true);
    EXPECT_EQ(Selection(*popup), "11");
    // Both items are selected, but the block holds only the current item, the last one selected.
    EXPECT_EQ(Render(*popup), "%%BeginFeature: *Finish Staple\ns\n%%EndFeature\n");
}

TEST(PopupControlTest, RecordsAndRestore) {
    auto popup = MakePopup("*Opt", {{"A", "Alpha", "a\n"}, {"B", nullptr, nullptr}}, "A");
    popup->SetKeywordSelect("B", true);
    Settings store;
    // Item records go under id times 100 plus the index, so control 5003's items sit at 500300 and
    // 500301. The sizes give a one-byte marker, four-byte flags and an eight-byte count. Local
    // name and code are written only if the item has them, so B has neither record.
    ASSERT_EQ(popup->Save(store, 5003), 0);
    EXPECT_EQ(RecordSize(store, tagPopupControl, 5003), 1u);
    EXPECT_EQ(RecordSize(store, tagPC_MultiSel, 5003), 4u);
    EXPECT_EQ(Record(store, tagPC_DefKeyWord, 5003), "A");
    EXPECT_EQ(RecordSize(store, tagPC_ItemCount, 5003), 8u);
    EXPECT_EQ(Record(store, tagPC_ItemKeyWord, 500300), "A");
    EXPECT_EQ(Record(store, tagPC_ItemPSData, 500300), "a\n");
    EXPECT_TRUE(HasRecord(store, tagPC_ItemCFUserName, 500300));
    EXPECT_FALSE(HasRecord(store, tagPC_ItemCFUserName, 500301));
    EXPECT_FALSE(HasRecord(store, tagPC_ItemPSData, 500301));
    EXPECT_EQ(RecordSize(store, tagPC_ItemSelected, 500301), 4u);

    auto fresh = MakePopup("*Opt", {{"A", "Alpha", "a\n"}, {"B", nullptr, nullptr}}, "A");
    // Restore on the same items brings B back as selected and current; a store with no records
    // still returns 0.
    EXPECT_EQ(fresh->Restore(store, 5003), 0);
    EXPECT_EQ(Selection(*fresh), "01");
    EXPECT_STREQ(fresh->CurrentKeyword(), "B");

    Settings empty;
    auto untouched = MakePopup("*Opt", {{"A", "Alpha", "a\n"}, {"B", nullptr, nullptr}}, "A");
    EXPECT_EQ(untouched->Restore(empty, 5003), 0);
    EXPECT_EQ(Selection(*untouched), "10") << "no records: the PPD default stays";
}

TEST(PopupControlTest, ItemRecordsNeverMeetTheNextControls) {
    FlagList flags;
    ItemList items;
    for (int k = 0; k < 150; ++k)
        items.list.PushBack(new _PopupItem(("K" + std::to_string(k)).c_str(), nullptr, nullptr, 0));
    PPDXPopupControl popup("*Big", Str("Big").get(), flags.list, true, false, false, items.list,
                           new CString("K0"), nullptr);
    Settings store;
    // Save writes at most 100 items, so K99 is last at 500199, and 500200 stays free for control
    // 5002's first item. On reading, a stored count above 100 is capped, giving 100 items with the
    // saved default K0 current.
    ASSERT_EQ(popup.Save(store, 5001), 0);
    int64_t count = 0;
    uint32_t size = sizeof count;
    ASSERT_EQ(store.Get(tagPC_ItemCount, 5001, &count, &size), 0);
    EXPECT_EQ(count, 100);
    EXPECT_EQ(Record(store, tagPC_ItemKeyWord, 500199), "K99");
    EXPECT_FALSE(HasRecord(store, tagPC_ItemKeyWord, 500200)) << "the next control's first item";

    // A count beyond 100 in a store is not followed into the next control's records.
    int64_t tooMany = 150;
    ASSERT_EQ(store.Add(tagPC_ItemCount, 5001, &tooMany, sizeof tooMany), 0);
    PPDXPopupControl rebuilt(store, 5001, nullptr);
    EXPECT_EQ(rebuilt.ItemCount(), 100);
    EXPECT_STREQ(rebuilt.CurrentKeyword(), "K0");
}

} // namespace

namespace {

// Items made in one block hold the same choice as the constructor makes, and
// free every part exactly once, whatever was put in place of their own parts
// (the sanitizer build reports a wrong free or a leak).
TEST(PopupControlTest, ItemsMadeInOneBlock) {
    auto name = Str("Letter");
    unsigned char const code[] = "<< /PageSize [612 792] >> setpagedevice\n";
    long const length = static_cast<long>(sizeof code - 1);
    // Create copies the keyword (size 6) and the code for the given length, which leaves out the
    // array's final zero. It keeps the same name object, raising its retain count to 2.
    _PopupItem* item = _PopupItem::Create("Letter", name.get(), code, length);
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->keyword, nullptr);
    EXPECT_STREQ(*item->keyword, "Letter");
    EXPECT_EQ(item->keyword->Size(), 6u);
    EXPECT_EQ(item->LocalName(), name.get());
    EXPECT_EQ(cf::GetRetainCount(name.get()), 2);
    ASSERT_EQ(item->psLength, length);
    EXPECT_EQ(std::string(reinterpret_cast<char const*>(item->psData), length),
              reinterpret_cast<char const*>(code));
    EXPECT_EQ(item->selected, 0);
    EXPECT_STREQ(item->displayName(), "Letter");

    item->keyword->SetBuffer("Legal"); // the keyword's text may change
    EXPECT_STREQ(*item->keyword, "Legal");
    // Deleting the item drops its reference to the name, so the count returns to 1.
    delete item;
    EXPECT_EQ(cf::GetRetainCount(name.get()), 1);

    // With no keyword, name or code, Create still returns an item, with null parts and length 0.
    _PopupItem* bare = _PopupItem::Create(nullptr, nullptr, nullptr, 0);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->keyword, nullptr);
    EXPECT_EQ(bare->psData, nullptr);
    EXPECT_EQ(bare->psLength, 0);
    delete bare;

    _PopupItem* replaced = _PopupItem::Create("A", nullptr, code, length);
    ASSERT_NE(replaced, nullptr);
    // The keyword and code are replaced by separate allocations, a new CString and a malloc'd
    // buffer, before the item is deleted.
    replaced->keyword = new CString("B");
    replaced->psData = static_cast<unsigned char*>(std::malloc(4));
    std::memcpy(replaced->psData, "abc", 4);
    replaced->psLength = 4;
    delete replaced;

    // A pop-up takes such items like any others.
    FlagList flags;
    PointerList items;
    items.PushBack(_PopupItem::Create("A", nullptr, code, length));
    items.PushBack(_PopupItem::Create("B", nullptr, nullptr, 0));
    PPDXPopupControl popup("*Opt", Str("Option").get(), flags.list, true, false, false, items,
                           new CString("B"), nullptr);
    // B is the default and is selected; having no code, its block holds an empty line.
    EXPECT_EQ(Selection(popup), "01");
    EXPECT_EQ(Render(popup), "%%BeginFeature: *Opt B\n\n%%EndFeature\n");
}

} // namespace
