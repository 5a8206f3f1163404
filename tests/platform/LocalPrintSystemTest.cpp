// The local print system: printers file, command jobs in the spool folder,
// cancelling, submitted jobs in the output folder; the process-wide system and
// session.
#include "platform/printing/LocalPrintSystem.h"
#include "platform/printing/PrintSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "platform/cf/CFDictionary.h"
#include "platform/cf/CFString.h"
#include "platform/cf/PropertyList.h"
#include "support/TempFolder.h"

using namespace platform::printing;
using testsupport::ReadText;
using testsupport::ScopedEnv;
using testsupport::TempFolder;

namespace {

// The error_code overload turns a missing folder into an empty list. Names are sorted so that
// command files can be compared in the order they were sent.
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (auto& entry : std::filesystem::directory_iterator(folder, ec))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Returns "<missing>" when the file is not a dictionary or the key is absent or not a string.
std::string Field(const std::string& plistPath, const char* key) {
    auto root = cf::ReadPropertyListFile(plistPath);
    auto* dictionary = cf::As<cf::Dictionary>(root.get());
    auto* value = dictionary ? dictionary->GetValueAs<cf::String>(key) : nullptr;
    return value ? value->ToUTF8() : "<missing>";
}

// Each test runs with a fresh temporary folder as KWO_ROOT and with VEXTA_PRINTERS unset, and both
// are restored when the fixture is destroyed. root must stay declared before kwoRoot, which reads
// its path during construction.
class LocalPrintSystemTest : public ::testing::Test {
protected:
    TempFolder root;
    ScopedEnv kwoRoot{"KWO_ROOT", root.Path()};
    ScopedEnv printers{"VEXTA_PRINTERS", std::nullopt};
};

// With no printers file under the root, the system falls back to a single built-in queue named
// Vexta_Sample.
TEST_F(LocalPrintSystemTest, EmbeddedDefaultQueueWhenNoPrintersFile) {
    auto system = CreateLocalPrintSystem();
    EXPECT_EQ(system->Name(), "local");
    EXPECT_EQ(system->QueueNames(), std::vector<std::string>{"Vexta_Sample"});
    auto printer = system->FindPrinter("Vexta_Sample");
    ASSERT_TRUE(printer);
    EXPECT_EQ(printer->state, PrinterState::Idle);
    EXPECT_NE(ReadText(printer->ppdPath).find("*PCFileName: \"VEXTA.PPD\""), std::string::npos);
    EXPECT_FALSE(system->FindPrinter("Other"));

    // An installed sample under the system root wins over the source tree's.
    std::string installed = root.Write("usr/share/vexta/VextaSample.ppd", "*PPD-Adobe: \"4.3\"\n");
    // The sample is written after the system was created and is still found, so FindPrinter picks
    // the PPD path at lookup time.
    EXPECT_EQ(system->FindPrinter("Vexta_Sample")->ppdPath, installed);

    // FindQueue exists only on LocalPrintSystem, which is why the cast is needed. With no printers
    // file, the spool folder is derived from the root and the queue name.
    auto local = dynamic_cast<LocalPrintSystem*>(system.get());
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->FindQueue("Vexta_Sample")->spool, root / "var/spool/vexta/Vexta_Sample/commands");
}

TEST_F(LocalPrintSystemTest, PrintersFileDescribesTheQueues) {
    // The list mixes one complete entry, a name containing "..", an empty name, a non-dictionary
    // item and an unknown state. Only Busy and Plain are expected to survive.
    std::string file = root.Write("etc/vexta/printers.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict><key>Printers</key><array>
  <dict><key>Name</key><string>Busy</string><key>DeviceURI</key><string>mdns://x._ipp._tcp.local.</string>
    <key>PPD</key><string>/p/busy.ppd</string><key>MakeAndModel</key><string>Vexta C9000 PS</string>
    <key>State</key><integer>4</integer><key>StateMessage</key><string>Printing page 2</string>
    <key>Spool</key><string>/s</string><key>Output</key><string>/o</string></dict>
  <dict><key>Name</key><string>../escape</string></dict>
  <dict><key>Name</key><string></string></dict>
  <string>not a printer</string>
  <dict><key>Name</key><string>Plain</string><key>State</key><integer>9</integer></dict>
</array></dict></plist>)");
    LocalPrintSystem system(file);
    EXPECT_EQ(system.QueueNames(), (std::vector<std::string>{"Busy", "Plain"}));
    auto busy = system.FindQueue("Busy");
    ASSERT_TRUE(busy);
    EXPECT_EQ(busy->printer.deviceURI, "mdns://x._ipp._tcp.local.");
    EXPECT_EQ(busy->printer.ppdPath, "/p/busy.ppd");
    EXPECT_EQ(busy->printer.makeAndModel, "Vexta C9000 PS");
    // State 4 in the file maps to Processing.
    EXPECT_EQ(busy->printer.state, PrinterState::Processing);
    EXPECT_EQ(busy->printer.stateMessage, "Printing page 2");
    EXPECT_EQ(busy->spool, "/s");
    EXPECT_EQ(busy->output, "/o");
    auto plain = system.FindQueue("Plain");
    EXPECT_EQ(plain->printer.state, PrinterState::Idle); // 9 is no state
    // Without an Output key, the output folder defaults to a folder under the root named after the
    // queue.
    EXPECT_EQ(plain->output, root / "var/spool/vexta/Plain/output");

    // A damaged file gives no queues (not the default one).
    root.Write("etc/vexta/printers.plist", "<plist><dict>");
    EXPECT_TRUE(system.QueueNames().empty());
}

