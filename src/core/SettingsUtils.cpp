// String readers over a Settings store.
#include "core/SettingsUtils.h"

#include "KWOUtils/CString.h"
#include "core/Settings.h"
#include "core/TextConverter.h"
#include "platform/cf/CFString.h"

#include <new>
#include <vector>

namespace {

// The item's bytes, or false when there are none to read.
bool ReadItem(Settings* store, uint32_t tag, uint32_t id, std::vector<uint8_t>& bytes) {
    // Asked first with a null buffer, the store reports the item's size; a nonzero status or a
    // zero size ends the read here.
    uint32_t size = 0;
    if (!store || store->Get(tag, id, nullptr, &size) != 0 || size == 0)
        return false;
    try {
        bytes.resize(size);
    } catch (std::bad_alloc const&) {
        return false;
    }
    // The second read must fill exactly the size reported, so an item whose size changed between
    // the two calls counts as unreadable.
    return store->Get(tag, id, bytes.data(), &size) == 0 && size == bytes.size();
}

} // namespace

CString* GetSettingsString(Settings* store, uint32_t tag, uint32_t id) {
    std::vector<uint8_t> bytes;
    if (!ReadItem(store, tag, id, bytes))
        return nullptr;
    // The stored bytes carry no guaranteed terminator, so one is added before they are handed over
    // as a C string.
    bytes.push_back('\0');
    CString* s = new (std::nothrow) CString(reinterpret_cast<char const*>(bytes.data()));
    // A CString that holds a null text after construction is discarded, so callers get null rather
    // than an empty object.
    if (s && static_cast<char const*>(*s) == nullptr) {
        delete s;
        return nullptr;
    }
    return s;
}

cf::String const* GetSettingsCFString(Settings* store, uint32_t tag, uint32_t id) {
    std::vector<uint8_t> bytes;
    if (!ReadItem(store, tag, id, bytes))
        return nullptr;
    return ExtenalToCFString(bytes.data(), bytes.size());
}
