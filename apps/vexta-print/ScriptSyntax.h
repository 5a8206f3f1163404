// The line syntax both dialog scripts share: one action a line, blank lines and
// lines starting with "#" skipped, words separated by blanks, a word in double
// quotes may hold blanks (\" and \\ inside stand for " and \). Errors name the
// line, and nothing of a script runs unless all of it reads.
#pragma once

#include <cstddef>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t kAnyArguments = static_cast<std::size_t>(-1);

// One verb of a script: its word, what it does, how many arguments it takes.
template <typename Kind> struct ScriptVerb {
    std::string_view name;
    Kind kind;
    std::size_t minArguments;
    std::size_t maxArguments; // kAnyArguments: no upper bound
    std::string_view usage;
};

// Splits one line into words; nothing for an unterminated quote.
std::optional<std::vector<std::string>> SplitScriptWords(const std::string& line);

// Reads every action of `in` into `actions` (Action has kind, arguments, line
// and text). `check(verb, arguments)` returns an error text for arguments the
// verb refuses, empty when they are fine. False with `error` set on the first
// line that does not read.
template <typename Action, typename Kind, std::size_t N, typename Check>
bool ReadScriptActions(std::istream& in, const ScriptVerb<Kind> (&verbs)[N], Check check,
                       std::vector<Action>& actions, std::string* error) {
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& why) {
        if (error)
            *error = "line " + std::to_string(number) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#')
            continue;
        auto words = SplitScriptWords(line);
        if (!words)
            return fail("unterminated quote");
        const ScriptVerb<Kind>* verb = nullptr;
        for (const ScriptVerb<Kind>& candidate : verbs)
            if (candidate.name == (*words)[0])
                verb = &candidate;
        if (!verb)
            return fail("unknown action \"" + (*words)[0] + "\"");
        std::size_t count = words->size() - 1;
        if (count < verb->minArguments ||
            (verb->maxArguments != kAnyArguments && count > verb->maxArguments))
            return fail("usage: " + std::string(verb->usage));
        Action action;
        action.kind = verb->kind;
        action.arguments.assign(words->begin() + 1, words->end());
        if (std::string why = check(*verb, action.arguments); !why.empty())
            return fail(why);
        action.line = number;
        action.text = line.substr(start);
        actions.push_back(std::move(action));
    }
    if (in.bad())
        return fail("cannot read the script");
    return true;
}
