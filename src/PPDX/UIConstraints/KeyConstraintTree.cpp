/*
 * Holds, for one key, a sorted array of per-option exclusion lists and switches their pairs off
 * and on at run time. Parser pairs wait in a queue from AddPending, and BuildLists turns that
 * queue into lists in one pass; later pairs go through insert one at a time. DisableLists saves a
 * copy of each list it touches in the lazily made Switched record, and EnableLists rebuilds lists
 * from those copies. A slot whose option is in Switched::emptied is not live, so lookups skip it
 * and insert drops pairs for it.
 */
#include "PPDX/UIConstraints/KeyConstraintTree.h"

#include <algorithm>
#include <span>

namespace {

// Option2 -1 matches every option of key2, so (4, -1) matches both (4, 1) and (4, 7).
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
            // Example: a full array of 8 slots gets room for 12, and an empty one gets room for 2.
            // The reserve moves the slots, so the insert position is kept as an offset and turned
            // back into an iterator afterwards.
            const std::size_t offset = static_cast<std::size_t>(at - mEnabled.cbegin());
            mEnabled.reserve(mEnabled.size() + std::max<std::size_t>(2, mEnabled.size() / 2));
            at = mEnabled.cbegin() + static_cast<std::ptrdiff_t>(offset);
        }
        auto made = mEnabled.insert(at, Slot{ItemConstraintList(option)});
        made->list.insert(pair);
        return;
    }
    auto& slot = mEnabled[static_cast<std::size_t>(at - mEnabled.cbegin())];
    // A slot emptied by DisableLists takes nothing, so a pair for it is dropped and the
    // switched-off list is not revived.
    if (Live(slot))
        slot.list.insert(pair);
}

// Room doubles from 4. The new array is uninitialised past the copied pairs, and only the first
// mPendingCount entries are ever read.
void KeyConstraintTree::AddPending(std::uint32_t option, std::int32_t key2, std::int32_t option2) {
    if (mPendingCount == mPendingRoom) {
        // Most keys have a few lines, some thousands.
        const std::uint32_t room = mPendingRoom ? 2 * mPendingRoom : 4;
        auto grown = std::make_unique_for_overwrite<PendingPair[]>(room);
        std::copy_n(mPending.get(), mPendingCount, grown.get());
        mPending = std::move(grown);
        mPendingRoom = room;
    }
    mPending[mPendingCount++] = {option, key2, option2};
}

// listOf acts as a scratch map from option to list number (position + 1); every entry set here is
// reset to zero before returning. The queue is freed on both paths.
void KeyConstraintTree::BuildLists(std::vector<std::uint32_t>& listOf) {
    const std::span<const PendingPair> pending(mPending.get(), mPendingCount);
    auto done = [this] {
        mPending.reset();
        mPendingCount = 0;
        mPendingRoom = 0;
    };
    auto pairOf = [](const PendingPair& p) { return KVPair(p.key2, p.option2); };
    if (!mEnabled.empty()) {
        // Lists made before (a reader came between two runs of lines): the
        // pairs join them one by one.
        for (const PendingPair& p : pending)
            insert(p.option, pairOf(p));
        done();
        return;
    }
    // The options with the number of their pairs, then in option order.
    struct List {
        std::uint32_t option;
        std::uint32_t count;
        KVPair* fill; // the next borrowed place; null for a list of one pair
    };
    std::vector<List> lists;
    lists.reserve(std::min<std::size_t>(pending.size(), 64));
    for (const PendingPair& p : pending) {
        std::uint32_t& number = listOf[p.option];
        if (number == 0) {
            lists.push_back({p.option, 0, nullptr});
            number = static_cast<std::uint32_t>(lists.size());
        }
        ++lists[number - 1].count;
    }
    std::sort(lists.begin(), lists.end(),
              [](const List& a, const List& b) { return a.option < b.option; });
    std::size_t shared = 0;
    // Example: pending options 5, 3, 5 sort to lists {3: 1} and {5: 2}, so listOf[3] = 1,
    // listOf[5] = 2 and shared = 2. List number n then names both lists[n-1] and mEnabled[n-1].
    for (std::size_t l = 0; l < lists.size(); ++l) {
        listOf[lists[l].option] = static_cast<std::uint32_t>(l + 1);
        shared += lists[l].count > 1 ? lists[l].count : 0;
    }
    // A tree without lists never had a block.
    if (shared != 0)
        mShared = std::make_unique<KVPair[]>(shared);
    KVPair* block = mShared.get();
    mEnabled.reserve(lists.size());
    for (List& list : lists) {
        ItemConstraintList& made =
            mEnabled.emplace_back(Slot{ItemConstraintList(list.option)}).list;
        // Each multi-pair list gets its own run of the block. The list's fill pointer starts at
        // that run and advances as pairs arrive in pending order.
        if (list.count > 1) {
            made.Borrow(block, list.count);
            list.fill = block;
            block += list.count;
        }
    }
    for (const PendingPair& p : pending) {
        const std::uint32_t number = listOf[p.option];
        List& list = lists[number - 1];
        if (list.fill != nullptr)
            *list.fill++ = pairOf(p);
        else
            mEnabled[number - 1].list.insert(pairOf(p));
    }
    for (const List& list : lists)
        listOf[list.option] = 0;
    done();
}

