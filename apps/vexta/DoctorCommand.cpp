// The "doctor" verb: every link of the road from the dialog to the controller,
// one line per check, with the exact fix for each that fails.
#include "Commands.h"
#include "SetupChecks.h"

#include "PPDX/PPDObjects/KWOPPD.h"
#include "platform/InstallPaths.h"
#include "platform/printing/CupsQueueAdmin.h"
#include "platform/printing/PrintSystem.h"
#include "printercomm/KWOSolvanePrinterPList.h"
#include "printercomm/LocaleCode.h"
#include "printercomm/SDMConversions.h"
#include "printercomm/ServerDataExchange.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

namespace vexta {
namespace {

// Used when no valid VEXTA_CONTROLLER_PORT setting is present.
constexpr int kDefaultControllerPort = 9631;
// Connects waits at most this long for each address it tries.
constexpr int kConnectTimeoutMs = 3000;

// A file that cannot be opened reads as empty text, so searches in it simply find nothing.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Absent, non-numeric or out-of-range text falls back to the default: "70000" or "abc" (atoi gives
// 0) both give 9631, while "9100" gives 9100.
int ControllerPort() {
    auto text = platform::InstallPaths::Setting("VEXTA_CONTROLLER_PORT");
    int port = text ? std::atoi(text->c_str()) : 0;
    return port > 0 && port < 65536 ? port : kDefaultControllerPort;
}

// The panel's rule: a numeric host of the device URI, else the address list.
std::string ControllerAddress(const platform::printing::Printer& printer) {
    std::string uri = printer.deviceURI;
    size_t start = uri.find("://");
    if (start != std::string::npos) {
        start += 3;
        size_t end = uri.find_first_of(":/", start);
        std::string host = uri.substr(start, end == std::string::npos ? end : end - start);
        if (!host.empty() && host.find_first_not_of("0123456789.") == std::string::npos)
            return host;
    }
    // The list is looked up by queue name; Run treats an empty result as no address.
    KWOSolvanePrinterPList list;
    return list.Find(printer.queueName);
}

// A TCP connection to the controller opens within the time.
bool Connects(const std::string& address, int port, std::string* why) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(address.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) {
        *why = "the address does not resolve";
        return false;
    }
    bool connected = false;
    // Every resolved address is tried in turn until one connects; the socket is only a probe and
    // is closed either way.
    for (addrinfo* a = found; a && !connected; a = a->ai_next) {
        int fd =
            socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        // A non-blocking connect usually returns EINPROGRESS; poll waits for the socket to become
        // writable, and SO_ERROR tells whether the connection really opened.
        if (connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
            connected = true;
        } else if (errno == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            int error = 0;
            socklen_t size = sizeof error;
            connected = poll(&p, 1, kConnectTimeoutMs) == 1 &&
                        getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
        }
        close(fd);
    }
    freeaddrinfo(found);
    // why is set only on failure.
    if (!connected)
        *why = "nothing answers on port " + std::to_string(port);
    return connected;
}

// This version parses without checking the path first; Run calls it only after the PPD check has
// found both filter names in a non-empty path.
std::string DynamicKeysOf(const std::string& ppdPath) {
    std::unique_ptr<KWOPPD> document(new KWOPPD(FileRef(ppdPath), 3));
    return CollectDynamicPPDKeys(*document);
}

class Doctor {
public:
    // Checks run in order, and Report records each one. An unreachable scheduler or a missing
    // queue ends the run at once, since nothing later can be checked.
    int Run(const std::string& wanted) {
        platform::printing::CupsQueueAdmin admin;
        std::string why;
        bool reachable = admin.SchedulerReachable(&why);
        Report({reachable, "scheduler", admin.ServerName() + (reachable ? " answers" : ": " + why),
                "start the print system: systemctl start cups"});
        if (!reachable)
            return Finish();

        auto system = platform::printing::CreateCupsPrintSystem();
        std::optional<platform::printing::Printer> printer = FindQueue(*system, wanted);
        if (!printer)
            return Finish();
        std::string ppd = printer->ppdPath;
        // Both filter names must appear in the PPD text; an empty path or an unreadable file fails
        // the check.
        bool ours = !ppd.empty() && ReadText(ppd).find("vexta-jobdata") != std::string::npos &&
                    ReadText(ppd).find("vexta-command") != std::string::npos;
        Report({ours, "PPD",
                ours ? "names vexta-command and vexta-jobdata"
                     : "the queue's PPD does not hand its jobs to the Vexta filters",
                "vexta queue add " + printer->queueName + " --device " + printer->deviceURI +
                    " --ppd " + platform::InstallPaths::DataFolder() + "/VextaSample.ppd"});
        // The queue state is reported but does not gate the command job below.
        bool running = printer->state != platform::printing::PrinterState::Stopped;
        Report({running, "queue state", running ? "accepting" : "stopped: " + printer->stateMessage,
                "cupsenable " + printer->queueName + " && cupsaccept " + printer->queueName});

        // roadReady covers the PPD, every filter and every state folder. The queue state and the
        // key file count toward the final verdict through mAllHold but do not stop the request.
        bool roadReady = ours;
        for (const char* filter : kFilterNames)
            roadReady &= Report(CheckFilter(FilterFolder(), filter));
        for (const SetupCheck& check : CheckStateFolders())
            roadReady &= Report(check);
        Report(CheckKeyFile());

        std::string address = ControllerAddress(*printer);
        int port = ControllerPort();
        bool reached = false;
        // Without an address no connection is tried, and reached stays false.
        if (address.empty()) {
            Report({false, "controller", "the queue has no controller address",
                    "vexta queue add " + printer->queueName + " --device " + printer->deviceURI +
                        " --controller ADDRESS"});
        } else {
            reached = Connects(address, port, &why);
            Report({reached, "controller",
                    address + ":" + std::to_string(port) + (reached ? " answers" : ": " + why),
                    "switch the controller on and open port " + std::to_string(port) +
                        " to it, or set the address: vexta queue add " + printer->queueName +
                        " --device " + printer->deviceURI + " --controller ADDRESS"});
        }
        // A failed request would cancel the queue's jobs: ask only when it can work.
        if (!reached || !roadReady) {
            // Reported as a failed check, so Finish returns kExitFailure.
            Report({false, "command job", "not sent: mend the checks above first", ""});
            return Finish();
        }
        SystemWaitClock clock;
        ServerDataExchange exchange(*system, clock);
        getCurrentLocaleCode();
        // This is the only check that sends a job through the queue, which is why every earlier
        // condition is required first.
        FullRequestResult result =
            exchange.RequestFullServerData(*printer, address, ppd, DynamicKeysOf(ppd));
        std::string detail;
        switch (result.outcome) {
        case WaitResult::Found:
            detail = "answered (request " + result.identifier + ")";
            break;
        case WaitResult::ConnectionError:
            detail = "the receiver could not reach the controller at " + address;
            break;
        case WaitResult::TimedOut:
            // A time-out with a nonzero send status is put down to the scheduler refusing the job;
            // with status 0 it is put down to the command filter writing no reply.
            detail = result.sendStatus != 0
                         ? "the scheduler refused the command job (status " +
                               std::to_string(result.sendStatus) + ")"
                         : "no answer within 35 s: the command filter wrote no reply";
            break;
        }
        Report({result.outcome == WaitResult::Found, "command job", detail,
                "read the scheduler's error log (/var/log/cups/error_log) for vexta-command"});
        return Finish();
    }

private:
    // Every check is printed and folded into mAllHold; the result is returned so callers can fold
    // it into their own flag as well.
    bool Report(const SetupCheck& check) {
        PrintCheck(check);
        mAllHold &= check.ok;
        return check.ok;
    }

