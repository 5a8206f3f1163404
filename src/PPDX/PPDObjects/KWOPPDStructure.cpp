// KWOPPD structure keywords: property pages, group names, parents, the flags
// and group lines that introduce every option, shortcuts and constraint lines,
// and the steps after the pass that finish groups and shortcuts.
#include "PPDX/PPDObjects/KWOPPD.h"

#include "PPDX/PPDObjects/Controls/PPDXControl.h"
#include "PPDX/PPDObjects/Controls/PPDXControls.h"
#include "PPDX/PPDObjects/Controls/PPDXShortcuts.h"
#include "PPDX/PPDObjects/GroupName.h"
#include "PPDX/PPDObjects/Groups/PPDXGroups.h"
#include "PPDX/PPDObjects/PPDXErrors.h"
#include "PPDX/PPDObjects/PPDXGroup.h"
#include "PPDX/PPDObjects/PPDXProperty.h"
#include "PPDX/PPDObjects/PPDXRollDown.h"
#include "PPDX/PPDObjects/PPDXScrollPane.h"
#include "PPDX/PPDObjects/Properties/PPDXProperties.h"
#include "PPDX/UIConstraints/UIConstraints.h"
#include "PPDX/Utilities/ByteScan.h"
#include "PPDX/Utilities/PPDStream.h"
#include "platform/cf/CFString.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>

namespace {

// False when either side is null, so an unread word never matches.
bool Equals(char const* a, char const* b) {
    return a && b && std::strcmp(a, b) == 0;
}

// The words of a word list ("True|Rolldown"), one call per word, in order.
// Words are compared exactly; unknown words are the caller's to ignore.
bool NextWord(PPDStream& line, char* word) {
    return PPDX::NextToken(line, word, kFlagKeywordDelimiters, true);
}

// A key and its translation: "key/translation:".
struct KeyTranslation {
    char key[kLineSizeLimit];
    char translation[kLineSizeLimit];
    bool hasKey;
    bool hasTranslation;
};

// The translation is read only after a key; a part not read is left as an empty string, so callers
// can pass key and translation either way.
void ReadKeyTranslation(PPDStream& line, KeyTranslation& out) {
    out.hasKey = PPDX::NextToken(line, out.key, kOptionKeywordDelimiters, true);
    out.hasTranslation =
        out.hasKey && PPDX::NextToken(line, out.translation, kTranslationStringDelimiters, false);
    if (!out.hasKey)
        out.key[0] = '\0';
    if (!out.hasTranslation)
        out.translation[0] = '\0';
}

} // namespace

// Reads "key/translation: words"; a missing key or a page already listed is an error, while a
// missing translation drops the line without one.
PPDXErrorObj* KWOPPD::ParsePropertyPage(PPDStream& line) {
    KeyTranslation kt;
    ReadKeyTranslation(line, kt);
    if (!kt.hasKey)
        return NewError(PPDErr_PropPageParsing, nullptr, false);
    if (mProperties->Find(kt.key, true))
        return NewError(PPDErr_Duplicate, nullptr, false);
    if (!kt.hasTranslation)
        return nullptr;

    // By default the page is hidden and appears in both places; "True" shows it and "Prop" keeps
    // it out of the application.
    bool visible = false;
    bool showInPrintProp = true;
    bool showInApp = true;
    char word[kLineSizeLimit];
    while (NextWord(line, word)) {
        if (Equals(word, "True"))
            visible = true;
        else if (Equals(word, "App"))
            showInPrintProp = false; // a page for the application only
        else if (Equals(word, "Prop"))
            showInApp = false;
    }
    // A page without "True" is made only when ParseHidden() is true.
    if (!visible && !ParseHidden())
        return nullptr;
    PPDXProperty* page =
        new (std::nothrow) PPDXProperty(kt.key, nullptr, visible, showInPrintProp, showInApp);
    // The page gets its name from the translation later, not from the constructor, which is given
    // none.
    NameLater(page, kt.translation);
    mProperties->Add(page);
    return nullptr;
}

