// One panel of a print-dialog extension, as the host dialog drives it. The
// plug-in creates panels (PDEPlugIn::PDEPanelsForType); the host owns them and
// deletes them before the plug-in's library is unloaded.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::pde {

class PDEPanel {
public:
    virtual ~PDEPanel() = default;

    // Title of the panel's tab, localized.
    virtual std::string panelName() = 0;
    // Kind of the panel: the plug-in's bundle identifier.
    virtual std::string panelKind() = 0;
    // The panel's top view as the host's toolkit widget (a QWidget* in the Qt
    // host); null for a panel without a view (headless hosts). The host places
    // it in its window and deletes it after the panel is deleted, unless the
    // panel deleted it first.
    virtual void* panelView() = 0;

    // The panel is about to be shown (also on every paper change).
    virtual void willShow() = 0;
    // The panel is about to be hidden; false keeps it shown.
    virtual bool shouldHide() = 0;
    // Writes the panel's values into the print settings; false with `error`
    // set when they could not be saved.
    virtual bool saveValuesAndReturnError(std::string* error) = 0;
    // Reads the panel's values back from the print settings.
    virtual bool restoreValuesAndReturnError(std::string* error) = 0;
    // The host's settings changed behind the panel's back: redraw from them.
    virtual void updateUI() {}

    // The PPD option keywords the panel shows, so the host leaves them out of
    // its own option panes.
    virtual std::vector<std::string> supportedPPDOptionKeys() = 0;
    // True when the host should show its own help (the panel has none).
    virtual bool shouldShowHelp() { return true; }
    // A PPD option changed in another panel.
    virtual void PPDOptionKeyValueDidChange(std::string_view /*key*/, std::string_view /*choice*/) {
    }
    // Why choosing `choice` for the PPD option `key` ("PageSize", "A3") elsewhere
    // in the dialog would clash with the panel's settings, as the tool tip the
    // panel gives its own greyed choices; empty when it would not.
    virtual std::string choiceConflict(std::string_view /*key*/, std::string_view /*choice*/) {
        return {};
    }

    // Hosts without a display (scripted sessions, their transcripts) act on the
    // panel as its user would and read back what it shows. `action` and its
    // arguments are the panel's own vocabulary, documented by the panel; false
    // with `error` set for an action the panel does not know or cannot do.
    virtual bool performUserAction(std::string_view /*action*/,
                                   const std::vector<std::string>& /*arguments*/,
                                   std::string* error) {
        if (error != nullptr) *error = "this panel takes no scripted actions";
        return false;
    }
    // What the panel shows now, as text lines; empty for a panel that cannot say.
    virtual std::string describeForHeadlessHost() { return {}; }

    // The job data the panel would hand to the print system if the user
    // printed now, as the text of a job-data file (a property list), for the
    // host's preview; empty when it adds none. Writes and sends nothing.
    virtual std::string previewJobData() { return {}; }

    // The user pressed Print; false stops the printing.
    virtual bool shouldPrint() = 0;
    // The dialog closes, after shouldPrint when the user printed.
    virtual void printWindowWillClose(bool userCanceled) = 0;
};

} // namespace platform::pde
