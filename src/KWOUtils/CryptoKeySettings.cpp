/*
 * Reads a deployment's key file into a CryptoKeySettings. The built-in keys are used whole when
 * the file is absent, unreadable, too large or has any bad line. Load walks the file line by line,
 * trims each line and skips blank and "#" lines. Each known name goes to a parser for its value's
 * shape, and a repeated name counts as a bad line. Shared loads the settings once per process, and
 * sJNCryptoKey wraps the job-note pass phrase as a string kept for the process's life.
 */
#include "KWOUtils/CryptoKeySettings.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/Log.h"
#include "platform/SystemFacts.h"

namespace {

// A key file is a few lines; anything much larger is not one.
constexpr std::size_t kMaxFileSize = 64 * 1024;

// Trims spaces, tabs and carriage returns, so files with CRLF line ends parse the same. An
// all-blank line becomes empty.
std::string_view Trim(std::string_view text) {
    const char* space = " \t\r";
    std::size_t first = text.find_first_not_of(space);
    if (first == std::string_view::npos)
        return {};
    std::size_t last = text.find_last_not_of(space);
    return text.substr(first, last - first + 1);
}

std::optional<CryptoKeySettings::MasterKeyWords> ParseMasterKey(std::string_view value) {
    CryptoKeySettings::MasterKeyWords words{};
    std::size_t count = 0;
    std::istringstream tokens{std::string(value)};
    std::string token;
    while (tokens >> token) {
        // A ninth token, or one of more than 8 digits, fails the whole key. Eight hexadecimal
        // digits always fit 32 bits, so from_chars cannot overflow.
        if (count == words.size() || token.size() > 8)
            return std::nullopt;
        auto [end, error] =
            std::from_chars(token.data(), token.data() + token.size(), words[count], 16);
        // Rejects partial parses: a "0x" prefix stops at the x and fails the end check.
        if (error != std::errc() || end != token.data() + token.size())
            return std::nullopt;
        ++count;
    }
    // Fewer than eight words also fail.
    if (count != words.size())
        return std::nullopt;
    return words;
}

std::optional<CryptoKeySettings::JobNoteKeyTable> ParseKeyTable(std::string_view value) {
    CryptoKeySettings::JobNoteKeyTable table{};
    std::size_t digits = 0;
    for (char c : value) {
        if (c == ' ' || c == '\t')
            continue;
        int nibble;
        if (c >= '0' && c <= '9')
            nibble = c - '0';
        else if (c >= 'a' && c <= 'f')
            nibble = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            nibble = c - 'A' + 10;
        else
            return std::nullopt;
        // A digit beyond 352 fails before it is written, so the table is never overrun.
        if (digits == 2 * table.size())
            return std::nullopt;
        // Two digits make one byte, high nibble first: "A5" shifts 0xA up before 5 is or-ed in,
        // giving 0xA5.
        table[digits / 2] = static_cast<std::uint8_t>(table[digits / 2] << 4 | nibble);
        ++digits;
    }
    if (digits != 2 * table.size())
        return std::nullopt;
    return table;
}

bool ValidPassPhrase(std::string_view value) {
    if (value.empty())
        return false;
    // A value counts as valid only when CreateWithUTF8 yields a string from it.
    auto text = cf::Adopt(cf::String::CreateWithUTF8(value));
    return static_cast<bool>(text);
}

} // namespace

CryptoKeySettings::CryptoKeySettings()
    : mMasterKey(kDefaultMasterKey), mJNCryptoKey(kDefaultJNCryptoKey),
      mAutomationKey(kDefaultAutomationKey) {}

CryptoKeySettings CryptoKeySettings::Load(const std::string& path) {
    CryptoKeySettings defaults;
    // No file is the normal case: the built-in keys are meant to apply.
    std::error_code error;
    // The error-code form of exists does not throw. An error other than absence falls through to
    // the read failure below.
    if (!std::filesystem::exists(path, error) && !error)
        return defaults;
    std::ifstream file(path, std::ios::binary);
    if (error || !file) {
        platform::Log("Key file %s cannot be read; the built-in keys are used", path.c_str());
        return defaults;
    }
    std::string content;
    // Reading one byte past the limit tells a file that is too long from one exactly at the limit.
    content.resize(kMaxFileSize + 1);
    file.read(content.data(), static_cast<std::streamsize>(content.size()));
    // gcount is the number of bytes read. A short read sets fail, but only bad counts as a read
    // error.
    content.resize(static_cast<std::size_t>(file.gcount()));
    if (file.bad() || content.size() > kMaxFileSize) {
        platform::Log("Key file %s is malformed; the built-in keys are used", path.c_str());
        return defaults;
    }

    CryptoKeySettings keys;
    bool haveMaster = false;
    bool havePassPhrase = false;
    bool haveAutomation = false;
    bool haveKeyTable = false;
    std::size_t lineNumber = 0;
    std::string_view rest = content;
    while (!rest.empty()) {
        std::size_t end = rest.find('\n');
        std::string_view line = Trim(rest.substr(0, end));
        // The last line needs no new-line.
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        ++lineNumber;
        if (line.empty() || line.front() == '#')
            continue;

        bool good = false;
        // A line without "=" stays not good and rejects the file.
        std::size_t equals = line.find('=');
        if (equals != std::string_view::npos) {
            std::string_view name = Trim(line.substr(0, equals));
            std::string_view value = Trim(line.substr(equals + 1));
            // Each name is matched together with its not-yet-seen flag. A second entry of a name
            // therefore matches no branch and fails.
            if (name == "master-key" && !haveMaster) {
                if (auto words = ParseMasterKey(value)) {
                    keys.mMasterKey = *words;
                    haveMaster = good = true;
                }
            } else if (name == "job-note-key" && !havePassPhrase && ValidPassPhrase(value)) {
                // Stored as trimmed, so spaces inside the value are kept.
                keys.mJNCryptoKey = value;
                havePassPhrase = good = true;
            } else if (name == "automation-key" && !haveAutomation && ValidPassPhrase(value)) {
                keys.mAutomationKey = value;
                haveAutomation = good = true;
            } else if (name == "job-note-key-table" && !haveKeyTable) {
                if (auto table = ParseKeyTable(value)) {
                    keys.mJobNoteKeys = *table;
                    haveKeyTable = good = true;
                }
            }
        }
        if (!good) {
            // The line itself may hold a key: only its number is logged.
            platform::Log("Key file %s is malformed at line %zu; the built-in keys are used",
                          path.c_str(), lineNumber);
            // Returns the defaults, not keys, so entries parsed before the bad line are dropped
            // too.
            return defaults;
        }
    }
    return keys;
}

const CryptoKeySettings& CryptoKeySettings::Shared() {
    // A function-local static: loaded once on the first call, with thread-safe initialization.
    // Later changes to the file are not seen.
    static const CryptoKeySettings keys = Load(platform::KeyFilePath());
    return keys;
}

const cf::String* sJNCryptoKey() {
    // Built once from the shared settings, so every call returns the same pointer.
    static const cf::Ref<const cf::String> key(
        cf::String::CreateWithUTF8(CryptoKeySettings::Shared().JNCryptoKey()));
    return key.get();
}
