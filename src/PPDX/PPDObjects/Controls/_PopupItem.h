// _PopupItem: one choice of a pop-up control. The record owns everything it
// points to; the pop-up owns its items.
#pragma once

#include <cstdint>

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

    // The local name in the system encoding, made on first request and kept;
    // null without a local name.
    char const* displayName();

    CString* keyword = nullptr;            // the choice keyword
    cf::String const* localName = nullptr; // the translation shown to the user
    unsigned char* psData = nullptr;       // invocation code (C allocator)
    std::int64_t psLength = 0;
    std::int32_t selected = 0;

private:
    char* mDisplayName = nullptr;
};
