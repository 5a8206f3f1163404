// The local print system: a printers file, spool folders and output folders.
#include "platform/printing/LocalPrintSystem.h"
#include "platform/printing/PageRanges.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "platform/InstallPaths.h"
#include "platform/Log.h"
#include "platform/SystemFacts.h"
#include "platform/cf/CFArray.h"
#include "platform/cf/CFDictionary.h"
#include "platform/cf/CFNumber.h"
#include "platform/cf/CFString.h"
#include "platform/cf/PropertyList.h"
#include "platform/printing/JobOptions.h"
#include "platform/printing/PdfToPostScript.h"

namespace platform::printing {

namespace {

// Queue used only when the printers file does not exist.
constexpr const char* kDefaultQueue = "Vexta_Sample";
// Number of successive ids SubmitJob tries before giving up with -EEXIST.
constexpr int kMaxJobIdTries = 1000;

// A missing or non-string value gives "", which callers treat as not set.
std::string Text(const cf::Dictionary& entry, const char* key) {
    auto* value = entry.GetValueAs<cf::String>(key);
    return value ? value->ToUTF8() : std::string();
}

// Queue names become folder names: nothing that could leave the spool root.
bool IsQueueName(std::string_view name) {
    // Rejects "..", "a/b" and control bytes; other names that start with a dot, such as ".q", are
    // allowed.
    if (name.empty() || name == "." || name == "..")
        return false;
    for (unsigned char c : name)
        if (c < ' ' || c == '/' || c == 0x7f)
            return false;
    return true;
}

// Queue "Q" with leaf "commands" gives /var/spool/vexta/Q/commands before ResolvePath.
std::string QueueFolder(std::string_view queueName, const char* leaf) {
    return ResolvePath("/var/spool/vexta/" + std::string(queueName) + "/" + leaf);
}

LocalQueue DefaultQueue() {
    LocalQueue queue;
    queue.printer.queueName = kDefaultQueue;
    // The controller simulator listens on this host.
    queue.printer.deviceURI = "socket://127.0.0.1";
    queue.printer.ppdPath = SamplePPDPath();
    queue.printer.makeAndModel = "Vexta C9000 PS";
    queue.spool = QueueFolder(kDefaultQueue, "commands");
    queue.output = QueueFolder(kDefaultQueue, "output");
    return queue;
}

// Returns 0, including when the folder already exists, or a negative errno, with EIO when the
// error code carries no value.
int EnsureFolder(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec) {
        Log("Cannot create folder %s: %s", path.c_str(), ec.message().c_str());
        return -(ec.value() ? ec.value() : EIO);
    }
    return 0;
}

// write may take only part of the buffer, so the loop continues from where it stopped; EINTR is
// retried.
int WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return -errno;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return 0;
}

// Creates `path` exclusively (never through a link) with `bytes`; removed again on failure.
int WriteNewFile(const std::string& path, std::string_view bytes) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return -errno;
    int status = WriteAll(fd, bytes);
    // A close error is reported only when the writes succeeded, so the first error is the one
    // returned.
    if (close(fd) != 0 && status == 0)
        status = -errno;
    if (status != 0)
        unlink(path.c_str());
    return status;
}

// The nanosecond count is zero-padded to 20 digits, so sorting names as text sorts them by time.
// The pid and a per-process counter separate calls made in the same nanosecond. A count of 5, pid
// 42 and counter 7 give "00000000000000000005-42-000007".
std::string CommandFileName() {
    static std::atomic<unsigned> counter{0};
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    unsigned long long nanoseconds =
        static_cast<unsigned long long>(now.tv_sec) * 1000000000ull + now.tv_nsec;
    char name[64];
    std::snprintf(name, sizeof name, "%020llu-%d-%06u", nanoseconds, static_cast<int>(getpid()),
                  counter.fetch_add(1) % 1000000u);
    return name;
}

