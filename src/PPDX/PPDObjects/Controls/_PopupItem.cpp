// _PopupItem: a pop-up choice, its local name made on demand, and its cached
// display name.
#include "PPDX/PPDObjects/Controls/_PopupItem.h"

#include "KWOUtils/CString.h"
#include "core/TextConverter.h"
#include "platform/cf/CFString.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {

// After the record come the keyword string, the code, the keyword's text,
// then the pending local name.
constexpr std::size_t kKeywordOffset =
    (sizeof(_PopupItem) + alignof(CString) - 1) / alignof(CString) * alignof(CString);
// The record is followed by the CString slot, at the record's size rounded up to CString
// alignment; the code bytes begin right after that slot. For example, a 60-byte record with 8-byte
// CString alignment puts the slot at 64.
constexpr std::size_t kCodeOffset = kKeywordOffset + sizeof(CString);

// Rounds up to the record's alignment so that a record packed right after this one in a shared
// block is still aligned. With alignment 8, 75 becomes 80.
constexpr std::size_t RoundUp(std::size_t n) {
    return (n + alignof(_PopupItem) - 1) / alignof(_PopupItem) * alignof(_PopupItem);
}

} // namespace

_PopupItem::_PopupItem() = default;

// Each part is copied on its own. A failed keyword allocation leaves keyword null. A failed code
// allocation leaves psData null and psLength 0, and so does a length of 0 or less.
_PopupItem::_PopupItem(char const* keyword, cf::String const* localName, unsigned char const* code,
                       long length) {
    if (keyword)
        this->keyword = new (std::nothrow) CString(keyword);
    mLocalName = cf::Retain(localName);
    if (code && length > 0) {
        psData = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(length)));
        if (psData) {
            std::memcpy(psData, code, static_cast<std::size_t>(length));
            psLength = length;
        }
    }
}

// The local name is retained now rather than deferred, so hasName stays false. A null keyword gets
// no inline text, but an empty one still does. Clearing mPacked after Pack lets operator delete
// free this block.
_PopupItem* _PopupItem::Create(char const* keyword, cf::String const* localName,
                               unsigned char const* code, long length) {
    Parts parts;
    if (keyword) {
        parts.keyword = keyword;
        parts.hasKeyword = true;
    }
    parts.code = code;
    parts.length = length;
    void* block = operator new(PackedSize(parts), std::nothrow);
    if (!block)
        return nullptr;
    _PopupItem* item = Pack(block, parts);
    item->mPacked = false;
    item->mLocalName = cf::Retain(localName);
    return item;
}

// The size is the fixed part up to the code, plus the code bytes, plus the keyword and the name
// each with a terminating NUL. For example, 10 code bytes and keyword "A4" give kCodeOffset + 10 +
// 3, rounded up.
std::size_t _PopupItem::PackedSize(Parts const& parts) {
    std::size_t size = kCodeOffset;
    if (parts.code && parts.length > 0)
        size += static_cast<std::size_t>(parts.length);
    if (parts.hasKeyword)
        size += parts.keyword.size() + 1;
    if (parts.hasName)
        size += parts.name.size() + 1;
    return RoundUp(size);
}

