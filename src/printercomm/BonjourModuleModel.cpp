/*
 * Keeps the state of the address area and of the address window, writing addresses through an
 * optional store. The area changes through printerIPFieldEdited, BIDICheckBoxClicked and
 * setPrinterNameField; configureButtonClicked opens a window session and starts the optional
 * browser, the view then calls PollDiscovery to fill the table, and OKClicked or clickedCancel
 * ends the session. Discovery stops on cancel, on an accepted OK and in the destructor. An
 * accepted OK stores the window's address with two-way on and copies it back into the area.
 */
#include "printercomm/BonjourModuleModel.h"

#include "platform/discovery/ServiceDiscovery.h"
#include "printercomm/PrinterAddressStore.h"
#include "printercomm/PrinterAddressText.h"

BonjourModuleModel::BonjourModuleModel(PrinterAddressStore* store,
                                       platform::discovery::ServiceBrowser* browser)
    : mStore(store), mBrowser(browser) {}

BonjourModuleModel::~BonjourModuleModel() {
    StopDiscovery();
}

const std::vector<std::string>& BonjourModuleModel::BrowsedTypes() {
    // A function-local static, so the returned reference stays valid for the whole run.
    static const std::vector<std::string> types{"_printer._tcp", "_ipp._tcp"};
    return types;
}

AddressAlert BonjourModuleModel::InvalidAddressAlert() {
    return {kBidiTable,
            "INVALID_IP_ADDRESS",
            "You have entered an invalid IP Address or DNS Name",
            "PRESS_OKAY",
            "Press OK to enter a new IP Address or DNS Name.",
            "OK",
            "OK"};
}

AddressAlert BonjourModuleModel::MissingAddressAlert() {
    // Same table, informative text and button as the invalid alert; only the message differs.
    AddressAlert alert = InvalidAddressAlert();
    alert.messageKey = "IP_NOT_CONFIG";
    alert.messageDefault = "The IP Address or DNS Name must be assigned.";
    return alert;
}

std::optional<AddressAlert> BonjourModuleModel::printerIPFieldEdited(std::string_view text) {
    switch (CheckPrinterAddress(text)) {
    case AddressCheck::kInvalid:
        return InvalidAddressAlert();
    case AddressCheck::kEmpty:
        // An empty entry clears the field and stores an empty address with two-way off.
        mPrinterIPField.clear();
        // The box shows what the list keeps.
        setBIDIStatusON(false);
        if (mStore)
            mStore->SetSolvanePrinterAddress("", false);
        return std::nullopt;
    case AddressCheck::kValid:
        // A valid address is stored with the box's current state.
        mPrinterIPField = text;
        if (mStore)
            mStore->SetSolvanePrinterAddress(text, mBidi);
        return std::nullopt;
    }
    // Reached only for a value outside the three checks.
    return std::nullopt;
}

void BonjourModuleModel::setPrinterNameField(std::string_view name) {
    mPrinterNameField = PrinterNameForField(name);
}

void BonjourModuleModel::BIDICheckBoxClicked(bool on) {
    mBidi = on;
    if (!mStore)
        return;
    // Two-way is stored on only with an address: clicking the box on while the field is empty
    // stores "" with false.
    mStore->SetSolvanePrinterAddress(mPrinterIPField, on && !mPrinterIPField.empty());
}

void BonjourModuleModel::setIPAddress() {
    if (mStore)
        mIpAddressField = mStore->GetSolvanePrinterAddress();
}

void BonjourModuleModel::configureButtonClicked() {
    // The earlier browse is stopped before a new one starts, and the table starts empty.
    mTable.Reset();
    StopDiscovery();
    mDiscoveryAvailable = false;
    if (mBrowser) {
        mBrowsing = mBrowser->Start(BrowsedTypes());
        mDiscoveryAvailable = mBrowsing && mBrowser->Available();
        // One below the browser's generation, so the first poll always reads the services; with
        // generation 0 the unsigned value wraps to its maximum and still differs.
        mGeneration = mBrowser->Generation() - 1; // the first poll reads
    }
    // Fills the table at once with whatever the browser already holds.
    PollDiscovery();
    mIpAddressField = mPrinterIPField;
    mWindowRunning = true;
}

std::optional<AddressAlert> BonjourModuleModel::OKClicked() {
    // Checks the window's field, not the area's.
    switch (CheckPrinterAddress(mIpAddressField)) {
    case AddressCheck::kInvalid:
        return InvalidAddressAlert();
    case AddressCheck::kEmpty:
        return MissingAddressAlert();
    case AddressCheck::kValid:
        break;
    }
    StopDiscovery();
    mSelectedIPAddress = mIpAddressField;
    if (mStore)
        mStore->SetSolvanePrinterAddress(mSelectedIPAddress, true);
    mPrinterIPField = mSelectedIPAddress;
    // Stored with two-way on, so the box shows it on.
    mBidi = true;
    // A typed address not in the table leaves the printer name as it was.
    int row = mTable.FindAddress(mSelectedIPAddress);
    if (row >= 0)
        setPrinterNameField(mTable.HostsinBonjour()[row]);
    mWindowRunning = false;
    return std::nullopt;
}

void BonjourModuleModel::clickedCancel() {
    StopDiscovery();
    // Cancel puts the area's address back into the window's field; an empty one turns two-way off.
    mIpAddressField = mPrinterIPField;
    if (mIpAddressField.empty())
        setBIDIStatusON(false);
    mWindowRunning = false;
}

bool BonjourModuleModel::PollDiscovery() {
    if (!mBrowser || !mBrowsing)
        return false;
    bool available = mBrowser->Available();
    // A change in availability alone reports true, even when the generation has not moved.
    bool changed = available != mDiscoveryAvailable;
    mDiscoveryAvailable = available;
    unsigned generation = mBrowser->Generation();
    if (generation == mGeneration)
        return changed;
    mGeneration = generation;
    std::vector<DiscoveredPrinterTable::Row> rows;
    for (const auto& service : mBrowser->Services())
        rows.push_back({service.name, service.address});
    // Rows follow the browser's order; true when the table or the availability changed.
    return mTable.Update(rows) || changed;
}

void BonjourModuleModel::tableDidClickColumn(DiscoveredPrinterTable::Column column) {
    mTable.didClickTableColumn(column);
}

void BonjourModuleModel::UpOrDownArrowKeySelection(int row) {
    mTable.Select(row);
    // Reads the table's selection after Select rather than `row`, so with nothing selected the
    // field keeps its text.
    if (mTable.selectedRowIndex() >= 0)
        mIpAddressField = mTable.IPAddressInBonjour()[mTable.selectedRowIndex()];
}

void BonjourModuleModel::StopDiscovery() {
    if (mBrowser && mBrowsing)
        mBrowser->Stop();
    // Cleared in every case, so a second call does not stop the browser again.
    mBrowsing = false;
}
