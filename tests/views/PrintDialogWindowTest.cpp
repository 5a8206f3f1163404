// The print dialog window offscreen: what it shows for a queue, how its
// choices reach the panels (a recording plug-in), Print and Cancel by mouse
// and keyboard, widget scripts, and the real panel's tab with screenshots.
#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include "PrintDialogHost.h"
#include "PrintDialogWindow.h"
#include "QtTestApp.h"
#include "QueuePapers.h"
#include "WidgetScriptRunner.h"
#include "platform/cf/CFArray.h"
#include "platform/cf/CFDictionary.h"
#include "platform/cf/CFString.h"
#include "platform/cf/PropertyList.h"
#include "host/RecordingHostFixture.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;
using testsupport::ReadText;

namespace {

using host_test::kSamplePPD;
const std::string kPlugIns = std::string(VEXTA_BINARY_DIR) + "/plugins";

void PressKey(QWidget& window, Qt::Key key) {
    QWidget* target = window.focusWidget() ? window.focusWidget() : &window;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

// Chooses `index` of a pop-up as the user does.
void Choose(QComboBox* combo, int index) {
    ASSERT_GE(index, 0);
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
}

class PrintDialogWindowTest : public host_test::RecordingHostTest {
protected:
    void SetUp() override {
        vexta_test::EnsureQtApplication();
        ASSERT_NO_FATAL_FAILURE(WritePrinters({"Vexta_Sample", "Refused_Queue"}));
        InstallRecordingPlugIn();
        mDocument = QString::fromStdString(mRoot.Write("doc.ps", "%!PS\nshowpage\n"));
    }

    std::unique_ptr<PrintDialogHost> MakeHost(const std::string& plugIns) {
        return std::make_unique<PrintDialogHost>(mSystem, std::vector<std::string>{plugIns},
                                                 SavedPrintSettings(mRoot / "config"),
                                                 mTranscript);
    }

    std::ostringstream mTranscript;
    QString mDocument;
};

TEST_F(PrintDialogWindowTest, ShowsTheQueuesPapersAndOneTabPerPanel) {
    auto host = MakeHost(mRoot / "plugins");
    PrintDialogWindow window(*host, mDocument);
    ASSERT_TRUE(window.openQueue(QStringLiteral("Vexta_Sample")));

    QComboBox* queues = window.queueChooser();
    ASSERT_EQ(queues->count(), 2);
    EXPECT_EQ(queues->itemText(1), QStringLiteral("Refused_Queue"));

    // The PPD's papers by name, then the custom size; the PPD's default chosen.
    QueuePapers papers = QueuePapers::Read(kSamplePPD);
    QComboBox* paper = window.paperChooser();
    ASSERT_EQ(static_cast<size_t>(paper->count()), papers.Papers().size() + 1);
    for (size_t i = 0; i < papers.Papers().size(); ++i)
        EXPECT_EQ(paper->itemData(static_cast<int>(i)).toString().toStdString(),
                  papers.Papers()[i].name);
    EXPECT_EQ(paper->currentData().toString(), QStringLiteral("A4"));
    EXPECT_FALSE(window.customWidthBox()->isEnabled());

    // The panel's tab carries its name; a panel without a view gets a note.
    ASSERT_EQ(window.tabs()->count(), 2);
    EXPECT_EQ(window.tabs()->tabText(1), QStringLiteral("Recorder"));
    EXPECT_NE(window.tabs()->widget(1)->findChild<QLabel*>(QStringLiteral("noPanelView")),
              nullptr);

    // Another queue: the old panel goes, the new queue has none; an unknown queue is refused.
    Calls();
    Choose(queues, 1);
    EXPECT_EQ(window.tabs()->count(), 1);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"shouldHide", "close canceled", "dealloc",
                                                 "no panel"}));
    EXPECT_TRUE(window.printButton()->isEnabled());
    QString error;
    EXPECT_FALSE(window.openQueue(QStringLiteral("Nowhere"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("Nowhere")));
}

