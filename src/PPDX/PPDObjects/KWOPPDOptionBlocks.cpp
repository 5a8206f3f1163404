// KWOPPD option blocks: an "*OpenUI" ... "*CloseUI" block introduced by a
// flags line becomes a pop-up or a boolean control, attached to its
// roll-down, with every choice registered with the constraint store. Also the
// two pop-up operations the panel uses after parsing.
#include "PPDX/PPDObjects/KWOPPD.h"

#include "PPDX/PPDObjects/Controls/PPDXBooleanControl.h"
#include "PPDX/PPDObjects/Controls/PPDXControls.h"
#include "PPDX/PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDX/PPDObjects/Controls/_PopupItem.h"
#include "PPDX/PPDObjects/Groups/PPDXGroups.h"
#include "PPDX/PPDObjects/PPDXErrors.h"
#include "PPDX/PPDObjects/PPDXGroup.h"
#include "PPDX/PPDObjects/PPDXRollDown.h"
#include "PPDX/UIConstraints/UIConstraints.h"
#include "PPDX/Utilities/PPDStream.h"
#include "platform/cf/CFString.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

namespace {

constexpr char kInstallableGroupKeyword[] = "KWPPInstallableOptions";
constexpr char kDefaultPrefix[] = "*Default";
constexpr size_t kDefaultPrefixLength = sizeof kDefaultPrefix - 1;

bool Equals(char const* a, char const* b) { return a && b && std::strcmp(a, b) == 0; }

bool StartsWith(char const* text, char const* prefix, size_t prefixLength) {
    return std::strncmp(text, prefix, prefixLength) == 0;
}

bool IsBlockEnd(std::string_view token) {
    for (std::string_view end : {"*CloseUI", "*KWCloseUI", "*CloseUIKWO", "*EndUI"})
        if (token == end)
            return true;
    return false;
}

// A copy of a block of code in a buffer of the C allocator; null for none.
unsigned char* CopyCode(unsigned char const* code, long length) {
    if (length <= 0)
        return nullptr;
    auto* copy = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(length)));
    if (copy)
        std::memcpy(copy, code, static_cast<size_t>(length));
    return copy;
}

// The choice keyword of a choice line's first token ("*OptA On/On": the
// part after the main keyword), and the rest of the token, the choice's
// translation. The main keyword is read past.
struct ChoiceToken {
    char choice[kLineSizeLimit];
    char translation[kLineSizeLimit];
    bool hasChoice;
};

void CopyToken(std::string_view token, char* out) {
    if (!token.empty())
        std::memcpy(out, token.data(), token.size());
    out[token.size()] = '\0';
}

void ReadChoiceToken(std::string_view token, ChoiceToken& out) {
    PPDStream stream(token.data(), static_cast<int64_t>(token.size()));
    std::string_view part;
    PPDX::NextTokenView(stream, part, kMainKeywordDelimiters, true);
    PPDX::NextTokenView(stream, part, kOptionKeywordDelimiters, true);
    CopyToken(part, out.choice);
    out.hasChoice = !part.empty();
    if (!PPDX::NextTokenView(stream, part, kTranslationStringDelimiters, false))
        part = {};
    CopyToken(part, out.translation);
}

char const* ItemKeyword(void* item) {
    CString const* keyword = static_cast<_PopupItem*>(item)->keyword;
    return keyword ? static_cast<char const*>(*keyword) : "";
}

void DeleteItems(std::vector<_PopupItem*>& items) {
    for (_PopupItem* item : items)
        delete item;
    items.clear();
}

} // namespace

