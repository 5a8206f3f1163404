// The print system behind the panel and the host: one interface, two
// implementations (CUPS through libcups, and the local print system whose
// queues are described by a small file, the embedded default).
//
// Local print system, as the receiver and the tests rely on it:
// - printers file: XML property list, root dictionary {"Printers": [ {"Name",
//   "DeviceURI", "PPD", "MakeAndModel", "State" (3/4/5), "StateMessage",
//   "Spool", "Output"} ]}; named by env VEXTA_PRINTERS, else
//   ResolvePath("/etc/vexta/printers.plist"); when that file is missing, the
//   embedded default: one queue "Vexta_Sample" with the sample PPD.
// - Spool defaults to ResolvePath("/var/spool/vexta/<queue>/commands"), Output
//   to ResolvePath("/var/spool/vexta/<queue>/output").
// - a command job is one XML property list {"title", "content", "queue"}
//   written to "<Spool>/.<name>.tmp" and renamed to "<Spool>/<name>.cmd";
//   names sort in sending order ("%020llu-%d-%06u": nanoseconds, pid, counter).
// - a submitted job is the document copied to "<Output>/<job-id>.ps" with its
//   options beside it in "<Output>/<job-id>.options.plist" (dictionary).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/printing/PrintSettings.h"
#include "platform/printing/Printer.h"

namespace platform::printing {

// What became of the last command job sent to a queue.
struct CommandOutcome {
    bool processed = true;  // the receiver has run it (or the system cannot tell)
    std::string setUpFault; // the set-up fault it reported; empty: none
};

class PrintSystem {
public:
    virtual ~PrintSystem() = default;

    // "cups" or "local".
    virtual std::string Name() const = 0;
    // Queue names in the system's order (PMServerCreatePrinterList).
    virtual std::vector<std::string> QueueNames() = 0;
    // The queue's current description (state refreshed), or nothing.
    virtual std::optional<Printer> FindPrinter(std::string_view queueName) = 0;
    // PMPrinterSendCommand: a command job titled `title` whose document is
    // `content`. 0 on success, else a negative status (local: -errno; CUPS:
    // minus the IPP status, or -1 when the queue is unknown or unreachable).
    virtual int SendCommand(const Printer& printer, std::string_view title,
                            std::string_view content) = 0;
    // cupsCancelJob(queue, CUPS_JOBID_ALL) and cupsCancelJob(queue, CUPS_JOBID_CURRENT).
    virtual int CancelAllJobs(std::string_view queueName) = 0;
    virtual int CancelCurrentJob(std::string_view queueName) = 0;
    // Submits a document with the print settings as job options; the job id on
    // success, else a negative status.
    virtual int SubmitJob(const Printer& printer, const std::string& documentPath,
                          std::string_view title, const PrintSettings& settings) = 0;
    // The last command job sent through this object. A system that cannot
    // tell answers processed, without a fault. May be asked from another
    // thread than the one sending.
    virtual CommandOutcome LastCommandOutcome() { return {}; }
};

// CUPS at the client's default server (CUPS_SERVER, client.conf, the local
// scheduler), or at `server` ("host:port" or a domain-socket path).
std::unique_ptr<PrintSystem> CreateCupsPrintSystem();
std::unique_ptr<PrintSystem> CreateCupsPrintSystem(std::string_view server);
// The local print system reading the printers file named above, or the given one.
std::unique_ptr<PrintSystem> CreateLocalPrintSystem();
std::unique_ptr<PrintSystem> CreateLocalPrintSystem(std::string printersFile);

// The process-wide print system (the local one unless another was set; null
// sets the local one again). Setting another ends the old one: sessions made
// on it must not outlive it.
PrintSystem& CurrentPrintSystem();
void SetCurrentPrintSystem(std::unique_ptr<PrintSystem> system);

} // namespace platform::printing
