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
#include "core/TextConverter.h"
#include "platform/cf/CFString.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A control whose parent group has exactly this keyword is built as installable in
// MakePopupControl.
constexpr char kInstallableGroupKeyword[] = "KWPPInstallableOptions";
constexpr char kDefaultPrefix[] = "*Default";
// sizeof counts the terminating null, so "*Default" gives 9 and the length is 8.
constexpr size_t kDefaultPrefixLength = sizeof kDefaultPrefix - 1;

// A null on either side, even both, compares unequal, so a missing token never matches a name.
bool Equals(char const* a, char const* b) {
    return a && b && std::strcmp(a, b) == 0;
}

// Neither pointer is checked for null; strncmp stops at a null in text, so a text shorter than the
// prefix never matches.
bool StartsWith(char const* text, char const* prefix, size_t prefixLength) {
    return std::strncmp(text, prefix, prefixLength) == 0;
}

// Both the pop-up and the boolean parsers end a block at the first token equal to one of these
// four spellings; the comparison is exact and case-sensitive.
bool IsBlockEnd(std::string_view token) {
    using namespace std::literals;
    static constexpr std::string_view kEnds[] = {"*CloseUI"sv, "*KWCloseUI"sv, "*CloseUIKWO"sv,
                                                 "*EndUI"sv};
    for (std::string_view end : kEnds)
        if (token == end)
            return true;
    return false;
}

// A copy of a block of code in a buffer of the C allocator; null for none.
unsigned char* CopyCode(unsigned char const* code, long length) {
    // A zero or negative length gives no buffer, as does a failed allocation; the caller frees a
    // copy with std::free, as release in ParseBooleanControl does.
    if (length <= 0)
        return nullptr;
    auto* copy = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(length)));
    if (copy)
        std::memcpy(copy, code, static_cast<size_t>(length));
    return copy;
}

} // namespace

// Reads the option keyword, an optional translation and the type from the "*OpenUI" line, then
// hands the rest of the block to the parser for that type, which reads on to the block's closing
// keyword.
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
    char type[kLineSizeLimit];
    // The type is the rest of the line up to the range delimiters, e.g. "PickOne" in "*OpenUI
    // *PageSize: PickOne".
    bool hasType = NextToken(line, type, kRangeStringDelimiters, true);
    PPDXErrorObj* result;
    // The type is compared case-sensitively; a missing type or any other word, e.g. "pickone",
    // gives PPDErr_InvalidOpenUIType and the block's lines are left unread here.
    if (hasType && Equals(type, "Boolean"))
        result = ParseBooleanControl(optionName, translation, flags, group);
    else if (hasType && Equals(type, "PickOne"))
        result = ParsePopupControl(optionName, translation, flags, group, false);
    else if (hasType && Equals(type, "PickMany"))
        result = ParsePopupControl(optionName, translation, flags, group, true);
    else
        result = NewError(PPDErr_InvalidOpenUIType, optionName, false);
    return result;
}

