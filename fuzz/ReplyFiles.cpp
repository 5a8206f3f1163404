// Every reply-file reader over any bytes: no crash, no read past the data,
// and every result within the limits the readers promise.
#include "printercomm/ReplyFileReaders.h"

#include <sys/mman.h>
#include <unistd.h>

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace {

// A memfd is created once in LLVMFuzzerInitialize and reused for every input.
int gFile = -1;

// Aborting makes libFuzzer keep the input that broke a reader's promise.
void Check(bool condition) {
    if (!condition)
        std::abort();
}

// The bytes as an open line file.
std::FILE* LineStream(uint8_t const* data, size_t size) {
    // Truncating before writing at offset 0 leaves no bytes from a longer earlier input. On
    // failure the line readers are skipped for this input.
    if (ftruncate(gFile, 0) != 0 || pwrite(gFile, data, size, 0) != static_cast<ssize_t>(size))
        return nullptr;
    // Closing the duplicate through fclose leaves gFile open for the next input. If fdopen fails,
    // the duplicate is closed here instead.
    int const fd = dup(gFile);
    std::FILE* stream = fd >= 0 ? fdopen(fd, "r") : nullptr;
    if (!stream && fd >= 0)
        close(fd);
    return stream;
}

void LineReaders(uint8_t const* data, size_t size) {
    std::FILE* stream = LineStream(data, size);
    if (!stream)
        return;
    LineReader lines(stream);
    // item takes the values -1, 5, 11 and 17, so both a negative index and larger ones are tried.
    for (int item = -1; item <= 17; item += 6) {
        // Each parse starts again from the first byte of the same stream.
        std::rewind(stream);
        if (std::optional<std::wstring> value = ParseServerInfo(lines, item))
            Check(value->size() <= kServerLineLimit && value->find(L':') == std::wstring::npos);
    }
    std::rewind(stream);
    if (std::optional<std::wstring> value = ParseServerFeature(lines, L"Booklet"))
        Check(value->size() <= kServerLineLimit);
    std::rewind(stream);
    if (std::optional<std::vector<std::wstring>> help = ParseHelpStrings(lines)) {
        for (std::wstring const& line : *help)
            Check(line.size() <= kHelpLineLimit);
    }
    std::rewind(stream);
    for (TonerEntry const& toner : ParseTonerInfo(lines))
        Check(toner.maximum == kLevelMaximum && toner.name.find(L',') == std::wstring::npos);
    std::fclose(stream);
}

void WideReaders(std::wstring_view text) {
    for (std::wstring const& name : ParsePresetNames(text))
        Check(!name.empty() && name.size() <= kNameLineLimit);
    for (std::wstring const& line : ParseDeviceLinkProfiles(text))
        Check(!line.empty() && line.size() <= kNameLineLimit);

    // The first line, or the whole text if there is no newline, so one of the searched names is
    // actually present in the input.
    std::wstring_view const firstPiece = text.substr(0, text.find(L'\n'));
    for (std::wstring_view name : {std::wstring_view(L"P"), firstPiece}) {
        PresetData const data = ParsePresetData(text, name);
        // A result that was not found must carry neither list.
        Check(data.Found() || (!data.imposeList && !data.presetList));
    }
    if (std::optional<KeyValuePairs> defaults = ParsePpdDefaults(text))
        for (auto const& [key, value] : *defaults)
            Check(!key.empty() && value != kEmptyValueMarker);

    std::vector<TrayEntry> const trays = ParseTrayInfo(text);
    Check(trays.size() <= kMaxTrayRecords);
    for (TrayEntry const& tray : trays) {
        for (std::wstring const& field : tray.fields)
            Check(field.size() <= kTrayRecordLimit);
        // Fields 2 to 5 must never hold the literal "EMPTY".
        for (size_t f = 2; f <= 5; ++f)
            Check(tray.fields[f] != L"EMPTY");
    }
    if (std::optional<CalibrationReply> calibration = ParseCalibration(text))
        Check(calibration->first.size() > 1);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Multibyte decoding is what can go wrong in line files.
    std::setlocale(LC_CTYPE, "C.UTF-8");
    gFile = memfd_create("reply", 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    // For example, 5 bytes with a 4-byte wchar_t allow at most (5 + 3) / 4 = 2 characters.
    std::wstring const text = WideTextFromBytes(std::span<uint8_t const>(data, size));
    // A last partial character counts as one.
    Check(text.size() <= (size + sizeof(wchar_t) - 1) / sizeof(wchar_t));
    WideReaders(text);
    LineReaders(data, size);
    std::string const bytes(reinterpret_cast<char const*>(data), size);
    // substr caps the input at kPagesCountLineLimit bytes; shorter inputs are passed whole.
    DecimalCount(bytes.substr(0, kPagesCountLineLimit));
    return 0;
}
