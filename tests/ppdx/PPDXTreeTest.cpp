// The document tree: elements, their display test, the group and property-page
// lists under the class-wide display options, and the flat functions.
#include "PPDX/PPDObjects/Groups/PPDXGroups.h"
#include "PPDX/PPDObjects/Interface/PPDXTreeC.h"
#include "PPDX/PPDObjects/KWOPPD.h"
#include "PPDX/PPDObjects/PPDXElement.h"
#include "PPDX/PPDObjects/PPDXGroup.h"
#include "PPDX/PPDObjects/PPDXProperty.h"
#include "PPDX/PPDObjects/PPDXRollDown.h"
#include "PPDX/PPDObjects/PPDXScrollPane.h"
#include "PPDX/PPDObjects/Properties/PPDXProperties.h"
#include "platform/SystemFacts.h"
#include "platform/cf/CFString.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Taken before any test can change them.
_DISPLAY_OPTIONS_ const kInitialDisplayOptions = KWOPPD::sDisplayOptions;
// Both are copied during static initialization, before any test body runs; the first test checks
// that they were 0 and -1.
_EXTENSIONS_SUPPORT_ const kInitialExtensions = KWOPPD::sExtensionsSupport;

cf::Ref<cf::String const> Str(char const* utf8) {
    return cf::Adopt(cf::String::CreateWithUTF8(utf8));
}

// Turns a null C string into "(null)" so it can be streamed and compared like any other text.
std::string Text(char const* s) {
    return s ? s : "(null)";
}

// Every test leaves the process-wide settings as it found them.
class TreeTest : public ::testing::Test {
protected:
    // Options() with no argument reads the class-wide display options and Options(value) writes
    // them; all three settings are read here so TearDown can put them back.
    void SetUp() override {
        savedOptions = KWOPPD::Options();
        savedExtensions = KWOPPD::GetExtensions();
        savedEncoding = platform::SystemTextEncoding();
    }
    void TearDown() override {
        KWOPPD::Options(savedOptions);
        KWOPPD::SetExtensions(savedExtensions);
        platform::SetSystemTextEncoding(savedEncoding);
    }

    _DISPLAY_OPTIONS_ savedOptions = 0;
    _EXTENSIONS_SUPPORT_ savedExtensions = 0;
    platform::TextEncoding savedEncoding = 0;
};

// Four groups, one of each state, and the element they hang from.
struct GroupSet {
    // The one parent: only shownGroup and hiddenGroup are linked to it, which leaves the other two
    // as orphans.
    PPDXProperty parent{"*Page", nullptr, true, true, true};
    PPDXGroup shownGroup{"*Shown", nullptr, true};
    PPDXGroup orphanGroup{"*Orphan", nullptr, true};
    PPDXGroup hiddenGroup{"*Hidden", nullptr, false};
    PPDXGroup hiddenOrphan{"*HiddenOrphan", nullptr, false};
    PPDXGroups list;

    // Groups are added in this order, and every walk below visits them in the same order.
    GroupSet() {
        shownGroup.SetParent(&parent);
        hiddenGroup.SetParent(&parent);
        for (PPDXGroup* g : {&shownGroup, &orphanGroup, &hiddenGroup, &hiddenOrphan})
            list.Add(g);
    }
};

// Collects, through the list's First/Next cursor, the keywords of the groups that the current
// display options let through.
std::vector<std::string> Walk(PPDXGroups& list) {
    std::vector<std::string> seen;
    for (PPDXGroup* g = list.First(); g; g = list.Next())
        seen.push_back(Text(g->Keyword()));
    return seen;
}

// ---------------------------------------------------------------------------
// Class-wide settings