// Gathers the block's choices and default into the shared scratch members, then MakePopupControl
// builds the control from them; nothing else may use the scratch between the two steps.
PPDXErrorObj* KWOPPD::ParsePopupControl(char const* optionName, char const* translation,
                                        PointerList& flags, PPDXGroup* group, bool pickMany) {
    size_t const nameLength = std::strlen(optionName);
    // Choices hold offsets into bytes rather than pointers, because appending to the string can
    // move its storage.
    std::vector<PendingChoice>& choices = mChoiceScratch;
    std::string& bytes = mChoiceBytes;
    choices.clear();
    bytes.clear();
    // The default keyword's bytes wait with the choices' bytes; the keyword
    // is made in the choices' block.
    bool hasDefault = false;
    size_t defaultAt = 0;
    size_t defaultLength = 0;
    // Only one failure is held; each new one deletes the previous, so the last problem seen is the
    // one returned.
    PPDXErrorObj* failure = nullptr;
    bool closed = false;

    // Returns the offset where the data starts; the append can throw std::bad_alloc, which each
    // caller catches.
    auto keep = [&bytes](void const* data, size_t length) {
        size_t const at = bytes.size();
        bytes.append(static_cast<char const*>(data), length);
        return at;
    };
    // A second default spoils the block; it is still read to its end.
    auto setDefault = [&](char const* value) {
        if (hasDefault) {
            delete failure;
            failure = NewError(PPDErr_PopupParsing, optionName, true);
            return;
        }
        try {
            defaultLength = std::strlen(value);
            defaultAt = keep(value, defaultLength);
            hasDefault = true;
        } catch (std::bad_alloc const&) {
            delete failure;
            failure = NewError(PPDErr_OutOfMemory, optionName, false);
        }
    };

    // Used to pick out choice lines, whose first token begins with the option name.
    std::string_view const name(optionName, nameLength);
    std::string_view line;
    while (!closed && ReadNextLine(line)) {
        PPDStream lineStream(line.data(), static_cast<int64_t>(line.size()));
        std::string_view token;
        // Several keywords can sit on one line, so each line is split into tokens and each token
        // is tested in turn.
        while (NextTokenView(lineStream, token, kTranslationStringDelimiters, true)) {
            if (IsBlockEnd(token)) {
                closed = true;
                break;
            }
            // Only this token is skipped; the words after it on the line go through the same tests
            // as any other token.
            if (token == "*OrderDependency")
                continue;
            // A bare "*Default" counts only when the next token names this option, so a default
            // for another option is passed over.
            if (token == kDefaultPrefix) {
                char option[kLineSizeLimit];
                char value[kLineSizeLimit];
                if (NextToken(lineStream, option, kOptionKeywordDelimiters, true) &&
                    Equals(option, optionName) &&
                    NextToken(lineStream, value, kFlagKeywordDelimiters, true))
                    setDefault(value);
                continue;
            }
            // The text after the prefix is not compared with the option name, so any "*Default..."
            // keyword inside the block sets the default.
            if (token.starts_with(kDefaultPrefix)) {
                char value[kLineSizeLimit];
                if (NextToken(lineStream, value, kOptionKeywordDelimiters, true))
                    setDefault(value);
                else
                    NextToken(lineStream, value, kOptionKeywordDelimiters, true);
                continue;
            }
            // Any other token that does not begin with the option name is dropped.
            if (!token.starts_with(name))
                continue;

            // A choice line: its code runs on from the rest of the line. The
            // keyword and name point into the line, which reading the code's
            // further lines may overwrite or free: they are kept first.
            ChoiceToken const choice = SplitChoiceToken(token);
            PendingChoice pending;
            // A choice with an empty choice part, or one met after a failure, is not kept, but its
            // code is still read below so that the code's lines are not taken as tokens.
            bool kept = !choice.choice.empty() && !failure;
            if (kept) {
                try {
                    pending.keywordLength = choice.choice.size();
                    pending.keyword = keep(choice.choice.data(), choice.choice.size());
                    // Without a converter the choice has no local name.
                    if (TextConverter* converter = GetTextConverter()) {
                        pending.hasName = true;
                        pending.nameEncoding = converter->GetInputEncoding();
                        pending.nameLength = choice.translation.size();
                        pending.name = keep(choice.translation.data(), choice.translation.size());
                    }
                } catch (std::bad_alloc const&) {
                    kept = false;
                    delete failure;
                    failure = NewError(PPDErr_OutOfMemory, optionName, false);
                }
            }
            // Most code closes on its own line and is kept from it.
            std::string_view onLine;
            // When the code does not close on its own line, GetPostscriptString reads on through
            // further lines into a fixed buffer of kQuotesStringSizeLimit bytes.
            bool const closedOnLine =
                PostscriptOnItsLine(lineStream, onLine, kQuotesStringSizeLimit);
            unsigned char code[kQuotesStringSizeLimit];
            long const codeLength =
                closedOnLine ? 0 : GetPostscriptString(lineStream, code, sizeof code);
            if (!kept)
                continue;
            try {
                if (closedOnLine && !onLine.empty()) {
                    // The length counts the newline pushed right after the code: a 35-character
                    // line of code is kept as 36 bytes ending in '\n'.
                    pending.codeLength = static_cast<long>(onLine.size() + 1);
                    pending.code = keep(onLine.data(), onLine.size());
                    bytes.push_back('\n');
                } else if (codeLength > 0) {
                    pending.codeLength = codeLength;
                    pending.code = keep(code, static_cast<size_t>(codeLength));
                }
                // A choice whose code is empty is still recorded, with whatever code fields
                // PendingChoice starts with.
                choices.push_back(pending);
            } catch (std::bad_alloc const&) {
                delete failure;
                failure = NewError(PPDErr_OutOfMemory, optionName, false);
            }
        }
    }
    // Reaching the end of input without a block end replaces any earlier failure with
    // PPDErr_PopupParsing.
    if (!closed) {
        delete failure;
        failure = NewError(PPDErr_PopupParsing, optionName, true);
    }
    // On failure no control is built and the scratch members are left holding this block's data.
    if (failure)
        return failure;

    // A missing default is logged rather than returned: the control is still built, with no
    // default keyword.
    if (!hasDefault)
        AddError(NewError(PPDErr_NoDefaultValueFlag, optionName, false));
    return MakePopupControl(optionName, translation, flags, group, pickMany, hasDefault, defaultAt,
                            defaultLength);
}

