// Names of the reply files in the cache folder: "<prefix><identifier>.txt"
// for the files of one request, plus the queue-name file.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace vexta::receiver::ReplyFiles {

inline constexpr std::string_view kBidiData = "BidiDataFile";
inline constexpr std::string_view kServerInfo = "ServerInfoFile";
inline constexpr std::string_view kFeatureSupport = "ServerFeatureSupport";
inline constexpr std::string_view kHelpStrings = "CDIHelpStringsFile";
inline constexpr std::string_view kPresetsList = "PresetsListFile";
inline constexpr std::string_view kPresetsData = "PresetsDataFile";
inline constexpr std::string_view kPpdDefaults = "PpdDefaultsfile";
inline constexpr std::string_view kTonerInfo = "TonerInfoFile";
inline constexpr std::string_view kUpdatedTonerInfo = "UpdatedTonerInfoFile";
inline constexpr std::string_view kTrayInfo = "TrayInfoFile";
inline constexpr std::string_view kUpdatedTrayInfo = "UpdatedTrayInfoFile";
inline constexpr std::string_view kDeviceLinkProfiles = "DeviceLinkProfilesListFile";
inline constexpr std::string_view kFreeFormMasters = "UpdatedFFMastersListFile";
inline constexpr std::string_view kCalibration = "Calibration";
inline constexpr std::string_view kTintGuard = "TintGuard";
inline constexpr std::string_view kPagesCount = "PagesCount";
inline constexpr std::string_view kConnectionError = "ConnectionErrorInfoFile";

inline constexpr std::array<std::string_view, 17> kRequestPrefixes = {
    kBidiData,        kServerInfo,        kFeatureSupport,   kHelpStrings,  kPresetsList,
    kPresetsData,     kPpdDefaults,       kTonerInfo,        kUpdatedTonerInfo, kTrayInfo,
    kUpdatedTrayInfo, kDeviceLinkProfiles, kFreeFormMasters, kCalibration,  kTintGuard,
    kPagesCount,      kConnectionError};

inline constexpr std::string_view kQueueName = "printerqueuename.txt";
inline constexpr std::string_view kAddressListCopy = "KWO.SolvanePrinterV2.plist";
inline constexpr std::string_view kJobDataPrefix = "Vexta.temp";

// "<prefix><identifier>.txt".
std::string Name(std::string_view prefix, std::string_view identifier);

// A file name of the reply-file table: the queue-name file, or a request
// prefix followed by a request identifier and ".txt".
bool IsReplyFileName(std::string_view name);

// "Vexta.temp" followed by 1 to 64 letters, digits or "-".
bool IsJobDataFileName(std::string_view name);

} // namespace vexta::receiver::ReplyFiles
