/*
 * Stores each key's choices in PPD order. Keys 0 to 2^20 - 1 go through a direct table of
 * positions into a deque of choice vectors, and any other key goes into an ordered map. GetKeys
 * walks the map's negative keys, then the table, then the map's large keys, which gives one
 * ascending key order.
 */
#include "PPDX/UIConstraints/KeyForest.h"

#include "PPDX/UIConstraints/KVCache.h"

#include <algorithm>

namespace {

// Identifiers above this are kept in the map, so a stray large number cannot
// make the direct table huge.
constexpr long kDenseLimit = 1L << 20;

} // namespace

KeyForest::KeyForest() = default;

KeyForest::~KeyForest() = default;

bool KeyForest::IsDense(long key) {
    return key >= 0 && key < kDenseLimit;
}

// Example: the first use of key 5 grows the table to six zeroed entries, appends an empty vector
// as mChoices[0] and sets entry 5 to 1.
std::vector<long>& KeyForest::DenseChoices(long key) {
    const auto at = static_cast<std::size_t>(key);
    if (at >= mDenseSlot.size())
        mDenseSlot.resize(at + 1, 0);
    if (mDenseSlot[at] == 0) {
        mChoices.emplace_back();
        mDenseSlot[at] = static_cast<std::uint32_t>(mChoices.size());
    }
    return mChoices[mDenseSlot[at] - 1];
}

void KeyForest::insert(long key, long option) {
    if (!IsDense(key)) {
        mSparse[key].push_back(option);
        return;
    }
    std::vector<long>& choices = DenseChoices(key);
    // Thousands of keys of a few choices each: growing by half, not twofold,
    // keeps the room left over small.
    if (choices.size() == choices.capacity())
        choices.reserve(choices.size() + std::max<std::size_t>(4, choices.size() / 2));
    // With the step max(4, size / 2), the room grows 0, 4, 8, 12, 18.
    choices.push_back(option);
}

// Sparse keys get no room. A dense key gets an empty vector here even for a count of 0, and
// GetItems still reports that vector as null.
void KeyForest::reserve(long key, std::size_t count) {
    if (!IsDense(key))
        return;
    std::vector<long>& choices = DenseChoices(key);
    choices.reserve(choices.size() + count);
}

const std::vector<long>* KeyForest::GetItems(long key) const {
    if (IsDense(key)) {
        const auto at = static_cast<std::size_t>(key);
        if (at >= mDenseSlot.size() || mDenseSlot[at] == 0)
            return nullptr;
        const std::vector<long>& choices = mChoices[mDenseSlot[at] - 1];
        return choices.empty() ? nullptr : &choices;
    }
    auto it = mSparse.find(key);
    return it == mSparse.end() ? nullptr : &it->second;
}

void KeyForest::MarkChoices(std::vector<std::uint8_t>& marks) const {
    auto mark = [&marks](const std::vector<long>& choices) {
        for (long option : choices)
            if (option >= 0 && static_cast<std::size_t>(option) < marks.size())
                marks[static_cast<std::size_t>(option)] = 1;
    };
    for (const std::vector<long>& choices : mChoices)
        mark(choices);
    for (const auto& [key, choices] : mSparse)
        mark(choices);
}

void KeyForest::GetKeys(KVCache** out) const {
    if (out == nullptr)
        return;
    if (*out == nullptr) {
        *out = new KVCache;
    } else {
        (*out)->clear();
    }
    auto addAll = [out](long key, const std::vector<long>& choices) {
        for (long option : choices)
            (*out)->add({key, option});
    };
    // Identifier order: negative keys, the dense table, then the large keys.
    auto sparse = mSparse.begin();
    for (; sparse != mSparse.end() && sparse->first < 0; ++sparse)
        addAll(sparse->first, sparse->second);
    for (std::size_t key = 0; key < mDenseSlot.size(); ++key)
        if (mDenseSlot[key] != 0)
            addAll(static_cast<long>(key), mChoices[mDenseSlot[key] - 1]);
    for (; sparse != mSparse.end(); ++sparse)
        addAll(sparse->first, sparse->second);
}

void KeyForest::clear() {
    mDenseSlot.clear();
    mChoices.clear();
    mSparse.clear();
}
