// VextaFeaturesPDEPlugIn: the plug-in's principal object. It keeps no state of
// its own beyond the bundle it was loaded from, and offers one panel,
// VextaFeaturesPDE, for the general print dialog.
#pragma once

#include "platform/pde/PDEPlugIn.h"

class VextaFeaturesPDEPlugIn : public platform::pde::PDEPlugIn {
public:
    ~VextaFeaturesPDEPlugIn() override;

    bool initWithBundle(const platform::pde::PluginBundle& bundle) override;
    // One panel for the general print-dialog type (nothing when the queue
    // gets none); an empty list for any other type.
    std::optional<platform::pde::PanelList>
    PDEPanelsForType(std::string_view type, platform::pde::PDEPluginCallback& hostInfo) override;

private:
    const platform::pde::PluginBundle* mBundle = nullptr;
};
