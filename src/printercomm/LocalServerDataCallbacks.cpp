// The callbacks of the local set, used when two-way communication is off: the
// XML that stands in for the controller's data, built from the block, and
// stubs that answer without output.
#include "printercomm/ServerDataCallbacks.h"

#include <cstdlib>

#include "platform/Log.h"
#include "printercomm/SDMConversions.h"
#include "printercomm/ServerDataExchange.h"
#include "printercomm/SharedMemoryList.h"

namespace {

// The XML is kept to 2047 bytes and its wide copy to 2047 characters, leaving room for a
// terminator in the 2048-character reply.
constexpr size_t kLocalXMLBufferBytes = 2048;
constexpr size_t kLocalXMLWideCharacters = 2048;

// Attribute values come from the PPD and the file system: a quote, "<" or
// "&" in them would break the XML the module parses.
std::string AttributeText(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    // Only &, < and " are escaped. Every other byte, including UTF-8 sequences, passes through
    // unchanged.
    for (char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// The entry indexes of the installed-option list: decimal numbers each
// followed by ",", read the way atoi reads them.
std::vector<long> InstalledOptionIndexes(std::string_view list) {
    std::vector<long> indexes;
    size_t start = 0;
    // For "3,5,,7" the pieces are 3, 5 and 7, because the empty piece is skipped. A piece such as
    // "x" reads as 0 by atol.
    while (start < list.size()) {
        size_t comma = list.find(',', start);
        std::string_view piece = list.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        if (!piece.empty())
            indexes.push_back(std::atol(std::string(piece).c_str()));
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    return indexes;
}

} // namespace

std::string LocalServerDataXML(const SharedMemoryList& block, std::string_view locale) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF8\"?>\n<SMDData>\n";
    xml += " <Configuration locale=\"" + AttributeText(locale) +
           "\" encoding=\"UTF8\" ppdLocation0=\"" +
           AttributeText(SharedListFieldText(block.ppdPath)) + "\" ControlScope=\"Driver\"  /> \n";
    xml += " <Device deviceName=\"\" deviceID=\"0\"> \n";
    xml += "  <InstallableOptions>";
    static constexpr std::string_view kClosing =
        "\n  </InstallableOptions>\n </Device> \n</SMDData>";
    const size_t limit = kLocalXMLBufferBytes - 1;
    // Indexes outside the block's key and value tables are skipped.
    for (long index : InstalledOptionIndexes(SharedListFieldText(block.installedOptionList))) {
        if (index < 0 || static_cast<size_t>(index) >= kSharedListMaxEntries)
            continue;
        std::string element = "\n   <InstalledOptions key=\"" +
                              AttributeText(SharedListFieldText(block.keys[index])) +
                              "\" value=\"" +
                              AttributeText(SharedListFieldText(block.values[index])) + "\"/>";
        // An element that would push the document, with its closing tags, past 2047 bytes is
        // dropped. A later, shorter one may still fit, and the closing tags are always complete.
        if (xml.size() + element.size() + kClosing.size() <= limit)
            xml += element;
    }
    xml += kClosing;
    return xml;
}

int sdmFuncPtrGetServerDataNonBidi(void*, wchar_t** out) {
    if (!out)
        return kSDMMissingOutput;
    *out = nullptr;
    if (!sSharedList)
        return kSDMFailure;
    // The language code comes from gServerLanguage, which getCurrentLocaleCode sets.
    std::wstring wide = SDMWideFromUTF8(LocalServerDataXML(*sSharedList, gServerLanguage));
    wide.resize(std::min(wide.size(), kLocalXMLWideCharacters - 1));
    *out = static_cast<wchar_t*>(std::calloc(kLocalXMLWideCharacters, sizeof(wchar_t)));
    // calloc zeroes all 2048 characters, so the copy of at most 2047 is always terminated. Because
    // the buffer comes from calloc, the free in sdmFuncPtrFreeNonBidi matches it.
    if (!*out)
        return kSDMFailure;
    std::wmemcpy(*out, wide.data(), wide.size());
    return kSDMSuccess;
}

int sdmFuncPtrFreeNonBidi(void*, void** pointer) {
    // A null slot fails. Clearing *pointer after free makes a repeat call on the same slot fail
    // instead of freeing twice.
    if (!pointer || !*pointer)
        return kSDMFailure;
    std::free(*pointer);
    *pointer = nullptr;
    return kSDMSuccess;
}

int pGetCalibration(void*, const wchar_t*, wchar_t**, wchar_t**) {
    // These stubs report success and write nothing, so any output the module passes keeps the
    // value it had.
    return kSDMSuccess;
}
int pGetCalibrationEx(void*, void*, void*, void*) {
    return kSDMSuccess;
}
int pGetNonVextaCalibrationInfo(void*, void*, void*, void*) {
    return kSDMSuccess;
}
int pUpdateOutsidePPDOptions(void*, void*, void*, void*) {
    return kSDMSuccess;
}
int pGetFontList(void*, void*, void*, void*) {
    return kSDMSuccess;
}
int pGetFonts(void*, void*, void*, void*) {
    return kSDMSuccess;
}
int pGetServerFeatureValue(void*, const wchar_t*, wchar_t**) {
    return kSDMSuccess;
}
int pGetPreviewPageThumbnailPNG(void*, void*, void*, void*) {
    return kSDMSuccess;
}
int pGetPreviewPagesCount(void*, const wchar_t*, int64_t*) {
    return kSDMSuccess;
}
int pPerformJobAction(void*, void*, void*, void*) {
    return kSDMSuccess;
}

int pUpdateTintGuardOptions(void*, int, wchar_t**) {
    platform::Log("pUpdateTintGuardOptions hit");
    return kSDMSuccess;
}

int pGetDeviceLinkProfile(void*, void*, void*, void*) {
    // Unlike the other stubs here, this one reports failure.
    return kSDMFailure;
}
