// The job filter's reading of a job-data file: any bytes are either refused
// with a reason, or give entries that write back to a file reading the same,
// and that the filter applies to a small job without losing the job's own
// text.
#include "joboutput/JobDataApplier.h"
#include "joboutput/JobDataFile.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view kJob = "%!PS-Adobe-3.0\n%%EndComments\n%%BeginSetup\n"
                                  "%%BeginFeature: *KWDuplex None\nD\n%%EndFeature\n%%EndSetup\n"
                                  "%%Page: 1 1\nPAGE-TEXT showpage\n%%EOF\n";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    std::string reason;
    auto entries = JobDataFile::Parse({reinterpret_cast<const char*>(data), size}, reason);
    if (!entries) {
        if (reason.empty())
            std::abort();
        return 0;
    }
    std::string xml;
    if (!JobDataFile::Write(*entries, xml))
        std::abort();
    auto again = JobDataFile::Parse(xml, reason);
    if (!again || *again != *entries)
        std::abort();

    int in = memfd_create("in", 0), out = memfd_create("out", 0);
    if (in < 0 || out < 0 || write(in, kJob.data(), kJob.size()) != static_cast<ssize_t>(kJob.size()))
        std::abort();
    lseek(in, 0, SEEK_SET);
    JobDataApplier applier(*entries);
    if (!applier.Apply(in, out))
        std::abort();
    std::string result(static_cast<size_t>(lseek(out, 0, SEEK_END)), '\0');
    if (pread(out, result.data(), result.size(), 0) != static_cast<ssize_t>(result.size()) ||
        result.find("PAGE-TEXT showpage\n") == std::string::npos)
        std::abort();
    close(in);
    close(out);
    return 0;
}
