// The header values of a PPD file as libcups's PPD reader sees them.
#include "platform/printing/CupsPPDInfo.h"

// The PPD interface of libcups is deprecated in favour of IPP Everywhere, but
// it is the print system's own PPD reader, which is what we compare against.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/ppd.h>

namespace platform::printing {

namespace {

std::string Text(char const* s) { return s ? s : ""; }

} // namespace

std::optional<CupsPPDHeader> ReadCupsPPDHeader(std::string const& path) {
    ppd_file_t* ppd = ppdOpenFile(path.c_str());
    if (!ppd)
        return std::nullopt;
    CupsPPDHeader header;
    header.pcFileName = Text(ppd->pcfilename);
    header.modelName = Text(ppd->modelname);
    header.languageVersion = Text(ppd->lang_version);
    // libcups reports every text in UTF-8 and says so in lang_encoding; the
    // file's own value is kept as an attribute.
    ppd_attr_t* encoding = ppdFindAttr(ppd, "LanguageEncoding", nullptr);
    header.languageEncoding = Text(encoding && encoding->value ? encoding->value : ppd->lang_encoding);
    for (int g = 0; g < ppd->num_groups; ++g)
        header.optionCount += ppd->groups[g].num_options;
    header.constraintCount = ppd->num_consts;
    ppdClose(ppd);
    return header;
}

} // namespace platform::printing

#pragma GCC diagnostic pop
