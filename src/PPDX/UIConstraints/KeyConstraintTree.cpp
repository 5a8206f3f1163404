#include "PPDX/UIConstraints/KeyConstraintTree.h"

#include <algorithm>

namespace {

bool Matches(const KVPair& pair, long key2, long option2) {
    return pair.first == key2 && (option2 == -1 || pair.second == option2);
}

} // namespace

KeyConstraintTree::KeyConstraintTree(long key) : mKey(key) {}

KeyConstraintTree::~KeyConstraintTree() = default;

std::vector<KeyConstraintTree::Slot>::const_iterator
KeyConstraintTree::LowerBound(long option) const {
    return std::lower_bound(mEnabled.begin(), mEnabled.end(), option,
                            [](const Slot& slot, long o) { return slot.list.Option() < o; });
}

void KeyConstraintTree::insert(long option, const KVPair& pair) {
    // Lines about one option tend to come together: try the last slot first.
    auto at = !mEnabled.empty() && mEnabled.back().list.Option() < option ? mEnabled.cend()
                                                                          : LowerBound(option);
    if (at == mEnabled.cend() || at->list.Option() != option) {
        // Keys have a handful of options each, in their thousands: the array
        // grows by half, not twofold, to keep the room left over small.
        if (mEnabled.size() == mEnabled.capacity()) {
            const std::size_t offset = static_cast<std::size_t>(at - mEnabled.cbegin());
            mEnabled.reserve(mEnabled.size() + std::max<std::size_t>(2, mEnabled.size() / 2));
            at = mEnabled.cbegin() + static_cast<std::ptrdiff_t>(offset);
        }
        auto made = mEnabled.insert(at, Slot{ItemConstraintList(option)});
        made->list.insert(pair);
        return;
    }
    auto& slot = mEnabled[static_cast<std::size_t>(at - mEnabled.cbegin())];
    if (slot.live)
        slot.list.insert(pair);
}

KVPair* KeyConstraintTree::SharedBlock(std::size_t count) {
    // Built once per tree: a second block would leave the first one's lists
    // pointing at freed memory.
    if (mShared || count == 0)
        return nullptr;
    mShared = std::make_unique<KVPair[]>(count);
    return mShared.get();
}

std::unique_ptr<ItemConstraintList> KeyConstraintTree::GetItemConstraintList(long option) const {
    auto result = std::make_unique<ItemConstraintList>(option);
    ForEachEnabled(option, [&](const ItemConstraintList& list) { *result += list; });
    return result;
}

const ItemConstraintList* KeyConstraintTree::FindEnabled(long option) const {
    auto at = LowerBound(option);
    if (at == mEnabled.cend() || at->list.Option() != option || !at->live)
        return nullptr;
    return &at->list;
}

void KeyConstraintTree::KeepDisabledCopy(long option, const ItemConstraintList& list) {
    if (!mDisabled)
        mDisabled = std::make_unique<std::map<long, ItemConstraintList>>();
    ItemConstraintList copy(list);
    // Pairs switched off earlier and not yet back stay in the copy, so that a
    // second partial switch-off does not lose them for good.
    auto older = mDisabled->find(option);
    if (older != mDisabled->end()) {
        for (const KVPair& pair : older->second.Pairs()) {
            auto held = copy.Pairs();
            if (std::find(held.begin(), held.end(), pair) == held.end())
                copy.insert(pair);
        }
    }
    (*mDisabled)[option] = std::move(copy);
}

std::set<KVPair> KeyConstraintTree::DisableLists(long option, long key2, long option2) {
    std::set<KVPair> switched;
    for (Slot& slot : mEnabled) {
        const long opt = slot.list.Option();
        if (option != -1 && opt != option)
            continue;
        // An emptied slot has nothing left to switch off; its copy stays as taken.
        if (!slot.live)
            continue;
        KeepDisabledCopy(opt, slot.list);
        if (key2 < 0) {
            switched.insert(slot.list.Pairs().begin(), slot.list.Pairs().end());
            slot.list.Release();
            slot.live = false;
        } else {
            ItemConstraintList kept(opt);
            for (const KVPair& pair : slot.list.Pairs()) {
                if (!Matches(pair, key2, option2))
                    kept.insert(pair);
            }
            slot.list = std::move(kept);
        }
    }
    return switched;
}

std::set<KVPair> KeyConstraintTree::EnableLists(long option, long key2, long option2) {
    std::set<KVPair> switched;
    for (Slot& slot : mEnabled) {
        const long opt = slot.list.Option();
        if (option != -1 && opt != option)
            continue;
        if (!mDisabled)
            continue;
        auto copy = mDisabled->find(opt);
        if (copy == mDisabled->end())
            continue;
        const ItemConstraintList& disabled = copy->second;
        if (key2 < 0) {
            slot.list = disabled;
            switched.insert(disabled.Pairs().begin(), disabled.Pairs().end());
        } else {
            std::set<KVPair> joined;
            if (slot.live)
                joined.insert(slot.list.Pairs().begin(), slot.list.Pairs().end());
            for (const KVPair& pair : disabled.Pairs()) {
                if (Matches(pair, key2, option2))
                    joined.insert(pair);
            }
            ItemConstraintList list(opt);
            for (const KVPair& pair : joined)
                list.insert(pair);
            slot.list = std::move(list);
        }
        slot.live = true;
    }
    return switched;
}
