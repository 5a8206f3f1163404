// The job-properties module's "Printing Preferences" window, launched the way
// the panel launches it, with the controller simulator and the receiver as
// real processes for its two-way data. The test acts on the modal window from
// inside its event loop, as a user would, then checks what reached the block.
#include "QtTestApp.h"

#include "PPDX/PPDObjects/KWOPPD.h"
#include "panel/PDEBundle.h"
#include "panel/PDEData.h"
#include "panel/UI_Panel.h"
#include "platform/pde/PluginBundle.h"
#include "platform/printing/PrintSession.h"
#include "platform/printing/PrintSystem.h"
#include "printercomm/JPLaunch.h"
#include "printercomm/ServerDataCallbacks.h"
#include "printercomm/ServerDataExchange.h"
#include "printercomm/SharedMemoryList.h"
#include "printercomm/WaitClock.h"
#include "receiver/ReceiverHarness.h"
#include "support/TempFolder.h"
#include "panel/ControlsView.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

namespace {

// Sends only KeyPress events, with key code 0 and the character as the event's text, one event per
// character. The widget's own input rules decide what stays, so "ab c!" can end as "ab c".
void Type(QWidget* widget, const QString& text) {
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
    }
}

// Greyed items stay in the combo's model with Qt::ItemIsEnabled cleared, so indices stay stable.
// Only that flag is read, for row `index` in column 0.
bool ItemEnabled(QComboBox* combo, int index) {
    return combo->model()->flags(combo->model()->index(index, 0)) & Qt::ItemIsEnabled;
}

// Runs `act` on the module's window once it is up (from inside its event loop).
void WhenWindowShows(std::function<void(QDialog&)> act) {
    // Polls every 20 ms by re-arming itself until a visible top-level widget named
    // "PrintingPreferences" exists. It has to be scheduled before mainJP() starts, because the
    // timer fires inside the window's modal loop. If the window never appears, the polling never
    // stops.
    QTimer::singleShot(20, [act] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == "PrintingPreferences" && top->isVisible()) {
                // The static_cast takes for granted that the top-level widget with that name is a
                // QDialog.
                auto* window = static_cast<QDialog*>(top);
                act(*window);
                // A check that failed half-way leaves the window open: close it.
                if (window->isVisible())
                    window->reject();
                // Returning here ends the chain, so `act` runs once and no further timer is armed.
                return;
            }
        // Not up yet, so try again on a new timer. Each retry captures its own copy of `act`.
        WhenWindowShows(act);
    });
}

