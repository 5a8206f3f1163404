// The whole PPD reader on any bytes: the bytes become a file, the file a
// document, and the document its JSON dump and its option tree. Any file gives
// a document with an error list; nothing may crash, leak or misbehave.
//
// Each input is parsed once: as the panel reads it (orphan and hidden elements
// kept) when the top bit of the input's FNV-1a hash is set, else with neither
// kept. A one-byte mutation flips that bit half the time, so both ways keep
// being reached, and a crash reproduces from its input alone.
//
// The input goes to one regular file kept for the whole run, overwritten in
// place, so the reader takes its normal path through open, stat and read.
#include "PPDX/PPDObjects/KWOPPD.h"
#include "PPDX/Report/KWOPPDReport.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// One file per process, removed when the run ends.
struct InputFile {
    std::string path;
    int fd = -1;

    InputFile() {
        char pattern[] = "/tmp/vexta-fuzz-ppd-XXXXXX";
        fd = mkstemp(pattern);
        if (fd < 0)
            std::abort();
        path = pattern;
    }
    ~InputFile() {
        close(fd);
        unlink(path.c_str());
    }
};

InputFile& Input() {
    static InputFile file;
    return file;
}

void WriteInput(uint8_t const* data, size_t size) {
    InputFile& file = Input();
    size_t done = 0;
    while (done < size) {
        ssize_t n = pwrite(file.fd, data + done, size - done, static_cast<off_t>(done));
        if (n <= 0)
            std::abort();
        done += static_cast<size_t>(n);
    }
    if (ftruncate(file.fd, static_cast<off_t>(size)) != 0)
        std::abort();
}

// Not instrumented: a byte loop would only feed the fuzzer comparisons that
// say nothing about the reader. Out of line, since once inlined it would be
// instrumented as part of its caller.
__attribute__((noinline, no_sanitize("coverage"))) uint64_t Fnv1a(uint8_t const* data,
                                                                  size_t size) {
    uint64_t hash = 0xcbf29ce484222325u;
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 0x100000001b3u;
    return hash;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    WriteInput(data, size);
    _PARSE_OPTIONS_ const options =
        (Fnv1a(data, size) >> 63) ? kParseOrphans | kParseHidden : _PARSE_OPTIONS_{0};
    KWOPPD document(Input().path, options);
    if (!document.GetErrors() || !document.GetControls())
        std::abort();
    std::string const json = DumpDocumentJson(document);
    if (json.empty() || json.front() != '{')
        std::abort();
    FormatOptionsTree(document);
    return 0;
}
