// The address area and window drawn offscreen, over the panel's real data
// record and model, with two printers from a fake discovery: what the user
// picks or types is kept and reaches the next panel's two-way launch fields.
#include "QtTestApp.h"

#include "panel/PanelTestSupport.h"
#include "support/FakeDiscovery.h"

#include "panel/ControlsView.h"
#include "panel/PDEData.h"
#include "panel/UI_Panel.h"
#include "panel/views/QtBonjourModuleController.h"
#include "printercomm/BundleStrings.h"
#include "printercomm/SharedMemoryList.h"
#include "printercomm/views/AddressWindow.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// SetUp fills the fake browser, then opens a document panel for the "*Alpha" popup and builds the
// address area from its data record, the panel, the browser and the strings.
class AddressViewsTest : public panel_test::PanelTest, protected panel_test::DocumentPanel {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        vexta_test::EnsureQtApplication();
        // These two printers are in the list before any panel exists, but Services hides them
        // until the window starts the browser.
        browser.Set({{"Vexta Press Room", "192.168.10.21"}, {"accounting-vexta", "192.168.10.7"}});
        OpenPanel();
    }
    void TearDown() override {
        // The area was built from the panel's data and panel pointers, so it is released before
        // ClosePanel tears those down.
        area.reset();
        ClosePanel();
        PanelTest::TearDown();
    }
    // A new print dialog's panel for the same printer.
    void OpenPanel() {
        // The old area goes first, so a second call acts as a new print dialog that reads back
        // only what the previous panel saved.
        area.reset();
        OpenDocumentPanel(Parse(panel_test::Popup("*Alpha")));
        ASSERT_TRUE(panel);
        area = std::make_unique<QtBonjourModuleController>(data.get(), panel.get(), &browser,
                                                           &strings);
        // This is turned off so the test can go on driving the window after clicking configure.
        area->runWindowModally = false;
        panel->Show();
    }
    AddressWindow& Window() { return *area->Window(); }
    // This reads one column's texts in the table's current row order, so after a sort it shows the
    // sorted order; every cell is expected to hold an item.
    std::vector<std::string> Column(int column) {
        std::vector<std::string> texts;
        QTableWidget* table = Window().bonjourTableView();
        for (int row = 0; row < table->rowCount(); ++row)
            texts.push_back(table->item(row, column)->text().toStdString());
        return texts;
    }

    DefaultBundleStrings strings;
    testsupport::FakeBrowser browser;
    std::unique_ptr<QtBonjourModuleController> area;
};

TEST_F(AddressViewsTest, PickedPrinterDrivesTheNextTwoWayLaunch) {
    EXPECT_EQ(panel->GetsBonjourModuleController(), area.get());
    // With two-way off at the start, configure is disabled and the address field is read-only;
    // ticking the box enables both.
    EXPECT_FALSE(area->configureButton()->isEnabled());
    EXPECT_TRUE(area->printerIPFieldWidget()->isReadOnly());
    vexta_test::SaveScreenshot(*area, "address-area-off");

    area->BIDICheckBox()->click();
    EXPECT_FALSE(area->printerIPFieldWidget()->isReadOnly());
    ASSERT_TRUE(area->configureButton()->isEnabled());
    area->configureButton()->click();
    ASSERT_TRUE(Window().isVisible());
    // With no sort chosen yet, the rows keep the order given to Set.
    EXPECT_EQ(Column(0), (std::vector<std::string>{"Vexta Press Room", "accounting-vexta"}));

    // Addresses sort as numbers: .7 before .21.
    Window().bonjourTableView()->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(Column(1), (std::vector<std::string>{"192.168.10.7", "192.168.10.21"}));
    EXPECT_EQ(Window().bonjourTableView()->horizontalHeader()->sortIndicatorSection(), 1);
    // After the sort, row 1 is the .21 printer. Selecting it copies its address into the field.
    Window().bonjourTableView()->selectRow(1);
    EXPECT_EQ(Window().ipAddressField()->text().toStdString(), "192.168.10.21");
    vexta_test::SaveScreenshot(Window(), "address-window");

    Window().OKClicked();
    EXPECT_FALSE(Window().isVisible());
    EXPECT_EQ(area->printerIPFieldWidget()->text().toStdString(), "192.168.10.21");
    // The name comes from the same row as the address, even though the table was sorted by
    // address.
    EXPECT_EQ(area->printerNameField()->text().toStdString(), "Vexta Press Room");
    // Closing the window with OK leaves the browser stopped.
    EXPECT_FALSE(browser.running);
    vexta_test::SaveScreenshot(*area, "address-area-on");

    // Reopening shows what OK saved: two-way on, the address, and both shared-list fields of the
    // launch block ("1" and the address).
    OpenPanel();
    EXPECT_TRUE(area->BIDIStatusON());
    EXPECT_EQ(area->printerIPField(), "192.168.10.21");
    EXPECT_EQ(SharedListFieldText(panel->Block()->twoWayFlag), "1");
    EXPECT_EQ(SharedListFieldText(panel->Block()->printerAddress), "192.168.10.21");
}

// An address with a port raises INVALID_IP_ADDRESS and an empty one raises IP_NOT_CONFIG; after
// each, the window stays open.
TEST_F(AddressViewsTest, InvalidAddressKeepsTheWindowOpenAndCancelRestores) {
    area->BIDICheckBox()->click();
    area->configureButton()->click();
    std::vector<std::string> alerts;
    // Replacing showAlert collects the message keys instead of showing the alerts.
    Window().showAlert = [&](const AddressAlert& alert) { alerts.push_back(alert.messageKey); };
    Window().ipAddressField()->setText("192.168.10.21:631");
    Window().OKClicked();
    Window().ipAddressField()->setText("");
    Window().OKClicked();
    EXPECT_EQ(alerts, (std::vector<std::string>{"INVALID_IP_ADDRESS", "IP_NOT_CONFIG"}));
    EXPECT_TRUE(Window().isVisible());

    Window().clickedCancel();
    EXPECT_FALSE(Window().isVisible());
    // Nothing was kept, so two-way went off with the empty address.
    EXPECT_FALSE(area->BIDICheckBox()->isChecked());
    // The flag starts true, so the false afterwards shows that the call wrote it.
    bool bidi = true;
    EXPECT_EQ(data->GetSolvanePrinterAddress(&bidi), "");
    EXPECT_FALSE(bidi);
}

TEST_F(AddressViewsTest, WithoutDiscoveryTheWindowSaysSoAndTakesATypedAddress) {
    // This is set before configure is clicked, so the window's Start fails: the table stays empty
    // and the status says "unavailable".
    browser.available = false;
    area->BIDICheckBox()->click();
    area->configureButton()->click();
    EXPECT_EQ(Window().bonjourTableView()->rowCount(), 0);
    EXPECT_TRUE(Window().discoveryStatus()->text().contains("unavailable"));
    vexta_test::SaveScreenshot(Window(), "address-window-no-discovery");
    // A host name, not only a numeric address, is accepted.
    Window().ipAddressField()->setText("printer-1.example");
    Window().OKClicked();
    EXPECT_EQ(area->printerIPField(), "printer-1.example");
    // The flag starts false, so the true afterwards shows it was written.
    bool bidi = false;
    EXPECT_EQ(data->GetSolvanePrinterAddress(&bidi), "printer-1.example");
    EXPECT_TRUE(bidi);
}

} // namespace
