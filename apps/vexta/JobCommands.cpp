// "vexta job ...": the job data of a PPD as the panel builds it at print time,
// and what the queue's job filter makes of a job with it.
#include "Commands.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "PPDX/PPDObjects/Controls/PPDXControls.h"
#include "PPDX/PPDObjects/KWOPPD.h"
#include "PPDX/PPDObjects/PPDXErrors.h"
#include "PPDX/Utilities/PPDXErrorCodes.h"
#include "PPDX/Utilities/PPDXErrorObj.h"
#include "core/PPDFile.h"
#include "credentials/BundleID.h"
#include "joboutput/JobDataApplier.h"
#include "joboutput/JobDataFile.h"
#include "joboutput/KWOJobTicket.h"
#include "joboutput/KWOWatermark.h"
#include "joboutput/PostScriptJobData.h"
#include "joboutput/PrintSettingsTicket.h"
#include "panel/PDEData.h"
#include "platform/SystemFacts.h"
#include "platform/TextEncoding.h"
#include "platform/cf/CFString.h"
#include "platform/printing/PageFormat.h"
#include "platform/printing/PrintSettings.h"
#include "printercomm/KWOSolvanePrinterPList.h"

namespace vexta {
namespace {

struct DocumentDeleter {
    void operator()(KWOPPD* document) const { delete document; }
};
using Document = std::unique_ptr<KWOPPD, DocumentDeleter>;

// Bytes as text: printable ASCII as it is, the rest escaped.
std::string Shown(std::string_view bytes) {
    // Backslash is doubled so the output cannot be mistaken for an escape. Every byte outside 0x20
    // to 0x7E, UTF-8 bytes included, becomes \xNN, so 0x07 shows as "\x07" and 0xC3 as "\xC3".
    std::string out;
    for (unsigned char c : bytes) {
        switch (c) {
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            if (c >= 0x20 && c < 0x7F) {
                out += static_cast<char>(c);
            } else {
                // Room for the four characters of "\xNN" plus the terminating null.
                char hex[5];
                std::snprintf(hex, sizeof hex, "\\x%02X", c);
                out += hex;
            }
        }
    }
    return out;
}

int JobApply(std::span<char* const> args) {
    if (args.size() != 3)
        return UsageError("\"job apply\" needs JOBDATA IN.ps OUT.ps");
    std::string reason;
    // Unreadable or invalid job data is only a warning: an empty entry list takes its place, so
    // Apply still runs on the job.
    auto entries = JobDataFile::Read(args[0], reason);
    if (!entries) {
        std::fprintf(stderr, "vexta: job data not used: %s\n", reason.c_str());
        entries.emplace();
    }
    // Missing input is a usage error (2). An output that cannot be created is a failure (1), and
    // the input is closed first.
    int in = open(args[1], O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        std::fprintf(stderr, "vexta: cannot read \"%s\": %s\n", args[1], std::strerror(errno));
        return kExitUsage;
    }
    int out = open(args[2], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) {
        std::fprintf(stderr, "vexta: cannot write \"%s\": %s\n", args[2], std::strerror(errno));
        close(in);
        return kExitFailure;
    }
    JobDataApplier applier(*entries);
    bool good = applier.Apply(in, out);
    close(in);
    // close runs before good is tested, so the output is closed even after a failed Apply, and a
    // failed close turns a good run into a failure.
    good = close(out) == 0 && good;
    if (!good) {
        std::fprintf(stderr, "vexta: %s\n", applier.Error().c_str());
        return kExitFailure;
    }
    // Reported only after a good run; the name is escaped with Shown because it comes from the job
    // data.
    if (applier.Destination())
        std::fprintf(stderr, "vexta: the job data names the destination \"%s\"\n",
                     Shown(*applier.Destination()).c_str());
    return kExitOk;
}

struct DataArgs {
    std::string ppd;
    std::vector<std::pair<std::string, std::string>> settings;
    std::string watermark;
    int orientation = 1;
    bool bidi = false;
    std::string plist;
};

bool ReadDataArgs(std::span<char* const> args, DataArgs& out, std::string& problem) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        // Value options take the next argument and skip it; hasValue guards against an option in
        // the last position.
        bool hasValue = i + 1 < args.size();
        if (arg == "--set" || arg == "--watermark" || arg == "--orientation" || arg == "--plist") {
            if (!hasValue) {
                problem = "\"job data\": " + std::string(arg) + " needs a value";
                return false;
            }
            std::string_view value = args[++i];
            if (arg == "--set") {
                // The split is at the first '=': "Duplex=Long=Edge" gives key "Duplex" and value
                // "Long=Edge". An empty key ("=x") or a missing '=' is rejected, but an empty
                // value is allowed.
                std::size_t equals = value.find('=');
                if (equals == std::string_view::npos || equals == 0) {
                    problem = "\"job data\": --set takes KEY=VALUE";
                    return false;
                }
                out.settings.emplace_back(value.substr(0, equals), value.substr(equals + 1));
            } else if (arg == "--watermark") {
                out.watermark = value;
            } else if (arg == "--plist") {
                out.plist = value;
            } else {
                std::string number(value);
                // The whole value must be a number from 1 to 4. "5", "0" and "2x" are rejected,
                // and so is an empty string, which gives 0 with end at its null.
                char* end = nullptr;
                long n = std::strtol(number.c_str(), &end, 10);
                if (n < 1 || n > 4 || !end || *end) {
                    problem = "\"job data\": --orientation takes 1 to 4";
                    return false;
                }
                out.orientation = static_cast<int>(n);
            }
        } else if (arg == "--bidi") {
            out.bidi = true;
        } else if (out.ppd.empty() && !arg.starts_with("--")) {
            out.ppd = arg;
        } else {
            problem = "\"job data\": unexpected argument \"" + std::string(arg) + "\"";
            return false;
        }
    }
    if (out.ppd.empty()) {
        problem = "\"job data\" needs a PPD";
        return false;
    }
    return true;
}

