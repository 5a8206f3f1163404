// Shared by the dialog's tests: queues of the local print system in a folder
// of the test's own, and the recording test plug-in that logs every call its
// panel gets.
#pragma once

#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/cf/CFArray.h"
#include "platform/cf/CFDictionary.h"
#include "platform/cf/CFString.h"
#include "platform/cf/PropertyList.h"
#include "platform/printing/LocalPrintSystem.h"
#include "support/TempFolder.h"

namespace host_test {

inline const std::string kSamplePPD = std::string(VEXTA_SOURCE_DIR) + "/samples/VextaSample.ppd";

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class RecordingHostTest : public ::testing::Test {
protected:
    // The queues `names`, each with the sample PPD and its own spool and output folders.
    void WritePrinters(const std::vector<std::string>& names) {
        auto list = cf::Adopt(cf::MutableArray::Create());
        for (auto& name : names) {
            auto queue = cf::Adopt(cf::MutableDictionary::Create());
            for (auto [key, value] : {std::pair<const char*, std::string>{"Name", name},
                                      {"PPD", kSamplePPD},
                                      {"MakeAndModel", "Vexta C9000 PS"},
                                      {"Spool", mRoot / ("spool/" + name)},
                                      {"Output", Output(name)}}) {
                auto text = cf::Adopt(cf::String::CreateWithUTF8(value));
                queue->SetValue(key, text.get());
            }
            list->Append(queue.get());
        }
        auto printers = cf::Adopt(cf::MutableDictionary::Create());
        printers->SetValue("Printers", list.get());
        ASSERT_TRUE(cf::WritePropertyListFile(*printers, mRoot / "printers.plist"));
    }

    // The recording plug-in as the bundle plugins/Recording.plugin.
    void InstallRecordingPlugIn() {
        std::string contents = mRoot / "plugins/Recording.plugin/Contents";
        std::filesystem::create_directories(contents + "/MacOS");
        std::filesystem::copy_file(std::string(VEXTA_BINARY_DIR) +
                                       "/tests/host/lib/libtest_recording_pde.so",
                                   contents + "/MacOS/libRecordingPDE.so");
        mRoot.Write("plugins/Recording.plugin/Contents/Info.plist", R"(<?xml version="1.0"?>
<plist version="1.0"><dict>
<key>CFBundleIdentifier</key><string>com.vexta.test.RecordingPDE</string>
<key>CFBundleVersion</key><string>1</string>
<key>VextaPlugInLibrary</key><string>MacOS/libRecordingPDE.so</string>
</dict></plist>
)");
    }

    std::string Output(const std::string& queue) const { return mRoot / ("output/" + queue); }

    // The panel calls recorded since the last look.
    std::vector<std::string> Calls() {
        std::vector<std::string> lines = Lines(testsupport::ReadText(mRoot / "calls.log"));
        std::filesystem::remove(mRoot / "calls.log");
        return lines;
    }

    testsupport::TempFolder mRoot;
    testsupport::ScopedEnv mLog{"VEXTA_RECORDING_LOG", mRoot / "calls.log"};
    platform::printing::LocalPrintSystem mSystem{mRoot / "printers.plist"};
};

} // namespace host_test
