// Readers for every kind of reply file. Each gives a plain result and never
// fails on damaged data: a count larger than the data stops at the data, a
// count that does not parse reads 0, over-long lines are cut at their limit.
// The Parse functions work on text already read (wide text) or an open line
// reader; the Read functions open the file and give nothing when it is
// missing or cannot be read.
#pragma once

#include "printercomm/ReplyFileText.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Line limits, in characters.
inline constexpr size_t kServerLineLimit = 2047; // server information, features, toners
inline constexpr size_t kHelpLineLimit = 8191;
inline constexpr size_t kNameLineLimit = 1023; // preset names, device-link lines
inline constexpr size_t kTrayRecordLimit = 2055;
inline constexpr size_t kMaxTrayRecords = 20;
// Byte limits of the first line of the byte files.
inline constexpr size_t kPagesCountLineLimit = 255;
inline constexpr size_t kQueueNameLineLimit = 127;

inline constexpr std::wstring_view kEmptyValueMarker = L"EMPTYSTRING";
inline constexpr int kLevelMaximum = 100;

// Server information (line file): the key of a JPSERVERINFO item
// (":ServerName" for 0, ...); nothing for the items without one.
std::optional<std::wstring_view> ServerInfoKey(int item);
// The item's value: the text before the first ":" of the first line that
// contains its key. Lines are not read for an item without a key.
std::optional<std::wstring> ParseServerInfo(LineReader& lines, int item);
std::optional<std::wstring> ReadServerInfo(std::string const& path, int item);
struct ServerInfoItem {
    int item;
    std::wstring key;
    std::wstring value;
};
// Every item that has a key and a value in the file, in item order.
std::vector<ServerInfoItem> ReadAllServerInfo(std::string const& path);

// Server features (line file): the value of the first line whose text
// before its first "=" equals the feature, up to its new-line. Lines
// without "=" name no feature.
std::optional<std::wstring> ParseServerFeature(LineReader& lines, std::wstring_view feature);
std::optional<std::wstring> ReadServerFeatureValue(std::string const& path,
                                                   std::wstring_view feature);
// True when the feature's value is "yes".
bool IsServerFeatureSupported(std::string const& path, std::wstring_view feature);

// Help strings (line file): the first line's count N, then up to N lines of
// help text with their new-lines as read. Nothing when N is below 1.
std::optional<std::vector<std::wstring>> ParseHelpStrings(LineReader& lines);
std::optional<std::vector<std::wstring>> ReadHelpStrings(std::string const& path);

// Preset names (wide file): count N, then up to N names; none for N below 1.
std::vector<std::wstring> ParsePresetNames(std::wstring_view text);
std::optional<std::vector<std::wstring>> ReadPresetNames(std::string const& path);

// Preset data (wide file): the job, imposition and preset lists ("key=value"
// lines) of one preset. A list is present only when as many lines were found
// as its header declared (at least one); without the job list the preset
// counts as not found.
struct PresetData {
    std::optional<std::vector<std::wstring>> jobList;
    std::optional<std::vector<std::wstring>> imposeList;
    std::optional<std::vector<std::wstring>> presetList;

    bool Found() const { return jobList.has_value(); }
};
PresetData ParsePresetData(std::wstring_view text, std::wstring_view presetName);
std::optional<PresetData> ReadPresetData(std::string const& path, std::wstring_view presetName);

// PPD defaults (wide file): count N, then N pairs of lines key, value;
// "EMPTYSTRING" is an empty value. Nothing when N is below 1; an incomplete
// last pair is dropped.
using KeyValuePairs = std::vector<std::pair<std::wstring, std::wstring>>;
std::optional<KeyValuePairs> ParsePpdDefaults(std::wstring_view text);
std::optional<KeyValuePairs> ReadPpdDefaults(std::string const& path);

// Toners (line file): count N, then up to N lines "name,level".
struct TonerEntry {
    std::wstring name;
    int level = 0;
    int maximum = kLevelMaximum;

    bool operator==(TonerEntry const&) const = default;
};
std::vector<TonerEntry> ParseTonerInfo(LineReader& lines);
std::optional<std::vector<TonerEntry>> ReadTonerInfo(std::string const& path);

// Trays (wide file): ":"-separated records, the first the count N, then up
// to N (and at most 20) tray records of "@"-separated fields, empty ones
// included. Fields missing from a record read "N/A" with level 0; "EMPTY" in
// fields 3 to 6 reads empty.
struct TrayEntry {
    std::array<std::wstring, 8> fields;
    int level = 0;
    int maximum = kLevelMaximum;

    bool operator==(TrayEntry const&) const = default;
};
std::vector<TrayEntry> ParseTrayInfo(std::wstring_view text);
std::optional<std::vector<TrayEntry>> ReadTrayInfo(std::string const& path);

// Device-link profiles (wide file): count N, then up to N "key=value" lines.
std::vector<std::wstring> ParseDeviceLinkProfiles(std::wstring_view text);
std::optional<std::vector<std::wstring>> ReadDeviceLinkProfiles(std::string const& path);

// Calibration (wide file): the first line and the last further line. Nothing
// when there is no line or the first is one character long.
struct CalibrationReply {
    std::wstring first;
    std::wstring last;
};
std::optional<CalibrationReply> ParseCalibration(std::wstring_view text);
std::optional<CalibrationReply> ReadCalibration(std::string const& path);

// Opaque replies (BidiData, UpdatedFFMastersList, TintGuard): the whole text.
inline std::optional<std::wstring> ReadWholeText(std::string const& path) {
    return ReadWideFile(path);
}

// Page count (byte file): the first line (at most 255 bytes) as a decimal.
std::optional<long long> ReadPagesCount(std::string const& path);

// The queue name of "printerqueuename.txt" (first line, at most 127 bytes);
// nothing when the file is missing or its first line is empty.
std::optional<std::string> ReadPrinterQueueName(std::string const& path);