// Records a group name for later use; the group itself is made by ParseParent, FindAndCreateParent
// or CollectOrphanGroups.
PPDXErrorObj* KWOPPD::ParseGroupName(PPDStream& line) {
    KeyTranslation kt;
    ReadKeyTranslation(line, kt);
    if (!kt.hasKey)
        return NewError(PPDErr_GroupNameParsing, kt.key, false);
    // A name defined a second time, before or after its group was made.
    if (mGroups->Find(kt.key, true) || FindGroupNameFromList(kt.key))
        return NewError(PPDErr_Duplicate, kt.key, false);
    if (!kt.hasTranslation)
        return nullptr;

    bool visible = false;
    char word[kLineSizeLimit];
    while (NextWord(line, word))
        if (Equals(word, "True"))
            visible = true;
    if (!visible && !ParseHidden())
        return nullptr;
    // Group titles carry one trailing space.
    size_t n = std::strlen(kt.translation);
    // The space is added only while it and the terminator fit: with a limit of L bytes, a title of
    // at most L-2 characters, e.g. "Paper" becoming "Paper ".
    if (n < kLineSizeLimit - 1) {
        kt.translation[n] = ' ';
        kt.translation[n + 1] = '\0';
    }
    // The record keeps the translation's bytes; each group made of it gets
    // its name when the name is first asked for.
    GroupName* record = AddGroupNameToList(kt.key, nullptr, visible);
    // Without a text converter the record keeps no translation, and elements made from it get no
    // name through NameFromRecord.
    if (record && GetTextConverter())
        record->DeferTranslation(kt.translation);
    return nullptr;
}

// Reads "child parent words": the kind comes from the words, the last of "Scrollpane" and
// "Rolldown" winning, and the child must already have a group-name record.
PPDXErrorObj* KWOPPD::ParseParent(PPDStream& line) {
    char child[kLineSizeLimit];
    char parent[kLineSizeLimit];
    if (!NextToken(line, child, kOptionKeywordDelimiters, true))
        return NewError(PPDErr_ParentParsing, nullptr, false);
    if (!NextToken(line, parent, kOptionKeywordDelimiters, true))
        return NewError(PPDErr_ParentParsing, child, false);

    enum class Kind { None, ScrollPane, RollDown } kind = Kind::None;
    bool visible = false;
    char word[kLineSizeLimit];
    while (NextWord(line, word)) {
        if (Equals(word, "True"))
            visible = true;
        else if (Equals(word, "Scrollpane"))
            kind = Kind::ScrollPane;
        else if (Equals(word, "Rolldown"))
            kind = Kind::RollDown;
    }
    if (!visible && !ParseHidden())
        return nullptr;
    GroupName* record = FindGroupNameFromList(child);
    // An unknown child or a line naming no kind is dropped without an error.
    if (!record || kind == Kind::None)
        return nullptr;

    // A scroll pane hangs from a property page, found among the pages; a roll-down hangs from a
    // scroll pane, found among the groups.
    if (kind == Kind::ScrollPane) {
        PPDXProperty* page = mProperties->Find(parent, true);
        if (!page)
            return NewError(PPDErr_ParentParsingNoParent, parent, false);
        PPDXScrollPane* pane =
            new (std::nothrow) PPDXScrollPane(record->Keyword(), record->displayName, visible);
        if (!pane)
            return nullptr;
        NameFromRecord(pane, *record);
        pane->SetParent(page);
        page->SetScrollDown(pane);
        mGroups->Add(pane);
        return nullptr;
    }

    // A parent keyword naming a group that is not a scroll pane is reported as a missing parent.
    PPDXScrollPane* pane = dynamic_cast<PPDXScrollPane*>(mGroups->Find(parent, true));
    if (!pane)
        return NewError(PPDErr_ParentParsingNoParent, parent, false);
    PPDXRollDown* rollDown =
        new (std::nothrow) PPDXRollDown(record->Keyword(), record->displayName, visible);
    if (!rollDown)
        return nullptr;
    NameFromRecord(rollDown, *record);
    rollDown->SetParent(pane);
    // A pane without a roll-down list does not list the roll-down, which still joins the groups.
    if (PPDXGroups* rollDowns = pane->RollDowns())
        rollDowns->Add(rollDown);
    mGroups->Add(rollDown);
    return nullptr;
}

