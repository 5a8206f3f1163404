// What libcups reads from a PPD file's header, for comparing our reader with
// the print system's own on the same file.
#pragma once

#include <optional>
#include <string>
#include <vector>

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

// The options and constraints libcups reads from a PPD file, keywords
// without their leading "*", in the file's own bytes.
struct CupsPPDOption {
    std::string keyword;
    std::string defaultChoice; // as the default line names it, even a missing choice
    std::vector<std::string> choices;
    bool boolean = false;
    bool pickMany = false;
};

struct CupsPPDConstraint {
    std::string option1, choice1, option2, choice2; // an empty choice stands for any
};

struct CupsPPDOptions {
    std::vector<CupsPPDOption> options; // groups and their subgroups, in file order per group
    std::vector<CupsPPDConstraint> constraints;
};

// Nothing when libcups refuses the file.
std::optional<CupsPPDOptions> ReadCupsPPDOptions(std::string const& path);

} // namespace platform::printing
