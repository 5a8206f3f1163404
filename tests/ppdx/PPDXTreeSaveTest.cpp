// Saving tree elements into a Settings store and rebuilding them from it.
#include "PPDX/PPDObjects/Groups/PPDXGroups.h"
#include "PPDX/PPDObjects/PPDXElement.h"
#include "PPDX/PPDObjects/PPDXGroup.h"
#include "PPDX/PPDObjects/PPDXProperty.h"
#include "PPDX/PPDObjects/PPDXRollDown.h"
#include "PPDX/PPDObjects/PPDXScrollPane.h"
#include "core/Settings.h"
#include "core/TextConverter.h"
#include "platform/SystemFacts.h"
#include "platform/cf/CFString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

cf::Ref<cf::String const> Str(char const* utf8) {
    return cf::Adopt(cf::String::CreateWithUTF8(utf8));
}

// Builds the four-character text of a tag from its high byte down, one character per byte, so a
// tag packed from 'K','y','W','d' reads back as "KyWd".
std::string TagName(uint32_t tag) {
    std::string s;
    for (int shift = 24; shift >= 0; shift -= 8)
        s += static_cast<char>((tag >> shift) & 0xFF);
    return s;
}

// The tags saved under id, in the order they were written.
std::vector<std::string> TagsOf(Settings& store, uint32_t id) {
    // Walks the entire store with First/Next, which return 0 while an item is delivered, and keeps
    // only the tags whose item id matches, so items saved under other ids are skipped without
    // ending the walk.
    std::vector<std::string> tags;
    uint32_t tag = 0, itemId = 0, size = 0, attributes = 0;
    for (int32_t r = store.First(&tag, &itemId, &size, &attributes); r == 0;
         r = store.Next(&tag, &itemId, &size, &attributes))
        if (itemId == id)
            tags.push_back(TagName(tag));
    return tags;
}

std::string Bytes(Settings& store, uint32_t tag, uint32_t id) {
    uint32_t size = 0;
    // A Get with a null buffer only asks for the size; a nonzero result means the tag and id pair
    // is absent, shown as "(missing)" so it can be told apart from a value stored empty.
    if (store.Get(tag, id, nullptr, &size) != 0)
        return "(missing)";
    std::string out(size, '\0');
    store.Get(tag, id, out.data(), &size);
    // Trims the buffer to the size the second Get reports.
    out.resize(size);
    return out;
}

// Flattens a whole store into one block so that two stores can be compared byte for byte; a
// failure is flagged by EXPECT_EQ but whatever block there is still gets returned.
std::vector<uint8_t> Flat(Settings& store) {
    std::vector<uint8_t> block;
    EXPECT_EQ(store.GetSettingsHandle(block), 0);
    return block;
}

std::string Utf8(cf::String const* s) {
    return s ? s->ToUTF8() : "(null)";
}

class TreeSaveTest : public ::testing::Test {
protected:
    // Pins the system text encoding to Mac OS Roman so the expected local-name bytes are the same
    // on every host; TearDown puts the saved encoding back.
    void SetUp() override {
        savedEncoding = platform::SystemTextEncoding();
        platform::SetSystemTextEncoding(platform::kTextEncodingMacRoman);
    }
    void TearDown() override { platform::SetSystemTextEncoding(savedEncoding); }

    platform::TextEncoding savedEncoding = 0;
};

// A page with its pane, a roll-down in the pane and a plain group, numbered as
// the document numbers its pages (3001 + i) and groups (4001 + i).
struct SavedTree {
    cf::Ref<cf::String const> pageName = Str("Layout");
    // Has a non-ASCII character that Mac OS Roman can hold, so its saved local name is one byte
    // per character.
    cf::Ref<cf::String const> paneName = Str("Qualit\u00e4t");
    // Mac OS Roman holds none of these characters, so the local name saved for the roll-down is
    // the failure text rather than the name.
    cf::Ref<cf::String const> rollName = Str("\u65e5\u672c\u8a9e");
    // An empty name, not a null one: it is saved as an empty local name and rebuilds as "".
    cf::Ref<cf::String const> emptyName = Str("");
    // The three flags come back after a rebuild as IsVisible true, ShowInPrintProp true and
    // ShowInApp false.
    PPDXProperty page{"*KWPageLayout", pageName.get(), true, true, false};
    PPDXScrollPane pane{"*KWPaneLayout", paneName.get(), true};
    PPDXRollDown roll{"*KWRollFinish", rollName.get(), false};
    PPDXGroup group{"*KWGroup", emptyName.get(), true};

