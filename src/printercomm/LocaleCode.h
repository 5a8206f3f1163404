// The controller language code: the user's first preferred language mapped
// to the codes the controller knows, "en" for everything else.
#pragma once

#include <string>
#include <string_view>

// The code for one language tag, by exact, case-sensitive comparison of the
// whole tag ("zh-Hant" -> "zh_TW", "pt-BR" -> "pt", "en-GB" -> "en").
std::string_view ServerLanguageForTag(std::string_view languageTag);

// Sets `gServerLanguage` from the first preferred language and returns it.
std::string getCurrentLocaleCode();