TEST_F(TreeTest, ClassWideSettingsStartAtDefaultsAndChangeByBit) {
    EXPECT_EQ(kInitialDisplayOptions, 0u);
    EXPECT_EQ(kInitialExtensions, -1);

    // Bit 1 lets orphans through and bit 2 lets hidden elements through: from 0, IncludeOrphans
    // gives 1, and IncludeHidden then gives 3.
    KWOPPD::Options(0);
    KWOPPD::IncludeOrphans();
    EXPECT_EQ(KWOPPD::Options(), 1u);
    KWOPPD::IncludeHidden();
    EXPECT_EQ(KWOPPD::Options(), 3u);
    // Each exclusion clears only its own bit.
    KWOPPD::ExcludeOrphans();
    EXPECT_EQ(KWOPPD::Options(), 2u);
    KWOPPD::IncludeOrphans();
    KWOPPD::ExcludeHidden();
    EXPECT_EQ(KWOPPD::Options(), 1u);
    KWOPPD::ExcludeOrphans();
    EXPECT_EQ(KWOPPD::sDisplayOptions, 0u);

    // The getter and the static field hold the same value.
    KWOPPD::SetExtensions(2);
    EXPECT_EQ(KWOPPD::GetExtensions(), 2);
    EXPECT_EQ(KWOPPD::sExtensionsSupport, 2);

    {
        // Sets all display bits for the block; on leaving it the options go back to 0.
        ScopedDisplayOptions all(kDisplayAll);
        EXPECT_EQ(KWOPPD::Options(), 3u);
    }
    EXPECT_EQ(KWOPPD::Options(), 0u);
}

// ---------------------------------------------------------------------------
// Elements

TEST_F(TreeTest, OkayToDisplayForEveryOptionValue) {
    PPDXProperty page("*Page", nullptr, true, true, true);
    struct Row {
        bool parented;
        bool visible;
        _DISPLAY_OPTIONS_ options;
        bool expected;
    };
    // Option 0 shows only visible, parented elements; 1 also lets visible orphans through; 2 also
    // lets hidden parented ones through; 3, 4 and 0xFFFFFFFF show even a hidden orphan. For
    // example, {false, true, 2} is false because bit 2 does not admit orphans.
    Row const rows[] = {
        {true, true, 0, true},    {false, true, 0, false},  {true, false, 0, false},
        {false, false, 0, false}, {true, true, 1, true},    {false, true, 1, true},
        {true, false, 1, false},  {false, false, 1, false}, {true, true, 2, true},
        {false, true, 2, false},  {true, false, 2, true},   {false, false, 2, false},
        {false, false, 3, true},  {false, false, 4, true},  {false, false, 0xFFFFFFFF, true},
    };
    for (Row const& r : rows) {
        PPDXGroup g("*G", nullptr, r.visible);
        if (r.parented)
            g.SetParent(&page);
        EXPECT_EQ(g.OkayToDisplay(r.options), r.expected)
            << "parented " << r.parented << " visible " << r.visible << " options " << r.options;
    }
}

TEST_F(TreeTest, ElementConstructionKeepsKeywordNameAndFlag) {
    // A default element has no keyword or names, is invisible and has no parent.
    PPDXGroup empty;
    EXPECT_EQ(empty.Keyword(), nullptr);
    EXPECT_EQ(empty.UserName(), nullptr);
    EXPECT_EQ(empty.CFStringUserName(), nullptr);
    EXPECT_FALSE(empty.IsVisible());
    EXPECT_TRUE(empty.IsOrphan());
    EXPECT_EQ(empty.PendingParentKeyword(), nullptr);

    auto name = Str("Paper Size");
    long before = cf::GetRetainCount(name.get());
    {
        PPDXGroup e("*PageSize", name.get(), true);
        EXPECT_STREQ(e.Keyword(), "*PageSize");
        EXPECT_EQ(e.CFStringUserName(), name.get());
        // Constructing the element retains the name once; destroying it at the end of the block
        // releases that reference again.
        EXPECT_EQ(cf::GetRetainCount(name.get()), before + 1);
        EXPECT_TRUE(e.IsVisible());
        EXPECT_TRUE(e.IsOrphan());
        PPDXGroup parent("*G", nullptr, true);
        e.SetParent(&parent);
        EXPECT_EQ(e.GetParent(), &parent);
        EXPECT_FALSE(e.IsOrphan());
    }
    EXPECT_EQ(cf::GetRetainCount(name.get()), before);

    // An empty keyword is no keyword.
    PPDXGroup blank("", name.get(), false);
    EXPECT_EQ(blank.Keyword(), nullptr);
}