// The parts are laid out in order: code, keyword text, name text, each starting where the previous
// one ended. Placement new gives every field its default value before any part is stored.
_PopupItem* _PopupItem::Pack(void* at, Parts const& parts) {
    auto* item = ::new (at) _PopupItem;
    item->mPacked = true;
    unsigned char* next = item->InlineCode();
    if (parts.code && parts.length > 0) {
        std::memcpy(next, parts.code, static_cast<std::size_t>(parts.length));
        item->psData = next;
        item->psLength = parts.length;
        item->mInlineCode = true;
        next += parts.length;
    }
    if (parts.hasKeyword) {
        char* text = reinterpret_cast<char*>(next);
        if (!parts.keyword.empty())
            std::memcpy(text, parts.keyword.data(), parts.keyword.size());
        text[parts.keyword.size()] = '\0';
        // The inline CString is built in its slot and pointed at the text already copied, so the
        // keyword needs no allocation of its own.
        item->keyword = new (item->InlineKeyword()) CString;
        item->keyword->UseStorage(text, parts.keyword.size());
        item->mInlineKeyword = true;
        next += parts.keyword.size() + 1;
    }
    if (parts.hasName) {
        char* name = reinterpret_cast<char*>(next);
        if (!parts.name.empty())
            std::memcpy(name, parts.name.data(), parts.name.size());
        name[parts.name.size()] = '\0';
        // The name is kept as an offset from the record's start, not as a pointer. It can never be
        // 0, because the name lies past kCodeOffset, so 0 stays free to mean that there is no
        // pending name.
        item->mPendingName = static_cast<std::uint32_t>(reinterpret_cast<unsigned char*>(name) -
                                                        reinterpret_cast<unsigned char*>(item));
        item->mPendingEncoding = parts.nameEncoding;
    }
    return item;
}

// mPacked must be read before the destructor runs, because the record's members are not to be used
// once it has ended.
void _PopupItem::operator delete(_PopupItem* item, std::destroying_delete_t) {
    bool const packed = item->mPacked;
    item->~_PopupItem();
    if (!packed)
        ::operator delete(item);
}

CString* _PopupItem::InlineKeyword() {
    return reinterpret_cast<CString*>(reinterpret_cast<unsigned char*>(this) + kKeywordOffset);
}

unsigned char* _PopupItem::InlineCode() {
    return reinterpret_cast<unsigned char*>(this) + kCodeOffset;
}

_PopupItem::~_PopupItem() {
    // A keyword or code put in place of the record's own is freed as usual.
    if (!mInlineKeyword || keyword != InlineKeyword())
        delete keyword;
    // The inline slot is ended by an explicit destructor call and never by delete, since its
    // storage is part of the record.
    if (mInlineKeyword)
        InlineKeyword()->~CString();
    cf::Release(mLocalName);
    if (!mInlineCode || psData != InlineCode())
        std::free(psData);
    delete[] mDisplayName;
}

// Each owned pointer must still point into the record itself. A keyword in its slot must also not
// own separate text; otherwise dropping the block would leak that text.
bool _PopupItem::HoldsNothingApart() const {
    auto* self = const_cast<_PopupItem*>(this);
    return mPacked && !mLocalName && !mDisplayName && (!psData || psData == self->InlineCode()) &&
           (!keyword ||
            (mInlineKeyword && keyword == self->InlineKeyword() && !keyword->OwnsText()));
}

// LocalName is const but fills the mutable cache. If the conversion yields null, mPendingName
// stays set, so the next call tries again.
cf::String const* _PopupItem::LocalName() const {
    if (!mLocalName && mPendingName)
        mLocalName = TextConverter::TranslationString(
            mPendingEncoding, reinterpret_cast<char const*>(this) + mPendingName);
    return mLocalName;
}

// Clearing the pending offset stops the old document bytes from ever being converted. The cached
// display name is dropped because it was made from the old name.
void _PopupItem::AdoptLocalName(cf::String const* name) {
    cf::Release(mLocalName);
    mLocalName = name;
    mPendingName = 0;
    delete[] mDisplayName;
    mDisplayName = nullptr;
}

char const* _PopupItem::displayName() {
    cf::String const* localName = LocalName();
    if (!localName)
        return nullptr;
    if (!mDisplayName) {
        // Room for the longest system-encoding form of every UTF-16 unit.
        std::size_t size = 4 * localName->Length() + 1;
        mDisplayName = new (std::nothrow) char[size];
        if (!mDisplayName)
            return nullptr;
        // An empty name is written as a single NUL without calling the converter. A 5-unit name
        // gets 21 bytes. The cache is not refreshed until AdoptLocalName.
        if (localName->Length() == 0)
            mDisplayName[0] = '\0';
        else
            TextConverter::CFStringToCstring(localName, mDisplayName, size);
    }
    return mDisplayName;
}
