// Each queue's print settings kept between dialogs, the way the desktop keeps
// an application's print info: one XML property list per queue in
// $XDG_CONFIG_HOME/vexta/print-settings/<queue>.plist (default ~/.config).
#pragma once

#include <string>
#include <string_view>

#include "platform/cf/CFDictionary.h"

class SavedPrintSettings {
public:
    // The folder named by the environment now.
    SavedPrintSettings();
    explicit SavedPrintSettings(std::string folder) : mFolder(std::move(folder)) {}

    const std::string& Folder() const { return mFolder; }

    // Queue names become file names: nothing empty, hidden, with a slash or a
    // control character, nor longer than a file name may be.
    static bool IsUsableQueueName(std::string_view queue);
    // The file of `queue`; empty for an unusable name.
    std::string PathFor(std::string_view queue) const;

    // The settings saved for `queue`; null when there are none (or the file is
    // damaged: `error` says why, and the dialog starts from nothing).
    cf::Ref<const cf::Dictionary> Load(std::string_view queue, std::string* error = nullptr) const;
    // Replaces the saved settings of `queue`; false with `error` set on failure.
    bool Save(std::string_view queue, const cf::Dictionary& settings,
              std::string* error = nullptr) const;

private:
    std::string mFolder;
};
