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

void AddOptions(ppd_group_t const& group, std::vector<CupsPPDOption>& out) {
    for (int o = 0; o < group.num_options; ++o) {
        ppd_option_t const& option = group.options[o];
        CupsPPDOption& added = out.emplace_back();
        added.keyword = option.keyword;
        added.defaultChoice = option.defchoice;
        added.boolean = option.ui == PPD_UI_BOOLEAN;
        added.pickMany = option.ui == PPD_UI_PICKMANY;
        for (int c = 0; c < option.num_choices; ++c)
            added.choices.emplace_back(option.choices[c].choice);
    }
    for (int g = 0; g < group.num_subgroups; ++g)
        AddOptions(group.subgroups[g], out);
}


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

std::optional<CupsPPDOptions> ReadCupsPPDOptions(std::string const& path) {
    ppd_file_t* ppd = ppdOpenFile(path.c_str());
    if (!ppd)
        return std::nullopt;
    CupsPPDOptions read;
    for (int g = 0; g < ppd->num_groups; ++g)
        AddOptions(ppd->groups[g], read.options);
    for (int c = 0; c < ppd->num_consts; ++c) {
        ppd_const_t const& constraint = ppd->consts[c];
        read.constraints.push_back({constraint.option1, constraint.choice1, constraint.option2,
                                    constraint.choice2});
    }
    ppdClose(ppd);
    return read;
}

} // namespace platform::printing

#pragma GCC diagnostic pop
