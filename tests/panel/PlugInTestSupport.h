// The setting of the plug-in tests: a private system root (the receiver
// harness's, with its cache folder and the sample queue's spool), a printers
// file with the sample queue and a queue whose PPD the bundle does not list,
// a private copy of the built bundle (each test gets a fresh instance of the
// plug-in's library and so of its process-wide state), and the host.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "BundleFixture.h"
#include "panel/PanelHost.h"
#include "platform/printing/LocalPrintSystem.h"
#include "receiver/ReceiverHarness.h"
#include "support/TempFolder.h"

namespace plugintest {

inline const std::string kGoldenDir = std::string(VEXTA_SOURCE_DIR) + "/tests/panel/golden/";
inline constexpr const char* kSampleQueue = "Vexta_Sample";
inline constexpr const char* kUnlistedQueue = "Vexta_Unlisted";
inline constexpr const char* kMakeAndModel = "Vexta C9000 PS Color Production Server 3.2";

// Compares with the golden file; VEXTA_WRITE_GOLDEN rewrites it.
inline void ExpectGolden(const std::string& text, const std::string& name) {
    if (std::getenv("VEXTA_WRITE_GOLDEN"))
        std::ofstream(kGoldenDir + name, std::ios::binary) << text;
    EXPECT_EQ(text, testsupport::ReadText(kGoldenDir + name)) << name;
}

inline std::string SamplePPD() {
    return std::string(VEXTA_SOURCE_DIR) + "/samples/VextaSample.ppd";
}

class PlugInTest : public ::testing::Test {
protected:
    PlugInTest()
        : kwoRoot("KWO_ROOT", harness.Root()), minor("KWO_SYSTEM_MINOR", "6"),
          home("HOME", harness.Root() + "/home"), printers("VEXTA_PRINTERS", PrintersFile()),
          jpModule("VEXTA_JP_MODULE", std::string(VEXTA_BINARY_DIR) + "/plugins/libkwojp2.dylib"),
          jpScript("VEXTA_JP_SCRIPT", std::nullopt), language("LANGUAGE", "en"),
          lang("LANG", "C.UTF-8") {
        namespace fs = std::filesystem;
        const std::string& root = harness.Root();
        for (const char* folder : {"/tmp", "/private/etc/cups/ppd", "/home", "/output", "/plugins"})
            fs::create_directories(root + folder);
        // The same PPD under a name the printer list does not carry.
        std::string text = testsupport::ReadText(SamplePPD());
        text.replace(text.find("\"VEXTA.PPD\""), 11, "\"OTHER.PPD\"");
        std::ofstream(root + "/Unlisted.ppd") << text;
        WritePrinters();
        fs::copy(bundletest::ShippedBundlePath(), root + "/plugins/VextaFeaturesPDE.plugin",
                 fs::copy_options::recursive);
        system = std::make_unique<panelhost::RecordingPrintSystem>(
            platform::printing::CreateLocalPrintSystem(PrintersFile()));
    }

    std::string PrintersFile() const { return harness.Root() + "/vexta-printers.plist"; }
    std::string BundleCopy() const { return harness.Root() + "/plugins/VextaFeaturesPDE.plugin"; }

    // Adds a queue whose PPD is the sample's text with `extra` appended.
    void AddQueue(const std::string& name, const std::string& extra) {
        std::string path = harness.Root() + "/" + name + ".ppd";
        std::ofstream(path) << testsupport::ReadText(SamplePPD()) << extra;
        extraQueues.emplace_back(name, path);
        WritePrinters();
    }

    void WritePrinters() {
        auto entry = [&](const std::string& name, const std::string& ppd) {
            return "<dict><key>Name</key><string>" + name + "</string><key>PPD</key><string>" +
                   ppd + "</string><key>DeviceURI</key><string>socket://192.0.2.10</string>" +
                   "<key>MakeAndModel</key><string>" + kMakeAndModel +
                   "</string><key>Spool</key><string>" + harness.Spool() +
                   "</string><key>Output</key><string>" + harness.Root() +
                   "/output</string></dict>";
        };
        std::ofstream(PrintersFile())
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
               "<key>Printers</key><array>"
            << entry(kSampleQueue, SamplePPD())
            << entry(kUnlistedQueue, harness.Root() + "/Unlisted.ppd");
        std::ofstream out(PrintersFile(), std::ios::app);
        for (auto const& [name, ppd] : extraQueues)
            out << entry(name, ppd);
        out << "</array></dict></plist>\n";
    }

    // The host on the private bundle copy.
    panelhost::Host& MakeHost() {
        host = std::make_unique<panelhost::Host>(*system, BundleCopy());
        EXPECT_TRUE(host->Loaded()) << host->LoadError();
        return *host;
    }

    void Script(const std::string& text) {
        std::string path = harness.Root() + "/jp-script.txt";
        std::ofstream(path) << text;
        setenv("VEXTA_JP_SCRIPT", path.c_str(), 1);
    }

    std::string Transcript() const {
        return panelhost::Normalized(host->Transcript(), harness.Root());
    }

    std::vector<std::pair<std::string, std::string>> extraQueues;
    vexta::testing::ReceiverHarness harness;
    testsupport::ScopedEnv kwoRoot, minor, home, printers, jpModule, jpScript, language, lang;
    std::unique_ptr<panelhost::RecordingPrintSystem> system;
    std::unique_ptr<panelhost::Host> host;
};

} // namespace plugintest
