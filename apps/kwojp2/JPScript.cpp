/*
 * Turns the scripted mode's text into a JPScript: settings lines set fields, known verbs become
 * ordered steps, and anything else is kept as an error line. FromEnvironment reads the file named
 * by the environment and falls back to the transcript path given there.
 */
#include "JPScript.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

std::string Trimmed(const std::string& text) {
    // Only spaces, tabs and carriage returns are trimmed, which also strips the CR of CRLF files;
    // a line of only those becomes empty.
    size_t start = text.find_first_not_of(" \t\r");
    if (start == std::string::npos)
        return {};
    size_t end = text.find_last_not_of(" \t\r");
    return text.substr(start, end - start + 1);
}

} // namespace

JPScript JPScript::Parse(const std::string& text) {
    JPScript script;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        line = Trimmed(line);
        if (line.empty() || line[0] == '#')
            continue;
        // The verb runs up to the first space, and the trimmed rest is the argument: "  set
        // KWDuplex=On " gives "set" and "KWDuplex=On".
        size_t space = line.find(' ');
        std::string verb = line.substr(0, space);
        std::string argument = space == std::string::npos ? "" : Trimmed(line.substr(space + 1));
        // atoi makes a missing or non-numeric number 0; when a settings verb repeats, the last
        // line wins.
        if (verb == "result")
            script.result = std::atoi(argument.c_str());
        else if (verb == "ready-after")
            script.readyAfter = std::atoi(argument.c_str());
        else if (verb == "transcript")
            script.transcript = argument;
        else if (verb == "set" || verb == "remove" || verb == "watermark" ||
                 verb == "remove-watermark" || verb == "choose-preset" || verb == "call")
            script.steps.push_back({verb, argument});
        else
            script.errors.push_back(line);
    }
    return script;
}

JPScript JPScript::FromEnvironment() {
    JPScript script;
    // An unset, empty or unreadable path leaves the default script: result 0, no steps.
    if (const char* path = std::getenv("VEXTA_JP_SCRIPT"); path && *path) {
        std::ifstream file(path, std::ios::binary);
        if (file) {
            std::ostringstream text;
            text << file.rdbuf();
            script = Parse(text.str());
        }
    }
    if (script.transcript.empty())
        if (const char* path = std::getenv("VEXTA_JP_TRANSCRIPT"); path && *path)
            script.transcript = path;
    return script;
}
