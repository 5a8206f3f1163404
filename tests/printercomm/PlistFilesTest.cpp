// The bundle's printer list file, the automation preset file and its preset
// rotation, and the connection type of the current printer.
#include "printercomm/PlistParser.h"
#include "printercomm/PrinterConnectionType.h"
#include "printercomm/PrinterListFile.h"

#include <gtest/gtest.h>

#include "platform/cf/CFArray.h"
#include "platform/cf/CFString.h"
#include "platform/cf/CFURL.h"
#include "platform/cf/PropertyList.h"
#include "platform/printing/LocalPrintSystem.h"
#include "support/TempFolder.h"

using testsupport::ScopedEnv;
using testsupport::TempFolder;

namespace {

// Wraps a body in the XML header and plist root element, so each case writes only its top-level
// value.
std::string Plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>\n";
}

TEST(PrinterListFile, ValidOnlyWithPCFileName) {
    TempFolder bundle;
    // A directory URL for the temp folder; PrinterListFile looks for PrinterList.plist inside it.
    auto contents = cf::Adopt(cf::URL::CreateWithFileSystemPath(bundle.Path(), true));

    bundle.Write("PrinterList.plist",
                 Plist("<dict><key>PCFILENAME</key><array><string>VEXTA.PPD</string></array></dict>"));
    PrinterListFile list(*contents);
    EXPECT_TRUE(list.IsInitialised());
    EXPECT_TRUE(list.IsLoaded());
    // Even a file that loads and initialises is reported as not writable.
    EXPECT_FALSE(list.IsWritable());
    auto* names = cf::As<cf::Array>(list.GetPCFileName());
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(names->GetValueAtIndexAs<cf::String>(0)->ToUTF8(), "VEXTA.PPD");

    // The same file is rewritten and read by a new object: a plist without PCFILENAME still loads
    // but does not initialise, and GetPCFileName gives null.
    bundle.Write("PrinterList.plist", Plist("<dict><key>Other</key><string>x</string></dict>"));
    PrinterListFile noEntry(*contents);
    EXPECT_TRUE(noEntry.IsLoaded());
    EXPECT_FALSE(noEntry.IsInitialised());
    EXPECT_EQ(noEntry.GetPCFileName(), nullptr);

    TempFolder empty;
    auto none = cf::Adopt(cf::URL::CreateWithFileSystemPath(empty.Path(), true));
    // A folder with no PrinterList.plist gives an object that is neither loaded nor initialised.
    PrinterListFile missing(*none);
    EXPECT_FALSE(missing.IsLoaded());
    EXPECT_FALSE(missing.IsInitialised());
}

class AutomationFile : public ::testing::Test {
protected:
    TempFolder root;
    // KWO_ROOT makes the parser resolve "/PresetsFile.xml" inside the temp folder; KWO_KEY_FILE
    // names a file that is never written.
    ScopedEnv kwoRoot{"KWO_ROOT", root.Path()};
    ScopedEnv keys{"KWO_KEY_FILE", root / "no-keys.conf"};

    void WritePresets(const std::string& lastUsed, const char* key = "QualityRigOnly_KEY_71530264") {
        std::string body = "<dict><key>KWOKey</key><string>" + std::string(key) + "</string>";
        if (lastUsed != "<none>")
            body += "<key>LastUsedPreset</key><string>" + lastUsed + "</string>";
        for (const char* name : {"Preset 01", "Preset 02", "Preset 10", "Preset 11"})
            body += std::string("<key>") + name +
                    "</key><dict><key>com.apple.print.preset.settings</key><dict>"
                    "<key>*KWDuplex</key><string>" + name + "</string></dict></dict>";
        root.Write("PresetsFile.xml", Plist(body + "</dict>"));
    }
    std::string StoredLastUsed() {
        auto read = cf::ReadPropertyListFile(root / "PresetsFile.xml");
        auto* dictionary = cf::As<cf::Dictionary>(read.get());
        auto* name = dictionary ? dictionary->GetValueAs<cf::String>("LastUsedPreset") : nullptr;
        return name ? name->ToUTF8() : "<none>";
    }
};

