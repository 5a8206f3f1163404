// Shared by the job-output tests: a known job-note key table, small PPD
// documents parsed from text, and the entries of a ticket.
#pragma once

#include "ppdx/DocumentTestSupport.h"

#include "joboutput/JobDataFile.h"
#include "joboutput/KWOJobNote.h"

#include <optional>
#include <string>
#include <vector>

namespace joboutput_test {

// Byte i of the test table is 7i + 3 (mod 256); the vectors the tests compare
// with were computed from it with the openssl command line.
inline KWOJobNote::KeyTable TestKeyTable() {
    KWOJobNote::KeyTable table{};
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return table;
}

// Installs a key table for the life of the object and puts the old one back.
class ScopedKeyTable {
public:
    explicit ScopedKeyTable(std::optional<KWOJobNote::KeyTable> table)
        : saved(KWOJobNote::GetKeyTable()) {
        KWOJobNote::SetKeyTable(table);
    }
    ~ScopedKeyTable() { KWOJobNote::SetKeyTable(saved); }

private:
    std::optional<KWOJobNote::KeyTable> saved;
};

// Entries as "site:text" lines, for compact comparisons.
inline std::vector<std::string> Lines(const std::vector<JobDataEntry>& entries) {
    std::vector<std::string> out;
    for (const JobDataEntry& e : entries)
        out.push_back(std::to_string(e.site) + ":" + e.bytes);
    return out;
}

} // namespace joboutput_test
