// The places in a job where the print system's job filter inserts the
// snippets of the job data.
#pragma once

#include <cstdint>

using PostScriptInjectionSite = std::int32_t;

// A PPD feature whose own code the job must not carry (the keyword, no PostScript).
inline constexpr PostScriptInjectionSite kSiteSuppressFeature = -9;
// Job-note lines in the header comments.
inline constexpr PostScriptInjectionSite kSiteJobNoteComments = 30;
// End-of-preparse markers at the end of the setup (first and second copy).
inline constexpr PostScriptInjectionSite kSiteEndPreparse1 = 72;
inline constexpr PostScriptInjectionSite kSiteEndPreparse2 = 73;
// Feature code in the document setup.
inline constexpr PostScriptInjectionSite kSiteFeatureCode = 81;
// Driver comments after the header comments.
inline constexpr PostScriptInjectionSite kSiteDriverComments = 501;
// Layout lines (N-up, orientation) in the header comments.
inline constexpr PostScriptInjectionSite kSiteLayoutComments = 504;
// The destination path of a "File" destination.
inline constexpr PostScriptInjectionSite kSiteDestinationPath = 900;

// True for the sites above.
constexpr bool IsKnownInjectionSite(std::int64_t site) {
    switch (site) {
    case kSiteSuppressFeature:
    case kSiteJobNoteComments:
    case kSiteEndPreparse1:
    case kSiteEndPreparse2:
    case kSiteFeatureCode:
    case kSiteDriverComments:
    case kSiteLayoutComments:
    case kSiteDestinationPath:
        return true;
    default:
        return false;
    }
}
