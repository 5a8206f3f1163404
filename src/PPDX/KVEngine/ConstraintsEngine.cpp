/*
 * Checks proposed key/option changes against exclusion constraints and searches for a
 * conflict-free set of them. A pair conflicts when an enabled exclusion list of a changed (key,
 * option) names a pair that the current values, with the delta applied, hold; ProposedSetting
 * answers that without copying. Test gathers such held pairs as conflicts and the other choices of
 * their keys as alternatives. Solve drives RSolve, a breadth-first search that inserts
 * alternatives into the delta, queues combinations that still conflict, and stops at the first
 * conflict-free one or at its limits. The pending queue, the visited deltas with their hashes, the
 * depth and the queue-full flag live for one Solve call and are cleared by purge before and after
 * it. The List functions report which choices of a key a screen, the current values or another
 * key's choices exclude.
 */
#include "PPDX/KVEngine/ConstraintsEngine.h"

#include <algorithm>
#include <set>

namespace {

// The setting under test: the current values with every delta pair Insert()ed
// in order, answered without copying the current values.
class ProposedSetting {
public:
    ProposedSetting(const KVCache* current, const KVCache* delta)
        : mCurrent(current), mDelta(delta) {}
    ProposedSetting(const KVCache* current, KVPair single) : mCurrent(current), mSingle(single) {}

    // Negative keys are never looked up in the delta. Example: with delta (5,2), (5,2) is held,
    // while (5,1) is held only when the current values keep it after their first pair of key 5.
    bool Holds(const KVPair& pair) const {
        long option;
        if (pair.first >= 0 && DeltaOption(pair.first, &option)) {
            // The delta's last option replaced the first pair of the key; a key
            // added twice to the current values keeps its later pairs.
            return option == pair.second || (mCurrent && mCurrent->OccursAfterFirstOfKey(pair));
        }
        return mCurrent && mCurrent->Lookup(pair) >= 0;
    }

private:
    bool DeltaOption(long key, long* option) const {
        if (mDelta)
            return mDelta->LastOption(key, option);
        if (key != mSingle.first)
            return false;
        *option = mSingle.second;
        return true;
    }

    const KVCache* mCurrent;
    const KVCache* mDelta = nullptr;
    KVPair mSingle{-1, -1};
};

// Membership in the exclusion lists of one change; long lists (a wildcard
// line over a key with many choices) are searched sorted, sorted only once
// a search needs it.
class ListMembership {
public:
    // mLists refers to the caller's vector, so each instance must be gone before that vector is
    // refilled; Test builds a new one for each change.
    explicit ListMembership(const std::vector<std::span<const KVPair>>& lists) : mLists(lists) {
        for (const auto& list : lists)
            mTotal += list.size();
    }

    // Example: with 40 pairs over three lists, the first call copies and sorts all 40 and every
    // later call binary-searches; with 16 or fewer, each call scans.
    bool Has(const KVPair& pair) {
        if (mTotal <= kLinearUpTo) {
            for (const auto& list : mLists)
                if (std::find(list.begin(), list.end(), pair) != list.end())
                    return true;
            return false;
        }
        if (mSorted.empty()) {
            mSorted.reserve(mTotal);
            for (const auto& list : mLists)
                mSorted.insert(mSorted.end(), list.begin(), list.end());
            std::sort(mSorted.begin(), mSorted.end());
        }
        return std::binary_search(mSorted.begin(), mSorted.end(), pair);
    }

private:
    static constexpr std::size_t kLinearUpTo = 16;
    const std::vector<std::span<const KVPair>>& mLists;
    std::size_t mTotal = 0;
    std::vector<KVPair> mSorted;
};

// True when (key, option) excludes a pair the proposed setting holds.
bool ExcludesHeld(const ConstraintForest* forest, const KVPair& change,
                  const ProposedSetting& proposed) {
    const KeyConstraintTree* tree = forest ? forest->GetTree(change.first) : nullptr;
    if (tree == nullptr)
        return false;
    bool found = false;
    tree->ForEachEnabled(change.second, [&](const ItemConstraintList& list) {
        // ForEachEnabled visits every enabled list, so once found is set the remaining lists skip
        // the scan.
        if (!found) {
            found = std::any_of(list.Pairs().begin(), list.Pairs().end(),
                                [&](const KVPair& pair) { return proposed.Holds(pair); });
        }
    });
    return found;
}

} // namespace

ConstraintsEngine::ConstraintsEngine() = default;

ConstraintsEngine::ConstraintsEngine(const KVCache* current, const ConstraintForest* constraints,
                                     const KeyForest* choices, const KVCache* locked)
    : mCurrent(current), mConstraints(constraints), mChoices(choices), mLocked(locked) {}

ConstraintsEngine::~ConstraintsEngine() {
    purge();
}

void ConstraintsEngine::ExclusionList(long key, long option, std::vector<KVPair>& out) const {
    out.clear();
    const KeyConstraintTree* tree = mConstraints ? mConstraints->GetTree(key) : nullptr;
    if (tree == nullptr)
        return;
    tree->ForEachEnabled(option, [&](const ItemConstraintList& list) {
        out.insert(out.end(), list.Pairs().begin(), list.Pairs().end());
    });
}