TEST_F(LocalPrintSystemTest, CommandJobsArriveInOrderAndCanBeCancelled) {
    auto system = CreateLocalPrintSystem();
    auto printer = *system->FindPrinter("Vexta_Sample");
    std::string spool = root / "var/spool/vexta/Vexta_Sample/commands";

    // The first content holds XML special characters and must come back unchanged from the
    // property list.
    for (const char* content : {"first <&> \"q\"", "second", "third"})
        ASSERT_EQ(system->SendCommand(printer, "Command_LocaleCode", content), 0);
    auto files = FilesIn(spool);
    ASSERT_EQ(files.size(), 3u); // no temporary file left behind
    for (auto& name : files)
        EXPECT_TRUE(name.ends_with(".cmd")) << name;
    // Sorted file names put the first command sent at index 0.
    EXPECT_EQ(Field(spool + "/" + files[0], "content"), "first <&> \"q\"");
    EXPECT_EQ(Field(spool + "/" + files[0], "title"), "Command_LocaleCode");
    EXPECT_EQ(Field(spool + "/" + files[0], "queue"), "Vexta_Sample");
    EXPECT_EQ(Field(spool + "/" + files[2], "content"), "third");

    // Cancelling the current job removes the oldest command, which leaves "second" first.
    EXPECT_EQ(system->CancelCurrentJob("Vexta_Sample"), 0);
    files = FilesIn(spool);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(Field(spool + "/" + files[0], "content"), "second");
    EXPECT_EQ(system->CancelAllJobs("Vexta_Sample"), 0);
    EXPECT_TRUE(FilesIn(spool).empty());

    Printer unknown = printer;
    unknown.queueName = "Nowhere";
    // An unknown queue gives -ENOENT. Content that is not valid UTF-8 gives -EILSEQ and leaves no
    // file in the spool.
    EXPECT_EQ(system->SendCommand(unknown, "Command_LocaleCode", "en"), -ENOENT);
    EXPECT_EQ(system->CancelAllJobs("Nowhere"), -ENOENT);
    EXPECT_EQ(system->SendCommand(printer, "Command_LocaleCode", "\xff\xfe"), -EILSEQ);
    EXPECT_TRUE(FilesIn(spool).empty());
}

TEST_F(LocalPrintSystemTest, SubmittedJobsLandWithTheirOptions) {
    auto system = CreateLocalPrintSystem();
    auto printer = *system->FindPrinter("Vexta_Sample");
    std::string output = root / "var/spool/vexta/Vexta_Sample/output";
    std::string document = root.Write("doc.ps", "%!PS\nshowpage\n");
    PrintSettings settings;
    settings.SetString("*KWDuplex", "None");
    settings.SetString("KWO.PSData.com.vexta.features", "/tmp/Vexta.temp1");
    settings.SetString("PCFILENAME", "VEXTA.PPD");

    // Job numbers count up from 1, and each job leaves a copy of the document plus an options
    // property list named after its number.
    EXPECT_EQ(system->SubmitJob(printer, document, "Doc", settings), 1);
    EXPECT_EQ(system->SubmitJob(printer, document, "Doc", settings), 2);
    EXPECT_EQ(FilesIn(output),
              (std::vector<std::string>{"1.options.plist", "1.ps", "2.options.plist", "2.ps"}));
    EXPECT_EQ(ReadText(output + "/2.ps"), "%!PS\nshowpage\n");
    auto options = cf::ReadPropertyListFile(output + "/1.options.plist");
    auto* dictionary = cf::As<cf::Dictionary>(options.get());
    ASSERT_NE(dictionary, nullptr);
    // Only two keys are stored: KWDuplex without its '*' and the features path, while PCFILENAME
    // is left out.
    EXPECT_EQ(dictionary->Count(), 2u);
    EXPECT_EQ(Field(output + "/1.options.plist", "KWDuplex"), "None");
    EXPECT_EQ(Field(output + "/1.options.plist", "KWO.PSData.com.vexta.features"), "/tmp/Vexta.temp1");

    // A missing document fails with -ENOENT and adds nothing to the output folder.
    EXPECT_EQ(system->SubmitJob(printer, root / "missing.ps", "Doc", settings), -ENOENT);
    EXPECT_EQ(FilesIn(output).size(), 4u);
}

TEST_F(LocalPrintSystemTest, CurrentSystemAndSession) {
    // Passing null resets the process-wide system to a local one.
    SetCurrentPrintSystem(nullptr);
    EXPECT_EQ(CurrentPrintSystem().Name(), "local");
    auto replacement = CreateLocalPrintSystem(root / "none.plist");
    PrintSystem* expected = replacement.get();
    SetCurrentPrintSystem(std::move(replacement));
    EXPECT_EQ(&CurrentPrintSystem(), expected);
    // The replacement is dropped so that later code sees the default local system again.
    SetCurrentPrintSystem(nullptr);

    // No session is current until one is set. The global holds a plain pointer to this stack
    // object.
    EXPECT_EQ(CurrentPrintSession(), nullptr);
    PrintSession session(CurrentPrintSystem());
    EXPECT_FALSE(session.CurrentPrinter());
    session.SetCurrentPrinter(*session.System().FindPrinter("Vexta_Sample"));
    SetCurrentPrintSession(&session);
    EXPECT_EQ(CurrentPrintSession()->CurrentPrinter()->queueName, "Vexta_Sample");
    // Cleared before the session goes out of scope so the global never points at a destroyed
    // object.
    SetCurrentPrintSession(nullptr);
}

} // namespace
