// The building blocks of the constraint store: string table, pair lists,
// choice and constraint maps, and switching constraints off and on.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "PPDX/UIConstraints/CStringSoup.h"
#include "PPDX/UIConstraints/ConstraintForest.h"
#include "PPDX/UIConstraints/KVCache.h"
#include "PPDX/UIConstraints/KeyForest.h"

namespace {

// Copies the pairs of one list into a vector so tests can compare with ==. A null list from an
// unknown key comes back empty, the same as a known key with no pairs.
std::vector<KVPair> ListOf(const ConstraintForest& forest, long key, long option) {
    auto list = forest.GetConstraintList(key, option);
    if (!list)
        return {};
    return {list->Pairs().begin(), list->Pairs().end()};
}

// Identifiers are handed out from 0 in first-insert order. Inserting known text returns its old
// identifier without growing the table, so "*PageSize" stays 0 and size is 2.
TEST(CStringSoup, InternsOnceAndKeepsEveryByte) {
    CStringSoup soup;
    EXPECT_EQ(soup.Insert("*PageSize"), 0);
    EXPECT_EQ(soup.Insert("A4"), 1);
    EXPECT_EQ(soup.Insert("*PageSize"), 0);
    EXPECT_EQ(soup.size(), 2u);

    const std::string longOption(100, 'x');
    long id = soup.Insert(longOption.c_str());
    EXPECT_EQ(std::string(soup.Find(id)), longOption);
    const std::string huge(40000, 'y'); // larger than a storage block
    long hugeId = soup.Insert(huge.c_str());
    EXPECT_EQ(std::string(soup.Find(hugeId)), huge);

    EXPECT_EQ(soup.Find("A4"), 1);
    EXPECT_EQ(soup.Find("a4"), -1); // byte comparison
    // Null text is answered with -1 by both Find and Insert.
    EXPECT_EQ(soup.Find(static_cast<const char*>(nullptr)), -1);
    EXPECT_EQ(soup.Insert(nullptr), -1);
    EXPECT_EQ(soup.Find(-1L), nullptr);
    // Valid identifiers run from 0 to size() - 1, so size() itself is the first identifier that
    // reads back null.
    EXPECT_EQ(soup.Find(static_cast<long>(soup.size())), nullptr);

    // Clear forgets both the text and the numbering: "A4", which was 1, is unknown afterwards and
    // comes back as 0.
    soup.Clear();
    EXPECT_EQ(soup.size(), 0u);
    EXPECT_EQ(soup.Find("A4"), -1);
    EXPECT_EQ(soup.Insert("A4"), 0);
}

// Each text is "*Key" plus its number plus i % 70 letters, so lengths vary and block boundaries
// fall at many offsets. Every insert must return i, which shows identifiers stay dense and in
// order across 20000 strings.
TEST(CStringSoup, ManyStringsStayIntactAcrossBlocks) {
    CStringSoup soup;
    for (int i = 0; i < 20000; ++i) {
        ASSERT_EQ(soup.Insert(("*Key" + std::to_string(i) + std::string(i % 70, 'z')).c_str()), i);
    }
    // Every 97th entry is checked both ways, from identifier to text and from text to identifier.
    for (int i = 0; i < 20000; i += 97) {
        std::string text = "*Key" + std::to_string(i) + std::string(i % 70, 'z');
        EXPECT_EQ(std::string(soup.Find(static_cast<long>(i))), text);
        EXPECT_EQ(soup.Find(text.c_str()), i);
    }
}

// Insert keeps one pair per key: a known key gets its option replaced where it stands, so (1, 11)
// is still at index 0, and a negative key is dropped. add appends without any check, so two more
// (2, 20) make four pairs.
TEST(KVCache, InsertReplacesInPlaceAndAddAppends) {
    KVCache cache;
    cache.Insert(1, 10);
    cache.Insert(2, 20);
    cache.Insert(1, 11);
    cache.Insert(-1, 5); // ignored
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_EQ(cache.GetKV(0), KVPair(1, 11));
    EXPECT_EQ(cache.GetItem(2), 20);
    EXPECT_EQ(cache.GetItem(3), -1);

    cache.add({2, 20});
    cache.add({2, 20});
    EXPECT_EQ(cache.size(), 4u);
    // Lookup gives the index of the first equal pair, here 1, not the appended copies at 2 and 3.
    EXPECT_EQ(cache.Lookup({2, 20}), 1);
    EXPECT_EQ(cache.Lookup({2, 21}), -1);
    // Index 4 equals size(), so it is out of range like -1 and reads as (-1, -1).
    EXPECT_EQ(cache.GetKV(4), KVPair(-1, -1));
    EXPECT_EQ(cache.GetKV(-1), KVPair(-1, -1));

    EXPECT_EQ(cache.pop_back(), KVPair(2, 20));
    EXPECT_EQ(cache.pop_front(), KVPair(1, 11));
    cache.clear();
    // Popping an empty cache yields (0, 0), unlike the (-1, -1) of an out-of-range GetKV.
    EXPECT_EQ(cache.pop_front(), KVPair(0, 0));
    EXPECT_EQ(cache.pop_back(), KVPair(0, 0));
}

// merge works like Insert for each pair: (2, 21) overwrites (2, 20) in place, (-1, 7) is skipped
// and (3, 30) is appended, giving three pairs. operator+ appends like add but still drops the
// negative key, so 2 + 2 pairs make 4, and base keeps its two.
TEST(KVCache, MergeReplacesButSumsAppendAndBothSkipNegativeKeys) {
    const KVCache base{{1, 10}, {2, 20}};
    const KVCache other{{2, 21}, {-1, 7}, {3, 30}};

    KVCache merged(base);
    merged.merge(other);
    EXPECT_EQ(merged.Pairs().size(), 3u);
    EXPECT_EQ(merged.GetKV(1), KVPair(2, 21));
    EXPECT_EQ(merged.GetKV(2), KVPair(3, 30));

    KVCache sum = base + other;
    EXPECT_EQ(base.size(), 2u);
    ASSERT_EQ(sum.size(), 4u);
    EXPECT_EQ(sum.GetKV(2), KVPair(2, 21));
    EXPECT_EQ(sum.GetKV(3), KVPair(3, 30));

    // A cache appended to itself gets its pairs exactly once more, so one pair becomes two.
    KVCache self{{1, 10}};
    self += self;
    EXPECT_EQ(self.size(), 2u);
}

// Equality compares the pairs as a multiset: order does not matter, but the number of copies of
// each pair does. The last two rows show this with equal sizes and with unequal sizes.
TEST(KVCache, EqualityIgnoresOrderButNotMultiplicity) {
    struct Row {
        KVCache a, b;
        bool equal;
    };
    const Row rows[] = {
        {{}, {}, true},
        {{{1, 10}, {2, 20}}, {{1, 10}, {2, 20}}, true},
        {{{1, 10}, {2, 20}}, {{2, 20}, {1, 10}}, true},
        {{{1, 10}, {1, 11}}, {{1, 11}, {1, 10}}, true},
        {{{1, 10}, {2, 20}}, {{1, 10}, {2, 21}}, false},
        {{{1, 10}, {1, 10}, {2, 20}}, {{1, 10}, {2, 20}, {2, 20}}, false},
        {{{1, 10}}, {{1, 10}, {1, 10}}, false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.a == row.b, row.equal);
        EXPECT_EQ(row.b == row.a, row.equal);
    }
    // Ordering is by key first and option second, and it is strict, so equal pairs are not
    // greater.
    EXPECT_TRUE(KeyOptionGreater({2, 0}, {1, 9}));
    EXPECT_TRUE(KeyOptionGreater({1, 9}, {1, 8}));
    EXPECT_FALSE(KeyOptionGreater({1, 8}, {1, 8}));
}

// Long caches answer from an index of each key's first pair; it must give
// exactly what walking the list gives, through every kind of change.
TEST(KVCache, IndexedLookupsMatchAWalkThroughEveryChange) {
    // Seed 7 makes the 6000 steps the same on every run. model is a plain vector that the cache
    // must equal after each step.
    std::mt19937 random(7);
    KVCache cache;
    std::vector<KVPair> model;
    // The reference for indexed lookups: the index of the first pair with the key, or -1, found by
    // a straight walk.
    auto walkFirst = [&](long key) -> long {
        for (std::size_t i = 0; i < model.size(); ++i)
            if (model[i].first == key)
                return static_cast<long>(i);
        return -1;
    };
    for (int step = 0; step < 6000; ++step) {
        // Keys run from -2 to 57, so Insert also meets negative keys it must ignore. Options from
        // 0 to 3 make repeated pairs common.
        long key = static_cast<long>(random() % 60) - 2;
        long option = static_cast<long>(random() % 4);
        // Out of ten draws there are one add, one pop_front, one pop_back and six Insert calls.
        // The clear branch fires only once in twenty of its tenth, so the cache tends to grow
        // between rare clears.
        switch (random() % 10) {
        case 0:
            cache.add({key, option});
            model.emplace_back(key, option);
            break;
        case 1:
            cache.pop_front();
            if (!model.empty())
                model.erase(model.begin());
            break;
        case 2:
            cache.pop_back();
            if (!model.empty())
                model.pop_back();
            break;
        case 3:
            if (random() % 20 == 0) {
                cache.clear();
                model.clear();
            }
            break;
        default:
            cache.Insert(key, option);
            // The model mirrors Insert: negative keys change nothing, a known key updates the
            // option of its first pair, and a new key is appended.
            if (key >= 0) {
                long at = walkFirst(key);
                if (at >= 0)
                    model[static_cast<std::size_t>(at)].second = option;
                else
                    model.emplace_back(key, option);
            }
        }
        ASSERT_EQ(cache.size(), model.size());
        ASSERT_TRUE(std::equal(cache.begin(), cache.end(), model.begin(), model.end()));
        // The middle index is checked too. On an empty cache it is 0, which is out of range and
        // must read as (-1, -1).
        ASSERT_EQ(cache.GetKV(static_cast<long>(model.size()) / 2),
                  model.empty() ? KVPair(-1, -1) : model[model.size() / 2]);
        // A copy must keep both the order and the UnorderedHash of the cache it came from.
        KVCache copy(cache);
        ASSERT_TRUE(std::equal(copy.begin(), copy.end(), model.begin(), model.end()));
        ASSERT_EQ(copy.UnorderedHash(), cache.UnorderedHash());
        // Probes -2, 1, 4 up to 58 cover negative keys, present keys and keys never used.
        for (long probe = -2; probe < 60; probe += 3) {
            long first = walkFirst(probe);
            ASSERT_EQ(cache.GetItem(probe),
                      first < 0 ? -1 : model[static_cast<std::size_t>(first)].second);
            ASSERT_EQ(cache.HasKey(probe), first >= 0);
            for (long o = 0; o < 4; ++o) {
                auto hit = std::find(model.begin(), model.end(), KVPair(probe, o));
                ASSERT_EQ(cache.Lookup({probe, o}), hit == model.end() ? -1 : hit - model.begin());
                // A pair counts as later only when it occurs strictly after the key's first pair.
                // If that first pair is itself (probe, o), only a second copy makes this true.
                bool later = first >= 0 && std::find(model.begin() + first + 1, model.end(),
                                                     KVPair(probe, o)) != model.end();
                ASSERT_EQ(cache.OccursAfterFirstOfKey({probe, o}), later);
            }
            // -99 marks the untouched output. last is compared only when LastOption reports a hit,
            // and must then be the option of the key's final pair, not its first.
            long last = -99;
            bool found = cache.LastOption(probe, &last);
            auto rhit = std::find_if(model.rbegin(), model.rend(),
                                     [&](const KVPair& p) { return p.first == probe; });
            ASSERT_EQ(found, rhit != model.rend());
            if (found) {
                ASSERT_EQ(last, rhit->second);
            }
        }
    }
}

// Options per key come back in insert order with duplicates kept; an unknown key gives null rather
// than an empty list.
TEST(KeyForest, KeepsChoicesInOrderAndListsKeysByIdentifier) {
    KeyForest forest;
    forest.insert(5, 50);
    forest.insert(2, 21);
    forest.insert(5, 51);
    forest.insert(2, 20);
    forest.insert(2, 21); // no duplicate check
    EXPECT_EQ(forest.GetItems(7), nullptr);
    EXPECT_EQ(*forest.GetItems(2), (std::vector<long>{21, 20, 21}));

    // Given a null pointer, GetKeys allocates the cache, which the caller then owns and deletes.
    // The pairs come sorted by key, with insert order kept inside each key.
    KVCache* keys = nullptr;
    forest.GetKeys(&keys);
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(std::vector<KVPair>(keys->begin(), keys->end()),
              (std::vector<KVPair>{{2, 21}, {2, 20}, {2, 21}, {5, 50}, {5, 51}}));
    forest.clear();
    forest.GetKeys(&keys); // empties what it is given
    EXPECT_TRUE(keys->empty());
    delete keys;
    // A null address is accepted and has no visible effect.
    forest.GetKeys(nullptr);
}

// The constructor argument is the list's option, and a sum keeps the option of its left side: left
// + right has option 3.
TEST(ItemConstraintList, IndexingCopiesAndSumLeavesTheLeftSideAlone) {
    ItemConstraintList left(3);
    left.insert({1, 10});
    left.insert(2, 20, kConstraintExcludes);
    ItemConstraintList right(4);
    right.insert({5, 50});

    // Indexing returns a pointer, null for negative or out-of-range positions, so index 2 of a
    // two-pair list is null.
    EXPECT_EQ(left[-1], nullptr);
    EXPECT_EQ(left[2], nullptr);
    ASSERT_NE(left[1], nullptr);
    EXPECT_EQ(*left[1], KVPair(2, 20));

    // + builds a new list and leaves left at two pairs; += then appends right's pair to left
    // itself.
    ItemConstraintList sum = left + right;
    EXPECT_EQ(left.size(), 2u);
    EXPECT_EQ(sum.size(), 3u);
    EXPECT_EQ(sum.Option(), 3);
    left += right;
    EXPECT_EQ(left.size(), 3u);
    EXPECT_EQ(*left[2], KVPair(5, 50));
}

TEST(ItemConstraintList, CopiesAndMovesKeepEveryPairWhateverTheLength) {
    // Lengths 0 to 3 and 9 run empty, short and longer lists through every copy and move.
    for (int length : {0, 1, 2, 3, 9}) {
        SCOPED_TRACE(length);
        ItemConstraintList list(7);
        std::vector<KVPair> expected;
        for (int i = 0; i < length; ++i) {
            list.insert({i, 100 + i});
            expected.emplace_back(i, 100 + i);
        }
        auto pairs = [](const ItemConstraintList& l) {
            return std::vector<KVPair>(l.Pairs().begin(), l.Pairs().end());
        };
        ItemConstraintList copy(list);
        EXPECT_EQ(pairs(copy), expected);
        // Assigning over a list that already had its own option and pairs replaces both.
        ItemConstraintList assigned(1);
        assigned.insert({5, 5});
        assigned.insert({6, 6});
        assigned = list;
        EXPECT_EQ(assigned.Option(), 7);
        EXPECT_EQ(pairs(assigned), expected);

        // The moved-from copy is emptied rather than left with its pairs.
        ItemConstraintList moved(std::move(copy));
        EXPECT_EQ(pairs(moved), expected);
        EXPECT_EQ(copy.size(), 0u); // left empty
        ItemConstraintList target(2);
        target.insert({1, 1});
        target = std::move(moved);
        EXPECT_EQ(target.Option(), 7);
        EXPECT_EQ(pairs(target), expected);

        target += target; // its own pairs once more
        std::vector<KVPair> twice = expected;
        twice.insert(twice.end(), expected.begin(), expected.end());
        EXPECT_EQ(pairs(target), twice);
        // list was only copied from, and must be unchanged after all of it.
        EXPECT_EQ(pairs(list), expected);
    }
}

// An unknown key gives null, while a known key with an unknown option gives an empty list. Option
// -1 joins the pairs of every option in identifier order, so option 10's (3, 30) comes first
// although option 11 was inserted earlier.
TEST(ConstraintForest, ListsAreEmptyForUnknownOptionsAndNullForUnknownKeys) {
    ConstraintForest forest;
    forest.insert(1, 11, {2, 20});
    // The five-argument form with kConstraintExcludes files the pair the same way as the pair
    // form.
    forest.insert(1, 10, 3, 30, kConstraintExcludes);
    forest.insert(1, 11, {2, 21});
    EXPECT_EQ(forest.GetConstraintList(9, 10), nullptr);
    auto none = forest.GetConstraintList(1, 12);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->size(), 0u);
    EXPECT_EQ(ListOf(forest, 1, 11), (std::vector<KVPair>{{2, 20}, {2, 21}}));
    // Every option's pairs, options in identifier order.
    EXPECT_EQ(ListOf(forest, 1, -1), (std::vector<KVPair>{{3, 30}, {2, 20}, {2, 21}}));
    // After clear, key 1 is unknown again and reads back as null, not as an empty list.
    forest.clear();
    EXPECT_EQ(forest.GetConstraintList(1, 11), nullptr);
}

