/*
 * Converts job data between a list of (site, bytes) entries and a property list whose root array
 * alternates a number and a data element. Write flattens the entries into that array. Read opens
 * and checks the file, then hands its text to Parse. Parse requires a property list with an array
 * root and passes it to FromArray, which checks the pairing, the entry count and each site before
 * it builds any entry. Each refusal sets reason, and Read puts the path in front of it.
 */
#include "joboutput/JobDataFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/cf/CFArray.h"
#include "platform/cf/CFData.h"
#include "platform/cf/CFNumber.h"
#include "platform/cf/PropertyList.h"

bool JobDataFile::Write(const std::vector<JobDataEntry>& entries, std::string& xml) {
    auto array = cf::Adopt(cf::MutableArray::Create());
    // Each entry adds two consecutive elements, site then bytes, so elements 2k and 2k+1 belong to
    // entry k; FromArray expects exactly this layout.
    for (const JobDataEntry& entry : entries) {
        auto site = cf::Adopt(cf::Number::Create(entry.site));
        auto bytes = cf::Adopt(cf::Data::Create(entry.bytes));
        array->Append(site.get());
        array->Append(bytes.get());
    }
    return cf::WritePropertyList(*array, xml);
}

std::optional<std::vector<JobDataEntry>> JobDataFile::FromArray(const cf::Array& array,
                                                                std::string& reason) {
    // An odd count would leave a site without its data, so the whole array is refused before any
    // entry is built.
    if (array.Count() % 2 != 0) {
        reason = "the job data has an odd number of elements";
        return std::nullopt;
    }
    // The limit counts pairs, not elements: 200002 elements make 100001 entries, which is more
    // than kMaxEntries, so the array is refused.
    if (array.Count() / 2 > kMaxEntries) {
        reason = "the job data has too many entries";
        return std::nullopt;
    }
    std::vector<JobDataEntry> entries;
    entries.reserve(array.Count() / 2);
    for (std::size_t i = 0; i < array.Count(); i += 2) {
        const auto* site = array.GetValueAtIndexAs<cf::Number>(i);
        const auto* bytes = array.GetValueAtIndexAs<cf::Data>(i + 1);
        // A real number is refused even when its value is whole, such as 81.0, rather than being
        // converted to an integer site.
        if (!site || site->IsReal() || !bytes) {
            reason = "job-data entry " + std::to_string(i / 2) + " is not a site and its data";
            return std::nullopt;
        }
        // The value is cast to PostScriptInjectionSite only after IsKnownInjectionSite accepts it,
        // so an unknown number never becomes a site.
        if (!IsKnownInjectionSite(site->Int64Value())) {
            reason = "job-data entry " + std::to_string(i / 2) + " names the unknown site " +
                     std::to_string(site->Int64Value());
            return std::nullopt;
        }
        // The bytes are copied into an owned string, so the entries stay valid after the property
        // list is released.
        entries.push_back({static_cast<PostScriptInjectionSite>(site->Int64Value()),
                           std::string(bytes->View())});
    }
    return entries;
}

std::optional<std::vector<JobDataEntry>> JobDataFile::Parse(std::string_view text,
                                                            std::string& reason) {
    // The size is checked here as well as in Read, so text that does not come from a file is
    // bounded too.
    if (text.size() > kMaxFileSize) {
        reason = "the job data is larger than " + std::to_string(kMaxFileSize) + " bytes";
        return std::nullopt;
    }
    std::string error;
    auto root = cf::ReadPropertyList(text, &error);
    if (!root) {
        reason = "the job data is not a property list";
        return std::nullopt;
    }
    // A root of any other type, such as a dictionary, is refused.
    const auto* array = cf::As<cf::Array>(root.get());
    if (!array) {
        reason = "the job data is not an array";
        return std::nullopt;
    }
    return FromArray(*array, reason);
}

std::optional<std::vector<JobDataEntry>> JobDataFile::Read(const std::string& path,
                                                           std::string& reason,
                                                           std::optional<uid_t> writer) {
    // O_NOFOLLOW makes open fail when the last path component is a symbolic link. O_NONBLOCK keeps
    // open from waiting on a FIFO, which the S_ISREG check then refuses.
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        reason = "the job-data file " + path + " cannot be opened: " + std::strerror(errno);
        return std::nullopt;
    }
    struct stat info {};
    // The checks use fstat on the open descriptor, so they apply to the very file that is read,
    // whatever the path names later.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        reason = "the job-data file " + path + " is not a regular file";
        return std::nullopt;
    }
    // Without a writer, neither the owner nor the mode is checked; with one, the owner must match
    // exactly.
    if (writer && info.st_uid != *writer) {
        close(fd);
        reason = "the job-data file " + path + " belongs to user " + std::to_string(info.st_uid) +
                 ", not to user " + std::to_string(*writer);
        return std::nullopt;
    }
    // A file that its group or others can write is refused even when its owner matches.
    if (writer && (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        close(fd);
        reason = "the job-data file " + path + " can be written by others";
        return std::nullopt;
    }
    if (static_cast<std::size_t>(info.st_size) > kMaxFileSize) {
        close(fd);
        reason = "the job-data file " + path + " is larger than " +
                 std::to_string(kMaxFileSize) + " bytes";
        return std::nullopt;
    }
    // The buffer is one byte larger than the stat size, so a file that grew after fstat yields
    // st_size+1 bytes; at most that many are ever read.
    std::string text(static_cast<std::size_t>(info.st_size) + 1, '\0');
    std::size_t have = 0;
    // The loop retries on EINTR and stops on end of file, on another error or when the buffer is
    // full; the bytes read so far are kept.
    while (have < text.size()) {
        ssize_t got = read(fd, text.data() + have, text.size() - have);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        have += static_cast<std::size_t>(got);
    }
    close(fd);
    text.resize(have);
    // Parse checks the size again on the bytes actually read, so a file at the limit that then
    // grew by one byte is refused there.
    auto entries = Parse(text, reason);
    if (!entries)
        reason = path + ": " + reason;
    return entries;
}
