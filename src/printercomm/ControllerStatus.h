// ControllerStatus: the toner levels and trays of the controller behind a
// queue whose two-way communication is on, asked with the refresh requests
// the job-properties window makes (the updated toner and tray reply files).
// Asking is quick and stays on the caller's thread, which owns the print
// system; the wait for the replies blocks, so it may run on another thread,
// and a cancel ends it as its time-out would.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "printercomm/ReplyFileReaders.h"
#include "printercomm/ReplyWait.h"
#include "printercomm/ServerDataExchange.h"

namespace platform::printing {
class PrintSystem;
struct Printer;
} // namespace platform::printing

struct ControllerStatusReport {
    // Found: the lists hold the replies (either may be empty).
    WaitResult outcome = WaitResult::TimedOut;
    std::vector<TonerEntry> toners;
    std::vector<TrayEntry> trays;
};

class ControllerStatus {
public:
    // The controller address the address list keeps for `queue` when its
    // two-way communication is on; nothing otherwise.
    static std::optional<std::string> TwoWayAddress(std::string_view queue);

    // Sends both requests for `printer`'s controller at `address`.
    static ControllerStatus Ask(platform::printing::PrintSystem& system,
                                platform::printing::Printer const& printer,
                                std::string_view address, std::string_view ppdPath);

    // Waits for both replies (the rule of ReplyWait) and reads them.
    ControllerStatusReport Wait(WaitClock& clock, WaitCancellation* cancel) const;

    // Asks the receiver to delete the replies, once read.
    void Forget(platform::printing::PrintSystem& system,
                platform::printing::Printer const& printer) const;

    int SendStatus() const { return mToner.sendStatus ? mToner.sendStatus : mTray.sendStatus; }

private:
    SentRequest mToner, mTray;
};
