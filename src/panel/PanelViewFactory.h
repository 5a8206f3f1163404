// PanelViewFactory: where the panel gets its views. The panel asks it for the
// controls view and the address controller when it is made, and for its top
// view when the host first wants one. The default factory makes the headless
// recorders and no top view; a host with a toolkit sets its own factory
// before it asks the plug-in for panels.
#pragma once

#include <memory>

class BonjourModuleController;
class CustomizePaneController;
class VextaFeaturesPDE;

class PanelViewFactory {
public:
    virtual ~PanelViewFactory() = default;

    virtual std::unique_ptr<CustomizePaneController>
    CreateControlsView(VextaFeaturesPDE& panel) = 0;
    virtual std::unique_ptr<BonjourModuleController>
    CreateAddressController(VextaFeaturesPDE& panel) = 0;
    // The panel's top view as the host's toolkit widget, made once per panel
    // (a Qt widget belongs to the host dialog it is placed in); null for
    // views without a widget.
    virtual void* CreatePanelView(VextaFeaturesPDE& /*panel*/) { return nullptr; }
};

// Headless recorders (HeadlessViews.h), no top view.
class HeadlessPanelViewFactory : public PanelViewFactory {
public:
    std::unique_ptr<CustomizePaneController> CreateControlsView(VextaFeaturesPDE& panel) override;
    std::unique_ptr<BonjourModuleController>
    CreateAddressController(VextaFeaturesPDE& panel) override;
};

// The factory panels made from now on use (not owned; null puts the headless
// one back). Process-wide within the plug-in's library.
void SetPanelViewFactory(PanelViewFactory* factory);
PanelViewFactory& CurrentPanelViewFactory();
