// CStringSoup: the table in which every key and option string of the
// constraint store is interned once; a string's identifier is its index.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

class CStringSoup {
public:
    CStringSoup();
    CStringSoup(const CStringSoup&) = delete;
    CStringSoup& operator=(const CStringSoup&) = delete;
    virtual ~CStringSoup();

    // Identifier of the string, interning a copy when it is new; -1 for null.
    virtual long Insert(const char* text);
    // The string with that identifier, or null.
    virtual const char* Find(long id) const;
    // Identifier of the string, or -1 when it was never interned.
    virtual long Find(const char* text) const;
    virtual void Clear();
    virtual std::size_t size() const;

private:
    const char* Store(std::string_view text);

    std::vector<const char*> mEntries;
    // Byte-exact lookup of the entries; every identifier is a string's first
    // (and only) index.
    std::unordered_map<std::string_view, long> mIds;
    // The copies live in large blocks, so interning thousands of short
    // keywords costs one allocation per block.
    std::vector<std::unique_ptr<char[]>> mBlocks;
    std::size_t mBlockFree = 0;
    char* mBlockNext = nullptr;
};
