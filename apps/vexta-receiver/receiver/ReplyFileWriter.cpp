/*
 * Writes files into one cache folder by creating a temporary file beside the target, filling it,
 * then renaming or hard-linking it into place, so readers see either no file or a complete one.
 * EnsureFolder builds the folder path and checks it can be written; WriteBytes, WriteWide and
 * CreateExclusive all go through WriteTemporary. Errors come back as text, marked as a set-up
 * fault when errno points at a folder or permission problem. RemoveStaleTemporaries, with
 * FinalNameOfTemporary, clears temporaries left by killed writers, and DecodeUTF8 feeds WriteWide.
 */
#include "receiver/ReplyFileWriter.h"

#include "platform/printing/SetUpFault.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vexta::receiver {

namespace {

// WriteWide copies each char32_t into a wchar_t and writes the raw bytes, which gives 32-bit
// characters only when wchar_t is four bytes.
static_assert(sizeof(wchar_t) == 4, "wide reply files hold 32-bit characters");

constexpr mode_t kReplyMode = 0644;

// A folder the receiver cannot write is the set-up's fault, not the
// command's: marked, the panel tells its user who can mend it.
bool IsSetUpFault(int error) {
    return error == EACCES || error == EPERM || error == EROFS || error == ENOENT ||
           error == ENOTDIR || error == ENOSPC || error == EDQUOT;
}

std::string SetUpFault(std::string text) {
    return std::string(platform::printing::kSetUpFaultMarker) + text;
}

std::string ErrorText(std::string_view what, std::string_view name) {
    // errno is saved first: the string building and strerror below could change it before
    // IsSetUpFault reads it.
    int const error = errno;
    std::string text = std::string(what) + " " + std::string(name) + ": " + std::strerror(error);
    return IsSetUpFault(error) ? SetUpFault(std::move(text)) : text;
}

bool WriteAll(int fd, std::string_view bytes) {
    // write may take fewer bytes than asked or be interrupted; the loop retries on EINTR and goes
    // on after a partial write until every byte is out.
    while (!bytes.empty()) {
        ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

} // namespace

ReplyFileWriter::ReplyFileWriter(std::string folder) : mFolder(std::move(folder)) {
    if (mFolder.empty() || mFolder.back() != '/')
        mFolder += '/';
}

bool ReplyFileWriter::EnsureFolder(std::string& error) const {
    // Starting at index 1 skips the root, so "/a/b/" creates "/a" then "/a/b". EEXIST is accepted
    // even when the entry is not a folder; the final entry is checked by stat below.
    for (size_t slash = mFolder.find('/', 1); slash != std::string::npos;
         slash = mFolder.find('/', slash + 1)) {
        std::string part = mFolder.substr(0, slash);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
            error = ErrorText("cannot create", part);
            return false;
        }
    }
    struct stat status {};
    if (stat(mFolder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        error = SetUpFault("the cache folder " + mFolder + " is not a folder");
        return false;
    }
    // Every command keeps state or answers here: a folder this user cannot
    // write fails them all, the later ones for want of what earlier ones kept.
    if (faccessat(AT_FDCWD, mFolder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        error = ErrorText("cannot write into", mFolder);
        return false;
    }
    return true;
}

std::string ReplyFileWriter::WriteTemporary(std::string_view name, std::string_view bytes,
                                            std::string& error) const {
    // Dot-prefixed and in the target's own folder, so the later rename or link stays on one file
    // system; mkostemp replaces the six X characters with a unique suffix.
    std::string temp = mFolder + "." + std::string(name) + ".XXXXXX";
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        error = ErrorText("cannot create a temporary file for", name);
        return {};
    }
    // mkostemp creates the file with mode 0600; fchmod sets 0644 before any byte is written.
    bool ok = fchmod(fd, kReplyMode) == 0 && WriteAll(fd, bytes);
    if (!ok)
        error = ErrorText("cannot write", name);
    // A close failure can report a lost write, so it fails the call too, but it sets the error
    // only when no earlier step already did.
    if (close(fd) != 0 && ok) {
        ok = false;
        error = ErrorText("cannot write", name);
    }
    if (!ok) {
        // A failed temporary is removed so it does not linger until RemoveStaleTemporaries.
        unlink(temp.c_str());
        return {};
    }
    return temp;
}

bool ReplyFileWriter::WriteBytes(std::string_view name, std::string_view bytes,
                                 std::string& error) const {
    std::string temp = WriteTemporary(name, bytes, error);
    if (temp.empty())
        return false;
    std::string final = mFolder + std::string(name);
    // rename replaces whatever has the name, a link included, and never follows it.
    if (rename(temp.c_str(), final.c_str()) != 0) {
        error = ErrorText("cannot rename into", name);
        // On failure the temporary goes, and whatever had the final name stays as it was.
        unlink(temp.c_str());
        return false;
    }
    return true;
}

bool ReplyFileWriter::WriteWide(std::string_view name, std::string_view utf8,
                                std::string& error) const {
    std::u32string text = DecodeUTF8(utf8);
    // Each code point becomes one wchar_t; "é" (C3 A9) decodes to U+00E9 and is written as four
    // bytes in host order.
    std::wstring wide(text.begin(), text.end());
    return WriteBytes(
        name,
        std::string_view(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t)),
        error);
}

bool ReplyFileWriter::CreateExclusive(std::string_view name, std::string_view bytes,
                                      std::string& error) const {
    std::string temp = WriteTemporary(name, bytes, error);
    if (temp.empty())
        return false;
    std::string final = mFolder + std::string(name);
    // link fails when the name exists in any form, a dangling link included.
    bool ok = link(temp.c_str(), final.c_str()) == 0;
    if (!ok)
        error = errno == EEXIST ? "the file " + std::string(name) + " exists already"
                                : ErrorText("cannot create", name);
    // The temporary is removed either way: on success the final name is a second link to the same
    // file, which keeps the data.
    unlink(temp.c_str());
    return ok;
}

std::string ReplyFileWriter::FinalNameOfTemporary(std::string_view name) {
    constexpr size_t kRandom = 6; // mkostemp's "XXXXXX"
    // At least nine bytes: the leading dot, one name character, a dot and six random characters.
    // ".TonerInfoFile1.txt.a1B2c3" gives "TonerInfoFile1.txt".
    if (name.size() < 2 + kRandom + 1 || name.front() != '.')
        return {};
    std::string_view random = name.substr(name.size() - kRandom);
    for (char c : random)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            return {};
    if (name[name.size() - kRandom - 1] != '.')
        return {};
    // Skips the leading dot and drops the dot and six random characters at the end.
    return std::string(name.substr(1, name.size() - kRandom - 2));
}

size_t ReplyFileWriter::RemoveStaleTemporaries(
    const std::function<bool(std::string_view)>& isOurs, std::chrono::seconds age) const {
    int folder = open(mFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return 0;
    // On success the DIR owns the descriptor and closedir below closes it; fstatat and unlinkat
    // still use it as the folder.
    DIR* dir = fdopendir(folder);
    if (!dir) {
        close(folder);
        return 0;
    }
    size_t removed = 0;
    // Files modified after this moment are younger than `age` and may still be written: with age
    // 60 s, a file touched 30 s ago is kept.
    const time_t latest = time(nullptr) - static_cast<time_t>(age.count());
    while (dirent* entry = readdir(dir)) {
        // Entries that are not temporaries of an accepted name, "." and ".." among them, are
        // skipped.
        std::string final = FinalNameOfTemporary(entry->d_name);
        if (final.empty() || !isOurs(final))
            continue;
        struct stat status {};
        // Stat failures, non-regular entries and young files are skipped silently; the count holds
        // only successful removals.
        if (fstatat(folder, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(status.st_mode) || status.st_mtime > latest)
            continue;
        // unlinkat removes the entry itself, never what a link points at.
        if (unlinkat(folder, entry->d_name, 0) == 0)
            ++removed;
    }
    closedir(dir);
    return removed;
}

std::u32string ReplyFileWriter::DecodeUTF8(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        unsigned char lead = static_cast<unsigned char>(utf8[i]);
        // Length from the lead byte's high bits: 0xxxxxxx gives 1, 110xxxxx 2, 1110xxxx 3,
        // 11110xxx 4; a continuation byte or 0xF8 and up gives 0, an invalid start.
        size_t length = lead < 0x80         ? 1
                        : (lead >> 5) == 6  ? 2
                        : (lead >> 4) == 14 ? 3
                        : (lead >> 3) == 30 ? 4
                                            : 0;
        char32_t code = length == 1   ? lead
                        : length == 2 ? (lead & 0x1F)
                        : length == 3 ? (lead & 0x0F)
                                      : (lead & 0x07);
        // A sequence cut short by the end of the input is invalid.
        bool valid = length != 0 && i + length <= utf8.size();
        for (size_t k = 1; valid && k < length; ++k) {
            unsigned char next = static_cast<unsigned char>(utf8[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
        // Rejects overlong forms (C0 80 for U+0000 is below the two-byte minimum 0x80), values
        // past U+10FFFF and UTF-16 surrogate halves.
        if (valid &&
            (code < kMinimum[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)))
            valid = false;
        if (!valid) {
            out.push_back(U'\uFFFD');
            // Only one byte is consumed on error, so a valid character after a bad lead byte is
            // still decoded: C3 28 gives U+FFFD then "(".
            ++i;
            continue;
        }
        out.push_back(code);
        i += length;
    }
    return out;
}

} // namespace vexta::receiver
