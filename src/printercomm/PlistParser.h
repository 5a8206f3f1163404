// The automation preset file ("/PresetsFile.xml"): a dictionary carrying the
// automation marker under "KWOKey", the presets "Preset 01", "Preset 02", ...
// and "LastUsedPreset". Each dialog that loads it takes the next preset in
// turn and records it in the file.
#pragma once

#include <string>
#include <string_view>

#include "platform/cf/CFDictionary.h"

class PlistParser {
public:
    static constexpr const char* kAutomationFilePath = "/PresetsFile.xml";
    static constexpr const char* kKeyKey = "KWOKey";
    static constexpr const char* kLastUsedPresetKey = "LastUsedPreset";
    static constexpr const char* kPresetSettingsKey = "com.apple.print.preset.settings";

    // Reads the file at `path` (a system path, resolved under the system root)
    // and keeps its dictionary; true when its "KWOKey" is the automation marker
    // (the deployment's "automation-key", by default the built-in one).
    bool isValidAutomationFile(std::string_view path);
    // Advances "LastUsedPreset" to the next preset, writes the file back
    // (atomically) and returns that preset's dictionary (null when the file has
    // no such preset or none was read).
    const cf::Dictionary* currentPreset();

private:
    std::string mPath;
    cf::Ref<cf::MutableDictionary> mPresets;
};
