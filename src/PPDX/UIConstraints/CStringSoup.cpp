#include "PPDX/UIConstraints/CStringSoup.h"

#include <cstring>

namespace {

constexpr std::size_t kReservedEntries = 512;
constexpr std::size_t kBlockSize = 64 * 1024;

} // namespace

CStringSoup::CStringSoup() {
    mEntries.reserve(kReservedEntries);
    mIds.reserve(kReservedEntries);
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

long CStringSoup::Insert(const char* text) {
    if (text == nullptr)
        return -1;
    std::string_view view(text);
    auto it = mIds.find(view);
    if (it != mIds.end())
        return it->second;
    const char* copy = Store(view);
    mEntries.push_back(copy);
    long id = static_cast<long>(mEntries.size()) - 1;
    mIds.emplace(std::string_view(copy, view.size()), id);
    return id;
}

const char* CStringSoup::Find(long id) const {
    if (id < 0 || static_cast<std::size_t>(id) >= mEntries.size())
        return nullptr;
    return mEntries[static_cast<std::size_t>(id)];
}

long CStringSoup::Find(const char* text) const {
    if (text == nullptr)
        return -1;
    auto it = mIds.find(std::string_view(text));
    return it == mIds.end() ? -1 : it->second;
}

void CStringSoup::Clear() {
    mEntries.clear();
    mIds.clear();
    mBlocks.clear();
    mBlockFree = 0;
    mBlockNext = nullptr;
}

std::size_t CStringSoup::size() const {
    return mEntries.size();
}
