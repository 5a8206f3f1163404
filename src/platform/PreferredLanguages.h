// The user's preferred languages, the stand-in for the "AppleLanguages" user
// default: the locale environment turned into the desktop's language tags.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Tags in order of preference, without repeats: every entry of LANGUAGE (a
// colon list), then the message locale (LC_ALL, else LC_MESSAGES, else
// LANG). "C" and "POSIX" name no language. Empty when nothing names one.
std::vector<std::string> PreferredLanguages();

// One locale name ("de_DE.UTF-8", "zh_TW", "pt_BR", "sr_RS@latin", "en") as
// the desktop's list would hold it; empty for "C", "POSIX" and names that are
// not a language. The language's home region is dropped ("de_DE" -> "de",
// "en_US" -> "en"), any other region is kept ("en_GB" -> "en-GB", "pt_BR" ->
// "pt-BR", "fr_CA" -> "fr-CA"); Chinese names its script instead ("zh_CN",
// "zh_SG", "zh" -> "zh-Hans"; "zh_TW", "zh_HK", "zh_MO" -> "zh-Hant"); the
// modifiers "@latin" and "@cyrillic" become the scripts "Latn" and "Cyrl".
std::string LanguageTagFromLocaleName(std::string_view localeName);

} // namespace platform