// Lists are built in one go when first read; inserts after a read, and keys,
// options or pairs too large to wait, must still land in line order.
TEST(ConstraintForest, ListsKeepInsertOrderAcrossReadsAndLargeIdentifiers) {
    std::mt19937 random(7);
    const std::vector<long> keys{0, 1, 2, 5, -2, (1L << 20) + 3};
    const std::vector<long> options{0, 3, 4, 9, (1L << 21) + 1};
    ConstraintForest forest;
    std::map<std::pair<long, long>, std::vector<KVPair>> model;
    // The expected answer for a read. tree is true when any pair was ever inserted under the key,
    // whatever the option. The pairs come from the map in ascending option order, with insert
    // order kept within an option.
    auto expected = [&](long key, long option) {
        std::vector<KVPair> pairs;
        bool tree = false;
        for (const auto& [at, list] : model) {
            if (at.first != key)
                continue;
            tree = true;
            if (option == -1 || at.second == option)
                pairs.insert(pairs.end(), list.begin(), list.end());
        }
        return std::pair(tree, pairs);
    };
    auto check = [&](long key, long option) {
        auto [tree, pairs] = expected(key, option);
        auto list = forest.GetConstraintList(key, option);
        // A list must exist exactly when the key has been used under some option, even if the
        // option asked for never was.
        ASSERT_EQ(list != nullptr, tree) << key << " " << option;
        if (list) {
            EXPECT_EQ(std::vector<KVPair>(list->Pairs().begin(), list->Pairs().end()), pairs)
                << key << " " << option;
        }
    };
    for (int step = 0; step < 3000; ++step) {
        // The large identifiers now and then: each goes in at once.
        const long key = keys[random() % (random() % 50 ? 4 : keys.size())];
        const long option = options[random() % (random() % 50 ? 4 : options.size())];
        // Reads are rare enough for many pairs to wait between them.
        if (random() % 150 == 0) {
            // Half the reads ask for a single option and half ask for every option with -1.
            check(key, random() % 2 ? option : -1);
            continue;
        }
        // Pair keys run from 0 to 5 and options from 0 to 9; one pair in forty instead gets the
        // option 2^40.
        KVPair pair(static_cast<long>(random() % 6), static_cast<long>(random() % 10));
        if (random() % 40 == 0)
            pair.second = 1L << 40; // beyond 32 bits
        forest.insert(key, option, pair);
        model[{key, option}].push_back(pair);
    }
    // A final sweep reads every key with every option, including combinations never inserted,
    // which must come back empty under a known key.
    for (long key : keys) {
        check(key, -1);
        for (long option : options)
            check(key, option);
    }
}

