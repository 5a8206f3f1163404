// The CUPS print system against a private scheduler whose sample queue runs
// stand-in filters that report what they were given.
#include "platform/printing/PrintSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>

#include "support/PrivateCupsd.h"
#include "support/TempFolder.h"

using namespace platform::printing;
using testsupport::PrivateCupsd;
using testsupport::ReadText;
using testsupport::TempFolder;

namespace {

// Each stand-in writes one line "title|options" before its input. (Not
// "cat /dev/stdin": the filter's user may not reopen the scheduler's pipe.)
constexpr const char* kReportingFilter = "#!/bin/sh\n"
                                         "printf '%s|%s\\n' \"$3\" \"$5\"\n"
                                         "if [ $# -ge 6 ]; then exec cat \"$6\"; else exec cat; fi\n";

// The fixture shares one private scheduler and its filter folder across every test in the suite,
// and each test gets a fresh print system bound to that scheduler's address.
class CupsPrintSystemTest : public ::testing::Test {
protected:
    // The same reporting script is written under both filter names and made executable with mode
    // 0755 so the scheduler can run it; the scheduler is then started with those paths.
    static void SetUpTestSuite() {
        sFilters = std::make_unique<TempFolder>();
        std::vector<std::string> filters;
        for (const char* name : {"vexta-command", "vexta-jobdata"})
            filters.push_back(sFilters->Write(name, kReportingFilter));
        for (auto& path : filters)
            std::filesystem::permissions(path, std::filesystem::perms(0755));
        // CUPS_SERVER is set only if the scheduler came up; otherwise SetUp skips each test and
        // reports the scheduler's error.
        sCupsd = std::make_unique<PrivateCupsd>(filters);
        // Before this process's first libcups call: the client reads it once.
        if (sCupsd->Running())
            setenv("CUPS_SERVER", sCupsd->Server().c_str(), 1);
    }
    // The environment variable is cleared first, then the scheduler is stopped before the folder
    // holding the filters it was started with is removed.
    static void TearDownTestSuite() {
        unsetenv("CUPS_SERVER");
        sCupsd.reset();
        sFilters.reset();
    }
    void SetUp() override {
        if (!sCupsd->Running())
            GTEST_SKIP() << sCupsd->Error();
        system = CreateCupsPrintSystem(sCupsd->Server());
    }
    // The output of the next job (the n-th overall, counted from 1).
    std::string JobOutput(size_t n) {
        // Waits up to 20 seconds for at least n output files. If fewer arrive, "<no output>" comes
        // back so the expectations fail with readable text instead of indexing past the end; for n
        // = 2 the text comes from files[1].
        auto files = sCupsd->WaitForOutput(n, std::chrono::seconds(20));
        return files.size() >= n ? ReadText(files[n - 1]) : "<no output>";
    }
    // Runs a CUPS command-line tool against the private scheduler through -h host:port and
    // discards its output; the raw std::system status is returned, so 0 means success.
    int Shell(const std::string& tool, const std::string& arguments) {
        return std::system((tool + " -h " + sCupsd->Server() + " " + arguments + " >/dev/null 2>&1").c_str());
    }

