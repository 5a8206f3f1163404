// The plug-in's bundle identifier and the print-settings key derived from it.
// Print settings written by earlier runs are found under that key, so the
// identifier never changes.
#pragma once

#include <string_view>

#include "platform/cf/CFString.h"

inline constexpr std::string_view kVextaBundleIdentifier = "com.vexta.print.VextaFeaturesPDE";

// The bundle identifier (not owned by the caller; lives as long as the process).
const cf::String* GetBundleID();

// "KWO.PSData." followed by the bundle identifier. The caller releases it.
const cf::String* CreatePostscriptDataFileKey();