TEST_F(PrintDialogWindowTest, ChoicesReachThePanelAndReturnPrints) {
    auto host = MakeHost(mRoot / "plugins");
    PrintDialogWindow window(*host, mDocument);
    ASSERT_TRUE(window.openQueue(QString()));
    window.show();
    Calls();

    // A paper of the list, then a custom size: each is a paper change the panel sees.
    Choose(window.paperChooser(), window.paperChooser()->findData(QStringLiteral("Letter")));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"paper-changed", "willShow Letter"}));
    Choose(window.paperChooser(), window.paperChooser()->count() - 1);
    ASSERT_TRUE(window.customWidthBox()->isEnabled());
    window.customWidthBox()->setValue(100);
    Q_EMIT window.customWidthBox()->editingFinished();
    const auto& custom = host->CurrentPageFormat()->GetPaper();
    EXPECT_TRUE(custom.customPaper);
    EXPECT_NEAR(custom.unadjustedPaperRect.right, 100 * 72 / 25.4, 0.01);
    EXPECT_NEAR(custom.unadjustedPaperRect.bottom, 279.4 * 72 / 25.4, 0.01); // Letter's height
    std::vector<std::string> calls = Calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), "willShow Custom");

    Choose(window.orientationChooser(), 1);
    window.copiesBox()->setValue(3);
    EXPECT_EQ(static_cast<int>(host->CurrentPageFormat()->GetOrientation()), 2);
    EXPECT_EQ(host->Settings()->GetNumber(PrintDialogHost::kCopiesKey), 3.0);

    // The panel's tab in front and back again.
    window.tabs()->setCurrentIndex(1);
    window.tabs()->setCurrentIndex(0);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"willShow Custom", "shouldHide"}));

    PressKey(window, Qt::Key_Return);
    EXPECT_EQ(window.outcome(), PrintDialogWindow::Outcome::Printed);
    EXPECT_EQ(window.jobId(), 1);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"save ", "shouldPrint", "close printed",
                                                 "dealloc"}));
    EXPECT_FALSE(host->IsOpen());
    auto options = cf::ReadPropertyListFile(Output("Vexta_Sample") + "/1.options.plist");
    auto* dict = cf::As<cf::Dictionary>(options.get());
    ASSERT_TRUE(dict);
    auto* copies = dict->GetValueAs<cf::String>("copies");
    ASSERT_TRUE(copies);
    EXPECT_EQ(copies->ToUTF8(), "3");
    EXPECT_EQ(window.tabs()->count(), 1);
}

TEST_F(PrintDialogWindowTest, KeyboardMnemonicsARefusedPrintAndEscape) {
    auto host = MakeHost(mRoot / "plugins");
    PrintDialogWindow window(*host, mDocument);
    ASSERT_TRUE(window.openQueue(QString()));
    window.show();

    // Every mnemonic of the dialog is a different key.
    std::vector<QString> texts;
    for (QLabel* label : window.findChildren<QLabel*>())
        if (label->buddy())
            texts.push_back(label->text());
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>())
        texts.push_back(button->text());
    for (int i = 0; i < window.tabs()->count(); ++i)
        texts.push_back(window.tabs()->tabText(i));
    std::multiset<QChar> keys;
    for (const QString& text : texts) {
        qsizetype at = text.indexOf(QRegularExpression(QStringLiteral("&[^&]")));
        if (at >= 0)
            keys.insert(text[at + 1].toLower());
    }
    for (QChar key : keys)
        EXPECT_EQ(keys.count(key), 1u) << "mnemonic " << QString(key).toStdString() << " twice";
    EXPECT_GE(keys.size(), 7u);
    EXPECT_GE(window.minimumWidth(), 480);

    // Tab walks the dialog top to bottom (the custom size fields are off for A4).
    window.queueChooser()->setFocus();
    std::vector<std::string> order;
    for (int i = 0; i < 6; ++i) {
        PressKey(window, Qt::Key_Tab);
        order.push_back(window.focusWidget() ? window.focusWidget()->objectName().toStdString()
                                             : std::string());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"qt_tabwidget_tabbar", "copies", "paper",
                                               "orientation", "print", "cancel"}));

    // A panel that stops the printing keeps the dialog open and says so.
    ASSERT_TRUE(host->PerformPanelAction("refuse-print", {}, nullptr));
    Calls();
    window.copiesBox()->setFocus(); // Return on a focused Cancel would cancel
    PressKey(window, Qt::Key_Return);
    EXPECT_EQ(window.outcome(), PrintDialogWindow::Outcome::Open);
    EXPECT_TRUE(host->IsOpen());
    EXPECT_TRUE(window.lastError().contains(QStringLiteral("stopped the printing")));
    auto* box = window.findChild<QMessageBox*>(QStringLiteral("printDialogError"));
    ASSERT_NE(box, nullptr);
    box->accept();
    EXPECT_FALSE(fs::exists(Output("Vexta_Sample") + "/1.ps"));

    PressKey(window, Qt::Key_Escape);
    EXPECT_EQ(window.outcome(), PrintDialogWindow::Outcome::Canceled);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"save ", "shouldPrint", "shouldHide",
                                                 "close canceled", "dealloc"}));
}

