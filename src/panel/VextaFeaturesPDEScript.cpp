// VextaFeaturesPDE: the user actions a host without a display scripts, and
// what the panel shows, as text lines (the vocabulary is in the header).
#include "panel/VextaFeaturesPDE.h"

#include "PPDX/PPDObjects/Controls/PPDXBooleanControl.h"
#include "PPDX/PPDObjects/Controls/PPDXControl.h"
#include "PPDX/PPDObjects/Controls/PPDXControls.h"
#include "PPDX/PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDX/PPDObjects/Controls/_PopupItem.h"
#include "PPDX/PPDObjects/KWOPPD.h"
#include "joboutput/KWOWatermark.h"
#include "panel/AddressController.h"
#include "panel/ControlValueText.h"
#include "panel/HeadlessViews.h"
#include "panel/PDEData.h"
#include "panel/PanelAlerts.h"
#include "panel/UI_Panel.h"
#include "platform/Log.h"
#include "platform/pde/PDEPluginCallback.h"
#include "printercomm/PrinterAddressText.h"

#include <strings.h>

#include <charconv>

namespace {

// Adds a leading star unless the name already has one, so "PageSize" and "*PageSize" both become
// "*PageSize", the form the document lookups and shortcut entries use.
std::string Keyword(std::string_view name) {
    return name.starts_with('*') ? std::string(name) : "*" + std::string(name);
}

// Joins the arguments from index `from` onward with single spaces, so a value the host split into
// words comes back whole: {"KEY","Hello","world"} from 1 gives "Hello world". A `from` at or past
// the end gives an empty string.
std::string Joined(const std::vector<std::string>& arguments, std::size_t from) {
    std::string text;
    for (std::size_t i = from; i < arguments.size(); ++i) {
        if (i > from)
            text += ' ';
        text += arguments[i];
    }
    return text;
}

// A popup yields its item keywords in item order, skipping items whose keyword is missing or null.
// A boolean control yields exactly True and False. Any other control yields an empty list, so text
// controls never have choices.
std::vector<std::string> Choices(PPDXControl* control) {
    std::vector<std::string> choices;
    if (auto* popup = dynamic_cast<PPDXPopupControl*>(control)) {
        for (_PopupItem* item = popup->FirstItem(); item; item = popup->NextItem())
            if (item->keyword && static_cast<const char*>(*item->keyword))
                choices.emplace_back(static_cast<const char*>(*item->keyword));
    } else if (dynamic_cast<PPDXBooleanControl*>(control)) {
        choices = {"True", "False"};
    }
    return choices;
}

// Stores the message only when the caller passed somewhere to put it, and always returns false, so
// each check can end with `return Fail(...)`.
bool Fail(std::string* error, std::string message) {
    if (error)
        *error = std::move(message);
    return false;
}

// Escapes quotes and backslashes and turns newlines into spaces, so each described value stays on
// one output line: a"b becomes "a\"b".
std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c == '\n' ? ' ' : c;
    }
    return out + "\"";
}

} // namespace

// Finds the control, checks that the action suits its kind, and for a choice matches the value
// against the control's own choices and the constraints before setting it. The host is told only
// of choice changes; the panel is redrawn after either kind.
bool VextaFeaturesPDE::SetOptionFromScript(const std::string& name, const std::string& value,
                                           bool text, std::string* error) {
    if (!myppd)
        return Fail(error, "the panel has no document");
    const std::string keyword = Keyword(name);
    PPDXControl* control = nullptr;
    {
        // The ScopedDisplayOptions object lives only for this block, so it covers the lookup and
        // not the change that follows.
        ScopedDisplayOptions all(3);
        control = myppd->PPDFindControl(keyword.c_str());
    }
    if (!control)
        return Fail(error, "no option " + keyword);
    // A popup or boolean takes a choice, anything else takes text. choice == text is the mismatch:
    // set-text on a popup, or set-option on a text field.
    const bool choice = control->Type() == CNTL_POPUP || control->Type() == CNTL_BOOLEAN;
    if (choice == text)
        return Fail(error,
                    keyword + (text ? " takes a choice (set-option)" : " takes a text (set-text)"));
    if (choice) {
        // Matching ignores case, so "true" finds "True", and the control's own spelling in *known
        // is what gets set and reported.
        std::vector<std::string> choices = Choices(control);
        auto known = std::find_if(choices.begin(), choices.end(), [&](const std::string& c) {
            return strcasecmp(c.c_str(), value.c_str()) == 0;
        });
        if (known == choices.end())
            return Fail(error, keyword + " has no choice " + value);
        // The view greys what the constraints exclude; a user cannot pick it.
        if (myppd->IsKVConstrained(keyword.c_str(), known->c_str()))
            return Fail(error, "choice " + *known + " of " + keyword + " is greyed");
        SetControlFromString(control, *known);
        // The host gets the keyword without its star: "*Duplex" is reported as "Duplex".
        if (pdePluginCallbackObject)
            pdePluginCallbackObject->willChangePPDOptionKeyValue(keyword.substr(1), *known);
    } else {
        SetControlFromString(control, value);
    }
    if (myUi_Panel)
        myUi_Panel->DrawUserPane();
    return true;
}

