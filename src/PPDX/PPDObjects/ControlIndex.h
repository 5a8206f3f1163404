// ControlIndex: the document's controls by keyword, each keyword's controls in
// the order they were added. A document looks its controls up by keyword
// while it parses (duplicates, shortcuts, the print size) and for every
// value the panel sets; the keyword text belongs to the control.
#pragma once

#include "PPDX/PPDObjects/KeywordSlots.h"

#include <cstdint>
#include <string_view>
#include <vector>

class PPDXControl;

class ControlIndex {
public:
    // Indexes the control under its keyword; a control without one is not indexed.
    void Add(PPDXControl* control);
    // The first control of that keyword, in the order added, for which
    // accept(control) is true; null when there is none.
    template <typename Accept>
    PPDXControl* FindFirst(std::string_view keyword, Accept accept) const {
        for (std::uint32_t at = Head(keyword); at != kEnd; at = mLinks[at].next)
            if (accept(mLinks[at].control))
                return mLinks[at].control;
        return nullptr;
    }
    void Clear();

private:
    static constexpr std::uint32_t kEnd = KeywordSlots::kNone;

    // One per control, in the order added. A keyword's first link heads its
    // chain and knows the chain's last link.
    struct Link {
        PPDXControl* control;
        std::uint32_t next;
        std::uint32_t last;
    };

    // The first link of the keyword's chain, or kEnd.
    std::uint32_t Head(std::string_view keyword) const;
    char const* KeywordAt(std::uint32_t link) const;

    std::vector<Link> mLinks;
    KeywordSlots mHeads;
};
