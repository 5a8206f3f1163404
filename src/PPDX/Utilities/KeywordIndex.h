// KeywordIndex: which of a fixed set of keywords a token is, for the line
// dispatch that looks up every keyword line of a file. Keywords are bucketed
// by length at compile time, so a token is compared only with the few
// keywords of its own length, and a token of a length no keyword has costs
// one load.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

template <size_t Count, size_t MaxLength = 32, size_t PerLength = 3>
class KeywordIndex {
    static_assert(Count < 255, "an index is kept in one byte");

public:
    static constexpr int kNone = -1;

    // A keyword longer than MaxLength, or more than PerLength keywords of one
    // length, fails the compile-time construction.
    consteval explicit KeywordIndex(std::array<std::string_view, Count> const& keywords)
        : words(keywords) {
        for (size_t i = 0; i < Count; ++i) {
            size_t const n = keywords[i].size();
            if (n > MaxLength)
                throw "keyword too long";
            size_t slot = 0;
            while (slot < PerLength && buckets[n][slot] != 0)
                ++slot;
            if (slot == PerLength)
                throw "too many keywords of one length";
            buckets[n][slot] = static_cast<uint8_t>(i + 1);
        }
    }

    // The index of token among the keywords, or kNone.
    constexpr int Find(std::string_view token) const {
        if (token.size() > MaxLength)
            return kNone;
        for (uint8_t entry : buckets[token.size()]) {
            if (entry == 0)
                return kNone;
            if (words[entry - 1] == token)
                return entry - 1;
        }
        return kNone;
    }

private:
    std::array<std::string_view, Count> words;
    std::array<std::array<uint8_t, PerLength>, MaxLength + 1> buckets{};
};
