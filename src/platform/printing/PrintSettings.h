// Print settings: a mutable dictionary of cf values under the print system's keys (PPD
// keywords such as "*KWDuplex", "PCFILENAME", the paper-info ticket as a nested
// dictionary, ...), the stand-in for PMPrintSettings.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/cf/CFArray.h"
#include "platform/cf/CFDictionary.h"

namespace platform::printing {

class PrintSettings {
public:
    PrintSettings();
    // A mutable copy of `values` (the host's saved print info).
    explicit PrintSettings(const cf::Dictionary& values);

    // PMPrintSettingsGetValue: the value (not retained for the caller), or null.
    const cf::Object* GetValue(std::string_view key) const;
    // PMPrintSettingsSetValue: null removes the key.
    void SetValue(std::string_view key, const cf::Object* value);
    void RemoveValue(std::string_view key);

    std::optional<std::string> GetString(std::string_view key) const; // UTF-8
    void SetString(std::string_view key, std::string_view utf8);
    std::optional<double> GetNumber(std::string_view key) const;
    void SetNumber(std::string_view key, double value);
    void SetInteger(std::string_view key, long long value);
    std::optional<bool> GetBoolean(std::string_view key) const;
    void SetBoolean(std::string_view key, bool value);
    const cf::Dictionary* GetDictionary(std::string_view key) const;
    const cf::Array* GetArray(std::string_view key) const;

    // An immutable copy of every entry (for saving and for job options).
    cf::Ref<const cf::Dictionary> CopyAsDictionary() const;
    const cf::Dictionary& Values() const;

private:
    cf::Ref<cf::MutableDictionary> mValues;
};

} // namespace platform::printing
