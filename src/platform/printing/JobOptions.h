// The job options a print job carries: the print settings as the print
// system's filters see them.
#pragma once

#include <string>
#include <vector>

#include "platform/printing/PrintSettings.h"

namespace platform::printing {

struct JobOption {
    std::string name;
    std::string value;
};

// The dialog's page ranges ("1-3,5") and page order ("reverse"), which become
// the print system's "page-ranges" and "outputorder" job options.
inline constexpr const char* kPageRangesKey = "com.vexta.print.PageRanges";
inline constexpr const char* kOutputOrderKey = "com.vexta.print.OutputOrder";

// Every string setting under a PPD keyword ("*KWDuplex" → "KWDuplex") and every
// string setting whose key starts with "KWO.PSData." (the job-data file), in
// the settings' order. Names that would not survive as an option name (empty,
// blanks, "=", control characters) are left out. Then "copies" from the
// dialog's number of copies (1 to 9999; another number is left out), and
// "page-ranges" and "outputorder" when the dialog set them.
std::vector<JobOption> JobOptionsFromSettings(const PrintSettings& settings);

} // namespace platform::printing
