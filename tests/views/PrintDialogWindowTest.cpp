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
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include "PrintDialogHost.h"
#include "PrintDialogWindow.h"
#include "QtTestApp.h"
#include "QueueOptionsView.h"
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
// Folder of the built plug-ins; the three real-panel tests skip themselves when the panel library
// is not under it, so a build without it still passes.
const std::string kPlugIns = std::string(VEXTA_BINARY_DIR) + "/plugins";

// Sends only a key press, with no release, to the focused widget, or to the window when nothing
// has focus, so the key lands where a user's would.
void PressKey(QWidget& window, Qt::Key key) {
    QWidget* target = window.focusWidget() ? window.focusWidget() : &window;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

// Chooses `index` of a pop-up as the user does.
void Choose(QComboBox* combo, int index) {
    // A fatal assertion inside a void helper returns only from the helper, so a missing item stops
    // the pick but not the calling test.
    ASSERT_GE(index, 0);
    combo->setCurrentIndex(index);
    // setCurrentIndex alone does not emit activated, which Qt emits only for user picks; emitting
    // it makes the dialog react as it would to a real choice.
    Q_EMIT combo->activated(index);
}

// Clicks the button `text` of the message box `name` once it opens modally.
void AnswerBox(const QString& name, const QString& text) {
    // The zero-delay timer fires once an event loop spins, which is the modal box's own loop. So
    // this must be called before the click that opens the box, because that click blocks until the
    // box is answered.
    QTimer::singleShot(0, [name, text] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // A wrong or absent box is failed and rejected so its modal loop ends and the test does
        // not hang.
        if (!box || box->objectName() != name) {
            ADD_FAILURE() << "no message box " << name.toStdString();
            if (box)
                box->reject();
            return;
        }
        for (QAbstractButton* button : box->buttons())
            if (button->text().remove(QLatin1Char('&')) == text) {
                button->click();
                return;
            }
        ADD_FAILURE() << "no button " << text.toStdString();
        box->reject();
    });
}

// Each test builds its own host with MakeHost, choosing either the recording plug-in under mRoot
// or the real plug-ins under kPlugIns. Both queues and the recording plug-in are installed in
// SetUp.
class PrintDialogWindowTest : public host_test::RecordingHostTest {
protected:
    void SetUp() override {
        vexta_test::EnsureQtApplication();
        ASSERT_NO_FATAL_FAILURE(WritePrinters({"Vexta_Sample", "Refused_Queue"}));
        InstallRecordingPlugIn();
        // A one-page PostScript document is enough for tests that only look at the dialog and the
        // job files.
        mDocument = QString::fromStdString(mRoot.Write("doc.ps", "%!PS\nshowpage\n"));
    }

    // The host reads plug-ins from the given folder, keeps saved settings under mRoot/config and
    // writes its messages to mTranscript, which assertions print when they fail.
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
    // The queue list follows the written printers list: index 0 is Vexta_Sample and index 1 is
    // Refused_Queue.
    ASSERT_EQ(queues->count(), 2);
    EXPECT_EQ(queues->itemText(1), QStringLiteral("Refused_Queue"));

    // The PPD's papers by name, then the custom size; the PPD's default chosen.
    QueuePapers papers = QueuePapers::Read(kSamplePPD);
    QComboBox* paper = window.paperChooser();
    // One extra entry, the custom size, comes after the PPD's papers, which are listed in the
    // PPD's order.
    ASSERT_EQ(static_cast<size_t>(paper->count()), papers.Papers().size() + 1);
    for (size_t i = 0; i < papers.Papers().size(); ++i)
        EXPECT_EQ(paper->itemData(static_cast<int>(i)).toString().toStdString(),
                  papers.Papers()[i].name);
    EXPECT_EQ(paper->currentData().toString(), QStringLiteral("A4"));
    // The custom width field stays disabled while a named paper such as A4 is chosen.
    EXPECT_FALSE(window.customWidthBox()->isEnabled());