// The pending command files of a spool folder, oldest first.
std::vector<std::string> PendingCommands(const std::string& spool) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(spool.c_str())) {
        while (dirent* entry = readdir(dir)) {
            std::string_view name = entry->d_name;
            // Dot names, including the ".tmp" files still being written, are skipped, so cancels
            // and readers see only complete commands.
            if (!name.starts_with('.') && name.ends_with(".cmd"))
                names.emplace_back(name);
        }
        closedir(dir);
    }
    // Oldest first works only because CommandFileName pads its time field.
    std::sort(names.begin(), names.end());
    return names;
}

// One more than the largest job id in the output folder.
long NextJobId(const std::string& output) {
    // Only names starting with digits and then '.' count, such as "3.ps" or "7.options.plist"
    // (which give 8). A ".7.ps.tmp" parses no digits, so end equals d_name. A missing or empty
    // folder gives 1.
    long largest = 0;
    if (DIR* dir = opendir(output.c_str())) {
        while (dirent* entry = readdir(dir)) {
            char* end = nullptr;
            long id = std::strtol(entry->d_name, &end, 10);
            if (end != entry->d_name && *end == '.' && id > largest)
                largest = id;
        }
        closedir(dir);
    }
    return largest + 1;
}

} // namespace

std::string LocalPrintersFilePath() {
    // A non-empty VEXTA_PRINTERS overrides the default path.
    const char* named = std::getenv("VEXTA_PRINTERS");
    if (named && *named)
        return named;
    return ResolvePath("/etc/vexta/printers.plist");
}

std::string SamplePPDPath() {
    std::string installed = ResolvePath("/usr/share/vexta/VextaSample.ppd");
    if (access(installed.c_str(), R_OK) == 0)
        return installed;
    // The fallback path is returned without checking that it is readable.
    return InstallPaths::DataFolder() + "/VextaSample.ppd";
}

std::vector<LocalQueue> ReadLocalQueues(const std::string& printersFile) {
    struct stat info {};
    // Only a missing file falls back to the default queue; an existing file that cannot be read or
    // parsed gives no queues at all.
    if (stat(printersFile.c_str(), &info) != 0 && errno == ENOENT)
        return {DefaultQueue()};
    std::string error;
    auto root = cf::ReadPropertyListFile(printersFile, &error);
    auto* top = cf::As<cf::Dictionary>(root.get());
    auto* list = top ? top->GetValueAs<cf::Array>("Printers") : nullptr;
    if (!list) {
        Log("Printers file %s unusable: %s", printersFile.c_str(),
            error.empty() ? "no \"Printers\" array" : error.c_str());
        return {};
    }
    std::vector<LocalQueue> queues;
    // Entries that are not dictionaries, or have unusable names, are skipped; the rest keep the
    // file's order.
    for (size_t i = 0; i < list->Count(); ++i) {
        auto* entry = list->GetValueAtIndexAs<cf::Dictionary>(i);
        if (!entry)
            continue;
        LocalQueue queue;
        queue.printer.queueName = Text(*entry, "Name");
        if (!IsQueueName(queue.printer.queueName)) {
            Log("Printers file %s: entry %zu has no usable name", printersFile.c_str(), i);
            continue;
        }
        queue.printer.deviceURI = Text(*entry, "DeviceURI");
        queue.printer.ppdPath = Text(*entry, "PPD");
        queue.printer.makeAndModel = Text(*entry, "MakeAndModel");
        queue.printer.stateMessage = Text(*entry, "StateMessage");
        if (auto* state = entry->GetValueAs<cf::Number>("State")) {
            int64_t value = state->Int64Value();
            // Values outside 3 to 5 leave the state at its default.
            if (value >= 3 && value <= 5)
                queue.printer.state = static_cast<PrinterState>(value);
        }
        queue.spool = Text(*entry, "Spool");
        // An empty Spool or Output falls back to the queue's own folder under the spool root.
        if (queue.spool.empty())
            queue.spool = QueueFolder(queue.printer.queueName, "commands");
        queue.output = Text(*entry, "Output");
        if (queue.output.empty())
            queue.output = QueueFolder(queue.printer.queueName, "output");
        queues.push_back(std::move(queue));
    }
    return queues;
}

LocalPrintSystem::LocalPrintSystem(std::string printersFile)
    : mPrintersFile(std::move(printersFile)) {}