void ConstraintsEngine::ExclusionLists(long key, long option,
                                       std::vector<std::span<const KVPair>>& out) const {
    out.clear();
    const KeyConstraintTree* tree = mConstraints ? mConstraints->GetTree(key) : nullptr;
    if (tree == nullptr)
        return;
    tree->ForEachEnabled(option, [&](const ItemConstraintList& list) {
        // Empty lists are skipped, so an empty out tells Test that this change has nothing to
        // check.
        if (list.size())
            out.push_back(list.Pairs());
    });
}

// Example: change (1,1) excludes (2,0) and (2,1), the current values hold (2,0), and key 2 has
// choices 0, 1 and 2. Then (2,0) becomes a conflict, (2,1) is skipped as excluded, and (2,2)
// becomes an alternative.
_KVErrorSet ConstraintsEngine::Test(const KVCache* delta) const {
    _KVErrorSet errors;
    if (delta == nullptr)
        return errors;
    const ProposedSetting proposed(mCurrent, delta);
    std::vector<std::span<const KVPair>> lists;
    for (const KVPair& change : *delta) {
        ExclusionLists(change.first, change.second, lists);
        if (lists.empty())
            continue;
        ListMembership inList(lists);
        // The lists, taken as one, are examined from the last pair to the first.
        for (std::size_t l = lists.size(); l-- > 0;) {
            for (std::size_t i = lists[l].size(); i-- > 0;) {
                const KVPair hit = lists[l][i];
                if (!proposed.Holds(hit))
                    continue;
                errors.conflicts.add(hit);
                const std::vector<long>* choices =
                    mChoices ? mChoices->GetItems(hit.first) : nullptr;
                if (choices == nullptr)
                    continue;
                for (std::size_t c = choices->size(); c-- > 0;) {
                    const KVPair other{hit.first, (*choices)[c]};
                    if (other.second != hit.second && !inList.Has(other))
                        errors.alternatives.add(other);
                }
            }
        }
    }
    return errors;
}

bool ConstraintsEngine::FindsConflict(const KVCache& delta) const {
    const ProposedSetting proposed(mCurrent, &delta);
    return std::any_of(delta.begin(), delta.end(), [&](const KVPair& change) {
        return ExcludesHeld(mConstraints, change, proposed);
    });
}

bool ConstraintsEngine::FindsConflict(long key, long option) const {
    if (key < 0) {
        KVCache delta{{key, option}};
        return FindsConflict(delta);
    }
    return ExcludesHeld(mConstraints, {key, option},
                        ProposedSetting(mCurrent, KVPair{key, option}));
}

// A lock option of -1 locks every option of its key. Example: locks {(3,-1)} with alternatives
// {(3,1),(4,0)} leave {(4,0)} and return key 3 with mCurrent->GetItem(3), or -1 without current
// values.
KVCache ConstraintsEngine::TestLockedStatus(KVCache* alternatives) const {
    KVCache lockedKeys;
    if (mLocked == nullptr || mLocked->empty() || alternatives == nullptr)
        return lockedKeys;
    KVCache kept;
    for (const KVPair& alternative : *alternatives) {
        const bool locked = std::any_of(mLocked->begin(), mLocked->end(), [&](const KVPair& lock) {
            return lock.first == alternative.first &&
                   (lock.second == -1 || lock.second == alternative.second);
        });
        if (locked) {
            lockedKeys.Insert(alternative.first,
                              mCurrent ? mCurrent->GetItem(alternative.first) : -1);
        } else {
            kept.add(alternative);
        }
    }
    *alternatives = std::move(kept);
    return lockedKeys;
}

// The purge before the search drops state from an earlier call, and the one after frees the
// queues. delta is changed in place and, when the result is empty, holds the conflict-free
// changes.
_KVErrorSet ConstraintsEngine::Solve(KVCache* delta, bool keepDeltaKeys) {
    purge();
    _KVErrorSet result = RSolve(delta, keepDeltaKeys);
    purge();
    return result;
}

// mVisitedHashes[i] belongs to mVisited[i]; RSolve pushes both at the front together to keep them
// in step.
bool ConstraintsEngine::IsVisited(const KVCache& delta) const {
    // Deltas of other pairs almost never share the hash: only those that do
    // are compared pair by pair.
    const std::uint64_t hash = delta.UnorderedHash();
    for (std::size_t i = 0; i < mVisited.size(); ++i)
        if (mVisitedHashes[i] == hash && mVisited[i] == delta)
            return true;
    return false;
}

