// What our reader and libcups's ppdOpenFile read from the same PPD file, side
// by side: option keywords, choices, defaults and constraints, with every
// difference sorted into a class. Shared by the agreement tool and the tests
// on real files.
#pragma once

#include "PPDX/PPDObjects/Controls/PPDXBooleanControl.h"
#include "PPDX/PPDObjects/Controls/PPDXControl.h"
#include "PPDX/PPDObjects/Controls/PPDXControls.h"
#include "PPDX/PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDX/PPDObjects/Controls/_PopupItem.h"
#include "PPDX/PPDObjects/KWOPPD.h"
#include "PPDX/PPDObjects/PPDXErrors.h"
#include "PPDX/UIConstraints/ConstraintForest.h"
#include "PPDX/UIConstraints/KeyConstraintTree.h"
#include "PPDX/UIConstraints/UIConstraints.h"
#include "platform/printing/CupsPPDInfo.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>
#include <strings.h>

namespace agreement {

// Keywords without their leading "*".
struct Option {
    // Both readers fill this without the '*', so Compare can match keywords as plain strings; the
    // match is exact and case-sensitive.
    std::string keyword;
    // Choices keep the order each reader lists them in. Compare sorts copies only when either side
    // is Boolean, so for other options the order must agree too.
    std::vector<std::string> choices;
    // Empty when our pop-up has no default keyword. Compare also checks whether libcups's default
    // is one of libcups's own choices.
    std::string defaultChoice;
    // For our Boolean controls the choices are always set to True and False, in that order.
    bool boolean = false;
};

using Pair = std::tuple<std::string, std::string, std::string, std::string>;

// One reader's view of one file. ReadOurs and ReadCups each fill one, and Compare matches the two.
struct Reading {
    std::vector<Option> options;
    // Each tuple is (option, choice, option, choice) with bare keywords. Being a set, duplicate
    // pairs collapse, and lookups compare the whole tuple exactly.
    std::set<Pair> constraints;
    // Kept so that Compare can find a fatal pop-up error and tag missing options with their error
    // codes.
    struct Error {
        int code;
        // Compare matches this against "*" plus a bare keyword, so it is expected to keep its '*'.
        std::string keyword;
        bool fatal;
    };
    // ReadCups never fills this.
    std::vector<Error> errors; // ours
};

// Null gives an empty string. "*PageSize" gives "PageSize", and "PageSize" is returned unchanged;
// only one leading '*' is removed.
inline std::string Bare(char const* keyword) {
    if (!keyword)
        return {};
    return keyword[0] == '*' ? keyword + 1 : keyword;
}

// The ScopedDisplayOptions object lives until return, so both the control walk and the constraint
// walk run under kDisplayAll.
inline Reading ReadOurs(std::string const& path) {
    Reading read;
    KWOPPD document(path, kParseOrphans | kParseHidden);
    ScopedDisplayOptions all(kDisplayAll);
    if (PPDXControls* controls = document.GetControls()) {
        CNTL_TYPE type;
        for (PPDXControl* c = controls->First(type); c; c = controls->Next(type)) {
            Option option;
            option.keyword = Bare(c->Keyword());
            // Pop-up items give the choices in item order; an item without a keyword gives an
            // empty choice.
            if (auto* popup = dynamic_cast<PPDXPopupControl*>(c)) {
                for (_PopupItem* item = popup->FirstItem(); item; item = popup->NextItem())
                    option.choices.push_back(item->keyword ? static_cast<char const*>(*item->keyword)
                                                           : "");
                // A null default keyword becomes an empty default.
                char const* def = popup->GetDefaultKeyword();
                option.defaultChoice = def ? def : "";
            } else if (auto* boolean = dynamic_cast<PPDXBooleanControl*>(c)) {
                option.boolean = true;
                option.choices = {"True", "False"};
                // The default is "True" or "False" according to DefaultState.
                option.defaultChoice = boolean->DefaultState() ? "True" : "False";
            } else {
                // Controls that are neither pop-ups nor Booleans are left out of the options.
                continue;
            }
            read.options.push_back(option);
        }
    }
    // Constraint keys are indices into the string soup. A key may have no tree, which is skipped.
    if (UIConstraints* constraints = document.GetUIConstraints()) {
        CStringSoup const& strings = *constraints->GetConstraintStrings();
        ConstraintForest const& forest = *constraints->GetConstraintForest();
        for (long key = 0; key < static_cast<long>(strings.size()); ++key) {
            KeyConstraintTree const* tree = forest.GetTree(key);
            if (!tree)
                continue;
            // Each pair becomes one tuple: the key's option and the list's choice on the left, the
            // pair's option and choice on the right. Only the option keywords lose their '*';
            // choices are taken as they stand.
            tree->ForEachEnabled(-1, [&](ItemConstraintList const& list) {
                for (KVPair const& pair : list.Pairs())
                    read.constraints.insert({Bare(strings.Find(key)),
                                             strings.Find(list.Option()),
                                             Bare(strings.Find(pair.first)),
                                             strings.Find(pair.second)});
            });
        }
    }
    // Every error is recorded, fatal or not, with an empty keyword when the error has none.
    if (PPDXErrors* errors = document.GetErrors())
        for (PPDXErrorObj* e = errors->First(); e; e = errors->Next())
            read.errors.push_back({e->Code(), e->Keyword() ? e->Keyword() : "", e->IsFatal()});
    return read;
}

// Compares ASCII letters without regard to case via strcasecmp. Compare's own map and set lookups
// stay case-sensitive.
inline bool SameText(std::string const& a, std::string const& b) {
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

// The pairs libcups's conflict check acts on: a named choice must exist; a
// "*CustomX True" stands for the choice Custom of X; a choice left out
// stands for every choice but None, Off and False.
inline std::optional<Reading> ReadCups(std::string const& path) {
    // A failed CUPS reading gives nullopt, so the caller can tell a file libcups cannot read from
    // one with no options.
    auto cups = platform::printing::ReadCupsPPDOptions(path);
    if (!cups)
        return std::nullopt;
    Reading read;
    for (auto const& o : cups->options)
        read.options.push_back({o.keyword, o.choices, o.defaultChoice, o.boolean});
    // Returns the first option whose keyword matches in any case. The pointer stays valid because
    // read.options is no longer changed after this point.
    auto find = [&read](std::string const& keyword) -> Option const* {
        for (Option const& o : read.options)
            if (SameText(o.keyword, keyword))
                return &o;
        return nullptr;
    };
    // The choices one side of a constraint stands for; empty when it names none.
    auto side = [&](std::string option, std::string choice, std::string& keyword) {
        std::vector<std::string> out;
        // Example: option "CustomPageSize" with choice "true" becomes option "PageSize" with
        // choice "Custom". The size test needs at least one character after "Custom", so a bare
        // "Custom" option is looked up as it stands.
        if (option.size() > 6 && SameText(option.substr(0, 6), "Custom") && SameText(choice, "True")) {
            option = option.substr(6);
            choice = "Custom";
        }
        Option const* found = find(option);
        // An option libcups does not list yields no choices, so its constraint adds no pairs.
        if (!found)
            return out;
        keyword = found->keyword;
        for (std::string const& c : found->choices) {
            bool const off = SameText(c, "None") || SameText(c, "Off") || SameText(c, "False");
            // With no choice named, choices Off, Low and High give Low and High. A named choice
            // must match a listed choice in any case, else the side is empty.
            if (choice.empty() ? !off : SameText(c, choice))
                out.push_back(c);
        }
        return out;
    };
    // Each constraint expands to the cross product of its two sides: two choices against three
    // give six pairs, and an empty side gives none.
    for (auto const& c : cups->constraints) {
        std::string k1, k2;
        for (std::string const& o1 : side(c.option1, c.choice1, k1))
            for (std::string const& o2 : side(c.option2, c.choice2, k2))
                read.constraints.insert({k1, o1, k2, o2});
    }
    return read;
}

// Agreement over many files, and the differences by class with examples.
struct Tally {
    // At most this many examples are kept per class; the counts keep growing past it.
    size_t examples = 3;
    long files = 0;
    // optionsAgree counts libcups's options we also have under the exact same keyword;
    // oursOnlyOptions counts ours that libcups lacks.
    long cupsOptions = 0, optionsAgree = 0, oursOnlyOptions = 0;
    // Choice sets and defaults are counted only for options that both readers have.
    long choiceSets = 0, choicesAgree = 0;
    long defaults = 0, defaultsAgree = 0;
    long cupsPairs = 0, pairsAgree = 0, oursOnlyPairs = 0;
    struct Class {
        long count = 0;
        std::vector<std::string> examples;
    };
    // Keyed by class text, so Print lists the classes in lexicographic order and looks two of them
    // up by their exact text.
    std::map<std::string, Class> classes;

    // The class is created on first use, and the example is kept only while the class is under the
    // limit.
    void Note(std::string const& what, std::string const& example) {
        Class& c = classes[what];
        ++c.count;
        if (c.examples.size() < examples)
            c.examples.push_back(example);
    }
};

// Matches the raw text with either a translation ('/') or none (':') after the keyword; the search
// is case-sensitive.
inline bool OpensAsJCL(std::string const& text, std::string const& keyword) {
    return text.find("*JCLOpenUI *" + keyword + "/") != std::string::npos ||
           text.find("*JCLOpenUI *" + keyword + ":") != std::string::npos;
}

// A custom value definition, to which libcups adds the choice Custom.
inline bool HasCustom(std::string const& text, std::string const& keyword) {
    // A case-sensitive text search that needs exactly one space before True.
    return text.find("*Custom" + keyword + " True") != std::string::npos;
}

// True when any of the four spellings appears: *OpenUI or *JCLOpenUI, each followed by '/' or ':'.
inline bool InUIBlock(std::string const& text, std::string const& keyword) {
    for (char const* opening : {"*OpenUI *", "*JCLOpenUI *"})
        for (char const* end : {"/", ":"})
            if (text.find(opening + keyword + end) != std::string::npos)
                return true;
    return false;
}

// Compares one file; text is the original file, for telling classes apart.
inline void Compare(std::string const& name, std::string const& text, Reading const& ours,
                    Reading const& cups, Tally& tally) {
    ++tally.files;
    // Our options by exact keyword. emplace does not overwrite, so if two options share a keyword,
    // the first is kept.
    std::map<std::string, Option const*> mine;
    for (Option const& o : ours.options)
        mine.emplace(o.keyword, &o);
    // A block left open stops our parse (by rule), and with it every option after it.
    std::string unclosed;
    // A fatal pop-up error whose keyword has no "*CloseUI: " line in the text marks the unclosed
    // block; if there are several, the last one wins.
    for (Reading::Error const& e : ours.errors)
        if (e.fatal && e.code == PPDErr_PopupParsing &&
            text.find("*CloseUI: " + e.keyword) == std::string::npos)
            unclosed = e.keyword;
    std::set<std::string> cupsKeywords;
    for (Option const& theirs : cups.options) {
        ++tally.cupsOptions;
        cupsKeywords.insert(theirs.keyword);
        std::string const where = name + " *" + theirs.keyword;
        auto found = mine.find(theirs.keyword);
        // The order of the tests fixes the class: a JCL option is classed as JCL even when our
        // parse stopped early.
        if (found == mine.end()) {
            std::string why;
            if (OpensAsJCL(text, theirs.keyword))
                why = "option missing: a JCL option (*JCLOpenUI)";
            else if (!unclosed.empty())
                why = "option missing: our parse stopped at a block without *CloseUI (fatal)";
            else if (!InUIBlock(text, theirs.keyword))
                why = "option missing: made by libcups without a UI block";
            else if (theirs.boolean)
                why = "option missing: Boolean with choices " +
                      [&] {
                          std::string all;
                          for (std::string const& c : theirs.choices)
                              all += (all.empty() ? "" : ",") + c;
                          return all;
                      }();
            else
                why = "option missing: other";
            // Errors we reported against this option are added to the example with their codes.
            std::string errors;
            for (Reading::Error const& e : ours.errors)
                if (e.keyword == "*" + theirs.keyword)
                    errors += " [error " + std::to_string(e.code) + "]";
            tally.Note(why, where + errors);
            continue;
        }
        ++tally.optionsAgree;
        Option const& us = *found->second;
        ++tally.choiceSets;
        // These are copies, so sorting them for Boolean options leaves both readings untouched.
        std::vector<std::string> a = us.choices, b = theirs.choices;
        if (us.boolean || theirs.boolean) {
            std::sort(a.begin(), a.end());
            std::sort(b.begin(), b.end());
        }
        if (a == b)
            ++tally.choicesAgree;
        else if (us.boolean && b.size() == 1)
            tally.Note("choices differ: Boolean with one choice (ours always has both)", where);
        else {
            // missing lists libcups's choices that we lack, and extra lists ours that libcups
            // lacks, each with a leading space. If both are empty, the sets are the same and only
            // the order differs.
            std::string missing, extra;
            for (std::string const& c : theirs.choices)
                if (std::find(us.choices.begin(), us.choices.end(), c) == us.choices.end())
                    missing += " " + c;
            for (std::string const& c : us.choices)
                if (std::find(theirs.choices.begin(), theirs.choices.end(), c) ==
                    theirs.choices.end())
                    extra += " " + c;
            std::string const detail = " missing:" + missing + " only ours:" + extra;
            // A lone missing Custom is classed as libcups's Custom choice when the text has a
            // *Custom line for this option, or for PageSize when the option is PageRegion.
            if (missing.empty() && extra.empty())
                tally.Note("choices differ: in order only", where);
            else if (missing == " Custom" && extra.empty() &&
                     (HasCustom(text, theirs.keyword) ||
                      (theirs.keyword == "PageRegion" && HasCustom(text, "PageSize"))))
                tally.Note("choices differ: libcups's Custom choice of a *Custom" +
                               std::string("<option> line"),
                           where);
            else
                tally.Note("choices differ: other", where + detail);
        }
        ++tally.defaults;
        // named tells whether libcups's default is one of libcups's own choices.
        bool const named = std::find(theirs.choices.begin(), theirs.choices.end(),
                                     theirs.defaultChoice) != theirs.choices.end();
        // Example: libcups's default "A5" with choices A4 and Letter, against our default "A4", is
        // classed as a default that names no choice.
        if (us.defaultChoice == theirs.defaultChoice)
            ++tally.defaultsAgree;
        else if (!named && !theirs.choices.empty() && us.defaultChoice == us.choices.front())
            tally.Note("default differs: it names no choice (ours takes the first choice)",
                       where + " default " + theirs.defaultChoice);
        else
            tally.Note("default differs: other",
                       where + " ours " + us.defaultChoice + " libcups " + theirs.defaultChoice);
    }
    // Options only we have are tallied apart from libcups's option count.
    for (Option const& o : ours.options)
        if (!cupsKeywords.count(o.keyword)) {
            ++tally.oursOnlyOptions;
            tally.Note("option only ours", name + " *" + o.keyword);
        }
    // Renders a pair as "*Key Choice *Key Choice" for the examples.
    auto show = [](Pair const& p) {
        return "*" + std::get<0>(p) + " " + std::get<1>(p) + " *" + std::get<2>(p) + " " +
               std::get<3>(p);
    };
    // Missing pairs are classed in order: an unclosed block first, then a Custom choice on either
    // side, then an option we do not have.
    for (Pair const& p : cups.constraints) {
        ++tally.cupsPairs;
        if (ours.constraints.count(p))
            ++tally.pairsAgree;
        else if (!unclosed.empty())
            tally.Note("constraint missing: our parse stopped at a block without *CloseUI (fatal)",
                       name + " " + show(p));
        else if (std::get<1>(p) == "Custom" || std::get<3>(p) == "Custom")
            tally.Note("constraint missing: names libcups's Custom choice", name + " " + show(p));
        else if (!mine.count(std::get<0>(p)) || !mine.count(std::get<2>(p)))
            tally.Note("constraint missing: names an option we do not have", name + " " + show(p));
        else
            tally.Note("constraint missing: other", name + " " + show(p));
    }
    // Our pairs that name real choices on both sides, and libcups does not have.
    auto isChoice = [&cups](std::string const& key, std::string const& choice) {
        // True only when libcups has the option under the exact keyword and lists the choice; an
        // unknown option gives false.
        for (Option const& o : cups.options)
            if (o.keyword == key)
                return std::find(o.choices.begin(), o.choices.end(), choice) != o.choices.end();
        return false;
    };
    // Pairs libcups also has, and pairs with a side that is not a libcups choice, are skipped
    // without being counted.
    for (Pair const& p : ours.constraints) {
        if (cups.constraints.count(p) || !isChoice(std::get<0>(p), std::get<1>(p)) ||
            !isChoice(std::get<2>(p), std::get<3>(p)))
            continue;
        ++tally.oursOnlyPairs;
        // True when either side's choice is Off, None or False, in any case.
        bool const off = SameText(std::get<1>(p), "Off") || SameText(std::get<3>(p), "Off") ||
                         SameText(std::get<1>(p), "None") || SameText(std::get<3>(p), "None") ||
                         SameText(std::get<1>(p), "False") || SameText(std::get<3>(p), "False");
        tally.Note(off ? "constraint only ours: a left-out choice taken as an off choice"
                       : "constraint only ours: other",
                   name + " " + show(p));
    }
}

// An empty whole counts as full agreement: Percent(0, 0) is 100, and Percent(3, 4) is 75.
inline double Percent(long part, long whole) {
    return whole > 0 ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 100.0;
}

inline void Print(Tally const& t, std::FILE* out) {
    std::fprintf(out,
                 "%ld files: option keywords %ld/%ld (%.2f%%), %ld only ours; choices %ld/%ld "
                 "(%.2f%%); defaults %ld/%ld (%.2f%%); constraint pairs %ld/%ld (%.2f%%), %ld only "
                 "ours\n",
                 t.files, t.optionsAgree, t.cupsOptions, Percent(t.optionsAgree, t.cupsOptions),
                 t.oursOnlyOptions, t.choicesAgree, t.choiceSets,
                 Percent(t.choicesAgree, t.choiceSets), t.defaultsAgree, t.defaults,
                 Percent(t.defaultsAgree, t.defaults), t.pairsAgree, t.cupsPairs,
                 Percent(t.pairsAgree, t.cupsPairs), t.oursOnlyPairs);
    // libcups's Custom choice stands for a custom value our controls do not take.
    auto count = [&t](std::string const& what) {
        // Gives zero for a class that was never noted.
        auto found = t.classes.find(what);
        return found == t.classes.end() ? 0L : found->second.count;
    };
    long const custom = count("choices differ: libcups's Custom choice of a *Custom<option> line");
    long const customPairs = count("constraint missing: names libcups's Custom choice");
    // Custom choice differences count as agreeing choices, and Custom pairs leave the whole: with
    // 90 of 100 pairs agreeing and 5 Custom pairs, this prints 94.74%.
    std::fprintf(out, "  without libcups's Custom choice: choices %.2f%%, constraint pairs %.2f%%\n",
                 Percent(t.choicesAgree + custom, t.choiceSets),
                 Percent(t.pairsAgree, t.cupsPairs - customPairs));
    // Each class is printed with its count and its kept examples.
    for (auto const& [what, c] : t.classes) {
        std::fprintf(out, "  %6ld  %s\n", c.count, what.c_str());
        for (std::string const& e : c.examples)
            std::fprintf(out, "            e.g. %s\n", e.c_str());
    }
}

} // namespace agreement