// Owns the whole chain a launch needs. It is built in Start and taken down partly in TearDown; the
// members are destroyed in reverse order of declaration.
class PrintingPreferencesTest : public ::testing::Test {
protected:
    // With `twoWay` the controller starts before KWO_ROOT is set and the receiver after it. A
    // failed ASSERT here returns only from Start, not from the test.
    void Start(bool twoWay) {
        vexta_test::EnsureQtApplication();
        if (twoWay) {
            ASSERT_TRUE(harness.StartController());
        }
        root.emplace("KWO_ROOT", harness.Root());
        setenv("LANGUAGE", "en", 1);
        unsetenv("VEXTA_PRINTERS");
        unsetenv("VEXTA_JP_SCRIPT");
        if (twoWay) {
            receiver = harness.StartReceiver();
            ASSERT_TRUE(receiver->Started());
        }
        system = platform::printing::CreateLocalPrintSystem();
        session = std::make_unique<platform::printing::PrintSession>(*system);
        // The test queue must be in the local print system; its PPD path feeds `document` below.
        std::optional<platform::printing::Printer> printer = system->FindPrinter("Vexta_Sample");
        ASSERT_TRUE(printer);
        session->SetCurrentPrinter(*printer);
        platform::printing::SetCurrentPrintSession(session.get());
        SetServerDataCallbackClock(nullptr);
        // Points the launcher at the job-properties module built under VEXTA_BINARY_DIR, which
        // mainJP() later runs.
        SetJPModulePath(std::string(VEXTA_BINARY_DIR) + "/apps/kwojp2/libkwojp2.dylib");

        bundle = platform::pde::PluginBundle::Open(std::string(VEXTA_SOURCE_DIR) +
                                                   "/bundle/VextaFeaturesPDE.plugin");
        ASSERT_TRUE(bundle);
        // English is chosen so the greyed-item reasons match the English texts the tests expect.
        bundle->SetPreferredLanguages({"en"});
        PDEBundle::InitBundle(bundle.get());
        // Where the model puts its copy of the PPD for the module.
        std::filesystem::create_directories(harness.Root() + "/private/etc/cups/ppd");
        document.reset(new KWOPPD(FileRef(printer->ppdPath), 0));
        data = std::make_unique<PDEData>(document.get(), "Vexta_Sample", session.get());
        // The model fills the block as it does for every launch.
        panel = std::make_unique<UI_Panel>(data.get());
        // Borrowed from `panel`. It stays valid only until TearDown resets `panel`.
        block = panel->Block();
        if (twoWay) {
            // The block's two-way flag and printer address are written as text, ahead of the
            // server data exchange.
            SetSharedListFieldText(block->twoWayFlag, "1");
            SetSharedListFieldText(block->printerAddress, "127.0.0.1");
            SystemWaitClock clock;
            ServerDataExchange exchange(*system, clock);
            // Blocks until the simulator answers for the local PPD copy. Anything other than Found
            // stops Start, so the window never opens without the controller's data.
            ASSERT_EQ(exchange
                          .RequestFullServerData(*session->CurrentPrinter(), "127.0.0.1",
                                                 data->LocalPPDPath(), ":DK:KWSimulation")
                          .outcome,
                      WaitResult::Found);
            // Clears the polling state that the exchange above left, before the module starts.
            ResetServerDataPollingState();
        }
    }

    // Teardown runs opposite to construction: the panel goes before the data it was built on, and
    // the data before its document. The bundle is unhooked before the fixture destroys it. The
    // receiver is stopped only when the two-way path started one.
    void TearDown() override {
        panel.reset();
        data.reset();
        document.reset();
        PDEBundle::InitBundle(nullptr);
        platform::printing::SetCurrentPrintSession(nullptr);
        randomStringForBIDIFile.clear();
        if (receiver)
            receiver->Stop();
    }

    // Copies the first SharedListStoredEntryCount key/value pairs into a map. A repeated key keeps
    // its last value. Cancel compares two such snapshots.
    std::map<std::string, std::string> Entries() const {
        std::map<std::string, std::string> entries;
        for (size_t i = 0; i < SharedListStoredEntryCount(*block); ++i)
            entries[std::string(SharedListFieldText(block->keys[i]))] =
                SharedListFieldText(block->values[i]);
        return entries;
    }

    // `document` is declared after `bundle` and before `data`, so at destruction the document goes
    // after the data and panel that point into it.
    struct DocumentDeleter {
        void operator()(KWOPPD* d) const { delete d; }
    };
    vexta::testing::ReceiverHarness harness;
    std::optional<testsupport::ScopedEnv> root;
    std::unique_ptr<vexta::testing::ChildProcess> receiver;
    std::unique_ptr<platform::printing::PrintSystem> system;
    std::unique_ptr<platform::printing::PrintSession> session;
    std::unique_ptr<platform::pde::PluginBundle> bundle;
    std::unique_ptr<KWOPPD, DocumentDeleter> document;
    std::unique_ptr<PDEData> data;
    std::unique_ptr<UI_Panel> panel;
    SharedMemoryList* block = nullptr;
};

