// BonjourModuleController: the printer-address part of the panel (address
// field, two-way check box, configure button), as far as the panel model
// drives it. The Qt view and the headless recorder implement it.
#pragma once

#include <string>
#include <string_view>

class BonjourModuleController {
public:
    virtual ~BonjourModuleController() = default;

    virtual void setprinterIPField(std::string_view address) = 0;
    virtual std::string printerIPField() const = 0;
    virtual void setBIDIStatusON(bool on) = 0;
    virtual bool BIDIStatusON() const = 0;
    // The argument is the enabled state: NO greys the button.
    virtual void greyoutConfigureButton(bool enabled) = 0;
    virtual void greyoutBIDICheckbox(bool enabled) = 0;

    // The panel's own calls beyond the model's: refresh the address window's
    // field from the stored address, and end a running address window when
    // the panel hides. Controllers without a window ignore them.
    virtual void setIPAddress() {}
    virtual bool bonjourWindowSessionRunning() const { return false; }
    virtual void clickedCancel() {}
};
