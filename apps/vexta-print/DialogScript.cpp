#include "DialogScript.h"

#include <sstream>
#include <string_view>

namespace {

struct Verb {
    std::string_view name;
    DialogAction::Kind kind;
    size_t minArguments;
    size_t maxArguments;
    std::string_view usage;
};

constexpr size_t kAny = static_cast<size_t>(-1);

constexpr Verb kVerbs[] = {
    {"queue", DialogAction::Kind::Queue, 1, 1, "queue NAME"},
    {"paper", DialogAction::Kind::Paper, 1, 4, "paper NAME | paper custom NAME WIDTH HEIGHT"},
    {"orientation", DialogAction::Kind::Orientation, 1, 1,
     "orientation portrait|landscape|reverse-portrait|reverse-landscape"},
    {"copies", DialogAction::Kind::Copies, 1, 1, "copies N"},
    {"panel", DialogAction::Kind::Panel, 1, kAny, "panel ACTION [ARGUMENTS...]"},
    {"show", DialogAction::Kind::Show, 0, 0, "show"},
    {"print", DialogAction::Kind::Print, 1, 1, "print FILE"},
    {"cancel", DialogAction::Kind::Cancel, 0, 0, "cancel"},
};

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

} // namespace

std::optional<std::vector<std::string>> DialogScript::SplitWords(const std::string& line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        if (IsBlank(line[i])) {
            ++i;
            continue;
        }
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\'))
                    c = line[i++];
                word += c;
            }
            if (!closed)
                return std::nullopt;
        } else {
            while (i < line.size() && !IsBlank(line[i]))
                word += line[i++];
        }
        words.push_back(std::move(word));
    }
    return words;
}

std::optional<DialogScript> DialogScript::Parse(std::istream& in, std::string* error) {
    DialogScript script;
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& why) -> std::optional<DialogScript> {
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
        auto words = SplitWords(line);
        if (!words)
            return fail("unterminated quote");
        const Verb* verb = nullptr;
        for (const Verb& candidate : kVerbs)
            if (candidate.name == (*words)[0])
                verb = &candidate;
        if (!verb)
            return fail("unknown action \"" + (*words)[0] + "\"");
        size_t count = words->size() - 1;
        if (count < verb->minArguments ||
            (verb->maxArguments != kAny && count > verb->maxArguments))
            return fail("usage: " + std::string(verb->usage));
        DialogAction action;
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

std::optional<DialogScript> DialogScript::Parse(const std::string& text, std::string* error) {
    std::istringstream in(text);
    return Parse(in, error);
}
