// Locale names to language tags. The desktop lists a language by its bare
// code when the user speaks it as in its home country and adds the region
// only for the other variants; we follow that, so that a plain German or
// French locale is "de" or "fr" and not a regional variant.
#include "platform/PreferredLanguages.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace platform {

namespace {

// Home regions that differ from the upper-cased language code ("de" -> "DE"
// needs no row).
struct HomeRegion {
    std::string_view language;
    std::string_view region;
};
// IsHomeRegion looks here before the upper-case rule, so a language listed here has exactly this
// one home region.
constexpr HomeRegion kHomeRegions[] = {
    {"en", "US"}, {"ja", "JP"}, {"ko", "KR"}, {"sv", "SE"}, {"nb", "NO"}, {"nn", "NO"},
    {"da", "DK"}, {"cs", "CZ"}, {"el", "GR"}, {"uk", "UA"}, {"he", "IL"}, {"ca", "ES"},
    {"et", "EE"}, {"sl", "SI"}, {"vi", "VN"}, {"hi", "IN"}, {"ar", "SA"}, {"fa", "IR"},
    {"ms", "MY"}, {"sq", "AL"}, {"be", "BY"}, {"ka", "GE"}, {"kk", "KZ"}, {"hy", "AM"},
    {"eu", "ES"}, {"gl", "ES"}, {"ga", "IE"}, {"cy", "GB"}, {"ta", "IN"}, {"bn", "BD"},
};

// Example: ("de", "DE") passes the upper-case rule, ("ca", "CA") fails because the row gives ES,
// and ("es", "419") fails on length, so only a region equal to the home one is dropped.
bool IsHomeRegion(std::string_view language, std::string_view region) {
    for (HomeRegion const& home : kHomeRegions)
        if (home.language == language)
            return home.region == region;
    if (language.size() != region.size())
        return false;
    for (size_t i = 0; i < language.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(language[i])) != region[i])
            return false;
    return true;
}

// False for empty text, so a missing part is refused; each char goes through unsigned char because
// the ctype tests take only that range or EOF.
bool AllOf(std::string_view text, int (*test)(int)) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [test](char c) {
        return test(static_cast<unsigned char>(c)) != 0;
    });
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// An unset variable and one set to empty both give empty text.
std::string Env(char const* name) {
    char const* value = std::getenv(name);
    return value ? value : "";
}

// Drops names that give no tag and tags already present, so "de:de_DE" yields one "de".
void AddTag(std::vector<std::string>& tags, std::string_view localeName) {
    std::string tag = LanguageTagFromLocaleName(localeName);
    if (!tag.empty() && std::find(tags.begin(), tags.end(), tag) == tags.end())
        tags.push_back(std::move(tag));
}

} // namespace

std::string LanguageTagFromLocaleName(std::string_view localeName) {
    std::string_view name = localeName;
    std::string_view modifier;
    // The modifier is split off before the codeset because it follows it: "de_DE.UTF-8@euro" gives
    // name "de_DE" and modifier "euro", which is then ignored.
    if (size_t at = name.find('@'); at != std::string_view::npos) {
        modifier = name.substr(at + 1);
        name = name.substr(0, at);
    }
    if (size_t dot = name.find('.'); dot != std::string_view::npos)
        name = name.substr(0, dot);
    std::string_view region;
    if (size_t sep = name.find_first_of("_-"); sep != std::string_view::npos) {
        region = name.substr(sep + 1);
        name = name.substr(0, sep);
    }
    // Only two or three letters make a language: "C" is too short and "POSIX" too long, so both
    // give empty.
    if (name.size() < 2 || name.size() > 3 || !AllOf(name, std::isalpha))
        return {};
    std::string const language = Lower(name);
    std::string const country = Upper(region);
    if (!region.empty() && !AllOf(region, std::isalnum))
        return {};

    // Chinese takes a script and drops region and modifier: "zh_SG" gives "zh-Hans".
    if (language == "zh") {
        if (country == "TW" || country == "HK" || country == "MO")
            return "zh-Hant";
        return "zh-Hans";
    }
    std::string tag = language;
    if (modifier == "latin")
        tag += "-Latn";
    else if (modifier == "cyrillic")
        tag += "-Cyrl";
    // Script comes before region: "sr_RS@latin" gives "sr-Latn-RS", since RS is not the
    // upper-cased "sr".
    if (!country.empty() && !IsHomeRegion(language, country))
        tag += "-" + country;
    return tag;
}

std::vector<std::string> PreferredLanguages() {
    std::vector<std::string> tags;
    std::string const list = Env("LANGUAGE");
    size_t start = 0;
    // The <= walks one entry past the last colon, so an empty list or a trailing colon yields an
    // empty entry, which AddTag drops.
    while (start <= list.size()) {
        size_t end = list.find(':', start);
        if (end == std::string::npos)
            end = list.size();
        AddTag(tags, std::string_view(list).substr(start, end - start));
        start = end + 1;
    }
    // Only the first non-empty variable is used, even when its tag is empty: LC_ALL=C stops the
    // search before LANG is read.
    for (char const* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        std::string const value = Env(variable);
        if (!value.empty()) {
            AddTag(tags, value);
            break;
        }
    }
    return tags;
}

} // namespace platform
