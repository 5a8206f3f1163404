/*
 * Asks a two-way controller for its toner and tray state and collects the answers. Ask sends two
 * refresh requests through a ServerDataExchange and keeps each request's identifier. Wait then
 * waits for the toner reply file before the tray one, and reads both only when both have arrived.
 * Forget asks the receiver to delete the two reply files and the connection-error file of each
 * identifier.
 */
#include "printercomm/ControllerStatus.h"

#include "printercomm/KWOSolvanePrinterPList.h"
#include "printercomm/ReplyFiles.h"

std::optional<std::string> ControllerStatus::TwoWayAddress(std::string_view queue) {
    KWOSolvanePrinterPList list;
    bool found = false;
    // Exists reports through `found`. An unknown queue, a queue with two-way communication off, or
    // an empty stored address all give nothing.
    list.Exists(queue, found);
    if (!found || !list.getIPEnabled(queue))
        return std::nullopt;
    std::string address = list.Find(queue);
    if (address.empty())
        return std::nullopt;
    return address;
}

ControllerStatus ControllerStatus::Ask(platform::printing::PrintSystem& system,
                                       platform::printing::Printer const& printer,
                                       std::string_view address, std::string_view ppdPath) {
    // Only sends: the clock is never slept on.
    SystemWaitClock clock;
    ServerDataExchange exchange(system, clock);
    ControllerStatus status;
    status.mToner = exchange.SendRefresh(printer, address, ppdPath, RefreshKind::TonerInfo);
    status.mTray = exchange.SendRefresh(printer, address, ppdPath, RefreshKind::TrayInfo);
    return status;
}

ControllerStatusReport ControllerStatus::Wait(WaitClock& clock, WaitCancellation* cancel) const {
    ControllerStatusReport report;
    // A failed send of either request ends the wait at once as a connection error, without waiting
    // for a reply that cannot come.
    if (SendStatus() != 0) {
        report.outcome = WaitResult::ConnectionError;
        return report;
    }
    ReplyWait wait(clock);
    bool timeLimitReached = false;
    const std::string tonerPath = ReplyFilePath(ReplyFile::UpdatedTonerInfo, mToner.identifier);
    // The tray wait begins only after the toner reply is found. A time-out, cancel or error at
    // either step is returned with both lists left empty.
    report.outcome = wait.ReplyFileWait(mToner.identifier, tonerPath, cancel, timeLimitReached);
    if (report.outcome != WaitResult::Found)
        return report;
    const std::string trayPath = ReplyFilePath(ReplyFile::UpdatedTrayInfo, mTray.identifier);
    report.outcome = wait.ReplyFileWait(mTray.identifier, trayPath, cancel, timeLimitReached);
    if (report.outcome != WaitResult::Found)
        return report;
    // A reply file that cannot be read gives an empty list, while the outcome stays Found.
    report.toners = ReadTonerInfo(tonerPath).value_or(std::vector<TonerEntry>{});
    report.trays = ReadTrayInfo(trayPath).value_or(std::vector<TrayEntry>{});
    return report;
}

void ControllerStatus::Forget(platform::printing::PrintSystem& system,
                              platform::printing::Printer const& printer) const {
    SystemWaitClock clock;
    ServerDataExchange exchange(system, clock);
    for (auto [kind, identifier] : {std::pair{ReplyFile::UpdatedTonerInfo, mToner.identifier},
                                    std::pair{ReplyFile::UpdatedTrayInfo, mTray.identifier},
                                    std::pair{ReplyFile::ConnectionErrorInfo, mToner.identifier},
                                    std::pair{ReplyFile::ConnectionErrorInfo, mTray.identifier}})
        // The receiver knows a file by the name the exchange gives it.
        exchange.deleteFileCommandToQDX(printer, std::string(kCacheFolder) +
                                                     ReplyFileName(kind, identifier));
}
