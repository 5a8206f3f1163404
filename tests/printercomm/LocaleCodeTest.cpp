// The controller language code of the preferred language.
#include "printercomm/LocaleCode.h"

#include "printercomm/ServerDataExchange.h"

#include <gtest/gtest.h>

#include "support/TempFolder.h"

#include <cstdlib>

namespace {

// Tags are compared as whole strings with their case kept: "zh-Hant" gives zh_TW but "ZH-HANT"
// gives en. Regional forms such as "en-US" or "fr-CA" fall to en, except "pt-BR", which gives pt.
// All three Norwegian tags give "no".
TEST(LocaleCodeTest, TagsMapByWholeStringElseEnglish) {
    struct Case {
        char const* tag;
        char const* code;
    } const cases[] = {
        {"en", "en"},
        {"ko", "ko"},
        {"ja", "ja"},
        {"fr", "fr"},
        {"de", "de"},
        {"sv", "sv"},
        {"nl", "nl"},
        {"zh-Hans", "zh_CN"},
        {"zh-Hant", "zh_TW"},
        {"tr", "tr"},
        {"es", "es"},
        {"fi", "fi"},
        {"no", "no"},
        {"nb", "no"},
        {"nn", "no"},
        {"ru", "ru"},
        {"pt-BR", "pt"},
        {"it", "it"},
        {"da", "da"},
        {"pl", "pl"},
        {"cs", "cs"},
        {"pt", "pt"},
        // Regional variants and anything else fall to English.
        {"en-US", "en"},
        {"en-GB", "en"},
        {"fr-CA", "en"},
        {"pt-PT", "en"},
        {"ZH-HANT", "en"},
        {"el", "en"},
        {"", "en"},
    };
    for (Case const& c : cases)
        EXPECT_EQ(ServerLanguageForTag(c.tag), c.code) << c.tag;
}

// A non-empty LANGUAGE wins over LANG: "zh_TW:en" gives zh_TW though LANG is German. When LANGUAGE
// is empty, LANG decides, where pt_BR gives pt and fr_CA falls to en.
TEST(LocaleCodeTest, CurrentCodeComesFromTheEnvironment) {
    struct Case {
        char const* language;
        char const* lang;
        char const* code;
    } const cases[] = {
        {"zh_TW:en", "de_DE.UTF-8", "zh_TW"},
        {"", "de_DE.UTF-8", "de"},
        {"", "pt_BR.UTF-8", "pt"},
        {"", "fr_CA.UTF-8", "en"},
        {"", "C", "en"},
    };
    // Every locale variable starts unset and gets its value back afterwards.
    testsupport::ScopedEnv language("LANGUAGE", std::nullopt), lang("LANG", std::nullopt),
        lcAll("LC_ALL", std::nullopt), lcMessages("LC_MESSAGES", std::nullopt);
    for (Case const& c : cases) {
        // An empty c.language sets LANGUAGE to the empty string rather than unsetting it, so the
        // code must treat empty like absent.
        setenv("LANGUAGE", c.language, 1);
        setenv("LANG", c.lang, 1);
        EXPECT_EQ(getCurrentLocaleCode(), c.code) << c.language << " " << c.lang;
        // getCurrentLocaleCode also stores its answer in gServerLanguage, which is cleared at the
        // end so no later test starts with this test's value.
        EXPECT_EQ(gServerLanguage, c.code);
    }
    gServerLanguage.clear();
}

} // namespace
