// vexta-jobdata: the CUPS filter of the Vexta queue. It reads the job-data
// file the job's options name (under the panel's job-data key) and puts its
// snippets into the PostScript job on its way to the printer.
//
//   vexta-jobdata job-id user title copies options [file]
//
// The job comes from the file or standard input and goes to standard output.
// A job without job data passes through unchanged; job data that cannot be
// used (missing, damaged, foreign) is reported in the scheduler's log and the
// job is printed without it. Job data is used only from the user who may
// have written it, and only when no one else can have changed it.
#include <cups/cups.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "credentials/BundleID.h"
#include "joboutput/JobDataApplier.h"
#include "joboutput/JobDataFile.h"
#include "platform/cf/CFString.h"

namespace {

// The option that names the job-data file.
std::string JobDataKey() {
    auto key = cf::Adopt(CreatePostscriptDataFileKey());
    return key ? key->ToUTF8() : std::string();
}

std::optional<std::string> OptionValue(const char* options, const std::string& name) {
    cups_option_t* list = nullptr;
    int count = cupsParseOptions(options ? options : "", 0, &list);
    const char* value = cupsGetOption(name.c_str(), count, list);
    std::optional<std::string> result;
    if (value)
        result = value;
    cupsFreeOptions(count, list);
    return result;
}

// Who may have written the job data: the job's user for a file of the
// temporary folder; for one of the cache folder the receiver, which the print
// system runs as the user it runs this filter as.
std::optional<uid_t> JobDataWriter(bool inCache, const char* user, std::string& reason) {
    if (inCache)
        return geteuid();
    if (const passwd* entry = getpwnam(user))
        return entry->pw_uid;
    reason = "the job's user is not known on this system";
    return std::nullopt;
}

// The largest destination copy, unless VEXTA_DESTINATION_MAX_BYTES says
// otherwise: the cache folder is shared, a job must not fill it.
constexpr std::size_t kDefaultDestinationLimit = std::size_t{512} << 20;

std::size_t DestinationLimit() {
    const char* text = std::getenv("VEXTA_DESTINATION_MAX_BYTES");
    if (!text || !*text)
        return kDefaultDestinationLimit;
    char* end = nullptr;
    unsigned long long value = std::strtoull(text, &end, 10);
    return *end || text[0] == '-' ? kDefaultDestinationLimit : static_cast<std::size_t>(value);
}

// A copy of the job in the destination file: written to a hidden temporary
// file, then linked to its name, which replaces nothing (not even a link).
struct DestinationCopy {
    int fd = -1;
    std::string path, temp;

    bool Open(const std::string& destination) {
        path = destination;
        std::size_t slash = destination.rfind('/') + 1;
        temp = destination.substr(0, slash) + "." + destination.substr(slash) + ".vexta-XXXXXX";
        fd = mkostemp(temp.data(), O_CLOEXEC);
        if (fd >= 0 && fchmod(fd, 0644) != 0) {
            close(fd);
            unlink(temp.c_str());
            fd = -1;
        }
        return fd >= 0;
    }
    void Finish(bool good, bool cut) {
        if (fd < 0)
            return;
        good = close(fd) == 0 && good;
        fd = -1;
        if (cut)
            std::fprintf(stderr, "WARNING: the job is larger than its destination may hold; "
                                 "no copy saved\n");
        else if (!good)
            std::fprintf(stderr, "WARNING: the job could not be saved to its destination\n");
        else if (link(temp.c_str(), path.c_str()) != 0)
            std::fprintf(stderr, "WARNING: the job could not be saved to its destination: %s\n",
                         errno == EEXIST ? "a file of that name exists" : std::strerror(errno));
        unlink(temp.c_str());
    }
};

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 6 || argc > 7) {
        std::fprintf(stderr, "Usage: %s job-id user title copies options [file]\n", argv[0]);
        return 1;
    }
    std::signal(SIGPIPE, SIG_IGN);
    int in = 0;
    if (argc == 7) {
        in = open(argv[6], O_RDONLY | O_CLOEXEC);
        if (in < 0) {
            std::fprintf(stderr, "ERROR: Unable to open print file \"%s\": %s\n", argv[6],
                         std::strerror(errno));
            return 1;
        }
    }

    std::vector<JobDataEntry> entries;
    if (auto name = OptionValue(argv[5], JobDataKey())) {
        std::string reason;
        bool inCache = false;
        auto path = JobDataApplier::ResolveJobDataPath(*name, reason, &inCache);
        std::optional<uid_t> writer;
        if (path)
            writer = JobDataWriter(inCache, argv[2], reason);
        std::optional<std::vector<JobDataEntry>> read;
        if (writer)
            read = JobDataFile::Read(*path, reason, writer);
        if (read)
            entries = std::move(*read);
        else
            std::fprintf(stderr, "WARNING: Job data not used, printing the job without it: %s\n",
                         reason.c_str());
    }

    JobDataApplier applier(entries);
    DestinationCopy copy;
    if (applier.Destination()) {
        std::string reason;
        auto destination = JobDataApplier::ResolveDestination(*applier.Destination(), reason);
        if (!destination)
            std::fprintf(stderr, "WARNING: Job destination ignored: %s\n", reason.c_str());
        else if (!copy.Open(*destination))
            std::fprintf(stderr, "WARNING: Job destination cannot be written: %s\n",
                         std::strerror(errno));
    }
    bool good = applier.Apply(in, 1, copy.fd, DestinationLimit());
    copy.Finish(good, applier.CopyCut());
    if (in != 0)
        close(in);
    if (!good) {
        std::fprintf(stderr, "ERROR: %s\n", applier.Error().c_str());
        return 1;
    }
    if (!entries.empty())
        std::fprintf(stderr, "DEBUG: Job data applied (%zu entries)\n", entries.size());
    return 0;
}