TEST_F(AutomationFile, PresetRotation) {
    struct Case {
        const char* lastUsed;
        const char* next;
        bool exists;
    };
    // The next name is the last number plus one, printed with at least two digits. An empty,
    // missing or unparsable value starts at Preset 01. 09 moves to 10 though 09 does not exist. 11
    // moves to 12, which is stored but absent, so currentPreset gives null. 2147483647 moves to
    // 2147483648 without wrapping.
    const Case cases[] = {
        {"", "Preset 01", true},          {"<none>", "Preset 01", true},
        {"Preset 01", "Preset 02", true}, {"Preset 09", "Preset 10", true},
        {"Preset 10", "Preset 11", true}, {"Preset 11", "Preset 12", false},
        {"garbage", "Preset 01", true},   {"Preset 2147483647", "Preset 2147483648", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lastUsed);
        WritePresets(c.lastUsed);
        PlistParser parser;
        // isValidAutomationFile must succeed before currentPreset, which both picks the next
        // preset and writes its name back.
        ASSERT_TRUE(parser.isValidAutomationFile("/PresetsFile.xml"));
        const cf::Dictionary* preset = parser.currentPreset();
        EXPECT_EQ(StoredLastUsed(), c.next);
        if (!c.exists) {
            EXPECT_EQ(preset, nullptr);
            continue;
        }
        ASSERT_NE(preset, nullptr);
        auto* settings = preset->GetValueAs<cf::Dictionary>("com.apple.print.preset.settings");
        ASSERT_NE(settings, nullptr);
        EXPECT_EQ(settings->GetValueAs<cf::String>("*KWDuplex")->ToUTF8(), c.next);
    }

    // Each dialog takes the next preset in turn.
    WritePresets("Preset 01");
    // Each new parser starts from the name the last one stored, so the names run 02 then 03; 03 is
    // stored even though no such preset exists.
    for (const char* expected : {"Preset 02", "Preset 03"}) {
        PlistParser parser;
        ASSERT_TRUE(parser.isValidAutomationFile("/PresetsFile.xml"));
        parser.currentPreset();
        EXPECT_EQ(StoredLastUsed(), expected);
    }
}

TEST_F(AutomationFile, OnlyFilesWithTheMarkerCount) {
    // A KWOKey other than the marker makes the whole file invalid.
    WritePresets("", "SomethingElse");
    PlistParser wrongKey;
    EXPECT_FALSE(wrongKey.isValidAutomationFile("/PresetsFile.xml"));

    root.Write("PresetsFile.xml", "<plist><dict>");
    PlistParser damaged;
    EXPECT_FALSE(damaged.isValidAutomationFile("/PresetsFile.xml"));
    EXPECT_EQ(damaged.currentPreset(), nullptr);

    PlistParser missing;
    EXPECT_FALSE(missing.isValidAutomationFile("/NoSuchFile.xml"));
    EXPECT_EQ(missing.currentPreset(), nullptr);
    // Failed checks leave the damaged file exactly as written: nothing is stored back into it.
    EXPECT_EQ(testsupport::ReadText(root / "PresetsFile.xml"), "<plist><dict>");
}

TEST(ConnectionType, SchemeOfTheCurrentPrintersDeviceURI) {
    struct Case {
        const char* uri;
        const char* scheme; // null: none
        bool usb, appleTalk, bonjour, ip;
    };
    // The scheme is the text before "://" with its case kept. Bonjour is true only for lowercase
    // "mdns" and IP only for "ipp", so "MDNS", "ipps" and "socket" match none of the four. An
    // empty URI gives no scheme.
    const Case cases[] = {
        {"mdns://Vexta%20C9000._ipp._tcp.local./?bidi", "mdns", false, false, true, false},
        {"MDNS://Vexta._ipp._tcp.local./", "MDNS", false, false, false, false},
        {"usb://Vexta/C9000?serial=1", "usb", true, false, false, false},
        {"pap://*/Vexta/LaserWriter", "pap", false, true, false, false},
        {"ipp://10.0.0.5/ipp/print", "ipp", false, false, false, true},
        {"ipps://10.0.0.5/ipp/print", "ipps", false, false, false, false},
        {"socket://127.0.0.1", "socket", false, false, false, false},
        {"", nullptr, false, false, false, false},
    };
    auto system = platform::printing::CreateLocalPrintSystem("/nonexistent/printers.plist");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uri);
        // A new session for each case, so no earlier current printer carries over.
        platform::printing::PrintSession session(*system);
        platform::printing::Printer printer;
        printer.deviceURI = c.uri;
        session.SetCurrentPrinter(printer);
        auto scheme = CopyPrinterConnectionType(&session);
        if (c.scheme) {
            ASSERT_TRUE(scheme);
            EXPECT_EQ(scheme->ToUTF8(), c.scheme);
        } else {
            EXPECT_FALSE(scheme);
        }
        EXPECT_EQ(isUSBPrinterConnection(&session), c.usb);
        EXPECT_EQ(isAppleTalkPrinterConnection(&session), c.appleTalk);
        EXPECT_EQ(isBonjourPrinterConnection(&session), c.bonjour);
        EXPECT_EQ(isIPPrinterConnection(&session), c.ip);
    }
    // A session with no current printer and a null session both give no scheme and no match.
    platform::printing::PrintSession noPrinter(*system);
    EXPECT_FALSE(CopyPrinterConnectionType(&noPrinter));
    EXPECT_FALSE(CopyPrinterConnectionType(nullptr));
    EXPECT_FALSE(isBonjourPrinterConnection(nullptr));
}

} // namespace
