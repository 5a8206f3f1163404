// The solver: conflicts, alternatives in order, solved deltas, locked keys,
// the search limits, and the three listings.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ConstraintsFixture.h"

namespace {

using constraints_test::TestStore;

// One table row gives the store's choices as "Key: options" and the constraints as "A=a1 B=b1"
// lines. It also gives the current values, optional locked pairs and the delta to check. The
// expected text covers Test and then Solve on the same delta, spelled "Key=option" with * for -1.
struct SolverCase {
    const char* name;
    std::vector<const char*> choices;
    std::vector<const char*> constraints;
    const char* current;
    const char* locked; // null: no locked list
    const char* delta;
    // Passed to Solve. With it, a conflict raised by a chosen alternative is searched one level
    // deeper (B=b4 then C=c2). Without it, the next alternative b2 replaces b4.
    bool keepDeltaKeys;
    // What Test(delta) reports.
    const char* testConflicts;
    const char* testAlternatives;
    // What Solve(delta) reports, and the delta it leaves.
    const char* solveConflicts;
    const char* solveAlternatives;
    const char* solvedDelta;
};

// clang-format off
const std::vector<const char*> kAB = {"A: a1 a2", "B: b1 b2 b3 b4"};
const std::vector<const char*> kABC = {"A: a1 a2", "B: b1 b2 b3 b4", "C: c1 c2"};
const std::vector<const char*> kXYZ = {"X: x1", "Y: y1 y2", "Z: z1 z2"};

// The first row worked through: A=a1 excludes B=b1 and B=b3, and B is currently b1, so Test
// reports B=b1. Alternatives run from B's last choice downward, skipping the excluded b3 and b1,
// giving b4 then b2. Solve takes b4 and adds it to the delta, leaving A=a1 B=b4 with nothing
// reported.
const SolverCase kCases[] = {
    {"alternatives run from the last choice, skipping excluded ones",
     kAB, {"A=a1 B=b1", "A=a1 B=b3"}, "A=a2 B=b1", nullptr, "A=a1", true,
     "B=b1", "B=b4 B=b2", /* solve: */ "", "", "A=a1 B=b4"},
    {"the direction the PPD does not state is not checked",
     kAB, {"A=a1 B=b1"}, "A=a1 B=b2", nullptr, "B=b1", true,
     "", "", /* solve: */ "", "", "B=b1"},
    {"setting the current option again",
     kAB, {"A=a1 B=b1"}, "A=a2 B=b1", nullptr, "A=a2", false,
     "", "", /* solve: */ "", "", "A=a2"},
    {"empty delta",
     kAB, {"A=a1 B=b1"}, "A=a2 B=b1", nullptr, "", false,
     "", "", /* solve: */ "", "", ""},
    {"a delta that also moves the excluded key",
     kAB, {"A=a1 B=b1"}, "B=b1", nullptr, "A=a1 B=b2", false,
     "", "", /* solve: */ "", "", "A=a1 B=b2"},
    {"any option of a delta key checks every option's list",
     kAB, {"A=a1 B=b1", "A=a1 B=b3"}, "B=b3", nullptr, "A=* B=b3", false,
     "B=b3", "B=b4 B=b2", /* solve: */ "", "", "A=* B=b4"},
    {"a pair excluded twice is listed twice",
     {"A: a1", "B: b1 b2", "C: c1"}, {"A=a1 B=b1", "C=c1 B=b1"}, "B=b1", nullptr, "A=a1 C=c1", false,
     "B=b1 B=b1", "B=b2 B=b2", /* solve: */ "", "", "A=a1 C=c1 B=b2"},
    {"the list is examined from its last pair",
     {"A: a1", "B: b1 b2", "C: c1 c2"}, {"A=a1 B=b1", "A=a1 C=c1"}, "B=b1 C=c1", nullptr, "A=a1", false,
     "C=c1 B=b1", "C=c2 B=b2", /* solve: */ "", "", "A=a1 C=c2 B=b2"},
    {"a further conflict is searched one level deeper, delta keys kept",
     kABC, {"A=a1 B=b1", "A=a1 B=b3", "B=b4 C=c1"}, "A=a2 B=b1 C=c1", nullptr, "A=a1", true,
     "B=b1", "B=b4 B=b2", /* solve: */ "", "", "A=a1 B=b4 C=c2"},
    {"without keeping delta keys the next alternative replaces the first",
     kABC, {"A=a1 B=b1", "A=a1 B=b3", "B=b4 C=c1"}, "A=a2 B=b1 C=c1", nullptr, "A=a1", false,
     "B=b1", "B=b4 B=b2", /* solve: */ "", "", "A=a1 B=b2"},
    {"a locked key is reported instead of searched",
     kAB, {"A=a1 B=b1", "A=a1 B=b3"}, "A=a2 B=b1", "B=*", "A=a1", true,
     "B=b1", "B=b4 B=b2", /* solve: */ "B=b1", "", "A=a1"},
    {"one locked choice among the alternatives is enough to report",
     kAB, {"A=a1 B=b1", "A=a1 B=b3"}, "A=a2 B=b1", "B=b4", "A=a1", true,
     "B=b1", "B=b4 B=b2", /* solve: */ "B=b1", "", "A=a1"},
    {"locks on keys without alternatives change nothing",
     kAB, {"A=a1 B=b1", "A=a1 B=b3"}, "A=a2 B=b1", "A=*", "A=a1", true,
     "B=b1", "B=b4 B=b2", /* solve: */ "", "", "A=a1 B=b4"},
    {"no alternative at all",
     {"A: a1 a2", "B: b1 b2"}, {"A=a1 B=b1", "A=a1 B=b2"}, "B=b1", nullptr, "A=a1", false,
     "B=b1", "", /* solve: */ "B=b1", "", "A=a1"},
    {"a conflicting key without recorded choices",
     {"A: a1"}, {"A=a1 Q=q1"}, "Q=q1", nullptr, "A=a1", false,
     "Q=q1", "", /* solve: */ "Q=q1", "", "A=a1"},
    {"a cycle ends once its combination was visited",
     kXYZ, {"X=x1 Y=y1", "Y=y2 Z=z1", "Z=z2 Y=y2"}, "Y=y1 Z=z1", nullptr, "X=x1", false,
     "Y=y1", "Y=y2", /* solve: */ "Y=y1", "", "X=x1 Y=y2 Z=z2"},
    {"a cycle with delta keys kept ends when every alternative is a delta key",
     kXYZ, {"X=x1 Y=y1", "Y=y2 Z=z1", "Z=z2 Y=y2"}, "Y=y1 Z=z1", nullptr, "X=x1", true,
     "Y=y1", "Y=y2", /* solve: */ "Y=y2", "", "X=x1 Y=y2 Z=z2"},
};
// clang-format on

TEST(ConstraintsEngineTable, TestAndSolve) {
    // Every case gets a fresh store, so no row's choices, constraints or current values reach the
    // next.
    for (const SolverCase& c : kCases) {
        SCOPED_TRACE(c.name);
        TestStore store;
        for (const char* line : c.choices)
            store.Choices(line);
        for (const char* line : c.constraints)
            store.Excludes(line);
        // Resolve runs after all choices and constraints are in and before any current value is
        // set, an order every case here keeps.
        store.ui.Resolve();
        store.Current(c.current);
        // Rows without a locked list hand the engine a null pointer rather than an empty cache.
        std::unique_ptr<KVCache> locked;
        if (c.locked)
            locked = std::make_unique<KVCache>(store.Pairs(c.locked));
        ConstraintsEngine engine(&store.ui.GetCurrentValues(), store.ui.GetConstraintForest(),
                                 &store.ui.GetKeyForest(), locked.get());

        KVCache delta = store.Pairs(c.delta);
        _KVErrorSet tested = engine.Test(&delta);
        EXPECT_EQ(store.Text(tested.conflicts), c.testConflicts);
        EXPECT_EQ(store.Text(tested.alternatives), c.testAlternatives);
        // FindsConflict on the same delta must agree with whether Test found any conflict.
        EXPECT_EQ(engine.FindsConflict(delta), !tested.conflicts.empty());

        // In these rows Solve reports a conflict only when it gives up, at a locked key, with no
        // alternative left, or when a cycle ends. Otherwise it extends the delta.
        _KVErrorSet solved = engine.Solve(&delta, c.keepDeltaKeys);
        EXPECT_EQ(store.Text(solved.conflicts), c.solveConflicts);
        EXPECT_EQ(store.Text(solved.alternatives), c.solveAlternatives);
        EXPECT_EQ(store.Text(delta), c.solvedDelta);
        EXPECT_EQ(engine.Depth(), 0); // purged after the solve
        EXPECT_EQ(engine.VisitedCount(), 0u);
    }
}

// A default-built engine has no stores, so every call returns empty or false. A null delta is
// accepted, and the given delta keeps its one pair.
TEST(ConstraintsEngine, NullDeltasAndAnEmptyEngineFindNothing) {
    ConstraintsEngine empty;
    KVCache delta{{1, 2}};
    EXPECT_TRUE(empty.Test(&delta).conflicts.empty());
    EXPECT_TRUE(empty.Test(nullptr).conflicts.empty());
    EXPECT_TRUE(empty.Solve(nullptr, true).conflicts.empty());
    EXPECT_TRUE(empty.TestLockedStatus(&delta).empty());
    EXPECT_EQ(delta.size(), 1u);
    EXPECT_TRUE(empty.ListCurrentConstraints(1).empty());
    EXPECT_FALSE(empty.FindsConflict(1, 2));
}

// Keys K0..Kn with choices c0 c1, every key currently c0, and (Ki, c1)
// excluding (Ki+1, c0): setting K0 to c1 needs one level per link.
class Chain : public ::testing::Test {
protected:
    // Key i gets choices c0 and c1 and current value c0. For each link, Ki=c1 excludes K(i+1)=c0,
    // whose only other choice is c1, so resolving one link raises the next until the last key ends
    // the chain.
    void Build(int links) {
        for (int i = 0; i <= links; ++i) {
            std::string key = "K" + std::to_string(i);
            store.Choices(key + ": c0 c1");
            store.Current(key + "=c0");
            if (i < links)
                store.Excludes(key + "=c1 K" + std::to_string(i + 1) + "=c0");
        }
    }
    TestStore store;
};

TEST_F(Chain, SolvesWithinTheLevelLimit) {
    // kMaxDepth links give kMaxDepth + 1 keys, all of which move to c1. The 129 pairs expected
    // make this test assume a kMaxDepth of 128, and ValidateDelta confirms the whole result.
    Build(static_cast<int>(ConstraintsEngine::kMaxDepth));
    KVCache delta = store.Pairs("K0=c1");
    _KVErrorSet solved = store.ui.GetEngine().Solve(&delta, true);
    EXPECT_TRUE(solved.conflicts.empty());
    EXPECT_EQ(delta.size(), 129u);
    EXPECT_TRUE(store.ui.ValidateDelta(delta));
}

TEST_F(Chain, GivesUpOneLinkBeyondTheLimitWithTheLastErrors) {
    Build(static_cast<int>(ConstraintsEngine::kMaxDepth) + 1);
    KVCache delta = store.Pairs("K0=c1");
    ConstraintsEngine& engine = store.ui.GetEngine();
    // RSolve is called directly, so purge first to start with no depth, pending or visited state.
    // Solve leaves the engine purged, as the table test checks.
    engine.purge();
    _KVErrorSet stopped = engine.RSolve(&delta, true);
    // With 130 keys the search stops at level 129 and returns the conflict and alternative it met
    // last, those of K129. The delta then holds K0 to K128, each at c1.
    EXPECT_EQ(engine.Depth(), 129);
    EXPECT_EQ(store.Text(stopped.conflicts), "K129=c0");
    EXPECT_EQ(store.Text(stopped.alternatives), "K129=c1");
    EXPECT_EQ(delta.size(), 129u); // K0..K128
    EXPECT_EQ(delta.GetItem(store.Id("K128")), store.Id("c1"));
    // The final purge resets the store's engine after the abandoned search.
    engine.purge();
}

// (A, a1) excludes the current (B, b0); every other choice of B excludes the
// current (C, c0), which has no other choice: no delta can be consistent.
TEST(ConstraintsEngine, PendingQueueStopsGrowingBeyondItsLimit) {
    TestStore store;
    store.Choices("A: a1");
    std::string choicesOfB = "B:";
    // B gets choices b0 to b200, 201 in all.
    for (int i = 0; i <= 200; ++i)
        choicesOfB += " b" + std::to_string(i);
    store.Choices(choicesOfB);
    store.Choices("C: c0");
    store.Excludes("A=a1 B=b0");
    // Each of b1 to b200 excludes the current C=c0, and C has no other choice, so every
    // alternative for B fails in turn.
    for (int i = 1; i <= 200; ++i)
        store.Excludes("B=b" + std::to_string(i) + " C=c0");
    store.Current("B=b0 C=c0");

    ConstraintsEngine& engine = store.ui.GetEngine();
    KVCache delta = store.Pairs("A=a1");
    engine.purge();
    _KVErrorSet result = engine.RSolve(&delta, false);
    // 129 deltas were queued (b200 down to b72); 128 levels took one each.
    EXPECT_TRUE(engine.QueueFull());
    EXPECT_EQ(engine.Depth(), 129);
    // 129 queued minus 128 taken leaves one entry, b72, pending.
    EXPECT_EQ(engine.PendingCount(), 1u);
    EXPECT_EQ(engine.VisitedCount(), 128u);
    EXPECT_EQ(store.Text(result.conflicts), "C=c0");
    // The delta ends with the last alternative taken, b73, in B's place.
    EXPECT_EQ(store.Text(delta), "A=a1 B=b73");

    delta = store.Pairs("A=a1");
    // Solve on a fresh delta still fails, but afterwards the full-queue flag is cleared and
    // nothing is left pending.
    result = engine.Solve(&delta, false);
    EXPECT_FALSE(result.conflicts.empty());
    EXPECT_FALSE(engine.QueueFull());
    EXPECT_EQ(engine.PendingCount(), 0u);
}

// Alternatives on a locked key are removed from the list in place, keeping the order of the rest.
// The returned cache names each locked key once with its current option, so A, which appeared
// twice, yields only A=a1.
TEST(ConstraintsEngine, LockedStatusFiltersInPlace) {
    TestStore store;
    store.Choices("A: a1 a2");
    store.Choices("B: b1 b2 b3");
    store.Current("A=a1");
    KVCache locked = store.Pairs("A=* B=b2");
    ConstraintsEngine engine(&store.ui.GetCurrentValues(), store.ui.GetConstraintForest(),
                             &store.ui.GetKeyForest(), &locked);
    KVCache alternatives = store.Pairs("B=b3 A=a2 B=b2 B=b1 A=a1");
    KVCache lockedKeys = engine.TestLockedStatus(&alternatives);
    EXPECT_EQ(store.Text(alternatives), "B=b3 B=b1");
    EXPECT_EQ(store.Text(lockedKeys), "A=a1 B=*"); // B has no current option

    KVCache none;
    // With an empty locked list nothing is filtered and nothing is reported.
    ConstraintsEngine unlocked(&store.ui.GetCurrentValues(), store.ui.GetConstraintForest(),
                               &store.ui.GetKeyForest(), &none);
    alternatives = store.Pairs("A=a2");
    EXPECT_TRUE(unlocked.TestLockedStatus(&alternatives).empty());
    EXPECT_EQ(alternatives.size(), 1u);
    EXPECT_TRUE(engine.TestLockedStatus(nullptr).empty());
}

class Listings : public ::testing::Test {
protected:
    // Every constraint is stated from Paper only: Tab excludes Duplex=On, Tray=T2 and Tray=T3, and
    // Letter excludes Tray=T3.
    void SetUp() override {
        store.Choices("Paper: A4 Letter Tab");
        store.Choices("Duplex: Off On");
        store.Choices("Tray: T1 T2 T3");
        store.Excludes("Paper=Tab Duplex=On");
        store.Excludes("Paper=Letter Tray=T3");
        store.Excludes("Paper=Tab Tray=T2");
        store.Excludes("Paper=Tab Tray=T3");
        store.Current("Duplex=On Tray=T1");
    }
    ConstraintsEngine& Engine() { return store.ui.GetEngine(); }
    long Id(const char* text) { return store.Id(text); }
    TestStore store;
};

TEST_F(Listings, CurrentConstraints) {
    // Only Tab conflicts with a current value, Duplex=On. After moving to Duplex=Off and Tray=T3,
    // Letter and Tab both exclude T3.
    EXPECT_EQ(store.Text(Engine().ListCurrentConstraints(Id("Paper"))), "Paper=Tab");
    store.Current("Duplex=Off Tray=T3");
    EXPECT_EQ(store.Text(Engine().ListCurrentConstraints(Id("Paper"))), "Paper=Letter Paper=Tab");
    // No constraint is filed under Tray, so its listing is empty.
    EXPECT_TRUE(Engine().ListCurrentConstraints(Id("Tray")).empty());
    EXPECT_TRUE(Engine().ListCurrentConstraints(-1).empty());
}

// Without exact, an option is listed when any of its pairs is in the screen. With exact, the rows
// show it is listed only when the pairs it collects cover the whole screen, in any order. For T3
// then T2, Letter collects only T3 and drops out.
TEST_F(Listings, ScreenedConstraints) {
    struct Row {
        const char* screen;
        bool exact;
        const char* expected;
    };
    const Row rows[] = {
        {"Tray=T3", false, "Paper=Letter Paper=Tab"},
        {"Tray=T3", true, "Paper=Letter Paper=Tab"}, // Tab collects only T3 of its three
        {"Tray=T2", true, "Paper=Tab"},
        {"Tray=T2 Tray=T3", false, "Paper=Letter Paper=Tab"},
        {"Tray=T3 Tray=T2", true, "Paper=Tab"},
        {"Duplex=Off", false, ""},
        {"", false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.screen);
        EXPECT_EQ(store.Text(Engine().ListScreenedConstraints(store.Pairs(row.screen), row.exact,
                                                              Id("Paper"))),
                  row.expected);
    }
    // An unknown key name gives identifier -1 and an empty listing.
    EXPECT_TRUE(
        Engine().ListScreenedConstraints(store.Pairs("Tray=T3"), false, Id("Nope")).empty());
}

TEST_F(Listings, BlockingConstraints) {
    EXPECT_EQ(store.Text(Engine().ListBlockingConstraints(Id("Tray"), Id("T1"), Id("Paper"))),
              "Paper=Tab");
    EXPECT_TRUE(Engine().ListBlockingConstraints(Id("Tray"), Id("T2"), Id("Paper")).empty());
    EXPECT_EQ(store.Text(Engine().ListBlockingConstraints(Id("Duplex"), Id("Off"), Id("Paper"))),
              "Paper=Tab");
    // Any of the three identifiers at -1, or a key name the store does not know, gives an empty
    // listing.
    EXPECT_TRUE(Engine().ListBlockingConstraints(-1, Id("T1"), Id("Paper")).empty());
    EXPECT_TRUE(Engine().ListBlockingConstraints(Id("Tray"), -1, Id("Paper")).empty());
    EXPECT_TRUE(Engine().ListBlockingConstraints(Id("Tray"), Id("T1"), -1).empty());
    EXPECT_TRUE(Engine().ListBlockingConstraints(Id("Unknown"), Id("T1"), Id("Paper")).empty());
}

} // namespace
