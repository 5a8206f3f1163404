/*
 * Decides which choices of the panel's pop-ups and check boxes the document's key-value
 * constraints exclude, and builds text naming the settings that exclude them. Each state function
 * asks document.IsKVConstrained about every choice. When an explanation is wanted, it calls
 * ExcludedBy, which tests that one keyword/option pair against the constraint engine and names
 * each conflicting setting by its control's user name and choice name. ToolTip puts that text into
 * a localized or set format.
 */
#include "panel/ConstraintGreying.h"

#include "PPDX/KVEngine/ConstraintsEngine.h"
#include "PPDX/PPDObjects/Controls/PPDXBooleanControl.h"
#include "PPDX/PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDX/PPDObjects/Controls/_PopupItem.h"
#include "PPDX/PPDObjects/KWOPPD.h"
#include "PPDX/UIConstraints/UIConstraints.h"
#include "KWOUtils/CString.h"
#include "panel/PDEBundle.h"
#include "platform/cf/CFString.h"

#include <cstring>

namespace {

const char* Text(const CString* text) { return text ? static_cast<const char*>(*text) : nullptr; }

std::string UTF8(const cf::String* text) { return text ? text->ToUTF8() : std::string(); }

// The user's name of one choice of a control.
std::string ChoiceName(PPDXControl* control, const char* option) {
    // A pop-up gives the localized keyword name and a boolean gives its True or False display
    // text. An empty name, or any other kind of control (including null), falls back to the raw
    // option keyword.
    if (auto* popup = dynamic_cast<PPDXPopupControl*>(control)) {
        std::string name = UTF8(popup->GetKeywordCFLocalName(option));
        return name.empty() ? option : name;
    }
    if (auto* boolean = dynamic_cast<PPDXBooleanControl*>(control)) {
        const char* name = std::strcmp(option, "True") == 0 ? boolean->TrueDisplayText()
                                                            : boolean->FalseDisplayText();
        return name && *name ? name : option;
    }
    return option;
}

} // namespace

std::vector<ChoiceState> ConstraintGreying::PopupItemStates(KWOPPD& document,
                                                            PPDXPopupControl& popup,
                                                            long selected, bool explain) {
    std::vector<ChoiceState> states;
    states.reserve(static_cast<std::size_t>(popup.ItemCount()));
    const char* keyword = popup.Keyword();
    long index = 0;
    // `index` advances with each item so it can be compared with `selected`. The selected item is
    // never tested against the constraints, and -1 matches no item.
    for (_PopupItem* item = popup.FirstItem(); item; item = popup.NextItem(), ++index) {
        ChoiceState state;
        const char* option = Text(item->keyword);
        if (index != selected && keyword && option && document.IsKVConstrained(keyword, option)) {
            state.enabled = false;
            if (explain)
                state.excludedBy = ExcludedBy(document, keyword, option);
        }
        states.push_back(std::move(state));
    }
    return states;
}

ChoiceState ConstraintGreying::processBooleanCommand(KWOPPD& document,
                                                     PPDXBooleanControl& control, bool checked,
                                                     bool explain) {
    // The control is set before the test, so the value changes even when it turns out to be
    // excluded.
    control.SetValue(checked);
    ChoiceState state;
    const char* value = checked ? "True" : "False";
    if (control.Keyword() && document.IsKVConstrained(control.Keyword(), value)) {
        state.enabled = false;
        if (explain)
            state.excludedBy = ExcludedBy(document, control.Keyword(), value);
    }
    return state;
}

ChoiceState ConstraintGreying::CheckBoxState(KWOPPD& document, PPDXBooleanControl& control,
                                            bool checked, bool explain) {
    control.SetValue(checked);
    ChoiceState state;
    const char* keyword = control.Keyword();
    const char* own = checked ? "True" : "False";
    const char* other = checked ? "False" : "True";
    // For example, when checked with "False" constrained and "True" not, the box is greyed,
    // because a click would give the excluded False. When both values are constrained, the box
    // stays enabled so it cannot lock the user on an excluded value.
    if (keyword && document.IsKVConstrained(keyword, other) &&
        !document.IsKVConstrained(keyword, own)) {
        state.enabled = false;
        if (explain)
            state.excludedBy = ExcludedBy(document, keyword, other);
    }
    return state;
}

std::string ConstraintGreying::ExcludedBy(KWOPPD& document, const char* keyword,
                                          const char* option) {
    UIConstraints* store = document.GetUIConstraints();
    if (!store || !keyword || !option)
        return {};
    const CStringSoup* strings = store->GetConstraintStrings();
    // The store's string table numbers keywords and options; an unknown text (a negative index)
    // gives no explanation.
    long key = strings->Find(keyword);
    long choice = strings->Find(option);
    if (key < 0 || choice < 0)
        return {};
    // Tests a delta holding only this one pair. Each conflict the engine reports is another
    // keyword/option pair, and conflicts on the same keyword are skipped.
    KVCache delta{{key, choice}};
    _KVErrorSet errors = store->GetEngine().Test(&delta);
    std::string text;
    ScopedDisplayOptions all(kDisplayAll);
    for (const KVPair& conflict : errors.conflicts) {
        if (conflict.first == key)
            continue;
        const char* otherKey = strings->Find(conflict.first);
        const char* otherOption = strings->Find(conflict.second);
        if (!otherKey || !otherOption)
            continue;
        PPDXControl* other = document.PPDFindControl(otherKey);
        // The name is the control's user name when it has one, and otherwise the keyword without a
        // leading '*', so "*Duplex" gives "Duplex". ChoiceName accepts a null control.
        std::string name = other && other->UserName() && *other->UserName()
                               ? UTF8(other->CFStringUserName())
                               : std::string(otherKey + (otherKey[0] == '*' ? 1 : 0));
        if (name.empty())
            name = otherKey;
        std::string entry = name + ": " + ChoiceName(other, otherOption);
        // Duplicates are dropped by searching the text built so far, so each "Option: Choice"
        // appears once.
        if (text.find(entry) != std::string::npos)
            continue;
        if (!text.empty())
            text += ", ";
        text += entry;
    }
    return text;
}

namespace {
// A function-local static holds the format, so SetToolTipFormat and ToolTip share one value for
// the whole program.
std::string& ToolTipFormat() {
    static std::string format = "Not available with %@";
    return format;
}
} // namespace

void ConstraintGreying::SetToolTipFormat(std::string format) { ToolTipFormat() = std::move(format); }

std::string ConstraintGreying::ToolTip(const std::string& excludedBy) {
    if (excludedBy.empty())
        return {};
    std::string format = ToolTipFormat();
    // A bundle string for CONSTRAINED_BY takes precedence over the set format. The format "Not
    // available with %@" with "Duplex: On" gives "Not available with Duplex: On"; a format without
    // %@ gets the text added after a space.
    if (auto localized = cf::Adopt(PDEBundle::CopyLocalizedCFString("CONSTRAINED_BY")))
        format = localized->ToUTF8();
    std::size_t at = format.find("%@");
    if (at == std::string::npos)
        return format + " " + excludedBy;
    return format.replace(at, 2, excludedBy);
}