// Reads the option name and its flag words, then takes the next line, which must open the option
// directly or through a *%KWOGroup line; no next line, or one without a keyword, gives no error.
PPDXErrorObj* KWOPPD::ParseControl(PPDStream& line) {
    char name[kLineSizeLimit];
    if (!NextToken(line, name, kMainKeywordDelimiters, false))
        return NewError(PPDErr_ControlParsing, nullptr, false);
    if (FindControl(name))
        return NewError(PPDErr_Duplicate, nullptr, false);

    // The flag strings are deleted at the end whatever the openers did, so the openers have them
    // only for the call.
    PointerList flags;
    char word[kLineSizeLimit];
    while (NextWord(line, word))
        if (word[0] != '\0')
            flags.PushBack(new (std::nothrow) CString(word));

    // The option itself is on the next line.
    PPDXErrorObj* result = nullptr;
    std::string_view next;
    char keyword[kLineSizeLimit];
    if (ReadNextLine(next)) {
        PPDStream nextLine(next.data(), static_cast<int64_t>(next.size()));
        if (NextToken(nextLine, keyword, kMainKeywordDelimiters, true)) {
            if (Equals(keyword, "*%KWOGroup"))
                result = ParseGroup(nextLine, name, flags);
            else
                result = ParseOptionOpening(nextLine, keyword, name, flags, nullptr, false);
        }
    }
    ClearStringList(flags);
    return result;
}

// Reads "name key/translation" and then consumes the option's opening line; a name not matching
// the option, or no key, drops the option silently.
PPDXErrorObj* KWOPPD::ParseGroup(PPDStream& line, char const* optionName, PointerList& flags) {
    char name[kLineSizeLimit];
    if (!NextToken(line, name, kMainKeywordDelimiters, false))
        return NewError(PPDErr_GroupParsing, name, false);
    char key[kLineSizeLimit];
    if (!Equals(name, optionName) || !NextToken(line, key, kOptionKeywordDelimiters, true))
        return nullptr;
    // The translation after the key is not used.
    PPDXGroup* group = mGroups->Find(key, true);
    // When no group is listed under key, one is made from its group-name record; with no record
    // the group stays null.
    if (!group)
        group = FindAndCreateParent(key);

    std::string_view next;
    char keyword[kLineSizeLimit];
    if (!ReadNextLine(next))
        return nullptr;
    PPDStream nextLine(next.data(), static_cast<int64_t>(next.size()));
    if (!NextToken(nextLine, keyword, kMainKeywordDelimiters, true))
        return nullptr;
    return ParseOptionOpening(nextLine, keyword, optionName, flags, group, true);
}

// Looks the keyword up in kOpeners: entries needing a group line match only when fromGroupLine is
// true, so e.g. *%KWORange right after a control line is an error.
PPDXErrorObj* KWOPPD::ParseOptionOpening(PPDStream& line, char const* keyword,
                                         char const* optionName, PointerList& flags,
                                         PPDXGroup* group, bool fromGroupLine) {
    using Opener = PPDXErrorObj* (*)(KWOPPD&, PPDStream&, char const*, PointerList&, PPDXGroup*);
    struct Entry {
        std::string_view keyword;
        // Value elements are reached only through a group line.
        bool needsGroupLine;
        Opener open;
    };
    static constexpr Entry kOpeners[] = {
        {"*OpenUI", false,
         [](KWOPPD& d, PPDStream& s, char const* n, PointerList& f, PPDXGroup* g) {
             return d.ParseOpenUI(s, n, f, g);
         }},
        {"*KWOpenUI", false,
         [](KWOPPD& d, PPDStream& s, char const* n, PointerList& f, PPDXGroup* g) {
             return d.ParseOpenUI(s, n, f, g);
         }},
        {"*BeginUI", false,
         [](KWOPPD& d, PPDStream& s, char const* n, PointerList& f, PPDXGroup* g) {
             return d.ParseOpenUI(s, n, f, g);
         }},
        {"*OpenUIKWO", false,
         [](KWOPPD& d, PPDStream& s, char const* n, PointerList& f, PPDXGroup* g) {
             return d.ParseOpenUIKWO(s, n, f, g);
         }},
        {"*%KWOJobNote", true,
         [](KWOPPD& d, PPDStream& s, char const* n, PointerList& f, PPDXGroup* g) {
             // A job note keeps its group only when that is a roll-down.
             return d.ParseJobNote(s, n, f, dynamic_cast<PPDXRollDown*>(g) ? g : nullptr);
         }},
        {"*%KWORange", true,
         [](KWOPPD& d, PPDStream& s, char const* n, PointerList& f, PPDXGroup* g) {
             return d.ParseRange(s, n, f, g);
         }},
        {"*%KWOUnitRange", true,
         [](KWOPPD& d, PPDStream& s, char const* n, PointerList& f, PPDXGroup* g) {
             return d.ParseRange(s, n, f, g);
         }},
        {"*%KWOFloatRange", true,
         [](KWOPPD& d, PPDStream& s, char const* n, PointerList& f, PPDXGroup* g) {
             return d.ParseFloatRange(s, n, f, g);
         }},
    };
    std::string_view key(keyword);
    for (Entry const& entry : kOpeners)
        if (entry.keyword == key && (fromGroupLine || !entry.needsGroupLine))
            return entry.open(*this, line, optionName, flags, group);
    // The error names the path taken: group parsing after a group line, control parsing otherwise.
    return NewError(fromGroupLine ? PPDErr_GroupParsing : PPDErr_ControlParsing, optionName, false);
}

