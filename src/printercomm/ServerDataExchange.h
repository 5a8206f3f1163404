// The exchange with the queue-side receiver: commands go out as command jobs
// through the print system, answers come back as reply files in the cache
// folder, which the exchange waits for by the rule of ReplyWait.
#pragma once

#include "printercomm/ReplyFiles.h"
#include "printercomm/ReplyWait.h"
#include "printercomm/ServerCommands.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform::printing {
class PrintSystem;
struct Printer;
} // namespace platform::printing

// The launch identifier: names the reply files of the last full request;
// empty before the first one.
extern std::string randomStringForBIDIFile;
// The controller language code chosen by getCurrentLocaleCode.
extern std::string gServerLanguage;
// The printer address of the last full request.
extern std::string previousIP;

struct FullRequestResult {
    WaitResult outcome = WaitResult::TimedOut;
    std::string identifier;      // the new launch identifier
    int sendStatus = 0;          // the print system's answer to the request
    bool addressChanged = false; // the panel forgets its server-preset keys
    // The queue whose jobs a connection error cancelled (this printer's, when
    // "printerqueuename.txt" named it).
    std::optional<std::string> cancelledQueue;
    // Why the print system cannot carry the exchange, when it said so.
    std::string setUpFault;
};

// A request sent with an identifier of its own.
struct SentRequest {
    std::string identifier;
    int sendStatus = 0; // the print system's answer
};

class ServerDataExchange {
public:
    ServerDataExchange(platform::printing::PrintSystem& system, WaitClock& clock,
                       BiDiErrorDialog* dialog = nullptr, ReplyWaitRunner* runner = nullptr);

    // The dialog the time-outs show; the panel sets itself once it exists.
    void SetErrorDialog(BiDiErrorDialog* dialog) { mWait.SetErrorDialog(dialog); }

    // PMPrinterSendCommand with the command's title and content, no options:
    // 0 or the print system's negative status.
    int Send(platform::printing::Printer const& printer, ServerCommand const& command);

    // `WaitForFileToBeCreated:fp:` and the other waits (see ReplyWait).
    bool WaitForFileToBeCreated(std::string_view identifier, std::string const& replyPath) {
        return mWait.WaitForFileToBeCreated(identifier, replyPath);
    }
    WaitResult WaitForReplyFile(std::string_view identifier, std::string const& replyPath) {
        return mWait.ForReplyFile(identifier, replyPath);
    }
    WaitResult WaitForFullReply(std::string_view identifier) {
        return mWait.ForFullReply(identifier);
    }

    // The full request: deletes the previous launch's files, makes a new
    // launch identifier, sends "Command_GetServerData" with the head and the
    // dynamic keys, remembers the address in `previousIP` and waits. On a
    // connection error, when "printerqueuename.txt" names this printer's
    // queue, its jobs are cancelled and that file is deleted through the queue.
    FullRequestResult RequestFullServerData(platform::printing::Printer const& printer,
                                            std::string_view address, std::string_view ppdPath,
                                            std::string_view dynamicPPDKeys);

    // "Command_DeleteServerDataFile" with the launch identifier, when one
    // exists (before a new launch and when the print window closes); true
    // when sent.
    bool SendDeleteServerDataFile(platform::printing::Printer const& printer);

    // `sendUpdateCommandToQDXWithCommand:info:`: head of the launch identifier
    // + command text, titled "Command_UpdateCommands"; true when sent.
    bool sendUpdateCommandToQDXWithCommand(platform::printing::Printer const& printer,
                                           std::string_view address, std::string_view ppdPath,
                                           std::string_view commandText);
    // `deleteFileCommandToQDX:`: asks the receiver to delete one reply file.
    bool deleteFileCommandToQDX(platform::printing::Printer const& printer,
                                std::string_view replyPath);
    // "Command_LocaleCode" with `gServerLanguage`, when it is longer than one
    // character; true when sent.
    bool SendLocaleCode(platform::printing::Printer const& printer);

    // A refresh request of the callbacks with a new identifier.
    SentRequest SendRefresh(platform::printing::Printer const& printer, std::string_view address,
                            std::string_view ppdPath, RefreshKind kind);
    // An update request ("::UpdateColorProfiles::" ..., "::UpdateTintGuardOptions::")
    // with a new identifier.
    SentRequest SendUpdateWithNewIdentifier(platform::printing::Printer const& printer,
                                            std::string_view address, std::string_view ppdPath,
                                            std::string_view commandText);

private:
    platform::printing::PrintSystem& mSystem;
    ReplyWait mWait;
};