// Key 1 option 10 excludes (2, 20) and (3, 30); option 11 excludes (2, 21).
// The PPD states each constraint both ways.
class SwitchingConstraints : public ::testing::Test {
protected:
    // Each constraint is stored under both of its pairs, which is what lets a whole-list switch
    // take the mirrored entries along.
    void SetUp() override {
        forest.insert(1, 10, {2, 20});
        forest.insert(1, 10, {3, 30});
        forest.insert(1, 11, {2, 21});
        forest.insert(2, 20, {1, 10});
        forest.insert(2, 21, {1, 11});
        forest.insert(3, 30, {1, 10});
    }
    std::vector<KVPair> L(long key, long option) const { return ListOf(forest, key, option); }
    ConstraintForest forest;
};

// Disabling all of (1, 10) empties its list and also drops (1, 10) from the lists of (2, 20) and
// (3, 30), while option 11 is untouched. Enabling restores both sides in their original order.
TEST_F(SwitchingConstraints, WholeListOffTakesTheMirroredPairsAlongAndBack) {
    EXPECT_TRUE(forest.DisableConstraints(1, 10, -1, -1));
    EXPECT_TRUE(L(1, 10).empty());
    EXPECT_TRUE(L(2, 20).empty());
    EXPECT_TRUE(L(3, 30).empty());
    EXPECT_EQ(L(1, 11), (std::vector<KVPair>{{2, 21}}));
    forest.insert(1, 10, {4, 40}); // a switched-off slot takes nothing
    EXPECT_TRUE(L(1, 10).empty());

    EXPECT_TRUE(forest.EnableConstraints(1, 10, -1, -1));
    EXPECT_EQ(L(1, 10), (std::vector<KVPair>{{2, 20}, {3, 30}}));
    EXPECT_EQ(L(2, 20), (std::vector<KVPair>{{1, 10}}));
    EXPECT_EQ(L(3, 30), (std::vector<KVPair>{{1, 10}}));
}