// The name is checked now but kept as text until ResolveShortcuts looks it up; an empty name is
// checked as null.
PPDXErrorObj* KWOPPD::ParseShortcut(PPDStream& line) {
    char name[kLineSizeLimit];
    if (!NextToken(line, name, kEndofLineDelimiters, true))
        name[0] = '\0';
    if (!PPDXControl::ValidKeyword(name[0] ? name : nullptr))
        return NewError(PPDErr_BadShortcut, name, false);
    mPendingShortcuts.PushBack(new (std::nothrow) CString(name));
    return nullptr;
}

// Reads "key1 [option1] key2 [option2]": a second word starting with '*' is key2 and leaves
// option1 empty, so "*Duplex *InputSlot" gives key2 "*InputSlot", while "*Duplex Tumble *InputSlot
// Manual" fills all four.
PPDXErrorObj* KWOPPD::ParseUIConstraint(PPDStream& line, bool requiresFlag) {
    // The line's words, separated by blanks, each cut to a token's 255
    // characters; read in place, as the token reader would give them.
    char const* p = line.Current();
    char const* const end = line.End();
    auto next = [&p, end](std::string_view& out) {
        while (p < end && (*p == ' ' || *p == '\t'))
            ++p;
        char const* const start = p;
        // p stops at the first blank, tab or line end, or at end when there is none.
        p = bytescan::FindAnyOf<' ', '\t', '\n', '\r'>(p, end);
        out = std::string_view(
            start, std::min<size_t>(static_cast<size_t>(p - start), kLineSizeLimit - 1));
        if (p < end)
            ++p; // the delimiter
        return !out.empty();
    };
    std::string_view key1, second, option1, key2, option2;
    // A line without its first two tokens leaves no half-made constraint.
    if (!next(key1) || !next(second))
        return NewError(PPDErr_BadConstraint, nullptr, false);
    if (second[0] == '*') {
        key2 = second;
    } else {
        option1 = second;
        next(key2);
    }
    // A missing key2 is an error; a missing option2 only stays empty.
    if (key2.empty())
        return NewError(PPDErr_BadConstraint, nullptr, false);
    next(option2);
    // The stream is moved past what the lambda read, so the caller sees those words as consumed.
    line.Skip(p - line.Current());
    mConstraints->AddWords(key1, option1, key2, option2, requiresFlag);
    return nullptr;
}

void KWOPPD::NameFromRecord(PPDXElement* element, GroupName const& record) const {
    if (char const* translation = record.Translation())
        NameLater(element, translation);
}

// The index holds positions into mGroupNames, not strings; this lambda gives it the keyword at a
// position to compare with.
auto KWOPPD::GroupNameKeywordOf() const {
    return [this](std::uint32_t position) -> std::string_view {
        return mGroupNames[position]->KeywordView();
    };
}

