// The keys a deployment may set in its key file (platform::KeyFilePath()):
// the credential master key shared with the controller, the pass phrase of
// job-note values in saved presets, and the marker an automation preset file
// must carry. Without a file, or for an entry the file
// does not give, the built-in values apply.
//
// File format, one entry a line ("#" starts a comment line, blank lines and
// spaces around names and values are ignored):
//
//   master-key = 4E21 07C3 5AB9 2F64 0D18 6C7E 3391 58A2
//   job-note-key = 7E3A1C52-94D0-4B6F-A1E8-0C5D29F7B346
//   automation-key = QualityRigOnly_KEY_71530264
//   job-note-key-table = 00112233 44556677 ... (176 bytes)
//
// "master-key" is eight 32-bit words in hexadecimal (1 to 8 digits each),
// first word first; "job-note-key" and "automation-key" are non-empty UTF-8
// text; "job-note-key-table" is the 176-byte table protected job notes are
// encrypted with, as 352 hexadecimal digits (spaces between them allowed). It
// has no built-in value: without it protected notes are not written. A file with any
// other line, an unknown or repeated name or a bad value is ignored as a whole
// (a fixed message is logged, never a key).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/cf/CFString.h"

class CryptoKeySettings {
public:
    using MasterKeyWords = std::array<std::uint32_t, 8>;
    static constexpr std::size_t kJobNoteKeyTableSize = 176;
    using JobNoteKeyTable = std::array<std::uint8_t, kJobNoteKeyTableSize>;

    static constexpr MasterKeyWords kDefaultMasterKey = {0x4E21, 0x07C3, 0x5AB9, 0x2F64,
                                                         0x0D18, 0x6C7E, 0x3391, 0x58A2};
    static constexpr std::string_view kDefaultJNCryptoKey = "7E3A1C52-94D0-4B6F-A1E8-0C5D29F7B346";
    static constexpr std::string_view kDefaultAutomationKey = "QualityRigOnly_KEY_71530264";

    // The built-in keys.
    CryptoKeySettings();

    // Keys from the file at `path`; built-in values for what it does not give.
    static CryptoKeySettings Load(const std::string& path);

    // Keys of this process, read once from the deployment's key file.
    static const CryptoKeySettings& Shared();

    const MasterKeyWords& MasterKey() const { return mMasterKey; }
    const std::string& JNCryptoKey() const { return mJNCryptoKey; }
    const std::string& AutomationKey() const { return mAutomationKey; }
    // The job-note key table, when the file gives one.
    const std::optional<JobNoteKeyTable>& JobNoteKeys() const { return mJobNoteKeys; }

private:
    MasterKeyWords mMasterKey;
    std::string mJNCryptoKey;
    std::string mAutomationKey;
    std::optional<JobNoteKeyTable> mJobNoteKeys;
};

// The job-note preset pass phrase of this process (CryptoKeySettings::Shared()).
// Not owned by the caller; lives as long as the process.
const cf::String* sJNCryptoKey();