TEST_F(SwitchingConstraints, SinglePairsOffAndOnWithoutMirroring) {
    // A pair key with option -1 switches off every pair of that key in this one list only, so the
    // mirror under (2, 20) keeps (1, 10).
    EXPECT_TRUE(forest.DisableConstraints(1, 10, 2, -1));
    EXPECT_EQ(L(1, 10), (std::vector<KVPair>{{3, 30}}));
    EXPECT_EQ(L(2, 20), (std::vector<KVPair>{{1, 10}}));
    // Two pairs switched off one after the other both come back.
    EXPECT_TRUE(forest.DisableConstraints(1, 10, 3, 30));
    EXPECT_TRUE(L(1, 10).empty());
    // Re-enabling one pair brings back only that pair.
    EXPECT_TRUE(forest.EnableConstraints(1, 10, 3, 30));
    EXPECT_EQ(L(1, 10), (std::vector<KVPair>{{3, 30}}));
    EXPECT_TRUE(forest.EnableConstraints(1, 10, 2, 20));
    EXPECT_EQ(L(1, 10), (std::vector<KVPair>{{2, 20}, {3, 30}})); // ascending pair order
}

TEST_F(SwitchingConstraints, AnyKeyAndUnknownKeys) {
    // A key the forest does not know makes both calls return false.
    EXPECT_FALSE(forest.DisableConstraints(9, 10, -1, -1));
    EXPECT_FALSE(forest.EnableConstraints(9, 10, -1, -1));
    EXPECT_TRUE(forest.DisableConstraints(-1, 11, -1, -1)); // option 11 of every key, no mirror
    EXPECT_TRUE(L(1, 11).empty());
    EXPECT_EQ(L(2, 21), (std::vector<KVPair>{{1, 11}}));
    // A key of -1 with only a pair key matches every list holding a pair with key 1. The mirrors
    // under (2, 20) and (3, 30) empty, while (1, 10), whose pairs name keys 2 and 3, keeps both.
    EXPECT_TRUE(forest.DisableConstraints(-1, -1, 1, -1)); // every pair naming key 1
    EXPECT_TRUE(L(2, 20).empty());
    EXPECT_TRUE(L(3, 30).empty());
    EXPECT_EQ(L(1, 10), (std::vector<KVPair>{{2, 20}, {3, 30}}));
    // With any key, enabling widens to every option.
    EXPECT_TRUE(forest.EnableConstraints(-1, 10, -1, -1));
    // (1, 11), switched off through option 11 above, comes back although enabling named option 10.
    EXPECT_EQ(L(1, 11), (std::vector<KVPair>{{2, 21}}));
    EXPECT_EQ(L(2, 20), (std::vector<KVPair>{{1, 10}}));
    EXPECT_EQ(L(3, 30), (std::vector<KVPair>{{1, 10}}));
    // On an empty forest the all-wildcard call still returns true, unlike the unknown key above.
    EXPECT_TRUE(ConstraintForest().DisableConstraints(-1, -1, -1, -1));
}

} // namespace
