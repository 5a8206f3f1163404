// Headless forms of the controls view and the address controller: they draw
// nothing, record what the panel model asks of them, and answer alerts from
// a script, so the model's roads are tested without a display.
#pragma once

#include "panel/AddressController.h"
#include "panel/ControlsView.h"

#include <deque>
#include <string>
#include <vector>

class HeadlessControlsView : public CustomizePaneController {
public:
    void drawControlsInTree() override { ++redraws; }
    void greyoutShortcutControls(bool grey) override { shortcutsGreyed = grey; }
    void enablePanelButtons(bool enabled) override { buttonsEnabled = enabled; }
    // Answers with the next scripted answer; with none left, the default button.
    bool runAlert(const PanelAlert& alert) override;

    int redraws = 0;
    bool shortcutsGreyed = false;
    bool buttonsEnabled = true;
    std::vector<PanelAlert> alerts;        // every alert shown, in order
    std::deque<bool> alertAnswers;         // scripted: true = default button
};

class HeadlessAddressController : public BonjourModuleController {
public:
    void setprinterIPField(std::string_view address) override { field = address; }
    std::string printerIPField() const override { return field; }
    void setBIDIStatusON(bool on) override { bidi = on; }
    bool BIDIStatusON() const override { return bidi; }
    void greyoutConfigureButton(bool enabled) override { configureEnabled = enabled; }
    void greyoutBIDICheckbox(bool enabled) override { bidiCheckboxEnabled = enabled; }

    std::string field;
    bool bidi = false;
    bool configureEnabled = true;
    bool bidiCheckboxEnabled = true;
};
