/*
 * Makes platform strings from the bundle identifier: one cached for the process, and a new
 * settings key prefixed with "KWO.PSData.".
 */
#include "credentials/BundleID.h"

#include <string>

const cf::String* GetBundleID() {
    static const cf::Ref<const cf::String> identifier(
        cf::String::CreateWithUTF8(kVextaBundleIdentifier));
    return identifier.get();
}

const cf::String* CreatePostscriptDataFileKey() {
    std::string key = "KWO.PSData.";
    key += kVextaBundleIdentifier;
    return cf::String::CreateWithUTF8(key);
}
