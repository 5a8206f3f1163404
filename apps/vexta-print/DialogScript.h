// A script of user actions for a print dialog without a display, one action a
// line (blank lines and lines starting with "#" are skipped):
//
//   queue NAME                  choose the queue (opens the dialog for it)
//   paper NAME                  a paper of the queue's list ("A4", "Letter", ...)
//   paper custom NAME W H       a custom paper, W x H points
//   orientation portrait|landscape|reverse-portrait|reverse-landscape
//   copies N                    1 to 9999
//   panel ACTION [ARGS...]      an action of the panel's own vocabulary
//   show                        show the panel again and print all it shows
//   print FILE                  print FILE and close the dialog
//   cancel                      close the dialog without printing
//
// Words are separated by blanks; a word in double quotes may hold blanks, and
// \" and \\ inside it stand for " and \.
#pragma once

#include <istream>
#include <optional>
#include <string>
#include <vector>

struct DialogAction {
    enum class Kind { Queue, Paper, Orientation, Copies, Panel, Show, Print, Cancel };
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

    // Splits one line into words; nothing for an unterminated quote.
    static std::optional<std::vector<std::string>> SplitWords(const std::string& line);

    const std::vector<DialogAction>& Actions() const { return mActions; }

private:
    std::vector<DialogAction> mActions;
};
