// Reply-file names of the cache folder.
#include "printercomm/ReplyFiles.h"

#include "platform/SystemFacts.h"

// Stems must match the names the receiver writes character for character, case included; a value
// outside the enumerators yields an empty stem.
std::string_view ReplyFileStem(ReplyFile kind) {
    switch (kind) {
    case ReplyFile::BidiData: return "BidiDataFile";
    case ReplyFile::ServerInfo: return "ServerInfoFile";
    case ReplyFile::ServerFeatureSupport: return "ServerFeatureSupport";
    case ReplyFile::CDIHelpStrings: return "CDIHelpStringsFile";
    case ReplyFile::PresetsList: return "PresetsListFile";
    case ReplyFile::PresetsData: return "PresetsDataFile";
    case ReplyFile::PpdDefaults: return "PpdDefaultsfile";
    case ReplyFile::TonerInfo: return "TonerInfoFile";
    case ReplyFile::UpdatedTonerInfo: return "UpdatedTonerInfoFile";
    case ReplyFile::TrayInfo: return "TrayInfoFile";
    case ReplyFile::UpdatedTrayInfo: return "UpdatedTrayInfoFile";
    case ReplyFile::DeviceLinkProfilesList: return "DeviceLinkProfilesListFile";
    case ReplyFile::UpdatedFFMastersList: return "UpdatedFFMastersListFile";
    case ReplyFile::Calibration: return "Calibration";
    case ReplyFile::TintGuard: return "TintGuard";
    case ReplyFile::PagesCount: return "PagesCount";
    case ReplyFile::ConnectionErrorInfo: return "ConnectionErrorInfoFile";
    }
    return {};
}

// Stem, identifier and suffix are joined with no separator: BidiData with identifier "42" gives
// "BidiDataFile42.txt", and an empty identifier gives "BidiDataFile.txt".
std::string ReplyFileName(ReplyFile kind, std::string_view identifier) {
    return std::string(ReplyFileStem(kind)).append(identifier).append(".txt");
}

// The name is appended straight to kCacheFolder, which already ends in a slash, and the joined
// path is then resolved by the platform layer.
std::string CacheFilePath(std::string_view name) {
    return platform::ResolvePath(std::string(kCacheFolder).append(name));
}

// Composes the two steps above, so every reply path is built from the same stem, suffix and
// folder.
std::string ReplyFilePath(ReplyFile kind, std::string_view identifier) {
    return CacheFilePath(ReplyFileName(kind, identifier));
}

std::string PrinterQueueNamePath() {
    return CacheFilePath("printerqueuename.txt");
}

std::string TimeoutOverridePath() {
    return CacheFilePath("kwo_timeout_override.txt");
}
