// Every window of a print session in English, German, French and Japanese,
// offscreen: the print dialog with the sample queue's real panel, the address
// window, the quick-access editor, the wait for the controller, the Printing
// Preferences window with every page (two-way with the simulator), the
// conflict warning and the options of a queue no panel serves. Each is saved
// as <build tree>/screenshots/<language>-<window>.png, and no English text may
// be left in another language: a word the English windows show must not show
// in German, French or Japanese unless the PPD or the controller supplied it,
// it is a name, or the language's own catalogues use it too.
#include "QtTestApp.h"

#include "PrintDialogHost.h"
#include "PrintDialogWindow.h"
#include "QueueOptionsView.h"
#include "SavedPrintSettings.h"
#include "platform/cf/CFArray.h"
#include "platform/cf/CFDictionary.h"
#include "platform/cf/CFString.h"
#include "platform/cf/PropertyList.h"
#include "platform/pde/StringsTable.h"
#include "platform/printing/LocalPrintSystem.h"
#include "platform/views/QtTranslations.h"
#include "receiver/ReceiverHarness.h"
#include "support/TempFolder.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const std::string kSource = VEXTA_SOURCE_DIR;
const std::string kPlugIns = std::string(VEXTA_BINARY_DIR) + "/plugins";
const std::string kSamplePPD = kSource + "/samples/VextaSample.ppd";

// A queue of another maker: no Vexta panel serves it.
constexpr const char* kOfficePPD = R"PPD(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "OFFICE.PPD"
*Manufacturer: "Generic"
*Product: "(Office Laser)"
*ModelName: "Office Laser"
*ShortNickName: "Office Laser"
*NickName: "Office Laser PS"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*TTRasterizer: Type42
*OpenGroup: General/General
*OpenUI *PageSize/Media Size: PickOne
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize [595 842]>> setpagedevice"
*PageSize Letter/US Letter: "<</PageSize [612 792]>> setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*DefaultPageRegion: A4
*PageRegion A4/A4: "<</PageSize [595 842]>> setpagedevice"
*PageRegion Letter/US Letter: "<</PageSize [612 792]>> setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "18 18 577 824"
*ImageableArea Letter/US Letter: "18 18 594 774"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
*PaperDimension Letter/US Letter: "612 792"
*OpenUI *InputSlot/Paper Source: PickOne
*DefaultInputSlot: Tray1
*InputSlot Tray1/Upper Drawer: "<</MediaPosition 1>> setpagedevice"
*InputSlot Manual/Manual Feed: "<</ManualFeed true>> setpagedevice"
*CloseUI: *InputSlot
*CloseGroup: General
*OpenGroup: Finishing/Finishing
*OpenUI *Duplex/Two-Sided: PickOne
*DefaultDuplex: None
*Duplex None/Off: "<</Duplex false>> setpagedevice"
*Duplex DuplexNoTumble/Long Edge: "<</Duplex true /Tumble false>> setpagedevice"
*CloseUI: *Duplex
*CloseGroup: Finishing
*UIConstraints: *InputSlot Manual *Duplex DuplexNoTumble
*UIConstraints: *Duplex DuplexNoTumble *InputSlot Manual
*DefaultFont: Courier
*Font Courier: Standard "(002.004S)" Standard ROM
)PPD";

// Names and units that read the same in every language.
const std::set<QString> kNames = {"vexta", "postscript", "pcl",  "tintguard", "ip",
                                  "dns",   "ok",         "mm",   "pt",        "helvetica",
                                  "times", "roman",      "bold", "courier"};

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// The words of a text as the user reads it: Latin-script runs of two letters
// or more, lower case (mnemonic marks dropped; numbers and CJK do not count).
std::set<QString> Words(const QString& text) {
    static const QRegularExpression word(QStringLiteral("\\p{Latin}{2,}"));
    std::set<QString> words;
    QString plain = text;
    plain.remove(QRegularExpression(QStringLiteral("&(?=[^&])")));
    for (auto it = word.globalMatch(plain); it.hasNext();)
        words.insert(it.next().captured().toLower());
    return words;
}