TEST_F(TreeTest, ElementWithoutTranslationIsNamedAfterItsKeyword) {
    struct Row {
        char const* keyword;
        char const* expected;
    };
    // With no CF name, the display name is made from the keyword with a leading '*' dropped:
    // "*PageSize" gives "PageSize", "*" gives "", and an empty or null keyword also gives "",
    // never null.
    Row const rows[] = {{"*PageSize", "PageSize"},
                        {"Resolution", "Resolution"},
                        {"*", ""},
                        {"", ""},
                        {nullptr, ""}};
    for (Row const& r : rows) {
        PPDXProperty e(r.keyword, nullptr, true, false, false);
        ASSERT_NE(e.CFStringUserName(), nullptr) << Text(r.keyword);
        EXPECT_EQ(e.CFStringUserName()->ToUTF8(), r.expected);
        EXPECT_STREQ(e.UserName(), r.expected);
    }
}

TEST_F(TreeTest, UserNameIsConvertedOnceAndCached) {
    platform::SetSystemTextEncoding(platform::kTextEncodingMacRoman);
    auto name = Str("Paper Size");
    PPDXGroup e("*PageSize", name.get(), true);
    char const* first = e.UserName();
    EXPECT_STREQ(first, "Paper Size");
    // The same pointer comes back, so the conversion runs once and its result is cached.
    EXPECT_EQ(e.UserName(), first);

    // An empty display name gives "" and is cached too.
    auto empty = Str("");
    PPDXGroup blank("*Blank", empty.get(), true);
    char const* none = blank.UserName();
    ASSERT_NE(none, nullptr);
    EXPECT_STREQ(none, "");
    EXPECT_EQ(blank.UserName(), none);

    // The cache is not refreshed when the encoding changes afterwards.
    auto umlaut = Str("Qualit\u00e4t");
    PPDXGroup q("*Q", umlaut.get(), true);
    EXPECT_STREQ(q.UserName(), "Qualit\x8at");
    platform::SetSystemTextEncoding(platform::kTextEncodingUTF8);
    EXPECT_STREQ(q.UserName(), "Qualit\x8at");
}

TEST_F(TreeTest, UserNameOfNonAsciiNamesInTheSystemEncoding) {
    struct Row {
        platform::TextEncoding encoding;
        char const* name;
        char const* expected;
    };
    // The room is four bytes per character: two characters allow 8 bytes, which leaves 7
    // characters plus a terminator, so the failure text is cut to "Transla"; six characters allow
    // 24 bytes, enough for all of "Translation Error".
    Row const rows[] = {
        {platform::kTextEncodingMacRoman, "Qualit\u00e4t", "Qualit\x8at"},
        {platform::kTextEncodingUTF8, "Qualit\u00e4t", "Qualit\u00e4t"},
        {platform::kTextEncodingUTF8, "\u65e5\u672c", "\u65e5\u672c"},
        // Unrepresentable: the failure text, cut to the 4 bytes per character of room.
        {platform::kTextEncodingMacRoman, "\u65e5\u672c", "Transla"},
        {platform::kTextEncodingMacRoman, "\u65e5\u672c\u8a9e\u306e\u540d\u524d",
         "Translation Error"},
    };
    for (Row const& r : rows) {
        platform::SetSystemTextEncoding(r.encoding);
        auto name = Str(r.name);
        PPDXGroup e("*K", name.get(), true);
        EXPECT_STREQ(e.UserName(), r.expected) << r.name;
        // CFStringToCString gives the same text as UserName, in a CString the caller owns.
        std::unique_ptr<CString> flat(CFStringToCString(name.get()));
        ASSERT_NE(flat, nullptr);
        EXPECT_STREQ(*flat, r.expected);
    }
}