    // The panel's tab carries its name; a panel without a view gets a note.
    ASSERT_EQ(window.tabs()->count(), 2);
    // Tab 0 is the dialog's general tab and tab 1 belongs to the queue's panel.
    EXPECT_EQ(window.tabs()->tabText(1), QStringLiteral("Recorder"));
    EXPECT_NE(window.tabs()->widget(1)->findChild<QLabel*>(QStringLiteral("noPanelView")),
              nullptr);

    // Another queue: the old panel goes, the new queue has none (its own options
    // instead); an unknown queue is refused.
    Calls();
    // The discarded Calls() above means the expected list below holds only what switching queues
    // caused. The old panel is hidden, closed as canceled and released, then the new queue is
    // reported as having no panel.
    Choose(queues, 1);
    ASSERT_EQ(window.tabs()->count(), 2);
    EXPECT_NE(qobject_cast<QueueOptionsView*>(window.tabs()->widget(1)), nullptr);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"shouldHide", "close canceled", "dealloc",
                                                 "no panel"}));
    // A queue without a panel can still print.
    EXPECT_TRUE(window.printButton()->isEnabled());
    QString error;
    // An unknown queue is refused, and the error names the queue so the user can tell which one
    // failed.
    EXPECT_FALSE(window.openQueue(QStringLiteral("Nowhere"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("Nowhere")));
}

TEST_F(PrintDialogWindowTest, ChoicesReachThePanelAndReturnPrints) {
    auto host = MakeHost(mRoot / "plugins");
    PrintDialogWindow window(*host, mDocument);
    // An empty name opens the default queue, which is Vexta_Sample here, as the later Output
    // checks show.
    ASSERT_TRUE(window.openQueue(QString()));
    window.show();
    Calls();

    // A paper of the list, then a custom size: each is a paper change the panel sees.
    Choose(window.paperChooser(), window.paperChooser()->findData(QStringLiteral("Letter")));
    // Choosing from the list reaches the panel first as a paper change, then as a willShow naming
    // the new paper.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"paper-changed", "willShow Letter"}));
    // The last item of the paper pop-up is the custom size.
    Choose(window.paperChooser(), window.paperChooser()->count() - 1);
    ASSERT_TRUE(window.customWidthBox()->isEnabled());
    window.customWidthBox()->setValue(100);
    // setValue alone does not commit the width; editingFinished is emitted as when the user leaves
    // the field. 100 mm is 100 × 72 / 25.4 ≈ 283.46 pt, and the height stays Letter's 279.4 mm,
    // which is 792 pt.
    Q_EMIT window.customWidthBox()->editingFinished();
    const auto& custom = host->CurrentPageFormat()->GetPaper();
    EXPECT_TRUE(custom.customPaper);
    EXPECT_NEAR(custom.unadjustedPaperRect.right, 100 * 72 / 25.4, 0.01);
    EXPECT_NEAR(custom.unadjustedPaperRect.bottom, 279.4 * 72 / 25.4, 0.01); // Letter's height
    // A custom change may reach the panel as several calls, so only the last one is checked.
    std::vector<std::string> calls = Calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), "willShow Custom");

    // Orientation index 1 of the pop-up becomes orientation value 2 in the page format, and copies
    // are stored as the number 3.0.
    Choose(window.orientationChooser(), 1);
    window.copiesBox()->setValue(3);
    EXPECT_EQ(static_cast<int>(host->CurrentPageFormat()->GetOrientation()), 2);
    EXPECT_EQ(host->Settings()->GetNumber(PrintDialogHost::kCopiesKey), 3.0);

    // The panel's tab in front and back again.
    window.tabs()->setCurrentIndex(1);
    // Bringing the panel's tab to the front sends willShow, and moving back to the general tab
    // sends shouldHide.
    window.tabs()->setCurrentIndex(0);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"willShow Custom", "shouldHide"}));

    // Return goes to the focused widget and prints, because the focused widget is not Cancel.
    PressKey(window, Qt::Key_Return);
    EXPECT_EQ(window.outcome(), PrintDialogWindow::Outcome::Printed);
    // This is the first job of a fresh spool, so its id is 1 and its files are named 1.*.
    EXPECT_EQ(window.jobId(), 1);
    // "save " ends in a space with nothing after it, because no value was set in the panel before
    // printing.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"save ", "shouldPrint", "close printed",
                                                 "dealloc"}));
    EXPECT_FALSE(host->IsOpen());
    // The job's options are read back from the spool as a property list named after the job id.
    auto options = cf::ReadPropertyListFile(Output("Vexta_Sample") + "/1.options.plist");
    auto* dict = cf::As<cf::Dictionary>(options.get());
    ASSERT_TRUE(dict);
    auto* copies = dict->GetValueAs<cf::String>("copies");
    ASSERT_TRUE(copies);
    EXPECT_EQ(copies->ToUTF8(), "3");
    // After printing, the panel's tab is gone and only the general tab is left.
    EXPECT_EQ(window.tabs()->count(), 1);
}