// An empty path is resolved on every call, so a change to the environment variable takes effect.
std::string LocalPrintSystem::PrintersFile() const {
    return mPrintersFile.empty() ? LocalPrintersFilePath() : mPrintersFile;
}

std::optional<LocalQueue> LocalPrintSystem::FindQueue(std::string_view queueName) const {
    // The printers file is reread on each lookup, so edits apply without a restart; with duplicate
    // names the first entry wins.
    for (auto& queue : ReadLocalQueues(PrintersFile()))
        if (queue.printer.queueName == queueName)
            return queue;
    return std::nullopt;
}

std::vector<std::string> LocalPrintSystem::QueueNames() {
    std::vector<std::string> names;
    for (auto& queue : ReadLocalQueues(PrintersFile()))
        names.push_back(queue.printer.queueName);
    return names;
}

std::optional<Printer> LocalPrintSystem::FindPrinter(std::string_view queueName) {
    if (auto queue = FindQueue(queueName))
        return queue->printer;
    return std::nullopt;
}

// Writes one property list holding title, content and queue name into the queue's spool as a
// ".cmd" file; returns 0 or a negative errno.
int LocalPrintSystem::SendCommand(const Printer& printer, std::string_view title,
                                  std::string_view content) {
    auto queue = FindQueue(printer.queueName);
    if (!queue)
        return -ENOENT;
    auto titleText = cf::Adopt(cf::String::CreateWithUTF8(title));
    auto contentText = cf::Adopt(cf::String::CreateWithUTF8(content));
    auto queueText = cf::Adopt(cf::String::CreateWithUTF8(queue->printer.queueName));
    // A failed string creation is reported as -EILSEQ.
    if (!titleText || !contentText || !queueText) {
        Log("Command %.*s not sent: its text is not UTF-8", static_cast<int>(title.size()),
            title.data());
        return -EILSEQ;
    }
    auto job = cf::Adopt(cf::MutableDictionary::Create());
    job->SetValue("title", titleText.get());
    job->SetValue("content", contentText.get());
    job->SetValue("queue", queueText.get());
    std::string xml;
    if (!cf::WritePropertyList(*job, xml))
        return -EINVAL;
    if (int status = EnsureFolder(queue->spool); status != 0)
        return status;

    // Written beside its final name, then renamed: the receiver never sees half a job.
    std::string name = CommandFileName();
    // The leading dot keeps the unfinished file out of PendingCommands, so a cancel never deletes
    // a half-written command.
    std::string temp = queue->spool + "/." + name + ".tmp";
    std::string final = queue->spool + "/" + name + ".cmd";
    if (int status = WriteNewFile(temp, xml); status != 0) {
        Log("Cannot write command job %s: %d", temp.c_str(), status);
        return status;
    }
    if (rename(temp.c_str(), final.c_str()) != 0) {
        int status = -errno;
        // The temp file is removed so that a failed rename leaves nothing behind.
        unlink(temp.c_str());
        return status;
    }
    return 0;
}

int LocalPrintSystem::CancelAllJobs(std::string_view queueName) {
    auto queue = FindQueue(queueName);
    if (!queue)
        return -ENOENT;
    // A missing spool folder gives an empty list, so the result is still 0.
    for (auto& name : PendingCommands(queue->spool))
        unlink((queue->spool + "/" + name).c_str());
    return 0;
}

int LocalPrintSystem::CancelCurrentJob(std::string_view queueName) {
    auto queue = FindQueue(queueName);
    if (!queue)
        return -ENOENT;
    auto pending = PendingCommands(queue->spool);
    // The current job is the oldest pending command, first in sorted order.
    if (!pending.empty())
        unlink((queue->spool + "/" + pending.front()).c_str());
    return 0;
}

