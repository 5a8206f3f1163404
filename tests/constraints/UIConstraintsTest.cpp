// The store as the parser and the controls use it: choices, constraint lines
// with left-out options, current values and the constrained-choice question.
#include <gtest/gtest.h>

#include "ConstraintsFixture.h"

namespace {

using constraints_test::TestStore;

std::string ListText(const TestStore& store, const char* key, const char* option,
                     bool requiresForest = false) {
    const ConstraintForest* forest =
        requiresForest ? store.ui.GetRequiresForest() : store.ui.GetConstraintForest();
    auto list = forest->GetConstraintList(store.Id(key), store.Id(option));
    if (!list)
        return "(no tree)";
    KVCache pairs;
    for (const KVPair& pair : list->Pairs())
        pairs.add(pair);
    return store.Text(pairs);
}

TEST(UIConstraintsAdd, StoresOneDirectionAndHoldsLeftOutOptions) {
    TestStore store;
    store.Excludes("*Duplex=On *Media=Tab");
    store.Excludes("*Staple=On *Punch=On", true);
    store.Excludes("*Duplex=Off *Tray=");
    // Interned in the order key1, option1, key2, option2.
    EXPECT_EQ(store.Id("*Duplex"), 0);
    EXPECT_EQ(store.Id("On"), 1);
    EXPECT_EQ(store.Id("*Media"), 2);
    EXPECT_EQ(store.Id("Tab"), 3);

    EXPECT_EQ(ListText(store, "*Duplex", "On"), "*Media=Tab");
    EXPECT_EQ(ListText(store, "*Media", "Tab"), "(no tree)");
    EXPECT_EQ(ListText(store, "*Staple", "On", true), "*Punch=On");
    EXPECT_EQ(ListText(store, "*Staple", "On"), "(no tree)");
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

    EXPECT_EQ(ListText(store, "*K1", "A"), "*K2=X *K2=Y");
    EXPECT_EQ(ListText(store, "*K1", "None"), "");
    EXPECT_EQ(ListText(store, "*K3", "P"), "*K2=X *K2=Y *Unknown=Z");
    EXPECT_EQ(ListText(store, "*K1", "A", true), "*K3=Q");
    EXPECT_EQ(ListText(store, "*K1", "None", true), "");
    EXPECT_EQ(ListText(store, "*K3", "Q"), "*Unknown=Z");
    EXPECT_EQ(ListText(store, "*Unknown", "P"), "(no tree)");
    EXPECT_TRUE(store.ui.GetDeferredConstraints().empty());

    store.ui.Resolve(); // nothing held, nothing added twice
    EXPECT_EQ(ListText(store, "*K1", "A"), "*K2=X *K2=Y");
}

TEST(UIConstraintsResolve, WithoutAnyLeftOutOptionTouchesNothing) {
    TestStore store;
    store.Choices("*K1: A B");
    store.Excludes("*K1=A *K1=B");
    std::size_t interned = store.ui.GetConstraintStrings()->size();
    store.ui.Resolve();
    EXPECT_EQ(store.ui.GetConstraintStrings()->size(), interned);
    EXPECT_EQ(store.Id("None"), -1);
}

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
    EXPECT_TRUE(Asks("*Media", "Tab"));
    EXPECT_FALSE(Asks("*Media", "Label")); // only (*Duplex, On) excludes Label
    EXPECT_FALSE(Asks("*Media", "Plain"));
    store.Current("*Media=Label *Duplex=Off");
    EXPECT_TRUE(Asks("*Duplex", "On"));
    EXPECT_TRUE(store.ui.IsKVConstrained(store.Id("*Duplex"), store.Id("On")));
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
    EXPECT_FALSE(store.ui.IsKVConstrained(12345L, 6789L));
    // The question interns nothing.
    EXPECT_EQ(store.Id("NoSuchChoice"), -1);
    // Null arguments change nothing.
    store.ui.KVSInsert(static_cast<const char*>(nullptr), "x");
    store.ui.UpdateKVCache("*Media", static_cast<const char*>(nullptr));
    store.ui.Add(nullptr, "a", "*Media", "Tab", false);
    EXPECT_EQ(store.ui.GetCurrentValues().GetItem(store.Id("*Media")), store.Id("Plain"));
}

TEST_F(Constrained, SwitchedOffConstraintsStopConstraining) {
    store.Current("*Duplex=On");
    ConstraintForest* forest = store.ui.GetConstraintForest();
    ASSERT_TRUE(forest->DisableConstraints(store.Id("*Media"), store.Id("Tab"), -1, -1));
    EXPECT_FALSE(Asks("*Media", "Tab"));
    ASSERT_TRUE(forest->EnableConstraints(store.Id("*Media"), store.Id("Tab"), -1, -1));
    EXPECT_TRUE(Asks("*Media", "Tab"));
}

} // namespace
