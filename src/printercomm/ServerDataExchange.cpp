// Sending commands and waiting for the receiver's reply files.
#include "printercomm/ServerDataExchange.h"

#include "platform/Log.h"
#include "platform/printing/PrintSystem.h"
#include "printercomm/ReplyFileReaders.h"

#include <chrono>
#include <memory>

// Identifier of the last full request. It names the launch reply files and is the head identifier
// of the plain update commands.
std::string randomStringForBIDIFile;
std::string gServerLanguage;
// Address of the previous full request, compared with the new one to detect an address change.
std::string previousIP;

namespace {

// The scheduler is asked about the command job at most this often, however
// busy the reply folder is.
constexpr std::chrono::milliseconds kFaultProbeInterval{250};

} // namespace

ServerDataExchange::ServerDataExchange(platform::printing::PrintSystem& system, WaitClock& clock,
                                       BiDiErrorDialog* dialog, ReplyWaitRunner* runner)
    : mSystem(system), mWait(clock, dialog, runner) {
    // Shared, so every copy of the lambda sees one timestamp. It starts at the clock's epoch, so
    // the first probe normally asks.
    auto last = std::make_shared<std::chrono::steady_clock::time_point>();
    // A call within 250 ms of the last ask returns empty text without asking the scheduler. For
    // example, probes at 0, 100 and 300 ms ask only at 0 and 300.
    mWait.SetFaultProbe([&system, last]() -> std::string {
        auto const now = std::chrono::steady_clock::now();
        if (now - *last < kFaultProbeInterval)
            return {};
        *last = now;
        return system.LastCommandOutcome().setUpFault;
    });
}

int ServerDataExchange::Send(platform::printing::Printer const& printer,
                             ServerCommand const& command) {
    return mSystem.SendCommand(printer, command.title, command.content);
}

FullRequestResult
ServerDataExchange::RequestFullServerData(platform::printing::Printer const& printer,
                                          std::string_view address, std::string_view ppdPath,
                                          std::string_view dynamicPPDKeys) {
    // The previous launch's server-data file is removed before the identifier is replaced. With no
    // earlier request, nothing is sent.
    SendDeleteServerDataFile(printer);

    FullRequestResult result;
    // The global must change before the head is built and before the wait. LaunchFile and the
    // later plain update commands all read it.
    randomStringForBIDIFile = NewRequestIdentifier();
    result.identifier = randomStringForBIDIFile;
    ServerCommand const request = ServerCommands::GetServerData(
        RequestHead(randomStringForBIDIFile, address, ppdPath), dynamicPPDKeys);
    platform::Log("sendCmdString =  %s", request.content.c_str());
    // The first request, which has no previous address, never counts as a change.
    result.addressChanged = !previousIP.empty() && previousIP != address;
    previousIP = std::string(address);
    result.sendStatus = Send(printer, request);

    result.outcome = mWait.ForFullReply(result.identifier);
    result.setUpFault = mWait.SetUpFault();
    if (result.outcome == WaitResult::ConnectionError) {
        // The file is shared by every queue: when another queue's error wrote
        // it last, its jobs and its file are that queue's dialog's to handle.
        std::optional<std::string> queue = ReadPrinterQueueName(PrinterQueueNamePath());
        // The cancels and the delete command run only when the file names this printer's queue.
        // The name is returned in the result.
        if (queue && *queue == printer.queueName) {
            mSystem.CancelAllJobs(*queue);
            mSystem.CancelCurrentJob(*queue);
            Send(printer, ServerCommands::PrinterQueueNameTXTDelete());
            result.cancelledQueue = std::move(queue);
        }
    }
    return result;
}

bool ServerDataExchange::SendDeleteServerDataFile(platform::printing::Printer const& printer) {
    return !randomStringForBIDIFile.empty() &&
           Send(printer, ServerCommands::DeleteServerDataFile(randomStringForBIDIFile)) == 0;
}

bool ServerDataExchange::sendUpdateCommandToQDXWithCommand(
    platform::printing::Printer const& printer, std::string_view address, std::string_view ppdPath,
    std::string_view commandText) {
    // Reuses randomStringForBIDIFile as the head identifier. SendUpdateWithNewIdentifier makes a
    // fresh identifier instead.
    ServerCommand const command =
        ServerCommands::Update(RequestHead(randomStringForBIDIFile, address, ppdPath), commandText);
    platform::Log("Final command %s", command.content.c_str());
    return Send(printer, command) == 0;
}

bool ServerDataExchange::deleteFileCommandToQDX(platform::printing::Printer const& printer,
                                                std::string_view replyPath) {
    return Send(printer, ServerCommands::DeleteUpdateFiles(replyPath)) == 0;
}

bool ServerDataExchange::SendLocaleCode(platform::printing::Printer const& printer) {
    std::optional<ServerCommand> const command = ServerCommands::LocaleCode(gServerLanguage);
    // A language of one character or none sends nothing and returns false.
    return command && Send(printer, *command) == 0;
}

SentRequest ServerDataExchange::SendRefresh(platform::printing::Printer const& printer,
                                            std::string_view address, std::string_view ppdPath,
                                            RefreshKind kind) {
    // The fresh identifier is returned to the caller and does not replace randomStringForBIDIFile.
    SentRequest request{NewRequestIdentifier(), 0};
    request.sendStatus = Send(
        printer, ServerCommands::Refresh(RequestHead(request.identifier, address, ppdPath), kind));
    return request;
}

SentRequest
ServerDataExchange::SendUpdateWithNewIdentifier(platform::printing::Printer const& printer,
                                                std::string_view address, std::string_view ppdPath,
                                                std::string_view commandText) {
    SentRequest request{NewRequestIdentifier(), 0};
    request.sendStatus =
        Send(printer, ServerCommands::Update(RequestHead(request.identifier, address, ppdPath),
                                             commandText));
    return request;
}
