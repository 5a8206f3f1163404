// CountArray: the counters a control list keeps per kind of control, taken
// once, when a control is added.
#pragma once

#include <cstdint>

struct CountArray {
    CountArray();

    std::int32_t total;
    std::int32_t orphans;       // added without a parent
    std::int32_t hidden;        // added while not visible
    std::int32_t orphansHidden; // both
};
