/*
 * Builds the Qt views of a VextaFeaturesPDE panel: a controls controller that looks up its model
 * and custom paper name through the panel whenever asked, an address controller, and the top view
 * that joins them. CreatePanelView does not make a controller of its own; it fetches the one the
 * model holds through ControlsView, so CreateControlsView must have run and its result reached the
 * model first. It then wires the view's buttons to the panel's actions and draws the user pane
 * before handing the widget back.
 */
#include "panel/views/QtPanelViewFactory.h"

#include "panel/PDEBundle.h"
#include "panel/UI_Panel.h"
#include "panel/VextaFeaturesPDE.h"
#include "panel/views/QtBonjourModuleController.h"
#include "panel/views/QtCustomizePaneController.h"
#include "quickaccess/views/QuickAccessDialog.h"
#include "panel/views/VextaPanelView.h"

#include <QApplication>

std::unique_ptr<CustomizePaneController>
QtPanelViewFactory::CreateControlsView(VextaFeaturesPDE& panel) {
    auto controller = std::make_unique<QtCustomizePaneController>();
    VextaFeaturesPDE* owner = &panel;
    // Both sources read the panel at each call, so a later drawing sees the panel's state at that
    // moment.
    controller->SetModelSource(
        [owner] { return owner->GetUI_PanelPtr(); },
        [owner]() -> std::optional<std::string> {
            if (!owner->isCustomPageSize())
                return std::nullopt;
            // A custom size with an empty name still yields a value, "Custom", so the controller
            // gets nullopt only when the page size is not custom.
            return owner->customPapername().empty() ? std::string("Custom")
                                                    : owner->customPapername();
        });
    return controller;
}

std::unique_ptr<BonjourModuleController>
QtPanelViewFactory::CreateAddressController(VextaFeaturesPDE& panel) {
    return std::make_unique<QtBonjourModuleController>(panel.GetPDEDataPtr(),
                                                       panel.GetUI_PanelPtr());
}

void* QtPanelViewFactory::CreatePanelView(VextaFeaturesPDE& panel) {
    UI_Panel* model = panel.GetUI_PanelPtr();
    // With no model, or a controls view that is not the Qt controller, no view is made and null is
    // returned.
    auto* controller = model ? dynamic_cast<QtCustomizePaneController*>(model->ControlsView()) : nullptr;
    if (!controller)
        return nullptr;
    // Localized strings come from the panel's own bundle.
    if (!PDEBundle::GetBundle() && panel.pdeBundle())
        PDEBundle::InitBundle(panel.pdeBundle());
    // awakeFromNib reads the bundle's icon table, so the bundle must be set before this call.
    controller->awakeFromNib(model);
    auto* view = new VextaPanelView(*model, *controller);
    VextaFeaturesPDE* owner = &panel;
    view->onFullProperties([owner] { owner->launchFullProperties(); });
    view->onDefaults([owner] { owner->DefaultsButton(); });
    // The editor lives on the stack only while RunModal runs, parented to the view's window.
    view->onCustomize([owner, view] {
        QuickAccessDialog editor(owner->GetUI_PanelPtr(), nullptr, view->window());
        editor.RunModal();
    });
    view->setAddressView(dynamic_cast<QtBonjourModuleController*>(panel.AddressController()));
    // The pane is drawn only now, after the view has given the controller its buttons and top
    // view.
    model->DrawUserPane();
    return static_cast<QWidget*>(view);
}

bool InstallQtPanelViewFactory() {
    // Without a QApplication no widgets can be made, so the factory is left out and false
    // returned.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    // One factory per process, made on the first successful call; later calls install the same
    // object again.
    static QtPanelViewFactory factory;
    SetPanelViewFactory(&factory);
    return true;
}