// For -1, this joins every live list in option order; an absent or emptied option gives an empty
// list.
std::unique_ptr<ItemConstraintList> KeyConstraintTree::GetItemConstraintList(long option) const {
    auto result = std::make_unique<ItemConstraintList>(option);
    ForEachEnabled(option, [&](const ItemConstraintList& list) { *result += list; });
    return result;
}

const ItemConstraintList* KeyConstraintTree::FindEnabled(long option) const {
    auto at = LowerBound(option);
    if (at == mEnabled.cend() || at->list.Option() != option || !Live(*at))
        return nullptr;
    return &at->list;
}

// Example: an older copy holding (4,1) and (6,2), with a current list of (6,2), gives the new copy
// (6,2), (4,1).
void KeyConstraintTree::KeepDisabledCopy(long option, const ItemConstraintList& list) {
    if (!mSwitched)
        mSwitched = std::make_unique<Switched>();
    std::map<long, ItemConstraintList>& copies = mSwitched->copies;
    ItemConstraintList copy(list);
    // Pairs switched off earlier and not yet back stay in the copy, so that a
    // second partial switch-off does not lose them for good.
    auto older = copies.find(option);
    if (older != copies.end()) {
        for (const KVPair& pair : older->second.Pairs()) {
            auto held = copy.Pairs();
            if (std::find(held.begin(), held.end(), pair) == held.end())
                copy.insert(pair);
        }
    }
    copies[option] = std::move(copy);
}

// The copy is taken before any change, so it keeps the whole list. With key2 < 0, the whole list
// is switched off and its pairs are returned. Otherwise only the matching pairs are dropped, the
// slot stays live, and nothing is returned for it.
std::set<KVPair> KeyConstraintTree::DisableLists(long option, long key2, long option2) {
    std::set<KVPair> switched;
    for (Slot& slot : mEnabled) {
        const long opt = slot.list.Option();
        if (option != -1 && opt != option)
            continue;
        // An emptied slot has nothing left to switch off; its copy stays as taken.
        if (!Live(slot))
            continue;
        KeepDisabledCopy(opt, slot.list);
        if (key2 < 0) {
            switched.insert(slot.list.Pairs().begin(), slot.list.Pairs().end());
            slot.list.Release();
            mSwitched->emptied.insert(opt);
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

// With key2 < 0, the whole copy is restored and its pairs are returned. Otherwise, the copy's
// matching pairs join the live pairs through a std::set, so the list is rebuilt in ascending (key,
// option) order. Either way the copy is kept and the option becomes live again.
std::set<KVPair> KeyConstraintTree::EnableLists(long option, long key2, long option2) {
    std::set<KVPair> switched;
    for (Slot& slot : mEnabled) {
        const long opt = slot.list.Option();
        if (option != -1 && opt != option)
            continue;
        if (!mSwitched)
            continue;
        auto copy = mSwitched->copies.find(opt);
        if (copy == mSwitched->copies.end())
            continue;
        const ItemConstraintList& disabled = copy->second;
        if (key2 < 0) {
            slot.list = disabled;
            switched.insert(disabled.Pairs().begin(), disabled.Pairs().end());
        } else {
            std::set<KVPair> joined;
            // An emptied slot contributes nothing here, so a partial enable leaves it with only
            // the matching pairs.
            if (Live(slot))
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
        mSwitched->emptied.erase(opt);
    }
    return switched;
}
