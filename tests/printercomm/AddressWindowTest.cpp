// The address area and window without a display: address checks, the name
// field's cut, the discovered-printer table, the window's OK and Cancel
// rules, the check box, and resolving a queue's service name, with fake
// discovery.
#include "printercomm/BonjourIPDiscovery.h"
#include "printercomm/BonjourModuleModel.h"
#include "printercomm/PrinterAddressStore.h"
#include "printercomm/PrinterAddressText.h"

#include "support/FakeDiscovery.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Table = DiscoveredPrinterTable;

// Tests the address-entry logic without a display. Free functions check an address and shorten a
// printer name for its field. DiscoveredPrinterTable keeps discovered printers with sorting and
// selection, and BonjourModuleModel ties together the panel's address field, the window's address
// field, the two-way check box and that table. BonjourIPDiscovery turns a queue's device URL into
// a service name and an address. The model is built on this recording store, which keeps every
// stored address and two-way flag in call order and returns the last address, and on a fake
// browser whose Set decides what the next open or poll sees, so each test checks what was stored
// and when browsing starts and stops.
struct RecordingStore : PrinterAddressStore {
    bool SetSolvanePrinterAddress(std::string_view address, bool bidi) override {
        stored.emplace_back(std::string(address), bidi);
        return true;
    }
    std::string GetSolvanePrinterAddress() override {
        return stored.empty() ? "" : stored.back().first;
    }
    std::vector<std::pair<std::string, bool>> stored;
};

// Only host names and dotted addresses pass: a port, an inner or leading space, an IPv6 form,
// non-ASCII text and a slash are invalid. Empty text has its own result, which the window shows
// with a different message.
TEST(PrinterAddressText, AcceptsOnlyNamesAndDottedAddresses) {
    struct Case {
        const char* text;
        AddressCheck expected;
    } cases[] = {
        {"10.0.0.5", AddressCheck::kValid},
        {"printer-1.example", AddressCheck::kValid},
        {"10.0.0.5:631", AddressCheck::kInvalid},
        {"office printer", AddressCheck::kInvalid},
        {" 10.0.0.5", AddressCheck::kInvalid},
        {"fe80::1", AddressCheck::kInvalid},
        {"caf\xC3\xA9.local", AddressCheck::kInvalid},
        {"a/../b", AddressCheck::kInvalid},
        {"", AddressCheck::kEmpty},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckPrinterAddress(c.text), c.expected) << c.text;
}