void AddWords(std::set<QString>& to, const QString& text) {
    for (const QString& w : Words(text))
        to.insert(w);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// What a PPD supplies for the user to read: keywords, option keywords and
// their translations (<hex> substrings decoded as the file's Latin-1), the
// maker's extension lines, and the printer's names.
std::set<QString> PPDWords(const std::string& text) {
    std::set<QString> words;
    static const QRegularExpression hex(QStringLiteral("<([0-9A-Fa-f]{2})>"));
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.size() < 2 || line[0] != '*')
            continue;
        if (line[1] == '%' &&
            (line.size() < 3 || !std::isalpha(static_cast<unsigned char>(line[2]))))
            continue; // a comment
        QString shown = QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size()));
        for (auto match = hex.match(shown); match.hasMatch(); match = hex.match(shown))
            shown.replace(match.capturedStart(), match.capturedLength(),
                          QChar(match.captured(1).toInt(nullptr, 16)));
        const bool extension = line.starts_with("*%");
        // Groups and the printer's names are told after the colon.
        const bool name = line.starts_with("*NickName") || line.starts_with("*ModelName") ||
                          line.starts_with("*ShortNickName") || line.starts_with("*Manufacturer") ||
                          line.starts_with("*OpenGroup") || line.starts_with("*OpenSubGroup");
        const qsizetype colon = shown.indexOf(QLatin1Char(':'));
        // Invocation code after the colon is no text of the user's.
        AddWords(words, extension || name || colon < 0 ? shown : shown.left(colon));
    }
    return words;
}

// Every text the controller's description holds.
void JsonWords(const nlohmann::json& value, std::set<QString>& words) {
    if (value.is_string())
        AddWords(words, Q(value.get<std::string>()));
    else if (value.is_structured())
        for (const auto& item : value)
            JsonWords(item, words);
}

// The words a language's own catalogues use: the Qt windows' .ts files and
// the bundle's string tables.
std::set<QString> CatalogueWords(const std::string& language) {
    std::set<QString> words;
    for (const std::string& ts :
         {kSource + "/apps/vexta-print/translations/vexta-print_" + language + ".ts",
          kSource + "/apps/kwojp2/translations/kwojp2_" + language + ".ts"}) {
        QFile file(Q(ts));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << ts;
        QXmlStreamReader xml(&file);
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"translation")
                AddWords(words, xml.readElementText());
    }
    const std::string lproj =
        kSource + "/bundle/VextaFeaturesPDE.plugin/Contents/Resources/" + language + ".lproj/";
    for (const char* table : {"Localizable.strings", "BidiStrings.strings"}) {
        platform::pde::StringsTable strings;
        EXPECT_TRUE(strings.ReadFile(lproj + table)) << lproj << table;
        for (const auto& [key, value] : strings.Entries())
            AddWords(words, Q(value));
    }
    return words;
}

struct ShownText {
    std::string window, where;
    QString text;
};

// Every text a window shows or can show: window title, labels, buttons,
// group titles, tab titles, tool tips (also of pop-up items), pop-up items,
// header titles, placeholders and number boxes' units. Field contents and
// list rows are the user's data and are left out.
void Collect(QWidget& top, const std::string& window, std::vector<ShownText>& out) {
    auto add = [&](QWidget* widget, const QString& text) {
        if (!text.trimmed().isEmpty())
            out.push_back({window,
                           std::string(widget->metaObject()->className()) + " " +
                               widget->objectName().toStdString(),
                           text});
    };
    add(&top, top.windowTitle());
    QList<QWidget*> widgets = top.findChildren<QWidget*>();
    widgets.prepend(&top);
    for (QWidget* widget : widgets) {
        add(widget, widget->toolTip());
        if (auto* label = qobject_cast<QLabel*>(widget))
            add(widget, label->text());
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            add(widget, button->text());
        else if (auto* group = qobject_cast<QGroupBox*>(widget))
            add(widget, group->title());
        else if (auto* bar = qobject_cast<QTabBar*>(widget))
            for (int i = 0; i < bar->count(); ++i) {
                add(widget, bar->tabText(i));
                add(widget, bar->tabToolTip(i));
            }
        else if (auto* combo = qobject_cast<QComboBox*>(widget))
            for (int i = 0; i < combo->count(); ++i) {
                add(widget, combo->itemText(i));
                add(widget, combo->itemData(i, Qt::ToolTipRole).toString());
            }
        else if (auto* field = qobject_cast<QLineEdit*>(widget))
            add(widget, field->placeholderText());
        else if (auto* spin = qobject_cast<QSpinBox*>(widget))
            add(widget, spin->prefix() + spin->suffix());
        else if (auto* real = qobject_cast<QDoubleSpinBox*>(widget))
            add(widget, real->prefix() + real->suffix());
        else if (auto* header = qobject_cast<QHeaderView*>(widget); header && header->model())
            for (int i = 0; i < header->count(); ++i)
                add(widget, header->model()->headerData(i, header->orientation()).toString());
    }
}