PPDXErrorObj* KWOPPD::ParseOpenUI(PPDStream& line, char const* optionName, PointerList& flags,
                                  PPDXGroup* group) {
    char keyword[kLineSizeLimit];
    if (!NextToken(line, keyword, kOptionKeywordDelimiters, false))
        return NewError(PPDErr_OpenUIParsing, optionName, false);
    // "*OpenUI *PageSize: PickOne": no slash, so no translation; the colon
    // that ended the keyword leads to the type.
    bool const colonEnded = line.Current() > line.Begin() && line.Current()[-1] == ':';
    char translation[kLineSizeLimit];
    if (colonEnded || !NextToken(line, translation, kTranslationStringDelimiters, false))
        translation[0] = '\0';
    cf::String const* name = ConvertText(translation);

    char type[kLineSizeLimit];
    bool hasType = NextToken(line, type, kRangeStringDelimiters, true);
    PPDXErrorObj* result;
    if (hasType && Equals(type, "Boolean"))
        result = ParseBooleanControl(optionName, name, flags, group);
    else if (hasType && Equals(type, "PickOne"))
        result = ParsePopupControl(optionName, name, flags, group, false);
    else if (hasType && Equals(type, "PickMany"))
        result = ParsePopupControl(optionName, name, flags, group, true);
    else
        result = NewError(PPDErr_InvalidOpenUIType, optionName, false);
    // The control holds its own reference.
    cf::Release(name);
    return result;
}

PPDXErrorObj* KWOPPD::ParsePopupControl(char const* optionName, cf::String const* translation,
                                        PointerList& flags, PPDXGroup* group, bool pickMany) {
    size_t const nameLength = std::strlen(optionName);
    std::vector<_PopupItem*>& items = mItemScratch;
    items.clear();
    CString* defaultKeyword = nullptr;
    PPDXErrorObj* failure = nullptr;
    bool closed = false;

    // A second default spoils the block; it is still read to its end.
    auto setDefault = [&](char const* value) {
        if (defaultKeyword) {
            delete failure;
            failure = NewError(PPDErr_PopupParsing, optionName, true);
            return;
        }
        defaultKeyword = new (std::nothrow) CString(value);
    };

    std::string_view const name(optionName, nameLength);
    std::string_view line;
    while (!closed && ReadNextLine(line)) {
        PPDStream lineStream(line.data(), static_cast<int64_t>(line.size()));
        std::string_view token;
        while (NextTokenView(lineStream, token, kTranslationStringDelimiters, true)) {
            if (IsBlockEnd(token)) {
                closed = true;
                break;
            }
            if (token == "*OrderDependency")
                continue;
            if (token == kDefaultPrefix) {
                char option[kLineSizeLimit];
                char value[kLineSizeLimit];
                if (NextToken(lineStream, option, kOptionKeywordDelimiters, true) &&
                    Equals(option, optionName) &&
                    NextToken(lineStream, value, kFlagKeywordDelimiters, true))
                    setDefault(value);
                continue;
            }
            if (token.starts_with(kDefaultPrefix)) {
                char value[kLineSizeLimit];
                if (NextToken(lineStream, value, kOptionKeywordDelimiters, true))
                    setDefault(value);
                else
                    NextToken(lineStream, value, kOptionKeywordDelimiters, true);
                continue;
            }
            if (!token.starts_with(name))
                continue;

            // A choice line: its code runs on from the rest of the line.
            ChoiceToken choice;
            ReadChoiceToken(token, choice);
            unsigned char code[kQuotesStringSizeLimit];
            long codeLength = GetPostscriptString(lineStream, code, sizeof code);
            if (!choice.hasChoice || failure)
                continue;
            cf::String const* text = ConvertText(choice.translation);
            _PopupItem* item = _PopupItem::Create(choice.choice, text,
                                                  codeLength > 0 ? code : nullptr, codeLength);
            cf::Release(text);
            if (item)
                items.push_back(item);
        }
    }
    if (!closed) {
        delete failure;
        failure = NewError(PPDErr_PopupParsing, optionName, true);
    }
    if (failure) {
        DeleteItems(items);
        delete defaultKeyword;
        return failure;
    }

    if (!defaultKeyword)
        AddError(NewError(PPDErr_NoDefaultValueFlag, optionName, false));
    if (!group && !ParseOrphans()) {
        DeleteItems(items);
        delete defaultKeyword;
        return NewError(PPDErr_NoParent, optionName, false);
    }
    // A default that names no choice falls back to the first choice.
    if (defaultKeyword && !items.empty()) {
        bool matched = false;
        for (size_t i = 0; i < items.size() && !matched; ++i)
            matched = Equals(ItemKeyword(items[i]), *defaultKeyword);
        if (!matched)
            *defaultKeyword = ItemKeyword(items.front());
    }
    bool installable = group && Equals(group->Keyword(), kInstallableGroupKeyword);

    PPDXPopupControl* control = nullptr;
    try {
        control = new (std::nothrow) PPDXPopupControl(
            optionName, translation, flags, true, pickMany, installable,
            std::vector<_PopupItem*>(items.begin(), items.end()), defaultKeyword, mConstraints);
    } catch (std::bad_alloc const&) {
    }
    if (!control) {
        DeleteItems(items);
        delete defaultKeyword;
        return NewError(PPDErr_OutOfMemory, optionName, false);
    }
    // The control owns the items now.
    items.clear();
    SetupControl(group, control, true);
    // The key is interned before its first choice, as a pair-wise insert would.
    CStringSoup* strings = mConstraints->GetConstraintStrings();
    long keyId = -1;
    for (_PopupItem* item = control->FirstItem(); item; item = control->NextItem()) {
        if (keyId < 0) {
            keyId = strings->Insert(optionName);
            mConstraints->KVSReserve(keyId, static_cast<size_t>(control->ItemCount()));
        }
        mConstraints->KVSInsert(keyId, strings->InsertView(ItemKeyword(item)));
    }
    return nullptr;
}

