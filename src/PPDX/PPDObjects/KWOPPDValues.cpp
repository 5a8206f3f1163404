// KWOPPD values: every option's value read and set as key/value strings
// (option keyword to preset value string), the constraint question by text,
// and document equality.
#include "PPDX/PPDObjects/KWOPPD.h"
#include "PPDX/PPDObjects/Controls/PPDXBooleanControl.h"
#include "PPDX/PPDObjects/Controls/PPDXJobNoteFactory.h"

#include "KWOUtils/CString.h"
#include "PPDX/PPDObjects/Controls/PPDXControls.h"
#include "PPDX/PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDX/UIConstraints/UIConstraints.h"
#include "core/PPDFile.h"
#include "platform/cf/CFDictionary.h"
#include "platform/cf/CFString.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Keys longer than this are cut before the lookup.
constexpr std::size_t kKeyLimit = 40;

// The print-size and page-size keywords keep their leading asterisk because FindPopupByKeyword is
// given them as they stand. The two choices are what IsKVConstrained swaps in for the print size
// and back.
constexpr char kPrintSizeKeyword[] = "*KWPrintSize";
constexpr char kPageSizeKeyword[] = "*PageSize";
constexpr char kSameAsPageSize[] = "SameAsPageSize";
constexpr char kCustomPrintSize[] = "CustomPrintSize";

// The control's keyword as a platform string, or null when it has none.
cf::Ref<cf::String const> KeywordString(PPDXControl const* control) {
    char const* keyword = control->Keyword();
    if (!keyword)
        return {};
    // The created string is adopted, so the Ref releases it. Callers skip any control whose key
    // comes back null.
    return cf::Adopt(cf::String::Create(keyword, platform::kTextEncodingASCII));
}

} // namespace

// Keys that cannot be converted to ASCII find no control. Longer keys are looked up by their first
// 40 characters, so a 50-character key and any other key sharing those 40 reach the same control.
PPDXControl* KWOPPD::GetPPDXControlForKey(cf::String const* key) {
    if (!key || !mControls)
        return nullptr;
    std::string ascii;
    if (!key->GetBytes(platform::kTextEncodingASCII, ascii))
        return nullptr;
    // Room for kKeyLimit characters and the terminator.
    char buffer[kKeyLimit + 1];
    std::size_t n = std::min(ascii.size(), kKeyLimit);
    std::memcpy(buffer, ascii.data(), n);
    buffer[n] = '\0';
    return FindControl(buffer);
}

// The caller owns the returned copy. An unknown key gives null.
cf::String const* KWOPPD::CopyValueForKey(cf::String const* key) {
    PPDXControl* control = GetPPDXControlForKey(key);
    return control ? control->CopyPresetValueString() : nullptr;
}

// A key that names no control is ignored.
void KWOPPD::SetValueForKey(cf::String const* key, cf::String const* value) {
    if (PPDXControl* control = GetPPDXControlForKey(key))
        control->SetPresetValueString(value);
}

// Walks the control list with its First/Next cursor and maps each keyword to its preset value
// string, leaving out controls without a keyword or a value. The caller releases the dictionary,
// which is empty when there is no control list.
cf::Dictionary const* KWOPPD::CopyAllValues() {
    cf::MutableDictionary* values = cf::MutableDictionary::Create();
    if (!values || !mControls)
        return values;
    CNTL_TYPE type;
    for (PPDXControl* control = mControls->First(type); control; control = mControls->Next(type)) {
        cf::Ref<cf::String const> key = KeywordString(control);
        if (!key)
            continue;
        // The copy belongs to the Ref and is released at the end of each pass.
        cf::Ref<cf::String const> value(control->CopyPresetValueString());
        if (value)
            values->SetValue(key.get(), value.get());
    }
    return values;
}

// Goes over the controls, not the dictionary, so keys naming no control are never used.
// Installable-option controls are never set, even when the dictionary has their key. A control
// whose key is absent keeps its value.
void KWOPPD::SetAllValues(cf::Dictionary const* values) {
    if (!values || !mControls)
        return;
    CNTL_TYPE type;
    for (PPDXControl* control = mControls->First(type); control; control = mControls->Next(type)) {
        cf::Ref<cf::String const> key = KeywordString(control);
        if (!key || control->IsInstallableOption())
            continue;
        if (auto const* value = values->GetValueAs<cf::String>(key.get()))
            control->SetPresetValueString(value);
    }
}

PPDXPopupControl* KWOPPD::FindPopupByKeyword(char const* keyword) const {
    // The first of the control list's pop-ups with that keyword, as its
    // FindPopup gives, from the index and without moving the list's cursors.
    if (!keyword)
        return nullptr;
    // A null keyword gives null. Only pop-ups that are neither job notes nor boolean controls
    // qualify.
    return static_cast<PPDXPopupControl*>(
        mControlIndex.FindFirst(keyword, [](PPDXControl* control) {
            return !AsJobNote(control) && !dynamic_cast<PPDXBooleanControl*>(control) &&
                   dynamic_cast<PPDXPopupControl*>(control) != nullptr;
        }));
}

// Without constraints this is always false. For example, with the page size at A4 and the print
// size at SameAsPageSize, the print size is selected as A4 for the question and set back to
// SameAsPageSize afterwards. When no size can be found, the question is asked with SameAsPageSize
// still selected.
bool KWOPPD::IsKVConstrained(char const* key, char const* value) {
    if (!mConstraints)
        return false;
    // While the print size follows the page size, it is asked as that size.
    PPDXPopupControl* printSize = mControls ? FindPopupByKeyword(kPrintSizeKeyword) : nullptr;
    bool standIn = false;
    if (printSize) {
        char const* current = printSize->CurrentKeyword();
        if (current && std::strcmp(current, kSameAsPageSize) == 0) {
            std::string size;
            // A selected custom page size wins over the page-size pop-up's current value.
            if (mCustomPageSizeSelected) {
                size = kCustomPrintSize;
            } else if (PPDXPopupControl* pageSize = FindPopupByKeyword(kPageSizeKeyword)) {
                cf::Ref<cf::String const> text(pageSize->CopyCurrentControlValueString());
                CString bytes(text.get());
                if (static_cast<char const*>(bytes))
                    size = static_cast<char const*>(bytes);
            }
            if (!size.empty()) {
                printSize->SetKeywordSelect(size.c_str(), true);
                standIn = true;
            }
        }
    }
    bool constrained = mConstraints->IsKVConstrained(key, value);
    // Runs only when a size was swapped in, after the answer is taken, so the print size is left
    // showing SameAsPageSize again.
    if (standIn)
        printSize->SetKeywordSelect(kSameAsPageSize, true);
    return constrained;
}

// Equal only when both documents have files with the same volume, directory and file name, and the
// same "*PCFileName" header. A document without a file equals nothing, not even itself.
bool KWOPPD::operator==(KWOPPD const& other) const {
    PPDFile const* mine = GetFile();
    PPDFile const* theirs = other.GetFile();
    if (!mine || !theirs)
        return false;
    // Buffers of kLineSizeLimit bytes, the size getFileName fills.
    char myName[kLineSizeLimit];
    char theirName[kLineSizeLimit];
    mine->getFileName(myName);
    theirs->getFileName(theirName);
    if (mine->Volume() != theirs->Volume() || mine->Directory() != theirs->Directory() ||
        std::strcmp(myName, theirName) != 0)
        return false;
    return CString(PCFileName()) == CString(other.PCFileName());
}