// Packs every pending choice and the default keyword into one allocation, builds the pop-up over
// it, attaches it to its group and registers the option and each choice with the constraint store.
PPDXErrorObj* KWOPPD::MakePopupControl(char const* optionName, char const* translation,
                                       PointerList& flags, PPDXGroup* group, bool pickMany,
                                       bool hasDefault, size_t defaultAt, size_t defaultLength) {
    std::vector<PendingChoice>& choices = mChoiceScratch;
    std::string& bytes = mChoiceBytes;
    // Without a group the control is built only when orphans are parsed; otherwise the whole block
    // is refused.
    if (!group && !ParseOrphans())
        return NewError(PPDErr_NoParent, optionName, false);
    auto keywordOf = [&bytes](PendingChoice const& c) {
        return std::string_view(bytes.data() + c.keyword, c.keywordLength);
    };
    // A default that names no choice falls back to the first choice.
    if (hasDefault && !choices.empty()) {
        std::string_view const wanted(bytes.data() + defaultAt, defaultLength);
        bool matched = false;
        for (size_t i = 0; i < choices.size() && !matched; ++i)
            matched = keywordOf(choices[i]) == wanted;
        if (!matched) {
            defaultAt = choices.front().keyword;
            defaultLength = choices.front().keywordLength;
        }
    }
    bool installable = group && Equals(group->Keyword(), kInstallableGroupKeyword);

    // Every choice of the control in one block.
    auto partsOf = [&](PendingChoice const& c) {
        _PopupItem::Parts parts;
        parts.keyword = keywordOf(c);
        parts.hasKeyword = true;
        parts.hasName = c.hasName;
        parts.name = std::string_view(bytes.data() + c.name, c.nameLength);
        parts.nameEncoding = c.nameEncoding;
        parts.code = reinterpret_cast<unsigned char const*>(bytes.data() + c.code);
        parts.length = c.codeLength;
        return parts;
    };
    // The block size is the sum of each record's packed size plus room for the default; a default
    // "Letter" adds sizeof(CString) + 7 for its text and terminator.
    size_t blockSize = 0;
    for (PendingChoice const& c : choices)
        blockSize += _PopupItem::PackedSize(partsOf(c));
    // The choice records keep the block aligned for the keyword that follows.
    size_t const defaultRoom = hasDefault ? sizeof(CString) + defaultLength + 1 : 0;
    // The default's CString is placed straight after the last record, which is only valid while it
    // needs no stricter alignment than a record.
    static_assert(alignof(CString) <= alignof(_PopupItem));
    blockSize += defaultRoom;
    void* block = nullptr;
    CString* defaultKeyword = nullptr;
    std::vector<_PopupItem*> items;
    // Reserving first means the push_back calls in the packing loop cannot throw after the block
    // has been allocated.
    try {
        items.reserve(choices.size());
    } catch (std::bad_alloc const&) {
        return NewError(PPDErr_OutOfMemory, optionName, false);
    }
    // The size is zero only with no choices and no default; the control then gets a null block and
    // no items.
    if (blockSize > 0) {
        block = ::operator new(blockSize, std::nothrow);
        if (!block)
            return NewError(PPDErr_OutOfMemory, optionName, false);
        char* at = static_cast<char*>(block);
        for (PendingChoice const& c : choices) {
            _PopupItem::Parts const parts = partsOf(c);
            // Pack builds each record in place at the cursor, which then moves on by the same
            // packed size that was used for the total.
            items.push_back(_PopupItem::Pack(at, parts));
            at += _PopupItem::PackedSize(parts);
        }
        if (hasDefault) {
            // The default's text sits in the same block right after its CString, terminated by
            // hand so a zero-length default is still a valid empty string.
            char* text = at + sizeof(CString);
            if (defaultLength > 0)
                std::memcpy(text, bytes.data() + defaultAt, defaultLength);
            text[defaultLength] = '\0';
            defaultKeyword = ::new (at) CString;
            defaultKeyword->UseStorage(text, defaultLength);
        }
    }

    PPDXPopupControl* control = nullptr;
    // The nothrow form covers only the allocation, so a throwing constructor is caught here and
    // treated like a failed allocation.
    try {
        control = new (std::nothrow)
            PPDXPopupControl(optionName, nullptr, flags, true, pickMany, installable,
                             std::move(items), block, defaultKeyword, mConstraints, true);
    } catch (std::bad_alloc const&) {
    }
    // On failure the packed records, the default keyword and the block are released here before
    // the out-of-memory error returns.
    if (!control) {
        for (_PopupItem* item : items)
            delete item;
        if (defaultKeyword)
            defaultKeyword->~CString();
        ::operator delete(block);
        return NewError(PPDErr_OutOfMemory, optionName, false);
    }
    // The control is built with a null name; the translation is handed to NameLater instead.
    NameLater(control, translation);
    SetupControl(group, control, true);
    // The key is interned before its first choice, as a pair-wise insert would.
    CStringSoup* strings = mConstraints->GetConstraintStrings();
    long keyId = -1;
    // The key is interned on the first item only, so a pop-up with no items adds nothing to the
    // constraint store.
    for (_PopupItem* item = control->FirstItem(); item; item = control->NextItem()) {
        if (keyId < 0) {
            keyId = strings->Insert(optionName);
            mConstraints->KVSReserve(keyId, static_cast<size_t>(control->ItemCount()));
        }
        CString const* keyword = item->keyword;
        // A record without a keyword is registered as an empty choice.
        std::string_view const text =
            keyword ? std::string_view(*keyword, keyword->Size()) : std::string_view();
        mConstraints->KVSInsert(keyId, strings->InsertView(text));
    }
    return nullptr;
}

