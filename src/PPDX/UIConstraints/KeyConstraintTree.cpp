#include "PPDX/UIConstraints/KeyConstraintTree.h"

#include <algorithm>

namespace {

bool Matches(const KVPair& pair, long key2, long option2) {
    return pair.first == key2 && (option2 == -1 || pair.second == option2);
}

} // namespace

KeyConstraintTree::KeyConstraintTree(long key) : mKey(key) {}

KeyConstraintTree::~KeyConstraintTree() = default;

void KeyConstraintTree::insert(long option, const KVPair& pair) {
    auto it = mEnabled.find(option);
    if (it == mEnabled.end()) {
        auto list = std::make_unique<ItemConstraintList>(option);
        list->insert(pair);
        mEnabled.emplace(option, std::move(list));
    } else if (it->second) {
        it->second->insert(pair);
    }
}

std::unique_ptr<ItemConstraintList> KeyConstraintTree::GetItemConstraintList(long option) const {
    auto result = std::make_unique<ItemConstraintList>(option);
    ForEachEnabled(option, [&](const ItemConstraintList& list) { *result += list; });
    return result;
}

const ItemConstraintList* KeyConstraintTree::FindEnabled(long option) const {
    auto it = mEnabled.find(option);
    return it == mEnabled.end() ? nullptr : it->second.get();
}

void KeyConstraintTree::KeepDisabledCopy(long option, const ItemConstraintList& list) {
    auto copy = std::make_unique<ItemConstraintList>(list);
    // Pairs switched off earlier and not yet back stay in the copy, so that a
    // second partial switch-off does not lose them for good.
    auto older = mDisabled.find(option);
    if (older != mDisabled.end() && older->second) {
        for (const KVPair& pair : older->second->Pairs()) {
            auto held = copy->Pairs();
            if (std::find(held.begin(), held.end(), pair) == held.end())
                copy->insert(pair);
        }
    }
    mDisabled[option] = std::move(copy);
}

std::set<KVPair> KeyConstraintTree::DisableLists(long option, long key2, long option2) {
    std::set<KVPair> switched;
    for (auto& [opt, slot] : mEnabled) {
        if (option != -1 && opt != option)
            continue;
        // An emptied slot has nothing left to switch off; its copy stays as taken.
        if (!slot)
            continue;
        KeepDisabledCopy(opt, *slot);
        if (key2 < 0) {
            switched.insert(slot->Pairs().begin(), slot->Pairs().end());
            slot.reset();
        } else {
            auto kept = std::make_unique<ItemConstraintList>(opt);
            for (const KVPair& pair : slot->Pairs()) {
                if (!Matches(pair, key2, option2))
                    kept->insert(pair);
            }
            slot = std::move(kept);
        }
    }
    return switched;
}

std::set<KVPair> KeyConstraintTree::EnableLists(long option, long key2, long option2) {
    std::set<KVPair> switched;
    for (auto& [opt, slot] : mEnabled) {
        if (option != -1 && opt != option)
            continue;
        auto copy = mDisabled.find(opt);
        if (copy == mDisabled.end() || !copy->second)
            continue;
        const ItemConstraintList& disabled = *copy->second;
        if (key2 < 0) {
            slot = std::make_unique<ItemConstraintList>(disabled);
            switched.insert(disabled.Pairs().begin(), disabled.Pairs().end());
        } else {
            std::set<KVPair> joined;
            if (slot)
                joined.insert(slot->Pairs().begin(), slot->Pairs().end());
            for (const KVPair& pair : disabled.Pairs()) {
                if (Matches(pair, key2, option2))
                    joined.insert(pair);
            }
            auto list = std::make_unique<ItemConstraintList>(opt);
            for (const KVPair& pair : joined)
                list->insert(pair);
            slot = std::move(list);
        }
    }
    return switched;
}
