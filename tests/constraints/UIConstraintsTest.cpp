// The store as the parser and the controls use it: choices, constraint lines
// with left-out options, current values and the constrained-choice question.
#include <gtest/gtest.h>

#include "ConstraintsFixture.h"

#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using constraints_test::TestStore;

// Renders a pair's list as "key=option" text, or "(no tree)" when the forest has no list for the
// pair. requiresForest reads the requires forest instead of the constraint forest.
std::string ListText(const TestStore& store, const char* key, const char* option,
                     bool requiresForest = false) {
    const ConstraintForest* forest =
        requiresForest ? store.ui.GetRequiresForest() : store.ui.GetConstraintForest();
    auto list = forest->GetConstraintList(store.Id(key), store.Id(option));
    if (!list)
        return "(no tree)";
    KVCache pairs;
    // Pairs are copied with add, so repeated pairs and the list's order show in the text.
    for (const KVPair& pair : list->Pairs())
        pairs.add(pair);
    return store.Text(pairs);
}

TEST(UIConstraintsAdd, StoresOneDirectionAndHoldsLeftOutOptions) {
    TestStore store;
    store.Excludes("*Duplex=On *Media=Tab");
    // Passing true sends the line to the requires forest, as the checks below show, and not to the
    // constraint forest.
    store.Excludes("*Staple=On *Punch=On", true);
    store.Excludes("*Duplex=Off *Tray=");
    // Interned in the order key1, option1, key2, option2.
    EXPECT_EQ(store.Id("*Duplex"), 0);
    EXPECT_EQ(store.Id("On"), 1);
    EXPECT_EQ(store.Id("*Media"), 2);
    EXPECT_EQ(store.Id("Tab"), 3);

    EXPECT_EQ(ListText(store, "*Duplex", "On"), "*Media=Tab");
    // Only the stated direction is stored: the second pair gets no list of its own.
    EXPECT_EQ(ListText(store, "*Media", "Tab"), "(no tree)");
    EXPECT_EQ(ListText(store, "*Staple", "On", true), "*Punch=On");
    EXPECT_EQ(ListText(store, "*Staple", "On"), "(no tree)");
    // Only the line with the empty option is held back, with the interned empty string as its
    // option2. Its first pair still gets an empty list, which is why *Duplex=Off prints "" rather
    // than "(no tree)".
    ASSERT_EQ(store.ui.GetDeferredConstraints().size(), 1u);
    EXPECT_EQ(store.ui.GetDeferredConstraints()[0].option2, store.Id(""));
    EXPECT_EQ(ListText(store, "*Duplex", "Off"), "");
}

TEST(UIConstraintsResolve, ExpandsLeftOutOptionsSkippingNoneAndFalse) {
    TestStore store;
    store.Choices("*K1: A None");
    store.Choices("*K2: X Y False");
    store.Choices("*K3: P Q");
    store.Excludes("*K1= *K2=");        // both left out
    store.Excludes("*K3=P *K2=");       // second left out
    store.Excludes("*K1= *K3=Q", true); // first left out, requires forest
    store.Excludes("*K3= *Unknown=Z");  // a key without choices on the expanded side
    store.Excludes("*Unknown= *K3=P");
    store.ui.Resolve();

    // Worked example: "*K1= *K2=" pairs each K1 option except None with each K2 option except
    // False, so A gets X and Y, and None gets nothing.
    EXPECT_EQ(ListText(store, "*K1", "A"), "*K2=X *K2=Y");
    EXPECT_EQ(ListText(store, "*K1", "None"), "");
    // P collects X and Y from its own line, then Unknown=Z from "*K3= *Unknown=Z", in the order
    // the lines were added. A key without choices keeps its stated option.
    EXPECT_EQ(ListText(store, "*K3", "P"), "*K2=X *K2=Y *Unknown=Z");
    EXPECT_EQ(ListText(store, "*K1", "A", true), "*K3=Q");
    EXPECT_EQ(ListText(store, "*K1", "None", true), "");
    // Q gets only the Unknown line, because "*K3=P *K2=" names P.
    EXPECT_EQ(ListText(store, "*K3", "Q"), "*Unknown=Z");
    // "*Unknown= *K3=P" expands a key with no choices, so it yields no list at all.
    EXPECT_EQ(ListText(store, "*Unknown", "P"), "(no tree)");
    EXPECT_TRUE(store.ui.GetDeferredConstraints().empty());

    store.ui.Resolve(); // nothing held, nothing added twice
    EXPECT_EQ(ListText(store, "*K1", "A"), "*K2=X *K2=Y");
}

