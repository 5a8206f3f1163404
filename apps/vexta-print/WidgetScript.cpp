/*
 * Declares the widget-script verbs and parses a script with the shared reader, adding checks of
 * argument values that the counts alone cannot catch.
 */
#include "WidgetScript.h"

#include <sstream>
#include <string_view>

#include "ScriptSyntax.h"

namespace {

using Verb = ScriptVerb<WidgetAction::Kind>;

// Each row gives the verb's word, kind, least and most argument counts and usage text; preview
// takes 0 to 2 and panel 1 or more.
constexpr Verb kVerbs[] = {
    {"window", WidgetAction::Kind::Window, 1, 1, "window NAME"},
    {"select", WidgetAction::Kind::Select, 2, 2, "select WIDGET ITEM"},
    {"set", WidgetAction::Kind::Set, 2, 2, "set WIDGET VALUE"},
    {"check", WidgetAction::Kind::Check, 2, 2, "check WIDGET on|off"},
    {"click", WidgetAction::Kind::Click, 1, 1, "click WIDGET"},
    {"tab", WidgetAction::Kind::Tab, 1, 1, "tab TITLE"},
    {"key", WidgetAction::Kind::Key, 1, 1, "key Return|Enter|Escape|Tab|Backtab|Space"},
    {"expect", WidgetAction::Kind::Expect, 2, 2, "expect WIDGET TEXT"},
    {"panel", WidgetAction::Kind::Panel, 1, kAnyArguments, "panel ACTION [ARGUMENTS...]"},
    {"screenshot", WidgetAction::Kind::Screenshot, 1, 1, "screenshot FILE"},
    {"preview", WidgetAction::Kind::Preview, 0, 2, "preview [PAGE [IMAGE]]"},
};

// An exact, case-sensitive match against kKeys, so "return" is refused.
bool Known(std::string_view key) {
    for (const char* known : WidgetScript::kKeys)
        if (key == known)
            return true;
    return false;
}

} // namespace

std::optional<WidgetScript> WidgetScript::Parse(std::istream& in, std::string* error) {
    WidgetScript script;
    // The reader checks counts first, so arguments[1] exists for check and arguments[0] for key.
    auto check = [](const Verb& verb, const std::vector<std::string>& arguments) {
        if (verb.kind == WidgetAction::Kind::Check && arguments[1] != "on" && arguments[1] != "off")
            return "usage: " + std::string(verb.usage);
        // A page is all digits, at most 6 of them so stoi cannot overflow, and at least 1: "007"
        // passes as 7, while "0" and "1234567" do not.
        if (verb.kind == WidgetAction::Kind::Preview && !arguments.empty() &&
            (arguments[0].empty() ||
             arguments[0].find_first_not_of("0123456789") != std::string::npos ||
             arguments[0].size() > 6 || std::stoi(arguments[0]) < 1))
            return "usage: " + std::string(verb.usage);
        if (verb.kind == WidgetAction::Kind::Key && !Known(arguments[0]))
            return "unknown key \"" + arguments[0] + "\" (usage: " + std::string(verb.usage) + ")";
        return std::string();
    };
    // On failure the actions read so far are dropped with the script.
    if (!ReadScriptActions(in, kVerbs, check, script.mActions, error))
        return std::nullopt;
    return script;
}

std::optional<WidgetScript> WidgetScript::Parse(const std::string& text, std::string* error) {
    std::istringstream in(text);
    return Parse(in, error);
}
