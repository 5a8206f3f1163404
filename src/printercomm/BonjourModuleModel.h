// BonjourModuleModel: the rules of the panel's address area and of the
// modal address window, without a toolkit. The area holds the two-way check
// box, the address field and the printer name; the window takes a typed or
// discovered address, checks it and keeps it in the printer address list.
// A view mirrors this state and forwards the user's actions.
#pragma once

#include "printercomm/DiscoveredPrinterTable.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class PrinterAddressStore;
namespace platform::discovery {
class ServiceBrowser;
}

// An alert the view shows modally on the address window (one "OK" button,
// warning style); texts by key in the "BidiStrings" table with defaults.
struct AddressAlert {
    std::string table;
    std::string messageKey, messageDefault;
    std::string informativeKey, informativeDefault;
    std::string buttonKey, buttonDefault;
};

class BonjourModuleModel {
public:
    static constexpr const char* kBidiTable = "BidiStrings";

    // Neither is owned. Without a browser the window lists nothing and
    // reports discovery as unavailable.
    BonjourModuleModel(PrinterAddressStore* store, platform::discovery::ServiceBrowser* browser);
    ~BonjourModuleModel();
    BonjourModuleModel(const BonjourModuleModel&) = delete;
    BonjourModuleModel& operator=(const BonjourModuleModel&) = delete;

    // The service types browsed while the window is open.
    static const std::vector<std::string>& BrowsedTypes();
    static AddressAlert InvalidAddressAlert();
    static AddressAlert MissingAddressAlert();

    // --- The address area.
    void setprinterIPField(std::string_view address) { mPrinterIPField = address; }
    const std::string& getprinterIPField() const { return mPrinterIPField; }
    // The user finished typing in the panel's own address field: a valid
    // address is kept (two-way as the box says), an empty one turns two-way
    // off in the box and the list; an invalid one is refused with the alert and the field shows the
    // address it held before.
    std::optional<AddressAlert> printerIPFieldEdited(std::string_view text);
    // Shortened to the field's room.
    void setPrinterNameField(std::string_view name);
    const std::string& printerNameField() const { return mPrinterNameField; }

    // Sets the box and the look of the area; stores nothing.
    void setBIDIStatusON(bool on) { mBidi = on; }
    bool isBIDIEnabled() const { return mBidi; }
    // The user changed the box: the shown address is stored with the new state.
    void BIDICheckBoxClicked(bool on);
    // The arguments are the enabled states.
    void greyoutConfigureButton(bool enabled) { mConfigureAllowed = enabled; }
    void greyoutBIDICheckbox(bool enabled) { mCheckboxEnabled = enabled; }

    // The look the box gives the area: grey and read-only while off.
    bool FieldsGreyed() const { return !mBidi; }
    bool AddressEditable() const { return mBidi; }
    // The window is for a two-way address: it opens only while the box is on.
    bool ConfigureButtonEnabled() const { return mBidi && mConfigureAllowed; }
    bool BIDICheckboxEnabled() const { return mCheckboxEnabled; }

    // Fills the window's field with the printer's stored address.
    void setIPAddress();

    // --- The address window.
    // Clears the table, starts discovery, copies the area's address into the
    // window's field; the window then runs modally.
    void configureButtonClicked();
    bool bonjourWindowSessionRunning() const { return mWindowRunning; }
    void setIpAddressField(std::string_view text) { mIpAddressField = text; }
    const std::string& ipAddressField() const { return mIpAddressField; }
    // The alert to show while the window stays open, or nothing when the
    // address was kept and the window ended.
    std::optional<AddressAlert> OKClicked();
    void clickedCancel();
    const std::string& selectedIPAddress() const { return mSelectedIPAddress; }

    // --- Its table of discovered printers.
    // Takes what discovery found since the last call; true when the rows changed.
    bool PollDiscovery();
    bool DiscoveryAvailable() const { return mDiscoveryAvailable; }
    const DiscoveredPrinterTable& Table() const { return mTable; }
    void tableDidClickColumn(DiscoveredPrinterTable::Column column);
    // A row became selected (-1: none): its address goes into the field.
    void UpOrDownArrowKeySelection(int row);

private:
    void StopDiscovery();

    PrinterAddressStore* mStore;
    platform::discovery::ServiceBrowser* mBrowser;
    std::string mPrinterIPField, mPrinterNameField, mIpAddressField, mSelectedIPAddress;
    bool mBidi = false;
    bool mConfigureAllowed = true;
    bool mCheckboxEnabled = true;
    bool mWindowRunning = false;
    bool mDiscoveryAvailable = false;
    bool mBrowsing = false;
    unsigned mGeneration = 0;
    DiscoveredPrinterTable mTable;
};