    static inline std::unique_ptr<TempFolder> sFilters;
    static inline std::unique_ptr<PrivateCupsd> sCupsd;
    // Output files pile up across the suite, so a test that prints increments this before calling
    // JobOutput. Jobs that are cancelled before printing never add an output file and are not
    // counted.
    static inline size_t sJobs = 0; // jobs printed so far, in order
    std::unique_ptr<PrintSystem> system;
};

TEST_F(CupsPrintSystemTest, QueueAndItsAttributes) {
    EXPECT_EQ(system->Name(), "cups");
    EXPECT_EQ(system->QueueNames(), std::vector<std::string>{PrivateCupsd::kQueue});
    auto printer = system->FindPrinter(PrivateCupsd::kQueue);
    ASSERT_TRUE(printer);
    EXPECT_EQ(printer->queueName, PrivateCupsd::kQueue);
    EXPECT_EQ(printer->deviceURI, "vexta-output:/");
    EXPECT_EQ(printer->makeAndModel, "Vexta C9000 PS");
    EXPECT_EQ(printer->state, PrinterState::Idle);
    std::string ppd = ReadText(printer->ppdPath);
    EXPECT_NE(ppd.find("*PCFileName: \"VEXTA.PPD\""), std::string::npos);
    EXPECT_FALSE(system->FindPrinter("NoSuchQueue"));

    // The PPD copy lives as long as the print system.
    std::string path = printer->ppdPath;
    // The path is saved before the reset because the print system deletes its PPD copy when it is
    // destroyed.
    EXPECT_EQ(system->FindPrinter(PrivateCupsd::kQueue)->ppdPath, path);
    system.reset();
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(CupsPrintSystemTest, DefaultServerIsTheClientsOwn) {
    auto byDefault = CreateCupsPrintSystem(); // CUPS_SERVER=127.0.0.1:PORT
    EXPECT_EQ(byDefault->QueueNames(), std::vector<std::string>{PrivateCupsd::kQueue});
}

TEST_F(CupsPrintSystemTest, CommandJobReachesTheCommandFilter) {
    auto printer = *system->FindPrinter(PrivateCupsd::kQueue);
    // The content mixes \n and \r\n line ends, and the filter must reproduce it byte for byte
    // after its report line.
    ASSERT_EQ(system->SendCommand(printer, "Command_GetServerData", "id\n10.0.0.5\r\n<plist/>"), 0);
    std::string output = JobOutput(++sJobs);
    // The report line begins with the job title, which the filter receives as its third argument.
    EXPECT_TRUE(output.starts_with("Command_GetServerData|")) << output;
    EXPECT_TRUE(output.ends_with("\nid\n10.0.0.5\r\n<plist/>")) << output;

    Printer unknown = printer;
    unknown.queueName = "NoSuchQueue";
    // A queue the scheduler does not know yields a negative result instead of a job.
    EXPECT_LT(system->SendCommand(unknown, "Command_LocaleCode", "en"), 0);
}

TEST_F(CupsPrintSystemTest, SubmittedJobCarriesPPDAndJobDataOptionsToTheFilter) {
    auto printer = *system->FindPrinter(PrivateCupsd::kQueue);
    std::string document = sFilters->Write("page.ps", "%!PS-Adobe-3.0\n%%Pages: 1\n%%EndComments\n"
                                                      "72 72 moveto (VextaJob) show showpage\n");
    // What reaches the filter is checked below: the leading '*' is dropped, the value containing a
    // blank is escaped, the empty value is kept as "KWJobNote=", and PCFILENAME is not passed at
    // all.
    PrintSettings settings;
    settings.SetString("*KWDuplex", "DuplexTumble");
    settings.SetString("KWO.PSData.com.vexta.features", "/tmp/Vexta.temp AB.plist");
    settings.SetString("PCFILENAME", "VEXTA.PPD");
    settings.SetString("*KWJobNote", "");
    int job = system->SubmitJob(printer, document, "Report", settings);
    ASSERT_GT(job, 0);
    std::string output = JobOutput(++sJobs);
    // Only the first line holds the title and options; everything after it is the document itself.
    std::string firstLine = output.substr(0, output.find('\n'));
    EXPECT_TRUE(firstLine.starts_with("Report|")) << firstLine;
    EXPECT_NE(firstLine.find("|KWDuplex=DuplexTumble "), std::string::npos) << firstLine;
    // A blank in a value arrives escaped in the filter's options argument.
    EXPECT_NE(firstLine.find(" KWO.PSData.com.vexta.features=/tmp/Vexta.temp\\ AB.plist "),
              std::string::npos)
        << firstLine;
    EXPECT_NE(firstLine.find(" KWJobNote= "), std::string::npos) << firstLine;
    EXPECT_EQ(firstLine.find("PCFILENAME"), std::string::npos) << firstLine;
    EXPECT_NE(output.find("(VextaJob) show"), std::string::npos);
}

TEST_F(CupsPrintSystemTest, StoppedQueueReportsItsStateAndJobsCanBeCancelled) {
    // Stopping the queue with a reason keeps the three jobs below pending, so lpstat can count
    // them as they are cancelled. They never print, so sJobs stays unchanged.
    ASSERT_EQ(Shell("cupsdisable", "-r 'Paper jam' Vexta_Sample"), 0);
    auto printer = *system->FindPrinter(PrivateCupsd::kQueue);
    EXPECT_EQ(printer.state, PrinterState::Stopped);
    EXPECT_EQ(printer.stateMessage, "Paper jam");

    for (const char* content : {"one", "two", "three"})
        ASSERT_EQ(system->SendCommand(printer, "Command_LocaleCode", content), 0);
    // Counts the lines lpstat -o prints for the queue, one per pending job.
    auto pending = [&] {
        FILE* list = popen(("lpstat -h " + sCupsd->Server() + " -o Vexta_Sample").c_str(), "r");
        int lines = 0;
        for (int c; (c = fgetc(list)) != EOF;)
            lines += c == '\n';
        pclose(list);
        return lines;
    };
    EXPECT_EQ(pending(), 3);
    // Cancelling the current job removes exactly one of the three, and cancelling all removes the
    // remaining two.
    EXPECT_EQ(system->CancelCurrentJob(PrivateCupsd::kQueue), 0);
    EXPECT_EQ(pending(), 2);
    EXPECT_EQ(system->CancelAllJobs(PrivateCupsd::kQueue), 0);
    EXPECT_EQ(pending(), 0);
    EXPECT_LT(system->CancelCurrentJob(PrivateCupsd::kQueue), 0); // nothing left to cancel

    // Re-enabling the queue matters because the scheduler is shared, and later tests expect it to
    // be Idle.
    ASSERT_EQ(Shell("cupsenable", "Vexta_Sample"), 0);
    EXPECT_EQ(system->FindPrinter(PrivateCupsd::kQueue)->state, PrinterState::Idle);
}

} // namespace
