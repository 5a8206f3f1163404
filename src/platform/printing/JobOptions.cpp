// Print settings → job options.
#include "platform/printing/JobOptions.h"

#include "platform/Log.h"
#include "platform/cf/CFString.h"
#include "platform/printing/PageRanges.h"

namespace platform::printing {

namespace {

// Keys with this prefix pass through under their full name, prefix included.
constexpr std::string_view kJobDataPrefix = "KWO.PSData.";
constexpr std::string_view kCopiesKey = "com.apple.print.PrintSettings.PMCopies";
constexpr double kMaxCopies = 9999;

// Rejects anything that would break a name=value option: space and every control byte (all bytes
// up to ' '), '=' and DEL; bytes of 0x80 and above pass, so UTF-8 names are kept.
bool IsOptionName(std::string_view name) {
    if (name.empty())
        return false;
    for (unsigned char c : name)
        if (c <= ' ' || c == '=' || c == 0x7f)
            return false;
    return true;
}

} // namespace

std::vector<JobOption> JobOptionsFromSettings(const PrintSettings& settings) {
    std::vector<JobOption> options;
    for (const auto& [keyObject, valueObject] : settings.Values().Entries()) {
        auto* key = cf::As<cf::String>(keyObject);
        auto* value = cf::As<cf::String>(valueObject);
        if (!key || !value)
            continue;
        std::string name = key->ToUTF8();
        // "*KWDuplex" becomes "KWDuplex"; a lone "*" becomes empty and is then rejected by
        // IsOptionName.
        if (name.starts_with('*'))
            name.erase(0, 1);
        else if (!name.starts_with(kJobDataPrefix))
            continue;
        if (!IsOptionName(name)) {
            Log("Print settings key not usable as a job option: %s", key->ToUTF8().c_str());
            continue;
        }
        options.push_back({std::move(name), value->ToUTF8()});
    }
    // The dialog's number of copies is the print system's to make.
    if (auto copies = settings.GetNumber(kCopiesKey)) {
        // The range is checked before the cast, so huge values are never converted to long; 2.0
        // gives "2", while 2.5, 0 and 10000 are logged and dropped.
        if (*copies >= 1 && *copies <= kMaxCopies && *copies == static_cast<long>(*copies))
            options.push_back({"copies", std::to_string(static_cast<long>(*copies))});
        else
            Log("Number of copies out of range: %g", *copies);
    }
    if (auto ranges = settings.GetString(kPageRangesKey); ranges && !ranges->empty()) {
        // Only validated here; the text goes on unchanged as the option value.
        if (PageRanges::Parse(*ranges, nullptr))
            options.push_back({"page-ranges", *ranges});
        else
            Log("Page ranges not usable: %s", ranges->c_str());
    }
    // A missing setting, or any value other than "reverse", adds nothing.
    if (settings.GetString(kOutputOrderKey) == std::optional<std::string>("reverse"))
        options.push_back({"outputorder", "reverse"});
    return options;
}

} // namespace platform::printing
