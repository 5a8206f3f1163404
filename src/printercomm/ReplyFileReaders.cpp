// Parsing of every reply-file kind.
#include "printercomm/ReplyFileReaders.h"

#include <algorithm>

namespace {

// Keeps at most limit characters; a shorter text is returned whole.
std::wstring Cut(std::wstring_view text, size_t limit) {
    return std::wstring(text.substr(0, limit));
}

// Drops one trailing new-line only; a carriage return before it stays.
std::wstring_view WithoutLineEnd(std::wstring_view line) {
    if (!line.empty() && line.back() == L'\n')
        line.remove_suffix(1);
    return line;
}

// The count of the first piece and the pieces after it, at most count of
// them, each cut at limit.
std::vector<std::wstring> CountedPieces(std::wstring_view text, size_t limit) {
    // Blank lines vanish in the split, so the text 3, blank line, A, B gives count 3 but only two
    // pieces after it; take is min(3, 2) = 2 and the result is A, B.
    std::vector<std::wstring> lines;
    std::vector<std::wstring_view> const pieces = SplitSkippingEmpty(text, L'\n');
    if (pieces.empty())
        return lines;
    int const count = wtoi(pieces.front());
    if (count < 1)
        return lines;
    size_t const take = std::min(static_cast<size_t>(count), pieces.size() - 1);
    lines.reserve(take);
    for (size_t i = 1; i <= take; ++i)
        lines.push_back(Cut(pieces[i], limit));
    return lines;
}

struct ServerInfoKeyRow {
    int item;
    std::wstring_view key;
};
// Item numbers with no row (2 to 4, 8 to 10) have no key, so lookups for them give nothing.
constexpr ServerInfoKeyRow kServerInfoKeys[] = {
    {0, L":ServerName"},   {1, L":ServerVersion"},  {5, L":DiskAvailable"}, {6, L":DiskTotal"},
    {7, L":MemAvailable"}, {11, L":ProductFamily"}, {12, L":ServerOS"},     {13, L":PCLSupport"},
    {14, L":PSSupport"},   {15, L":TintGuard"},     {16, L":MemSize"},
};

// The text before the line's first colon; for "Srv:ServerName" that is "Srv", and a line starting
// with its key gives an empty value.
std::wstring ServerInfoValue(std::wstring_view line) {
    return std::wstring(line.substr(0, line.find(L':')));
}

} // namespace

// --- server information and features (line files) ---

std::optional<std::wstring_view> ServerInfoKey(int item) {
    for (ServerInfoKeyRow const& row : kServerInfoKeys)
        if (row.item == item)
            return row.key;
    return std::nullopt;
}

std::optional<std::wstring> ParseServerInfo(LineReader& lines, int item) {
    std::optional<std::wstring_view> const key = ServerInfoKey(item);
    if (!key)
        return std::nullopt;
    std::wstring line;
    // Matching is by substring and consumes lines up to and including the hit, so a later call on
    // the same reader continues after it.
    while (lines.Next(line, kServerLineLimit))
        if (line.find(*key) != std::wstring::npos)
            return ServerInfoValue(line);
    return std::nullopt;
}

std::optional<std::wstring> ReadServerInfo(std::string const& path, int item) {
    // Checked first so the file is not opened for an item that can have no value.
    if (!ServerInfoKey(item))
        return std::nullopt;
    LineFile file(path);
    if (!file.IsOpen())
        return std::nullopt;
    return ParseServerInfo(file.Reader(), item);
}

std::vector<ServerInfoItem> ReadAllServerInfo(std::string const& path) {
    std::vector<ServerInfoItem> items;
    LineFile file(path);
    if (!file.IsOpen())
        return items;
    std::vector<std::wstring> lines;
    // All lines are kept because each key searches the whole file from its start, which one
    // forward pass of the reader cannot do; one line may answer several keys.
    for (std::wstring line; file.Reader().Next(line, kServerLineLimit);)
        lines.push_back(line);
    for (ServerInfoKeyRow const& row : kServerInfoKeys) {
        auto const hit = std::find_if(lines.begin(), lines.end(), [&](std::wstring const& line) {
            return line.find(row.key) != std::wstring::npos;
        });
        if (hit != lines.end())
            items.push_back({row.item, std::wstring(row.key), ServerInfoValue(*hit)});
    }
    return items;
}

