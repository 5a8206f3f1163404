// A full two-way request, command to parsed server information: the command
// is written atomically into a spool folder, a receiver thread takes it and
// writes the reply files (temporary name, then renamed), the exchange waits
// by its polling rule and the server information is read. Once with the real
// 300 ms step, once with a 1 ms step to show the cost apart from the step.
#include "platform/printing/PrintSystem.h"
#include "printercomm/ReplyFileReaders.h"
#include "printercomm/ServerDataExchange.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Command jobs as files of a spool folder, one per command.
class SpoolPrintSystem : public platform::printing::PrintSystem {
public:
    // Takes the spool folder to write into; the receiver must be given the same folder.
    explicit SpoolPrintSystem(fs::path spool) : mSpool(std::move(spool)) {}
    std::string Name() const override { return "spool"; }
    std::vector<std::string> QueueNames() override { return {"Vexta_Bench"}; }
    // Always empty: RoundTrip builds its Printer itself and never looks one up.
    std::optional<platform::printing::Printer> FindPrinter(std::string_view) override {
        return std::nullopt;
    }
    // Writes the title line, then the content, under a fixed temporary name and only then renames
    // it to "<n>.cmd". The receiver picks up only ".cmd" files, so it never reads a half-written
    // command. mCount starts at 0, so the first command is 1.cmd.
    int SendCommand(platform::printing::Printer const&, std::string_view title,
                    std::string_view content) override {
        fs::path const name = mSpool / (std::to_string(++mCount) + ".cmd");
        fs::path const temporary = mSpool / ".tmp";
        std::ofstream(temporary, std::ios::binary) << title << '\n' << content;
        fs::rename(temporary, name);
        return 0;
    }
    int CancelAllJobs(std::string_view) override { return 0; }
    int CancelCurrentJob(std::string_view) override { return 0; }
    // Print jobs are not modelled; any submission reports failure with -1.
    int SubmitJob(platform::printing::Printer const&, std::string const&, std::string_view,
                  platform::printing::PrintSettings const&) override {
        return -1;
    }

private:
    fs::path mSpool;
    unsigned mCount = 0;
};

// The temporary file sits in the same folder, so the rename stays on one file system, and the
// reply appears under its final name only when complete. A name like R.txt is first written as
// .tmp-R.txt.
void WriteAtomically(fs::path const& path, std::string const& bytes) {
    fs::path const temporary = path.parent_path() / (".tmp-" + path.filename().string());
    std::ofstream(temporary, std::ios::binary) << bytes;
    fs::rename(temporary, path);
}

// Takes the spool's commands and answers "Command_GetServerData".
class Receiver {
public:
    // The thread starts in the initializer list. mThread is declared after mSpool and mStop, so
    // both are set before Run begins; reordering the members would let Run read them
    // uninitialized.
    explicit Receiver(fs::path spool) : mSpool(std::move(spool)), mThread([this] { Run(); }) {}
    // Run checks mStop once per pass, so join waits at most one pass plus its 200 µs pause.
    ~Receiver() {
        mStop = true;
        mThread.join();
    }

private:
    void Run() {
        // The bidi reply is the wide string's raw bytes, sizeof(wchar_t) bytes per character, not
        // a narrow conversion.
        std::wstring const data = L"<SMDData><Device deviceName=\"X5\"/></SMDData>";
        std::string const wide(reinterpret_cast<char const*>(data.data()),
                               data.size() * sizeof(wchar_t));
        while (!mStop) {
            std::error_code ec;
            // The error_code overload makes a missing or unreadable spool an empty pass instead of
            // an exception.
            for (auto const& entry : fs::directory_iterator(mSpool, ec)) {
                // This skips the sender's ".tmp" file while it is still being written.
                if (entry.path().extension() != ".cmd")
                    continue;
                std::ifstream in(entry.path(), std::ios::binary);
                std::string title, content;
                std::getline(in, title);
                // Reads up to a NUL, so the content is the whole rest of the file, line breaks
                // included.
                std::getline(in, content, '\0');
                // Each command is removed before its title is checked, so commands other than
                // server-data ones are dropped without a reply.
                fs::remove(entry.path(), ec);
                if (title != "Command_GetServerData")
                    continue;
                // The identifier is the text before the first "::DELIMIT::". If there is none,
                // find yields npos and substr keeps the whole content.
                std::string const id = content.substr(0, content.find("::DELIMIT::"));
                WriteAtomically(ReplyFilePath(ReplyFile::BidiData, id), wide);
                WriteAtomically(ReplyFilePath(ReplyFile::ServerInfo, id),
                                "Vexta X5:ServerName\n2.1:ServerVersion\n4096:MemSize\n"
                                "yes:PSSupport\nLinux:ServerOS\n");
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }

    fs::path mSpool;
    std::atomic<bool> mStop{false};
    std::thread mThread;
};

// Every wait lasts 1 ms whatever step the exchange asks for. This shows the round trip's own cost
// apart from the polling step.
class ShortStepClock : public WaitClock {
public:
    void Sleep(std::chrono::milliseconds) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
};

// The scratch root is named after the process id, and KWO_ROOT points at it, where the cache
// folder has just been created.
void RoundTrip(benchmark::State& state, WaitClock& clock) {
    fs::path const root = fs::temp_directory_path() / ("vexta-bench-" + std::to_string(getpid()));
    fs::create_directories(root / "Library/Caches/KWO");
    fs::create_directories(root / "spool");
    setenv("KWO_ROOT", root.c_str(), 1);
    {
        SpoolPrintSystem system(root / "spool");
        Receiver receiver(root / "spool");
        ServerDataExchange exchange(system, clock);
        platform::printing::Printer printer;
        printer.queueName = "Vexta_Bench";
        // Each iteration is one full request. It fails unless the wait found the reply and the
        // server-information file yields at least one item.
        for (auto _ : state) {
            FullRequestResult const result =
                exchange.RequestFullServerData(printer, "127.0.0.1", "/tmp/x.ppd", ":DK:PageSize");
            std::vector<ServerInfoItem> const info =
                ReadAllServerInfo(ReplyFilePath(ReplyFile::ServerInfo, result.identifier));
            if (result.outcome != WaitResult::Found || info.empty())
                state.SkipWithError("no reply");
            benchmark::DoNotOptimize(info);
        }
    }
    fs::remove_all(root);
    // Both globals are cleared so that the next benchmark does not start from values this run left
    // behind.
    randomStringForBIDIFile.clear();
    previousIP.clear();
}

void BM_FullRequestRoundTrip(benchmark::State& state) {
    SystemWaitClock clock;
    RoundTrip(state, clock);
}
// Each iteration waits in real 300 ms steps, so the count is fixed at 10. Real time is reported
// because the time is spent waiting, not computing.
BENCHMARK(BM_FullRequestRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_FullRequestRoundTripShortStep(benchmark::State& state) {
    ShortStepClock clock;
    RoundTrip(state, clock);
}
BENCHMARK(BM_FullRequestRoundTripShortStep)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