    // Exits 0 only when every check reported so far held, 1 otherwise; early returns from Run
    // still print the verdict.
    int Finish() const {
        std::printf("%s\n", mAllHold ? "every check holds" : "some checks failed");
        return mAllHold ? kExitOk : kExitFailure;
    }

    // The named queue, else the first whose PPD names our filters.
    std::optional<platform::printing::Printer> FindQueue(platform::printing::PrintSystem& system,
                                                         const std::string& wanted) {
        // A named queue is reported either way and returned even when absent, so Run stops when it
        // does not exist.
        if (!wanted.empty()) {
            auto printer = system.FindPrinter(wanted);
            Report({printer.has_value(), "queue", printer ? wanted : wanted + " does not exist",
                    "vexta queue add " + wanted + " --device URI"});
            return printer;
        }
        for (const std::string& name : system.QueueNames()) {
            auto printer = system.FindPrinter(name);
            // Only "vexta-jobdata" is looked for here, so the queue picked may still fail the PPD
            // check, which needs both filter names.
            if (printer && !printer->ppdPath.empty() &&
                ReadText(printer->ppdPath).find("vexta-jobdata") != std::string::npos) {
                Report({true, "queue", name, ""});
                return printer;
            }
        }
        Report({false, "queue", "no queue has a Vexta PPD", "vexta queue add NAME --device URI"});
        return std::nullopt;
    }

    // Starts true; any failing Report clears it for the rest of the run.
    bool mAllHold = true;
};

} // namespace

int RunDoctor(std::span<char* const> args) {
    // Zero or one argument: with none, FindQueue picks the first Vexta queue.
    if (args.size() > 1)
        return UsageError("\"doctor\" takes at most a queue name");
    return Doctor().Run(args.empty() ? std::string() : std::string(args[0]));
}

} // namespace vexta
