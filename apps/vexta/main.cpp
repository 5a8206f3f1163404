// The vexta command-line tool: one program, several verbs.
#include "Commands.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace vexta {
namespace {

// One row of the verb table: main compares the name exactly against the first argument and hands
// the rest of the arguments to run.
struct Verb {
    char const* name;
    // Receives only the arguments after the verb; for "vexta ppd check F" the span holds "check"
    // and "F". Its return value becomes the process exit status.
    int (*run)(std::span<char* const> args);
};

// New verb groups add a row here and a file of their own.
constexpr Verb kVerbs[] = {
    {"demo", RunDemo},
    {"job", RunJob},
    {"ppd", RunPpdValueCommands},
    {"bidi", RunBidi},
    {"queue", RunQueue},
    {"doctor", RunDoctor},
};

// Goes to standard output for help and to standard error after a usage error, so a failed call
// never writes usage onto output a caller may be parsing.
constexpr char kUsage[] =
    "usage: vexta <verb> [arguments]\n"
    "\n"
    "  vexta demo               the main job on the embedded sample\n"
    "                           (for now: ppd options on samples/VextaSample.ppd)\n"
    "  vexta ppd lines FILE     every line the PPD line stream yields, one per output\n"
    "                           line as <flag><TAB><line>: flag 1 when the line ended\n"
    "                           with a line break, 0 when it did not (end of file,\n"
    "                           or a line cut at 255 bytes)\n"
    "  vexta ppd check FILE     the file's parse errors, one per line, and a summary;\n"
    "                           exit 0 for a valid PPD, 1 for an invalid one\n"
    "  vexta ppd options FILE   the option tree: page, pane, section, then each option\n"
    "                           as Keyword/Name: choices, the default marked with *\n"
    "  vexta ppd dump FILE      the whole document as JSON\n"
    "  vexta ppd values FILE [--set KEY=VALUE ...]\n"
    "                           every option's value (job notes encrypted) as JSON,\n"
    "                           after applying the settings as a preset does\n"
    "  vexta ppd constrained FILE [--set KEY=VALUE ...]\n"
    "                           the choices the constraints exclude under those\n"
    "                           settings, as JSON\n"
    "  vexta ppd save FILE STORE\n"
    "                           the document saved into a settings store file\n"
    "  vexta ppd dump --store STORE --ppd FILE\n"
    "                           the document rebuilt from the store (FILE stands in\n"
    "                           when the store's file is gone), as JSON\n"
    "  vexta bidi request QUEUE ADDRESS [--cups]\n"
    "                           a full two-way request for the controller at ADDRESS\n"
    "                           through the queue (local print system, or CUPS):\n"
    "                           waits for the reply, prints the server information\n"
    "                           and the reply files; exit 1 on a connection error,\n"
    "                           3 on a time-out\n"
    "  vexta bidi wait ID FILE  waits for a reply file (a name in the cache folder or\n"
    "                           a path) of request ID by the 300 ms / 35 s rule;\n"
    "                           exit 1 on a connection error, 3 on a time-out\n"
    "  vexta job data PPD [--set KEY=VALUE ...] [--watermark SERIALIZED]\n"
    "                 [--orientation N] [--bidi] [--plist FILE]\n"
    "                           the job data the panel builds at print time, one\n"
    "                           entry a line as <site><TAB><text> (bytes escaped),\n"
    "                           or written as a job-data file\n"
    "  vexta job apply JOBDATA IN.ps OUT.ps\n"
    "                           what the queue's job filter makes of the job\n"
    "  vexta queue add NAME --device URI [--ppd FILE] [--controller ADDRESS]\n"
    "                           adds a Vexta queue to CUPS (the sample PPD unless\n"
    "                           FILE is given) and checks the filters and folders\n"
    "  vexta queue remove NAME  removes the queue\n"
    "  vexta doctor [QUEUE]     checks every link of the road, one line per check\n"
    "                           with its fix; exit 0 only when all hold\n"
    "  vexta help               this text\n"
    "\n"
    "Exit status: 0 done, 2 usage error or a file that cannot be read.\n";

} // namespace

// Callers can write `return UsageError(...)`: the usage status comes back as the exit code. An
// empty problem prints the usage text without a "vexta:" line.
int UsageError(std::string const& problem) {
    if (!problem.empty())
        std::fprintf(stderr, "vexta: %s\n", problem.c_str());
    std::fputs(kUsage, stderr);
    return kExitUsage;
}

} // namespace vexta

int main(int argc, char** argv) {
    using namespace vexta;
    // argv[0] is the program itself, so fewer than two means no verb at all.
    if (argc < 2)
        return UsageError("no verb given");
    char const* verb = argv[1];
    // Help is checked before the table, so its three spellings print to standard output and
    // succeed instead of reaching the unknown-verb error.
    if (!std::strcmp(verb, "help") || !std::strcmp(verb, "--help") || !std::strcmp(verb, "-h")) {
        std::fputs(kUsage, stdout);
        return kExitOk;
    }
    // argc is at least 2 here, so argc - 2 cannot go negative; "vexta doctor" with nothing after
    // it gives an empty span.
    std::span<char* const> const rest(argv + 2, static_cast<size_t>(argc - 2));
    // A linear scan of the six rows; the first exact match runs and its result is returned at
    // once.
    for (Verb const& v : kVerbs)
        if (!std::strcmp(verb, v.name))
            return v.run(rest);
    // For "vexta prnt" the message reads: unknown verb "prnt".
    return UsageError(std::string("unknown verb \"") + verb + "\"");
}