PPDXErrorObj* KWOPPD::ParseBooleanControl(char const* optionName, cf::String const* translation,
                                          PointerList& flags, PPDXGroup* group) {
    size_t const nameLength = std::strlen(optionName);
    struct Side {
        CString* text = nullptr;
        unsigned char* code = nullptr;
        long length = 0;
    } sides[2]; // [0] False, [1] True
    bool defaultState = false;
    bool defaultSeen = false;
    PPDXErrorObj* failure = nullptr;
    bool closed = false;

    auto release = [&]() {
        for (Side& side : sides) {
            delete side.text;
            std::free(side.code);
            side = Side{};
        }
    };

    std::string_view line;
    while (!closed && ReadNextLine(line)) {
        PPDStream lineStream(line.data(), static_cast<int64_t>(line.size()));
        char token[kLineSizeLimit];
        while (NextToken(lineStream, token, kTranslationStringDelimiters, true)) {
            if (IsBlockEnd(token)) {
                closed = true;
                break;
            }
            if (Equals(token, "*OrderDependency"))
                continue;
            if (StartsWith(token, optionName, nameLength)) {
                ChoiceToken choice;
                ReadChoiceToken(token, choice);
                unsigned char code[kQuotesStringSizeLimit];
                long codeLength = GetPostscriptString(lineStream, code, sizeof code);
                bool isTrue = Equals(choice.choice, "True");
                if (!isTrue && !Equals(choice.choice, "False")) {
                    // The rest of the block is read past, up to its closing keyword.
                    if (!failure)
                        failure = NewError(PPDErr_BooleanParsing, optionName, false);
                    continue;
                }
                if (failure)
                    continue;
                Side& side = sides[isTrue ? 1 : 0];
                delete side.text;
                std::free(side.code);
                side.text = new (std::nothrow) CString(choice.translation);
                side.code = CopyCode(code, codeLength);
                side.length = side.code ? codeLength : 0;
                continue;
            }
            if (StartsWith(token, kDefaultPrefix, kDefaultPrefixLength)) {
                char value[kLineSizeLimit];
                defaultState = NextToken(lineStream, value, kOptionKeywordDelimiters, true) &&
                               Equals(value, "True");
                defaultSeen = true;
            }
        }
    }
    if (failure || !closed) {
        // An unclosed block that was otherwise sound ends without a trace.
        release();
        return failure;
    }

    if (!defaultSeen)
        AddError(NewError(PPDErr_NoDefaultValueFlag, optionName, false));
    if (!group && !ParseOrphans()) {
        release();
        return NewError(PPDErr_NoParent, optionName, false);
    }
    PPDXBooleanControl* control = new (std::nothrow) PPDXBooleanControl(
        optionName, translation, flags, true, sides[1].text, sides[1].code, sides[1].length,
        sides[0].text, sides[0].code, sides[0].length, defaultState, mConstraints);
    if (!control) {
        release();
        return NewError(PPDErr_OutOfMemory, optionName, true);
    }
    SetupControl(group, control, true);
    mConstraints->KVSInsert(optionName, "True");
    mConstraints->KVSInsert(optionName, "False");
    return nullptr;
}

