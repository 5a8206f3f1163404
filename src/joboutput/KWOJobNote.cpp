/*
 * Wraps one PPD job note for output. The constructor settles the note's notes-on state, and the
 * get methods copy its texts out, length first. The special lookups map a keyword to its
 * kSpecialNotes row, and encryptNote turns protected text into upper-case hexadecimal. Encryption
 * reads a process-wide key table, loaded once from the crypto key settings and replaceable through
 * SetKeyTable; the document's special options choose the key slice and the cipher.
 */
#include "joboutput/KWOJobNote.h"

#include <string.h>

#include <cstring>
#include <string_view>
#include <vector>

#include "KWOUtils/CryptoKeySettings.h"
#include "KWOUtils/StringUtils.h"
#include "PPDX/PPDObjects/Controls/PPDXJobNote.h"
#include "credentials/AES256CBC.h"
#include "credentials/DES.h"
#include "joboutput/SpecialOptionLookup.h"

bool gUserAuthNameWasInited = false;

namespace {

struct SpecialNote {
    const char* keyword;
    const char* prefix;
};

// Rows follow the KWOSpecialNote order, so an enum value is its row index.
constexpr SpecialNote kSpecialNotes[kSpecialNoteCount] = {
    {"*Notes1", "%%KWOCustom1: "},       {"*Notes2", "%%KWOCustom2: "},
    {"*Instruct", "%%KWOCustom3: "},     {"*Notes3", "%%KWOCustom4: "},
    {"*Resume", "%%PersPassword: "},     {"*DeptPassword", "%%DeptPassword: "},
    {"*KWUserAuthName", ""},             {"*KWUserAuthPwd", "%%KWOUATag: "},
    {"*KWIPrintTime", "%%KWOPrintTime: "},
};

constexpr std::size_t kAESVectorLength = 16;
constexpr std::size_t kDESBlock = 8;

// Initialized once on first use; it is empty when no job-note keys are configured, and SetKeyTable
// overwrites it for the rest of the process.
std::optional<KWOJobNote::KeyTable>& KeyTableSlot() {
    static std::optional<KWOJobNote::KeyTable> table = [] {
        std::optional<KWOJobNote::KeyTable> loaded;
        if (const auto& keys = CryptoKeySettings::Shared().JobNoteKeys())
            loaded.emplace(*keys);
        return loaded;
    }();
    return table;
}

// Null and empty texts give 0 and write nothing; otherwise the terminator is counted, so "ab"
// returns 3.
std::size_t CopyOut(const char* text, char* out) {
    if (!text || !*text)
        return 0;
    std::size_t length = std::strlen(text) + 1;
    if (out)
        std::memcpy(out, text, length);
    return length;
}

void AppendHex(std::string& hex, const std::uint8_t* bytes, std::size_t length) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < length; ++i) {
        hex += kDigits[bytes[i] >> 4];
        hex += kDigits[bytes[i] & 0x0F];
    }
}

} // namespace

// With flag true, mNotesOn keeps its default true and that value is written back, which turns the
// note's notes-on state on; with flag false, the note's own value is kept.
KWOJobNote::KWOJobNote(PPDXJobNote* note, bool flag, KWOPPD* document)
    : mNote(note), mDocument(document) {
    if (!flag) {
        mNotesOn = note ? note->GetNotesOnValue() : true;
        gUserAuthNameWasInited = true;
    } else {
        gUserAuthNameWasInited = false;
    }
    if (note)
        note->SetNotesOnValue(mNotesOn);
    mInitialized = true;
}

std::size_t KWOJobNote::getKeyword(char* out) const {
    return CopyOut(mNote ? mNote->Keyword() : nullptr, out);
}

std::size_t KWOJobNote::getTitle(char* out) const {
    return CopyOut(mNote ? mNote->UserName() : nullptr, out);
}

std::size_t KWOJobNote::getUserData(char* out) const {
    return CopyOut(mNote ? mNote->GetNotes() : nullptr, out);
}

bool KWOJobNote::specialKeyword(int& index) const {
    index = -1;
    const char* keyword = mNote ? mNote->Keyword() : nullptr;
    if (!keyword)
        return false;
    for (int i = 0; i < kSpecialNoteCount; ++i)
        if (std::strcmp(keyword, kSpecialNotes[i].keyword) == 0) {
            index = i;
            return true;
        }
    return false;
}

