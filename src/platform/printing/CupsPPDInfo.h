// What libcups reads from a PPD file's header, for comparing our reader with
// the print system's own on the same file.
#pragma once

#include <optional>
#include <string>

namespace platform::printing {

struct CupsPPDHeader {
    // Each value as libcups reports it (the encoding as the file names it);
    // empty when the file has none.
    std::string pcFileName;
    std::string modelName;
    std::string languageVersion;
    std::string languageEncoding;
    int optionCount = 0;
    int constraintCount = 0;
};

// Opens the file with libcups's PPD reader (ppdOpenFile) and closes it again;
// nothing when libcups refuses the file.
std::optional<CupsPPDHeader> ReadCupsPPDHeader(std::string const& path);

} // namespace platform::printing
