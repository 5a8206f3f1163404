// CustomizePaneController: the view that draws the basic panel's controls, as
// far as the panel model drives it. The Qt view and the headless recorder
// implement it; the model never sees how it draws.
#pragma once

#include "printercomm/ReplyWait.h"

#include <string>
#include <string_view>

// An alert the panel asks a view to show: every text by key in a string table
// with its English default, so a view can localize it.
struct PanelAlert {
    std::string table;
    std::string messageKey, messageDefault;
    std::string informativeKey, informativeDefault;
    std::string defaultButtonKey, defaultButtonDefault;
    std::string alternateButtonKey, alternateButtonDefault; // empty: no second button
    std::string detail; // the system's own words, shown as they are under the texts
};

class CustomizePaneController : public ReplyWaitRunner {
public:
    virtual ~CustomizePaneController() = default;

    // Redraws the quick-access controls of the basic-panel tree.
    virtual void drawControlsInTree() = 0;
    // YES greys the shortcut controls (while the module window is open).
    virtual void greyoutShortcutControls(bool grey) = 0;
    // Enables or disables the panel's three buttons (full properties,
    // customize, defaults).
    virtual void enablePanelButtons(bool enabled) = 0;
    // Shows the alert modally; true when the user chose the default button.
    virtual bool runAlert(const PanelAlert& alert) = 0;
    // Runs a two-way wait. Without a window to keep alive it waits in place;
    // a window view waits off its thread and offers to cancel.
    WaitResult RunReplyWait(const std::function<WaitResult(WaitCancellation&)>& wait) override {
        WaitCancellation never;
        return wait(never);
    }
};