// The Alt keys of texts; a key twice is reported.
void ExpectDistinctAltKeys(const QStringList& texts, const std::string& where) {
    static const QRegularExpression mark(QStringLiteral("&([^&])"));
    std::map<QChar, QString> keys;
    for (const QString& text : texts) {
        auto match = mark.match(text);
        if (!match.hasMatch())
            continue;
        const QChar key = match.captured(1).at(0).toLower();
        EXPECT_EQ(keys.count(key), 0u)
            << where << ": \"" << text.toStdString() << "\" and \"" << keys[key].toStdString()
            << "\" share Alt+" << QString(key).toStdString();
        keys[key] = text;
    }
}

// Polls the event loop for a visible top-level window of class (or object
// name) `name` and acts on it once; stops when it goes out of scope.
class WindowWatch {
public:
    WindowWatch(const char* name, std::function<void(QWidget&)> act)
        : mName(name), mAct(std::move(act)) {
        QObject::connect(&mTimer, &QTimer::timeout, [this] { Look(); });
        mTimer.start(20);
    }
    bool Seen() const { return mSeen; }

private:
    void Look() {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && (mName == top->metaObject()->className() ||
                                     top->objectName() == QLatin1String(mName.c_str()))) {
                mTimer.stop();
                mSeen = true;
                mAct(*top);
                return;
            }
    }
    std::string mName;
    std::function<void(QWidget&)> mAct;
    QTimer mTimer;
    bool mSeen = false;
};

class WindowLanguagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        vexta_test::EnsureQtApplication();
        if (!fs::exists(kPlugIns +
                        "/VextaFeaturesPDE.plugin/Contents/MacOS/libVextaFeaturesPDE.so"))
            GTEST_SKIP() << "the plug-in library is not part of this build";
        // The controller answers late: the wait for it shows.
        ASSERT_TRUE(mHarness.StartController({"--delay-ms", "700"}));
        mReceiver = mHarness.StartReceiver();
        ASSERT_TRUE(mReceiver->Started());
        for (const char* folder : {"tmp", "private/etc/cups/ppd"})
            fs::create_directories(mHarness.Root() + "/" + folder);
        mOfficePPD = mRoot.Write("office.ppd", kOfficePPD);
        WritePrinters();
    }

    void TearDown() override {
        if (mReceiver)
            mReceiver->Stop();
        // Back to the texts as written for the tests that follow.
        testsupport::ScopedEnv english("LANGUAGE", std::string("en"));
        QtTranslations::Install(QStringLiteral("vexta-print"));
        QtTranslations::Install(QStringLiteral("kwojp2"));
    }

    // The sample queue on the receiver's spool, and the other maker's queue.
    void WritePrinters() {
        auto list = cf::Adopt(cf::MutableArray::Create());
        for (auto [name, ppd, spool] :
             {std::tuple<std::string, std::string, std::string>{"Vexta_Sample", kSamplePPD,
                                                                mHarness.Spool()},
              {"Office_Laser", mOfficePPD, mRoot / "spool/Office_Laser"}}) {
            auto queue = cf::Adopt(cf::MutableDictionary::Create());
            for (auto [key, value] :
                 {std::pair<const char*, std::string>{"Name", name},
                  {"PPD", ppd},
                  {"MakeAndModel", name == "Vexta_Sample" ? "Vexta C9000 PS" : "Office Laser PS"},
                  {"Spool", spool},
                  {"Output", mRoot / ("output/" + name)}}) {
                auto text = cf::Adopt(cf::String::CreateWithUTF8(value));
                queue->SetValue(key, text.get());
            }
            list->Append(queue.get());
        }
        auto printers = cf::Adopt(cf::MutableDictionary::Create());
        printers->SetValue("Printers", list.get());
        ASSERT_TRUE(cf::WritePropertyListFile(*printers, mRoot / "printers.plist"));
    }

    void Shot(QWidget& window, const std::string& language, const std::string& name) {
        EXPECT_FALSE(vexta_test::SaveScreenshot(window, language + "-" + name).empty());
    }

    // Opens every window in `language`, saves each and returns what they show.
    std::vector<ShownText> OpenEveryWindow(const std::string& language) {
        std::vector<ShownText> shown;
        testsupport::ScopedEnv languages("LANGUAGE", language);
        testsupport::ScopedEnv root("KWO_ROOT", mHarness.Root());
        testsupport::ScopedEnv printers("VEXTA_PRINTERS", mRoot / "printers.plist");
        testsupport::ScopedEnv noScript("VEXTA_JP_SCRIPT", std::nullopt);
        testsupport::ScopedEnv window("VEXTA_JP_WINDOW", std::nullopt);
        EXPECT_EQ(QtTranslations::Install(QStringLiteral("vexta-print")).toStdString(), language);

        platform::printing::LocalPrintSystem system(mRoot / "printers.plist");
        std::ostringstream transcript;
        PrintDialogHost host(system, {kPlugIns}, SavedPrintSettings(mRoot / ("config-" + language)),
                             transcript);
        host.LoadPlugIns();
        PrintDialogWindow dialog(host, Q(mRoot.Write("letter.ps", "%!PS\nshowpage\n")));
        if (!dialog.openQueue(QStringLiteral("Vexta_Sample"))) {
            ADD_FAILURE() << transcript.str();
            return shown;
        }
        dialog.resize(dialog.sizeHint().expandedTo(QSize(640, 560)));
        dialog.show();
        Collect(dialog, "print-dialog", shown);
        Shot(dialog, language, "print-dialog");
        // The dialog's own Alt keys: its buttons, tab titles and general tab.
        QStringList keyed;
        for (QLabel* label : dialog.findChildren<QLabel*>())
            if (label->buddy() && !dialog.tabs()->widget(1)->isAncestorOf(label))
                keyed << label->text();
        for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
            if (!dialog.tabs()->widget(1)->isAncestorOf(button))
                keyed << button->text();
        for (int i = 0; i < dialog.tabs()->count(); ++i)
            keyed << dialog.tabs()->tabText(i);
        ExpectDistinctAltKeys(keyed, language + " print dialog");

        dialog.tabs()->setCurrentIndex(1);
        QWidget* panel = dialog.findChild<QWidget*>(QStringLiteral("VextaPanelView"));
        if (!panel) {
            ADD_FAILURE() << "no Vexta panel in " << language << "\n" << transcript.str();
            return shown;
        }
        Shot(dialog, language, "print-dialog-panel");

        {
            WindowWatch editor("QuickAccessDialog", [&](QWidget& window) {
                Collect(window, "quick-access-editor", shown);
                Shot(window, language, "quick-access-editor");
                static_cast<QDialog&>(window).reject();
            });
            panel->findChild<QPushButton*>(QStringLiteral("customizeButton"))->click();
            EXPECT_TRUE(editor.Seen()) << language;
        }

        EXPECT_TRUE(host.PerformPanelAction("set-address", {"127.0.0.1"}, nullptr));
        EXPECT_TRUE(host.PerformPanelAction("two-way", {"on"}, nullptr)) << transcript.str();
        {
            QPushButton* configure = nullptr;
            for (QPushButton* button : panel->findChildren<QPushButton*>())
                if (button->parentWidget()->metaObject()->className() ==
                    std::string("QtBonjourModuleController"))
                    configure = button;
            if (!configure || !configure->isEnabled()) {
                ADD_FAILURE() << "no Configure button to press in " << language;
                return shown;
            }
            WindowWatch address("AddressWindow", [&](QWidget& window) {
                Collect(window, "address-window", shown);
                Shot(window, language, "address-window");
                static_cast<QDialog&>(window).reject();
            });
            configure->click();
            EXPECT_TRUE(address.Seen()) << language;
        }
        // The address area as it shows with two-way on.
        Collect(dialog, "print-dialog-panel", shown);
        Shot(dialog, language, "print-dialog-panel-two-way");

        {
            // The late controller: the wait shows first, then the module's window.
            WindowWatch wait("replyWaitDialog", [&](QWidget& window) {
                Collect(window, "reply-wait", shown);
                Shot(window, language, "reply-wait");
            });
            WindowWatch preferences("PrintingPreferences", [&](QWidget& window) {
                Collect(window, "printing-preferences", shown);
                auto* sections = window.findChild<QTabWidget*>(QStringLiteral("sections"));
                auto* pages = window.findChild<QTabWidget*>(QStringLiteral("optionPages"));
                EXPECT_TRUE(sections && pages && sections->count() == 3) << language;
                if (sections && pages) {
                    for (int i = 0; i < pages->count(); ++i) {
                        pages->setCurrentIndex(i);
                        Shot(window, language,
                             "printing-preferences-options-" + std::to_string(i + 1));
                    }
                    for (int i = 1; i < sections->count(); ++i) {
                        sections->setCurrentIndex(i);
                        Shot(window, language,
                             "printing-preferences-" +
                                 sections->widget(i)->objectName().toStdString());
                    }
                    QStringList keyed;
                    for (int i = 0; i < sections->count(); ++i)
                        keyed << sections->tabText(i);
                    for (QLabel* label : window.findChildren<QLabel*>())
                        if (label->buddy() && !sections->isAncestorOf(label))
                            keyed << label->text();
                    ExpectDistinctAltKeys(keyed, language + " Printing Preferences");
                }
                static_cast<QDialog&>(window).reject();
            });
            panel->findChild<QPushButton*>(QStringLiteral("fullPropertiesButton"))->click();
            EXPECT_TRUE(wait.Seen()) << language << "\n" << transcript.str();
            EXPECT_TRUE(preferences.Seen()) << language << "\n" << transcript.str();
        }

        {
            // Tray 1 on the panel, then A3 on the general tab: the sample PPD forbids the pair.
            EXPECT_TRUE(host.PerformPanelAction("set-option", {"InputSlot", "Tray1"}, nullptr));
            dialog.tabs()->setCurrentIndex(0);
            QComboBox* paper = dialog.paperChooser();
            const int a3 = paper->findData(QStringLiteral("A3"));
            EXPECT_GE(a3, 0);
            paper->setCurrentIndex(a3);
            Q_EMIT paper->activated(a3);
            Collect(dialog, "print-dialog", shown); // the greyed papers' tool tips
            WindowWatch conflicts("printConflicts", [&](QWidget& window) {
                Collect(window, "conflict-warning", shown);
                Shot(window, language, "conflict-warning");
                if (QAbstractButton* fix = static_cast<QMessageBox&>(window).escapeButton())
                    fix->click();
            });
            dialog.printButton()->click();
            EXPECT_TRUE(conflicts.Seen()) << language;
            EXPECT_EQ(dialog.outcome(), PrintDialogWindow::Outcome::Open);
        }

        EXPECT_TRUE(dialog.openQueue(QStringLiteral("Office_Laser"))) << transcript.str();
        dialog.tabs()->setCurrentIndex(1);
        auto* options = qobject_cast<QueueOptionsView*>(dialog.tabs()->widget(1));
        EXPECT_TRUE(options) << language;
        if (options) {
            // Manual feed greys two-sided printing, with the reason as tool tip.
            QComboBox* slot = options->Chooser(QStringLiteral("InputSlot"));
            EXPECT_TRUE(slot);
            if (slot) {
                const int manual = slot->findData(QStringLiteral("Manual"));
                slot->setCurrentIndex(manual);
                Q_EMIT slot->activated(manual);
            }
            QComboBox* duplex = options->Chooser(QStringLiteral("Duplex"));
            EXPECT_TRUE(duplex && !duplex->itemData(1, Qt::ToolTipRole).toString().isEmpty());
        }
        Collect(dialog, "queue-options", shown);
        Shot(dialog, language, "queue-options");
        dialog.reject();
        return shown;
    }

    vexta::testing::ReceiverHarness mHarness;
    std::unique_ptr<vexta::testing::ChildProcess> mReceiver;
    testsupport::TempFolder mRoot;
    std::string mOfficePPD;
};

