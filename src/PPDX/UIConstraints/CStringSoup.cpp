#include "PPDX/UIConstraints/CStringSoup.h"

#include <cstring>

namespace {

constexpr std::size_t kReservedEntries = 512;
constexpr std::size_t kBlockSize = 64 * 1024;

// Keywords are short: eight bytes at a time, each folded in with a multiply.
std::uint32_t HashBytes(std::string_view text) {
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
    std::uint64_t h = text.size() * kMultiplier;
    const char* p = text.data();
    std::size_t n = text.size();
    for (; n >= 8; p += 8, n -= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        h = (h ^ word) * kMultiplier;
        h ^= h >> 29;
    }
    if (n > 0) {
        std::uint64_t word = 0;
        for (std::size_t i = 0; i < n; ++i)
            word |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
        h = (h ^ word) * kMultiplier;
        h ^= h >> 29;
    }
    h *= kMultiplier;
    return static_cast<std::uint32_t>(h >> 32);
}

} // namespace

CStringSoup::CStringSoup() {
    mEntries.reserve(kReservedEntries);
    mSlots.assign(2 * kReservedEntries, 0);
}

CStringSoup::~CStringSoup() = default;

const char* CStringSoup::Store(std::string_view text) {
    std::size_t need = text.size() + 1;
    char* copy;
    if (need > kBlockSize / 4) {
        // A long string gets a block of its own, leaving the current one to fill.
        mBlocks.push_back(std::make_unique<char[]>(need));
        copy = mBlocks.back().get();
    } else {
        if (need > mBlockFree) {
            mBlocks.push_back(std::make_unique<char[]>(kBlockSize));
            mBlockNext = mBlocks.back().get();
            mBlockFree = kBlockSize;
        }
        copy = mBlockNext;
        mBlockNext += need;
        mBlockFree -= need;
    }
    std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    return copy;
}

std::size_t CStringSoup::Probe(std::string_view text, std::uint32_t hash) const {
    const std::size_t mask = mSlots.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const std::uint32_t slot = mSlots[at];
        if (slot == 0)
            return at;
        const Entry& entry = mEntries[slot - 1];
        if (entry.hash == hash && entry.length == text.size() &&
            std::memcmp(entry.text, text.data(), text.size()) == 0)
            return at;
    }
}

void CStringSoup::Grow() {
    std::vector<std::uint32_t> slots(2 * mSlots.size(), 0);
    const std::size_t mask = slots.size() - 1;
    for (std::size_t id = 0; id < mEntries.size(); ++id) {
        std::size_t at = mEntries[id].hash & mask;
        while (slots[at] != 0)
            at = (at + 1) & mask;
        slots[at] = static_cast<std::uint32_t>(id + 1);
    }
    mSlots.swap(slots);
}

long CStringSoup::Insert(const char* text) {
    if (text == nullptr)
        return -1;
    const std::string_view view(text);
    const std::uint32_t hash = HashBytes(view);
    std::size_t at = Probe(view, hash);
    if (mSlots[at] != 0)
        return static_cast<long>(mSlots[at]) - 1;
    if (2 * (mEntries.size() + 1) > mSlots.size()) {
        Grow();
        at = Probe(view, hash);
    }
    mEntries.push_back({Store(view), view.size(), hash});
    mSlots[at] = static_cast<std::uint32_t>(mEntries.size());
    return static_cast<long>(mEntries.size()) - 1;
}

const char* CStringSoup::Find(long id) const {
    if (id < 0 || static_cast<std::size_t>(id) >= mEntries.size())
        return nullptr;
    return mEntries[static_cast<std::size_t>(id)].text;
}

long CStringSoup::Find(const char* text) const {
    if (text == nullptr)
        return -1;
    const std::string_view view(text);
    const std::uint32_t slot = mSlots[Probe(view, HashBytes(view))];
    return static_cast<long>(slot) - 1;
}

void CStringSoup::Clear() {
    mEntries.clear();
    mSlots.assign(2 * kReservedEntries, 0);
    mBlocks.clear();
    mBlockFree = 0;
    mBlockNext = nullptr;
}

std::size_t CStringSoup::size() const {
    return mEntries.size();
}
