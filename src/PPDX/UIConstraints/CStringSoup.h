// CStringSoup: the table in which every key and option string of the
// constraint store is interned once; a string's identifier is its index.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

class CStringSoup {
public:
    CStringSoup();
    CStringSoup(const CStringSoup&) = delete;
    CStringSoup& operator=(const CStringSoup&) = delete;
    virtual ~CStringSoup();

    // Identifier of the string, interning a copy when it is new; -1 for null.
    virtual long Insert(const char* text);
    // The same for a string that need not be terminated.
    long InsertView(std::string_view text);
    // The string with that identifier, or null.
    virtual const char* Find(long id) const;
    // Identifier of the string, or -1 when it was never interned.
    virtual long Find(const char* text) const;
    virtual void Clear();
    virtual std::size_t size() const;
    // Changes on every Clear(): identifiers kept from before name nothing.
    std::uint32_t Generation() const { return mGeneration; }

    // True when the n bytes at a and at b are the same. Keywords are short:
    // a few overlapping loads instead of a call.
    static bool SameBytes(const char* a, const char* b, std::size_t n) {
        if (n >= 8) {
            for (std::size_t at = 0; at + 8 < n; at += 8)
                if (Load<std::uint64_t>(a + at) != Load<std::uint64_t>(b + at))
                    return false;
            return Load<std::uint64_t>(a + n - 8) == Load<std::uint64_t>(b + n - 8);
        }
        if (n >= 4)
            return Load<std::uint32_t>(a) == Load<std::uint32_t>(b) &&
                   Load<std::uint32_t>(a + n - 4) == Load<std::uint32_t>(b + n - 4);
        for (std::size_t at = 0; at < n; ++at)
            if (a[at] != b[at])
                return false;
        return true;
    }

private:
    template <class T> static T Load(const char* p) {
        T value;
        std::memcpy(&value, p, sizeof value);
        return value;
    }

    struct Entry {
        const char* text;
        std::uint32_t length;
        std::uint32_t hash;
    };
    // Entries live in chunks of a fixed size: the table grows without ever
    // holding two copies of itself, and wastes at most one chunk.
    static constexpr std::size_t kChunkBits = 6;
    static constexpr std::size_t kChunkSize = std::size_t{1} << kChunkBits;

    const char* Store(std::string_view text);
    // The slot that holds the string, or the empty slot where it would go.
    std::size_t Probe(std::string_view text, std::uint32_t hash) const;
    void Grow();
    const Entry& At(std::size_t id) const { return mChunks[id >> kChunkBits][id & (kChunkSize - 1)]; }
    void Append(const Entry& entry);

    std::vector<std::unique_ptr<Entry[]>> mChunks;
    std::size_t mCount = 0;
    // Open-addressed index of the entries, 0 when free; its size is a power
    // of two, at most half full. A slot holds identifier + 1 in the bits of
    // the mask and the hash's own bits above them, so that a probe passes
    // over other strings without reading their entries.
    std::vector<std::uint32_t> mSlots;
    // The copies live in large blocks, so interning thousands of short
    // keywords costs one allocation per block.
    std::vector<std::unique_ptr<char[]>> mBlocks;
    std::size_t mBlockFree = 0;
    char* mBlockNext = nullptr;
    // Blocks start small and double: a small file's strings take a few KB.
    std::size_t mNextBlockSize = 0;
    std::uint32_t mGeneration = 0;
};