    // Links page to pane as its scroll-down and pane to roll as one of its roll-downs, setting
    // each child's parent so that its saved parent keyword is the parent's keyword; the group
    // stays an orphan.
    SavedTree() {
        pane.SetParent(&page);
        page.SetScrollDown(&pane);
        roll.SetParent(&pane);
        pane.RollDowns()->Add(&roll);
    }

    // Saves each element under its own id and returns the first nonzero result without saving the
    // rest.
    int32_t Save(Settings& store) {
        int32_t r = 0;
        if ((r = page.Save(store, 3001)) != 0)
            return r;
        if ((r = pane.Save(store, 4001)) != 0)
            return r;
        if ((r = roll.Save(store, 4002)) != 0)
            return r;
        return group.Save(store, 4003);
    }
};

TEST_F(TreeSaveTest, ItemsAreWrittenInOrderWithTheKindMarker) {
    SavedTree tree;
    Settings store;
    ASSERT_EQ(tree.Save(store), 0);

    using Tags = std::vector<std::string>;
    // Every element starts with the same four tags; the page adds its two page flags, while the
    // pane and roll-down, the two with parents, also carry PrNm before their kind marker.
    EXPECT_EQ(TagsOf(store, 3001), (Tags{"KyWd", "LcNm", "LcCF", "isVs", "SPPg", "SApp"}));
    EXPECT_EQ(TagsOf(store, 4001), (Tags{"KyWd", "LcNm", "LcCF", "isVs", "PrNm", "ScPn"}));
    // Only its own marker: the rebuild tries "gGrp" first.
    EXPECT_EQ(TagsOf(store, 4002), (Tags{"KyWd", "LcNm", "LcCF", "isVs", "PrNm", "RlDn"}));
    EXPECT_EQ(TagsOf(store, 4003), (Tags{"KyWd", "LcNm", "LcCF", "isVs", "gGrp"}));

    EXPECT_EQ(Bytes(store, tagElement_Keyword, 4001), "*KWPaneLayout");
    // Saved in the system encoding, so the pane's one non-ASCII character takes a single byte.
    EXPECT_EQ(Bytes(store, tagElement_LocalName, 4001), "Qualit\x8at");
    // The name could not be converted, so the failure text is saved instead.
    EXPECT_EQ(Bytes(store, tagElement_LocalName, 4002), "Translation");
    EXPECT_EQ(Bytes(store, tagElement_LocalName, 4003), "");
    EXPECT_EQ(Bytes(store, tagElement_Parent, 4001), "*KWPageLayout");
    EXPECT_EQ(Bytes(store, tagElement_Parent, 4002), "*KWPaneLayout");
    // The roll-down marker holds exactly one byte.
    EXPECT_EQ(Bytes(store, tagRollDown, 4002).size(), 1u);

    // The CF form of the name is kept whole in its external representation, so the roll-down's
    // real name survives even though its local name failed.
    std::vector<uint8_t> external = CFStringToExternal(tree.rollName.get());
    EXPECT_EQ(Bytes(store, tagElement_LocalCFName, 4002),
              std::string(external.begin(), external.end()));
}