std::optional<std::wstring> ParseServerFeature(LineReader& lines, std::wstring_view feature) {
    std::wstring line;
    while (lines.Next(line, kServerLineLimit)) {
        // Only the text up to the first equals sign is compared, exactly and case-sensitively; the
        // value keeps any further equals signs.
        size_t const equals = line.find(L'=');
        if (equals == std::wstring::npos)
            continue;
        if (std::wstring_view(line).substr(0, equals) == feature)
            return std::wstring(WithoutLineEnd(std::wstring_view(line).substr(equals + 1)));
    }
    return std::nullopt;
}

std::optional<std::wstring> ReadServerFeatureValue(std::string const& path,
                                                   std::wstring_view feature) {
    LineFile file(path);
    if (!file.IsOpen())
        return std::nullopt;
    return ParseServerFeature(file.Reader(), feature);
}

bool IsServerFeatureSupported(std::string const& path, std::wstring_view feature) {
    std::optional<std::wstring> const value = ReadServerFeatureValue(path, feature);
    // Exact and case-sensitive: "Yes", or a value with trailing spaces, counts as unsupported.
    return value && *value == L"yes";
}

// --- help strings (line file) ---

std::optional<std::vector<std::wstring>> ParseHelpStrings(LineReader& lines) {
    std::wstring line;
    // The count line is cut at the server limit; only its leading digits count, so a line of 2 and
    // a new-line gives 2.
    if (!lines.Next(line, kServerLineLimit))
        return std::nullopt;
    int const count = wtoi(line);
    if (count < 1)
        return std::nullopt;
    std::vector<std::wstring> help;
    // Stops early at the end of the file, returning the lines read so far; each keeps its new-line
    // unless it was cut.
    for (int i = 0; i < count && lines.Next(line, kHelpLineLimit); ++i)
        help.push_back(line);
    return help;
}

std::optional<std::vector<std::wstring>> ReadHelpStrings(std::string const& path) {
    LineFile file(path);
    if (!file.IsOpen())
        return std::nullopt;
    return ParseHelpStrings(file.Reader());
}

// --- presets (wide files) ---

std::vector<std::wstring> ParsePresetNames(std::wstring_view text) {
    return CountedPieces(text, kNameLineLimit);
}

std::optional<std::vector<std::wstring>> ReadPresetNames(std::string const& path) {
    std::optional<std::wstring> const text = ReadWideFile(path);
    if (!text)
        return std::nullopt;
    return ParsePresetNames(*text);
}

PresetData ParsePresetData(std::wstring_view text, std::wstring_view presetName) {
    static constexpr std::wstring_view kHeaders[] = {L"JPKeyValues", L"ImposeKeyValues",
                                                     L"PresetKeyValues"};
    std::vector<std::wstring_view> const pieces = SplitSkippingEmpty(text, L'\n');
    // The preset starts at the first piece equal to its name, compared as a whole line.
    auto piece = std::find(pieces.begin(), pieces.end(), presetName);
    if (piece == pieces.end())
        return {};

    std::vector<std::wstring> lists[3];
    int declared[3] = {0, 0, 0};
    size_t header = 0;     // the header looked for next
    size_t collecting = 0; // the list taking lines, while remaining > 0
    int remaining = 0;
    // Example: after the name, JPKeyValues=2, a, b, ImposeKeyValues=0, PresetKeyValues=1, c
    // collects a and b, leaves the impose list empty, collects c and stops, giving job [a, b] and
    // preset [c].
    for (++piece; piece != pieces.end(); ++piece) {
        if (remaining > 0) {
            // Counted lines are taken verbatim, even one that looks like a header.
            lists[collecting].emplace_back(*piece);
            if (--remaining == 0 && header == 3)
                break;
            continue;
        }
        if (header == 3)
            break;
        // Headers are sought in fixed order by substring; lines before the expected one are
        // skipped.
        if (piece->find(kHeaders[header]) == std::wstring_view::npos)
            continue;
        size_t const equals = piece->find(L'=');
        // No equals sign, or a count that does not parse, reads 0.
        int const count = equals == std::wstring_view::npos ? 0 : wtoi(piece->substr(equals + 1));
        if (count < 1) {
            if (header == 0)
                return {}; // no list made yet: the preset fails
            ++header;      // that list stays empty
            continue;
        }
        declared[header] = count;
        collecting = header++;
        remaining = count;
    }

    PresetData data;
    std::optional<std::vector<std::wstring>>* outputs[3] = {&data.jobList, &data.imposeList,
                                                            &data.presetList};
    for (size_t i = 0; i < 3; ++i)
        if (declared[i] >= 1 && lists[i].size() == static_cast<size_t>(declared[i]))
            *outputs[i] = std::move(lists[i]);
    // Returning a default PresetData makes Found false for the caller.
    if (!data.jobList)
        return {};
    return data;
}