// The field holds 38 characters, counted as characters, not bytes. Fifty characters with spaces at
// 20 and 40 are cut at the space at 20, dropping it. Without a space the cut falls at 38
// characters, which is 76 bytes for the two-byte text, so no character is split. A leading space
// is not used as a cut point.
TEST(PrinterAddressText, LongNamesAreCutAtTheirLastSpaceWithinTheField) {
    std::string fifty(50, 'x');
    fifty[20] = fifty[40] = ' ';
    std::string noSpace(45, 'n');
    std::string accented;
    for (int i = 0; i < 40; ++i)
        accented += "\xC3\xA9"; // 40 two-byte characters
    struct Case {
        std::string name, expected;
    } cases[] = {
        {fifty, fifty.substr(0, 20)},
        {"Vexta Production Printer", "Vexta Production Printer"},
        {std::string(38, 'a'), std::string(38, 'a')},
        {noSpace, noSpace.substr(0, 38)},
        {accented, accented.substr(0, 76)},
        {" " + noSpace, (" " + noSpace).substr(0, 38)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrinterNameForField(c.name), c.expected) << c.name;
}

// Fills the table through a single Update, the same path discovery uses.
Table Filled(std::vector<Table::Row> rows) {
    Table table;
    table.Update(rows);
    return table;
}

TEST(DiscoveredPrinterTable, HeaderClicksSortBothColumnsTogetherInTurn) {
    Table table = Filled({{"beta", "10.0.0.10"}, {"Alpha", "10.0.0.9"}, {"gamma", "9.1.1.1"}});
    table.didClickTableColumn(Table::kNameColumn);
    EXPECT_EQ(table.HostsinBonjour(), (std::vector<std::string>{"Alpha", "beta", "gamma"}));
    EXPECT_EQ(table.IPAddressInBonjour(),
              (std::vector<std::string>{"10.0.0.9", "10.0.0.10", "9.1.1.1"}));
    EXPECT_EQ(table.Indicator(Table::kNameColumn), Table::kAscendingIndicator);

    // The direction turns with every click, whichever column.
    table.didClickTableColumn(Table::kAddressColumn);
    EXPECT_EQ(table.IPAddressInBonjour(),
              (std::vector<std::string>{"10.0.0.10", "10.0.0.9", "9.1.1.1"}));
    EXPECT_EQ(table.HostsinBonjour(), (std::vector<std::string>{"beta", "Alpha", "gamma"}));
    EXPECT_EQ(table.Indicator(Table::kAddressColumn), Table::kDescendingIndicator);
    EXPECT_EQ(table.Indicator(Table::kNameColumn), Table::kNoIndicator);

    table.didClickTableColumn(Table::kAddressColumn);
    EXPECT_EQ(table.IPAddressInBonjour(),
              (std::vector<std::string>{"9.1.1.1", "10.0.0.9", "10.0.0.10"}));
}

// Rows are matched by name: beta keeps its place and its selection even when its address changes
// to 10.0.0.7. Update returns false when only the order of the incoming rows differs.
TEST(DiscoveredPrinterTable, UpdatesKeepPlacesOrderAndSelection) {
    Table table = Filled({{"beta", "10.0.0.2"}, {"Alpha", "10.0.0.1"}});
    table.Select(0);
    // Unsorted: a newcomer goes last, a leaver closes its gap.
    EXPECT_TRUE(table.Update({{"Alpha", "10.0.0.1"}, {"beta", "10.0.0.2"}, {"Cyan", "10.0.0.3"}}));
    EXPECT_EQ(table.HostsinBonjour(), (std::vector<std::string>{"beta", "Alpha", "Cyan"}));
    EXPECT_FALSE(table.Update({{"Cyan", "10.0.0.3"}, {"Alpha", "10.0.0.1"}, {"beta", "10.0.0.2"}}));

    // Sorting by name moves beta from row 0 to row 1, and the selection follows it.
    table.didClickTableColumn(Table::kNameColumn);
    EXPECT_EQ(table.selectedRowIndex(), 1); // beta, wherever it went
    // In sorted mode, the newcomer Aqua is placed by the sort, not appended.
    EXPECT_TRUE(table.Update({{"Alpha", "10.0.0.1"}, {"beta", "10.0.0.7"}, {"Aqua", "10.0.0.4"}}));
    EXPECT_EQ(table.HostsinBonjour(), (std::vector<std::string>{"Alpha", "Aqua", "beta"}));
    EXPECT_EQ(table.objectValue(Table::kAddressColumn, 2), "10.0.0.7");
    EXPECT_EQ(table.selectedRowIndex(), 2);
    EXPECT_EQ(table.printerSelected(), "beta");

    // When the selected printer leaves, the selection becomes -1, and a row index past the end
    // gives an empty value.
    EXPECT_TRUE(table.Update({{"Alpha", "10.0.0.1"}}));
    EXPECT_EQ(table.selectedRowIndex(), -1);
    EXPECT_EQ(table.objectValue(Table::kNameColumn, 5), "");
}

class AddressWindowTest : public ::testing::Test {
protected:
    // The store and the browser are declared before the model, so they are built first and outlive
    // the model, which holds pointers to both.
    RecordingStore store;
    testsupport::FakeBrowser browser;
    BonjourModuleModel model{&store, &browser};
};

TEST_F(AddressWindowTest, OpeningBrowsesAndCopiesTheAreaAddress) {
    // The window's field is copied from the panel's address when the window opens.
    model.setprinterIPField("10.1.1.1");
    browser.Set({{"Press Room", "10.0.0.21"}});
    model.configureButtonClicked();
    EXPECT_TRUE(model.bonjourWindowSessionRunning());
    // Opening starts browsing two service types, in this order.
    EXPECT_EQ(browser.started, (std::vector<std::string>{"_printer._tcp", "_ipp._tcp"}));
    EXPECT_TRUE(model.DiscoveryAvailable());
    EXPECT_EQ(model.ipAddressField(), "10.1.1.1");
    ASSERT_EQ(model.Table().numberOfRows(), 1);

    browser.Set({{"Press Room", "10.0.0.21"}, {"Lab", "10.0.0.5"}});
    // A poll returns true only when the rows change, so the second poll of the same list returns
    // false.
    EXPECT_TRUE(model.PollDiscovery());
    EXPECT_FALSE(model.PollDiscovery());
    // Row 1 is Lab, appended after Press Room; selecting it copies its address into the window's
    // field.
    model.UpOrDownArrowKeySelection(1);
    EXPECT_EQ(model.ipAddressField(), "10.0.0.5");
    EXPECT_EQ(model.Table().printerSelected(), "Lab");
}

TEST_F(AddressWindowTest, OkKeepsAValidAddressAndShowsItsPrinterName) {
    model.setBIDIStatusON(true);
    browser.Set({{"Vexta Production Printer On The Second Floor East", "10.0.0.5"}});
    model.configureButtonClicked();
    model.UpOrDownArrowKeySelection(0);
    // No alert means OK succeeded: the window closes, the browser stops, and one address is stored
    // with the box's state. The panel shows the address, and the name field shows the printer's
    // name cut to 31 characters at its last space within 38.
    EXPECT_FALSE(model.OKClicked());
    EXPECT_FALSE(model.bonjourWindowSessionRunning());
    EXPECT_FALSE(browser.running);
    ASSERT_EQ(store.stored.size(), 1u);
    EXPECT_EQ(store.stored[0], std::make_pair(std::string("10.0.0.5"), true));
    EXPECT_EQ(model.getprinterIPField(), "10.0.0.5");
    EXPECT_EQ(model.selectedIPAddress(), "10.0.0.5");
    EXPECT_EQ(model.printerNameField(), "Vexta Production Printer On The");
}

TEST_F(AddressWindowTest, OkRefusesInvalidAndEmptyAddressesAndStaysOpen) {
    model.setBIDIStatusON(true);
    model.setprinterIPField("10.0.0.2");
    model.configureButtonClicked();
    struct Case {
        const char* text;
        const char* messageKey;
    } cases[] = {{"10.0.0.5:631", "INVALID_IP_ADDRESS"},
                 {"my printer", "INVALID_IP_ADDRESS"},
                 {"", "IP_NOT_CONFIG"}};
    // An invalid address and an empty one get different message keys but the same informative key
    // and string table. Each alert leaves the window open, stores nothing and leaves the panel
    // field at 10.0.0.2.
    for (const Case& c : cases) {
        model.setIpAddressField(c.text);
        auto alert = model.OKClicked();
        ASSERT_TRUE(alert) << c.text;
        EXPECT_EQ(alert->messageKey, c.messageKey);
        EXPECT_EQ(alert->informativeKey, "PRESS_OKAY");
        EXPECT_EQ(alert->table, "BidiStrings");
        EXPECT_TRUE(model.bonjourWindowSessionRunning());
    }
    EXPECT_TRUE(store.stored.empty());
    EXPECT_EQ(model.getprinterIPField(), "10.0.0.2");
    EXPECT_TRUE(browser.running); // still listing while the user corrects
}

TEST_F(AddressWindowTest, CancelRestoresTheFieldAndDropsTwoWayWithoutAnAddress) {
    // Cancel drops the edit and puts the panel's address back into the window's field. Two-way
    // stays on only when that address is not empty, and the browser is stopped once for every
    // start over both rounds.
    for (const char* shown : {"10.0.0.2", ""}) {
        model.setBIDIStatusON(true);
        model.setprinterIPField(shown);
        model.configureButtonClicked();
        model.setIpAddressField("10.9.9.9");
        model.clickedCancel();
        EXPECT_FALSE(model.bonjourWindowSessionRunning());
        EXPECT_EQ(model.ipAddressField(), shown);
        EXPECT_EQ(model.isBIDIEnabled(), *shown != '\0') << shown;
    }
    EXPECT_TRUE(store.stored.empty());
    EXPECT_EQ(browser.stops, browser.starts);
}

TEST_F(AddressWindowTest, CheckBoxStoresTheShownAddressAndSetsTheLook) {
    model.setprinterIPField("10.0.0.5");
    // Every click stores the panel's address with the box's new state, including an empty address;
    // on, the address is editable, the fields are not greyed and the configure button is enabled.
    model.BIDICheckBoxClicked(true);
    EXPECT_TRUE(model.AddressEditable());
    EXPECT_FALSE(model.FieldsGreyed());
    EXPECT_TRUE(model.ConfigureButtonEnabled());
    model.BIDICheckBoxClicked(false);
    EXPECT_FALSE(model.AddressEditable());
    EXPECT_TRUE(model.FieldsGreyed());
    EXPECT_FALSE(model.ConfigureButtonEnabled());
    model.setprinterIPField("");
    model.BIDICheckBoxClicked(true);
    EXPECT_EQ(store.stored, (std::vector<std::pair<std::string, bool>>{
                                {"10.0.0.5", true}, {"10.0.0.5", false}, {"", false}}));

    // setBIDIStatusON only shows; a launch greys the button whatever the box.
    model.setBIDIStatusON(true);
    // The configure button is disabled with the box on, and nothing more is stored.
    model.greyoutConfigureButton(false);
    EXPECT_FALSE(model.ConfigureButtonEnabled());
    EXPECT_EQ(store.stored.size(), 3u);
}

TEST_F(AddressWindowTest, TypedPanelAddressIsCheckedBeforeItIsKept) {
    model.BIDICheckBoxClicked(true);
    model.setprinterIPField("10.0.0.5");
    // A trailing space makes the address invalid, and the panel keeps its previous value; a valid
    // name is stored with the box's state.
    auto alert = model.printerIPFieldEdited("10.0.0.6 ");
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->messageKey, "INVALID_IP_ADDRESS");
    EXPECT_EQ(model.getprinterIPField(), "10.0.0.5");
    EXPECT_FALSE(model.printerIPFieldEdited("printer-2.example"));
    EXPECT_EQ(store.stored.back(), std::make_pair(std::string("printer-2.example"), true));
}

