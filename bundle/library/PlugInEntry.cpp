// The plug-in library's one exported call: the host's way in. The place to
// choose the panel's views once a toolkit is available (see PanelViewFactory).
#include "panel/VextaFeaturesPDEPlugIn.h"
#include "panel/views/QtPanelViewFactory.h"

VEXTA_PDE_EXPORT platform::pde::PDEPlugIn* VextaPDEPlugInCreate(int hostInterfaceVersion) {
    if (hostInterfaceVersion != platform::pde::kPDEInterfaceVersion)
        return nullptr;
    // A host running Qt gets the panel's Qt views; any other the headless ones.
    InstallQtPanelViewFactory();
    return new VextaFeaturesPDEPlugIn;
}