// Replaces the quick-access list with the given keywords in their given order, skipping names with
// no control and controls that IsValidBasicPanelControl rejects. The tree is then saved, rebuilt
// and redrawn; an empty argument list leaves an empty list.
bool VextaFeaturesPDE::CustomizeFromScript(const std::vector<std::string>& keywords,
                                           std::string* error) {
    if (!myppd || !myPDEData)
        return Fail(error, "the panel has no document");
    UI_Panel::Tree& tree = UI_Panel::TheTree();
    // Clearing first makes the script's list replace the current shortcuts rather than extend
    // them.
    tree.ClearShortcuts();
    ScopedDisplayOptions all(3);
    for (const std::string& name : keywords) {
        const std::string keyword = Keyword(name);
        PPDXControl* control = myppd->PPDFindControl(keyword.c_str());
        if (!control || !myPDEData->IsValidBasicPanelControl(control))
            continue;
        tree.AddShortcut(keyword, control->UserName() ? control->UserName() : "");
    }
    // As the editor's OK: from minor version 7 the list goes to the queue and
    // the save answers false although it was sent, so this is no failure.
    if (!myPDEData->SetPPDShortcuts(tree))
        platform::Log("Quick access: the list could not be kept for the printer");
    // The tree is rebuilt whatever the save answered, so the pane shows the new list either way.
    myUi_Panel->PopulatePPDTreeStructure();
    myUi_Panel->DrawUserPane();
    return true;
}

// Dispatches on the action name. Each branch checks its arguments and that the field or button a
// user would use is present or enabled, answering false with a usage text otherwise. An unknown
// name also fails.
bool VextaFeaturesPDE::performUserAction(std::string_view action,
                                         const std::vector<std::string>& arguments,
                                         std::string* error) {
    if (!myUi_Panel || !myPDEData)
        return Fail(error, "the panel is not initialized");
    // Null when the controls view is a real window; only the alert action needs it.
    auto* headless = dynamic_cast<HeadlessControlsView*>(ControlsView());

    if (action == "set-option" || action == "set-text") {
        // set-option needs KEY and VALUE. set-text also takes KEY alone, which sets an empty text
        // because Joined from 1 then gives "".
        if (arguments.size() < 2 && !(action == "set-text" && arguments.size() == 1))
            return Fail(error, std::string(action) + " KEY VALUE");
        return SetOptionFromScript(arguments[0], Joined(arguments, 1), action == "set-text", error);
    }
    if (action == "set-address") {
        if (!bonjourViewRef)
            return Fail(error, "the panel has no address field");
        // As the user's typing in the field: checked, and emptying it turns
        // two-way off.
        const std::string address = Joined(arguments, 0);
        // An invalid address shows the alert and still answers true, leaving the field as it was.
        // An empty one turns two-way off, then goes on to store the empty address.
        switch (CheckPrinterAddress(address)) {
        case AddressCheck::kInvalid:
            if (CustomizePaneController* view = ControlsView())
                view->runAlert(InvalidAddressAlert());
            return true;
        case AddressCheck::kEmpty:
            bonjourViewRef->setBIDIStatusON(false);
            break;
        case AddressCheck::kValid:
            break;
        }
        bonjourViewRef->setprinterIPField(address);
        // What is stored is the address read back from the field after setting it.
        StoreAddressAndBiDi(bonjourViewRef->printerIPField());
        return true;
    }
    if (action == "two-way") {
        if (arguments.size() != 1 || (arguments[0] != "on" && arguments[0] != "off"))
            return Fail(error, "two-way on|off");
        if (!bonjourViewRef)
            return Fail(error, "the panel has no two-way check box");
        bonjourViewRef->setBIDIStatusON(arguments[0] == "on");
        // The current address is stored with the new two-way state, so the two are kept together.
        StoreAddressAndBiDi(bonjourViewRef->printerIPField());
        return true;
    }
    if (action == "full-properties") {
        if (!mFullPropertiesEnabled)
            return Fail(error, "the full-properties button is disabled");
        launchFullProperties();
        return true;
    }
    if (action == "alert") {
        if (arguments.size() != 1 || (arguments[0] != "continue" && arguments[0] != "cancel"))
            return Fail(error, "alert continue|cancel");
        if (!headless)
            return Fail(error, "alerts are answered in the panel's window");
        // Queues an answer for a later alert shown through the headless view ("continue" true,
        // "cancel" false); it does not answer an alert already shown.
        headless->alertAnswers.push_back(arguments[0] == "continue");
        return true;
    }
    if (action == "customize") {
        if (!mCustomizeEnabled)
            return Fail(error, "the customize button is disabled");
        return CustomizeFromScript(arguments, error);
    }
    if (action == "defaults") {
        if (!mDefaultsEnabled)
            return Fail(error, "the defaults button is disabled");
        DefaultsButton();
        return true;
    }
    if (action == "watermark") {
        int index = -1;
        const std::string text = arguments.size() == 1 ? arguments[0] : std::string();
        // from_chars must use the whole argument: "12a" fails because end stops short, and a
        // missing or extra argument leaves text empty, which fails too. 0 means no watermark, 1 to
        // count picks one, so "0" stores -1 and "3" stores 2.
        auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), index);
        PDEData::WatermarkTable& table = myPDEData->Watermarks();
        if (status != std::errc() || end != text.data() + text.size() || index < 0 ||
            index > table.count)
            return Fail(error,
                        "watermark N (0 for none, up to " + std::to_string(table.count) + ")");
        table.selected = index - 1;
        return true;
    }
    return Fail(error, "unknown action " + std::string(action));
}

