// _PopupItem: one choice of a pop-up control. The record owns everything it
// points to; the pop-up owns its items.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string_view>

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
    // string and the code live inside the record. Such a record still owns
    // them; they are only not to be deleted or freed apart from it. Null when
    // out of memory.
    static _PopupItem* Create(char const* keyword, cf::String const* localName,
                              unsigned char const* code, long length);

    // A choice as the parser reads it. The local name stays in the document's
    // bytes until it is first asked for: most choices are never shown, and
    // converting every one cost a string each.
    struct Parts {
        std::string_view keyword;
        bool hasKeyword = false;
        std::string_view name; // in nameEncoding
        bool hasName = false;  // false: the choice has no local name at all
        std::uint32_t nameEncoding = 0;
        unsigned char const* code = nullptr;
        long length = 0;
    };
    // Bytes a packed record of these parts takes, a multiple of the record's alignment.
    static std::size_t PackedSize(Parts const& parts);
    // Makes the record at `at` (PackedSize bytes, suitably aligned), with
    // everything it holds inside. Deleting it only ends it: the block it lies
    // in belongs to whoever allocated it.
    static _PopupItem* Pack(void* at, Parts const& parts);

    static void* operator new(std::size_t size) { return ::operator new(size); }
    static void* operator new(std::size_t size, std::nothrow_t const&) noexcept {
        return ::operator new(size, std::nothrow);
    }
    // Frees the record unless it was packed into another's block.
    static void operator delete(_PopupItem* item, std::destroying_delete_t);
    // Only for a constructor that throws in a new-expression.
    static void operator delete(void* block) noexcept { ::operator delete(block); }
    static void operator delete(void* block, std::nothrow_t const&) noexcept {
        ::operator delete(block);
    }

    // True when ending the record would free nothing: a packed record whose
    // keyword, code and names are all still its own bytes. Such a record may
    // simply be dropped with its block.
    bool HoldsNothingApart() const;

    // The translation shown to the user, made on first request; null without one.
    cf::String const* LocalName() const;
    // Replaces the local name, taking over the caller's reference.
    void AdoptLocalName(cf::String const* name);

    // The local name in the system encoding, made on first request and kept;
    // null without a local name.
    char const* displayName();

    CString* keyword = nullptr;      // the choice keyword
    unsigned char* psData = nullptr; // invocation code (C allocator)
    std::int64_t psLength = 0;
    std::int32_t selected = 0;

private:
    // Where Create keeps the keyword string and the code.
    CString* InlineKeyword();
    unsigned char* InlineCode();

    // The encoding of a local name not yet made.
    std::uint32_t mPendingEncoding = 0;
    mutable cf::String const* mLocalName = nullptr;
    char* mDisplayName = nullptr;
    // Where, from the record's start, the document's bytes of a local name
    // not yet made lie (terminated); 0 for none.
    std::uint32_t mPendingName = 0;
    // Made by Create or Pack: the keyword string, and the code when there is
    // any, are inside the record.
    bool mInlineKeyword = false;
    bool mInlineCode = false;
    // Lies in a block the record does not own.
    bool mPacked = false;
};
