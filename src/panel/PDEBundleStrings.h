// The plug-in bundle's string tables as the job-properties launch asks for them.
#pragma once

#include "printercomm/BundleStrings.h"

namespace platform::pde {
class PluginBundle;
}

class PDEBundleStrings : public BundleStringSource {
public:
    // Reads `bundle`; without one, the bundle set by PDEBundle::InitBundle at
    // the time of each call (every key then gets its default when none is set).
    explicit PDEBundleStrings(const platform::pde::PluginBundle* bundle = nullptr)
        : mBundle(bundle) {}

    std::string LocalizedString(std::string_view key, std::string_view table,
                                std::string_view defaultValue) override;

private:
    const platform::pde::PluginBundle* mBundle;
};