int JobData(std::span<char* const> args) {
    DataArgs data;
    std::string problem;
    if (!ReadDataArgs(args, data, problem))
        return UsageError(problem);
    // The quick file check comes before the parse. The parse's own error list is then searched
    // only for file and not-a-PPD errors; any other error is tolerated.
    if (!PPDFile(data.ppd).Valid()) {
        std::fprintf(stderr, "vexta: cannot read \"%s\"\n", data.ppd.c_str());
        return kExitUsage;
    }
    Document document(new KWOPPD(FileRef(data.ppd), kParseOrphans | kParseHidden));
    if (PPDXErrors* errors = document->GetErrors())
        for (PPDXErrorObj* e = errors->First(); e; e = errors->Next())
            if (e->Code() == PPDErr_FileError || e->Code() == PPDErr_NotPPDFile) {
                std::fprintf(stderr, "vexta: \"%s\" is not a readable PPD file\n",
                             data.ppd.c_str());
                return kExitUsage;
            }

    // Values as the user gives them in the panel (job notes in clear).
    for (const auto& [key, value] : data.settings) {
        // The display scope is set anew for each key and released at the end of its pass.
        ScopedDisplayOptions all(kDisplayAll);
        PPDXControl* control = PostScriptJobData::FindAnyControl(document.get(), key.c_str());
        // An unknown key stops the run before any job data is built, so nothing is printed or
        // written.
        if (!control) {
            std::fprintf(stderr, "vexta: the PPD has no option \"%s\"\n", key.c_str());
            return kExitUsage;
        }
        auto text = cf::Adopt(cf::String::CreateWithUTF8(value));
        control->SetCurrentControlWithCFString(text.get());
    }
    // The panel's data record for a queue named after the PPD. The two-way
    // flag follows --bidi alone and is set only in memory, so the printer
    // list file is left as it is.
    std::string printerName = std::filesystem::path(data.ppd).stem().string();
    PDEData pdeData(document.get(), printerName, nullptr);
    platform::printing::PrintSettings settings;
    platform::printing::PageFormat format;
    format.SetOrientation(data.orientation);
    pdeData.SetPrintSettings(&settings);
    pdeData.SetPageFormat(&format);
    // Without a printer list the --bidi flag has no effect.
    if (pdeData.PrinterList())
        pdeData.PrinterList()->Add(printerName, pdeData.StoredAddress(), data.bidi);
    if (!data.watermark.empty()) {
        pdeData.AddWatermark(new KWOWatermark(std::string_view(data.watermark)));
        pdeData.Watermarks().selected = 0;
    }

    PrintSettingsTicket settingsTicket(nullptr, &settings);
    auto key = cf::Adopt(CreatePostscriptDataFileKey());
    KWOJobTicket ticket(&settingsTicket, &settings, key.get());
    // OutPostscriptData fills the ticket; its entries and the count of protected notes left out
    // are read only afterwards.
    pdeData.OutPostscriptData(&ticket, nullptr);
    int omitted = pdeData.OmittedProtectedNotes();
    // Left-out notes are only a warning; the remaining entries are still written or printed.
    if (omitted > 0)
        std::fprintf(stderr,
                     "vexta: %d protected job note%s left out: no job-note key table is "
                     "configured (job-note-key-table in %s)\n",
                     omitted, omitted == 1 ? "" : "s", platform::KeyFilePath().c_str());

    std::vector<JobDataEntry> entries = ticket.Entries();
    // With --plist the entries are written as XML to the file and nothing is printed. Without it,
    // each entry is printed as its site number, a tab and its escaped bytes.
    if (!data.plist.empty()) {
        std::string xml;
        if (!JobDataFile::Write(entries, xml)) {
            std::fprintf(stderr, "vexta: the job data cannot be written\n");
            return kExitFailure;
        }
        std::FILE* file = std::fopen(data.plist.c_str(), "wb");
        if (!file || std::fwrite(xml.data(), 1, xml.size(), file) != xml.size() ||
            std::fclose(file) != 0) {
            std::fprintf(stderr, "vexta: cannot write \"%s\"\n", data.plist.c_str());
            return kExitFailure;
        }
        return kExitOk;
    }
    for (const JobDataEntry& entry : entries)
        std::printf("%d\t%s\n", entry.site, Shown(entry.bytes).c_str());
    return kExitOk;
}

} // namespace

int RunJob(std::span<char* const> args) {
    // Each verb receives the words after its own name.
    if (args.empty())
        return UsageError("\"job\" needs data or apply");
    std::string_view verb = args[0];
    if (verb == "apply")
        return JobApply(args.subspan(1));
    if (verb == "data")
        return JobData(args.subspan(1));
    return UsageError("unknown \"job\" verb \"" + std::string(verb) + "\"");
}

} // namespace vexta
