// Widget scripts of the dialog window: what they read and what they refuse.
#include <gtest/gtest.h>

#include "WidgetScript.h"

namespace {

TEST(WidgetScriptTest, ReadsEveryActionAndRefusesWhatItCannotRun) {
    std::string error;
    auto script = WidgetScript::Parse("# a session\n"
                                      "window \"Printing Preferences\"\n"
                                      "\n"
                                      "select \"Paper size\" \"US Letter\"\r\n"
                                      "check Collate off\n"
                                      "panel set-option KWStaple Corner\n"
                                      "key Escape\n",
                                      &error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->Actions().size(), 5u);
    // Index 1, because the window line is action 0.
    const WidgetAction& select = script->Actions()[1];
    EXPECT_EQ(select.kind, WidgetAction::Kind::Select);
    EXPECT_EQ(select.arguments, (std::vector<std::string>{"Paper size", "US Letter"}));
    EXPECT_EQ(select.line, 4);
    EXPECT_EQ(select.text, "select \"Paper size\" \"US Letter\"");
    // For panel, the word after the action stays in the arguments rather than becoming the kind.
    EXPECT_EQ(script->Actions()[3].arguments,
              (std::vector<std::string>{"set-option", "KWStaple", "Corner"}));

    const std::pair<const char*, const char*> refused[] = {
        {"click OK\nfly away\n", "line 2: unknown action \"fly\""},
        {"select Paper\n", "line 1: usage: select WIDGET ITEM"},
        {"click a b\n", "line 1: usage: click WIDGET"},
        {"check Collate yes\n", "line 1: usage: check WIDGET on|off"},
        {"key F1\n", "line 1: unknown key \"F1\""},
        {"set Notes \"open\n", "line 1: unterminated quote"},
        {"panel\n", "line 1: usage: panel ACTION"},
        {"preview 0\n", "line 1: usage: preview [PAGE [IMAGE]]"},
        {"preview 2x\n", "line 1: usage: preview [PAGE [IMAGE]]"},
        {"preview 1 a b\n", "line 1: usage: preview [PAGE [IMAGE]]"},
    };
    for (auto [text, message] : refused) {
        error.clear();
        EXPECT_FALSE(WidgetScript::Parse(text, &error)) << text;
        // rfind(message, 0) can only match at position 0, so this checks that the error starts
        // with the message. The first case shows that a good line before the bad one still leaves
        // the bad line's number in the error.
        EXPECT_EQ(error.rfind(message, 0), 0u) << text << " -> " << error;
    }
}

} // namespace
