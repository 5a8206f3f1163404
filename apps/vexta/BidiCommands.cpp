// The "bidi" verbs: a full two-way request through a print system, and the
// reply-file wait for scripts.
#include "Commands.h"

#include "PPDX/PPDObjects/KWOPPD.h"
#include "platform/printing/PrintSystem.h"
#include "printercomm/LocaleCode.h"
#include "printercomm/ReplyFileReaders.h"
#include "printercomm/SDMConversions.h"
#include "printercomm/ServerDataExchange.h"

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

namespace vexta {
namespace {

constexpr int kExitTimedOut = 3;

// A result outside the three cases also falls through to kExitTimedOut (3).
int ExitCode(WaitResult result) {
    switch (result) {
    case WaitResult::Found:
        return kExitOk;
    case WaitResult::ConnectionError:
        return kExitFailure;
    case WaitResult::TimedOut:
        break;
    }
    return kExitTimedOut;
}

// Either factory may give null when its print system is not available; Request checks for that.
std::unique_ptr<platform::printing::PrintSystem> MakePrintSystem(bool cups) {
    return cups ? platform::printing::CreateCupsPrintSystem()
                : platform::printing::CreateLocalPrintSystem();
}

// An empty path, or one that is not a regular file, gives an empty key list without parsing
// anything, so a queue with no PPD can still be asked.
std::string DynamicKeysOf(std::string const& ppdPath) {
    std::error_code ec;
    if (ppdPath.empty() || !std::filesystem::is_regular_file(ppdPath, ec))
        return {};
    std::unique_ptr<KWOPPD> document(new KWOPPD(FileRef(ppdPath), 3));
    return CollectDynamicPPDKeys(*document);
}

// The cache folder's files that carry the identifier, sorted.
std::vector<std::string> ReplyFilesOf(std::string const& identifier) {
    std::vector<std::string> names;
    std::error_code ec;
    // Files are matched by substring of their name. A cache folder that cannot be listed leaves
    // the error in ec and yields an empty list instead of throwing.
    for (auto const& entry : std::filesystem::directory_iterator(CacheFilePath(""), ec)) {
        std::string name = entry.path().filename().string();
        if (name.find(identifier) != std::string::npos)
            names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

int Request(std::span<char* const> args) {
    bool cups = false;
    std::vector<std::string> words;
    // --cups may stand anywhere among the arguments; every other word is positional, and exactly a
    // queue and an address must remain.
    for (char* const arg : args) {
        if (!std::strcmp(arg, "--cups"))
            cups = true;
        else
            words.emplace_back(arg);
    }
    if (words.size() != 2)
        return UsageError("\"bidi request\" takes a queue and an address");
    std::string const& queue = words[0];
    std::string const& address = words[1];

    std::unique_ptr<platform::printing::PrintSystem> system = MakePrintSystem(cups);
    // A missing print system or queue is a usage error (2), not a failure.
    if (!system) {
        std::fprintf(stderr, "vexta: the %s print system is not available\n", cups ? "CUPS" : "local");
        return kExitUsage;
    }
    std::optional<platform::printing::Printer> printer = system->FindPrinter(queue);
    if (!printer) {
        std::fprintf(stderr, "vexta: the %s print system has no queue \"%s\"\n",
                     system->Name().c_str(), queue.c_str());
        return kExitUsage;
    }

    SystemWaitClock clock;
    ServerDataExchange exchange(*system, clock);
    // Its result is discarded; the call comes before the locale code is sent to the printer.
    getCurrentLocaleCode();
    exchange.SendLocaleCode(*printer);
    // The full request sends the command with the PPD's dynamic keys; result carries the
    // identifier used in the reply file names, the send status and the outcome.
    FullRequestResult const result = exchange.RequestFullServerData(
        *printer, address, printer->ppdPath, DynamicKeysOf(printer->ppdPath));

    std::printf("request %s on %s (%s print system)\n", result.identifier.c_str(), queue.c_str(),
                system->Name().c_str());
    // A refused send is reported but does not set the exit code; only the outcome does.
    if (result.sendStatus != 0)
        std::printf("the print system refused the command (status %d)\n", result.sendStatus);
    switch (result.outcome) {
    case WaitResult::Found: {
        std::printf("server information:\n");
        for (ServerInfoItem const& item :
             ReadAllServerInfo(ReplyFilePath(ReplyFile::ServerInfo, result.identifier)))
            std::printf("  %s = %s\n", SDMUTF8FromWide(item.key.substr(1)).c_str(), SDMUTF8FromWide(item.value).c_str());
        break;
    }
    case WaitResult::ConnectionError:
        std::printf("connection error: the controller at %s cannot be reached\n", address.c_str());
        if (result.cancelledQueue)
            std::printf("cancelled the jobs of queue %s\n", result.cancelledQueue->c_str());
        break;
    case WaitResult::TimedOut:
        std::printf("time-out: no reply within 35 s\n");
        break;
    }
    // Reply files are listed for every outcome, so files left by a time-out or connection error
    // can be inspected too.
    std::printf("reply files:\n");
    for (std::string const& name : ReplyFilesOf(result.identifier))
        std::printf("  %s\n", CacheFilePath(name).c_str());
    return ExitCode(result.outcome);
}

int Wait(std::span<char* const> args) {
    if (args.size() != 2)
        return UsageError("\"bidi wait\" takes a request identifier and a reply file");
    std::string const identifier = args[0];
    std::string file = args[1];
    // A bare name is looked up in the cache folder; a name with any slash is used as the path
    // given.
    if (file.find('/') == std::string::npos)
        file = CacheFilePath(file);
    SystemWaitClock clock;
    // ReplyWait does the waiting against the system clock; the exit code follows the result: 0
    // found, 1 connection error, 3 time-out.
    WaitResult const result = ReplyWait(clock).ForReplyFile(identifier, file);
    if (result == WaitResult::ConnectionError)
        std::fprintf(stderr, "vexta: connection error for request %s\n", identifier.c_str());
    else if (result == WaitResult::TimedOut)
        std::fprintf(stderr, "vexta: %s did not appear within 35 s\n", file.c_str());
    return ExitCode(result);
}

} // namespace

int RunBidi(std::span<char* const> args) {
    // Line reply files decode under the process locale: the user's.
    std::setlocale(LC_CTYPE, "");
    if (args.empty())
        return UsageError("\"bidi\" needs \"request\" or \"wait\"");
    // The verb is the first word; the words after it go to the verb unchanged.
    std::span<char* const> const rest = args.subspan(1);
    if (!std::strcmp(args[0], "request"))
        return Request(rest);
    if (!std::strcmp(args[0], "wait"))
        return Wait(rest);
    return UsageError(std::string("unknown bidi verb \"") + args[0] + "\"");
}

} // namespace vexta