TEST(UIConstraintsResolve, WithoutAnyLeftOutOptionTouchesNothing) {
    TestStore store;
    store.Choices("*K1: A B");
    store.Excludes("*K1=A *K1=B");
    // Counting the interned strings before and after shows that Resolve interns nothing when no
    // line was held back. Id gives -1 for a word never interned.
    std::size_t interned = store.ui.GetConstraintStrings()->size();
    store.ui.Resolve();
    EXPECT_EQ(store.ui.GetConstraintStrings()->size(), interned);
    EXPECT_EQ(store.Id("None"), -1);
}

// Tab lists Duplex=On under its own pair, while Label is excluded only from the list of (*Duplex,
// On). The questions below read only the asked pair's own list.
class Constrained : public ::testing::Test {
protected:
    void SetUp() override {
        store.Choices("*Media: Plain Tab Label");
        store.Choices("*Duplex: Off On");
        store.Excludes("*Media=Tab *Duplex=On");
        store.Excludes("*Duplex=On *Media=Label"); // the other direction for Label only
        store.Current("*Media=Plain *Duplex=Off");
    }
    bool Asks(const char* key, const char* option) { return store.ui.IsKVConstrained(key, option); }
    TestStore store;
};

TEST_F(Constrained, FollowsTheCurrentValuesInTheStatedDirectionOnly) {
    EXPECT_FALSE(Asks("*Media", "Tab"));
    store.Current("*Duplex=On");
    // The list of (*Media, Tab) holds Duplex=On, which is now current, so Tab is constrained.
    EXPECT_TRUE(Asks("*Media", "Tab"));
    EXPECT_FALSE(Asks("*Media", "Label")); // only (*Duplex, On) excludes Label
    EXPECT_FALSE(Asks("*Media", "Plain"));
    store.Current("*Media=Label *Duplex=Off");
    // Here the list of (*Duplex, On) holds Media=Label, which is current.
    EXPECT_TRUE(Asks("*Duplex", "On"));
    EXPECT_TRUE(store.ui.IsKVConstrained(store.Id("*Duplex"), store.Id("On")));
    // Duplex=On alone fails because the current Media=Label stays. Moving Media to Plain in the
    // same delta passes, and so does an empty delta.
    EXPECT_FALSE(store.ui.ValidateDelta(store.Pairs("*Duplex=On")));
    EXPECT_TRUE(store.ui.ValidateDelta(store.Pairs("*Duplex=On *Media=Plain")));
    EXPECT_TRUE(store.ui.ValidateDelta(KVCache()));
}

TEST_F(Constrained, NamesAndNumbersNeverSeenAreNotConstrained) {
    store.Current("*Duplex=On");
    EXPECT_FALSE(Asks("*NoSuchKey", "Tab"));
    EXPECT_FALSE(Asks("*Media", "NoSuchChoice"));
    EXPECT_FALSE(Asks(nullptr, "Tab"));
    EXPECT_FALSE(Asks("*Media", nullptr));
    EXPECT_FALSE(store.ui.IsKVConstrained(-1L, store.Id("Tab")));
    // Numbers never interned, including -1, are not constrained either.
    EXPECT_FALSE(store.ui.IsKVConstrained(12345L, 6789L));
    // The question interns nothing.
    EXPECT_EQ(store.Id("NoSuchChoice"), -1);
    // Null arguments change nothing.
    store.ui.KVSInsert(static_cast<const char*>(nullptr), "x");
    store.ui.UpdateKVCache("*Media", static_cast<const char*>(nullptr));
    store.ui.Add(nullptr, "a", "*Media", "Tab", false);
    // After the three null calls, the current value of *Media is still Plain.
    EXPECT_EQ(store.ui.GetCurrentValues().GetItem(store.Id("*Media")), store.Id("Plain"));
}