std::optional<PresetData> ReadPresetData(std::string const& path, std::wstring_view presetName) {
    std::optional<std::wstring> const text = ReadWideFile(path);
    if (!text)
        return std::nullopt;
    return ParsePresetData(*text, presetName);
}

// --- PPD defaults (wide file) ---

std::optional<KeyValuePairs> ParsePpdDefaults(std::wstring_view text) {
    std::vector<std::wstring_view> const pieces = SplitSkippingEmpty(text, L'\n');
    if (pieces.empty())
        return std::nullopt;
    int const count = wtoi(pieces.front());
    if (count < 1)
        return std::nullopt;
    KeyValuePairs pairs;
    // Example: pieces 2, k1, v1, k2 give available (4 - 1) / 2 = 1, so only the pair k1, v1 is
    // made.
    size_t const available = (pieces.size() - 1) / 2;
    size_t const take = std::min(static_cast<size_t>(count), available);
    pairs.reserve(take);
    for (size_t i = 0; i < take; ++i) {
        std::wstring_view const value = pieces[2 + 2 * i];
        // Empty lines are split away and would shift every later pair, so an empty value arrives
        // as the marker and is turned back into an empty string here.
        pairs.emplace_back(std::wstring(pieces[1 + 2 * i]),
                           value == kEmptyValueMarker ? std::wstring() : std::wstring(value));
    }
    return pairs;
}

std::optional<KeyValuePairs> ReadPpdDefaults(std::string const& path) {
    std::optional<std::wstring> const text = ReadWideFile(path);
    if (!text)
        return std::nullopt;
    return ParsePpdDefaults(*text);
}

// --- toners (line file) and trays (wide file) ---

std::vector<TonerEntry> ParseTonerInfo(LineReader& lines) {
    std::vector<TonerEntry> toners;
    std::wstring line;
    if (!lines.Next(line, kServerLineLimit))
        return toners;
    // The count is not checked for being at least 1: zero or a negative count simply reads no
    // lines.
    int const count = wtoi(line);
    for (int i = 0; i < count && lines.Next(line, kServerLineLimit); ++i) {
        std::wstring_view const text = WithoutLineEnd(line);
        size_t const comma = text.find(L',');
        TonerEntry entry;
        // Without a comma the whole line is the name and the level stays 0; "Cyan,80" gives name
        // Cyan and level 80, and the level is not clamped to the maximum.
        entry.name = std::wstring(text.substr(0, comma));
        if (comma != std::wstring_view::npos)
            entry.level = wtoi(text.substr(comma + 1));
        toners.push_back(std::move(entry));
    }
    return toners;
}

std::optional<std::vector<TonerEntry>> ReadTonerInfo(std::string const& path) {
    LineFile file(path);
    if (!file.IsOpen())
        return std::nullopt;
    return ParseTonerInfo(file.Reader());
}

namespace {

// The "@"-separated fields of a tray record. Empty fields count, so nothing
// after one moves; a field starts only where an "@" has text after it.
std::vector<std::wstring_view> TrayFields(std::wstring_view record) {
    std::vector<std::wstring_view> fields;
    // Example: "a@@b@" gives a, empty, b; the loop stops when the last "@" has nothing after it,
    // so no trailing empty field is added.
    size_t end = record.find(L'@');
    fields.push_back(record.substr(0, end));
    while (end != std::wstring_view::npos && end + 1 < record.size()) {
        size_t const start = end + 1;
        end = record.find(L'@', start);
        fields.push_back(record.substr(start, end == std::wstring_view::npos ? end : end - start));
    }
    return fields;
}

} // namespace