// Builds a boolean control from "True" and "False" choice lines; a block naming any other choice
// is rebuilt as a pick-one pop-up through MakePopupControl.
PPDXErrorObj* KWOPPD::ParseBooleanControl(char const* optionName, char const* translation,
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
    // Real files name other choices too ("None" and "True", or a model
    // number): such a block is kept as a pick-one of its own choices, so
    // its choices are kept as a pop-up's are while the block is read.
    std::vector<PendingChoice>& choices = mChoiceScratch;
    std::string& bytes = mChoiceBytes;
    choices.clear();
    bytes.clear();
    size_t defaultAt = 0;
    size_t defaultLength = 0;
    bool keptAll = true;
    // Unlike the pop-up parser's version, a failed append is recorded in keptAll and the offset is
    // still returned, so offsets are trusted only while keptAll holds.
    auto keep = [&](void const* data, size_t length) {
        size_t const at = bytes.size();
        try {
            bytes.append(static_cast<char const*>(data), length);
        } catch (std::bad_alloc const&) {
            keptAll = false;
        }
        return at;
    };

    // Frees both sides and resets them, so calling it twice is harmless.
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
                ChoiceToken const choice = SplitChoiceToken(token);
                unsigned char code[kQuotesStringSizeLimit];
                // The code is read for every choice line, kept or not, so its lines are never
                // taken as tokens.
                long codeLength = GetPostscriptString(lineStream, code, sizeof code);
                if (!choice.choice.empty()) {
                    PendingChoice pending;
                    pending.keywordLength = choice.choice.size();
                    pending.keyword = keep(choice.choice.data(), choice.choice.size());
                    if (TextConverter* converter = GetTextConverter()) {
                        pending.hasName = true;
                        pending.nameEncoding = converter->GetInputEncoding();
                        pending.nameLength = choice.translation.size();
                        pending.name = keep(choice.translation.data(), choice.translation.size());
                    }
                    if (codeLength > 0) {
                        pending.codeLength = codeLength;
                        pending.code = keep(code, static_cast<size_t>(codeLength));
                    }
                    try {
                        choices.push_back(pending);
                    } catch (std::bad_alloc const&) {
                        keptAll = false;
                    }
                }
                // Choices are compared exactly: "true" or "Yes" counts as another choice and turns
                // the block into a pop-up.
                bool isTrue = choice.choice == "True";
                if (!isTrue && choice.choice != "False") {
                    // The rest of the block is read past, up to its closing keyword.
                    if (!failure)
                        failure = NewError(PPDErr_BooleanParsing, optionName, false);
                    continue;
                }
                // After the first other choice no more sides are filled, since they will be
                // released anyway.
                if (failure)
                    continue;
                // A repeated "True" or "False" line replaces the earlier side, freeing its text
                // and code first.
                Side& side = sides[isTrue ? 1 : 0];
                delete side.text;
                std::free(side.code);
                side.text = new (std::nothrow) CString(std::string(choice.translation).c_str());
                side.code = CopyCode(code, codeLength);
                // A side whose copy failed, or that had no code, keeps a zero length.
                side.length = side.code ? codeLength : 0;
                continue;
            }
            // Only a value of exactly "True" makes the default on; "False", any other word or a
            // missing value leaves it off.
            if (StartsWith(token, kDefaultPrefix, kDefaultPrefixLength)) {
                char value[kLineSizeLimit];
                bool const named = NextToken(lineStream, value, kOptionKeywordDelimiters, true);
                defaultState = named && Equals(value, "True");
                defaultSeen = true;
                defaultLength = named ? std::strlen(value) : 0;
                // The value is also kept for the pop-up fallback; with no value a zero-length
                // default is kept.
                defaultAt = keep(value, defaultLength);
            }
        }
    }
    // The kept choices are not built and the scratch members keep this block's data.
    if (!closed) {
        // An unclosed block that was otherwise sound ends without a trace.
        release();
        return failure;
    }
    // The failure is logged rather than returned; e.g. choices "None" and "True" with "*DefaultX:
    // True" become a two-item pick-one whose default is "True".
    if (failure) {
        release();
        AddError(failure);
        if (!defaultSeen)
            AddError(NewError(PPDErr_NoDefaultValueFlag, optionName, false));
        // A failed append may have left offsets past the kept bytes, so nothing is built from
        // them.
        if (!keptAll)
            return NewError(PPDErr_OutOfMemory, optionName, false);
        return MakePopupControl(optionName, translation, flags, group, false, defaultSeen,
                                defaultAt, defaultLength);
    }

    if (!defaultSeen)
        AddError(NewError(PPDErr_NoDefaultValueFlag, optionName, false));
    if (!group && !ParseOrphans()) {
        release();
        return NewError(PPDErr_NoParent, optionName, false);
    }
    // On success release is not called: both sides' texts and code buffers are left to the
    // control, True side first.
    PPDXBooleanControl* control = new (std::nothrow) PPDXBooleanControl(
        optionName, nullptr, flags, true, sides[1].text, sides[1].code, sides[1].length,
        sides[0].text, sides[0].code, sides[0].length, defaultState, mConstraints);
    if (!control) {
        release();
        return NewError(PPDErr_OutOfMemory, optionName, true);
    }
    NameLater(control, translation);
    SetupControl(group, control, true);
    // Both values are registered whether or not both choice lines were seen.
    mConstraints->KVSInsert(optionName, "True");
    mConstraints->KVSInsert(optionName, "False");
    return nullptr;
}

