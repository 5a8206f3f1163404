// The automation preset file and its preset rotation.
#include "printercomm/PlistParser.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "KWOUtils/CryptoKeySettings.h"
#include "platform/Log.h"
#include "platform/SystemFacts.h"
#include "platform/cf/CFString.h"
#include "platform/cf/PropertyList.h"

namespace {

constexpr std::string_view kPresetPrefix = "Preset ";

// The preset after `lastUsed`: the number left once "Preset " is removed, plus
// one (a missing or empty name gives the first).
std::string NextPresetName(const cf::String* lastUsed) {
    long long number = 0;
    if (lastUsed) {
        std::string rest = lastUsed->ToUTF8();
        for (size_t at; (at = rest.find(kPresetPrefix)) != std::string::npos;)
            rest.erase(at, kPresetPrefix.size());
        number = std::strtoll(rest.c_str(), nullptr, 10);
        number = std::max<long long>(std::min<long long>(number, INT32_MAX), INT32_MIN);
    }
    long long next = number + 1;
    char name[32];
    std::snprintf(name, sizeof name, next <= 9 ? "Preset 0%lld" : "Preset %lld", next);
    return name;
}

} // namespace

bool PlistParser::isValidAutomationFile(std::string_view path) {
    mPath = platform::ResolvePath(path);
    mPresets.reset();
    auto read = cf::ReadPropertyListFile(mPath);
    auto* dictionary = cf::As<cf::Dictionary>(read.get());
    if (!dictionary)
        return false;
    mPresets = cf::Adopt(cf::MutableDictionary::CreateMutableCopy(*dictionary));
    auto* key = dictionary->GetValueAs<cf::String>(kKeyKey);
    return key && key->EqualsUTF8(CryptoKeySettings::Shared().AutomationKey());
}

const cf::Dictionary* PlistParser::currentPreset() {
    if (!mPresets)
        return nullptr;
    std::string name = NextPresetName(mPresets->GetValueAs<cf::String>(kLastUsedPresetKey));
    auto value = cf::Adopt(cf::String::CreateWithUTF8(name));
    mPresets->SetValue(kLastUsedPresetKey, value.get());
    // Written back to the file it came from, so the next dialog takes the next preset.
    std::string error;
    if (!cf::WritePropertyListFile(*mPresets, mPath, &error))
        platform::Log("Automation file not updated: %s", error.c_str());
    return mPresets->GetValueAs<cf::Dictionary>(name);
}
