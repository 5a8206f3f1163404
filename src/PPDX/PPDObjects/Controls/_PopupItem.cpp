// _PopupItem: a pop-up choice and its cached display name.
#include "PPDX/PPDObjects/Controls/_PopupItem.h"

#include "KWOUtils/CString.h"
#include "core/TextConverter.h"
#include "platform/cf/CFString.h"

#include <cstdlib>
#include <cstring>
#include <new>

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

_PopupItem::~_PopupItem() {
    delete keyword;
    cf::Release(localName);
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
