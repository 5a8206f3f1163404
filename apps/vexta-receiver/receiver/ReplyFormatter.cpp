/*
 * Turns JSON values into the plain-text layouts of the reply files. Each public method checks the
 * shape of its whole input and returns nullopt for anything else, so no partial text comes out.
 * Strings go through Field to lose line breaks, NULs and the layout's separators, and through Cut
 * to stay within a character limit. The helpers in the anonymous namespace build the shared line
 * and key/value forms from those two.
 */
#include "receiver/ReplyFormatter.h"

#include <algorithm>
#include <vector>

namespace vexta::receiver {

namespace {

using Json = nlohmann::json;

bool IsPairList(const Json& value) {
    if (!value.is_array())
        return false;
    for (const Json& pair : value)
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
            return false;
    return true;
}

bool IsStringList(const Json& value) {
    if (!value.is_array())
        return false;
    for (const Json& item : value)
        if (!item.is_string())
            return false;
    return true;
}

// A line of a line file: one line, room left for its new-line within the limit.
std::string LineOf(std::string_view text, size_t limit) {
    // Cut to limit - 1 characters so the added new-line keeps the whole line within limit.
    return ReplyFormatter::Cut(ReplyFormatter::Field(text), limit - 1) + "\n";
}

// "key=value" lines of a key/value list; a key cannot hold "=".
std::vector<std::string> KeyValueLines(const Json& pairs, size_t limit) {
    std::vector<std::string> lines;
    // The key loses "=" but the value may keep it, so a reader splitting at the first "=" finds
    // the key whole; the cut applies to the joined "key=value".
    for (const Json& pair : pairs)
        lines.push_back(ReplyFormatter::Cut(ReplyFormatter::Field(pair[0].get<std::string>(), "=") +
                                                "=" + ReplyFormatter::Field(pair[1].get<std::string>()),
                                            limit));
    return lines;
}

std::string PresetName(const Json& preset) {
    return ReplyFormatter::Cut(ReplyFormatter::Field(preset["name"].get<std::string>()),
                               ReplyFormatter::kNameLimit);
}

} // namespace

std::string ReplyFormatter::Cut(std::string_view utf8, size_t maxCharacters) {
    size_t characters = 0;
    for (size_t i = 0; i < utf8.size(); ++i) {
        // Counts UTF-8 characters by their lead bytes, those not of the form 10xxxxxx; the cut
        // falls before the lead of character maxCharacters + 1, never inside a sequence.
        // Cut("héllo", 2) gives "hé".
        bool starts = (static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80;
        if (starts && characters++ == maxCharacters)
            return std::string(utf8.substr(0, i));
    }
    return std::string(utf8);
}

std::string ReplyFormatter::Field(std::string_view utf8, std::string_view separators) {
    std::string out(utf8);
    for (char& c : out)
        if (c == '\n' || c == '\r' || c == '\0' || separators.find(c) != std::string_view::npos)
            c = ' ';
    return out;
}

std::optional<std::string> ReplyFormatter::ServerInfo(const Json& items) {
    if (!items.is_object())
        return std::nullopt;
    std::string text;
    // nlohmann::json objects iterate in sorted key order, so lines come in that order, each as
    // "value:key".
    for (const auto& [key, value] : items.items()) {
        if (!value.is_string())
            return std::nullopt;
        // The panel takes the text before the first ":" as the value.
        text += LineOf(Field(value.get<std::string>(), ":") + ":" + Field(key, ":"), kInfoLineLimit);
    }
    return text;
}

std::optional<std::string> ReplyFormatter::Features(const Json& pairs) {
    if (!IsPairList(pairs))
        return std::nullopt;
    std::string text;
    // Cut to kInfoLineLimit - 1 characters so the added new-line keeps each line within
    // kInfoLineLimit.
    for (const std::string& line : KeyValueLines(pairs, kInfoLineLimit - 1))
        text += line + "\n";
    return text;
}

std::optional<std::string> ReplyFormatter::HelpStrings(const Json& texts) {
    if (!IsStringList(texts))
        return std::nullopt;
    // The count of help strings comes first, then one line each.
    std::string text = std::to_string(texts.size()) + "\n";
    for (const Json& help : texts)
        text += LineOf(help.get<std::string>(), kHelpLineLimit);
    return text;
}

std::optional<std::string> ReplyFormatter::Toners(const Json& toners) {
    if (!toners.is_array())
        return std::nullopt;
    std::string text = std::to_string(toners.size()) + "\n";
    for (const Json& toner : toners) {
        if (!toner.is_object() || !toner.contains("name") || !toner["name"].is_string() ||
            !toner.contains("level") || !toner["level"].is_number_integer())
            return std::nullopt;
        std::string level = std::to_string(toner["level"].get<long long>());
        // Leaves room for the comma, the level digits and the new-line: with level 85 the name
        // keeps kInfoLineLimit - 4 characters and the line fills kInfoLineLimit exactly.
        std::string name = Cut(Field(toner["name"].get<std::string>(), ","),
                               kInfoLineLimit - 2 - level.size());
        text += name + "," + level + "\n";
    }
    return text;
}

std::optional<std::string> ReplyFormatter::PresetNames(const Json& presets) {
    if (!presets.is_array())
        return std::nullopt;
    // The count first, then each name on its own line, with no trailing new-line.
    std::string text = std::to_string(presets.size());
    for (const Json& preset : presets) {
        if (!preset.is_object() || !preset.contains("name") || !preset["name"].is_string())
            return std::nullopt;
        text += "\n" + PresetName(preset);
    }
    return text;
}

std::optional<std::string> ReplyFormatter::PresetData(const Json& presets) {
    static constexpr std::pair<const char*, const char*> kLists[] = {
        {"job", "JPKeyValues"}, {"imposition", "ImposeKeyValues"}, {"preset", "PresetKeyValues"}};
    if (!presets.is_array())
        return std::nullopt;
    std::string text;
    for (const Json& preset : presets) {
        if (!preset.is_object() || !preset.contains("name") || !preset["name"].is_string())
            return std::nullopt;
        // Presets are separated by one new-line; each is its name followed by three headed lists,
        // "JPKeyValues=N" and N lines, in kLists order.
        if (!text.empty())
            text += "\n";
        text += PresetName(preset);
        for (const auto& [list, header] : kLists) {
            if (!preset.contains(list) || !IsPairList(preset[list]))
                return std::nullopt;
            std::vector<std::string> lines = KeyValueLines(preset[list], kNameLimit);
            text += "\n" + std::string(header) + "=" + std::to_string(lines.size());
            for (const std::string& line : lines)
                text += "\n" + line;
        }
    }
    return text;
}

std::optional<std::string> ReplyFormatter::PpdDefaults(const Json& pairs) {
    if (!IsPairList(pairs))
        return std::nullopt;
    std::vector<std::pair<std::string, std::string>> entries;
    for (const Json& pair : pairs) {
        std::string key = Cut(Field(pair[0].get<std::string>()), kNameLimit);
        // An empty piece would be skipped by the reader and shift every pair after it.
        if (key.empty())
            continue;
        std::string value = Cut(Field(pair[1].get<std::string>()), kNameLimit);
        // An empty value becomes EMPTYSTRING for the same reason, and the count written below
        // covers only kept entries, so dropped keys do not shift the pairs.
        entries.emplace_back(std::move(key), value.empty() ? "EMPTYSTRING" : std::move(value));
    }
    std::string text = std::to_string(entries.size());
    for (const auto& [key, value] : entries)
        text += "\n" + key + "\n" + value;
    return text;
}

std::optional<std::string> ReplyFormatter::Trays(const Json& trays) {
    if (!trays.is_array())
        return std::nullopt;
    // Only the first kMaxTrays trays are read or checked; the text is the count then ":"-joined
    // records, so [["A","B"],["C"]] gives "2:A@B:C".
    size_t count = std::min(trays.size(), kMaxTrays);
    std::string text = std::to_string(count);
    for (size_t i = 0; i < count; ++i) {
        if (!IsStringList(trays[i]))
            return std::nullopt;
        std::string record;
        for (size_t f = 0; f < trays[i].size(); ++f)
            record += (f ? "@" : "") + Field(trays[i][f].get<std::string>(), ":@");
        text += ":" + Cut(record, kTrayRecordLimit);
    }
    return text;
}

std::optional<std::string> ReplyFormatter::DeviceLinkProfiles(const Json& pairs) {
    if (!IsPairList(pairs))
        return std::nullopt;
    std::string text = std::to_string(pairs.size());
    for (const std::string& line : KeyValueLines(pairs, kNameLimit))
        text += "\n" + line;
    return text;
}

std::optional<std::string> ReplyFormatter::Lines(const Json& texts) {
    if (!IsStringList(texts))
        return std::nullopt;
    std::string text;
    // Joined by new-lines, with no trailing one and no length cut.
    for (size_t i = 0; i < texts.size(); ++i)
        text += (i ? "\n" : "") + Field(texts[i].get<std::string>());
    return text;
}

std::optional<std::string> ReplyFormatter::Text(const Json& text) {
    if (!text.is_string())
        return std::nullopt;
    // Passed through as is, without Field or Cut.
    return text.get<std::string>();
}

std::optional<std::string> ReplyFormatter::PageCount(const Json& count) {
    // A float such as 3.0 is not an integer here and yields nullopt; an integer is written in
    // decimal with a trailing new-line.
    if (!count.is_number_integer())
        return std::nullopt;
    return std::to_string(count.get<long long>()) + "\n";
}

} // namespace vexta::receiver
