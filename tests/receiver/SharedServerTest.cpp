// On a shared print server many users' dialogs talk to one queue at once and
// anyone who may print may also plant files: each dialog's job data lands in
// its own file, and nothing planted in the spool or cache folder stops,
// hangs, misleads or outlives the receiver.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <thread>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "receiver/CommandReceiver.h"
#include "receiver/PanelReading.h"
#include "receiver/ReceiverHarness.h"
#include "receiver/SpoolReader.h"

namespace fs = std::filesystem;

namespace vexta::testing {
namespace {

using receiver::CommandReceiver;
using receiver::LogLevel;
using receiver::ReceivedCommand;

// A minimal property list holding one string, so each file's content shows which note it was
// written from.
std::string JobData(const std::string& note) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array><string>" +
           note + "</string></array></plist>\n";
}

// lstat reports a link itself rather than its target; for example, a regular file with mode 0644
// gives "file 0644", and a link gives "other ...".
std::string Mode(const std::string& path) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0)
        return "missing";
    char text[32];
    std::snprintf(text, sizeof text, "%s %04o", S_ISREG(status.st_mode) ? "file" : "other",
                  status.st_mode & 07777);
    return text;
}

// The receiver over the queue's spool with --once, stopped when it has not
// emptied the spool within `seconds` (a hung receiver fails, not the run).
bool DrainWithin(ReceiverHarness& harness, int seconds) {
    std::vector<std::string> env = harness.Environment();
    env.push_back("VEXTA_PRINTERS=" + harness.PrintersFile());
    // The receiver is started with the queue name rather than a spool path, with VEXTA_PRINTERS
    // added to the harness environment.
    ChildProcess receiver(Program("vexta-receiver"), {"--queue", ReceiverHarness::kQueue, "--once"},
                          env);
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    // Only ".cmd" entries count as pending; dot-prefixed temporaries and ".rejected" entries have
    // other extensions.
    auto pending = [&] {
        for (const auto& entry : fs::directory_iterator(harness.Spool()))
            if (entry.path().extension() == ".cmd")
                return true;
        return false;
    };
    while (pending() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Still pending at the deadline: the receiver is stopped and the drain reports failure.
    if (pending()) {
        receiver.Stop();
        return false;
    }
    // The spool is empty, so the receiver's exit status decides the result.
    return receiver.Wait() == 0;
}

// Each step: a dialog (its user) sends its job-data name or its data.
struct Step {
    const char* user;
    char dialog;
    bool data;
};

TEST(SharedServerTest, InterleavedDialogsEachGetTheirOwnJobData) {
    const std::vector<std::pair<const char*, std::vector<Step>>> cases = {
        {"two users",
         {{"alice", 'A', false}, {"bob", 'B', false}, {"alice", 'A', true}, {"bob", 'B', true}}},
        {"two users, later data first",
         {{"alice", 'A', false}, {"bob", 'B', false}, {"bob", 'B', true}, {"alice", 'A', true}}},
        {"four users",
         {{"u1", 'A', false},
          {"u2", 'B', false},
          {"u3", 'C', false},
          {"u3", 'C', true},
          {"u4", 'D', false},
          {"u4", 'D', true},
          {"u2", 'B', true},
          {"u1", 'A', true}}},
        {"one user, two dialogs in turn",
         {{"carol", 'A', false}, {"carol", 'B', false}, {"carol", 'A', true}, {"carol", 'B', true}}},
    };
    for (const auto& [label, steps] : cases) {
        SCOPED_TRACE(label);
        ReceiverHarness harness;
        // An in-process receiver over the harness cache, whose logger discards every message.
        CommandReceiver receiver({harness.Cache(), 9, 1000}, [](LogLevel, std::string_view) {});
        std::map<char, std::string> names;
        for (const Step& step : steps) {
            // A dialog gets its temp name on its first step and reuses it for its data.
            std::string& name = names[step.dialog];
            if (name.empty())
                name = "Vexta.temp" + ReceiverHarness::NewIdentifier();
            // A name step sends the panel's absolute path, and a data step sends job data tagged
            // with the dialog's letter; each is sent under its step's user.
            ReceivedCommand command{step.data ? "Command_WritePSTemp" : "Command_PSTempFileName",
                                    step.data ? JobData(std::string(1, step.dialog))
                                              : "/Library/Caches/KWO/" + name,
                                    ReceiverHarness::kQueue, step.user};
            EXPECT_EQ(receiver.Execute(command), CommandReceiver::Outcome::Done) << step.dialog;
        }
        // Every dialog's file holds its own letter under any interleaving, including carol's two
        // dialogs taking turns under one user.
        for (const auto& [dialog, name] : names)
            EXPECT_EQ(ReadBytes(harness.CachePath(name)), JobData(std::string(1, dialog)))
                << dialog;
    }

    // Refused job data still uses up its name, or the user's next data would land there.
    ReceiverHarness harness;
    CommandReceiver receiver({harness.Cache(), 9, 1000}, [](LogLevel, std::string_view) {});
    const std::string first = "Vexta.temp" + ReceiverHarness::NewIdentifier();
    const std::string second = "Vexta.temp" + ReceiverHarness::NewIdentifier();
    using Outcome = CommandReceiver::Outcome;
    // Name, oversized data (one byte over kMaxContentBytes) refused, second name, then data: the
    // data must land under the second name.
    const std::pair<ReceivedCommand, Outcome> steps[] = {
        {{"Command_PSTempFileName", "/Library/Caches/KWO/" + first, "", "dave"}, Outcome::Done},
        {{"Command_WritePSTemp", std::string(CommandReceiver::kMaxContentBytes + 1, ' '), "",
          "dave"},
         Outcome::Refused},
        {{"Command_PSTempFileName", "/Library/Caches/KWO/" + second, "", "dave"}, Outcome::Done},
        {{"Command_WritePSTemp", JobData("second"), "", "dave"}, Outcome::Done},
    };
    for (const auto& [command, outcome] : steps)
        EXPECT_EQ(receiver.Execute(command), outcome) << command.title;
    // The refused data never creates the first name's file.
    EXPECT_FALSE(fs::exists(harness.CachePath(first)));
    EXPECT_EQ(ReadBytes(harness.CachePath(second)), JobData("second"));
}

TEST(SharedServerTest, TheUserComesFromTheSchedulerAndFromTheSpoolFilesOwner) {
    // Through the CUPS filter program: the job's user is its second argument.
    ReceiverHarness harness;
    const std::string names[2] = {"Vexta.temp" + ReceiverHarness::NewIdentifier(),
                                  "Vexta.temp" + ReceiverHarness::NewIdentifier()};
    const char* users[2] = {"alice", "bob"};
    // Arguments follow the CUPS filter order: job, user, title, copies, options and file. PRINTER
    // gives the queue, and KWO_ROOT the cache.
    auto filter = [&](int dialog, bool data) {
        std::string document = harness.Root() + "/document";
        std::ofstream(document) << (data ? JobData(users[dialog])
                                         : "/Library/Caches/KWO/" + names[dialog]);
        return ChildProcess::Run(
            Program("vexta-command", "vexta-receiver"),
            {"7", users[dialog], data ? "Command_WritePSTemp" : "Command_PSTempFileName", "1", "",
             document},
            {"KWO_ROOT=" + harness.Root(), std::string("PRINTER=") + ReceiverHarness::kQueue});
    };
    // Both names are sent before either user's data, so each data item must be matched to its
    // user.
    for (auto [dialog, data] : {std::pair{0, false}, {1, false}, {0, true}, {1, true}})
        ASSERT_EQ(filter(dialog, data), 0);
    EXPECT_EQ(ReadBytes(harness.CachePath(names[0])), JobData("alice"));
    EXPECT_EQ(ReadBytes(harness.CachePath(names[1])), JobData("bob"));

    // Through the local spool: whoever owns a command file sent it.
    if (geteuid() != 0)
        GTEST_SKIP() << "giving a command file to another user needs root";
    ReceiverHarness local;
    const std::string localNames[2] = {"Vexta.temp" + ReceiverHarness::NewIdentifier(),
                                       "Vexta.temp" + ReceiverHarness::NewIdentifier()};
    auto send = [&](int dialog, bool data) {
        // The spool is listed before Send so the newly written .cmd entry can be found and handed
        // to another owner.
        std::set<fs::path> before(fs::directory_iterator(local.Spool()), {});
        local.Send(data ? "Command_WritePSTemp" : "Command_PSTempFileName",
                   data ? JobData(users[dialog]) : "/Library/Caches/KWO/" + localNames[dialog]);
        for (const auto& entry : fs::directory_iterator(local.Spool())) {
            if (!before.contains(entry.path())) {
                // Dialog 0's file goes to uid 0 and dialog 1's to uid 1, so the two dialogs differ
                // only in the owner of their spool files.
                ASSERT_EQ(chown(entry.path().c_str(), dialog == 0 ? 0 : 1, 0), 0);
            }
        }
    };
    for (auto [dialog, data] : {std::pair{0, false}, {1, false}, {0, true}, {1, true}})
        send(dialog, data);
    // The drain has a 20-second limit; it fails rather than hangs if the receiver stalls.
    ASSERT_TRUE(DrainWithin(local, 20));
    EXPECT_EQ(ReadBytes(local.CachePath(localNames[0])), JobData("alice"));
    EXPECT_EQ(ReadBytes(local.CachePath(localNames[1])), JobData("bob"));
}

TEST(SharedServerTest, EntriesOfTheSpoolThatAreNoFilesAreSetAsideAndLaterCommandsRun) {
    ReceiverHarness harness;
    // A FIFO, a directory and a link to /dev/zero, each under a ".cmd" name; opened as plain
    // files, the FIFO would block and /dev/zero would never end.
    ASSERT_EQ(mkfifo((harness.Spool() + "0.cmd").c_str(), 0600), 0);
    fs::create_directory(harness.Spool() + "1.cmd");
    std::ofstream(harness.Spool() + "1.cmd/inside") << "x";
    fs::create_symlink("/dev/zero", harness.Spool() + "2.cmd");
    const std::string id = ReceiverHarness::NewIdentifier();
    // No controller: the request ends with its connection-error file.
    harness.Send("Command_GetServerData", ReceiverHarness::Head(id));

    // The real request after the planted entries must still run to its error file.
    ASSERT_TRUE(DrainWithin(harness, 20));
    EXPECT_TRUE(fs::exists(harness.CachePath("ConnectionErrorInfoFile" + id + ".txt")));
    for (const char* name : {"0.cmd", "1.cmd", "2.cmd"}) {
        // symlink_status checks the entries themselves: each is gone from its name and now sits at
        // "." + name + ".rejected".
        EXPECT_FALSE(fs::exists(fs::symlink_status(harness.Spool() + name))) << name;
        EXPECT_TRUE(fs::exists(fs::symlink_status(harness.Spool() + "." + name + ".rejected")))
            << name;
    }
}

TEST(SharedServerTest, WhateverLiesAtAStateNameTheReceiverGoesOnAndWritesAPlainFile) {
    // The queue's state file in the cache, together with the other plist name checked below.
    const std::string state = ".VextaReceiver-Vexta_Sample.plist";
    const std::string list = "KWO.SolvanePrinterV2.plist";
    enum class Plant { Fifo, LinkToZero, LinkToShared, LinkToSetUserId, Huge };
    for (Plant plant : {Plant::Fifo, Plant::LinkToZero, Plant::LinkToShared,
                        Plant::LinkToSetUserId, Plant::Huge}) {
        SCOPED_TRACE(static_cast<int>(plant));
        ReceiverHarness harness;
        const std::string target = harness.Root() + "/target";
        std::ofstream(target) << "target";
        const std::string statePath = harness.CachePath(state);
        // One obstacle per round at the state name: a FIFO, a link to /dev/zero, a link to a
        // world-writable or set-user-id file (also placed at the list name), or a 1 GiB file.
        switch (plant) {
        case Plant::Fifo:
            ASSERT_EQ(mkfifo(statePath.c_str(), 0666), 0);
            break;
        case Plant::LinkToZero:
            fs::create_symlink("/dev/zero", statePath);
            break;
        case Plant::LinkToShared:
        case Plant::LinkToSetUserId:
            chmod(target.c_str(), plant == Plant::LinkToShared ? 0666 : 04755);
            fs::create_symlink(target, statePath);
            fs::create_symlink(target, harness.CachePath(list));
            break;
        case Plant::Huge:
            std::ofstream(statePath) << "x";
            fs::resize_file(statePath, 1u << 30);
            break;
        }
        const std::string jobName = "Vexta.temp" + ReceiverHarness::NewIdentifier();
        // Locale, preferences and job data, so the state file, the list file and the job file are
        // all written in one drain.
        harness.Send("Command_LocaleCode", "fr");
        harness.Send("Command_KWOPrefs", "<plist version=\"1.0\"><array/></plist>");
        harness.Send("Command_PSTempFileName", "/Library/Caches/KWO/" + jobName);
        harness.Send("Command_WritePSTemp", JobData("mine"));
        ASSERT_TRUE(DrainWithin(harness, 20));

        EXPECT_EQ(ReadBytes(harness.CachePath(jobName)), JobData("mine"));
        // The obstacle is replaced by a plain 0644 file that carries the new locale, while the
        // link target keeps its own text.
        EXPECT_EQ(Mode(statePath), "file 0644");
        EXPECT_NE(ReadBytes(statePath).value_or("").find("<string>fr</string>"),
                  std::string::npos);
        EXPECT_EQ(Mode(harness.CachePath(list)), "file 0644");
        EXPECT_EQ(ReadBytes(target), "target");
    }
}

TEST(SharedServerTest, LoggedNamesCannotStartALineOfTheirOwn) {
    ReceiverHarness harness;
    // The spool entry's name contains a new-line, and its content is not a command.
    std::ofstream(harness.Spool() + "0\nINFO: forged.cmd") << "not a command";
    std::vector<std::string> lines;
    receiver::SpoolReader reader(harness.Spool(), ReceiverHarness::kQueue,
                                 [&](LogLevel, std::string_view text) { lines.emplace_back(text); });
    CommandReceiver receiver({harness.Cache(), 9, 1000}, [&](LogLevel, std::string_view text) {
        lines.emplace_back(text);
    });
    // Drain reports one entry handled, the planted one.
    EXPECT_EQ(reader.Drain(receiver), 1u);
    // A delete request whose path contains CR LF.
    receiver.Execute({"Command_DeleteUpdateFiles", "/Library/Caches/KWO/x\r\nINFO: forged", "", ""});
    // One log line per entry, so neither name was split into extra lines.
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string& line : lines)
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
    // Control characters are logged as \x with two lowercase hex digits: new-line becomes \x0a and
    // carriage return \x0d.
    EXPECT_NE(lines[0].find("0\\x0aINFO: forged.cmd"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("x\\x0d\\x0aINFO: forged"), std::string::npos) << lines[1];
}

TEST(SharedServerTest, StaleTemporaryFilesOfOursGoWhenTheReceiverStarts) {
    ReceiverHarness harness;
    const std::string id = ReceiverHarness::NewIdentifier();
    auto make = [&](const std::string& name, bool old) {
        std::ofstream(harness.CachePath(name)) << "partial";
        if (old) {
            // An hour-old modification time makes a temporary stale; the young one may still be in
            // use and must stay.
            auto hourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
            fs::last_write_time(harness.CachePath(name), hourAgo);
        }
    };
    // Dot-prefixed names of the receiver's own files with a six-character suffix. The state file
    // starts with a dot itself, hence the two dots.
    const std::vector<std::string> stale = {".PpdDefaultsfile" + id + ".txt.Ab12Cd",
                                            "..VextaReceiver-Vexta_Sample.plist.x9Y8z7",
                                            ".KWO.SolvanePrinterV2.plist.QQQQQQ"};
    for (const std::string& name : stale)
        make(name, true);
    // Still being written, someone else's, a link to a file elsewhere, a folder.
    const std::string young = ".ServerInfoFile" + id + ".txt.Zz9Zz9";
    // The suffix has the same shape, but "notes.txt" is not one of the receiver's file names.
    const std::string foreign = ".notes.txt.Ab12Cd";
    const std::string linked = ".TrayInfoFile" + id + ".txt.LnkLnk";
    const std::string folder = ".BidiDataFile" + id + ".txt.DirDir";
    make(young, false);
    make(foreign, true);
    std::ofstream(harness.Root() + "/elsewhere") << "keep";
    fs::create_symlink(harness.Root() + "/elsewhere", harness.CachePath(linked));
    fs::create_directory(harness.CachePath(folder));

    // Cleanup happens when this drain run starts, before any command exists.
    ASSERT_TRUE(DrainWithin(harness, 20));
    for (const std::string& name : stale)
        EXPECT_FALSE(fs::exists(harness.CachePath(name))) << name;
    // symlink_status keeps the link itself under test, and its target must still read "keep".
    for (const std::string& name : {young, foreign, linked, folder})
        EXPECT_TRUE(fs::exists(fs::symlink_status(harness.CachePath(name)))) << name;
    EXPECT_EQ(ReadBytes(harness.Root() + "/elsewhere"), "keep");
}

} // namespace
} // namespace vexta::testing