TEST_F(Constrained, SwitchedOffConstraintsStopConstraining) {
    store.Current("*Duplex=On");
    ConstraintForest* forest = store.ui.GetConstraintForest();
    // The last two arguments are -1 in both calls. Switching off the list of (*Media, Tab) makes
    // Tab unconstrained, and switching it back on restores the answer.
    ASSERT_TRUE(forest->DisableConstraints(store.Id("*Media"), store.Id("Tab"), -1, -1));
    EXPECT_FALSE(Asks("*Media", "Tab"));
    ASSERT_TRUE(forest->EnableConstraints(store.Id("*Media"), store.Id("Tab"), -1, -1));
    EXPECT_TRUE(Asks("*Media", "Tab"));
}

// Words of many lines go through a cache of recent words; whatever it holds,
// each word must get the table's identifier, also once the table is cleared.
TEST(UIConstraintsAdd, WordsGetTheTablesIdentifiersThroughManyLinesAndAClear) {
    std::vector<std::string> words;
    for (int i = 0; i < 120; ++i)
        words.push_back(i % 3 ? "o" + std::to_string(i) : "Option" + std::to_string(i));
    words.push_back("A");
    words.push_back("AB");
    words.push_back("AVeryLongChoiceNameOfMoreThanThirtyBytes");
    words.push_back("AVeryLongChoiceNameOfMoreThanThirtyBytez");
    std::mt19937 random(3);
    UIConstraints store;
    struct Line {
        std::string key1, option1, key2, option2;
    };
    auto feed = [&](const std::string& keyPrefix, int count) {
        std::vector<Line> lines;
        for (int i = 0; i < count; ++i) {
            // Keys come from only 30 per prefix, so pairs repeat and lists grow to many entries.
            Line line{keyPrefix + std::to_string(random() % 30), words[random() % words.size()],
                      keyPrefix + std::to_string(random() % 30), words[random() % words.size()]};
            // Fresh copies, as the parser's line buffer changes under the views.
            std::string buffer = line.key1 + line.option1 + line.key2 + line.option2;
            // The views point into a buffer that dies at the end of each loop pass, so the store
            // must not hold on to them.
            std::string_view view(buffer);
            std::size_t at = 0;
            auto take = [&](const std::string& word) {
                std::string_view taken = view.substr(at, word.size());
                at += word.size();
                return taken;
            };
            std::string_view k1 = take(line.key1), o1 = take(line.option1);
            std::string_view k2 = take(line.key2), o2 = take(line.option2);
            store.AddWords(k1, o1, k2, o2, false);
            lines.push_back(line);
        }
        return lines;
    };
    auto verify = [&](const std::vector<Line>& lines) {
        const CStringSoup& soup = *store.GetConstraintStrings();
        // The model maps each (key1, option1) identifier pair to its excluded pairs, in the order
        // they were fed. Each forest list must equal it, repeats and order included.
        std::map<std::pair<long, long>, std::vector<KVPair>> model;
        for (const Line& line : lines)
            model[{soup.Find(line.key1.c_str()), soup.Find(line.option1.c_str())}].push_back(
                {soup.Find(line.key2.c_str()), soup.Find(line.option2.c_str())});
        for (const auto& [at, pairs] : model) {
            auto list = store.GetConstraintForest()->GetConstraintList(at.first, at.second);
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(std::vector<KVPair>(list->Pairs().begin(), list->Pairs().end()), pairs);
        }
    };
    verify(feed("*K", 600));
    // After a clear the words are interned anew, under other identifiers.
    store.GetConstraintStrings()->Clear();
    store.GetConstraintForest()->clear();
    store.GetConstraintStrings()->Insert("shifts every identifier");
    // A fresh key prefix gives keys never seen before the clear.
    verify(feed("*Fresh", 300));
}

} // namespace
