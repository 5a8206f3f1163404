/*
 * Answers string lookups from the given bundle or, at each call, the default bundle set by
 * PDEBundle::InitBundle. Without either, the caller's default is returned.
 */
#include "panel/PDEBundleStrings.h"

#include "panel/PDEBundle.h"
#include "platform/pde/PluginBundle.h"

std::string PDEBundleStrings::LocalizedString(std::string_view key, std::string_view table,
                                              std::string_view defaultValue) {
    const platform::pde::PluginBundle* bundle = mBundle ? mBundle : PDEBundle::GetBundle();
    if (!bundle)
        return std::string(defaultValue);
    return bundle->LocalizedString(key, table, defaultValue);
}
