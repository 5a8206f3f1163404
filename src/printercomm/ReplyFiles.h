// Names of the reply files the queue-side receiver writes into the cache
// folder "/Library/Caches/KWO/" (resolved under the system root), one per
// kind and request identifier, plus the three fixed files of the folder.
#pragma once

#include <string>
#include <string_view>

enum class ReplyFile {
    BidiData,
    ServerInfo,
    ServerFeatureSupport,
    CDIHelpStrings,
    PresetsList,
    PresetsData,
    PpdDefaults,
    TonerInfo,
    UpdatedTonerInfo,
    TrayInfo,
    UpdatedTrayInfo,
    DeviceLinkProfilesList,
    UpdatedFFMastersList,
    Calibration,
    TintGuard,
    PagesCount,
    ConnectionErrorInfo,
};

inline constexpr ReplyFile kAllReplyFiles[] = {
    ReplyFile::BidiData,         ReplyFile::ServerInfo,
    ReplyFile::ServerFeatureSupport, ReplyFile::CDIHelpStrings,
    ReplyFile::PresetsList,      ReplyFile::PresetsData,
    ReplyFile::PpdDefaults,      ReplyFile::TonerInfo,
    ReplyFile::UpdatedTonerInfo, ReplyFile::TrayInfo,
    ReplyFile::UpdatedTrayInfo,  ReplyFile::DeviceLinkProfilesList,
    ReplyFile::UpdatedFFMastersList, ReplyFile::Calibration,
    ReplyFile::TintGuard,        ReplyFile::PagesCount,
    ReplyFile::ConnectionErrorInfo,
};

inline constexpr std::string_view kCacheFolder = "/Library/Caches/KWO/";

// The file's name as the receiver writes it, "BidiDataFile" + id + ".txt".
std::string ReplyFileName(ReplyFile kind, std::string_view identifier);
// The name's stem without identifier and suffix ("BidiDataFile").
std::string_view ReplyFileStem(ReplyFile kind);
// The full path under the system root.
std::string ReplyFilePath(ReplyFile kind, std::string_view identifier);
// A file of the cache folder by name, under the system root.
std::string CacheFilePath(std::string_view name);

// "printerqueuename.txt": the queue whose jobs a connection error cancels.
std::string PrinterQueueNamePath();
// "kwo_timeout_override.txt": while it exists, waits neither sleep nor end.
std::string TimeoutOverridePath();