TEST_F(TreeTest, ElementEqualityByKeyword) {
    // Equality compares keywords only, so visibility does not count; the comparison is exact and
    // case-sensitive, and an element without a keyword equals nothing, not even another element
    // without one.
    PPDXGroup a1("*A", nullptr, true), a2("*A", nullptr, false), b("*B", nullptr, true);
    PPDXGroup none1, none2;
    EXPECT_TRUE(a1 == a2);
    EXPECT_FALSE(a1 == b);
    EXPECT_FALSE(a1 == none1);
    EXPECT_FALSE(none1 == a1);
    EXPECT_FALSE(none1 == none2);

    EXPECT_TRUE(a1 == "*A");
    EXPECT_FALSE(a1 == "*a");
    EXPECT_FALSE(a1 == "*AB");
    EXPECT_FALSE(a1 == static_cast<char const*>(nullptr));
    EXPECT_FALSE(none1 == "");
}

// ---------------------------------------------------------------------------
// Group list

TEST_F(TreeTest, GroupWalkCountAndEmptinessFollowTheDisplayOptions) {
    GroupSet set;
    struct Row {
        _DISPLAY_OPTIONS_ options;
        std::vector<std::string> walk;
        uint64_t count;
        bool empty;
    };
    std::vector<std::string> const all = {"*Shown", "*Orphan", "*Hidden", "*HiddenOrphan"};
    // For options 0 to 3 the walk, Count and Empty agree with one another.
    Row const rows[] = {
        {0, {"*Shown"}, 1, false},
        {1, {"*Shown", "*Orphan"}, 2, false},
        {2, {"*Shown", "*Hidden"}, 2, false},
        {3, all, 4, false},
        // Outside 0..3 every group passes the display test, yet the list
        // counts as empty.
        {4, all, 0, true},
        {0xFFFFFFFF, all, 0, true},
    };
    for (Row const& r : rows) {
        KWOPPD::Options(r.options);
        EXPECT_EQ(Walk(set.list), r.walk) << "options " << r.options;
        EXPECT_EQ(set.list.Count(), r.count) << "options " << r.options;
        EXPECT_EQ(set.list.Empty(), r.empty) << "options " << r.options;
        // The flat functions give the same answers as the methods.
        EXPECT_EQ(GroupCount(&set.list), r.count);
        EXPECT_EQ(IsGrouPointerListEmpty(&set.list), r.empty);
    }

    // An empty list returns null, 0 and empty under each option value.
    PPDXGroups none;
    for (_DISPLAY_OPTIONS_ options : {0u, 1u, 2u, 3u, 4u}) {
        KWOPPD::Options(options);
        EXPECT_EQ(none.First(), nullptr);
        EXPECT_EQ(none.Next(), nullptr);
        EXPECT_EQ(none.Count(), 0u);
        EXPECT_TRUE(none.Empty());
    }
}

TEST_F(TreeTest, GroupWalkEndsCleanly) {
    GroupSet set;
    KWOPPD::Options(kDisplayAll);
    PPDXGroups fresh;
    fresh.Add(&set.shownGroup);
    // Next before First returns null; after the last group, Next keeps returning null.
    EXPECT_EQ(fresh.Next(), nullptr) << "Next before First";
    EXPECT_EQ(fresh.First(), &set.shownGroup);
    EXPECT_EQ(fresh.Next(), nullptr);
    EXPECT_EQ(fresh.Next(), nullptr);
    EXPECT_EQ(fresh.First(), &set.shownGroup) << "First starts over";

    // The options are read at each step, so a walk follows a change midway.
    KWOPPD::Options(kDisplayAll);
    EXPECT_EQ(set.list.First(), &set.shownGroup);
    KWOPPD::Options(kDisplayHidden);
    // After First returned *Shown under all options, switching to hidden-only makes Next skip
    // *Orphan and land on *Hidden.
    EXPECT_EQ(set.list.Next(), &set.hiddenGroup);
}

