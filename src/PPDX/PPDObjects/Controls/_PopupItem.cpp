// _PopupItem: a pop-up choice and its cached display name.
#include "PPDX/PPDObjects/Controls/_PopupItem.h"

#include "KWOUtils/CString.h"
#include "core/TextConverter.h"
#include "platform/cf/CFString.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {

// After the record come the keyword string, the code, then the keyword's text.
constexpr std::size_t kKeywordOffset =
    (sizeof(_PopupItem) + alignof(CString) - 1) / alignof(CString) * alignof(CString);
constexpr std::size_t kCodeOffset = kKeywordOffset + sizeof(CString);

} // namespace

_PopupItem::_PopupItem() = default;

_PopupItem::_PopupItem(char const* keyword, cf::String const* localName, unsigned char const* code,
                       long length) {
    if (keyword)
        this->keyword = new (std::nothrow) CString(keyword);
    this->localName = cf::Retain(localName);
    if (code && length > 0) {
        psData = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(length)));
        if (psData) {
            std::memcpy(psData, code, static_cast<std::size_t>(length));
            psLength = length;
        }
    }
}

_PopupItem* _PopupItem::Create(char const* keyword, cf::String const* localName,
                               unsigned char const* code, long length) {
    std::size_t const codeLength = code && length > 0 ? static_cast<std::size_t>(length) : 0;
    std::size_t const keywordSize = keyword ? std::strlen(keyword) + 1 : 0;
    void* block = operator new(kCodeOffset + codeLength + keywordSize, std::nothrow);
    if (!block)
        return nullptr;
    auto* item = ::new (block) _PopupItem;
    if (codeLength) {
        item->psData = item->InlineCode();
        std::memcpy(item->psData, code, codeLength);
        item->psLength = length;
        item->mInlineCode = true;
    }
    if (keyword) {
        item->keyword = new (item->InlineKeyword()) CString;
        item->keyword->SetBufferIn(reinterpret_cast<char*>(item->InlineCode()) + codeLength,
                                   keyword);
        item->mInlineKeyword = true;
    }
    item->localName = cf::Retain(localName);
    return item;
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
    if (mInlineKeyword)
        InlineKeyword()->~CString();
    cf::Release(localName);
    if (!mInlineCode || psData != InlineCode())
        std::free(psData);
    delete[] mDisplayName;
}

char const* _PopupItem::displayName() {
    if (!localName)
        return nullptr;
    if (!mDisplayName) {
        // Room for the longest system-encoding form of every UTF-16 unit.
        std::size_t size = 4 * localName->Length() + 1;
        mDisplayName = new (std::nothrow) char[size];
        if (!mDisplayName)
            return nullptr;
        if (localName->Length() == 0)
            mDisplayName[0] = '\0';
        else
            TextConverter::CFStringToCstring(localName, mDisplayName, size);
    }
    return mDisplayName;
}