TEST_F(PrintDialogWindowTest, PapersAPanelExcludesAreGreyedAndAClashIsWarnedOfAtPrint) {
    auto host = MakeHost(mRoot / "plugins");
    PrintDialogWindow window(*host, mDocument);
    ASSERT_TRUE(window.openQueue(QString()));
    window.show();
    QComboBox* paper = window.paperChooser();
    const int a3 = paper->findData(QStringLiteral("A3"));
    ASSERT_GE(a3, 0);
    // The greying is read from the pop-up's item model, where an excluded paper's item is disabled
    // and carries a tooltip.
    auto* model = qobject_cast<QStandardItemModel*>(paper->model());
    ASSERT_TRUE(model);
    EXPECT_TRUE(model->item(a3)->isEnabled());

    // Set on the panel's tab, seen when the general tab is back in front.
    window.tabs()->setCurrentIndex(1);
    // The exclusion is made while the panel's tab is in front. The general tab shows it only once
    // it is brought back, at the next line.
    ASSERT_TRUE(host->PerformPanelAction("exclude", {"PageSize", "A3"}, nullptr));
    window.tabs()->setCurrentIndex(0);
    EXPECT_FALSE(model->item(a3)->isEnabled());
    // The tooltip names the panel that set the exclusion.
    EXPECT_EQ(model->item(a3)->toolTip(), QStringLiteral("Not available with Recorder"));

    // Chosen anyway (a paper kept from before): shown, not greyed, and warned of.
    Choose(paper, a3);
    // Switching tabs refreshes the greying. A paper that is currently chosen stays enabled even
    // though the panel excludes it.
    window.tabs()->setCurrentIndex(1);
    window.tabs()->setCurrentIndex(0);
    EXPECT_EQ(paper->currentIndex(), a3);
    EXPECT_TRUE(model->item(a3)->isEnabled());
    // Answering Fix keeps the dialog open and writes no job file.
    AnswerBox(QStringLiteral("printConflicts"), QStringLiteral("Fix"));
    window.printButton()->click();
    EXPECT_EQ(window.outcome(), PrintDialogWindow::Outcome::Open);
    EXPECT_FALSE(fs::exists(Output("Vexta_Sample") + "/1.ps"));

    // Answering Print Anyway prints the job, and the host's transcript records which option
    // clashed.
    AnswerBox(QStringLiteral("printConflicts"), QStringLiteral("Print Anyway"));
    window.printButton()->click();
    EXPECT_EQ(window.outcome(), PrintDialogWindow::Outcome::Printed);
    EXPECT_NE(mTranscript.str().find("printed despite a conflict: PageSize A3"), std::string::npos);
}

TEST_F(PrintDialogWindowTest, APaperAPanelChoosesIsTheDialogsPaper) {
    auto host = MakeHost(mRoot / "plugins");
    PrintDialogWindow window(*host, mDocument);
    ASSERT_TRUE(window.openQueue(QString()));
    ASSERT_EQ(window.paperChooser()->currentData().toString(), QStringLiteral("A4"));
    Calls();
    // The panel's choice moves the dialog's paper pop-up and the host's page format together.
    ASSERT_TRUE(host->PerformPanelAction("choose", {"PageSize", "Letter"}, nullptr));
    EXPECT_EQ(window.paperChooser()->currentData().toString(), QStringLiteral("Letter"));
    EXPECT_EQ(host->CurrentPageFormat()->GetPaper().ppdPaperName, "Letter");
    // The next show keeps it; the print ticket carries it.
    ASSERT_TRUE(host->Show(nullptr));
    // The following Show keeps Letter, so the panel's willShow names Letter.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"action choose", "willShow Letter"}));
    // A choice of no paper of the queue changes nothing.
    ASSERT_TRUE(host->PerformPanelAction("choose", {"PageSize", "Nowhere"}, nullptr));
    // A paper the queue does not have is ignored, so Letter stays chosen.
    EXPECT_EQ(window.paperChooser()->currentData().toString(), QStringLiteral("Letter"));
}