TEST_F(TreeTest, GroupCountersChangeOnlyOnAdd) {
    GroupSet set;
    // The three counters are fixed at Add time: four added, two without a parent and two
    // invisible.
    EXPECT_EQ(set.list.AddedCount(), 4u);
    EXPECT_EQ(set.list.OrphanCount(), 2u);
    EXPECT_EQ(set.list.HiddenCount(), 2u);

    set.orphanGroup.SetParent(&set.parent);
    set.hiddenOrphan.SetParent(&set.parent);
    // Giving the orphans parents later leaves OrphanCount unchanged.
    EXPECT_EQ(set.list.OrphanCount(), 2u);
    set.list.Add(nullptr);
    // Adding null is ignored.
    EXPECT_EQ(set.list.AddedCount(), 4u);
}

TEST_F(TreeTest, GroupFindExactOrSubstringOverTheWholeList) {
    GroupSet set;
    PPDXRollDown duplex("*KWDuplex", nullptr, false);
    PPDXGroup unnamed;
    set.list.Add(&unnamed);
    set.list.Add(&duplex);
    KWOPPD::Options(kDisplayDefault); // hides everything but *Shown

    // Find searches the whole list whatever the display options; the exact form needs the full
    // keyword, while the other form matches any keyword containing the text.
    EXPECT_EQ(set.list.Find("*KWDuplex", true), &duplex);
    EXPECT_EQ(set.list.Find("Duplex", true), nullptr);
    EXPECT_EQ(set.list.Find("Duplex", false), &duplex);
    // "Orphan" is also contained in "*HiddenOrphan", but *Orphan comes first in list order.
    EXPECT_EQ(set.list.Find("Orphan", false), &set.orphanGroup) << "first match in list order";
    EXPECT_EQ(set.list.Find("*HiddenOrphan", true), &set.hiddenOrphan);
    EXPECT_EQ(set.list.Find("*Nothing", false), nullptr);
    // A null search text finds nothing; the group without a keyword in the list does not stop the
    // search.
    EXPECT_EQ(set.list.Find(nullptr, false), nullptr);

    // The cursor is left alone.
    KWOPPD::Options(kDisplayAll);
    EXPECT_EQ(set.list.First(), &set.shownGroup);
    EXPECT_EQ(set.list.Find("*HiddenOrphan", true), &set.hiddenOrphan);
    // Find left the cursor on *Shown, so Next moves on to *Orphan.
    EXPECT_EQ(set.list.Next(), &set.orphanGroup);

    EXPECT_EQ(FindGroup(&set.list, "Duplex", false), &duplex);
    EXPECT_EQ(FindGroup(&set.list, "Duplex", true), nullptr);
}

// ---------------------------------------------------------------------------
// Property-page list

TEST_F(TreeTest, PropertyListIgnoresDisplayOptions) {
    // The first page is a hidden orphan yet is still listed, because this list does not consult
    // the display options.
    PPDXProperty p1("*P1", nullptr, false, false, false); // hidden orphan
    PPDXProperty p2("*P2", nullptr, true, true, false);
    PPDXProperties list;
    KWOPPD::Options(kDisplayDefault);
    EXPECT_TRUE(list.Empty());
    EXPECT_EQ(list.First(), nullptr);
    list.Add(&p1);
    list.Add(nullptr);
    list.Add(&p2);
    // The null Add is ignored, so only two pages are counted.
    EXPECT_EQ(list.Count(), 2u);
    EXPECT_FALSE(list.Empty());
    EXPECT_EQ(list.First(), &p1);
    EXPECT_EQ(list.Next(), &p2);
    EXPECT_EQ(list.Next(), nullptr);
    EXPECT_EQ(list.Next(), nullptr);
    EXPECT_EQ(PropertyCount(&list), 2u);
    EXPECT_FALSE(IsPropertyListEmpty(&list));
}

