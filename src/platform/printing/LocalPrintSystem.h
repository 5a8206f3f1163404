// The local print system: queues described by a printers file (layout in
// PrintSystem.h), command jobs dropped into each queue's spool folder for the
// receiver, submitted jobs copied into its output folder.
#pragma once

#include <string>
#include <vector>

#include "platform/printing/PrintSystem.h"

namespace platform::printing {

struct LocalQueue {
    Printer printer;
    std::string spool;  // command jobs
    std::string output; // submitted jobs
};

// The printers file: env VEXTA_PRINTERS, else ResolvePath("/etc/vexta/printers.plist").
std::string LocalPrintersFilePath();

// The sample PPD of the embedded default queue: ResolvePath("/usr/share/vexta/
// VextaSample.ppd") when that file exists, else the one of the program's
// data folder (InstallPaths::DataFolder).
std::string SamplePPDPath();

// The queues `printersFile` describes; the embedded default queue "Vexta_Sample"
// when the file does not exist; none when it cannot be read. Entries without a
// usable name (empty, "/", "..", control characters) are left out.
std::vector<LocalQueue> ReadLocalQueues(const std::string& printersFile);

class LocalPrintSystem : public PrintSystem {
public:
    // An empty name follows LocalPrintersFilePath() as the environment changes.
    explicit LocalPrintSystem(std::string printersFile);

    std::string Name() const override { return "local"; }
    std::vector<std::string> QueueNames() override;
    std::optional<Printer> FindPrinter(std::string_view queueName) override;
    int SendCommand(const Printer& printer, std::string_view title,
                    std::string_view content) override;
    // Removes the pending command jobs of the queue (all, or the oldest).
    int CancelAllJobs(std::string_view queueName) override;
    int CancelCurrentJob(std::string_view queueName) override;
    int SubmitJob(const Printer& printer, const std::string& documentPath, std::string_view title,
                  const PrintSettings& settings) override;

    // The queue as the printers file describes it now.
    std::optional<LocalQueue> FindQueue(std::string_view queueName) const;

    std::string PrintersFile() const;

private:
    std::string mPrintersFile;
};

} // namespace platform::printing
