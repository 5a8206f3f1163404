// The command jobs the panel sends to the queue: their titles, the standard
// head of a request (identifier, address, PPD path joined by "::DELIMIT::")
// and the content of each command. A command travels as one job whose title
// names it and whose document is the content text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class KWOPPD;

inline constexpr std::string_view kCommandLocaleCode = "Command_LocaleCode";
inline constexpr std::string_view kCommandGetServerData = "Command_GetServerData";
inline constexpr std::string_view kCommandUpdateCommands = "Command_UpdateCommands";
inline constexpr std::string_view kCommandDeleteUpdateFiles = "Command_DeleteUpdateFiles";
inline constexpr std::string_view kCommandDeleteServerDataFile = "Command_DeleteServerDataFile";
inline constexpr std::string_view kCommandPrinterQueueNameTXTDelete =
    "Command_printerqueuenameTXTDelete";
inline constexpr std::string_view kCommandPSTempFileName = "Command_PSTempFileName";
inline constexpr std::string_view kCommandWritePSTemp = "Command_WritePSTemp";
inline constexpr std::string_view kCommandPSKWDestination = "Command_PSKWDestination";
inline constexpr std::string_view kCommandKWOPrefs = "Command_KWOPrefs";

inline constexpr std::string_view kRequestDelimiter = "::DELIMIT::";
inline constexpr std::string_view kDynamicKeyPrefix = ":DK:";
// `DynamicPPDKeys` is a 1024-byte buffer: at most 1023 bytes of keys.
inline constexpr size_t kDynamicPPDKeysLimit = 1023;

// The tails of the refresh requests a callback sends with a new identifier.
enum class RefreshKind { TonerInfo, TrayInfo, DeviceLinkProfiles, FFMasters };

struct ServerCommand {
    std::string title;
    std::string content;

    bool operator==(ServerCommand const&) const = default;
};

// A new request identifier: UUID text, upper-case hex with dashes.
std::string NewRequestIdentifier();

// identifier "::DELIMIT::" address "::DELIMIT::" PPD path; the tail follows
// directly.
std::string RequestHead(std::string_view identifier, std::string_view address,
                        std::string_view ppdPath);

// ":DK:" + keyword without its leading "*" for every control the document
// marks dynamic, in control order, whatever the display options. A keyword
// that no longer fits into the 1023 bytes is left out.
std::string CollectDynamicPPDKeys(KWOPPD& document);
// Appends one keyword as above when it fits; false when it was left out.
bool AppendDynamicPPDKey(std::string& keys, std::string_view keyword);

namespace ServerCommands {

// Only for a code longer than one character; nothing otherwise.
std::optional<ServerCommand> LocaleCode(std::string_view serverLanguage);
// The full request: head + `DynamicPPDKeys`.
ServerCommand GetServerData(std::string_view head, std::string_view dynamicPPDKeys);
// head + "::DELIMIT::" + "UpdateTonerInfo" (and the other tails).
ServerCommand Refresh(std::string_view head, RefreshKind kind);
// head + command text, as `sendUpdateCommandToQDXWithCommand:info:` sends it.
ServerCommand Update(std::string_view head, std::string_view commandText);
// The command texts of the update requests.
std::string UpdatePreviewCountText(std::string_view argument);
std::string UpdateColorProfilesText(std::string_view profileName);
std::string UpdateTintGuardOptionsText();

ServerCommand DeleteUpdateFiles(std::string_view replyFilePath);
ServerCommand DeleteServerDataFile(std::string_view launchIdentifier);
ServerCommand PrinterQueueNameTXTDelete();
ServerCommand PSTempFileName(std::string_view fileName);
ServerCommand WritePSTemp(std::string_view propertyListText);
// "/" + the job-data destination path ("Library/Caches/KWO/<mailbox>").
ServerCommand PSKWDestination(std::string_view destinationPath);
ServerCommand KWOPrefs(std::string_view propertyListXML);

} // namespace ServerCommands

std::string_view RefreshTail(RefreshKind kind);
