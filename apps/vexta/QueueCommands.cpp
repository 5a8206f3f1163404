// The "queue" verbs: a Vexta queue added to CUPS, or removed, through libcups.
#include "Commands.h"
#include "SetupChecks.h"

#include "platform/InstallPaths.h"
#include "platform/printing/CupsQueueAdmin.h"
#include "platform/printing/PrintSession.h"
#include "platform/printing/PrintSystem.h"
#include "printercomm/KWOSolvanePrinterPList.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace vexta {
namespace {

// Adds or removes a CUPS queue for Vexta. Add reads the name and options, defaulting the PPD to
// the sample in the data folder. It then checks that the PPD is readable and names both filters
// and that the controller address has only plausible characters, and asks the scheduler through
// CupsQueueAdmin. After that it runs the filter and state-folder checks from SetupChecks. Only
// when all of them pass does it send the controller address, as a command job through a print
// session made current for the moment. Remove only asks the scheduler.
std::string DefaultPPD() {
    return platform::InstallPaths::DataFolder() + "/VextaSample.ppd";
}

// A Vexta queue's PPD hands its jobs to both our filters.
bool NamesOurFilters(const std::string& ppdPath) {
    // Every name in kFilterNames must appear somewhere in the PPD text; one missing name is enough
    // to refuse.
    std::ifstream in(ppdPath, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string ppd = text.str();
    for (const char* filter : kFilterNames)
        if (ppd.find(filter) == std::string::npos)
            return false;
    return true;
}

// Digits, letters, dots, colons and dashes: an IPv4 or IPv6 address or a host name.
bool PlausibleAddress(const std::string& address) {
    if (address.empty() || address.size() > 255)
        return false;
    for (char c : address)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != ':' && c != '-')
            return false;
    return true;
}

// The address list lives in the receiver's cache copy: it goes there as the
// panel sends it, a command job to the queue.
bool SendControllerAddress(const std::string& queue, const std::string& address) {
    // Returns false only when the scheduler knows no queue of that name.
    auto system = platform::printing::CreateCupsPrintSystem();
    std::optional<platform::printing::Printer> printer = system->FindPrinter(queue);
    if (!printer)
        return false;
    platform::printing::PrintSession session(*system);
    session.SetCurrentPrinter(*printer);
    // The session lives in this stack frame, so it is made current only while the list is saved
    // and is cleared before returning.
    platform::printing::SetCurrentPrintSession(&session);
    KWOSolvanePrinterPList list;
    list.Add(queue, address, true);
    list.Save();
    platform::printing::SetCurrentPrintSession(nullptr);
    return true;
}

int Add(std::span<char* const> args) {
    // A first argument starting with '-' is treated as a missing name; an empty string reads its
    // terminating NUL and is accepted.
    if (args.empty() || args[0][0] == '-')
        return UsageError("\"queue add\" takes a queue name");
    std::string name = args[0], device, ppd, controller;
    for (size_t i = 1; i < args.size(); ++i) {
        std::string* into = nullptr;
        if (!std::strcmp(args[i], "--device"))
            into = &device;
        else if (!std::strcmp(args[i], "--ppd"))
            into = &ppd;
        else if (!std::strcmp(args[i], "--controller"))
            into = &controller;
        // An unknown option, or a known one with no value after it, is refused; a repeated option
        // overwrites the earlier value.
        if (!into || i + 1 >= args.size())
            return UsageError(std::string("\"queue add\": unexpected ") + args[i]);
        *into = args[++i];
    }
    if (device.empty())
        return UsageError("\"queue add\" needs --device URI");
    // The default is used only when --ppd is absent, and it goes through the same checks as a
    // given path.
    if (ppd.empty())
        ppd = DefaultPPD();
    if (ReportUnreadable(ppd))
        return kExitUsage;
    // Refused before the scheduler is contacted, so no queue is created with a PPD that does not
    // route jobs to both filters.
    if (!NamesOurFilters(ppd)) {
        std::fprintf(stderr,
                     "vexta: %s is not a Vexta PPD (it names neither vexta-command "
                     "nor vexta-jobdata)\n",
                     ppd.c_str());
        return kExitUsage;
    }
    if (!controller.empty() && !PlausibleAddress(controller)) {
        std::fprintf(stderr, "vexta: \"%s\" is not a controller address\n", controller.c_str());
        return kExitUsage;
    }

    platform::printing::CupsQueueAdmin admin;
    std::string why;
    if (!admin.AddQueue(name, device, ppd, &why)) {
        std::fprintf(stderr, "vexta: the scheduler at %s did not add queue %s: %s\n",
                     admin.ServerName().c_str(), name.c_str(), why.c_str());
        return kExitFailure;
    }
    std::printf("added queue %s on %s: device %s, PPD %s, accepting jobs\n", name.c_str(),
                admin.ServerName().c_str(), device.c_str(), ppd.c_str());

    // Every check runs and prints even after one fails, so all problems show at once.
    bool allHold = true;
    for (const char* filter : kFilterNames) {
        SetupCheck check = CheckFilter(FilterFolder(), filter);
        allHold &= check.ok;
        PrintCheck(check);
    }
    for (const SetupCheck& check : CheckStateFolders()) {
        allHold &= check.ok;
        PrintCheck(check);
    }
    if (!controller.empty()) {
        // The receiver must be able to write the address list.
        if (allHold && SendControllerAddress(name, controller))
            std::printf("controller address %s sent to the queue's address list\n",
                        controller.c_str());
        else
            std::printf("controller address %s NOT stored: mend the checks above, then run "
                        "this command again\n",
                        controller.c_str());
    }
    // The queue stays in place even when checks fail; only this hint is printed.
    if (!allHold)
        std::printf("the queue is there, but jobs will lack the panel's data until the "
                    "failed checks are mended (vexta doctor %s)\n",
                    name.c_str());
    // kExitOk whenever the scheduler added the queue, even when checks failed or the address was
    // not stored.
    return kExitOk;
}

int Remove(std::span<char* const> args) {
    if (args.size() != 1)
        return UsageError("\"queue remove\" takes a queue name");
    platform::printing::CupsQueueAdmin admin;
    std::string why;
    if (!admin.RemoveQueue(args[0], &why)) {
        std::fprintf(stderr, "vexta: the scheduler at %s did not remove queue %s: %s\n",
                     admin.ServerName().c_str(), args[0], why.c_str());
        return kExitFailure;
    }
    std::printf("removed queue %s from %s\n", args[0], admin.ServerName().c_str());
    return kExitOk;
}

} // namespace

int RunQueue(std::span<char* const> args) {
    if (args.empty())
        return UsageError("\"queue\" takes add or remove");
    std::string verb = args[0];
    if (verb == "add")
        return Add(args.subspan(1));
    if (verb == "remove")
        return Remove(args.subspan(1));
    return UsageError("unknown \"queue\" verb \"" + verb + "\"");
}

} // namespace vexta
