// PPDXSpecialOption: a control the panel never shows. It carries a fixed
// value the PPD gives for a driver setting, looked up by keyword.
#pragma once

#include "PPDX/PPDObjects/Controls/PPDXControl.h"

#include <cstdint>

class CString;

inline constexpr std::uint32_t tagSO_SpecialOptionValue = FourCharTag("soVl");

class PPDXSpecialOption : public PPDXControl {
public:
    // Value "".
    PPDXSpecialOption();
    // Takes ownership of the PostScript buffer (C allocator); copies value.
    PPDXSpecialOption(char const* keyword, cf::String const* localName, PointerList& controlFlags,
                      char const* value, unsigned char* postScript, long length, bool visible);
    PPDXSpecialOption(Settings& settings, int id);
    ~PPDXSpecialOption() override;

    // May be null after a restore without value record.
    CString* GetValue() const { return mValue; }

    // The value becomes "".
    void ResetToDefaultValue() override;
    // The value, or "" when there is none.
    cf::String const* CopyCurrentControlValueString() override;
    // Ignored: the value comes only from the PPD or the store.
    void SetCurrentControlWithCFString(cf::String const*) override {}

    std::int32_t Save(Settings& settings, int const& id) override;
    std::int32_t Restore(Settings& settings, int id) override;

private:
    void SetValueText(char const* text);

    CString* mValue = nullptr;
};
