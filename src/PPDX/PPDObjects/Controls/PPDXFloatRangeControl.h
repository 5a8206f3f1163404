// PPDXFloatRangeControl: a decimal option within limits. Its value is clamped
// (never snapped to its increment) and substituted into the option's
// PostScript template; the rendered text is kept until the value changes.
#pragma once

#include "PPDX/PPDObjects/Controls/PPDXControl.h"

#include <cstdint>

inline constexpr std::uint32_t tagFC_Val = FourCharTag("FCVl");
inline constexpr std::uint32_t tagFC_MinVal = FourCharTag("FCMn");
inline constexpr std::uint32_t tagFC_MaxVal = FourCharTag("FCMx");
inline constexpr std::uint32_t tagFC_Increment = FourCharTag("FCIn");
inline constexpr std::uint32_t tagFC_DefaultVal = FourCharTag("FCDf");

class PPDXFloatRangeControl : public PPDXControl {
public:
    // Takes ownership of the template (C allocator); its length arrives in
    // floating form. The value is the default.
    PPDXFloatRangeControl(char const* keyword, cf::String const* localName,
                          PointerList& controlFlags, unsigned char* templ, double templateLength,
                          double minimum, double maximum, double increment, double defaultValue,
                          bool visible);
    PPDXFloatRangeControl(Settings& settings, int id);
    ~PPDXFloatRangeControl() override;

    float MinVal() const { return mMinimum; }
    float MaxVal() const { return mMaximum; }
    float Increment() const { return mIncrement; }
    float DefaultValue() const { return mDefault; }
    float GetValue() const { return mValue; }

    void SetValue(float v);
    void ResetToDefaultValue() override;
    long PostScript(unsigned char* out) override;
    // "%.3f".
    cf::String const* CopyCurrentControlValueString() override;
    void SetCurrentControlWithCFString(cf::String const* value) override;

    std::int32_t Save(Settings& settings, int const& id) override;
    // Reads the value only, as stored (no clamping).
    std::int32_t Restore(Settings& settings, int id) override;

private:
    void DiscardRendered();

    float mValue = 0;
    float mMinimum = 0;
    float mMaximum = 0;
    float mIncrement = 0;
    float mDefault = 0;
    unsigned char* mRendered = nullptr;
    std::int64_t mRenderedLength = 0;
};
