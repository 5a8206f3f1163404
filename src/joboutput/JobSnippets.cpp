/*
 * Builds the PostScript and DSC comment snippets that the job data carries: fixed marker strings,
 * feature blocks of the form "%%BeginFeature: keyword option" through "%%EndFeature", a relative
 * destination path, and a watermark procedure. Some caller text (print size, mailbox name,
 * version) is cut to its byte limit before it is joined in. PairFeature and Watermark return
 * nothing when their result is over its limit, or, for PairFeature, when the text cannot be
 * converted. The watermark takes two steps: ValuesForWatermark turns a KWOWatermark's settings and
 * the page orientation into WatermarkValues, and Watermark fills the line templates with those
 * values.
 */
#include "joboutput/JobSnippets.h"

#include <cctype>
#include <cstdio>
#include <cwchar>
#include <vector>

#include "joboutput/KWOWatermark.h"
#include "platform/TextEncoding.h"

namespace JobSnippets {

namespace {

std::string Format(const char* format, auto... values) {
    // The first snprintf call only measures the output. A length of zero or an encoding error both
    // give an empty string.
    int length = std::snprintf(nullptr, 0, format, values...);
    if (length <= 0)
        return {};
    // One extra byte holds the terminating NUL that snprintf writes; the resize below drops it.
    std::string out(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(out.data(), out.size(), format, values...);
    out.resize(static_cast<std::size_t>(length));
    return out;
}

// Takes the first `limit` bytes, or the whole text when it is shorter. The cut can fall inside a
// multibyte character.
std::string_view Cut(std::string_view text, std::size_t limit) {
    return text.substr(0, text.size() < limit ? text.size() : limit);
}

// The re-encoding template; lines 13 to 15 are where the plain-font one differs.
constexpr const char* kWatermarkHead[] = {
    "%%KWO Begin Watermark resource ",
    " globaldict /landscapeDoc %s put ",
    " globaldict /invLandscapeDoc %s put ",
    " 20 dict begin ",
    " /%s findfont /Encoding get StandardEncoding ne ",
    " { /WatermarkFontName /%s def } ",
    " { ",
    " currentglobal true setglobal ISOLatin1Encoding dup length array copy ",
    " /ISOLatin1EncodingCopy exch def setglobal ",
    " ISOLatin1EncodingCopy 128 /Euro put ",
    " /%s findfont dup length dict begin ",
    " {1 index /FID ne {def} {pop pop} ifelse} forall ",
};
constexpr const char* kWatermarkReencode[] = {
    " /Encoding ISOLatin1EncodingCopy def currentdict ",
    " end /%s-ISOLatin1 exch definefont pop ",
    " /WatermarkFontName /%s-ISOLatin1 def ",
};
constexpr const char* kWatermarkTail[] = {
    " } ifelse ",
    " userdict /KWOWaterMark ",
    " { ",
    " 20 dict begin ",
    " /Font WatermarkFontName def ",
    " /Watermark <%s> def ",
    " /FontSize %d def ",
    " /WaterMarkColor {%1.2f %1.2f %1.2f setrgbcolor} bind def ",
    " /landscapeDoc %s def ",
    " /invLandscapeDoc %s def ",
    " /Angle %.1f def ",
    " landscapeDoc { /Angle Angle 90 add def } if ",
    " invLandscapeDoc { /Angle Angle -90 add def } if ",
    " /XOffset %d def ",
    " /YOffset %d def ",
    " gsave ",
    " userdict /VextaZTdict known ",
    " { ",
    " globaldict /AdobeInitMatrix get exec ",
    " VextaZTdict /GetPgNum get exec VextaZTdict /VextaBeginPage get exec ",
    (" userdict /origSizeW get 2 div XOffset add userdict /origSizeH get 2 div YOffset add "
     "translate "),
    " } ",
    " { ",
    " initmatrix clippath pathbbox ",
    " /MaxY exch def /MaxX exch def /MinY exch def /MinX exch def ",
    " MaxX 2 div MinX 2 div add XOffset add ",
    " MaxY 2 div MinY 2 div add YOffset add translate } ifelse ",
    " Angle rotate Font findfont FontSize scalefont setfont WaterMarkColor ",
    " Watermark stringwidth pop 2 div neg FontSize 3 div neg moveto ",
    " Watermark show ",
    " grestore ",
    " end ",
    " } bind put ",
    " globaldict /pageCount 0 put ",
    " globaldict /waterMarkAllPages %s put ",
    " userdict /KWODRVRMACOriginalshowpage /showpage load put ",
    " userdict /showpage ",
    " { ",
    " globaldict /pageCount globaldict /pageCount get 1 add put ",
    " globaldict /pageCount get 1 eq ",
    " globaldict /waterMarkAllPages get or ",
    " { ",
    " userdict /KWOWaterMark get exec ",
    " } if ",
    " userdict /KWODRVRMACOriginalshowpage get exec ",
    " } bind put ",
    " %%KWO End Watermark resource ",
};

const char* Bool(bool value) {
    return value ? "true" : "false";
}

} // namespace

std::string_view DriverComment() {
    return "%%KWODriver\n";
}

std::string_view EndPreparseMarker() {
    return "%%EndVextaPreparse1: True\n"
           "/ZTXPPDInsertionComplete where { pop ZTXPPDInsertionComplete } if\n";
}

// This block ends its lines with CR LF, unlike the other fixed snippets, which use LF.
std::string_view NUpSetting() {
    return "%%KWO Begin N-Up_Setting\r\n"
           "userdict /VextaZTdict known\r\n"
           "{\r\n"
           "VextaZTdict /KWODoing_N_Up known\r\n"
           "{ 1 false VextaZTdict /KWODoing_N_Up get exec } if\r\n"
           "} if\r\n"
           "%%KWO End\r\n";
}

std::string_view OrientationFalse() {
    return "%%BeginFeature: *KWOrientation False\n%%EndFeature\n";
}

std::string_view PrintSizeSameAsPageSize() {
    return "%%BeginFeature: *KWPrintSize SameAsPageSize\n\n%%EndFeature\n";
}

std::string SourceAppType(std::string_view processName) {
    std::string upper(processName);
    // Each char is cast to unsigned char before std::toupper, because passing a negative char is
    // undefined. Only single-byte letters change case: "preview" becomes "PREVIEW".
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return "%%BeginFeature: *KWSourceAppType " + upper + "\n\n%%EndFeature\n";
}

std::optional<std::string> PairFeature(std::wstring_view key, std::wstring_view value) {
    std::wstring wide = L"%%BeginFeature: ";
    wide.append(key);
    wide += L' ';
    wide.append(value);
    wide += L"\n%%EndFeature\n";
    // The limit counts wide characters of the whole block, including the "%%BeginFeature: " frame,
    // and it is checked before conversion.
    if (wide.size() > kMaxPairFeatureChars)
        return std::nullopt;
    std::string out;
    // The raw wchar_t storage is passed as UTF-32 input, so the result is UTF-8. A failed
    // conversion gives nothing.
    std::string_view bytes(reinterpret_cast<const char*>(wide.data()),
                           wide.size() * sizeof(wchar_t));
    if (!platform::ConvertText(bytes, platform::kTextEncodingUTF32, platform::kTextEncodingUTF8,
                               out))
        return std::nullopt;
    return out;
}

std::string EmptyFeature(std::string_view keyword, std::string_view option) {
    return "%%BeginFeature: " + std::string(keyword) + " " + std::string(option) +
           "\n%%EndFeature\n";
}

// The text appears twice: once as the feature's option and once as a PostScript string for
// ZTXsetDynamicOption, which only runs when that name is defined.
std::string DynamicOption(std::string_view controlKeyword, std::string_view text,
                          std::string_view keyword) {
    std::string t(text);
    return "%%BeginFeature: " + std::string(controlKeyword) + " " + t +
           "\n /ZTXsetDynamicOption where\n        { pop (" + std::string(keyword) + ") (" + t +
           ") ZTXsetDynamicOption } if\n%%EndFeature\n";
}

std::string Scale(int v) {
    // The value is in hundredths, split into its digits: 125 gives units 1, tenths 2 and
    // hundredths 5, so the scale is written as "1.25". 5 gives "0.05".
    int units = v / 100, tenths = v / 10 % 10, hundredths = v % 10;
    // "%%%%" in the format prints as "%%", so the output starts with the DSC comment
    // "%%BeginFeature".
    return Format("%%%%BeginFeature: *KWScale %d\n userdict /ZTXKWOsetpageproperties known {  << "
                  "/ZTXSetKWScale [ %d.%d%d ] >> ZTXKWOsetpageproperties } { /ZTXSetKWScale "
                  "where { pop %d.%d%d ZTXSetKWScale } if } ifelse \n%%%%EndFeature\n",
                  v, units, tenths, hundredths, units, tenths, hundredths);
}

std::string PCPPDSize(std::string_view printSize) {
    std::string option = std::string(Cut(printSize, kMaxPrintSizeValueBytes));
    // A case-insensitive match against the 15 letters of "CustomPrintSize" after the cut:
    // "customprintsize" becomes the option "CustomPageSize0", and any other value, such as "A4",
    // passes through unchanged.
    bool custom = option.size() == 15;
    if (custom)
        for (std::size_t i = 0; i < option.size(); ++i)
            custom = custom && std::tolower(static_cast<unsigned char>(option[i])) ==
                                   std::tolower(static_cast<unsigned char>("CustomPrintSize"[i]));
    return EmptyFeature("*KWPCPPDSize", custom ? "CustomPageSize0" : option);
}

// The sizes appear twice, with two decimals each: in the feature comment and as the first two
// numbers of the ZTXsetPrintSize array.
std::string CustomPrintSize(double width, double height) {
    return Format("%%%%BeginFeature: *CustomPrintSize %.2f %.2f\n   userdict "
                  "/ZTXKWOsetpageproperties known\n   {<< /ZTXsetPrintSize [ %.2f %.2f 0 0 1 ] >> "
                  "ZTXKWOsetpageproperties} if\n%%%%EndFeature\n",
                  width, height, width, height);
}

// The path is relative and has the "Library/Caches/KWO/<name>" form that ResolveDestination
// accepts.
std::string DestinationPath(std::string_view mailboxName) {
    return "Library/Caches/KWO/" + std::string(Cut(mailboxName, kMaxMailboxBytes));
}

std::string UTF8Version(std::string_view value) {
    // The value is cut to its byte limit, and a space comes before the newline.
    return "%%KWUTF8_Version: " + std::string(Cut(value, kMaxUTF8VersionBytes)) + " \n";
}

WatermarkValues ValuesForWatermark(KWOWatermark& watermark, int orientation,
                                   const char* languageVersion) {
    WatermarkValues values;
    int h = watermark.HorizontalOffset();
    int v = watermark.VerticalOffset();
    // Orientation 2 (landscape) turns the offsets a quarter turn: h=10 and v=20 give x=-20 and
    // y=10.
    if (orientation == 2) {
        values.landscapeDoc = true;
        values.xOffset = -v;
        values.yOffset = h;
    } else if (orientation == 4) {
        values.invLandscapeDoc = true;
        values.xOffset = v;
        values.yOffset = -h;
    } else {
        values.xOffset = h;
        values.yOffset = v;
    }
    values.allPages = !watermark.FirstPageOnly();
    // The 0-255 channels become 0-1 fractions for setrgbcolor: 128 becomes 0.50 when it is printed
    // with "%1.2f".
    values.red = watermark.Red() / 255.0;
    values.green = watermark.Green() / 255.0;
    values.blue = watermark.Blue() / 255.0;
    // The angle is stored in tenths of a degree: 450 becomes 45.0. The PostScript adds 90 or -90
    // degrees for landscape documents.
    values.angle = watermark.Angle() / 10.0;
    values.fontSize = watermark.FontSize();
    values.fontName = watermark.FontName();
    values.hexText = watermark.GetWMTextInHex(languageVersion);
    return values;
}

// Rebuilds the template line by line. Lines that have a placeholder go through Format with their
// value, and the rest are copied as they are.
std::optional<std::string> Watermark(const WatermarkValues& values, bool plainFont) {
    const char* font = values.fontName.c_str();
    std::vector<std::string> lines;
    lines.push_back(kWatermarkHead[0]);
    lines.push_back(Format(kWatermarkHead[1], Bool(values.landscapeDoc)));
    lines.push_back(Format(kWatermarkHead[2], Bool(values.invLandscapeDoc)));
    lines.push_back(kWatermarkHead[3]);
    lines.push_back(Format(kWatermarkHead[4], font));
    lines.push_back(Format(kWatermarkHead[5], font));
    for (int i = 6; i <= 9; ++i)
        lines.push_back(kWatermarkHead[i]);
    lines.push_back(Format(kWatermarkHead[10], font));
    lines.push_back(kWatermarkHead[11]);
    // With plainFont, the copied font dictionary is closed with a padded "end" and the original
    // font name is used. Otherwise the copy gets ISOLatin1 encoding with the Euro sign at code 128
    // and is defined as "<font>-ISOLatin1". Either branch only runs in PostScript when the font's
    // encoding is StandardEncoding.
    if (plainFont) {
        lines.push_back(std::string(52, ' ') + "end" + std::string(35, ' '));
        lines.push_back(Format(" /WatermarkFontName /%s           def ", font));
    } else {
        lines.push_back(kWatermarkReencode[0]);
        lines.push_back(Format(kWatermarkReencode[1], font));
        lines.push_back(Format(kWatermarkReencode[2], font));
    }
    const char* const* tail = kWatermarkTail;
    for (int i = 0; i < 5; ++i)
        lines.push_back(tail[i]);
    lines.push_back(Format(tail[5], values.hexText.c_str()));
    lines.push_back(Format(tail[6], values.fontSize));
    lines.push_back(Format(tail[7], values.red, values.green, values.blue));
    lines.push_back(Format(tail[8], Bool(values.landscapeDoc)));
    lines.push_back(Format(tail[9], Bool(values.invLandscapeDoc)));
    lines.push_back(Format(tail[10], values.angle));
    lines.push_back(tail[11]);
    lines.push_back(tail[12]);
    lines.push_back(Format(tail[13], values.xOffset));
    lines.push_back(Format(tail[14], values.yOffset));
    constexpr std::size_t kTailCount = sizeof kWatermarkTail / sizeof kWatermarkTail[0];
    // Index 34 of the tail is the only line after the offsets that has a placeholder, the
    // "waterMarkAllPages %s" line; a change to the tail's length or order must keep this index in
    // step.
    for (std::size_t i = 15; i < kTailCount; ++i)
        lines.push_back(i == 34 ? Format(tail[i], Bool(values.allPages)) : std::string(tail[i]));
    std::string out;
    for (const std::string& line : lines) {
        out += line;
        out += '\n';
    }
    // The limit applies to the joined text, newlines included; a longer watermark, such as one
    // with long hex text, gives nothing.
    if (out.size() > kMaxWatermarkLength)
        return std::nullopt;
    return out;
}

} // namespace JobSnippets
