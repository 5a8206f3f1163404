// PPDXBooleanControl: state, feature block, value strings and records.
#include "PPDX/PPDObjects/Controls/PPDXBooleanControl.h"

#include "KWOUtils/CString.h"
#include "PPDX/PPDObjects/Controls/ControlRecords.h"
#include "core/Settings.h"
#include "core/SettingsUtils.h"
#include "platform/cf/CFString.h"

#include <cstdlib>

namespace {

constexpr char kTrue[] = "True";
constexpr char kFalse[] = "False";

// The two value strings, made once and never released.
cf::String const* ValueString(bool state) {
    // Function-local statics are made once, on first use, and their initialization is thread-safe.
    // Callers get them retained, so their releases never free them.
    static cf::String const* const sTrue = cf::String::CreateWithUTF8(kTrue);
    static cf::String const* const sFalse = cf::String::CreateWithUTF8(kFalse);
    return state ? sTrue : sFalse;
}

char const* Text(CString const* s) {
    // A null CString gives a null text rather than a failed conversion.
    return s ? static_cast<char const*>(*s) : nullptr;
}

} // namespace

PPDXBooleanControl::PPDXBooleanControl() {
    mType = CNTL_BOOLEAN;
    ResetToDefaultValue();
}

PPDXBooleanControl::PPDXBooleanControl(char const* keyword, cf::String const* localName,
                                       PointerList& controlFlags, bool visible, CString* trueText,
                                       unsigned char* trueCode, long trueLength, CString* falseText,
                                       unsigned char* falseCode, long falseLength,
                                       bool defaultState, UIConstraints* constraints)
    : PPDXControl(keyword, localName, controlFlags, nullptr, 0, visible, constraints),
      mDefaultState(defaultState ? 1 : 0) {
    mType = CNTL_BOOLEAN;
    // This runs after mDefaultState is set in the initializer list, so the constraint store is
    // told the given default state.
    ResetToDefaultValue();
    mTrueText = trueText;
    mFalseText = falseText;
    mTrueCode = trueCode;
    // A length without a buffer, or a length that is not positive, is stored as 0, so PostScript
    // and Save see no code.
    mTrueLength = trueCode && trueLength > 0 ? trueLength : 0;
    mFalseCode = falseCode;
    mFalseLength = falseCode && falseLength > 0 ? falseLength : 0;
    mCurrentState = mDefaultState;
}

PPDXBooleanControl::PPDXBooleanControl(Settings& settings, int id, UIConstraints* constraints)
    : PPDXControl(settings, id, constraints) {
    mType = CNTL_BOOLEAN;
    // This runs while mDefaultState is still 0, so the store is told "False". The states read
    // below change only the members.
    ResetToDefaultValue();
    auto recordId = static_cast<std::uint32_t>(id);
    mTrueText = GetSettingsString(&settings, tagBC_TrueDispText, recordId);
    mFalseText = GetSettingsString(&settings, tagBC_FalseDispText, recordId);
    // A missing record, or one of another size, leaves the member at the value the reset gave it.
    ControlRecords::ReadValueIfPresent(settings, tagBC_CurrentVal, recordId, mCurrentState);
    ControlRecords::ReadValueIfPresent(settings, tagBC_DefaultVal, recordId, mDefaultState);
    // A missing or empty record gives a null buffer and a length of 0.
    mTrueCode = ControlRecords::ReadBuffer(settings, tagBC_TruePSData, recordId, mTrueLength);
    mFalseCode = ControlRecords::ReadBuffer(settings, tagBC_FalsePSData, recordId, mFalseLength);
}

PPDXBooleanControl::~PPDXBooleanControl() {
    FreeContents();
}

void PPDXBooleanControl::FreeContents() {
    // Texts are released with delete. Code buffers are released with free, matching ReadBuffer's
    // malloc and the caller's C allocator.
    delete mTrueText;
    delete mFalseText;
    std::free(mTrueCode);
    std::free(mFalseCode);
}

