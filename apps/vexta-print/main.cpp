// vexta-print: the print dialog. With a display it shows the dialog window
// (PrintDialogWindow); without one it runs from a script of user actions
// (DialogScript.h). Either way it writes a transcript of what the panels show
// on standard output.
//
//   vexta-print [SYSTEM] [--plugins DIR]... [--gui] [--queue|-P|-d NAME] [--title|-T|-t TITLE]
//               [--script FILE|-] [DOCUMENT]
//   vexta-print [SYSTEM] [--plugins DIR]... --script FILE|-
//   vexta-print [SYSTEM] --list
//   SYSTEM: --cups [SERVER] | --printers FILE (default: the local print system)
//
// The window shows when --gui is given, or when a display is there and no
// script is; its script is then a script of widget actions (WidgetScript.h)
// and DOCUMENT is what Print prints (without it, the document piped to
// standard input, else Print asks for a file).
//
// Exit status: 0 done (the window: printed), 1 a step failed (reason on
// standard error), 2 usage, an unreadable script or no display, 3 the window
// was cancelled.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "DialogScript.h"
#include "PrintDialogHost.h"
#include "PrintDialogApplication.h"
#include "SavedPrintSettings.h"
#include "StartupTrace.h"
#include "StdinDocument.h"
#include "WidgetScript.h"
#include "platform/SystemFacts.h"
#include "platform/pde/PluginLoader.h"
#include "platform/printing/PrintSystem.h"

namespace {

// This program is the application the panels print from.
constexpr const char* kBundleIdentifier = "com.vexta.print.dialog";

int Usage() {
    std::fprintf(stderr,
                 "usage: vexta-print [SYSTEM] [--plugins DIR]... [--gui] [--queue|-P|-d NAME] "
                 "[--title|-T|-t TITLE] [--script FILE|-] [DOCUMENT]\n"
                 "       vexta-print [SYSTEM] [--plugins DIR]... --script FILE|-\n"
                 "       vexta-print [SYSTEM] --list\n"
                 "SYSTEM: --cups [SERVER] | --printers FILE\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    StartupTrace::Mark("main");
    bool cups = false, list = false, gui = false;
    std::string server, printersFile, scriptPath, queue, document, title;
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
        } else if (arg == "--gui") {
            gui = true;
        } else if (arg == "--queue" || arg == "-P" || arg == "-d") {
            // -P as lpr names the queue, -d as lp does.
            if (!value(queue))
                return Usage();
        } else if (arg == "--title" || arg == "-T" || arg == "-t") {
            // -T as lpr names the job, -t as lp does.
            if (!value(title))
                return Usage();
        } else if (arg.empty() || arg[0] != '-') {
            if (!document.empty())
                return Usage();
            document = arg;
        } else {
            return Usage();
        }
    }
    if (cups && !printersFile.empty())
        return Usage();
    if (!list && !gui && scriptPath.empty()) {
        if (!PrintDialogApplication::DisplayAvailable()) {
            std::fprintf(stderr, "vexta-print: no display to show the dialog on; run a script "
                                 "of user actions with --script FILE (or - for standard "
                                 "input), or name a display\n");
            return 2;
        }
        gui = true;
    }
    // A queue and a document belong to the window; a headless script names its own.
    if (!gui && (!queue.empty() || !document.empty() || !title.empty()))
        return Usage();
    if (gui && !PrintDialogApplication::DisplayAvailable()) {
        std::fprintf(stderr, "vexta-print: no display to show the dialog on (DISPLAY is not "
                             "set)\n");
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

    // Folders given here come before the usual ones.
    std::vector<std::string> folders = pluginFolders;
    for (auto& folder : platform::pde::PluginLoader::SearchFolders())
        folders.push_back(folder);

    std::string error;
    std::ifstream file;
    std::istream* in = &std::cin;
    if (!scriptPath.empty() && scriptPath != "-") {
        file.open(scriptPath);
        if (!file) {
            std::fprintf(stderr, "vexta-print: cannot read the script %s: %s\n",
                         scriptPath.c_str(), std::strerror(errno));
            return 2;
        }
        in = &file;
    }

    if (gui) {
        // Standing in for lpr: the document comes on standard input.
        std::optional<StdinDocument> piped;
        if (document.empty() && !isatty(STDIN_FILENO) && scriptPath != "-") {
            piped.emplace();
            if (!piped->Read(std::cin, &error)) {
                std::fprintf(stderr, "vexta-print: %s\n", error.c_str());
                return 1;
            }
            document = piped->Path();
            // As lpr names a job read from its standard input.
            if (title.empty())
                title = "(stdin)";
        }
        PrintDialogApplication::Options options;
        options.queue = queue;
        options.document = document;
        if (!scriptPath.empty()) {
            options.script = WidgetScript::Parse(*in, &error);
            if (!options.script) {
                std::fprintf(stderr, "vexta-print: script %s: %s\n", scriptPath.c_str(),
                             error.c_str());
                return 2;
            }
        }
        int status;
        {
            PrintDialogHost host(*system, folders, SavedPrintSettings(), std::cout);
            host.SetDocumentTitle(title);
            status = PrintDialogApplication::Run(argc, argv, host, options, std::cout);
        }
        std::cout.flush();
        return status;
    }

    std::optional<DialogScript> script = DialogScript::Parse(*in, &error);
    if (!script) {
        std::fprintf(stderr, "vexta-print: script %s: %s\n", scriptPath.c_str(), error.c_str());
        return 2;
    }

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