TEST_F(AddressWindowTest, EmptiedPanelAddressTurnsTwoWayOffInTheBoxAsInTheList) {
    model.BIDICheckBoxClicked(true);
    EXPECT_FALSE(model.printerIPFieldEdited("10.0.0.5"));
    // Emptying the field stores an empty address with two-way off, and turns the box off with the
    // greyed look.
    EXPECT_FALSE(model.printerIPFieldEdited(""));
    EXPECT_EQ(store.stored.back(), std::make_pair(std::string(), false));
    EXPECT_FALSE(model.isBIDIEnabled());
    EXPECT_TRUE(model.FieldsGreyed());
    EXPECT_FALSE(model.ConfigureButtonEnabled());
}

TEST(AddressWindowDiscovery, WithoutADaemonTheWindowStillWorks) {
    RecordingStore store;
    testsupport::FakeBrowser browser;
    browser.available = false;
    // First a browser that reports no daemon, then no browser at all. In both cases the window
    // opens with an empty table and OK still stores the typed address, which gives the two stored
    // entries.
    for (platform::discovery::ServiceBrowser* used :
         {static_cast<platform::discovery::ServiceBrowser*>(&browser),
          static_cast<platform::discovery::ServiceBrowser*>(nullptr)}) {
        BonjourModuleModel model(&store, used);
        model.configureButtonClicked();
        EXPECT_FALSE(model.DiscoveryAvailable());
        EXPECT_EQ(model.Table().numberOfRows(), 0);
        model.setIpAddressField("10.0.0.8");
        EXPECT_FALSE(model.OKClicked());
    }
    EXPECT_EQ(store.stored.size(), 2u);
}

