// A queue's options through libcups's PPD reader.
#include "platform/printing/PPDOptionSet.h"

// The PPD interface of libcups is deprecated in favour of IPP Everywhere, but
// the queues it serves still carry PPD files, read best by the print system's own reader.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/cups.h>
#include <cups/ppd.h>

#include <cstring>

namespace platform::printing {

struct PPDOptionSet::File {
    ppd_file_t* ppd = nullptr;
    ~File() {
        if (ppd)
            ppdClose(ppd);
    }
};

namespace {

std::string Text(const char* s) {
    return s ? s : "";
}

void AddGroup(ppd_group_t& group, std::vector<PPDGroupInfo>& groups) {
    PPDGroupInfo info{Text(group.name), Text(group.text), {}};
    for (int o = 0; o < group.num_options; ++o) {
        ppd_option_t& option = group.options[o];
        PPDOptionInfo entry;
        entry.keyword = Text(option.keyword);
        entry.text = option.text[0] ? Text(option.text) : entry.keyword;
        entry.boolean = option.ui == PPD_UI_BOOLEAN;
        for (int c = 0; c < option.num_choices; ++c)
            entry.choices.push_back({Text(option.choices[c].choice),
                                     option.choices[c].text[0] ? Text(option.choices[c].text)
                                                               : Text(option.choices[c].choice)});
        info.options.push_back(std::move(entry));
    }
    if (!info.options.empty())
        groups.push_back(std::move(info));
    for (int s = 0; s < group.num_subgroups; ++s)
        AddGroup(group.subgroups[s], groups);
}

} // namespace

std::unique_ptr<PPDOptionSet> PPDOptionSet::Open(const std::string& path) {
    ppd_file_t* ppd = ppdOpenFile(path.c_str());
    if (!ppd)
        return nullptr;
    std::unique_ptr<PPDOptionSet> set(new PPDOptionSet);
    set->mFile = std::make_unique<File>();
    set->mFile->ppd = ppd;
    ppdMarkDefaults(ppd);
    for (int g = 0; g < ppd->num_groups; ++g)
        AddGroup(ppd->groups[g], set->mGroups);
    return set;
}

PPDOptionSet::~PPDOptionSet() = default;

std::string PPDOptionSet::Chosen(const std::string& option) const {
    ppd_choice_t* choice = ppdFindMarkedChoice(mFile->ppd, option.c_str());
    return choice ? Text(choice->choice) : std::string();
}

bool PPDOptionSet::Choose(const std::string& option, const std::string& choice) {
    ppd_option_t* found = ppdFindOption(mFile->ppd, option.c_str());
    if (!found || !ppdFindChoice(found, choice.c_str()))
        return false;
    ppdMarkOption(mFile->ppd, option.c_str(), choice.c_str());
    return true;
}

std::vector<std::string> PPDOptionSet::ExcludedBy(const std::string& option,
                                                  const std::string& choice) const {
    std::vector<std::string> names;
    cups_option_t* others = nullptr;
    int count = cupsGetConflicts(mFile->ppd, option.c_str(), choice.c_str(), &others);
    for (int i = 0; i < count; ++i) {
        if (std::strcmp(others[i].name, option.c_str()) == 0)
            continue;
        std::string name = others[i].name, value = Text(others[i].value);
        if (ppd_option_t* other = ppdFindOption(mFile->ppd, others[i].name)) {
            if (other->text[0])
                name = other->text;
            if (ppd_choice_t* c = ppdFindChoice(other, others[i].value); c && c->text[0])
                value = c->text;
        }
        names.push_back(name + ": " + value);
    }
    cupsFreeOptions(count, others);
    return names;
}

bool PPDOptionSet::HasConflicts() const {
    return ppdConflicts(mFile->ppd) > 0;
}

} // namespace platform::printing

#pragma GCC diagnostic pop