TEST_F(PrintDialogWindowTest, PageRangesAndReverseOrderReachTheJobAndTheLocalSystemAppliesThem) {
    // The document has five pages with DSC page comments, so individual pages can be picked from
    // it. Each page holds a "(page N)" string that the checks below search for.
    std::string pages = "%!PS-Adobe-3.0\n%%Pages: 5\n%%EndComments\n";
    for (int page = 1; page <= 5; ++page)
        pages += "%%Page: " + std::to_string(page) + " " + std::to_string(page) + "\n(page " +
                 std::to_string(page) + ") showpage\n";
    pages += "%%Trailer\n%%EOF\n";
    QString document = QString::fromStdString(mRoot.Write("five.ps", pages));
    auto host = MakeHost(mRoot / "plugins");
    PrintDialogWindow window(*host, document);
    ASSERT_TRUE(window.openQueue(QString()));
    window.show();
    ASSERT_TRUE(window.allPagesButton()->isChecked());
    // Page ranges are editable only while Some Pages is chosen.
    EXPECT_FALSE(window.pageRangesField()->isEnabled());

    // A wrong range is said and keeps the dialog open.
    window.somePagesButton()->click();
    // "3-1" ends before it starts, so Print keeps the dialog open and lastError explains why.
    ASSERT_TRUE(window.pageRangesField()->isEnabled());
    window.pageRangesField()->setText(QStringLiteral("3-1"));
    window.printButton()->click();
    EXPECT_EQ(window.outcome(), PrintDialogWindow::Outcome::Open);
    EXPECT_TRUE(window.lastError().contains(QStringLiteral("ends before it starts")))
        << window.lastError().toStdString();
    // The error box is closed only if it is present as a child of the window.
    if (auto* box = window.findChild<QMessageBox*>(QStringLiteral("printDialogError")))
        box->accept();

    // The stray spaces are dropped: the job stores "1-2,4".
    window.pageRangesField()->setText(QStringLiteral(" 1-2, 4"));
    window.reverseOrderBox()->click();
    window.printButton()->click();
    ASSERT_EQ(window.outcome(), PrintDialogWindow::Outcome::Printed) << window.lastError().toStdString();
    auto options = cf::ReadPropertyListFile(Output("Vexta_Sample") + "/1.options.plist");
    auto* dict = cf::As<cf::Dictionary>(options.get());
    ASSERT_TRUE(dict);
    auto* ranges = dict->GetValueAs<cf::String>("page-ranges");
    auto* order = dict->GetValueAs<cf::String>("outputorder");
    ASSERT_TRUE(ranges && order);
    EXPECT_EQ(ranges->ToUTF8(), "1-2,4");
    EXPECT_EQ(order->ToUTF8(), "reverse");
    // The printed file keeps pages 1, 2 and 4 in reverse order, so 4 comes before 2 and 2 before
    // 1. Pages 3 and 5 are missing, and the trailer is kept.
    std::string printed = ReadText(Output("Vexta_Sample") + "/1.ps");
    const size_t four = printed.find("(page 4)"), two = printed.find("(page 2)"),
                 one = printed.find("(page 1)");
    EXPECT_EQ(printed.find("(page 3)"), std::string::npos);
    EXPECT_EQ(printed.find("(page 5)"), std::string::npos);
    ASSERT_TRUE(four != std::string::npos && two != std::string::npos && one != std::string::npos);
    EXPECT_TRUE(four < two && two < one) << printed;
    EXPECT_NE(printed.find("%%Trailer"), std::string::npos);

    // The next dialog for the queue starts from the pages printed last.
    PrintDialogWindow again(*host, document);
    // A second window on the same host starts from the ranges and order of the last print to this
    // queue.
    ASSERT_TRUE(again.openQueue(QString()));
    EXPECT_TRUE(again.somePagesButton()->isChecked());
    EXPECT_EQ(again.pageRangesField()->text(), QStringLiteral("1-2,4"));
    EXPECT_TRUE(again.reverseOrderBox()->isChecked());
}