_KVErrorSet ConstraintsEngine::RSolve(KVCache* delta, bool keepDeltaKeys) {
    // mDepth grows once per call and each call tests one delta, so kMaxDepth bounds how many
    // deltas one Solve examines.
    ++mDepth;
    _KVErrorSet errors = Test(delta);
    if (errors.conflicts.empty())
        return errors;
    if (mDepth > kMaxDepth)
        return errors;

    KVCache locked = TestLockedStatus(&errors.alternatives);
    // Only the first call, on the caller's own delta, reports locked keys; deeper calls just drop
    // locked alternatives.
    if (mDepth == 1 && !locked.empty()) {
        // The conflict involves keys the solver may not change: report them.
        errors.conflicts = std::move(locked);
        errors.alternatives.clear();
        return errors;
    }

    // Alternatives accumulate in the delta; each combination that still
    // conflicts is queued once for the next level.
    while (!errors.alternatives.empty()) {
        const KVPair alternative = errors.alternatives.pop_front();
        if (keepDeltaKeys && delta->HasKey(alternative.first))
            continue;
        // Insertions build on one another: after (2,2) and then (4,1), the second test covers
        // both.
        delta->Insert(alternative);
        // A consistent delta has neither conflicts nor alternatives.
        if (!FindsConflict(*delta))
            return _KVErrorSet();
        // Once the queue is full, alternatives are still tried but nothing more is queued.
        if (mQueueFull)
            continue;
        if (IsVisited(*delta))
            continue;
        mPending.push_back(*delta);
        if (mPending.size() > kMaxPending)
            mQueueFull = true;
    }
    if (mPending.empty())
        return errors;

    // Taking the oldest pending delta makes the search breadth-first; marking it visited before
    // recursing keeps it from being queued again.
    KVCache next = std::move(mPending.front());
    mPending.pop_front();
    mVisitedHashes.push_front(next.UnorderedHash());
    mVisited.push_front(next);
    *delta = std::move(next);
    return RSolve(delta, keepDeltaKeys);
}

void ConstraintsEngine::purge() {
    mPending.clear();
    mVisited.clear();
    mVisitedHashes.clear();
    mQueueFull = false;
    mDepth = 0;
}

// Example: screen {(2,0)}, key 1 with choices 0 and 1, choice 0 excluding (2,0) and (3,1), and
// choice 1 excluding only (3,1). Choice 0 collects (2,0) and is listed, while choice 1 collects
// nothing; with exact, choice 0 is listed only when collected equals screen.
KVCache ConstraintsEngine::ListScreenedConstraints(const KVCache& screen, bool exact,
                                                   long key) const {
    KVCache screened;
    const std::vector<long>* choices = mChoices ? mChoices->GetItems(key) : nullptr;
    if (choices == nullptr)
        return screened;
    std::vector<KVPair> excluded;
    for (long option : *choices) {
        ExclusionList(key, option, excluded);
        KVCache collected;
        for (const KVPair& pair : excluded) {
            if (screen.Lookup(pair) >= 0)
                collected.add(pair);
        }
        // Every result pair has the same key, so Insert() would keep only the
        // last choice; each choice is listed once instead.
        if (!collected.empty() && (!exact || collected == screen) &&
            screened.Lookup({key, option}) < 0) {
            screened.add({key, option});
        }
    }
    return screened;
}

// An option is listed when any pair its exclusion lists name is held by the current values; a
// negative key, missing choices or missing current values give an empty result.
KVCache ConstraintsEngine::ListCurrentConstraints(long key) const {
    KVCache excludedNow;
    if (key < 0)
        return excludedNow;
    const std::vector<long>* choices = mChoices ? mChoices->GetItems(key) : nullptr;
    if (choices == nullptr || mCurrent == nullptr)
        return excludedNow;
    std::vector<KVPair> excluded;
    for (long option : *choices) {
        ExclusionList(key, option, excluded);
        const bool hit = std::any_of(excluded.begin(), excluded.end(), [&](const KVPair& pair) {
            return mCurrent->Lookup(pair) >= 0;
        });
        if (hit)
            excludedNow.add({key, option});
    }
    return excludedNow;
}

// Example: key 1 with choices 0, 1 and 2 and option 0 gives others {1,2}. An otherKey choice
// excluding exactly (1,1) and (1,2) is listed; one that also excludes (1,0) is not, since the sets
// must match.
KVCache ConstraintsEngine::ListBlockingConstraints(long key, long option, long otherKey) const {
    KVCache blocking;
    if (key < 0 || option < 0 || otherKey < 0 || mChoices == nullptr)
        return blocking;
    const std::vector<long>* keyChoices = mChoices->GetItems(key);
    const std::vector<long>* otherChoices = mChoices->GetItems(otherKey);
    if (keyChoices == nullptr || otherChoices == nullptr)
        return blocking;

    std::set<long> others; // every other possible choice of key
    for (long choice : *keyChoices) {
        if (choice >= 0 && choice != option)
            others.insert(choice);
    }
    std::vector<KVPair> excluded;
    for (long choice : *otherChoices) {
        ExclusionList(otherKey, choice, excluded);
        std::set<long> ruledOut;
        for (const KVPair& pair : excluded) {
            if (pair.first == key)
                ruledOut.insert(pair.second);
        }
        if (ruledOut == others)
            blocking.add({otherKey, choice});
    }
    return blocking;
}