const char* KWOJobNote::SpecialPrefix(int index) {
    return index >= 0 && index < kSpecialNoteCount ? kSpecialNotes[index].prefix : nullptr;
}

const char* KWOJobNote::SpecialKeyword(int index) {
    return index >= 0 && index < kSpecialNoteCount ? kSpecialNotes[index].keyword : nullptr;
}

bool KWOJobNote::checkRangeValues(const char* text) const {
    if (!mNote || !mNote->IsTwoCharFields())
        return true;
    return validateRangeValues(text ? text : "", 2);
}

const std::optional<KWOJobNote::KeyTable>& KWOJobNote::GetKeyTable() {
    return KeyTableSlot();
}

void KWOJobNote::SetKeyTable(const std::optional<KeyTable>& table) {
    KeyTableSlot() = table;
}

bool KWOJobNote::encryptNote(const char* text, std::string& hex) const {
    hex.clear();
    const auto& table = GetKeyTable();
    if (!table || !text)
        return false;

    // Only the option values 2 to 6 move the key or the vector; any other value keeps the key at 0
    // and the vector at 128. The largest offsets stay inside the 176-byte table: a 32-byte AES key
    // at 88 ends at 120, and a 16-byte vector at 160 ends at 176.
    std::size_t keyOffset = 0;
    std::size_t vectorOffset = 128;
    if (const char* special = SpecialOptionValue(mDocument, "*UseSpecialKey")) {
        std::string_view value = special;
        if (value == "2")
            keyOffset = 8;
        else if (value == "3")
            keyOffset = 16;
        else if (value == "4")
            keyOffset = 24;
        else if (value == "5")
            keyOffset = 56, vectorOffset = 144;
        else if (value == "6")
            keyOffset = 88, vectorOffset = 160;
    }
    // When *UseSpecialAlgorithm is present it overrides the note: "2" means AES and any other
    // value means DES.
    bool aes;
    if (const char* algorithm = SpecialOptionValue(mDocument, "*UseSpecialAlgorithm"))
        aes = std::strcmp(algorithm, "2") == 0;
    else
        aes = mNote && mNote->IsAESEncrypt();

    const std::uint8_t* key = table->data() + keyOffset;
    std::size_t length = std::strlen(text);
    std::vector<std::uint8_t> cipher;
    if (aes) {
        // The text, its terminator and at least one fill byte, in whole blocks.
        std::size_t needed = (length + 1) / kAESVectorLength * kAESVectorLength + kAESVectorLength;
        // Example: 14 characters need 16 bytes and 15 need 32. A limit of 256 hex digits allows at
        // most 128 bytes, so 126 characters is the AES limit.
        if (needed * 2 > kMaxEncryptedHex)
            return false;
        cipher.resize(needed);
        std::size_t written = cipher.size();
        AES256CBC::DoAES256Encrypt(key, table->data() + vectorOffset, text, cipher.data(),
                                   &written);
        // Any other byte count counts as failure; the partial ciphertext is wiped and hex stays
        // empty.
        if (written != needed) {
            explicit_bzero(cipher.data(), cipher.size());
            return false;
        }
    } else {
        // Each pad byte holds the pad count, from 1 to 8: 5 characters get three bytes of 3, and 8
        // characters get a whole block of 8s. 127 characters is the longest text that fits.
        std::size_t pad = kDESBlock - length % kDESBlock;
        if ((length + pad) * 2 > kMaxEncryptedHex)
            return false;
        std::vector<std::uint8_t> plain(text, text + length);
        plain.insert(plain.end(), pad, static_cast<std::uint8_t>(pad));
        cipher.resize(plain.size());
        DESKeySchedule saved;
        // The schedule already loaded is saved and reloaded around the note key; afterwards the
        // saved copy and the plain text are zeroed.
        cpkey(&saved);
        deskey(key, EN0);
        for (std::size_t at = 0; at < plain.size(); at += kDESBlock)
            des(plain.data() + at, cipher.data() + at);
        usekey(&saved);
        explicit_bzero(plain.data(), plain.size());
        explicit_bzero(&saved, sizeof saved);
    }
    AppendHex(hex, cipher.data(), cipher.size());
    return true;
}