TEST_F(TreeSaveTest, RebuildKeepsEveryFieldAndSavesTheSameStoreAgain) {
    SavedTree tree;
    Settings first;
    ASSERT_EQ(tree.Save(first), 0);

    // Each rebuilding constructor reads its element back from the store by id.
    PPDXProperty page(first, 3001);
    PPDXScrollPane pane(first, 4001);
    PPDXRollDown roll(first, 4002);
    PPDXGroup group(first, 4003);

    EXPECT_STREQ(page.Keyword(), "*KWPageLayout");
    EXPECT_EQ(Utf8(page.CFStringUserName()), "Layout");
    EXPECT_TRUE(page.IsVisible());
    EXPECT_TRUE(page.ShowInPrintProp());
    EXPECT_FALSE(page.ShowInApp());
    EXPECT_EQ(page.PendingParentKeyword(), nullptr);
    // Links between elements are not rebuilt: the page gets no scroll-down back.
    EXPECT_EQ(page.GetScrollDown(), nullptr);

    // Parents stay pending until the document resolves the hierarchy.
    EXPECT_EQ(Utf8(pane.CFStringUserName()), "Qualit\u00e4t");
    EXPECT_TRUE(pane.IsOrphan());
    EXPECT_STREQ(pane.PendingParentKeyword(), "*KWPageLayout");
    ASSERT_NE(pane.RollDowns(), nullptr);
    // The rebuilt pane has a roll-down list, but it starts empty.
    EXPECT_TRUE(pane.RollDowns()->Empty());

    EXPECT_EQ(Utf8(roll.CFStringUserName()), "\u65e5\u672c\u8a9e");
    EXPECT_FALSE(roll.IsVisible());
    EXPECT_STREQ(roll.PendingParentKeyword(), "*KWPaneLayout");
    EXPECT_STREQ(roll.UserName(), "Translation"); // Mac OS Roman has no such characters

    EXPECT_EQ(Utf8(group.CFStringUserName()), "");
    // An empty saved name rebuilds as "", not as null.
    EXPECT_STREQ(group.UserName(), "");
    EXPECT_EQ(group.PendingParentKeyword(), nullptr);

    // An unresolved element keeps its parent's keyword when saved again, so
    // the second store is the first one byte for byte.
    Settings second;
    ASSERT_EQ(page.Save(second, 3001), 0);
    ASSERT_EQ(pane.Save(second, 4001), 0);
    ASSERT_EQ(roll.Save(second, 4002), 0);
    ASSERT_EQ(group.Save(second, 4003), 0);
    // Comparing flattened blocks checks tag order, ids and bytes all at once.
    EXPECT_EQ(Flat(first), Flat(second));

    // Resolving: the pending keyword goes, the real parent is saved.
    roll.ClearPendingParentKeyword();
    EXPECT_EQ(roll.PendingParentKeyword(), nullptr);
    roll.SetParent(&pane);
    Settings third;
    ASSERT_EQ(roll.Save(third, 4002), 0);
    // With the real parent set, the saved bytes are the same keyword the pending value held.
    EXPECT_EQ(Bytes(third, tagElement_Parent, 4002), "*KWPaneLayout");
}

TEST_F(TreeSaveTest, ElementWithoutKeywordOrNameSavesOnlyItsFlag) {
    PPDXGroup bare;
    Settings store;
    ASSERT_EQ(bare.Save(store, 4001), 0);
    // Without keyword or name only the visibility flag and the kind marker are written.
    EXPECT_EQ(TagsOf(store, 4001), (std::vector<std::string>{"isVs", "gGrp"}));

    PPDXGroup rebuilt(store, 4001);
    EXPECT_EQ(rebuilt.Keyword(), nullptr);
    EXPECT_EQ(rebuilt.CFStringUserName(), nullptr);
    EXPECT_EQ(rebuilt.UserName(), nullptr);
    // A default-constructed group is invisible, and that is what comes back.
    EXPECT_FALSE(rebuilt.IsVisible());

    // A parent without a keyword is not written.
    PPDXGroup child("*Child", nullptr, true);
    child.SetParent(&bare);
    ASSERT_EQ(child.Save(store, 4002), 0);
    EXPECT_EQ(Bytes(store, tagElement_Parent, 4002), "(missing)");
}

TEST_F(TreeSaveTest, SavedLocalNameIsCutAt511Bytes) {
    std::string longName(600, 'n');
    auto name = Str(longName.c_str());
    PPDXGroup g("*Long", name.get(), true);
    Settings store;
    ASSERT_EQ(g.Save(store, 4001), 0);
    // The 600-character name is saved as its first 511 bytes, while the in-memory UserName keeps
    // all 600.
    EXPECT_EQ(Bytes(store, tagElement_LocalName, 4001), std::string(511, 'n'));
    EXPECT_EQ(std::string(g.UserName()), longName);

    PPDXGroup rebuilt(store, 4001);
    // The rebuilt display name comes from the CF form, so the full 600 characters return despite
    // the cut local name.
    EXPECT_EQ(Utf8(rebuilt.CFStringUserName()), longName);
}

