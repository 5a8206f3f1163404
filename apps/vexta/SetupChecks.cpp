/*
 * Checks whether the filter user kFilterUser can run the filters, use the cache and temporary
 * folders, and read the key file. Each check returns a SetupCheck with a name, an ok flag, a
 * detail line and a suggested fix command, which PrintCheck writes out. Access is judged from stat
 * mode bits against the user's uid and primary gid from the password database, and each folder
 * above a path must also grant that user execute. When the user does not exist, the filter and
 * key-file checks skip their access tests, while the cache-folder check fails.
 */
#include "SetupChecks.h"

#include "platform/InstallPaths.h"
#include "platform/SystemFacts.h"

#include <pwd.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace vexta {
namespace {

// The zero ids only stand when exists is false, and each caller tests exists before using them.
struct User {
    uid_t uid = 0;
    gid_t gid = 0;
    bool exists = false;
};

// Looked up anew on each call, so a user created between checks is seen.
User FilterUser() {
    User user;
    if (const passwd* entry = getpwnam(kFilterUser)) {
        user.uid = entry->pw_uid;
        user.gid = entry->pw_gid;
        user.exists = true;
    }
    return user;
}

// What the mode grants `user` (read 4, write 2, execute 1); root is not
// special here, the filter user never is root.
int Grants(const struct stat& info, const User& user) {
    // The owner bits alone apply when the uid matches, even if group or others get more: mode 0075
    // gives the owner 0. Only the primary gid is compared; supplementary groups are not
    // considered.
    if (info.st_uid == user.uid)
        return (info.st_mode >> 6) & 7;
    if (info.st_gid == user.gid)
        return (info.st_mode >> 3) & 7;
    return info.st_mode & 7;
}

// Every folder above `path` lets the user through.
bool FoldersPassable(const std::filesystem::path& path, const User& user, std::string* blocked) {
    // Starts at the parent, e.g. for /usr/lib/cups/filter/x it tests /usr/lib/cups/filter,
    // /usr/lib/cups, /usr/lib, /usr and /. A stat failure counts as blocked.
    for (auto folder = path.parent_path(); !folder.empty(); folder = folder.parent_path()) {
        struct stat info {};
        if (stat(folder.c_str(), &info) != 0 || !(Grants(info, user) & 1)) {
            *blocked = folder.string();
            return false;
        }
        // The root's parent is the root itself, so without this stop the loop would never end for
        // an absolute path.
        if (folder == folder.root_path())
            break;
    }
    return true;
}

std::string Octal(mode_t mode) {
    char text[8];
    // Masks to setuid, setgid, sticky and permission bits, so a regular file with mode 0100755
    // gives "0755".
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

std::string OwnerName(uid_t uid) {
    const passwd* entry = getpwuid(uid);
    // Falls back to the numeric uid when no password entry exists.
    return entry ? entry->pw_name : std::to_string(uid);
}

} // namespace

std::string FilterFolder() {
    const char* named = std::getenv("VEXTA_CUPS_FILTER_DIR");
    // An empty VEXTA_CUPS_FILTER_DIR counts as unset.
    return named && *named ? named : platform::InstallPaths::CupsFilterFolder();
}

SetupCheck CheckFilter(const std::string& folder, const std::string& name) {
    SetupCheck check;
    std::string path = folder + "/" + name;
    check.name = "filter " + name;
    // The default fix for a missing filter; the branches below replace it for access or ownership
    // failures.
    check.fix = "install the vexta package (or cmake --install) so " + path + " exists";
    User user = FilterUser();
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        check.detail = path + " is missing";
        return check;
    }
    std::string blocked;
    // blocked stays empty when the file itself lacks execute for the user, so the detail and fix
    // then name the file, not a folder.
    if (user.exists && (!(Grants(info, user) & 1) || !FoldersPassable(path, user, &blocked))) {
        check.detail = path + " cannot be run by " + kFilterUser +
                       (blocked.empty() ? "" : " (" + blocked + " is closed to it)");
        check.fix = "chmod 0755 " + (blocked.empty() ? path : blocked);
        return check;
    }
    // The scheduler refuses filters that others could change.
    if (info.st_uid != 0 || (info.st_mode & 022)) {
        // Fails unless root owns the file and neither group nor others may write it: 0755 passes,
        // 0775 or 0757 fail.
        check.detail = path + " is owned by " + OwnerName(info.st_uid) + " with mode " +
                       Octal(info.st_mode) + ", which the scheduler refuses";
        check.fix = "chown root:root " + path + " && chmod 0755 " + path;
        return check;
    }
    check.ok = true;
    check.detail = path;
    return check;
}

