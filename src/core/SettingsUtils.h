// Reading strings out of a Settings store.
#pragma once

#include <cstdint>

class CString;
class Settings;
namespace cf {
class String;
}

// A new CString with the item's bytes; null when the store or item is missing,
// the item is empty or cannot be read. The caller deletes it.
CString* GetSettingsString(Settings* store, uint32_t tag, uint32_t id);

// The platform string rebuilt from the item's external UTF-16 form; null when
// it is missing or unreadable. The caller releases it.
cf::String const* GetSettingsCFString(Settings* store, uint32_t tag, uint32_t id);
