// A script of user actions for a print dialog without a display, one action a
// line (blank lines and lines starting with "#" are skipped):
//
//   queue NAME                  choose the queue (opens the dialog for it)
//   paper NAME                  a paper of the queue's list ("A4", "Letter", ...)
//   paper custom NAME W H       a custom paper, W x H points
//   orientation portrait|landscape|reverse-portrait|reverse-landscape
//   copies N                    1 to 9999
//   pages all|RANGES            every page, or pages such as 1-3,5
//   reverse on|off              print the pages last to first
//   option KEY CHOICE           a choice of the queue's own options (no panel)
//   panel ACTION [ARGS...]      an action of the panel's own vocabulary
//   show                        show the panel again and print all it shows
//   preview FILE [PAGE [IMAGE]] render page PAGE (1) of FILE as it will print;
//                               the transcript names the picture (a copy in IMAGE)
//                               and the number of pages
//   print FILE                  print FILE and close the dialog
//   cancel                      close the dialog without printing
//
// The line syntax is ScriptSyntax.h's.
#pragma once

#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "ScriptSyntax.h"

struct DialogAction {
    enum class Kind {
        Queue, Paper, Orientation, Copies, Pages, Reverse, Option, Panel, Show, Print, Cancel,
        Preview
    };
    Kind kind = Kind::Show;
    std::vector<std::string> arguments; // without the verb
    int line = 0;                       // 1-based line of the script
    std::string text;                   // the line as written, for the transcript
};

class DialogScript {
public:
    // Reads every action; nothing, with `error` naming the line, when one is
    // not understood (no action is run then).
    static std::optional<DialogScript> Parse(std::istream& in, std::string* error);
    static std::optional<DialogScript> Parse(const std::string& text, std::string* error);

    const std::vector<DialogAction>& Actions() const { return mActions; }

private:
    std::vector<DialogAction> mActions;
};
