// CString: an owned, heap-held, NUL-terminated byte string with its byte length.
// A CString may hold no text at all (null), which is not the same as "".
#pragma once

#include <cstdint>

namespace cf {
class String;
}

class CString final {
public:
    CString();
    CString(char const* s);
    CString(CString const& r);
    // Converted with the system text encoding; no text when the conversion fails.
    explicit CString(cf::String const* s);
    ~CString();

    CString& operator=(char const* s);
    CString& operator=(CString const& r);
    // Converted with the application text encoding; "" (not no text) on failure.
    CString& operator=(cf::String const* s);

    // Copies s; null s leaves no text. Setting the string's own text does nothing.
    void SetBuffer(char const* s);
    // Copies s into storage the caller provides (strlen(s) + 1 bytes that
    // outlive the string) and holds the text there, for records that keep a
    // string and its text in one block. The string never frees that storage;
    // any later change of its text takes a block of its own.
    void SetBufferIn(char* storage, char const* s);
    // Holds the n bytes already at storage (terminated there) the same way.
    void UseStorage(char* storage, uint64_t n);
    void ClearBuffer();
    // Forgets the text without freeing it, for raw storage.
    void Initialize();

    operator char const*() const { return text; }
    uint64_t Size() const { return Length(); }
    // True for no text and for "".
    bool Empty() const;
    // False while the text lies in storage the string was given.
    bool OwnsText() const { return text && !(length & kForeignText); }

    bool operator==(char const* s) const;
    // A right-hand string without text equals anything.
    bool operator==(CString const& r) const;

    // Appends s in place and returns this string.
    CString& operator+(char const* s);

    // Inserts s before the byte at `at`, a pointer into this string's own text.
    void Insert(char const* at, char const* s);
    // Removes n bytes starting at `at` (a pointer into the text); the block is not shrunk.
    void Remove(char const* at, uint64_t n);
    // Replaces the first occurrence of what's text by with's text.
    void Replace(CString const& what, CString const& with);
    // Case-insensitive substring test.
    bool Contains(char const* s) const;

private:
    // The top bit of length marks text in storage the string does not own.
    static constexpr uint64_t kForeignText = uint64_t{1} << 63;

    uint64_t Length() const { return length & ~kForeignText; }
    // Takes ownership of a malloc'd block holding n bytes and a terminator.
    void Adopt(char* block, uint64_t n);
    void FreeText();

    char* text;
    uint64_t length;
};
