// The job-data file: an XML property list whose root array holds pairs of an
// integer (the injection site) and a data element (the snippet's bytes), in
// the order the snippets were added. Writing it, and reading one that came
// from outside (checked: anything else is refused with a reason).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "joboutput/PostScriptInjectionSite.h"

namespace cf {
class Array;
}

struct JobDataEntry {
    PostScriptInjectionSite site = 0;
    std::string bytes;
    bool operator==(const JobDataEntry&) const = default;
};

class JobDataFile {
public:
    // A job-data file larger than this is not one of ours.
    static constexpr std::size_t kMaxFileSize = 16 * 1024 * 1024;
    static constexpr std::size_t kMaxEntries = 100000;

    // The entries as property-list text; false when they cannot be written.
    static bool Write(const std::vector<JobDataEntry>& entries, std::string& xml);
    // The entries of a cf array of pairs; nothing (with a reason) when it is not one.
    static std::optional<std::vector<JobDataEntry>> FromArray(const cf::Array& array,
                                                              std::string& reason);
    // Parses property-list text; nothing (with a reason) for anything but an
    // array of (known site, data) pairs within the limits.
    static std::optional<std::vector<JobDataEntry>> Parse(std::string_view text,
                                                          std::string& reason);
    // Reads and parses a file, never following a link; nothing (with a
    // reason) when it cannot be read or is not a job-data file. With a
    // writer, also nothing unless that user owns the file and no one else
    // can write it.
    static std::optional<std::vector<JobDataEntry>> Read(const std::string& path,
                                                         std::string& reason,
                                                         std::optional<uid_t> writer = {});
};