TEST_F(PrintDialogWindowTest, AQueueNoPanelServesShowsItsOwnOptionsGreyedByItsConstraints) {
    auto host = MakeHost(mRoot / "plugins");
    PrintDialogWindow window(*host, mDocument);
    ASSERT_TRUE(window.openQueue(QStringLiteral("Refused_Queue")));
    window.show();
    ASSERT_EQ(window.tabs()->count(), 2);
    // With no panel, the queue's own options fill tab 1; the "&t" is its mnemonic.
    EXPECT_EQ(window.tabs()->tabText(1), QStringLiteral("Op&tions"));
    auto* options = qobject_cast<QueueOptionsView*>(window.tabs()->widget(1));
    ASSERT_TRUE(options);
    // PageSize is absent from the options tab because the general tab's paper pop-up already shows
    // it.
    EXPECT_EQ(options->Chooser(QStringLiteral("PageSize")), nullptr); // the general tab's
    QStringList groups;
    for (QGroupBox* box : options->findChildren<QGroupBox*>())
        groups << box->title();
    // Options are grouped in boxes titled after the PPD's option groups, such as Installed
    // Options.
    EXPECT_TRUE(groups.contains(QStringLiteral("Installed Options"))) << groups.join(',').toStdString();

    // Tray 1 on the options tab greys A3 on the general tab, and the other way round.
    window.tabs()->setCurrentIndex(1);
    // Choosers are looked up by PPD option keyword.
    QComboBox* slot = options->Chooser(QStringLiteral("InputSlot"));
    ASSERT_TRUE(slot);
    Choose(slot, slot->findData(QStringLiteral("Tray1")));
    window.tabs()->setCurrentIndex(0);
    auto* papers = qobject_cast<QStandardItemModel*>(window.paperChooser()->model());
    const int a3 = window.paperChooser()->findData(QStringLiteral("A3"));
    ASSERT_TRUE(papers && a3 >= 0);
    EXPECT_FALSE(papers->item(a3)->isEnabled());
    // The tooltip names the option and choice that exclude A3, in their readable text.
    EXPECT_EQ(papers->item(a3)->toolTip(), QStringLiteral("Not available with Paper Source: Tray 1"));
    // A3 is chosen anyway, as a paper kept from an earlier print would be. The constraint then
    // greys other tray choices, but never the chosen Tray1, and Auto stays enabled.
    Choose(window.paperChooser(), a3); // as a kept paper would be
    window.tabs()->setCurrentIndex(1);
    auto* trayItems = qobject_cast<QStandardItemModel*>(slot->model());
    EXPECT_EQ(slot->currentData().toString(), QStringLiteral("Tray1"));
    EXPECT_TRUE(trayItems->item(slot->currentIndex())->isEnabled()); // chosen: never greyed
    EXPECT_TRUE(trayItems->item(slot->findData(QStringLiteral("Auto")))->isEnabled());

    // The clash of Tray1 and A3 raises the conflict box; Print Anyway lets the job go out with
    // both choices in its options.
    AnswerBox(QStringLiteral("printConflicts"), QStringLiteral("Print Anyway"));
    window.printButton()->click();
    ASSERT_EQ(window.outcome(), PrintDialogWindow::Outcome::Printed);
    auto job = cf::ReadPropertyListFile(Output("Refused_Queue") + "/1.options.plist");
    auto* dict = cf::As<cf::Dictionary>(job.get());
    ASSERT_TRUE(dict);
    auto* tray = dict->GetValueAs<cf::String>("InputSlot");
    auto* size = dict->GetValueAs<cf::String>("PageSize");
    ASSERT_TRUE(tray && size);
    EXPECT_EQ(tray->ToUTF8(), "Tray1");
    EXPECT_EQ(size->ToUTF8(), "A3");
}

