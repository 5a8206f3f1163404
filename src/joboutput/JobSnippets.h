// The exact PostScript texts of the job data: fixed snippets, the feature
// snippets built from values, and the two watermark templates.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

class KWOWatermark;

namespace JobSnippets {

// Limits of the buffers the snippets are built in.
inline constexpr std::size_t kMaxPairFeatureChars = 255; // wide characters
inline constexpr std::size_t kMaxWatermarkLength = 5119;
inline constexpr std::size_t kMaxMailboxBytes = 1023;
inline constexpr std::size_t kMaxUTF8VersionBytes = 127;
inline constexpr std::size_t kMaxPrintSizeValueBytes = 63;

// "%%KWODriver" (site 501).
std::string_view DriverComment();
// The end-of-preparse marker, 92 bytes (sites 72 and 73).
std::string_view EndPreparseMarker();
// The N-up setting block of page-layout applications.
std::string_view NUpSetting();
// "*KWOrientation False" as a feature.
std::string_view OrientationFalse();
// "*KWPrintSize SameAsPageSize" as a feature.
std::string_view PrintSizeSameAsPageSize();

// "*KWSourceAppType" with the process name in upper case.
std::string SourceAppType(std::string_view processName);
// A key/value feature of the saved or special pairs: nothing when it does not
// fit kMaxPairFeatureChars characters (a cut block would lose its end line).
std::optional<std::string> PairFeature(std::wstring_view key, std::wstring_view value);
// A feature with keyword and option and no code.
std::string EmptyFeature(std::string_view keyword, std::string_view option);
// The dynamic-option feature of the profile keywords.
std::string DynamicOption(std::string_view controlKeyword, std::string_view text,
                          std::string_view keyword);
// The scale feature: 85 gives 0.85, 120 gives 1.20.
std::string Scale(int value);
// "*KWPCPPDSize": "CustomPageSize0" for a custom print size, else the value (63 bytes at most).
std::string PCPPDSize(std::string_view printSize);
// The custom print size feature (points).
std::string CustomPrintSize(double width, double height);
// "Library/Caches/KWO/" and the mailbox name (1023 bytes at most).
std::string DestinationPath(std::string_view mailboxName);
// "%%KWUTF8_Version: " with the value (127 bytes at most).
std::string UTF8Version(std::string_view value);

// What the watermark templates take.
struct WatermarkValues {
    bool landscapeDoc = false;
    bool invLandscapeDoc = false;
    std::string fontName;
    std::string hexText;
    int fontSize = 0;
    double red = 0, green = 0, blue = 0; // 0 to 1
    double angle = 0;                    // degrees
    int xOffset = 0, yOffset = 0;
    bool allPages = true;
};

// The values of a watermark for a page orientation and the PPD's language.
WatermarkValues ValuesForWatermark(KWOWatermark& watermark, int orientation,
                                   const char* languageVersion);
// The re-encoding template, or the plain-font one for "Japanese"; nothing when
// the result is longer than kMaxWatermarkLength.
std::optional<std::string> Watermark(const WatermarkValues& values, bool plainFont);

} // namespace JobSnippets
