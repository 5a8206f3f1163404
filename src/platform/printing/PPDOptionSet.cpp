// A queue's options through libcups's PPD reader.
#include "platform/printing/PPDOptionSet.h"

// The PPD interface of libcups is deprecated in favour of IPP Everywhere, but
// the queues it serves still carry PPD files, read best by the print system's own reader.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/cups.h>
#include <cups/ppd.h>

#include <cstring>
#include <strings.h>
#include <unordered_map>

namespace platform::printing {

namespace {

// One side of a two-option constraint: this option's choice (empty: any)
// clashes with the other option's choice (empty: any but None, Off, False).
struct ConstraintSide {
    std::string choice;
    std::string other;
    std::string otherChoice;
};

std::string Lower(const char* text) {
    std::string lower = text ? text : "";
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

bool IsPageSize(const char* option) {
    return strcasecmp(option, "PageSize") == 0 || strcasecmp(option, "PageRegion") == 0;
}

} // namespace

struct PPDOptionSet::File {
    ppd_file_t* ppd = nullptr;
    // libcups tests every constraint of the file for each choice it is asked
    // about, so a large file's options cost seconds to grey. Its answer is
    // the clashes the marked choices already have, and those the choice would
    // make. The two-option constraints by option (lower case) tell at once
    // which choices would make none: their answer is the first part alone,
    // nothing, or for every such choice of an option the same.
    std::unordered_map<std::string, std::vector<ConstraintSide>> sides;
    bool indexed = false;     // false: constraints of more options, always asked
    int markedConflicts = -1; // of the marked choices; -1 not counted yet
    std::unordered_map<std::string, std::vector<std::string>> untiedAnswers; // by option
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

std::unique_ptr<PPDOptionSet> PPDOptionSet::Open(const std::string& path, Lookup lookup) {
    ppd_file_t* ppd = ppdOpenFile(path.c_str());
    if (!ppd)
        return nullptr;
    std::unique_ptr<PPDOptionSet> set(new PPDOptionSet);
    set->mFile = std::make_unique<File>();
    set->mFile->ppd = ppd;
    ppdMarkDefaults(ppd);
    set->mFile->indexed =
        lookup == Lookup::Indexed && !ppdFindAttr(ppd, "cupsUIConstraints", nullptr);
    if (set->mFile->indexed)
        for (int i = 0; i < ppd->num_consts; ++i) {
            const ppd_const_t& c = ppd->consts[i];
            set->mFile->sides[Lower(c.option1)].push_back(
                {Lower(c.choice1), c.option2, Lower(c.choice2)});
            set->mFile->sides[Lower(c.option2)].push_back(
                {Lower(c.choice2), c.option1, Lower(c.choice1)});
        }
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
    mFile->markedConflicts = -1;
    mFile->untiedAnswers.clear();
    return true;
}

bool PPDOptionSet::TiedToMarks(const std::string& option, const std::string& choice) const {
    // Paper sizes stand for each other and for custom sizes: libcups decides.
    if (!mFile->indexed || IsPageSize(option.c_str()))
        return true;
    auto found = mFile->sides.find(Lower(option.c_str()));
    if (found == mFile->sides.end())
        return false;
    std::string const lowerChoice = Lower(choice.c_str());
    for (const ConstraintSide& side : found->second) {
        if (!side.choice.empty() && side.choice != lowerChoice)
            continue;
        if (IsPageSize(side.other.c_str()))
            return true;
        ppd_choice_t* marked = ppdFindMarkedChoice(mFile->ppd, side.other.c_str());
        if (!marked)
            continue;
        if (side.otherChoice.empty() ? strcasecmp(marked->choice, "None") != 0 &&
                                           strcasecmp(marked->choice, "Off") != 0 &&
                                           strcasecmp(marked->choice, "False") != 0
                                     : Lower(marked->choice) == side.otherChoice)
            return true;
    }
    return false;
}

std::vector<std::string> PPDOptionSet::ExcludedBy(const std::string& option,
                                                  const std::string& choice) const {
    if (!TiedToMarks(option, choice)) {
        if (mFile->markedConflicts < 0)
            mFile->markedConflicts = ppdConflicts(mFile->ppd);
        if (mFile->markedConflicts == 0)
            return {};
        auto known = mFile->untiedAnswers.find(option);
        if (known != mFile->untiedAnswers.end())
            return known->second;
        return mFile->untiedAnswers[option] = AskLibcups(option, choice);
    }
    return AskLibcups(option, choice);
}

std::vector<std::string> PPDOptionSet::AskLibcups(const std::string& option,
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