std::vector<SetupCheck> CheckStateFolders() {
    std::vector<SetupCheck> checks;
    User user = FilterUser();
    {
        SetupCheck check;
        // Reached through ResolvePath rather than used as is.
        std::string path = platform::ResolvePath("/Library/Caches/KWO");
        check.name = "cache folder";
        check.fix =
            "install -d -o " + std::string(kFilterUser) + " -g " + kFilterUser + " -m 0755 " + path;
        struct stat info {};
        std::string blocked;
        // Unlike the filter and key-file checks, a missing filter user fails this check, since
        // nobody could own the cache.
        if (!user.exists) {
            check.detail = std::string("there is no user ") + kFilterUser;
            check.fix = "install the print system (cups-daemon)";
        } else if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
            check.detail = path + " is missing";
        } else if (info.st_uid != user.uid || !(Grants(info, user) & 2)) {
            check.detail = path + " is owned by " + OwnerName(info.st_uid) + " with mode " +
                           Octal(info.st_mode) + ": " + kFilterUser + " cannot write it";
            check.fix = "chown " + std::string(kFilterUser) + ":" + kFilterUser + " " + path +
                        " && chmod 0755 " + path;
        } else if (!FoldersPassable(path, user, &blocked)) {
            check.detail = blocked + " is closed to " + kFilterUser;
            check.fix = "chmod o+x " + blocked;
        } else if ((info.st_mode & 05) != 05) {
            check.detail =
                path + " has mode " + Octal(info.st_mode) + ": users cannot read the replies";
            check.fix = "chmod 0755 " + path;
        } else {
            check.ok = true;
            check.detail = path + " (owner " + kFilterUser + ", mode " + Octal(info.st_mode) + ")";
        }
        checks.push_back(check);
    }
    {
        SetupCheck check;
        std::string path = platform::ResolvePath("/tmp");
        check.name = "temporary folder";
        check.fix = "install -d -m 1777 " + path;
        struct stat info {};
        if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
            check.detail = path + " is missing";
        } else if ((info.st_mode & 01777) != 01777) {
            check.detail = path + " has mode " + Octal(info.st_mode) + ", not 1777";
            check.fix = "chmod 1777 " + path;
        } else {
            check.ok = true;
            check.detail = path;
        }
        checks.push_back(check);
    }
    return checks;
}

SetupCheck CheckKeyFile() {
    SetupCheck check;
    std::string path = platform::KeyFilePath();
    check.name = "key file";
    struct stat info {};
    // Any stat failure counts as the file being absent, which passes.
    if (stat(path.c_str(), &info) != 0) {
        check.ok = true;
        check.detail = path + " is not there: the built-in keys apply, protected job notes "
                              "are left out";
        return check;
    }
    User user = FilterUser();
    std::string blocked;
    // Read (4) on the file plus execute on every folder above it is required; without the user
    // only existence counts.
    if (user.exists && (!(Grants(info, user) & 4) || !FoldersPassable(path, user, &blocked))) {
        check.detail = path + " cannot be read by " + kFilterUser;
        check.fix = "chgrp " + std::string(kFilterUser) + " " + path + " && chmod 0640 " + path;
        return check;
    }
    check.ok = true;
    check.detail = path;
    return check;
}

void PrintCheck(const SetupCheck& check) {
    // The status is padded to five columns so that the names line up in the output.
    std::printf("%-5s %s: %s\n", check.ok ? "ok" : "FAIL", check.name.c_str(),
                check.detail.c_str());
    if (!check.ok && !check.fix.empty())
        std::printf("      fix: %s\n", check.fix.c_str());
    // Flushed after each check so the lines come out in order with anything written to stderr.
    std::fflush(stdout);
}

} // namespace vexta
