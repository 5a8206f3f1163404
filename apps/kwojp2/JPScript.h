// The scripted mode's script: a text file named by VEXTA_JP_SCRIPT, one
// instruction a line ("#" starts a comment line):
//
//   result N               what the window returns (default 0: accepted)
//   ready-after N          IsServerReady answers "not yet" N times first
//   transcript PATH        where the module records what it received
//   set KEY=VALUE          changes (or adds) a job setting
//   remove KEY             removes a job setting
//   watermark INDEX=TEXT   changes (or adds) the watermark with that index
//   remove-watermark INDEX
//   choose-preset NAME     asks for the server preset and applies its job list
//   call NAME [ARGUMENT]   calls one server-data callback (see JPSession)
//
// Instructions run in their order while the window is open. Without a
// script the module accepts everything unchanged.
#pragma once

#include <string>
#include <vector>

struct JPScriptStep {
    std::string verb;     // "set", "call", ...
    std::string argument; // the rest of the line
};

struct JPScript {
    int result = 0;
    int readyAfter = 0;
    std::string transcript;
    std::vector<JPScriptStep> steps;
    std::vector<std::string> errors; // lines that were not understood

    // The script named by VEXTA_JP_SCRIPT (empty when none is named or it
    // cannot be read); VEXTA_JP_TRANSCRIPT names the transcript unless the
    // script does.
    static JPScript FromEnvironment();
    static JPScript Parse(const std::string& text);
};
