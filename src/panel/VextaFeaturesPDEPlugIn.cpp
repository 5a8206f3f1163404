#include "panel/VextaFeaturesPDEPlugIn.h"

#include "panel/PDEBundle.h"
#include "panel/PDEBundleStrings.h"
#include "panel/VextaFeaturesPDE.h"
#include "printercomm/JPLaunch.h"

namespace {
// The module window's title comes from the bundle set by InitBundle.
PDEBundleStrings sLaunchStrings;
} // namespace

VextaFeaturesPDEPlugIn::~VextaFeaturesPDEPlugIn() {
    if (PDEBundle::GetBundle() == mBundle) {
        PDEBundle::InitBundle(nullptr);
        ResetBundleLocal();
        SetJPLaunchStrings(nullptr);
    }
}

bool VextaFeaturesPDEPlugIn::initWithBundle(const platform::pde::PluginBundle& bundle) {
    mBundle = &bundle;
    // Strings and resources of the panel and the module launch come from it.
    PDEBundle::InitBundle(&bundle);
    ResetBundleLocal();
    SetJPLaunchStrings(&sLaunchStrings);
    return true;
}

std::optional<platform::pde::PanelList>
VextaFeaturesPDEPlugIn::PDEPanelsForType(std::string_view type,
                                         platform::pde::PDEPluginCallback& hostInfo) {
    platform::pde::PanelList panels;
    if (type != platform::pde::kGeneralPrintDialogTypeID)
        return panels;
    std::unique_ptr<VextaFeaturesPDE> panel = VextaFeaturesPDE::Create(hostInfo, mBundle);
    if (!panel)
        return std::nullopt;
    panels.push_back(std::move(panel));
    return panels;
}