TEST_F(PrintDialogWindowTest, ScriptActsInWindowsItOpensAndStopsAtAFailingAction) {
    auto host = MakeHost(mRoot / "plugins");
    PrintDialogWindow window(*host, mDocument);
    ASSERT_TRUE(window.openQueue(QString()));
    std::string why;
    auto script = WidgetScript::Parse(R"(tab Recorder
panel set hello
tab General
set Copies 2
select "Paper size" A5
expect Copies 2
panel refuse-print
click Print
window printDialogError
click OK
window PrintDialog
select "Paper size" Nowhere
click Print
)",
                                      &why);
    ASSERT_TRUE(script) << why;
    std::ostringstream steps;
    WidgetScriptRunner runner(window, *script, steps);
    runner.start();
    QTimer::singleShot(30000, &window, [&window] { window.fail(QStringLiteral("timed out")); });
    window.exec();

    EXPECT_EQ(window.outcome(), PrintDialogWindow::Outcome::Failed);
    EXPECT_TRUE(runner.error().startsWith(QStringLiteral("line 12 (select \"Paper size\" Nowhere)")))
        << runner.error().toStdString() << "\n" << steps.str();
    EXPECT_TRUE(runner.error().contains(QStringLiteral("has no item \"Nowhere\"")));
    std::vector<std::string> calls = Calls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(calls.end() - 3, calls.end()),
              (std::vector<std::string>{"shouldHide", "close canceled", "dealloc"}));
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "save hello"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "willShow A5"), 1);
    EXPECT_FALSE(fs::exists(Output("Vexta_Sample") + "/1.ps"));
}

TEST_F(PrintDialogWindowTest, RealPanelHasItsTabAndScreenshots) {
    if (!fs::exists(kPlugIns + "/VextaFeaturesPDE.plugin/Contents/MacOS/libVextaFeaturesPDE.so"))
        GTEST_SKIP() << "the plug-in library is not part of this build";
    testsupport::ScopedEnv root("KWO_ROOT", mRoot / "root");
    testsupport::ScopedEnv printers("VEXTA_PRINTERS", mRoot / "printers.plist");
    testsupport::ScopedEnv language("LANGUAGE", std::string("en"));
    for (const char* folder : {"Library/Caches/KWO", "tmp", "private/etc/cups/ppd"})
        fs::create_directories(mRoot / ("root/" + std::string(folder)));

    auto host = MakeHost(kPlugIns);
    PrintDialogWindow window(*host, mDocument);
    ASSERT_TRUE(window.openQueue(QStringLiteral("Vexta_Sample")));
    ASSERT_EQ(window.tabs()->count(), 2) << mTranscript.str();
    EXPECT_EQ(window.tabs()->tabText(1), QStringLiteral("Vexta Features"));
    // In a Qt application the panel hands over its own view.
    QWidget* page = window.tabs()->widget(1);
    EXPECT_NE(page->findChild<QWidget*>(QStringLiteral("VextaPanelView")), nullptr);

    window.resize(window.sizeHint().expandedTo(QSize(640, 560)));
    EXPECT_FALSE(vexta_test::SaveScreenshot(window, "print-dialog").empty());
    window.tabs()->setCurrentIndex(1);
    EXPECT_FALSE(vexta_test::SaveScreenshot(window, "print-dialog-panel").empty());
    window.reject();
    EXPECT_FALSE(host->IsOpen());
}

} // namespace
