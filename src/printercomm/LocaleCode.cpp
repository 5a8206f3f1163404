// Preferred language to controller language code.
#include "printercomm/LocaleCode.h"

#include "platform/PreferredLanguages.h"
#include "printercomm/ServerDataExchange.h"

namespace {

struct LanguageCode {
    std::string_view tag;
    std::string_view code;
};

// Lookup takes the first row whose tag matches. All three Norwegian tags nb, nn and no give "no",
// and both "pt" and "pt-BR" give "pt".
constexpr LanguageCode kLanguageCodes[] = {
    {"en", "en"},      {"ko", "ko"},      {"ja", "ja"}, {"fr", "fr"}, {"de", "de"},
    {"sv", "sv"},      {"nl", "nl"},      {"zh-Hans", "zh_CN"},       {"zh-Hant", "zh_TW"},
    {"tr", "tr"},      {"es", "es"},      {"fi", "fi"}, {"no", "no"}, {"nb", "no"},
    {"nn", "no"},      {"ru", "ru"},      {"pt-BR", "pt"},            {"it", "it"},
    {"da", "da"},      {"pl", "pl"},      {"cs", "cs"}, {"pt", "pt"},
};

} // namespace

std::string_view ServerLanguageForTag(std::string_view languageTag) {
    for (LanguageCode const& row : kLanguageCodes)
        if (row.tag == languageTag)
            return row.code;
    return "en";
}

std::string getCurrentLocaleCode() {
    std::vector<std::string> const languages = platform::PreferredLanguages();
    // An empty preference list compares "" against the table, finds nothing and falls back to
    // "en". The result is also stored in gServerLanguage for the local XML.
    gServerLanguage = std::string(ServerLanguageForTag(languages.empty() ? "" : languages.front()));
    return gServerLanguage;
}