TEST_F(TreeSaveTest, RebuildReadsFlagsOnlyWhenFourBytes) {
    struct Row {
        std::vector<uint8_t> bytes;
        bool expected;
    };
    int32_t const one = 1, seven = 7;
    std::vector<uint8_t> four(reinterpret_cast<uint8_t const*>(&one),
                              reinterpret_cast<uint8_t const*>(&one) + 4);
    std::vector<uint8_t> other(reinterpret_cast<uint8_t const*>(&seven),
                               reinterpret_cast<uint8_t const*>(&seven) + 4);
    // Four-byte values 1 and 7 both read as true, since any nonzero value sets the flag; values of
    // 2, 1, 0 and 8 bytes all read as false because only exactly four bytes are taken.
    Row const rows[] = {{four, true}, {other, true}, {{1, 0}, false},
                        {{1}, false}, {{}, false},   {{1, 0, 0, 0, 0, 0, 0, 0}, false}};
    for (Row const& r : rows) {
        Settings store;
        ASSERT_EQ(store.Add(tagElement_Visible, 3001, r.bytes.data(),
                            static_cast<uint32_t>(r.bytes.size())),
                  0);
        ASSERT_EQ(store.Add(tagProperty_ShowInApp, 3001, r.bytes.data(),
                            static_cast<uint32_t>(r.bytes.size())),
                  0);
        PPDXProperty page(store, 3001);
        EXPECT_EQ(page.IsVisible(), r.expected) << r.bytes.size() << " bytes";
        EXPECT_EQ(page.ShowInApp(), r.expected) << r.bytes.size() << " bytes";
        // ShowInPrintProp is never stored, so it defaults to false.
        EXPECT_FALSE(page.ShowInPrintProp());
    }
}

TEST_F(TreeSaveTest, FlagsOfAStoreInTheOtherByteOrderAreSwapped) {
    Settings store;
    // A property count above 10000 marks a store written in the other order.
    uint64_t foreignCount = 0x0100000000000000ull;
    ASSERT_EQ(store.Add(kSettingsPropertyCountTag, kSettingsPropertyCountId, &foreignCount, 8), 0);
    uint8_t const swappedOne[4] = {0, 0, 0, 1};
    uint32_t native = 0;
    std::memcpy(&native, swappedOne, 4);
    // The bytes {0,0,0,1} must not already mean 1 natively, or a swap could not be told from no
    // swap.
    ASSERT_NE(native, 1u) << "test assumes a little-endian host";
    store.Add(tagElement_Visible, 3001, swappedOne, 4);
    store.Add(tagProperty_ShowInPrintProp, 3001, swappedOne, 4);
    PPDXProperty page(store, 3001);
    // After the swap the stored bytes read as 1, so both flags are true.
    EXPECT_TRUE(page.IsVisible());
    EXPECT_TRUE(page.ShowInPrintProp());
}

TEST_F(TreeSaveTest, SaveReportsTheStoreFailure) {
    // A store built without a collection, so every call on it fails.
    Settings invalid{std::unique_ptr<platform::TaggedCollection>()};
    ASSERT_FALSE(invalid.Valid());
    PPDXProperty page("*Page", nullptr, true, true, true);
    PPDXRollDown roll("*Roll", nullptr, true);
    // Save passes on the store's error code, kSettingsNoCollection, instead of 0.
    EXPECT_EQ(page.Save(invalid, 3001), kSettingsNoCollection);
    EXPECT_EQ(roll.Save(invalid, 4001), kSettingsNoCollection);

    // Rebuilding from it leaves everything absent.
    PPDXRollDown rebuilt(invalid, 4001);
    EXPECT_EQ(rebuilt.Keyword(), nullptr);
    EXPECT_EQ(rebuilt.CFStringUserName(), nullptr);
    EXPECT_FALSE(rebuilt.IsVisible());
    EXPECT_EQ(rebuilt.PendingParentKeyword(), nullptr);
}

} // namespace
