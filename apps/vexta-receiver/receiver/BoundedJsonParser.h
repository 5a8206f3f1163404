// Parses a controller's answer with the nesting depth and the number of
// values bounded, so that what the parse builds stays in proportion to the
// answer limit: a few megabytes of "[" or of "[]," would otherwise cost
// hundreds of megabytes of nodes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace vexta::receiver {

class BoundedJsonParser {
public:
    // Far above any answer of the protocol (a launch answer nests 6 deep and
    // holds a few hundred values).
    static constexpr size_t kMaxDepth = 32;
    static constexpr size_t kMaxValues = 1u << 18; // object keys count as values

    // False, with the reason in `detail`, when the text is not JSON or is over a bound.
    static bool Parse(std::string_view text, nlohmann::json& value, std::string& detail);
};

} // namespace vexta::receiver
