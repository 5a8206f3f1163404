// Locale names to the desktop's language tags.
#include "platform/PreferredLanguages.h"

#include <gtest/gtest.h>

#include "support/TempFolder.h"

#include <cstdlib>

namespace {

// A region stays in the tag unless the table shows it as the plain language, as with en_US, de_DE,
// pt_PT and ja_JP. Chinese regions map to a script and the encoding suffix is ignored. C, POSIX,
// empty or malformed names give an empty tag.
TEST(PreferredLanguagesTest, LocaleNamesBecomeLanguageTags) {
    struct Case {
        char const* locale;
        char const* tag;
    } const cases[] = {
        {"en_US.UTF-8", "en"},
        {"en_GB.UTF-8", "en-GB"},
        {"en", "en"},
        {"de_DE.UTF-8", "de"},
        {"de_AT", "de-AT"},
        {"fr_CA.ISO-8859-1", "fr-CA"},
        {"zh_CN.UTF-8", "zh-Hans"},
        {"zh_SG", "zh-Hans"},
        {"zh", "zh-Hans"},
        {"zh_TW", "zh-Hant"},
        {"zh_HK.UTF-8", "zh-Hant"},
        {"pt_BR", "pt-BR"},
        {"pt_PT.UTF-8", "pt"},
        {"nb_NO.UTF-8", "nb"},
        {"ja_JP.eucJP", "ja"},
        {"sr_RS@latin", "sr-Latn-RS"},
        {"ca_ES@valencia", "ca"},
        {"C", ""},
        {"POSIX", ""},
        {"C.UTF-8", ""},
        {"", ""},
        {"12_34", ""},
        {"de_D/E", ""},
    };
    for (Case const& c : cases)
        EXPECT_EQ(platform::LanguageTagFromLocaleName(c.locale), c.tag) << c.locale;
}

// LANGUAGE takes precedence as a colon list; without it, LC_ALL overrides LC_MESSAGES, which
// overrides LANG.
TEST(PreferredLanguagesTest, LanguageListComesBeforeTheMessageLocale) {
    // Every locale variable starts unset and gets its value back afterwards.
    testsupport::ScopedEnv language("LANGUAGE", std::nullopt), lcAll("LC_ALL", std::nullopt),
        lcMessages("LC_MESSAGES", std::nullopt), lang("LANG", std::nullopt);

    setenv("LANGUAGE", "pt_BR:pt:en_US::en", 1);
    setenv("LANG", "en_US.UTF-8", 1);
    // en_US and en both become en, which appears once, and the empty item between the colons adds
    // nothing.
    EXPECT_EQ(platform::PreferredLanguages(), (std::vector<std::string>{"pt-BR", "pt", "en"}));

    unsetenv("LANGUAGE");
    setenv("LC_MESSAGES", "fr_FR.UTF-8", 1);
    EXPECT_EQ(platform::PreferredLanguages(), std::vector<std::string>{"fr"});
    setenv("LC_ALL", "ja_JP.UTF-8", 1);
    EXPECT_EQ(platform::PreferredLanguages(), std::vector<std::string>{"ja"});
    // A C locale in LC_ALL gives an empty list instead of falling back to LC_MESSAGES.
    setenv("LC_ALL", "C", 1);
    EXPECT_TRUE(platform::PreferredLanguages().empty());

}

} // namespace
