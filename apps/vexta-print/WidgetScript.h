// A script of widget actions for the print dialog window (vexta-print --gui
// --script FILE): what a user does with the mouse and the keyboard, run once
// the window shows, so a whole session under a display server can be driven
// and checked without screen coordinates. One action a line (blank lines and
// lines starting with "#" are skipped; words as in ScriptSyntax.h):
//
//   window NAME               wait until window NAME is in front (at most 10 s)
//   select WIDGET ITEM        choose the item ITEM of a pop-up
//   set WIDGET VALUE          type VALUE into a text field, or set a number box
//   check WIDGET on|off       set a check box
//   click WIDGET              press a button
//   tab TITLE                 bring the tab TITLE to the front
//   key KEY                   press Return, Enter, Escape, Tab, Backtab or Space
//   expect WIDGET TEXT        the widget shows TEXT (a check box: on or off)
//   panel ACTION [ARGS...]    an action of a panel's own vocabulary
//   screenshot FILE           save the window in front as a PNG file
//   preview [PAGE [IMAGE]]    bring page PAGE (1) of the dialog's preview up to
//                             date (at most 30 s); the transcript names its
//                             picture (a copy in IMAGE) and the number of pages
//
// Actions act on the window in front: the last window a dialog opened and
// waits on, else the print dialog. NAME is a window's object name or title.
// WIDGET is a widget's object name, the text of the label that names it, or a
// button's text (mnemonic marks and a trailing colon do not count).
#pragma once

#include <istream>
#include <optional>
#include <string>
#include <vector>

struct WidgetAction {
    enum class Kind {
        Window, Select, Set, Check, Click, Tab, Key, Expect, Panel, Screenshot, Preview
    };
    Kind kind = Kind::Window;
    std::vector<std::string> arguments; // without the verb
    int line = 0;                       // 1-based line of the script
    std::string text;                   // the line as written
};

class WidgetScript {
public:
    static constexpr const char* kKeys[] = {"Return", "Enter", "Escape", "Tab", "Backtab", "Space"};

    // Reads every action; nothing, with `error` naming the line, when one is
    // not understood.
    static std::optional<WidgetScript> Parse(std::istream& in, std::string* error);
    static std::optional<WidgetScript> Parse(const std::string& text, std::string* error);

    const std::vector<WidgetAction>& Actions() const { return mActions; }

private:
    std::vector<WidgetAction> mActions;
};
