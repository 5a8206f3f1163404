// Random small stores (fixed seeds): the fast answers agree with the plain
// reading of the rules, and every solve ends with either a consistent delta or
// reported conflicts.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "PPDX/KVEngine/ConstraintsEngine.h"
#include "PPDX/UIConstraints/UIConstraints.h"

namespace {

// Test() exactly as the rules read: copy the current values, Insert the delta,
// then walk each delta pair's exclusion list from its last pair to its first.
_KVErrorSet ReferenceTest(const KVCache& current, const ConstraintForest& forest,
                          const KeyForest& choices, const KVCache& delta) {
    // The copy leaves the store's current values untouched, since the same store serves twenty
    // probes and the full-choice sweep after them.
    _KVErrorSet errors;
    KVCache proposed(current);
    for (const KVPair& pair : delta)
        proposed.Insert(pair);
    for (const KVPair& change : delta) {
        // A delta pair without an exclusion list constrains nothing and adds no answer.
        auto list = forest.GetConstraintList(change.first, change.second);
        if (!list)
            continue;
        std::vector<KVPair> stack;
        // The list is read by index until it gives a null entry. Pushing in list order and popping
        // from the back visits the last pair first, the order the engine's answers are compared
        // in.
        for (long i = 0; auto pair = (*list)[i]; ++i)
            stack.push_back(*pair);
        // The whole list is kept apart from the stack, so alternatives are filtered against every
        // pair of it, also pairs already popped.
        const ItemConstraintList full(*list);
        while (!stack.empty()) {
            KVPair hit = stack.back();
            stack.pop_back();
            bool held = false;
            // A popped pair counts only if some proposed pair matches it in both key and option.
            for (const KVPair& pair : proposed)
                held = held || pair == hit;
            if (!held)
                continue;
            errors.conflicts.add(hit);
            const std::vector<long>* options = choices.GetItems(hit.first);
            if (!options)
                continue;
            // Options are walked from last to first. An alternative is any other option of the
            // conflicting key that this list does not exclude. Example: key 2 with options 100,
            // 101, 102, hit 2=101 and the list also excluding 2=102: only 2=100 is added.
            for (auto it = options->rbegin(); it != options->rend(); ++it) {
                KVPair other{hit.first, *it};
                bool excluded = false;
                for (const KVPair& pair : full.Pairs())
                    excluded = excluded || pair == other;
                if (*it != hit.second && !excluded)
                    errors.alternatives.add(other);
            }
        }
    }
    return errors;
}

bool SamePairsInOrder(const KVCache& a, const KVCache& b) {
    // With both ranges given, std::equal also compares the lengths, so a missing pair, an extra
    // pair or a changed order all fail.
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

// Draws forest, choices and current values from one generator, so a fixed seed rebuilds the same
// store each run.
struct RandomStore {
    ConstraintForest forest;
    KeyForest choices;
    KVCache current;
    std::vector<long> keys;

    // Keys 0..keyCount-1, options numbered from 100, constraints in random
    // directions (some listed twice); current values through Insert, with some
    // keys also added a second time when allowDuplicates is set.
    RandomStore(std::mt19937& random, int keyCount, int maxChoices, int constraintCount,
                bool allowDuplicates) {
        std::vector<int> counts;
        for (int k = 0; k < keyCount; ++k) {
            keys.push_back(k);
            // Each key gets 1 to maxChoices options. With maxChoices 4, random() % 4 gives 0 to 3,
            // so 1 to 4 options numbered 100 to 103.
            counts.push_back(1 + static_cast<int>(random() % maxChoices));
            for (int c = 0; c < counts.back(); ++c)
                choices.insert(k, 100 + c);
        }
        // A key is drawn first, then an option within that key's own count, so every constraint
        // names an option the key has.
        auto pick = [&](long* key, long* option) {
            *key = static_cast<long>(random() % keyCount);
            *option = 100 + static_cast<long>(random() % counts[static_cast<std::size_t>(*key)]);
        };
        for (int i = 0; i < constraintCount; ++i) {
            long k1, o1, k2, o2;
            pick(&k1, &o1);
            pick(&k2, &o2);
            // Both ends are drawn independently, so a key can exclude another of its own options
            // or even the very same pair.
            forest.insert(k1, o1, k2, o2, kConstraintExcludes);
            // About one constraint in eight is inserted a second time, so lists with repeated
            // pairs are exercised.
            if (random() % 8 == 0)
                forest.insert(k1, o1, k2, o2, kConstraintExcludes);
        }
        for (long k : keys) {
            if (random() % 5 == 0)
                continue; // some keys have no current value
            current.Insert(k,
                           100 + static_cast<long>(random() % counts[static_cast<std::size_t>(k)]));
        }
        if (allowDuplicates) {
            for (int i = 0; i < 3; ++i) {
                long k, o;
                pick(&k, &o);
                current.add({k, o});
            }
        }
    }

    KVCache RandomDelta(std::mt19937& random, int maxPairs) {
        KVCache delta;
        // The count runs from 0 to maxPairs inclusive, so empty deltas are tested too.
        int n = static_cast<int>(random() % (maxPairs + 1));
        for (int i = 0; i < n; ++i) {
            long k = static_cast<long>(random() % keys.size());
            // This is dereferenced without a check because the constructor gave every key at least
            // one option.
            const std::vector<long>& options = *choices.GetItems(k);
            // About one draw in ten uses -1, which is never among the options, which run from 100.
            long o = random() % 10 == 0 ? -1 : options[random() % options.size()];
            if (random() % 6 == 0) {
                delta.add({k, o}); // a key twice
            } else {
                delta.Insert(k, o);
            }
        }
        return delta;
    }
};

TEST(ConstraintsProperty, FastAnswersAgreeWithThePlainReading) {
    std::mt19937 random(20240611);
    for (int round = 0; round < 300; ++round) {
        // Small stores, and stores large enough for the indexed lookups.
        const bool large = round % 3 == 0;
        // Even rounds allow repeated keys in the current values. Every third round is large: 40
        // keys and 120 constraints against 5 and 8.
        RandomStore store(random, large ? 40 : 5, 4, large ? 120 : 8, round % 2 == 0);
        // The engine reads the store through pointers, so it answers on the same data the
        // reference reads.
        ConstraintsEngine engine(&store.current, &store.forest, &store.choices, nullptr);
        for (int probe = 0; probe < 20; ++probe) {
            KVCache delta = store.RandomDelta(random, large ? 24 : 3);
            _KVErrorSet expected = ReferenceTest(store.current, store.forest, store.choices, delta);
            _KVErrorSet actual = engine.Test(&delta);
            ASSERT_TRUE(SamePairsInOrder(actual.conflicts, expected.conflicts))
                << "round " << round;
            ASSERT_TRUE(SamePairsInOrder(actual.alternatives, expected.alternatives))
                << "round " << round;
            // FindsConflict over a whole delta is checked only as yes or no, against whether the
            // reference found any conflict.
            ASSERT_EQ(engine.FindsConflict(delta), !expected.conflicts.empty())
                << "round " << round;
        }
        // Every option of every key is also checked alone, through the key-and-option overload of
        // FindsConflict.
        for (long k : store.keys) {
            for (long o : *store.choices.GetItems(k)) {
                KVCache single{{k, o}};
                bool expected = !ReferenceTest(store.current, store.forest, store.choices, single)
                                     .conflicts.empty();
                ASSERT_EQ(engine.FindsConflict(k, o), expected) << "round " << round;
            }
        }
    }
}

TEST(ConstraintsProperty, SolveEndsConsistentOrReportsConflicts) {
    std::mt19937 random(4242);
    int solved = 0;
    int unsolved = 0;
    for (int round = 0; round < 400; ++round) {
        // 3 to 6 keys and 0 to 13 constraints, with no repeated current keys.
        RandomStore store(random, 3 + static_cast<int>(random() % 4), 4,
                          static_cast<int>(random() % 14), false);
        KVCache locked;
        // In one round out of four, the locked cache holds one random key with option -1.
        if (random() % 4 == 0)
            locked.Insert(static_cast<long>(random() % store.keys.size()), -1);
        ConstraintsEngine engine(&store.current, &store.forest, &store.choices, &locked);
        KVCache delta = store.RandomDelta(random, 2);
        // A copy of the delta is kept because Solve rewrites the delta it is given.
        const KVCache original = delta;
        const bool keep = random() % 2 == 0;

        _KVErrorSet result = engine.Solve(&delta, keep);
        if (result.conflicts.empty()) {
            ++solved;
            EXPECT_TRUE(result.alternatives.empty());
            // A solve reported free of conflicts must leave a delta that Test also finds free of
            // conflicts.
            EXPECT_TRUE(engine.Test(&delta).conflicts.empty()) << "round " << round;
            if (keep) {
                // The keys the caller set keep the options the caller gave.
                for (const KVPair& pair : original) {
                    long option = -2;
                    // Keys below zero are passed over. For the rest, LastOption in the original
                    // delta and in the solved delta must give the same option.
                    if (pair.first >= 0 && original.LastOption(pair.first, &option)) {
                        long solvedOption = -2;
                        ASSERT_TRUE(delta.LastOption(pair.first, &solvedOption));
                        EXPECT_EQ(solvedOption, option) << "round " << round;
                    }
                }
            }
        } else {
            ++unsolved;
        }
        // Depth must be back at 0 after every Solve, whether it solved or not.
        EXPECT_EQ(engine.Depth(), 0);
    }
    // The seeds give both outcomes.
    EXPECT_GT(solved, 50);
    // The thresholds keep the generator honest: a change that makes every round solve, or none,
    // fails here.
    EXPECT_GT(unsolved, 5);
}

} // namespace