TEST_F(PrintDialogWindowTest, EveryQueueShowsWhatTheSchedulerSaysOfIt) {
    // The printers list is edited as plain text: State and StateMessage keys are inserted right
    // after the first occurrence of Refused_Queue's name string.
    std::string list = ReadText(mRoot / "printers.plist");
    const std::string name = "<string>Refused_Queue</string>";
    ASSERT_NE(list.find(name), std::string::npos);
    list.replace(list.find(name), name.size(),
                 name + "<key>State</key><integer>5</integer>"
                        "<key>StateMessage</key><string>Out of paper</string>");
    mRoot.Write("printers.plist", list);

    auto host = MakeHost(mRoot / "plugins");
    PrintDialogWindow window(*host, mDocument);
    ASSERT_TRUE(window.openQueue(QStringLiteral("Vexta_Sample")));
    // The status line shows the queue's state, an em dash, then the printer model.
    EXPECT_EQ(window.queueStatus()->text(), QStringLiteral("Idle \u2014 Vexta C9000 PS"));
    // Other queues show their state as the tooltip of their item in the queue pop-up.
    EXPECT_EQ(window.queueChooser()->itemData(1, Qt::ToolTipRole).toString(),
              QStringLiteral("Stopped: Out of paper"));
    ASSERT_TRUE(window.openQueue(QStringLiteral("Refused_Queue")));
    EXPECT_EQ(window.queueStatus()->text(),
              QStringLiteral("Stopped: Out of paper \u2014 Vexta C9000 PS"));
}

TEST_F(PrintDialogWindowTest, KeyboardMnemonicsARefusedPrintAndEscape) {
    auto host = MakeHost(mRoot / "plugins");
    PrintDialogWindow window(*host, mDocument);
    ASSERT_TRUE(window.openQueue(QString()));
    window.show();

    // Every mnemonic of the dialog is a different key.
    std::vector<QString> texts;
    // Only labels with a buddy take part, since only those pass their mnemonic on to a widget.
    for (QLabel* label : window.findChildren<QLabel*>())
        if (label->buddy())
            texts.push_back(label->text());
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>())
        texts.push_back(button->text());
    for (int i = 0; i < window.tabs()->count(); ++i)
        texts.push_back(window.tabs()->tabText(i));
    std::multiset<QChar> keys;
    for (const QString& text : texts) {
        // The first '&' that is not followed by another '&' marks the mnemonic; "Op&tions" gives
        // 't'. Letters are lowercased before counting.
        qsizetype at = text.indexOf(QRegularExpression(QStringLiteral("&[^&]")));
        if (at >= 0)
            keys.insert(text[at + 1].toLower());
    }
    // The multiset counts how many texts share each key; any key found twice fails with its
    // letter.
    for (QChar key : keys)
        EXPECT_EQ(keys.count(key), 1u) << "mnemonic " << QString(key).toStdString() << " twice";
    EXPECT_GE(keys.size(), 7u);
    EXPECT_GE(window.minimumWidth(), 480);

    // Tab walks the dialog top to bottom (the custom size fields are off for A4).
    window.queueChooser()->setFocus();
    std::vector<std::string> order;
    // Nine Tab presses walk from the queue pop-up to Cancel. The custom size fields and the
    // page-ranges field are disabled for A4 and All Pages, so Tab skips them.
    for (int i = 0; i < 9; ++i) {
        PressKey(window, Qt::Key_Tab);
        order.push_back(window.focusWidget() ? window.focusWidget()->objectName().toStdString()
                                             : std::string());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"qt_tabwidget_tabbar", "copies", "paper",
                                               "orientation", "allPages", "somePages",
                                               "reverseOrder", "print", "cancel"}));

    // A panel that stops the printing keeps the dialog open and says so.
    ASSERT_TRUE(host->PerformPanelAction("refuse-print", {}, nullptr));
    // The refused print below adds "save" and "shouldPrint" to the calls, and Escape later adds
    // the closing calls.
    Calls();
    window.copiesBox()->setFocus(); // Return on a focused Cancel would cancel
    PressKey(window, Qt::Key_Return);
    EXPECT_EQ(window.outcome(), PrintDialogWindow::Outcome::Open);
    EXPECT_TRUE(host->IsOpen());
    EXPECT_TRUE(window.lastError().contains(QStringLiteral("stopped the printing")));
    // The refusal is shown in a message box named printDialogError. It is accepted here so that
    // Escape reaches the dialog.
    auto* box = window.findChild<QMessageBox*>(QStringLiteral("printDialogError"));
    ASSERT_NE(box, nullptr);
    box->accept();
    EXPECT_FALSE(fs::exists(Output("Vexta_Sample") + "/1.ps"));

    // Escape cancels: the panel is hidden, closed as canceled and released.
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
    // If the script stalls, the window fails itself after 30 s, so exec returns instead of hanging
    // the test.
    QTimer::singleShot(30000, &window, [&window] { window.fail(QStringLiteral("timed out")); });
    // exec runs the script from within the dialog's event loop, so windows the script opens can be
    // found and used.
    window.exec();

    // A failing action ends the dialog as Failed, and the panel is closed as canceled, as the last
    // three calls show.
    EXPECT_EQ(window.outcome(), PrintDialogWindow::Outcome::Failed);
    EXPECT_TRUE(runner.error().startsWith(QStringLiteral("line 12 (select \"Paper size\" Nowhere)")))
        << runner.error().toStdString() << "\n" << steps.str();
    EXPECT_TRUE(runner.error().contains(QStringLiteral("has no item \"Nowhere\"")));
    std::vector<std::string> calls = Calls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(calls.end() - 3, calls.end()),
              (std::vector<std::string>{"shouldHide", "close canceled", "dealloc"}));
    // Each of these calls is counted exactly once, which shows that the refused print and the A5
    // pick each happened a single time.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "save hello"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "willShow A5"), 1);
    EXPECT_FALSE(fs::exists(Output("Vexta_Sample") + "/1.ps"));
}

