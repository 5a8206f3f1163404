#include "receiver/SpoolReader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/cf/CFDictionary.h"
#include "platform/cf/CFString.h"
#include "platform/cf/PropertyList.h"

namespace vexta::receiver {

namespace {

// Room for the content limit with XML escapes around it.
constexpr size_t kMaxCommandFileBytes = 6 * CommandReceiver::kMaxContentBytes;

bool ReadBounded(const std::string& path, std::string& bytes) {
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status {};
    bool ok = fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
              static_cast<size_t>(status.st_size) <= kMaxCommandFileBytes;
    char buffer[65536];
    while (ok) {
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        bytes.append(buffer, static_cast<size_t>(got));
        ok = bytes.size() <= kMaxCommandFileBytes;
    }
    close(fd);
    return ok;
}

} // namespace

SpoolReader::SpoolReader(std::string folder, std::string defaultQueue, LogSink log)
    : mFolder(std::move(folder)), mDefaultQueue(std::move(defaultQueue)),
      mLog(log ? std::move(log) : SystemLogSink()) {
    if (mFolder.empty() || mFolder.back() != '/')
        mFolder += '/';
}

std::string SpoolReader::QueueOfFolder(const std::string& folder) {
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    size_t slash = path.rfind('/');
    std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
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
    while (dirent* entry = readdir(dir)) {
        std::string_view name = entry->d_name;
        // ".<name>.tmp" files are still being written.
        if (!name.starts_with(".") && name.ends_with(".cmd"))
            names.emplace_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<ReceivedCommand> SpoolReader::Read(const std::string& name) const {
    std::string bytes;
    if (!ReadBounded(mFolder + name, bytes))
        return std::nullopt;
    cf::Ref<const cf::Object> object = cf::ReadPropertyList(bytes);
    const auto* dictionary = cf::As<cf::Dictionary>(object.get());
    if (!dictionary)
        return std::nullopt;
    const auto* title = dictionary->GetValueAs<cf::String>("title");
    const auto* content = dictionary->GetValueAs<cf::String>("content");
    const auto* queue = dictionary->GetValueAs<cf::String>("queue");
    if (!title || !content)
        return std::nullopt;
    ReceivedCommand command;
    command.title = title->ToUTF8();
    command.content = content->ToUTF8();
    command.queue = queue && !queue->IsEmpty() ? queue->ToUTF8() : mDefaultQueue;
    return command;
}

size_t SpoolReader::Drain(CommandReceiver& receiver) {
    size_t taken = 0;
    for (;;) {
        std::vector<std::string> names = Pending();
        if (names.empty())
            return taken;
        for (const std::string& name : names) {
            if (std::optional<ReceivedCommand> command = Read(name))
                receiver.Execute(*command);
            else
                mLog(LogLevel::Error, "damaged command file " + name + " removed");
            if (unlink((mFolder + name).c_str()) != 0 && errno != ENOENT) {
                // A file that cannot be removed would be executed forever.
                mLog(LogLevel::Error, "cannot remove " + name + ": " + std::strerror(errno));
                return taken;
            }
            ++taken;
        }
    }
}

} // namespace vexta::receiver
