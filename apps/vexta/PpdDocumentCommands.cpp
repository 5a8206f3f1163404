// The "ppd check", "ppd options" and "ppd dump" verbs: a PPD file read into a
// document as the panel reads it (parse options 3).
#include "Commands.h"

#include "PPDX/PPDObjects/KWOPPD.h"
#include "PPDX/PPDObjects/PPDXErrors.h"
#include "PPDX/Report/KWOPPDReport.h"
#include "core/PPDFile.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace vexta {
namespace {

// Reads a PPD file into a KWOPPD document with orphan and hidden controls included, then hands it
// to one of three views: an error listing with a validity verdict, the model name with the options
// tree, or a JSON dump. WithDocument does the shared work. It asks ReportUnreadable whether the
// file can be opened, builds the document, and refuses it when the parse recorded a file error.
// The view's exit code stands only if stdout flushes. RunPpdDocument matches the first argument
// against a table of sub-verbs and passes anything else on to RunPpd.
constexpr _PARSE_OPTIONS_ kPanelParseOptions = kParseOrphans | kParseHidden;

// Only PPDErr_FileError counts here, and a null list means nothing was recorded, so a parse with
// other errors still reaches the view.
bool HasFileError(KWOPPD& document) {
    PPDXErrors* errors = document.GetErrors();
    if (!errors)
        return false;
    for (PPDXErrorObj* e = errors->First(); e; e = errors->Next())
        if (e->Code() == PPDErr_FileError)
            return true;
    return false;
}

// Parses the file and hands the document to show; kExitUsage when the file
// cannot be read at all.
template <typename Show>
int WithDocument(std::string const& path, Show show) {
    // ReportUnreadable has already printed the reason, so no second message is written here.
    if (ReportUnreadable(path))
        return kExitUsage;
    KWOPPD document(path, kPanelParseOptions);
    if (HasFileError(document)) {
        std::fprintf(stderr, "vexta: cannot read \"%s\"\n", path.c_str());
        return kExitUsage;
    }
    int const result = show(document);
    // A failed flush turns any result into kExitFailure, so output that never reached its
    // destination is not reported as success.
    return std::fflush(stdout) == 0 ? result : kExitFailure;
}

int Check(std::string const& path) {
    return WithDocument(path, [&path](KWOPPD& document) {
        size_t count = 0;
        size_t fatal = 0;
        if (PPDXErrors* errors = document.GetErrors()) {
            for (PPDXErrorObj* e = errors->First(); e; e = errors->Next()) {
                std::puts(FormatErrorLine(*e).c_str());
                ++count;
                // Fatal errors are only counted for the summary line; the exit code below depends
                // on IsValidPPD alone.
                fatal += e->IsFatal() ? 1 : 0;
            }
        }
        bool const valid = document.IsValidPPD();
        // The plural "s" is dropped only for exactly one error, e.g. "a.ppd: 1 error, 0 fatal:
        // valid PPD" but "a.ppd: 0 errors, 0 fatal: not a valid PPD".
        std::printf("%s: %zu error%s, %zu fatal: %s\n", path.c_str(), count,
                    count == 1 ? "" : "s", fatal, valid ? "valid PPD" : "not a valid PPD");
        return valid ? kExitOk : kExitFailure;
    });
}

int Dump(std::string const& path) {
    return WithDocument(path, [](KWOPPD& document) {
        WriteDocumentJson(document, [](std::string_view text) {
            std::fwrite(text.data(), 1, text.size(), stdout);
        });
        return kExitOk;
    });
}

} // namespace

int PrintPpdOptions(std::string const& path) {
    return WithDocument(path, [](KWOPPD& document) {
        if (char const* model = document.ModelName())
            std::printf("%s\n", model);
        std::fputs(FormatOptionsTree(document).c_str(), stdout);
        return kExitOk;
    });
}

int RunPpdDocument(std::span<char* const> args) {
    struct SubVerb {
        char const* name;
        int (*run)(std::string const& path);
    };
    static constexpr SubVerb kSubVerbs[] = {
        {"check", Check},
        {"options", PrintPpdOptions},
        {"dump", Dump},
    };
    if (!args.empty()) {
        for (SubVerb const& verb : kSubVerbs) {
            if (std::strcmp(args[0], verb.name) != 0)
                continue;
            // A known sub-verb with the wrong argument count is a usage error rather than falling
            // through to RunPpd.
            if (args.size() != 2)
                return UsageError(std::string("\"ppd ") + verb.name + "\" takes exactly one FILE");
            return verb.run(args[1]);
        }
    }
    // Empty arguments and unmatched sub-verbs go on to RunPpd, which handles "lines" and reports
    // missing or unknown sub-verbs.
    return RunPpd(args);
}

} // namespace vexta
