/*
 * Parses a dialog script by handing the verb table below to ReadScriptActions, which fills the
 * script's action list or reports the line it could not understand. Each table row gives the
 * verb's word, its action kind, the least and most number of arguments, and the usage text. The
 * string overload wraps the text in a stream and takes the same path.
 */
#include "DialogScript.h"

#include <sstream>
#include <string_view>

namespace {

using Verb = ScriptVerb<DialogAction::Kind>;

// The counts are all the parser checks. For example, "paper" takes 1 to 4 arguments so that both
// "paper A4" and "paper custom NAME W H" pass, and RunAction then checks which form was meant.
// "panel" has no upper bound.
constexpr Verb kVerbs[] = {
    {"queue", DialogAction::Kind::Queue, 1, 1, "queue NAME"},
    {"paper", DialogAction::Kind::Paper, 1, 4, "paper NAME | paper custom NAME WIDTH HEIGHT"},
    {"orientation", DialogAction::Kind::Orientation, 1, 1,
     "orientation portrait|landscape|reverse-portrait|reverse-landscape"},
    {"copies", DialogAction::Kind::Copies, 1, 1, "copies N"},
    {"pages", DialogAction::Kind::Pages, 1, 1, "pages all|RANGES (such as 1-3,5)"},
    {"reverse", DialogAction::Kind::Reverse, 1, 1, "reverse on|off"},
    {"option", DialogAction::Kind::Option, 2, 2, "option KEY CHOICE"},
    {"panel", DialogAction::Kind::Panel, 1, kAnyArguments, "panel ACTION [ARGUMENTS...]"},
    {"show", DialogAction::Kind::Show, 0, 0, "show"},
    {"print", DialogAction::Kind::Print, 1, 1, "print FILE"},
    {"preview", DialogAction::Kind::Preview, 1, 3, "preview FILE [PAGE [IMAGE]]"},
    {"cancel", DialogAction::Kind::Cancel, 0, 0, "cancel"},
};

} // namespace

std::optional<DialogScript> DialogScript::Parse(std::istream& in, std::string* error) {
    DialogScript script;
    // Answers every verb and argument list with an empty string, so no check is added beyond the
    // table's counts.
    auto anyArguments = [](const Verb&, const std::vector<std::string>&) { return std::string(); };
    if (!ReadScriptActions(in, kVerbs, anyArguments, script.mActions, error))
        return std::nullopt;
    return script;
}

std::optional<DialogScript> DialogScript::Parse(const std::string& text, std::string* error) {
    std::istringstream in(text);
    return Parse(in, error);
}