PPDXErrorObj* KWOPPD::ParseOpenUIKWO(PPDStream&, char const* optionName, PointerList&,
                                     PPDXGroup*) {
    // The maker's own block form is not supported: it is read past.
    AddError(NewError(PPDErr_OpenUIKWOParsing2, optionName, false));
    std::string_view line;
    while (ReadNextLine(line)) {
        PPDStream lineStream(line.data(), static_cast<int64_t>(line.size()));
        char keyword[kLineSizeLimit];
        if (NextToken(lineStream, keyword, kMainKeywordDelimiters, true) &&
            Equals(keyword, "*CloseUIKWO"))
            return nullptr;
    }
    return NewError(PPDErr_OpenUIKWOParsing1, optionName, true);
}

void KWOPPD::SetupControl(PPDXGroup* group, PPDXControl* control, bool report) {
    if (char const* keyword = control->Keyword())
        mControlIndex.Add(keyword, control);
    if (!group && mInInstallableOptions && mInstallableOptionsGroup)
        group = mInstallableOptionsGroup;
    if (!group) {
        if (ParseOrphans() && report)
            AddError(NewError(PPDErr_InvalidParent, control->Keyword(), false));
        mControls->Add(control);
        return;
    }
    if (PPDXRollDown* rollDown = dynamic_cast<PPDXRollDown*>(group)) {
        if (PPDXControls* list = rollDown->Controls()) {
            control->SetParent(rollDown);
            list->Add(control);
        }
        mControls->Add(control);
        return;
    }
    if (report)
        AddError(NewError(PPDErr_InvalidParent, control->Keyword(), false));
    mControls->Add(control);
}

PPDXControl* KWOPPD::FindControl(char const* keyword) const {
    if (!keyword)
        return nullptr;
    _DISPLAY_OPTIONS_ const options = Options();
    return mControlIndex.FindFirst(
        keyword, [options](PPDXControl* control) { return control->OkayToDisplay(options); });
}

PPDXPopupControl* KWOPPD::PPDCreatePopupMenu(char const* groupKeyword, char const* controlKeyword,
                                             char const* displayName, PointerList& items,
                                             CString* defaultKeyword) {
    if (!groupKeyword || !displayName || !mTextConverter || !mGroups || !mControls)
        return nullptr;
    cf::String const* name = ConvertText(displayName);
    AddGroupNameToList(groupKeyword, cf::Retain(name), true);
    PPDXGroup* group = mGroups->Find(groupKeyword, true);
    PointerList noFlags;
    PPDXPopupControl* control = new (std::nothrow) PPDXPopupControl(
        controlKeyword, name, noFlags, true, false, false, items, defaultKeyword, mConstraints);
    cf::Release(name);
    if (control)
        SetupControl(group, control, true);
    return control;
}

void KWOPPD::PPDSetupControl(char const* groupKeyword, PPDXControl* control) {
    if (!control || !mControls)
        return;
    PPDXGroup* group = mGroups && groupKeyword ? mGroups->Find(groupKeyword, true) : nullptr;
    SetupControl(group, control, false);
}

bool KWOPPD::PPDReconcilePopupMenu(char const* controlKeyword, char const* text,
                                   PointerList& items, CString* defaultKeyword) {
    if (!mControls)
        return false;
    auto* popup = dynamic_cast<PPDXPopupControl*>(FindControl(controlKeyword));
    return popup && popup->Rebuild(text, items, defaultKeyword);
}