// Logs PPDErr_OpenUIKWOParsing2 for every such block and reads lines until one whose first token
// is "*CloseUIKWO"; end of input returns PPDErr_OpenUIKWOParsing1.
PPDXErrorObj* KWOPPD::ParseOpenUIKWO(PPDStream&, char const* optionName, PointerList&, PPDXGroup*) {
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

// Every control is indexed first, so FindControl sees it whichever list it lands in.
void KWOPPD::SetupControl(PPDXGroup* group, PPDXControl* control, bool report) {
    mControlIndex.Add(control);
    // A control with no group found inside the installable options section goes to that section's
    // roll-down.
    if (!group && mInInstallableOptions && mInstallableOptionsGroup)
        group = mInstallableOptionsGroup;
    // An orphan is reported only when orphans are parsed and report is set, and is still added to
    // the top-level list.
    if (!group) {
        if (ParseOrphans() && report)
            AddError(NewError(PPDErr_InvalidParent, control->Keyword(), false));
        mControls->Add(control);
        return;
    }
    // A roll-down takes the control as its child only when it has a controls list; either way the
    // control also joins the top-level list.
    if (PPDXRollDown* rollDown = dynamic_cast<PPDXRollDown*>(group)) {
        if (PPDXControls* list = rollDown->Controls()) {
            control->SetParent(rollDown);
            list->Add(control);
        }
        mControls->Add(control);
        return;
    }
    // A group that is not a roll-down cannot hold controls, so the control stays top-level.
    if (report)
        AddError(NewError(PPDErr_InvalidParent, control->Keyword(), false));
    mControls->Add(control);
}

PPDXControl* KWOPPD::FindControl(char const* keyword) const {
    if (!keyword)
        return nullptr;
    // The display options are read once and tested against each control that has the keyword; the
    // first one that may be shown is returned.
    _DISPLAY_OPTIONS_ const options = Options();
    return mControlIndex.FindFirst(
        keyword, [options](PPDXControl* control) { return control->OkayToDisplay(options); });
}

PPDXPopupControl* KWOPPD::PPDCreatePopupMenu(char const* groupKeyword, char const* controlKeyword,
                                             char const* displayName, PointerList& items,
                                             CString* defaultKeyword) {
    // Any missing input, converter or list gives null, as does a failed allocation.
    if (!groupKeyword || !displayName || !mTextConverter || !mGroups || !mControls)
        return nullptr;
    cf::String const* name = ConvertText(displayName);
    // The group name list gets its own retained reference; the converted name is released once the
    // constructor has run.
    AddGroupNameToList(groupKeyword, cf::Retain(name), true);
    // When no group is found SetupControl treats the pop-up as an orphan.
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
    // report is false, so attaching a control here never logs a parent error.
    SetupControl(group, control, false);
}

bool KWOPPD::PPDReconcilePopupMenu(char const* controlKeyword, char const* text, PointerList& items,
                                   CString* defaultKeyword) {
    if (!mControls)
        return false;
    auto* popup = dynamic_cast<PPDXPopupControl*>(FindControl(controlKeyword));
    // Returns false when no displayable control has the keyword, when it is not a pop-up, or when
    // Rebuild fails.
    return popup && popup->Rebuild(text, items, defaultKeyword);
}