std::vector<TrayEntry> ParseTrayInfo(std::wstring_view text) {
    std::vector<TrayEntry> trays;
    // Records are split on colons with empty records skipped, so repeated colons do not make
    // records.
    std::vector<std::wstring_view> const records = SplitSkippingEmpty(text, L':');
    if (records.empty())
        return trays;
    int const count = wtoi(records.front());
    if (count < 1)
        return trays;
    // At most the declared count, 20 records, and the records actually present.
    size_t const take = std::min({static_cast<size_t>(count), kMaxTrayRecords, records.size() - 1});
    for (size_t r = 1; r <= take; ++r) {
        // Cut before splitting, so fields past the limit are lost.
        std::wstring_view const record = records[r].substr(0, kTrayRecordLimit);
        std::vector<std::wstring_view> const fields = TrayFields(record);
        TrayEntry tray;
        for (size_t f = 0; f < tray.fields.size(); ++f) {
            if (f >= fields.size()) {
                tray.fields[f] = L"N/A";
                continue;
            }
            // Fields 3 to 6 may say "EMPTY" for nothing; the others keep it.
            bool const blankable = f >= 2 && f <= 5;
            tray.fields[f] = blankable && fields[f] == L"EMPTY" ? L"" : std::wstring(fields[f]);
        }
        // The ninth field, right after the eight text fields, is the level; a record with eight or
        // fewer fields gets level 0.
        tray.level = fields.size() > tray.fields.size() ? wtoi(fields[tray.fields.size()]) : 0;
        trays.push_back(std::move(tray));
    }
    return trays;
}

std::optional<std::vector<TrayEntry>> ReadTrayInfo(std::string const& path) {
    std::optional<std::wstring> const text = ReadWideFile(path);
    if (!text)
        return std::nullopt;
    return ParseTrayInfo(*text);
}

// --- device-link profiles and calibration (wide files) ---

std::vector<std::wstring> ParseDeviceLinkProfiles(std::wstring_view text) {
    return CountedPieces(text, kNameLineLimit);
}

std::optional<std::vector<std::wstring>> ReadDeviceLinkProfiles(std::string const& path) {
    std::optional<std::wstring> const text = ReadWideFile(path);
    if (!text)
        return std::nullopt;
    return ParseDeviceLinkProfiles(*text);
}

std::optional<CalibrationReply> ParseCalibration(std::wstring_view text) {
    std::vector<std::wstring_view> const lines = SplitSkippingEmpty(text, L'\n');
    // A one-character first line gives nothing, as does text with no non-empty line.
    if (lines.empty() || lines.front().size() == 1)
        return std::nullopt;
    CalibrationReply reply{std::wstring(lines.front()), {}};
    // With a single line, last stays empty; with more it is the final line, so for OK, x, y it is
    // y and x is ignored.
    if (lines.size() > 1)
        reply.last = std::wstring(lines.back());
    return reply;
}

std::optional<CalibrationReply> ReadCalibration(std::string const& path) {
    std::optional<std::wstring> const text = ReadWideFile(path);
    if (!text)
        return std::nullopt;
    return ParseCalibration(*text);
}

// --- byte files ---

std::optional<long long> ReadPagesCount(std::string const& path) {
    std::optional<std::string> const line = ReadFirstByteLine(path, kPagesCountLineLimit);
    if (!line)
        return std::nullopt;
    // Only leading digits count, so a first line that is not a number gives 0 rather than nothing;
    // values beyond long long clamp.
    return DecimalCount(*line);
}

std::optional<std::string> ReadPrinterQueueName(std::string const& path) {
    std::optional<std::string> line = ReadFirstByteLine(path, kQueueNameLineLimit);
    // ReadFirstByteLine already rejects an empty file, but a file starting with a new-line still
    // yields an empty first line, refused here.
    if (!line || line->empty())
        return std::nullopt;
    return line;
}