TEST(BonjourIPDiscovery, ResolvesTheServiceNameOfTheDeviceURL) {
    using platform::discovery::ServiceAddress;
    testsupport::FakeResolver resolver;
    resolver.answers["Office"] = {{"fe80::1", false}, {"10.0.0.5", true}};
    resolver.answers["Office Printer"] = {{"10.0.0.6", true}};
    resolver.answers["Lab"] = {{"fe80::2", false}};

    // The service name is the URL's host up to the service type, with %20 decoded. An _ipp URL
    // searches both service types and a _printer URL only one, and a "local" without a dot or a
    // query string still parses. Lab keeps its name but has no address; Gone gets no answer and no
    // name.
    struct Case {
        const char* url;
        const char* service;
        std::vector<std::string> types;
        const char* address; // empty: not resolved
    } cases[] = {
        {"dnssd://Office._ipp._tcp.local./",
         "Office",
         {"_printer._tcp.", "_ipp._tcp."},
         "10.0.0.5"},
        {"mdns://Office%20Printer._printer._tcp.local./",
         "Office Printer",
         {"_printer._tcp."},
         "10.0.0.6"},
        {"dnssd://Office%20Printer._ipp._tcp.local/?uuid=1-2",
         "Office Printer",
         {"_printer._tcp.", "_ipp._tcp."},
         "10.0.0.6"},
        {"dnssd://Lab._printer._tcp.local./", "Lab", {"_printer._tcp."}, ""},
        {"dnssd://Gone._printer._tcp.local./", "", {"_printer._tcp."}, ""},
    };
    for (const Case& c : cases) {
        resolver.calls.clear();
        auto discovery = BonjourIPDiscovery::initWithPrinterBonjourURL(c.url, &resolver);
        // Each discovery makes exactly one resolve call, in the "local." domain with a two-second
        // timeout.
        ASSERT_EQ(resolver.calls.size(), 1u) << c.url;
        EXPECT_EQ(resolver.calls[0].types, c.types) << c.url;
        EXPECT_EQ(resolver.calls[0].domain, "local.");
        EXPECT_EQ(resolver.calls[0].timeout, std::chrono::milliseconds(2000));
        EXPECT_EQ(discovery->printAddress(), c.address) << c.url;
        EXPECT_EQ(discovery->didResolve(), *c.address != '\0') << c.url;
        EXPECT_EQ(discovery->ServiceName(), c.service) << c.url;
    }
}

} // namespace
