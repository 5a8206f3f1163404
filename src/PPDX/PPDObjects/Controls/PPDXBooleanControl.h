// PPDXBooleanControl: the control of an on/off option whose two choices are
// "True" and "False". It reports each change to the constraint store and
// writes the code of its current state as a feature block.
#pragma once

#include "PPDX/PPDObjects/Controls/PPDXControl.h"

#include <cstdint>

class CString;

inline constexpr std::uint32_t tagBC_CurrentVal = FourCharTag("BCcV");
inline constexpr std::uint32_t tagBC_DefaultVal = FourCharTag("BCdV");
inline constexpr std::uint32_t tagBC_TrueDispText = FourCharTag("BCtT");
inline constexpr std::uint32_t tagBC_FalseDispText = FourCharTag("BCfT");
inline constexpr std::uint32_t tagBC_TruePSData = FourCharTag("BtPT");
inline constexpr std::uint32_t tagBC_FalsePSData = FourCharTag("BfPT");

class PPDXBooleanControl : public PPDXControl {
public:
    PPDXBooleanControl();
    // Reports the default to the constraint store, then takes ownership of
    // the texts and the code buffers (C allocator).
    PPDXBooleanControl(char const* keyword, cf::String const* localName, PointerList& controlFlags,
                       bool visible, CString* trueText, unsigned char* trueCode, long trueLength,
                       CString* falseText, unsigned char* falseCode, long falseLength,
                       bool defaultState, UIConstraints* constraints);
    // The state read from the store is not reported to the constraint store.
    PPDXBooleanControl(Settings& settings, int id, UIConstraints* constraints);
    ~PPDXBooleanControl() override;

    bool IsTrue() const { return mCurrentState != 0; }
    bool DefaultState() const { return mDefaultState != 0; }
    void SetValue(bool state);
    char const* TrueDisplayText() const;
    char const* FalseDisplayText() const;
    // The code of each choice and its length; null and 0 when it has none.
    unsigned char const* TrueCode() const { return mTrueCode; }
    long TrueCodeLength() const { return static_cast<long>(mTrueLength); }
    unsigned char const* FalseCode() const { return mFalseCode; }
    long FalseCodeLength() const { return static_cast<long>(mFalseLength); }

    void ResetToDefaultValue() override;
    long PostScript(unsigned char* out) override;
    // "True" or "False".
    cf::String const* CopyCurrentControlValueString() override;
    // True when the value begins with "True" in any letter case.
    void SetCurrentControlWithCFString(cf::String const* value) override;

    std::int32_t Save(Settings& settings, int const& id) override;
    // Reads the current state only; the constraint store keeps the state last
    // reported through SetValue.
    std::int32_t Restore(Settings& settings, int id) override;

    // Clears the texts and codes (without freeing) and reports the default.
    void Initialize();

private:
    void FreeContents();

    std::int32_t mCurrentState = 0;
    std::int32_t mDefaultState = 0;
    CString* mTrueText = nullptr;
    CString* mFalseText = nullptr;
    unsigned char* mTrueCode = nullptr;
    std::int64_t mTrueLength = 0;
    unsigned char* mFalseCode = nullptr;
    std::int64_t mFalseLength = 0;
};
