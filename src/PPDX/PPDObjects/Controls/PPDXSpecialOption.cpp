// PPDXSpecialOption: the fixed value and its records.
#include "PPDX/PPDObjects/Controls/PPDXSpecialOption.h"

#include "KWOUtils/CString.h"
#include "PPDX/PPDObjects/Controls/ControlRecords.h"
#include "core/Settings.h"
#include "core/SettingsUtils.h"
#include "platform/cf/CFString.h"

#include <new>

namespace {

// The shared empty string is made once, on first use, and kept for the program's life; callers
// never get the static itself, only a new reference taken with cf::Retain.
cf::String const* EmptyString() {
    static cf::String const* const sEmpty = cf::String::CreateWithUTF8("");
    return sEmpty;
}

} // namespace

// SetValueText deletes the old value first; here mValue is still null from its member initializer,
// so the delete does nothing.
PPDXSpecialOption::PPDXSpecialOption() {
    mType = CNTL_SPECIALOPTION;
    SetValueText("");
}

PPDXSpecialOption::PPDXSpecialOption(char const* keyword, cf::String const* localName,
                                     PointerList& controlFlags, char const* value,
                                     unsigned char* postScript, long length, bool visible)
    : PPDXControl(keyword, localName, controlFlags, postScript, length, visible, nullptr) {
    mType = CNTL_SPECIALOPTION;
    SetValueText(value);
}

// The value record of this id is read directly. With no such record the value stays null, and
// CopyCurrentControlValueString then reports an empty string.
PPDXSpecialOption::PPDXSpecialOption(Settings& settings, int id)
    : PPDXControl(settings, id, nullptr) {
    mType = CNTL_SPECIALOPTION;
    mValue = GetSettingsString(&settings, tagSO_SpecialOptionValue, static_cast<std::uint32_t>(id));
}

PPDXSpecialOption::~PPDXSpecialOption() {
    delete mValue;
}

// A null text leaves no value. A failed allocation also leaves mValue null instead of throwing, so
// every reader must allow for null.
void PPDXSpecialOption::SetValueText(char const* text) {
    delete mValue;
    mValue = text ? new (std::nothrow) CString(text) : nullptr;
}

void PPDXSpecialOption::ResetToDefaultValue() {
    SetValueText("");
}

// The caller owns the returned reference in every case. The no-value case retains the shared empty
// string so that it can be released like a created one.
cf::String const* PPDXSpecialOption::CopyCurrentControlValueString() {
    char const* text = mValue ? static_cast<char const*>(*mValue) : nullptr;
    if (!text)
        return cf::Retain(EmptyString());
    if (cf::String const* s = cf::String::Create(text, platform::kTextEncodingASCII))
        return s;
    // Not ASCII: every byte still has a Mac OS Roman character.
    return cf::String::Create(text, platform::kTextEncodingMacRoman);
}

// The steps run in order: the base records, then the marker, then the value. The first nonzero
// result stops the save and is returned; 0 means every step that ran succeeded.
std::int32_t PPDXSpecialOption::Save(Settings& settings, int const& id) {
    std::int32_t result = PPDXControl::Save(settings, id);
    if (result != 0)
        return result;
    auto recordId = static_cast<std::uint32_t>(id);
    // A failing marker is reported even when the value record could be written.
    if ((result = ControlRecords::AddMarker(settings, tagSO_SpecialOptionControl, recordId)) != 0)
        return result;
    // An empty value reads back as no value, so it is not written.
    char const* text = mValue ? static_cast<char const*>(*mValue) : nullptr;
    if (text && text[0] != '\0')
        result = ControlRecords::AddText(settings, tagSO_SpecialOptionValue, recordId, text);
    return result;
}

// The stored value replaces the current one, and the result is always 0, even when no value record
// exists and the value becomes null.
std::int32_t PPDXSpecialOption::Restore(Settings& settings, int id) {
    delete mValue;
    mValue = GetSettingsString(&settings, tagSO_SpecialOptionValue, static_cast<std::uint32_t>(id));
    return 0;
}
