// Command titles and contents of the exchange with the queue-side receiver.
#include "printercomm/ServerCommands.h"

#include "PPDX/PPDObjects/Controls/PPDXControl.h"
#include "PPDX/PPDObjects/Controls/PPDXControls.h"
#include "PPDX/PPDObjects/KWOPPD.h"
#include "platform/cf/CFUUID.h"

namespace {

ServerCommand Make(std::string_view title, std::string_view content) {
    return ServerCommand{std::string(title), std::string(content)};
}

} // namespace

std::string NewRequestIdentifier() {
    return cf::NewUUIDText();
}

std::string RequestHead(std::string_view identifier, std::string_view address,
                        std::string_view ppdPath) {
    std::string head;
    // Reserves the exact final length: the three parts plus two delimiters.
    head.reserve(identifier.size() + address.size() + ppdPath.size() +
                 2 * kRequestDelimiter.size());
    head.append(identifier).append(kRequestDelimiter);
    head.append(address).append(kRequestDelimiter);
    head.append(ppdPath);
    return head;
}

bool AppendDynamicPPDKey(std::string& keys, std::string_view keyword) {
    // Only one leading '*' is dropped, so "*Duplex" is appended as ":DK:Duplex".
    if (!keyword.empty() && keyword.front() == '*')
        keyword.remove_prefix(1);
    // The limit applies to the whole string as it would be after this append. A keyword that would
    // pass 1023 bytes is skipped, and keys is left unchanged.
    if (keys.size() + kDynamicKeyPrefix.size() + keyword.size() > kDynamicPPDKeysLimit)
        return false;
    keys.append(kDynamicKeyPrefix).append(keyword);
    return true;
}

std::string CollectDynamicPPDKeys(KWOPPD& document) {
    std::string keys;
    PPDXControls* controls = document.GetControls();
    if (!controls)
        return keys;
    // Held for the whole loop, so the walk also includes orphan and hidden controls.
    ScopedDisplayOptions everything(kDisplayOrphans | kDisplayHidden);
    CNTL_TYPE type = CNTL_NONE;
    for (PPDXControl* control = controls->First(type); control; control = controls->Next(type)) {
        if (control->IsDynamic() && control->Keyword())
            AppendDynamicPPDKey(keys, control->Keyword());
    }
    return keys;
}

std::string_view RefreshTail(RefreshKind kind) {
    switch (kind) {
    case RefreshKind::TonerInfo:
        return "UpdateTonerInfo";
    case RefreshKind::TrayInfo:
        return "UpdateTrayInfo";
    case RefreshKind::DeviceLinkProfiles:
        return "UpdateDeviceLinkProfiles";
    case RefreshKind::FFMasters:
        return "UpdateFFMasters";
    }
    // Reached only for a value outside the enumerators. The empty tail then leaves the refresh
    // content ending in the delimiter.
    return {};
}

namespace ServerCommands {

std::optional<ServerCommand> LocaleCode(std::string_view serverLanguage) {
    // Empty text and single-character codes give no command, so no job is sent for them.
    if (serverLanguage.size() <= 1)
        return std::nullopt;
    return Make(kCommandLocaleCode, serverLanguage);
}

ServerCommand GetServerData(std::string_view head, std::string_view dynamicPPDKeys) {
    // No delimiter separates the head from the keys, because each key already begins with ":DK:".
    // Example: head + ":DK:Duplex:DK:Stapling".
    return Make(kCommandGetServerData, std::string(head).append(dynamicPPDKeys));
}

ServerCommand Refresh(std::string_view head, RefreshKind kind) {
    std::string content(head);
    // Unlike GetServerData, a delimiter separates the head from the tail, and the title is still
    // the GetServerData title. Example: id::DELIMIT::addr::DELIMIT::ppd::DELIMIT::UpdateTrayInfo.
    content.append(kRequestDelimiter).append(RefreshTail(kind));
    return Make(kCommandGetServerData, content);
}

ServerCommand Update(std::string_view head, std::string_view commandText) {
    return Make(kCommandUpdateCommands, std::string(head).append(commandText));
}

std::string UpdatePreviewCountText(std::string_view argument) {
    return std::string("::UpdatePreviewCount::").append(argument);
}

std::string UpdateColorProfilesText(std::string_view profileName) {
    return std::string("::UpdateColorProfiles::").append(profileName);
}

std::string UpdateTintGuardOptionsText() {
    return "::UpdateTintGuardOptions::";
}

ServerCommand DeleteUpdateFiles(std::string_view replyFilePath) {
    return Make(kCommandDeleteUpdateFiles, replyFilePath);
}

ServerCommand DeleteServerDataFile(std::string_view launchIdentifier) {
    return Make(kCommandDeleteServerDataFile, launchIdentifier);
}

ServerCommand PrinterQueueNameTXTDelete() {
    // The content is empty, so the title alone names the command.
    return Make(kCommandPrinterQueueNameTXTDelete, "");
}

ServerCommand PSTempFileName(std::string_view fileName) {
    return Make(kCommandPSTempFileName, fileName);
}

ServerCommand WritePSTemp(std::string_view propertyListText) {
    return Make(kCommandWritePSTemp, propertyListText);
}

ServerCommand PSKWDestination(std::string_view destinationPath) {
    // The path is prefixed with "/": "Library/Caches/KWO/x" is sent as "/Library/Caches/KWO/x".
    return Make(kCommandPSKWDestination, std::string("/").append(destinationPath));
}

ServerCommand KWOPrefs(std::string_view propertyListXML) {
    return Make(kCommandKWOPrefs, propertyListXML);
}

} // namespace ServerCommands
