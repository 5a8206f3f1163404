// ControlIndex: the document's controls by keyword, each keyword's controls in
// the order they were added. A document looks its controls up by keyword
// while it parses (duplicates, shortcuts, the print size) and for every
// value the panel sets; the keyword text belongs to the control.
#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

class PPDXControl;

class ControlIndex {
public:
    void Add(std::string_view keyword, PPDXControl* control);
    // The first control of that keyword, in the order added, for which
    // accept(control) is true; null when there is none.
    template <typename Accept>
    PPDXControl* FindFirst(std::string_view keyword, Accept accept) const {
        auto found = mChains.find(keyword);
        if (found == mChains.end())
            return nullptr;
        for (std::uint32_t at = found->second.first; at != kEnd; at = mLinks[at].next)
            if (accept(mLinks[at].control))
                return mLinks[at].control;
        return nullptr;
    }
    void Clear();

private:
    static constexpr std::uint32_t kEnd = UINT32_MAX;

    // Keywords are nearly always unique: one chain link per control in one
    // array, rather than an array per keyword.
    struct Link {
        PPDXControl* control;
        std::uint32_t next;
    };
    struct Chain {
        std::uint32_t first;
        std::uint32_t last;
    };
    std::unordered_map<std::string_view, Chain> mChains;
    std::vector<Link> mLinks;
};
