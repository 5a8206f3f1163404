// KWOJobNote: one job note of a document as it goes into a job: its special
// keyword (the comment that introduces its text), its notes-on state, and the
// encryption of protected notes with the deployment's job-note key table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "KWOUtils/PtrLinkList.h"

class KWOPPD;
class PPDXJobNote;

// Set when a note list is built for a job (notes-on values taken from the
// controls), cleared when one is built otherwise and after each output.
extern bool gUserAuthNameWasInited;

// Indexes of the special job-note keywords.
enum KWOSpecialNote : int {
    kSpecialNotes1 = 0,
    kSpecialNotes2 = 1,
    kSpecialInstruct = 2,
    kSpecialNotes3 = 3,
    kSpecialResume = 4,
    kSpecialDeptPassword = 5,
    kSpecialUserAuthName = 6,
    kSpecialUserAuthPwd = 7,
    kSpecialPrintTime = 8,
    kSpecialNoteCount = 9,
};

class KWOJobNote : public LinkElement_Dual {
public:
    static constexpr std::size_t kKeyTableSize = 176;
    using KeyTable = std::array<std::uint8_t, kKeyTableSize>;
    // The longest encrypted note, in hexadecimal digits.
    static constexpr std::size_t kMaxEncryptedHex = 256;

    // `document` gives the special options encryption looks at (may be null).
    KWOJobNote(PPDXJobNote* note, bool flag, KWOPPD* document = nullptr);

    PPDXJobNote* JobNote() const { return mNote; }
    bool NotesOn() const { return mNotesOn; }

    // Each copies its text into `out` when given (room for the length asked
    // first) and returns the length including the terminator; 0 for an empty text.
    std::size_t getKeyword(char* out = nullptr) const;
    std::size_t getTitle(char* out = nullptr) const;
    std::size_t getUserData(char* out = nullptr) const;

    // The index in the special-keyword table; -1 and false when not special.
    bool specialKeyword(int& index) const;
    // The comment prefix of a special index ("" for the user name, null out of range).
    static const char* SpecialPrefix(int index);
    static const char* SpecialKeyword(int index);

    // Two-character-field notes must not hold a run of more than two digits.
    bool checkRangeValues(const char* text) const;

    // Encrypts `text` (AES-256-CBC or DES, see the key-table rules) into
    // upper-case hexadecimal. False, with `hex` empty, when no key table is
    // configured or the result would not fit kMaxEncryptedHex digits.
    bool encryptNote(const char* text, std::string& hex) const;

    // The process's key table: the deployment key file's, unless replaced.
    static const std::optional<KeyTable>& GetKeyTable();
    static void SetKeyTable(const std::optional<KeyTable>& table);

private:
    PPDXJobNote* mNote = nullptr;
    KWOPPD* mDocument = nullptr;
    bool mNotesOn = true;
    bool mInitialized = false;
};
