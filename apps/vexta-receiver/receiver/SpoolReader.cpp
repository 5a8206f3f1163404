/*
 * Reads the command spool folder and runs its jobs. Drain lists the waiting ".cmd" files with
 * Pending and moves any entry that is not a regular file out of the way with SetAside. It parses
 * the rest with Read into a ReceivedCommand for the CommandReceiver, then unlinks each file,
 * whether it ran or was damaged. Paths are built as mFolder plus a bare name, which is why the
 * constructor makes the folder end with a slash. mSkipped is the only state that changes between
 * calls: it keeps entries that could be neither moved nor removed from being logged again on each
 * pass.
 */
#include "receiver/SpoolReader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/RegularFile.h"
#include "platform/cf/CFDictionary.h"
#include "platform/cf/CFString.h"
#include "platform/cf/PropertyList.h"

namespace vexta::receiver {

namespace {

// Room for the content limit with XML escapes around it.
constexpr size_t kMaxCommandFileBytes = 6 * CommandReceiver::kMaxContentBytes;

} // namespace

SpoolReader::SpoolReader(std::string folder, std::string defaultQueue, LogSink log)
    : mFolder(std::move(folder)), mDefaultQueue(std::move(defaultQueue)),
      mLog(EscapingSink(std::move(log))) {
    if (mFolder.empty() || mFolder.back() != '/')
        mFolder += '/';
}

std::string SpoolReader::QueueOfFolder(const std::string& folder) {
    std::string path = folder;
    // Trailing slashes are dropped first, though a lone "/" is kept, so "/spool/office/commands/"
    // and "/spool/office/commands" both give "office".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    size_t slash = path.rfind('/');
    std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    // Only a path whose last part is "commands" and which has a parent gives a queue: "commands"
    // and "/commands" give an empty name, while "a/commands" gives "a".
    if (last != "commands" || slash == std::string::npos || slash == 0)
        return {};
    std::string parent = path.substr(0, slash);
    size_t parentSlash = parent.rfind('/');
    return parentSlash == std::string::npos ? parent : parent.substr(parentSlash + 1);
}

std::vector<std::string> SpoolReader::Pending() const {
    std::vector<std::string> names;
    DIR* dir = opendir(mFolder.c_str());
    if (!dir)
        return names;
    // Only visible names ending in ".cmd" count, which also keeps the hidden ".rejected" entries
    // made by SetAside out of the list.
    while (dirent* entry = readdir(dir)) {
        std::string_view name = entry->d_name;
        // ".<name>.tmp" files are still being written.
        if (!name.starts_with(".") && name.ends_with(".cmd"))
            names.emplace_back(name);
    }
    closedir(dir);
    // Sorting puts the names in byte order, which is the order the commands run in.
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<ReceivedCommand> SpoolReader::Read(const std::string& name) const {
    std::string bytes;
    struct stat status {};
    // A file over kMaxCommandFileBytes, not regular, or unreadable gives nothing; status receives
    // the file's attributes, whose owner becomes the user below.
    if (!platform::ReadWholeRegularFile(mFolder + name, kMaxCommandFileBytes, bytes, &status))
        return std::nullopt;
    cf::Ref<const cf::Object> object = cf::ReadPropertyList(bytes);
    const auto* dictionary = cf::As<cf::Dictionary>(object.get());
    if (!dictionary)
        return std::nullopt;
    const auto* title = dictionary->GetValueAs<cf::String>("title");
    const auto* content = dictionary->GetValueAs<cf::String>("content");
    const auto* queue = dictionary->GetValueAs<cf::String>("queue");
    // Title and content are required; a missing or empty queue falls back to the default queue
    // given to the constructor.
    if (!title || !content)
        return std::nullopt;
    ReceivedCommand command;
    command.title = title->ToUTF8();
    command.content = content->ToUTF8();
    command.queue = queue && !queue->IsEmpty() ? queue->ToUTF8() : mDefaultQueue;
    // The sender wrote the file, so its owner is the user who submitted it.
    command.user = std::to_string(status.st_uid);
    return command;
}

bool SpoolReader::SetAside(const std::string& name) {
    struct stat status {};
    // A failed lookup (the entry vanished) and a regular file both return false, leaving the name
    // to Read and unlink in Drain.
    if (fstatat(AT_FDCWD, (mFolder + name).c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
        S_ISREG(status.st_mode))
        return false;
    // Only a file can be a command. Anything else would block the read (a
    // FIFO) or never go away (a folder) and hold up every later command.
    std::string aside = mFolder + "." + name + ".rejected";
    // The new name starts with a dot, so Pending no longer lists it. When the rename fails, the
    // device and inode pair is remembered, so the error is logged only the first time the entry is
    // met.
    if (rename((mFolder + name).c_str(), aside.c_str()) == 0) {
        mLog(LogLevel::Error, name + " is not a regular file; moved aside to ." + name +
                                  ".rejected");
    } else if (mSkipped.insert({status.st_dev, status.st_ino}).second) {
        mLog(LogLevel::Error, name + " is not a regular file and cannot be moved aside (" +
                                  std::strerror(errno) + "); skipped");
    }
    return true;
}

size_t SpoolReader::Drain(CommandReceiver& receiver) {
    size_t taken = 0;
    // The folder is listed again after each pass, so commands that arrive while others run are
    // taken too. The loop ends on a pass that takes nothing, because entries skipped by SetAside
    // stay listed but never count.
    for (;;) {
        std::vector<std::string> names = Pending();
        size_t before = taken;
        for (const std::string& name : names) {
            if (SetAside(name))
                continue;
            if (std::optional<ReceivedCommand> command = Read(name))
                receiver.Execute(*command);
            else
                mLog(LogLevel::Error, "damaged command file " + name + " removed");
            // Damaged files are unlinked like executed ones; ENOENT counts as removed because the
            // file is already gone.
            if (unlink((mFolder + name).c_str()) != 0 && errno != ENOENT) {
                // A file that cannot be removed would be executed forever.
                mLog(LogLevel::Error, "cannot remove " + name + ": " + std::strerror(errno));
                // The count returned leaves out the file that could not be removed.
                return taken;
            }
            ++taken;
        }
        // Only entries set aside are left: nothing more to run.
        if (taken == before)
            return taken;
    }
}

} // namespace vexta::receiver