TEST_F(TreeTest, PropertyFindMovesTheCursor) {
    PPDXProperty p1("*KWPageLayout", nullptr, true, true, true);
    PPDXProperty p2("*KWPageFinish", nullptr, true, true, true);
    PPDXProperty p3("*KWPageColor", nullptr, true, true, true);
    PPDXProperties list;
    for (PPDXProperty* p : {&p1, &p2, &p3})
        list.Add(p);

    EXPECT_EQ(list.First(), &p1);
    EXPECT_EQ(list.Next(), &p2);
    // Finding the first page restarts the walk there.
    EXPECT_EQ(list.Find("*KWPageLayout", true), &p1);
    EXPECT_EQ(list.Next(), &p2);
    // A substring hit moves the cursor to that page, so the next Next runs past the end.
    EXPECT_EQ(list.Find("Color", false), &p3);
    EXPECT_EQ(list.Next(), nullptr);
    // A miss leaves the cursor at the end.
    EXPECT_EQ(list.First(), &p1);
    // An exact search for part of a keyword fails and leaves the cursor past the last page.
    EXPECT_EQ(list.Find("Color", true), nullptr);
    EXPECT_EQ(list.Next(), nullptr);
    EXPECT_EQ(list.Find(nullptr, true), nullptr);

    EXPECT_EQ(FindProperty(&list, "Finish", false), &p2);
    // FindProperty leaves the cursor on *KWPageFinish, so NextProperty returns the page after it.
    EXPECT_EQ(NextProperty(&list), &p3);
}

// ---------------------------------------------------------------------------
// Kinds and flat functions

TEST_F(TreeTest, KindsOwnTheirListsAndAnswerTheFlatQueries) {
    PPDXProperty page("*Page", nullptr, true, true, false);
    PPDXScrollPane pane("*Pane", nullptr, true);
    PPDXRollDown roll("*Roll", nullptr, true);
    PPDXGroup group("*Group", nullptr, true);

    ASSERT_NE(pane.RollDowns(), nullptr);
    EXPECT_TRUE(pane.RollDowns()->Empty());
    // Only a scroll pane has a roll-down list and only a roll-down has a control list; asking the
    // other kind returns null.
    EXPECT_EQ(GetScrollPaneRollDowns(&pane), pane.RollDowns());
    EXPECT_EQ(GetScrollPaneRollDowns(&roll), nullptr);
    EXPECT_EQ(GetRollDownControlList(&roll), roll.Controls());
    EXPECT_EQ(GetRollDownControlList(&pane), nullptr);

    struct Row {
        PPDXElement const* element;
        bool rollDown, scrollPane, page;
    };
    Row const rows[] = {{&page, false, false, true},
                        {&pane, false, true, false},
                        {&roll, true, false, false},
                        {&group, false, false, false}};
    for (Row const& r : rows) {
        EXPECT_EQ(IsRollDown(r.element), r.rollDown) << r.element->Keyword();
        EXPECT_EQ(IsScrollPane(r.element), r.scrollPane) << r.element->Keyword();
        EXPECT_EQ(IsPropertyPage(r.element), r.page) << r.element->Keyword();
    }

    EXPECT_TRUE(ShowPropInPrintProp(&page));
    EXPECT_FALSE(ShowPropInApp(&page));
    // Clearing the page's scroll-down with null and then offering a roll-down both leave it unset.
    SetPropertyScrollDown(&page, nullptr);
    SetPropertyScrollDown(&page, &roll);
    EXPECT_EQ(GetPropertyScrollDown(&page), nullptr) << "only a scroll pane is taken";
    SetPropertyScrollDown(&page, &pane);
    EXPECT_EQ(GetPropertyScrollDown(&page), &pane);
    EXPECT_EQ(page.GetScrollDown(), &pane);

    roll.SetParent(&pane);
    EXPECT_STREQ(Keyword(&roll), "*Roll");
    // There is no CF name, so the display name is the keyword without its '*'.
    EXPECT_STREQ(UserName(&roll), "Roll");
    EXPECT_TRUE(IsVisible(&roll));
    EXPECT_EQ(GetParent(&roll), &pane);
    EXPECT_FALSE(IsOrphan(&roll));
    // The pane was never given a parent in this test.
    EXPECT_TRUE(IsOrphan(&pane));
    EXPECT_TRUE(EqualsElement(&roll, &roll));
    EXPECT_FALSE(EqualsElement(&roll, &pane));
    EXPECT_TRUE(EqualsKeyWord(&roll, "*Roll"));
    EXPECT_FALSE(EqualsKeyWord(&roll, nullptr));
}