// Builds one text line each for the panel and printer, the paper, each shortcut control, the
// address, the watermark, the enabled buttons and the last alert. Without a document, panel or
// data record, only the first line is returned.
std::string VextaFeaturesPDE::describeForHeadlessHost() {
    std::string out;
    auto line = [&](const std::string& text) { out += text + "\n"; };
    line("panel " + Quoted(panelName()) + " printer " + Quoted(mPrinterName));
    if (!myppd || !myUi_Panel || !myPDEData)
        return out;

    ScopedDisplayOptions all(3);
    std::string paper =
        "paper " + ControlValueString(myppd->PPDFindControl("*PageSize")).value_or("-");
    if (myPDEData->CustomPaper())
        paper += " custom " + Quoted(myUi_Panel->HostPaperName());
    line(paper);

    const UI_Panel::Tree& tree = UI_Panel::TheTree();
    for (int i = 0; i < tree.shortcutCount; ++i) {
        const char* keyword = tree.shortcuts[i].keyword;
        PPDXControl* control = myppd->PPDFindControl(keyword);
        // Shortcuts whose keyword has no control are left out of the listing.
        if (!control)
            continue;
        const std::string value = ControlValueString(control).value_or("");
        std::string text = "control " + std::string(keyword) + " = " + value;
        std::string greyed;
        // What is set stays choosable, as the view shows it.
        for (const std::string& choice : Choices(control))
            if (choice != value && myppd->IsKVConstrained(keyword, choice.c_str()))
                greyed += (greyed.empty() ? "" : ",") + choice;
        if (!greyed.empty())
            text += " greyed " + greyed;
        line(text);
    }

    if (bonjourViewRef)
        line("address " + Quoted(bonjourViewRef->printerIPField()) + " two-way " +
             (bonjourViewRef->BIDIStatusON() ? "on" : "off"));

    PDEData::WatermarkTable& table = myPDEData->Watermarks();
    if (KWOWatermark* watermark = myPDEData->SelectedWatermark())
        line("watermark " + std::to_string(table.selected + 1) + " " + Quoted(watermark->Text()));
    else
        line("watermark none");

    auto* headless = dynamic_cast<HeadlessControlsView*>(ControlsView());
    // A windowed view counts as enabled. A headless view with buttonsEnabled false hides all three
    // buttons whatever their own flags say.
    const bool viewEnabled = !headless || headless->buttonsEnabled;
    std::string buttons;
    auto button = [&](bool enabled, const char* name) {
        if (enabled && viewEnabled)
            buttons += (buttons.empty() ? "" : " ") + std::string(name);
    };
    button(mFullPropertiesEnabled, "full-properties");
    button(mCustomizeEnabled, "customize");
    button(mDefaultsEnabled, "defaults");
    // "none" when no button is shown.
    line("buttons " + (buttons.empty() ? std::string("none") : buttons));

    if (headless && !headless->alerts.empty()) {
        // Only the most recent alert is reported.
        const PanelAlert& alert = headless->alerts.back();
        line("alert " + alert.messageKey + " " + Quoted(alert.messageDefault));
    }
    return out;
}
