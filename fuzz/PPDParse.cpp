// The whole PPD reader on any bytes: the bytes become a file, the file a
// document (read as the panel reads it, and with nothing hidden or orphan
// kept), and the document its JSON dump. Any file gives a document with an
// error list; nothing may crash, leak or misbehave.
#include "PPDX/PPDObjects/KWOPPD.h"
#include "PPDX/Report/KWOPPDReport.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// One file name per process; the file lives only while an input is parsed.
std::string const& InputPath() {
    static std::string const path = [] {
        char pattern[] = "/tmp/vexta-fuzz-ppd-XXXXXX";
        int fd = mkstemp(pattern);
        if (fd < 0)
            std::abort();
        close(fd);
        return std::string(pattern);
    }();
    return path;
}

void WriteInput(uint8_t const* data, size_t size) {
    FILE* file = std::fopen(InputPath().c_str(), "wb");
    if (!file || (size && std::fwrite(data, 1, size, file) != size) || std::fclose(file) != 0)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    WriteInput(data, size);
    for (_PARSE_OPTIONS_ options : {kParseOrphans | kParseHidden, _PARSE_OPTIONS_{0}}) {
        KWOPPD document(InputPath(), options);
        if (!document.GetErrors() || !document.GetControls())
            std::abort();
        std::string const json = DumpDocumentJson(document);
        if (json.empty() || json.front() != '{')
            std::abort();
        FormatOptionsTree(document);
    }
    unlink(InputPath().c_str());
    return 0;
}
