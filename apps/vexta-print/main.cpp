// vexta-print: the print dialog. For now it runs without a display, from a
// script of user actions (DialogScript.h), and writes a transcript of what the
// panels show on standard output.
//
//   vexta-print [--cups [SERVER]] [--printers FILE] [--plugins DIR]... --script FILE|-
//   vexta-print [--cups [SERVER]] [--printers FILE] --list
//
// Exit status: 0 done, 1 a step failed (reason on standard error), 2 usage or
// an unreadable script.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "DialogScript.h"
#include "PrintDialogHost.h"
#include "SavedPrintSettings.h"
#include "platform/SystemFacts.h"
#include "platform/pde/PluginLoader.h"
#include "platform/printing/PrintSystem.h"

namespace {

// This program is the application the panels print from.
constexpr const char* kBundleIdentifier = "com.vexta.print.dialog";

int Usage() {
    std::fprintf(stderr,
                 "usage: vexta-print [--cups [SERVER]] [--printers FILE] [--plugins DIR]... "
                 "--script FILE|-\n"
                 "       vexta-print [--cups [SERVER]] [--printers FILE] --list\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    bool cups = false, list = false;
    std::string server, printersFile, scriptPath;
    std::vector<std::string> pluginFolders;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc)
                return false;
            into = argv[++i];
            return true;
        };
        if (arg == "--cups") {
            cups = true;
            if (i + 1 < argc && argv[i + 1][0] != '-')
                server = argv[++i];
        } else if (arg == "--printers") {
            if (!value(printersFile))
                return Usage();
        } else if (arg == "--plugins") {
            std::string folder;
            if (!value(folder))
                return Usage();
            pluginFolders.push_back(folder);
        } else if (arg == "--script") {
            if (!value(scriptPath))
                return Usage();
        } else if (arg == "--list") {
            list = true;
        } else {
            return Usage();
        }
    }
    if (cups && !printersFile.empty())
        return Usage();
    if (!list && scriptPath.empty()) {
        std::fprintf(stderr, "vexta-print: the dialog window is not available yet; "
                             "run a script of user actions with --script FILE (or - for "
                             "standard input)\n");
        return 2;
    }

    platform::SetHostBundleIdentifier(kBundleIdentifier);
    std::unique_ptr<platform::printing::PrintSystem> system;
    if (cups)
        system = server.empty() ? platform::printing::CreateCupsPrintSystem()
                                : platform::printing::CreateCupsPrintSystem(server);
    else
        system = printersFile.empty() ? platform::printing::CreateLocalPrintSystem()
                                      : platform::printing::CreateLocalPrintSystem(printersFile);

    if (list) {
        for (auto& name : system->QueueNames())
            std::printf("%s\n", name.c_str());
        return 0;
    }

    std::string error;
    std::optional<DialogScript> script;
    if (scriptPath == "-") {
        script = DialogScript::Parse(std::cin, &error);
    } else {
        std::ifstream in(scriptPath);
        if (!in) {
            std::fprintf(stderr, "vexta-print: cannot read the script %s: %s\n", scriptPath.c_str(),
                         std::strerror(errno));
            return 2;
        }
        script = DialogScript::Parse(in, &error);
    }
    if (!script) {
        std::fprintf(stderr, "vexta-print: script %s: %s\n", scriptPath.c_str(), error.c_str());
        return 2;
    }

    // Folders given here come before the usual ones.
    std::vector<std::string> folders = pluginFolders;
    for (auto& folder : platform::pde::PluginLoader::SearchFolders())
        folders.push_back(folder);

    bool ok;
    {
        PrintDialogHost host(*system, folders, SavedPrintSettings(), std::cout);
        ok = host.Run(*script, &error);
    }
    std::cout.flush();
    if (!ok) {
        std::fprintf(stderr, "vexta-print: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