// Runs the module with the controller simulator, acts on each tab, and checks the block after OK.
TEST_F(PrintingPreferencesTest, TwoWayWindowShowsTheControllerAndItsChangesReachTheBlock) {
    Start(true);
    bool acted = false;
    WhenWindowShows([&](QDialog& window) {
        acted = true;
        auto* tabs = window.findChild<QTabWidget*>("sections");
        ASSERT_TRUE(tabs);
        EXPECT_EQ(tabs->count(), 3); // options, watermarks, printer

        // A preset fills the settings through the preset data callback.
        auto* presets = window.findChild<QComboBox*>("presets");
        ASSERT_TRUE(presets);
        ASSERT_EQ(presets->count(), 4);
        EXPECT_EQ(presets->itemText(3), QString::fromUtf8("Prüfdruck"));
        presets->setCurrentIndex(1);
        // The signal is emitted by hand because setCurrentIndex only emits currentIndexChanged.
        // The preset callback listens on `activated`, as a user's choice would trigger it.
        presets->activated(1); // "Draft": grayscale
        auto* colour = window.findChild<QComboBox*>("*KWColorMode");
        ASSERT_TRUE(colour);
        EXPECT_EQ(colour->currentText(), "Grayscale");

        // Without a finisher no stapling: greyed, with the reason.
        auto* staple = window.findChild<QComboBox*>("*KWStaple");
        ASSERT_TRUE(staple);
        // Item 1 is disabled, not removed, and it carries its reason as a tool tip.
        EXPECT_FALSE(ItemEnabled(staple, 1));
        EXPECT_EQ(staple->itemData(1, Qt::ToolTipRole).toString(),
                  "Not available with Finisher: Not Installed");
        EXPECT_TRUE(ItemEnabled(staple, 0)); // selected

        // Tray 1 excludes A3; the selected page size is never greyed.
        auto* slot = window.findChild<QComboBox*>("*InputSlot");
        auto* pageSize = window.findChild<QComboBox*>("*PageSize");
        ASSERT_TRUE(slot && pageSize);
        // Index 1 is "Tray 1", as its tool tip below says. Choosing it greys page size row 2.
        slot->setCurrentIndex(1);
        slot->activated(1);
        EXPECT_FALSE(ItemEnabled(pageSize, 2));
        EXPECT_EQ(pageSize->itemData(2, Qt::ToolTipRole).toString(),
                  "Not available with Paper Source: Tray 1");
        EXPECT_TRUE(ItemEnabled(pageSize, pageSize->currentIndex()));

        // A job note takes what its flags allow.
        auto* note = window.findChild<QLineEdit*>("*Notes1");
        ASSERT_TRUE(note);
        // The '!' is refused, so the note keeps "ab c".
        Type(note, "ab c!");
        EXPECT_EQ(note->text(), "ab c");
        // SaveScreenshot returns the path it wrote; an empty path means nothing was saved.
        EXPECT_FALSE(vexta_test::SaveScreenshot(window, "printing-preferences-options").empty());

        // The controller's status: toner bars, trays, and a refresh.
        tabs->setCurrentIndex(2);
        auto* cyan = window.findChild<QProgressBar*>("toner-Cyan");
        ASSERT_TRUE(cyan);
        // Toner and tray values come from the simulator's answer to the full request in Start.
        EXPECT_EQ(cyan->value(), 82);
        auto* trays = window.findChild<QTableWidget*>("trays");
        ASSERT_TRUE(trays);
        EXPECT_EQ(trays->rowCount(), 3);
        EXPECT_EQ(trays->item(0, 0)->text(), "Tray 1");
        // After the refresh, both widgets are looked up again rather than reusing `trays`.
        window.findChild<QPushButton*>("refreshStatus")->click();
        EXPECT_EQ(window.findChild<QTableWidget*>("trays")->rowCount(), 3);
        EXPECT_EQ(window.findChild<QProgressBar*>("toner-Black")->value(), 9);
        EXPECT_FALSE(vexta_test::SaveScreenshot(window, "printing-preferences-printer").empty());

        // A new watermark, edited and chosen for the job.
        tabs->setCurrentIndex(1);
        auto* list = window.findChild<QListWidget*>("watermarkList");
        ASSERT_TRUE(list);
        const int before = list->count();
        // Buttons are matched by their visible text, and every match is clicked.
        for (QPushButton* button : window.findChildren<QPushButton*>())
            if (button->text() == "New Watermark")
                button->click();
        ASSERT_EQ(list->count(), before + 1);
        QLineEdit* text = nullptr;
        // The watermark text editor is told apart by its 255-character limit; if several match,
        // the last one wins.
        for (QLineEdit* field : tabs->widget(1)->findChildren<QLineEdit*>())
            if (field->maxLength() == 255)
                text = field;
        ASSERT_TRUE(text);
        text->selectAll();
        Type(text, "CONFIDENTIAL");
        // A default watermark says CONFIDENTIAL too: the rows tell them apart.
        EXPECT_EQ(list->item(before)->text(), QString::fromUtf8("CONFIDENTIAL (Helvetica 48 pt, 45°)"));
        // The angle spin box is the one with the degree suffix. The value 30 reappears at the end
        // as ",300," in the stored text.
        for (QSpinBox* spin : tabs->widget(1)->findChildren<QSpinBox*>())
            if (spin->suffix() == QString::fromUtf8("°"))
                spin->setValue(30);
        // A second one of the same text: the rows still tell them apart.
        for (QPushButton* button : window.findChildren<QPushButton*>())
            if (button->text() == "New Watermark")
                button->click();
        // The same field is reused; the test expects it to now edit the second new row.
        text->selectAll();
        Type(text, "CONFIDENTIAL");
        ASSERT_EQ(list->count(), before + 2);
        EXPECT_TRUE(list->item(before)->text().startsWith("CONFIDENTIAL ("));
        EXPECT_TRUE(list->item(before + 1)->text().startsWith("CONFIDENTIAL ("));
        EXPECT_NE(list->item(before)->text(), list->item(before + 1)->text());
        // Seven watermarks are stored after two were added, so `before` is 5. The row chosen here
        // is read back as watermarkTexts[5], and "*KW_WATERMARK" then reads "6".
        list->setCurrentRow(before);
        window.findChild<QCheckBox*>("useWatermark")->click();
        EXPECT_FALSE(vexta_test::SaveScreenshot(window, "printing-preferences-watermarks").empty());

        // OK ends the modal loop, and mainJP() returns.
        window.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });

    // mainJP() returns 0 for OK as well as Cancel; the choice is told apart by the block's
    // `result` field, "0" here and "1" in the Cancel test.
    ASSERT_EQ(mainJP(), 0);
    ASSERT_TRUE(acted);
    EXPECT_EQ(SharedListFieldText(block->result), "0");
    auto entries = Entries();
    // The block holds choice keywords, not display texts: "Gray" for "Grayscale" and "Tray1" for
    // "Tray 1".
    EXPECT_EQ(entries["KWColorMode"], "Gray");
    EXPECT_EQ(entries["KWDuplex"], "None");
    EXPECT_EQ(entries["InputSlot"], "Tray1");
    EXPECT_EQ(entries["Notes1"], "ab c");
    EXPECT_EQ(entries["*KW_WATERMARK"], "6");
    const long watermarks = SharedListFieldNumber(block->watermarkCount);
    ASSERT_EQ(watermarks, 7);
    std::string_view added = SharedListFieldText(block->watermarkTexts[5]);
    EXPECT_TRUE(added.ends_with(",CONFIDENTIAL")) << added;
    EXPECT_NE(added.find(",300,"), std::string_view::npos) << added;
}

// Without two-way there are no presets. A changed duplex choice must be dropped on Cancel.
TEST_F(PrintingPreferencesTest, CancelReturnsOneAndChangesNothing) {
    Start(false);
    // The snapshot is taken before the launch, so any write by the module would show as a
    // difference.
    auto before = Entries();
    bool acted = false;
    WhenWindowShows([&](QDialog& window) {
        acted = true;
        EXPECT_EQ(window.findChild<QComboBox*>("presets"), nullptr); // no two-way, no presets
        auto* duplex = window.findChild<QComboBox*>("*KWDuplex");
        ASSERT_TRUE(duplex);
        duplex->setCurrentIndex(2);
        duplex->activated(2);
        window.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    });
    ASSERT_EQ(mainJP(), 0);
    ASSERT_TRUE(acted);
    EXPECT_EQ(SharedListFieldText(block->result), "1");
    EXPECT_EQ(Entries(), before);
}

} // namespace
