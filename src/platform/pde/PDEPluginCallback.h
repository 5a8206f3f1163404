// The host side of a print-dialog extension, as a panel sees it: the print
// session, print settings, page format and printer of the dialog, and the
// dialog's notifications. The host owns the callback; it outlives every panel
// it was handed to.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Log.h"
#include "platform/SystemFacts.h"
#include "platform/printing/PageFormat.h"
#include "platform/printing/PrintSession.h"
#include "platform/printing/PrintSettings.h"
#include "platform/printing/Printer.h"

namespace platform::pde {

// Notification names a panel may observe.
inline constexpr std::string_view kPrintDestinationPaperDidChangeNotification =
    "PMPrintDestinationPaperDidChangeNotification";
inline constexpr std::string_view kPrintInfoDidChangeNotification = "NSPrintInfoDidChange";

class PDEPluginCallback {
public:
    virtual ~PDEPluginCallback() = default;

    // The objects of the dialog. They stay valid while the dialog is open;
    // panels refresh them before each use because the host may replace them.
    virtual printing::PrintSession* printSession() = 0;
    virtual printing::PrintSettings* printSettings() = 0;
    virtual printing::PageFormat* pageFormat() = 0;
    // The printer the dialog prints to (the session's current printer).
    virtual std::optional<printing::Printer> PMPrinter() = 0;

    // A panel's choice of a PPD option, so the host can mark it in its own
    // view of the PPD. Hosts that keep no such view ignore it.
    virtual void willChangePPDOptionKeyValue(std::string_view /*key*/,
                                             std::string_view /*choice*/) {}

    // Calls `handler` on the main thread whenever the dialog posts the
    // notification `name`. The token removes the observer; 0 means none was added.
    virtual int addObserver(std::string_view name, std::function<void()> handler) = 0;
    virtual void removeObserver(int token) = 0;

    // A diagnostic line of the plug-in for the host's log: a plug-in library
    // has a logger of its own, which this joins to the host's. The default
    // body runs in the host's code, so it logs with the host's logger.
    virtual void log(std::string_view line) { platform::Log("%s", std::string(line).c_str()); }

    // Facts about the host application, which the plug-in's own copy of the
    // platform layer cannot know: the defaults answer from the host's.
    virtual std::string hostBundleIdentifier() { return platform::HostBundleIdentifier(); }
    virtual std::string hostProcessName() { return platform::HostProcessName(); }
    virtual platform::TextEncoding systemTextEncoding() { return platform::SystemTextEncoding(); }
    virtual platform::TextEncoding applicationTextEncoding() {
        return platform::ApplicationTextEncoding();
    }
};

} // namespace platform::pde
