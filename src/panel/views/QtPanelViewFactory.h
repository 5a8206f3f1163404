// QtPanelViewFactory: the plug-in panel's views in Qt: the controls view
// (QtCustomizePaneController), the address area (QtBonjourModuleController)
// and the panel's top view (VextaPanelView) holding both, whose buttons run
// the panel's own actions (the customize button opens the quick-access editor).
#pragma once

#include "panel/PanelViewFactory.h"

class QtPanelViewFactory : public PanelViewFactory {
public:
    std::unique_ptr<CustomizePaneController> CreateControlsView(VextaFeaturesPDE& panel) override;
    std::unique_ptr<BonjourModuleController> CreateAddressController(VextaFeaturesPDE& panel) override;
    // A VextaPanelView (a QWidget*), drawn; the host's dialog owns it once placed.
    void* CreatePanelView(VextaFeaturesPDE& panel) override;
};

// Makes the Qt factory the panels' factory when the process runs a Qt
// application (a host with a display); true when it did.
bool InstallQtPanelViewFactory();
