// KeyConstraintTree: for one key, the exclusion list of each of its options,
// plus the copies taken when constraints are switched off at run time.
#pragma once

#include <map>
#include <memory>
#include <set>

#include "PPDX/UIConstraints/ItemConstraintList.h"

class KeyConstraintTree {
public:
    // Option -> list; a slot may be empty once its constraints were switched off.
    using ListMap = std::map<long, std::unique_ptr<ItemConstraintList>>;

    explicit KeyConstraintTree(long key);
    KeyConstraintTree(const KeyConstraintTree&) = delete;
    KeyConstraintTree& operator=(const KeyConstraintTree&) = delete;
    virtual ~KeyConstraintTree();

    // Appends the pair to the option's list, making the list on first use; an
    // option whose slot was emptied takes nothing.
    void insert(long option, const KVPair& pair);
    // A new list of the pairs of the option's enabled list, or of every enabled
    // list in option order when option is -1.
    std::unique_ptr<ItemConstraintList> GetItemConstraintList(long option) const;

    long Key() const { return mKey; }
    // The enabled list of exactly that option, or null.
    const ItemConstraintList* FindEnabled(long option) const;
    // Calls f(const ItemConstraintList&) for each enabled list of the option
    // (every one, in option order, for -1).
    template <class F> void ForEachEnabled(long option, F&& f) const {
        if (option != -1) {
            if (const ItemConstraintList* list = FindEnabled(option))
                f(*list);
            return;
        }
        for (const auto& [opt, list] : mEnabled) {
            if (list)
                f(*list);
        }
    }

    // One tree's share of ConstraintForest::DisableConstraints and
    // EnableConstraints; they return the pairs of whole lists switched.
    std::set<KVPair> DisableLists(long option, long key2, long option2);
    std::set<KVPair> EnableLists(long option, long key2, long option2);

private:
    void KeepDisabledCopy(long option, const ItemConstraintList& list);

    long mKey;
    ListMap mEnabled;
    ListMap mDisabled;
};
