// PDF documents turned into PostScript for the local print system, whose
// queue's job filter takes PostScript only: Poppler's pdftops when it is
// there (its pages keep the job data's page code working), else
// Ghostscript's ps2write. The programs run with an argument list, never a shell.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::printing {

class PdfToPostScript {
public:
    static bool IsPdf(std::string_view document) { return document.starts_with("%PDF-"); }
    // The PostScript for `pdf`, or nothing (the reason in `error`).
    static std::optional<std::string> Convert(std::string_view pdf, std::string* error);
};

} // namespace platform::printing
