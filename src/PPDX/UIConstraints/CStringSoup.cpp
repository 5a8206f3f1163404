/*
 * Interns strings: each distinct byte sequence is copied once into arena blocks and given the next
 * identifier, which indexes a chunked array of entries (pointer, length, hash). An open-addressed
 * table of 32-bit slots maps a string's hash to its identifier. Probe serves both lookup and the
 * choice of a free slot, and Grow rebuilds the table from the stored hashes. Copies stay at their
 * address until Clear, which frees everything and bumps the generation.
 */
#include "PPDX/UIConstraints/CStringSoup.h"

#include <cstring>

namespace {

constexpr std::size_t kInitialSlots = 64;
constexpr std::size_t kFirstBlockSize = 1024;
// Strings whose copy needs more than a quarter of this (over 16384 bytes) get blocks of their own
// in Store.
constexpr std::size_t kBlockSize = 64 * 1024;

#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
std::uint64_t le64(std::uint64_t v) { return __builtin_bswap64(v); }
std::uint32_t le32(std::uint32_t v) { return __builtin_bswap32(v); }
#else
std::uint64_t le64(std::uint64_t v) { return v; }
std::uint32_t le32(std::uint32_t v) { return v; }
#endif

// Keywords are short: eight bytes at a time, each folded in with a multiply.
std::uint32_t HashBytes(std::string_view text) {
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
    // The length is fed in first, so texts whose tail words come out equal, such as "a" and "a"
    // plus a zero byte, start from different states.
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
        // The last bytes as one little-endian word, read in at most two loads
        // that may overlap (never outside the text).
        auto byte = [](char c) { return static_cast<std::uint64_t>(static_cast<unsigned char>(c)); };
        std::uint64_t word;
        if (text.size() >= 8) {
            std::memcpy(&word, p + n - 8, 8);
            // Example: 11 bytes leave n = 3. The load takes bytes 3 to 10, and the shift by 40
            // keeps only bytes 8 to 10, in the low 24 bits.
            word = le64(word) >> (8 * (8 - n));
        } else if (n >= 4) {
            std::uint32_t low, high;
            std::memcpy(&low, p, 4);
            std::memcpy(&high, p + n - 4, 4);
            // For n = 6 the high load starts at byte 2 and shifts by 16, so the overlapping bytes
            // 2 and 3 land where the low load already put them, and the OR gives the exact
            // six-byte value.
            word = le32(low) | (static_cast<std::uint64_t>(le32(high)) << (8 * (n - 4)));
        } else {
            // For n = 3 this places bytes 0, 1 and 2 at shifts 0, 8 and 16. For n = 1 all three
            // terms are byte 0 at shift 0.
            word = byte(p[0]) | (byte(p[n / 2]) << (8 * (n / 2))) | (byte(p[n - 1]) << (8 * (n - 1)));
        }
        h = (h ^ word) * kMultiplier;
        h ^= h >> 29;
    }
    h *= kMultiplier;
    // The top 32 bits of the final product are returned. Its low bits under the mask pick the home
    // slot, and the rest become the slot's tag.
    return static_cast<std::uint32_t>(h >> 32);
}

// A slot's word: the identifier + 1 (below the table's size, as the table is
// at most half full) under the mask, the hash's bits above it.
std::uint32_t Slot(std::uint32_t hash, std::size_t id, std::size_t mask) {
    // Example: hash 0xABCD1234, mask 63 and id 5 give 0xABCD1200 | 6 = 0xABCD1206. The + 1 keeps
    // every used slot nonzero, even for id 0.
    return (hash & ~static_cast<std::uint32_t>(mask)) | static_cast<std::uint32_t>(id + 1);
}

} // namespace

CStringSoup::CStringSoup() {
    // The slot count must stay a power of two, as Probe, Grow and InsertView mask with size - 1.
    mSlots.assign(kInitialSlots, 0);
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
            // Sizes go 1024, 2048, 4096 and so on up to 64 KB, then every block is 64 KB. A string
            // that does not fit leaves the rest of the old block unused.
            std::size_t size = mNextBlockSize ? mNextBlockSize : kFirstBlockSize;
            while (size < need)
                size *= 2;
            mNextBlockSize = size < kBlockSize ? 2 * size : kBlockSize;
            mBlocks.push_back(std::make_unique<char[]>(size));
            mBlockNext = mBlocks.back().get();
            mBlockFree = size;
        }
        copy = mBlockNext;
        // Copies are packed with no alignment padding, each followed by its terminator.
        mBlockNext += need;
        mBlockFree -= need;
    }
    std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    return copy;
}

