// The plug-in library's one exported call: the host's way in. The place to
// choose the panel's views once a toolkit is available (see PanelViewFactory).
#include "panel/VextaFeaturesPDEPlugIn.h"

VEXTA_PDE_EXPORT platform::pde::PDEPlugIn* VextaPDEPlugInCreate(int hostInterfaceVersion) {
    if (hostInterfaceVersion != platform::pde::kPDEInterfaceVersion)
        return nullptr;
    return new VextaFeaturesPDEPlugIn;
}