void PPDXBooleanControl::Initialize() {
    mTrueText = nullptr;
    mFalseText = nullptr;
    mTrueCode = nullptr;
    mTrueLength = 0;
    mFalseCode = nullptr;
    mFalseLength = 0;
    mType = CNTL_BOOLEAN;
    ResetToDefaultValue();
}

void PPDXBooleanControl::SetValue(bool state) {
    mCurrentState = state ? 1 : 0;
    // The state is reported by keyword and option text. With a null keyword or no constraint
    // store, nothing is reported.
    UpdateKVCache(Keyword(), state ? kTrue : kFalse);
}

char const* PPDXBooleanControl::TrueDisplayText() const {
    return Text(mTrueText);
}

char const* PPDXBooleanControl::FalseDisplayText() const {
    return Text(mFalseText);
}

void PPDXBooleanControl::ResetToDefaultValue() {
    SetValue(mDefaultState != 0);
}

long PPDXBooleanControl::PostScript(unsigned char* out) {
    // The code is written wrapped in a feature block for the option "True" or "False". With no
    // code the body is a single newline, and a null out only asks for the size.
    if (IsTrue())
        return GeneratePSOutputData(out, mTrueCode, static_cast<long>(mTrueLength), kTrue, true);
    return GeneratePSOutputData(out, mFalseCode, static_cast<long>(mFalseLength), kFalse, true);
}

cf::String const* PPDXBooleanControl::CopyCurrentControlValueString() {
    // The shared string is retained, so the caller's release balances it and the static is never
    // freed.
    return cf::Retain(ValueString(IsTrue()));
}

void PPDXBooleanControl::SetCurrentControlWithCFString(cf::String const* value) {
    bool state = false;
    // A value shorter than 4 characters is False. "true" and "Truex" count as True, while "Tru"
    // counts as False.
    if (value && value->Length() >= 4) {
        cf::Ref<cf::String const> prefix(value->CreateSubstring(0, 4));
        cf::Ref<cf::String const> word(cf::String::CreateWithUTF8(kTrue));
        state = prefix && word && prefix->Compare(*word, true) == 0;
    }
    // A null value, and any value that is not True, reports "False".
    SetValue(state);
}

std::int32_t PPDXBooleanControl::Save(Settings& settings, int const& id) {
    std::int32_t result = PPDXControl::Save(settings, id);
    if (result != 0)
        return result;
    auto recordId = static_cast<std::uint32_t>(id);
    // Each write stops the save at its first non-zero result. The marker and both states are
    // always written.
    if ((result = ControlRecords::AddMarker(settings, tagBooleanControl, recordId)) != 0 ||
        (result = ControlRecords::AddValue(settings, tagBC_CurrentVal, recordId, mCurrentState)) !=
            0 ||
        (result = ControlRecords::AddValue(settings, tagBC_DefaultVal, recordId, mDefaultState)) !=
            0)
        return result;
    // The texts and codes are optional. An absent one writes no record, and the Settings
    // constructor then reads it back as null or empty.
    if (TrueDisplayText() && (result = ControlRecords::AddText(settings, tagBC_TrueDispText,
                                                               recordId, TrueDisplayText())) != 0)
        return result;
    if (FalseDisplayText() && (result = ControlRecords::AddText(settings, tagBC_FalseDispText,
                                                                recordId, FalseDisplayText())) != 0)
        return result;
    if (mTrueCode && mTrueLength > 0 &&
        (result = ControlRecords::AddBytes(settings, tagBC_TruePSData, recordId, mTrueCode,
                                           static_cast<std::uint64_t>(mTrueLength))) != 0)
        return result;
    if (mFalseCode && mFalseLength > 0)
        result = ControlRecords::AddBytes(settings, tagBC_FalsePSData, recordId, mFalseCode,
                                          static_cast<std::uint64_t>(mFalseLength));
    return result;
}

std::int32_t PPDXBooleanControl::Restore(Settings& settings, int id) {
    bool read = false;
    // A missing record, or one of another size, returns 0 and leaves mCurrentState as it was. The
    // read flag is not used.
    return ControlRecords::ReadValue(settings, tagBC_CurrentVal, static_cast<std::uint32_t>(id),
                                     mCurrentState, read);
}
