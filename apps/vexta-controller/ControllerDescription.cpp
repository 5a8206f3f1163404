// Checks the description's shape once, so that answering never meets a value
// of the wrong type.
#include "ControllerDescription.h"

#include <algorithm>

namespace vexta::controller {

namespace {

using nlohmann::json;

// True for an array whose items are all strings; an empty array passes.
bool IsStringList(const json& value) {
    if (!value.is_array())
        return false;
    for (const json& item : value)
        if (!item.is_string())
            return false;
    return true;
}

// Each item must be an array of exactly two strings, [key, value]; an empty list passes.
bool IsPairList(const json& value) {
    if (!value.is_array())
        return false;
    for (const json& item : value)
        if (!IsStringList(item) || item.size() != 2)
            return false;
    return true;
}

// Each toner needs a string "name" and an integer "level"; a level of 50.5 or "50" fails. Other
// members are allowed.
bool IsTonerList(const json& value) {
    if (!value.is_array())
        return false;
    for (const json& toner : value)
        if (!toner.is_object() || !toner.contains("name") || !toner["name"].is_string() ||
            !toner.contains("level") || !toner["level"].is_number_integer())
            return false;
    return true;
}

// Each preset needs a string "name" and the three pair lists "job", "imposition" and "preset"; a
// single missing list fails the whole description.
bool IsPresetList(const json& value) {
    if (!value.is_array())
        return false;
    for (const json& preset : value) {
        if (!preset.is_object() || !preset.contains("name") || !preset["name"].is_string())
            return false;
        for (const char* list : {"job", "imposition", "preset"})
            if (!preset.contains(list) || !IsPairList(preset[list]))
                return false;
    }
    return true;
}

// Every value of an object passes `check`.
template <typename Check> bool IsObjectOf(const json& value, Check check) {
    if (!value.is_object())
        return false;
    for (const auto& [key, item] : value.items())
        if (!check(item))
            return false;
    return true;
}

// Returns the first problem found, in the order of kParts, as a message, or an empty string when
// every part fits. helpStrings must hold "en", so Launch's fallback language always exists.
std::string CheckShape(const json& data) {
    struct Part {
        const char* name;
        bool (*check)(const json&);
    };
    // Captureless lambdas convert to the plain function pointer that Part holds.
    static const Part kParts[] = {
        {"serverInfo", [](const json& v) { return IsObjectOf(v, [](const json& i) { return i.is_string(); }); }},
        {"features", IsPairList},
        {"helpStrings", [](const json& v) { return IsObjectOf(v, IsStringList) && v.contains("en"); }},
        {"presets", IsPresetList},
        {"ppdDefaults", IsPairList},
        {"toners", IsTonerList},
        {"trays", [](const json& v) { return v.is_array() && std::all_of(v.begin(), v.end(), IsStringList); }},
        {"deviceLinkProfiles", IsPairList},
        {"ffMasters", [](const json& v) { return v.is_string(); }},
        {"calibration", [](const json& v) { return IsObjectOf(v, IsStringList); }},
        {"tintGuard", [](const json& v) { return v.is_string(); }},
        {"previewPages",
         [](const json& v) {
             // "default" is required and must be an integer; "byArgument" is optional, but when
             // present each of its values must be an integer.
             return v.is_object() && v.contains("default") && v["default"].is_number_integer() &&
                    (!v.contains("byArgument") ||
                     IsObjectOf(v["byArgument"], [](const json& i) { return i.is_number_integer(); }));
         }},
        {"bidiData", [](const json& v) { return v.is_string(); }},
    };
    if (!data.is_object())
        return "the description is not a JSON object";
    // Every part is required, even those Launch does not return, so the answering methods below
    // can index mData without checks.
    for (const Part& part : kParts) {
        if (!data.contains(part.name))
            return std::string("missing \"") + part.name + "\"";
        if (!part.check(data[part.name]))
            return std::string("\"") + part.name + "\" has the wrong shape";
    }
    return {};
}

// The search restarts after the inserted text, so a replacement that contains the target is not
// replaced again: "%LANG%/%LANG%" with "fr" gives "fr/fr" in two steps.
void ReplaceAll(std::string& text, std::string_view target, std::string_view with) {
    for (size_t at = text.find(target); at != std::string::npos;
         at = text.find(target, at + with.size()))
        text.replace(at, target.size(), with);
}

} // namespace

std::optional<ControllerDescription> ControllerDescription::Parse(std::string_view text,
                                                                  std::string& error) {
    // Parsing without exceptions gives a discarded value on bad JSON instead of throwing.
    json data = json::parse(text, nullptr, false);
    if (data.is_discarded()) {
        error = "the description is not valid JSON";
        return std::nullopt;
    }
    error = CheckShape(data);
    if (!error.empty())
        return std::nullopt;
    return ControllerDescription(std::move(data));
}

std::string ControllerDescription::Name() const {
    const json& info = mData["serverInfo"];
    // serverInfo values were checked to be strings, so get cannot fail; without ServerName the
    // name is "Vexta".
    return info.contains("ServerName") ? info["ServerName"].get<std::string>() : "Vexta";
}

nlohmann::json ControllerDescription::Launch(std::string_view language,
                                             std::string_view dynamicKeys) const {
    const json& help = mData["helpStrings"];
    std::string lang(language);
    // An unknown or empty language falls back to "en", which CheckShape required.
    if (!help.contains(lang))
        lang = "en";
    std::string bidi = mData["bidiData"].get<std::string>();
    ReplaceAll(bidi, "%LANG%", lang);
    ReplaceAll(bidi, "%DYNAMIC_KEYS%", dynamicKeys);
    // Only these eight parts make up the launch answer; the other parts are served by their own
    // requests.
    return json{{"serverInfo", mData["serverInfo"]}, {"features", mData["features"]},
                {"helpStrings", help[lang]},         {"presets", mData["presets"]},
                {"ppdDefaults", mData["ppdDefaults"]}, {"toners", mData["toners"]},
                {"trays", mData["trays"]},           {"bidiData", bidi}};
}

nlohmann::json ControllerDescription::Toners() const {
    return json{{"toners", mData["toners"]}};
}

nlohmann::json ControllerDescription::Trays() const {
    return json{{"trays", mData["trays"]}};
}

nlohmann::json ControllerDescription::DeviceLinkProfiles() const {
    return json{{"profiles", mData["deviceLinkProfiles"]}};
}

nlohmann::json ControllerDescription::FreeFormMasters() const {
    return json{{"text", mData["ffMasters"]}};
}

std::optional<nlohmann::json> ControllerDescription::Calibration(std::string_view profile) const {
    const json& calibration = mData["calibration"];
    std::string name(profile);
    // The profile name must match a calibration key exactly; otherwise the server answers 404.
    if (!calibration.contains(name))
        return std::nullopt;
    return json{{"lines", calibration[name]}};
}

nlohmann::json ControllerDescription::TintGuard() const {
    return json{{"text", mData["tintGuard"]}};
}

nlohmann::json ControllerDescription::PreviewCount(std::string_view argument) const {
    const json& pages = mData["previewPages"];
    std::string key(argument);
    // A per-argument count overrides the default: with byArgument {"a": 3} and default 1, "a"
    // gives 3 and any other argument gives 1.
    if (pages.contains("byArgument") && pages["byArgument"].contains(key))
        return json{{"count", pages["byArgument"][key]}};
    return json{{"count", pages["default"]}};
}

} // namespace vexta::controller