TEST_F(PrintDialogWindowTest, RealPanelTraySetsTheGreyedPapersAndItsModulesPaperIsTheDialogs) {
    if (!fs::exists(kPlugIns + "/VextaFeaturesPDE.plugin/Contents/MacOS/libVextaFeaturesPDE.so"))
        GTEST_SKIP() << "the plug-in library is not part of this build";
    testsupport::ScopedEnv root("KWO_ROOT", mRoot / "root");
    testsupport::ScopedEnv printers("VEXTA_PRINTERS", mRoot / "printers.plist");
    testsupport::ScopedEnv language("LANGUAGE", std::string("en"));
    // The script file written here holds one line that sets PageSize to Letter. The
    // full-properties action below relies on it to choose Letter in the module's window.
    testsupport::ScopedEnv window("VEXTA_JP_WINDOW", std::string("scripted"));
    testsupport::ScopedEnv jp("VEXTA_JP_SCRIPT", mRoot.Write("jp.script", "set *PageSize=Letter\n"));
    // These folders are created under the folder named by KWO_ROOT before the real panel loads.
    for (const char* folder : {"Library/Caches/KWO", "tmp", "private/etc/cups/ppd"})
        fs::create_directories(mRoot / ("root/" + std::string(folder)));

    auto host = MakeHost(kPlugIns);
    PrintDialogWindow dialog(*host, mDocument);
    ASSERT_TRUE(dialog.openQueue(QStringLiteral("Vexta_Sample")));
    dialog.tabs()->setCurrentIndex(1);
    // Tray 1 is set in the real panel while its tab is in front; returning to the general tab
    // shows A3 greyed.
    ASSERT_TRUE(host->PerformPanelAction("set-option", {"InputSlot", "Tray1"}, nullptr));
    dialog.tabs()->setCurrentIndex(0);
    QComboBox* paper = dialog.paperChooser();
    auto* model = qobject_cast<QStandardItemModel*>(paper->model());
    const int a3 = paper->findData(QStringLiteral("A3"));
    ASSERT_TRUE(model && a3 >= 0);
    EXPECT_FALSE(model->item(a3)->isEnabled());
    EXPECT_TRUE(model->item(a3)->toolTip().startsWith(QStringLiteral("Not available with Paper Source")))
        << model->item(a3)->toolTip().toStdString();

    // Letter chosen in the module's window is the general tab's paper, and stays.
    ASSERT_TRUE(host->PerformPanelAction("full-properties", {}, nullptr)) << mTranscript.str();
    // The paper chosen in the module's window becomes the general tab's paper at once.
    EXPECT_EQ(paper->currentData().toString(), QStringLiteral("Letter"));
    ASSERT_TRUE(host->Show(nullptr));
    // The next Show keeps Letter, both in the host's description and in its page format.
    EXPECT_NE(host->Describe().find("paper Letter"), std::string::npos) << host->Describe();
    EXPECT_EQ(host->CurrentPageFormat()->GetPaper().ppdPaperName, "Letter");
    dialog.reject();
}

