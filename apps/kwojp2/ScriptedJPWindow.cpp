// The window of the scripted and the plain mode: runs the script's steps in
// order and returns its result.
#include <algorithm>

#include "JPSession.h"
#include "JPWindow.h"
#include "WideText.h"

namespace {

// "KEY=VALUE" split at the first "=".
KeyValue Assignment(const std::string& argument) {
    // With no "=", npos makes substr take the whole argument as the key and the value is empty:
    // "Copies" gives key "Copies" and value "", while "A=b=c" gives key "A" and value "b=c".
    size_t equals = argument.find('=');
    return {WideFromUTF8(argument.substr(0, equals)),
            equals == std::string::npos ? std::wstring()
                                        : WideFromUTF8(argument.substr(equals + 1))};
}

// An existing key gets its value replaced in place and keeps its position; a new key is appended
// at the end.
void Assign(std::vector<KeyValue>& entries, KeyValue entry) {
    auto hit = std::find_if(entries.begin(), entries.end(),
                            [&](const KeyValue& e) { return e.key == entry.key; });
    if (hit != entries.end())
        hit->value = std::move(entry.value);
    else
        entries.push_back(std::move(entry));
}

void Remove(std::vector<KeyValue>& entries, const std::string& key) {
    std::wstring wide = WideFromUTF8(key);
    // Drops every entry with that key; an absent key changes nothing.
    std::erase_if(entries, [&](const KeyValue& e) { return e.key == wide; });
}

class ScriptedJPWindow : public JPWindow {
public:
    // Steps run in script order, so a later "set" of the same key wins, and a "remove" after it
    // drops the key. The string_view argument is ignored.
    int Run(JPSession& session, std::string_view) override {
        for (const JPScriptStep& step : session.Script().steps) {
            // A verb not tested in this chain is skipped without any record.
            if (step.verb == "set")
                Assign(session.Settings(), Assignment(step.argument));
            else if (step.verb == "remove")
                Remove(session.Settings(), step.argument);
            else if (step.verb == "watermark")
                Assign(session.Watermarks(), Assignment(step.argument));
            else if (step.verb == "remove-watermark")
                Remove(session.Watermarks(), step.argument);
            else if (step.verb == "choose-preset")
                session.ChoosePreset(step.argument);
            else if (step.verb == "call") {
                // "call NAME rest" splits at the first space; with no space the whole argument is
                // the name and the call argument is empty.
                size_t space = step.argument.find(' ');
                std::string name = step.argument.substr(0, space);
                std::string argument =
                    space == std::string::npos ? "" : step.argument.substr(space + 1);
                // When the session does not accept the name, the full step argument is recorded
                // with -1.
                if (!session.Call(name, argument))
                    session.Transcript().Record("unknown-call", -1, step.argument);
            }
        }
        // The return value comes from the script itself, not from any step.
        return session.Script().result;
    }
};

} // namespace

std::unique_ptr<JPWindow> CreateScriptedJPWindow() {
    return std::make_unique<ScriptedJPWindow>();
}
