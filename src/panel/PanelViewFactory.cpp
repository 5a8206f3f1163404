/*
 * Keeps the plug-in's current panel view factory, falling back to a built-in headless factory that
 * makes the recorder views.
 */
#include "panel/PanelViewFactory.h"

#include "panel/HeadlessViews.h"

namespace {
HeadlessPanelViewFactory sHeadless;
PanelViewFactory* sFactory = nullptr;
} // namespace

std::unique_ptr<CustomizePaneController>
HeadlessPanelViewFactory::CreateControlsView(VextaFeaturesPDE&) {
    return std::make_unique<HeadlessControlsView>();
}

std::unique_ptr<BonjourModuleController>
HeadlessPanelViewFactory::CreateAddressController(VextaFeaturesPDE&) {
    return std::make_unique<HeadlessAddressController>();
}

void SetPanelViewFactory(PanelViewFactory* factory) {
    sFactory = factory;
}

// A null factory, at start or after a reset, yields the headless one, so callers always get a
// factory.
PanelViewFactory& CurrentPanelViewFactory() {
    return sFactory ? *sFactory : sHeadless;
}
