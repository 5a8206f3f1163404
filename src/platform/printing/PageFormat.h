// Page format: orientation and paper, the stand-in for PMPageFormat. The paper
// travels in the print settings as the dictionary under
// "com.apple.print.subTicket.paper_info_ticket".
#pragma once

#include <string>

#include "platform/printing/PrintSettings.h"

namespace platform::printing {

// PMOrientation values.
enum class Orientation { Portrait = 1, Landscape = 2, ReversePortrait = 3, ReverseLandscape = 4 };

struct PaperRect {
    double top = 0, left = 0, bottom = 0, right = 0; // points
};

struct PaperInfo {
    std::string ppdPaperName; // "com.apple.print.PaperInfo.ppd.PMPaperName" ("Letter", "A4", ...)
    std::string paperName;    // "com.apple.print.PaperInfo.PMPaperName" (display name)
    bool customPaper = false; // "com.apple.print.PaperInfo.PMCustomPaper"
    PaperRect unadjustedPaperRect; // "com.apple.print.PaperInfo.PMUnadjustedPaperRect"
};

inline constexpr const char* kPaperInfoTicketKey = "com.apple.print.subTicket.paper_info_ticket";

class PageFormat {
public:
    Orientation GetOrientation() const { return mOrientation; }
    // Values outside 1-4 leave the orientation unchanged (false).
    bool SetOrientation(int orientation);
    const PaperInfo& GetPaper() const { return mPaper; }
    void SetPaper(const PaperInfo& paper) { mPaper = paper; }

    // Writes the paper-info ticket into `settings`; reads it back (false when absent or malformed).
    void StorePaperTicket(PrintSettings& settings) const;
    bool LoadPaperTicket(const PrintSettings& settings);

private:
    Orientation mOrientation = Orientation::Portrait;
    PaperInfo mPaper;
};

} // namespace platform::printing
