// The text of each reply file, made from a controller answer. The controller
// is outside input too: an answer of the wrong shape gives nothing, and every
// value is kept to one line (one field, one record) and cut where the panel's
// reader cuts, so that no value can shift the lines or counts after it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace vexta::receiver {

class ReplyFormatter {
public:
    using Json = nlohmann::json;

    // Line files (UTF-8, each line ended by "\n").
    static std::optional<std::string> ServerInfo(const Json& items);    // "value:Key"
    static std::optional<std::string> Features(const Json& pairs);      // "name=value"
    static std::optional<std::string> HelpStrings(const Json& texts);   // count, texts
    static std::optional<std::string> Toners(const Json& toners);       // count, "name,level"

    // Wide files (UTF-8 here; widened by the writer).
    static std::optional<std::string> PresetNames(const Json& presets);
    static std::optional<std::string> PresetData(const Json& presets);
    static std::optional<std::string> PpdDefaults(const Json& pairs);   // count, key, value
    static std::optional<std::string> Trays(const Json& trays);         // "N:f1@f2...:..."
    static std::optional<std::string> DeviceLinkProfiles(const Json& pairs);
    static std::optional<std::string> Lines(const Json& texts);         // joined by "\n"
    static std::optional<std::string> Text(const Json& text);

    // Bytes file: the decimal count and a new-line.
    static std::optional<std::string> PageCount(const Json& count);

    // Limits of the panel's readers, in characters.
    static constexpr size_t kInfoLineLimit = 2047;
    static constexpr size_t kHelpLineLimit = 8191;
    static constexpr size_t kNameLimit = 1023;
    static constexpr size_t kTrayRecordLimit = 2055;
    static constexpr size_t kMaxTrays = 20;

    // `utf8` cut to at most `maxCharacters` characters (never inside one).
    static std::string Cut(std::string_view utf8, size_t maxCharacters);
    // Every character of `separators` (and every line break) becomes a blank.
    static std::string Field(std::string_view utf8, std::string_view separators = {});
};

} // namespace vexta::receiver
