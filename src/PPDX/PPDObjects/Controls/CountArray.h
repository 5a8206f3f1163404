// CountArray: the counters a control list keeps per kind of control, taken
// once, when a control is added.
#pragma once

#include <cstdint>

struct CountArray {
    CountArray();

    std::int64_t total;
    std::int64_t orphans;       // added without a parent
    std::int64_t hidden;        // added while not visible
    std::int64_t orphansHidden; // both
};
