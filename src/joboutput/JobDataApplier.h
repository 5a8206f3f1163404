// JobDataApplier: puts the job data into a PostScript job while it streams
// through, as the print system's job filter does:
//   30, 504  job-note and layout lines in the header comments (right after
//            the first line, so that they come before the document's own);
//   501      driver comments after the header comments;
//   81       feature code at the end of the document setup, each snippet
//            framed by "[{" and "} stopped cleartomark" as the print system
//            frames PPD code, then 72 and 73;
//   -9       the document's own feature blocks for these keywords left out;
//   900      the destination path (the caller saves a copy there).
// A document with no setup section gets one after its prolog or before its
// first page; one without page comments, before its first code. Anything that is not a snippet (the document) passes through
// byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "joboutput/JobDataFile.h"

class JobDataApplier {
public:
    explicit JobDataApplier(const std::vector<JobDataEntry>& entries);

    // Streams the job from `in` to `out` (and to `copy` when it is not -1;
    // the copy stops before it would pass `copyLimit` bytes: see CopyCut).
    // False when reading or writing failed (the reason in Error()).
    bool Apply(int in, int out, int copy = -1, std::size_t copyLimit = SIZE_MAX);
    const std::string& Error() const { return mError; }
    // The copy of the last Apply stopped at its limit and is incomplete.
    bool CopyCut() const { return mCopyCut; }

    // The destination path of the job data (site 900), if any.
    const std::optional<std::string>& Destination() const { return mDestination; }
    // Feature keywords whose own code is left out.
    const std::unordered_set<std::string>& SuppressedFeatures() const { return mSuppressed; }

    // The file a job-data name stands for: "/tmp/Vexta.temp<id>" or
    // "/Library/Caches/KWO/Vexta.temp<id>" (id: letters, digits and "-"),
    // resolved under the system root. Nothing, with a reason, for any other name.
    // `inCache` tells which of the two (the job's user writes the first, the
    // print system's side the second).
    static std::optional<std::string> ResolveJobDataPath(std::string_view name,
                                                         std::string& reason,
                                                         bool* inCache = nullptr);
    // The file a destination path stands for: "Library/Caches/KWO/<name>" with
    // a plain file name, resolved under the system root; nothing otherwise,
    // nor for a name the exchange's own files have (reply files, the
    // receiver's hidden files, the address list, job data).
    static std::optional<std::string> ResolveDestination(std::string_view path,
                                                         std::string& reason);

private:
    class Stream;
    std::string mHeader;   // 30, 504
    std::string mDriver;   // 501
    std::string mSetup;    // 81, then 72 and 73
    std::unordered_set<std::string> mSuppressed;
    std::optional<std::string> mDestination;
    std::string mError;
    bool mCopyCut = false;
};