TEST_F(PrintDialogWindowTest, RealPanelsAddressFieldKeepsReturnAndEscapeFromItClosesCleanly) {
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
    window.show();
    window.tabs()->setCurrentIndex(1);
    // The real panel's address field is found by its object name.
    auto* address = window.findChild<QLineEdit*>(QStringLiteral("printerIPField"));
    ASSERT_TRUE(address);
    address->setFocus();
    // Return inside the address field is kept by the field, so no job is printed.
    PressKey(window, Qt::Key_Return);
    EXPECT_EQ(window.outcome(), PrintDialogWindow::Outcome::Open);
    EXPECT_FALSE(fs::exists(Output("Vexta_Sample") + "/1.ps"));

    // Escape from the field closes the dialog, the field with it, before the key's release.
    std::string why;
    // Escape is sent through the script runner so it arrives inside exec's event loop. The dialog
    // closes, taking the field with it, before the key's release is delivered.
    auto script = WidgetScript::Parse("key Escape\n", &why);
    ASSERT_TRUE(script) << why;
    std::ostringstream steps;
    WidgetScriptRunner runner(window, *script, steps);
    runner.start();
    // The 30 s guard again keeps a stuck script from hanging the test.
    QTimer::singleShot(30000, &window, [&window] { window.fail(QStringLiteral("timed out")); });
    window.exec();
    EXPECT_EQ(window.outcome(), PrintDialogWindow::Outcome::Canceled) << steps.str();
    // An empty runner error means the step after the key press found nothing missing.
    EXPECT_TRUE(runner.error().isEmpty()) << runner.error().toStdString();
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
    // The panel's own widget sits inside the tab's page.
    EXPECT_NE(page->findChild<QWidget*>(QStringLiteral("VextaPanelView")), nullptr);

    // The window is enlarged to at least 640 × 560 so the screenshots show the whole layout.
    window.resize(window.sizeHint().expandedTo(QSize(640, 560)));
    EXPECT_FALSE(vexta_test::SaveScreenshot(window, "print-dialog").empty());
    window.tabs()->setCurrentIndex(1);
    EXPECT_FALSE(vexta_test::SaveScreenshot(window, "print-dialog-panel").empty());

    // The panel's rows take Alt keys the dialog's own buttons and tabs leave free.
    auto keyOf = [](const QString& text) {
        // The same rule as above finds the mnemonic; a text with none gives a null QChar.
        qsizetype at = text.indexOf(QRegularExpression(QStringLiteral("&[^&]")));
        return at < 0 ? QChar() : text[at + 1].toLower();
    };
    // The Print button's key and the general tab's key are the ones the panel's rows must leave
    // free.
    std::set<QChar> dialogKeys{keyOf(window.printButton()->text()), keyOf(window.tabs()->tabText(0))};
    int rows = 0;
    for (QLabel* label : page->findChildren<QLabel*>())
        if (label->buddy() && !label->text().isEmpty()) {
            // Each labelled row of the panel must have a mnemonic of its own that does not clash
            // with the dialog's.
            ++rows;
            EXPECT_FALSE(keyOf(label->text()).isNull()) << label->text().toStdString();
            EXPECT_EQ(dialogKeys.count(keyOf(label->text())), 0u) << label->text().toStdString();
        }
    // At least three labelled rows are expected, so an empty panel cannot pass the check by having
    // no rows.
    EXPECT_GE(rows, 3);
    window.reject();
    // Rejecting the window also closes the host.
    EXPECT_FALSE(host->IsOpen());
}

} // namespace
