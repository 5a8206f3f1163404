// Sending commands and waiting for the receiver's reply files.
#include "printercomm/ServerDataExchange.h"

#include "platform/Log.h"
#include "platform/printing/PrintSystem.h"
#include "printercomm/ReplyFileReaders.h"

#include <sys/stat.h>

#include <cstdio>

std::string randomStringForBIDIFile;
std::string gServerLanguage;
std::string previousIP;

namespace {

bool Exists(std::string const& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

} // namespace

ServerDataExchange::ServerDataExchange(platform::printing::PrintSystem& system, WaitClock& clock,
                                       BiDiErrorDialog* dialog)
    : mSystem(system), mClock(clock), mDialog(dialog) {}

int ServerDataExchange::Send(platform::printing::Printer const& printer,
                             ServerCommand const& command) {
    return mSystem.SendCommand(printer, command.title, command.content);
}

bool ServerDataExchange::WaitForFileToBeCreated(std::string_view identifier,
                                                std::string const& replyPath) {
    return WaitForReplyFile(identifier, replyPath) == WaitResult::Found;
}

WaitResult ServerDataExchange::WaitForReplyFile(std::string_view identifier,
                                                std::string const& replyPath) {
    std::string const errorPath = ReplyFilePath(ReplyFile::ConnectionErrorInfo, identifier);
    std::string const markerPath = TimeoutOverridePath();
    float elapsed = 0.0f;
    std::FILE* reply = nullptr;
    bool connectionError = false;
    // The sleep follows every open attempt, the successful one too, so a
    // reply that is already there is seen after one step.
    do {
        connectionError = Exists(errorPath);
        if (connectionError || reply)
            break;
        reply = std::fopen(replyPath.c_str(), "r");
        if (!Exists(markerPath)) {
            mClock.Sleep(kPollStep);
            elapsed += kPollStepSeconds;
        }
    } while (kTimeLimitSeconds >= elapsed);

    bool const opened = reply != nullptr;
    if (reply)
        std::fclose(reply);
    if (connectionError)
        return WaitResult::ConnectionError;
    // A reply opened by the last attempt counts, although the limit passed
    // during the sleep after it.
    if (opened)
        return Exists(errorPath) ? WaitResult::ConnectionError : WaitResult::Found;
    if (!Exists(markerPath) && elapsed >= kTimeLimitSeconds && mDialog)
        mDialog->showBiDiError();
    return WaitResult::TimedOut;
}

WaitResult ServerDataExchange::WaitForFullReply(std::string_view identifier) {
    std::string const dataPath = ReplyFilePath(ReplyFile::BidiData, identifier);
    std::string const infoPath = ReplyFilePath(ReplyFile::ServerInfo, identifier);
    std::string const errorPath = ReplyFilePath(ReplyFile::ConnectionErrorInfo, identifier);
    std::string const markerPath = TimeoutOverridePath();
    float elapsed = 0.0f;
    do {
        if (Exists(errorPath))
            return WaitResult::ConnectionError;
        if (Exists(dataPath) && Exists(infoPath))
            return WaitResult::Found;
        if (!Exists(markerPath)) {
            mClock.Sleep(kPollStep);
            elapsed += kPollStepSeconds;
        }
    } while (kTimeLimitSeconds >= elapsed);
    return WaitResult::TimedOut;
}

FullRequestResult ServerDataExchange::RequestFullServerData(
    platform::printing::Printer const& printer, std::string_view address,
    std::string_view ppdPath, std::string_view dynamicPPDKeys) {
    if (!randomStringForBIDIFile.empty())
        Send(printer, ServerCommands::DeleteServerDataFile(randomStringForBIDIFile));

    FullRequestResult result;
    randomStringForBIDIFile = NewRequestIdentifier();
    result.identifier = randomStringForBIDIFile;
    ServerCommand const request = ServerCommands::GetServerData(
        RequestHead(randomStringForBIDIFile, address, ppdPath), dynamicPPDKeys);
    platform::Log("sendCmdString =  %s", request.content.c_str());
    result.addressChanged = !previousIP.empty() && previousIP != address;
    previousIP = std::string(address);
    result.sendStatus = Send(printer, request);

    result.outcome = WaitForFullReply(result.identifier);
    if (result.outcome == WaitResult::ConnectionError) {
        if (std::optional<std::string> queue = ReadPrinterQueueName(PrinterQueueNamePath())) {
            mSystem.CancelAllJobs(*queue);
            mSystem.CancelCurrentJob(*queue);
            Send(printer, ServerCommands::PrinterQueueNameTXTDelete());
            result.cancelledQueue = std::move(queue);
        }
    }
    return result;
}

bool ServerDataExchange::sendUpdateCommandToQDXWithCommand(
    platform::printing::Printer const& printer, std::string_view address,
    std::string_view ppdPath, std::string_view commandText) {
    ServerCommand const command = ServerCommands::Update(
        RequestHead(randomStringForBIDIFile, address, ppdPath), commandText);
    platform::Log("Final command %s", command.content.c_str());
    return Send(printer, command) == 0;
}

bool ServerDataExchange::deleteFileCommandToQDX(platform::printing::Printer const& printer,
                                                std::string_view replyPath) {
    return Send(printer, ServerCommands::DeleteUpdateFiles(replyPath)) == 0;
}

bool ServerDataExchange::SendLocaleCode(platform::printing::Printer const& printer) {
    std::optional<ServerCommand> const command = ServerCommands::LocaleCode(gServerLanguage);
    return command && Send(printer, *command) == 0;
}

SentRequest ServerDataExchange::SendRefresh(platform::printing::Printer const& printer,
                                            std::string_view address, std::string_view ppdPath,
                                            RefreshKind kind) {
    SentRequest request{NewRequestIdentifier(), 0};
    request.sendStatus =
        Send(printer, ServerCommands::Refresh(RequestHead(request.identifier, address, ppdPath), kind));
    return request;
}

SentRequest ServerDataExchange::SendUpdateWithNewIdentifier(
    platform::printing::Printer const& printer, std::string_view address,
    std::string_view ppdPath, std::string_view commandText) {
    SentRequest request{NewRequestIdentifier(), 0};
    request.sendStatus = Send(
        printer, ServerCommands::Update(RequestHead(request.identifier, address, ppdPath), commandText));
    return request;
}
