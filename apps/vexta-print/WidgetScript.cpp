#include "WidgetScript.h"

#include <sstream>
#include <string_view>

#include "DialogScript.h"

namespace {

struct Verb {
    std::string_view name;
    WidgetAction::Kind kind;
    size_t minArguments;
    size_t maxArguments;
    std::string_view usage;
};

constexpr size_t kAny = static_cast<size_t>(-1);

constexpr Verb kVerbs[] = {
    {"window", WidgetAction::Kind::Window, 1, 1, "window NAME"},
    {"select", WidgetAction::Kind::Select, 2, 2, "select WIDGET ITEM"},
    {"set", WidgetAction::Kind::Set, 2, 2, "set WIDGET VALUE"},
    {"check", WidgetAction::Kind::Check, 2, 2, "check WIDGET on|off"},
    {"click", WidgetAction::Kind::Click, 1, 1, "click WIDGET"},
    {"tab", WidgetAction::Kind::Tab, 1, 1, "tab TITLE"},
    {"key", WidgetAction::Kind::Key, 1, 1, "key Return|Enter|Escape|Tab|Backtab|Space"},
    {"expect", WidgetAction::Kind::Expect, 2, 2, "expect WIDGET TEXT"},
    {"panel", WidgetAction::Kind::Panel, 1, kAny, "panel ACTION [ARGUMENTS...]"},
    {"screenshot", WidgetAction::Kind::Screenshot, 1, 1, "screenshot FILE"},
};

bool Known(std::string_view key) {
    for (const char* known : WidgetScript::kKeys)
        if (key == known)
            return true;
    return false;
}

} // namespace

std::optional<WidgetScript> WidgetScript::Parse(std::istream& in, std::string* error) {
    WidgetScript script;
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& why) -> std::optional<WidgetScript> {
        if (error)
            *error = "line " + std::to_string(number) + ": " + why;
        return std::nullopt;
    };
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#')
            continue;
        auto words = DialogScript::SplitWords(line);
        if (!words)
            return fail("unterminated quote");
        const Verb* verb = nullptr;
        for (const Verb& candidate : kVerbs)
            if (candidate.name == (*words)[0])
                verb = &candidate;
        if (!verb)
            return fail("unknown action \"" + (*words)[0] + "\"");
        size_t count = words->size() - 1;
        if (count < verb->minArguments || (verb->maxArguments != kAny && count > verb->maxArguments))
            return fail("usage: " + std::string(verb->usage));
        if (verb->kind == WidgetAction::Kind::Check && (*words)[2] != "on" && (*words)[2] != "off")
            return fail("usage: " + std::string(verb->usage));
        if (verb->kind == WidgetAction::Kind::Key && !Known((*words)[1]))
            return fail("unknown key \"" + (*words)[1] + "\" (usage: " + std::string(verb->usage) +
                        ")");
        WidgetAction action;
        action.kind = verb->kind;
        action.arguments.assign(words->begin() + 1, words->end());
        action.line = number;
        action.text = line.substr(start);
        script.mActions.push_back(std::move(action));
    }
    if (in.bad())
        return fail("cannot read the script");
    return script;
}

std::optional<WidgetScript> WidgetScript::Parse(const std::string& text, std::string* error) {
    std::istringstream in(text);
    return Parse(in, error);
}
