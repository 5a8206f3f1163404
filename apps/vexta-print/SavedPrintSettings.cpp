/*
 * Maps each queue name to one property-list file in a single folder and reads or writes that file.
 * Load and Save both go through PathFor, so a name it refuses fails before the file system is
 * touched. Load treats a missing file as nothing saved and any other trouble as an error. Save
 * makes the folder and, for a first save, an owner-only empty file that the property-list writer
 * then replaces.
 */
#include "SavedPrintSettings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/cf/PropertyList.h"

namespace {

constexpr size_t kMaxQueueNameBytes = 250; // ".plist" must still fit a file name

// XDG_CONFIG_HOME counts only when absolute, else HOME plus .config, else /tmp; with HOME=/home/u
// and no XDG_CONFIG_HOME this gives /home/u/.config/vexta/print-settings.
std::string DefaultFolder() {
    std::string base;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // The XDG rules ignore a relative value.
    if (config && config[0] == '/') {
        base = config;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::string(home) + "/.config";
    } else {
        base = "/tmp";
    }
    return base + "/vexta/print-settings";
}

// The error pointer is optional: with null the text is dropped.
void SetError(std::string* error, std::string text) {
    if (error)
        *error = std::move(text);
}

} // namespace

SavedPrintSettings::SavedPrintSettings() : mFolder(DefaultFolder()) {}

bool SavedPrintSettings::IsUsableQueueName(std::string_view queue) {
    if (queue.empty() || queue.size() > kMaxQueueNameBytes || queue.front() == '.')
        return false;
    // Iterating as unsigned char keeps UTF-8 bytes (0x80 and up) from comparing below a space, so
    // only ASCII control bytes, DEL and the two slashes are refused.
    for (unsigned char c : queue)
        if (c < ' ' || c == '/' || c == '\\' || c == 0x7f)
            return false;
    return true;
}

std::string SavedPrintSettings::PathFor(std::string_view queue) const {
    if (!IsUsableQueueName(queue))
        return {};
    return mFolder + "/" + std::string(queue) + ".plist";
}

cf::Ref<const cf::Dictionary> SavedPrintSettings::Load(std::string_view queue,
                                                       std::string* error) const {
    std::string path = PathFor(queue);
    if (path.empty()) {
        SetError(error, "unusable queue name");
        return {};
    }
    struct stat info {};
    // lstat rather than stat: a symbolic link at the path is reported as not a plain file instead
    // of being followed. Any lstat failure, not only a missing file, returns null with no error.
    if (lstat(path.c_str(), &info) != 0)
        return {}; // never saved
    if (!S_ISREG(info.st_mode)) {
        SetError(error, path + " is not a plain file");
        return {};
    }
    std::string why;
    cf::Ref<const cf::Object> root = cf::ReadPropertyListFile(path, &why);
    if (!root) {
        SetError(error, path + ": " + why);
        return {};
    }
    if (!cf::As<cf::Dictionary>(root.get())) {
        SetError(error, path + ": the root is not a dictionary");
        return {};
    }
    return cf::Ref<const cf::Dictionary>::Retained(cf::As<cf::Dictionary>(root.get()));
}

bool SavedPrintSettings::Save(std::string_view queue, const cf::Dictionary& settings,
                              std::string* error) const {
    std::string path = PathFor(queue);
    if (path.empty()) {
        SetError(error, "unusable queue name");
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(mFolder, ec);
    if (ec) {
        SetError(error, "cannot create " + mFolder + ": " + ec.message());
        return false;
    }
    // The settings may hold what the user typed: a new file is the user's alone
    // (the writer keeps the mode of the file it replaces).
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    // O_EXCL makes every save after the first fail here with EEXIST, which is passed over so the
    // writer replaces the file it finds.
    if (fd >= 0)
        close(fd);
    else if (errno != EEXIST) {
        SetError(error, "cannot create " + path + ": " + std::strerror(errno));
        return false;
    }
    return cf::WritePropertyListFile(settings, path, error);
}
