// KeywordSlots: a flat hash index from keywords to positions in an array its
// owner keeps. The keyword bytes stay with the owner and are read back
// through keyOf(position) only when hashes match: an index node and a key
// copy per entry cost more than most documents' names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

class KeywordSlots {
public:
    static constexpr std::uint32_t kNone = UINT32_MAX;

    static std::uint32_t HashOf(std::string_view keyword) {
        return static_cast<std::uint32_t>(std::hash<std::string_view>{}(keyword));
    }

    // The position indexed under keyword, or kNone.
    template <typename KeyOf> std::uint32_t Find(std::string_view keyword, KeyOf keyOf) const {
        if (mSlots.empty())
            return kNone;
        Slot const& slot = mSlots[Probe(keyword, HashOf(keyword), keyOf)];
        return slot.position ? slot.position - 1 : kNone;
    }

    // Indexes position under keyword unless the keyword is there already;
    // returns the position the keyword has afterwards.
    template <typename KeyOf>
    std::uint32_t Insert(std::string_view keyword, std::uint32_t position, KeyOf keyOf) {
        std::uint32_t const hash = HashOf(keyword);
        if (2 * (mCount + 1) > mSlots.size())
            Grow();
        Slot& slot = mSlots[Probe(keyword, hash, keyOf)];
        if (slot.position)
            return slot.position - 1;
        slot = {hash, position + 1};
        ++mCount;
        return position;
    }

    void Clear() {
        std::vector<Slot>().swap(mSlots);
        mCount = 0;
    }

private:
    struct Slot {
        std::uint32_t hash;
        std::uint32_t position; // position + 1; 0 for a free slot
    };

    template <typename KeyOf>
    std::size_t Probe(std::string_view keyword, std::uint32_t hash, KeyOf& keyOf) const {
        std::size_t const mask = mSlots.size() - 1;
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            Slot const& slot = mSlots[at];
            if (slot.position == 0 ||
                (slot.hash == hash && std::string_view(keyOf(slot.position - 1)) == keyword))
                return at;
        }
    }

    void Grow();

    std::vector<Slot> mSlots;
    std::size_t mCount = 0;
};
