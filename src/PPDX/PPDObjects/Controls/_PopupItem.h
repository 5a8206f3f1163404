// _PopupItem: one choice of a pop-up control. The record owns everything it
// points to; the pop-up owns its items.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

class CString;
namespace cf {
class String;
}

struct _PopupItem {
    // Every field zero.
    _PopupItem();
    // A choice with a copy of keyword, a new reference to localName and a copy
    // of the code; any of them may be absent.
    _PopupItem(char const* keyword, cf::String const* localName, unsigned char const* code,
               long length);
    ~_PopupItem();

    _PopupItem(_PopupItem const&) = delete;
    _PopupItem& operator=(_PopupItem const&) = delete;

    // The same choice as the constructor makes, in a single block: the keyword
    // string and the code live inside the record (the parser makes tens of
    // thousands of choices). Such a record still owns them; they are only not
    // to be deleted or freed apart from it. Null when out of memory.
    static _PopupItem* Create(char const* keyword, cf::String const* localName,
                              unsigned char const* code, long length);

    // Every record is one block, freed as a whole whichever way it was made.
    static void* operator new(std::size_t size) { return ::operator new(size); }
    static void* operator new(std::size_t size, std::nothrow_t const&) noexcept {
        return ::operator new(size, std::nothrow);
    }
    static void operator delete(void* block) noexcept { ::operator delete(block); }
    static void operator delete(void* block, std::nothrow_t const&) noexcept {
        ::operator delete(block);
    }

    // The local name in the system encoding, made on first request and kept;
    // null without a local name.
    char const* displayName();

    CString* keyword = nullptr;            // the choice keyword
    cf::String const* localName = nullptr; // the translation shown to the user
    unsigned char* psData = nullptr;       // invocation code (C allocator)
    std::int64_t psLength = 0;
    std::int32_t selected = 0;

private:
    // Where Create keeps the keyword string and the code.
    CString* InlineKeyword();
    unsigned char* InlineCode();

    // Made by Create: the keyword string, and the code when there is any, are
    // inside the record. (These fill what would be padding.)
    bool mInlineKeyword = false;
    bool mInlineCode = false;
    char* mDisplayName = nullptr;
};