TEST_F(TreeTest, FlatFunctionsAcceptNull) {
    KWOPPD::Options(kDisplayAll);
    PPDXGroup e("*E", nullptr, true);
    PPDXGroup g("*G", nullptr, true);
    PPDXScrollPane pane("*Pane", nullptr, true);

    // Each flat function given null returns null, 0 or false, except the two emptiness checks and
    // IsOrphan, which return true.
    EXPECT_EQ(FirstGroup(nullptr), nullptr);
    EXPECT_EQ(NextGroup(nullptr), nullptr);
    EXPECT_EQ(FindGroup(nullptr, "*G", true), nullptr);
    EXPECT_EQ(GroupCount(nullptr), 0u);
    EXPECT_TRUE(IsGrouPointerListEmpty(nullptr));
    EXPECT_FALSE(IsRollDown(nullptr));
    EXPECT_FALSE(IsScrollPane(nullptr));
    EXPECT_EQ(GetRollDownControlList(nullptr), nullptr);
    EXPECT_EQ(GetScrollPaneRollDowns(nullptr), nullptr);

    EXPECT_EQ(FirstProperty(nullptr), nullptr);
    EXPECT_EQ(NextProperty(nullptr), nullptr);
    EXPECT_EQ(FindProperty(nullptr, "*P", false), nullptr);
    EXPECT_EQ(PropertyCount(nullptr), 0u);
    EXPECT_TRUE(IsPropertyListEmpty(nullptr));
    EXPECT_FALSE(IsPropertyPage(nullptr));
    EXPECT_EQ(GetPropertyScrollDown(nullptr), nullptr);
    // Setting a scroll-down on a null page is accepted and has no effect.
    SetPropertyScrollDown(nullptr, &pane);
    SetPropertyScrollDown(nullptr, nullptr);
    EXPECT_FALSE(ShowPropInPrintProp(nullptr));
    EXPECT_FALSE(ShowPropInApp(nullptr));

    EXPECT_EQ(Keyword(nullptr), nullptr);
    EXPECT_EQ(UserName(nullptr), nullptr);
    EXPECT_FALSE(IsVisible(nullptr));
    EXPECT_EQ(GetParent(nullptr), nullptr);
    EXPECT_TRUE(IsOrphan(nullptr));
    EXPECT_FALSE(EqualsElement(nullptr, &e));
    EXPECT_FALSE(EqualsElement(&e, nullptr));
    EXPECT_FALSE(EqualsElement(nullptr, nullptr));
    EXPECT_FALSE(EqualsKeyWord(nullptr, "*E"));
    EXPECT_EQ(CFStringToCString(nullptr), nullptr);

    // With a real list, the same functions walk it as usual.
    PPDXGroups groups;
    groups.Add(&g);
    EXPECT_EQ(FirstGroup(&groups), &g);
    EXPECT_EQ(NextGroup(&groups), nullptr);
}

} // namespace