// Reads the document, turns PDF into PostScript, records the job options, applies page selection,
// then claims an id and writes "<id>.options.plist" followed by "<id>.ps". Returns the positive id
// or a negative errno.
int LocalPrintSystem::SubmitJob(const Printer& printer, const std::string& documentPath,
                                std::string_view title, const PrintSettings& settings) {
    (void)title; // the output keeps the document and its options only
    auto queue = FindQueue(printer.queueName);
    if (!queue)
        return -ENOENT;
    int document = open(documentPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (document < 0)
        return -errno;
    std::string bytes;
    char buffer[65536];
    // The whole document is read into memory; EINTR is retried.
    for (;;) {
        ssize_t got = read(document, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            int status = -errno;
            close(document);
            return status;
        }
        if (got == 0)
            break;
        bytes.append(buffer, static_cast<size_t>(got));
    }
    close(document);
    // The queue's job filter reads PostScript.
    if (PdfToPostScript::IsPdf(bytes)) {
        std::string why;
        auto converted = PdfToPostScript::Convert(bytes, &why);
        if (!converted) {
            Log("Job not submitted: %s", why.c_str());
            return -EINVAL;
        }
        bytes = std::move(*converted);
    }

    auto options = cf::Adopt(cf::MutableDictionary::Create());
    std::optional<PageRanges> ranges;
    bool reverse = false;
    for (auto& option : JobOptionsFromSettings(settings)) {
        auto value = cf::Adopt(cf::String::CreateWithUTF8(option.value));
        // An option whose value cannot become a string is left out of the file but still sets the
        // ranges and order below.
        if (value)
            options->SetValue(option.name, value.get());
        if (option.name == "page-ranges")
            ranges = PageRanges::Parse(option.value, nullptr);
        else if (option.name == "outputorder")
            reverse = option.value == "reverse";
    }
    // As a print system's filters do: only the pages asked for, in the order asked for.
    if (ranges || reverse)
        bytes = SelectPostScriptPages(bytes, ranges ? &*ranges : nullptr, reverse);
    std::string xml;
    if (!cf::WritePropertyList(*options, xml))
        return -EINVAL;
    if (int status = EnsureFolder(queue->output); status != 0)
        return status;

    // The options file claims the job id (link fails when another job has it);
    // the document appears, complete, after it.
    std::string pending = queue->output + "/.options." + CommandFileName() + ".tmp";
    // The pending name comes from CommandFileName, so concurrent submitters never collide on it.
    if (int status = WriteNewFile(pending, xml); status != 0)
        return status;
    // link fails with EEXIST when another submitter already owns an id, so the next one is tried.
    // If 4 is the largest id, this tries 5; if 5 is taken, it tries 6, and so on for up to 1000
    // ids.
    long id = NextJobId(queue->output);
    int status = -EEXIST;
    for (int tries = 0; tries < kMaxJobIdTries; ++tries, ++id) {
        std::string claimed = queue->output + "/" + std::to_string(id) + ".options.plist";
        if (link(pending.c_str(), claimed.c_str()) == 0) {
            status = 0;
            break;
        }
        if (errno != EEXIST) {
            status = -errno;
            break;
        }
    }
    // Removed on every path; after a successful link the claimed name still holds the data.
    unlink(pending.c_str());
    if (status != 0)
        return status;

    // "<id>.ps" appears only through the rename, so a reader that finds it sees the complete file,
    // with its options already in place.
    std::string temp = queue->output + "/." + std::to_string(id) + ".ps.tmp";
    std::string final = queue->output + "/" + std::to_string(id) + ".ps";
    status = WriteNewFile(temp, bytes);
    if (status == 0 && rename(temp.c_str(), final.c_str()) != 0)
        status = -errno;
    if (status != 0) {
        unlink(temp.c_str());
        // On failure the claimed options file is removed too, which frees the id again.
        unlink((queue->output + "/" + std::to_string(id) + ".options.plist").c_str());
        return status;
    }
    // The positive id keeps success distinct from the negative errno results.
    return static_cast<int>(id);
}

std::unique_ptr<PrintSystem> CreateLocalPrintSystem() {
    // An empty path makes PrintersFile resolve the default on each call.
    return std::make_unique<LocalPrintSystem>(std::string());
}

std::unique_ptr<PrintSystem> CreateLocalPrintSystem(std::string printersFile) {
    return std::make_unique<LocalPrintSystem>(std::move(printersFile));
}

} // namespace platform::printing