std::size_t CStringSoup::Probe(std::string_view text, std::uint32_t hash) const {
    const std::size_t mask = mSlots.size() - 1;
    const std::uint32_t tag = hash & ~static_cast<std::uint32_t>(mask);
    // The loop ends because the table is never more than half full, so an empty slot is always
    // reached.
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const std::uint32_t slot = mSlots[at];
        if (slot == 0)
            return at;
        // A differing tag means a different hash, so this cannot be the string and its entry is
        // not read.
        if ((slot & ~static_cast<std::uint32_t>(mask)) != tag)
            continue;
        const Entry& entry = At((slot & mask) - 1);
        if (entry.length == text.size() && SameBytes(entry.text, text.data(), text.size()))
            return at;
    }
}

void CStringSoup::Grow() {
    // Slots are rebuilt from each entry's stored hash. The mask gains a bit, so home positions and
    // tags change, while identifiers stay the same.
    std::vector<std::uint32_t> slots(2 * mSlots.size(), 0);
    const std::size_t mask = slots.size() - 1;
    for (std::size_t id = 0; id < mCount; ++id) {
        const std::uint32_t hash = At(id).hash;
        std::size_t at = hash & mask;
        while (slots[at] != 0)
            at = (at + 1) & mask;
        slots[at] = Slot(hash, id, mask);
    }
    mSlots.swap(slots);
}

long CStringSoup::Insert(const char* text) {
    if (text == nullptr)
        return -1;
    return InsertView(text);
}

long CStringSoup::InsertView(std::string_view view) {
    // An empty view may have no bytes behind it at all.
    if (view.data() == nullptr)
        view = std::string_view("", 0);
    const std::uint32_t hash = HashBytes(view);
    std::size_t at = Probe(view, hash);
    if (mSlots[at] != 0)
        return static_cast<long>(mSlots[at] & (mSlots.size() - 1)) - 1;
    // Example: with 64 slots and 32 strings, a 33rd makes 66 > 64, so the table goes to 128 and
    // the free slot is probed again, as the old position means nothing there.
    if (2 * (mCount + 1) > mSlots.size()) {
        Grow();
        at = Probe(view, hash);
    }
    Append({Store(view), static_cast<std::uint32_t>(view.size()), hash});
    mSlots[at] = Slot(hash, mCount - 1, mSlots.size() - 1);
    return static_cast<long>(mCount) - 1;
}

void CStringSoup::Append(const Entry& entry) {
    // A new chunk starts every 64 entries. Old chunks are kept, so written entries never move, and
    // fresh ones stay uninitialised until this write.
    if ((mCount & (kChunkSize - 1)) == 0)
        mChunks.push_back(std::make_unique_for_overwrite<Entry[]>(kChunkSize));
    mChunks.back()[mCount & (kChunkSize - 1)] = entry;
    ++mCount;
}

const char* CStringSoup::Find(long id) const {
    if (id < 0 || static_cast<std::size_t>(id) >= mCount)
        return nullptr;
    return At(static_cast<std::size_t>(id)).text;
}

long CStringSoup::Find(const char* text) const {
    if (text == nullptr)
        return -1;
    const std::string_view view(text);
    const std::uint32_t slot = mSlots[Probe(view, HashBytes(view))];
    // A string never interned probes to an empty slot, and 0 under the mask minus 1 gives -1.
    return static_cast<long>(slot & (mSlots.size() - 1)) - 1;
}

void CStringSoup::Clear() {
    // The blocks are freed below, so text pointers returned earlier no longer point at the
    // strings, and identifiers restart at 0.
    ++mGeneration;
    mChunks.clear();
    mCount = 0;
    mSlots.assign(kInitialSlots, 0);
    mBlocks.clear();
    mBlockFree = 0;
    mBlockNext = nullptr;
    mNextBlockSize = 0;
}

std::size_t CStringSoup::size() const {
    return mCount;
}
