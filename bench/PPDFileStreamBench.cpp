// Reading every line of a generated 50 MB PPD-like file through
// PPDFileStream, beside a plain memchr line scan of the same file read in
// blocks of the same size.
#include "PPDX/Utilities/PPDFileStream.h"
#include "core/PPDFile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Generation stops at the first option that brings the text to at least this size, so the file
// runs slightly past 50,000,000 bytes.
constexpr size_t kFileSize = 50 * 1000 * 1000;

// The generated file, removed with its folder at exit.
class SampleFile {
public:
    // Builds the whole text in memory and then writes it. On any failure size stays 0, which both
    // benchmarks treat as a reason to skip.
    SampleFile() {
        char pattern[] = "/tmp/ppdbench-XXXXXX";
        if (!::mkdtemp(pattern))
            return;
        dir = pattern;
        path = dir + "/bench.ppd";
        std::string text = "*PPD-Adobe: \"4.3\"\n*LanguageEncoding: ISOLatin1\n";
        char line[256];
        for (int option = 0; text.size() < kFileSize; ++option) {
            std::snprintf(line, sizeof line, "*OpenUI *KWOption%d/Option %d: PickOne\n", option,
                          option);
            text += line;
            // "%%" prints a single '%', giving a "*%KWOFlags" line.
            std::snprintf(line, sizeof line, "*%%KWOFlags: *KWOption%d Normal BasicPanel\n",
                          option);
            text += line;
            // Each option gets eight choice lines, so most of the file is choice lines.
            for (int choice = 0; choice < 8; ++choice) {
                std::snprintf(line, sizeof line,
                              "*KWOption%d Choice%d/Choice number %d: \"<</KWOption%d %d>> "
                              "setpagedevice\"\n",
                              option, choice, choice, option, choice);
                text += line;
            }
            std::snprintf(line, sizeof line, "*CloseUI: *KWOption%d\n\n", option);
            text += line;
        }
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (!f)
            return;
        // size is the byte count fwrite reports, and both benchmarks take their throughput from
        // it.
        size = std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    // With an error_code, remove_all reports failure there instead of throwing from the
    // destructor.
    ~SampleFile() {
        std::error_code ec;
        if (!dir.empty())
            std::filesystem::remove_all(dir, ec);
    }

    std::string dir;
    std::string path;
    size_t size = 0;
};

// Bytes per second (binary units) and decimal MB/s, over the process CPU time
// (the kernel time of the reads included), which a busy machine disturbs least.
void Report(benchmark::State& state, size_t size) {
    // Each iteration counts the file's bytes once.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
    // kIsRate divides the total by the elapsed time, which gives decimal megabytes per second.
    state.counters["MB/s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * size) / 1e6, benchmark::Counter::kIsRate);
}

SampleFile const& Sample() {
    // As a function-local static, the file is built once, on the first call, and removed at exit.
    static SampleFile const sample;
    return sample;
}

void BM_PPDFileStreamGetLine(benchmark::State& state) {
    SampleFile const& sample = Sample();
    if (!sample.size) {
        state.SkipWithError("cannot write the sample file");
        return;
    }
    for (auto _ : state) {
        // The file is opened afresh in each iteration, so the time includes opening it as well as
        // reading it.
        PPDFile file(sample.path);
        PPDFileStream stream(&file);
        char line[PPDStream::kLineBufferSize];
        size_t lines = 0;
        // Lines are counted until GetLine returns false.
        while (stream.GetLine(line))
            ++lines;
        // Keeps the line count, and with it the loop, from being optimized away.
        benchmark::DoNotOptimize(lines);
    }
    Report(state, sample.size);
}
BENCHMARK(BM_PPDFileStreamGetLine)->Unit(benchmark::kMillisecond);

void BM_MemchrLineScan(benchmark::State& state) {
    SampleFile const& sample = Sample();
    if (!sample.size) {
        state.SkipWithError("cannot write the sample file");
        return;
    }
    // Uses the same block size as PPDFileStream, so both benchmarks read the file in equal chunks.
    std::vector<char> block(static_cast<size_t>(PPDFileStream::kBlockSize));
    for (auto _ : state) {
        int fd = ::open(sample.path.c_str(), O_RDONLY | O_CLOEXEC);
        size_t lines = 0;
        ssize_t n;
        while ((n = ::read(fd, block.data(), block.size())) > 0) {
            char const* p = block.data();
            char const* end = p + n;
            // Only newlines are counted, so a line split across two blocks is still counted once,
            // and a last line without a newline is not counted.
            while (char const* nl = static_cast<char const*>(std::memchr(p, '\n', end - p))) {
                ++lines;
                p = nl + 1;
            }
        }
        ::close(fd);
        benchmark::DoNotOptimize(lines);
    }
    Report(state, sample.size);
}
BENCHMARK(BM_MemchrLineScan)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
