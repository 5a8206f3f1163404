// ConstraintsEngine: tests a proposed change (a delta of (key, option) pairs)
// against the constraint store's current setting, searches breadth-first for
// further changes that make a setting consistent, and lists which choices of a
// key are screened, currently excluded or forced.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include "PPDX/KVEngine/_KVErrorSet.h"
#include "PPDX/UIConstraints/ConstraintForest.h"
#include "PPDX/UIConstraints/KVCache.h"
#include "PPDX/UIConstraints/KeyForest.h"

class ConstraintsEngine {
public:
    ConstraintsEngine();
    // None of these is owned. A locked pair whose option is -1 locks the whole key.
    ConstraintsEngine(const KVCache* current, const ConstraintForest* constraints,
                      const KeyForest* choices, const KVCache* locked);
    ConstraintsEngine(const ConstraintsEngine&) = delete;
    ConstraintsEngine& operator=(const ConstraintsEngine&) = delete;
    virtual ~ConstraintsEngine();

    // Conflicts of the current setting with delta applied, found through the
    // constraints of the delta's own pairs, and the choices that could replace them.
    _KVErrorSet Test(const KVCache* delta) const;
    // Drops the locked pairs from alternatives; returns (key, current option) of
    // each locked key met.
    KVCache TestLockedStatus(KVCache* alternatives) const;
    // Changes delta in place into a consistent setting when one is found within
    // the limits; keepDeltaKeys leaves the keys the delta already sets alone.
    _KVErrorSet Solve(KVCache* delta, bool keepDeltaKeys);
    _KVErrorSet RSolve(KVCache* delta, bool keepDeltaKeys);
    void purge();

    // Choices of key that screen rules out (with exact, by exactly the whole screen).
    KVCache ListScreenedConstraints(const KVCache& screen, bool exact, long key) const;
    // Choices of key that the current setting excludes.
    KVCache ListCurrentConstraints(long key) const;
    // Choices of otherKey that leave option as the only possible choice of key.
    KVCache ListBlockingConstraints(long key, long option, long otherKey) const;

    // Whether Test() would report a conflict, without building the report.
    bool FindsConflict(const KVCache& delta) const;
    // The same for the delta made of the single pair (key >= 0).
    bool FindsConflict(long key, long option) const;

    // Search state (between the purges of a solve).
    bool QueueFull() const { return mQueueFull; }
    std::int64_t Depth() const { return mDepth; }
    std::size_t PendingCount() const { return mPending.size(); }
    std::size_t VisitedCount() const { return mVisited.size(); }

    // Recursion levels and queued deltas a solve may use.
    static constexpr std::int64_t kMaxDepth = 128;
    static constexpr std::size_t kMaxPending = 128;

private:
    // The pairs that (key, option) excludes, in order (every option's for -1).
    void ExclusionList(long key, long option, std::vector<KVPair>& out) const;
    // The same as the lists where they lie, in order, without copying them.
    void ExclusionLists(long key, long option, std::vector<std::span<const KVPair>>& out) const;
    bool IsVisited(const KVCache& delta) const;

    std::deque<KVCache> mPending;
    std::deque<KVCache> mVisited; // newest first
    std::deque<std::uint64_t> mVisitedHashes; // of mVisited, in its order
    const KVCache* mCurrent = nullptr;
    const ConstraintForest* mConstraints = nullptr;
    const KeyForest* mChoices = nullptr;
    const KVCache* mLocked = nullptr;
    bool mQueueFull = false;
    std::int64_t mDepth = 0;
};