TEST_F(WindowLanguagesTest, EveryWindowSpeaksTheSessionsLanguage) {
    const std::vector<ShownText> english = OpenEveryWindow("en");
    ASSERT_FALSE(HasFailure());
    std::set<QString> englishWords;
    for (const ShownText& shown : english)
        AddWords(englishWords, shown.text);
    ASSERT_GT(englishWords.size(), 100u);

    // What the user's data supplies reads the same in every language.
    std::set<QString> data = kNames;
    for (const std::string& ppd : {kSamplePPD, mOfficePPD})
        for (const QString& w : PPDWords(ReadFile(ppd)))
            data.insert(w);
    JsonWords(nlohmann::json::parse(ReadFile(kSource + "/samples/controller/VextaC9000.json")),
              data);
    for (const char* text :
         {"Vexta_Sample Office_Laser letter.ps", "Vexta C9000 PS Office Laser PS"})
        AddWords(data, QString::fromLatin1(text));
    AddWords(data, Q(mRoot / "letter.ps")); // the document's path, as its tool tip

    for (const std::string language : {"de", "fr", "ja"}) {
        SCOPED_TRACE(language);
        const std::vector<ShownText> shown = OpenEveryWindow(language);
        std::set<QString> allowed = CatalogueWords(language);
        allowed.insert(data.begin(), data.end());
        std::set<std::string> windows;
        for (const ShownText& text : shown) {
            windows.insert(text.window);
            for (const QString& w : Words(text.text))
                EXPECT_FALSE(englishWords.count(w) && !allowed.count(w))
                    << text.window << " (" << text.where << "): \"" << text.text.toStdString()
                    << "\" keeps the English \"" << w.toStdString() << "\"";
        }
        EXPECT_EQ(windows, (std::set<std::string>{"print-dialog", "print-dialog-panel",
                                                  "quick-access-editor", "address-window",
                                                  "reply-wait", "printing-preferences",
                                                  "conflict-warning", "queue-options"}));
    }
}

} // namespace

namespace {

TEST(QtTranslationsTest, ChoosesTheLanguageAsTheBundleTablesDo) {
    vexta_test::EnsureQtApplication();
    const struct {
        QStringList preferred;
        const char* chosen;
    } cases[] = {
        {{"de"}, "de"},
        {{"de-AT"}, "de"}, // a region the catalogues do not name: the language's
        {{"fr-CA", "de"}, "fr"},
        {{"ja"}, "ja"},
        {{"en", "de"}, "en"},    // English first stays English
        {{"pt-BR", "fr"}, "fr"}, // a language without a catalogue gives way to the next
        {{"pt-BR"}, "en"},
        {{}, "en"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QtTranslations::ChooseLanguage(QStringLiteral("vexta-print"), c.preferred)
                      .toStdString(),
                  c.chosen)
            << c.preferred.join(QLatin1Char(':')).toStdString();
    EXPECT_EQ(QtTranslations::ChooseLanguage(QStringLiteral("nowhere"), {QStringLiteral("de")}),
              QStringLiteral("en"));
}

} // namespace
