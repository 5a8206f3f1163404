// What the module received, one record a line, for the tests: the call's
// name, its result and its payload, separated by tabs; backslash, tab and
// new-line in the payload written as \\, \t and \n.
#pragma once

#include <string>
#include <string_view>

class JPTranscript {
public:
    // Records go nowhere while no file is named.
    void SetPath(std::string path) { mPath = std::move(path); }
    bool Enabled() const { return !mPath.empty(); }
    void Record(std::string_view name, int result, std::string_view payload);

    static std::string Escape(std::string_view text);

private:
    std::string mPath;
};
