// Shared by the parse benchmarks: the generated maker PPD, CPU timing, and a
// heap account that counts every block the allocator hands out. Included by
// exactly one file of each benchmark program: it defines the allocator's
// entry points.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <string>
#include <time.h>
#include <vector>

namespace bench {

constexpr int kChoices = 10;
constexpr int kSections = 30;

// Writes a maker PPD of that many pop-ups (10 choices each, with multi-line
// code) and constraint lines; deterministic, so every run reads the same
// file. With distinctChoices every choice keyword differs ("C<option>_<n>"),
// the string table's worst case; otherwise they repeat ("Choice<n>").
inline void WritePPD(std::string const& path, int popups, int constraints,
                     bool distinctChoices = false) {
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f)
        std::abort();
    auto choice = [distinctChoices](int option, int c) {
        char name[32];
        if (distinctChoices)
            std::snprintf(name, sizeof name, "C%04d_%d", option, c);
        else
            std::snprintf(name, sizeof name, "Choice%d", c);
        return std::string(name);
    };
    std::fputs(
        "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
        "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n"
        "*PCFileName: \"VXLARGE.PPD\"\n*Manufacturer: \"Vexta\"\n*Product: \"(Vexta Large)\"\n"
        "*ModelName: \"Vexta Large\"\n*ShortNickName: \"Vexta Large\"\n"
        "*NickName: \"Vexta Large\"\n*PSVersion: \"(3010.000) 0\"\n*%KWVersion: 3.2\n"
        "*%KWOGroupName PaneA/Options: True\n*%KWOPropPage PageA/Options: True\n"
        "*%KWOParent PaneA/PageA: Scrollpane|True\n",
        f);
    for (int s = 0; s < kSections; ++s)
        std::fprintf(f,
                     "*%%KWOGroupName Sect%02d/Section %d: True\n*%%KWOParent Sect%02d/PaneA: "
                     "Rolldown|True\n",
                     s, s, s);
    for (int i = 0; i < popups; ++i) {
        std::fprintf(
            f,
            "*%%KWOFlags *KWOpt%04d:\n*%%KWOGroup *KWOpt%04d Sect%02d/Section\n"
            "*OpenUI *KWOpt%04d/Option %d: PickOne\n*OrderDependency: 50 AnySetup *KWOpt%04d\n"
            "*DefaultKWOpt%04d: %s\n",
            i, i, i % kSections, i, i, i, i, choice(i, i % kChoices).c_str());
        for (int c = 0; c < kChoices; ++c)
            std::fprintf(
                f,
                "*KWOpt%04d %s/Choice %d: \"\n  << /KWOpt%04d %d >> setpagedevice\n"
                "  userdict /KWOsetoption known { (KWOpt%04d) %d KWOsetoption } if\"\n*End\n",
                i, choice(i, c).c_str(), c, i, c, i, c);
        std::fprintf(f, "*CloseUI: *KWOpt%04d\n", i);
    }
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    for (int k = 0; k < constraints; ++k) {
        uint32_t const n = static_cast<uint32_t>(popups);
        uint32_t a = next(n), b = next(n);
        uint32_t const c1 = next(kChoices);
        uint32_t const other = b == a ? (b + 1) % n : b;
        uint32_t const c2 = next(kChoices);
        std::fprintf(f, "*UIConstraints: *KWOpt%04u %s *KWOpt%04u %s\n", a,
                     choice(static_cast<int>(a), static_cast<int>(c1)).c_str(), other,
                     choice(static_cast<int>(other), static_cast<int>(c2)).c_str());
    }
    std::fclose(f);
}

inline double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    size_t const mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// Thread CPU time and real time of one call, in ms.
struct Timing {
    double cpu;
    double real;
};

template <typename Parse>
Timing TimeOnce(Parse parse) {
    auto now = [](clockid_t clock) {
        timespec t{};
        clock_gettime(clock, &t);
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
    };
    double const cpu = now(CLOCK_THREAD_CPUTIME_ID);
    double const real = now(CLOCK_MONOTONIC);
    parse();
    return {now(CLOCK_THREAD_CPUTIME_ID) - cpu, now(CLOCK_MONOTONIC) - real};
}

inline long StatusKiB(char const* field) {
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    long value = -1;
    char line[256];
    size_t const n = std::strlen(field);
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, field, n) == 0 && line[n] == ':') {
            value = std::atol(line + n + 1);
            break;
        }
    }
    std::fclose(status);
    return value;
}

// Restarts the resident high-water mark from the current resident size.
inline bool ResetPeakResident() {
    FILE* clear = std::fopen("/proc/self/clear_refs", "w");
    if (!clear)
        return false;
    bool const written = std::fputs("5", clear) >= 0;
    return std::fclose(clear) == 0 && written;
}

// Heap accounting: while switched on, every block the allocator hands out
// counts with the room it takes, header included, until it is freed.
struct HeapAccount {
    bool on = false;
    long live = 0;
    long peak = 0;
};
inline HeapAccount gHeap;

inline void CountIn(void* block) {
    if (!gHeap.on || !block)
        return;
    gHeap.live += static_cast<long>(malloc_usable_size(block) + sizeof(size_t));
    gHeap.peak = std::max(gHeap.peak, gHeap.live);
}

inline void CountOut(void* block) {
    if (gHeap.on && block)
        gHeap.live -= static_cast<long>(malloc_usable_size(block) + sizeof(size_t));
}

} // namespace bench

// The allocator's entry points, passed on to the C library's own and counted
// for the heap account.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* block);

void* malloc(size_t size) {
    void* block = __libc_malloc(size);
    bench::CountIn(block);
    return block;
}

void* calloc(size_t count, size_t size) {
    void* block = __libc_calloc(count, size);
    bench::CountIn(block);
    return block;
}

void* realloc(void* block, size_t size) {
    bench::CountOut(block);
    void* moved = __libc_realloc(block, size);
    bench::CountIn(moved ? moved : (size ? block : nullptr));
    return moved;
}

void* memalign(size_t alignment, size_t size) {
    void* block = __libc_memalign(alignment, size);
    bench::CountIn(block);
    return block;
}

void* aligned_alloc(size_t alignment, size_t size) {
    return memalign(alignment, size);
}

int posix_memalign(void** out, size_t alignment, size_t size) {
    void* block = __libc_memalign(alignment, size);
    if (!block)
        return ENOMEM;
    bench::CountIn(block);
    *out = block;
    return 0;
}

void free(void* block) {
    bench::CountOut(block);
    __libc_free(block);
}
}