// Takes displayName over: on every failure it is released, on success it goes to the new record. A
// null key, an existing group or an existing record gives null.
GroupName* KWOPPD::AddGroupNameToList(char const* key, cf::String const* displayName,
                                      bool visible) {
    if (!key || mGroups->Find(key, true) || FindGroupNameFromList(key)) {
        cf::Release(displayName);
        return nullptr;
    }
    std::unique_ptr<GroupName> record;
    try {
        record = std::make_unique<GroupName>(key, displayName, visible);
    } catch (std::bad_alloc const&) {
        cf::Release(displayName);
        return nullptr;
    }
    // record is empty only once push_back took it, so the catch pops only a pushed record whose
    // index insert failed; if push_back threw, nothing was added.
    try {
        mGroupNames.push_back(std::move(record));
        auto const position = static_cast<std::uint32_t>(mGroupNames.size() - 1);
        mGroupNameIndex.Insert(mGroupNames.back()->KeywordView(), position, GroupNameKeywordOf());
    } catch (std::bad_alloc const&) {
        // A record kept in the list but not indexed could never be found.
        if (!record)
            mGroupNames.pop_back();
        return nullptr;
    }
    return mGroupNames.back().get();
}

GroupName* KWOPPD::FindGroupNameFromList(char const* key) const {
    if (!key)
        return nullptr;
    std::uint32_t const found = mGroupNameIndex.Find(key, GroupNameKeywordOf());
    // kNone marks a keyword the index does not hold.
    return found == KeywordSlots::kNone ? nullptr : mGroupNames[found].get();
}

void KWOPPD::ClearGroupNameList() {
    // The index is cleared first so no position outlives its record; the swap with an empty vector
    // also frees the capacity.
    mGroupNameIndex.Clear();
    std::vector<std::unique_ptr<GroupName>>().swap(mGroupNames);
}

PPDXGroup* KWOPPD::FindAndCreateParent(char const* key) {
    GroupName* record = FindGroupNameFromList(key);
    if (!record)
        return nullptr;
    // A group already made under the record's keyword is returned rather than made twice.
    if (PPDXGroup* existing = mGroups->Find(record->Keyword(), true))
        return existing;
    PPDXGroup* group =
        new (std::nothrow) PPDXGroup(record->Keyword(), record->displayName, record->visible);
    NameFromRecord(group, *record);
    mGroups->Add(group);
    return group;
}

// When orphans are parsed, each recorded name that never became a group is made a plain group, and
// the records are then dropped; otherwise they are kept.
void KWOPPD::CollectOrphanGroups() {
    if (!ParseOrphans() || !mGroups)
        return;
    for (std::unique_ptr<GroupName> const& record : mGroupNames) {
        if (mGroups->Find(record->Keyword(), true))
            continue;
        PPDXGroup* group =
            new (std::nothrow) PPDXGroup(record->Keyword(), record->displayName, record->visible);
        NameFromRecord(group, *record);
        mGroups->Add(group);
    }
    ClearGroupNameList();
}

// Looks up each pending name; names with no control are reported, and the shortcut list is
// replaced by the found controls even when none were found.
void KWOPPD::ResolveShortcuts() {
    PointerList found;
    for (PointerListItr it = mPendingShortcuts.Begin(); it != mPendingShortcuts.End(); ++it) {
        CString* name = static_cast<CString*>(*it);
        // Entries are null where their string could not be allocated.
        if (!name)
            continue;
        if (PPDXControl* control = FindControl(*name))
            found.PushBack(control);
        else
            AddError(NewError(PPDErr_BadShortcut, *name, false));
    }
    delete mShortcuts;
    mShortcuts = new (std::nothrow) PPDXShortcuts(found);
    ClearStringList(mPendingShortcuts);
}

void KWOPPD::ClearStringList(PointerList& list) {
    for (PointerListItr it = list.Begin(); it != list.End(); ++it)
        delete static_cast<CString*>(*it);
    // Deleting does not remove the pointers, so the list is emptied afterwards.
    list.MakeEmpty();
}
