// CString: owned byte string with "no text" distinct from "".
#include "KWOUtils/CString.h"

#include "platform/SystemFacts.h"
#include "platform/cf/CFString.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The platform converts into a block of twice the UTF-16 length plus one byte
// for the terminator; text that needs more room does not convert.
bool ConvertForBlock(cf::String const* s, platform::TextEncoding encoding, std::string& out) {
    if (!s || !s->GetBytes(encoding, out))
        return false;
    // Rejects output longer than twice the UTF-16 length: 3 UTF-16 units allow at most 6 bytes.
    return out.size() <= 2 * s->Length();
}

} // namespace

CString::CString() : text(nullptr), length(0) {}

CString::CString(char const* s) : text(nullptr), length(0) {
    SetBuffer(s);
}

CString::CString(CString const& r) : text(nullptr), length(0) {
    SetBuffer(r.text);
}

CString::CString(cf::String const* s) : text(nullptr), length(0) {
    std::string bytes;
    // On failure SetBuffer is not called, so the string keeps no text.
    if (ConvertForBlock(s, platform::SystemTextEncoding(), bytes))
        SetBuffer(bytes.c_str());
}

CString::~CString() {
    FreeText();
}

CString& CString::operator=(char const* s) {
    SetBuffer(s);
    return *this;
}

CString& CString::operator=(CString const& r) {
    SetBuffer(r.text);
    return *this;
}

CString& CString::operator=(cf::String const* s) {
    std::string bytes;
    if (ConvertForBlock(s, platform::ApplicationTextEncoding(), bytes))
        SetBuffer(bytes.c_str());
    else
        SetBuffer("");
    return *this;
}

void CString::FreeText() {
    // Storage given through SetBufferIn or UseStorage belongs to the caller, so only the string's
    // own block is freed.
    if (!(length & kForeignText))
        std::free(text);
}

void CString::Adopt(char* block, uint64_t n) {
    FreeText();
    text = block;
    // The foreign bit is cleared, so adopted text is always owned. A null block means no text.
    length = block ? n : 0;
}

void CString::SetBuffer(char const* s) {
    // Without this, assigning the string its own text would copy it needlessly.
    if (s == text)
        return;
    if (!s) {
        Adopt(nullptr, 0);
        return;
    }
    size_t n = std::strlen(s);
    // The copy is made before Adopt frees the old block, so s may point into the current text. If
    // malloc fails, the string ends with no text.
    char* block = static_cast<char*>(std::malloc(n + 1));
    if (block)
        std::memcpy(block, s, n + 1);
    Adopt(block, n);
}

void CString::SetBufferIn(char* storage, char const* s) {
    if (!storage || !s || s == text) {
        SetBuffer(s);
        return;
    }
    size_t n = std::strlen(s);
    // Copies first, then frees the old block, because s may lie inside the current text.
    std::memmove(storage, s, n + 1);
    FreeText();
    text = storage;
    // The top bit keeps FreeText and later changes from freeing the caller's storage.
    length = n | kForeignText;
}

void CString::UseStorage(char* storage, uint64_t n) {
    FreeText();
    text = storage;
    length = n | kForeignText;
}

void CString::ClearBuffer() {
    Adopt(nullptr, 0);
}

void CString::Initialize() {
    text = nullptr;
    length = 0;
}

bool CString::Empty() const {
    return !text || !*text;
}

bool CString::operator==(char const* s) const {
    // Missing text on either side compares like "" rather than faulting.
    return std::strcmp(text ? text : "", s ? s : "") == 0;
}

bool CString::operator==(CString const& r) const {
    if (!r.text)
        return true;
    // Missing text on the left compares like "".
    return std::strcmp(text ? text : "", r.text) == 0;
}

CString& CString::operator+(char const* s) {
    size_t add = s ? std::strlen(s) : 0;
    uint64_t const size = Length();
    // With nothing held and nothing to add, no block is made, so no text stays no text.
    if (size + add == 0)
        return *this;
    char* block = static_cast<char*>(std::malloc(size + add + 1));
    // On allocation failure the string is left unchanged.
    if (!block)
        return *this;
    if (size)
        std::memcpy(block, text, size);
    if (add)
        std::memcpy(block + size, s, add);
    block[size + add] = '\0';
    // The new block replaces foreign storage as well, so appending never writes into the caller's
    // storage.
    Adopt(block, size + add);
    return *this;
}

void CString::Insert(char const* at, char const* s) {
    if (!text || !s || !*s)
        return;
    uint64_t const size = Length();
    // Only a place inside this string's own text (its end included) is a position.
    if (at < text || at > text + size)
        return;
    // at may equal the end, which appends. For "abc", inserting "XY" before offset 1 gives "aXYbc"
    // with length 5.
    size_t before = static_cast<size_t>(at - text);
    size_t add = std::strlen(s);
    char* block = static_cast<char*>(std::malloc(size + add + 1));
    if (!block)
        return;
    std::memcpy(block, text, before);
    std::memcpy(block + before, s, add);
    // Copies the tail together with its terminator: size - before + 1 bytes.
    std::memcpy(block + before + add, text + before, size - before + 1);
    Adopt(block, size + add);
}

void CString::Remove(char const* at, uint64_t n) {
    uint64_t const size = Length();
    // Unlike Insert, the end of the text is not a valid position here, since nothing lies there to
    // remove.
    if (!text || at < text || at >= text + size)
        return;
    size_t from = static_cast<size_t>(at - text);
    // Never move bytes from beyond the terminator.
    if (n > size - from)
        n = size - from;
    // The + 1 moves the terminator too. Removing 2 bytes at offset 1 of "abcde" leaves "ade".
    std::memmove(text + from, text + from + n, size - from - n + 1);
    // Subtracting leaves the top bit in place, because n never exceeds the byte length.
    length -= n; // in place, so text held in foreign storage stays there
}

void CString::Replace(CString const& what, CString const& with) {
    if (!text || !what.text)
        return;
    char* found = std::strstr(text, what.text);
    if (!found)
        return;
    // Remove keeps the block, so `found` still points into the text for Insert.
    Remove(found, what.Length());
    // If with has no text or is "", Insert returns and only the removal remains.
    Insert(found, with.text);
}

bool CString::Contains(char const* s) const {
    if (!text || !s)
        return false;
    size_t n = std::strlen(s);
    uint64_t const size = Length();
    // An empty s passes this check and matches at offset 0, even in "".
    if (n > size)
        return false;
    for (size_t i = 0; i + n <= size; ++i) {
        size_t k = 0;
        // Each byte pair is folded with tolower before comparing, so "ABC" contains "bc".
        while (k < n && std::tolower(static_cast<unsigned char>(text[i + k])) ==
                            std::tolower(static_cast<unsigned char>(s[k])))
            ++k;
        if (k == n)
            return true;
    }
    return false;
}
